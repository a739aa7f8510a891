// The purchase invoice screen driven through its keys, from the reference number to the
// registered invoice.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "platform/keyboard_layout.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/query.h"
#include "printing/amount_words.h"
#include "printing/report_viewer.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/tform5.h"
#include "purchases/tform79.h"
#include "tests/purchases/purchase_screen_fixture.h"
#include "tests/support/settle.h"
#include "tests/support/typed_fields.h"
#include "till/accounts/core/ledger.h"

namespace {

using namespace purchases;

class PurchaseScreenTest : public purchasetest::PurchaseScreen {
 protected:
  void SetUp() override {
    PurchaseScreen::SetUp();
    if (IsSkipped()) return;
    a = addGoods({.name = "AMOXI", .supdru = "4"});
    b = addGoods({.name = "BRUFEN", .articl = purchasetest::kNonInsured, .barcodes = {"6260000000017"}});
    openScreen();
  }
  // The search the pause after typing in the trade-name field makes, made now.
  void settle() {
    testsupport::TimeOutNow(form->IdleTm);
    QCoreApplication::processEvents();
  }
  // The reference number and the first listed supplier: the keyboard in the search.
  void typeHeader() {
    type("R-55");
    enter();
    type("1");
    enter();
    enter();
    ASSERT_EQ(focusName(), "Edit2");
  }
  // A whole line typed from the first search field.
  void typeLine(const QString& search, const char* count, const char* price, const char* sale) {
    type(search);
    settle();
    enter();
    ASSERT_EQ(focusName(), "MaskEdit2");
    type(QString::fromLatin1(count));
    enter();
    ASSERT_EQ(focusName(), "MaskEdit3");
    type(QString::fromLatin1(price));
    enter();
    ASSERT_EQ(focusName(), "MaskEdit4");
    type(QString::fromLatin1(sale));
    enter();
    ASSERT_EQ(focusName(), "ComboBox1");
    enter();
  }

  qint64 a = 0, b = 0;
};

// An insured item's line takes the item's approved price as its sale price: an approved
// price of 0 would sell it for nothing, so the line is asked about first ("خير" by
// default, Enter); a typed sale price that gives way to another approved price is noted
// on the line.
TEST_P(PurchaseScreenTest, AnInsuredItemWithoutAnApprovedPriceIsAskedAboutAndAReplacedPriceNoted) {
  const qint64 zero = addGoods({.name = "ZEROPRICE", .sale1 = 0});
  ASSERT_NO_FATAL_FAILURE(typeHeader());
  ASSERT_NO_FATAL_FAILURE(typeLine("ZER", "2", "1000", "30000"));
  common::MessageWindow* asked = message();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Label1->text().contains("30,000")) << asked->Label1->text().toStdString();
  EXPECT_EQ(rows("FA"), 0) << "nothing before the answer";
  QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(asked->focusWidget() ? asked->focusWidget() : asked, &enterKey);
  QCoreApplication::processEvents();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(rows("FA"), 0) << "«خير» by default";
  EXPECT_EQ(focusName(), "MaskEdit4");
  // Asked again; «بله» adds the line at the approved price of 0.
  form->ComboBox1->setFocus();
  enter();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(rows("FA"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"SALEUNI\" FROM \"FA\" WHERE \"COD1\" = ?", {zero}).toLongLong(), 0);
  EXPECT_TRUE(form->Label301->text().isEmpty());
  // An approved price of its own replaces the typed one, and the line says so.
  ASSERT_NO_FATAL_FAILURE(typeLine("AMO", "1", "80", "950"));
  EXPECT_EQ(message(), nullptr);
  ASSERT_EQ(rows("FA"), 2);
  EXPECT_EQ(conn().scalar("SELECT \"SALEUNI\" FROM \"FA\" WHERE \"COD1\" = ?", {a}).toLongLong(), 900);
  EXPECT_TRUE(form->Label301->text().contains("900") && form->Label301->text().contains("950"))
      << form->Label301->text().toStdString();
  // A non-insured item keeps the price typed: no question, no note.
  ASSERT_NO_FATAL_FAILURE(typeLine("BRU", "1", "80", "1200"));
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(rows("FA"), 3);
  EXPECT_TRUE(form->Label301->text().isEmpty());
}

TEST_P(PurchaseScreenTest, AnInvoiceFromTheFirstFieldToTheRegistration) {
  ASSERT_EQ(focusName(), "Edit10");
  EXPECT_FALSE(form->Panel1->isEnabled());
  type("R-55");
  enter();
  ASSERT_EQ(focusName(), "Edit58");
  type("1");
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("پخش البرز"));
  enter();
  ASSERT_EQ(focusName(), "Edit9");
  enter();
  ASSERT_EQ(focusName(), "Edit2");

  // The destination: a digit chooses, any other text is emptied.
  form->ComboBox1->setFocus();
  form->ComboBox1->lineEdit()->clear();
  type("5");
  EXPECT_EQ(form->ComboBox1->currentText(), QString());
  type("2");
  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("انبار2"));
  form->Edit2->setFocus();

  typeLine("AMO", "10", "80", "950");
  ASSERT_EQ(rows("FA"), 1);
  EXPECT_EQ(focusName(), "Edit2");
  EXPECT_EQ(form->DBEdit9->text(), "800");
  EXPECT_TRUE(form->Button3->isVisible());

  // A scan after F12.
  ASSERT_TRUE(form->pressKey(Qt::Key_F12));
  ASSERT_EQ(focusName(), "Edit55");
  type("6260000000017");
  enter();
  ASSERT_EQ(focusName(), "MaskEdit2");
  type("2");
  enter();
  type("3");
  enter();
  type("1200");
  enter();
  enter();
  ASSERT_EQ(rows("FA"), 2);
  EXPECT_EQ(focusName(), "Edit55");
  EXPECT_EQ(form->DBEdit9->text(), "806");

  // F11 on the first line: its count from 10 to 12.
  form->ADOQuery3->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  // A new count that is no number is told in words; the line keeps its count.
  type("1/2x");
  enter();
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), kBadNewCountMessage);
  message()->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->Panel61->isVisible());
  EXPECT_EQ(form->DBEdit9->text(), "806");
  form->Edit286->clear();
  type("12");
  enter();
  EXPECT_FALSE(form->Panel61->isVisible());
  EXPECT_EQ(form->DBEdit9->text(), "966");

  // F3 and F1 remove the line picked (the scanned one, now the last).
  form->ADOQuery3->last();
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  EXPECT_TRUE(form->Button7->isVisible());
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(rows("FA"), 1);
  EXPECT_EQ(form->DBEdit9->text(), "960");

  // 5 % of the goods sum as the discount.
  form->MaskEdit13->setFocus();
  type("5");
  form->Memo1->setFocus();
  EXPECT_EQ(form->MaskEdit7->text(), "48");
  EXPECT_EQ(form->Edit17->text(), "912") << "the grand total follows the discount";

  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(rows("FA2"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"FA2\"").toLongLong(), 912);
  EXPECT_EQ(conn().scalar("SELECT \"BESTAN\" FROM \"HESAAB\"").toLongLong(), 912);
  EXPECT_EQ(rows("FA2-2"), 1);
  EXPECT_EQ(stock(a, "STO2"), "12");
  EXPECT_EQ(rows("FA"), 0);
  EXPECT_EQ(focusName(), "Edit10");
  EXPECT_TRUE(form->Edit10->text().isEmpty());
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  EXPECT_TRUE(form->DBEdit9->text().isEmpty());
  EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("انبار2")) << "the destination stays";
}

