#pragma once
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// Setting the stock to zero before a stock-taking, with a log of who did it and when,
// and the service that marks goods without stock as not in use.
namespace app {

// The zeroing log: a table of its own, so no report's clearing of its print staging
// reaches it.  Columns as the administration screen's grid shows them.
inline constexpr const char* kZeroingLogTable = "STOCK_ZEROING";

struct ZeroingRequest {
  std::optional<QString> group;  // a goods group ("دارو" ...); nullopt: every goods row ("همه")
  bool storesOnly = false;       // only the three stores (the small button of the confirmation)
  QString date;                  // "yyyy/mm/dd", the main window's date
  QString time;                  // "hh:mm:ss"
  QString operatorName;          // given name, two blanks, family name
  qint64 operatorId = -1;
};

struct ZeroingLogRow {
  QString operatorName, date, time;
};

// One transaction: the log row and every selected goods row, or nothing.  The full
// zeroing sets every location to 0 (the sub-pharmacies with their total); for every
// goods row ("همه") it also sets the minimum stocks to 10000 and the order quantity to 1.
// The stores-only zeroing sets the three stores to 0 and recomputes the totals.
// Returns the number of goods rows changed.  Database errors throw db::DbError.
int ZeroStock(db::Connection& conn, const ZeroingRequest& request);

// The log, oldest first.
QVector<ZeroingLogRow> ReadZeroingLog(db::Connection& conn);

// Marks every goods row whose total stock is zero as not in use ("ندارد"), in one
// statement; returns how many rows were marked.
int DeactivateGoodsWithoutStock(db::Connection& conn);

// Runs inside the zeroing's transaction after the goods rows were written (tests
// inject a failure there).
void SetZeroingHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace app
