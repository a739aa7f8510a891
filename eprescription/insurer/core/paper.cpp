/*
 * Takes a paper prescription through the insurer's service: a SAMAD code is requested, the lines
 * are checked and priced, and the whole is confirmed and delivered. The code is kept in the
 * owner's "insurer_prescription" row, and the line checks, confirmation and delivery all refuse to
 * start without it. A line's rule check sends the check codes in "a10" of the lines before it, and
 * its price check sends its own, so the order of work matters. Confirmation and delivery run
 * through the journal, and a confirmation is also written to the header row.
 */
#include "eprescription/insurer/core/paper.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/lines_call.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/insurer/core/work_lines.h"

namespace eprescription::insurer {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 Whole(double v) { return std::llround(v); }

// Empty text, text that is not a plain number and a number outside the range of int all give 0,
// with no sign to the caller.
int WholeOrZero(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// A sequence number of 0 is what a new SAMAD code starts with; ConfirmedPaperPrescription takes
// only a number above 0 as confirmed.
struct HeldHeader {
  QString samadCode;
  qint64 sequenceNumber = 0;
  QString checkCode, trackingCode;
};

// The newest row comes first and is the only one read. The SAMAD code is trimmed, so a blank one
// counts as none.
std::optional<HeldHeader> ReadHeader(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT \"SAMAD_CODE\", \"SEQUENCE_NUMBER\", \"CHECK_CODE\", \"TRACKING_CODE\" "
                                   "FROM \"insurer_prescription\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\" DESC"));
  q.add(owner.userId).exec();
  if (!q.next()) return std::nullopt;
  return HeldHeader{q.value(0).toString().trimmed(), q.value(1).toLongLong(), q.value(2).toString(),
                    q.value(3).toString()};
}

}  // namespace

// Unreadable council number, visit date or specialty code goes out as 0; nothing is refused here.
TGeneratePaperSamadCode SamadInput(const SamadRequest& request) {
  TGeneratePaperSamadCode in;
  in.noMedicalSystem = WholeOrZero(request.councilNumber);
  in.visitDate = WholeOrZero(request.visitDate);
  in.partnerType = request.grade;
  in.specialtyId = WholeOrZero(request.specialtyCode);
  return in;
}

// The service is asked before the transaction opens. Either outcome changes the header: a refusal
// blanks the held code, and a new code replaces the whole row.
SamadResult RequestSamadCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                             const Owner& owner, const SamadRequest& request) {
  SamadResult r;
  r.message = client.GeneratePaperSamadCode(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                            SamadInput(request), sw, r.answer);
  // An accepted answer without a code is turned into a refusal, so both cases take the same branch
  // below.
  if (r.message.isEmpty() && r.answer.samadCode.trimmed().isEmpty())
    r.message = QStringLiteral("بيمه کد سمادي نداد.");
  db::Transaction tx(conn);
  // Blanking the code makes HeldSamadCode return empty, which stops later checks from using the
  // code of a former request. The commit is needed before this early return for the change to
  // last.
  if (!r.message.isEmpty()) {
    conn.exec(QStringLiteral("UPDATE \"insurer_prescription\" SET \"SAMAD_CODE\" = '' WHERE \"OPRUID\" = ?"),
              {owner.userId});
    tx.commit();
    return r;
  }
  // The caller receives the fitted text, the same one that is stored, so the two agree.
  r.samadCode = Fit(r.answer.samadCode.trimmed(), width::kHeaderText);
  r.serviceMessage = r.answer.message;
  // Deleting and inserting under one commit removes the former sequence number and tracking code
  // together with the old SAMAD code. A new request therefore starts unconfirmed.
  conn.exec(QStringLiteral("DELETE FROM \"insurer_prescription\" WHERE \"OPRUID\" = ?"), {owner.userId});
  db::InsertRow(conn, QStringLiteral("insurer_prescription"),
                {{"OPRATO", Fit(owner.name, width::kOperator)},
                 {"OPRUID", owner.userId},
                 {"NATIONAL_CODE", Fit(request.nationalCode.trimmed(), 50)},
                 {"TRACKING_CODE", QString()},
                 {"SAMAD_CODE", r.samadCode},
                 {"CREATION_DATE", Fit(request.visitDate.trimmed(), 50)},
                 {"COUNCIL_NUMBER", Fit(request.councilNumber.trimmed(), 50)},
                 {"SEQUENCE_NUMBER", 0}});
  tx.commit();
  return r;
}