// A supplier name typed that the supplier list does not hold: F1 asks whether to add it.
// "خير" goes back to the name and registers nothing; "بله" adds it to the list with the
// invoice, so the ledger entry belongs to a supplier of the list.
TEST_P(PurchaseScreenTest, ASupplierNotInTheListIsAddedOnlyWhenAgreed) {
  const QString name = QStringLiteral("پخش تازه");
  type("R-60");
  enter();
  ASSERT_EQ(focusName(), "Edit58");
  form->Edit9->setFocus();
  type(name);
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  typeLine("AMO", "2", "80", "950");
  ASSERT_EQ(rows("FA"), 1);
  const auto listed = [&] {
    return conn().scalar("SELECT COUNT(*) FROM \"FROSHA\" WHERE \"FROSHA\" = ?", {name}).toInt();
  };
  ASSERT_EQ(listed(), 0);

  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  common::MessageWindow* q = message();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Label1->text(), SupplierNotListedQuestion(name));
  EXPECT_EQ(rows("FA2"), 0);
  key(Qt::Key_Escape, q);  // "خير"
  EXPECT_EQ(focusName(), "Edit9");
  EXPECT_EQ(rows("FA2"), 0);
  EXPECT_EQ(rows("HESAAB"), 0);
  EXPECT_EQ(listed(), 0);

  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  q = message();
  ASSERT_NE(q, nullptr);
  key(Qt::Key_Return, q);  // "بله"
  ASSERT_EQ(message(), nullptr);
  EXPECT_EQ(rows("FA2"), 1);
  EXPECT_EQ(listed(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"NUMEFR\" FROM \"HESAAB\"").toString(), name);

  // A listed name typed with blanks around it is the listed supplier: no question, and the
  // invoice and its ledger entry hold the name as listed.
  ASSERT_EQ(focusName(), "Edit10");
  type("R-61");
  enter();
  form->Edit9->setFocus();
  type(QStringLiteral(" ") + name + QStringLiteral(" "));
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  typeLine("BRU", "1", "5", "");
  ASSERT_EQ(rows("FA"), 1);
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(rows("FA2"), 2);
  EXPECT_EQ(listed(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NUMEFR\" = ?", {name}).toInt(), 2);
}

// F9 with lines entered asks first; "خير" keeps every line, "بله" discards them.
TEST_P(PurchaseScreenTest, LeavingWithLinesAsksFirst) {
  bool back = false;
  form->OnBackToMain = [&] { back = true; };
  type("R-1");
  enter();
  type("2");
  enter();
  enter();
  typeLine("BRU", "1", "100", "");
  ASSERT_EQ(rows("FA"), 1);

  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), kDiscardLinesQuestion);
  m->BitBtn2->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(rows("FA"), 1);
  EXPECT_FALSE(back);
  EXPECT_TRUE(form->isVisible());
  // Enter and Esc answer "خير" too, on F9 and on F5.
  for (int k : {Qt::Key_F9, Qt::Key_F5})
    for (int answer : {Qt::Key_Return, Qt::Key_Escape}) {
      ASSERT_TRUE(form->pressKey(k));
      m = message();
      ASSERT_NE(m, nullptr);
      QKeyEvent press(QEvent::KeyPress, answer, Qt::NoModifier);
      QApplication::sendEvent(m->focusWidget() ? m->focusWidget() : m, &press);
      QCoreApplication::processEvents();
      EXPECT_EQ(message(), nullptr);
      EXPECT_EQ(rows("FA"), 1) << k << " " << answer;
      EXPECT_FALSE(back);
      EXPECT_TRUE(form->isVisible());
    }

  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(rows("FA"), 0);
  EXPECT_TRUE(back);
  EXPECT_FALSE(form->isVisible());
}

// The count panel picks its line with the arrows and names it; a double-click on the
// lines grid opens it too.
TEST_P(PurchaseScreenTest, TheCountPanelPicksItsLineWithTheArrows) {
  type("R-2");
  enter();
  type("2");
  enter();
  enter();
  typeLine("AMO", "10", "80", "950");
  typeLine("BRU", "2", "3", "");
  ASSERT_EQ(rows("FA"), 2);

  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_EQ(focusName(), "Edit286");
  EXPECT_TRUE(form->Label287->text().contains("BRUFEN"));
  key(Qt::Key_Up);
  EXPECT_TRUE(form->Label287->text().contains("AMOXI"));
  EXPECT_EQ(form->Label286->text(), "10");
  type("4");
  enter();
  EXPECT_FALSE(form->Panel61->isVisible());
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA\" WHERE \"COD1\" = ?", {a}).toDouble(), 4.0);
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA\" WHERE \"COD1\" = ?", {b}).toDouble(), 2.0);
  EXPECT_EQ(form->DBEdit9->text(), "326");

  form->ADOQuery3->first();
  emit form->DBGrid2->doubleClicked(form->DBGrid2->model()->index(0, 0));
  EXPECT_TRUE(form->Panel61->isVisible());
  EXPECT_TRUE(form->Label287->text().contains("AMOXI"));
}

// A bonus count that is no count stops the line with a message: nothing is added, so the
// bought line never goes in without its bonus.
TEST_P(PurchaseScreenTest, ABonusThatIsNoCountAddsNothing) {
  type("R-3");
  enter();
  type("2");
  enter();
  enter();
  form->Edit65->setFocus();
  type("1.2.3");
  form->Edit2->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(focusName(), "MaskEdit2") << "leaving the bonus goes to the count";
  form->Edit2->setFocus();
  typeLine("BRU", "2", "3", "");
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), kBadBonusMessage);
  EXPECT_EQ(rows("FA"), 0);
  m->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(focusName(), "Edit65");

  form->Edit65->clear();
  type("4");
  enter();
  ASSERT_EQ(focusName(), "MaskEdit2");
  form->ComboBox1->setFocus();
  enter();
  EXPECT_EQ(rows("FA"), 2) << "the line and its bonus";
}

