/*
 * Ties typed digits and stock columns to the list of dispensing locations, and turns a Gregorian
 * short date into the screen's Solar Hijri fields. A location's index in the list is both the
 * digit that picks it and the number in a sub-pharmacy's column, so the list order must stay as it
 * is.
 */
#include "hospital/sheet/core/locations.h"

#include <QRegularExpression>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"

namespace hospital {

QStringList DispensingLocations() {
  QStringList out{QStringLiteral("داروخانه")};
  for (int i = 1; i <= 7; ++i) out << QStringLiteral("داروخانه فرعي%1").arg(i);
  return out;
}

QString StockColumnOf(const QString& location) {
  const int i = DispensingLocations().indexOf(location);
  if (i < 0) return {};
  // Index 0, the main pharmacy, has a column name of its own; index 3 gives "DR3".
  return i == 0 ? QStringLiteral("SUPDRU") : QStringLiteral("DR%1").arg(i);
}

QString LocationBoxText(const QString& text) {
  const QStringList all = DispensingLocations();
  if (all.contains(text)) return text;
  const QString typed = common::LatinDigits(text);  // a Persian keyboard's digits too
  // The bounds keep the index within the eight entries; "8" or "12" falls through and empties the
  // box.
  if (typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('7'))
    return all.at(typed[0].unicode() - '0');
  return {};
}

ScreenDate ScreenDateOf(const QString& shamsiDate) {
  const QString digits = common::ShamsiDigits(shamsiDate);
  if (digits.isEmpty()) return {};
  // The year is cut from the text as given, so the text must begin with its four-digit year.
  return {shamsiDate, digits, shamsiDate.left(4)};
}

std::optional<QDate> ReadShortDate(const QString& shortDate) {
  static const QRegularExpression kShape(QStringLiteral("^\\s*(\\d{1,4})\\D(\\d{1,2})\\D(\\d{1,4})\\s*$"));
  const QRegularExpressionMatch m = kShape.match(shortDate);
  if (!m.hasMatch()) return std::nullopt;
  const QString first = m.captured(1), last = m.captured(3);
  QDate date;
  // The four-digit end is the year: "10/12/2026" reads as 10 December 2026, while "10/12/26"
  // leaves the date null and is rejected below, as month 13 is.
  if (first.size() == 4 && last.size() <= 2) date = QDate(first.toInt(), m.captured(2).toInt(), last.toInt());
  else if (last.size() == 4 && first.size() <= 2) date = QDate(last.toInt(), m.captured(2).toInt(), first.toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

ScreenDate ScreenDateOfShortDate(const QString& shortDate) {
  const std::optional<QDate> date = ReadShortDate(shortDate);
  if (!date) return {};
  return ScreenDateOf(common::MiladiToShamsi(*date));
}

}  // namespace hospital
