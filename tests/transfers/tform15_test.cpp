// The transfer screen driven through its keys: a sheet entered and registered, found in
// the archive by its month, reviewed and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "tests/support/f1_twins.h"
#include "tests/support/list_columns.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/pump.h"
#include "tests/support/settle.h"

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "db/counters.h"
#include "db/tables.h"
#include "tests/transfers/transfer_fixture.h"
#include "transfers/tform15.h"

namespace {

using transfertest::kToday;

class TransferScreenTest : public transfertest::TransferDb, protected testsupport::ScreenDriver {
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
    screen_ = form;
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());
  }
  void TearDown() override {
    delete form;
    common::Session() = {};
  }
  // Past the trade-name field's pause (its end run now, as its timer runs it) and the
  // search it starts, however long a loaded machine makes that take (a fixed 300 ms was
  // too little under load).
  void settle() {
    testsupport::TimeOutNow(form->IdleTm);
    testsupport::Settle(3000);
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
  // An end date typed up to its month takes in the whole month.
  form->MaskEdit38->setFocus();
  form->MaskEdit38->home(false);
  type("140305");
  EXPECT_EQ(form->Edit32->text(), "1");
  type("09");
  EXPECT_EQ(form->Edit32->text(), "0");
  form->MaskEdit38->clear();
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

  // F3's question defaults to "خير": Enter and Esc keep the sheet.
  auto shown = [] {
    common::MessageWindow* m = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("Form24") && w->isVisible()) m = qobject_cast<common::MessageWindow*>(w);
    return m;
  };
  for (int answer : {Qt::Key_Return, Qt::Key_Escape}) {
    key(Qt::Key_F3);
    common::MessageWindow* ask = shown();
    ASSERT_NE(ask, nullptr);
    key(answer, ask->focusWidget() ? ask->focusWidget() : ask);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(rows("M2"), 1) << answer;
    EXPECT_TRUE(form->isEnabled());
  }
  key(Qt::Key_F3);
  common::MessageWindow* confirm = shown();
  ASSERT_NE(confirm, nullptr);
  confirm->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(rows("ZM2"), 1);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(stock(a, "SUPDRU"), "5");
  EXPECT_EQ(stock(b, "STO1"), "4");
}

// A line typed and not entered is entered by F1 first, as Enter in its location enters it:
// the sheet is registered with it, its stock moved.
TEST_P(TransferScreenTest, F1EntersTheLineBeingTypedFirst) {
  type("12");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->Edit2));
  type("AMO");
  settle();
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("3");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  form->ComboBox1->setCurrentIndex(1);  // "انبار1"
  key(Qt::Key_F1);
  EXPECT_EQ(rows("M2"), 1);
  EXPECT_EQ(rows("M22"), 1);
  EXPECT_EQ(stock(a, "STO1"), "7");
  EXPECT_EQ(stock(a, "SUPDRU"), "8");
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
  // Enter and Esc answer "خير" as well.
  for (int answer : {Qt::Key_Return, Qt::Key_Escape}) {
    key(Qt::Key_F5, form->Edit2);
    ask = question();
    ASSERT_NE(ask, nullptr);
    key(answer, ask->focusWidget() ? ask->focusWidget() : ask);
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(form->Panel8->isVisible());
    EXPECT_EQ(OperatorLinesCount(), 1) << answer;
  }

  key(Qt::Key_F5, form->Edit2);
  ask = question();
  ASSERT_NE(ask, nullptr);
  ask->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
}

