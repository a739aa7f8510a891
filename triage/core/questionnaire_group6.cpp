#include "triage/core/questionnaire.h"

namespace triage {

void AddGroup6(Tables& t) { (void)t; }

}  // namespace triage
