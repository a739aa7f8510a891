// The return screen driven through its keys: a return entered from its reference invoice
// and registered, found in the archive, summed, reviewed, edited, charted and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "tests/support/f1_twins.h"
#include "tests/support/goods_rows.h"
#include "tests/support/list_columns.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/typed_fields.h"

#include "common/core/session.h"
#include "common/core/typed_text.h"
#include "purchases/core/entry_rules.h"
#include "db/query.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "platform/keyboard_layout.h"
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
    a = goodsRow("AMOXI", {{"STO1", "5"}, {"SUPDRU", "5"}});
    // The reference invoice's supplier, of the supplier list as every purchase's is.
    conn().exec("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES ('AL', ?)", {kSupplier});
    referenceInvoice(a);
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
  // "9" matches no purchase invoice: the return screen says so, and goes on to the date.
  void answerNoReferenceInvoice() {
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Label1->text(), returns::kNoReferenceInvoiceMessage.arg("9"));
    key(Qt::Key_Return, m);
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

  // F3's question defaults to "خير": Enter and Esc keep the return.
  for (int answer : {Qt::Key_Return, Qt::Key_Escape}) {
    key(Qt::Key_F3);
    common::MessageWindow* ask = shownMessage();
    ASSERT_NE(ask, nullptr);
    key(answer, ask->focusWidget() ? ask->focusWidget() : ask);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(rows("BA2"), 1) << answer;
    EXPECT_TRUE(form->isEnabled());
  }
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

// The screen gone from sight with the print's language choice open (hidden from outside
// its leaving path) opens again from the main window without it.
TEST_P(ReturnScreenTest, OpenedAgainAfterLeftWithTheLanguageChoiceOpenItShowsNone) {
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel38->isVisible());
  form->hide();
  form->openFromMainWindow();
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel38->isVisible());
}

// F3 deletes the return as the list shows it: one registered again on another workstation
// since the list was shown is refused with a message, not deleted unseen.
TEST_P(ReturnScreenTest, DeletingAReturnChangedElsewhereSinceListedIsRefused) {
  ASSERT_TRUE(add(a, "2").added());
  const returns::ReturnResult r = registerReturn();
  ASSERT_TRUE(r.done());
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  // Another workstation corrects it: a line of 3 in place of 2.
  auto other = testdb_->connect();
  ASSERT_EQ(returns::CopyReturnToWork(*other, op(8), r.key, true), 1);
  returns::ClearReturnWork(*other, 8);
  ASSERT_TRUE(add(a, "3", returntest::kStore1, QStringLiteral("100"), 8, other.get()).added());
  ASSERT_TRUE(returns::ReRegisterReturn(*other, ref(r.key), header(), stamp(8)).done());
  ASSERT_EQ(stock(a, "STO1"), "7");

  key(Qt::Key_F3);
  common::MessageWindow* confirm = shownMessage();
  ASSERT_NE(confirm, nullptr);
  QPushButton* yes = nullptr;
  for (QPushButton* b : confirm->findChildren<QPushButton*>())
    if (b->text().contains(QStringLiteral("بله"))) yes = b;
  ASSERT_NE(yes, nullptr);
  yes->click();
  QApplication::processEvents();
  EXPECT_EQ(rows("BA2"), 1);
  EXPECT_EQ(rows("ZBA2"), 0);
  EXPECT_EQ(stock(a, "STO1"), "7");
  common::MessageWindow* told = shownMessage();
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->Label1->text(), returns::kReturnChangedMessage);
  told->BitBtn1->click();
  QApplication::processEvents();
}

// F1 pressed in the discount or "%" field, before the grand total followed it: registered
// with the discount typed, not refused as changed elsewhere.
TEST_P(ReturnScreenTest, F1FromTheDiscountOrPercentFieldRegistersWhatWasTyped) {
  struct Case {
    const char* name;
    bool percent;
    const char* typed;
    qint64 discount, total;
  } cases[] = {{"discount", false, "500", 500, 1500}, {"percent", true, "10", 200, 1800}};
  qint64 registered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Edit10->setFocus();
    enterTwoFromTheReferenceInvoice();
    ASSERT_EQ(form->DBEdit9->text(), "2000");
    (c.percent ? form->MaskEdit1 : form->MaskEdit7)->setFocus();
    type(c.typed);
    key(Qt::Key_F1);
    ASSERT_EQ(rows("BA2"), ++registered);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(field("SELECT \"TAKHFI\" FROM \"BA2\" ORDER BY \"NUMFA\" DESC").toLongLong(), c.discount);
    EXPECT_EQ(field("SELECT \"JAMTOT\" FROM \"BA2\" ORDER BY \"NUMFA\" DESC").toLongLong(), c.total);
  }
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
  key(Qt::Key_Return, m);
  EXPECT_EQ(rows("BA"), 0);
  // The count is given back selected: the digit typed next replaces it.
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("2");
  EXPECT_EQ(form->MaskEdit2->text(), "2");
  key(Qt::Key_Return);
  type("1");
  key(Qt::Key_Return);
  const auto lines = returns::OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].count, "2");
}

// What the count and amount fields keep of a typed text: a Persian keyboard's digits and
// decimal point as Latin ones; a text reaching the field's length, or a count with two
// decimal points, is emptied.  A discount worked out from a percentage is shown whole.
TEST_P(ReturnScreenTest, TypedCountsAndAmounts) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  struct Case {
    QLineEdit* field;
    QString typed, kept;
  };
  auto check = [this](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      c.field->clear();
      c.field->setFocus();
      type(c.typed);
      EXPECT_EQ(c.field->text(), c.kept) << c.field->objectName().toStdString() << " " << c.typed.toStdString();
      // A digit beyond the field's length is told; the keyboard comes back to the field.
      if (common::MessageWindow* m = shownMessage()) {
        EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("حداکثر"))) << m->Label1->text().toStdString();
        key(Qt::Key_Return, m);
        EXPECT_TRUE(focusIn(c.field));
      }
    }
  };
  check({{form->MaskEdit2, QStringLiteral("۱٫۵"), "1.5"},
         {form->MaskEdit2, QStringLiteral("٢"), "2"},
         {form->MaskEdit2, "1234567", "1234567"},
         {form->MaskEdit2, "12345678", ""},
         {form->MaskEdit2, "1.2.", ""},
         {form->MaskEdit3, QStringLiteral("۱۲۳۴۵۶۷۸"), "12345678"},
         {form->MaskEdit3, "123456789", ""},
         {form->Edit19, "999999999999999999", "999999999999999999"},
         {form->Edit19, "12345678901234567890", ""}});

  // 100 at 99,999,999 rials from the first store.
  form->MaskEdit2->clear();
  form->MaskEdit2->setFocus();
  type("100");
  form->MaskEdit3->setFocus();
  form->MaskEdit3->clear();
  type("99999999");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  EXPECT_EQ(form->Edit19->text(), "9999999900");
  type("1");
  key(Qt::Key_Return);
  ASSERT_EQ(rows("BA"), 1);
  ASSERT_EQ(form->DBEdit9->text(), "9999999900");

  check({{form->MaskEdit7, "123456789", "123456789"},
         {form->MaskEdit7, "1234567890", ""},
         {form->MaskEdit6, QStringLiteral("۵۰۰"), "500"},
         {form->MaskEdit5, "1234567890", ""},
         {form->MaskEdit1, "100", "100"},
         {form->MaskEdit1, "1000", ""}});
  form->MaskEdit6->clear();
  form->MaskEdit1->setFocus();
  type("50");
  key(Qt::Key_Return);
  EXPECT_EQ(form->MaskEdit7->text(), "4999999950");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit17->text(), "4999999950");
}

