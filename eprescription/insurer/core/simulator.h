#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

#include "eprescription/insurer/core/client.h"

namespace db {
class Connection;
}

// A stand-in for the health insurer's service: it accepts the demonstration credentials,
// knows a few demonstration patients and physicians, and prescriptions whose lines carry
// the demonstration catalogue's generic codes and IRCs; it checks, prices and confirms
// them as the service does, its refusals included.  Nothing leaves the machine.  Tests
// script refusals with refuseNext().  With "Show Input" or "Show Output" on, what it
// received or returned goes to the program's diagnostic log.
namespace eprescription::insurer {

// The demonstration settings the simulator accepts.
inline constexpr int kDemoTerminal = 1001;
inline const QString kDemoTokenUser = QStringLiteral("demo-terminal");
inline const QString kDemoTokenPassword = QStringLiteral("demo-1234");
inline const QString kDemoPharmacyUser = QStringLiteral("demo-pharmacy");
inline const QString kDemoPharmacyPassword = QStringLiteral("demo-5678");
inline const QString kDemoPharmacyName = QStringLiteral("داروخانه نمونه");
inline const QString kDemoUserName = QStringLiteral("کاربر نمونه");

// A demonstration prescription: the patient's national code and its tracking code.
struct DemoPrescription {
  QString nationalCode, trackingCode, firstName, lastName;
  int lines = 0;
};
const std::vector<DemoPrescription>& DemoPrescriptions();
// The first one ("HI1001") has, in order: two lines of generic code "10001" (IRCs
// "IRC100011", covered whole, and "IRC100012", ten of thirty covered), one of "10038"
// whose packs need their authenticity codes, and one of "10075" the insurer does not
// cover.  The third is a prescription of twenty lines (measurements).  The drugs are the
// demonstration catalogue's of their generic codes, with its names and approved prices.
inline const QString kTwentyLineTracking = QStringLiteral("HI2020");
// A product the simulator knows by its IRC: its name and base price (empty and 0 when it
// knows none).
struct DemoProduct {
  QString name;
  int basePrice = 0;
};
DemoProduct DemoProductOf(const QString& irc);
// A physician the physician search knows, and a midwife.
inline constexpr int kDemoCouncilNumber = 12345;
inline constexpr int kDemoMidwifeNumber = 4567;

// The service's texts of its refusals.
inline const QString kBadCredentials = QStringLiteral("نام کاربري يا رمز عبور پذيرفته نشد.");
inline const QString kBadSession = QStringLiteral("نشست کاربر معتبر نيست؛ دوباره توکن بگيريد.");
inline const QString kUnknownCitizen = QStringLiteral("کد ملي در سامانه بيمه سلامت يافت نشد.");
inline const QString kUnknownPrescription = QStringLiteral("نسخه اي با اين کد رهگيري يافت نشد.");
inline const QString kOtherCitizensPrescription =
    QStringLiteral("نسخه با اين کد رهگيري متعلق به کد ملي وارد شده نيست.");
inline const QString kUnknownCheckCode = QStringLiteral("کد چک معتبر نيست.");
inline const QString kAlreadyConfirmed = QStringLiteral("اين نسخه قبلا تحويل و تاييد شده است.");
inline const QString kUnknownPhysician = QStringLiteral("پزشکي با اين شماره نظام پزشکي يافت نشد.");
inline const QString kUnknownSamadCode = QStringLiteral("کد سماد معتبر نيست.");
inline const QString kNotDelivered = QStringLiteral("اين نسخه تحويل نشده است.");

enum class Operation {
  kToken, kUserSession, kCitizenSession, kPartnerInfo, kGenericByIrc, kPaperSamad, kQuickIrc, kQuickGeneric,
  kIrcByGeneric, kCheckPaper, kCheckPaperPrice, kDoDelivered, kFetch, kDeliveredList, kFetchBySamad, kDelete,
  kPrint, kCheck, kCheckPrice, kDeliver, kConfirm, kCofamily, kQuickCombination, kFetchByCheckCode, kInquiry,
  kReactivation, kConfirmPaper
};

// The booklet validity the simulator gives its citizens: the last day of the next Solar
// Hijri year ("yyyymmdd"), a real date that has not passed.
QString DemoBookletValidity();

class Simulator : public Client {
 public:
  // shared: the site's database, where the confirmations are kept so that every
  // workstation's simulator answers once per prescription, as the service does; without
  // it (tests) they are kept in this object.
  explicit Simulator(db::Connection* shared = nullptr) : shared_(shared) {}
  bool simulated() const override { return true; }

