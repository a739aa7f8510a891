#include "purchases/core/registration.h"

#include <algorithm>

#include "till/accounts/core/ledger.h"
#include "common/core/shamsi_date.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/line_moves.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_texts.h"

namespace purchases {
namespace {

const QString kCounter = QStringLiteral("FFFFF");

std::function<void(int)>& StockMovedHook() {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace

namespace detail {

std::optional<std::vector<StoredLine>> ReadLines(db::Connection& conn, qint64 owner, int* bad) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\", \"COD1\", \"NAMBER\", \"ANTGAL\", \"BUYUNI\", "
                                   "\"BUYTOT\", \"SALEUNI\", \"DATAAN\" FROM \"FA\" WHERE \"OPRUID\" = ? "
                                   "ORDER BY \"RADEF\", \"RID\"") +
                        conn.dialect().lockRowsSuffix());
  q.add(owner).exec();
  std::vector<StoredLine> lines;
  std::optional<int> badLine;
  while (q.next()) {
    StoredLine l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    bool ok = false;
    l.cod1 = q.value(2).toLongLong(&ok);
    const auto count = q.value(3).isNull() ? common::Parsed<Quantity>(common::ParseError::kEmpty)
                                           : Quantity::FromVariant(q.value(3));
    const std::optional<Destination> d = DestinationFromText(q.value(4).toString());
    const bool named = q.value(4).toString().trimmed().size() > 1;  // a name, not a digit
    if (!ok || !count || count->units() <= 0 || !d || !named) {
      if (!badLine) badLine = l.radef;
    } else {
      l.count = *count;
      l.destination = *d;
    }
    l.unitPrice = q.value(5).toLongLong();
    l.lineTotal = q.value(6).toLongLong();
    if (!q.value(7).isNull()) l.salePrice = q.value(7).toLongLong();
    l.expiry = q.value(8).toString().trimmed();
    lines.push_back(std::move(l));
  }
  if (badLine) {
    *bad = *badLine;
    return std::nullopt;
  }
  return lines;
}

// Raises the stock of every line, in the order of the goods codes (two workstations never
// wait for each other's rows crosswise; lines of one item in their line order, each
// starting from the figures the one before left), writes each line's snapshot, then the
// goods row's expiry and purchase price and its approved price with its log row.  The
// test hook counts the lines after the stock of all of them moved.
int MoveStock(db::Connection& conn, const std::vector<StoredLine>& lines, const goods::PriceLogStamp& stamp) {
  std::vector<const StoredLine*> order;
  for (const StoredLine& l : lines) order.push_back(&l);
  std::stable_sort(order.begin(), order.end(),
                   [](const StoredLine* a, const StoredLine* b) { return a->cod1 < b->cod1; });
  // The stock of every line in two statements (goods::ApplyStockPlan), then the snapshots
  // onto the work rows, a block of lines per statement.
  std::vector<goods::PlannedMoves> plan;
  plan.reserve(order.size());
  for (const StoredLine* l : order)
    plan.push_back({l->cod1, {goods::StockMove::Add(DestinationLocation(l->destination), l->count)}, false});
  const std::vector<goods::StockSnapshot> snapshots = goods::ApplyStockPlan(conn, plan);
  const QStringList& columns = goods::PurchaseSnapshotColumns();
  QStringList sets;
  int n = 2;
  for (const QString& c : columns) sets << db::Dialect::quote(c) + QStringLiteral(" = v.column%1").arg(n++);
  for (const QString& c : columns)
    sets << db::Dialect::quote(QLatin1Char('1') + c) + QStringLiteral(" = v.column%1").arg(n++);
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(2 * int(columns.size())) + QLatin1Char(')');
  constexpr std::size_t kBlock = 50;
  for (std::size_t first = 0; first < order.size(); first += kBlock) {
    const std::size_t last = std::min(order.size(), first + kBlock);
    QVariantList values;
    for (std::size_t i = first; i < last; ++i) {
      values << QString::number(order[i]->rid);
      for (const QString& c : columns) values << snapshots[i].before.value(c).toString();
      for (const QString& c : columns) values << snapshots[i].after.value(c).toString();
    }
    conn.exec(QStringLiteral("UPDATE \"FA\" SET %1 FROM (VALUES %2) AS v WHERE \"FA\".\"RID\" = CAST(v.column1 AS BIGINT)")
                  .arg(sets.join(QStringLiteral(", ")), QStringList(int(last - first), row).join(QStringLiteral(", "))),
              values);
  }

  int moved = 0, pricesChanged = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const StoredLine& l = *order[i];
    if (const auto& hook = StockMovedHook()) hook(++moved);
    else ++moved;

    // After the last line of this goods item: what the lines leave in the goods row.
    if (i + 1 < order.size() && order[i + 1]->cod1 == l.cod1) continue;
    QString expiry;
    std::optional<Rials> buy, approved;
    for (std::size_t j = 0; j <= i; ++j) {
      const StoredLine& m = *order[j];
      if (m.cod1 != l.cod1) continue;
      expiry = m.expiry.isEmpty() ? kNoExpiry : m.expiry;
      if (m.unitPrice != 0) buy = m.unitPrice;
      if (m.salePrice) approved = m.salePrice;
    }
    if (buy)
      conn.exec(QStringLiteral("UPDATE \"D\" SET \"DATAAN\" = ?, \"BUY\" = ? WHERE \"COD1\" = ?"), {expiry, *buy, l.cod1});
    else
      conn.exec(QStringLiteral("UPDATE \"D\" SET \"DATAAN\" = ? WHERE \"COD1\" = ?"), {expiry, l.cod1});
    // An insured item's line carries the approved price read when it was entered: its
    // approved price is not the purchase's to change, and a later change stays.
    if (approved && !IsNonInsured(conn.scalar(QStringLiteral("SELECT \"ARTICL\" FROM \"D\" WHERE \"COD1\" = ?"),
                                              {l.cod1}).toString()))
      approved.reset();
    if (approved && goods::ChangeGoodsPrice(conn, l.cod1, goods::PriceKind::Approved, *approved,
                                            goods::price_action::kPurchaseLine, stamp))
      ++pricesChanged;
  }
  return pricesChanged;
}

