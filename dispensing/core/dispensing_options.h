#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Settings of the dispensing screen: the one-row options "CMOSHA" (similar drugs may be
// registered) and "CANBAR" (stock keeping), which the screen only shows; the
// workstation's header option in "APRIN5"; the special-patient technical fees of
// "CHAGHF".
namespace dispensing {

inline const QString kYes = QStringLiteral("بلي");
inline const QString kNo = QStringLiteral("خير");

// The stored texts ("بلي"/"خير"; empty without a row).
QString ReadSimilarDrugsOption(db::Connection& conn);
QString ReadStockKeepingOption(db::Connection& conn);
// Stores the stock-keeping option (the hospital screen's box is the one place that changes
// it): the first row's text, the row created when the table has none.
void StoreStockKeepingOption(db::Connection& conn, const QString& option);
// The similar-drug mark is offered unless the option reads "خير".
inline bool SimilarDrugsOffered(const QString& option) { return option != kNo; }

// Whether a user may change prices (and open the goods screen from the dispensing
// screen): always, unless the global option reserves it to the job codes "1" and "25".
inline bool PriceChangeAllowed(bool needsManager, const QString& jobCode) {
  return !needsManager || jobCode == QLatin1String("1") || jobCode == QLatin1String("25");
}

// The free-form goods, whose price is typed at the counter: trade name "FREE", "FREE1"
// or "FREE2".  Their approved price may be typed by anyone; another goods item's only by
// a user who may change prices.
inline bool IsFreeFormGoods(const QString& name1) {
  return name1 == QLatin1String("FREE") || name1 == QLatin1String("FREE1") || name1 == QLatin1String("FREE2");
}
inline bool ApprovedPriceTypable(bool needsManager, const QString& jobCode, const QString& name1) {
  return PriceChangeAllowed(needsManager, jobCode) || IsFreeFormGoods(name1);
}

// The workstation option beside the insured number: the row of this computer is
// created when missing.
void StoreWorkstationHeaderOption(db::Connection& conn, const QString& computerName, bool ticked);
// The stored option (false without a row or a value).
bool ReadWorkstationHeaderOption(db::Connection& conn, const QString& computerName);

// The four special-patient fees the screen edits.
const QStringList& SpecialFeeColumns();  // KAMTARKHAS, BESHTAKHAS, 1KAMTAKHAS, 1BESHTKHAS
// Stores one of them in the fee settings row (an empty text stores nothing, a text that
// is no whole number of rials throws ConversionError).  Creates the row when missing.
void StoreSpecialFee(db::Connection& conn, const QString& column, const QString& text);
QString ReadSpecialFee(db::Connection& conn, const QString& column);

}  // namespace dispensing
