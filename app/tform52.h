#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

#include "app/core/phone_book.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

// The phone book: the pharmacy's contacts in an editable list, filtered by one prefix
// field per column.  A change starts with the navigator's insert or edit and is stored
// with its post, or by moving to another row; a refused one stays on screen as typed.
// Reading the list again (F9, the window's close, "Refresh", a filter) first stores the
// row being changed; once it was refused, they ask whether to drop it instead.
class TForm52 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm52(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm52() override;

  std::array<QLineEdit*, app::kContactFieldCount> filters{};  // Edit1 .. Edit8
  QTableWidget* DBGrid1;
  // Navigator: first, previous, next, last, insert, delete, edit, post.
  QFrame* DBNavigator1;
  QPushButton *NavFirst, *NavPrior, *NavNext, *NavLast, *NavInsert, *NavDelete, *NavEdit, *NavPost;
  QPushButton* Button1;  // "Refresh"
  QPushButton* Button2;  // "F9 بازگشت"

  // The F11 entry: shows the window with the focus in the company filter.
  void openFromMainWindow();
  void runFilter();
  void refreshAll();
  void insertContact();
  void editContact();
  bool postContact();  // false when the database refused it
  void deleteContact();
  void Button2Click();

  const QVector<app::Contact>& rows() const { return rows_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Runs then once the row being changed is stored or, after a refusal, dropped.
  void settleEdit(const std::function<void()>& then);
  void readList();
  void fill(const QVector<app::Contact>& contacts);
  void setRowEditable(int row, bool on);
  void rowChanged(int row, int previous);
  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  QVector<app::Contact> rows_;
  int editRow_ = -1;  // the row being inserted or edited
  bool refused_ = false;  // its last save was refused
  bool filling_ = false;
};

extern TForm52* Form52;
