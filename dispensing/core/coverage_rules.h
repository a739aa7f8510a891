#pragma once
#include <QString>
#include <optional>

#include "dispensing/core/line_amounts.h"

namespace db {
class Connection;
}

// The coverage rules that run each time the count field of the dispensing screen gets
// the focus: for the current goods item and the prescription's sale type they decide
// whether the line is insured, on which approved unit price the insurer's part is
// computed, which insurance condition the line carries and the two percentages.
//
// The rules read and write the line panel's hidden fields, given here as texts; a field
// that a path does not write keeps what it held.  A text that is no number throws
// ConversionError: the steps after it do not run and the fields keep what the earlier
// steps wrote.
namespace dispensing {

// The goods row as the line panel's fields show it (the shown text counts: the override
// buttons rewrite the shown insurance condition).  The rules set an empty price or stock
// text to "0".
struct CoverageGoods {
  QString cod1, cod5;
  QString sale;    // "SALE", the sale price
  QString sale1;   // "SALE1", the approved price
  QString articl;  // "ARTICL", the insurance condition
  QString k1, k2, k3;
  QString grohka;
  QString supdru, mindur, stodru, mintot;
};

// The prescription's header as far as the rules use it.
struct CoverageHeader {
  QString saleType;         // "CNOEFR.NOF"
  QString insurerCode;      // "CNOEFR.CODBET"; "1818" and "1515" have rules
  QString prescriberGrade;  // "مامايي" marks a midwife
};

// The hidden fields of the line (the screen's names in brackets).
struct CoverageFields {
  QString mark;             // [Edit66] "-" insured, "غيربيمه اي" non-insured, or a condition text
  QString unitPrice;        // [Edit70] the line's unit price
  QString k1, k2, k3;       // [Edit72] [Edit74] [Edit217]
  QString approvedPrice;    // [Edit260] approved unit price for the insurer's part; empty: "SALE1"
  QString condition;        // [Edit261] insurance condition of the line
  QString noListPrice;      // [Edit336] "1" when the insurer's price list has no price
  QString lineOverride;     // [Edit309] "A" forced non-insured, "B" forced insured
  QString approvedTyped;    // [Edit334] "1" once the operator has typed the approved price
  QString operatorPercent;  // [Edit322] the operator's organisation percentage
  QString orgPercent;       // [Edit29]
  QString insuredPercent;   // [Edit30]
  QString feePayer;         // [Edit63] "CNOEFR.PRDAHK"
  QString usedPercent;      // [Edit379] the operator's percentage when used
};

// What the screen shows besides the fields.
struct CoverageOutcome {
  bool countFocusColour = false;  // the count field takes the focus colour (step 10 ran)
  bool showRequestHint = false;   // "درخواست کالا": main pharmacy below its minimum
  bool showOrderHint = false;     // "سفارش خريد": pharmacy and stores below their minimum
};

// Rows the rules look up.
struct PriceListEntry {  // the health insurer's price list "AA", by generic code
  QString saltot;        // the insurer's price
  QString form;          // the insurer's condition
};
struct CoverageEntry {   // the coverage list "CKHARG", by goods code and sale type
  QString kharej, sale1, takhas, produc;
};
struct SaleTypeEntry {   // "CNOEFR", by name
  QString s, s1, prdahk;
};

class CoverageLookup {
 public:
  virtual ~CoverageLookup() = default;
  virtual std::optional<PriceListEntry> priceList(const QString& cod5) = 0;
  virtual std::optional<CoverageEntry> coverage(const QString& cod1, const QString& saleType) = 0;
  virtual std::optional<SaleTypeEntry> saleType(const QString& name) = 0;
};

// The lookups on the shared database (bound values; the first row when several match).
class DbCoverageLookup : public CoverageLookup {
 public:
  explicit DbCoverageLookup(db::Connection& conn) : conn_(conn) {}
  std::optional<PriceListEntry> priceList(const QString& cod5) override;
  std::optional<CoverageEntry> coverage(const QString& cod1, const QString& saleType) override;
  std::optional<SaleTypeEntry> saleType(const QString& name) override;

 private:
  db::Connection& conn_;
};

// Runs the rules in their order.  Every run starts the line's approved unit price afresh,
// so a price left by an earlier line never prices this one.
CoverageOutcome ApplyCoverageRules(const CoverageHeader& header, CoverageGoods& goods, CoverageFields& fields,
                                   CoverageLookup& lookup);

// The coverage display's values for the current goods item: the social-security
// coverage entry's percentage, the goods row's "STAGE" when it is all digits (else "0"),
// and the health insurer's price, per-unit amount and percentage from its price list.
CoverageDisplay LoadCoverageDisplay(db::Connection& conn, const QString& cod1, const QString& cod5,
                                    const QString& stage);

// The two rules the steps share.
// Insurer code: "1818" insures drugs and medical equipment, "1515" insures nothing.
void ApplyInsurerCodeRule(const CoverageHeader& header, const CoverageGoods& goods, CoverageFields& fields);
// Override: "A" non-insured, then "B" insured.
void ApplyOverrideRule(CoverageFields& fields);

}  // namespace dispensing
