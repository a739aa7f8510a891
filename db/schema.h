#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/db_error.h"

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
  // Column definitions that run applies on one database alone (PostgreSQL widening a
  // column that SQLite keeps at any length): the widths they give hold on both
  // databases (db/column_widths.h).
  QStringList declared = {};
};

// A database that a newer program has upgraded: one of the modules this program knows
// is at a version beyond this program's newest step.  message() says so in Persian
// with both versions.
class NewerDatabaseError : public DbError {
 public:
  NewerDatabaseError(const QString& module, int databaseVersion, int programVersion);
  const QString& module() const { return module_; }
  int databaseVersion() const { return databaseVersion_; }
  int programVersion() const { return programVersion_; }

 private:
  QString module_;
  int databaseVersion_;
  int programVersion_;
};

// Brings the database up to the newest version of every module: each step not yet
// applied runs in a transaction of its own and is recorded in "SCHEMA_VERSION".  Two
// workstations starting at once take turns (the turn is taken before anything is
// created, the version table too); the second finds the work done.  The text columns'
// widths of every step, applied now or earlier, are learnt first (DeclareColumns).  A database newer
// than the program throws NewerDatabaseError before anything changes.
void UpgradeSchema(Connection& conn, const std::vector<Migration>& migrations);

// The version of a module now in the database (0 when none).
int SchemaVersion(Connection& conn, const QString& module);

// Statements for a document counter table: one row whose "PRIMAR" is the last number
// handed out.
QStringList CounterTableSql(const QString& table, const QString& numberColumn = QStringLiteral("PRIMAR"));

// A step that widens text columns: on PostgreSQL it alters the columns of the tables the
// database has (a site may lack a module's tables); SQLite keeps a text of any length, and
// on both databases the widths hold for the texts written (db/column_widths.h).
struct WidenedText {
  const char* table;
  const char* column;
  int width;
};
Migration WidenTextColumns(const QString& module, int version, const std::vector<WidenedText>& columns);

// The database's tables (names as stored), for tests and checks.  Each call asks the
// server's catalogue (one statement and one exchange on the connection's counters): not
// for a path that runs at every sale.
QStringList TableNames(Connection& conn);

// The migrations of this library: the keyed settings table, print staging helpers.
std::vector<Migration> CoreMigrations();

}  // namespace db
