#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup2(Tables& t) { (void)t; }

}  // namespace triage
