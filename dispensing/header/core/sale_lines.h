#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

#include "common/core/money.h"
#include "dispensing/header/core/totals.h"
#include "goods/core/quantity.h"

namespace db {
class Connection;
}

// The sale lines of the work table "C" as the registration and the re-registration of a
// prescription read, move and copy them: one rule for both.
namespace dispensing::header {

struct WorkLine {
  qint64 rid = 0;
  int radef = 0;
  QVariant cod1;
  QString name1;
  QVariant count;
  QString articl;
  QString similar;
  QString trackingCode;  // "DOZ1": the insurer's identifier of a handed-back prescription, or "."
  TotalsLine totals;
};

// The operator's work rows in line order; with lock, inside a transaction, locked until
// it ends.
std::vector<WorkLine> ReadWorkLines(db::Connection& conn, qint64 owner, bool lock);

std::vector<qint64> WorkRowKeys(const std::vector<WorkLine>& lines);

// Runs sql once per block of the given work-row keys: "%1" in sql stands for the block's
// "?, ?, ...", bound after the values given.  Returns the rows affected.
int ForWorkRowKeys(db::Connection& conn, const QString& sql, const QVariantList& values,
                   const std::vector<qint64>& keys);

// The columns of a work row that a registered line keeps, in the order of "C22".
const QStringList& RegisteredLineColumns();

// What a document moved earlier and now gives back, per goods code: the amount added to
// the main pharmacy's stock (negative takes out).
using StockUndo = std::map<qint64, common::Quantity>;

// Moves the stock of every line (a sale takes its count out of the main pharmacy, a
// customer return puts it in, a similar drug moves nothing) and writes each line's
// before and after figures onto its work row.  The undo of a goods item is applied just
// before that item's lines.  Every goods row concerned is taken (locked) in the order of
// the codes before the first move, so two workstations never wait for each other's rows
// crosswise; a missing goods row throws goods::GoodsNotFound before anything moved.
void MoveSaleStock(db::Connection& conn, const std::vector<WorkLine>& lines, bool customerReturn,
                   const StockUndo& undo = {});

struct RegistrationHeader;
struct RegistrationResult;

// The totals of the lines (placeholder lines left out) computed for the header from the
// settings as they are now, into r; false, with r's status and message, when the
// prescription is refused as at F1: no lines, totals that cannot be computed, a negative
// payable or one other than the payable shown.
bool CheckRegistrationTotals(db::Connection& conn, const RegistrationHeader& h, const std::vector<WorkLine>& lines,
                             RegistrationResult& r);

}  // namespace dispensing::header
