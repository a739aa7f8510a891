#pragma once
#include "printing/report_request.h"

// The hospital screen's report windows: which layout each opens for the screen's choices.
// The conditions name the hospital screen's controls ("Form38.<control>") and the
// datasets it hands over ("Form38.ADOQuery9", the listed sheets; ...).
namespace printing {

const RequestTable& HospitalWardRequestEnglish();   // Form59
const RequestTable& HospitalWardRequestPersian();   // Form62
const RequestTable& HospitalSheetPrint();           // Form63: "گزارش نسخه"
const RequestTable& HospitalSheetTextPrint();       // Form64: "گزارش متن نسخه"
const RequestTable& HospitalGoodsLists();           // Form65
const RequestTable& HospitalDocumentReports();      // Form66
const RequestTable& HospitalReports();              // Form67, by the code in "Form38.Edit150"

}  // namespace printing
