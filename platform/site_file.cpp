#include "platform/site_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace platform {

QString SiteFilePath() {
  QString path = qEnvironmentVariable("PHARMACY_SITE");
  if (path.isEmpty()) {
    const QString beside = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/site.conf")
                               : QString();
    path = QFile::exists(QStringLiteral("site.conf")) ? QStringLiteral("site.conf") : beside;
  }
  if (path.isEmpty() || !QFileInfo(path).isReadable()) return {};
  return QFileInfo(path).absoluteFilePath();
}

QString UnreadableNamedSiteFile() {
  const QString named = qEnvironmentVariable("PHARMACY_SITE");
  if (named.isEmpty()) return {};
  const QFileInfo file(named);
  if (file.isFile() && file.isReadable()) return {};
  return file.absoluteFilePath();
}

QMap<QString, QString> ReadSiteFile() {
  QMap<QString, QString> values;
  const QString path = SiteFilePath();
  QFile f(path);
  // Not opened as text: that would drop the bytes of CR from UTF-16 too; the stream ends
  // its lines at LF or CR LF itself.
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return values;
  // The stream takes the encoding from a byte-order mark (UTF-8 or UTF-16), else UTF-8,
  // and drops the mark, so that the first line's name is the name alone.
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  in.setAutoDetectUnicode(true);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}

QString SiteSetting(const QString& name) { return FindSiteSetting(name).value; }

SiteSettingSource FindSiteSetting(const QString& name) {
  SiteSettingSource s;
  s.name = name;
  s.value = qEnvironmentVariable(name.toLatin1().constData());
  if (!s.value.isEmpty()) {
    s.fromEnvironment = true;
    return s;
  }
  s.value = ReadSiteFile().value(name);
  if (!s.value.isEmpty()) s.siteFile = SiteFilePath();
  return s;
}

}  // namespace platform
