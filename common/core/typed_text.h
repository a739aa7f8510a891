#pragma once
#include <QString>

namespace common {

// What a message quotes of a text the user typed: its first line, at most a few dozen
// characters (the rest as "…"), so that the message stays a line long whatever was
// typed or pasted.
QString QuotedInput(const QString& typed);

// A name with the Arabic kaf ("ك") written as the Persian one ("ک") and the Arabic yeh
// ("ي") and alef maksura ("ى") as the Persian yeh ("ی"): two spellings of one name, as
// an Arabic or a Persian keyboard types it, read the same once both are folded.  For
// comparing names held in the program (a sale type's name with a rule of its own); what
// is stored and shown keeps its letters.
QString FoldKafYeh(QStringView text);

// A minus sign as a keyboard types it: "-", the Unicode minus, or the Persian keyboard's
// dash.  A count or amount field takes no minus: it refuses the key and says so
// (MinusRefusal), never dropping it silently.
bool IsMinusSign(QChar c);
// "«field» عدد منفي نمي پذيرد." for the field's caption.
QString MinusRefusal(const QString& field);
// A digit as a keyboard types it: Latin, Persian ("۰"-"۹") or Arabic-Indic ("٠"-"٩").  A
// number field takes all three (and holds them as Latin digits).
bool IsTypedDigit(QChar c);
// "«field» فقط رقم مي پذيرد." for an amount field's caption: a letter typed into it is
// refused with a word, never dropped silently.
QString DigitsOnlyRefusal(const QString& field);
// An amount typed beyond what its field can hold: "«field» حداکثر 2,147,483,647 ريال
// مي‌پذيرد." for the field's caption and its largest amount (written with separators).
QString AmountTooLargeRefusal(const QString& field, qint64 most);

}  // namespace common
