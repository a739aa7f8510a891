#include "hospital/sheet/core/goods_search.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace hospital {

namespace {

bool wholeNumber(const QString& text) {
  if (text.isEmpty() || text.size() > 18) return false;
  for (QChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The barcode slots 8 to 10 indexed for the sheet's barcode strip.  Only on SQLite: the
// national drug list rewrites these slots of most goods rows at once, and on the server
// an index on them would make every such row enter the goods table's indexes afresh (the
// goods upkeep drops its own index on "BARCOD10" there for that reason); the server reads
// them from the table.  "D_BARCOD10" may exist already, made by the goods upkeep.
std::vector<db::Migration> SheetSearchMigrations() {
  return {{"hospital_goods_search", 1, {}, [](db::Connection& conn) {
             if (conn.dialect().isPostgres()) return;
             for (int i = 8; i <= 10; ++i)
               conn.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"D_BARCOD%1\" ON \"D\" (\"BARCOD%1\")").arg(i));
           }}};
}

goods::GoodsStatement SheetNameSearch(const db::Dialect& dialect, const SheetGoodsSearch& f, SheetSearchField changed) {
  goods::GoodsQueryBuilder b(dialect);
  b.prefix("FORM", f.form);
  b.prefix("NAME1", f.name1);
  b.prefix("DOZ", f.doz);
  b.prefix("NAME2", f.name2);
  b.prefix("NAME3", f.name3);
  if (changed == SheetSearchField::kCod1 && !f.cod1.isEmpty()) {
    if (wholeNumber(f.cod1))
      b.equals("COD1", f.cod1.toLongLong());
    else
      b.nothing();
  } else {
    b.numberPrefix("COD1", f.cod1);
  }
  const bool wholeCod2 = changed == SheetSearchField::kCod2 && !f.cod2.isEmpty();
  if (!wholeCod2) b.prefix("COD2", f.cod2);
  b.prefix("USABLE", f.usable);
  goods::GoodsStatement s = b.finish(false);
  if (wholeCod2) {
    // The optional code typed is matched whole, among the codes found through the code's
    // prefix index (the rows then come by their keys, in code order, without a scan).
    goods::GoodsStatement inner;
    const QString range = goods::PrefixCondition(dialect, QStringLiteral("COD2"), QStringLiteral(":w"), f.cod2, inner);
    const qsizetype order = s.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    const QString joiner = s.sql.contains(QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    s.sql.insert(order, joiner + QStringLiteral("\"COD1\" IN (SELECT \"COD1\" FROM \"D\" WHERE %1 AND \"COD2\" = :w)").arg(range));
    s.values += inner.values;
    s.values.append({QStringLiteral(":w"), f.cod2});
  }
  return s;
}

SheetBarcodeResult SheetBarcodeSearch(db::Connection& conn, const QString& code) {
  SheetBarcodeResult r;
  if (!goods::IsSearchableBarcode(code)) return r;
  r.outcome = BarcodeOutcome::kNotFound;
  for (int slot = 1; slot <= 10; ++slot) {
    // A null usable text: no usable condition at all.
    goods::GoodsStatement s = goods::BarcodeSlotSearch(slot, code, QString());
    db::Query q(conn, s.sql + QStringLiteral(" LIMIT 1"));
    for (const auto& [name, value] : s.values) q.bind(name, value);
    q.exec();
    if (q.next()) {
      r.outcome = BarcodeOutcome::kFound;
      r.slot = slot;
      r.statement = std::move(s);
      return r;
    }
  }
  return r;
}

}  // namespace hospital
