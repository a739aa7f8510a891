#pragma once
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

#include "goods/core/stock_documents.h"

#include "common/core/money.h"

namespace db {
class Connection;
}

// The archive of registered purchase returns (the list of "BA2" narrowed by the filter
// fields above its columns), the reference purchase invoice a return names, and the
// yearly chart's month totals.
namespace returns {

using common::Rials;

using goods::kEditedMark;
using goods::kNotEditedMark;

// The filter fields as typed.  Each non-empty text is a prefix of its column (typed
// quotes, "%" and "_" are plain text); an empty field sets no condition.  The dates are
// the eight digits yyyymmdd (slashes are ignored); each one given bounds the range alone.
struct ArchiveFilter {
  QString total;         // "JAMTOT", the amount's first digits
  QString date;          // "TARIKH"
  QString time;          // "SAAT"
  QString registeredBy;  // "NUMEOP"
  QString supplier;      // "NUMEFR"
  QString reference;     // "NUMFAM"
  QString number;        // "SHOMAR"
  QString fromDate, toDate;  // "TARIK1"
  QString editMark;      // "VRAISH"
};

struct ReturnRow {
  qint64 key = 0;      // "NUMFA"
  qint64 number = 0;   // "SHOMAR"
  qint64 edition = 0;  // "EDITNO"
  QString reference, referenceDate, supplier, registeredBy, time, date, remarks;
  Rials goodsTotal = 0, discount = 0, levy = 0, services = 0, total = 0;
  QString editMark, editedBy, editTime, editDate;
};

// The statement of the list: the columns ReturnRow holds for the returns the filter lets
// through, in date and time order, or sorted by one of kSortColumns (the buttons "S" over
// the list's columns), ascending; the typed texts are bound to the named placeholders.
struct ArchiveStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};
inline const QStringList kSortColumns = {QStringLiteral("JAMTOT"), QStringLiteral("TARIKH"), QStringLiteral("SAAT"),
                                         QStringLiteral("NUMEOP"), QStringLiteral("NUMEFR"), QStringLiteral("NUMFAM"),
                                         QStringLiteral("SHOMAR")};
ArchiveStatement ArchiveQuery(const ArchiveFilter& filter, const QString& sortColumn = QString());

// The returns the filter lets through, in date and time order.
std::vector<ReturnRow> ListReturns(db::Connection& conn, const ArchiveFilter& filter);
// The one return, or std::nullopt when it is gone.
std::optional<ReturnRow> FindReturn(db::Connection& conn, qint64 key);
// The sum of the listed returns' totals (exact; throws std::overflow_error past 64 bits).
Rials SumOfTotals(const std::vector<ReturnRow>& rows);

// The reference purchase invoice: the first purchase header (in number order) whose
// supplier's invoice number, date and supplier begin with the texts given (the supplier
// exactly when supplierExact).
struct ReferenceInvoice {
  qint64 key = 0;  // "NUMFA" of "FA2"
  QString number, date, supplier;
  Rials total = 0;
};
std::optional<ReferenceInvoice> FindReferenceInvoice(db::Connection& conn, const QString& number, const QString& date,
                                                     const QString& supplier, bool supplierExact = false);
struct ReferenceLine {
  int radef = 0;
  qint64 cod1 = 0;
  QString name1, form, doz, count, location;
  Rials unitPrice = 0, amount = 0;
};
std::vector<ReferenceLine> ReferenceLines(db::Connection& conn, qint64 invoiceKey);

// The yearly chart: the sum of the returns' totals of each month of the year ("1403"),
// all operators and suppliers, month 1 first; std::nullopt for a month
// without returns.  One grouped query.
std::array<std::optional<Rials>, 12> MonthlyTotals(db::Connection& conn, const QString& year);

}  // namespace returns
