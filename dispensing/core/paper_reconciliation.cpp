/*
 * Compares the items an insurer handed back with the lines already entered for the same owner, and
 * copies the insurer's confirmed amounts onto lines whose counts agree. Goods codes are turned
 * into one numeric key, so that number and text columns can meet in the same maps, and counts are
 * compared as quantities, not as text. Lines, items and confirmed prices are read into memory
 * before the first update, within one transaction. The item functions at the end touch no
 * database: they decide what one item puts into the line entry and which goods it goes onto.
 */
#include "dispensing/core/paper_reconciliation.h"

#include <map>
#include <vector>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"

namespace dispensing {

namespace {

// A goods code as the tables hold it: "C" and "CINTERNET" as numbers, "PADRES" and
// "taminc2" as texts.
std::optional<qint64> GoodsKey(const QVariant& v) {
  // Blanks are trimmed and digits made Latin first, so " 0012" and 12 give the same key. A null,
  // empty or non-numeric code gives no key, and the loops below pass over such a row.
  bool ok = false;
  const qint64 k = common::LatinDigits(v.toString().trimmed()).toLongLong(&ok);
  return ok ? std::optional<qint64>(k) : std::nullopt;
}

std::optional<common::Quantity> Count(const QVariant& v) {
  const auto q = common::Quantity::FromVariant(v);
  return q ? std::optional<common::Quantity>(*q) : std::nullopt;
}

// An insurer's amount in whole rials (its tables may carry decimals); null is 0.
common::Rials WholeRials(const QVariant& v) {
  const auto q = common::Quantity::FromVariant(v);
  if (!q) return 0;
  const qint64 units = q->units();
  const qint64 per = common::Quantity::kUnitsPerOne;
  // Rounds halves away from zero. Integer division cuts toward zero and the remainder keeps the
  // sign of units, so each sign needs its own test. Were per 100, 1250 would give whole 12 and
  // rest 50, hence 13, and -1250 would give -13.
  const qint64 whole = units / per, rest = units % per;
  if (2 * rest >= per) return whole + 1;
  if (2 * rest <= -per) return whole - 1;
  return whole;
}

struct InsurerPrice {
  common::Rials orgShare = 0, insuredShare = 0, unitPrice = 0, lineTotal = 0;
};

// What the insurer confirmed of the owner's handed-back lines, per goods item (the
// first line of each), as the hand-back recorded it (dispensing/core/sale_claims.h):
// never the insurer's work lines, which a fetch after the confirmation leaves unpriced.
std::map<qint64, InsurerPrice> InsurerPrices(db::Connection& conn, qint64 owner, PrescriptionOrigin origin) {
  std::map<qint64, InsurerPrice> out;
  const QString service = ServiceOf(origin);
  // With no service for the origin the map stays empty: counts are still compared, but no line is
  // repriced.
  if (service.isEmpty()) return out;
  // The join keeps only shares whose hand-back came from this origin's service. The order by "RID"
  // is what makes the first row met for a goods item the one that is kept.
  db::Query q(conn, QStringLiteral("SELECT s.\"COD1\", s.\"ORGSHARE\", s.\"INSSHARE\", s.\"UNITPRICE\", "
                                   "s.\"APPROVED\" FROM \"HANDED_BACK_SHARE\" s JOIN \"HANDED_BACK\" h ON "
                                   "h.\"OPRUID\" = s.\"OPRUID\" WHERE s.\"OPRUID\" = :u AND h.\"SERVICE\" = :s "
                                   "ORDER BY s.\"RID\""));
  q.bind(QStringLiteral(":u"), owner).bind(QStringLiteral(":s"), service).exec();
  while (q.next()) {
    const auto key = GoodsKey(q.value(0));
    if (!key || out.count(*key)) continue;
    // A null amount becomes 0 here and is later written to the line as 0; only goods without any
    // record leave the line's amounts alone.
    out[*key] = {WholeRials(q.value(1)), WholeRials(q.value(2)), WholeRials(q.value(3)), WholeRials(q.value(4))};
  }
  return out;
}

// The count stays as read, so that an unreadable one can be reported as a mismatch later and not
// be lost while loading.
struct Line {
  QVariant rid;
  QVariant count;
  QString name;
};

}  // namespace

// The match is exact: "k" or " K" gives kOther.
PrescriptionOrigin OriginFromLetter(const QString& letter) {
  if (letter == QLatin1String("K")) return PrescriptionOrigin::kHealthInsurer;
  if (letter == QLatin1String("T")) return PrescriptionOrigin::kSocialSecurity;
  return PrescriptionOrigin::kOther;
}

ReconciliationResult ReconcilePaperPrescription(db::Connection& conn, qint64 owner, PrescriptionOrigin origin,
                                                qint64 skippedCount) {
  ReconciliationResult r;
  db::Transaction t(conn);
  // The owner's first line of each goods item, in line order.
  std::map<qint64, Line> lines;
  {
    db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD1\", \"NAMBER\", \"NAME1\" FROM \"C\" WHERE \"OPRUID\" = :u "
                                     "ORDER BY \"RADEF\", \"RID\""));
    q.bind(QStringLiteral(":u"), owner).exec();
    while (q.next()) {
      const auto key = GoodsKey(q.value(1));
      if (key && !lines.count(*key)) lines[*key] = {q.value(0), q.value(2), q.value(3).toString()};
    }
  }
  struct Item {
    QVariant code, count;
  };
  // Collected in full, so the reading query is finished before updates run on the same connection.
  std::vector<Item> items;
  {
    db::Query q(conn, QStringLiteral("SELECT \"ADRES1\", \"ADRES4\" FROM \"PADRES\" WHERE \"OPRUID\" = :u "
                                     "ORDER BY \"ADRES\""));
    q.bind(QStringLiteral(":u"), owner).exec();
    while (q.next()) items.push_back({q.value(0), q.value(1)});
  }
  const std::map<qint64, InsurerPrice> prices = InsurerPrices(conn, owner, origin);
  const common::Quantity skipped = common::Quantity::Whole(skippedCount);
  for (const Item& item : items) {
    // An item without a count to deliver is not examined.
    if (item.count.isNull()) continue;
    const auto itemCount = Count(item.count);
    // Compared as quantities, so a skippedCount of 0 passes over "0" and "0.00" alike.
    if (!itemCount || *itemCount == skipped) continue;
    const auto key = GoodsKey(item.code);
    if (!key) continue;
    const auto line = lines.find(*key);
    if (line == lines.end()) continue;
    const auto lineCount = Count(line->second.count);
    // An unreadable count on the line is a mismatch and gets the line named, whereas an unreadable
    // count on the item only passes the item over.
    if (!lineCount || *lineCount != *itemCount) {
      r.mismatched << line->second.name;
      continue;
    }
    const auto price = prices.find(*key);
    // The counts agree but the insurer confirmed nothing for these goods: the line keeps its
    // amounts and is neither named nor counted.
    if (price == prices.end()) continue;
    db::Query u(conn, QStringLiteral("UPDATE \"C\" SET \"SAHMSA\" = :org, \"SAHMBE\" = :ins, \"SALE1\" = :unit, "
                                     "\"SALTOT\" = :total WHERE \"RID\" = :r AND \"OPRUID\" = :u"));
    // The unit price is bound as text, the two shares and the total as numbers.
    u.bind(QStringLiteral(":org"), price->second.orgShare)
        .bind(QStringLiteral(":ins"), price->second.insuredShare)
        .bind(QStringLiteral(":unit"), QString::number(price->second.unitPrice))
        .bind(QStringLiteral(":total"), price->second.lineTotal)
        .bind(QStringLiteral(":r"), line->second.rid)
        .bind(QStringLiteral(":u"), owner)
        .exec();
    ++r.repriced;
  }
  t.commit();
  return r;
}

