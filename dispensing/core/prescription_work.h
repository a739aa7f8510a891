#pragma once
#include <QtGlobal>

namespace db {
class Connection;
}

namespace dispensing {

// The work of the prescription on an operator's counter: its lines ("C") and the items an
// insurer's screen handed back with it ("PADRES"), with the record of that hand-back (the
// prescription a sale claims and the shares the insurer confirmed, dispensing/core/
// sale_claims.h).  A new prescription starts without any of them: all go in one
// transaction, or none when a statement fails (db::DbError is thrown after the rollback).  A database without the electronic prescriptions' tables
// has only the lines to lose.
void ClearPrescriptionWork(db::Connection& conn, qint64 ownerId);

}  // namespace dispensing
