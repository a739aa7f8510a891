#pragma once
#include <QString>
#include <QVariantMap>

#include "dispensing/archive/core/archive_reports.h"

// The hospital's store request and purchase orders.  The store request and the plain
// purchase order hand only their header row (dispensing::archive::OrderHeaderSql, bound
// with OrderHeader): their layouts choose the goods below their minimum themselves.  The
// purchase order with the last purchase is one statement.
namespace hospital::reports {

// The hospital's registered sheet lines, counted as the hospital's use of a goods item.
inline const QString kHospitalSheetLines = QStringLiteral("AA22");

// The purchase order with the last purchase and the use since: for every goods item in
// use below its minimum, the rows of dispensing::archive::OrderWithConsumptionSql over
// the hospital's sheet lines (a return sheet's lines taken off the day's use), then those
// over the counter's sale lines, with the same
// columns ("COD1", "NAMBER", "TARIKH", "BUYUNI", "BUYTOT", "NUMEFR", "SALEDAY",
// "NAMBE1"); no column tells the two apart.  By goods code, each pass by day.  Binds the
// values of OrderWithUseValues.
QString OrderWithUseSql();
QVariantMap OrderWithUseValues(const QString& today);

// No goods item is below its minimum: the purchase order shows nothing.
inline const QString kNothingToOrder = QStringLiteral("کالايي کمتر از حداقل موجودي نيست.");

}  // namespace hospital::reports
