// The goods screen's maintenance area driven through its keys and buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "tests/support/goods_rows.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "goods/core/stock.h"
#include "goods/core/stock_correction.h"
#include "goods/tdaroo.h"
#include "goods/tform2.h"
#include "goods/tform91.h"
#include "db/settings.h"
#include "tests/goods/sheet_files.h"
#include "goods/tform2_upkeep.h"
#include "goods/tform4.h"
#include "tests/goods/upkeep_fixture.h"
#include "tests/support/message_windows.h"

namespace goodstest {
namespace {

using common::Quantity;
// The parsed value is dereferenced without a check, so the text must be a plain ASCII number that
// ParseStored accepts, such as "10" or "-1".
Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromLatin1(text)); }

// Drives the real goods screen with synthetic key, focus and mouse events, then reads the result
// back from the database instead of trusting what the widgets show. SetUp opens the screen on the
// fixture's own connection. A usual test writes its rows, calls showAll() so that the grid has a
// current row, and only then sends keys, because the function keys work on that row.
class UpkeepScreenTest : public UpkeepDb {
 protected:
  void SetUp() override {
    UpkeepDb::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it is looked at again
    // here before windows are built on the connection.
    if (IsSkipped()) return;
    Form4 = new TForm4;
    Form7 = new TForm7;
    form = new TForm2(&conn());
    Form2 = form;
    area = form->Upkeep;
    form->show();
    QApplication::setActiveWindow(form);
  }
  // This runs after a skipped SetUp as well, when form is still null and deleting it does nothing.
  // Form4 and Form7 are globals deleted here every time, so they are set to null to keep a later
  // skipped test from deleting them twice.
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    delete Form4;
    delete Form7;
    Form4 = nullptr;
    Form7 = nullptr;
  }
  // Sends the press straight to the given widget, whether or not it has the focus, and sends no
  // release. A line edit inserts the text of the event and not its key code, so a typed character
  // needs the text argument; without it only the key's own action happens. The events are then
  // processed so that queued work is done before the caller checks anything.
  void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QCoreApplication::processEvents();
  }
  // The message window that is up (the last shown).
  common::MessageWindow* message() {
    // Stays null when no message window is visible. The tests rely on this in both directions: to
    // require a question and to prove that a step went through without one.
    common::MessageWindow* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) found = m;
    return found;
  }
  void showAll() { form->runSearch(goods::AllGoods()); }
  // A function key on the goods grid, with the goods screen the active window again (a
  // closed message window leaves none).
  void gridKey(int k) {
    QApplication::setActiveWindow(form);
    key(form->DBGrid1, k);
  }
  // Runs the widget's own handling of losing the focus but does not move the application's focus:
  // hasFocus() answers as before. Tests that depend on where the keyboard really is use setFocus()
  // or a Tab key instead.
  void focusOut(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    QCoreApplication::processEvents();
  }
  void focusIn(QWidget* w) {
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
  }

  // Created in SetUp and deleted in TearDown; area is taken from it and is not deleted separately.
  TForm2* form = nullptr;
  GoodsUpkeepArea* area = nullptr;
};

// The sold item has a row in "C22", one of the line tables the fixture registers with the goods
// deletion, and the fresh one has none. Two declined questions leave both rows, "بله" removes the
// fresh item, and the same answer for the sold item brings a second window and leaves its row in
// place.
TEST_P(UpkeepScreenTest, F3AsksFirstAndRefusesAnItemThatWasSold) {
  const qint64 sold = item(QStringLiteral("SOLD ITEM"));
  sale(sold, QStringLiteral("1"), QStringLiteral("1403/01/01"));
  const qint64 fresh = item(QStringLiteral("FRESH ITEM"));
  auto rows = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM \"D\"")); };

  showAll();
  form->ADOQuery1->last();  // the fresh item
  gridKey(Qt::Key_F3);
  common::MessageWindow* ask = message();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->BitBtn2->text(), QStringLiteral("خير"));
  // "خير" is the default button, so an Enter pressed by habit keeps the item.
  EXPECT_EQ(ask->defaultButton(), ask->BitBtn2);
  key(ask, Qt::Key_Return);  // Enter answers "خير"
  EXPECT_EQ(rows(), 2);
  gridKey(Qt::Key_F3);
  ASSERT_NE(message(), nullptr);
  message()->close();  // closed by the window manager: "خير" as well
  EXPECT_EQ(rows(), 2);

  gridKey(Qt::Key_F3);
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();  // "بله"
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?"), {fresh}), 0);

  // One row is left after the deletion, so the last row is now the sold item.
  form->ADOQuery1->last();  // the sold item
  gridKey(Qt::Key_F3);
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();  // "بله"
  EXPECT_EQ(rows(), 1);
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("ندارد")));
}

