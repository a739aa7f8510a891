/*
 * Stores, rewrites, removes and reads the lines an owner has in table "C". Adding and rewriting
 * share one path: check the row's ownership where a row is named, check count and stock, build a
 * map of column values in LineColumns, add the stock snapshot, write the map and renumber.
 * Refusals come back as a status before anything is written, whereas a text that should be a
 * number and is not throws ConversionError. RenumberLines closes each change, so that "RADEF" runs
 * 1, 2, 3 without gaps.
 */
#include "dispensing/core/line_store.h"

#include "common/core/sales_lines.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "goods/core/stock.h"

namespace dispensing {

namespace {

const QString kTable = QStringLiteral("C");

// Empty text goes in as a null value. In a rewrite this clears the column, unlike a column left
// out of the map, which keeps what it had.
QVariant textOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// Throws on a blank text as well, so a caller that wants a status for a missing code must test for
// it first, as countAndStock does.
qint64 readCode(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) throw ConversionError(text);
  return v;
}

// Goods with either code keep their own price whatever the insurer's price is.
bool special(const QString& cod5) { return cod5 == QLatin1String("01311") || cod5 == QLatin1String("66661"); }
bool emptyOrZero(const QString& t) { return t.isEmpty() || t == QLatin1String("0"); }

// The insurer's price replaces the line's prices (an electronic prescription's covered item).
bool takesInsurerPrice(const LineDraft& d) {
  // Stricter than the second price branch in LineColumns: here the item must also be open and its
  // adres3, adres4 and adres5 filled with something other than "0" where tested.
  if (!d.prescribed || !d.prescribed->itemOpen) return false;
  const PrescribedLine& p = *d.prescribed;
  return p.adres7 == QLatin1String("0") && p.adres4 != QLatin1String("0") && !emptyOrZero(p.adres3) &&
         !emptyOrZero(p.adres5) && !IsNonInsuredForm(d.goodsCondition) && !special(d.cod5);
}

bool similarLine(const LineDraft& d) {
  if (d.similarAmount.trimmed().isEmpty()) return false;
  return ReadAmount(d.similarAmount) > 0;
}

// Throws where countAndStock would return BadCount. AddLine and RewriteLine have passed that check
// already; a direct caller of LineColumns has not.
common::Quantity countOf(const LineDraft& d) {
  const std::optional<common::Quantity> q = ParseLineCount(d.count);
  if (!q) throw ConversionError(d.count);
  return *q;
}

// "TAGHAZ": the count the prescription asked for when it is above the dispensed count
// of an insured line, else the dispensed count.
QString requestedColumn(const LineDraft& d, common::Quantity count) {
  const bool asks = !IsFreeSaleType(d.saleType) && d.goodsCondition != kNonInsured && !d.requestedCount.isEmpty() &&
                    !d.shownApproved.isEmpty() && !d.lineTotal.isEmpty() && !d.name1.isEmpty();
  // With 10 dispensed, a request for 30 is stored as 30 and a request for 5 as 10. An unreadable
  // request throws instead of falling back to the dispensed count.
  if (asks) {
    const std::optional<common::Quantity> r = ParseLineCount(d.requestedCount);
    if (!r) throw ConversionError(d.requestedCount);
    if (*r > count) return r->toString();
  }
  return count.toString();
}

// The stock columns before the sale and, with stock keeping, after it.
void addSnapshot(QVariantMap& v, const goods::StockLevels& before, common::Quantity count, bool stockKept,
                 bool similar, bool append) {
  v.insert(QStringLiteral("SUPSTO"), before.supsto.toString());
  v.insert(QStringLiteral("SUPDRU"), before.at(goods::Location::kPharmacy).toString());
  v.insert(QStringLiteral("STODRU"), before.stodru.toString());
  v.insert(QStringLiteral("SUPPLY"), before.supply.toString());
  v.insert(QStringLiteral("DRTOTA"), before.drtota.toString());
  const QStringList after = {QStringLiteral("1SUPSTO"), QStringLiteral("1SUPDRU"), QStringLiteral("1STODRU"),
                             QStringLiteral("1DRTOTA"), QStringLiteral("1SUPPLY")};
  if (!stockKept) {
    // The edit path leaves the stored after-values as they were.
    if (append)
      for (const QString& c : after) v.insert(c, QVariant());
    return;
  }
  const common::Quantity supdru = before.at(goods::Location::kPharmacy);
  if (similar) {
    // A similar drug leaves the stock as it was.
    v.insert(QStringLiteral("1SUPDRU"), supdru.toString());
    return;
  }
  // Only the pharmacy's stock moves, and the totals are rebuilt from it: pharmacy 50, "SUPSTO"
  // 200, "DRTOTA" 1000 and a count of 8 leave 42 in the pharmacy, 242 in "1STODRU" and 1242 in
  // "1SUPPLY".
  const common::Quantity left = supdru - count;
  const common::Quantity stodru = before.supsto + left;
  v.insert(QStringLiteral("1SUPSTO"), before.supsto.toString());
  v.insert(QStringLiteral("1SUPDRU"), left.toString());
  v.insert(QStringLiteral("1STODRU"), stodru.toString());
  v.insert(QStringLiteral("1DRTOTA"), before.drtota.toString());
  v.insert(QStringLiteral("1SUPPLY"), (before.drtota + stodru).toString());
}

bool ownsRow(db::Connection& conn, qint64 ownerId, qint64 rid) {
  return !conn.scalar(QStringLiteral("SELECT \"RID\" FROM \"C\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"), {rid, ownerId})
              .isNull();
}

// The stored line's similar-drug mark (null and blanks, from older versions, are ordinary).
bool storedSimilar(db::Connection& conn, qint64 ownerId, qint64 rid) {
  return conn.scalar(QStringLiteral("SELECT \"MOSHAB\" FROM \"C\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"), {rid, ownerId})
             .toString()
             .trimmed() == kSimilarDrug;
}

// The excepted row is the one about to be replaced; without it, swapping a line for a new one of
// the same goods would count as a duplicate of itself.
bool hasOtherLineOfGoods(db::Connection& conn, qint64 ownerId, qint64 cod1, std::optional<qint64> except) {
  QString sql = QStringLiteral("SELECT \"RID\" FROM \"C\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?");
  QVariantList values{ownerId, cod1};
  if (except) {
    sql += QStringLiteral(" AND \"RID\" <> ?");
    values << *except;
  }
  return !conn.scalar(sql + QStringLiteral(" LIMIT 1"), values).isNull();
}

// The checks both paths share: the count, then the stock.
std::optional<AddLineStatus> countAndStock(db::Connection& conn, const LineDraft& d, const AddLineOptions& o,
                                           goods::StockLevels* stock) {
  // A blank count means the entry is unfinished and an unreadable one is an error, hence two
  // statuses.
  if (d.count.trimmed().isEmpty()) return AddLineStatus::Incomplete;
  const std::optional<common::Quantity> count = ParseLineCount(d.count);
  if (!count) return AddLineStatus::BadCount;
  // Must precede the stock read, because readCode throws on a blank code.
  if (d.cod1.trimmed().isEmpty()) return AddLineStatus::Incomplete;
  *stock = goods::ReadStock(conn, readCode(d.cod1));
  // A customer's return skips the stock test unless it was entered with the similar key. For the
  // rest, a count equal to the stock passes: 5 of 5 is accepted, 6 of 5 refused.
  const bool customerReturn = common::IsCustomerReturn(d.saleType) && !d.similarKey;
  if (o.warnStockBelowZero && !customerReturn && stock->at(goods::Location::kPharmacy) < *count)
    return AddLineStatus::StockRefused;
  return std::nullopt;
}

// Reads by position, so the order here and in kLineSelect must change together.
StoredLine storedLine(db::Query& q) {
  StoredLine l;
  l.rid = q.value(0).toLongLong();
  l.lineNumber = q.value(1).toInt();
  l.cod1 = q.value(2).toLongLong();
  l.name1 = q.value(3).toString();
  l.count = goods::ValueText(q.value(4));
  l.articl = q.value(5).toString();
  l.sale1 = q.value(6).toString();
  l.lineTotal = q.value(7).toLongLong();
  l.orgShare = q.value(8).toLongLong();
  l.insuredShare = q.value(9).toLongLong();
  return l;
}

const QString kLineSelect = QStringLiteral(
    "SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"ARTICL\", \"SALE1\", \"SALTOT\", \"SAHMSA\", "
    "\"SAHMBE\" FROM \"C\" ");

// No price: an empty text, or one that reads as 0.
bool NoPrice(const QString& text) {
  const QString t = text.trimmed();
  // The fallback -1 makes an unreadable text count as a price, so only blank and zero are reported
  // as missing.
  return t.isEmpty() || common::ParseRials(t).valueOr(-1) == 0;
}

}  // namespace

