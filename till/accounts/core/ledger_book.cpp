/*
 * Adds, edits and removes ledger entries ("HESAAB") and their payments ("HESSA1"), and builds the
 * searches, counts and balances read from them. Typed fields are checked before a transaction
 * opens, a supplier's name inside it, and a refusal returns as a BookResult before the commit. A
 * payment's row and its entry's paid side and settlement mark change together, the entry being
 * locked first. The search, the count and LedgerBalance share one set of conditions, so they cover
 * the same rows.
 */
#include "till/accounts/core/ledger_book.h"

#include <limits>

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "till/accounts/core/ledger.h"

namespace accounts {
namespace {

// One hook for the whole process, empty until the setter below fills it. The reference is to the
// static itself, so assigning to it replaces what RecordPayment calls.
std::function<void(db::Connection&)>& afterPaymentRowHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

BookResult refused(BookResult::Status status, const QString& message) { return {status, message, 0}; }
BookResult badInput(const QString& message) { return refused(BookResult::kBadInput, message); }

// A purchase's or purchase return's party through the supplier list: nothing when it may
// be written (*party then as the list spells it), else the refusal.
std::optional<BookResult> SupplierRefusal(db::Connection& conn, QString* party, bool addAgreed) {
  // *party is input and output at once: SettleSupplier takes a trimmed copy before it writes the
  // listed spelling back. A supplier added here gets an empty code. The call belongs inside the
  // transaction that writes the entry, because the supplier's row is locked only until that ends.
  switch (SettleSupplier(conn, *party, addAgreed, QString(), party)) {
    case SupplierCheck::kListed: return std::nullopt;
    case SupplierCheck::kEmpty: return badInput(QStringLiteral("نام فروشنده را وارد کنيد."));
    case SupplierCheck::kNotListed: return refused(BookResult::kSupplierNotListed, SupplierNotListedQuestion(*party));
    case SupplierCheck::kTooLong: break;
  }
  return badInput(SupplierEditMessage(SupplierEdit::kTooLong));
}

const QString kTooLarge = QStringLiteral("مبلغ بيش از اندازه بزرگ است.");
const QString kTotalCaption = QStringLiteral("قيمت کل فاکتور");
const QString kCashCaption = QStringLiteral("مبلغ نقدي");
const QString kChequeCaption = QStringLiteral("مبلغ غير نقدي");

// Tested by subtraction, since adding first could overflow a signed integer, which is undefined.
// With b = 5, a may be up to the maximum less 5, where the sum is the maximum itself; one more is
// refused.
bool fitsSum(common::Rials a, common::Rials b) {
  return !(b > 0 && a > std::numeric_limits<common::Rials>::max() - b) &&
         !(b < 0 && a < std::numeric_limits<common::Rials>::min() - b);
}

// Blank: 0; otherwise whole rials from 0 up.
bool parseAmount(const QString& text, common::Rials* out) {
  // *out is written only on success. Document numbers are read through here too, so a blank one
  // becomes 0, the value that stands for no number.
  if (text.trimmed().isEmpty()) {
    *out = 0;
    return true;
  }
  const auto parsed = common::ParseRials(text.trimmed());
  if (!parsed || *parsed < 0) return false;
  *out = *parsed;
  return true;
}

QString sideColumn(bool debit) { return debit ? QStringLiteral("BEDHKR") : QStringLiteral("BESTAN"); }

// Positions follow the column list of kRowColumns; a column added or moved there has to be moved
// here as well.
LedgerRow rowFrom(db::Query& q) {
  LedgerRow r;
  r.key = q.value(0).toLongLong();
  r.kind = q.value(1).toString();
  r.partyName = q.value(2).toString();
  r.reference = q.value(3).toString();
  r.documentNumber = q.value(4).toLongLong();
  r.date = q.value(5).toString();
  r.time = q.value(6).toString();
  r.total = q.value(7).toLongLong();
  r.debit = q.value(8).toLongLong();
  r.credit = q.value(9).toLongLong();
  r.status = q.value(10).toString();
  r.edits = q.value(11).toInt();
  r.typedOnWindow = q.value(12).toInt() == 1;
  return r;
}

// Numbers that hold nothing read as 0, so a LedgerRow cannot tell a missing "SHOMAR" from a stored
// 0; ChangeEntry allows for both.
const char* const kRowColumns =
    "SELECT \"PRIMAR\", \"NOEFAC\", \"NUMEFR\", \"NUMFAM\", COALESCE(\"SHOMAR\", 0), \"TARIKH\", \"SAAT\", "
    "COALESCE(\"JAMTOT\", 0), COALESCE(\"BEDHKR\", 0), COALESCE(\"BESTAN\", 0), \"SABT\", COALESCE(\"VRAESH\", 0), "
    "\"DASTI\" FROM \"HESAAB\" WHERE \"PRIMAR\" = ?";

std::optional<LedgerRow> readRow(db::Connection& conn, qint64 key, bool lock) {
  db::Query q(conn, QString::fromLatin1(kRowColumns) + (lock ? conn.dialect().lockRowsSuffix() : QString()));
  q.add(key).exec();
  if (!q.next()) return std::nullopt;
  return rowFrom(q);
}

// The conditions of a search, with their named values.
db::FilterConditions searchConditions(const LedgerSearch& s) {
  db::FilterConditions w;
  // Digits typed on a Persian keyboard find the Latin digits the numbers and dates are
  // stored with.
  auto begins = [&](const char* column, const QString& typed, bool number) {
    if (typed.trimmed().isEmpty()) return;
    const QString text = number || qstrcmp(column, "TARIKH") == 0 ? common::LatinDigits(typed) : typed;
    const QString col = db::Dialect::quote(QLatin1String(column));
    // A number is cast to text to be matched by its leading digits: 12 finds 12, 120 and 1250.
    w.prefix(number ? QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(col) : col, text);
  };
  // The party's name typed on either keyboard finds it (db/text_fold.h).  Entries written
  // before the ledger kept a supplier's whole name hold its first 100 letters: a longer
  // name finds them, and its whole entries, by those.
  if (!s.partyName.trimmed().isEmpty()) {
    constexpr int kPartyKeptBefore = 100;
    w.namePrefix(QStringLiteral("\"NUMEFR\""), s.partyName.left(kPartyKeptBefore));
  }
  begins("NUMFAM", s.reference, false);
  begins("SHOMAR", s.documentNumber, true);
  begins("TARIKH", s.date, false);
  begins("JAMTOT", s.total, true);
  begins("BEDHKR", s.debit, true);
  begins("BESTAN", s.credit, true);
  begins("SABT", s.status, false);
  begins("NOEFAC", s.kind, false);
  // Dates are zero-padded yyyy/mm/dd text, so comparing text orders them by calendar: 1403/07/15
  // comes before 1403/10/01. Both ends of the range are included.
  if (!s.from.trimmed().isEmpty())
    w.compare(QStringLiteral("\"TARIKH\""), QStringLiteral(">="), common::LatinDigits(s.from.trimmed()));
  if (!s.to.trimmed().isEmpty())
    w.compare(QStringLiteral("\"TARIKH\""), QStringLiteral("<="), common::LatinDigits(s.to.trimmed()));
  return w;
}

}  // namespace

// A kind left out of this list is refused by AddTypedEntry and RecordPayment, and DeletePayment
// removes its payment without touching the entry's sums.
const std::vector<QString>& EntryKinds() {
  static const std::vector<QString> kinds = {entry_kind::kPurchase, entry_kind::kPurchaseReturn, entry_kind::kSale,
                                             entry_kind::kExpense, entry_kind::kServices};
  return kinds;
}

bool IsEntryKind(const QString& kind) {
  for (const QString& k : EntryKinds())
    if (k == kind) return true;
  return false;
}

// A payment goes to the side opposite the total. A purchase of 1,000 puts 1,000 into "BESTAN";
// paying 400 puts 400 into "BEDHKR", and the balance, credit less debit, is 600.
bool PaymentIsDebit(const QString& kind) { return TotalIsCredit(kind); }

std::optional<LedgerRow> ReadLedgerRow(db::Connection& conn, qint64 key) { return readRow(conn, key, false); }

// The first failing check decides the message. A purchase needs both party and reference, a
// purchase return the party alone, the other kinds neither. The operator's name is not set here,
// so the entry stores it empty.
BookResult AddTypedEntry(db::Connection& conn, const TypedEntry& e) {
  if (!IsEntryKind(e.kind)) return badInput(QStringLiteral("نوع فاکتور را انتخاب کنيد."));
  if (KindNamesSupplier(e.kind) && e.partyName.trimmed().isEmpty())
    return badInput(QStringLiteral("نام فروشنده را وارد کنيد."));
  if (e.kind == entry_kind::kPurchase && e.reference.trimmed().isEmpty())
    return badInput(QStringLiteral("شماره فاکتور مرجع را وارد کنيد."));
  const QString date = common::LatinDigits(e.date.trimmed());
  if (!common::IsValidShamsiDate(date))
    return badInput(QStringLiteral("تاريخ فاکتور را به صورت 1403/07/15 وارد کنيد."));
  common::Rials total = 0, number = 0;
  if (common::AmountAbove(e.total, common::kMaxBookAmount)) return badInput(common::AmountTooLargeRefusal(kTotalCaption, common::kMaxBookAmount));
  if (!parseAmount(e.total, &total) || total <= 0)
    return badInput(QStringLiteral("قيمت کل فاکتور را به ريال و بيشتر از صفر وارد کنيد."));
  if (!parseAmount(e.documentNumber, &number)) return badInput(QStringLiteral("شماره فاکتور بايد عدد باشد."));

  LedgerEntry entry;
  entry.kind = e.kind;
  entry.partyName = e.partyName.trimmed();
  entry.reference = e.reference.trimmed();
  entry.documentNumber = number;
  entry.time = e.time;
  entry.date = date;
  entry.total = total;
  // A supplier added for this entry is committed together with it, and entry.partyName takes the
  // listed spelling before the row is written.
  db::Transaction tx(conn);
  if (KindNamesSupplier(e.kind))
    if (auto refusal = SupplierRefusal(conn, &entry.partyName, e.addSupplier)) return *refusal;
  const qint64 key = AppendLedgerEntry(conn, entry);
  // AppendLedgerEntry leaves "DASTI" at its default 0, as for a document's entry. The mark lets
  // ChangeEntry accept a new number later and makes it require a purchase's reference.
  conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET \"DASTI\" = 1 WHERE \"PRIMAR\" = ?"), {key});
  tx.commit();
  return {BookResult::kDone, {}, key};
}

