#include "returns/core/return_document.h"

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
#include "goods/core/bulk_rows.h"
#include "goods/core/goods_schema.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "till/accounts/core/ledger.h"

namespace returns {

namespace {

const QString kCounter = QStringLiteral("BBBBB");
const QString kEdited = QStringLiteral("ويرايش");

// The goods item columns a line carries from the work table to the registered lines.
const QStringList& ItemColumns() {
  static const QStringList c = {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "GROHKA", "DATAAN"};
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

std::function<void(db::Connection&)>& AfterStockMovedHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

void RunHook(db::Connection& conn) {
  if (const auto& hook = AfterStockMovedHook()) hook(conn);
}

// Reads the operator's work lines ("BA") or a return's stored lines ("BA2-2"), locked.
// Work lines are checked (problem set to the first fault); stored lines were checked when
// they were written, and one that cannot be read stops the unit of work.
std::vector<Line> ReadLines(db::Connection& conn, bool work, const QVariant& owner, QString* problem) {
  QStringList cols = {work ? "RID" : "PRIMAR", "RADEF", "COD1", "NAMBER", "ANTGAL", "BUYUNI", "BUYTOT"};
  cols += ItemColumns();
  QStringList quoted;
  for (const QString& c : cols) quoted << db::Dialect::quote(c);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY \"RADEF\", %4%5")
                        .arg(quoted.join(QStringLiteral(", ")), work ? QStringLiteral("\"BA\"") : QStringLiteral("\"BA2-2\""),
                             work ? QStringLiteral("\"OPRUID\"") : QStringLiteral("\"NUMFA\""), quoted.first(),
                             conn.dialect().lockRowsSuffix()));
  q.add(owner).exec();
  std::vector<Line> lines;
  while (q.next()) {
    Line l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    bool ok = false;
    l.cod1 = q.value(2).toLongLong(&ok);
    if (!ok) l.cod1 = 0;
    const common::Parsed<goods::Quantity> count = goods::Quantity::FromVariant(q.value(3));
    if (count) l.count = *count;
    l.locationName = q.value(4).toString();
    l.location = ReturnLocation(l.locationName);
    l.unitPrice = q.value(5).toLongLong();
    l.amount = q.value(6).toLongLong();
    for (int i = 0; i < ItemColumns().size(); ++i) l.item.insert(ItemColumns()[i], q.value(7 + i));
    const bool good = l.cod1 > 0 && l.location && count && l.count > goods::Quantity();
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
  std::map<qint64, std::pair<std::vector<Line*>, std::vector<Line*>>> byGoods;
  for (Line& l : take) byGoods[l.cod1].first.push_back(&l);
  for (Line& l : undo) byGoods[l.cod1].second.push_back(&l);
  if (byGoods.empty()) return;
  QVariantList codes;
  for (const auto& entry : byGoods) codes << entry.first;
  goods::LockGoodsRows(conn,
                       QStringLiteral("\"COD1\" IN (?%1)").arg(QStringLiteral(", ?").repeated(int(codes.size()) - 1)),
                       codes);
  for (auto& [cod1, lines] : byGoods) {
    for (Line* l : lines.first) {
      const goods::StockSnapshot s = goods::ApplyStockMove(conn, cod1, goods::StockMove::Take(*l->location, l->count));
      l->before = s.before;
      l->after = s.after;
    }
    for (Line* l : lines.second) {
      const goods::StockSnapshot s = goods::ApplyStockMove(conn, cod1, goods::StockMove::Add(*l->location, l->count));
      l->before = s.before;
      l->after = s.after;
    }
  }
}

void InsertLines(db::Connection& conn, qint64 key, const ReturnHeader& h, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    QVariantMap row = l.item;
    row.insert(QStringLiteral("NUMFA"), key);
    row.insert(QStringLiteral("RADEF"), l.radef);
    row.insert(QStringLiteral("COD1"), l.cod1);
    row.insert(QStringLiteral("NAMBER"), l.count.toString());
    row.insert(QStringLiteral("BUYUNI"), l.unitPrice);
    row.insert(QStringLiteral("BUYTOT"), l.amount);
    row.insert(QStringLiteral("ANTGAL"), l.locationName);
    row.insert(QStringLiteral("SAAT"), h.time);
    row.insert(QStringLiteral("TARIKH"), h.date);
    row.insert(QStringLiteral("NUMEFR"), h.supplier);
    for (const QString& c : goods::PurchaseSnapshotColumns()) {
      row.insert(c, l.before.value(c).toString());
      row.insert(QLatin1Char('1') + c, l.after.value(c).toString());
    }
    db::InsertRow(conn, QStringLiteral("BA2-2"), row);
  }
}

QVariant TextOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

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
  return h;
}

