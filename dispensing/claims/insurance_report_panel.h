#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}
class TForm139;

// The insurance report panel ("Panel36") over the archive: the contract, the period and
// the options of a month's claim, from which the submission file is saved, the
// insurance report printed and the cover sheets prepared.  It keeps no claim between
// actions: each reads the panel's fields and the contract's row afresh.
class InsuranceReportPanel : public QFrame {
  Q_OBJECT
 public:
  explicit InsuranceReportPanel(db::Connection* conn, QWidget* parent = nullptr);

  // Shows the panel ("سي دي بيمه") with the contract used last.
  void open();

  db::Dataset* ADOQuery25;   // the contracts: sale types with quick code above 4
  db::Dataset* ADOQuery26;   // the prescriptions the report selected
  common::DBGrid* DBGrid7;   // the contract list
  QLineEdit *Edit172, *Edit173, *Edit174, *Edit175, *Edit176, *Edit198;  // name, codes, family, program, pharmacy, payer
  QComboBox *ComboBox12, *ComboBox11, *ComboBox9;   // start year, month, day
  QComboBox *ComboBox15, *ComboBox14, *ComboBox13;  // end year, month, day
  QRadioButton *RadioButton11, *RadioButton12;      // order of registration / by admission
  QCheckBox* CheckBox34;     // both armed-forces contracts together
  QCheckBox* CheckBox38;     // the veterans' fee
  QCheckBox *CheckBox22, *CheckBox23, *CheckBox24;  // "*", "/", "+" patient markers
  QLineEdit* Edit323;        // the marker
  QLineEdit *Edit354, *Edit355;  // the two armed-forces contract names
  QLineEdit* Edit375;        // council number box
  QLineEdit* Edit342;        // the contract used last
  QLineEdit* Edit197;        // the report code last used
  QLineEdit* Edit177;        // prescriptions selected
  QPushButton* Button36;     // "نام بيمه طرف قرارداد"
  QPushButton* Button38;     // "ثبت فايل گزارش بيمه"
  QPushButton* Button47;     // "چاپ گزارش بيمه"
  QPushButton* Button137;    // "چاپ فرم"
  QPushButton* Button127;    // "کنترل نسخ"
  QPushButton* Button129;    // "ارسال نسخ به اکسل": the month's list as a workbook
  QPushButton* Button130;    // "HIX": the health-information exchange window
  QPushButton* Button37;     // "بازگشت"
  QFrame* Panel58;           // the second button row
  QPushButton* Button86;     // "انتقال اطلاعات": the sales exchange window
  QTableWidget* DBGrid24;    // the month's list last sent to the workbook

  // Where the submission file goes: asks the user (a save dialog) for a path, given the
  // proposed file name; empty when cancelled.  Tests replace it.
  std::function<QString(const QString& proposedName)> chooseFile;
  // The prescription control window, connected by the screen that owns it; while unset
  // the button says the window is not available yet.
  std::function<void(const dispensing::claims::ClaimChoice& choice)> openPrescriptionControl;
  // The windows of other parts of the program that two buttons open, connected by the
  // screen: false when the program has no such window, which the button then says.
  std::function<bool()> openHealthExchange;  // "HIX"
  std::function<bool()> openSalesExchange;   // "انتقال اطلاعات"
  // The folder the month's list goes to (empty when cancelled).  Tests replace it.
  std::function<QString()> chooseFolder;

  // The panel's choice after checking the contract and the period (nothing when a field
  // is missing or wrong: the user was told and the field has the focus).
  std::optional<dispensing::claims::ClaimChoice> checkedChoice(QString* fromSlashed = nullptr,
                                                               QString* toSlashed = nullptr);

  // The period of the six lists, checked as for a claim (the sales exchange takes it).
  dispensing::claims::PeriodCheck period() const;

  void Button38Click();  // the submission file
  void Button47Click();  // the insurance report
  void Button137Click(); // the cover sheets
  void Button129Click(); // the month's list
  void Button37Click();  // back

  TForm139* coverForms() const { return form139_; }

 signals:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void showContracts();
  // The contract chosen in the list: copied into the panel's fields, the list hidden.
  void pickContract();
  void copyContract();
  void clearMarker();
  QComboBox* periodField(int i) const;
  db::Connection* conn_;
  TForm139* form139_ = nullptr;
};
