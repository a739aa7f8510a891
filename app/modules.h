#pragma once
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}
namespace eprescription::healthrecord {
class TForm143;
}
class TForm29;

// Everything the program is made of, in one place: the schema of every module, the
// demonstration data, the windows and the main window's entries.
namespace app {

std::vector<db::Migration> AllMigrations();
// Fills an empty database with the demonstration pharmacy.
void SeedDemo(db::Connection& conn);
// The demonstration dentist of the set-up: a user (code kDemoDentistCode) with the
// dentistry department's work-group row, its services and two of today's admissions.
void SeedDentistDemo(db::Connection& conn);
// What pharmacy-setup makes of a database.  The schema is created or upgraded in every
// case.  An empty database (no users) becomes the demonstration pharmacy, or, with a real
// site's details, that pharmacy with its manager and the starting values only: the fee
// table, the sale types, the physicians' specialties and the fee thresholds; no goods,
// suppliers, physicians, invoices, patients, demonstration users, card terminal or
// simulators.  A database that has users gets no users; the settings rows are written in
// every case.
struct SiteSetup {
  struct RealSite {
    QString pharmacyName;  // table "N", which the invoice import compares with its files
    QString managerCode, managerPassword;
    QString accessCode;    // table "ADASTR": without it every access code is locked
    // The manager's own given and family names: his display name ("family name") is the
    // operator key of every work row he writes, and users are told apart by their names.
    QString managerName, managerFamily;
  };
  std::optional<RealSite> realSite;
  // Rows of the settings table, key and value (for example "services/simulators").
  std::vector<std::pair<QString, QString>> settings;
  // The workstation setting up: where the simulators are chosen it gets the simulator's
  // card terminal, when it has none chosen yet.
  QString workstation;
};
struct SiteSetupResult {
  enum Outcome { kDemonstrationCreated, kSiteCreated, kUpgraded } outcome = kUpgraded;
  // Set when the details of a real site were given but not used (the database had users).
  bool realSiteIgnored = false;
  bool terminalRegistered = false;
};
// Empty when the details can be used; else what is wrong with them, in Persian.
QString CheckRealSite(const SiteSetup::RealSite& site);
// Throws db::DbError when the database refuses; nothing is written then.
SiteSetupResult SetUpSite(db::Connection& conn, const SiteSetup& setup);

// The health-record window tied to a dispensing screen: the drug chosen there into its goods
// search, the patient and the insured number handed to it, the lines it registers stored
// with their shares, and its prescription given up with the screen's.
void ConnectHealthRecordToCounter(eprescription::healthrecord::TForm143* window, TForm29* form);

// Creates the windows of the modules (after the main window, before the login window).
void CreateModuleWindows(db::Connection* conn);
void DestroyModuleWindows();
// Connects the main window's entries to the screens that exist.
void WireMainWindowEntries();

}  // namespace app
