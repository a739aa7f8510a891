/*
 * Divides what an insurer confirmed for a prescription among the operator's work lines.
 * PlaceOnConfirmedItems is the centre and works on plain vectors without the database: it assigns
 * lines to items and then works out their shares. PriceFromHandBack uses it to price one line
 * being entered, HandBackLinesBeyondConfirmation to check the lines as they stand. Both load items
 * and work lines afresh on each call, so no placement is remembered between calls. Results and
 * refusals go back to the caller, which does the storing.
 */
#include "dispensing/core/confirmed_items.h"

#include <algorithm>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"

namespace dispensing {

namespace {

using common::Quantity;
using common::Rials;

// What the first `used` units of the item carry, as the counter prices a part of a
// confirmed count; all of it from its last unit on (or for an item without a count).
ItemShares UpTo(const ConfirmedItem& item, Quantity used) {
  // Taking the full amounts at the last unit, instead of calculating them, makes the parts add up
  // to exactly what was confirmed.
  if (item.count.isZero() || used >= item.count) return {item.organisation, item.insured, item.total};
  // The insured's share is the remainder, not a rounding of its own, so both shares add up to the
  // total. For 1 of 3 units with total 100 and organisation 70: total 33, organisation 23, insured
  // 10.
  const Rials total = common::ShareOfCountHalfEven(item.total, used, item.count);
  const Rials organisation = common::ShareOfCountHalfEven(item.organisation, used, item.count);
  return {organisation, common::SubtractRials(total, organisation), total};
}

// Subtracts field by field and stops at zero. Kept lines may already carry more than the units so
// far are worth, and the next line must then get 0, not a negative share.
ItemShares Less(const ItemShares& a, const ItemShares& b) {
  const auto less = [](Rials x, Rials y) { return std::max<Rials>(0, common::SubtractRials(x, y)); };
  return {less(a.organisation, b.organisation), less(a.insured, b.insured), less(a.total, b.total)};
}

void Add(ItemShares& into, const ItemShares& s) {
  into.organisation = common::AddRials(into.organisation, s.organisation);
  into.insured = common::AddRials(into.insured, s.insured);
  into.total = common::AddRials(into.total, s.total);
}

// An item with a zero count sets no limit. Otherwise the bound is inclusive: with 10 confirmed and
// 7 used, a line of 3 fits and one of 4 does not.
bool Room(const ConfirmedItem& item, Quantity used, Quantity n) { return item.count.isZero() || used + n <= item.count; }

// Asked before a table is named in a statement, because SQL that names a missing table fails as a
// whole.
bool Holds(db::Connection& conn, const QString& table) { return db::TableNames(conn).contains(table); }

// The owner's work lines that carry the identifier and are the insurer's (not marked
// non-insured), in line order, with their keys.
struct WorkLineOfHandBack {
  qint64 rid = 0;
  QString name;
  ItemLine line;
};
std::vector<WorkLineOfHandBack> WorkLinesCarrying(db::Connection& conn, qint64 owner, const QString& identifier) {
  // Without "D" an empty text takes the place of the generic code, so the column positions read
  // below stay the same. COALESCE keeps lines whose mark is NULL, which a bare <> would drop.
  const bool goodsKept = Holds(conn, QStringLiteral("D"));
  db::Query q(conn, QStringLiteral("SELECT c.\"RID\", c.\"COD1\", c.\"NAME1\", c.\"NAMBER\", c.\"SAHMSA\", c.\"SAHMBE\", "
                                   "c.\"SALTOT\", c.\"DOZ1\", %1 FROM \"C\" c %2 WHERE c.\"OPRUID\" = ? AND "
                                   "COALESCE(c.\"ARTICL\", '') <> ? ORDER BY c.\"RADEF\", c.\"RID\"")
                        .arg(goodsKept ? QStringLiteral("d.\"COD5\"") : QStringLiteral("''"),
                             goodsKept ? QStringLiteral("LEFT JOIN \"D\" d ON d.\"COD1\" = c.\"COD1\"") : QString()));
  q.add(owner).add(kNonInsured).exec();
  std::vector<WorkLineOfHandBack> out;
  const QString own = LineCodeOf(identifier);
  while (q.next()) {
    // Both codes are compared in the form LineCodeOf gives them. The empty check matters:
    // otherwise a prescription without a usable identifier would claim the lines that have no
    // code.
    if (own.isEmpty() || LineCodeOf(q.value(7).toString()) != own) continue;
    WorkLineOfHandBack w;
    w.rid = q.value(0).toLongLong();
    w.name = q.value(2).toString().trimmed();
    w.line.goodsCode = q.value(1).toLongLong();
    w.line.generic = q.value(8).toString().trimmed();
    // A count that cannot be read becomes zero and takes no room on an item.
    w.line.count = Quantity::FromVariant(q.value(3)).valueOr(Quantity());
    // Setting `kept` marks the line as already priced: placement hands these amounts back
    // unchanged instead of working them out again.
    w.line.kept = ItemShares{q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong()};
    out.push_back(w);
  }
  return out;
}

}  // namespace

bool ItemHoldsGoods(const ConfirmedItem& item, qint64 goodsCode, const QString& generic) {
  // An item confirmed for a generic code holds goods of that code only: goods without one
  // are not its goods even under the goods code it names (the health insurer's list names
  // the catalogue's first goods on every line it views).
  const QString confirmed = item.generic.trimmed();
  if (!confirmed.isEmpty()) return generic.trimmed() == confirmed;
  // The test for a positive code stops an item without a goods code from matching goods whose code
  // is 0 as well.
  return item.goodsCode > 0 && item.goodsCode == goodsCode;
}

// Works in two passes: first each line gets an item, in line order, then the amounts are shared
// out item by item. Line order therefore decides who gets the room when it is short. A line goes
// whole onto one item and is not split over two. The result runs parallel to `lines`, and its
// `item` and `full` are indexes into `items`.
std::vector<ItemPlacement> PlaceOnConfirmedItems(const std::vector<ConfirmedItem>& items,
                                                 const std::vector<ItemLine>& lines) {
  std::vector<ItemPlacement> out(lines.size());
  std::vector<Quantity> used(items.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ItemLine& l = lines[i];
    std::vector<std::size_t> candidates;
    // The item that names the goods first, then the confirmation's order.
    for (int named = 1; named >= 0; --named)
      for (std::size_t k = 0; k < items.size(); ++k)
        if (ItemHoldsGoods(items[k], l.goodsCode, l.generic) &&
            (items[k].goodsCode > 0 && items[k].goodsCode == l.goodsCode) == bool(named))
          candidates.push_back(k);
    // No item holds these goods: `confirmed` stays false, which callers can tell from goods that
    // are confirmed but have no room left.
    if (candidates.empty()) continue;
    out[i].confirmed = true;
    for (std::size_t k : candidates)
      if (Room(items[k], used[k], l.count)) {
        out[i].item = k;
        used[k] += l.count;
        break;
      }
    if (out[i].item) continue;
    // For the refusal, the candidate with the most units left is named, the first one on a tie.
    // With 2 of 10 left on one and 4 of 5 on another, the second is chosen.
    std::size_t most = candidates.front();
    for (std::size_t k : candidates)
      if (items[k].count - used[k] > items[most].count - used[most]) most = k;
    out[i].full = most;
  }
  // The kept lines first, then the others in line order share what is left of each item.
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Running totals for this item: the units placed so far and the amounts already given out for
    // them.
    Quantity count;
    ItemShares priced;
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (out[i].item == k && lines[i].kept) {
        count += lines[i].count;
        // Kept amounts are not cut down to the item's; HandBackLinesBeyondConfirmation compares
        // their sums with the confirmation for that reason.
        out[i].shares = *lines[i].kept;
        Add(priced, *lines[i].kept);
      }
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (out[i].item == k && !lines[i].kept) {
        count += lines[i].count;
        out[i].shares = Less(UpTo(items[k], count), priced);
        Add(priced, out[i].shares);
      }
  }
  return out;
}

