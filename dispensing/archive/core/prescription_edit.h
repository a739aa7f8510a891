#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

#include "dispensing/header/core/registration.h"

namespace db {
class Connection;
}

// Correction and deletion of a registered prescription.  Loading copies its stored lines
// into the operator's work rows "C" (numbered 1, 2, 3 ...) and into the edit copy "CC"
// (as registered).  Re-registration and deletion are one transaction each: the header
// is read under lock and refused when it was deleted or re-registered elsewhere since it
// was loaded; the stored lines are read under lock and exactly what they moved is given
// back (their counts, their similar-drug marks, the stored sale type's direction, and
// only when the registration moved stock at all); any error rolls everything back.
namespace dispensing::archive {

// A registered prescription as loaded: its header row (column → value) and the count
// of its re-registrations when it was read ("EDITNO"), by which a later change is told.
struct LoadedPrescription {
  bool found = false;
  qint64 number = 0;
  int editNo = 0;
  QVariantMap header;
  int lineCount = 0;
};

// The amounts a prescription was registered with, as its header row keeps them: what a
// review shows and what a correction that changes no line and no amount keeps, whatever
// the fee settings give today.
struct RegisteredAmounts {
  QString saleType;                    // "NOEFRO"
  dispensing::header::Totals totals;   // the kept columns; the others 0
  common::Rials payable = 0;           // "GHABEL", rounded as it was on its day
};
RegisteredAmounts AmountsOf(const QVariantMap& header);

// The totals with the registered amounts in place of the computed ones (the computed
// line count and the figures no column keeps stay).
dispensing::header::Totals WithRegisteredAmounts(dispensing::header::Totals computed, const RegisteredAmounts& stored);

// Whether a correction keeps the registered amounts: its lines are those loaded (the
// operator's work rows as the edit copy holds them), its sale type and its discount
// are those registered and the over-the-counter fee's ceiling is not waived.
bool KeepsRegisteredAmounts(db::Connection& conn, const dispensing::header::RegistrationHeader& h,
                            const RegisteredAmounts& stored);

// Reads the header of a prescription (no work rows change).
LoadedPrescription ReadPrescription(db::Connection& conn, qint64 number);

// Review and edit: the operator's rows of "C" (and, for an edit, of "CC") are replaced by
// the prescription's lines.  Review copies the lines with their registered numbers,
// edit numbers the work rows 1, 2, 3 ... and keeps the registered numbers in "CC".
enum class LoadMode { kReview, kEdit };
LoadedPrescription LoadPrescription(db::Connection& conn, qint64 number, qint64 ownerId, const QString& operatorName,
                                    LoadMode mode);

// Leaving a review or an edit unregistered: the operator's rows of "C" and "CC" go.
void DiscardEdit(db::Connection& conn, qint64 ownerId);

// Whether the operator's lines differ from the edit copy (a line added, removed or
// changed in its item, count, mark or amounts).
bool EditChanged(db::Connection& conn, qint64 ownerId);

// The number of prescriptions one operator registered on a date.
int CountPrescriptionsOf(db::Connection& conn, const QString& date, qint64 ownerId);

enum class EditStatus {
  kDone,
  kGone,         // deleted elsewhere since it was loaded
  kChanged,      // re-registered elsewhere since it was loaded
  kRefused,      // the registration's refusals (no lines, negative or changed payable ...)
};

// A registered prescription as it was before it was registered again.
struct RegisteredAsWas {
  QString saleType;              // "NOEFRO"
  common::Rials payable = 0;     // "GHABEL"
  QString tillStatus;            // "DRYFT": "-" waiting at the till, else paid
};

struct EditResult {
  EditStatus status = EditStatus::kDone;
  QString message;  // Persian
  dispensing::header::RegistrationResult totals;  // the totals stored (or recomputed)
  bool stockMoved = false;
  RegisteredAsWas registered;  // read before the re-registration
  bool done() const { return status == EditStatus::kDone; }
};

// A correction of a prescription paid already keeps it paid: the dispenser is told the
// difference to collect from the patient or to pay back, in rials (a customer return's
// payable is money paid back).  Empty when it waits at the till or nothing differs.
QString PaidDifferenceMessage(qint64 number, const RegisteredAsWas& before, const QString& saleType,
                              common::Rials payable);

// The refusal of a correction that would change the amount of a prescription a card
// payment was booked on: the till sets it back to waiting first.
QString CardPaidCorrectionMessage(qint64 number, common::Rials was, common::Rials is);

// The corrected prescription: the amounts it was registered with are kept when
// KeepsRegisteredAmounts holds, else they are computed again from its lines (and the
// payable shown is compared with the amounts that are stored).  header holds the fields as the edit shows them (its date,
// time and operator are those of the edit: "TARIKV", "SAATSV", "NUMEOV"); the first
// registration's number, date, time, operator, till status and stamps stay.  A
// prescription a card payment is booked on keeps the amount the card paid (else refused,
// CardPaidCorrectionMessage).  Stock moves as the first registration moved it ("STKMOV",
// kept as stored), never by a change of the stock-keeping option since.
struct ReRegistration {
  qint64 number = 0;
  int loadedEditNo = 0;
  dispensing::header::RegistrationHeader header;
};
EditResult ReRegisterPrescription(db::Connection& conn, const ReRegistration& edit);

// The question before a deletion ("خير" its default): for a prescription paid at the till,
// the amount received or paid back, how (cash with the till's stamp, or the card payment
// with its reference), and the money to pay back or collect; a card payment is not
// refunded by the program.  A prescription not paid gets the plain question.
QString DeletionQuestion(db::Connection& conn, qint64 key);

// The log row ("ZC2") keeps the prescription's till status and stamps; a card payment
// booked on it gets the deletion's mark ("DELETEDMARK").
struct Deletion {
  qint64 number = 0;
  int loadedEditNo = 0;
  QString operatorName;  // who deletes ("OPRATO" of the log)
  QString date;          // "yyyy/mm/dd" of the deletion
  QString time;          // "hh:mm:ss"
};
EditResult DeletePrescription(db::Connection& conn, const Deletion& deletion);

// For tests: runs inside the re-registration's and the deletion's transaction right
// after the first stock move.  An empty function removes it.
void SetAfterFirstStockMoveHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace dispensing::archive
