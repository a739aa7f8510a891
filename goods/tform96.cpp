/*
 * Prints one code on a small label sheet, 3 by 10 or 4 by 4, with a tick box for each label.
 * Button1Click has the code checked, stores it in code_ and enables the print button of the chosen
 * layout; print then gathers the ticks through grid, renders the document and hands it to output.
 * Printing disables both buttons again, so each print needs its own registration. The goods screen
 * stays disabled from OpenLabelPrinting until closeEvent, or passes on to the window that
 * openSheetWindow opens.
 */
#include "goods/tform96.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QRegularExpressionValidator>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "goods/tform2.h"
#include "printing/report_service.h"

TForm96* Form96 = nullptr;

// Empty until it is assigned, and while it is empty Button5 does nothing.
std::function<void(TForm2*)> TForm96::openSheetWindow;

// Can be replaced as a whole. The printer's error is kept and put before the PDF's result, so the
// user learns both why nothing was printed and where the labels went.
std::function<void(QWidget*, const printing::ReportDocument&, const QString&)> TForm96::output =
    [](QWidget* parent, const printing::ReportDocument& doc, const QString& code) {
      QString error;
      if (printing::PrintOnDefaultPrinter(doc, &error)) return;
      // No printer: the sheet is kept as a PDF file.
      const QString path = printing::KeptPrintPath(QStringLiteral("barcode-%1.pdf").arg(code));
      QString pdfError;
      if (printing::WriteReportPdf(doc, path, &pdfError))
        common::ShowMessage(parent, error + QStringLiteral(" برچسبها در فايل %1 نوشته شد.").arg(common::PathForDisplay(path)));
      else
        common::ShowErrorBox(parent, error + QLatin1Char(' ') + pdfError);
    };

namespace {

QCheckBox* Box(QWidget* parent, int number, const QString& caption, bool checked) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(QStringLiteral("CheckBox%1").arg(number));
  b->setChecked(checked);
  return b;
}

// A grid of label boxes with a delete box at the end of each row and under each column.
template <size_t L, size_t R, size_t C>
void BuildGrid(QWidget* parent, int rows, int columns, const std::vector<int>& labelNumbers, int firstRowDelete,
               int firstColumnDelete, std::array<QCheckBox*, L>& labels, std::array<QCheckBox*, R>& rowDel,
               std::array<QCheckBox*, C>& colDel) {
  // Label, row and column numbers count from 1 and index 0 stays unused, so each array needs one
  // place more than it has boxes. The layout's last column and last row take the delete boxes.
  auto* g = new QGridLayout(parent);
  g->setSpacing(2);
  for (int n = 1; n <= rows * columns; ++n) {
    // With three columns, label 5 comes to row 4 / 3 = 1 and layout column 3 - 1 - 4 % 3 = 1, the
    // middle one.
    labels[size_t(n)] = Box(parent, labelNumbers[size_t(n - 1)], QString::number(n), true);
    // Numbered left to right: the layout runs right to left, so the first column is the last.
    g->addWidget(labels[size_t(n)], (n - 1) / columns, columns - 1 - (n - 1) % columns);
  }
  for (int r = 1; r <= rows; ++r) {
    rowDel[size_t(r)] = Box(parent, firstRowDelete + r - 1, QStringLiteral("حذف رديف"), false);
    g->addWidget(rowDel[size_t(r)], r - 1, columns);
  }
  for (int c = 1; c <= columns; ++c) {
    colDel[size_t(c)] = Box(parent, firstColumnDelete + c - 1, QStringLiteral("حذف ستون"), false);
    // Mirrored like the labels: column 1 of three goes to layout column 2, under labels 1, 4, 7
    // and so on.
    g->addWidget(colDel[size_t(c)], rows, columns - c);
  }
}

}  // namespace