// Lines that found no room are not subtracted, so the figure is what a refused line could still
// have had. It has meaning only for an item with a count; one without gives zero.
Quantity CountLeft(const std::vector<ConfirmedItem>& items, const std::vector<ItemLine>& lines,
                   const std::vector<ItemPlacement>& placed, std::size_t item) {
  Quantity used;
  for (std::size_t i = 0; i < lines.size() && i < placed.size(); ++i)
    if (placed[i].item == item) used += lines[i].count;
  const Quantity left = items[item].count - used;
  return left.isNegative() ? Quantity() : left;
}

// Needs both marks: a non-insured line of goods whose own mark is empty gives false.
bool StoredOutsideInsurance(const QString& goodsMark, const QString& lineMark) {
  return !goodsMark.isEmpty() && lineMark == kNonInsured;
}

QString ItemFullRefusal(const QString& item, Quantity confirmed, Quantity left) {
  // The values are filled in by one arg() call, so a percent sign in an item's name is not taken
  // for a placeholder.
  return QStringLiteral("بيمه «%1» را براي %2 عدد تاييد کرده است و از آن %3 عدد براي رديف هاي اين نسخه مانده است؛ "
                        "تعداد بيش از آن با سهم بيمه ثبت نمي شود.\n"
                        "تعداد اضافه را در رديفي جداگانه، غيربيمه اي، ثبت کنيد.")
      .arg(item, confirmed.toString(), left.toString());
}

