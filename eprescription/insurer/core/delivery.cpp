/*
 * Sends the owner's prescription lines to the insurer for checking, confirms or delivers the whole
 * prescription, and clears the owner's work rows. A check reads the line from "CINTERNET", calls
 * the client and writes the priced answer back onto the same row, so later checks and the totals
 * build on what earlier ones stored. Confirmation and delivery need a stored header with a
 * tracking code and go through the service journal. That journal later decides which authenticity
 * codes are still held, and with that what the clearing functions may delete. A message returned
 * as an empty string means success throughout.
 */
#include "eprescription/insurer/core/delivery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/lines_call.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/insurer/core/work_lines.h"
#include "eprescription/insurer/core/paper.h"

namespace eprescription::insurer {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 Whole(double v) { return std::llround(v); }

// One row of "CINTERNET" as the two delivery checks need it. sale and name3 are not sent: they are
// carried along because writing the answer needs the price to keep and the remark to extend.
struct StoredLine {
  qint64 key = -1;
  QString a2, a4, b5, a3, a12, a10, b6, name3;
  qint64 saleInternet = 0, sale = 0;
  double periods = 0;
  int b1 = 0;
};

// The owner is part of the condition, so a key that belongs to another owner reads as no line at
// all, and both callers answer that with kLineGone.
std::optional<StoredLine> ReadLine(db::Connection& conn, const Owner& owner, qint64 line) {
  db::Query q(conn, QStringLiteral("SELECT \"a2\", \"SALEINTERNET\", \"a4\", \"b5\", \"a3\", \"TEDADROZE\", \"b1\", "
                                   "\"a12\", \"a10\", \"b6\", \"SALE\", \"NAME3\" FROM \"CINTERNET\" "
                                   "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return std::nullopt;
  StoredLine l;
  l.key = line;
  l.a2 = q.value(0).toString();
  l.saleInternet = Whole(q.value(1).toDouble());
  l.a4 = q.value(2).toString();
  l.b5 = q.value(3).toString();
  l.a3 = q.value(4).toString();
  l.periods = q.value(5).toDouble();
  l.b1 = q.value(6).toInt();
  l.a12 = q.value(7).toString();
  l.a10 = q.value(8).toString();
  l.b6 = q.value(9).toString();
  l.sale = q.value(10).toLongLong();
  l.name3 = q.value(11).toString();
  return l;
}

// The check request of a line: its stored values, the prescription's tracking code and
// the number of the owner's lines; the caller sets the description and check code it sends.
TCheckSubscriptionDeliver CheckRequest(db::Connection& conn, const Owner& owner, const StoredLine& l, bool isFree) {
  TCheckSubscriptionDeliver in;
  // With no header stored the request is still built, with the tracking code of a default header;
  // nothing here stops the call.
  in.printCode = StoredHeader(conn, owner).value_or(PrescriptionHeader{}).trackingCode;
  in.count = int(l.saleInternet);
  in.nationalNumber = l.a2;
  in.consumption = l.b5;
  in.consumptionAmount = l.a3;
  in.numberOfPeriod = l.periods;
  in.combinationId = l.b1;
  in.isFree = isFree;
  // Counts every line of the owner, the checked one included, whether or not it was checked
  // before.
  in.lineCount =
      conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {owner.userId}).toInt();
  return in;
}

// The line's "NAME3" with the insurer's messages of a check added.
QString WithMessages(QString name3, const TCheckSubscriptionDeliverResult& out) {
  // Each message is preceded by one space and follows the stored text. Both callers pass the
  // result through Fit with the width of "NAME3" before storing it.
  for (int i = 0; i < out.snackMessage.readable(); ++i) name3 += QLatin1Char(' ') + out.snackMessage[i]._text;
  return name3;
}

// The line's position among the owner's lines, from 1.
int Position(db::Connection& conn, const Owner& owner, qint64 line) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" <= ?"),
              {owner.userId, line})
      .toInt();
}

}  // namespace