// The stored code is 77. The beginning "7" must not unlock, "77" must, and "778" must lock again,
// so the whole text counts at every change and not just a matching start.
TEST_P(UpkeepScreenTest, TheAccessCodeUnlocksTheLocationsAndACorrectionMovesTheTotals) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("77")});
  const qint64 c = item(QStringLiteral("COUNTED"));
  testsupport::StageStock(conn(), c, goods::StockMove::Add(goods::Location::kStore2, Q("10")));
  common::Session().jobCode = QStringLiteral("1");
  showAll();
  gridKey(Qt::Key_F4);
  ASSERT_TRUE(form->Panel2->isVisible());
  common::DBEdit* store2 = area->locationFields[size_t(goods::Location::kStore2)];
  EXPECT_TRUE(store2->isReadOnly());
  area->Edit24->setText(QStringLiteral("7"));
  EXPECT_TRUE(store2->isReadOnly());
  area->Edit24->setText(QStringLiteral("77"));
  EXPECT_FALSE(store2->isReadOnly());
  EXPECT_FALSE(area->DBEdit94->isReadOnly());
  // The total stays locked even with the right code. It is not typed but follows from the
  // locations, as the 12 expected for it further down shows.
  EXPECT_TRUE(form->Panel2->findChild<common::DBEdit*>(QStringLiteral("DBEdit50"))->isReadOnly());  // SUPPLY

  focusIn(store2);
  store2->setText(QStringLiteral("12"));
  // setText() does not emit textEdited, which Qt keeps for changes made by the user. It is emitted
  // by hand so that the field takes the 12 as typed, between being entered and being left.
  emit store2->textEdited(store2->text());
  focusOut(store2);
  const goods::StockLevels s = goods::ReadStock(conn(), c);
  // The typed figure replaces the stored one: 10 becomes 12, not 22. Store 2 is the only location
  // with stock here, so both totals come to 12 as well.
  EXPECT_EQ(s.at(goods::Location::kStore2), Q("12"));
  EXPECT_EQ(s.supsto, Q("12"));
  EXPECT_EQ(s.supply, Q("12"));
  area->Edit24->setText(QStringLiteral("778"));
  EXPECT_TRUE(store2->isReadOnly());
}

