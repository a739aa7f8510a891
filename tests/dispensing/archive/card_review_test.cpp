// Shift+F1 on a registered prescription under review or edit hands the card payment the
// version the screen loaded ("EDITNO"), not the one stored when the key is pressed, so
// that one registered again elsewhere meanwhile is read as changed and not charged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "common/core/session.h"
#include "common/screen_conventions.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/dispensing/archive/screen_fixture.h"

namespace {

using namespace archivetest;

class CardReviewTest : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    number = registerLines(kInsuredSale, {{a, "1"}});
    openScreen();
    Form29->sendToCardTerminal = [this](const TForm29::CardHandOff& h) { sent.push_back(h); };
  }

  qint64 number = 0;
  std::vector<TForm29::CardHandOff> sent;
};

TEST_P(CardReviewTest, ShiftF1HandsTheVersionTheScreenLoaded) {
  conn().exec("UPDATE \"C2\" SET \"EDITNO\" = 2 WHERE \"SHOMAR\" = ?", {number});
  for (int k : {Qt::Key_F8, Qt::Key_F7}) {
    SCOPED_TRACE(k == Qt::Key_F8 ? "review" : "edit");
    sent.clear();
    if (!Form29->Panel8->isVisible()) key(Qt::Key_F4);
    ASSERT_TRUE(Form29->Panel8->isVisible());
    key(k);
    ASSERT_TRUE(Form29->Button14->isVisible());
    // Registered again on another workstation after the screen loaded it.
    const std::unique_ptr<db::Connection> other = testdb_->connect();
    other->exec("UPDATE \"C2\" SET \"EDITNO\" = \"EDITNO\" + 1 WHERE \"SHOMAR\" = ?", {number});
    Form29->ActionList1->press(int(Qt::ShiftModifier) | int(Qt::Key_F1));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].registeredNumber, QString::number(number));
    EXPECT_EQ(sent[0].registeredEditCount, k == Qt::Key_F8 ? 2 : 3) << "as loaded, not as stored now";
    key(Qt::Key_F9);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CardReviewTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
