#pragma once
#include <QString>
#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QWidget;

// The fields that show a registered sheet's header while it is reviewed or edited: each
// takes the place of the entry field that holds the same value while a sheet is entered
// (beside it in its layout, hidden until shown in its stead), so the screen keeps its look
// and its size.
namespace hospital {

// The stored field put beside the entry field in the entry field's layout, hidden.
void PlaceOver(QWidget* entry, QWidget* stored);
// The stored field shown in the entry field's place (on), or the entry field again.
void ShowInstead(QWidget* entry, QWidget* stored, bool on);

// A header column as text ("" for a missing or null value).
QString HeaderText(const QVariantMap& header, const char* column);
// A header amount as the totals show it: whole rials with group separators.
QString HeaderAmount(const QVariantMap& header, const char* column);

// A read-only field of the stored header (it takes no focus).
QLineEdit* StoredField(QWidget* parent, const char* name, bool latin);
// A read-only box of the stored header showing one value.
QComboBox* StoredBox(QWidget* parent, const char* name);
void ShowInBox(QComboBox* box, const QString& value);

}  // namespace hospital
