// Sequences of insurer claims nobody wrote down, at two counters on one database: the
// social-security and the health insurer's prescriptions fetched, confirmed and handed back
// (an answer sometimes lost on its way back), the handed-back items taken from their list
// into the lines, lines of any goods entered at the counter (other brands of a confirmed
// generic included, any count, insured or not, hidden), an
// organisation share typed in the line-correction panel, F9, F1, corrections and deletions
// from the archive.  After every action, per confirmation, the lines of the one sale that
// claims it: within what the insurer confirmed of each item (its own generic code), each
// carrying the prescription whose confirmation priced it, and a line outside insurance
// claiming nothing; on every stored sale, a line outside insurance claiming no organisation
// share unless one was typed for it in the line-correction panel; then the books' audit.  Each counter has its dispensing screen: the
// header, the lines, «پنهان» and «آشکار», the typed share, F9 and F1 go through its keys and
// fields, and so do the archive's corrections and deletions; the insurers' windows hand back
// to it as they do on closing, their calls made through the services the windows call.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/core/app_schema.h"
#include "app/modules.h"
#include "common/core/money.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/registration.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/hand_back.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/healthrecord/tform143.h"
#include "common/message_window.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/hand_back.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/core/simulator.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/core/work_lines.h"
#include "goods/core/goods_demo.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/support/counter_keys.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/property.h"

