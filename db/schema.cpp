#include "db/schema.h"

#include <QMap>
#include <QSqlDatabase>
#include <algorithm>

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {
namespace {
// PostgreSQL transaction lock key of the schema upgrade ("PHRM").
constexpr qlonglong kUpgradeLockKey = 0x5048524D;

bool versionTableExists(Connection& conn) {
  return conn.database().tables().contains(QStringLiteral("SCHEMA_VERSION"));
}

// Opens the upgrade's turn: inside the caller's transaction, waits for any other
// workstation's upgrade to end (SQLite: the write lock that BEGIN IMMEDIATE already
// took; PostgreSQL: a transaction lock), and only then creates the version table, so
// two first starts on a new database never create it at the same moment.
void takeUpgradeTurn(Connection& conn) {
  if (conn.dialect().isPostgres()) {
    // Another workstation's upgrade may take longer than an ordinary lock wait.
    conn.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(qlonglong(conn.settings().connectTimeoutSeconds) * 1000));
    conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kUpgradeLockKey});
  }
  conn.exec(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS \"SCHEMA_VERSION\" (\"MODULE\" VARCHAR(40) PRIMARY KEY, \"VERSION\" INTEGER NOT NULL)"));
}

int storedVersion(Connection& conn, const QString& module) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT \"VERSION\" FROM \"SCHEMA_VERSION\" WHERE \"MODULE\" = ?"), {module});
  return v.isNull() ? 0 : v.toInt();
}
// The widths every step sets, in order, whether it runs now or ran before: the writes
// check their texts against them without asking the database.
void declareWidths(const std::vector<Migration>& migrations) {
  for (const Migration& m : migrations) {
    for (const QString& s : m.statements) DeclareColumns(s);
    for (const QString& s : m.declared) DeclareColumns(s);
  }
}
}  // namespace

NewerDatabaseError::NewerDatabaseError(const QString& module, int databaseVersion, int programVersion)
    : DbError(QStringLiteral("بانک اطلاعاتي با نسخه جديدتري از برنامه به روز شده است: "
                             "نسخه بانک اطلاعاتي %2 و نسخه اين برنامه %3 (بخش %1).\n"
                             "برنامه را به آخرين نسخه به روز کنيد.")
                  .arg(module)
                  .arg(databaseVersion)
                  .arg(programVersion)),
      module_(module),
      databaseVersion_(databaseVersion),
      programVersion_(programVersion) {}

int SchemaVersion(Connection& conn, const QString& module) {
  if (!versionTableExists(conn)) return 0;
  return storedVersion(conn, module);
}

void UpgradeSchema(Connection& conn, const std::vector<Migration>& migrations) {
  declareWidths(migrations);
  // The newest step this program knows of each module.
  QMap<QString, int> known, stored;
  for (const Migration& m : migrations) known[m.module] = std::max(known.value(m.module), m.version);
  {
    // Before any step runs: a database that a newer program has upgraded is refused
    // as a whole, so nothing is half changed and nothing newer is misread.
    Transaction tx(conn);
    takeUpgradeTurn(conn);
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
      const int version = storedVersion(conn, it.key());
      if (version > it.value()) throw NewerDatabaseError(it.key(), version, it.value());
      stored[it.key()] = version;
    }
    tx.commit();
  }
  for (const Migration& m : migrations) {
    if (m.version <= stored.value(m.module)) continue;  // versions only grow: nothing to do
    Transaction tx(conn);
    takeUpgradeTurn(conn);
    const int current = storedVersion(conn, m.module);
    if (m.version <= current) {
      tx.commit();
      continue;
    }
    if (m.version != current + 1)
      throw DbError(QStringLiteral("Schema step %1/%2 follows version %3").arg(m.module).arg(m.version).arg(current));
    for (const QString& s : m.statements) conn.exec(conn.dialect().expand(s));
    if (m.run) m.run(conn);
    if (current == 0)
      conn.exec(QStringLiteral("INSERT INTO \"SCHEMA_VERSION\" (\"MODULE\", \"VERSION\") VALUES (?, ?)"), {m.module, m.version});
    else
      conn.exec(QStringLiteral("UPDATE \"SCHEMA_VERSION\" SET \"VERSION\" = ? WHERE \"MODULE\" = ?"), {m.version, m.module});
    tx.commit();
  }
  // Again, now that the steps run here (each declared as it ran) are all done.
  declareWidths(migrations);
}

QStringList CounterTableSql(const QString& table, const QString& numberColumn) {
  const QString t = '"' + table + '"';
  const QString n = '"' + numberColumn + '"';
  return {QStringLiteral("CREATE TABLE %1 (\"RID\" INTEGER PRIMARY KEY, %2 BIGINT NOT NULL DEFAULT 0)").arg(t, n),
          QStringLiteral("INSERT INTO %1 (\"RID\", %2) VALUES (1, 0)").arg(t, n)};
}

QStringList TableNames(Connection& conn) {
  // The driver reads the catalogue with a statement of its own, around Query: counted
  // here, so that a caller's figures show it (on PostgreSQL it is an exchange, and a scan
  // of every table the server knows).
  conn.noteStatement(1);
  return conn.database().tables();
}

std::vector<Migration> CoreMigrations() {
  return {
      {"core", 1,
       {// Options and settings that must survive every screen's clearing of its tables.
        "CREATE TABLE \"SETTING\" (\"SKEY\" VARCHAR(100) PRIMARY KEY, \"SVALUE\" TEXT)"},
       {}},
  };
}

Migration WidenTextColumns(const QString& module, int version, const std::vector<WidenedText>& columns) {
  QStringList sql;
  QStringList tables;
  for (const WidenedText& c : columns) {
    sql << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
               .arg(Dialect::quote(QLatin1String(c.table)), Dialect::quote(QLatin1String(c.column)))
               .arg(c.width);
    tables << QLatin1String(c.table);
  }
  auto run = [sql, tables](Connection& conn) {
    if (!conn.dialect().isPostgres()) return;
    const QStringList present = TableNames(conn);
    for (int i = 0; i < sql.size(); ++i)
      if (present.contains(tables[i])) conn.exec(sql[i]);
  };
  return {module, version, {}, run, sql};
}

}  // namespace db
