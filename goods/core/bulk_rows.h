#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace db {
class Connection;
}

// Helpers of the set-based maintenance runs over the goods rows: each run checks its
// inputs, then writes in one transaction with a few statements, however many rows.
namespace goods {

// On PostgreSQL, locks the goods rows that match the condition (SQL after WHERE, "?"
// for the values) in code order, as registration takes them, so a bulk update and a
// sale wait for each other instead of locking crosswise.  Nothing on SQLite, whose
// write transaction already holds the database.  Call inside the run's transaction.
void LockGoodsRows(db::Connection& conn, const QString& condition = QStringLiteral("1 = 1"),
                   const QVariantList& values = {});

// Inserts the rows into the table's columns in their order, so that the keys the table
// gives them follow it: on PostgreSQL in one statement, each column sent whole as one array
// of its type (types: "VARCHAR", "BIGINT" ... one per column); on SQLite in statements of
// many rows each.  Each row holds one value per column.
void InsertInOrder(db::Connection& conn, const QString& table, const QStringList& columns, const QStringList& types,
                   const std::vector<QVariantList>& rows);

// A table of the run's own, alive until the end of the run's transaction: filled in
// batches of many rows per statement, then joined by one UPDATE.
class ScratchTable {
 public:
  // columns: "name TYPE" definitions.
  ScratchTable(db::Connection& conn, const QString& name, const QStringList& columns);
  ~ScratchTable();
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;

  // Each row holds one value per column, in the columns' order.  The planner's statistics
  // are refreshed afterwards unless the table is only read through once, never joined.
  enum class Statistics { Refresh, Skip };
  void insert(const std::vector<QVariantList>& rows, Statistics statistics = Statistics::Refresh);
  QString name() const;  // quoted

 private:
  db::Connection& conn_;
  QString name_;
  int columnCount_;
};

}  // namespace goods
