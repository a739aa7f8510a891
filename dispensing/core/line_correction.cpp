/*
 * Reads a pharmacist's typed amounts and writes them over one stored line of table "C".
 * ParseLineCorrection turns the texts into a LineCorrection or a message; CorrectLine then works
 * in one transaction, reading the stored line, judging from it whether the organisation's payment
 * may be changed, and deriving the unit price from the new total and the stored count. Its
 * refusals all return before the single UPDATE. SumOrganisationParts reads its parts by the same
 * amount rule as the correction.
 */
#include "dispensing/core/line_correction.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"

namespace dispensing {

namespace {

constexpr int kInstructionsWidth = 500;  // "C"."FORM1"

// A whole non-negative amount; empty reads as 0 unless required.
std::optional<common::Rials> amount(const QString& text, bool required) {
  const QString t = text.trimmed();
  // The arms need a common type, so the 0 is wrapped in an optional; a bare 0 beside nullopt would
  // not compile.
  if (t.isEmpty()) return required ? std::nullopt : std::optional<common::Rials>(0);
  const common::Parsed<common::Rials> v = common::ParseRials(t);
  if (!v || *v < 0) return std::nullopt;
  return *v;
}

}  // namespace

std::variant<LineCorrection, QString> ParseLineCorrection(const LineCorrectionTexts& t) {
  // Has to come before the loop, where an empty text reads as 0 and a missing total would pass as
  // a total of nothing.
  if (t.total.trimmed().isEmpty()) return kLineTotalRequiredMessage;
  LineCorrection c;
  const struct {
    const QString* text;
    common::Rials* into;
    const char16_t* caption;
  } fields[] = {{&t.total, &c.total, u"جمع قيمت"},
                {&t.organisation, &c.organisation, u"پرداختي سازمان"},
                {&t.patient, &c.patient, u"پرداختي بيمار"},
                {&t.difference, &c.difference, u"اختلاف قيمت"}};
  for (const auto& f : fields) {
    const std::optional<common::Rials> v = amount(*f.text, false);
    if (!v) return kBadCorrectionAmountMessage.arg(QString::fromUtf16(f.caption));
    *f.into = *v;
  }
  // The untrimmed text is measured, as it is stored: 500 characters pass, 501 do not.
  if (t.instructions.size() > kInstructionsWidth) return kInstructionsTooLongMessage;
  c.instructions = t.instructions;
  return c;
}

common::Rials UnitPriceCeiling(common::Rials total, common::Quantity count) {
  using Int128 = __int128;
  // Scaling the total by the units of one can leave 64 bits even when the final price fits, hence
  // the wider type.
  const Int128 num = Int128(total) * common::Quantity::kUnitsPerOne;
  const Int128 den = count.units();
  Int128 q = num / den;
  // Integer division drops the fraction towards zero, which is already the ceiling for a negative
  // quotient. So only a positive one with a remainder is raised: 1000 ÷ 3 goes from 333 to 334,
  // -1000 ÷ 3 stays at -333.
  if (num % den != 0 && (num > 0) == (den > 0)) ++q;
  if (q > std::numeric_limits<common::Rials>::max() || q < std::numeric_limits<common::Rials>::min())
    throw std::overflow_error("unit price beyond 64 bits");
  return static_cast<common::Rials>(q);
}

LineCorrectionStatus CorrectLine(db::Connection& conn, qint64 ownerId, qint64 rid, const LineCorrection& c,
                                 common::Rials* confirmedShare, qint64 correcting) {
  db::Transaction tx(conn);
  db::Query read(conn, QStringLiteral("SELECT \"NAMBER\", \"DOZ1\", \"COD1\", \"SAHMSA\", \"ARTICL\" FROM \"C\" WHERE "
                                      "\"RID\" = ? AND \"OPRUID\" = ?") +
                           conn.dialect().lockRowsSuffix());
  read.add(rid).add(ownerId).exec();
  if (!read.next()) return LineCorrectionStatus::kNoLine;
  const common::Parsed<common::Quantity> count = common::Quantity::FromVariant(read.value(0));
  const QString lineCode = read.value(1).toString(), goodsCode = read.value(2).toString();
  const common::Rials organisation = common::Rials(read.value(3).toLongLong());
  const bool nonInsured = read.value(4).toString() == kNonInsured;
  // All five values are copied out before the result is closed, since more queries follow on this
  // connection.
  read.raw().finish();
  // Also keeps a zero divisor away from UnitPriceCeiling.
  if (!count || count->units() <= 0) return LineCorrectionStatus::kBadCount;
  // A line marked non-insured counts as not priced without the confirmation being looked up. On a
  // priced line only a changed organisation's payment is refused; its total, patient's payment and
  // instructions can still be corrected.
  const bool priced = !nonInsured && PricedFromConfirmation(conn, ownerId, lineCode, goodsCode);
  // What the insurer confirmed is what the sale claims: not to be typed over.
  if (c.organisation != organisation && priced) {
    if (confirmedShare) *confirmedShare = organisation;
    return LineCorrectionStatus::kConfirmedShare;
  }
  // Of a sale that claims an insurer's prescription, a line the insurer did not price
  // claims nothing.
  if (c.organisation > 0 && !priced) {
    // A prescription in hand refuses at once. Otherwise the claim of the registered sale decides,
    // and when there is no such claim the payment is accepted.
    if (HandedBackPrescriptionInHand(conn, ownerId)) return LineCorrectionStatus::kNotInsurersLine;
    if (correcting > 0)
      if (const std::optional<ClaimOfSale> claim = ReadClaimOfSale(conn, correcting)) {
        const QString generic = conn.scalar(QStringLiteral("SELECT \"COD5\" FROM \"D\" WHERE \"COD1\" = ?"),
                                            {goodsCode.toLongLong()})
                                    .toString();
        const bool confirmed = std::any_of(claim->lines.begin(), claim->lines.end(), [&](const ClaimedLine& l) {
          return ItemHoldsGoods({l.genericCode, l.goodsCode, QString(), l.count, 0, 0, 0, 0}, goodsCode.toLongLong(), generic);
        });
        if (nonInsured || !confirmed) return LineCorrectionStatus::kNotInsurersLine;
      }
  }
  common::Rials unit = 0;
  try {
    unit = UnitPriceCeiling(c.total, *count);
  } catch (const std::overflow_error&) {
    return LineCorrectionStatus::kTooLarge;
  }
  conn.exec(QStringLiteral("UPDATE \"C\" SET \"SALTOT\" = ?, \"SAHMSA\" = ?, \"SAHMBE\" = ?, \"AKHTEL\" = ?, "
                           "\"FORM1\" = ?, \"SALE\" = ? WHERE \"RID\" = ? AND \"OPRUID\" = ?"),
            {c.total, c.organisation, c.patient, c.difference, c.instructions, unit, rid,
             ownerId});
  tx.commit();
  return LineCorrectionStatus::kCorrected;
}

// Adds the parts with an overflow check, blank ones as 0: "1000", "" and "250" give 1250. The
// first unreadable part ends the sum and is named in the message.
std::variant<common::Rials, QString> SumOrganisationParts(const QStringList& parts) {
  common::Rials sum = 0;
  try {
    for (const QString& p : parts) {
      const std::optional<common::Rials> v = amount(p, false);
      if (!v) return kBadCorrectionAmountMessage.arg(p.trimmed());
      sum = common::AddRials(sum, *v);
    }
  } catch (const std::overflow_error&) {
    // No single part is to blame for an overflow, so the message gets an empty text in place of an
    // amount.
    return kBadCorrectionAmountMessage.arg(QString());
  }
  return sum;
}

}  // namespace dispensing
