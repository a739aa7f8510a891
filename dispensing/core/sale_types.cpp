/*
 * Sorts sale type names into groups and answers whether a given name belongs to one. The lists are
 * function-local statics, built on first call and handed out by const reference, so callers share
 * one copy that lives until the program ends. The simple predicates search these lists, and the
 * broader ones combine them with a single name or a trailing character. A name in no group just
 * gets false, with no error raised.
 */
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
  using namespace sale_type;
  static const QStringList names = {kHealthEmployees,       kHealthSelfEmployed,        kHealthOthers,
                                    kHealthRural,           kHealthEmployeesSpecial,    kHealthSelfEmployedSpecial,
                                    kHealthOthersSpecial,   kHealthRuralSpecial,        kHealthIranians,
                                    kHealthUniversalSpecial, kHealthUniversal,          kHealthForeigners};
  return names;
}

const QStringList& SocialSecurityScreenSaleTypes() {
  // The copy shares its data with the full list until removeAll changes it, so the full list keeps
  // the approved type. A type added to the full list shows up here too unless it is removed here.
  static const QStringList names = [] {
    QStringList n = SocialSecuritySaleTypes();
    n.removeAll(sale_type::kSocialSecurityApproved);
    return n;
  }();
  return names;
}

const QStringList& HealthInsurerScreenSaleTypes() {
  // Derived like the social-security screen list: kHealthRuralSpecial is missing here but still
  // passes IsHealthInsurerSaleType and IsHealthInsurerFamily.
  static const QStringList names = [] {
    QStringList n = HealthInsurerSaleTypes();
    n.removeAll(sale_type::kHealthRuralSpecial);
    return n;
  }();
  return names;
}

const QStringList& ReliefSaleTypes() {
  static const QStringList names = {sale_type::kReliefOrdinary, sale_type::kReliefSpecial};
  return names;
}

const QStringList& ArmedForcesSaleTypes() {
  static const QStringList names = {sale_type::kArmedForces, sale_type::kArmedForcesVeterans,
                                    sale_type::kArmedForcesConscripts};
  return names;
}

const QStringList& ReturnSaleTypes() {
  static const QStringList names = {sale_type::kReturn30, sale_type::kReturn70, sale_type::kReturn80,
                                    sale_type::kReturn100};
  return names;
}

// Exact, case-sensitive comparisons: the names are keys, not words.
bool IsFreeSaleType(const QString& name) { return FreeSaleTypes().contains(name); }
bool IsSocialSecuritySaleType(const QString& name) { return SocialSecuritySaleTypes().contains(name); }
bool IsHealthInsurerSaleType(const QString& name) { return HealthInsurerSaleTypes().contains(name); }
bool IsSocialSecurityScreenSaleType(const QString& name) { return SocialSecurityScreenSaleTypes().contains(name); }
bool IsHealthInsurerScreenSaleType(const QString& name) { return HealthInsurerScreenSaleTypes().contains(name); }
bool IsReliefSaleType(const QString& name) { return ReliefSaleTypes().contains(name); }
bool IsArmedForcesSaleType(const QString& name) { return ArmedForcesSaleTypes().contains(name); }
bool IsReturnSaleType(const QString& name) { return ReturnSaleTypes().contains(name); }
// Of the return types only kReturn100 counts; kReturn30, kReturn70 and kReturn80 give false.
bool IsPaidWithoutInsurer(const QString& name) { return IsFreeSaleType(name) || name == sale_type::kReturn100; }

// Together with IsFreeSaleWithPrescription this splits the four names of FreeSaleTypes in two.
// Neither reads that list, so a free type added there answers false to both until it is named in
// one of them.
bool IsSaleWithoutPrescription(const QString& name) {
  return name == sale_type::kOtc || name == sale_type::kCosmeticNoPrescription;
}
bool IsFreeSaleWithPrescription(const QString& name) {
  return name == sale_type::kFreePrescription || name == sale_type::kCosmeticWithPrescription;
}

// Looks at the last character only: a space after the dot, or an empty name, gives false.
bool EndsWithDot(const QString& name) { return name.endsWith(QLatin1Char('.')); }
bool EndsWithStar(const QString& name) { return name.endsWith(QLatin1Char('*')); }

// Wider than the list: a name unknown to HealthInsurerSaleTypes still belongs when it ends with a
// dot.
bool IsHealthInsurerFamily(const QString& name) { return IsHealthInsurerSaleType(name) || EndsWithDot(name); }

// Narrower than the list, as the approved type is left out. It accepts the same names as
// IsSocialSecurityScreenSaleType, but the exclusion is written separately in each, so a change to
// one does not reach the other.
bool IsSocialSecurityFamily(const QString& name) {
  return IsSocialSecuritySaleType(name) && name != sale_type::kSocialSecurityApproved;
}

}  // namespace dispensing
