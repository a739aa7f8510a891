#include "app/start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "app/modules.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform54.h"
#include "app/tform58.h"
#include "app/tform8.h"
#include "app/tsplashform.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/main_connection.h"
#include "db/schema.h"

namespace app {

void PrepareRuntimeEnvironment() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/pharmacy-runtime-" + QByteArray::number(uint(getuid()));
  // Qt accepts only a folder of the user's own with mode 0700.
  if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) return;
  struct stat st {};
  if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return;
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.constData(), 0700) != 0) return;
  qputenv("XDG_RUNTIME_DIR", dir);
}

void PrepareApplication() {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("داروخانه"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  common::LoadPersianQtTranslations();
  common::InstallAppConventions();
}

std::unique_ptr<db::Connection> ConnectWithRetry(const db::ConnectionSettings& settings) {
  for (;;) {
    auto conn = std::make_unique<db::Connection>(settings);
    QString error;
    if (conn->open(&error)) return conn;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("بانک اطلاعاتي"),
                    QStringLiteral("ارتباط با بانک اطلاعاتي برقرار نشد.\n%1\n\n%2").arg(settings.describe(), error));
    box.setLayoutDirection(Qt::RightToLeft);
    QPushButton* retry = box.addButton(QStringLiteral("تلاش دوباره"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("خروج"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != retry) return nullptr;
  }
}

void CreateAllWindows(db::Connection* conn) {
  db::SetMainConnection(conn);
  db::UpgradeSchema(*conn, AllMigrations());
  LoginPending = true;
  CurrentUserId.clear();
  new TForm1(conn);
  new TForm17();
  CreateModuleWindows(conn);
  new TForm8(conn);
  new TForm54(conn);
  new TForm58();
  WireMainWindowEntries();
}

void DestroyAllWindows() {
  delete Form58;
  delete Form54;
  delete Form8;
  DestroyModuleWindows();
  delete Form17;
  delete Form1;
  db::SetMainConnection(nullptr);
}

int RunProgram() {
  auto* splash = new TSplashForm;
  splash->show();
  qApp->processEvents();
  std::unique_ptr<db::Connection> conn = ConnectWithRetry(db::ConnectionSettings::fromSite());
  if (!conn) {
    delete splash;
    return 1;
  }
  try {
    CreateAllWindows(conn.get());
  } catch (const db::DbError& e) {
    delete splash;
    common::ShowErrorBox(nullptr, e.message());
    return 1;
  }
  splash->repaint();
  splash->hide();
  delete splash;
  Form1->showMaximized();
  const int code = QApplication::exec();
  DestroyAllWindows();
  return code;
}

}  // namespace app
