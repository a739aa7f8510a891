#include "dispensing/core/claimed_lines.h"

#include <algorithm>
#include <vector>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/service_shares.h"

namespace dispensing {

namespace {

struct WorkRow {
  qint64 rid = 0, cod1 = 0;
  QString name, count, mark, unitPrice, similar, code;
  common::Rials total = 0, organisation = 0, insured = 0, difference = 0;
  LineGoods goods;
};

// The unit price the insurer confirmed for the line: what the counter takes from the
// handed-back item as the line's price.
common::Rials ConfirmedUnitPrice(const ClaimedLine& confirmed) {
  const common::Rials unit = confirmed.count.isZero() ? confirmed.total
                                                      : common::ShareOfCountHalfEven(confirmed.total, common::Quantity::Whole(1),
                                                                                     confirmed.count);
  return std::max<common::Rials>(1, unit);
}

// The counter's amounts of the row priced from its part of the confirmed line.
struct Priced {
  common::Rials lineTotal = 0, difference = 0, approved = 0, organisation = 0, insured = 0, unitPrice = 0;
};
Priced PriceFrom(const QString& service, const ClaimedLine& confirmed, const QString& saleType, const WorkRow& row,
                 const ItemShares& shares) {
  Priced p;
  p.unitPrice = ConfirmedUnitPrice(confirmed);
  const common::Quantity count = ReadCount(row.count);
  if (count.isZero()) return p;
  // The confirmed line is this goods' line: the item stands on the goods' generic code.
  const QString key = confirmed.genericCode.isEmpty() ? QStringLiteral("*") : confirmed.genericCode;
  LineGoods goods = row.goods;
  goods.cod5 = key;
  PrescribedItem item;
  item.origin = service == kHealthInsurerService ? QStringLiteral("K") : QStringLiteral("T");
  item.adres3 = key;
  item.adres4 = count.toString();  // the shares are this row's own
  item.adres5 = QString::number(p.unitPrice);
  item.adres7 = QStringLiteral("0");
  LineAmountFields f;
  f.count = count.toString();
  f.mark = kInsured;
  f.orgPercent = QStringLiteral("0");
  f.unitPrice = row.unitPrice;
  FixedServiceShares services(shares);
  ComputeLineAmounts(saleType, goods, f, item, &services);
  p.lineTotal = ReadAmount(f.lineTotal);
  p.difference = ReadAmount(f.priceDifference);
  p.approved = ReadAmount(f.approvedTotal);
  p.organisation = ReadAmount(f.orgShare);
  p.insured = ReadAmount(f.insuredShare);
  return p;
}

// The registered line the row was left as (same goods, count, mark, unit price and amounts), each
// registered line once; nothing for a row added or changed.
const RegisteredLine* LeftAsRegistered(const WorkRow& r, const std::vector<RegisteredLine>& registered,
                                       std::vector<bool>& taken) {
  for (std::size_t i = 0; i < registered.size(); ++i) {
    const RegisteredLine& l = registered[i];
    if (taken[i] || l.goodsCode != r.cod1 || l.count != ReadCount(r.count) || l.mark != r.mark || l.total != r.total ||
        l.organisation != r.organisation || l.insured != r.insured || l.difference != r.difference ||
        l.unitPrice != ReadAmount(r.unitPrice))
      continue;
    taken[i] = true;
    return &l;
  }
  return nullptr;
}

}  // namespace

std::vector<RegisteredLine> RegisteredLinesOf(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"ARTICL\", \"DOZ1\", \"SALTOT\", \"SAHMSA\", "
                                   "\"SAHMBE\", \"AKHTEL\", \"SALE\" FROM \"C22\" WHERE \"NUMFA\" = ? ORDER BY \"RADEF\""));
  q.add(number).exec();
  std::vector<RegisteredLine> lines;
  while (q.next())
    lines.push_back({q.value(0).toLongLong(), common::Quantity::FromVariant(q.value(1)).valueOr(common::Quantity()),
                     q.value(2).toString(), q.value(3).toString(), q.value(4).toLongLong(), q.value(5).toLongLong(),
                     q.value(6).toLongLong(), q.value(7).toLongLong(), q.value(8).toLongLong()});
  return lines;
}

