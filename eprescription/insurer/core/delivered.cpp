/*
 * Keeps an operator's local copy of the insurer's prescription list, reopens a listed prescription
 * as work lines, and withdraws deliveries at the insurer. Each exchange follows one pattern: check
 * the input, call the insurer, and change the database in a transaction only when the answer
 * permits it. Rows are picked by owner and key, so operators work side by side in the same tables.
 * Withdrawals take a longer path: the journal records the call, a gate refuses it while a sale
 * claims the delivery, and the journal row is marked applied together with the local changes. The
 * remaining functions turn service answers into memo lines and touch no table.
 */
#include "eprescription/insurer/core/delivered.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/dialect.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"

namespace eprescription::insurer {

namespace {

// The placeholder takes the on-screen name of the field that failed, so one text serves both the
// first row and the row count.
inline const QString kNotWhole = QStringLiteral("«%1» بايد عدد صحيح باشد.");
inline const QString kNoCheckCode = QStringLiteral("اين نسخه کد چک ندارد.");
inline const QString kWithdrawalUnknown = QStringLiteral(
    "نتيجه حذف قبلي اين نسخه (فرستاده شده در %1) معلوم نيست؛ پيش از حذف دوباره، آن را از بيمه بپرسيد.");

// RowFrom reads these columns by position, from "PRIMAR" at 0 to "R" at 10. A column added or
// moved here must be moved there too.
const QString kRowColumns = QStringLiteral(
    "\"PRIMAR\", \"NK\", \"N\", \"RP\", \"NB\", \"M\", \"NBE\", \"T\", \"P\", \"SN\", \"R\"");

// Expects a query that stands on a row and selected exactly kRowColumns. Text is taken as stored;
// callers trim the codes before they compare or send them.
DeliveredRow RowFrom(const db::Query& q) {
  DeliveredRow r;
  r.key = q.value(0).toLongLong();
  r.firstName = q.value(1).toString();
  r.lastName = q.value(2).toString();
  r.product = q.value(3).toString();
  r.date = q.value(4).toString();
  r.trackingCode = q.value(5).toString();
  r.age = q.value(6).toLongLong();
  r.nationalCode = q.value(7).toString();
  r.state = q.value(8).toString();
  r.sequenceNumber = q.value(9).toLongLong();
  r.checkCode = q.value(10).toString();
  return r;
}

// The owner is part of the condition, so a key from another operator's list gives nullopt, just as
// a row that has been replaced or deleted does.
std::optional<DeliveredRow> ReadRow(db::Connection& conn, const Owner& owner, qint64 row) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"insurer_delivered\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                        .arg(kRowColumns));
  q.add(owner.userId).add(row).exec();
  if (!q.next()) return std::nullopt;
  return RowFrom(q);
}

// The columns of a listed item, in the order of kItemColumns.
const char* const kItemColumns[] = {"NK", "N", "RP", "NB", "M", "NBE", "T", "P", "SN", "R"};
// Ten values, one for each name in kItemColumns and in the same order; InsertItem and UpdateItem
// pair the two lists purely by position. The national code is trimmed here already, while the
// other texts are only fitted to their column widths.
QVariantList ItemValues(const TDeliveredPrescriptionItem& i) {
  return {Fit(i.name, 100),
          Fit(i.lastName, 100),
          Fit(i.productName, 50),
          Fit(i.deliveredDate, 100),
          Fit(i.trackingCode, 50),
          qint64(i.age),
          Fit(i.nationalNumber.trimmed(), 50),
          Fit(i.samadStatus, 50),
          i.sequenceNumber,
          Fit(i.checkCode, 8000)};
}

// The number of placeholders comes from the values after the operator's name and id are appended:
// 10 + 2 = 12 question marks for 12 columns. The two operator columns therefore have to stay last
// in the statement, in that order.
void InsertItem(db::Connection& conn, const Owner& owner, const TDeliveredPrescriptionItem& i) {
  QVariantList values = ItemValues(i);
  values << Fit(owner.name, width::kOperator) << owner.userId;
  QStringList columns;
  for (const char* c : kItemColumns) columns << QStringLiteral("\"%1\"").arg(QLatin1String(c));
  conn.exec(QStringLiteral("INSERT INTO \"insurer_delivered\" (%1, \"OPRATO\", \"OPRUID\") VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")), QStringList(values.size(), QStringLiteral("?")).join(", ")),
            values);
}

