/*
 * Checks the typed parts of a cheque and turns them into its printed texts, or into a refusal
 * naming the first field to correct. Date, amount and payee are checked in that order before any
 * text is filled in, so a refused result carries empty texts. The word helpers return an empty
 * string for values they cannot express, and the last step maps the finished texts to layout
 * columns.
 */
#include "till/accounts/cheque_texts.h"

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "printing/amount_words.h"

namespace accounts {

QString DayInOrdinalWords(int day) {
  // For 23 the final two letters are swapped before the ending is added, giving "بيست وسوم"; 13
  // needs no change of stem and just takes the ending.
  QString words = printing::GroupInWords(day);
  if (words.isEmpty()) return {};
  // The stems that take the ordinal ending differently from the cardinal.
  if (words == QStringLiteral("سه")) words = QStringLiteral("سو");
  else if (words.endsWith(QStringLiteral("وسه"))) words.replace(words.size() - 2, 2, QStringLiteral("سو"));
  else if (words == QStringLiteral("سي")) words = QStringLiteral("سي ا");
  return words + QStringLiteral("م");
}

QString DateInWords(const QString& date) {
  const auto ymd = common::ParseShamsiDate(date);
  if (!ymd) return {};
  // Relies on the fixed "yyyy/mm/dd" layout: characters 5 and 6 of "1403/07/03" are "07".
  const auto month = common::ShamsiMonthName(date.mid(5, 2));
  return DayInOrdinalWords(ymd->day) + QLatin1Char(' ') + month.value_or(QString()) + QLatin1Char(' ') +
         printing::AmountInWords(ymd->year, false);
}

QString ChequeAmountWords(qint64 amount) {
  if (amount <= 0 || amount >= printing::kAmountInWordsLimit) return {};
  return printing::AmountInWords(amount, false);
}

ChequeResult ComposeCheque(const ChequeInput& in) {
  ChequeResult r;
  const QString date = QStringLiteral("%1/%2/%3").arg(in.year.trimmed(), in.month.trimmed(), in.day.trimmed());
  if (!common::IsValidShamsiDate(date)) {
    r.field = ChequeResult::kDate;
    r.message = QStringLiteral("تاريخ چک را با سال، ماه و روز کامل انتخاب کنيد.");
    return r;
  }
  const auto amount = common::ParseRials(common::LatinDigits(in.amount.trimmed()));
  // The same bounds as in ChequeAmountWords, so an accepted amount is not turned into empty words
  // there.
  if (!amount || *amount <= 0 || *amount >= printing::kAmountInWordsLimit) {
    r.field = ChequeResult::kAmount;
    r.message = QStringLiteral("مبلغ چک را به ريال، بيشتر از صفر و کمتر از هزار ميليارد وارد کنيد.");
    return r;
  }
  if (in.payee.trimmed().isEmpty()) {
    r.field = ChequeResult::kPayee;
    r.message = QStringLiteral("نام گيرنده چک (دروجه) را وارد کنيد.");
    return r;
  }
  r.ok = true;
  r.texts.date = date;
  r.texts.dateInWords = DateInWords(date);
  // Written from the parsed number rather than the typed text, so figures and words share one
  // value: 1500000 gives "#1500000RLS" with the default prefix.
  r.texts.amountDigits = in.prefix + QString::number(*amount) + QStringLiteral("RLS");
  r.texts.amountInWords = kChequeFiller + ChequeAmountWords(*amount);
  r.texts.payee = kChequeFiller + in.payee.trimmed();
  return r;
}

QVariantMap ChequeHeaderRow(const ChequeTexts& t) {
  return {{QStringLiteral("TARIK1"), t.date},
          {QStringLiteral("TARIK2"), t.dateInWords},
          {QStringLiteral("MABGA1"), t.amountDigits},
          {QStringLiteral("MABGA2"), t.amountInWords},
          {QStringLiteral("TOZEH"), t.payee}};
}

}  // namespace accounts
