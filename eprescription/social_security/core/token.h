#pragma once
#include <QDateTime>
#include <QString>

#include "eprescription/social_security/core/client.h"

namespace db {
class Connection;
}

// The pharmacy's credentials at the social-security service ("tamintoken", one row) and
// the access token every call takes.
namespace eprescription::social_security {

// The service access code that unlocks the credential fields.
inline const QString kCredentialsAccessCode = QStringLiteral("52948316");

// The four credentials, named after their columns.
enum class Credential { kClientId, kClientSecret, kUsername, kPassword };
QString CredentialColumn(Credential c);

struct Credentials {
  QString E_SoftwareClientID, E_SoftwareClientSecret, E_username, E_Password;
};
Credentials ReadCredentials(db::Connection& conn);
// Stores one credential in the table's first row (created when the table has none).
void SaveCredential(db::Connection& conn, Credential which, const QString& text);
// The fetch's input: each credential trimmed.
TTokenIN TokenRequest(const Credentials& c);

// The program's access token and its age.  A token is fresh for 7000 units of 590 ms
// (68 minutes 50 seconds) after a fetch that ended without error, measured on the
// program's clock; a fetch with an error leaves no fresh token (the returned token is
// still the one sent, as the service gave it).
class AccessToken {
 public:
  static constexpr qint64 kUnitMs = 590;
  static constexpr int kUnits = 7000;

  const QString& token() const { return token_.Token; }
  // Fetches a token; returns the error text (empty on success).
  QString fetch(Client& client, const Credentials& c, const CallSwitches& sw);
  bool fresh() const;
  // Units of 590 ms since the fresh token came; 0 without one.
  int ageUnits() const;
  void forget();

 private:
  TTokenOut token_;
  QDateTime fetchedAt_;  // invalid: no fresh token
};

// The one token of the program.
AccessToken& ProgramToken();

}  // namespace eprescription::social_security
