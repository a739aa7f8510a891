/*
 * Registers, edits and marks goods rows in table "D" and reads the stored row back after the call,
 * so a result is judged by what the database holds. The check of a new item needs no database; the
 * other tests share a fixture with two readers, one for a column of a row and one for the row
 * count, and run on the backends listed at the end. Tests with case tables run their cases in
 * order on one database, so a row written by one case is there for the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/goods_rows.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_item.h"
#include "goods/core/quantity.h"
#include "goods/core/stock.h"
#include "goods/core/upkeep_search.h"
#include "tests/goods/goods_fixture.h"

namespace {

// Builds an item that passes the check as it stands: group and condition are filled because an
// item without them is refused. Left out, the producer is a null string, which the duplicate test
// counts as a producer of its own, the unnamed one.
goods::NewGoodsItem Item(const QString& name, const QString& form = QStringLiteral("TAB"),
                         const QString& doz = QStringLiteral("500MG"), const QString& produc = QString()) {
  goods::NewGoodsItem it;
  it.name1 = name;
  it.form = form;
  it.doz = doz;
  it.produc = produc;
  it.grohka = QStringLiteral("دارو");
  it.articl = QStringLiteral("-");
  return it;
}

// Each case spoils a valid item and names the first problem expected. The case with both name and
// condition cleared expects NoCondition, which fixes the order: condition before name. The last
// case shows what still passes as a number: a negative MINDUR and a price with a blank in it, "12
// 000", while "1-2", "12.5" and a six-digit COD5 do not.
TEST(NewItemCheck, RefusesInTheScreensOrder) {
  struct Case {
    std::function<void(goods::NewGoodsItem&)> change;
    goods::NewItemProblem problem;
  } cases[] = {
      {[](auto&) {}, goods::NewItemProblem::None},
      {[](auto& i) { i.grohka.clear(); }, goods::NewItemProblem::NoGroup},
      {[](auto& i) { i.grohka = QStringLiteral("تجهيزات"); }, goods::NewItemProblem::NoGroup},
      {[](auto& i) { i.articl = QStringLiteral("  "); }, goods::NewItemProblem::NoCondition},
      {[](auto& i) { i.name1.clear(); i.articl.clear(); }, goods::NewItemProblem::NoCondition},
      {[](auto& i) { i.name1 = QStringLiteral("   "); }, goods::NewItemProblem::NoName},
      {[](auto& i) { i.name1 = QStringLiteral(" - "); }, goods::NewItemProblem::DashName},
      {[](auto& i) { i.mintot = QStringLiteral("1-2"); }, goods::NewItemProblem::BadNumber},
      {[](auto& i) { i.sale1 = QStringLiteral("12.5"); }, goods::NewItemProblem::BadNumber},
      {[](auto& i) { i.cod5 = QStringLiteral("123456"); }, goods::NewItemProblem::BadNumber},
      {[](auto& i) { i.mindur = QStringLiteral("-3"); i.sale = QStringLiteral("12 000"); }, goods::NewItemProblem::None},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh item for each case, so one case's change does not carry into the next.
    goods::NewGoodsItem it = Item(QStringLiteral("AMOXICILLIN"));
    c.change(it);
    // Compared as int so that a failure prints the two values as numbers.
    EXPECT_EQ(int(goods::CheckNewItem(it).problem), int(c.problem)) << "case " << n;
    ++n;
  }
}

class GoodsItemTest : public goodstest::GoodsDb {
 protected:
  // A missing row gives a marker text instead of an empty result being dereferenced, so the
  // comparison fails with a readable value.
  QString col(qint64 cod1, const char* c) {
    const auto r = goods::ReadGoods(conn(), cod1);
    return r ? r->text(QLatin1String(c)) : QStringLiteral("<missing>");
  }
  // Counts the whole table. The two-workstation test compares this with a plain 5, so a test has
  // to start with no goods rows.
  int count() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt(); }
};

TEST_P(GoodsItemTest, NewRowGetsItsDefaults) {
  goods::NewGoodsItem it = Item(QStringLiteral("  AMOXICILLIN "));
  // The first barcode has 21 digits and is stored cut to 16. The empty second one keeps its place,
  // so 7001 lands in BARCOD3 and not in BARCOD2.
  it.barcodes = {QStringLiteral("123456789012345678901"), QString(), QStringLiteral("7001")};
  it.sale1 = QStringLiteral("25000");
  const goods::RegisterResult r = goods::RegisterNewGoods(conn(), it);
  ASSERT_TRUE(r.inserted);
  EXPECT_EQ(col(r.cod1, "NAME1"), "AMOXICILLIN");
  EXPECT_EQ(col(r.cod1, "MINDUR"), "1");
  // A new row starts with MINTOT 1, whereas a blank MINTOT saved through an edit becomes 0, as the
  // edit test below shows.
  EXPECT_EQ(col(r.cod1, "MINTOT"), "1");
  EXPECT_EQ(col(r.cod1, "MASRAF"), "100000");
  EXPECT_EQ(col(r.cod1, "DATAAN"), "0");
  EXPECT_EQ(col(r.cod1, "SALE1"), "25000");
  EXPECT_EQ(col(r.cod1, "SALE"), "0");
  EXPECT_EQ(col(r.cod1, "BUY"), "0");
  EXPECT_EQ(col(r.cod1, "COD2"), "");
  EXPECT_EQ(col(r.cod1, "USABLE"), "دارد");
  EXPECT_EQ(col(r.cod1, "BARCOD1"), "1234567890123456");
  EXPECT_EQ(col(r.cod1, "BARCOD2"), "");
  EXPECT_EQ(col(r.cod1, "BARCOD3"), "7001");
  EXPECT_EQ(col(r.cod1, "STAGE"), "-");  // no dosage instruction yet
  for (const QString& c : goods::StockColumns()) EXPECT_EQ(col(r.cod1, c.toLatin1().constData()), "0") << c.toStdString();
  // A second row gets a later code.
  const qint64 second = addGoods(QStringLiteral("IBUPROFEN"));
  EXPECT_GT(second, r.cod1);
}

// A new item has no dosage instruction yet, so the dosage panel's list of the goods still
// without one shows it (and not an item that has one).
TEST_P(GoodsItemTest, ANewItemIsListedAmongTheGoodsWithoutADosage) {
  const qint64 given = addGoods(QStringLiteral("ATENOLOL"));
  // Written with plain SQL, so the test does not depend on the edit path to give the item its
  // dosage.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"STAGE\" = ? WHERE \"COD1\" = ?"),
              {QStringLiteral("هر 8 ساعت 1 عدد"), given});
  const qint64 fresh = addGoods(QStringLiteral("METFORMIN"));
  db::Dataset ds(&conn());
  // The query has to be put into the dataset before it is opened.
  goods::GoodsWithoutDosage(conn().dialect()).applyTo(ds);
  ds.open();
  QList<qint64> listed;
  for (ds.first(); !ds.eof(); ds.next()) listed << ds.value(QStringLiteral("COD1")).toLongLong();
  // The whole list is compared, so the item with a dosage must be absent as well as the new one
  // present.
  EXPECT_EQ(listed, QList<qint64>({fresh}));
}

// The cases depend on their order. A case marked as no duplicate is inserted and becomes the row a
// later one collides with: AMOXICILLIN from DANA goes in, then the same item from " dana " is
// refused. Blanks at the ends and letter case do not make a new item; a different form, strength
// or producer does.
TEST_P(GoodsItemTest, DuplicateIsTheSameNameFormStrengthAndProducer) {
  addGoods(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("500MG"));  // no producer
  addGoods(QStringLiteral("OXYMETAZOLINE"), QStringLiteral("NASAL ONIT"), QStringLiteral("0.05%"));
  addGoods(QStringLiteral("ZINC"), QString(), QString());  // no form, strength or producer
  // Registered directly because addGoods has no parameter for a producer.
  ASSERT_TRUE(goods::RegisterNewGoods(conn(), Item(QStringLiteral("CEFIXIME"), QStringLiteral("TAB"),
                                                   QStringLiteral("400MG"), QStringLiteral("FARABI")))
                  .inserted);
  struct Case {
    goods::NewGoodsItem item;
    bool duplicate;
  } cases[] = {
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("500MG")), true},
      {Item(QStringLiteral(" amoxicillin  "), QStringLiteral("CAP "), QStringLiteral(" 500mg"), QStringLiteral("  ")), true},
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("250MG")), false},
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("SUSP"), QStringLiteral("500MG")), false},
      {Item(QStringLiteral("OXYMETAZOLINE"), QStringLiteral("NASAL OINT"), QStringLiteral("0.05%")), false},
      // The same drug from a producer: another item, unless that producer has it already.
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("500MG"), QStringLiteral("DANA")), false},
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("500MG"), QStringLiteral(" dana ")), true},
      {Item(QStringLiteral("AMOXICILLIN"), QStringLiteral("CAP"), QStringLiteral("500MG"), QStringLiteral("JABER")), false},
      {Item(QStringLiteral("CEFIXIME"), QStringLiteral("TAB"), QStringLiteral("400MG"), QStringLiteral("FARABI")), true},
      {Item(QStringLiteral("CEFIXIME"), QStringLiteral("TAB"), QStringLiteral("400MG")), false},  // the unnamed producer
      {Item(QStringLiteral("CEFIXIME"), QStringLiteral("TAB"), QStringLiteral("400MG"), QStringLiteral("داروپخش")), false},
      {Item(QStringLiteral("CEFIXIME"), QStringLiteral("TAB"), QStringLiteral("400MG"), QStringLiteral("داروپخش ")), true},
      {Item(QStringLiteral("ZINC"), QString(), QString()), true},
      {Item(QStringLiteral("ZINC"), QString(), QString(), QStringLiteral("DANA")), false},
      // Persian names: the same item typed with the other yeh or kaf, or with a
      // non-joiner for a blank, is the same item.
      {Item(QStringLiteral("ويتامين"), QStringLiteral("قرص"), QStringLiteral("کودک")), false},
      {Item(QStringLiteral("و\u06CCتام\u06CCن"), QStringLiteral("قرص"), QStringLiteral("\u0643ودک")), true},
      {Item(QStringLiteral("ويتامين"), QStringLiteral("قرص"), QStringLiteral("کودک"), QStringLiteral("مي\u200Cنو")), false},
      {Item(QStringLiteral("ويتامين"), QStringLiteral("قرص"), QStringLiteral("کودک"), QStringLiteral("م\u06CC نو")), true},
      {Item(QStringLiteral("ويتامين"), QStringLiteral("قرص"), QStringLiteral("کودک"), QStringLiteral("مينا")), false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Taken anew for each case, since the inserting cases before it have made the table grow.
    const int before = count();
    const goods::RegisterResult r = goods::RegisterNewGoods(conn(), c.item);
    EXPECT_EQ(r.inserted, !c.duplicate) << "case " << n;
    EXPECT_EQ(count(), before + (c.duplicate ? 0 : 1)) << "case " << n;
    ++n;
  }
}

TEST_P(GoodsItemTest, TwoWorkstationsRegisteringTheSameItemGetOneRow) {
  const db::ConnectionSettings settings = testdb_->settings();
  // Atomic because both threads add to it.
  std::atomic<int> inserted{0};
  auto worker = [&] {
    // Each thread opens its own connection to the same database, as two workstations would; the
    // fixture's connection is not shared between threads.
    db::Connection c(settings);
    ASSERT_TRUE(c.open());
    for (int i = 0; i < 5; ++i)
      if (goods::RegisterNewGoods(c, Item(QStringLiteral("ITEM %1").arg(i))).inserted) ++inserted;
  };
  std::thread a(worker), b(worker);
  // Both threads use the settings and the counter by reference, so they must end before these are
  // read or go out of scope.
  a.join();
  b.join();
  // Ten attempts on five names: exactly five may report an insert. The row count alone would not
  // notice both threads claiming the same row.
  EXPECT_EQ(inserted.load(), 5);
  EXPECT_EQ(count(), 5);
}

TEST_P(GoodsItemTest, EditNeverTouchesStockAndFillsDefaults) {
  const qint64 cod1 = addGoods(QStringLiteral("LOSARTAN"));
  // Stock is staged first so that SUPPLY is 5; left at 0, an edit that reset it would go
  // unnoticed.
  testsupport::StageStock(conn(), cod1, goods::StockMove::Add(goods::Location::kPharmacy, common::Quantity::Whole(5)));
  for (const char* c : {"SUPPLY", "DR3", "COD1", "SUPSTO", "STO1"})
    EXPECT_THROW(goods::SaveGoodsEdit(conn(), cod1, {{c, "9"}}), goods::InvalidGoodsEdit) << c;
  // Blank numbers are stored as 0, text is trimmed, a 20-digit barcode is cut to 16 digits, and a
  // negative MINDUR is kept.
  goods::SaveGoodsEdit(conn(), cod1, {{"BUY", ""}, {"MINTOT", " "}, {"COD5", ""}, {"COD2", " X1 "},
                                      {"BARCOD4", "12345678901234567890"}, {"MINDUR", "-2"}});
  EXPECT_EQ(col(cod1, "BUY"), "0");
  EXPECT_EQ(col(cod1, "MINTOT"), "0");
  EXPECT_EQ(col(cod1, "COD5"), "0");
  EXPECT_EQ(col(cod1, "COD2"), "X1");
  EXPECT_EQ(col(cod1, "BARCOD4"), "1234567890123456");
  EXPECT_EQ(col(cod1, "MINDUR"), "-2");
  EXPECT_EQ(col(cod1, "SUPPLY"), "5");
  EXPECT_THROW(goods::SaveGoodsEdit(conn(), cod1, {{"NAME1", "-"}}), goods::InvalidGoodsEdit);
  EXPECT_THROW(goods::SaveGoodsEdit(conn(), cod1, {{"GROHKA", "x"}}), goods::InvalidGoodsEdit);
}

TEST_P(GoodsItemTest, MarkStaysOutOfTheStockColumns) {
  const qint64 cod1 = addGoods(QStringLiteral("WARFARIN"));
  testsupport::StageStock(conn(), cod1, goods::StockMove::Add(goods::Location::kSub1, common::Quantity::Whole(7)));
  // The return value is the new state of the mark. Three toggles end on "1", so the stored value
  // read below differs from an unmarked row's.
  EXPECT_EQ(goods::ToggleGoodsMark(conn(), cod1), "1");
  EXPECT_EQ(goods::ToggleGoodsMark(conn(), cod1), "0");
  EXPECT_EQ(goods::ToggleGoodsMark(conn(), cod1), "1");
  EXPECT_EQ(col(cod1, "DR1"), "7");
  EXPECT_EQ(col(cod1, "DRTOTA"), "7");
  EXPECT_EQ(col(cod1, "MARKED"), "1");
}

TEST_P(GoodsItemTest, TableHasTheGoodsColumnsInOrder) {
  QStringList cols = db::TableColumns(conn(), QStringLiteral("D"));
  // Put in upper case so that only names and their order are compared, not the letter case a
  // backend reports.
  for (QString& c : cols) c = c.toUpper();
  ASSERT_EQ(goods::GoodsColumns().size(), 56);
  EXPECT_EQ(cols.mid(0, 56), goods::GoodsColumns());
  // The mark comes right after the 56 goods columns. value() gives an empty text past the end, so
  // a missing column fails the comparison instead of the access.
  EXPECT_EQ(cols.value(56), "MARKED");
}

// An edit begun on the goods screen is saved only over the row as the user saw it: a
// price changed or the row removed by another workstation meanwhile is refused with the
// Persian message, nothing overwritten; a change to another column does not stand in
// the way and is kept.
TEST_P(GoodsItemTest, AnEditOverAChangedOrRemovedRowIsRefused) {
  enum Elsewhere { Nothing, SamePriceChanged, OtherColumnChanged, Removed };
  const struct {
    Elsewhere what;
    bool refused;
  } cases[] = {{Nothing, false}, {SamePriceChanged, true}, {OtherColumnChanged, false}, {Removed, true}};
  // A second connection to the same database plays the other workstation.
  auto other = testdb_->connect();
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.what));
    // The case number in the name keeps the four items from being refused as duplicates of each
    // other.
    const qint64 cod1 = addGoods(QStringLiteral("CAPTOPRIL %1").arg(int(c.what)));
    goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "1000"}});
    // The row as the user saw it: the text of each editable column, read before the other
    // workstation changes anything. The save compares against this.
    QVariantMap asRead;
    for (const QString& col : goods::EditableGoodsColumns())
      asRead.insert(col, goods::ValueText(conn().scalar(
                             QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(col), {cod1})));
    switch (c.what) {
      case Nothing: break;
      case SamePriceChanged: other->exec("UPDATE \"D\" SET \"SALE1\" = 1500 WHERE \"COD1\" = ?", {cod1}); break;
      case OtherColumnChanged: other->exec("UPDATE \"D\" SET \"NAME3\" = 'elsewhere' WHERE \"COD1\" = ?", {cod1}); break;
      case Removed: other->exec("DELETE FROM \"D\" WHERE \"COD1\" = ?", {cod1}); break;
    }
    if (c.refused) {
      try {
        // Two columns are edited so that the check on DOZ below can show that the refusal is for
        // the whole edit, not only for the column that clashed.
        goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "2000"}, {"DOZ", "25MG"}}, asRead);
        ADD_FAILURE() << "saved";
      } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), db::Dataset::kRowChangedElsewhere);
      }
      if (c.what == SamePriceChanged) {
        EXPECT_EQ(col(cod1, "SALE1"), "1500");
        EXPECT_EQ(col(cod1, "DOZ"), "500MG") << "nothing of the edit written";
      } else {
        // The count of all rows equals the count of rows with another code, so the refused save
        // did not bring the removed row back.
        EXPECT_EQ(count(), conn().scalar("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" <> ?", {cod1}).toInt());
      }
    } else {
      // The result 1 is the one row saved. The edit names SALE1 alone, so the NAME3 written
      // elsewhere survives.
      EXPECT_EQ(goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "2000"}}, asRead), 1);
      EXPECT_EQ(col(cod1, "SALE1"), "2000");
      if (c.what == OtherColumnChanged) EXPECT_EQ(col(cod1, "NAME3"), "elsewhere");
    }
  }
}

// The TEST_P bodies above run only through this instantiation, once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, GoodsItemTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
