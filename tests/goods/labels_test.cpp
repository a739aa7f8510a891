/*
 * Tests barcode labels by reading them back: sheets are painted into images and decoded with zbar,
 * so a test passes only if the bars can be read. A typed code is checked first, a grid says which
 * labels are left, the two are rendered to a document, and the page is cut into cells that are
 * decoded one by one. The window tests drive the forms with key events and clicks and need a
 * running QApplication. In them a code must be registered before a sheet can be printed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRadioButton>
#include <zbar.h>

#include "goods/core/labels.h"
#include "goods/label_sheets.h"
#include "goods/tform95.h"
#include "goods/tform96.h"
#include "tests/support/message_windows.h"

namespace {

using namespace zbar;

// The Code 39 symbols of an image.
QStringList Decode(const QImage& image) {
  // The scanner and the image below are plain C objects freed by hand at the end, so an early
  // return added in between would leak them.
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  // ZBAR_NONE stands for all symbologies: everything is switched off first and then Code 39 on.
  // The other way round nothing would be read.
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_CODE39, ZBAR_CFG_ENABLE, 1);
  QByteArray gray;
  // Copied line by line because QImage pads its scan lines to a multiple of four bytes while zbar
  // expects packed rows. An image 30 pixels wide has 32-byte lines; copied as one block, each row
  // would slip by two pixels.
  for (int y = 0; y < image.height(); ++y)
    gray.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
  zbar_image_t* z = zbar_image_create();
  // Y800 is one byte of gray for each pixel, the same layout as Format_Grayscale8.
  zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(z, unsigned(image.width()), unsigned(image.height()));
  // With no cleanup handler zbar does not take over the buffer, so gray must outlive the image.
  zbar_image_set_data(z, gray.constData(), unsigned(gray.size()), nullptr);
  zbar_scan_image(scanner, z);
  QStringList codes;
  // The symbol texts belong to the image; they are copied into strings before it is destroyed.
  for (const zbar_symbol_t* s = zbar_image_first_symbol(z); s; s = zbar_symbol_next(s))
    codes << QString::fromLatin1(zbar_symbol_get_data(s));
  zbar_image_destroy(z);
  zbar_image_scanner_destroy(scanner);
  return codes;
}

// What each label of a printed sheet holds, read back from the page's image, label by
// label (the reader reports a code once however often an image holds it): "" where
// nothing reads.
QStringList DecodePage(const printing::ReportDocument& doc, int rows, int columns) {
  const double dpi = 200;
  // Page size in report units, divided by the units of an inch and multiplied by the dots of an
  // inch, gives pixels.
  const QSize px(int(doc.pageSize.width() / printing::kReportUnitsPerInch * dpi),
                 int(doc.pageSize.height() / printing::kReportUnitsPerInch * dpi));
  QImage image(px, QImage::Format_Grayscale8);
  // A new QImage has undefined contents, so the background must be filled before painting.
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is read.
    QPainter p(&image);
    doc.paintPage(p, 0, QRectF(QPointF(0, 0), QSizeF(px)));
  }
  QStringList cells;
  // Whole-number division: with 1700 pixels and 3 columns a cell is 566 wide and the last 2 pixels
  // are left out.
  const int w = px.width() / columns, h = px.height() / rows;
  // Row by row, so label n is cells[n - 1]: on three columns, label 4 is index 3. Two different
  // codes in one cell are joined with a bar and so match neither.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells << Decode(image.copy(c * w, r * h, w, h)).join('|');
  return cells;
}

// Accepted are four digits from 1000 to 9999, blanks at the ends allowed, in Latin, Persian or
// Arabic-Indic digits. "+1234" is refused although it would parse as a number. A dash is kept when
// it comes from the database and refused when typed.
TEST(LabelCodes, OnlyFourDigitCodesPrint) {
  struct Case {
    const char* typed;
    bool fromDatabase;
    goods::LabelCode::Outcome outcome;
  } cases[] = {
      {"1234", false, goods::LabelCode::kAccepted}, {" 1000 ", false, goods::LabelCode::kAccepted},
      {"9999", true, goods::LabelCode::kAccepted},  {"999", false, goods::LabelCode::kRefused},
      {"10000", false, goods::LabelCode::kRefused}, {"", false, goods::LabelCode::kRefused},
      {"", true, goods::LabelCode::kRefused},       {"12.5", false, goods::LabelCode::kRefused},
      {"12 34", false, goods::LabelCode::kRefused}, {"-", true, goods::LabelCode::kKept},
      {"-", false, goods::LabelCode::kRefused},     {"+1234", false, goods::LabelCode::kRefused},
      {"۱۲۳۴", false, goods::LabelCode::kAccepted}, {"١٠٠٠", false, goods::LabelCode::kAccepted},
      {"۹۹۹", false, goods::LabelCode::kRefused},
  };
  for (const Case& c : cases) {
    const goods::LabelCode code = goods::CheckLabelCode(QString::fromUtf8(c.typed), c.fromDatabase);
    EXPECT_EQ(code.outcome, c.outcome) << "'" << c.typed << "'";
    if (code.outcome == goods::LabelCode::kRefused) EXPECT_FALSE(code.message.isEmpty());
  }
  // Code 39 starts and ends with an asterisk, so the text to draw carries both. The Persian digits
  // must come out as Latin ones, the only digits Code 39 has.
  EXPECT_EQ(goods::CheckLabelCode("1234", false).barcodeText(), "*1234*");
  EXPECT_EQ(goods::CheckLabelCode(QStringLiteral("۱۲۳۴"), false).barcodeText(), "*1234*");
}

TEST(LabelGrid, DeleteBoxesTickAndUntickWholeRowsAndColumns) {
  goods::LabelGrid g(10, 3);
  // Unticked by hand first, to show that clearing a row's delete box ticks the whole row and does
  // not restore what was there before.
  g.setTicked(5, false);
  g.deleteRow(2, true);
  EXPECT_FALSE(g.ticked(4) || g.ticked(5) || g.ticked(6));
  g.deleteRow(2, false);  // labels 4, 5 and 6 ticked again, 5 too
  EXPECT_TRUE(g.ticked(4) && g.ticked(5) && g.ticked(6));
  g.deleteColumn(3, true);
  // Column 3 holds 10 of the 30 labels, which leaves 20.
  EXPECT_EQ(g.tickedLabels().size(), 20);
  EXPECT_FALSE(g.ticked(3));
  EXPECT_FALSE(g.ticked(30));
  EXPECT_EQ(g.row(30), 10);
  EXPECT_EQ(g.column(30), 3);
}

TEST(LabelSheets, APrintedSheetDecodesToItsLabels) {
  const goods::LabelCode code = goods::CheckLabelCode("1234", false);
  goods::LabelGrid all = goods::LabelSheetGrid(goods::LabelSheet::k3x10);
  const printing::ReportDocument doc = goods::RenderLabelSheet(goods::LabelSheet::k3x10, all, code);
  // Asserted because the decoding below paints page 0.
  ASSERT_EQ(doc.pages.size(), 1);
  EXPECT_EQ(DecodePage(doc, 10, 3).count("1234"), 30);

  goods::LabelGrid some = all;
  some.deleteRow(2, true);
  some.setTicked(30, false);
  const QStringList cells = DecodePage(goods::RenderLabelSheet(goods::LabelSheet::k3x10, some, code), 10, 3);
  // Row 2 is labels 4 to 6, and label 30 goes too: 30 - 3 - 1 = 26.
  EXPECT_EQ(cells.count("1234"), 26);
  EXPECT_EQ(cells.mid(3, 3), (QStringList{"", "", ""}));  // row 2
  EXPECT_EQ(cells[29], "");

  // The 4×4 sheet with the price under each code.
  const auto four = goods::RenderLabelSheet(goods::LabelSheet::k4x4Landscape,
                                            goods::LabelSheetGrid(goods::LabelSheet::k4x4Landscape), code, "25000");
  EXPECT_EQ(DecodePage(four, 4, 4).count("1234"), 16);
  // Checked in the document's texts, since the decoder reads only bars.
  EXPECT_EQ(four.texts(0).count(QStringLiteral("قيمت فروش: 25000")), 16);
}

// Sends the text as single key presses, so it passes through the field's own handling of typed
// input, which setText would bypass. The key code is 0 and only the text counts, so digits of any
// script can be sent.
void Type(QWidget* w, const QString& text) {
  w->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

void Enter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

TEST(LabelWindow, ARefusedCodeAfterAGoodOnePrintsNothing) {
  std::vector<QString> printed;
  const auto printer = TForm96::output;
  // The output hook is static and shared by all forms. The guard puts it back even when an ASSERT
  // leaves the test early, and, declared after the vector the hook writes to, it runs before that
  // vector is gone.
  const auto restore = qScopeGuard([&] { TForm96::output = printer; });
  TForm96::output = [&](QWidget*, const printing::ReportDocument& doc, const QString& c) {
    // Records the code and how many labels of a 3×10 page decode to it, as in "1234:26".
    printed.push_back(c + ":" + QString::number(DecodePage(doc, 10, 3).count(c)));
  };
  TForm96 form(nullptr);
  form.show();
  EXPECT_TRUE(form.RadioButton2->isChecked());  // opens on the 4×4 sheet with the price
  EXPECT_TRUE(form.Edit4->isVisible());
  // Only the chosen sheet's label boxes show: none of the 3×10 sheet's beside the 4×4 grid.
  EXPECT_TRUE(form.labels4x4[16]->isVisible());
  for (int n = 1; n <= 30; ++n) EXPECT_FALSE(form.labels3x10[size_t(n)]->isVisible()) << n;
  form.RadioButton1->setChecked(true);
  EXPECT_FALSE(form.Edit4->isVisible());
  EXPECT_TRUE(form.labels3x10[30]->isVisible());
  EXPECT_FALSE(form.labels4x4[1]->isVisible());
  EXPECT_FALSE(form.Button3->isEnabled());

  Type(form.Edit1, "1234");
  ASSERT_EQ(form.Edit1->text(), "1234");
  Enter(form.Edit1);  // registers: the price field is hidden on the 3×10 sheet
  EXPECT_TRUE(form.Button3->isEnabled());
  // Row 1 takes labels 1 to 3 and label 30 is unticked below, so 26 labels remain.
  form.rowDelete3x10[1]->setChecked(true);
  form.labels3x10[30]->setChecked(false);
  form.Button3->click();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], "1234:26");
  EXPECT_FALSE(form.Button3->isEnabled());  // the next print needs a registration

  // Typed on a Persian keyboard: its digits are the code's, taken as Latin digits (the
  // common rule of a Latin field); letters are not taken.
  form.Edit1->clear();
  Type(form.Edit1, QStringLiteral("۴۳a۲۱"));
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("4321"));
  form.Button1->click();
  EXPECT_EQ(form.Edit3->text(), "4321");
  EXPECT_TRUE(form.Button3->isEnabled());
  form.Edit1->setText("99");
  form.Button1->click();  // refused
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{QStringLiteral("کد باركد بايد عددي چهاررقمي از 1000 تا 9999 باشد")});
  // The refusal also drops the 4321 registered just before: the field is cleared and the print
  // button disabled.
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_FALSE(form.Button3->isEnabled());
  // Called directly because a click on a disabled button does nothing; print itself has to refuse
  // without a registered code.
  form.print(goods::LabelSheet::k3x10);
  EXPECT_EQ(printed.size(), 1u);

  // Row delete box unticked: labels 1 to 3 back.
  form.rowDelete3x10[1]->setChecked(false);
  EXPECT_TRUE(form.labels3x10[1]->isChecked() && form.labels3x10[2]->isChecked() && form.labels3x10[3]->isChecked());
}

TEST(LabelSheetWindow, ShiftsHidesAndFillsTheSheet) {
  TForm95 form(nullptr);
  Type(form.Edit249, QStringLiteral("٥٦x٧٨"));  // Arabic-Indic digits, as some keyboards type them
  Enter(form.Edit249);
  // The field arrays are indexed from 1. Field 1 holds the text for the bars, with its asterisks,
  // and field 240 the plain digits.
  EXPECT_EQ(form.fields[1]->text(), "*5678*");
  EXPECT_EQ(form.fields[240]->text(), "5678");
  const int x2 = form.fields[size_t(TForm95::barcodeField(2, 1))]->x();
  const int x3 = form.fields[size_t(TForm95::barcodeField(3, 1))]->x();
  form.buttons[3]->click();
  form.buttons[3]->click();
  // Two clicks bring columns 2 and 3 two units closer. Distances are compared, so the check holds
  // whichever of the two columns moves.
  EXPECT_EQ(form.fields[size_t(TForm95::barcodeField(3, 1))]->x() - form.fields[size_t(TForm95::barcodeField(2, 1))]->x(),
            (x3 - x2) - 2);
  EXPECT_EQ(form.counters[2]->text(), "-2");
  EXPECT_EQ(form.counters[1]->text(), "0");
  // Columns and rows moved far apart stay on the sheet, where its scroll area reaches them.
  for (int i = 0; i < 40; ++i) {
    form.buttons[2]->click();
    form.buttons[4]->click();
  }
  EXPECT_EQ(form.counters[1]->text(), "40");
  // A widget's geometry is in its parent's coordinates, so this comparison takes the fields to be
  // direct children of Panel2.
  for (int i = 1; i <= 240; ++i)
    EXPECT_TRUE(form.Panel2->rect().contains(form.fields[size_t(i)]->geometry())) << "Edit" << i;
  for (int i = 0; i < 40; ++i) {
    form.buttons[3]->click();
    form.buttons[5]->click();
  }

  form.buttons[18 + 3]->click();  // keep three rows
  form.buttons[11 + 5]->click();  // keep five columns
  // The loop below asks isHidden and not isVisible because this form is never shown: isVisible
  // would be false for all its fields.
  int visible = 0;
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 15; ++r)
      if (!form.fields[size_t(TForm95::barcodeField(c, r))]->isHidden()) {
        ++visible;
        EXPECT_LE(c, 5);
        EXPECT_LE(r, 3);
      }
  // Three rows of five columns.
  EXPECT_EQ(visible, 15);
  form.buttons[33]->click();
  for (int i = 1; i <= 240; ++i) EXPECT_FALSE(form.fields[size_t(i)]->isHidden());

  // Its drawing, not a screenshot: the printed sheet decodes to the labels left.
  form.buttons[18 + 1]->click();  // one row: eight labels
  QImage image(3000, 300, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    // Scale 4 turns one form pixel into four image pixels, which is why the geometry below is
    // multiplied by 4.
    form.paintSheet(p, 4.0);
  }
  int found = 0;
  for (int c = 1; c <= 8; ++c) {
    const QRect g = form.fields[size_t(TForm95::barcodeField(c, 1))]->geometry();
    // The crop starts 8 image pixels left of the field and is 336 wide, to take in one label. The
    // comparison adds 1 when that label alone reads as 5678.
    found += Decode(image.copy(g.x() * 4 - 8, 0, 84 * 4, 300)) == QStringList{"5678"};
  }
  EXPECT_EQ(found, 8);
}

// Without a printer each sheet is kept as a PDF file in the documents folder, made when
// it is missing, and the message says where; nothing is reported printed that was not.
TEST(LabelPrinting, WithoutAPrinterTheSheetsAreKeptAsFiles) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up here: it would print";
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Declared after the temporary folder, so the environment is put back before the folder is
  // deleted. A variable that was not set is unset again, not left empty.
  const auto restore = qScopeGuard([&] {
    qputenv("HOME", oldHome);
    if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
  });
  qputenv("HOME", QFile::encodeName(home.path()));
  // On Linux, Qt's standard paths read the user's folder settings from there, which could place
  // the documents folder outside the temporary home.
  qunsetenv("XDG_CONFIG_HOME");
  const QString documents = QDir(home.path()).filePath("Documents");
  // The folder must be missing here, or the test would not show that printing makes it.
  ASSERT_FALSE(QFileInfo::exists(documents));

  TForm96 labels(nullptr);
  labels.show();
  labels.RadioButton1->setChecked(true);
  Type(labels.Edit1, "1234");
  Enter(labels.Edit1);
  labels.Button3->click();
  const QString sheet = QDir(documents).filePath("barcode-1234.pdf");
  // QFileInfo gives size 0 for a missing file, so this covers both that the file exists and that
  // it has contents.
  EXPECT_GT(QFileInfo(sheet).size(), 0);
  QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains("barcode-1234.pdf")) << said[0].toStdString();

  TForm95 page(nullptr);
  Type(page.Edit249, "1234");
  Enter(page.Edit249);
  page.buttons[1]->click();
  EXPECT_GT(QFileInfo(QDir(documents).filePath("barcode-sheet.pdf")).size(), 0);
  said = testsupport::AnswerMessages();
  // Again exactly one message: the call above has already taken the first form's.
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains("barcode-sheet.pdf")) << said[0].toStdString();
}

}  // namespace