QString KeyList(const std::vector<StoredLine>& lines) {
  return QStringLiteral("?") + QStringLiteral(", ?").repeated(int(lines.size()) - 1);
}

}  // namespace detail

using namespace detail;

bool HeaderTextsFit(const QString& reference, const QString& supplier, const QString& notes) {
  return db::TextLength(reference) <= kMaxHeaderText && db::TextLength(supplier) <= kMaxSupplierText &&
         db::TextLength(notes) <= kMaxNotes;
}

void SetStockMovedHookForTesting(std::function<void(int)> hook) { StockMovedHook() = std::move(hook); }

PurchaseResult RegisterPurchase(db::Connection& conn, const PurchaseHeader& typed, const goods::PriceLogStamp& stamp) {
  // The supplier as the list knows it: blanks typed around the name are no part of it, so
  // the invoice, the ledger entry and the list all hold the same name.
  PurchaseHeader h = typed;
  h.supplier = h.supplier.trimmed();
  PurchaseResult r;
  if (!common::IsValidShamsiDate(h.date)) {
    r.status = PurchaseStatus::kBadDate;
    r.message = kBadInvoiceDateMessage;
    return r;
  }
  if (h.reference.trimmed().isEmpty() || h.supplier.trimmed().isEmpty()) {
    r.status = PurchaseStatus::kNoHeader;
    r.message = kNoHeaderMessage;
    return r;
  }
  if (!HeaderTextsFit(h.reference, h.supplier, h.notes)) {
    r.status = PurchaseStatus::kTooLong;
    r.message = kTooLongMessage;
    return r;
  }

  db::Transaction tx(conn);
  int bad = 0;
  const std::optional<std::vector<StoredLine>> read = ReadLines(conn, h.operatorId, &bad);
  if (!read) {
    r.status = PurchaseStatus::kBadLine;
    r.message = kBadLineMessage.arg(bad);
    return r;
  }
  const std::vector<StoredLine>& lines = *read;
  r.lineCount = int(lines.size());
  for (const StoredLine& l : lines) r.goodsSum = common::AddRials(r.goodsSum, l.lineTotal);
  if (lines.empty()) {
    r.status = PurchaseStatus::kNoLines;
    r.message = kNoLinesMessage;
    return r;
  }
  if ((h.shownGoodsSum && *h.shownGoodsSum != r.goodsSum) || (h.shownLineCount && *h.shownLineCount != r.lineCount)) {
    r.status = PurchaseStatus::kLinesChanged;
    r.message = kLinesChangedMessage;
    return r;
  }
  if (h.discount > r.goodsSum) {
    r.status = PurchaseStatus::kDiscountTooLarge;
    r.message = kDiscountTooLargeMessage;
    return r;
  }
  switch (accounts::SettleSupplier(conn, h.supplier, h.addSupplier, h.supplierCode, &h.supplier)) {
    case accounts::SupplierCheck::kListed: break;
    case accounts::SupplierCheck::kEmpty:
      r.status = PurchaseStatus::kNoHeader;
      r.message = kNoHeaderMessage;
      return r;
    case accounts::SupplierCheck::kNotListed:
      r.status = PurchaseStatus::kSupplierNotListed;
      r.message = SupplierNotListedQuestion(h.supplier);
      return r;
    case accounts::SupplierCheck::kTooLong:
      r.status = PurchaseStatus::kTooLong;
      r.message = kTooLongMessage;
      return r;
  }
  r.grandTotal = GrandTotal(r.goodsSum, h.discount, h.levies, h.services);

  // Header, lines and ledger entry are written under a provisional number, the negative
  // of the smallest key of the work rows (no real number is negative, and no other
  // registration in progress holds those rows); the number is taken last, with the
  // commit right after it, so the counter row is held only for that.
  qint64 provisional = 0;
  for (const StoredLine& l : lines) provisional = std::min(provisional, -l.rid);
  auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
  conn.exec(QStringLiteral("INSERT INTO \"FA2\" (\"NUMFA\", \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"NUMEOP\", \"SAAT\", "
                           "\"TARIKH\", \"TARIK1\", \"JAMBAH\", \"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\", "
                           "\"TOZIHT\", \"VRAISH\", \"OPRUID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {provisional, provisional, text(h.reference), text(h.supplier), text(h.operatorName), text(h.time), h.date,
             common::ShamsiDigits(h.date), r.goodsSum, h.discount, h.levies, h.services, r.grandTotal, text(h.notes),
             kNotEdited, h.operatorId});

  r.pricesChanged = MoveStock(conn, lines, stamp);

  QStringList copied = {"RADEF", "COD1", "NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "NAMBER",
                        "BUYUNI", "BUYTOT", "SALEUNI", "ANTGAL", "GROHKA"};
  for (const QString& c : goods::PurchaseSnapshotColumns()) copied << c << QLatin1Char('1') + c;
  QStringList cols;
  for (const QString& c : copied) cols << db::Dialect::quote(c);
  QVariantList values = {provisional, text(h.time), h.date, text(h.supplier), QStringLiteral(""), kNoExpiry,
                         h.operatorId};
  for (const StoredLine& l : lines) values << l.rid;
  conn.exec(QStringLiteral("INSERT INTO \"FA2-2\" (\"NUMFA\", \"SAAT\", \"TARIKH\", \"NUMEFR\", \"DATAAN\", %1) "
                           "SELECT ?, ?, ?, ?, COALESCE(NULLIF(\"DATAAN\", ?), ?), %1 FROM \"FA\" "
                           "WHERE \"OPRUID\" = ? AND \"RID\" IN (%2)")
                .arg(cols.join(QStringLiteral(", ")), KeyList(lines)),
            values);

  accounts::AppendLedgerEntry(conn, {accounts::entry_kind::kPurchase, h.supplier, h.reference, provisional,
                                     h.operatorName, h.time, h.date, r.grandTotal});

  QVariantList keys = {h.operatorId};
  for (const StoredLine& l : lines) keys << l.rid;
  conn.exec(QStringLiteral("DELETE FROM \"FA\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)").arg(KeyList(lines)), keys);

  r.number = db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("FA2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("FA2-2"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("HESAAB"), {QStringLiteral("SHOMAR")}, QStringLiteral("SHOMAR"), provisional}});
  r.status = PurchaseStatus::kRegistered;
  return r;
}

}  // namespace purchases
