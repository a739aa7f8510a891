// The symptom rows' names and codes from the order list, the editor's lists, its search
// and copy, the centre's row and the advice texts.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/test_db.h"
#include "triage/core/centre.h"
#include "triage/core/labels.h"
#include "triage/core/schema.h"

namespace {

// Checks the functions that read and write the order list, the reference list, the centre's row
// and the advice texts against a migrated database, once per backend. Tests put order records
// straight into ANFOLANZA2 through order() and read them back two ways: OrderList gives the
// records themselves, LoadLabels gives a fixed 272 rows for the screen. Each test counts on
// finding these tables without records of other tests, since it asserts exact sizes, places and
// row counts.
class TriageLabels : public testsupport::DatabaseTest {
 protected:
  // ANFOLANZA4 passes from the health record's old lines to the triage's calls, so both modules
  // are listed here in the same order as in the upgrade test.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  // Returns the new record's PRIMAR, which the copy test needs to name its target.
  qint64 order(const QString& code, const QString& name, qint64 place) {
    return db::InsertRow(conn(), "ANFOLANZA2", {{"COD", code}, {"NAMEALAEM", name}, {"RADEF", place}}, "PRIMAR")
        .toLongLong();
  }
  QStringList codes(const std::vector<triage::OrderRecord>& records) {
    QStringList out;
    for (const auto& r : records) out << r.code + ":" + r.name;
    return out;
  }
};

// Record i gets place i and code 1000 + i, so index 99 must hold code 1100 and index 100, which is
// row 101, is the first without a record.
TEST_P(TriageLabels, RowsPastTheEndOfTheOrderListStayEmpty) {
  for (int i = 1; i <= 100; ++i) order(QString::number(1000 + i), QStringLiteral("علامت %1").arg(i), i);
  const auto labels = triage::LoadLabels(conn());
  ASSERT_EQ(labels.size(), 272u);
  EXPECT_EQ(labels[0].name, "علامت 1");
  EXPECT_EQ(labels[0].code, "1001");
  EXPECT_EQ(labels[99].name, "علامت 100");
  EXPECT_EQ(labels[99].code, "1100");
  // The trace shows i + 1 because rows count from 1 while the vector counts from 0.
  for (std::size_t i = 100; i < labels.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(labels[i].name.isEmpty());
    EXPECT_TRUE(labels[i].code.isEmpty());
  }
}

// A row is the rank of a record by place, not the place itself. Insertion order would put code 280
// on row 1, and places compared as text would put 100 right after 10, giving row 2 the code 10.
TEST_P(TriageLabels, OnlyThePlacesOrderCountsAndExtraRecordsAreNotShown) {
  // Written out of order, places 10 … 2800: the one at 20 is row 2, 100 after 90.
  for (int i = 280; i >= 1; --i) order(QString::number(i), QStringLiteral("n%1").arg(i), i * 10);
  const auto labels = triage::LoadLabels(conn());
  ASSERT_EQ(labels.size(), 272u);
  // Rows 9 and 10 hold places 90 and 100, where the number of digits changes. Row 272 is the last
  // one shown, at place 2720; the eight records after it appear only in OrderList.
  for (int row : {1, 2, 3, 9, 10, 272}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(labels[row - 1].code, QString::number(row));
    EXPECT_EQ(labels[row - 1].name, QStringLiteral("n%1").arg(row));
  }
  EXPECT_EQ(triage::OrderList(conn()).size(), 280u);
  EXPECT_EQ(triage::OrderList(conn())[1].place, 20);
}

// The size stays 272 without any records, so a caller may index by row number without checking the
// list first.
TEST_P(TriageLabels, AnEmptyOrderListLeavesEveryRowEmpty) {
  const auto labels = triage::LoadLabels(conn());
  ASSERT_EQ(labels.size(), 272u);
  for (const auto& l : labels) EXPECT_TRUE(l.name.isEmpty() && l.code.isEmpty());
}

// A code matches only as a whole: "1" must not bring 17 or 171. Codes need not be unique, so "17"
// returns both its records, place 1 before place 5.
TEST_P(TriageLabels, TheCodeSearchFindsExactCodesAndTakesAnyText) {
  order("17", "الف", 1);
  order("1", "ب", 2);
  order("171", "پ", 3);
  order("", "بي کد", 4);
  order("17", "ت", 5);
  order("O'Brien", "نقل قول", 6);
  EXPECT_EQ(codes(triage::OrderRecordsWithCode(conn(), "17")), QStringList({"17:الف", "17:ت"}));
  EXPECT_EQ(codes(triage::OrderRecordsWithCode(conn(), "1")), QStringList({"1:ب"}));
  EXPECT_EQ(codes(triage::OrderRecordsWithCode(conn(), "")), QStringList({":بي کد"}));
  EXPECT_EQ(codes(triage::OrderRecordsWithCode(conn(), "O'Brien")), QStringList({"O'Brien:نقل قول"}));
  // The quotes belong to the code searched for. Pasted into the statement as SQL, the same text
  // would match all six records.
  EXPECT_TRUE(triage::OrderRecordsWithCode(conn(), "' OR '1' = '1").empty());
  EXPECT_EQ(triage::OrderList(conn()).size(), 6u) << "nothing changed";
}

// The copy overwrites an existing order record, so its key and place survive and row 2 shows the
// new name and code at the next LoadLabels.
TEST_P(TriageLabels, ACopyTakesNameAndCodeKeepsThePlaceAndReachesTheRows) {
  order("1", "تب", 1);
  const qint64 second = order("2", "غلط", 2);
  const qint64 ref =
      db::InsertRow(conn(), "ANFOLANZA1", {{"COD", "R05"}, {"NAMEALAEM", "سرفه"}}, "PRIMAR").toLongLong();
  ASSERT_EQ(triage::ReferenceList(conn()).size(), 1u);
  EXPECT_EQ(triage::ReferenceList(conn())[0].name, "سرفه");

  // The reference key comes first and the order key second. Both are plain qint64, so swapping
  // them would still compile.
  ASSERT_TRUE(triage::CopyReferenceToOrder(conn(), ref, second));
  const auto list = triage::OrderList(conn());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].key, second);
  EXPECT_EQ(list[1].code, "R05");
  EXPECT_EQ(list[1].name, "سرفه");
  EXPECT_EQ(list[1].place, 2);
  const auto labels = triage::LoadLabels(conn());
  EXPECT_EQ(labels[1].name, "سرفه");
  EXPECT_EQ(labels[1].code, "R05");

  // Either record gone: nothing written, and no order record without a place made.
  EXPECT_FALSE(triage::CopyReferenceToOrder(conn(), ref + 100, second));
  EXPECT_FALSE(triage::CopyReferenceToOrder(conn(), ref, second + 100));
  EXPECT_EQ(triage::OrderList(conn()).size(), 2u);
  EXPECT_EQ(triage::LoadLabels(conn())[0].name, "تب");
}

