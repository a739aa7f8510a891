/*
 * Puts a message handler in front of the one Qt had: each message goes to the log file, when one
 * is open, and is then passed on. InstallLogFile opens the file and hooks the handler;
 * RemoveLogFile only closes the file, so the handler stays in place and merely passes messages
 * through. The open file is shared by all threads that log, and g_logMutex guards it.
 */
#include "platform/log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <memory>

namespace platform {

namespace {

constexpr qint64 kLogKeptBytes = 5 * 1024 * 1024;

QMutex g_logMutex;
std::unique_ptr<QFile> g_logFile;
QtMessageHandler g_previous = nullptr;
bool g_installed = false;

const char* KindName(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return "debug";
    case QtInfoMsg:
      return "info";
    case QtWarningMsg:
      return "warning";
    case QtCriticalMsg:
      return "critical";
    case QtFatalMsg:
      return "fatal";
  }
  return "message";
}

void WriteLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  {
    // The inner block ends the lock before g_previous runs: the mutex is not recursive, so a
    // previous handler that logs a message itself would otherwise deadlock.
    QMutexLocker lock(&g_logMutex);
    if (g_logFile && g_logFile->isOpen()) {
      QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
      line += " [" + QByteArray::number(QCoreApplication::applicationPid()) + "] ";
      line += KindName(type);
      if (context.category && qstrcmp(context.category, "default") != 0) line += QByteArray(" (") + context.category + ")";
      line += ": ";
      line += text.toUtf8();
      line += '\n';
      g_logFile->write(line);
      // Flushed after each message, so that the lines already logged outlive a crash of the
      // program.
      g_logFile->flush();
    }
  }
  // Standard error as before (the default handler, or whatever was installed before).
  if (g_previous) g_previous(type, context, text);
}

}  // namespace

QString DefaultLogFilePath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("pharmacy.log"));
}

bool InstallLogFile(const QString& path) {
  const QFileInfo info(path);
  QDir().mkpath(info.absolutePath());
  if (info.exists() && info.size() > kLogKeptBytes) {
    const QString older = path + QStringLiteral(".1");
    // QFile::rename does not overwrite an existing file, so the older copy has to go first.
    QFile::remove(older);
    QFile::rename(path, older);
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
  {
    QMutexLocker lock(&g_logMutex);
    g_logFile = std::move(file);
    // Hooked only once: a second installation would get WriteLog back as the previous handler, and
    // WriteLog would then call itself without end.
    if (!g_installed) {
      g_previous = qInstallMessageHandler(WriteLog);
      g_installed = true;
    }
  }
  return true;
}

QString LogFilePath() {
  QMutexLocker lock(&g_logMutex);
  return g_logFile ? QFileInfo(g_logFile->fileName()).absoluteFilePath() : QString();
}

void RemoveLogFile() {
  QMutexLocker lock(&g_logMutex);
  g_logFile.reset();
}

QString LoggedBehind(const QString& sentence, const QString& cause) {
  // The texts are passed as arguments of %s, so a percent sign in them is not taken for a format.
  qWarning("%s\n  cause: %s", qPrintable(sentence), qPrintable(cause));
  return sentence;
}

}  // namespace platform
