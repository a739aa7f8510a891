#include "hospital/sheet/core/line_entry.h"

#include <QVariantMap>
#include <algorithm>
#include <deque>

#include "common/core/sales_lines.h"
#include "db/connection.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "hospital/sheet/core/lots.h"
#include "hospital/sheet/core/registration.h"

namespace hospital {
namespace {

const QString kWork = QStringLiteral("AA");
const QString kWorkKey = QStringLiteral("primar");

// What a line takes of its goods row.
struct GoodsRow {
  qint64 cod1 = 0;
  QVariantMap names;  // NAME1, NAME3, FORM, DOZ, FORM1, DOZ1
  QString group, condition;  // GROHKA, ARTICL
  PricedGoods prices;
  QString ceiling;    // MASRAF
  goods::StockLevels stock;
};

std::optional<GoodsRow> ReadGoods(db::Connection& conn, qint64 cod1) {
  db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"NAME3\", \"FORM\", \"DOZ\", \"FORM1\", \"DOZ1\", \"GROHKA\", "
                                   "\"ARTICL\", \"SALE\", \"SALE1\", \"MASRAF\" FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  GoodsRow g;
  g.cod1 = cod1;
  int i = 0;
  for (const char* c : {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1"}) g.names.insert(QLatin1String(c), q.value(i++));
  g.group = q.value(6).toString();
  g.condition = q.value(7).toString();
  g.prices.sale = common::ParseRials(q.value(8).toString().trimmed()).valueOr(0);
  g.prices.approved = q.value(9).isNull() ? 0 : q.value(9).toLongLong();
  g.ceiling = q.value(10).isNull() ? QString() : q.value(10).toString();
  try {
    g.stock = goods::ReadStock(conn, cod1);
  } catch (const goods::GoodsNotFound&) {
    return std::nullopt;
  }
  return g;
}

// The stock before-values: the sub-pharmacies always ("0" when empty), the others as stored.
void PutBefore(QVariantMap& row, const goods::StockLevels& s) {
  for (const QString& c : goods::HospitalSnapshotColumns()) row.insert(c, s.value(c).toString());
}

// The provisional after-values at the sheet's location: taken out, or put back on a
// return sheet; 1SUPSTO the stores as they are, and the totals from the locations.
void PutAfter(QVariantMap& row, const goods::StockLevels& s, const SheetLineContext& sheet, Quantity count) {
  goods::StockLevels a = s;
  if (const auto at = SheetLocation(sheet.location)) a.at(*at) += sheet.returnSheet ? count : -count;
  a.drtota = Quantity();
  for (int i = 1; i <= 7; ++i) a.drtota += a.at(goods::SubPharmacyLocation(i));
  a.stodru = a.supsto + a.at(goods::Location::kPharmacy);
  a.supply = a.stodru + a.drtota;
  for (const QString& c : goods::HospitalSnapshotColumns()) row.insert(QLatin1Char('1') + c, a.value(c).toString());
}

void PutNoAfter(QVariantMap& row) {
  for (int i = 1; i <= 7; ++i) row.insert(QStringLiteral("1DR%1").arg(i), QStringLiteral("0"));
}

int LineNumberOf(db::Connection& conn, qint64 key) {
  return conn.scalar(QStringLiteral("SELECT \"RADEF\" FROM \"AA\" WHERE \"primar\" = ?"), {key}).toInt();
}

std::optional<Holder> HolderOf(const SheetLineContext& sheet) { return HolderOf(sheet.kind, sheet.stay, sheet.target); }

// The return check of a return sheet: what the stay, or the consumables list, received and
// has not given back; kWritten when it passes.
LineStatus CheckReturn(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count,
                       LineResult& out) {
  if (!sheet.returnSheet) return LineStatus::kWritten;
  // The sheet under edit is left out: its stored lines are what the edit replaces.
  const std::optional<Holder> holder = HolderOf(sheet);
  const auto received = holder ? ReceivedCount(conn, *holder, cod1, sheet.editedSheet) : std::nullopt;
  if (!received) return LineStatus::kNeverReceived;
  if (*received < count) {
    out.returned = count;
    out.received = *received;
    return LineStatus::kBeyondReceived;
  }
  return LineStatus::kWritten;
}

QString Insurer(const SheetLineContext& sheet) { return sheet.stay ? sheet.stay->nb : QString(); }

// A return line credits what its units were charged.
void TakeReturnPrice(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count, LineResult& out) {
  if (!sheet.returnSheet) return;
  const std::optional<Holder> holder = HolderOf(sheet);
  if (!holder) return;
  if (const std::optional<ReturnPrice> credited = PriceReturn(conn, *holder, cod1, count, sheet.editedSheet)) {
    out.price = credited->price;
    out.mark = credited->mark;
  }
}

// The unit price of an amount for a count: the one price charged, or the amount ÷ count
// (a half to the even rial) for units charged at several.
Rials UnitPriceOf(Rials amount, Quantity count, std::optional<Rials> onePrice) {
  if (onePrice) return *onePrice;
  return common::ShareOfCountHalfEven(amount, Quantity::Whole(1), count);
}

LinePrice Priced(Rials amount, Rials difference, bool withDifference, Quantity count, std::optional<Rials> onePrice) {
  LinePrice p;
  p.amount = amount;
  // Marked "A" only while the units priced carry a difference: a count lowered to units
  // charged none, or a return of such units, shows none.
  if (withDifference && difference != 0) p.difference = difference;
  p.unitPrice = UnitPriceOf(amount, count, onePrice);
  return p;
}

// The line of the goods item on the registered sheet under edit, as stored, with its lots:
// a quantity edit keeps what its units were charged for as many units as it holds, the
// newest lots taken off first.
struct StoredLinePrice {
  Quantity count;
  Rials amount = 0, difference = 0;
  std::optional<Rials> onePrice;  // the unit price of every stored unit, when they share one
  bool withDifference = false;
  QString mark;  // "KHAREJ"
  std::vector<SheetLot> lots;
};

// The one unit price of lots whose units were all charged alike.
std::optional<Rials> OnePriceOf(const std::vector<SheetLot>& lots) {
  std::optional<Rials> one;
  for (const SheetLot& l : lots) {
    if (l.count <= Quantity()) continue;
    const Rials unit = UnitPriceOf(l.amount, l.count, std::nullopt);
    if (common::ShareOfCountHalfEven(unit, l.count, Quantity::Whole(1)) != l.amount || (one && *one != unit))
      return std::nullopt;
    one = unit;
  }
  return one;
}

std::optional<StoredLinePrice> ReadStoredLinePrice(db::Connection& conn, qint64 number, qint64 cod1) {
  if (number <= 0) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"AHKTELAF\", \"KHAREJ\", \"SALE\", \"NAMBER\", \"SALTOT\", "
                                   "(SELECT COUNT(*) FROM \"AA22\" o WHERE o.\"NUMFA\" = ? AND o.\"COD1\" = ?) FROM \"AA22\" "
                                   "WHERE \"NUMFA\" = ? AND \"COD1\" = ? ORDER BY \"RADEF\" LIMIT 1"));
  q.add(number).add(cod1).add(number).add(cod1).exec();
  if (!q.next()) return std::nullopt;
  StoredLinePrice s;
  s.withDifference = !q.value(0).isNull() && q.value(0).toLongLong() != 0;
  s.mark = q.value(1).toString();
  if (q.value(5).toLongLong() == 1) {
    s.lots = ReadLineLots(conn, number, cod1);
  } else {
    // An item on several lines of the sheet (written by hand): the first line, as one lot.
    SheetLot first;
    first.key = number;
    first.count = Quantity::FromVariant(q.value(3)).valueOr(Quantity());
    first.amount = q.value(4).toLongLong();
    first.difference = q.value(0).toLongLong();
    s.lots = {first};
  }
  const SheetLot total = LotsTotal(s.lots);
  s.count = total.count;
  if (s.count <= Quantity()) return std::nullopt;
  s.amount = total.amount;
  s.difference = total.difference;
  s.onePrice = OnePriceOf(s.lots);
  // A line of one lot shows the unit price it was registered with.
  if (s.lots.size() == 1 && !q.value(2).isNull()) s.onePrice = q.value(2).toLongLong();
  return s;
}

// A stored line's new count: the stored units kept, the newest lots taken off first, keep
// what they were charged (a lot taken in part its share); `beyond` is the price of the
// units above the stored count, priced as a new line is.
LinePrice KeepStoredPrice(const StoredLinePrice& stored, Quantity count, const std::optional<LinePrice>& beyond) {
  if (count <= stored.count) {
    if (count == stored.count)
      return Priced(stored.amount, stored.difference, stored.withDifference, count, stored.onePrice);
    const std::vector<SheetLot> kept = TakeNewestLots(stored.lots, stored.count - count);
    const SheetLot total = LotsTotal(kept);
    return Priced(total.amount, total.difference, stored.withDifference, count,
                  kept.size() == 1 && stored.lots.size() == 1 ? stored.onePrice : OnePriceOf(kept));
  }
  const Rials beyondDifference = beyond->difference.value_or(0);
  const std::optional<Rials> onePrice =
      stored.onePrice && beyond->unitPrice == *stored.onePrice ? stored.onePrice : std::nullopt;
  return Priced(common::AddRials(stored.amount, beyond->amount), common::AddRials(stored.difference, beyondDifference),
                stored.withDifference || beyond->difference.has_value(), count, onePrice);
}

// A work line's price columns; the mark "KHAREJ" only when given.
QVariantMap PriceColumns(const LinePrice& price, const QString& mark) {
  QVariantMap set;
  set.insert(QStringLiteral("SALE"), price.unitPrice);
  set.insert(QStringLiteral("SALTOT"), price.amount);
  set.insert(QStringLiteral("AHKTELAF"),
             price.difference ? QVariant(*price.difference) : QVariant(QMetaType(QMetaType::LongLong)));
  set.insert(QStringLiteral("TARKEB"), price.differenceMark());
  if (!mark.isEmpty()) set.insert(QStringLiteral("KHAREJ"), mark);
  return set;
}

void UpdateWorkRow(db::Connection& conn, qint64 key, const QVariantMap& set) {
  QStringList assignments;
  QVariantList values;
  for (auto it = set.cbegin(); it != set.cend(); ++it) {
    assignments << QStringLiteral("\"%1\" = ?").arg(it.key());
    values << it.value();
  }
  values << key;
  conn.exec(QStringLiteral("UPDATE \"AA\" SET %1 WHERE \"primar\" = ?").arg(assignments.join(QStringLiteral(", "))),
            values);
}

}  // namespace

std::optional<goods::Location> SheetLocation(const QString& antgal) {
  if (antgal == QStringLiteral("داروخانه")) return goods::Location::kPharmacy;
  for (int i = 1; i <= 7; ++i)
    if (antgal == QStringLiteral("داروخانه فرعي%1").arg(i)) return goods::SubPharmacyLocation(i);
  return std::nullopt;
}

QString LineMessage(LineStatus status) {
  const QString noEntry = QStringLiteral(".امکان ثبت نمي باشد");
  switch (status) {
    case LineStatus::kNeverReceived: return QStringLiteral(".کالا تحويل بيمار نگرديده است") + u'\n' + noEntry;
    case LineStatus::kBeyondReceived:
      return QStringLiteral(".مقدارمرجوعي کالا ازمقداردريافتي بيمار بيشتر مي باشد") + u'\n' + noEntry;
    case LineStatus::kDuplicate: return QStringLiteral("نام اين کالا قبلا ثبت گرديده است.");
    case LineStatus::kBadCount: return BadCountMessage();
    case LineStatus::kGoodsGone: return QStringLiteral("اين کالا در بانک اطلاعاتي موجود نمي باشد.");
    case LineStatus::kLineGone: return QStringLiteral("اين رديف در نسخه موجود نمي باشد.");
    case LineStatus::kNoLocation:
      return QStringLiteral("محل تحويل کالا (داروخانه يا داروخانه فرعي) انتخاب نشده است.") + u'\n' + noEntry;
    default: return {};
  }
}

QString Holder::condition(const QString& line, const QString& sheet) const {
  if (stay > 0) return QStringLiteral("%1.\"COD\" = ?").arg(line);
  return QStringLiteral("%1.\"BB\" = ? AND %1.\"NBKHSH\" = ?").arg(sheet);
}

QVariantList Holder::values() const {
  if (stay > 0) return {stay};
  return {kConsumablesSheet, consumablesList};
}

std::optional<Holder> HolderOf(const QString& kind, const std::optional<Stay>& stay, const QString& target) {
  if (kind == kConsumablesSheet) return Holder::ConsumablesList(target);
  if (stay && stay->cod > 0) return Holder::Stay(stay->cod);
  return std::nullopt;
}

namespace {

// The holder's registered lots of the goods item in the order they were charged (a
// sheet's lots at its number, an edit's after the sheets numbered before it), without the
// sheet `leaving`.  A return sheet's line is one lot at its number.
struct HeldLine {
  qint64 sheet = 0;  // "NUMFA"
  qint64 key = 0;    // the lot's place: "ORDKEY", then "EDITED"
  bool edited = false;
  Quantity count;
  Rials amount = 0, difference = 0, unitPrice = 0;
  bool withDifference = false;
  QString mark;
  bool returned = false;
  bool moved = false;  // its sheet's registration took its units off the shelf
  Quantity shelved;    // a return's units put back on the shelf
  // Whether it comes after a sheet registered as number `n`.
  bool after(qint64 n) const { return key > n || (key == n && edited); }
};
std::vector<HeldLine> HeldLines(db::Connection& conn, const Holder& holder, qint64 cod1, qint64 leaving) {
  // The lots, each with its first line's unit price and mark and its lines' count; an
  // item's lines without lots (written by hand) are one lot each at their sheet's number.
  const QString first = QStringLiteral(
      "(SELECT l.\"%1\" FROM \"AA22\" l WHERE l.\"NUMFA\" = t.\"NUMFA\" AND l.\"COD1\" = t.\"COD1\" "
      "ORDER BY l.\"RADEF\" LIMIT 1)");
  db::Query q(conn, QStringLiteral("SELECT t.\"NAMBER\", t.\"SALTOT\", t.\"AHKTELAF\", %3, %4, h.\"MARJOO\", t.\"NUMFA\", "
                                   "t.\"ORDKEY\", t.\"EDITED\", (SELECT SUM(l.\"NAMBER\") FROM \"AA22\" l "
                                   "WHERE l.\"NUMFA\" = t.\"NUMFA\" AND l.\"COD1\" = t.\"COD1\"), t.\"PRIMAR\", 0, h.\"STKMOV\", "
                                   "(SELECT SUM(l.\"STKNUM\") FROM \"AA22\" l WHERE l.\"NUMFA\" = t.\"NUMFA\" AND l.\"COD1\" = t.\"COD1\") "
                                   "FROM \"AA22L\" t JOIN \"AA2\" h ON h.\"NUMFA\" = t.\"NUMFA\" "
                                   "WHERE t.\"COD1\" = ? AND %1 AND t.\"NUMFA\" <> ? "
                                   "UNION ALL SELECT l.\"NAMBER\", COALESCE(l.\"SALTOT\", 0), COALESCE(l.\"AHKTELAF\", 0), "
                                   "l.\"SALE\", l.\"KHAREJ\", h.\"MARJOO\", l.\"NUMFA\", l.\"NUMFA\", 0, l.\"NAMBER\", 0, l.\"RADEF\", h.\"STKMOV\", l.\"STKNUM\" "
                                   "FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                   "WHERE l.\"COD1\" = ? AND %2 AND l.\"NUMFA\" <> ? AND NOT EXISTS (SELECT 1 FROM \"AA22L\" x "
                                   "WHERE x.\"NUMFA\" = l.\"NUMFA\" AND x.\"COD1\" = l.\"COD1\") "
                                   "ORDER BY 8, 9, 11, 12")
                        .arg(holder.condition(QStringLiteral("h"), QStringLiteral("h")),
                             holder.condition(QStringLiteral("l"), QStringLiteral("h")), first.arg(QStringLiteral("SALE")),
                             first.arg(QStringLiteral("KHAREJ"))));
  for (int part = 0; part < 2; ++part) {
    q.add(cod1);
    for (const QVariant& v : holder.values()) q.add(v);
    q.add(leaving);
  }
  q.exec();
  std::vector<HeldLine> lines;
  while (q.next()) {
    HeldLine l;
    l.count = Quantity::FromVariant(q.value(0)).valueOr(Quantity());
    l.amount = q.value(1).toLongLong();
    l.difference = q.value(2).toLongLong();
    l.withDifference = l.difference != 0;
    // A lot that is its whole line shows the line's unit price; a part, its own.
    const bool wholeLine = Quantity::FromVariant(q.value(9)).valueOr(Quantity()) == l.count;
    l.unitPrice = wholeLine && !q.value(3).isNull() ? q.value(3).toLongLong()
                  : l.count > Quantity()            ? UnitPriceOf(l.amount, l.count, std::nullopt)
                                                    : 0;
    l.mark = q.value(4).toString();
    l.returned = common::IsReturnSheet(q.value(5).toString());
    l.sheet = q.value(6).toLongLong();
    l.key = q.value(7).toLongLong();
    l.edited = q.value(8).toInt() != 0;
    // Only a registration that says it moved stock took its units off the shelf.
    l.moved = !q.value(12).isNull() && q.value(12).toInt() == 1;
    // A return line that does not say what it put back moved its count when its sheet moved stock.
    l.shelved = q.value(13).isNull() ? (l.moved ? l.count : Quantity())
                                     : Quantity::FromVariant(q.value(13)).valueOr(Quantity());
    lines.push_back(std::move(l));
  }
  return lines;
}

// The units still held, newest last: each dispensed line's units left after the returns.
struct Lot {
  Quantity count;
  Rials amount = 0, difference = 0, unitPrice = 0;
  bool withDifference = false;
  QString mark;
  bool moved = false;  // its units left the shelf when they were dispensed
};

// Takes `count` units off the newest lots; what was taken, newest first.
std::vector<Lot> TakeNewest(std::vector<Lot>& lots, Quantity count) {
  std::vector<Lot> taken;
  while (count > Quantity() && !lots.empty()) {
    Lot& lot = lots.back();
    if (lot.count <= count) {
      count -= lot.count;
      taken.push_back(lot);
      lots.pop_back();
      continue;
    }
    Lot part = lot;
    part.count = count;
    part.amount = common::ShareOfCountHalfEven(lot.amount, count, lot.count);
    part.difference = common::ShareOfCountHalfEven(lot.difference, count, lot.count);
    lot.count -= count;
    lot.amount -= part.amount;
    lot.difference -= part.difference;
    taken.push_back(part);
    count = Quantity();
  }
  return taken;
}

// The holder's lines of the item replayed in sheet-number order: a dispensing adds its
// units as the newest lot; a return takes the newest units held then, and what it finds
// short of them it takes from the units dispensed next (the only units it can have given
// back), those newest among what it took.
class Replay {
 public:
  // A return of `count` units: its index among the returns replayed.  A registered return
  // gives what it credited: when that is less than the share of the lot it took part of
  // (a stored line re-priced since, such as a count raised in an edit at today's price,
  // holds its units at one average), the rest of the lot keeps what the stay was charged
  // and not credited, so the returns of all the units credit their whole charge.
  std::size_t giveBack(Quantity count, std::optional<std::pair<Rials, Rials>> credited = std::nullopt) {
    const std::size_t lotsBefore = lots_.size();
    takes_.push_back(TakeNewest(lots_, count));
    Quantity took;
    Rials amount = 0, difference = 0;
    for (const Lot& t : takes_.back()) {
      took += t.count;
      amount = common::AddRials(amount, t.amount);
      difference = common::AddRials(difference, t.difference);
    }
    if (took < count) owed_.push_back({takes_.size() - 1, count - took});
    const bool partOfALotLeft = takes_.back().size() > lotsBefore - lots_.size();
    if (credited && took == count && partOfALotLeft) {
      Lot& rest = lots_.back();
      rest.amount = common::AddRials(rest.amount, std::max<Rials>(common::AddRials(amount, -credited->first), 0));
      rest.difference =
          common::AddRials(rest.difference, std::max<Rials>(common::AddRials(difference, -credited->second), 0));
      rest.unitPrice = UnitPriceOf(rest.amount, rest.count, std::nullopt);
    }
    return takes_.size() - 1;
  }
  void dispense(const HeldLine& l) {
    if (l.count <= Quantity()) return;
    std::vector<Lot> lot{{l.count, l.amount, l.difference, l.unitPrice, l.withDifference, l.mark, l.moved}};
    while (!owed_.empty() && !lot.empty()) {
      Owed& o = owed_.front();
      const std::vector<Lot> part = TakeNewest(lot, o.count);
      o.count -= part.front().count;
      takes_[o.ret].insert(takes_[o.ret].begin(), part.front());
      if (o.count <= Quantity()) owed_.pop_front();
    }
    if (!lot.empty()) lots_.push_back(lot.front());
  }
  // What the return `ret` took, newest first.
  const std::vector<Lot>& taken(std::size_t ret) const { return takes_[ret]; }

