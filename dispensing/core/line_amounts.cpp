#include "dispensing/core/line_amounts.h"

#include "common/core/money.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

using common::MultiplyHalfEven;
using common::Rials;

bool emptyOrZero(const QString& t) { return t.isEmpty() || t == QLatin1String("0"); }

// Both insurers' items share these conditions.
bool itemMatchesGoods(const PrescribedItem& item, const LineGoods& goods) {
  if (emptyOrZero(item.adres3) || emptyOrZero(item.adres5)) return false;
  if (item.adres7 == QLatin1String("1") || item.adres7 == QLatin1String("2")) return false;
  if (IsNonInsuredForm(goods.articl)) return false;
  if (goods.cod5 == QLatin1String("01311") || goods.cod5 == QLatin1String("66661")) return false;
  return goods.cod5 == item.adres3;
}

// The price difference of an item priced by the insurer's service.
void servicePriceDifference(const common::Quantity n, const PrescribedItem& item, const LineGoods& goods,
                            LineAmountFields& f) {
  if (ReadAmount(ZeroIfEmpty(goods.sale)) <= ReadAmount(item.adres5)) {
    f.priceDifference = QStringLiteral("0");
  } else {
    const Rials total = MultiplyHalfEven(n, ReadAmount(ZeroIfEmpty(goods.sale)));
    f.lineTotal = AmountText(total);
    f.priceDifference = AmountText(common::SubtractRials(total, ReadAmount(f.approvedTotal)));
  }
}

void applyFamily(const QString& count, const QString& price, const QString& perUnit, const QString& percent,
                 LineAmountFields& f) {
  const FamilyShares s = FamilyFormula(count, price, perUnit, percent);
  f.insuredShare = AmountText(s.insured);
  f.orgShare = AmountText(s.organisation);
  f.approvedTotal = AmountText(s.approvedTotal);
}

// The item of a fetched electronic prescription and the service's row for it, when the
// insurer's figures price the line (the item cases of both families).
struct ItemCase {
  std::optional<ServiceShares> row;  // the service's row of the item, when one was found
  bool applies = false;              // the row's figures price the line
};

enum class Family { kNone, kHealthInsurer, kSocialSecurity };

ItemCase findItemCase(Family family, const LineGoods& goods, const std::optional<PrescribedItem>& item,
                      ServiceShareLookup* services) {
  ItemCase c;
  if (!item || !services) return c;
  if (family == Family::kHealthInsurer && item->origin == QLatin1String("K") && itemMatchesGoods(*item, goods)) {
    c.row = services->healthInsurer(*item);
    c.applies = c.row.has_value();
  } else if (family == Family::kSocialSecurity && item->origin == QLatin1String("T") && itemMatchesGoods(*item, goods)) {
    c.row = services->socialSecurity(*item);
    // A row the service priced is the registration's answer, a share of 0 too: an item the
    // organisation pays nothing for goes back with no count to deliver.  An item handed back
    // without a count but with a share keeps the formula, as it always has.
    const bool priced = c.row && !c.row->organisation.trimmed().isEmpty();
    const bool nothingForTheOrganisation = priced && ReadAmount(c.row->organisation) == 0;
    c.applies = priced && (item->adres4 != QLatin1String("0") || nothingForTheOrganisation);
  }
  return c;
}

// The count the insurer confirmed for the item; 0 when it confirmed none.
common::Quantity confirmedCount(const PrescribedItem& item) { return ReadCount(ZeroIfEmpty(item.adres4.trimmed())); }

// The insurer priced the c units it confirmed together.  A line of n of them (n below c,
// decimals included) carries n/c of the approved total and of the organisation's share,
// and the insured person the rest, so the shares add up; a line of all c units, or an
// item confirmed without a count, carries the figures as the service gave them.
void takeServiceShares(common::Quantity n, const PrescribedItem& item, const ServiceShares& s, LineAmountFields& f) {
  const Rials organisation = ReadAmount(s.organisation);
  const Rials insured = ReadAmount(s.insured);
  const Rials approved = ReadAmount(s.approved);
  const common::Quantity c = confirmedCount(item);
  if (c.isZero() || n == c) {
    f.orgShare = AmountText(organisation);
    f.insuredShare = AmountText(insured);
    f.approvedTotal = AmountText(approved);
    return;
  }
  const Rials total = common::ShareOfCountHalfEven(approved, n, c);
  const Rials organisationPart = common::ShareOfCountHalfEven(organisation, n, c);
  f.approvedTotal = AmountText(total);
  f.orgShare = AmountText(organisationPart);
  f.insuredShare = AmountText(common::SubtractRials(total, organisationPart));
}

