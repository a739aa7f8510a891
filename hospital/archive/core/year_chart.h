#pragma once
#include <QString>
#include <optional>

#include "common/core/money.h"
#include "dispensing/archive/core/archive_reports.h"
#include "hospital/archive/core/archive_search.h"

namespace db {
class Connection;
}

// The archive's sums of the amounts payable ("GHABEL") of registered sheets: the year's
// chart month by month and the total of the listed sheets.
namespace hospital {

using YearMonths = dispensing::archive::YearMonths;

// The amounts payable of a year's sheets ("TARIKS" "yyyy/mm/dd") month by month, of the
// sheets whose document type "MARJOO" begins with kind ("عادي" leaves the returns out;
// an empty kind takes every sheet, a return sheet's amount taken off; "مرجوعي" sums the
// returns alone, as they stand), in one grouped statement.  Index 0 is month 01; a
// month without sheets has none.  std::nullopt for a year that is not four digits
// (Persian digits are read as Latin ones).
std::optional<YearMonths> SheetYearPayables(db::Connection& conn, const QString& year, const QString& kind);
inline const QString kChartTitle = QStringLiteral("نمودارمبلغ ماهيانه از نسخه هاي بيمارستاني ");
using dispensing::archive::kBadChartYear;

// The total of the listed sheets' amounts payable and their number: a return sheet's
// amount taken off when the list's document type lets both kinds in, as the chart takes
// it off (common::SheetKindTakesBoth); summed as it stands when the list holds one kind
// alone.  An empty amount
// counts as 0; an amount that is not a whole number, or a total beyond 64 bits, gives
// no total and the message why.
struct ListedPayables {
  qint64 count = 0;
  common::Rials sum = 0;
  QString error;
  bool ok() const { return error.isEmpty(); }
};
ListedPayables SumListedPayables(db::Connection& conn, const ArchiveStatement* listed);
// "%1" the sheet number whose amount is unreadable, "%2" the amount as stored.
inline const QString kUnreadablePayable = QStringLiteral("مبلغ قابل پرداخت نسخه %1 عدد صحيح نيست: %2");
inline const QString kPayablesTooLarge = QStringLiteral("جمع مبالغ اسناد بيش از حد مجاز است.");

}  // namespace hospital
