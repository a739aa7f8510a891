#pragma once
#include <QString>

#include "eprescription/insurer/core/records.h"

// The operations of the health insurer's prescription service.  The insurer's own client
// library runs on another platform only; here a simulator (simulator.h) serves the same
// operations where the site chose it, and the screens say so.  Every operation returns
// its message: empty on success, else the service's text, and only then does the result
// count.  Every operation after the token fetch takes the header, the user session id
// and a third text (the citizen session id unless the parameter says otherwise).
namespace eprescription::insurer {

// "Show Input" and "Show Output": what went out and what came back go to the program's
// diagnostic log.
struct CallSwitches {
  bool showInput = false;
  bool showOutput = false;
};

// A request holds at most this many lines and authenticity codes per line; more are
// refused before any call with a message naming the limit (empty when the request fits).
QString RequestLimitMessage(int lines, int codesOfOneLine = 0);

// The operations that change something at the insurer (the confirmations and deliveries,
// either route, the withdrawal, a pack code inquired or released) go out only on a pass of
// the journal of outside calls (service_journal.h): each is a call of this class that
// takes the pass of its journal operation and refuses the call, with its message and
// nothing sent, when there is none; an implementation serves them in the protected send…
// operations.  The others read, open sessions, or issue a paper prescription's SAMAD code
// (GeneratePaperSamadCode), which is not claimed: it registers nothing that is confirmed
// or billed, and a code asked again only replaces one never used.
class Client {
 public:
  virtual ~Client() = default;
  // True for the simulator: the screens show that nothing reaches the insurer.
  virtual bool simulated() const = 0;

