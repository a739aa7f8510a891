#pragma once
// The sales exchange window ("Form93"): the registered prescriptions of the claims
// period copied into the clinic reception's tables A1.DB and A2.DB in the working folder.
// Opened from the insurance report panel's "انتقال اطلاعات" (the dispensing screen waits
// meanwhile) and from the main window's clinic link "لينك داروخانه باپذيرش".
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QWidget>
#include <functional>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}
namespace common {
class FunctionKeys;
}

class TForm93 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm93(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm93() override;

  // Shows the window with the period that a send would take.
  void open();

  QPushButton* Button2;        // "ارسال اطلاعات": send
  QPushButton* Button4;        // "نمايش": the exchange table's prescriptions
  QPushButton* Button1;        // "F9 بازگشت"
  QLabel* Label1;              // "OK", shown after a send that sent prescriptions
  QLabel* Label2;              // the period a send takes
  QProgressBar* ProgressBar1;  // headers written (up to 3000)
  QProgressBar* ProgressBar2;  // lines written (up to 9000)
  QListWidget* DBGrid1;        // "SHOMAR" of the rows of A1
  QListWidget* DBGrid3;        // "SHOMAR" of the prescriptions of the last send
  QLineEdit* Edit1;            // rows of A1 ("تعداد نسخه:")

  // The claims period as the insurance report panel checks it; set by the program.
  std::function<dispensing::claims::PeriodCheck()> period;
  // The folder that holds the exchange tables: the program's working folder.
  std::function<QString()> folder;
  // Called by "بازگشت" after the window hides (the dispensing screen is enabled again).
  std::function<void()> onBack;

  void Button2Click();
  void Button4Click();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QString tablesFolder() const;
  void showPeriod();

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
};

extern TForm93* Form93;
