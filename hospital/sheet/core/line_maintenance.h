#pragma once
#include <QtGlobal>

namespace db {
class Connection;
}

// The maintenance of the sheet being entered: one of the operator's lines taken off.
namespace hospital {

// Deletes the owner's work line "primar" = key and numbers the rest 1, 2, 3 ... in their
// order, in one transaction; false (nothing changed) when the row is not one of the
// owner's lines (another operator's, or gone meanwhile).
bool DeleteSheetLine(db::Connection& conn, qint64 ownerId, qint64 key);

}  // namespace hospital
