#pragma once
// The reception window over the demonstration clinic, with the demonstration manager (who is
// also physician 101) logged in on a fixed working day, driven through its keys.
#include <QApplication>

#include "app/core/app_schema.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace testsupport {

class ReceptionFixture : public DatabaseTest, protected ScreenDriver {
 protected:
  static inline const QString kToday = QStringLiteral("1405/09/22");

  std::vector<db::Migration> migrations() const override {
    return Modules({db::CoreMigrations(), app::AppMigrations(), dispensing::DispensingMigrations(),
                    clinic::ClinicMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    clinic::SeedClinicDemo(conn(), kToday);
    const QVariant id = db::InsertRow(conn(), "u",
                                      {{"family", kLongOperatorGiven}, {"name", kLongOperatorFamily},
                                       {"username", QStringLiteral("maryam")}, {"user_type", QStringLiteral("2")}},
                                      "id");
    common::SessionState& s = common::Session();
    s.userId = id.toLongLong();
    s.username = QStringLiteral("maryam");
    s.jobCode = QStringLiteral("2");
    s.today = kToday;
    openWindow();
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    common::Session() = {};
  }
  // A fresh window, shown as the main window's button shows it, the stored access code
  // being `code`.
  void openWindow(const QString& code = QStringLiteral("4321")) {
    delete form;
    form = new clinic::TForm97(&conn());
    form->accessCode = [code] { return code; };
    prepare(*form);
    screen_ = form;
    form->showReception();
    QApplication::setActiveWindow(form);
  }
  // What a test gives the window before it is shown.
  virtual void prepare(clinic::TForm97&) {}

  clinic::TForm97* form = nullptr;
};

}  // namespace testsupport
