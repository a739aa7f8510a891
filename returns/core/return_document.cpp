#include "returns/core/return_document.h"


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
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "till/accounts/core/ledger.h"

namespace returns {

namespace {

const QString kCounter = QStringLiteral("BBBBB");

// The goods item columns a line carries from the work table to the registered lines.
const QStringList& ItemColumns() {
  static const QStringList c = goods::LineItemColumns() + QStringList{"DATAAN"};
  return c;
}

struct Line {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  goods::Quantity count;
  std::optional<goods::Location> location;
  QString locationName;
  Rials unitPrice = 0, amount = 0;
  QVariantMap item;  // ItemColumns()
  goods::StockLevels before, after;  // the snapshot written with the line
};

goods::UnitOfWorkHook& AfterStockMoved() {
  static goods::UnitOfWorkHook hook;
  return hook;
}

// Reads the operator's work lines ("BA") or a return's stored lines ("BA2-2"), locked.
// Work lines are checked (problem set to the first fault); stored lines were checked when
// they were written, and one that cannot be read stops the unit of work.
std::vector<Line> ReadLines(db::Connection& conn, bool work, qint64 owner, QString* problem) {
  const QStringList columns = QStringList{"ANTGAL", "BUYUNI", "BUYTOT"} + ItemColumns();
  std::vector<Line> lines;
  for (goods::DocumentLine& read : work ? goods::ReadWorkLines(conn, QStringLiteral("BA"), owner, columns, true)
                                        : goods::ReadStoredLines(conn, QStringLiteral("BA2-2"), owner, columns, true)) {
    Line l;
    l.rid = read.rid;
    l.radef = read.radef;
    l.cod1 = read.cod1;
    if (read.count) l.count = *read.count;
    l.locationName = read.values.value(0).toString();
    l.location = ReturnLocation(l.locationName);
    l.unitPrice = read.values.value(1).toLongLong();
    l.amount = read.values.value(2).toLongLong();
    for (int i = 0; i < ItemColumns().size(); ++i) l.item.insert(ItemColumns()[i], read.values.value(3 + i));
    const bool good = l.cod1 > 0 && l.location && read.count && l.count > goods::Quantity();
    if (!good) {
      if (!problem)
        throw db::DbError(QStringLiteral("Stored return line %1 cannot be taken back").arg(l.radef));
      if (problem->isEmpty()) *problem = QStringLiteral("رديف %1 فاکتور برگشت درست نيست.").arg(l.radef);
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

// Moves stock in code order, every goods row locked first: for each goods row the new
// lines are taken off (each with its snapshot), then the lines of `undo` put back (each
// with its snapshot).
void MoveStock(db::Connection& conn, std::vector<Line>& take, std::vector<Line>& undo) {
  std::vector<goods::StockSnapshot> snapshots(take.size() + undo.size());
  std::vector<goods::LineMoves> plan;
  std::size_t i = 0;
  for (Line& l : take) plan.push_back({l.cod1, {goods::StockMove::Take(*l.location, l.count)}, &snapshots[i++]});
  for (Line& l : undo) plan.push_back({l.cod1, {goods::StockMove::Add(*l.location, l.count)}, &snapshots[i++]});
  goods::ApplyInCodeOrder(conn, plan);
  i = 0;
  for (std::vector<Line>* lines : {&take, &undo})
    for (Line& l : *lines) {
      l.before = snapshots[i].before;
      l.after = snapshots[i++].after;
    }
}

void InsertLines(db::Connection& conn, qint64 key, const ReturnHeader& h, const std::vector<Line>& lines) {
  QStringList columns = {"NUMFA", "RADEF", "COD1", "NAMBER", "BUYUNI", "BUYTOT", "ANTGAL", "SAAT", "TARIKH", "NUMEFR"};
  columns += ItemColumns();
  for (const QString& c : goods::PurchaseSnapshotColumns()) columns << c << QLatin1Char('1') + c;
  std::vector<QVariantList> rows;
  rows.reserve(lines.size());
  for (const Line& l : lines) {
    QVariantList values;
    values << key << l.radef << l.cod1 << l.count.toString() << l.unitPrice << l.amount << l.locationName << h.time
           << h.date << h.supplier;
    for (const QString& c : ItemColumns()) values << l.item.value(c);
    for (const QString& c : goods::PurchaseSnapshotColumns())
      values << l.before.value(c).toString() << l.after.value(c).toString();
    rows.push_back(std::move(values));
  }
  goods::InsertLineRows(conn, QStringLiteral("BA2-2"), columns, rows);
}

using goods::TextOrNull;

ReturnResult Refusal(ReturnStatus status, const QString& message) {
  ReturnResult r;
  r.status = status;
  r.message = message;
  return r;
}

// The header as it is stored: the reference invoice's number in Latin digits, as the
// purchase invoices hold it and the look-ups compare it, whatever the keyboard typed.
ReturnHeader Stored(ReturnHeader h) {
  h.reference = common::LatinDigits(h.reference);
  // The supplier as the list knows it, without blanks typed around the name.
  h.supplier = h.supplier.trimmed();
  return h;
}

// What needs no database: real dates and texts that fit.
std::optional<ReturnResult> CheckHeader(const ReturnHeader& h) {
  // The ledger keeps the reference and the supplier as the purchase invoices do.
  if (!purchases::HeaderTextsFit(h.reference, h.supplier, h.remarks))
    return Refusal(ReturnStatus::kTooLong, purchases::kTooLongMessage);
  if (!common::IsValidShamsiDate(h.date)) return Refusal(ReturnStatus::kBadDate, kBadDateMessage);
  if (h.supplier.isEmpty()) return Refusal(ReturnStatus::kNoSupplier, kNoSupplierMessage);
  if (!h.referenceDate.isEmpty() && !common::IsValidShamsiDate(h.referenceDate))
    return Refusal(ReturnStatus::kBadReferenceDate, kBadReferenceDateMessage);
  return std::nullopt;
}

// The operator's work lines, checked, and the grand total they give with the header's
// amounts (a pending percentage turned into the discount first); a refusal when there are
// none, one is unusable, their goods total is not the one shown or the discount is too large.
std::optional<ReturnResult> ReadWorkLines(db::Connection& conn, const Operator& op, const ReturnHeader& h,
                                          std::vector<Line>& lines, Amounts& amounts, Rials& total) {
  QString problem;
  lines = ReadLines(conn, true, op.id, &problem);
  if (lines.empty()) return Refusal(ReturnStatus::kNoLines, kNoLinesMessage);
  if (!problem.isEmpty()) return Refusal(ReturnStatus::kBadLine, problem);
  amounts = {0, h.discount, h.levy, h.services};
  for (const Line& l : lines) amounts.goods = common::AddRials(amounts.goods, l.amount);
  if (h.shownGoods && *h.shownGoods != amounts.goods) return Refusal(ReturnStatus::kTotalChanged, kTotalChangedMessage);
  if (h.discountPercent) amounts.discount = DiscountFromPercent(amounts.goods, *h.discountPercent);
  const std::optional<Rials> grand = GrandTotal(amounts);
  if (!grand) return Refusal(ReturnStatus::kDiscountTooLarge, kDiscountTooLargeMessage);
  total = *grand;
  return std::nullopt;
}

struct StoredHeader {
  qint64 number = 0;
  QString supplier, reference;  // "NUMEFR", "NUMFAM" as stored
};

// The return's supplier through the supplier list; a refusal when it is not listed and
// adding it was not agreed.
// The header then names the supplier as the list spells it.
std::optional<ReturnResult> CheckSupplier(db::Connection& conn, ReturnHeader& h) {
  switch (accounts::SettleSupplier(conn, h.supplier, h.addSupplier, h.supplierCode, &h.supplier)) {
    case accounts::SupplierCheck::kListed: return std::nullopt;
    case accounts::SupplierCheck::kEmpty: return Refusal(ReturnStatus::kNoSupplier, kNoSupplierMessage);
    case accounts::SupplierCheck::kNotListed:
      return Refusal(ReturnStatus::kSupplierNotListed, accounts::SupplierNotListedQuestion(h.supplier));
    case accounts::SupplierCheck::kTooLong: break;
  }
  return Refusal(ReturnStatus::kTooLong, purchases::kTooLongMessage);
}

// Reads and locks a return's header; the refusal when it is gone or changed.
std::optional<ReturnResult> CheckReturn(db::Connection& conn, const ReturnRef& ret, StoredHeader& stored) {
  const goods::LockedHeader h =
      goods::LockHeader(conn, QStringLiteral("BA2"), ret.key, ret.edition, {"SHOMAR", "NUMEFR", "NUMFAM"});
  if (h.state == goods::LockedHeader::kGone) return Refusal(ReturnStatus::kGone, kReturnGoneMessage);
  if (h.state == goods::LockedHeader::kChanged) return Refusal(ReturnStatus::kChanged, kReturnChangedMessage);
  stored.number = h.values.value(0).toLongLong();
  stored.supplier = h.values.value(1).toString();
  stored.reference = h.values.value(2).toString();
  return std::nullopt;
}

QVariantMap HeaderValues(const ReturnHeader& h, const Amounts& a, Rials total) {
  return {{"NUMFAM", TextOrNull(h.reference)},
          {"TARIKM", TextOrNull(h.referenceDate)},
          {"NUMEFR", h.supplier},
          {"NUMEOP", TextOrNull(h.registeredBy)},
          {"SAAT", TextOrNull(h.time)},
          {"TARIKH", h.date},
          {"TARIK1", common::ShamsiDigits(h.date)},
          {"JAMBAH", a.goods},
          {"TAKHFI", a.discount},
          {"AVAREZ", a.levy},
          {"KHDAMA", a.services},
          {"JAMTOT", total},
          {"TOZIHT", TextOrNull(h.remarks)}};
}

}  // namespace

void SetAfterStockMovedHookForTesting(std::function<void(db::Connection&)> hook) {
  AfterStockMoved().set(std::move(hook));
}

ReturnResult RegisterReturn(db::Connection& conn, const Operator& op, const ReturnHeader& typed) {
  ReturnHeader h = Stored(typed);
  if (auto refused = CheckHeader(h)) return *refused;
  db::Transaction tx(conn);
  std::vector<Line> lines, none;
  Amounts amounts;
  Rials total = 0;
  if (auto refused = ReadWorkLines(conn, op, h, lines, amounts, total)) return *refused;
  if (auto refused = CheckSupplier(conn, h)) return *refused;

  MoveStock(conn, lines, none);
  // The header is written without a number, which is put in with the commit.
  QVariantMap header = HeaderValues(h, amounts, total);
  header.insert(QStringLiteral("OPRUID"), op.id);
  const qint64 key = db::InsertRow(conn, QStringLiteral("BA2"), header, QStringLiteral("NUMFA")).toLongLong();
  InsertLines(conn, key, h, lines);
  const qint64 entry = accounts::AppendLedgerEntry(
      conn, {accounts::entry_kind::kPurchaseReturn, h.supplier, h.reference, -key, h.registeredBy,
             h.time, h.date, total});
  db::ClearOperatorRows(conn, QStringLiteral("BA"), op.id);
  AfterStockMoved().run(conn);
  ReturnResult r;
  r.key = key;
  r.total = total;
  r.number = db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("BA2"), {QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), key},
       {QStringLiteral("HESAAB"), {QStringLiteral("SHOMAR")}, QStringLiteral("PRIMAR"), entry}});
  return r;
}

ReturnResult ReRegisterReturn(db::Connection& conn, const ReturnRef& ret, const ReturnHeader& typed,
                              const Stamp& editor) {
  ReturnHeader h = Stored(typed);
  if (auto refused = CheckHeader(h)) return *refused;
  db::Transaction tx(conn);
  StoredHeader stored;
  if (auto refused = CheckReturn(conn, ret, stored)) return *refused;
  std::vector<Line> lines;
  Amounts amounts;
  Rials total = 0;
  if (auto refused = ReadWorkLines(conn, editor.op, h, lines, amounts, total)) return *refused;
  if (auto refused = CheckSupplier(conn, h)) return *refused;
  std::vector<Line> old = ReadLines(conn, false, ret.key, nullptr);

  MoveStock(conn, lines, old);
  conn.exec(QStringLiteral("DELETE FROM \"BA2-2\" WHERE \"NUMFA\" = ?"), {ret.key});
  InsertLines(conn, ret.key, h, lines);
  const QVariantMap values = HeaderValues(h, amounts, total);
  QStringList sets;
  QVariantList binds;
  for (auto it = values.begin(); it != values.end(); ++it) {
    sets << db::Dialect::quote(it.key()) + QStringLiteral(" = ?");
    binds << it.value();
  }
  sets << "\"VRAISH\" = ?" << "\"NUMEOV\" = ?" << "\"SAATV\" = ?" << "\"TARIKV\" = ?" << "\"OPRATO\" = NULL"
       << "\"EDITNO\" = \"EDITNO\" + 1";
  binds << goods::kEditedMark << editor.op.name << editor.time << editor.date << ret.key;
  conn.exec(QStringLiteral("UPDATE \"BA2\" SET %1 WHERE \"NUMFA\" = ?").arg(sets.join(QStringLiteral(", "))), binds);
  // The entry's supplier and reference follow only a change made on the return.
  accounts::EntryUpdate update{{}, {}, total};
  if (h.supplier != stored.supplier) update.partyName = h.supplier;
  if (values.value("NUMFAM").toString() != stored.reference) update.reference = h.reference;
  const accounts::EntryChange ledger =
      accounts::UpdateUnsettledEntry(conn, accounts::entry_kind::kPurchaseReturn, stored.number, update);
  db::ClearOperatorRows(conn, QStringLiteral("BA"), editor.op.id);
  db::ClearOperatorRows(conn, QStringLiteral("BAA"), editor.op.id);
  AfterStockMoved().run(conn);
  tx.commit();
  ReturnResult r;
  r.key = ret.key;
  r.number = stored.number;
  r.total = total;
  if (ledger == accounts::EntryChange::kSettled) r.notice = kSettledKeptNotice;
  return r;
}

ReturnResult DeleteReturn(db::Connection& conn, const ReturnRef& ret, const Stamp& deleter) {
  db::Transaction tx(conn);
  StoredHeader stored;
  if (auto refused = CheckReturn(conn, ret, stored)) return *refused;
  std::vector<Line> old = ReadLines(conn, false, ret.key, nullptr), none;
  MoveStock(conn, none, old);
  db::LogDeletion(conn, QStringLiteral("BA2"), QStringLiteral("ZBA2"), QStringLiteral("NUMFA"), ret.key,
                  {QStringLiteral("OPRATO"), deleter.op.name, QStringLiteral("SAATV"), deleter.time,
                   QStringLiteral("TARIKV"), deleter.date});
  conn.exec(QStringLiteral("DELETE FROM \"BA2-2\" WHERE \"NUMFA\" = ?"), {ret.key});
  conn.exec(QStringLiteral("DELETE FROM \"BA2\" WHERE \"NUMFA\" = ?"), {ret.key});
  const accounts::EntryChange ledger =
      accounts::RemoveUnsettledEntry(conn, accounts::entry_kind::kPurchaseReturn, stored.number);
  AfterStockMoved().run(conn);
  tx.commit();
  ReturnResult r;
  r.key = ret.key;
  r.number = stored.number;
  if (ledger == accounts::EntryChange::kSettled) r.notice = kSettledStaysNotice;
  return r;
}

int CopyReturnToWork(db::Connection& conn, const Operator& op, qint64 key, bool editCopy) {
  QStringList cols = {"RADEF", "COD1", "NAMBER", "ANTGAL", "BUYUNI", "BUYTOT"};
  cols += ItemColumns();
  for (const QString& c : goods::PurchaseSnapshotColumns()) cols << c << QLatin1Char('1') + c;
  return goods::CopyStoredLinesToWork(conn, QStringLiteral("BA2-2"), key, cols, op,
                                      editCopy ? QStringList{"BA", "BAA"} : QStringList{"BA"});
}

bool MayChangeReturn(bool managerOnlyOption, const QString& jobCode, const QString& today, const QString& returnDate) {
  return !managerOnlyOption || jobCode == QLatin1String("1") || jobCode == QLatin1String("25") ||
         (!today.isEmpty() && today == returnDate);
}

}  // namespace returns
