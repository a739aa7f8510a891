/*
 * Checks a caller header and stores the call with its answers. SaveCall runs CheckCall first, and
 * only an accepted header opens the transaction, in which two counters hand out the call's numbers
 * before the call row and then the answer rows are written. The answer rows repeat both numbers
 * and the date of the call row. RefusalMessage turns the field that CheckCall names into a
 * sentence for the user.
 */
#include "triage/core/calls.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/transaction.h"

namespace triage {

namespace {

const QString kCallCounter = QStringLiteral("ANFOLANZA6");
const QString kCallNumber = QStringLiteral("SHOMARH");
const QString kSecondCounter = QStringLiteral("ANFOLANZA7");
const QString kSecondNumber = QStringLiteral("SHOMARHDOVOM");
// The second number runs 1 … 10 and then 0: a next number of 11 is handed out as 0.
constexpr int kSecondTurn = 11;
constexpr int kOldestAge = 150;

// Whole decimal digits (Latin or Persian) and nothing else; nullopt otherwise.
std::optional<int> WholeNumber(const QString& t) {
  // At most four characters are read, so n stays at or below 9999 and cannot overflow.
  if (t.isEmpty() || t.size() > 4) return std::nullopt;
  int n = 0;
  for (const QChar ch : t) {
    if (ch.category() != QChar::Number_DecimalDigit) return std::nullopt;
    // digitValue gives the same value for Latin and Persian digits, so "۴۵" becomes 4, then 4 * 10
    // + 5 = 45.
    n = n * 10 + ch.digitValue();
  }
  return n;
}

// "hh:mm:ss", a time of day.
bool IsTimeOfDay(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'));
  // The split keeps empty parts: "12:30:" still gives three, and its empty last part fails the
  // length test below.
  if (parts.size() != 3) return false;
  const int limits[] = {23, 59, 59};
  for (int i = 0; i < 3; ++i) {
    // Two digits are required in each part, so "9:05:00" is refused and "09:05:00" passes.
    if (parts[i].size() != 2) return false;
    const std::optional<int> v = WholeNumber(parts[i]);
    if (!v || *v > limits[i]) return false;
  }
  return true;
}

// An empty text stores nothing in its column.
QVariant TextOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

}  // namespace

CallField CheckCall(const CallHeader& h) {
  if (h.name.isEmpty()) return CallField::Name;
  if (h.family.isEmpty()) return CallField::Family;
  if (h.sex != QStringLiteral("مرد") && h.sex != QStringLiteral("زن")) return CallField::Sex;
  // An age of blanks alone counts as left empty, which is allowed.
  if (!h.age.trimmed().isEmpty()) {
    const std::optional<int> age = WholeNumber(h.age.trimmed());
    if (!age || *age > kOldestAge) return CallField::Age;
  }
  if (!common::IsValidShamsiDate(h.date)) return CallField::Date;
  if (!IsTimeOfDay(h.time)) return CallField::Time;
  return CallField::None;
}

QString RefusalMessage(CallField f) {
  switch (f) {
    case CallField::Age:
      return QStringLiteral("سن درست نيست؛ سن را به سال، عددي از 0 تا 150، وارد کنيد يا خالي بگذاريد.");
    case CallField::Date:
      return QStringLiteral("تاريخ تماس درست نيست؛ تاريخي واقعي به شکل 1403/05/12 وارد کنيد.");
    case CallField::Time:
      return QStringLiteral("ساعت تماس درست نيست؛ ساعتي از 00:00:00 تا 23:59:59 وارد کنيد.");
    case CallField::None:
    case CallField::Name:
    case CallField::Family:
    case CallField::Sex:
      break;
  }
  return QString();
}

// Only a last number of exactly 10 turns to 0. SaveCall does not come through here: it hands the
// same kSecondTurn to db::NextWrappingNumber, so the two share one turning point.
int NextSecondNumber(int last) { return last + 1 == kSecondTurn ? 0 : last + 1; }

SavedCall SaveCall(db::Connection& conn, const CallHeader& h, const QString& triageClass,
                   const std::vector<CallAnswer>& answers) {
  SavedCall saved;
  saved.refused = CheckCall(h);
  // Leaving before the transaction opens means that a refused call uses up no number.
  if (saved.refused != CallField::None) return saved;
  // WholeNumber surely has a value here, because CheckCall has just accepted the same trimmed
  // text. An empty age is stored as NULL, not as 0.
  const QVariant age = h.age.trimmed().isEmpty() ? QVariant() : QVariant(*WholeNumber(h.age.trimmed()));

  // The numbers are taken inside the transaction, so a failed insert also undoes the counters.
  db::Transaction tx(conn);
  saved.number = db::NextDocumentNumber(conn, kCallCounter, kCallNumber);
  saved.second = static_cast<int>(db::NextWrappingNumber(conn, kSecondCounter, kSecondNumber, kSecondTurn));

  // The values are bound by position: sixteen columns, sixteen marks and sixteen values in the
  // same order, with the time before the date. A new column needs its place in all three.
  conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA4\" (\"SHOMAREPERSONELY\", \"NAMEBEMAR\", \"NAMEKHANEVADGIBEMAR\", "
                           "\"SHOMARHTAMAS\", \"NESBAT\", \"CN\", \"GENSIT\", \"ADRES\", \"NAMETAMAS\", "
                           "\"NAMEKHANEVADGITAMAS\", \"OPRATOR\", \"SAATTAMAS\", \"TAREKHTAMAS\", \"SHOMARH\", "
                           "\"SHOMARHDOVOM\", \"TRYAJ\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {TextOrNull(h.personnelNo), h.name, h.family, TextOrNull(h.phone), TextOrNull(h.relation), age, h.sex,
             TextOrNull(h.address), TextOrNull(h.callerName), TextOrNull(h.callerFamily), TextOrNull(h.operatorText),
             h.time, h.date, saved.number, saved.second, TextOrNull(triageClass)});

  // The answers in rows of a few dozen per statement, in the order given (the keys the
  // database assigns keep that order).
  constexpr std::size_t kPerStatement = 100;
  // With 250 answers the passes cover 0 to 99, 100 to 199 and 200 to 249. With none the loop does
  // not run, and the call row is stored alone.
  for (std::size_t from = 0; from < answers.size(); from += kPerStatement) {
    const std::size_t to = std::min(answers.size(), from + kPerStatement);
    QStringList rows;
    QVariantList values;
    for (std::size_t i = from; i < to; ++i) {
      const CallAnswer& a = answers[i];
      rows << QStringLiteral("(?, ?, ?, ?, ?, ?)");
      // Six values per row, in the column order of the INSERT below, to match the six marks added
      // above.
      values << TextOrNull(a.name) << TextOrNull(a.code) << saved.number << saved.second << h.date << a.answer;
    }
    conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA5\" (\"NAMEALAEM\", \"COD\", \"SHOMARH\", \"SHOMARHDOVOM\", "
                             "\"TAREKHTAMAS\", \"javab\") VALUES ") +
                  rows.join(QStringLiteral(", ")),
              values);
  }
  tx.commit();
  return saved;
}

}  // namespace triage
