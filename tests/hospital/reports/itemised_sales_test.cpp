// The itemised sales of a period on both databases: the hospital's goods and documents
// per day beside the counter's, in one statement each, and the panel's F6, F7 and F8
// driven through the keys from the from-date.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <QVariantMap>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/header/core/header_schema.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using hospital::reports::ItemisedReport;

// Registered sheets and counter prescriptions around the period 1402/05/01 - 1402/05/03.
struct SalesSheet {
  qint64 numfa;
  const char* kind;
  const char* marjoo;
  const char* day;  // yyyy/mm/dd
  qint64 jambah, haghfa, ghabel;
};
struct SalesLine {
  qint64 numfa;
  int radef;
  qint64 cod1;
  const char* namber;
  qint64 saltot;
};
struct CounterRx {
  qint64 numfa;
  const char* noefro;
  const char* day;
  qint64 jambah, haghfa, jamtot;
};

const SalesSheet kSheets[] = {
    {1, "A", "عادي", "1402/05/01", 3000, 500, 3500},    {7, "A", "عادي", "1402/05/01", 1000, 200, 1200},
    {2, "A", "عادي", "1402/05/03", 15000, 0, 15000},    {3, "B", "مرجوعي", "1402/05/02", 40000, 0, 40000},
    {4, "C", "عادي", "1402/05/02", 20000, 700, 20700},  {5, "A", "عادي", "1402/04/31", 9000, 0, 9000},
    {6, "A", "عادي", "1402/05/04", 9000, 0, 9000},
};
const SalesLine kLines[] = {
    {1, 1, 101, "0.1", 1000}, {1, 2, 101, "0.2", 2000}, {2, 1, 101, "1.5", 15000}, {3, 1, 102, "2", 40000},
    {4, 1, 102, "1", 20000},  {5, 1, 101, "9", 9000},   {6, 1, 101, "9", 9000},   {7, 1, 101, "0.1", 1000},
};
const CounterRx kCounter[] = {
    {901, "آزاد", "1402/05/01", 2500, 1000, 3500},
    {902, "تامين اجتماعي", "1402/05/01", 5000, 1500, 2000},
    {903, "آزاد", "1402/05/04", 7000, 0, 7000},
};
const SalesLine kCounterLines[] = {{901, 1, 101, "0.25", 2500}, {902, 1, 101, "0.5", 5000}, {903, 1, 101, "7", 7000}};

QString Digits(const char* day) { return QString::fromUtf8(day).remove(QLatin1Char('/')); }

void InsertSales(db::Connection& conn) {
  const auto sheetOf = [](qint64 numfa) -> const SalesSheet& {
    for (const SalesSheet& s : kSheets)
      if (s.numfa == numfa) return s;
    return kSheets[0];
  };
  const auto rxOf = [](qint64 numfa) -> const CounterRx& {
    for (const CounterRx& c : kCounter)
      if (c.numfa == numfa) return c;
    return kCounter[0];
  };
  for (const SalesSheet& s : kSheets)
    db::InsertRow(conn, "AA2",
                  {{"NUMFA", s.numfa}, {"SHOMAR", s.numfa}, {"TARIKS", s.day}, {"TARIK1", Digits(s.day)},
                   {"BB", s.kind}, {"MARJOO", QString::fromUtf8(s.marjoo)}, {"JAMBAH", s.jambah},
                   {"HAGHFA", s.haghfa}, {"GHABEL", s.ghabel}, {"STKMOV", 0}});
  for (const SalesLine& l : kLines) {
    const SalesSheet& s = sheetOf(l.numfa);
    db::InsertRow(conn, "AA22",
                  {{"NUMFA", l.numfa}, {"RADEF", l.radef}, {"COD1", l.cod1}, {"NAMBER", l.namber},
                   {"SALTOT", l.saltot}, {"BB", s.kind}, {"MARJOO", QString::fromUtf8(s.marjoo)},
                   {"TARIKH", s.day}, {"TARIK1", Digits(s.day)}});
  }
  for (const CounterRx& c : kCounter)
    db::InsertRow(conn, "C2",
                  {{"NUMFA", c.numfa}, {"SHOMAR", c.numfa}, {"TARIKS", c.day}, {"TARIK1", Digits(c.day)},
                   {"NOEFRO", QString::fromUtf8(c.noefro)}, {"JAMBAH", c.jambah}, {"HAGHFA", c.haghfa},
                   {"JAMTOT", c.jamtot}, {"STKMOV", 0}});  // records of sales alone, as the sheets: no stock moved
  for (const SalesLine& l : kCounterLines)
    db::InsertRow(conn, "C22",
                  {{"NUMFA", l.numfa}, {"RADEF", l.radef}, {"COD1", l.cod1}, {"NAMBER", l.namber},
                   {"SALTOT", l.saltot}, {"TARIKH", rxOf(l.numfa).day}, {"TARIK1", Digits(rxOf(l.numfa).day)}});
}

// A value as a test compares it: "~" for null; a quantity that is not exactly its
// hundredths (summed in floating point) is marked.
QString Shown(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("~");
  const QString s = db::Dataset::displayText(v);
  if (v.typeId() == QMetaType::Double && v.toDouble() != std::round(v.toDouble() * 100) / 100.0)
    return s + QStringLiteral(" (inexact)");
  return s;
}

