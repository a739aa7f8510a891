#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup1(Tables& t) { (void)t; }

}  // namespace triage
