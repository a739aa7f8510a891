#pragma once
// The books checked as a whole: every invariant of the pharmacy's data that holds whatever
// the program did, read from the database alone and computed in SQL.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace testsupport {

struct AuditResult {
  // One sentence per broken invariant: the table, the key and the two figures.
  QStringList findings;
  // The invariants that could not run, each with the table or column missing.
  QStringList notRun;
};

// Reads every row of every table the invariants name.  An invariant whose table or column
// is missing is skipped and named in notRun; a database without any of the audited tables
// gives nothing at all.  `prepared` names the prepared database this one was copied from
// (test_db.h), when it was: on SQLite its tables and columns, read once, serve every copy
// whose tables no statement has changed since.  The invariants' statements run as one.
AuditResult AuditDatabase(db::Connection& conn, const QString& prepared = QString());

}  // namespace testsupport
