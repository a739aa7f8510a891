#pragma once
#include <QString>
#include <QStringList>

// The sale types that the line entry recognises by their exact names (letter for
// letter, blanks included).  A sale type is a row of "CNOEFR"; its name "NOF" is the only
// key the pricing rules compare.
namespace dispensing {

namespace sale_type {
inline const QString kOtc = QStringLiteral("OTC");
inline const QString kCosmeticNoPrescription = QStringLiteral("آرايشي-بهداشتي بدون نسخه");
inline const QString kFreePrescription = QStringLiteral("نسخه آزاد");
inline const QString kCosmeticWithPrescription = QStringLiteral("آرايشي _بهداشتي بانسخه");

inline const QString kSocialSecurityOrdinary = QStringLiteral("تامين اجتماعي-بيماران عادي");
inline const QString kSocialSecurityMidwife = QStringLiteral("تامين اجتماعي-مامايي");
inline const QString kSocialSecuritySpecial = QStringLiteral("تامين اجتماعي-بيماران خاص");
inline const QString kSocialSecurityKidney = QStringLiteral("تامين اجتمايي-بيمارن خاص پيوندكليه");
inline const QString kSocialSecurityMs = QStringLiteral("MS تامين اجتماعي-بيماران خاص مبتلا به");
inline const QString kSocialSecurityCancer = QStringLiteral("تامين اجتماعي-بيماران خاص مبتلا به سرطان");
inline const QString kSocialSecurityApproved = QStringLiteral("تاييدي تامين اجتماعي");

inline const QString kHealthEmployees = QStringLiteral("خدمات درماني -كاركنان دولت");

inline const QString kArmedForces = QStringLiteral("نيروهاي مسلح");
inline const QString kArmedForcesVeterans = QStringLiteral("نيروهاي مسلح جانباز");
inline const QString kArmedForcesConscripts = QStringLiteral("نيروهاي مسلح-وظيفه");

inline const QString kReturnPrefix = QStringLiteral("مرجوعي");
}  // namespace sale_type

// The five groups of names.
const QStringList& FreeSaleTypes();             // 4
const QStringList& SocialSecuritySaleTypes();   // 7
const QStringList& HealthInsurerSaleTypes();    // 12
const QStringList& ReliefSaleTypes();           // 2
const QStringList& ArmedForcesSaleTypes();      // 3

bool IsFreeSaleType(const QString& name);
bool IsSocialSecuritySaleType(const QString& name);
bool IsHealthInsurerSaleType(const QString& name);
bool IsReliefSaleType(const QString& name);
bool IsArmedForcesSaleType(const QString& name);

// A name that ends with "." counts with the health insurer where a rule says so; a name
// that ends with "*" is the starred form of a contract.  An empty name ends with neither.
bool EndsWithDot(const QString& name);
bool EndsWithStar(const QString& name);

// The two insurer families of the line amounts: the twelve health-insurer names and every
// name ending with "."; the social-security names without "تاييدي تامين اجتماعي".
bool IsHealthInsurerFamily(const QString& name);
bool IsSocialSecurityFamily(const QString& name);

}  // namespace dispensing
