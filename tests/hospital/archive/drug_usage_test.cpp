// The drug-usage lookup: the registered lines of open stays only, whatever the filters,
// each field a prefix of its column with typed characters taken literally, the date by its
// leading digits, and the lines in the same order at every keystroke.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "hospital/archive/core/drug_usage.h"
#include "hospital/sheet/core/schema.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/test_db.h"

namespace hospital {
namespace {

const QString kSurgery = QStringLiteral("بخش جراحي");
const QString kChildren = QStringLiteral("بخش اطفال");

class DrugUsageTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), HospitalMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Open stays' lines, out of the admission order, and a discharged stay's lines that
    // would match every filter.
    line(1, "AMOXI", "1402/05/20", "1402/05/21", "*", kSurgery);
    line(2, "AMPI", "1402/01/10", "1402/05/03", "*", kChildren, QStringLiteral("مرجوعي"));
    line(3, "BRUFEN", "1402/01/10", "1403/01/02", "*", kSurgery);
    line(4, "AM%X", "1402/05/20", "1402/06/01", "*", QStringLiteral("بخش \u0643ود\u0643ان"));  // Arabic kaf
    line(5, "O'NEIL", "1401/12/01", "1402/05/21", "*", kSurgery);
    line(6, "AMOXI", "1402/05/20", "1402/05/21", "-", kSurgery);
    line(7, "AMPI", "1401/01/01", "1402/05/03", "-", kChildren);
  }
  void line(int numfa, const char* name1, const char* tb, const char* date, const char* star, const QString& ward,
            const QString& marjoo = QStringLiteral("-")) {
    QString digits = QString::fromLatin1(date);
    digits.remove(QLatin1Char('/'));
    hospitaltest::InsertArchiveLine(conn(), {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", 100 + numfa}, {"NAME1", name1}, {"FORM", "TAB"},
                   {"DOZ", "5MG"}, {"NAME3", QStringLiteral("داروي %1").arg(numfa)}, {"NAMBER", 2}, {"TB", tb},
                   {"TARIKH", date}, {"TARIK1", digits}, {"STAR", star}, {"NBKHSH", ward}, {"MARJOO", marjoo},
                   {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")}, {"P", "5001"}});
  }
  // The lines listed, by sheet number, as the panel's list reads them.
  QList<int> listed(const DrugUsageFilter& f) {
    const DrugUsageStatement s = DrugUsageLines(conn().dialect(), f);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [name, value] : s.values) ds.bind(name, value);
    ds.setKeyTable(QStringLiteral("AA22"), QStringLiteral("PRIMAR"));
    ds.setPageSize(2);  // read by pages, as a long list is
    ds.open();
    QList<int> out;
    for (bool more = ds.first(); more; more = ds.next()) {
      out << conn().scalar(QStringLiteral("SELECT \"NUMFA\" FROM \"AA22\" WHERE \"PRIMAR\" = ?"),
                           {ds.value(QStringLiteral("PRIMAR"))}).toInt();
      EXPECT_TRUE(ds.text(QStringLiteral("STAR")).startsWith(QLatin1Char('*')));
    }
    return out;
  }
};

TEST_P(DrugUsageTest, OnlyOpenStaysLinesAreListedNarrowedByEachField) {
  const struct {
    const char* trace;
    DrugUsageFilter filter;
    QList<int> lines;
  } cases[] = {
      // Everything open, by the stay's admission date, then as registered.
      {"all", {}, {5, 2, 3, 1, 4}},
      {"name", {.name1 = "AM"}, {2, 1, 4}},
      {"name, letter case", {.name1 = "amo"}, {1}},
      {"percent is a letter", {.name1 = "AM%"}, {4}},
      {"underscore is a letter", {.name1 = "A_"}, {}},
      {"quote", {.name1 = "O'"}, {5}},
      {"form and dose", {.form = "TA", .doz = "5M"}, {5, 2, 3, 1, 4}},
      {"dose", {.doz = "10"}, {}},
      {"Persian name", {.name3 = QStringLiteral("داروي 3")}, {3}},
      {"year", {.date = "1403"}, {3}},
      {"month", {.date = "140205"}, {5, 2, 1}},
      {"month typed with its slash", {.date = "1402/05"}, {5, 2, 1}},
      {"day", {.date = "14020503"}, {2}},
      {"no digits", {.date = "x"}, {}},
      {"ward", {.ward = QStringLiteral("بخش ج")}, {5, 3, 1}},
      // The ward typed with the Persian kaf finds the one stored with the Arabic kaf.
      {"ward, either kaf", {.ward = QStringLiteral("بخش \u06A9ود\u06A9")}, {4}},
      {"all fields", {.name1 = "AM", .form = "T", .doz = "5", .name3 = QStringLiteral("دار"), .date = "1402", .ward = QStringLiteral("بخش")}, {2, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    EXPECT_EQ(listed(c.filter), c.lines);
  }
}

TEST_P(DrugUsageTest, ADischargeTakesTheStaysLinesOutOfTheList) {
  conn().exec(QStringLiteral("UPDATE \"AA22\" SET \"STAR\" = '-' WHERE \"NUMFA\" IN (1, 2)"));
  EXPECT_EQ(listed({}), (QList<int>{5, 3, 4}));
  EXPECT_EQ(listed({.name1 = "AM"}), QList<int>{4});
}

INSTANTIATE_TEST_SUITE_P(Backends, DrugUsageTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
