// The monthly cover sheets: sums per sale type as the panel selects them, the rows of
// each sheet, the rows handed to the layout, the pharmacy's data.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "db/dataset.h"
#include "db/db_error.h"
#include "dispensing/claims/core/cover_sheets.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kOrdinary = QStringLiteral("تامين اجتماعي-بيماران عادي");
const QString kArmed = QStringLiteral("نيروهاي مسلح");
const QString kVeterans = QStringLiteral("نيروهاي مسلح جانباز");
const QString kEmployees = QStringLiteral("خدمات درماني -كاركنان دولت");

// Each test adds prescriptions through the inherited fixture, builds a sheet from a panel choice
// and a heading, and compares the text fields of the rows. Counts and sums come back as strings,
// so "2100" is compared as text.
class CoverSheetsTest : public claimstest::ClaimsDb {
 protected:
  // Only the contract and a 31-day month are set; tests switch on the marker or the combined
  // option themselves. The dates are eight digits without slashes, the same form addRx is given.
  ClaimChoice panel(const QString& contract) const {
    ClaimChoice c;
    c.contract = contract;
    c.from = "14030101";
    c.to = "14030131";
    return c;
  }
  SheetHeading heading() const {
    return {QStringLiteral("فروردين"), "1403", QStringLiteral("قم "), QStringLiteral("داروخانه نمونه"), "5501",
            "NOS2", "999"};
  }
};

// The panel names the armed forces contract and the combined option, yet the sheet must count only
// the social security contract and its "*" twin. Prescription 3 drops out for lacking the "/"
// marker and 4 for its contract, which leaves 1 and 2: 700 + 1400 = 2100 in b2, 300 + 600 = 900 in
// b4 and 1000 + 2000 = 3000 in b5.
TEST_P(CoverSheetsTest, SocialSecuritySumsTheTwinAndTheMarkerButNeverTheCombinedOption) {
  addRx({1, kOrdinary, "14030101", QStringLiteral("/علي"), 1000, 300, 700});
  addRx({2, kOrdinary + "*", "14030131", QStringLiteral("/رضا"), 2000, 600, 1400});
  addRx({3, kOrdinary, "14030115", QStringLiteral("حسن"), 4000, 1200, 2800});
  addRx({4, kArmed, "14030115", QStringLiteral("/حسن"), 8000, 800, 7200});
  ClaimChoice p = panel(kArmed);
  p.marker = "/";
  p.combinedArmedForces = true;
  // The first typed row has figures and must appear on the sheet; the second has only a title and
  // a code, and must be left out. That makes two rows in all: one computed, one typed.
  std::array<TypedSheetRow, 2> extras{TypedSheetRow{QStringLiteral("نسخ تاييدي"), "NOS7", "12", "50000", "35000"},
                                      TypedSheetRow{QStringLiteral("نسخ تاييدي خاص"), "NOS8", "", "", ""}};
  const auto rows = SocialSecuritySheet(conn(), p, heading(), extras);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].a6, "NOS1");
  EXPECT_EQ(rows[0].b1, "2");
  EXPECT_EQ(rows[0].b2, "2100");
  // This figure is no sum: it is the last value of heading(), carried onto the computed row.
  EXPECT_EQ(rows[0].b3, "999");
  EXPECT_EQ(rows[0].b4, "900");
  EXPECT_EQ(rows[0].b5, "3000");
  EXPECT_EQ(rows[1].a7, QStringLiteral("نسخ تاييدي"));
  EXPECT_EQ(rows[1].b5, "50000");
  EXPECT_TRUE(rows[1].a1.isEmpty());
}

