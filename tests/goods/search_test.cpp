#include <gtest/gtest.h>

#include "db/dataset.h"
#include "db/query.h"
#include "goods/core/goods_search.h"
#include "tests/goods/goods_fixture.h"

namespace {

class SearchTest : public goodstest::GoodsDb {
 protected:
  // NAME1 of every row the statement finds, in its order.
  QStringList names(const goods::GoodsStatement& s) {
    db::Dataset ds(&conn());
    s.applyTo(ds);
    ds.open();
    QStringList out;
    for (bool ok = ds.first(); ok; ok = ds.next()) out << ds.text("NAME1");
    return out;
  }
  void set(qint64 cod1, const char* column, const QString& value) {
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"%1\" = ? WHERE \"COD1\" = ?").arg(QLatin1String(column)), {value, cod1});
  }
  const db::Dialect& dialect() { return conn().dialect(); }
};

TEST_P(SearchTest, NamePrefixesIgnoreLatinCaseAndSortByName) {
  addGoods(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"));
  addGoods(QStringLiteral("Amlodipine"));
  addGoods(QStringLiteral("ACETAMINOPHEN"));
  addGoods(QStringLiteral("BAMOX"));
  goods::GoodsFilter f;
  f.name1 = QStringLiteral("am");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"Amlodipine", "AMOXICILLIN"}));
  f.name1 = QStringLiteral("A");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"ACETAMINOPHEN", "Amlodipine", "AMOXICILLIN"}));
  f.form = QStringLiteral("CA");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"AMOXICILLIN"}));
}

TEST_P(SearchTest, EveryNameFieldSearchesByPrefix) {
  const qint64 a = addGoods(QStringLiteral("AMOXICILLIN"));
  const qint64 b = addGoods(QStringLiteral("ZINC"));
  set(a, "NAME2", QStringLiteral("AMOXIL"));
  set(a, "NAME3", QStringLiteral("آموکسي سيلين"));
  set(b, "NAME3", QStringLiteral("سولفات روي"));
  set(b, "PRODUC", QStringLiteral("داروسازي نارون"));
  goods::GoodsFilter f;
  f.name2 = QStringLiteral("amox");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"AMOXICILLIN"}));
  f = {};
  f.name3 = QStringLiteral("سول");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"ZINC"}));
  f.name3 = QStringLiteral("روي");  // inside the name, not at its start
  EXPECT_TRUE(names(goods::CombinedSearch(dialect(), f)).isEmpty());
  f = {};
  f.produc = QStringLiteral("داروسازي");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"ZINC"}));
}

TEST_P(SearchTest, QuotesAndWildcardsAreTypedText) {
  addGoods(QStringLiteral("ZINC 50% CREAM"));
  addGoods(QStringLiteral("ZINC 500"));
  addGoods(QStringLiteral("A_B"));
  addGoods(QStringLiteral("AXB"));
  addGoods(QStringLiteral("O'NEIL"));
  addGoods(QStringLiteral("C:\\PATH"));
  struct Case {
    QString typed;
    QStringList found;
  } cases[] = {
      {QStringLiteral("ZINC 50%"), {"ZINC 50% CREAM"}},
      {QStringLiteral("A_"), {"A_B"}},
      {QStringLiteral("%"), {}},
      {QStringLiteral("_"), {}},
      {QStringLiteral("O'"), {"O'NEIL"}},
      {QStringLiteral("C:\\"), {"C:\\PATH"}},
      {QStringLiteral("' OR '1'='1"), {}},
      {QStringLiteral("\"; DROP TABLE \"D\"; --"), {}},
  };
  for (const Case& c : cases) {
    goods::GoodsFilter f;
    f.name1 = c.typed;
    EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), c.found) << c.typed.toStdString();
    EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Cod2, c.typed)), QStringList()) << c.typed.toStdString();
  }
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(), 6);
}

