/*
 * Carries the exchange settings between their struct and the keyed settings table, and reads the
 * names the exchange itself uses from the site settings. Loading and saving go through the same
 * six keys. A reset builds the defaults from the site's host, saves them like any other settings
 * and hands them back.
 */
#include "eprescription/healthrecord/core/exchange_settings.h"

#include "db/connection.h"
#include "db/settings.h"
#include "db/transaction.h"

namespace eprescription::healthrecord::exchange {

namespace {

// A value of nothing but blanks counts as not set, so the fallback is used for it too.
QString SiteOr(const char* name, const QString& fallback) {
  const QString v = db::SiteSetting(QLatin1String(name)).trimmed();
  return v.isEmpty() ? fallback : v;
}

// LoadSettings and SaveSettings share these keys; changing one leaves the value stored under the
// old key unread.
const char* const kPharmacyId = "HIX.NBE";
const char* const kPharmacyCode = "HIX.OPRATO";
const char* const kDirector = "HIX.TITR1";
const char* const kFounder = "HIX.TITR2";
const char* const kDispenser = "HIX.MARJOO";
const char* const kEndpoint = "HIX.NUMESA";

}  // namespace

SiteIdentifiers ReadSiteIdentifiers() {
  SiteIdentifiers s;
  s.host = SiteOr("PHARMACY_HIX_HOST", QStringLiteral("hix.ihio.local"));
  s.providerName = SiteOr("PHARMACY_HIX_PROVIDER", QStringLiteral("Pharmacy"));
  s.councilAgency = SiteOr("PHARMACY_HIX_AGENCY_COUNCIL", QStringLiteral("MedicalCouncil"));
  s.drugAgency = SiteOr("PHARMACY_HIX_AGENCY_DRUG", QStringLiteral("FDO"));
  s.nationalAgency = SiteOr("PHARMACY_HIX_AGENCY_NATIONAL", QStringLiteral("NationalCode"));
  return s;
}

ExchangeSettings DefaultSettings(const SiteIdentifiers& site) {
  ExchangeSettings s;
  s.pharmacyId = QStringLiteral("0");
  s.pharmacyCode = QStringLiteral("00000000");
  s.directorCode = QStringLiteral("0");
  s.founderCode = QStringLiteral("0");
  s.dispenserCode = QStringLiteral("00000000000");
  s.endpoint = QStringLiteral("http://%1/dispatch").arg(site.host);
  return s;
}

ExchangeSettings LoadSettings(db::Connection& conn) {
  ExchangeSettings s;
  // No default is filled in here, so an unset address stays empty until SaveSettings or
  // ResetSettings writes one.
  s.pharmacyId = db::ReadSetting(conn, QLatin1String(kPharmacyId));
  s.pharmacyCode = db::ReadSetting(conn, QLatin1String(kPharmacyCode));
  s.directorCode = db::ReadSetting(conn, QLatin1String(kDirector));
  s.founderCode = db::ReadSetting(conn, QLatin1String(kFounder));
  s.dispenserCode = db::ReadSetting(conn, QLatin1String(kDispenser));
  s.endpoint = db::ReadSetting(conn, QLatin1String(kEndpoint));
  return s;
}

void SaveSettings(db::Connection& conn, const ExchangeSettings& s) {
  // The six writes form one transaction, committed after the last of them.
  db::Transaction tx(conn);
  db::WriteSetting(conn, QLatin1String(kPharmacyId), s.pharmacyId);
  db::WriteSetting(conn, QLatin1String(kPharmacyCode), s.pharmacyCode);
  db::WriteSetting(conn, QLatin1String(kDirector), s.directorCode);
  db::WriteSetting(conn, QLatin1String(kFounder), s.founderCode);
  db::WriteSetting(conn, QLatin1String(kDispenser), s.dispenserCode);
  db::WriteSetting(conn, QLatin1String(kEndpoint), s.endpoint);
  tx.commit();
}

ExchangeSettings ResetSettings(db::Connection& conn) {
  // The default argument reads the site identifiers at this call, so the address follows the host
  // set now.
  const ExchangeSettings s = DefaultSettings();
  SaveSettings(conn, s);
  return s;
}

}  // namespace eprescription::healthrecord::exchange