 private:
  struct Owed {
    std::size_t ret;
    Quantity count;
  };
  std::vector<Lot> lots_;
  std::deque<Owed> owed_;
  std::vector<std::vector<Lot>> takes_;
};

// The charge of units taken: their amounts and their price differences.
struct Charge {
  Rials amount = 0, difference = 0;
  void add(Rials a, Rials d) {
    amount = common::AddRials(amount, a);
    difference = common::AddRials(difference, d);
  }
};
Charge ChargeOf(const std::vector<Lot>& taken) {
  Charge c;
  for (const Lot& t : taken) c.add(t.amount, t.difference);
  return c;
}

}  // namespace

std::optional<Quantity> ReceivedCount(db::Connection& conn, const Holder& holder, qint64 cod1, qint64 leaving) {
  bool dispensed = false;
  Quantity held;
  for (const HeldLine& l : HeldLines(conn, holder, cod1, leaving)) {
    if (l.returned) {
      held -= l.count;
    } else {
      held += l.count;
      dispensed = true;
    }
  }
  if (!dispensed) return std::nullopt;
  return held;
}

std::optional<ReturnPrice> PriceReturn(db::Connection& conn, const Holder& holder, qint64 cod1, Quantity count,
                                       qint64 leaving) {
  // The sheet under edit takes its units at its own place among the holder's sheets, as
  // the newest units held then; a new return takes them after every registered sheet.  A
  // return registered after the edited one took its units while the edited sheet gave back
  // its former count, and credited them; what it would take now differs by as much, and
  // that difference goes to the edited sheet, so all the returns together credit the units
  // they give back once.
  Replay replay;
  std::optional<std::size_t> edited;
  struct Later {
    std::size_t ret;
    Rials amount, difference;  // what it credited
  };
  std::vector<Later> later;
  for (const HeldLine& l : HeldLines(conn, holder, cod1, leaving)) {
    if (!edited && leaving > 0 && l.after(leaving)) edited = replay.giveBack(count);
    if (!l.returned) {
      replay.dispense(l);
      continue;
    }
    const std::size_t ret = replay.giveBack(l.count, std::pair{l.amount, l.difference});
    if (edited) later.push_back({ret, l.amount, l.difference});
  }
  if (!edited) edited = replay.giveBack(count);
  const std::vector<Lot>& taken = replay.taken(*edited);
  if (taken.empty()) return std::nullopt;
  ReturnPrice r;
  Charge moved;
  for (const Later& r : later) {
    const Charge now = ChargeOf(replay.taken(r.ret));
    moved.add(common::AddRials(now.amount, -r.amount), common::AddRials(now.difference, -r.difference));
  }
  Rials amount = moved.amount, difference = moved.difference;
  bool withDifference = moved.difference != 0;
  std::optional<Rials> onePrice;
  if (moved.amount == 0) onePrice = taken.front().unitPrice;
  Quantity units;
  for (const Lot& t : taken) {
    amount = common::AddRials(amount, t.amount);
    difference = common::AddRials(difference, t.difference);
    withDifference = withDifference || t.withDifference;
    if (onePrice && t.unitPrice != *onePrice) onePrice.reset();
    units += t.count;
    if (t.moved) r.moved += t.count;
  }
  // Never a charge on a return: a later return that credited dearer units than the edited
  // sheet now leaves it takes the edited sheet's credit to nothing at most, and the change
  // is refused as crediting beyond the charge (ReturnsCreditedBeyondCharge).
  r.price = Priced(std::max<Rials>(amount, 0), std::max<Rials>(difference, 0), withDifference, units, onePrice);
  r.mark = taken.front().mark;
  return r;
}

CreditBeyondCharge ReturnsCreditedBeyondCharge(db::Connection& conn, const Holder& holder, qint64 cod1) {
  Replay replay;
  std::vector<std::pair<std::size_t, Quantity>> returns;
  Charge credited, charged;
  for (const HeldLine& l : HeldLines(conn, holder, cod1, 0)) {
    if (!l.returned) {
      replay.dispense(l);
      continue;
    }
    returns.push_back({replay.giveBack(l.count), l.shelved});
    credited.add(l.amount, l.difference);
  }
  CreditBeyondCharge beyond;
  for (const auto& [ret, shelved] : returns) {
    const Charge c = ChargeOf(replay.taken(ret));
    charged.add(c.amount, c.difference);
    Quantity moved;
    for (const Lot& t : replay.taken(ret))
      if (t.moved) moved += t.count;
    beyond.shelf += moved > shelved ? moved - shelved : shelved - moved;
  }
  beyond.amount = std::max<Rials>(common::AddRials(credited.amount, -charged.amount), 0);
  beyond.difference = std::max<Rials>(common::AddRials(credited.difference, -charged.difference), 0);
  beyond.amountShort = std::max<Rials>(common::AddRials(charged.amount, -credited.amount), 0);
  beyond.differenceShort = std::max<Rials>(common::AddRials(charged.difference, -credited.difference), 0);
  return beyond;
}

bool CreditReturnLineAgain(db::Connection& conn, const Holder& holder, qint64 key, qint64 cod1, Quantity count,
                           qint64 leaving) {
  const std::optional<ReturnPrice> credited = PriceReturn(conn, holder, cod1, count, leaving);
  if (!credited) return false;  // the holding check refuses the line
  db::Query q(conn, QStringLiteral("SELECT \"SALTOT\", \"AHKTELAF\" FROM \"AA\" WHERE \"primar\" = ?"));
  q.add(key).exec();
  if (!q.next()) return false;
  const Rials difference = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
  if (q.value(0).toLongLong() == credited->price.amount && difference == credited->price.difference.value_or(0))
    return false;
  UpdateWorkRow(conn, key, PriceColumns(credited->price, credited->mark));
  return true;
}

std::optional<LinePrice> PreviewLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count) {
  const auto g = ReadGoods(conn, cod1);
  if (!g) return std::nullopt;
  LineResult priced;
  priced.price = PriceLine(count, g->prices, ReadCoverageRow(conn, cod1, Insurer(sheet)));
  if (priced.price) TakeReturnPrice(conn, sheet, cod1, count, priced);
  return priced.price;
}

