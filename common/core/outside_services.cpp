/*
 * Decides between a service's simulator and its real library, and supplies the library's file name
 * and the refusal text. The choice is read from the settings on each call and not kept here, so a
 * later read follows what ChooseSimulators wrote.
 */
#include "common/core/outside_services.h"

#include <exception>

#include "db/settings.h"

namespace common {

bool UsesSimulator(db::Connection& conn, OutsideService) {
  // One choice covers every service.
  try {
    // The match is exact: "TRUE" or "1" in the row counts as not chosen.
    return db::ReadSetting(conn, kSimulatorsSettingKey) == QLatin1String("true");
  } catch (const std::exception&) {
    return false;
  }
}

// Unlike the read, a failing write is not caught here, so its exception reaches the caller.
void ChooseSimulators(db::Connection& conn, bool on) {
  db::WriteSetting(conn, kSimulatorsSettingKey, on ? QStringLiteral("true") : QStringLiteral("false"));
}

QString ServiceLibrary(OutsideService service) {
  switch (service) {
    case OutsideService::kCardTerminal:
      return QStringLiteral("PcPos.dll");
    case OutsideService::kSocialSecurity:
      return QStringLiteral("Tamin.dll");
    case OutsideService::kHealthInsurer:
      return QStringLiteral("IHIO.dll");
    case OutsideService::kHealthRecord:
      return QStringLiteral("SDKwrapper.dll");
    case OutsideService::kHealthExchange:
      return QStringLiteral("BPJWSSec32.dll");
  }
  // Reached only by a value outside the enumerators; the caller then gets a null string.
  return {};
}

QString MissingLibraryMessage(OutsideService service) {
  QString what;
  switch (service) {
    case OutsideService::kCardTerminal:
      what = QStringLiteral("پايانه کارتخوان");
      break;
    case OutsideService::kSocialSecurity:
      what = QStringLiteral("سرويس نسخه الکترونيک تامين اجتماعي");
      break;
    case OutsideService::kHealthInsurer:
      what = QStringLiteral("سرويس نسخه الکترونيک بيمه سلامت");
      break;
    case OutsideService::kHealthRecord:
      what = QStringLiteral("سرويس پرونده الکترونيک سلامت");
      break;
    case OutsideService::kHealthExchange:
      what = QStringLiteral("امنيتي تبادل اطلاعات سلامت");
      break;
  }
  // The two-argument arg() fills both places in one pass; kCardTerminal puts PcPos.dll in the
  // brackets.
  return QStringLiteral("کتابخانه %1 (%2) روي اين کامپيوتر نصب نيست؛ درخواست فرستاده نشد و چيزي ثبت نشد.")
      .arg(what, ServiceLibrary(service));
}

}  // namespace common
