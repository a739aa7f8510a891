#pragma once
#include <QString>

namespace db {
class Connection;
}

// The pharmacy's settings for the health-information exchange ("HIX"): its identifier and
// codes at the exchange and the exchange's address.  They are keys of the keyed settings
// table, so that no report's clearing of a staging table takes them.
namespace eprescription::healthrecord::exchange {

struct ExchangeSettings {
  QString pharmacyId;      // "شناسه داروخانه": the sender id, and the security library's second text
  QString pharmacyCode;    // "کد داروخانه"
  QString directorCode;    // medical-council code of the technical director
  QString founderCode;     // medical-council code of the founder
  QString dispenserCode;   // national code of the dispenser (optional)
  QString endpoint;        // "آدرس سايت": the address the messages are posted to
  bool operator==(const ExchangeSettings&) const = default;
};

// The code that shows the protected part of the settings panel (address, identifier, reset).
inline const QString kServiceAccessCode = QStringLiteral("52948316");

// What the exchange itself names, kept as site settings (the site file or the environment):
//   PHARMACY_HIX_HOST             the host of the default address ("hix.ihio.local")
//   PHARMACY_HIX_PROVIDER         the provider name the messages carry
//   PHARMACY_HIX_AGENCY_COUNCIL   the agency of medical-council codes
//   PHARMACY_HIX_AGENCY_DRUG      the agency of drug and pharmacy codes
//   PHARMACY_HIX_AGENCY_NATIONAL  the agency of national codes
struct SiteIdentifiers {
  QString host;
  QString providerName;
  QString councilAgency;
  QString drugAgency;
  QString nationalAgency;
};
SiteIdentifiers ReadSiteIdentifiers();

// The values the reset button "a" writes.
ExchangeSettings DefaultSettings(const SiteIdentifiers& site = ReadSiteIdentifiers());

// The stored settings; a key never written reads as empty (as an empty table did).
ExchangeSettings LoadSettings(db::Connection& conn);
void SaveSettings(db::Connection& conn, const ExchangeSettings& settings);
// Writes the defaults and returns them.
ExchangeSettings ResetSettings(db::Connection& conn);

}  // namespace eprescription::healthrecord::exchange
