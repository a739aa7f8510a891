// The hospital's store request and purchase orders: the purchase order with the last
// purchase over the hospital's sheet lines and the counter's sale lines in one statement,
// and the three reports driven from the reports panel by their keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "tests/support/goods_rows.h"
#include "db/dataset.h"
#include "dispensing/header/core/header_schema.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/order_reports.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "printing/report_renderer.h"
#include "purchases/core/purchase_schema.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace {

// The statement tests pass this as today, which fixes the period counted for an item with no
// purchase: 1403/07/21 to 1403/08/20 with both ends included, 10 days of the seventh month and 20
// of the eighth, 30 in all.
const QString kOrdersToday = QStringLiteral("1403/08/20");

// Goods, purchase lines, hospital sheet lines and counter sale lines.
struct OrderRows {
  // Borrowed from the fixture, so a helper must not outlive the test that made it.
  db::Connection& conn;

  // Returns the new item's COD1, which the other helpers take. An item is short only when its
  // supply is strictly below its minimum: 1 against 5 is listed, 5 against 5 is not. The default
  // group and usable mark make an ordinary item in use.
  qint64 goods(const char* name, int supply, int minimum, const char* group = "دارو", const char* usable = "دارد") {
    return testsupport::InsertGoods(conn,
                         {{"NAME1", name}, {"GROHKA", QString::fromUtf8(group)}, {"USABLE", QString::fromUtf8(usable)},
                          {"SUPDRU", supply}, {"MINTOT", minimum}},
                         "COD1")
        .toLongLong();
  }
  // Writes a purchase as a header and a single line, which must agree on number, date, supplier
  // and total.
  void purchase(qint64 cod1, const char* date, const char* count, qint64 unit, const char* supplier) {
    // The counter is static, so it keeps rising across all the tests of the run. A braced list is
    // evaluated left to right, so SHOMAR and the line below get the number just raised for NUMFA.
    static qint64 number = 0;
    // The product is cut to a whole amount: 20 at 900 gives 18000.
    const qint64 total = qint64(unit * QString(count).toDouble());
    db::InsertRow(conn, "FA2", {{"NUMFA", ++number}, {"SHOMAR", number}, {"TARIKH", date},
                                {"NUMEFR", QString::fromUtf8(supplier)}, {"JAMBAH", total}});
    db::InsertRow(conn, "FA2-2", {{"NUMFA", number}, {"RADEF", 1}, {"COD1", cod1}, {"NAMBER", count},
                                  {"BUYUNI", unit}, {"BUYTOT", total}, {"TARIKH", date},
                                  {"NUMEFR", QString::fromUtf8(supplier)}, {"STOCKED", 0}});
  }
  // A registered sheet line as the registration writes its dates (and its sheet).
  void used(qint64 cod1, const char* date, const char* count, const char* marjoo = "عادي") {
    // Each call takes a new sheet number with RADEF 1, so two uses on one day are lines of two
    // different sheets and the statement has to add them up across sheets.
    static qint64 number = 0;
    // The date is stored twice, with slashes in TARIKH and as bare digits in TARIK1: 1403/08/07
    // becomes 14030807.
    hospitaltest::InsertArchiveLine(conn, {{"NUMFA", ++number}, {"RADEF", 1}, {"COD1", cod1}, {"NAMBER", count},
                                           {"TARIKH", date}, {"TARIK1", QString::fromLatin1(date).remove('/')},
                                           {"MARJOO", QString::fromUtf8(marjoo)}});
  }
  // A counter sale needs a header in C2 and a line in C22 under one number. The header keeps its
  // slashed date in TARIKS, the line in TARIKH.
  void sold(qint64 cod1, const char* date, const char* count) {
    static qint64 number = 0;
    db::InsertRow(conn, "C2", {{"NUMFA", ++number}, {"SHOMAR", number}, {"TARIKS", date},
                               {"TARIK1", QString::fromLatin1(date).remove('/')}, {"STKMOV", 0}});
    db::InsertRow(conn, "C22", {{"NUMFA", number}, {"RADEF", 1}, {"COD1", cod1}, {"NAMBER", count},
                                {"TARIKH", date}, {"TARIK1", QString::fromLatin1(date).remove('/')}});
  }
};

