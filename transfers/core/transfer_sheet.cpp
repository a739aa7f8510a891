#include "transfers/core/transfer_sheet.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_documents.h"
#include "transfers/core/locations.h"

namespace transfers {

namespace {

const QString kCounter = QStringLiteral("MMMMM");
const QString kCounterColumn = QStringLiteral("RPIMAR");

// The goods item columns a line carries from the work table to the registered lines.
const QStringList& ItemColumns() { return goods::LineItemColumns(); }

struct Line {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  goods::Quantity count;
  std::optional<goods::Location> source, destination;
  QString sourceName, destinationName;
  QVariantMap item;  // ItemColumns()
  goods::StockLevels plain, after;  // the snapshot written with the line
};

goods::UnitOfWorkHook& AfterStockMoved() {
  static goods::UnitOfWorkHook hook;
  return hook;
}

// Reads the operator's work lines (locked) or a sheet's stored lines.  Work lines must be
// complete (problem set to the first fault); stored lines are taken as they were written.
std::vector<Line> ReadLines(db::Connection& conn, bool work, qint64 owner, QString* problem) {
  const QStringList columns = QStringList{"ANTGAL", "1ANTGA"} + ItemColumns();
  std::vector<Line> lines;
  for (goods::DocumentLine& read : work ? goods::ReadWorkLines(conn, QStringLiteral("M"), owner, columns, true)
                                        : goods::ReadStoredLines(conn, QStringLiteral("M22"), owner, columns, false)) {
    Line l;
    l.rid = read.rid;
    l.radef = read.radef;
    l.cod1 = read.cod1;
    l.sourceName = read.values.value(0).toString();
    l.destinationName = read.values.value(1).toString();
    l.source = LocationOf(l.sourceName);
    l.destination = LocationOf(l.destinationName);
    for (int i = 0; i < ItemColumns().size(); ++i) l.item.insert(ItemColumns()[i], read.values.value(2 + i));
    if (read.count) l.count = *read.count;
    if (problem && problem->isEmpty()) {
      if (l.cod1 <= 0)
        *problem = QStringLiteral("رديف %1 کالا ندارد.").arg(l.radef);
      else if (!l.source || !l.destination)
        *problem = QStringLiteral("رديف %1: محل انتقال از فهرست انتخاب شود.").arg(l.radef);
      else if (*l.source == *l.destination)
        *problem = QStringLiteral("رديف %1: مبدا و مقصد انتقال يکي است.").arg(l.radef);
      else if (!ParseTransferCount(read.storedCount.toString()))
        *problem = QStringLiteral("رديف %1: %2").arg(l.radef).arg(kBadCountMessage);
    }
    if (!read.count && !problem)
      throw db::DbError(QStringLiteral("Stored transfer line %1: the count is no number").arg(l.radef));
    lines.push_back(std::move(l));
  }
  return lines;
}

// The moves that take a stored line back: its count leaves the destination and returns to
// the source (a side that names no location moved nothing and is left alone).
void AddReversal(const Line& l, std::vector<goods::StockMove>& moves) {
  if (l.destination) moves.push_back(goods::StockMove::Take(*l.destination, l.count));
  if (l.source) moves.push_back(goods::StockMove::Add(*l.source, l.count));
}

// Moves stock for a sheet in code order: for each goods row the stored lines taken back
// (when given), then each line moved, source first for a new sheet and destination first
// for a re-registered one; each moved line gets its snapshot.
void MoveStock(db::Connection& conn, const std::vector<Line>& undo, std::vector<Line>& lines, bool destinationFirst) {
  std::map<qint64, std::vector<goods::StockMove>> reversals;
  for (const Line& l : undo)
    if (l.cod1 > 0) AddReversal(l, reversals[l.cod1]);
  std::vector<goods::LineMoves> plan;
  for (auto& [cod1, moves] : reversals) plan.push_back({cod1, std::move(moves), nullptr});
  std::vector<goods::StockSnapshot> snapshots(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const goods::StockMove take = goods::StockMove::Take(*l.source, l.count);
    const goods::StockMove add = goods::StockMove::Add(*l.destination, l.count);
    plan.push_back({l.cod1, destinationFirst ? std::vector{add, take} : std::vector{take, add}, &snapshots[i]});
  }
  goods::ApplyInCodeOrder(conn, plan);
  // The plain columns are the row after the first move, the "1" columns after both.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& l = lines[i];
    const goods::StockMove first = destinationFirst ? goods::StockMove::Add(*l.destination, l.count)
                                                    : goods::StockMove::Take(*l.source, l.count);
    l.plain = snapshots[i].before;
    l.plain.at(first.location) += first.amount;
    l.plain.recomputeTotals();
    l.after = snapshots[i].after;
  }
}

// Writes the lines under the sheet's number.
void InsertLines(db::Connection& conn, qint64 number, const std::vector<Line>& lines) {
  QStringList columns = {"NUMFA", "RADEF", "COD1", "NAMBER", "ANTGAL", "1ANTGA"};
  columns += ItemColumns();
  for (const QString& c : goods::StockColumns()) columns << c << QLatin1Char('1') + c;
  std::vector<QVariantList> rows;
  rows.reserve(lines.size());
  for (const Line& l : lines) {
    QVariantList values;
    values << number << l.radef << l.cod1 << l.count.toString() << l.sourceName << l.destinationName;
    for (const QString& c : ItemColumns()) values << l.item.value(c);
    for (const QString& c : goods::StockColumns()) values << l.plain.value(c).toString() << l.after.value(c).toString();
    rows.push_back(std::move(values));
  }
  goods::InsertLineRows(conn, QStringLiteral("M22"), columns, rows);
}

using goods::TextOrNull;

// Reads and locks a sheet's header; the refusal when it is gone or changed.
std::optional<SheetResult> CheckSheet(db::Connection& conn, const SheetRef& sheet) {
  const goods::LockedHeader h = goods::LockHeader(conn, QStringLiteral("M2"), sheet.number, sheet.edition);
  if (h.state == goods::LockedHeader::kCurrent) return std::nullopt;
  SheetResult r;
  r.number = sheet.number;
  r.status = h.state == goods::LockedHeader::kGone ? SheetStatus::kGone : SheetStatus::kChanged;
  r.message = h.state == goods::LockedHeader::kGone ? kSheetGoneMessage : kSheetChangedMessage;
  return r;
}

SheetResult Refusal(SheetStatus status, const QString& message) {
  SheetResult r;
  r.status = status;
  r.message = message;
  return r;
}

// The operator's work lines, checked; a refusal when there are none or one is unusable.
std::optional<SheetResult> ReadWorkLines(db::Connection& conn, const Operator& op, std::vector<Line>& lines) {
  QString problem;
  lines = ReadLines(conn, true, op.id, &problem);
  if (lines.empty()) return Refusal(SheetStatus::kNoLines, kNoLinesMessage);
  if (!problem.isEmpty()) return Refusal(SheetStatus::kBadLine, problem);
  std::set<qint64> seen;
  for (const Line& l : lines)
    if (!seen.insert(l.cod1).second) return Refusal(SheetStatus::kBadLine, kDuplicateMessage);
  return std::nullopt;
}

// The header as stored: the manual number and the date in Latin digits, whatever the
// keyboard typed, so that the archive's filters and the date checks find them.
SheetHeader Stored(SheetHeader h) {
  h.manualNumber = common::LatinDigits(h.manualNumber.trimmed());
  h.date = common::LatinDigits(h.date.trimmed());
  return h;
}

// A header text the sheet's columns cannot hold is refused with the field's name.
std::optional<SheetResult> CheckLengths(const SheetHeader& h) {
  const std::pair<const QString*, const char*> fields[] = {{&h.manualNumber, "شماره دستي"},
                                                           {&h.registeredBy, "نام اپراتور"},
                                                           {&h.time, "ساعت"},
                                                           {&h.remarks, "توضيحات"}};
  for (const auto& [text, name] : fields)
    if (text->size() > kHeaderTextLimit)
      return Refusal(SheetStatus::kTooLong, QStringLiteral("%1 برگه انتقال بيش از %2 حرف است.")
                                                .arg(QString::fromUtf8(name))
                                                .arg(kHeaderTextLimit));
  return std::nullopt;
}

}  // namespace

