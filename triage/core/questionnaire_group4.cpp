#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup4(Tables& t) { (void)t; }

}  // namespace triage
