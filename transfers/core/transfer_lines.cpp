/*
 * Checks a typed line, computes the stock preview it carries and stores it in the operator's rows
 * of "M". AddTransferLine first tests what needs no database, then opens a transaction for the
 * goods row, the duplicate check, the stock check and the insert. The goods row is only read here.
 * Reading, deleting and clearing lines go through the shared work-table functions with the owner's
 * id.
 */
#include "transfers/core/transfer_lines.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "transfers/core/locations.h"

namespace transfers {

namespace {

const QString kWork = QStringLiteral("M");

AddLineResult Refused(AddLineStatus status, const QString& message = QString()) {
  AddLineResult r;
  r.status = status;
  r.message = message;
  return r;
}

// What a registered sheet's stored lines of one goods item took from store 1, less what
// they brought there: store 1 holds that much more once the sheet is re-registered.
goods::Quantity Store1HeldBySheet(db::Connection& conn, qint64 sheet, qint64 cod1) {
  // Starts at zero and can end below it: a stored line of 5 out of store 1 gives +5, a line of 5
  // into it gives -5. A new sheet has number 0 and holds nothing.
  goods::Quantity held;
  if (sheet <= 0) return held;
  db::Query q(conn, QStringLiteral("SELECT \"NAMBER\", \"ANTGAL\", \"1ANTGA\" FROM \"M22\" "
                                   "WHERE \"NUMFA\" = ? AND \"COD1\" = ?"));
  q.add(sheet).add(cod1).exec();
  while (q.next()) {
    const common::Parsed<goods::Quantity> n = goods::Quantity::FromVariant(q.value(0));
    // A stored count that does not parse adds nothing to the sum.
    if (!n) continue;
    if (LocationOf(q.value(1).toString()) == goods::Location::kStore1) held += *n;
    if (LocationOf(q.value(2).toString()) == goods::Location::kStore1) held -= *n;
  }
  return held;
}

}  // namespace

std::optional<goods::Quantity> ParseTransferCount(const QString& text) {
  const common::Parsed<goods::Quantity> q = goods::Quantity::Parse(text.trimmed());
  // Zero parses as a number but moves nothing, so it is refused together with negative counts.
  if (!q || *q <= goods::Quantity()) return std::nullopt;
  return *q;
}

AddLineResult AddTransferLine(db::Connection& conn, const Operator& op, const LineDraft& d) {
  // The draft's checks run from the least to the most specific, and the first failure decides the
  // status. An incomplete draft returns without a message.
  if (d.cod1 <= 0 || d.source.isEmpty() || d.destination.isEmpty()) return Refused(AddLineStatus::kIncomplete);
  const auto source = LocationOf(d.source);
  const auto destination = LocationOf(d.destination);
  if (!source || !destination)
    return Refused(AddLineStatus::kUnknownLocation, QStringLiteral("محل انتقال از فهرست انتخاب شود."));
  if (*source == *destination)
    return Refused(AddLineStatus::kSameLocation, QStringLiteral("مبدا و مقصد انتقال يکي است."));
  const auto count = ParseTransferCount(d.count);
  if (!count) return Refused(AddLineStatus::kBadCount, kBadCountMessage);

  db::Transaction tx(conn);
  std::optional<QVariantMap> row = goods::ReadLineItem(conn, d.cod1);
  if (!row) return Refused(AddLineStatus::kNoGoods, QStringLiteral("اين کالا در فهرست کالاها نيست."));
  // One line per item and operator: registration refuses a sheet that names an item twice.
  if (goods::WorkHoldsItem(conn, kWork, op.id, d.cod1)) return Refused(AddLineStatus::kDuplicate, kDuplicateMessage);

  const goods::StockLevels before = goods::ReadStock(conn, d.cod1);
  // Only store 1 is checked; another source may fall below zero in the preview. When a corrected
  // sheet took 5 from store 1 and 2 are left there, up to 7 pass and 8 are refused.
  if (*source == goods::Location::kStore1 &&
      before.at(goods::Location::kStore1) + Store1HeldBySheet(conn, d.correctedSheet, d.cod1) < *count)
    return Refused(AddLineStatus::kStore1Short, kStore1ShortMessage);
  // Preview only: with 10 at the source, 4 at the destination and a count of 3, the copy shows 7
  // and 7. The totals are recomputed after both changes so that they agree with the new levels.
  goods::StockLevels after = before;
  after.at(*source) -= *count;
  after.at(*destination) += *count;
  after.recomputeTotals();

  row->insert(QStringLiteral("COD1"), d.cod1);
  row->insert(QStringLiteral("NAMBER"), count->toString());
  row->insert(QStringLiteral("ANTGAL"), d.source);
  row->insert(QStringLiteral("1ANTGA"), d.destination);
  goods::PutSnapshot(*row, before, after, goods::StockColumns());
  goods::AppendWorkLine(conn, kWork, op, *row);
  tx.commit();
  AddLineResult r;
  // The operator's lines are numbered without gaps, so their count is also the number of the line
  // just added.
  r.lineNumber = db::CountOperatorRows(conn, kWork, op.id);
  return r;
}

std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId) {
  std::vector<WorkLine> out;
  for (auto& [shown, own] : goods::ShownWorkLines(conn, kWork, ownerId, {"ANTGAL", "1ANTGA"})) {
    WorkLine l{std::move(shown)};
    // The positions follow the column list passed to ShownWorkLines: "ANTGAL" first, then
    // "1ANTGA".
    l.source = own.value(0).toString();
    l.destination = own.value(1).toString();
    out.push_back(std::move(l));
  }
  return out;
}

bool DeleteTransferLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  return goods::DeleteWorkLine(conn, kWork, ownerId, rid);
}

void ClearTransferWork(db::Connection& conn, qint64 ownerId) {
  goods::ClearWork(conn, {kWork, QStringLiteral("MM")}, ownerId);
}

}  // namespace transfers
