#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "common/core/money.h"
#include "dispensing/core/sale_types.h"

// The checks a line goes through before it is added: the count as typed, the approved
// price, the coverage question for goods with an insurance condition, the goods that
// only a specialist may prescribe, and the way the line is finally added.  Enter in the
// count field runs the full checks; a barcode scan, a template line, the count edit and
// the goods swap run the short ones.  Nothing here touches the database or a widget: the
// screen passes the fields' texts and carries out what the outcome says.
namespace dispensing {

namespace line_text {
inline const QString kWaste = QStringLiteral("ضايعات");        // the surname of a write-off
inline const QString kGeneral = QStringLiteral("عمومي");    // prescriber's grades
inline const QString kSpecialist = QStringLiteral("متخصص");
inline const QString kSubSpecialist = QStringLiteral("فوق تخصص");
inline const QString kMidwife = QStringLiteral("مامايي");
inline const QString kDentist = QStringLiteral("دندانپزشك");
using sale_type::kReturn100;
using sale_type::kReturn30;
// The count the checks refuse, in the screen's message window.
inline const QString kBadCount = QStringLiteral("تعداد بايد عددي بزرگتر از صفر با حداکثر دو رقم اعشار باشد.");
}  // namespace line_text

// The count field while it is typed: a text of 8 characters or more, or with two full
// stops among its first seven characters, is emptied.
bool CountTextKept(const QString& text);

// A key typed into the count field once it holds something: digits (Latin, Persian or
// Arabic-Indic), the full stop, the blank and the control keys (backspace, Enter, Esc and the shift, control and alt
// codes 16 to 18) are accepted, anything else is discarded.
bool CountKeyAccepted(QChar c);

// A count as a line keeps it: a number above zero with at most two decimals.
std::optional<common::Quantity> ParseLineCount(const QString& text);

// The condition texts the checks compare, exactly as stored.
bool IsSpecialistOnly(const QString& condition);
const QStringList& FreeOfQuestionSaleTypes();  // no coverage question at all
bool SkipsQuestionOnly(const QString& saleType);  // OTC and the two return sale types

// The fields the checks read (the screen's names in brackets).
struct LineCheckInput {
  QString saleType;        // [Edit47]
  QString surname;         // [Edit54]
  QString grade;           // [Edit44]
  QString tradeName;       // [DBEdit2]; "-" marks a placeholder goods item
  QString approvedPrice;   // [DBEdit64]
  QString goodsCondition;  // [DBEdit52] the goods row's "ARTICL" as shown
  QString cod6;            // the goods row's "COD6"; "7": always through the insurance button
  QString condition;       // [Edit261] the line's condition from the insurer's lists
  QString noListPrice;     // [Edit336] "1": the insurer's price list had no price
  QString k3;              // [Edit217] "T" skips the question
  QString overrideMark;    // [Edit207] "A" while an override is applied
  QString requestedCount;  // [Edit218]
  QString count;           // [MaskEdit3]
  bool editingRegistered = false;   // a registered prescription is being edited
  bool withoutPrescription = false; // both covers of the insured header fields shown
};

enum class CheckAction {
  None,             // nothing more (the add button is not offered)
  Offer,            // the add button is enabled and focused; automatic adding clicks it
  AddInsured,       // the add button is clicked whatever automatic adding says
  AddNonInsured,    // the line is made non-insured and added ("آزاد")
  AddThroughInsure, // the line is made insured and added ("بيمه"), goods of "COD6" 7
  AskCoverage,      // the coverage question, with the condition as its text
  RefusePrice,      // no approved price: the line cannot be added
  BadCount,         // the count is no count
};

struct CheckOutcome {
  CheckAction action = CheckAction::None;
  QString question;       // the condition the coverage question shows
  QString approvedPrice;  // [DBEdit64] after the full checks' repair
  QString condition;      // [Edit261] as the checks leave it
  QString noListPrice;    // [Edit336] as the checks leave it
};

// Enter in a non-empty count field.
CheckOutcome RunFullChecks(const LineCheckInput& in);

// The other ways a line is entered.
enum class ShortEntry {
  Barcode,    // a scan: the price refusal only for a sale with a prescription
  Template,   // a template line
  CountEdit,  // "ثبت ويرايش تعداد"
  Swap,       // the goods swap of the count edit
  Similar,    // the similar-drug key "F7 مشابه"
};
CheckOutcome RunShortChecks(const LineCheckInput& in, ShortEntry entry);

// The text order test the add step uses: a price text is "not below 0" when it is not
// empty and sorts at or after "0" (so "-5" and "" are below).
bool PriceTextNotBelowZero(const QString& price);

}  // namespace dispensing
