/*
 * Finds, decodes and writes the JPEG pages of an admission. Both save functions first pass
 * CheckPageFolder, then encode the drawing in memory and hand the bytes to writeWhole. Which pages
 * exist is asked of the file system through FindPage each time, so no list of pages is kept that
 * could go stale. A new page also touches the database: ownership is checked before anything is
 * written, and the visit is marked after the file is in place.
 */
#include "clinic/core/pages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "clinic/core/desk.h"
#include "platform/log_file.h"

namespace clinic {

namespace {

const QString kNoFolder =
    QStringLiteral("پوشه تصوير نسخه ها در پنل سرويس تعيين نشده است؛ نسخه ثبت نشد.");

QString folderMissing(const QString& folder) {
  return QStringLiteral("پوشه تصوير نسخه ها (%1) وجود ندارد؛ نسخه ثبت نشد.").arg(folder);
}

QString writeFailed(const QString& path, const QString& why) {
  return platform::LoggedBehind(QStringLiteral("فايل نسخه %1 نوشته نشد.").arg(path), why);
}

// The folder a prefix names files in: up to its last separator (the working folder when
// it has none).
QString folderOf(const QString& prefix) { return QFileInfo(prefix + QStringLiteral("x")).absolutePath(); }

// The letter and path stay unset in a refusal, even in kWriteFailed; the caller has the status and
// message to go by.
PageSave refused(PageStatus status, const QString& message) {
  PageSave s;
  s.status = status;
  s.message = message;
  return s;
}

// Writes through a temporary file beside the page, renamed over it once complete.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // A short write counts as a failure. Cancelling drops the temporary file, so the page already
  // there stays as it was; the error text is taken first.
  if (file.write(bytes) != bytes.size()) {
    const QString why = file.errorString();
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace

QString PagePath(const QString& prefix, qint64 key, QChar letter) {
  return prefix + QString::number(key) + letter + QStringLiteral(".JPG");
}

std::optional<QString> FindPage(const QString& prefix, qint64 key, QChar letter) {
  // Only the letter and the extension vary in case: each spelling of the four
  // characters is asked of the file system, which stays quick in a folder of years of pages.
  const QString stem = prefix + QString::number(key);
  // For letter A the tail is "a.jpg", with letters at 0, 2, 3 and 4, so masks 0 to 15 give 16
  // spellings: mask 0 is "a.jpg", mask 1 "A.jpg", mask 15 "A.JPG". The first that exists wins, so
  // on a case-sensitive file system the lower-case file hides an upper-case twin.
  const QString tail = QString(letter.toLower()) + QStringLiteral(".jpg");
  QList<int> letters;
  for (int i = 0; i < tail.size(); ++i)
    if (tail[i].isLetter()) letters << i;
  for (int mask = 0; mask < (1 << letters.size()); ++mask) {
    QString t = tail;
    for (int b = 0; b < letters.size(); ++b)
      if (mask & (1 << b)) t[letters[b]] = t[letters[b]].toUpper();
    const QString path = stem + t;
    if (QFileInfo(path).isFile()) return path;
  }
  return std::nullopt;
}

QImage LoadPage(const QString& prefix, qint64 key, QChar letter) {
  const auto path = FindPage(prefix, key, letter);
  if (!path) return {};
  QImage image;
  image.load(*path, "JPEG");
  return image;
}

QImage LoadPage(const QString& prefix, qint64 key, QChar letter, const QSize& within) {
  const auto path = FindPage(prefix, key, letter);
  if (!path) return {};
  QImageReader reader(*path, "JPEG");
  // The size is asked before decoding, because the scaled size must be set before read(). A
  // 2000x3000 scan within 800x600 is decoded at 400x600. A 10000x10 strip would come to 800x0,
  // which expandedTo raises to 800x1. An invalid `within` turns shrinking off.
  const QSize size = reader.size();
  if (within.isValid() && size.isValid() && (size.width() > within.width() || size.height() > within.height()))
    reader.setScaledSize(size.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  return reader.read();  // null when it is no readable picture
}

QByteArray EncodePage(const QImage& drawing) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(false);
  writer.write(drawing.convertToFormat(QImage::Format_RGB888));
  return bytes;
}

PageSave CheckPageFolder(const QString& prefix) {
  // Blanks count as no folder, but the prefix itself is used untrimmed everywhere else.
  if (prefix.trimmed().isEmpty()) return refused(PageStatus::kNoFolder, kNoFolder);
  const QString folder = folderOf(prefix);
  if (!QFileInfo(folder).isDir()) return refused(PageStatus::kFolderMissing, folderMissing(folder));
  return {};
}

PageSave SaveNewPage(db::Connection& conn, const DeskPhysician& who, qint64 key, const QString& prefix,
                     const QImage& drawing, PageOrder order, const QString& clock) {
  PageSave s = CheckPageFolder(prefix);
  if (!s.ok()) return s;
  if (!OwnAdmission(conn, who, key))
    return refused(PageStatus::kNotOwned,
                   QStringLiteral("اين پذيرش ديگر از آن پزشک نيست يا حذف شده است؛ نسخه ثبت نشد."));
  // The string is both the search order and the definition of the first page. With A and B taken,
  // either order arrives at C: for a prescription it is the last letter, so no visit time is
  // passed; for a test order it is the first, so `clock` is.
  const QString letters = order == PageOrder::kPrescription ? QStringLiteral("ABC") : QStringLiteral("CBA");
  std::optional<QChar> free;
  for (QChar l : letters)
    if (!FindPage(prefix, key, l)) {
      free = l;
      break;
    }
  if (!free) return refused(PageStatus::kAllPagesUsed, {});
  s.letter = *free;
  s.path = PagePath(prefix, key, *free);
  // The page first: a page that cannot be written marks nothing.
  if (const auto why = writeWhole(s.path, EncodePage(drawing)))
    return refused(PageStatus::kWriteFailed, writeFailed(s.path, *why));
  const bool first = *free == letters.front();
  MarkVisitedByPage(conn, who, key, first ? std::optional<QString>(clock) : std::nullopt);
  return s;
}

PageSave SaveEditedPage(const QString& prefix, qint64 key, QChar letter, const QImage& drawing) {
  PageSave s = CheckPageFolder(prefix);
  if (!s.ok()) return s;
  s.letter = letter;
  // The file found keeps its own spelling. Writing 12A.JPG beside an existing 12a.jpg on a
  // case-sensitive file system would leave two files, and FindPage would go on returning the old
  // one.
  s.path = FindPage(prefix, key, letter).value_or(PagePath(prefix, key, letter));
  if (const auto why = writeWhole(s.path, EncodePage(drawing)))
    return refused(PageStatus::kWriteFailed, writeFailed(s.path, *why));
  return s;
}

}  // namespace clinic
