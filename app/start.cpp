#include "app/start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/core/login.h"
#include "app/core/site_checks.h"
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
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/main_connection.h"
#include "db/schema.h"
#include "db/session_lock.h"
#include "platform/computer_name.h"
#include "platform/log_file.h"

namespace app {

namespace {
const char* const kConnectionLost = "ارتباط با بانک اطلاعاتي قطع شد و آخرين کار ثبت نشد.";
const char* const kServerUnreachable = "ارتباط با بانک اطلاعاتي برقرار نشد.";
bool handlingLoss = false;
// This program's hold on its workstation's name, for the whole run.
std::unique_ptr<db::WorkstationLock> workstationLock;

// The window of a lost or unreachable connection: "تلاش دوباره" (true) or "خروج".
bool AskRetryOrExit(const QString& sentence) {
  const ConnectionLostPrompt& injected = LostConnectionPrompt();
  if (injected) return injected(sentence);
  common::MessageWindow w(sentence, QStringLiteral("تلاش دوباره"), QStringLiteral("خروج"));
  w.setObjectName(QStringLiteral("ConnectionLost"));
  // Every other window waits until it is answered; Esc does not end the program.
  w.setWindowModality(Qt::ApplicationModal);
  w.setEscapeButton(w.BitBtn1);
  bool retry = false;
  QEventLoop answered;
  w.onFirst([&] {
    retry = true;
    answered.quit();
  });
  w.onSecond([&] { answered.quit(); });
  w.showFor(nullptr);
  answered.exec();
  return retry;
}
}  // namespace

bool AskRetryOrExit(const QString& refusal, const QString& error) {
  // The driver's words are for the log; the window says it in Persian.
  qWarning("%s", qPrintable(error));
  return AskRetryOrExit(refusal);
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
  // Warnings and the technical text behind the Persian messages go to the user's log
  // file as well as to standard error.
  if (!platform::InstallLogFile(platform::DefaultLogFilePath()))
    qWarning("log file %s cannot be written", qPrintable(platform::DefaultLogFilePath()));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("داروخانه"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  common::LoadPersianQtTranslations();
  common::InstallAppConventions();
  // No folder listing opens a file (it would drop SQLite's locks on the database).
  common::InstallFileListingGuard();
}

std::unique_ptr<db::Connection> ConnectWithRetry(const SiteDatabase& site) {
  for (;;) {
    auto conn = std::make_unique<db::Connection>(site.settings);
    db::OpenError error;
    if (db::OpenTellingWhy(*conn, &error)) return conn;
    // A server that did not answer may come up: try again or leave.  A login it refused or
    // a database it does not have fails the same way at every try: said once, and the
    // program ends.
    const OpenRefusal refusal = RefusalOfOpen(site, error);
    if (!refusal.mayRetry) {
      qWarning("%s", qPrintable(error.text));
      common::ShowErrorBox(nullptr, refusal.sentence, error.text);
      return nullptr;
    }
    if (!AskRetryOrExit(refusal.sentence, error.text)) return nullptr;
  }
}

ConnectionLostPrompt& LostConnectionPrompt() {
  static ConnectionLostPrompt prompt;
  return prompt;
}

void HandleLostConnection(db::Connection& conn) {
  // A program that is ending closed its connection itself.
  if (!Form1 || !Form8 || handlingLoss || Form1->isEnding()) return;
  handlingLoss = true;
  // One window for the loss, whatever ran into it (a key, the clock, a paint): it says the
  // last work was not stored and asks to retry or leave.  A retry opens the connection
  // again and takes the login mark again; while that fails the same kind of window asks
  // again.
  ReconnectOutcome outcome = ReconnectOutcome::Left;
  if (AskRetryOrExit(QString::fromUtf8(kConnectionLost)))
    outcome = ReconnectSession(conn, Form8->loginService(), [](const QString& error) {
      qWarning("%s", qPrintable(error));
      return AskRetryOrExit(QString::fromUtf8(kServerUnreachable));
    });
  handlingLoss = false;
  // Another program that started meanwhile under this workstation's name keeps it: this
  // one leaves rather than work as the same workstation.
  if (outcome == ReconnectOutcome::Resumed && workstationLock && !workstationLock->lostMessage().isEmpty()) {
    common::ShowErrorBox(Form1, QStringLiteral("ارتباط با بانک اطلاعاتي دوباره برقرار شد، ولي در اين فاصله:\n%1\n"
                                               "اين ايستگاه از برنامه خارج مي شود.")
                                    .arg(workstationLock->lostMessage()));
    // No choice: a «خير» would keep two programs working under one name.
    Form1->endWithoutChoice();
    return;
  }
  switch (outcome) {
    case ReconnectOutcome::Resumed:
      return;
    case ReconnectOutcome::LoggedOut:
      // The mark is gone: the session must not go on without it.
      common::ShowErrorBox(Form1, QStringLiteral("ارتباط با بانک اطلاعاتي دوباره برقرار شد، ولي در اين فاصله همين کاربر "
                                                 "در ايستگاه ديگري وارد شده است.\nاين ايستگاه از برنامه خارج مي شود."));
      Form1->endWithoutChoice();
      return;
    case ReconnectOutcome::Left:
      Form1->endWithoutChoice();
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
  // The field holding the keyboard lets it go first, telling no one: once its window is
  // being destroyed, a field leaving it (editingFinished as the window closes) would run
  // a handler of a window whose members are already gone.
  if (QWidget* field = QApplication::focusWidget()) {
    const QSignalBlocker quiet(field);
    field->clearFocus();
  }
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

namespace {
// On the open connection: the database must be a pharmacy's, and no other running program
// may work under this workstation's name.  Empty when the start goes on, holding the name.
QString TakeWorkstation(db::Connection& conn, const SiteDatabase& site, const platform::WorkstationName& name) {
  if (QString refusal = EmptyDatabaseRefusal(conn, site); !refusal.isEmpty()) return refusal;
  auto lock = std::make_unique<db::WorkstationLock>(conn);
  if (!lock->tryAcquire(name.key)) return db::WorkstationHeldMessage(name.key);
  workstationLock = std::move(lock);
  return {};
}
}  // namespace

int RunProgram() {
  // A database the site names but that is not there is not created: it is refused, saying
  // which setting names it and where.
  // Nor does a workstation start under a name its rows cannot be kept under whole.
  // A site file that PHARMACY_SITE names but that cannot be read is refused first: the
  // settings read without it would be another workstation's.
  if (const QString refusal = SiteFileRefusal(); !refusal.isEmpty()) {
    common::ShowErrorBox(nullptr, refusal);
    return 1;
  }
  const platform::WorkstationName workstation = platform::CurrentWorkstationName();
  const SiteDatabase site = CurrentSiteDatabase();
  for (const QString& refusal : {WorkstationNameRefusal(workstation), MissingDatabaseRefusal(site)}) {
    if (refusal.isEmpty()) continue;
    common::ShowErrorBox(nullptr, refusal);
    return 1;
  }
  auto* splash = new TSplashForm;
  splash->show();
  qApp->processEvents();
  std::unique_ptr<db::Connection> conn = ConnectWithRetry(site);
  if (!conn) {
    delete splash;
    return 1;
  }
  try {
    if (const QString refusal = TakeWorkstation(*conn, site, workstation); !refusal.isEmpty()) {
      delete splash;
      common::ShowErrorBox(nullptr, refusal);
      return 1;
    }
    CreateAllWindows(conn.get());
  } catch (const db::DbError& e) {
    delete splash;
    workstationLock.reset();
    common::ShowErrorBox(nullptr, e.message(), e.details());
    return 1;
  }
  splash->repaint();
  splash->hide();
  delete splash;
  Form1->showMaximized();
  const int code = QApplication::exec();
  DestroyAllWindows();
  workstationLock.reset();
  return code;
}

}  // namespace app
