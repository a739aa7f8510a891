#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "dispensing/archive/core/archive_reports.h"

namespace db {
class Connection;
}

// The reports panel's own sums, the ward's goods request and the sheet's print: header
// rows built from what the screen shows or from the stored sheet, and the statements of the
// printed lines.  Nothing is written: every header travels with its report request.
namespace hospital::reports {

using dispensing::archive::ReportStamp;

// The technical fees "HAGHFA" of the listed sheets summed exactly, a return sheet's taken
// off (common/core/sales_lines.h), as the goods lists take its lines off: an empty fee
// counts as 0; a fee that is no whole number of rials stops the sum with a message naming
// its sheet.
struct FeeSum {
  qint64 total = 0;
  QString error;  // Persian; empty when summed
  bool ok() const { return error.isEmpty(); }
};
struct ListedFee {
  QVariant number;  // "SHOMAR" (or "NUMFA"), for the message
  QVariant fee;     // "HAGHFA" as listed
  QString kind;     // "MARJOO", the sheet's kind
};
FeeSum SumTechnicalFees(const std::vector<ListedFee>& fees);

// The dates of the ward's goods request: the archive's date window when both of its ends
// are typed (two real Solar Hijri dates, the first not after the last), else, with both
// ends empty, the registration-date filter's text for both.  A window with one end typed,
// a date that is no date or a reversed window is refused with its message.
struct RequestDates {
  QString from, to;  // "TARIH1", "TARIH2"
  QString error;
  bool ok() const { return error.isEmpty(); }
};
RequestDates WardRequestDates(const QString& windowFrom, const QString& windowTo, const QString& registrationDate);
inline const QString kPartialWindow =
    QStringLiteral("بازه تاريخ بايگاني کامل نيست: هر دو تاريخ را وارد کنيد يا هر دو را خالي بگذاريد.");

// What the archive shows when the request is made.
struct WardRequestFilter {
  QString ward;          // "NBKHSH" of the selected sheet
  QString documentType;  // "Edit116"
  QString sideList;      // "ComboBox9"
  QString sheetCount;    // "Edit23"
};
// The request's header ("APRIN2"); an empty document type or side list is "-".
QVariantMap WardRequestHeader(const ReportStamp& stamp, const RequestDates& dates, const WardRequestFilter& filter);

// The sheet's header as the sheet screen shows it while it is entered.
struct ShownSheet {
  QString familyName, givenName;  // "DBEdit42", "DBEdit14"
  QString fileNumber;             // "DBEdit100"
  QString recordNumber;           // "DBEdit8"
  QString rowNumber;              // "Edit63"
  QString target;                 // "Edit29": the ward or operating room
  QString date;                   // "Edit12"
  QString goodsTotal;             // "Edit68"
  QString payable;                // "Edit17"
  QString fee;                    // "MaskEdit12"
  QString documentType;           // the return box "ComboBox12": "مرجوعي", or empty
};
// The sheet print's header ("APRIN1") from the screen, or from the stored sheet's "AA2"
// row (a review, or the sheet just registered).  Amounts are whole rials in plain digits
// (the screen's group separators taken out); an empty amount is "0".  A return sheet
// prints as one: its kind "MARJOO" "مرجوعي", and its total as the amount credited
// ("BARGASHT") instead of a payable ("SALTOT" empty); an ordinary sheet leaves both
// empty, and the layouts print no empty field.
QVariantMap SheetPrintHeader(const ReportStamp& stamp, const ShownSheet& shown);
QVariantMap StoredSheetPrintHeader(const ReportStamp& stamp, const QVariantMap& storedHeader);

// The stored header of a registered sheet, every column by name; none when it is gone.
std::optional<QVariantMap> ReadSheetHeader(db::Connection& conn, qint64 number);

// The printed lines: the owner's work rows of "AA" (":owner"), or the registered lines of
// "AA22" of one sheet (":numfa"), in line order, with the columns the sheet layouts print.
QString WorkLinesSql();
QString RegisteredLinesSql();

// The header's columns of a return sheet's kind and credited total.
inline const QString kPrintedKind = QStringLiteral("MARJOO");
inline const QString kPrintedCredit = QStringLiteral("BARGASHT");

// The sheet layouts: the sheet ("گزارش نسخه") or its text ("گزارش متن نسخه").
inline QString SheetLayoutId(bool text) { return text ? QStringLiteral("A/B-EN3") : QStringLiteral("A/B-EN2"); }

}  // namespace hospital::reports
