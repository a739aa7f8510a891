#pragma once
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// The price-change log "APRIN2": one appended row per change of a goods item's approved
// price "SALE1" or sale price "SALE".  Every screen that changes a price goes through
// ChangeGoodsPrice (or SaveGoodsEdit), which writes the goods row and its log rows in one
// transaction, so a log row exists exactly for each price that was saved.
namespace goods {

enum class PriceKind {
  Approved,  // "SALE1", logged as "قيمت اول"
  Sale,      // "SALE", logged as "قيمت دوم"
};
QString PriceColumn(PriceKind kind);    // "SALE1" / "SALE"
QString PriceKindText(PriceKind kind);  // "قيمت اول" / "قيمت دوم"

// Where a change was made ("TARIKH" of the log row).
namespace price_action {
inline const QString kGoodsScreen = QStringLiteral("ثبت وويرايش نام کالا");
inline const QString kDispensingPermanent = QStringLiteral("ثبت نسخه قيمت دائم");
inline const QString kDispensingFree = QStringLiteral("ثبت نسخه");
inline const QString kDispensingTemporary = QStringLiteral("ثبت نسخه قيمت موقت");
inline const QString kPurchaseLine = QStringLiteral("ثبت فاکتور خريد");
inline const QString kPurchasePriceField = QStringLiteral("فاکتور خريد");
}  // namespace price_action

// A price as the screens hold it: whole rials, typed with digits (and stray blanks).
// Empty reads as 0; anything else (letters, decimals, a sign) is not a price.
std::optional<qint64> ParsePrice(const QString& text);

// Who and when, as the log row records them.  Default: the session's operator and user
// id, today's date and the clock's time.
struct PriceLogStamp {
  QString date;          // "yyyy/mm/dd"
  QString time;          // "hh:mm:ss"
  QString operatorName;  // family name, one blank, given name
  qint64 userId = -1;
  static PriceLogStamp now();
};

struct PriceChange {
  qint64 cod1 = 0;
  QString goodsName;  // "NAME1" of the goods row
  PriceKind kind = PriceKind::Approved;
  qint64 oldPrice = 0;
  qint64 newPrice = 0;
  QString action;  // one of price_action
};

// Appends one log row: "JANEBE" the old price, "MARJOO" the new one (always in this
// order, whichever screen writes).  For a price that holds for one document line only
// and is never saved into the goods row, the caller logs it with this alone.
void AppendPriceLog(db::Connection& conn, const PriceChange& change, const PriceLogStamp& stamp = PriceLogStamp::now());

// Sets one price of a goods row and logs the change, in one transaction (the caller's
// when there is one), reading the old price under the row's lock.  A price equal to the
// stored one writes nothing.  Returns whether the price changed.  Throws GoodsNotFound
// for a missing row.
bool ChangeGoodsPrice(db::Connection& conn, qint64 cod1, PriceKind kind, qint64 newPrice, const QString& action,
                      const PriceLogStamp& stamp = PriceLogStamp::now());

}  // namespace goods