// A line total past the eighteen digits a line holds is told, typed or put in whole, and
// also while the line still lacks its count: nothing is added, the keyboard goes back to
// the total.
TEST_P(ReturnScreenTest, ALineTotalPastEighteenDigitsIsToldEvenWithoutACount) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  const QString told = common::AmountTooLargeRefusal(QStringLiteral("بهاءخريدکل"), purchases::kMaxLineTotal);
  form->Edit19->setFocus();
  type("1234567890123456789");
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), told);
  key(Qt::Key_Return, m);
  EXPECT_EQ(form->Edit19->text(), "");
  form->Edit19->setText("12345678901234567890");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  type("1");
  key(Qt::Key_Return);
  m = shownMessage();
  ASSERT_NE(m, nullptr) << "told, not dropped in silence";
  EXPECT_EQ(m->Label1->text(), told);
  key(Qt::Key_Return, m);
  EXPECT_EQ(rows("BA"), 0);
  EXPECT_TRUE(focusIn(form->Edit19));
}

// A line typed and not entered is entered by F1 first, as Enter in its location enters it:
// the return is registered with it, its stock taken out.
TEST_P(ReturnScreenTest, F1EntersTheLineBeingTypedFirst) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("2");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  type("1");
  key(Qt::Key_F1);
  ASSERT_EQ(shownMessage(), nullptr) << shownMessage()->Label1->text().toStdString();
  EXPECT_EQ(rows("BA2"), 1);
  EXPECT_EQ(rows("BA2-2"), 1);
  EXPECT_EQ(stock(a, "STO1"), "8");
}

// The location is typed into its box one letter at a time, as a keyboard sends it: each
// change keeps the text only when it is one digit 0 to 3 (shown as its name) and empties it
// otherwise, so a name typed in full ends as its last digit's location, and text without a
// digit leaves the box empty, Enter then adding no line.  F1 moves the stock of the location
// shown, or none.
TEST_P(ReturnScreenTest, ALocationTypedLetterByLetterEndsAsItsLastDigit) {
  testsupport::StageStock(conn(), a, goods::StockMove::Set(goods::Location::kStore2, goods::Quantity::Whole(10)));
  const struct {
    QString typed, shown;
    const char* column;  // the stock the return takes from; none when nothing is shown
  } cases[] = {{"5", "", nullptr},
               {"a", "", nullptr},
               {QStringLiteral("۲"), returntest::kStore2, "STO2"},
               {returntest::kStore2, returntest::kStore2, "STO2"},
               {QStringLiteral("داروخانه فرعي2"), returntest::kStore2, "STO2"},
               {"1", returntest::kStore1, "STO1"}};
  for (const auto& c : cases) {
    const std::string what = c.typed.toStdString();
    const QString before = c.column ? stock(a, c.column) : QString();
    const int stored = rows("BA2");
    form->Edit10->setFocus();
    type("77");
    for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->MaskEdit2)) << what;
    type("1");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->ComboBox1)) << what;
    form->ComboBox1->setEditText(QString());
    type(c.typed);
    EXPECT_EQ(form->ComboBox1->currentText(), c.shown) << what;
    key(Qt::Key_Return, form->ComboBox1);
    EXPECT_EQ(shownMessage(), nullptr) << what;
    EXPECT_EQ(rows("BA"), c.column ? 1 : 0) << what;
    key(Qt::Key_F1);
    EXPECT_EQ(rows("BA2"), stored + (c.column ? 1 : 0)) << what;
    if (c.column) EXPECT_EQ(stock(a, c.column).toDouble(), before.toDouble() - 1) << what;
    EXPECT_EQ(stock(a, "SUPDRU"), "5") << what << ": the pharmacy's stock stays";
    if (QWidget* m = shownMessage()) key(Qt::Key_Return, m);
  }
}

// After a review or a correction the archive is left for an empty return: no reference
// number, no supplier, and Enter in the empty number goes nowhere.
TEST_P(ReturnScreenTest, AfterACorrectionANewReturnStartsEmpty) {
  enterTwoFromTheReferenceInvoice();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  for (int route : {Qt::Key_F8, Qt::Key_F7}) {
    key(Qt::Key_F5);
    ASSERT_TRUE(form->Panel8->isVisible());
    key(route);
    ASSERT_FALSE(form->Panel8->isVisible()) << route;
    key(route == Qt::Key_F7 ? Qt::Key_F1 : Qt::Key_F9);
    ASSERT_TRUE(form->Panel8->isVisible()) << route;
    key(Qt::Key_F9);
    ASSERT_FALSE(form->Panel8->isVisible()) << route;
    ASSERT_TRUE(focusIn(form->Edit10)) << route;
    EXPECT_EQ(form->Edit10->text(), "") << route;
    EXPECT_EQ(form->Edit9->text(), "") << route;
    EXPECT_EQ(form->MaskEdit4->text(), "") << route;
    EXPECT_FALSE(form->Edit9->isEnabled()) << route;
    key(Qt::Key_Return);
    EXPECT_TRUE(focusIn(form->Edit10)) << route;
  }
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
  answerNoReferenceInvoice();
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
  // The last of the list: the reference invoices' supplier, after the Latin names.
  EXPECT_EQ(form->Edit9->text(), kSupplier);
  EXPECT_FALSE(form->DBGrid5->isVisible());
  EXPECT_FALSE(form->DBNavigator2->isVisible());
  EXPECT_TRUE(focusIn(form->Edit9));
}

