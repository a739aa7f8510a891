// The claims' selection, the insurance report's pages and the period check.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/dataset.h"
#include "db/query.h"
#include "dispensing/claims/core/claim_selection.h"
#include "dispensing/claims/core/insurance_report.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kContract = QStringLiteral("تامين اجتماعي-بيماران عادي");

// Tests read a report's effect back from the C2 table: NUMFA is the prescription's number and
// SHSAFE the page it was given.
class ReportTest : public claimstest::ClaimsDb {
 protected:
  ClaimChoice month() const {
    ClaimChoice c;
    c.contract = kContract;
    c.from = "14030101";
    c.to = "14030131";
    return c;
  }
  // The where member holds a complete statement here, run as it stands once its named values are
  // bound. The numbers are returned in the order of the records, so comparing vectors checks the
  // sorting as well as the choice.
  std::vector<qint64> selected(const ClaimChoice& c) {
    const ClaimCondition s = SelectionStatement(c);
    db::Dataset ds(&conn());
    ds.setSql(s.where);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    std::vector<qint64> out;
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) out.push_back(ds.value("NUMFA").toLongLong());
    return out;
  }
  QString page(qint64 number) {
    return conn().scalar("SELECT \"SHSAFE\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toString();
  }
};

TEST_P(ReportTest, TheSelectionTakesTheTwinThePeriodAndTheMarkerInVisitOrder) {
  addRx({1, kContract, "14030110"});
  addRx({2, kContract + "*", "14030101"});              // the twin, first day
  addRx({3, kContract, "14030131", QStringLiteral("/حسن")});  // last day, veterans' marker
  addRx({4, kContract, "14030201"});                    // next month
  addRx({5, QStringLiteral("نيروهاي مسلح"), "14030115"});
  addRx({6, kContract, "14021229", QStringLiteral("علي"), 0, 0, 0, 0, "1", "1", "14030105"});  // admitted in the month
  // Both ends of the period are included: 2 falls on its first day and 3 on its last. The order
  // follows the visit date, not the number, so 2 comes before 1.
  EXPECT_EQ(selected(month()), (std::vector<qint64>{2, 1, 3}));
  ClaimChoice marked = month();
  marked.marker = "/";
  EXPECT_EQ(selected(marked), (std::vector<qint64>{3}));
  ClaimChoice admission = month();
  admission.byAdmission = true;
  // Going by admission brings in prescription 6, admitted on 14030105 but dated 14021229. It comes
  // first because the sorting still goes by the visit date.
  EXPECT_EQ(selected(admission), (std::vector<qint64>{6, 2, 1, 3}));
  // A marker is a literal letter, never a pattern.
  addRx({7, kContract, "14030111", QStringLiteral("%علي")});
  ClaimChoice percent = month();
  // Read as a LIKE wildcard, this marker would match 1, 2 and 3 too. Prescription 7 is added only
  // now because its date would place it in the earlier results.
  percent.marker = "%";
  EXPECT_EQ(selected(percent), (std::vector<qint64>{7}));
}

TEST_P(ReportTest, TheCombinedOptionTakesBothArmedForcesContractsWithTheMarker) {
  addRx({1, QStringLiteral("نيروهاي مسلح"), "14030110"});
  addRx({2, QStringLiteral("نيروهاي مسلح جانباز"), "14030111", QStringLiteral("/رضا")});
  addRx({3, QStringLiteral("نيروهاي مسلح جانباز*"), "14030112"});
  addRx({4, kContract, "14030113"});
  ClaimChoice c = month();
  // The option replaces the contract of the choice: prescription 4 has exactly that contract and
  // is left out, while the veterans' twin with "*" is taken.
  c.combinedArmedForces = true;
  EXPECT_EQ(selected(c), (std::vector<qint64>{1, 2, 3}));
  c.marker = "/";
  EXPECT_EQ(selected(c), (std::vector<qint64>{2}));
}