  // The next call of op is refused with this text.
  void refuseNext(Operation op, const QString& message);
  // The next call of op is carried out here (a confirmation kept, a withdrawal made) but its
  // answer never reaches the program: the call ends in AnswerLost instead.
  void loseNextAnswer(Operation op) { losing_.insert(int(op)); }
  int calls(Operation op) const { return calls_.value(int(op)); }
  // What the last confirmation sent.
  TDeliverPrescriptionByPrintCode lastConfirmation;
  TCheckSubscriptionDeliver lastCheck;
  // What the last paper check and paper confirmation sent.
  TSubInfoWrapper lastPaperCheck;
  TDeliveredPrescriptions lastPaperConfirmation;

  QString TokenFetch(int terminalId, const QString& user, const QString& password, const CallSwitches& sw,
                     TToken& out) override;
  QString OpenUserSession(const THeader& h, const QString& user, const QString& password, const CallSwitches& sw,
                          TUserSession& out) override;
  QString OpenCitizenSession(const THeader& h, const QString& userSession, const QString& nationalCode,
                             const CallSwitches& sw, TCitizenSession& out) override;
  QString PartnerInfo(const THeader& h, const QString& userSession, const QString& citizenSession, int councilNumber,
                      int visitDate, const QString& partnerType, const CallSwitches& sw, TPartnerInfo& out) override;
  QString FetchGenericCodeByIRCCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                    const QString& productCode, const CallSwitches& sw, QString& genericCode) override;
  QString GeneratePaperSamadCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                 const TGeneratePaperSamadCode& in, const CallSwitches& sw,
                                 TGeneratePaperSamadCodeResult& out) override;
  QString QuickSearchIRCProduct(const THeader& h, const QString& userSession, const QString& citizenSession,
                                const QString& text, int count, const CallSwitches& sw, TProducts& out) override;
  QString QuickSearchGenericProduct(const THeader& h, const QString& userSession, const QString& citizenSession,
                                    const QString& text, int count, const CallSwitches& sw, TProducts& out) override;
  QString SearchIrcProductByGenericCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                        const QString& genericCode, const CallSwitches& sw, TProducts& out) override;
  QString CheckSubscriptionPaper(const THeader& h, const QString& userSession, const QString& citizenSession,
                                 const QString& samadCode, const TSubInfoWrapper& line, const CallSwitches& sw,
                                 TCheckSubscriptionPaperResult& out) override;
  QString CheckSubscriptionPaperPrice(const THeader& h, const QString& userSession, const QString& citizenSession,
                                      const QString& samadCode, const QString& checkCode, int price,
                                      const CallSwitches& sw, TCheckSubscriptionPaperResult& out) override;
  QString FetchPrescriptionInfoByPrintCode(const THeader& h, const QString& userSession,
                                           const QString& citizenSession, const QString& printCode,
                                           const CallSwitches& sw,
                                           TFetchPrescriptionInfoByPrintCodeResult& out) override;
  QString FetchSamadCodeListForDeliveredPrescription(const THeader& h, const QString& userSession,
                                                     const QString& nationalCode, const QString& fromDate, const QString& toDate,
                                                     int firstRow, int count, const CallSwitches& sw,
                                                     TFetchSamadCodeListForDeliveredPrescriptionResult& out) override;
  QString FetchPrescriptionInfoBySamadCode(const THeader& h, const QString& userSession, const QString& citizenSession,
                                           const QString& samadCode, const CallSwitches& sw,
                                           TFetchPrescriptionInfoByPrintCodeResult& out) override;
  QString PrintPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& checkCode,
                                                const CallSwitches& sw, QString& pdfPath) override;
  QString CheckSubscriptionDeliver(const THeader& h, const QString& userSession, const QString& citizenSession,
                                   const TCheckSubscriptionDeliver& in, const CallSwitches& sw,
                                   TCheckSubscriptionDeliverResult& out) override;
  QString CheckSubscriptionDeliverPrice(const THeader& h, const QString& userSession, const QString& citizenSession,
                                        const QString& printCode, const QString& checkCode, int price,
                                        const CallSwitches& sw, TCheckSubscriptionDeliverPriceResult& out) override;
  QString FetchIrcCofamilyByGeneric(const THeader& h, const QString& userSession, const QString& citizenSession,
                                    const QString& genericCode, const CallSwitches& sw, TProducts& out) override;
  QString QuickSearchCombination(const THeader& h, const QString& userSession, const QString& citizenSession,
                                 const QString& text, const QString& kind, int count, const CallSwitches& sw,
                                 TProducts& out) override;
  QString FetchPrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& checkCode,
                                                const CallSwitches& sw,
                                                TFetchPrescriptionDeliveredByCheckCodeResult& out) override;

 protected:
  QString sendDoDeliveredPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                      const QString& samadCode, const TDeliveredPrescriptions& lines,
                                      const CallSwitches& sw, TDeliveredPrescriptionResult& out) override;
  QString sendDeletePrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                     const QString& citizenSession, const QString& checkCode,
                                                     const CallSwitches& sw, QString& answer) override;
  QString sendDeliverPrescriptionByPrintCode(const THeader& h, const QString& userSession,
                                             const QString& citizenSession, const QString& printCode,
                                             const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                             TDeliverPrescriptionByPrintCodeResult& out) override;
  QString sendConfirmDeliverPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const QString& printCode, const TDeliverPrescriptionByPrintCode& in,
                                         const CallSwitches& sw, TDeliverPrescriptionByPrintCodeResult& out) override;
  QString sendInquerySubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                       const QString& checkCode, int count, const QString& packCode,
                                       const CallSwitches& sw, TInquerySubscriptionByUidResult& out) override;
  QString sendReactiveSubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                        const QString& checkCode, int count, const QString& packCode,
                                        const CallSwitches& sw, TInquerySubscriptionByUidResult& out) override;
  QString sendConfirmDeliverPrescriptionPaper(const THeader& h, const QString& userSession,
                                              const QString& citizenSession, const QString& samadCode,
                                              const TDeliveredPrescriptions& lines, const CallSwitches& sw,
                                              TDeliveredPrescriptionResult& out) override;

 private:
  // Counts the call; a scripted refusal, or a header or user session not issued here,
  // refuses it (the message returned), else an empty text.
  QString refused(Operation op, const THeader& h, const QString& userSession);
  QString citizenRefused(const QString& citizenSession) const;
  QString confirm(const QString& printCode, const TDeliverPrescriptionByPrintCode& in, bool final,
                  TDeliverPrescriptionByPrintCodeResult& out);

  QString paperConfirm(const QString& samadCode, const TDeliveredPrescriptions& lines, bool final,
                       TDeliveredPrescriptionResult& out);
  // The prescriptions the delivered list shows: three demonstration ones of the first
  // patient ("O" prescribed, "R" registered, "D" delivered) and one of "0012345678" in a
  // state the list does not name ("C"), then the paper ones confirmed here.  A withdrawn
  // delivery goes back to "R".
  struct Delivered {
    QString state, checkCode, samadCode;
    int sequenceNumber = 0;
    QString trackingCode, date, nationalCode, firstName, lastName;
    std::vector<std::pair<QString, int>> lines;  // IRC and count
  };
  std::vector<Delivered>& delivered();
  // The confirmations the site holds (print code, sequence number), in sequence order.
  std::vector<std::pair<QString, int>> confirmations() const;
  // The delivered list as the insurer answers it: the demonstration rows and this
  // program's paper deliveries, with every confirmation of the site among them.
  std::vector<Delivered> listed();

  QHash<int, int> calls_;
  QHash<int, QString> refusals_;
  QSet<int> losing_;
  // The answer of a call of op carried out here, unless it is to be lost (AnswerLost).
  void answerOrLose(Operation op);
  QString token_, userSession_;
  QHash<QString, QString> citizenSessions_;  // citizen session → its national code
  int serial_ = 0;
  int sequence_ = 5000;
  QHash<QString, QString> checkIrc_;   // check code issued → the product it checked
  // Takes the print code for a confirmation: false when it was confirmed before (here or,
  // with the shared database, at any workstation).  shared: the sequence number given.
  bool claimConfirmation(const QString& printCode, int& sequenceNumber);
  // The lines of the site's applied confirmation of the print code, as the journal keeps them.
  void confirmedLines(const QString& printCode, TFetchPrescriptionDeliveredByCheckCodeResult& out) const;
  db::Connection* shared_ = nullptr;
  QSet<QString> confirmed_;            // print codes confirmed
  QHash<int, QString> confirmedBySequence_;  // sequence number → its print code
  // A confirmation withdrawn by its check code ("DLV-" and the sequence number): its print
  // code may be confirmed again, as the insurer allows after a withdrawal.
  void releaseConfirmation(const QString& checkCode);
  QSet<QString> samadCodes_;           // SAMAD codes issued or known
  QHash<QString, int> checkCount_;     // paper check code → the count it covered
  std::vector<Delivered> delivered_;
  bool deliveredSeeded_ = false;
};

}  // namespace eprescription::insurer
