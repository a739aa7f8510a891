// Prepares the site's database: creates or upgrades the schema and, on a database with
// no users yet, fills in the demonstration pharmacy.
#include <QCoreApplication>
#include <QTextStream>

#include "app/core/app_schema.h"
#include "app/modules.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "platform/computer_name.h"
#include "till/core/terminal_settings.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);
  const db::ConnectionSettings settings = db::ConnectionSettings::fromSite();
  db::Connection conn(settings);
  QString error;
  if (!conn.open(&error)) {
    err << "Cannot open the database " << settings.describe() << ": " << error << "\n";
    return 1;
  }
  try {
    db::UpgradeSchema(conn, app::AllMigrations());
    const bool fresh = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\"")).toInt() == 0;
    if (fresh) {
      db::Transaction tx(conn);
      app::SeedDemo(conn);
      app::SeedDentistDemo(conn);
      // The card payment at this workstation's till reaches the terminal simulator.
      till::SeedDemoTerminal(conn, platform::ComputerName());
      tx.commit();
      out << "Created the demonstration pharmacy in " << settings.describe() << "\n"
          << "  manager:   user code " << app::kDemoManagerCode << ", password " << app::kDemoManagerPassword << "\n"
          << "  dispenser: user code " << app::kDemoDispenserCode << ", password " << app::kDemoDispenserPassword << "\n"
          << "  dentist:   user code " << app::kDemoDentistCode << ", password " << app::kDemoDentistPassword << "\n";
    } else {
      out << "Database ready: " << settings.describe() << "\n";
    }
  } catch (const db::DbError& e) {
    err << e.message() << "\n";
    if (!e.details().isEmpty()) err << e.details() << "\n";
    return 1;
  }
  return 0;
}