// The bonus count and the destination: whichever way the destination is reached, every
// line stored is its count times its unit price.  Once a count is typed, a digit in the
// destination leaves the bonus for Enter, which writes the bought line and its bonus line;
// typed before the goods look-up, it makes the entry row a line at price 0.
TEST_P(PurchaseScreenTest, ABonusAndTheDestinationStoreWhatWasTyped) {
  enum class Way { kEnterOnly, kDigitThenEnter, kDigitBeforeLookUp };
  struct Case {
    Way way;
    const char* bonus;  // empty: none
    QStringList rows;   // NAMBER,BUYUNI,BUYTOT by line number
  };
  const Case cases[] = {
      {Way::kEnterOnly, "2", {"20,363400,7268000", "2,0,0"}},
      {Way::kEnterOnly, "", {"20,363400,7268000"}},
      {Way::kDigitThenEnter, "2", {"20,363400,7268000", "2,0,0"}},
      {Way::kDigitThenEnter, "", {"20,363400,7268000"}},
      {Way::kDigitBeforeLookUp, "2", {"2,0,0"}},
      {Way::kDigitBeforeLookUp, "", {"20,363400,7268000"}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(int(c.way)) + " bonus " + c.bonus;
    form->openFromMainWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(rows("FA"), 0) << what;
    type("D601");
    enter();
    type("2");
    enter();
    enter();
    ASSERT_EQ(focusName(), "Edit2") << what;
    if (*c.bonus) {
      form->Edit65->setFocus();
      type(QLatin1String(c.bonus));
      form->Edit2->setFocus(Qt::MouseFocusReason);
      ASSERT_EQ(focusName(), "MaskEdit2") << what << ": leaving the bonus goes to the count";
      form->Edit2->setFocus();
    }
    if (c.way == Way::kDigitBeforeLookUp) {
      form->ComboBox1->setFocus();
      type("2");
      EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("انبار2")) << what;
      form->Edit2->setFocus();
    }
    type("BRU");
    settle();
    enter();
    ASSERT_EQ(focusName(), "MaskEdit2") << what;
    if (c.way == Way::kDigitBeforeLookUp && *c.bonus) {
      // The bonus is the count of a line at price 0.
      EXPECT_EQ(form->MaskEdit2->text(), QLatin1String(c.bonus)) << what;
      EXPECT_EQ(form->MaskEdit3->text(), "0") << what;
      EXPECT_TRUE(form->Edit65->text().isEmpty()) << what;
      form->ComboBox1->setFocus();
      enter();
    } else {
      form->MaskEdit2->selectAll();
      type("20");
      enter();
      ASSERT_EQ(focusName(), "MaskEdit3") << what;
      form->MaskEdit3->selectAll();
      type("363400");
      enter();
      ASSERT_EQ(focusName(), "MaskEdit4") << what;
      enter();
      ASSERT_EQ(focusName(), "ComboBox1") << what;
      if (c.way == Way::kDigitThenEnter) {
        type("0");
        EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("داروخانه")) << what;
        EXPECT_EQ(form->MaskEdit2->text(), "20") << what << ": the count bought stays";
        EXPECT_EQ(form->Edit65->text(), QLatin1String(c.bonus)) << what << ": the bonus waits for Enter";
      }
      enter();
    }
    ASSERT_EQ(message(), nullptr) << what << " " << message()->Label1->text().toStdString();
    db::Query q(conn(), QStringLiteral("SELECT \"NAMBER\", \"BUYUNI\", \"BUYTOT\" FROM \"FA\" ORDER BY \"RADEF\""));
    q.exec();
    QStringList got;
    while (q.next())
      got << QStringLiteral("%1,%2,%3")
                 .arg(Quantity::FromVariant(q.value(0))->toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(got, c.rows) << what;
  }
}

// A line whose bonus cannot be written is not added either: the refusal is told in
// Persian, the entry row stays as typed, and Enter again adds the two together.
TEST_P(PurchaseScreenTest, ALineWhoseBonusFailsIsNotAddedEither) {
  struct Hook {
    ~Hook() { SetBeforeBonusLineHookForTesting({}); }
  } hook;
  type("R-3");
  enter();
  type("2");
  enter();
  enter();
  form->Edit65->setFocus();
  type("4");
  form->Edit2->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(focusName(), "MaskEdit2");
  form->Edit2->setFocus();
  SetBeforeBonusLineHookForTesting([](db::Connection&) { throw db::DbError(QStringLiteral("disk I/O error")); });
  typeLine("BRU", "2", "3", "");
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), kLineAndBonusNotSavedMessage);
  EXPECT_EQ(rows("FA"), 0);
  EXPECT_EQ(form->MaskEdit2->text(), "2");
  EXPECT_EQ(form->Edit65->text(), "4");
  key(Qt::Key_Return, m);
  EXPECT_EQ(focusName(), "ComboBox1");

  SetBeforeBonusLineHookForTesting({});
  enter();
  ASSERT_EQ(rows("FA"), 2);
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA\" WHERE \"RADEF\" = 2").toDouble(), 4.0);
  EXPECT_EQ(conn().scalar("SELECT \"BUYUNI\" FROM \"FA\" WHERE \"RADEF\" = 2").toLongLong(), 0);
  EXPECT_TRUE(form->Edit65->text().isEmpty());
}

// The entry row's moves: Enter on an empty unit price goes to the line total, where the
// total is typed and the price follows from it; leaving the sale coefficient goes to the
// count; a digit typed into the destination after a click inside its name chooses.
TEST_P(PurchaseScreenTest, EntryRowMovesFromPriceCoefficientAndDestination) {
  type("R-4");
  enter();
  type("2");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  type("AMO");
  settle();
  enter();
  ASSERT_EQ(focusName(), "MaskEdit2");
  type("3");
  enter();
  ASSERT_EQ(focusName(), "MaskEdit3");
  enter();
  ASSERT_EQ(focusName(), "Edit19");
  type("1000");
  enter();
  EXPECT_EQ(focusName(), "MaskEdit4");
  EXPECT_EQ(form->MaskEdit3->text(), "333");

  // Leaving the coefficient, by Tab or by the mouse, goes to the count.
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
    form->MaskEdit12->setFocus();
    type("5");
    if (reason == Qt::TabFocusReason) key(Qt::Key_Tab);
    else form->Edit3->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(focusName(), "MaskEdit2") << reason;
    form->MaskEdit12->clear();
  }

  // The destination: a click inside the name puts the cursor there; the digit typed chooses.
  struct Case {
    QString before;
    int cursor;
    const char* typed;
    QString after;
  } cases[] = {{kPharmacyName, 3, "2", kStore2Name},
               {kStore2Name, 2, "3", kStore3Name},
               {kStore1Name, 5, "0", kPharmacyName},
               {kPharmacyName, 4, "7", QString()},
               {kPharmacyName, 8, "1", kStore1Name}};
  for (const Case& c : cases) {
    form->ComboBox1->setFocus();
    form->ComboBox1->setEditText(c.before);
    form->ComboBox1->lineEdit()->setCursorPosition(c.cursor);
    type(QLatin1String(c.typed));
    EXPECT_EQ(form->ComboBox1->currentText(), c.after) << c.before.toStdString() << " " << c.typed;
  }
}

// The destination typed one letter at a time, as a keyboard sends it: each change keeps
// only a digit 0 to 3 (shown as its name), so a name typed in full ends as its last digit's
// destination and text without such a digit leaves the box empty, the line refused with a
// word.  F1 puts the stock where the box said.
TEST_P(PurchaseScreenTest, ADestinationTypedLetterByLetterEndsAsItsLastDigit) {
  const struct {
    QString typed, shown;
    const char* column;  // the stock raised; none when the box is left empty
  } cases[] = {{"5", "", nullptr},
               {"a", "", nullptr},
               {QStringLiteral("۲"), kStore2Name, "STO2"},
               {kStore2Name, kStore2Name, "STO2"},
               {QStringLiteral("داروخانه فرعي2"), kStore2Name, "STO2"},
               {"1", kStore1Name, "STO1"}};
  for (const auto& c : cases) {
    const std::string what = c.typed.toStdString();
    const double before = c.column ? stock(b, c.column).toDouble() : 0;
    const int stored = rows("FA2");
    ASSERT_EQ(focusName(), "Edit10") << what;
    type("R-7");
    enter();
    type("2");
    enter();
    enter();
    ASSERT_EQ(focusName(), "Edit2") << what;
    type("BRU");
    settle();
    enter();
    ASSERT_EQ(focusName(), "MaskEdit2") << what;
    type("3");
    enter();
    type("10");
    enter();
    enter();
    ASSERT_EQ(focusName(), "ComboBox1") << what;
    form->ComboBox1->lineEdit()->clear();
    type(c.typed);
    EXPECT_EQ(form->ComboBox1->currentText(), c.shown) << what;
    enter();
    if (!c.column) {
      common::MessageWindow* m = message();
      ASSERT_NE(m, nullptr) << what;
      EXPECT_EQ(m->Label1->text(), kNoDestinationMessage) << what;
      key(Qt::Key_Return, m);
      EXPECT_EQ(rows("FA"), 0) << what;
      form->openFromMainWindow();
      QCoreApplication::processEvents();
      continue;
    }
    ASSERT_EQ(rows("FA"), 1) << what;
    ASSERT_TRUE(form->pressKey(Qt::Key_F1)) << what;
    ASSERT_EQ(message(), nullptr) << what << " " << message()->Label1->text().toStdString();
    EXPECT_EQ(rows("FA2"), stored + 1) << what;
    EXPECT_EQ(stock(b, c.column).toDouble(), before + 3) << what;
  }
  EXPECT_EQ(stock(b, "SUPDRU").toDouble(), 0) << "nothing went to the pharmacy";
}

