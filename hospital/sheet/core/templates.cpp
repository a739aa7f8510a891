/*
 * Turns one stored template line into a line of the sheet in two steps. PlanTemplateLine does the
 * reading: it rounds the count, finds the goods, adds the count of a matching line in "AA" and
 * stops at the first check that fails. WriteTemplateLine takes the plan's `replaces` key and swaps
 * that row for the summed line in one transaction. The sheet can change between the two steps, so
 * the write gives up when the row it should replace is gone, and the caller must plan again.
 */
#include "hospital/sheet/core/templates.h"

#include "goods/core/stock_documents.h"

#include "db/connection.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/line_followups.h"
#include "hospital/sheet/core/goods_search.h"

namespace hospital {

// Trimmed before the empty test, so a field holding nothing but blanks is a factor of 1 too.
QString TemplateFactor(const QString& typed) {
  const QString t = common::LatinDigits(typed.trimmed());
  return t.isEmpty() ? QStringLiteral("1") : t;
}

// Count "2.5" with an empty factor gives 25000 × 10000 units = 2.5 × kOne: whole 2, rest exactly
// half, and 2 is even, so 2. "3.5" has the same rest but an odd whole, so it goes up to 4.
std::optional<common::Quantity> TemplateLineCount(const QString& count, const QString& factor) {
  const common::Parsed<common::Quantity> c = common::Quantity::Parse(count.trimmed());
  const common::Parsed<common::Quantity> f = common::Quantity::Parse(TemplateFactor(factor));
  // A negative count is refused like a negative factor. The rounding below needs this, because
  // division and remainder of a negative product would go toward zero.
  if (!c || !f || c->isNegative() || f->isNegative()) return std::nullopt;
  // Both are held in ten-thousandths: the product in hundred-millionths, then to the
  // nearest whole, an exact half to the even neighbour.
  constexpr __int128 kOne = __int128(common::Quantity::kUnitsPerOne) * common::Quantity::kUnitsPerOne;
  // Widened before multiplying: two 64-bit unit counts can overflow 64 bits.
  const __int128 product = __int128(c->units()) * f->units();
  __int128 whole = product / kOne;
  const __int128 rest = product % kOne;
  if (2 * rest > kOne || (2 * rest == kOne && whole % 2 != 0)) ++whole;
  // kMaxUnits is in ten-thousandths, so it is brought down to whole ones before it is compared
  // with the whole count.
  if (whole > common::Quantity::kMaxUnits / common::Quantity::kUnitsPerOne) return std::nullopt;
  return common::Quantity::Whole(static_cast<qint64>(whole));
}

namespace {

struct FoundGoods {
  QString name1, form, doz, ceiling;
  qint64 approvedPrice = 0;
};

// The goods of a template line as the search row finds it: the code typed into the
// computer-code field, every other field empty.
std::optional<FoundGoods> findGoods(db::Connection& conn, qint64 cod1) {
  SheetGoodsSearch fields;
  fields.cod1 = QString::number(cod1);
  const goods::GoodsStatement s = SheetNameSearch(conn.dialect(), fields, SheetSearchField::kCod1);
  db::Query q(conn, s.sql);
  for (const auto& [name, value] : s.values) q.bind(name, value);
  q.exec();
  if (!q.next()) return std::nullopt;
  return FoundGoods{q.value(QStringLiteral("NAME1")).toString(), q.value(QStringLiteral("FORM")).toString(),
                    q.value(QStringLiteral("DOZ")).toString(), q.value(QStringLiteral("MASRAF")).toString(),
                    q.value(QStringLiteral("SALE1")).toLongLong()};
}

}  // namespace

TemplateLinePlan PlanTemplateLine(db::Connection& conn, qint64 ownerId, const dispensing::TemplateLine& line,
                                  const QString& factor, const QString& location) {
  TemplateLinePlan plan;
  plan.cod1 = line.cod1;
  const std::optional<common::Quantity> count = TemplateLineCount(line.count, factor);
  if (!count || count->isZero()) {
    plan.status = TemplateLineStatus::kBadCount;
    plan.message = kBadTemplateCountMessage;
    return plan;
  }
  plan.count = count->toString();
  const std::optional<FoundGoods> g = findGoods(conn, line.cod1);
  // An approved price that is null or no whole number reads as 0 through toLongLong, so such goods
  // stop here as well.
  if (!g || g->approvedPrice == 0) {
    plan.status = TemplateLineStatus::kNoPrice;
    return plan;
  }
  {
    db::Query q(conn, QStringLiteral("SELECT \"primar\", \"NAMBER\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ? "
                                     "AND \"NAME1\" = ? AND \"FORM\" = ? AND \"DOZ\" = ? ORDER BY \"RADEF\", \"primar\""));
    q.add(ownerId).add(line.cod1).add(g->name1).add(g->form).add(g->doz).exec();
    if (q.next()) {
      const common::Parsed<common::Quantity> existing = common::Quantity::FromVariant(q.value(1));
      // When the stored count cannot be read the plan stops. Going on with the template's count
      // alone would lose what the replaced line held.
      const std::optional<QString> merged =
          existing ? dispensing::MergedCount(plan.count, existing->toString()) : std::nullopt;
      if (!merged) {
        plan.status = TemplateLineStatus::kBadCount;
        plan.message = kBadTemplateCountMessage;
        return plan;
      }
      // From here the count is the sum, so the ceiling is checked against both lines together: 3
      // on the sheet and 2 from the template are checked as 5.
      plan.count = *merged;
      plan.replaces = q.value(0).toLongLong();
    }
  }
  // A blank ceiling sets no limit, nor does one that does not parse. A count equal to the ceiling
  // passes.
  if (!g->ceiling.trimmed().isEmpty()) {
    const common::Parsed<common::Quantity> ceiling = common::Quantity::ParseStored(g->ceiling.trimmed());
    const common::Parsed<common::Quantity> n = common::Quantity::Parse(plan.count);
    if (ceiling && n && *n > *ceiling) {
      plan.status = TemplateLineStatus::kAboveCeiling;
      plan.ceiling = ceiling->toString();
      return plan;
    }
  }
  // Checked last, when the count and `replaces` are already filled in, so a plan without a
  // location is otherwise complete.
  if (location.trimmed().isEmpty()) plan.status = TemplateLineStatus::kNoLocation;
  return plan;
}

bool WriteTemplateLine(db::Connection& conn, qint64 ownerId, std::optional<qint64> replaces,
                       const std::function<bool()>& writeLine) {
  if (!replaces) return writeLine();
  // Opened before the delete, so that leaving by either `return false` or by an exception from
  // writeLine ends without a commit and the deleted line comes back.
  db::Transaction tx(conn);
  // The line is gone since it was prepared (removed meanwhile): its count is in the
  // summed count, so the summed line is not written.
  if (!goods::DeleteWorkLine(conn, QStringLiteral("AA"), ownerId, *replaces, QStringLiteral("primar"))) return false;
  if (!writeLine()) return false;  // rolled back: the line stays
  tx.commit();
  return true;
}

}  // namespace hospital
