#pragma once
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "eprescription/social_security/core/client.h"

// A stand-in for the insurer's service: it accepts the demonstration credentials, knows
// a few demonstration patients whose drugs carry the demonstration catalogue's generic
// codes, and answers every operation as the service does, its failures included (the
// demonstration inputs below).  Nothing leaves the machine.  Tests script refusals with
// refuseNext().  With "show input" or "show output" on, what
// it received or returned goes to the program's diagnostic log.
namespace db {
class Connection;
}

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

// Demonstration inputs that bring the service's failures:
// - a patient the service knows who has no entitlement to treatment: the eligibility
//   inquiry is refused with the problems the service found, and the fetch of the
//   patient's prescription and a paper prescription for the patient are refused, with no
//   head id;
const DemoPatient& PatientWithoutEntitlement();
// - with any national code, a tracking code the service answers only after the client has
//   given up waiting: the fetch is refused as timed out;
inline const QString kSlowTrackingCode = QStringLiteral("TR9001");
// - with the first demonstration patient's national code, a tracking code that fetches
//   the patient's prescription, after which the token expires: the next call is refused
//   until a token is fetched again.
inline const QString kExpiringTrackingCode = QStringLiteral("TR9002");

// How long the client waits for an answer before it gives up.
inline constexpr std::chrono::milliseconds kClientTimeout{20000};
// The texts of these failures.
inline const QString kNoEntitlement = QStringLiteral("بيمه شده استحقاق درمان ندارد.");
inline const QString kTimedOut =
    QStringLiteral("پاسخ سرويس تامين اجتماعي در زمان انتظار نرسيد؛ اتصال را بررسي و دوباره تلاش کنيد.");
inline const QString kTokenExpired = QStringLiteral("توکن منقضي شده است؛ توکن تازه بگيريد.");

enum class Operation {
  kToken, kHeads, kHeadsByTracking, kDetails, kPost, kPostWithWarnings, kRefer, kInquiry, kReactivation,
  kPaper, kInstructions, kAmounts, kDrugList, kRemove, kPatientInfo, kOtp
};

class Simulator : public Client {
 public:
  // clientTimeout: how long a call waits for a slow answer (tests make it short).  shared:
  // the site's database, whose counter numbers the registrations, temporary codes, pack
  // codes and paper heads, so that no two workstations' simulators give one number; without
  // it (tests) the numbers are unique within the program only.
  explicit Simulator(std::chrono::milliseconds clientTimeout = kClientTimeout, db::Connection* shared = nullptr);
  explicit Simulator(db::Connection* shared) : Simulator(kClientTimeout, shared) {}
  bool simulated() const override { return true; }
  void setClientTimeout(std::chrono::milliseconds t) { clientTimeout_ = t; }
  // The token issued last expires: calls with it are refused until a new one is fetched.
  void expireToken() { tokenExpired_ = true; }

  // The next call of op is refused with these texts (the token fetch: its error text).
  void refuseNext(Operation op, const QString& error, const QString& warning = QString());
  // The next registration is held back by a warning under a temporary submitting code.
  void warnNextPost(const QString& warning);
  // The next call of op is carried out here (a registration kept, a removal made) but its
  // answer never reaches the program: the call ends in journal::AnswerLost instead.
  void loseNextAnswer(Operation op) { losing_.insert(int(op)); }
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
  CallStatus GetDrugInstruction(const QString& token, const CallSwitches& sw, TGetDrugInstructionOut& out) override;
  CallStatus GetDrugAmount(const QString& token, const CallSwitches& sw, TGetDrugAmountOut& out) override;
  CallStatus GetDrugList(const QString& token, const CallSwitches& sw, TGetDrugListOut& out) override;
  CallStatus PatientInfo(const QString& nationalCode, const QString& token, const CallSwitches& sw,
                         TPatientInfoOut& out) override;
  CallStatus PostDrugOtp(const QString& mobile, const QString& headId, const QString& token, const CallSwitches& sw,
                         QString& answer) override;

 protected:
  CallStatus sendPostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw,
                           TPostPrescOut& out) override;
  CallStatus sendPostPrescWithWarnings(const QString& temporaryCode, const QString& token, const CallSwitches& sw,
                                       TPostPrescOut& out) override;
  CallStatus sendPostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                                  const CallSwitches& sw, QString& answer) override;
  CallStatus sendInquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                                QString& answer) override;
  CallStatus sendReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                     QString& answer) override;
  CallStatus sendPostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                        const CallSwitches& sw, TPostNonElectronicPrescOut& out) override;
  CallStatus sendRemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                             QString& answer) override;

 private:
  struct Refusal {
    QString error, warning;
  };
  // Counts the call; a scripted refusal or a token not issued here refuses it.
  bool refused(Operation op, const QString& token, CallStatus& st);
  CallStatus register_(const TPostPrescIN& in, TPostPrescOut& out);
  // Whether the service holds the registration of this request id (any workstation's).
  bool registeredAtSite(const QString& requestId);
  // The next number of the simulator's counter; nothing when the database refused it.
  std::optional<qint64> nextNumber();

  QHash<int, int> calls_;
  QHash<int, Refusal> refusals_;
  QSet<int> losing_;
  // The answer of a call of op carried out here, unless it is to be lost (AnswerLost).
  void answerOrLose(Operation op);
  QString issuedToken_;
  bool tokenExpired_ = false;
  QString expireAfterLinesOf_;  // head id whose lines, once answered, expire the token
  std::chrono::milliseconds clientTimeout_;
  db::Connection* shared_ = nullptr;
  int serial_ = 0;
  QMap<QString, QString> held_;          // identifier of an inquired code → the code
  QSet<QString> registered_;             // request ids
  QHash<QString, TPostPrescIN> waiting_;  // temporary submitting code → request held back
  QString warnNext_;
};

}  // namespace eprescription::social_security
