#include "goods/core/stock_control.h"
#include "goods/core/stock_changes.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <tuple>

#include "common/core/sales_lines.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/bulk_rows.h"
#include "goods/core/goods_schema.h"

namespace goods {

namespace {

using common::Quantity;
using common::Rials;

const QString kPharmacyName = QStringLiteral("داروخانه");
const QString kStoreName = QStringLiteral("انبار");
const QString kSubPharmacyName = QStringLiteral("داروخانه فرعي");
const QString kCosmetics = QStringLiteral("لوازم آرايشي-بهداشتي");

Quantity QuantityOf(const QVariant& v) {
  const auto q = Quantity::FromVariant(v);
  return q ? *q : Quantity();
}

Rials RialsOf(const QVariant& v) {
  bool ok = false;
  const qint64 r = v.toString().trimmed().toLongLong(&ok);
  if (ok) return r;
  return AveragePrice(QuantityOf(v), Quantity::Whole(1));
}

// The one goods item's code the report is asked for, as the goods rows hold it: typed on
// a Persian keyboard its digits may be Persian or Arabic-Indic ones.
QString GoodsCodeFilter(const StockControlParams& params) { return common::LatinDigits(params.good.trimmed()); }

// One movement as read from a line archive, before the running values.
struct Move {
  MoveType type;
  QString day;
  qint64 seq;  // order among lines of one day and type
  Quantity count;
  Rials unitPrice = 0;
  std::optional<Location> location;  // where the goods went to (purchases) or came from (returns)
};

struct Goods {
  QString name1, form, doz, grohka;
};

struct ItemMoves {
  std::vector<Move> moves;
};

// The index of a location among the report's four written ones: 0 the pharmacy, 1..3 the
// stores; -1 for the sub-pharmacies, which the report does not rebuild.
int WrittenIndex(Location l) {
  if (l == Location::kPharmacy) return 0;
  if (l == Location::kStore1) return 1;
  if (l == Location::kStore2) return 2;
  if (l == Location::kStore3) return 3;
  return -1;
}

// The dispensed lines of the period that move stock: sales and customer returns, lines
// not priced by a similar drug ("MOSHAB" "-", blanks around it allowed).  The plain
// comparison comes first for PostgreSQL's planner, which knows how many lines hold "-"
// but nothing of TRIM(...) and guessed half a percent: a year's 700,000 lines were
// planned as 3,400, and each line's prescription was then looked up by its index (a
// second of the report) instead of the return prescriptions being hashed once.
const char* kPeriodWhere = "l.\"TARIKH\" >= :from AND l.\"TARIKH\" <= :to";
const char* kMovingLine = "l.\"NAMBER\" <> 0 AND (l.\"MOSHAB\" = '-' OR TRIM(l.\"MOSHAB\") = '-')";
QString SaleLinesWhere() { return QLatin1String(kPeriodWhere) + QStringLiteral(" AND ") + QLatin1String(kMovingLine); }

// Whether a line belongs to a customer return: 1 or 0.
QString ReturnFlag(common::SalesLinesSql& rule) {
  return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(rule.lineIsReturn(QStringLiteral("l")));
}

// The sale lines whose figures SQL sums exactly as the line-by-line reading computes
// them: a whole count (each amount is then count times price, no rounding) and the unit
// price the line's own "SALE" (no price difference added to the approved price).  The
// others are read one by one.
QString SummedLine(const db::Connection& conn) {
  // PostgreSQL's decimal counts: cutting the fraction off is cheaper than a round trip
  // through a 64-bit integer, and equal to it for every count a line can hold.
  const QString wholeCount = conn.dialect().isPostgres() ? QStringLiteral("l.\"NAMBER\" = TRUNC(l.\"NAMBER\")")
                                                         : QStringLiteral("l.\"NAMBER\" = CAST(l.\"NAMBER\" AS BIGINT)");
  return QStringLiteral(
             "((COALESCE(l.\"AKHTEL\", 0) = 0 OR (l.\"AKHTEL\" > 0 AND l.\"NAMBER\" < 0) OR "
             "(l.\"AKHTEL\" < 0 AND l.\"NAMBER\" > 0)) AND %1)")
      .arg(wholeCount);
}

// SQLite reads the period sums from the lines' index of goods, date and figures (whole,
// in goods order: no sorting, no look-ups in the table) rather than from the date index.
QString SumsIndex(const db::Connection& conn) {
  return conn.dialect().isPostgres() ? QString() : QStringLiteral(" INDEXED BY \"C22_COD1_SUMS\"");
}

// A sale's place in the order of an item's movements: its date, then its key.
struct SaleOrder {
  QString day;
  qint64 key = -1;
  bool operator<(const SaleOrder& o) const { return std::tie(day, key) < std::tie(o.day, o.key); }
};

// What SQL summed of an item's whole-count sale lines.
struct SummedSales {
  Quantity sold, returned;
  Rials saleAmount = 0;  // count times unit price, over the sales
  Rials costAmount = 0;  // count times the running purchase price of the sale's day
  Rials returnAmount = 0;  // the same over the customer returns
  Rials returnCost = 0;
  SaleOrder last;        // the latest sale of the period (key -1 when none)
  Rials lastPrice = 0;   // its unit price
  qint64 others = 0;     // the item's lines SQL could not sum, read one by one
};

// A goods item's purchase price from the day of a priced purchase (the last of that day)
// until the next day of one.  A bonus line (price 0) sets no price: the one before holds.
struct PriceStep {
  qint64 cod1;
  QString from, until;
  Rials price;
};

// The latest moving line of a customer-return-free prescription of the goods item "a"
// in the period, by date and key: one descent of the lines' index per item.  A line SQL
// does not sum is also read one by one, and the reading's own latest sale then equals it.
QString LastSaleKey(common::SalesLinesSql& rule, const db::Connection& conn) {
  return QStringLiteral("(SELECT l.\"PRIMAR\" FROM \"C22\" l%1 WHERE l.\"COD1\" = a.\"COD1\" AND %2 AND %3 AND NOT %4 "
                        "ORDER BY l.\"TARIKH\" DESC, l.\"PRIMAR\" DESC LIMIT 1)")
      .arg(SumsIndex(conn), QLatin1String(kPeriodWhere), QLatin1String(kMovingLine), rule.lineIsReturn(QStringLiteral("l")));
}

// SQLite: the steps in a table of the run's own, each line's price one look-up in it.
// Customer returns are few: their lines, found from the return prescriptions, are summed
// apart and taken off the sums of all lines, instead of a check on every line.
std::map<qint64, SummedSales> SumSalesOnSqlite(db::Connection& conn, const std::vector<PriceStep>& steps,
                                               const QString& from, const QString& to) {
  std::vector<QVariantList> rows;
  rows.reserve(steps.size());
  for (const PriceStep& s : steps) rows.push_back({s.cod1, s.from, s.price});
  ScratchTable costs(conn, QStringLiteral("STOCK_CONTROL_COSTS"),
                     {QStringLiteral("\"COD1\" BIGINT"), QStringLiteral("\"FROMD\" VARCHAR(10)"),
                      QStringLiteral("\"PRICE\" BIGINT")});
  costs.insert(rows);
  conn.exec(QStringLiteral("CREATE INDEX \"STOCK_CONTROL_COSTS_COD1\" ON %1 (\"COD1\", \"FROMD\")").arg(costs.name()));
  const QString price = QStringLiteral("(SELECT c.\"PRICE\" FROM %1 c WHERE c.\"COD1\" = l.\"COD1\" AND "
                                       "c.\"FROMD\" <= l.\"TARIKH\" ORDER BY c.\"FROMD\" DESC LIMIT 1)")
                            .arg(costs.name());
  const QString summable = SummedLine(conn);
  common::SalesLinesSql rule;
  std::map<qint64, SummedSales> summed;
  {
    db::Query q(conn, QStringLiteral(
                          "SELECT a.\"COD1\", a.\"SOLD\", a.\"AMT\", a.\"COST\", a.\"OTHERS\", p.\"TARIKH\", "
                          "p.\"PRIMAR\", p.\"SALE\" FROM "
                          "(SELECT l.\"COD1\", SUM(CASE WHEN %1 THEN l.\"NAMBER\" END) AS \"SOLD\", "
                          "CAST(SUM(CASE WHEN %1 THEN l.\"NAMBER\" * l.\"SALE\" END) AS BIGINT) AS \"AMT\", "
                          "CAST(SUM(CASE WHEN %1 THEN l.\"NAMBER\" * %2 END) AS BIGINT) AS \"COST\", "
                          "SUM(CASE WHEN %1 THEN 0 ELSE 1 END) AS \"OTHERS\" "
                          "FROM \"C22\" l%3 WHERE %4 AND %5 GROUP BY l.\"COD1\") a "
                          "LEFT JOIN \"C22\" p ON p.\"PRIMAR\" = %6")
                          .arg(summable, price, SumsIndex(conn), QLatin1String(kPeriodWhere), QLatin1String(kMovingLine),
                               LastSaleKey(rule, conn)));
    q.bind(QStringLiteral(":from"), from).bind(QStringLiteral(":to"), to);
    rule.bind(q);
    q.exec();
    while (q.next()) {
      SummedSales& s = summed[q.value(0).toLongLong()];
      s.sold = QuantityOf(q.value(1));
      s.saleAmount = q.value(2).toLongLong();
      s.costAmount = q.value(3).toLongLong();
      s.others = q.value(4).toLongLong();
      if (!q.value(6).isNull()) s.last = SaleOrder{q.value(5).toString(), q.value(6).toLongLong()};
      s.lastPrice = q.value(7).toLongLong();
    }
  }
  // The return prescriptions first (their index of sale types holds the type), then their
  // lines by number.
  db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", SUM(l.\"NAMBER\"), CAST(SUM(l.\"NAMBER\" * l.\"SALE\") AS BIGINT), "
                                   "CAST(SUM(l.\"NAMBER\" * %1) AS BIGINT) FROM \"C2\" h CROSS JOIN \"C22\" l "
                                   "WHERE %5 AND l.\"NUMFA\" = h.\"NUMFA\" AND %2 AND %3 AND %4 "
                                   "GROUP BY l.\"COD1\"")
                        .arg(price, QLatin1String(kPeriodWhere), QLatin1String(kMovingLine), summable,
                             rule.headerIsReturn(QStringLiteral("h"))));
  q.bind(QStringLiteral(":from"), from).bind(QStringLiteral(":to"), to);
  rule.bind(q);
  q.exec();
  while (q.next()) {
    auto it = summed.find(q.value(0).toLongLong());
    if (it == summed.end()) continue;
    SummedSales& s = it->second;
    s.returned = QuantityOf(q.value(1));
    s.sold -= s.returned;
    s.returnAmount = q.value(2).toLongLong();
    s.returnCost = q.value(3).toLongLong();
    s.saleAmount -= s.returnAmount;
    s.costAmount -= s.returnCost;
  }
  return summed;
}

