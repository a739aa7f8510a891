#include "dispensing/header/core/totals.h"
#include "common/core/typed_text.h"

#include <stdexcept>

#include "dispensing/header/core/header_texts.h"
#include "goods/core/goods_schema.h"

namespace dispensing::header {
namespace {

using common::AddRials;
using common::Rials;
using common::SubtractRials;
using Int128 = __int128;

// Thrown inside the computation and turned into its error value at the top.
struct Failure {
  TotalsError error;
};

// value / den to the nearest whole number, an exact half to the even neighbour (den > 0).
Rials DivideHalfEven(Int128 value, qint64 den) {
  Int128 q = value / den;
  const Int128 r = value % den;
  const Int128 twice = 2 * (r < 0 ? -r : r);
  if (twice > den || (twice == den && q % 2 != 0)) q += value < 0 ? -1 : 1;
  if (q > std::numeric_limits<Rials>::max() || q < std::numeric_limits<Rials>::min())
    throw std::overflow_error("fee beyond 64 bits");
  return static_cast<Rials>(q);
}

// The fee settings as the rules read them; a setting is converted only when a rule
// needs it, and one that is missing or no value of its kind stops the computation.
class Settings {
 public:
  explicit Settings(const FeeSettings& s) : s_(s) {}

  // A whole number of rials from 0.
  Rials amount(FeeSetting k) const {
    const QString text = s_.value(k).trimmed();
    if (text.isEmpty()) throw Failure{{TotalsErrorKind::kMissingSetting, kMissingFeeSettingMessage.arg(name(k)), name(k)}};
    const auto v = common::ParseRials(text);
    if (!v || *v < 0) throw bad(k);
    return *v;
  }
  // B39: any whole number, an empty cell reading 0.
  qint64 mode() const {
    const QString text = s_.value(FeeSetting::kB39).trimmed();
    if (text.isEmpty()) return 0;
    const auto v = common::ParseRials(text);
    if (!v) throw bad(FeeSetting::kB39);
    return *v;
  }
  common::Factor factor(FeeSetting k) const {
    const QString text = s_.value(k).trimmed();
    if (text.isEmpty()) throw Failure{{TotalsErrorKind::kMissingSetting, kMissingFeeSettingMessage.arg(name(k)), name(k)}};
    const auto v = common::Factor::Parse(text);
    if (!v) throw bad(k);
    return *v;
  }

