#include "db/schema.h"

#include <QSqlDatabase>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {
namespace {
void ensureVersionTable(Connection& conn) {
  conn.exec(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS \"SCHEMA_VERSION\" (\"MODULE\" VARCHAR(40) PRIMARY KEY, \"VERSION\" INTEGER NOT NULL)"));
}
}  // namespace

int SchemaVersion(Connection& conn, const QString& module) {
  ensureVersionTable(conn);
  const QVariant v = conn.scalar(QStringLiteral("SELECT \"VERSION\" FROM \"SCHEMA_VERSION\" WHERE \"MODULE\" = ?"), {module});
  return v.isNull() ? 0 : v.toInt();
}

void UpgradeSchema(Connection& conn, const std::vector<Migration>& migrations) {
  ensureVersionTable(conn);
  for (const Migration& m : migrations) {
    Transaction tx(conn);
    if (conn.dialect().isPostgres())
      conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {qlonglong(0x5048524D)});
    const int current = SchemaVersion(conn, m.module);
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
}

QStringList CounterTableSql(const QString& table) {
  const QString t = '"' + table + '"';
  return {QStringLiteral("CREATE TABLE %1 (\"RID\" INTEGER PRIMARY KEY, \"PRIMAR\" BIGINT NOT NULL DEFAULT 0)").arg(t),
          QStringLiteral("INSERT INTO %1 (\"RID\", \"PRIMAR\") VALUES (1, 0)").arg(t)};
}

QStringList TableNames(Connection& conn) { return conn.database().tables(); }

std::vector<Migration> CoreMigrations() {
  return {
      {"core", 1,
       {// Options and settings that must survive every screen's clearing of its tables.
        "CREATE TABLE \"SETTING\" (\"SKEY\" VARCHAR(100) PRIMARY KEY, \"SVALUE\" TEXT)"},
       {}},
  };
}

}  // namespace db