// PostgreSQL: the steps passed as arrays and the return prescriptions joined by hashing,
// so that the server's parallel workers share the pass over the lines.  The latest sale
// comes from the same pass: the greatest of the lines' [date, key padded to 20 digits,
// price], which orders by date, then key, as the reading does (cheaper than a look-up
// per item, which runs in one process after the pass).
std::map<qint64, SummedSales> SumSalesOnPostgres(db::Connection& conn, const std::vector<PriceStep>& steps,
                                                 const QString& from, const QString& to) {
  QStringList codes, froms, untils, prices;
  for (const PriceStep& s : steps) {
    codes << QString::number(s.cod1);
    froms << s.from;
    untils << s.until;
    prices << QString::number(s.price);
  }
  const QString summable = SummedLine(conn);
  const QString sale = QStringLiteral("%1 AND r.\"NUMFA\" IS NULL").arg(summable);
  common::SalesLinesSql rule;
  db::Query q(conn,
              QStringLiteral(
                  "SELECT a.\"COD1\", a.\"SOLD\", a.\"RETURNED\", a.\"AMT\", a.\"COST\", a.\"OTHERS\", a.\"LAST\"[1], "
                  "CAST(a.\"LAST\"[2] AS BIGINT), CAST(a.\"LAST\"[3] AS BIGINT), a.\"RAMT\", a.\"RCOST\" FROM "
                  "(SELECT l.\"COD1\", SUM(CASE WHEN %1 THEN l.\"NAMBER\" END) AS \"SOLD\", "
                  "SUM(CASE WHEN %2 AND r.\"NUMFA\" IS NOT NULL THEN l.\"NAMBER\" END) AS \"RETURNED\", "
                  "CAST(SUM(CASE WHEN %1 THEN l.\"NAMBER\" * l.\"SALE\" END) AS BIGINT) AS \"AMT\", "
                  "CAST(SUM(CASE WHEN %1 THEN l.\"NAMBER\" * c.\"PRICE\" END) AS BIGINT) AS \"COST\", "
                  "CAST(SUM(CASE WHEN %2 AND r.\"NUMFA\" IS NOT NULL THEN l.\"NAMBER\" * l.\"SALE\" END) AS BIGINT) "
                  "AS \"RAMT\", "
                  "CAST(SUM(CASE WHEN %2 AND r.\"NUMFA\" IS NOT NULL THEN l.\"NAMBER\" * c.\"PRICE\" END) AS BIGINT) "
                  "AS \"RCOST\", "
                  "SUM(CASE WHEN %2 THEN 0 ELSE 1 END) AS \"OTHERS\", "
                  "MAX(CASE WHEN r.\"NUMFA\" IS NULL THEN ARRAY[l.\"TARIKH\", LPAD(CAST(l.\"PRIMAR\" AS VARCHAR), 20, '0'), "
                  "CAST(l.\"SALE\" AS VARCHAR)] END) AS \"LAST\" "
                  "FROM \"C22\" l LEFT JOIN (SELECT \"NUMFA\" FROM \"C2\" WHERE %5) r "
                  "ON r.\"NUMFA\" = l.\"NUMFA\" "
                  "LEFT JOIN unnest(CAST(:codes AS BIGINT[]), CAST(:froms AS VARCHAR[]), CAST(:untils AS VARCHAR[]), "
                  "CAST(:prices AS BIGINT[])) AS c(\"COD1\", \"FROMD\", \"TOD\", \"PRICE\") ON c.\"COD1\" = l.\"COD1\" AND "
                  "l.\"TARIKH\" >= c.\"FROMD\" AND l.\"TARIKH\" < c.\"TOD\" "
                  "WHERE %3 AND %4 GROUP BY l.\"COD1\") a")
                  .arg(sale, summable, QLatin1String(kPeriodWhere), QLatin1String(kMovingLine),
                       rule.headerIsReturn(QString())));
  q.bind(QStringLiteral(":codes"), QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'))
      .bind(QStringLiteral(":froms"), db::Dialect::arrayText(froms))
      .bind(QStringLiteral(":untils"), db::Dialect::arrayText(untils))
      .bind(QStringLiteral(":prices"), QLatin1Char('{') + prices.join(QLatin1Char(',')) + QLatin1Char('}'))
      .bind(QStringLiteral(":from"), from)
      .bind(QStringLiteral(":to"), to);
  rule.bind(q);
  q.exec();
  std::map<qint64, SummedSales> summed;
  while (q.next()) {
    SummedSales& s = summed[q.value(0).toLongLong()];
    s.sold = QuantityOf(q.value(1));
    s.returned = QuantityOf(q.value(2));
    s.saleAmount = q.value(3).toLongLong();
    s.costAmount = q.value(4).toLongLong();
    s.others = q.value(5).toLongLong();
    if (!q.value(7).isNull()) s.last = SaleOrder{q.value(6).toString(), q.value(7).toLongLong()};
    s.lastPrice = q.value(8).toLongLong();
    s.returnAmount = q.value(9).toLongLong();
    s.returnCost = q.value(10).toLongLong();
  }
  return summed;
}

}  // namespace

