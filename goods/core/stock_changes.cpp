/*
 * Turns stock figures into rows of the change table and supplies the statements that create it.
 * Both recorders complete the stamp once at the start, so the rows of one call share one date and
 * time. RecordStockChanges compares snapshots held in memory and inserts the differences in
 * blocks, while RecordOpeningStock lets the database find the figures itself in one statement.
 */
#include "goods/core/stock_changes.h"

#include <QTime>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "goods/core/goods_schema.h"
#include "platform/clock.h"

namespace goods {

StockChangeStamp StockChangeStamp::now() const {
  StockChangeStamp s = *this;
  if (s.date.isEmpty()) s.date = common::ShamsiToday();
  if (s.time.isEmpty()) s.time = platform::Now().time().toString(QStringLiteral("hh:mm:ss"));
  return s;
}

void RecordStockChanges(db::Connection& conn, const StockChangeStamp& stamp, const std::vector<StockSnapshot>& changes) {
  const StockChangeStamp s = stamp.now();
  // A negative operator id is stored as NULL; the null keeps its 64-bit integer type for the
  // binding.
  const QVariant op = s.operatorId >= 0 ? QVariant(s.operatorId) : QVariant(QMetaType(QMetaType::LongLong));
  // snap points into the caller's changes, so the rows are usable only while that vector is
  // unchanged.
  struct Row {
    qint64 cod1;
    int location;
    const StockSnapshot* snap;
  };
  std::vector<Row> rows;
  for (const StockSnapshot& snap : changes)
    for (int i = 0; i < kLocationCount; ++i)
      if (snap.before.location[size_t(i)] != snap.after.location[size_t(i)]) rows.push_back({snap.cod1, i, &snap});
  constexpr std::size_t kBlock = 100;
  // 250 rows go out as 0–99, 100–199 and 200–249, which keeps a statement to 800 bound values;
  // with no rows nothing is executed.
  for (std::size_t first = 0; first < rows.size(); first += kBlock) {
    const std::size_t last = std::min(rows.size(), first + kBlock);
    QStringList marks;
    for (std::size_t i = first; i < last; ++i)
      marks << QStringLiteral("(?, ?, CAST(? AS NUMERIC), CAST(? AS NUMERIC), ?, ?, ?, ?)");
    db::Query q(conn, QStringLiteral("INSERT INTO \"%1\" (\"COD1\", \"LOCATION\", \"BEFORE_FIGURE\", \"AFTER_FIGURE\", "
                                     "\"KIND\", \"OPRUID\", \"TARIKH\", \"SAAT\") VALUES %2")
                          .arg(QLatin1String(kStockChangeTable), marks.join(QStringLiteral(", "))));
    // Binding is by position: the order here must follow the column list and the eight marks of
    // each group.
    for (std::size_t i = first; i < last; ++i) {
      const Row& r = rows[i];
      q.add(r.cod1)
          .add(LocationColumns()[r.location])
          .add(r.snap->before.location[size_t(r.location)].toString())
          .add(r.snap->after.location[size_t(r.location)].toString())
          .add(s.kind)
          .add(op)
          .add(s.date)
          .add(s.time);
    }
    q.exec();
  }
}

void RecordOpeningStock(db::Connection& conn, const StockChangeStamp& stamp) {
  const StockChangeStamp s = stamp.now();
  const QVariant op = s.operatorId >= 0 ? QVariant(s.operatorId) : QVariant(QMetaType(QMetaType::LongLong));
  QStringList parts;
  QVariantList values;
  // The locations must stay in one statement. NOT EXISTS then sees the table as it was before the
  // insert, so an item with stock in two locations gets both rows; with separate statements the
  // first row would shut out the second.
  for (const QString& column : LocationColumns()) {
    parts << QStringLiteral("SELECT d.\"COD1\", ?, CAST(0 AS NUMERIC), d.%1, ?, CAST(? AS BIGINT), ?, ? FROM \"D\" d "
                            "WHERE d.%1 <> 0 AND NOT EXISTS (SELECT 1 FROM \"%2\" c WHERE c.\"COD1\" = d.\"COD1\")")
                 .arg(db::Dialect::quote(column), QLatin1String(kStockChangeTable));
    // Five values per SELECT, in the order of its marks.
    values << column << s.kind << op << s.date << s.time;
  }
  db::Query q(conn, QStringLiteral("INSERT INTO \"%1\" (\"COD1\", \"LOCATION\", \"BEFORE_FIGURE\", \"AFTER_FIGURE\", "
                                   "\"KIND\", \"OPRUID\", \"TARIKH\", \"SAAT\") %2")
                        .arg(QLatin1String(kStockChangeTable), parts.join(QStringLiteral(" UNION ALL "))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
}

// The table comes before its index, and {ID} must be replaced before execution. The index leads
// with "COD1", which also serves the NOT EXISTS look-up of RecordOpeningStock.
QStringList StockChangeTableSql() {
  return {QStringLiteral("CREATE TABLE \"%1\" (\"RID\" {ID}, \"COD1\" BIGINT NOT NULL, \"LOCATION\" VARCHAR(10) NOT NULL, "
                         "\"BEFORE_FIGURE\" NUMERIC NOT NULL, \"AFTER_FIGURE\" NUMERIC NOT NULL, "
                         "\"KIND\" VARCHAR(20) NOT NULL, \"OPRUID\" BIGINT, \"TARIKH\" VARCHAR(10) NOT NULL, "
                         "\"SAAT\" VARCHAR(8) NOT NULL)")
              .arg(QLatin1String(kStockChangeTable)),
          QStringLiteral("CREATE INDEX \"STOCK_CHANGE_COD1\" ON \"%1\" (\"COD1\", \"LOCATION\")")
              .arg(QLatin1String(kStockChangeTable))};
}

}  // namespace goods
