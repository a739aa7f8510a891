#pragma once
#include <QString>

#include "eprescription/social_security/core/records.h"

// The operations of the social-security insurer's prescription service.  The insurer's
// own client runs on another platform only; here a simulator (simulator.h) serves the
// same operations, and the screens say so.
namespace eprescription::social_security {

// The three switches of the screen's developer panel, sent with every call.
struct CallSwitches {
  bool showInput = true;
  bool showOutput = true;
  bool testMode = false;
};

// What every operation but the token fetch answers besides its result: status 1 is a
// success with a filled result.
struct CallStatus {
  int status = 0;
  QString error;
  QString warning;
  bool ok() const { return status == 1; }
};

// The one message a refused call shows: the error text, an empty line, the warning text.
QString RefusalMessage(const CallStatus& s);
// A failed token fetch's message.
QString TokenErrorMessage(const QString& error);

// A request holds at most this many entries; more are refused before any call with a
// message naming the limit (empty when the request fits).
QString RequestLimitMessage(int lines, int barcodes = 0);

// The operations that change something at the insurer go out only on a pass of the
// journal of outside calls (service_journal.h): each is a call of this class that takes
// the pass of its journal operation and refuses the call, with nothing sent, when there is
// none; an implementation serves them in the protected send… operations.  The others only
// read, and the one-time code's text message (PostDrugOtp) is not claimed: it registers
// nothing the insurer holds for the prescription, and sending it again is how the patient
// gets a code that did not arrive, which a claim left open by a lost answer would block.
class Client {
 public:
  virtual ~Client() = default;
  // True for the simulator: the screens show that nothing reaches the insurer.
  virtual bool simulated() const = 0;

  // The error text; empty when the token came.
  virtual QString TokenFetch(const TTokenIN& in, const CallSwitches& sw, TTokenOut& out) = 0;

  virtual CallStatus GetHeadPrescs(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                                   TGetHeadPrescsOut& out) = 0;
  virtual CallStatus GetHeadPrescsAddTrackingCode(const QString& nationalCode, const QString& trackingCode,
                                                  const QString& token, const CallSwitches& sw,
                                                  TGetHeadPrescsOut& out) = 0;
  virtual CallStatus GetDetailsOfPresc(const QString& headId, const QString& token, const CallSwitches& sw,
                                       TGetDetailsOfPrescOut& out) = 0;
  virtual CallStatus GetDrugInstruction(const QString& token, const CallSwitches& sw, TGetDrugInstructionOut& out) = 0;
  virtual CallStatus GetDrugAmount(const QString& token, const CallSwitches& sw, TGetDrugAmountOut& out) = 0;
  virtual CallStatus GetDrugList(const QString& token, const CallSwitches& sw, TGetDrugListOut& out) = 0;
  virtual CallStatus PatientInfo(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                                 TPatientInfoOut& out) = 0;
  virtual CallStatus PostDrugOtp(const QString& mobile, const QString& headId, const QString& token,
                                 const CallSwitches& sw, QString& answer) = 0;

  // Changing: registration (F1, and F4 in spite of the warnings), by the head id.  Each
  // goes out only on the pass of the journal row begun for the head it sends (F4: the head
  // the temporary code was held back for, which the code alone does not name).
  CallStatus PostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw, TPostPrescOut& out);
  CallStatus PostPrescWithWarnings(const QString& headId, const QString& temporaryCode, const QString& token,
                                   const CallSwitches& sw, TPostPrescOut& out);
  // Changing: the referral back to the physician, by the head id.
  CallStatus PostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                              const CallSwitches& sw, QString& answer);
  // Changing: a pack code inquired (held by the insurer), by head and code
  // (InquiryRequestKey); released, by the insurer's identifier of the code.
  CallStatus InquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw, QString& answer);
  CallStatus ReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                 QString& answer);
  // Changing: a paper prescription registered, by its patient, date and booklet serial
  // (PaperRequestKey).
  CallStatus PostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token, const CallSwitches& sw,
                                    TPostNonElectronicPrescOut& out);
  // Changing: a registration withdrawn, by its request id.
  CallStatus RemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw, QString& answer);

 protected:
  virtual CallStatus sendPostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw,
                                   TPostPrescOut& out) = 0;
  virtual CallStatus sendPostPrescWithWarnings(const QString& temporaryCode, const QString& token,
                                               const CallSwitches& sw, TPostPrescOut& out) = 0;
  virtual CallStatus sendPostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                                          const CallSwitches& sw, QString& answer) = 0;
  virtual CallStatus sendInquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                                        QString& answer) = 0;
  virtual CallStatus sendReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                             QString& answer) = 0;
  virtual CallStatus sendPostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                                const CallSwitches& sw, TPostNonElectronicPrescOut& out) = 0;
  virtual CallStatus sendRemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                                     QString& answer) = 0;
};

}  // namespace eprescription::social_security