namespace claimsprop {

namespace prop = testsupport::prop;
namespace hi = eprescription::insurer;
namespace hr = eprescription::healthrecord;
namespace ss = eprescription::social_security;
namespace journal = eprescription::journal;
using namespace dispensing::header;
using common::Quantity;
using common::Rials;

enum class Insurer { kSocialSecurity, kHealth };
// The goods of the counter: two brands of the generic both insurers confirm, another
// generic, goods with no generic code, and the catalogue's first goods (code 1, which the
// health insurer's list writes as the goods of every line it views).
enum class Goods { kBrand, kOtherBrand, kOtherGeneric, kShampoo, kCatalogueFirst };
constexpr int kGoodsKinds = 5;
const char* kGoodsNames[] = {"AMOXICILLIN 500MG", "AMOXIL 500MG", "CETIRIZINE 10MG", "SHAMPOO"};
const char* kGoodsGenerics[] = {"10001", "10001", "55555", ""};
// The generic codes of the insurers' prescriptions but 10001, of one goods item each.
const char* kPrescribedGenerics[] = {"10038", "10075", "10112", "10149"};
// How a health insurer's prescription reaches the counter: confirmed in its window, or
// (confirmed before, at either counter) listed among the delivered ones, viewed and sent on.
enum class Route { kWindow, kDeliveredList };
// The sale types by their quick codes: an over-the-counter sale, a free prescription, social
// security's and the health insurer's.
const char* kQuickCodes[] = {"1", "2", "5", "11"};
const QString kCouncilNumber = QStringLiteral("12345");
// What an insurer says when it refuses on demand.
const QString kInsurerRefusal = QStringLiteral("درخواست در سامانه بيمه پذيرفته نشد؛ دوباره تلاش کنيد.");
enum class Change { kSame, kCountDown, kCountUp, kDeleteLine, kAddBrand, kReAdd, kTypeShare };

// How the insurer answers a hand-back: it confirms; refuses (on demand, or social
// security's token expired, or its fetch too slow for the client); or confirms but its
// answer is lost on the way back.
enum class Answer { kAccepted, kRefused, kLost, kTokenExpired, kSlow };

// What an insurer confirms of one item of a prescription: its own generic code, count,
// organisation share and total.
struct ConfirmedItem {
  QString generic;
  qint64 count = 0;
  Rials organisation = 0, total = 0;
  bool operator==(const ConfirmedItem&) const = default;
};
void PrintTo(const ConfirmedItem& i, std::ostream* os) {
  *os << "{\"" << i.generic.toStdString() << "\", " << i.count << ", " << i.organisation << ", " << i.total << "}";
}
using Confirmation = std::vector<ConfirmedItem>;
// The demonstration prescriptions the commands hand back, by tracking code, as each
// insurer's simulator confirms them for the counter's requests, item by item in the order
// of the confirmation.  A plain test below holds the simulators to it.
const std::map<QString, Confirmation>& ExpectedConfirmations() {
  static const std::map<QString, Confirmation> table = {
      // Social security: the first patient's amoxicillin ×2, one item of 10038 and one of
      // 10112; the second's one of 10149 and one amoxicillin.
      {QStringLiteral("TR1001"), {{"10001", 2, 175000, 250000}, {"10038", 1, 68600, 98000}, {"10112", 1, 147000, 210000}}},
      {QStringLiteral("TR2002"), {{"10149", 1, 112000, 160000}, {"10001", 1, 87500, 125000}}},
      // The health insurer: two items of generic 10001 (twenty covered whole, ten of thirty),
      // and 10038 ×2; the second prescription's 10038 ×1.
      {QStringLiteral("HI1001"),
       {{"10001", 20, 5985000, 8550000}, {"10001", 10, 6335000, 9050000}, {"10038", 2, 616500, 685000}}},
      {QStringLiteral("HI1002"), {{"10038", 1, 308250, 342500}}},
  };
  return table;
}

// The national health record's prescriptions by health id, as its simulator gives them:
// the generic code of each prescribed item, in the order of its list, through the national
// list's drug it names (none for an item named by its text alone, whose drug the
// pharmacist looks up by brand).  A plain test below holds the simulator to it.
const std::map<QString, std::vector<QString>>& ExpectedHealthRecordItems() {
  static const std::map<QString, std::vector<QString>> table = {
      {hr::kDemoHealthId, {"", "10038", "10075"}},
      {hr::kDemoSecondHealthId, {"", "10149"}},
  };
  return table;
}
const QString kHealthIds[] = {hr::kDemoHealthId, hr::kDemoSecondHealthId};

// What the commands chose and what the insurers confirmed by their generated answers; it
// steers which action comes next and bounds what a sale may claim.
struct ClaimsModel {
  struct Counter {
    std::optional<Insurer> inHand;  // a prescription handed back and not given up
    int lines = 0;
    bool hidden = false;  // its panel put away («پنهان») since it was handed back
    bool shareTyped = false;  // an organisation share typed since its last F1 or hand-back
    // The health record's prescription fetched in its window (by the index of its health
    // id), its items there until the counter gives the prescription up.
    std::optional<int> record;
    // In hand from the health insurer's list of delivered prescriptions.
    bool listed = false;
    // Its items taken into the lines, every one, since it was handed back: its F1 asks that.
    bool taken = false;
    // Since its last F1: a line entered with no prescription in hand or with its panel put
    // away (carrying no prescription's code); a line outside insurance or «آزاد» entered
    // while one is in hand.
    bool uncoded = false, free = false;
    // Since its last F1: a drug of the health record's prescription entered outside
    // insurance, whose line the window sets the shares of.
    bool recordOutside = false;
    // A line entered on it, as `uncoded` and `free` count it.
    void entered(bool outside) {
      ++lines;
      if (!inHand || hidden) uncoded = true;
      else if (outside) free = true;
    }
  };
  // What the last F1 over a prescription in hand registered: the corrections come mostly to
  // that sale, the more so while it holds such lines.
  struct {
    bool claimed = false, uncoded = false, free = false, readded = false;
  } lastSale;
  Counter counters[2];
  int registrations = 0;
  // The health insurer's two prescriptions confirmed in its window (at most): its list of
  // delivered prescriptions holds them.
  bool healthConfirmed[2] = {};
  // What each insurer confirmed, by the prescription's tracking code.
  std::map<QString, Confirmation> confirmed;
  // The prescription of the last withdrawal whose answer the insurer lost.
  std::optional<QString> lostWithdrawal;
  void confirm(const QString& trackingCode) {
    const auto expected = ExpectedConfirmations().find(trackingCode);
    if (expected != ExpectedConfirmations().end()) confirmed.emplace(trackingCode, expected->second);
  }
};

// CLAIMSPROP_TRACE=1: each action and what the program answered, as it runs.
void Trace(const QString& what) {
  if (qEnvironmentVariableIsSet("CLAIMSPROP_TRACE")) qWarning("  -> %s", qPrintable(what.left(200)));
}

// The two workstations' users.
const prop::SiteUser kUsers[2] = {
    {QStringLiteral("8201"), testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily},
    {QStringLiteral("8202"), QStringLiteral("رضا"), QStringLiteral("احمدي")}};

class ClaimsSut {
 public:
  explicit ClaimsSut(db::Dialect::Kind kind)
      : db_(kind, app::AllMigrations(), {QStringLiteral("the claims' pharmacy and its two users"), SeedPharmacy}) {
    for (int k = 0; k < 2; ++k) {
      prop::Workstation& w = ws_[k];
      w.name = k == 0 ? testsupport::kLongWorkstation : testsupport::kLongSecondWorkstation;
      w.conn = db_.connect();
      prop::LogIn(w, *w.conn, kUsers[k].code);
      owner_[k] = {w.userId, w.operatorName};
    }
    db::Connection& c = *ws_[0].conn;
    for (int g = 0; g < 4; ++g)
      goods_[g] = c.scalar(QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = ?"), {kGoodsNames[g]}).toLongLong();
    goods_[int(Goods::kCatalogueFirst)] = 1;
    for (int g = 0; g < kGoodsKinds; ++g) {
      db::Query q(c, QStringLiteral("SELECT \"NAME1\", \"COD5\", \"GROHKA\" FROM \"D\" WHERE \"COD1\" = ?"));
      q.add(goods_[g]).exec();
      EXPECT_TRUE(q.next()) << "goods " << goods_[g];
      names_[g] = q.value(0).toString().trimmed();
      generics_[g] = q.value(1).toString().trimmed();
      groups_[g] = q.value(2).toString();
    }
    // The insurers' side keeps its records in the site's database, on a connection of its own.
    insurers_ = db_.connect();
    hsim_ = std::make_unique<hi::Simulator>(insurers_.get());
    ssim_ = std::make_unique<ss::Simulator>(insurers_.get());
    // Its slow answer comes after the client has given up, at once.
    ssim_->setClientTimeout(std::chrono::milliseconds(0));
    common::SessionState& s = common::Session();
    s.today = QStringLiteral("1405/09/20");
    s.pharmacyKind = kPharmacyRegular;
    s.options = {};
    // The dispensing screen's companion windows, once, on a connection no counter drops.
    Form29 = nullptr;
    for (int k = 0; k < 2; ++k) openScreen(k);
    Form29 = screens_[0];
    CreateDispensingWindows(insurers_.get());
  }
  ~ClaimsSut() {
    prop::EndSequence();
    for (hr::TForm143*& w : records_) delete std::exchange(w, nullptr);
    Form29 = screens_[1];
    delete screens_[0];
    DestroyDispensingWindows();
  }

  db::Connection& conn(int k) { return *ws_[k].conn; }
  const prop::Workstation& ws(int k) const { return ws_[k]; }
  const hi::Owner& owner(int k) const { return owner_[k]; }
  qint64 goods(Goods g) const { return goods_[int(g)]; }
  // Counter k's dispensing screen, the one its questions answer to while it acts.
  TForm29* screen(int k) const { return screens_[k]; }
  // Counter k's health-record window, beside its dispensing screen.
  hr::TForm143* record(int k) const { return records_[k]; }
  // «سلامت» at counter k, then the health record's prescription of the health id of `which`
  // fetched in its window; what was said.
  QStringList fetchRecord(int k, int which) {
    screens_[k]->Button120->click();
    testsupport::counter::Settle();
    records_[k]->ComboBox1->setCurrentText(QStringLiteral("IHIO"));
    records_[k]->Edit22->setText(kHealthIds[which]);
    records_[k]->Button10->click();
    testsupport::counter::Settle();
    return testsupport::counter::AnswerQuestions(true);
  }
  // The workstation's program started again: what it held in memory is gone, and its
  // dispensing screen opens as the main window's F1 opens it.
  void restart(int k) {
    if (Form29 == screens_[k]) Form29 = nullptr;
    delete std::exchange(records_[k], nullptr);
    delete screens_[k];
    screens_[k] = nullptr;
    ws_[k].conn = db_.connect();
    sessions_[k] = {};
    tokens_[k] = {};
    openScreen(k);
  }
  // The screen as the main window's F1 opens it (again, after its F9 left it).
  void reopen(int k) {
    Form29 = screens_[k];
    prop::Acting as(ws_[k]);
    OpenDispensingScreen();
    testsupport::counter::Settle();
  }

  // --- the insurers ----------------------------------------------------------------
  // Handed back to counter k: empty, or the refusal shown.  The insurer answers as `answer`
  // says; a refusal comes at the fetch (`early`) or at the confirmation.
  QString handBack(int k, Insurer insurer, int which, Route route, Answer answer, bool early) {
    db::Connection& cn = conn(k);
    if (insurer == Insurer::kSocialSecurity) {
      // Each workstation holds a token of its own: fetched afresh, as the window fetches one
      // when the service refuses the one it held.
      EXPECT_EQ(tokens_[k].fetch(*ssim_, ss::ReadCredentials(cn), {}), QString());
      const ss::DemoPatient& patient = ss::DemoPatients()[std::size_t(which) % ss::DemoPatients().size()];
      QString tracking = patient.trackingCode;
      if (answer == Answer::kSlow) tracking = ss::kSlowTrackingCode;
      // The token expires before the fetch, or (the first patient's expiring code) once the
      // prescription's lines came.
      if (answer == Answer::kTokenExpired && (early || which % 2 != 0)) ssim_->expireToken();
      if (answer == Answer::kTokenExpired && !early && which % 2 == 0) tracking = ss::kExpiringTrackingCode;
      if (answer == Answer::kRefused && early) ssim_->refuseNext(ss::Operation::kHeadsByTracking, kInsurerRefusal);
      const ss::FetchResult f =
          ss::FetchByTrackingCode(cn, *ssim_, tokens_[k].token(), {}, owner(k), patient.nationalCode, tracking);
      if (!f.replaced) return ss::RefusalMessage(f.status);
      const QString head = f.head.HeadEprscId;
      // Registered at the insurer before (at either counter): handed back as registered.
      if (const std::optional<ss::AcceptedRegistration> earlier = ss::ConfirmedRegistration(cn, head, QString())) {
        const ss::HandBackResult r = ss::WriteHandBack(cn, owner(k), ss::HandBackFrom::kResultWindow, head,
                                                       earlier->saved.requestId);
        if (!r.refusal.isEmpty()) return r.refusal;
        // Not asked again: what it withdrew since stays withdrawn.
        keepConfirmed(r.requestId, patient.trackingCode, false);
        toScreen(k, SocialSecurityHandBack(patient, r));
        return {};
      }
      const ss::PostRequest request = ss::BuildPostRequest(cn, owner(k), head, QStringLiteral("1234"));
      const qint64 entry = journal::Begin(cn, ss::kJournalService, ss::journal_op::kRegistration, head, owner(k).userId);
      if (answer == Answer::kLost) ssim_->loseNextAnswer(ss::Operation::kPost);
      if (answer == Answer::kRefused && !early) ssim_->refuseNext(ss::Operation::kPost, kInsurerRefusal);
      ss::TPostPrescOut out;
      const ss::CallStatus st = ssim_->PostPresc(request.in, tokens_[k].token(), {}, out);
      if (!st.ok()) {
        ss::RefuseEntry(cn, entry);
        return ss::RefusalMessage(st);
      }
      ss::SavedRegistration saved;
      saved.headId = head;
      saved.requestId = out.RequestId;
      journal::Accept(cn, entry, out.RequestId, ss::RegistrationJournalText({out, saved, request.barcodeRows, entry}));
      if (ss::SaveRegistration(cn, owner(k), out, saved, request.barcodeRows, entry) != ss::SaveOutcome::kSaved)
        return QStringLiteral("not saved");
      const ss::HandBackResult r = ss::WriteHandBack(cn, owner(k), ss::HandBackFrom::kResultWindow, head, out.RequestId);
      if (!r.refusal.isEmpty()) return r.refusal;
      keepConfirmed(r.requestId, patient.trackingCode);
      toScreen(k, SocialSecurityHandBack(patient, r));
      return {};
    }
    startSessions(k);
    // The two prescriptions of a few lines (the third is of twenty).
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[std::size_t(which) % 2];
    if (route == Route::kDeliveredList) {
      const Delivered listed = delivered(k, p.trackingCode, answer == Answer::kRefused);
      if (!listed.row) return listed.refusal;
      const hi::ViewResult viewed = hi::ViewDelivered(cn, *hsim_, {}, sessions_[k], owner(k), *listed.row);
      if (!viewed.replaced) return viewed.message.isEmpty() ? QStringLiteral("not viewed") : viewed.message;
      const hi::HandBackConfirmation c = hi::ConfirmationForHandBack(cn, owner(k), false);
      if (!c.refusal.isEmpty()) return c.refusal;
      const hi::HandBackResult r = hi::WriteHandBack(cn, owner(k), c.trackingCode);
      if (!r.refusal.isEmpty()) return r.refusal;
      keepConfirmed(c.trackingCode, p.trackingCode);
      toScreen(k, hi::HandBackToDispensing(HealthIdentity(p), r));
      return {};
    }
    if (answer == Answer::kRefused && early) hsim_->refuseNext(hi::Operation::kFetch, kInsurerRefusal);
    const hi::FetchResult f = hi::FetchPrescription(cn, *hsim_, {}, sessions_[k], owner(k), p.nationalCode, p.trackingCode);
    if (!f.replaced) return f.message.isEmpty() ? QStringLiteral("not fetched") : f.message;
    db::Query q(cn, QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(owner(k).userId).exec();
    std::vector<qint64> lines;
    while (q.next()) lines.push_back(q.value(0).toLongLong());
    for (qint64 l : lines)
      if (const QString m = hi::CheckLine(cn, *hsim_, {}, sessions_[k], owner(k), l); !m.isEmpty()) return m;
    if (answer == Answer::kLost) hsim_->loseNextAnswer(hi::Operation::kConfirm);
    if (answer == Answer::kRefused && !early) hsim_->refuseNext(hi::Operation::kConfirm, kInsurerRefusal);
    const hi::ConfirmResult confirmed = hi::ConfirmPrescription(cn, *hsim_, {}, sessions_[k], owner(k));
    if (!confirmed.confirmed) return confirmed.message.isEmpty() ? QStringLiteral("not confirmed") : confirmed.message;
    const hi::HandBackConfirmation c = hi::ConfirmationForHandBack(cn, owner(k), false);
    if (!c.refusal.isEmpty()) return c.refusal;
    const hi::HandBackResult r = hi::WriteHandBack(cn, owner(k), c.trackingCode);
    if (!r.refusal.isEmpty()) return r.refusal;
    keepConfirmed(c.trackingCode, p.trackingCode);
    toScreen(k, hi::HandBackToDispensing(HealthIdentity(p), r));
    return {};
  }

  // The health insurer's list of the prescriptions delivered this year, retrieved at counter
  // k (refused by the insurer when `refuse`), and the row of the one of `trackingCode`
  // confirmed here; else what was said.
  struct Delivered {
    hi::DeliveredListRequest shown;
    std::optional<qint64> row;
    QString refusal;
  };
  Delivered delivered(int k, const QString& trackingCode, bool refuse) {
    Delivered d;
    d.shown.fromDate = QStringLiteral("14050101");
    d.shown.toDate = QStringLiteral("14051230");
    if (refuse) hsim_->refuseNext(hi::Operation::kDeliveredList, kInsurerRefusal);
    const hi::DeliveredListResult listed = hi::RetrieveDeliveredList(conn(k), *hsim_, {}, sessions_[k], owner(k), d.shown);
    if (!listed.replaced) {
      d.refusal = listed.message.isEmpty() ? QStringLiteral("not listed") : listed.message;
      return d;
    }
    for (const hi::DeliveredRow& r : hi::DeliveredRows(conn(k), owner(k)))
      if (r.trackingCode.trimmed() == trackingCode && r.checkCode.trimmed().startsWith(QLatin1String("DLV-"))) d.row = r.key;
    if (!d.row) d.refusal = QStringLiteral("not delivered");
    return d;
  }

  // The health insurer's sessions of counter k, opened afresh as its window opens them (its
  // simulator keeps the last workstation's only).
  void startSessions(int k) {
    sessions_[k] = {};
    EXPECT_TRUE(hi::StartSessions(*hsim_, hi::ReadSettings(conn(k)), {}, sessions_[k]).ok());
  }

  // A confirmation withdrawn at the insurer, as its window offers it: social security's
  // registration of the patient's prescription removed, the health insurer's delivery
  // withdrawn from its list; when `lost`, the insurer withdraws it but its answer never
  // comes back (journal::AnswerLost, the withdrawal kept as the insurer's).  What the
  // program said; a withdrawal it made is kept.
  QString withdraw(int k, Insurer insurer, int which, bool lost) {
    db::Connection& cn = conn(k);
    if (insurer == Insurer::kSocialSecurity) {
      EXPECT_EQ(tokens_[k].fetch(*ssim_, ss::ReadCredentials(cn), {}), QString());
      const ss::DemoPatient& patient = ss::DemoPatients()[std::size_t(which) % ss::DemoPatients().size()];
      const std::optional<ss::AcceptedRegistration> registered = ss::ConfirmedRegistration(cn, patient.headId, QString());
      if (!registered) return QStringLiteral("nothing registered");
      const QString requestId = registered->saved.requestId;
      if (lost) ssim_->loseNextAnswer(ss::Operation::kRemove);
      const ss::RemovalResult r = [&] {
        try {
          return ss::RemoveRegistration(cn, *ssim_, tokens_[k].token(), {}, requestId, std::nullopt, owner(k));
        } catch (const journal::AnswerLost&) {
          withdrawn_.insert(dispensing::LineCodeOf(requestId));
          throw;
        }
      }();
      if (r.status.ok() && r.refusal.isEmpty() && r.unrecorded.isEmpty()) {
        withdrawn_.insert(dispensing::LineCodeOf(requestId));
        return ss::kRemoved;
      }
      return r.refusal.isEmpty() ? ss::RefusalMessage(r.status) : r.refusal;
    }
    startSessions(k);
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[std::size_t(which) % 2];
    const Delivered listed = delivered(k, p.trackingCode, false);
    if (!listed.row) return listed.refusal;
    if (lost) hsim_->loseNextAnswer(hi::Operation::kDelete);
    const hi::WithdrawalResult r = [&] {
      try {
        return hi::WithdrawDelivery(cn, *hsim_, {}, sessions_[k], owner(k), *listed.row, listed.shown);
      } catch (const journal::AnswerLost&) {
        withdrawn_.insert(dispensing::LineCodeOf(p.trackingCode));
        throw;
      }
    }();
    if (r.withdrawn) withdrawn_.insert(dispensing::LineCodeOf(p.trackingCode));
    return r.message.isEmpty() ? r.answer : r.message;
  }

  // The insurer's window closing: the prescription handed back to the counter's screen, as
  // the window gives it (its quick code picks the sale type).
  void toScreen(int k, const dispensing::HandedBackPrescription& h) {
    for (const Line& l : shownLines(k)) saleTypePriced_[k].insert({l.number, l.name});
    screen(k)->receiveHandBack(h);
    testsupport::counter::Settle();
    const QStringList said = testsupport::counter::AnswerQuestions(true);
    if (!said.isEmpty()) Trace(QStringLiteral("the screen said: ") + said.join(QLatin1Char('|')));
  }
  static dispensing::HandedBackPrescription SocialSecurityHandBack(const ss::DemoPatient& patient,
                                                                   const ss::HandBackResult& r) {
    dispensing::HandedBackPrescription h;
    dispensing::HandedBackPrescription::Identity id;
    id.nationalCode = patient.nationalCode;
    id.councilNumber = kCouncilNumber;
    id.requestId = r.requestId;
    id.orgShare = QString::number(r.organisationShare);
    id.date = r.registrationDate;
    h.identity = id;
    h.originLetter = QStringLiteral("T");
    h.firstName = patient.firstName;
    h.lastName = patient.lastName;
    h.quickCode = QStringLiteral("5");
    return h;
  }
  static hi::HandBackIdentity HealthIdentity(const hi::DemoPrescription& p) {
    hi::HandBackIdentity id;
    id.nationalCode = p.nationalCode;
    id.trackingCode = p.trackingCode;
    return id;
  }

  // The prescription's identifier the program numbered (social security's request id, the
  // health insurer's tracking code), by the tracking code the command handed back; and the
  // identifiers whose confirmation the insurer withdrew since.
  std::map<QString, QString> trackingOf_;
  std::set<QString> withdrawn_;
  void keepConfirmed(const QString& identifier, const QString& trackingCode, bool confirmedAgain = true) {
    trackingOf_[dispensing::LineCodeOf(identifier)] = trackingCode;
    if (confirmedAgain) withdrawn_.erase(dispensing::LineCodeOf(identifier));
  }
  // What the last hand-back to counter k recorded, item by item (the plain test's).
  Confirmation handedBack(int k) {
    Confirmation items;
    db::Query q(conn(k), QStringLiteral("SELECT \"COD5\", \"COVERED\", \"ORGSHARE\", \"APPROVED\" FROM \"HANDED_BACK_SHARE\" "
                                        "WHERE \"OPRUID\" = ? ORDER BY \"RID\""));
    q.add(owner(k).userId).exec();
    while (q.next())
      items.push_back({q.value(0).toString().trimmed(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                       q.value(3).toLongLong()});
    return items;
  }

  // --- the counter -------------------------------------------------------------------
  // A line entered on counter k's screen by its keys; what the screen said.
  QStringList enterLine(int k, Goods g, int count, testsupport::counter::AddBy by, bool insure, const QString& quickCode) {
    return testsupport::counter::AddLine(screen(k), goods(g), count, by, insure, quickCode, kCouncilNumber);
  }
  // Counter k's lines that were on its screen before the prescription came, by line number
  // and name: priced by the sale type, F1 reprices or refuses them.
  std::set<std::pair<int, QString>> saleTypePriced_[2];
  RegistrationHeader header(int k, const QString& saleType) const {
    RegistrationHeader h;
    h.operatorId = owner(k).userId;
    h.operatorName = owner(k).name;
    h.date = QStringLiteral("1405/09/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = saleType;
    h.feePayer = payer::kInsured;
    h.insuredPercent = QStringLiteral("30");
    h.serialNumber = QStringLiteral("1234567891");
    h.pharmacyKind = kPharmacyRegular;
    return h;
  }
  static QString SaleTypeOf(std::optional<Insurer> i) {
    if (!i) return dispensing::sale_type::kHealthEmployees;
    return *i == Insurer::kSocialSecurity ? dispensing::sale_type::kSocialSecurityOrdinary
                                          : dispensing::sale_type::kHealthEmployees;
  }
  std::vector<qint64> sales() {
    std::vector<qint64> out;
    db::Query q(conn(0), QStringLiteral("SELECT \"NUMFA\" FROM \"C2\" ORDER BY \"NUMFA\""));
    q.exec();
    while (q.next()) out.push_back(q.value(0).toLongLong());
    return out;
  }

  // --- the oracle --------------------------------------------------------------------
  void checkAfter(const ClaimsModel& model) {
    checkCodes();
    for (int k = 0; k < 2; ++k) checkCounter(model, k);
    checkClaims(model);
    checkOutsideLines();
    prop::Audit(db_);
  }
  // Where an organisation share was typed in the line-correction panel: the counters whose
  // lines had one typed since their lines were last all gone, and the sales registered or
  // corrected with one.  Such a share stands on an ordinary sale, even on a line outside
  // insurance; nowhere else does anything give such a line an organisation share.
  bool typedOnLines_[2] = {};
  std::set<qint64> typedSales_;
  void shareTyped(int k) { typedOnLines_[k] = true; }
  void saleTyped(qint64 number) { typedSales_.insert(number); }
  bool typedOnLines(int k) const { return typedOnLines_[k]; }
  // Every stored sale: a line outside insurance claims no organisation share, unless one was
  // typed for its sale.
  void checkOutsideLines() {
    for (int k = 0; k < 2; ++k)
      if (typedOnLines_[k] && db::CountOperatorRows(conn(0), "C", owner(k).userId) == 0) typedOnLines_[k] = false;
    db::Query q(conn(0), QStringLiteral("SELECT l.\"NUMFA\", l.\"RADEF\", l.\"NAME1\", l.\"SAHMSA\", l.\"SALTOT\" FROM \"C22\" l "
                                        "WHERE l.\"ARTICL\" = ? AND COALESCE(l.\"SAHMSA\", 0) <> 0 "
                                        "ORDER BY l.\"NUMFA\", l.\"RADEF\""));
    q.add(dispensing::kNonInsured).exec();
    while (q.next()) {
      const qint64 number = q.value(0).toLongLong();
      if (typedSales_.count(number)) continue;
      RC_FAIL(QStringLiteral("sale %1, line %2 «%3» outside insurance claims %4 of its %5 from the organisation, "
                             "no share typed for it")
                  .arg(number).arg(q.value(1).toInt()).arg(q.value(2).toString().trimmed())
                  .arg(q.value(3).toLongLong()).arg(q.value(4).toLongLong())
                  .toStdString());
    }
  }
  // A counter's line carries the prescription whose confirmation priced it: once it carries
  // one, a later hand-back never gives it another's code.
  std::map<qint64, QString> codes_;
  void checkCodes() {
    db::Query q(conn(0), QStringLiteral("SELECT \"RID\", \"NAME1\", \"DOZ1\" FROM \"C\" ORDER BY \"RID\""));
    q.exec();
    while (q.next()) {
      const qint64 rid = q.value(0).toLongLong();
      const QString code = dispensing::LineCodeOf(q.value(2).toString());
      if (code.isEmpty()) continue;
      const auto [at, fresh] = codes_.emplace(rid, code);
      if (!fresh && at->second != code)
        RC_FAIL(QStringLiteral("the line «%1», carrying %2, now carries %3")
                    .arg(q.value(1).toString().trimmed(), at->second, code).toStdString());
    }
  }
  void checkClaims(const ClaimsModel& model) {
    db::Connection& c = conn(0);
    db::Query claims(c, QStringLiteral("SELECT \"NUMFA\", \"IDENTIFIER\" FROM \"SALE_CLAIM\" WHERE \"SERVICE\" <> ?"));
    claims.add(dispensing::kTypedCodeService).exec();
    std::vector<std::pair<qint64, QString>> list;
    while (claims.next()) list.push_back({claims.value(0).toLongLong(), dispensing::LineCodeOf(claims.value(1).toString())});
    for (const auto& [number, identifier] : list)
      checkLines(QStringLiteral("sale %1").arg(number), identifier, confirmationOf(model, number, identifier),
                 storedLines(number));
  }
  // What the insurer confirmed of the prescription of `identifier` that sale `number` claims.
  const Confirmation& confirmationOf(const ClaimsModel& model, qint64 number, const QString& identifier) {
    const auto tracking = trackingOf_.find(identifier);
    if (tracking == trackingOf_.end())
      RC_FAIL(QStringLiteral("sale %1 claims %2, which no hand-back gave").arg(number).arg(identifier).toStdString());
    const auto known = model.confirmed.find(tracking->second);
    if (known == model.confirmed.end())
      RC_FAIL(QStringLiteral("sale %1 claims %2 (%3), which the insurer never confirmed")
                  .arg(number).arg(identifier, tracking->second).toStdString());
    if (withdrawn_.count(identifier))
      RC_FAIL(QStringLiteral("sale %1 claims %2, withdrawn at the insurer").arg(number).arg(identifier).toStdString());
    return known->second;
  }
  // A line of a sale, as stored or as a screen shows it.
  struct Line {
    int number = 0;
    QString name;
    Quantity count;
    Rials organisation = 0, total = 0;
    QString code, mark, generic;
    bool operator==(const Line&) const = default;
  };
  static std::string Show(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines)
      out += QStringLiteral("{%1 ×%2 %3/%4 %5 %6}").arg(l.name, l.count.toString()).arg(l.organisation).arg(l.total)
                 .arg(l.code, l.mark).toStdString();
    return out;
  }
  static std::vector<Line> ReadLines(db::Query& q) {
    std::vector<Line> lines;
    while (q.next())
      lines.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(),
                       Quantity::FromVariant(q.value(2)).valueOr(Quantity()), q.value(3).toLongLong(),
                       q.value(4).toLongLong(), dispensing::LineCodeOf(q.value(5).toString()), q.value(6).toString(),
                       q.value(7).toString().trimmed()});
    return lines;
  }
  std::vector<Line> storedLines(qint64 number) {
    db::Query q(conn(0), QStringLiteral("SELECT l.\"RADEF\", l.\"NAME1\", l.\"NAMBER\", l.\"SAHMSA\", l.\"SALTOT\", "
                                        "l.\"DOZ1\", l.\"ARTICL\", d.\"COD5\" FROM \"C22\" l LEFT JOIN \"D\" d "
                                        "ON d.\"COD1\" = l.\"COD1\" WHERE l.\"NUMFA\" = ? ORDER BY l.\"RADEF\""));
    q.add(number).exec();
    return ReadLines(q);
  }
  // The lines counter k's screen shows (its work rows), in their order.
  std::vector<Line> shownLines(int k) {
    db::Query q(conn(0), QStringLiteral("SELECT l.\"RADEF\", l.\"NAME1\", l.\"NAMBER\", l.\"SAHMSA\", l.\"SALTOT\", "
                                        "l.\"DOZ1\", l.\"ARTICL\", d.\"COD5\" FROM \"C\" l LEFT JOIN \"D\" d "
                                        "ON d.\"COD1\" = l.\"COD1\" WHERE l.\"OPRUID\" = ? ORDER BY l.\"RADEF\", l.\"RID\""));
    q.add(owner(k).userId).exec();
    return ReadLines(q);
  }
  // The correction counter k's screen holds of a sale that claims a prescription: each line
  // it shows priced as the sale's F1 stores it, from what the insurer confirmed, or outside
  // insurance with no share.
  void checkCorrection(const ClaimsModel& model, int k, qint64 number) {
    const QVariant identifier = conn(0).scalar(
        QStringLiteral("SELECT \"IDENTIFIER\" FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ? AND \"SERVICE\" <> ?"),
        {number, dispensing::kTypedCodeService});
    if (!identifier.isValid() || identifier.isNull()) return;
    const QString id = dispensing::LineCodeOf(identifier.toString());
    checkLines(QStringLiteral("the correction of sale %1 on the screen").arg(number), id,
               confirmationOf(model, number, id), shownLines(k));
  }
  // The lines counter k's screen shows under a handed-back prescription's code: one of a
  // generic its confirmation priced is priced from it, within the item; one marked outside
  // insurance shows no organisation share.  Goods the confirmation does not hold are the sale
  // type's to price (its F1 refuses to sell them so), and so are the lines the screen held
  // before the prescription came.
  void checkCounter(const ClaimsModel& model, int k) {
    const std::vector<Line> shown = shownLines(k);
    if (shown.empty()) saleTypePriced_[k].clear();
    std::map<QString, std::vector<Line>> byCode;
    for (const Line& l : shown)
      if (trackingOf_.count(l.code) && !saleTypePriced_[k].count({l.number, l.name})) byCode[l.code].push_back(l);
    for (const auto& [identifier, lines] : byCode) {
      const auto known = model.confirmed.find(trackingOf_.at(identifier));
      if (known == model.confirmed.end() || withdrawn_.count(identifier)) continue;
      std::vector<Line> priced;
      for (const Line& l : lines)
        if (l.mark == dispensing::kNonInsured ||
            std::any_of(known->second.begin(), known->second.end(),
                        [&](const ConfirmedItem& i) { return i.generic == l.generic; }))
          priced.push_back(l);
      checkLines(QStringLiteral("counter %1's screen %2").arg(k).arg(QString::fromStdString(Show(shown))), identifier,
                 known->second, priced);
    }
  }
  // Sale `number` stores its lines as the screen showed them just before its F1.
  void checkStoredAsShown(qint64 number, std::vector<Line> shown) {
    std::vector<Line> stored = storedLines(number);
    for (Line& l : shown) l.number = 0;
    for (Line& l : stored) l.number = 0;
    if (stored != shown)
      RC_FAIL(QStringLiteral("sale %1 stored %2 while its screen showed %3")
                  .arg(number).arg(QString::fromStdString(Show(stored)), QString::fromStdString(Show(shown))).toStdString());
  }
  // The lines of one sale that claims the prescription of `identifier` confirmed as `confirmed`.
  void checkLines(const QString& where, const QString& identifier, const Confirmation& confirmed,
                  const std::vector<Line>& lines) {
    struct Sum {
      Quantity count;
      Rials organisation = 0, total = 0;
    };
    std::map<QString, Sum> byGeneric;
    for (const Line& l : lines) {
      const bool claimsIt = l.code == identifier && l.mark != dispensing::kNonInsured;
      if (!claimsIt) {
        if (l.organisation != 0)
          RC_FAIL(QStringLiteral("%1, line %2 «%3»: outside insurance yet claims %4 of %5")
                      .arg(where).arg(l.number).arg(l.name).arg(l.organisation).arg(identifier).toStdString());
        continue;
      }
      bool ofItem = false;
      for (const ConfirmedItem& i : confirmed) ofItem = ofItem || i.generic == l.generic;
      if (!ofItem)
        RC_FAIL(QStringLiteral("%1, line %2 «%3» (generic %4) claims under %5, whose confirmation did not price it")
                    .arg(where).arg(l.number).arg(l.name, l.generic, identifier).toStdString());
      Sum& s = byGeneric[l.generic];
      s.count += l.count;
      s.organisation += l.organisation;
      s.total += l.total;
    }
    for (const auto& [generic, s] : byGeneric) {
      Sum item;
      for (const ConfirmedItem& i : confirmed)
        if (i.generic == generic) {
          item.count += Quantity::Whole(i.count);
          item.organisation += i.organisation;
          item.total += i.total;
        }
      if (s.count > item.count || s.organisation > item.organisation || s.total > item.total)
        RC_FAIL(QStringLiteral("%1 claims generic %2 of %3 ×%4, %5 organisation, %6 total; confirmed ×%7, %8, %9")
                    .arg(where).arg(generic, identifier, s.count.toString()).arg(s.organisation).arg(s.total)
                    .arg(item.count.toString()).arg(item.organisation).arg(item.total)
                    .toStdString());
    }
  }

 private:
  static void SeedPharmacy(db::Connection& c) {
    app::SeedAppDemo(c);
    for (const prop::SiteUser& u : kUsers) prop::AddSiteUser(c, u);
    dispensing::SeedSaleTypes(c, dispensing::kDemoPharmacyCode);
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    StoreFeeSettings(c, fees);
    for (int g = 0; g < 4; ++g)
      testsupport::InsertGoods(c,
                               {{"NAME1", kGoodsNames[g]}, {"COD5", kGoodsGenerics[g]}, {"SALE1", 12000},
                                {"SALE", "12000"}, {"GROHKA", g == 3 ? QStringLiteral("آرايشي") : QStringLiteral("دارو")},
                                {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "500"}, {"STO1", "0"}, {"SUPSTO", "0"},
                                {"STODRU", "500"}, {"SUPPLY", "0"}},
                               "COD1");
    // Goods of the other generic codes the insurers' prescriptions hold, under the names the
    // insurers give them, for their items to be taken into the lines.
    // The national drug list the health record's items name their drugs by (two entries a
    // generic code), under the brand names of the counter's goods: its search by name finds
    // them.
    for (const QString generic : {QStringLiteral("10001"), QStringLiteral("10038"), QStringLiteral("10075"),
                                  QStringLiteral("10112"), QStringLiteral("10149")})
      for (int n = 1; n <= 2; ++n)
          db::InsertRow(c, "IRX",
                        {{"IRC", QStringLiteral("IRC%1%2").arg(generic).arg(n)},
                         {"RxCode", QStringLiteral("RX%1-%2").arg(generic).arg(n)},
                         {"GenericCode", generic},
                         {"FullEnBrandName", generic == QLatin1String(kGoodsGenerics[0])
                                                 ? QLatin1String(kGoodsNames[n % 2])
                                                 : goods::DemoDrugOf(generic).name},
                         {"PackageCount", "30"},
                         {"b4", "IRC"}});
    for (const char* generic : kPrescribedGenerics)
      testsupport::InsertGoods(c,
                               {{"NAME1", goods::DemoDrugOf(QLatin1String(generic)).name}, {"COD5", generic},
                                {"SALE1", 9000}, {"SALE", "9000"}, {"GROHKA", QStringLiteral("دارو")},
                                {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "500"}, {"STO1", "0"}, {"SUPSTO", "0"},
                                {"STODRU", "500"}, {"SUPPLY", "0"}},
                               "COD1");
    hi::SeedInsurerDemo(c);
    ss::SeedEprescriptionDemo(c);
    // The physician every prescription names.
    db::InsertRow(c, "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("عمومي")}});
    EXPECT_TRUE(AddPhysician(c, {kCouncilNumber, "", QStringLiteral("دکتر يک"), "8"}).saved());
  }

  void openScreen(int k) {
    TForm29* const before = Form29;
    screens_[k] = new TForm29(ws_[k].conn.get());
    screens_[k]->resize(1200, 760);
    reopen(k);
    Form29 = before ? before : screens_[k];
    openRecord(k);
  }
  // The health-record window of counter k, tied to its dispensing screen as the program
  // ties them.
  void openRecord(int k) {
    TForm29* form = screens_[k];
    records_[k] = new hr::TForm143(ws_[k].conn.get(), &records_sim_);
    app::ConnectHealthRecordToCounter(records_[k], form);
  }

  platform::FixedClock clock_{QDateTime(QDate(2026, 12, 11), QTime(10, 15))};  // 1405/09/20
  platform::ScopedClock scope_{&clock_};
  prop::SequenceDatabase db_;
  TForm29* screens_[2] = {};
  hr::Simulator records_sim_;
  hr::TForm143* records_[2] = {};
  prop::Workstation ws_[2];
  hi::Owner owner_[2];
  qint64 goods_[kGoodsKinds] = {};
  QString names_[kGoodsKinds], generics_[kGoodsKinds], groups_[kGoodsKinds];
  std::unique_ptr<db::Connection> insurers_;
  std::unique_ptr<hi::Simulator> hsim_;
  std::unique_ptr<ss::Simulator> ssim_;
  hi::Sessions sessions_[2];
  ss::AccessToken tokens_[2];
};

struct ClaimsCommand : prop::Command<ClaimsModel, ClaimsSut> {
  ClaimsCommand() = default;
  // Either counter, but mostly the one that holds a prescription handed back while the
  // other holds none.
  explicit ClaimsCommand(const ClaimsModel& m) : k(Steered(m)) {}
  static int Steered(const ClaimsModel& m) {
    const bool first = m.counters[0].inHand.has_value(), second = m.counters[1].inHand.has_value();
    if (first != second) return *rc::gen::weightedElement<int>({{3, first ? 0 : 1}, {1, first ? 1 : 0}});
    return *rc::gen::inRange(0, 2);
  }
  int k = *rc::gen::inRange(0, 2);
  void act(const ClaimsModel& model, ClaimsSut& sut) const final {
    if (qEnvironmentVariableIsSet("CLAIMSPROP_TRACE")) {
      std::ostringstream os;
      show(os);
      qWarning("%s", os.str().c_str());
    }
    prop::Acting as(sut.ws(k));
    // The questions of the line entry answer to the screen of the counter acting.
    Form29 = sut.screen(k);
    QApplication::setActiveWindow(Form29);
    QElapsedTimer took;
    took.start();
    actOn(model, sut);
    if (qEnvironmentVariableIsSet("CLAIMSPROP_TRACE"))
      Trace(QStringLiteral("%1 work line(s), %2 sale(s), the keyboard in %3; %4 ms")
                .arg(db::CountOperatorRows(sut.conn(k), "C", sut.owner(k).userId))
                .arg(sut.sales().size())
                .arg(testsupport::counter::Focused(sut.screen(k))->objectName())
                .arg(took.elapsed()));
  }
  virtual void actOn(const ClaimsModel& model, ClaimsSut& sut) const = 0;
  void showAt(std::ostream& os, const std::string& what) const { os << "counter " << k << ": " << what; }
  // A call to an insurer, traced with `what` and what the program said.  An answer lost
  // starts this counter's program again; a refusal (a request whose outcome is not known
  // yet, or another counter's) is traced with its word.
  void callInsurer(ClaimsSut& sut, const QString& what, const std::function<QString()>& call) const {
    try {
      Trace(what + QStringLiteral(": ") + call());
    } catch (const journal::AnswerLost&) {
      Trace(QStringLiteral("answer lost"));
      sut.restart(k);
    } catch (const db::DbError& e) {
      Trace(QStringLiteral("refused: ") + QString::fromUtf8(e.what()));
    }
  }
};

// The lines a pharmacist picks out on the screen's list: the first sold outside insurance
// («غيربيمه اي»), or the first carrying no prescription's code (entered with the panel
// put away); nothing when `wanted` is false or the list shows none.
std::function<std::optional<int>(TForm29*)> OutsideInsurance(bool wanted) {
  if (!wanted) return {};
  return [](TForm29* form) {
    return testsupport::counter::FirstLineWhere(form, "ARTICL",
                                                [](const QString& mark) { return mark == dispensing::kNonInsured; });
  };
}
std::function<std::optional<int>(TForm29*)> WithoutCode(bool wanted) {
  if (!wanted) return {};
  return [](TForm29* form) {
    return testsupport::counter::FirstLineWhere(form, "DOZ1", [](const QString& code) {
      return code.isEmpty() || code == QLatin1String(".");
    });
  };
}

// The actions that start the counter afresh come seldom over a share just typed there, so
// that its F1 comes first.
bool AfterShare(const ClaimsModel::Counter& c) {
  return c.shareTyped && *rc::gen::weightedElement<bool>({{7, true}, {1, false}});
}

// The prescription fetched, confirmed and handed back from the insurer's window; or the
// insurer accepted but its answer never came (the counter's program is started again).
struct ClaimsHandBack : ClaimsCommand {
  explicit ClaimsHandBack(const ClaimsModel& m, Answer a = Answer::kAccepted)
      : route(RouteFor(m, insurer, which)), skipped(AfterShare(m.counters[k])),
        answer(a == Answer::kAccepted ? *rc::gen::weightedElement<Answer>({{9, Answer::kAccepted}, {1, Answer::kLost}})
                                      : a) {
    // Once the health insurer's window confirmed a prescription, half the hand-backs are of
    // one it confirmed, from its list; three in four once it confirmed the second.
    if ((m.healthConfirmed[0] || m.healthConfirmed[1]) &&
        *rc::gen::weightedElement<bool>({{std::size_t(m.healthConfirmed[1] ? 3 : 1), true}, {1, false}})) {
      insurer = Insurer::kHealth;
      // Mostly the second, whose item is of another generic than the goods its list names.
      which = m.healthConfirmed[0] && m.healthConfirmed[1] ? *rc::gen::weightedElement<int>({{1, 0}, {3, 1}})
              : m.healthConfirmed[0]                       ? 0
                                                           : 1;
      route = Route::kDeliveredList;
    }
    // After a withdrawal whose answer was lost, half the hand-backs are of its prescription.
    if (m.lostWithdrawal && *rc::gen::arbitrary<bool>()) {
      insurer = m.lostWithdrawal->startsWith(QLatin1String("HI")) ? Insurer::kHealth : Insurer::kSocialSecurity;
      which = *m.lostWithdrawal == ss::DemoPatients()[1].trackingCode || *m.lostWithdrawal == hi::DemoPrescriptions()[1].trackingCode;
      route = Route::kWindow;
    }
    // Mostly to a counter whose lines went in with no prescription in hand, for them to meet
    // the prescription's at F1.
    for (int c = 0; c < 2; ++c)
      if (m.counters[c].uncoded && !m.counters[c].inHand && c != k && *rc::gen::weightedElement<bool>({{2, true}, {1, false}})) {
        k = c;
        skipped = AfterShare(m.counters[k]);
      }
    // A slow fetch and an expired token are social security's.
    if (answer == Answer::kSlow || answer == Answer::kTokenExpired) {
      insurer = Insurer::kSocialSecurity;
      route = Route::kWindow;
    }
  }
  // The health insurer's list mostly for a prescription confirmed before (it lists no other),
  // its window mostly for one not confirmed yet.
  static Route RouteFor(const ClaimsModel& m, Insurer insurer, int which) {
    if (insurer != Insurer::kHealth) return Route::kWindow;
    const bool listed = m.healthConfirmed[which];
    return *rc::gen::weightedElement<Route>(
        {{std::size_t(listed ? 1 : 3), Route::kWindow}, {std::size_t(listed ? 3 : 1), Route::kDeliveredList}});
  }
  Insurer insurer = *rc::gen::element(Insurer::kSocialSecurity, Insurer::kHealth);
  int which = *rc::gen::inRange(0, 2);
  Route route;
  bool skipped;
  Answer answer;
  bool early = *rc::gen::arbitrary<bool>();  // a refusal or an expiry at the fetch, else at the confirmation
  QString trackingCode() const {
    return insurer == Insurer::kSocialSecurity ? ss::DemoPatients()[std::size_t(which) % ss::DemoPatients().size()].trackingCode
                                               : hi::DemoPrescriptions()[std::size_t(which) % 2].trackingCode;
  }
  void checkPreconditions(const ClaimsModel&) const override { RC_PRE(!skipped); }
  void apply(ClaimsModel& m) const override {
    if (answer != Answer::kAccepted && answer != Answer::kLost) return;  // refused: nothing changes hands
    // The insurer confirms in its window; its list only gives back what it confirmed before.
    if (route == Route::kWindow) m.confirm(trackingCode());
    m.counters[k].inHand = insurer;  // at most; the program may refuse
    m.counters[k].listed = insurer == Insurer::kHealth && route == Route::kDeliveredList;
    m.counters[k].taken = false;
    m.counters[k].hidden = false;
    m.counters[k].shareTyped = false;
    if (insurer == Insurer::kHealth && route == Route::kWindow) m.healthConfirmed[which] = true;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    callInsurer(sut, QStringLiteral("hand-back"), [&] { return sut.handBack(k, insurer, which, route, answer, early); });
  }
  void show(std::ostream& os) const override {
    const std::string what =
        insurer == Insurer::kSocialSecurity
            ? "social security " + trackingCode().toStdString()
            : "health insurer " + trackingCode().toStdString() +
                  (route == Route::kDeliveredList ? " from the delivered list" : "");
    std::string how;
    if (answer == Answer::kRefused) how = early ? " (the insurer refuses the fetch)" : " (the insurer refuses the confirmation)";
    if (answer == Answer::kSlow) how = " (its fetch answered too late)";
    if (answer == Answer::kTokenExpired) how = early ? " (the token expired before the fetch)" : " (the token expired after the fetch)";
    if (answer == Answer::kLost && route == Route::kWindow) how = " (the insurer's answer lost)";
    showAt(os, what + " handed back" + how);
  }
};

// The insurer refuses the hand-back on demand, at the fetch or at the confirmation.
// The insurers' failures come about a third as often as a hand-back of each kind.
bool Rarely() { return *rc::gen::weightedElement<bool>({{2, true}, {1, false}}); }
struct ClaimsRefusedHandBack : ClaimsHandBack {
  explicit ClaimsRefusedHandBack(const ClaimsModel& m) : ClaimsHandBack(m, Answer::kRefused) { skipped = skipped || Rarely(); }
};
// Social security's token expires before the fetch or once the prescription's lines came.
struct ClaimsExpiredToken : ClaimsHandBack {
  explicit ClaimsExpiredToken(const ClaimsModel& m) : ClaimsHandBack(m, Answer::kTokenExpired) { skipped = skipped || Rarely(); }
};
// Social security's fetch answers after the client has given up waiting.
struct ClaimsSlowFetch : ClaimsHandBack {
  explicit ClaimsSlowFetch(const ClaimsModel& m) : ClaimsHandBack(m, Answer::kSlow) { skipped = skipped || Rarely(); }
};

// A confirmation withdrawn at the insurer from either counter: social security's
// registration removed, the health insurer's delivery withdrawn from its list; refused while
// a sale claims it.
struct ClaimsWithdraw : ClaimsCommand {
  // One of the prescriptions the insurers confirmed.
  explicit ClaimsWithdraw(const ClaimsModel& m) : ClaimsCommand(m) {
    if (m.confirmed.empty()) return;
    std::vector<QString> codes;
    for (const auto& [code, items] : m.confirmed) codes.push_back(code);
    const QString code = *rc::gen::elementOf(codes);
    insurer = code.startsWith(QLatin1String("HI")) ? Insurer::kHealth : Insurer::kSocialSecurity;
    which = code == ss::DemoPatients()[1].trackingCode || code == hi::DemoPrescriptions()[1].trackingCode ? 1 : 0;
  }
  Insurer insurer = Insurer::kSocialSecurity;
  int which = 0;
  // The insurer withdraws it, but its answer is lost on the way back: the counter's program
  // is started again, the journal's row left as sent.
  bool lost = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
  void checkPreconditions(const ClaimsModel& m) const override { RC_PRE(!m.confirmed.empty()); }
  void apply(ClaimsModel& m) const override {
    if (!lost) return;
    m.counters[k] = {};  // at most
    m.lostWithdrawal = insurer == Insurer::kSocialSecurity ? ss::DemoPatients()[std::size_t(which) % 2].trackingCode
                                                           : hi::DemoPrescriptions()[std::size_t(which) % 2].trackingCode;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    callInsurer(sut, QStringLiteral("withdrawal"), [&] { return sut.withdraw(k, insurer, which, lost); });
  }
  void show(std::ostream& os) const override {
    showAt(os, (insurer == Insurer::kSocialSecurity
                    ? "social security's registration of " + ss::DemoPatients()[std::size_t(which) % 2].trackingCode.toStdString() + " removed"
                    : "the health insurer's delivery " + hi::DemoPrescriptions()[std::size_t(which) % 2].trackingCode.toStdString() +
                          " withdrawn from its list") +
                   (lost ? " (the insurer's answer lost)" : ""));
  }
};

// A line's count changed at the counter's screen: the line chosen in the list, F11, the
// count one up or one down, Enter.
struct ClaimsChangeCount : ClaimsCommand {
  explicit ClaimsChangeCount(const ClaimsModel& m) : ClaimsCommand(m) {}
  int line = *rc::gen::inRange(0, 4);
  bool up = *rc::gen::arbitrary<bool>();
  void checkPreconditions(const ClaimsModel& m) const override { RC_PRE(m.counters[k].lines > 0); }
  void apply(ClaimsModel&) const override {}
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    namespace counter = testsupport::counter;
    TForm29* form = sut.screen(k);
    if (!form->isEnabled() || !counter::ChooseLine(form, line)) return;
    const Quantity count = Quantity::FromVariant(form->ADOQuery24->value(QStringLiteral("NAMBER"))).valueOr(Quantity());
    if (!up && count <= Quantity::Whole(1)) return;
    const QStringList said =
        counter::ChangeCount(form, (up ? count + Quantity::Whole(1) : count - Quantity::Whole(1)).toString(), true);
    Trace(said.isEmpty() ? QStringLiteral("changed") : QStringLiteral("said: ") + said.join(QLatin1Char('|')));
  }
  void show(std::ostream& os) const override {
    showAt(os, "F11 on line " + std::to_string(line + 1) + ", its count one " + (up ? "up" : "down") + ", Enter");
  }
};

// The question whether a sale type gives up the prescription in hand, answered «بله» or
// «خير» by its buttons; then the other questions as the counter answers them.
QStringList AnswerGiveUp(bool giveUp) {
  QStringList said;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->BitBtn2) {
      said << m->Label1->text();
      (giveUp ? m->BitBtn1 : m->BitBtn2)->click();
      testsupport::counter::Settle();
    }
  return said + testsupport::counter::AnswerQuestions(true);
}

// The sale type changed on the counter's screen: by its quick code and Enter, picked from the
// sale types' list, or, with «اصلاح» ticked, picked for the lines that stay; a question that
// gives a prescription in hand up answered either way.
enum class SaleTypeBy { kQuickCode, kPicker, kCorrection };
struct ClaimsSaleType : ClaimsCommand {
  // Mostly over a prescription in hand.
  explicit ClaimsSaleType(const ClaimsModel& m) : ClaimsCommand(m), skipped(!m.counters[k].inHand && Rarely()) {}
  bool skipped;
  void checkPreconditions(const ClaimsModel&) const override { RC_PRE(!skipped); }
  SaleTypeBy by = *rc::gen::element(SaleTypeBy::kQuickCode, SaleTypeBy::kPicker, SaleTypeBy::kCorrection);
  int code = *rc::gen::inRange(0, 4);
  bool giveUp = *rc::gen::arbitrary<bool>();
  void apply(ClaimsModel& m) const override {
    // At most: a sale type of another insurer gives the prescription up when answered «بله».
    if (giveUp && m.counters[k].inHand && SaleTypeOf(code) != m.counters[k].inHand) m.counters[k] = {};
  }
  static std::optional<Insurer> SaleTypeOf(int code) {
    return code == 2 ? std::optional(Insurer::kSocialSecurity) : code == 3 ? std::optional(Insurer::kHealth) : std::nullopt;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    namespace counter = testsupport::counter;
    TForm29* form = sut.screen(k);
    const QString quick = QLatin1String(kQuickCodes[code]);
    if (!form->Panel2->isEnabled() || !form->isEnabled()) return;
    if (by == SaleTypeBy::kQuickCode) {
      form->Edit214->setFocus();
      form->Edit214->clear();
      counter::Type(form->Edit214, quick);
      counter::Enter(form->Edit214);
    } else {
      if (by == SaleTypeBy::kCorrection && !form->CheckBox19->isChecked()) form->CheckBox19->click();
      form->Button22->click();
      counter::Settle();
      if (form->ADOQuery14->isOpen()) {
        for (int row = 0; row < form->ADOQuery14->recordCount(); ++row) {
          form->ADOQuery14->moveTo(row);
          if (form->ADOQuery14->text(QStringLiteral("CODAKH")).trimmed() == quick) break;
        }
        counter::Enter(form->DBGrid6);
      }
    }
    const QStringList said = AnswerGiveUp(giveUp);
    Trace(QStringLiteral("the sale type %1: %2").arg(form->Edit47->text(), said.join(QLatin1Char('|'))));
  }
  void show(std::ostream& os) const override {
    const char* how[] = {"typed as its quick code", "picked from the list", "picked with «اصلاح» ticked"};
    showAt(os, std::string("the sale type of quick code ") + kQuickCodes[code] + " " + how[int(by)] +
                   (giveUp ? ", «بله» if asked" : ", «خير» if asked"));
  }
};

// The health record's window handing its patient back: the sale type its header's insurer
// and insurance box choose, and the insured number.
struct ClaimsHealthRecordHandBack : ClaimsCommand {
  explicit ClaimsHealthRecordHandBack(const ClaimsModel& m) : ClaimsCommand(m), skipped(Rarely()) {}
  bool skipped;
  void checkPreconditions(const ClaimsModel&) const override { RC_PRE(!skipped); }
  // The header's insurer and insurance box: of the sale types of social security, the
  // health insurer, others, and none.
  static constexpr std::pair<const char*, const char*> kHeaders[] = {{"5", ""},      {"3", ""},      {"", "1"},
                                                                     {"", "26.1"}, {"", "27.7"}, {"", "9"}};
  std::pair<const char*, const char*> header = kHeaders[*rc::gen::inRange(0, 6)];
  bool giveUp = *rc::gen::arbitrary<bool>();
  void apply(ClaimsModel& m) const override {
    if (giveUp && m.counters[k].inHand) m.counters[k] = {};  // at most
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    const QString code =
        eprescription::healthrecord::SaleTypeQuickCode(QLatin1String(header.first), QLatin1String(header.second)).value_or(QString());
    TForm29* form = sut.screen(k);
    if (!form->isEnabled()) return;
    form->receiveHealthRecordPatient(code, QStringLiteral("1234567891"));
    testsupport::counter::Settle();
    const QStringList said = AnswerGiveUp(giveUp);
    Trace(QStringLiteral("the sale type %1: %2").arg(form->Edit47->text(), said.join(QLatin1Char('|'))));
  }
  void show(std::ostream& os) const override {
    showAt(os, std::string("the health record's patient handed back, insurer «") + header.first + "», box «" +
                   header.second + "»" + (giveUp ? ", «بله» if asked" : ", «خير» if asked"));
  }
};

// How the health-record window is left after an action there: it stays beside the counter,
// F9 puts its panels away one a press, or it is closed from outside (its title bar, Alt+F4).
enum class RecordLeft { kStays, kF9, kClosed };
void LeaveRecord(hr::TForm143* window, RecordLeft how) {
  if (how == RecordLeft::kF9) {
    QApplication::setActiveWindow(window);
    for (int i = 0; i < 4; ++i) window->pressKey(Qt::Key_F9);
  } else if (how == RecordLeft::kClosed && window->windowHandle()) {
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
  }
  testsupport::counter::Settle();
}
const char* const kRecordLeft[] = {"", ", the window left by F9", ", the window closed by its title bar"};
RecordLeft ArbitraryLeaving() {
  return *rc::gen::weightedElement<RecordLeft>({{2, RecordLeft::kStays}, {1, RecordLeft::kF9}, {1, RecordLeft::kClosed}});
}

// The health record's prescription fetched in its window by the patient's health id
// («سلامت», the service «IHIO», the id, «دريافت نسخه تجويزشده»); its header's patient
// sometimes handed to the counter («انتقال سر نسخه»), the sale type's question answered
// either way.
struct ClaimsHealthRecordFetch : ClaimsCommand {
  explicit ClaimsHealthRecordFetch(const ClaimsModel& m) : ClaimsCommand(m) {}
  int which = *rc::gen::inRange(0, 2);
  bool handOver = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
  bool giveUp = *rc::gen::arbitrary<bool>();
  RecordLeft left = ArbitraryLeaving();
  void apply(ClaimsModel& m) const override {
    // The patient's sale type may give up a prescription in hand, and the items with it.
    if (handOver && giveUp && m.counters[k].inHand) m.counters[k] = {};
    else m.counters[k].record = which;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    TForm29* form = sut.screen(k);
    hr::TForm143* window = sut.record(k);
    QStringList said = sut.fetchRecord(k, which);
    if (handOver) {
      window->Button62->click();
      testsupport::counter::Settle();
      said << AnswerGiveUp(giveUp);
    }
    LeaveRecord(window, left);
    said << testsupport::counter::AnswerQuestions(true);
    Trace(QStringLiteral("%1 item(s) in the window; the sale type %2; %3")
              .arg(window->DBGrid2->dataset()->isOpen() ? window->DBGrid2->dataset()->recordCount() : 0)
              .arg(form->Edit47->text(), said.join(QLatin1Char('|'))));
  }
  void show(std::ostream& os) const override {
    showAt(os, "the health record's prescription of " + kHealthIds[which].toStdString() + " fetched" +
                   (handOver ? std::string(", its patient handed over") + (giveUp ? ", «بله» if asked" : ", «خير» if asked")
                             : "") +
                   kRecordLeft[int(left)]);
  }
};

// A drug of the health record's prescription dispensed at the counter: its item chosen in
// the window's list, the national list's drug of it handed to the counter's goods search
// by its generic code («ثبت با کد») or by its brand name («ثبت با نام»), the goods chosen
// where the search finds several, the count typed and the line entered by Enter, «بيمه» or
// «آزاد»; the line takes the shares the window sets.
struct ClaimsHealthRecordDrug : ClaimsCommand {
  using AddBy = testsupport::counter::AddBy;
  explicit ClaimsHealthRecordDrug(const ClaimsModel& m) : ClaimsCommand(m) {}
  int item = *rc::gen::inRange(0, 3);
  bool byName = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
  int brand = *rc::gen::inRange(0, 3);
  // The brand typed in the window's search for an item named by its text alone.
  int typed = *rc::gen::weightedElement<int>({{3, 0}, {3, 1}, {1, 2}, {1, 3}});
  int count = *rc::gen::weightedElement<int>({{2, 1}, {1, 2}, {1, 3}});
  int saleType = *rc::gen::inRange(0, 4);  // typed first when the counter has none
  AddBy by = *rc::gen::weightedElement<AddBy>({{2, AddBy::kEnter}, {1, AddBy::kInsured}, {2, AddBy::kFree}});
  bool insure = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  RecordLeft left = ArbitraryLeaving();
  void checkPreconditions(const ClaimsModel& m) const override { RC_PRE(m.counters[k].record.has_value()); }
  void apply(ClaimsModel& m) const override {
    m.counters[k].entered(by == AddBy::kFree);
    if (by == AddBy::kFree) m.counters[k].recordOutside = true;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    namespace counter = testsupport::counter;
    TForm29* form = sut.screen(k);
    hr::TForm143* window = sut.record(k);
    const QStringList said = dispense(form, window);
    LeaveRecord(window, left);
    Trace(said.isEmpty() ? QStringLiteral("entered") : QStringLiteral("said: ") + said.join(QLatin1Char('|')));
  }
  QStringList dispense(TForm29* form, hr::TForm143* window) const {
    namespace counter = testsupport::counter;
    if (!counter::OpenLines(form, QLatin1String(kQuickCodes[saleType]), kCouncilNumber))
      return {QStringLiteral("the search row stays shut, the keyboard in ") + counter::Focused(form)->objectName()};
    form->Button120->click();
    counter::Settle();
    db::Dataset* items = window->DBGrid2->dataset();
    if (!items->isOpen() || items->isEmpty()) return {QStringLiteral("no items in the window")};
    items->moveTo(item % items->recordCount());
    counter::Settle();
    db::Dataset* drugs = window->DBGrid3->dataset();
    if (!drugs->isOpen() || drugs->isEmpty()) {
      window->Edit88->clear();
      counter::Type(window->Edit88, QLatin1String(kGoodsNames[typed]));
    }
    if (!drugs->isOpen() || drugs->isEmpty()) return {QStringLiteral("no drug of the item")};
    (byName ? window->Button15 : window->Button14)->click();
    counter::Settle();
    // Several goods found: the one `brand` rows down chosen; else on to the count.
    for (int step = 0; step < 2 && !form->MaskEdit3->hasFocus(); ++step) {
      QWidget* at = counter::Focused(form);
      if (at == form->DBGrid1)
        for (int i = 0; i < brand % std::max(1, form->ADOQuery1->recordCount()); ++i) counter::Key(form->DBGrid1, Qt::Key_Down);
      counter::Enter(at);
    }
    if (form->DBEdit1->text().trimmed().isEmpty()) return {QStringLiteral("no goods of the drug")};
    if (!form->MaskEdit3->hasFocus())
      return {QStringLiteral("the count not reached, the keyboard in ") + counter::Focused(form)->objectName()};
    form->MaskEdit3->clear();
    counter::Type(form->MaskEdit3, QString::number(count));
    QStringList said = counter::EnterLine(form, by, insure);
    form->Edit7->clear();
    form->Edit2->clear();
    return said;
  }
  void show(std::ostream& os) const override {
    const char* how[] = {"Enter", "«بيمه»", "«آزاد»"};
    showAt(os, "the health record's item " + std::to_string(item + 1) + " (by its prescription's order; «" +
                   kGoodsNames[typed] + "» searched if it names no drug) to the counter " +
                   (byName ? "«ثبت با نام»" : "«ثبت با کد»") + ", the goods " + std::to_string(brand + 1) +
                   " where several, ×" + std::to_string(count) + ", " + how[int(by)] +
                   (insure ? "" : ", «آزادحساب گردد» if asked") + kRecordLeft[int(left)] +
                   " (the sale type of quick code " + kQuickCodes[saleType] + " if none)");
  }
};

// A line of any goods at any count, entered at the counter's screen: its code typed in the
// search row, the count, then Enter, «بيمه» or «آزاد»; the coverage question answered either
// way.
struct ClaimsAddLine : ClaimsCommand {
  using AddBy = testsupport::counter::AddBy;
  explicit ClaimsAddLine(const ClaimsModel& m)
      : ClaimsCommand(m),
        goods(GoodsFor(m.counters[k])),
        insure(m.counters[k].inHand ? *rc::gen::weightedElement<bool>({{3, true}, {1, false}})
                                    : *rc::gen::arbitrary<bool>()) {
    // Goods no prescription holds, beside one in hand, go mostly by «آزاد»: insured, they
    // keep the prescription's F1 refused until they go.
    if (m.counters[k].inHand && !m.counters[k].hidden && (goods == Goods::kOtherGeneric || goods == Goods::kShampoo))
      by = *rc::gen::weightedElement<AddBy>({{1, AddBy::kEnter}, {1, AddBy::kInsured}, {4, AddBy::kFree}});
    // The goods the health insurer's list names, beside a prescription from that list,
    // mostly one unit: its items are mostly of one.
    if (m.counters[k].listed && goods == Goods::kCatalogueFirst)
      count = *rc::gen::weightedElement<int>({{4, 1}, {1, 2}});
  }
  // While a prescription is in hand, mostly the brands of the generic both insurers confirm,
  // so that two brands of one confirmed item meet on one sale, each within its count; and,
  // with the health insurer's, the catalogue's first goods its list names on every line.
  static Goods GoodsFor(const ClaimsModel::Counter& c) {
    // The panel put away: mostly goods the prescriptions do not hold.
    if (c.inHand && c.hidden)
      return *rc::gen::weightedElement<Goods>({{1, Goods::kBrand},
                                               {1, Goods::kOtherBrand},
                                               {3, Goods::kOtherGeneric},
                                               {3, Goods::kShampoo},
                                               {1, Goods::kCatalogueFirst}});
    if (c.inHand)
      return *rc::gen::weightedElement<Goods>({{5, Goods::kBrand},
                                               {5, Goods::kOtherBrand},
                                               {2, Goods::kOtherGeneric},
                                               {2, Goods::kShampoo},
                                               {std::size_t(c.listed ? 10 : *c.inHand == Insurer::kHealth ? 4 : 1),
                                                Goods::kCatalogueFirst}});
    return *rc::gen::element(Goods::kBrand, Goods::kOtherBrand, Goods::kOtherGeneric, Goods::kShampoo,
                             Goods::kCatalogueFirst);
  }
  Goods goods;
  // Mostly one unit: the health insurer confirms a single unit of some items.
  int count = *rc::gen::weightedElement<int>({{2, 1}, {1, 2}, {1, 3}});
  int saleType = *rc::gen::inRange(0, 4);  // typed first when the prescription has none
  // Goods the prescriptions do not hold are mostly sold outside insurance.
  AddBy by = goods == Goods::kBrand || goods == Goods::kOtherBrand || goods == Goods::kCatalogueFirst
                 ? *rc::gen::weightedElement<AddBy>({{3, AddBy::kEnter}, {2, AddBy::kInsured}, {1, AddBy::kFree}})
                 : *rc::gen::weightedElement<AddBy>({{2, AddBy::kEnter}, {1, AddBy::kInsured}, {2, AddBy::kFree}});
  bool insure;  // mostly, while a prescription is in hand
  void apply(ClaimsModel& m) const override {
    m.counters[k].entered(by == AddBy::kFree || goods == Goods::kOtherGeneric || goods == Goods::kShampoo ||
                          goods == Goods::kCatalogueFirst);
    // The goods the health insurer's list names for its items: they stand for the items.
    if (m.counters[k].listed && goods == Goods::kCatalogueFirst && by != AddBy::kFree) m.counters[k].taken = true;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    const QStringList said = sut.enterLine(k, goods, count, by, insure, QLatin1String(kQuickCodes[saleType]));
    Trace(said.isEmpty() ? QStringLiteral("entered") : QStringLiteral("said: ") + said.join(QLatin1Char('|')));
  }
  void show(std::ostream& os) const override {
    const char* how[] = {"Enter", "«بيمه»", "«آزاد»"};
    showAt(os, "goods " + std::string(goods == Goods::kCatalogueFirst ? "1" : kGoodsNames[int(goods)]) + " ×" +
                   std::to_string(count) + ", " + how[int(by)] + (insure ? "" : ", «آزادحساب گردد» if asked"));
  }
};

// The handed-back prescription's items carried into the lines, as the screen asks before
// F1: each item in the list's order, or one of them, taken from the items' list into the
// goods search (a brand chosen where its generic code finds several goods), at the count
// the item shows, by Enter or «بيمه».
struct ClaimsTakeItems : ClaimsCommand {
  using AddBy = testsupport::counter::AddBy;
  explicit ClaimsTakeItems(const ClaimsModel& m) : ClaimsCommand(m) {}
  bool every = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  int item = *rc::gen::inRange(0, 4);
  int brand = *rc::gen::inRange(0, 2);
  AddBy by = *rc::gen::weightedElement<AddBy>({{3, AddBy::kEnter}, {1, AddBy::kInsured}});
  void checkPreconditions(const ClaimsModel& m) const override {
    RC_PRE(m.counters[k].inHand && !m.counters[k].hidden);
  }
  void apply(ClaimsModel& m) const override {
    ++m.counters[k].lines;
    if (every) m.counters[k].taken = true;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    TForm29* form = sut.screen(k);
    const int items = form->ADOQuery100->isOpen() ? form->ADOQuery100->recordCount() : 0;
    QStringList said;
    for (int i = every ? 0 : item; i < (every ? items : item + 1); ++i)
      said << testsupport::counter::TakeItem(form, i, brand + i, by, true, QLatin1String(kQuickCodes[0]),
                                             kCouncilNumber);
    Trace(said.isEmpty() ? QStringLiteral("taken") : QStringLiteral("said: ") + said.join(QLatin1Char('|')));
  }
  void show(std::ostream& os) const override {
    showAt(os, (every ? std::string("every item") : "item " + std::to_string(item + 1)) + " taken into the lines" +
                   (brand ? ", the second goods where several" : "") + (by == AddBy::kInsured ? ", «بيمه»" : ", Enter"));
  }
};

// The handed-back prescription's panel put away («پنهان») or shown again («آشکار»): lines
// entered while it is away are priced as no prescription were in hand.
struct ClaimsHide : ClaimsCommand {
  explicit ClaimsHide(const ClaimsModel& m)
      : ClaimsCommand(m),
        hide(m.counters[k].inHand && !m.counters[k].hidden ? *rc::gen::weightedElement<bool>({{3, true}, {1, false}})
                                                          : *rc::gen::arbitrary<bool>()) {}
  bool hide;
  void apply(ClaimsModel& m) const override {
    if (m.counters[k].inHand) m.counters[k].hidden = hide;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    TForm29* form = sut.screen(k);
    QPushButton* button = hide ? form->Button143 : form->Button156;
    if (!button->isVisible()) return;
    button->click();
    testsupport::counter::Settle();
  }
  void show(std::ostream& os) const override { showAt(os, hide ? "«پنهان»" : "«آشکار»"); }
};

// An organisation share typed in the line-correction panel on one of the counter's lines.
struct ClaimsTypeShare : ClaimsCommand {
  explicit ClaimsTypeShare(const ClaimsModel& m) : ClaimsCommand(m) {}
  int line = *rc::gen::inRange(0, 4);
  Rials share = *rc::gen::element<Rials>(0, 5000, 500000);
  // Mostly on a line sold outside insurance, when the screen shows one.
  bool outside = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  void checkPreconditions(const ClaimsModel& m) const override { RC_PRE(m.counters[k].lines > 0); }
  void apply(ClaimsModel& m) const override {
    if (share > 0) m.counters[k].shareTyped = true;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    if (share > 0) sut.shareTyped(k);
    const QStringList said = testsupport::counter::CorrectLine(sut.screen(k), line, share, OutsideInsurance(outside));
    Trace(said.isEmpty() ? QStringLiteral("written") : QStringLiteral("said: ") + said.join(QLatin1Char('|')));
  }
  void show(std::ostream& os) const override {
    showAt(os, "«پرداختي سازمان» " + std::to_string(share) + " typed on " +
                   (outside ? "the first line outside insurance, else " : "") + "line " + std::to_string(line + 1));
  }
};

// The actions that start the counter afresh come seldom while lines of a prescription in
// hand are on its screen, so that its lines meet at F1.
bool Seldom(const ClaimsModel::Counter& c) {
  if (c.shareTyped) return AfterShare(c);
  if (c.recordOutside) return *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  return c.inHand && c.lines > 0 && *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
}

struct ClaimsGiveUp : ClaimsCommand {
  explicit ClaimsGiveUp(const ClaimsModel& m) : skipped(Seldom(m.counters[k])) {}
  bool skipped;
  void checkPreconditions(const ClaimsModel&) const override { RC_PRE(!skipped); }
  void apply(ClaimsModel& m) const override { m.counters[k] = {}; }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    sut.screen(k)->pressKey(Qt::Key_F9);
    testsupport::counter::Settle();
    const QStringList said = testsupport::counter::AnswerQuestions(true);
    if (!said.isEmpty()) Trace(QStringLiteral("said: ") + said.join(QLatin1Char('|')));
    // Left for the main window: its F1 opens the screen again.
    if (!sut.screen(k)->isVisible()) sut.reopen(k);
  }
  void show(std::ostream& os) const override { showAt(os, "F9"); }
};

