/*
 * Shows a sheet of 120 labels that all carry one code, lets the user nudge it into place, and
 * prints it as it stands. The fields on Panel2 are the model as well as the view: the move buttons
 * change their positions, the hiding tools their visibility and Button11Click their texts, and
 * paintSheet reads these back when it draws. Printing runs from printSheet through the replaceable
 * output to paintSheet, on the printer or else into a PDF. OpenLabelSheet disables the goods
 * screen and closeEvent enables it again, so the two must stay paired.
 */
#include "goods/tform95.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>

#include "common/overlay_panel.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "goods/core/labels.h"
#include "goods/tform2.h"
#include "printing/barcode.h"
#include "printing/report_service.h"

TForm95* Form95 = nullptr;

namespace {

// A field is wider than the 86-pixel step between columns, so neighbours overlap by 35 pixels and
// on screen the later column lies over the earlier one's right end. At 20 points the bars take 80
// pixels and stay clear of it.
constexpr int kLabelWidth = 121;
constexpr int kBarHeight = 28;
constexpr int kTextHeight = 11;
constexpr int kSheetMargin = 30;  // white beyond the last column and row

// The bars' width follows the chosen size as the barcode font's glyphs did: 80 pixels at
// 20 points, within the column's pitch.
double BarsWidth(int fieldWidth, double pointSize) { return qMin<double>(fieldWidth, 80.0 * pointSize / 20.0); }

// Rows 1 to 13 stand 56 pixels apart, from 8 down to 680. Row 14 is at 738, two pixels lower than
// that step would put it, and row 15 at 794 is 56 below it again.
int RowTop(int row) { return row <= 13 ? 8 + 56 * (row - 1) : (row == 14 ? 738 : 794); }

// A barcode line: its text drawn as Code 39 bars.
class BarcodeLine : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  // Replaces the line edit's own painting, so the text is not drawn as characters and the font
  // serves only to give the bars' width. White goes down first: a text that cannot be encoded
  // leaves a blank field.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const printing::BarcodeBars bars = printing::EncodeBarcode(printing::Symbology::Code39, text());
    if (!bars.ok()) return;
    const double w = BarsWidth(width(), font().pointSizeF());
    // One factor scales bars and gaps alike, which keeps the ratio of wide to narrow that Code 39
    // is read by. Bars encoded 160 units wide and wanted at 80 pixels give k = 0.5, so each x and
    // width is halved.
    const double k = w / bars.size.width();
    for (const QRectF& b : bars.bars) p.fillRect(QRectF(b.x() * k, 0, b.width() * k, height()), Qt::black);
  }
};

}  // namespace

std::function<void(TForm95*)> TForm95::output = [](TForm95* form) {
  // The default printer; without one (its page cannot be begun) the sheet is kept as a
  // PDF file.
  auto paintOn = [form](QPagedPaintDevice& device, QPainter& painter) {
    // The page is set before the painter begins, because the first page is laid out by then.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!painter.begin(&device)) return false;
    // The scale turns sheet pixels into device pixels: at 300 dots an inch it is 300 / 96 = 3.125.
    form->paintSheet(painter, device.logicalDpiX() / 96.0);
    // A failure here counts like one at the beginning, so a printer that cannot finish the page
    // also leads to the PDF.
    return painter.end();
  };
  {
    QPrinter printer(QPrinter::HighResolution);
    QPainter painter;
    if (paintOn(printer, painter)) return;
  }
  const QString pdf = printing::KeptPrintPath(QStringLiteral("barcode-sheet.pdf"));
  bool written = false;
  {
    QPdfWriter writer(pdf);
    // The resolution comes before paintOn, which takes its scale from the device. The inner block
    // ends the writer before the file's size is looked at below.
    writer.setResolution(300);
    QPainter painter;
    written = paintOn(writer, painter);
  }
  if (written && QFileInfo(pdf).size() > 0)
    common::ShowMessage(form, QStringLiteral("چاپگري تعريف نشده است. صفحه در فايل %1 نوشته شد.")
                                  .arg(common::PathForDisplay(pdf)));
  else
    common::ShowErrorBox(form, QStringLiteral("چاپگري تعريف نشده است و فايل %1 ساخته نشد.").arg(pdf));
};

