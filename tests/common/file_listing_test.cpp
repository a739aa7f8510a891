// Folder listings on the real file system beside an open SQLite database: whatever lists
// the database's folder (a file system model as the backup screen's tree, Qt's own file
// dialog as the print dialog opens it, the program's chooser, the print dialog's file
// name completer) leaves SQLite's locks in place, so a second program that opens and
// closes the database does not take its -wal and -shm files away.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>

#include "common/file_chooser.h"
#include "db/connection.h"
#include "db/main_connection.h"

namespace {

constexpr char kSecondProgramDatabase[] = "PHARMACY_TEST_SECOND_PROGRAM_DATABASE";

// True when another process sees a lock on the file: a child process asks the system
// whether it could take a write lock on the whole file (F_GETLK answers for locks held by
// other processes only).
bool LockedForOthers(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(file.constData(), O_RDWR);
    if (fd < 0) ::_exit(2);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (::fcntl(fd, F_GETLK, &probe) != 0) ::_exit(3);
    ::_exit(probe.l_type == F_UNLCK ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Runs the event loop until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Lets every queued listing reach its model (the gatherer sends its entries in batches).
void Settle() {
  const QDeadlineTimer deadline(300);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A model's listing of folder is in: the folder's entries are in the model.
bool Listed(QFileSystemModel* model, const QString& folder, const QString& name) {
  const QModelIndex index = model->index(folder);
  if (!index.isValid()) return false;
  for (int r = 0; r < model->rowCount(index); ++r)
    if (model->index(r, 0, index).data().toString() == name) return true;
  return false;
}

struct Listing {
  const char* name;
  // Lists folder (which holds the file name) and returns when the listing is in.
  std::function<bool(const QString& folder, const QString& name)> list;
};

const Listing kListings[] = {
    {"FileSystemModel",
     [](const QString& folder, const QString& name) {
       // As the backup screen's folder tree: a model of its own, folders only.
       QFileSystemModel model;
       model.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
       model.setRootPath(QDir::rootPath());
       model.index(folder);
       QFileSystemModel files;
       files.setRootPath(folder);
       const bool listed = WaitFor([&] { return Listed(&files, folder, name); });
       Settle();
       return listed;
     }},
    {"QtFileDialog",
     [](const QString& folder, const QString& name) {
       // As the print dialog's "..." opens one: Qt's dialog proposing a file, here the
       // database itself.
       QFileDialog dialog(nullptr, QStringLiteral("x"), folder + u'/' + name);
       dialog.show();
       auto* model = dialog.findChild<QFileSystemModel*>();
       const bool listed = model && WaitFor([&] { return Listed(model, folder, name); });
       Settle();
       dialog.reject();
       return listed;
     }},
    {"Chooser",
     [](const QString& folder, const QString&) {
       // As the report viewer's "ذخيره PDF": the PDF files are shown, the others listed
       // (and hidden by the filter).
       const QString name = QStringLiteral("earlier.pdf");
       QFile earlier(folder + u'/' + name);
       if (!earlier.open(QIODevice::WriteOnly)) return false;
       earlier.close();
       bool listed = false;
       QTimer poll;
       QObject::connect(&poll, &QTimer::timeout, [&] {
         auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
         auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
         if (!model || !Listed(model, folder, name)) return;
         listed = true;
         poll.stop();
         QTimer::singleShot(300, dialog, &QFileDialog::reject);
       });
       poll.start(20);
       QTimer::singleShot(10000, [&] {
         if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
       });
       const QString chosen = common::ChooseSaveFile(nullptr, QStringLiteral("x"), folder + QStringLiteral("/report.pdf"),
                                                     QStringLiteral("PDF (*.pdf)"));
       return listed && chosen.isEmpty();
     }},
    {"PrintDialogCompleter",
     [](const QString& folder, const QString& name) {
       // The print dialog's file name completer lists the home folder.
       const QByteArray home = qgetenv("HOME");
       qputenv("HOME", QFile::encodeName(folder));
       QPrinter printer;
       printer.setOutputFormat(QPrinter::PdfFormat);
       QPrintDialog dialog(&printer);
       qputenv("HOME", home);
       bool listed = false;
       for (QFileSystemModel* model : dialog.findChildren<QFileSystemModel*>())
         if (WaitFor([&] { return Listed(model, folder, name); })) listed = true;
       Settle();
       return listed;
     }},
};

void PrintTo(const Listing& listing, std::ostream* os) { *os << listing.name; }

class FileListingTest : public ::testing::TestWithParam<Listing> {
 protected:
  void SetUp() override {
    common::InstallFileListingGuard();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("pharmacy.db"));
    conn_ = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path_));
    QString error;
    ASSERT_TRUE(conn_->open(&error)) << error.toStdString();
    conn_->exec(QStringLiteral("CREATE TABLE \"T\" (\"X\" INTEGER)"));
    conn_->exec(QStringLiteral("INSERT INTO \"T\" VALUES (1)"));
    ASSERT_EQ(conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")).toInt(), 1);
  }

  // A second program on the same database: opens it, reads and writes, closes it.
  void runSecondProgram() {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondProgramDatabase), path_);
    second.setProcessEnvironment(env);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DISABLED_SecondProgram.OpensWritesAndCloses")});
    ASSERT_TRUE(second.waitForFinished(30000));
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(FileListingTest, TheDatabaseKeepsItsLocksAndItsWriteAheadLog) {
  ASSERT_TRUE(LockedForOthers(path_)) << "a WAL connection holds a shared lock on its database";
  ASSERT_TRUE(LockedForOthers(path_ + QStringLiteral("-shm")));

  ASSERT_TRUE(GetParam().list(dir_.path(), QStringLiteral("pharmacy.db"))) << "the folder was not listed";

  EXPECT_TRUE(LockedForOthers(path_)) << "listing the folder dropped the lock on the database";
  EXPECT_TRUE(LockedForOthers(path_ + QStringLiteral("-shm"))) << "listing the folder dropped the lock on -shm";

  runSecondProgram();
  EXPECT_TRUE(QFile::exists(path_ + QStringLiteral("-wal"))) << "the second program took -wal away";
  EXPECT_TRUE(QFile::exists(path_ + QStringLiteral("-shm"))) << "the second program took -shm away";
  // What the first program writes afterwards is still there after it restarts.
  conn_->exec(QStringLiteral("INSERT INTO \"T\" VALUES (3)"));
  conn_.reset();
  db::Connection reopened(db::ConnectionSettings::sqlite(path_));
  ASSERT_TRUE(reopened.open());
  EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Listings, FileListingTest, ::testing::ValuesIn(kListings),
                         [](const ::testing::TestParamInfo<Listing>& info) { return std::string(info.param.name); });

// The second program of the tests above, run only as their child process.
TEST(DISABLED_SecondProgram, OpensWritesAndCloses) {
  const QString path = qEnvironmentVariable(kSecondProgramDatabase);
  ASSERT_FALSE(path.isEmpty());
  db::Connection conn(db::ConnectionSettings::sqlite(path));
  QString error;
  ASSERT_TRUE(conn.open(&error)) << error.toStdString();
  conn.exec(QStringLiteral("INSERT INTO \"T\" VALUES (2)"));
  ASSERT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")).toInt(), 2);
  conn.close();
}

// The dialogs' type column speaks Persian, from the name alone: a folder, a drive, a file
// by its extension (the database's own file among them, never opened).
TEST(FileChooser, TypesAreNamedInPersianFromTheNameAlone) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  for (const char* name : {"report.pdf", "pharmacy.db", "README"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const common::NameOnlyIconProvider* icons = common::NameOnlyIcons();
  const struct {
    QString path;
    QString type;
  } cases[] = {{dir.filePath(QStringLiteral("sub")), QStringLiteral("پوشه")},
               {QDir::rootPath(), QStringLiteral("درايو")},
               {dir.filePath(QStringLiteral("report.pdf")), QStringLiteral("فايل PDF")},
               {dir.filePath(QStringLiteral("pharmacy.db")), QStringLiteral("فايل DB")},
               {dir.filePath(QStringLiteral("README")), QStringLiteral("فايل")}};
  for (const auto& c : cases) EXPECT_EQ(icons->type(QFileInfo(c.path)), c.type) << c.path.toStdString();
}

// The choosers never hand out a file of the open SQLite database.
TEST(FileChooser, TheDatabaseAndTheFilesBesideItAreNotChosen) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("pharmacy.db"));
  db::Connection conn(db::ConnectionSettings::sqlite(path));
  ASSERT_TRUE(conn.open());
  conn.exec(QStringLiteral("CREATE TABLE \"T\" (\"X\" INTEGER)"));
  ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("link.db"))));
  db::Connection* before = db::MainConnection();
  db::SetMainConnection(&conn);
  const struct {
    const char* name;
    bool database;
  } cases[] = {{"pharmacy.db", true},      {"pharmacy.db-wal", true}, {"pharmacy.db-shm", true},
               {"pharmacy.db-journal", true}, {"link.db", true},      {"sub/../pharmacy.db", true},
               {"report.pdf", false},      {"pharmacy.db.pdf", false}, {"pharmacy.db.user-1.lock", false}};
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  for (const auto& c : cases)
    EXPECT_EQ(common::IsDatabaseFile(dir.filePath(QString::fromUtf8(c.name))), c.database) << c.name;
  db::SetMainConnection(nullptr);
  EXPECT_FALSE(common::IsDatabaseFile(path)) << "no program database, nothing refused";
  db::SetMainConnection(before);
}

}  // namespace