// True only when neither the approved nor the unit price holds an amount, and no open prescribed
// item brings an insurer's price to stand in for them.
bool SellsForNothing(const LineDraft& d) {
  if (d.prescribed && d.prescribed->itemOpen && !NoPrice(d.prescribed->adres5)) return false;
  return NoPrice(d.sale1) && NoPrice(d.unitPrice);
}

// Replaces both prices with those of the goods row in "D". The draft comes back untouched when the
// price was typed by hand, the code is no number or the goods row is absent.
LineDraft WithStoredPrices(db::Connection& conn, LineDraft draft, bool priceTyped) {
  if (priceTyped) return draft;
  bool ok = false;
  const qint64 cod1 = draft.cod1.trimmed().toLongLong(&ok);
  if (!ok) return draft;
  db::Query q(conn, QStringLiteral("SELECT \"SALE1\", \"SALE\" FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  if (!q.next()) return draft;
  draft.sale1 = q.value(0).toString();
  draft.unitPrice = q.value(1).toString();
  return draft;
}

// Builds the values for both paths; append tells a new row from a rewrite. A rewrite omits the
// sale type, "GROHKA" and "TARKEB", so the stored ones survive, and several amounts are likewise
// included only when the draft has them.
QVariantMap LineColumns(const LineDraft& d, bool append) {
  QVariantMap v;
  const common::Quantity count = countOf(d);
  v.insert(QStringLiteral("COD1"), readCode(d.cod1));
  v.insert(QStringLiteral("NAME1"), textOrNull(d.name1));
  v.insert(QStringLiteral("NAME3"), textOrNull(d.name3));
  v.insert(QStringLiteral("FORM"), textOrNull(d.form));
  v.insert(QStringLiteral("DOZ"), textOrNull(d.doz));
  v.insert(QStringLiteral("NAMBER"), count.toString());

  const QString dot = QStringLiteral(".");
  if (d.prescribed) {
    const PrescribedLine& p = *d.prescribed;
    // A new line needs an open item, a filled code and ordinary goods to match; a rewrite compares
    // the codes alone.
    const bool itemMatches =
        append ? p.itemOpen && !p.adres3.isEmpty() && !special(d.cod5) && d.cod5 == p.adres3 : p.adres3 == d.cod5;
    // A matching item without a text of its own gives "0", and "." marks a line that does not
    // match.
    v.insert(QStringLiteral("FORM1"), itemMatches ? (p.adres8.isEmpty() ? QStringLiteral("0") : p.adres8) : dot);
    v.insert(QStringLiteral("DOZ1"), textOrNull(p.trackingId));
  } else {
    v.insert(QStringLiteral("DOZ1"), dot);
  }
  // Comes last on purpose: inserting into the map again replaces the value, so a typed tracking
  // code wins over the prescription's id and over the dot.
  if (!d.trackingCode.trimmed().isEmpty()) v.insert(QStringLiteral("DOZ1"), d.trackingCode.trimmed());

  // Prices: the line's unit price, or the insurer's price of a covered prescribed item.
  common::Rials sale = ReadAmount(d.unitPrice);
  QVariant sale1 = d.sale1.isEmpty() ? QVariant() : QVariant(d.sale1);
  if (d.prescribed) {
    const PrescribedLine& p = *d.prescribed;
    // When the insurer's price is taken in full, both "SALE" and "SALE1" follow it. With a unit
    // price of 4000 and an insurer's price of 5000, "SALE" becomes 5000 in either branch, but a
    // new line that only reaches the second keeps the draft's own "SALE1".
    if (append && takesInsurerPrice(d)) {
      sale = ReadAmount(p.adres5);
      sale1 = AmountText(sale);
    } else if (p.adres7 == QLatin1String("0") && !IsNonInsuredForm(d.goodsCondition) && !special(d.cod5) &&
               !p.adres5.isEmpty()) {
      sale = ReadAmount(p.adres5);
      if (!append) sale1 = AmountText(sale);
    }
  }
  v.insert(QStringLiteral("SALE"), sale);
  if (!sale1.isNull()) v.insert(QStringLiteral("SALE1"), sale1);
  v.insert(QStringLiteral("SALTOT"), ReadAmount(d.lineTotal));
  v.insert(QStringLiteral("SATOTM"), textOrNull(d.similarAmount));
  v.insert(QStringLiteral("SALE1T"), textOrNull(d.approvedTotal));
  // The condition decides whether the mark is written at all; the value stored is the mark, not
  // the condition.
  if (!d.goodsCondition.isEmpty()) v.insert(QStringLiteral("ARTICL"), textOrNull(d.mark));
  if (!d.orgShare.isEmpty()) v.insert(QStringLiteral("SAHMSA"), ReadAmount(d.orgShare));
  if (!d.insuredShare.isEmpty()) v.insert(QStringLiteral("SAHMBE"), ReadAmount(d.insuredShare));
  if (!d.priceDifference.isEmpty()) v.insert(QStringLiteral("AKHTEL"), ReadAmount(d.priceDifference));
  const bool similar = d.mark != kNonInsured && similarLine(d);
  v.insert(QStringLiteral("MOSHAB"), similar ? kSimilarDrug : kOrdinaryLine);
  v.insert(QStringLiteral("TAGHAZ"), requestedColumn(d, count));
  if (append) {
    v.insert(QStringLiteral("NOEFRO"), textOrNull(d.saleType));
    if (!d.grohka.isEmpty()) v.insert(QStringLiteral("GROHKA"), d.grohka);
    v.insert(QStringLiteral("TARKEB"), d.barcod9 == QLatin1String("*") ? QVariant(QStringLiteral("*")) : QVariant());
  }
  return v;
}

AddLineResult AddLine(db::Connection& conn, const LineOwner& owner, const LineDraft& d, const AddLineOptions& o) {
  AddLineResult r;
  // Early returns leave this transaction uncommitted. RenumberLines opens another one inside it,
  // so db::Transaction has to allow nesting.
  db::Transaction tx(conn);
  if (o.replaces && !ownsRow(conn, owner.userId, *o.replaces)) {
    r.status = AddLineStatus::Gone;
    return r;
  }
  goods::StockLevels stock;
  if (const std::optional<AddLineStatus> refused = countAndStock(conn, d, o, &stock)) {
    r.status = *refused;
    return r;
  }
  const qint64 cod1 = readCode(d.cod1);
  // Goods may appear once per owner. A k3 of "T" and the placeholder name "-" lift that rule.
  if (d.k3 != QLatin1String("T") && d.name1 != QLatin1String("-") &&
      hasOtherLineOfGoods(conn, owner.userId, cod1, o.replaces)) {
    r.status = AddLineStatus::Duplicate;
    return r;
  }
  if (o.deletionMode || d.saleType.isEmpty() || d.shownApproved.isEmpty() || d.lineTotal.isEmpty()) {
    r.status = AddLineStatus::Incomplete;
    return r;
  }
  QVariantMap v = LineColumns(d, true);
  addSnapshot(v, stock, countOf(d), o.stockKept, similarLine(d), true);
  v.insert(QStringLiteral("RADEF"), db::NextLineNumber(conn, kTable, owner.userId));
  v.insert(QStringLiteral("OPRATO"), textOrNull(owner.name));
  v.insert(QString::fromLatin1(db::kOwnerColumn), owner.userId);
  r.rid = db::InsertRow(conn, kTable, v, QStringLiteral("RID")).toLongLong();
  if (o.replaces)
    conn.exec(QStringLiteral("DELETE FROM \"C\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"), {*o.replaces, owner.userId});
  RenumberLines(conn, owner.userId);
  r.lineNumber = conn.scalar(QStringLiteral("SELECT \"RADEF\" FROM \"C\" WHERE \"RID\" = ?"), {r.rid}).toInt();
  tx.commit();
  r.status = AddLineStatus::Added;
  return r;
}

AddLineResult RewriteLine(db::Connection& conn, const LineOwner& owner, qint64 rid, const LineDraft& d,
                          const AddLineOptions& o) {
  AddLineResult r;
  db::Transaction tx(conn);
  if (!ownsRow(conn, owner.userId, rid)) {
    r.status = AddLineStatus::Gone;
    return r;
  }
  goods::StockLevels stock;
  if (const std::optional<AddLineStatus> refused = countAndStock(conn, d, o, &stock)) {
    r.status = *refused;
    return r;
  }
  // A new count or goods item does not change what kind of line it is: a similar drug
  // stays one (its amount the new total, no price difference, no stock moved), an ordinary
  // line stays ordinary, whatever the panel's similar-drug box shows.  A line that is now
  // non-insured is no similar drug, as at entry.
  const bool similar = d.mark != kNonInsured && storedSimilar(conn, owner.userId, rid);
  QVariantMap v = LineColumns(d, false);
  // LineColumns has filled these columns from the panel, so the stored kind of line must be
  // inserted after it to take effect.
  v.insert(QStringLiteral("MOSHAB"), similar ? kSimilarDrug : kOrdinaryLine);
  v.insert(QStringLiteral("SATOTM"), similar ? AmountText(v.value(QStringLiteral("SALTOT")).toLongLong())
                                             : QStringLiteral("0"));
  if (similar) v.insert(QStringLiteral("AKHTEL"), 0);
  addSnapshot(v, stock, countOf(d), o.stockKept, similar, false);
  QStringList sets;
  QVariantList values;
  // Name and value are appended in the same pass, which keeps the placeholders in step; the row
  // and owner follow last, for the WHERE part.
  for (auto it = v.cbegin(); it != v.cend(); ++it) {
    sets << QStringLiteral("\"%1\" = ?").arg(it.key());
    values << it.value();
  }
  values << rid << owner.userId;
  conn.exec(QStringLiteral("UPDATE \"C\" SET %1 WHERE \"RID\" = ? AND \"OPRUID\" = ?").arg(sets.join(QStringLiteral(", "))),
            values);
  RenumberLines(conn, owner.userId);
  r.lineNumber = conn.scalar(QStringLiteral("SELECT \"RADEF\" FROM \"C\" WHERE \"RID\" = ?"), {rid}).toInt();
  tx.commit();
  r.rid = rid;
  r.status = AddLineStatus::Rewritten;
  return r;
}

// Ties in "RADEF" are broken by "RID", the same order RenumberLines uses, so a list read before
// renumbering keeps its sequence afterwards.
std::vector<StoredLine> OperatorLines(db::Connection& conn, qint64 ownerId) {
  db::Query q(conn, kLineSelect + QStringLiteral("WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\""));
  q.add(ownerId).exec();
  std::vector<StoredLine> out;
  while (q.next()) out.push_back(storedLine(q));
  return out;
}

std::optional<StoredLine> ReadLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  db::Query q(conn, kLineSelect + QStringLiteral("WHERE \"RID\" = ? AND \"OPRUID\" = ?"));
  q.add(rid).add(ownerId).exec();
  if (!q.next()) return std::nullopt;
  return storedLine(q);
}

// Sorted backwards, so the first row read is the goods' last line.
std::optional<StoredLine> LastLineOfGoods(db::Connection& conn, qint64 ownerId, qint64 cod1) {
  db::Query q(conn, kLineSelect +
                        QStringLiteral("WHERE \"OPRUID\" = ? AND \"COD1\" = ? ORDER BY \"RADEF\" DESC, \"RID\" DESC"));
  q.add(ownerId).add(cod1).exec();
  if (!q.next()) return std::nullopt;
  return storedLine(q);
}

bool RemoveLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  db::Transaction tx(conn);
  db::Query q(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"));
  q.add(rid).add(ownerId).exec();
  // Nothing matched, because the row is gone or belongs to another owner; the numbers are left
  // alone.
  if (q.rowsAffected() != 1) return false;
  RenumberLines(conn, ownerId);
  tx.commit();
  return true;
}

void RenumberLines(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  std::vector<std::pair<qint64, int>> rows;
  {
    // The rows are collected and the query closed by this block before any update touches the
    // table it reads.
    db::Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\" FROM \"C\" WHERE \"OPRUID\" = ? "
                                     "ORDER BY \"RADEF\", \"RID\""));
    q.add(ownerId).exec();
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).isNull() ? -1 : q.value(1).toInt());
  }
  // Only rows whose number differs are written: 1, 3, 4 causes two updates and becomes 1, 2, 3. A
  // missing number was read as -1, which no position equals, so it always gets one.
  int k = 0;
  for (const auto& [rid, radef] : rows) {
    ++k;
    if (radef != k)
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ? AND \"OPRUID\" = ?"), {k, rid, ownerId});
  }
  tx.commit();
}

// Sums the organisation's and the insured's shares over all lines with checked addition: shares of
// 300 and 700 on one line and 0 and 500 on another give 1500. An owner without lines gets 0.
common::Rials InsuranceTotal(db::Connection& conn, qint64 ownerId) {
  common::Rials total = 0;
  for (const StoredLine& l : OperatorLines(conn, ownerId))
    total = common::AddRials(total, common::AddRials(l.orgShare, l.insuredShare));
  return total;
}

}  // namespace dispensing