TForm95::TForm95(TForm2* goodsScreen, QWidget* parent) : QWidget(parent), goods_(goodsScreen) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form95"));
  setWindowTitle(QStringLiteral("صفحه برچسب"));
  common::ApplyFormStyle(this);
  auto* outer = new QHBoxLayout(this);

  Panel1 = new QScrollArea(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel2 = new QFrame;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAutoFillBackground(true);
  QPalette pal = Panel2->palette();
  pal.setColor(QPalette::Window, Qt::white);
  Panel2->setPalette(pal);
  // The barcode size lives in Panel2's font: the barcode lines set none of their own and inherit
  // it, and paintSheet reads it directly. It must match the 20 that ComboBox1 starts with, since
  // that value is set before its signal is connected.
  QFont barFont = Panel2->font();
  barFont.setPointSize(20);
  Panel2->setFont(barFont);
  QFont textFont(QStringLiteral("Tahoma"));
  textFont.setPixelSize(kTextHeight);
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = 1; r <= kRows; ++r) {
      const int x = 8 + 86 * (c - 1), y = RowTop(r);
      auto* bar = new BarcodeLine(Panel2);
      // Numbers run down a column, two to a label: column 2, row 3 has bars in 30 + 6 - 1 = 35 and
      // its code in 36, and column 8, row 15 ends at 240. Odd is always bars and even always code,
      // which the raising loop below relies on.
      bar->setObjectName(QStringLiteral("Edit%1").arg(barcodeField(c, r)));
      bar->setGeometry(x, y, kLabelWidth, kBarHeight);
      auto* text = new QLineEdit(Panel2);
      text->setObjectName(QStringLiteral("Edit%1").arg(textField(c, r)));
      text->setFont(textFont);
      // The code line starts 18 pixels down, so it covers the last 10 of the bars' 28 pixels and
      // ends one pixel below them.
      text->setGeometry(x, y + 18, kLabelWidth, kTextHeight);
      text->setAlignment(Qt::AlignCenter);
      for (QLineEdit* e : {static_cast<QLineEdit*>(bar), text}) {
        e->setReadOnly(true);
        e->setFrame(false);
        e->setFocusPolicy(Qt::NoFocus);
      }
      fields[size_t(barcodeField(c, r))] = bar;
      fields[size_t(textField(c, r))] = text;
    }
  }
  // The code lines lie over the lower part of the bars.
  for (int i = 2; i <= 240; i += 2) fields[size_t(i)]->raise();
  outer->addWidget(Panel1, 1);

  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* g = new QGridLayout(Panel3);
  // Every button is made through this helper, which files it under its number; the connections
  // further down look it up there, so a number left out would leave a null pointer to connect.
  auto button = [&](int n, const QString& caption, QWidget* parentWidget) {
    auto* b = new QPushButton(caption, parentWidget);
    b->setObjectName(QStringLiteral("Button%1").arg(n));
    buttons[size_t(n)] = b;
    return b;
  };
  const std::pair<int, const char*> moves[] = {
      {2, "حركت باركدبه سمت راست"}, {3, "حركت باركدبه سمت چپ"},  {4, "حركت باركدبه سمت پايين"},
      {5, "حركت باركدبه سمت بالا"},  {6, "حركت صفحه به سمت راست"}, {7, "حركت صفحه به سمت چپ"},
      {8, "حركت صفحه به سمت بالا"},  {9, "حركت صفحه به سمت پايين"}};
  int row = 0;
  for (int i = 1; i <= 8; ++i) {
    counters[size_t(i)] = new QLineEdit(QStringLiteral("0"), Panel3);
    counters[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(240 + i));
    counters[size_t(i)]->setReadOnly(true);
    counters[size_t(i)]->setMaximumWidth(60);
  }
  // Counter of each move button (Edit241..Edit248 as the table gives them).
  const int counterOf[10] = {0, 0, 1, 2, 4, 3, 5, 6, 7, 8};
  // The counter shown beside a button must be the one its action steps. The same numbers are
  // written again in moveColumns, moveRows and the shiftSheet calls, so change both places
  // together.
  for (const auto& [n, caption] : moves) {
    g->addWidget(button(n, QString::fromUtf8(caption), Panel3), row, 0);
    g->addWidget(counters[size_t(counterOf[n])], row, 1);
    ++row;
  }
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  for (const char* s : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "62", "72"})
    ComboBox1->addItem(QLatin1String(s));
  ComboBox1->setCurrentText(QStringLiteral("20"));
  g->addWidget(new QLabel(QStringLiteral("سايزباركد"), Panel3), row, 0);
  g->addWidget(ComboBox1, row++, 1);
  Edit249 = new QLineEdit(Panel3);
  Edit249->setObjectName(QStringLiteral("Edit249"));
  Edit249->setValidator(new QRegularExpressionValidator(QRegularExpression(goods::kLabelFieldPattern), Edit249));
  common::InstallField(Edit249);
  Edit250 = new QLineEdit(Panel3);
  Edit250->setObjectName(QStringLiteral("Edit250"));
  Edit250->hide();
  CheckBox1 = new QCheckBox(QStringLiteral("چاپ باركدازبانك اطلاعاتي"), Panel3);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  g->addWidget(Edit249, row, 0);
  g->addWidget(button(11, QStringLiteral("ثبت باركد"), Panel3), row++, 1);
  g->addWidget(CheckBox1, row++, 0, 1, 2);
  g->addWidget(button(35, QStringLiteral("حذف باكدها"), Panel3), row++, 0, 1, 2);
  g->addWidget(button(1, QStringLiteral("چاپ"), Panel3), row++, 0, 1, 2);
  g->addWidget(button(10, QStringLiteral("بازگشت"), Panel3), row++, 0, 1, 2);
  g->setRowStretch(row, 1);

  auto* hiding = new common::PanelInPlace(this);
  Panel4 = hiding;
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* h4 = new QGridLayout(Panel4);
  h4->addWidget(new QLabel(QStringLiteral("حذف رديف"), Panel4), 0, 0, 1, 2);
  for (int k = 1; k <= 7; ++k) h4->addWidget(button(11 + k, QString::number(k), Panel4), k, 0);
  h4->addWidget(new QLabel(QStringLiteral("حذف ستون"), Panel4), 0, 2, 1, 2);
  // Buttons 19 to 32 stand in two runs of seven: k = 9 is button 27, in grid row 1 + 8 % 7 = 2 and
  // grid column 2 + 8 / 7 = 3. The choices stop at 14, as keeping all 15 rows would hide nothing.
  for (int k = 1; k <= 14; ++k) h4->addWidget(button(18 + k, QString::number(k), Panel4), 1 + (k - 1) % 7, 2 + (k - 1) / 7);
  h4->addWidget(button(33, QStringLiteral("نمايش باكدها"), Panel4), 9, 0, 1, 4);
  h4->addWidget(button(34, QStringLiteral("بازگشت"), Panel4), 10, 0, 1, 4);
  h4->setRowStretch(11, 1);
  Panel4->hide();
  // The hiding tools take the controls' place while they show: the window keeps its size.
  hiding->takesPlaceOf({Panel3});
  auto* side = new QVBoxLayout;
  side->addWidget(Panel3);
  side->addWidget(Panel4);
  outer->addLayout(side);

  connect(buttons[2], &QPushButton::clicked, this, [this] { moveColumns(1); });
  connect(buttons[3], &QPushButton::clicked, this, [this] { moveColumns(-1); });
  connect(buttons[4], &QPushButton::clicked, this, [this] { moveRows(1); });
  connect(buttons[5], &QPushButton::clicked, this, [this] { moveRows(-1); });
  // Moves the whole grid by one step, hidden fields included, so that labels shown again later
  // still line up with the rest. The handlers below capture this local by value, because they
  // outlive the constructor.
  auto shiftSheet = [this](int dx, int dy, int counter, int by) {
    sheetOffset_ += QPoint(dx, dy);
    for (int i = 1; i <= 240; ++i) fields[size_t(i)]->move(fields[size_t(i)]->pos() + QPoint(dx, dy));
    step(counter, by);
    fitSheet();
  };
  connect(buttons[6], &QPushButton::clicked, this, [=] { shiftSheet(1, 0, 5, 1); });
  connect(buttons[7], &QPushButton::clicked, this, [=] { shiftSheet(-1, 0, 6, -1); });
  connect(buttons[8], &QPushButton::clicked, this, [=] { shiftSheet(0, -1, 7, -1); });
  connect(buttons[9], &QPushButton::clicked, this, [=] { shiftSheet(0, 1, 8, 1); });
  // Only the bars follow the new size, since the code lines have a font of their own.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& size) {
    QFont f = Panel2->font();
    f.setPointSize(size.toInt());
    Panel2->setFont(f);
    Panel2->update();
  });
  connect(buttons[11], &QPushButton::clicked, this, &TForm95::Button11Click);
  connect(buttons[35], &QPushButton::clicked, this, [this] { Panel4->show(); });
  connect(buttons[1], &QPushButton::clicked, this, &TForm95::printSheet);
  connect(buttons[10], &QPushButton::clicked, this, [this] { close(); });
  for (int k = 1; k <= 7; ++k) connect(buttons[size_t(11 + k)], &QPushButton::clicked, this, [this, k] { keepColumns(k); });
  for (int k = 1; k <= 14; ++k) connect(buttons[size_t(18 + k)], &QPushButton::clicked, this, [this, k] { keepRows(k); });
  // The only way back for hidden labels: it undoes all row and column hiding at once.
  connect(buttons[33], &QPushButton::clicked, this, [this] {
    for (int i = 1; i <= 240; ++i) fields[size_t(i)]->show();
  });
  connect(buttons[34], &QPushButton::clicked, this, [this] { Panel4->hide(); });
  common::OnEnter(Edit249, [this] { common::ClickButton(buttons[11]); }, [] { return true; });
  // The window scales with the screen, the sheet does not: it is drawn at the size it
  // prints (a pixel a 96th of an inch), so that its steps are the printer's, the sheet
  // keeps to the page, and the scroll area reaches every label.
  common::ScaleFormToScreen(this);
  // Until now Panel2 had no parent, which kept it out of the scaling above; from here the scroll
  // area owns it.
  Panel1->setWidget(Panel2);
  fitSheet();
}

