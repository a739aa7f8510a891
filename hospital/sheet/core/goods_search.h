#pragma once
#include <QString>
#include <vector>

#include "db/schema.h"
#include "goods/core/goods_search.h"

namespace db {
class Connection;
class Dialect;
}  // namespace db

// The goods searches of the sheet's line entry: the search row (one field per goods
// column, run again on every change) and the barcode strip.  Typed texts are bound values;
// a prefix matches the column's start with % and _ as plain characters.
namespace hospital {

// The indexes the barcode strip needs beyond the goods catalogue's own (which index the
// slots 1 to 7): the slots 8 to 10, so that a code in no slot is answered from indexes.
std::vector<db::Migration> SheetSearchMigrations();

// The fields of the search row, in the order of the goods grid's columns.
enum class SheetSearchField {
  kCod2,    // "کداختياري"
  kName1,   // "نام تجاري کالا"
  kForm,    // "شکل کالا"
  kDoz,     // "دوزکالا"
  kName2,   // "نام ژنريک کالا"
  kName3,   // "نام فارسي کالا"
  kCod1,    // "کدکامپيوتر"
  kUsable,  // the usable filter (no control fills it)
};

struct SheetGoodsSearch {
  QString cod2;
  QString name1;
  QString form;
  QString doz;
  QString name2;
  QString name3;
  QString cod1;
  QString usable;
};

// The search after a change of one field: every field a prefix of its column, but the
// computer code and the optional code, each matched whole when its own field is the one
// that changed (typing 125 into the code field finds 125 alone; a later change elsewhere
// widens it to the codes that start with 125).  An empty field sets no condition, also
// when it is the one that changed (an emptied code field lists the others' matches).  A
// computer code that is no whole number finds nothing.  Rows in the order of their codes.
goods::GoodsStatement SheetNameSearch(const db::Dialect& dialect, const SheetGoodsSearch& fields,
                                      SheetSearchField changed);

// The barcode strip.  Only a text of at least 12 characters or of exactly 4 is looked up;
// the ten barcode slots are tried in turn and the first that holds the code in some row
// gives the goods (all its rows, in code order).  Goods in use or not: the sheet has no
// usable condition on a barcode.
enum class BarcodeOutcome {
  kNotSearched,  // another length: the goods list stays as it is
  kFound,        // open `statement`
  kNotFound,     // close the goods list
};
struct SheetBarcodeResult {
  BarcodeOutcome outcome = BarcodeOutcome::kNotSearched;
  int slot = 0;  // 1..10 when found
  goods::GoodsStatement statement;
};
SheetBarcodeResult SheetBarcodeSearch(db::Connection& conn, const QString& code);

}  // namespace hospital
