#pragma once
#include <memory>

#include "eprescription/healthrecord/core/client.h"

namespace db {
class Connection;
}

// The client the program talks to: the simulator where the site chose the simulators
// (common/core/outside_services.h), else the health record's own library.  That library
// runs on another platform only, so there every call is refused with a message naming it
// and nothing reaches the service.
namespace eprescription::healthrecord {

std::unique_ptr<Client> SiteClient(db::Connection* conn);

// The library where it is not installed: every inquiry and the save refused, naming it;
// the answer records left zero.
class MissingClient : public Client {
 public:
  bool simulated() const override { return false; }
  void VersionInfo(QString& first, QString& second) override;
  QString GetPersonByBirth(const SdkText&, std::int32_t, PersonInfo& out) override;
  QString GetActivePrescriptionIDByNationalCode(const SdkText&, PrescriptionIdList& out) override;
  QString GetActivePrescriptionIDByPersonIdentifier(const DoIdentifier&, PrescriptionIdList& out) override;
  QString GetDrugInfoByIRC(const SdkText&, DrugInfo& out) override;
  QString GetEquipmentInfoByIRC(const SdkText&, EquipmentInfo& out) override;
  QString GetHealthCareProviderInfo(const DoIdentifier&, ProviderLookupResult& out) override;
  QString GetPrescriptionMessageByHID(const DoIdentifier&, PrescriptionMessage& out) override;
  QString CallupInsurance1(const DoIdentifier&, const DoIdentifier&, CallupResult& out) override;
  QString CallupInsurance2(const SdkText&, const DoIdentifier&, CallupResult& out) override;
  QString SepasValidator(const DispensedPrescriptionMessage&, ValidationResult& out) override;

 protected:
  QString sendSaveDispensedPrescription(const DispensedPrescriptionMessage&, SaveResult& out) override;
};

}  // namespace eprescription::healthrecord
