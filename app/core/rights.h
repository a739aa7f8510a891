#pragma once
#include <QString>
#include <array>

// Which entries of the main window and which clinic buttons a job code enables.
namespace app {

// Entries of the main window, in key order.
enum MainEntry { kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF10, kF11, kF12, kMainEntryCount };
// Clinic buttons of the service panel, in the order of the rights table.
enum ClinicButton {
  kDentist, kPhysician, kMonitor, kEquipment, kWorkGroup, kPhysiotherapy, kEmergency, kImaging, kLaboratory,
  kClinic6, kClinic7, kClinic8, kClinicButtonCount
};

struct Rights {
  bool validJobCode = false;
  std::array<bool, kMainEntryCount> entries{};
  std::array<bool, kClinicButtonCount> clinic{};
  // The clinic reception "درمانگاهي": the manager ("1") and the clinic cashier ("24").
  bool clinicReception = false;
  // The main window's link to the hospital screen "نسخه پيچي بيمارستاني".
  bool hospitalScreen = false;
};

// The rights of a job code, compared as exact text with "1" .. "26".  A code outside
// that set enables nothing.
Rights RightsFor(const QString& jobCode);

// Whether a job code opens the hospital screen: the manager ("1") and every job whose
// title names hospital dispensing.
bool OpensHospitalScreen(const QString& jobCode);

// The title the administration screen lists for a job code ("" for "26" and unknown codes).
QString JobTitle(const QString& jobCode);

}  // namespace app
