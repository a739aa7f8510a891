/*
 * Turns the lines an operator has collected in "P" into a registered services document, a header
 * in "PP2" with its lines in "PP", and then finds, reads and deletes such documents. Registration
 * runs in one transaction: it locks the admission and the lines, checks the sums against what the
 * operator saw, writes everything under a provisional number and takes the real number last. Both
 * archive searches share one statement builder, so they select and order alike. Header reads go
 * through one column list and one reader that must keep the same order. Deletion checks the owner
 * under a lock before it removes lines, header and fee rows together.
 */
#include "clinic/core/service_documents.h"

#include <QStringList>
#include <algorithm>
#include <unordered_map>

#include "clinic/core/fee_rows.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/text_fold.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

const QString kCounter = QStringLiteral("PPPPP");
const QString kCounterColumn = QStringLiteral("primar");
// Compared with QString::size(), so it counts UTF-16 units of the notes as typed, outer blanks
// included.
constexpr int kNotesWidth = 200;  // PP2.tozihot

// The columns a registered line copies from its work line, unchanged but for the count,
// which is stored as its text.
const char* const kCopiedColumns =
    "\"COD1\", \"COD2\", \"NAME\", \"COD3\", \"COD4\", \"NAME2\", \"GROHKA\", \"ARTICL\", \"NOEFRO\", \"OPRATO\", "
    "\"TARIKH\", \"GROHKAREI\", \"BAHAUONIT\", \"BAHATOTAL\", \"SAHMBEMHSHODE\", \"SAHMSAZMAN\", \"b2\", \"b1\", "
    "\"a9\", \"NUMBERD\", \"LEFTVRIGHT\", \"UPVDAWON\"";

