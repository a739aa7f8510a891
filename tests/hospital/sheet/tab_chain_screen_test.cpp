// The sheet's fields by Tab alone: from the sheet's first field the keys reach every field
// and box the screen shows open (found from the screen's own children), the flag boxes in
// their row's order; a return sheet is chosen in «مرجوعي» by keys, Enter there goes on to
// the count, and F1 registers the return.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/pricing.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

const QString kBedWard = QStringLiteral("بخش جراحي");

// A field the operator fills: an open line, a box, a tick, a count.  A field the screen
// leaves to the mouse on purpose (the remarks) is no Tab stop.
bool Editable(QWidget* w) {
  if (w->focusPolicy() == Qt::ClickFocus) return false;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // A box's own line is the box's.
    return !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget());
  }
  if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return !t->isReadOnly();
  if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
  return qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

class SheetTabChain : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kBedWard);
    stay = admit("5001", QStringLiteral("احمدي"), kBedWard, "5", "1405/09/12");
    goodsRow(10, QStringLiteral("AMOXI"), {{"DRTOTA", "40"}, {"SUPPLY", "40"}, {"SUPDRU", "40"}});
  }
  // The sheet of bed 5 of the ward, as the operator opens it: Shift+F3, Enter, the bed, Enter.
  void openBedSheet() {
    key(Qt::Key_F3, Qt::ShiftModifier);
    key(Qt::Key_Return);
    type("5");
    key(Qt::Key_Return);
  }
  // Tab from the focused field until the keys come back to it: the fields met, in order.
  QList<QWidget*> tabChain() {
    QWidget* const start = focused();
    QList<QWidget*> met;
    for (int i = 0; i < 200; ++i) {
      key(Qt::Key_Tab);
      QApplication::processEvents();
      QWidget* now = focused();
      if (!now || now == start || met.contains(now)) break;
      met << now;
    }
    return met;
  }
  static QString Names(const QList<QWidget*>& ws) {
    QStringList n;
    for (QWidget* w : ws) n << w->objectName();
    return n.join(' ');
  }
  qint64 stay = 0;
};

TEST_P(SheetTabChain, TabReachesEveryOpenFieldOfTheSheetAndTheFlagBoxesInTheirOrder) {
  openBedSheet();
  ASSERT_EQ(form->mode(), hospital::SheetMode::kEntering);
  ASSERT_EQ(focused(), form->search->Edit7);
  QList<QWidget*> chain = tabChain();
  chain.prepend(form->search->Edit7);
  const QString walked = Names(chain);
  QStringList missed;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled() || !Editable(w) || w->window() != form) continue;
    if (!chain.contains(w)) missed << w->objectName();
  }
  EXPECT_TRUE(missed.isEmpty()) << "off the Tab chain: " << missed.join(' ').toStdString()
                                << "\nthe keys went " << walked.toStdString();
  hospital::LinePanel* p = form->Panel3;
  const qsizetype side = chain.indexOf(p->ComboBox1), ret = chain.indexOf(p->ComboBox12),
                  group = chain.indexOf(p->ComboBox13);
  ASSERT_GE(side, 0) << walked.toStdString();
  EXPECT_EQ(ret, side + 1) << walked.toStdString();
  EXPECT_EQ(group, ret + 1) << walked.toStdString();
}

// Enter in any flag box goes on to the count.
TEST_P(SheetTabChain, EnterInAFlagBoxGoesOnToTheCount) {
  openBedSheet();
  ASSERT_EQ(form->mode(), hospital::SheetMode::kEntering);
  hospital::LinePanel* p = form->Panel3;
  for (QComboBox* box : {p->ComboBox1, p->ComboBox12, p->ComboBox13}) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focused(), box);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), form->MaskEdit3);
  }
}

// A unit dispensed, then given back on a return sheet chosen by keys alone.
TEST_P(SheetTabChain, AReturnSheetChosenByKeysIsRegistered) {
  openBedSheet();
  ASSERT_EQ(focused(), form->search->Edit7);
  type("C10");
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->MaskEdit3);
  type("2");
  key(Qt::Key_Return);
  key(Qt::Key_F1);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);

  openBedSheet();
  ASSERT_EQ(focused(), form->search->Edit7);
  hospital::LinePanel* p = form->Panel3;
  QStringList path;
  for (int i = 0; i < 60 && focused() != p->ComboBox12; ++i) {
    key(Qt::Key_Tab);
    path << (focused() ? focused()->objectName() : QStringLiteral("-"));
  }
  ASSERT_EQ(focused(), p->ComboBox12) << path.join(' ').toStdString();
  key(Qt::Key_Down);
  EXPECT_EQ(p->ComboBox12->currentText(), hospital::kReturnSheet);
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->MaskEdit3);
  form->search->Edit7->setFocus(Qt::TabFocusReason);
  type("C10");
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->MaskEdit3);
  type("1");
  key(Qt::Key_Return);
  key(Qt::Key_F1);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 2);
  EXPECT_EQ(conn().scalar("SELECT \"MARJOO\" FROM \"AA2\" ORDER BY \"NUMFA\" DESC").toString(), hospital::kReturnSheet);
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"AA22\" WHERE \"MARJOO\" = ?", {hospital::kReturnSheet}).toDouble(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetTabChain, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