// The notices of a line come in their own windows: a purchase price above the goods
// item's last one (Form79, with its three figures; the typed price stays), and goods
// already on the invoice at a price (Form9, the line refused).
TEST_P(PurchaseScreenTest, TheLineNoticesComeInTheirOwnWindows) {
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"BUY\" = ? WHERE \"COD1\" = ?"), {70, a});
  type("R-8");
  enter();
  type("2");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  typeLine("BRU", "1", "3", "1200");
  ASSERT_EQ(rows("FA"), 1);
  struct Case {
    const char* what;
    std::function<void()> drive;
    const char* window;
    QString sentence;
    std::function<void()> answered;
  };
  const Case cases[] = {
      {"goods already on the invoice", [&] { typeLine("BRU", "2", "4", "1300"); }, "Form9", kDuplicateLineMessage,
       [&] {
         EXPECT_EQ(rows("FA"), 1) << "the line is refused";
         EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
       }},
      {"a price above the last purchase",
       [&] {
         type("AMO");
         settle();
         enter();
         type("10");
         enter();
         type("80");
         enter();
       },
       "Form79", kPriceRoseMessage,
       [&] {
         EXPECT_EQ(form->MaskEdit3->text(), "80") << "the typed price stays";
         EXPECT_EQ(focusName(), "MaskEdit4");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->Edit2->setFocus();
    c.drive();
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectName(), QLatin1String(c.window));
    EXPECT_EQ(m->Label1->text(), c.sentence);
    EXPECT_FALSE(form->isEnabled());
    if (auto* rose = qobject_cast<TForm79*>(m)) {
      EXPECT_EQ((QStringList{rose->Edit1->text(), rose->Edit2->text(), rose->Edit3->text()}),
                (QStringList{"70", "80", "10"}));
      for (QLineEdit* e : {rose->Edit1, rose->Edit2, rose->Edit3}) EXPECT_TRUE(e->isReadOnly());
    }
    m->BitBtn1->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isEnabled());
    c.answered();
  }
}

// The small aids of the entry: the two search boxes exclude each other when reached by
// the keys, leaving the bonus goes to the count, and leaving the Gregorian day converts it
// as Enter does.
TEST_P(PurchaseScreenTest, EntryAidsFollowTheFocus) {
  type("R-7");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Button22");
  form->Edit9->setFocus();
  type("X");
  enter();
  ASSERT_EQ(focusName(), "Edit2");

  ASSERT_TRUE(form->CheckBox3->isChecked());
  form->CheckBox4->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(form->CheckBox3->isChecked());
  {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(form->CheckBox4, &press);
    QApplication::sendEvent(form->CheckBox4, &release);
  }
  EXPECT_TRUE(form->CheckBox4->isChecked());
  EXPECT_EQ(focusName(), "Edit6");
  form->CheckBox3->setFocus(Qt::BacktabFocusReason);
  EXPECT_FALSE(form->CheckBox4->isChecked());

  form->Edit65->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Tab);
  EXPECT_EQ(focusName(), "MaskEdit2");

  // 2024/03/20 is the first day of 1403; leaving by Tab converts, a second Tab does not.
  form->Button35->click();
  ASSERT_EQ(focusName(), "ComboBox5");
  form->ComboBox5->setCurrentText("2024");
  enter();
  form->ComboBox6->setCurrentText("03");
  enter();
  ASSERT_EQ(focusName(), "ComboBox7");
  form->ComboBox7->setCurrentText("20");
  key(Qt::Key_Tab);
  EXPECT_FALSE(form->ComboBox7->isVisible());
  EXPECT_EQ(form->ComboBox2->currentText(), "1403");
  EXPECT_EQ(form->ComboBox3->currentText(), "01");
  EXPECT_EQ(form->ComboBox4->currentText(), "01");
  EXPECT_EQ(form->MaskEdit1->text(), "14030101");
  EXPECT_EQ(focusName(), "ComboBox4");
}

// The supplier list's navigator from the keys: Insert adds, F2 changes, Ctrl+Delete
// removes after a question; a row changed elsewhere meanwhile is refused, and Esc drops
// it after its question.
TEST_P(PurchaseScreenTest, SuppliersAreKeptInTheirList) {
  type("R-9");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Button22");
  form->Button22->click();
  ASSERT_EQ(focusName(), "DBGrid5");
  EXPECT_TRUE(form->DBNavigator2->isVisible());
  const int before = form->DBGrid5->rowCount();

  key(Qt::Key_Insert);
  type("91");
  key(Qt::Key_Tab);
  type(QStringLiteral("پخش نو"));
  enter();  // the cell takes the text
  ASSERT_EQ(focusName(), "DBGrid5");
  ASSERT_TRUE(form->DBGrid5->isVisible());
  enter();  // the row is saved
  std::optional<accounts::Supplier> added = accounts::SupplierByCode(conn(), "91");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, QStringLiteral("پخش نو"));
  EXPECT_EQ(form->DBGrid5->rowCount(), before + 1);
  EXPECT_TRUE(form->DBGrid5->isVisible());

  // Changed on another workstation while changed here: refused, the typed name kept on
  // its row until Esc drops it and reads the list again.
  key(Qt::Key_F2);
  type(QStringLiteral("پخش تازه"));
  enter();
  conn().exec("UPDATE \"FROSHA\" SET \"FROSHA\" = ? WHERE \"RID\" = ?", {QStringLiteral("ديگري"), added->key});
  enter();
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), accounts::SupplierEditMessage(accounts::SupplierEdit::kChangedElsewhere));
  m->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(accounts::SupplierByCode(conn(), "91")->name, QStringLiteral("ديگري"));
  ASSERT_GE(form->DBGrid5->currentRow(), 0);
  EXPECT_EQ(form->DBGrid5->item(form->DBGrid5->currentRow(), 1)->text(), QStringLiteral("پخش تازه"));
  form->DBGrid5->setFocus();
  key(Qt::Key_Escape);  // refused: dropped only after "بله"
  m = message();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->DBGrid5->item(form->DBGrid5->currentRow(), 1)->text(), QStringLiteral("ديگري"));

  // Without a change first, Enter picks the supplier as before.
  form->DBGrid5->setFocus();
  key(Qt::Key_F2);
  type(QStringLiteral("پخش تازه"));
  enter();
  enter();
  EXPECT_EQ(accounts::SupplierByCode(conn(), "91")->name, QStringLiteral("پخش تازه"));

  // Removal asks first; "خير" keeps the supplier.
  ASSERT_EQ(focusName(), "DBGrid5");
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(form->DBGrid5, &del);
  m = message();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  m->BitBtn2->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(accounts::SupplierByCode(conn(), "91"));
  form->DBGrid5->setFocus();
  QApplication::sendEvent(form->DBGrid5, &del);
  m = message();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(accounts::SupplierByCode(conn(), "91"));
  EXPECT_EQ(form->DBGrid5->rowCount(), before);
  ASSERT_EQ(focusName(), "DBGrid5") << "the list stays after the question";

  enter();
  EXPECT_EQ(focusName(), "Edit9");
  EXPECT_FALSE(form->DBGrid5->isVisible());
  EXPECT_FALSE(form->DBNavigator2->isVisible());
}

