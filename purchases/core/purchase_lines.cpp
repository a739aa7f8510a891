/*
 * Keeps one operator's purchase lines in "FA" and refuses a bad line before it can stay there.
 * AddLine and ReplaceLine take the same path: CheckLineEntry without the database, then in a
 * transaction the bound on the invoice's sum, the insert of the line and its bonus, the
 * renumbering and the commit. A refusal on the way returns before the commit, so what was already
 * written is dropped. The reading functions share one column list, and the queries here are
 * narrowed by the owner's id, which keeps operators' lines apart.
 */
#include "purchases/core/purchase_lines.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_item.h"
#include "goods/core/stock.h"
#include "goods/core/stock_documents.h"
#include "common/core/typed_text.h"
#include "purchases/core/purchase_texts.h"

namespace purchases {
namespace {

const QString kWork = QStringLiteral("FA");

// The hook lives in a function-local static, made at first use; it starts empty, and
// InsertWithBonus then skips it.
std::function<void(db::Connection&)>& BonusHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// Whether the operator already has a priced line of the goods besides the given one: a
// bonus line at price 0 is free goods that came with a line, never a second purchase of
// them (the count of a line with a bonus is changed in its own place).
bool HasPricedDuplicate(db::Connection& conn, qint64 ownerId, qint64 cod1, qint64 exceptRid) {
  // A NULL price counts as 0, so such a line is no duplicate. ReplaceLine passes the old line's
  // key, since that row is still in the table while its successor is inserted; AddLine passes 0
  // because it replaces nothing.
  db::Query q(conn, QStringLiteral("SELECT 1 FROM \"FA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ? AND \"RID\" <> ? "
                                   "AND COALESCE(\"BUYUNI\", 0) <> 0 LIMIT 1"));
  q.add(ownerId).add(cod1).add(exceptRid).exec();
  return q.next();
}

// Inserts the line with the given number; the caller's transaction holds it.
LineResult Insert(db::Connection& conn, const LineOwner& owner, const LineEntry& e, int radef, qint64 exceptRid) {
  LineResult r;
  const std::optional<goods::GoodsRecord> g = goods::ReadGoods(conn, e.cod1);
  if (!g) {
    r.status = LineStatus::kGoodsGone;
    r.message = goods::GoodsNotFound(e.cod1).message();
    return r;
  }
  if (e.unitPrice != 0 && HasPricedDuplicate(conn, owner.id, e.cod1, exceptRid)) {
    r.status = LineStatus::kDuplicate;
    r.message = kDuplicateLineMessage;
    return r;
  }
  // An insured item is always bought at its approved price.
  std::optional<Rials> sale = e.salePrice;
  // This overrides whatever was typed. "SALE1" that does not read as a whole number gives 0, which
  // is stored as the price.
  if (!IsNonInsured(g->text(QStringLiteral("ARTICL")))) sale = g->text(QStringLiteral("SALE1")).toLongLong();
  const goods::StockSnapshot snap = LineSnapshot(goods::ReadStock(conn, e.cod1), e.destination, e.count);

  QVariantMap v = snap.lineValues(goods::PurchaseSnapshotColumns());
  for (const char* c : {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "GROHKA"})
    v.insert(QLatin1String(c), g->text(QLatin1String(c)));
  v.insert(QStringLiteral("RADEF"), radef);
  v.insert(QStringLiteral("COD1"), e.cod1);
  v.insert(QStringLiteral("NAMBER"), e.count.toString());
  v.insert(QStringLiteral("BUYUNI"), e.unitPrice);
  v.insert(QStringLiteral("BUYTOT"), e.lineTotal);
  // No sale price is handed over as a typed null, not as 0, so that ReadWorkLine can tell a
  // missing price from a price of 0.
  v.insert(QStringLiteral("SALEUNI"), sale ? QVariant(*sale) : QVariant(QMetaType::fromType<qlonglong>()));
  // A null string is swapped for an empty one, so a missing expiry is passed as empty text and not
  // as a null. The bonus line relies on this, as clear() leaves its expiry null.
  v.insert(QStringLiteral("DATAAN"), e.expiry.isNull() ? QStringLiteral("") : e.expiry);
  v.insert(QStringLiteral("ANTGAL"), DestinationName(e.destination));
  v.insert(QStringLiteral("OPRATO"), owner.name.isNull() ? QStringLiteral("") : owner.name);
  v.insert(QStringLiteral("OPRUID"), owner.id);
  r.rid = db::InsertRow(conn, kWork, v, QStringLiteral("RID")).toLongLong();
  r.radef = radef;
  return r;
}

// The bought line, then its bonus line numbered bonusRadef (the bought line's number is
// kept by the caller's renumbering; a bonus line of the same number follows it by its key).
LineResult InsertWithBonus(db::Connection& conn, const LineOwner& owner, const LineEntry& e, int radef,
                           int bonusRadef, qint64 exceptRid) {
  LineResult r = Insert(conn, owner, e, radef, exceptRid);
  // A refused bought line ends here, before its bonus is tried.
  if (!r.added() || !e.bonus) return r;
  if (const auto& hook = BonusHook()) hook(conn);
  LineEntry b = e;
  b.count = *e.bonus;
  // Price 0 also lets the bonus pass the duplicate check in Insert, which would otherwise find the
  // bought line written just above.
  b.unitPrice = 0;
  b.lineTotal = 0;
  b.expiry.clear();
  // Goods outside insurance thus get no sale price on the bonus line; insured goods still take
  // "SALE1" in Insert.
  b.salePrice.reset();
  b.bonus.reset();
  const LineResult bonus = Insert(conn, owner, b, bonusRadef, exceptRid);
  // A refused bonus is returned in place of the bought line's success, so the caller sees added()
  // false and leaves without committing either row.
  return bonus.added() ? r : bonus;
}

// Reads by position: the indexes follow the column order of kLineSelect, and the two must change
// together.
WorkLine ReadWorkLine(const db::Query& q) {
  WorkLine l;
  l.rid = q.value(0).toLongLong();
  l.radef = q.value(1).toInt();
  l.cod1 = q.value(2).toLongLong();
  l.name1 = q.value(3).toString();
  l.form = q.value(4).toString();
  l.doz = q.value(5).toString();
  // A stored count that cannot be read becomes a default Quantity instead of failing the whole
  // row.
  l.count = common::Quantity::FromVariant(q.value(6)).valueOr(Quantity());
  l.unitPrice = q.value(7).toLongLong();
  l.lineTotal = q.value(8).toLongLong();
  if (!q.value(9).isNull()) l.salePrice = q.value(9).toLongLong();
  l.expiry = q.value(10).toString();
  l.destination = q.value(11).toString();
  return l;
}

// Ends inside the WHERE clause, so callers append either an ORDER BY or a further AND; the owner's
// id is the first value to bind.
const QString kLineSelect = QStringLiteral(
    "SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
    "\"SALEUNI\", \"DATAAN\", \"ANTGAL\" FROM \"FA\" WHERE \"OPRUID\" = ?");

}  // namespace

void SetBeforeBonusLineHookForTesting(std::function<void(db::Connection&)> hook) { BonusHook() = std::move(hook); }

// The match is exact, without trimming, so empty or otherwise spelled text counts as insured.
bool IsNonInsured(const QString& articl) {
  return articl == QStringLiteral("غيربيمه اي") || articl == QStringLiteral("غير بيمه اي") ||
         articl == QStringLiteral("غيربيمه  اي");
}

// Only for insured goods is anything returned. An approved price of 0, empty or unreadable yields
// the question alone, with a typed price other than 0 mentioned in it. Otherwise, approved 15000
// against typed 14000 gives the note, while typed 15000 or nothing typed gives neither text.
ApprovedSale ApprovedSaleOnLine(const QString& articl, const QString& goodsSale1, std::optional<Rials> typedSale) {
  ApprovedSale out;
  if (IsNonInsured(articl)) return out;
  const QString typed = typedSale ? common::FormatRials(*typedSale) : QString();
  const Rials approved = common::ParseRials(goodsSale1.trimmed()).valueOr(0);
  if (approved == 0) {
    out.question = kZeroApprovedSaleQuestion.arg(
        typedSale && *typedSale != 0 ? kTypedSaleNotUsed.arg(typed) : QString());
    return out;
  }
  if (typedSale && *typedSale != approved)
    out.note = kApprovedSaleNote.arg(common::FormatRials(approved), typed);
  return out;
}

// Returns the first refusal found, in the order count, amounts, bonus, total. The count is known
// to be above 0 by the time the unit price is worked out from the total.
std::optional<LineRefusal> CheckLineEntry(const LineEntry& e) {
  if (e.count.units() <= 0) return LineRefusal{LineField::kCount, kCountNotPositiveMessage};
  const std::pair<LineField, std::optional<Rials>> amounts[] = {{LineField::kUnitPrice, e.unitPrice},
                                                                {LineField::kLineTotal, e.lineTotal},
                                                                {LineField::kSalePrice, e.salePrice}};
  for (const auto& [field, amount] : amounts) {
    // Only the sale price can be missing; it is then not checked.
    if (!amount) continue;
    const QString caption = field == LineField::kUnitPrice   ? kUnitPriceCaption
                            : field == LineField::kLineTotal ? kLineTotalCaption
                                                             : kSalePriceCaption;
    if (*amount < 0) return LineRefusal{field, common::MinusRefusal(caption)};
    const Rials most = field == LineField::kLineTotal ? kMaxLineTotal : kMaxLineAmount;
    if (*amount > most) return LineRefusal{field, common::AmountTooLargeRefusal(caption, most)};
  }
  if (e.bonus && e.bonus->units() <= 0) return LineRefusal{LineField::kCount, kBadBonusMessage};
  // The total is the count times the unit price, or the total typed from which the unit
  // price follows: a line never stores a total of another count or price.
  if (e.lineTotal != LineTotal(e.count, e.unitPrice) && UnitPriceFromTotal(e.lineTotal, e.count) != e.unitPrice)
    return LineRefusal{LineField::kLineTotal, kLineTotalMismatchMessage};
  return std::nullopt;
}

namespace {
LineResult Refused(const LineRefusal& refusal) {
  LineResult r;
  r.status = LineStatus::kBadEntry;
  r.message = refusal.message;
  return r;
}
}  // namespace

// The invoice's sum of lines stays within the bound of a line total, so that its grand
// total fits the invoice's and the ledger's columns; `replaced` is a line the new one takes
// the place of.
static std::optional<LineResult> SumTooLarge(db::Connection& conn, const LineOwner& owner, const LineEntry& entry,
                                      qint64 replaced) {
  db::Query q(conn, QStringLiteral("SELECT \"BUYTOT\" FROM \"FA\" WHERE \"OPRUID\" = ? AND \"RID\" <> ?"));
  q.add(owner.id).add(replaced).exec();
  // Starts from the new line's total and adds the stored ones in 128 bits, so the sum cannot
  // overflow before it is compared. A bonus line needs no share, its total being 0.
  __int128 sum = entry.lineTotal;
  while (q.next()) sum += q.value(0).toLongLong();
  if (sum <= kMaxLineTotal) return std::nullopt;
  LineResult r;
  r.status = LineStatus::kBadEntry;
  r.message = common::AmountTooLargeRefusal(kInvoiceSumCaption, kMaxLineTotal);
  return r;
}

LineResult AddLine(db::Connection& conn, const LineOwner& owner, const LineEntry& entry) {
  if (const std::optional<LineRefusal> refusal = CheckLineEntry(entry)) return Refused(*refusal);
  db::Transaction tx(conn);
  if (std::optional<LineResult> r = SumTooLarge(conn, owner, entry, 0)) return *r;
  // With three lines stored, the new line gets 4 and its bonus 5.
  const int radef = db::CountOperatorRows(conn, kWork, owner.id) + 1;
  LineResult r = InsertWithBonus(conn, owner, entry, radef, radef + 1, 0);
  if (!r.added()) return r;
  db::RenumberOperatorRows(conn, kWork, owner.id);
  tx.commit();
  return r;
}

LineResult ReplaceLine(db::Connection& conn, const LineOwner& owner, qint64 rid, const LineEntry& entry) {
  if (const std::optional<LineRefusal> refusal = CheckLineEntry(entry)) return Refused(*refusal);
  db::Transaction tx(conn);
  // The owner's id in the condition keeps one operator from replacing another's line. The
  // dialect's suffix asks for a lock on the row, as it is deleted further down.
  db::Query old(conn, QStringLiteral("SELECT \"RADEF\" FROM \"FA\" WHERE \"RID\" = ? AND \"OPRUID\" = ?") +
                          conn.dialect().lockRowsSuffix());
  old.add(rid).add(owner.id).exec();
  if (!old.next()) {
    LineResult r;
    r.status = LineStatus::kLineGone;
    r.message = kLineGoneMessage;
    return r;
  }
  const int radef = old.value(0).toInt();
  // Ends the read before other statements run on the same connection.
  old.raw().finish();
  if (std::optional<LineResult> r = SumTooLarge(conn, owner, entry, rid)) return *r;
  LineResult r = InsertWithBonus(conn, owner, entry, radef, radef, rid);
  if (!r.added()) return r;  // the transaction rolls back: the old line stays
  // Must come before the renumbering, or the old row would be given a number too.
  conn.exec(QStringLiteral("DELETE FROM \"FA\" WHERE \"RID\" = ?"), {rid});
  db::RenumberOperatorRows(conn, kWork, owner.id);
  tx.commit();
  return r;
}

bool DeleteLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  return goods::DeleteWorkLine(conn, kWork, ownerId, rid);
}