// "?, ?, ?" for n values.
QString placeholders(std::size_t n) {
  // Zero gives an empty text and so "IN ()"; the callers return early when they have no keys or
  // numbers.
  QStringList marks;
  for (std::size_t i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

// The totals stay at their defaults; only the changed-lines refusal fills them in afterwards.
RegisterServicesResult refusedRegistration(RegisterServicesStatus status, const QString& message = {}) {
  RegisterServicesResult r;
  r.status = status;
  r.message = message;
  return r;
}

// readHeader takes these 25 columns by position, so a column added, removed or moved here needs
// the same change there.
const char* const kHeaderColumns =
    "\"PRIMAR\", \"SHOMAR\", \"NOF\", \"OPRATO\", \"TARIKH\", \"SAATSA\", \"NAMEBEMAR\", \"NAMEBEMARB\", "
    "\"RILATION\", \"NUMBARDAFTAR\", \"CODMLI\", \"TRIKHP\", \"paziresh\", \"tozihot\", \"grohcar\", \"JENS\", "
    "\"SHIFT\", \"NAMECO\", \"NUMBERPZ\", \"BAHAKOL\", \"SAHMSAZMAN\", \"SAHMBEMHSHODE\", \"BAHAAZAD\", "
    "\"AKHTELAF\", \"PARDAKHT\"";

// The index i runs on through both loops: two keys, sixteen texts, the queue number, six amounts.
// The order of the pointers in each list is therefore the order of the columns.
ServicesDocument readHeader(const db::Query& q) {
  ServicesDocument d;
  int i = 0;
  d.key = q.value(i++).toLongLong();
  d.number = q.value(i++).toLongLong();
  for (QString* text : {&d.saleType, &d.operatorText, &d.date, &d.time, &d.firstName, &d.lastName, &d.relation,
                        &d.booklet, &d.nationalCode, &d.admissionDay, &d.admittedBy, &d.notes, &d.workGroup, &d.sex,
                        &d.shift, &d.company})
    *text = q.value(i++).toString();
  // A NULL queue number, stored when the admission's text was no number, reads back as 0.
  d.queueNumber = q.value(i++).toLongLong();
  for (common::Rials* amount : {&d.insured, &d.organisation, &d.person, &d.free, &d.difference, &d.payable})
    *amount = q.value(i++).toLongLong();
  return d;
}

// The smallest text above every text that begins with prefix; null when there is none.
QString prefixSuccessor(const QString& prefix) {
  // Raises the last UTF-16 unit by one: "12" gives "13", so the range from "12" up to but not
  // including "13" holds "12" and "129". An empty prefix gives null at once.
  QString s = prefix;
  while (!s.isEmpty()) {
    const ushort last = s.back().unicode();
    // A unit that has no successor, or whose successor would be half of a surrogate pair, can't be
    // raised. It is dropped and the unit before it is tried, so "1" followed by U+FFFF gives "2".
    if (last < 0xFFFF && !QChar::isSurrogate(last + 1)) {
      s.back() = QChar(last + 1);
      return s;
    }
    s.chop(1);
  }
  // The caller answers null by setting the lower bound alone.
  return QString();
}

std::vector<ServicesDocument> readHeaders(db::Query& q) {
  std::vector<ServicesDocument> rows;
  while (q.next()) rows.push_back(readHeader(q));
  return rows;
}

}  // namespace

// ---- Registration

RegisterServicesResult RegisterServicesDocument(db::Connection& conn, const RegisterServicesRequest& request,
                                                const std::function<void(db::Connection&)>& hook) {
  const ServicesHeader& h = request.header;
  // A field of blanks counts as missing. These checks need no database, so they come before the
  // transaction and its locks.
  for (const QString* field : {&h.saleType, &request.clock, &h.lastName, &h.booklet, &h.admittedBy})
    if (field->trimmed().isEmpty()) return refusedRegistration(RegisterServicesStatus::kIncomplete);
  if (request.notes.size() > kNotesWidth)
    return refusedRegistration(
        RegisterServicesStatus::kNotesTooLong,
        QStringLiteral("توضيحات نسخه حداکثر %1 حرف مي‌پذيرد؛ آن را کوتاه کنيد و سپس ثبت کنيد.").arg(kNotesWidth));

  const QString lock = conn.dialect().lockRowsSuffix();
  // Every refusal below returns before the commit at the end, and nothing is written until the
  // last check has passed.
  db::Transaction tx(conn);

  // The admission, held until the end: a removal at the reception waits for this
  // registration, or this registration finds it gone.
  {
    db::Query a(conn, QStringLiteral("SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?") + lock);
    a.add(h.admission).exec();
    if (!a.next())
      return refusedRegistration(RegisterServicesStatus::kAdmissionGone,
                                 QStringLiteral("پذيرش اين بيمار در همين حال حذف شده است؛ نسخه ثبت نشد."));
  }

  // The operator's lines, held until the end: the same operator registering on another
  // workstation waits here and then finds them gone.
  std::vector<qint64> keys;
  // Summed again from the locked rows, because the amounts on the operator's screen may be out of
  // date by now.
  common::Rials insured = 0, organisation = 0, person = 0, free = 0;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"a9\", \"BAHATOTAL\", \"SAHMSAZMAN\", \"SAHMBEMHSHODE\", "
                                     "\"b1\" FROM \"P\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"") +
                          lock);
    q.add(request.op.id).exec();
    while (q.next()) {
      keys.push_back(q.value(0).toLongLong());
      // A free line adds only its "b1" amount; the other lines add to all four sums. A line of
      // 100000 insured, 70000 organisation, 30000 person and 120000 free, followed by a free line
      // of 50000, gives 100000, 70000, 30000 and 170000.
      if (q.value(1).toString() != kFreeLine) {
        insured = common::AddRials(insured, q.value(2).toLongLong());
        organisation = common::AddRials(organisation, q.value(3).toLongLong());
        person = common::AddRials(person, q.value(4).toLongLong());
      }
      free = common::AddRials(free, q.value(5).toLongLong());
    }
  }
  // No lines left, for instance after the same operator registered them elsewhere, has the same
  // status as a missing field.
  if (keys.empty()) return refusedRegistration(RegisterServicesStatus::kIncomplete);
  const ServiceTotals totals = TotalsOf(insured, organisation, person, free, int(keys.size()));
  // The operator must have seen exactly the sums being stored. The new totals go back with the
  // refusal, so the caller can show them before another try.
  if (totals != request.shown) {
    RegisterServicesResult r = refusedRegistration(
        RegisterServicesStatus::kLinesChanged,
        QStringLiteral("رديف‌هاي اين نسخه در جاي ديگري تغيير کرده است؛ جمع‌ها را دوباره ببينيد و سپس ثبت کنيد."));
    r.totals = totals;
    return r;
  }

  // Written under a provisional number, the negative of the smallest key of the work
  // lines: no real number is negative, and no other registration in progress holds
  // those lines.  The real number is taken last, so the counter row is held only from
  // there to the commit.
  const qint64 provisional = -*std::min_element(keys.begin(), keys.end());
  // The queue number arrives as text. " 12 " is stored as 12, while an empty text or "12a" is
  // stored as NULL and doesn't stop the registration.
  const std::optional<qint64> queue = [&]() -> std::optional<qint64> {
    bool ok = false;
    const qint64 n = common::LatinDigits(h.queueNumber.trimmed()).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
  }();
  // "TARIKH" is the day of registration and "TRIKHP" the day of the admission; the two may differ.
  // The amounts are the sums of the locked lines.
  db::InsertRow(conn, QStringLiteral("PP2"),
                {{"SHOMAR", provisional},
                 {"NOF", h.saleType},
                 {"OPRATO", request.op.text},
                 {"TARIKH", request.today},
                 {"SAATSA", request.clock},
                 {"NAMEBEMAR", h.firstName},
                 {"NAMEBEMARB", h.lastName},
                 {"RILATION", h.relation},
                 {"NUMBARDAFTAR", h.booklet},
                 {"CODMLI", h.nationalCode},
                 {"TRIKHP", h.day},
                 {"paziresh", h.admittedBy},
                 {"NUMBERPZ", queue ? QVariant(*queue) : QVariant()},
                 {"tozihot", request.notes},
                 {"grohcar", request.workGroup},
                 {"BAHAKOL", totals.insured},
                 {"SAHMSAZMAN", totals.organisation},
                 {"SAHMBEMHSHODE", totals.person},
                 {"BAHAAZAD", totals.free},
                 {"AKHTELAF", totals.difference},
                 {"PARDAKHT", totals.payable},
                 {"JENS", h.sex},
                 {"SHIFT", h.shift},
                 {"NAMECO", h.company}});

  // The lines in the order they were listed (the keys read above, nothing added since).
  const QString keyList = placeholders(keys.size());
  {
    // The same column list serves as target and source, so the copied values can't slip against
    // their columns. Parameters bind by position: the number and the receptionist stand in the
    // SELECT list and must come before the keys.
    db::Query q(conn, QStringLiteral("INSERT INTO \"PP\" (\"SHOMAR\", \"paziresh\", \"NAMBER\", %1) SELECT ?, ?, "
                                     "CAST(\"NAMBER\" AS VARCHAR(50)), %1 FROM \"P\" WHERE \"PRIMAR\" IN (%2) "
                                     "ORDER BY \"PRIMAR\"")
                          .arg(QLatin1String(kCopiedColumns), keyList));
    q.add(provisional).add(h.admittedBy);
    for (qint64 k : keys) q.add(k);
    q.exec();
  }

  conn.exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = ? WHERE \"PRIMAR\" = ?"),
            {kVisitedMark, h.admission});

  // Names each table that now holds the provisional number, with the column to renumber. A table
  // written with that number but left out here would keep the negative value.
  std::vector<db::NumberedRows> numbered = {
      {QStringLiteral("PP2"), {QStringLiteral("SHOMAR")}, QStringLiteral("SHOMAR"), provisional},
      {QStringLiteral("PP"), {QStringLiteral("SHOMAR")}, QStringLiteral("SHOMAR"), provisional},
  };
  // Only clinic mode books the money with the admission: the person's share as the amount and the
  // insured total beside it. The kind marks the row as a services document's, which is how
  // deletion finds it again.
  if (request.clinicMode) {
    db::InsertRow(conn, QStringLiteral("PDARMANGAH"),
                  {{"PRIMAR", h.admission},
                   {"KIND", KindCode(FeeRowKind::kServices)},
                   {"MABLAG", totals.person},
                   {"MABLAGKOL", totals.insured},
                   {"grohcar", request.workGroup},
                   {"SHOMAR", provisional},
                   {"SAATS", request.clock},
                   {"NAMEOPRATR", request.operatorFamily},
                   {"FAMILYOPRATR", request.operatorName}});
    numbered.push_back({QStringLiteral("PDARMANGAH"), {QStringLiteral("SHOMAR")}, QStringLiteral("SHOMAR"), provisional});
  }

  {
    // Must follow the copy into "PP", which reads these rows. Deleting by the keys read above, not
    // by operator alone, keeps a line that was added in the meantime for the next document.
    db::Query q(conn, QStringLiteral("DELETE FROM \"P\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" IN (%1)").arg(keyList));
    q.add(request.op.id);
    for (qint64 k : keys) q.add(k);
    q.exec();
  }

  // Runs inside the transaction, after all the writes above and before the real number is taken. A
  // hook that reads the new rows still finds the negative number on them.
  if (hook) hook(conn);

  RegisterServicesResult r;
  r.totals = totals;
  // Takes the next number, puts it in place of the provisional one in the listed tables and
  // commits, so no separate commit follows.
  r.number = db::CommitWithNextNumber(tx, conn, kCounter, numbered, kCounterColumn);
  return r;
}

// ---- The archive

static void bindAll(db::Query& q, const QList<QPair<QString, QVariant>>& values) {
  for (const auto& [name, value] : values) q.bind(name, value);
}

// The archive's statement for the filters, reading the given columns in the list's order;
// values receives what it binds.
static QString archiveSelect(db::Connection& conn, const ArchiveFilter& filter, const QString& columns,
                             QList<QPair<QString, QVariant>>& values) {
  // Builds the text and collects the values separately; what the user typed reaches the database
  // only as bound values.
  const db::Dialect& d = conn.dialect();
  const QString from = common::LatinDigits(filter.from.trimmed()), to = common::LatinDigits(filter.to.trimmed());
  // The dates count only as a pair; with one box empty the other is ignored.
  const bool dated = !from.isEmpty() && !to.isEmpty();
  // SQLite plans without knowing how many rows a prefix keeps, and may walk the index of
  // a box that narrows little (a booklet's first digit, a year) rather than the surname's.
  // There the first typed box of surname, first name, booklet, file number, dates gives
  // the index; the others are written "+column", which no index serves.  PostgreSQL
  // weighs them by its statistics.
  bool indexTaken = false;
  // Each call may claim the index, so the order of the calls below is the order of preference.
  // With a surname and a booklet typed, SQLite gets the plain surname column and "+" before the
  // booklet column. An untyped box claims nothing.
  auto column = [&](const char* name, bool typed) {
    const QString quoted = QLatin1String(name);
    if (!typed) return quoted;
    if (d.isPostgres() || !indexTaken) {
      indexTaken = true;
      return quoted;
    }
    return QLatin1Char('+') + quoted;
  };
  const QString surnameColumn = column("\"NAMEBEMARB\"", !filter.lastName.isEmpty());
  const QString firstNameColumn = column("\"NAMEBEMAR\"", !filter.firstName.isEmpty());
  const QString bookletColumn = column("\"NUMBARDAFTAR\"", !filter.booklet.isEmpty());
  const QString fileColumn = column("\"CODMLI\"", !filter.nationalCode.isEmpty());
  const QString dateColumn = column("\"TARIKH\"", dated);

  db::FilterConditions f;
  // The department's documents only: its work group exactly, not every group whose name
  // begins with it.
  f.compare(QStringLiteral("\"grohcar\""), QStringLiteral("="), filter.workGroup);
  // The other boxes begin their columns, as ranges the indexes serve; typed "%", "_"
  // and quotes are plain characters.
  const QString ge = d.isPostgres() ? QStringLiteral("~>=~") : QStringLiteral(">=");
  // These PostgreSQL operators compare text character by character, whatever the database's
  // collation, and are the ones its pattern indexes serve. Under a language's sort order the range
  // would not match the prefix.
  const QString lt = d.isPostgres() ? QStringLiteral("~<~") : QStringLiteral("<");
  const std::pair<QString, const QString*> prefixes[] = {
      {bookletColumn, &filter.booklet}, {QStringLiteral("\"NOF\""), &filter.saleType}, {fileColumn, &filter.nationalCode}};
  // Booklet "12" becomes at least "12" and below "13". An empty box adds no condition.
  for (const auto& [col, text] : prefixes) {
    if (text->isEmpty()) continue;
    f.compare(col, ge, *text);
    if (const QString next = prefixSuccessor(*text); !next.isNull()) f.compare(col, lt, next);
  }
  // Both ends belong to the range, and they are compared as the text the column holds.
  if (dated) {
    f.compare(dateColumn, QStringLiteral(">="), from);
    f.compare(dateColumn, QStringLiteral("<="), to);
  }
  // The names read folded (either yeh and kaf, a non-joiner as a blank), over the
  // folded names' indexes.
  QString where = f.where();
  // Copied before the name conditions are added, since those bring values of their own that must
  // join the same list.
  values = f.values();
  const std::pair<QString, const QString*> names[] = {{firstNameColumn, &filter.firstName},
                                                      {surnameColumn, &filter.lastName}};
  for (const auto& [col, text] : names) {
    if (text->isEmpty()) continue;
    // The parameter name is built from the number of values so far. The list grows with the first
    // name's values, so the surname's condition gets a different name.
    const db::FoldedCondition c = db::FoldedPrefix(d, col, *text, QStringLiteral(":n%1").arg(values.size()));
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + c.sql;
    for (int i = 0; i < c.names.size(); ++i) values.append({c.names[i], c.values[i]});
  }
  // The number settles the order within a day, so the same filter lists documents in the same
  // sequence in both searches.
  return QStringLiteral("SELECT %1 FROM \"PP2\"%2 ORDER BY \"TARIKH\", \"SHOMAR\"").arg(columns, where);
}

// The values are filled while the statement is built, so they can be bound only after the query
// has been constructed.
std::vector<ServicesDocument> SearchServicesDocuments(db::Connection& conn, const ArchiveFilter& filter) {
  QList<QPair<QString, QVariant>> values;
  db::Query q(conn, archiveSelect(conn, filter, QLatin1String(kHeaderColumns), values));
  q.setForwardOnly(true);
  bindAll(q, values);
  q.exec();
  return readHeaders(q);
}

// Reads the numbers alone, for a caller that wants the whole result's order without its headers;
// ServicesDocumentsByNumbers can then fetch the headers it needs.
std::vector<qint64> SearchServicesDocumentNumbers(db::Connection& conn, const ArchiveFilter& filter) {
  QList<QPair<QString, QVariant>> values;
  db::Query q(conn, archiveSelect(conn, filter, QStringLiteral("\"SHOMAR\""), values));
  q.setForwardOnly(true);
  bindAll(q, values);
  q.exec();
  std::vector<qint64> numbers;
  while (q.next()) numbers.push_back(q.value(0).toLongLong());
  return numbers;
}

// The result runs parallel to the numbers asked for, whatever order the database returns. For 7,
// 9, 7 with 9 deleted it holds the document, nothing, and the document again.
std::vector<std::optional<ServicesDocument>> ServicesDocumentsByNumbers(db::Connection& conn,
                                                                        const std::vector<qint64>& numbers) {
  std::vector<std::optional<ServicesDocument>> found(numbers.size());
  if (numbers.empty()) return found;
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PP2\" WHERE \"SHOMAR\" IN (%2)")
                        .arg(QLatin1String(kHeaderColumns), placeholders(numbers.size())));
  q.setForwardOnly(true);
  for (qint64 n : numbers) q.add(n);
  q.exec();
  std::unordered_map<qint64, ServicesDocument> byNumber;
  while (q.next()) {
    ServicesDocument d = readHeader(q);
    byNumber.emplace(d.number, std::move(d));
  }
  // Copied rather than moved out of the map, because a number asked for twice needs its document
  // twice.
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (auto it = byNumber.find(numbers[i]); it != byNumber.end()) found[i] = it->second;
  return found;
}

