#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "db/schema.h"

namespace goods {

// Table names of the goods catalogue.
inline constexpr const char* kGoodsTable = "D";          // the goods row
inline constexpr const char* kPriceLogTable = "APRIN2";  // price-change log
inline constexpr const char* kProducerTable = "CPRODUD"; // producer companies (NUME)
inline constexpr const char* kStockListStaging = "DPRIN1";  // header row of the stock lists

// The goods groups, exactly as stored in "GROHKA".
QStringList GoodsGroups();
// "USABLE" values.
inline const QString kUsableYes = QStringLiteral("دارد");
inline const QString kUsableNo = QStringLiteral("ندارد");

// The 56 columns of "D" in their table order, and the column that holds the goods
// grid's mark (kept apart from the stock columns).
const QStringList& GoodsColumns();
inline constexpr const char* kMarkColumn = "MARKED";

// Stock columns: the locations and the totals computed from them.
const QStringList& LocationColumns();  // STO1..STO3, SUPDRU, DR1..DR7
const QStringList& TotalColumns();     // SUPSTO, DRTOTA, STODRU, SUPPLY (the order they are computed in)
const QStringList& StockColumns();     // locations then totals
bool IsStockColumn(const QString& column);

// The lists the goods screen offers (allowed values of the list columns).
QStringList NewItemForms();   // "FORM" for a new row ("NASAL ONIT")
QStringList EditForms();      // "FORM" when editing (empty first, "NASAL OINT")
QStringList PersianForms();   // "FORM1"
QStringList InsuranceConditions();  // "ARTICL"

// The schema of the module "goods": "D" with its search indexes, "APRIN2", "CPRODUD",
// "DPRIN1".
std::vector<db::Migration> GoodsMigrations();

}  // namespace goods
