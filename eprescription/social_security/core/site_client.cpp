#include "eprescription/social_security/core/site_client.h"

#include "common/core/outside_services.h"
#include "eprescription/social_security/core/simulator.h"

namespace eprescription::social_security {

namespace {

QString Missing() { return common::MissingLibraryMessage(common::OutsideService::kSocialSecurity); }

CallStatus Refused() { return {0, Missing(), QString()}; }

}  // namespace

std::unique_ptr<Client> SiteClient(db::Connection* conn) {
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kSocialSecurity))
    return std::make_unique<Simulator>();
  return std::make_unique<MissingClient>();
}

QString MissingClient::TokenFetch(const TTokenIN&, const CallSwitches&, TTokenOut&) { return Missing(); }
CallStatus MissingClient::GetHeadPrescs(const QString&, const QString&, const CallSwitches&, TGetHeadPrescsOut&) {
  return Refused();
}
CallStatus MissingClient::GetHeadPrescsAddTrackingCode(const QString&, const QString&, const QString&,
                                                       const CallSwitches&, TGetHeadPrescsOut&) {
  return Refused();
}
CallStatus MissingClient::GetDetailsOfPresc(const QString&, const QString&, const CallSwitches&,
                                            TGetDetailsOfPrescOut&) {
  return Refused();
}
CallStatus MissingClient::PostPresc(const TPostPrescIN&, const QString&, const CallSwitches&, TPostPrescOut&) {
  return Refused();
}
CallStatus MissingClient::PostPrescWithWarnings(const QString&, const QString&, const CallSwitches&, TPostPrescOut&) {
  return Refused();
}
CallStatus MissingClient::PostReferedPresc(const QString&, const QString&, const QString&, const CallSwitches&,
                                           QString&) {
  return Refused();
}
CallStatus MissingClient::InquiryBarcode(const TInquiryBarcodeIN&, const QString&, const CallSwitches&, QString&) {
  return Refused();
}
CallStatus MissingClient::ReactivationBarcode(const QString&, const QString&, const CallSwitches&, QString&) {
  return Refused();
}
CallStatus MissingClient::PostNonElectronicPresc(const TPostNonElectronicPrescIN&, const QString&,
                                                 const CallSwitches&, TPostNonElectronicPrescOut&) {
  return Refused();
}
CallStatus MissingClient::GetDrugInstruction(const QString&, const CallSwitches&, TGetDrugInstructionOut&) {
  return Refused();
}
CallStatus MissingClient::GetDrugAmount(const QString&, const CallSwitches&, TGetDrugAmountOut&) { return Refused(); }
CallStatus MissingClient::GetDrugList(const QString&, const CallSwitches&, TGetDrugListOut&) { return Refused(); }
CallStatus MissingClient::RemovePresc(const QString&, const QString&, const CallSwitches&, QString&) {
  return Refused();
}
CallStatus MissingClient::PatientInfo(const QString&, const QString&, const CallSwitches&, TPatientInfoOut&) {
  return Refused();
}
CallStatus MissingClient::PostDrugOtp(const QString&, const QString&, const QString&, const CallSwitches&, QString&) {
  return Refused();
}

}  // namespace eprescription::social_security
