#pragma once
#include <QMap>
#include <QString>

// The site file: the workstation's own settings, one "NAME=value" a line ("#" begins a
// comment), in site.conf of the working folder, else beside the program, or in the file
// PHARMACY_SITE names.  An environment variable of the same name wins over its line.
namespace platform {

// The site file the program reads (absolute), or empty when there is none to read.
QString SiteFilePath();
// The file's settings as read now (empty when there is no file).
QMap<QString, QString> ReadSiteFile();
// One setting: the environment variable, else the file's line; empty when neither is set.
QString SiteSetting(const QString& name);

// One setting with where its value came from.
struct SiteSettingSource {
  QString name;
  QString value;               // empty when neither sets it
  bool fromEnvironment = false;
  QString siteFile;            // the site file's path, when the value is its line
  bool isSet() const { return !value.isEmpty(); }
};
SiteSettingSource FindSiteSetting(const QString& name);

}  // namespace platform
