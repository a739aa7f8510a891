/*
 * Flattens an invoice into texts and then into the column-to-value map that heads its print. A
 * registered invoice passes through the same text form as one still on the screen, so one builder
 * serves both. A print stamp alone is enough for the header of the invoice list.
 */
#include "purchases/invoice_print.h"

#include "printing/amount_words.h"
#include "purchases/core/invoice_edit.h"

namespace purchases {

// A stored sum of 0 becomes "0", which counts as a text and keeps its column in the header row,
// unlike a field left empty on the screen.
PrintedInvoice PrintedFromStored(const StoredInvoice& s) {
  PrintedInvoice p;
  p.number = QString::number(s.number);
  p.date = s.date;
  p.time = s.time;
  p.operatorName = s.operatorName;
  p.reference = s.reference;
  p.supplier = s.supplier;
  p.goodsSum = QString::number(s.goodsSum);
  p.discount = QString::number(s.discount);
  p.levies = QString::number(s.levies);
  p.services = QString::number(s.services);
  p.total = QString::number(s.grandTotal);
  p.notes = s.notes;
  return p;
}

InvoicePrintHeader MakeInvoicePrintHeader(const PrintedInvoice& inv, const PrintStamp& stamp) {
  InvoicePrintHeader h;
  QString words;
  if (!inv.total.trimmed().isEmpty()) {
    // Checked before a column is filled, so a refused total returns an empty row beside its
    // message.
    const std::optional<qint64> total = printing::ParseAmountText(inv.total);
    if (!total) {
      h.message = QStringLiteral("جمع کل فاکتور «%1» عدد نيست؛ چيزي چاپ نشد.").arg(inv.total);
      return h;
    }
    words = printing::AmountTextInWords(inv.total, true).value_or(QString());
  }
  auto put = [&h](const char* column, const QString& text) {
    if (!text.isEmpty()) h.row.insert(QLatin1String(column), text);
  };
  h.row.insert(QStringLiteral("TARIKH"), inv.date);
  put("SAAT", inv.time);
  put("NUMEOP", inv.operatorName);
  put("OPRATO", stamp.operatorKey);
  put("NUMFAM", inv.reference);
  put("NUMEFR", inv.supplier);
  put("JAMBAH", inv.goodsSum);
  put("TAKHFI", inv.discount);
  put("AVAREZ", inv.levies);
  put("JAMTOT", inv.total);
  put("KHDAMA", inv.services);
  put("TOZIHT", inv.notes);
  h.row.insert(QStringLiteral("NBE"), stamp.pharmacyName);
  h.row.insert(QStringLiteral("TARIKG"), stamp.printDate);
  h.row.insert(QStringLiteral("JAFARS"), words);
  h.row.insert(QStringLiteral("username"), stamp.username);
  h.row.insert(QStringLiteral("SHOMAR"), inv.number);
  return h;
}

QVariantMap MakeListPrintHeader(const PrintStamp& stamp) {
  return {{QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorKey},
          {QStringLiteral("TARIKG"), stamp.printDate}};
}

}  // namespace purchases
