#pragma once
#include <QString>
#include <stdexcept>

namespace db {
class Connection;
}

// Price and code changes made from the dispensing screen on its current goods item.
// Every price change goes through the goods catalogue's price-log service, so each log
// row records the old price in "JANEBE" and the new one in "MARJOO", like every other
// writer.  A typed price is checked before anything is written: a text that is no whole
// number of rials stores nothing and logs nothing.
namespace dispensing {

// A typed price that is no whole number of rials.
class PriceTextError : public std::runtime_error {
 public:
  explicit PriceTextError(const QString& text);
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// A typed price: an empty text is 0; otherwise digits only.  Throws PriceTextError.
qint64 ReadTypedPrice(const QString& text);

// The approved price "SALE1", stored for good ("بله" of the approved-price question).
// Logs the change when the price differs from the stored one.  Returns whether it did.
bool StoreApprovedPrice(db::Connection& conn, qint64 cod1, const QString& typed);

// The sale price "SALE" stored for good ("تغيير قيمت آزاد دائمي").
bool StoreSalePrice(db::Connection& conn, qint64 cod1, const QString& typed);

// A sale price for the line being entered only ("تغيير قيمت آزاد موقت"): the goods row
// keeps its price; the change is logged when the price differs from oldPrice, the price
// shown when the price field was entered.  Returns the new price.
qint64 LogTemporarySalePrice(db::Connection& conn, qint64 cod1, const QString& goodsName, qint64 oldPrice,
                             const QString& typed);

// An approved price typed on the line for this line only: logged when it differs from
// oldPrice; the goods row keeps its price.  Returns the new price.
qint64 LogTemporaryApprovedPrice(db::Connection& conn, qint64 cod1, const QString& goodsName, qint64 oldPrice,
                                 const QString& typed);

// Leaving the approved price typed on the line: the field's text against the price it
// held when it was entered.  An emptied field gives the entry price back (nothing is
// logged); a text that is no price, or one beyond the approved price's range
// (2,147,483,647 rials), is refused; the same figure (leading zeros aside) is no change.
enum class TypedPriceOutcome { kUnchanged, kRestored, kChanged, kRefused };
struct TypedPriceLeave {
  TypedPriceOutcome outcome = TypedPriceOutcome::kUnchanged;
  qint64 price = 0;  // the price the line keeps
};
inline constexpr qint64 kMaxApprovedPrice = 2147483647;
inline const QString kBadTypedPriceMessage = QStringLiteral("قيمت وارد شده معتبر نيست يا بيش از حد مجاز است");
TypedPriceLeave ApprovedPriceOnLeaving(qint64 entryPrice, const QString& text);

// Whether a typed text is an approved price that can be stored for good: a whole number
// of rials up to kMaxApprovedPrice.  Anything else is refused with
// kBadTypedPriceMessage before anything is written.
bool ApprovedPriceStorable(const QString& typed);

// The optional code "COD2" ("بله" of the code question): an empty text stores "0".  No
// log row.  Returns the code stored.
QString StoreOptionalCode(db::Connection& conn, qint64 cod1, const QString& typed);

}  // namespace dispensing
