// Shift+F1 on the dispensing screen hands the payable of the prescription on the screen
// to the card payment, and a success marks it as paid by card.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace {

class CardHandOffTest : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped()) return;
    common::Session().userId = 7;
    CreateDispensingWindows(&conn());
    OpenDispensingScreen();
    QApplication::setActiveWindow(Form29);
    Form29->sendToCardTerminal = [this](const TForm29::CardHandOff& h) { sent.push_back(h); };
  }
  void TearDown() override { DestroyDispensingWindows(); }
  std::vector<TForm29::CardHandOff> sent;
};

TEST_P(CardHandOffTest, ShiftF1SendsThePayableOnTheScreen) {
  // Nothing on the screen: nothing is sent.
  Form29->MaskEdit13->clear();
  Form29->ActionList1->press(int(Qt::ShiftModifier) | int(Qt::Key_F1));
  EXPECT_TRUE(sent.empty());
  Form29->MaskEdit13->setText("45000");
  Form29->ActionList1->press(int(Qt::ShiftModifier) | int(Qt::Key_F1));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].amount, "45000");
  EXPECT_TRUE(sent[0].registeredNumber.isEmpty()) << "a prescription being dispensed is not registered";
  sent[0].paid({1, 45000, QStringLiteral("123456789012")});
  EXPECT_EQ(Form29->Edit377->text(), "N") << "its registration writes the card payment kind";
}

// A customer return's payable is owed to the customer: Shift+F1 sends nothing and says so.
TEST_P(CardHandOffTest, ACustomerReturnIsNotChargedToTheCard) {
  Form29->Edit47->setText(QStringLiteral("مرجوعي70"));
  Form29->MaskEdit13->setText("45000");
  Form29->ActionList1->press(int(Qt::ShiftModifier) | int(Qt::Key_F1));
  EXPECT_TRUE(sent.empty());
  QString told;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
      told = m->Label1->text();
      m->close();
    }
  EXPECT_TRUE(told.contains(QStringLiteral("مرجوعي")));
}

// The two card buttons stand on the print panel; "set pos" opens the terminal choice.
TEST_P(CardHandOffTest, TheCardButtonsAreOnThePrintPanel) {
  int choices = 0;
  Form29->openTerminalChoice = [&] { ++choices; };
  Form29->Panel38->showOver(Form29);
  ASSERT_TRUE(Form29->Panel38->isVisible());
  EXPECT_TRUE(Form29->Panel38->isAncestorOf(Form29->Button141));
  EXPECT_TRUE(Form29->Button141->isVisible());
  EXPECT_TRUE(Form29->Button138->isVisible());
  Form29->Button138->click();
  EXPECT_EQ(choices, 1);
  Form29->MaskEdit13->setText("12000");
  Form29->Button141->click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].amount, "12000");
}

INSTANTIATE_TEST_SUITE_P(Backends, CardHandOffTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
