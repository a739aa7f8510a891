#include "platform/site_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace platform {

QMap<QString, QString> ReadSiteFile() {
  QMap<QString, QString> values;
  QString path = qEnvironmentVariable("PHARMACY_SITE");
  if (path.isEmpty()) {
    const QString beside = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/site.conf")
                               : QString();
    path = QFile::exists(QStringLiteral("site.conf")) ? QStringLiteral("site.conf") : beside;
  }
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}

QString SiteSetting(const QString& name) {
  const QString env = qEnvironmentVariable(name.toLatin1().constData());
  return env.isEmpty() ? ReadSiteFile().value(name) : env;
}

}  // namespace platform
