/*
 * Collects, as lines of text, what the database still keeps under a workstation's earlier name,
 * and remembers that the list was shown. RowsUnderFormerName only reads; the caller shows
 * FormerNameMessage and then calls MarkFormerNameListed, which makes later calls return nothing
 * for the same pair of names.
 */
#include "app/core/former_workstation_name.h"

#include <QDateTime>
#include <QHash>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/settings.h"
#include "db/tables.h"

namespace app {

namespace {

// The key carries the current name and its value is the former one, so a different former name
// later on is listed again.
QString ListedKey(const QString& current) { return QStringLiteral("workstation/%1/formerNameListed").arg(current); }

// A workstation setting as the operator knows it.
QString SettingShown(const QString& name) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("clinicOption"), QStringLiteral("گزينه درمانگاه")},
      {QStringLiteral("prescriptionImageFolder"), QStringLiteral("پوشه تصاوير نسخه درمانگاه")},
      {QStringLiteral("deskImageFolder"), QStringLiteral("پوشه دوم ميز پزشک")},
      {QStringLiteral("archiveImageFolder"), QStringLiteral("پوشه تصاوير بايگاني")},
      {QStringLiteral("radiographCaptureFile"), QStringLiteral("فايل تصوير راديوگرافي")},
  };
  // A setting without an entry above still gets a line, under a general label.
  return names.value(name, QStringLiteral("تنظيم ايستگاه"));
}

// A journal row's sending time as the screens show times (Solar Hijri date and time).
QString TimeShown(const QString& sentAt) {
  const QDateTime t = QDateTime::fromString(sentAt.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Text that does not parse is shown as stored rather than dropped.
  if (!t.isValid()) return sentAt;
  return common::MiladiToShamsi(t.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

// An outside service as the operator knows it.
QString ServiceShown(const QString& service) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("healthrecord"), QStringLiteral("پرونده سلامت")},
      {QStringLiteral("hix"), QStringLiteral("سامانه تبادل اطلاعات سلامت")},
      {QStringLiteral("health_insurer"), QStringLiteral("بيمه سلامت")},
      {QStringLiteral("social_security"), QStringLiteral("تامين اجتماعي")},
  };
  return names.value(service, QStringLiteral("سامانه بيرون"));
}

}  // namespace

std::optional<FormerNameRows> RowsUnderFormerName(db::Connection& conn, const QString& current, const QString& former) {
  if (former.isEmpty() || current == former) return std::nullopt;
  // Compares with the stored former name, not just for a row's presence.
  if (db::ReadSetting(conn, ListedKey(current)) == former) return std::nullopt;
  FormerNameRows r{former, current, {}};
  // Each table is looked up before it is queried, because a SELECT on a table this database does
  // not have would fail.
  const QStringList tables = db::TableNames(conn);
  if (tables.contains(QStringLiteral("POSCOMPANY"))) {
    db::Query q(conn, QStringLiteral("SELECT \"NAMEPZ\", \"TARIFH\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? "
                                     "ORDER BY \"TARIFH\""));
    q.add(former).exec();
    while (q.next())
      r.rows << QStringLiteral("شرکت پايانه کارت %1: %2").arg(q.value(1).toString(), q.value(0).toString());
  }
  if (tables.contains(QStringLiteral("POSTERMINAL"))) {
    db::Query q(conn, QStringLiteral("SELECT \"a2\", \"a3\", \"b1\", \"b2\" FROM \"POSTERMINAL\" WHERE \"NAME\" = ? "
                                     "ORDER BY \"b1\", \"b2\""));
    q.add(former).exec();
    while (q.next())
      r.rows << QStringLiteral("پايانه کارت (شرکت %1، بانک %2): %3 %4")
                    .arg(q.value(2).toString(), q.value(3).toString(), q.value(0).toString(), q.value(1).toString());
  }
  if (tables.contains(QStringLiteral("SETTING"))) {
    // The closing slash keeps "PC1" from also matching the keys of "PC10".
    const QString prefix = QStringLiteral("workstation/%1/").arg(former);
    db::Query q(conn, QStringLiteral("SELECT \"SKEY\", \"SVALUE\" FROM \"SETTING\" WHERE \"SKEY\" LIKE ? ESCAPE '\\' "
                                     "ORDER BY \"SKEY\""));
    // In LIKE an underscore stands for any one character, so an unescaped "PC_1" would also find
    // "PCA1".
    q.add(db::Dialect::escapeLike(prefix) + QLatin1Char('%')).exec();
    while (q.next()) {
      // Cutting the prefix off "workstation/PC1/clinicOption" leaves "clinicOption", the name
      // SettingShown looks up.
      const QString name = q.value(0).toString().mid(prefix.size());
      // This is the mark written by MarkFormerNameListed, left from when the former name was
      // itself the current one; it is no setting to enter again.
      if (name == QLatin1String("formerNameListed")) continue;
      r.rows << QStringLiteral("%1: %2").arg(SettingShown(name), q.value(1).toString());
    }
  }
  if (tables.contains(QStringLiteral("SERVICE_JOURNAL"))) {
    // Only calls in the states 'sent' and 'accepted' count as open; rows in other states are not
    // listed.
    db::Query q(conn, QStringLiteral("SELECT \"SERVICE\", \"REQUEST_KEY\", \"SENT_AT\" FROM "
                                     "\"SERVICE_JOURNAL\" WHERE \"WORKSTATION\" = ? AND \"STATE\" IN ('sent', "
                                     "'accepted') ORDER BY \"ID\""));
    q.add(former).exec();
    while (q.next())
      r.rows << QStringLiteral("درخواست باز به %1 (%2) فرستاده شده در %3")
                    .arg(ServiceShown(q.value(0).toString()), q.value(1).toString(), TimeShown(q.value(2).toString()));
  }
  // No mark is written when nothing is found, so the tables are searched again at the next call.
  if (r.rows.isEmpty()) return std::nullopt;
  return r;
}

// Call it after the message was shown: once the mark is stored, the list does not come back for
// these two names.
void MarkFormerNameListed(db::Connection& conn, const FormerNameRows& r) {
  db::WriteSetting(conn, ListedKey(r.current), r.former);
}

QString FormerNameMessage(const FormerNameRows& r) {
  // The three texts go in through one arg() call, which does not search the inserted text again;
  // with chained calls, a "%2" inside a stored folder name would be replaced too.
  return QStringLiteral(
             "اين ايستگاه اکنون با نامي که فايل تنظيمات آن مي دهد، %1، شناخته مي شود. اين اطلاعات با نام پيشين آن، "
             "%2، ثبت شده است و با نام تازه به کار نمي رود:\n%3\n"
             "آنها در بانک اطلاعاتي مي مانند؛ آنچه را اين ايستگاه لازم دارد براي نام تازه دوباره وارد کنيد.")
      .arg(r.current, r.former, r.rows.join(QLatin1Char('\n')));
}

}  // namespace app