// The panel's contract is the armed forces one, but the employees' prescription is still counted,
// so this sheet goes by its own contracts and takes the period from the panel. A row without
// prescriptions stays on the sheet and shows "0"; SQL's SUM over no rows gives NULL, which must
// not reach the sheet as empty text.
TEST_P(CoverSheetsTest, HealthServicesHaveSevenRowsAndEmptySumsAreZero) {
  addRx({1, kEmployees, "14030110", QStringLiteral("علي"), 1000, 300, 700});
  const auto rows = HealthServicesSheet(conn(), panel(kArmed), heading());
  ASSERT_EQ(rows.size(), 7u);
  // The label is spelled with the Persian kaf while the stored contract in kEmployees has the
  // Arabic one. QString equality tells the two letters apart, so neither text can stand in for the
  // other.
  EXPECT_EQ(rows[0].a7, QStringLiteral("کارکنان دولت"));
  EXPECT_EQ(rows[0].b1, "1");
  EXPECT_EQ(rows[0].a6, "NOS2");
  EXPECT_EQ(rows[6].a7, QStringLiteral("اتباع خارجي خاص"));
  EXPECT_EQ(rows[6].b1, "0");
  EXPECT_EQ(rows[6].b2, "0");
  EXPECT_EQ(rows[6].b5, "0");
}

TEST_P(CoverSheetsTest, TheChosenContractsSheetCountsTheCombinedOption) {
  addRx({1, kArmed, "14030110", QStringLiteral("علي"), 1000, 100, 900});
  addRx({2, kVeterans, "14030111", QStringLiteral("علي"), 2000, 200, 1800});
  ClaimChoice p = panel(kArmed);
  // Without the combined option only prescription 1 belongs to the chosen contract. With it the
  // veterans' prescription joins in, and b2 becomes 900 + 1800 = 2700.
  EXPECT_EQ(ChosenContractSheet(conn(), p, heading(), QStringLiteral("ارتش")).at(0).b1, "1");
  p.combinedArmedForces = true;
  const auto rows = ChosenContractSheet(conn(), p, heading(), QStringLiteral("ارتش"));
  EXPECT_EQ(rows.at(0).b1, "2");
  EXPECT_EQ(rows.at(0).b2, "2700");
  EXPECT_EQ(rows.at(0).a7, QStringLiteral("ارتش"));
  // With no contract chosen the sheet still has its one row, with a count of zero, rather than no
  // rows or an error.
  EXPECT_EQ(ChosenContractSheet(conn(), panel(QString()), heading(), "x").at(0).b1, "0");
}

// Each print's rows travel with its own request: two workstations printing at once
// each read their own.
TEST_P(CoverSheetsTest, TwoWorkstationsPrintingAtOnceEachGetTheirOwnRows) {
  addRx({1, kOrdinary, "14030110", QStringLiteral("علي"), 1000, 300, 700});
  addRx({2, kEmployees, "14030110", QStringLiteral("علي"), 1000, 300, 700});
  // Both threads connect first and then meet at the latch, so the ten rounds of each overlap. Each
  // thread writes only its own element of counts and firstCounts, which needs no lock; the main
  // thread reads them after the joins.
  std::latch start(2);
  std::vector<std::thread> threads;
  std::vector<int> counts(2), firstCounts(2);
  std::atomic<int> errors{0};
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      try {
        auto cn = testdb_->connect();
        start.arrive_and_wait();
        for (int i = 0; i < 10; ++i) {
          // The two sheets differ in length, one row against seven, so rows that strayed from one
          // workstation to the other would show up in recordCount. The empty braces stand for no
          // typed rows.
          const auto rows = w == 0 ? SocialSecuritySheet(*cn, panel(kArmed), heading(), {})
                                   : HealthServicesSheet(*cn, panel(kArmed), heading());
          const SheetRowsStatement s = SheetRowsQuery(rows);
          db::Dataset ds(cn.get());
          ds.setSql(s.sql);
          for (auto it = s.values.begin(); it != s.values.end(); ++it) ds.bind(it.key(), it.value());
          ds.open();
          counts[w] = ds.recordCount();
          ds.first();
          firstCounts[w] = ds.value("B1").toInt();
        }
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the whole test program, so it is
        // caught here and reported as a failure.
        ++errors;
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 7);
  EXPECT_EQ(firstCounts[0], 1);
  EXPECT_EQ(firstCounts[1], 1);
}

