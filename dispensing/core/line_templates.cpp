#include "dispensing/core/line_templates.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/line_checks.h"

namespace dispensing {

std::vector<db::Migration> LineEntryMigrations() {
  return {
      {"dispensing_lines", 1,
       {"CREATE TABLE \"Ct1\" (\"PRIMAR\" {ID}, \"NAMENOSKHH\" VARCHAR(200))",
        "CREATE TABLE \"Ct2\" (\"RID\" {ID}, \"PRIMAR\" BIGINT NOT NULL, \"COD1\" BIGINT NOT NULL, "
        "\"TEDAD\" VARCHAR(20) NOT NULL)",
        "CREATE INDEX \"Ct2_PRIMAR\" ON \"Ct2\" (\"PRIMAR\", \"RID\")"},
       {}},
  };
}

qint64 CreateTemplate(db::Connection& conn, const QString& name) {
  return db::InsertRow(conn, QStringLiteral("Ct1"), {{QStringLiteral("NAMENOSKHH"), name}}, QStringLiteral("PRIMAR"))
      .toLongLong();
}

bool AddTemplateLine(db::Connection& conn, qint64 templateKey, const QString& cod1, const QString& count) {
  bool ok = false;
  const qint64 code = cod1.trimmed().toLongLong(&ok);
  const std::optional<common::Quantity> n = ParseLineCount(count);
  if (!ok || !n) return false;
  db::InsertRow(conn, QStringLiteral("Ct2"),
                {{QStringLiteral("PRIMAR"), templateKey}, {QStringLiteral("COD1"), code},
                 {QStringLiteral("TEDAD"), n->toString()}});
  return true;
}

std::vector<TemplateLine> TemplateLines(db::Connection& conn, qint64 templateKey) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"COD1\", \"TEDAD\" FROM \"Ct2\" WHERE \"PRIMAR\" = ? ORDER BY \"RID\""));
  q.add(templateKey).exec();
  std::vector<TemplateLine> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
  return out;
}

void DeleteTemplateLine(db::Connection& conn, qint64 lineKey) {
  conn.exec(QStringLiteral("DELETE FROM \"Ct2\" WHERE \"RID\" = ?"), {lineKey});
}

void DeleteTemplate(db::Connection& conn, qint64 templateKey) {
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM \"Ct2\" WHERE \"PRIMAR\" = ?"), {templateKey});
  conn.exec(QStringLiteral("DELETE FROM \"Ct1\" WHERE \"PRIMAR\" = ?"), {templateKey});
  tx.commit();
}

}  // namespace dispensing
