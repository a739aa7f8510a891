/*
 * Opens a connection and, when that fails on PostgreSQL, sorts the failure by the server's error
 * code. The code comes from a second, short-lived libpq connection made with the same settings and
 * polled against a deadline. Its outcome goes through one mapping from code to failure kind, while
 * the driver's text is carried along unread. Other databases get that text and kOther.
 */
#include "db/open_failure.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

#include "db/connection.h"

namespace db {

OpenFailure FailureOfServerCode(const QString& sqlState, bool passwordNeeded) {
  // The server asked for a password and none was given: refused before any code came.
  if (passwordNeeded) return OpenFailure::kLoginRefused;
  if (sqlState.isEmpty()) return OpenFailure::kServerUnreachable;
  if (sqlState == QLatin1String("3D000")) return OpenFailure::kNoSuchDatabase;  // invalid_catalog_name
  // invalid_password; invalid_authorization_specification (no such role, or no entry of
  // the server's access rules lets it in)
  if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000")) return OpenFailure::kLoginRefused;
  // cannot_connect_now (starting or stopping): as good as not there yet
  if (sqlState == QLatin1String("57P03")) return OpenFailure::kServerUnreachable;
  return OpenFailure::kOther;
}

bool OpenTellingWhy(Connection& conn, OpenError* error) {
  QString text;
  if (conn.open(&text)) {
    // Clears whatever an earlier failure left in the caller's object.
    if (error) *error = {};
    return true;
  }
  if (error) {
    if (conn.dialect().isPostgres()) *error = DiagnosePostgresOpen(conn.settings(), text);
    else *error = {OpenFailure::kOther, text, QString()};
  }
  return false;
}

OpenError DiagnosePostgresOpen(const ConnectionSettings& settings, const QString& driverText) {
  OpenError e;
  e.text = driverText;
  // Named byte arrays, because the pointers in values must stay valid until libpq has read them.
  const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port),
                   dbname = settings.database.toUtf8(), user = settings.user.toUtf8(),
                   password = settings.password.toUtf8(),
                   timeout = QByteArray::number(qMax(1, settings.connectTimeoutSeconds));
  const char* keys[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
  // Matched to keys by index, both ending in a null pointer. A null user or password leaves libpq
  // to its own defaults.
  const char* values[] = {host.constData(),
                          port.constData(),
                          dbname.constData(),
                          user.isEmpty() ? nullptr : user.constData(),
                          password.isEmpty() ? nullptr : password.constData(),
                          timeout.constData(),
                          nullptr};
  // The 0 keeps dbname literal, so a name containing "=" is not expanded as a connection string.
  PGconn* conn = PQconnectStartParams(keys, values, 0);
  if (!conn) {
    e.failure = OpenFailure::kOther;
    return e;
  }
  // The server's error then reads as its code alone ("FATAL:  3D000").
  PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
  // PQconnectPoll leaves connect_timeout to its caller, so the time is kept here, at least one
  // second.
  const QDeadlineTimer deadline(qint64(qMax(1, settings.connectTimeoutSeconds)) * 1000);
  // libpq asks that the first wait be for writing, as if a poll had just returned this state.
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  bool timedOut = false;
  while (PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
    // The socket is asked for again each round, since libpq may change it between polls.
    pollfd p{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    const int left = int(qMin<qint64>(deadline.remainingTime(), 60'000));
    if (p.fd < 0 || left <= 0 || ::poll(&p, 1, left) <= 0) {
      timedOut = true;
      break;
    }
    state = PQconnectPoll(conn);
  }
  if (PQstatus(conn) == CONNECTION_OK) {
    e.failure = OpenFailure::kOther;  // the settings are let in now
  } else if (timedOut) {
    e.failure = OpenFailure::kServerUnreachable;
  } else {
    const QString said = QString::fromUtf8(PQerrorMessage(conn));
    // Takes five capitals or digits ending a line after a colon: "FATAL:  3D000" gives 3D000. A
    // message without such a code leaves sqlState empty, which counts as unreachable unless a
    // password was needed.
    static const QRegularExpression code(QStringLiteral(":\\s+([0-9A-Z]{5})\\s*$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = code.match(said);
    if (m.hasMatch()) e.sqlState = m.captured(1);
    e.failure = FailureOfServerCode(e.sqlState, PQconnectionNeedsPassword(conn) != 0);
  }
  // Needed after a failed attempt too; the message and password flag had to be read before it.
  PQfinish(conn);
  return e;
}

}  // namespace db
