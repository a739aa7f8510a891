// The goods search of the sheet driven by its keys: the code fields matched whole only
// while typed into, the walk through the goods found, the Enter and Esc moves, the barcode
// strip, the first-field boxes, the reset, the sale price and the optional-code change.
#include "common/db_controls.h"
#include "db/dataset.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

// Drives the goods search of a sheet through focus changes, keys and clicks, then checks the goods
// found, the current item and where the focus lands. SetUp stores four goods rows and begins the
// lines of a sheet, so a test starts with the search row ready. The helpers read the live state of
// the form's search area, so an expectation sees what the step before it did. Steps within a test
// build on each other: text left in one field still narrows the search made from the next.
class SheetSearchScreen : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    // The base SetUp may skip or fail, and a return there does not stop this override; going on
    // would use a form that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    // The codes nest, 12 within 125 within 1250, so a whole match and a prefix match give
    // different counts. These three names start with A and BRUFEN does not.
    goodsRow(12, "ALPHA");
    goodsRow(125, "AMOX", {{"BARCOD1", "6260001234567"}, {"SUPDRU", "31"}});
    goodsRow(1250, "ATEN", {{"BARCOD9", "7003"}, {"BARCOD3", "12345678"}});
    goodsRow(130, "BRUFEN", {{"USABLE", QStringLiteral("ندارد")}});
    hospital::SheetInProgress sheet;
    sheet.kind = QStringLiteral("C");
    sheet.target = QStringLiteral("لوازم جراحي");
    sheet.rowNumber = 1;
    form->beginLines(sheet);
    // Lets pending focus events arrive, since tests read the focused field straight away.
    QApplication::processEvents();
  }
  hospital::GoodsSearchArea* search() const { return form->search; }
  qint64 currentCode() const {
    const auto g = search()->current();
    // 0 stands for no current item; the rows stored above all have codes over 0.
    return g ? g->cod1 : 0;
  }
  // -1 means the query is closed, which tells a search not made or reset from one that ran and
  // found 0 rows.
  int found() const { return search()->ADOQuery1->isOpen() ? search()->ADOQuery1->recordCount() : -1; }
};

TEST_P(SheetSearchScreen, TheComputerCodeIsWholeWhileTypedAndAPrefixAfterAChangeElsewhere) {
  ASSERT_EQ(focused(), search()->Edit7);
  search()->Edit1->setFocus();
  type("125");
  EXPECT_EQ(found(), 1);
  EXPECT_EQ(currentCode(), 125);
  EXPECT_FALSE(form->Button6->isEnabled()) << "a goods item is current";
  EXPECT_EQ(search()->DBText1->text(), QStringLiteral("31"));
  search()->Edit2->setFocus();
  type("A");
  // Leaving Edit1 turns its 125 into a prefix, and both conditions hold together: ALPHA starts
  // with A, but its code 12 does not start with 125.
  EXPECT_EQ(found(), 2) << "125 and 1250";
  EXPECT_TRUE(search()->gridExpanded());
  EXPECT_TRUE(form->rect().contains(search()->DBGrid1->geometry()));
  // A quote is a character like any other.
  type("'");
  // The text is now A', which no name starts with. The result is 0 and not -1, so the query ran
  // with the quote in it and stayed open.
  EXPECT_EQ(found(), 0);
  EXPECT_FALSE(search()->gridExpanded());
  EXPECT_TRUE(form->Button6->isEnabled());
}

TEST_P(SheetSearchScreen, UpAndDownWalkTheGoodsFoundAndStopAtTheEnds) {
  search()->Edit2->setFocus();
  type("A");
  ASSERT_EQ(found(), 3);
  ASSERT_EQ(currentCode(), 12);
  // The walk starts on 12, so two presses reach 1250; the third repeats it to show that the end
  // neither wraps round nor loses the item.
  for (qint64 expected : {125, 1250, 1250}) {
    key(Qt::Key_Down);
    EXPECT_EQ(currentCode(), expected);
  }
  for (qint64 expected : {125, 12, 12}) {
    key(Qt::Key_Up);
    EXPECT_EQ(currentCode(), expected);
  }
  EXPECT_EQ(focused(), search()->Edit2);
}

