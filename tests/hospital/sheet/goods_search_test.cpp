// The sheet's goods searches: each field a prefix of its column, the two codes matched
// whole only when their own field changed, typed % and _ as plain characters, no usable
// condition; the barcode strip over all ten slots, goods in use found.
#include <gtest/gtest.h>

#include "db/query.h"
#include "hospital/sheet/core/goods_search.h"
#include "tests/hospital/sheet/sheet_fixture.h"

namespace hospital {
namespace {

// Rows go in fresh for each test through SetUp, and codes() turns a search statement into the COD1
// values it finds, so a test compares plain lists of numbers.
class SheetGoodsSearchTest : public hospitaltest::SheetDb {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    // A skip raised in the base SetUp only leaves that function, so without this return the
    // inserts below would still run.
    if (IsSkipped()) return;
    // The map is taken by value, so the codes can be put into it; they replace any COD1 or COD2
    // passed in extra.
    const auto add = [this](qint64 cod1, const char* name1, const char* cod2, QVariantMap extra = {}) {
      extra.insert("COD1", cod1);
      extra.insert("COD2", QString::fromUtf8(cod2));
      addGoods(QString::fromUtf8(name1), extra);
    };
    // 12, 125 and 1250 are prefixes of one another, as are 7, 70 and 700, so a whole match and a
    // prefix match give different results.
    add(12, "PENICILLIN", "7");
    add(125, "PANADOL", "70", {{"NAME3", QStringLiteral("پنادول")}});
    add(1250, "PANTOPRAZOLE", "700");
    // This row holds a real % and _, and the next has X in the same places. A pattern that let
    // them act as wildcards would find both.
    add(312, "PAN%DOL", "7_1");
    add(313, "PANXDOL", "7X1");
    add(412, "PANADOL EXTRA", "A", {{"USABLE", QStringLiteral("ندارد")}});
  }