// The owner and the key are appended after the ten item values because the WHERE placeholders
// follow those of SET. The operator columns are not rewritten, so the row stays with its owner and
// keeps its key.
void UpdateItem(db::Connection& conn, const Owner& owner, qint64 row, const TDeliveredPrescriptionItem& i) {
  QStringList sets;
  for (const char* c : kItemColumns) sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(c));
  QVariantList values = ItemValues(i);
  values << owner.userId << row;
  conn.exec(QStringLiteral("UPDATE \"insurer_delivered\" SET %1 WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                .arg(sets.join(QStringLiteral(", "))),
            values);
}

// Checks the form, not the range: " 50 " gives 50, while an empty text, "1.5" or a number too
// large for int gives nullopt. Zero is a valid result, which is why the callers test the optional
// and not the number.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// Surrounding blanks are dropped before the comparison, so " d " reads as delivered. ViewDelivered
// normalises the state in the same way, which keeps the text shown and the mode chosen in
// agreement.
QString StateText(const QString& samadStatus) {
  const QString s = samadStatus.trimmed().toUpper();
  if (s == QLatin1String("R")) return QStringLiteral("ثبت");
  if (s == QLatin1String("D")) return QStringLiteral("ارايه");
  if (s == QLatin1String("O")) return QStringLiteral("تجويز");
  return {};
}

// The fixed order by key keeps the list steady between two reads; without it the database may
// return the rows in any order.
std::vector<DeliveredRow> DeliveredRows(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"insurer_delivered\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"")
                        .arg(kRowColumns));
  q.add(owner.userId).exec();
  std::vector<DeliveredRow> rows;
  while (q.next()) rows.push_back(RowFrom(q));
  return rows;
}

// Opens no transaction of its own. RetrieveDeliveredList calls it inside one, so there the
// deletion takes effect only together with the new rows.
void ClearDeliveredList(db::Connection& conn, const Owner& owner) {
  conn.exec(QStringLiteral("DELETE FROM \"insurer_delivered\" WHERE \"OPRUID\" = ?"), {owner.userId});
}

DeliveredListResult RetrieveDeliveredList(db::Connection& conn, Client& client, const CallSwitches& sw,
                                          Sessions& sessions, const Owner& owner,
                                          const DeliveredListRequest& request) {
  DeliveredListResult r;
  // Both fields are parsed before either is reported; when both are wrong, the message names the
  // first row.
  const std::optional<int> first = WholeNumber(request.firstRow);
  const std::optional<int> count = WholeNumber(request.rowCount);
  if (!first) {
    r.message = kNotWhole.arg(QStringLiteral("از رديف"));
    return r;
  }
  if (!count) {
    r.message = kNotWhole.arg(QStringLiteral("تعداد باز يابي"));
    return r;
  }
  // An empty text from RequestLimitMessage means that the count is accepted. Testing it here
  // spares a call whose answer could not be kept.
  if (QString limit = RequestLimitMessage(*count); !limit.isEmpty()) {
    r.message = limit;
    return r;
  }
  TFetchSamadCodeListForDeliveredPrescriptionResult out;
  r.message = client.FetchSamadCodeListForDeliveredPrescription(
      sessions.header, sessions.user.sessionId, request.nationalCode.trimmed(), request.fromDate.trimmed(),
      request.toDate.trimmed(), *first, *count, sw, out);
  // A non-empty message is the sign of a failed call throughout these functions. Returning here,
  // before the transaction, leaves the earlier list in place.
  if (!r.message.isEmpty()) return r;
  // The number of rows asked for does not bind the answer, so its size is tested as well, still
  // before the old list is deleted.
  if (out.items.count > kMaxLines) {
    r.message = RequestLimitMessage(out.items.count);
    return r;
  }
  // The deletion and the inserts share one transaction, so other readers do not find the list
  // empty or half filled between them.
  db::Transaction tx(conn);
  ClearDeliveredList(conn, owner);
  for (int i = 0; i < out.items.readable(); ++i) InsertItem(conn, owner, out.items[i]);
  tx.commit();
  r.replaced = true;
  // Uses the same bound as the insert loop, so it is the number of rows actually written.
  r.rows = out.items.readable();
  return r;
}

