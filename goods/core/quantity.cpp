#include "goods/core/quantity.h"

#include <QLocale>

namespace goods {

QString ValueText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    // A stock figure has at most four decimals: its shortest text read as a count loses
    // nothing and is written without exponent.
    bool rounded = true;
    const common::Parsed<common::Quantity> q = common::Quantity::ParseStored(
        QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest), &rounded);
    if (q && !rounded) return q->toString();
    QString t = QString::number(value.toDouble(), 'f', 6);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
    return t;
  }
  return value.toString();
}

}  // namespace goods
