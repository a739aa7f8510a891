#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"

// The amounts of the line being entered, computed when the count field loses the focus:
// the line total, the approved total on which the insurer pays, the price difference the
// patient pays above it, the organisation's and the insured person's shares and the
// amount of a similar-drug line.  Two insurer families have a formula of their own, and
// an item of a fetched electronic prescription takes the shares the insurer's service
// computed.
//
// Every amount is exact: a count times a price is rounded once to the whole rial, an
// exact half to the even neighbour; a percentage share is rounded up to the whole rial.
// The shares are always whole rials and add up to the approved total.
namespace dispensing {

// The goods row as the line panel shows it.
struct LineGoods {
  QString sale1;   // approved price "SALE1" (an empty text is set to "0")
  QString sale;    // sale price "SALE"
  QString articl;  // insurance condition "ARTICL"
  QString cod5;    // generic code
};

// The coverage display's values for the current goods item.
struct CoverageDisplay {
  QString healthPrice;     // [Edit348] the health insurer's price of the item
  QString healthPerUnit;   // [Label299] that list's per-unit amount paid wholly by the organisation
  QString usedPercent;     // [Edit379] the percentage of the family formula
  QString socialPercent;   // [Edit351] the social-security coverage entry's percentage
  QString socialPerUnit;   // [Label303] the social-security per-unit amount
};

// The prescribed item of a fetched electronic prescription that the operator selected.
struct PrescribedItem {
  QString origin;  // "K" health insurer, "T" social security
  QString adres3;  // generic code
  QString adres4;  // requested count
  QString adres5;  // the insurer's unit price
  QString adres7;  // coverage status ("0" covered)
  QString adres10; // per-unit amount
  qint64 line = 0; // the key of the insurer's work line it was handed back from; 0 unknown
};

// Which handed-back item a line of the given goods belongs to, whatever item the list
// stands on: the item that names the goods ("ADRES1") and is of their generic code, else
// one of the goods' generic code ("ADRES3"); among several, the current one, else the
// first in the list.  Nothing when no item is the goods' (the line is then priced as any
// other).  An item that names other goods than those of its generic code (a list that
// keeps a placeholder there) names none.
struct HandedBackItemGoods {
  QString goodsCode;    // "ADRES1"; empty or 0 while the item names no goods
  QString genericCode;  // "ADRES3"
};
std::optional<int> ItemOfGoods(const std::vector<HandedBackItemGoods>& items, int current, const QString& cod1,
                               const QString& cod5);

// The shares an insurer confirmed for an item (looked up by the item's own work line in
// what the hand-back recorded of the insurer's confirmation).
struct ServiceShares {
  QString organisation;  // health insurer "a9", social security "DRTOTA"
  QString insured;       // "CONTOROL2", "SAHMBE"
  QString approved;      // "CONTOROL1", "SALTOT"
};

class ServiceShareLookup {
 public:
  virtual ~ServiceShareLookup() = default;
  virtual std::optional<ServiceShares> healthInsurer(const PrescribedItem& item) = 0;
  virtual std::optional<ServiceShares> socialSecurity(const PrescribedItem& item) = 0;
};

// The fields the computation reads and writes (the screen's names in brackets).
struct LineAmountFields {
  // Read.
  QString count;            // [MaskEdit3]
  QString mark;             // [Edit66] coverage mark
  QString orgPercent;       // [Edit29]
  bool similarVisible = false;  // the similar-drug mark is offered (similar drugs allowed)
  // Read and written.
  QString unitPrice;        // [Edit70] unit price of the line
  QString approvedPrice;    // [Edit260] consumed here
  QString approvedTyped;    // [Edit334] consumed by the family formulas
  QString operatorPercent;  // [Edit322] consumed by the social-security formula
  QString similarMark;      // [ComboBox8] "مشابه دارد" or empty; emptied on a non-insured line
  CoverageDisplay display;
  // Written.
  QString lineTotal;        // [Edit19]  "SALTOT"
  QString priceDifference;  // [Edit26]  "AKHTEL"
  QString approvedTotal;    // [Edit27]  "SALE1T"
  QString orgShare;         // [Edit46]  "SAHMSA"
  QString insuredShare;     // [Edit57]  "SAHMBE"
  QString similarAmount;    // [Edit10]  "SATOTM"
  QString nonInsuredFlag;   // [Edit366] "1" non-insured, "0" otherwise
  bool addEnabled = false;  // the line's register button may be pressed
  // Why the line cannot be priced as counted (a handed-back item dispensed beyond the
  // count the insurer confirmed); no other field is written then.
  QString refusal;
};

// The similar-drug mark of a line ("MOSHAB"): a line priced by a similar drug, or an
// ordinary line.  Every line the entry writes carries one of the two; the stock control
// counts only the ordinary ones.  Rows stored by older versions may hold null or blanks,
// which every reader takes as ordinary.
inline const QString kSimilarDrug = QStringLiteral("مشابه دارد");
inline const QString kOrdinaryLine = QStringLiteral("-");

// Prices the line.  item and services are given only while a fetched electronic
// prescription is on the screen.  An item whose shares the insurer's service computed is
// priced for the count dispensed: the service priced the count it confirmed ("ADRES4"),
// a smaller count (decimals included) takes its part of the approved total and of the
// organisation's share, rounded half to even, and a larger count is refused (refusal).  Returns whether the count was not empty (the count
// field then takes the priced colours).  Throws ConversionError for a text that is no
// number; the fields keep what was written before it.
bool ComputeLineAmounts(const QString& saleType, LineGoods& goods, LineAmountFields& fields,
                        const std::optional<PrescribedItem>& item = std::nullopt,
                        ServiceShareLookup* services = nullptr);

// The family formula: with count n, unit price P, per-unit amount L and percentage p,
// B = round(n × (P − L)), the insured person pays B − ceil(p × B / 100), the approved
// total is round(n × P) and the organisation pays the rest of it (n × L + ceil(p × B /
// 100) for a whole count).
struct FamilyShares {
  qint64 approvedTotal = 0, organisation = 0, insured = 0;
  bool operator==(const FamilyShares&) const = default;
};
// The refusal of a handed-back item dispensed beyond the count the insurer confirmed,
// naming that count; the extra units go on a line of their own, non-insured.
QString ConfirmedCountRefusal(common::Quantity confirmed);

FamilyShares FamilyFormula(const QString& count, const QString& unitPrice, const QString& perUnit,
                           const QString& percent);

}  // namespace dispensing
