#include "app/start.h"

#include <QApplication>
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
#include "db/connection.h"
#include "db/db_error.h"
#include "db/main_connection.h"
#include "db/schema.h"

namespace app {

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
