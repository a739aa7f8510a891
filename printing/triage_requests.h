#pragma once
#include "printing/report_request.h"

namespace printing {

// The influenza triage's viewer (TForm118): the records panel's four report choices and
// the follow-up visit's print.
const RequestTable& TriageViewerRequests();

}  // namespace printing