// Must run after every move. The rectangle starts at the origin and takes in hidden fields too, so
// hiding labels does not resize the sheet. As first laid out the fields end at 731 by 823, which
// with the margin makes 761 by 853.
void TForm95::fitSheet() {
  QRect used(0, 0, 1, 1);
  for (int i = 1; i <= 240; ++i) used |= fields[size_t(i)]->geometry();
  Panel2->setFixedSize(used.right() + 1 + kSheetMargin, used.bottom() + 1 + kSheetMargin);
}

// The counter's text is its only store. Right and left count apart: three steps right and one left
// show 3 and -1, not 2.
void TForm95::step(int counter, int by) {
  QLineEdit* e = counters[size_t(counter)];
  e->setText(QString::number(e->text().toInt() + by));
}

// Widens or narrows the gaps rather than shifting the grid: column 1 stays and column c moves c -
// 1 pixels. One click to the right takes the step from 86 to 87 and column 8 from 610 to 617.
void TForm95::moveColumns(int direction) {
  for (int c = 2; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r)
      for (int f : {barcodeField(c, r), textField(c, r)}) fields[size_t(f)]->move(fields[size_t(f)]->pos() + QPoint(direction * (c - 1), 0));
  step(direction > 0 ? 1 : 2, direction);
  fitSheet();
}

