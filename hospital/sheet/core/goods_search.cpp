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
  if (changed == SheetSearchField::kCod2 && !f.cod2.isEmpty())
    b.equals("COD2", f.cod2);
  else
    b.prefix("COD2", f.cod2);
  b.prefix("USABLE", f.usable);
  return b.finish(false);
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
