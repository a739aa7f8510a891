#pragma once
#include <QString>
#include <QVariantMap>

#include "dispensing/archive/core/archive_reports.h"

// The itemised sales of a period: what the hospital dispensed beside what the counter
// sold.  Each report is one statement (the hospital's part, then the counter's) whose
// rows the report window prints; the header goes with the request.  Nothing is written.
namespace hospital::reports {

enum class ItemisedReport {
  kByCount,     // F6, code "Q": quantities per goods item, day, sheet kind and document type
  kByPrice,     // F7, code "Y": the same with the amounts and the return columns
  kByDocument,  // F8, code "X": counts and sums of the documents per kind, type and day
};

// The report window's code ("Form38.Edit150").
QString ItemisedSalesCode(ItemisedReport report);

// The header ("APRIN10"): "TAR1", "TAR2" the period's ends "yyyy/mm/dd", "TARG" the
// report date, "NBE" the pharmacy, "OPRATO" the operator.
QVariantMap ItemisedSalesHeader(const dispensing::archive::ReportStamp& stamp,
                                const dispensing::archive::ReportPeriod& period);

// The report's statement.  Its values are bound by name: ":hfrom", ":hto" (the hospital's
// eight-digit day), ":cfrom", ":cto" (the counter's "yyyy/mm/dd"), ":oprato" and the
// sales rule's; ItemisedSalesValues gives them all.
//
// By goods (F6, F7), one row per goods item, document type, sheet kind and day
// (hospital, "AA22"), then per goods item and day (counter, "C22", its figures net of the
// customer returns):
//   "COD1", "BB" (the sheet kind, "D" for the counter), "NAMBER" (the quantity),
//   "ADI" ("عادي" on the ordinary rows), "TADI" (their quantity), "AAD" (the counter's
//   quantity), "BBA", "BBB", "BBC" (the ordinary quantity under its kind), "ASALTO" (F7:
//   the ordinary and counter amounts), "MARJOO" ("مرجوعي"), "TMARJOO", "MBBA", "MBBB",
//   "MBBC", "MSALTO" (F7: a return's quantity, under its kind, and amount), "OPRATO", and
//   for the order and the print "TARIKH" (the day "yyyy/mm/dd") and "SORT" (1 hospital,
//   2 counter).  Columns a row does not fill are null; F6 fills no amount and leaves a
//   return with "COD1", "BB", "NAMBER" and "OPRATO" only.  Quantities are summed in exact
//   hundredths, amounts in whole rials.
//
// By document (F8), one row per sheet kind, document type and day ("AA2"), then per sale
// type and day ("C2"): "BB" (the group's name; every counter group "سرپايي"), "JAMBAH",
// "HAGHFA", "GABEL" (texts; a return sheet's or a customer return's sums with "-" before
// them; the counter's "GABEL" is its grand totals "JAMTOT"), "TEDAD" (documents),
// "MARJOO" ("مرجوعي" on those), "OPRATO", "TARIKH", "SORT".
QString ItemisedSalesSql(ItemisedReport report);
QVariantMap ItemisedSalesValues(ItemisedReport report, const dispensing::archive::ReportPeriod& period,
                                const QString& operatorKey);

}  // namespace hospital::reports
