// The insurers' coverage lists: a goods item registered for an insurer copies the goods
// row's codes and names ("-" where empty) with its mark and price; a second row of the
// pair is refused, also when two workstations store it at the same moment; a price that
// is no whole number writes nothing; an insurer with coverage rows keeps its name and its
// place in the register; the entry panel's search binds what is typed.
#include <gtest/gtest.h>

#include <QVariantMap>
#include <latch>
#include <thread>

#include "tests/support/goods_rows.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/lists/core/coverage.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"

namespace hospital {
namespace {

const QString kSocial = QStringLiteral("تامين اجتماعي");
const QString kArmy = QStringLiteral("نيروهاي مسلح");

class CoverageTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), HospitalMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    socialRid = AddInsurer(conn(), kSocial).rid;
    armyRid = AddInsurer(conn(), kArmy).rid;
  }
  void goodsRow(qint64 cod1, QVariantMap values) {
    values.insert(QStringLiteral("COD1"), cod1);
    testsupport::InsertGoods(conn(), values);
  }
  int rows(const QString& where = QStringLiteral("1 = 1"), const QVariantList& args = {}) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AKHARG\" WHERE ") + where, args).toInt();
  }
  QVariantMap stored(qint64 cod1, const QString& insurer) {
    db::Query q(conn(), QStringLiteral("SELECT * FROM \"AKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"));
    q.add(cod1).add(insurer).exec();
    QVariantMap m;
    if (q.next())
      for (const char* c : {"COD2", "NAME1", "FORM", "DOZ", "NAME2", "NAME3", "KHAREJ", "SAL"})
        m.insert(QLatin1String(c), q.value(QLatin1String(c)).toString());
    return m;
  }
  QStringList listed(const goods::GoodsStatement& s, const char* column) {
    db::Query q(conn(), s.sql);
    for (const auto& [name, value] : s.values) q.bind(name, value);
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(QLatin1String(column)).toString();
    return out;
  }

  qint64 socialRid = 0, armyRid = 0;
  // An insurer's row as the register's list shows it.
  db::RowValues insurer(qint64 rid) {
    return testsupport::ListedRow(conn(), QStringLiteral("ABEMEH"), QStringLiteral("RID"), rid);
  }
};

TEST_P(CoverageTest, AnItemIsStoredOnceForAnInsurerWithItsNamesCopied) {
  // Empty and missing names of the goods row become "-".
  goodsRow(101, {{"NAME1", "AMOXI"}, {"FORM", ""}, {"DOZ", "  "}, {"NAME2", "AMOXICILLIN"},
                 {"NAME3", QStringLiteral("آموکسي")}});
  const CoverageSave first = RegisterCoverage(conn(), kSocial, 101, CoverageKind::kOutOfCoverage, QString());
  ASSERT_TRUE(first.ok()) << first.message.toStdString();
  EXPECT_GT(first.primar, 0);
  const QVariantMap row = stored(101, kSocial);
  EXPECT_EQ(row, (QVariantMap{{"COD2", "-"}, {"NAME1", "AMOXI"}, {"FORM", "-"}, {"DOZ", "-"},
                              {"NAME2", "AMOXICILLIN"}, {"NAME3", QStringLiteral("آموکسي")}, {"KHAREJ", "KH"},
                              {"SAL", "0"}}));

  // A second row of the pair, with either mark and any price, is refused with "Form60"'s
  // sentence and the stored row stays as it was.
  for (CoverageKind kind : {CoverageKind::kWithinCoverage, CoverageKind::kOutOfCoverage}) {
    const CoverageSave again = RegisterCoverage(conn(), kSocial, 101, kind, QStringLiteral("5000"));
    EXPECT_EQ(again.status, CoverageSaveStatus::kAlreadyListed);
    EXPECT_EQ(again.message, QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد."));
  }
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(stored(101, kSocial), row);

  // The same item for another insurer, within its coverage and with a price: a row of its own.
  const CoverageSave other = RegisterCoverage(conn(), kArmy, 101, CoverageKind::kWithinCoverage, QStringLiteral("80000"));
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(stored(101, kArmy).value("KHAREJ"), QStringLiteral("-"));
  EXPECT_EQ(stored(101, kArmy).value("SAL"), QStringLiteral("80000"));
  EXPECT_EQ(rows(), 2);
}

TEST_P(CoverageTest, APriceThatIsNoWholeNumberIsRefusedAndNothingIsWritten) {
  goodsRow(101, {{"NAME1", "AMOXI"}});
  const struct {
    const char* typed;
    std::optional<qint64> price;
  } cases[] = {{"", 0},           {"80000", 80000},      {" 80000 ", 80000},     {"۸۰۰۰۰", 80000},
               {"80,000", 80000}, {"12a", std::nullopt}, {"1.5", std::nullopt},  {"-5", std::nullopt},
               {"'", std::nullopt}, {"2147483648", std::nullopt}, {"2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    conn().exec(QStringLiteral("DELETE FROM \"AKHARG\""));
    const CoverageSave s = RegisterCoverage(conn(), kSocial, 101, CoverageKind::kOutOfCoverage, QString::fromUtf8(c.typed));
    if (c.price) {
      ASSERT_TRUE(s.ok());
      EXPECT_EQ(stored(101, kSocial).value("SAL").toLongLong(), *c.price);
    } else {
      EXPECT_EQ(s.status, CoverageSaveStatus::kBadPrice);
      EXPECT_FALSE(s.message.isEmpty());
      EXPECT_EQ(rows(), 0);
    }
  }
}

