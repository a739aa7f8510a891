/*
 * Turns the purchase screen's search fields into goods statements and runs the barcode and
 * trade-name searches on a dataset. The statement functions only build a query and leave opening
 * it to the caller. RunNameSearch tries its stages in turn on the same dataset, each replacing the
 * one before, and stops at the first that finds rows.
 */
#include "purchases/core/purchase_search.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "purchases/core/entry_rules.h"

namespace purchases {
namespace {

using Builder = goods::GoodsQueryBuilder;

bool Open(db::Dataset& ds, const goods::GoodsStatement& s) {
  s.applyTo(ds);
  ds.open();
  return !ds.isEmpty();
}

}  // namespace

goods::GoodsStatement FieldsStatement(const db::Dialect& dialect, const PurchaseSearchFields& f, ChangedField changed) {
  Builder b(dialect);
  b.prefix("FORM", f.form);
  b.prefix("NAME1", f.name1);
  b.prefix("DOZ", f.doz);
  b.prefix("NAME2", f.name2);
  b.prefix("NAME3", f.name3);
  // Set when a code field was the one changed; it turns off the flag given to finish() at the end.
  bool exact = false;
  if (changed == ChangedField::kCod1) {
    exact = true;
    bool ok = false;
    // Text that is not a whole number, empty text included, must find nothing here, whereas an
    // empty code is simply passed over when another field changed.
    const qint64 code = f.cod1.trimmed().toLongLong(&ok);
    if (ok) b.equals("COD1", code);
    else b.nothing();
  } else if (!f.cod1.isEmpty()) {
    // A code typed earlier still narrows the list: a code is a whole number.
    bool ok = false;
    const qint64 code = f.cod1.trimmed().toLongLong(&ok);
    if (ok) b.equals("COD1", code);
    else b.nothing();
  }
  if (changed == ChangedField::kCod2) {
    exact = true;
    b.equals("COD2", f.cod2);
  } else {
    b.prefix("COD2", f.cod2);
  }
  b.prefix("USABLE", f.usable);
  return b.finish(!exact);
}

goods::GoodsStatement PriceStatement(const db::Dialect& dialect, PriceField field, const QString& text,
                                     const QString& usable) {
  Builder b(dialect);
  // Without a readable amount the statement is made to match nothing, so no list of unpriced or
  // unfiltered goods appears.
  const std::optional<Rials> price = ParseAmount(text);
  if (!price) b.nothing();
  else if (field == PriceField::kApproved) b.equals("SALE1", *price);
  else b.equals("SALE", QString::number(*price));
  b.prefix("USABLE", usable);
  return b.finish(true);
}

goods::GoodsStatement LineGoodsStatement(const db::Dialect& dialect, qint64 cod1) {
  Builder b(dialect);
  b.equals("COD1", cod1);
  return b.finish(false);
}

bool RunBarcodeSearch(db::Dataset& ds, const QString& code, const QString& usable) {
  const QString c = goods::CutBarcode(code);
  if (!goods::IsSearchableBarcode(c)) return false;
  // Slot 0 means that no barcode column holds the code; the dataset is then closed so that it does
  // not keep showing an earlier result.
  const int slot = goods::FindBarcodeSlot(*ds.connection(), c, usable);
  if (slot == 0) {
    ds.close();
    return false;
  }
  return Open(ds, goods::BarcodeSlotSearch(slot, c, usable));
}

// A barcode stage that finds nothing falls through to the text stages, so a four-letter trade name
// is still searched as a name.
NameSearchStage RunNameSearch(db::Dataset& ds, const PurchaseSearchFields& f) {
  const QString& s = f.name1;
  if (s.size() >= 12 && goods::IsBarcodeLike(s.left(8)) && RunBarcodeSearch(ds, s, f.usable))
    return NameSearchStage::kLongBarcode;
  if (s.size() == 4 && RunBarcodeSearch(ds, s, f.usable)) return NameSearchStage::kFourCharCode;
  const db::Dialect& d = ds.connection()->dialect();
  if (Open(ds, FieldsStatement(d, f, ChangedField::kName1))) return NameSearchStage::kAllFields;
  // From here on only the typed name and the in-use filter count; the form, dose and other fields
  // no longer narrow the list.
  Builder generic(d);
  generic.prefix("NAME2", s);
  generic.prefix("USABLE", f.usable);
  if (Open(ds, generic.finish(true))) return NameSearchStage::kGenericName;
  Builder code(d);
  code.equals("COD2", s);
  code.prefix("USABLE", f.usable);
  if (Open(ds, code.finish(false))) return NameSearchStage::kOptionalCode;
  return NameSearchStage::kNone;
}

}  // namespace purchases
