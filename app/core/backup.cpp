#include "app/core/backup.h"

#include "common/core/text_direction.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "db/db_error.h"
#include "db/query.h"

namespace app {
namespace {

QString failed(const QString& why) {
  return QStringLiteral("نسخه پشتيبان گرفته نشد.\n%1").arg(why);
}

const QString kStopped = QStringLiteral("پشتيبان گيري متوقف شد.");

QString timedOut(int seconds) { return QStringLiteral("پشتيبان گيري در %1 ثانيه تمام نشد و متوقف شد.").arg(seconds); }

// The technical words behind a failure (the driver's, a tool's) go to the log and to
// *details; the sentence returned is Persian.
QString technicalFailure(const QString& sentence, const QString& technical, QString* details) {
  qWarning("backup: %s", qPrintable(technical));
  if (details) *details = technical;
  return sentence;
}

QString copySqlite(const db::ConnectionSettings& settings, const QString& temp, QString* details) {
  try {
    db::Connection source(settings);
    QString error;
    if (!source.open(&error))
      return technicalFailure(QStringLiteral("فايل بانک اطلاعاتي براي پشتيبان گيري باز نشد."), error, details);
    // VACUUM INTO reads one snapshot; writers on other connections go on meanwhile.
    db::Query(source, QStringLiteral("VACUUM INTO ?")).add(temp).exec();
    source.close();
  } catch (const db::DbError& e) {
    if (details) *details = e.details();
    return e.message();
  }
  // The check opens the copy on a plain connection of its own: the program's connection
  // would turn the file to WAL, leaving a backup that needs -wal and -shm files beside
  // it.  The copy is set to the rollback journal (whatever VACUUM INTO gave it), so it is
  // one whole file.
  QString check;
  {
    const QString name = QStringLiteral("backup-check-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    {
      QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      copy.setDatabaseName(temp);
      if (!copy.open()) {
        check = copy.lastError().text();
      } else {
        QSqlQuery q(copy);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.next() ||
            q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
          check = q.lastError().text().isEmpty() ? QStringLiteral("journal_mode") : q.lastError().text();
        else if (q.exec(QStringLiteral("PRAGMA quick_check")) && q.next())
          check = q.value(0).toString();
        else
          check = q.lastError().text();
        q.finish();
        copy.close();
      }
    }
    QSqlDatabase::removeDatabase(name);
  }
  if (check != QLatin1String("ok"))
    return technicalFailure(QStringLiteral("فايل نسخه پشتيبان سالم نيست."), check, details);
  return QString();
}

// Runs a tool to its end, the deadline or a stop, whichever comes first.  A tool cut
// short is asked to end (pg_dump then cancels its statement on the server), then killed.
QString runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                const QDeadlineTimer& deadline, const BackupControl& control, QString* details,
                QByteArray* out = nullptr) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(30000)) return QStringLiteral("برنامه %1 اجرا نشد.").arg(program);
  p.closeWriteChannel();
  QByteArray stdoutText;
  QString cut;
  while (!p.waitForFinished(100)) {
    stdoutText += p.readAllStandardOutput();
    if (p.state() == QProcess::NotRunning) break;
    if (control.stop && control.stop->load()) cut = kStopped;
    else if (deadline.hasExpired()) cut = timedOut(control.timeoutSeconds);
    if (!cut.isEmpty()) {
      p.terminate();
      if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
      }
      return cut;
    }
  }
  stdoutText += p.readAllStandardOutput();
  if (out) *out = stdoutText;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return technicalFailure(QStringLiteral("برنامه %1 با خطا پايان يافت.").arg(program),
                            QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()),
                            details);
  return QString();
}

QString copyPostgres(const db::ConnectionSettings& settings, const QString& temp, const BackupControl& control,
                     QString* details) {
  const QDeadlineTimer deadline(qint64(control.timeoutSeconds) * 1000);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PGPASSWORD"), settings.password);
  env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(settings.connectTimeoutSeconds));
  QStringList args = {QStringLiteral("-Fc"), QStringLiteral("-h"), settings.host, QStringLiteral("-p"),
                      QString::number(settings.port), QStringLiteral("-f"), temp};
  if (!settings.user.isEmpty()) args << QStringLiteral("-U") << settings.user;
  args << QStringLiteral("--no-password") << QStringLiteral("-d") << settings.database;
  if (QString e = runTool(QStringLiteral("pg_dump"), args, env, deadline, control, details); !e.isEmpty()) return e;
  QByteArray list;
  if (QString e = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), temp}, env, deadline, control,
                          details, &list);
      !e.isEmpty())
    return e;
  if (!list.contains("TABLE DATA")) return QStringLiteral("فايل نسخه پشتيبان داده اي ندارد.");
  return QString();
}

}  // namespace

QString BackupTimedOut(int seconds) {
  return failed(timedOut(seconds));
}

std::optional<QStringList> ListFolderFiles(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.trimmed().isEmpty() || !info.isDir() || !info.isReadable()) return std::nullopt;
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString BackupFileName(const QString& shamsiDate, const QString& time) {
  return QStringLiteral("Backup-%1 %2 %3-%4 %5 %6")
      .arg(shamsiDate.mid(0, 4), shamsiDate.mid(5, 2), shamsiDate.mid(8, 2), time.mid(0, 2), time.mid(3, 2),
           time.mid(6, 2));
}

QString BackupPath(const QString& folder, const QString& fileName) {
  QString f = QDir::fromNativeSeparators(folder.trimmed());
  if (f.isEmpty()) return fileName;  // no folder: a bare name, which TakeBackup refuses
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f + fileName;
}

BackupResult TakeBackup(const db::ConnectionSettings& settings, const QString& targetPath, const BackupControl& control) {
  BackupResult r;
  // A folder left empty or typed without its full path would put the copy wherever the
  // program happens to run.
  if (targetPath.isEmpty() || QDir::isRelativePath(targetPath)) {
    r.message = failed(QStringLiteral("نشاني کامل پوشه نسخه پشتيبان را وارد کنيد."));
    return r;
  }
  const QFileInfo target(targetPath);
  const QDir folder = target.absoluteDir();
  if (!folder.exists()) {
    r.message = failed(QStringLiteral("پوشه «%1» وجود ندارد.").arg(common::LeftToRightRun(QDir::toNativeSeparators(folder.path()))));
    return r;
  }
  // A hidden name in the same folder, so the rename at the end does not copy.
  const QString temp =
      folder.filePath(QStringLiteral(".%1.%2.part").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
  QString error = settings.kind == db::Dialect::PostgreSQL ? copyPostgres(settings, temp, control, &r.details)
                                                           : copySqlite(settings, temp, &r.details);
  if (control.stop && control.stop->load()) error = kStopped;
  if (!error.isEmpty()) {
    QFile::remove(temp);
    r.stopped = error == kStopped;
    r.message = failed(error);
    return r;
  }
  // rename() replaces a backup of the same second in one step.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
    QFile::remove(temp);
    r.message = failed(
        QStringLiteral("فايل «%1» نوشته نشد.").arg(common::LeftToRightRun(QDir::toNativeSeparators(target.absoluteFilePath()))));
    return r;
  }
  r.ok = true;
  r.path = target.absoluteFilePath();
  return r;
}

}  // namespace app