TForm96::TForm96(TForm2* goodsScreen, QWidget* parent) : QWidget(parent), goods_(goodsScreen) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form96"));
  setWindowTitle(QStringLiteral("چاپ باركد"));
  // CustomizeWindowHint drops the default title bar buttons and only the title is asked for, so
  // the window is left by Button2 or by Esc in Edit1.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The mirrored column numbers in BuildGrid count on this direction; left to right, the labels
  // would run backwards.
  setLayoutDirection(Qt::RightToLeft);
  common::ApplyFormStyle(this);
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->hide();
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->hide();
  Edit4 = new QLineEdit(this);
  Edit4->setObjectName(QStringLiteral("Edit4"));
  // Digits, the point and the blank only.
  for (QLineEdit* e : {Edit1, Edit4}) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(goods::kLabelFieldPattern), e));
    common::InstallField(e);
  }
  Label1 = new QLabel(QStringLiteral("قيمت فروش:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CheckBox17 = Box(this, 17, QStringLiteral("چاپ باركدازبانك اطلاعاتي"), false);
  Button1 = new QPushButton(QStringLiteral("ثبت باركد"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  top->addWidget(new QLabel(QStringLiteral("کد:"), this));
  top->addWidget(Edit1);
  top->addWidget(Label1);
  top->addWidget(Edit4);
  top->addWidget(CheckBox17);
  top->addWidget(Button1);
  top->addStretch(1);
  outer->addLayout(top);

  auto* choices = new QHBoxLayout;
  RadioButton1 = new QRadioButton(QStringLiteral("چاپ   3*10 "), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("چاپ   4*4  باقيمت فروش"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("چاپ افقي"), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton4 = new QRadioButton(QStringLiteral("چاپ عمودي"), this);
  RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
  // Radio buttons under one parent exclude each other, so without two groups all four would form a
  // single choice and picking a direction would clear the layout.
  auto* layoutGroup = new QButtonGroup(this);
  layoutGroup->addButton(RadioButton1);
  layoutGroup->addButton(RadioButton2);
  auto* turnGroup = new QButtonGroup(this);
  turnGroup->addButton(RadioButton3);
  turnGroup->addButton(RadioButton4);
  RadioButton2->setChecked(true);
  RadioButton3->setChecked(true);
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) choices->addWidget(r);
  choices->addStretch(1);
  outer->addLayout(choices);

  // The two grids share one place: the chosen sheet's grid shows there, the other not.
  auto* grids = new QWidget(this);
  auto* stack = new QGridLayout(grids);
  Panel2 = new QFrame(grids);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  std::vector<int> numbers3x10;
  // The label boxes skip 17: label 16 is CheckBox16, label 17 is CheckBox18 and label 30 is
  // CheckBox31. The row deletes follow as 32 to 41 and the column deletes as 42 to 44.
  for (int n = 1; n <= 30; ++n) numbers3x10.push_back(n <= 16 ? n : n + 1);  // CheckBox17 is the database choice
  BuildGrid(Panel2, 10, 3, numbers3x10, 32, 42, labels3x10, rowDelete3x10, columnDelete3x10);
  Panel3 = new QFrame(grids);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setAutoFillBackground(true);
  std::vector<int> numbers4x4;
  // Carries on from there: labels 45 to 60, row deletes 61 to 64, column deletes 65 to 68. Object
  // names stay unique only while these ranges do not meet.
  for (int n = 1; n <= 16; ++n) numbers4x4.push_back(44 + n);
  BuildGrid(Panel3, 4, 4, numbers4x4, 61, 65, labels4x4, rowDelete4x4, columnDelete4x4);
  stack->addWidget(Panel2, 0, 0);
  stack->addWidget(Panel3, 0, 0, Qt::AlignTop);
  outer->addWidget(grids, 1);

  auto* bottom = new QHBoxLayout;
  Button3 = new QPushButton(QStringLiteral("چاپ   3*10 "), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button4 = new QPushButton(QStringLiteral("چاپ   4*4 "), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button5 = new QPushButton(QStringLiteral("صفحه 120 برچسبي"), this);
  Button5->setObjectName(QStringLiteral("Button5"));
  Button2 = new QPushButton(QStringLiteral("بازگشت"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  for (QPushButton* b : {Button3, Button4, Button5, Button2}) bottom->addWidget(b);
  bottom->addStretch(1);
  outer->addLayout(bottom);

  // Delete boxes: ticking one unticks its labels, unticking ticks them all again.
  auto wireDeletes = [](auto& labels, auto& rowDel, auto& colDel, int rows, int columns) {
    // Row r covers labels (r - 1) * columns + 1 onwards: row 4 of the 3 by 10 sheet is 10, 11 and
    // 12, and its column 2 is 2, 5, 8 up to 29. The labels are captured by reference, which holds
    // because the arrays are members and not locals of the constructor.
    for (int r = 1; r <= rows; ++r)
      QObject::connect(rowDel[size_t(r)], &QCheckBox::toggled, rowDel[size_t(r)], [&labels, r, columns](bool on) {
        for (int c = 1; c <= columns; ++c) labels[size_t((r - 1) * columns + c)]->setChecked(!on);
      });
    for (int c = 1; c <= columns; ++c)
      QObject::connect(colDel[size_t(c)], &QCheckBox::toggled, colDel[size_t(c)], [&labels, c, rows, columns](bool on) {
        for (int r = 1; r <= rows; ++r) labels[size_t((r - 1) * columns + c)]->setChecked(!on);
      });
  };
  wireDeletes(labels3x10, rowDelete3x10, columnDelete3x10, 10, 3);
  wireDeletes(labels4x4, rowDelete4x4, columnDelete4x4, 4, 4);

  // One connection is enough: the two layout buttons exclude each other, so this one toggles
  // whichever is picked. The starting choice was set before it, hence the direct call of
  // layoutChosen at the end.
  connect(RadioButton1, &QRadioButton::toggled, this, [this] { layoutChosen(); });
  connect(Button1, &QPushButton::clicked, this, &TForm96::Button1Click);
  connect(Button3, &QPushButton::clicked, this, [this] { print(goods::LabelSheet::k3x10); });
  connect(Button4, &QPushButton::clicked, this, [this] {
    print(RadioButton4->isChecked() ? goods::LabelSheet::k4x4Portrait : goods::LabelSheet::k4x4Landscape);
  });
  connect(Button5, &QPushButton::clicked, this, [this] {
    if (openSheetWindow) {
      // Hidden, not closed: closing would enable the goods screen through closeEvent while the
      // next window is taking over from this one.
      hide();
      openSheetWindow(goods_);
    }
  });
  connect(Button2, &QPushButton::clicked, this, [this] { close(); });
  common::OnEnter(Edit1, [this] {
    // Edit4 shows only for the 4 by 4 sheet, so there Enter goes on to the price first; for the 3
    // by 10 sheet it registers the code at once.
    if (Edit4->isVisible()) Edit4->setFocus();
    else common::ClickButton(Button1);
  }, [] { return true; });
  common::OnEnter(Edit4, [this] { common::ClickButton(Button1); }, [] { return true; });
  common::OnEsc(Edit1, [this] { close(); });
  layoutChosen();
  common::ScaleFormToScreen(this);
}

// Brings everything that depends on the layout into line with RadioButton2. The price and the
// print direction belong to the 4 by 4 sheet alone.
void TForm96::layoutChosen() {
  const bool four = RadioButton2->isChecked();
  Panel2->setVisible(!four);
  Panel3->setVisible(four);
  Edit4->setVisible(four);
  Label1->setVisible(four);
  RadioButton3->setEnabled(four);
  RadioButton4->setEnabled(four);
}

// Each showing starts with printing locked, so a code registered before the window was hidden has
// to be registered again. The focus is set after the base class has handled the event.
void TForm96::showEvent(QShowEvent* event) {
  Button3->setEnabled(false);
  Button4->setEnabled(false);
  QWidget::showEvent(event);
  Edit1->setFocus();
}

void TForm96::closeEvent(QCloseEvent* event) {
  if (goods_) goods_->setEnabled(true);
  QWidget::closeEvent(event);
}

// The checker's outcome decides: kept returns with code_ and the buttons untouched, refused locks
// printing and empties the fields, accepted goes on to the price and the print button.
void TForm96::Button1Click() {
  const goods::LabelCode checked = goods::CheckLabelCode(Edit1->text(), CheckBox17->isChecked());
  if (checked.outcome == goods::LabelCode::kKept) return;
  const bool three = RadioButton1->isChecked();
  if (checked.outcome == goods::LabelCode::kRefused) {
    // Nothing may be printed with an earlier code.
    code_ = checked;
    Button3->setEnabled(false);
    Button4->setEnabled(false);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    common::ShowMessage(this, checked.message);
    return;
  }
  code_ = checked;
  Edit2->setText(checked.barcodeText());
  Edit3->setText(checked.code);
  if (CheckBox17->isChecked() && goods_ && goods_->ADOQuery1->isOpen() && !goods_->ADOQuery1->isEmpty()) {
    // Replaces the price in Edit4 with one from the goods screen's current row. The 4 by 4 sheet
    // takes SALE unless it is blank or "0": a SALE of "12000" is used, while "0" gives way to
    // SALE1. The 3 by 10 sheet takes SALE1, but print passes no price for it.
    const QString sale = goods_->ADOQuery1->text(QStringLiteral("SALE")).trimmed();
    Edit4->setText(!three && !sale.isEmpty() && sale != QLatin1String("0")
                       ? sale
                       : goods_->ADOQuery1->text(QStringLiteral("SALE1")));
  }
  // Only the layout chosen at this moment gets its print button.
  Button3->setEnabled(three);
  Button4->setEnabled(!three);
}

// The tick boxes are read afresh at each print. Both 4 by 4 directions share the same 16 boxes;
// the grid's count must not exceed the boxes of its layout.
goods::LabelGrid TForm96::grid(goods::LabelSheet sheet) const {
  goods::LabelGrid g = goods::LabelSheetGrid(sheet);
  for (int n = 1; n <= g.count(); ++n)
    g.setTicked(n, sheet == goods::LabelSheet::k3x10 ? labels3x10[size_t(n)]->isChecked()
                                                     : labels4x4[size_t(n)]->isChecked());
  return g;
}

void TForm96::print(goods::LabelSheet sheet) {
  const bool three = sheet == goods::LabelSheet::k3x10;
  // Two locks: the button's state stands for a registration not yet used, and the outcome makes
  // sure that code_ holds an accepted code.
  if (!(three ? Button3 : Button4)->isEnabled() || code_.outcome != goods::LabelCode::kAccepted) return;
  const printing::ReportDocument doc =
      goods::RenderLabelSheet(sheet, grid(sheet), code_, three ? QString() : Edit4->text());
  // Locked before output runs, so a second click cannot print the same registration again, even
  // when output fails.
  Button3->setEnabled(false);
  Button4->setEnabled(false);
  if (output) output(this, doc, code_.code);
}

// Form96 keeps the goods screen of the first call, so later calls must pass the same one, and
// never null.
void OpenLabelPrinting(TForm2* goodsScreen) {
  if (!Form96) Form96 = new TForm96(goodsScreen);
  goodsScreen->setEnabled(false);
  Form96->showMaximized();
  Form96->raise();
  Form96->activateWindow();
}