// The navigator adds, changes and removes suppliers in the list, as on the purchase screen;
// the list types in Persian, and the focus leaving it for another field hides it and goes
// back to English.
TEST_P(ReturnScreenTest, SuppliersAreKeptInTheirListAndItHidesWhenLeft) {
  type("9");
  key(Qt::Key_Return);
  answerNoReferenceInvoice();
  platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->DBGrid5));
  EXPECT_EQ(platform::ActiveKeyboardLayout(), QLatin1String(platform::kPersianLayout)) << "names are typed in Persian";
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
  EXPECT_EQ(platform::ActiveKeyboardLayout(), QLatin1String(platform::kEnglishLayout));
}

// A supplier row that cannot be stored (a name the list already holds typed into a new
// row) does not hold the screen forever: F9 and the title bar's close ask whether to drop
// it, saying why; "خير", the default, keeps the screen and the row as typed; "بله" drops
// the row and leaves the screen, nothing stored.
TEST_P(ReturnScreenTest, ASupplierRowThatCannotBeStoredIsDroppedAfterAQuestionWhenTheScreenIsLeft) {
  // The reference invoice's supplier is listed, under the longest name a supplier takes.
  const auto listed = [&] {
    return conn().scalar("SELECT COUNT(*) FROM \"FROSHA\" WHERE \"FROSHA\" = ?", {kSupplier}).toInt();
  };
  const auto suppliers = [&] { return conn().scalar("SELECT COUNT(*) FROM \"FROSHA\"").toInt(); };
  const int before = suppliers();
  for (const bool byClose : {false, true}) {
    SCOPED_TRACE(byClose ? "the title bar's close" : "F9");
    const auto leave = [&] {
      if (!byClose) return key(Qt::Key_F9);
      QCloseEvent e;
      QApplication::sendEvent(form->windowHandle(), &e);
      QApplication::processEvents();
    };
    if (!form->isVisible()) form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    type("9");
    key(Qt::Key_Return);
    answerNoReferenceInvoice();
    form->Button22->click();
    QApplication::processEvents();
    ASSERT_TRUE(focusIn(form->DBGrid5));
    key(Qt::Key_Insert);
    type("92");
    key(Qt::Key_Tab);
    type(kSupplier);
    key(Qt::Key_Return);  // the cell takes the text
    for (const bool yes : {false, true}) {
      leave();
      common::MessageWindow* m = shownMessage();
      ASSERT_NE(m, nullptr) << "asked";
      ASSERT_NE(m->BitBtn2, nullptr) << "a question, not a message";
      EXPECT_TRUE(m->BitBtn2->isDefault()) << "«خير» its default";
      EXPECT_TRUE(m->Label1->text().contains(accounts::SupplierEditMessage(accounts::SupplierEdit::kNameListed)))
          << m->Label1->text().toStdString();
      (yes ? m->BitBtn1 : m->BitBtn2)->click();
      QApplication::processEvents();
      EXPECT_EQ(shownMessage(), nullptr);
      EXPECT_EQ(form->isVisible(), !yes);
      if (!yes) {
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(form->DBGrid5->isVisible()) << "the row kept as typed";
        const int row = form->DBGrid5->rowCount() - 1;
        EXPECT_EQ(form->DBGrid5->item(row, 1)->text(), kSupplier);
      }
    }
    EXPECT_FALSE(form->DBGrid5->isVisible());
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(suppliers(), before) << "nothing stored";
  }
}

// A supplier changed in the list is stored when its row is left, whichever row the list
// moves to, and by the navigator's post; only the row being changed takes typing.
TEST_P(ReturnScreenTest, AChangedSupplierIsStoredWhenItsRowIsLeft) {
  for (const char* name : {"AA supplier", "ZZ supplier"})
    conn().exec("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES (?, ?)", {QString(name).left(2), name});
  type("9");
  key(Qt::Key_Return);
  answerNoReferenceInvoice();
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->DBGrid5));
  const auto rowOf = [this](const QString& name) {
    for (int r = 0; r < form->DBGrid5->rowCount(); ++r)
      if (form->DBGrid5->item(r, 1)->text() == name) return r;
    return -1;
  };
  const auto name = [this](const QString& code) { return accounts::SupplierByCode(conn(), code)->name; };
  // Down to the supplier (the list in the order of the names), F2, the new name, Enter,
  // on to the next row, and the navigator's post.
  while (form->DBGrid5->currentRow() < rowOf(kSupplier)) key(Qt::Key_Down);
  const int r = form->DBGrid5->currentRow();
  ASSERT_EQ(form->DBGrid5->item(r, 1)->text(), kSupplier);
  key(Qt::Key_F2);
  for (int other = 0; other < form->DBGrid5->rowCount(); ++other)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(bool(form->DBGrid5->item(other, c)->flags() & Qt::ItemIsEditable), other == r) << other << " " << c;
  type("ALBORZ-X");
  key(Qt::Key_Return);
  key(r + 1 < form->DBGrid5->rowCount() ? Qt::Key_Down : Qt::Key_Up);  // to the neighbouring row
  EXPECT_NE(form->DBGrid5->item(form->DBGrid5->currentRow(), 1)->text(), "ALBORZ-X") << "on the row moved to";
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(name("AL"), "ALBORZ-X") << "stored when its row was left";
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("Nav2Post"))->click();
  QApplication::processEvents();
  EXPECT_EQ(name("AL"), "ALBORZ-X");
  EXPECT_EQ(name("AA"), "AA supplier");
  EXPECT_EQ(name("ZZ"), "ZZ supplier");
  ASSERT_GE(rowOf("ALBORZ-X"), 0);
  EXPECT_LT(rowOf(kSupplier), 0) << "the list read again shows the stored name";

  // The navigator's post stores the row being changed, not the current one.
  form->DBGrid5->setCurrentCell(rowOf("ZZ supplier"), 1);
  key(Qt::Key_F2);
  type("ZZ renamed");
  key(Qt::Key_Return);
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("Nav2Post"))->click();
  QApplication::processEvents();
  EXPECT_EQ(name("ZZ"), "ZZ renamed");
  EXPECT_EQ(name("AL"), "ALBORZ-X");
}