struct ClaimsRegister : ClaimsCommand {
  // Over a prescription in hand, seldom before its items were taken into the lines (the
  // screen refuses that F1), so that most come after.
  explicit ClaimsRegister(const ClaimsModel& m)
      : ClaimsCommand(m),
        skipped(m.counters[k].inHand && !m.counters[k].taken && !m.counters[k].recordOutside &&
                *rc::gen::weightedElement<bool>({{2, true}, {1, false}})) {}
  bool skipped;
  void checkPreconditions(const ClaimsModel& m) const override { RC_PRE(m.counters[k].lines > 0 && !skipped); }
  void apply(ClaimsModel& m) const override {
    ++m.registrations;
    ClaimsModel::Counter& c = m.counters[k];
    c.shareTyped = false;
    if (c.inHand) m.lastSale = {true, c.uncoded, c.free, false};
    c.uncoded = c.free = c.recordOutside = false;
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    const std::vector<qint64> sales = sut.sales();
    const qint64 before = sales.size();
    const std::vector<ClaimsSut::Line> shown = sut.shownLines(k);
    const bool typed = sut.typedOnLines(k);
    sut.screen(k)->pressKey(Qt::Key_F1);
    testsupport::counter::Settle();
    const QStringList said = testsupport::counter::AnswerQuestions(true);
    // A sale registered at once stores what the screen showed.
    const std::vector<qint64> after = sut.sales();
    if (after.size() == sales.size() + 1 && said.isEmpty()) sut.checkStoredAsShown(after.back(), shown);
    if (typed)
      for (const qint64 number : after)
        if (std::find(sales.begin(), sales.end(), number) == sales.end()) sut.saleTyped(number);
    Trace(QStringLiteral("F1: %1 sale(s) more; %2").arg(qint64(sut.sales().size()) - before).arg(said.join(QLatin1Char('|'))));
  }
  void show(std::ostream& os) const override { showAt(os, "F1"); }
};