LineResult AddSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, const QString& countText) {
  LineResult out;
  if (sheet.deletionMode || cod1 <= 0 || countText.trimmed().isEmpty() || sheet.target.isEmpty()) return out;
  const auto count = ParseSheetCount(countText);
  if (!count) {
    out.status = LineStatus::kBadCount;
    return out;
  }
  if (sheet.stockKept && !SheetLocation(sheet.location)) {
    out.status = LineStatus::kNoLocation;
    return out;
  }
  db::Transaction tx(conn);
  const auto g = ReadGoods(conn, cod1);
  if (!g) {
    out.status = LineStatus::kGoodsGone;
    return out;
  }
  const auto coverage = ReadCoverageRow(conn, cod1, Insurer(sheet));
  out.price = PriceLine(*count, g->prices, coverage);
  out.mark = CoverageMark({g->condition, coverage ? std::optional<QString>(coverage->mark) : std::nullopt,
                           Insurer(sheet), sheet.freeBox});
  out.ceiling = CheckCeiling(*count, g->ceiling);
  if (g->prices.approved == 0 || !out.price) return out;
  out.status = CheckReturn(conn, sheet, cod1, *count, out);
  if (out.status != LineStatus::kWritten) return out;
  TakeReturnPrice(conn, sheet, cod1, *count, out);
  // An item of the stored sheet under edit entered again (its line deleted in the edit):
  // its stored units keep what they were charged, their price difference and mark, as the
  // quantity edit keeps them; only units beyond them are priced today.
  if (!sheet.returnSheet)
    if (const std::optional<StoredLinePrice> stored = ReadStoredLinePrice(conn, sheet.editedSheet, cod1)) {
      const std::optional<LinePrice> beyond =
          *count > stored->count ? PriceLine(*count - stored->count, g->prices, coverage) : std::nullopt;
      out.price = KeepStoredPrice(*stored, *count, beyond);
      out.mark = stored->mark;
    }
  if (goods::WorkHoldsItem(conn, kWork, sheet.owner.id, cod1)) {
    out.status = LineStatus::kDuplicate;
    return out;
  }

  QVariantMap row = g->names;
  row.insert(QStringLiteral("COD1"), cod1);
  row.insert(QStringLiteral("NAMBER"), count->toString());
  row.insert(QStringLiteral("SALE"), out.price->unitPrice);
  row.insert(QStringLiteral("SALTOT"), out.price->amount);
  row.insert(QStringLiteral("NBKHSH"), sheet.target);
  row.insert(QStringLiteral("GROHKA"), goods::TextOrNull(g->group));
  row.insert(QStringLiteral("ARTICL"), goods::TextOrNull(g->condition));
  if (out.price->difference) row.insert(QStringLiteral("AHKTELAF"), *out.price->difference);
  row.insert(QStringLiteral("ANTGAL"), goods::TextOrNull(sheet.location));
  row.insert(QStringLiteral("MARJOO"), sheet.returnSheet ? kReturnSheet : kPlainSheet);
  row.insert(QStringLiteral("TAKNOS"), sheet.group.isEmpty() ? kPlainSheet : sheet.group);
  if (sheet.stay) {
    const Stay& s = *sheet.stay;
    row.insert(QStringLiteral("COD"), s.cod);
    const std::pair<const char*, const QString*> texts[] = {{"NB", &s.nb}, {"P", &s.p}, {"NK", &s.nk}, {"N", &s.n},
                                                           {"R", &s.r},   {"TB", &s.tb}, {"SB", &s.sb}};
    for (const auto& [column, value] : texts)
      if (!value->isEmpty()) row.insert(QLatin1String(column), *value);
  }
  PutBefore(row, g->stock);
  if (sheet.stockKept) PutAfter(row, g->stock, sheet, *count);
  else PutNoAfter(row);
  row.insert(QStringLiteral("TARKEB"), out.price->differenceMark());
  row.insert(QStringLiteral("KHAREJ"), out.mark);
  // Numbered after the owner's last line, then the owner's lines 1 to n.
  out.key = goods::AppendWorkLine(conn, kWork, sheet.owner, row, kWorkKey);
  out.lineNumber = LineNumberOf(conn, out.key);
  tx.commit();
  out.status = LineStatus::kWritten;
  return out;
}

