/*
 * Loads a registered purchase invoice into the operator's work rows, then either stores the
 * corrected rows in its place or deletes it. The edition number read at loading travels with the
 * correction or deletion and is checked under the header lock, so a stale copy is refused. Stock
 * follows the stored lines, not the edit copy: their counts are taken back per goods row before
 * corrected ones are brought in. Stock, lines, header, ledger entry and work rows change in one
 * transaction, and a refusal returns before its commit.
 */
#include "purchases/core/invoice_edit.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "goods/core/stock_documents.h"
#include "purchases/core/line_moves.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "till/accounts/core/ledger.h"

namespace purchases {
namespace {

using detail::StoredLine;

const QString kGoneMessage = QStringLiteral("اين فاکتور در ايستگاه ديگري حذف شده است.");
const QString kChangedMessage =
    QStringLiteral("اين فاکتور پس از باز شدن در ايستگاه ديگري دوباره ثبت شده است؛ آن را دوباره باز کنيد.");
const QString kEmptyInvoiceMessage =
    QStringLiteral("فاکتور بدون رديف ثبت نمي شود؛ براي حذف فاکتور از F3 استفاده کنيد.");
const QString kSettledEditNote =
    QStringLiteral("براي اين فاکتور پرداخت ثبت شده است؛ مبلغ آن در حساب فروشنده تغيير نکرد.");
const QString kSettledDeleteNote =
    QStringLiteral("براي اين فاکتور پرداخت ثبت شده است؛ رديف آن در حساب فروشنده باقي ماند.");
const QString kInEditMessage = QStringLiteral("اين فاکتور در ايستگاه ديگري براي ويرايش باز است.");
const QString kOlderInvoiceMessage =
    QStringLiteral("ويرايش و حذف فاکتورهاي روزهاي گذشته فقط با کد مديريت ممکن است.");

// The line columns work rows, the edit copy and the stored lines share.
QStringList LineColumnNames() {
  // "DATAAN" must stay at index 12: the re-registration cuts it out by that position because it
  // computes the value itself. The same list names target and source columns of each copy, so work
  // rows, edit copy and stored lines must all have every column in it.
  QStringList c = {"RADEF", "COD1", "NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "NAMBER",
                   "BUYUNI", "BUYTOT", "SALEUNI", "DATAAN", "ANTGAL", "GROHKA"};
  // Each snapshot column goes in twice, under its own name and under that name with "1" in front.
  for (const QString& s : goods::PurchaseSnapshotColumns()) c << s << QLatin1Char('1') + s;
  return c;
}

QString Quoted(const QStringList& columns) {
  QStringList q;
  for (const QString& c : columns) q << db::Dialect::quote(c);
  return q.join(QStringLiteral(", "));
}

// A static inside the function, so one hook serves the whole process; it stays empty until a test
// sets it, and callers test it before calling.
std::function<void(int)>& TakeBackHook() {
  static std::function<void(int)> hook;
  return hook;
}

// HeaderFrom reads the values by position in this list, so a column added, dropped or moved here
// needs the same change there.
const QStringList& HeaderColumns() {
  static const QStringList c = {"NUMFA", "EDITNO", "NUMFAM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH",
                                "TOZIHT", "VRAISH", "JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"};
  return c;
}

// Takes the values in HeaderColumns order. The line count is not among them and stays 0 until
// ReadInvoice counts the lines.
StoredInvoice HeaderFrom(const QVariantList& v) {
  StoredInvoice s;
  s.found = true;
  s.number = v.value(0).toLongLong();
  s.editNo = v.value(1).toInt();
  s.reference = v.value(2).toString();
  s.supplier = v.value(3).toString();
  s.operatorName = v.value(4).toString();
  s.time = v.value(5).toString();
  s.date = v.value(6).toString();
  s.notes = v.value(7).toString();
  s.edited = v.value(8).toString();
  s.goodsSum = v.value(9).toLongLong();
  s.discount = v.value(10).toLongLong();
  s.levies = v.value(11).toLongLong();
  s.services = v.value(12).toLongLong();
  s.grandTotal = v.value(13).toLongLong();
  return s;
}

// The stored header under lock; a refusal when it is gone or was registered again.
std::optional<EditResult> LockHeader(db::Connection& conn, qint64 number, int loadedEditNo, StoredInvoice* out) {
  // The return is the refusal itself: std::nullopt means the header is locked and current and *out
  // is filled. On a refusal *out is left as it was.
  const goods::LockedHeader h = goods::LockHeader(conn, QStringLiteral("FA2"), number, loadedEditNo, HeaderColumns());
  EditResult r;
  switch (h.state) {
    case goods::LockedHeader::kGone:
      r.status = EditStatus::kGone;
      r.message = kGoneMessage;
      return r;
    case goods::LockedHeader::kChanged:
      r.status = EditStatus::kChanged;
      r.message = kChangedMessage;
      return r;
    case goods::LockedHeader::kCurrent:
      break;
  }
  *out = HeaderFrom(h.values);
  return std::nullopt;
}

// What an invoice's stored lines brought into stock, read under lock: per goods row their
// counts at their destinations.  An invoice read in from the exchange file ("STOCKED" 0)
// brought nothing, and its corrections bring nothing either; a line with a destination
// that moves nothing brought nothing.
struct StoredStock {
  bool stocked = true;
  std::map<qint64, std::vector<goods::StockMove>> moves;
};

// Asks for two extra columns, so values 0 is "ANTGAL" and values 1 is "STOCKED". The caller must
// run this before deleting the stored lines, since they are the only source of the counts to take
// back.
StoredStock ReadStoredStock(db::Connection& conn, qint64 number) {
  StoredStock s;
  const std::vector<goods::DocumentLine> lines =
      goods::ReadStoredLines(conn, QStringLiteral("FA2-2"), number, {QStringLiteral("ANTGAL"), QStringLiteral("STOCKED")}, true);
  // One line marked as stocked is enough for the whole invoice to count as stocked, and so does an
  // invoice without lines. Only when every line carries 0 is it left out of stock.
  s.stocked = lines.empty() || std::any_of(lines.begin(), lines.end(), [](const goods::DocumentLine& l) {
                return l.values.value(1).toInt() != 0;
              });
  if (!s.stocked) return s;
  for (const goods::DocumentLine& l : lines) {
    // In a mixed invoice the lines marked 0 are still passed over: with marks 1, 0, 1 only the
    // first and third are taken back.
    if (l.values.value(1).toInt() == 0) continue;
    const QString place = l.values.value(0).toString().trimmed();
    const std::optional<Destination> d = DestinationFromText(place);
    // The text must be a destination's exact name once trimmed; a text that is merely understood
    // as one is skipped like an unknown one.
    if (!d || DestinationName(*d) != place) continue;
    // A missing count throws rather than being taken as 0, because the stock could then no longer
    // be brought back to what it was before the invoice.
    if (!l.count) throw db::DbError(QStringLiteral("Stored purchase line of %1 has no count").arg(number));
    // Lines of the same goods row gather under one key, so two lines of item 12 become two moves
    // applied in one call. The map also keeps the goods rows in code order.
    s.moves[l.cod1].push_back(goods::StockMove::Take(DestinationLocation(*d), *l.count));
  }
  return s;
}

// The operator's work rows and edit copy.
void ClearWork(db::Connection& conn, qint64 ownerId) {
  goods::ClearWork(conn, {QStringLiteral("FA"), QStringLiteral("FAA")}, ownerId);
}

}  // namespace

void SetTakeBackHookForTesting(std::function<void(int)> hook) { TakeBackHook() = std::move(hook); }

StoredInvoice ReadInvoice(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"FA2\" WHERE \"NUMFA\" = ?").arg(Quoted(HeaderColumns())));
  q.add(number).exec();
  if (!q.next()) return {};
  QVariantList values;
  for (int i = 0; i < HeaderColumns().size(); ++i) values << q.value(i);
  StoredInvoice s = HeaderFrom(values);
  s.lineCount = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = ?"), {number}).toInt();
  return s;
}

