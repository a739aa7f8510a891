/*
 * Decides what a sheet line charges, which coverage mark it carries and what the count field does
 * next. ReadCoverageRow supplies the insurer's price to PriceLine and its mark to CoverageMark.
 * Apart from that one query the functions work on their arguments alone and keep no state.
 */
#include "hospital/sheet/core/pricing.h"

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/line_checks.h"

namespace hospital {

bool CountTextKept(const QString& text) { return dispensing::CountTextKept(text); }

// Judges one key, and takes only the digits 0 to 9, not Persian ones; the text as a whole is left
// to CountTextKept and ParseSheetCount.
bool CountKeyAccepted(QChar c) {
  const ushort u = c.unicode();
  if (u == 8 || u == 13 || u == 27) return true;  // Backspace, Enter, Esc
  return c == QLatin1Char(' ') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

std::optional<Quantity> ParseSheetCount(const QString& text) { return dispensing::ParseLineCount(text); }

QString BadCountMessage() { return dispensing::line_text::kBadCount; }

// Stock exactly at its minimum raises no alert.
StockAlerts StockAlertsOf(Quantity supdru, Quantity mindur, Quantity stodru, Quantity mintot) {
  return {supdru < mindur, stodru < mintot};
}

CountEnterStep StepOnCountEnter(Rials approved, const QString& countText, const QString& ceilingText,
                                const QString& location) {
  if (approved == 0) return CountEnterStep::kNoApprovedPrice;
  if (countText.trimmed().isEmpty()) return CountEnterStep::kNoCount;
  const auto count = Quantity::ParseStored(countText);
  if (count && CheckCeiling(*count, ceilingText)) return CountEnterStep::kAboveCeiling;
  if (location.isEmpty()) return CountEnterStep::kNoLocation;
  return CountEnterStep::kRegister;
}

// A NULL "SAL" becomes 0, which PriceLine takes as no insurer's price; the row is still returned
// because its mark counts on its own.
std::optional<CoverageRow> ReadCoverageRow(db::Connection& conn, qint64 cod1, const QString& insurer) {
  if (insurer.isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"KHAREJ\", \"SAL\" FROM \"AKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"));
  q.add(cod1).add(insurer).exec();
  if (!q.next()) return std::nullopt;
  CoverageRow row;
  row.mark = q.value(0).toString();
  row.unitPrice = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
  return row;
}

// Example: 3 units at an insurer's price of 100 with a sale price of 150 give an amount of 300 and
// a difference of 450 - 300 = 150.
std::optional<LinePrice> PriceLine(Quantity count, const PricedGoods& goods, const std::optional<CoverageRow>& coverage) {
  LinePrice p;
  if (coverage && coverage->unitPrice != 0) {
    p.unitPrice = coverage->unitPrice;
    p.fromCoverage = true;
  } else if (goods.approved != 0) {
    p.unitPrice = goods.approved;
  } else {
    return std::nullopt;
  }
  p.amount = common::MultiplyHalfEven(count, p.unitPrice);
  // Left unset otherwise, which is what differenceMark tests.
  if (p.unitPrice < goods.sale)
    p.difference = common::SubtractRials(common::MultiplyHalfEven(count, goods.sale), p.amount);
  return p;
}

// The last matching rule wins, so the order matters: uninsured goods listed "-" become "-", yet
// "K" again for the free insurer. Another list mark changes nothing.
QString CoverageMark(const CoverageMarkInput& in) {
  QString mark = in.condition == kNotInsuredCondition ? kOutOfCoverage : kCovered;
  if (in.listMark) {
    if (*in.listMark == kListOutOfCoverage) mark = kOutOfCoverage;
    else if (*in.listMark == kListCovered) mark = kCovered;
  }
  if (in.insurer == kFreeInsurer) mark = kOutOfCoverage;
  if (in.freeBox) mark = kOutOfCoverage;
  return mark;
}

QString CeilingWarning::message() const { return QStringLiteral("مقداردرخواست از سقف تجويز بيشتر است."); }

// A blank or unreadable ceiling sets no limit, and a count equal to the ceiling passes.
std::optional<CeilingWarning> CheckCeiling(Quantity count, const QString& ceilingText) {
  if (ceilingText.trimmed().isEmpty()) return std::nullopt;
  const auto ceiling = Quantity::ParseStored(ceilingText);
  if (!ceiling || count <= *ceiling) return std::nullopt;
  return CeilingWarning{count, *ceiling};
}

}  // namespace hospital
