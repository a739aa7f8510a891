/*
 * Works out how one goods line is insured by running a fixed chain of steps over shared text
 * fields: the mark, the approved price, the condition and the two percentages. ApplyCoverageRules
 * drives the chain, and a later step may overwrite what an earlier one wrote, so the order of the
 * calls is the order of precedence. The steps get their rows through CoverageLookup, which
 * DbCoverageLookup answers from the database. The coverage row found near the end is handed on to
 * the percentage step, which runs last because it depends on the final mark.
 */
#include "dispensing/core/coverage_rules.h"

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/midwife_lists.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "goods/core/quantity.h"

namespace dispensing {

namespace {

// Compared as exact text with the goods row's group and the prescriber's grade, so the spelling
// here must match the stored data letter for letter.
const QString kDrug = QStringLiteral("دارو");
const QString kMedicalEquipment = QStringLiteral("تجهيزات پزشکي");
const QString kMidwife = QStringLiteral("مامايي");

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A number column's value in its shortest text ("90", not "90.00"); null reads as "".
QString decimalText(const QVariant& v) {
  // The callers compare the result with "0" and test it for emptiness, so a stored zero and a
  // missing price stay distinguishable.
  if (v.isNull()) return QString();
  const common::Parsed<common::Quantity> q = common::Quantity::FromVariant(v);
  return q ? q->toString() : v.toString();
}

// A stock figure (may have decimals, may be negative).
common::Quantity stock(const QString& t) {
  const common::Parsed<common::Quantity> q = common::Quantity::ParseStored(t);
  // The throw leaves ApplyCoverageRules before shareStep, so the percentages then keep their
  // former values.
  if (!q) throw ConversionError(t);
  return *q;
}

// Step 6: the health insurer's price list.
void priceListStep(const CoverageGoods& goods, CoverageFields& f, CoverageLookup& lookup) {
  const std::optional<PriceListEntry> e = lookup.priceList(goods.cod5);
  const bool typed = f.approvedTyped == QLatin1String("1");
  // A row priced empty or "0" counts as listed but not covered and falls through to the
  // non-insured part below.
  if (e && !e->saltot.isEmpty() && e->saltot != QLatin1String("0")) {
    f.mark = kInsured;
    if (typed) {
      // A price the operator typed wins over the list's price, and the condition is then left as
      // it was.
      f.approvedPrice = goods.sale1;
    } else {
      f.approvedPrice = e->saltot;
      f.condition = e->form;
    }
    return;
  }
  f.mark = kNonInsured;
  // Without a list row the approved price is empty; with a row priced at zero it is "0".
  f.approvedPrice = typed ? goods.sale1 : (e ? e->saltot : QString());
  f.condition = kNonInsured;
  f.noListPrice = QStringLiteral("1");
}

// Step 8: an approved price below the sale price is raised to it.
bool priceRaiseRuns(const QString& saleType, const CoverageFields& f) {
  // Health insurer, relief and dotted sale types are the ones priceListStep serves, so leaving
  // them out here keeps the list's price from being overwritten by the sale price.
  if (IsFreeSaleType(saleType) || IsSocialSecuritySaleType(saleType) || IsHealthInsurerSaleType(saleType) ||
      IsReliefSaleType(saleType) || saleType == sale_type::kArmedForces || saleType == sale_type::kArmedForcesVeterans ||
      EndsWithDot(saleType))
    return false;
  return f.mark != kNonInsured;
}

// With SALE1 "800" and SALE "1000" the approved price becomes "1000"; with equal prices nothing is
// written to it. An empty SALE1 counts as 0, so any positive sale price is then taken over.
void priceRaiseStep(CoverageGoods& goods, CoverageFields& f) {
  goods.sale1 = ZeroIfEmpty(goods.sale1);
  goods.sale = ZeroIfEmpty(goods.sale);
  if (ReadAmount(goods.sale1) < ReadAmount(goods.sale)) f.approvedPrice = goods.sale;
}

// Step 9: the coverage list.  Returns the row found.
std::optional<CoverageEntry> coverageListStep(const CoverageHeader& h, const CoverageGoods& goods, CoverageFields& f,
                                              CoverageLookup& lookup) {
  std::optional<CoverageEntry> e = lookup.coverage(goods.cod1, h.saleType);
  if (e) {
    // The row's mark replaces whatever the insurer code and the earlier steps decided, so the
    // operator's override has to be applied once more on top of it. The override is then used up:
    // the next run starts without it.
    f.mark = e->kharej;
    ApplyOverrideRule(f);
    f.lineOverride.clear();
    // A row without a price, or priced "0", keeps the approved price of the earlier steps.
    if (!e->sale1.isEmpty() && e->sale1 != QLatin1String("0"))
      f.approvedPrice = f.approvedTyped == QLatin1String("1") ? goods.sale1 : e->sale1;
    f.condition = e->takhas;
    return e;
  }
  static const QStringList ownCondition = {sale_type::kSocialSecurityOrdinary, sale_type::kSocialSecuritySpecial,
                                           sale_type::kSocialSecurityKidney,   sale_type::kSocialSecurityMs,
                                           sale_type::kSocialSecurityCancer,   sale_type::kArmedForces,
                                           sale_type::kArmedForcesVeterans};
  // These sale types fall back on the goods' own condition; for the others the condition stays as
  // the price list step or an earlier run left it.
  if (ownCondition.contains(h.saleType)) f.condition = goods.articl;
  return std::nullopt;
}

// The insured person's part is derived from the organisation's, so the two make 100 together: 70
// gives 30.
void setPercentages(CoverageFields& f, const common::Percent& org) {
  f.orgPercent = org.toString();
  f.insuredPercent = org.complement().toString();
}

// Step 11: the organisation's and the insured person's percentages.
void shareStep(const CoverageHeader& h, CoverageFields& f, const std::optional<CoverageEntry>& coverage,
               CoverageLookup& lookup) {
  // The mark must be final here. A free or non-insured line gets 0 for both parts, not 0 and 100,
  // and its fee payer is left untouched.
  if (IsFreeSaleType(h.saleType) || f.mark == kNonInsured) {
    f.orgPercent = QStringLiteral("0");
    f.insuredPercent = QStringLiteral("0");
    return;
  }
  // The sale type gives the starting percentages, and an unknown sale type empties them. The
  // operator's entry replaces them, and a coverage row replaces them again unless the operator
  // made an entry. With 70 from the sale type and 90 in the row the line gets 90 and 10; an
  // operator's 80 gives 80 and 20 either way.
  const std::optional<SaleTypeEntry> st = lookup.saleType(h.saleType);
  f.orgPercent = st ? st->s : QString();
  f.insuredPercent = st ? st->s1 : QString();
  f.feePayer = st ? st->prdahk : QString();

  // The operator's entry counts only from 0 to 100; any other number is discarded.
  if (!f.operatorPercent.isEmpty() && !IsPercent(f.operatorPercent)) f.operatorPercent.clear();
  if (!f.operatorPercent.isEmpty()) {
    f.usedPercent = f.operatorPercent;
    setPercentages(f, ReadPercent(f.operatorPercent));
  }

  if (coverage) {
    QString pct = coverage->produc;
    if (!f.operatorPercent.isEmpty()) {
      pct = f.operatorPercent;
      f.usedPercent = f.operatorPercent;
    }
    // A coverage row with a blank percentage means full cover: the line gets 100 and 0 whatever
    // the sale type says.
    if (pct.trimmed().isEmpty()) pct = QStringLiteral("100");
    // A text that is no percentage leaves the values set above.
    if (IsPercent(pct)) setPercentages(f, ReadPercent(pct));
  }
}

}  // namespace

// Changes nothing but the mark, and for other codes not even that, so it can be repeated after the
// steps that rewrite the mark.
void ApplyInsurerCodeRule(const CoverageHeader& header, const CoverageGoods& goods, CoverageFields& fields) {
  if ((goods.grohka == kDrug || goods.grohka == kMedicalEquipment) && header.insurerCode == QLatin1String("1818"))
    fields.mark = kInsured;
  if (header.insurerCode == QLatin1String("1515")) fields.mark = kNonInsured;
}

void ApplyOverrideRule(CoverageFields& fields) {
  if (fields.lineOverride == QLatin1String("A")) fields.mark = kNonInsured;
  if (fields.lineOverride == QLatin1String("B")) fields.mark = kInsured;
}

CoverageOutcome ApplyCoverageRules(const CoverageHeader& h, CoverageGoods& goods, CoverageFields& f,
                                   CoverageLookup& lookup) {
  CoverageOutcome out;
  // Without a goods code the fields keep what they held, the approved price included.
  if (goods.cod1.isEmpty()) return out;

  // The approved unit price belongs to this line alone.
  f.approvedPrice.clear();

  f.unitPrice = goods.sale;
  f.mark = goods.articl;
  f.k1 = goods.k1;
  f.k2 = goods.k2;
  f.k3 = goods.k3;
  ApplyInsurerCodeRule(h, goods, f);

  if (h.prescriberGrade == kMidwife) {
    const MidwifeList list = MidwifeListFor(h.saleType);
    const bool listed = IsMidwifeListed(list, goods.cod5);
    f.mark = listed ? kInsured : kNonInsured;
    // For most lists an unlisted item ends here as non-insured, with 0 for both parts; override,
    // price list, coverage list and stock hints are skipped. Under the social security midwife
    // list the run goes on, and later steps may still change the mark.
    if (!listed && list != MidwifeList::SocialSecurityMidwife) {
      shareStep(h, f, std::nullopt, lookup);
      return out;
    }
  }

  ApplyInsurerCodeRule(h, goods, f);
  ApplyOverrideRule(f);

  if (IsHealthInsurerSaleType(h.saleType) || IsReliefSaleType(h.saleType) || EndsWithDot(h.saleType))
    priceListStep(goods, f, lookup);

  // priceListStep sets the mark by itself, so the insurer code and then the override must be
  // applied again; the override comes second and wins.
  ApplyInsurerCodeRule(h, goods, f);
  ApplyOverrideRule(f);

  if (priceRaiseRuns(h.saleType, f)) priceRaiseStep(goods, f);

  // Runs after the price raise so that a price in the coverage row has the last word.
  const std::optional<CoverageEntry> coverage = coverageListStep(h, goods, f, lookup);

  out.countFocusColour = true;
  // Empty figures become "0" first so that they can be read as numbers below.
  goods.supdru = ZeroIfEmpty(goods.supdru);
  goods.mindur = ZeroIfEmpty(goods.mindur);
  goods.stodru = ZeroIfEmpty(goods.stodru);
  goods.mintot = ZeroIfEmpty(goods.mintot);
  // Strictly below: a stock of 5 with a minimum of 5 shows no hint, 4 does.
  out.showRequestHint = stock(goods.supdru) < stock(goods.mindur);
  out.showOrderHint = stock(goods.stodru) < stock(goods.mintot);

  shareStep(h, f, coverage, lookup);
  return out;
}

CoverageDisplay LoadCoverageDisplay(db::Connection& conn, const QString& cod1, const QString& cod5,
                                    const QString& stage) {
  CoverageDisplay d;
  DbCoverageLookup lookup(conn);
  if (const std::optional<CoverageEntry> e = lookup.coverage(cod1, sale_type::kSocialSecurityOrdinary))
    d.socialPercent = e->produc;
  // An empty text counts as not numeric: "12" is kept, while "", "1.5" and "-" show as "0".
  bool digits = !stage.isEmpty();
  for (QChar c : stage)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) digits = false;
  d.socialPerUnit = digits ? stage : QStringLiteral("0");
  // The same filter and order as DbCoverageLookup::priceList, so the display shows the row that
  // prices the line.
  db::Query q(conn, QStringLiteral("SELECT \"SALTOT\", \"DR2\", \"DR1\" FROM \"AA\" WHERE \"NAME3\" = ? "
                                   "AND COALESCE(\"OPRATO\", '') = '' ORDER BY \"primar\" LIMIT 1"));
  q.add(cod5).exec();
  if (q.next()) {
    d.healthPrice = decimalText(q.value(0));
    d.healthPerUnit = decimalText(q.value(1));
    d.usedPercent = decimalText(q.value(2));
  }
  return d;
}

