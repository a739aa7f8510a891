#pragma once
#include <QString>

namespace db {

class Connection;
struct ConnectionSettings;

// Why a connection could not be opened, as the server (by its error code) or the network
// told it; never read from the driver's words, which change with the server's language.
enum class OpenFailure {
  kNone,
  kServerUnreachable,  // no server answered: it is not running, or the host or port is wrong
  kLoginRefused,       // the server refused the user, or its password (or none was given)
  kNoSuchDatabase,     // the server answered that it has no database of that name
  kOther,              // any other failure; the technical text says which
};

struct OpenError {
  OpenFailure failure = OpenFailure::kNone;
  QString text;      // the driver's words, for the log and the error box's details
  QString sqlState;  // the server's error code, when it sent one
};

// Opens the connection (Connection::open); when that fails, tells why.  On PostgreSQL the
// server's error code is read, on a second attempt of its own.
bool OpenTellingWhy(Connection& conn, OpenError* error);

// Asks the PostgreSQL server of the settings once more, on a connection of its own, why it
// refuses them, and reads its answer's error code.  Used after a refused open; a server that
// lets the settings in now gives kOther.
OpenError DiagnosePostgresOpen(const ConnectionSettings& settings, const QString& driverText);

// The failure an error code of the server means (empty: no code, the server was not reached).
OpenFailure FailureOfServerCode(const QString& sqlState, bool passwordNeeded);

}  // namespace db
