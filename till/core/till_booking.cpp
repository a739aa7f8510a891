/*
 * Books prescriptions at the till by changing their status in C2, provided each row still has the
 * status and edit count the list showed. The single bookings and BookNonCashTogether go through
 * ConditionalUpdate, where that test is part of the UPDATE itself, so no other till can slip in
 * between test and write. RereadBeforeCharge makes the same comparison earlier, before money is
 * taken from a card. Cash receipts and returns to waiting also release card payments recorded for
 * the prescription.
 */
#include "till/core/till_booking.h"

#include <QStringList>
#include <algorithm>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "till/core/payment_record.h"

namespace till {

namespace {

bool ConditionalUpdate(db::Connection& conn, const TillRow& row, const QString& status, const TillStamp& stamp,
                       bool cashReceipt) {
  // The clauses added for a cash receipt hold no placeholders, so the nine values below are bound
  // in the same order either way.
  QString sql = QStringLiteral(
      "UPDATE \"C2\" SET \"DRYFT\" = ?, \"SANDOGTAREKH\" = ?, \"SANDOGSAAT\" = ?, \"SANDOGOPRATOR\" = ?, "
      "\"SANDOGSAATEND\" = ?, \"SANDOGUID\" = ?");
  if (cashReceipt)
    sql += QStringLiteral(
        ", \"SEFR2\" = '0', \"SEFR3\" = CAST(\"GHABEL\" AS VARCHAR(50)), "
        "\"aas\" = CASE WHEN \"aas\" IS NULL OR \"aas\" = '' THEN '0' ELSE \"aas\" END");
  sql += QStringLiteral(" WHERE \"NUMFA\" = ? AND \"DRYFT\" = ? AND \"EDITNO\" = ?");
  db::Query q(conn, sql);
  q.add(status).add(stamp.date).add(stamp.time).add(stamp.cashierName).add(stamp.cashierFamily);
  // A negative id stands for no id and is written as a typed NULL.
  q.add(stamp.cashierId >= 0 ? QVariant(stamp.cashierId) : QVariant(QMetaType(QMetaType::LongLong)));
  q.add(row.key).add(row.status).add(row.editCount);
  q.exec();
  // Zero rows means the status or edit count has moved on, or the row is gone; nothing was written
  // then.
  return q.rowsAffected() == 1;
}

BookingResult Book(db::Connection& conn, const TillRow& row, const QString& status, const TillStamp& stamp,
                   bool cashReceipt) {
  if (ConditionalUpdate(conn, row, status, stamp, cashReceipt)) return {};
  return {BookingStatus::kChangedElsewhere, ChangedElsewhereMessage(row.number)};
}

// Received in cash or waiting again: a card payment booked on the prescription no longer
// pays it, and is marked not booked on it in the same transaction.
BookingResult BookOtherThanByCard(db::Connection& conn, const TillRow& row, const QString& status,
                                  const TillStamp& stamp, bool cashReceipt) {
  db::Transaction tx(conn);
  const BookingResult r = Book(conn, row, status, stamp, cashReceipt);
  // A refused booking returns here, before the card payments are touched.
  if (!r.booked()) return r;
  UnbookCardPaymentsOf(conn, row.number);
  tx.commit();
  return r;
}

}  // namespace

// The text tells the cashier that the list has been read again, so whoever shows it must also
// reload the list.
QString ChangedElsewhereMessage(qint64 number) {
  return QStringLiteral("نسخه %1 پس از خواندن فهرست در جاي ديگري تغيير کرده يا ثبت شده است؛ چيزي ثبت نشد و فهرست دوباره خوانده شد.")
      .arg(number);
}

QString ChangedBeforeChargeMessage(qint64 number) {
  return QStringLiteral("نسخه %1 پس از خواندن فهرست در جاي ديگري تغيير کرده يا ثبت شده است؛ کارت کشيده نشد و چيزي به "
                        "پايانه فرستاده نشد.")
      .arg(number);
}

ChargeCheck RereadBeforeCharge(db::Connection& conn, const std::vector<TillRow>& rows) {
  ChargeCheck check;
  for (const TillRow& r : rows) {
    db::Query q(conn, QStringLiteral("SELECT \"DRYFT\", \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"));
    q.add(r.key);
    q.exec();
    // A deleted row counts as changed too. Nothing is locked, so the row can still change
    // afterwards, and the later booking repeats the test.
    const bool stands = q.next() && q.value(0).toString() == r.status && q.value(1).toInt() == r.editCount;
    if (!stands) check.changed.push_back(r.number);
  }
  // The sentence names the first changed prescription; check.changed holds them all.
  if (!check.changed.empty()) check.refusal = ChangedBeforeChargeMessage(check.changed.front());
  return check;
}

BookingResult BookReceived(db::Connection& conn, const TillRow& row, const TillStamp& stamp) {
  return BookOtherThanByCard(conn, row, kReceived, stamp, true);
}

// One statement, so no transaction of its own; recorded card payments are left alone.
BookingResult BookNonCash(db::Connection& conn, const TillRow& row, const TillStamp& stamp) {
  return Book(conn, row, kNonCash, stamp, false);
}

BookingResult SetWaiting(db::Connection& conn, const TillRow& row, const TillStamp& stamp) {
  return BookOtherThanByCard(conn, row, kWaiting, stamp, false);
}

SplitResult BookNonCashTogether(db::Connection& conn, const std::vector<TillRow>& rows, const TillStamp& stamp) {
  SplitResult result;
  // In key order, so that two tills booking overlapping sets never wait on each other crosswise.
  std::vector<TillRow> ordered = rows;
  std::sort(ordered.begin(), ordered.end(), [](const TillRow& a, const TillRow& b) { return a.key < b.key; });
  db::Transaction tx(conn);
  for (const TillRow& r : ordered) {
    // A row that fails does not stop the others: of keys 3, 5 and 7 with 5 changed elsewhere, 3
    // and 7 are booked and committed, and the message names the prescription of 5.
    if (ConditionalUpdate(conn, r, kNonCash, stamp, false)) result.booked.push_back(r.number);
    else result.notBooked.push_back(r.number);
  }
  tx.commit();
  if (!result.notBooked.empty()) {
    QStringList numbers;
    for (qint64 n : result.notBooked) numbers << QString::number(n);
    // Said of the booking alone: F3 charges no card, and a card payment's booking tells
    // its charge in its own words (BookCharge).
    result.message = QStringLiteral(
                         "نسخه هاي %1 در اين فاصله در جاي ديگري تغيير کرده يا ثبت شده اند و غيرنقدي ثبت نشدند؛ آنها را "
                         "بررسي کنيد.")
                         .arg(numbers.join(QStringLiteral("، ")));
  }
  return result;
}

}  // namespace till
