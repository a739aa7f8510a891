/*
 * Builds the monthly list as rows of cells, ready to be laid under fixed captions. One query
 * gathers up to three lines for every selected prescription into a hash, a second reads the
 * prescriptions in list order, and the two are joined here by prescription number. Both queries
 * share one condition and its bound values.
 */
#include "dispensing/claims/core/monthly_list.h"

#include <QHash>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"

namespace dispensing::claims {

// Captions and cells are tied by position alone: these fourteen entries must keep the order in
// which MonthlyListRows fills a row.
const QVector<MonthlyListColumn>& MonthlyListColumns() {
  // Running number; patient; insured number (ten characters); sale type; the three
  // dearest lines' name and count; physician; date; payable; registration date and time.
  static const QVector<MonthlyListColumn> columns = {
      {QStringLiteral("COD5"), true}, {QStringLiteral("A1")},  {QStringLiteral("A2")},  {QStringLiteral("A4")},
      {QStringLiteral("A5")},         {QStringLiteral("B1")},  {QStringLiteral("A7")},  {QStringLiteral("B2")},
      {QStringLiteral("A8")},         {QStringLiteral("B3")},  {QStringLiteral("A10")}, {QStringLiteral("A11")},
      {QStringLiteral("A12"), true},  {QStringLiteral("A14")}};
  return columns;
}

namespace {

QString text(const db::Query& q, int i) { return db::Dataset::displayText(q.value(i)); }

}  // namespace

QVector<QVector<QVariant>> MonthlyListRows(db::Connection& conn, const ClaimChoice& choice) {
  // The copy serves the condition only; the caller's choice still picks the sort order further
  // down.
  ClaimChoice byVisit = choice;
  byVisit.byAdmission = false;
  const ClaimCondition c = SelectionCondition(byVisit, QStringLiteral("h."));
  auto bindAll = [&c](db::Query& q) {
    for (auto it = c.values.begin(); it != c.values.end(); ++it) q.bind(it.key(), it.value());
  };

  // The three dearest lines of every selected prescription, read at once.
  QHash<qint64, QVector<QPair<QString, QString>>> dearest;
  {
    db::Query q(conn, QStringLiteral("SELECT l.\"NUMFA\", l.\"NAME1\", l.\"NAMBER\" FROM \"C22\" l "
                                     "JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE %1 "
                                     "ORDER BY l.\"NUMFA\", l.\"SALTOT\" DESC, l.\"RADEF\"")
                          .arg(c.where));
    bindAll(q);
    q.exec();
    while (q.next()) {
      auto& lines = dearest[q.value(0).toLongLong()];
      // Lines arrive dearest first within a prescription, so the first three are the ones to keep.
      // Totals of 90, 70, 70 and 20 drop the 20, and RADEF settles the order of the equal pair.
      if (lines.size() < 3) lines.push_back({text(q, 1), text(q, 2)});
    }
  }

  const QString order = choice.byAdmission
                            ? QStringLiteral("h.\"TARIWW\", h.\"NUMEBK\", h.\"NUMEBB\", h.\"SHOMAR\"")
                            : SelectionOrder(QStringLiteral("h."));
  db::Query q(conn, QStringLiteral("SELECT h.\"NUMFA\", h.\"NUMEBK\", h.\"NUMEBB\", h.\"NUMBEM\", h.\"NOEFRO\", "
                                   "h.\"NUMEPZ\", h.\"TARIW1\", h.\"GHABEL\", h.\"TARIK1\", h.\"SAATSA\" "
                                   "FROM \"C2\" h WHERE %1 ORDER BY %2")
                        .arg(c.where, order));
  bindAll(q);
  q.exec();
  QVector<QVector<QVariant>> rows;
  while (q.next()) {
    // A prescription without lines gets an empty list here and still makes a row.
    const QVector<QPair<QString, QString>> lines = dearest.value(q.value(0).toLongLong());
    QVector<QVariant> row;
    row << qint64(rows.size() + 1) << text(q, 1) + QLatin1Char(' ') + text(q, 2) << text(q, 3).left(10) << text(q, 4);
    // Absent lines are filled with empty texts, so that later cells stay under their captions.
    for (int i = 0; i < 3; ++i) {
      row << (i < lines.size() ? lines[i].first : QString());
      row << (i < lines.size() ? lines[i].second : QString());
    }
    row << text(q, 5) << text(q, 6);
    // A null amount stays an empty cell instead of turning into 0.
    row << (q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toLongLong()));
    row << text(q, 8) + text(q, 9);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace dispensing::claims
