#pragma once
#include <QString>

#include "db/connection.h"

// A full copy of the shared database into a file of the workstation's folder.  SQLite:
// the embedded file copied with VACUUM INTO; PostgreSQL: pg_dump's custom format.  Both
// copy one consistent snapshot while the other workstations keep working.  The copy is
// written under a temporary name, checked, and only then given its name, so a failed or
// cut-off copy never lies under a backup's name.
namespace app {

// "Backup-1402 05 17-14 32 09" from the date "yyyy/mm/dd" and the time "hh:mm:ss".
QString BackupFileName(const QString& shamsiDate, const QString& time);
// The folder and the name joined with one separator ("D:/" or "D:" alike).
QString BackupPath(const QString& folder, const QString& fileName);

struct BackupResult {
  bool ok = false;
  QString path;     // the backup's file (when ok)
  QString message;  // Persian: why no backup was taken
};

// Takes the backup on a connection of its own (safe to run off the interface thread).
// The PostgreSQL password goes to pg_dump through its environment, never on its command
// line.
BackupResult TakeBackup(const db::ConnectionSettings& settings, const QString& targetPath);

}  // namespace app