std::vector<ConfirmedItem> HandedBackItems(db::Connection& conn, qint64 owner) {
  // MIN picks a single name per line key, so several "PADRES" rows for one key do not multiply the
  // item and its confirmed count.
  const bool named = Holds(conn, QStringLiteral("PADRES"));
  db::Query q(conn, QStringLiteral("SELECT s.\"COD5\", s.\"COD1\", s.\"COVERED\", s.\"ORGSHARE\", s.\"INSSHARE\", "
                                   "s.\"APPROVED\", s.\"LINEKEY\", %1 FROM \"HANDED_BACK_SHARE\" s WHERE s.\"OPRUID\" = ? "
                                   "ORDER BY s.\"RID\"")
                        .arg(named ? QStringLiteral("(SELECT MIN(p.\"ADRES2\") FROM \"PADRES\" p WHERE p.\"OPRUID\" = "
                                                    "s.\"OPRUID\" AND p.\"LINEKEY\" = s.\"LINEKEY\")")
                                   : QStringLiteral("''")));
  q.add(owner).exec();
  std::vector<ConfirmedItem> items;
  while (q.next()) {
    // Rows arrive in "RID" order, and placement relies on it as the confirmation's order when
    // several items hold the same goods.
    ConfirmedItem i;
    i.generic = q.value(0).toString().trimmed();
    i.goodsCode = q.value(1).toString().trimmed().toLongLong();
    i.count = Quantity::Whole(q.value(2).toLongLong());
    i.organisation = q.value(3).toLongLong();
    i.insured = q.value(4).toLongLong();
    i.total = q.value(5).toLongLong();
    i.key = q.value(6).toLongLong();
    i.name = q.value(7).toString().trimmed();
    if (i.name.isEmpty()) i.name = i.generic;
    items.push_back(i);
  }
  return items;
}

// Returns nullopt when no prescription is in hand. Otherwise the result tells three cases apart:
// goods not confirmed, a key with shares, or a refusal because the items are full.
std::optional<HandBackLinePrice> PriceFromHandBack(db::Connection& conn, qint64 owner, qint64 goodsCode,
                                                   const QString& generic, Quantity count,
                                                   std::optional<qint64> replacing) {
  const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner);
  if (!inHand) return std::nullopt;
  const std::vector<ConfirmedItem> items = HandedBackItems(conn, owner);
  std::vector<ItemLine> lines;
  // The line being rewritten is left out, or its old count would take room from its new one: with
  // 10 confirmed, changing 6 to 8 would be tested as 14.
  for (const WorkLineOfHandBack& w : WorkLinesCarrying(conn, owner, inHand->identifier))
    if (!replacing || w.rid != *replacing) lines.push_back(w.line);
  // Added last and without kept amounts, so the existing lines take their room first and this one
  // is priced from what remains.
  lines.push_back({goodsCode, generic.trimmed(), count, std::nullopt});
  const std::vector<ItemPlacement> placed = PlaceOnConfirmedItems(items, lines);
  const ItemPlacement& mine = placed.back();
  HandBackLinePrice p;
  p.confirmed = mine.confirmed;
  if (mine.item) {
    p.key = items[*mine.item].key;
    p.shares = mine.shares;
  } else if (mine.full) {
    const ConfirmedItem& full = items[*mine.full];
    p.refusal = ItemFullRefusal(full.name, full.count, CountLeft(items, lines, placed, *mine.full));
  }
  return p;
}

// Returns the first refusal found, or an empty text. Shares on unpriced lines are looked for
// first, then lines without room, then amounts beyond an item's.
QString HandBackLinesBeyondConfirmation(db::Connection& conn, qint64 owner) {
  const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner);
  if (!inHand) return {};
  // A line the insurer did not price (marked non-insured, or without the prescription's
  // identifier) claims nothing, whatever was typed for it before the hand-back.
  {
    // Reads "C" directly because WorkLinesCarrying filters out the very lines looked for here.
    db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"DOZ1\", \"ARTICL\" FROM \"C\" WHERE \"OPRUID\" = ? AND "
                                     "\"SAHMSA\" <> 0 ORDER BY \"RADEF\", \"RID\""));
    q.add(owner).exec();
    const QString own = LineCodeOf(inHand->identifier);
    while (q.next())
      if (q.value(2).toString() == kNonInsured || LineCodeOf(q.value(1).toString()) != own)
        return QStringLiteral("«%1»: ").arg(q.value(0).toString().trimmed()) + kShareOnLineNotPricedMessage;
  }
  const std::vector<ConfirmedItem> items = HandedBackItems(conn, owner);
  const std::vector<WorkLineOfHandBack> work = WorkLinesCarrying(conn, owner, inHand->identifier);
  std::vector<ItemLine> lines;
  // `lines` keeps the order of `work`, so an index into the placement also finds the name of the
  // line to refuse.
  for (const WorkLineOfHandBack& w : work) lines.push_back(w.line);
  const std::vector<ItemPlacement> placed = PlaceOnConfirmedItems(items, lines);
  std::vector<ItemShares> claimed(items.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (placed[i].full) {
      const ConfirmedItem& full = items[*placed[i].full];
      return QStringLiteral("«%1»: ").arg(work[i].name) +
             ItemFullRefusal(full.name, full.count, CountLeft(items, lines, placed, *placed[i].full));
    }
    if (placed[i].item) Add(claimed[*placed[i].item], placed[i].shares);
  }
  // Fitting by count does not prove the amounts fit, as stored amounts are taken as they are. Two
  // lines of 5 at 600 each fit an item of 10 units, yet claim 1200 where 1000 may be confirmed.
  for (std::size_t k = 0; k < items.size(); ++k)
    if (claimed[k].organisation > items[k].organisation || claimed[k].total > items[k].total)
      return kItemClaimedBeyondConfirmation.arg(items[k].name);
  return {};
}

}  // namespace dispensing