ViewResult ViewDelivered(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                         const Owner& owner, qint64 row) {
  ViewResult r;
  // The row is read again by its key and not taken from the screen, since the list may have been
  // replaced after the window showed it.
  const std::optional<DeliveredRow> listed = ReadRow(conn, owner, row);
  if (!listed) {
    r.message = QStringLiteral("اين نسخه ديگر در فهرست نيست.");
    return r;
  }
  // Filled before the state is examined because the electronic fetch needs both codes, and that
  // branch returns without calling the insurer.
  r.nationalCode = listed->nationalCode.trimmed();
  r.trackingCode = listed->trackingCode.trimmed();
  const QString state = listed->state.trimmed().toUpper();
  // This test comes before the one on the check code, so a prescribed item without a check code
  // can still be opened. The work lines stay untouched here and replaced remains false.
  if (state == QLatin1String("O")) {
    // Prescribed, not yet dispensed: the electronic fetch goes on from here.
    r.mode = ViewMode::kElectronic;
    return r;
  }
  // Held in a local variable until the insurer has answered. If the mode went into the result now,
  // a later refusal would switch the window while the old lines were still in hand.
  const ViewMode mode = state == QLatin1String("R")   ? ViewMode::kPaper
                        : state == QLatin1String("D") ? ViewMode::kDelivered
                                                      : ViewMode::kUnchanged;
  const QString checkCode = listed->checkCode.trimmed();
  if (checkCode.isEmpty()) {
    r.message = kNoCheckCode;
    return r;
  }
  // The view replaces the lines in hand: while the insurer holds authenticity codes for
  // them (a prescription not yet confirmed), their rows are the only way to release them.
  const qint64 held = HeldPackCodes(conn, owner);
  if (held > 0) {
    r.message = kCodesStillHeld.arg(held);
    return r;
  }
  TFetchPrescriptionDeliveredByCheckCodeResult out;
  r.message = client.FetchPrescriptionDeliveredByCheckCode(sessions.header, sessions.user.sessionId,
                                                           sessions.citizen.sessionId, checkCode, sw, out);
  if (!r.message.isEmpty()) return r;
  // Tested before ClearWorkRows runs, so an answer that is too long costs the operator nothing of
  // the present work.
  if (out.subscriptionDeliveredInfos.count > kMaxLines) {
    r.message = RequestLimitMessage(out.subscriptionDeliveredInfos.count);
    return r;
  }
  r.mode = mode;
  r.visitDate = out.creationDate;
  r.samadCode = out.samadCode;
  r.councilNumber = QString::number(out.prescriber.noMedicalSystem);
  r.physician = out.prescriber.partnerName;
  r.specialty = out.prescriber.specialtyName;

  const QString who = Fit(owner.name, width::kOperator);
  // Clearing the old lines, writing the header and writing the new lines commit together; a header
  // without its lines, or the reverse, would not match any prescription.
  db::Transaction tx(conn);
  ClearWorkRows(conn, owner);
  // A delivered prescription keeps its confirmation: it is not confirmed again.
  const bool delivered = mode == ViewMode::kDelivered;
  // Only a delivered item brings its sequence number and check code along. With a listed sequence
  // number of 512, state "D" stores 512 and the check code, while "R" stores 0 and an empty text,
  // the same unconfirmed values that Unconfirm writes.
  conn.exec(QStringLiteral("INSERT INTO \"insurer_prescription\" (\"OPRATO\", \"OPRUID\", \"NATIONAL_CODE\", "
                           "\"TRACKING_CODE\", \"SAMAD_CODE\", \"CREATION_DATE\", \"PHYSICIAN\", \"COUNCIL_NUMBER\", "
                           "\"PHYSICIAN_NOTE\", \"SEQUENCE_NUMBER\", \"CHECK_CODE\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {who, owner.userId, Fit(r.nationalCode, 50), Fit(r.trackingCode, 100),
             Fit(r.samadCode, width::kHeaderText), Fit(r.visitDate, 50), Fit(r.physician, width::kHeaderText),
             r.councilNumber, Fit(r.specialty, width::kHeaderText), delivered ? listed->sequenceNumber : 0,
             delivered ? Fit(checkCode, 500) : QString()});
  // Three columns are constants, "COD1" and "RADEF" at 1 and "TEDADJAM" at 0, which leaves ten
  // placeholders for the ten add calls below. The binding is by position: the delivered count goes
  // to "NAMBER" and the requested count to "SALEINTERNET".
  const QString insertSql = QStringLiteral(
      "INSERT INTO \"CINTERNET\" (\"OPRATO\", \"OPRUID\", \"COD1\", \"NAME1\", \"RADEF\", \"NAMBER\", "
      "\"SALEINTERNET\", \"CONTOROL1\", \"CONTOROL2\", \"TEDADJAM\", \"COD5\", \"a2\", \"a1\") "
      "VALUES (?, ?, 1, ?, 1, ?, ?, ?, ?, 0, ?, ?, ?)");
  for (int i = 0; i < out.subscriptionDeliveredInfos.readable(); ++i) {
    const TDeliveredLineInfo& l = out.subscriptionDeliveredInfos[i];
    r.memo << QString(37, QLatin1Char('-'));
    db::Query insert(conn, insertSql);
    // Counts and amounts are stored as whole numbers. llround takes halves away from zero, so 2.5
    // becomes 3 and 2.4 becomes 2.
    insert.add(who)
        .add(owner.userId)
        .add(Fit(l.serviceFullName, width::kName1))
        .add(qint64(std::llround(l.deliveredCount)))
        .add(qint64(std::llround(l.requestedCount)))
        .add(qint64(std::llround(l.total)))
        .add(qint64(std::llround(l.insuredAmount)))
        .add(Fit(l.serviceGenericCode, width::kCod5))
        .add(Fit(l.serviceNationalNumber, width::kShort))
        .add(Fit(l.shape, width::kShort))
        .exec();
    ++r.lines;
  }
  tx.commit();
  // These references go into the memo only; no work line is written for them, and they are not
  // counted in lines.
  for (int i = 0; i < out.subscriptionDeliveredInfosWithNoReference.readable(); ++i)
    r.memo << QStringLiteral("subscriptionDeliveredInfosWithNoReference.Info[%1].id: %2")
                  .arg(i)
                  .arg(out.subscriptionDeliveredInfosWithNoReference[i]);
  // Set after the commit, so a true value means that the new header and lines are really stored.
  r.replaced = true;
  return r;
}