std::optional<PriceListEntry> DbCoverageLookup::priceList(const QString& cod5) {
  // Price-list rows never carry an operator; the hospital sheets' work rows in the same
  // table always do.
  db::Query q(conn_, QStringLiteral("SELECT \"SALTOT\", \"FORM\" FROM \"AA\" WHERE \"NAME3\" = ? "
                                    "AND COALESCE(\"OPRATO\", '') = '' ORDER BY \"primar\" LIMIT 1"));
  q.add(cod5).exec();
  if (!q.next()) return std::nullopt;
  return PriceListEntry{decimalText(q.value(0)), text(q.value(1))};
}

std::optional<CoverageEntry> DbCoverageLookup::coverage(const QString& cod1, const QString& saleType) {
  bool ok = false;
  const qint64 code = cod1.trimmed().toLongLong(&ok);
  // A code that is no whole number is treated as having no coverage row, not as an error.
  if (!ok) return std::nullopt;
  db::Query q(conn_, QStringLiteral("SELECT \"KHAREJ\", \"SALE1\", \"TAKHAS\", \"PRODUC\" FROM \"CKHARG\" "
                                    "WHERE \"COD1\" = ? AND \"NUMEBE\" = ? ORDER BY \"PRIMAR\" LIMIT 1"));
  q.add(code).add(saleType).exec();
  if (!q.next()) return std::nullopt;
  return CoverageEntry{text(q.value(0)), decimalText(q.value(1)), text(q.value(2)), text(q.value(3))};
}

std::optional<SaleTypeEntry> DbCoverageLookup::saleType(const QString& name) {
  db::Query q(conn_, QStringLiteral("SELECT \"S\", \"S1\", \"PRDAHK\" FROM \"CNOEFR\" WHERE \"NOF\" = ? "
                                    "ORDER BY \"COD\" LIMIT 1"));
  q.add(name).exec();
  if (!q.next()) return std::nullopt;
  return SaleTypeEntry{text(q.value(0)), text(q.value(1)), text(q.value(2))};
}

}  // namespace dispensing
