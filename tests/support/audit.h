#pragma once
// The books checked as a whole: every invariant of the pharmacy's data that holds whatever
// the program did, read from the database alone and computed in SQL.
#include <QString>
#include <QStringList>
#include <functional>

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
// gives nothing at all.
AuditResult AuditDatabase(db::Connection& conn);

// For the tests of the audit itself: runs as each audit starts (empty: nothing), so that a
// test can make the audit fail as a fault of its own would.
void SetAuditStartHookForTesting(std::function<void()> hook);

}  // namespace testsupport
