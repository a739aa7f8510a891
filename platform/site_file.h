#pragma once
#include <QMap>
#include <QString>

// The site file: the workstation's own settings, one "NAME=value" a line ("#" begins a
// comment, blanks around the name and the value do not count), in site.conf of the working
// folder, else beside the program, or in the file PHARMACY_SITE names.  The file may be
// UTF-8, with or without the byte-order mark an editor writes, or UTF-16 with its mark; its
// lines may end in CR LF.  An environment variable of the same name wins over its line.
// This is the one reader of the file: the programs and ./run (through pharmacy-setup) read
// it here.
namespace platform {

// The site file the program reads (absolute), or empty when there is none to read.
QString SiteFilePath();
// The file PHARMACY_SITE names when it cannot be read (it does not exist, or is no file
// the program may read), else empty.  A program refuses to start then: it would work on
// another database than the one the named file gives.
QString UnreadableNamedSiteFile();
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