// The computer code and the optional code typed into their own fields find that code
// alone, not every code it begins.
TEST_P(TransferScreenTest, CodesTypedInTheirOwnFieldsMatchWhole) {
  std::vector<qint64> codes = {a, b};
  for (int i = 0; i < 12; ++i) codes.push_back(goodsRow(QStringLiteral("ITEM%1").arg(i), {{"STO1", "1"}}));
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD2\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("A1"), codes[3]});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD2\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("A12"), codes[4]});
  // A code that begins other codes (1 begins 10, 11 ...).
  qint64 code = 0;
  for (qint64 c : codes)
    for (qint64 other : codes)
      if (other != c && QString::number(other).startsWith(QString::number(c)) && code == 0) code = c;
  ASSERT_NE(code, 0);

  type("5");
  key(Qt::Key_Return);
  form->Edit1->setFocus();
  type(QString::number(code));
  ASSERT_TRUE(form->ADOQuery1->isOpen());
  EXPECT_EQ(form->ADOQuery1->recordCount(), 1);
  EXPECT_EQ(form->ADOQuery1->value("COD1").toLongLong(), code);
  form->Edit1->clear();

  form->Edit7->setFocus();
  type("A1");
  ASSERT_TRUE(form->ADOQuery1->isOpen());
  EXPECT_EQ(form->ADOQuery1->recordCount(), 1);
  EXPECT_EQ(form->ADOQuery1->value("COD1").toLongLong(), codes[3]);
  // Esc leaves the optional code for the buttons.
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button2));
}

// A goods item already on the sheet is refused by its own window; "ادامه" discards the
// line typed and goes back to the search.
TEST_P(TransferScreenTest, ARepeatedItemIsRefusedByItsWindow) {
  type("7");
  key(Qt::Key_Return);
  line("AMO", "2", true);
  ASSERT_EQ(OperatorLinesCount(), 1);
  line("AMO", "4", false);
  common::MessageWindow* refusal = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Form22") && w->isVisible()) refusal = qobject_cast<common::MessageWindow*>(w);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->Label1->text(), QStringLiteral("نام اين کالا قبلا ثبت گرديده است."));
  EXPECT_EQ(refusal->BitBtn1->text(), QStringLiteral("ادامه"));
  EXPECT_FALSE(form->isEnabled());
  // The emptied trade name lists the goods again after its pause: held off here, so that
  // a slow machine sees the views as "ادامه" left them.
  form->IdleTm->setInterval(60000);
  key(Qt::Key_Return, refusal);
  form->IdleTm->setInterval(185);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(OperatorLinesCount(), 1);
  EXPECT_TRUE(form->MaskEdit2->text().isEmpty());
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  EXPECT_EQ(form->DBEdit1->text(), QString());
  EXPECT_TRUE(focusIn(form->Edit2));
  // The sheet goes on.
  line("BRU", "1", false);
  EXPECT_EQ(OperatorLinesCount(), 2);
}

// A refused count (more than store 1 holds on the first line, none at all on a further
// one) is given back selected: the digit typed next replaces it, and the line goes in.
TEST_P(TransferScreenTest, ARefusedCountIsTypedOver) {
  type("7");
  key(Qt::Key_Return);
  struct Case {
    const char* name;
    const char* refused;
    bool first;
  };
  for (const Case& c : {Case{"AMO", "12", true}, Case{"BRU", "0", false}}) {
    SCOPED_TRACE(c.refused);
    const int before = OperatorLinesCount();
    type(QString::fromLatin1(c.name));
    settle();
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->MaskEdit2));
    type(QString::fromLatin1(c.refused));
    key(Qt::Key_Return);
    auto add = [&] {
      if (c.first) {
        ASSERT_TRUE(focusIn(form->ComboBox1));
        form->ComboBox1->setCurrentIndex(1);  // "انبار1"
        key(Qt::Key_Return);
      } else {
        ASSERT_TRUE(focusIn(form->Button21));
        form->Button21->click();
        QApplication::processEvents();
      }
    };
    add();
    common::MessageWindow* refusal = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) refusal = m;
    ASSERT_NE(refusal, nullptr);
    key(Qt::Key_Return, refusal);
    EXPECT_TRUE(form->isEnabled());
    ASSERT_TRUE(focusIn(form->MaskEdit2));
    type("3");
    EXPECT_EQ(form->MaskEdit2->text(), "3");
    EXPECT_EQ(OperatorLinesCount(), before);
    key(Qt::Key_Return);
    add();
    EXPECT_EQ(OperatorLinesCount(), before + 1);
  }
  const std::vector<transfers::WorkLine> lines = transfers::OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].count, "3");
  EXPECT_EQ(lines[1].count, "3");
}