// A supplier changed on another workstation meanwhile: the change here is refused when its
// row is left, and the row stays current and highlighted as typed; Esc asks whether to drop
// it, "خير" keeping it, "بله" reading the list again with the other workstation's name.
TEST_P(ReturnScreenTest, ASupplierChangedElsewhereIsDroppedOnlyAfterTheQuestion) {
  for (const char* name : {"AA supplier", "ZZ supplier"})
    conn().exec("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES (?, ?)", {QString(name).left(2), name});
  type("9");
  key(Qt::Key_Return);
  answerNoReferenceInvoice();
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->DBGrid5));
  ASSERT_EQ(form->DBGrid5->item(0, 1)->text(), "AA supplier");
  key(Qt::Key_F2);
  type("AA typed");
  key(Qt::Key_Return);
  auto elsewhere = testdb_->connect();
  elsewhere->exec("UPDATE \"FROSHA\" SET \"FROSHA\" = 'AA elsewhere' WHERE \"COD\" = 'AA'");
  key(Qt::Key_Down);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), accounts::SupplierEditMessage(accounts::SupplierEdit::kChangedElsewhere));
  key(Qt::Key_Return, m);
  EXPECT_EQ(form->DBGrid5->currentRow(), 0);
  const QModelIndexList selected = form->DBGrid5->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().row(), 0) << "the highlight stays on the refused row";
  EXPECT_EQ(form->DBGrid5->item(0, 1)->text(), "AA typed");

  form->DBGrid5->setFocus();
  key(Qt::Key_Escape);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  key(Qt::Key_Return, m);  // "خير"
  EXPECT_TRUE(form->DBGrid5->isVisible());
  EXPECT_EQ(form->DBGrid5->item(0, 1)->text(), "AA typed");
  form->DBGrid5->setFocus();
  key(Qt::Key_Escape);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(form->DBGrid5->item(0, 1)->text(), "AA elsewhere");
  EXPECT_EQ(accounts::SupplierByCode(conn(), "AA")->name, "AA elsewhere");
  // Nothing is being changed now: Enter picks the supplier.
  form->DBGrid5->setFocus();
  form->DBGrid5->setCurrentCell(0, 1);
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit9->text(), "AA elsewhere");
}

// A refused supplier row is never left open over a return the screen leaves: F9 stores the
// row first, and once refused asks whether to drop it, saying why; "خير" keeps the row as
// typed and the return on screen, "بله" drops it and F9 goes on.
TEST_P(ReturnScreenTest, TheReturnIsLeftOnlyOnceARefusedSupplierRowIsDropped) {
  conn().exec("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES ('AA', 'AA supplier')");
  type("9");
  key(Qt::Key_Return);
  answerNoReferenceInvoice();
  form->Button22->click();
  QApplication::processEvents();
  ASSERT_TRUE(focusIn(form->DBGrid5));
  ASSERT_EQ(form->DBGrid5->item(0, 1)->text(), "AA supplier");
  key(Qt::Key_F2);
  type("AA typed");
  key(Qt::Key_Return);
  auto elsewhere = testdb_->connect();
  elsewhere->exec("UPDATE \"FROSHA\" SET \"FROSHA\" = 'AA elsewhere' WHERE \"COD\" = 'AA'");
  for (const bool drop : {false, true}) {
    key(Qt::Key_F9);
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->BitBtn2, nullptr);
    if (!drop)
      EXPECT_TRUE(m->Label1->text().startsWith(accounts::SupplierEditMessage(accounts::SupplierEdit::kChangedElsewhere)))
          << m->Label1->text().toStdString();
    (drop ? m->BitBtn1 : m->BitBtn2)->click();
    QApplication::processEvents();
    QApplication::setActiveWindow(form);
    EXPECT_EQ(form->isVisible(), !drop) << drop;
    EXPECT_EQ(form->DBGrid5->isVisible(), !drop) << drop;
    if (!drop) {
      EXPECT_EQ(form->Edit10->text(), "9");
      EXPECT_EQ(form->DBGrid5->item(0, 1)->text(), "AA typed");
    }
  }
  EXPECT_EQ(accounts::SupplierByCode(conn(), "AA")->name, "AA elsewhere");
}

// The header's fields left by Tab go on as Enter does: the reference to its date, an
// empty date back into it, a date to the supplier code, the supplier key to the supplier,
// the supplier to the lines.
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
  // The supplier key left by Tab goes on to the supplier's name.
  form->Button22->setFocus();
  QApplication::processEvents();
  key(Qt::Key_Tab);
  ASSERT_TRUE(focusIn(form->Edit9));
  key(Qt::Key_Tab);
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_TRUE(focusIn(form->DBGrid4));
}

// Esc on an archive key goes round the keys, skipping none that is enabled; a partly typed
// end date takes in its whole month.
TEST_P(ReturnScreenTest, TheArchiveKeysGoRoundByEscAndAnEndMonthIsWhole) {
  enterTwoFromTheReferenceInvoice();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  ASSERT_EQ(form->Edit51->text(), "1");
  EXPECT_TRUE(focusIn(form->Edit15)) << focused()->objectName().toStdString();
  form->MaskEdit38->setFocus();
  form->MaskEdit38->home(false);
  type(QString(kToday).left(7).remove('/'));  // year and month of the return
  EXPECT_EQ(form->Edit51->text(), "1");

  key(Qt::Key_Escape);
  ASSERT_TRUE(focusIn(form->Button10));
  for (QWidget* next : std::initializer_list<QWidget*>{form->Button13, form->Button15, form->Button11, form->Button18,
                                                       form->Button19, form->Button10}) {
    key(Qt::Key_Escape);
    EXPECT_TRUE(focusIn(next)) << next->objectName().toStdString();
  }
  // A key that is not enabled keeps the focus where it is.
  form->Button13->setEnabled(false);
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button10));
}

// F6 on the archive shows who edited the return last; the line goes when it is left.
TEST_P(ReturnScreenTest, TheEditInformationLineGoesWhenLeft) {
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_TRUE(focusIn(form->Edit15)) << focused()->objectName().toStdString();
  key(Qt::Key_F6);
  ASSERT_TRUE(form->Panel40->isVisible());
  EXPECT_TRUE(focusIn(form->Panel40));
  form->Edit15->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel40->isVisible());
}

