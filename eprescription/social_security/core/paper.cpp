/*
 * Registers a paper prescription at the insurer and writes the answer onto the owner's "taminc2"
 * lines, with the journal keeping a repeated F5 from sending it twice. SendPaperPrescription
 * builds the request, asks the journal what is known of its key, claims the key, calls the service
 * and passes the answer to RecordPaperAnswer. That stores the answer before ApplyPaperAnswer
 * touches the lines, so a failed write can be finished later by FinishWaitingPaper from the stored
 * text. The other functions edit and add lines and read the pick lists before anything is sent.
 */
#include "eprescription/social_security/core/paper.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

// Returns an empty text when the statement ran and a message when the value was turned down. The
// owner's id is part of the condition, so another user's line is not changed, and that too returns
// an empty text.
QString SetUseField(db::Connection& conn, const Owner& owner, qint64 line, UseField field, const QString& text) {
  QString column;
  // The codes and the repeat count may be typed on a Persian keyboard; the free text stays.
  const QString typed = field == UseField::kText ? text : common::LatinDigits(text);
  QVariant value = typed;
  switch (field) {
    case UseField::kAmountCode: column = QStringLiteral("DOZ1"); break;
    case UseField::kTimeCode: column = QStringLiteral("FORM1"); break;
    case UseField::kText: column = QStringLiteral("NAME3"); break;
    case UseField::kRepeat:
      column = QStringLiteral("FGH");
      if (typed.trimmed().isEmpty()) {
        // An emptied repeat count is stored as NULL, which SendPaperPrescription later sends as an
        // empty text.
        value = QVariant();
      } else {
        const common::Parsed<common::Quantity> q = common::Quantity::Parse(typed.trimmed());
        // Leaving here skips the update, so the line keeps its earlier repeat count.
        if (!q) return QStringLiteral("تعداد تکرار بايد عددي بزرگتر از صفر باشد.");
        value = q->toString();
      }
      break;
  }
  // The column name comes from the switch above; what was typed is bound as a value and never
  // becomes part of the statement.
  conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"%1\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?").arg(column),
            {value, line, owner.userId});
  return {};
}

std::vector<CodeText> ReadPickList(db::Connection& conn, PickList list) {
  // The table and its text column are picked by the same tests in two separate lines and have to
  // stay paired. The last branch takes whatever is neither forms nor times.
  const char* table = list == PickList::kForms ? "taminshekl" : list == PickList::kTimes ? "taminmeghdar" : "taminzaman";
  const char* text = list == PickList::kForms ? "shape" : list == PickList::kTimes ? "meghdar" : "zaman";
  db::Query q(conn, QStringLiteral("SELECT \"other\", \"%1\" FROM \"%2\" ORDER BY \"primar\"")
                        .arg(QLatin1String(text), QLatin1String(table)));
  q.exec();
  std::vector<CodeText> out;
  while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString()});
  return out;
}

// Each call inserts a new line and does not look for one with the same code, so adding a code
// twice gives two lines.
AddGoodsResult AddSupplementaryGoods(db::Connection& conn, const Owner& owner, const QString& cod5,
                                     const QString& count) {
  const common::Parsed<common::Quantity> n = common::Quantity::Parse(common::LatinDigits(count.trimmed()));
  if (!n) return {false, QStringLiteral("تعداد را به صورت عددي بزرگتر از صفر وارد کنيد.")};
  const QString code = common::LatinDigits(cod5.trimmed());
  // When several goods share the generic code, the first by "COD1" is the one added.
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"COD5\", \"NAME1\", \"SALE1\" FROM \"D\" WHERE \"COD5\" = ? "
                                   "ORDER BY \"COD1\""));
  q.add(code).exec();
  // "0" is the catalogue's "no generic code", not the code of one item.
  if (code.isEmpty() || code == QLatin1String("0") || !q.next())
    return {false, QStringLiteral("کالايي با کد پنج رقمي %1 در فهرست کالاها نيست.").arg(code)};
  // The catalogue's price stands in both price columns and the line starts as covered. Once the
  // insurer answers, ApplyPaperAnswer overwrites "MaxDrugPrice", the counts and the flags, while
  // "PhaDrugPrice" keeps the catalogue's price.
  const QVariantMap row = {{"COD5", q.value(1).toString()},
                           {"COD1", q.value(0).toString()},
                           {"NAME1", q.value(2).toString()},
                           {"RequestedCount", n->toString()},
                           {"TotalNumber", n->toString()},
                           {"PhaDrugPrice", q.value(3).toLongLong()},
                           {"MaxDrugPrice", q.value(3).toLongLong()},
                           {"InsuranceStatus", 1},
                           {"IsInDoctorSpecialty", 1},
                           {"OPRATO", owner.name},
                           {"OPRUID", owner.userId}};
  db::InsertRow(conn, QStringLiteral("taminc2"), row);
  return {true, {}};
}

