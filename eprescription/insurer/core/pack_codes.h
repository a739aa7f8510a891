#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

// The authenticity codes of the packs of the owner's lines ("insurer_pack_code"): a code
// scanned and registered with the insurer for a line, its reactivation, which alone takes
// it off the list, and the deletion of a line whose codes the insurer holds.  Both calls
// change the code's state at the insurer and go through the journal of outside calls.
// Also the staging row and lines of the prescription's two prints.
namespace eprescription::insurer {

inline const QString kJournalPackCode = QStringLiteral("pack_code");
inline const QString kJournalPackCodeRelease = QStringLiteral("pack_code_release");
// The request a release is claimed by: the code of one pack-code row ("PRIMAR").
QString PackCodeReleaseKey(qint64 row, const QString& packCode);

// The code a scan gives: a text of exactly 20 characters is the code itself; from a text of
// 35 characters or more, characters 19 to 38 (counted from 1; fewer when it ends sooner);
// both trimmed.  Nothing for any other length.
std::optional<QString> ExtractPackCode(const QString& scanned);

struct PackCodeRow {
  qint64 key = -1;  // "PRIMAR"
  QString code;     // "NBE"
  QString count;    // "TARHK1"
  qint64 line = -1; // "TARHK2"
};
// The codes of one of the owner's lines, in the order registered.
std::vector<PackCodeRow> PackCodesOf(db::Connection& conn, const Owner& owner, qint64 line);
// How many codes the owner's line holds.
int PackCodeCount(db::Connection& conn, const Owner& owner, qint64 line);

inline const QString kRegistered = QStringLiteral("استعلام کد اصالت با موقيعت انجام شد");
inline const QString kReactivated = QStringLiteral("فعال سازي مجدد کد اصالت با موفقيت انجام شد");
inline const QString kBadScan = QStringLiteral(
    "کد اسکن شده «%1» %2 نويسه دارد؛ کد اصالت 20 نويسه است يا از نويسه 19 تا 38 متني دست کم 35 نويسه اي.");
inline const QString kBadPackCount = QStringLiteral("تعداد «%1» بايد عدد صحيح بزرگتر از صفر باشد.");
inline const QString kCodeAlreadyListed =
    QStringLiteral("کد اصالت %1 پيش از اين براي قلم «%2» اين نسخه ثبت شده است.");
inline const QString kPackCodeUnknown = QStringLiteral(
    "نتيجه استعلام قبلي کد اصالت %1 (فرستاده شده در %2) معلوم نيست؛ پيش از ثبت دوباره، آن را از بيمه بپرسيد.");
inline const QString kReleaseUnknown = QStringLiteral(
    "نتيجه فعال سازي قبلي کد اصالت %1 (فرستاده شده در %2) معلوم نيست؛ پيش از فعال سازي دوباره، آن را از بيمه بپرسيد.");
inline const QString kNoCodeChosen = QStringLiteral("کد اصالتي انتخاب نشده است.");
inline const QString kReactivateQuestion = QStringLiteral("کد اصالت %1 فعال سازي و از فهرست اين قلم حذف شود؟");

struct PackCodeResult {
  QString message;        // the refusal, or what was wrong with the input; empty on success
  bool nothing = false;   // a field empty: nothing done
  QString code;           // the code taken from the scan (shown in the code field)
  qint64 row = -1;        // the row registered
  QString unrecorded;     // registered, but the journal could not keep the answer (the row was written)
  QString applyError;     // registered and kept in the journal, but the row was refused: the
                          // next registration of the code writes it without asking again
  qint64 unknown = -1;        // an earlier call of it went out, its outcome unknown (its journal row): nothing sent
};
// "ثبت": registers the scanned code for the owner's line with the count it covers.  A code
// already listed for any line of the prescription is refused before the inquiry; the count
// must be a whole number above zero; a line holds at most kMaxPackCodes codes.  On the
// insurer's acceptance the row is written; on its refusal nothing.
PackCodeResult RegisterPackCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line, const QString& scanned, const QString& count);

// "فعال سازي بارکد": reactivates one of the owner's codes at the insurer (the window asked
// first, default "خير"); only then does its row go.  A refusal keeps it.
struct ReleaseResult {
  QString message;
  bool released = false;
  QString unrecorded;
  QString applyError;  // released and kept in the journal, but the row stayed: the next
                       // reactivation takes it off without asking again
  qint64 unknown = -1;        // an earlier call of it went out, its outcome unknown (its journal row): nothing sent
};
ReleaseResult ReactivatePackCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                 const Owner& owner, qint64 row);

// The deletion of one of the owner's lines whose codes the insurer holds: each code is
// reactivated first, in order; at the first refusal the line stays with the codes not yet
// reactivated.  The line goes once none is left.  The window asks first.
inline const QString kDeleteLineWithCodesQuestion =
    QStringLiteral("اين قلم %1 کد اصالت ثبت شده دارد؛ کدها نزد بيمه فعال سازي و قلم حذف شود؟");
struct LineDeletion {
  QString message;       // why the line stays
  int reactivated = 0;
  bool deleted = false;
};
LineDeletion DeleteLineReleasingCodes(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                      const Owner& owner, qint64 line);

// The two prints of the prescription: "A5 چاپ تجويز" and "چاپ تجويز فيش".
inline const QString kPrintA5Layout = QStringLiteral("C/KprinttajvizA5");
inline const QString kPrintReceiptLayout = QStringLiteral("C/Kprinttajvizfish");
// The statement of the lines a print reads, the owner bound as ":owner".
QString PrintLinesSql();
// The header of a print, from the window: the physician's speciality, the patient's
// names, the visit date, the physician's council number and the patient's national code.
struct InsurerPrintHeader {
  QString speciality, firstName, lastName, visitDate, councilNumber, nationalCode;
};
// The owner's staging row ("BPRIN1") replaced by this one.
void StageInsurerPrint(db::Connection& conn, const Owner& owner, const InsurerPrintHeader& header);

}  // namespace eprescription::insurer
