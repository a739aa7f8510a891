// The archive's sums of amounts payable: the year's chart month by month from one grouped
// statement and the total of the listed sheets, on both databases; and both on the screen
// through their keys (F10, F2 and F9 of the chart; F11 and leaving the sum).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinterInfo>

#include "common/message_window.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/core/year_chart.h"
#include "hospital/archive/year_chart_panel.h"
#include "printing/month_chart.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using hospitaltest::ArchiveSheet;

// One sheet of a date, a document type and an amount payable.
void Sheet(db::Connection& conn, qint64 numfa, const char* date, const char* type, qint64 payable) {
  hospitaltest::InsertArchiveSheet(conn, ArchiveSheet{numfa, date, "10:00:00", "-", "غيرجانبي", type, "رضايي", 1, "3110"},
                                   {{"GHABEL", payable}});
}

// A month's total, or -1 for a month without sheets.
std::vector<qint64> Months(const hospital::YearMonths& m) {
  std::vector<qint64> out;
  for (const auto& v : m) out.push_back(v ? *v : -1);
  return out;
}

class YearChart : public hospitaltest::SheetDb {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped()) return;
    Sheet(conn(), 1, "1402/01/05", "عادي", 1000);
    Sheet(conn(), 2, "1402/01/20", "عادي", 2500);
    Sheet(conn(), 3, "1402/01/10", "مرجوعي", 700);
    Sheet(conn(), 4, "1402/12/29", "عادي", 4000000000000);  // beyond 32 bits
    Sheet(conn(), 5, "1402/12/30", "عادي", 5000000000000);
    Sheet(conn(), 6, "1401/12/30", "عادي", 5);  // the years around
    Sheet(conn(), 7, "1403/01/01", "عادي", 7);
  }
};

TEST_P(YearChart, MonthsOfTheYearByDocumentType) {
  struct Case {
    const char* year;
    const char* kind;
    qint64 january, december;  // -1: no sheet
  };
  const Case cases[] = {
      {"1402", "عادي", 3500, 9000000000000},  // the return left out
      {"1402", "", 2800, 9000000000000},      // every sheet, the return taken off
      {"1402", "مرجوعي", 700, -1},
      {"1402", "%", -1, -1},  // typed text is taken literally
      {"۱۴۰۲", "عادي", 3500, 9000000000000},
      {"1404", "", -1, -1},  // a year without sheets: twelve empty months
  };
  for (const Case& c : cases) {
    const auto months =
        hospital::SheetYearPayables(conn(), QString::fromUtf8(c.year), QString::fromUtf8(c.kind));
    ASSERT_TRUE(months.has_value()) << c.year << " " << c.kind;
    std::vector<qint64> expected(12, -1);
    expected[0] = c.january;
    expected[11] = c.december;
    EXPECT_EQ(Months(*months), expected) << c.year << " " << c.kind;
  }
}

TEST_P(YearChart, AYearThatIsNotFourDigitsDrawsNothing) {
  for (const char* bad : {"", "140", "14023", "14a2", "1402/", "-402"})
    EXPECT_FALSE(hospital::SheetYearPayables(conn(), QString::fromUtf8(bad), QStringLiteral("عادي")).has_value())
        << bad;
}

TEST_P(YearChart, TotalOfTheListedSheets) {
  hospital::ArchiveFilter year;
  year.date = QStringLiteral("1402");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(year);
  hospital::ListedPayables t = hospital::SumListedPayables(conn(), &listed);
  ASSERT_TRUE(t.ok()) << t.error.toStdString();
  EXPECT_EQ(t.count, 5);
  EXPECT_EQ(t.sum, 9000000002800) << "the return sheet taken off the sheets listed beside it";
  // Nothing listed, and no list at all: "0" of "0".
  hospital::ArchiveFilter none;
  none.record = QStringLiteral("0000");
  const hospital::ArchiveStatement empty = hospital::ArchiveSearch(none);
  for (const hospital::ArchiveStatement* st : {&empty, static_cast<const hospital::ArchiveStatement*>(nullptr)}) {
    t = hospital::SumListedPayables(conn(), st);
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.sum, 0);
  }
}

TEST_P(YearChart, ATotalBeyondSixtyFourBitsIsRefusedWhole) {
  Sheet(conn(), 8, "1399/01/01", "عادي", 5000000000000000000);
  Sheet(conn(), 9, "1399/01/02", "عادي", 5000000000000000000);
  hospital::ArchiveFilter year;
  year.date = QStringLiteral("1399");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(year);
  const hospital::ListedPayables t = hospital::SumListedPayables(conn(), &listed);
  EXPECT_EQ(t.error, hospital::kPayablesTooLarge);
  EXPECT_EQ(t.sum, 0);
  EXPECT_EQ(t.count, 0);
}

TEST_P(YearChart, AnAmountThatIsNotAWholeNumberIsNamed) {
  // Only SQLite keeps a text in a whole-number column.
  if (conn().dialect().isPostgres()) GTEST_SKIP() << "the column refuses the text";
  Sheet(conn(), 8, "1399/01/01", "عادي", 10);
  Sheet(conn(), 9, "1399/01/02", "عادي", 20);
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"GHABEL\" = '12.5x' WHERE \"NUMFA\" = 9"));
  testdb_->expectAuditFindings({QStringLiteral("AA2 NUMFA 9: GHABEL (JAMBAH + HAGHFA + AHKTELAF) is 12.5x, expected 20")});
  hospital::ArchiveFilter year;
  year.date = QStringLiteral("1399");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(year);
  const hospital::ListedPayables t = hospital::SumListedPayables(conn(), &listed);
  EXPECT_EQ(t.error, hospital::kUnreadablePayable.arg(QStringLiteral("9"), QStringLiteral("12.5x")));
  EXPECT_EQ(t.sum, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, YearChart, testsupport::AllBackends(), testsupport::BackendName);

