/*
 * Stores each card payment as one "POSPAYMENT" row and keeps its links to prescriptions twice: as
 * number lists in "BOOKED" and "NOTBOOKED", and as rows of "POSPAYMENT_BOOKING". RecordRequest()
 * supplies the key that the answer and the booking outcome are later written under. Functions that
 * change a link must change both forms together, because lookups by prescription go through the
 * rows while the texts serve other readers. Some open their own transaction; those that move or
 * mark existing links leave commit to the caller.
 */
#include "till/core/payment_record.h"

#include <QStringList>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "till/core/pos_answer.h"

namespace till {

namespace {

// The record's texts are never null.
QString Text(const QString& s, int length) { return s.isNull() ? QStringLiteral("") : s.left(length); }

constexpr int kNumbersWidth = 200;

// Joins the numbers with blanks and cuts at the width, which can split the last one: with
// six-digit numbers, 28 of them and their blanks fill 196 characters, so only four digits of the
// 29th remain. NumbersOf() has to allow for that.
QString Numbers(const std::vector<qint64>& numbers) {
  QStringList l;
  for (qint64 n : numbers) l << QString::number(n);
  return Text(l.join(QLatin1Char(' ')), kNumbersWidth);
}

// One row per payment, number and mark: written again, it stays one.
void AddBookingRow(db::Connection& conn, qint64 record, std::optional<qint64> number, const QString& mark) {
  // A missing number needs IS NULL, since "= NULL" matches nothing in SQL and the row without a
  // number would be added again at every call.
  const QString sameNumber = number ? QStringLiteral("\"SHOMAR\" = ?") : QStringLiteral("\"SHOMAR\" IS NULL");
  // The values follow the order of the placeholders: payment, mark, then the number when there is
  // one.
  QVariantList values{record, mark};
  if (number) values << *number;
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"MARK\" = ? AND ") +
                      sameNumber,
                  values)
          .toLongLong() > 0)
    return;
  db::InsertRow(conn, QStringLiteral("POSPAYMENT_BOOKING"),
                {{"PAYMENT", record},
                 {"SHOMAR", number ? QVariant(*number) : QVariant(QMetaType(QMetaType::LongLong))},
                 {"MARK", mark}});
}

// The numbers of a record's text; the last one of a text cut at its width only when a
// prescription of that number is registered.
std::vector<qint64> NumbersOf(db::Connection& conn, const QString& text) {
  std::vector<qint64> numbers;
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int i = 0; i < words.size(); ++i) {
    // Words that are not numbers are skipped, so a mark written in words yields an empty list,
    // which FillBookingRows() relies on.
    bool ok = false;
    const qint64 n = words[i].toLongLong(&ok);
    if (!ok) continue;
    // Only the last word of a text that reached the full width can be cut. If the text ends with a
    // blank, the cut fell after a whole number, and that number is taken without asking the
    // database.
    const bool maybeCut = i == words.size() - 1 && text.size() >= kNumbersWidth && !text.endsWith(QLatin1Char(' '));
    if (maybeCut &&
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"SHOMAR\" = ?"), {n}).toLongLong() == 0)
      continue;
    numbers.push_back(n);
  }
  return numbers;
}

}  // namespace

qint64 RecordRequest(db::Connection& conn, const PaymentRequestRecord& r) {
  // The row is written before any answer exists, so the answer and booking columns are not set
  // here. A negative user id is stored as a typed NULL, not as a number.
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
  // An answer without an error code is stored as an empty text, not '0', so the queries below that
  // select "CODE" = '0' do not take it for a successful payment.
  const std::optional<int> code = answer.ErrorCode();
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"ANSWERED\" = ?, \"CODE\" = ?, \"RRN\" = ?, \"SUMMARY\" = ?, "
                           "\"ANSWER\" = ? WHERE \"PRIMAR\" = ?"),
            {Text(time, 20), code ? QString::number(*code) : QStringLiteral(""), Text(answer.RRN(), 40),
             Text(answer.ResponseSummary(), 2000), Text(answer.ResponseText(), 2000), record});
}

