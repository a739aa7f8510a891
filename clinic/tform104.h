#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "clinic/core/referrals.h"
#include "common/db_controls.h"
#include "db/row_edit.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportViewer;
class ReportRequest;
}  // namespace printing

// The referral letters of the clinic ("Form104"): the reception opens it on its current
// admission; the user picks a kind of referral, a contracted centre and a speciality from
// the three look-up lists across the top, registers the letter, lists the letters of a
// date range, corrects one letter's remarks and date, deletes one, and prints the list.
class TForm104 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm104(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm104() override;

  // Shows the window.  With an admission its patient and physician fill the entry fields;
  // without one the fields keep what they hold.  The look-up lists are read afresh; the
  // letter list stays closed until a registration or a search.  The caller disables
  // itself and enables itself again in onBack.
  void openFor(const clinic::ReferralPatient& patient);
  // "بازگشت": the window has closed.
  std::function<void()> onBack;
  // The reception's date "yyyy/mm/dd", clock and operator text (family name, a blank,
  // given name), read at each registration and print.  Unset: the session's date, the
  // program's clock and the session's operator.
  std::function<QString()> receptionDate, receptionClock, receptionOperator;
  // Where the reports go (the general viewer unless told).
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }

  // The look-up lists: kinds of referral ("PZ1"), contracted centres ("PZ2"),
  // specialities ("PZ3"), each with its navigator (hidden until "ثبت وويرايش جداول ")
  // and the read-only field a pick is copied into.
  common::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;
  db::Dataset *ADOQuery1, *ADOQuery2, *ADOQuery3;
  QFrame *DBNavigator1, *DBNavigator2, *DBNavigator3;
  QLineEdit *Edit15, *Edit14, *Edit13;
  // The entry fields, in their Enter order.
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit16, *Edit11, *Edit6, *Edit7, *Edit8, *Edit9, *Edit12, *Edit10;
  QPlainTextEdit* Memo1;  // remarks, shown by "توضيحات"
  // The range: "از" and "تا".
  QLineEdit *MaskEdit2, *MaskEdit1;
  // The letter list.
  common::DBGrid* DBGrid4;
  db::Dataset* ADOQuery4;
  // The correction of one letter: its remarks and date, hidden until it starts.
  QPlainTextEdit* DBMemo1;
  QLineEdit* MaskEdit3;
  common::DBEdit* DBEdit1;  // hidden: the current letter's date
  // The print panel.
  QFrame* Panel1;
  QLineEdit* Edit17;
  QRadioButton *RadioButton1, *RadioButton2;
  QPushButton* Button1;   // "بازگشت"
  QPushButton* Button2;   // "ثبت وويرايش جداول "
  QPushButton* Button3;   // "جستجو"
  QPushButton* Button4;   // "چاپ"
  QPushButton* Button6;   // "ثبت"
  QPushButton* Button7;   // "حذف" (the current letter)
  QPushButton* Button8;   // "چاپ گزارش"
  QPushButton* Button9;   // "بازگشت" of the print panel
  QPushButton* Button10;  // "توضيحات"
  QPushButton* Button11;  // "ويرايش توضيحات"
  QPushButton* Button12;  // "حذف" (the picked values)

  // The letter under correction (its key), while the correction is open.
  std::optional<qint64> correcting() const { return correcting_; }

  void Button1Click();
  void Button3Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button11Click();

 private:
  void buildLookups(QWidget* area);
  QFrame* buildNavigator(QWidget* parent, int list);
  void wireLookupEditing(int list);
  void pick(int list, int row);
  void openLookups();
  void wireKeys();
  // Opens the letter list on a statement and moves to its last row.
  bool openLetters(const clinic::LetterStatement& s, std::optional<qint64> goTo = std::nullopt);
  std::optional<qint64> currentLetter() const;
  void saveCorrection();
  void endCorrection();
  void clearEntry();
  clinic::ReferralDraft draft() const;
  QString date() const;
  QString clock() const;
  QString operatorText() const;
  void say(const QString& sentence, QWidget* focusAfter = nullptr);
  void placePrintPanel();

  db::Connection* conn_;
  printing::ReportViewer* viewer_ = nullptr;
  std::array<db::Dataset*, 3> lookups_{};
  std::array<common::DBGrid*, 3> lookupGrids_{};
  std::array<QFrame*, 3> navigators_{};
  std::array<QLineEdit*, 3> picked_{};
  std::optional<qint64> correcting_;
  db::RowValues correctingRead_;  // the letter's row when its correction began
};

extern TForm104* Form104;
