#pragma once
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// Corrections of the current goods item made from the sheet's line entry: its approved
// price "SALE1" (the "V" above the price), its sale price "SALE" (the field under the
// stock figures) and its optional code "COD2" (the "V" by the optional-code search).
// Prices go through the goods catalogue's price services, so each change is one goods
// row written with its one "APRIN2" log row in one transaction; a price equal to the
// stored one writes nothing.
namespace hospital {

// The text the approved-price field opens with: the goods' stored "SALE1" (never the
// price last shown on the line, which may be an insurer's list price).  std::nullopt when
// the goods row is gone (the field is not offered).
std::optional<QString> ApprovedPriceFieldStart(db::Connection& conn, qint64 cod1);

enum class GoodsChangeOutcome {
  kStored,     // written (and logged, for a price)
  kUnchanged,  // the same as stored: nothing written
  kRefused,    // an empty text or no price: nothing written, show `message`, the field stays
  kNoGoods,    // the goods row is gone: nothing written, show `message`
};
struct GoodsChangeResult {
  GoodsChangeOutcome outcome = GoodsChangeOutcome::kUnchanged;
  QString message;
  QString stored;  // the value the goods row holds afterwards (on kStored and kUnchanged)
};

inline const QString kEmptyPriceMessage = QStringLiteral("قيمت وارد نشده است");
inline const QString kGoodsGoneMessage = QStringLiteral("اين کالا در بانک اطلاعاتي يافت نشد");

// "بله" of the price question: the typed approved price (whole rials, at most
// 2,147,483,647).
GoodsChangeResult ChangeApprovedPrice(db::Connection& conn, qint64 cod1, const QString& typed);
// Leaving the sale-price field: the typed sale price.
GoodsChangeResult ChangeSalePrice(db::Connection& conn, qint64 cod1, const QString& typed);
// "بله" of the code question: the typed optional code, "0" when empty.  Not logged.
GoodsChangeResult ChangeOptionalCode(db::Connection& conn, qint64 cod1, const QString& typed);

}  // namespace hospital
