/*
 * Keeps the accepted prescriptions in HIXLOG and words the question built from its rows. Both
 * writers are single INSERT statements that rely on the unique index on NUMFA; their ON CONFLICT
 * clause decides whether the first or the latest acceptance stays. The readers fetch columns by
 * position, so the SELECT order must stay that of AcceptedRow's members.
 */
#include "eprescription/healthrecord/core/exchange_log.h"

#include "db/connection.h"
#include "db/query.h"

namespace eprescription::healthrecord::exchange {

// ON CONFLICT ("NUMFA") is an error without the unique index created here. The last index is on
// C2, which this module does not create, so that table must exist before the migration runs.
std::vector<db::Migration> ExchangeMigrations() {
  return {{kExchangeModule, 1,
           {"CREATE TABLE \"HIXLOG\" (\"PRIMAR\" {ID}, \"NUMFA\" BIGINT NOT NULL, \"SENTAT\" VARCHAR(30) NOT NULL, "
            "\"WORKST\" VARCHAR(50) NOT NULL, \"ANSWER\" TEXT NOT NULL)",
            "CREATE UNIQUE INDEX \"HIXLOG_NUMFA\" ON \"HIXLOG\" (\"NUMFA\")",
            "CREATE INDEX \"C2_TARIK1_SAATSA\" ON \"C2\" (\"TARIK1\", \"SAATSA\")"},
           {}}};
}

bool RecordAccepted(db::Connection& conn, const AcceptedRow& row) {
  db::Query q(conn, QStringLiteral("INSERT INTO \"HIXLOG\" (\"NUMFA\", \"SENTAT\", \"WORKST\", \"ANSWER\") "
                                   "VALUES (?, ?, ?, ?) ON CONFLICT (\"NUMFA\") DO NOTHING"));
  // The workstation is cut to the 50 characters of WORKST, since PostgreSQL refuses a longer text
  // instead of shortening it.
  q.add(row.number).add(row.sentAt).add(row.workstation.left(50)).add(row.answer).exec();
  // A conflict inserts nothing and affects no row, which is how a prescription already recorded
  // gives false.
  return q.rowsAffected() > 0;
}

void RecordLatestAcceptance(db::Connection& conn, const AcceptedRow& row) {
  // In the update part, excluded stands for the row that could not be inserted, so the new values
  // replace the old ones without a separate read.
  db::Query q(conn, QStringLiteral("INSERT INTO \"HIXLOG\" (\"NUMFA\", \"SENTAT\", \"WORKST\", \"ANSWER\") "
                                   "VALUES (?, ?, ?, ?) ON CONFLICT (\"NUMFA\") DO UPDATE SET \"SENTAT\" = "
                                   "excluded.\"SENTAT\", \"WORKST\" = excluded.\"WORKST\", \"ANSWER\" = "
                                   "excluded.\"ANSWER\""));
  q.add(row.number).add(row.sentAt).add(row.workstation.left(50)).add(row.answer).exec();
}

bool IsRecorded(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT 1 FROM \"HIXLOG\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  return q.next();
}

std::optional<AcceptedRow> Recorded(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"SENTAT\", \"WORKST\", \"ANSWER\" FROM \"HIXLOG\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  return AcceptedRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

QString AcceptedAgainQuestion(const std::vector<AcceptedRow>& rows) {
  QStringList lines;
  // The number is filled in first, then both texts in one call, so a percent marker inside the
  // time cannot be taken for the workstation's place.
  for (const AcceptedRow& r : rows)
    lines << QStringLiteral("نسخه %1: پذيرفته شده در %2 از ايستگاه %3").arg(r.number).arg(r.sentAt, r.workstation);
  return QStringLiteral("%1 نسخه را سامانه پيش از اين پذيرفته است:\n%2\nاين نسخه ها دوباره فرستاده شوند؟")
      .arg(rows.size())
      .arg(lines.join(QLatin1Char('\n')));
}

std::vector<AcceptedRow> AcceptedRows(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\", \"SENTAT\", \"WORKST\", \"ANSWER\" FROM \"HIXLOG\" "
                                   "ORDER BY \"NUMFA\""));
  q.exec();
  std::vector<AcceptedRow> rows;
  while (q.next())
    rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
  return rows;
}

}  // namespace eprescription::healthrecord::exchange
