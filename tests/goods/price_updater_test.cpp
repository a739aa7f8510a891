#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>

#include "goods/core/price_updater.h"

namespace {

// A small HTTP server on loopback: GET of a known path answers its bytes, an unknown one
// 404; the path "/silent" is never answered.
class LoopbackServer : public QObject {
 public:
  LoopbackServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          buffer_[s] += s->readAll();
          if (!buffer_[s].contains("\r\n\r\n")) return;
          const QByteArray path = buffer_[s].split(' ').value(1);
          requests.append(QString::fromLatin1(path));
          if (path == "/silent") return;
          QByteArray reply;
          if (files.contains(path)) {
            const QByteArray& body = files[path];
            reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
          } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          }
          s->write(reply);
          s->disconnectFromHost();
        });
      }
    });
  }
  QUrl url(const QString& path = QStringLiteral("/")) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  QHash<QByteArray, QByteArray> files;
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
    archive_entry_set_pathname(e, name.constData());
    archive_entry_set_size(e, body.size());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0755);
    archive_write_header(a, e);
    archive_write_data(a, body.constData(), size_t(body.size()));
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  QFile f(QString::fromLocal8Bit(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class PriceUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = root.filePath("updater");
    server.files["/pkg.zip"] = MakeArchive({{"pkg/run.sh", "#!/bin/sh\n"}, {"pkg/data/prices.txt", "x"}});
  }
  void serve(const QByteArray& version) { server.files["/lastversion.txt"] = version; }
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
  QString stamp() {
    QSettings st(QDir(folder).filePath("log.ini"), QSettings::IniFormat);
    return st.value("LOG/LastUpdate").toString();
  }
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
    serve(QByteArray(c.server) + "\r\nrun.sh\r\npkg.zip\r\n");
    const goods::UpdateResult r = run();
    EXPECT_EQ(fetchedArchive(), c.downloads) << c.server;
    EXPECT_EQ(r.ok(), c.downloads) << c.server;
    if (!c.downloads) EXPECT_EQ(r.message, goods::kNoUpdateNeeded);
    EXPECT_EQ(stamp(), QString::fromLatin1(c.downloads ? c.server : c.stored));
  }
}

TEST_F(PriceUpdaterTest, FailuresLeaveTheStampUnchanged) {
  struct Case {
    const char* name;
    QByteArray version;
    QByteArray archive;  // empty: the server's package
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
    setStamp("1402-01-01");
    if (c.version.isEmpty()) {
      server.files.remove("/lastversion.txt");
    } else {
      serve(c.version);
    }
    if (!c.archive.isEmpty()) server.files["/pkg.zip"] = c.archive;
    startSucceeds = c.programStarts;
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
    EXPECT_FALSE(QFile::exists(root.filePath("x"))) << c.name;
    server.files["/pkg.zip"] = MakeArchive({{"pkg/run.sh", "#!/bin/sh\n"}});
  }
}

TEST_F(PriceUpdaterTest, AFailedFirstRunLeavesAFolderTheNextRunStillUses) {
  // No log.ini yet; the package is not unpacked (the archive is missing), so the
  // folder keeps what the run left there.
  serve("1402-05-01\nrun.sh\nnone.zip\n");
  ASSERT_FALSE(run().ok());
  serve("1402-05-01\nrun.sh\npkg.zip\n");
  const goods::UpdateResult r = run();
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(stamp(), "1402-05-01");
}

TEST_F(PriceUpdaterTest, ClearsOnlyItsOwnFolderWithoutFollowingLinks) {
  setStamp("1402-01-01");
  QDir(folder).mkpath("old/sub");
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
  EXPECT_FALSE(QFileInfo(QDir(folder).filePath("link")).isSymLink());
  EXPECT_TRUE(QFile::exists(root.filePath("mine/keep.txt")));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath("unrar.EXE")));
  EXPECT_EQ(stamp(), "1402-06-01");
}

TEST(UpdateFolder, RefusesFoldersTheUpdaterDoesNotOwn) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("empty");
  QDir(dir.path()).mkpath("others");
  QFile(dir.filePath("others/letter.txt")).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkpath("own");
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
  for (const Case& c : cases)
    EXPECT_EQ(goods::CheckUpdateFolder(c.folder).isEmpty(), c.accepted) << c.folder.toStdString();
}

}  // namespace
