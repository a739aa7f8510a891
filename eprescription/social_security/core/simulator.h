#pragma once
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "eprescription/social_security/core/client.h"

// A stand-in for the insurer's service: it accepts the demonstration credentials, knows
// a few demonstration patients whose drugs carry the demonstration catalogue's generic
// codes, and answers every operation as the service does.  Nothing leaves the machine.
// Tests script refusals with refuseNext().  With "show input" or "show output" on, what
// it received or returned goes to the program's diagnostic log.
namespace eprescription::social_security {

// The demonstration credentials the simulator accepts (also seeded into "tamintoken").
inline const QString kDemoUsername = QStringLiteral("demo-pharmacy");
inline const QString kDemoPassword = QStringLiteral("demo-1234");
inline const QString kDemoClientId = QStringLiteral("pharmacy-counter");
inline const QString kDemoClientSecret = QStringLiteral("demo-secret");

// The demonstration patients: national code, tracking code and head id.
struct DemoPatient {
  QString nationalCode, trackingCode, headId, firstName, lastName;
};
const std::vector<DemoPatient>& DemoPatients();

enum class Operation {
  kToken, kHeads, kHeadsByTracking, kDetails, kPost, kPostWithWarnings, kRefer, kInquiry, kReactivation,
  kPaper, kInstructions, kAmounts, kDrugList, kRemove, kPatientInfo, kOtp
};

class Simulator : public Client {
 public:
  Simulator();
  bool simulated() const override { return true; }

  // The next call of op is refused with these texts (the token fetch: its error text).
  void refuseNext(Operation op, const QString& error, const QString& warning = QString());
  // The next registration is held back by a warning under a temporary submitting code.
  void warnNextPost(const QString& warning);
  int calls(Operation op) const { return calls_.value(int(op)); }
  // Codes the service holds as inquired: its identifier → the pack's code.
  const QMap<QString, QString>& heldBarcodes() const { return held_; }
  TPostNonElectronicPrescIN lastPaperRequest;
  TInquiryBarcodeIN lastInquiry;
  TPostPrescIN lastPost;
  QString lastOtpMobile;
  QString lastReferralHead, lastReferralComment;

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

 private:
  struct Refusal {
    QString error, warning;
  };
  // Counts the call; a scripted refusal or a token not issued here refuses it.
  bool refused(Operation op, const QString& token, CallStatus& st);
  CallStatus register_(const TPostPrescIN& in, TPostPrescOut& out);

  QHash<int, int> calls_;
  QHash<int, Refusal> refusals_;
  QString issuedToken_;
  int serial_ = 0;
  QMap<QString, QString> held_;          // identifier of an inquired code → the code
  QSet<QString> registered_;             // request ids
  QHash<QString, TPostPrescIN> waiting_;  // temporary submitting code → request held back
  QString warnNext_;
};

}  // namespace eprescription::social_security