TEST_P(SheetSearchScreen, EnterAndEscMoveAlongTheSearchRow) {
  hospital::GoodsSearchArea* s = search();
  const struct {
    QLineEdit* from;
    int key;
    QWidget* to;
  } moves[] = {{s->Edit2, Qt::Key_Return, s->Edit6}, {s->Edit7, Qt::Key_Return, s->Edit2},
               {s->Edit3, Qt::Key_Return, s->Edit4}, {s->Edit4, Qt::Key_Return, form->MaskEdit3},
               {s->Edit5, Qt::Key_Return, s->Edit3}, {s->Edit6, Qt::Key_Return, s->Edit3},
               {s->Edit1, Qt::Key_Return, form->MaskEdit3}, {s->Edit3, Qt::Key_Escape, s->DBGrid1}};
  // Each move sets its own starting field, so no row depends on where the one before it ended.
  for (const auto& m : moves) {
    m.from->setFocus();
    QApplication::processEvents();
    key(m.key);
    EXPECT_EQ(focused(), m.to) << m.from->objectName().toStdString() << " " << m.key;
  }
  // With a code typed, Enter goes on to the count.
  s->Edit7->setFocus();
  // With Edit7 empty, Enter went to Edit2 above. C13 is only the start of item 130's code C130, so
  // a complete code is not needed for this move.
  type("C13");
  key(Qt::Key_Return);
  EXPECT_EQ(focused(), form->MaskEdit3);
}

// Barcodes of 13 and of 4 characters are looked up in all ten slots (goods in use or not);
// one of 8 is not looked up and leaves the goods as they were; F12 opens and closes the
// strip.
TEST_P(SheetSearchScreen, TheBarcodeStripLooksUpLongAndFourCharacterCodes) {
  hospital::GoodsSearchArea* s = search();
  key(Qt::Key_F12);
  ASSERT_FALSE(s->Panel54->isHidden());
  EXPECT_EQ(focused(), s->Edit161);
  EXPECT_EQ(s->entryField(), s->Edit161);
  key(Qt::Key_Return);
  EXPECT_EQ(focused(), s->Edit161) << "no goods: Enter stays";
  type("6260001234567");
  EXPECT_EQ(currentCode(), 125);
  // Item 1250 holds this very barcode in BARCOD3, so a lookup would move off 125. setText puts in
  // all eight characters at once; typed singly, the first four would count as a four-character
  // code and be looked up.
  s->Edit161->setText("12345678");
  EXPECT_EQ(currentCode(), 125) << "eight characters are not looked up";
  s->Edit161->setText("7003");
  EXPECT_EQ(currentCode(), 1250) << "the ninth slot";
  key(Qt::Key_Return);
  EXPECT_EQ(focused(), form->MaskEdit3);
  s->Edit161->setText("6269999999999");
  EXPECT_FALSE(s->ADOQuery1->isOpen()) << "not found: the goods list closes";
  key(Qt::Key_F12);
  EXPECT_TRUE(s->Panel54->isHidden());
  EXPECT_EQ(focused(), s->Edit7);
}

TEST_P(SheetSearchScreen, TheFirstFieldBoxesTakeTurnsAndTheResetEmptiesTheSearch) {
  hospital::GoodsSearchArea* s = search();
  s->CheckBox2->click();
  EXPECT_EQ(focused(), s->Edit2);
  EXPECT_EQ(s->entryField(), s->Edit2);
  s->CheckBox3->click();
  EXPECT_FALSE(s->CheckBox2->isChecked());
  EXPECT_EQ(focused(), s->Edit6);
  EXPECT_EQ(s->entryField(), s->Edit6);
  // Only the focus moves here, with no click, so arriving by Tab is enough to untick the other
  // box.
  s->CheckBox2->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(s->CheckBox3->isChecked()) << "entering one box unticks the other";

  s->Edit2->setFocus();
  type("AL");
  ASSERT_EQ(currentCode(), 12);
  s->Button106->click();  // "R"
  EXPECT_FALSE(s->ADOQuery1->isOpen());
  EXPECT_TRUE(s->Edit2->text().isEmpty());
  EXPECT_TRUE(form->Button6->isEnabled());
  EXPECT_FALSE(s->gridExpanded());
}

