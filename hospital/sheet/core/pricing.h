#pragma once
#include <QChar>
#include <QString>
#include <optional>

#include "common/core/money.h"
#include "common/core/sales_lines.h"

namespace db {
class Connection;
}

// The price of a hospital sheet line and its coverage mark.  A line is priced by the
// patient's insurer's own unit price ("SAL" of its coverage row in "AKHARG") when there is
// one, else by the goods' approved price "SALE1"; the amount is unit price × count to the
// nearest rial (a half to the even neighbour).  When the unit price used is below the
// goods' sale price "SALE", the patient pays the difference at the sale price on top.
namespace hospital {

inline const QString kOutOfCoverage = QStringLiteral("K");   // "KHAREJ" of a line out of coverage
inline const QString kCovered = QStringLiteral("-");
inline const QString kListOutOfCoverage = QStringLiteral("KH");  // "AKHARG"."KHAREJ"
inline const QString kListCovered = QStringLiteral("-");
inline const QString kWithDifference = QStringLiteral("A");  // "TARKEB" of a line with a price difference
inline const QString kNoDifference = QStringLiteral("-");
inline const QString kNotInsuredCondition = QStringLiteral("غيربيمه اي");  // "D"."ARTICL"
inline const QString kFreeInsurer = QStringLiteral("آزاد");               // insurer name, and the box
inline const QString kDrugGroup = QStringLiteral("دارو");                 // "GROHKA" of drugs
// The return box (common/core/sales_lines.h says how a return sheet counts).
inline const QString& kReturnSheet = common::kReturnSheetKind;
inline const QString& kPlainSheet = common::kPlainSheetKind;  // return and group boxes left empty

using common::Quantity;
using common::Rials;

// The count field while it is typed: a text of eight characters or more, or with two
// decimal points among its first seven, is emptied.
bool CountTextKept(const QString& text);
// The keys the count field accepts: digits, ".", the blank, Backspace, Enter and Esc.
bool CountKeyAccepted(QChar c);
// A count as a line keeps it: above zero, at most two decimals.
std::optional<Quantity> ParseSheetCount(const QString& text);
// The sentence shown for a count that is no count.
QString BadCountMessage();

// Entering the count field with a goods item current: the request alert when the main
// pharmacy holds less than its minimum ("SUPDRU" < "MINDUR"), the order alert when the
// pharmacy and stores hold less than theirs ("STODRU" < "MINTOT").
struct StockAlerts {
  bool request = false;
  bool order = false;
};
StockAlerts StockAlertsOf(Quantity supdru, Quantity mindur, Quantity stodru, Quantity mintot);

// Where Enter in the count field leads, the first that applies: no approved price (back
// to the search), no count (back to the entry field), a count above the ceiling (the
// warning; the line may still be written), no location (to the location box), else to
// the register button.
enum class CountEnterStep { kNoApprovedPrice, kNoCount, kAboveCeiling, kNoLocation, kRegister };
CountEnterStep StepOnCountEnter(Rials approved, const QString& countText, const QString& ceilingText,
                                const QString& location);

// The insurer's coverage row of a goods item.
struct CoverageRow {
  QString mark;       // "KHAREJ": "KH" out of coverage, "-" within it
  Rials unitPrice = 0;  // "SAL": the insurer's unit price, 0 for none
};
// The row of the goods item for the insurer named exactly; none for an empty insurer.
std::optional<CoverageRow> ReadCoverageRow(db::Connection& conn, qint64 cod1, const QString& insurer);

// What the pricing reads of the goods row.
struct PricedGoods {
  Rials approved = 0;  // "SALE1"; 0 when the item has none
  Rials sale = 0;      // "SALE"; an empty one counts as 0
};

struct LinePrice {
  Rials unitPrice = 0;
  Rials amount = 0;                 // "SALTOT"
  std::optional<Rials> difference;  // "AHKTELAF", when the unit price is below "SALE"
  bool fromCoverage = false;        // the insurer's price was used
  // "TARKEB": "A" with a price difference, otherwise "-".
  QString differenceMark() const { return difference ? kWithDifference : kNoDifference; }
};

// The line's price; none when there is neither an insurer's price nor an approved price.
std::optional<LinePrice> PriceLine(Quantity count, const PricedGoods& goods, const std::optional<CoverageRow>& coverage);

// The coverage mark "KHAREJ", each rule overriding the one before: "K" for goods outside
// insurance, else "-"; the insurer's list row "KH" gives "K" and "-" gives "-"; the
// insurer "آزاد" and the box "آزاد" each give "K".
struct CoverageMarkInput {
  QString condition;                    // the goods' "ARTICL"
  std::optional<QString> listMark;      // "KHAREJ" of the insurer's coverage row, when there is one
  QString insurer;                      // the patient's insurer
  bool freeBox = false;                 // the box "آزاد" on the line panel
};
QString CoverageMark(const CoverageMarkInput& in);

// The prescribing ceiling "MASRAF": a count above it is warned of, not refused.
struct CeilingWarning {
  Quantity count, ceiling;
  QString message() const;  // the sentence of the warning window
};
inline const QString kCeilingCaption = QStringLiteral("سقف تجويز");
inline const QString kRequestedCaption = QStringLiteral("مقداردرخواست");
std::optional<CeilingWarning> CheckCeiling(Quantity count, const QString& ceilingText);

}  // namespace hospital