// Writes no table and no journal row, so repeating a print leaves the local data unchanged.
PrintResult PrintDelivered(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& checkCode) {
  PrintResult r;
  r.message = client.PrintPrescriptionDeliveredByCheckCode(sessions.header, sessions.user.sessionId,
                                                           sessions.citizen.sessionId, checkCode.trimmed(), sw, r.path);
  if (!r.message.isEmpty()) {
    // The client writes straight into the path of the result. Clearing it on a refusal keeps a
    // caller from opening a file that belongs to a failed call.
    r.path.clear();
    return r;
  }
  r.memo = QStringLiteral("Print : Pdf file saved to: ") + r.path;
  return r;
}

// Works on the answer alone, so it can log a listing that was never stored. An empty answer gives
// an empty memo.
QStringList DeliveredListLog(const TFetchSamadCodeListForDeliveredPrescriptionResult& list) {
  QStringList memo;
  for (int i = 0; i < list.items.readable(); ++i) {
    const TDeliveredPrescriptionItem& d = list.items[i];
    // The plus binds tighter than the shift operator, so each label and its value are joined first
    // and enter the memo as a single line.
    memo << QString(34, QLatin1Char('-')) << QStringLiteral("rowNum: ") + QString::number(d.rowNum)
         << QStringLiteral("prescriptionType: ") + d.prescriptionType << QStringLiteral("deliveredDate: ") + d.deliveredDate
         << QStringLiteral("nationalNumber: ") + d.nationalNumber << QStringLiteral("productName: ") + d.productName
         << QStringLiteral("sequenceNumber: ") + QString::number(d.sequenceNumber)
         << QStringLiteral("picture: ") + d.picture << QStringLiteral("samadStatus: ") + d.samadStatus
         << QStringLiteral("checkCode: ") + d.checkCode << QStringLiteral("dto: ") + d.dto
         << QStringLiteral("gender: ") + d.gender << QStringLiteral("name: ") + d.name
         << QStringLiteral("lastName: ") + d.lastName << QStringLiteral("age: ") + QString::number(d.age)
         << QStringLiteral("relationType: ") + d.relationType << QStringLiteral("validTo: ") + d.validTo
         << QStringLiteral("trackingCode: ") + d.trackingCode;
  }
  return memo;
}