  // Rows keep the order the statement returns them in and nothing is sorted here, so the expected
  // lists check the order as well.
  std::vector<qint64> codes(const goods::GoodsStatement& s) {
    db::Query q(conn(), s.sql);
    for (const auto& [name, value] : s.values) q.bind(name, value);
    q.exec();
    std::vector<qint64> out;
    while (q.next()) out.push_back(q.value(QStringLiteral("COD1")).toLongLong());
    return out;
  }
};

TEST_P(SheetGoodsSearchTest, FieldsArePrefixesAndACodeIsWholeOnlyWhenItsOwnFieldChanged) {
  using F = SheetSearchField;
  struct Case {
    const char* what;
    SheetGoodsSearch fields;
    // The field just edited. It picks between whole and prefix matching for the codes, so the same
    // fields can give different goods.
    F changed;
    std::vector<qint64> found;
  };
  const auto with = [](auto set) {
    SheetGoodsSearch f;
    set(f);
    return f;
  };
  // With code 12 and name PAN, the prefix 12 gives 12, 125 and 1250, then the name drops
  // PENICILLIN, leaving 125 and 1250. The usable filter is a prefix too: the text of 412 holds the
  // typed letters only in its middle. Form and dose are not set in SetUp, so the last case relies
  // on what addGoods fills in.
  const Case cases[] = {
      {"code typed: that code alone", with([](auto& f) { f.cod1 = "125"; }), F::kCod1, {125}},
      {"code typed 12", with([](auto& f) { f.cod1 = "12"; }), F::kCod1, {12}},
      {"name changed while the code holds 12: codes starting 12",
       with([](auto& f) { f.cod1 = "12"; f.name1 = "PAN"; }), F::kName1, {125, 1250}},
      {"code that is no number", with([](auto& f) { f.cod1 = "1a"; }), F::kCod1, {}},
      {"code field emptied: no condition", with([](auto&) {}), F::kCod1, {12, 125, 312, 313, 412, 1250}},
      {"optional code typed: whole", with([](auto& f) { f.cod2 = "7"; }), F::kCod2, {12}},
      {"optional code as a prefix when another field changed", with([](auto& f) { f.cod2 = "7"; }), F::kName1,
       {12, 125, 312, 313, 1250}},
      {"typed % is a plain character", with([](auto& f) { f.name1 = "PAN%"; }), F::kName1, {312}},
      {"typed _ is a plain character", with([](auto& f) { f.name1 = "PAN_"; }), F::kName1, {}},
      {"_ in the optional-code prefix", with([](auto& f) { f.cod2 = "7_"; }), F::kName3, {312}},
      {"_ in the optional code typed", with([](auto& f) { f.cod2 = "7_"; }), F::kCod2, {}},
      {"a quote is only text", with([](auto& f) { f.name1 = "PAN'"; }), F::kName1, {}},
      {"goods not in use are found too", with([](auto& f) { f.name1 = "PANADOL"; }), F::kName1, {125, 412}},
      {"the usable filter when given", with([](auto& f) { f.name1 = "PANADOL"; f.usable = QStringLiteral("دا"); }),
       F::kUsable, {125}},
      {"every field joins", with([](auto& f) { f.name1 = "PAN"; f.name3 = QStringLiteral("پن"); f.form = "TA"; f.doz = "5"; }),
       F::kName3, {125}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(codes(SheetNameSearch(conn().dialect(), c.fields, c.changed)), c.found) << c.what;
}

TEST_P(SheetGoodsSearchTest, BarcodesAreLookedUpInAllTenSlots) {
  const qint64 scanned = addGoods("SCAN13", {{"BARCOD1", "6260001234567"}});
  const qint64 ninth = addGoods("SLOT9", {{"BARCOD9", "6260009999999"}});
  // Stored on purpose: the eight-character code must go unsearched even though a row holds it.
  addGoods("EIGHT", {{"BARCOD3", "12345678"}});
  const qint64 four = addGoods("FOUR", {{"BARCOD10", "4711"}});
  // Shares its barcode with SECOND, in a lower slot and added earlier; only this one may come
  // back.
  const qint64 first = addGoods("FIRST", {{"BARCOD2", "6260005555555"}});
  addGoods("SECOND", {{"BARCOD5", "6260005555555"}});
  const qint64 unused = addGoods("UNUSED", {{"BARCOD4", "6260004444444"}, {"USABLE", QStringLiteral("ندارد")}});
  struct Case {
    const char* code;
    BarcodeOutcome outcome;
    // The slot is the number in the BARCOD column name, and 0 when nothing was found.
    int slot;
    qint64 cod1;
  };
  // 626000%%%%%% is twelve characters long, so it is searched, and as a wildcard pattern it would
  // match SCAN13; finding nothing shows the % is taken literally. The seven-character 626000% is
  // not searched at all.
  const Case cases[] = {
      {"6260001234567", BarcodeOutcome::kFound, 1, scanned},
      {"6260009999999", BarcodeOutcome::kFound, 9, ninth},
      {"12345678", BarcodeOutcome::kNotSearched, 0, 0},
      {"4711", BarcodeOutcome::kFound, 10, four},
      {"6260005555555", BarcodeOutcome::kFound, 2, first},
      {"6260004444444", BarcodeOutcome::kFound, 4, unused},
      {"6260000000000", BarcodeOutcome::kNotFound, 0, 0},
      {"47", BarcodeOutcome::kNotSearched, 0, 0},
      {"626000%", BarcodeOutcome::kNotSearched, 0, 0},
      {"626000%%%%%%", BarcodeOutcome::kNotFound, 0, 0},
  };
  for (const Case& c : cases) {
    const SheetBarcodeResult r = SheetBarcodeSearch(conn(), QString::fromLatin1(c.code));
    EXPECT_EQ(r.outcome, c.outcome) << c.code;
    EXPECT_EQ(r.slot, c.slot) << c.code;
    // The statement is run only for a found code, and it must return exactly one row.
    if (c.outcome == BarcodeOutcome::kFound) EXPECT_EQ(codes(r.statement), std::vector<qint64>{c.cod1}) << c.code;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetGoodsSearchTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
