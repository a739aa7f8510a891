#pragma once
#include <QString>
#include <vector>

#include "common/core/money.h"
#include "db/row_edit.h"

namespace db {
class Connection;
}

// The fee rows of an admission ("PDARMANGAH").  Several documents write them, each
// with its own number in "SHOMAR"; "KIND" says which, so that deleting one document
// never takes another's row that happens to carry the same number.
namespace clinic {

enum class FeeRowKind : char {
  kAdmission = 'A',     // the registration's row: SHOMAR is the admission's key
  kWorkGroup = 'G',     // an amount added at the reception for a work group: no SHOMAR
  kServices = 'S',      // a services document of the clinic's billing: SHOMAR its number
  kPrescription = 'P',  // a prescription registered at the pharmacy: SHOMAR its number
};
QString KindCode(FeeRowKind kind);

struct FeeRow {
  qint64 key = 0;        // PRIM
  qint64 admission = 0;  // PRIMAR
  FeeRowKind kind = FeeRowKind::kAdmission;
  common::Rials amount = 0;        // MABLAG
  common::Rials technicalFee = 0;  // HAGHTANI
  common::Rials documentTotal = 0; // MABLAGKOL
  QString workGroup;               // grohcar
  qint64 document = 0;             // SHOMAR (0 when none)
  QString time;                    // SAATS
  QString operatorFirst, operatorFamily;  // NAMEOPRATR, FAMILYOPRATR
  QString received;                // DARYAFT
  QString delivered;               // TAVIL
};

// The fee rows of an admission, in key order.
std::vector<FeeRow> FeeRowsOf(db::Connection& conn, qint64 admission);

// The deletion of a fee row as a list showed it: it deletes the row only while every
// column read still holds what was read (db::RowDelete).
db::RowDelete ListedFeeRowDeletion(const FeeRow& listed);

// Removes the fee rows one document wrote (its kind and number) and returns how many.
// Runs inside the caller's transaction when there is one.
int DeleteFeeRowsOfDocument(db::Connection& conn, FeeRowKind kind, qint64 document);

}  // namespace clinic