QString ListDeliveredForService(Client& client, const CallSwitches& sw, Sessions& sessions, QStringList& memo) {
  TFetchSamadCodeListForDeliveredPrescriptionResult out;
  const QString m = client.FetchSamadCodeListForDeliveredPrescription(
      sessions.header, sessions.user.sessionId, QString(), QStringLiteral("13980705"), QStringLiteral("13990710"), 10,
      10, sw, out);
  // The memo is replaced, not extended, and is built whether or not the call succeeded; the caller
  // has to look at the returned message to tell a refusal from an empty period.
  memo = DeliveredListLog(out);
  return m;
}

QStringList SamadPrescriptionLog(const TFetchPrescriptionInfoByPrintCodeResult& r) {
  // A generic lambda, because the numeric fields logged below need not share one type; the
  // matching overload of QString::number is chosen for each.
  const auto N = [](auto v) { return QString::number(v); };
  QStringList memo = {QStringLiteral("creationDate: ") + r.creationDate, QStringLiteral("partnerName: ") + r.partnerName,
                      QStringLiteral("partnerPhone: ") + r.partnerPhone,
                      QStringLiteral("contractPartyName: ") + r.contractPartyName};
  const QString s = QStringLiteral("subscriptionInfos.");
  // The twelve blanks are part of the prefix, so each line of an earlier delivery is indented
  // beneath the prescription line it belongs to.
  const QString d = QString(12, QLatin1Char(' ')) + QStringLiteral("deliveredSubscriptionInfos.");
  for (int i = 0; i < r.subscriptionInfos.readable(); ++i) {
    const TSubscriptionInfo& l = r.subscriptionInfos[i];
    memo << s + QStringLiteral("description: ") + l.description
         << s + QStringLiteral("numberOfRequest: ") + N(l.numberOfRequest)
         << s + QStringLiteral("serviceDescription: ") + l.serviceDescription
         << s + QStringLiteral("serviceDescription: ") + l.serviceDescription
         << s + QStringLiteral("serviceFullName: ") + l.serviceFullName
         << s + QStringLiteral("serviceInterfaceName: ") + l.serviceInterfaceName
         << s + QStringLiteral("serviceNationalNumber: ") + l.serviceNationalNumber
         << s + QStringLiteral("shape: ") + l.shape << s + QStringLiteral("serviceShortName: ") + l.serviceShortName
         << s + QStringLiteral("typeId: ") + N(l.typeId) << s + QStringLiteral("consumption: ") + l.consumption
         << s + QStringLiteral("numberOfPeriod: ") + N(l.numberOfPeriod)
         << s + QStringLiteral("numberOfPeriod: ") + N(l.numberOfPeriod) << s + QStringLiteral("status: ") + l.status
         << s + QStringLiteral("checkCode: ") + l.checkCode;
    // The deliveries are nested in their prescription line, so they are logged directly after it
    // and before the next line starts.
    for (int k = 0; k < l.subscriptionDeliveredInfos.readable(); ++k) {
      const TSubscriptionDelivered& e = l.subscriptionDeliveredInfos[k];
      memo << d + QStringLiteral("description: ") + e.description
           << d + QStringLiteral("numberOfDelivered: ") + N(e.numberOfDelivered)
           << d + QStringLiteral("shape: ") + e.shape
           << d + QStringLiteral("serviceDescription: ") + e.serviceDescription
           << d + QStringLiteral("serviceFullName: ") + e.serviceFullName
           << d + QStringLiteral("serviceInterfaceName: ") + e.serviceInterfaceName
           << d + QStringLiteral("serviceNationalNumber: ") + e.serviceNationalNumber
           << d + QStringLiteral("serviceShortName: ") + e.serviceShortName
           << d + QStringLiteral("consumption: ") + e.consumption
           << d + QStringLiteral("numberOfPeriod: ") + N(e.numberOfPeriod);
    }
  }
  return memo;
}

