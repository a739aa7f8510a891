#pragma once
#include <QtGlobal>

namespace db {
class Connection;
class RowValues;
}

// The admission panel's small reads and writes beside the stays' rules: the physicians'
// list "AP" ("NUMEPE") kept from its picker, and the sheets a stay has.
namespace hospital {

// How many sheets ("AA2") carry the stay's key.
int StaySheetCount(db::Connection& conn, qint64 cod);

// Removes one physician by its key "RID" as the list showed it (db::RowDelete); false when
// the row was changed or removed meanwhile elsewhere.
bool DeletePhysician(db::Connection& conn, qint64 rid, const db::RowValues& listed);

}  // namespace hospital
