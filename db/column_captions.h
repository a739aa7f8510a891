#pragma once
// Where the Persian name of a column comes from when no screen set one (SetColumnCaption):
// the screens' data-aware fields are named by the captions beside them, read when a
// message names the field.
#include <QString>
#include <functional>

namespace db {

// The caption of table.column as a field on a screen shows it, or an empty text; asked by
// ColumnCaption after the captions set and before the general names.  One resolver for
// the program (the data-aware controls install it); it is asked on the GUI thread only.
using CaptionResolver = std::function<QString(const QString& table, const QString& column)>;
void SetCaptionResolver(CaptionResolver resolver);

}  // namespace db