// The statement carries its row values as named parameters, which must be bound before opening.
// The order of the vector has to survive the query. An empty vector must still give a statement
// that opens, with nothing to bind and no records.
TEST_P(CoverSheetsTest, TheRowsStatementGivesTheRowsInOrderAndNoneForNoRows) {
  SheetRow a;
  a.a7 = QStringLiteral("اول");
  a.b1 = "3";
  SheetRow b;
  b.a7 = QStringLiteral("دوم");
  const SheetRowsStatement s = SheetRowsQuery({a, b});
  db::Dataset ds(&conn());
  ds.setSql(s.sql);
  for (auto it = s.values.begin(); it != s.values.end(); ++it) ds.bind(it.key(), it.value());
  ds.open();
  ASSERT_EQ(ds.recordCount(), 2);
  ds.first();
  EXPECT_EQ(ds.text("A7"), QStringLiteral("اول"));
  EXPECT_EQ(ds.text("B1"), "3");
  ds.next();
  EXPECT_EQ(ds.text("A7"), QStringLiteral("دوم"));
  const SheetRowsStatement none = SheetRowsQuery({});
  db::Dataset empty(&conn());
  empty.setSql(none.sql);
  empty.open();
  EXPECT_EQ(empty.recordCount(), 0);
}

TEST_P(CoverSheetsTest, ThePharmacysDataIsOneRowStoredFieldByField) {
  // Before anything is stored, reading a field gives empty text and does not fail.
  EXPECT_EQ(LoadPharmacyData(conn()).value("A16").toString(), "");
  StorePharmacyField(conn(), "A16", "02122223333");
  StorePharmacyField(conn(), "A28", QStringLiteral("تهران، خيابان اول"));
  // Clearing a field stores empty text in the same row: the table still holds one row afterwards,
  // and A28 keeps its value.
  StorePharmacyField(conn(), "A16", "");
  EXPECT_EQ(count("PCARTSALAMATpzeshk1"), 1);
  const QVariantMap row = LoadPharmacyData(conn());
  EXPECT_EQ(row.value("A16").toString(), "");
  EXPECT_EQ(row.value("A28").toString(), QStringLiteral("تهران، خيابان اول"));
  // A column name outside the fields that may be stored is refused with an exception, so a caller
  // cannot write to the row's RID through this function.
  EXPECT_THROW(StorePharmacyField(conn(), "RID", "1"), std::invalid_argument);
}

// No cover form is printed without the pharmacy's identification code (a real site starts
// without one): each of the three refuses, saying where the code is entered.
TEST_P(CoverSheetsTest, NoFormWithoutThePharmacysIdentificationCode) {
  addRx({1, kArmed, "14030110", QStringLiteral("علي"), 1000, 100, 900});
  SheetHeading h = heading();
  // A code of blanks only counts as no code at all, so a plain test for empty text would not be
  // enough.
  h.pharmacyCode = QStringLiteral(" ");
  const std::array<TypedSheetRow, 2> extras{};
  // std::function<void()> drops the returned rows, which lets the three builders share one loop.
  // The lambdas hold h and extras by reference, so both must outlive the loop.
  const std::pair<const char*, std::function<void()>> sheets[] = {
      {"social security", [&] { SocialSecuritySheet(conn(), panel(kArmed), h, extras); }},
      {"health services", [&] { HealthServicesSheet(conn(), panel(kArmed), h); }},
      {"chosen contract", [&] { ChosenContractSheet(conn(), panel(kArmed), h, QStringLiteral("ارتش")); }},
  };
  for (const auto& [name, build] : sheets) {
    try {
      build();
      // This line is reached only when no exception came. An exception of another type than
      // RowRefused is not caught here and fails the test as well.
      ADD_FAILURE() << name << ": printed without the code";
    } catch (const db::RowRefused& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("كدشناسايي داروخانه"))) << name;
      EXPECT_TRUE(e.message().contains(QStringLiteral("«#»"))) << name;
    }
  }
}

// Each TEST_P above runs once for every backend AllBackends() gives; a parameterized suite without
// an instantiation would run nothing.
INSTANTIATE_TEST_SUITE_P(Backends, CoverSheetsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
