#pragma once
#include <QString>

#include "dispensing/archive/core/goods_sales_card.h"

namespace db {
class Connection;
}

namespace dispensing {

// Writes the item's sales card into the folder as "کارتکس فروش.xlsx"; the file's path,
// or empty with the Persian reason in *error.
QString ExportSalesCard(db::Connection& conn, const archive::SalesCardRange& range, const QString& folder,
                        QString* error = nullptr);

}  // namespace dispensing
