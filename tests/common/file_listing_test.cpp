// Folder listings on the real file system beside an open SQLite database: whatever lists
// the database's folder (a file system model as the backup screen's tree, Qt's own file
// dialog as the print dialog opens it, the program's chooser, the print dialog's file
// name completer) leaves SQLite's locks in place, so a second program that opens and
// closes the database does not take its -wal and -shm files away.  The report viewer's
// "F2 چاپ" never lets Qt's print dialog open a file of the database.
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
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "common/file_chooser.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/main_connection.h"
#include "db/tables.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "tests/support/pump.h"

namespace {

constexpr char kSecondProgramDatabase[] = "PHARMACY_TEST_SECOND_PROGRAM_DATABASE";
constexpr char kRowsExpected[] = "PHARMACY_TEST_ROWS_EXPECTED";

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
bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return testsupport::PumpUntil(done, ms); }

// Lets every queued listing reach its model (the gatherer sends its entries in batches).
void Settle() { testsupport::PumpFor(300); }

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

// An open SQLite database in a folder of its own, with one row.
class DatabaseInFolder : public ::testing::Test {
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

  // The field's loss needs a second program open while the first closes (a reopen by the
  // same process passes even with the locks gone): one opens the database and keeps it
  // open while this one writes a row and closes; it must then see every row written.
  void closeWhileAnotherProgramKeepsItOpen(int rows) {
    QProcess keeper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondProgramDatabase), path_);
    env.insert(QString::fromLatin1(kRowsExpected), QString::number(rows));
    keeper.setProcessEnvironment(env);
    keeper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DISABLED_SecondProgram.KeepsItOpenWhileTheFirstCloses")});
    ASSERT_TRUE(keeper.waitForStarted(30000));
    QByteArray said;
    const QDeadlineTimer deadline(30000);
    while (!said.contains("open") && !deadline.hasExpired() && keeper.state() == QProcess::Running)
      if (keeper.waitForReadyRead(100)) said += keeper.readAllStandardOutput();
    ASSERT_TRUE(said.contains("open")) << said.toStdString();
    conn_->exec(QStringLiteral("INSERT INTO \"T\" VALUES (3)"));
    conn_.reset();
    keeper.write("closed\n");
    keeper.closeWriteChannel();
    ASSERT_TRUE(keeper.waitForFinished(30000));
    EXPECT_EQ(keeper.exitCode(), 0) << "the row written before the close is gone: "
                                    << (said + keeper.readAllStandardOutput()).toStdString();
    db::Connection reopened(db::ConnectionSettings::sqlite(path_));
    ASSERT_TRUE(reopened.open());
    EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")).toInt(), rows);
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<db::Connection> conn_;
};

class FileListingTest : public DatabaseInFolder, public ::testing::WithParamInterface<Listing> {};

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

// The keeper of the test above, run only as its child process: opens the database, says
// so, waits until the first program has closed, and counts the rows.
TEST(DISABLED_SecondProgram, KeepsItOpenWhileTheFirstCloses) {
  const QString path = qEnvironmentVariable(kSecondProgramDatabase);
  ASSERT_FALSE(path.isEmpty());
  db::Connection conn(db::ConnectionSettings::sqlite(path));
  QString error;
  ASSERT_TRUE(conn.open(&error)) << error.toStdString();
  conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\""));
  std::cout << "open" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"T\"")).toInt(), qEnvironmentVariableIntValue(kRowsExpected));
  conn.close();
}

// The report viewer's own print path ("F2 چاپ"), with the output named as the database, its
// -shm and its -wal: Qt's print dialog offers no printer that writes a file (it would open
// the file named to test it, before any check of the program's), so nothing of the
// database is opened and its locks stay; without a printer the viewer says so and points
// to "ذخيره PDF", which saves through the program's chooser.
class ReportPrintTest : public DatabaseInFolder {
 protected:
  void SetUp() override {
    DatabaseInFolder::SetUp();
    if (HasFatalFailure()) return;
    before_ = db::MainConnection();
    db::SetMainConnection(conn_.get());
    conn_->exec(conn_->dialect().expand(QStringLiteral(
        "CREATE TABLE \"FPRIN1\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"OPRATO\" VARCHAR(100), \"NBE\" VARCHAR(100), "
        "\"TARIKG\" VARCHAR(15), \"TARIKH\" VARCHAR(15), \"SHOMAR\" VARCHAR(20), \"NUMEFR\" VARCHAR(100), "
        "\"JAMTOT\" VARCHAR(30), \"JAFARS\" VARCHAR(500), \"username\" VARCHAR(50))")));
    conn_->exec(conn_->dialect().expand(QStringLiteral(
        "CREATE TABLE \"FA\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"RADEF\" INTEGER, \"COD1\" BIGINT, \"NAME1\" "
        "VARCHAR(200), \"FORM\" VARCHAR(50), \"DOZ\" VARCHAR(50), \"NAMBER\" VARCHAR(20), \"BUYUNI\" BIGINT, "
        "\"BUYTOT\" BIGINT, \"SALEUNI\" BIGINT, \"DATAAN\" VARCHAR(10), \"ANTGAL\" VARCHAR(20))")));
    db::InsertRow(*conn_, "FA",
                  {{"OPRUID", 7}, {"RADEF", 1}, {"COD1", 1001}, {"NAME1", QStringLiteral("کالاي آزمون")}, {"NAMBER", "2"},
                   {"BUYUNI", 1000}, {"BUYTOT", 2000}, {"SALEUNI", 1300}});
    db::StagePrintHeader(*conn_, "FPRIN1", 7, {{"NBE", QStringLiteral("داروخانه نمونه")}, {"SHOMAR", "4711"}});
    lines_ = std::make_unique<db::Dataset>(conn_.get());
    lines_->setSql(QStringLiteral("SELECT * FROM \"FA\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\""));
    lines_->bind(QStringLiteral(":o"), 7);
    lines_->open();
    viewer_ = std::make_unique<printing::TForm70>();
    viewer_->setConnection(conn_.get());
    viewer_->setMessageHandler([this](const QString& m) { messages_ << m; });
    const printing::ReportShowResult r = viewer_->openReport(printing::ReportRequest()
                                                                  .code("Form5.Edit54", "A")
                                                                  .option("Form5.RadioButton6")
                                                                  .data("Form5.ADOQuery3", lines_.get())
                                                                  .owner(7));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    viewer_->show();
    QApplication::setActiveWindow(viewer_.get());
  }
  void TearDown() override {
    viewer_.reset();
    lines_.reset();
    db::SetMainConnection(before_);
  }