void SetAfterStockMovedHookForTesting(std::function<void(db::Connection&)> hook) {
  AfterStockMoved().set(std::move(hook));
}

SheetResult RegisterTransfer(db::Connection& conn, const Operator& op, const SheetHeader& typed) {
  const SheetHeader h = Stored(typed);
  if (!common::IsValidShamsiDate(h.date)) return Refusal(SheetStatus::kBadDate, kBadDateMessage);
  if (auto refused = CheckLengths(h)) return *refused;
  db::Transaction tx(conn);
  std::vector<Line> lines;
  if (auto refused = ReadWorkLines(conn, op, lines)) return *refused;

  MoveStock(conn, {}, lines, false);
  // Written under a provisional number, the negative of the smallest work row key, which
  // no other registration holds; the real one is put in with the commit.
  qint64 provisional = 0;
  for (const Line& l : lines) provisional = std::min(provisional, -l.rid);
  db::InsertRow(conn, QStringLiteral("M2"),
                {{"NUMFA", provisional},
                 {"SHOMAR", provisional},
                 {"NUMFAM", TextOrNull(h.manualNumber)},
                 {"NUMEOP", TextOrNull(h.registeredBy)},
                 {"SAAT", TextOrNull(h.time)},
                 {"TARIKH", h.date},
                 {"TARIK1", common::ShamsiDigits(h.date)},
                 {"TOZIHT", h.remarks.isNull() ? QStringLiteral("") : h.remarks},
                 {"OPRUID", op.id}});
  InsertLines(conn, provisional, lines);
  db::ClearOperatorRows(conn, QStringLiteral("M"), op.id);
  AfterStockMoved().run(conn);
  SheetResult r;
  r.number = db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("M2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("M22"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"), provisional}},
      kCounterColumn);
  return r;
}