// The workstation dropped without its closing, its program started again.
struct ClaimsRestart : ClaimsCommand {
  explicit ClaimsRestart(const ClaimsModel& m) : skipped(Seldom(m.counters[k])) {}
  bool skipped;
  void checkPreconditions(const ClaimsModel&) const override { RC_PRE(!skipped); }
  void apply(ClaimsModel& m) const override {
    // The health record's items are kept with the operator; the window reads them again.
    m.counters[k] = {.record = m.counters[k].record};
  }
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override { sut.restart(k); }
  void show(std::ostream& os) const override { showAt(os, "the workstation dropped and logged in again"); }
};

// A registered sale corrected in the archive (F7): loaded, changed, registered again.
struct ClaimsCorrect : ClaimsCommand {
  ClaimsCorrect() = default;
  // Mostly the sale the last F1 over a prescription registered; while it holds lines without
  // the prescription's code or outside insurance, mostly corrected unchanged or such a line
  // entered again, mostly by «بيمه».
  explicit ClaimsCorrect(const ClaimsModel& m) {
    const auto& last = m.lastSale;
    if (!last.claimed) return;
    latest = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    if (!last.uncoded && !last.free) return;
    change = *rc::gen::weightedElement<Change>({{std::size_t(last.readded ? 1 : 4), Change::kSame},
                                                {1, Change::kCountDown},
                                                {1, Change::kCountUp},
                                                {1, Change::kDeleteLine},
                                                {1, Change::kAddBrand},
                                                {std::size_t(last.readded ? 12 : 6), Change::kReAdd},
                                                {2, Change::kTypeShare}});
    readdBy = *rc::gen::weightedElement<testsupport::counter::AddBy>(
        {{3, testsupport::counter::AddBy::kInsured}, {1, testsupport::counter::AddBy::kEnter}});
  }
  int sale = *rc::gen::inRange(0, 4);
  bool latest = false;  // the last sale registered, whatever `sale` says
  Change change = *rc::gen::weightedElement<Change>({{2, Change::kSame},
                                                    {1, Change::kCountDown},
                                                    {1, Change::kCountUp},
                                                    {1, Change::kDeleteLine},
                                                    {1, Change::kAddBrand},
                                                    {2, Change::kReAdd},
                                                    {2, Change::kTypeShare}});
  // The line entered again mostly one the sale has without the prescription's code, the
  // share typed mostly on one outside insurance, when the sale has one.
  bool aimed = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  Rials share = *rc::gen::element<Rials>(5000, 500000);
  int line = *rc::gen::inRange(0, 4);
  void checkPreconditions(const ClaimsModel& m) const override {
    // Also over a prescription in hand: the archive's keys say what becomes of it.
    RC_PRE(m.registrations > 0);
  }
  void apply(ClaimsModel& m) const override {
    // A line of that sale entered again: the next correction mostly enters it again.
    if (latest && change == Change::kReAdd) m.lastSale.readded = true;
  }
  bool insure = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
  // The line entered again by Enter or by «بيمه».
  testsupport::counter::AddBy readdBy = *rc::gen::element(testsupport::counter::AddBy::kEnter,
                                                           testsupport::counter::AddBy::kInsured);
  void actOn(const ClaimsModel& model, ClaimsSut& sut) const override {
    namespace counter = testsupport::counter;
    const std::vector<qint64> sales = sut.sales();
    if (sales.empty()) return;
    const qint64 number = latest ? sales.back() : sales[std::size_t(sale) % sales.size()];
    TForm29* form = sut.screen(k);
    const auto stored = [&] {
      std::vector<std::string> rows;
      db::Query q(sut.conn(k), QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"SAHMSA\", \"SALTOT\", \"DOZ1\" FROM \"C22\" "
                                              "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\""));
      q.add(number).exec();
      while (q.next())
        rows.push_back(QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                          q.value(2).toString(), q.value(3).toString(),
                                                          q.value(4).toString().trimmed())
                           .toStdString());
      return rows;
    };
    const std::vector<std::string> before = stored();
    const int editNo = sut.conn(k).scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {number}).toInt();
    QStringList said;
    const auto chosen = [&] {
      const std::function<std::optional<int>(TForm29*)> prefer =
          change == Change::kReAdd ? WithoutCode(aimed) : change == Change::kTypeShare ? OutsideInsurance(aimed) : nullptr;
      const std::optional<int> row = prefer ? prefer(form) : std::nullopt;
      return row ? *row : line;
    };
    if (counter::OpenCorrection(form, number, &said) && counter::ChooseLine(form, chosen())) {
      const Quantity count = Quantity::FromVariant(form->ADOQuery24->value(QStringLiteral("NAMBER"))).valueOr(Quantity());
      const qint64 cod1 = form->ADOQuery24->value(QStringLiteral("COD1")).toLongLong();
      switch (change) {
        case Change::kSame:
          break;
        case Change::kCountDown:
          if (count > Quantity::Whole(1)) said << counter::ChangeCount(form, (count - Quantity::Whole(1)).toString());
          break;
        case Change::kCountUp:
          said << counter::ChangeCount(form, (count + Quantity::Whole(1)).toString());
          break;
        case Change::kDeleteLine:
          said << counter::DeleteLine(form, line);
          break;
        case Change::kReAdd:
          said << counter::DeleteLine(form, form->ADOQuery24->recNo());
          said << counter::AddLine(form, cod1, int(count.units() / Quantity::Whole(1).units()), readdBy, insure,
                                   QString(), kCouncilNumber);
          break;
        case Change::kAddBrand:
          said << counter::AddLine(form, sut.goods(Goods::kOtherBrand), 1, counter::AddBy::kEnter, insure, QString(),
                                   kCouncilNumber);
          break;
        case Change::kTypeShare:
          sut.shareTyped(k);
          sut.saleTyped(number);
          said << counter::CorrectLine(form, line, share, OutsideInsurance(aimed));
          break;
      }
    }
    // What the correction shows is what its F1 stores.
    std::optional<std::vector<ClaimsSut::Line>> shown;
    if (form->archiveMode() == TForm29::ArchiveMode::kEdit) {
      sut.checkCorrection(model, k, number);
      shown = sut.shownLines(k);
    }
    said << counter::FinishCorrection(form);
    const bool done =
        sut.conn(k).scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {number}).toInt() != editNo;
    if (done && shown) sut.checkStoredAsShown(number, *shown);
    Trace(QStringLiteral("correction of %1: %2; %3").arg(number).arg(done ? QStringLiteral("done") : QStringLiteral("not done"),
                                                                    said.join(QLatin1Char('|'))));
    // A correction that changes nothing rewrites nothing.
    if (change == Change::kSame && done) EXPECT_EQ(stored(), before) << "sale " << number << " corrected unchanged";
  }
  void show(std::ostream& os) const override {
    const char* what[] = {"nothing changed", "a count down", "a count up", "a line deleted", "another brand ×1 added",
                          "a line deleted and entered again", "«پرداختي سازمان» typed on it"};
    const bool aiming = aimed && (change == Change::kReAdd || change == Change::kTypeShare);
    showAt(os, "archive F7, " + (latest ? std::string("the last sale") : "sale " + std::to_string(sale + 1)) + ", " +
                   (aiming ? change == Change::kReAdd ? "the first line without a code, else " : "the first line outside insurance, else "
                           : "") +
                   "line " + std::to_string(line + 1) + ": " +
                   what[int(change)] + (change == Change::kTypeShare ? " " + std::to_string(share) : "") +
                   (change == Change::kReAdd && readdBy == testsupport::counter::AddBy::kInsured ? " by «بيمه»" : "") +
                   ", F1");
  }
};

