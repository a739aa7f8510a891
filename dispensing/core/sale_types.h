#pragma once
#include <QString>
#include <QStringList>

#include "common/core/sales_lines.h"

// The sale types that the line entry recognises by their exact names (letter for
// letter, blanks included).  A sale type is a row of "CNOEFR"; its name "NOF" is the only
// key the pricing rules compare.
namespace dispensing {

namespace sale_type {
// Sold without an insurer: the header's free categories.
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
inline const QString kHealthSelfEmployed = QStringLiteral("خدمات درماني-خويش فرما");
inline const QString kHealthOthers = QStringLiteral("خدمات درماني-سايراقشار");
inline const QString kHealthRural = QStringLiteral("خدمات درماني-بيمه روستايي");
inline const QString kHealthEmployeesSpecial = QStringLiteral("خدمات درماني-كاركنان دولت-بيمارن خاص");
inline const QString kHealthSelfEmployedSpecial = QStringLiteral("خدمات درماني-خويش فرما-بيماران خاص");
inline const QString kHealthOthersSpecial = QStringLiteral("خدمات درماني-سايراقشار-بيماران خاص");
inline const QString kHealthRuralSpecial = QStringLiteral("خدمات درماني-روستايي-بيماران خاص");
inline const QString kHealthIranians = QStringLiteral("خدمات درماني-ايرانيان");
inline const QString kHealthUniversalSpecial = QStringLiteral("خدمات درماني-بيمه سلامت همگاني خاص");
inline const QString kHealthUniversal = QStringLiteral("خدمات درماني-بيمه سلامت همگاني");
inline const QString kHealthForeigners = QStringLiteral("خدمات درماني-اتباع خارجي");

inline const QString kReliefOrdinary = QStringLiteral("كميته امداد عادي");
inline const QString kReliefSpecial = QStringLiteral("كميته امداد خاص");

inline const QString kArmedForces = QStringLiteral("نيروهاي مسلح");
inline const QString kArmedForcesVeterans = QStringLiteral("نيروهاي مسلح جانباز");
inline const QString kArmedForcesConscripts = QStringLiteral("نيروهاي مسلح-وظيفه");

// A customer's return: "مرجوعي" with the share of the price given back (the rule of
// common/core/sales_lines.h: every name that begins so).
inline const QString& kReturnPrefix = common::kCustomerReturnPrefix;
inline const QString kReturn30 = QStringLiteral("مرجوعي30");
inline const QString kReturn70 = QStringLiteral("مرجوعي70");
inline const QString kReturn80 = QStringLiteral("مرجوعي80");
inline const QString kReturn100 = QStringLiteral("مرجوعي100");

// Held in trust: never collected at the till.
inline const QString kTrust = QStringLiteral("اماني");
inline const QString kVovCompany = QStringLiteral("شرکت vov");
}  // namespace sale_type

// The groups of names.
const QStringList& FreeSaleTypes();             // 4
const QStringList& SocialSecuritySaleTypes();   // 7
const QStringList& HealthInsurerSaleTypes();    // 12
const QStringList& ReliefSaleTypes();           // 2
const QStringList& ArmedForcesSaleTypes();      // 3
const QStringList& ReturnSaleTypes();           // 4: 30, 70, 80 and 100

// The insurers' electronic-prescription screens go by shorter lists: the six
// social-security names without "تاييدي تامين اجتماعي" and the eleven health-insurer names
// without "خدمات درماني-روستايي-بيماران خاص".  They decide which screen's key is enabled,
// what Esc in the serial and council numbers starts, and whose patient names a
// handed-back prescription brings.
const QStringList& SocialSecurityScreenSaleTypes();  // 6
const QStringList& HealthInsurerScreenSaleTypes();   // 11
bool IsSocialSecurityScreenSaleType(const QString& name);
bool IsHealthInsurerScreenSaleType(const QString& name);

bool IsFreeSaleType(const QString& name);
bool IsSocialSecuritySaleType(const QString& name);
bool IsHealthInsurerSaleType(const QString& name);
bool IsReliefSaleType(const QString& name);
bool IsArmedForcesSaleType(const QString& name);
bool IsReturnSaleType(const QString& name);
// Paid wholly by the customer, with no insurer: the free sale types, and the return of such
// a sale ("مرجوعي100"), which gives the customer back the whole.  Their lines are priced
// without shares (an organisation's and an insured person's share of 0), so that a return
// stores the very figures of the sale it takes back, and the header's payable is the grand
// total.  The returns at 30, 70 and 80 per cent take back an insured sale and are priced
// with its shares.
bool IsPaidWithoutInsurer(const QString& name);
// A free sale with no prescription at all ("OTC", cosmetics without a prescription) and
// one on a prescription ("نسخه آزاد", cosmetics with a prescription).
bool IsSaleWithoutPrescription(const QString& name);
bool IsFreeSaleWithPrescription(const QString& name);

// A name that ends with "." counts with the health insurer where a rule says so; a name
// that ends with "*" is the starred form of a contract.  An empty name ends with neither.
bool EndsWithDot(const QString& name);
bool EndsWithStar(const QString& name);

// The two insurer families of the line amounts: the twelve health-insurer names and every
// name ending with "."; the social-security names without "تاييدي تامين اجتماعي".
bool IsHealthInsurerFamily(const QString& name);
bool IsSocialSecurityFamily(const QString& name);

}  // namespace dispensing