std::optional<ServicesDocument> ServicesDocumentByNumber(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PP2\" WHERE \"SHOMAR\" = ?").arg(QLatin1String(kHeaderColumns)));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  return readHeader(q);
}

// The columns are read by position, as in readHeader. The key order is the order in which
// registration inserted the lines; a number without lines gives an empty list.
std::vector<ServicesDocumentLine> ServicesDocumentLines(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral(
                        "SELECT \"PRIMAR\", \"NAME\", \"NAMBER\", \"a9\", \"COD1\", \"COD2\", \"COD3\", \"COD4\", "
                        "\"GROHKAREI\", \"NOEFRO\", \"OPRATO\", \"TARIKH\", \"paziresh\", \"BAHAUONIT\", \"BAHATOTAL\", "
                        "\"b2\", \"b1\", \"SAHMSAZMAN\", \"SAHMBEMHSHODE\", \"NUMBERD\", \"LEFTVRIGHT\", \"UPVDAWON\" "
                        "FROM \"PP\" WHERE \"SHOMAR\" = ? ORDER BY \"PRIMAR\""));
  q.add(number).exec();
  std::vector<ServicesDocumentLine> lines;
  while (q.next()) {
    ServicesDocumentLine l;
    int i = 0;
    l.key = q.value(i++).toLongLong();
    for (QString* text : {&l.name, &l.count, &l.mark, &l.cod1, &l.cod2, &l.cod3, &l.cod4, &l.workGroup, &l.saleType,
                          &l.operatorText, &l.date, &l.admittedBy})
      *text = q.value(i++).toString();
    for (common::Rials* amount :
         {&l.insuredUnit, &l.insuredTotal, &l.freeUnit, &l.freeTotal, &l.organisation, &l.person})
      *amount = q.value(i++).toLongLong();
    // A NULL leaves the tooth unset, where toInt() would turn it into 0. The index moves on
    // separately, so side and jaw are read from their own columns either way.
    if (!q.value(i).isNull()) l.tooth = q.value(i).toInt();
    ++i;
    l.side = q.value(i++).toString();
    l.jaw = q.value(i++).toString();
    lines.push_back(std::move(l));
  }
  return lines;
}