QString ListBySamadCode(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                        QStringList& memo) {
  TFetchPrescriptionInfoByPrintCodeResult out;
  const QString m = client.FetchPrescriptionInfoBySamadCode(sessions.header, sessions.user.sessionId,
                                                            sessions.citizen.sessionId, samadCode.trimmed(), sw, out);
  // As in ListDeliveredForService, the memo is overwritten even when the call is refused, so lines
  // of an earlier lookup do not remain under the new message.
  memo = SamadPrescriptionLog(out);
  return m;
}

QString WithdrawalQuestion(const DeliveredRow& row, const std::vector<qint64>& sales) {
  QStringList numbers;
  for (qint64 n : sales) numbers << QString::number(n);
  // The three texts go through a single arg call, which fills all the placeholders at once. With
  // chained calls, a name that contained "%2" would itself be taken for a placeholder. Sales 12
  // and 15 appear as "12، 15" on the second line.
  return kWithdrawalQuestion.arg(row.firstName.trimmed(), row.lastName.trimmed(), row.trackingCode.trimmed()) +
         QLatin1Char('\n') +
         (numbers.isEmpty() ? kWithdrawalNoSale : kWithdrawalSales.arg(numbers.join(QStringLiteral("، "))));
}

// Collects the sales recorded with the tracking code, whether or not they claim the delivery. It
// informs the question; whether a withdrawal is refused is decided by the claims that
// WithdrawalRefusal and the gate look up.
std::vector<qint64> SalesOfDelivery(db::Connection& conn, const DeliveredRow& row) {
  std::vector<qint64> out;
  for (const dispensing::SaleOfPrescription& s :
       dispensing::SalesOfPrescription(conn, dispensing::kHealthInsurerService, row.trackingCode))
    out.push_back(s.number);
  return out;
}

namespace {

// The tracking codes of the deliveries a check code names: the listed one, those of the
// confirmations the journal keeps under the check code, and those of the listed deliveries
// of the check code.  A sale's lines carry the tracking code.
QStringList TrackingCodesOfCheckCode(db::Connection& conn, const QString& checkCode, const QString& listedTrackingCode) {
  const QString code = checkCode.trimmed();
  QStringList tracking;
  // The listed code goes in first and needs no query, so it counts even when the check code is
  // empty. The same tracking code may be added again further down; the result is not made unique.
  if (!listedTrackingCode.trimmed().isEmpty()) tracking << listedTrackingCode.trimmed();
  // The confirmations the journal keeps under the check code: the electronic one in its
  // answer (its request is the tracking code), the paper one as its identifier (its
  // answer holds the tracking code); and the listed deliveries of the check code.
  if (!code.isEmpty()) {
    // LIKE only narrows the search. For the check code 123 it also finds an answer that holds
    // 91234 or has 123 in another field, so the loop parses the answer and compares the field
    // itself. Escaping makes a percent sign or underscore in the code match literally.
    db::Query q(conn, QStringLiteral("SELECT \"OPERATION\", \"REQUEST_KEY\", \"IDENTIFIER\", \"ANSWER\" FROM "
                                     "\"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"STATE\" IN ('accepted', 'applied') "
                                     "AND ((\"OPERATION\" = ? AND \"ANSWER\" LIKE ? ESCAPE '\\') OR "
                                     "(\"OPERATION\" = ? AND \"IDENTIFIER\" = ?))"));
    q.add(kJournalService)
        .add(kJournalConfirmation)
        .add(QStringLiteral("%") + db::Dialect::escapeLike(code) + QStringLiteral("%"))
        .add(kJournalPaperConfirmation)
        .add(code)
        .exec();
    while (q.next()) {
      const QJsonObject answer = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
      if (q.value(0).toString() == kJournalConfirmation) {
        // Compares the whole check code, which drops the chance matches of the LIKE above.
        if (answer.value(QStringLiteral("checkCode")).toString().trimmed() == code) tracking << q.value(1).toString();
      } else {
        const QJsonValue t = answer.value(QStringLiteral("trackingCode"));
        // The answer may hold the tracking code as a JSON number or as text. toString on a number
        // would return an empty string, so a number is converted through its integer value.
        tracking << (t.isDouble() ? QString::number(t.toInteger()) : t.toString());
      }
    }
    // Deliberately without an owner condition: a delivery that appears in another operator's list
    // names the same prescription, and a sale under its tracking code must count as well.
    db::Query listed(conn, QStringLiteral("SELECT DISTINCT \"M\" FROM \"insurer_delivered\" WHERE \"R\" = ?"));
    listed.add(code).exec();
    while (listed.next()) tracking << listed.value(0).toString();
  }
  return tracking;
}

}  // namespace

