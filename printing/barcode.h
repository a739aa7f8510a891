#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

// Barcodes drawn as bars (black rectangles), so they print sharp at any resolution.
namespace printing {

enum class Symbology { Code39, Code128 };

struct BarcodeBars {
  QVector<QRectF> bars;  // across the symbol's width, each 1 tall
  QSizeF size;           // the whole symbol with its quiet zones, in the bars' units
  QString error;         // why the code cannot be drawn; empty when it can
  bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Encodes a code.  Code 39 takes digits, capital letters and " -.$/+%"; a code written
// for a barcode font, between the start and stop asterisks ("*1234*"), is taken without
// them.  Code 128 takes any ASCII text.
BarcodeBars EncodeBarcode(Symbology symbology, const QString& code);

// The code a Code 39 symbol holds for a text written for a barcode font: "*1234*" → "1234".
QString Code39Data(const QString& code);

}  // namespace printing