SheetResult ReRegisterTransfer(db::Connection& conn, const SheetRef& sheet, const SheetHeader& typed,
                               const Stamp& editor) {
  const SheetHeader h = Stored(typed);
  if (!common::IsValidShamsiDate(h.date)) return Refusal(SheetStatus::kBadDate, kBadDateMessage);
  if (auto refused = CheckLengths(h)) return *refused;
  db::Transaction tx(conn);
  if (auto refused = CheckSheet(conn, sheet)) return *refused;
  std::vector<Line> lines;
  if (auto refused = ReadWorkLines(conn, editor.op, lines)) return *refused;
  const std::vector<Line> stored =
      ReadLines(conn, false, sheet.number, nullptr);

  MoveStock(conn, stored, lines, true);
  conn.exec(QStringLiteral("DELETE FROM \"M22\" WHERE \"NUMFA\" = ?"), {sheet.number});
  InsertLines(conn, sheet.number, lines);
  conn.exec(QStringLiteral("UPDATE \"M2\" SET \"NUMFAM\" = ?, \"NUMEOP\" = ?, \"SAAT\" = ?, \"TARIKH\" = ?, "
                           "\"TARIK1\" = ?, \"TOZIHT\" = ?, \"VRAISH\" = ?, \"NUMEOV\" = ?, \"SAATV\" = ?, "
                           "\"TARIKV\" = ?, \"OPRATO\" = NULL, \"EDITNO\" = \"EDITNO\" + 1 WHERE \"NUMFA\" = ?"),
            {TextOrNull(h.manualNumber), TextOrNull(h.registeredBy), TextOrNull(h.time), h.date,
             common::ShamsiDigits(h.date), h.remarks.isNull() ? QStringLiteral("") : h.remarks, goods::kEditedMark,
             editor.op.name, editor.time, editor.date, sheet.number});
  db::ClearOperatorRows(conn, QStringLiteral("M"), editor.op.id);
  db::ClearOperatorRows(conn, QStringLiteral("MM"), editor.op.id);
  AfterStockMoved().run(conn);
  tx.commit();
  SheetResult r;
  r.number = sheet.number;
  return r;
}

SheetResult DeleteTransfer(db::Connection& conn, const SheetRef& sheet, const Stamp& deleter) {
  db::Transaction tx(conn);
  if (auto refused = CheckSheet(conn, sheet)) return *refused;
  const std::vector<Line> stored =
      ReadLines(conn, false, sheet.number, nullptr);
  std::vector<Line> none;
  MoveStock(conn, stored, none, false);
  db::LogDeletion(conn, QStringLiteral("M2"), QStringLiteral("ZM2"), QStringLiteral("NUMFA"), sheet.number,
                  {QStringLiteral("OPRATO"), deleter.op.name, QStringLiteral("SAATV"), deleter.time,
                   QStringLiteral("TARIKV"), deleter.date});
  conn.exec(QStringLiteral("DELETE FROM \"M22\" WHERE \"NUMFA\" = ?"), {sheet.number});
  conn.exec(QStringLiteral("DELETE FROM \"M2\" WHERE \"NUMFA\" = ?"), {sheet.number});
  AfterStockMoved().run(conn);
  tx.commit();
  SheetResult r;
  r.number = sheet.number;
  return r;
}

int CopySheetToWork(db::Connection& conn, const Operator& op, qint64 number, bool editCopy) {
  QStringList cols = {"RADEF", "COD1", "NAMBER", "ANTGAL", "1ANTGA"};
  cols += ItemColumns();
  for (const QString& c : goods::StockColumns()) cols << c << QLatin1Char('1') + c;
  return goods::CopyStoredLinesToWork(conn, QStringLiteral("M22"), number, cols, op,
                                      editCopy ? QStringList{"M", "MM"} : QStringList{"M"});
}

bool MayEditSheet(const QString& today, const QString& sheetDate) { return !today.isEmpty() && today == sheetDate; }

bool MayDeleteSheet(bool managerOnlyOption, const QString& jobCode, const QString& today, const QString& sheetDate) {
  return !managerOnlyOption || jobCode == QLatin1String("1") || today == sheetDate;
}

}  // namespace transfers