TEST_P(SheetSearchScreen, TheOptionalCodeChangeAsksAndKeepsTheRowOnNo) {
  hospital::GoodsSearchArea* s = search();
  // Item 130 is the row stored with USABLE set to "ندارد"; showCode must still make it current.
  s->showCode(130);
  ASSERT_EQ(currentCode(), 130);
  s->Button103->click();
  ASSERT_FALSE(s->Edit168->isHidden());
  s->Edit168->setFocus();
  type("X77");
  key(Qt::Key_Return);
  common::MessageWindow* q = shown("Form89");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Label1->text(), QStringLiteral("آيا تغيير كد در بانك اطلاعاتي ثبت گردد؟"));
  EXPECT_TRUE(s->window()->isEnabled()) << "the screen stays usable";
  // The default button is the refusal, so an Enter pressed too many times does not change the
  // stored code.
  ASSERT_EQ(q->defaultButton()->text(), QStringLiteral("خير"));
  q->defaultButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"COD2\" FROM \"D\" WHERE \"COD1\" = 130").toString(), QStringLiteral("C130"));
  EXPECT_TRUE(s->Edit168->isHidden());
  EXPECT_EQ(focused(), s->Edit7);
  // Called again, the field offers the code typed before; "بله" stores it and the search
  // shows the item under it.
  s->Button103->click();
  EXPECT_EQ(s->Edit168->text(), QStringLiteral("X77"));
  s->Edit168->setFocus();
  key(Qt::Key_Return);
  q = shown("Form89");
  ASSERT_NE(q, nullptr);
  q->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"COD2\" FROM \"D\" WHERE \"COD1\" = 130").toString(), QStringLiteral("X77"));
  EXPECT_TRUE(s->Edit168->isHidden());
  EXPECT_TRUE(s->Edit168->text().isEmpty());
  EXPECT_EQ(s->Edit7->text(), QStringLiteral("X77"));
  EXPECT_EQ(currentCode(), 130);
  EXPECT_EQ(focused(), s->Edit7);
  // The answer must close the question and storing the code must not ask a second time.
  EXPECT_EQ(shown("Form89"), nullptr);
}

// The sale price typed under the stock figures goes through the price service, logged.
TEST_P(SheetSearchScreen, TheSalePriceIsStoredWithItsLogRow) {
  hospital::GoodsSearchArea* s = search();
  // The counter is compared with its value at the start, so boxes shown earlier in the same run do
  // not matter.
  const int boxes = common::ErrorBoxesShown();
  s->DBEdit344->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1) << "no goods item: the standard error box";
  EXPECT_EQ(common::LastErrorBox().sentence, QStringLiteral("کالايي انتخاب نشده است؛ قيمت فروش اصلاح نمي شود."));
  s->showCode(12);
  const int logged = count("SELECT COUNT(*) FROM \"APRIN2\"");
  s->DBEdit344->setFocus(Qt::MouseFocusReason);
  // Selecting the text first makes the typed 15000 replace the price shown instead of being added
  // to its digits.
  s->DBEdit344->selectAll();
  type("15000");
  // Leaving the field is what stores the price; no Enter is pressed.
  s->Edit7->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"SALE\" FROM \"D\" WHERE \"COD1\" = 12").toString(), QStringLiteral("15000"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"APRIN2\""), logged + 1);
  EXPECT_EQ(s->DBEdit344->text(), QStringLiteral("15000"));
  // Still the single box from the attempt without an item, so the successful change raised none.
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1);
}

// Runs every test above once for each backend; without this line the parameterised tests would
// have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Backends, SheetSearchScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