std::optional<Location> LocationByName(const QString& name) {
  const QString n = name.trimmed();
  if (n == kPharmacyName) return Location::kPharmacy;
  bool ok = false;
  if (n.startsWith(kSubPharmacyName)) {
    const int i = n.mid(kSubPharmacyName.size()).trimmed().toInt(&ok);
    if (ok && i >= 1 && i <= 7) return SubPharmacyLocation(i);
    return std::nullopt;
  }
  if (n.startsWith(kPharmacyName)) {  // "داروخانه3", as the goods screen names them
    const int i = n.mid(kPharmacyName.size()).trimmed().toInt(&ok);
    if (ok && i >= 1 && i <= 7) return SubPharmacyLocation(i);
    return std::nullopt;
  }
  if (n.startsWith(kStoreName)) {
    const int i = n.mid(kStoreName.size()).trimmed().toInt(&ok);
    if (ok && i >= 1 && i <= 3) return StoreLocation(i);
  }
  return std::nullopt;
}

qint64 StockBound(const QString& text) {
  // Persian and Arabic-Indic digits count as the digits they are.
  const common::Parsed<common::Rials> v = common::ParseRials(text);
  constexpr qint64 kLimit = 1'000'000'000'000;  // beyond any stock; keeps the figures in range
  return v.ok() ? std::clamp(v.value(), -kLimit, kLimit) : 0;
}

