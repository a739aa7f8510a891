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

}  // namespace common