// Reads the line, refuses it locally when it is gone or its free flag is unreadable, then asks the
// insurer and writes the answer. Every return before WriteLineColumns leaves the row as it was.
QString CheckLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                  const Owner& owner, qint64 line, const CheckOptions& options) {
  const std::optional<StoredLine> l = ReadLine(conn, owner, line);
  if (!l) return kLineGone;
  const std::optional<bool> isFree = ReadFlag(l->a12);
  if (!isFree) return kBadFreeFlag.arg(l->a12);

  TCheckSubscriptionDeliver in = CheckRequest(conn, owner, *l, *isFree);
  in.description = l->a4;
  in.checkCode = options.sendFirstCheckCode ? l->b6 : l->a10;

  TCheckSubscriptionDeliverResult out;
  const QString m = client.CheckSubscriptionDeliver(sessions.header, sessions.user.sessionId,
                                                    sessions.citizen.sessionId, in, sw, out);
  // Only a refusal of the call carries the position; the two local refusals above return their
  // text alone.
  if (!m.isEmpty()) return m + QString::number(Position(conn, owner, line)) + QStringLiteral(" 'رديف");

  // Keeping affects three values: the covered count, "SALE1" and "CONTOROL1". With a stored count
  // of 3 and a "SALE" of 2000 they become 3, 2000 and 6000, while the subsidies, "a9" and
  // "TEDADJAM" still come from the answer.
  const bool keep = options.keepCountAndPrice;
  const TPriceInfo& p = out.priceInfo;
  const qint64 covered = keep ? l->saleInternet : Whole(out.maxCoveredCount);
  LineColumns set = AnswerColumns(out, covered);
  // "a9" is what remains of the total after the insured person's amount: a total of 10000 with
  // 3000 insured stores 7000. ComputeTotals later sums this column as the insurer's share.
  set.insert(set.end(), {{"SALE1T", FlagText(out.shouldSendToEsalat)},
                         {"SALE1", keep ? l->sale : qint64(p.tariffInfo.basePrice)},
                         {"NAME3", Fit(WithMessages(l->name3, out), width::kName3)},
                         {"CONTOROL1", keep ? l->sale * l->saleInternet : qint64(p.calculated.total)},
                         {"b4", qint64(p.calculated.totalSubsidy)},
                         {"b2", qint64(p.tariffInfo.subsidy)},
                         {"a9", qint64(p.calculated.total) - p.calculated.insuredAmount},
                         {"TEDADJAM", qint64(p.tariffInfo.basePrice)}});
  return WriteLineColumns(conn, owner, line, set);
}

namespace {

// A priced answer written onto the line as the price check writes it, name3 its remark.
template <class Answer>
QString WritePriced(db::Connection& conn, const Owner& owner, qint64 line, const Answer& a, const QString& name3) {
  const TPriceInfo& p = a.priceInfo;
  LineColumns set = AnswerColumns(a, Whole(a.maxCoveredCount));
  // The columns resemble those of CheckLine but their sources differ: "SALE1" takes ihioBasePrice
  // instead of basePrice, "a9" takes orgAmount instead of a difference, and "b4" takes yaranehPart
  // instead of totalSubsidy. This list does not set "b2". Changing one list therefore does not
  // call for the same change in the other.
  set.insert(set.end(), {{"SALE1T", FlagText(a.shouldSendToEsalat)},
                         {"SALE1", qint64(p.tariffInfo.ihioBasePrice)},
                         {"NAME3", Fit(name3, width::kName3)},
                         {"CONTOROL1", qint64(p.calculated.total)},
                         {"a9", qint64(p.calculated.orgAmount)},
                         {"b4", qint64(p.tariffInfo.yaranehPart)},
                         {"TEDADJAM", qint64(p.tariffInfo.basePrice)}});
  return WriteLineColumns(conn, owner, line, set);
}

}  // namespace

