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

void Renumber(db::Connection& conn, const QString& table, qint64 ownerId) {
  std::vector<std::pair<qint64, int>> rows;
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\" FROM %1 WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\"")
                        .arg(db::Dialect::quote(table)));
  q.add(ownerId).exec();
  while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).toInt());
  int n = 0;
  for (const auto& [rid, radef] : rows) {
    if (radef != ++n)
      conn.exec(QStringLiteral("UPDATE %1 SET \"RADEF\" = ? WHERE \"RID\" = ?").arg(db::Dialect::quote(table)),
                {n, rid});
  }
}

AddLineResult Refused(AddLineStatus status, const QString& message = QString()) {
  AddLineResult r;
  r.status = status;
  r.message = message;
  return r;
}

}  // namespace

std::optional<goods::Quantity> ParseTransferCount(const QString& text) {
  const common::Parsed<goods::Quantity> q = goods::Quantity::Parse(text.trimmed());
  if (!q || *q <= goods::Quantity()) return std::nullopt;
  return *q;
}

AddLineResult AddTransferLine(db::Connection& conn, const Operator& op, const LineDraft& d) {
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
  db::Query item(conn, QStringLiteral("SELECT \"NAME1\", \"NAME3\", \"FORM\", \"DOZ\", \"FORM1\", \"DOZ1\", \"GROHKA\" "
                                      "FROM \"D\" WHERE \"COD1\" = ?"));
  item.add(d.cod1).exec();
  if (!item.next()) return Refused(AddLineStatus::kNoGoods, QStringLiteral("اين کالا در فهرست کالاها نيست."));
  QVariantMap row;
  const char* names[] = {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "GROHKA"};
  for (int i = 0; i < 7; ++i) row.insert(QLatin1String(names[i]), item.value(i));

  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"M\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?"),
                  {op.id, d.cod1})
          .toInt() > 0)
    return Refused(AddLineStatus::kDuplicate, kDuplicateMessage);

  const goods::StockLevels before = goods::ReadStock(conn, d.cod1);
  if (*source == goods::Location::kStore1 && before.at(goods::Location::kStore1) < *count)
    return Refused(AddLineStatus::kStore1Short, kStore1ShortMessage);
  goods::StockLevels after = before;
  after.at(*source) -= *count;
  after.at(*destination) += *count;
  after.recomputeTotals();

  const int number = int(db::NextLineNumber(conn, kWork, op.id));
  row.insert(QStringLiteral("RADEF"), number);
  row.insert(QStringLiteral("COD1"), d.cod1);
  row.insert(QStringLiteral("NAMBER"), count->toString());
  row.insert(QStringLiteral("ANTGAL"), d.source);
  row.insert(QStringLiteral("1ANTGA"), d.destination);
  for (const QString& c : goods::StockColumns()) {
    row.insert(c, before.value(c).toString());
    row.insert(QLatin1Char('1') + c, after.value(c).toString());
  }
  row.insert(QStringLiteral("OPRATO"), op.name);
  row.insert(QStringLiteral("OPRUID"), op.id);
  db::InsertRow(conn, kWork, row);
  Renumber(conn, kWork, op.id);
  tx.commit();
  AddLineResult r;
  r.lineNumber = int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"M\" WHERE \"OPRUID\" = ?"), {op.id}).toInt());
  return r;
}

std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", "
                                   "\"ANTGAL\", \"1ANTGA\" FROM \"M\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\""));
  q.add(ownerId).exec();
  std::vector<WorkLine> out;
  while (q.next()) {
    WorkLine l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    l.cod1 = q.value(2).toLongLong();
    l.name1 = q.value(3).toString();
    l.form = q.value(4).toString();
    l.doz = q.value(5).toString();
    l.count = q.value(6).toString();
    l.source = q.value(7).toString();
    l.destination = q.value(8).toString();
    out.push_back(std::move(l));
  }
  return out;
}

bool DeleteTransferLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  db::Transaction tx(conn);
  db::Query del(conn, QStringLiteral("DELETE FROM \"M\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"));
  del.add(rid).add(ownerId).exec();
  if (del.rowsAffected() == 0) return false;
  Renumber(conn, kWork, ownerId);
  tx.commit();
  return true;
}

void ClearTransferWork(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, kWork, ownerId);
  db::ClearOperatorRows(conn, QStringLiteral("MM"), ownerId);
  tx.commit();
}

}  // namespace transfers