// A reference number that matches no purchase invoice is told, and the keyboard goes on
// to the date, which the operator may then type with the supplier.  Without a reference
// invoice any number is taken silently; that mode stays for the next return.
TEST_P(ReturnScreenTest, AReferenceMatchingNoInvoiceIsTold) {
  type("9911");
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), returns::kNoReferenceInvoiceMessage.arg("9911"));
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  key(Qt::Key_Return, m);
  EXPECT_TRUE(focusIn(form->MaskEdit4));
  EXPECT_TRUE(form->Edit9->isEnabled());

  // A matching number says nothing.
  form->Edit10->setFocus();
  form->Edit10->clear();
  type("7788");
  key(Qt::Key_Return);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(form->Edit9->text(), kSupplier);

  // Without a reference invoice: no message, and the next opening keeps that mode.
  for (int i = 0; i < 3; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(form->Panel14->isEnabled());
  form->Button28->click();
  ASSERT_FALSE(form->Panel14->isVisible());
  form->openFromMainWindow();
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(focusIn(form->Edit10));
  type("9912");
  key(Qt::Key_Return);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->Panel14->isVisible());
}

// A minus typed into the count or a price is refused with a message naming the field,
// and the keyboard stays in the field.
TEST_P(ReturnScreenTest, AMinusInACountOrPriceIsTold) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  const std::pair<QLineEdit*, QString> cases[] = {{form->MaskEdit2, QStringLiteral("تعداد")},
                                                  {form->MaskEdit3, QStringLiteral("بهاءخريدواحد")},
                                                  {form->Edit19, QStringLiteral("بهاءخريدکل")}};
  for (const auto& [field, caption] : cases) {
    field->setFocus();
    field->clear();
    type("-");
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr) << caption.toStdString();
    EXPECT_EQ(m->Label1->text(), QStringLiteral("«%1» عدد منفي نمي پذيرد.").arg(caption));
    key(Qt::Key_Return, m);
    EXPECT_TRUE(focusIn(field)) << caption.toStdString();
    EXPECT_TRUE(field->text().isEmpty()) << caption.toStdString();
  }
  EXPECT_EQ(rows("BA"), 0);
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

// A reviewed return deleted on another workstation since it was opened is refused at
// the print with a message; nothing is staged for printing.
TEST_P(ReturnScreenTest, PrintOfAReviewedReturnDeletedElsewhereIsRefused) {
  printing::TForm70 viewer;
  viewer.setConnection(&conn());
  QStringList messages;
  viewer.setMessageHandler([&](const QString& m) { messages << m; });
  form->setReportViewer(&viewer);
  enterTwoFromTheReferenceInvoice();
  form->Memo1->setFocus();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  const qint64 stored = field("SELECT \"NUMFA\" FROM \"BA2\"").toLongLong();
  key(Qt::Key_F5);
  key(Qt::Key_F8);
  ASSERT_FALSE(form->Panel8->isVisible());
  ASSERT_TRUE(returns::DeleteReturn(conn(), ref(stored), stamp(9)).done());
  key(Qt::Key_F2);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), returns::kReturnGoneMessage);
  EXPECT_EQ(rows("BPRIN1"), 0);
  key(Qt::Key_Return, m->focusWidget() ? m->focusWidget() : m);
  EXPECT_EQ(shownMessage(), nullptr);
  form->setReportViewer(nullptr);
}

// On an edited return the supplier key opens while the supplier is typed: left with a name
// it closes, left empty the focus goes to it.  Enter in the supplier goes to the scanned
// code in barcode mode, else to where lines are entered; letters type the name.  Enter in
// the supplier code does nothing there: that field belongs to a new return's header.
TEST_P(ReturnScreenTest, AnEditedReturnsSupplierAndItsKey) {
  enterTwoFromTheReferenceInvoice();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  key(Qt::Key_F5);
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Edit27->isVisible());
  ASSERT_TRUE(form->Edit26->isVisible());

  form->Edit57->setFocus();
  QApplication::processEvents();
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->Edit57)) << focused()->objectName().toStdString();

  form->Button22->setEnabled(false);
  form->Edit27->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(form->Button22->isEnabled());
  // The name fills the field: its last letter gives way to the one typed.
  form->Edit27->end(false);
  form->Edit27->backspace();
  type("X");
  EXPECT_TRUE(focusIn(form->Edit27)) << "a letter types the name";
  EXPECT_EQ(form->Edit27->text(), kSupplier.chopped(1) + "X");
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->DBGrid4)) << focused()->objectName().toStdString();
  EXPECT_FALSE(form->Button22->isEnabled());

  form->Edit27->setFocus();
  QApplication::processEvents();
  form->Edit27->clear();
  key(Qt::Key_Tab);
  EXPECT_TRUE(focusIn(form->Button22)) << focused()->objectName().toStdString();
  EXPECT_TRUE(form->Button22->isEnabled());

  // Without the reference invoice, in barcode mode.
  form->Button28->click();
  QApplication::processEvents();
  key(Qt::Key_F12);
  ASSERT_TRUE(form->Panel13->isVisible());
  form->Edit27->setFocus();
  QApplication::processEvents();
  type(kSupplier);
  key(Qt::Key_Return);
  EXPECT_TRUE(focusIn(form->Edit55)) << focused()->objectName().toStdString();
  EXPECT_FALSE(form->Button22->isEnabled());
}

// A unit price below 1 rial is emptied when the field is left, by Enter (which then asks
// for the line's amount) or otherwise.
TEST_P(ReturnScreenTest, AUnitPriceBelowOneIsEmptiedWhenLeft) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  type("2");
  struct Case {
    QString typed;
    bool byEnter;
    QString kept;
  };
  for (const Case& c : {Case{"0", true, ""}, Case{"00", false, ""}, Case{"0", false, ""}, Case{"1", true, "1"}}) {
    form->MaskEdit3->setFocus();
    QApplication::processEvents();
    form->MaskEdit3->clear();
    form->Edit19->clear();
    type(c.typed);
    if (c.byEnter) key(Qt::Key_Return);
    else key(Qt::Key_Tab);
    EXPECT_EQ(form->MaskEdit3->text(), c.kept) << c.typed.toStdString() << " " << c.byEnter;
    if (c.byEnter)
      EXPECT_TRUE(focusIn(c.kept.isEmpty() ? static_cast<QWidget*>(form->Edit19) : form->ComboBox1))
          << focused()->objectName().toStdString();
  }
  EXPECT_EQ(form->Edit19->text(), "2");
}

