// The transfer screen driven through its keys: a sheet entered and registered, found in
// the archive by its month, reviewed and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/counters.h"
#include "tests/transfers/transfer_fixture.h"
#include "transfers/tform15.h"

namespace {

using transfertest::kToday;

class TransferScreenTest : public transfertest::TransferDb {
 protected:
  void SetUp() override {
    TransferDb::SetUp();
    if (IsSkipped()) return;
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = QStringLiteral("کاربر 7");
    s.today = kToday;
    s.jobCode = QStringLiteral("2");
    a = goodsRow("AMOXI", {{"STO1", "10"}, {"SUPDRU", "5"}});
    b = goodsRow("BRUFEN", {{"STO1", "4"}});
    form = new TForm15(&conn());
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());
  }
  void TearDown() override {
    delete form;
    common::Session() = {};
  }
  QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : form; }
  void key(int k, QWidget* to = nullptr) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to ? to : focused(), &press);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focused(), &press);
    }
    QApplication::processEvents();
  }
  bool focusIn(QWidget* w) {
    QWidget* f = focused();
    return f == w || w->isAncestorOf(f);
  }
  // Past the trade-name field's pause.
  void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QApplication::processEvents();
  }
  // One line: a name typed, its count, and (for the first line) the source picked.
  void line(const QString& name, const QString& count, bool first) {
    type(name);
    settle();
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->MaskEdit2));
    type(count);
    key(Qt::Key_Return);
    if (first) {
      ASSERT_TRUE(focusIn(form->ComboBox1));
      form->ComboBox1->setCurrentIndex(1);  // "انبار1"
      EXPECT_EQ(form->ComboBox2->currentText(), transfertest::kPharmacy);
      key(Qt::Key_Return);
    } else {
      ASSERT_TRUE(focusIn(form->Button21));
      key(Qt::Key_Space);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QApplication::sendEvent(form->Button21, &release);
      QApplication::processEvents();
    }
  }

  void focusEntry() { ASSERT_TRUE(focusIn(form->Edit2)); }
  int OperatorLinesCount() { return int(transfers::OperatorLines(conn(), 7).size()); }

  TForm15* form = nullptr;
  qint64 a = 0, b = 0;
};

TEST_P(TransferScreenTest, EnterRegisterFindReviewAndDelete) {
  ASSERT_TRUE(focusIn(form->Edit10));
  type("12");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->Edit2));
  line("AMO", "3", true);
  ASSERT_EQ(OperatorLinesCount(), 1);
  EXPECT_FALSE(form->ComboBox1->isEnabled());
  line("BRU", "1", false);
  ASSERT_EQ(OperatorLinesCount(), 2);

  key(Qt::Key_F1);
  EXPECT_EQ(rows("M2"), 1);
  EXPECT_EQ(rows("M22"), 2);
  EXPECT_EQ(rows("M"), 0);
  EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"M2\"").toString(), "12");
  EXPECT_EQ(stock(a, "STO1"), "7");
  EXPECT_EQ(stock(a, "SUPDRU"), "8");
  EXPECT_EQ(stock(b, "STO1"), "3");
  EXPECT_TRUE(focusIn(form->Edit10));

  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->Edit32->text(), "1");
  form->MaskEdit8->setFocus();
  type("1402");
  EXPECT_EQ(form->Edit32->text(), "0");
  form->MaskEdit8->clear();
  type("1403/05");
  EXPECT_EQ(form->Edit32->text(), "1");

  key(Qt::Key_F8);
  EXPECT_FALSE(form->Panel8->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 2);
  EXPECT_EQ(form->Edit26->text(), "12");
  key(Qt::Key_F9);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 0);

  // Edited on its day: the first line deleted and entered again with another count.
  key(Qt::Key_F7);
  ASSERT_FALSE(form->Panel8->isVisible());
  ASSERT_TRUE(form->Button12->isVisible());
  ASSERT_EQ(OperatorLinesCount(), 2);
  key(Qt::Key_F3);
  form->DBGrid2->setCurrentIndex(form->DBGrid2->model()->index(0, 0));
  key(Qt::Key_F1);
  ASSERT_EQ(OperatorLinesCount(), 1);
  EXPECT_FALSE(form->ComboBox1->isEnabled());
  focusEntry();
  line("AMO", "5", false);
  ASSERT_EQ(OperatorLinesCount(), 2);
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"M2\"").toString(), QStringLiteral("ويرايش"));
  EXPECT_EQ(stock(a, "STO1"), "5");
  EXPECT_EQ(stock(a, "SUPDRU"), "10");
  EXPECT_EQ(stock(b, "STO1"), "3");

  key(Qt::Key_F3);
  common::MessageWindow* confirm = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Form24") && w->isVisible()) confirm = qobject_cast<common::MessageWindow*>(w);
  ASSERT_NE(confirm, nullptr);
  confirm->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(rows("ZM2"), 1);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(stock(a, "SUPDRU"), "5");
  EXPECT_EQ(stock(b, "STO1"), "4");
}

// Opening the archive with lines entered asks first; "خير" keeps the sheet.
TEST_P(TransferScreenTest, OpeningTheArchiveAsksBeforeDroppingLines) {
  type("7");
  key(Qt::Key_Return);
  line("AMO", "2", true);
  ASSERT_EQ(OperatorLinesCount(), 1);
  auto question = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return static_cast<common::MessageWindow*>(nullptr);
  };
  key(Qt::Key_F5);
  common::MessageWindow* ask = question();
  ASSERT_NE(ask, nullptr);
  ask->BitBtn2->click();  // "خير"
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel8->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 1);

  key(Qt::Key_F5, form->Edit2);
  ask = question();
  ASSERT_NE(ask, nullptr);
  ask->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
}

INSTANTIATE_TEST_SUITE_P(Backends, TransferScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