class ItemisedSales : public hospitaltest::SheetDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = SheetDb::migrations();
    for (db::Migration& m : dispensing::header::DispensingHeaderMigrations()) all.push_back(std::move(m));
    return all;
  }
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InsertSales(conn());
  }

  // The report's rows over the period, each as its columns' values.
  std::vector<QStringList> rows(ItemisedReport report, const QStringList& columns, const char* from = "1402/05/01",
                                const char* to = "1402/05/03") {
    const dispensing::archive::ReportPeriod period =
        dispensing::archive::CheckReportPeriod(QString::fromUtf8(from), QString::fromUtf8(to));
    EXPECT_TRUE(period.ok()) << period.error.toStdString();
    db::Dataset ds(&conn());
    ds.setSql(hospital::reports::ItemisedSalesSql(report));
    const QVariantMap values = hospital::reports::ItemisedSalesValues(report, period, QStringLiteral("مريم احمدي"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    std::vector<QStringList> out;
    for (bool more = ds.first(); more; more = ds.next()) {
      QStringList r;
      for (const QString& c : columns) r << Shown(ds.value(c));
      EXPECT_EQ(ds.text(QStringLiteral("OPRATO")), QStringLiteral("مريم احمدي"));
      out.push_back(r);
    }
    return out;
  }
};

const QStringList kGoodsColumns = {"COD1", "BB", "TARIKH", "NAMBER", "ADI", "TADI", "AAD", "BBA", "BBB", "BBC"};
const QStringList kAmountColumns = {"ASALTO", "MARJOO", "TMARJOO", "MBBA", "MBBB", "MBBC", "MSALTO"};

// The hospital's groups per goods item, kind, document type and day (an item on two days
// gives two rows; 0.1 + 0.2 summed exactly), the return with its count alone, then the
// counter's item of the day; the sheets a day before and after the period left out.
const std::vector<QStringList> kGoodsRows = {
    {"101", "A", "1402/05/01", "0.4", "عادي", "0.4", "~", "0.4", "~", "~"},
    {"102", "B", "1402/05/02", "2", "~", "~", "~", "~", "~", "~"},
    {"102", "C", "1402/05/02", "1", "عادي", "1", "~", "~", "~", "1"},
    {"101", "A", "1402/05/03", "1.5", "عادي", "1.5", "~", "1.5", "~", "~"},
    {"101", "D", "1402/05/01", "0.75", "عادي", "0.75", "0.75", "~", "~", "~"},
};

TEST_P(ItemisedSales, ByCountGivesOneRowPerItemKindTypeAndDay) {
  EXPECT_EQ(rows(ItemisedReport::kByCount, kGoodsColumns), kGoodsRows);
  // The by-count report fills no amount; the return sheet's row is marked and counted in
  // the return columns, as the by-amount report does, so that no total takes it as a sale.
  const std::vector<QStringList> returns = {
      {"~", "~", "~", "~", "~", "~", "~"},
      {"~", "مرجوعي", "2", "~", "2", "~", "~"},
      {"~", "~", "~", "~", "~", "~", "~"},
      {"~", "~", "~", "~", "~", "~", "~"},
      {"~", "~", "~", "~", "~", "~", "~"},
  };
  EXPECT_EQ(rows(ItemisedReport::kByCount, kAmountColumns), returns);
}

TEST_P(ItemisedSales, ByPriceAddsTheAmountsAndTheReturnColumnsOnly) {
  EXPECT_EQ(rows(ItemisedReport::kByPrice, kGoodsColumns), kGoodsRows);
  const std::vector<QStringList> amounts = {
      {"4000", "~", "~", "~", "~", "~", "~"},
      {"~", "مرجوعي", "2", "~", "2", "~", "40000"},
      {"20000", "~", "~", "~", "~", "~", "~"},
      {"15000", "~", "~", "~", "~", "~", "~"},
      {"7500", "~", "~", "~", "~", "~", "~"},
  };
  EXPECT_EQ(rows(ItemisedReport::kByPrice, kAmountColumns), amounts);
}

TEST_P(ItemisedSales, ByDocumentNamesTheGroupsAndMarksTheReturns) {
  const std::vector<QStringList> expected = {
      {"نسخ بيماران بستري", "4000", "700", "4700", "2", "عادي", "1402/05/01"},
      {"برگه هاي اتاق عمل مرجوعي", "-40000", "0", "-40000", "1", "مرجوعي", "1402/05/02"},
      {"کالاهاي مصرفي بخش", "20000", "700", "20700", "1", "عادي", "1402/05/02"},
      {"نسخ بيماران بستري", "15000", "0", "15000", "1", "عادي", "1402/05/03"},
      // Every sale type of the counter is "سرپايي"; its payable is the grand total.
      {"سرپايي", "2500", "1000", "3500", "1", "عادي", "1402/05/01"},
      {"سرپايي", "5000", "1500", "2000", "1", "عادي", "1402/05/01"},
  };
  EXPECT_EQ(rows(ItemisedReport::kByDocument, {"BB", "JAMBAH", "HAGHFA", "GABEL", "TEDAD", "MARJOO", "TARIKH"}),
            expected);
}

TEST_P(ItemisedSales, OneDayPeriodHoldsThatDayAlone) {
  const std::vector<QStringList> expected = {{"102", "B", "2"}, {"102", "C", "1"}};
  EXPECT_EQ(rows(ItemisedReport::kByCount, {"COD1", "BB", "NAMBER"}, "1402/05/02", "1402/05/02"), expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, ItemisedSales, testsupport::AllBackends());

// ---- The panel, through the keys -------------------------------------------------------

class ItemisedSalesScreen : public hospitaltest::SheetScreen {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = SheetScreen::migrations();
    for (db::Migration& m : dispensing::header::DispensingHeaderMigrations()) all.push_back(std::move(m));
    return all;
  }
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    InsertSales(conn());
    common::Session().pharmacyName = QStringLiteral("داروخانه شفا");
    if (Form67) Form67->hide();
    // F5 the archive, F2 its reports.
    key(Qt::Key_F5);
    key(Qt::Key_F2);
    panel = form->Panel14;
    ASSERT_TRUE(panel->isVisible());
  }
  void TearDown() override {
    if (Form67) Form67->hide();
    SheetScreen::TearDown();
  }
  // The period typed as the operator types it: into the from-date, then the to-date.
  void period(const QString& from, const QString& to) {
    panel->MaskEdit15->setFocus(Qt::MouseFocusReason);
    panel->MaskEdit15->selectAll();
    key(Qt::Key_Backspace);
    type(from);
    panel->MaskEdit16->setFocus(Qt::MouseFocusReason);
    panel->MaskEdit16->selectAll();
    key(Qt::Key_Backspace);
    type(to);
  }

  hospital::ReportsPanel* panel = nullptr;
};