// Only looks, without reserving anything: a sale could still be registered between this answer and
// the call. The gate in SendWithdrawal therefore asks again inside the journal's transaction. The
// first claiming sale found is the one named.
QString WithdrawalRefusal(db::Connection& conn, const QString& checkCode, const QString& listedTrackingCode) {
  for (const QString& t : TrackingCodesOfCheckCode(conn, checkCode, listedTrackingCode))
    if (const std::optional<dispensing::SaleOfPrescription> sale =
            dispensing::SaleClaiming(conn, dispensing::kHealthInsurerService, t))
      return kWithdrawalSold.arg(QString::number(sale->number), sale->date);
  return {};
}

namespace {

// The withdrawal of a check code at the insurer, through the journal; true when it is
// withdrawn (now, or before with its row still to refresh).  A paper confirmation of that
// delivery still waiting to be written has nothing left to write.
bool SendWithdrawal(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                    const Owner& owner, const QString& key, const QString& trackingCode, WithdrawalResult& r,
                    JournaledCall& call) {
  // Never under a sale that claims it: nothing is sent.  The sales of its deliveries
  // and this withdrawal take turns, in the transaction of the journal's row.
  const journal::Gate gate = [&](db::Connection& c, qint64 entry) -> QString {
    // The tracking codes are collected again on the connection handed to the gate, so the check
    // sees the data of that transaction. The journal entry is passed along to tie the hold to this
    // withdrawal. A returned text refuses the call; an empty one lets it go out.
    if (const std::optional<dispensing::SaleOfPrescription> sale = dispensing::HoldForWithdrawal(
            c, dispensing::kHealthInsurerService, TrackingCodesOfCheckCode(c, key, trackingCode), entry))
      return kWithdrawalSold.arg(QString::number(sale->number), sale->date);
    return {};
  };
  // The check code is the journal key, so a repeated withdrawal of the same delivery meets the
  // record of the earlier one. The first lambda does the sending; when it does not run, the answer
  // in the result stays empty unless a case below fills it.
  call = CallThroughJournal(
      conn, kJournalWithdrawal, key, owner.userId,
      [&](QString& identifier, QString& answer) {
        const QString m = client.DeletePrescriptionDeliveredByCheckCode(sessions.header, sessions.user.sessionId,
                                                                        sessions.citizen.sessionId, key, sw, r.answer);
        identifier = key;
        answer = r.answer;
        return m;
      },
      gate);
  r.message = NotAnswered(call, kWithdrawalUnknown);
  // Unknown and refused return false, and the callers then stop before any local change. The other
  // three outcomes mean that the insurer has withdrawn the delivery, and they fall through to the
  // common end.
  switch (call.outcome) {
    case JournaledCall::Outcome::kUnknown:
      r.unknown = UnknownEntry(call);
      return false;
    case JournaledCall::Outcome::kRefused:
      return false;
    case JournaledCall::Outcome::kUnrecorded:
      // Withdrawn all the same: the prescription in hand still follows it.
      r.unrecorded = call.message;
      break;
    case JournaledCall::Outcome::kWaiting:
      r.answer = call.answer;  // withdrawn before, not yet written here: not sent again
      break;
    case JournaledCall::Outcome::kAccepted:
      break;
  }
  r.withdrawn = true;
  // Reached for a withdrawal made now, one waiting from before and one the journal could not
  // record, since in all three the confirmation no longer stands at the insurer.
  ReleaseWithdrawnConfirmations(conn, key);
  return true;
}

// The prescription in hand, when it is the delivery withdrawn, is no longer confirmed: it
// may not be handed back, and a paper one may be confirmed again.
void Unconfirm(db::Connection& conn, const Owner& owner, const QString& key) {
  // Matches the check code that ViewDelivered stored in the header, so a different prescription in
  // hand is left alone. Both callers refuse an empty key beforehand; an empty one would match
  // headers that were never confirmed.
  conn.exec(QStringLiteral("UPDATE \"insurer_prescription\" SET \"SEQUENCE_NUMBER\" = 0, \"CHECK_CODE\" = '' "
                           "WHERE \"OPRUID\" = ? AND \"CHECK_CODE\" = ?"),
            {owner.userId, key});
}

}  // namespace

