#pragma once
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "dispensing/archive/core/print_choice.h"

namespace db {
class Connection;
}

// What a prescription's prints show: the header values (the prescription's header with
// its sequence number and the amount in words, and the four amounts the forms print
// apart), the sale type's print settings and the count of non-insured lines.  The header
// travels with the print; nothing is staged in shared rows.
namespace dispensing::archive {

// The prescription's rank among the registered prescriptions of its sale type with the
// same visit date ("TARIWW", eight digits): the count of those with a lower number, plus
// one.  Without a number (not registered yet) every registered one counts.  The same on
// every print, and distinct for two prescriptions registered at once.
int PrescriptionSequence(db::Connection& conn, const QString& saleType, const QString& visitDigits,
                         std::optional<qint64> number);

// The two header rows: "CPRIN1" (the header) and "CPRIN7" (the organisation's share in
// "TARIKS", the technical fee, the insured person's share and the amount payable).
struct PrintHeader {
  QVariantMap main;     // "CPRIN1"
  QVariantMap amounts;  // "CPRIN7"
};

// What the print adds to the prescription's own columns.
struct PrintContext {
  QString today;          // the day of printing "yyyy/mm/dd"
  QString time;           // the time of printing "hh:mm:ss"
  QString operatorName;   // "NUMEOP", "OPRATO"
  QString pharmacyName;   // "NBE"
  QString username;       // the logged-in user's
  QString amountInWords;  // "JAFARS"; empty when the amount has none
};

// The header from the prescription's columns as "C2" names them (a column with an
// empty text is left out), its registered number when there is one, and its sequence.
PrintHeader MakePrintHeader(const QHash<QString, QString>& columns, const PrintContext& context,
                            std::optional<qint64> number, int sequence);

// A registered prescription's print data read from the database; nothing when the
// prescription is not there.
struct RegisteredPrint {
  QHash<QString, QString> columns;  // its "C2" columns as text
  SaleTypePrint saleType;
  int nonInsuredLines = 0;
  int sequence = 1;
};
std::optional<RegisteredPrint> ReadRegisteredPrint(db::Connection& conn, qint64 number);

// The sale type's print settings ("CNOEFR", found by its name); empty settings for an
// unknown name.
SaleTypePrint ReadSaleTypePrint(db::Connection& conn, const QString& saleType);

// The non-insured lines among the operator's work rows ("C").
int NonInsuredWorkLines(db::Connection& conn, qint64 operatorId);

// The columns of "C2" a header holds, in the order the prints read them.
const QStringList& PrintedHeaderColumns();

}  // namespace dispensing::archive
