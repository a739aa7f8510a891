/*
 * Decides from the field texts alone how a line goes on before it is added. Each run copies the
 * price, condition and list-price mark into a CheckOutcome, then walks a fixed order of steps and
 * returns at the first one that settles the action, so the order of the steps is part of the rule.
 * Both runs begin with the count and fall through to addStep when nothing stopped them. The full
 * run repairs a missing price and has two question gates; the short run refuses the price instead
 * and has one gate.
 */
#include "dispensing/core/line_checks.h"

#include "common/core/typed_text.h"

#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

// Conditions that need no question: all six for the goods row's own condition, four for
// the condition from the insurer's lists, three in the short checks.
const QStringList& noQuestionForGoods() {
  static const QStringList t = {QStringLiteral("-"), QStringLiteral("به شرط توليد"), QStringLiteral("بشرطتوليد"),
                                QStringLiteral("بشرط توليد"), QStringLiteral("غيربيمه اي"), QStringLiteral("غير بيمه اي")};
  return t;
}
const QStringList& noQuestionForListCondition() {
  static const QStringList t = {QStringLiteral("-"), QStringLiteral("به شرط توليد"), QStringLiteral("غيربيمه اي"),
                                QStringLiteral("غير بيمه اي")};
  return t;
}
const QStringList& noQuestionShort() {
  static const QStringList t = {QStringLiteral("-"), QStringLiteral("به شرط توليد"),
                                QStringLiteral("غيربيمه اي")};
  return t;
}

bool isSpecialistGrade(const QString& grade) {
  return grade == line_text::kSpecialist || grade == line_text::kSubSpecialist;
}

bool priceMissing(const QString& price) { return price.isEmpty() || price == QLatin1String("0"); }

// Step 2 of the full checks: the question is not asked at all.
bool questionSkipped(const LineCheckInput& in) {
  // Any one of the four reasons is enough. The requested count is only tested for being non-empty,
  // so even the text "0" skips the question.
  return FreeOfQuestionSaleTypes().contains(in.saleType) || in.overrideMark == QLatin1String("A") ||
         in.k3 == QLatin1String("T") || !in.requestedCount.isEmpty();
}

// The price refusal of the short checks.
bool priceRefused(const LineCheckInput& in, ShortEntry entry) {
  // A scan knows neither the write-off nor the placeholder exemption below: with a prescription, a
  // "-" item priced "0" is refused here, while a template line of the same item passes unless a
  // registered prescription is being edited.
  if (entry == ShortEntry::Barcode)
    return !in.withoutPrescription && priceMissing(in.approvedPrice) && !in.tradeName.isEmpty();
  if (in.surname == line_text::kWaste) return false;
  if (in.tradeName == QLatin1String("-") && !in.editingRegistered) return false;
  return priceMissing(in.approvedPrice) && !in.tradeName.isEmpty();
}

// The add step, with or without the rule for goods always dispensed as insured.
CheckOutcome addStep(const LineCheckInput& in, CheckOutcome out, bool cod6Rule) {
  // Tested before the price, so these goods go through insurance even when the price text is
  // empty.
  if (cod6Rule && in.cod6 == QLatin1String("7")) {
    out.action = CheckAction::AddThroughInsure;
    return out;
  }
  // Reads the outcome's price and not the input's, so the full checks' repair counts: an empty
  // price turned into "1" leads to Offer, while a write-off's empty price stays empty and gives
  // None.
  out.action = !in.count.isEmpty() && PriceTextNotBelowZero(out.approvedPrice) ? CheckAction::Offer : CheckAction::None;
  return out;
}

}  // namespace

bool CountTextKept(const QString& text) {
  // With longer texts gone, left(7) below covers the whole text: "12.5" is kept, "1.2.3" is not.
  if (text.size() >= 8) return false;
  return text.left(7).count(QLatin1Char('.')) < 2;
}

bool CountKeyAccepted(QChar c) {
  const ushort u = c.unicode();
  if (u == 8 || u == 13 || u == 16 || u == 17 || u == 18 || u == 27) return true;
  return c == QLatin1Char(' ') || c == QLatin1Char('.') || common::IsTypedDigit(c);
}

std::optional<common::Quantity> ParseLineCount(const QString& text) {
  const common::Parsed<common::Quantity> q = common::Quantity::Parse(text);
  if (!q) return std::nullopt;
  return *q;
}

// Whole texts are compared, so each spelling, even the one with a doubled blank, needs its own
// entry. A variant that is absent here is treated as an ordinary condition and leads to the
// coverage question.
bool IsSpecialistOnly(const QString& condition) {
  static const QStringList t = {QStringLiteral("با تجويزمتخصص"), QStringLiteral("باتجويز متخصص"), QStringLiteral("با تجويز متخصص"),
                                QStringLiteral("تجويز متخصص"), QStringLiteral("تجويز  متخصص"), QStringLiteral("باتجويزمتخصص"),
                                QStringLiteral("تجويزمتخصص"), QStringLiteral("تجويزتوسط متخصص")};
  return t.contains(condition);
}

