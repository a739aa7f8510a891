/*
 * Downloads an update archive, unpacks it into a folder of its own and starts the program inside.
 * run() drives the steps in a fixed order: folder check, version file, stamp comparison, clearing,
 * download, unpacking, start, and last the recording of the stamp. fetch and unpack each wait in a
 * local event loop, so requestStop can be called meanwhile; it sets a shared flag that run() reads
 * between steps. The state file serves twice: it holds the last started stamp, and its presence
 * marks the folder as one that may be cleared.
 */
#include "goods/core/price_updater.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <thread>
#include <archive.h>
#include <archive_entry.h>

#include "db/connection.h"

namespace goods {

namespace {

const QString kStateFile = QStringLiteral("log.ini");
const QString kExtractor = QStringLiteral("UnRar.exe");  // kept in the folder, as sites keep it

// A name of the folder's own files, which the clearing keeps.
bool KeptName(const QString& name) {
  return name.compare(kStateFile, Qt::CaseInsensitive) == 0 || name.compare(kExtractor, Qt::CaseInsensitive) == 0;
}

QString StateFilePath(const QString& folder) {
  const QDir dir(folder);
  // The listing is searched without regard to case, so an existing "LOG.INI" is reused on a
  // case-sensitive file system instead of a second file appearing beside it.
  for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden))
    if (n.compare(kStateFile, Qt::CaseInsensitive) == 0) return dir.filePath(n);
  return dir.filePath(kStateFile);
}

// Removes an entry without following links: a link is removed itself, a folder with its
// contents, depth first.
bool RemoveEntry(const QFileInfo& info) {
  // The link test has to come first: isDir() follows links, so a link to a folder would otherwise
  // be descended into and the target's contents deleted.
  if (info.isSymLink() || !info.isDir()) return QFile::remove(info.absoluteFilePath());
  QDir dir(info.absoluteFilePath());
  // Hidden and system entries must be listed too, because rmdir below removes only an empty
  // folder.
  for (const QFileInfo& child : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (!RemoveEntry(child)) return false;
  return QDir().rmdir(info.absoluteFilePath());
}

// An entry's path inside the target, or "" when it would leave it.
QString SafeEntryPath(const QString& name) {
  QString n = name;
  // Backslashes are converted before the tests, so "a\..\b" is split into parts like "a/../b" and
  // refused.
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // The colon test catches drive paths such as "C:x", which do not begin with a slash.
  if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n[1] == QLatin1Char(':'))) return {};
  // Only a whole part equal to ".." is refused; a name like "a..b" passes.
  for (const QString& part : n.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part == QLatin1String("..")) return {};
  return n;
}

}  // namespace

UpdateSettings SiteUpdateSettings(int link) {
  UpdateSettings s;
  QString server = db::SiteSetting(QString::fromLatin1(link == 2 ? "PHARMACY_UPDATE_SERVER2" : "PHARMACY_UPDATE_SERVER1"));
  // The closing slash matters to resolved(), which replaces whatever follows the last slash: a
  // base ending in "/upd" would lose "upd", one ending in "/upd/" keeps it. An empty server stays
  // empty and leaves a URL without a scheme, which run() refuses.
  if (!server.isEmpty() && !server.endsWith(QLatin1Char('/'))) server += QLatin1Char('/');
  s.baseUrl = QUrl(server);
  s.versionUrl = s.baseUrl.resolved(QUrl(QStringLiteral("lastversion.txt")));
  s.folder = db::SiteSetting(QStringLiteral("PHARMACY_UPDATE_FOLDER"));
  if (s.folder.isEmpty())
    s.folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("updater"));
  return s;
}

