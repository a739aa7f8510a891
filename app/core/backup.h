#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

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
  bool stopped = false;  // ended by BackupControl::stop
  QString path;     // the backup's file (when ok)
  QString message;  // Persian: why no backup was taken
  QString details;  // the technical words behind it (the driver's, a tool's), also in the log
};

// How long a backup may take, and a way to stop it from another thread.
struct BackupControl {
  // pg_dump and the check of its file end after this long (a table another session
  // holds locked makes pg_dump wait for ever).
  int timeoutSeconds = 600;
  // Set (by the window being left): the copy is stopped and removed.  SQLite's copy is
  // one statement; its file is removed when it ends.
  std::shared_ptr<std::atomic<bool>> stop;
};

// Takes the backup on a connection of its own (safe to run off the interface thread).
// The PostgreSQL password goes to pg_dump through its environment, never on its command
// line.
BackupResult TakeBackup(const db::ConnectionSettings& settings, const QString& targetPath,
                        const BackupControl& control = {});

// The message of a backup that ran past its time-out.
QString BackupTimedOut(int seconds);

// The names of the files in a folder, sorted; nothing when it is not a readable folder.
// Reads only the folder (no file is opened), but a folder may still be slow or hang (a
// network share): call it off the interface thread.
std::optional<QStringList> ListFolderFiles(const QString& folder);

}  // namespace app
