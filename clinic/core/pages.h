#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The handwritten pages of an admission: up to three JPEG files, A, B and C, named
// prefix + key + letter + extension, where the prefix is the page folder as typed on the
// service panel (so it ends with its separator, or else the key follows its last name).
// The dispensing screen reads the same files by these names.  Names are matched without
// regard to the letter case, since pages written elsewhere may carry ".jpg"; a new page
// is written as ".JPG" and an edited one over the file the look-up found.  Every write
// goes to a temporary file in the same folder that is then renamed over the page, so a
// reader sees the old page or the new one, never half of one.
namespace clinic {

struct DeskPhysician;

enum class PageOrder {
  kPrescription,  // "F1 ثبت نسخه": A, B, C
  kTestOrder,     // "F4 ثبت آزمايش": C, B, A
};

// The name a new page gets.
QString PagePath(const QString& prefix, qint64 key, QChar letter);
// The existing file of the page, whatever the case of its letter and extension.
std::optional<QString> FindPage(const QString& prefix, qint64 key, QChar letter);
// The page decoded; a null image when it does not exist or cannot be read.
QImage LoadPage(const QString& prefix, qint64 key, QChar letter);
// The page decoded for showing: a scan larger than `within` is decoded shrunk to fit it,
// keeping its proportions (much faster than decoding it whole); a smaller one as it is.
QImage LoadPage(const QString& prefix, qint64 key, QChar letter, const QSize& within);

// The drawing as a baseline JPEG of 24-bit colour at quality 90.
QByteArray EncodePage(const QImage& drawing);

enum class PageStatus {
  kSaved,
  kAllPagesUsed,   // A, B and C exist: nothing written, silently
  kNotOwned,       // the admission is gone or not the physician's: nothing written, `message`
  kNoFolder,       // no page folder set on this workstation: refused with `message`
  kFolderMissing,  // the folder does not exist: refused with `message`
  kWriteFailed,    // the file could not be written: `message`, nothing marked
};

struct PageSave {
  PageStatus status = PageStatus::kSaved;
  QChar letter;     // the page written
  QString path;     // its file
  QString message;  // Persian, for the refusals
  bool ok() const { return status == PageStatus::kSaved; }
};

// The refusals that need no admission: no folder set, or a folder that does not exist.
PageSave CheckPageFolder(const QString& prefix);

// A new page of the physician's admission `key`: the first free letter in the order is
// written, then the admission is marked visited, with `clock` as its visit time when the
// page is the first of the order (A of a prescription, C of a test order).
PageSave SaveNewPage(db::Connection& conn, const DeskPhysician& who, qint64 key, const QString& prefix,
                     const QImage& drawing, PageOrder order, const QString& clock);
// An edited page saved over the page the look-up finds (or as a new file when there is
// none); no column is written.
PageSave SaveEditedPage(const QString& prefix, qint64 key, QChar letter, const QImage& drawing);

}  // namespace clinic