// A supplier row being changed is never left open over an invoice the screen leaves.
// F9, or its button clicked, first stores the row; once that is refused, each asks
// whether to drop it: "خير" keeps the list and the invoice as typed, "بله" drops the row
// and the screen goes on leaving the invoice.
TEST_P(PurchaseScreenTest, AnInvoiceIsLeftOnlyOnceTheSupplierRowBeingChangedIsSettled) {
  const struct {
    const char* what;
    bool mouse;
  } ways[] = {{"F9", false}, {"its button clicked", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    auto leave = [&] {
      if (!way.mouse) return key(Qt::Key_F9);
      const QPointF at = QRectF(form->Button2->rect()).center();
      QMouseEvent press(QEvent::MouseButtonPress, at, form->Button2->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, form->Button2->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(form->Button2, &press);
      QApplication::sendEvent(form->Button2, &release);
      QApplication::processEvents();
    };
    auto changeFirstSupplier = [&](const QString& name) {
      if (!form->isVisible()) form->openFromMainWindow();
      QApplication::setActiveWindow(form);
      form->Edit10->setFocus();
      type("R-9");
      enter();
      enter();
      form->Button22->click();
      EXPECT_EQ(focusName(), "DBGrid5");
      form->DBGrid5->setCurrentCell(0, 1);
      key(Qt::Key_F2);
      type(name);
      enter();  // the cell takes the text
      return form->DBGrid5->item(0, 0)->data(Qt::UserRole).toLongLong();
    };
    // Each way stores names of its own: a name is held by one supplier.
    const QString elsewhere = QStringLiteral("ديگري ") + QLatin1String(way.what);
    const QString stored = QStringLiteral("پخش نو ") + QLatin1String(way.what);
    auto nameOf = [&](qint64 rid) {
      return conn().scalar("SELECT \"FROSHA\" FROM \"FROSHA\" WHERE \"RID\" = ?", {rid}).toString();
    };

    // Changed on another workstation meanwhile: refused, and asked whether to drop it,
    // saying why; "خير" keeps everything as typed.
    const qint64 rid = changeFirstSupplier(QStringLiteral("پخش تازه"));
    auto other = testdb_->connect();
    other->exec("UPDATE \"FROSHA\" SET \"FROSHA\" = ? WHERE \"RID\" = ?", {elsewhere, rid});
    leave();
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Label1->text().startsWith(accounts::SupplierEditMessage(accounts::SupplierEdit::kChangedElsewhere)))
        << m->Label1->text().toStdString();
    ASSERT_NE(m->BitBtn2, nullptr);
    EXPECT_TRUE(m->BitBtn2->isDefault());
    m->BitBtn2->click();
    QApplication::processEvents();
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Edit10->text(), "R-9");
    EXPECT_TRUE(form->DBGrid5->isVisible());
    EXPECT_EQ(form->DBGrid5->item(0, 1)->text(), QStringLiteral("پخش تازه"));
    // "بله" drops the row, and the invoice is left with the list closed.
    leave();
    m = message();
    ASSERT_NE(m, nullptr);
    m->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->DBGrid5->isVisible());
    EXPECT_EQ(nameOf(rid), elsewhere);

    // Not changed elsewhere: stored, and the invoice is left at once.
    const qint64 again = changeFirstSupplier(stored);
    leave();
    EXPECT_EQ(message(), nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->DBGrid5->isVisible());
    EXPECT_EQ(nameOf(again), stored);
  }
}

// The supplier list types in Persian while it has the focus and shows the names in its
// whole width; leaving it hides it and goes back to English.
TEST_P(PurchaseScreenTest, TheSupplierListTypesInPersian) {
  type("R-9");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Button22");
  platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
  form->Button22->click();
  ASSERT_EQ(focusName(), "DBGrid5");
  EXPECT_EQ(platform::ActiveKeyboardLayout(), QLatin1String(platform::kPersianLayout));
  // The names take the list's width, so that a long one is read whole.
  EXPECT_GE(form->DBGrid5->columnWidth(1), form->DBGrid5->viewport()->width() - form->DBGrid5->columnWidth(0) - 2);
  form->Edit10->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->DBGrid5->isVisible());
  EXPECT_EQ(platform::ActiveKeyboardLayout(), QLatin1String(platform::kEnglishLayout));
}

// A tool window whose caption is its only frame control; "-" minimises the program.
TEST_P(PurchaseScreenTest, TheWindowHasNoTitleButtonsAndMinus) {
  EXPECT_EQ(form->windowType(), Qt::Tool);
  const Qt::WindowFlags f = form->windowFlags();
  EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                    Qt::WindowSystemMenuHint));
  EXPECT_TRUE(form->windowTitle().startsWith(QString(161, ' ') + "***"));
  EXPECT_FALSE(form->windowTitle().startsWith(QString(162, ' ')));
  form->Button42->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
}