// Reads without a lock, so the answer holds for the moment of reading only.
QString StoredPrintRefusal(db::Connection& conn, qint64 number, int loadedEditNo) {
  const StoredInvoice s = ReadInvoice(conn, number);
  if (!s.found) return kGoneMessage;
  if (s.editNo != loadedEditNo) return kChangedMessage;
  return {};
}

StoredInvoice LoadInvoice(db::Connection& conn, qint64 number, const LineOwner& owner, LoadMode mode) {
  db::Transaction tx(conn);
  // Cleared before the invoice is looked up, so asking for one that is gone still empties the
  // operator's rows instead of leaving the previous invoice's lines there.
  ClearWork(conn, owner.id);
  StoredInvoice s = ReadInvoice(conn, number);
  if (s.found) {
    const QString cols = Quoted(LineColumnNames());
    // The two placeholders in the SELECT list come before the one in WHERE, hence name, id,
    // number. Lines sharing a "RADEF" are put in order by "PRIMAR".
    conn.exec(QStringLiteral("INSERT INTO \"FA\" (%1, \"OPRATO\", \"OPRUID\") SELECT %1, ?, ? FROM \"FA2-2\" "
                             "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\", \"PRIMAR\"")
                  .arg(cols),
              {owner.name + QStringLiteral(""), owner.id, number});
    if (mode == LoadMode::kEdit)
      conn.exec(QStringLiteral("INSERT INTO \"FAA\" (%1, \"OPRATO\", \"OPRUID\") SELECT %1, ?, ? FROM \"FA2-2\" "
                               "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\", \"PRIMAR\"")
                    .arg(cols),
                {owner.name + QStringLiteral(""), owner.id, number});
  }
  tx.commit();
  return s;
}

