#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/core/money.h"
#include "goods/core/document_edit_hold.h"
#include "goods/core/price_log.h"
#include "purchases/core/purchase_lines.h"
#include "till/accounts/core/ledger.h"

namespace db {
class Connection;
}

// Review, correction and deletion of a registered purchase invoice.  Loading copies the
// stored lines into the operator's work rows "FA" (an edit also into the edit copy "FAA").
// Re-registration and deletion are one transaction each: the header is read under lock
// and refused when it was deleted or registered again elsewhere since it was loaded; the
// stored lines are read under lock and exactly what they brought into stock is taken
// back (a line read in from the exchange file brought nothing, and an invoice read in so
// is corrected without bringing anything in: its lines stay marked so); the ledger entry
// follows through the accounts' ledger; any error rolls everything back.  The header lock,
// the stored lines, the work rows and the edit hold are the stock documents' own
// (goods/core/stock_documents.h, goods/core/document_edit_hold.h).
namespace purchases {

// "FA2"."VRAISH" of an invoice registered again.
inline const QString kEdited = QStringLiteral("ويرايش");

struct StoredInvoice {
  bool found = false;
  qint64 number = 0;   // "NUMFA" = "SHOMAR"
  int editNo = 0;      // re-registrations so far: tells a change made elsewhere
  QString reference, supplier, operatorName, time, date, notes, edited;
  common::Rials goodsSum = 0, discount = 0, levies = 0, services = 0, grandTotal = 0;
  int lineCount = 0;
};

StoredInvoice ReadInvoice(db::Connection& conn, qint64 number);

// Whether an invoice loaded at edition loadedEditNo may still be printed as loaded: empty
// when it may, else the Persian refusal (deleted, or registered again, elsewhere since).
QString StoredPrintRefusal(db::Connection& conn, qint64 number, int loadedEditNo);

// Review and edit replace the operator's work rows by the invoice's lines (an edit also
// its edit copy).  Nothing stored changes.
enum class LoadMode { kReview, kEdit };
StoredInvoice LoadInvoice(db::Connection& conn, qint64 number, const LineOwner& owner, LoadMode mode);

// Leaving a review or an edit: the operator's work rows and edit copy go.
void DiscardInvoiceWork(db::Connection& conn, qint64 ownerId);

// Whether job code and day allow changing (F7) or deleting (F3) the invoice: with the
// option that keeps older documents to the management, only job codes "1" and "25"
// change an invoice of an earlier day.  Empty when allowed, else the Persian refusal.
QString ChangeRefusal(bool managementOnly, const QString& jobCode, const QString& today, const QString& invoiceDate);

enum class EditStatus {
  kDone,
  kGone,      // deleted elsewhere since it was loaded
  kChanged,   // registered again elsewhere since it was loaded
  kRefused,   // no lines, bad header or line, lines changed, discount too large
  kSupplierNotListed,  // the supplier is not in the list, and adding it was not agreed
};

struct EditResult {
  EditStatus status = EditStatus::kDone;
  QString message;  // Persian, for a refusal
  common::Rials goodsSum = 0, grandTotal = 0;
  int lineCount = 0;
  accounts::EntryChange ledger = accounts::EntryChange::kMissing;
  QString ledgerNote;  // Persian, when a settled entry was left as it was
  bool done() const { return status == EditStatus::kDone; }
};

// The corrected invoice: the header fields as the edit shows them, the lines the
// operator's work rows.  Number, first registration's operator, date and time stay.
struct InvoiceCorrection {
  qint64 number = 0;
  int loadedEditNo = 0;
  qint64 operatorId = -1;   // owner of the work rows
  QString editorName;       // "NUMEOV"
  QString editDate, editTime;  // "TARIKV", "SAATV"
  QString reference, supplier, notes;
  common::Rials discount = 0, levies = 0, services = 0;
  std::optional<common::Rials> shownGoodsSum;
  std::optional<int> shownLineCount;
  // As for a new invoice (PurchaseHeader::addSupplier): a supplier the list does not hold
  // is added with the correction, unless a screen that asks first sets this false.
  bool addSupplier = true;
  QString supplierCode;  // as PurchaseHeader::supplierCode
};
EditResult ReRegisterPurchase(db::Connection& conn, const InvoiceCorrection& edit,
                              const goods::PriceLogStamp& stamp = goods::PriceLogStamp::now());

struct InvoiceDeletion {
  qint64 number = 0;
  int loadedEditNo = 0;
  qint64 operatorId = -1;   // whose work rows go
  QString operatorName;     // "OPRATO" of the log
  QString date, time;       // "TARIKV", "SAATV": when it was deleted
};
EditResult DeletePurchase(db::Connection& conn, const InvoiceDeletion& deletion);

// For tests: runs after each goods row whose stored lines were taken back, with the count
// of rows done so far.
void SetTakeBackHookForTesting(std::function<void(int done)> hook);

// Keeps a registered invoice to one editor at a time (see goods::DocumentEditHold).
class PurchaseEditLock : public goods::DocumentEditHold {
 public:
  explicit PurchaseEditLock(db::Connection& conn);
};

}  // namespace purchases
