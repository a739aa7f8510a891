#pragma once
#include <QString>
#include <QVariantMap>

// The texts printed on a bank cheque: the date in figures and in words, the amount in
// figures and in words, and the payee.  The words always come from the printed amount.
namespace accounts {

// The filler that leads the amount in words and the payee, so nothing can be written
// in front of them.
inline const QString kChequeFiller = QStringLiteral("*************************************/");

struct ChequeInput {
  QString year, month, day;     // "1403", "07", "15"
  QString amount;               // whole rials, digits
  QString prefix = QStringLiteral("#");
  QString payee;
};

struct ChequeTexts {
  QString date;           // "TARIK1" "yyyy/mm/dd"
  QString dateInWords;    // "TARIK2"
  QString amountDigits;   // "MABGA1" prefix, digits, "RLS"
  QString amountInWords;  // "MABGA2" filler and words
  QString payee;          // "TOZEH" filler and payee
};

struct ChequeResult {
  enum Field { kNone, kDate, kAmount, kPayee };
  bool ok = false;
  Field field = kNone;   // the field to correct when not ok
  QString message;       // Persian, when not ok
  ChequeTexts texts;
};

// Checks the cheque (a real date, a whole amount above 0 and below 10^12, a payee) and
// composes its texts.
ChequeResult ComposeCheque(const ChequeInput& input);

// The day of the month as an ordinal in words: "سوم", "سيزدهم", "بيست وسوم", "سي ام".
QString DayInOrdinalWords(int day);
// "1403/07/03" → "سوم مهر يکهزارو  چهارصدو سه"; "" for a date that is not real.
QString DateInWords(const QString& date);
// The amount's words, "" when there are none (0, or 10^12 and more).
QString ChequeAmountWords(qint64 amount);

// The cheque layouts' header row ("HCHECH" columns).
QVariantMap ChequeHeaderRow(const ChequeTexts& texts);

}  // namespace accounts