namespace {

// The header as the registration sends it: digits typed on a Persian keyboard go out as
// the service reads them.
TPostNonElectronicPrescIN PaperHead(const PaperHeader& header) {
  TPostNonElectronicPrescIN in;
  in.NationalCode = common::LatinDigits(header.nationalCode);
  // The council number is passed on as it was typed, unlike the fields around it.
  in.CouncilNumber = header.councilNumber;
  in.Mobile = common::LatinDigits(header.mobile);
  in.BookletSerial = BookletSerialToSend(common::LatinDigits(header.bookletSerial));
  in.PrescriptionDate = common::LatinDigits(header.prescriptionDate);
  return in;
}

}  // namespace

// Goes through PaperHead so that the key worked out from the screen equals the one
// SendPaperPrescription claims. Building it from the raw header would give another key for Persian
// digits or a booklet serial that is changed for sending.
QString PaperRequestKey(const PaperHeader& header) { return PaperRequestKey(PaperHead(header)); }

QString PaperAnswerElsewhere(const journal::Entry& entry) {
  // The order of the parts is that of PaperRequestKey: national code, date, serial. A key "A|B|"
  // therefore shows A, B and "-" for the empty serial.
  const QStringList parts = entry.requestKey.split(QLatin1Char('|'));
  const auto part = [&](int i) {
    const QString p = i < parts.size() ? parts[i].trimmed() : QString();
    return p.isEmpty() ? QStringLiteral("-") : p;
  };
  return QStringLiteral(
             "پاسخ ثبت نسخه کاغذي با شناسه %1 هنوز در رديف ها نوشته نشده است؛ اين پاسخ از نسخه ديگري است "
             "(کد ملي %2، تاريخ %3، سريال دفترچه %4) و روي رديف هاي اين صفحه نوشته نمي شود.\n"
             "آن نسخه را روي اين صفحه بياوريد و F5 را بزنيد تا نوشته شود؛ نسخه دوباره به بيمه فرستاده نمي شود.")
      .arg(entry.identifier.isEmpty() ? QStringLiteral("-") : entry.identifier, part(0), part(1), part(2));
}

// Declared here because RegisteredHead needs it before its definition, and outside the unnamed
// namespace because the definition further down is outside it too.
TPostNonElectronicPrescOut PaperFromJournal(const QString& text);

namespace {

// The head id of the owner's registration of this request key written onto the lines,
// when every line to send carries one of that registration's head ids (as the lines keep
// them, cut to their column).
std::optional<QString> RegisteredHead(db::Connection& conn, const Owner& owner, const QString& key,
                                      const std::vector<QString>& heads) {
  // One line without a head id, such as one just added by AddSupplementaryGoods, means the lines
  // as a whole are not that registration.
  for (const QString& h : heads)
    if (h.trimmed().isEmpty()) return std::nullopt;
  for (const journal::Entry& e : journal::Applied(conn, kJournalService, journal_op::kPaper, owner.userId, key)) {
    // The heads are cut to the column's width before comparing, since the lines hold them cut; a
    // longer head would otherwise never match its own line. The identifier returned is the whole
    // one.
    QSet<QString> written;
    if (!e.identifier.isEmpty()) written.insert(e.identifier.left(kLineCodeWidth));
    const TPostNonElectronicPrescOut out = PaperFromJournal(e.answer);
    for (int i = 0; i < out.Items.readable(); ++i)
      if (!out.Items[i].HeadId.isEmpty()) written.insert(out.Items[i].HeadId.left(kLineCodeWidth));
    // This holds for an empty list as well, so the caller has to have turned away a prescription
    // without lines first.
    if (std::all_of(heads.begin(), heads.end(), [&](const QString& h) { return written.contains(h); }))
      return e.identifier;
  }
  return std::nullopt;
}

}  // namespace

