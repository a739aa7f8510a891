#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "till/core/till_choice.h"
#include "dispensing/archive/core/archive_filter.h"

namespace db {
class Connection;
}

// The archive of registered prescriptions ("Panel8"), which lies over the whole
// dispensing screen: the list "DBGrid3" over "ADOQuery9", the filter rows above it, the
// payable sum, the edit-date panel and the deletion.  Review and editing belong to the
// dispensing screen: the panel asks for them by its signals.
class ArchivePanel : public QFrame {
  Q_OBJECT
 public:
  explicit ArchivePanel(db::Connection* conn, QWidget* parent = nullptr);

  db::Dataset* ADOQuery9;      // the listed "C2" rows
  common::DBGrid* DBGrid3;
  common::DBEdit* DBEdit75;    // "NUMFA" of the current row: empty when none
  QLineEdit* Edit23;           // ":تعداد": the rows listed
  QLineEdit* Edit28;           // the chart's year
  QLineEdit* Edit189;          // the payable sum
  QLabel *Label263, *Label264; // the current patient, or the sum's total and difference
  // Filter rows.
  QFrame *Panel21, *Panel31, *Panel32;
  QLineEdit *MaskEdit29, *MaskEdit30, *MaskEdit31, *MaskEdit32, *MaskEdit35, *MaskEdit36, *MaskEdit39, *Edit267;
  QLineEdit *MaskEdit37, *MaskEdit38, *MaskEdit45, *MaskEdit42;
  QComboBox* ComboBox10;       // "ويرايش" / "عدم ويرايش"
  QLineEdit *MaskEdit40, *MaskEdit9, *MaskEdit41, *Edit13, *Edit14, *MaskEdit8, *Edit15, *Edit374;
  QCheckBox *CheckBox35, *CheckBox37;
  // The edit-date panel.
  QFrame* Panel40;
  common::DBEdit *DBEdit232, *DBEdit231, *DBEdit230;  // "NUMEOV", "TARIKV", "SAATSV"
  // Buttons.
  QPushButton* Button10;   // "F9 بازگشت"
  QPushButton* Button13;   // "F8 بازبيني نسخه"
  QPushButton* Button15;   // "F7 ويرايش نسخه"
  QPushButton* Button11;   // "F3 حذف نسخه"
  QPushButton* Button18;   // "سي دي بيمه"
  QPushButton* Button19;   // "F10 :نمودارسال": the yearly chart
  QPushButton* Button33;   // "F2 گزارش": the report panel
  QPushButton* Button50;   // "خارج از تعهدوتعهدات"
  QPushButton* Button32;   // "F11 جمع قابل پرداخت"
  QPushButton* Button44;   // "F6 تاريخ ويرايش"
  QPushButton* Button125;  // "جستجوي کالا": the sales card (enabled by the screen)
  // "S" over the columns: the list sorted by total, payable, date, time, operator,
  // number, sale type.
  QPushButton *Button53, *Button54, *Button55, *Button56, *Button61, *Button64, *Button69;

  // Lists.  Each returns the number of rows listed; an empty list closes the dataset.
  int listDay(const QString& date);                   // every operator's, oldest first, on the latest
  int listOperatorDay(const QString& date, qint64 ownerId);
  int listNumber(qint64 number);
  // Runs the filter as the trigger's Enter does (nothing when it does not run).
  void runFilter(dispensing::archive::ArchiveTrigger trigger);
  dispensing::archive::ArchiveFilter filter() const;
  void clearFilter();
  // The panel left for the dispensing screen: the list closed, the filter, the count, the
  // sum and the year emptied, and the keys that want a row waiting for one, as the panel
  // was made.
  void closeList();
  // The same list again, in ascending order of one of its columns.
  void sortBy(const QString& column);
  // Enables the buttons by the session's job code and option.
  void applyRights();

  // The current row: its number (nothing when none), its re-registration count and date.
  std::optional<qint64> currentNumber() const;
  int currentEditNo() const;
  QString currentDate() const;
  bool onFirstRow() const;
  bool onLastRow() const;

  void Button32Click();  // the payable sum
  void Button44Click();  // the edit-date panel
  void Button11Click();  // the deletion, after its rights and a question

  // Whether another workstation edits the prescription (its holder's message), asked
  // before a deletion; empty when not.  Set by the dispensing screen.
  std::function<QString(qint64 number)> heldElsewhere;

 signals:
  void closeRequested();   // F9
  void reviewRequested();  // F8
  void editRequested();    // F7

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int list(const dispensing::archive::ArchiveConditions& c, bool toLast);
  void showRow();
  void clearSum();  // the payable sum and its two labels
  void build();
  void askDeletion(qint64 number, const QString& preface);
  void deleteCurrent(const till::HowPaid& asked);
  db::Connection* conn_;
  dispensing::archive::ArchiveConditions shown_;  // the conditions of the list shown
};
