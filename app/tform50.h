#pragma once
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/backup.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

// The backup window: a full copy of the shared database into a file of a folder of this
// workstation, named by the Solar Hijri date and the time.  The copy runs off the
// interface thread; F1 waits for it, F9 leaves the window and stops it.  The file list
// shows the folder chosen in the folder list (or typed and confirmed with Enter), read
// off the interface thread: a folder that is slow or hangs never stops the window.
class TForm50 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm50(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm50() override;

  QLineEdit* Edit1;  // the folder
  QLineEdit* Edit2;  // the name's prefix, "Backup"
  QLineEdit* Edit3;  // today's Solar Hijri date
  QLineEdit* Edit4;  // the clock
  QLineEdit* Edit5;  // the full path (hidden)
  QTreeView* DirectoryListBox1;
  QListView* FileListBox1;
  QPushButton* Button1;  // "F1 تهيه نسخه پشتيبان"
  QPushButton* Button2;  // "F9 بازگشت"
  QTimer* Timer1;

  // The F8 entry: shows the window on the site's backup folder.
  void openFromMainWindow();
  void FormShow();
  void Timer1Timer();
  void Edit1Change();
  void Button1Click();
  void Button2Click();
  bool busy() const { return busy_; }
  // The folder the file list shows (or is reading).
  const QString& listedFolder() const { return listed_; }

  // Reads a folder's files for the file list, on a worker thread.  Tests replace it.
  static std::function<std::optional<QStringList>(const QString&)> readFolder;

 signals:
  // The backup ended: ok, or the Persian reason.
  void backupFinished(bool ok, const QString& message);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void setFolder(const QString& folder);
  void listFolder(const QString& folder);
  void finished(const app::BackupResult& result);
  db::Connection* conn_;
  QFileSystemModel* folders_;
  QStringListModel* files_;
  common::FunctionKeys* keys_ = nullptr;
  bool busy_ = false;
  QString listed_;
  quint64 listing_ = 0;  // the latest reading of a folder; older answers are dropped
  quint64 run_ = 0;      // the latest backup; a stopped one's answer is dropped
  std::shared_ptr<std::atomic<bool>> stop_;
};

extern TForm50* Form50;
