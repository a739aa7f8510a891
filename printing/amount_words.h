#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// Amounts in Persian words, as printed documents and cheques carry them: the words of
// each group of three digits (units, thousands, millions, milliards) joined by the scale
// words, with the currency word "  ريال " after a non-empty result when asked for.
namespace printing {

// Amounts from this value up have no words.
inline constexpr qint64 kAmountInWordsLimit = 1'000'000'000'000LL;

// The words of a whole amount.  Zero and negative amounts give "" (nothing to write);
// an amount of kAmountInWordsLimit or more throws std::out_of_range.
QString AmountInWords(qint64 amount, bool withRial);

// The words of one group of up to three digits (0..999); "" for 0.
QString GroupInWords(int value);

// Reads an amount as a caller types or stages it: blanks around it, an optional sign,
// ASCII or Persian digits, and an optional fraction (dropped: the words are of the whole
// part).  Letters, digit-group separators, exponents and empty texts give no value.
std::optional<qint64> ParseAmountText(const QString& text);

// The words of an amount text: std::nullopt when the text is not an amount or the
// amount is kAmountInWordsLimit or more; "" for zero and negative amounts.
std::optional<QString> AmountTextInWords(const QString& text, bool withRial);

}  // namespace printing
