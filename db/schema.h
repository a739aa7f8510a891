#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {

class Connection;

// One step of a module's schema: statements in common SQL with every identifier quoted
// and the tokens {ID} (a key the database assigns), {REAL}, {BLOB} where the two
// databases differ.  A step may instead (or also) run code.
struct Migration {
  QString module;   // "core", "goods", "dispensing", ...
  int version = 0;  // 1, 2, 3 ... within the module
  QStringList statements;
  std::function<void(Connection&)> run;  // optional, after the statements
};

// Brings the database up to the newest version of every module: each step not yet
// applied runs in a transaction of its own and is recorded in "SCHEMA_VERSION".  Two
// workstations starting at once take turns; the second finds the work done.
void UpgradeSchema(Connection& conn, const std::vector<Migration>& migrations);

// The version of a module now in the database (0 when none).
int SchemaVersion(Connection& conn, const QString& module);

// Statements for a document counter table: one row whose "PRIMAR" is the last number
// handed out.
QStringList CounterTableSql(const QString& table);

// The database's tables (names as stored), for tests and checks.
QStringList TableNames(Connection& conn);

// The migrations of this library: the keyed settings table, print staging helpers.
std::vector<Migration> CoreMigrations();

}  // namespace db