// The same for the rows: row 1 stays, and one click down moves row 15 by 14 pixels, from 794 to
// 808.
void TForm95::moveRows(int direction) {
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 2; r <= kRows; ++r)
      for (int f : {barcodeField(c, r), textField(c, r)}) fields[size_t(f)]->move(fields[size_t(f)]->pos() + QPoint(0, direction * (r - 1)));
  step(direction > 0 ? 4 : 3, direction);
  fitSheet();
}

// Hides the columns after k and shows none, so choosing 5 and then 7 still leaves five. Bars and
// code must be hidden together, because paintSheet asks only the bars.
void TForm95::keepColumns(int k) {
  for (int c = k + 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) {
      fields[size_t(barcodeField(c, r))]->hide();
      fields[size_t(textField(c, r))]->hide();
    }
}

// Adds to what keepColumns has hidden: 3 columns and 4 rows leave the 12 labels at the top left.
void TForm95::keepRows(int k) {
  for (int c = 1; c <= kColumns; ++c)
    for (int r = k + 1; r <= kRows; ++r) {
      fields[size_t(barcodeField(c, r))]->hide();
      fields[size_t(textField(c, r))]->hide();
    }
}

// A kept outcome changes nothing and a refused one only empties the input, so the sheet holds its
// last accepted code. An accepted code goes into hidden fields as well, ready for when they are
// shown again.
void TForm95::Button11Click() {
  const goods::LabelCode code = goods::CheckLabelCode(Edit249->text(), CheckBox1->isChecked());
  if (code.outcome == goods::LabelCode::kKept) return;
  if (code.outcome == goods::LabelCode::kRefused) {
    Edit249->clear();
    common::ShowMessage(this, code.message);
    return;
  }
  Edit250->setText(code.barcodeText());
  for (int c = 1; c <= kColumns; ++c)
    for (int r = 1; r <= kRows; ++r) {
      fields[size_t(barcodeField(c, r))]->setText(code.barcodeText());
      fields[size_t(textField(c, r))]->setText(code.code);
    }
}