// A registered sale deleted in the archive: F4, its row, F3, the question answered «بله».
struct ClaimsDelete : ClaimsCommand {
  int sale = *rc::gen::inRange(0, 4);
  void checkPreconditions(const ClaimsModel& m) const override {
    // Also over a prescription in hand: the archive's keys say what becomes of it.
    RC_PRE(m.registrations > 0);
  }
  void apply(ClaimsModel&) const override {}
  void actOn(const ClaimsModel&, ClaimsSut& sut) const override {
    const std::vector<qint64> sales = sut.sales();
    if (sales.empty()) return;
    const qint64 number = sales[std::size_t(sale) % sales.size()];
    const QStringList said = testsupport::counter::DeleteRegistered(sut.screen(k), number);
    Trace(QStringLiteral("deletion of %1: %2").arg(number).arg(said.join(QLatin1Char('|'))));
  }
  void show(std::ostream& os) const override { showAt(os, "archive F3, sale " + std::to_string(sale + 1)); }
};

class ClaimsProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(ClaimsProperty, WhatTheInsurerConfirmedIsClaimedOnceWithinItsItems) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check(
      [kind = GetParam()] {
        // CLAIMSPROP_PROGRESS=1: a line per sequence, for a soak's figures while it runs.
        static int sequences = 0;
        if (qEnvironmentVariableIsSet("CLAIMSPROP_PROGRESS")) qWarning("claims sequence %d", ++sequences);
        ClaimsSut sut(kind);
        prop::Sequences(ClaimsModel{}, sut,
                        rc::state::gen::execOneOfWithArgs<
                            ClaimsHandBack, ClaimsHandBack, ClaimsTakeItems, ClaimsTakeItems, ClaimsAddLine, ClaimsAddLine,
                            ClaimsAddLine, ClaimsHide, ClaimsTypeShare, ClaimsGiveUp, ClaimsRegister, ClaimsRegister,
                            ClaimsCorrect, ClaimsCorrect, ClaimsCorrect, ClaimsDelete, ClaimsRestart, ClaimsRefusedHandBack,
                            ClaimsExpiredToken, ClaimsSlowFetch, ClaimsWithdraw, ClaimsChangeCount, ClaimsSaleType,
                            ClaimsHealthRecordHandBack, ClaimsHealthRecordFetch, ClaimsHealthRecordDrug,
                            ClaimsHealthRecordDrug>());
      },
      // The screens and the audit after every action take about three times as long on
      // PostgreSQL: fewer sequences there keep each database's run within its time.
      {GetParam() == db::Dialect::PostgreSQL ? 8 : 12, 25, 20261216});
}

