/*
 * Chooses the client the program works with and supplies the one used when the simulator is not
 * chosen. That fallback refuses inquiries, validation and saving alike through one helper, which
 * clears the answer and returns the missing-library message.
 */
#include "eprescription/healthrecord/core/site_client.h"

#include "common/core/outside_services.h"
#include "eprescription/healthrecord/core/simulator.h"

namespace eprescription::healthrecord {

namespace {

QString Missing() { return common::MissingLibraryMessage(common::OutsideService::kHealthRecord); }

// A template because the answer records are of different types. Clearing first keeps data from an
// earlier call out of a refused answer.
template <class T>
QString refused(T& out) {
  Clear(out);
  return Missing();
}

}  // namespace

// Without a connection the site's choice cannot be read, so nullptr leads to the refusing client,
// not to the simulator. Each call makes a new object owned by the caller; a Simulator's counters
// and scripted refusals are not shared with another.
std::unique_ptr<Client> SiteClient(db::Connection* conn) {
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kHealthRecord))
    return std::make_unique<Simulator>();
  return std::make_unique<MissingClient>();
}

// Returns no outcome string, so the message takes the place of the first text.
void MissingClient::VersionInfo(QString& first, QString& second) {
  first = Missing();
  second.clear();
}
QString MissingClient::GetPersonByBirth(const SdkText&, std::int32_t, PersonInfo& out) { return refused(out); }
QString MissingClient::GetActivePrescriptionIDByNationalCode(const SdkText&, PrescriptionIdList& out) {
  return refused(out);
}
QString MissingClient::GetActivePrescriptionIDByPersonIdentifier(const DoIdentifier&, PrescriptionIdList& out) {
  return refused(out);
}
QString MissingClient::GetDrugInfoByIRC(const SdkText&, DrugInfo& out) { return refused(out); }
QString MissingClient::GetEquipmentInfoByIRC(const SdkText&, EquipmentInfo& out) { return refused(out); }
QString MissingClient::GetHealthCareProviderInfo(const DoIdentifier&, ProviderLookupResult& out) {
  return refused(out);
}
QString MissingClient::GetPrescriptionMessageByHID(const DoIdentifier&, PrescriptionMessage& out) {
  return refused(out);
}
QString MissingClient::CallupInsurance1(const DoIdentifier&, const DoIdentifier&, CallupResult& out) {
  return refused(out);
}
QString MissingClient::CallupInsurance2(const SdkText&, const DoIdentifier&, CallupResult& out) {
  return refused(out);
}
QString MissingClient::SepasValidator(const DispensedPrescriptionMessage&, ValidationResult& out) {
  return refused(out);
}
QString MissingClient::sendSaveDispensedPrescription(const DispensedPrescriptionMessage&, SaveResult& out) {
  return refused(out);
}

}  // namespace eprescription::healthrecord
