#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class RowValues;
}

// Deleting a goods item.  An item that still has stock, or that a work table or a
// registered document names in its lines, stays: removing it would leave documents
// pointing at nothing and stock counted nowhere.  Such an item is retired by setting its
// "USABLE" to "ندارد" instead.
namespace goods {

// The tables whose lines name goods items by "COD1": work tables and registered
// documents, in the order they were registered.  Each module that keeps such lines
// registers its tables where it declares them (its schema), with RegisterGoodsLineTables;
// tables not (yet) in the database are skipped.
QStringList GoodsLineTables();
// Adds tables to those the deletion checks (each once).  Returns true, so that a module
// registers from a static initializer:
//   const bool kLinesRegistered = goods::RegisterGoodsLineTables({"FA", "FA2-2"});
bool RegisterGoodsLineTables(const QStringList& tables);

enum class DeleteGoodsStatus {
  kDeleted,
  kNotFound,   // deleted elsewhere meanwhile
  kHasStock,   // some location holds stock
  kOnDocuments,  // a line of a work table or document names it
  kChangedElsewhere,  // the row changed elsewhere since the list showed it
};

struct DeleteGoodsResult {
  DeleteGoodsStatus status = DeleteGoodsStatus::kDeleted;
  QString message;  // Persian, for the refusals
  QString table;    // kOnDocuments: the first table found naming it
};

// Checks and deletes in one transaction, the goods row locked from the check to the
// delete, so no sale can take it in between.  The row is deleted only while it still
// holds every value the list showed (listed, db::RowDelete).
DeleteGoodsResult DeleteGoodsItem(db::Connection& conn, qint64 cod1, const db::RowValues& listed);

}  // namespace goods