void DiscardInvoiceWork(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  ClearWork(conn, ownerId);
  tx.commit();
}

// The dates are compared as text and for equality only, so both must be written the same way. With
// the option on, job code "3" on "1403/02/05" is refused an invoice of "1403/02/04", while "25" is
// let through; an invoice dated after today is refused as well.
QString ChangeRefusal(bool managementOnly, const QString& jobCode, const QString& today, const QString& invoiceDate) {
  if (!managementOnly || jobCode == QLatin1String("1") || jobCode == QLatin1String("25") || today == invoiceDate)
    return QString();
  return kOlderInvoiceMessage;
}

EditResult ReRegisterPurchase(db::Connection& conn, const InvoiceCorrection& typed, const goods::PriceLogStamp& stamp) {
  // The supplier as the list knows it, without blanks typed around the name.
  InvoiceCorrection e = typed;
  e.supplier = e.supplier.trimmed();
  EditResult r;
  auto refuse = [&r](const QString& message) {
    r.status = EditStatus::kRefused;
    r.message = message;
    return r;
  };
  // The reference is trimmed only for this test and is stored as typed; the supplier was trimmed
  // above for good.
  if (e.reference.trimmed().isEmpty() || e.supplier.trimmed().isEmpty()) return refuse(kNoHeaderMessage);
  if (!HeaderTextsFit(e.reference, e.supplier, e.notes)) return refuse(kTooLongMessage);

  db::Transaction tx(conn);
  StoredInvoice stored;
  // The header is locked before the work rows and the goods rows, and DeletePurchase also starts
  // with it, so two changes of one invoice meet here and not halfway through the stock.
  if (auto refused = LockHeader(conn, e.number, e.loadedEditNo, &stored)) return *refused;

  int bad = 0;
  const std::optional<std::vector<StoredLine>> read = detail::ReadLines(conn, e.operatorId, &bad);
  if (!read) return refuse(kBadLineMessage.arg(bad));
  const std::vector<StoredLine>& lines = *read;
  r.lineCount = int(lines.size());
  for (const StoredLine& l : lines) r.goodsSum = common::AddRials(r.goodsSum, l.lineTotal);
  if (lines.empty()) return refuse(kEmptyInvoiceMessage);
  // Compares what the screen showed with what the work rows now hold, so rows changed behind the
  // screen are not stored unseen. A value the caller leaves unset is not compared.
  if ((e.shownGoodsSum && *e.shownGoodsSum != r.goodsSum) || (e.shownLineCount && *e.shownLineCount != r.lineCount))
    return refuse(kLinesChangedMessage);
  // A discount equal to the goods sum passes: on 500000 rials 500000 is accepted and 500001
  // refused.
  if (e.discount > r.goodsSum) return refuse(kDiscountTooLargeMessage);
  // Comes after the line and discount checks because it may add the supplier to the list. It
  // writes the settled name back into e.supplier, which the lines, the header and the ledger
  // comparison below then use.
  switch (accounts::SettleSupplier(conn, e.supplier, e.addSupplier, e.supplierCode, &e.supplier)) {
    case accounts::SupplierCheck::kListed: break;
    case accounts::SupplierCheck::kEmpty: return refuse(kNoHeaderMessage);
    case accounts::SupplierCheck::kNotListed:
      r.status = EditStatus::kSupplierNotListed;
      r.message = SupplierNotListedQuestion(e.supplier);
      return r;
    case accounts::SupplierCheck::kTooLong: return refuse(kTooLongMessage);
  }
  r.grandTotal = GrandTotal(r.goodsSum, e.discount, e.levies, e.services);

  // Goods rows in code order, each once: the stored lines' counts taken back, then the
  // edited lines' brought in, so two workstations never wait for each other crosswise.  An
  // invoice that brought nothing in (read in from the exchange file) brings nothing in
  // now either, and leaves the goods rows' prices and expiry as they are.
  const StoredStock storedStock = ReadStoredStock(conn, e.number);
  if (storedStock.stocked) {
    // Union of old and new items in ascending code. With 7 and 12 stored and 3 and 12 in the work
    // rows the loop visits 3, 7, 12: 3 is only brought in, 7 only taken back, 12 both.
    std::set<qint64> items;
    for (const auto& [cod1, m] : storedStock.moves) items.insert(cod1);
    for (const StoredLine& l : lines) items.insert(l.cod1);
    int done = 0;
    for (qint64 cod1 : items) {
      if (auto it = storedStock.moves.find(cod1); it != storedStock.moves.end()) {
        goods::ApplyStockMoves(conn, cod1, it->second);
        if (const auto& hook = TakeBackHook()) hook(++done);
      }
      std::vector<StoredLine> ofItem;
      for (const StoredLine& l : lines)
        if (l.cod1 == cod1) ofItem.push_back(l);
      // Called per item, not once for all lines, so that each goods row is finished before the
      // next higher code is touched. An item no longer on the invoice is not passed on, so its
      // prices and expiry stay.
      if (!ofItem.empty()) detail::MoveStock(conn, ofItem, stamp);
    }
  }

  conn.exec(QStringLiteral("DELETE FROM \"FA2-2\" WHERE \"NUMFA\" = ?"), {e.number});
  const QString cols = Quoted(LineColumnNames().mid(0, 12) + LineColumnNames().mid(13));  // all but DATAAN
  // Bound by position: the leading values follow the SELECT list, then come the owner and the keys
  // for the IN list. Time and date come from the locked header, not from the edit. One stock mark
  // goes to all lines, so a mixed invoice leaves here wholly stocked.
  QVariantList values = {e.number, stored.time, stored.date, e.supplier + QStringLiteral(""),
                         storedStock.stocked ? 1 : 0, QStringLiteral(""), kNoExpiry, e.operatorId};
  for (const StoredLine& l : lines) values << l.rid;
  conn.exec(QStringLiteral("INSERT INTO \"FA2-2\" (\"NUMFA\", \"SAAT\", \"TARIKH\", \"NUMEFR\", \"STOCKED\", \"DATAAN\", %1) "
                           "SELECT ?, ?, ?, ?, ?, COALESCE(NULLIF(\"DATAAN\", ?), ?), %1 FROM \"FA\" "
                           "WHERE \"OPRUID\" = ? AND \"RID\" IN (%2)")
                .arg(cols, detail::KeyList(lines)),
            values);
  // Raising "EDITNO" is what makes copies loaded elsewhere stale: two stations load edition 2, the
  // first to save makes it 3, and the second is refused as changed. The first registration's
  // operator, time and date are not in the list and so stay.
  conn.exec(QStringLiteral("UPDATE \"FA2\" SET \"NUMFAM\" = ?, \"NUMEFR\" = ?, \"JAMBAH\" = ?, \"TAKHFI\" = ?, "
                           "\"AVAREZ\" = ?, \"KHDAMA\" = ?, \"JAMTOT\" = ?, \"TOZIHT\" = ?, \"VRAISH\" = ?, "
                           "\"NUMEOV\" = ?, \"SAATV\" = ?, \"TARIKV\" = ?, \"EDITNO\" = \"EDITNO\" + 1 "
                           "WHERE \"NUMFA\" = ?"),
            {e.reference, e.supplier, r.goodsSum, e.discount, e.levies, e.services, r.grandTotal,
             e.notes + QStringLiteral(""), kEdited, e.editorName + QStringLiteral(""),
             e.editTime + QStringLiteral(""), e.editDate + QStringLiteral(""), e.number});
  // The entry's supplier and reference follow only a change made on the invoice.
  accounts::EntryUpdate ledger{{}, {}, r.grandTotal};
  if (e.supplier != stored.supplier) ledger.partyName = e.supplier;
  if (e.reference != stored.reference) ledger.reference = e.reference;
  r.ledger = accounts::UpdateUnsettledEntry(conn, accounts::entry_kind::kPurchase, e.number, ledger);
  // A settled entry does not stop the correction: the status stays kDone and the note tells the
  // operator that the supplier's account was not changed.
  if (r.ledger == accounts::EntryChange::kSettled) r.ledgerNote = kSettledEditNote;
  // Within the transaction, so the work rows go only together with a stored correction; after a
  // refusal they are still there to be put right.
  ClearWork(conn, e.operatorId);
  tx.commit();
  return r;
}

