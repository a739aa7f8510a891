#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup5(Tables& t) { (void)t; }

}  // namespace triage