// Sends the line's current check code and its stored "SALE1" as the price. Since the answer
// overwrites "SALE1", a second price check sends the price that the first one stored.
QString PriceLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                  const Owner& owner, qint64 line, QStringList* memo) {
  db::Query q(conn, QStringLiteral("SELECT \"a10\", \"SALE1\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return kLineGone;
  const QString checkCode = q.value(0).toString();
  const int price = q.value(1).toInt();
  const QString printCode = StoredHeader(conn, owner).value_or(PrescriptionHeader{}).trackingCode;
  TCheckSubscriptionDeliverPriceResult out;
  const QString m = client.CheckSubscriptionDeliverPrice(sessions.header, sessions.user.sessionId,
                                                         sessions.citizen.sessionId, printCode, checkCode, price, sw,
                                                         out);
  if (!m.isEmpty()) return m;
  // Filled before the write, so the caller has the answer's memo even when writing the line
  // returns a message.
  if (memo) *memo = PriceLog(out);
  // The answer's message replaces "NAME3" here, where the delivery checks extend the stored text.
  return WritePriced(conn, owner, line, out, out.message);
}

// Builds the same request as CheckLine but adds the codes of the lines above, and stores the
// answer through WritePriced. It has no option to keep the count or price: the covered count is
// the answer's, rounded.
QString CheckLineWithEarlierCodes(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner, qint64 line) {
  const std::optional<StoredLine> l = ReadLine(conn, owner, line);
  if (!l) return kLineGone;
  const std::optional<bool> isFree = ReadFlag(l->a12);
  if (!isFree) return kBadFreeFlag.arg(l->a12);
  TCheckSubscriptionDeliver in = CheckRequest(conn, owner, *l, *isFree);
  in.description = l->b6;
  in.checkCode = l->a10;
  {
    db::Query q(conn, QStringLiteral("SELECT \"a10\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" < ? "
                                     "ORDER BY \"PRIMAR\""));
    q.add(owner.userId).add(line).exec();
    int n = 0;
    while (q.next()) {
      ++n;
      in.previousCheckCodes.append(q.value(0).toString());
    }
    // Tested before the call, so a list over the limit returns its message with nothing sent and
    // the line unchanged.
    if (QString limit = RequestLimitMessage(n); !limit.isEmpty()) return limit;
  }
  TCheckSubscriptionDeliverResult out;
  const QString m = client.CheckSubscriptionDeliver(sessions.header, sessions.user.sessionId,
                                                    sessions.citizen.sessionId, in, sw, out);
  if (!m.isEmpty()) return m;
  return WritePriced(conn, owner, line, out, WithMessages(l->name3, out));
}

// Stores the code locally with its count and the key of its line in "TARHK2"; nothing is sent. The
// code counts as registered only once the journal holds an applied pack-code call under the same
// trimmed text.
void AddPackCode(db::Connection& conn, const Owner& owner, qint64 line, const QString& code, int count) {
  db::InsertRow(conn, QStringLiteral("insurer_pack_code"),
                {{"NBE", Fit(code.trimmed(), width::kPackCode)},
                 {"TARHK1", QString::number(count)},
                 {"TARHK2", line},
                 {"OPRATO", Fit(owner.name, width::kOperator)},
                 {"OPRUID", owner.userId}});
}

namespace {

// Texts and kinds are kept as two arrays filled in one pass, so entry i of each belongs to the
// same message. FromJournal reads them back under the same two names, which must stay in step.
QString ConfirmationText(const TDeliverPrescriptionByPrintCodeResult& out) {
  QJsonArray messages, types;
  for (int i = 0; i < out.snackMessage.readable(); ++i) {
    messages.append(out.snackMessage[i]._text);
    types.append(out.snackMessage[i]._type);
  }
  return JournalText(out, {{"messages", messages}, {"types", types}});
}

QString SequenceText(const TDeliverPrescriptionByPrintCodeResult& out) { return QString::number(out.sequenceNumber); }

// The lists are appended to, not replaced, so r must come in with both empty. An answer without
// these arrays leaves them empty.
void FromJournal(const QString& answer, ConfirmResult& r) {
  const QJsonObject o = FromJournalText(answer, r);
  for (const QJsonValue& v : o.value(QStringLiteral("messages")).toArray()) r.messages << v.toString();
  for (const QJsonValue& v : o.value(QStringLiteral("types")).toArray()) r.types << v.toString();
}

// The owner's header of a fetched prescription; nothing, r.message saying so, when none
// was fetched.
template <class Result>
std::optional<PrescriptionHeader> FetchedHeader(db::Connection& conn, const Owner& owner, Result& r) {
  std::optional<PrescriptionHeader> header = StoredHeader(conn, owner);
  if (header && !header->trackingCode.isEmpty()) return header;
  r.message = kNothingFetched;
  return std::nullopt;
}

}  // namespace

// The tracking code is the journal key and is put on the result before TakeEarlier, so an earlier
// confirmation is returned with it too. The two callbacks share r by reference: the second writes
// the sequence number and check code onto the header, so r must already hold the answer when it
// runs.
ConfirmResult ConfirmPrescription(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner) {
  ConfirmResult r;
  const std::optional<PrescriptionHeader> header = FetchedHeader(conn, owner, r);
  if (!header) return r;
  const QString key = header->trackingCode;
  r.trackingCode = key;
  if (TakeEarlier(r, *header)) return r;
  const ListRoute<TDeliverPrescriptionByPrintCodeResult> route{
      &Client::ConfirmDeliverPrescription, kJournalConfirmation, kConfirmationUnknown, SequenceText, ConfirmationText};
  return ConfirmThroughJournal(conn, client, sw, sessions, owner, route, key, r,
                               [&](const QString& answer) { FromJournal(answer, r); },
                               [&] {
                                 // The tracking code in the condition protects a header that has
                                 // since been replaced by another prescription: no row matches and
                                 // nothing is overwritten. OwnersCodes takes a header sequence
                                 // number above 0 as a confirmation.
                                 conn.exec(QStringLiteral("UPDATE \"insurer_prescription\" SET \"SEQUENCE_NUMBER\" = ?, "
                                                          "\"CHECK_CODE\" = ? WHERE \"OPRUID\" = ? AND \"TRACKING_CODE\" = ?"),
                                           {r.sequenceNumber, Fit(r.checkCode, 500), owner.userId, key});
                               });
}

// Uses the same answer texts as the confirmation but its own journal operation, so the two are
// kept apart under one tracking code. There is no look for an earlier confirmation and no header
// update, and the insurer's messages are not read back, as DeliverResult has no place for them.
DeliverResult DeliverPrescription(db::Connection& conn, Client& client, const CallSwitches& sw,
                                  Sessions& sessions, const Owner& owner) {
  DeliverResult r;
  const std::optional<PrescriptionHeader> header = FetchedHeader(conn, owner, r);
  if (!header) return r;
  const ListRoute<TDeliverPrescriptionByPrintCodeResult> route{
      &Client::DeliverPrescriptionByPrintCode, kJournalDelivery, kConfirmationUnknown, SequenceText, ConfirmationText};
  return DeliverThroughJournal(conn, client, sw, sessions, owner, route, header->trackingCode, r,
                               [&](const QString& answer) { FromJournalText(answer, r); });
}

// Deletes codes without asking whether the insurer holds them, unlike ClearAtStart and
// ClearPackCodes. A caller that has to keep held codes must ask HeldPackCodes first. One
// transaction keeps lines, header and codes from being cleared apart.
void ClearWorkRows(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  for (const char* table : {"CINTERNET", "insurer_prescription", "insurer_pack_code"})
    db::ClearOperatorRows(conn, QLatin1String(table), owner.userId);
  tx.commit();
}

namespace {

// The owner's codes with, for each, whether it is spent: delivered with a prescription the
// insurer confirmed.  The owner's codes are of the prescription in hand (no other is
// fetched while one is held), so a confirmation the owner had applied after the code was
// registered delivered it, whether or not that prescription's header is still in hand.
struct OwnersCode {
  qint64 row = 0;
  bool registered = false;  // a pack-code call applied in the journal under the code
  bool spent = false;
};
std::vector<OwnersCode> OwnersCodes(db::Connection& conn, const Owner& owner) {
  const std::optional<PrescriptionHeader> header = StoredHeader(conn, owner);
  // Either sign is enough: a sequence number on the header, or an applied confirmation in the
  // journal under its tracking code. The second covers a header that does not carry the number.
  const bool confirmed =
      (header && header->sequenceNumber > 0) ||
      (header && !header->trackingCode.trimmed().isEmpty() &&
       !journal::Applied(conn, kJournalService, kJournalConfirmation, owner.userId, header->trackingCode.trimmed())
            .empty());
  std::vector<std::pair<qint64, QString>> codes;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"NBE\" FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? "
                                     "ORDER BY \"PRIMAR\""));
    q.add(owner.userId).exec();
    while (q.next()) codes.emplace_back(q.value(0).toLongLong(), q.value(1).toString().trimmed());
  }
  // Journal row IDs stand for the order of events. A code registered in entry 40 is spent by an
  // applied confirmation in entry 55, but not by one in entry 31. An applied paper confirmation or
  // delivery counts as well.
  const auto confirmedSince = [&](qint64 entry) {
    return conn
               .scalar(QStringLiteral("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPRUID\" = ? "
                                      "AND \"STATE\" = 'applied' AND \"OPERATION\" IN (?, ?, ?) AND \"ID\" > ?"),
                       {kJournalService, owner.userId, kJournalConfirmation, kJournalPaperConfirmation,
                        kJournalDelivery, entry})
               .toLongLong() > 0;
  };
  std::vector<OwnersCode> out;
  for (const auto& [row, code] : codes) {
    // Starts from the header's state, so once the prescription in hand is confirmed all its codes
    // are spent, even blank or unregistered ones. A blank code is not looked up and stays
    // unregistered.
    OwnersCode c{row, false, confirmed};
    if (!code.isEmpty()) {
      const std::vector<journal::Entry> registered =
          journal::Applied(conn, kJournalService, kJournalPackCode, owner.userId, code);
      c.registered = !registered.empty();
      c.spent = c.spent || (c.registered && confirmedSince(registered.front().id));
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

// Returns the row keys of "insurer_pack_code", not the codes, in key order; ClearPackCodes uses
// them to spare those rows.
std::vector<qint64> RegisteredPackCodes(db::Connection& conn, const Owner& owner) {
  std::vector<qint64> held;
  for (const OwnersCode& c : OwnersCodes(conn, owner))
    if (c.registered && !c.spent) held.push_back(c.row);
  return held;
}

// Wider than RegisteredPackCodes, as a code that was never registered counts too. With one
// registered, one unregistered and one spent code, this gives 2 and RegisteredPackCodes lists one
// row.
qint64 HeldPackCodes(db::Connection& conn, const Owner& owner) {
  qint64 held = 0;
  for (const OwnersCode& c : OwnersCodes(conn, owner)) held += c.spent ? 0 : 1;
  return held;
}

void ClearAtStart(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  // The codes the insurer holds are released from their own lines: while any is held, the
  // lines and the header stay with them.
  const bool held = !RegisteredPackCodes(conn, owner).empty();
  if (!held)
    for (const char* table : {"CINTERNET", "insurer_prescription"})
      db::ClearOperatorRows(conn, QLatin1String(table), owner.userId);
  // Handed-back items go even while codes are held, since releasing a code needs only the lines
  // and the header.
  db::ClearOperatorRows(conn, QStringLiteral("PADRES"), owner.userId);
  tx.commit();
}

void ClearPackCodes(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  const std::vector<qint64> held = RegisteredPackCodes(conn, owner);
  // An empty list cannot go into NOT IN, so having nothing to spare takes the plain clearing.
  if (held.empty()) {
    db::ClearOperatorRows(conn, QStringLiteral("insurer_pack_code"), owner.userId);
  } else {
    QStringList marks;
    // The owner comes first because its placeholder does. Held rows 7 and 9 give "NOT IN (?, ?)"
    // with the values owner, 7, 9; only the marks become part of the SQL text.
    QVariantList values{owner.userId};
    for (qint64 row : held) {
      marks << QStringLiteral("?");
      values << row;
    }
    conn.exec(QStringLiteral("DELETE FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" NOT IN (%1)")
                  .arg(marks.join(QStringLiteral(", "))),
              values);
  }
  tx.commit();
}

QStringList ConfirmationMemo(const ConfirmResult& r) {
  QStringList out = {QStringLiteral("sequenceNumber : ") + QString::number(r.sequenceNumber),
                     QStringLiteral("checkCode : ") + r.checkCode};
  for (int i = 0; i < r.messages.size(); ++i) {
    out << QStringLiteral("_message.snackMessage.Info[%1]._text : ").arg(i) + r.messages[i];
    // value(i) gives an empty text when there are fewer kinds than messages, where indexing would
    // run past the end.
    out << QStringLiteral("_message.snackMessage.Info[%1]._type : ").arg(i) + r.types.value(i);
  }
  return out;
}

QStringList ConfirmationMessages(const ConfirmResult& r) {
  QStringList out;
  for (int i = 0; i < r.messages.size(); ++i)
    out << QStringLiteral("_message.snackMessage.Info[%1]._text : ").arg(i) + r.messages[i];
  return out;
}

LineColour ColourOf(const QVariant& a7, const QString& b3) {
  // Must come before the comparison with 0: an empty text also converts to 0 and would show an
  // unchecked line as outside the cover.
  if (a7.isNull() || a7.toString().trimmed().isEmpty()) return LineColour::kPlain;
  if (a7.toDouble() == 0) return LineColour::kOutsideCover;
  // Reached only by covered lines, so "a7" of 0 wins over the flag. An "a7" of 5 with " True " in
  // b3 asks for authenticity codes, as case and outer spaces do not matter.
  if (b3.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return LineColour::kAuthenticityNeeded;
  return LineColour::kPlain;
}

CellMarks CellMarksOf(const QVariant& a7, const QVariant& namber, const QVariant& sale, const QVariant& sale1) {
  CellMarks m;
  // A line unchecked or outside the cover has no covered count to compare with, so neither cell is
  // marked.
  if (a7.isNull() || a7.toString().trimmed().isEmpty() || a7.toDouble() == 0) return m;
  // Only the covered count is rounded: a prescribed 3 against 2.6 does not differ, while a
  // prescribed 2.5 against 3 does.
  m.countDiffers = namber.toDouble() != std::nearbyint(a7.toDouble());
  m.priceDiffers = sale.toLongLong() != sale1.toLongLong();
  return m;
}

Totals ComputeTotals(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  // Prices are only ever raised: a "SALE" of 800 against a "SALE1" of 1000 becomes 1000, and 1200
  // stays. Lines whose "SALE1" is 0 or null are not priced and keep their "SALE".
  conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALE\" = \"SALE1\" WHERE \"OPRUID\" = ? AND \"SALE1\" <> 0 "
                           "AND (\"SALE\" IS NULL OR \"SALE\" < \"SALE1\")"),
            {owner.userId});
  // A null "a7" fails the comparison as a 0 does, so unchecked lines are left out of the sums. The
  // summed columns come from the checks, so raising "SALE" above does not change them.
  db::Query q(conn, QStringLiteral("SELECT SUM(\"CONTOROL1\"), SUM(\"CONTOROL2\"), SUM(\"a9\") FROM \"CINTERNET\" "
                                   "WHERE \"OPRUID\" = ? AND \"SALE1\" <> 0 AND \"a7\" <> 0"));
  q.add(owner.userId).exec();
  Totals t;
  // With no matching line the sums are null, which read as 0.
  if (q.next()) {
    t.total = q.value(0).toLongLong();
    t.insured = q.value(1).toLongLong();
    t.insurer = q.value(2).toLongLong();
  }
  tx.commit();
  return t;
}

}  // namespace eprescription::insurer
