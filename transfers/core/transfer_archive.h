#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "goods/core/stock_documents.h"

namespace db {
class Connection;
}

// The archive of registered transfer sheets: the list of "M2" narrowed by the filter
// fields above its columns.
namespace transfers {

using goods::kEditedMark;
using goods::kNotEditedMark;

// The filter fields as typed.  Each non-empty text is a prefix of its column (typed
// quotes, "%" and "_" are plain text); an empty field sets no condition.  The dates are
// the eight digits yyyymmdd (slashes are ignored); each one given bounds the range alone.
// A date typed in part stands for all the days it begins: "1403/05" as the from-date is
// the month's first day, as the to-date its last.
struct ArchiveFilter {
  QString number;        // "SHOMAR"
  QString manualNumber;  // "NUMFAM"
  QString registeredBy;  // "NUMEOP"
  QString time;          // "SAAT"
  QString date;          // "TARIKH", e.g. "1403/05" for a month
  QString fromDate, toDate;  // "TARIK1"
  QString editMark;      // "VRAISH": "ويرايش" or "عدم ويرايش"

  bool isEmpty() const;
};

struct SheetRow {
  qint64 number = 0;  // "NUMFA" (= "SHOMAR")
  qint64 edition = 0;
  QString manualNumber, registeredBy, time, date, remarks;
  QString editMark, editedBy, editTime, editDate;
};

// The statement of the list: every column of "M2" for the sheets the filter lets through,
// in date and time order; the typed texts are bound to the named placeholders.
struct ArchiveStatement {
  QString sql;
  QString countSql;  // the number of those sheets, with the same placeholders
  QList<QPair<QString, QVariant>> values;
};
ArchiveStatement ArchiveQuery(const ArchiveFilter& filter);

// The column the list is sorted by (the buttons "S" above the grid's columns), ascending;
// rows that tie keep the order of their numbers.
enum class ArchiveOrder {
  kDateAndTime,   // "TARIKH", "SAAT": the list as it opens
  kDate,          // "TARIKH"
  kTime,          // "SAAT"
  kRegisteredBy,  // "NUMEOP"
  kManualNumber,  // "NUMFAM"
  kNumber,        // "SHOMAR"
};
ArchiveStatement ArchiveQuery(const ArchiveFilter& filter, ArchiveOrder order);

// The sheets the filter lets through, in date and time order.
std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& filter);
// The same in the order given.
std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& filter, ArchiveOrder order);

// The one sheet, or std::nullopt when it is gone.
std::optional<SheetRow> FindSheet(db::Connection& conn, qint64 number);

}  // namespace transfers
