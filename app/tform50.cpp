/*
 * Copies the database into a chosen folder and lists that folder's files without blocking the
 * window. Each folder reading and each backup runs on a detached thread, which posts its result to
 * the interface thread through qApp. There a QPointer shows whether the window still exists, and a
 * counter whether the result is still the wanted one. The folder, date and clock fields are
 * combined into the hidden Edit5, from which Button1Click takes the target path. The window's own
 * members are changed on the interface thread; the stop flag is what it shares with the backup
 * thread.
 */
#include "app/tform50.h"

#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>

#include "app/tform1.h"
#include "common/core/shamsi_date.h"
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_place.h"
#include "db/connection.h"
#include "platform/clock.h"

TForm50* Form50 = nullptr;

namespace {
QLineEdit* readOnlyField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  return e;
}
}  // namespace

TForm50::TForm50(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection) {
  setObjectName(QStringLiteral("Form50"));
  Form50 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("***   پشتيباني   ***"));
  resize(640, 460);

  Edit1 = new QLineEdit(QStringLiteral("*.*"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  common::InstallField(Edit1, common::FieldKind::Latin);
  Edit2 = readOnlyField(this, "Edit2");
  Edit2->setText(QStringLiteral("Backup"));
  Edit3 = readOnlyField(this, "Edit3");
  Edit4 = readOnlyField(this, "Edit4");
  Edit5 = readOnlyField(this, "Edit5");
  Edit5->hide();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->setLayoutDirection(Qt::LeftToRight);

  folders_ = new QFileSystemModel(this);
  // The tree lists the database's folder when the backup folder lies under it: names only.
  folders_->setIconProvider(common::NameOnlyIcons());
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QDir::rootPath());
  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setModel(folders_);
  // Column 0 holds the folder's name; the model's other columns are hidden.
  for (int c = 1; c < folders_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->header()->hide();
  DirectoryListBox1->setLayoutDirection(Qt::LeftToRight);
  files_ = new QStringListModel(this);
  FileListBox1 = new QListView(this);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  FileListBox1->setModel(files_);
  FileListBox1->setLayoutDirection(Qt::LeftToRight);
  FileListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  Button1 = new QPushButton(QStringLiteral("F1 تهيه نسخه پشتيبان"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFocusPolicy(Qt::NoFocus);
  Button2 = new QPushButton(QStringLiteral("F9 بازگشت"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setFocusPolicy(Qt::NoFocus);

  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(QStringLiteral(":آدرس فايل نگهداري نسخه پشتبان "), this);
  label->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(label, 0, 0);
  grid->addWidget(Edit1, 0, 1, 1, 3);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(Edit3, 1, 2);
  grid->addWidget(Edit4, 1, 3);
  grid->addWidget(DirectoryListBox1, 2, 0, 1, 2);
  grid->addWidget(FileListBox1, 2, 2, 1, 2);
  grid->setRowStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  grid->addLayout(buttons, 3, 0, 1, 4);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // The clock's change rebuilds the path at each tick. The date field Edit3 has no such
  // connection, so it has to be set before the clock.
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (!index.isValid()) return;
            const QString folder = folders_->filePath(index);
            // Setting the text rebuilds the target path through textChanged, but does not read the
            // folder; that takes the separate listFolder call.
            Edit1->setText(QDir::toNativeSeparators(folder));
            listFolder(folder);
          });
  // A typed folder is read when confirmed, not at each character.
  common::OnEnter(Edit1, [this] { listFolder(QDir::fromNativeSeparators(Edit1->text().trimmed())); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F1, {{nullptr, Button1, true}});
  keys_->bind(Qt::Key_F9, {{nullptr, Button2, true}});
  keys_->bindAction(Qt::Key_Escape, [this] { common::ClickButton(Button2); });
  common::ScaleFormToScreen(this);
}

std::function<std::optional<QStringList>(const QString&)> TForm50::readFolder = app::ListFolderFiles;

TForm50::~TForm50() {
  // The backup thread is detached and can outlive the window, so it is asked to stop, not waited
  // for. Its own shared pointer keeps the flag alive after this one is gone.
  if (stop_) stop_->store(true);
  if (Form50 == this) Form50 = nullptr;
}

void TForm50::openFromMainWindow() {
  // The first non-empty choice wins: the site's setting, then the user's documents folder, then
  // the home folder.
  QString start = db::SiteSetting(QStringLiteral("PHARMACY_BACKUP_FOLDER"));
  if (start.isEmpty()) start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (start.isEmpty()) start = QDir::homePath();
  setFolder(start);
  if (!isVisible()) common::CentreOver(this, Form1);
  show();
  raise();
  activateWindow();
}

void TForm50::setFolder(const QString& folder) {
  Edit1->setText(QDir::toNativeSeparators(folder));
  const QModelIndex index = folders_->index(folder);
  // Moving the tree's current index fires currentChanged, whose handler lists the folder. When the
  // index is invalid or already current, as on reopening with the same folder, no such signal
  // comes, so the folder is listed directly.
  if (index.isValid() && index != DirectoryListBox1->currentIndex()) {
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
  } else {
    listFolder(folder);
  }
}

void TForm50::listFolder(const QString& folder) {
  // The list empties at once: it never shows one folder's files under another's name.
  listed_ = folder;
  files_->setStringList({});
  // Numbers this reading so a late answer can be recognised. If reading 4 hangs and the user picks
  // another folder, listing_ becomes 5 and the answer of 4 is dropped when it arrives.
  const quint64 request = ++listing_;
  QPointer<TForm50> self(this);
  // The function is copied here, so the worker does not touch the static member while it may be
  // replaced.
  const auto read = readFolder;
  std::thread([self, read, folder, request] {
    const std::optional<QStringList> files = read(folder);
    QMetaObject::invokeMethod(qApp, [self, files, request] {
      // The pointer is tested on the interface thread, where the window is destroyed, so it cannot
      // vanish between the test and the use. A reading without a result shows as an empty list.
      if (self && request == self->listing_) self->files_->setStringList(files.value_or(QStringList()));
    }, Qt::QueuedConnection);
  }).detach();
}

void TForm50::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TForm50::FormShow() {
  // The date goes in before the clock, so the path built by the clock's change already carries
  // today's date.
  Edit3->setText(common::ShamsiToday());
  Timer1Timer();
  Timer1->start();
}

void TForm50::Timer1Timer() { Edit4->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss"))); }

void TForm50::Edit1Change() {
  // Edit5 holds the path with native separators for display; Button1Click turns them back before
  // using it.
  Edit5->setText(QDir::toNativeSeparators(app::BackupPath(Edit1->text(), app::BackupFileName(Edit3->text(), Edit4->text()))));
}

void TForm50::Button1Click() {
  if (busy_) return;
  // The clock is refreshed so the file name carries the moment of the press, not the last tick.
  // The path is then rebuilt explicitly, because an unchanged clock text sends no signal.
  Timer1Timer();
  Edit1Change();
  const QString target = QDir::fromNativeSeparators(Edit5->text());
  busy_ = true;
  Button1->setEnabled(false);
  setCursor(Qt::BusyCursor);
  // The settings are copied before the thread starts, so the worker needs neither this window nor
  // its connection.
  const db::ConnectionSettings settings = conn_->settings();
  app::BackupControl control;
  // One flag is held by both the window and the worker's control, so storing true through stop_
  // reaches the running copy.
  control.stop = stop_ = std::make_shared<std::atomic<bool>>(false);
  const quint64 run = ++run_;
  QPointer<TForm50> self(this);
  // The copy runs on a connection of its own; the screens go on meanwhile.
  std::thread([self, settings, target, control, run] {
    const app::BackupResult result = app::TakeBackup(settings, target, control);
    QMetaObject::invokeMethod(qApp, [self, result, run] {
      if (self && run == self->run_) self->finished(result);
    }, Qt::QueuedConnection);
  }).detach();
}

void TForm50::finished(const app::BackupResult& result) {
  // The state is reset before the message and the signal, so whoever reacts to them finds the
  // window ready for another backup.
  busy_ = false;
  stop_.reset();
  Button1->setEnabled(true);
  unsetCursor();
  if (!result.ok) {
    common::ShowErrorBox(this, result.message, result.details);
    emit backupFinished(false, result.message);
    return;
  }
  listFolder(QFileInfo(result.path).absolutePath());  // the file list shows the new backup
  auto* w = common::ShowMessage(this, QStringLiteral("نسخه پشتيباني گرفته شد."));
  w->setObjectName(QStringLiteral("Form51"));
  emit backupFinished(true, result.path);
}

void TForm50::Button2Click() {
  if (busy_) {
    // Leaving stops the backup: its copy is removed and its answer dropped.
    stop_->store(true);
    // Only the window's handle is released; the worker still holds the flag. Raising run_ makes a
    // result already queued fail its test: run 3 finds run_ at 4, so finished is not called and
    // backupFinished is not sent.
    stop_.reset();
    ++run_;
    busy_ = false;
    Button1->setEnabled(true);
    unsetCursor();
  }
  Timer1->stop();
  hide();
  if (Form1) {
    Form1->show();
    Form1->activateWindow();
  }
}
