#include "dispensing/core/claimed_lines.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"

namespace dispensing {

namespace {

// The shares of one confirmed line, whatever item asks.
class ConfirmedLineShares : public ServiceShareLookup {
 public:
  explicit ConfirmedLineShares(const ClaimedLine& l)
      : shares_{QString::number(l.organisation), QString::number(l.insured), QString::number(l.total)} {}
  std::optional<ServiceShares> healthInsurer(const PrescribedItem&) override { return shares_; }
  std::optional<ServiceShares> socialSecurity(const PrescribedItem&) override { return shares_; }

 private:
  ServiceShares shares_;
};

struct WorkRow {
  qint64 rid = 0, cod1 = 0;
  QString name, count, mark, unitPrice, similar;
  LineGoods goods;
};

struct Priced {
  common::Rials lineTotal = 0, difference = 0, approved = 0, organisation = 0, insured = 0;
  common::Rials unitPrice = 0;  // the unit price the insurer confirmed
};

// The unit price the insurer confirmed for the line: what the counter takes from the
// handed-back item as the line's price.
common::Rials ConfirmedUnitPrice(const ClaimedLine& confirmed) {
  const common::Rials unit = confirmed.count.isZero() ? confirmed.total
                                                      : common::ShareOfCountHalfEven(confirmed.total, common::Quantity::Whole(1),
                                                                                     confirmed.count);
  return std::max<common::Rials>(1, unit);
}

// The counter's amounts of count units of the goods priced from the confirmed line.
Priced PriceFrom(const QString& service, const ClaimedLine& confirmed, const QString& saleType, const WorkRow& row,
                 common::Quantity count) {
  Priced p;
  const common::Rials unit = ConfirmedUnitPrice(confirmed);
  p.unitPrice = unit;
  if (count.isZero()) return p;
  // The confirmed line is this goods' line: the item stands on the goods' generic code.
  const QString key = confirmed.genericCode.isEmpty() ? QStringLiteral("*") : confirmed.genericCode;
  LineGoods goods = row.goods;
  goods.cod5 = key;
  PrescribedItem item;
  item.origin = service == kHealthInsurerService ? QStringLiteral("K") : QStringLiteral("T");
  item.adres3 = key;
  item.adres4 = confirmed.count.toString();
  item.adres5 = QString::number(unit);
  item.adres7 = QStringLiteral("0");
  LineAmountFields f;
  f.count = count.toString();
  f.mark = kInsured;
  f.orgPercent = QStringLiteral("0");
  f.unitPrice = row.unitPrice;
  ConfirmedLineShares shares(confirmed);
  ComputeLineAmounts(saleType, goods, f, item, &shares);
  p.lineTotal = ReadAmount(f.lineTotal);
  p.difference = ReadAmount(f.priceDifference);
  p.approved = ReadAmount(f.approvedTotal);
  p.organisation = ReadAmount(f.orgShare);
  p.insured = ReadAmount(f.insuredShare);
  return p;
}

}  // namespace

QString PriceLinesFromClaim(db::Connection& conn, qint64 owner, const ClaimOfSale& claim, const QString& saleType,
                            const std::set<qint64>& untagged) {
  if (!SaleTypeOfService(claim.service, saleType)) return kClaimedSaleTypeRefused.arg(saleType, claim.identifier);
  // The codes written here are the registered sale's; an insurer's prescription handed back
  // to this operator's counter meanwhile is not this sale's to carry.
  if (const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner))
    return kCorrectionWithPrescriptionInHand.arg(inHand->identifier);
  const bool goodsKept = db::TableNames(conn).contains(QStringLiteral("D"));
  std::vector<WorkRow> rows;
  {
    db::Query q(conn, QStringLiteral("SELECT c.\"RID\", c.\"COD1\", c.\"NAME1\", c.\"NAMBER\", c.\"ARTICL\", c.\"SALE\", "
                                     "c.\"MOSHAB\", %1 FROM \"C\" c %2 WHERE c.\"OPRUID\" = ? ORDER BY c.\"RADEF\", c.\"RID\"")
                          .arg(goodsKept ? QStringLiteral("d.\"COD5\", d.\"SALE\", d.\"SALE1\", d.\"ARTICL\"")
                                         : QStringLiteral("'', '', '', ''"),
                               goodsKept ? QStringLiteral("LEFT JOIN \"D\" d ON d.\"COD1\" = c.\"COD1\"") : QString()));
    q.add(owner).exec();
    while (q.next()) {
      WorkRow r;
      r.rid = q.value(0).toLongLong();
      r.cod1 = q.value(1).toLongLong();
      r.name = q.value(2).toString().trimmed();
      r.count = common::Quantity::FromVariant(q.value(3)).valueOr(common::Quantity()).toString();
      r.mark = q.value(4).toString();
      r.unitPrice = q.value(5).toString();
      r.similar = q.value(6).toString();
      r.goods = {ZeroIfEmpty(q.value(9).toString()), q.value(8).toString(), q.value(10).toString(),
                 q.value(7).toString().trimmed()};
      rows.push_back(r);
    }
  }
  struct Pool {
    ClaimedLine line;
    common::Quantity used;
    Priced priced;  // what the lines before took of it
  };
  std::vector<Pool> pools;
  for (const ClaimedLine& l : claim.lines) pools.push_back({l, common::Quantity(), {}});
  struct Write {
    qint64 rid;
    Priced p;
    bool insured;
    QString code;
    bool similar;
    bool kept;  // its amounts stay: only its code goes
  };
  std::vector<Write> writes;
  for (const WorkRow& r : rows) {
    if (r.cod1 <= 0) continue;
    if (r.mark == kNonInsured) {
      // The units beyond the confirmed count, or goods the insurer is not asked to pay for.
      writes.push_back({r.rid, {}, false, QStringLiteral("."), false, true});
      continue;
    }
    // The first confirmed line that belongs, and the first of them with units left.
    const auto pick = [&](const auto& belongs) -> std::pair<Pool*, Pool*> {
      Pool* first = nullptr;
      for (Pool& p : pools) {
        if (!belongs(p.line)) continue;
        if (!first) first = &p;
        if (p.used < p.line.count) return {first, &p};
      }
      return {first, nullptr};
    };
    auto [found, pool] = pick([&](const ClaimedLine& l) { return l.goodsCode == r.cod1; });
    if (!found && !r.goods.cod5.isEmpty())
      std::tie(found, pool) = pick([&](const ClaimedLine& l) { return l.genericCode == r.goods.cod5; });
    const common::Quantity n = ReadCount(r.count);
    if (found) {
      if (!pool) return QStringLiteral("«%1»: ").arg(r.name) + ConfirmedCountRefusal(found->line.count);
      if (pool->used + n > pool->line.count)
        return QStringLiteral("«%1»: ").arg(r.name) + ConfirmedCountRefusal(pool->line.count);
      // The lines of one confirmed line together carry what the counter gives their count:
      // this one the part its units add.
      pool->used += n;
      const Priced upTo = PriceFrom(claim.service, pool->line, saleType, r, pool->used);
      Priced p;
      p.lineTotal = upTo.lineTotal - pool->priced.lineTotal;
      p.difference = upTo.difference - pool->priced.difference;
      p.approved = upTo.approved - pool->priced.approved;
      p.organisation = upTo.organisation - pool->priced.organisation;
      p.insured = upTo.insured - pool->priced.insured;
      p.unitPrice = upTo.unitPrice;
      pool->priced = upTo;
      writes.push_back({r.rid, p, true, claim.identifier, r.similar == kSimilarDrug, false});
      continue;
    }
    // Goods the insurer did not confirm: kept as the sale had them, or added non-insured.
    writes.push_back({r.rid, {}, false, QStringLiteral("."), false, untagged.count(r.cod1) > 0});
  }
  for (const Write& w : writes) {
    if (w.kept) {
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"RID\" = ?"), {w.code, w.rid});
      continue;
    }
    if (w.insured) {
      // Its prices are the insurer's, as the counter stores them for a line of the
      // handed-back prescription (a line entered again here carried the goods' own).
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"SALE\" = ?, \"SALE1\" = ?, \"SALTOT\" = ?, \"AKHTEL\" = ?, "
                               "\"SALE1T\" = ?, \"SAHMSA\" = ?, \"SAHMBE\" = ?, \"SATOTM\" = ?, \"DOZ1\" = ? "
                               "WHERE \"RID\" = ?"),
                {w.p.unitPrice, AmountText(w.p.unitPrice), w.p.lineTotal, w.p.difference, QString::number(w.p.approved),
                 w.p.organisation, w.p.insured, w.similar ? w.p.lineTotal : 0, w.code, w.rid});
      continue;
    }
    // Non-insured, as the counter prices such a line: never below the approved price.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const WorkRow& r) { return r.rid == w.rid; });
    LineGoods goods = row->goods;
    LineAmountFields f;
    f.count = row->count;
    f.mark = kNonInsured;
    f.orgPercent = QStringLiteral("0");
    f.unitPrice = row->unitPrice;
    ComputeLineAmounts(saleType, goods, f);
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"ARTICL\" = ?, \"SALE\" = ?, \"SALTOT\" = ?, \"AKHTEL\" = 0, "
                             "\"SALE1T\" = '0', \"SAHMSA\" = 0, \"SAHMBE\" = 0, \"SATOTM\" = 0, \"DOZ1\" = ? "
                             "WHERE \"RID\" = ?"),
              {kNonInsured, ReadAmount(f.unitPrice), ReadAmount(f.lineTotal), w.code, w.rid});
  }
  return {};
}

}  // namespace dispensing
