/*
 * Brings an electronic prescription from the insurer's service into the operator's own rows, reads
 * its stored header back, and lists a prescription without storing it. A fetch runs in two stages:
 * the service calls come first and can each end it with a message, then one transaction deletes
 * the owner's old lines, pack codes and header and writes the new ones. Rows belong to an operator
 * through "OPRUID", so other operators' prescriptions are untouched. The session ids the calls
 * need are taken from the shared Sessions object, which the citizen step must have filled before
 * the prescription is asked for.
 */
#include "eprescription/insurer/core/prescription.h"

#include <QHash>
#include <QLocale>
#include <cmath>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/insurer/core/delivery.h"

namespace eprescription::insurer {

// The table is built once, on the first call. A phrase that differs in letter case or by a stray
// blank is not found, and the lookup then gives an empty string.
QString FrequencyText(const QString& phrase) {
  static const QHash<QString, QString> texts = {
      {QStringLiteral("Every two hours"), QStringLiteral("هر2ساعت")},
      {QStringLiteral("Every three hours"), QStringLiteral("هر3ساعت")},
      {QStringLiteral("Every four hours"), QStringLiteral("هر4ساعت")},
      {QStringLiteral("Every six hours"), QStringLiteral("هر6ساعت")},
      {QStringLiteral("Every eight hours"), QStringLiteral("هر8ساعت")},
      {QStringLiteral("Every twelve hours"), QStringLiteral("هر12ساعت")},
      {QStringLiteral("Every thirty six hours"), QStringLiteral("هر36ساعت")},
      {QStringLiteral("Once a day"), QStringLiteral("هر روز")},
      {QStringLiteral("Every other day"), QStringLiteral("يک روز درميان")},
      {QStringLiteral("Every other night"), QStringLiteral("يک شب در ميان")},
      {QStringLiteral("TDS Three times a day"), QStringLiteral("سه بار در روز")},
      {QStringLiteral("QD Four times a day"), QStringLiteral("چهار بار در روز")},
      {QStringLiteral("Every ten days"), QStringLiteral("هر 10 روز")},
      {QStringLiteral("Every twenty eight days"), QStringLiteral("هر 28 روز")},
      {QStringLiteral("Every hour"), QStringLiteral("هر ساعت")},
      {QStringLiteral("Every week"), QStringLiteral("هر هفته")},
      {QStringLiteral("Every month"), QStringLiteral("هر ماه")},
      {QStringLiteral("Every year"), QStringLiteral("هر سال")},
      {QStringLiteral("Every morning"), QStringLiteral("هر صبح")},
      {QStringLiteral("Every night"), QStringLiteral("هر شب")},
      {QStringLiteral("Every other week"), QStringLiteral("هر دو هفته")},
      {QStringLiteral("Every three week"), QStringLiteral("هر سه هفته")},
      {QStringLiteral("Twice a week"), QStringLiteral("دو روز در هفته")},
      {QStringLiteral("Every three months"), QStringLiteral("هر سه ماه")},
      {QStringLiteral("Every six months"), QStringLiteral("هر شش ماه")},
      {QStringLiteral("Five days a week"), QStringLiteral("پنج روز در هفته")},
      {QStringLiteral("As directed"), QStringLiteral("طبق دستور")},
      {QStringLiteral("As needed"), QStringLiteral("درصورت نياز")},
  };
  return texts.value(phrase);
}

// Uses the fewest digits that read back as the same double, so 30.0 gives "30" and 2.5 gives
// "2.5", with no trailing zeros.
QString ShortestText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Reads just the first row, the one with the highest "PRIMAR", should the owner have several; no
// row gives nullopt. The values are taken by position, so the column list and the indexes below
// must change together.
std::optional<PrescriptionHeader> StoredHeader(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT \"NATIONAL_CODE\", \"TRACKING_CODE\", \"SAMAD_CODE\", \"CREATION_DATE\", "
                                   "\"PHYSICIAN\", \"COUNCIL_NUMBER\", \"PHYSICIAN_NOTE\", \"SEQUENCE_NUMBER\", "
                                   "\"CHECK_CODE\" FROM \"insurer_prescription\" WHERE \"OPRUID\" = ? "
                                   "ORDER BY \"PRIMAR\" DESC"));
  q.add(owner.userId).exec();
  if (!q.next()) return std::nullopt;
  PrescriptionHeader h;
  h.nationalCode = q.value(0).toString();
  h.trackingCode = q.value(1).toString();
  h.samadCode = q.value(2).toString();
  h.creationDate = q.value(3).toString();
  h.physician = q.value(4).toString();
  h.councilNumber = q.value(5).toString();
  h.physicianNote = q.value(6).toString();
  h.sequenceNumber = q.value(7).toLongLong();
  h.checkCode = q.value(8).toString();
  return h;
}

