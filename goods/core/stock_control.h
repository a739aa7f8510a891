#pragma once
#include <QString>
#include <QVector>
#include <array>
#include <functional>

#include "common/core/money.h"
#include "goods/core/stock.h"
#include "goods/core/stock_card.h"

namespace db {
class Connection;
}

// The stock-control report: the stock of every goods item rebuilt from the registered
// documents of a period (purchases, purchase returns, sales, customer returns and
// transfers, and the hospital sheets that moved stock, each applied to the locations its
// line names), with the movements, their
// amounts, the profit of each sale and the worth of the stock left.  Optionally the
// rebuilt figures are written back into the goods rows.
namespace goods {

// The registered transfers (sheets and lines).
inline constexpr const char* kTransferSheets = "M2";
inline constexpr const char* kTransferLines = "M22";
// The registered hospital sheets (headers and lines).
inline constexpr const char* kHospitalSheets = "AA2";
inline constexpr const char* kHospitalSheetLines = "AA22";

// The location a document line names ("داروخانه", "انبار2", "داروخانه فرعي3");
// std::nullopt for a name the system does not keep stock under.
std::optional<Location> LocationByName(const QString& name);

struct StockControlParams {
  Period period;    // both dates required
  QString good;     // one goods item's code, or "" for all
  QString usable;   // "دارد", "ندارد" or "" for all
  QString group;    // a goods group, or "" for all
  qint64 fromVal = -1000000, toVal = 1000000;  // the range of the pharmacy and store stock kept
  bool withDetail = false;                     // every movement besides the summary rows
  qint64 operatorId = -1;                      // who writes the stock back (its change record)
};

// A bound of the stock range as typed: a whole number, anything else counts as 0.
qint64 StockBound(const QString& text);

enum class MoveType { kSummary = 0, kPurchase = 1, kSale = 2, kCustomerReturn = 3, kPurchaseReturn = 4 };
QString MoveTypeText(MoveType type);  // "خريد", "فروش", "مرجوعي", "برگشت از خريد", "سرجمع"

// One row of the report.  On a movement row the four amounts hold the line's amount
// and fi its unit price; on a summary row the counts are the item's sums, the
// mojudi figures its rebuilt stock and the worth columns that stock's worth.
struct StockControlRow {
  MoveType type = MoveType::kSummary;
  bool summary() const { return type == MoveType::kSummary; }
  QString fday;  // the line's date; "" on summary rows
  qint64 code = 0;
  QString name1, form, doz, grohka;
  common::Quantity forush, marjuee, kharid1, kharid2, bkharid;
  common::Rials ffi = 0, mfi = 0, kfi = 0, bfi = 0, fi = 0, nkfi = 0, nffi = 0;
  common::Rials lastKfi = 0, lastFfi = 0, fsud = 0;
  common::Quantity mojudi1, mojudi2, mojudi;  // pharmacy, stores, both
  common::Rials buyWorth = 0, factorWorth = 0, sudPerMojudi = 0;
  // Summary rows: the rebuilt stock of the pharmacy and of stores 1 to 3.
  common::Quantity pharmacy;
  std::array<common::Quantity, 3> stores{};
};

struct StockControlTotals {
  common::Rials buyWorth = 0, factorWorth = 0, fsud = 0, sudPerMojudi = 0;
};

struct StockControlResult {
  QVector<StockControlRow> rows;  // by code (as text), the movements before their summary
  StockControlTotals totals;      // over the summary rows
};

// Builds the report (reads only).  progress (optional) hears 0..100.
StockControlResult RunStockControl(db::Connection& conn, const StockControlParams& params,
                                   const std::function<void(int)>& progress = {});

// Writes the rebuilt stock of every goods item with a summary row: "SUPDRU" the
// pharmacy's figure and "STO1".."STO3" each store's, the totals recomputed from all
// locations.  One transaction, rows taken in code order; a failure changes nothing.
// Returns the number of goods rows written.
// Each location changed is recorded (goods/core/stock_changes.h) as operatorId's.
int WriteBackStock(db::Connection& conn, const StockControlResult& result, qint64 operatorId);

// The report built and its stock written back as one unit: the goods rows it may write
// are locked first, in code order, so a document registered on another workstation
// meanwhile is either among the figures or applied over them after the commit, never
// overwritten by figures read before it.
StockControlResult CorrectStock(db::Connection& conn, const StockControlParams& params,
                                const std::function<void(int)>& progress = {});

// Copies the latest purchase line since fromDate of every cosmetic goods item in use and
// in stock into its goods row ("SALE1" the line's unit sale price when it is 1 or more,
// "SALE" 0, "BUY" the unit purchase price): the latest line by date, time, line
// number.  One transaction; returns the number of goods rows repriced.
int CopyCosmeticPrices(db::Connection& conn, const QString& fromDate);

}  // namespace goods