// What needs no database: real dates and texts that fit.
std::optional<ReturnResult> CheckHeader(const ReturnHeader& h) {
  // The ledger keeps the reference and the supplier as the purchase invoices do.
  if (h.reference.size() > purchases::kMaxHeaderText || h.supplier.size() > purchases::kMaxHeaderText ||
      h.remarks.size() > purchases::kMaxNotes)
    return Refusal(ReturnStatus::kTooLong, purchases::kTooLongMessage);
  if (!common::IsValidShamsiDate(h.date)) return Refusal(ReturnStatus::kBadDate, kBadDateMessage);
  if (!h.referenceDate.isEmpty() && !common::IsValidShamsiDate(h.referenceDate))
    return Refusal(ReturnStatus::kBadReferenceDate, kBadReferenceDateMessage);
  return std::nullopt;
}

// The operator's work lines, checked, and the grand total they give with the header's
// amounts; a refusal when there are none, one is unusable or the total is not the one shown.
std::optional<ReturnResult> ReadWorkLines(db::Connection& conn, const Operator& op, const ReturnHeader& h,
                                          std::vector<Line>& lines, Amounts& amounts, Rials& total) {
  QString problem;
  lines = ReadLines(conn, true, op.id, &problem);
  if (lines.empty()) return Refusal(ReturnStatus::kNoLines, kNoLinesMessage);
  if (!problem.isEmpty()) return Refusal(ReturnStatus::kBadLine, problem);
  amounts = {0, h.discount, h.levy, h.services};
  for (const Line& l : lines) amounts.goods = common::AddRials(amounts.goods, l.amount);
  const std::optional<Rials> grand = GrandTotal(amounts);
  if (!grand) return Refusal(ReturnStatus::kDiscountTooLarge, kDiscountTooLargeMessage);
  if (h.shownTotal && *h.shownTotal != *grand) return Refusal(ReturnStatus::kTotalChanged, kTotalChangedMessage);
  total = *grand;
  return std::nullopt;
}

struct StoredHeader {
  qint64 number = 0;
};