// The count takes ten characters: the eleventh digit is refused in Persian and the count
// is emptied, never left holding a figure that was not typed whole.
TEST_P(TransferScreenTest, AnEleventhDigitOfTheCountIsRefusedAndEmptiesIt) {
  type("7");
  key(Qt::Key_Return);
  type("AMO");
  settle();
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("9999999999");
  EXPECT_EQ(form->MaskEdit2->text(), "9999999999");
  type("9");
  common::MessageWindow* refusal = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) refusal = m;
  ASSERT_NE(refusal, nullptr) << "the refusal is told";
  EXPECT_EQ(refusal->Label1->text(),
            common::RefusedDigitMessage({QStringLiteral("تعداد"), 10, 0, common::RefusedDigit::kEmptied}));
  EXPECT_TRUE(form->MaskEdit2->text().isEmpty());
  key(Qt::Key_Return, refusal);
  EXPECT_TRUE(focusIn(form->MaskEdit2));
  EXPECT_EQ(OperatorLinesCount(), 0);
}

// While a line of a sheet being edited is chosen for deletion, the keys that would leave
// the sheet are covered, and F9 gives up the deletion, not the edit.
TEST_P(TransferScreenTest, LineDeletionInAnEditedSheet) {
  type("5");
  key(Qt::Key_Return);
  line("AMO", "3", true);
  line("BRU", "1", false);
  key(Qt::Key_F1);
  ASSERT_EQ(rows("M2"), 1);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  type("AMO");
  settle();
  ASSERT_FALSE(form->DBEdit1->text().isEmpty());

  key(Qt::Key_F3);
  EXPECT_TRUE(form->DBEdit1->text().isEmpty());
  EXPECT_TRUE(form->DBEdit2->text().isEmpty());
  EXPECT_TRUE(form->Panel12->isVisible());
  for (QWidget* covered : {form->Button12, form->Button14, form->Button3, form->Button2, form->Button9})
    EXPECT_FALSE(covered->isVisible()) << covered->objectName().toStdString();
  EXPECT_TRUE(form->Button7->isVisible());
  EXPECT_TRUE(form->Button8->isVisible());

  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel8->isVisible());
  EXPECT_FALSE(form->Panel12->isVisible());
  EXPECT_TRUE(form->Button12->isVisible());
  EXPECT_TRUE(form->Button14->isVisible());
  EXPECT_EQ(OperatorLinesCount(), 2);
  EXPECT_TRUE(focusIn(form->Edit2));
}

// The goods list spreads over the lines while the search has the focus and never covers
// the count, even when a search typed and left before its pause ends later.
TEST_P(TransferScreenTest, TheGoodsListSpreadsWhileTheSearchHasTheFocus) {
  type("7");
  key(Qt::Key_Return);
  focusEntry();
  auto spread = [&] { return form->DBGrid1->geometry().intersects(form->Panel3->geometry()); };
  EXPECT_FALSE(spread());
  type("AMO");
  settle();
  // The search's pause may end later on a busy machine: wait for it, a few seconds at most.
  testsupport::PumpUntil(spread, 5000);
  EXPECT_TRUE(spread());
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  EXPECT_FALSE(spread());

  form->Edit2->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(spread());
  type("X");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  settle();
  EXPECT_FALSE(spread());

  form->Edit3->setFocus();
  key(Qt::Key_Escape);
  ASSERT_TRUE(focusIn(form->DBGrid1));
  EXPECT_TRUE(spread());
  key(Qt::Key_Escape);
  EXPECT_FALSE(spread());
}

// A count typed for a further line: Tab goes to "ثبت رديف".  Back in the manual number the
// rows wait for its Enter, and the note of a sheet with lines is within reach again.
TEST_P(TransferScreenTest, LeavingTheCountAndTheManualNumber) {
  type("7");
  key(Qt::Key_Return);
  line("AMO", "2", true);
  type("BRU");
  settle();
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("1");
  key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(form->Button21));
  EXPECT_TRUE(form->Button21->isEnabled());
  key(Qt::Key_Return);  // Enter on the focused "ثبت رديف" presses it
  EXPECT_EQ(OperatorLinesCount(), 2);

  form->Edit10->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_FALSE(form->Panel3->isEnabled());
  key(Qt::Key_Return);
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->Panel4->isEnabled());
  focusEntry();
}