QString PriceLinesFromClaim(db::Connection& conn, qint64 owner, const ClaimOfSale& claim, const QString& saleType,
                            const std::vector<RegisteredLine>& registered, bool* beyond, std::optional<qint64> changed) {
  if (beyond) *beyond = false;
  if (!SaleTypeOfService(claim.service, saleType)) return kClaimedSaleTypeRefused.arg(saleType, claim.identifier);
  // The codes written here are the registered sale's; an insurer's prescription handed back
  // to this operator's counter meanwhile is not this sale's to carry.
  if (const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner))
    return kCorrectionWithPrescriptionInHand.arg(inHand->identifier);
  const bool goodsKept = db::TableNames(conn).contains(QStringLiteral("D"));
  std::vector<WorkRow> rows;
  {
    db::Query q(conn, QStringLiteral("SELECT c.\"RID\", c.\"COD1\", c.\"NAME1\", c.\"NAMBER\", c.\"ARTICL\", c.\"SALE\", "
                                     "c.\"MOSHAB\", c.\"DOZ1\", c.\"SALTOT\", c.\"SAHMSA\", c.\"SAHMBE\", c.\"AKHTEL\", %1 "
                                     "FROM \"C\" c %2 WHERE c.\"OPRUID\" = ? ORDER BY c.\"RADEF\", c.\"RID\"")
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
      r.code = q.value(7).toString();
      r.total = q.value(8).toLongLong();
      r.organisation = q.value(9).toLongLong();
      r.insured = q.value(10).toLongLong();
      r.difference = q.value(11).toLongLong();
      r.goods = {ZeroIfEmpty(q.value(14).toString()), q.value(13).toString(), q.value(15).toString(),
                 q.value(12).toString().trimmed()};
      rows.push_back(r);
    }
  }
  // The confirmed lines, and the insured rows that may claim them: a row left as
  // registered with the prescription's code keeps what it claimed.
  std::vector<ConfirmedItem> items;
  for (const ClaimedLine& l : claim.lines)
    items.push_back({l.genericCode.trimmed(), l.goodsCode, QString(), l.count, l.organisation, l.insured, l.total, 0});
  std::vector<bool> taken(registered.size(), false);
  std::vector<const RegisteredLine*> wasOf(rows.size(), nullptr);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].cod1 > 0) wasOf[i] = LeftAsRegistered(rows[i], registered, taken);
  std::vector<const WorkRow*> insured;
  std::vector<bool> asRegistered;
  std::vector<ItemLine> lines;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WorkRow& r = rows[i];
    if (r.cod1 <= 0 || r.mark == kNonInsured) continue;
    ItemLine l{r.cod1, r.goods.cod5, ReadCount(r.count), std::nullopt};
    const RegisteredLine* was = wasOf[i];
    if (was && LineCodeOf(r.code) == LineCodeOf(claim.identifier))
      l.kept = ItemShares{was->organisation, was->insured, was->total};
    insured.push_back(&r);
    asRegistered.push_back(was != nullptr);
    lines.push_back(l);
  }
  std::vector<ItemPlacement> placed = PlaceOnConfirmedItems(items, lines);
  // Lines kept as registered that claim more of their confirmed line than it holds (a sale
  // registered so before) are all priced anew.
  {
    std::vector<ItemShares> kept(items.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (placed[i].item && lines[i].kept) {
        ItemShares& k = kept[*placed[i].item];
        k.organisation += lines[i].kept->organisation;
        k.total += lines[i].kept->total;
      }
    bool again = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!placed[i].item || !lines[i].kept) continue;
      const std::size_t k = *placed[i].item;
      if (kept[k].organisation > items[k].organisation || kept[k].total > items[k].total) {
        lines[i].kept.reset();
        again = true;
      }
    }
    if (again) placed = PlaceOnConfirmedItems(items, lines);
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (placed[i].full) {
      if (beyond) *beyond = true;
      // The line just written, placed after the others, is the one refused when they leave
      // it no room.
      for (std::size_t c = 0; changed && c < lines.size(); ++c) {
        if (insured[c]->rid != *changed) continue;
        std::vector<ItemLine> last;
        for (std::size_t j = 0; j < lines.size(); ++j)
          if (j != c) last.push_back(lines[j]);
        last.push_back(lines[c]);
        const std::vector<ItemPlacement> again = PlaceOnConfirmedItems(items, last);
        if (const std::optional<std::size_t> full = again.back().full)
          return QStringLiteral("«%1»: ").arg(insured[c]->name) +
                 ItemFullRefusal(items[*full].generic, items[*full].count, CountLeft(items, last, again, *full));
      }
      const ConfirmedItem& full = items[*placed[i].full];
      return QStringLiteral("«%1»: ").arg(insured[i]->name) +
             ItemFullRefusal(full.generic, full.count, CountLeft(items, lines, placed, *placed[i].full));
    }
  std::size_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WorkRow& r = rows[i];
    if (r.cod1 <= 0) continue;
    if (r.mark == kNonInsured) {
      // Left as the sale has it and claiming nothing (the code a hand-back stamped on a
      // line entered before it included): nothing to write.
      if (wasOf[i] && r.organisation == 0) continue;
      // The units beyond the confirmed count, or goods the insurer is not asked to pay for:
      // the insurer pays nothing of it, whatever was typed for it.
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ?, \"SAHMSA\" = 0 WHERE \"RID\" = ?"),
                {QStringLiteral("."), r.rid});
      continue;
    }
    const ItemPlacement& p = placed[next];
    const bool kept = asRegistered[next];
    const ItemLine& line = lines[next++];
    if (p.item) {
      if (line.kept) continue;  // as registered
      // Its prices are the insurer's, as the counter stores them for a line of the
      // handed-back prescription (a line entered again here carried the goods' own).
      const Priced w = PriceFrom(claim.service, claim.lines[*p.item], saleType, r, p.shares);
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"SALE\" = ?, \"SALE1\" = ?, \"SALTOT\" = ?, \"AKHTEL\" = ?, "
                               "\"SALE1T\" = ?, \"SAHMSA\" = ?, \"SAHMBE\" = ?, \"SATOTM\" = ?, \"DOZ1\" = ? "
                               "WHERE \"RID\" = ?"),
                {w.unitPrice, AmountText(w.unitPrice), w.lineTotal, w.difference, QString::number(w.approved),
                 w.organisation, w.insured, r.similar == kSimilarDrug ? w.lineTotal : 0, claim.identifier, r.rid});
      continue;
    }
    // Goods the insurer did not confirm: a line left as the sale had it keeps its amounts
    // (a sale registered before its confirmed lines were kept is not priced anew); any
    // other goes non-insured, with no code.
    if (kept) continue;
    // Non-insured, as the counter prices such a line: never below the approved price.
    LineGoods goods = r.goods;
    LineAmountFields f;
    f.count = r.count;
    f.mark = kNonInsured;
    f.orgPercent = QStringLiteral("0");
    f.unitPrice = r.unitPrice;
    ComputeLineAmounts(saleType, goods, f);
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"ARTICL\" = ?, \"SALE\" = ?, \"SALTOT\" = ?, \"AKHTEL\" = 0, "
                             "\"SALE1T\" = '0', \"SAHMSA\" = 0, \"SAHMBE\" = 0, \"SATOTM\" = 0, \"DOZ1\" = ? "
                             "WHERE \"RID\" = ?"),
              {kNonInsured, ReadAmount(f.unitPrice), ReadAmount(f.lineTotal), QStringLiteral("."), r.rid});
  }
  return {};
}

QString ChangeClaimedCorrection(db::Connection& conn, qint64 owner, qint64 number, const QString& saleType,
                                const std::function<CorrectionChange()>& change) {
  db::Transaction tx(conn);
  const CorrectionChange made = change();
  if (made.made)
    if (const std::optional<ClaimOfSale> claim = ReadClaimOfSale(conn, number)) {
      bool beyond = false;
      const QString refusal =
          PriceLinesFromClaim(conn, owner, *claim, saleType, RegisteredLinesOf(conn, number), &beyond,
                              made.written > 0 ? std::optional(made.written) : std::nullopt);
      if (beyond && made.written > 0) return refusal;  // rolled back: the change with it
    }
  tx.commit();
  return {};
}

}  // namespace dispensing