BookResult ChangeEntry(db::Connection& conn, const LedgerRow& read, const EntryEdit& edit) {
  const QString date = common::LatinDigits(edit.date.trimmed());
  if (!common::IsValidShamsiDate(date))
    return badInput(QStringLiteral("تاريخ فاکتور را به صورت 1403/07/15 وارد کنيد."));
  common::Rials number = 0;
  if (!parseAmount(edit.documentNumber, &number)) return badInput(QStringLiteral("شماره فاکتور بايد عدد باشد."));
  // A document's entry is found by its number and kind, so a changed number would cut it off from
  // later corrections and removal by its document.
  if (!read.typedOnWindow && number != read.documentNumber)
    return badInput(QStringLiteral("شماره اين فاکتور از سند خريد يا برگشت آن است و تغيير نمي کند."));
  // A purchase entry appended by a document may keep a blank reference; one typed on the window
  // may not.
  if (read.kind == entry_kind::kPurchase &&
      (edit.partyName.trimmed().isEmpty() || (read.typedOnWindow && edit.reference.trimmed().isEmpty())))
    return badInput(QStringLiteral("نام فروشنده و شماره فاکتور مرجع را وارد کنيد."));
  // Only the texts changed here are written, each while it still holds what was read: a
  // change made meanwhile elsewhere to another of them is kept.  The count of edits moves
  // with every edit written.
  db::RowValues seen;
  seen.set(QStringLiteral("NUMEFR"), read.partyName);
  seen.set(QStringLiteral("NUMFAM"), read.reference);
  seen.set(QStringLiteral("TARIKH"), read.date);
  // An entry without a number was read as 0, whether it holds 0 or nothing.
  if (read.documentNumber != 0) seen.set(QStringLiteral("SHOMAR"), read.documentNumber);
  db::Transaction tx(conn);
  // A supplier's entry changed to another party names a supplier of the list, as the list
  // spells it.
  QString party = edit.partyName.trimmed();
  // A party left as it was is not looked up, so an entry whose supplier is not in the list can
  // still have its date or reference changed.
  if (KindNamesSupplier(read.kind) && party != read.partyName)
    if (auto refusal = SupplierRefusal(conn, &party, edit.addSupplier)) return *refusal;
  db::RowEdit change(QStringLiteral("HESAAB"), QStringLiteral("PRIMAR"), read.key, &seen);
  change.set(QStringLiteral("NUMEFR"), party).set(QStringLiteral("NUMFAM"), edit.reference.trimmed());
  change.set(QStringLiteral("TARIKH"), date);
  if (number != read.documentNumber) change.set(QStringLiteral("SHOMAR"), number);
  // The number was read as 0 and is not among the seen values, so this condition guards it
  // instead: typing 57 does not overwrite a 40 stored meanwhile, while both 0 and an empty column
  // still match.
  if (number != read.documentNumber && read.documentNumber == 0) change.where(QStringLiteral("COALESCE(\"SHOMAR\", 0) = 0"));
  const db::RowEdit::Outcome outcome = change.write(conn);
  if (outcome == db::RowEdit::Outcome::kRefused)
    return refused(BookResult::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  if (outcome == db::RowEdit::Outcome::kWritten)
    conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET \"VRAESH\" = COALESCE(\"VRAESH\", 0) + 1 WHERE \"PRIMAR\" = ?"),
              {read.key});
  tx.commit();
  return {};
}