QStringList SamadMemo(const SamadResult& r) {
  return {QStringLiteral("samadCode ") + r.samadCode, QStringLiteral("message ") + r.serviceMessage};
}

// A missing header and a blank code look the same to callers, which need only test for empty.
QString HeldSamadCode(db::Connection& conn, const Owner& owner) {
  const std::optional<HeldHeader> h = ReadHeader(conn, owner);
  return h ? h->samadCode : QString();
}

// The wrapper is complete only when message is empty. passLines is the size of the whole pass,
// while earlierCheckCodes covers just the lines before this one.
WrapperResult PaperWrapper(const PaperLineValues& line, const QStringList& earlierCheckCodes, int passLines) {
  WrapperResult r;
  const std::optional<bool> free = ReadFlag(line.freeLine);
  if (!free) {
    r.message = kBadFreeFlag.arg(line.freeLine);
    return r;
  }
  // The larger number is tested, so a low passLines cannot hide a long list: with passLines 3 and
  // four earlier codes, 5 is tested.
  if (QString limit = RequestLimitMessage(std::max(passLines, int(earlierCheckCodes.size()) + 1)); !limit.isEmpty()) {
    r.message = limit;
    return r;
  }
  TSubInfo& s = r.wrapper.subInfo;
  s.deliveredCount = double(Whole(line.delivered));
  s.requestedCount = int(Whole(line.requested));
  s.serviceNationalNumber = line.irc;
  s.serviceCode = line.irc;
  s.description = line.description;
  // A blank frequency is replaced by kAsDirected, and any other text is sent untrimmed.
  s.consumptionInstruction = line.frequency.trimmed().isEmpty() ? kAsDirected : line.frequency;
  // Only shape "S" sends an amount, with kSyrupDose standing in for a blank one. For other shapes
  // the field keeps its default.
  if (line.shape.trimmed() == QLatin1String("S"))
    s.consumption = line.amount.trimmed().isEmpty() ? kSyrupDose : line.amount;
  // A missing, zero, infinite or not-a-number value becomes 1.
  s.numberOfPeriod = line.periods && *line.periods != 0 && std::isfinite(*line.periods) ? *line.periods : 1;
  s.serviceGroupId = line.group;
  s.lineFlag = *free;
  TSubInfoWrapper::OtherServices& o = r.wrapper.otherServices;
  o.count = passLines;
  // The list has kMaxTexts entries whatever the number of codes. Entry 0 stays empty and the codes
  // start at 1, so codes A and B give "", "A", "B" and then empty texts. There must be fewer than
  // kMaxTexts codes, or the last write would fall outside the list.
  o.info.assign(size_t(kMaxTexts), QString());
  for (int i = 0; i < earlierCheckCodes.size(); ++i) o.info[size_t(i) + 1] = earlierCheckCodes[i];
  return r;
}

