/*
 * Answers the header's questions from the database without writing to it: which sale type a quick
 * code means, which names a patient had earlier, whether a prescription is already stored and
 * which number the next one gets. Sale types come from "CNOEFR", the rest from "C2". The sale
 * type's name, compared as exact text, decides how a serial is matched and whether a look-up is
 * made at all.
 */
#include "dispensing/header/core/header_lookups.h"

#include <limits>

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {
namespace {

// ReadSaleType takes these columns by position, so the order here, its indexes and the fields of
// SaleTypeRow must change together.
const QString kSaleTypeColumns =
    QStringLiteral("SELECT \"CODAKH\", \"NOF\", \"PRDAHK\", \"CODBET\", \"NUMEB\", \"S1\" FROM \"CNOEFR\"");

SaleTypeRow ReadSaleType(db::Query& q) {
  return {q.value(0).isNull() ? QString() : q.value(0).toString(),
          q.value(1).toString(),
          q.value(2).toString(),
          q.value(3).toString(),
          q.value(4).toString(),
          q.value(5).toString()};
}

}  // namespace

// Blank or non-numeric text finds nothing. "3000000000" parses as 64 bits but exceeds 2147483647,
// so it is turned away before the query. If several rows share a code, the one with the lowest
// "COD" is taken.
std::optional<SaleTypeRow> FindSaleTypeByQuickCode(db::Connection& conn, const QString& code) {
  // A quick code is a whole number of the sale types' list: one beyond what its column
  // holds names no sale type (and is not sent to the server, which refuses it).
  bool ok = false;
  const qint64 n = code.trimmed().toLongLong(&ok);
  if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) return std::nullopt;
  db::Query q(conn, kSaleTypeColumns + QStringLiteral(" WHERE \"CODAKH\" = ? ORDER BY \"COD\""));
  q.add(n).exec();
  if (!q.next()) return std::nullopt;
  return ReadSaleType(q);
}

std::vector<SaleTypeRow> ListSaleTypes(db::Connection& conn) {
  db::Query q(conn, kSaleTypeColumns + QStringLiteral(" ORDER BY \"CODAKH\", \"COD\""));
  q.exec();
  std::vector<SaleTypeRow> out;
  while (q.next()) out.push_back(ReadSaleType(q));
  return out;
}

// Any name not listed, even an empty one, falls into the insured group, so a new sale type without
// insurance needs a case here.
SaleTypeGroup GroupOfSaleType(const QString& name) {
  if (name == sale::kOtc || name == sale::kCosmeticNoPrescription || name == sale::kFullReturn)
    return SaleTypeGroup::kNoPrescription;
  if (name == sale::kFreePrescription || name == sale::kCosmeticWithPrescription) return SaleTypeGroup::kPhysicianOnly;
  return SaleTypeGroup::kInsured;
}

std::optional<PatientNames> EarlierPatientNames(db::Connection& conn, const QString& saleType,
                                                const QString& serial) {
  // An empty serial would turn the pattern below into a bare "%", which matches other patients'
  // rows.
  if (serial.isEmpty()) return std::nullopt;
  const bool nationalCode = saleType == sale::kSocialSecurityOrdinary || saleType == sale::kSocialSecurityMidwife;
  db::Query q(conn, nationalCode
                        ? QStringLiteral("SELECT \"NUMEBK\", \"NUMEBB\" FROM \"C2\" WHERE \"NUMBEM\" LIKE ? ESCAPE '\\' "
                                         "ORDER BY \"NUMFA\" DESC LIMIT 1")
                        : QStringLiteral("SELECT \"NUMEBK\", \"NUMEBB\" FROM \"C2\" WHERE \"NUMBEM\" = ? "
                                         "ORDER BY \"NUMFA\" DESC LIMIT 1"));
  // For the two social-security types only the first ten characters count: "001234567899" searches
  // for "0012345678%" and so finds the patient under another booklet serial. Escaping keeps a
  // typed "%" or "_" literal. Other types need the whole serial to match; either way the highest
  // "NUMFA" wins.
  q.add(nationalCode ? db::Dialect::escapeLike(serial.left(10)) + QLatin1Char('%') : serial).exec();
  if (!q.next()) return std::nullopt;
  return PatientNames{q.value(0).toString(), q.value(1).toString()};
}

// The sale types listed first return false without a query. For the others the council number,
// serial and visit date must all match in the same row.
bool HasEarlierPrescription(db::Connection& conn, const QString& saleType, const QString& councilNumber,
                            const QString& serial, const QString& visitDate) {
  if (saleType == sale::kOtc || saleType == sale::kCosmeticNoPrescription || saleType == sale::kFreePrescription ||
      saleType == sale::kCosmeticWithPrescription || saleType == QStringLiteral("شرکت vov"))
    return false;
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"NUNZAM\" = ? AND \"NUMBEM\" = ? AND \"TARIW1\" = ?"),
              {councilNumber, serial, visitDate})
      .toInt() > 0;
}

// One more than the rows already stored for that date and sale type: with four there the result is
// 5, with none it is 1.
int PrescriptionRowNumber(db::Connection& conn, const QString& visitDigits, const QString& saleType) {
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"TARIWW\" = ? AND \"NOEFRO\" = ?"),
                     {visitDigits, saleType})
             .toInt() +
         1;
}

}  // namespace dispensing::header
