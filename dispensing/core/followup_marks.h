#pragma once
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The follow-up marks of a goods item, kept in its goods row "D": "K1" "*" when the item
// is dispensed with a follow-up item, "K" the follow-up item's computer code, "K2" "$"
// when the item is registered double.  The line entry reads them when a line of the item
// is added.
namespace dispensing {

struct FollowUpMarks {
  QString k1;  // "*" or empty
  QString k;   // a computer code ("COD1") or empty
  QString k2;  // "$" or empty
  bool operator==(const FollowUpMarks&) const = default;
};

inline const QString kFollowUpMark = QStringLiteral("*");
inline const QString kDoubleMark = QStringLiteral("$");
inline const QString kFollowUpSelfMessage = QStringLiteral("کالاي پيرو نمي تواند خود همين کالا باشد");
inline const QString kFollowUpUnknownMessage = QStringLiteral("کالايي با کد کامپيوتر «%1» وجود ندارد");
inline const QString kFollowUpChangedMessage =
    QStringLiteral("علامت هاي اين کالا در ايستگاه ديگري تغيير کرده است؛ کالا را دوباره جستجو کنيد");

// The marks as stored; std::nullopt for a goods row that is not there.
std::optional<FollowUpMarks> ReadFollowUpMarks(db::Connection& conn, qint64 cod1);

// Whether a typed follow-up code may be stored for item cod1: empty, or the code of
// another goods item that exists.  Returns the Persian message when it may not.
std::optional<QString> CheckFollowUpCode(db::Connection& conn, qint64 cod1, const QString& code);

enum class FollowUpStoreStatus { kStored, kBadCode, kChangedElsewhere };
struct FollowUpStoreResult {
  FollowUpStoreStatus status = FollowUpStoreStatus::kStored;
  QString message;  // for kBadCode and kChangedElsewhere
};

// Stores the marks edited from `asRead` (the marks when the editing began): only the
// columns that differ are written, and only "K", "K1", "K2"; the rest of the goods row
// (its stock, prices, names) is never touched.  A changed column that no longer holds
// what was read is refused, and nothing is written.  One transaction.
FollowUpStoreResult StoreFollowUpMarks(db::Connection& conn, qint64 cod1, const FollowUpMarks& asRead,
                                       const FollowUpMarks& edited);

}  // namespace dispensing
