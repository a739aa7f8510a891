#include "common/core/typed_text.h"

namespace common {

QString QuotedInput(const QString& typed) {
  constexpr int kMost = 40;
  const QString whole = typed.trimmed();
  QString line = whole.section(QLatin1Char('\n'), 0, 0).trimmed();
  if (line.size() > kMost) line = line.left(kMost);
  if (line.size() < whole.size()) line += QChar(0x2026);
  return line;
}

}  // namespace common
