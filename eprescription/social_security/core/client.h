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
  virtual CallStatus PostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw,
                               TPostPrescOut& out) = 0;
  virtual CallStatus PostPrescWithWarnings(const QString& temporaryCode, const QString& token, const CallSwitches& sw,
                                           TPostPrescOut& out) = 0;
  virtual CallStatus PostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                                      const CallSwitches& sw, QString& answer) = 0;
  virtual CallStatus InquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                                    QString& answer) = 0;
  virtual CallStatus ReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                         QString& answer) = 0;
  virtual CallStatus PostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                            const CallSwitches& sw, TPostNonElectronicPrescOut& out) = 0;
  virtual CallStatus GetDrugInstruction(const QString& token, const CallSwitches& sw, TGetDrugInstructionOut& out) = 0;
  virtual CallStatus GetDrugAmount(const QString& token, const CallSwitches& sw, TGetDrugAmountOut& out) = 0;
  virtual CallStatus GetDrugList(const QString& token, const CallSwitches& sw, TGetDrugListOut& out) = 0;
  virtual CallStatus RemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                                 QString& answer) = 0;
  virtual CallStatus PatientInfo(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                                 TPatientInfoOut& out) = 0;
  virtual CallStatus PostDrugOtp(const QString& mobile, const QString& headId, const QString& token,
                                 const CallSwitches& sw, QString& answer) = 0;
};

}  // namespace eprescription::social_security
