/*
 * Hands the caller one of two clients for the social-security service, both behind the Client
 * interface. The simulator is returned only when there is a connection and the site's setting asks
 * for it; otherwise calls go to a client that refuses each operation on the spot. Those refusals
 * share one text and leave the output arguments as they were passed in.
 */
#include "eprescription/social_security/core/site_client.h"

#include "common/core/outside_services.h"
#include "eprescription/social_security/core/simulator.h"

namespace eprescription::social_security {

namespace {

// Used directly by the token fetch, which reports failure as plain text; the other operations wrap
// it through Refused().
QString Missing() { return common::MissingLibraryMessage(common::OutsideService::kSocialSecurity); }

CallStatus Refused() { return {0, Missing(), QString()}; }

// The insurer's library where it is not installed: every operation of the client
// (client.h) is refused with the message naming the library.
class MissingClient : public Client {
 public:
  // False although nothing is sent: the flag separates the simulator from other clients and does
  // not promise that calls reach the insurer.
  bool simulated() const override { return false; }
  // AccessToken::fetch takes a non-empty text as failure, so no token becomes fresh through this
  // client.
  QString TokenFetch(const TTokenIN&, const CallSwitches&, TTokenOut&) override { return Missing(); }
  CallStatus GetHeadPrescs(const QString&, const QString&, const CallSwitches&, TGetHeadPrescsOut&) override {
    return Refused();
  }
  CallStatus GetHeadPrescsAddTrackingCode(const QString&, const QString&, const QString&, const CallSwitches&,
                                          TGetHeadPrescsOut&) override {
    return Refused();
  }
  CallStatus GetDetailsOfPresc(const QString&, const QString&, const CallSwitches&, TGetDetailsOfPrescOut&) override {
    return Refused();
  }
  CallStatus sendPostPresc(const TPostPrescIN&, const QString&, const CallSwitches&, TPostPrescOut&) override {
    return Refused();
  }
  CallStatus sendPostPrescWithWarnings(const QString&, const QString&, const CallSwitches&, TPostPrescOut&) override {
    return Refused();
  }
  CallStatus sendPostReferedPresc(const QString&, const QString&, const QString&, const CallSwitches&,
                                  QString&) override {
    return Refused();
  }
  CallStatus sendInquiryBarcode(const TInquiryBarcodeIN&, const QString&, const CallSwitches&, QString&) override {
    return Refused();
  }
  CallStatus sendReactivationBarcode(const QString&, const QString&, const CallSwitches&, QString&) override {
    return Refused();
  }
  CallStatus sendPostNonElectronicPresc(const TPostNonElectronicPrescIN&, const QString&, const CallSwitches&,
                                        TPostNonElectronicPrescOut&) override {
    return Refused();
  }
  CallStatus GetDrugInstruction(const QString&, const CallSwitches&, TGetDrugInstructionOut&) override {
    return Refused();
  }
  CallStatus GetDrugAmount(const QString&, const CallSwitches&, TGetDrugAmountOut&) override { return Refused(); }
  CallStatus GetDrugList(const QString&, const CallSwitches&, TGetDrugListOut&) override { return Refused(); }
  CallStatus sendRemovePresc(const QString&, const QString&, const CallSwitches&, QString&) override {
    return Refused();
  }
  CallStatus PatientInfo(const QString&, const QString&, const CallSwitches&, TPatientInfoOut&) override {
    return Refused();
  }
  CallStatus PostDrugOtp(const QString&, const QString&, const QString&, const CallSwitches&, QString&) override {
    return Refused();
  }
};

}  // namespace

// The caller owns the returned client. A simulator keeps the raw connection pointer for its
// counter, so the connection has to outlive it. A null connection is allowed and gives the
// refusing client; the null test must stay first because the setting is read through the
// dereferenced pointer.
std::unique_ptr<Client> SiteClient(db::Connection* conn) {
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kSocialSecurity))
    return std::make_unique<Simulator>(conn);
  return std::make_unique<MissingClient>();
}

}  // namespace eprescription::social_security
