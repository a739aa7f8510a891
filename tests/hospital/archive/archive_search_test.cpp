// The archive's filter over registered sheet headers, on both databases: each field a
// beginning of its column, typed text plain text, each bound of the date and time window
// alone, the list in the day's order or sorted by one column.
#include <gtest/gtest.h>

#include <QStringList>

#include "hospital/archive/core/archive_search.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"

namespace {

using hospital::ArchiveFilter;
using hospital::ArchiveOrder;

// Puts the nine archive sheets into the backend's database before each test, then runs list
// statements against them. Tests build a statement from a filter, a day or a discharge text and
// compare the sheet numbers in order, so both a wrong row and a wrong position fail.
class ArchiveSearch : public hospitaltest::SheetDb {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    // A skip raised in the base SetUp does not end this function, so it returns here before using
    // conn().
    if (IsSkipped()) return;
    hospitaltest::InsertArchiveSheets(conn());
  }

  // Runs the statement twice, for the rows and for the count, so each list checked also proves
  // that the two agree. A mismatch is non-fatal and the numbers are still returned.
  std::vector<qint64> listed(const hospital::ArchiveStatement& st) {
    const std::vector<qint64> numbers = hospital::ListedNumbers(conn(), st);
    EXPECT_EQ(hospital::ListedCount(conn(), st), int(numbers.size()));
    return numbers;
  }
};

struct FilterCase {
  const char* name;
  // A plain function pointer: the table's lambdas convert to it only while they capture nothing.
  void (*fill)(ArchiveFilter&);
  std::vector<qint64> expected;  // in the day's order
};

// The day's order is date, then time: on 1402/04/30 sheet 19 (10:00) comes before 18 (11:00).
const FilterCase kFilterCases[] = {
    {"NothingTyped", [](ArchiveFilter&) {}, {19, 18, 17, 11, 15, 12, 13, 16, 14}},
    {"SideListOneFindsTenToFifteen", [](ArchiveFilter& f) { f.sideList = "1"; }, {11, 12, 13}},
    {"YearAndMonth", [](ArchiveFilter& f) { f.date = "1402/05"; }, {17, 11, 15, 12, 13, 16}},
    {"MonthInPersianDigits", [](ArchiveFilter& f) { f.date = QStringLiteral("۱۴۰۲/۰۶"); }, {14}},
    {"DashLeavesOutConsumablesAndDischarged", [](ArchiveFilter& f) { f.discharge = "-"; },
     {19, 18, 17, 11, 15, 12, 16}},
    {"ThreeDaysEightToFourteen",
     [](ArchiveFilter& f) {
       // The time bounds apply within each day, not from the first moment to the last: on 05/04
       // sheet 15 (07:59:59) and sheet 12 (14:30) both drop out. Sheet 13, at exactly 08:00:00,
       // stays.
       f.fromDate = "14020503";
       f.toDate = "14020505";
       f.fromTime = "08:00:00";
       f.toTime = "14:00:00";
     },
     {11, 13}},
    {"ThreeOfTheFourBounds",
     [](ArchiveFilter& f) {
       // Without the upper time, sheet 12 (14:30) comes back, while 15 still misses the lower
       // bound by one second.
       f.fromDate = "1402/05/03";
       f.toDate = "1402/05/05";
       f.fromTime = "08:00:00";
     },
     {11, 12, 13}},
    {"FromDateAlone", [](ArchiveFilter& f) { f.fromDate = "14020505"; }, {13, 16, 14}},
    {"ToDateAlone", [](ArchiveFilter& f) { f.toDate = "14020502"; }, {19, 18, 17}},
    {"ToDateOfAMonthReachesItsLastDay", [](ArchiveFilter& f) { f.toDate = "140204"; }, {19, 18}},
    {"FromTimeAlone", [](ArchiveFilter& f) { f.fromTime = "10:00:00"; }, {19, 18, 17, 12, 16, 14}},
    {"ToTimeAlone", [](ArchiveFilter& f) { f.toTime = "09:00:00"; }, {11, 15, 13}},
    {"Returns", [](ArchiveFilter& f) { f.documentType = QStringLiteral("مرجوعي"); }, {15}},
    {"PlainSheets", [](ArchiveFilter& f) { f.documentType = QStringLiteral("عادي"); },
     {19, 18, 17, 11, 12, 13, 16, 14}},
    {"QuoteAndPercentLiteral", [](ArchiveFilter& f) { f.family = "D'Arc%"; }, {16}},
    {"QuoteBeginsTwo", [](ArchiveFilter& f) { f.family = "D'Arc"; }, {17, 16}},
    {"UnderscoreLiteral", [](ArchiveFilter& f) { f.family = "A_"; }, {18}},
    {"RowNumberBeginning", [](ArchiveFilter& f) { f.rowNumber = "1"; }, {11, 13}},
    {"SheetNumber", [](ArchiveFilter& f) { f.number = QStringLiteral("۱۳"); }, {13}},
    {"EditedMark", [](ArchiveFilter& f) { f.editMark = QStringLiteral("ويرايش"); }, {12}},
    {"NotEditedMark", [](ArchiveFilter& f) { f.editMark = QStringLiteral("عدم"); }, {19, 18, 17, 11, 15, 13, 16, 14}},
    {"DocumentGroup", [](ArchiveFilter& f) { f.group = QStringLiteral("تک"); }, {11}},
    {"RecordAndFamilyTogether",
     [](ArchiveFilter& f) {
       // All nine records begin with "31"; the family leaves 14 and 11, and the dash drops 14,
       // which has a discharge date.
       f.record = "31";
       f.family = QStringLiteral("رضا");
       f.discharge = "-";
     },
     {11}},
};

