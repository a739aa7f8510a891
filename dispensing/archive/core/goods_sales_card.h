#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>
#include <optional>

#include "common/core/money.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The sales card of one goods item: its registered prescription lines in a range of
// line dates with their prescriptions' patients and physicians, the counts sold and
// returned by customers, the amount, and which of those prescriptions still wait at the
// till.  Lines marked "مشابه دارد" (sold as a similar drug) take no part.
namespace dispensing::archive {

struct SalesCardRange {
  QString from, to;  // line dates "yyyy/mm/dd", both included
  qint64 goods = 0;  // "COD1"
};

// Empty when the range can be searched, else the Persian reason (a date not typed in
// full, or no real date).
QString SalesCardRangeError(const QString& from, const QString& to);

// The list's columns, in the order the list shows them ("C22" joined to its "C2").
const QStringList& SalesCardColumns();

// Puts the item's lines, oldest first, into the dataset (not opened).
void PrepareSalesCard(db::Dataset& dataset, const SalesCardRange& range);

struct SalesCardSums {
  common::Quantity sold;      // the sales' lines ("تعداد")
  common::Quantity returned;  // the customer returns' lines ("مرجوعي")
  common::Quantity net() const { return sold - returned; }  // "خالص"
  common::Rials amount = 0;   // the sales' totals less the returns' ("جمع فروش")
  int lines = 0;              // every line, the returns' included
};
SalesCardSums SumSalesCard(db::Connection& conn, const SalesCardRange& range);

// The prescriptions among the item's lines still waiting at the till ("DRYFT" "-"),
// each once, by number.
QVector<qint64> WaitingPrescriptions(db::Connection& conn, const SalesCardRange& range);

// The exported workbook's columns: the column of the list and its caption.
struct SalesCardExportColumn {
  QString column;
  QString caption;
  bool number = false;  // counts and amounts
};
const QVector<SalesCardExportColumn>& SalesCardExportColumns();
// The rows of the workbook, in the list's order.
QVector<QVector<QVariant>> SalesCardExportRows(db::Connection& conn, const SalesCardRange& range);

// The workbook's file name without its extension.
inline const QString kSalesCardWorkbook = QStringLiteral("کارتکس فروش");

}  // namespace dispensing::archive
