/*
 * Fills an empty "FA2" with two invoices of two lines each. The first four goods are read up
 * front; then, in one transaction, each invoice takes its number, moves its goods into stock line
 * by line while adding up the total, and gets its header row last, once that total is known. Only
 * the commit at the end makes the numbers, stock and rows last together.
 */
#include "purchases/core/purchase_demo.h"

#include <QStringList>
#include <vector>

#include "db/connection.h"
#include "db/counters.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/stock.h"

namespace purchases {

void SeedPurchaseDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA2\"")).toLongLong() > 0) return;
  struct Item {
    qint64 cod1;
    QString name, form, doz;
  };
  std::vector<Item> goods;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"FORM\", \"DOZ\" FROM \"D\" ORDER BY \"COD1\" LIMIT 4"));
    q.exec();
    while (q.next())
      goods.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
  }
  // Two invoices of two lines need four different goods; with fewer, nothing is written, and
  // goods[2 * i + l] below would run past the end.
  if (goods.size() < 4) return;
  struct Invoice {
    const char *number, *supplier, *date;
  };
  const Invoice invoices[] = {{"5501", "پخش البرز", "1403/01/20"}, {"7702", "پخش دارويي سپهر", "1403/02/11"}};
  db::Transaction tx(conn);
  for (int i = 0; i < 2; ++i) {
    const qint64 numfa = db::NextDocumentNumber(conn, QStringLiteral("FFFFF"));
    qint64 total = 0;
    for (int l = 0; l < 2; ++l) {
      const Item& g = goods[size_t(2 * i + l)];
      // The second invoice's lines (i = 1) are 10 at 18000 and 20 at 21000, so its total is 180000
      // + 420000 = 600000.
      const qint64 unit = 12000 + 3000 * (2 * i + l), count = 10 * (l + 1);
      total += unit * count;
      // The goods came into store 1, as a registered invoice brings them, and the line
      // keeps the stock before and after, so deleting or correcting it takes back what it
      // brought.
      const goods::StockSnapshot moved = goods::ApplyStockMove(
          conn, g.cod1, goods::StockMove::Add(goods::Location::kStore1, goods::Quantity::Whole(count)));
      QVariantMap line = moved.lineValues(goods::PurchaseSnapshotColumns());
      // Goes in after the snapshot columns, so a value given here wins over one of the same name.
      line.insert(QVariantMap{{"NUMFA", numfa}, {"RADEF", l + 1}, {"COD1", g.cod1}, {"NAME1", g.name},
                              {"FORM", g.form}, {"DOZ", g.doz}, {"NAMBER", count}, {"BUYUNI", unit},
                              {"BUYTOT", unit * count}, {"ANTGAL", QStringLiteral("انبار1")}, {"SAAT", "09:30:00"},
                              {"TARIKH", QString::fromUtf8(invoices[i].date)},
                              {"NUMEFR", QString::fromUtf8(invoices[i].supplier)}});
      db::InsertRow(conn, QStringLiteral("FA2-2"), line);
    }
    // "TARIK1" is the date without slashes: 1403/01/20 becomes 14030120.
    db::InsertRow(conn, QStringLiteral("FA2"),
                  {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"NUMFAM", QString::fromUtf8(invoices[i].number)},
                   {"NUMEFR", QString::fromUtf8(invoices[i].supplier)}, {"SAAT", "09:30:00"},
                   {"TARIKH", QString::fromUtf8(invoices[i].date)},
                   {"TARIK1", QString::fromUtf8(invoices[i].date).remove(QLatin1Char('/'))}, {"JAMBAH", total},
                   {"JAMTOT", total}});
  }
  tx.commit();
}

}  // namespace purchases
