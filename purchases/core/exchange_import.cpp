/*
 * Takes the invoices an ExchangeReader delivers and stores those meant for this pharmacy. For each
 * one ImportInvoices compares the buyer, has Check turn the texts into numbers, builds the
 * FileKey, asks Stored whether that key is known and only then calls Store. Check fills the
 * CheckedLine list in the order of the invoice's own lines, and Store relies on that to pair the
 * two by index. Rows are written under a provisional number, which the commit exchanges for the
 * real one in both tables.
 */
#include "purchases/core/exchange_import.h"

#include <QRandomGenerator>
#include <set>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/db_error.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/purchase_texts.h"

namespace purchases {
namespace {

const QString kCounter = QStringLiteral("FFFFF");

// Holds the one hook shared by the process, built on first use; it is empty until
// SetImportLineHookForTesting sets it.
std::function<void(int)>& LineHook() {
  static std::function<void(int)> hook;
  return hook;
}

QString Refusal(const ExchangeInvoice& inv, const QString& fault) {
  // One arg call with three values replaces them in a single pass, so a %1 inside the file's own
  // text is not filled in.
  return QStringLiteral("فاکتور شماره %1 (%2) دريافت نشد: %3").arg(inv.number, inv.date, fault);
}

// The expiry a file line carries only when it is a real date ("yyyymmdd" or
// "yyyy/mm/dd"); anything else (the seller's column may hold an amount) is none.
QString ExpiryOf(const QString& text) {
  QString t = text.trimmed();
  // 14050630 becomes 1405/06/30 for the check; an amount such as 12500000 becomes 1250/00/00,
  // which is no date.
  if (t.size() == 8 && !t.contains(QLatin1Char('/'))) t = t.left(4) + '/' + t.mid(4, 2) + '/' + t.mid(6);
  if (!common::IsValidShamsiDate(t)) return kNoExpiry;
  return common::ShamsiDigits(t);
}

// The parsed values of one ExchangeLine; its names, date and time are stored from the original
// line.
struct CheckedLine {
  int radef = 0;
  qint64 cod1 = 0;
  Quantity count;
  Rials unitPrice = 0, lineTotal = 0;
  QString expiry;
};

// The invoice's values as numbers; an empty string when all are sound, else the fault.
QString Check(const ExchangeInvoice& inv, Rials* total, std::vector<CheckedLine>* lines) {
  // The first fault ends the check, and total and lines may then be partly filled; the caller uses
  // them only when the result is empty.
  if (inv.number.trimmed().isEmpty()) return QStringLiteral("شماره فاکتور ندارد");
  if (!common::IsValidShamsiDate(inv.date.trimmed())) return QStringLiteral("تاريخ فاکتور درست نيست");
  const std::optional<Rials> t = ParseAmount(inv.total);
  if (!t) return QStringLiteral("مبلغ کل عدد درستي نيست");
  *total = *t;
  // A purchase invoice is its lines: one without any would be a header with nothing under it.
  if (inv.lines.empty()) return QStringLiteral("رديفي ندارد");
  std::set<int> numbers;
  for (const ExchangeLine& l : inv.lines) {
    CheckedLine c;
    bool ok = false;
    c.radef = l.radef.trimmed().toInt(&ok);
    // A line number is positive and occurs once per invoice; insert reports a repeat through
    // second. The message shows the raw text because a failed toInt leaves 0.
    if (!ok || c.radef <= 0 || !numbers.insert(c.radef).second)
      return QStringLiteral("شماره رديف %1 درست نيست").arg(l.radef);
    c.cod1 = l.cod1.trimmed().toLongLong(&ok);
    if (!ok) return QStringLiteral("کد کالاي رديف %1 درست نيست").arg(c.radef);
    const std::optional<Quantity> count = ParseCount(l.count);
    if (!count) return QStringLiteral("تعداد رديف %1 درست نيست").arg(c.radef);
    c.count = *count;
    // Both amounts are taken as the seller wrote them: the line total is not compared with count ×
    // unit price.
    const std::optional<Rials> unit = ParseAmount(l.unitPrice), line = ParseAmount(l.lineTotal);
    if (!unit || !line) return QStringLiteral("مبلغ رديف %1 درست نيست").arg(c.radef);
    c.unitPrice = *unit;
    c.lineTotal = *line;
    c.expiry = ExpiryOf(l.dataan);
    lines->push_back(c);
  }
  return QString();
}

// Blanks are trimmed so that padding makes no new key, as in 1025|1403/02/10|10:15|500000.
// Invoices already stored are recognised by this exact text, so a changed format would let them in
// again.
QString FileKey(const ExchangeInvoice& inv, Rials total) {
  return QStringLiteral("%1|%2|%3|%4").arg(inv.number.trimmed(), inv.date.trimmed(), inv.time.trimmed()).arg(total);
}

bool Stored(db::Connection& conn, const QString& key) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA2\" WHERE \"FILEKEY\" = ?"), {key}).toInt() > 0;
}

