/*
 * Turns what is typed on the till into rows of "SANDOG", lists and sums those rows, and keeps the
 * titles in "SANDOG1". An entry goes through CheckCashEntry first, which yields either a CashEntry
 * or a refusal with its field; AddCashEntry inserts what it is given without checking again. The
 * list and the totals build their condition in the same SearchWhere, so the sums cover the rows
 * the search lists. Dates stay text from the mask to the table, and comparing them relies on the
 * year-first "yyyy/mm/dd" form. Changes and deletions compare the row with what the screen had
 * read, so that another workstation's work is not overwritten unnoticed.
 */
#include "till/core/cash_book.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"

namespace till {

namespace {

// A text column's value: an absent text is stored empty, never as NULL.
QString Text(const QString& s) {
  // trimmed() of a null QString is still null, so the null test comes after it. The group columns
  // are NOT NULL and need an empty text that is not null.
  const QString t = s.trimmed();
  return t.isNull() ? QStringLiteral("") : t;
}

// An absent amount becomes a null of the 64-bit type, so the column gets NULL and not 0: an entry
// with 0 received differs from one with nothing received.
QVariant NullableRials(const std::optional<common::Rials>& v) {
  return v ? QVariant(qint64(*v)) : QVariant(QMetaType(QMetaType::LongLong));
}

// A mask's date text without its blanks: "    /  /  " is empty.
QString DateText(const QString& typed) {
  // remove() edits d itself, so the returned text has lost its blanks and underscores too:
  // "1403/05/__" comes back as "1403/05/", which is not empty and is left for the date check to
  // refuse.
  QString d = common::LatinDigits(typed).trimmed();
  if (d.remove(QLatin1Char(' ')).remove(QLatin1Char('_')) == QLatin1String("//")) return {};
  return d;
}

QString Column(const char* name) { return db::Dialect::quote(QLatin1String(name)); }

// what and order enter the SQL as they are, so pass only fixed text in them; searched values
// travel separately as binds.
TillStatement Select(const db::FilterConditions& w, const QString& what, const QString& order = {}) {
  QString sql = QStringLiteral("SELECT %1 FROM \"SANDOG\"").arg(what) + w.where();
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  return {sql, w.values()};
}

// The key decides between entries of one day, which keeps their order the same from one reading to
// the next.
const QString kEntryOrder = QStringLiteral("\"TAREKH\", \"PRIMAR\"");

// The dates pass through DateText, so an untouched mask reaches the filter as an empty value and
// not as slashes.
db::FilterConditions SearchWhere(const CashSearch& s) {
  db::FilterConditions w;
  w.compare(Column("TAREKH"), QStringLiteral(">="), DateText(s.from));
  w.compare(Column("TAREKH"), QStringLiteral("<="), DateText(s.to));
  w.prefix(Column("GHRO3"), s.group3);
  w.prefix(Column("GHRO2"), s.group2);
  w.prefix(Column("GHRO1"), s.group1);
  // "COD" is a number in the table, so it is cast to text to look for digits inside it: "12" finds
  // 4125.
  w.contains(QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(Column("COD")), common::LatinDigits(s.code).trimmed());
  w.prefix(Column("ONVAN"), s.title);
  return w;
}

// An amount field: empty, or whole rials from 0.
bool ParseAmount(const QString& typed, std::optional<common::Rials>* out) {
  const QString t = common::LatinDigits(typed).trimmed();
  if (t.isEmpty()) {
    // Nothing typed succeeds with no amount, while "0" succeeds with the amount 0; CheckCashEntry
    // depends on the difference.
    out->reset();
    return true;
  }
  const common::Parsed<common::Rials> v = common::ParseRials(t);
  // A refused text leaves *out as it was. The upper bound leaves room for more than 9,000 entries
  // of the largest amount in one 64-bit sum.
  if (!v || *v < 0 || *v > kMaxCashAmount) return false;
  *out = *v;
  return true;
}

}  // namespace

// The CHECKs hold for rows written by any code, but the upper limit kMaxCashAmount is kept by
// ParseAmount alone. The group columns are spelled "GHRO" in "SANDOG" and "GROH" in "SANDOG1"; the
// statements below depend on that difference.
std::vector<db::Migration> CashBookMigrations() {
  return {
      {kCashBookModule, 1,
       {// One row per entry; at least one amount, none negative, 64-bit whole rials.
        "CREATE TABLE \"SANDOG\" (\"PRIMAR\" {ID}, \"TAREKH\" VARCHAR(10) NOT NULL, "
        "\"MBLAGDARYAFT\" BIGINT, \"MBLAGPARDAKHT\" BIGINT, \"ONVAN\" VARCHAR(200) NOT NULL, "
        "\"COD\" BIGINT NOT NULL, \"GHRO1\" VARCHAR(50) NOT NULL DEFAULT '', \"GHRO2\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"GHRO3\" VARCHAR(50) NOT NULL DEFAULT '', \"TOZIHAT\" VARCHAR(1000) NOT NULL DEFAULT '', "
        "CHECK (\"MBLAGDARYAFT\" IS NOT NULL OR \"MBLAGPARDAKHT\" IS NOT NULL), "
        "CHECK (\"MBLAGDARYAFT\" IS NULL OR \"MBLAGDARYAFT\" >= 0), "
        "CHECK (\"MBLAGPARDAKHT\" IS NULL OR \"MBLAGPARDAKHT\" >= 0))",
        "CREATE INDEX \"SANDOG_TAREKH\" ON \"SANDOG\" (\"TAREKH\")",
        // The titles the entries are taken from.
        "CREATE TABLE \"SANDOG1\" (\"PRIMAR\" {ID}, \"GROH1\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"GROH2\" VARCHAR(50) NOT NULL DEFAULT '', \"GROH3\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"COD\" VARCHAR(50) NOT NULL DEFAULT '', \"ONVAN\" VARCHAR(200) NOT NULL)",
        // The till reports read one cashier's bookings of a period.
        "CREATE INDEX \"C2_SANDOGTAREKH_UID\" ON \"C2\" (\"SANDOGTAREKH\", \"SANDOGUID\")"},
       {}},
  };
}

// Stops at the first field that fails, in the order title, code, date, paid, received, so one
// message is shown at a time. The entry is set only at the end; a refusal leaves it empty.
CashEntryCheck CheckCashEntry(const CashEntryTexts& t) {
  CashEntryCheck r;
  auto refuse = [&r](CashField f, const QString& message) {
    r.field = f;
    r.message = message;
    return r;
  };
  CashEntry e;
  e.title = t.title.trimmed();
  if (e.title.isEmpty()) return refuse(CashField::kTitle, QStringLiteral("عنوان را از فهرست عنوانها انتخاب کنيد."));
  const QString code = common::LatinDigits(t.code).trimmed();
  if (code.isEmpty()) return refuse(CashField::kCode, QStringLiteral("کد را وارد کنيد."));
  bool ok = false;
  // ok turns false for letters and also for a number beyond 64 bits. A leading minus sign is
  // accepted.
  e.code = code.toLongLong(&ok);
  if (!ok) return refuse(CashField::kCode, QStringLiteral("کد بايد عدد صحيح باشد."));
  e.date = DateText(t.date);
  if (!common::IsValidShamsiDate(e.date))
    return refuse(CashField::kDate, QStringLiteral("تاريخ درست نيست؛ تاريخي واقعي به شکل 1403/05/12 وارد کنيد."));
  if (!ParseAmount(t.paid, &e.paid))
    return refuse(CashField::kPaid, QStringLiteral("مبلغ پرداخت بايد عدد صحيح از صفر تا 999,999,999,999,999 ريال باشد."));
  if (!ParseAmount(t.received, &e.received))
    return refuse(CashField::kReceived, QStringLiteral("مبلغ دريافت بايد عدد صحيح از صفر تا 999,999,999,999,999 ريال باشد."));
  // This asks whether an amount was typed, not whether it is above zero: "0" received with nothing
  // paid passes.
  if (!e.paid && !e.received)
    return refuse(CashField::kPaid, QStringLiteral("دست کم يکي از مبلغ پرداخت و مبلغ دريافت را وارد کنيد."));
  e.group1 = t.group1.trimmed();
  e.group2 = t.group2.trimmed();
  e.group3 = t.group3.trimmed();
  // The notes are kept as typed, with their outer blanks.
  e.notes = t.notes;
  r.entry = e;
  return r;
}

// Date and title go in unchanged because CheckCashEntry has already refused empty ones. The groups
// and notes may be null strings when left untouched, so they are made non-null here.
qint64 AddCashEntry(db::Connection& conn, const CashEntry& e) {
  return db::InsertRow(conn, QStringLiteral("SANDOG"),
                       {{"TAREKH", e.date},
                        {"MBLAGDARYAFT", NullableRials(e.received)},
                        {"MBLAGPARDAKHT", NullableRials(e.paid)},
                        {"ONVAN", e.title},
                        {"COD", e.code},
                        {"GHRO1", Text(e.group1)},
                        {"GHRO2", Text(e.group2)},
                        {"GHRO3", Text(e.group3)},
                        {"TOZIHAT", e.notes.isNull() ? QStringLiteral("") : e.notes}},
                       QStringLiteral("PRIMAR"))
      .toLongLong();
}

// Every outcome but kDeleted becomes false, so the caller cannot tell a changed entry from a
// removed one.
bool DeleteCashEntry(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("SANDOG"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

QString CheckCashSearch(const CashSearch& s) {
  const QString from = DateText(s.from), to = DateText(s.to);
  if (from.isEmpty() && to.isEmpty()) return {};
  // When only one date is given, the empty one fails this check, which refuses a half-open period.
  if (!common::IsValidShamsiDate(from) || !common::IsValidShamsiDate(to))
    return QStringLiteral("از تاريخ و تا تاريخ را به شکل 1403/05/12 وارد کنيد.");
  // Both are valid dates by now, so text order is date order: "1403/05/12" sorts before
  // "1403/11/02".
  if (from > to) return QStringLiteral("از تاريخ بعد از تا تاريخ است.");
  return {};
}

// The dates are not checked here, and a half-typed one would be compared as it stands; call
// CheckCashSearch first.
TillStatement CashSearchStatement(const CashSearch& search) {
  return Select(SearchWhere(search), QStringLiteral("*"), kEntryOrder);
}

TillStatement CashRangeStatement(const QString& from, const QString& to) {
  db::FilterConditions w;
  const QString f = DateText(from), t = DateText(to);
  if (!f.isEmpty() || !t.isEmpty()) {
    w.compare(Column("TAREKH"), QStringLiteral(">="), f);
    w.compare(Column("TAREKH"), QStringLiteral("<="), t);
  }
  return Select(w, QStringLiteral("*"), kEntryOrder);
}

// SUM gives NULL when no row matches or when all matching amounts are NULL, hence COALESCE. The
// CAST brings the result back to 64 bits on databases that widen a sum of BIGINT.
CashTotals CashBookTotals(db::Connection& conn, const CashSearch& search) {
  const TillStatement s = Select(
      SearchWhere(search), QStringLiteral("CAST(COALESCE(SUM(\"MBLAGDARYAFT\"), 0) AS BIGINT), CAST(COALESCE(SUM(\"MBLAGPARDAKHT\"), 0) AS BIGINT)"));
  db::Query q(conn, s.sql);
  for (const auto& [name, value] : s.binds) q.bind(name, value);
  q.exec();
  CashTotals t;
  if (q.next()) {
    t.received = q.value(0).toLongLong();
    t.paid = q.value(1).toLongLong();
  }
  return t;
}

// Lengths are measured after trimming, because SaveCashTitle stores trimmed texts, and match the
// column widths of "SANDOG1".
QString CheckCashTitle(const CashTitle& t) {
  if (t.title.trimmed().isEmpty()) return QStringLiteral("عنوان را وارد کنيد.");
  if (t.code.trimmed().isEmpty()) return QStringLiteral("کد عنوان را وارد کنيد.");
  bool ok = false;
  common::LatinDigits(t.code).trimmed().toLongLong(&ok);
  if (!ok) return QStringLiteral("کد عنوان بايد عدد صحيح باشد.");
  if (t.title.trimmed().size() > 200) return QStringLiteral("عنوان بيش از 200 حرف است.");
  for (const QString& g : {t.group1, t.group2, t.group3})
    if (g.trimmed().size() > 50) return QStringLiteral("گروه بيش از 50 حرف است.");
  // A code can pass the number check and still be too long: sixty zeros read as 0.
  if (common::LatinDigits(t.code).trimmed().size() > 50) return QStringLiteral("کد عنوان بيش از 50 رقم است.");
  return {};
}

qint64 SaveCashTitle(db::Connection& conn, const CashTitle& t, const CashTitle* seen) {
  const QString code = common::LatinDigits(t.code).trimmed();
  // A negative key, the default of CashTitle, means a new title; seen plays no part then.
  if (t.key < 0) {
    return db::InsertRow(conn, QStringLiteral("SANDOG1"),
                         {{"GROH1", Text(t.group1)},
                          {"GROH2", Text(t.group2)},
                          {"GROH3", Text(t.group3)},
                          {"COD", code},
                          {"ONVAN", t.title.trimmed()}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  }
  // Only the columns changed since the list read the row, while they still hold what it
  // read: another workstation's change to another column stays.
  db::RowValues read;
  // The values go in as they were read, without Text(), since they are held against the stored
  // row.
  if (seen) {
    read.set(QStringLiteral("GROH1"), seen->group1);
    read.set(QStringLiteral("GROH2"), seen->group2);
    read.set(QStringLiteral("GROH3"), seen->group3);
    read.set(QStringLiteral("COD"), seen->code);
    read.set(QStringLiteral("ONVAN"), seen->title);
  }
  db::RowEdit edit(QStringLiteral("SANDOG1"), QStringLiteral("PRIMAR"), t.key, seen ? &read : nullptr);
  edit.set(QStringLiteral("GROH1"), Text(t.group1))
      .set(QStringLiteral("GROH2"), Text(t.group2))
      .set(QStringLiteral("GROH3"), Text(t.group3))
      .set(QStringLiteral("COD"), code)
      .set(QStringLiteral("ONVAN"), Text(t.title));
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) throw db::RowRefused(db::Dataset::kRowChangedElsewhere);
  return t.key;
}

// Entries already booked keep their title, code and groups, which "SANDOG" holds as its own
// copies.
bool DeleteCashTitle(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("SANDOG1"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

// The members of CashTitle are filled by position, so the selected columns must keep the order of
// its fields; exchanging "COD" and "ONVAN" would still compile.
std::vector<CashTitle> CashTitles(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"GROH1\", \"GROH2\", \"GROH3\", \"COD\", \"ONVAN\" FROM \"SANDOG1\" "
                                   "ORDER BY \"GROH1\", \"ONVAN\", \"PRIMAR\""));
  q.exec();
  std::vector<CashTitle> all;
  while (q.next())
    all.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString()});
  return all;
}

QVariantMap CashBookReportHeader(const QString& today, const QString& pharmacyName) {
  return {{QStringLiteral("TARIKH"), today}, {QStringLiteral("NBE"), pharmacyName}};
}

}  // namespace till