QString CheckUpdateFolder(const QString& folder) {
  if (folder.trimmed().isEmpty()) return QStringLiteral("پوشه بروزرساني تعيين نشده است.");
  const QFileInfo info(folder);
  const QString path = QDir::cleanPath(info.absoluteFilePath());
  // canonicalFilePath() is empty for a missing path, so the cleaned path stands in. Testing both
  // forms below also catches a path that leads through a link to the root or the home folder.
  const QString real = info.exists() ? info.canonicalFilePath() : path;
  const QString home = QDir::cleanPath(QDir::homePath());
  for (const QString& p : {path, real}) {
    if (QDir(p).isRoot() || p == QLatin1String("/"))
      return QStringLiteral("ريشه ديسک نمي تواند پوشه بروزرساني باشد.");
    // Refuses the home folder and every folder above it. With home "/home/user", "/home" is
    // refused; the added slash keeps "/home/us" from matching as a mere prefix. Folders inside the
    // home folder pass this test.
    if (p == home || home.startsWith(p + QLatin1Char('/')))
      return QStringLiteral("پوشه خانگي کاربر نمي تواند پوشه بروزرساني باشد.");
  }
  if (info.exists()) {
    if (!info.isDir() || info.isSymLink()) return QStringLiteral("پوشه بروزرساني يک پوشه نيست.");
    const QDir dir(path);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool hasState = false;
    for (const QString& e : entries) hasState = hasState || e.compare(kStateFile, Qt::CaseInsensitive) == 0;
    // An empty folder is accepted as it is; one with contents must already hold the state file,
    // since clearFolder will delete nearly everything in it.
    if (!entries.isEmpty() && !hasState)
      return QStringLiteral("پوشه %1 فايلهاي ديگري دارد و پوشه بروزرساني نيست.").arg(path);
  }
  return {};
}

bool ExtractArchive(const QString& archivePath, const QString& target, QString* error) {
  const QByteArray file = QFile::encodeName(archivePath);
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  // Returns a reader the caller must free, or null after freeing it itself. Each pass opens its
  // own, as the archive is read forward from the start.
  auto openReader = [&]() -> archive* {
    archive* a = archive_read_new();
    archive_read_support_format_all(a);
    archive_read_support_filter_all(a);
    if (archive_read_open_filename(a, file.constData(), 64 * 1024) != ARCHIVE_OK) {
      archive_read_free(a);
      return nullptr;
    }
    return a;
  };
  // First pass: every entry must stay inside the target.
  {
    archive* a = openReader();
    if (!a) return fail(QStringLiteral("فايل فشرده خوانده نشد."));
    archive_entry* entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
      const QString name = QString::fromUtf8(archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry)
                                                                                : archive_entry_pathname(entry));
      const auto type = archive_entry_filetype(entry);
      // Links are refused because a later entry could be written through one to a place outside
      // the target. Devices, pipes and other special types are refused as well.
      if (SafeEntryPath(name).isEmpty() || archive_entry_hardlink(entry) || archive_entry_symlink(entry) ||
          (type != AE_IFREG && type != AE_IFDIR)) {
        archive_read_free(a);
        return fail(QStringLiteral("فايل فشرده مسير نامجاز دارد: %1").arg(name));
      }
      archive_read_data_skip(a);
    }
    // The loop ends on any code but ARCHIVE_OK, so only a true end of archive passes; even a
    // warning on a header counts as damage here.
    const bool ok = rc == ARCHIVE_EOF;
    archive_read_free(a);
    if (!ok) return fail(QStringLiteral("فايل فشرده خراب است."));
  }
  // Second pass: write the files.
  archive* a = openReader();
  if (!a) return fail(QStringLiteral("فايل فشرده خوانده نشد."));
  const QDir root(target);
  archive_entry* entry = nullptr;
  while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
    const QString name = SafeEntryPath(QString::fromUtf8(
        archive_entry_pathname_utf8(entry) ? archive_entry_pathname_utf8(entry) : archive_entry_pathname(entry)));
    const QString path = root.filePath(name);
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      QDir().mkpath(path);
      continue;
    }
    // An archive may list a file before its folder, or not list the folder at all, so the parent
    // is created for each file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      archive_read_free(a);
      return fail(QStringLiteral("فايل %1 نوشته نشد.").arg(path));
    }
    const void* buf;
    size_t size;
    la_int64_t offset;
    int rc;
    while ((rc = archive_read_data_block(a, &buf, &size, &offset)) == ARCHIVE_OK) {
      // Each block carries its own offset, and a sparse file may skip ranges, so the position is
      // set before each write.
      out.seek(offset);
      out.write(static_cast<const char*>(buf), qint64(size));
    }
    if (rc != ARCHIVE_EOF) {
      archive_read_free(a);
      return fail(QStringLiteral("فايل فشرده خراب است."));
    }
    // Octal 0100 is the owner's execute bit. It is carried over so that an unpacked program can be
    // started on systems that require it.
    if (archive_entry_perm(entry) & 0100)
      out.setPermissions(out.permissions() | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup);
  }
  archive_read_free(a);
  return true;
}