TEST_P(ArchiveSearch, FilterAsOneTable) {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    // A fresh filter for each case, so no field carries over from the one before.
    ArchiveFilter f;
    c.fill(f);
    EXPECT_EQ(listed(hospital::ArchiveSearch(f)), c.expected);
  }
}

TEST_P(ArchiveSearch, SortedByOneColumnTiesByNumber) {
  ArchiveFilter f;
  // Ties ignore the time: 18 precedes 19 and 12 precedes 15, the reverse of the day's order.
  EXPECT_EQ(listed(hospital::ArchiveSearch(f, ArchiveOrder::kDate)),
            (std::vector<qint64>{18, 19, 17, 11, 12, 15, 13, 16, 14}));
  EXPECT_EQ(listed(hospital::ArchiveSearch(f, ArchiveOrder::kNumber)),
            (std::vector<qint64>{11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // The same filter goes on, so the sort now works on a narrowed list, without 13 and 14.
  f.discharge = "-";
  EXPECT_EQ(listed(hospital::ArchiveSearch(f, ArchiveOrder::kRecord)),
            (std::vector<qint64>{11, 12, 15, 16, 17, 18, 19}));
}

TEST_P(ArchiveSearch, DayAndDischargeListsAreWhole) {
  // These lists match the whole text, unlike the filter's date: "1402/04" finds nothing here.
  EXPECT_EQ(listed(hospital::DayList("1402/04/30")), (std::vector<qint64>{19, 18}));
  EXPECT_EQ(listed(hospital::DayList("1402/04")), std::vector<qint64>{});
  EXPECT_EQ(listed(hospital::DischargeList("-")), (std::vector<qint64>{19, 18, 17, 11, 15, 12, 16}));
  EXPECT_EQ(listed(hospital::DischargeList("0000/00/00")), std::vector<qint64>{13});
  EXPECT_EQ(listed(hospital::DischargeList("-", ArchiveOrder::kNumber)), (std::vector<qint64>{11, 12, 15, 16, 17, 18, 19}));
}

// The TEST_P bodies run only through this instantiation, once per backend.
INSTANTIATE_TEST_SUITE_P(Backends, ArchiveSearch, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
