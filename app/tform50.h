#pragma once
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include "app/core/backup.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

// The backup window: a full copy of the shared database into a file of a folder of this
// workstation, named by the Solar Hijri date and the time.  The copy runs off the
// interface thread; the window waits for it with its buttons disabled.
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

 signals:
  // The backup ended: ok, or the Persian reason.
  void backupFinished(bool ok, const QString& message);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void setFolder(const QString& folder);
  void finished(const app::BackupResult& result);
  db::Connection* conn_;
  QFileSystemModel* folders_;
  QFileSystemModel* files_;
  common::FunctionKeys* keys_ = nullptr;
  bool busy_ = false;
};

extern TForm50* Form50;