// The simulators confirm the demonstration prescriptions as the property's table says, so
// that a change of the demonstration data fails here, not as a claim beyond its bounds.
TEST_P(ClaimsProperty, TheInsurersConfirmTheDemonstrationPrescriptionsAsTheTableSays) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  for (const Insurer insurer : {Insurer::kSocialSecurity, Insurer::kHealth})
    for (int which = 0; which < 2; ++which) {
      const QString tracking = insurer == Insurer::kSocialSecurity ? ss::DemoPatients()[std::size_t(which)].trackingCode
                                                                   : hi::DemoPrescriptions()[std::size_t(which)].trackingCode;
      ClaimsSut sut(GetParam());
      {
        prop::Acting as(sut.ws(0));
        Form29 = sut.screen(0);
        EXPECT_EQ(sut.handBack(0, insurer, which, Route::kWindow, Answer::kAccepted, false), QString()) << tracking.toStdString();
      }
      const auto expected = ExpectedConfirmations().find(tracking);
      const Confirmation confirmed = sut.handedBack(0);
      if (expected == ExpectedConfirmations().end())
        ADD_FAILURE() << tracking.toStdString() << " is not in the table: " << ::testing::PrintToString(confirmed);
      else EXPECT_EQ(confirmed, expected->second) << tracking.toStdString();
    }
}

