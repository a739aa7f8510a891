#include "app/core/site_checks.h"

#include <QFileInfo>
#include <QStringList>

#include "db/schema.h"

namespace app {

namespace {

// Where a setting's value was set, in Persian.
QString Origin(const platform::SiteSettingSource& s) {
  if (s.fromEnvironment) return QStringLiteral("متغير محيطي %1").arg(s.name);
  return QStringLiteral("سطر %1 فايل تنظيمات %2").arg(s.name, s.siteFile);
}

// Which setting named the database, its value and where it came from.
QString NamedBy(const SiteDatabase& site) {
  QStringList lines;
  for (const platform::SiteSettingSource* s : {&site.server, &site.database})
    if (s->isSet()) lines << QStringLiteral("%1 = %2  (از %3)").arg(s->name, s->value, Origin(*s));
  if (lines.isEmpty())
    lines << QStringLiteral("نه متغير محيطي و نه فايل تنظيمات، PHARMACY_SERVER يا PHARMACY_DATABASE را تعيين نکرده است؛ "
                            "برنامه فايل pharmacy.db پوشه کاري را برداشت.");
  return lines.join(QLatin1Char('\n'));
}

const char* const kMakeIt =
    "اگر اين نام درست است، داروخانه را يک بار با دستور\n"
    "  pharmacy-setup --site \"نام داروخانه\" --manager کد-مدير --access-code کد-دسترسي\n"
    "بسازيد؛ اگر نادرست است، آن را در همان جا درست کنيد.";

}  // namespace

QString WorkstationNameRefusal(const platform::WorkstationName& name) {
  if (name.keyedWhole()) return {};
  QString origin;
  switch (name.source) {
    case platform::WorkstationName::Source::kEnvironment:
      origin = QStringLiteral("متغير محيطي PHARMACY_WORKSTATION");
      break;
    case platform::WorkstationName::Source::kSiteFile:
      origin = QStringLiteral("سطر PHARMACY_WORKSTATION فايل تنظيمات %1").arg(name.siteFile);
      break;
    case platform::WorkstationName::Source::kHostName:
      origin = QStringLiteral("نام اين کامپيوتر (PHARMACY_WORKSTATION تعيين نشده است)");
      break;
  }
  return QStringLiteral("نام ايستگاه «%1» (از %2) پذيرفته نيست.\n"
                        "اطلاعات هر ايستگاه زير %3 حرف اول نام آن، تا پيش از نخستين نقطه و با حروف بزرگ، نگه داشته "
                        "مي شود؛ اين ايستگاه زير «%4» کار مي کرد، همان نامي که هر ايستگاهي با همين آغاز مي گرفت.\n"
                        "براي اين ايستگاه در فايل تنظيمات آن (site.conf) نامي تا %3 حرف و بدون نقطه بنويسيد، مثلا:\n"
                        "  PHARMACY_WORKSTATION=COUNTER-1")
      .arg(name.given, origin)
      .arg(platform::kWorkstationKeyLength)
      .arg(name.key);
}

SiteDatabase CurrentSiteDatabase() {
  SiteDatabase s;
  s.settings = db::ConnectionSettings::fromSite();
  s.server = platform::FindSiteSetting(QStringLiteral("PHARMACY_SERVER"));
  s.database = platform::FindSiteSetting(QStringLiteral("PHARMACY_DATABASE"));
  return s;
}

QString MissingDatabaseRefusal(const SiteDatabase& site) {
  if (site.settings.kind != db::Dialect::SQLite || QFileInfo::exists(site.settings.sqlitePath)) return {};
  return QStringLiteral("فايل بانک اطلاعاتي «%1» وجود ندارد؛ برنامه آن را نمي سازد.\n%2\n%3")
      .arg(site.settings.sqlitePath, NamedBy(site), QString::fromUtf8(kMakeIt));
}

QString EmptyDatabaseRefusal(db::Connection& conn, const SiteDatabase& site) {
  const bool hasUsers = db::TableNames(conn).contains(QStringLiteral("u")) &&
                        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\"")).toLongLong() > 0;
  if (hasUsers) return {};
  return QStringLiteral("بانک اطلاعاتي «%1» هنوز داروخانه اي ندارد: هيچ کاربري در آن نيست.\n%2\n%3")
      .arg(site.settings.describe(), NamedBy(site), QString::fromUtf8(kMakeIt));
}

}  // namespace app