// F2 prints the invoice being entered: its header staged for the operator without a
// number, its lines, in English until "فارسي" is chosen on the panel of F4.
TEST_P(PurchaseScreenTest, F2PrintsTheInvoiceBeingEnteredInTheChosenLanguage) {
  common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
  common::Session().username = "reza";
  printing::TForm70 viewer;
  printTo(viewer);
  ASSERT_NO_FATAL_FAILURE(typeHeader());
  typeLine("AMO", "10", "80", "950");
  ASSERT_TRUE(form->Button24->isVisible());
  EXPECT_TRUE(form->Button23->isVisible());
  EXPECT_FALSE(form->Button1->isVisible());
  EXPECT_FALSE(form->Button18->isVisible());

  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(viewer.document().layoutId, "FA/A-EN1");
  EXPECT_EQ(viewer.document().rowCount, 1);
  EXPECT_TRUE(form->Edit54->text().isEmpty());
  ASSERT_EQ(rows("FPRIN1"), 1);
  db::Query q(conn(), "SELECT \"SHOMAR\", \"TARIKH\", \"TARIKG\", \"NUMFAM\", \"NUMEFR\", \"JAMTOT\", \"JAFARS\", "
                      "\"OPRATO\", \"OPRUID\" FROM \"FPRIN1\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString());
  EXPECT_EQ(q.value(1).toString(), form->Edit12->text());
  EXPECT_EQ(q.value(2).toString(), form->Edit12->text());
  EXPECT_EQ(q.value(3).toString(), "R-55");
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("پخش البرز"));
  EXPECT_EQ(q.value(5).toString(), "800");
  EXPECT_EQ(q.value(6).toString(), printing::AmountInWords(800, true));
  EXPECT_EQ(q.value(7).toString(), purchasetest::kOperator);
  EXPECT_EQ(q.value(8).toLongLong(), 5);

  // The printed page: reference, goods and amounts.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("invoice.pdf");
  QString error;
  ASSERT_TRUE(viewer.exportPdf(pdf, &error)) << error.toStdString();
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* word : {"R-55", "AMOXI", "800", "Purchase invoice"})
    EXPECT_TRUE(printed.contains(QLatin1String(word))) << word << "\n" << printed.toStdString();
  backToForm(viewer);

  // F4: the language, the focus on the one chosen; the arrow chooses Persian; F9 hides the
  // panel and gives the focus back.
  form->Edit2->setFocus();
  ASSERT_EQ(focusName(), "Edit2");
  ASSERT_TRUE(form->pressKey(Qt::Key_F4));
  ASSERT_TRUE(form->Panel38->isVisible());
  ASSERT_EQ(focusName(), "RadioButton5");
  key(Qt::Key_Left);
  EXPECT_TRUE(form->RadioButton6->isChecked());
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(form->Panel38->isVisible());
  EXPECT_TRUE(form->isVisible()) << "F9 closed the panel, not the window";
  EXPECT_EQ(focusName(), "Edit2");
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  EXPECT_EQ(viewer.document().layoutId, "FA/A-F1");
  EXPECT_EQ(rows("FPRIN1"), 1) << "the operator's row is replaced";
  backToForm(viewer);

  // Registered, the screen is a new invoice again: F2 prints it, empty.
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(rows("FA2"), 1);
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  EXPECT_EQ(viewer.document().rowCount, 0);
  EXPECT_EQ(conn().scalar("SELECT \"JAFARS\" FROM \"FPRIN1\"").toString(), QString());
}

// Digits typed on the Persian keyboard count in the amount fields and the print stages
// them as numbers; a grand total of 10^12 rials or more prints without words.
TEST_P(PurchaseScreenTest, F2PrintsPersianDigitsAndAHugeTotal) {
  printing::TForm70 viewer;
  printTo(viewer);
  type("R-56");
  enter();
  type("1");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  typeLine("AMO", "10", "80", "");
  form->MaskEdit7->setFocus();
  type(QStringLiteral("۱٠٠"));  // a Persian one, two Arabic-Indic zeros
  form->Memo1->setFocus();
  ASSERT_EQ(form->Edit17->text(), "700") << form->MaskEdit7->text().toStdString();
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  db::Query q(conn(), "SELECT \"TAKHFI\", \"JAMTOT\", \"JAFARS\" FROM \"FPRIN1\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().toStdString(), "100");
  EXPECT_EQ(q.value(1).toString(), "700");
  EXPECT_EQ(q.value(2).toString(), printing::AmountInWords(700, true));
  viewer.hide();
  QApplication::setActiveWindow(form);
  QCoreApplication::processEvents();

  form->MaskEdit7->setFocus();
  form->MaskEdit7->clear();
  form->Edit2->setFocus();
  // A line takes at most 2,147,483,647 rials, so a total beyond the words' limit comes
  // from a work row grown beyond it (as an older entry could write); the next line typed
  // reads it.
  conn().exec("UPDATE \"FA\" SET \"BUYTOT\" = 1000000000000 WHERE \"COD1\" = ?", {a});
  typeLine("BRU", "9", "9", "");
  const qint64 total = form->Edit17->text().toLongLong();
  ASSERT_GE(total, printing::kAmountInWordsLimit) << form->Edit17->text().toStdString();
  ASSERT_TRUE(form->pressKey(Qt::Key_F2));
  ASSERT_TRUE(printFailures.isEmpty()) << printFailures.join('\n').toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"FPRIN1\"").toLongLong(), total);
  EXPECT_EQ(conn().scalar("SELECT \"JAFARS\" FROM \"FPRIN1\"").toString(), QString());
  EXPECT_EQ(viewer.document().rowCount, 2);
}

// The prices and the line total take at most 2,147,483,647 rials: the digit that goes
// beyond is refused as it is typed, in Persian, naming the field; the field keeps what it
// held.  The sale coefficient's fourth digit is refused so too, and empties it.  A line total computed beyond it is refused when the line is added, before F1.
TEST_P(PurchaseScreenTest, AmountsBeyondTheirColumnAreRefusedOnTheLine) {
  type("R-9");
  enter();
  type("2");
  enter();
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  type("BRU");
  settle();
  enter();
  ASSERT_EQ(focusName(), "MaskEdit2");
  // Each field against the column it goes to: the prices to the goods row's integer prices,
  // the line total to its 64-bit column.  A field refused goes back to the value it held on
  // entry, so that no field is left holding a figure that was not typed whole; one with a
  // length rule of its own (the unit purchase price, the count) is emptied.
  const QString price = QStringLiteral("حداکثر 2,147,483,647 ريال مي‌پذيرد.");
  const QString total = QStringLiteral("حداکثر 999,999,999,999,999,999 ريال مي‌پذيرد.");
  const QString unitPriceLength = common::RefusedDigitMessage(
      {kUnitPriceCaption, 9, 0, common::RefusedDigit::kEmptied});
  struct Case {
    QLineEdit* field;
    const char* typed;
    QString refusal;  // empty: accepted
    bool emptied;     // else back to the text on entry
  };
  const Case cases[] = {
      {form->MaskEdit4, "2147483647", {}, false},
      {form->MaskEdit4, "2147483648", QStringLiteral("«بهاءفروش واحد» ") + price, false},
      {form->MaskEdit4, "9876543210", QStringLiteral("«بهاءفروش واحد» ") + price, false},
      {form->Edit19, "2500000000", {}, false},
      {form->Edit19, "999999999999999999", {}, false},
      {form->Edit19, "1000000000000000000", QStringLiteral("«بهاءخريدکل» ") + total, false},
      {form->DBEdit24, "2147483647", {}, false},
      {form->DBEdit24, "2147483648", QStringLiteral("«قيمت» ") + price, false},
      {form->DBEdit24, "9876543210", QStringLiteral("«قيمت» ") + price, false},
      {form->DBEdit23, "2147483648", QStringLiteral("«قيمت آزاد» ") + price, false},
      {form->MaskEdit3, "1234567890", unitPriceLength, true},
      {form->MaskEdit12, "125", {}, false},
      {form->MaskEdit12, "1250", common::RefusedDigitMessage({QStringLiteral("ضريب فروش"), 3, 0, common::RefusedDigit::kEmptied}),
       true},
  };
  for (const Case& c : cases) {
    const QString what = c.field->objectName() + " " + QLatin1String(c.typed);
    form->MaskEdit2->setFocus();
    c.field->setFocus();
    const QString onEntry = c.field->text();
    c.field->selectAll();
    type(QLatin1String(c.typed));
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(message(), nullptr) << what.toStdString();
      EXPECT_EQ(c.field->text(), QLatin1String(c.typed)) << what.toStdString();
      c.field->setText(onEntry);
      continue;
    }
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr) << what.toStdString();
    EXPECT_EQ(m->Label1->text(), c.refusal) << what.toStdString();
    key(Qt::Key_Return, m);
    EXPECT_EQ(QApplication::focusWidget(), c.field) << what.toStdString();
    EXPECT_EQ(c.field->text(), c.emptied ? QString() : onEntry) << what.toStdString();
  }
  form->MaskEdit3->clear();
  form->MaskEdit12->clear();
  // Leaving the approved price after its refusal stores nothing.
  form->MaskEdit2->setFocus();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {b}).toLongLong(), 900);
  // At the bound the approved price is stored when it is left.
  form->DBEdit24->setFocus();
  form->DBEdit24->setText("2147483647");
  form->MaskEdit2->setFocus();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {b}).toLongLong(), 2147483647);

  // 500 × 5,000,000: the line total passes the 32-bit range and the line goes in whole.
  form->MaskEdit2->clear();
  type("500");
  enter();
  ASSERT_EQ(focusName(), "MaskEdit3");
  type("5000000");
  key(Qt::Key_Tab);
  EXPECT_EQ(form->Edit19->text(), "2500000000");
  form->MaskEdit4->setText("2147483647");
  form->ComboBox1->setFocus();
  enter();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  ASSERT_EQ(rows("FA"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"SALEUNI\" FROM \"FA\"").toLongLong(), 2147483647);
  EXPECT_EQ(conn().scalar("SELECT \"BUYTOT\" FROM \"FA\"").toLongLong(), 2500000000LL);
  EXPECT_EQ(form->DBEdit9->text(), "2500000000");
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"FA2\"").toLongLong(), 2500000000LL);
  EXPECT_EQ(conn().scalar("SELECT \"BESTAN\" FROM \"HESAAB\"").toLongLong(), 2500000000LL);
}

