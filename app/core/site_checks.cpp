/*
 * Builds the Persian messages that tell why a workstation cannot start work on its database, and
 * which setting to correct. The checks that return a QString use an empty one for "go on", whereas
 * RefusalOfOpen is for a connection that has already failed and always gives a sentence.
 * CurrentSiteDatabase gathers the connection settings once, together with the origin of each, and
 * the database checks take that one SiteDatabase, so what they report is what was gathered.
 * MissingDatabaseRefusal has to run before the connection is opened, and EmptyDatabaseRefusal
 * needs it open.
 */
#include "app/core/site_checks.h"

#include <QFileInfo>
#include <QStringList>

#include "common/core/text_direction.h"
#include "db/schema.h"

namespace app {

namespace {

using common::LeftToRightRun;

// A name, a path or a value quoted in a sentence: a left-to-right run between guillemets.
QString Quoted(const QString& text) { return QStringLiteral("«%1»").arg(LeftToRightRun(text)); }

// Where a setting's value was set, in Persian.
QString Origin(const platform::SiteSettingSource& s) {
  // For the environment the setting's name is enough to find it; for a site file the path is given
  // too, as the line has to be corrected there.
  if (s.fromEnvironment) return QStringLiteral("متغير محيطي %1").arg(s.name);
  return QStringLiteral("سطر %1 فايل تنظيمات %2").arg(s.name, Quoted(s.siteFile));
}

// Each setting's value and where it was set, a line each: the setting as a site file's line
// has it ("NAME = value", one left-to-right run), then where it came from.  A password is
// said to be set, never shown.
QString Lines(std::initializer_list<const platform::SiteSettingSource*> settings) {
  QStringList lines;
  for (const platform::SiteSettingSource* s : settings) {
    // An unset setting still gets a line, because its absence can be the cause: a refused login
    // with no PHARMACY_PASSWORD shows that none was set.
    if (!s->isSet()) {
      lines << QStringLiteral("تنظيم %1 تعيين نشده است.").arg(s->name);
      continue;
    }
    // The value is replaced before the line is put together, and only for this exact name. Another
    // setting whose value must not appear on screen needs its own case here.
    const QString value =
        s->name == QLatin1String("PHARMACY_PASSWORD") ? QStringLiteral("(تعيين شده)") : s->value;
    lines << QStringLiteral("تنظيم %1، از %2").arg(LeftToRightRun(s->name + QStringLiteral(" = ") + value), Origin(*s));
  }
  return lines.join(QLatin1Char('\n'));
}

// Which setting named the database, its value and where it came from.
QString NamedBy(const SiteDatabase& site) {
  QStringList lines;
  // Unset settings are skipped here, unlike in Lines, since the question is which one named the
  // database. With only PHARMACY_DATABASE set, the result is one line.
  for (const platform::SiteSettingSource* s : {&site.server, &site.database})
    if (s->isSet()) lines << Lines({s});
  // Neither setting was given, so the message names both of them and the pharmacy.db file of the
  // working folder, which the user may not know was chosen.
  if (lines.isEmpty())
    lines << QStringLiteral("نه متغير محيطي و نه فايل تنظيمات، PHARMACY_SERVER يا PHARMACY_DATABASE را تعيين نکرده است؛ "
                            "برنامه فايل pharmacy.db پوشه کاري را برداشت.");
  return lines.join(QLatin1Char('\n'));
}

// How the pharmacy is made in a database that is there but has none (after the server's
// administrator makes the database, where it is not there either).
QString MakeIt(bool databaseFirst = false) {
  // The first %1 takes either nothing or a clause asking the server's administrator to make the
  // database first. Only the kNoSuchDatabase case passes true; for an SQLite file there is no such
  // step.
  return QStringLiteral("اگر اين نام درست است، %1داروخانه را يک بار با اين دستور بسازيد:\n%2\n"
                        "اگر نادرست است، آن را در همان جا درست کنيد.")
      .arg(databaseFirst ? QStringLiteral("مدير سرور بانک اطلاعاتي را با اين نام بسازد؛ سپس ") : QString(),
           LeftToRightRun(QStringLiteral("pharmacy-setup --site \"نام داروخانه\" --manager کد-مدير "
                                         "--manager-name نام --manager-family نام-خانوادگي --access-code کد-دسترسي")));
}

// The server as the settings name it.
QString ServerOf(const SiteDatabase& site) {
  return Quoted(QStringLiteral("%1:%2").arg(site.settings.host).arg(site.settings.port));
}

}  // namespace

QString WorkstationNameRefusal(const platform::WorkstationName& name) {
  if (name.keyedWhole()) return {};
  QString origin;
  // The origin decides where the user has to look: an environment variable, a line of a named site
  // file, or the computer's own name when nothing was set.
  switch (name.source) {
    case platform::WorkstationName::Source::kEnvironment:
      origin = QStringLiteral("متغير محيطي PHARMACY_WORKSTATION");
      break;
    case platform::WorkstationName::Source::kSiteFile:
      origin = QStringLiteral("سطر PHARMACY_WORKSTATION فايل تنظيمات %1").arg(Quoted(name.siteFile));
      break;
    case platform::WorkstationName::Source::kHostName:
      origin = QStringLiteral("نام اين کامپيوتر (PHARMACY_WORKSTATION تعيين نشده است)");
      break;
  }
  // Each arg call fills the lowest-numbered markers still left, so the order of the chain matters:
  // name and origin take %1 and %2, the key length takes both places of %3, and the key and the
  // sample line take %4 and %5. The length has a call of its own because the form with several
  // arguments takes only strings.
  return QStringLiteral("نام ايستگاه «%1» (از %2) پذيرفته نيست.\n"
                        "اطلاعات هر ايستگاه زير %3 حرف اول نام آن، تا پيش از نخستين نقطه و با حروف بزرگ، نگه داشته "
                        "مي شود؛ اين ايستگاه زير «%4» کار مي کرد، همان نامي که هر ايستگاهي با همين آغاز مي گرفت.\n"
                        "براي اين ايستگاه در فايل تنظيمات آن (site.conf) نامي تا %3 حرف و بدون نقطه بنويسيد، مثلا:\n"
                        "%5")
      .arg(LeftToRightRun(name.given), origin)
      .arg(platform::kWorkstationKeyLength)
      .arg(LeftToRightRun(name.key), LeftToRightRun(QStringLiteral("PHARMACY_WORKSTATION=COUNTER-1")));
}

QString SiteFileRefusal() {
  const QString missing = platform::UnreadableNamedSiteFile();
  if (missing.isEmpty()) return {};
  return QStringLiteral("فايل تنظيمات %1 که متغير محيطي PHARMACY_SITE نام مي برد وجود ندارد يا خواندني نيست؛ "
                        "برنامه با تنظيمات ديگري باز نمي شود.\n"
                        "نام فايل را در PHARMACY_SITE درست کنيد، يا اگر اين ايستگاه فايل تنظيمات ندارد، PHARMACY_SITE را "
                        "برداريد.")
      .arg(Quoted(missing));
}

SiteDatabase CurrentSiteDatabase() {
  SiteDatabase s;
  // The connection uses these settings; the lookups below add where each value was set, which the
  // messages need.
  s.settings = db::ConnectionSettings::fromSite();
  s.server = platform::FindSiteSetting(QStringLiteral("PHARMACY_SERVER"));
  s.database = platform::FindSiteSetting(QStringLiteral("PHARMACY_DATABASE"));
  s.port = platform::FindSiteSetting(QStringLiteral("PHARMACY_PORT"));
  s.user = platform::FindSiteSetting(QStringLiteral("PHARMACY_USER"));
  s.password = platform::FindSiteSetting(QStringLiteral("PHARMACY_PASSWORD"));
  return s;
}

QString MissingDatabaseRefusal(const SiteDatabase& site) {
  // Only SQLite can be checked by looking for a file. A server's database passes here, and its
  // absence shows up as kNoSuchDatabase when the connection is opened.
  if (site.settings.kind != db::Dialect::SQLite || QFileInfo::exists(site.settings.sqlitePath)) return {};
  return QStringLiteral("فايل بانک اطلاعاتي %1 وجود ندارد؛ برنامه آن را نمي سازد.\n%2\n%3")
      .arg(Quoted(site.settings.sqlitePath), NamedBy(site), MakeIt());
}

OpenRefusal RefusalOfOpen(const SiteDatabase& site, const db::OpenError& error) {
  using db::OpenFailure;
  // A retry is offered only where the same settings may work later: an unreachable server or an
  // unclassified failure. A refused login or an unknown database needs a correction first, so
  // mayRetry is false. Each case lists just the settings that bear on it, such as server and port
  // for a server that does not answer.
  switch (error.failure) {
    case OpenFailure::kServerUnreachable:
      return {QStringLiteral("سرور بانک اطلاعاتي %1 پاسخ نداد: روشن نيست، نام يا درگاه آن نادرست است، يا شبکه "
                             "به آن نمي رسد.\n%2")
                  .arg(ServerOf(site), Lines({&site.server, &site.port})),
              true};
    case OpenFailure::kLoginRefused:
      return {QStringLiteral("سرور بانک اطلاعاتي %1 ورود کاربر %2 را %3 نپذيرفت.\n%4\n"
                             "نام کاربر و کلمه عبور را در همان جا درست کنيد.")
                  .arg(ServerOf(site), Quoted(site.settings.user),
                       site.password.isSet() ? QStringLiteral("با کلمه عبوري که داده شد") : QStringLiteral("بدون کلمه عبور"),
                       Lines({&site.user, &site.password})),
              false};
    case OpenFailure::kNoSuchDatabase:
      return {QStringLiteral("سرور %1 پاسخ داد که بانک اطلاعاتي %2 در آن وجود ندارد؛ برنامه آن را نمي سازد.\n%3\n%4")
                  .arg(ServerOf(site), Quoted(site.settings.database), Lines({&site.database}), MakeIt(true)),
              false};
    // Both leave the switch for the general sentence below, which describes the connection without
    // naming a cause.
    case OpenFailure::kNone:
    case OpenFailure::kOther:
      break;
  }
  return {QStringLiteral("ارتباط با بانک اطلاعاتي %1 برقرار نشد.\n%2")
              .arg(Quoted(site.settings.describe()), NamedBy(site)),
          true};
}

QString EmptyDatabaseRefusal(db::Connection& conn, const SiteDatabase& site) {
  // The table is looked for first, and && skips the count when it is absent; counting in a missing
  // table would raise a database error instead of giving the refusal.
  const bool hasUsers = db::TableNames(conn).contains(QStringLiteral("u")) &&
                        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\"")).toLongLong() > 0;
  if (hasUsers) return {};
  return QStringLiteral("بانک اطلاعاتي %1 هنوز داروخانه اي ندارد: هيچ کاربري در آن نيست.\n%2\n%3")
      .arg(Quoted(site.settings.describe()), NamedBy(site), MakeIt());
}

}  // namespace app
