#pragma once
#include <QString>

// Small rules of the sale-type name on the prescription header: the confirmation
// variant a double click gives, and the pharmacies whose dispensers name the patient
// right after the sale type.
namespace dispensing::header {

// The confirmation sale type a double click on the name turns it into: the six
// social-security names give "تاييدي تامين اجتماعي", the twelve health-insurer and relief
// names "خدمات نسخ الکترونيک", the armed forces and their veterans "تاييد مسلح".  Any
// other name (the conscripts' included) is returned unchanged.
QString ConfirmationVariant(const QString& saleType);

// True when the pharmacy's title (compared whole, letter for letter) is one of the three
// pharmacies that take the patient's first name first after "نسخه آزاد", "مرجوعي30" and
// "مرجوعي70", and the physician after the family name of "نسخه آزاد".
bool IsNamesFirstPharmacy(const QString& pharmacyTitle);

// The sale types of that rule: "نسخه آزاد", "مرجوعي30", "مرجوعي70".
bool IsNamesFirstSaleType(const QString& saleType);

// The three customer returns that count as insured sales: a key in the sale-type field
// lays the header out first as for a free prescription, Enter then as insured.
bool IsInsuredReturn(const QString& saleType);

// A key pressed in the header's sale-type field.
enum class SaleTypeKey { kEnter, kEscape, kOther };

// What that key does, in this order: the focus to the quick code, or the header laid out
// for a counter sale, for a free prescription (booklet numbers "0"), then for an insured
// sale.  An insured return takes the free layout at any key and the insured one on top
// at Enter.  editingRegistered: a registered prescription is open for correction.
struct SaleTypeKeySteps {
  bool toQuickCode = false;
  bool counterLayout = false;
  bool freeLayout = false;
  bool insuredLayout = false;
  bool operator==(const SaleTypeKeySteps&) const = default;
};
SaleTypeKeySteps StepsOfSaleTypeKey(const QString& saleType, SaleTypeKey key, bool editingRegistered);

}  // namespace dispensing::header
