// The return screen driven through its keys: a return entered from its reference invoice
// and registered, found in the archive, summed, reviewed, edited, charted and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "tests/support/screen_driver.h"

#include "common/core/session.h"
#include "common/message_window.h"
#include "printing/report_viewer.h"
#include "printing/month_chart.h"
#include "returns/tform19.h"
#include "tests/returns/return_fixture.h"
#include "till/accounts/core/ledger.h"

namespace {

using returntest::kSupplier;
using returntest::kToday;

class ReturnScreenTest : public returntest::ReturnDb, protected testsupport::ScreenDriver {
 protected:
  void SetUp() override {
    ReturnDb::SetUp();
    if (IsSkipped()) return;
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = QStringLiteral("کاربر 7");
    s.today = kToday;
    s.jobCode = QStringLiteral("2");
    a = goodsRow("AMOXI", {{"STO1", "10"}, {"SUPDRU", "5"}});
    db::InsertRow(conn(), "FA2",
                  {{"NUMFA", 5}, {"SHOMAR", 5}, {"NUMFAM", "7788"}, {"TARIKH", "1403/04/02"}, {"NUMEFR", kSupplier},
                   {"JAMTOT", 5000}});
    db::InsertRow(conn(), "FA2-2",
                  {{"NUMFA", 5}, {"RADEF", 1}, {"COD1", a}, {"NAME1", "AMOXI"}, {"NAMBER", "5"}, {"BUYUNI", 1000},
                   {"BUYTOT", 5000}, {"ANTGAL", returntest::kStore1}});
    form = new TForm19(&conn());
    screen_ = form;
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());
  }
  void TearDown() override {
    delete form;
    common::Session() = {};
    ReturnDb::TearDown();
  }
  // The reference invoice's number, Enter through the header and its line, count 2 from
  // the first store.
  void enterTwoFromTheReferenceInvoice() {
    type("77");
    for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
    type("2");
    key(Qt::Key_Return);
    type("1");
    key(Qt::Key_Return);
  }
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  TForm19* form = nullptr;
  qint64 a = 0;
};

TEST_P(ReturnScreenTest, EnterRegisterFindEditChartAndDelete) {
  ASSERT_TRUE(focusIn(form->Edit10));
  type("77");
  EXPECT_EQ(form->Edit9->text(), kSupplier);
  EXPECT_EQ(form->MaskEdit4->text(), "1403/04/02");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit4));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->Edit57));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->Edit9));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid4));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  EXPECT_EQ(form->MaskEdit3->text(), "1000");
  type("2");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  EXPECT_EQ(form->Edit19->text(), "2000");
  type("1");
  EXPECT_EQ(form->ComboBox1->currentText(), returntest::kStore1);
  key(Qt::Key_Return);
  ASSERT_EQ(returns::OperatorLines(conn(), 7).size(), 1u);
  EXPECT_EQ(form->DBEdit9->text(), "2000");
  form->MaskEdit7->setFocus();
  type("500");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit17->text(), "1500");
  ASSERT_TRUE(focusIn(form->Memo1));

  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  EXPECT_EQ(field("SELECT \"SHOMAR\" FROM \"BA2\"").toInt(), 1000);
  EXPECT_EQ(field("SELECT \"JAMTOT\" FROM \"BA2\"").toLongLong(), 1500);
  EXPECT_EQ(stock(a, "STO1"), "8");
  EXPECT_EQ(field("SELECT \"BEDHKR\" FROM \"HESAAB\" WHERE \"SHOMAR\" = 1000").toLongLong(), 1500);
  EXPECT_EQ(rows("BA"), 0);
  EXPECT_TRUE(focusIn(form->Edit10));

  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->Edit51->text(), "1");
  key(Qt::Key_F11);
  EXPECT_EQ(form->Edit56->text(), "1500");
  key(Qt::Key_F8);
  EXPECT_FALSE(form->Panel8->isVisible());
  EXPECT_EQ(form->Edit18->text(), "1000");
  EXPECT_EQ(returns::OperatorLines(conn(), 7).size(), 1u);
  key(Qt::Key_F9);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(rows("BA"), 0);

  // Edited: a levy added, then registered again.
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  form->MaskEdit6->setFocus();
  type("100");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit17->text(), "1600");
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"BA2\"").toString(), QStringLiteral("ويرايش"));
  EXPECT_EQ(field("SELECT \"BEDHKR\" FROM \"HESAAB\" WHERE \"SHOMAR\" = 1000").toLongLong(), 1600);
  EXPECT_EQ(stock(a, "STO1"), "8");

  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel15->isVisible());
  EXPECT_EQ(form->DBChart1->months()[4].value_or(-1), common::Rials(1600));
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel15->isVisible());

  key(Qt::Key_F3);
  common::MessageWindow* confirm = shownMessage();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->objectName(), "Form20");
  confirm->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(rows("BA2"), 0);
  EXPECT_EQ(rows("ZBA2"), 1);
  EXPECT_EQ(rows("HESAAB"), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
}