LineResult RewriteSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 key, const QString& countText) {
  LineResult out;
  if (countText.trimmed().isEmpty()) return out;
  const auto count = ParseSheetCount(countText);
  if (!count) {
    out.status = LineStatus::kBadCount;
    return out;
  }
  db::Transaction tx(conn);
  const QVariant cod1 =
      conn.scalar(QStringLiteral("SELECT \"COD1\" FROM \"AA\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"), {key, sheet.owner.id});
  if (cod1.isNull()) {
    out.status = LineStatus::kLineGone;
    return out;
  }
  const auto g = ReadGoods(conn, cod1.toLongLong());
  if (!g) {
    out.status = LineStatus::kGoodsGone;
    return out;
  }
  const auto coverage = ReadCoverageRow(conn, g->cod1, Insurer(sheet));
  out.price = PriceLine(*count, g->prices, coverage);
  out.ceiling = CheckCeiling(*count, g->ceiling);
  if (g->prices.approved == 0 || !out.price) return out;
  out.status = CheckReturn(conn, sheet, g->cod1, *count, out);
  if (out.status != LineStatus::kWritten) return out;
  // A return credits what was charged; a line of the stored sheet under edit keeps its
  // charged price for its stored units.
  const std::optional<StoredLinePrice> stored =
      sheet.returnSheet ? std::nullopt : ReadStoredLinePrice(conn, sheet.editedSheet, g->cod1);
  if (sheet.returnSheet) {
    TakeReturnPrice(conn, sheet, g->cod1, *count, out);
  } else if (stored) {
    const std::optional<LinePrice> beyond =
        *count > stored->count ? PriceLine(*count - stored->count, g->prices, coverage) : std::nullopt;
    out.price = KeepStoredPrice(*stored, *count, beyond);
  }

  QVariantMap set = PriceColumns(*out.price, out.mark);
  set.insert(QStringLiteral("NAMBER"), count->toString());
  PutBefore(set, g->stock);
  UpdateWorkRow(conn, key, set);
  db::RenumberOperatorRows(conn, kWork, sheet.owner.id, kWorkKey);
  out.key = key;
  out.lineNumber = LineNumberOf(conn, key);
  if (out.mark.isEmpty())
    out.mark = conn.scalar(QStringLiteral("SELECT \"KHAREJ\" FROM \"AA\" WHERE \"primar\" = ?"), {key}).toString();
  tx.commit();
  out.status = LineStatus::kRewritten;
  return out;
}

void RenumberSheetLines(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  db::RenumberOperatorRows(conn, kWork, ownerId, kWorkKey);
  tx.commit();
}

}  // namespace hospital
