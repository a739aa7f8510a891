// The dispensing screen's goods searches on a small catalogue: each stage of the
// trade-name search found in its order, typed quotes and wildcards matched as text.
#include <gtest/gtest.h>

#include "db/dataset.h"
#include "dispensing/core/dispensing_search.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace dispensing {
namespace {

const QString kUsable = QStringLiteral("دارد");

class SearchChain : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped()) return;
    addGoods("AMOXICILLIN", "00085", {{"FORM", "CAP"}, {"DOZ", "500MG"}, {"COD2", "A12"}, {"SALE1", 12000},
                                      {"NAME2", "AMOXICILLIN"}});
    addGoods("AMOX%TAB", "00086", {{"FORM", "TAB"}, {"DOZ", "250MG"}});
    addGoods("AM_PHO", "00087");
    addGoods("O'NEIL DROPS", "00088");
    addGoods("BRUFEN", "00089", {{"SALE1", 12500}, {"NAME2", "IBUPROFEN"}, {"COD2", "Z77"}});
    addGoods("CETIRIZINE", "00090", {{"BARCOD3", "6260000000017"}, {"BARCOD2", "7777"}, {"BARCOD1", "77777"}});
    addGoods("DEXA", "00091", {{"BARCOD1", "A000000000000"}, {"NAME2", "DEXAMETHASONE"}});
    addGoods("AMOXI OLD", "00092", {{"USABLE", QStringLiteral("ندارد")}});
    addGoods("AMOX CREAM", "00093", {{"GROHKA", QStringLiteral("لوازم آرايشي-بهداشتي")}});
    addGoods("LONGCODE", "00094", {{"BARCOD5", "6260000000031123"}});
  }

  SearchFields typed(const QString& s) {
    SearchFields f;
    f.name1 = s;
    f.usable = kUsable;
    return f;
  }

  QStringList names(db::Dataset& ds) {
    QStringList out;
    if (!ds.isOpen()) return out;
    const int n = ds.recordCount();
    for (int r = 0; r < n; ++r) out << ds.valueAt(r, ds.fieldIndex("NAME1")).toString();
    return out;
  }
};

TEST_P(SearchChain, EachStageInItsOrder) {
  struct Row {
    QString typed;
    TradeNameStage stage;
    QStringList found;
    int slot = 0;
  };
  const std::vector<Row> rows = {
      {"amo", TradeNameStage::AllFields, {"AMOX%TAB", "AMOXICILLIN", "AMOX CREAM"}},
      {"Z77", TradeNameStage::OptionalCode, {"BRUFEN"}},
      {"B1250", TradeNameStage::LetterAndPrice, {"BRUFEN"}},
      {"A1200", TradeNameStage::LetterAndPrice, {"AMOXICILLIN"}},
      {"6260000000017", TradeNameStage::LongBarcode, {"CETIRIZINE"}, 3},
      {"6260000000031123999", TradeNameStage::LongBarcode, {"LONGCODE"}, 5},
      {"7777", TradeNameStage::FourCharCode, {"CETIRIZINE"}, 2},
      {"77777", TradeNameStage::None, {}},   // five characters: no barcode lookup
      {"IBUPRO", TradeNameStage::GenericName, {"BRUFEN"}},
      {"A000000000000", TradeNameStage::None, {}},  // not barcode-like: its barcode is not looked up
      {"XYZ", TradeNameStage::None, {}},
  };
  db::Dataset ds(&conn());
  for (const Row& r : rows) {
    const TradeNameResult res = RunTradeNameSearch(ds, typed(r.typed));
    EXPECT_EQ(int(res.stage), int(r.stage)) << r.typed.toStdString();
    QStringList got = names(ds), want = r.found;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want) << r.typed.toStdString();
    EXPECT_EQ(res.barcodeSlot, r.slot) << r.typed.toStdString();
  }
  // Ordered by group, then name: the cosmetic after the drugs.
  RunTradeNameSearch(ds, typed("amo"));
  EXPECT_EQ(names(ds).last(), "AMOX CREAM");
  // The long-barcode stage keeps the code it looked up, cut to 16 characters.
  EXPECT_EQ(RunTradeNameSearch(ds, typed("6260000000031123999")).barcodeText, "6260000000031123");
}