// Back from reviewing a sheet, the archive stands on that sheet, not on the newest.
TEST_P(TransferScreenTest, BackFromAReviewOnTheSheetReviewed) {
  const struct {
    qint64 number;
    const char *manual, *date;
  } sheets[] = {{1, "30", "1403/05/02"}, {2, "10", "1403/05/03"}, {3, "20", "1403/05/01"}};
  for (const auto& h : sheets)
    registeredSheet(h.number, {QString::fromLatin1(h.manual), op().name, QStringLiteral("10:00:00"), QString::fromLatin1(h.date), QString()});
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  ASSERT_EQ(form->DBEdit75->text(), "2");
  form->DBGrid3->setFocus();
  key(Qt::Key_Up);
  ASSERT_EQ(form->DBEdit75->text(), "1");
  key(Qt::Key_F8);
  ASSERT_FALSE(form->Panel8->isVisible());
  EXPECT_EQ(form->Edit26->text(), "30");
  key(Qt::Key_F9);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->DBEdit75->text(), "1");
  EXPECT_TRUE(focusIn(form->Edit15));
}

// A count typed with the digits and decimal point of a Persian keyboard keeps its value.
TEST_P(TransferScreenTest, ACountInPersianDigits) {
  type("7");
  key(Qt::Key_Return);
  line("AMO", QStringLiteral("۲٫۵"), true);
  const std::vector<transfers::WorkLine> lines = transfers::OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].count, "2.5");
}

// A sheet deleted on another workstation after the list was read is neither reviewed nor
// opened for editing: the screen says so and lists the archive anew.
TEST_P(TransferScreenTest, ASheetDeletedElsewhereIsNotOpened) {
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  for (int k : {Qt::Key_F8, Qt::Key_F7}) {
    db::InsertRow(conn(), "M2", {{"NUMFA", 1}, {"SHOMAR", 1}, {"NUMFAM", "5"}, {"SAAT", "10:00:00"},
                                 {"TARIKH", kToday}, {"TARIK1", QString(kToday).remove('/')}});
    form->Edit23->setText("1");
    form->Edit23->clear();
    ASSERT_EQ(form->DBEdit75->text(), "1");
    conn().exec("DELETE FROM \"M2\"");
    key(k);
    common::MessageWindow* said = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) said = m;
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->Label1->text(), transfers::kSheetGoneMessage);
    said->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_TRUE(form->Panel8->isVisible());
    EXPECT_EQ(form->Edit32->text(), "0");
    EXPECT_FALSE(form->Button12->isVisible());
  }
}

// The cover lies over the screen while the sheet is registered and is gone afterwards.
TEST_P(TransferScreenTest, TheCoverShowsWhileTheSheetIsRegistered) {
  type("7");
  key(Qt::Key_Return);
  line("AMO", "2", true);
  bool covered = false;
  transfers::SetAfterStockMovedHookForTesting(
      [&](db::Connection&) { covered = form->Panel17->isVisible() && form->ProgressBar1->isVisible(); });
  key(Qt::Key_F1);
  transfers::SetAfterStockMovedHookForTesting({});
  EXPECT_EQ(rows("M2"), 1);
  EXPECT_TRUE(covered);
  EXPECT_FALSE(form->Panel17->isVisible());
  EXPECT_TRUE(focusIn(form->Edit10));
}

