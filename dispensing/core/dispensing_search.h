#pragma once
#include <QString>

#include "goods/core/goods_search.h"

namespace db {
class Connection;
class Dataset;
class Dialect;
}  // namespace db

// The goods searches of the dispensing screen's search row.  Every typed text is a bound
// value: a prefix condition matches the column's start with % and _ as plain characters,
// an equality matches the whole text.  Empty fields set no condition (the goods columns
// are never null, so an empty prefix matches every row).  The statements carry no LIMIT
// of their own: the goods dataset reads their rows a page at a time on both databases.
namespace dispensing {

// The search row's fields (the screen's names in brackets) and the two filters joined to
// every search.
struct SearchFields {
  QString cod1;    // [Edit1] computer code
  QString name1;   // [Edit2] trade name
  QString form;    // [Edit3] dosage form
  QString doz;     // [Edit4] strength
  QString name2;   // [Edit5] generic name
  QString name3;   // [Edit6] Persian name
  QString code;    // [Edit7] optional code, or generic code when it starts with a digit
  QString usable;  // [Edit21] "USABLE" filter
  QString group;   // [Edit223] "GROHKA" filter
};

// The immediate searches, one per field.
enum class SearchField { Cod1, Form, Doz, Name2, Name3, Code };
goods::GoodsStatement FieldSearchStatement(const db::Dialect& dialect, SearchField field, const SearchFields& f);

// Stages of the trade-name search, in their order.
enum class TradeNameStage {
  None,            // nothing found
  AllFields,       // trade name prefix with every other field
  OptionalCode,    // "COD2" equal to the text
  LetterAndPrice,  // first letter of the trade name and the approved price's first digits
  LongBarcode,     // a barcode of 12 characters or more (cut to 16)
  FourCharCode,    // a four-character code in the barcode columns
  GenericName,     // generic name prefix
};

goods::GoodsStatement AllFieldsStatement(const db::Dialect& dialect, const SearchFields& f, bool nameAnywhere = false);
goods::GoodsStatement OptionalCodeStatement(const db::Dialect& dialect, const SearchFields& f);
goods::GoodsStatement LetterAndPriceStatement(const db::Dialect& dialect, const SearchFields& f);
goods::GoodsStatement GenericNameStatement(const db::Dialect& dialect, const SearchFields& f);

// A text whose first character is no digit and whose second is one ("A1250").
bool IsLetterAndPrice(const QString& text);
// Whether a text can be a barcode: goods::IsBarcodeLike.
using goods::IsBarcodeLike;

struct TradeNameResult {
  TradeNameStage stage = TradeNameStage::None;
  int barcodeSlot = 0;    // 1..7 for the barcode stages
  QString barcodeText;    // [Edit357] the barcode looked up by the long-barcode stage
  bool found() const { return stage != TradeNameStage::None; }
};

// The trade-name search (f.name1 is the typed text): the stages in turn until one finds a
// row; the goods dataset is left open on the finding stage, or on the last one tried.
TradeNameResult RunTradeNameSearch(db::Dataset& goods, const SearchFields& f);

}  // namespace dispensing
