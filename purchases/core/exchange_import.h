#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

// Invoices another installation sold to this pharmacy, read from its exchange file and
// stored as registered purchase invoices.  The file is read through ExchangeReader (the
// Access reader in mdb_exchange_reader.h, a stand-in in tests).  Each invoice addressed to
// this pharmacy is stored whole or not at all, numbered from the purchase counter, with
// the seller's number as its reference; an invoice stored before (the seller's number
// with the file's date, time and total, held unique) is not stored again, so two
// workstations reading one file at once store each invoice once.  Nothing moves stock and
// nothing enters the ledger: the lines are marked as having brought nothing in.
namespace purchases {

// One row of the file's line table "FA3", every value as its text.
struct ExchangeLine {
  QString radef, cod1, name1, form, doz, count, unitPrice, lineTotal, dataan, date, time;
};

// One row of the file's header table "FA2" with its lines.
struct ExchangeInvoice {
  QString number;        // "SHOMAR", the seller's number ("FA3"."NUMFA" of its lines)
  QString operatorName;  // "NUMEOP"
  QString time, date;    // "SAAT", "TARIKH"
  QString buyerCode;     // "NUMFAM": the pharmacy it is addressed to
  QString buyerName;     // "NUMEFR"
  QString total;         // "JAMTOT"
  std::vector<ExchangeLine> lines;
};

class ExchangeReader {
 public:
  virtual ~ExchangeReader() = default;
  // Every invoice of the file in file order; false with a Persian *error when the file is
  // missing, locked or not an exchange file.
  virtual bool read(std::vector<ExchangeInvoice>* invoices, QString* error) = 0;
};

enum class ImportOutcome {
  kImported,
  kAlreadyImported,
  kOtherPharmacy,  // addressed to another pharmacy: passed over
  kRefused,        // no lines, a line or amount that is no number, or no real date: nothing stored
};

struct ImportedInvoice {
  ExchangeInvoice invoice;   // as read (lines included)
  ImportOutcome outcome = ImportOutcome::kImported;
  qint64 number = 0;         // the number it got here
  QString message;           // Persian, for a refusal: names the invoice and the fault
};

struct ImportResult {
  bool read = false;
  QString message;  // Persian, when the file could not be read
  std::vector<ImportedInvoice> invoices;
  int count(ImportOutcome outcome) const;
};

// The pharmacy's own identity, the invoices' address ("N"."NAME" of the first row).
QString PharmacyIdentity(db::Connection& conn);

// Reads the file and stores the invoices addressed to pharmacy.  ownerId is the importing
// operator ("OPRUID" of the new headers).  A database error on one invoice rolls that one
// back and throws; those stored before stay stored.
ImportResult ImportInvoices(db::Connection& conn, ExchangeReader& reader, const QString& pharmacy, qint64 ownerId);

// For tests: runs after each line stored, with the count stored of the invoice so far.
void SetImportLineHookForTesting(std::function<void(int stored)> hook);

}  // namespace purchases
