// Prepares the site's database: creates or upgrades the schema and, on a database with
// no users yet, fills in the demonstration pharmacy, or a real pharmacy with its manager
// (--site).  The manager's password is read from standard input, never from the command
// line, where other users of the machine could see it; typed at a terminal, it is asked
// twice, and two different answers write nothing.  The workstation's name must be one its
// rows can be kept under whole (app/core/site_checks.h), as at the program's start.
//   pharmacy-setup                                    the demonstration pharmacy
//   pharmacy-setup --upgrade                          upgrades a pharmacy's database only
//   pharmacy-setup --site NAME --manager CODE --access-code CODE   < password
//   pharmacy-setup --setting services/simulators=true              a settings row
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef __unix__
#include <termios.h>
#include <unistd.h>
#endif

#include "app/core/app_schema.h"
#include "app/core/site_checks.h"
#include "app/modules.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "platform/computer_name.h"

namespace {

bool StandardInputIsTerminal() {
#ifdef __unix__
  return isatty(STDIN_FILENO);
#else
  return false;
#endif
}

// One line of standard input (one stream for every line: a second stream would miss
// what the first read ahead); at a terminal, after the prompt and not echoed.
QString ReadPasswordLine(QTextStream& in, QTextStream& out, const char* prompt) {
  if (!StandardInputIsTerminal()) return in.readLine();
#ifdef __unix__
  // The echo is off before the prompt shows, so nothing typed at it is ever echoed.
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  quiet.c_lflag &= ~tcflag_t(ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  out << prompt << Qt::flush;
  const QString line = in.readLine();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  out << "\n" << Qt::flush;
  return line;
#else
  return in.readLine();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Creates or upgrades the pharmacy's database. Without --site an empty database becomes the "
                     "demonstration pharmacy."));
  parser.addHelpOption();
  const QCommandLineOption site(QStringLiteral("site"),
                                QStringLiteral("A real pharmacy of this name, with no demonstration data (the manager's "
                                               "password is read from standard input)."),
                                QStringLiteral("name"));
  const QCommandLineOption manager(QStringLiteral("manager"), QStringLiteral("The manager's user code (with --site)."),
                                   QStringLiteral("code"));
  const QCommandLineOption accessCode(QStringLiteral("access-code"),
                                      QStringLiteral("The access code that unlocks the protected settings (with --site)."),
                                      QStringLiteral("code"));
  const QCommandLineOption setting(QStringLiteral("setting"),
                                   QStringLiteral("Writes a settings row, key=value (may be repeated)."),
                                   QStringLiteral("key=value"));
  const QCommandLineOption upgrade(
      QStringLiteral("upgrade"),
      QStringLiteral("Only upgrades the database of a pharmacy: an SQLite file that does not exist, or a database "
                     "with no users, is refused and left as it is (./run, where the site names the database)."));
  parser.addOptions({site, manager, accessCode, setting, upgrade});
  parser.process(application);

  const platform::WorkstationName workstation = platform::CurrentWorkstationName();
  if (const QString refusal = app::WorkstationNameRefusal(workstation); !refusal.isEmpty()) {
    err << refusal << "\n";
    return 2;
  }
  app::SiteSetup setup;
  setup.workstation = workstation.key;
  for (const QString& s : parser.values(setting)) {
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq <= 0) {
      err << "A setting is key=value: " << s << "\n";
      return 2;
    }
    setup.settings.emplace_back(s.left(eq).trimmed(), s.mid(eq + 1).trimmed());
  }
  if (parser.isSet(site) || parser.isSet(manager) || parser.isSet(accessCode)) {
    if (!parser.isSet(site) || !parser.isSet(manager) || !parser.isSet(accessCode)) {
      err << "A real site needs --site, --manager and --access-code together.\n";
      return 2;
    }
    app::SiteSetup::RealSite real{parser.value(site), parser.value(manager), QString(), parser.value(accessCode)};
    QTextStream in(stdin);
    real.managerPassword = ReadPasswordLine(in, out, "Manager's password: ");
    // A typing slip at a terminal would leave the site without a manager who can log in
    // (a second run adds none): the password is typed twice there.
    if (StandardInputIsTerminal() && !real.managerPassword.isEmpty() &&
        ReadPasswordLine(in, out, "The same password again: ") != real.managerPassword) {
      err << "The two passwords differ; nothing was written.\n";
      return 2;
    }
    const QString refusal = app::CheckRealSite(real);
    if (!refusal.isEmpty()) {
      err << refusal << "\n";
      return 2;
    }
    setup.realSite = real;
  }

  if (parser.isSet(upgrade) && setup.realSite) {
    err << "--upgrade makes no pharmacy: give --site without it.\n";
    return 2;
  }
  const app::SiteDatabase named = app::CurrentSiteDatabase();
  const db::ConnectionSettings settings = named.settings;
  if (parser.isSet(upgrade)) {
    if (const QString refusal = app::MissingDatabaseRefusal(named); !refusal.isEmpty()) {
      err << refusal << "\n";
      return 2;
    }
  }
  db::Connection conn(settings);
  QString error;
  if (!conn.open(&error)) {
    err << "Cannot open the database " << settings.describe() << ": " << error << "\n";
    return 1;
  }
  try {
    if (parser.isSet(upgrade)) {
      if (const QString refusal = app::EmptyDatabaseRefusal(conn, named); !refusal.isEmpty()) {
        err << refusal << "\n";
        return 2;
      }
    }
    const app::SiteSetupResult r = app::SetUpSite(conn, setup);
    switch (r.outcome) {
      case app::SiteSetupResult::kDemonstrationCreated:
        out << "Created the demonstration pharmacy in " << settings.describe() << "\n"
            << "  manager:   user code " << app::kDemoManagerCode << ", password " << app::kDemoManagerPassword << "\n"
            << "  dispenser: user code " << app::kDemoDispenserCode << ", password " << app::kDemoDispenserPassword << "\n"
            << "  dentist:   user code " << app::kDemoDentistCode << ", password " << app::kDemoDentistPassword << "\n";
        break;
      case app::SiteSetupResult::kSiteCreated:
        out << "Created the pharmacy \"" << setup.realSite->pharmacyName.trimmed() << "\" in " << settings.describe()
            << "\n  manager: user code " << setup.realSite->managerCode.trimmed() << "\n";
        break;
      case app::SiteSetupResult::kUpgraded:
        out << "Database ready: " << settings.describe() << "\n";
        if (r.realSiteIgnored) out << "  It already has users: no manager was added.\n";
        break;
    }
    if (r.terminalRegistered)
      out << "  The card terminal simulator is registered for the workstation " << setup.workstation << ".\n";
    for (const auto& [key, value] : setup.settings) out << "  setting " << key << " = " << value << "\n";
  } catch (const db::DbError& e) {
    err << e.message() << "\n";
    if (!e.details().isEmpty()) err << e.details() << "\n";
    return 1;
  }
  return 0;
}
