#pragma once
// Helpers shared by the accounts window's files.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <array>
#include <functional>

#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "till/accounts/core/ledger_book.h"

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

namespace accounts_window {

// "" and the years from 1386 to this year plus yearsAhead.
QStringList YearItems(int yearsAhead);
// "" and "01" .. last.
QStringList NumberItems(int last);
// A year, month or day list: choices only.
QComboBox* DateBox(QWidget* parent, const QString& name, const QStringList& items);
// Shows a date "yyyy/mm/dd" in its three lists.
void SetBoxes(const std::array<QComboBox*, 3>& boxes, const QString& date);
// "yyyy/mm/dd" from three lists, "" while one of them is empty.
QString Composed(const std::array<QComboBox*, 3>& boxes);
using common::parts::Field;
using common::parts::ReadOnly;
using common::parts::UnfocusedButton;
void ColourRows(common::DBGrid* grid, std::function<QColor(db::Dataset&, int)> colour);
QString CellText(db::Dataset& ds, int row, const QString& column);
// Opens a list dataset on a statement, paged by the table's key.
void Open(db::Dataset* ds, const accounts::Statement& st, const QString& table, const QString& key);

}  // namespace accounts_window
