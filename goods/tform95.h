#pragma once
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;
class TForm2;

// The 120-label sheet: 8 columns of 15 labels, each a barcode line and the code under
// it.  The grid can be shifted pixel by pixel to meet the label stock in the printer,
// rows and columns hidden, and the sheet printed as it is drawn.
class TForm95 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm95(TForm2* goodsScreen, QWidget* parent = nullptr);

  static constexpr int kColumns = 8;
  static constexpr int kRows = 15;

  QScrollArea* Panel1;  // the sheet's container: scrolls on a small screen
  QFrame* Panel2;       // the white sheet
  std::array<QLineEdit*, 241> fields{};  // Edit1..Edit240 (index 0 unused)
  std::array<QLineEdit*, 9> counters{};  // Edit241..Edit248 (index 1..8)
  QLineEdit* Edit249;   // the code
  QLineEdit* Edit250;   // "*code*" (hidden)
  QCheckBox* CheckBox1; // "چاپ باركدازبانك اطلاعاتي"
  QComboBox* ComboBox1; // barcode size
  QFrame* Panel3;       // controls
  QFrame* Panel4;       // hiding rows and columns
  std::array<QPushButton*, 36> buttons{};  // Button1..Button35 (index 0 unused)

  // The field numbers of label (column, row), both from 1.
  static int barcodeField(int column, int row) { return 30 * (column - 1) + 2 * row - 1; }
  static int textField(int column, int row) { return 30 * (column - 1) + 2 * row; }

  // Draws the visible labels as the sheet shows them (bars, not a font) at scale device
  // pixels per screen pixel.
  void paintSheet(QPainter& painter, double scale) const;
  void Button11Click();
  void printSheet();

  // Where the drawing goes (the default printer, a PDF file without one); tests replace it.
  static std::function<void(TForm95*)> output;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void moveColumns(int direction);
  void moveRows(int direction);
  void keepColumns(int k);
  void keepRows(int k);
  void step(int counter, int by);
  // Grows or shrinks the sheet to hold every label where it now stands.
  void fitSheet();
  TForm2* goods_;
  QPoint sheetOffset_;  // the whole sheet's shift, in pixels
};

extern TForm95* Form95;
void OpenLabelSheet(TForm2* goodsScreen);
