/*
 * Tables of inputs and expected answers check the sale type rules without a database or a screen.
 * The rules take plain strings, a key and an editing flag, and each row is judged by itself, so
 * rows can be added or reordered freely. Names are matched character for character, so a blank, a
 * hyphen or the spelling of a letter in a literal is part of the test and must not be tidied.
 */
#include <gtest/gtest.h>

#include "dispensing/header/core/sale_type_rules.h"

namespace {

using namespace dispensing::header;

// A name that has no variant comes back as it was given, and an empty name stays empty. Since a
// variant also maps to itself, applying the rule twice gives the same result as applying it once.
TEST(SaleTypeRules, ConfirmationVariants) {
  const QString socialSecurity = QStringLiteral("تاييدي تامين اجتماعي");
  const QString electronic = QStringLiteral("خدمات نسخ الکترونيک");
  const QString armed = QStringLiteral("تاييد مسلح");
  const struct {
    QString name, variant;
  } cases[] = {
      {QStringLiteral("تامين اجتماعي-بيماران عادي"), socialSecurity},
      {QStringLiteral("تامين اجتمايي-بيمارن خاص پيوندكليه"), socialSecurity},
      {QStringLiteral("MS تامين اجتماعي-بيماران خاص مبتلا به"), socialSecurity},
      {QStringLiteral("خدمات درماني -كاركنان دولت"), electronic},
      {QStringLiteral("كميته امداد عادي"), electronic},
      {QStringLiteral("خدمات درماني-بيمه روستايي"), electronic},
      {QStringLiteral("نيروهاي مسلح"), armed},
      {QStringLiteral("نيروهاي مسلح جانباز"), armed},
      // Unchanged: the conscripts, the names without a variant, a variant itself, a name
      // that differs by a blank.
      {QStringLiteral("نيروهاي مسلح-وظيفه"), QStringLiteral("نيروهاي مسلح-وظيفه")},
      {QStringLiteral("OTC"), QStringLiteral("OTC")},
      {socialSecurity, socialSecurity},
      {QStringLiteral("خدمات درماني-كاركنان دولت"), QStringLiteral("خدمات درماني-كاركنان دولت")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfirmationVariant(c.name), c.variant) << c.name.toStdString();
}

TEST(SaleTypeRules, NamesFirstPharmaciesAndSaleTypes) {
  EXPECT_TRUE(IsNamesFirstPharmacy(QStringLiteral("داروخانه دکتر سپهري")));
  EXPECT_TRUE(IsNamesFirstPharmacy(QStringLiteral("داروخانه شبانه روزي البرز")));
  EXPECT_TRUE(IsNamesFirstPharmacy(QStringLiteral("داروخانه دکتر نيک نام")));
  EXPECT_FALSE(IsNamesFirstPharmacy(QStringLiteral("داروخانه دکتر سپهري ")));  // the whole title, exactly
  EXPECT_FALSE(IsNamesFirstPharmacy(QString()));
  // Returns differ by their number: 30 and 70 put the names first, while 80 and 100 do not. The
  // literals are plain char strings, hence the conversion from UTF-8.
  for (const char* name : {"نسخه آزاد", "مرجوعي30", "مرجوعي70"}) EXPECT_TRUE(IsNamesFirstSaleType(QString::fromUtf8(name)));
  for (const char* name : {"مرجوعي80", "مرجوعي100", "OTC", ""}) EXPECT_FALSE(IsNamesFirstSaleType(QString::fromUtf8(name)));
}

TEST(SaleTypeRules, KeysInTheSaleTypeField) {
  using K = SaleTypeKey;
  const QString free = QStringLiteral("نسخه آزاد"), returned30 = QStringLiteral("مرجوعي30");
  const QString insured = QStringLiteral("خدمات درماني -كاركنان دولت"), counter = QStringLiteral("OTC");
  const struct {
    QString name;
    K key;
    bool editing;
    // A row left as {} expects no step at all. The flags are independent, so two can be set
    // together: {false, false, true, true} asks for the free layout and the insured one as well.
    SaleTypeKeySteps steps;  // to the quick code, counter, free, insured layout
  } cases[] = {
      {insured, K::kEscape, false, {true, false, false, false}},
      {QString(), K::kEscape, false, {}},
      {QString(), K::kEnter, false, {true, false, false, false}},
      {QString(), K::kEnter, true, {}},  // a registered prescription open for correction stays
      {QString(), K::kOther, false, {}},
      {counter, K::kEnter, false, {false, true, false, false}},
      {QStringLiteral("مرجوعي100"), K::kEnter, false, {false, true, false, false}},
      {counter, K::kOther, false, {}},
      {free, K::kEnter, false, {false, false, true, false}},
      {free, K::kOther, false, {false, false, true, false}},
      {QStringLiteral("آرايشي _بهداشتي بانسخه"), K::kOther, true, {false, false, true, false}},
      // An insured return: free at any key, insured on top at Enter.
      {returned30, K::kEnter, false, {false, false, true, true}},
      {returned30, K::kOther, false, {false, false, true, false}},
      {QStringLiteral("مرجوعي70"), K::kEnter, false, {false, false, true, true}},
      {QStringLiteral("مرجوعي80"), K::kOther, false, {false, false, true, false}},
      {insured, K::kEnter, false, {false, false, false, true}},
      {insured, K::kOther, false, {}},
      {QStringLiteral("مرجوعي30*"), K::kEnter, false, {false, false, false, true}},  // names compared exactly
  };
  for (const auto& c : cases) {
    // The editing flag decides the empty name at Enter: false leads to the quick code, true to
    // nothing. It does not hold back the free layout, as the cosmetics row with editing set shows.
    const SaleTypeKeySteps s = StepsOfSaleTypeKey(c.name, c.key, c.editing);
    EXPECT_EQ(s, c.steps) << c.name.toStdString() << " key " << static_cast<int>(c.key) << " -> " << s.toQuickCode
                          << s.counterLayout << s.freeLayout << s.insuredLayout;
  }
}

}  // namespace
