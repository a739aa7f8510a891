#include "eprescription/insurer/core/site_client.h"

#include "common/core/outside_services.h"
#include "eprescription/insurer/core/simulator.h"

namespace eprescription::insurer {

namespace {

// The refusal text is built here alone, so the operations below cannot drift apart in wording or
// name different services.
QString Missing() { return common::MissingLibraryMessage(common::OutsideService::kHealthInsurer); }

// The insurer's library where it is not installed: every call refused, naming it.
class MissingClient : public Client {
 public:
  // False says only that the answers are not simulated. It does not promise that calls can
  // succeed, since this client refuses them all.
  bool simulated() const override { return false; }
  // The parameters are unnamed because none is looked at: the refusal is the same for valid and
  // invalid arguments. The returned string is what tells the caller of the failure.
  QString TokenFetch(int, const QString&, const QString&, const CallSwitches&, TToken& out) override {
    // Resetting out first keeps a record reused from an earlier call from showing an old token
    // beside the refusal. The overrides below do the same for their own results.
    out = {};
    return Missing();
  }
  // No session comes into being here, so out holds a default record and its fields must not be
  // taken as a logged-in user's.
  QString OpenUserSession(const THeader&, const QString&, const QString&, const CallSwitches&, TUserSession& out) override {
    out = {};
    return Missing();
  }
  QString OpenCitizenSession(const THeader&, const QString&, const QString&, const CallSwitches&, TCitizenSession& out) override {
    out = {};
    return Missing();
  }
  // The default record left in out is not an answer that no physician matched; only the returned
  // message tells the two cases apart.
  QString PartnerInfo(const THeader&, const QString&, const QString&, int, int, const QString&, const CallSwitches&, TPartnerInfo& out) override {
    out = {};
    return Missing();
  }
  // Here out is a plain string, and the reset leaves it empty. A caller testing only for an empty
  // code would confuse a refusal with a product that has no generic code.
  QString FetchGenericCodeByIRCCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, QString& out) override {
    out = {};
    return Missing();
  }
  QString GeneratePaperSamadCode(const THeader&, const QString&, const QString&, const TGeneratePaperSamadCode&, const CallSwitches&, TGeneratePaperSamadCodeResult& out) override {
    out = {};
    return Missing();
  }
  // As with the other product searches in this class, the default list means the search was not
  // made, not that it found nothing.
  QString QuickSearchIRCProduct(const THeader&, const QString&, const QString&, const QString&, int, const CallSwitches&, TProducts& out) override {
    out = {};
    return Missing();
  }
  QString QuickSearchGenericProduct(const THeader&, const QString&, const QString&, const QString&, int, const CallSwitches&, TProducts& out) override {
    out = {};
    return Missing();
  }
  QString SearchIrcProductByGenericCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, TProducts& out) override {
    out = {};
    return Missing();
  }
  QString CheckSubscriptionPaper(const THeader&, const QString&, const QString&, const QString&, const TSubInfoWrapper&, const CallSwitches&, TCheckSubscriptionPaperResult& out) override {
    out = {};
    return Missing();
  }
  QString CheckSubscriptionPaperPrice(const THeader&, const QString&, const QString&, const QString&, const QString&, int, const CallSwitches&, TCheckSubscriptionPaperResult& out) override {
    out = {};
    return Missing();
  }
  // Nothing is stored or queued for a later try, so a refused delivery has to be sent again by the
  // caller once another client is in use.
  QString sendDoDeliveredPrescription(const THeader&, const QString&, const QString&, const QString&,
                                      const TDeliveredPrescriptions&, const CallSwitches&,
                                      TDeliveredPrescriptionResult& out) override {
    out = {};
    return Missing();
  }
  QString FetchPrescriptionInfoByPrintCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, TFetchPrescriptionInfoByPrintCodeResult& out) override {
    out = {};
    return Missing();
  }
  QString FetchSamadCodeListForDeliveredPrescription(const THeader&, const QString&, const QString&, const QString&, const QString&, int, int, const CallSwitches&, TFetchSamadCodeListForDeliveredPrescriptionResult& out) override {
    out = {};
    return Missing();
  }
  QString FetchPrescriptionInfoBySamadCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, TFetchPrescriptionInfoByPrintCodeResult& out) override {
    out = {};
    return Missing();
  }
  // Nothing is deleted by this call. A caller that keeps its own record of the delivery must go by
  // the returned message before changing it.
  QString sendDeletePrescriptionDeliveredByCheckCode(const THeader&, const QString&, const QString&, const QString&,
                                                     const CallSwitches&, QString& out) override {
    out = {};
    return Missing();
  }
  QString PrintPrescriptionDeliveredByCheckCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, QString& out) override {
    out = {};
    return Missing();
  }
  QString CheckSubscriptionDeliver(const THeader&, const QString&, const QString&, const TCheckSubscriptionDeliver&, const CallSwitches&, TCheckSubscriptionDeliverResult& out) override {
    out = {};
    return Missing();
  }
  QString CheckSubscriptionDeliverPrice(const THeader&, const QString&, const QString&, const QString&, const QString&, int, const CallSwitches&, TCheckSubscriptionDeliverPriceResult& out) override {
    out = {};
    return Missing();
  }
  QString sendDeliverPrescriptionByPrintCode(const THeader&, const QString&, const QString&, const QString&,
                                             const TDeliverPrescriptionByPrintCode&, const CallSwitches&,
                                             TDeliverPrescriptionByPrintCodeResult& out) override {
    out = {};
    return Missing();
  }
  // Takes and returns the same record types as sendDeliverPrescriptionByPrintCode, but remembers
  // nothing of that call: a confirmation is refused alike with or without a delivery before it.
  QString sendConfirmDeliverPrescription(const THeader&, const QString&, const QString&, const QString&,
                                         const TDeliverPrescriptionByPrintCode&, const CallSwitches&,
                                         TDeliverPrescriptionByPrintCodeResult& out) override {
    out = {};
    return Missing();
  }
  QString FetchIrcCofamilyByGeneric(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, TProducts& out) override {
    out = {};
    return Missing();
  }
  QString QuickSearchCombination(const THeader&, const QString&, const QString&, const QString&, const QString&, int, const CallSwitches&, TProducts& out) override {
    out = {};
    return Missing();
  }
  QString FetchPrescriptionDeliveredByCheckCode(const THeader&, const QString&, const QString&, const QString&, const CallSwitches&, TFetchPrescriptionDeliveredByCheckCodeResult& out) override {
    out = {};
    return Missing();
  }
  QString sendInquerySubscriptionByUid(const THeader&, const QString&, const QString&, const QString&, int,
                                       const QString&, const CallSwitches&,
                                       TInquerySubscriptionByUidResult& out) override {
    out = {};
    return Missing();
  }
  QString sendReactiveSubscriptionByUid(const THeader&, const QString&, const QString&, const QString&, int,
                                        const QString&, const CallSwitches&,
                                        TInquerySubscriptionByUidResult& out) override {
    out = {};
    return Missing();
  }
  QString sendConfirmDeliverPrescriptionPaper(const THeader&, const QString&, const QString&, const QString&,
                                              const TDeliveredPrescriptions&, const CallSwitches&,
                                              TDeliveredPrescriptionResult& out) override {
    out = {};
    return Missing();
  }
};

}  // namespace

// The choice is made once per call, so a client already handed out does not change when the site's
// setting does. The caller owns the returned client, while conn is passed as a plain pointer and
// ownership of it is not taken here.
std::unique_ptr<Client> SiteClient(db::Connection* conn) {
  // The null test must stand first, because UsesSimulator is given the dereferenced connection.
  // With no connection the setting cannot be read, and the choice falls to MissingClient.
  if (conn && common::UsesSimulator(*conn, common::OutsideService::kHealthInsurer)) return std::make_unique<Simulator>(conn);
  return std::make_unique<MissingClient>();
}

}  // namespace eprescription::insurer
