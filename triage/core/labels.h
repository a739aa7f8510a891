#pragma once
#include <QString>
#include <vector>

namespace db {
class Connection;
class RowValues;
}

// The symptom names and codes of the rows, from the symptom order list ("ANFOLANZA2"),
// and the symptom tables editor's work on the order list and the reference list
// ("ANFOLANZA1").
namespace triage {

struct Label {
  QString name;  // NAMEALAEM
  QString code;  // COD
};

// The labels of rows 1 … 272 (index 0 is row 1): the N-th record of the order list by
// ascending RADEF (a number) labels row N.  Rows beyond the list's end are empty; records
// beyond row 272 are not shown.  One statement.
std::vector<Label> LoadLabels(db::Connection& conn);

struct OrderRecord {
  qint64 key = 0;  // PRIMAR
  QString code, name;
  qint64 place = 0;  // RADEF
};
struct ReferenceRecord {
  qint64 key = 0;
  QString code, name;
};

// The order list whole (by RADEF), or the records whose code equals `code` exactly (an
// empty code: those with an empty code).  Bound.
std::vector<OrderRecord> OrderList(db::Connection& conn);
std::vector<OrderRecord> OrderRecordsWithCode(db::Connection& conn, const QString& code);
std::vector<ReferenceRecord> ReferenceList(db::Connection& conn);

// The copy: the order record `orderKey` takes the reference record's name and code and
// keeps its place.  False when either record no longer exists (nothing written).
bool CopyReferenceToOrder(db::Connection& conn, qint64 referenceKey, qint64 orderKey);

// Deletes a reference record as the editor's list showed it, only while it still holds
// every value listed (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteReferenceRecord(db::Connection& conn, qint64 key, const db::RowValues& listed);

}  // namespace triage