QString MoveTypeText(MoveType type) {
  switch (type) {
    case MoveType::kPurchase: return QStringLiteral("خريد");
    case MoveType::kSale: return QStringLiteral("فروش");
    case MoveType::kCustomerReturn: return QStringLiteral("مرجوعي");
    case MoveType::kPurchaseReturn: return QStringLiteral("برگشت از خريد");
    case MoveType::kSummary: break;
  }
  return QStringLiteral("سرجمع");
}

StockControlResult RunStockControl(db::Connection& conn, const StockControlParams& params,
                                   const std::function<void(int)>& progress) {
  auto step = [&](int v) {
    if (progress) progress(v);
  };
  ReportReading reading(conn);
  // PostgreSQL compiles a statement it expects to be long (the pass over the period's
  // lines) to machine code first, which took 0.2 to 0.3 s of the report and gained less.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("SET LOCAL jit = off"));
  // The goods that pass the three filters.
  QHash<qint64, Goods> goods;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"GROHKA\", \"USABLE\" FROM \"D\""));
    q.exec();
    const QString good = GoodsCodeFilter(params), usable = params.usable.trimmed(), group = params.group.trimmed();
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      if (!good.isEmpty() && QString::number(cod1) != good) continue;
      if (!usable.isEmpty() && q.value(5).toString().trimmed() != usable) continue;
      if (!group.isEmpty() && q.value(4).toString().trimmed() != group) continue;
      goods.insert(cod1, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    }
  }
  step(10);

  std::map<qint64, ItemMoves> items;
  qint64 seq = 0;
  const QString& from = params.period.from;
  const QString& to = params.period.to;

  // Sales and customer returns.  With every movement asked for, each line is read.  For
  // the summary alone, SQL sums the whole-count lines per goods item in one pass over the
  // lines of the period, which also counts per item the lines it cannot sum; only those
  // items' other lines are then read one by one.
  const bool hasSales = HasTable(conn, QString::fromLatin1(kSaleLines));
  // Reads the lines (of the goods in itemsTable when given) line by line.
  auto readSaleLines = [&](const QString& itemsTable) {
    common::SalesLinesSql rule;
    QString sql = QStringLiteral("SELECT l.\"COD1\", l.\"TARIKH\", l.\"NAMBER\", l.\"SALE\", l.\"SALE1\", "
                                 "l.\"AKHTEL\", %1, l.\"PRIMAR\" FROM \"C22\" l%2 WHERE %3")
                      .arg(ReturnFlag(rule), params.withDetail ? QString() : SumsIndex(conn), SaleLinesWhere());
    if (!itemsTable.isEmpty())
      sql += QStringLiteral(" AND l.\"COD1\" IN (SELECT \"COD1\" FROM %1) AND ").arg(itemsTable) + QStringLiteral("NOT ") +
             SummedLine(conn);
    db::Query q(conn, sql);
    q.bind(QStringLiteral(":from"), from).bind(QStringLiteral(":to"), to);
    rule.bind(q);
    q.exec();
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      if (!goods.contains(cod1)) continue;
      Move m;
      m.type = q.value(6).toInt() == 1 ? MoveType::kCustomerReturn : MoveType::kSale;
      m.day = q.value(1).toString();
      m.seq = q.value(7).toLongLong();  // lines of one day in the order they were written
      m.count = QuantityOf(q.value(2));
      const Rials sale = q.value(3).toLongLong();
      const Rials sale1 = RialsOf(q.value(4));
      const Rials difference = q.value(5).toLongLong();
      // The approved price plus the price difference per unit, when there is one.
      const bool positiveDifference = difference != 0 && ((difference > 0) == (m.count > Quantity()));
      m.unitPrice = positiveDifference ? sale1 + AveragePrice(Quantity::Whole(difference), m.count) : sale;
      items[cod1].moves.push_back(m);
    }
  };
  if (hasSales && params.withDetail) readSaleLines(QString());
  step(30);

  // Purchases and purchase returns, each with the location its line names.
  auto readDocumentLines = [&](const char* table, MoveType type) {
    if (!HasTable(conn, QString::fromLatin1(table))) return;
    const QStringList columns = db::TableColumns(conn, QString::fromLatin1(table));
    const bool hasPlace = columns.contains(QStringLiteral("ANTGAL"), Qt::CaseInsensitive);
    // A line of an invoice read in from the exchange file ("STOCKED" 0) moved no stock.
    const QString stockedOnly = columns.contains(QStringLiteral("STOCKED"), Qt::CaseInsensitive)
                                    ? QStringLiteral(" AND \"STOCKED\" <> 0")
                                    : QString();
    // The lines of a day in the order the purchase screens show them: by time, document
    // number and line, then as written; the last of a day gives its purchase price.
    QStringList order{QStringLiteral("\"TARIKH\"")};
    for (const char* c : {"SAAT", "NUMFA", "RADEF", "PRIMAR", "RID"})
      if (columns.contains(QLatin1String(c), Qt::CaseInsensitive)) order << db::Dialect::quote(QLatin1String(c));
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"TARIKH\", \"NAMBER\", \"BUYUNI\", %1 FROM %2 "
                                     "WHERE \"TARIKH\" >= ? AND \"TARIKH\" <= ?%3 ORDER BY %4")
                          .arg(hasPlace ? QStringLiteral("\"ANTGAL\"") : QStringLiteral("''"),
                               db::Dialect::quote(QString::fromLatin1(table)), stockedOnly,
                               order.join(QStringLiteral(", "))));
    q.add(from).add(to).exec();
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      if (!goods.contains(cod1)) continue;
      Move m;
      m.type = type;
      m.day = q.value(1).toString();
      m.seq = ++seq;
      m.count = QuantityOf(q.value(2));
      m.unitPrice = RialsOf(q.value(3));
      const QString place = q.value(4).toString().trimmed();
      m.location = LocationByName(place);
      if (!m.location) {
        // A purchase into an unnamed store goes to the first store; a return whose
        // line names no place left the pharmacy.
        m.location = type == MoveType::kPurchase && !place.isEmpty() ? Location::kStore1 : Location::kPharmacy;
      }
      items[cod1].moves.push_back(m);
    }
  };
  readDocumentLines(kPurchaseLines, MoveType::kPurchase);
  readDocumentLines(kPurchaseReturnLines, MoveType::kPurchaseReturn);
  step(50);

  // The summary alone: the whole-count sale lines summed by SQL per goods item, in one
  // pass over the lines of the period, which also counts per item the lines it cannot
  // sum.  The cost of a sale is its count times the running purchase price of its day:
  // the purchases read above give that price as steps, from the day of a priced purchase
  // (the last of that day) until the next such day; a bonus line changes no price.
  std::map<qint64, SummedSales> summed;
  if (hasSales && !params.withDetail) {
    std::vector<PriceStep> steps;
    for (auto& [cod1, item] : items) {
      std::vector<const Move*> bought;
      for (const Move& m : item.moves)
        if (m.type == MoveType::kPurchase && m.unitPrice != 0) bought.push_back(&m);
      std::sort(bought.begin(), bought.end(),
                [](const Move* a, const Move* b) { return std::tie(a->day, a->seq) < std::tie(b->day, b->seq); });
      for (size_t i = 0; i < bought.size(); ++i) {
        if (i + 1 < bought.size() && bought[i + 1]->day == bought[i]->day) continue;  // not the day's last
        const QString until = i + 1 < bought.size() ? bought[i + 1]->day : QStringLiteral("9999/99/99");
        steps.push_back({cod1, bought[i]->day, until, bought[i]->unitPrice});
      }
    }
    const bool postgres = conn.dialect().isPostgres();
    std::map<qint64, SummedSales> all = postgres ? SumSalesOnPostgres(conn, steps, from, to)
                                                 : SumSalesOnSqlite(conn, steps, from, to);
    std::vector<QVariantList> mixed;  // goods with lines SQL could not sum
    for (auto& [cod1, s] : all) {
      if (!goods.contains(cod1)) continue;
      if (s.others > 0) mixed.push_back({cod1});
      items[cod1];  // listed even when SQL summed all its lines
      summed.emplace(cod1, std::move(s));
    }
    if (!mixed.empty()) {
      ScratchTable mixedGoods(conn, QStringLiteral("STOCK_CONTROL_MIXED"), {QStringLiteral("\"COD1\" BIGINT")});
      mixedGoods.insert(mixed);
      if (postgres) conn.exec(QStringLiteral("ANALYZE %1").arg(mixedGoods.name()));
      readSaleLines(mixedGoods.name());
    }
  }
  step(70);

  // The last purchase price: the highest among the lines of the latest date, whatever
  // the period.
  // PostgreSQL takes each item's first line in the order of date (latest first) and
  // price (highest first, a missing one last) in one sorted pass: 0.05 to 0.1 s against
  // 0.25 to 0.35 s for the latest dates grouped and joined back, which it estimated at
  // 33 rows.
  QHash<qint64, Rials> lastBuy;
  if (HasTable(conn, QString::fromLatin1(kPurchaseLines))) {
    db::Query q(conn, conn.dialect().isPostgres()
                          ? QStringLiteral("SELECT DISTINCT ON (\"COD1\") \"COD1\", \"BUYUNI\" FROM \"FA2-2\" "
                                           "WHERE \"COD1\" IS NOT NULL AND \"TARIKH\" IS NOT NULL "
                                           "ORDER BY \"COD1\", \"TARIKH\" DESC, \"BUYUNI\" DESC NULLS LAST")
                          : QStringLiteral("SELECT f.\"COD1\", MAX(f.\"BUYUNI\") FROM \"FA2-2\" f JOIN "
                                           "(SELECT \"COD1\", MAX(\"TARIKH\") AS \"LAST\" FROM \"FA2-2\" GROUP BY "
                                           "\"COD1\") m ON m.\"COD1\" = f.\"COD1\" AND m.\"LAST\" = f.\"TARIKH\" "
                                           "GROUP BY f.\"COD1\""));
    q.exec();
    while (q.next()) lastBuy.insert(q.value(0).toLongLong(), RialsOf(q.value(1)));
  }

  // Transfers of the period: each line out of its source and into its destination.
  std::map<qint64, std::array<Quantity, kLocationCount>> transfers;
  if (HasTable(conn, QString::fromLatin1(kTransferLines)) && HasTable(conn, QString::fromLatin1(kTransferSheets))) {
    db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", l.\"NAMBER\", l.\"ANTGAL\", l.\"1ANTGA\" FROM \"M22\" l "
                                     "JOIN \"M2\" s ON s.\"NUMFA\" = l.\"NUMFA\" "
                                     "WHERE s.\"TARIKH\" >= ? AND s.\"TARIKH\" <= ?"));
    q.add(from).add(to).exec();
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      if (!goods.contains(cod1)) continue;
      const Quantity count = QuantityOf(q.value(1));
      auto& t = transfers[cod1];
      if (auto src = LocationByName(q.value(2).toString())) t[size_t(*src)] -= count;
      if (auto dst = LocationByName(q.value(3).toString())) t[size_t(*dst)] += count;
    }
  }
  // Hospital sheets of the period whose registration moved stock ("STKMOV" 1; a sheet
  // registered with stock keeping off moved none): each line out of its location, or
  // back into it on a return sheet.  They count with the transfers, outside the sale
  // columns, so that a rebuild keeps the goods dispensed on sheets out of stock.
  if (HasTable(conn, QString::fromLatin1(kHospitalSheetLines)) && HasTable(conn, QString::fromLatin1(kHospitalSheets))) {
    common::SalesLinesSql rule;
    db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", l.\"NAMBER\", l.\"ANTGAL\", "
                                     "CASE WHEN %1 THEN 1 ELSE 0 END FROM \"AA22\" l "
                                     "JOIN \"AA2\" s ON s.\"NUMFA\" = l.\"NUMFA\" "
                                     "WHERE s.\"STKMOV\" = 1 AND s.\"TARIKS\" >= :from AND s.\"TARIKS\" <= :to")
                          .arg(rule.sheetIsReturn(QStringLiteral("s"))));
    q.bind(QStringLiteral(":from"), from).bind(QStringLiteral(":to"), to);
    rule.bind(q);
    q.exec();
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      if (!goods.contains(cod1)) continue;
      const Quantity count = QuantityOf(q.value(1));
      if (auto at = LocationByName(q.value(2).toString()))
        transfers[cod1][size_t(*at)] += q.value(3).toInt() == 1 ? count : -count;
    }
  }
  step(80);

  // Per goods item: the movements in order, running prices, amounts and the summary.
  struct ItemRows {
    QString codeText;
    QVector<StockControlRow> rows;
  };
  std::vector<ItemRows> out;
  for (auto& [cod1, item] : items) {
    auto& moves = item.moves;
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
      if (a.day != b.day) return a.day < b.day;
      if (a.type != b.type) return int(a.type) < int(b.type);
      return a.seq < b.seq;
    });
    const Goods& g = goods[cod1];
    StockControlRow sum;
    sum.type = MoveType::kSummary;
    sum.code = cod1;
    sum.name1 = g.name1;
    sum.form = g.form;
    sum.doz = g.doz;
    sum.grohka = g.grohka;
    std::array<Quantity, 4> place{};  // pharmacy, stores 1..3
    QVector<StockControlRow> rows;
    Rials nffi = 0, nkfi = 0;
    bool first = true;
    std::optional<SaleOrder> lastSale;  // the latest sale read line by line
    for (const Move& m : moves) {
      if (m.type == MoveType::kSale) lastSale = SaleOrder{m.day, m.seq};
      StockControlRow r;
      r.type = m.type;
      r.fday = m.day;
      r.code = cod1;
      r.name1 = g.name1;
      r.form = g.form;
      r.doz = g.doz;
      r.grohka = g.grohka;
      r.fi = m.unitPrice;
      switch (m.type) {
        case MoveType::kSale:
          r.forush = m.count;
          r.ffi = m.unitPrice;
          place[0] -= m.count;
          break;
        case MoveType::kCustomerReturn:
          r.marjuee = m.count;
          r.mfi = m.unitPrice;
          place[0] += m.count;
          break;
        case MoveType::kPurchase: {
          r.kfi = m.unitPrice;
          const int w = WrittenIndex(*m.location);
          if (*m.location == Location::kPharmacy)
            r.kharid1 = m.count;
          else
            r.kharid2 = m.count;
          if (w >= 0) place[size_t(w)] += m.count;
          break;
        }
        case MoveType::kPurchaseReturn: {
          r.bkharid = m.count;
          r.bfi = m.unitPrice;
          const int w = WrittenIndex(*m.location);
          if (w >= 0) place[size_t(w)] -= m.count;
          break;
        }
        case MoveType::kSummary: break;
      }
      // Running sale and purchase prices, carried from the row before.  Goods received as
      // a bonus (a purchase line at price 0) cost nothing and change no purchase price.
      if (m.type == MoveType::kSale || first) nffi = r.ffi;
      if ((m.type == MoveType::kPurchase && m.unitPrice != 0) || first) nkfi = r.kfi;
      first = false;
      r.nffi = nffi;
      r.nkfi = nkfi;
      // A sale's profit; a customer return gives back the profit of what it takes back, so
      // that the period's profit is net of the returns.
      if (m.type == MoveType::kSale)
        r.fsud = common::MultiplyHalfEven(r.forush, r.ffi) - common::MultiplyHalfEven(r.forush, r.nkfi);
      else if (m.type == MoveType::kCustomerReturn)
        r.fsud = common::MultiplyHalfEven(r.marjuee, r.nkfi) - common::MultiplyHalfEven(r.marjuee, r.mfi);
      // Amounts of the line.
      r.ffi = common::MultiplyHalfEven(r.forush, r.ffi);
      r.mfi = common::MultiplyHalfEven(r.marjuee, r.mfi);
      r.kfi = common::MultiplyHalfEven(r.kharid1 + r.kharid2, r.kfi);
      r.bfi = common::MultiplyHalfEven(r.bkharid, r.bfi);
      sum.forush += r.forush;
      sum.marjuee += r.marjuee;
      sum.kharid1 += r.kharid1;
      sum.kharid2 += r.kharid2;
      sum.bkharid += r.bkharid;
      sum.fsud += r.fsud;
      rows.append(r);
    }
    sum.lastKfi = lastBuy.value(cod1, 0);
    sum.lastFfi = nffi;
    if (auto it = summed.find(cod1); it != summed.end()) {
      const SummedSales& s = it->second;
      sum.forush += s.sold;
      sum.marjuee += s.returned;
      sum.fsud += (s.saleAmount - s.costAmount) - (s.returnAmount - s.returnCost);
      place[0] += s.returned;
      place[0] -= s.sold;
      if (s.last.key >= 0 && (!lastSale || *lastSale < s.last)) sum.lastFfi = s.lastPrice;
    }
    auto placeFigures = [&] {
      sum.mojudi1 = place[0];
      sum.mojudi2 = place[1] + place[2] + place[3];
    };
    placeFigures();
    // The stock range is tested on the documents' figures, before the transfers.
    if (sum.mojudi1 < Quantity::Whole(params.fromVal) || sum.mojudi1 > Quantity::Whole(params.toVal) ||
        sum.mojudi2 < Quantity::Whole(params.fromVal) || sum.mojudi2 > Quantity::Whole(params.toVal))
      continue;
    if (auto t = transfers.find(cod1); t != transfers.end()) {
      const auto& moved = t->second;
      place[0] += moved[size_t(Location::kPharmacy)];
      for (int s = 1; s <= 3; ++s) place[size_t(s)] += moved[size_t(StoreLocation(s))];
      placeFigures();
    }
    sum.pharmacy = place[0];
    sum.stores = {place[1], place[2], place[3]};
    sum.mojudi = sum.mojudi1 + sum.mojudi2;
    sum.buyWorth = common::MultiplyHalfEven(sum.mojudi, sum.lastKfi);
    sum.factorWorth = common::MultiplyHalfEven(sum.mojudi, sum.lastFfi);
    sum.sudPerMojudi = common::MultiplyHalfEven(sum.mojudi, sum.lastFfi - sum.lastKfi);
    ItemRows ir;
    ir.codeText = QString::number(cod1);
    if (params.withDetail) ir.rows = rows;
    ir.rows.append(sum);
    out.push_back(std::move(ir));
  }
  std::sort(out.begin(), out.end(), [](const ItemRows& a, const ItemRows& b) { return a.codeText < b.codeText; });

  StockControlResult result;
  for (ItemRows& ir : out) {
    for (const StockControlRow& r : ir.rows) {
      result.rows.append(r);
      if (!r.summary()) continue;
      result.totals.buyWorth = common::AddRials(result.totals.buyWorth, r.buyWorth);
      result.totals.factorWorth = common::AddRials(result.totals.factorWorth, r.factorWorth);
      result.totals.fsud = common::AddRials(result.totals.fsud, r.fsud);
      result.totals.sudPerMojudi = common::AddRials(result.totals.sudPerMojudi, r.sudPerMojudi);
    }
  }
  reading.finish();
  step(100);
  return result;
}

