#include "till/core/payment_record.h"

#include <QStringList>

#include "db/connection.h"
#include "db/tables.h"
#include "till/core/pos_answer.h"

namespace till {

namespace {

// The record's texts are never null.
QString Text(const QString& s, int length) { return s.isNull() ? QStringLiteral("") : s.left(length); }

QString Numbers(const std::vector<qint64>& numbers) {
  QStringList l;
  for (qint64 n : numbers) l << QString::number(n);
  return Text(l.join(QLatin1Char(' ')), 200);
}

}  // namespace

qint64 RecordRequest(db::Connection& conn, const PaymentRequestRecord& r) {
  return db::InsertRow(conn, QStringLiteral("POSPAYMENT"),
                       {{"TARIKH", Text(r.date, 10)},
                        {"SAAT", Text(r.time, 8)},
                        {"WORKST", Text(r.workstation, 15)},
                        {"TERMINAL", Text(r.terminal, 200)},
                        {"KIND", r.kind},
                        {"ORIGIN", Text(r.origin, 20)},
                        {"REQNO", r.requestNo},
                        {"AMOUNT", r.amount},
                        {"RESULT", r.result},
                        {"RESULTNAME", Text(PosResultName(r.result), 60)},
                        {"OPRUID", r.userId >= 0 ? QVariant(r.userId) : QVariant(QMetaType(QMetaType::LongLong))}},
                       QStringLiteral("PRIMAR"))
      .toLongLong();
}

void RecordAnswer(db::Connection& conn, qint64 record, const QString& time, const TPosEventArgs& answer) {
  const std::optional<int> code = answer.ErrorCode();
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"ANSWERED\" = ?, \"CODE\" = ?, \"RRN\" = ?, \"SUMMARY\" = ?, "
                           "\"ANSWER\" = ? WHERE \"PRIMAR\" = ?"),
            {Text(time, 20), code ? QString::number(*code) : QStringLiteral(""), Text(answer.RRN(), 40),
             Text(answer.ResponseSummary(), 2000), Text(answer.ResponseText(), 2000), record});
}

void RecordBooking(db::Connection& conn, qint64 record, const std::vector<qint64>& booked,
                   const std::vector<qint64>& notBooked) {
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"BOOKED\" = ?, \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?"),
            {Numbers(booked), Numbers(notBooked), record});
}

}  // namespace till
