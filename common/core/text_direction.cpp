#include "common/core/text_direction.h"

namespace common {

// LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE: an isolate, not an embedding, so that
// the text around it (a second line with brackets, say) cannot turn it round.
QString LeftToRightRun(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

QString WithoutDirectionMarks(QString text) {
  text.removeIf([](QChar c) {
    const char16_t u = c.unicode();
    // LRM, RLM, ALM; LRE ... RLO; LRI ... PDI
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
  });
  return text;
}

}  // namespace common
