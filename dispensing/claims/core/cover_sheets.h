#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <vector>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}

// The monthly cover sheets sent with the prescriptions: the sums per sale type, the
// sheet's rows (handed to the layout with the report request, never through a table
// other workstations share) and the pharmacy's own data.
namespace dispensing::claims {

// What the panel's selection selects for one sale type: the count and the sums of the
// organisation's share, the insured persons' share and the insured totals.
struct SheetSums {
  qint64 count = 0;
  qint64 organisation = 0;  // SUM("SAHMSA")
  qint64 insured = 0;       // SUM("SAHMBE")
  qint64 total = 0;         // SUM("JAMBEM")
};
SheetSums SumSaleType(db::Connection& conn, const ClaimChoice& choice);

// The values common to every row of a sheet.
struct SheetHeading {
  QString month, year, province, pharmacy, pharmacyCode, reportFamily;
  QString typedTotal;  // "مبلغ کل", written as the total amount
};

// One row of a sheet ("PCARTSALAMATpzeshk2" columns A1..A7, B1..B5, all text).
struct SheetRow {
  QString a1, a2, a3, a4, a5, a6, a7;
  QString b1, b2, b3, b4, b5;
};

// A row typed on the social-security panel: title, file name, count, total, share.
struct TypedSheetRow {
  QString title, file, count, total, organisation;
};

// The fixed social-security row (the ordinary patients), then a row per typed extra
// whose count is filled.  The combined armed-forces option never applies here.
std::vector<SheetRow> SocialSecuritySheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h,
                                          const std::array<TypedSheetRow, 2>& extras);
// Seven rows, one per health-services scheme, with or without prescriptions.
std::vector<SheetRow> HealthServicesSheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h);
// One row for the contract chosen on the panel (the combined option counts here),
// titled with the insurer's name as typed.
std::vector<SheetRow> ChosenContractSheet(db::Connection& conn, const ClaimChoice& panel, const SheetHeading& h,
                                          const QString& title);

// A statement that gives the rows as a result set (columns "A1".."B5"), for a dataset
// handed to the layout: the statement and its named values.
struct SheetRowsStatement {
  QString sql;
  QVariantMap values;
};
SheetRowsStatement SheetRowsQuery(const std::vector<SheetRow>& rows);

// The pickers of the sheet window.
const QStringList& SheetMonths();
const QStringList& SheetProvinces();

// The pharmacy's data ("PCARTSALAMATpzeshk1"): its one row as column → text, and a
// field stored as it is left.  Only the known columns are accepted.
const QStringList& PharmacyDataColumns();
QVariantMap LoadPharmacyData(db::Connection& conn);
void StorePharmacyField(db::Connection& conn, const QString& column, const QString& value);

}  // namespace dispensing::claims