// However the count or the unit price is left, the line's amount follows them, as Enter
// gives it; the amount left gives the unit price; a count that is no number is refused.
TEST_P(ReturnScreenTest, TheLineAmountFollowsTheFieldsLeftByTabOrTheMouse) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->MaskEdit2));
  struct Case {
    QLineEdit* typedInto;
    QString typed;
    bool byTab;  // else by the mouse
    QString count, unitPrice, amount;
  };
  const Case cases[] = {
      {form->MaskEdit2, "2", true, "2", "1000", "2000"},       // the reference line's price
      {form->MaskEdit3, "3", false, "2", "3", "6"},            // the price left by the mouse
      {form->MaskEdit2, "1.5", true, "1.5", "3", "4"},         // 4.5 to the even neighbour
      {form->MaskEdit2, "2.5", false, "2.5", "3", "8"},        // 7.5 to the even neighbour
      {form->Edit19, "10", true, "2.5", "4", "10"},            // the amount gives the price
      {form->MaskEdit3, "", true, "2.5", "", "10"},            // no price: the amount stays
  };
  for (const Case& c : cases) {
    c.typedInto->setFocus();
    QApplication::processEvents();
    c.typedInto->clear();
    type(c.typed);
    if (c.byTab) {
      key(Qt::Key_Tab);
    } else {
      form->ComboBox1->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
    }
    EXPECT_FALSE(focusIn(c.typedInto)) << c.typed.toStdString();
    EXPECT_EQ(form->MaskEdit2->text(), c.count) << c.typed.toStdString();
    EXPECT_EQ(form->MaskEdit3->text(), c.unitPrice) << c.typed.toStdString();
    EXPECT_EQ(form->Edit19->text(), c.amount) << c.typed.toStdString();
  }
  EXPECT_EQ(shownMessage(), nullptr);

  // A count that is no number, left by Tab, is refused with a message and asked for again.
  form->MaskEdit3->setText("1000");
  form->MaskEdit2->setFocus();
  QApplication::processEvents();
  form->MaskEdit2->clear();
  type("1 2");
  key(Qt::Key_Tab);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(returns::kBadCountMessage));
  key(Qt::Key_Return, m);
  ASSERT_TRUE(focusIn(form->MaskEdit2)) << focused()->objectName().toStdString();
  // Given back selected: the count typed next replaces it.
  type("2");
  EXPECT_EQ(form->MaskEdit2->text(), "2");
  EXPECT_EQ(rows("BA"), 0);
}

// The amounts left by Tab or the mouse go on as Enter does: the grand total follows them,
// a discount above the goods total is emptied, a percentage gives the discount.
TEST_P(ReturnScreenTest, TheAmountsLeftByTabOrTheMouseGoOnAsEnterDoes) {
  enterTwoFromTheReferenceInvoice();
  ASSERT_EQ(form->DBEdit9->text(), "2000");
  struct Case {
    QLineEdit* field;
    QString typed;
    bool byTab;  // else by the mouse, on the lines grid
    QWidget* next;
    QString discount, total;
  };
  const Case cases[] = {
      {form->MaskEdit6, "500", true, form->Memo1, "", "2500"},
      {form->MaskEdit7, "3000", true, form->Memo1, "", "2500"},  // above the goods total
      {form->MaskEdit1, "50", true, form->MaskEdit7, "1000", "2500"},
      {form->MaskEdit7, "1000", false, form->Memo1, "1000", "1500"},
      {form->MaskEdit5, "100", false, form->Memo1, "1000", "1600"},
  };
  for (const Case& c : cases) {
    c.field->setFocus();
    QApplication::processEvents();
    c.field->clear();
    type(c.typed);
    if (c.byTab) {
      key(Qt::Key_Tab);
    } else {
      form->DBGrid2->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
    }
    EXPECT_TRUE(focusIn(c.next)) << c.field->objectName().toStdString() << " " << focused()->objectName().toStdString();
    EXPECT_EQ(form->MaskEdit7->text(), c.discount) << c.field->objectName().toStdString();
    EXPECT_EQ(form->Edit17->text(), c.total) << c.field->objectName().toStdString();
  }
}

// Esc in the optional code goes to the last shown of the line and document keys.
TEST_P(ReturnScreenTest, EscInTheOptionalCodeGoesToTheLastShownKey) {
  type("77");
  for (int i = 0; i < 4; ++i) key(Qt::Key_Return);
  form->Button28->click();  // without the reference invoice: the search fields
  QApplication::processEvents();
  form->Edit7->setFocus();
  QApplication::processEvents();
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(form->Button2)) << focused()->objectName().toStdString();
}

// A double click on a line of the reference invoice or on a goods item found goes on to the
// count, as Enter does; the location left by Tab goes back to where lines are entered.
TEST_P(ReturnScreenTest, ADoubleClickPicksALineAndTheLocationLeftGoesBack) {
  auto doubleClick = [](QAbstractItemView* list) {
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &e);
    }
    QApplication::processEvents();
  };
  type("77");
  for (int i = 0; i < 4; ++i) key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid4));
  doubleClick(form->DBGrid4);
  EXPECT_TRUE(focusIn(form->MaskEdit2)) << focused()->objectName().toStdString();
  EXPECT_EQ(form->MaskEdit3->text(), "1000");
  type("2");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->ComboBox1));
  key(Qt::Key_Tab);
  EXPECT_TRUE(focusIn(form->DBGrid4)) << focused()->objectName().toStdString();
  EXPECT_EQ(rows("BA"), 0);

  // Without the reference invoice: a goods item found by its code.
  form->Button28->click();
  QApplication::processEvents();
  form->Edit1->setFocus();
  type(QString::number(a));
  ASSERT_GT(form->DBGrid1->model()->rowCount(), 0);
  form->DBGrid1->setFocus();
  doubleClick(form->DBGrid1);
  EXPECT_TRUE(focusIn(form->MaskEdit2)) << focused()->objectName().toStdString();
  EXPECT_EQ(form->ADOQuery1->value("COD1").toLongLong(), a);
}