  virtual QString TokenFetch(int terminalId, const QString& user, const QString& password, const CallSwitches& sw,
                             TToken& out) = 0;
  virtual QString OpenUserSession(const THeader& h, const QString& user, const QString& password,
                                  const CallSwitches& sw, TUserSession& out) = 0;
  virtual QString OpenCitizenSession(const THeader& h, const QString& userSession, const QString& nationalCode,
                                     const CallSwitches& sw, TCitizenSession& out) = 0;
  virtual QString PartnerInfo(const THeader& h, const QString& userSession, const QString& citizenSession,
                              int councilNumber, int visitDate, const QString& partnerType, const CallSwitches& sw,
                              TPartnerInfo& out) = 0;
  virtual QString FetchGenericCodeByIRCCode(const THeader& h, const QString& userSession,
                                            const QString& citizenSession, const QString& productCode,
                                            const CallSwitches& sw, QString& genericCode) = 0;
  virtual QString GeneratePaperSamadCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const TGeneratePaperSamadCode& in, const CallSwitches& sw,
                                         TGeneratePaperSamadCodeResult& out) = 0;
  virtual QString QuickSearchIRCProduct(const THeader& h, const QString& userSession, const QString& citizenSession,
                                        const QString& text, int count, const CallSwitches& sw, TProducts& out) = 0;
  virtual QString QuickSearchGenericProduct(const THeader& h, const QString& userSession,
                                            const QString& citizenSession, const QString& text, int count,
                                            const CallSwitches& sw, TProducts& out) = 0;
  virtual QString SearchIrcProductByGenericCode(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& genericCode,
                                                const CallSwitches& sw, TProducts& out) = 0;
  virtual QString CheckSubscriptionPaper(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const QString& samadCode, const TSubInfoWrapper& line, const CallSwitches& sw,
                                         TCheckSubscriptionPaperResult& out) = 0;
  virtual QString CheckSubscriptionPaperPrice(const THeader& h, const QString& userSession,
                                              const QString& citizenSession, const QString& samadCode,
                                              const QString& checkCode, int price, const CallSwitches& sw,
                                              TCheckSubscriptionPaperResult& out) = 0;
  QString DoDeliveredPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                  const QString& samadCode, const TDeliveredPrescriptions& lines,
                                  const CallSwitches& sw, TDeliveredPrescriptionResult& out);
  virtual QString FetchPrescriptionInfoByPrintCode(const THeader& h, const QString& userSession,
                                                   const QString& citizenSession, const QString& printCode,
                                                   const CallSwitches& sw,
                                                   TFetchPrescriptionInfoByPrintCodeResult& out) = 0;
  virtual QString FetchSamadCodeListForDeliveredPrescription(const THeader& h, const QString& userSession,
                                                             const QString& nationalCode, const QString& fromDate, const QString& toDate,
                                                             int firstRow, int count, const CallSwitches& sw,
                                                             TFetchSamadCodeListForDeliveredPrescriptionResult& out) = 0;
  virtual QString FetchPrescriptionInfoBySamadCode(const THeader& h, const QString& userSession,
                                                   const QString& citizenSession, const QString& samadCode,
                                                   const CallSwitches& sw,
                                                   TFetchPrescriptionInfoByPrintCodeResult& out) = 0;
  QString DeletePrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                 const QString& citizenSession, const QString& checkCode,
                                                 const CallSwitches& sw, QString& answer);
  virtual QString PrintPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                        const QString& citizenSession, const QString& checkCode,
                                                        const CallSwitches& sw, QString& pdfPath) = 0;
  virtual QString CheckSubscriptionDeliver(const THeader& h, const QString& userSession,
                                           const QString& citizenSession, const TCheckSubscriptionDeliver& in,
                                           const CallSwitches& sw, TCheckSubscriptionDeliverResult& out) = 0;
  virtual QString CheckSubscriptionDeliverPrice(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& printCode,
                                                const QString& checkCode, int price, const CallSwitches& sw,
                                                TCheckSubscriptionDeliverPriceResult& out) = 0;
  QString DeliverPrescriptionByPrintCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const QString& printCode, const TDeliverPrescriptionByPrintCode& in,
                                         const CallSwitches& sw, TDeliverPrescriptionByPrintCodeResult& out);
  QString ConfirmDeliverPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                     const QString& printCode, const TDeliverPrescriptionByPrintCode& in,
                                     const CallSwitches& sw, TDeliverPrescriptionByPrintCodeResult& out);
  virtual QString FetchIrcCofamilyByGeneric(const THeader& h, const QString& userSession,
                                            const QString& citizenSession, const QString& genericCode,
                                            const CallSwitches& sw, TProducts& out) = 0;
  virtual QString QuickSearchCombination(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const QString& text, const QString& kind, int count, const CallSwitches& sw,
                                         TProducts& out) = 0;
  virtual QString FetchPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                        const QString& citizenSession, const QString& checkCode,
                                                        const CallSwitches& sw,
                                                        TFetchPrescriptionDeliveredByCheckCodeResult& out) = 0;
  QString InquerySubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                   const QString& checkCode, int count, const QString& packCode, const CallSwitches& sw,
                                   TInquerySubscriptionByUidResult& out);
  // row: the pack-code row ("PRIMAR") whose code is released; it is not sent, but its
  // journal row claims the code by it (PackCodeReleaseKey).
  QString ReactiveSubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                    qint64 row, const QString& checkCode, int count, const QString& packCode,
                                    const CallSwitches& sw, TInquerySubscriptionByUidResult& out);
  QString ConfirmDeliverPrescriptionPaper(const THeader& h, const QString& userSession, const QString& citizenSession,
                                          const QString& samadCode, const TDeliveredPrescriptions& lines,
                                          const CallSwitches& sw, TDeliveredPrescriptionResult& out);

 protected:
  virtual QString sendDoDeliveredPrescription(const THeader& h, const QString& userSession,
                                              const QString& citizenSession, const QString& samadCode,
                                              const TDeliveredPrescriptions& lines, const CallSwitches& sw,
                                              TDeliveredPrescriptionResult& out) = 0;
  virtual QString sendDeletePrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                             const QString& citizenSession, const QString& checkCode,
                                                             const CallSwitches& sw, QString& answer) = 0;
  virtual QString sendDeliverPrescriptionByPrintCode(const THeader& h, const QString& userSession,
                                                     const QString& citizenSession, const QString& printCode,
                                                     const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                                     TDeliverPrescriptionByPrintCodeResult& out) = 0;
  virtual QString sendConfirmDeliverPrescription(const THeader& h, const QString& userSession,
                                                 const QString& citizenSession, const QString& printCode,
                                                 const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                                 TDeliverPrescriptionByPrintCodeResult& out) = 0;
  virtual QString sendInquerySubscriptionByUid(const THeader& h, const QString& userSession,
                                               const QString& citizenSession, const QString& checkCode, int count,
                                               const QString& packCode, const CallSwitches& sw,
                                               TInquerySubscriptionByUidResult& out) = 0;
  virtual QString sendReactiveSubscriptionByUid(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& checkCode, int count,
                                                const QString& packCode, const CallSwitches& sw,
                                                TInquerySubscriptionByUidResult& out) = 0;
  virtual QString sendConfirmDeliverPrescriptionPaper(const THeader& h, const QString& userSession,
                                                      const QString& citizenSession, const QString& samadCode,
                                                      const TDeliveredPrescriptions& lines, const CallSwitches& sw,
                                                      TDeliveredPrescriptionResult& out) = 0;
};

}  // namespace eprescription::insurer
