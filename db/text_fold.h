#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "db/dialect.h"

// One reading of typed names.  A Persian keyboard types the Persian yeh and kaf, an
// Arabic one the Arabic forms, and the names already stored carry either; a name typed
// with a zero-width non-joiner is the same name typed with a blank.  Every name search
// and every duplicate check compares both sides folded by the rules below: the typed text
// here in C++, the stored column in SQL by the same rules, so that an index on the folded
// column serves the comparison.  What is stored and shown is never changed.
//
//   Persian yeh (U+06CC) and alef maksura (U+0649)  ->  Arabic yeh (U+064A)
//   Arabic kaf (U+0643)                             ->  Persian kaf (U+06A9)
//   zero-width non-joiner (U+200C)                  ->  blank
//   letter case: Latin A-Z on SQLite (as its NOCASE collation), every letter on
//   PostgreSQL (as its lower())
namespace db {

// The text as the folded column reads.
QString FoldedText(const Dialect& dialect, const QString& text);

// The SQL expression of a column (or any text expression) folded.  On SQLite it carries
// COLLATE NOCASE; on PostgreSQL it is an immutable expression an index can hold (with
// text_pattern_ops for the prefix ranges).
QString FoldedExpression(const Dialect& dialect, const QString& expr);
// The same for a column name, quoted.
QString FoldedColumn(const Dialect& dialect, const QString& column);

// A condition with its values, bound in order: named placeholders when a name was given
// (the name followed by "lo", "hi", or the name itself), "?" otherwise.
struct FoldedCondition {
  QString sql;
  QStringList names;  // empty for "?" placeholders
  QVariantList values;
};

// The folded expression starts with the folded text, as a range an index of the folded
// expression serves ("%" and "_" are plain characters).  An empty text matches every
// non-null value.
FoldedCondition FoldedPrefix(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder = QString());
// The folded expression equals the folded text.
FoldedCondition FoldedEquals(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder = QString());
// The folded expression holds the folded text anywhere (no index serves it).
FoldedCondition FoldedContains(const Dialect& dialect, const QString& expr, const QString& text,
                               const QString& placeholder = QString());

// True when the folded text holds no character the fold makes of another one (the Arabic
// yeh, the Persian kaf, a blank, a letter of the case the fold gives): a value then
// begins with the text folded exactly when it begins with it as stored, letter case
// aside.
bool FoldLeavesAsTyped(const Dialect& dialect, const QString& text);
// The expression as stored starts with the text, compared in the letter case of the fold
// (NOCASE on SQLite, lower() on PostgreSQL).  The same rows as FoldedPrefix when
// FoldLeavesAsTyped holds for the text, without folding the stored values.
FoldedCondition StoredPrefix(const Dialect& dialect, const QString& expr, const QString& text,
                             const QString& placeholder = QString());

// The same conditions for a caller that names its own placeholders: bind receives each
// value in turn and returns the placeholder to write for it.
using Binder = std::function<QString(const QVariant&)>;
QString FoldedPrefix(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind);
QString FoldedEquals(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind);
QString FoldedContains(const Dialect& dialect, const QString& expr, const QString& text, const Binder& bind);

// The letter forms alone, without the letter case: for the lists whose filters keep
// the database's own LIKE case rule.  The expression reads the same on both databases.
QString FoldedLetters(const QString& text);
QString FoldedLettersExpression(const QString& expr);

// The least text above every text that starts with the folded prefix, in the order of the
// folded expression, or a null string when there is none.
QString FoldedPrefixSuccessor(const Dialect& dialect, const QString& folded);

}  // namespace db
