#pragma once
#include <QWidget>
#include <array>
#include <functional>

#include "goods/core/labels.h"
#include "goods/label_sheets.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm2;

// The label printing window: one four-digit code on every ticked label of a 3×10 sheet,
// or of a 4×4 sheet with the sale price.  Printing needs a registered code ("ثبت
// باركد"); each print uses the code registered for it and is printed at once.
class TForm96 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm96(TForm2* goodsScreen, QWidget* parent = nullptr);

  QLineEdit* Edit1;  // the code
  QLineEdit* Edit2;  // the barcode text "*code*" (hidden)
  QLineEdit* Edit3;  // the plain code (hidden)
  QLineEdit* Edit4;  // the sale price (4×4)
  QLabel* Label1;    // "قيمت فروش:"
  QCheckBox* CheckBox17;  // "چاپ باركدازبانك اطلاعاتي"
  QRadioButton* RadioButton1;  // 3×10
  QRadioButton* RadioButton2;  // 4×4 with the sale price
  QRadioButton* RadioButton3;  // landscape
  QRadioButton* RadioButton4;  // portrait
  QPushButton* Button1;  // "ثبت باركد"
  QPushButton* Button3;  // "چاپ   3*10 "
  QPushButton* Button4;  // "چاپ   4*4 "
  QPushButton* Button5;  // the 120-label sheet
  QPushButton* Button2;  // "بازگشت"
  QFrame* Panel2;        // the 3×10 grid
  QFrame* Panel3;        // the 4×4 grid, in the same place
  // Label boxes by label number (index 0 unused), and the delete boxes by row and column.
  std::array<QCheckBox*, 31> labels3x10{};
  std::array<QCheckBox*, 11> rowDelete3x10{};
  std::array<QCheckBox*, 4> columnDelete3x10{};
  std::array<QCheckBox*, 17> labels4x4{};
  std::array<QCheckBox*, 5> rowDelete4x4{};
  std::array<QCheckBox*, 5> columnDelete4x4{};

  void Button1Click();
  void print(goods::LabelSheet sheet);

  // Where a sheet goes (the default printer, or a PDF file without one); tests replace it.
  static std::function<void(QWidget*, const printing::ReportDocument&, const QString& code)> output;
  // Opens the 120-label sheet window (set by whoever creates it).
  static std::function<void(TForm2*)> openSheetWindow;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void layoutChosen();
  goods::LabelGrid grid(goods::LabelSheet sheet) const;
  TForm2* goods_;
  goods::LabelCode code_;  // the code of the last registration (refused: none)
};

extern TForm96* Form96;
// Shows the label printing window over the goods screen (which it disables).
void OpenLabelPrinting(TForm2* goodsScreen);
