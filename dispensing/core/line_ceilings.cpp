/*
 * Works out where a line is cut when it passes a limit, and hands the parts back as values without
 * writing anything. Count texts are parsed first and then compared as exact quantities. For the
 * rial limit, ReadRialCeilings fetches the texts, RialCeilingFor picks and converts one by grade,
 * and SplitAtRialCeiling turns it into units.
 */
#include "dispensing/core/line_ceilings.h"

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

// A ceiling count: zero or more, at most two decimals.
common::Quantity readCeiling(const QString& text) { return ReadCount(text); }

}  // namespace

bool CountCeilingApplies(const QString& saleType) {
  return IsArmedForcesSaleType(saleType) || IsSocialSecurityFamily(saleType) || IsHealthInsurerSaleType(saleType);
}

std::optional<CountCeilingHit> CheckCountCeiling(const CountCeilingInput& in) {
  if (in.count.isEmpty() || !CountCeilingApplies(in.saleType) || !in.requestedCount.isEmpty()) return std::nullopt;
  const QString ceiling = ZeroIfEmpty(IsArmedForcesSaleType(in.saleType) ? in.sto3 : in.masraf);
  if (ceiling == QLatin1String("0") || in.panelsOpen) return std::nullopt;
  const std::optional<common::Quantity> count = ParseLineCount(in.count);
  if (!count) return std::nullopt;
  // The ceiling text is converted only here, so a malformed one throws only when the earlier tests
  // have let the line through.
  if (*count > readCeiling(ceiling)) return CountCeilingHit{in.count, ceiling};
  return std::nullopt;
}

std::optional<CountSplit> SplitAtCountCeiling(const QString& count, const QString& ceiling, const SplitConditions& c) {
  if (IsFreeSaleType(c.saleType) || c.goodsCondition == kNonInsured || !c.priced) return std::nullopt;
  const std::optional<common::Quantity> n = ParseLineCount(count);
  if (!n) return std::nullopt;
  // Here "0" is a real limit, not "no ceiling": 3 over 0 gives 0 insured and 3 surplus.
  // CheckCountCeiling filters that case out, so pass the ceiling of its hit.
  const common::Quantity limit = readCeiling(ceiling);
  if (!(*n > limit)) return std::nullopt;
  return CountSplit{limit, *n - limit};
}

RequestedSplit SplitAtRequestedCount(const QString& count, const QString& covered, const QString& saleType,
                                     bool priced) {
  // Empty texts must leave here as kNone, ahead of the parses below that throw.
  if (IsFreeSaleType(saleType) || count.isEmpty() || covered.isEmpty() || !priced) return {};
  const std::optional<common::Quantity> n = ParseLineCount(count);
  if (!n) throw ConversionError(count);
  const std::optional<common::Quantity> c = ParseLineCount(covered);
  if (!c) throw ConversionError(covered);
  if (*n > *c) return {RequestedSplitKind::kSplit, *c, *n - *c};
  if (*n < *c) return {RequestedSplitKind::kAsIs, {}, {}};
  return {RequestedSplitKind::kEqual, {}, {}};
}

RialCeilings ReadRialCeilings(db::Connection& conn, const QString& saleType) {
  RialCeilings c;
  db::Query q(conn, QStringLiteral("SELECT \"MRDP\", \"MRPMM\", \"MRPMTK\", \"MRPOMO\" FROM \"CNOEFR\" WHERE \"NOF\" = ? "
                                   "ORDER BY \"COD\""));
  q.add(saleType).exec();
  // Only the first row by "COD" counts. With no row the texts stay empty, which RialCeilingFor
  // reads as kNoRialCeiling for a known grade.
  if (q.next()) {
    c.dentist = q.value(0).toString().trimmed();
    c.midwife = q.value(1).toString().trimmed();
    c.specialist = q.value(2).toString().trimmed();
    c.general = q.value(3).toString().trimmed();
  }
  return c;
}

std::optional<common::Rials> RialCeilingFor(const QString& grade, const RialCeilings& ceilings) {
  const QString g = grade.trimmed();
  const QString* text = nullptr;
  if (g == line_text::kDentist) text = &ceilings.dentist;
  else if (g == line_text::kMidwife) text = &ceilings.midwife;
  else if (g == line_text::kSpecialist || g == line_text::kSubSpecialist) text = &ceilings.specialist;
  else if (g == line_text::kGeneral) text = &ceilings.general;
  // A null pointer means an unknown grade, which differs from a known grade whose text is empty.
  if (!text) return std::nullopt;
  return text->isEmpty() ? kNoRialCeiling : ReadAmount(*text);
}

RialSplit SplitAtRialCeiling(common::Rials ceiling, common::Rials totalWithoutLine, common::Rials unitPrice,
                             common::Quantity count) {
  RialSplit s;
  s.remaining = common::SubtractRials(ceiling, totalWithoutLine);
  // The guards prevent a division by zero and a negative unit count once the other lines have used
  // up the ceiling.
  if (unitPrice > 0 && s.remaining > 0) s.insuredUnits = s.remaining / unitPrice;
  // Whole units up to the count (a fractional count keeps its fraction non-insured).
  const qint64 wholeUnits = count.units() / common::Quantity::kUnitsPerOne;
  // With 300,000 remaining, a unit price of 80,000 and a count of 5.5, insuredUnits is 3, so 3 are
  // insured and 2.5 are surplus. insuredUnits itself is not cut to the count.
  const qint64 units = std::min(s.insuredUnits, wholeUnits);
  s.insured = common::Quantity::Whole(units);
  s.surplus = count - s.insured;
  return s;
}

}  // namespace dispensing
