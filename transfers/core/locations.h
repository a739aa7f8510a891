#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "goods/core/stock.h"

// The stock locations a transfer line names by their Persian texts, each one stock column
// of the goods row "D".
namespace transfers {

inline const QString kPharmacy = QStringLiteral("داروخانه");
inline const QString kStore1 = QStringLiteral("انبار1");

// The eleven names, in the order of the location table.
const QStringList& LocationNames();
// The location a name stands for; std::nullopt for any other text.
std::optional<goods::Location> LocationOf(const QString& name);

// The names the screen's pickers offer ("داروخانه", "انبار1").
QStringList PickerLocations();
// The picker rule: picking one of the two offered names sets the other picker to the
// other name; any other text is cleared.  Returns {this picker, other picker} texts;
// the other picker's text is empty when it should stay as it is.
struct PickerTexts {
  QString self, other;
};
PickerTexts PickLocation(const QString& text);

}  // namespace transfers