// A count of 0 is refused with a message and adds nothing; a minus typed into a count or
// an amount is refused with a message naming the field, never dropped in silence.
TEST_P(PurchaseScreenTest, ACountOfZeroAndAMinusAreToldNotDropped) {
  type("R-8");
  enter();
  type("2");
  enter();
  enter();
  typeLine("BRU", "0", "30", "");
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), kCountNotPositiveMessage);
  EXPECT_EQ(rows("FA"), 0);
  key(Qt::Key_Return, m);
  EXPECT_EQ(focusName(), "MaskEdit2");

  struct Case {
    QLineEdit* field;
    QString caption;
  } cases[] = {{form->MaskEdit2, "تعداد"}, {form->MaskEdit3, "بهاءخريدواحد"}, {form->Edit19, "بهاءخريدکل"},
               {form->MaskEdit4, "بهاءفروش واحد"}, {form->DBEdit24, "قيمت"}, {form->Edit65, "جايزه خريد"}};
  for (const Case& c : cases) {
    c.field->setFocus();
    c.field->clear();
    type("-");
    m = message();
    ASSERT_NE(m, nullptr) << c.caption.toStdString();
    EXPECT_EQ(m->Label1->text(), QStringLiteral("«%1» عدد منفي نمي پذيرد.").arg(c.caption));
    EXPECT_FALSE(c.field->text().contains(QLatin1Char('-'))) << c.caption.toStdString();
    key(Qt::Key_Return, m);
    EXPECT_EQ(QApplication::focusWidget(), c.field) << c.caption.toStdString();
  }
  EXPECT_EQ(rows("FA"), 0);
}

// A line entered with the supplier (or the reference) emptied is refused as F1 refuses
// it: the message, no line, and the keyboard in the empty field; with the header whole
// again the line's Enter adds it.
TEST_P(PurchaseScreenTest, ALineWithoutASupplierOrReferenceIsToldAndTheKeyboardGoesThere) {
  typeHeader();
  bool lineTyped = false;
  for (QLineEdit* header : {form->Edit9, form->Edit10}) {
    SCOPED_TRACE(header->objectName().toStdString());
    const QString typed = header->text();
    ASSERT_FALSE(typed.isEmpty());
    header->clear();
    if (!lineTyped) {
      typeLine("BRU", "2", "30", "");
      lineTyped = true;
    } else {
      form->ComboBox1->setFocus();
      enter();
    }
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Label1->text(), kNoHeaderMessage);
    EXPECT_EQ(rows("FA"), 0);
    key(Qt::Key_Return, m);
    EXPECT_EQ(QApplication::focusWidget(), header);
    header->setText(typed);
  }
  // From the reference, Enter through the header goes back to the lines, which kept what
  // was typed.
  for (const char* next : {"Edit58", "Edit9", "Edit2"}) {
    enter();
    ASSERT_EQ(focusName(), next);
  }
  form->ComboBox1->setFocus();
  enter();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(rows("FA"), 1);
}

// F1 stores what every field shows, whichever has the keyboard: a figure typed into a
// totals field and not left is settled as leaving it would settle it.  Each field is run
// twice, once F1 right after the typing and once Tab before F1: the invoice stored and
// the messages are the same.  The "%" field and the discount are reached by Enter.
TEST_P(PurchaseScreenTest, F1StoresWhatTheFieldBeingTypedInShows) {
  struct Case {
    const char* field;
    const char* typed;
  };
  const Case cases[] = {{"MaskEdit13", "10"}, {"MaskEdit7", "500"}, {"MaskEdit6", "70"}, {"MaskEdit5", "30"}};
  auto run = [&](const Case& c, bool tabFirst) {
    form->openFromMainWindow();
    QCoreApplication::processEvents();
    type("D601");
    enter();
    type("2");
    enter();
    enter();
    typeLine("BRU", "10", "1000", "");
    // No goods item looked up: Enter in the empty searches goes on to "%", then the discount.
    EXPECT_EQ(focusName(), "Edit2");
    enter();
    EXPECT_EQ(focusName(), "Edit6");
    enter();
    EXPECT_EQ(focusName(), "MaskEdit13");
    const QString field = QLatin1String(c.field);
    if (field == "MaskEdit7") enter();
    else if (field != "MaskEdit13") form->findChild<QWidget*>(field)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(focusName(), field);
    type(QLatin1String(c.typed));
    if (tabFirst) key(Qt::Key_Tab);
    key(Qt::Key_F1);
    QStringList seen;
    if (common::MessageWindow* m = message()) {
      seen << m->Label1->text();
      key(Qt::Key_Return, m);
    }
    db::Query q(conn(), QStringLiteral("SELECT \"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\" FROM \"FA2\" "
                                       "ORDER BY \"NUMFA\" DESC"));
    q.exec();
    if (q.next())
      for (int i = 0; i < 4; ++i) seen << q.value(i).toString();
    seen << conn().scalar("SELECT \"BESTAN\" FROM \"HESAAB\" ORDER BY \"PRIMAR\" DESC").toString();
    return seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const QStringList direct = run(c, false);
    const QStringList twin = run(c, true);
    EXPECT_EQ(direct, twin);
    if (QLatin1String(c.field) == QLatin1String("MaskEdit13"))
      EXPECT_EQ(direct, (QStringList{"1000", "0", "0", "9000", "9000"}));
  }
}

