/*
 * Maps the Persian location names to goods::Location by exact comparison and pairs the two names
 * the pickers offer.
 */
#include "transfers/core/locations.h"

namespace transfers {

const QStringList& LocationNames() {
  static const QStringList names = [] {
    QStringList n = {kPharmacy, kStore1, QStringLiteral("انبار2"), QStringLiteral("انبار3")};
    for (int i = 1; i <= 7; ++i) n << QStringLiteral("داروخانه فرعي%1").arg(i);
    return n;
  }();
  return names;
}

std::optional<goods::Location> LocationOf(const QString& name) {
  if (name == kPharmacy) return goods::Location::kPharmacy;
  if (name == kStore1) return goods::Location::kStore1;
  if (name == QStringLiteral("انبار2")) return goods::Location::kStore2;
  if (name == QStringLiteral("انبار3")) return goods::Location::kStore3;
  const QString sub = QStringLiteral("داروخانه فرعي");
  // Exactly one character may follow the prefix: an ending of 3 gives sub-pharmacy 3, while 0, 8,
  // 9 and two-digit endings give nullopt. digitValue also reads Persian digits and returns -1 for
  // a character that is no digit.
  if (name.size() == sub.size() + 1 && name.startsWith(sub)) {
    const int n = name.back().digitValue();
    if (n >= 1 && n <= 7) return goods::SubPharmacyLocation(n);
  }
  return std::nullopt;
}

QStringList PickerLocations() { return {kPharmacy, kStore1}; }

PickerTexts PickLocation(const QString& text) {
  if (text == kStore1) return {text, kPharmacy};
  if (text == kPharmacy) return {text, kStore1};
  return {QString(), QString()};
}

}  // namespace transfers
