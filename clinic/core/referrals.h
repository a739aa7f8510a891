#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "db/row_edit.h"
#include "db/schema.h"

namespace db {
class Connection;
class RowValues;
}

// Referral letters: the clinic sends an admitted patient elsewhere with a letter naming
// the kind of referral, a contracted centre and a speciality.  Widget-free; the referral
// window hands the typed texts.
//
// Tables:
//   "PZ1" kinds of referral ("MOAREFI"), "PZ2" contracted centres ("MARAKZ"), "PZ3"
//         specialities ("TAKHASOS"): one text each, keyed by "PRIMAR".
//   "PZ4" the letters, one row each, keyed by "PRIMAR" (64-bit, the database's).  "TRIKHA"
//         is the reception's date "yyyy/mm/dd" and "SAATA" its clock; "CN" the age and
//         "NUMBERPZ" the admission's queue number.  "medical_id", "grohcar" and "VAZEYT"
//         belong to other readers and are not written here.
// The print header goes with each report request (ReferralPrintHeader), so two
// workstations printing at once never share one.
namespace clinic {

inline constexpr const char* kReferralsModule = "clinic_referrals";
std::vector<db::Migration> ReferralMigrations();

struct Admission;

// What the reception hands over when it opens the referral window: the current
// admission's values, or nothing (its list is empty) and the entry fields stay as they were.
struct ReferralPatient {
  bool fromAdmission = false;
  QString nationalCode;     // CODMLI
  QString booklet;          // NUMBARDAFTAR
  QString firstName;        // NAMEBEMAR
  QString lastName;         // NAMEBEMARB
  QString relation;         // RILATION
  QString insurer;          // NOF
  QString queueNumber;      // NUMBERPZ
  QString physicianFirst;   // NAMEPZ
  QString physicianLast;    // NAMEPZB
  QString speciality;       // TAKHASOSPZ
  QString admittedBy;       // paziresh
  QString age;              // CN
};
ReferralPatient PatientOfAdmission(const Admission& admission);

// ---- Registration ("ثبت") ----
// The entry fields' texts as typed; names after the controls that hold them.
struct ReferralDraft {
  QString nationalCode;        // Edit1  → CODMLI
  QString booklet;             // Edit2  → NUMBARDAFTAR
  QString firstName;           // Edit3  → NAMEBEMAR
  QString lastName;            // Edit4  → NAMEBEMARB
  QString relation;            // Edit5  → RILATION
  QString age;                 // Edit16 → CN: empty, or whole years 0 to 150
  QString insurer;             // Edit11 → NOF
  QString queueNumber;         // Edit6  → NUMBERPZ: empty, or a whole number
  QString physicianFirst;      // Edit7  → NAMEPZ
  QString physicianLast;       // Edit8  → NAMEPZB
  QString speciality;          // Edit9  → TAKHASOSPZ
  QString admittedBy;          // Edit12 → paziresh
  QString referringPhysician;  // Edit10 → PZMOAREF
  QString kind;                // Edit15 → MOAREFE, picked from PZ1
  QString centre;              // Edit14 → MARAKZTARAF, picked from PZ2
  QString field;               // Edit13 → TAKASOSMOAREF, picked from PZ3
  QString remarks;             // Memo1  → TOZIHAT
  QString date;                // the reception's date → TRIKHA
  QString time;                // the reception's clock → SAATA
};

enum class ReferralStatus {
  kRegistered,
  kNoKind,    // no kind of referral picked: nothing written, silently
  kBadValue,  // an age, queue number or date that is not one: `message`, the focus on `field`
};
struct ReferralResult {
  ReferralStatus status = ReferralStatus::kRegistered;
  QString field;    // the control to focus when refused ("Edit16", "Edit6")
  QString message;  // Persian
  qint64 key = 0;   // the new letter's PRIMAR
  bool ok() const { return status == ReferralStatus::kRegistered; }
};
// Appends one letter.  Only the fields that hold text are written (an empty national code
// leaves CODMLI unset); a text longer than its column is stored cut to the column's width.
ReferralResult RegisterReferral(db::Connection& conn, const ReferralDraft& draft);

// ---- The letter list ----
struct LetterStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};
// The letters of one date (the reception's), in the order they were registered.
LetterStatement LettersOfDay(const QString& date);

// The search's range as typed in "از" and "تا" (mask "9999/99/99": an untouched field
// reads "    /  /  "): two real dates, the first not after the second.
struct LetterRange {
  QString from, to;  // "yyyy/mm/dd"
  QString message;   // Persian, when refused
  int field = -1;    // 0 the "از" date, 1 the "تا" date
  bool ok() const { return message.isEmpty(); }
};
LetterRange CheckLetterRange(const QString& fromText, const QString& toText);
// The letters of a checked range, and of one booklet number exactly when it is given.
LetterStatement LettersInRange(const LetterRange& range, const QString& booklet);

// ---- Correction ("ويرايش توضيحات") of one letter's remarks and date ----
struct LetterCorrection {
  bool ok = true;
  QString message;  // Persian
  bool dateRefused = false;
};
// Writes the remarks (cut to their width) and the date, a real one, of the letter `key`.
// A letter deleted meanwhile is refused.  Given the letter's row as read, only what differs
// from it is written, while it still holds it (db::RowEdit): a letter changed there
// elsewhere meanwhile is refused with db::Dataset::kRowChangedElsewhere.
LetterCorrection CorrectLetter(db::Connection& conn, qint64 key, const QString& remarks, const QString& dateText,
                               const db::RowValues* read = nullptr);

// Deletes one letter as the list showed it, only while it still holds every value listed
// (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteLetter(db::Connection& conn, qint64 key, const db::RowValues& listed);

// ---- The look-up lists ----
enum class ReferralList { kKinds, kCentres, kSpecialities };  // PZ1, PZ2, PZ3
QString ListTable(ReferralList list);
QString ListColumn(ReferralList list);
struct LookupSave {
  qint64 key = 0;
  QString message;  // Persian, when refused
  bool ok() const { return message.isEmpty(); }
};
// Adds a value (key < 0) or changes one; an empty value is refused, a long one cut to 200.
// Given the row as the list read it, a changed value is written only while the row still
// holds the value read (db::RowEdit): otherwise refused with db::Dataset::kRowChangedElsewhere.
LookupSave SaveLookup(db::Connection& conn, ReferralList list, qint64 key, const QString& value,
                      const db::RowValues* read = nullptr);
// Deletes a value as the list showed it (db::RowDelete); false when it was changed or
// deleted elsewhere.  Letters keep the text they were given.
bool DeleteLookup(db::Connection& conn, ReferralList list, qint64 key, const db::RowValues& listed);

// ---- The print ("چاپ گزارش") ----
// The header of the referral reports ("PZPRIN1"'s columns), handed with the request.
QVariantMap ReferralPrintHeader(const QString& pharmacyName, const QString& today, const LetterRange& range,
                                const QString& operatorText);

}  // namespace clinic
