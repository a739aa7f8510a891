#pragma once
#include <QString>
#include <array>

// The radiographs of a dentistry services document: up to four picture files per
// document, named folder prefix + the document's key + a slot letter + ".jpg" (the prefix
// used as typed, so a folder ends with its separator), filed from the capture file that
// the imaging software leaves at a fixed path.  The database holds nothing of them.
namespace clinic {

inline constexpr std::array<char, 4> kRadiographSlots = {'A', 'B', 'C', 'D'};

// The slot's file: prefix + key + letter + ".jpg".
QString RadiographFile(const QString& prefix, qint64 documentKey, char slot);

enum class FileCaptureStatus {
  kFiled,      // the capture is in `slot` and the capture file is removed
  kNoCapture,  // no capture file: nothing written, nothing removed
  kAllTaken,   // the four slots are taken: the capture file stays where it is
  kFailed,     // unreadable picture or a file error (message)
};
struct FileCaptureResult {
  FileCaptureStatus status = FileCaptureStatus::kFiled;
  char slot = 0;
  QString message;  // Persian
};
// Files the capture under the first free slot.  A slot file is created exclusively, so
// two workstations filing at once for one document take two letters.
FileCaptureResult FileCapture(const QString& capturePath, const QString& prefix, qint64 documentKey);

// Deletes a slot's file; an empty message when it is gone or was never there.
QString DeleteRadiograph(const QString& prefix, qint64 documentKey, char slot);

}  // namespace clinic
