#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The two hidden windows through which screens turn an amount into Persian words: the
// caller writes the amount into MaskEdit1, clicks Button1 and reads Edit10.  TForm68
// ends non-empty words with the currency word; TForm83 (cheque dates and amounts) does
// not.  Neither window is ever shown.
namespace printing {

class AmountWordsForm : public QWidget {
  Q_OBJECT
 public:
  QLineEdit* MaskEdit1;  // in: the amount text
  QPushButton* Button1;  // runs the conversion
  QLineEdit* Edit10;     // out: the words ("" for zero and negative amounts)

  // The conversion behind Button1: reads MaskEdit1 (never changing it), writes Edit10.
  // A text that is not an amount, or an amount of 10^12 or more, leaves Edit10 empty,
  // returns false and keeps the reason in lastError().  Nothing of an earlier conversion
  // survives into the next.
  bool Button1Click();
  const QString& lastError() const { return lastError_; }

 protected:
  AmountWordsForm(bool withRial, QWidget* parent);

 private:
  bool withRial_;
  QString lastError_;
};

class TForm68 : public AmountWordsForm {
  Q_OBJECT
 public:
  explicit TForm68(QWidget* parent = nullptr);
};

class TForm83 : public AmountWordsForm {
  Q_OBJECT
 public:
  explicit TForm83(QWidget* parent = nullptr);
};

}  // namespace printing