TEST_P(CoverageTest, NothingIsStoredWithoutAnInsurerAnInsurerInTheRegisterOrTheGoodsRow) {
  goodsRow(101, {{"NAME1", "AMOXI"}});
  EXPECT_EQ(RegisterCoverage(conn(), QString(), 101, CoverageKind::kOutOfCoverage, QString()).status,
            CoverageSaveStatus::kNoInsurer);
  const CoverageSave unknown = RegisterCoverage(conn(), QStringLiteral("بيمه ديگر"), 101, CoverageKind::kOutOfCoverage, QString());
  EXPECT_EQ(unknown.status, CoverageSaveStatus::kInsurerGone);
  EXPECT_FALSE(unknown.message.isEmpty());
  EXPECT_EQ(RegisterCoverage(conn(), kSocial, 999, CoverageKind::kOutOfCoverage, QString()).status,
            CoverageSaveStatus::kItemGone);
  EXPECT_EQ(rows(), 0);
}

// Two workstations register the same item for the same insurer at the same moment: one
// row, one of them told the item is listed already.
TEST_P(CoverageTest, TwoWorkstationsStoringOnePairStoreOneRow) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
  goodsRow(101, {{"NAME1", "AMOXI"}});
  for (int round = 0; round < 5; ++round) {
    conn().exec(QStringLiteral("DELETE FROM \"AKHARG\""));
    std::latch start(2);
    CoverageSave results[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
      threads[i] = std::thread([&, i] {
        auto cn = testdb_->connect();
        start.arrive_and_wait();
        results[i] = RegisterCoverage(*cn, kSocial, 101, i == 0 ? CoverageKind::kOutOfCoverage : CoverageKind::kWithinCoverage,
                                      QStringLiteral("80000"));
      });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(int(results[0].ok()) + int(results[1].ok()), 1);
    for (const CoverageSave& r : results)
      if (!r.ok()) EXPECT_EQ(r.status, CoverageSaveStatus::kAlreadyListed);
  }
}

// An insurer renamed or deleted on one workstation while another registers an item for it:
// the change waits for the new row and is refused, so the row never names no insurer.
TEST_P(CoverageTest, AnInsurerChangedWhileAnItemIsRegisteredForItKeepsTheRow) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
  goodsRow(101, {{"NAME1", "AMOXI"}});
  const std::function<ListSave(db::Connection&)> changes[] = {
      [&](db::Connection& c) {
        return DeleteInsurer(c, armyRid, testsupport::ListedRow(c, QStringLiteral("ABEMEH"), QStringLiteral("RID"), armyRid));
      },
      [&](db::Connection& c) { return RenameInsurer(c, armyRid, QStringLiteral("ارتش")); }};
  for (const auto& change : changes) {
    conn().exec(QStringLiteral("DELETE FROM \"AKHARG\""));
    auto registering = testdb_->connect();
    db::Transaction tx(*registering);
    ASSERT_TRUE(RegisterCoverage(*registering, kArmy, 101, CoverageKind::kOutOfCoverage, {}).ok());
    ListSave changed;
    std::thread other([&] {
      auto cn = testdb_->connect();
      changed = change(*cn);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tx.commit();
    other.join();
    EXPECT_EQ(changed.message, kInsurerHasRowsMessage);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NUMEBE\" FROM \"ABEMEH\" WHERE \"RID\" = ?"), {armyRid}).toString(),
              kArmy);
    EXPECT_EQ(rows(QStringLiteral("\"NUMEBE\" = ?"), {kArmy}), 1);
  }
}

