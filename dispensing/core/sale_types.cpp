#include "dispensing/core/sale_types.h"

namespace dispensing {

const QStringList& FreeSaleTypes() {
  static const QStringList names = {sale_type::kOtc, sale_type::kCosmeticNoPrescription, sale_type::kFreePrescription,
                                    sale_type::kCosmeticWithPrescription};
  return names;
}

const QStringList& SocialSecuritySaleTypes() {
  static const QStringList names = {sale_type::kSocialSecurityOrdinary, sale_type::kSocialSecurityMidwife,
                                    sale_type::kSocialSecuritySpecial,  sale_type::kSocialSecurityKidney,
                                    sale_type::kSocialSecurityMs,       sale_type::kSocialSecurityCancer,
                                    sale_type::kSocialSecurityApproved};
  return names;
}

const QStringList& HealthInsurerSaleTypes() {
  static const QStringList names = {sale_type::kHealthEmployees,
                                    QStringLiteral("خدمات درماني-خويش فرما"),
                                    QStringLiteral("خدمات درماني-سايراقشار"),
                                    QStringLiteral("خدمات درماني-بيمه روستايي"),
                                    QStringLiteral("خدمات درماني-كاركنان دولت-بيمارن خاص"),
                                    QStringLiteral("خدمات درماني-خويش فرما-بيماران خاص"),
                                    QStringLiteral("خدمات درماني-سايراقشار-بيماران خاص"),
                                    QStringLiteral("خدمات درماني-روستايي-بيماران خاص"),
                                    QStringLiteral("خدمات درماني-ايرانيان"),
                                    QStringLiteral("خدمات درماني-بيمه سلامت همگاني خاص"),
                                    QStringLiteral("خدمات درماني-بيمه سلامت همگاني"),
                                    QStringLiteral("خدمات درماني-اتباع خارجي")};
  return names;
}

const QStringList& ReliefSaleTypes() {
  static const QStringList names = {QStringLiteral("كميته امداد عادي"), QStringLiteral("كميته امداد خاص")};
  return names;
}

const QStringList& ArmedForcesSaleTypes() {
  static const QStringList names = {sale_type::kArmedForces, sale_type::kArmedForcesVeterans,
                                    sale_type::kArmedForcesConscripts};
  return names;
}

// Exact, case-sensitive comparisons: the names are keys, not words.
bool IsFreeSaleType(const QString& name) { return FreeSaleTypes().contains(name); }
bool IsSocialSecuritySaleType(const QString& name) { return SocialSecuritySaleTypes().contains(name); }
bool IsHealthInsurerSaleType(const QString& name) { return HealthInsurerSaleTypes().contains(name); }
bool IsReliefSaleType(const QString& name) { return ReliefSaleTypes().contains(name); }
bool IsArmedForcesSaleType(const QString& name) { return ArmedForcesSaleTypes().contains(name); }

bool EndsWithDot(const QString& name) { return name.endsWith(QLatin1Char('.')); }
bool EndsWithStar(const QString& name) { return name.endsWith(QLatin1Char('*')); }

bool IsHealthInsurerFamily(const QString& name) { return IsHealthInsurerSaleType(name) || EndsWithDot(name); }

bool IsSocialSecurityFamily(const QString& name) {
  return IsSocialSecuritySaleType(name) && name != sale_type::kSocialSecurityApproved;
}

}  // namespace dispensing
