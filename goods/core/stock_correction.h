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
// the figure shown when editing began; a figure changed meanwhile on another workstation
// (a sale, another correction) refuses the correction and is shown, so no figure is
// stored that nobody typed.  The totals follow, and the change is recorded
// (goods/core/stock_changes.h).  The order quantity "SEFARESH" is typed as it stands.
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
  QString current;               // refused because the figure changed: the figure now stored
};

// A location's name as the screens show it ("داروخانه", "انبار2", "داروخانه فرعي3").
QString LocationName(Location location);

inline const QString kStockChangedElsewhere =
    QStringLiteral("موجودي «%1» اين کالا در ايستگاه ديگري به %2 تغيير کرده است؛ رقم تازه را ببينيد و دوباره وارد کنيد.");

// Whether a typed figure is below zero.  The stock fields take a minus (a location may be
// owed goods), so the screen asks before such a figure is stored.
bool IsNegativeFigure(const QString& typed);
inline const QString kNegativeStockQuestion = QStringLiteral("موجودي «%1» منفي ثبت شود؟");

// Applies one correction of a goods row's column: shown is the figure the field held
// when editing began, typed the figure now in it; operatorId is who typed it.
CorrectionResult CorrectStock(db::Connection& conn, qint64 cod1, const QString& column, const QString& shown,
                              const QString& typed, qint64 operatorId);

}  // namespace goods
