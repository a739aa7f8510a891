// The goods searches of the purchase screen: barcodes, names and codes, prices; typed
// quotes and wildcards are plain characters.
#include <gtest/gtest.h>

#include "db/dataset.h"
#include "purchases/core/purchase_search.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

// Checks the goods searches of the purchase screen against goods stored by each test.
// RunBarcodeSearch and RunNameSearch work on a dataset handed to them, while FieldsStatement and
// PriceStatement give a statement that is applied to a dataset before it is opened. Results are
// compared as trade names in dataset order. A closed dataset reads as "-" and an open one without
// rows as an empty list, which keeps the two outcomes apart.
class PurchaseSearchTest : public purchasetest::PurchaseDb {
 protected:
  // The trade names the dataset holds, in order; "-" when it is closed.
  QStringList names(db::Dataset& ds) {
    if (!ds.isOpen()) return {"-"};
    QStringList out;
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) out << ds.text("NAME1");
    return out;
  }
  // Builds the statement for the field that changed, as its dialect needs it, and returns the
  // names found. The dataset is opened here, so finding nothing gives an empty list, never "-".
  QStringList fields(const PurchaseSearchFields& f, ChangedField changed) {
    db::Dataset ds(&conn());
    FieldsStatement(conn().dialect(), f, changed).applyTo(ds);
    ds.open();
    return names(ds);
  }
};

TEST_P(PurchaseSearchTest, Barcodes) {
  // The order of adding matters: FIRST and SECOND share a barcode, and the earlier one is
  // expected. UNUSED holds the full twenty-digit code, so finding LONG shows that it is passed
  // over.
  const Goods goods[] = {
      {.name = "FIRST", .barcodes = {"6260000000017", "", ""}},
      {.name = "SECOND", .barcodes = {"", "", "6260000000017", "1234"}},
      {.name = "UNUSED",
       .usable = QStringLiteral("ندارد"),
       .barcodes = {"6260000000024", "123456", "12345678901234567890", "5678"}},
      {.name = "LONG", .barcodes = {"1234567890123456"}},
      {.name = "THIRD", .barcodes = {"", "", "6260000000031"}},
  };
  for (const Goods& g : goods) addGoods(g);

  const std::pair<const char*, const char*> cases[] = {
      {"6260000000017", "FIRST"},           // BARCOD1 of one, BARCOD3 of another: the first
      {"6260000000031", "THIRD"},           // found in the third slot
      {"6260000000024", "-"},               // out of use: never
      {"1234", "SECOND"},                   // four characters
      {"5678", "-"},
      {"123456", "-"},                      // six: no search
      {"123456789012", "-"},                // twelve, nowhere
      {"12345678901234567890", "LONG"},     // twenty: its first sixteen
      {"626'0000000017", "-"},
      {"%", "-"},
  };
  for (const auto& [code, name] : cases) {
    db::Dataset ds(&conn());
    const bool found = RunBarcodeSearch(ds, QString::fromLatin1(code));
    EXPECT_EQ(found, QString::fromLatin1(name) != "-") << code;
    // A search that finds nothing leaves the dataset closed, so "-" is expected both as the case's
    // name and from names().
    EXPECT_EQ(names(ds), QStringList{QString::fromLatin1(name)}) << code;
  }
}

TEST_P(PurchaseSearchTest, NameSearchStages) {
  // The goods overlap on purpose: AMOX is a whole barcode of FOUR and also the start of
  // AMOXICILLIN 500, and IBU begins both a generic name and an optional code.
  const Goods goods[] = {
      {.name = "SCANNED", .barcodes = {"6260000000017"}},
      {.name = "AMOXICILLIN 500", .name2 = "AMOXICILLIN"},
      {.name = "ZZZ", .name2 = "IBUPROFEN"},
      {.name = "CODED", .cod2 = "IBU-7"},
      {.name = "FOUR", .barcodes = {"AMOX"}},
  };
  for (const Goods& g : goods) addGoods(g);

  struct Case {
    const char* text;
    NameSearchStage stage;
    const char* first;
  };
  // The expected stage shows which search answered. IBUP has four characters but matches no code
  // or trade name, so it falls through to the generic name; IBU- fails even at the optional code,
  // which must match whole.
  const Case cases[] = {
      {"6260000000017", NameSearchStage::kLongBarcode, "SCANNED"},
      {"AMOXICILLIN 500", NameSearchStage::kAllFields, "AMOXICILLIN 500"},  // letters only: a name
      {"AMOX", NameSearchStage::kFourCharCode, "FOUR"},
      {"amoxi", NameSearchStage::kAllFields, "AMOXICILLIN 500"},
      {"IBUP", NameSearchStage::kGenericName, "ZZZ"},
      {"IBU-7", NameSearchStage::kOptionalCode, "CODED"},
      {"IBU-", NameSearchStage::kNone, nullptr},
  };
  for (const Case& c : cases) {
    db::Dataset ds(&conn());
    PurchaseSearchFields f;
    f.name1 = QString::fromLatin1(c.text);
    // At kNone the dataset is still open, without rows: names() would give "-" for a closed one.
    EXPECT_EQ(RunNameSearch(ds, f), c.stage) << c.text;
    if (c.first) EXPECT_EQ(names(ds).value(0), QString::fromLatin1(c.first)) << c.text;
    else EXPECT_TRUE(names(ds).isEmpty()) << c.text;
  }
}