// ---- Deletion

bool MayDeleteServicesDocument(const ServicesDocument& document, const QString& operatorText) {
  // The text must match exactly, case included. An empty operator text owns nothing, not even a
  // document whose own operator text is empty.
  return !operatorText.isEmpty() && document.operatorText == operatorText;
}

DeleteServicesResult DeleteServicesDocument(db::Connection& conn, qint64 number, const QString& operatorText) {
  DeleteServicesResult r;
  db::Transaction tx(conn);
  // The header row is locked where the dialect has row locks, so a second deletion of the same
  // document waits here and then finds it gone.
  db::Query q(conn, QStringLiteral("SELECT \"OPRATO\" FROM \"PP2\" WHERE \"SHOMAR\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(number).exec();
  if (!q.next()) {
    r.status = DeleteServicesStatus::kGone;
    r.message = QStringLiteral("اين نسخه ديگر وجود ندارد؛ در جاي ديگري حذف شده است.");
    return r;
  }
  // Only the field that MayDeleteServicesDocument reads is filled, so the rule applied here is the
  // one other callers can ask beforehand.
  ServicesDocument owner;
  owner.operatorText = q.value(0).toString();
  if (!MayDeleteServicesDocument(owner, operatorText)) {
    r.status = DeleteServicesStatus::kNotOwner;
    return r;
  }
  // Lines, header and fee rows go in one transaction, so a failure on the way leaves no
  // half-deleted document. The fee rows are removed by kind as well as number, since another kind
  // of document may bear the same number.
  conn.exec(QStringLiteral("DELETE FROM \"PP\" WHERE \"SHOMAR\" = ?"), {number});
  conn.exec(QStringLiteral("DELETE FROM \"PP2\" WHERE \"SHOMAR\" = ?"), {number});
  DeleteFeeRowsOfDocument(conn, FeeRowKind::kServices, number);
  tx.commit();
  return r;
}

}  // namespace clinic
