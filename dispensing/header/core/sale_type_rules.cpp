/*
 * Answers questions about the prescription header's sale type by comparing names exactly, and
 * turns a key press in that field into a set of layout steps. Nothing is stored or changed here:
 * the caller has to carry out the steps returned. A name spelled differently by one letter falls
 * through to the default answer.
 */
#include "dispensing/header/core/sale_type_rules.h"

#include <QStringList>

#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::header {

namespace {

const QStringList& HealthInsurerNames() {
  static const QStringList names{
      sale_type::kHealthEmployees,
      sale_type::kHealthSelfEmployed,
      sale_type::kHealthOthers,
      sale_type::kHealthEmployeesSpecial,
      sale_type::kHealthSelfEmployedSpecial,
      sale_type::kHealthOthersSpecial,
      sale_type::kHealthUniversalSpecial,
      sale_type::kHealthRuralSpecial,
      sale_type::kHealthIranians,
      sale_type::kHealthUniversal,
      sale_type::kReliefOrdinary,
      sale_type::kHealthRural,
  };
  return names;
}

}  // namespace

// The families are tested in turn and the first match wins; a name outside them comes back as it
// was given.
QString ConfirmationVariant(const QString& saleType) {
  if (IsSocialSecurityFamily(saleType)) return sale_type::kSocialSecurityApproved;
  if (HealthInsurerNames().contains(saleType)) return QStringLiteral("خدمات نسخ الکترونيک");
  if (saleType == sale::kArmedForces || saleType == sale::kArmedForcesVeterans) return QStringLiteral("تاييد مسلح");
  return saleType;
}

bool IsNamesFirstPharmacy(const QString& pharmacyTitle) {
  // The pharmacies that asked for it, by their title as the main window shows it.
  static const QStringList titles{
      QStringLiteral("داروخانه دکتر سپهري"),
      QStringLiteral("داروخانه شبانه روزي البرز"),
      QStringLiteral("داروخانه دکتر نيک نام"),
  };
  return titles.contains(pharmacyTitle);
}

// Narrower than IsInsuredReturn: kReturn80 is an insured return but does not put the names first.
bool IsNamesFirstSaleType(const QString& saleType) {
  return saleType == sale::kFreePrescription || saleType == sale_type::kReturn30 ||
         saleType == sale_type::kReturn70;
}

bool IsInsuredReturn(const QString& saleType) {
  return saleType == sale_type::kReturn30 || saleType == sale_type::kReturn70 ||
         saleType == sale_type::kReturn80;
}

// Several layout flags can be set at once. An insured return in the group kInsured gets freeLayout
// and insuredLayout at Enter, but only freeLayout at kOther.
SaleTypeKeySteps StepsOfSaleTypeKey(const QString& saleType, SaleTypeKey key, bool editingRegistered) {
  SaleTypeKeySteps steps;
  const bool enter = key == SaleTypeKey::kEnter;
  if (key == SaleTypeKey::kEscape && !saleType.isEmpty()) {
    steps.toQuickCode = true;
    return steps;
  }
  if (enter && saleType.isEmpty()) {
    // While a registered prescription is being corrected, Enter on an empty name does nothing.
    steps.toQuickCode = !editingRegistered;
    return steps;
  }
  // Reached with an empty name by Escape and other keys, which then do nothing.
  if (saleType.isEmpty()) return steps;
  const SaleTypeGroup group = GroupOfSaleType(saleType);
  if (enter && group == SaleTypeGroup::kNoPrescription) steps.counterLayout = true;
  // This has no test for Enter, so any key that gets this far sets it; Escape on a filled name has
  // already returned.
  if (group == SaleTypeGroup::kPhysicianOnly || IsInsuredReturn(saleType)) steps.freeLayout = true;
  if (enter && group == SaleTypeGroup::kInsured) steps.insuredLayout = true;
  return steps;
}

}  // namespace dispensing::header
