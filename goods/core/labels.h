#pragma once
#include <QString>
#include <QVector>

#include "common/core/money.h"

// Barcode labels: the four-digit code every label of a sheet carries, and the choice of
// the labels to print on a sheet of rows × columns.
namespace goods {

// The text with the Persian (۰-۹) and Arabic-Indic (٠-٩) digits a Persian keyboard types
// replaced by the Latin digits the system stores and compares.
using common::LatinDigits;

// What registering a typed code gives.
struct LabelCode {
  enum Outcome {
    kAccepted,  // code holds the code; the sheet may be printed
    kKept,      // "-" with the database choice ticked: nothing changes
    kRefused,   // message says why; nothing may be printed until a code is accepted
  };
  Outcome outcome = kRefused;
  QString code;     // the code as typed, trimmed ("1234")
  QString message;  // Persian, for kRefused
  QString barcodeText() const { return QLatin1Char('*') + code + QLatin1Char('*'); }  // for a Code 39 font
};

// What the code and price fields of the label windows take as typed: digits (Latin,
// Persian or Arabic-Indic, as a Persian keyboard gives them), the point and the blank.
inline const QString kLabelFieldPattern = QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669. ]*");

inline constexpr int kLowestLabelCode = 1000;
inline constexpr int kHighestLabelCode = 9999;

// A code is a whole number from 1000 to 9999.  fromDatabase: the choice "چاپ
// باركدازبانك اطلاعاتي", under which "-" keeps the earlier code.
LabelCode CheckLabelCode(const QString& typed, bool fromDatabase);

// The tick boxes of a sheet's labels, numbered 1.. left to right, top to bottom.
class LabelGrid {
 public:
  LabelGrid(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int count() const { return rows_ * columns_; }
  int row(int label) const { return (label - 1) / columns_ + 1; }
  int column(int label) const { return (label - 1) % columns_ + 1; }

  bool ticked(int label) const { return ticks_.at(label - 1); }
  void setTicked(int label, bool on) { ticks_[label - 1] = on; }
  // A row's or a column's delete box: ticking it unticks all its labels, unticking it
  // ticks them all again, whatever they were before.
  void deleteRow(int row, bool on);
  void deleteColumn(int column, bool on);
  QVector<int> tickedLabels() const;

 private:
  int rows_, columns_;
  QVector<bool> ticks_;
};

}  // namespace goods
