/*
 * Adds up a hospital sheet's lines and settles its technical fee and payable. The arithmetic sits
 * in the overload that takes the fee settings and a sheet count as arguments and touches no
 * database; the two overloads with a connection gather those inputs and end in it. Work lines come
 * from "AA", the count from "AA2" and the settings from LoadFeeSettings. The fee depends on the
 * drug total, so the lines are summed before it is chosen, and the payable is formed last.
 */
#include "hospital/sheet/core/sheet_totals.h"

#include <QTime>

#include "app/core/night_flag.h"
#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "hospital/sheet/core/pricing.h"

namespace hospital {
namespace {

using dispensing::header::FeeSetting;
using dispensing::header::FeeSettings;

// A whole-rial setting; empty or unreadable counts as 0.
qint64 Amount(const FeeSettings& fees, FeeSetting s) {
  return common::ParseRials(fees.value(s)).valueOr(0);
}

// Asked in two places: the arithmetic uses it to choose between a computed and a kept fee, and the
// connection overload to skip counting the day's sheets.
bool FeeComputed(const SheetContext& c) { return !c.returnSheet && c.kind != QLatin1String("C"); }

// The hours form one span within a day: with 8 and 20, 20:00:00 is inside and 20:00:01 outside.
bool WithinDayHours(const FeeSettings& fees, const QString& sheetTime) {
  const auto start = app::ParseTimeOfDay(fees.value(FeeSetting::kASSAAT));
  const auto end = app::ParseTimeOfDay(fees.value(FeeSetting::kTASAAT));
  const auto time = app::ParseTimeOfDay(sheetTime);
  if (!start || !end || !time) return false;
  return *start <= *time && *time <= *end;
}

qint64 Fee(const SheetContext& c, const FeeSettings& fees, qint64 drugs, qint64 patientSheets) {
  const auto limit = common::ParseRials(fees.value(FeeSetting::kHAGHT));
  // A limit of 3 still charges at a count of 3 and gives 0 at 4. That 0 is a fee that is present,
  // unlike the missing fee the floor test leaves.
  if (limit && patientSheets > *limit) return 0;
  const bool night = (fees.value(FeeSetting::kDRGSTO) == app::kPharmacyAllDay && c.nightFlag) ||
                     !WithinDayHours(fees, c.sheetTime);
  if (night)
    return drugs < Amount(fees, FeeSetting::k1MEGHD) ? Amount(fees, FeeSetting::k1KAMTA)
                                                     : Amount(fees, FeeSetting::k1BESHT);
  return drugs < Amount(fees, FeeSetting::kMEGHDA) ? Amount(fees, FeeSetting::kKAMTAR)
                                                   : Amount(fees, FeeSetting::kBESHTA);
}

}  // namespace

SheetTotals ComputeSheetTotals(const std::vector<TotalsLine>& lines, const SheetContext& context,
                               const FeeSettings& fees, qint64 patientSheetsThatDay) {
  SheetTotals t;
  for (const TotalsLine& l : lines) {
    t.goods = common::AddRials(t.goods, l.amount);
    t.difference = common::AddRials(t.difference, l.difference);
    if (l.group == kDrugGroup) t.drugs = common::AddRials(t.drugs, l.amount);
  }
  // A fee kept through feeKept skips the floor test as well, while the kept fee of a return or
  // consumables sheet goes through it.
  if (context.feeKept) {
    t.fee = context.keptFee;
  } else {
    t.fee = FeeComputed(context) ? std::optional<qint64>(Fee(context, fees, t.drugs, patientSheetsThatDay))
                                 : context.keptFee;
    if (t.drugs < Amount(fees, FeeSetting::kCAHGFN)) t.fee.reset();
  }
  t.payable = common::AddRials(common::AddRials(t.goods, t.fee.value_or(0)), t.difference);
  return t;
}

std::vector<TotalsLine> ReadTotalsLines(db::Connection& conn, qint64 ownerId) {
  std::vector<TotalsLine> out;
  db::Query q(conn, QStringLiteral("SELECT \"SALTOT\", \"AHKTELAF\", \"GROHKA\" FROM \"AA\" WHERE \"OPRUID\" = ? "
                                   "ORDER BY \"RADEF\""));
  q.add(ownerId).exec();
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
  return out;
}

// Return and consumables sheets of the day count too, as the query looks at date and record number
// only.
qint64 CountPatientSheets(db::Connection& conn, const QString& sheetDate, const QString& recordNumber) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TARIKS\" = ? AND \"P\" = ?"),
              {sheetDate, recordNumber})
      .toLongLong();
}

SheetTotals ComputeSheetTotals(db::Connection& conn, const std::vector<TotalsLine>& lines, const SheetContext& context) {
  const qint64 sheets = FeeComputed(context) ? CountPatientSheets(conn, context.sheetDate, context.recordNumber) : 0;
  return ComputeSheetTotals(lines, context, dispensing::header::LoadFeeSettings(conn), sheets);
}

SheetTotals ComputeSheetTotals(db::Connection& conn, qint64 ownerId, const SheetContext& context) {
  return ComputeSheetTotals(conn, ReadTotalsLines(conn, ownerId), context);
}

}  // namespace hospital