// A space in the count is refused with a message and adds nothing.
TEST_P(ReturnScreenTest, ABadCountIsRefused) {
  type("77");
  for (int i = 0; i < 4; ++i) key(Qt::Key_Return);
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("1 2");
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(returns::kBadCountMessage));
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(rows("BA"), 0);
}

// The same goods item a second time is refused with its own window; "ادامه" leaves the line
// on the return as it was and empties what was typed.
TEST_P(ReturnScreenTest, ARepeatedItemIsRefusedAndTheFirstLineKept) {
  enterTwoFromTheReferenceInvoice();
  ASSERT_EQ(rows("BA"), 1);
  ASSERT_TRUE(focusIn(form->DBGrid4));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("3");
  key(Qt::Key_Return);
  type("2");
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName(), "Form14");
  EXPECT_EQ(m->Label1->text(), returns::kDuplicateMessage);
  EXPECT_FALSE(form->isEnabled());
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(rows("BA"), 1);
  EXPECT_EQ(field("SELECT \"NAMBER\" FROM \"BA\"").toString(), "2");
  EXPECT_EQ(field("SELECT \"ANTGAL\" FROM \"BA\"").toString(), returntest::kStore1);
  EXPECT_TRUE(form->MaskEdit2->text().isEmpty());
  EXPECT_TRUE(form->Edit19->text().isEmpty());
  EXPECT_TRUE(focusIn(form->DBGrid4));
}

// The supplier list comes with its navigator; a supplier reached by it is the one Enter picks.
TEST_P(ReturnScreenTest, TheSupplierListsNavigatorMovesThePick) {
  for (const char* name : {"AA supplier", "ZZ supplier"})
    conn().exec("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES (?, ?)", {QString(name).left(2), name});
  type("9");
  key(Qt::Key_Return);
  ASSERT_TRUE(form->Button22->isEnabled());
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(form->DBGrid5->isVisible());
  ASSERT_TRUE(form->DBNavigator2->isVisible());
  const QList<QPushButton*> buttons = form->DBNavigator2->findChildren<QPushButton*>();
  ASSERT_GE(buttons.size(), 4);
  buttons[3]->click();  // the last
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(form->DBGrid5));
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit9->text(), "ZZ supplier");
  EXPECT_FALSE(form->DBGrid5->isVisible());
  EXPECT_FALSE(form->DBNavigator2->isVisible());
  EXPECT_TRUE(focusIn(form->Edit9));
}

// The navigator adds, changes and removes suppliers in the list, as on the purchase screen;
// the focus leaving the list for another field hides it.
TEST_P(ReturnScreenTest, SuppliersAreKeptInTheirListAndItHidesWhenLeft) {
  type("9");
  key(Qt::Key_Return);
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->DBGrid5));
  const int before = form->DBGrid5->rowCount();

  key(Qt::Key_Insert);
  type("91");
  key(Qt::Key_Tab);
  type(QStringLiteral("پخش نو"));
  key(Qt::Key_Return);  // the cell takes the text
  ASSERT_TRUE(focusIn(form->DBGrid5));
  key(Qt::Key_Return);  // the row is saved
  ASSERT_TRUE(accounts::SupplierByCode(conn(), "91"));
  EXPECT_EQ(accounts::SupplierByCode(conn(), "91")->name, QStringLiteral("پخش نو"));
  EXPECT_EQ(form->DBGrid5->rowCount(), before + 1);

  key(Qt::Key_F2);  // F2 here changes the supplier; it prints nothing
  type(QStringLiteral("پخش تازه"));
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  EXPECT_EQ(accounts::SupplierByCode(conn(), "91")->name, QStringLiteral("پخش تازه"));
  EXPECT_EQ(shownMessage(), nullptr);

  ASSERT_TRUE(focusIn(form->DBGrid5));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(form->DBGrid5, &del);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(accounts::SupplierByCode(conn(), "91"));
  EXPECT_EQ(form->DBGrid5->rowCount(), before);
  ASSERT_TRUE(form->DBGrid5->isVisible()) << "the question leaves the list open";

  form->Edit57->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(form->DBGrid5->isVisible());
  EXPECT_FALSE(form->DBNavigator2->isVisible());
  EXPECT_EQ(form->Edit9->text(), QString());
}