// Step 1.6: the health insurer's family.
void healthFamily(common::Quantity n, LineGoods& goods, LineAmountFields& f, const std::optional<PrescribedItem>& item,
                  const ItemCase& itemCase) {
  if (itemCase.applies) {
    f.display.healthPerUnit = ZeroIfEmpty(item->adres10);
    takeServiceShares(n, *item, *itemCase.row, f);
    servicePriceDifference(n, *item, goods, f);
    return;
  }
  f.display.healthPerUnit = ZeroIfEmpty(f.display.healthPerUnit);
  if (f.approvedTyped == QLatin1String("1")) {
    f.display.healthPrice = goods.sale1;
    f.approvedTyped.clear();
  }
  // An item the insurer's price list does not price (a line made insured by the coverage
  // list or the operator) is priced on its approved unit price, and a list without a
  // percentage takes the line's own organisation percentage.
  const QString price = !f.display.healthPrice.isEmpty() ? f.display.healthPrice
                        : !f.approvedPrice.isEmpty()     ? f.approvedPrice
                                                         : goods.sale1;
  const QString percent = f.display.usedPercent.isEmpty() ? f.orgPercent : f.display.usedPercent;
  applyFamily(f.count, price, f.display.healthPerUnit, percent, f);
}

// Step 1.7: the social-security family.
void socialFamily(common::Quantity n, LineGoods& goods, LineAmountFields& f, const std::optional<PrescribedItem>& item,
                  const ItemCase& itemCase) {
  if (itemCase.row) {
    f.display.socialPerUnit = ZeroIfEmpty(item->adres10);
    if (itemCase.applies) {
      takeServiceShares(n, *item, *itemCase.row, f);
      servicePriceDifference(n, *item, goods, f);
      return;
    }
  }
  f.display.socialPerUnit = ZeroIfEmpty(f.display.socialPerUnit);
  if (f.approvedTyped == QLatin1String("1")) f.approvedTyped.clear();
  f.display.healthPrice = goods.sale1;
  if (f.display.socialPercent.isEmpty()) f.display.socialPercent = QStringLiteral("70");
  if (f.operatorPercent.isEmpty()) f.display.usedPercent = f.display.socialPercent;
  f.operatorPercent.clear();
  applyFamily(f.count, f.display.healthPrice, f.display.socialPerUnit, f.display.usedPercent, f);
}

}  // namespace

FamilyShares FamilyFormula(const QString& count, const QString& unitPrice, const QString& perUnit,
                           const QString& percent) {
  const common::Quantity n = ReadCount(count);
  const Rials p = ReadAmount(unitPrice);
  const Rials l = ReadAmount(perUnit);
  const common::Percent pct = ReadPercent(percent);
  const Rials b = MultiplyHalfEven(n, common::SubtractRials(p, l));
  const Rials a = common::PercentOfCeil(pct, b);
  FamilyShares s;
  s.approvedTotal = MultiplyHalfEven(n, p);
  s.insured = common::SubtractRials(b, a);
  // n × L + a, in whole rials: the rest of the approved total, so the shares add up.
  s.organisation = common::SubtractRials(s.approvedTotal, s.insured);
  return s;
}

std::optional<int> ItemOfGoods(const std::vector<HandedBackItemGoods>& items, int current, const QString& cod1,
                               const QString& cod5) {
  const auto find = [&](const auto& belongs) -> std::optional<int> {
    if (current >= 0 && current < int(items.size()) && belongs(items[size_t(current)])) return current;
    for (int i = 0; i < int(items.size()); ++i)
      if (belongs(items[size_t(i)])) return i;
    return std::nullopt;
  };
  const QString goods = cod1.trimmed();
  const QString generic = cod5.trimmed();
  // A goods code names goods of the item's generic code only: of an item confirmed for a
  // generic code, goods without one are not its goods.
  const auto ofGeneric = [&](const HandedBackItemGoods& i) {
    return i.genericCode.trimmed().isEmpty() || i.genericCode.trimmed() == generic;
  };
  if (!emptyOrZero(goods))
    if (const std::optional<int> named =
            find([&](const HandedBackItemGoods& i) { return i.goodsCode.trimmed() == goods && ofGeneric(i); }))
      return named;
  if (generic.isEmpty()) return std::nullopt;
  return find([&](const HandedBackItemGoods& i) { return i.genericCode.trimmed() == generic; });
}