TEST_P(CoverageTest, AnInsurersRowsAreListedByTradeNameAndKeepTheirPriceOrGo) {
  goodsRow(101, {{"NAME1", "ZINC"}});
  goodsRow(102, {{"NAME1", "AMOXI"}});
  goodsRow(103, {{"NAME1", "BRUFEN"}});
  for (qint64 c : {101, 102, 103}) ASSERT_TRUE(RegisterCoverage(conn(), kSocial, c, CoverageKind::kOutOfCoverage, {}).ok());
  ASSERT_TRUE(RegisterCoverage(conn(), kArmy, 101, CoverageKind::kWithinCoverage, {}).ok());
  const goods::GoodsStatement social = CoverageRowsStatement(kSocial);
  EXPECT_EQ(listed(social, "NAME1"), (QStringList{"AMOXI", "BRUFEN", "ZINC"}));
  // A quote in the insurer's name is a value, never part of the statement.
  EXPECT_TRUE(listed(CoverageRowsStatement(QStringLiteral("x' OR '1'='1")), "NAME1").isEmpty());

  const qint64 brufen = conn().scalar(QStringLiteral("SELECT \"PRIMAR\" FROM \"AKHARG\" WHERE \"COD1\" = 103")).toLongLong();
  EXPECT_TRUE(ChangeCoveragePrice(conn(), brufen, QStringLiteral("80000")).ok());
  EXPECT_EQ(stored(103, kSocial).value("SAL"), QStringLiteral("80000"));
  const CoverageSave bad = ChangeCoveragePrice(conn(), brufen, QStringLiteral("12a"));
  EXPECT_EQ(bad.status, CoverageSaveStatus::kBadPrice);
  EXPECT_EQ(stored(103, kSocial).value("SAL"), QStringLiteral("80000"));

  const db::RowValues listedBrufen = testsupport::ListedRow(conn(), QStringLiteral("AKHARG"), QStringLiteral("PRIMAR"), brufen);
  EXPECT_TRUE(DeleteCoverageRow(conn(), brufen, listedBrufen));
  EXPECT_FALSE(DeleteCoverageRow(conn(), brufen, listedBrufen));
  EXPECT_EQ(ChangeCoveragePrice(conn(), brufen, QStringLiteral("1")).status, CoverageSaveStatus::kItemGone);
  EXPECT_EQ(listed(social, "NAME1"), (QStringList{"AMOXI", "ZINC"}));
  EXPECT_EQ(CoverageRowCount(conn(), kSocial), 2);
  EXPECT_EQ(CoverageRowCount(conn(), kArmy), 1);
}

