#pragma once
#include <QString>

namespace common {

// A path, a setting's value or a command inside a Persian sentence: one left-to-right run
// (between LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE), so that its slashes and
// dashes stay where they were typed when the sentence is laid out right to left.
QString LeftToRightRun(const QString& text);
// The text without the marks that set the direction of a run: for a terminal, a file or
// the clipboard, where a copied command must be the command alone.
QString WithoutDirectionMarks(QString text);

}  // namespace common