PriceUpdater::PriceUpdater(UpdateSettings settings, QObject* parent) : QObject(parent), settings_(std::move(settings)) {
  startProgram = [](const QString& program, const QString& dir) {
    // A detached process is not tied to this one and goes on running after it exits. The result
    // tells only whether it started.
    return QProcess::startDetached(program, {QStringLiteral("1")}, dir);
  };
}

namespace {

// The user's sentence for a failed transfer; the network's own words go to the log, for
// whoever looks after the installation.
QString TransferFailure(const QNetworkReply& reply, const QUrl& url, int timeoutMs) {
  QString sentence;
  switch (reply.error()) {
    case QNetworkReply::OperationCanceledError:  // the read time-out (a stop is told apart before)
    case QNetworkReply::TimeoutError:
      // Whole seconds, rounded down but at least 1: 120000 gives 120, 500 gives 1.
      sentence = QStringLiteral("سرور بروزرساني در %1 ثانيه پاسخي نداد.").arg(qMax(1, timeoutMs / 1000));
      break;
    case QNetworkReply::ContentNotFoundError:
      sentence = QStringLiteral("فايل %1 روي سرور بروزرساني پيدا نشد.").arg(url.fileName());
      break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      sentence = QStringLiteral("ارتباط با سرور بروزرساني برقرار نشد؛ اتصال به اينترنت را بررسي کنيد.");
      break;
    default:
      sentence = QStringLiteral("سرور بروزرساني فايل %1 را نداد.").arg(url.fileName());
      break;
  }
  qWarning("update: %s: %s", qPrintable(url.toString()), qPrintable(reply.errorString()));
  return sentence;
}

}  // namespace

