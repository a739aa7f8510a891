/*
 * Creates, connects and destroys the hospital's seven report viewers, which are reached through
 * global pointers. Each class differs from the others only in the report set it hands to
 * ReportViewer and in its object name. The pointers are null until CreateHospitalViewers runs and
 * again after DestroyHospitalViewers, and the seven are made and removed as one group.
 */
#include "hospital/reports/hospital_viewers.h"

#include "printing/hospital_requests.h"

hospital::TForm59* Form59 = nullptr;
hospital::TForm62* Form62 = nullptr;
hospital::TForm63* Form63 = nullptr;
hospital::TForm64* Form64 = nullptr;
hospital::TForm65* Form65 = nullptr;
hospital::TForm66* Form66 = nullptr;
hospital::TForm67* Form67 = nullptr;

namespace hospital {

TForm59::TForm59(QWidget* parent) : ReportViewer(printing::HospitalWardRequestEnglish(), parent) {
  setObjectName(QStringLiteral("Form59"));
}
TForm62::TForm62(QWidget* parent) : ReportViewer(printing::HospitalWardRequestPersian(), parent) {
  setObjectName(QStringLiteral("Form62"));
}
TForm63::TForm63(QWidget* parent) : ReportViewer(printing::HospitalSheetPrint(), parent) {
  setObjectName(QStringLiteral("Form63"));
}
TForm64::TForm64(QWidget* parent) : ReportViewer(printing::HospitalSheetTextPrint(), parent) {
  setObjectName(QStringLiteral("Form64"));
}
TForm65::TForm65(QWidget* parent) : ReportViewer(printing::HospitalGoodsLists(), parent) {
  setObjectName(QStringLiteral("Form65"));
}
TForm66::TForm66(QWidget* parent) : ReportViewer(printing::HospitalDocumentReports(), parent) {
  setObjectName(QStringLiteral("Form66"));
}
TForm67::TForm67(QWidget* parent) : ReportViewer(printing::HospitalReports(), parent) {
  setObjectName(QStringLiteral("Form67"));
}

// Form59 stands for the whole group: once it exists, a further call returns at once and its
// connection is ignored. To change the connection this way, destroy the viewers first.
void CreateHospitalViewers(db::Connection* conn) {
  if (Form59) return;
  Form59 = new TForm59;
  Form62 = new TForm62;
  Form63 = new TForm63;
  Form64 = new TForm64;
  Form65 = new TForm65;
  Form66 = new TForm66;
  Form67 = new TForm67;
  // The list's type is spelled out because the pointers have different classes and a braced list
  // cannot deduce their common base.
  for (printing::ReportViewer* v : std::initializer_list<printing::ReportViewer*>{Form59, Form62, Form63, Form64,
                                                                                 Form65, Form66, Form67})
    v->setConnection(conn);
}

// The viewers are created without a parent, so no parent widget deletes them. As widgets they must
// go while the QApplication still exists.
void DestroyHospitalViewers() {
  delete Form59;
  delete Form62;
  delete Form63;
  delete Form64;
  delete Form65;
  delete Form66;
  delete Form67;
  // Clearing the pointers makes a second call harmless and lets CreateHospitalViewers build the
  // group again.
  Form59 = nullptr;
  Form62 = nullptr;
  Form63 = nullptr;
  Form64 = nullptr;
  Form65 = nullptr;
  Form66 = nullptr;
  Form67 = nullptr;
}

}  // namespace hospital