// Adds the counter's and the purchases' migrations to those of the fixture, since OrderRows writes
// to their tables as well as to the sheet lines. Both fixtures below build their database through
// this.
std::vector<db::Migration> OrderMigrations(std::vector<db::Migration> sheet) {
  return testsupport::Modules(
      {std::move(sheet), dispensing::header::DispensingHeaderMigrations(), purchases::PurchaseMigrations()});
}

class HospitalOrderWithUse : public hospitaltest::SheetDb {
 protected:
  std::vector<db::Migration> migrations() const override { return OrderMigrations(SheetDb::migrations()); }

  // "code date count unit total supplier day quantity" per row, in the statement's order.
  QString rows() {
    // Runs the statement with its values bound by name and flattens the result to one string, so a
    // test checks values, row count and order in a single comparison. Counts pass through a
    // double, so 20 and 20.00 read the same whatever scale a database returns.
    db::Dataset ds(&conn());
    ds.setSql(hospital::reports::OrderWithUseSql());
    const QVariantMap values = hospital::reports::OrderWithUseValues(kOrdersToday);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    QStringList out;
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
      out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(ds.text("COD1"), ds.text("TARIKH"), QString::number(ds.value("NAMBER").toDouble()),
                      ds.text("BUYUNI"), ds.text("BUYTOT"), ds.text("NUMEFR"), ds.text("SALEDAY"),
                      QString::number(ds.value("NAMBE1").toDouble()));
    return out.join(" | ");
  }
  // A new helper on each call costs nothing: its rows live in the database and its numbers in the
  // static counters.
  OrderRows data() { return {conn()}; }
};

// The last purchase, not the first, opens the period, and its own day belongs to it. Uses of one
// day are summed, 2 and 1.5 giving 3.5 on 1403/08/07, and the hospital's days come before the
// counter's although the sale of 08/06 is earlier than some of them.
TEST_P(HospitalOrderWithUse, EachDayOfUseSinceTheLastPurchaseThenTheCountersSales) {
  const qint64 x = data().goods("LOW", 1, 5);
  data().purchase(x, "1403/07/01", "10", 1000, "پخش الف");
  data().purchase(x, "1403/08/05", "20", 900, "پخش ب");  // the last purchase
  data().used(x, "1403/08/04", "5");                      // before it: not counted
  data().used(x, "1403/08/05", "1");                      // its own day counts
  data().used(x, "1403/08/07", "2");
  data().used(x, "1403/08/07", "1.5");
  data().used(x, "1403/08/12", "3");
  data().sold(x, "1403/08/01", "7");  // before the purchase
  data().sold(x, "1403/08/06", "4");
  // The part each row repeats: the last purchase's date, count, unit price, total and supplier. It
  // ends in a space so that the day and quantity can follow.
  const QString c = QString::number(x) + " 1403/08/05 20 900 18000 " + QStringLiteral("پخش ب ");
  EXPECT_EQ(rows(), QStringList({c + "1403/08/05 1", c + "1403/08/07 3.5", c + "1403/08/12 3",  // hospital
                                 c + "1403/08/06 4"})                                            // counter
                        .join(" | "))
      << rows().toStdString();
}

// A return sheet gives goods back to the pharmacy: its lines are taken off the use of
// their day, never added to it.
TEST_P(HospitalOrderWithUse, AReturnSheetTakesItsGoodsOffTheDaysUse) {
  const qint64 x = data().goods("LOW", 1, 5);
  data().purchase(x, "1403/08/05", "20", 900, "پخش ب");
  data().used(x, "1403/08/06", "3");
  data().used(x, "1403/08/06", "1", "مرجوعي");
  data().used(x, "1403/08/09", "0.5", "مرجوعي");  // a day with a return alone
  // The day of 08/06 nets 3 less 1, and a day with only a return goes negative. With no counter
  // sale, the second pass still gives a row with an empty day and 0, hence the two spaces before
  // that last 0.
  const QString c = QString::number(x) + " 1403/08/05 20 900 18000 " + QStringLiteral("پخش ب ");
  EXPECT_EQ(rows(), QStringList({c + "1403/08/06 2", c + "1403/08/09 -0.5", c + " 0"}).join(" | "))
      << rows().toStdString();
}

