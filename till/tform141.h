#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "till/core/attendance.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace common {
class FunctionKeys;
}

// Staff attendance ("حضور و غياب"): at the counter row anyone types a personal entry
// password and presses "ورود" or "خروج"; the supervisor's areas (job code "1" only) keep
// the staff list, add entries and exits by hand, list a person's events of a period,
// compute the worked time and print it.
class TForm141 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm141(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm141() override;

  // Counter row.
  QLineEdit* Edit1;                  // entry password
  QLineEdit* DBEdit1;                // the recognised person's name
  QPushButton *Button6, *Button7;    // "ورود", "خروج"
  QLineEdit *Edit7, *Edit8, *Edit9, *Edit10;  // the day's last event: name, time, date, entry or exit
  // Button row.
  QPushButton *Button1, *Button13;   // "ثبت نام پرسنل", "بازگشت"
  // Supervisor's row.
  QWidget* Panel2;
  QLineEdit *MaskEdit1, *MaskEdit2;  // date, time
  QPushButton *Button9, *Button11, *Button10;  // "خروج دستي", "ورود دستي", "نمايش اسامي"
  QLineEdit* Edit5;                  // period
  QPushButton* Button17;             // "جستجو "
  // Staff area.
  QWidget* Panel3;
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery1;
  QWidget* DBNavigator1;
  QPushButton* Button2;  // "Refresh"
  // Events area.
  QWidget* Panel4;
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery2;
  QWidget* DBNavigator2;
  QPushButton* Button4;   // "Refresh"
  QLineEdit* Edit12;      // worked time
  QPushButton *Button3, *Button5;  // "محاسبه کارکرد", "چاپ"
  QLineEdit* Edit14;      // the report code "14"

  // The main window shows the screen; closing it calls onClosed.
  void openFromMainWindow();
  std::function<void()> onClosed;

  void recognise();       // Enter in the password
  void counter(till::attendance::ClockKind kind);
  void manual(till::attendance::ClockKind kind);
  void Button1Click();    // the supervisor's areas
  void Button13Click();   // hide them
  void Button17Click();   // period search
  void Button3Click();    // worked time
  void Button5Click();    // print

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void build();
  void fitOnScreen();
  void loadStaff(qint64 goTo = -1);
  std::optional<till::attendance::StaffMember> selectedStaff() const;
  void showEvents(const QString& nationalCode, const QString& period);
  void wireEditing();
  void post(db::Dataset* ds);
  void deleteStaff();
  void deleteEvent();
  void showAllEvents();
  void readEvents(const till::TillStatement& s);
  void openEvents(const till::TillStatement& s);
  void showLast(const std::optional<till::attendance::Event>& last);
  // A message; once it is answered, then runs.
  void say(const QString& sentence, std::function<void()> then = {});

  db::Connection* conn_;
  std::optional<till::attendance::StaffMember> counterPerson_;
  common::FunctionKeys* keys_ = nullptr;
};

extern TForm141* Form141;

namespace till {
// The main window's link "حضور وغياب": opens the screen for job code "1", or on the one
// workstation the site setting PHARMACY_ATTENDANCE_WORKSTATION names.
void WireAttendanceLink(QLabel* link, QWidget* mainWindow);
}  // namespace till