BookResult RemoveEntry(db::Connection& conn, const db::RowValues& listed) {
  const qint64 key = listed.value(QStringLiteral("PRIMAR")).toLongLong();
  const db::RowDelete deletion(QStringLiteral("HESAAB"), QStringLiteral("PRIMAR"), key, listed);
  db::Transaction tx(conn);
  // The entry first, held as listed (its count of edits among its values), then its payments.
  if (!deletion.held(conn)) return refused(BookResult::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  // Payment rows are counted instead of trusting "SABT". RecordPayment locks the same entry before
  // it inserts, so a payment made meanwhile is either counted here or finds the entry gone.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"HESSA1\" WHERE \"PRIMA1\" = ?"), {key}).toLongLong() > 0)
    return refused(BookResult::kHasPayments, kEntryHasPaymentsMessage);
  if (deletion.run(conn) == db::RowDelete::Outcome::kRefused)
    return refused(BookResult::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  tx.commit();
  return {};
}

// Two blanks give two zeros and succeed; RecordPayment is what refuses a payment of nothing. When
// the cheque amount is malformed, draft->cash has been written already, so the draft counts only
// after a done result.
BookResult ParsePaymentAmounts(const QString& cash, const QString& cheque, PaymentDraft* draft) {
  // A number beyond the books' bound is told as such, by its field, not as a malformed one.
  if (common::AmountAbove(cash, common::kMaxBookAmount)) return badInput(common::AmountTooLargeRefusal(kCashCaption, common::kMaxBookAmount));
  if (common::AmountAbove(cheque, common::kMaxBookAmount)) return badInput(common::AmountTooLargeRefusal(kChequeCaption, common::kMaxBookAmount));
  if (!parseAmount(cash, &draft->cash)) return badInput(QStringLiteral("مبلغ نقدي را به ريال و بدون اعشار وارد کنيد."));
  if (!parseAmount(cheque, &draft->cheque))
    return badInput(QStringLiteral("مبلغ غير نقدي را به ريال و بدون اعشار وارد کنيد."));
  return {};
}

void SetAfterPaymentRowHookForTesting(std::function<void(db::Connection&)> hook) { afterPaymentRowHook() = std::move(hook); }

BookResult RecordPayment(db::Connection& conn, qint64 entryKey, const PaymentDraft& p) {
  // One of the two amounts may be 0, not both. The bounds are checked again because a draft need
  // not come from ParsePaymentAmounts.
  if (p.cash < 0 || p.cheque < 0 || (p.cash == 0 && p.cheque == 0))
    return badInput(QStringLiteral("مبلغ نقدي يا غير نقدي را وارد کنيد."));
  if (p.cash > common::kMaxBookAmount) return badInput(common::AmountTooLargeRefusal(kCashCaption, common::kMaxBookAmount));
  if (p.cheque > common::kMaxBookAmount)
    return badInput(common::AmountTooLargeRefusal(kChequeCaption, common::kMaxBookAmount));
  if (!fitsSum(p.cash, p.cheque)) return badInput(kTooLarge);
  const QString due = p.dueDate.trimmed();
  // A full yyyy/mm/dd has ten characters, so 1403/07 gets this message, while 1403/12/31, complete
  // but no day of the calendar, gets the next. A payment in cash alone skips both tests.
  if (p.cheque > 0 && due.size() < 10) return badInput(QStringLiteral("موعد چک را با سال، ماه و روز کامل انتخاب کنيد."));
  if (p.cheque > 0 && !common::IsValidShamsiDate(due))
    return badInput(QStringLiteral("موعد چک %1 در تقويم نيست؛ روز آن را دوباره انتخاب کنيد.").arg(due));
  const common::Rials sum = p.cash + p.cheque;

  db::Transaction tx(conn);
  // Locked before the payment is written, so two payments on one entry follow one another, and the
  // side tested for overflow below is the side added to.
  const auto entry = readRow(conn, entryKey, true);
  if (!entry) return refused(BookResult::kChangedElsewhere, kEntryGoneMessage);
  // TotalIsCredit takes an unknown kind for a debit one, which would put the payment on the credit
  // side; it is stopped here instead.
  if (!IsEntryKind(entry->kind)) return badInput(QStringLiteral("نوع اين فاکتور شناخته نيست؛ پرداخت ثبت نشد."));
  const bool debit = PaymentIsDebit(entry->kind);
  if (!fitsSum(debit ? entry->debit : entry->credit, sum)) return badInput(kTooLarge);

  // The payment keeps its own copy of the entry's kind, party, reference, number, date and time as
  // they stand under the lock. "TARCHK" becomes "0" when there is no valid due date, which the
  // checks above allow only without a cheque. "PASS" starts empty; DeletePayment refuses once it
  // marks the cheque as cashed.
  const QVariant key = db::InsertRow(
      conn, QStringLiteral("HESSA1"),
      {{QStringLiteral("PRIMA1"), entryKey},
       {QStringLiteral("NOEFAC"), entry->kind},
       {QStringLiteral("NUMFAM"), entry->reference},
       {QStringLiteral("NUMEFR"), entry->partyName},
       {QStringLiteral("SAAT"), entry->time},
       {QStringLiteral("TARIKH"), entry->date},
       {QStringLiteral("SHOMAR"), entry->documentNumber},
       {QStringLiteral("NAGHDI"), p.cash},
       {QStringLiteral("CHKI"), p.cheque},
       {QStringLiteral("TARCHK"), common::IsValidShamsiDate(due) ? due : QStringLiteral("0")},
       {QStringLiteral("TOZCHK"), p.description.isNull() ? QStringLiteral("") : p.description},
       {QStringLiteral("PASS"), QStringLiteral("")},
       {QStringLiteral("BANK"), QStringLiteral("")}},
      QStringLiteral("RID"));
  // Runs after the payment's row and before the entry's update, with neither committed, so a test
  // can step in between the two writes.
  if (afterPaymentRowHook()) afterPaymentRowHook()(conn);
  const QString side = sideColumn(debit);
  // "SABT" says that a payment exists, not that the total is covered: a purchase of 1,000,000 paid
  // 300,000 in cash and 200,000 by cheque has "BEDHKR" 500,000 and is settled. A later payment
  // adds to the same side. The other side only turns from nothing into 0.
  conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET \"%1\" = COALESCE(\"%1\", 0) + ?, \"%2\" = COALESCE(\"%2\", 0), "
                           "\"SABT\" = ? WHERE \"PRIMAR\" = ?")
                .arg(side, sideColumn(!debit)),
            {sum, kSettled, entryKey});
  tx.commit();
  return {BookResult::kDone, {}, key.toLongLong()};
}

