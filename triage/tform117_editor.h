#pragma once
#include <QFrame>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common {
class DBGrid;
}
namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace triage {

// The symptom tables editor ("Panel78" of the triage window): the reference list of
// symptoms ("ANFOLANZA1") over the order list that names the questionnaire's rows
// ("ANFOLANZA2"), both edited in place; a search of the order list by code; the copy of a
// reference record's name and code into the current order record; and the message editor
// bar ("Panel28") whose twelve choices put one result panel's advice text up for editing.
// Lies over the whole window while open.
class SymptomTablesEditor : public QFrame {
  Q_OBJECT
 public:
  SymptomTablesEditor(db::Connection* conn, QWidget* parent);

  // Shows the editor over the window.  The lists are read when not open yet: a search's
  // result stays in the order list until the next search.
  void open();

  // A choice of the message editor took the focus: the window shows that result panel
  // ("Panel58") over the editor with its advice text editable.
  std::function<void(const QString& resultPanel)> editAdvice;
  // "بازگشت": the editor has closed (pending edits posted); the window reloads the labels.
  std::function<void()> closed;
  // "ويرايش متن پيغامها": the message editor opened; the window re-reads the advice texts.
  std::function<void()> messageEditorOpened;

  // The reference list ("جدول مرجع").
  QLabel* Label249;
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery1;
  QFrame* DBNavigator1;
  QPushButton* Button40;  // "ويرايش جدول ترتيب علائم ازجدول مرجع": the copy
  QLineEdit* Edit984;     // the search by code
  QLabel* Label254;       // "جستجوي کد"
  // The order list ("جدول ترتيب علائم").
  QLabel* Label253;
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery2;
  QFrame* DBNavigator2;
  QPushButton* Button39;  // "بازگشت"
  QPushButton* Button20;  // "ويرايش متن پيغامها"
  // The message editor bar.
  QFrame* Panel28;
  QPushButton* Button32;  // "بازگشت"
  // A choice of the bar by its object name ("RadioButton58" … "RadioButton69").
  QRadioButton* messageChoice(const QString& name) const;

  // The copy: the current order record takes the current reference record's name and
  // code and keeps its place.  Nothing without both records.
  void copyReference();
  // The order list whole, or (`code` given) its records whose code is exactly `code`;
  // an empty search text lists the records without a code.
  void showOrder();
  void searchOrder(const QString& code);
  void readOrder(const QString& code);
  // "بازگشت": posts what is pending in either list and closes; a refused post keeps the
  // editor open on the row.
  void leave();

 private:
  void build();
  void buildMessageBar();
  bool postPending(db::Dataset* list);
  void place();

  db::Connection* conn_;
  std::array<QRadioButton*, 12> choices_{};
};

}  // namespace triage
