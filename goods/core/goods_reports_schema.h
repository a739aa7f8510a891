#pragma once
#include <vector>

#include "db/schema.h"

// Tables of the goods reports: the print staging rows of the stock card and the goods
// turnover (each operator's own, found by "OPRUID"), and the price list of the last
// price changes that the price update window shows ("momo", filled from outside).
namespace goods {

inline constexpr const char* kReportsModule = "goods-reports";

inline constexpr const char* kCardLinesStaging = "DPRIN2";     // stock-card lines
inline constexpr const char* kCardHeaderStaging = "DPRIN3";    // stock-card header
inline constexpr const char* kTurnoverHeaderStaging = "DPRIN4";  // turnover header and fee sums
inline constexpr const char* kTurnoverBuyStaging = "DPRIN5";   // purchases per goods item
inline constexpr const char* kTurnoverSaleStaging = "DPRIN6";  // sales per goods item
inline constexpr const char* kLastPriceChanges = "momo";

std::vector<db::Migration> GoodsReportMigrations();

}  // namespace goods