// The order of the checks is what prevents a second registration: a waiting answer first, then
// lines already completed, then a call of unknown outcome, and only then the claim and the call. A
// return before the claim means that the insurer was not called.
PaperResult SendPaperPrescription(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                  const Owner& owner, const PaperHeader& header) {
  PaperResult r;
  TPostNonElectronicPrescIN in = PaperHead(header);
  std::vector<PaperLine> lines;
  std::vector<QString> heads;  // each line's head id
  {
    // Lines with no count or no code are not sent. The visit line is left out as well;
    // ApplyPaperAnswer fills it in once an answer has come.
    db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"RequestedCount\", \"DOZ1\", \"NAME3\", \"FGH\", \"FORM1\", "
                                     "\"HeadId\" "
                                     "FROM \"taminc2\" WHERE \"OPRUID\" = ? AND COALESCE(\"RequestedCount\", 0) <> 0 "
                                     "AND COALESCE(\"COD5\", '') <> ? ORDER BY \"PRIMAR\""));
    q.add(owner.userId).add(kVisitLineCode).exec();
    while (q.next()) {
      // NULL and a text that is no number both go out as an empty text.
      auto number = [&](int i) {
        return q.value(i).isNull() ? QString() : ServiceDecimal(q.value(i).toString()).value_or(QString());
      };
      lines.push_back({q.value(0).toString(), number(1), q.value(2).toString(), q.value(3).toString(), number(4),
                       q.value(5).toString()});
      heads.push_back(q.value(6).toString());
    }
  }
  if (lines.empty()) {
    r.nothingToSend = true;
    return r;
  }
  // An empty message means the number of lines is within the limit.
  r.refusal = RequestLimitMessage(int(lines.size()));
  if (!r.refusal.isEmpty()) return r;
  for (const PaperLine& l : lines) in.Items.append(PaperItem(l));

  // One paper prescription is one request: one the insurer registered whose answer the
  // database refused is written from the journal by the next F5, never sent again.
  const QString key = PaperRequestKey(in);
  // Only this prescription's own answer is written from the journal: an earlier one's,
  // waiting for its write, never goes onto another prescription's lines in its place.
  if (std::optional<PaperResult> waiting = FinishWaitingPaper(conn, owner, key)) return *waiting;
  // Lines completed by this prescription's registration are that registration: sending
  // them again would register a second paper prescription at the insurer.
  if (const std::optional<QString> head = RegisteredHead(conn, owner, key, heads)) {
    r.alreadyRegistered = true;
    r.headId = *head;
    return r;
  }
  // A row still "sent" may have been registered at the insurer with its answer lost, so this key
  // is not sent again while the row stands in that state.
  for (const journal::Entry& e : journal::Unfinished(conn, kJournalService, owner.userId))
    if (e.operation == journal_op::kPaper && e.state == journal::State::kSent && e.requestKey == key) {
      r.refusal = kPaperOutcomeUnknown.arg(journal::SentAtShown(e.sentAt));
      return r;
    }
  qint64 entry = -1;
  try {
    // The key is claimed before the call, so an interrupted call leaves a row to ask about. A
    // database error here is not caught, and then nothing is sent.
    entry = journal::Begin(conn, kJournalService, journal_op::kPaper, key, owner.userId);
  } catch (const journal::Claimed& c) {
    r.refusal = c.message();  // another workstation is sending it: nothing sent from here
    return r;
  }
  TPostNonElectronicPrescOut out;
  r.status = client.PostNonElectronicPresc(in, token, sw, out);
  if (!r.status.ok()) {
    try {
      journal::Refuse(conn, entry);
    } catch (const db::DbError&) {
      // Left "sent": offered at the next opening as of unknown outcome.
    }
    return r;
  }
  // Only the id, answer and identifier are filled in, which is all that RecordPaperAnswer and
  // ApplyPaperAnswer read.
  journal::Entry accepted;
  accepted.id = entry;
  accepted.answer = PaperJournalText(out);
  // The last item's head id stays: heads 71 and 72 give 72. An answer without items leaves the
  // identifier empty.
  for (int i = 0; i < out.Items.readable(); ++i) accepted.identifier = out.Items[i].HeadId;
  PaperResult recorded = RecordPaperAnswer(conn, owner, accepted);
  // RecordPaperAnswer sets a status of its own because it makes no call; the service's real one is
  // put back here.
  recorded.status = r.status;
  return recorded;
}