int ClearLines(db::Connection& conn, qint64 ownerId) { return db::ClearOperatorRows(conn, kWork, ownerId); }

// The key settles the order of rows that share a number.
std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId) {
  db::Query q(conn, kLineSelect + QStringLiteral(" ORDER BY \"RADEF\", \"RID\""));
  q.add(ownerId).exec();
  std::vector<WorkLine> out;
  while (q.next()) out.push_back(ReadWorkLine(q));
  return out;
}

std::optional<WorkLine> OperatorLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  db::Query q(conn, kLineSelect + QStringLiteral(" AND \"RID\" = ?"));
  q.add(ownerId).add(rid).exec();
  if (!q.next()) return std::nullopt;
  return ReadWorkLine(q);
}

LinesSummary Summarize(db::Connection& conn, qint64 ownerId) {
  // Bonus lines are counted as well. SUM over no rows is NULL, which reads as 0.
  db::Query q(conn, QStringLiteral("SELECT COUNT(*), SUM(\"BUYTOT\") FROM \"FA\" WHERE \"OPRUID\" = ?"));
  q.add(ownerId).exec();
  LinesSummary s;
  if (q.next()) {
    s.count = q.value(0).toInt();
    s.goodsSum = q.value(1).toLongLong();
  }
  return s;
}

bool SavePackSize(db::Connection& conn, qint64 cod1, qint64 perPack) {
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET \"TBASTE\" = ? WHERE \"COD1\" = ? AND \"TBASTE\" <> ?"));
  const QString text = QString::number(perPack);
  q.add(text).add(cod1).add(text).exec();
  // No row touched means either that the figure was the same already or that the goods are gone;
  // the count below tells which.
  if (q.rowsAffected() > 0) return true;
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?"), {cod1}).toInt() > 0;
}

}  // namespace purchases
