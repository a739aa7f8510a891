#pragma once
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

#include "common/core/money.h"

#include "dispensing/archive/core/archive_filter.h"

namespace db {
class Connection;
class Dialect;
}  // namespace db

// The archive's reports: the list of the listed prescriptions, the sales of a period,
// the goods request and purchase orders, and the purchase order with the last purchase
// and the consumption since.  Each report's header goes with its report request, and
// its rows are read by one statement: no report writes a registered document or a row
// other workstations share.
namespace dispensing::archive {

// Who prints, for the headers.
struct ReportStamp {
  QString pharmacyName;  // "NBE"
  QString operatorName;  // "OPRATO"
  QString date;          // "TARIKG", the dispensing screen's date yyyy/mm/dd
};

// The prescription list's title by the archive's edit-status choice: "" every
// prescription, "ويرايش" the edited ones, "عدم ويرايش" the others.
QString PrescriptionListTitle(const QString& editedChoice);
// The list's header ("CPRIN2"): the sale type of the list, "-" when none was filtered.
QVariantMap PrescriptionListHeader(const ReportStamp& stamp, const QString& editedChoice, const QString& saleType);

// A period typed into two date fields: "yyyy/mm/dd" or its eight digits, in Latin,
// Persian or Arabic-Indic digits.  Both must be real Solar Hijri dates and the first not
// after the last; error holds the Persian message otherwise.
struct ReportPeriod {
  QString from, to;  // yyyy/mm/dd
  QString error;
  bool ok() const { return error.isEmpty(); }
};
ReportPeriod CheckReportPeriod(const QString& fromText, const QString& toText);
inline const QString kReversedPeriod = QStringLiteral("ازتاريخ نبايد بعد از تاتاريخ باشد.");

// The period's header ("CPRIN3").
QVariantMap PeriodHeader(const ReportStamp& stamp, const ReportPeriod& period);
// The sale lines "C22" of the period, in date and prescription order (":from", ":to"),
// with the columns the sales layouts read.
QString PeriodSalesSql();

// The goods request and purchase orders' header ("APRIN12"): its row, and the same as a
// one-row statement whose values are bound by the lower-case names (":tarikg", ":nbe",
// ":oprato"), for the layouts that read their header from their dataset.
QVariantMap OrderHeader(const ReportStamp& stamp);
QString OrderHeaderSql();

// The purchase order with the last purchase and the consumption since, for the goods in
// use whose total stock is below their minimum: per goods item and sale day since its
// last purchase line (by date, the later stored on one date; the day of the purchase
// counts) a row with that purchase ("NAMBER", "TARIKH", "BUYUNI", "BUYTOT", "NUMEFR"),
// the day "SALEDAY" and the day's quantity "NAMBE1"; an item with no sale day gets one
// row with "NAMBE1" 0.  An item never purchased shows "0", "0000/00/00", "0", "0", "-"
// and counts the sales of the kNeverPurchasedDays days up to today.  The lines counted
// are those of linesTable, a table of registered lines with "COD1", "NAMBER" and the day
// "TARIKH" as "yyyy/mm/dd": the counter's sales "C22" or the hospital's sheets "AA22";
// lineQuantity is a line's quantity over the lines' alias "s", as common::SalesLinesSql
// counts it (a customer return's or a return sheet's line taken off the day's).  Among the
// lines of the last purchase's date a priced line goes before a bonus line (price 0), the
// later stored first.  Binds ":usable" and ":since" and the rule's values
// (OrderWithConsumptionValues).
inline constexpr int kNeverPurchasedDays = 30;
inline const QString kCounterSaleLines = QStringLiteral("C22");
QString OrderWithConsumptionSql(const QString& linesTable, const QString& lineQuantity);
// The counter's: over its sale lines, a customer return's count taken off.
QString CounterOrderWithConsumptionSql();
// The values the statement sql (one of the above, or one built of them) binds.
QVariantMap OrderWithConsumptionValues(const QString& sql, const QString& today);

// The yearly chart: the sum of the prescriptions' totals "JAMTOT" month by month of a
// year (four digits), in one grouped statement; index 0 is month 01 and a month without
// prescriptions has none.  std::nullopt for a year that is not four digits.
using YearMonths = std::array<std::optional<common::Rials>, 12>;
std::optional<YearMonths> YearSales(db::Connection& conn, const QString& year);
inline const QString kBadChartYear = QStringLiteral("سال نمودار را با چهار رقم وارد کنيد (مانند 1403).");

// The sales of one producer's or distributor's goods ("D"."PRODUC", compared with both
// sides trimmed) over a period: one row per goods code and name sold, with the count and
// the amount summed exactly (hundredths of a count, whole rials), and the totals.
struct ProducerSalesRow {
  qint64 code = 0;
  QString name;
  common::Quantity count;
  common::Rials amount = 0;
};
struct ProducerSales {
  std::vector<ProducerSalesRow> rows;
  common::Quantity count;
  common::Rials amount = 0;
};
ProducerSales SumProducerSales(db::Connection& conn, const ReportPeriod& period, const QString& company);

}  // namespace dispensing::archive