// Stores one invoice in one transaction; returns its number.
qint64 Store(db::Connection& conn, const ExchangeInvoice& inv, Rials total, const std::vector<CheckedLine>& lines,
             const QString& key, qint64 ownerId) {
  db::Transaction tx(conn);
  // A provisional number no real invoice has and no other import in progress draws.
  const qint64 provisional = -qint64(QRandomGenerator::global()->bounded(quint64(1) << 32, quint64(1) << 62));
  // JAMBAH gets this sum of the lines, JAMTOT the file's own total; the two are not compared.
  Rials sum = 0;
  for (const CheckedLine& l : lines) sum = common::AddRials(sum, l.lineTotal);
  const QString date = inv.date.trimmed();
  db::InsertRow(conn, QStringLiteral("FA2"),
                {{QStringLiteral("NUMFA"), provisional},
                 {QStringLiteral("SHOMAR"), provisional},
                 {QStringLiteral("NUMFAM"), inv.number.trimmed()},
                 {QStringLiteral("NUMEFR"), QStringLiteral("")},
                 {QStringLiteral("NUMEOP"), inv.operatorName + QStringLiteral("")},
                 {QStringLiteral("SAAT"), inv.time.trimmed()},
                 {QStringLiteral("TARIKH"), date},
                 {QStringLiteral("TARIK1"), common::ShamsiDigits(date)},
                 {QStringLiteral("JAMBAH"), sum},
                 {QStringLiteral("JAMTOT"), total},
                 {QStringLiteral("VRAISH"), kNotEdited},
                 {QStringLiteral("FILEKEY"), key},
                 {QStringLiteral("OPRUID"), ownerId}});
  int stored = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CheckedLine& c = lines[i];
    const ExchangeLine& l = inv.lines[i];
    db::InsertRow(conn, QStringLiteral("FA2-2"),
                  {{QStringLiteral("NUMFA"), provisional},
                   {QStringLiteral("RADEF"), c.radef},
                   {QStringLiteral("COD1"), c.cod1},
                   {QStringLiteral("NAME1"), l.name1 + QStringLiteral("")},
                   {QStringLiteral("FORM"), l.form + QStringLiteral("")},
                   {QStringLiteral("DOZ"), l.doz + QStringLiteral("")},
                   {QStringLiteral("NAMBER"), c.count.toString()},
                   {QStringLiteral("BUYUNI"), c.unitPrice},
                   {QStringLiteral("BUYTOT"), c.lineTotal},
                   {QStringLiteral("DATAAN"), c.expiry},
                   {QStringLiteral("ANTGAL"), kPharmacyName},
                   {QStringLiteral("TARIKH"), l.date.trimmed().isEmpty() ? date : l.date.trimmed()},
                   {QStringLiteral("SAAT"), l.time.trimmed().isEmpty() ? inv.time.trimmed() : l.time.trimmed()},
                   {QStringLiteral("NUMEFR"), QStringLiteral("")},
                   {QStringLiteral("STOCKED"), 0}});
    // Runs after the insert and before the commit, so a hook that throws leaves the invoice
    // unstored.
    if (const auto& hook = LineHook()) hook(++stored);
  }
  // Names the columns that hold the provisional number, so that header and lines end up under the
  // same one; a further column or table carrying it has to be listed here.
  return db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("FA2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("FA2-2"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"), provisional}});
}

}  // namespace

void SetImportLineHookForTesting(std::function<void(int)> hook) { LineHook() = std::move(hook); }

int ImportResult::count(ImportOutcome outcome) const {
  int n = 0;
  for (const ImportedInvoice& i : invoices) n += i.outcome == outcome;
  return n;
}

QString PharmacyIdentity(db::Connection& conn) {
  return conn.scalar(QStringLiteral("SELECT \"NAME\" FROM \"N\" ORDER BY \"RID\"")).toString();
}

ImportResult ImportInvoices(db::Connection& conn, ExchangeReader& reader, const QString& pharmacy, qint64 ownerId) {
  ImportResult r;
  std::vector<ExchangeInvoice> invoices;
  if (!reader.read(&invoices, &r.message)) return r;
  r.read = true;
  for (ExchangeInvoice& inv : invoices) {
    ImportedInvoice out;
    // Tested first, so another pharmacy's invoice is passed over even when its values are faulty.
    if (inv.buyerCode != pharmacy) {
      out.outcome = ImportOutcome::kOtherPharmacy;
    } else {
      Rials total = 0;
      std::vector<CheckedLine> lines;
      const QString fault = Check(inv, &total, &lines);
      if (!fault.isEmpty()) {
        out.outcome = ImportOutcome::kRefused;
        out.message = Refusal(inv, fault);
      } else {
        const QString key = FileKey(inv, total);
        // Also catches a second copy within the same file, since the first is committed by then.
        if (Stored(conn, key)) {
          out.outcome = ImportOutcome::kAlreadyImported;
        } else {
          // A rethrown error ends the loop, so the invoices after this one are not tried.
          try {
            out.number = Store(conn, inv, total, lines, key, ownerId);
          } catch (const db::DbError&) {
            // Another workstation stored it meanwhile (the key is unique): not an error.
            if (!Stored(conn, key)) throw;
            out.outcome = ImportOutcome::kAlreadyImported;
          }
        }
      }
    }
    // Moved only now, because the steps above still read inv.
    out.invoice = std::move(inv);
    r.invoices.push_back(std::move(out));
  }
  return r;
}

}  // namespace purchases
