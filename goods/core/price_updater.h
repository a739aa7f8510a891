#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkReply;

// The price update: fetches the update package named by the server's version file, when
// it is newer than the one last started, unpacks it into the update folder and starts
// the program it holds with the single argument "1".  The update folder belongs to the
// updater alone: it is cleared before each download, so a folder that may hold anything
// else (a filesystem root, the home folder, a folder of other files) is refused.
namespace goods {

struct UpdateSettings {
  QUrl versionUrl;     // ".../lastversion.txt"
  QUrl baseUrl;        // the server's root; the archive is fetched beside the version file
  QString folder;      // the update folder
  int readTimeoutMs = 120'000;  // a transfer that receives nothing for this long fails
  int unpackWaitSeconds = 20;
};

// The site's settings: PHARMACY_UPDATE_SERVER1 / PHARMACY_UPDATE_SERVER2 (the two links,
// e.g. "http://update.example.com/"), PHARMACY_UPDATE_FOLDER (default: "updater" in the
// program's data folder).
UpdateSettings SiteUpdateSettings(int link);

struct UpdateResult {
  enum Outcome { kStarted, kNotNeeded, kFailed, kStopped };
  Outcome outcome = kFailed;
  QString message;  // Persian (the network's own words go to the log)
  bool ok() const { return outcome == kStarted; }
};

inline const QString kNoUpdateNeeded = QStringLiteral("به روزرساني جديد نياز نمي باشد");
inline const QString kNotUnpacked = QStringLiteral("برنامه ازحالت فشرده خارج نشد");
inline const QString kUpdateStopped = QStringLiteral("بروزرساني متوقف شد.");

// Why a folder may not serve as the update folder; "" when it may (it is created when
// missing).
QString CheckUpdateFolder(const QString& folder);

// Unpacks an archive (any format the archive library reads, RAR among them) into
// target.  Entries that would leave the target (absolute paths, "..", links) refuse the
// whole archive before anything is written.  False with the reason in *error.
bool ExtractArchive(const QString& archive, const QString& target, QString* error);

class PriceUpdater : public QObject {
  Q_OBJECT
 public:
  explicit PriceUpdater(UpdateSettings settings, QObject* parent = nullptr);

  // Runs the whole update, waiting in a local event loop (the window keeps painting);
  // the archive is unpacked on a worker thread.
  UpdateResult run();

  // Asks a running update to stop (the user pressed Esc).  A transfer in progress is cut
  // off at once; an archive being unpacked is unpacked whole first, so no file is left
  // half-written.  The run then ends with kStopped: the program is not started and the
  // stamp is left as it was.  Once the program has started the run goes on to its end.
  void requestStop();
  bool stopRequested() const { return stopRequested_; }

  // Starts the unpacked program in its folder with "1"; false when it did not start.
  // Tests replace it.
  std::function<bool(const QString& program, const QString& workingDir)> startProgram;

 signals:
  // A transfer's progress: bytes received so far of the expected total (0 while unknown).
  void progress(qint64 received, qint64 total);

 private:
  // GET url into a file (or into *text when file is empty); false with *error.
  bool fetch(const QUrl& url, const QString& file, QByteArray* text, QString* error);
  bool clearFolder(const QString& unpackedName, QString* error);
  bool unpack(const QString& archive, QString* error);

  UpdateSettings settings_;
  bool stopRequested_ = false;
  QNetworkReply* transfer_ = nullptr;  // the transfer in progress
};

}  // namespace goods