TEST_P(SearchChain, QuotesAndWildcardsAreText) {
  db::Dataset ds(&conn());
  const std::vector<std::pair<QString, QStringList>> rows = {
      {"AMOX%", {"AMOX%TAB"}},
      {"AM_", {"AM_PHO"}},
      {"O'N", {"O'NEIL DROPS"}},
      {"%", {}},
      {"_", {}},
      {"' OR '1'='1", {}},
      {"\\", {}},
  };
  for (const auto& [text, expected] : rows) {
    RunTradeNameSearch(ds, typed(text));
    EXPECT_EQ(names(ds), expected) << text.toStdString();
  }
  // The contains-search matches the text anywhere, still as text.
  AllFieldsStatement(conn().dialect(), typed("%T"), true).applyTo(ds);
  ds.open();
  EXPECT_EQ(names(ds), QStringList{"AMOX%TAB"});
  AllFieldsStatement(conn().dialect(), typed("OXI"), true).applyTo(ds);
  ds.open();
  EXPECT_EQ(names(ds), QStringList{"AMOXICILLIN"});
}

TEST_P(SearchChain, FiltersAndTheOtherFields) {
  db::Dataset ds(&conn());
  SearchFields f = typed("AMOX");
  f.group = QStringLiteral("لوازم آرايشي-بهداشتي");
  RunTradeNameSearch(ds, f);
  EXPECT_EQ(names(ds), QStringList{"AMOX CREAM"});

  f = typed("AMOX");
  f.form = "ca";
  RunTradeNameSearch(ds, f);
  EXPECT_EQ(names(ds), QStringList{"AMOXICILLIN"});

  // A digit first searches the generic code by prefix; a letter the optional code whole.
  SearchFields c;
  c.usable = kUsable;
  c.code = "0008";
  FieldSearchStatement(conn().dialect(), SearchField::Code, c).applyTo(ds);
  ds.open();
  EXPECT_EQ(ds.recordCount(), 5);
  c.code = "A1";
  FieldSearchStatement(conn().dialect(), SearchField::Code, c).applyTo(ds);
  ds.open();
  EXPECT_EQ(ds.recordCount(), 0);
  c.code = "A12";
  FieldSearchStatement(conn().dialect(), SearchField::Code, c).applyTo(ds);
  ds.open();
  EXPECT_EQ(names(ds), QStringList{"AMOXICILLIN"});

  // The computer code field matches the code whole; text that is no code finds nothing.
  const QString brufen = conn().scalar("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = ?", {"BRUFEN"}).toString();
  c = SearchFields{};
  c.usable = kUsable;
  c.cod1 = brufen;
  FieldSearchStatement(conn().dialect(), SearchField::Cod1, c).applyTo(ds);
  ds.open();
  EXPECT_EQ(names(ds), QStringList{"BRUFEN"});
  c.cod1 = brufen + "'";
  FieldSearchStatement(conn().dialect(), SearchField::Cod1, c).applyTo(ds);
  ds.open();
  EXPECT_TRUE(ds.isEmpty());

  // Persian name prefix with the usable filter.
  c = SearchFields{};
  c.usable = kUsable;
  c.name2 = "IBU";
  FieldSearchStatement(conn().dialect(), SearchField::Name2, c).applyTo(ds);
  ds.open();
  EXPECT_EQ(names(ds), QStringList{"BRUFEN"});
}

TEST_P(SearchChain, UnusableGoodsAreNotFound) {
  db::Dataset ds(&conn());
  RunTradeNameSearch(ds, typed("AMOXI"));
  EXPECT_EQ(names(ds), QStringList{"AMOXICILLIN"});
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchChain, testsupport::AllBackends(), testsupport::BackendName);

TEST(SearchText, BarcodeLike) {
  const std::vector<std::pair<const char*, bool>> rows = {
      {"6260000000017", true},   // starts with a digit 0-8
      {"9123456789012", true},   // a digit 1-8 among characters 2 to 7
      {"9000000100000", true},   // character 8 is 1-9
      {"9900000000000", true},   // a 9 followed by a 0
      {"9ABCDEFGHIJKL", false},  // a 9 followed by letters
      {"A000000000000", false},
      {"ABCDEFGHIJKLM", false},
      {"", false},
  };
  for (const auto& [text, like] : rows) EXPECT_EQ(IsBarcodeLike(text), like) << text;
  EXPECT_TRUE(IsLetterAndPrice("A1250"));
  EXPECT_FALSE(IsLetterAndPrice("1A250"));
  EXPECT_FALSE(IsLetterAndPrice("AB"));
}

TEST(SearchText, TypedTextNeverAppearsInTheStatement) {
  SearchFields f;
  f.name1 = "ZZQ'X";
  EXPECT_FALSE(AllFieldsStatement(db::Dialect(db::Dialect::SQLite), f).sql.contains("ZZQ"));
}

}  // namespace
}  // namespace dispensing
