#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "goods/core/stock.h"

namespace db {
class Connection;
}

// Hand corrections of the stock panel: a user who knows the access code types a
// location's counted figure.  The typed figure is stored while the location still holds
// the figure shown when editing began, and the totals follow; a location changed
// meanwhile (a sale or a correction on another workstation) is refused, naming its new
// figure.  The order quantity "SEFARESH" is typed as it stands.
namespace goods {

// The columns a correction may change: the eleven locations and "SEFARESH".  The
// totals are computed, never typed.
const QStringList& CorrectableColumns();

// Whether the typed text is the access code (the first "ADASTR" row's "DASTRE"; Persian
// and Arabic digits are the same digits); false while it is empty or there is no code.
bool AccessCodeMatches(db::Connection& conn, const QString& typed);

struct CorrectionResult {
  bool applied = false;
  QString message;               // Persian, when refused
  std::optional<StockSnapshot> stock;  // a location's correction: before and after
};

// Whether a typed figure is below zero.  The stock fields take a minus (a location may be
// owed goods), so the screen asks before such a figure is stored.
bool IsNegativeFigure(const QString& typed);
inline const QString kNegativeStockQuestion = QStringLiteral("موجودي «%1» منفي ثبت شود؟");

// The refusal of a correction over a location changed elsewhere, with the figure it
// holds now.
inline const QString kStockChangedElsewhere =
    QStringLiteral("اين موجودي در اين فاصله در جاي ديگري تغيير کرده و اکنون %1 است؛ رقم شما ثبت نشد.");

// Applies one correction of a goods row's column: shown is the figure the field held
// when editing began, typed the figure now in it.
CorrectionResult CorrectStock(db::Connection& conn, qint64 cod1, const QString& column, const QString& shown,
                              const QString& typed);

}  // namespace goods