EditResult DeletePurchase(db::Connection& conn, const InvoiceDeletion& d) {
  EditResult r;
  db::Transaction tx(conn);
  StoredInvoice stored;
  if (auto refused = LockHeader(conn, d.number, d.loadedEditNo, &stored)) return *refused;
  // Must run while the header row still exists, before the deletes below.
  db::LogDeletion(conn, QStringLiteral("FA2"), QStringLiteral("ZFA2"), QStringLiteral("NUMFA"), d.number,
                  {QStringLiteral("OPRATO"), d.operatorName, QStringLiteral("SAATV"), d.time, QStringLiteral("TARIKV"),
                   d.date});
  int done = 0;
  // The map yields goods rows in ascending code, the same order as the re-registration, so the two
  // do not wait for each other crosswise. An invoice that was never stocked gives an empty map and
  // moves nothing.
  for (const auto& [cod1, moves] : ReadStoredStock(conn, d.number).moves) {
    goods::ApplyStockMoves(conn, cod1, moves);
    if (const auto& hook = TakeBackHook()) hook(++done);
  }
  // Counted before the delete, as the result reports how many lines went.
  r.lineCount = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = ?"), {d.number}).toInt();
  conn.exec(QStringLiteral("DELETE FROM \"FA2-2\" WHERE \"NUMFA\" = ?"), {d.number});
  conn.exec(QStringLiteral("DELETE FROM \"FA2\" WHERE \"NUMFA\" = ?"), {d.number});
  r.ledger = accounts::RemoveUnsettledEntry(conn, accounts::entry_kind::kPurchase, d.number);
  if (r.ledger == accounts::EntryChange::kSettled) r.ledgerNote = kSettledDeleteNote;
  ClearWork(conn, d.operatorId);
  // Taken from the header read under lock, since its row is gone by now.
  r.goodsSum = stored.goodsSum;
  r.grandTotal = stored.grandTotal;
  tx.commit();
  return r;
}

PurchaseEditLock::PurchaseEditLock(db::Connection& conn)
    : goods::DocumentEditHold(conn, {0x46413245 /* "FA2E" */, QStringLiteral(".purchases.lock"), kInEditMessage}) {}

}  // namespace purchases
