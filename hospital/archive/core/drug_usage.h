#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

#include "common/core/sales_lines.h"
#include "db/schema.h"

namespace db {
class Dialect;
}

// The goods dispensed to the patients still admitted: the registered sheet lines ("AA22")
// whose stay is open ("STAR" begins with "*"; the discharge writes "-"), narrowed by the
// first letters of the trade name, form, dose, Persian name and ward, and by the leading
// digits of the sheet date ("TARIK1", yyyymmdd: a year, a month, a day).  Typed texts are
// bound values, "%" and "_" plain characters; a name matches in either letter case and
// either form of yeh and kaf.  The lines come by the stay's admission date ("TB"), then in the order they were
// registered, the same order at every keystroke.
namespace hospital {

struct DrugUsageFilter {
  QString name1;  // "Edit94"
  QString form;   // "Edit93"
  QString doz;    // "Edit92"
  QString name3;  // "Edit90"
  QString date;   // "MaskEdit4": its digits are the leading digits of "TARIK1"
  QString ward;   // "Edit91"
};

struct DrugUsageStatement {
  QString sql;  // selects "PRIMAR", the shown columns, "STAR" and "TB"
  QList<QPair<QString, QVariant>> values;
};
DrugUsageStatement DrugUsageLines(const db::Dialect& dialect, const DrugUsageFilter& filter);

// "MARJOO" of a return line, drawn in the return colour (common::IsReturnSheet).
inline const QString& kReturnLine = common::kReturnSheetKind;

// The index that keeps the open lines in their listed order with the filtered columns, so
// that a keystroke reads the open lines alone, never the discharged ones.
std::vector<db::Migration> DrugUsageMigrations();

}  // namespace hospital
