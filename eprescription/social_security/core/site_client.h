#pragma once
#include <QString>
#include <memory>

#include "eprescription/social_security/core/client.h"

namespace db {
class Connection;
}

// The client the program talks to: the simulator where the site chose the simulators
// (common/core/outside_services.h), else the insurer's own library.  That library runs
// on another platform only, so there every call is refused with a message naming it and
// nothing reaches the insurer or is booked.
namespace eprescription::social_security {

std::unique_ptr<Client> SiteClient(db::Connection* conn);

// The insurer's library where it is not installed.
class MissingClient : public Client {
 public:
  bool simulated() const override { return false; }
  QString TokenFetch(const TTokenIN& in, const CallSwitches& sw, TTokenOut& out) override;
  CallStatus GetHeadPrescs(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                           TGetHeadPrescsOut& out) override;
  CallStatus GetHeadPrescsAddTrackingCode(const QString& nationalCode, const QString& trackingCode,
                                          const QString& token, const CallSwitches& sw,
                                          TGetHeadPrescsOut& out) override;
  CallStatus GetDetailsOfPresc(const QString& headId, const QString& token, const CallSwitches& sw,
                               TGetDetailsOfPrescOut& out) override;
  CallStatus PostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw,
                       TPostPrescOut& out) override;
  CallStatus PostPrescWithWarnings(const QString& temporaryCode, const QString& token, const CallSwitches& sw,
                                   TPostPrescOut& out) override;
  CallStatus PostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                              const CallSwitches& sw, QString& answer) override;
  CallStatus InquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                            QString& answer) override;
  CallStatus ReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                 QString& answer) override;
  CallStatus PostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                    const CallSwitches& sw, TPostNonElectronicPrescOut& out) override;
  CallStatus GetDrugInstruction(const QString& token, const CallSwitches& sw, TGetDrugInstructionOut& out) override;
  CallStatus GetDrugAmount(const QString& token, const CallSwitches& sw, TGetDrugAmountOut& out) override;
  CallStatus GetDrugList(const QString& token, const CallSwitches& sw, TGetDrugListOut& out) override;
  CallStatus RemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                         QString& answer) override;
  CallStatus PatientInfo(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                         TPatientInfoOut& out) override;
  CallStatus PostDrugOtp(const QString& mobile, const QString& headId, const QString& token, const CallSwitches& sw,
                         QString& answer) override;
};

}  // namespace eprescription::social_security