// The four values of a Centre are name, code, service and service code. Codes 12 and 678 must come
// back apart, which fails if both share a column.
TEST_P(TriageLabels, TheCentresServiceCodeHasAColumnOfItsOwn) {
  EXPECT_EQ(triage::LoadCentre(conn()).name, "");
  triage::StoreCentre(conn(), {"مرکز بهداشت کارخانه", "12", "بهداري شرق", "345"});
  // Only the service and its code differ from the first store, so reading 678 with a row count of
  // 1 proves the row was overwritten, not added to.
  triage::StoreCentre(conn(), {"مرکز بهداشت کارخانه", "12", "بهداري غرب", "678"});
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA3\"").toInt(), 1);
  const triage::Centre c = triage::LoadCentre(conn());
  EXPECT_EQ(c.name, "مرکز بهداشت کارخانه");
  EXPECT_EQ(c.code, "12");
  EXPECT_EQ(c.service, "بهداري غرب");
  EXPECT_EQ(c.serviceCode, "678");
}

TEST_P(TriageLabels, AdviceTextsLiveInTheirColumnOfTheOneRow) {
  EXPECT_EQ(triage::LoadAdvice(conn(), "a3"), "");
  // a12 is stored before a3 and read after it, so a store that rewrote the whole row would lose
  // this text.
  triage::StoreAdvice(conn(), "a12", "استراحت در منزل و مصرف مايعات");
  triage::StoreAdvice(conn(), "a3", "فوراً به اورژانس مراجعه شود");
  EXPECT_EQ(triage::LoadAdvice(conn(), "a12"), "استراحت در منزل و مصرف مايعات");
  EXPECT_EQ(triage::LoadAdvice(conn(), "a3"), "فوراً به اورژانس مراجعه شود");
  EXPECT_EQ(triage::LoadAdvice(conn(), "a1"), "");
  // Only the twelve columns are ever named.
  triage::StoreAdvice(conn(), "RID", "2");
  EXPECT_EQ(triage::LoadAdvice(conn(), "RID"), "");
  EXPECT_EQ(triage::LoadAdvice(conn(), "a13"), "");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA8\"").toInt(), 1);
  // A lost row is made again by the next text.
  conn().exec("DELETE FROM \"ANFOLANZA8\"");
  // With the row gone an update alone would change nothing, so the store has to insert one, and
  // exactly one.
  triage::StoreAdvice(conn(), "a5", "متن");
  EXPECT_EQ(triage::LoadAdvice(conn(), "a5"), "متن");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA8\"").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TriageLabels, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
