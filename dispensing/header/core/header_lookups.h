#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The look-ups of the prescription header: the sale type by its quick code, the
// patient's names from an earlier prescription, an earlier prescription of the same
// patient, visit date and physician, and the prescription's row number.  Every typed
// value is bound, never pasted into the statement.
namespace dispensing::header {

// A sale type as the header copies it ("CNOEFR").
struct SaleTypeRow {
  QString quickCode;  // "CODAKH"
  QString name;       // "NOF"
  QString feePayer;   // "PRDAHK"
  QString formCode;   // "CODBET"
  QString insurer;    // "NUMEB"
  QString insuredPercent;  // "S1"
  bool operator==(const SaleTypeRow&) const = default;
};

// The sale type of a quick code ("5", "51"); std::nullopt for a code no row has (a text
// that is no whole number included).
std::optional<SaleTypeRow> FindSaleTypeByQuickCode(db::Connection& conn, const QString& code);
// Every sale type, by quick code, for the picker.
std::vector<SaleTypeRow> ListSaleTypes(db::Connection& conn);

// How the header treats a sale type, by its name.
enum class SaleTypeGroup {
  kNoPrescription,  // "OTC", "آرايشي-بهداشتي بدون نسخه", "مرجوعي100": no booklet, no physician
  kPhysicianOnly,   // "نسخه آزاد", "آرايشي _بهداشتي بانسخه": physician, booklet "0"/"0"
  kInsured,         // every other name (the returns at 30, 70 and 80 per cent included)
};
SaleTypeGroup GroupOfSaleType(const QString& name);

struct PatientNames {
  QString firstName, familyName;
  bool operator==(const PatientNames&) const = default;
};
// The names of the latest registered prescription with this serial number.  For the two
// social-security names the serial's first ten characters (the national code) are
// matched as a prefix, for the others the serial as a whole.
std::optional<PatientNames> EarlierPatientNames(db::Connection& conn, const QString& saleType,
                                                const QString& serial);

// True when a prescription of this council number, serial number and visit date
// ("yyyy/mm/dd") is registered already.  Never for the sale types without that check.
bool HasEarlierPrescription(db::Connection& conn, const QString& saleType, const QString& councilNumber,
                            const QString& serial, const QString& visitDate);

// The row number of a new prescription: one more than the registered prescriptions of
// the same visit date ("yyyymmdd") and sale type.
int PrescriptionRowNumber(db::Connection& conn, const QString& visitDigits, const QString& saleType);

}  // namespace dispensing::header
