#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "db/row_edit.h"
#include "db/schema.h"

namespace db {
class Connection;
class RowValues;
}

// The clinic's register of medical devices: one record per device with its identity,
// maker, accessories, warranty and servicing, state, workload and the grades of staff who
// operate it, placed at an installation place and a health centre; and per device the
// history of its failures, repairs and services.  Widget-free; the equipment window
// hands the typed texts.
//
// Tables (every value text, as the register has always kept them):
//   "TJ1" devices, keyed by "PRIMAR".  Dates ("SALRAHANDAZI", "GARANTI_AS", "GARANTI_TA")
//         are the eight digits yyyymmdd of a real Solar Hijri day; the flags
//         ("SERVISDEHIMONAZAM", "BEHYAR", "KARDAN", "KARSHENAS", "PARASTAR", "DOKTOR") are
//         "TRUE" or "FALSE".  "DORHSERVISDEHI" is the service period as typed.
//         "MAHALNASB_D"/"CODMAHAL" copy the place picked from "TJ3", "MARKAZDARMANI"/
//         "CODMARKAZ" the centre picked from "TJ4"; they keep their text when the list's
//         row changes or goes.  "AA", "AA1", "AA2" are kept for other readers.
//   "TJ2" failures, repairs and services, keyed by "PRIMAR"; "PRIMAR1" is the device's
//         key and "CODSHENASAE" its identification code when the event was written.
//   "TJ3" installation places ("COD", "MAHALNASB"), "TJ4" health centres ("COD",
//         "NAMEDARMANGH").
namespace clinic {

inline constexpr const char* kEquipmentModule = "clinic_equipment";
std::vector<db::Migration> EquipmentMigrations();

inline constexpr const char* kFlagTrue = "TRUE";
inline constexpr const char* kFlagFalse = "FALSE";
// A stored flag reads as ticked unless it is exactly "FALSE" (an empty one too).
bool FlagTicked(const QString& stored);

// The installed year's, warranty's and events' dates as the window's fields hand them:
// digits only, "yyyymmdd" when complete.  A real date gives its eight digits; anything
// else nothing.
std::optional<QString> EquipmentDate(const QString& typed);
// The eight stored digits as the window's date fields show them, "yyyy/mm/dd"; any
// other text as it stands.
QString ShownEquipmentDate(const QString& stored);

// ---- Devices ----
// The fields of one device, as typed; each named after the control that holds it.
struct DeviceDraft {
  QString code;          // Edit1  → CODSHENASAE (required)
  QString name;          // Edit2  → NAMDASTGAH (required)
  QString model;         // Edit3  → MODELDASTGAH
  QString serial;        // Edit4  → SHOMARHSERIAL (required)
  QString country;       // Edit5  → KESHVARSAZANDH
  QString maker;         // Edit6  → SHERKATSAZANDH
  QString installed;     // MaskEdit1 → SALRAHANDAZI (required, a real date)
  QString place;         // Edit8  → MAHALNASB_D (required, picked)
  QString placeCode;     // Edit24 → CODMAHAL (required, picked)
  QString asset;         // Edit9  → SHOMARHAMVAL (required)
  std::array<QString, 6> accessories;  // Edit7, Edit10 … Edit14 → TAJHEZATJANBI1 … 6
  QString documents;     // Edit15 → MADAREKFANI
  QString consumables;   // Edit16 → LAVAZEMMASRAFI
  QString centre;        // Edit21 → MARKAZDARMANI (required, picked)
  QString centreCode;    // Edit29 → CODMARKAZ (required, picked)
  QString warrantyFrom;  // MaskEdit2 → GARANTI_AS (a real date or empty)
  QString warrantyTo;    // MaskEdit3 → GARANTI_TA (a real date, not before the start, or empty)
  QString servicedBy;    // ComboBox1 → SERVISDEHITAVASOT
  bool regularService = false;  // CheckBox1 → SERVISDEHIMONAZAM
  QString servicePeriod;        // Edit17 → DORHSERVISDEHI
  QString serviceCompany;       // Edit18 → SHERCATSERVISDAHANDH
  QString state;                // ComboBox2 → VAZEATFELIDASTGAH (required)
  QString workload;             // ComboBox3 → MOTEVASETBRKARI
  QString reason;               // Edit19 → ELATFAAL
  bool behyar = false, kardan = false, karshenas = false, parastar = false, doktor = false;  // CheckBox2 … 6
};

// A stored row's column texts, read by column name.
using ColumnText = std::function<QString(const QString& column)>;
// The device's fields as stored, for the display of the current device (the dates as the
// date fields show them).
DeviceDraft DeviceFromRow(const ColumnText& text);

// Which field a refusal is about, so that the window puts the focus there.
enum class DeviceField {
  kNone,
  kCode, kName, kSerial, kInstalled, kPlace, kAsset, kCentre, kState, kPlaceCode, kCentreCode,
  kWarrantyFrom, kWarrantyTo,
};

enum class SaveStatus {
  kSaved,
  kMissing,   // a required field is empty: nothing written, the focus on `field`, no message
  kBadValue,  // a date that is no real one, or a warranty ending before it starts: `message`
  kGone,      // the row was deleted at another workstation meanwhile: `message`
};
struct DeviceSave {
  SaveStatus status = SaveStatus::kSaved;
  DeviceField field = DeviceField::kNone;
  QString message;  // Persian
  qint64 key = 0;   // the device's PRIMAR
  bool ok() const { return status == SaveStatus::kSaved; }
};
// Checks the required fields in the register's order (code, name, serial, installed,
// place, asset, centre, state, place code, centre code) and the dates, then appends a
// device.  Nothing prevents two devices with the same code, serial or asset number.
DeviceSave RegisterDevice(db::Connection& conn, const DeviceDraft& draft);
// The same checks, then writes device `key` from the draft.  Given the row as read, only
// the columns that differ from it, while they still hold it (db::RowEdit): a device
// changed there elsewhere meanwhile is kGone with db::Dataset::kRowChangedElsewhere.
DeviceSave UpdateDevice(db::Connection& conn, qint64 key, const DeviceDraft& draft,
                        const db::RowValues* read = nullptr);
// Deletes a device as the list showed it, and its events, in one transaction; false, and
// nothing deleted, when the device was changed or deleted elsewhere (db::RowDelete).
bool DeleteDevice(db::Connection& conn, qint64 key, const db::RowValues& listed);

// ---- Failures, repairs and services ----
struct RepairDraft {
  QString failureDate;   // MaskEdit6 → TAREKHKHARABI (required, a real date)
  QString failure;       // Edit22 → SHARHKHARABI
  QString serviceDate;   // MaskEdit4 → TAREKHSERVIS (required, a real date)
  QString serviceBy;     // Edit25 → MOJRISERVIS
  QString service;       // Edit26 → SHARHSERVIS
  QString partsUsed;     // Edit27 → GHATAATMASRAFI
  QString partsCost;     // Edit28 → GHATAAT (whole rials or empty)
  QString labourCost;    // Edit23 → DASTMOZD (whole rials or empty)
  QString nextService;   // MaskEdit5 → TAREKHMABADSERVIS (required, a real date)
};
enum class RepairField { kNone, kDevice, kFailureDate, kServiceDate, kNextService, kPartsCost, kLabourCost };
struct RepairSave {
  SaveStatus status = SaveStatus::kSaved;
  RepairField field = RepairField::kNone;
  QString message;  // Persian
  qint64 key = 0;   // the event's PRIMAR
  bool ok() const { return status == SaveStatus::kSaved; }
};
// Appends an event of device `deviceKey` (a device deleted meanwhile is refused); its
// "CODSHENASAE" is the device's as stored.  deviceKey < 0: no current device, refused as
// a missing field.
RepairSave RegisterRepair(db::Connection& conn, qint64 deviceKey, const RepairDraft& draft);
// Rewrites event `key` from the draft, with the same checks.
// A failure, repair or service written as a device is (UpdateDevice).
RepairSave UpdateRepair(db::Connection& conn, qint64 key, const RepairDraft& draft,
                        const db::RowValues* read = nullptr);
RepairDraft RepairFromRow(const ColumnText& text);
// Deletes one event as the list showed it; false when it was changed or deleted elsewhere.
bool DeleteRepair(db::Connection& conn, qint64 key, const db::RowValues& listed);

// ---- The lists the window shows ----
struct EquipmentStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};
// The search's fields as typed: each non-empty one narrows the list to the devices whose
// column begins with it ("%", "_" and quotes are plain text), the picked place and centre
// codes to the devices with that code; an empty one sets no condition, so a device with
// an empty model or state is found as well.
struct DeviceSearch {
  QString code;        // Edit1  → CODSHENASAE
  QString name;        // Edit2  → NAMDASTGAH
  QString model;       // Edit3  → MODELDASTGAH
  QString serial;      // Edit4  → SHOMARHSERIAL
  QString installed;   // MaskEdit1's digits → SALRAHANDAZI
  QString placeCode;   // Edit24 → CODMAHAL
  QString asset;       // Edit9  → SHOMARHAMVAL
  QString centreCode;  // Edit29 → CODMARKAZ (the window searches only with one)
  QString state;       // ComboBox2 → VAZEATFELIDASTGAH
};
EquipmentStatement SearchDevices(const DeviceSearch& search);
// Every device of one centre, as the list shows after a registration.
EquipmentStatement DevicesOfCentre(const QString& centreCode);
// The events of one device, in the order they were written.
EquipmentStatement RepairsOfDevice(qint64 deviceKey);

// ---- The two small lists: installation places ("TJ3") and health centres ("TJ4") ----
enum class EquipmentList { kPlaces, kCentres };
QString ListTable(EquipmentList list);
QString ListNameColumn(EquipmentList list);  // "MAHALNASB", "NAMEDARMANGH"
EquipmentStatement ListRows(EquipmentList list);
struct ListSave {
  qint64 key = 0;
  QString message;  // Persian, when refused
  bool ok() const { return message.isEmpty(); }
};
// Adds a row (key < 0) or changes one; the code and the name are both required.  Given
// the row as the list read it, only the columns that differ from it are written, while
// they still hold it (db::RowEdit): a row removed, or changed on those columns, elsewhere
// meanwhile is refused with db::Dataset::kRowChangedElsewhere.
ListSave SaveListRow(db::Connection& conn, EquipmentList list, qint64 key, const QString& code, const QString& name,
                     const db::RowValues* read = nullptr);
// Deletes a row as the list showed it; false when it was changed or deleted elsewhere.
// Devices keep the text they were given.
bool DeleteListRow(db::Connection& conn, EquipmentList list, qint64 key, const db::RowValues& listed);

}  // namespace clinic
