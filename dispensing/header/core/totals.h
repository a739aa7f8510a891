#pragma once
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "common/core/money.h"
#include "dispensing/header/core/fee_settings.h"

// The totals strip of the dispensing screen: one computation over the operator's lines
// gives every total the strip shows, the technical fee and the amount payable before its
// rounding.  Nothing is read from the database here: the window passes the lines, the
// sale type, the session's night flag and pharmacy kind, and the fee settings as loaded
// (LoadFeeSettings) just before.
namespace dispensing::header {

// One line of the prescription, as the work table holds it.
struct TotalsLine {
  QString group;                         // "GROHKA": "دارو" marks a drug
  QString mark;                          // "TARKEB": "*" lines stay out of an over-the-counter drug sum
  common::Rials total = 0;               // "SALTOT"
  common::Rials priceDifference = 0;     // "AKHTEL"
  common::Rials organisationShare = 0;   // "SAHMSA"
  common::Rials insuredShare = 0;        // "SAHMBE"
  common::Rials similarAmount = 0;       // "SATOTM": the amount of a line marked "مشابه دارد", else 0
};

struct TotalsInput {
  std::vector<TotalsLine> lines;
  QString saleType;        // "CNOEFR"."NOF"
  QString feePayer;        // "CNOEFR"."PRDAHK": "سازمان", "بيمه شده" or "مشترک"
  QString insuredPercent;  // "CNOEFR"."S1": the insured person's percent of a shared fee
  QString pharmacyKind;    // the session's kind, "عادي" or "شبانه روزي"
  bool nightFlag = false;  // the session's night-and-holiday flag
  common::Rials discount = 0;      // an amount, 0 .. 999,999,999
  bool otcCeilingWaived = false;   // the totals strip's tick box: no ceiling on the OTC fee
  FeeSettings settings;
  // Two variants of the computation, off for the strip's own runs: a full customer
  // return priced from the over-the-counter columns of the item-count table, and an
  // item-count fee kept when the organisation pays the fee (instead of its own fee).
  bool returnTakesOtcColumns = false;
  bool organisationKeepsItemCountFee = false;
};

// How the fee was found.
enum class FeeRule {
  kItemCount,        // the item-count table
  kBelowThreshold,   // below the lower threshold
  kMiddle,           // between the thresholds
  kAboveThreshold,   // above the upper threshold (from the lower one in the two-band rule)
  kNoFeeFloor,       // drug sum below the no-fee floor
  kOtcFactor,        // over-the-counter sale or full return: drug sum × factor
  kOtcCeiling,       // ... cut to its ceiling
};

struct Totals {
  int lineCount = 0;
  common::Rials linesTotal = 0;         // sum of the lines' totals
  common::Rials priceSum = 0;           // the price sum kept with the prescription ("JAMBAH"):
                                        // the lines' totals, less the similar amounts for an insured sale
  common::Rials priceDifference = 0;    // sum of the price differences
  common::Rials organisationShare = 0;  // sum of the organisation's shares
  common::Rials insuredShare = 0;       // sum of the insured person's shares
  common::Rials sharesTotal = 0;        // both shares together
  common::Rials similarTotal = 0;       // sum of the similar amounts ("MAAZAD")
  common::Rials drugSum = 0;            // the drug lines' totals the fee is measured on
  common::Rials totalWithDifference = 0;  // lines' totals plus price differences
  int drugLineCount = 0;                // drug lines, as the item-count table counts them
  FeeRule feeRule = FeeRule::kItemCount;
  bool nightBand = false;               // the night columns or band were used
  common::Rials ruleFee = 0;            // the fee the rules give (part of the grand total)
  common::Rials fee = 0;                // the fee the strip shows and the prescription keeps
                                        // ("HAGHFA"): for an organisation-paid fee the
                                        // organisation's fee, otherwise ruleFee
  common::Rials discount = 0;
  common::Rials grandTotal = 0;         // "JAMTOT"
  common::Rials outsideShares = 0;      // part of an insured sale's ordinary lines outside both shares
  common::Rials insuredFeePart = 0;     // the insured person's part of a shared fee
  common::Rials payable = 0;            // amount payable, before its rounding (MakePayable)
};

enum class TotalsErrorKind {
  kMissingSetting,         // a fee setting the rule needs is empty
  kBadSetting,             // a fee setting is not a value of its kind
  kUnknownFeePayer,        // an insured sale type whose fee payer is none of the three
  kBadInsuredPercent,      // a shared fee with a percent that is no percentage
  kBadDiscount,            // a negative discount or one of more than nine digits
  kOverflow,               // amounts beyond 64 bits
};
struct TotalsError {
  TotalsErrorKind kind = TotalsErrorKind::kBadSetting;
  QString message;  // Persian, for a message window
  QString setting;  // the column name for the setting errors
};

// The totals, or the reason there are none.  Either every total is computed or none is:
// on an error the window keeps what it showed and shows the message.
class TotalsResult {
 public:
  TotalsResult(Totals t) : totals_(std::move(t)) {}        // NOLINT: implicit on purpose
  TotalsResult(TotalsError e) : error_(std::move(e)) {}    // NOLINT
  bool ok() const { return totals_.has_value(); }
  const Totals& totals() const { return totals_.value(); }
  const TotalsError& error() const { return error_; }

 private:
  std::optional<Totals> totals_;
  TotalsError error_;
};

TotalsResult ComputeTotals(const TotalsInput& in);

// The five sale types whose payable is the grand total, without insurance shares: the
// four free sales and the full customer return.
bool PaysGrandTotal(const QString& saleType);

// The discount for a percent typed beside the discount field: percent × base / 100 to
// the nearest rial (a half to the even neighbour); std::nullopt for a percent outside
// 0..100 or a text that is no whole number (kBadDiscountPercentMessage).
std::optional<common::Rials> DiscountFromPercent(common::Rials base, const QString& percent);

// The prescription-level override of the share panel: the fee and the grand total as
// typed (an empty fee reads 0, an empty grand total keeps the computed one) and the
// payable as the fee plus the insured person's share.  A text that is no whole
// non-negative amount gives the message instead; nothing is half applied.
std::variant<Totals, QString> OverrideTotals(const Totals& computed, const QString& fee, const QString& grandTotal);

// An amount as the strip's fields show it: "" for zero, decimal digits otherwise.
QString AmountFieldText(common::Rials amount);

}  // namespace dispensing::header