 private:
  static QString name(FeeSetting k) { return FeeSettingName(k); }
  static Failure bad(FeeSetting k) { return {{TotalsErrorKind::kBadSetting, kBadFeeSettingMessage.arg(name(k)), name(k)}}; }
  const FeeSettings& s_;
};

// The item-count column for the sale (over the counter or not), the band and the
// number of drug lines (1, 2, 3 or more).
FeeSetting ItemCountColumn(bool otc, bool night, int drugLines) {
  static constexpr FeeSetting kTable[2][2][3] = {
      {{FeeSetting::kB3, FeeSetting::kB6, FeeSetting::kB9}, {FeeSetting::kB12, FeeSetting::kB15, FeeSetting::kB33}},
      {{FeeSetting::kB18, FeeSetting::kB21, FeeSetting::kB24}, {FeeSetting::kB27, FeeSetting::kB30, FeeSetting::kB36}}};
  return kTable[otc ? 1 : 0][night ? 1 : 0][std::min(drugLines, 3) - 1];
}

// The fee of the amount thresholds for the drug sum d.
Rials ThresholdFee(const Settings& s, const QString& pharmacyKind, bool night, Rials d, FeeRule* rule) {
  // Two bands (no middle) when the upper threshold equals the lower one; the pair
  // compared follows the pharmacy kind, whatever the time of day.
  bool twoBands = false;
  if (pharmacyKind == kPharmacyRegular)
    twoBands = s.amount(FeeSetting::kMEGHDA) == s.amount(FeeSetting::kDR1);
  else if (pharmacyKind == kPharmacyAllDay)
    twoBands = s.amount(FeeSetting::k1MEGHD) == s.amount(FeeSetting::kDR2);

  // Below the lower threshold: KAMTAR above 100 makes the fee an amount, otherwise a
  // percent of the drug sum; the night fee 1KAMTA is read the way KAMTAR decides.
  const auto below = [&](FeeSetting which) {
    *rule = FeeRule::kBelowThreshold;
    const Rials k = s.amount(FeeSetting::kKAMTAR);
    const Rials v = which == FeeSetting::kKAMTAR ? k : s.amount(which);
    return k > 100 ? v : DivideHalfEven(Int128(v) * d, 100);
  };
  const FeeSetting lower = night ? FeeSetting::k1MEGHD : FeeSetting::kMEGHDA;
  const FeeSetting upper = night ? FeeSetting::kDR2 : FeeSetting::kDR1;
  const FeeSetting above = night ? FeeSetting::k1BESHT : FeeSetting::kBESHTA;

  if (d < s.amount(lower)) return below(night ? FeeSetting::k1KAMTA : FeeSetting::kKAMTAR);
  if (twoBands || d > s.amount(upper)) {
    *rule = FeeRule::kAboveThreshold;
    return s.amount(above);
  }
  *rule = FeeRule::kMiddle;
  const Rials middle = s.amount(FeeSetting::kHAGHT);
  return night ? AddRials(middle, DivideHalfEven(Int128(middle) * 15, 100)) : middle;
}

Totals Compute(const TotalsInput& in) {
  Totals t;
  t.lineCount = static_cast<int>(in.lines.size());
  if (in.lines.empty()) return t;  // an empty prescription carries no fee and pays nothing

  const QString drug = goods::GoodsGroups().front();
  const bool otcSale = in.saleType == sale::kOtc;
  for (const TotalsLine& line : in.lines) {
    t.linesTotal = AddRials(t.linesTotal, line.total);
    t.priceDifference = AddRials(t.priceDifference, line.priceDifference);
    t.organisationShare = AddRials(t.organisationShare, line.organisationShare);
    t.insuredShare = AddRials(t.insuredShare, line.insuredShare);
    t.similarTotal = AddRials(t.similarTotal, line.similarAmount);
    if (line.group == drug) {
      ++t.drugLineCount;
      if (!(otcSale && line.mark == QLatin1String("*"))) t.drugSum = AddRials(t.drugSum, line.total);
    }
  }
  t.totalWithDifference = AddRials(t.linesTotal, t.priceDifference);
  t.sharesTotal = AddRials(t.organisationShare, t.insuredShare);

  // The technical fee.
  const Settings s(in.settings);
  const qint64 mode = s.mode();
  t.nightBand = in.pharmacyKind == kPharmacyAllDay && in.nightFlag;
  Rials fee = 0;
  if (mode == 1) {
    t.feeRule = FeeRule::kItemCount;
    const bool otcColumns = otcSale || (in.returnTakesOtcColumns && in.saleType == sale::kFullReturn);
    if (t.drugLineCount > 0) fee = s.amount(ItemCountColumn(otcColumns, t.nightBand, t.drugLineCount));
  } else {
    fee = ThresholdFee(s, in.pharmacyKind, t.nightBand, t.drugSum, &t.feeRule);
    if (mode == 0 && t.drugSum < s.amount(FeeSetting::kCAHGFN)) {
      fee = 0;
      t.feeRule = FeeRule::kNoFeeFloor;
    }
  }
  // An over-the-counter sale or a full return pays a share of its drug sum instead, up to
  // the ceiling (amount mode with the floor only).
  if (mode == 0 && (otcSale || in.saleType == sale::kFullReturn)) {
    fee = common::MultiplyHalfEven(s.factor(FeeSetting::kCAFOTC), t.drugSum);
    t.feeRule = FeeRule::kOtcFactor;
    if (!in.otcCeilingWaived) {
      const Rials ceiling = s.amount(FeeSetting::kOTC);
      if (fee > ceiling) {
        fee = ceiling;
        t.feeRule = FeeRule::kOtcCeiling;
      }
    }
  }
  t.ruleFee = fee;
  t.fee = fee;
  t.discount = in.discount;
  t.grandTotal = SubtractRials(AddRials(t.totalWithDifference, fee), in.discount);

  // The amount payable.
  if (PaysGrandTotal(in.saleType)) {
    t.priceSum = t.linesTotal;
    t.payable = t.grandTotal;
    return t;
  }
  t.priceSum = SubtractRials(t.linesTotal, t.similarTotal);
  // Outside both shares: the ordinary lines only.  A similar line keeps its shares and
  // its patient pays the insured share of it (as a free sale makes them pay all of it);
  // its total is not part of the price sum and so never taken off the payable twice.
  for (const TotalsLine& line : in.lines) {
    if (line.similarAmount != 0) continue;
    t.outsideShares = AddRials(t.outsideShares, SubtractRials(line.total, AddRials(line.organisationShare,
                                                                                    line.insuredShare)));
  }
  const Rials beforeFee =
      SubtractRials(AddRials(AddRials(t.insuredShare, t.outsideShares), t.priceDifference), in.discount);
  if (in.feePayer == payer::kInsured) {
    t.payable = AddRials(beforeFee, fee);
  } else if (in.feePayer == payer::kOrganisation) {
    // The organisation pays its own fee; the grand total keeps the fee of the rules.
    if (!(in.organisationKeepsItemCountFee && mode == 1))
      t.fee = t.drugSum < s.amount(FeeSetting::k1KAMTAKHAS) ? s.amount(FeeSetting::kKAMTARKHAS)
                                                             : s.amount(FeeSetting::kBESHTAKHAS);
    t.payable = beforeFee;
  } else if (in.feePayer == payer::kShared) {
    // The insured person pays the sale type's percent of the fee; an empty percent
    // counts as 1.
    const QString text = in.insuredPercent.trimmed();
    const auto percent = text.isEmpty() ? common::Parsed<common::Percent>(common::Percent::Whole(1))
                                        : common::Percent::Parse(text);
    if (!percent) throw Failure{{TotalsErrorKind::kBadInsuredPercent, kBadInsuredPercentMessage, QString()}};
    t.insuredFeePart = common::PercentOfHalfEven(*percent, fee);
    t.payable = AddRials(beforeFee, t.insuredFeePart);
  } else {
    throw Failure{{TotalsErrorKind::kUnknownFeePayer, kUnknownFeePayerMessage, QString()}};
  }
  t.grandTotal = SubtractRials(t.grandTotal, t.similarTotal);
  return t;
}

}  // namespace

TotalsResult ComputeTotals(const TotalsInput& in) {
  if (in.discount < 0 || in.discount > 999'999'999)
    return TotalsError{TotalsErrorKind::kBadDiscount, kBadDiscountMessage, QString()};
  try {
    return Compute(in);
  } catch (const Failure& f) {
    return f.error;
  } catch (const std::overflow_error&) {
    return TotalsError{TotalsErrorKind::kOverflow, kAmountTooLargeMessage, QString()};
  }
}

bool PaysGrandTotal(const QString& saleType) {
  return dispensing::IsPaidWithoutInsurer(saleType);
}

std::optional<common::Rials> DiscountFromPercent(common::Rials base, const QString& percent) {
  // Persian and Arabic-Indic digits are digits too.
  const common::Parsed<common::Rials> p = common::ParseRials(percent.trimmed());
  if (!p || *p < 0 || *p > 100) return std::nullopt;
  return common::PercentOfHalfEven(common::Percent::Whole(static_cast<int>(*p)), base);
}

std::variant<Totals, QString> OverrideTotals(const Totals& computed, const QString& fee, const QString& grandTotal) {
  const auto read = [](const QString& text, std::optional<Rials> empty) -> std::optional<Rials> {
    const QString t = text.trimmed();
    if (t.isEmpty()) return empty;
    const auto v = common::ParseRials(t);
    if (!v || *v < 0) return std::nullopt;
    return *v;
  };
  const std::optional<Rials> f = read(fee, 0);
  const std::optional<Rials> g = read(grandTotal, computed.grandTotal);
  if (!f) return kBadOverrideAmountMessage.arg(common::QuotedInput(fee));
  if (!g) return kBadOverrideAmountMessage.arg(common::QuotedInput(grandTotal));
  Totals t = computed;
  t.fee = *f;
  t.grandTotal = *g;
  try {
    t.payable = AddRials(*f, computed.insuredShare);
  } catch (const std::overflow_error&) {
    return kAmountTooLargeMessage;
  }
  return t;
}

QString AmountFieldText(common::Rials amount) { return amount == 0 ? QString() : QString::number(amount); }

}  // namespace dispensing::header