// The health insurer's list names the catalogue's first goods on every line it views: goods
// entered under a prescription handed back from it are its item's only when of the item's
// generic code, whatever their own code; the others claim nothing of it and its F1 refuses
// to sell them as the prescription's.
TEST_P(ClaimsProperty, GoodsUnderAPrescriptionFromTheListAreItsItemsOnlyOfTheItemsGeneric) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  namespace counter = testsupport::counter;
  const Confirmation& confirmed = ExpectedConfirmations().at(QStringLiteral("HI1002"));
  const struct {
    const char* what;
    std::optional<Goods> goods;  // none: the goods of the item's generic
    bool ofItem;
  } cases[] = {
      {"goods of the item's generic", std::nullopt, true},
      {"the goods whose code the list names, of another generic", Goods::kCatalogueFirst, false},
      {"another brand of that other generic", Goods::kOtherBrand, false},
      {"goods of a generic no one confirmed", Goods::kOtherGeneric, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClaimsSut sut(GetParam());
    ClaimsModel model;
    model.confirm(QStringLiteral("HI1002"));
    prop::Acting as(sut.ws(0));
    Form29 = sut.screen(0);
    // The item's generic and the other brands' are on the insurer's price list.
    for (const QString& generic : {confirmed.front().generic, QStringLiteral("10001")})
      db::InsertRow(sut.conn(0), "AA", {{"NAME3", generic}, {"SALTOT", "12000"}, {"FORM", ""}});
    // Confirmed in its window, given up, then handed back from the list of delivered ones.
    ASSERT_EQ(sut.handBack(0, Insurer::kHealth, 1, Route::kWindow, Answer::kAccepted, false), QString());
    sut.screen(0)->pressKey(Qt::Key_F9);
    counter::Settle();
    counter::AnswerQuestions(true);
    if (!sut.screen(0)->isVisible()) sut.reopen(0);
    ASSERT_EQ(sut.handBack(0, Insurer::kHealth, 1, Route::kDeliveredList, Answer::kAccepted, false), QString());
    const qint64 goods =
        c.goods ? sut.goods(*c.goods)
                : sut.conn(0).scalar(QStringLiteral("SELECT MIN(\"COD1\") FROM \"D\" WHERE \"COD5\" = ?"),
                                     {confirmed.front().generic}).toLongLong();
    counter::AddLine(sut.screen(0), goods, 1, counter::AddBy::kEnter, true, QString(), kCouncilNumber);
    const std::vector<ClaimsSut::Line> shown = sut.shownLines(0);
    ASSERT_EQ(shown.size(), 1u) << ClaimsSut::Show(shown);
    EXPECT_EQ(shown[0].organisation == confirmed.front().organisation, c.ofItem) << ClaimsSut::Show(shown);
    sut.checkAfter(model);
    sut.screen(0)->pressKey(Qt::Key_F1);
    counter::Settle();
    const QStringList said = counter::AnswerQuestions(true);
    EXPECT_EQ(sut.sales().size(), c.ofItem ? 1u : 0u) << said.join(QLatin1Char('|')).toStdString();
    sut.checkAfter(model);
  }
}

