#pragma once
#include "printing/amount_words_forms.h"
#include "printing/report_viewer.h"

namespace db {
class Connection;
}

// The printing windows, one instance each, reachable program-wide.
extern printing::TForm68* Form68;
extern printing::TForm83* Form83;
extern printing::TForm69* Form69;
extern printing::TForm70* Form70;

namespace printing {
// Creates the viewers and the amount-in-words windows once, at start.
void CreatePrintingWindows(db::Connection* conn);
void DestroyPrintingWindows();
}  // namespace printing
