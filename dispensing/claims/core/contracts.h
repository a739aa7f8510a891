#pragma once
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Connection;
class RowValues;
}

// Sale types and insurer contracts ("CNOEFR"): registration, correction and deletion of a
// row, and the access code that unlocks the protected actions of their panel.  A sale
// type is found everywhere by its exact name "NOF" ("C2"."NOEFRO", "CKHARG"."NUMEBE");
// a name and its starred twin (the same name with a final "*") count as one.
namespace dispensing::claims {

// The entry fields of the sale-type panel, for the field a refusal names.
enum class ContractField { kNone, kName, kOrganisationPercent, kPharmacyCode, kReportFamily, kInsurerCode,
                           kFeePayer, kCeiling };

// A row as typed on the panel ("CNOEFR" columns in brackets).
struct ContractDraft {
  QString name;                 // "NOF"
  QString organisationPercent;  // "S": a whole number 0..100; "S1" is 100 minus it
  QString pharmacyCode;         // "CODB"
  QString reportFamily;         // "NUMEB"
  QString insurerCode;          // "CODBET", may stay empty
  QString feePayer;             // "PRDAHK": "سازمان", "بيمه شده" or "مشترک"
  std::array<QString, 4> ceilings;  // "MRDP", "MRPMM", "MRPOMO", "MRPMTK": empty or up to seven digits
};

struct ContractOutcome {
  bool ok = false;
  QString message;                        // Persian, when refused
  ContractField field = ContractField::kNone;  // the field to correct, when one is at fault
  int ceilingIndex = -1;                  // kCeiling: which of the four
  int quickCode = 0;                      // registration: the new row's "CODAKH"
  bool hasCoverage = false;               // deletion refused for the coverage list's rows
  bool changedElsewhere = false;          // correction refused: a field corrected here was changed
                                          // elsewhere since it was shown
};

// The starred twin of a name: "X" gives "X*", "X*" gives "X" (trimmed).
QString StarredTwin(const QString& name);
// True when the two names are a name and its starred twin.
bool AreTwins(const QString& a, const QString& b);

// The names the system compares literally (the base rows and the category names of
// the header): such a row is never deleted and keeps its name, but for its starred twin.
bool IsBaseSaleType(const QString& name);

// The insured person's share shown beside a typed organisation share: "100" minus it,
// empty for anything but a whole number 0..100.
QString InsuredPercentText(const QString& organisationPercent);

// Checks the draft (every required field, the shares, the payer, the ceilings).
ContractOutcome CheckContract(const ContractDraft& draft);

// Inserts the row with the next quick code, given in the same transaction (two
// workstations get two codes).  programCode goes into "CODBAR".
ContractOutcome RegisterContract(db::Connection& conn, const ContractDraft& draft, const QString& programCode);

// Stores a correction of row "COD" = key, loaded with the name loadedName.  Rows with
// quick code 4 or less are not corrected.  A new name: a base row may only take or drop
// its star; another row only while no registered prescription carries its name (or its
// twin); its coverage rows move with it in the same transaction.  With loaded (the row
// as it was shown when the correction began), only the fields that differ from it are
// written, each while it still holds what was shown: one changed since on another
// workstation is refused (changedElsewhere) instead of overwritten, a change there to
// another field is kept.  Without it, a row renamed since is refused.
ContractOutcome EditContract(db::Connection& conn, qint64 key, const QString& loadedName, const ContractDraft& draft,
                             const ContractDraft* loaded = nullptr);

// Deletes row "COD" = key as the list showed it: refused for a base row, while its
// coverage list has rows (hasCoverage), while registered prescriptions carry its name or
// twin, and when the row was changed or deleted elsewhere since it was listed
// (changedElsewhere; db::RowDelete).
ContractOutcome DeleteContract(db::Connection& conn, qint64 key, const db::RowValues& listed);

// The program code by which the insurers know this installation ("CODBAR", the same on
// every row): the first row's that has one, else the installation's default.
QString InstallationProgramCode(db::Connection& conn);

// Messages.
inline const QString kCoverageFirstMessage =
    QStringLiteral("ابتدا خارج از تعهد هاي ثبت شده مربوط به اين بيمه را حذف کنيد.");

}  // namespace dispensing::claims