// A line sold outside insurance («آزاد») stays so when its count changes by F11: no share of
// the organisation, with a prescription in hand or none.
TEST_P(ClaimsProperty, ALineSoldOutsideInsuranceClaimsNothingAfterItsCountChanges) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  namespace counter = testsupport::counter;
  for (const bool inHand : {false, true}) {
    SCOPED_TRACE(inHand ? "a prescription in hand" : "no prescription");
    ClaimsSut sut(GetParam());
    ClaimsModel model;
    prop::Acting as(sut.ws(0));
    Form29 = sut.screen(0);
    if (inHand) {
      model.confirm(ss::DemoPatients()[1].trackingCode);
      ASSERT_EQ(sut.handBack(0, Insurer::kSocialSecurity, 1, Route::kWindow, Answer::kAccepted, false), QString());
    }
    for (const Goods g : {Goods::kShampoo, Goods::kOtherGeneric})
      sut.enterLine(0, g, 1, counter::AddBy::kFree, true, QLatin1String(kQuickCodes[3]));
    for (int line = 0; line < 2; ++line) {
      ASSERT_TRUE(counter::ChooseLine(sut.screen(0), line));
      counter::ChangeCount(sut.screen(0), QStringLiteral("3"), line == 0);
    }
    const std::vector<ClaimsSut::Line> shown = sut.shownLines(0);
    ASSERT_EQ(shown.size(), 2u) << ClaimsSut::Show(shown);
    for (const ClaimsSut::Line& l : shown) {
      EXPECT_EQ(l.count, Quantity::Whole(3)) << ClaimsSut::Show(shown);
      EXPECT_EQ(l.mark, dispensing::kNonInsured) << ClaimsSut::Show(shown);
      EXPECT_EQ(l.organisation, 0) << ClaimsSut::Show(shown);
    }
    sut.checkAfter(model);
    sut.screen(0)->pressKey(Qt::Key_F1);
    counter::Settle();
    counter::AnswerQuestions(true);
    sut.checkAfter(model);
    for (const qint64 sale : sut.sales())
      for (const ClaimsSut::Line& l : sut.storedLines(sale)) EXPECT_EQ(l.organisation, 0) << ClaimsSut::Show(sut.storedLines(sale));
  }
}

// A line's count changed by F11 at the counter, a prescription in hand, is priced against the
// confirmed items as a line entered there: a count beyond its item is refused at once with
// the entry's sentence naming the item, the line staying as it was, and the count edit given
// up leaves nothing in the entry for F1; a count within them is priced from the item.  The
// health insurer's generic is not on its price list here: its lines claim no organisation
// share, yet carry the prescription and count against its items.
TEST_P(ClaimsProperty, ACountChangedAtTheCounterStaysWithinTheConfirmedItems) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  namespace counter = testsupport::counter;
  const struct {
    const char* what;
    Insurer insurer;
    std::vector<std::pair<Goods, int>> lines;  // entered in turn by Enter
    int changed;                               // the line whose count F11 changes
    int count;                                 // to this count
    bool refused;
    Rials organisation;                        // the changed line's share afterwards
  } cases[] = {
      {"social security, up beyond the item", Insurer::kSocialSecurity, {{Goods::kBrand, 2}}, 0, 3, true, 175000},
      {"social security, down", Insurer::kSocialSecurity, {{Goods::kBrand, 2}}, 0, 1, false, 87500},
      {"health insurer, up beyond the item", Insurer::kHealth, {{Goods::kBrand, 20}}, 0, 21, true, 0},
      {"health insurer, up within the thirty of its generic, twenty taken", Insurer::kHealth,
       {{Goods::kBrand, 20}, {Goods::kOtherBrand, 5}}, 1, 10, false, 0},
      {"health insurer, down", Insurer::kHealth, {{Goods::kBrand, 20}}, 0, 19, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClaimsSut sut(GetParam());
    ClaimsModel model;
    model.confirm(c.insurer == Insurer::kSocialSecurity ? ss::DemoPatients()[0].trackingCode
                                                        : hi::DemoPrescriptions()[0].trackingCode);
    prop::Acting as(sut.ws(0));
    Form29 = sut.screen(0);
    TForm29* form = sut.screen(0);
    ASSERT_EQ(sut.handBack(0, c.insurer, 0, Route::kWindow, Answer::kAccepted, false), QString());
    for (const auto& [goods, count] : c.lines)
      sut.enterLine(0, goods, count, counter::AddBy::kEnter, true, QLatin1String(kQuickCodes[0]));
    const std::vector<ClaimsSut::Line> before = sut.shownLines(0);
    ASSERT_EQ(before.size(), c.lines.size()) << ClaimsSut::Show(before);
    const std::vector<dispensing::ConfirmedItem> items = dispensing::HandedBackItems(sut.conn(0), sut.owner(0).userId);
    ASSERT_FALSE(items.empty());

    ASSERT_TRUE(counter::ChooseLine(form, c.changed));
    form->pressKey(Qt::Key_F11);
    counter::Settle();
    ASSERT_TRUE(form->Panel61->isVisible());
    form->Edit286->clear();
    counter::Type(form->Edit286, QString::number(c.count));
    counter::Enter(form->Edit286);
    const QStringList said = counter::AnswerQuestions(true);
    std::vector<ClaimsSut::Line> shown = sut.shownLines(0);
    if (c.refused) {
      // The first item of the generic has the most room: all of it is left.
      const dispensing::ConfirmedItem& item = items.front();
      EXPECT_EQ(said.join(QLatin1Char('|')), dispensing::ItemFullRefusal(item.name, item.count, item.count));
      EXPECT_EQ(shown, before) << ClaimsSut::Show(shown);
      // Its F9 gives the count edit up.
      if (form->Panel61->isVisible()) {
        form->pressKey(Qt::Key_F9);
        counter::AnswerQuestions(false);
      }
      EXPECT_EQ(form->MaskEdit3->text(), QString());
    } else {
      EXPECT_EQ(said.join(QLatin1Char('|')), QString());
      ASSERT_EQ(shown.size(), before.size()) << ClaimsSut::Show(shown);
      EXPECT_EQ(shown[std::size_t(c.changed)].count, Quantity::Whole(c.count)) << ClaimsSut::Show(shown);
      EXPECT_EQ(shown[std::size_t(c.changed)].code, before[std::size_t(c.changed)].code) << ClaimsSut::Show(shown);
    }
    EXPECT_EQ(shown[std::size_t(c.changed)].organisation, c.organisation) << ClaimsSut::Show(shown);
    sut.checkAfter(model);

    shown = sut.shownLines(0);
    form->pressKey(Qt::Key_F1);
    counter::Settle();
    const QStringList registered = counter::AnswerQuestions(true);
    const std::vector<qint64> sales = sut.sales();
    ASSERT_EQ(sales.size(), 1u) << registered.join(QLatin1Char('|')).toStdString();
    sut.checkStoredAsShown(sales.front(), shown);
    sut.checkAfter(model);
  }
}

// The health record's simulator gives the prescriptions of the demonstration health ids as
// the property's table says: the generic code of each item, through the national list.
TEST_P(ClaimsProperty, TheHealthRecordGivesTheDemonstrationPrescriptionsAsTheTableSays) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  for (int which = 0; which < 2; ++which) {
    ClaimsSut sut(GetParam());
    {
      prop::Acting as(sut.ws(0));
      Form29 = sut.screen(0);
      EXPECT_EQ(sut.fetchRecord(0, which), QStringList());
    }
    std::vector<QString> generics;
    db::Query q(sut.conn(0), QStringLiteral("SELECT x.\"GenericCode\" FROM \"APRIN4\" i LEFT JOIN \"IRX\" x "
                                           "ON x.\"RxCode\" = i.\"TARIKS\" WHERE i.\"OPRUID\" = ? ORDER BY i.\"PRIMAR\""));
    q.add(sut.owner(0).userId).exec();
    while (q.next()) generics.push_back(q.value(0).toString().trimmed());
    EXPECT_EQ(generics, ExpectedHealthRecordItems().at(kHealthIds[which])) << kHealthIds[which].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(, ClaimsProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace claimsprop
