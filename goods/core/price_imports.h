#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "goods/core/spreadsheet.h"

namespace db {
class Connection;
}

// The insurers' price lists, read from spreadsheets:
//  - the social-security list (sheet "Sheet1"; "F26" the five-digit generic code, "F10"
//    the price in rials) gives the approved price "SALE1" of every insured goods item
//    whose generic code it lists with a price other than 0;
//  - the health-services list (sheet "KH", columns named by their first-row texts)
//    becomes the price list rows of "AA", which the coverage rules read.
// Each run checks every sheet row it will use first and names the first bad one; then it
// writes in one transaction, so other workstations see the old prices or the new, never
// half.  Imports write no price-change log rows.
namespace goods {

// The site's file paths (keyed settings), with their defaults in the site's data folder.
QString SocialSecurityListPath(db::Connection& conn);
QString HealthServicesListPath(db::Connection& conn);
inline const QString kSocialSecuritySheet = QStringLiteral("Sheet1");
inline const QString kHealthServicesSheet = QStringLiteral("KH");

// The five spellings of "not insured" that a goods item's "ARTICL" may carry.
const QStringList& NonInsuredSpellings();

struct ImportResult {
  bool ok = false;
  QString message;  // Persian: the refusal, naming the row and column
  int written = 0;  // goods whose price changed, or list rows loaded
};

// Copies the social-security prices into "SALE1" of the insured goods.
ImportResult CopyApprovedPrices(db::Connection& conn, const Sheet& sheet);

// One sale price "SALE" for every goods item with a generic code; refuses a price that is
// not whole rials.
ImportResult SetSalePriceForAll(db::Connection& conn, const QString& price);

// The health-services list.  Its first-row texts:
namespace health_columns {
inline const QString kCode = QStringLiteral("كد دارو");
inline const QString kName = QStringLiteral("نام دارو");
inline const QString kForm = QStringLiteral("شكل دارو");
inline const QString kDose = QStringLiteral("دوز دارو");
inline const QString kCondition = QStringLiteral("شرط تعهد بيمه");
inline const QString kPrice = QStringLiteral("قيمت (ريال)");
inline const QString kChangedPrice = QStringLiteral("تغيير قيمت");
inline const QString kRow = QStringLiteral("رديف");
inline const QString kProducer = QStringLiteral("نام توليد كننده و يا توزيع كننده");
}  // namespace health_columns

// The insurer's condition as the list keeps it ("متخصص" → "باتجويزمتخصص", "توليد داخل"
// and an empty text → "-", any other unchanged).
QString HealthCondition(const QString& sheetText);

// The code whose two or more list rows keep the present list ("00001").
inline const QString kKeepListCode = QStringLiteral("00001");

// Loads the list into "AA": replaces the price list rows (those without an owner; the
// hospital sheets' work rows stay) unless the list holds two or more rows of the keep
// code; then gives the changed prices to codes listed twice, and fills each empty price
// that counts with the listed price.
ImportResult LoadHealthServicesList(db::Connection& conn, const Sheet& sheet);

// The price that counts of one list row, corrected by hand: whole rials.  shown is the
// price the row held when the correction began; a price changed or a row removed elsewhere
// since is refused with the list's message and keeps what it holds.
ImportResult CorrectListPrice(db::Connection& conn, qint64 primar, const QString& shown, const QString& typed);

}  // namespace goods