// The buttons "S" sort the listed sheets by their column until the filter changes.
TEST_P(TransferScreenTest, TheArchiveSortedByAColumn) {
  const struct {
    qint64 number;
    const char *manual, *by, *time, *date;
  } sheets[] = {{1, "30", "سارا", "12:00:00", "1403/05/02"},
                {2, "10", "بهرام", "09:00:00", "1403/05/03"},
                {3, "20", "کيان", "10:00:00", "1403/05/01"}};
  for (const auto& h : sheets)
    registeredSheet(h.number, {QString::fromLatin1(h.manual), QString::fromUtf8(h.by), QString::fromLatin1(h.time),
                               QString::fromLatin1(h.date), QString()});
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  auto order = [&] {
    std::vector<qint64> got;
    for (bool more = form->ADOQuery9->first(); more; more = form->ADOQuery9->next())
      got.push_back(form->ADOQuery9->value("NUMFA").toLongLong());
    return got;
  };
  EXPECT_EQ(order(), (std::vector<qint64>{3, 1, 2}));
  const struct {
    QPushButton* button;
    std::vector<qint64> expected;
  } cases[] = {{form->Button29, {3, 1, 2}}, {form->Button25, {2, 3, 1}}, {form->Button26, {2, 1, 3}},
               {form->Button27, {2, 3, 1}}, {form->Button28, {1, 2, 3}}};
  for (const auto& c : cases) {
    c.button->click();
    EXPECT_EQ(order(), c.expected) << c.button->objectName().toStdString();
  }
  // A filter typed afterwards lists in date order again, the sort forgotten.
  form->Button28->click();
  form->MaskEdit8->setFocus();
  type("1403/05");
  EXPECT_EQ(order(), (std::vector<qint64>{3, 1, 2}));
  // The archive opened again lists in date order too.
  form->Button28->click();
  key(Qt::Key_F9);
  ASSERT_FALSE(form->Panel8->isVisible());
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(order(), (std::vector<qint64>{3, 1, 2}));
}

// The arrows in a search field step through the goods found; the focus stays there.
TEST_P(TransferScreenTest, ArrowsStepThroughTheGoodsFound) {
  goodsRow("AMPI", {{"STO1", "2"}});
  type("3");
  key(Qt::Key_Return);
  type("AM");
  settle();
  ASSERT_EQ(form->DBEdit2->text(), "AMOXI");
  key(Qt::Key_Down);
  EXPECT_EQ(form->DBEdit2->text(), "AMPI");
  key(Qt::Key_Up);
  EXPECT_EQ(form->DBEdit2->text(), "AMOXI");
  EXPECT_TRUE(focusIn(form->Edit2));
  EXPECT_EQ(form->Edit2->text(), "AM");
}

// In the archive: F6 shows who edited the sheet, and the panel goes when the focus
// leaves it; Esc goes from a filter field to "F9 بازگشت" and round the buttons.
TEST_P(TransferScreenTest, ArchiveKeys) {
  registeredSheet(1, {QStringLiteral("-"), op().name, QStringLiteral("10:00:00"), kToday, QString()}, QStringLiteral("سارا"));
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F6);
  ASSERT_TRUE(form->Panel40->isVisible());
  EXPECT_TRUE(form->LabelEdited->text().contains(QStringLiteral("سارا")));
  form->Edit15->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel40->isVisible());
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button10));
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button13));
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button15));
}

// While a sheet is entered, Tab passes over the manual number and cancel; registration
// and cancel make them stops again.
TEST_P(TransferScreenTest, TheManualNumberAndCancelLeaveTheTabOrderWhileASheetIsEntered) {
  auto stops = [this] {
    return form->Edit10->focusPolicy() == Qt::StrongFocus && form->Button2->focusPolicy() == Qt::StrongFocus;
  };
  ASSERT_TRUE(form->Edit10->focusPolicy() & Qt::TabFocus);
  type("4");
  key(Qt::Key_Return);
  EXPECT_FALSE(form->Edit10->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(form->Button2->focusPolicy() & Qt::TabFocus);
  line("AMO", "1", true);
  key(Qt::Key_F1);
  ASSERT_EQ(rows("M2"), 1);
  EXPECT_TRUE(stops());
  EXPECT_TRUE(focusIn(form->Edit10));

  key(Qt::Key_Return);
  ASSERT_FALSE(stops());
  form->Button2->click();
  EXPECT_TRUE(stops());
}

// The destination picker turns blue, not yellow, with the focus; the source turns yellow.
TEST_P(TransferScreenTest, TheDestinationPickerHasItsOwnFocusColour) {
  type("4");
  key(Qt::Key_Return);
  const QColor resting = form->ComboBox2->palette().color(QPalette::Base);
  form->ComboBox2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->ComboBox2->palette().color(QPalette::Base), QColor(122, 167, 235));
  form->ComboBox1->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->ComboBox2->palette().color(QPalette::Base), resting);
  EXPECT_EQ(form->ComboBox1->palette().color(QPalette::Base), common::kFocusColour);
}

