#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// Where a hospital sheet's goods are taken from, and the sheet date of the screen.
namespace hospital {

// The eight dispensing locations in their list order: the main pharmacy "داروخانه" and the
// sub-pharmacies "داروخانه فرعي1" to "داروخانه فرعي7".
QStringList DispensingLocations();
// The goods master's stock column of a location ("SUPDRU", "DR1" .. "DR7"); "" for a text
// that names no location.
QString StockColumnOf(const QString& location);

// What the location box "ComboBox8" holds after its text changed to typed: a single digit
// "0" to "7" becomes its location, a location's own name (picked from the list) stays, and
// anything else empties the box.
QString LocationBoxText(const QString& typed);

// The screen's date fields: "Edit12" the Solar Hijri date "yyyy/mm/dd", "Edit154" its eight
// digits, "Edit28" its year.
struct ScreenDate {
  QString date, digits, year;
  bool operator==(const ScreenDate&) const = default;
};
ScreenDate ScreenDateOf(const QString& shamsiDate);

// The operating system's short date as digits in either order, year first ("2026/12/10")
// or day first ("10/12/2026"), read as a Gregorian date; std::nullopt for a text that is
// neither (a two-digit year, a month name).
std::optional<QDate> ReadShortDate(const QString& shortDate);
// The screen's date fields for that short date; empty fields when it cannot be read.
ScreenDate ScreenDateOfShortDate(const QString& shortDate);

}  // namespace hospital