bool PriceUpdater::fetch(const QUrl& url, const QString& file, QByteArray* text, QString* error) {
  QNetworkAccessManager net;
  QNetworkRequest req(url);
  req.setTransferTimeout(settings_.readTimeoutMs);
  req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
  req.setRawHeader("Accept", "text/html, */*");
  QFile out(file);
  // The file is opened before the request is sent, so an unwritable target fails without any
  // transfer. When file is empty, text must not be null, as the chunks go there.
  if (!file.isEmpty() && !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error) *error = QStringLiteral("فايل %1 نوشته نشد.").arg(file);
    return false;
  }
  QNetworkReply* reply = net.get(req);
  // Gives requestStop something to abort while the loop below is running.
  transfer_ = reply;
  bool writeFailed = false;
  emit progress(0, 0);
  connect(reply, &QNetworkReply::readyRead, this, [&] {
    const QByteArray chunk = reply->readAll();
    // A short write does not end the transfer; it is remembered and turns the result into a
    // failure afterwards.
    if (file.isEmpty()) text->append(chunk);
    else if (out.write(chunk) != chunk.size()) writeFailed = true;
  });
  connect(reply, &QNetworkReply::downloadProgress, this,
          [this](qint64 received, qint64 total) { emit progress(received, qMax<qint64>(total, 0)); });
  QEventLoop loop;
  connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A stop asked for before the request went out (or while the loop was starting)
  // cuts it off here.
  if (stopRequested_) reply->abort();
  // abort() can finish the reply at once, and a quit sent to a loop that is not yet running is
  // lost. Entering the loop with a finished reply would therefore wait for a signal that has
  // already gone.
  if (!reply->isFinished()) loop.exec();
  transfer_ = nullptr;
  // Picks up bytes not yet taken by the readyRead handler. An aborted reply is already closed and
  // is not read.
  const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
  if (file.isEmpty()) text->append(rest);
  else if (out.write(rest) != rest.size()) writeFailed = true;
  const bool ok = reply->error() == QNetworkReply::NoError && !writeFailed && !stopRequested_;
  if (!ok && error) {
    // The stop is tested first because an aborted transfer also carries OperationCanceledError,
    // which TransferFailure words as a time-out.
    if (stopRequested_) *error = kUpdateStopped;
    else if (writeFailed) *error = QStringLiteral("فايل %1 نوشته نشد.").arg(file);
    else *error = TransferFailure(*reply, url, settings_.readTimeoutMs);
  }
  reply->deleteLater();
  return ok;
}

void PriceUpdater::requestStop() {
  // The flag is set before the abort, since fetch reads it once the reply finishes. It is not
  // cleared again: a later run() on the same object ends as stopped at its first check.
  stopRequested_ = true;
  if (transfer_ && !transfer_->isFinished()) transfer_->abort();
}

