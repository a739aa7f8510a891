/*
 * Keeps a running balance for each bank by appending rows to "HBANK", each storing the balance
 * that follows it. Cheque withdrawals, free operations and reversals share one sequence: open a
 * transaction, lock the bank, read the last balance, check the new one, append the row, commit.
 * The lock must come before the balance is read, and refusals are returned before the first write.
 * Clearing a bank takes the same lock, then deletes its rows. The statement functions only build
 * SQL and its binds for a caller to run.
 */
#include "till/accounts/core/bank.h"

#include <limits>

#include "app/core/user_admin.h"
#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace accounts {
namespace {

// Returns a reference to one function-local static, so the setter replaces the very hook that
// appendRow calls. It starts empty, which is why appendRow tests it first.
std::function<void(db::Connection&)>& afterBankRowHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// The advisory lock space of the bank accounts on PostgreSQL; the second key is the bank.
constexpr int kBankLockSpace = 7101;

// Key and balance are 0 in a refusal, so callers must look at the status before using either.
BankResult refused(BankResult::Status status, const QString& message) { return {status, message, 0, 0}; }

const QString kUnknownBank = QStringLiteral("بانک را انتخاب کنيد.");
const QString kBalanceCaption = QStringLiteral("مانده حساب");

// Waits for any other operation on the bank to end (on SQLite the write transaction
// already holds the whole database).
void lockBank(db::Connection& conn, int bankNumber) {
  // The lock lasts until the transaction ends, so this must be called after the transaction is
  // opened. A lock on existing rows would not do, because a bank without rows has nothing to lock.
  // Bank 3 takes the pair (7101, 3) and does not hold up bank 4. The casts select the function's
  // form with two integer keys.
  if (conn.dialect().isPostgres())
    conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS INTEGER), CAST(? AS INTEGER))"),
                {kBankLockSpace, bankNumber});
}

// A bank's balance ("MANDH") stays within the books' eighteen digits either way: the
// report and the window show it whole, and a listing's sums of its rows fit 64 bits.
bool add(common::Rials a, common::Rials b, common::Rials* out) {
  common::Rials sum = 0;
  // Overflow is tested first, since a wrapped sum could fall back inside the bounds. With the
  // balance exactly at the bound, a deposit of 1 is refused; a negative balance is accepted down
  // to the same bound. The output is left untouched on refusal.
  if (__builtin_add_overflow(a, b, &sum) || sum > common::kMaxBookAmount || sum < -common::kMaxBookAmount) return false;
  *out = sum;
  return true;
}

QString balanceTooLarge() { return common::AmountTooLargeRefusal(kBalanceCaption, common::kMaxBookAmount); }

// The balance must be computed by the caller before the row is appended. The cheque and reverses
// keys stay null unless set, and ReverseBankRow uses a null cheque to tell that there is no cheque
// to release.
struct NewRow {
  QString bank, date, name, reference, number, kind, entryDate, entryTime, description;
  common::Rials balance = 0, withdrawn = 0, deposited = 0;
  int reversed = 0;
  QVariant cheque, reverses;
};

// Call only with the bank locked and inside the transaction: the new row becomes the one
// BankBalance reads next. The row is taken by value because its null texts are replaced here
// without changing the caller's copy.
qint64 appendRow(db::Connection& conn, NewRow r) {
  // The text columns hold "" rather than nothing.
  for (QString* t : {&r.bank, &r.date, &r.name, &r.reference, &r.number, &r.kind, &r.entryDate, &r.entryTime, &r.description})
    if (t->isNull()) *t = QStringLiteral("");
  const qint64 key = db::InsertRow(conn, QStringLiteral("HBANK"),
                                   {{QStringLiteral("BANK"), r.bank},
                                    {QStringLiteral("TARCHK"), r.date},
                                    {QStringLiteral("MANDH"), r.balance},
                                    {QStringLiteral("BARDST"), r.withdrawn},
                                    {QStringLiteral("VAREZ"), r.deposited},
                                    {QStringLiteral("NUMEFR"), r.name},
                                    {QStringLiteral("NUMFAM"), r.reference},
                                    {QStringLiteral("SHOMAR"), r.number},
                                    {QStringLiteral("NOEFAC"), r.kind},
                                    {QStringLiteral("TARIKH"), r.entryDate},
                                    {QStringLiteral("SAAT"), r.entryTime},
                                    {QStringLiteral("TOZCHK"), r.description},
                                    {QStringLiteral("MAKOS"), r.reversed},
                                    {QStringLiteral("CHEQUE"), r.cheque},
                                    {QStringLiteral("REVERSES"), r.reverses}},
                                   QStringLiteral("PRIMAR"))
                          .toLongLong();
  if (afterBankRowHook()) afterBankRowHook()(conn);
  return key;
}

