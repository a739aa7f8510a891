#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "app/core/users.h"
#include "clinic/core/work_groups.h"

namespace db {
class Connection;
}

// The program users' work groups ("pgroh") in a read-only grid ("گروه کاري", "نام",
// "نام خانوادگي") under a navigator for the previous and next row and for deleting the
// current row after a question whose default answer is "خير".
class WorkGroupList : public QWidget {
  Q_OBJECT
 public:
  WorkGroupList(db::Connection* conn, QWidget* parent, const char* gridName, const char* navigatorName);

  QTableWidget* grid;
  QFrame* navigator;
  QPushButton* priorButton;
  QPushButton* nextButton;
  QPushButton* deleteButton;

  // Reads the rows again, keeping the current row where it can; false after an error.
  bool reload();
  void clear();
  // The key of the current row, 0 when there is none.
  qint64 currentKey() const;
  // Asks, then deletes the current row and reads the rows again.
  void deleteCurrent();
  const std::vector<clinic::UserWorkGroup>& rows() const { return rows_; }

 private:
  void move(int step);
  db::Connection* conn_;
  std::vector<clinic::UserWorkGroup> rows_;
};

// The main window's work-group panel ("گروه کاري"): the users' work groups, the users'
// names and the work groups' names, each browsed on its own; "F9 بازگشت" hides it.
class MainWorkGroupPanel : public QFrame {
  Q_OBJECT
 public:
  MainWorkGroupPanel(db::Connection* conn, QWidget* parent);

  WorkGroupList* groups;     // ADOQuery20: pgroh
  QLineEdit* DBEdit3;        // the user's family (given name), ADOQuery19: u
  QLineEdit* DBEdit4;        // the user's name (family name)
  QFrame* DBNavigator2;      // users: previous, next
  QLineEdit* DBEdit5;        // a work group's name, ADOQuery21: PGROHCAR
  QFrame* DBNavigator3;      // work-group names: previous, next
  QPushButton* Button33;     // "F9 بازگشت"

  // Reads the three lists and shows the panel; an error leaves it hidden.
  void open();
  void close();

 private:
  void showUser();
  void showGroupName();
  db::Connection* conn_;
  QVector<app::UserRow> users_;
  int user_ = -1;
  std::vector<QString> names_;
  int name_ = -1;
};

// The administration screen's work-group panel ("ثبت گروهي"): the users' work groups,
// one clinic staff row at a time, "ثبت" that copies the shown staff row into the work
// groups, and "F9 بازگشت".
class AddWorkGroupPanel : public QFrame {
  Q_OBJECT
 public:
  AddWorkGroupPanel(db::Connection* conn, QWidget* parent);

  WorkGroupList* groups;
  QLineEdit* DBEdit3;  // NAMEPZ
  QLineEdit* DBEdit4;  // NAMEPZB
  QLineEdit* DBEdit5;  // GROHKAR
  QLineEdit* DBEdit6;  // NEZAMPEZESHKI
  QFrame* DBNavigator2;  // staff: first, next
  QPushButton* Button27;  // "ثبت"
  QPushButton* Button28;  // "F9 بازگشت"

  // The job code of the users list's current row, asked at each "ثبت".
  std::function<QString()> selectedJobCode;

  bool open();
  void close();
  // "ثبت": the shown staff row into the work groups; a second row for one person is
  // refused with a message.
  void add();

 private:
  void showStaff();
  db::Connection* conn_;
  std::vector<clinic::UserWorkGroup> staff_;
  int current_ = -1;
};
