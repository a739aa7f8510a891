#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "clinic/core/services.h"

// The catalogue's lists as statements, for the catalogue panel's list, which reads its
// rows in pages: the same conditions ServicesOfGroup and SearchServices apply.  Every
// column of "PPSAYRKALA" is selected, in key order; typed texts are bound to ":f0", ":f1" …
namespace clinic {

struct CatalogueStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};

// How a group names its rows: "GROHKAREI" begins with the group (the panel's own list) or
// equals it (the screen's showing, a new service, a recomputation).
enum class GroupMatch { kBegins, kEquals };
// The services of the group; an empty group lists nothing.
CatalogueStatement GroupStatement(const QString& workGroup, GroupMatch match);
// The services of the group (its name begun) that satisfy the search.
CatalogueStatement SearchStatement(const QString& workGroup, const CatalogueSearch& search);

}  // namespace clinic