  // What one "F2 چاپ" offered and did.
  struct Print {
    bool dialogShown = false;
    QStringList printers;     // the dialog's printer list
    bool filePrinter = false;  // one of them writes a file
  };

  // Presses F2 on the viewer.  A print dialog that comes up is answered: with a file
  // printer offered, it is chosen with the output set to target and accepted (Qt's
  // question whether to overwrite answered "Yes"); otherwise it is cancelled.
  Print pressF2(const QString& target) {
    Print seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The program's refusal of a file, should one be printed to, is answered too.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->reject();
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen.dialogShown) return;
      seen.dialogShown = true;
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      int fileIndex = -1;
      for (int i = 0; printers && i < printers->count(); ++i) {
        seen.printers << printers->itemText(i);
        if (!printers->itemText(i).isEmpty() && QPrinterInfo::printerInfo(printers->itemText(i)).isNull()) fileIndex = i;
      }
      seen.filePrinter = fileIndex >= 0;
      if (!seen.filePrinter || !file) {
        dialog->reject();
        return;
      }
      printers->setCurrentIndex(fileIndex);
      file->setText(target);
      static_cast<QDialog*>(dialog)->accept();
    });
    poll.start(20);
    QTimer::singleShot(15000, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(viewer_->ScrollArea, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(viewer_->ScrollArea, &release);
    poll.stop();
    return seen;
  }

  db::Connection* before_ = nullptr;
  std::unique_ptr<db::Dataset> lines_;
  std::unique_ptr<printing::TForm70> viewer_;
  QStringList messages_;
};

TEST_F(ReportPrintTest, PrintToFileIsNotOfferedAndTheDatabaseKeepsItsLocks) {
  ASSERT_TRUE(LockedForOthers(path_));
  ASSERT_TRUE(LockedForOthers(path_ + QStringLiteral("-shm")));
  const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
  for (const char* target : {"pharmacy.db", "pharmacy.db-shm", "pharmacy.db-wal"}) {
    SCOPED_TRACE(target);
    messages_.clear();
    const Print p = pressF2(dir_.filePath(QString::fromLatin1(target)));
    EXPECT_FALSE(p.filePrinter) << "a printer writing a file was offered: " << p.printers.join(u'|').toStdString();
    EXPECT_EQ(p.dialogShown, printers) << "no printer: no empty dialog";
    if (!printers)
      EXPECT_EQ(messages_, QStringList{QStringLiteral(
                               "چاپگري براي چاپ گزارش تعريف نشده است؛ براي ذخيره گزارش در فايل «ذخيره PDF» را بزنيد.")});
    EXPECT_TRUE(LockedForOthers(path_)) << "the print dropped the lock on the database";
    EXPECT_TRUE(LockedForOthers(path_ + QStringLiteral("-shm"))) << "the print dropped the lock on -shm";
  }

  // The control, in the same folder: a file printer, if one was offered, prints
  // report.pdf; else "ذخيره PDF" saves it through the program's chooser.
  const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
  const Print control = pressF2(pdf);
  if (!control.filePrinter) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        chooser->selectFile(pdf);
        static_cast<QDialog*>(chooser)->accept();
      }
    });
    poll.start(20);
    viewer_->ButtonPdf->click();
  }
  EXPECT_TRUE(QFileInfo(pdf).size() > 0) << "the report was not written to report.pdf";
  EXPECT_TRUE(LockedForOthers(path_));
  EXPECT_TRUE(LockedForOthers(path_ + QStringLiteral("-shm")));

  runSecondProgram();
  EXPECT_TRUE(QFile::exists(path_ + QStringLiteral("-wal"))) << "the second program took -wal away";
  viewer_.reset();
  lines_.reset();
  closeWhileAnotherProgramKeepsItOpen(3);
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