// The search key, pressed where it stands, opens the archive on its first field.
TEST_P(TransferScreenTest, TheSearchKeyLeavesForTheArchivesFirstField) {
  form->Button9->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->Button9));
  key(Qt::Key_Space);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(form->Button9, &release);
  QApplication::processEvents();
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_TRUE(focusIn(form->Edit23));
  // F5 from a field opens it where the opening puts the focus.
  key(Qt::Key_F9);
  ASSERT_FALSE(form->Panel8->isVisible());
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_TRUE(focusIn(form->Edit15));
}

// The list's columns run left to right from the date to the computer number, each with its
// filter field and "S" over it.
TEST_P(TransferScreenTest, TheArchiveColumnsRunLeftToRight) {
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  QApplication::processEvents();
  testsupport::ExpectColumnsLeftToRight(
      form->DBGrid3,
      {"تاريخ", "ساعت", "نام اپراتور", "شماره برگ انتقال كالادستي", "شماره برگ انتقال كالاكامپيوتر"},
      {{form->MaskEdit8, form->Button29},
       {form->MaskEdit9, form->Button25},
       {form->Edit13, form->Button26},
       {form->Edit15, form->Button27},
       {form->Edit23, form->Button28}});
}

// A reviewed sheet deleted on another workstation since it was opened is refused at the
// print with a message; nothing is staged for printing.
TEST_P(TransferScreenTest, PrintOfAReviewedSheetDeletedElsewhereIsRefused) {
  type("5");
  key(Qt::Key_Return);
  line("AMO", "3", true);
  key(Qt::Key_F1);
  ASSERT_EQ(rows("M2"), 1);
  const qint64 number = field("SELECT \"NUMFA\" FROM \"M2\"").toLongLong();
  key(Qt::Key_F5);
  key(Qt::Key_F8);
  ASSERT_FALSE(form->Panel8->isVisible());
  ASSERT_TRUE(form->Button1->isVisible());
  ASSERT_TRUE(transfers::DeleteTransfer(conn(), {number, 0}, stamp(9)).done());
  key(Qt::Key_F2);
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), transfers::kSheetGoneMessage);
  EXPECT_EQ(rows("MPRIN1"), 0);
  key(Qt::Key_Return, m->focusWidget() ? m->focusWidget() : m);
}

// The "0" an edit puts into the manual number goes when the corrected sheet is
// registered: the sheet entered after the archive starts with an empty number.
TEST_P(TransferScreenTest, AfterACorrectionANewSheetStartsEmpty) {
  type("5");
  key(Qt::Key_Return);
  line("AMO", "3", true);
  key(Qt::Key_F1);
  ASSERT_EQ(rows("M2"), 1);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Button12->isVisible());
  EXPECT_EQ(form->Edit10->text(), "0");
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->Edit10->text(), "");
  key(Qt::Key_F9);
  ASSERT_FALSE(form->Panel8->isVisible());
  ASSERT_TRUE(focusIn(form->Edit10));
  EXPECT_EQ(form->Edit10->text(), "");
  type("6");
  key(Qt::Key_Return);
  line("BRU", "1", true);
  key(Qt::Key_F1);
  ASSERT_EQ(rows("M2"), 2);
  EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"M2\" ORDER BY \"NUMFA\" DESC").toString(), "6");
}