QString ConfirmedCountRefusal(common::Quantity confirmed) {
  return QStringLiteral("بيمه اين قلم را براي %1 عدد تاييد کرده است و تعداد بيش از %1 با سهم بيمه ثبت نمي شود. "
                        "تعداد اضافه را در رديفي جداگانه، غيربيمه اي، ثبت کنيد.")
      .arg(confirmed.toString());
}

bool ComputeLineAmounts(const QString& saleType, LineGoods& goods, LineAmountFields& f,
                        const std::optional<PrescribedItem>& item, ServiceShareLookup* services) {
  const bool counted = !f.count.isEmpty();
  f.refusal.clear();
  if (counted) {
    f.unitPrice = ZeroIfEmpty(f.unitPrice);
    goods.sale1 = ZeroIfEmpty(goods.sale1);
    const common::Quantity n = ReadCount(f.count);
    const bool nonInsured = f.mark == kNonInsured;

    if (!IsPaidWithoutInsurer(saleType) && !nonInsured) {
      const Family family = IsHealthInsurerFamily(saleType)     ? Family::kHealthInsurer
                            : IsSocialSecurityFamily(saleType) ? Family::kSocialSecurity
                                                                : Family::kNone;
      const ItemCase itemCase = findItemCase(family, goods, item, services);
      // The insurer's figures are for the count it confirmed: more units than that are
      // not the insurer's to pay, and nothing is priced.
      if (itemCase.applies) {
        const common::Quantity confirmed = confirmedCount(*item);
        if (!confirmed.isZero() && n > confirmed) {
          f.refusal = ConfirmedCountRefusal(confirmed);
          return counted;
        }
      }
      // Step 1: an insured line.
      const Rials lineTotal = MultiplyHalfEven(n, ReadAmount(f.unitPrice));
      f.lineTotal = AmountText(lineTotal);
      f.priceDifference = QStringLiteral("0");
      Rials approved = MultiplyHalfEven(n, ReadAmount(f.approvedPrice.isEmpty() ? goods.sale1 : f.approvedPrice));
      if (EndsWithStar(saleType))
        approved = MultiplyHalfEven(n, std::min(ReadAmount(ZeroIfEmpty(goods.sale)), ReadAmount(goods.sale1)));
      f.approvedTotal = AmountText(approved);
      f.priceDifference = AmountText(std::max<Rials>(0, common::SubtractRials(lineTotal, approved)));
      const common::ShareSplit split = common::SplitByPercent(approved, ReadPercent(f.orgPercent));
      f.orgShare = AmountText(split.organisation);
      f.insuredShare = AmountText(split.insured);

      if (family == Family::kHealthInsurer) healthFamily(n, goods, f, item, itemCase);
      else if (family == Family::kSocialSecurity) socialFamily(n, goods, f, item, itemCase);

      f.unitPrice = f.approvedPrice.isEmpty() ? goods.sale1 : f.approvedPrice;
      f.lineTotal = f.approvedTotal;
      f.addEnabled = true;
      f.approvedPrice.clear();
    } else {
      // Step 2: a non-insured line, or one paid wholly by the customer (a free sale or its
      // return), never priced below the approved price.
      if (ReadAmount(goods.sale1) > ReadAmount(f.unitPrice)) f.unitPrice = goods.sale1;
      f.priceDifference = f.approvedTotal = f.orgShare = f.insuredShare = QStringLiteral("0");
      f.lineTotal = AmountText(MultiplyHalfEven(n, ReadAmount(f.unitPrice)));
      f.addEnabled = true;
      // The approved price the rules left belongs to this line only.
      f.approvedPrice.clear();
    }

    // Step 3: a similar drug.
    if (f.similarVisible) {
      if (!nonInsured) {
        if (f.similarMark == kSimilarDrug) {
          f.similarAmount = f.lineTotal;
          f.priceDifference = QStringLiteral("0");
        } else {
          f.similarAmount = QStringLiteral("0");
        }
      } else {
        f.similarAmount = QStringLiteral("0");
        f.similarMark.clear();
      }
    } else {
      f.similarAmount = QStringLiteral("0");
    }
    f.orgShare = ZeroIfEmpty(f.orgShare);
    f.insuredShare = ZeroIfEmpty(f.insuredShare);
  }
  f.nonInsuredFlag = f.mark == kNonInsured ? QStringLiteral("1") : QStringLiteral("0");
  return counted;
}

}  // namespace dispensing