QString ReconciliationMessage(const ReconciliationResult& r) {
  if (r.mismatched.isEmpty()) return {};
  QString text = QStringLiteral("داروهاي زير را حذف کنيد و دوباره ثبت کنيد");
  for (const QString& name : r.mismatched) text += QLatin1Char('\n') + name;
  return text;
}

bool WriteLineInstruction(db::Connection& conn, qint64 owner, const QVariant& lineKey, const QString& instruction) {
  db::Query u(conn, QStringLiteral("UPDATE \"C\" SET \"FORM1\" = :f WHERE \"RID\" = :r AND \"OPRUID\" = :u"));
  u.bind(QStringLiteral(":f"), instruction).bind(QStringLiteral(":r"), lineKey).bind(QStringLiteral(":u"), owner).exec();
  // The owner is part of the condition, so a key of another user's line changes nothing and gives
  // false.
  return u.rowsAffected() > 0;
}

namespace {

// An empty state is refused as well, since only the two exact texts pass.
bool Takeable(const HandedBackItem& item) {
  const QString s = item.state.trimmed();
  return s == QLatin1String("0") || s == QLatin1String("1");
}

// A text that does not parse is not zero, so ItemByGenericCode keeps it as the count and does not
// fall back to the prescribed one.
bool IsZero(const QString& text) {
  const auto q = common::Quantity::ParseStored(text);
  return q && q->isZero();
}

}  // namespace

std::optional<ItemToLineEntry> ItemByGenericCode(const HandedBackItem& item) {
  if (!Takeable(item)) return std::nullopt;
  ItemToLineEntry e;
  e.code = item.genericCode.trimmed();
  // Delivery count "0" with "20" prescribed gives "20"; delivery count "5" gives "5".
  e.count = IsZero(item.deliverCount) ? item.prescribed.trimmed() : item.deliverCount.trimmed();
  // No price from the service: the goods row's own stays.
  if (!item.unitPrice.trimmed().isEmpty() && !IsZero(item.unitPrice)) e.price = item.unitPrice.trimmed();
  return e;
}

std::optional<ItemToLineEntry> ItemByComputerCode(const HandedBackItem& item) {
  if (!Takeable(item)) return std::nullopt;
  ItemToLineEntry e;
  e.code = item.computerCode.trimmed();
  e.count = item.deliverCount.trimmed();
  // The price is set even when the text is empty or "0", unlike in ItemByGenericCode, where it
  // then stays unset.
  e.price = item.unitPrice.trimmed();
  return e;
}

ItemGoods GoodsOfItem(const HandedBackItem& item, const std::vector<qint64>& goodsOfGenericCode) {
  if (goodsOfGenericCode.size() <= 1) return ItemGoods::kAsFound;
  const auto own = GoodsKey(item.computerCode);
  // An unreadable code or 0 cannot name a goods item. With goods 101 and 205 found, own code 205
  // gives kByGoodsCode and own code 300 gives kChoose.
  if (own && *own > 0)
    for (const qint64 code : goodsOfGenericCode)
      if (code == *own) return ItemGoods::kByGoodsCode;
  return ItemGoods::kChoose;
}

}  // namespace dispensing
