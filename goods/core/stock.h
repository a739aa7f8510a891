#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

#include "db/db_error.h"
#include "goods/core/quantity.h"

namespace db {
class Connection;
}

// The stock of a goods item: one figure per location in the goods row "D" and the
// totals computed from them.  Every writer of stock (sales, purchases, returns,
// transfers, hospital sheets, their deletions, hand corrections) goes through
// ApplyStockMoves, which reads the row under a lock, applies the moves in exact
// decimal arithmetic, recomputes the totals and writes the row in one statement.
namespace goods {

// Counts of goods and stock figures are one type.
using common::Quantity;

enum class Location {
  kStore1, kStore2, kStore3,  // "STO1".."STO3"
  kPharmacy,                  // "SUPDRU", the main pharmacy
  kSub1, kSub2, kSub3, kSub4, kSub5, kSub6, kSub7,  // "DR1".."DR7"
};
inline constexpr int kLocationCount = 11;

QString LocationColumn(Location location);
std::optional<Location> LocationFromColumn(const QString& column);
// A store (1..3) or a sub-pharmacy (1..7) by number.
Location StoreLocation(int store);
Location SubPharmacyLocation(int sub);

// The fifteen stock figures of one goods row.
struct StockLevels {
  std::array<Quantity, kLocationCount> location{};  // indexed by Location
  Quantity supsto, drtota, stodru, supply;          // totals

  Quantity& at(Location l) { return location[size_t(l)]; }
  Quantity at(Location l) const { return location[size_t(l)]; }
  // Any of the fifteen columns by name ("SUPPLY", "DR3"...).
  Quantity value(const QString& column) const;

  // The totals from the locations, in the order the goods row keeps them:
  // SUPSTO = STO1+STO2+STO3, DRTOTA = DR1+..+DR7, STODRU = SUPSTO+SUPDRU,
  // SUPPLY = STODRU+DRTOTA.
  void recomputeTotals();
  bool totalsAgree() const;

  bool operator==(const StockLevels&) const = default;
};

// One change of one location: add delta (negative takes out), or set the location to
// an absolute figure (a hand correction or a stock-taking result).
struct StockMove {
  Location location = Location::kPharmacy;
  Quantity amount;
  bool absolute = false;

  static StockMove Add(Location l, Quantity delta) { return {l, delta, false}; }
  static StockMove Take(Location l, Quantity count) { return {l, -count, false}; }
  static StockMove Set(Location l, Quantity value) { return {l, value, true}; }
};

// The stock of a goods row just before and just after a move, for the document line's
// snapshot: the "before" figures under the column names of "D", the "after" figures
// under the same names with a leading "1" ("1SUPDRU", "1SUPPLY").
struct StockSnapshot {
  qint64 cod1 = 0;
  StockLevels before, after;

  // The line columns of the given stock columns: {"SUPDRU": "10", "1SUPDRU": "7.5", ...}.
  QVariantMap lineValues(const QStringList& columns) const;
};

// The columns each kind of document line keeps in its snapshot.
const QStringList& SaleSnapshotColumns();      // SUPSTO, SUPDRU, STODRU, DRTOTA, SUPPLY
const QStringList& PurchaseSnapshotColumns();  // the sale's and STO1..STO3
const QStringList& HospitalSnapshotColumns();  // SUPDRU, DR1..DR7 and the totals
const QStringList& TransferSnapshotColumns();  // all fifteen

// The goods row asked for does not exist.
class GoodsNotFound : public db::DbError {
 public:
  explicit GoodsNotFound(qint64 cod1);
  qint64 cod1() const { return cod1_; }

