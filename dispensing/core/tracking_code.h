#pragma once
#include <QString>

namespace db {
class Connection;
}

// The tracking code of the prescription being dispensed ("کد رهگيري"): one text,
// kept on every line of the operator's work rows in "DOZ1" and copied with the lines
// when the prescription is registered.  A line without a code carries ".".
namespace dispensing {

// The width of "DOZ1" in the work table and in the registered lines.
inline constexpr int kTrackingCodeWidth = 200;

inline const QString kNoTrackingCode = QStringLiteral(".");
inline const QString kTrackingCodeTooLongMessage =
    QStringLiteral("کد رهگيري بيش از %1 نويسه است و ثبت نمي شود").arg(kTrackingCodeWidth);

// The code as it is kept: without the blanks around it, its digits "0"-"9" however
// they were typed (a Persian keyboard types "۱۴۰۲").
QString TrackingCodeText(const QString& typed);

enum class TrackingCodeCheck { kOk, kEmpty, kTooLong };
// The code as typed (blanks around it do not count).
TrackingCodeCheck CheckTrackingCode(const QString& code);

// Writes the code (as TrackingCodeText keeps it) on every line of the owner ("OPRUID") in
// one statement.  The caller checked the code.  While an insurer's prescription is handed
// back to the owner's counter, its lines are priced from what the insurer confirmed of it
// and carry its identifier: another code is refused (refusal, in Persian) and nothing is
// written; the identifier itself is written as any code.
struct StoredTrackingCode {
  int lines = 0;    // the lines written
  QString refusal;  // why nothing was written
};
StoredTrackingCode StoreTrackingCode(db::Connection& conn, qint64 ownerId, const QString& code);

}  // namespace dispensing