// Reads and locks a return's header; the refusal when it is gone or changed.
std::optional<ReturnResult> CheckReturn(db::Connection& conn, const ReturnRef& ret, StoredHeader& stored) {
  db::Query q(conn, QStringLiteral("SELECT \"EDITNO\", \"SHOMAR\" FROM \"BA2\" WHERE \"NUMFA\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(ret.key).exec();
  if (!q.next()) return Refusal(ReturnStatus::kGone, kReturnGoneMessage);
  if (q.value(0).toLongLong() != ret.edition) return Refusal(ReturnStatus::kChanged, kReturnChangedMessage);
  stored.number = q.value(1).toLongLong();
  return std::nullopt;
}

QVariantMap HeaderValues(const ReturnHeader& h, const Amounts& a, Rials total) {
  return {{"NUMFAM", TextOrNull(h.reference)},
          {"TARIKM", TextOrNull(h.referenceDate)},
          {"NUMEFR", h.supplier.trimmed().isEmpty() ? QStringLiteral("0") : h.supplier},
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
  AfterStockMovedHook() = std::move(hook);
}

ReturnResult RegisterReturn(db::Connection& conn, const Operator& op, const ReturnHeader& typed) {
  const ReturnHeader h = Stored(typed);
  if (auto refused = CheckHeader(h)) return *refused;
  db::Transaction tx(conn);
  std::vector<Line> lines, none;
  Amounts amounts;
  Rials total = 0;
  if (auto refused = ReadWorkLines(conn, op, h, lines, amounts, total)) return *refused;

  MoveStock(conn, lines, none);
  // The header is written without a number, which is put in with the commit.
  QVariantMap header = HeaderValues(h, amounts, total);
  header.insert(QStringLiteral("OPRUID"), op.id);
  const qint64 key = db::InsertRow(conn, QStringLiteral("BA2"), header, QStringLiteral("NUMFA")).toLongLong();
  InsertLines(conn, key, h, lines);
  const qint64 entry = accounts::AppendLedgerEntry(
      conn, {accounts::entry_kind::kPurchaseReturn, header.value("NUMEFR").toString(), h.reference, -key, h.registeredBy,
             h.time, h.date, total});
  db::ClearOperatorRows(conn, QStringLiteral("BA"), op.id);
  RunHook(conn);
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
  const ReturnHeader h = Stored(typed);
  if (auto refused = CheckHeader(h)) return *refused;
  db::Transaction tx(conn);
  StoredHeader stored;
  if (auto refused = CheckReturn(conn, ret, stored)) return *refused;
  std::vector<Line> lines;
  Amounts amounts;
  Rials total = 0;
  if (auto refused = ReadWorkLines(conn, editor.op, h, lines, amounts, total)) return *refused;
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
  binds << kEdited << editor.op.name << editor.time << editor.date << ret.key;
  conn.exec(QStringLiteral("UPDATE \"BA2\" SET %1 WHERE \"NUMFA\" = ?").arg(sets.join(QStringLiteral(", "))), binds);
  const accounts::EntryChange ledger = accounts::UpdateUnsettledEntry(
      conn, accounts::entry_kind::kPurchaseReturn, stored.number,
      {values.value("NUMEFR").toString(), h.reference, total});
  db::ClearOperatorRows(conn, QStringLiteral("BA"), editor.op.id);
  db::ClearOperatorRows(conn, QStringLiteral("BAA"), editor.op.id);
  RunHook(conn);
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
  RunHook(conn);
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
  QStringList quoted;
  for (const QString& c : cols) quoted << db::Dialect::quote(c);
  const QString list = quoted.join(QStringLiteral(", "));
  // "NAMBER" is a number in the stored lines and text in the work tables.
  QString select = list;
  select.replace(QStringLiteral("\"NAMBER\""), QStringLiteral("CAST(\"NAMBER\" AS VARCHAR(50))"));
  db::Transaction tx(conn);
  int copied = 0;
  for (const QString& table : editCopy ? QStringList{"BA", "BAA"} : QStringList{"BA"}) {
    db::ClearOperatorRows(conn, table, op.id);
    db::Query q(conn, QStringLiteral("INSERT INTO %1 (%2, \"OPRATO\", \"OPRUID\") SELECT %3, ?, ? FROM \"BA2-2\" "
                                     "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\"")
                          .arg(db::Dialect::quote(table), list, select));
    q.add(op.name).add(op.id).add(key).exec();
    copied = q.rowsAffected();
    // Counts as their shortest text ("3", not "3.0000").
    db::Query read(conn, QStringLiteral("SELECT \"RID\", \"NAMBER\" FROM %1 WHERE \"OPRUID\" = ?").arg(db::Dialect::quote(table)));
    read.add(op.id).exec();
    std::vector<std::pair<qint64, QString>> counts;
    while (read.next()) {
      const common::Parsed<goods::Quantity> n = goods::Quantity::FromVariant(read.value(1));
      if (n && n->toString() != read.value(1).toString()) counts.emplace_back(read.value(0).toLongLong(), n->toString());
    }
    for (const auto& [rid, text] : counts)
      conn.exec(QStringLiteral("UPDATE %1 SET \"NAMBER\" = ? WHERE \"RID\" = ?").arg(db::Dialect::quote(table)), {text, rid});
  }
  tx.commit();
  return copied;
}

bool MayChangeReturn(bool managerOnlyOption, const QString& jobCode, const QString& today, const QString& returnDate) {
  return !managerOnlyOption || jobCode == QLatin1String("1") || jobCode == QLatin1String("25") ||
         (!today.isEmpty() && today == returnDate);
}

}  // namespace returns
