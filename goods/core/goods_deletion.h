#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Deleting a goods item.  An item that still has stock, or that a work table or a
// registered document names in its lines, stays: removing it would leave documents
// pointing at nothing and stock counted nowhere.  Such an item is retired by setting its
// "USABLE" to "ندارد" instead.
namespace goods {

// The tables whose lines name goods items by "COD1": work tables and registered
// documents.  Each document kind adds its tables here; tables not (yet) in the database
// are skipped.
const QStringList& GoodsLineTables();

enum class DeleteGoodsStatus {
  kDeleted,
  kNotFound,   // deleted elsewhere meanwhile
  kHasStock,   // some location holds stock
  kOnDocuments,  // a line of a work table or document names it
};

struct DeleteGoodsResult {
  DeleteGoodsStatus status = DeleteGoodsStatus::kDeleted;
  QString message;  // Persian, for the refusals
  QString table;    // kOnDocuments: the first table found naming it
};

// Checks and deletes in one transaction, the goods row locked from the check to the
// delete, so no sale can take it in between.
DeleteGoodsResult DeleteGoodsItem(db::Connection& conn, qint64 cod1);

}  // namespace goods
