#pragma once
#include <QString>

namespace common {

// What a message quotes of a text the user typed: its first line, at most a few dozen
// characters (the rest as "…"), so that the message stays a line long whatever was
// typed or pasted.
QString QuotedInput(const QString& typed);

}  // namespace common
