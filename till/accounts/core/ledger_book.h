#pragma once
#include <QString>
#include <QList>
#include <QPair>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "db/row_edit.h"
#include "db/schema.h"

namespace db {
class Dataset;
class Connection;
}

// The ledger as the accounts window keeps it: entries typed on the window, their edit and
// removal, the payments recorded against an entry ("HESSA1", which is also the cheque
// register), the search over the entries and the balance of what is listed.
//
// Every change is one transaction.  A payment's effect on its entry is an update of the
// stored paid side, never a value read earlier and written back, so two workstations
// paying one entry both count.
namespace accounts {

// The result of a change: done, or refused with a Persian message and nothing written.
struct BookResult {
  enum Status {
    kDone,
    kBadInput,          // a field missing or wrong; message says which
    kChangedElsewhere,  // the row was changed or removed elsewhere since it was read
    kHasPayments,       // an entry with payments cannot be removed
    kChequeCashed,      // a cashed cheque's payment cannot be removed
    kSupplierNotListed, // a purchase's or purchase return's supplier is not listed; message is the question
  };
  Status status = kDone;
  QString message;
  qint64 key = 0;  // the new row's key, when one was appended
  bool ok() const { return status == kDone; }
};

// The ledger's entry kinds in the order the window offers them.
const std::vector<QString>& EntryKinds();
bool IsEntryKind(const QString& kind);
// Whether a payment of this kind goes to the debit side ("BEDHKR"); otherwise to the credit side.
bool PaymentIsDebit(const QString& kind);

// One stored entry as the window reads it.
struct LedgerRow {
  qint64 key = 0;           // "PRIMAR"
  QString kind;             // "NOEFAC"
  QString partyName;        // "NUMEFR"
  QString reference;        // "NUMFAM"
  qint64 documentNumber = 0;  // "SHOMAR"
  QString date;             // "TARIKH"
  QString time;             // "SAAT"
  common::Rials total = 0;  // "JAMTOT"
  common::Rials debit = 0;  // "BEDHKR"
  common::Rials credit = 0; // "BESTAN"
  QString status;           // "SABT"
  int edits = 0;            // "VRAESH"
  bool typedOnWindow = false;  // appended on the accounts window, not by a purchase or a return
};
std::optional<LedgerRow> ReadLedgerRow(db::Connection& conn, qint64 key);

// An entry typed on the accounts window.  Every kind needs a real date and a whole total
// above 0; a purchase also its party and reference number.  The invoice number is
// optional (blank: 0).
struct TypedEntry {
  QString kind;
  QString partyName;
  QString reference;
  QString documentNumber;  // digits, or blank
  QString date;
  QString total;           // digits
  QString time;            // "hh:mm:ss" of the main window's clock
  // A purchase's or purchase return's party not in the supplier list is added to it when
  // this holds; a window that asks first sets it false (kSupplierNotListed).
  bool addSupplier = true;
};
// A purchase and a purchase return name a supplier of the list (accounts::SettleSupplier);
// the other kinds name any party.
BookResult AddTypedEntry(db::Connection& conn, const TypedEntry& entry);

// The four texts an entry's edit may change.  The invoice number of an entry that a
// purchase or a return appended belongs to that document and stays as it is.
struct EntryEdit {
  QString partyName;
  QString reference;
  QString documentNumber;
  QString date;
  bool addSupplier = true;  // as TypedEntry's, for a party changed on a purchase or a return
};
BookResult ChangeEntry(db::Connection& conn, const LedgerRow& read, const EntryEdit& edit);
// Removes the entry as the list showed it (its row as the list read it, "PRIMAR" and its
// count of edits "VRAESH" among the values): only while the entry still holds every value
// listed (db::RowDelete), else kChangedElsewhere with db::Dataset::kRowChangedElsewhere.
// An entry with payments is refused (kHasPayments with the window's message).
BookResult RemoveEntry(db::Connection& conn, const db::RowValues& listed);


// A payment against an entry: cash, a non-cash amount (a cheque) with its due date, and a
// description.  The sum must be above 0; a non-cash amount needs a real due date.
struct PaymentDraft {
  common::Rials cash = 0;
  common::Rials cheque = 0;
  QString dueDate;       // "yyyy/mm/dd"; stored "0" when there is no cheque and no date
  QString description;
};
// Texts as typed: blank reads 0; anything but whole rials is refused.
BookResult ParsePaymentAmounts(const QString& cash, const QString& cheque, PaymentDraft* draft);
BookResult RecordPayment(db::Connection& conn, qint64 entryKey, const PaymentDraft& payment);
// Deletes a payment as the list showed it (its row as read), only while it still holds
// every value listed: one changed or removed elsewhere is kChangedElsewhere, nothing
// written.  A cashed cheque's payment is refused (kChequeCashed).
BookResult DeletePayment(db::Connection& conn, qint64 paymentKey, const db::RowValues& listed);
// The description of a payment, changed in place.  Given the description as it was read,
// only while the payment still holds it (db::RowEdit): one changed or removed elsewhere
// meanwhile is refused with db::Dataset::kRowChangedElsewhere, nothing written.
BookResult ChangePaymentDescription(db::Connection& conn, qint64 paymentKey, const QString& description,
                                    const QString* read = nullptr);

// Runs after the payment row is written and before the entry changes (tests only).
void SetAfterPaymentRowHookForTesting(std::function<void(db::Connection&)> hook);

// The search of the entry list: every non-empty field narrows the list to the entries
// whose column begins with the text (typed characters match themselves, "%" and "_"
// too); each date bound applies on its own.
struct LedgerSearch {
  QString partyName, reference, documentNumber, date, total, debit, credit, status, kind;
  QString from, to;  // "yyyy/mm/dd" bounds, inclusive; blank: no bound
};
// A statement with its named values (":name"), as a list dataset opens it.
struct Statement {
  QString sql;
  QList<QPair<QString, QVariant>> binds;
};
// The entries a search finds, ordered by date, time and key: "SELECT *", or the columns given.
Statement LedgerSearchStatement(const LedgerSearch& search, const QString& columns = QStringLiteral("*"));
// Every entry, ordered by date and time.
Statement AllEntriesStatement();
// How many entries a search finds.
qint64 CountEntries(db::Connection& conn, const LedgerSearch& search);

// The balance of a list of entries: the sums of both sides, the side of the difference
// ("بس" credit, "بد" debit, "-" none) and its size.  Entries stored before the books
// bounded a typed total (common::kMaxBookAmount) may sum past 64 bits: the list still
// holds them, and the balance says so (fits false, the figures 0, the side empty) for
// the window to tell in Persian (kBalanceTooLargeMessage).
struct Balance {
  qint64 count = 0;
  common::Rials debit = 0;
  common::Rials credit = 0;
  common::Rials amount = 0;  // never negative
  QString side;
  bool fits = true;
};
Balance BalanceOf(common::Rials debit, common::Rials credit, qint64 count);
Balance BalanceOf(const common::RialsSum& debit, const common::RialsSum& credit, qint64 count);
inline const QString kBalanceTooLargeMessage = QStringLiteral(
    "جمع فاکتورهاي فهرست بزرگتر از آن است که برنامه جمع بزند؛ فهرست نشان داده شد ولي مانده ندارد. "
    "فهرست را با تاريخ يا نام فروشنده کوتاه‌تر کنيد.");
Balance LedgerBalance(db::Connection& conn, const LedgerSearch& search);
// The balance of the entries a list holds ("BEDHKR", "BESTAN" of every row): the sums
// beside a printed or shown list, from the rows it shows.
Balance ListBalance(db::Dataset& rows);

// The payments of an entry, in the order recorded.
Statement PaymentsStatement(qint64 entryKey);
// One payment by its key ("RID").
Statement PaymentStatement(qint64 paymentKey);

// Window texts.
inline const QString kEntryGoneMessage =
    QStringLiteral("اين فاکتور در جاي ديگري تغيير کرده يا حذف شده است؛ فهرست را دوباره بخوانيد.");
inline const QString kPaymentGoneMessage = QStringLiteral("اين پرداخت در جاي ديگري حذف شده است؛ فهرست را دوباره بخوانيد.");
inline const QString kEntryHasPaymentsMessage =
    QStringLiteral("ابتدامبالغ ثبت شده را خذف کنيد .سپس مي توانيد اين فاکتور را حذف کنيد.");

// The schema steps of the ledger's payments, bank accounts and entry flags.
std::vector<db::Migration> LedgerBookMigrations();

}  // namespace accounts