// Storing and applying are two separate steps with different outcomes on failure. If the answer
// cannot be stored, the lines are left alone and the entry is handed back whole in "kept", since
// at that moment it exists nowhere else. If only the lines fail, the stored answer waits for
// FinishWaitingPaper.
PaperResult RecordPaperAnswer(db::Connection& conn, const Owner& owner, const journal::Entry& accepted) {
  PaperResult r;
  r.status = {1, QString(), QString()};
  r.headId = accepted.identifier;
  try {
    journal::Accept(conn, accepted.id, accepted.identifier, accepted.answer);
  } catch (const db::DbError& e) {
    r.unrecorded = e.message();
    r.kept = accepted;
    return r;
  }
  try {
    // False without an error text means that the journal row could not be marked as applied, and
    // no line was written.
    r.completed = ApplyPaperAnswer(conn, owner, accepted);
  } catch (const db::DbError& e) {
    r.applyError = e.message();
  }
  return r;
}

namespace {

// The same table serves writing and reading, so a field added here is kept and restored without
// further code. Renaming a key makes answers already in the journal read back with that field
// empty.
const std::initializer_list<std::pair<const char*, QString TDrugInfoShort::*>> kDrugFields = {
    {"DrugCode", &TDrugInfoShort::DrugCode},
    {"DrugName", &TDrugInfoShort::DrugName},
    {"DrugForm", &TDrugInfoShort::DrugForm},
    {"RequestedCount", &TDrugInfoShort::RequestedCount},
    {"MaxDrugPrice", &TDrugInfoShort::MaxDrugPrice},
    {"PhaDrugPrice", &TDrugInfoShort::PhaDrugPrice},
    {"InsuranceStatus", &TDrugInfoShort::InsuranceStatus},
    {"IsInDoctorSpecialty", &TDrugInfoShort::IsInDoctorSpecialty},
    {"RequiresBarcodeInquiry", &TDrugInfoShort::RequiresBarcodeInquiry},
    {"NeededToHaveFile", &TDrugInfoShort::NeededToHaveFile},
    {"HospitalDrug", &TDrugInfoShort::HospitalDrug},
    {"MaxAge", &TDrugInfoShort::MaxAge},
    {"MaxCount", &TDrugInfoShort::MaxCount}};
const std::initializer_list<std::pair<const char*, QString TNonElectronicAnswer::*>> kAnswerFields = {
    {"HeadId", &TNonElectronicAnswer::HeadId},
    {"TotalNumber", &TNonElectronicAnswer::TotalNumber},
    {"AvailableCount", &TNonElectronicAnswer::AvailableCount},
    {"DrugInstruction", &TNonElectronicAnswer::DrugInstruction}};

}  // namespace

// The values are kept as the texts the service gave; they become numbers only when
// ApplyPaperAnswer writes the lines.
QString PaperJournalText(const TPostNonElectronicPrescOut& out) {
  QJsonArray items;
  for (int i = 0; i < out.Items.readable(); ++i) {
    const TNonElectronicAnswer& a = out.Items[i];
    QJsonObject o;
    for (const auto& [name, member] : kAnswerFields) o.insert(QLatin1String(name), a.*member);
    QJsonObject d;
    for (const auto& [name, member] : kDrugFields) d.insert(QLatin1String(name), a.DrugInfo.*member);
    o.insert(QStringLiteral("DrugInfo"), d);
    items.append(o);
  }
  return JournalText({{"items", items}});
}

TPostNonElectronicPrescOut PaperFromJournal(const QString& text) {
  TPostNonElectronicPrescOut out;
  // Text that cannot be read as JSON gives no items, and a missing field comes back as an empty
  // text; neither raises an error.
  for (const QJsonValue& v : JournalObject(text).value(QStringLiteral("items")).toArray()) {
    const QJsonObject o = v.toObject();
    TNonElectronicAnswer a;
    for (const auto& [name, member] : kAnswerFields) a.*member = o.value(QLatin1String(name)).toString();
    const QJsonObject d = o.value(QStringLiteral("DrugInfo")).toObject();
    for (const auto& [name, member] : kDrugFields) a.DrugInfo.*member = d.value(QLatin1String(name)).toString();
    out.Items.append(a);
  }
  return out;
}

// No value means that nothing waits under this key and the caller may go on to send. A result is
// returned even when the write fails again, which makes SendPaperPrescription stop there instead
// of registering a second time.
std::optional<PaperResult> FinishWaitingPaper(db::Connection& conn, const Owner& owner, const QString& requestKey) {
  const std::optional<journal::Entry> waiting =
      journal::Waiting(conn, kJournalService, journal_op::kPaper, owner.userId, requestKey);
  if (!waiting) return std::nullopt;
  PaperResult r;
  r.status = {1, QString(), QString()};
  r.fromJournal = true;
  r.headId = waiting->identifier;
  try {
    r.completed = ApplyPaperAnswer(conn, owner, *waiting);
  } catch (const db::DbError& e) {
    r.applyError = e.message();
  }
  return r;
}

