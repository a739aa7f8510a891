#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

// The prescriptions the pharmacy registered or delivered, as the insurer lists them for a
// period: the owner's last list in "insurer_delivered", one of them viewed again into the
// owner's work lines, and a delivery withdrawn at the insurer through the journal.
namespace eprescription::insurer {

inline const QString kJournalWithdrawal = QStringLiteral("withdrawal");

// What the list panel asks for, as typed.
struct DeliveredListRequest {
  QString nationalCode;  // empty: every patient
  QString fromDate, toDate;
  QString firstRow = QStringLiteral("1");
  QString rowCount = QStringLiteral("50");
};

// The state the list shows: "ثبت" registered ("R"), "ارايه" delivered ("D"), "تجويز"
// prescribed ("O"), in any letter case; empty for any other.
QString StateText(const QString& samadStatus);

// One listed prescription ("insurer_delivered").
struct DeliveredRow {
  qint64 key = -1;        // "PRIMAR"
  QString firstName;      // "NK"
  QString lastName;       // "N"
  QString product;        // "RP", the insurance product
  QString date;           // "NB"
  QString trackingCode;   // "M"
  qint64 age = 0;         // "NBE"
  QString nationalCode;   // "T"
  QString state;          // "P", the insurer's letter
  qint64 sequenceNumber = 0;  // "SN"
  QString checkCode;      // "R"
  QString stateText() const { return StateText(state); }
};
std::vector<DeliveredRow> DeliveredRows(db::Connection& conn, const Owner& owner);

// Opening the list: the owner's earlier list goes.
void ClearDeliveredList(db::Connection& conn, const Owner& owner);

struct DeliveredListResult {
  QString message;        // why nothing was listed; empty when the list came
  bool replaced = false;  // the owner's list now holds the answer
  int rows = 0;
};
// Asks the insurer for the list and replaces the owner's list with it in one transaction.
// A first row or row count that is no whole number, or more rows than a list holds, is
// refused before the call; a refusal keeps the list as it was.
DeliveredListResult RetrieveDeliveredList(db::Connection& conn, Client& client, const CallSwitches& sw,
                                          Sessions& sessions, const Owner& owner,
                                          const DeliveredListRequest& request);

// The mode a view puts the window in.
enum class ViewMode {
  kElectronic,  // prescribed: fetch it by national code and tracking code
  kPaper,       // registered: checked and confirmed as a paper prescription
  kDelivered,   // delivered: neither confirmation
  kUnchanged,   // a state the list does not name
};
struct ViewResult {
  QString message;        // the refusal; the mode and the lines stay as they were
  ViewMode mode = ViewMode::kUnchanged;
  bool replaced = false;  // the owner's work lines and header now hold the prescription
  int lines = 0;
  QString nationalCode, trackingCode;                       // "Edit27", "Edit70"
  QString visitDate, samadCode, councilNumber, physician;   // "Edit28", "Edit68", "Edit29", "Edit40"
  QString specialty;                                        // "Label70"
  QStringList memo;  // one line of dashes per line, then the lines without a reference
};
// Views one of the owner's listed prescriptions.  A prescribed one is only prepared for
// the electronic fetch; any other is fetched by its check code, and only once the answer
// has come are the owner's work lines, authenticity codes and header replaced by it, in
// one transaction.
ViewResult ViewDelivered(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                         const Owner& owner, qint64 row);

// The insurer's PDF of a delivered prescription, by its check code (trimmed): the path
// of the file the service saved, which the window opens, and the memo line.
struct PrintResult {
  QString message;  // the refusal; empty when the file is at hand
  QString path;
  QString memo;     // "Print : Pdf file saved to: " and the path
};
PrintResult PrintDelivered(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& checkCode);

// The service panel's listing of the delivered prescriptions: the fixed period
// "13980705" to "13990710", rows 10 to 19, every patient; each prescription as a line
// of dashes and one line per field.  Returns the service's message.
QString ListDeliveredForService(Client& client, const CallSwitches& sw, Sessions& sessions, QStringList& memo);
QStringList DeliveredListLog(const TFetchSamadCodeListForDeliveredPrescriptionResult& list);

// The service panel's listing of a prescription by its SAMAD code: the prescription's
// fields, each line's (its service description and its number of periods each on two
// lines) and, indented by 12 blanks, each earlier delivery's.  Returns the message.
QString ListBySamadCode(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                        QStringList& memo);
QStringList SamadPrescriptionLog(const TFetchPrescriptionInfoByPrintCodeResult& r);

// A delivery is withdrawn at the insurer only while no sale claims it
// (dispensing/core/sale_claims.h): withdrawn under a sale, the sale would claim a
// prescription the insurer no longer holds.  The sale is deleted first, in the archive
// (F3), which frees the claim.  The refusal names the sale; nothing is sent.
inline const QString kWithdrawalSold = QStringLiteral(
    "اين نسخه در نسخه فروش شماره %1 (تاريخ %2) فروخته شده است و تا آن فروش هست نزد بيمه حذف نمي شود.\n"
    "ابتدا آن فروش را در بايگاني نسخ با F3 حذف کنيد.");
// The sale that claims the delivery of a check code (its tracking code listed or, for one
// not listed, the tracking codes of the confirmations the journal keeps under it): the
// refusal of its withdrawal, empty when no sale claims it.
QString WithdrawalRefusal(db::Connection& conn, const QString& checkCode, const QString& listedTrackingCode = {});

// The question the window asks before a withdrawal (its default answer "خير"): the
// prescription and the sales registered with its tracking code (none claims it when the
// question is asked; those named were registered before the claims were kept).
inline const QString kWithdrawalQuestion =
    QStringLiteral("نسخه %1 %2 (کد رهگيري %3) نزد بيمه حذف شود؟");
inline const QString kWithdrawalNoSale = QStringLiteral("فروشي از اين نسخه در برنامه ثبت نشده است.");
inline const QString kWithdrawalSales = QStringLiteral("نسخه هاي فروش ثبت شده با اين کد رهگيري: %1");
QString WithdrawalQuestion(const DeliveredRow& row, const std::vector<qint64>& sales = {});
// The sales registered with a listed delivery's tracking code, in number order.
std::vector<qint64> SalesOfDelivery(db::Connection& conn, const DeliveredRow& row);

struct WithdrawalResult {
  QString message;         // the refusal (a sale claims it: kWithdrawalSold); nothing changed
  bool withdrawn = false;
  QString answer;          // the insurer's answer
  bool rowRemoved = false; // the insurer no longer lists it: its row went
  QString refreshMessage;  // the insurer's refusal of the listing that refreshes the row
  QString unrecorded;      // withdrawn (and the row refreshed), but the journal could not keep it
  qint64 unknown = -1;     // an earlier withdrawal of it went out and its outcome is not known
                           // (its journal row, message says so): nothing sent now.  It holds
                           // the sale of its prescription until set aside (SetAsideUnknownCall).
};
// What the service memo and the answer box show of a withdrawal.
inline QString WithdrawalMemo(const WithdrawalResult& r) { return QStringLiteral("_message : ") + r.answer; }
// Withdraws one of the owner's listed deliveries at the insurer (the window asked first),
// through the journal, then refreshes its row from the insurer's list of that patient
// for the period shown: the row takes the state listed now, or goes when the insurer no
// longer lists it or the listing is refused.  The prescription in hand, when it is this
// delivery, loses its confirmation.
WithdrawalResult WithdrawDelivery(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner, qint64 row, const DeliveredListRequest& shown);

// The service panel's withdrawal of a delivery by its check code as typed, through the
// journal as any withdrawal; the owner's list is left as it is (it shows the state the
// insurer gave at its retrieval), the prescription in hand loses its confirmation when it
// is that delivery.
WithdrawalResult WithdrawByCheckCode(db::Connection& conn, Client& client, const CallSwitches& sw,
                                     Sessions& sessions, const Owner& owner, const QString& checkCode);

}  // namespace eprescription::insurer