TEST_P(ItemisedSalesScreen, EachKeyShowsItsReportWithThePeriodInTheHeader) {
  struct Case {
    int key;
    bool persian;
    const char* layout;
    int rows;
  };
  const Case cases[] = {{Qt::Key_F6, false, "A/G-EN1", 5},
                        {Qt::Key_F6, true, "A/G-F1", 5},
                        {Qt::Key_F7, true, "A/G-F2", 5},
                        {Qt::Key_F8, false, "A/H-F1", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    (c.persian ? panel->RadioButton19 : panel->RadioButton18)->setChecked(true);
    period(QStringLiteral("14020501"), QStringLiteral("14020503"));
    key(c.key);
    ASSERT_TRUE(testsupport::AnswerMessages().isEmpty());
    ASSERT_TRUE(Form67->isVisible());
    EXPECT_EQ(Form67->document().layoutId, QString::fromUtf8(c.layout));
    EXPECT_EQ(Form67->document().rowCount, c.rows);
    const QString page = Form67->document().pageText(0);
    for (const char* v : {"1402/05/01", "1402/05/03", "داروخانه شفا"}) EXPECT_TRUE(page.contains(QString::fromUtf8(v)));
    EXPECT_TRUE(panel->Edit150->text().isEmpty());
    // The report is a window of its own; back on the screen the from-date has the focus.
    EXPECT_EQ(form->focusWidget(), panel->MaskEdit15);
    Form67->hide();
  }
}

TEST_P(ItemisedSalesScreen, AnIncompleteOrReversedPeriodIsRefused) {
  struct Case {
    const char* from;
    const char* to;
    bool message;
  };
  // Both ends empty: nothing but the focus; one end empty, not a date or reversed: a message.
  const Case cases[] = {{"", "", false},
                        {"", "14020503", true},
                        {"14020501", "", true},
                        {"14021301", "14021302", true},
                        {"14020503", "14020501", true}};
  for (const Case& c : cases) {
    for (int k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) {
      SCOPED_TRACE(std::string(c.from) + "-" + c.to + " key " + std::to_string(k));
      period(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
      key(k);
      EXPECT_EQ(testsupport::AnswerMessages().size(), c.message ? 1 : 0);
      QApplication::processEvents();
      EXPECT_FALSE(Form67->isVisible());
      EXPECT_EQ(focused(), panel->MaskEdit15);
    }
  }
}

// A statement the database refuses is reported in the error box; no report opens.
TEST_P(ItemisedSalesScreen, ARefusedStatementIsReported) {
  // The sales' claims on insurers' prescriptions refer to the sales: they go first.
  conn().exec(QStringLiteral("DROP TABLE \"SALE_CLAIM\""));
  conn().exec(QStringLiteral("DROP TABLE \"SALE_CLAIM_LINE\""));
  conn().exec(QStringLiteral("DROP TABLE \"C2\""));
  period(QStringLiteral("14020501"), QStringLiteral("14020503"));
  const int boxes = common::ErrorBoxesShown();
  key(Qt::Key_F8);
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1);
  EXPECT_FALSE(Form67->isVisible());
  EXPECT_TRUE(panel->Edit150->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ItemisedSalesScreen, testsupport::AllBackends());

}  // namespace
