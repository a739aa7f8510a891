#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "common/core/money.h"
#include "till/accounts/core/ledger_book.h"

namespace db {
class Connection;
}

// The pharmacy's bank accounts ("HBANK"): one row per operation with the balance after
// it.  A bank's balance is its last row's "MANDH" (0 without rows).  Each operation reads
// that balance and appends its row in one transaction that waits for any other operation
// on the same bank, so two workstations never compute from the same balance.
//
// A cheque withdrawal keeps the key of its cheque ("HESSA1" row); the cheque is marked
// cashed in the same transaction, which refuses a cheque already cashed.  A reversal
// appends the compensating row, marks both rows reversed, and gives a cheque withdrawal's
// cheque back its undetermined status.  A reversed row and a reversal row are final.
namespace accounts {

struct BankAccount {
  QString caption;  // as the window shows it
  QString value;    // as "HBANK.BANK" stores it
};
// The ten banks in the order of the window's radio buttons.
const std::vector<BankAccount>& Banks();
// 1-based position of a "BANK" value, 0 when it is not one of the ten.
int BankNumber(const QString& value);

// Cheque status texts ("HESSA1.PASS").
inline const QString kChequeCashed = QStringLiteral("پاس شد");
inline const QString kChequeUndetermined = QStringLiteral("-");
inline const QString kAlreadyCashedMessage = QStringLiteral("اين سند قبلا ثبت کرديده امکان ثبت  مجدد نمي باشد.");

// The cheques of the ledger (payments with a non-cash amount), ordered by due date; each
// non-empty bound narrows the list on its own.
Statement ChequesStatement(const QString& from = {}, const QString& to = {});
// A bank's rows in the order of the operations.
Statement BankRowsStatement(const QString& bank);
common::Rials BankBalance(db::Connection& conn, const QString& bank);
qint64 BankRowCount(db::Connection& conn, const QString& bank);

struct BankResult {
  enum Status {
    kDone,
    kBadInput,         // a field missing or wrong; message says which
    kAlreadyCashed,    // the cheque was cashed before (kAlreadyCashedMessage)
    kNotFound,         // the cheque or the row is gone
    kAlreadyReversed,  // the row was reversed before, or is itself a reversal
    kWrongCode,        // clearing a bank without the access code
  };
  Status status = kDone;
  QString message;
  qint64 key = 0;               // the appended row's key
  common::Rials balance = 0;    // the bank's balance after the operation
  bool ok() const { return status == kDone; }
};

// Cashes a cheque from a bank: the amount is the cheque's own, the row carries its due
// date, supplier, reference, invoice kind, number, date and time.
BankResult WithdrawCheque(db::Connection& conn, const QString& bank, qint64 chequeKey);

// The caption of a free operation's amount field, and its refusal when it is missing.
inline const QString kAmountCaption = QStringLiteral("مبلغ");
inline const QString kAmountMissing = QStringLiteral("مبلغ را به ريال و بيشتر از صفر وارد کنيد.");
// The amount of a free operation as typed: whole rials above 0 and within the books'
// eighteen digits (common::kMaxBookAmount), else refused with the field's sentence.
BankResult ParseFreeAmount(const QString& typed, common::Rials* amount);

// A withdrawal or deposit typed in free mode: an amount above 0 and within the books'
// bound, and a real date.  An operation that would take the bank's balance past the
// bound either way is refused, nothing written.
struct FreeOperation {
  QString bank;
  common::Rials amount = 0;
  QString date;
  QString name;
  QString description;
};
BankResult FreeWithdrawal(db::Connection& conn, const FreeOperation& op);
BankResult FreeDeposit(db::Connection& conn, const FreeOperation& op);

enum class BankMode { kLinked, kFree };
// Reverses a row: a withdrawal is paid back, a deposit taken out (deposits only in free
// mode, where they are made).
BankResult ReverseBankRow(db::Connection& conn, qint64 rowKey, BankMode mode);

// Removes every row of a bank, with the pharmacy's access code; expectedRows is the number
// the user confirmed, and a bank that has changed since is left alone.
BankResult ClearBank(db::Connection& conn, const QString& bank, const QString& accessCode, qint64 expectedRows);

// Runs after a bank row is appended and before the rest of its operation (tests only).
void SetAfterBankRowHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace accounts
