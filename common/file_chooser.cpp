#include "common/file_chooser.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/main_connection.h"

namespace common {
namespace {

void guardModel(QFileSystemModel* model) {
  if (model->iconProvider() != NameOnlyIcons()) model->setIconProvider(NameOnlyIcons());
}

void guardDialog(QFileDialog* dialog) {
  if (dialog->iconProvider() != NameOnlyIcons()) dialog->setIconProvider(NameOnlyIcons());
}

// The listing's first entries reach a model from Qt's gatherer thread as queued calls, so
// a model is given the provider before it asks for any entry's icon.  A dialog's model is
// given it as soon as the dialog is built further (its widgets are added after its model,
// before it lists or selects anything), the dialog itself when it is polished.
class FileListingGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MetaCall:
      case QEvent::Timer:
        if (auto* m = qobject_cast<QFileSystemModel*>(o)) guardModel(m);
        break;
      case QEvent::ChildAdded:
        if (auto* d = qobject_cast<QFileDialog*>(o)) {
          // A child still being built is a plain QObject here and is passed over.
          for (QObject* c : d->children())
            if (auto* m = qobject_cast<QFileSystemModel*>(c)) guardModel(m);
        }
        break;
      case QEvent::Polish:
        if (auto* d = qobject_cast<QFileDialog*>(o)) guardDialog(d);
        break;
      default:
        break;
    }
    return false;
  }
};

QString canonicalOrAbsolute(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();  // resolves links without opening the file
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString runDialog(QWidget* parent, const QString& caption, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode,
                  const QString& where, const QString& filter) {
  QFileDialog dialog(parent, caption);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  guardDialog(&dialog);  // before anything is selected: selecting a file reads its icon
  dialog.setAcceptMode(accept);
  dialog.setFileMode(mode);
  if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!where.isEmpty()) {
    const QFileInfo place(where);
    if (place.isDir()) {
      dialog.setDirectory(place.absoluteFilePath());
    } else {
      dialog.setDirectory(place.absolutePath());
      if (mode != QFileDialog::Directory) dialog.selectFile(place.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QString chosen = dialog.selectedFiles().value(0);
  if (mode != QFileDialog::Directory && RefuseDatabaseFile(parent, chosen)) return QString();
  return chosen;
}

}  // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return QFileIconProvider::icon(Drive);
  return QFileIconProvider::icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  // The dialogs' "نوع" column, in the program's words (Qt's and the type database's are
  // English): a drive, a folder, or a file named by its extension.
  if (info.isRoot()) return QStringLiteral("درايو");
  if (info.isDir()) return QStringLiteral("پوشه");
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("فايل") : QStringLiteral("فايل %1").arg(suffix.toUpper());
}

NameOnlyIconProvider* NameOnlyIcons() {
  // Never deleted: a model may ask for an icon while the program is being taken down.
  static auto* provider = new NameOnlyIconProvider;
  return provider;
}

void InstallFileListingGuard() {
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  NameOnlyIcons();
  installed = new FileListingGuard(qApp);
  qApp->installEventFilter(installed);
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter) {
  return runDialog(parent, caption, QFileDialog::AcceptSave, QFileDialog::AnyFile, proposed, filter);
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  return runDialog(parent, caption, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, folder, filter);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
  return runDialog(parent, caption, QFileDialog::AcceptOpen, QFileDialog::Directory, folder, QString());
}

bool RefuseDatabaseFile(QWidget* parent, const QString& path) {
  if (!IsDatabaseFile(path)) return false;
  ShowMessage(parent, QStringLiteral("فايل «%1» از فايل هاي بانک اطلاعاتي برنامه است و نمي توان آن را انتخاب کرد.")
                          .arg(PathForDisplay(path)));
  return true;
}

bool IsDatabaseFile(const QString& path) {
  const db::Connection* conn = db::MainConnection();
  if (path.isEmpty() || !conn || conn->dialect().isPostgres() || conn->settings().sqlitePath.isEmpty()) return false;
  const QString chosen = canonicalOrAbsolute(path);
  const QString database = canonicalOrAbsolute(conn->settings().sqlitePath);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    if (chosen == canonicalOrAbsolute(database + QLatin1String(suffix))) return true;
  return false;
}

}  // namespace common
