#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
class Query;
}

// The reception's admissions: registration with the physician's queue number and its
// fee row, deletion into the logs, the in-place correction, and the look-ups around
// them.  Widget-free; the reception window parses nothing but hands the typed texts.
namespace clinic {

// Visit states of "PPDARMANGAH"."VISITSHOD1".
inline const QString kWaiting = QStringLiteral("-");
inline const QString kVisited = QStringLiteral("ويزيت گرديد");
inline const QString kCancelled = QStringLiteral("انصراف");
// Work groups with a meaning of their own.
inline const QString kPharmacyGroup = QStringLiteral("داروخانه");
inline const QString kReceptionistGroup = QStringLiteral("مسول پذيرش");
inline const QString kEmergencyGroup = QStringLiteral("اورژانس");
// Sale types with a meaning of their own at the reception.
inline const QString kOrgans = QStringLiteral("ORGANS");

// ---- One admission as stored (the day list's rows) ----
struct Admission {
  qint64 key = 0;          // PRIMAR
  qint64 queueNumber = 0;  // NUMBERPZ
  QString booklet;         // NUMBARDAFTAR
  QString firstName, lastName, relation;  // NAMEBEMAR, NAMEBEMARB, RILATION
  QString fileNumber;      // CODMLI
  int age = 0;             // CN
  QString sex;             // VAZEYT
  QString insurer;         // NOF
  QString company;         // NAMECO
  QString physicianFirst, physicianLast, speciality, specialityCode, councilNumber, personalCode;  // NAMEPZ … pasword
  common::Rials tariff = 0;  // TAREFE
  QString workGroup;         // grohcar
  common::Rials total = 0;   // MABLAGHKOL
  QString date, time;        // TRIKHP, SAATP
  QString admittedBy;        // paziresh
  QString notes;             // TOZIHAT
  QString visitState, visitTime, visit3;  // VISITSHOD1..3
};

// ---- Registration ("F1 ثبت پذيرش") ----
// The entry panel's texts as typed; names after the controls that hold them.
struct AdmissionDraft {
  QString fileNumber;      // Edit19
  QString booklet;         // Edit5
  QString firstName;       // Edit6
  QString lastName;        // Edit7
  QString relation;        // Edit8
  QString age;             // Edit31: empty, or whole years 0 to 150
  QString sex;             // ComboBox1
  QString insurer;         // Edit28 (the sale type's name)
  QString company;         // DBEdit27
  QString physicianFirst;  // Edit13
  QString physicianLast;   // Edit23
  QString speciality;      // Edit14
  QString specialityCode;  // Edit38
  QString councilNumber;   // Edit43
  QString personalCode;    // Edit32
  QString tariff;          // Edit37
  QString workGroup;       // Edit18
  QString amount;          // Edit15, whole rials
  QString technicalFee;    // Edit16, whole rials or empty
  QString notes;           // Memo1
  QString date;            // Edit2, the working date "yyyy/mm/dd"
  QString time;            // Edit3, the reception clock
  QString admittedBy;      // Edit12
  QString operatorFirst;   // DBEdit10: u.family of the logged-in user
  QString operatorFamily;  // DBEdit11: u.name
};

enum class RegistrationStatus {
  kRegistered,
  kNoInsurer,       // Edit28 empty: nothing written, silently
  kReceptionist,    // the physician's group is "مسول پذيرش": nothing written, silently
  kMissingField,    // a required field is empty: silently, the focus on `field`
  kBadValue,        // age, amount, fee or tariff that is no number, or a text too long: `message`
};

struct RegistrationResult {
  RegistrationStatus status = RegistrationStatus::kRegistered;
  QString field;    // the control to focus ("Edit7", "Edit15", ...) when refused
  QString message;  // Persian, for kBadValue
  qint64 key = 0;          // the new admission's PRIMAR
  qint64 queueNumber = 0;  // its NUMBERPZ
  QString booklet;         // as stored ("10", "25" defaults)
  bool ok() const { return status == RegistrationStatus::kRegistered; }
};

// Checks the draft, then in one transaction: the queue number (the latest admission of
// that date and physician, by key, plus one; 1 for the first) under a lock per physician
// and day, the admission and its fee row.  A refusal writes nothing.
RegistrationResult RegisterAdmission(db::Connection& conn, const AdmissionDraft& draft);

// ---- The day list ----
enum class DayOrder { kByKey, kByPhysicianAndNumber };
std::vector<Admission> DayAdmissions(db::Connection& conn, const QString& date, DayOrder order);
// Today's admission by its queue number (Enter in "Edit11"); a text that is no number finds none.
std::vector<Admission> DayAdmissionsByNumber(db::Connection& conn, const QString& date, const QString& number);
std::optional<Admission> ReadAdmission(db::Connection& conn, qint64 key);

// ---- Deletion ("حذف") and correction ("ويرايش توضيحات") ----
struct DeletionRequest {
  qint64 key = 0;
  Admission listed;       // the admission as the list showed it
  QString date, time;     // Edit2, Edit3
  QString operatorName;   // Edit12
  QString jobCode;        // Form1.DBEdit7
  bool accessCodeTyped = false;  // Edit17 holds the manager access code (a set, non-empty code)
};
enum class DeletionStatus {
  kDeleted,
  kOrgansLocked,     // an "ORGANS" admission and a job code other than "1": silently
  kVisitedLocked,    // visited, without the access code: silently
  kSeveralFeeRows,   // two or more fee rows: nothing deleted, silently
  kChangedElsewhere, // gone or changed since it was listed: `message`
};
struct DeletionResult {
  DeletionStatus status = DeletionStatus::kDeleted;
  QString message;
  bool ok() const { return status == DeletionStatus::kDeleted; }
};
// In one transaction under lock: logs the admission in "ZPPDARMANGAH" and its fee row (or
// empty fee columns) in "ZPDARMANGAH", removes both.
DeletionResult DeleteAdmission(db::Connection& conn, const DeletionRequest& request);

struct CorrectionResult {
  bool ok = true;
  QString message;
};
// Writes the notes and booklet number of one admission; one gone since it was listed is
// refused.  Given the admission as listed, only what differs from it is written, while it
// still holds what was listed (db::RowEdit): one changed there elsewhere meanwhile is
// refused with db::Dataset::kRowChangedElsewhere.
CorrectionResult CorrectAdmission(db::Connection& conn, qint64 key, const QString& notes, const QString& booklet,
                                  const Admission* read = nullptr);

// ---- Reading admissions by other statements ----
// The columns, in the order ReadAdmissionRows reads them, for "SELECT <list> FROM PPDARMANGAH ...".
QString AdmissionColumnList();
// Every row of an executed statement that selected AdmissionColumnList().
std::vector<Admission> ReadAdmissionRows(db::Query& q);

// ---- Earlier visit by booklet (Enter in "Edit5") ----
struct EarlierVisit {
  QString firstName, lastName, fileNumber;  // NAMEBEMAR, NAMEBEMARB, CODMLI of the latest admission
};
// Nothing for the insurer "شرکت vov" (kaf and yeh folded) or a booklet never admitted.
std::optional<EarlierVisit> LatestVisitOfBooklet(db::Connection& conn, const QString& booklet, const QString& insurer);

// ---- Physicians ("ppezeshk") ----
struct Physician {
  qint64 key = 0;
  QString first, last, speciality, workGroup, personalCode, specialityCode, councilNumber;
  common::Rials tariff = 0;
};
// By personal code ("pasword"); an empty code finds nobody.
std::optional<Physician> PhysicianByCode(db::Connection& conn, const QString& code);
// The list ordered by work group and family name; with a prefix, the family names that
// begin with it ("%" and "_" literal).
std::vector<Physician> Physicians(db::Connection& conn, const QString& lastNamePrefix = QString());

// ---- Sale types by quick code ("Edit29") ----
// The name of the sale type with this quick code; empty when none (or no number).
QString InsurerByQuickCode(db::Connection& conn, const QString& code);

// ---- Small rules of the entry panel ----
// The relation letters: "ف" -> "فرزند", "فر" -> "فردسرپرست", ...; any other text as it is.
QString ExpandRelationLetters(const QString& text);
// Whether the clock text "hh:mm:ss" is one at which the working date follows the main
// window's again (00:00:02, 00:00:12, ... 00:00:52).
bool TakesNewDay(const QString& clock);
// Whether a sale type's name is the one left out of the earlier-visit look-up and the
// received-amounts report ("شرکت vov", with kaf and yeh either way).
bool IsVovCompany(const QString& insurer);

// For tests: runs inside the unit of work at the step named, so that a failure thrown
// there shows that nothing of the registration or deletion stays.
enum class AdmissionStep {
  kAdmissionWritten,  // the registration wrote the admission, not yet its fee row
  kDeletionLogged,    // the deletion logged both rows and removed the fee row, not yet the admission
};
void SetAdmissionStepHookForTesting(std::function<void(db::Connection&, AdmissionStep)> hook);

}  // namespace clinic
