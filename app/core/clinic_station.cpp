/*
 * Turns each clinic switch of a workstation into one settings key, and reads or writes its text
 * there. Readers and writers both build the key with ClinicStationKey, so they cannot drift apart.
 */
#include "app/core/clinic_station.h"

#include "db/settings.h"

namespace app {

QString ClinicStationKey(const QString& station, ClinicStationSetting setting) {
  const char* name = "clinicOption";
  switch (setting) {
    case ClinicStationSetting::kClinicOption:
      name = "clinicOption";
      break;
    case ClinicStationSetting::kPrescriptionImages:
      name = "prescriptionImageFolder";
      break;
    case ClinicStationSetting::kDeskImages:
      name = "deskImageFolder";
      break;
    case ClinicStationSetting::kArchiveImages:
      name = "archiveImageFolder";
      break;
    case ClinicStationSetting::kCaptureFile:
      name = "radiographCaptureFile";
      break;
  }
  // Station "PC1" with kDeskImages gives "workstation/PC1/deskImageFolder". RowsUnderFormerName
  // searches by this prefix and SettingShown by these names, so they must change together.
  return QStringLiteral("workstation/%1/%2").arg(station, QLatin1String(name));
}

ClinicStation ReadClinicStation(db::Connection& conn, const QString& station) {
  ClinicStation s;
  // Only the exact text "true" ticks the option; a missing row or "1" leaves it off.
  s.clinicOption = db::ReadSetting(conn, ClinicStationKey(station, ClinicStationSetting::kClinicOption)) ==
                   QLatin1String("true");
  s.prescriptionImages = db::ReadSetting(conn, ClinicStationKey(station, ClinicStationSetting::kPrescriptionImages));
  s.deskImages = db::ReadSetting(conn, ClinicStationKey(station, ClinicStationSetting::kDeskImages));
  s.archiveImages = db::ReadSetting(conn, ClinicStationKey(station, ClinicStationSetting::kArchiveImages));
  s.captureFile =
      db::ReadSetting(conn, ClinicStationKey(station, ClinicStationSetting::kCaptureFile), kDefaultCaptureFile);
  // A row may exist with empty text, as when the field was cleared; that also means the default
  // file.
  if (s.captureFile.isEmpty()) s.captureFile = kDefaultCaptureFile;
  return s;
}

void WriteClinicOption(db::Connection& conn, const QString& station, bool on) {
  db::WriteSetting(conn, ClinicStationKey(station, ClinicStationSetting::kClinicOption),
                   on ? QStringLiteral("true") : QStringLiteral("false"));
}

void WriteClinicFolder(db::Connection& conn, const QString& station, ClinicStationSetting folder, const QString& text) {
  // The option holds "true" or "false", so free text is kept out of its key.
  if (folder == ClinicStationSetting::kClinicOption) return;
  db::WriteSetting(conn, ClinicStationKey(station, folder), text);
}

}  // namespace app
