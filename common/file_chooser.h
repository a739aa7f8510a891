#pragma once
#include <QFileIconProvider>
#include <QString>

class QWidget;

// Choosing files and folders without touching the database file.
//
// SQLite keeps its locks on the database (and on its -shm file) as POSIX record locks,
// which belong to the process and the file: when the process closes ANY descriptor of
// that file, every lock it holds there is gone, although SQLite's own descriptors stay
// open.  Another workstation then takes the file for its own, checkpoints and deletes the
// -wal and -shm files under the open program, and what this program writes afterwards is
// lost.  Qt's folder listings open files: its file system model asks the icon provider
// for every entry's icon and type, and the default provider reads the content of a file
// whose name tells nothing (pharmacy.db, pharmacy.db-shm) to find its type.
//
// So no folder listing of the program opens a file: every file system model and every
// file dialog gets the name-only provider below, and the choosers here are the only file
// dialogs the screens open.
namespace common {

// Icons and type names from a file's name and from whether it is a folder, never from its
// content: the folder, drive and file icons of the style, and the type the name's
// extension gives.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

// The program's one name-only provider (it lives as long as the program).
NameOnlyIconProvider* NameOnlyIcons();

// Installed once at program start (calling again does nothing), with a QApplication:
// - every QFileDialog, when it is polished, and every QFileSystemModel, at the first event
//   it or its dialog receives (before the listing it started comes back from Qt's
//   gatherer thread), gets the name-only provider: the screens' own models, Qt's print
//   dialog with its file-name completer and its "..." chooser, any dialog Qt opens;
// - dialogs are Qt's own, never the desktop's native ones, which list folders in this
//   process with their own type sniffing.
void InstallFileListingGuard();

// The file choosers of the screens (Qt's dialog with the name-only provider).  Each
// returns the chosen path, or an empty text when the operator cancelled.  A file of the
// open SQLite database (the database itself, its -wal, -shm and -journal files) is never
// handed out: writing or reading it would corrupt it or drop its locks; the operator is
// told so and nothing is chosen.
// proposed: a folder, or a path whose file name is proposed in its folder.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed = QString(),
                       const QString& filter = QString());
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder = QString(),
                       const QString& filter = QString());
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder = QString());

// True when path is the database file of the program's SQLite connection or one of the
// files SQLite keeps beside it.
bool IsDatabaseFile(const QString& path);

// When path is one of those files, tells the operator so and answers true: for a file
// name typed where no chooser asks, as in the print dialog's "print to file".
bool RefuseDatabaseFile(QWidget* parent, const QString& path);

}  // namespace common