int WriteBackStock(db::Connection& conn, const StockControlResult& result, qint64 operatorId) {
  std::vector<const StockControlRow*> summaries;
  for (const StockControlRow& r : result.rows)
    if (r.summary()) summaries.push_back(&r);
  std::sort(summaries.begin(), summaries.end(),
            [](const StockControlRow* a, const StockControlRow* b) { return a->code < b->code; });
  db::Transaction tx(conn);
  std::vector<StockSnapshot> changes;
  for (const StockControlRow* r : summaries) {
    changes.push_back(ApplyStockMoves(
        conn, r->code,
        {StockMove::Set(Location::kPharmacy, r->pharmacy), StockMove::Set(Location::kStore1, r->stores[0]),
         StockMove::Set(Location::kStore2, r->stores[1]), StockMove::Set(Location::kStore3, r->stores[2])}));
  }
  RecordStockChanges(conn, {kChangeStockControl, operatorId, {}, {}}, changes);
  tx.commit();
  return int(summaries.size());
}

StockControlResult CorrectStock(db::Connection& conn, const StockControlParams& params,
                                const std::function<void(int)>& progress) {
  db::Transaction tx(conn);  // on SQLite the write lock is taken here
  if (conn.dialect().isPostgres()) {
    QString sql = QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE 1 = 1");
    QVariantList values;
    if (const QString good = GoodsCodeFilter(params); !good.isEmpty()) {
      bool ok = false;
      const qint64 cod1 = good.toLongLong(&ok);
      sql += QStringLiteral(" AND \"COD1\" = ?");
      values << (ok ? cod1 : qint64(-1));
    }
    if (const QString usable = params.usable.trimmed(); !usable.isEmpty()) {
      sql += QStringLiteral(" AND TRIM(\"USABLE\") = ?");
      values << usable;
    }
    if (const QString group = params.group.trimmed(); !group.isEmpty()) {
      sql += QStringLiteral(" AND TRIM(\"GROHKA\") = ?");
      values << group;
    }
    db::Query lock(conn, sql + QStringLiteral(" ORDER BY \"COD1\"") + conn.dialect().lockRowsSuffix());
    for (const QVariant& v : values) lock.add(v);
    lock.exec();
  }
  StockControlResult result = RunStockControl(conn, params, progress);
  WriteBackStock(conn, result, params.operatorId);
  tx.commit();
  return result;
}

