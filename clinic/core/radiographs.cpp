#include "clinic/core/radiographs.h"
#include "platform/log_file.h"

#include <QFile>
#include <QImage>

namespace clinic {

QString RadiographFile(const QString& prefix, qint64 documentKey, char slot) {
  return prefix + QString::number(documentKey) + QLatin1Char(slot) + QStringLiteral(".jpg");
}

namespace {

FileCaptureResult Failed(const QString& message) {
  FileCaptureResult r;
  r.status = FileCaptureStatus::kFailed;
  r.message = message;
  return r;
}

}  // namespace

FileCaptureResult FileCapture(const QString& capturePath, const QString& prefix, qint64 documentKey) {
  FileCaptureResult r;
  QFile capture(capturePath);
  if (!capture.exists()) {
    r.status = FileCaptureStatus::kNoCapture;
    return r;
  }
  if (!capture.open(QIODevice::ReadOnly))
    return Failed(platform::LoggedBehind(QStringLiteral("فايل تصوير %1 خوانده نشد.").arg(capturePath),
                                         capture.errorString()));
  const QByteArray bytes = capture.readAll();
  capture.close();
  // The bytes are kept as they came (a JPEG stays the same JPEG); the picture is only
  // read to be sure it is one.
  QImage picture;
  if (bytes.isEmpty() || !picture.loadFromData(bytes))
    return Failed(QStringLiteral("فايل %1 تصوير قابل خواندن نيست.").arg(capturePath));

  for (const char slot : kRadiographSlots) {
    const QString path = RadiographFile(prefix, documentKey, slot);
    QFile target(path);
    // Created only when no such file exists, so that two workstations filing at the same
    // moment never write the same slot: the one that finds it made tries the next letter.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFile::exists(path)) continue;
      return Failed(platform::LoggedBehind(QStringLiteral("نگاتيو در %1 ذخيره نشد.").arg(path), target.errorString()));
    }
    const bool written = target.write(bytes) == bytes.size() && target.flush();
    const QString writeError = target.errorString();
    target.close();
    if (!written || target.error() != QFileDevice::NoError) {
      QFile::remove(path);
      return Failed(platform::LoggedBehind(QStringLiteral("نگاتيو در %1 ذخيره نشد.").arg(path), writeError));
    }
    // The capture goes once it is filed; when it cannot be removed, the slot is given
    // back, so that the next attempt does not file the same picture twice.
    if (!capture.remove()) {
      const QString removeError = capture.errorString();
      QFile::remove(path);
      return Failed(platform::LoggedBehind(QStringLiteral("فايل تصوير %1 حذف نشد.").arg(capturePath), removeError));
    }
    r.status = FileCaptureStatus::kFiled;
    r.slot = slot;
    return r;
  }
  r.status = FileCaptureStatus::kAllTaken;
  r.message = QStringLiteral("هر چهار نگاتيو اين نسخه ثبت شده است؛ تصوير جديد ذخيره نشد.");
  return r;
}

QString DeleteRadiograph(const QString& prefix, qint64 documentKey, char slot) {
  QFile file(RadiographFile(prefix, documentKey, slot));
  if (!file.exists()) return {};
  if (!file.remove())
    return platform::LoggedBehind(QStringLiteral("نگاتيو %1 حذف نشد.").arg(file.fileName()), file.errorString());
  return {};
}

}  // namespace clinic
