/*
 * Holds the one session object, created on the first call.
 */
#include "common/core/session.h"

namespace common {
SessionState& Session() {
  static SessionState state;
  return state;
}
}  // namespace common