// A negative figure typed into an unlocked location is asked first: "خير" (the default)
// stores nothing and shows the stored figure again, "بله" stores it.
TEST_P(UpkeepScreenTest, ANegativeStockIsAskedBeforeItIsStored) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("4321")});
  const qint64 c = item(QStringLiteral("COUNTED"));
  testsupport::StageStock(conn(), c, goods::StockMove::Add(goods::Location::kPharmacy, Q("10")));
  common::Session().jobCode = QStringLiteral("1");
  showAll();
  gridKey(Qt::Key_F4);
  ASSERT_TRUE(form->Panel2->isVisible());
  area->Edit24->setFocus();
  // Each digit is turned into its key code, '4' - '0' giving Key_0 + 4, and is also passed as
  // text. The code is therefore entered key by key, and the field unlocks in the course of typing.
  for (const char* d : {"4", "3", "2", "1"}) key(area->Edit24, Qt::Key_0 + (d[0] - '0'), Qt::NoModifier, QLatin1String(d));
  common::DBEdit* pharmacy = area->locationFields[size_t(goods::Location::kPharmacy)];
  ASSERT_FALSE(pharmacy->isReadOnly());
  // The order matters: "خير" comes first and leaves 10 stored, so the second round starts from the
  // same figure. With "بله" first, -1 would be stored and the check for 10 before the answer would
  // fail.
  for (bool yes : {false, true}) {
    pharmacy->setFocus();
    focusIn(pharmacy);
    // The 10 shown is selected so that the minus sign replaces it; otherwise the new characters
    // would be added to the old figure.
    pharmacy->selectAll();
    key(pharmacy, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    key(pharmacy, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    focusOut(pharmacy);
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr) << yes;
    EXPECT_EQ(m->Label1->text(), goods::kNegativeStockQuestion.arg(QStringLiteral("-1")));
    EXPECT_EQ(goods::ReadStock(conn(), c).at(goods::Location::kPharmacy), Q("10")) << "nothing stored before the answer";
    if (yes) m->BitBtn1->click();
    else key(m, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(goods::ReadStock(conn(), c).at(goods::Location::kPharmacy), yes ? Q("-1") : Q("10")) << yes;
    if (!yes) EXPECT_EQ(pharmacy->text(), "10");
  }
}

// Two workstations show 6: the other stores 8; a figure typed here over the 6 and the
// field left by Tab is refused, naming the 8, and stores nothing; after the message the
// keyboard is back in that field with the 8 selected, and a figure typed over it stands
// as typed.  So in every location field the screen corrects.
TEST_P(UpkeepScreenTest, ACorrectionOverAStockChangedElsewhereIsRefusedNamingTheNewFigure) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("4321")});
  const qint64 c = item(QStringLiteral("COUNTED"));
  common::Session().jobCode = QStringLiteral("1");
  // A second connection to the same test database plays the other workstation.
  auto other = testdb_->connect();
  showAll();
  gridKey(Qt::Key_F4);
  ASSERT_TRUE(form->Panel2->isVisible());
  area->Edit24->setFocus();
  for (const char* d : {"4", "3", "2", "1"}) key(area->Edit24, Qt::Key_0 + (d[0] - '0'), Qt::NoModifier, QLatin1String(d));
  // Takes digits only, as the key code is counted from '0'. The field is not selected first: where
  // the typed figure should replace what is shown, the caller or the screen must have selected it.
  const auto type = [&](common::DBEdit* f, const char* figure) {
    for (const char* d = figure; *d; ++d) key(f, Qt::Key_0 + (*d - '0'), Qt::NoModifier, QString(QLatin1Char(*d)));
  };
  for (size_t i = 0; i < area->locationFields.size(); ++i) {
    const auto location = goods::Location(i);
    SCOPED_TRACE(goods::LocationName(location).toStdString());
    common::DBEdit* f = area->locationFields[i];
    testsupport::StageStock(conn(), c, goods::StockMove::Add(location, Q("6")));
    // The stock was staged directly in the database, so the row is read again to bring the 6 into
    // the field. The check on the field's text below confirms it before the conflict is built.
    form->ADOQuery1->refresh();
    ASSERT_FALSE(f->isReadOnly());
    QApplication::setActiveWindow(form);
    f->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f->hasFocus());
    ASSERT_EQ(f->text(), "6");
    // The other side corrects from 6 to 8, which is applied because 6 is still the stored figure.
    // It happens after this field was entered, so the screen goes on showing a 6 that is out of
    // date.
    ASSERT_TRUE(goods::CorrectStock(*other, c, f->column(), QStringLiteral("6"), QStringLiteral("8"), 2).applied);
    f->selectAll();
    type(f, "10");
    // Leaving the field tries to store 10 over the 6 it showed, finds 8 in the database and must
    // give up.
    key(f, Qt::Key_Tab);
    common::MessageWindow* m = message();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Label1->text(), goods::kStockChangedElsewhere.arg(goods::LocationName(location), QStringLiteral("8")));
    EXPECT_EQ(goods::ReadStock(conn(), c).at(location), Q("8"));
    key(m, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f) << "the keyboard is back in the refused field";
    EXPECT_EQ(f->text(), "8");
    EXPECT_EQ(f->selectedText(), "8");
    // Typed without selecting anything first. The 11 replaces the 8 only because the screen has
    // left it selected; otherwise the digits would be added to the 8. It is accepted this time
    // because the field now starts from the 8 that is really stored.
    type(f, "11");
    key(f, Qt::Key_Tab);
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(goods::ReadStock(conn(), c).at(location), Q("11"));
  }
  // Every location ends at 11, so a total of 121 means eleven locations of 11 each. A location
  // missing from the fields, or one counted twice in the total, would show here.
  EXPECT_EQ(goods::ReadStock(conn(), c).supply, Q("121"));
}

