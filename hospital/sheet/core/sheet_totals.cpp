#include "hospital/sheet/core/sheet_totals.h"

#include "db/connection.h"

namespace hospital {

SheetTotals ComputeSheetTotals(db::Connection&, qint64, const SheetContext&) { return {}; }

}  // namespace hospital