TEST_P(SearchTest, CodesMatchExactly) {
  std::vector<qint64> codes;
  for (int i = 0; i < 13; ++i) codes.push_back(addGoods(QStringLiteral("ITEM %1").arg(i)));
  // Codes that begin with one another: 5012, 50120, 501200.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD1\" = 5012 WHERE \"COD1\" = ?"), {codes[0]});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD1\" = 50120 WHERE \"COD1\" = ?"), {codes[1]});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD1\" = 501200 WHERE \"COD1\" = ?"), {codes[2]});
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Cod1, QStringLiteral("5012"))), QStringList({"ITEM 0"}));
  EXPECT_EQ(names(goods::OneItemSearch(dialect(), 5012, goods::kUsableYes)), QStringList({"ITEM 0"}));
  goods::GoodsFilter f;
  f.cod1 = QStringLiteral("50120");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"ITEM 1"}));
  // A letter in the computer-code field finds nothing instead of failing.
  EXPECT_TRUE(names(goods::FieldSearch(dialect(), goods::GoodsField::Cod1, QStringLiteral("5012a"))).isEmpty());
  f.cod1 = QStringLiteral("x");
  EXPECT_TRUE(goods::CombinedSearch(dialect(), f).matchesNothing);
  // Out of use: the one-item search keeps to the usable goods.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"USABLE\" = ? WHERE \"COD1\" = 5012"), {goods::kUsableNo});
  EXPECT_TRUE(names(goods::OneItemSearch(dialect(), 5012, goods::kUsableYes)).isEmpty());

  set(codes[3], "COD5", QStringLiteral("12345"));
  set(codes[4], "COD5", QStringLiteral("123456"));
  set(codes[5], "COD2", QStringLiteral("D12"));
  set(codes[6], "COD2", QStringLiteral("d120"));
  set(codes[7], "SALE1", QStringLiteral("12500"));
  set(codes[8], "BUY", QStringLiteral("12500"));
  set(codes[9], "SALE", QStringLiteral("12500"));
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Cod5, QStringLiteral("12345"))), QStringList({"ITEM 3"}));
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Cod2, QStringLiteral("D12"))), QStringList({"ITEM 5", "ITEM 6"}));
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Sale1, QStringLiteral("12500"))), QStringList({"ITEM 7"}));
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Buy, QStringLiteral("12500"))), QStringList({"ITEM 8"}));
  EXPECT_EQ(names(goods::FieldSearch(dialect(), goods::GoodsField::Sale, QStringLiteral("12500"))), QStringList({"ITEM 9"}));
  EXPECT_TRUE(names(goods::FieldSearch(dialect(), goods::GoodsField::Sale1, QStringLiteral("12,500"))).isEmpty());
}

TEST_P(SearchTest, BarcodeLengthsAndSlots) {
  const qint64 a = addGoods(QStringLiteral("SLOT3"));
  const qint64 b = addGoods(QStringLiteral("SLOT8"));
  const qint64 c = addGoods(QStringLiteral("SHORT"));
  const qint64 d = addGoods(QStringLiteral("LONG"));
  set(a, "BARCOD3", QStringLiteral("6260000000017"));
  set(b, "BARCOD8", QStringLiteral("6260000000024"));
  set(c, "BARCOD1", QStringLiteral("7001"));
  set(d, "BARCOD2", QStringLiteral("1234567890123456"));
  set(a, "BARCOD1", QStringLiteral("70012"));
  struct Case {
    QString scanned;
    int slot;  // the slot found, 0 for none
  } cases[] = {
      {QStringLiteral("6260000000017"), 3},                    // 13 characters, third slot
      {QStringLiteral("6260000000024"), 0},                    // the eighth slot is not searched
      {QStringLiteral("7001"), 1},                             // exactly 4
      {QStringLiteral("700"), 0},                              // 3: not searched
      {QStringLiteral("70012"), 0},                            // 5: not searched although stored
      {QStringLiteral("12345678901"), 0},                      // 11: not searched
      {QStringLiteral("123456789012345678901"), 2},            // 21, cut to its first 16
      {QStringLiteral("1234567890123456"), 2},                 // 16
      {QStringLiteral("626000000001"), 0},                     // 12: searched, no such code
  };
  for (const Case& k : cases) {
    const QString code = goods::CutBarcode(k.scanned);
    EXPECT_LE(code.size(), 16);
    EXPECT_EQ(goods::FindBarcodeSlot(conn(), code), k.slot) << k.scanned.toStdString();
  }
  EXPECT_EQ(goods::CutBarcode(QStringLiteral("123456789012345678901")), QStringLiteral("1234567890123456"));
  EXPECT_EQ(names(goods::BarcodeSlotSearch(3, QStringLiteral("6260000000017"))), QStringList({"SLOT3"}));
  // The document screens ask for usable goods only.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"USABLE\" = ? WHERE \"COD1\" = ?"), {goods::kUsableNo, a});
  EXPECT_EQ(goods::FindBarcodeSlot(conn(), QStringLiteral("6260000000017"), goods::kUsableYes), 0);
  EXPECT_EQ(goods::FindBarcodeSlot(conn(), QStringLiteral("6260000000017")), 3);
}

