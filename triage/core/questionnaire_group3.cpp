#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup3(Tables& t) { (void)t; }

}  // namespace triage
