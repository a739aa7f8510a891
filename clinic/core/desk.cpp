/*
 * Serves a physician's desk: it reads admissions, changes their visit state and keeps the monitor
 * table that shows which queue number is called or examined. The day's lists pass through one
 * helper that pins the date and the physician, and the updates repeat the physician's two names,
 * so a desk does not change a colleague's admission. The search by names, and the one by booklet
 * over all days, leave the physician out. Announcing writes the physician's single monitor row and
 * leaving removes it. The migration must have run first, because announcing depends on its unique
 * index.
 */
#include "clinic/core/desk.h"

#include <QStringList>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/text_fold.h"

namespace clinic {

namespace {

// The physician's rows of the day, with more conditions and their values.
std::vector<Admission> ownOfDay(db::Connection& conn, const DeskPhysician& who, const QString& date, const QString& more,
                                const QVariantList& values) {
  // The extra conditions are pasted into the SQL, so they must be fixed text beginning with " AND
  // "; anything typed belongs in the values. Their markers stand after the three fixed ones, which
  // is why the values are bound last.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND \"NAMEPZ\" = ? AND "
                                   "\"NAMEPZB\" = ?%2 ORDER BY \"NUMBERPZ\", \"PRIMAR\"")
                        .arg(AdmissionColumnList(), more));
  // The family name goes with NAMEPZ and the first name with NAMEPZB, here and in the other
  // statements on a physician; swapped, they would find no rows.
  q.add(date).add(who.family).add(who.name);
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return ReadAdmissionRows(q);
}

std::optional<qint64> wholeNumber(const QString& typed) {
  // Eighteen digits always fit a qint64, so the conversion at the end cannot overflow. Since
  // nothing but 0 to 9 passes, " 12 " gives 12, while "-3" and "1.5" give nothing.
  const QString digits = common::LatinDigits(typed.trimmed());
  if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
  for (QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return digits.toLongLong();
}

// The family-name search reads every day's admissions: an index of the folded name, as
// the goods names have, serves its prefix range on both databases.
void createNameIndex(db::Connection& conn) {
  // An index on an expression serves only searches that use the same expression, so the folding
  // here has to stay in step with the one FindByNames searches by.
  const db::Dialect& d = conn.dialect();
  const QString folded = db::FoldedColumn(d, QStringLiteral("NAMEBEMARB"));
  // Under most PostgreSQL collations an ordinary index cannot serve a prefix match;
  // text_pattern_ops compares character by character and can.
  conn.exec(QStringLiteral("CREATE INDEX \"PPDARMANGAH_PATIENT_NAME\" ON \"PPDARMANGAH\" (%1%2)")
                .arg(folded, d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString()));
}

}  // namespace

std::vector<db::Migration> DeskMigrations() {
  // The unique index on the two names is the conflict target Announce relies on; without it that
  // statement is rejected. The name index is a function rather than fixed text because its
  // expression depends on the database.
  return {{kDeskModule,
           1,
           {QStringLiteral("CREATE TABLE \"PMANITOR\" (\"NAMEPZ\" VARCHAR(50) NOT NULL, \"NAMEPZB\" VARCHAR(50) NOT NULL, "
                           "\"SHOMARE2\" VARCHAR(50), \"TAHKASOS\" VARCHAR(50), \"MOGEAT\" VARCHAR(70), "
                           "\"SHOMARE1\" VARCHAR(50), \"NAMEBEMAR\" VARCHAR(50), \"NAMEBEMARB\" VARCHAR(50), "
                           "\"TARIKH\" VARCHAR(10))"),
            QStringLiteral("CREATE UNIQUE INDEX \"PMANITOR_PHYSICIAN\" ON \"PMANITOR\" (\"NAMEPZ\", \"NAMEPZB\")")},
           createNameIndex}};
}