// Shared body of FreeWithdrawal and FreeDeposit. The input is checked before the transaction
// opens, so a bad field never waits for the lock. From a balance of 2000, an amount of 500 gives
// 2500 with "VAREZ" 500 as a deposit, or 1500 with "BARDST" 500 as a withdrawal.
BankResult freeOperation(db::Connection& conn, const FreeOperation& op, bool deposit) {
  const int bank = BankNumber(op.bank);
  if (bank == 0) return refused(BankResult::kBadInput, kUnknownBank);
  if (op.amount <= 0) return refused(BankResult::kBadInput, kAmountMissing);
  if (op.amount > common::kMaxBookAmount)
    return refused(BankResult::kBadInput, common::AmountTooLargeRefusal(kAmountCaption, common::kMaxBookAmount));
  const QString date = op.date.trimmed();
  // The length check separates an incomplete date from an impossible one: "1403/7/5" has 8
  // characters and stops here, while "1403/12/31" has 10 and is refused by the calendar check
  // below.
  if (date.size() < 10) return refused(BankResult::kBadInput, QStringLiteral("تاريخ را با سال، ماه و روز کامل انتخاب کنيد."));
  if (!common::IsValidShamsiDate(date))
    return refused(BankResult::kBadInput, QStringLiteral("تاريخ %1 در تقويم نيست؛ روز آن را دوباره انتخاب کنيد.").arg(date));
  db::Transaction tx(conn);
  lockBank(conn, bank);
  NewRow r;
  if (!add(BankBalance(conn, op.bank), deposit ? op.amount : -op.amount, &r.balance))
    return refused(BankResult::kBadInput, balanceTooLarge());
  r.bank = op.bank;
  r.date = op.date.trimmed();
  r.name = op.name.trimmed();
  r.description = op.description;
  // A free operation has no invoice behind it, so these columns hold "-" instead of an empty text.
  r.reference = r.number = r.kind = r.entryDate = r.entryTime = QStringLiteral("-");
  (deposit ? r.deposited : r.withdrawn) = op.amount;
  const qint64 key = appendRow(conn, r);
  tx.commit();
  return {BankResult::kDone, {}, key, r.balance};
}

}  // namespace

// Both order and values matter. The position supplies the lock key through BankNumber, so programs
// sharing a database need the same order to lock the same bank. The value is matched against
// stored rows, and in the last entry it differs from the caption by a space.
const std::vector<BankAccount>& Banks() {
  static const std::vector<BankAccount> banks = {
      {QStringLiteral("بانک ملي ايران"), QStringLiteral("بانک ملي ايران")},
      {QStringLiteral("بانک صادرات ايران"), QStringLiteral("بانک صادرات ايران")},
      {QStringLiteral("بانک تجارت"), QStringLiteral("بانک تجارت")},
      {QStringLiteral("بانک رفاه کارگران"), QStringLiteral("بانک رفاه کارگران")},
      {QStringLiteral("بانک ملت"), QStringLiteral("بانک ملت")},
      {QStringLiteral("بانک سپه"), QStringLiteral("بانک سپه")},
      {QStringLiteral("بانک مسکن"), QStringLiteral("بانک مسکن")},
      {QStringLiteral("بانک کشاورزي"), QStringLiteral("بانک کشاورزي")},
      {QStringLiteral("بانک پارسيان"), QStringLiteral("بانک پارسيان")},
      {QStringLiteral("بانک 10"), QStringLiteral("بانک10")},
  };
  return banks;
}

// The comparison is exact, without trimming, so a caption that differs from its value gives 0. The
// fifth entry, at index 4, gives 5.
int BankNumber(const QString& value) {
  const auto& banks = Banks();
  for (size_t i = 0; i < banks.size(); ++i)
    if (banks[i].value == value) return int(i) + 1;
  return 0;
}

BankResult ParseFreeAmount(const QString& typed, common::Rials* amount) {
  // Tested before parsing so that a number too long to parse gets the too-large message rather
  // than the one for a missing amount.
  if (common::AmountAbove(typed, common::kMaxBookAmount))
    return refused(BankResult::kBadInput, common::AmountTooLargeRefusal(kAmountCaption, common::kMaxBookAmount));
  const auto parsed = common::ParseRials(common::LatinDigits(typed.trimmed()));
  if (!parsed || *parsed <= 0) return refused(BankResult::kBadInput, kAmountMissing);
  *amount = *parsed;
  return {};
}

void SetAfterBankRowHookForTesting(std::function<void(db::Connection&)> hook) { afterBankRowHook() = std::move(hook); }