WithdrawalResult WithdrawByCheckCode(db::Connection& conn, Client& client, const CallSwitches& sw,
                                     Sessions& sessions, const Owner& owner, const QString& checkCode) {
  WithdrawalResult r;
  const QString key = checkCode.trimmed();
  // Stops before the journal is touched, since an empty key would name no delivery.
  if (key.isEmpty()) {
    r.message = kNoCheckCode;
    return r;
  }
  JournaledCall call;
  // No tracking code is known here, so an empty one is passed; the gate then relies on the
  // journal's confirmations and on the stored lists to find the deliveries.
  if (!SendWithdrawal(conn, client, sw, sessions, owner, key, QString(), r, call)) return r;
  db::Transaction tx(conn);
  // Marked in the same transaction as the local change. If that transaction fails, the entry stays
  // waiting, and a repeated withdrawal finishes the local part without sending again. An
  // unrecorded outcome has no entry to mark.
  if (call.outcome != JournaledCall::Outcome::kUnrecorded) journal::MarkApplied(conn, call.entry);
  Unconfirm(conn, owner, key);
  tx.commit();
  return r;
}

WithdrawalResult WithdrawDelivery(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner, qint64 row, const DeliveredListRequest& shown) {
  WithdrawalResult r;
  const std::optional<DeliveredRow> listed = ReadRow(conn, owner, row);
  if (!listed) {
    r.message = QStringLiteral("اين نسخه ديگر در فهرست نيست.");
    return r;
  }
  const QString key = listed->checkCode.trimmed();
  if (key.isEmpty()) {
    r.message = kNoCheckCode;
    return r;
  }
  JournaledCall call;
  // The withdrawal comes before the refresh, because the listing has to show the state after it.
  // From here on the delivery is gone at the insurer, so nothing below may report the withdrawal
  // as failed.
  if (!SendWithdrawal(conn, client, sw, sessions, owner, key, listed->trackingCode, r, call)) return r;

  // The row as the insurer lists it now.
  std::optional<TDeliveredPrescriptionItem> now;
  TFetchSamadCodeListForDeliveredPrescriptionResult out;
  // Asks for this one patient from row 1 up to the largest list allowed. A refusal goes into its
  // own field, because the withdrawal itself has succeeded. The call is made before the
  // transaction opens, so no database lock waits on the network.
  r.refreshMessage = client.FetchSamadCodeListForDeliveredPrescription(
      sessions.header, sessions.user.sessionId, listed->nationalCode.trimmed(), shown.fromDate.trimmed(),
      shown.toDate.trimmed(), 1, kMaxLines, sw, out);
  if (r.refreshMessage.isEmpty())
    for (int i = 0; i < out.items.readable(); ++i)
      if (out.items[i].checkCode.trimmed() == key) now = out.items[i];

  db::Transaction tx(conn);
  if (call.outcome != JournaledCall::Outcome::kUnrecorded) journal::MarkApplied(conn, call.entry);
  Unconfirm(conn, owner, key);
  if (now) {
    // The row is overwritten in place and keeps its key, so a selection held by key in the window
    // still points to it.
    UpdateItem(conn, owner, row, *now);
  } else {
    conn.exec(QStringLiteral("DELETE FROM \"insurer_delivered\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
              {owner.userId, row});
    r.rowRemoved = true;
  }
  tx.commit();
  return r;
}

}  // namespace eprescription::insurer
