#pragma once
// The purchase screen (TForm5) over a PurchaseDb, opened from the main window with the
// demo accounts and operator 5 signed in, and driven through its keys.
#include <QApplication>

#include "common/core/session.h"
#include "common/message_window.h"
#include "printing/report_viewer.h"
#include "purchases/tform5.h"
#include "tests/purchases/purchase_fixture.h"
#include "tests/support/screen_driver.h"
#include "till/accounts/core/ledger.h"

namespace purchasetest {

class PurchaseScreen : public PurchaseDb, protected testsupport::ScreenDriver {
 protected:
  // A test's SetUp calls this first, adds its rows, then openScreen().
  void SetUp() override {
    PurchaseDb::SetUp();
    if (IsSkipped()) return;
    accounts::SeedAccountsDemo(conn());
    common::Session().userId = 5;
    common::Session().operatorName = kOperator;
  }
  void openScreen() {
    form = new TForm5(&conn());
    screen_ = form;
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(form->isActiveWindow());
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    delete form;
    common::Session() = {};
  }

  void enter() const { key(Qt::Key_Return); }
  QString focusName() const {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
  }
  // The message window showing, if any.
  common::MessageWindow* message() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  // The screen prints to viewer; a message the viewer would show is kept in printFailures.
  void printTo(printing::TForm70& viewer) {
    viewer.setMessageHandler([this](const QString& m) { printFailures << m; });
    form->setReportViewer(&viewer);
  }
  // The viewer put away and the screen the active window again.
  void backToForm(printing::TForm70& viewer) const {
    viewer.hide();
    QApplication::setActiveWindow(form);
    QCoreApplication::processEvents();
  }

  TForm5* form = nullptr;
  QStringList printFailures;
};

}  // namespace purchasetest