// Renaming an insurer with coverage rows would leave them naming no insurer and price its
// patients without them: refused, as its deletion is, until its rows are gone.
TEST_P(CoverageTest, AnInsurerWithCoverageRowsIsNeitherRenamedNorDeleted) {
  goodsRow(101, {{"NAME1", "AMOXI"}});
  ASSERT_TRUE(RegisterCoverage(conn(), kSocial, 101, CoverageKind::kOutOfCoverage, {}).ok());

  const ListSave renamed = RenameInsurer(conn(), socialRid, QStringLiteral("تامين"));
  EXPECT_EQ(renamed.message, kInsurerHasRowsMessage);
  EXPECT_EQ(DeleteInsurer(conn(), socialRid, insurer(socialRid)).message, kInsurerHasRowsMessage);
  // Its name written back as it stands is no rename.
  EXPECT_TRUE(RenameInsurer(conn(), socialRid, kSocial).ok());
  // An insurer without rows is renamed and deleted; an empty name is refused.
  EXPECT_FALSE(RenameInsurer(conn(), armyRid, QStringLiteral("  ")).ok());
  EXPECT_TRUE(RenameInsurer(conn(), armyRid, QStringLiteral(" ارتش ")).ok());
  QStringList names;
  for (const ListEntry& e : ReadInsurers(conn())) names << e.name;
  EXPECT_EQ(names, (QStringList{kSocial, QStringLiteral("ارتش")}));
  const db::RowValues army = insurer(armyRid);
  EXPECT_TRUE(DeleteInsurer(conn(), armyRid, army).ok());
  EXPECT_EQ(DeleteInsurer(conn(), armyRid, army).message, db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(RenameInsurer(conn(), armyRid, QStringLiteral("x")).message, db::Dataset::kRowChangedElsewhere);

  // Once its rows are gone, the insurer may change.
  conn().exec(QStringLiteral("DELETE FROM \"AKHARG\""));
  EXPECT_TRUE(RenameInsurer(conn(), socialRid, QStringLiteral("تامين")).ok());
  EXPECT_TRUE(DeleteInsurer(conn(), socialRid, insurer(socialRid)).ok());
  EXPECT_TRUE(ReadInsurers(conn()).empty());
  EXPECT_FALSE(AddInsurer(conn(), QString()).ok());
}

// An insurer typed into the register a second time is not held by the rows of the first:
// it is renamed or deleted, while the first, alone again with its rows, keeps its name.
TEST_P(CoverageTest, AnInsurerTypedTwiceCanBeTakenAwayAgain) {
  goodsRow(101, {{"NAME1", "AMOXI"}});
  ASSERT_TRUE(RegisterCoverage(conn(), kSocial, 101, CoverageKind::kOutOfCoverage, {}).ok());
  const qint64 twice = AddInsurer(conn(), kSocial).rid;
  EXPECT_TRUE(InsurerFreeToChange(conn(), armyRid));
  EXPECT_TRUE(InsurerFreeToChange(conn(), twice));
  EXPECT_TRUE(InsurerFreeToChange(conn(), socialRid));
  EXPECT_TRUE(DeleteInsurer(conn(), twice, insurer(twice)).ok());
  EXPECT_FALSE(InsurerFreeToChange(conn(), socialRid));
  EXPECT_EQ(DeleteInsurer(conn(), socialRid, insurer(socialRid)).message, kInsurerHasRowsMessage);

  const qint64 again = AddInsurer(conn(), QStringLiteral(" ") + kSocial).rid;
  EXPECT_TRUE(RenameInsurer(conn(), again, QStringLiteral("تامين روستايي")).ok());
  EXPECT_EQ(RenameInsurer(conn(), socialRid, QStringLiteral("تامين")).message, kInsurerHasRowsMessage);
  QStringList names;
  for (const ListEntry& e : ReadInsurers(conn())) names << e.name;
  EXPECT_EQ(names, (QStringList{kSocial, kArmy, QStringLiteral("تامين روستايي")}));
  EXPECT_EQ(rows(QStringLiteral("\"NUMEBE\" = ?"), {kSocial}), 1);
}

TEST_P(CoverageTest, TheGoodsSearchMatchesEachFieldAsAPrefixOfItsColumn) {
  const QString usable = kUsableGoods;
  goodsRow(101, {{"NAME1", "AMOXI"}, {"FORM", "CAP"}, {"USABLE", usable}, {"COD2", "A1"}});
  goodsRow(1015, {{"NAME1", "AMPI"}, {"FORM", "TAB"}, {"USABLE", usable}, {"COD2", "A2"}});
  goodsRow(102, {{"NAME1", "AM%X"}, {"FORM", "TAB"}, {"USABLE", usable}, {"COD2", "B1"}});
  goodsRow(103, {{"NAME1", "AMOXI OLD"}, {"FORM", "CAP"}, {"USABLE", QStringLiteral("ندارد")}, {"COD2", "A3"}});
  goodsRow(104, {{"NAME1", "O'NEIL"}, {"FORM", "TAB"}, {"USABLE", usable}});
  const struct {
    CoverageGoodsSearch search;
    QStringList codes;
  } cases[] = {
      {{.usable = usable}, {"101", "102", "104", "1015"}},
      {{.name1 = "am", .usable = usable}, {"101", "102", "1015"}},
      {{.name1 = "AMOX"}, {"101", "103"}},
      {{.name1 = "AM%", .usable = usable}, {"102"}},
      {{.name1 = "A_", .usable = usable}, {}},
      {{.name1 = "O'", .usable = usable}, {"104"}},
      {{.cod1 = "101", .usable = usable}, {"101", "1015"}},
      {{.form = "TAB", .usable = usable, .cod2 = "A"}, {"1015"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search.name1.toStdString() + "|" + c.search.cod1.toStdString() + "|" + c.search.usable.toStdString());
    EXPECT_EQ(listed(CoverageGoodsStatement(conn().dialect(), c.search), "COD1"), c.codes);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CoverageTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
