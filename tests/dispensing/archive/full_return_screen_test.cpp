// A cash sale and its full return («مرجوعي100»), both entered at the dispensing screen by
// their keys: the return's line stores the very figures of the sale's line, so the
// archive's sales reports of the day sum the pair to nothing, the insured person's share
// included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <functional>

#include "tests/support/pump.h"
#include "tests/support/goods_rows.h"
#include "dispensing/archive_reports_panel.h"
#include "dispensing/core/sale_types.h"
#include "printing/printing_windows.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using namespace archivetest;
namespace st = dispensing::sale_type;

constexpr qint64 kPrice = 482500;

class FullReturnScreen : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The sale types as a pharmacy keeps them: paid by the customer, 0 / 100 per cent.
    for (const auto& [name, code] : {std::pair{st::kOtc, 1}, std::pair{st::kReturn100, 2}})
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "0"}, {"S1", "100"}, {"PRDAHK", payer::kInsured},
                                       {"CODAKH", code}});
    item = testsupport::InsertGoods(conn(),
                         {{"NAME1", "PANADOL"}, {"COD5", "10040"}, {"GROHKA", kDrug}, {"USABLE", QStringLiteral("دارد")},
                          {"ARTICL", "-"}, {"SUPDRU", "10"}, {"STO1", "0"}, {"SUPSTO", "0"}, {"STODRU", "0"},
                          {"SUPPLY", "10"}, {"SALE1", kPrice}, {"SALE", QString::number(kPrice)}},
                         QStringLiteral("COD1"))
               .toLongLong();
    printing::CreatePrintingWindows(&conn());
    openScreen(true);
    settle();
  }
  void TearDown() override {
    printing::DestroyPrintingWindows();
    DispensingScreenDb::TearDown();
  }

  // The queued handlers run (the typing pause of the goods search among them).
  static void settle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    for (int round = 0; round < 5; ++round) QApplication::processEvents(QEventLoop::AllEvents, 5);
    testsupport::PumpFor(int(ms - t.elapsed()));
  }
  std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : std::string();
  }
  void press(int k, const QString& text = QString()) {
    QApplication::setActiveWindow(form);
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != form) w = form;
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
    settle();
  }
  void enter() { press(Qt::Key_Return, QStringLiteral("\r")); }
  void typeKeys(const QString& text) {
    for (QChar c : text) press(0, QString(c));
  }

  // From the quick code to the registration: one line of the item, count 1, and F1.
  qint64 registerOneLine(const char* quickCode, const QString& saleType) {
    EXPECT_EQ(focusName(), "Edit214");
    while (!form->Edit214->text().isEmpty()) press(Qt::Key_Backspace);
    typeKeys(QLatin1String(quickCode));
    enter();
    EXPECT_EQ(form->Edit47->text(), saleType);
    EXPECT_EQ(focusName(), "Edit2");
    typeKeys(QStringLiteral("PANADOL"));
    settle(150);
    EXPECT_EQ(form->DBEdit2->text(), "PANADOL");
    enter();
    EXPECT_EQ(focusName(), "MaskEdit3");
    typeKeys(QStringLiteral("1"));
    enter();
    EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
    const qint64 before = rows("C2");
    press(Qt::Key_F1);
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
    EXPECT_EQ(rows("C2"), before + 1);
    return field("SELECT MAX(\"NUMFA\") FROM \"C2\"", {}).toLongLong();
  }

  // The stored amounts of a prescription's one line and of its header.
  QStringList stored(qint64 number) {
    QStringList out;
    for (const char* column : {"NAMBER", "SALTOT", "SAHMSA", "SAHMBE", "AKHTEL"})
      out << QStringLiteral("line %1 %2").arg(QLatin1String(column),
                                               field(QStringLiteral("SELECT \"%1\" FROM \"C22\" WHERE \"NUMFA\" = ?")
                                                         .arg(QLatin1String(column)),
                                                     {number})
                                                   .toString());
    for (const char* column : {"SAHMSA", "SAHMBE", "JAMBEM", "GHABEL"})
      out << QStringLiteral("header %1 %2").arg(QLatin1String(column),
                                                 field(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?")
                                                           .arg(QLatin1String(column)),
                                                       {number})
                                                     .toString());
    return out;
  }

  // The totals the viewer's report prints under its columns.
  QStringList printedTotals() {
    const printing::ReportDocument& doc = Form69->document();
    const printing::ReportLayout* layout = printing::Reports().find(doc.layoutId);
    if (!layout) return {QStringLiteral("no layout ") + doc.layoutId};
    QStringList out;
    for (const printing::ReportPage& page : doc.pages)
      for (const printing::ReportText& t : page.texts)
        if (t.role == printing::ReportText::Total && t.column >= 0)
          out << QStringLiteral("%1 %2").arg(layout->columns[t.column].column, t.text);
    return out;
  }

  qint64 item = 0;
};

TEST_P(FullReturnScreen, TheReturnStoresTheSalesFiguresAndTheDaySumsToNothing) {
  const qint64 sale = registerOneLine("1", st::kOtc);
  ASSERT_FALSE(HasFailure());
  const qint64 taken = registerOneLine("2", st::kReturn100);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(stock(item), "10") << "sold and taken back";

  // Paid wholly by the customer and paid back wholly: no share on either side.
  const QStringList expected = {"line NAMBER 1",   "line SALTOT 482500", "line SAHMSA 0",   "line SAHMBE 0",
                                "line AKHTEL 0",   "header SAHMSA 0",    "header SAHMBE 0", "header JAMBEM 0",
                                "header GHABEL 530750"};
  EXPECT_EQ(stored(sale).join(" | ").toStdString(), expected.join(" | ").toStdString());
  EXPECT_EQ(stored(taken).join(" | ").toStdString(), expected.join(" | ").toStdString());

  // The archive's sales reports of the day, by sale type (F3) and line by line («F2 گزارش فروش»).
  press(Qt::Key_F4);
  ASSERT_TRUE(archive()->isVisible());
  press(Qt::Key_F2);
  ArchiveReportsPanel* panel = form->Panel16;
  ASSERT_TRUE(panel->isVisible());
  panel->MaskEdit46->setFocus();
  typeKeys(QStringLiteral("1403/08/20"));
  enter();
  ASSERT_EQ(focusName(), "MaskEdit47");
  typeKeys(QStringLiteral("1403/08/20"));
  struct Report {
    const char* name;
    std::function<void()> print;
  };
  const Report reports[] = {{"F3", [&] { press(Qt::Key_F3); }}, {"F2", [&] { panel->Button46->click(); }}};
  for (const Report& r : reports) {
    SCOPED_TRACE(r.name);
    r.print();
    ASSERT_EQ(message(), nullptr);
    const QStringList totals = printedTotals();
    EXPECT_TRUE(totals.contains(QStringLiteral("SAHMBE 0"))) << totals.join(" | ").toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("SAHMSA 0"))) << totals.join(" | ").toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("SALTOT 0"))) << totals.join(" | ").toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, FullReturnScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