const QStringList& FreeOfQuestionSaleTypes() {
  static const QStringList t = {sale_type::kOtc, sale_type::kCosmeticNoPrescription, sale_type::kFreePrescription};
  return t;
}

// These sale types still go through the specialist tests and miss only the question. OTC matters
// at the second gate alone, because questionSkipped has already kept it out of the first.
bool SkipsQuestionOnly(const QString& saleType) {
  return saleType == sale_type::kOtc || saleType == line_text::kReturn100 || saleType == line_text::kReturn30;
}

bool PriceTextNotBelowZero(const QString& price) {
  return !price.isEmpty() && QString::compare(price, QStringLiteral("0"), Qt::CaseSensitive) >= 0;
}

CheckOutcome RunFullChecks(const LineCheckInput& in) {
  CheckOutcome out;
  out.approvedPrice = in.approvedPrice;
  out.condition = in.condition;
  out.noListPrice = in.noListPrice;
  if (!ParseLineCount(in.count)) {
    out.action = CheckAction::BadCount;
    return out;
  }
  // 1. An item without an approved price gets "1" (not for a write-off, nor for a
  // placeholder item outside the editing of a registered prescription).
  if (in.surname != line_text::kWaste && (in.tradeName != QLatin1String("-") || in.editingRegistered) &&
      priceMissing(out.approvedPrice))
    out.approvedPrice = QStringLiteral("1");

  // 2 and 3. The first question gate.
  if (!questionSkipped(in)) {
    // The condition from the insurer's lists wins over the goods row's own. With such a condition,
    // any text in noListPrice closes this gate and leaves the line to the second one, which reacts
    // to "1" only.
    const bool fromList = !in.condition.isEmpty();
    const QString c = fromList ? in.condition : in.goodsCondition;
    const bool needsNone = fromList ? noQuestionForListCondition().contains(c) || !in.noListPrice.isEmpty()
                                    : noQuestionForGoods().contains(c);
    if (!needsNone) {
      auto clearList = [&] {
        if (fromList) out.condition.clear(), out.noListPrice.clear();
      };
      // Only the general, specialist and sub-specialist grades are settled without asking. A
      // midwife's or dentist's grade passes both tests and reaches the question for the same
      // condition.
      if (in.grade == line_text::kGeneral && IsSpecialistOnly(c)) {
        clearList();
        out.action = CheckAction::AddNonInsured;
        return out;
      }
      if (isSpecialistGrade(in.grade) && IsSpecialistOnly(c)) {
        clearList();
        out.action = CheckAction::AddInsured;
        return out;
      }
      if (!SkipsQuestionOnly(in.saleType)) {
        clearList();
        out.action = CheckAction::AskCoverage;
        out.question = c;
        return out;
      }
    }
  }

  // 4. The second gate: a line the health insurer's price list left without a price.
  if (!noQuestionForListCondition().contains(in.condition) && in.noListPrice == QLatin1String("1")) {
    // questionSkipped does not cover this gate: a line with k3 "T" passes the first one unasked,
    // yet is asked here when its list price mark is "1".
    const QString& c = in.condition;
    if (in.grade == line_text::kGeneral && IsSpecialistOnly(c)) {
      out.action = CheckAction::AddNonInsured;
      return out;
    }
    if (isSpecialistGrade(in.grade) && IsSpecialistOnly(c)) {
      out.noListPrice.clear();
      out.action = CheckAction::AddInsured;
      return out;
    }
    if (!SkipsQuestionOnly(in.saleType)) {
      out.noListPrice.clear();
      out.action = CheckAction::AskCoverage;
      out.question = c;
      return out;
    }
  }

  // 5 and 6.
  out = addStep(in, out, true);
  // Cleared on the way out whatever addStep chose, while the condition stays in the outcome. The
  // short checks do the reverse and clear the condition.
  out.noListPrice.clear();
  return out;
}

CheckOutcome RunShortChecks(const LineCheckInput& in, ShortEntry entry) {
  CheckOutcome out;
  out.approvedPrice = in.approvedPrice;
  out.condition = in.condition;
  out.noListPrice = in.noListPrice;
  if (!ParseLineCount(in.count)) {
    out.action = CheckAction::BadCount;
    return out;
  }
  // Comes before the question, so nobody is asked about a line that cannot be added anyway.
  if (priceRefused(in, entry)) {
    out.action = CheckAction::RefusePrice;
    return out;
  }
  if (!in.count.isEmpty() && !questionSkipped(in)) {
    const QString c = in.condition.isEmpty() ? in.goodsCondition : in.condition;
    if (!noQuestionShort().contains(c)) {
      out.action = CheckAction::AskCoverage;
      out.question = c;
      return out;
    }
  }
  out.condition.clear();
  const bool cod6Rule = entry == ShortEntry::CountEdit || entry == ShortEntry::Swap;
  return addStep(in, out, cod6Rule);
}

}  // namespace dispensing
