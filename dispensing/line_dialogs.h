#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The small windows of the line entry.  Each is created once and shown without waiting
// while the dispensing screen is disabled; its buttons enable the screen again and act
// on it.  They show no title-bar buttons; a close that still reaches one (Alt+F4, the
// window manager, the program's own close()) leaves it unanswered: nothing is added, the
// screen takes keys again and the count has the focus.

// The coverage question: count the line as insured or as free.
class TForm33 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm33(QWidget* parent = nullptr);
  void ask(const QString& condition);  // shows the window with the condition
  QLabel* Label1;        // the condition asked about
  QPushButton* BitBtn1;  // "بيمه اي حساب گردد"
  QPushButton* BitBtn2;  // "آزادحساب گردد" (focused)
 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered
};

// A second line of the same goods item.
class TForm34 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm34(QWidget* parent = nullptr);
  QPushButton* BitBtn1;  // "ادامه"
 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered
};

// No approved price: the line cannot be added.
class TForm92 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm92(QWidget* parent = nullptr);
  QPushButton* BitBtn1;  // "بازگشت"
 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered
};

// The count is more than the main pharmacy's stock.
class TForm113 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm113(QWidget* parent = nullptr);
  QLineEdit* Edit1;      // the goods item's trade name
  QPushButton* Button1;  // "ادامه"
 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered
};

// The count is above the goods item's prescribing ceiling.
class TForm112 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm112(QWidget* parent = nullptr);
  QLineEdit* Edit1;      // the count
  QLineEdit* Edit2;      // the ceiling
  QLineEdit* Edit3;      // the trade name
  QPushButton* Button1;  // "ادامه"
  QPushButton* Button2;  // "مازاد غير بيمه اي حساب گردد"
 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered
};

// The prescription's insurance total is above the physician's rial ceiling.
class TForm36 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm36(QWidget* parent = nullptr);
  QLineEdit* MaskEdit1;  // the prescriber's speciality
  QLineEdit *MaskEdit2, *MaskEdit3, *MaskEdit4, *MaskEdit5;  // dentist, midwife, general, specialist ceilings
  QLineEdit* MaskEdit6;  // the sale type
  // Work fields: the line just written and the arithmetic of the split.
  QLineEdit *Edit1, *Edit2, *Edit3;          // its goods code, count, approved unit price
  QLineEdit *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;  // total with it, without it, ceiling, remaining, insured count
  QPushButton* BitBtn1;  // "ادامه"
  QPushButton* Button1;  // "انصراف"
  QPushButton* Button2;  // "مازاد غير بيمه اي ثبت گردد"

 protected:
  void closeEvent(QCloseEvent* e) override;  // unanswered: as "انصراف", the line goes
  void hideEvent(QHideEvent* e) override;
};

extern TForm33* Form33;
extern TForm34* Form34;
extern TForm92* Form92;
extern TForm113* Form113;
extern TForm112* Form112;
extern TForm36* Form36;

// Created with the dispensing screen and destroyed with it.
void CreateLineDialogs(QWidget* parent = nullptr);
void DestroyLineDialogs();
