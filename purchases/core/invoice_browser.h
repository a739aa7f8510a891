#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The saved-invoice browser's searches: the registered invoices narrowed by example, their
// sum, the year's purchases by month and one goods item's purchase history.  Typed text
// is bound, never pasted into a statement, and matches literally ("%" and "_" too).
namespace purchases {

// The browser's fields as typed.  An empty field sets no condition; every other field
// shown narrows the list, each its column beginning with the text, the description
// anywhere in it.
struct InvoiceFilter {
  QString total;       // "JAMTOT"
  QString date;        // "TARIKH" "yyyy/mm/dd"
  QString time;        // "SAAT"
  QString operatorName;// "NUMEOP"
  QString supplier;    // "NUMEFR"
  QString reference;   // "NUMFAM"
  QString number;      // "SHOMAR"
  QString fromDate, toDate;  // "TARIK1" bounds, "yyyymmdd" (the masked fields' digits)
  QString edited;      // "ويرايش" or "عدم ويرايش": exactly
  QString description; // "TOZIHT", anywhere
};

struct InvoiceRow {
  qint64 number = 0;
  common::Rials total = 0;
  QString date, time, operatorName, supplier, reference, edited;
  int editNo = 0;  // "EDITNO": the edition listed
};

// The invoices the filter lets through, by date and time.
std::vector<InvoiceRow> FindInvoices(db::Connection& conn, const InvoiceFilter& filter);

// The same invoices with every column of their headers, in the same order, for the list
// report: the dataset is opened on them.
void OpenInvoiceList(db::Dataset& list, const InvoiceFilter& filter);

// A column the listed invoices can be put in ascending order by: numbers and totals as
// numbers, the rest as text; rows that compare equal keep their order.
enum class InvoiceOrder { kTotal, kDate, kTime, kOperator, kSupplier, kReference, kNumber };
void SortInvoices(std::vector<InvoiceRow>& rows, InvoiceOrder order);

// Their count and the sum of their totals, in one statement.
struct InvoiceSum {
  int count = 0;
  common::Rials total = 0;
};
InvoiceSum SumInvoices(db::Connection& conn, const InvoiceFilter& filter);

// The purchases of a year (four digits) month by month, in one grouped statement:
// index 0 is month 01; a month without invoices has none.  std::nullopt for a year that
// is not four digits.
using MonthTotals = std::array<std::optional<common::Rials>, 12>;
std::optional<MonthTotals> YearPurchases(db::Connection& conn, const QString& year);

// One goods item's purchases within a date range ("yyyy/mm/dd", both real dates), found
// by the beginning of the trade name or, when given, by the computer code exactly.
struct HistorySearch {
  QString fromDate, toDate;
  QString namePrefix;
  std::optional<qint64> code;
};
struct HistoryLine {
  qint64 number = 0;  // "NUMFA"
  QString name1, form, doz;
  common::Quantity count;
  common::Rials unitPrice = 0, lineTotal = 0;
  std::optional<common::Rials> salePrice;
  QString date, supplier, time;
};
struct History {
  bool valid = false;
  QString message;  // Persian, for dates that are not real
  std::vector<HistoryLine> lines;  // by date
  common::Quantity totalCount;     // of the lines listed
};
History PurchaseHistory(db::Connection& conn, const HistorySearch& search);

// The notes of an invoice ("TOZIHT"), empty for one not stored.
QString InvoiceNotes(db::Connection& conn, qint64 number);

// Who registered an invoice again last, on which date and at what time ("NUMEOV",
// "TARIKV", "SAATV"); empty for one never registered again or not stored.
struct EditStamp {
  QString editor, date, time;
};
EditStamp InvoiceEditStamp(db::Connection& conn, qint64 number);

}  // namespace purchases
