// The keyboard on the hospital screen after its error boxes: Tab and Shift+Tab walk the
// sheet's fields through the box the sale price raises, closed with Enter, and reach
// "ويرايش تعداد"; the sheet keeps the keyboard throughout.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "common/window_owner.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/totals_panel.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"
#include "tests/support/pump.h"

namespace hospitaltest {
namespace {

const QString kBedWard = QStringLiteral("بخش جراحي");

// The box or message window on screen, if any.
QWidget* ShownBoxOrMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((qobject_cast<common::ErrorBox*>(w) || qobject_cast<common::MessageWindow*>(w)) && w->isVisible()) return w;
  return nullptr;
}

class SheetKeyboardBack : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::ShowErrorBoxesOffscreen(true);
    hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kBedWard);
    admit("5001", QStringLiteral("احمدي"), kBedWard, "5", "1405/09/12");
    goodsRow(10, QStringLiteral("AMOXI"));
    // Each box that appears is closed with Enter, as the operator does.
    closer_.setInterval(20);
    QObject::connect(&closer_, &QTimer::timeout, [this] {
      QWidget* box = ShownBoxOrMessage();
      if (!box) return;
      // A box just shown is given one tick to be activated, as a window manager gives it.
      if (box != seen_) {
        seen_ = box;
        return;
      }
      seen_ = nullptr;
      ++boxes;
      if (QApplication::activeWindow() != box) strayBoxes << box->objectName();
      QWidget* to = box->focusWidget() ? box->focusWidget() : box;
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(to, &down);
    });
    closer_.start();
  }
  void TearDown() override {
    closer_.stop();
    common::ShowErrorBoxesOffscreen(false);
    SheetScreen::TearDown();
  }
  void settle(int ms) {
    testsupport::PumpFor(ms);
  }
  // The sheet of bed 5 of the ward, as the operator opens it: Shift+F3, Enter, the bed, Enter.
  void openBedSheet() {
    key(Qt::Key_F3, Qt::ShiftModifier);
    key(Qt::Key_Return);
    type("5");
    key(Qt::Key_Return);
    settle(50);
  }

  QTimer closer_;
  QPointer<QWidget> seen_;
  int boxes = 0;
  QStringList strayBoxes;
};

TEST_P(SheetKeyboardBack, TabAndShiftTabReachTheCountEditThroughTheSalePricesErrorBox) {
  openBedSheet();
  ASSERT_EQ(focused(), form->search->Edit7);
  // A line, by its optional code and count: the totals and their count edit come with it.
  type("C10");
  key(Qt::Key_Return);
  type("1");
  key(Qt::Key_Return);
  settle(50);
  ASSERT_TRUE(form->Panel4->Button116->isEnabled()) << "a line is on the sheet";
  QWidget* const target = form->Panel4->Button116;
  // Tab from the search, through the sale price's box; then Shift+Tab from the search, the
  // other way round.
  for (const int step : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
    SCOPED_TRACE(step == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    form->search->Edit7->setFocus(Qt::OtherFocusReason);
    settle(30);
    ASSERT_EQ(focused(), form->search->Edit7);
    const int before = boxes;
    bool reached = false;
    QStringList path;
    for (int i = 0; i < 80 && !reached; ++i) {
      key(step, step == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      settle(30);
      EXPECT_EQ(QApplication::activeWindow(), form) << "after key " << i + 1;
      ASSERT_NE(focused(), nullptr) << "after key " << i + 1;
      ASSERT_EQ(focused()->window(), form) << "after key " << i + 1;
      reached = focused() == target;
      path << focused()->objectName();
    }
    EXPECT_TRUE(reached) << "the count edit is reached; the keys went " << path.join(' ').toStdString();
    // Forwards the sale price comes before the count edit, and its box is met on the way.
    if (step == Qt::Key_Tab) EXPECT_GT(boxes, before) << "a box was met on the way";
    EXPECT_EQ(ShownBoxOrMessage(), nullptr);
  }
  EXPECT_TRUE(strayBoxes.isEmpty()) << strayBoxes.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetKeyboardBack, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
