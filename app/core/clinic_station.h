#pragma once
#include <QString>

namespace db {
class Connection;
}

// The service panel's clinic switches, kept per workstation in the keyed settings table
// under "workstation/<computer name>/…": the clinic option, the three image folders the
// clinic's screens put their files under, and the file the imaging software leaves each
// radiograph capture in.  A workstation without rows starts with the option unticked, the
// folders empty and the capture file at kDefaultCaptureFile.
namespace app {

enum class ClinicStationSetting {
  kClinicOption,        // "clinicOption": "true" ticks the service panel's clinic box
  kPrescriptionImages,  // "prescriptionImageFolder": the clinic prescription images
  kDeskImages,          // "deskImageFolder": the physician's desk's second folder
  kArchiveImages,       // "archiveImageFolder": the clinic document archive images
  kCaptureFile,         // "radiographCaptureFile": the capture the archive files as a radiograph
};

inline const QString kDefaultCaptureFile = QStringLiteral("c:/0.jpg");

QString ClinicStationKey(const QString& station, ClinicStationSetting setting);

struct ClinicStation {
  bool clinicOption = false;
  QString prescriptionImages;
  QString deskImages;
  QString archiveImages;
  QString captureFile = kDefaultCaptureFile;
};

ClinicStation ReadClinicStation(db::Connection& conn, const QString& station);
void WriteClinicOption(db::Connection& conn, const QString& station, bool on);
// One of the three folders or the capture file (kClinicOption is written by
// WriteClinicOption).
void WriteClinicFolder(db::Connection& conn, const QString& station, ClinicStationSetting folder, const QString& text);

}  // namespace app
