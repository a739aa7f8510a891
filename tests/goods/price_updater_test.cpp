/*
 * Runs the price updater against a small HTTP server in the same process and checks what it leaves
 * behind: the files in the update folder, the program start it asks for and the LastUpdate stamp
 * in log.ini. A run reads a version text of three lines (stamp, program, archive), compares its
 * stamp with the stored one, fetches and unpacks the archive, starts the program and records the
 * new stamp. The window tests drive such a run through the modal TUpdater, with a timer playing
 * the user. The server lives in the test's thread, so it answers only while an event loop runs
 * there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>

#include "common/message_window.h"
#include "goods/core/price_updater.h"
#include "goods/tform130.h"

namespace {

// A small HTTP server on loopback: GET of a known path answers its bytes, an unknown one
// 404; the path "/silent" is never answered; a path in `stalled` gets its headers and
// half of its bytes, then nothing more.
class LoopbackServer : public QObject {
 public:
  LoopbackServer() {
    // Port 0 lets the system pick a free port; url() asks the server which one it got.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          // A request can arrive in pieces. They are collected per socket, and nothing is answered
          // until the blank line that ends the headers has come.
          buffer_[s] += s->readAll();
          if (!buffer_[s].contains("\r\n\r\n")) return;
          // The second word of the request line is the path: "GET /pkg.zip HTTP/1.1" gives
          // "/pkg.zip". value() returns an empty path where there is no second word.
          const QByteArray path = buffer_[s].split(' ').value(1);
          // Noted before a reply is chosen, so silent and stalled paths appear too; the Esc test
          // waits for exactly these entries.
          requests.append(QString::fromLatin1(path));
          if (path == "/silent") return;
          QByteArray reply;
          if (stalled.contains(path)) {
            // The headers announce the full size but only half follows and the socket stays open:
            // of 400 bytes the client gets 200 and goes on waiting for the rest.
            const QByteArray& body = files[path];
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                     body.left(body.size() / 2));
            return;
          }
          if (files.contains(path)) {
            const QByteArray& body = files[path];
            reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
          } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          }
          s->write(reply);
          // Closes only after the bytes already written have been sent, so the reply is not cut
          // short.
          s->disconnectFromHost();
        });
      }
    });
  }
  QUrl url(const QString& path = QStringLiteral("/")) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  // Keyed by the path with its leading slash. Tests change the entries between runs, and the next
  // request sees the change.
  QHash<QByteArray, QByteArray> files;
  QSet<QByteArray> stalled;
  QStringList requests;

 private:
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffer_;
};

// A zip archive with the given entries (name → bytes).
QByteArray MakeArchive(const QList<QPair<QByteArray, QByteArray>>& entries) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("a.zip"));
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, path.constData());
  for (const auto& [name, body] : entries) {
    archive_entry* e = archive_entry_new();
    // The name is stored as given, which lets a test build an entry such as "../x" that points out
    // of the target folder.
    archive_entry_set_pathname(e, name.constData());
    // The size has to be known before the header is written, as the data that follows is measured
    // against it.
    archive_entry_set_size(e, body.size());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0755);
    archive_write_header(a, e);
    archive_write_data(a, body.constData(), size_t(body.size()));
    archive_entry_free(e);
  }
  // A zip gets its central directory at the end, on close, so the file must not be read before
  // this.
  archive_write_close(a);
  archive_write_free(a);
  QFile f(QString::fromLocal8Bit(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class PriceUpdaterTest : public ::testing::Test {
 protected:
  // The update folder is only named here, not created, so a test that sets no stamp begins without
  // it.
  void SetUp() override {
    folder = root.filePath("updater");
    server.files["/pkg.zip"] = MakeArchive({{"pkg/run.sh", "#!/bin/sh\n"}, {"pkg/data/prices.txt", "x"}});
  }
  void serve(const QByteArray& version) { server.files["/lastversion.txt"] = version; }
  // Performs one complete run with a fresh updater. startProgram is replaced, so no process is
  // launched: the call is noted in started as "program|folder" and answered with startSucceeds.
  goods::UpdateResult run(int timeoutMs = 5000) {
    goods::UpdateSettings s;
    s.baseUrl = server.url();
    s.versionUrl = server.url("/lastversion.txt");
    s.folder = folder;
    s.readTimeoutMs = timeoutMs;
    goods::PriceUpdater u(s);
    u.startProgram = [this](const QString& program, const QString& dir) {
      started.append(program + "|" + dir);
      return startSucceeds;
    };
    return u.run();
  }
  // Opens log.ini anew on each call, so it sees what the updater wrote and not a value kept from
  // before.
  QString stamp() {
    QSettings st(QDir(folder).filePath("log.ini"), QSettings::IniFormat);
    return st.value("LOG/LastUpdate").toString();
  }
  // Creates the folder first, since it may not exist yet. The value reaches the disk at the latest
  // when st is destroyed at the end of the function, before the updater reads it.
  void setStamp(const QString& value) {
    QDir().mkpath(folder);
    QSettings st(QDir(folder).filePath("log.ini"), QSettings::IniFormat);
    st.setValue("LOG/LastUpdate", value);
  }
  bool fetchedArchive() const { return server.requests.contains("/pkg.zip"); }

  QTemporaryDir root;
  QString folder;
  LoopbackServer server;
  QStringList started;
  bool startSucceeds = true;
};

TEST_F(PriceUpdaterTest, FirstRunDownloadsUnpacksStartsAndRecordsTheStamp) {
  serve("1402-05-01\nrun.sh\npkg.zip\n");
  const goods::UpdateResult r = run();
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  const QString dir = QDir(folder).filePath("pkg");
  ASSERT_EQ(started.size(), 1);
  // The program named in the version text is looked for inside the unpacked pkg folder, and that
  // folder is passed along as the second argument.
  EXPECT_EQ(started[0], QDir(dir).filePath("run.sh") + "|" + dir);
  EXPECT_TRUE(QFile::exists(QDir(dir).filePath("data/prices.txt")));
  EXPECT_EQ(stamp(), "1402-05-01");
}

TEST_F(PriceUpdaterTest, StoredStampDecides) {
  struct Case {
    const char* stored;
    const char* server;
    bool downloads;
  } cases[] = {
      {"1402-05-01", "1402-05-01", false},  // equal
      {"1402-05-01", "1402-04-30", false},  // older package
      {"1402-05-01", "1402-05-02", true},   // newer
  };
  for (const Case& c : cases) {
    server.requests.clear();
    started.clear();
    setStamp(QString::fromLatin1(c.stored));
    // This text uses CRLF line ends while the other tests use LF, so both forms have to be read; a
    // leftover CR would spoil the stamp and both names.
    serve(QByteArray(c.server) + "\r\nrun.sh\r\npkg.zip\r\n");
    const goods::UpdateResult r = run();
    EXPECT_EQ(fetchedArchive(), c.downloads) << c.server;
    // ok() is false when no update is needed too, so it tells "an update was done" and not
    // "nothing went wrong".
    EXPECT_EQ(r.ok(), c.downloads) << c.server;
    if (!c.downloads) EXPECT_EQ(r.message, goods::kNoUpdateNeeded);
    // After a download the stamp is the server's, 1402-05-02 in the last case; otherwise the
    // stored 1402-05-01 stays, even when the server offers 1402-04-30.
    EXPECT_EQ(stamp(), QString::fromLatin1(c.downloads ? c.server : c.stored));
  }
}

TEST_F(PriceUpdaterTest, FailuresLeaveTheStampUnchanged) {
  struct Case {
    const char* name;
    // Empty means the version request goes to "/silent", so the run ends by its time-out.
    QByteArray version;
    QByteArray archive;  // empty: the server's package
    // What the replaced startProgram returns. With false the package has been unpacked, yet the
    // stamp must stay, so that a later run tries again.
    bool programStarts;
    int timeoutMs;
  } cases[] = {
      {"two lines", "1402-06-01\nrun.sh\n", {}, true, 5000},
      {"archive missing (404)", "1402-06-01\nrun.sh\nnone.zip\n", {}, true, 5000},
      {"version file never answered", {}, {}, true, 1000},
      {"entry leaving the folder", "1402-06-01\nrun.sh\npkg.zip\n",
       MakeArchive({{"pkg/run.sh", "x"}, {"../x", "escaped"}}), true, 5000},
      {"program absent", "1402-06-01\nother.sh\npkg.zip\n", {}, true, 5000},
      {"program does not start", "1402-06-01\nrun.sh\npkg.zip\n", {}, false, 5000},
  };
  for (const Case& c : cases) {
    // Set afresh for each case, so a stamp wrongly written by one case cannot affect the next.
    setStamp("1402-01-01");
    if (c.version.isEmpty()) {
      server.files.remove("/lastversion.txt");
    } else {
      serve(c.version);
    }
    if (!c.archive.isEmpty()) server.files["/pkg.zip"] = c.archive;
    startSucceeds = c.programStarts;
    // Built here and not through run(), because the version address differs between the cases.
    goods::UpdateSettings s;
    s.baseUrl = server.url();
    s.versionUrl = server.url(c.version.isEmpty() ? QStringLiteral("/silent") : QStringLiteral("/lastversion.txt"));
    s.folder = folder;
    s.readTimeoutMs = c.timeoutMs;
    goods::PriceUpdater u(s);
    u.startProgram = [&](const QString&, const QString&) { return startSucceeds; };
    const goods::UpdateResult r = u.run();
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_FALSE(r.message.isEmpty()) << c.name;
    EXPECT_EQ(stamp(), "1402-01-01") << c.name;
    // The update folder lies directly in root, so an entry "../x" unpacked there would appear as
    // root's x.
    EXPECT_FALSE(QFile::exists(root.filePath("x"))) << c.name;
    // Puts a good package back, or the archive with the "../x" entry would also be served to the
    // cases after it.
    server.files["/pkg.zip"] = MakeArchive({{"pkg/run.sh", "#!/bin/sh\n"}});
  }
}

TEST_F(PriceUpdaterTest, AFailedFirstRunLeavesAFolderTheNextRunStillUses) {
  // No log.ini yet; the package is not unpacked (the archive is missing), so the
  // folder keeps what the run left there.
  serve("1402-05-01\nrun.sh\nnone.zip\n");
  // This run may create the folder but records no stamp. The second run must still accept that
  // folder, though there is no log.ini to mark it.
  ASSERT_FALSE(run().ok());
  serve("1402-05-01\nrun.sh\npkg.zip\n");
  const goods::UpdateResult r = run();
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(stamp(), "1402-05-01");
}

TEST_F(PriceUpdaterTest, ClearsOnlyItsOwnFolderWithoutFollowingLinks) {
  // Creates the folder together with its log.ini, so the updater finds a folder from an earlier
  // run and not a foreign one.
  setStamp("1402-01-01");
  QDir(folder).mkpath("old/sub");
  // The temporary QFile closes at the end of the statement and leaves an empty file behind.
  QFile(QDir(folder).filePath("old/sub/a.txt")).open(QIODevice::WriteOnly);
  QFile(QDir(folder).filePath("unrar.EXE")).open(QIODevice::WriteOnly);
  // A link in the folder to a folder of the user's: the link goes, the user's file stays.
  QDir(root.path()).mkpath("mine");
  QFile mine(root.filePath("mine/keep.txt"));
  mine.open(QIODevice::WriteOnly);
  mine.close();
  ASSERT_TRUE(QFile::link(root.filePath("mine"), QDir(folder).filePath("link")));
  serve("1402-06-01\nrun.sh\npkg.zip\n");
  ASSERT_TRUE(run().ok());
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("old")));
  // isSymLink looks at the link itself and would be true even for a link whose target is gone,
  // which exists() would miss.
  EXPECT_FALSE(QFileInfo(QDir(folder).filePath("link")).isSymLink());
  EXPECT_TRUE(QFile::exists(root.filePath("mine/keep.txt")));
  // unrar.EXE survives the clearing, unlike the old folder beside it.
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("unrar.EXE")));
  EXPECT_EQ(stamp(), "1402-06-01");
}

TEST(UpdateFolder, RefusesFoldersTheUpdaterDoesNotOwn) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("empty");
  QDir(dir.path()).mkpath("others");
  // One file the updater does not know is enough to have the folder refused.
  QFile(dir.filePath("others/letter.txt")).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkpath("own");
  // The name is in capitals here, while the fixture writes log.ini in small letters; the folder
  // must be accepted all the same.
  QFile(dir.filePath("own/LOG.INI")).open(QIODevice::WriteOnly);
  QFile(dir.filePath("own/pkg.zip")).open(QIODevice::WriteOnly);
  struct Case {
    QString folder;
    bool accepted;
  } cases[] = {
      {"/", false},
      {QDir::homePath(), false},
      {QDir::cleanPath(QDir::homePath() + "/.."), false},
      {"", false},
      {dir.filePath("others"), false},
      {dir.filePath("empty"), true},
      {dir.filePath("not-yet"), true},
      {dir.filePath("own"), true},
  };
  // CheckUpdateFolder answers with a text, and an empty one means the folder is accepted.
  for (const Case& c : cases)
    EXPECT_EQ(goods::CheckUpdateFolder(c.folder).isEmpty(), c.accepted) << c.folder.toStdString();
}

// The updater window run as the price update window runs it (modal, exec).  A driver
// answers each message window over it with Enter, as the user would, and may press Esc
// on the window once `during` says the moment has come.
class UpdaterWindowTest : public PriceUpdaterTest {
 protected:
  struct Run {
    QStringList messages;             // the sentences answered
    bool shownUntilAnswered = true;   // the updater stayed up until its message was answered
    goods::UpdateResult result;
    int code = 0;                     // exec's return; -1: the window never closed
  };
  // The path is joined to the server's address. One case passes an empty path and then replaces
  // versionUrl itself.
  goods::UpdateSettings settings(const QString& versionPath, int timeoutMs = 5000) {
    goods::UpdateSettings s;
    s.baseUrl = server.url();
    s.versionUrl = server.url(versionPath);
    s.folder = folder;
    s.readTimeoutMs = timeoutMs;
    return s;
  }
  // Shows the window and returns once it has closed. exec() blocks, so the timer inside its event
  // loop does the user's part: it presses Esc once when escNow allows it and answers message
  // windows with Enter. Without escNow no Esc is sent.
  Run runWindow(const goods::UpdateSettings& s, const std::function<bool()>& escNow = {}) {
    Run run;
    TUpdater w(s);
    w.updater()->startProgram = [this](const QString& program, const QString&) {
      started << program;
      return true;
    };
    bool escaped = !escNow;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!escaped && escNow()) {
        // Set before the key is sent: if handling Esc opens a nested event loop, the timer can
        // fire again inside it and would otherwise send a second Esc.
        escaped = true;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        run.shownUntilAnswered = run.shownUntilAnswered && w.isVisible();
      }
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<common::MessageWindow*>(top);
        // Only a visible message window opened by this updater window is answered; other top-level
        // widgets are passed over.
        if (!m || !m->isVisible() || m->caller() != &w) continue;
        run.shownUntilAnswered = run.shownUntilAnswered && w.isVisible();
        // The text is read before Enter is sent, because the answer may close and destroy the
        // message window.
        run.messages << m->Label1->text();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(m->focusWidget() ? m->focusWidget() : m, &enter);
        // One answer per tick. Enter may have destroyed widgets that are still in the list, so the
        // loop must not go on with it.
        break;
      }
    });
    // A window that never closes fails the test instead of hanging it.
    QTimer::singleShot(30000, &w, [&w] { w.done(-1); });
    driver.start();
    run.code = w.exec();
    driver.stop();
    // Copied while w still exists; the window is gone when the caller looks at the outcome.
    run.result = w.result();
    EXPECT_FALSE(w.isVisible());
    // Objects given to deleteLater are otherwise freed only by a running event loop; this clears
    // them before the next case looks at the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
  }
};

TEST_F(UpdaterWindowTest, EveryOutcomeButAStartIsAnsweredWithEnterAndClosesTheWindow) {
  // A port nothing listens on: the connection is refused.
  quint16 closedPort;
  {
    // The probe finds a free port and releases it at the end of the block, so only the number is
    // kept.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    closedPort = probe.serverPort();
  }
  struct Case {
    const char* name;
    const char* stored;      // LastUpdate before the run
    QString versionPath;
    QByteArray version;      // served as /lastversion.txt
    QByteArray archive;      // empty: the good package
    // The time-out case uses 1000 ms, and its expected sentence names 1 second.
    int timeoutMs;
    QString message;         // how the answered sentence begins
    goods::UpdateResult::Outcome outcome;
  } cases[] = {
      {"no update needed", "1402-06-01", "/lastversion.txt", "1402-06-01\nrun.sh\npkg.zip\n", {}, 5000,
       goods::kNoUpdateNeeded, goods::UpdateResult::kNotNeeded},
      {"connection refused", "1402-01-01", QString(), "1402-06-01\nrun.sh\npkg.zip\n", {}, 5000,
       QStringLiteral("ارتباط با سرور بروزرساني برقرار نشد"), goods::UpdateResult::kFailed},
      {"404", "1402-01-01", "/lastversion.txt", "1402-06-01\nrun.sh\nnone.zip\n", {}, 5000,
       QStringLiteral("فايل none.zip روي سرور بروزرساني پيدا نشد."), goods::UpdateResult::kFailed},
      {"time-out", "1402-01-01", "/silent", {}, {}, 1000, QStringLiteral("سرور بروزرساني در 1 ثانيه پاسخي نداد."),
       goods::UpdateResult::kFailed},
      {"refused archive", "1402-01-01", "/lastversion.txt", "1402-06-01\nrun.sh\npkg.zip\n",
       MakeArchive({{"pkg/run.sh", "x"}, {"../x", "escaped"}}), 5000, QStringLiteral("فايل فشرده مسير نامجاز دارد"),
       goods::UpdateResult::kFailed},
  };
  // Copied before the loop, since a case with its own archive overwrites the served one.
  const QByteArray goodPackage = server.files["/pkg.zip"];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started.clear();
    setStamp(QString::fromLatin1(c.stored));
    serve(c.version);
    server.files["/pkg.zip"] = c.archive.isEmpty() ? goodPackage : c.archive;
    goods::UpdateSettings s = settings(c.versionPath, c.timeoutMs);
    // An empty path marks the refused connection: the version address then points at the closed
    // port.
    if (c.versionPath.isEmpty())
      s.versionUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/lastversion.txt").arg(closedPort));
    const Run run = runWindow(s);
    // Accepted says only that the answer closed the window, for failures too; what happened is in
    // run.result.
    EXPECT_EQ(run.code, QDialog::Accepted) << "closed by the answer";
    ASSERT_EQ(run.messages.size(), 1);
    // Only the beginning is compared, so a sentence may go on with details.
    EXPECT_TRUE(run.messages[0].startsWith(c.message)) << run.messages[0].toStdString();
    // One Persian sentence: the network's own words went to the log.
    EXPECT_FALSE(run.messages[0].contains(QLatin1Char('\n'))) << run.messages[0].toStdString();
    EXPECT_TRUE(run.shownUntilAnswered);
    EXPECT_EQ(run.result.outcome, c.outcome);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(stamp(), QString::fromLatin1(c.stored));
    EXPECT_FALSE(QFile::exists(root.filePath("x")));
  }
}

// Esc never hides a running update: the transfer is cut off, the window says the update
// stopped, and closes when that is answered; nothing started, the stamp unchanged.
TEST_F(UpdaterWindowTest, EscStopsTheUpdateAndSaysSo) {
  // Applies to both cases, but only the second gets as far as asking for the archive.
  server.stalled.insert("/pkg.zip");
  struct Case {
    const char* name;
    QString versionPath;
    QString awaited;  // Esc once the server has this request
  } cases[] = {
      {"while the version file is awaited", "/silent", "/silent"},
      {"while the archive downloads", "/lastversion.txt", "/pkg.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Esc is sent as soon as the awaited path is in this list, so an entry from an earlier case
    // could trigger it too early.
    server.requests.clear();
    started.clear();
    setStamp("1402-01-01");
    serve("1402-06-01\nrun.sh\npkg.zip\n");
    // The read time-out is longer than the test's patience: only the stop ends the run.
    const Run run = runWindow(settings(c.versionPath, 120'000), [&] { return server.requests.contains(c.awaited); });
    EXPECT_EQ(run.code, QDialog::Accepted);
    // Exactly one message: the cut transfer must not add a failure sentence of its own.
    EXPECT_EQ(run.messages, QStringList{goods::kUpdateStopped});
    EXPECT_TRUE(run.shownUntilAnswered) << "Esc must not hide the window";
    EXPECT_EQ(run.result.outcome, goods::UpdateResult::kStopped);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(stamp(), "1402-01-01");
  }
}

}  // namespace