BookResult DeletePayment(db::Connection& conn, qint64 paymentKey, const db::RowValues& listed) {
  db::Transaction tx(conn);
  // Read without a lock, merely to learn which entry to lock; the payment is read again under its
  // own lock below. A cheque row tied to no entry holds nothing here and is answered as a payment
  // that is gone.
  const QVariant entryKey =
      conn.scalar(QStringLiteral("SELECT \"PRIMA1\" FROM \"HESSA1\" WHERE \"RID\" = ?"), {paymentKey});
  if (!entryKey.isValid() || entryKey.isNull()) return refused(BookResult::kChangedElsewhere, kPaymentGoneMessage);
  // The entry first, then its payment: the order every change of a payment takes.
  const auto entry = readRow(conn, entryKey.toLongLong(), true);
  db::Query q(conn, QStringLiteral("SELECT COALESCE(\"NAGHDI\", 0), COALESCE(\"CHKI\", 0), \"PASS\" FROM \"HESSA1\" "
                                   "WHERE \"RID\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(paymentKey).exec();
  if (!q.next()) return refused(BookResult::kChangedElsewhere, kPaymentGoneMessage);
  if (q.value(2).toString() == QStringLiteral("پاس شد"))
    return refused(BookResult::kChequeCashed, QStringLiteral("چک اين پرداخت از بانک پاس شده است و حذف نمي شود."));
  // Taken from the locked row, not from listed, so the entry gives back the amount the payment
  // holds now.
  const common::Rials sum = q.value(0).toLongLong() + q.value(1).toLongLong();
  q.raw().finish();
  if (db::RowDelete(QStringLiteral("HESSA1"), QStringLiteral("RID"), paymentKey, listed).run(conn) ==
      db::RowDelete::Outcome::kRefused)
    return refused(BookResult::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  // With the entry missing or its kind unknown there is no side to take the amount from, and the
  // payment alone is removed.
  if (entry && IsEntryKind(entry->kind)) {
    // The entry is unsettled again when its paid side comes back to exactly 0.
    const QString side = sideColumn(PaymentIsDebit(entry->kind));
    // The right-hand sides see the row as it was before the update, so the CASE repeats the
    // subtraction. With 500,000 paid, deleting 500,000 leaves 0 and unsettles the entry, which its
    // document may then correct again; deleting 200,000 leaves 300,000 and "SABT" stays.
    conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET \"SABT\" = CASE WHEN COALESCE(\"%1\", 0) - ? = 0 THEN ? ELSE \"SABT\" END, "
                             "\"%1\" = COALESCE(\"%1\", 0) - ?, \"VRAESH\" = COALESCE(\"VRAESH\", 0) + 1 WHERE \"PRIMAR\" = ?")
                  .arg(side),
              {sum, kUnsettled, sum, entry->key});
  }
  tx.commit();
  return {};
}

BookResult ChangePaymentDescription(db::Connection& conn, qint64 paymentKey, const QString& description,
                                    const QString* read) {
  // With read given, the description is replaced only while it still holds that text. Without it
  // the new text overwrites whatever is there, and a refusal is reported as the payment being
  // gone.
  db::RowValues seen;
  if (read) seen.set(QStringLiteral("TOZCHK"), *read);
  db::RowEdit edit(QStringLiteral("HESSA1"), QStringLiteral("RID"), paymentKey, read ? &seen : nullptr);
  edit.set(QStringLiteral("TOZCHK"), description.isNull() ? QStringLiteral("") : description);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
    return refused(BookResult::kChangedElsewhere, read ? db::Dataset::kRowChangedElsewhere : kPaymentGoneMessage);
  return {};
}

// columns goes into the SQL as it stands, so it must be a column list written in code; the search
// texts travel as bound values. Entries of the same date and time follow their key, which keeps
// the order fixed.
Statement LedgerSearchStatement(const LedgerSearch& search, const QString& columns) {
  const db::FilterConditions w = searchConditions(search);
  return {QStringLiteral("SELECT %1 FROM \"HESAAB\"").arg(columns) + w.where() +
              QStringLiteral(" ORDER BY \"TARIKH\", \"SAAT\", \"PRIMAR\""),
          w.values()};
}

Statement AllEntriesStatement() { return LedgerSearchStatement(LedgerSearch{}); }

qint64 CountEntries(db::Connection& conn, const LedgerSearch& search) {
  const db::FilterConditions w = searchConditions(search);
  db::Query q(conn, QStringLiteral("SELECT COUNT(*) FROM \"HESAAB\"") + w.where());
  for (const auto& [name, value] : w.values()) q.bind(name, value);
  q.exec();
  return q.next() ? q.value(0).toLongLong() : 0;
}

Balance BalanceOf(common::Rials debit, common::Rials credit, qint64 count) {
  common::RialsSum d, c;
  d.add(debit);
  c.add(credit);
  return BalanceOf(d, c, count);
}

Balance BalanceOf(const common::RialsSum& debit, const common::RialsSum& credit, qint64 count) {
  Balance b;
  b.count = count;
  common::Rials d = 0;
  // The least 64-bit number is excluded because negating it for the amount would overflow. When
  // the figures do not fit, only the count and fits = false are filled in.
  if (!debit.fits() || !credit.fits() || __builtin_sub_overflow(credit.value(), debit.value(), &d) ||
      d == std::numeric_limits<common::Rials>::min()) {
    b.fits = false;
    return b;
  }
  b.debit = debit.value();
  b.credit = credit.value();
  // Credit 1,000 and debit 400 give d = 600, side "بس" and amount 600; credit 400 and debit 1,000
  // give -600, side "بد" and again 600, since the amount carries no sign.
  b.side = d > 0 ? QStringLiteral("بس") : d < 0 ? QStringLiteral("بد") : QStringLiteral("-");
  b.amount = d < 0 ? -d : d;
  return b;
}

// Summed here, not by SUM(): the database's sum of 64-bit columns fails (SQLite) or
// leaves 64 bits (PostgreSQL's numeric) where rows stored before the bound add past it.
Balance LedgerBalance(db::Connection& conn, const LedgerSearch& search) {
  const db::FilterConditions w = searchConditions(search);
  db::Query q(conn, QStringLiteral("SELECT COALESCE(\"BEDHKR\", 0), COALESCE(\"BESTAN\", 0) FROM \"HESAAB\"") +
                        w.where());
  for (const auto& [name, value] : w.values()) q.bind(name, value);
  q.exec();
  common::RialsSum debit, credit;
  qint64 count = 0;
  while (q.next()) {
    ++count;
    debit.add(q.value(0).toLongLong());
    credit.add(q.value(1).toLongLong());
  }
  return BalanceOf(debit, credit, count);
}

Balance ListBalance(db::Dataset& rows) {
  // Adds up the rows the dataset holds instead of querying the ledger. A column absent from it
  // leaves that side at 0, and a closed dataset counts no rows.
  const int d = rows.fieldIndex(QStringLiteral("BEDHKR")), c = rows.fieldIndex(QStringLiteral("BESTAN"));
  const int n = rows.isOpen() ? rows.recordCount() : 0;
  common::RialsSum debit, credit;
  for (int r = 0; r < n; ++r) {
    if (d >= 0) debit.add(rows.valueAt(r, d).toLongLong());
    if (c >= 0) credit.add(rows.valueAt(r, c).toLongLong());
  }
  return BalanceOf(debit, credit, n);
}

Statement PaymentsStatement(qint64 entryKey) {
  return {QStringLiteral("SELECT * FROM \"HESSA1\" WHERE \"PRIMA1\" = :entry ORDER BY \"RID\""),
          {{QStringLiteral(":entry"), entryKey}}};
}

Statement PaymentStatement(qint64 paymentKey) {
  return {QStringLiteral("SELECT * FROM \"HESSA1\" WHERE \"RID\" = :payment"), {{QStringLiteral(":payment"), paymentKey}}};
}

std::vector<db::Migration> LedgerBookMigrations() {
  // AccountsMigrations places this step after the one that creates "HESAAB" and before the one
  // that widens the "NUMEFR" columns made here. The columns added to "HESSA1" are NOT NULL with a
  // default, so cheque rows already stored get a value; "PRIMA1" is the exception, empty on a
  // cheque of no entry.
  return {
      // Payments and cheques on the shell's cheque table, the bank accounts, and the mark
      // of entries typed on the accounts window.  Amount sides hold a number on every row.
      // The shell creates the cheque table for its reminder; a database without the shell's
      // tables (a module's own tests) gets it here.
      {"accounts", 2,
       {"CREATE TABLE IF NOT EXISTS \"HESSA1\" (\"RID\" {ID}, \"TARCHK\" VARCHAR(10))",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"PRIMA1\" BIGINT",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"NOEFAC\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"NUMFAM\" VARCHAR(100) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"NUMEFR\" VARCHAR(100) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"SAAT\" VARCHAR(15) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"TARIKH\" VARCHAR(15) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"NAGHDI\" BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"CHKI\" BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"TOZCHK\" VARCHAR(2000) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"PASS\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"BANK\" VARCHAR(50) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"SHOMAR\" BIGINT NOT NULL DEFAULT 0",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"NUMEOP\" VARCHAR(100) NOT NULL DEFAULT ''",
        "ALTER TABLE \"HESSA1\" ADD COLUMN \"OPRATO\" VARCHAR(100) NOT NULL DEFAULT ''",
        "CREATE INDEX \"HESSA1_PRIMA1\" ON \"HESSA1\" (\"PRIMA1\")",
        "ALTER TABLE \"HESAAB\" ADD COLUMN \"DASTI\" INTEGER NOT NULL DEFAULT 0",
        "UPDATE \"HESAAB\" SET \"BEDHKR\" = 0 WHERE \"BEDHKR\" IS NULL",
        "UPDATE \"HESAAB\" SET \"BESTAN\" = 0 WHERE \"BESTAN\" IS NULL",
        "UPDATE \"HESAAB\" SET \"JAMTOT\" = 0 WHERE \"JAMTOT\" IS NULL",
        "CREATE TABLE \"HBANK\" (\"PRIMAR\" {ID}, \"BANK\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"TARCHK\" VARCHAR(15) NOT NULL DEFAULT '', \"MANDH\" BIGINT NOT NULL DEFAULT 0, "
        "\"BARDST\" BIGINT NOT NULL DEFAULT 0, \"VAREZ\" BIGINT NOT NULL DEFAULT 0, "
        "\"NUMEFR\" VARCHAR(100) NOT NULL DEFAULT '', \"NUMFAM\" VARCHAR(100) NOT NULL DEFAULT '', "
        "\"SHOMAR\" VARCHAR(50) NOT NULL DEFAULT '', \"NOEFAC\" VARCHAR(50) NOT NULL DEFAULT '', "
        "\"TARIKH\" VARCHAR(15) NOT NULL DEFAULT '', \"SAAT\" VARCHAR(15) NOT NULL DEFAULT '', "
        "\"TOZCHK\" VARCHAR(2000) NOT NULL DEFAULT '', \"MAKOS\" INTEGER NOT NULL DEFAULT 0, "
        "\"CHEQUE\" BIGINT, \"REVERSES\" BIGINT)",
        "CREATE INDEX \"HBANK_BANK\" ON \"HBANK\" (\"BANK\", \"PRIMAR\")"},
       {}},
  };
}

}  // namespace accounts
