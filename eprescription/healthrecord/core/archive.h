#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "eprescription/healthrecord/core/rows.h"

namespace db {
class Connection;
class RowValues;
}

// The patient archive of the health-record window: a prescription header ("ANFOLANZA444",
// every column text) with the operator's dispensed lines as they stood ("ANFOLANZA44",
// keyed by the archived header's "PRIMAR"), stored together and brought back together.
// Two patients without a health id, or the same prescription archived twice, stay apart.
namespace eprescription::healthrecord {

// One column of an archived header and the header field it holds.
struct ArchiveField {
  QString column;  // "NAME" …
  QString field;   // "Edit52" …
};
// Every header column but "HID" (the health id, kept beside them).
const std::vector<ArchiveField>& ArchiveFields();

// An archived header as the patient list shows it.
struct ArchivedPatient {
  qint64 key = 0;  // "PRIMAR"
  QString NAME, NAMEKHANEVADGH, CODMILE, HID;
};

// Stores the header fields and health id with a copy of the owner's lines, in one
// transaction; returns the new header's key.  A database error throws db::DbError and
// leaves nothing archived.
qint64 ArchivePrescription(db::Connection& conn, const Owner& owner, const FieldTexts& fields, const QString& hid);

// Archived headers whose first name and family name begin with the texts (typed
// characters matched literally; an empty text matches every name), newest last.
std::vector<ArchivedPatient> FindArchived(db::Connection& conn, const QString& firstName, const QString& familyName);

// The lines archived with a header, in their order.
std::vector<DispensedLineRow> ArchivedLines(db::Connection& conn, qint64 headerKey);

// The owner's dispensed lines now (the window asks before bringing lines back over them).
int OwnerLineCount(db::Connection& conn, const Owner& owner);

struct BroughtBack {
  FieldTexts fields;  // every archived header field, by control name
  QString hid;
  int lines = 0;
};
// Brings an archived header back with its lines into the owner's lines, in one
// transaction: the owner's lines go first when replaceExisting, else the archived lines
// follow them.  Every line gets a new key; a substitute points at the new key of the
// line it replaced (or at nothing when that line was not archived).  Lines are numbered
// again.  Nothing when the header is gone.
std::optional<BroughtBack> BringBack(db::Connection& conn, const Owner& owner, qint64 headerKey, bool replaceExisting);

// Deletes an archived header as the list showed it, with its lines, only while the header
// still holds every value listed (db::RowDelete); false, nothing deleted, when it was
// changed or deleted elsewhere.
bool DeleteArchived(db::Connection& conn, qint64 headerKey, const db::RowValues& listed);

}  // namespace eprescription::healthrecord
