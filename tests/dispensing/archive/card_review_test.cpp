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
#include "tests/dispensing/archive/archive_fixture.h"

namespace {

using namespace archivetest;

class CardReviewTest : public ArchiveDb {
 public:
  void SetUp() override {
    ArchiveDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clock_ = std::make_unique<platform::FixedClock>(QDateTime(QDate(2024, 11, 10), QTime(11, 0)));  // 1403/08/20
    scope_ = std::make_unique<platform::ScopedClock>(clock_.get());
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = QStringLiteral("رضا کريمي");
    s.jobCode = QStringLiteral("1");
    s.today = QStringLiteral("1403/08/20");
    s.options = {};
    s.pharmacyKind = kPharmacyRegular;
    db::InsertRow(conn(), "CNOEFR", {{"NOF", kInsuredSale}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                     {"CODBET", "103"}, {"CODAKH", 5}});
    number = registerLines(kInsuredSale, {{a, "1"}});
    CreateDispensingWindows(&conn());
    Form29->resize(1200, 740);
    OpenDispensingScreen();
    QApplication::setActiveWindow(Form29);
    Form29->sendToCardTerminal = [this](const TForm29::CardHandOff& h) { sent.push_back(h); };
  }
  void TearDown() override {
    DestroyDispensingWindows();
    scope_.reset();
    common::Session() = {};
  }
  void key(int k) {
    QApplication::setActiveWindow(Form29);
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != Form29) w = Form29;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }

  std::unique_ptr<platform::FixedClock> clock_;
  std::unique_ptr<platform::ScopedClock> scope_;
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
