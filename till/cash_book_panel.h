#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/db_controls.h"
#include "till/core/till_list.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The till's cash book (the till window's "Panel6"): the entry row ("Panel10") with the
// title picker ("Panel11"), the search by dates with the groups, code and title, the
// totals with the balance, the listed entries with their navigator, and the print.
// Entries are checked and written by the cash book's core, whichever button adds them.
class CashBookPanel : public QFrame {
  Q_OBJECT
 public:
  CashBookPanel(db::Connection* conn, QWidget* parent);

  // Entry.
  QWidget* Panel10;
  QLineEdit* MaskEdit7;  // entry date
  QLineEdit *Edit21, *Edit23;  // amount paid, amount received
  QLineEdit *Edit25, *Edit14, *Edit17, *Edit16, *Edit15;  // title (read-only), code, groups one to three
  QLineEdit* Memo1;  // notes
  QPushButton *Button21, *Button19;  // "ثبت", "عنوان"
  // Title picker.
  QWidget* Panel11;
  common::DBGrid* DBGrid4;
  db::Dataset* ADOQuery5;
  QWidget* DBNavigator3;
  // Search, totals, list.
  QLineEdit *MaskEdit1, *MaskEdit2;  // from, to
  QPushButton *Button20, *Button8, *Button9, *Button11, *Button2;  // search, totals, clear, print, back
  QLineEdit *Edit24, *Edit26, *Edit27;  // total received, total paid, balance
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery3;
  QWidget* DBNavigator1;

  // Shows the book with the till list's date as the entry date.
  void open(const QString& date);
  void Button21Click();  // register an entry
  void Button19Click();  // the title picker
  void Button20Click();  // search
  void Button8Click();   // totals and balance
  void Button9Click();   // clear the fields
  void Button11Click();  // print the listed entries
  void Button2Click();   // back
  void takeTitle();      // the picker's current title into the entry

  std::function<void()> onClosed;

 private:
  void buildEntry();
  void buildTitles();
  void buildList();
  void listRange();
  bool searchDatesOk();  // a message for search dates that make no search
  void openList(const till::TillStatement& s, qint64 goTo = -1);
  void loadTitles(qint64 goTo = -1);
  bool postTitle();
  void deleteTitle();
  void deleteEntry();
  // A message; once it is answered, then runs.
  void say(const QString& sentence, std::function<void()> then = {});
  qint64 currentKey(db::Dataset* ds) const;

  db::Connection* conn_;
};