void RecordBooking(db::Connection& conn, qint64 record, const std::vector<qint64>& booked,
                   const std::vector<qint64>& notBooked) {
  // Texts and rows are committed together, so neither form can name a prescription the other lacks
  // because of a failure halfway. Both texts are replaced, not extended: the caller passes the
  // complete outcome.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"BOOKED\" = ?, \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?"),
            {Numbers(booked), Numbers(notBooked), record});
  for (qint64 n : booked) AddBookingRow(conn, record, n, kBookedMark);
  for (qint64 n : notBooked) AddBookingRow(conn, record, n, kNotBookedMark);
  tx.commit();
}

void RecordNotBookedOnNone(db::Connection& conn, qint64 record, const QString& mark) {
  // "BOOKED" is left as it is; the text goes into "NOTBOOKED" and the row without a number lets
  // the charge be found among those not booked.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?"),
            {Text(mark, kNumbersWidth), record});
  AddBookingRow(conn, record, std::nullopt, kNotBookedMark);
  tx.commit();
}

void UnbookCardPaymentsOf(db::Connection& conn, qint64 number) {
  struct Paid {
    qint64 record;
    QString booked, notBooked;
  };
  // The payments are read to the end before anything is written, because the loop below deletes
  // the very rows this query joins on.
  std::vector<Paid> paid;
  {
    db::Query q(conn, QStringLiteral("SELECT p.\"PRIMAR\", p.\"BOOKED\", p.\"NOTBOOKED\" FROM \"POSPAYMENT\" p "
                                     "JOIN \"POSPAYMENT_BOOKING\" b ON b.\"PAYMENT\" = p.\"PRIMAR\" "
                                     "WHERE b.\"SHOMAR\" = ? AND b.\"MARK\" = ? ORDER BY p.\"PRIMAR\""));
    q.add(number).add(kBookedMark).exec();
    while (q.next()) paid.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
  }
  const QString shown = QString::number(number);
  // Moves the number from one list to the other in each payment and leaves its other prescriptions
  // alone: for 102, "101 102" booked and nothing unbooked become "101" and "102".
  for (const Paid& p : paid) {
    QStringList booked = p.booked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    booked.removeAll(shown);
    QStringList notBooked = p.notBooked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!notBooked.contains(shown)) notBooked << shown;
    conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"BOOKED\" = ?, \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?"),
              {Text(booked.join(QLatin1Char(' ')), kNumbersWidth), Text(notBooked.join(QLatin1Char(' ')), kNumbersWidth),
               p.record});
    // The booked row goes and a notbooked one takes its place; AddBookingRow() adds none if the
    // number already has that mark.
    conn.exec(QStringLiteral("DELETE FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"SHOMAR\" = ? AND \"MARK\" = ?"),
              {p.record, number, kBookedMark});
    AddBookingRow(conn, p.record, number, kNotBookedMark);
  }
}

void BookMarkedCharge(db::Connection& conn, qint64 record, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"BOOKED\", \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?"));
  q.add(record).exec();
  // An unknown payment key changes nothing and is not reported to the caller.
  if (!q.next()) return;
  const QString shown = QString::number(number);
  // The reverse of the move in UnbookCardPaymentsOf(), for a single payment. Checking before
  // appending keeps the number from appearing twice if it is already listed as booked.
  QStringList booked = q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (!booked.contains(shown)) booked << shown;
  QStringList notBooked = q.value(1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  notBooked.removeAll(shown);
  conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"BOOKED\" = ?, \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?"),
            {Text(booked.join(QLatin1Char(' ')), kNumbersWidth), Text(notBooked.join(QLatin1Char(' ')), kNumbersWidth),
             record});
  conn.exec(QStringLiteral("DELETE FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"SHOMAR\" = ? AND \"MARK\" = ?"),
            {record, number, kNotBookedMark});
  AddBookingRow(conn, record, number, kBookedMark);
}

