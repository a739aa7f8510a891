#pragma once
// The dispensing screen over the archive's database as operator 7 finds it on 1403/08/20
// at 11:00 (the clock held there), with the insured sale type of the fixture: SetUp
// prepares the database and the session, a test's own SetUp registers what it needs and
// opens the screen; keys are pressed where the focus is, as the dispenser presses them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "printing/report_renderer.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"

namespace archivetest {

class DispensingScreenDb : public ArchiveDb {
 public:
  void SetUp() override {
    ArchiveDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clock_ = std::make_unique<platform::FixedClock>(QDateTime(QDate(2024, 11, 10), QTime(11, 0)));  // 1403/08/20
    scope_ = std::make_unique<platform::ScopedClock>(clock_.get());
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = testsupport::kLongOperatorName;
    s.jobCode = QStringLiteral("1");
    s.today = QStringLiteral("1403/08/20");
    s.options = {};
    s.pharmacyKind = kPharmacyRegular;
    db::InsertRow(conn(), "CNOEFR", {{"NOF", kInsuredSale}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                     {"CODBET", "103"}, {"NUMEB", "NOS1"}, {"CODAKH", 5}});
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    DestroyDispensingWindows();
    scope_.reset();
    common::Session() = {};
  }

  // The screen as the main window's F1 opens it, active; with catchPrints, what would
  // have gone to the printer is kept in printed and documents instead.
  void openScreen(bool catchPrints = false) {
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1200, 740);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    if (catchPrints)
      form->printDocument = [this](const printing::ReportDocument& doc, QString*) {
        printed << doc.layoutId;
        documents << doc;
        return true;
      };
  }

  // A key pressed in the widget given, else where the focus is on the screen.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, QWidget* to = nullptr) {
    QApplication::setActiveWindow(form);
    QWidget* w = to ? to : QApplication::focusWidget();
    if (!w || w->window() != form) w = form;
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
  }
  void key(int k, QWidget* to) { key(k, Qt::NoModifier, to); }
  // Text typed into a field, a character at a time.
  void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e, &press);
    }
  }
  // The message or question on screen, if any.
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  ArchivePanel* archive() { return form->Panel8; }

  std::unique_ptr<platform::FixedClock> clock_;
  std::unique_ptr<platform::ScopedClock> scope_;
  TForm29* form = nullptr;
  QStringList printed;
  QVector<printing::ReportDocument> documents;
};

}  // namespace archivetest