TEST_P(SearchTest, NewRowsAreFoundByTheCombinedSearch) {
  // A new item leaves optional columns unwritten: the search must still find it.
  goods::NewGoodsItem it;
  it.name1 = QStringLiteral("PLAIN");
  it.grohka = QStringLiteral("دارو");
  it.articl = QStringLiteral("-");
  goods::RegisterNewGoods(conn(), it);
  goods::GoodsFilter f;
  f.name1 = QStringLiteral("PL");
  f.usable = goods::kUsableYes;
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)), QStringList({"PLAIN"}));
  EXPECT_EQ(names(goods::AllGoods()), QStringList({"PLAIN"}));
}

// The prefix searches find exactly the rows a LIKE on the column finds (Latin letters in
// either case, typed wildcards as text), in the same order, whatever the script: ties
// on the name keep the code order, and texts at the edges of the letter ranges ("@"
// before the capitals, "z", the last Persian letters) find no neighbours.
TEST_P(SearchTest, PrefixesFindWhatALikeFinds) {
  const char* const rows[][2] = {
      {"AMOXICILLIN", "آموکسي سيلين"}, {"amoxil", "آموکسي"},      {"AMOXICILLIN", "آملوديپين"},
      {"Amlodipine", "آ"},             {"A@B", "ا"},               {"A[B", "اب"},
      {"A`C", "آب"},                   {"AZ", "ي"},                {"Az", "يک"},
      {"A{", "ک"},                     {"ZINC 50% CREAM", "50% روي"}, {"ZINC 500", "500 روي"},
      {"A_B", "الف_ب"},                {"AXB", "الفب"},            {"O'NEIL", "ﺁ"},
      {"C:\\PATH", "\\ب"},             {"\xF0\x9F\x98\x80X", "\xF0\x9F\x98\x80"},
  };
  int strength = 0;
  for (const auto& r : rows) {
    // A strength of its own: a name may repeat (a tie on the order) without being the
    // same goods item twice.
    const qint64 cod1 = addGoods(QString::fromUtf8(r[0]), QStringLiteral("TAB"), QStringLiteral("%1MG").arg(++strength));
    set(cod1, "NAME2", QString::fromUtf8(r[0]));
    set(cod1, "NAME3", QString::fromUtf8(r[1]));
  }
  // The LIKE the searches were written with before, ordered as they order.
  auto byLike = [&](const char* column, const QString& typed) {
    const bool pg = dialect().isPostgres();
    const QString col = QStringLiteral("\"%1\"").arg(QLatin1String(column));
    db::Dataset ds(&conn());
    ds.setSql(QStringLiteral("SELECT * FROM \"D\" WHERE %1 LIKE :p ESCAPE '\\'").arg(pg ? QStringLiteral("lower(%1)").arg(col) : col) +
              (pg ? QStringLiteral(" ORDER BY lower(\"NAME1\"), \"COD1\"")
                  : QStringLiteral(" ORDER BY \"NAME1\" COLLATE NOCASE, \"COD1\"")));
    ds.bind(QStringLiteral(":p"), db::Dialect::escapeLike(pg ? typed.toLower() : typed) + QLatin1Char('%'));
    ds.open();
    QStringList out;
    for (bool ok = ds.first(); ok; ok = ds.next()) out << ds.text("COD1");
    return out;
  };
  auto bySearch = [&](const goods::GoodsStatement& st) {
    db::Dataset ds(&conn());
    st.applyTo(ds);
    ds.open();
    QStringList out;
    for (bool ok = ds.first(); ok; ok = ds.next()) out << ds.text("COD1");
    return out;
  };
  const char* const typed[] = {"a",  "A",  "am", "AMOX", "amoxicillin", "a@", "A[", "a`", "az", "A{", "z",
                               "ZINC 50%", "A_", "%", "_", "\\", "C:\\", "O'", "q", "آ", "آم", "آموکسي", "ا",
                               "اب", "ي", "ک", "الف_", "500", "50%", "ﺁ", "\xF0\x9F\x98\x80", "\\ب"};
  int found = 0;
  for (const char* t : typed) {
    const QString text = QString::fromUtf8(t);
    goods::GoodsFilter f;
    f.name1 = text;
    const QStringList expected1 = byLike("NAME1", text);
    EXPECT_EQ(bySearch(goods::CombinedSearch(dialect(), f)), expected1) << t;
    f = {};
    f.name3 = text;
    const QStringList expected3 = byLike("NAME3", text);
    EXPECT_EQ(bySearch(goods::CombinedSearch(dialect(), f)), expected3) << t;
    f = {};
    f.name2 = text;
    EXPECT_EQ(bySearch(goods::CombinedSearch(dialect(), f)), byLike("NAME2", text)) << t;
    found += expected1.size() + expected3.size();
  }
  EXPECT_GT(found, 40);  // the table finds rows, not only empty lists
}