// Both bounds are inclusive and compared as text, which follows calendar order because the dates
// are zero-padded: "1403/07/03" sorts before "1403/11/01". "RID" fixes the order of cheques due on
// the same day.
Statement ChequesStatement(const QString& from, const QString& to) {
  Statement s{QStringLiteral("SELECT * FROM \"HESSA1\" WHERE \"CHKI\" > 0"), {}};
  if (!from.trimmed().isEmpty()) {
    s.sql += QStringLiteral(" AND \"TARCHK\" >= :from");
    s.binds.append({QStringLiteral(":from"), from.trimmed()});
  }
  if (!to.trimmed().isEmpty()) {
    s.sql += QStringLiteral(" AND \"TARCHK\" <= :to");
    s.binds.append({QStringLiteral(":to"), to.trimmed()});
  }
  s.sql += QStringLiteral(" ORDER BY \"TARCHK\", \"RID\"");
  return s;
}

Statement BankRowsStatement(const QString& bank) {
  return {QStringLiteral("SELECT * FROM \"HBANK\" WHERE \"BANK\" = :bank ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":bank"), bank}}};
}

// The last row is the one with the highest key, not the latest date, so an operation dated in the
// past still builds on the newest balance. A result used to compute a new balance must be read
// under the bank's lock.
common::Rials BankBalance(db::Connection& conn, const QString& bank) {
  db::Query q(conn, QStringLiteral("SELECT \"MANDH\" FROM \"HBANK\" WHERE \"BANK\" = ? ORDER BY \"PRIMAR\" DESC LIMIT 1"));
  q.add(bank).exec();
  return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 BankRowCount(db::Connection& conn, const QString& bank) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"HBANK\" WHERE \"BANK\" = ?"), {bank}).toLongLong();
}

