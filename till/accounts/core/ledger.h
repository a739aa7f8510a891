#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"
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
  QString partyName;        // "NUMEFR"
  QString reference;        // "NUMFAM"
  common::Rials total = 0;  // "JAMTOT" and its side
};
// Rewrites the unsettled entry with the document's new party, reference and total.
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
// the documents' supplier field and from there into the ledger's party ("NUMEFR", 100
// characters), so it stops at that width: a longer one would be cut on the way and its
// entries never found by the name.
inline constexpr int kSupplierCodeLength = 50;   // "COD"
inline constexpr int kSupplierNameLength = 100;  // "FROSHA" (the column itself is wider)

// Suppliers added, changed and removed in the supplier list.  A change names the row as
// it was read and writes as every list edit does (db::RowEdit): only the code or name
// that differs from it, while it still holds what was read; a row changed on that column
// or removed elsewhere since is refused (kChangedElsewhere) and nothing written.  A
// removal takes only the row still as it was read, the one the question named.
//
// A name is held by one supplier only (a unique index, so two workstations adding one
// new name at once store it once): adding or renaming to a name the list holds already
// is kNameListed, and nothing is written.
enum class SupplierEdit { kDone, kEmptyName, kTooLong, kChangedElsewhere, kNameListed };
QString SupplierEditMessage(SupplierEdit result);  // Persian; empty for kDone
// Blanks around the code and the name are dropped; the name is required.  A name kept as
// read is not measured again, so a longer one stored earlier can still have its code
// changed.
SupplierEdit AddSupplier(db::Connection& conn, const QString& code, const QString& name, qint64* key = nullptr);
// Whether the supplier list holds a supplier of this name (blanks around it ignored).
bool SupplierListed(db::Connection& conn, const QString& name);
SupplierEdit ChangeSupplier(db::Connection& conn, const Supplier& read, const QString& code, const QString& name);
SupplierEdit RemoveSupplier(db::Connection& conn, const Supplier& read);

// The tables of this module and a few demonstration suppliers.
std::vector<db::Migration> AccountsMigrations();
void SeedAccountsDemo(db::Connection& conn);

}  // namespace accounts