// The two location pickers take a location from their list only: a typed text that is
// none of its items leaves the picker empty, Enter then adds no line and F1 moves no
// stock.  Picked from the list by the arrow keys, one location sets the other.
TEST_P(TransferScreenTest, ATypedLocationThatMatchesNoneIsRefusedNotReplaced) {
  type("12");
  key(Qt::Key_Return);
  type("AMO");
  settle();
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("1");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  const QString typed[] = {"5", "7", "a", "xyz", QStringLiteral("انبار2"), QStringLiteral("انبار1")};
  for (QComboBox* picker : {form->ComboBox1, form->ComboBox2}) {
    for (const QString& t : typed) {
      for (QComboBox* c : {form->ComboBox1, form->ComboBox2}) c->setEditText(QString());
      picker->setFocus();
      type(t);
      const std::string what = picker->objectName().toStdString() + " " + t.toStdString();
      EXPECT_EQ(picker->currentText(), "") << what;
      key(Qt::Key_Return);
      EXPECT_EQ(form->ComboBox1->currentText(), "") << what;
      EXPECT_EQ(form->ComboBox2->currentText(), "") << what;
      EXPECT_EQ(OperatorLinesCount(), 0) << what;
    }
  }
  // F1 enters the line typed first: without its locations it is told, and stops there.
  key(Qt::Key_F1);
  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(stock(a, "SUPDRU"), "5");
  const common::MessageWindow* told = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) told = m;
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->Label1->text(), common::kTypedLineIncompleteMessage.arg(QStringLiteral("انتقال از")));
  told->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(form->ComboBox1));

  // Down picks the list's items in turn; each sets the other picker to its partner.
  for (QComboBox* c : {form->ComboBox1, form->ComboBox2}) c->setEditText(QString());
  form->ComboBox1->setFocus();
  key(Qt::Key_Down);
  EXPECT_EQ(form->ComboBox1->currentText(), transfertest::kPharmacy);
  EXPECT_EQ(form->ComboBox2->currentText(), transfertest::kStore1);
  key(Qt::Key_Down);
  EXPECT_EQ(form->ComboBox1->currentText(), transfertest::kStore1);
  EXPECT_EQ(form->ComboBox2->currentText(), transfertest::kPharmacy);
  key(Qt::Key_Return);
  const auto lines = transfers::OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].source, transfertest::kStore1);
  EXPECT_EQ(lines[0].destination, transfertest::kPharmacy);
}

// The print language: F4 gives the choice the focus; Up and Down change it as Left and
// Right do, each press to the other language.
TEST_P(TransferScreenTest, UpAndDownChangeThePrintLanguage) {
  key(Qt::Key_F4);
  QRadioButton* english = form->RadioButton5;
  QRadioButton* persian = form->RadioButton6;
  ASSERT_TRUE(english->isVisible());
  ASSERT_TRUE(focusIn(english));
  ASSERT_TRUE(english->isChecked()) << "English at start";
  for (int arrow : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
    key(arrow);
    EXPECT_TRUE(persian->isChecked()) << arrow;
    EXPECT_TRUE(focusIn(persian)) << arrow;
    key(arrow);
    EXPECT_TRUE(english->isChecked()) << arrow;
    EXPECT_TRUE(focusIn(english)) << arrow;
  }
  key(Qt::Key_F9);
  EXPECT_FALSE(english->isVisible());
}

// F1 stores what every field shows, whichever field has the keyboard: a figure typed in
// any field and F1 at once is F1 after leaving the field by Tab.
TEST_P(TransferScreenTest, F1AfterTypingInAnyFieldIsF1AfterLeavingIt) {
  testsupport::F1Twins t;
  t.window = [&] { return form; };
  t.prepare = [&] {
    testsupport::DropMessageWindows();
    form->hide();
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(focusIn(form->Edit10));
    type("12");
    key(Qt::Key_Return);
    line("AMO", "3", true);
    ASSERT_EQ(OperatorLinesCount(), 1);
  };
  t.stored = [&] {
    QStringList seen;
    db::Query q(conn(), QStringLiteral("SELECT \"NUMFAM\", \"TOZIHT\", \"TARIKH\" FROM \"M2\""));
    q.exec();
    while (q.next()) seen << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    db::Query l(conn(), QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"ANTGAL\", \"1ANTGA\" FROM \"M22\" ORDER BY \"RADEF\""));
    l.exec();
    while (l.next())
      seen << l.value(0).toString() + "|" + l.value(1).toString() + "|" + l.value(2).toString() + "|" + l.value(3).toString();
    seen << QString::number(OperatorLinesCount()) << stock(a, "STO1") << stock(a, "SUPDRU") << stock(b, "STO1");
    return seen;
  };
  testsupport::ExpectF1SettlesEveryField(conn(), t);
}

INSTANTIATE_TEST_SUITE_P(Backends, TransferScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
