// Prepares the site's database: creates or upgrades the schema and, on a database with
// no users yet, fills in the demonstration pharmacy, or a real pharmacy with its manager
// (--site).  The manager's password is read from standard input, never from the command
// line, where other users of the machine could see it; typed at a terminal, it is asked
// twice, and two different answers write nothing.  The workstation's name must be one its
// rows can be kept under whole (app/core/site_checks.h), as at the program's start.
// It answers in Persian.  Only the plain set-up makes the demonstration; every other use
// works on a pharmacy's own database, refusing a misspelt or empty one as the program does.
//   pharmacy-setup                                    the demonstration pharmacy
//   pharmacy-setup --upgrade                          upgrades a pharmacy's database only
//   pharmacy-setup --site NAME --manager CODE --manager-name NAME --manager-family NAME
//                  --access-code CODE  < password
//   pharmacy-setup --setting services/simulators=true              a settings row
//   pharmacy-setup --names-database                   "named" or "none": whether the
//                                                     environment or the site file names
//                                                     the database (./run asks)
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#ifdef __unix__
#include <termios.h>
#include <unistd.h>
#endif

#include "app/core/app_schema.h"
#include "common/core/text_direction.h"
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

// A sentence for the terminal: without the marks that lay a path out left to right in a
// window, so that a command copied from it is the command alone.
QString ForTerminal(const QString& sentence) { return common::WithoutDirectionMarks(sentence); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTextStream out(stdout), err(stderr);
  const auto refuse = [&err](const QString& sentence, int status = 2) {
    err << ForTerminal(sentence) << "\n";
    return status;
  };

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("بانک اطلاعاتي داروخانه را مي سازد يا به روز مي کند. بدون گزينه، بانک اطلاعاتي خالي داروخانه "
                     "نمايشي مي شود؛ با --upgrade يا --setting فقط بانک اطلاعاتي داروخانه اي که هست."));
  parser.addHelpOption();
  const QCommandLineOption site(QStringLiteral("site"),
                                QStringLiteral("داروخانه واقعي با اين نام، بي هيچ داده نمايشي (کلمه عبور مدير از ورودي "
                                               "استاندارد خوانده مي شود)."),
                                QStringLiteral("name"));
  const QCommandLineOption manager(QStringLiteral("manager"), QStringLiteral("کد کاربر مدير (با --site)."),
                                   QStringLiteral("code"));
  const QCommandLineOption managerName(QStringLiteral("manager-name"), QStringLiteral("نام مدير (با --site)."),
                                       QStringLiteral("name"));
  const QCommandLineOption managerFamily(QStringLiteral("manager-family"),
                                         QStringLiteral("نام خانوادگي مدير (با --site)."), QStringLiteral("name"));
  const QCommandLineOption accessCode(QStringLiteral("access-code"),
                                      QStringLiteral("کد دسترسي که تنظيمات حفاظت شده را باز مي کند (با --site)."),
                                      QStringLiteral("code"));
  const QCommandLineOption setting(QStringLiteral("setting"),
                                   QStringLiteral("يک سطر تنظيمات، کليد=مقدار (تکرارپذير)؛ بدون --site فقط در بانک "
                                                  "اطلاعاتي داروخانه اي که هست."),
                                   QStringLiteral("key=value"));
  const QCommandLineOption upgrade(
      QStringLiteral("upgrade"),
      QStringLiteral("فقط بانک اطلاعاتي داروخانه را به روز مي کند: فايل SQLite که وجود ندارد، يا بانک اطلاعاتي بي کاربر، "
                     "پذيرفته نمي شود و دست نخورده مي ماند (./run، آن جا که تنظيمات بانک اطلاعاتي را نام مي برد)."));
  const QCommandLineOption namesDatabase(
      QStringLiteral("names-database"),
      QStringLiteral("«named» اگر متغيرهاي محيطي يا فايل تنظيمات سرور يا بانک اطلاعاتي را نام مي برند، وگرنه «none» "
                     "(./run مي پرسد)؛ چيزي را تغيير نمي دهد."));
  parser.addOptions({site, manager, managerName, managerFamily, accessCode, setting, upgrade, namesDatabase});
  parser.process(application);

  // A site file PHARMACY_SITE names but that is not there: every use refuses, rather than
  // work on the database other settings would give.
  if (const QString refusal = app::SiteFileRefusal(); !refusal.isEmpty()) return refuse(refusal);
  const app::SiteDatabase named = app::CurrentSiteDatabase();
  if (parser.isSet(namesDatabase)) {
    out << (named.named() ? "named" : "none") << "\n";
    return 0;
  }

  const platform::WorkstationName workstation = platform::CurrentWorkstationName();
  if (const QString refusal = app::WorkstationNameRefusal(workstation); !refusal.isEmpty()) return refuse(refusal);
  app::SiteSetup setup;
  setup.workstation = workstation.key;
  for (const QString& s : parser.values(setting)) {
    const qsizetype eq = s.indexOf(QLatin1Char('='));
    if (eq <= 0) return refuse(QStringLiteral("هر تنظيم به شکل کليد=مقدار است: %1").arg(s));
    setup.settings.emplace_back(s.left(eq).trimmed(), s.mid(eq + 1).trimmed());
  }
  // An option as it is typed, one left-to-right run inside the Persian sentence.
  const auto option = [](const QCommandLineOption& o) {
    return common::LeftToRightRun(QStringLiteral("--") + o.names().constFirst());
  };
  const bool anyOfSite = parser.isSet(site) || parser.isSet(manager) || parser.isSet(managerName) ||
                         parser.isSet(managerFamily) || parser.isSet(accessCode);
  if (anyOfSite) {
    if (!parser.isSet(site) || !parser.isSet(manager) || !parser.isSet(managerName) || !parser.isSet(managerFamily) ||
        !parser.isSet(accessCode))
      return refuse(QStringLiteral("داروخانه واقعي %1، %2، %3، %4 و %5 را با هم مي خواهد.")
                        .arg(option(site), option(manager), option(managerName), option(managerFamily), option(accessCode)));
    if (parser.isSet(upgrade))
      return refuse(QStringLiteral("%1 داروخانه اي نمي سازد: %2 را بدون آن بدهيد.").arg(option(upgrade), option(site)));
    app::SiteSetup::RealSite real;
    real.pharmacyName = parser.value(site);
    real.managerCode = parser.value(manager);
    real.managerName = parser.value(managerName);
    real.managerFamily = parser.value(managerFamily);
    real.accessCode = parser.value(accessCode);
    QTextStream in(stdin);
    real.managerPassword = ReadPasswordLine(in, out, "کلمه عبور مدير: ");
    // A typing slip at a terminal would leave the site without a manager who can log in
    // (a second run adds none): the password is typed twice there.
    if (StandardInputIsTerminal() && !real.managerPassword.isEmpty() &&
        ReadPasswordLine(in, out, "همان کلمه عبور دوباره: ") != real.managerPassword)
      return refuse(QStringLiteral("دو کلمه عبور يکي نيستند؛ چيزي نوشته نشد."));
    if (const QString refusal = app::CheckRealSite(real); !refusal.isEmpty()) return refuse(refusal);
    setup.realSite = real;
  }

  // Only the plain set-up (and --site) may make a pharmacy; --upgrade and a settings row
  // alone work on a pharmacy that is there, and refuse a misspelt or empty database.
  const bool existingOnly = parser.isSet(upgrade) || (!setup.realSite.has_value() && !setup.settings.empty());
  const db::ConnectionSettings settings = named.settings;
  if (existingOnly) {
    if (const QString refusal = app::MissingDatabaseRefusal(named); !refusal.isEmpty()) return refuse(refusal);
  }
  db::Connection conn(settings);
  db::OpenError error;
  if (!db::OpenTellingWhy(conn, &error)) {
    err << ForTerminal(app::RefusalOfOpen(named, error).sentence) << "\n";
    // The server's own words only where the sentence cannot say what went wrong.
    if (error.failure == db::OpenFailure::kOther) err << error.text.trimmed() << "\n";
    return 1;
  }
  try {
    if (existingOnly) {
      if (const QString refusal = app::EmptyDatabaseRefusal(conn, named); !refusal.isEmpty()) return refuse(refusal);
    }
    const app::SiteSetupResult r = app::SetUpSite(conn, setup);
    const QString where = settings.describe();
    switch (r.outcome) {
      case app::SiteSetupResult::kDemonstrationCreated:
        out << QStringLiteral("داروخانه نمايشي در %1 ساخته شد.\n").arg(where)
            << QStringLiteral("  مدير: کد کاربر %1، کلمه عبور %2\n").arg(QLatin1String(app::kDemoManagerCode), QLatin1String(app::kDemoManagerPassword))
            << QStringLiteral("  نسخه پيچ: کد کاربر %1، کلمه عبور %2\n").arg(QLatin1String(app::kDemoDispenserCode), QLatin1String(app::kDemoDispenserPassword))
            << QStringLiteral("  دندانپزشک: کد کاربر %1، کلمه عبور %2\n").arg(QLatin1String(app::kDemoDentistCode), QLatin1String(app::kDemoDentistPassword));
        break;
      case app::SiteSetupResult::kSiteCreated:
        out << QStringLiteral("داروخانه «%1» در %2 ساخته شد.\n  مدير: کد کاربر %3\n")
                   .arg(setup.realSite->pharmacyName.trimmed(), where, setup.realSite->managerCode.trimmed());
        break;
      case app::SiteSetupResult::kUpgraded:
        out << QStringLiteral("بانک اطلاعاتي آماده است: %1\n").arg(where);
        if (r.realSiteIgnored) out << QStringLiteral("  اين بانک اطلاعاتي کاربر دارد: مديري افزوده نشد.\n");
        break;
    }
    if (r.terminalRegistered)
      out << QStringLiteral("  شبيه ساز کارتخوان براي ايستگاه %1 ثبت شد.\n").arg(setup.workstation);
    for (const auto& [key, value] : setup.settings) out << QStringLiteral("  تنظيم %1 = %2\n").arg(key, value);
  } catch (const db::DbError& e) {
    err << ForTerminal(e.message()) << "\n";
    if (!e.details().isEmpty()) err << e.details() << "\n";
    return 1;
  }
  return 0;
}
