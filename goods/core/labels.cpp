/*
 * Checks a typed label code against the allowed range and keeps the tick states of a sheet's
 * labels in one row-by-row vector, where label n sits at index n - 1.
 */
#include "goods/core/labels.h"

namespace goods {

LabelCode CheckLabelCode(const QString& typed, bool fromDatabase) {
  LabelCode out;
  const QString code = LatinDigits(typed.trimmed());
  if (fromDatabase && code == QLatin1String("-")) {
    out.outcome = LabelCode::kKept;
    return out;
  }
  bool ok = false;
  const int value = code.toInt(&ok);
  bool digitsOnly = !code.isEmpty();
  // toInt also takes a sign, so "+1234" would pass the range test; this loop refuses it.
  for (QChar c : code) digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!ok || !digitsOnly || value < kLowestLabelCode || value > kHighestLabelCode) {
    out.message = QStringLiteral("کد باركد بايد عددي چهاررقمي از 1000 تا 9999 باشد");
    return out;
  }
  out.outcome = LabelCode::kAccepted;
  out.code = code;
  return out;
}

LabelGrid::LabelGrid(int rows, int columns) : rows_(rows), columns_(columns), ticks_(rows * columns, true) {}

void LabelGrid::deleteRow(int row, bool on) {
  // With 3 columns, row 2 covers the indexes 3 to 5, which are the labels 4 to 6.
  for (int c = 1; c <= columns_; ++c) ticks_[(row - 1) * columns_ + c - 1] = !on;
}

void LabelGrid::deleteColumn(int column, bool on) {
  for (int r = 1; r <= rows_; ++r) ticks_[(r - 1) * columns_ + column - 1] = !on;
}

QVector<int> LabelGrid::tickedLabels() const {
  QVector<int> out;
  for (int i = 0; i < ticks_.size(); ++i)
    if (ticks_[i]) out.append(i + 1);
  return out;
}

}  // namespace goods