std::vector<Admission> DeskListRows(db::Connection& conn, const DeskPhysician& who, const QString& date, DeskList list) {
  switch (list) {
    // No condition on the state, so an admission whose VISITSHOD1 is NULL or some other text
    // appears in this list alone.
    case DeskList::kAll: return ownOfDay(conn, who, date, {}, {});
    case DeskList::kWaiting: return ownOfDay(conn, who, date, QStringLiteral(" AND \"VISITSHOD1\" = ?"), {kWaiting});
    case DeskList::kVisited: return ownOfDay(conn, who, date, QStringLiteral(" AND \"VISITSHOD1\" = ?"), {kVisited});
    case DeskList::kCancelled: return ownOfDay(conn, who, date, QStringLiteral(" AND \"VISITSHOD1\" = ?"), {kCancelled});
  }
  // The switch has no default label, which lets the compiler warn about a list added without a
  // case; this return covers a value that matches none.
  return {};
}

std::vector<Admission> FindByQueueNumber(db::Connection& conn, const DeskPhysician& who, const QString& date,
                                         const QString& number) {
  const auto n = wholeNumber(number);
  // Text that is no whole number finds nothing, and no query is run for it.
  if (!n) return {};
  return ownOfDay(conn, who, date, QStringLiteral(" AND \"NUMBERPZ\" = ?"), {*n});
}

std::vector<Admission> FindByBooklet(db::Connection& conn, const DeskPhysician& who, const QString& date,
                                     const QString& booklet, bool todayOnly) {
  if (todayOnly) return ownOfDay(conn, who, date, QStringLiteral(" AND \"NUMBARDAFTAR\" = ?"), {booklet});
  // Beyond today the physician condition goes as well as the date, so visits to colleagues are
  // found too. Rows come by key, because queue numbers start again for each physician and day and
  // would not put them in sequence.
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"NUMBARDAFTAR\" = ? ORDER BY \"PRIMAR\"")
                        .arg(AdmissionColumnList()));
  q.add(booklet).exec();
  return ReadAdmissionRows(q);
}

std::vector<Admission> FindByNames(db::Connection& conn, const NameSearch& search) {
  const db::Dialect& d = conn.dialect();
  QVariantList values;
  // Collects each value at the moment its marker is handed out, so the list ends up in the order
  // of the markers, however many of them one field's condition takes.
  const db::Binder bind = [&values](const QVariant& v) {
    values << v;
    return QStringLiteral("?");
  };
  QStringList where;
  // The family name first: its index decides the rows read.
  const std::pair<const char*, QString> fields[] = {{"NAMEBEMARB", search.lastName},
                                                    {"NAMEBEMAR", search.firstName},
                                                    {"NUMBARDAFTAR", search.booklet},
                                                    {"NOF", search.insurer}};
  for (const auto& [column, text] : fields)
    where << db::FoldedPrefix(d, db::Dialect::quote(QLatin1String(column)), text, bind);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE %2 ORDER BY \"PRIMAR\"")
                        .arg(AdmissionColumnList(), where.join(QStringLiteral(" AND "))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return ReadAdmissionRows(q);
}

std::optional<Admission> OwnAdmission(db::Connection& conn, const DeskPhysician& who, qint64 key) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ? AND \"NAMEPZ\" = ? AND "
                                   "\"NAMEPZB\" = ?")
                        .arg(AdmissionColumnList()));
  q.add(key).add(who.family).add(who.name).exec();
  std::vector<Admission> rows = ReadAdmissionRows(q);
  // Empty both when the admission is gone and when it belongs to another physician; the caller
  // cannot tell the two apart.
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

bool SetVisitState(db::Connection& conn, const DeskPhysician& who, qint64 key, const QString& state) {
  db::Query q(conn, QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = ? WHERE \"PRIMAR\" = ? AND "
                                   "\"NAMEPZ\" = ? AND \"NAMEPZB\" = ?"));
  q.add(state).add(key).add(who.family).add(who.name).exec();
  // False means that no row matched: the key is gone or the admission is not this physician's.
  return q.rowsAffected() > 0;
}