// The header's fields left by Tab go on as Enter does: the reference to its date, an
// empty date back into it, a date to the supplier code, the supplier to the lines.
TEST_P(ReturnScreenTest, TheHeaderLeftByTabGoesOnAsEnterDoes) {
  type("77");
  key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(form->MaskEdit4));
  EXPECT_TRUE(form->Edit9->isEnabled());
  EXPECT_TRUE(form->Button22->isEnabled());
  form->MaskEdit4->clear();
  key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(form->MaskEdit4));
  type("1403/04/02");
  key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(form->Edit57));
  form->Edit9->setFocus();
  QApplication::processEvents();
  key(Qt::Key_Tab);
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_TRUE(focusIn(form->DBGrid4));
}

// F6 on the archive shows who edited the return last; the line goes when it is left.
TEST_P(ReturnScreenTest, TheEditInformationLineGoesWhenLeft) {
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F6);
  ASSERT_TRUE(form->Panel40->isVisible());
  EXPECT_TRUE(focusIn(form->Panel40));
  form->Edit15->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel40->isVisible());
}

// The reference date must be a real date, whether the field is left by Enter or otherwise.
TEST_P(ReturnScreenTest, ABadReferenceDateIsRefused) {
  type("77");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit4));
  form->MaskEdit4->clear();
  type("1403/07/31");
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(returns::kBadReferenceDateMessage));
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(form->MaskEdit4));
  form->Edit57->setFocus();
  QApplication::processEvents();
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(returns::kBadReferenceDateMessage));
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(form->MaskEdit4));
}

// The return being entered prints without a number, a reviewed one with its own number;
// the amount comes in words; printing the list changes no registered return.
TEST_P(ReturnScreenTest, PrintsCarryTheReturnsOwnNumber) {
  printing::TForm70 viewer;
  viewer.setConnection(&conn());
  QStringList messages;
  viewer.setMessageHandler([&](const QString& m) { messages << m; });
  form->setReportViewer(&viewer);
  enterTwoFromTheReferenceInvoice();
  ASSERT_EQ(rows("BA"), 1);
  auto staged = [&](const char* column) {
    return field(QStringLiteral("SELECT %1 FROM \"BPRIN1\" WHERE \"OPRUID\" = 7").arg(db::Dialect::quote(column)))
        .toString();
  };
  key(Qt::Key_F2);
  EXPECT_EQ(rows("BPRIN1"), 1);
  EXPECT_EQ(staged("SHOMAR"), QString());
  EXPECT_FALSE(staged("JAFARS").isEmpty());
  EXPECT_EQ(staged("JAMTOT"), "2000");

  form->activateWindow();
  QApplication::setActiveWindow(form);
  form->Memo1->setFocus();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F2);
  EXPECT_EQ(rows("BPRIN2"), 1);
  EXPECT_TRUE(field("SELECT \"OPRATO\" FROM \"BA2\"").isNull());

  QApplication::setActiveWindow(form);
  form->Edit15->setFocus();
  key(Qt::Key_F8);
  ASSERT_FALSE(form->Panel8->isVisible());
  key(Qt::Key_F2);
  EXPECT_EQ(rows("BPRIN1"), 1);
  EXPECT_EQ(staged("SHOMAR"), "1000");
  EXPECT_FALSE(staged("JAFARS").isEmpty());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  form->setReportViewer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReturnScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
