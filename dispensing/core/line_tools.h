#pragma once
#include <QString>
#include <optional>

#include "common/core/money.h"
#include "goods/core/goods_search.h"

namespace db {
class Connection;
class Dataset;
class Dialect;
}  // namespace db

// Smaller tools of the line entry: the barcode scan's look-up, the search by an exact
// price and the exchange count.
namespace dispensing {

// A scanned code: cut to 16 characters, then looked up in the barcode slots 1 to 7 in
// turn among the goods whose "USABLE" equals usable.  Every code is looked up, whatever
// its length (EAN-8 and the short in-house codes too).  The goods dataset is left open on
// the first slot that holds the code; without a hit it is closed and 0 is returned.
struct ScanResult {
  QString code;  // the code as looked up (cut)
  int slot = 0;  // 1..7, 0 when nothing holds it
  bool found() const { return slot > 0; }
};
ScanResult FindScannedGoods(db::Dataset& goods, const QString& scanned, const QString& usable);

// The search by an exact price, among the goods whose "USABLE" and "GROHKA" start with
// the filters: the approved price "SALE1" (a whole number; any other text finds nothing)
// or the sale price "SALE" (its text exactly).
enum class PriceField { Approved, Sale };
goods::GoodsStatement PriceSearchStatement(const db::Dialect& dialect, PriceField field, const QString& price,
                                           const QString& usable, const QString& group);

// The exchange count: how many whole units of the current goods item a line's total
// buys, at the sale price when it is above 0, else at the approved price when that is;
// std::nullopt when neither is.  Empty texts read as 0; throws ConversionError for a
// text that is no whole number of rials.
std::optional<qint64> ExchangeCount(const QString& lineTotal, const QString& salePrice, const QString& approvedPrice);

// An insured (approved) price typed for one line, on the line or as the count edit's new
// price: a whole number of rials, 0 or more, in ASCII, Persian or Arabic-Indic digits,
// group commas allowed.  Returned as the plain ASCII digits a line stores; std::nullopt
// for anything else (kBadTypedApprovedPrice).
std::optional<QString> ParseTypedApprovedPrice(const QString& typed);
inline const QString kBadTypedApprovedPrice = QStringLiteral("قيمت بيمه بايد عددي صحيح و بدون علامت منفي باشد.");

// The font colour of a row of the lines grid: none for the sales without prescription
// ("OTC", "نسخه آزاد", "آرايشي-بهداشتي بدون نسخه"); otherwise a line marked as a similar
// drug ("MOSHAB" neither blank nor "-") is blue, above a non-insured line ("ARTICL"
// "غيربيمه اي"), which is dark red.
enum class LineColour { Plain, NonInsured, Similar };
LineColour LinesGridColour(const QString& saleType, const QString& articl, const QString& moshab);

// Moving the operator's last line of "C" to line target (1 to the last line's number):
// the lines from target onward move down by one and all are numbered 1, 2, 3 ... again,
// in one transaction.  Anything but a whole number in that range changes nothing.
enum class LineMoveStatus { kMoved, kNoLines, kBadTarget };
struct LineMoveResult {
  LineMoveStatus status = LineMoveStatus::kNoLines;
  int lastLine = 0;  // the last line's number before the move (0: no lines)
};
LineMoveResult MoveLastLine(db::Connection& conn, qint64 ownerId, const QString& target);
// The last line's number of the operator's lines of "C" (0: none).
int LastLineNumber(db::Connection& conn, qint64 ownerId);
inline const QString kBadLineMoveTarget = QStringLiteral("شماره رديف مقابل بايد عددي از 1 تا شماره آخرين رديف باشد.");

}  // namespace dispensing
