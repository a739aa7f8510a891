#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "eprescription/healthrecord/core/exchange_message.h"

namespace db {
class Connection;
}

// The insured prescriptions of a period that go to the health-information exchange.
namespace eprescription::healthrecord::exchange {

// The period as typed: dates "yyyy/mm/dd" (Solar Hijri), times "hh:mm:ss"; the time range
// applies to every day of the date range.
struct RetrievalRange {
  QString fromDate, toDate;
  QString fromTime = QStringLiteral("00:00:00");
  QString toTime = QStringLiteral("23:59:59");
  bool includeAccepted = false;  // also the prescriptions the exchange has accepted already
};

// What is wrong with the period, in a sentence for the user; nullopt when it is sound.
std::optional<QString> CheckRange(const RetrievalRange& range);

struct Retrieval {
  std::vector<ExchangePrescription> prescriptions;  // headers only; lines by LoadLines
  int leftOutAccepted = 0;  // accepted already and left out
};

// The prescriptions of the period (which must pass CheckRange) whose sale type begins
// with one of the reported sale types, without any insured goods item of generic code
// zero, in date and time order; one statement.
Retrieval Retrieve(db::Connection& conn, const RetrievalRange& range);

// The prescription's reportable lines: drugs not marked outside insurance, in line order.
void LoadLines(db::Connection& conn, ExchangePrescription& p);

}  // namespace eprescription::healthrecord::exchange
