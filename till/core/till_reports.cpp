#include "till/core/till_reports.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace till {

namespace {

class Where {
 public:
  void add(const QString& condition, const QVariant& value) {
    const QString n = QStringLiteral(":r%1").arg(binds_.size(), 2, 10, QLatin1Char('0'));
    conditions_ << QString(condition).replace(QStringLiteral("%v"), n);
    binds_.push_back({n, value});
  }
  void prefix(const QString& column, const QString& text, bool numeric = false) {
    if (text.isEmpty()) return;
    const QString col = numeric ? QStringLiteral("CAST(\"%1\" AS VARCHAR(20))").arg(column)
                                : QStringLiteral("\"%1\"").arg(column);
    add(col + QStringLiteral(" LIKE %v ESCAPE '\\'"), db::Dialect::escapeLike(text) + QLatin1Char('%'));
  }
  TillStatement select(const QString& what, const QString& order = {}) const {
    QString sql = QStringLiteral("SELECT %1 FROM \"C2\"").arg(what);
    if (!conditions_.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions_.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return {sql, binds_};
  }

 private:
  QStringList conditions_;
  QVector<QPair<QString, QVariant>> binds_;
};

QString Clean(const QString& typed) {
  QString t = common::LatinDigits(typed).trimmed();
  return t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
}

bool IsClockTime(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
  return re.match(t).hasMatch();
}

struct CountAndSum {
  qint64 count = 0;
  common::Rials sum = 0;
};

CountAndSum Count(db::Connection& conn, const TillStatement& s) {
  db::Query q(conn, s.sql);
  for (const auto& [name, value] : s.binds) q.bind(name, value);
  q.exec();
  CountAndSum r;
  if (q.next()) {
    r.count = q.value(0).toLongLong();
    r.sum = q.value(1).toLongLong();
  }
  return r;
}

const QString kCountAndSum = QStringLiteral("COUNT(*), CAST(COALESCE(SUM(\"GHABEL\"), 0) AS BIGINT)");

Where ReportWhere(const TillReportQuery& q) {
  Where w;
  w.add(QStringLiteral("\"DRYFT\" = %v"), TillReportStatus(q.kind));
  w.add(QStringLiteral("\"SANDOGTAREKH\" >= %v"), Clean(q.from));
  w.add(QStringLiteral("\"SANDOGTAREKH\" <= %v"), Clean(q.to));
  if (!q.datesOnly) {
    w.add(QStringLiteral("\"SANDOGUID\" = %v"), q.cashierId);
    if (q.withTime) {
      w.add(QStringLiteral("\"SANDOGSAAT\" >= %v"), Clean(q.fromTime));
      w.add(QStringLiteral("\"SANDOGSAAT\" <= %v"), Clean(q.toTime));
    }
  }
  return w;
}

}  // namespace

TillTotals ComputeTillTotals(db::Connection& conn, const TillSearchTexts& typed) {
  TillSearchTexts t = typed;
  for (QString* figures : {&t.date, &t.time, &t.number}) *figures = Clean(*figures);
  auto where = [&t](const QString& status) {
    Where w;
    // A whole date is compared exactly (the index serves it); a beginning as a prefix.
    static const QRegularExpression whole(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    if (whole.match(t.date).hasMatch()) w.add(QStringLiteral("\"TARIKS\" = %v"), t.date);
    else w.prefix(QStringLiteral("TARIKS"), t.date);
    w.prefix(QStringLiteral("NOEFRO"), t.saleType);
    w.prefix(QStringLiteral("NUMEOP"), t.operatorName);
    w.prefix(QStringLiteral("SAATSA"), t.time);
    w.prefix(QStringLiteral("NUMEBB"), t.familyName);
    w.prefix(QStringLiteral("NUMEBK"), t.givenName);
    w.prefix(QStringLiteral("SHOMAR"), t.number, true);
    w.add(QStringLiteral("\"DRYFT\" = %v"), status);
    return w.select(kCountAndSum);
  };
  const QString status = t.status.trimmed();
  TillTotals r;
  r.receivedComputed = status.isEmpty() || status == kReceived;
  r.waitingComputed = status != kReceived;
  if (r.receivedComputed) {
    const CountAndSum c = Count(conn, where(kReceived));
    r.receivedCount = c.count;
    r.receivedSum = c.sum;
  }
  if (r.waitingComputed) {
    const CountAndSum c = Count(conn, where(kWaiting));
    r.waitingCount = c.count;
    r.waitingSum = c.sum;
  }
  return r;
}

QString TillReportCode(TillReportKind kind) {
  return kind == TillReportKind::kReceipts ? QStringLiteral("SS") : QStringLiteral("SZ");
}

QString TillReportStatus(TillReportKind kind) { return kind == TillReportKind::kReceipts ? kReceived : kNonCash; }

QString CheckTillReport(const TillReportQuery& q) {
  if (!common::IsValidShamsiDate(Clean(q.from)) || !common::IsValidShamsiDate(Clean(q.to)))
    return QStringLiteral("از تاريخ و تا تاريخ گزارش را به شکل 1403/05/12 وارد کنيد.");
  if (Clean(q.from) > Clean(q.to)) return QStringLiteral("از تاريخ گزارش بعد از تا تاريخ آن است.");
  if (q.datesOnly) return {};
  if (q.cashierId < 0) return QStringLiteral("صندوقدار را انتخاب کنيد.");
  if (q.withTime && (!IsClockTime(Clean(q.fromTime)) || !IsClockTime(Clean(q.toTime))))
    return QStringLiteral("از ساعت و تا ساعت را به شکل 08:30:00 وارد کنيد.");
  if (q.withTime && Clean(q.fromTime) > Clean(q.toTime)) return QStringLiteral("از ساعت بعد از تا ساعت است.");
  return {};
}

TillStatement TillReportStatement(const TillReportQuery& query) {
  return ReportWhere(query).select(QStringLiteral("*"),
                                   QStringLiteral("\"SANDOGTAREKH\", \"SANDOGSAAT\", \"NUMFA\""));
}

common::Rials TillReportReturnsSum(db::Connection& conn, const TillReportQuery& query) {
  Where w = ReportWhere(query);
  w.prefix(QStringLiteral("NOEFRO"), kCustomerReturnPrefix);
  return Count(conn, w.select(kCountAndSum)).sum;
}

QVariantMap TillReportHeader(const TillReportQuery& q, const QString& today, const QString& pharmacyName,
                             common::Rials returnsSum) {
  return {{QStringLiteral("TARIKH"), today},
          {QStringLiteral("TARIKH1"), Clean(q.to)},
          {QStringLiteral("TARIKH2"), Clean(q.from)},
          {QStringLiteral("operator"),
           q.datesOnly ? QString() : (q.cashierFamily + QLatin1Char(' ') + q.cashierName).trimmed()},
          {QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("MARJOY"), QString::number(returnsSum)}};
}

}  // namespace till
