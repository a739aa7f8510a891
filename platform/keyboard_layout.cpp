/*
 * Keeps the last requested layout, its handle and a request count in file-wide state, and passes
 * each request on to the installed switcher.
 */
#include "platform/keyboard_layout.h"

namespace platform {
namespace {
QString g_active;
int g_count = 0;
quintptr g_handle = 0;
LayoutSwitcher g_switcher;
}  // namespace

quintptr ActivateKeyboardLayout(const QString& layoutId) {
  g_active = layoutId;
  ++g_count;
  // Read as hexadecimal: "00000429" gives 0x429 (1065), and text that is not hexadecimal gives 0.
  g_handle = layoutId.toULongLong(nullptr, 16);
  if (g_switcher) g_switcher(layoutId);
  return g_handle;
}

QString ActiveKeyboardLayout() { return g_active; }
int KeyboardLayoutActivations() { return g_count; }
void SetKeyboardLayoutSwitcher(LayoutSwitcher switcher) { g_switcher = std::move(switcher); }

}  // namespace platform
