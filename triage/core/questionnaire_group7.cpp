#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup7(Tables& t) { (void)t; }

}  // namespace triage