 private:
  qint64 cod1_;
};

// A stored stock figure that is not a number.
class BadStockFigure : public db::DbError {
 public:
  BadStockFigure(qint64 cod1, const QString& column, const QString& text);
};

// Reads the stock of one goods row (no lock).  Throws GoodsNotFound.
StockLevels ReadStock(db::Connection& conn, qint64 cod1);
// The same, the row locked until the caller's transaction (which must be open) ends.
StockLevels ReadStockForUpdate(db::Connection& conn, qint64 cod1);

// Applies moves to one goods row: inside the caller's transaction when there is one
// (otherwise in a transaction of its own), with the row locked from the read to the
// write, so two workstations moving the same item never lose a move.  The locations
// moved and all four totals are written in one UPDATE.  Returns the before and after
// figures.  Throws GoodsNotFound for a missing row (nothing is written).
StockSnapshot ApplyStockMoves(db::Connection& conn, qint64 cod1, const std::vector<StockMove>& moves);
inline StockSnapshot ApplyStockMove(db::Connection& conn, qint64 cod1, const StockMove& move) {
  return ApplyStockMoves(conn, cod1, {move});
}

// One entry of a document's stock moves: moves on one goods row, or (readOnly) the row's
// figures as the entries before it leave them, with nothing written.
struct PlannedMoves {
  qint64 cod1 = 0;
  std::vector<StockMove> moves;
  bool readOnly = false;
};
// Applies a document's entries in the order given, with the result of ApplyStockMoves on
// each in turn (the same figures, snapshots and columns written), in a few statements
// however many lines: every goods row of the plan locked and read by one statement in
// code order (so two documents never wait on each other crosswise), the arithmetic done
// here, and each row written once by one joined update.  Inside the caller's transaction
// when there is one.  Returns one snapshot per entry (before = after for a readOnly one).
// Throws GoodsNotFound or BadStockFigure before anything is written.
std::vector<StockSnapshot> ApplyStockPlan(db::Connection& conn, const std::vector<PlannedMoves>& plan);

// One of the statements that write a plan's goods rows, with its bound values and the
// number of goods rows it writes (the first of them in firstCod1).
struct StockWrite {
  QString sql;
  QVariantList values;
  int rows = 0;
  qint64 firstCod1 = 0;
};
// ApplyStockPlan up to the writes: every goods row of the plan locked and read, the
// snapshots computed, nothing written.  The writes are handed back, for a document that
// sends them together with its own rows (on the server one statement, one exchange, while
// the goods rows are held).  The caller's transaction must be open: the rows stay locked
// until it ends, and it must send every write before it commits.  Throws GoodsNotFound
// or BadStockFigure.
struct LockedStockPlan {
  std::vector<StockSnapshot> snapshots;  // one per entry, as ApplyStockPlan returns them
  std::vector<StockWrite> writes;
};
LockedStockPlan LockStockPlan(db::Connection& conn, const std::vector<PlannedMoves>& plan);

// Recomputes and writes the totals of one row from its locations (for rows whose
// totals were left stale by older data); returns the snapshot.
StockSnapshot RecomputeStockTotals(db::Connection& conn, qint64 cod1);

// The goods rows a set-based stock change reaches: every row, or one goods group
// ("GROHKA" equal to the text).
struct GoodsSelection {
  std::optional<QString> group;
  static GoodsSelection All() { return {}; }
  static GoodsSelection Group(const QString& g) { return {g}; }
};

// Applies the same moves to every selected goods row in one UPDATE: the locations moved
// get their new figures and the four totals are recomputed from all eleven locations in
// the order ApplyStockMoves uses, exact to a ten-thousandth.  otherColumns sets further
// columns of "D" to fixed values in the same statement (names from GoodsColumns()).
// Inside the caller's transaction when there is one, otherwise in one of its own; on
// PostgreSQL the selected rows are first locked in COD1 order, as the documents take
// them, so a document registering meanwhile waits instead of deadlocking.  Returns the
// number of rows changed.  Throws BadStockFigure (before anything is written) when a
// selected row holds a stock figure that is no number.
// Every location it changes is recorded under `stamp` (goods/core/stock_changes.h) in
// the same transaction.
struct StockChangeStamp;
int ApplyStockMovesToSelection(db::Connection& conn, const GoodsSelection& selection,
                               const std::vector<StockMove>& moves, const StockChangeStamp& stamp,
                               const QVariantMap& otherColumns = {});

// Reads a count typed on a screen ("2.5", "3"); std::nullopt for anything else.
std::optional<Quantity> ParseCount(const QString& text);

}  // namespace goods
