#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "db/row_edit.h"

namespace db {
class Connection;
}

// The physician's follow-up visits of the triage calls: table "ANFOLANZA9", one row per
// visit, keyed by the call number "SHOMARH" and the action number "SHOMAR.AGDAM" (a call
// gets several visits under different action numbers; the key refuses a second row for
// the same pair).  Every value is stored as text; a ticked box as "TRUE", an unticked box
// and an empty field as nothing.
namespace triage {

// The check boxes of the visit window, in the order of their columns.
inline constexpr int kVisitBoxCount = 28;
// Their columns ("HOSHYAR2", "PASOKH.B.SDA2", ... "TAJVEZ.DARO10").
const QStringList& VisitBoxColumns();

// One member of the caller's household (row n of the household table: NAMEn, CENn, TABn,
// SORFEn, SOZESHn, ASHALn, MASHKOKn, RISKFACTORn, ZAMAN.SHOROE.BEMARIn).
struct HouseholdMember {
  QString name, age, fever, cough, soreThroat, diarrhoea, suspected, riskFactor, onsetDays;
  bool operator==(const HouseholdMember&) const = default;
};

struct Visit {
  qint64 call = 0;          // SHOMARH
  QString action;           // SHOMAR.AGDAM, the records panel's "شماره اقدام"
  QString date;             // TAREIKHVIZIT, "yyyy/mm/dd"
  QString physician;        // OPRATOR
  QString time;             // SAATVIZT, "hh:mm"
  QString registered;       // TARIKHSABT: the time of the call ("hh:mm:ss") when the visit was registered (read only)
  QString fever;            // TAB
  QString breathingRate;    // TEDHD.TANAFOS1
  QString breathingType;    // NOE.TANAFOS1
  QString heartRate;        // TEDAD.ZARABAN.GHALB1
  std::array<bool, kVisitBoxCount> boxes{};  // by VisitBoxColumns()
  QString riskFactorName;   // NAMERISK.FACTOR7
  QString otherDrugs;       // SHDYR.DAROHA9
  std::array<HouseholdMember, 3> household;
  db::RowValues stored;     // the written columns as FindVisit read them (empty for a typed visit)
};

// The first field that refuses a visit: the action number, a real visit date, a real
// time of day "hh:mm".
enum class VisitField { None, Action, Date, Time };
VisitField CheckVisit(const Visit& v);

enum class VisitStatus {
  kStored,
  kRefused,        // a field refused it (see field); nothing written
  kAlreadyStored,  // registration: the call already has a visit under this action number
  kCallGone,       // registration: the call was deleted meanwhile
  kVisitGone,      // edit: the visit was deleted meanwhile
  kChangedElsewhere,  // edit: a column changed here was changed on another workstation since it was read
};
struct VisitResult {
  VisitStatus status = VisitStatus::kStored;
  VisitField field = VisitField::None;
};

// Registers a new visit and writes its action number into the call's "AGHDAM", in one
// transaction; TARIKHSABT takes `callTime`, the triage window's call time ("hh:mm:ss").  A second visit with the same call and action
// number is refused (kAlreadyStored) and nothing is written.
VisitResult RegisterVisit(db::Connection& conn, const Visit& v, const QString& callTime);

// Stores the edit of a stored visit, an unticked box and an emptied field as nothing: the
// columns that differ from `read` (the visit as FindVisit read it), each only while it
// still holds the value read; without `read`, every column.  A visit deleted meanwhile is
// kVisitGone, one changed meanwhile on a column changed here kChangedElsewhere, and
// nothing is written.  The registration date and the call's "AGHDAM" stay.
VisitResult StoreVisitEdit(db::Connection& conn, const Visit& v, const Visit* read = nullptr);

// The stored visit of a call under an action number.
std::optional<Visit> FindVisit(db::Connection& conn, qint64 call, const QString& action);

// Which of "ثبت" and "ثبت ويرايش" the visit window offers: job codes "8" and "3" never
// register, but may store the edit of a visit that the opening found.
struct VisitButtons {
  bool registerEnabled = false;
  bool editEnabled = false;
};
VisitButtons VisitButtonsFor(const QString& jobCode, bool visitFound);

}  // namespace triage
