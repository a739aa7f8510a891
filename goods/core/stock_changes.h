#pragma once
#include <QString>
#include <vector>

#include "goods/core/stock.h"

namespace db {
class Connection;
}

// The record of every change of stock made outside a document: a hand correction, the
// stock control's write-back, a zeroing before stock-taking, the opening figures of the
// demonstration.  One row per goods item and location changed, with the figure before and
// after, in the transaction of the change itself, so that each location's figure is the
// moves of the registered documents plus these changes.
namespace goods {

inline constexpr const char* kStockChangeTable = "STOCK_CHANGE";

// The kinds of change.
inline const QString kChangeCorrection = QStringLiteral("correction");
inline const QString kChangeStockControl = QStringLiteral("stock control");
inline const QString kChangeZeroing = QStringLiteral("zeroing");
inline const QString kChangeOpening = QStringLiteral("opening");

// Who changed the stock, when, and how.  An empty date or time is the program's clock.
struct StockChangeStamp {
  QString kind;
  qint64 operatorId = -1;
  QString date;  // "yyyy/mm/dd"
  QString time;  // "hh:mm:ss"

  // The stamp with the date and time filled in from the clock where empty.
  StockChangeStamp now() const;
};

// Records the locations that differ between each snapshot's before and after figures;
// nothing for a snapshot that changed nothing.  Inside the caller's transaction.
void RecordStockChanges(db::Connection& conn, const StockChangeStamp& stamp, const std::vector<StockSnapshot>& changes);

// Records, as changes from 0, the figures of every goods row that has no change recorded
// yet (goods rows just brought in with their stock).  Inside the caller's transaction.
void RecordOpeningStock(db::Connection& conn, const StockChangeStamp& stamp);

// The migration step's statements.
QStringList StockChangeTableSql();

}  // namespace goods
