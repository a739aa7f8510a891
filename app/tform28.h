#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

// The confirmation of the stock zeroing: "بله" zeroes the chosen goods, the small button
// without a caption at the top left zeroes the stores only, "خير" does nothing.  The
// caller (the administration screen) is disabled while the window is up; every answer
// enables it again and closes the window.
class TForm28 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm28(QWidget* parent = nullptr);
  ~TForm28() override;

  QLabel* Label1;
  QPushButton* BitBtn1;  // "بله"
  QPushButton* BitBtn2;  // "خير"
  QPushButton* Button2;  // stores only
  QProgressBar* ProgressBar1;
  QLineEdit* Edit1;  // the stock written: "0"
  QLineEdit* Edit2;  // the minimum stock written with "همه": "10000"

  // What the answers do; each returns false when the zeroing failed (the window then
  // stays, so the user can still answer "خير").
  std::function<bool()> onZero;
  std::function<bool()> onZeroStores;

  void showFor(QWidget* caller);
  void BitBtn1Click();
  void Button2Click();
  void BitBtn2Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void finish();
  QWidget* caller_ = nullptr;
};

extern TForm28* Form28;
