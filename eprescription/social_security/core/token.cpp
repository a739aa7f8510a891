/*
 * Keeps the service credentials in "tamintoken" and the access token in memory. Stored credentials
 * pass through TokenRequest into AccessToken::fetch, which records the answer and its arrival
 * time; freshness and age are then worked out from that time alone.
 */
#include "eprescription/social_security/core/token.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "platform/clock.h"

namespace eprescription::social_security {

// SaveCredential places this name straight into its SQL text, so it must remain one of these fixed
// column names.
QString CredentialColumn(Credential c) {
  switch (c) {
    case Credential::kClientId: return QStringLiteral("E_SoftwareClientID");
    case Credential::kClientSecret: return QStringLiteral("E_SoftwareClientSecret");
    case Credential::kUsername: return QStringLiteral("E_username");
    case Credential::kPassword: return QStringLiteral("E_Password");
  }
  return {};
}

Credentials ReadCredentials(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"E_SoftwareClientID\", \"E_SoftwareClientSecret\", \"E_username\", "
                                   "\"E_Password\" FROM \"tamintoken\" ORDER BY \"primar\""));
  q.exec();
  if (!q.next()) return {};
  return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

// Writes to the row with the lowest "primar", the same one ReadCredentials returns. The text is
// stored as typed; trimming waits until TokenRequest.
void SaveCredential(db::Connection& conn, Credential which, const QString& text) {
  db::Transaction tx(conn);
  const QVariant first = conn.scalar(QStringLiteral("SELECT MIN(\"primar\") FROM \"tamintoken\""));
  const QString column = CredentialColumn(which);
  if (first.isNull())
    db::InsertRow(conn, QStringLiteral("tamintoken"), {{column, text}});
  else
    conn.exec(QStringLiteral("UPDATE \"tamintoken\" SET \"%1\" = ? WHERE \"primar\" = ?").arg(column), {text, first});
  tx.commit();
}

// Filled by position: username and password lead here, while Credentials begins with the client
// id.
TTokenIN TokenRequest(const Credentials& c) {
  return {c.E_username.trimmed(), c.E_Password.trimmed(), c.E_SoftwareClientID.trimmed(),
          c.E_SoftwareClientSecret.trimmed()};
}

QString AccessToken::fetch(Client& client, const Credentials& c, const CallSwitches& sw) {
  TTokenOut out;
  const QString error = client.TokenFetch(TokenRequest(c), sw, out);
  token_ = out;
  fetchedAt_ = error.isEmpty() ? platform::Now() : QDateTime();
  return error;
}

// The limit is 590 × 7000 = 4,130,000 ms: a token aged 4,129,999 ms is fresh, one aged 4,130,000
// ms is not. A negative age, after the clock was set back, also counts as not fresh.
bool AccessToken::fresh() const {
  if (!fetchedAt_.isValid()) return false;
  const qint64 ms = fetchedAt_.msecsTo(platform::Now());
  return ms >= 0 && ms < kUnitMs * kUnits;
}

int AccessToken::ageUnits() const {
  if (!fresh()) return 0;
  return int(fetchedAt_.msecsTo(platform::Now()) / kUnitMs);
}

void AccessToken::forget() {
  token_ = {};
  fetchedAt_ = {};
}

AccessToken& ProgramToken() {
  static AccessToken token;
  return token;
}

}  // namespace eprescription::social_security