bool MarkVisitedByPage(db::Connection& conn, const DeskPhysician& who, qint64 key, const std::optional<QString>& visitTime) {
  // Without a time, VISITSHOD2 is left out of the statement, so a time stored earlier survives
  // instead of being emptied.
  const QString set = visitTime ? QStringLiteral("\"VISITSHOD1\" = ?, \"VISITSHOD2\" = ?") : QStringLiteral("\"VISITSHOD1\" = ?");
  db::Query q(conn, QStringLiteral("UPDATE \"PPDARMANGAH\" SET %1 WHERE \"PRIMAR\" = ? AND \"NAMEPZ\" = ? AND "
                                   "\"NAMEPZB\" = ?")
                        .arg(set));
  // Markers are filled by position: the state, then the time if there is one, then the key and
  // names. This must follow the SET text chosen above.
  q.add(kVisited);
  if (visitTime) q.add(*visitTime);
  q.add(key).add(who.family).add(who.name).exec();
  return q.rowsAffected() > 0;
}

void Announce(db::Connection& conn, const DeskPhysician& who, const Admission& current, Announcement what,
              const QString& today) {
  const QString status = what == Announcement::kCall ? kCalling : kExamining;
  // One statement: two desks of one physician, or a desk and the monitor's RESET, never
  // leave two rows.  The speciality is the physician's own, from the physician list, also
  // over an existing row, so that one written from another physician's admission is
  // corrected; empty for a user the list does not name.
  db::Query q(conn, QStringLiteral("INSERT INTO \"PMANITOR\" (\"NAMEPZ\", \"NAMEPZB\", \"SHOMARE2\", \"TAHKASOS\", "
                                   "\"MOGEAT\", \"SHOMARE1\", \"TARIKH\") VALUES (?, ?, ?, "
                                   "COALESCE((SELECT p.\"TAKHASOS\" FROM \"ppezeshk\" p WHERE p.\"NAMEPZ\" = ? "
                                   "AND p.\"NAMEPZB\" = ? ORDER BY p.\"primar\" LIMIT 1), ''), ?, ?, ?) "
                                   "ON CONFLICT (\"NAMEPZ\", \"NAMEPZB\") DO UPDATE SET \"MOGEAT\" = excluded.\"MOGEAT\", "
                                   "\"SHOMARE1\" = excluded.\"SHOMARE1\", \"TARIKH\" = excluded.\"TARIKH\", "
                                   "\"TAHKASOS\" = excluded.\"TAHKASOS\""));
  // The names are bound twice, first for the new row and then for the speciality look-up inside
  // VALUES.
  q.add(who.family)
      .add(who.name)
      .add(who.family + QStringLiteral("  ") + who.name)
      .add(who.family)
      .add(who.name)
      .add(status)
      .add(QString::number(current.queueNumber))
      .add(today)
      .exec();
}

void LeaveDesk(db::Connection& conn, const DeskPhysician& who) {
  // Goes by the names alone, whatever the row's date, so a row from an earlier day is removed as
  // well.
  conn.exec(QStringLiteral("DELETE FROM \"PMANITOR\" WHERE \"NAMEPZ\" = ? AND \"NAMEPZB\" = ?"), {who.family, who.name});
}

std::vector<MonitorRow> MonitorRows(db::Connection& conn, const QString& today) {
  // The date condition hides rows that a desk left behind on another day; they stay in the table
  // until that physician announces again or leaves, or the monitor is reset.
  db::Query q(conn, QStringLiteral("SELECT \"NAMEPZ\", \"NAMEPZB\", \"SHOMARE2\", \"TAHKASOS\", \"MOGEAT\", \"SHOMARE1\" "
                                   "FROM \"PMANITOR\" WHERE \"TARIKH\" = ? ORDER BY \"NAMEPZB\", \"NAMEPZ\""));
  q.add(today).exec();
  std::vector<MonitorRow> rows;
  while (q.next())
    rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString()});
  return rows;
}

// Clears every physician's row of every day. A desk still at work reappears with its next
// announcement, which then inserts instead of updating.
void ResetMonitor(db::Connection& conn) { conn.exec(QStringLiteral("DELETE FROM \"PMANITOR\"")); }

}  // namespace clinic
