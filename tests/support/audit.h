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

// For measuring what the audit costs, never for a verdict: with PHARMACY_TEST_AUDIT_TIME
// naming a file, the time between making one of these and its end counts as the audit's
// (nested ones count once), and the process appends one line to that file as it ends:
//   <program> <its arguments> audits <n> audit_wall <s> audit_cpu <s> wall <s> cpu <s>
// the audits' seconds (wall-clock, and CPU of the auditing thread) beside the process's
// own (wall-clock since it started, CPU of all its threads).  AuditDatabase counts itself.
class AuditClock {
 public:
  AuditClock();
  ~AuditClock();
  AuditClock(const AuditClock&) = delete;
  AuditClock& operator=(const AuditClock&) = delete;

 private:
  bool outermost_ = false;
  double wall_ = 0, cpu_ = 0;
};

}  // namespace testsupport
