#include "db/filter_conditions.h"

#include "db/dialect.h"
#include "db/text_fold.h"

namespace db {

QString TypedDigits(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += QChar(u'0' + c.digitValue());
  return d;
}

QString FilterConditions::bound(const QVariant& value) {
  const QString name = QStringLiteral(":f%1").arg(values_.size());
  values_.append({name, value});
  return name;
}

void FilterConditions::prefix(const QString& expr, const QString& text) {
  if (text.isEmpty()) return;
  conditions_ << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, bound(Dialect::escapeLike(text) + QLatin1Char('%')));
}

void FilterConditions::namePrefix(const QString& expr, const QString& text) {
  if (text.isEmpty()) return;
  // The folded text folds to itself, so a name that begins with it as stored begins with
  // it folded too.  Most stored names are written in the forms the fold gives: the plain
  // comparison, tried first, settles them, and only the names it rejects are folded.
  const QString pattern = Dialect::escapeLike(FoldedLetters(text)) + QLatin1Char('%');
  const QString stored = bound(pattern);
  conditions_ << QStringLiteral("(%1 LIKE %2 ESCAPE '\\' OR %3 LIKE %4 ESCAPE '\\')")
                     .arg(expr, stored, FoldedLettersExpression(expr), bound(pattern));
}

void FilterConditions::dateFrom(const QString& column, const QString& typed) {
  const QString from = TypedDigits(typed);
  if (!from.isEmpty()) conditions_ << QStringLiteral("%1 >= %2").arg(Dialect::quote(column), bound(from));
}

void FilterConditions::dateTo(const QString& column, const QString& typed) {
  QString to = TypedDigits(typed);
  if (to.isEmpty()) return;
  // Filled up with nines, "140305" reaches every day of that month.
  if (to.size() < 8) to += QString(8 - to.size(), QLatin1Char('9'));
  conditions_ << QStringLiteral("%1 <= %2").arg(Dialect::quote(column), bound(to));
}

void FilterConditions::contains(const QString& expr, const QString& text) {
  if (text.isEmpty()) return;
  conditions_ << QStringLiteral("%1 LIKE %2 ESCAPE '\\'")
                     .arg(expr, bound(QLatin1Char('%') + Dialect::escapeLike(text) + QLatin1Char('%')));
}

void FilterConditions::compare(const QString& expr, const QString& op, const QVariant& value) {
  conditions_ << QStringLiteral("%1 %2 %3").arg(expr, op, bound(value));
}

void FilterConditions::nothing() { conditions_ << QStringLiteral("1 = 0"); }

QString FilterConditions::where() const {
  return conditions_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions_.join(QStringLiteral(" AND "));
}

}  // namespace db
