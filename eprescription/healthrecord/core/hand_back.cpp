/*
 * Turns an insurer code and a box code into a quick code, by two fixed tests and then a table.
 */
#include "eprescription/healthrecord/core/hand_back.h"

namespace eprescription::healthrecord {

std::optional<QString> SaleTypeQuickCode(const QString& insurerCode, const QString& boxCode) {
  // The insurer is tested before the box: insurer "5" with box "26.1" gives "23", not "11".
  if (insurerCode == QLatin1String("5")) return QStringLiteral("23");
  if (insurerCode == QLatin1String("3")) return QStringLiteral("19");
  static const struct {
    const char* box;
    const char* code;
  } byBox[] = {{"1", "5"},     {"2", "5"},     {"16", "5"},    {"26.1", "11"}, {"26.11", "12"},
               {"26.9", "13"}, {"26.3", "14"}, {"26.4", "18"}, {"27.7", "21"}};
  for (const auto& b : byBox)
    if (boxCode == QLatin1String(b.box)) return QString::fromLatin1(b.code);
  return std::nullopt;
}

}  // namespace eprescription::healthrecord
