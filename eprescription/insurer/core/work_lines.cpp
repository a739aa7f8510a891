/*
 * Reads one owner's stored prescription rows into the insurer's delivery list and into journal
 * JSON, and writes a check's answer back onto a single row. The unchecked-lines refusal, the
 * delivery list and the journal lines all depend on "a7", so the checks must be written first.
 * DeliveryList and DeliveredLines pick and order rows alike, so their entries match by position
 * while the rows stay unchanged.
 */
#include "eprescription/insurer/core/work_lines.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/portal.h"

namespace eprescription::insurer {

// Blanks alone count as empty because the text is trimmed first. "0.0" gives false, "-2" gives
// true and "yes" gives nothing.
std::optional<bool> ReadFlag(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty() || t == QLatin1String("false")) return false;
  if (t == QLatin1String("true")) return true;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v != 0;
}

QString DeliveryList(db::Connection& conn, const Owner& owner, TDeliverPrescriptionByPrintCode& list) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"a10\", \"b3\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? "
                                   "AND \"a7\" IS NOT NULL AND \"a7\" <> 0 ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  std::vector<std::tuple<qint64, QString, bool>> lines;
  while (q.next())
    lines.emplace_back(q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                       q.value(2).toString().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
  // Tested before anything is appended, so a refusal here leaves the list as it came.
  if (QString limit = RequestLimitMessage(int(lines.size())); !limit.isEmpty()) return limit;
  for (const auto& [key, checkCode, codesNeeded] : lines) {
    TDeliverLine d;
    d.checkCode = checkCode;
    if (codesNeeded) {
      db::Query c(conn, QStringLiteral("SELECT \"NBE\", \"TARHK1\" FROM \"insurer_pack_code\" WHERE \"OPRUID\" = ? "
                                       "AND \"TARHK2\" = ? ORDER BY \"PRIMAR\""));
      c.add(owner.userId).add(key).exec();
      int n = 0;
      while (c.next()) {
        ++n;
        d.codes.append({c.value(0).toString().trimmed(), c.value(1).toString().trimmed().toInt()});
      }
      // Codes are counted per line, not over the whole list. A refusal here leaves earlier lines
      // in the list, so the caller must not send it once a message comes back.
      if (QString limit = RequestLimitMessage(0, n); !limit.isEmpty()) return limit;
    }
    list.lines.append(d);
  }
  return {};
}

QString UncheckedLinesRefusal(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"a7\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                        PrescriptionLineCondition() + QStringLiteral(" ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  QStringList rows;
  int position = 0;
  while (q.next()) {
    // Checked rows are counted too: if the second and third of three are empty, the refusal names
    // 2 and 3. A stored 0 counts as checked.
    ++position;
    if (q.value(1).isNull() || q.value(1).toString().trimmed().isEmpty()) rows << QString::number(position);
  }
  if (rows.isEmpty()) return {};
  return kLinesNotChecked.arg(rows.join(QStringLiteral("، ")));
}

QJsonArray DeliveredLines(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"a2\", \"a7\", \"a9\", \"SALE1\", \"CONTOROL2\", \"CONTOROL1\" "
                                   "FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"a7\" IS NOT NULL AND \"a7\" <> 0 "
                                   "ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  QJsonArray lines;
  while (q.next())
    lines.append(QJsonObject{{QStringLiteral("genericCode"), q.value(0).toString().trimmed()},
                             {QStringLiteral("irc"), q.value(1).toString().trimmed()},
                             {QStringLiteral("covered"), q.value(2).toString()},
                             {QStringLiteral("organisationShare"), q.value(3).toString()},
                             {QStringLiteral("unitPrice"), q.value(4).toString()},
                             {QStringLiteral("insuredShare"), q.value(5).toString()},
                             {QStringLiteral("total"), q.value(6).toString()}});
  return lines;
}

// An answer that is not a JSON object parses to an empty one, so the result then holds "lines"
// alone. An earlier "lines" entry is replaced.
QString WithDeliveredLines(const QString& answer, const QJsonArray& lines) {
  QJsonObject o = QJsonDocument::fromJson(answer.toUtf8()).object();
  o.insert(QStringLiteral("lines"), lines);
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Column names go into the SQL text itself, so they must be fixed names from the program, and at
// least one is needed to form the SET clause.
QString WriteLineColumns(db::Connection& conn, const Owner& owner, qint64 line, const LineColumns& columns) {
  QStringList set;
  for (const auto& [column, value] : columns) set << QStringLiteral("\"%1\" = ?").arg(QLatin1String(column));
  db::Transaction tx(conn);
  db::Query u(conn, QStringLiteral("UPDATE \"CINTERNET\" SET %1 WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                        .arg(set.join(QStringLiteral(", "))));
  // Binding follows the placeholders: column values first, then owner and line, so two columns
  // bind four values.
  for (const auto& [column, value] : columns) u.add(value);
  u.add(owner.userId).add(line).exec();
  // A line of another owner also matches nothing and is reported as gone.
  if (u.rowsAffected() == 0) return kLineGone;
  tx.commit();
  return {};
}

}  // namespace eprescription::insurer
