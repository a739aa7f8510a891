#pragma once
// The sales exchange with the clinic's reception: the registered prescriptions of a period,
// headers and lines, copied into the reception's two Paradox tables "A1.DB" (headers) and
// "A2.DB" (lines) in the program's working folder.
//
// The tables belong to the reception: they must be there (a missing one is named and
// nothing is sent), and their field definitions and code page are kept.  A send writes new
// files beside them and puts them in place only when both are complete, together with a
// rebuilt primary index of a keyed table; a table with an index that cannot be rebuilt is
// refused.  Until then, and after any failure, the reception keeps the previous set whole.
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace dispensing::claims {

// The columns copied, in order: "C2" into A1, "C22" into A2.
const QStringList& ExchangeHeaderColumns();
const QStringList& ExchangeLineColumns();

inline constexpr const char* kExchangeHeaderTable = "A1.DB";
inline constexpr const char* kExchangeLineTable = "A2.DB";

struct SalesExchangeOutcome {
  enum class Status { kSent, kEmptyPeriod, kRefused };
  Status status = Status::kRefused;
  int prescriptions = 0;
  int lines = 0;
  QStringList numbers;  // "SHOMAR" of the prescriptions sent, in order
  QString message;      // Persian: what happened, for the user
  bool sent() const { return status == Status::kSent; }
};

struct SalesExchangeHooks {
  // Called after each header with the headers and lines written so far.
  std::function<void(int headers, int lines)> progress;
  // Called before each finished file is put in place (its final path); false stops the
  // send there, as a failing file system would.  For tests.
  std::function<bool(const QString& finalPath)> beforePlacing;
};

// Sends the prescriptions whose visit date "TARIWW" lies in from .. to ("yyyymmdd", both
// included, checked by the caller as the claims period is), ordered by visit date and
// number, into the tables of folder.  Database errors throw db::DbError with the tables
// untouched.
SalesExchangeOutcome SendSalesExchange(db::Connection& conn, const QString& folder, const QString& from,
                                       const QString& to, const SalesExchangeHooks& hooks = {});

// The "SHOMAR" texts of A1 in the folder, for the window's list; *error set when the table
// cannot be read.
QStringList ExchangeHeaderNumbers(const QString& folder, QString* error);

// The path of one of the exchange tables in folder (its name matched without regard to
// case), or empty when it is not there.
QString ExchangeTablePath(const QString& folder, const QString& fileName);

}  // namespace dispensing::claims
