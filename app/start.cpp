#include "app/start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/core/login.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform133.h"
#include "app/tform50.h"
#include "app/tform52.h"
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

bool AskRetryOrExit(const db::ConnectionSettings& settings, const QString& error) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("بانک اطلاعاتي"),
                  QStringLiteral("ارتباط با بانک اطلاعاتي برقرار نشد.\n%1\n\n%2").arg(settings.describe(), error));
  box.setLayoutDirection(Qt::RightToLeft);
  QPushButton* retry = box.addButton(QStringLiteral("تلاش دوباره"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("خروج"), QMessageBox::RejectRole);
  box.exec();
  return box.clickedButton() == retry;
}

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
    if (!AskRetryOrExit(settings, error)) return nullptr;
  }
}

ConnectionLostPrompt& LostConnectionPrompt() {
  static ConnectionLostPrompt prompt;
  return prompt;
}

void HandleLostConnection(db::Connection& conn) {
  if (!Form1 || !Form8) return;
  const db::ConnectionSettings settings = conn.settings();
  const ConnectionLostPrompt& injected = LostConnectionPrompt();
  const ReconnectOutcome outcome = ReconnectSession(conn, Form8->loginService(), [&](const QString& error) {
    return injected ? injected(error) : AskRetryOrExit(settings, error);
  });
  switch (outcome) {
    case ReconnectOutcome::Resumed:
      return;
    case ReconnectOutcome::LoggedOut:
      // The mark is gone: the session must not go on without it.
      common::ShowErrorBox(Form1, QStringLiteral("ارتباط با بانک اطلاعاتي دوباره برقرار شد، ولي در اين فاصله همين کاربر "
                                                 "در ايستگاه ديگري وارد شده است.\nاين ايستگاه از برنامه خارج مي شود."));
      Form1->StaticText12Click();
      return;
    case ReconnectOutcome::Left:
      Form1->StaticText12Click();
      return;
  }
}

void CreateAllWindows(db::Connection* conn) {
  db::SetMainConnection(conn);
  // A lost connection is taken up once the failed action has unwound and shown its
  // error: then the user is asked to retry or leave, and the login mark is taken again.
  conn->setLostHandler([conn] {
    QTimer::singleShot(0, qApp, [conn] {
      if (db::MainConnection() == conn) HandleLostConnection(*conn);
    });
  });
  db::UpgradeSchema(*conn, AllMigrations());
  LoginPending = true;
  CurrentUserId.clear();
  new TForm1(conn);
  new TForm17();
  CreateModuleWindows(conn);
  new TForm8(conn);
  new TForm54(conn);
  new TForm50(conn);
  new TForm52(conn);
  new TForm133();
  new TForm58();
  WireMainWindowEntries();
}

void DestroyAllWindows() {
  delete Form58;
  delete Form133;
  delete Form52;
  delete Form50;
  delete Form54;
  delete Form8;
  DestroyModuleWindows();
  delete Form17;
  delete Form1;
  if (db::Connection* conn = db::MainConnection()) conn->setLostHandler({});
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
