#pragma once
#include <QString>
#include <cstdint>

#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/records.h"

// The operations of the national health record's client library.  The library itself
// runs on another platform only; here a simulator (simulator.h) serves the same
// operations where the site chose it (site_client.h), and the window says so.  Every
// inquiry and the save return the service's message: exactly "OK" is a success, and only
// then does the answer record count; any other text is shown unchanged and the action
// stops.  Records are filled in place: callers allocate the large ones (std::make_unique).
namespace eprescription::healthrecord {

inline const QString kOk = QStringLiteral("OK");
inline bool Succeeded(const QString& message) { return message == kOk; }

class Client {
 public:
  virtual ~Client() = default;
  // True for the simulator: the window shows that nothing reaches the service.
  virtual bool simulated() const = 0;

  // Two texts; the first is shown as it is, with no "OK" test.
  virtual void VersionInfo(QString& first, QString& second) = 0;
  virtual QString GetPersonByBirth(const SdkText& nationalCode, std::int32_t birthYear, PersonInfo& out) = 0;
  virtual QString GetActivePrescriptionIDByNationalCode(const SdkText& nationalCode, PrescriptionIdList& out) = 0;
  virtual QString GetActivePrescriptionIDByPersonIdentifier(const DoIdentifier& person, PrescriptionIdList& out) = 0;
  virtual QString GetDrugInfoByIRC(const SdkText& irc, DrugInfo& out) = 0;
  virtual QString GetEquipmentInfoByIRC(const SdkText& irc, EquipmentInfo& out) = 0;
  virtual QString GetHealthCareProviderInfo(const DoIdentifier& provider, ProviderLookupResult& out) = 0;
  virtual QString GetPrescriptionMessageByHID(const DoIdentifier& healthId, PrescriptionMessage& out) = 0;
  // A foreign national's identifier, and the system's.
  virtual QString CallupInsurance1(const DoIdentifier& person, const DoIdentifier& system, CallupResult& out) = 0;
  // A national code, and the system's identifier.
  virtual QString CallupInsurance2(const SdkText& nationalCode, const DoIdentifier& system, CallupResult& out) = 0;
  virtual QString SepasValidator(const DispensedPrescriptionMessage& message, ValidationResult& out) = 0;
  // The one operation that changes something at the record: it goes out only on a pass of
  // the journal's save of the prescription it sends (save.h SaveRequestKey,
  // service_journal.h TakePass), else it is refused with kCallWithoutJournal and nothing
  // is sent.
  QString SaveDispensedPrescription(const DispensedPrescriptionMessage& message, SaveResult& out);

  // The three builders return no message; they store the fields as passed.
  virtual void Make_DO_IDENTIFIER(const QString& assigner, const QString& issuer, const QString& id,
                                  const QString& type, DoIdentifier& out) {
    MakeIdentifier(assigner, issuer, id, type, out);
  }
  virtual void Make_DO_CODED_TEXT(const QString& value, const QString& code, const QString& terminology,
                                  DoCodedText& out) {
    MakeCodedText(value, code, terminology, out);
  }
  virtual void Make_DO_QUANTITY(const QString& unit, double magnitude, DoQuantity& out) {
    MakeQuantity(magnitude, unit, out);
  }

 protected:
  virtual QString sendSaveDispensedPrescription(const DispensedPrescriptionMessage& message, SaveResult& out) = 0;
};

}  // namespace eprescription::healthrecord