TEST_P(HospitalOrderWithUse, EveryItemHasARowInEachPassWhateverItsPurchasesAndUse) {
  const qint64 idle = data().goods("IDLE", 0, 5, "آرايشي");  // any group
  const qint64 bought = data().goods("BOUGHT", 2, 3);
  // The empty supplier is deliberate input: the row expected below shows "-" in its place.
  data().purchase(bought, "1403/08/10", "4", 500, "");
  data().used(bought, "1403/08/09", "2");  // the day before the purchase
  // With no purchase to count from, use is taken from the 30 days up to today instead.
  const qint64 never = data().goods("NEVER", 0, 5);
  data().used(never, "1403/07/20", "9");   // 31 days before today: outside the period counted
  data().used(never, "1403/07/21", "2");   // the first of the 30 days
  data().sold(never, "1403/08/20", "1");
  data().used(data().goods("FULL", 5, 5), "1403/08/15", "1");            // not below its minimum
  data().used(data().goods("OUT", 0, 5, "دارو", "ندارد"), "1403/08/15", "1");  // not in use
  const QString i = QString::number(idle), b = QString::number(bought), n = QString::number(never);
  // Rows run item by item, the hospital's pass before the counter's. An item never bought shows
  // 0000/00/00, zeros and "-" for its purchase, and a pass without use shows an empty day and 0.
  // The use of BOUGHT on 08/09 precedes its purchase on 08/10, so both its passes are empty.
  EXPECT_EQ(rows(), QStringList({i + " 0000/00/00 0 0 0 -  0", i + " 0000/00/00 0 0 0 -  0",
                                 b + " 1403/08/10 4 500 2000 -  0", b + " 1403/08/10 4 500 2000 -  0",
                                 n + " 0000/00/00 0 0 0 - 1403/07/21 2", n + " 0000/00/00 0 0 0 - 1403/08/20 1"})
                        .join(" | "))
      << rows().toStdString();
}

