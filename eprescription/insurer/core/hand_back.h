#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "dispensing/core/handed_back_prescription.h"
#include "dispensing/core/line_store.h"
#include "eprescription/insurer/core/sessions.h"

namespace db {
class Connection;
}

// Handing the health insurer's prescription to the dispensing screen: the owner's
// "PADRES" rows, one per line of the owner's work lines ("CINTERNET"), the tracking code
// and use instructions on the owner's sale lines ("C"), and what the dispensing screen
// shows of it.  The screen that hands back calls WriteHandBack, then gives the dispensing
// screen what HandBackToDispensing makes of it.
namespace eprescription::insurer {

using Owner = dispensing::LineOwner;

// The health insurer's sale type, as the hand-back picks it on the dispensing screen.
inline const QString kHealthInsurerQuickCode = QStringLiteral("11");

// One work line as the hand-back reads it (texts as stored; numbers as decimal text).
struct HandBackLine {
  QString cod1;               // "COD1", the pharmacy's goods code ("0" until chosen)
  QString name;               // "NAME1"
  QString genericCode;        // "COD5"
  QString prescribed;         // "NAMBER", the prescribed count
  QString covered;            // "a7", the count the insurer covers; 0 (or none) not covered
  QString organisationShare;  // "a9", the insurer's share in rials
  QString unitPrice;          // "SALE1", the insurer's unit price
  QString freeLine;           // "a12": exactly "true" for a free line
  QString frequency;          // "b5", the insurer's English phrase
  QString amount;             // "a3", the amount per use
  QString periods;            // "TEDADROZE", the number of periods
  QString subsidy;            // "b2"
  qint64 line = 0;            // "PRIMAR", the work line's key
  QString irc;                // "a2", the product's IRC
  std::optional<qint64> insured;   // "CONTOROL2", the insured person's amount, once checked
  std::optional<qint64> approved;  // "CONTOROL1", the approved total, once checked
};

// One "PADRES" row of a handed-back line.
struct HandedBackItem {
  QString goodsCode;      // "ADRES1"
  QString name;           // "ADRES2"
  QString genericCode;    // "ADRES3"
  qint64 deliver = 0;     // "ADRES4": the count the insurer pays for
  qint64 unitPrice = 0;   // "ADRES5"
  QString status;         // "ADRES7": "0" covered, "1" not covered, "2" covered free line
  QString instruction;    // "ADRES8": frequency, amount and periods
  QString prescribed;     // "ADRES9"
  QString subsidy;        // "ADRES10"
  qint64 line = 0;        // "LINEKEY": the work line it came from
};

// The Persian text of the insurer's frequency phrase on the dispensing screen; an
// unknown phrase gives an empty text.  Exact comparison.
QString HandBackFrequencyText(const QString& phrase);

HandedBackItem ItemFromLine(const HandBackLine& line);

struct HandBackResult {
  QString refusal;                // nothing was written (the lines are another prescription's)
  int items = 0;                  // "PADRES" rows written
  qint64 organisationShare = 0;   // the insurer's share of the priced, covered lines
};

// The pharmacy's goods item a work line prescribes, when the line names none ("COD1" not
// chosen): among the goods of the line's generic code, the one whose IRC ("BARCOD9") is
// the line's, else the one whose name, form and strength read as the line's name (blanks
// and letter case aside).  Empty when no goods item, or more than one, answers to it.
QString GoodsCodeOfLine(db::Connection& conn, const HandBackLine& line);

// Rewrites the owner's "PADRES" rows from the owner's work lines (an item's goods code
// "ADRES1" the line's, or the one GoodsCodeOfLine finds), writes the tracking code
// into "DOZ1" of every sale line of the owner and each line's instruction into "FORM1" of
// the owner's sale lines of its goods, and sums the insurer's share over the lines with a
// unit price and a covered count other than 0, as the window's totals do.  What the
// insurer confirmed is what goes back: each line's count, share and price come from the
// confirmation the journal keeps for the tracking code (electronic, or on paper under the
// owner's SAMAD code), whoever confirmed it; and the hand-back is recorded for the sale
// with those shares (dispensing/core/sale_claims.h), which the dispensing screen prices
// the items by.  One transaction: a failure leaves "PADRES", "C" and the record as they
// were.  Database errors throw db::DbError.
HandBackResult WriteHandBack(db::Connection& conn, const Owner& owner, const QString& trackingCode);

// The confirmation a prescription goes back to the dispensing screen with: a
// confirmation applied in the journal for it, from any workstation and user (the
// electronic one under its tracking code, the paper one under its SAMAD code); a
// prescription only viewed from the insurer's list, or whose confirmation the journal
// does not hold, goes back no more than one never confirmed.  One sale per confirmation:
// a prescription a registered sale claims (or whose tracking code a sale's lines carry)
// goes back no more; the registration refuses a second sale all the same.
struct HandBackConfirmation {
  QString refusal;  // empty when the prescription may go back
  QString trackingCode;
  qint64 sequenceNumber = 0;
};
inline const QString kHandBackNotConfirmed = QStringLiteral(
    "تاييد اين نسخه از بيمه در برنامه ثبت نشده است و به صفحه فروش منتقل نمي شود؛ ابتدا آن را با F1 ثبت کنيد.");
inline const QString kHandBackPaperNotConfirmed = QStringLiteral(
    "تاييد اين نسخه کاغذي از بيمه در برنامه ثبت نشده است و به صفحه فروش منتقل نمي شود؛ ابتدا آن را با F1 ثبت کنيد.");
// A prescription viewed from the insurer's list of delivered ones carries its sequence
// number, but no confirmation the program holds: it is not sold from here.
inline const QString kHandBackDeliveredNotConfirmed = QStringLiteral(
    "اين نسخه در فهرست نسخ ارايه شده بيمه است ولي تاييد آن در اين برنامه ثبت نشده است و به صفحه فروش منتقل "
    "نمي شود.");
inline const QString kHandBackAlreadySold = QStringLiteral(
    "نسخه با کد رهگيري %1 پيش از اين در نسخه فروش شماره %2 فروخته شده است و دوباره به صفحه فروش منتقل نمي شود.");
// A confirmed prescription none of whose confirmed lines is on the screen (viewed without
// its lines): nothing of it would be priced from the confirmation.
inline const QString kHandBackNoConfirmedLine = QStringLiteral(
    "بيمه نسخه %1 را تاييد کرده است، اما هيچ يک از رديف هاي تاييد شده آن در اين صفحه نيست و نسخه به صفحه فروش "
    "منتقل نمي شود.\n"
    "نسخه را دوباره با رديف هايش بگيريد (مشاهده نسخ)، سپس منتقل کنيد.");
HandBackConfirmation ConfirmationForHandBack(db::Connection& conn, const Owner& owner, bool paper = false);

// What the window shows of the prescription when it hands back.
struct HandBackIdentity {
  QString nationalCode;    // "Edit27"
  QString councilNumber;   // "Edit29"
  QString trackingCode;    // "Edit26"
  QString sequenceNumber;  // "Edit19"
  QString visitDate;       // "Edit28": eight digits, or "yyyy/mm/dd"
  bool paperRoute = false; // the prescription was typed from paper, not fetched
  QString firstName, lastName;  // "Edit75", "Edit77"
};

// The dispensing screen's side: the panel's identity, the origin letter "K", the health
// insurer's quick code and one Enter that goes on through the serial number.  The visit
// date is shown only for a paper prescription.
dispensing::HandedBackPrescription HandBackToDispensing(const HandBackIdentity& id, const HandBackResult& result);

// Runs inside the hand-back's transaction after the "PADRES" rows and the tracking code
// are written (tests inject a failure there).
void SetHandBackHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace eprescription::insurer