// The buttons "S" sort the listed returns by the column under each until the list is
// queried again.
TEST_P(ReturnScreenTest, TheArchiveSortedByAColumn) {
  const struct {
    qint64 number;
    qint64 total;
    const char *date, *time, *by, *supplier, *reference;
  } returns_[] = {{1000, 700, "1403/05/02", "12:00:00", "سارا", "پخش الف", "30"},
                  {1001, 90, "1403/05/03", "09:00:00", "بهرام", "پخش ج", "10"},
                  {1002, 5000, "1403/05/01", "10:00:00", "کيان", "پخش ب", "20"}};
  for (const auto& r : returns_)
    storedReturn({{"NUMFA", r.number}, {"SHOMAR", r.number}, {"JAMTOT", r.total}, {"TARIKH", r.date},
                  {"TARIK1", QString(r.date).remove('/')}, {"SAAT", r.time}, {"NUMEOP", QString::fromUtf8(r.by)},
                  {"NUMEFR", QString::fromUtf8(r.supplier)}, {"NUMFAM", r.reference}});
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  auto order = [&] {
    std::vector<qint64> got;
    for (bool more = form->ADOQuery9->first(); more; more = form->ADOQuery9->next())
      got.push_back(form->ADOQuery9->value("SHOMAR").toLongLong());
    return got;
  };
  EXPECT_EQ(order(), (std::vector<qint64>{1002, 1000, 1001}));
  const struct {
    QPushButton* button;
    std::vector<qint64> expected;
  } cases[] = {{form->Button30, {1001, 1000, 1002}}, {form->Button31, {1002, 1000, 1001}},
               {form->Button32, {1001, 1002, 1000}}, {form->Button33, {1001, 1000, 1002}},
               {form->Button34, {1000, 1002, 1001}}, {form->Button35, {1001, 1002, 1000}},
               {form->Button36, {1000, 1001, 1002}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.button->text(), "S");
    EXPECT_TRUE(c.button->isVisible()) << c.button->objectName().toStdString();
    c.button->click();
    EXPECT_EQ(order(), c.expected) << c.button->objectName().toStdString();
    EXPECT_EQ(form->Edit51->text(), "3");
  }
  // A filter typed afterwards lists in date order again, the sort forgotten.
  form->Button30->click();
  form->MaskEdit8->setFocus();
  type("1403/05");
  EXPECT_EQ(order(), (std::vector<qint64>{1002, 1000, 1001}));
  // The archive opened again lists in date order too.
  form->Button36->click();
  key(Qt::Key_F9);
  ASSERT_FALSE(form->Panel8->isVisible());
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(order(), (std::vector<qint64>{1002, 1000, 1001}));

  // F11 sums the listed totals; the sum and the count go when the sum is left.
  key(Qt::Key_F11);
  ASSERT_TRUE(focusIn(form->Edit56));
  EXPECT_EQ(form->Edit56->text(), "5790");
  EXPECT_EQ(form->Edit51->text(), "3");
  key(Qt::Key_Tab);
  EXPECT_FALSE(focusIn(form->Edit56));
  EXPECT_EQ(form->Edit56->text(), "");
  EXPECT_EQ(form->Edit51->text(), "");
}

// The list's columns run left to right from the total to the return's number, each with
// its filter field and "S" over it.
TEST_P(ReturnScreenTest, TheArchiveColumnsRunLeftToRight) {
  key(Qt::Key_F5);
  ASSERT_TRUE(form->Panel8->isVisible());
  QApplication::processEvents();
  testsupport::ExpectColumnsLeftToRight(
      form->DBGrid3,
      {"جمع بهاء", "تاريخ", "ساعت", "نام اپراتور", "نام فروشنده", "شماره فاکتور مرجع", "شماره فاكتور"},
      {{form->Edit24, form->Button30},
       {form->MaskEdit8, form->Button31},
       {form->MaskEdit9, form->Button32},
       {form->Edit13, form->Button33},
       {form->Edit14, form->Button34},
       {form->Edit15, form->Button35},
       {form->Edit23, form->Button36}});
}

// The print language: F4 gives the choice the focus; Up and Down change it as Left and
// Right do, each press to the other language.
TEST_P(ReturnScreenTest, UpAndDownChangeThePrintLanguage) {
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

// F1 stores what every field shows, whichever has the keyboard: each amount typed and not
// left is stored as if Tab had left it first.
TEST_P(ReturnScreenTest, F1StoresWhatTheFieldBeingTypedInShows) {
  struct Case {
    QLineEdit* field;
    const char* typed;
  };
  const Case cases[] = {{form->MaskEdit1, "10"}, {form->MaskEdit7, "500"}, {form->MaskEdit6, "70"}, {form->MaskEdit5, "30"}};
  auto run = [&](const Case& c, bool tabFirst) {
    form->Edit10->setFocus();
    enterTwoFromTheReferenceInvoice();
    EXPECT_EQ(returns::OperatorLines(conn(), 7).size(), 1u);
    c.field->setFocus(Qt::MouseFocusReason);
    type(QLatin1String(c.typed));
    if (tabFirst) key(Qt::Key_Tab);
    key(Qt::Key_F1);
    QStringList seen;
    if (common::MessageWindow* m = shownMessage()) {
      seen << m->Label1->text();
      key(Qt::Key_Return, m);
    }
    for (const char* column : {"TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
      seen << field(QStringLiteral("SELECT \"%1\" FROM \"BA2\"").arg(QLatin1String(column))).toString();
    seen << field("SELECT \"BEDHKR\" FROM \"HESAAB\"").toString();
    // The return taken back through its own deletion, for the twin to start alike.
    const qint64 key = field("SELECT \"NUMFA\" FROM \"BA2\"").toLongLong();
    if (key != 0) EXPECT_TRUE(returns::DeleteReturn(conn(), ref(key), stamp()).done());
    return seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString());
    const QStringList direct = run(c, false);
    EXPECT_EQ(direct, run(c, true));
    if (c.field == form->MaskEdit1) EXPECT_EQ(direct, (QStringList{"200", "0", "0", "1800", "1800"}));
  }
}

// A line entered with the supplier emptied is refused as F1 refuses it: the message, no
// line, the line's fields kept and the keyboard in the supplier's name; with the name
// typed again the same Enter adds the line.
TEST_P(ReturnScreenTest, ALineWithoutASupplierIsToldAndTheKeyboardGoesToTheSupplier) {
  type("77");
  for (int i = 0; i < 5; ++i) key(Qt::Key_Return);
  type("2");
  key(Qt::Key_Return);
  type("1");
  ASSERT_TRUE(focusIn(form->ComboBox1));
  form->Edit9->setText(QString());
  key(Qt::Key_Return);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), returns::kNoSupplierMessage);
  EXPECT_TRUE(returns::OperatorLines(conn(), 7).empty());
  key(Qt::Key_Return, m);
  EXPECT_TRUE(focusIn(form->Edit9));
  EXPECT_EQ(form->MaskEdit2->text(), "2");
  form->Edit9->setText(kSupplier);
  form->ComboBox1->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(returns::OperatorLines(conn(), 7).size(), 1u);
}