BankResult WithdrawCheque(db::Connection& conn, const QString& bank, qint64 chequeKey) {
  const int number = BankNumber(bank);
  if (number == 0) return refused(BankResult::kBadInput, kUnknownBank);
  db::Transaction tx(conn);
  lockBank(conn, number);
  // The bank lock does not cover an attempt to cash the same cheque from another bank, so the
  // cheque's row is read with the dialect's locking suffix before its status is tested.
  db::Query q(conn, QStringLiteral("SELECT \"CHKI\", \"PASS\", \"TARCHK\", \"NUMEFR\", \"NUMFAM\", \"SHOMAR\", \"NOEFAC\", "
                                   "\"TARIKH\", \"SAAT\", \"TOZCHK\" FROM \"HESSA1\" WHERE \"RID\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(chequeKey).exec();
  // A ledger row without a positive "CHKI" is not a cheque, the same rule as in ChequesStatement,
  // and is answered like a missing one.
  if (!q.next() || q.value(0).toLongLong() <= 0)
    return refused(BankResult::kNotFound, QStringLiteral("اين چک در جاي ديگري حذف شده است؛ فهرست را دوباره بخوانيد."));
  if (q.value(1).toString() == kChequeCashed) return refused(BankResult::kAlreadyCashed, kAlreadyCashedMessage);
  NewRow r;
  r.withdrawn = q.value(0).toLongLong();
  if (!add(BankBalance(conn, bank), -r.withdrawn, &r.balance)) return refused(BankResult::kBadInput, balanceTooLarge());
  r.bank = bank;
  r.date = q.value(2).toString();
  r.name = q.value(3).toString();
  r.reference = q.value(4).toString();
  r.number = q.value(5).toString();
  r.kind = q.value(6).toString();
  r.entryDate = q.value(7).toString();
  r.entryTime = q.value(8).toString();
  r.description = q.value(9).toString();
  // This key is what later lets ReverseBankRow find the cheque and release it.
  r.cheque = chequeKey;
  const qint64 key = appendRow(conn, r);
  conn.exec(QStringLiteral("UPDATE \"HESSA1\" SET \"PASS\" = ?, \"BANK\" = ? WHERE \"RID\" = ?"), {kChequeCashed, bank, chequeKey});
  tx.commit();
  return {BankResult::kDone, {}, key, r.balance};
}

BankResult FreeWithdrawal(db::Connection& conn, const FreeOperation& op) { return freeOperation(conn, op, false); }
BankResult FreeDeposit(db::Connection& conn, const FreeOperation& op) { return freeOperation(conn, op, true); }

BankResult ReverseBankRow(db::Connection& conn, qint64 rowKey, BankMode mode) {
  // The bank must be known before it can be locked, so it is read ahead of the transaction. The
  // row may be deleted or reversed in between, which is why it is read again under the lock.
  const QString bank = conn.scalar(QStringLiteral("SELECT \"BANK\" FROM \"HBANK\" WHERE \"PRIMAR\" = ?"), {rowKey}).toString();
  const QString gone = QStringLiteral("اين رديف در جاي ديگري حذف شده است؛ فهرست را دوباره بخوانيد.");
  if (bank.isEmpty()) return refused(BankResult::kNotFound, gone);
  db::Transaction tx(conn);
  lockBank(conn, BankNumber(bank));
  db::Query q(conn, QStringLiteral("SELECT \"BARDST\", \"VAREZ\", \"MAKOS\", \"TARCHK\", \"NUMEFR\", \"NUMFAM\", \"SHOMAR\", "
                                   "\"NOEFAC\", \"TARIKH\", \"SAAT\", \"TOZCHK\", \"CHEQUE\" FROM \"HBANK\" WHERE \"PRIMAR\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(rowKey).exec();
  if (!q.next()) return refused(BankResult::kNotFound, gone);
  if (q.value(2).toInt() == 1)
    return refused(BankResult::kAlreadyReversed, QStringLiteral("اين رديف قبلا معکوس شده يا خود رديف معکوس است."));
  const common::Rials withdrawn = q.value(0).toLongLong(), deposited = q.value(1).toLongLong();
  const bool isDeposit = deposited > 0;
  if (isDeposit && mode == BankMode::kLinked)
    return refused(BankResult::kBadInput, QStringLiteral("واريز در حالت «بانک آزاد» معکوس مي شود."));
  NewRow r;
  r.bank = bank;
  // The reversal copies the date and descriptive texts of the original row, so it carries the
  // original's date, not the day of the reversal.
  r.date = q.value(3).toString();
  r.name = q.value(4).toString();
  r.reference = q.value(5).toString();
  r.number = q.value(6).toString();
  r.kind = q.value(7).toString();
  r.entryDate = q.value(8).toString();
  r.entryTime = q.value(9).toString();
  r.description = q.value(10).toString();
  r.cheque = q.value(11);
  r.reversed = 1;
  r.reverses = rowKey;
  // The amount moves to the opposite column: a deposit of 500 is reversed by a row with "BARDST"
  // 500.
  if (isDeposit) r.withdrawn = deposited;
  else r.deposited = withdrawn;
  // The amount is applied to the current balance, not to the one stored in the reversed row. If
  // 2000 fell to 1500 by a withdrawal and rose to 1800 by a deposit of 300, reversing the
  // withdrawal gives 2300.
  if (!add(BankBalance(conn, bank), isDeposit ? -deposited : withdrawn, &r.balance))
    return refused(BankResult::kBadInput, balanceTooLarge());
  conn.exec(QStringLiteral("UPDATE \"HBANK\" SET \"MAKOS\" = 1 WHERE \"PRIMAR\" = ?"), {rowKey});
  const qint64 key = appendRow(conn, r);
  // The condition on "PASS" releases the cheque only while it is still marked cashed. If no row
  // matches, the reversal stands all the same. A released cheque can be cashed again through
  // WithdrawCheque.
  if (!r.cheque.isNull())
    conn.exec(QStringLiteral("UPDATE \"HESSA1\" SET \"PASS\" = ?, \"BANK\" = ? WHERE \"RID\" = ? AND \"PASS\" = ?"),
              {kChequeUndetermined, kChequeUndetermined, r.cheque, kChequeCashed});
  tx.commit();
  return {BankResult::kDone, {}, key, r.balance};
}

BankResult ClearBank(db::Connection& conn, const QString& bank, const QString& accessCode, qint64 expectedRows) {
  const int number = BankNumber(bank);
  if (number == 0) return refused(BankResult::kBadInput, kUnknownBank);
  const QString code = app::ReadAccessCode(conn);
  if (!common::CodeMatches(code, accessCode)) return refused(BankResult::kWrongCode, QStringLiteral("کد مديريت درست نيست."));
  db::Transaction tx(conn);
  lockBank(conn, number);
  // Counted under the lock, so no operation can append a row between this check and the delete. If
  // 12 rows were confirmed and another workstation has added one, 13 differs from 12 and nothing
  // is removed.
  if (BankRowCount(conn, bank) != expectedRows)
    return refused(BankResult::kNotFound,
                   QStringLiteral("حساب اين بانک در جاي ديگري تغيير کرده است؛ دوباره بررسي و تاييد کنيد."));
  // With no rows left, the bank's next operation starts from a balance of 0. The status of cheques
  // cashed from it is not changed here.
  conn.exec(QStringLiteral("DELETE FROM \"HBANK\" WHERE \"BANK\" = ?"), {bank});
  tx.commit();
  return {};
}

}  // namespace accounts