// A figure typed into a location and the panel or the screen left at once, by F9 or by
// the window manager's close, is stored as after Tab.
TEST_P(UpkeepScreenTest, AFigureTypedIsStoredHoweverThePanelIsLeft) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("4321")});
  const qint64 c = item(QStringLiteral("COUNTED"));
  testsupport::StageStock(conn(), c, goods::StockMove::Add(goods::Location::kStore1, Q("6")));
  common::Session().jobCode = QStringLiteral("1");
  const struct {
    const char* how;
    int key;  // 0: the window manager's close
  } ways[] = {{"Tab", Qt::Key_Tab}, {"F9", Qt::Key_F9}, {"close", 0}};
  // Counts up before each round, so Tab stores 21, F9 stores 22 and the close stores 23. With the
  // same figure each time, a round that stored nothing would pass on the result of the one before.
  int typed = 20;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    if (!form->isVisible()) form->show();
    QApplication::setActiveWindow(form);
    showAll();
    gridKey(Qt::Key_F4);
    ASSERT_TRUE(form->Panel2->isVisible());
    area->Edit24->setFocus();
    // The code of the round before may still be in the field, and typing after it would give
    // 43214321, which is not the stored code.
    area->Edit24->clear();
    for (const char* d : {"4", "3", "2", "1"}) key(area->Edit24, Qt::Key_0 + (d[0] - '0'), Qt::NoModifier, QLatin1String(d));
    common::DBEdit* store1 = area->locationFields[size_t(goods::Location::kStore1)];
    ASSERT_FALSE(store1->isReadOnly());
    store1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(store1->hasFocus());
    store1->selectAll();
    ++typed;
    for (QChar d : QString::number(typed)) key(store1, Qt::Key_0 + d.digitValue(), Qt::NoModifier, QString(d));
    if (way.key) {
      key(store1, way.key);
    } else {
      // Sent to the native window and not to the form, which is the way a close from the window
      // system arrives. The location still has the focus at that moment, so closing itself has to
      // store the figure.
      QCloseEvent close;
      QApplication::sendEvent(form->windowHandle(), &close);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(goods::ReadStock(conn(), c).at(goods::Location::kStore1), Q(QString::number(typed).toLatin1().constData()));
    // After Tab the panel is still open. F9 leaves it, so that the next round starts from the grid
    // like the first.
    if (form->Panel2->isVisible()) gridKey(Qt::Key_F9);
  }
}

