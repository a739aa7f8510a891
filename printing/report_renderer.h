#pragma once
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "printing/barcode.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Lays a report out into pages (a layout, its header rows, its table rows) and paints the
// pages on any paged device: the viewer's preview, a printer, a PDF file.  The laid-out
// pages keep every text with its place, so what a report holds can be read back.
namespace printing {

// Layout coordinates are in units of 1/1200 inch.
inline constexpr double kReportUnitsPerInch = 1200.0;

struct ReportText {
  enum Role { Title, Subtitle, FieldCaption, FieldValue, ColumnHeader, Cell, GroupHeader, Subtotal, Total, Footer, Note };
  QRectF rect;
  QString text;
  Role role = Cell;
  int row = -1;     // for cells: the data row (0-based)
  int column = -1;  // for cells and totals: the layout column
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  bool bold = false;
  double pointSize = 9;
  // A text wrapped onto several lines: the lines top to bottom, lineStep apart (text
  // keeps the whole value).  Empty: text on one line.
  QStringList lines;
  double lineStep = 0;
  // The direction the text runs in; LayoutDirectionAuto: the report's.
  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
};

struct ReportBarcode {
  QRectF rect;
  QString code;
  Symbology symbology = Symbology::Code128;
  QVector<QRectF> bars;  // in layout units, black
};

struct ReportImage {
  QRectF rect;  // the image fitted into its field, keeping its proportions
  QImage image;
};

struct ReportPage {
  QVector<ReportText> texts;
  QVector<QLineF> lines;
  QVector<QRectF> shades;  // light backgrounds of header and total rows
  QVector<ReportBarcode> barcodes;
  QVector<ReportImage> images;
};

class ReportDocument {
 public:
  QString layoutId;
  QString title;
  Language language = Language::Persian;
  QSizeF pageSize;  // in layout units
  Paper paper = Paper::A4;
  bool landscape = false;
  QString fontFamily;
  QVector<ReportPage> pages;
  int rowCount = 0;  // data rows laid out

  bool isEmpty() const { return pages.isEmpty(); }
  bool isRightToLeft() const { return language == Language::Persian; }
  // The texts of a page (or of all pages with page < 0) of one role, in layout order.
  QStringList texts(int page = -1, int role = -1) const;
  // Every text of a page, one per line, in layout order.
  QString pageText(int page) const;
  // The data rows that appear on a page.
  QVector<int> rowsOnPage(int page) const;

  // Paints one page into a target rectangle of the painter's device.
  void paintPage(QPainter& painter, int page, const QRectF& target) const;
};

struct RenderOptions {
  QString fontFamily;       // empty: the program's Persian font
  QString fallbackTitle;    // printed when the header has no pharmacy name
};

// Lays a report out on the layout's paper.  A table's rows grow to their tallest cell
// (long values wrap, nothing is cut off) and a row moves whole to the next page unless
// it is taller than a page.  A receipt roll is one page as long as its content.  A form
// puts its fields at their places.
ReportDocument RenderReport(const ReportLayout& layout, const ReportData& data, const RenderOptions& options = {});

// Paints every page on a paged device (one page of the device per report page).
bool PaintReport(const ReportDocument& doc, QPagedPaintDevice& device);
// Writes the report to a PDF file; false with the reason in *error when it cannot.
bool WriteReportPdf(const ReportDocument& doc, const QString& path, QString* error = nullptr);
// Sets the printer's paper and orientation for the report (the whole sheet is drawn on:
// the layouts keep their own margins, and forms need their places measured from the
// sheet's edge).
void SetUpPrinter(const ReportDocument& doc, QPrinter& printer);
// Prints the report on a printer as set up (the program's default printer unless the
// user chose another).
bool PrintReport(const ReportDocument& doc, QPrinter& printer, QString* error = nullptr);

// A value as the layout prints it: money grouped by thousands, counts without trailing
// zeros, whole numbers without a fraction.
QString FormatReportValue(const QVariant& value, ValueKind kind);

}  // namespace printing