namespace {

// Selects which of the two service checks an answer came from, and so which extra columns
// WriteAnswer fills.
enum class Check { kRule, kPrice };

// A check's answer written onto the line; the rule check writes the insurer's base price,
// its remark and the pack flag twice, the price check the tariff's base and last prices.
QString WriteAnswer(db::Connection& conn, const Owner& owner, qint64 line, const TCheckSubscriptionPaperResult& a,
                    Check check) {
  const TPriceInfo& p = a.priceInfo;
  const bool rule = check == Check::kRule;
  LineColumns set = AnswerColumns(a, Whole(a.maxCoveredCount));
  // PricePaperLine reads "SALE1" back and sends it as the price. After a rule check that is the
  // insurer's base price; after a price check it is the tariff's.
  set.insert(set.end(), {{"SALE1", qint64(rule ? p.tariffInfo.ihioBasePrice : p.tariffInfo.basePrice)},
                         {"CONTOROL1", qint64(p.calculated.total)},
                         {"a9", qint64(p.calculated.orgAmount)}});
  if (rule) {
    set.push_back({"NAME3", Fit(a.message, width::kName3)});
    set.push_back({"SALE1T", FlagText(a.shouldSendToEsalat)});
  } else {
    set.push_back({"TEDADJAM", qint64(p.calculated.lastPrice)});
  }
  // The returned text becomes the caller's message, so a check the insurer accepted can still end
  // with a message when the line could not be written.
  return WriteLineColumns(conn, owner, line, set);
}

std::optional<PaperLineValues> ReadPaperLine(db::Connection& conn, const Owner& owner, qint64 line) {
  db::Query q(conn, QStringLiteral("SELECT \"NAMBER\", \"SALEINTERNET\", \"a1\", \"a2\", \"a3\", \"b5\", \"b6\", "
                                   "\"a12\", \"TEDADROZE\", \"b1\" FROM \"CINTERNET\" "
                                   "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return std::nullopt;
  PaperLineValues l;
  l.delivered = q.value(0).toDouble();
  l.requested = q.value(1).toDouble();
  l.shape = q.value(2).toString();
  l.irc = q.value(3).toString();
  l.amount = q.value(4).toString();
  l.frequency = q.value(5).toString();
  l.description = q.value(6).toString();
  l.freeLine = q.value(7).toString();
  // NULL leaves periods unset and so stays distinct from a stored 0, though PaperWrapper sends 1
  // for both.
  if (!q.value(8).isNull()) l.periods = q.value(8).toDouble();
  l.group = q.value(9).toInt();
  return l;
}

// The check codes of the pass's lines before the line, and the pass's number of lines;
// nothing when the line is not in the pass.  The owner's codes are read once.
std::optional<std::pair<QStringList, int>> EarlierCodes(db::Connection& conn, const Owner& owner, qint64 line,
                                                        std::vector<qint64> pass) {
  // The codes are held by key because a given pass may list the lines in an order other than the
  // table's.
  QHash<qint64, QString> codes;
  std::vector<qint64> all;
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"a10\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? "
                                   "ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  while (q.next()) {
    all.push_back(q.value(0).toLongLong());
    codes.insert(all.back(), q.value(1).toString());
  }
  // An empty pass stands for all of the owner's lines in key order.
  if (pass.empty()) pass = std::move(all);
  const auto at = std::find(pass.begin(), pass.end(), line);
  if (at == pass.end()) return std::nullopt;
  QStringList earlier;
  for (auto it = pass.begin(); it != at && earlier.size() < kMaxTexts; ++it) earlier << codes.value(*it);
  return std::make_pair(earlier, int(pass.size()));
}

}  // namespace

// Missing code, missing line, a line outside the pass and a wrapper refusal all return before the
// service is called. The columns are written only after an accepted answer.
PaperCheckResult CheckPaperLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line, const std::vector<qint64>& pass) {
  PaperCheckResult r;
  const QString samad = HeldSamadCode(conn, owner);
  if (samad.isEmpty()) {
    r.message = kNoSamadCode;
    return r;
  }
  const std::optional<PaperLineValues> l = ReadPaperLine(conn, owner, line);
  // The pass is examined only when the line exists, and both failures give the same message.
  const auto earlier = l ? EarlierCodes(conn, owner, line, pass) : std::nullopt;
  if (!l || !earlier) {
    r.message = kLineGone;
    return r;
  }
  const WrapperResult w = PaperWrapper(*l, earlier->first, earlier->second);
  if (!w.message.isEmpty()) {
    r.message = w.message;
    return r;
  }
  r.message = client.CheckSubscriptionPaper(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                            samad, w.wrapper, sw, r.answer);
  if (!r.message.isEmpty()) return r;

  // The share is taken before the row is written, so the caller has it, along with the answer,
  // even if the write reports a problem.
  r.orgShare = r.answer.priceInfo.tariffInfo.orgShare;
  r.message = WriteAnswer(conn, owner, line, r.answer, Check::kRule);
  return r;
}

// The fields are copied into the delivery check's type so that PriceLog can format them. A field
// that PriceLog prints must be copied here too, or its default value appears in the log.
QStringList PaperCheckLog(const TCheckSubscriptionPaperResult& r) {
  TCheckSubscriptionDeliverPriceResult same;
  same.isAllowed = r.isAllowed;
  same.hasContract = r.hasContract;
  same.shouldSendToEsalat = r.shouldSendToEsalat;
  same.message = r.message;
  same.checkCode = r.checkCode;
  same.maxCoveredCount = r.maxCoveredCount;
  same.priceInfo = r.priceInfo;
  QStringList log = PriceLog(same);
  // The paper checks list the result's message before its code.
  const qsizetype code = log.indexOf(QStringLiteral("priceInfo.resultCode ") + QString::number(r.priceInfo.resultCode));
  // The two entries trade places only when the code entry was found and another follows it;
  // otherwise the log keeps PriceLog's order.
  if (code >= 0 && code + 1 < log.size()) log.swapItemsAt(code, code + 1);
  return log;
}

