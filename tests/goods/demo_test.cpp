/*
 * Checks the demonstration goods catalogue from generation through storage to search. The
 * parameterised tests run once per database backend on the connection that the GoodsDb fixture
 * supplies, and seed it themselves before they query. They compare what the search classes return
 * with plain SQL on table D, so a fault in a search can't hide behind its own result. One test
 * builds a second database at an older schema to exercise an upgrade, and the last needs no
 * database.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "db/dataset.h"
#include "db/query.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_search.h"
#include "goods/core/stock.h"
#include "goods/core/upkeep_search.h"
#include "db/schema.h"
#include "tests/goods/goods_fixture.h"

namespace {

// Weights the first twelve digits 1, 3, 1, 3 and so on, and compares the distance to the next
// multiple of ten with the thirteenth. For 1234567890128 the sum is 92, so the check digit is 8.
// The outer % 10 turns a result of 10 into 0 when the sum already ends in 0.
bool ValidEan13(const QString& code) {
  if (code.size() != 13) return false;
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (code[i].unicode() - '0') * (i % 2 ? 3 : 1);
  return (10 - sum % 10) % 10 == code[12].unicode() - '0';
}

class DemoTest : public goodstest::GoodsDb {};

TEST_P(DemoTest, SeedsASearchableCatalogueOnce) {
  goods::SeedGoodsDemo(conn());
  goods::SeedGoodsDemo(conn());  // a second run adds nothing
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(), goods::kDemoGoodsCount);
  for (const QString& g : goods::GoodsGroups())
    EXPECT_GT(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"GROHKA\" = ?"), {g}).toInt(), 40)
        << g.toStdString();
  EXPECT_GT(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CPRODUD\"")).toInt(), 5);

  db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"BARCOD1\", \"NAME3\", \"SALE1\" FROM \"D\""));
  q.exec();
  // The set drops duplicates, so its size equals the goods count only if no two goods share a
  // barcode.
  QSet<QString> barcodes;
  std::vector<qint64> codes;
  while (q.next()) {
    codes.push_back(q.value(0).toLongLong());
    EXPECT_TRUE(ValidEan13(q.value(1).toString())) << q.value(1).toString().toStdString();
    barcodes.insert(q.value(1).toString());
    EXPECT_FALSE(q.value(2).toString().isEmpty());
    EXPECT_GT(q.value(3).toLongLong(), 0);
  }
  EXPECT_EQ(barcodes.size(), goods::kDemoGoodsCount);
  for (qint64 c : codes) EXPECT_TRUE(goods::ReadStock(conn(), c).totalsAgree()) << c;

  // A new user finds goods by name and by scanning.
  goods::GoodsFilter f;
  f.name1 = QStringLiteral("amox");
  db::Dataset ds(&conn());
  goods::CombinedSearch(conn().dialect(), f).applyTo(ds);
  ds.open();
  EXPECT_FALSE(ds.isEmpty());
  EXPECT_EQ(goods::FindBarcodeSlot(conn(), goods::DemoBarcode(100000)), 1);

  // A typed name lists the catalogue's goods in the order of their names, as the whole
  // catalogue is ordered, whatever index gives the order.
  const QString byName = conn().dialect().isPostgres() ? QStringLiteral("lower(\"NAME1\")")
                                                       : QStringLiteral("\"NAME1\" COLLATE NOCASE");
  // The dataset is reused, so each round closes it and clears the old bindings before the next
  // search is applied. The mixed-case "Mo" shows that letter case doesn't matter.
  for (const char* typed : {"m", "Mo", "a"}) {
    f.name1 = QLatin1String(typed);
    ds.close();
    ds.clearBindings();
    goods::CombinedSearch(conn().dialect(), f).applyTo(ds);
    ds.open();
    QList<qint64> got, expected;
    for (bool ok = ds.first(); ok; ok = ds.next()) got << ds.value(QStringLiteral("COD1")).toLongLong();
    db::Query ordered(conn(), QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE lower(\"NAME1\") LIKE ? ORDER BY %1, \"COD1\"")
                                  .arg(byName));
    ordered.add(QString::fromLatin1(typed).toLower() + QLatin1Char('%')).exec();
    while (ordered.next()) expected << ordered.value(0).toLongLong();
    // Without this floor, two empty lists would compare equal and prove nothing.
    EXPECT_GT(expected.size(), 10) << typed;
    EXPECT_EQ(got, expected) << typed;
  }
}

// Goods without a dosage instruction hold "-": the demonstration's goods are all listed by
// the marked mode's search for goods still without one, and a database whose goods were
// stored empty is upgraded to "-", its instructions kept.
TEST_P(DemoTest, GoodsWithoutAnInstructionHoldTheDashAndAreListed) {
  const auto listed = [](db::Connection& c) {
    db::Dataset ds(&c);
    goods::GoodsWithoutDosage(c.dialect()).applyTo(ds);
    ds.open();
    return ds.recordCount();
  };
  goods::SeedGoodsDemo(conn());
  EXPECT_EQ(listed(conn()), goods::kDemoGoodsCount);

  std::vector<db::Migration> before;
  // Holds back the goods migrations from version 9 on; other modules keep all of theirs.
  for (const db::Migration& m : migrations())
    if (!(m.module == QLatin1String("goods") && m.version >= 9)) before.push_back(m);
  testsupport::TestDatabase old(GetParam(), before);
  PHARMACY_REQUIRE_DB(old);
  auto cn = old.connect();
  db::UpgradeSchema(*cn, before);
  // Two rows are stored empty and one with an instruction, so after the upgrade two must be listed
  // and one must keep its text.
  for (const char* stage : {"", "", "هر 8 ساعت 1 عدد"})
    cn->exec("INSERT INTO \"D\" (\"NAME1\", \"STAGE\") VALUES ('A', ?)", {QString::fromUtf8(stage)});
  db::UpgradeSchema(*cn, migrations());
  EXPECT_EQ(listed(*cn), 2);
  EXPECT_EQ(cn->scalar("SELECT COUNT(*) FROM \"D\" WHERE \"STAGE\" = ?", {QStringLiteral("هر 8 ساعت 1 عدد")}).toInt(), 1);
}

TEST(DemoGoods, SameCatalogueEveryTime) {
  const auto a = goods::MakeDemoGoods(500), b = goods::MakeDemoGoods(500);
  // Asserts rather than expects, because the loop below indexes by this size.
  ASSERT_EQ(a.size(), 500u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].item.name1, b[i].item.name1);
    EXPECT_TRUE(goods::CheckNewItem(a[i].item).ok()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
