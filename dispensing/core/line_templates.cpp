/*
 * Keeps named lists of goods items in two tables whose names and line key column arrive in a
 * TemplateTables value, so one set of functions serves every store of that shape. Codes and counts
 * are parsed before a write, and text that fails to parse never reaches the database. Edits and
 * deletions go through db::RowEdit and db::RowDelete, whose outcomes become the bool or
 * TemplateEdit given back. DeleteTemplate alone opens a transaction here, since it changes both
 * tables.
 */
#include "dispensing/core/line_templates.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/line_checks.h"

namespace dispensing {

// The index starts with "PRIMAR" and goes on with "RID", which matches the filter and the sort of
// TemplateLines. No foreign key ties a line to its template, so DeleteTemplate has to remove the
// lines itself.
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

namespace {

// A placeholder can bind a value but not a table or column name, so those names are quoted and put
// into the SQL text.
QString quoted(const char* name) { return db::Dialect::quote(QLatin1String(name)); }

}  // namespace

qint64 CreateTemplate(db::Connection& conn, const TemplateTables& t, const QString& name) {
  return db::InsertRow(conn, QLatin1String(t.names), {{QStringLiteral("NAMENOSKHH"), name}}, QStringLiteral("PRIMAR"))
      .toLongLong();
}

std::vector<TemplateName> Templates(db::Connection& conn, const TemplateTables& t) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"NAMENOSKHH\" FROM %1 ORDER BY \"PRIMAR\"").arg(quoted(t.names)));
  q.exec();
  std::vector<TemplateName> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toString()});
  return out;
}

bool AddTemplateLine(db::Connection& conn, const TemplateTables& t, qint64 templateKey, const QString& cod1,
                     const QString& count) {
  bool ok = false;
  const qint64 code = cod1.trimmed().toLongLong(&ok);
  const std::optional<common::Quantity> n = ParseLineCount(count);
  if (!ok || !n) return false;
  // "TEDAD" gets the parsed quantity's text, so the stored count need not match the typed
  // characters.
  db::InsertRow(conn, QLatin1String(t.lines),
                {{QStringLiteral("PRIMAR"), templateKey}, {QStringLiteral("COD1"), code},
                 {QStringLiteral("TEDAD"), n->toString()}});
  return true;
}

std::vector<TemplateLine> TemplateLines(db::Connection& conn, const TemplateTables& t, qint64 templateKey) {
  db::Query q(conn, QStringLiteral("SELECT %1, \"COD1\", \"TEDAD\" FROM %2 WHERE \"PRIMAR\" = ? ORDER BY %1")
                        .arg(quoted(t.lineKey), quoted(t.lines)));
  q.add(templateKey).exec();
  std::vector<TemplateLine> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
  return out;
}

bool DeleteTemplateLine(db::Connection& conn, const TemplateTables& t, qint64 lineKey, const db::RowValues& listed) {
  return db::RowDelete(QLatin1String(t.lines), QLatin1String(t.lineKey), lineKey, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

TemplateEdit RenameTemplate(db::Connection& conn, const TemplateTables& t, qint64 templateKey, const QString& name,
                            const db::RowValues* read) {
  if (name.trimmed().isEmpty()) return TemplateEdit::kRefused;
  db::RowEdit edit(QLatin1String(t.names), QStringLiteral("PRIMAR"), templateKey, read);
  edit.set(QStringLiteral("NAMENOSKHH"), name);
  // RowEdit's kRefused concerns the row and turns into kGone; TemplateEdit::kRefused is kept for
  // bad input, caught before the edit is built.
  return edit.write(conn) == db::RowEdit::Outcome::kRefused ? TemplateEdit::kGone : TemplateEdit::kWritten;
}

TemplateEdit ChangeTemplateLine(db::Connection& conn, const TemplateTables& t, qint64 lineKey, const QString& cod1,
                                const QString& count, const db::RowValues* read) {
  bool ok = false;
  const qint64 code = cod1.trimmed().toLongLong(&ok);
  const std::optional<common::Quantity> n = ParseLineCount(count);
  if (!ok || !n) return TemplateEdit::kRefused;
  db::RowEdit edit(QLatin1String(t.lines), QLatin1String(t.lineKey), lineKey, read);
  edit.set(QStringLiteral("COD1"), code).set(QStringLiteral("TEDAD"), n->toString());
  return edit.write(conn) == db::RowEdit::Outcome::kRefused ? TemplateEdit::kGone : TemplateEdit::kWritten;
}

bool DeleteTemplate(db::Connection& conn, const TemplateTables& t, qint64 templateKey, const db::RowValues& listed) {
  db::Transaction tx(conn);
  // The name row goes first because its check against the listed values decides the whole
  // deletion: a refusal returns before the lines are touched.
  if (db::RowDelete(QLatin1String(t.names), QStringLiteral("PRIMAR"), templateKey, listed).run(conn) ==
      db::RowDelete::Outcome::kRefused)
    return false;
  conn.exec(QStringLiteral("DELETE FROM %1 WHERE \"PRIMAR\" = ?").arg(quoted(t.lines)), {templateKey});
  tx.commit();
  return true;
}

}  // namespace dispensing