void FillBookingRows(db::Connection& conn) {
  struct Kept {
    qint64 record;
    QString booked, notBooked;
  };
  // All payments with a text are collected first, so that the lookups and inserts that follow do
  // not run while this query is being read.
  std::vector<Kept> kept;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"BOOKED\", \"NOTBOOKED\" FROM \"POSPAYMENT\" "
                                     "WHERE \"BOOKED\" <> '' OR \"NOTBOOKED\" <> '' ORDER BY \"PRIMAR\""));
    q.exec();
    while (q.next()) kept.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
  }
  for (const Kept& k : kept) {
    // Running this again adds nothing twice, as AddBookingRow() checks for each row first.
    for (qint64 n : NumbersOf(conn, k.booked)) AddBookingRow(conn, k.record, n, kBookedMark);
    const std::vector<qint64> notBooked = NumbersOf(conn, k.notBooked);
    for (qint64 n : notBooked) AddBookingRow(conn, k.record, n, kNotBookedMark);
    // A mark in words (a prescription given up unregistered): booked on none.
    if (notBooked.empty() && !k.notBooked.trimmed().isEmpty()) AddBookingRow(conn, k.record, std::nullopt, kNotBookedMark);
  }
}

std::optional<CardBooking> CardBookingOf(db::Connection& conn, qint64 number) {
  // Newest key first, so the first row is the latest payment when several are booked on the
  // number. "KIND" 0 restricts it to purchases; bill payments are left out.
  db::Query q(conn, QStringLiteral("SELECT p.\"PRIMAR\", p.\"AMOUNT\", p.\"RRN\", p.\"TARIKH\", p.\"SAAT\" "
                                   "FROM \"POSPAYMENT\" p JOIN \"POSPAYMENT_BOOKING\" b ON b.\"PAYMENT\" = p.\"PRIMAR\" "
                                   "WHERE b.\"SHOMAR\" = ? AND b.\"MARK\" = ? AND p.\"CODE\" = '0' AND p.\"KIND\" = 0 "
                                   "ORDER BY p.\"PRIMAR\" DESC"));
  q.add(number).add(kBookedMark).exec();
  if (!q.next()) return std::nullopt;
  return CardBooking{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                     q.value(3).toString(), q.value(4).toString()};
}

void MarkChargesOfDeletedPrescription(db::Connection& conn, qint64 number, const QString& date,
                                      const QString& operatorName) {
  // The three values are filled in by one arg() call, so a "%1" inside the operator's name stays
  // as text instead of being replaced.
  const QString mark =
      QStringLiteral("نسخه %1 در %2 توسط %3 حذف شد").arg(QString::number(number), date, operatorName.trimmed());
  std::vector<std::pair<qint64, QString>> paid;
  {
    // Unlike CardBookingOf(), this takes every successful payment booked on the number, whatever
    // its kind, and not just the latest.
    db::Query q(conn, QStringLiteral("SELECT p.\"PRIMAR\", p.\"DELETEDMARK\" FROM \"POSPAYMENT\" p "
                                     "JOIN \"POSPAYMENT_BOOKING\" b ON b.\"PAYMENT\" = p.\"PRIMAR\" "
                                     "WHERE b.\"SHOMAR\" = ? AND b.\"MARK\" = ? AND p.\"CODE\" = '0' "
                                     "ORDER BY p.\"PRIMAR\""));
    q.add(number).add(kBookedMark).exec();
    while (q.next()) paid.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
  }
  for (const auto& [record, before] : paid) {
    // One payment can cover several prescriptions, so a later deletion adds its mark after the
    // earlier ones. The booking rows and number texts stay unchanged.
    const QString marks = before.isEmpty() ? mark : before + QStringLiteral("؛ ") + mark;
    conn.exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"DELETEDMARK\" = ? WHERE \"PRIMAR\" = ?"), {marks, record});
  }
}

}  // namespace till
