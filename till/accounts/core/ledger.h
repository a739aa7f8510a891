#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "db/name_widths.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The ledger of invoices between the pharmacy and its suppliers and other parties
// ("HESAAB", one row per entry) and the supplier list ("FROSHA").  Documents that owe or
// are owed money (purchase invoices, purchase returns) append their entry here, inside
// their own registration's transaction.
namespace accounts {

// Entry kinds ("NOEFAC").
namespace entry_kind {
inline const QString kPurchase = QStringLiteral("خريد");
inline const QString kPurchaseReturn = QStringLiteral("برگشت ازخريد");
inline const QString kSale = QStringLiteral("فروش");
inline const QString kExpense = QStringLiteral("هزينه");
inline const QString kServices = QStringLiteral("خدمات");
}  // namespace entry_kind

// Settlement ("SABT"): no payment recorded yet / a payment recorded.
inline const QString kUnsettled = QStringLiteral("بلاتکليف");
inline const QString kSettled = QStringLiteral("ثبت گرديد");

// Which side an entry's total goes to: a purchase and an expense are the party's credit
// ("BESTAN"), the other kinds its debit ("BEDHKR").
bool TotalIsCredit(const QString& kind);

// One entry as a document appends it.  Empty texts are stored empty.
struct LedgerEntry {
  QString kind;             // "NOEFAC", one of entry_kind
  QString partyName;        // "NUMEFR"
  QString reference;        // "NUMFAM": the party's own invoice number
  qint64 documentNumber = 0;  // "SHOMAR"
  QString operatorName;     // "NUMEOP"
  QString time;             // "SAAT" "hh:mm:ss"
  QString date;             // "TARIKH" "yyyy/mm/dd"
  common::Rials total = 0;  // "JAMTOT", also into "BESTAN" or "BEDHKR" by the kind, 0 into the other
};

// Appends an unsettled entry and returns its key ("PRIMAR").  Inside the caller's
// transaction when there is one.
qint64 AppendLedgerEntry(db::Connection& conn, const LedgerEntry& entry);

// A document's entry found by its number and kind ("SHOMAR" equal, "NOEFAC" equal).  An
// unsettled entry follows the document; a settled one keeps what was settled, and the
// caller tells the operator so.  Entries typed on the accounts window are never a
// document's.  A change counts as an edit of the entry, so a window holding it sees it.
// Inside the caller's transaction; the entries are locked.
enum class EntryChange { kChanged, kSettled, kMissing };
struct EntryUpdate {
  // "NUMEFR" and "NUMFAM": given only when the document's correction changed them, so a
  // party or reference changed on the ledger itself stays while the document keeps its own.
  std::optional<QString> partyName;
  std::optional<QString> reference;
  common::Rials total = 0;  // "JAMTOT" and its side
};
// Rewrites the unsettled entry with the document's new total (and party and reference, when given).
EntryChange UpdateUnsettledEntry(db::Connection& conn, const QString& kind, qint64 documentNumber,
                                 const EntryUpdate& update);
// Removes the unsettled entry of a document that is deleted.
EntryChange RemoveUnsettledEntry(db::Connection& conn, const QString& kind, qint64 documentNumber);

// Suppliers.
struct Supplier {
  qint64 key = 0;   // "RID"
  QString code;     // "COD"
  QString name;     // "FROSHA"
};
// The supplier whose code is exactly the text typed (blanks around it ignored);
// std::nullopt when there is none.
std::optional<Supplier> SupplierByCode(db::Connection& conn, const QString& code);
// Every supplier ordered by name.
std::vector<Supplier> Suppliers(db::Connection& conn);

// The longest supplier's code and name the supplier list takes.  A name is copied into
// the documents' supplier field and from there into the documents and the ledger's party
// ("NUMEFR"), each column as wide as the list's, so a listed name is stored whole
// wherever it goes and its entries are found by it.
inline constexpr int kSupplierCodeLength = 50;                       // "COD"
inline constexpr int kSupplierNameLength = db::kSupplierNameWidth;  // "FROSHA"

// Suppliers added, changed and removed in the supplier list.  A change names the row as
// it was read and writes as every list edit does (db::RowEdit): only the code or name
// that differs from it, while it still holds what was read; a row changed on that column
// or removed elsewhere since is refused (kChangedElsewhere) and nothing written.  A
// removal takes only the row still as it was read, the one the question named.
//
// A name is held by one supplier only, whichever keyboard typed it (db/text_fold.h: both
// yeh, both kaf, a joiner as a blank and letter case read alike; a unique index on the
// folded name, so two workstations adding one new name at once store it once): adding or
// renaming to a name the list holds already, in either spelling, is kNameListed and
// nothing is written.  A supplier respelt (renamed to a name that reads as its own) is
// no other supplier's name.
enum class SupplierEdit { kDone, kEmptyName, kTooLong, kChangedElsewhere, kNameListed, kInUse };
QString SupplierEditMessage(SupplierEdit result);  // Persian; empty for kDone
// Blanks around the code and the name are dropped; the name is required.  A name kept as
// read is not measured again, so a longer one stored earlier can still have its code
// changed.
SupplierEdit AddSupplier(db::Connection& conn, const QString& code, const QString& name, qint64* key = nullptr);
// Whether the supplier list holds a supplier of this name in either spelling (blanks
// around it ignored), and which one.
bool SupplierListed(db::Connection& conn, const QString& name);
std::optional<Supplier> ListedSupplier(db::Connection& conn, const QString& name);
// A rename carries the new name, in the same transaction, to every column that names the
// supplier (SupplierNamingColumns) and counts as an edit of each document and entry that
// does, so that a correction or an entry loaded before it is refused instead of writing
// the old name back.
SupplierEdit ChangeSupplier(db::Connection& conn, const Supplier& read, const QString& code, const QString& name);
// A supplier still named by a document, an entry, a payment or a bank row is not removed
// (kInUse); *inUse then says what names it, in Persian.
SupplierEdit RemoveSupplier(db::Connection& conn, const Supplier& read, QString* inUse = nullptr);

// The columns that name a supplier by its name: the purchase invoices and their lines,
// the purchase returns and their lines, the ledger's entries, its payments and the bank
// rows the payments made.  Each comes with the edit counter a rename raises, if any.
struct SupplierNamingColumn {
  const char* table;
  const char* column;
  const char* editCounter;  // nullptr: none
  const char* what;         // Persian: what a row of the table is
};
const std::vector<SupplierNamingColumn>& SupplierNamingColumns();

// The one way a supplier's name reaches a purchase invoice, a purchase return or a ledger
// entry of the kinds "خريد" and "برگشت ازخريد": the name must be one the supplier list
// holds, in either spelling, or the operator agreed to add it (addAgreed), in which case
// it is added now with the code typed beside it when no other supplier has that code.  A
// name listed meanwhile by another workstation is that supplier's.  *listedAs (when
// given) receives the name as the list spells it, which the document stores.  Runs
// inside the caller's transaction; the supplier's row is locked, so a removal elsewhere
// waits for the document.
enum class SupplierCheck { kListed, kNotListed, kTooLong, kEmpty };
SupplierCheck SettleSupplier(db::Connection& conn, const QString& supplier, bool addAgreed,
                             const QString& typedCode = QString(), QString* listedAs = nullptr);
// Whether an entry of this kind names a supplier of the list.
bool KindNamesSupplier(const QString& kind);
// Why a supplier is not removed: namedBy says what names it.
QString SupplierInUseMessage(const QString& name, const QString& namedBy);
// The question asked before an unlisted supplier is added.
QString SupplierNotListedQuestion(const QString& name);

// The tables of this module and a few demonstration suppliers.
std::vector<db::Migration> AccountsMigrations();
void SeedAccountsDemo(db::Connection& conn);

}  // namespace accounts