// Quotes, "%" and "_" typed into any field match themselves only; a code or price that is
// no number finds nothing; exact code fields match whole.
TEST_P(PurchaseSearchTest, TypedTextIsNeverPartOfTheStatement) {
  // Taken as wildcards, A% and A_ would match the first four names alike. A%B OLD does begin with
  // A%, but it is out of use and must stay away.
  const Goods goods[] = {
      {.name = "AB", .cod2 = "AB"},
      {.name = "A'B", .cod2 = "A'B"},
      {.name = "A%B", .cod2 = "A%B"},
      {.name = "A_B", .cod2 = "A_B"},
      {.name = "A%B OLD", .usable = QStringLiteral("ندارد")},
  };
  for (const Goods& g : goods) addGoods(g);

  for (const char* typed : {"A'", "A%", "A_"}) {
    const QString t = QString::fromLatin1(typed);
    const QString expected = t + QLatin1Char('B');
    PurchaseSearchFields f;
    f.name1 = t;
    EXPECT_EQ(fields(f, ChangedField::kName1), QStringList{expected}) << typed;
    // The trade name typed earlier still narrows the list when the form is the field that changed.
    PurchaseSearchFields byForm;
    byForm.form = QStringLiteral("TAB");
    byForm.name1 = t;
    EXPECT_EQ(fields(byForm, ChangedField::kForm), QStringList{expected}) << typed;
    PurchaseSearchFields code;
    code.cod2 = expected;
    EXPECT_EQ(fields(code, ChangedField::kCod2), QStringList{expected}) << typed;
    code.cod2 = t;
    EXPECT_TRUE(fields(code, ChangedField::kCod2).isEmpty()) << "exact, not a prefix: " << typed;
    // The same text in a field where no goods carry it must find nothing; a live % would let other
    // goods in.
    for (QString PurchaseSearchFields::*field : {&PurchaseSearchFields::doz, &PurchaseSearchFields::name2, &PurchaseSearchFields::name3}) {
      PurchaseSearchFields other;
      other.*field = t;
      EXPECT_TRUE(fields(other, ChangedField::kName3).isEmpty()) << typed;
    }
    db::Dataset ds(&conn());
    // Fourteen characters, well past the six that are not searched at all, so the quote or
    // wildcard gets as far as the barcode search.
    EXPECT_FALSE(RunBarcodeSearch(ds, t + QStringLiteral("BBBBBBBBBBBB"))) << typed;
  }
  PurchaseSearchFields byCode;
  // Spliced into the statement, this text would make its condition true for every row. As a value
  // it is no number and finds nothing.
  byCode.cod1 = QStringLiteral("1' OR '1'='1");
  EXPECT_TRUE(fields(byCode, ChangedField::kCod1).isEmpty());
  // A plain number does work: code 1 is AB, the first goods added.
  byCode.cod1 = QStringLiteral("1");
  EXPECT_EQ(fields(byCode, ChangedField::kCod1), QStringList{"AB"});

  // Goods by price, in use only; a price that is no number finds nothing.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE\" = ? WHERE \"NAME1\" = ?"), {QStringLiteral("950"), QStringLiteral("AB")});
  auto byPrice = [&](PriceField field, const char* text) {
    db::Dataset ds(&conn());
    PriceStatement(conn().dialect(), field, QString::fromLatin1(text)).applyTo(ds);
    ds.open();
    return names(ds);
  };
  // Five goods at 900, less the one out of use.
  EXPECT_EQ(byPrice(PriceField::kApproved, "900").size(), 4);
  // The second price is read from SALE, which was set to 950 for AB alone.
  EXPECT_EQ(byPrice(PriceField::kSecond, "950"), QStringList{"AB"});
  EXPECT_TRUE(byPrice(PriceField::kApproved, "9'").isEmpty());
  EXPECT_TRUE(byPrice(PriceField::kSecond, "%").isEmpty());
  // An empty price finds nothing; it does not mean any price.
  EXPECT_TRUE(byPrice(PriceField::kApproved, "").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseSearchTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