bool PriceUpdater::unpack(const QString& archive, QString* error) {
  // Off the interface thread: the window keeps painting and hears Esc, which is kept
  // until the archive is unpacked whole.
  bool ok = false;
  QString why;
  QEventLoop loop;
  std::thread worker([&] {
    ok = ExtractArchive(archive, settings_.folder, &why);
    // The quit is queued to the loop's own thread, so it is not lost if the worker finishes before
    // exec() begins; it waits in the queue until the loop runs.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The worker writes ok and why by reference, so it must be joined before they are read or go out
  // of scope.
  worker.join();
  if (!ok && error) *error = why;
  return ok;
}

bool PriceUpdater::clearFolder(const QString& unpackedName, QString* error) {
  const QDir dir(settings_.folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // Kept names count only at the top level; a "log.ini" inside a subfolder goes with that
    // subfolder. The first entry that cannot be removed ends the clearing, with earlier ones
    // already gone.
    if (KeptName(info.fileName())) continue;
    if (!RemoveEntry(info)) {
      if (error) *error = QStringLiteral("%1 پاک نشد.").arg(info.absoluteFilePath());
      return false;
    }
  }
  Q_UNUSED(unpackedName);
  return true;
}

UpdateResult PriceUpdater::run() {
  UpdateResult r;
  auto fail = [&](const QString& message) {
    // A requested stop overrides the message passed in, so a step that failed because it was cut
    // off is reported as stopped, not failed.
    r.outcome = stopRequested_ ? UpdateResult::kStopped : UpdateResult::kFailed;
    r.message = stopRequested_ ? kUpdateStopped : message;
    return r;
  };
  // The points where a stop is taken: nothing of this run is half-written there.
  auto stopped = [&] { return stopRequested_; };
  if (stopped()) return fail(kUpdateStopped);
  if (const QString refused = CheckUpdateFolder(settings_.folder); !refused.isEmpty()) return fail(refused);
  if (!settings_.versionUrl.isValid() || settings_.versionUrl.scheme().isEmpty())
    return fail(QStringLiteral("نشاني سرور بروزرساني تعيين نشده است."));
  QDir().mkpath(settings_.folder);

  QByteArray versionText;
  QString error;
  if (!fetch(settings_.versionUrl, QString(), &versionText, &error)) return fail(error);
  QStringList lines = QString::fromUtf8(versionText).split(QLatin1Char('\n'));
  // Trimming also removes the carriage return of Windows line ends. The three lines that count are
  // the stamp, the program and the archive name; further lines are ignored.
  for (QString& l : lines) l = l.trimmed();
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < 3 || lines[0].isEmpty() || lines[1].isEmpty() || lines[2].size() < 5)
    return fail(QStringLiteral("فايل نسخه سرور بروزرساني ناقص است."));
  const QString stamp = lines[0], program = lines[1], archiveName = lines[2];
  // Drops a dot and a three-letter extension, "prices.rar" giving "prices"; the length test above
  // ensures at least one character remains. The archive must itself hold a folder of that name, as
  // the program is looked for there.
  const QString unpacked = archiveName.left(archiveName.size() - 4);
  // The program may lie in a subfolder, but the archive name must be a plain name because it is
  // saved directly in the update folder.
  if (SafeEntryPath(program).isEmpty() || SafeEntryPath(archiveName).isEmpty() || archiveName.contains(QLatin1Char('/')))
    return fail(QStringLiteral("فايل نسخه سرور بروزرساني نام نامجاز دارد."));

  QSettings state(StateFilePath(settings_.folder), QSettings::IniFormat);
  const QString last = state.value(QStringLiteral("LOG/LastUpdate")).toString();
  // Stamps are compared as bytes, not as numbers: "10" sorts before "9", so they order properly
  // only at equal width. With no stored stamp the empty text sorts first and the update goes
  // ahead.
  if (!(last.toUtf8() < stamp.toUtf8())) {
    r.outcome = UpdateResult::kNotNeeded;
    r.message = kNoUpdateNeeded;
    return r;
  }
  if (stopped()) return fail(kUpdateStopped);

  // The state file marks the folder as the updater's before anything is written there,
  // so what a failed first run leaves behind is cleared by the next run, not refused.
  if (!QFileInfo::exists(state.fileName())) {
    QFile mark(state.fileName());
    if (!mark.open(QIODevice::WriteOnly) || mark.write("[LOG]\n") < 0)
      return fail(QStringLiteral("فايل log.ini نوشته نشد."));
  }
  // Clearing waits until a newer stamp is known, so a run with nothing to fetch leaves the
  // previously unpacked files in place.
  if (!clearFolder(unpacked, &error)) return fail(error);
  const QString archivePath = QDir(settings_.folder).filePath(archiveName);
  if (!fetch(settings_.baseUrl.resolved(QUrl(archiveName)), archivePath, nullptr, &error)) return fail(error);
  if (stopped()) return fail(kUpdateStopped);
  if (!unpack(archivePath, &error)) return fail(error);
  // What was unpacked stays until the next run clears the folder.
  if (stopped()) return fail(kUpdateStopped);

  const QString programDir = QDir(settings_.folder).filePath(unpacked);
  const QString programPath = QDir(programDir).filePath(program);
  if (!QFileInfo(programPath).isFile()) return fail(kNotUnpacked);
  // Passing this point is what allows the stamp to be stored. Every earlier exit leaves the old
  // stamp, so the next run tries the same update again.
  if (!startProgram || !startProgram(programPath, programDir))
    return fail(QStringLiteral("برنامه %1 اجرا نشد.").arg(program));

  // The program runs: from here the run records it, whatever is pressed.
  state.setValue(QStringLiteral("LOG/LastUpdate"), stamp);
  // Writes the stamp out now, so that status() below can report a failed write.
  state.sync();
  r.outcome = UpdateResult::kStarted;
  if (state.status() != QSettings::NoError) {
    // The program is already running here, yet the run counts as failed because the stamp was not
    // kept; the next run may then fetch the same update again.
    r.outcome = UpdateResult::kFailed;
    r.message = QStringLiteral("فايل log.ini نوشته نشد.");
  }
  return r;
}

}  // namespace goods