// A figure typed and then F10 or F11 pressed without leaving the field: the correction
// belongs to the row it was typed on, and the next row's figure is not touched.
TEST_P(UpkeepScreenTest, AFigureTypedBeforeF10GoesToItsOwnRow) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("77")});
  const qint64 first = item(QStringLiteral("AAA FIRST"));
  const qint64 second = item(QStringLiteral("BBB SECOND"));
  testsupport::StageStock(conn(), first, goods::StockMove::Add(goods::Location::kStore2, Q("10")));
  testsupport::StageStock(conn(), second, goods::StockMove::Add(goods::Location::kStore2, Q("4")));
  common::Session().jobCode = QStringLiteral("1");
  showAll();
  form->ADOQuery1->first();
  gridKey(Qt::Key_F4);
  ASSERT_TRUE(form->Panel2->isVisible());
  area->Edit24->setFocus();
  key(area->Edit24, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  key(area->Edit24, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  common::DBEdit* store2 = area->locationFields[size_t(goods::Location::kStore2)];
  ASSERT_FALSE(store2->isReadOnly());

  store2->setFocus();
  focusIn(store2);
  store2->selectAll();
  key(store2, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
  key(store2, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  // The screen has to store the 15 before it moves, because after the move the same field shows
  // the second item. If it waited for the focus to leave, the 15 would land on the second row.
  key(store2, Qt::Key_F10);  // the next row, the focus still in the field
  EXPECT_EQ(form->ADOQuery1->value(QStringLiteral("COD1")).toLongLong(), second);
  EXPECT_EQ(goods::ReadStock(conn(), first).at(goods::Location::kStore2), Q("15"));
  EXPECT_EQ(goods::ReadStock(conn(), first).supply, Q("15"));
  // By now the field belongs to the second row and nothing was typed there. Leaving it must store
  // nothing, so the second item keeps its 4.
  focusOut(store2);
  EXPECT_EQ(goods::ReadStock(conn(), second).at(goods::Location::kStore2), Q("4"));

  // On the second row now: a figure typed there and F11 corrects the second row.
  focusIn(store2);
  store2->selectAll();
  key(store2, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
  // The same rule for F11: the 6 goes to the second item, and the focus leaving afterwards must
  // not carry it to the first, which keeps 15.
  key(store2, Qt::Key_F11);
  focusOut(store2);
  EXPECT_EQ(goods::ReadStock(conn(), second).at(goods::Location::kStore2), Q("6"));
  EXPECT_EQ(goods::ReadStock(conn(), first).at(goods::Location::kStore2), Q("15"));
}

// The first press without dates is refused and leaves the order figure at 0. With a range that
// holds the sale of 1403/01/10, the coefficient 2.9 is cut to 2 and the 6 sold give an order of
// 12. The second coefficient is left as it stands, and the minimum equals the 6 sold.
TEST_P(UpkeepScreenTest, TheOrderPanelRefusesIncompleteDatesAndRunsWithGoodOnes) {
  const qint64 c = item(QStringLiteral("ORDERED"));
  sale(c, QStringLiteral("6"), QStringLiteral("1403/01/10"));
  form->Button31->click();
  ASSERT_TRUE(area->Panel8->isVisible());
  area->Edit25->setText(QStringLiteral("2.9"));
  area->Button32->click();
  ASSERT_NE(message(), nullptr);  // no dates typed
  message()->BitBtn1->click();
  EXPECT_EQ(number(c, "SEFARESH"), Q("0"));
  area->MaskEdit13->setText(QStringLiteral("1403/01/01"));
  area->MaskEdit14->setText(QStringLiteral("1403/01/31"));
  area->Button32->click();
  // The cut coefficient is written back to the field, so the user sees the number the run really
  // used.
  EXPECT_EQ(area->Edit25->text(), QStringLiteral("2"));
  EXPECT_EQ(number(c, "SEFARESH"), Q("12"));
  EXPECT_EQ(number(c, "MINTOT"), Q("6"));
}

// The order panel typed from its first field; coefficients typed with Persian or
// Arabic-Indic digits are digits.
TEST_P(UpkeepScreenTest, TheOrderPanelRunsFromTypedPersianDigits) {
  // The 12.7 sold is cut to 12 before the coefficient is applied: 12 x 2 = 24, whereas 12.7 x 2 =
  // 25.4 would be cut to 25. The minimum is divided by the second coefficient: 12 / 3 = 4.
  const qint64 c = item(QStringLiteral("ORDERED"));
  sale(c, QStringLiteral("12.7"), QStringLiteral("1403/01/10"));
  form->Button31->click();
  QCoreApplication::processEvents();  // the field is entered before the first key
  ASSERT_TRUE(area->MaskEdit13->hasFocus());
  auto type = [&](const QString& text) {
    for (QChar ch : text) {
      // isDigit() is true for Persian digits as well, so the code point is checked too. Only ASCII
      // digits get their own key code; other characters arrive as Key_unknown with their text, and
      // the field must go by the text.
      const int code = ch.isDigit() && ch.unicode() < 128 ? Qt::Key_0 + (ch.unicode() - u'0') : Qt::Key_unknown;
      key(QApplication::focusWidget(), code, Qt::NoModifier, QString(ch));
    }
  };
  // Eight digits are typed and no slashes; the field itself supplies the separators.
  type(QStringLiteral("14030101"));
  EXPECT_EQ(area->MaskEdit13->text(), QStringLiteral("1403/01/01"));
  key(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(area->MaskEdit14->hasFocus());
  type(QStringLiteral("14030131"));
  EXPECT_EQ(area->MaskEdit14->text(), QStringLiteral("1403/01/31"));
  key(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(area->Edit25->hasFocus());
  type(QStringLiteral("۲٫۹"));  // cut to 2
  key(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(area->Edit27->hasFocus());
  type(QStringLiteral("٣"));  // Arabic-Indic three
  area->ComboBox10->setCurrentIndex(1);  // "تقسيم"
  area->Button32->click();
  // The streamed text is evaluated only when the check fails, and then message() is not null.
  EXPECT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(number(c, "SEFARESH"), Q("24"));
  EXPECT_EQ(number(c, "MINTOT"), Q("4"));
  EXPECT_EQ(area->Edit25->text(), QStringLiteral("2"));
}

// Three moves of the focus are told apart: to another field of the panel, to the panel's own
// refusal window, and to the grid. Only the last one closes the panel.
TEST_P(UpkeepScreenTest, TheOrderPanelClosesWhenTheFocusLeavesIt) {
  item(QStringLiteral("ORDERED"));
  showAll();
  form->Button31->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(area->Panel8->isVisible());
  key(area->MaskEdit13, Qt::Key_Return);  // within the panel: it stays
  EXPECT_TRUE(area->Edit25->isVisible() && area->MaskEdit14->hasFocus());
  area->Button32->click();  // no dates: the refusal's window leaves the panel open
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(area->Panel8->isVisible());
  key(message(), Qt::Key_Return);
  // The closed message window leaves the form inactive, and the grid can take the focus only in
  // the active window.
  QApplication::setActiveWindow(form);
  form->DBGrid1->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(area->Panel8->isVisible());
}

// The dosage panel from a double click on the generic code: hours, Enter, amount and a
// unit give the instruction to the drugs of exactly that generic code; the national list
// panel behind it matches only after "بله".
TEST_P(UpkeepScreenTest, TheDosagePanelAndTheNationalListFromTheirKeys) {
  // 4183 begins with 418, so a run that matched the start of the code instead of the whole would
  // write to the second item too.
  const qint64 a = item(QStringLiteral("AAA 418"), {{"COD5", QStringLiteral("418")}, {"GROHKA", QStringLiteral("دارو")}});
  const qint64 b = item(QStringLiteral("BBB 4183"), {{"COD5", QStringLiteral("4183")}, {"GROHKA", QStringLiteral("دارو")}});
  showAll();
  form->ADOQuery1->first();
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area->DBEdit77, &dbl);
  QCoreApplication::processEvents();
  ASSERT_TRUE(area->Panel10->isVisible());
  ASSERT_TRUE(area->Edit42->hasFocus());
  auto type = [&](const QString& text) {
    // Every character comes with an unknown key code, so the fields take it from the text alone.
    for (QChar ch : text) key(QApplication::focusWidget(), Qt::Key_unknown, Qt::NoModifier, QString(ch));
  };
  area->Button44->click();  // nothing typed: refused, nothing written
  ASSERT_NE(message(), nullptr);
  key(message(), Qt::Key_Return);
  EXPECT_EQ(text(a, "STAGE"), QStringLiteral("-"));  // still a new item's "no instruction yet"
  QApplication::setActiveWindow(form);
  area->Edit42->setFocus();
  QCoreApplication::processEvents();
  type(QStringLiteral("8"));
  key(area->Edit42, Qt::Key_Return);
  ASSERT_TRUE(area->Edit43->hasFocus());
  type(QStringLiteral("1"));
  area->Button44->click();
  // The unit was not chosen in this test, so "عدد" is what the panel offers by itself. Hours 8 and
  // amount 1 give the sentence, and both fields are emptied after the run.
  EXPECT_EQ(text(a, "STAGE"), QStringLiteral("هر 8 ساعت 1 عدد"));
  EXPECT_EQ(text(b, "STAGE"), QStringLiteral("-"));
  EXPECT_TRUE(area->Edit42->text().isEmpty() && area->Edit43->text().isEmpty());

  // The list row carries generic code 418, so it matches the first item only. Its "RxCode" goes to
  // "BARCOD10" and its "IRC" to "BARCOD9".
  conn().exec(QStringLiteral("INSERT INTO \"IRX\" (\"IRC\", \"RxCode\", \"GenericCode\") VALUES (?, ?, ?)"),
              {QStringLiteral("IRC-1"), QStringLiteral("RX-1"), QStringLiteral("418")});
  area->Button61->click();
  ASSERT_TRUE(area->Panel13->isVisible());
  area->Button55->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn2->click();  // "خير"
  EXPECT_EQ(text(a, "BARCOD10"), QString());
  area->Button55->click();
  ASSERT_NE(message(), nullptr);
  // Enter means "بله" in this question, unlike the one before a deletion, where it means "خير".
  key(message(), Qt::Key_Return);  // "بله"
  EXPECT_EQ(text(a, "BARCOD10"), QStringLiteral("RX-1"));
  EXPECT_EQ(text(a, "BARCOD9"), QStringLiteral("IRC-1"));
  EXPECT_EQ(area->Edit36->text(), QStringLiteral("1"));
}

TEST_P(UpkeepScreenTest, TheMonographOpensOnItsDosageFormsAndFollowsTheMouse) {
  // Each topic has its own column, and the indexes do not follow the column numbers: "STO3" fills
  // memo 9, "DR3" topic 2 and "DR7" topic 6.
  conn().exec(QStringLiteral("INSERT INTO \"DAROO\" (\"NAME1\", \"COD5\", \"STO3\", \"DR3\", \"DR7\") VALUES (?, ?, ?, ?, ?)"),
              {QStringLiteral("ACETAMINOPHEN"), QStringLiteral("10123"), QStringLiteral("forms"), QStringLiteral("side effects"),
               QStringLiteral("advice")});
  TDAROO viewer(&conn());
  viewer.openFor(QStringLiteral("10123"));
  EXPECT_EQ(viewer.DBText1->text(), QStringLiteral("ACETAMINOPHEN"));
  EXPECT_EQ(viewer.shownTopic(), goods::kFirstMonographTopic);
  EXPECT_TRUE(viewer.DBMemo[9]->isVisible());
  EXPECT_EQ(viewer.DBMemo[9]->toPlainText(), QStringLiteral("forms"));
  // The caption gets the enter event directly; the mouse pointer itself is not moved.
  auto hover = [&](int topic) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewer.captions[size_t(topic)], &enter);
  };
  hover(2);  // side effects
  hover(6);  // advice
  // Two captions are entered one after the other, and the second must hide the text of the first,
  // so that only one memo is seen.
  EXPECT_EQ(viewer.shownTopic(), 6);
  EXPECT_TRUE(viewer.DBMemo[6]->isVisible());
  EXPECT_FALSE(viewer.DBMemo[2]->isVisible());
  EXPECT_EQ(viewer.DBMemo[6]->toPlainText(), QStringLiteral("advice"));
  // Another goods item, without a monograph: empty texts, on the dosage forms again.
  viewer.openFor(QStringLiteral("99999"));
  // The viewer was left on topic 6, so opening it for another item has to go back to the first
  // topic as well as empty the texts.
  EXPECT_EQ(viewer.shownTopic(), goods::kFirstMonographTopic);
  EXPECT_TRUE(viewer.DBText1->text().isEmpty());
  EXPECT_TRUE(viewer.DBMemo[9]->toPlainText().isEmpty());
}

TEST_P(UpkeepScreenTest, ThePriceButtonCopiesTheSheetAndBackEnablesTheGoodsScreen) {
  SheetFiles files;
  // "abc" stands where a price belongs. The refusal names row 3, as the heading is row 1 and 00085
  // is row 2.
  const QString path = files.write(QStringLiteral("Sheet1"), socialSecurity({{"00085", 41000.0}, {"00086", "abc"}}));
  db::WriteSetting(conn(), QStringLiteral("goods/prices/social-security-file"), path);
  const qint64 insured = item(QStringLiteral("INSURED"), {{"COD5", "00085"}, {"ARTICL", "-"}, {"SALE1", 100}});
  const qint64 textPriced = item(QStringLiteral("TEXT PRICED"), {{"COD5", "00086"}, {"ARTICL", "-"}, {"SALE1", 200}});
  form->Button27->click();
  ASSERT_NE(Form91, nullptr);
  EXPECT_FALSE(form->isEnabled());
  Form91->Button3->click();  // "نمايش": the sheet and the insured goods
  EXPECT_EQ(Form91->DBGrid2->rowCount(), 2);
  EXPECT_EQ(Form91->ADOQuery1->recordCount(), 2);
  Form91->Button1->click();  // a text price: refused, nothing changes
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("سطر 3")));
  message()->BitBtn1->click();
  // The price for 00085 is good, yet this item keeps its 100 too: one bad row stops the whole copy
  // and not just that row.
  EXPECT_EQ(text(insured, "SALE1"), "100");
  // The setting is pointed to a new file while the window is open, and Button1 is pressed without
  // showing the sheet again. The run therefore reads the setting and the file afresh.
  db::WriteSetting(conn(), QStringLiteral("goods/prices/social-security-file"),
                   files.write(QStringLiteral("Sheet1"), socialSecurity({{"00085", 41000.0}, {"00086", 52000.0}})));
  Form91->Button1->click();
  EXPECT_EQ(text(insured, "SALE1"), "41000");
  EXPECT_EQ(text(textPriced, "SALE1"), "52000");
  if (message()) message()->BitBtn1->click();
  Form91->Button4->click();
  EXPECT_TRUE(form->isEnabled());
  delete Form91;
  Form91 = nullptr;
  Form124 = nullptr;
}

// The health-services list window: the price that counts of a row corrected by hand,
// typed and saved with Enter; a price that is no whole rials, or a row changed on another
// workstation meanwhile, is refused and keeps its price.
TEST_P(UpkeepScreenTest, TheHealthListPriceIsCorrectedOnlyOverThePriceShown) {
  // The table holds this one row, which is why the price is read and changed below without a
  // WHERE.
  conn().exec(QStringLiteral("INSERT INTO \"AA\" (\"NAME3\", \"NAME1\", \"SALTOT\") VALUES (?, ?, ?)"),
              {QStringLiteral("00085"), QStringLiteral("ACETAMINOPHEN TAB 500"), 1000});
  auto price = [&] { return conn().scalar(QStringLiteral("SELECT \"SALTOT\" FROM \"AA\"")).toLongLong(); };
  form->Button27->click();
  ASSERT_NE(Form91, nullptr);
  Form91->Button5->click();
  ASSERT_NE(Form124, nullptr);
  ASSERT_EQ(Form124->ADOQuery1->recordCount(), 1);
  EXPECT_TRUE(Form124->DBEdit1->isReadOnly());
  EXPECT_EQ(Form124->DBEdit1->text(), QStringLiteral("1000"));
  auto type = [&](const QString& t) {
    Form124->DBEdit1->selectAll();
    for (QChar ch : t) key(Form124->DBEdit1, Qt::Key_unknown, Qt::NoModifier, QString(ch));
  };
  Form124->NavEdit->click();
  ASSERT_FALSE(Form124->DBEdit1->isReadOnly());
  type(QStringLiteral("12.5"));
  key(Form124->DBEdit1, Qt::Key_Return);
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_EQ(price(), 1000);
  // NavEdit is not pressed again: the refused 12.5 has left the row in editing. After the accepted
  // 1500 it is needed once more.
  type(QStringLiteral("1500"));
  key(Form124->DBEdit1, Qt::Key_Return);
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(price(), 1500);
  EXPECT_EQ(Form124->DBEdit1->text(), QStringLiteral("1500"));

  Form124->NavEdit->click();
  // Changes the row behind the window, which still shows 1500. The 1600 is then refused because
  // the stored price is no longer the one shown, and 1700 stays.
  conn().exec(QStringLiteral("UPDATE \"AA\" SET \"SALTOT\" = ?"), {1700});  // another workstation
  type(QStringLiteral("1600"));
  Form124->NavPost->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_EQ(price(), 1700);
  Form124->NavRefresh->click();
  EXPECT_EQ(Form124->DBEdit1->text(), QStringLiteral("1700"));
  // Refreshing brings in the other workstation's price and also ends the editing.
  EXPECT_TRUE(Form124->DBEdit1->isReadOnly());
  Form124->close();
  Form91->Button4->click();
  delete Form124;  // the price list window does not own it
  delete Form91;
  Form91 = nullptr;
  Form124 = nullptr;
}

TEST_P(UpkeepScreenTest, TheStockTakingButtonsWarnOnASecondBeforeAndPrintTheSnapshot) {
  QStringList reports;
  TForm2::setReportViewer([&](TForm2*, const QString& code) { reports << code; });
  item(QStringLiteral("SHELF A"));
  form->Button16->click();  // the reports panel
  area->Button36->click();
  EXPECT_FALSE(area->Label94->isVisible());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 1);
  // The first press stored one row for the one item. The second must show the warning label and
  // leave that row alone instead of adding another.
  area->Button36->click();
  EXPECT_TRUE(area->Label94->isVisible());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 1);
  area->Button38->click();  // asks first
  ASSERT_NE(message(), nullptr);
  // The question takes the warning away before it is answered.
  EXPECT_FALSE(area->Label94->isVisible());
  message()->BitBtn2->click();  // "خير"
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 1);
  area->Button38->click();
  message()->BitBtn1->click();  // "بله"
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 0);
  area->Button39->click();
  EXPECT_EQ(reports, QStringList{QStringLiteral("YYY")});
  // The viewer is static and holds a reference to the local list, so it is removed before the list
  // goes out of scope.
  TForm2::setReportViewer({});
}

