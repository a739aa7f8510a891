#include "dispensing/header/core/sale_type_rules.h"

#include <QStringList>

#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {

namespace {

const QStringList& SocialSecurityNames() {
  static const QStringList names{
      QStringLiteral("تامين اجتماعي-بيماران عادي"),
      QStringLiteral("تامين اجتماعي-مامايي"),
      QStringLiteral("تامين اجتماعي-بيماران خاص"),
      QStringLiteral("تامين اجتمايي-بيمارن خاص پيوندكليه"),
      QStringLiteral("MS تامين اجتماعي-بيماران خاص مبتلا به"),
      QStringLiteral("تامين اجتماعي-بيماران خاص مبتلا به سرطان"),
  };
  return names;
}

const QStringList& HealthInsurerNames() {
  static const QStringList names{
      QStringLiteral("خدمات درماني -كاركنان دولت"),
      QStringLiteral("خدمات درماني-خويش فرما"),
      QStringLiteral("خدمات درماني-سايراقشار"),
      QStringLiteral("خدمات درماني-كاركنان دولت-بيمارن خاص"),
      QStringLiteral("خدمات درماني-خويش فرما-بيماران خاص"),
      QStringLiteral("خدمات درماني-سايراقشار-بيماران خاص"),
      QStringLiteral("خدمات درماني-بيمه سلامت همگاني خاص"),
      QStringLiteral("خدمات درماني-روستايي-بيماران خاص"),
      QStringLiteral("خدمات درماني-ايرانيان"),
      QStringLiteral("خدمات درماني-بيمه سلامت همگاني"),
      QStringLiteral("كميته امداد عادي"),
      QStringLiteral("خدمات درماني-بيمه روستايي"),
  };
  return names;
}

}  // namespace

QString ConfirmationVariant(const QString& saleType) {
  if (SocialSecurityNames().contains(saleType)) return QStringLiteral("تاييدي تامين اجتماعي");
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

bool IsNamesFirstSaleType(const QString& saleType) {
  return saleType == sale::kFreePrescription || saleType == QStringLiteral("مرجوعي30") ||
         saleType == QStringLiteral("مرجوعي70");
}

bool IsInsuredReturn(const QString& saleType) {
  return saleType == QStringLiteral("مرجوعي30") || saleType == QStringLiteral("مرجوعي70") ||
         saleType == QStringLiteral("مرجوعي80");
}

SaleTypeKeySteps StepsOfSaleTypeKey(const QString& saleType, SaleTypeKey key, bool editingRegistered) {
  SaleTypeKeySteps steps;
  const bool enter = key == SaleTypeKey::kEnter;
  if (key == SaleTypeKey::kEscape && !saleType.isEmpty()) {
    steps.toQuickCode = true;
    return steps;
  }
  if (enter && saleType.isEmpty()) {
    steps.toQuickCode = !editingRegistered;
    return steps;
  }
  if (saleType.isEmpty()) return steps;
  const SaleTypeGroup group = GroupOfSaleType(saleType);
  if (enter && group == SaleTypeGroup::kNoPrescription) steps.counterLayout = true;
  if (group == SaleTypeGroup::kPhysicianOnly || IsInsuredReturn(saleType)) steps.freeLayout = true;
  if (enter && group == SaleTypeGroup::kInsured) steps.insuredLayout = true;
  return steps;
}

}  // namespace dispensing::header
