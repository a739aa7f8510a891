/*
 * Turns the search row's typed texts into statements over "D" and, for the trade name, runs them.
 * The statement functions fill a fresh Builder with conditions and touch no database.
 * RunTradeNameSearch opens the caller's dataset on one statement after another and stops at the
 * first that yields a row, so the order of its calls decides which meaning of an ambiguous text
 * wins.
 */
#include "dispensing/core/dispensing_search.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"

namespace dispensing {

namespace {

// Builds one statement over "D" from conditions with bound values.
class Builder : public goods::GoodsQueryBuilder {
 public:
  using goods::GoodsQueryBuilder::GoodsQueryBuilder;
  // A computer code typed as text: a whole number, or nothing matches.
  void codeEquals(const QString& text) {
    bool ok = false;
    // An empty text fails the conversion too, so an empty computer code finds no rows here, while
    // an empty prefix elsewhere sets no condition.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) {
      nothing();
      return;
    }
    equals("COD1", v);
  }
  void filters(const SearchFields& f) {
    prefix("USABLE", f.usable);
    prefix("GROHKA", f.group);
  }
};

// Latin digits only: a Persian digit counts as a non-digit here, which QChar::isDigit would not
// do.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The other fields' conditions shared by the searches of the row.
void rowConditions(Builder& b, const SearchFields& f, bool withNames, bool cod1Prefix, bool cod2Prefix) {
  b.prefix("FORM", f.form);
  b.prefix("DOZ", f.doz);
  if (withNames) {
    b.prefix("NAME2", f.name2);
    b.prefix("NAME3", f.name3);
  }
  // The flags leave out a column that the calling search tests in its own way, such as "COD1" by
  // equality.
  if (cod1Prefix) b.numberPrefix("COD1", f.cod1);
  if (cod2Prefix) b.prefix("COD2", f.code);
}

}  // namespace

goods::GoodsStatement FieldSearchStatement(const db::Dialect& dialect, SearchField field, const SearchFields& f) {
  Builder b(dialect);
  switch (field) {
    case SearchField::Cod1:
      b.prefix("NAME1", f.name1);
      rowConditions(b, f, true, false, true);
      b.codeEquals(f.cod1);
      b.filters(f);
      return b.finish(false);
    case SearchField::Form:
    case SearchField::Doz:
    case SearchField::Name2:
    case SearchField::Name3:
      b.prefix("NAME1", f.name1);
      rowConditions(b, f, true, true, true);
      b.filters(f);
      return b.finish(true);
    case SearchField::Code:
      // The first character picks the column: "0131" is a prefix of "COD5" and ignores the row's
      // other fields, "A12" must equal "COD2" and keeps them.
      if (!f.code.isEmpty() && isDigit(f.code.at(0))) {
        b.prefix("COD5", f.code);
        b.filters(f);
        return b.finish(false);
      }
      b.prefix("NAME1", f.name1);
      rowConditions(b, f, true, true, false);
      b.equals("COD2", f.code);
      b.filters(f);
      return b.finish(false);
  }
  return b.finish(false);
}

goods::GoodsStatement AllFieldsStatement(const db::Dialect& dialect, const SearchFields& f, bool nameAnywhere) {
  Builder b(dialect);
  if (nameAnywhere) b.contains("NAME1", f.name1);
  else b.prefix("NAME1", f.name1);
  rowConditions(b, f, true, true, true);
  b.filters(f);
  return b.finish(true);
}

goods::GoodsStatement OptionalCodeStatement(const db::Dialect& dialect, const SearchFields& f) {
  Builder b(dialect);
  // The text comes from the trade-name field, not from f.code.
  b.equals("COD2", f.name1);
  b.filters(f);
  return b.finish(true);
}

goods::GoodsStatement LetterAndPriceStatement(const db::Dialect& dialect, const SearchFields& f) {
  Builder b(dialect);
  b.prefix("NAME1", f.name1.left(1));
  // "A1250" gives the name prefix "A" and the price prefix "1250"; at most seven characters after
  // the letter are used.
  b.numberPrefix("SALE1", f.name1.mid(1, 7));
  b.filters(f);
  return b.finish(true);
}

goods::GoodsStatement GenericNameStatement(const db::Dialect& dialect, const SearchFields& f) {
  Builder b(dialect);
  b.prefix("NAME2", f.name1);
  // The name conditions stay off because "NAME2" already takes the trade-name text.
  rowConditions(b, f, false, true, true);
  b.filters(f);
  return b.finish(true);
}

// The size test comes first so that at(1) stays within the text.
bool IsLetterAndPrice(const QString& s) { return s.size() >= 2 && !isDigit(s.at(0)) && isDigit(s.at(1)); }


TradeNameResult RunTradeNameSearch(db::Dataset& ds, const SearchFields& f) {
  db::Connection& conn = *ds.connection();
  const db::Dialect& d = conn.dialect();
  const QString& s = f.name1;
  TradeNameResult r;
  auto tryStatement = [&](const goods::GoodsStatement& st, TradeNameStage stage) {
    st.applyTo(ds);
    ds.open();
    if (ds.isEmpty()) return false;
    // Set only when rows came back, so a search that fails at all stages ends with None.
    r.stage = stage;
    return true;
  };
  // The barcode columns hold the code whole; the usable filter is compared whole too.
  const QString usable = f.usable.isNull() ? QStringLiteral("") : f.usable;
  auto tryBarcode = [&](const QString& code, TradeNameStage stage) {
    const int slot = goods::FindBarcodeSlot(conn, code, usable);
    if (slot == 0) return false;
    if (!tryStatement(goods::BarcodeSlotSearch(slot, code, usable), stage)) return false;
    r.barcodeSlot = slot;
    return true;
  };

  if (tryStatement(AllFieldsStatement(d, f), TradeNameStage::AllFields)) return r;
  if (tryStatement(OptionalCodeStatement(d, f), TradeNameStage::OptionalCode)) return r;
  if (IsLetterAndPrice(s) && tryStatement(LetterAndPriceStatement(d, f), TradeNameStage::LetterAndPrice)) return r;
  if (s.size() >= 12 && IsBarcodeLike(s)) {
    // Kept even when the barcode finds nothing and a later stage answers.
    r.barcodeText = goods::CutBarcode(s);
    if (tryBarcode(r.barcodeText, TradeNameStage::LongBarcode)) return r;
  }
  if (s.size() == 4 && tryBarcode(s, TradeNameStage::FourCharCode)) return r;
  // The result needs no test: nothing follows, and the dataset stays open either way.
  tryStatement(GenericNameStatement(d, f), TradeNameStage::GenericName);
  return r;
}

}  // namespace dispensing
