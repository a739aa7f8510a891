#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The exchange log "HIXLOG": one row per prescription the health-information exchange
// accepted ("NUMFA" the prescription's number, unique), with when ("SENTAT", Solar Hijri
// date and time), from which workstation ("WORKST") and the exchange's answer ("ANSWER").
// The retrieval leaves these prescriptions out, so overlapping periods and two
// workstations never report one twice.  The module also indexes the registered
// prescriptions by the date and time the retrieval compares.
namespace eprescription::healthrecord::exchange {

inline constexpr const char* kExchangeModule = "eprescription_exchange";
std::vector<db::Migration> ExchangeMigrations();

struct AcceptedRow {
  qint64 number = 0;
  QString sentAt;       // "yyyy/mm/dd hh:mm:ss"
  QString workstation;
  QString answer;
};

// Records an accepted prescription.  A prescription already recorded (by this or another
// workstation, also one recording at the same moment) keeps its first row; returns
// whether this call wrote the row.
bool RecordAccepted(db::Connection& conn, const AcceptedRow& row);
// Records the newest acceptance of a prescription: a row already there (an earlier
// acceptance, before the operator had it posted again) takes this one's time,
// workstation and answer.
void RecordLatestAcceptance(db::Connection& conn, const AcceptedRow& row);

// Whether the exchange has accepted the prescription (a row of the log names it).
bool IsRecorded(db::Connection& conn, qint64 number);

// The log's row of one prescription, if the exchange accepted it.
std::optional<AcceptedRow> Recorded(db::Connection& conn, qint64 number);
// The question asked before prescriptions the exchange accepted are posted again: each
// with when and from where it was accepted ("خير" the default).
QString AcceptedAgainQuestion(const std::vector<AcceptedRow>& rows);

// The rows of the log, by number (tests, checks).
std::vector<AcceptedRow> AcceptedRows(db::Connection& conn);

}  // namespace eprescription::healthrecord::exchange
