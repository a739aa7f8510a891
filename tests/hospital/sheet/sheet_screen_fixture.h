/*
 * Signs an operator in, opens a TForm38 on the test database and makes it the active window before
 * each test, then deletes it and puts the session back. Tests fill the tables through admit,
 * goodsRow and workLine, act through key and type, and check the outcome with count, focused and
 * shown. Both key and type send events to whichever widget holds the focus, so the focus must be
 * right before each call.
 */
#pragma once
// The hospital screen over a database with the goods catalogue and the hospital's tables,
// driven by its keys: stays, list entries and goods rows made as the tests need them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QVariantMap>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/sheet/tform38.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace hospitaltest {

class SheetScreen : public testsupport::DatabaseTest {
 protected:
  static constexpr qint64 kOperatorId = 7, kOtherId = 8;

  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // gtest runs TearDown even after this early return; form is then still null, and deleting null
    // does nothing.
    if (IsSkipped() || HasFatalFailure()) return;
    // The session is shared by the whole process, so it is copied before the lines below overwrite
    // it.
    saved_ = common::Session();
    common::Session().userId = kOperatorId;
    common::Session().operatorName = testsupport::kLongOperatorName;
    common::Session().today = QStringLiteral("1405/09/19");
    form = new hospital::TForm38(&conn());
    form->openFromMainWindow();
    // Qt reports a focus widget only inside the active window; without this, key and type would
    // fall back to the form itself.
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    // The report windows outlive the screen, as in the program: each test starts with them
    // closed.
    for (QWidget* viewer : std::initializer_list<QWidget*>{Form59, Form62, Form63, Form64, Form65, Form66, Form67})
      if (viewer) viewer->hide();
    delete form;
    form = nullptr;
    common::Session() = saved_;
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    // The focus is looked up again because the press may have moved it: Enter in a grid can open
    // an edit field, which then gets the release.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form, &release);
    QApplication::processEvents();
  }
  // Typed into the focused field, one key at a time.
  void type(const QString& text) {
    for (QChar c : text) {
      QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
      // Key code 0 carries only the character, so handlers that compare key codes do not match.
      // The target is found anew for each character, in case one moves the focus.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
    QApplication::processEvents();
  }
  QWidget* focused() const { return QApplication::focusWidget(); }

  // An admitted stay of a ward and bed.
  qint64 admit(const QString& p, const QString& family, const QString& ward, const QString& bed,
               const QString& admitted = QStringLiteral("1405/09/10")) {
    // Returns the generated COD. The insurer is fixed, so an insurer price row must carry the same
    // NUMEBE text to apply to this stay.
    return db::InsertRow(conn(), "A",
                         {{"R", "41"}, {"P", p}, {"NK", family}, {"N", QStringLiteral("علي")}, {"T", bed},
                          {"NB", QStringLiteral("تامين اجتماعي")}, {"B", ward}, {"TB", admitted},
                          {"SB", "08:30:00"}, {"TT", "-"}, {"ST", "-"}, {"STAR", "*"}},
                         "COD")
        .toLongLong();
  }
  // A goods row with its own computer code.
  void goodsRow(qint64 cod1, const QString& name1, QVariantMap extra = {}) {
    QVariantMap v{{"COD1", cod1},   {"NAME1", name1},  {"FORM", "TAB"},
                  {"DOZ", "5MG"},   {"NAME2", "GEN"},  {"NAME3", QStringLiteral("دارو")},
                  {"COD2", "C" + QString::number(cod1)}, {"USABLE", QStringLiteral("دارد")},
                  {"SALE1", 10000}, {"SALE", "12000"}, {"SUPDRU", "7"}, {"SUPSTO", "5"}};
    // Extra values replace defaults of the same key and add the rest: SUPDRU "40" overrides "7",
    // while DRTOTA is simply added.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
    testsupport::InsertGoods(conn(), v);
  }
  void workLine(qint64 owner, const QString& name) {
    // Goods code and RADEF are fixed, so two calls for one owner give two rows numbered 1.
    db::InsertRow(conn(), "AA", {{"OPRUID", owner}, {"OPRATO", name}, {"COD1", 10}, {"RADEF", 1}});
  }
  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }

  // The message window of that name now up, or null.
  static common::MessageWindow* shown(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->objectName() == name) return m;
    return nullptr;
  }

  hospital::TForm38* form = nullptr;
  common::SessionState saved_;
};

}  // namespace hospitaltest
