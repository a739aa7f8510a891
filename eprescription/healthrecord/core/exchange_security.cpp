/*
 * Produces the encrypted ids of the simulator by hashing, and chooses whether a site gets that
 * library at all. Callers of SiteSecurityLibrary have to test for a null result and can show
 * MissingSecurityLibraryMessage then.
 */
#include "eprescription/healthrecord/core/exchange_security.h"

#include <QCryptographicHash>

#include "common/core/outside_services.h"

namespace eprescription::healthrecord::exchange {

QString SimulatedSecurityLibrary::encryptedId(const QString& plainId, const QString& senderId) {
  const QByteArray digest =
      QCryptographicHash::hash((plainId + QLatin1Char('|') + senderId).toLatin1(), QCryptographicHash::Sha256);
  // SHA-256 gives 64 hex digits; the first 32 are kept.
  return QString::fromLatin1(digest.toHex().left(32).toUpper());
}

std::unique_ptr<SecurityLibrary> SiteSecurityLibrary(db::Connection* conn) {
  // Without a connection the site's choice cannot be read, so the result is nullptr.
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kHealthExchange))
    return std::make_unique<SimulatedSecurityLibrary>();
  return nullptr;
}

QString MissingSecurityLibraryMessage() {
  return common::MissingLibraryMessage(common::OutsideService::kHealthExchange);
}

}  // namespace eprescription::healthrecord::exchange