// Pairs the answer's items with the owner's lines by drug code and completes them, together with
// the journal mark, in one transaction.
bool ApplyPaperAnswer(db::Connection& conn, const Owner& owner, const journal::Entry& entry) {
  const TPostNonElectronicPrescOut out = PaperFromJournal(entry.answer);
  QString headId;
  // The answer's texts are kept up to their columns' widths, as the fetch keeps them; the
  // screen shows the head id whole.
  db::Transaction tx(conn);
  // Marking comes first so that a row that cannot be marked ends the work before any line changes.
  // If a later update throws, the mark is undone with it and the answer stays waiting.
  if (!journal::MarkApplied(conn, entry.id)) return false;
  QSet<qint64> done;
  for (int i = 0; i < out.Items.readable(); ++i) {
    const TNonElectronicAnswer& a = out.Items[i];
    headId = a.HeadId;
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = ? AND "
                                     "COALESCE(\"RequestedCount\", 0) <> 0 AND \"COD5\" <> ? ORDER BY \"PRIMAR\""));
    q.add(owner.userId).add(a.DrugInfo.DrugCode).add(kVisitLineCode).exec();
    qint64 line = -1;
    while (q.next())
      if (!done.contains(q.value(0).toLongLong())) {
        line = q.value(0).toLongLong();
        break;
      }
    // An item without a matching line is passed over, though its head id has already been taken
    // for the visit line below.
    if (line < 0) continue;
    done.insert(line);
    const TDrugInfoShort& d = a.DrugInfo;
    // "RequestedCount" takes the available count, not the one asked for: 30 asked and 20 available
    // leave 20 in both columns. With 0 available the line drops out of later sends, because the
    // queries skip zero counts.
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"HeadId\" = ?, \"FORM\" = ?, \"RequestedCount\" = ?, "
                             "\"MaxDrugPrice\" = ?, \"InsuranceStatus\" = ?, \"IsInDoctorSpecialty\" = ?, "
                             "\"RequiresBarcodeInquiry\" = ?, \"NeededToHaveFile\" = ?, \"HospitalDrug\" = ?, "
                             "\"MaxAge\" = ?, \"MaxCount\" = ?, \"TotalNumber\" = ?, \"AvailableCount\" = ?, "
                             "\"DrugInstruction\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"),
              {a.HeadId.left(kLineCodeWidth), d.DrugForm.left(kDrugTextWidth), ServiceNumberOrNull(a.AvailableCount),
               ServiceNumberOrNull(d.MaxDrugPrice), ServiceNumberOrNull(d.InsuranceStatus),
               ServiceNumberOrNull(d.IsInDoctorSpecialty), ServiceNumberOrNull(d.RequiresBarcodeInquiry),
               ServiceNumberOrNull(d.NeededToHaveFile), ServiceWhole(d.HospitalDrug), ServiceNumberOrNull(d.MaxAge),
               ServiceNumberOrNull(d.MaxCount), ServiceNumberOrNull(a.TotalNumber),
               ServiceNumberOrNull(a.AvailableCount), a.DrugInstruction.left(kInstructionWidth), line, owner.userId});
  }
  // The visit line is not among the items sent, so it is completed here with fixed values, the
  // pharmacy's own price as the maximum and the last item's head id. An answer without items
  // brings no head id, and the line then stays as it was.
  if (out.Items.readable() > 0)
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"HeadId\" = ?, \"RequestedCount\" = 1, "
                             "\"MaxDrugPrice\" = \"PhaDrugPrice\", \"InsuranceStatus\" = 1, \"IsInDoctorSpecialty\" = 1, "
                             "\"RequiresBarcodeInquiry\" = 0, \"NeededToHaveFile\" = 0, \"HospitalDrug\" = 0, "
                             "\"MaxAge\" = 0, \"MaxCount\" = 1, \"TotalNumber\" = 1, \"AvailableCount\" = 1 "
                             "WHERE \"OPRUID\" = ? AND \"COD5\" = ?"),
              {headId.left(kLineCodeWidth), owner.userId, kVisitLineCode});
  tx.commit();
  return true;
}

}  // namespace eprescription::social_security