// A Persian keyboard types its own yeh (U+06CC), an Arabic one the Arabic kaf (U+0643)
// too; the stored names carry the Arabic yeh beside the Persian kaf, and some were typed
// with a non-joiner (U+200C) where others have a blank.  Each form of a letter finds the
// name stored with the other, in every name search of the goods: the prefixes of the
// combined search, the contains condition and the producer companies.
TEST_P(SearchTest, NamesTypedWithEitherYehOrKafOrANonJoinerFindTheStoredName) {
  const qint64 vitamin = addGoods(QStringLiteral("VITAMIN C"));
  const qint64 capsule = addGoods(QStringLiteral("CYCLOSPORIN"));
  const qint64 migraine = addGoods(QStringLiteral("ERGOTAMINE"));
  const qint64 typedPersian = addGoods(QStringLiteral("CETIRIZINE"));
  set(vitamin, "NAME3", QStringLiteral("ويتامين ث"));                // Arabic yeh
  set(capsule, "NAME3", QStringLiteral("سيکلوسپورين کپسول"));      // Arabic yeh, Persian kaf
  set(migraine, "NAME3", QStringLiteral("ضد مي\u200Cگرن"));          // a non-joiner
  set(typedPersian, "NAME3", QStringLiteral("ستیریزین"));             // stored from a Persian keyboard
  for (qint64 cod1 : {vitamin, capsule, migraine, typedPersian}) set(cod1, "PRODUC", QStringLiteral("داروسازي کاسپين"));
  conn().exec(QStringLiteral("INSERT INTO \"CPRODUD\" (\"NUME\") VALUES (?)"), {QStringLiteral("داروسازي کاسپين")});
  const struct {
    const char* what;
    QString typed;
    QString found;  // NAME1 of the goods found by the NAME3 prefix, in name order
  } cases[] = {
      {"the Arabic yeh as stored", QStringLiteral("ويتا"), QStringLiteral("VITAMIN C")},
      {"the Persian yeh", QStringLiteral("و\u06CCتا"), QStringLiteral("VITAMIN C")},
      {"alef maksura for yeh", QStringLiteral("و\u0649تا"), QStringLiteral("VITAMIN C")},
      {"Persian yeh and Arabic kaf", QStringLiteral("س\u06CC\u0643لوسپور\u06CCن \u0643"), QStringLiteral("CYCLOSPORIN")},
      {"Arabic yeh and Persian kaf as stored", QStringLiteral("سيکلو"), QStringLiteral("CYCLOSPORIN")},
      {"a blank for the non-joiner", QStringLiteral("ضد م\u06CC گ"), QStringLiteral("ERGOTAMINE")},
      {"the non-joiner as stored", QStringLiteral("ضد مي\u200Cگ"), QStringLiteral("ERGOTAMINE")},
      {"the Arabic yeh finds a name stored with the Persian", QStringLiteral("ستيريز"), QStringLiteral("CETIRIZINE")},
      {"another letter is still another letter", QStringLiteral("وا"), QString()},
      {"the start of the name, not inside it", QStringLiteral("کپسول"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    goods::GoodsFilter f;
    f.name3 = c.typed;
    EXPECT_EQ(names(goods::CombinedSearch(dialect(), f)).join(','), c.found);
  }
  // Contains: the Arabic kaf typed, the Persian stored, inside the name.
  goods::GoodsQueryBuilder inside(dialect());
  inside.contains("NAME3", QStringLiteral("\u0643پسول"));
  EXPECT_EQ(names(inside.finish(false)), QStringList({"CYCLOSPORIN"}));
  // The producer, typed with the other yeh and kaf, in the goods and in the companies.
  goods::GoodsFilter byProducer;
  byProducer.produc = QStringLiteral("داروساز\u06CC \u0643اسپ");
  EXPECT_EQ(names(goods::CombinedSearch(dialect(), byProducer)).join(','),
            QStringLiteral("CETIRIZINE,CYCLOSPORIN,ERGOTAMINE,VITAMIN C"));
  db::Dataset companies(&conn());
  goods::ProducerSearch(dialect(), QStringLiteral("داروساز\u06CC \u0643")).applyTo(companies);
  companies.open();
  EXPECT_EQ(companies.recordCount(), 1);
}

// The in-use filter beside a typed name: the program's own words typed whole or in part,
// and forms of the other yeh or a non-joiner typed or stored, find what the folded
// comparison finds.
TEST_P(SearchTest, InUseFilterFindsTheFoldedValue) {
  const struct {
    const char* name;
    QString usable;
  } rows[] = {{"ITEM A", goods::kUsableYes},           {"ITEM B", goods::kUsableNo},
              {"ITEM C", QStringLiteral("دار\u06CC")}, {"ITEM D", QStringLiteral("دار\u064A بله")},
              {"ITEM E", QStringLiteral("دار\u064A\u200Cبله")}, {"ITEM F", QStringLiteral("DARAD")}};
  for (const auto& r : rows) set(addGoods(QString::fromUtf8(r.name)), "USABLE", r.usable);
  const struct {
    QString typed;
    QString found;
  } cases[] = {
      {goods::kUsableYes, QStringLiteral("ITEM A")},
      {QStringLiteral("دا"), QStringLiteral("ITEM A,ITEM C,ITEM D,ITEM E")},
      {QStringLiteral("دار\u064A"), QStringLiteral("ITEM C,ITEM D,ITEM E")},
      {QStringLiteral("دار\u06CC"), QStringLiteral("ITEM C,ITEM D,ITEM E")},
      {QStringLiteral("دار\u064A\u200C"), QStringLiteral("ITEM D,ITEM E")},
      {QStringLiteral("ن"), QStringLiteral("ITEM B")},
      {QStringLiteral("da"), QStringLiteral("ITEM F")},
      {QStringLiteral("ر"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    goods::GoodsQueryBuilder b(dialect());
    b.prefix("NAME1", QStringLiteral("item"));
    b.prefix("USABLE", c.typed);
    EXPECT_EQ(names(b.finish(true)).join(','), c.found);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchTest, testsupport::AllBackends(), testsupport::BackendName);

// A database of the earlier schema, whose name indexes held the names unfolded: the
// upgrade builds them again over the folded names of the rows already stored, and the
// searches go through them.
class FoldedIndexUpgrade : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> earlier;
    for (db::Migration& m : goods::GoodsMigrations())
      if (m.version <= 3) earlier.push_back(std::move(m));
    return testsupport::Modules({db::CoreMigrations(), earlier});
  }
};

TEST_P(FoldedIndexUpgrade, StoredNamesAreFoundThroughTheRebuiltIndexes) {
  conn().exec(QStringLiteral("INSERT INTO \"D\" (\"COD1\", \"NAME1\", \"NAME3\") VALUES (1, ?, ?)"),
              {QStringLiteral("CYCLOSPORIN"), QStringLiteral("سيکلوسپورين")});
  db::UpgradeSchema(conn(), goods::GoodsMigrations());
  goods::GoodsFilter f;
  f.name3 = QStringLiteral("س\u06CC\u0643لو");
  const goods::GoodsStatement s = goods::CombinedSearch(conn().dialect(), f);
  db::Dataset ds(&conn());
  s.applyTo(ds);
  ds.open();
  ASSERT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(ds.text("NAME1"), QStringLiteral("CYCLOSPORIN"));
  if (conn().dialect().isPostgres()) {
    const QString def =
        conn().scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'D_NAME3_PREFIX'")).toString();
    EXPECT_TRUE(def.contains(QStringLiteral("translate(lower("))) << def.toStdString();
  } else {
    db::Query q(conn(), QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql);
    for (const auto& v : s.values) q.bind(v.first, v.second);
    q.exec();
    QString plan;
    while (q.next()) plan += q.value(3).toString() + '\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("D_NAME3_"))) << plan.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, FoldedIndexUpgrade, testsupport::AllBackends(), testsupport::BackendName);

// The searches use their indexes (a scan of the whole table would not keep the goods
// screen's typing quick).
TEST(SearchPlan, SQLiteUsesTheIndexes) {
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, goods::GoodsMigrations());
  auto plan = [&](const goods::GoodsStatement& s) {
    db::Query q(*conn, QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql);
    for (const auto& v : s.values) q.bind(v.first, v.second);
    q.exec();
    QString out;
    while (q.next()) out += q.value(3).toString() + '\n';
    return out.toStdString();
  };
  goods::GoodsFilter f;
  f.name1 = QStringLiteral("AMO");
  // The range of a folded-name index also gives the name order: no sort of the matches.
  const std::string byName = plan(goods::CombinedSearch(conn->dialect(), f));
  EXPECT_NE(byName.find("INDEX D_NAME1_"), std::string::npos) << byName;
  EXPECT_EQ(byName.find("TEMP B-TREE"), std::string::npos) << byName;
  f = {};
  f.name3 = QStringLiteral("آمو");
  EXPECT_NE(plan(goods::CombinedSearch(conn->dialect(), f)).find("D_NAME3_PREFIX"), std::string::npos);
  f.name3 = QStringLiteral("آمو\u06CC");  // folded like the index
  EXPECT_NE(plan(goods::CombinedSearch(conn->dialect(), f)).find("D_NAME3_PREFIX"), std::string::npos);
  EXPECT_NE(plan(goods::BarcodeSlotSearch(5, QStringLiteral("6260000000017"))).find("D_BARCOD5"), std::string::npos);
  EXPECT_NE(plan(goods::FieldSearch(conn->dialect(), goods::GoodsField::Cod5, QStringLiteral("12345"))).find("D_COD5"),
            std::string::npos);
}

// A list reads its rows' keys in its order before it shows them (db/dataset.h): that read
// is answered from an index alone for the Persian name, for a name with the in-use filter
// in group order, and the whole catalogue in name order needs no sort.
TEST(SearchPlan, SQLiteReadsTheKeysFromAnIndexAlone) {
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, goods::GoodsMigrations());
  auto keysPlan = [&](const goods::GoodsStatement& s) {
    db::Query q(*conn, QStringLiteral("EXPLAIN QUERY PLAN SELECT \"COD1\" FROM (") + s.sql + QStringLiteral(")"));
    for (const auto& v : s.values) q.bind(v.first, v.second);
    q.exec();
    QString out;
    while (q.next()) out += q.value(3).toString() + '\n';
    return out.toStdString();
  };
  goods::GoodsFilter f;
  f.name3 = QStringLiteral("آمو\u06CC");
  EXPECT_NE(keysPlan(goods::CombinedSearch(conn->dialect(), f)).find("COVERING INDEX D_NAME3_"), std::string::npos);

  goods::GoodsQueryBuilder inUse(conn->dialect());
  inUse.prefix("NAME1", QStringLiteral("AMO"));
  inUse.prefix("USABLE", goods::kUsableYes);
  EXPECT_NE(keysPlan(inUse.finish(true)).find("COVERING INDEX D_NAME1_BY_GROUP"), std::string::npos);

  const std::string all = keysPlan(goods::CombinedSearch(conn->dialect(), {}));
  EXPECT_EQ(all.find("TEMP B-TREE"), std::string::npos) << all;
  EXPECT_NE(all.find("COVERING INDEX"), std::string::npos) << all;
}

}  // namespace