// The runs that erase a column of every item or the stock-taking snapshot ask first, and
// Enter and Esc as the question opens answer "خير": nothing is erased.
TEST_P(UpkeepScreenTest, EnterAndEscOnAnErasingRunKeepEverything) {
  const qint64 a = item(QStringLiteral("AAA 418"), {{"STAGE", QStringLiteral("هر 8 ساعت 1 عدد")},
                                                    {"BARCOD10", QStringLiteral("RX-1")}});
  form->Button16->click();  // the reports panel
  area->Button36->click();  // the snapshot before counting
  ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 1);
  // Each run would erase something different, so all three kinds of data are checked after every
  // key: the instruction, "BARCOD10" and the snapshot.
  QPushButton* const erasers[] = {area->Button46, area->Button54, area->Button38};
  for (QPushButton* b : erasers)
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
      QApplication::setActiveWindow(form);
      b->click();
      common::MessageWindow* ask = message();
      ASSERT_NE(ask, nullptr) << b->objectName().toStdString();
      EXPECT_EQ(ask->defaultButton(), ask->BitBtn2) << b->objectName().toStdString();
      // The key goes where a real key press would, to the focused widget, so a focused "بله" would
      // be noticed. If nothing has the focus, the message window gets it.
      key(QApplication::focusWidget() ? QApplication::focusWidget() : ask, k);
      EXPECT_EQ(message(), nullptr) << b->objectName().toStdString();
      EXPECT_EQ(text(a, "STAGE"), QStringLiteral("هر 8 ساعت 1 عدد")) << b->objectName().toStdString();
      EXPECT_EQ(text(a, "BARCOD10"), QStringLiteral("RX-1")) << b->objectName().toStdString();
      EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 1) << b->objectName().toStdString();
    }
}

// Runs every test above once for each database backend; parameterised tests do not run without
// this.
INSTANTIATE_TEST_SUITE_P(Backends, UpkeepScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace goodstest