void TForm95::paintSheet(QPainter& painter, double scale) const {
  painter.save();
  painter.scale(scale, scale);
  for (int c = 1; c <= kColumns; ++c) {
    for (int r = 1; r <= kRows; ++r) {
      const QLineEdit* bar = fields[size_t(barcodeField(c, r))];
      const QLineEdit* text = fields[size_t(textField(c, r))];
      // isHidden is true only for fields hidden on purpose; isVisible would also fail for all of
      // them while the window itself is not shown.
      if (bar->isHidden()) continue;
      const printing::BarcodeBars bars = printing::EncodeBarcode(printing::Symbology::Code39, bar->text());
      if (bars.ok()) {
        const double w = BarsWidth(bar->width(), Panel2->font().pointSizeF());
        const double k = w / bars.size.width();
        // Positions come from the fields, so every shift made on screen is printed. The bars are
        // cut to 28 - 9 = 19 pixels, one more than the code line leaves free, and the white fill
        // below takes that last pixel.
        for (const QRectF& b : bars.bars)
          painter.fillRect(QRectF(bar->x() + b.x() * k, bar->y(), b.width() * k, bar->height() - 9), Qt::black);
      }
      painter.setFont(text->font());
      painter.fillRect(text->geometry(), Qt::white);
      painter.drawText(text->geometry(), Qt::AlignCenter, text->text());
    }
  }
  painter.restore();
}

void TForm95::printSheet() {
  if (output) output(this);
}

// Runs on every way of closing, and without it the goods screen would stay disabled.
void TForm95::closeEvent(QCloseEvent* event) {
  if (goods_) goods_->setEnabled(true);
  QWidget::closeEvent(event);
}

// The window is made once and then reused with the goods screen it was first given. Later calls
// must pass that same screen, as it is the one closeEvent enables; it must not be null.
void OpenLabelSheet(TForm2* goodsScreen) {
  if (!Form95) Form95 = new TForm95(goodsScreen);
  goodsScreen->setEnabled(false);
  Form95->showMaximized();
  Form95->raise();
  Form95->activateWindow();
}
