#include "db/text_fold.h"

#include <QList>

namespace db {

namespace {

constexpr char16_t kPersianYeh = 0x06CC;
constexpr char16_t kAlefMaksura = 0x0649;
constexpr char16_t kArabicYeh = 0x064A;
constexpr char16_t kArabicKaf = 0x0643;
constexpr char16_t kPersianKaf = 0x06A9;
constexpr char16_t kZwnj = 0x200C;

// The letters replaced and what replaces each, in the same order.
struct Replacement {
  char16_t from, to;
};
constexpr Replacement kReplacements[] = {
    {kPersianYeh, kArabicYeh},
    {kAlefMaksura, kArabicYeh},
    {kArabicKaf, kPersianKaf},
    {kZwnj, u' '},
};

QString literal(char16_t c) { return QStringLiteral("'%1'").arg(QChar(c)); }

QString nonNull(QString text) {
  if (text.isNull()) text = QStringLiteral("");  // bound as '', never as NULL
  return text;
}

}  // namespace

QString FoldedText(const Dialect& dialect, const QString& text) {
  QString out = dialect.isPostgres() ? text.toLower() : text;
  for (QChar& c : out) {
    if (!dialect.isPostgres() && c >= u'A' && c <= u'Z') {
      c = QChar(c.unicode() + 32);
      continue;
    }
    for (const Replacement& r : kReplacements)
      if (c.unicode() == r.from) c = QChar(r.to);
  }
  return out;
}

QString FoldedLetters(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    for (const Replacement& r : kReplacements)
      if (c.unicode() == r.from) c = QChar(r.to);
  return out;
}

QString FoldedLettersExpression(const QString& expr) {
  QString e = expr;
  for (const Replacement& r : kReplacements)
    e = QStringLiteral("replace(%1, %2, %3)").arg(e, literal(r.from), literal(r.to));
  return e;
}

QString FoldedExpression(const Dialect& dialect, const QString& expr) {
  if (dialect.isPostgres()) {
    // translate() and lower() are immutable: an index can hold the expression.
    QString from, to;
    for (const Replacement& r : kReplacements) {
      from += QChar(r.from);
      to += QChar(r.to);
    }
    return QStringLiteral("translate(lower(%1), '%2', '%3')").arg(expr, from, to);
  }
  return FoldedLettersExpression(expr) + QStringLiteral(" COLLATE NOCASE");
}

QString FoldedColumn(const Dialect& dialect, const QString& column) {
  return FoldedExpression(dialect, Dialect::quote(column));
}

QString FoldedPrefixSuccessor(const Dialect& dialect, const QString& folded) {
  // In code-point order (the order of UTF-8 bytes, which both the NOCASE and the pattern
  // indexes compare).  Under NOCASE the capitals A-Z never occur in the folded order, so
  // the successor of "@" is "[".
  QList<uint> points = folded.toUcs4();
  while (!points.isEmpty()) {
    uint last = points.takeLast();
    if (last >= 0x10FFFF) continue;  // no greater code point: carry to the one before
    ++last;
    if (last == 0xD800) last = 0xE000;  // past the surrogates, which never stand alone
    if (!dialect.isPostgres() && last >= u'A' && last <= u'Z') last = u'[';
    points.append(last);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
  }
  return QString();
}

namespace {

// The rows whose expression starts with the folded text, as a range: from the text up to
// the first text that no longer starts with it.
QString PrefixRange(const Dialect& dialect, const QString& e, const QString& folded, const Binder& bind) {
  const QString ge = dialect.isPostgres() ? QStringLiteral("~>=~") : QStringLiteral(">=");
  const QString lt = dialect.isPostgres() ? QStringLiteral("~<~") : QStringLiteral("<");
  const QString from = QStringLiteral("%1 %2 %3").arg(e, ge, bind(folded));
  const QString successor = FoldedPrefixSuccessor(dialect, folded);
  if (successor.isNull()) return from;
  return QStringLiteral("(%1 AND %2 %3 %4)").arg(from, e, lt, bind(successor));
}

}  // namespace

QString FoldedPrefix(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind) {
  // A range rather than LIKE: PostgreSQL plans a LIKE on a bound value without knowing
  // its prefix, and SQLite narrows a LIKE only on a plain column; a range on the folded
  // expression is an index range on both.
  return PrefixRange(dialect, FoldedExpression(dialect, expr), nonNull(FoldedText(dialect, text)), bind);
}

QString FoldedEquals(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind) {
  return QStringLiteral("%1 = %2").arg(FoldedExpression(dialect, expr), bind(nonNull(FoldedText(dialect, text))));
}

QString FoldedContains(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind) {
  return QStringLiteral("%1 LIKE %2 ESCAPE '\\'")
      .arg(FoldedExpression(dialect, expr),
           bind(QLatin1Char('%') + Dialect::escapeLike(FoldedText(dialect, text)) + QLatin1Char('%')));
}

namespace {

// Binds each value to "?", or to the placeholder followed by "lo" and "hi" (a prefix) or
// the placeholder itself (one value).
template <typename Build>
FoldedCondition condition(const QString& placeholder, bool range, Build build) {
  FoldedCondition c;
  c.sql = build([&](const QVariant& value) {
    c.values << value;
    if (placeholder.isEmpty()) return QStringLiteral("?");
    c.names << (range ? placeholder + (c.values.size() == 1 ? QStringLiteral("lo") : QStringLiteral("hi")) : placeholder);
    return c.names.last();
  });
  return c;
}

}  // namespace

FoldedCondition FoldedPrefix(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder) {
  return condition(placeholder, true, [&](const Binder& b) { return FoldedPrefix(dialect, expr, text, b); });
}

FoldedCondition FoldedEquals(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder) {
  return condition(placeholder, false, [&](const Binder& b) { return FoldedEquals(dialect, expr, text, b); });
}

bool FoldLeavesAsTyped(const Dialect& dialect, const QString& text) {
  for (QChar c : FoldedText(dialect, text)) {
    if (c.unicode() == kArabicYeh || c.unicode() == kPersianKaf || c == u' ') return false;
    if (dialect.isPostgres() ? (c.toUpper() != c || c.toLower() != c || c.isTitleCase()) : (c >= u'a' && c <= u'z'))
      return false;
  }
  return true;
}

FoldedCondition StoredPrefix(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder) {
  return condition(placeholder, true, [&](const Binder& bind) {
    const QString e = dialect.isPostgres() ? QStringLiteral("lower(%1)").arg(expr) : expr + QStringLiteral(" COLLATE NOCASE");
    return PrefixRange(dialect, e, nonNull(FoldedText(dialect, text)), bind);
  });
}

FoldedCondition FoldedContains(const Dialect& dialect, const QString& expr, const QString& text,
                               const QString& placeholder) {
  return condition(placeholder, false, [&](const Binder& b) { return FoldedContains(dialect, expr, text, b); });
}

}  // namespace db