int CopyCosmeticPrices(db::Connection& conn, const QString& fromDate) {
  if (!HasTable(conn, QString::fromLatin1(kPurchaseLines))) return 0;
  const bool hasLineNumber =
      db::TableColumns(conn, QString::fromLatin1(kPurchaseLines)).contains(QStringLiteral("RADEF"), Qt::CaseInsensitive);
  db::Transaction tx(conn);
  QVector<qint64> codes;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"GROHKA\" = ? AND \"USABLE\" = ? AND "
                                     "\"SUPPLY\" > 0 ORDER BY \"COD1\"") +
                          conn.dialect().lockRowsSuffix());
    q.add(kCosmetics).add(kUsableYes).exec();
    while (q.next()) codes.append(q.value(0).toLongLong());
  }
  int repriced = 0;
  for (qint64 cod1 : codes) {
    db::Query line(conn, QStringLiteral("SELECT \"SALEUNI\", \"BUYUNI\" FROM \"FA2-2\" WHERE \"COD1\" = ? AND "
                                        "\"TARIKH\" >= ? ORDER BY \"TARIKH\" DESC, \"SAAT\" DESC%1 LIMIT 1")
                             .arg(hasLineNumber ? QStringLiteral(", \"RADEF\" DESC") : QString()));
    line.add(cod1).add(fromDate).exec();
    if (!line.next()) continue;
    const Rials saleUnit = RialsOf(line.value(0));
    if (saleUnit < 1) continue;
    db::Query up(conn, QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = '0', \"BUY\" = ? WHERE \"COD1\" = ?"));
    up.add(saleUnit).add(RialsOf(line.value(1))).add(cod1).exec();
    ++repriced;
  }
  tx.commit();
  return repriced;
}

}  // namespace goods