TEST_P(ReportTest, PagesHold35ThenEach36) {
  // The day is 1 + i % 28, padded to two digits, so i = 28 falls on day 01 and several
  // prescriptions share a day. Order by number therefore matters within a day.
  for (int i = 1; i <= 72; ++i) addRx({i, kContract, QStringLiteral("140301%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))});
  const PagesOutcome o = NumberReportPages(conn(), month());
  EXPECT_EQ(o.prescriptions, 72);
  // 35 + 36 = 71 prescriptions fill two pages, and the 72nd opens the third.
  EXPECT_EQ(o.pages, 3);
  // In selection order: visit date, then number.
  db::Query q(conn(), QStringLiteral("SELECT \"SHSAFE\" FROM \"C2\" ORDER BY \"TARIWW\", \"SHOMAR\""));
  q.exec();
  std::vector<QString> pages;
  while (q.next()) pages.push_back(q.value(0).toString());
  ASSERT_EQ(pages.size(), 72u);
  EXPECT_EQ(pages[34], "1");  // 35th
  EXPECT_EQ(pages[35], "2");  // 36th
  EXPECT_EQ(pages[70], "2");  // 71st
  EXPECT_EQ(pages[71], "3");  // 72nd
  struct Case {
    int position, page;
  } cases[] = {{1, 1}, {35, 1}, {36, 2}, {71, 2}, {72, 3}, {107, 3}, {108, 4}};
  // The expected pages agree with position / 36 + 1 in whole numbers: 35 gives 1, 36 gives 2, 107
  // gives 3 and 108 gives 4.
  for (const Case& c : cases) EXPECT_EQ(ReportPageOf(c.position), c.page) << c.position;
}

TEST_P(ReportTest, AFailureHalfWayLeavesThePagesAsTheyWere) {
  for (int i = 1; i <= 80; ++i) addRx({i, kContract, "14030110"});
  conn().exec("UPDATE \"C2\" SET \"SHSAFE\" = 'old'");
  // The callback is told the page number and throws at page 2, when the numbering is under way.
  // The exception must reach the caller, and every row must still read "old", so the run is stored
  // whole or not at all.
  EXPECT_THROW(NumberReportPages(conn(), month(),
                                 [](int page) {
                                   if (page == 2) throw std::runtime_error("disk full");
                                 }),
               std::runtime_error);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\" WHERE \"SHSAFE\" = 'old'").toInt(), 80);
  // Nothing else of a prescription is touched by a report.
  const QVariant before = conn().scalar("SELECT \"NUMEOP\" FROM \"C2\" WHERE \"NUMFA\" = 1");
  NumberReportPages(conn(), month());
  EXPECT_EQ(conn().scalar("SELECT \"NUMEOP\" FROM \"C2\" WHERE \"NUMFA\" = 1"), before);
  // All 80 share one date, so the number decides the order and the last is in position 80: 80 / 36
  // + 1 = 3.
  EXPECT_EQ(page(80), "3");
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportTest, testsupport::AllBackends(), testsupport::BackendName);

// The last argument is the code returned when no payer is given. Passing "X" in the other cases
// shows that it is ignored once a payer or the veterans' option decides.
TEST(ReportCode, ThePayerChoosesTheLayoutAndTheVeteransOptionWins) {
  EXPECT_EQ(InsuranceReportCode(QStringLiteral("بيمه شده"), false, "X"), "A");
  EXPECT_EQ(InsuranceReportCode(QStringLiteral("سازمان"), false, "X"), "B");
  EXPECT_EQ(InsuranceReportCode(QStringLiteral("مشترک"), false, "X"), "C");
  EXPECT_EQ(InsuranceReportCode(QStringLiteral("مشترک"), true, "X"), "E");
  EXPECT_EQ(InsuranceReportCode(QString(), false, "B"), "B");
}

// The field is the index of the input at fault, counted from 0 in the order of the arguments, or
// -1 when the period is good. When both dates are wrong, as with 1402/12/30 twice, the start is
// the one reported; a start after the end points at the end's year, 3.
TEST(Period, OnlyRealDatesInOrderWithinTheYearsOffered) {
  const QString today = QStringLiteral("1403/05/10");
  struct Case {
    const char *fy, *fm, *fd, *ty, *tm, *td;
    bool ok;
    int field;
  } cases[] = {
      {"1403", "1", "1", "1403", "01", "31", true, -1},
      {"1404", "12", "29", "1404", "12", "29", true, -1},   // next year is offered
      {"1405", "01", "01", "1405", "01", "02", false, 0},   // the year after is not
      {"1403", "07", "31", "1403", "07", "30", false, 2},   // month 7 has 30 days
      {"1403", "12", "30", "1403", "12", "30", true, -1},   // 1403 is a leap year
      {"1402", "12", "30", "1402", "12", "30", false, 2},
      {"1403", "02", "01", "1403", "01", "31", false, 3},   // start after end
      {"1403", "", "01", "1403", "01", "31", false, 1},
  };
  for (const Case& c : cases) {
    const PeriodCheck p = CheckPeriod(c.fy, c.fm, c.fd, c.ty, c.tm, c.td, today);
    EXPECT_EQ(p.ok(), c.ok) << c.fy << c.fm << c.fd << "-" << c.ty << c.tm << c.td;
    EXPECT_EQ(p.field, c.field) << c.fy << c.fm << c.fd << "-" << c.ty << c.tm << c.td;
  }
  // Single digits are accepted and padded, so "9" becomes "09". The padding matters: eight-digit
  // dates of equal length sort as text in the order of the calendar.
  const PeriodCheck p = CheckPeriod("1403", "1", "1", "1403", "1", "9", today);
  EXPECT_EQ(p.from, "14030101");
  EXPECT_EQ(p.to, "14030109");
  EXPECT_EQ(p.toSlashed, "1403/01/09");
}

}  // namespace