// With a bonus typed, F11 opens the count panel with the keyboard in the new count: leaving
// the bonus does not take it back to the line's count.
TEST_P(PurchaseScreenTest, F11AfterABonusGoesToTheNewCount) {
  type("R-3");
  enter();
  type("2");
  enter();
  enter();
  typeLine("BRU", "2", "3", "");
  ASSERT_EQ(rows("FA"), 1);
  form->Edit65->setFocus(Qt::TabFocusReason);
  type("4");
  key(Qt::Key_F11);
  ASSERT_TRUE(form->Panel61->isVisible());
  EXPECT_EQ(focusName(), "Edit286");
  type("7");
  enter();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA\" WHERE \"RADEF\" = 1").toDouble(), 7.0);
}

// The count panel's new count is stored by F1 wherever the keyboard is, as Enter in it
// stores it: the count typed and F1 at once, or after the keyboard went elsewhere; a count
// that is no count stops F1 with the panel's own message, nothing registered.
TEST_P(PurchaseScreenTest, F1StoresTheCountPanelsNewCountWhereverTheKeyboardIs) {
  const struct {
    const char* what;
    const char* typed;
    std::function<void()> before;  // after the count is typed
    const char* stored;                               // "" when F1 is refused
  } cases[] = {
      {"F1 in the new count", "5", [] {}, "5"},
      {"F1 from the notes", "7", [this] { form->Memo1->setFocus(); }, "7"},
      {"a count that is no count", "1/2x", [] {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form->openFromMainWindow();
    QCoreApplication::processEvents();
    const qint64 before = stock(b, "SUPDRU").toLongLong();
    const int invoices = rows("FA2");
    type("R-7");
    enter();
    type("2");
    enter();
    enter();
    typeLine("BRU", "10", "1000", "");
    ASSERT_EQ(rows("FA"), 1);
    ASSERT_TRUE(form->pressKey(Qt::Key_F11));
    ASSERT_EQ(focusName(), "Edit286");
    type(QLatin1String(c.typed));
    c.before();
    key(Qt::Key_F1);
    if (!*c.stored) {
      ASSERT_NE(message(), nullptr);
      EXPECT_EQ(message()->Label1->text(), kBadNewCountMessage);
      message()->BitBtn1->click();
      QCoreApplication::processEvents();
      EXPECT_EQ(rows("FA2"), invoices);
      EXPECT_TRUE(form->Panel61->isVisible());
      EXPECT_EQ(focusName(), "Edit286");
      continue;
    }
    ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
    ASSERT_EQ(rows("FA2"), invoices + 1);
    EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA2-2\" ORDER BY \"NUMFA\" DESC").toDouble(),
              QString::fromLatin1(c.stored).toDouble());
    EXPECT_EQ(stock(b, "SUPDRU").toLongLong(), before + QString::fromLatin1(c.stored).toLongLong());
  }
}

// A line typed and not entered is entered by F1 first, as Enter in the destination enters
// it, wherever the keyboard is; a line that lacks a field is told by F1, which stops there
// with the keyboard in that field; nothing of a refused line is registered.
TEST_P(PurchaseScreenTest, F1EntersTheLineBeingTypedFirst) {
  const struct {
    const char* what;
    const char* count;
    const char* price;
    const char* stoppedIn;  // "" when the invoice is registered
  } cases[] = {
      {"the whole line typed", "3", "700", ""},
      {"its price not typed", "3", "", "MaskEdit3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form->openFromMainWindow();
    QCoreApplication::processEvents();
    const int invoices = rows("FA2");
    type("R-8");
    enter();
    type("2");
    enter();
    enter();
    typeLine("AMO", "10", "80", "950");
    type("BRU");
    settle();
    enter();
    ASSERT_EQ(focusName(), "MaskEdit2");
    type(QLatin1String(c.count));
    enter();
    type(QLatin1String(c.price));
    key(Qt::Key_F1);
    if (*c.stoppedIn) {
      ASSERT_NE(message(), nullptr);
      EXPECT_EQ(message()->Label1->text(), common::kTypedLineIncompleteMessage.arg(QStringLiteral("بهاءخريدواحد")));
      message()->BitBtn1->click();
      QCoreApplication::processEvents();
      EXPECT_EQ(focusName(), QLatin1String(c.stoppedIn));
      EXPECT_EQ(rows("FA2"), invoices);
      EXPECT_EQ(rows("FA"), 1) << "the entered line stays";
      continue;
    }
    ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
    ASSERT_EQ(rows("FA2"), invoices + 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = (SELECT MAX(\"NUMFA\") FROM \"FA2\")").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"FA2-2\" WHERE \"COD1\" = ? ORDER BY \"NUMFA\" DESC", {b}).toDouble(),
              3.0);
  }
}

// Every field the invoice shows with a line entered, found on the window as it stands: a
// "3" typed into it and F1 pressed without leaving stores, and tells, what the twin run
// that leaves the field by Tab first stores and tells.
TEST_P(PurchaseScreenTest, F1AfterTypingInAnyFieldIsF1AfterLeavingIt) {
  auto prepare = [&] {
    form->openFromMainWindow();
    QCoreApplication::processEvents();
    type("D601");
    enter();
    type("2");
    enter();
    enter();
    typeLine("BRU", "10", "1000", "");
  };
  QStringList demoSuppliers;
  for (const accounts::Supplier& sup : accounts::Suppliers(conn())) demoSuppliers << sup.name;
  auto run = [&](const QString& name, bool tabFirst) {
    prepare();
    const int before = rows("FA2");
    QStringList seen;
    auto* w = form->findChild<QWidget*>(name);
    if (!w || !w->isVisible() || !w->isEnabled()) return QStringList{QStringLiteral("not reached")};
    w->setFocus(Qt::MouseFocusReason);
    type("3");
    if (tabFirst) key(Qt::Key_Tab);
    key(Qt::Key_F1);
    // Messages and questions answered with their default key, as they come.
    for (int i = 0; i < 3; ++i) {
      common::MessageWindow* m = message();
      if (!m) break;
      seen << m->Label1->text();
      key(Qt::Key_Return, m);
    }
    db::Query q(conn(), QStringLiteral("SELECT \"NUMFAM\", \"NUMEFR\", \"JAMBAH\", \"TAKHFI\", \"AVAREZ\", "
                                       "\"KHDAMA\", \"JAMTOT\", \"TOZIHT\" FROM \"FA2\" ORDER BY \"NUMFA\" DESC"));
    q.exec();
    const int stored = rows("FA2") - before;
    seen << QString::number(stored) << QString::number(rows("FA"));
    if (stored > 0 && q.next())
      for (int i = 0; i < 8; ++i) seen << q.value(i).toString();
    // The invoice taken back through its own deletion, and a supplier added on the way
    // removed, for the twin to start alike.
    const qint64 number = conn().scalar("SELECT MAX(\"NUMFA\") FROM \"FA2\"").toLongLong();
    if (stored > 0)
      EXPECT_TRUE(DeletePurchase(conn(), {number, ReadInvoice(conn(), number).editNo, 5, purchasetest::kOperator,
                                          QStringLiteral("1403/05/10"), QStringLiteral("10:00:00")})
                      .done());
    for (const accounts::Supplier& sup : accounts::Suppliers(conn()))
      if (!demoSuppliers.contains(sup.name)) EXPECT_EQ(accounts::RemoveSupplier(conn(), sup), accounts::SupplierEdit::kDone);
    return seen;
  };
  prepare();
  const QStringList fields = testsupport::TypedFieldNames(form);
  ASSERT_GT(fields.size(), 10);
  for (const QString& name : fields) {
    const QStringList direct = run(name, false);
    EXPECT_EQ(direct, run(name, true)) << name.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
