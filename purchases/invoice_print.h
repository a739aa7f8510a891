#pragma once
#include <QString>
#include <QVariantMap>

namespace purchases {

struct StoredInvoice;

// What the purchase screen's prints stage: the header row of the invoice on the screen
// ("FPRIN1") and of the invoice list ("FPRIN2"), one row per operator.  The row also goes
// with the report request, so the report shows this print's header whatever another
// workstation under the same user stages meanwhile.  No widgets here: the file sits
// beside the screen because the amount in words belongs to the printing library.
inline const QString kInvoicePrintTable = QStringLiteral("FPRIN1");
inline const QString kListPrintTable = QStringLiteral("FPRIN2");

// The invoice as printed, its values as texts: the invoice being entered (no number yet)
// or a registered one under review.
struct PrintedInvoice {
  QString number;  // "SHOMAR"; empty for the invoice being entered
  QString date, time, operatorName, reference, supplier;
  QString goodsSum, discount, levies, services, total, notes;
};

// A registered invoice as printed from its stored header.
PrintedInvoice PrintedFromStored(const StoredInvoice& s);

// Who prints, and the screen's date.
struct PrintStamp {
  QString operatorKey;   // "OPRATO": the operator's display name
  QString pharmacyName;  // "NBE"
  QString printDate;     // "TARIKG"
  QString username;      // the login name
};

struct InvoicePrintHeader {
  QVariantMap row;
  QString message;  // Persian, when the total is not an amount: nothing is printed
  bool ok() const { return message.isEmpty(); }
};

// The invoice's header row.  A value whose text is empty is left out, except the date,
// the number, the pharmacy, the print date, the amount in words and the user name, which
// are always there (the number empty for an invoice not registered yet).  The total in
// Persian words ends in "ريال"; a total of 10^12 rials or more, and an empty one, have
// none.
InvoicePrintHeader MakeInvoicePrintHeader(const PrintedInvoice& invoice, const PrintStamp& stamp);

// The list's header row: pharmacy, operator and print date.
QVariantMap MakeListPrintHeader(const PrintStamp& stamp);

}  // namespace purchases
