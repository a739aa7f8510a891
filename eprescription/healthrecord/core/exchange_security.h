#pragma once
#include <QString>
#include <memory>

namespace db {
class Connection;
}

// The exchange's security library (BPJWSSec32.dll, a 32-bit Windows library): it turns a
// message's plain id and the sender id into the encrypted id the exchange checks.
namespace eprescription::healthrecord::exchange {

class SecurityLibrary {
 public:
  virtual ~SecurityLibrary() = default;
  virtual QString encryptedId(const QString& plainId, const QString& senderId) = 0;
  // True for the stand-in: its ids are not the exchange's, so nothing sent is a real report.
  virtual bool simulated() const = 0;
};

// The deterministic stand-in: the same texts always give the same id.
class SimulatedSecurityLibrary : public SecurityLibrary {
 public:
  QString encryptedId(const QString& plainId, const QString& senderId) override;
  bool simulated() const override { return true; }
};

// The library this site uses: the stand-in where the site chose the simulators; else
// nullptr, as the library cannot be loaded on this system (MissingSecurityLibraryMessage).
std::unique_ptr<SecurityLibrary> SiteSecurityLibrary(db::Connection* conn);
QString MissingSecurityLibraryMessage();

}  // namespace eprescription::healthrecord::exchange
