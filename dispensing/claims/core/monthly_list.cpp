#include "dispensing/claims/core/monthly_list.h"

#include <QHash>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace dispensing::claims {

const QStringList& MonthlyListColumns() {
  static const QStringList columns{"COD5", "A1", "A2", "A4", "A5", "B1", "A7", "B2", "A8", "B3", "A10", "A11", "A12",
                                   "A14"};
  return columns;
}

namespace {

void bindAll(db::Query& q, const QVariantMap& values) {
  for (auto it = values.cbegin(); it != values.cend(); ++it) q.bind(it.key(), it.value());
}

QString countText(const QVariant& v) {
  const auto q = common::Quantity::FromVariant(v);
  return q.ok() ? q->toString() : v.toString();
}

}  // namespace

QVector<QVector<QVariant>> MonthlyListRows(db::Connection& conn, const ClaimChoice& choice) {
  const ClaimCondition c = SelectionCondition(choice, QStringLiteral("h."));
  // The three dearest lines of every selected prescription, in one statement.
  QHash<qint64, QVector<QPair<QString, QString>>> dearest;
  {
    db::Query q(conn, QStringLiteral("SELECT l.\"NUMFA\", l.\"NAME1\", l.\"NAMBER\" FROM \"C22\" l "
                                     "JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE ") +
                          c.where + QStringLiteral(" ORDER BY l.\"NUMFA\", l.\"SALTOT\" DESC, l.\"RADEF\""));
    bindAll(q, c.values);
    q.exec();
    while (q.next()) {
      auto& lines = dearest[q.value(0).toLongLong()];
      if (lines.size() < 3) lines.push_back({q.value(1).toString(), countText(q.value(2))});
    }
  }
  QVector<QVector<QVariant>> rows;
  db::Query q(conn, QStringLiteral("SELECT h.\"NUMFA\", h.\"NUMEBK\", h.\"NUMEBB\", h.\"NUMBEM\", h.\"NOEFRO\", "
                                   "h.\"NUMEPZ\", h.\"TARIW1\", h.\"GHABEL\", h.\"TARIK1\", h.\"SAATSA\" FROM \"C2\" h "
                                   "WHERE ") +
                        c.where + QStringLiteral(" ORDER BY ") + SelectionOrder(QStringLiteral("h.")));
  bindAll(q, c.values);
  q.exec();
  while (q.next()) {
    const auto lines = dearest.value(q.value(0).toLongLong());
    const auto line = [&lines](int i, bool count) -> QVariant {
      if (i >= lines.size()) return QString();
      return count ? lines[i].second : lines[i].first;
    };
    rows.push_back({QString::number(rows.size() + 1),
                    q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString(),
                    q.value(3).toString().left(10),
                    q.value(4).toString(),
                    line(0, false), line(0, true),
                    line(1, false), line(1, true),
                    line(2, false), line(2, true),
                    q.value(5).toString(),
                    q.value(6).toString(),
                    q.value(7).toLongLong(),
                    q.value(8).toString() + q.value(9).toString()});
  }
  return rows;
}

}  // namespace dispensing::claims
