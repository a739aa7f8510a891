#pragma once
#include <QString>

#include "goods/core/goods_search.h"

namespace db {
class Dataset;
class Dialect;
}  // namespace db

// The goods searches of the purchase invoice screen.  Every typed text is a bound value:
// a prefix matches the column's start with %, _ and quotes as plain characters; a code or
// a price that is not a number finds nothing.  Only goods in use are found ("USABLE"
// starting with the screen's filter, "دارد"; a barcode needs it exactly).
namespace purchases {

inline const QString kInUse = QStringLiteral("دارد");

// The seven search fields (the screen's names in brackets) and the in-use filter.
struct PurchaseSearchFields {
  QString cod1;    // [Edit1] computer code
  QString name1;   // [Edit2] trade name
  QString form;    // [Edit3]
  QString doz;     // [Edit4]
  QString name2;   // [Edit5] generic name
  QString name3;   // [Edit6] Persian name
  QString cod2;    // [Edit7] optional code
  QString usable = kInUse;  // [Edit21]
};

// Which field changed: the computer code and the optional code are matched whole, the
// others as prefixes; every list is ordered by group and trade name, the exact codes by
// code.
enum class ChangedField { kCod1, kName1, kForm, kDoz, kName2, kName3, kCod2, kUsable };
goods::GoodsStatement FieldsStatement(const db::Dialect& dialect, const PurchaseSearchFields& f, ChangedField changed);

// Goods by sale price: the approved price "SALE1" or the second price "SALE".
enum class PriceField { kApproved, kSecond };
goods::GoodsStatement PriceStatement(const db::Dialect& dialect, PriceField field, const QString& text,
                                     const QString& usable = kInUse);

// The goods of one line of a reviewed invoice, by its computer code, in use or not.
goods::GoodsStatement LineGoodsStatement(const db::Dialect& dialect, qint64 cod1);

// The barcode field: a code of 16 characters or more is cut to 16; codes of 12 or more
// characters and of exactly 4 are looked up in "BARCOD1" to "BARCOD7" in turn, among the
// goods in use; the first slot holding it wins.  Returns whether a row was found (the
// dataset is then open on it; otherwise it is left closed).
bool RunBarcodeSearch(db::Dataset& goods, const QString& code, const QString& usable = kInUse);

// The trade-name field after a pause in typing, in this order: a text of 12 characters
// or more that looks like a scan, by barcode (its first 16 characters); a text of
// exactly 4, by barcode; then every field's prefix; then the generic name's prefix; then
// the optional code whole.  The dataset is left open on the stage that found rows, or on
// the last one.
enum class NameSearchStage { kNone, kLongBarcode, kFourCharCode, kAllFields, kGenericName, kOptionalCode };
NameSearchStage RunNameSearch(db::Dataset& goods, const PurchaseSearchFields& f);

}  // namespace purchases