FetchResult FetchPrescription(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                              const Owner& owner, const QString& nationalCode, const QString& trackingCode) {
  FetchResult r;
  // Checked before the service is called, so a refusal here costs no request and leaves the
  // sessions as they were.
  if (const qint64 held = HeldPackCodes(conn, owner); held > 0) {
    r.held = kCodesStillHeld.arg(held);
    return r;
  }
  r.citizenMessage = OpenCitizen(client, nationalCode, sw, sessions);
  // A citizen the insurer did not know has no session to fetch with: the refusal of the
  // fetch would only add a cause that is not the real one.
  if (!r.citizenMessage.isEmpty()) return r;
  TFetchPrescriptionInfoByPrintCodeResult out;
  r.message = client.FetchPrescriptionInfoByPrintCode(sessions.header, sessions.user.sessionId,
                                                      sessions.citizen.sessionId, trackingCode.trimmed(), sw, out);
  if (!r.message.isEmpty()) return r;
  // The list keeps at most kMaxLines entries while its count may say more. With a count of 101 the
  // loop below would store 100 lines and drop one unnoticed, so the whole fetch is refused before
  // anything is deleted.
  if (out.subscriptionInfos.count > kMaxLines) {
    r.message = RequestLimitMessage(out.subscriptionInfos.count);
    return r;
  }

  // Filled in place in the result, so the caller gets the same cut texts that go into the row.
  PrescriptionHeader& h = r.header;
  h.nationalCode = Fit(nationalCode.trimmed(), 50);
  h.trackingCode = Fit(trackingCode.trimmed(), 100);
  h.samadCode = Fit(out.samadCode, width::kHeaderText);
  h.creationDate = Fit(out.creationDate, 50);
  h.physician = Fit(out.contractPartyName, width::kHeaderText);
  h.councilNumber = QString::number(out.noMedicalSystem);
  h.physicianNote = Fit(out.partnerPhone + QLatin1Char(' ') + out.licenseName, width::kHeaderText);

  const QString who = Fit(owner.name, width::kOperator);
  // Opened only now that the answer is in hand, so the transaction is not held open during the
  // service calls.
  db::Transaction tx(conn);
  // Codes registered meanwhile (another window of the same operator) keep the lines too.
  if (const qint64 held = HeldPackCodes(conn, owner); held > 0) {
    r.held = kCodesStillHeld.arg(held);
    // Nothing has been written yet, so leaving without a commit keeps the old prescription whole.
    return r;
  }
  conn.exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {owner.userId});
  conn.exec(QStringLiteral("DELETE FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ?"), {owner.userId});
  conn.exec(QStringLiteral("DELETE FROM \"insurer_prescription\" WHERE \"OPRUID\" = ?"), {owner.userId});
  // Sequence number 0 marks a delivery not yet confirmed. "CHECK_CODE" is not set here, and the
  // returned header's checkCode stays empty as well.
  db::InsertRow(conn, QStringLiteral("insurer_prescription"),
                {{"OPRATO", who},
                 {"OPRUID", owner.userId},
                 {"NATIONAL_CODE", h.nationalCode},
                 {"TRACKING_CODE", h.trackingCode},
                 {"SAMAD_CODE", h.samadCode},
                 {"CREATION_DATE", h.creationDate},
                 {"PHYSICIAN", h.physician},
                 {"COUNCIL_NUMBER", h.councilNumber},
                 {"PHYSICIAN_NOTE", h.physicianNote},
                 {"SEQUENCE_NUMBER", 0}});
  // "COD1" is the literal 0, so the 19 columns take 18 placeholders. The add() calls below must
  // keep this column order, as values are bound by position.
  const QString insertSql = QStringLiteral(
                             "INSERT INTO \"CINTERNET\" (\"OPRATO\", \"OPRUID\", \"COD1\", \"COD5\", \"NAME1\", "
                             "\"NAMBER\", \"SALEINTERNET\", \"a1\", \"b5\", \"a3\", \"TEDADROZE\", \"a10\", \"b6\", "
                             "\"SALE\", \"id\", \"b1\", \"a4\", \"a6\", \"a2\") "
                             "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // readable() is the smallest of the count, the entries held and the limit: a count of 5 with 3
  // entries gives 3 rounds, and a negative count gives none.
  for (int i = 0; i < out.subscriptionInfos.readable(); ++i) {
    const TSubscriptionInfo& s = out.subscriptionInfos[i];
    // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and 0.4 becomes 0.
    // The result goes into both "NAMBER" and "SALEINTERNET".
    const qint64 count = std::llround(s.numberOfRequest);
    const QString periods = ShortestText(s.numberOfPeriod);
    db::Query insert(conn, insertSql);
    // The check code is stored twice, cut to a different width constant for "a10" and "b6". "a6"
    // joins the Persian frequency, the period and the description with blanks, so "Once a day"
    // with period 30 gives "هر روز 30 " and then the description; an unlisted phrase leaves the
    // text starting with a blank.
    insert.add(who)
        .add(owner.userId)
        .add(Fit(s.serviceGenericCode, width::kCod5))
        .add(Fit(s.serviceFullName, width::kName1))
        .add(count)
        .add(count)
        .add(Fit(s.shape, width::kShort))
        .add(Fit(s.consumption, width::kShort))
        .add(Fit(s.consumptionAmount, width::kShort))
        .add(periods)
        .add(Fit(s.checkCode, width::kCheckCode))
        .add(Fit(s.checkCode, width::kFirstCheckCode))
        .add(qint64(s.ihioBasePrice))
        .add(qint64(s.countOfReference))
        .add(s.combinationId)
        .add(Fit(s.description, width::kShort))
        .add(Fit(FrequencyText(s.consumption) + QLatin1Char(' ') + periods + QLatin1Char(' ') + s.description,
                 width::kShort))
        .add(Fit(s.serviceNationalNumber, width::kShort))
        .exec();
    ++r.lines;
  }
  tx.commit();
  // Set only after the commit, because refusal() reports success from this flag alone.
  r.replaced = true;
  return r;
}

// Opens no citizen session itself but uses the one already in sessions, so that must belong to the
// right patient. memo is overwritten even when the service refuses, from whatever the result then
// holds; the returned message tells the two cases apart.
QString ListPrescription(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& trackingCode,
                         QStringList& memo) {
  TFetchPrescriptionInfoByPrintCodeResult out;
  const QString m = client.FetchPrescriptionInfoByPrintCode(sessions.header, sessions.user.sessionId,
                                                            sessions.citizen.sessionId, trackingCode.trimmed(), sw, out);
  memo = FetchLog(out);
  return m;
}

}  // namespace eprescription::insurer
