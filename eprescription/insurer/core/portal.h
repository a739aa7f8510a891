#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

namespace db {
class Connection;
}

// The social-security insurer's web-prescription portal, opened from the health insurer's
// window: the prescription as the portal takes it, the script texts that fill the
// portal's pages, the checks before opening, and the comparison of the lines with what
// went to the portal.  No widgets; the window and its browser page are elsewhere.
namespace eprescription::insurer {

// One line as it goes to the portal: the generic code ("COD5") and four whole numbers,
// the count ("NAMBER"), times a day ("TEDADROZE"), the dose ("TEDADJAM") and the unit
// price ("SALE").
struct PrescriptionDetail {
  QString drugCode;
  qint64 drugNum = 0, timesADay = 0, dose = 0, price = 0;
};
// The prescription as it goes to the portal.  custType is the prescription type, 1 to 7
// (0 when none was chosen).
struct PrescriptionInfo {
  QString bletSerial, doctorId, prescDate, mobile;
  int custType = 0;
  std::vector<PrescriptionDetail> details;
};

// The prescription types in the order of their list ("نام بيمه"); type n is item n - 1.
QStringList PrescriptionTypes();
// The portal's customer-type code of a prescription type ("3020" ...; none for 3023);
// empty for any other value.
QString CustomerTypeCode(int custType);

// Script texts.  Every value is written as a script string literal, so that a quote, a
// backslash or a line break reaches the field as typed and nothing typed runs as script.
QString ScriptString(const QString& value);
// "window.frames[n]." for a frame number of 0 or more, else empty (the top page).
QString FramePrefix(int frame);
QString SetValueScript(const QString& id, int frame, const QString& value);
QString ClickScript(const QString& id, int frame);
QString ClosePortalDialogScript(const QString& id);
// A script whose answer is the element's value as text, empty when anything fails.
QString ReadValueScript(const QString& id, int frame);
// A mark left on the document now in the frame (the top page below 0), and a script
// that answers true once another document has replaced it and finished loading.
QString MarkDocumentScript(int frame);
QString DocumentReplacedScript(int frame);

// The portal's base address: a site setting, empty until set.
inline const QString kPortalAddressKey = QStringLiteral("web-prescription-portal/address");
QString ReadPortalAddress(db::Connection& conn);
void SavePortalAddress(db::Connection& conn, const QString& address);
// The login page and the prescription-entry page under a base address.
QUrl LoginPage(const QString& base);
QUrl EntryPage(const QString& base);
// Whether an address is the entry page, without regard to letter case.
bool IsEntryPage(const QUrl& address, const QString& base);

// What the window and the dispensing screen give the opening.
struct PortalOpening {
  Owner owner;
  int prescriptionType = 0;  // 1 to 7, 0 when none is chosen
  QString mobile;            // the insured person's mobile ("Edit1")
  QString user, password;    // the portal's login
  QString insuredNumber;     // the dispensing screen's insured number
  QString councilNumber;     // the physician's council number
  QString visitDate;         // the dispensing date, "yyyy/mm/dd"
};
inline const QString kNoPrescriptionType = QStringLiteral("نام بيمه راانتخاب کنيد");
inline const QString kNoMobile = QStringLiteral("شماره موبايل راواردکنيد");
inline const QString kNoPortalUser = QStringLiteral("واردکنيد User");
inline const QString kNoPortalPassword = QStringLiteral("واردکنيد Pass");
inline const QString kNoInsuredNumber =
    QStringLiteral("شماره بيمه شده (کد ملي) بيمار خالي است؛ نسخه به سايت فرستاده نشد.");
inline const QString kNoPortalAddress =
    QStringLiteral("نشاني سايت تامين اجتماعي در تنظيمات داروخانه ثبت نشده است.");
// The first check that fails, in the order the operator fills the panel; empty when the
// portal may open.  The address is checked by the opening itself.
QString PortalRefusal(const PortalOpening& o);

// The owner's prescription lines, in the grid's order, with the opening's texts trimmed.
PrescriptionInfo CollectPrescriptionInfo(db::Connection& conn, const PortalOpening& o);
// The index of the first detail whose trimmed code equals the trimmed code without
// regard to letter case, or -1.
int FindPrescriptionDrug(const PrescriptionInfo& info, const QString& code);
// A detail already matched to a line carries this code, so that it matches no other.
inline const QString kMatchedDrugCode = QStringLiteral("XXX");

// The marks of the comparison, written into the line's "CONTOROL1" (the column "بهاء کل").
enum PortalMark { kPortalSame = 0, kPortalDiffers = 1, kPortalMissing = 2, kPortalOnly = 3 };
// The rows the comparison adds for drugs only at the portal are the owner's, marked 3,
// and carry "a14" = 1 (both: the grid lets an operator type into either column alone):
// they are no lines of the prescription.  The condition that keeps them out of what
// reads the prescription's lines.
QString PrescriptionLineCondition();
struct PortalComparison {
  int same = 0, differing = 0, missing = 0, onlyAtPortal = 0;
};
// Marks each of the owner's lines against the details (each detail matches one line),
// and adds the details no line matched.  The owner's rows of an earlier comparison go
// first.  One transaction.
PortalComparison ComparePortalResult(db::Connection& conn, const Owner& owner, PrescriptionInfo info);
// The owner's rows the comparison added go (leaving the window); returns how many.
int RemovePortalOnlyRows(db::Connection& conn, const Owner& owner);
// After a comparison the grid lets only these columns be edited, until a prescription
// is fetched or viewed again, the window starts again, or the portal opens again.
QStringList ColumnsEditableAfterComparison();

// The steps "F1   ثبت" runs on the portal's pages, in order.
struct PortalStep {
  enum Kind {
    kLoad,              // text: an address, loaded and waited for
    kEnterPage,         // the entry page, loaded and waited for unless it is the page shown
    kStartDialogCloser, // the portal's message dialog closed every 500 ms, 21 times
    kSet,               // id, frame, text: a field's value
    kScript,            // text: a script on the top page
    kWaitValue,         // id, frame: until the field holds more than blanks
    kMarkPage,          // frame: the document now there, to see it replaced
    kClick,             // id, frame
    kWaitPage,          // frame: until the marked document was replaced and loaded
  };
  Kind kind;
  QString id;
  int frame = -1;
  QString text;
  bool operator==(const PortalStep&) const = default;
};
std::vector<PortalStep> FillSteps(const PrescriptionInfo& info);
// The steps of the window's opening: a blank page, then the login page with the user
// and the password filled; the operator completes the login on the page.
std::vector<PortalStep> LoginSteps(const QString& base, const QString& user, const QString& password);
// "ورود" alone: the entry page and the dialog closer.
std::vector<PortalStep> EntrySteps();

// The login page's two fields.
inline const QString kPortalUserField = QStringLiteral("ctl00_ContentPlaceHolder1_txtUID");
inline const QString kPortalPasswordField = QStringLiteral("ctl00_ContentPlaceHolder1_txtPass");
inline const QString kPortalDialog = QStringLiteral("ctl00_msgMain_dlgMessageDialog");

}  // namespace eprescription::insurer
