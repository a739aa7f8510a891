/*
 * Feeds the grid of prescription lines: it colours each row by the line's state, turns flag values
 * into words and lets only the requested count be edited. Values come from the dataset through the
 * base DatasetModel, while the row colours look up their columns by name. An edit is passed with
 * the line's PRIMAR to the storeCount callback, which must be set for editing to work.
 */
#include "eprescription/social_security/tform148_parts.h"

#include <QColor>

#include "db/dataset.h"

namespace eprescription::social_security::parts {

namespace {
const QColor kLineBackground(193, 255, 255);

// The words the grid shows for a flag column (nothing for other columns).
std::optional<QString> FlagText(const QString& field, const QString& value) {
  // An empty string means a flag with nothing to show, while nullopt leaves the value as it is.
  // The senses differ: InsuranceStatus "0" gives a word and "1" a blank, HospitalDrug the reverse.
  const bool one = value == QLatin1String("1");
  if (field == QLatin1String("InsuranceStatus")) return one ? QString() : QStringLiteral("نيست");
  if (field == QLatin1String("IsInDoctorSpecialty")) return one ? QString() : QStringLiteral("متخصص");
  if (field == QLatin1String("RequiresBarcodeInquiry")) return one ? QStringLiteral("نيازمند") : QString();
  if (field == QLatin1String("NeededToHaveFile")) return one ? QStringLiteral("پرونده") : QString();
  if (field == QLatin1String("HospitalDrug")) return one ? QStringLiteral("است") : QString();
  if (field == QLatin1String("NOEFRO")) return value == QLatin1String("0") ? QString() : QStringLiteral("است");
  return std::nullopt;
}
}  // namespace

QString LinesModel::field(const QModelIndex& index) const {
  return index.column() < columns.size() ? columns[index.column()].field : QString();
}

QVariant LinesModel::rowValue(int row, const char* column) const {
  db::Dataset* d = dataset();
  if (!d) return {};
  const int i = d->fieldIndex(QLatin1String(column));
  // An unknown column gives an invalid value, not an error.
  return i < 0 ? QVariant() : d->valueAt(row, i);
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::BackgroundRole) return kLineBackground;
  if (role == Qt::ForegroundRole) {
    // Tested first, so a line that needs a barcode inquiry and has InsuranceStatus "0" is blue,
    // not red.
    if (db::Dataset::displayText(rowValue(index.row(), "RequiresBarcodeInquiry")) == QLatin1String("1"))
      return QColor(Qt::blue);
    if (db::Dataset::displayText(rowValue(index.row(), "InsuranceStatus")) == QLatin1String("0")) return QColor(Qt::red);
    return QColor(Qt::black);
  }
  if (role == Qt::DisplayRole) {
    const QString value = common::DatasetModel::data(index, role).toString();
    if (const std::optional<QString> flag = FlagText(field(index), value)) return *flag;
    return value;
  }
  return common::DatasetModel::data(index, role);
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = common::DatasetModel::flags(index);
  if (field(index) == QLatin1String("RequestedCount")) f |= Qt::ItemIsEditable;
  return f;
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || field(index) != QLatin1String("RequestedCount") || !storeCount) return false;
  const qint64 line = rowValue(index.row(), "PRIMAR").toLongLong();
  // An empty answer from storeCount means the count was stored; any text makes the edit fail.
  return storeCount(line, value.toString()).isEmpty();
}

}  // namespace eprescription::social_security::parts
