#pragma once
#include <QString>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The record of card payments ("POSPAYMENT"): every request with its result, and later
// its answer and the prescriptions booked by it, kept after the dialog has closed.
namespace till {

class TPosEventArgs;

struct PaymentRequestRecord {
  QString date, time;     // when the request was sent
  QString workstation;
  QString terminal;       // Terminal::describe()
  int kind = 0;           // 0 purchase, 1 bill payment
  QString origin;         // "till", "dispensing", "settings"
  int requestNo = 0;
  common::Rials amount = 0;
  int result = 0;         // the request call's result; 0 accepted
  qint64 userId = -1;
};

// Appends a request and returns its key.
qint64 RecordRequest(db::Connection& conn, const PaymentRequestRecord& request);
// Adds the answer (time, code, RRN, summary and the text) to a request's row.
void RecordAnswer(db::Connection& conn, qint64 record, const QString& time, const TPosEventArgs& answer);
// Adds the prescriptions booked and those that could not be booked.
void RecordBooking(db::Connection& conn, qint64 record, const std::vector<qint64>& booked,
                   const std::vector<qint64>& notBooked);

}  // namespace till