// The screen: the archive opened with F5 over the day's sheets, the chart and the total
// through the keys.
class ChartScreen : public hospitaltest::SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Sheet(conn(), 31, "1405/09/19", "عادي", 3000000000);  // the day's, beyond 32 bits together
    Sheet(conn(), 32, "1405/09/19", "عادي", 2000000000);
    Sheet(conn(), 33, "1405/09/19", "مرجوعي", 700);
    Sheet(conn(), 34, "1405/02/01", "عادي", 1000);
    key(Qt::Key_F5);
    ASSERT_FALSE(form->Panel8->isHidden());
  }
  QString caption() const { return form->windowTitle().trimmed(); }
  int leadingBlanks() const {
    const QString t = form->windowTitle();
    return int(t.size() - QStringView(t).trimmed().size());
  }
  std::vector<qint64> bars() const { return Months(form->Panel15->DBChart1->months()); }
};

TEST_P(ChartScreen, F10DrawsTheYearAndF9ClosesIt) {
  EXPECT_EQ(form->Panel8->Edit28->text(), QStringLiteral("1405"));
  key(Qt::Key_F10);
  ASSERT_FALSE(form->Panel15->isHidden());
  EXPECT_EQ(focused(), form->Panel15->Button20);
  EXPECT_TRUE(form->Panel30->isHidden());
  EXPECT_EQ(form->Panel15->DBChart1->title(), QStringLiteral("نمودارمبلغ ماهيانه از نسخه هاي بيمارستاني 1405"));
  EXPECT_EQ(caption(), QStringLiteral("***  نمودارنسخه پيچي بيمارستاني  ***"));
  EXPECT_EQ(leadingBlanks(), 136);
  std::vector<qint64> expected(12, -1);
  expected[1] = 1000;
  expected[8] = 5000000000;  // the return left out under "عادي"
  EXPECT_EQ(bars(), expected);

  // Drawn again with the filter emptied: every sheet, the return taken off, still twelve
  // months.
  form->Panel15->Edit71->setFocus();
  form->Panel15->Edit71->selectAll();
  key(Qt::Key_Backspace);
  key(Qt::Key_F10);
  expected[8] = 4999999300;
  EXPECT_EQ(bars(), expected);
  EXPECT_EQ(focused(), form->Panel15->Button20);

  // F2 prints it; without a printer it says so and the chart stays.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    key(Qt::Key_F2);
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList({QStringLiteral("چاپگري براي چاپ نمودار تعريف نشده است.")}));
    EXPECT_FALSE(form->Panel15->isHidden());
    QApplication::setActiveWindow(form);
    form->Panel15->Button20->setFocus();
  }

  // The focus goes with the chart straight to the archive's way back, never passing
  // through a field of the sheet behind the archive (the bed refuses it with an error).
  const int errorBoxes = common::ErrorBoxesShown();
  key(Qt::Key_F9);
  EXPECT_EQ(common::ErrorBoxesShown(), errorBoxes);
  EXPECT_TRUE(form->Panel15->isHidden());
  EXPECT_FALSE(form->Panel8->isHidden());
  EXPECT_EQ(focused(), form->Panel8->Button10);
  EXPECT_EQ(caption(), QStringLiteral("***  جستجوي نسخه پيچي بيمارستاني  ***"));
  EXPECT_EQ(leadingBlanks(), 131);
}

TEST_P(ChartScreen, AYearNotOfFourDigitsIsRefused) {
  form->Panel8->Edit28->setFocus();
  form->Panel8->Edit28->selectAll();
  type(QStringLiteral("14"));
  key(Qt::Key_F10);
  EXPECT_TRUE(form->Panel15->isHidden());
  EXPECT_TRUE(form->Panel30->isHidden());
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList({hospital::kBadChartYear}));
}

TEST_P(ChartScreen, F11SumsTheListedSheetsAndLeavingClearsTheSum) {
  // The archive opens on the day's regular sheets: the return is not listed.
  form->Panel8->ADOQuery9->last();
  const qint64 lastListed = form->Panel8->selected()->number;
  form->Panel8->ADOQuery9->first();
  ASSERT_NE(form->Panel8->selected()->number, lastListed);
  key(Qt::Key_F11);
  // The sum walked the list to its end: the last listed sheet is selected.
  ASSERT_TRUE(form->Panel8->selected().has_value());
  EXPECT_EQ(form->Panel8->selected()->number, lastListed);
  EXPECT_EQ(form->Panel8->Edit159->text(), QStringLiteral("5000000000"));
  EXPECT_EQ(form->Panel8->Edit23->text(), QStringLiteral("2"));
  EXPECT_EQ(focused(), form->Panel8->Edit159);
  form->Panel8->Edit15->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(form->Panel8->Edit159->text().isEmpty());
  EXPECT_TRUE(form->Panel8->Edit23->text().isEmpty());

  // An empty list: "0" of "0".
  type(QStringLiteral("9999"));
  key(Qt::Key_F11);
  EXPECT_EQ(form->Panel8->Edit159->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Panel8->Edit23->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ChartScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