// The line's stored check code and price are sent rather than the line's details, so the rule
// check has to come first to supply them.
PaperCheckResult PricePaperLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line) {
  PaperCheckResult r;
  const QString samad = HeldSamadCode(conn, owner);
  if (samad.isEmpty()) {
    r.message = kNoSamadCode;
    return r;
  }
  db::Query q(conn, QStringLiteral("SELECT \"a10\", \"SALE1\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) {
    r.message = kLineGone;
    return r;
  }
  const QString checkCode = q.value(0).toString().trimmed();
  const qint64 price = q.value(1).toLongLong();
  // The stored price has 64 bits but the service takes an int. The test comes before the cast, so
  // a price of 3,000,000,000, above the limit of 2,147,483,647, is refused with a message instead
  // of being sent as another number.
  if (price < std::numeric_limits<int>::min() || price > std::numeric_limits<int>::max()) {
    r.message = QStringLiteral("بهاي اين قلم (%1 ريال) براي سرويس بيمه سلامت بيش از اندازه است.").arg(price);
    return r;
  }
  r.message = client.CheckSubscriptionPaperPrice(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                                 samad, checkCode, int(price), sw, r.answer);
  if (!r.message.isEmpty()) return r;

  r.orgShare = r.answer.priceInfo.tariffInfo.orgShare;
  r.message = WriteAnswer(conn, owner, line, r.answer, Check::kPrice);
  return r;
}

// Works from fixed values and reads or writes no table. Its answer can be handed to
// PriceSampleItem, which needs the check code and base price in it.
SampleCheck CheckSampleItem(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                            const QString& irc) {
  TSubInfoWrapper w;
  w.subInfo.deliveredCount = 1;
  w.subInfo.requestedCount = 1;
  w.subInfo.serviceNationalNumber = irc;
  w.subInfo.serviceCode = irc;
  w.subInfo.description = QStringLiteral("hghjgjhg");
  w.subInfo.consumptionInstruction = QStringLiteral("Every six hours");
  w.subInfo.numberOfPeriod = 1;
  // The list is still given its full length, with no earlier check code in it.
  w.otherServices.info.assign(size_t(kMaxTexts), QString());
  SampleCheck r;
  r.message = client.CheckSubscriptionPaper(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                            samadCode, w, sw, r.answer);
  return r;
}

SampleCheck PriceSampleItem(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                            const TCheckSubscriptionPaperResult& ruleCheck) {
  SampleCheck r;
  // Without a check code there is nothing to price, so the service is not called.
  if (ruleCheck.checkCode.trimmed().isEmpty()) {
    r.message = kNoSampleRuleCheck;
    return r;
  }
  r.message = client.CheckSubscriptionPaperPrice(sessions.header, sessions.user.sessionId,
                                                 sessions.citizen.sessionId, samadCode, ruleCheck.checkCode,
                                                 ruleCheck.priceInfo.tariffInfo.basePrice, sw, r.answer);
  return r;
}

// For each line with a code, the lowest "COD1" is taken among the "D" rows of that code whose
// group starts with kRuralDrugGroup. The line is changed only if "CKHARG" has a row for that one
// "COD1" whose "NUMEBE" starts with kRuralSaleType. If drugs 10 and 12 both qualify and only 12
// has such a row, the line is left alone.
int MarkRuralLines(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  db::Query u(conn, QStringLiteral(
                        "UPDATE \"CINTERNET\" SET \"NAMBER\" = 0, \"a5\" = ? WHERE \"OPRUID\" = ? "
                        "AND \"COD5\" <> '' AND \"COD5\" <> '0' AND EXISTS (SELECT 1 FROM \"CKHARG\" k "
                        "WHERE k.\"COD1\" = (SELECT MIN(d.\"COD1\") FROM \"D\" d WHERE d.\"COD5\" = \"CINTERNET\".\"COD5\" "
                        "AND d.\"GROHKA\" LIKE ?) AND k.\"NUMEBE\" LIKE ?)"));
  // The values follow the question marks in order: the flag, the owner, the drug group and the
  // sale type. The percent signs are added here to make the last two prefix matches.
  u.add(QStringLiteral("false"))
      .add(owner.userId)
      .add(kRuralDrugGroup + QLatin1Char('%'))
      .add(kRuralSaleType + QLatin1Char('%'))
      .exec();
  const int n = int(u.rowsAffected());
  tx.commit();
  return n;
}

namespace {

// FromAnswer reads these two names back, so a change to either must be made in both functions.
QString AnswerText(const TDeliveredPrescriptionResult& out) {
  return JournalText(out, {{"trackingCode", out.trackingCode}, {"message", out.message}});
}

QString CheckCodeText(const TDeliveredPrescriptionResult& out) { return out.checkCode; }

// FromJournalText handles the shared part of the result and returns the object for the two fields
// read here. A tracking code that is absent or not a number reads as 0.
void FromAnswer(const QString& answer, PaperConfirmResult& r) {
  const QJsonObject o = FromJournalText(answer, r);
  r.trackingCode = o.value(QStringLiteral("trackingCode")).toInteger();
  r.serviceMessage = o.value(QStringLiteral("message")).toString();
}

}  // namespace

// The result is filled from the answer text by FromAnswer, and the second lambda then stores those
// fields in the header.
PaperConfirmResult ConfirmPaperPrescription(db::Connection& conn, Client& client, const CallSwitches& sw,
                                            Sessions& sessions, const Owner& owner) {
  PaperConfirmResult r;
  const std::optional<HeldHeader> header = ReadHeader(conn, owner);
  if (!header || header->samadCode.isEmpty()) {
    r.message = kNoSamadCode;
    return r;
  }
  // The SAMAD code is the key of the journaled call and also selects the header row to update.
  const QString key = header->samadCode;
  // A header that already carries a confirmation supplies the result, and no call is made.
  if (TakeEarlier(r, *header)) return r;
  const ListRoute<TDeliveredPrescriptionResult> route{&Client::ConfirmDeliverPrescriptionPaper,
                                                       kJournalPaperConfirmation, kPaperConfirmationUnknown,
                                                       CheckCodeText, AnswerText};
  // The header of that SAMAD code takes the answer (unless the journal could not keep it:
  // the header is then its only record here).
  return ConfirmThroughJournal(
      conn, client, sw, sessions, owner, route, key, r, [&](const QString& answer) { FromAnswer(answer, r); },
      [&] {
        // The condition on the SAMAD code keeps this answer off a header that has meanwhile been
        // replaced by a new request.
        conn.exec(QStringLiteral("UPDATE \"insurer_prescription\" SET \"SEQUENCE_NUMBER\" = ?, \"CHECK_CODE\" = ?, "
                                 "\"TRACKING_CODE\" = ? WHERE \"OPRUID\" = ? AND \"SAMAD_CODE\" = ?"),
                  {r.sequenceNumber, Fit(r.checkCode, 500), QString::number(r.trackingCode), owner.userId, key});
      });
}

// Uses the same key as the confirmation but its own journal kind, so the two calls are kept apart.
// Unlike the confirmation, it passes no step that writes to the header.
PaperConfirmResult DeliverPaperPrescription(db::Connection& conn, Client& client, const CallSwitches& sw,
                                            Sessions& sessions, const Owner& owner) {
  PaperConfirmResult r;
  const QString key = HeldSamadCode(conn, owner);
  if (key.isEmpty()) {
    r.message = kNoSamadCode;
    return r;
  }
  const ListRoute<TDeliveredPrescriptionResult> route{&Client::DoDeliveredPrescription, kJournalPaperDelivery,
                                                       kPaperConfirmationUnknown, CheckCodeText, AnswerText};
  return DeliverThroughJournal(conn, client, sw, sessions, owner, route, key, r,
                               [&](const QString& answer) { FromAnswer(answer, r); });
}

QStringList PaperConfirmationMemo(const PaperConfirmResult& r) {
  return {QStringLiteral("sequenceNumber ") + QString::number(r.sequenceNumber),
          QStringLiteral("trackingCode ") + QString::number(r.trackingCode),
          QStringLiteral("checkCode ") + r.checkCode, QStringLiteral("message ") + r.serviceMessage};
}

// Reads the kept confirmation from the header and asks the service nothing. No header, a blank
// SAMAD code or a sequence number of 0 or less gives nullopt.
std::optional<PaperConfirmResult> ConfirmedPaperPrescription(db::Connection& conn, const Owner& owner) {
  const std::optional<HeldHeader> header = ReadHeader(conn, owner);
  if (!header || header->samadCode.isEmpty() || header->sequenceNumber <= 0) return std::nullopt;
  PaperConfirmResult r;
  TakeEarlier(r, *header);
  return r;
}

}  // namespace eprescription::insurer
