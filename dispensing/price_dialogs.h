#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TForm29;

// The small dialogs of the price and code changes on the dispensing screen.  Each is
// created once and shown without waiting; its buttons act on the dispensing screen.

// "آيا تغيير قيمت در بانك اطلاعاتي ثبت گردد؟": store the new approved price.
class TForm84 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm84(QWidget* parent = nullptr);
  QLabel* Label1;
  QPushButton* BitBtn1;  // "بله"
  QPushButton* BitBtn2;  // "خير"
};

// The sale price: for good or for this line only.
class TForm140 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm140(QWidget* parent = nullptr);
  QPushButton* Button2;  // "تغيير قيمت آزاد دائمي" (focused when shown)
  QPushButton* Button1;  // "تغيير قيمت آزاد موقت"

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};

// "آيا تغيير كد در بانك اطلاعاتي ثبت گردد؟": store the new optional code.
class TForm87 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm87(QWidget* parent = nullptr);
  QLabel* Label1;
  QPushButton* BitBtn1;  // "بله"
  QPushButton* BitBtn2;  // "خير"
};

extern TForm84* Form84;
extern TForm140* Form140;
extern TForm87* Form87;
