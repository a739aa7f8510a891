#pragma once
#include <QHash>
#include <QString>

#include "eprescription/healthrecord/core/client.h"

// A stand-in for the national health record's service: it knows a few demonstration
// persons, their insurance coverage, the demonstration catalogue's drugs by IRC, one
// piece of medical equipment, one physician and two prescriptions by health id; it
// validates and saves dispensed prescriptions, answering with three new identifiers.
// Nothing leaves the machine.  Refusals and a critical validation error come on demand:
// from the demonstration values below, or scripted with refuseNext().
namespace eprescription::healthrecord {

// The demonstration persons: national code and birth year.
inline const QString kDemoNationalCode = QStringLiteral("0012345678");
inline constexpr int kDemoBirthYear = 1360;
inline const QString kDemoSecondNationalCode = QStringLiteral("0087654321");
inline constexpr int kDemoSecondBirthYear = 1375;
// A foreign national known by the identifier of kind "BAFIA_ID".
inline const QString kDemoForeignId = QStringLiteral("F1234567");
// Prescriptions by health id.  The first: insurer "1", insurance box "1", three items (the
// first named and with two dose instructions, the others named only by their product);
// the second: insurer "1", insurance box "26.1", two items.
inline const QString kDemoHealthId = QStringLiteral("HID1001");
inline const QString kDemoSecondHealthId = QStringLiteral("HID1002");
// A health id the service refuses.
inline const QString kDemoRefusedHealthId = QStringLiteral("HID9999");
// A dispensed prescription of this patient fails validation with a critical error; one of
// the next is refused by the save.
inline const QString kDemoCriticalNationalCode = QStringLiteral("0099999999");
inline const QString kDemoRefusedSaveNationalCode = QStringLiteral("0088888888");
// The physician the medical-council look-up knows.
inline const QString kDemoCouncilNumber = QStringLiteral("12345");
// The medical equipment the equipment inquiry knows.
inline const QString kDemoEquipmentIrc = QStringLiteral("EQ100001");

// The service's texts of its refusals.
inline const QString kUnknownPerson = QStringLiteral("فردي با اين کد ملي و سال تولد در سامانه سلامت يافت نشد.");
inline const QString kUnknownNationalCode = QStringLiteral("کد ملي در سامانه سلامت يافت نشد.");
inline const QString kUnknownDrug = QStringLiteral("کالايي با اين کد IRC يافت نشد.");
inline const QString kUnknownProvider = QStringLiteral("پزشکي با اين شماره نظام پزشکي يافت نشد.");
inline const QString kUnknownHealthId = QStringLiteral("نسخه اي با اين شناسه سلامت يافت نشد.");
inline const QString kRefusedHealthId = QStringLiteral("دسترسي به اين نسخه مجاز نيست.");
inline const QString kRefusedSave = QStringLiteral("نسخه پذيرفته نشد: بيمه بيمار معتبر نيست.");
inline const QString kCriticalError = QStringLiteral("کد ملي بيمار در ثبت احوال يافت نشد.");

enum class Operation {
  kPerson, kActiveByCode, kActiveByPerson, kDrug, kEquipment, kProvider, kPrescription, kCallup1, kCallup2,
  kValidate, kSave
};

class Simulator : public Client {
 public:
  bool simulated() const override { return true; }

  // The next call of op is refused with this text.
  void refuseNext(Operation op, const QString& message) { refusals_.insert(int(op), message); }
  int calls(Operation op) const { return calls_.value(int(op)); }

  void VersionInfo(QString& first, QString& second) override;
  QString GetPersonByBirth(const SdkText& nationalCode, std::int32_t birthYear, PersonInfo& out) override;
  QString GetActivePrescriptionIDByNationalCode(const SdkText& nationalCode, PrescriptionIdList& out) override;
  QString GetActivePrescriptionIDByPersonIdentifier(const DoIdentifier& person, PrescriptionIdList& out) override;
  QString GetDrugInfoByIRC(const SdkText& irc, DrugInfo& out) override;
  QString GetEquipmentInfoByIRC(const SdkText& irc, EquipmentInfo& out) override;
  QString GetHealthCareProviderInfo(const DoIdentifier& provider, ProviderLookupResult& out) override;
  QString GetPrescriptionMessageByHID(const DoIdentifier& healthId, PrescriptionMessage& out) override;
  QString CallupInsurance1(const DoIdentifier& person, const DoIdentifier& system, CallupResult& out) override;
  QString CallupInsurance2(const SdkText& nationalCode, const DoIdentifier& system, CallupResult& out) override;
  QString SepasValidator(const DispensedPrescriptionMessage& message, ValidationResult& out) override;

 protected:
  QString sendSaveDispensedPrescription(const DispensedPrescriptionMessage& message, SaveResult& out) override;

 private:
  // Counts the call; the scripted refusal of op, if any (then taken).
  QString begin(Operation op);
  QHash<int, QString> refusals_;
  QHash<int, int> calls_;
};

}  // namespace eprescription::healthrecord