// A supplier the list does not hold is asked about at F1: "خير" goes back to the name and
// stores nothing; "بله" adds it and registers.  No supplier at all is refused.
TEST_P(ReturnScreenTest, F1AsksBeforeAddingASupplierAndRefusesNone) {
  enterTwoFromTheReferenceInvoice();
  ASSERT_EQ(returns::OperatorLines(conn(), 7).size(), 1u);
  const QString unknown = QStringLiteral("پخش ناشناس");
  form->Edit9->setText(QString());
  key(Qt::Key_F1);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), returns::kNoSupplierMessage);
  key(Qt::Key_Return, m);
  EXPECT_TRUE(focusIn(form->Edit9));
  type(unknown);
  key(Qt::Key_F1);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), accounts::SupplierNotListedQuestion(unknown));
  key(Qt::Key_Escape, m);
  EXPECT_EQ(rows("BA2"), 0);
  EXPECT_FALSE(accounts::SupplierListed(conn(), unknown));
  EXPECT_TRUE(focusIn(form->Edit9));
  key(Qt::Key_F1);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  key(Qt::Key_Return, m);  // "بله", the default
  EXPECT_EQ(rows("BA2"), 1);
  EXPECT_TRUE(accounts::SupplierListed(conn(), unknown));
  EXPECT_EQ(field("SELECT \"NUMEFR\" FROM \"HESAAB\"").toString(), unknown);
}

// Every field the return shows with a line entered, found on the window as it stands: a
// "3" typed into it and F1 pressed without leaving stores, and tells, what the twin run
// that leaves the field by Tab first stores and tells.
TEST_P(ReturnScreenTest, F1AfterTypingInAnyFieldIsF1AfterLeavingIt) {
  auto prepare = [&] {
    form->openFromMainWindow();
    QApplication::processEvents();
    enterTwoFromTheReferenceInvoice();
  };
  auto run = [&](const QString& name, bool tabFirst) {
    prepare();
    QStringList seen;
    auto* w = form->findChild<QWidget*>(name);
    if (!w || !w->isVisible() || !w->isEnabled()) return QStringList{QStringLiteral("not reached")};
    w->setFocus(Qt::MouseFocusReason);
    type("3");
    if (tabFirst) key(Qt::Key_Tab);
    key(Qt::Key_F1);
    for (int i = 0; i < 3; ++i) {
      common::MessageWindow* m = shownMessage();
      if (!m) break;
      seen << m->Label1->text();
      key(Qt::Key_Return, m);
    }
    db::Query q(conn(), QStringLiteral("SELECT \"NUMFA\", \"NUMFAM\", \"TARIKM\", \"NUMEFR\", \"JAMBAH\", "
                                       "\"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\", \"TOZIHT\" FROM \"BA2\""));
    q.exec();
    seen << QString::number(rows("BA"));
    if (q.next()) {
      for (int i = 1; i < 10; ++i) seen << q.value(i).toString();
      // Taken back through its own deletion, for the twin to start alike.
      const qint64 key = q.value(0).toLongLong();
      q.raw().finish();
      EXPECT_TRUE(returns::DeleteReturn(conn(), ref(key), stamp()).done());
    }
    // A supplier added on the way goes again, for the twin to be asked alike.
    for (const accounts::Supplier& sup : accounts::Suppliers(conn()))
      if (sup.name != kSupplier) EXPECT_EQ(accounts::RemoveSupplier(conn(), sup), accounts::SupplierEdit::kDone);
    return seen;
  };
  prepare();
  const QStringList fields = testsupport::TypedFieldNames(form);
  ASSERT_GT(fields.size(), 5);
  for (const QString& name : fields) {
    const QStringList direct = run(name, false);
    EXPECT_EQ(direct, run(name, true)) << name.toStdString();
  }
}

// The edit of a registered return: a figure typed into any field it shows and F1 pressed
// without leaving the field stores, and tells, what the twin that leaves the field by Tab
// first stores and tells.
TEST_P(ReturnScreenTest, F1InAnEditAfterTypingInAnyFieldIsF1AfterLeavingIt) {
  enterTwoFromTheReferenceInvoice();
  key(Qt::Key_F1);
  ASSERT_EQ(rows("BA2"), 1);
  testsupport::F1Twins t;
  t.window = [&] { return form; };
  t.prepare = [&] {
    // A screen made anew: the last run's hold on the return goes with the old one.
    testsupport::DropMessageWindows();
    delete form;
    form = new TForm19(&conn());
    screen_ = form;
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    key(Qt::Key_F5);
    key(Qt::Key_F7);
    ASSERT_TRUE(form->Edit27->isVisible());
    ASSERT_EQ(shownMessage(), nullptr);
  };
  t.stored = [&] {
    using testsupport::QueryRows;
    QStringList seen = QueryRows(conn(), QStringLiteral("SELECT \"NUMFA\", \"NUMFAM\", \"TARIKM\", \"NUMEFR\", \"JAMBAH\", "
                                                       "\"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\", \"TOZIHT\", "
                                                       "\"EDITNO\" FROM \"BA2\" ORDER BY \"NUMFA\""));
    seen << QueryRows(conn(), QStringLiteral("SELECT \"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\" "
                                             "FROM \"BA2-2\" ORDER BY \"NUMFA\", \"RADEF\""));
    seen << QueryRows(conn(), QStringLiteral("SELECT \"SHOMAR\", \"NUMEFR\", \"NUMFAM\", \"JAMTOT\", \"BEDHKR\" "
                                             "FROM \"HESAAB\" ORDER BY \"SHOMAR\""));
    for (const accounts::Supplier& sup : accounts::Suppliers(conn())) seen << sup.name;
    seen << QueryRows(conn(), QStringLiteral("SELECT \"STO1\", \"SUPDRU\" FROM \"D\" ORDER BY \"COD1\""));
    seen << QString::number(rows("BA"));
    return seen;
  };
  t.atLeast = 6;
  testsupport::ExpectF1SettlesEveryField(conn(), t);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReturnScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