// The empty rows of a pass belong to listed items only: an item at or above its minimum, or not in
// use, gives no row even when it has use.
TEST_P(HospitalOrderWithUse, NothingBelowItsMinimumListsNothing) {
  data().used(data().goods("FULL", 10, 5), "1403/08/15", "1");
  data().goods("OUT", 0, 5, "دارو", "ندارد");
  EXPECT_EQ(rows(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, HospitalOrderWithUse, testsupport::AllBackends(), testsupport::BackendName);

// The reports panel over the archive, reached from the sheet screen with F5 and F2.
class HospitalOrderScreen : public hospitaltest::SheetScreen {
 protected:
  std::vector<db::Migration> migrations() const override { return OrderMigrations(SheetScreen::migrations()); }
  // A fatal failure or skip in the base SetUp does not stop this one by itself, so it is checked
  // before the screen is touched.
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::Session().pharmacyName = QStringLiteral("داروخانه بيمارستان");
    // The report window is a global that can outlast a test, so it is hidden here; otherwise a
    // window left from an earlier test would satisfy the visibility checks. It may not exist yet.
    if (Form67) Form67->hide();
  }
  // F2 opens the reports only while the archive is showing, so F5 must come first. A failed ASSERT
  // leaves just this helper, and the calling test goes on.
  void openReports() {
    key(Qt::Key_F5);
    ASSERT_FALSE(form->Panel8->isHidden());
    key(Qt::Key_F2);
    ASSERT_FALSE(form->Panel14->isHidden());
  }
  // The report window closed (or a message answered): the screen is the active window again.
  void backToScreen() {
    // Hiding the window also makes the next visibility check meaningful. The events are then
    // processed so that the activation has taken effect before another key is sent.
    Form67->hide();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  static QStringList cells() { return Form67->document().texts(-1, printing::ReportText::Cell); }
  static QStringList headerValues() { return Form67->document().texts(-1, printing::ReportText::FieldValue); }
  OrderRows data() { return {conn()}; }
};

// Two of the four items qualify, 1 below 5 and 0 below 2, the second from another group; the
// others are at 9 against 5 or not in use. Both keys must give the same two rows in either
// language.
TEST_P(HospitalOrderScreen, F11AndCtrlF1ListEveryItemBelowItsMinimumUnderTheirHeader) {
  data().goods("DRUG LOW", 1, 5);
  data().goods("CREAM LOW", 0, 2, "آرايشي");
  data().goods("DRUG FULL", 9, 5);
  data().goods("DRUG OUT", 0, 5, "دارو", "ندارد");
  openReports();

  // The cases run over one open panel without reopening it, so each also shows that the report
  // before it left the panel usable.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    bool persian;
    const char* layout;
  } cases[] = {
      {Qt::Key_F11, Qt::NoModifier, false, "A/I-EN1"},
      {Qt::Key_F1, Qt::ControlModifier, false, "A/J-EN1"},
      {Qt::Key_F11, Qt::NoModifier, true, "A/I-F1"},
      {Qt::Key_F1, Qt::ControlModifier, true, "A/J-F1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    (c.persian ? form->Panel14->RadioButton14 : form->Panel14->RadioButton13)->click();
    // Without this the second case could pass on the window still open from the first.
    backToScreen();
    key(c.key, c.mods);
    EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
    ASSERT_TRUE(Form67->isVisible());
    const printing::ReportDocument& doc = Form67->document();
    EXPECT_EQ(doc.layoutId, c.layout);
    EXPECT_EQ(doc.isRightToLeft(), c.persian);
    EXPECT_EQ(doc.rowCount, 2);
    EXPECT_TRUE(cells().contains("DRUG LOW") && cells().contains("CREAM LOW")) << cells().join(',').toStdString();
    EXPECT_TRUE(headerValues().contains(form->Edit12->text())) << headerValues().join(',').toStdString();
    // Edit150 is the field the layout rules read the report's code from; it must be empty again
    // once the report has opened, so no code lingers for a later request.
    EXPECT_EQ(form->Panel14->Edit150->text(), "");
  }
}

// A plain order with nothing short still opens, with its header and no rows, where Ctrl+F2 gives a
// message and no window.
TEST_P(HospitalOrderScreen, F11OpensWithItsHeaderWhenNothingIsShort) {
  data().goods("DRUG FULL", 9, 5);
  openReports();
  key(Qt::Key_F11);
  ASSERT_TRUE(Form67->isVisible());
  EXPECT_EQ(Form67->document().layoutId, "A/I-EN1");
  EXPECT_EQ(Form67->document().rowCount, 0);
  EXPECT_TRUE(headerValues().contains(form->Edit12->text()));
}

// Both outcomes are driven on one open panel: first the refusal, then, once a short item exists,
// the report. This shows that a refusal does not block the next attempt.
TEST_P(HospitalOrderScreen, CtrlF2ShowsBothPassesOrSaysNothingIsShort) {
  const qint64 full = data().goods("DRUG FULL", 9, 5);
  data().used(full, "1403/08/15", "1");
  // Taken before any report runs, to be compared with the tables left at the end.
  const QStringList tablesBefore = conn().database().tables();
  openReports();
  key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{hospital::reports::kNothingToOrder});
  EXPECT_FALSE(Form67->isVisible());
  // The early exit must also put the progress bar away.
  EXPECT_TRUE(form->Panel14->ProgressBar2->isHidden());

  // Both the use of 08/07 and the sale of 08/08 fall after the purchase of 08/05, so each pass has
  // exactly one day to show.
  const qint64 low = data().goods("DRUG LOW", 1, 5);
  data().purchase(low, "1403/08/05", "20", 900, "پخش ب");
  data().used(low, "1403/08/07", "3");
  data().sold(low, "1403/08/08", "2");
  form->Panel14->RadioButton14->click();
  backToScreen();
  key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_TRUE(Form67->isVisible());
  EXPECT_EQ(Form67->document().layoutId, "A/K-F1");
  EXPECT_EQ(Form67->document().rowCount, 2);  // the hospital's day and the counter's day
  EXPECT_TRUE(cells().contains(QStringLiteral("پخش ب"))) << cells().join(',').toStdString();
  EXPECT_TRUE(headerValues().contains(form->Edit12->text()));
  EXPECT_EQ(form->Panel14->Edit150->text(), "");
  // The header travels with the request: no staging table is made.
  EXPECT_EQ(conn().database().tables(), tablesBefore);
}

// Each screen test runs once for every database backend, so keys, layouts and row counts must
// agree on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, HospitalOrderScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
