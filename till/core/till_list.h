#pragma once
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "dispensing/core/sale_types.h"
#include "till/core/till_booking.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The till's list of one day's registered prescriptions ("C2") and its searches.  The
// sale type "اماني" is never listed; only the exact number search finds any
// prescription of a number, whatever its status and sale type.
namespace till {

inline const QString& kTrustSale = dispensing::sale_type::kTrust;

// The texts of the search fields as typed.
struct TillSearchTexts {
  QString date;          // "yyyy/mm/dd", or its beginning
  QString saleType;      // "NOEFRO"
  QString operatorName;  // "NUMEOP"
  QString time;          // "SAATSA"
  QString familyName;    // "NUMEBB"
  QString givenName;     // "NUMEBK"
  QString number;        // "SHOMAR"
  QString status;        // "DRYFT"
  QString amount;        // "GHABEL", exact
};

enum class TillQuery {
  kOpening,       // the day's waiting prescriptions
  kSearch,        // every field's prefix (an empty status matches every status)
  kAmountSearch,  // kSearch and the exact payable (a text that is no amount finds nothing)
  kNumberSearch,  // the exact number on the day, from five characters on
  kRefresh,       // after an action: the day's waiting prescriptions matching the fields
};

struct TillStatement {
  QString sql;
  QVector<QPair<QString, QVariant>> binds;
};

// The statement of a list, or none when the list stays as it is (a number of four
// characters or fewer).
std::optional<TillStatement> TillListStatement(TillQuery query, const TillSearchTexts& texts);

// Opens a dataset on a statement (paged by "NUMFA").
void OpenTillList(db::Dataset& list, const TillStatement& statement);

// The prescription of exactly this number on the list's date (any length of number),
// or none.
std::optional<TillRow> FindTillRowByNumber(db::Connection& conn, const QString& date, const QString& number);

// What a card payment started on the dispensing screen for a registered prescription
// books: the prescription of that date and number while it waits, nothing when it is not
// found; when its payment was booked already the payment is refused (refusal says why),
// since the customer would be charged twice.
struct RegisteredCardPayment {
  std::vector<TillRow> rows;
  QString refusal;
};
RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number);
// The same for the version of the prescription a screen loaded (its "EDITNO"): one
// registered again since, no longer waiting, or deleted is refused (the till's refusal).
// A card payment is for what is registered: an amount to charge (when given) other than
// the stored payable, as a correction on the screen not registered yet gives, is refused.
RegisteredCardPayment CardPaymentOfRegistered(db::Connection& conn, const QString& date, const QString& number,
                                              int loadedEditCount, const QString& amount = {});
QString CorrectionNotRegisteredMessage(qint64 number, const QString& amount, common::Rials registered);

// A card payment started on the dispensing screen for a prescription that was
// registered before the terminal's answer came: books it non-cash by its key ("NUMFA")
// while it waits.  One booked meanwhile, or gone, is not booked and the message says so,
// since the card has been charged.
SplitResult BookCardPaymentOfKey(db::Connection& conn, qint64 key, const TillStamp& stamp);

// The current row of a till list, or none on an empty or closed list.
std::optional<TillRow> CurrentTillRow(const db::Dataset& list);

}  // namespace till
