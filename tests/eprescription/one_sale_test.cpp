// One insurer's prescription, one sale: whichever way the prescription came back to the
// dispensing screen (the health insurer's delivered list, its confirmation, its paper
// route, the social-security result window), two counters that both hand it back before
// either registers end with one sale and one refusal naming it; deleting the sale in the
// archive frees the prescription for the other.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>

#include "tests/support/confirmed_goods.h"
#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/prescription_work.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/tracking_code.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"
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
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "returns/core/return_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;
namespace ss = eprescription::social_security;
namespace journal = eprescription::journal;
using namespace dispensing::header;

enum class Path { kDeliveredList, kConfirmation, kPaperRoute, kSocialSecurityResult };

// What the insurer does with a withdrawal (the health insurer's "حذف نسخه", the
// social-security removal), and what happens at the pharmacy while it is out.
struct WithdrawalAtInsurer {
  enum class Outcome { kAccepts, kRefuses, kAnswerLost };
  Outcome outcome = Outcome::kAccepts;
  std::function<void()> during;  // runs once the call is out, before the answer
  int sent = 0;
  void reset() { *this = {}; }
  // true: the insurer's own answer is to be given.
  bool answer() {
    ++sent;
    if (during) during();
    if (outcome == Outcome::kAnswerLost) throw std::runtime_error("the program stopped before the answer came");
    return outcome == Outcome::kAccepts;
  }
};
class HealthInsurer : public eprescription::insurer::Simulator {
 public:
  WithdrawalAtInsurer withdrawal;

 protected:
  QString sendDeletePrescriptionDeliveredByCheckCode(const eprescription::insurer::THeader& h, const QString& userSession,
                                                     const QString& citizenSession, const QString& checkCode,
                                                     const eprescription::insurer::CallSwitches& sw,
                                                     QString& answer) override {
    if (!withdrawal.answer()) return QStringLiteral("نسخه قابل حذف نيست");
    return Simulator::sendDeletePrescriptionDeliveredByCheckCode(h, userSession, citizenSession, checkCode, sw, answer);
  }
};
class SocialSecurity : public eprescription::social_security::Simulator {
 public:
  WithdrawalAtInsurer withdrawal;

 protected:
  eprescription::social_security::CallStatus sendRemovePresc(const QString& requestId, const QString& token,
                                                             const eprescription::social_security::CallSwitches& sw,
                                                             QString& answer) override {
    if (!withdrawal.answer()) return {0, QStringLiteral("نسخه قابل حذف نيست"), QString()};
    return Simulator::sendRemovePresc(requestId, token, sw, answer);
  }
};

class OneSale : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), returns::ReturnMigrations(),
                                 ss::EprescriptionMigrations(), journal::JournalMigrations(), hi::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    openSite();
  }
  // The site's database as the pharmacy starts with it, both counters connected.
  void openSite() {
    ASSERT_EQ(storeFees(conn()), QString());
    drug = testsupport::InsertGoods(conn(),
                         {{"NAME1", "AMOXI"}, {"COD5", "10001"}, {"SALE1", 12000}, {"SALE", "12000"},
                          {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "100"},
                          {"STO1", "0"}, {"SUPSTO", "0"}, {"STODRU", "0"}, {"SUPPLY", "0"}},
                         "COD1")
               .toLongLong();
    hi::SeedInsurerDemo(conn());
    ASSERT_TRUE(hi::StartSessions(hsim, hi::ReadSettings(conn()), {}, sessions).ok());
    ss::SeedEprescriptionDemo(conn());
    ASSERT_TRUE(token.fetch(ssim, ss::ReadCredentials(conn()), {}).isEmpty());
    for (int i = 0; i < 2; ++i) counters[i].cn = testdb_->connect();
  }
  // Another pharmacy's database in place of this one.
  void freshSite() {
    for (Counter& c : counters) c.cn.reset();
    conn_.reset();
    testdb_ = std::make_unique<testsupport::TestDatabase>(GetParam(), migrations());
    conn_ = testdb_->connect();
    db::UpgradeSchema(*conn_, migrations());
    openSite();
  }

  static QString storeFees(db::Connection& cn) {
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    return StoreFeeSettings(cn, fees);
  }
  struct Counter {
    hi::Owner owner;
    std::unique_ptr<db::Connection> cn;
    RegistrationResult result;
  };
  Counter counters[2] = {{{7, testsupport::kLongOperatorName}, nullptr, {}}, {{8, QStringLiteral("رضا احمدي")}, nullptr, {}}};

  // The counter's sale line of the prescription's drug, entered before the hand-back
  // (which writes the prescription's identifier onto it).
  void saleLine(const Counter& c) {
    db::ClearOperatorRows(*c.cn, "C", c.owner.userId);
    db::InsertRow(*c.cn, "C",
                  {{"OPRUID", c.owner.userId}, {"OPRATO", c.owner.name}, {"RADEF", 1}, {"COD1", drug},
                   {"NAME1", "AMOXI"}, {"NAMBER", "1"}, {"SALE", 12000}, {"SALTOT", 12000}, {"SAHMSA", 8400},
                   {"SAHMBE", 3600}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", QStringLiteral("دارو")},
                   {"ARTICL", dispensing::kInsured}, {"MOSHAB", "-"}});
  }
  RegistrationHeader header(const Counter& c, const QString& saleType) {
    RegistrationHeader h;
    h.operatorId = c.owner.userId;
    h.operatorName = c.owner.name;
    h.date = QStringLiteral("1405/09/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = saleType;
    h.feePayer = payer::kInsured;
    h.insuredPercent = QStringLiteral("30");
    h.serialNumber = QStringLiteral("1234567891");
    h.pharmacyKind = kPharmacyRegular;
    return h;
  }
  // Both counters register at once, each on a connection of its own thread.
  void registerBoth(const QString& saleType) {
    std::latch start(2);
    std::vector<std::thread> threads;
    for (Counter& c : counters)
      threads.emplace_back([&, counter = &c] {
        const RegistrationHeader h = header(*counter, saleType);
        auto cn = testdb_->connect();
        start.arrive_and_wait();
        try {
          counter->result = RegisterPrescription(*cn, h);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    for (auto& t : threads) t.join();
  }
  // The health insurer's hand-back on the counter's connection, as "انتقال به ژولان" makes it.
  QString handBackHealth(Counter& c, bool paper = false) {
    const hi::HandBackConfirmation confirmation = hi::ConfirmationForHandBack(*c.cn, c.owner, paper);
    if (!confirmation.refusal.isEmpty()) return confirmation.refusal;
    hi::WriteHandBack(*c.cn, c.owner, confirmation.trackingCode);
    return {};
  }
  std::optional<hi::DeliveredRow> listedAs(Counter& c, const QString& tracking) {
    hi::DeliveredListRequest request;
    request.fromDate = QStringLiteral("14050101");
    request.toDate = QStringLiteral("14051229");
    EXPECT_EQ(hi::RetrieveDeliveredList(*c.cn, hsim, {}, sessions, c.owner, request).message, QString());
    for (const hi::DeliveredRow& r : hi::DeliveredRows(*c.cn, c.owner))
      if (r.trackingCode == tracking) return r;
    return std::nullopt;
  }
  // The counter's lines of the health insurer's prescription in hand.
  static std::vector<qint64> insurerLines(const Counter& c) {
    std::vector<qint64> lines;
    db::Query q(*c.cn, "SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"");
    q.add(c.owner.userId).exec();
    while (q.next()) lines.push_back(q.value(0).toLongLong());
    return lines;
  }
  void checkEveryLine(Counter& c) { checkEveryLine(c, hsim, sessions); }
  static void checkEveryLine(Counter& c, hi::Client& client, hi::Sessions& s) {
    for (qint64 l : insurerLines(c)) ASSERT_EQ(hi::CheckLine(*c.cn, client, {}, s, c.owner, l), QString());
  }
  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
  // The first demo patient's social-security prescription fetched at the counter; its head.
  QString fetchSocialSecurity(Counter& k) {
    const auto& patient = ss::DemoPatients()[0];
    const ss::FetchResult f =
        ss::FetchByTrackingCode(*k.cn, ssim, token.token(), {}, k.owner, patient.nationalCode, patient.trackingCode);
    EXPECT_TRUE(f.replaced);
    return f.head.HeadEprscId;
  }
  // The head registered at the insurer by the counter, as F1 registers it: the request id.
  QString registerSocialSecurity(Counter& k, const QString& head) {
    const ss::PostRequest request = ss::BuildPostRequest(*k.cn, k.owner, head, QStringLiteral("1234"));
    const qint64 entry = journal::Begin(*k.cn, ss::kJournalService, ss::journal_op::kRegistration, head, k.owner.userId);
    ss::TPostPrescOut out;
    EXPECT_TRUE(ssim.PostPresc(request.in, token.token(), {}, out).ok());
    ss::SavedRegistration saved;
    saved.headId = head;
    saved.requestId = out.RequestId;
    journal::Accept(*k.cn, entry, out.RequestId, ss::RegistrationJournalText({out, saved, request.barcodeRows, entry}));
    EXPECT_EQ(ss::SaveRegistration(*k.cn, k.owner, out, saved, request.barcodeRows, entry), ss::SaveOutcome::kSaved);
    return out.RequestId;
  }

  qint64 drug = 0;
  HealthInsurer hsim;
  hi::Sessions sessions;
  SocialSecurity ssim;
  ss::AccessToken token;
};

TEST_P(OneSale, EveryEntryPathEndsInOneSaleAndARefusalNamingIt) {
  const struct {
    const char* what;
    Path path;
  } cases[] = {{"the delivered list", Path::kDeliveredList},
               {"the confirmation", Path::kConfirmation},
               {"the paper route", Path::kPaperRoute},
               {"the social-security result window", Path::kSocialSecurityResult}};
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  Counter& a = counters[0];
  Counter& b = counters[1];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Counter& k : counters) saleLine(k);
    QString identifier, service = dispensing::kHealthInsurerService;
    QString saleType = dispensing::sale_type::kHealthEmployees;
    switch (c.path) {
      case Path::kDeliveredList: {
        // Delivered at the insurer (row 880102, sequence 4001): viewing it writes its
        // sequence number, which is no confirmation this program holds.
        identifier = QStringLiteral("880102");
        for (Counter* k : {&a, &b}) {
          const std::optional<hi::DeliveredRow> row = listedAs(*k, identifier);
          ASSERT_TRUE(row);
          ASSERT_TRUE(hi::ViewDelivered(*k->cn, hsim, {}, sessions, k->owner, row->key).replaced);
          EXPECT_EQ(handBackHealth(*k), hi::kHandBackDeliveredNotConfirmed);
        }
        // Confirmed by this pharmacy earlier: the journal holds the confirmation applied,
        // with the lines the insurer confirmed as the confirmation keeps them.
        const qint64 id = journal::Begin(conn(), hi::kJournalService, hi::kJournalConfirmation, identifier, 99);
        journal::Accept(conn(), id, QStringLiteral("4001"),
                        QStringLiteral("{\"sequenceNumber\":4001,\"checkCode\":\"DLV-D-1\",\"lines\":["
                                       "{\"genericCode\":\"10038\",\"irc\":\"IRC100381\",\"covered\":\"2\",\"unitPrice\":\"9000\","
                                       "\"organisationShare\":\"12600\",\"insuredShare\":\"5400\",\"total\":\"18000\"},"
                                       "{\"genericCode\":\"10001\",\"irc\":\"IRC100012\",\"covered\":\"5\",\"unitPrice\":\"12000\","
                                       "\"organisationShare\":\"42000\",\"insuredShare\":\"18000\",\"total\":\"60000\"}]}"));
        {
          db::Transaction tx(conn());
          ASSERT_TRUE(journal::MarkApplied(conn(), id));
          tx.commit();
        }
        for (Counter* k : {&a, &b}) ASSERT_EQ(handBackHealth(*k), QString());
        break;
      }
      case Path::kConfirmation: {
        identifier = p.trackingCode;
        ASSERT_TRUE(hi::FetchPrescription(*a.cn, hsim, {}, sessions, a.owner, p.nationalCode, p.trackingCode).replaced);
        checkEveryLine(a);
        ASSERT_TRUE(hi::ConfirmPrescription(*a.cn, hsim, {}, sessions, a.owner).confirmed);
        // The other counter fetches it too; its hand-back takes the confirmation the journal holds.
        ASSERT_TRUE(hi::FetchPrescription(*b.cn, hsim, {}, sessions, b.owner, p.nationalCode, p.trackingCode).replaced);
        for (Counter* k : {&a, &b}) ASSERT_EQ(handBackHealth(*k), QString());
        break;
      }
      case Path::kPaperRoute: {
        const hi::SamadRequest physician{p.nationalCode, QString::number(hi::kDemoCouncilNumber),
                                         QStringLiteral("14050920"), QStringLiteral("doctor"), QStringLiteral("3")};
        ASSERT_EQ(hi::RequestSamadCode(*a.cn, hsim, {}, sessions, a.owner, physician).message, QString());
        db::ClearOperatorRows(*a.cn, "CINTERNET", a.owner.userId);
        const qint64 line = db::InsertRow(*a.cn, "CINTERNET",
                                          {{"OPRATO", a.owner.name}, {"OPRUID", a.owner.userId}, {"COD1", 0},
                                           {"COD5", "10001"}, {"NAME1", "IRC100011"}, {"NAMBER", 2},
                                           {"SALEINTERNET", 2}, {"a1", "T"}, {"a2", "IRC100011"},
                                           {"b5", "Once a day"}, {"TEDADROZE", 5}, {"a12", QString()}},
                                          "PRIMAR")
                                .toLongLong();
        ASSERT_EQ(hi::CheckPaperLine(*a.cn, hsim, {}, sessions, a.owner, line).message, QString());
        const hi::PaperConfirmResult confirmed = hi::ConfirmPaperPrescription(*a.cn, hsim, {}, sessions, a.owner);
        ASSERT_TRUE(confirmed.confirmed) << confirmed.message.toStdString();
        identifier = QString::number(confirmed.trackingCode);
        ASSERT_EQ(handBackHealth(a, true), QString());
        // The other counter finds it delivered in the insurer's list.
        const std::optional<hi::DeliveredRow> row = listedAs(b, identifier);
        ASSERT_TRUE(row);
        ASSERT_TRUE(hi::ViewDelivered(*b.cn, hsim, {}, sessions, b.owner, row->key).replaced);
        ASSERT_EQ(handBackHealth(b), QString());
        break;
      }
      case Path::kSocialSecurityResult: {
        service = dispensing::kSocialSecurityService;
        saleType = dispensing::sale_type::kSocialSecurityOrdinary;
        fetchSocialSecurity(b);
        const QString head = fetchSocialSecurity(a);
        // Registered by the first counter as F1 registers it.
        identifier = registerSocialSecurity(a, head);
        ASSERT_FALSE(HasFailure());
        // Both hand it back from the result window; the second counter's screen shows no
        // request id, the registration the journal keeps gives it.
        for (Counter* k : {&a, &b}) {
          const ss::HandBackResult r = ss::WriteHandBack(*k->cn, k->owner, ss::HandBackFrom::kResultWindow, head,
                                                         k == &a ? identifier : QString());
          ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
          ASSERT_EQ(r.requestId, identifier);
        }
        break;
      }
    }
    for (const Counter& k : counters)
      ASSERT_EQ(count("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ? AND \"DOZ1\" = ?", {k.owner.userId, identifier}), 1);
    const int salesBefore = count("SELECT COUNT(*) FROM \"C2\"");
    const QString stockBefore = goods::ReadStock(conn(), drug).value("SUPDRU").toString();

    registerBoth(saleType);

    const Counter& sold = a.result.registered() ? a : b;
    const Counter& refused = a.result.registered() ? b : a;
    ASSERT_TRUE(sold.result.registered());
    ASSERT_EQ(refused.result.status, RegistrationStatus::kPrescriptionSold) << refused.result.message.toStdString();
    EXPECT_EQ(refused.result.message, dispensing::kPrescriptionSoldBefore.arg(
                                          identifier, QString::number(sold.result.number), QStringLiteral("1405/09/20")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\" WHERE \"SERVICE\" = ? AND \"IDENTIFIER\" = ? AND \"NUMFA\" = ?",
                    {service, identifier, sold.result.number}),
              1);
    // The refusal changed nothing: the counter's line stays, the stock moved once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {refused.owner.userId}), 1);
    EXPECT_EQ(goods::ReadStock(conn(), drug).value("SUPDRU").toString().toDouble(), stockBefore.toDouble() - 1);
    ASSERT_TRUE(dispensing::SaleClaiming(conn(), service, identifier));
    EXPECT_EQ(dispensing::SaleClaiming(conn(), service, identifier)->number, sold.result.number);

    // The sale deleted in the archive (F3) frees the prescription: the other counter's
    // sale is registered now.
    const dispensing::archive::EditResult deleted = dispensing::archive::DeletePrescription(
        conn(), {sold.result.number, 0, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")});
    ASSERT_TRUE(deleted.done()) << deleted.message.toStdString();
    EXPECT_FALSE(dispensing::SaleClaiming(conn(), service, identifier));
    const Counter& other = refused;
    const RegistrationResult again = RegisterPrescription(*other.cn, header(other, saleType));
    ASSERT_TRUE(again.registered()) << again.message.toStdString();
    EXPECT_EQ(dispensing::SaleClaiming(conn(), service, identifier)->number, again.number);
  }
}

// A delivery, or a social-security registration, is withdrawn at the insurer only while
// no sale claims it: refused with the sale's number and nothing sent, whichever way the
// withdrawal starts (the list's "حذف نسخه", the service panel's check code, the
// social-security removal); the question of the list names the sales registered with its
// tracking code; deleting the sale in the archive lets the withdrawal go.
TEST_P(OneSale, AWithdrawalIsRefusedWhileASaleClaimsThePrescription) {
  Counter& a = counters[0];
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  // The health insurer: confirmed, handed back and sold.
  saleLine(a);
  ASSERT_TRUE(hi::FetchPrescription(*a.cn, hsim, {}, sessions, a.owner, p.nationalCode, p.trackingCode).replaced);
  checkEveryLine(a);
  const hi::ConfirmResult confirmed = hi::ConfirmPrescription(*a.cn, hsim, {}, sessions, a.owner);
  ASSERT_TRUE(confirmed.confirmed);
  ASSERT_EQ(handBackHealth(a), QString());
  const RegistrationResult sale = RegisterPrescription(*a.cn, header(a, dispensing::sale_type::kHealthEmployees));
  ASSERT_TRUE(sale.registered()) << sale.message.toStdString();
  // The insurer lists it delivered, with the confirmation's check code.
  hi::DeliveredRow row;
  row.trackingCode = p.trackingCode;
  row.checkCode = confirmed.checkCode;
  row.firstName = QStringLiteral("سارا");
  row.lastName = QStringLiteral("احمدي");
  const QString soldText = hi::kWithdrawalSold.arg(QString::number(sale.number), QStringLiteral("1405/09/20"));
  struct Route {
    const char* what;
    std::function<QString()> withdraw;
  };
  const Route routes[] = {
      {"the list's question", [&] { return hi::WithdrawalRefusal(*a.cn, row.checkCode, row.trackingCode); }},
      {"the service panel's check code",
       [&] { return hi::WithdrawByCheckCode(*a.cn, hsim, {}, sessions, a.owner, row.checkCode).message; }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.withdraw(), soldText);
  }
  EXPECT_EQ(hsim.calls(hi::Operation::kDelete), 0);

  // The social-security registration: registered, handed back and sold.
  saleLine(a);
  const QString head = fetchSocialSecurity(a);
  const QString requestId = registerSocialSecurity(a, head);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(ss::WriteHandBack(*a.cn, a.owner, ss::HandBackFrom::kResultWindow, head, requestId).refusal.isEmpty());
  const RegistrationResult socialSale =
      RegisterPrescription(*a.cn, header(a, dispensing::sale_type::kSocialSecurityOrdinary));
  ASSERT_TRUE(socialSale.registered()) << socialSale.message.toStdString();
  const ss::RemovalResult removal = ss::RemoveRegistration(*a.cn, ssim, token.token(), {}, requestId, std::nullopt, a.owner);
  EXPECT_EQ(removal.refusal, ss::kRemovalSold.arg(QString::number(socialSale.number), QStringLiteral("1405/09/20")));
  EXPECT_FALSE(removal.status.ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {requestId}), 1);

  // The health insurer's sale deleted in the archive: the withdrawal goes, and the
  // question names no sale.
  ASSERT_TRUE(dispensing::archive::DeletePrescription(
                  conn(), {sale.number, 0, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")})
                  .done());
  EXPECT_EQ(hi::WithdrawalRefusal(*a.cn, row.checkCode, row.trackingCode), QString());
  EXPECT_TRUE(hi::WithdrawalQuestion(row, hi::SalesOfDelivery(*a.cn, row)).endsWith(hi::kWithdrawalNoSale));
  const hi::WithdrawalResult w = hi::WithdrawByCheckCode(*a.cn, hsim, {}, sessions, a.owner, row.checkCode);
  EXPECT_TRUE(w.withdrawn) << w.message.toStdString();
  EXPECT_EQ(hsim.calls(hi::Operation::kDelete), 1);
}

// Each workstation's program talks to the service of its own: a registration made at one
// counter is withdrawn at the other, once; the counter that registered it, started again,
// finds it withdrawn, as the service would answer.
TEST_P(OneSale, ARegistrationIsWithdrawnOnceFromEitherCounter) {
  Counter& a = counters[0];
  Counter& b = counters[1];
  const QString head = fetchSocialSecurity(a);
  const QString requestId = registerSocialSecurity(a, head);
  ASSERT_FALSE(HasFailure());
  ss::Simulator atB(b.cn.get());
  ss::AccessToken tokenB;
  ASSERT_TRUE(tokenB.fetch(atB, ss::ReadCredentials(conn()), {}).isEmpty());
  const ss::RemovalResult removed = ss::RemoveRegistration(*b.cn, atB, tokenB.token(), {}, requestId, std::nullopt, b.owner);
  EXPECT_TRUE(removed.refusal.isEmpty()) << removed.refusal.toStdString();
  EXPECT_TRUE(removed.status.ok()) << removed.status.error.toStdString();

  ss::Simulator restartedA(a.cn.get());
  ss::AccessToken tokenA;
  ASSERT_TRUE(tokenA.fetch(restartedA, ss::ReadCredentials(conn()), {}).isEmpty());
  for (const QString& id : {requestId, QStringLiteral("SIM-R-999")}) {
    SCOPED_TRACE(id.toStdString());
    for (ss::Simulator* sim : {&restartedA, &atB}) {
      const QString& t = sim == &atB ? tokenB.token() : tokenA.token();
      journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRemoval, id);
      QString answer;
      const ss::CallStatus again = sim->RemovePresc(id, t, {}, answer);
      EXPECT_FALSE(again.ok());
      EXPECT_EQ(again.error, QStringLiteral("نسخه اي با اين شماره ثبت نشده است."));
    }
  }
}

// Both counters hand the prescription back; then one withdraws it at the insurer before
// either sold it (allowed: no sale claims it yet).  The other's registration is refused,
// naming the prescription, and writes nothing: a sale would claim what the insurer no
// longer holds.  Confirmed again, the prescription is sold as before.
TEST_P(OneSale, ASaleOfAPrescriptionWithdrawnSinceItsHandBackIsRefused) {
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  const auto& patient = ss::DemoPatients()[0];
  Counter& a = counters[0];
  Counter& b = counters[1];
  struct Case {
    const char* what;
    QString saleType;
    // Confirms (or registers), hands back at both counters, withdraws at the first;
    // returns the identifier the sale lines carry.
    std::function<QString()> handBackThenWithdraw;
    // Confirms (or registers) again and hands back at the second counter.
    std::function<void()> again;
  };
  const auto confirm = [&](Counter& k) {
    EXPECT_TRUE(hi::FetchPrescription(*k.cn, hsim, {}, sessions, k.owner, p.nationalCode, p.trackingCode).replaced);
    checkEveryLine(k);
    return hi::ConfirmPrescription(*k.cn, hsim, {}, sessions, k.owner);
  };
  QString head;
  const auto registerAt = [&](Counter& k) {
    head = fetchSocialSecurity(k);
    return registerSocialSecurity(k, head);
  };
  const Case cases[] = {
      {"the health insurer's delivery withdrawn by its check code", dispensing::sale_type::kHealthEmployees,
       [&] {
         const hi::ConfirmResult confirmed = confirm(a);
         EXPECT_TRUE(confirmed.confirmed);
         EXPECT_TRUE(hi::FetchPrescription(*b.cn, hsim, {}, sessions, b.owner, p.nationalCode, p.trackingCode).replaced);
         for (Counter* k : {&a, &b}) EXPECT_EQ(handBackHealth(*k), QString());
         const hi::WithdrawalResult w = hi::WithdrawByCheckCode(*a.cn, hsim, {}, sessions, a.owner, confirmed.checkCode);
         EXPECT_TRUE(w.withdrawn) << w.message.toStdString();
         return p.trackingCode;
       },
       [&] {
         const hi::ConfirmResult again = confirm(b);
         EXPECT_TRUE(again.confirmed) << again.message.toStdString();
         EXPECT_EQ(handBackHealth(b), QString());
       }},
      {"the social-security registration removed", dispensing::sale_type::kSocialSecurityOrdinary,
       [&] {
         const QString requestId = registerAt(a);
         for (Counter* k : {&a, &b}) {
           if (k == &b)
             EXPECT_TRUE(ss::FetchByTrackingCode(*b.cn, ssim, token.token(), {}, b.owner, patient.nationalCode,
                                                 patient.trackingCode)
                             .replaced);
           const ss::HandBackResult r =
               ss::WriteHandBack(*k->cn, k->owner, ss::HandBackFrom::kResultWindow, head, QString());
           EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
         }
         const ss::RemovalResult removal =
             ss::RemoveRegistration(*a.cn, ssim, token.token(), {}, requestId, std::nullopt, a.owner);
         EXPECT_TRUE(removal.refusal.isEmpty()) << removal.refusal.toStdString();
         EXPECT_TRUE(removal.status.ok());
         return requestId;
       },
       [&] {
         registerAt(b);
         const ss::HandBackResult r = ss::WriteHandBack(*b.cn, b.owner, ss::HandBackFrom::kResultWindow, head, QString());
         EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Counter& k : counters) saleLine(k);
    const QString identifier = c.handBackThenWithdraw();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(count("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ? AND \"DOZ1\" = ?", {b.owner.userId, identifier}), 1);
    const int salesBefore = count("SELECT COUNT(*) FROM \"C2\"");
    const QString stockBefore = goods::ReadStock(conn(), drug).value("SUPDRU").toString();

    const RegistrationResult refused = RegisterPrescription(*b.cn, header(b, c.saleType));
    EXPECT_EQ(refused.status, RegistrationStatus::kPrescriptionWithdrawn) << refused.message.toStdString();
    EXPECT_EQ(refused.message, dispensing::kPrescriptionWithdrawn.arg(identifier));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {b.owner.userId}), 1);
    EXPECT_EQ(goods::ReadStock(conn(), drug).value("SUPDRU").toString(), stockBefore);

    // Confirmed (registered) anew and handed back: sold.
    saleLine(b);
    c.again();
    const RegistrationResult sold = RegisterPrescription(*b.cn, header(b, c.saleType));
    ASSERT_TRUE(sold.registered()) << sold.message.toStdString();
    const QString soldAs = b.cn->scalar("SELECT \"DOZ1\" FROM \"C22\" WHERE \"NUMFA\" = ?", {sold.number}).toString();
    ASSERT_TRUE(dispensing::SaleClaiming(conn(), dispensing::ServiceOf(c.saleType == dispensing::sale_type::kHealthEmployees
                                                                           ? dispensing::PrescriptionOrigin::kHealthInsurer
                                                                           : dispensing::PrescriptionOrigin::kSocialSecurity),
                                         soldAs));
    // The next case starts with no claim.
    ASSERT_TRUE(dispensing::archive::DeletePrescription(
                    conn(), {sold.number, 0, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")})
                    .done());
  }
}

// A withdrawal at the insurer and a sale of the same prescription at the same moment, on
// two counters: the first counter withdraws what the second has handed back.  The routes:
// the health insurer's "حذف نسخه" by the check code, and the social-security removal.
class WithdrawalAndSale : public OneSale {
 protected:
  struct Route {
    const char* what;
    QString service, saleType;
    WithdrawalAtInsurer* atInsurer;
    std::function<QString()> confirmAndHandBack;  // confirmed at the first counter, handed back at the second
    std::function<void()> handBackAgain;          // at the second counter
    // At the first counter, on the connection given; true when withdrawn, the refusal in message.
    std::function<bool(db::Connection&, QString& message)> withdraw;
  };
  std::vector<Route> routes() {
    Counter& a = counters[0];
    Counter& b = counters[1];
    return {
        {"the health insurer's withdrawal", dispensing::kHealthInsurerService, dispensing::sale_type::kHealthEmployees,
         &hsim.withdrawal,
         [this, &a, &b] {
           const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
           EXPECT_TRUE(
               hi::FetchPrescription(*a.cn, hsim, {}, sessions, a.owner, p.nationalCode, p.trackingCode).replaced);
           checkEveryLine(a);
           const hi::ConfirmResult confirmed = hi::ConfirmPrescription(*a.cn, hsim, {}, sessions, a.owner);
           EXPECT_TRUE(confirmed.confirmed) << confirmed.message.toStdString();
           checkCode = confirmed.checkCode;
           EXPECT_TRUE(
               hi::FetchPrescription(*b.cn, hsim, {}, sessions, b.owner, p.nationalCode, p.trackingCode).replaced);
           EXPECT_EQ(handBackHealth(b), QString());
           return p.trackingCode;
         },
         [this, &b] { EXPECT_EQ(handBackHealth(b), QString()); },
         [this, &a](db::Connection& cn, QString& message) {
           const hi::WithdrawalResult w = hi::WithdrawByCheckCode(cn, hsim, {}, sessions, a.owner, checkCode);
           message = w.message;
           return w.withdrawn;
         }},
        {"the social-security removal", dispensing::kSocialSecurityService,
         dispensing::sale_type::kSocialSecurityOrdinary, &ssim.withdrawal,
         [this, &a, &b] {
           fetchSocialSecurity(b);
           ssHead = fetchSocialSecurity(a);
           requestId = registerSocialSecurity(a, ssHead);
           handBackSocialSecurity(b);
           return requestId;
         },
         [this, &b] { handBackSocialSecurity(b); },
         [this, &a](db::Connection& cn, QString& message) {
           const ss::RemovalResult r =
               ss::RemoveRegistration(cn, ssim, token.token(), {}, requestId, std::nullopt, a.owner);
           message = r.refusal.isEmpty() && !r.status.ok() ? ss::RefusalMessage(r.status) : r.refusal;
           return r.refusal.isEmpty() && r.status.ok();
         }},
    };
  }
  void handBackSocialSecurity(Counter& k) {
    const ss::HandBackResult r = ss::WriteHandBack(*k.cn, k.owner, ss::HandBackFrom::kResultWindow, ssHead, QString());
    EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
  }
  // What the second counter is told while the withdrawal is out: the journal's row of it.
  QString beingWithdrawn(const QString& identifier) {
    db::Query q(conn(), "SELECT \"WORKSTATION\", \"SENT_AT\" FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" IN "
                        "('withdrawal', 'removal') ORDER BY \"ID\" DESC");
    q.exec();
    if (!q.next()) return QStringLiteral("no withdrawal in the journal");
    return dispensing::PrescriptionBeingWithdrawnText(identifier, {q.value(0).toString(), q.value(1).toString()});
  }
  int withdrawalRows() {
    return count("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" IN ('withdrawal', 'removal')");
  }
  void deleteSale(qint64 number) {
    ASSERT_TRUE(dispensing::archive::DeletePrescription(
                    conn(), {number, 0, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")})
                    .done());
  }
  void TearDown() override {
    dispensing::SetAfterClaimHookForTesting({});
    journal::SetAcceptHookForTesting({});
    OneSale::TearDown();
  }

  QString checkCode, ssHead, requestId;
};

// The withdrawal goes out first; the second counter registers before its answer comes.
// While it is out the sale is refused, naming the workstation that sent it; what the
// insurer answered then decides: refused there, the sale goes through; withdrawn, the
// sale stays refused; an answer lost (the program stopped) holds the sale until the
// operator settles the withdrawal's row.
TEST_P(WithdrawalAndSale, ASaleWaitsForTheOutcomeOfAWithdrawalOutAtTheInsurer) {
  using Outcome = WithdrawalAtInsurer::Outcome;
  Counter& a = counters[0];
  Counter& b = counters[1];
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    saleLine(b);
    const QString identifier = route.confirmAndHandBack();
    ASSERT_FALSE(HasFailure());
    const int salesBefore = count("SELECT COUNT(*) FROM \"C2\"");
    const QString stockBefore = goods::ReadStock(conn(), drug).value("SUPDRU").toString();
    const struct {
      const char* what;
      Outcome outcome;
    } outcomes[] = {{"refused at the insurer", Outcome::kRefuses},
                    {"its answer lost", Outcome::kAnswerLost},
                    {"withdrawn", Outcome::kAccepts}};
    for (const auto& o : outcomes) {
      SCOPED_TRACE(o.what);
      RegistrationResult meanwhile;
      QString expected;
      route.atInsurer->reset();
      route.atInsurer->outcome = o.outcome;
      route.atInsurer->during = [&] {
        meanwhile = RegisterPrescription(*b.cn, header(b, route.saleType));
        expected = beingWithdrawn(identifier);
      };
      QString message;
      bool withdrawn = false;
      try {
        withdrawn = route.withdraw(*a.cn, message);
      } catch (const std::runtime_error&) {
        ASSERT_EQ(o.outcome, Outcome::kAnswerLost);
      }
      route.atInsurer->during = nullptr;
      EXPECT_EQ(route.atInsurer->sent, 1);
      EXPECT_EQ(meanwhile.status, RegistrationStatus::kPrescriptionWithdrawn) << meanwhile.message.toStdString();
      EXPECT_EQ(meanwhile.message, expected);
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore);
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 0);
      EXPECT_EQ(goods::ReadStock(conn(), drug).value("SUPDRU").toString(), stockBefore);

      RegistrationResult after = RegisterPrescription(*b.cn, header(b, route.saleType));
      switch (o.outcome) {
        case Outcome::kRefuses:
          EXPECT_FALSE(withdrawn);
          EXPECT_FALSE(message.isEmpty());
          break;
        case Outcome::kAnswerLost: {
          EXPECT_EQ(after.status, RegistrationStatus::kPrescriptionWithdrawn) << after.message.toStdString();
          EXPECT_EQ(after.message, beingWithdrawn(identifier));
          // Settled by the operator (looked up at the insurer: not withdrawn).
          const std::optional<journal::Entry> row =
              journal::Newest(conn(), route.service, route.service == dispensing::kHealthInsurerService
                                                          ? QStringLiteral("withdrawal")
                                                          : QStringLiteral("removal"),
                              route.service == dispensing::kHealthInsurerService ? checkCode : requestId);
          ASSERT_TRUE(row);
          EXPECT_EQ(row->state, journal::State::kSent);
          ASSERT_TRUE(journal::Drop(conn(), row->id));
          after = RegisterPrescription(*b.cn, header(b, route.saleType));
          break;
        }
        case Outcome::kAccepts:
          EXPECT_TRUE(withdrawn) << message.toStdString();
          EXPECT_EQ(after.status, RegistrationStatus::kPrescriptionWithdrawn) << after.message.toStdString();
          EXPECT_EQ(after.message, dispensing::kPrescriptionWithdrawn.arg(identifier));
          EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore);
          EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 0);
          EXPECT_EQ(goods::ReadStock(conn(), drug).value("SUPDRU").toString(), stockBefore);
          continue;
      }
      // Not withdrawn: the sale goes through and claims the prescription; deleted in the
      // archive, the prescription is handed back for the next outcome.
      ASSERT_TRUE(after.registered()) << after.message.toStdString();
      ASSERT_TRUE(dispensing::SaleClaiming(conn(), route.service, identifier));
      EXPECT_EQ(dispensing::SaleClaiming(conn(), route.service, identifier)->number, after.number);
      deleteSale(after.number);
      saleLine(b);
      route.handBackAgain();
      ASSERT_FALSE(HasFailure());
    }
  }
}

// The sale goes first: a withdrawal sent while its registration is still being written
// waits for it, is then refused naming the sale, and nothing goes to the insurer.
TEST_P(WithdrawalAndSale, AWithdrawalSentWhileASaleIsBeingRegisteredIsRefusedAndNotSent) {
  Counter& b = counters[1];
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    saleLine(b);
    const QString identifier = route.confirmAndHandBack();
    ASSERT_FALSE(HasFailure());
    route.atInsurer->reset();
    bool withdrawn = true;
    QString refusal;
    std::thread withdrawal;
    dispensing::SetAfterClaimHookForTesting([&](db::Connection&) {
      if (withdrawal.joinable()) return;
      withdrawal = std::thread([&] {
        auto cn = testdb_->connect();
        try {
          withdrawn = route.withdraw(*cn, refusal);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
      // Long enough for the withdrawal to reach the prescription's turn and wait there.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    const RegistrationResult sold = RegisterPrescription(*b.cn, header(b, route.saleType));
    ASSERT_TRUE(withdrawal.joinable());
    withdrawal.join();
    dispensing::SetAfterClaimHookForTesting({});
    ASSERT_TRUE(sold.registered()) << sold.message.toStdString();
    EXPECT_FALSE(withdrawn);
    const QString soldText = route.service == dispensing::kHealthInsurerService ? hi::kWithdrawalSold : ss::kRemovalSold;
    EXPECT_EQ(refusal, soldText.arg(QString::number(sold.number), QStringLiteral("1405/09/20")));
    EXPECT_EQ(route.atInsurer->sent, 0);
    EXPECT_EQ(withdrawalRows(), 0);
    ASSERT_TRUE(dispensing::SaleClaiming(conn(), route.service, identifier));
    EXPECT_EQ(dispensing::SaleClaiming(conn(), route.service, identifier)->number, sold.number);
  }
}

// The insurer withdrew the delivery but its answer could not be written here: the row
// stays "sent", the confirmation is given up all the same, and the sale is refused as
// withdrawn (not as a withdrawal still out, which no one could settle).  Fetched and confirmed
// again at the insurer (the same tracking code), the prescription is sold: a confirmation
// the insurer accepted after the withdrawal was sent ends that withdrawal's hold.
TEST_P(WithdrawalAndSale, AConfirmationAfterAWithdrawalWhoseAnswerWasNotWrittenEndsItsHold) {
  Counter& b = counters[1];
  const Route route = routes().front();
  ASSERT_EQ(route.service, dispensing::kHealthInsurerService);
  saleLine(b);
  const QString identifier = route.confirmAndHandBack();
  ASSERT_FALSE(HasFailure());
  journal::SetAcceptHookForTesting([](db::Connection& c, qint64 id) {
    const std::optional<journal::Entry> e = journal::Find(c, id);
    if (e && e->operation == hi::kJournalWithdrawal) throw db::DbError(QStringLiteral("the disk is full"));
  });
  QString message;
  EXPECT_TRUE(route.withdraw(*counters[0].cn, message)) << message.toStdString();
  journal::SetAcceptHookForTesting({});
  ASSERT_EQ(route.atInsurer->sent, 1);

  const RegistrationResult held = RegisterPrescription(*b.cn, header(b, route.saleType));
  EXPECT_EQ(held.status, RegistrationStatus::kPrescriptionWithdrawn) << held.message.toStdString();
  EXPECT_EQ(held.message, dispensing::kPrescriptionWithdrawn.arg(identifier));
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 0);

  saleLine(b);
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  ASSERT_TRUE(hi::FetchPrescription(*b.cn, hsim, {}, sessions, b.owner, p.nationalCode, p.trackingCode).replaced);
  checkEveryLine(b);
  const hi::ConfirmResult again = hi::ConfirmPrescription(*b.cn, hsim, {}, sessions, b.owner);
  ASSERT_TRUE(again.confirmed) << again.message.toStdString();
  ASSERT_EQ(handBackHealth(b), QString());
  const RegistrationResult sold = RegisterPrescription(*b.cn, header(b, route.saleType));
  ASSERT_TRUE(sold.registered()) << sold.message.toStdString();
  ASSERT_TRUE(dispensing::SaleClaiming(conn(), route.service, identifier));
  EXPECT_EQ(dispensing::SaleClaiming(conn(), route.service, identifier)->number, sold.number);
}

// A prescription handed back keeps the insurer's code: another code typed for it is
// refused and nothing is written; lines that carry another code by any other way make the
// registration refuse, with nothing stored; the insurer's own code, however typed, is
// taken, and the sale claims the prescription, so that the second counter's sale of it is
// refused even under a code of its own.  A counter that gives the prescription up (a new
// prescription) is free to type a paper prescription's code, which claims nothing.
TEST_P(OneSale, ACodeTypedOverAHandedBackPrescriptionIsRefusedAndItsSaleClaimsItOnce) {
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  Counter& a = counters[0];
  Counter& b = counters[1];
  struct Case {
    const char* what;
    QString service, saleType;
    std::function<QString()> handBackAtBoth;  // returns the identifier the lines carry
  };
  const Case cases[] = {
      {"the health insurer's confirmation", dispensing::kHealthInsurerService, dispensing::sale_type::kHealthEmployees,
       [&] {
         for (Counter* k : {&a, &b})
           EXPECT_TRUE(
               hi::FetchPrescription(*k->cn, hsim, {}, sessions, k->owner, p.nationalCode, p.trackingCode).replaced);
         checkEveryLine(a);
         EXPECT_TRUE(hi::ConfirmPrescription(*a.cn, hsim, {}, sessions, a.owner).confirmed);
         for (Counter* k : {&a, &b}) EXPECT_EQ(handBackHealth(*k), QString());
         return p.trackingCode;
       }},
      {"the social-security registration", dispensing::kSocialSecurityService,
       dispensing::sale_type::kSocialSecurityOrdinary,
       [&] {
         fetchSocialSecurity(b);
         const QString head = fetchSocialSecurity(a);
         const QString requestId = registerSocialSecurity(a, head);
         for (Counter* k : {&a, &b}) {
           const ss::HandBackResult r =
               ss::WriteHandBack(*k->cn, k->owner, ss::HandBackFrom::kResultWindow, head, QString());
           EXPECT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
         }
         return requestId;
       }},
  };
  const auto codes = [this](const Counter& k) {
    QStringList out;
    db::Query q(conn(), "SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = ? ORDER BY \"RID\"");
    q.add(k.owner.userId).exec();
    while (q.next()) out << q.value(0).toString();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Counter& k : counters) saleLine(k);
    const QString identifier = c.handBackAtBoth();
    ASSERT_FALSE(HasFailure());
    const int salesBefore = count("SELECT COUNT(*) FROM \"C2\"");
    const QString stockBefore = goods::ReadStock(conn(), drug).value("SUPDRU").toString();

    // Typed on the tracking-code panel: refused, the lines keep the insurer's code.
    const dispensing::StoredTrackingCode typed = dispensing::StoreTrackingCode(*a.cn, a.owner.userId, "PAPER-77");
    EXPECT_EQ(typed.refusal, dispensing::kHandedBackCodeRefused.arg(identifier, "PAPER-77"));
    EXPECT_EQ(typed.lines, 0);
    EXPECT_EQ(codes(a), QStringList{identifier});

    // Another code on a line by any other way: the registration refuses and stores nothing.
    a.cn->exec("UPDATE \"C\" SET \"DOZ1\" = 'PAPER-77' WHERE \"OPRUID\" = ?", {a.owner.userId});
    const RegistrationResult underAnother = RegisterPrescription(*a.cn, header(a, c.saleType));
    EXPECT_EQ(underAnother.status, RegistrationStatus::kTrackingCodeNotConfirmed) << underAnother.message.toStdString();
    EXPECT_EQ(underAnother.message, dispensing::kSaleCodeNotConfirmed.arg(identifier, "PAPER-77"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 0);
    EXPECT_EQ(codes(a), QStringList{"PAPER-77"});
    EXPECT_EQ(goods::ReadStock(conn(), drug).value("SUPDRU").toString(), stockBefore);

    // The insurer's own code, typed with blanks on a Persian keyboard, is taken: sold and claimed.
    QString persian = QStringLiteral("  ") + identifier + QStringLiteral(" ");
    for (QChar& ch : persian)
      if (ch.isDigit()) ch = QChar(0x06F0 + ch.digitValue());
    const dispensing::StoredTrackingCode own = dispensing::StoreTrackingCode(*a.cn, a.owner.userId, persian);
    EXPECT_EQ(own.refusal, QString());
    EXPECT_EQ(own.lines, 1);
    const RegistrationResult sold = RegisterPrescription(*a.cn, header(a, c.saleType));
    ASSERT_TRUE(sold.registered()) << sold.message.toStdString();
    EXPECT_EQ(conn().scalar("SELECT \"DOZ1\" FROM \"C22\" WHERE \"NUMFA\" = ?", {sold.number}).toString(), identifier);
    ASSERT_TRUE(dispensing::SaleClaiming(conn(), c.service, identifier));
    EXPECT_EQ(dispensing::SaleClaiming(conn(), c.service, identifier)->number, sold.number);

    // The second counter: its own code refused, and the insurer's refused as sold.
    EXPECT_FALSE(dispensing::StoreTrackingCode(*b.cn, b.owner.userId, "PAPER-78").refusal.isEmpty());
    const RegistrationResult again = RegisterPrescription(*b.cn, header(b, c.saleType));
    EXPECT_EQ(again.status, RegistrationStatus::kPrescriptionSold) << again.message.toStdString();
    EXPECT_EQ(again.message,
              dispensing::kPrescriptionSoldBefore.arg(identifier, QString::number(sold.number), "1405/09/20"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), salesBefore + 1);

    // Given up for a new prescription: a paper prescription's code is the counter's to type.
    dispensing::ClearPrescriptionWork(*b.cn, b.owner.userId);
    EXPECT_FALSE(dispensing::HandedBackPrescriptionInHand(*b.cn, b.owner.userId));
    saleLine(b);
    EXPECT_EQ(dispensing::StoreTrackingCode(*b.cn, b.owner.userId, "PAPER-78").lines, 1);
    const RegistrationResult paper = RegisterPrescription(*b.cn, header(b, c.saleType));
    ASSERT_TRUE(paper.registered()) << paper.message.toStdString();
    // Its sale claims the paper prescription's code as typed, beside the insurer's claim.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\""), 2);
    ASSERT_TRUE(dispensing::SaleClaiming(conn(), dispensing::kTypedCodeService, "PAPER-78"));
    EXPECT_EQ(dispensing::SaleClaiming(conn(), dispensing::kTypedCodeService, "PAPER-78")->number, paper.number);

    // The next case starts with no sale.
    for (qint64 n : {sold.number, paper.number})
      ASSERT_TRUE(dispensing::archive::DeletePrescription(
                      conn(), {n, 0, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")})
                      .done());
  }
}

// The hand correction of a line ("ثبت" of the line panel) keeps the organisation's
// payment of a line priced from the insurer's confirmation; the rest of the line may be
// corrected, and a line the insurer confirmed nothing of, or one after the prescription
// was given up, takes any payment typed.
TEST_P(OneSale, AHandCorrectionKeepsTheOrganisationsPaymentTheInsurerConfirmed) {
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  Counter& a = counters[0];
  saleLine(a);
  ASSERT_TRUE(hi::FetchPrescription(*a.cn, hsim, {}, sessions, a.owner, p.nationalCode, p.trackingCode).replaced);
  checkEveryLine(a);
  ASSERT_TRUE(hi::ConfirmPrescription(*a.cn, hsim, {}, sessions, a.owner).confirmed);
  ASSERT_EQ(handBackHealth(a), QString());
  ASSERT_GT(count("SELECT COUNT(*) FROM \"HANDED_BACK_SHARE\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001'",
                  {a.owner.userId}),
            0);
  const qint64 confirmed = conn().scalar("SELECT \"RID\" FROM \"C\" WHERE \"OPRUID\" = ?", {a.owner.userId}).toLongLong();
  const qint64 otc = testsupport::InsertGoods(conn(), {{"NAME1", "VITAMIN C"}, {"COD5", "99999"}, {"SALE1", 5000},
                                                 {"GROHKA", QStringLiteral("دارو")}, {"SUPDRU", "10"}},
                                   "COD1")
                         .toLongLong();
  const qint64 unconfirmed =
      db::InsertRow(conn(), "C",
                    {{"OPRUID", a.owner.userId}, {"OPRATO", a.owner.name}, {"RADEF", 2}, {"COD1", otc},
                     {"NAME1", "VITAMIN C"}, {"NAMBER", "1"}, {"SALE", 5000}, {"SALTOT", 5000}, {"SAHMSA", 0},
                     {"SAHMBE", 5000}, {"DOZ1", p.trackingCode}, {"MOSHAB", "-"}},
                    "RID")
          .toLongLong();
  const auto organisation = [&](qint64 rid) {
    return conn().scalar("SELECT \"SAHMSA\" FROM \"C\" WHERE \"RID\" = ?", {rid}).toLongLong();
  };
  const auto correct = [&](qint64 rid, common::Rials paid) {
    dispensing::LineCorrection c;
    c.total = 12000;
    c.organisation = paid;
    c.patient = 12000 - paid;
    c.instructions = QStringLiteral("روزي دو بار");
    return dispensing::CorrectLine(*a.cn, a.owner.userId, rid, c);
  };
  const common::Rials kept = organisation(confirmed);
  common::Rials shown = -1;
  dispensing::LineCorrection typedOver;
  typedOver.total = 12000;
  typedOver.organisation = kept + 1000;
  EXPECT_EQ(dispensing::CorrectLine(*a.cn, a.owner.userId, confirmed, typedOver, &shown),
            dispensing::LineCorrectionStatus::kConfirmedShare);
  EXPECT_EQ(shown, kept);
  EXPECT_EQ(organisation(confirmed), kept);
  const struct {
    const char* what;
    qint64 rid;
    common::Rials paid;
    dispensing::LineCorrectionStatus status;
    common::Rials stored;
  } taken[] = {{"the confirmed payment kept, the rest corrected", confirmed, kept,
                dispensing::LineCorrectionStatus::kCorrected, kept},
               {"a line the insurer confirmed nothing of: it claims nothing", unconfirmed, 7000,
                dispensing::LineCorrectionStatus::kNotInsurersLine, 0},
               {"nothing typed for it", unconfirmed, 0, dispensing::LineCorrectionStatus::kCorrected, 0}};
  for (const auto& t : taken) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(correct(t.rid, t.paid), t.status);
    EXPECT_EQ(organisation(t.rid), t.stored);
  }
  // Given up for a new prescription, nothing of the insurer's is in hand any more.
  dispensing::DropHandBack(*a.cn, a.owner.userId);
  EXPECT_EQ(correct(confirmed, kept + 1000), dispensing::LineCorrectionStatus::kCorrected);
  EXPECT_EQ(organisation(confirmed), kept + 1000);
}

// Goods without a generic code are no item's of an item confirmed for a generic code, even
// when the item names their goods code (the health insurer's list of delivered prescriptions
// writes the catalogue's first goods, «1», on every line it views): a line of them sells
// nothing of the confirmation, and the sale is refused, nothing registered or claimed.
TEST_P(OneSale, GoodsWithoutAGenericCodeClaimNothingOfAnItemConfirmedForAGenericCode) {
  Counter& a = counters[0];
  const qint64 lotion = testsupport::InsertGoods(conn(), {{"NAME1", "LOTION"}, {"SALE1", 50000},
                                                          {"GROHKA", QStringLiteral("آرايشي")}, {"SUPDRU", "5"}},
                                                 "COD1")
                            .toLongLong();
  db::ClearOperatorRows(*a.cn, "C", a.owner.userId);
  db::InsertRow(*a.cn, "C",
                {{"OPRUID", a.owner.userId}, {"OPRATO", a.owner.name}, {"RADEF", 1}, {"COD1", lotion},
                 {"NAME1", "LOTION"}, {"NAMBER", "1"}, {"SALE", 50000}, {"SALTOT", 50000}, {"SAHMSA", 30000},
                 {"SAHMBE", 20000}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", QStringLiteral("آرايشي")},
                 {"ARTICL", dispensing::kInsured}, {"MOSHAB", "-"}, {"DOZ1", "HI1002"}});
  dispensing::RecordHandBack(*a.cn, a.owner.userId,
                             {dispensing::PrescriptionOrigin::kHealthInsurer, QStringLiteral("HI1002"),
                              {testsupport::ConfirmedGoods(lotion, 1).shares(30000, 20000, 50000).line(1, "10038")}});
  EXPECT_FALSE(dispensing::PricedFromConfirmation(*a.cn, a.owner.userId, "HI1002", QString::number(lotion)));
  const RegistrationResult r = RegisterPrescription(*a.cn, header(a, dispensing::sale_type::kHealthEmployees));
  EXPECT_EQ(r.number, 0);
  EXPECT_EQ(r.status, RegistrationStatus::kLineNotInConfirmation);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\"", {}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM\"", {}), 0);
}

// A database holding two sales of one prescription before the claims were kept: the
// upgrade goes through, the first sale claims it, the second is left as it was and
// reported; a free sale carrying the code claims nothing; a third sale is refused.
TEST_P(OneSale, TheUpgradeKeepsTwoEarlierSalesOfOnePrescriptionAndClaimsTheFirst) {
  // The database as the program before the claims left it.
  std::vector<db::Migration> before;
  for (const db::Migration& m : migrations())
    if (!(m.module == QLatin1String(kModule) && m.version >= 8) && !(m.module == QLatin1String("dispensing") && m.version >= 3))
      before.push_back(m);
  testsupport::TestDatabase old(GetParam(), before);
  auto cn = old.connect();
  db::UpgradeSchema(*cn, before);
  ASSERT_FALSE(db::TableNames(*cn).contains(QStringLiteral("SALE_CLAIM")));
  const qint64 id = journal::Begin(*cn, hi::kJournalService, hi::kJournalConfirmation, QStringLiteral("HI1001"), 7);
  journal::Accept(*cn, id, QStringLiteral("1"), QStringLiteral("{\"sequenceNumber\":1}"));
  {
    db::Transaction tx(*cn);
    journal::MarkApplied(*cn, id);
    tx.commit();
  }
  const std::pair<qint64, QString> sales[] = {{11, dispensing::sale_type::kHealthEmployees},
                                              {12, dispensing::sale_type::kFreePrescription},
                                              {14, dispensing::sale_type::kHealthEmployees}};
  for (const auto& [number, saleType] : sales) {
    cn->exec("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"NOEFRO\", \"TARIKS\") VALUES (?, ?, ?, '1404/01/10')",
             {number, number, saleType});
    for (int line = 1; line <= 2; ++line)
      cn->exec("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"DOZ1\") VALUES (?, ?, 'HI1001')", {number, line});
  }
  db::UpgradeSchema(*cn, migrations());
  ASSERT_TRUE(dispensing::SaleClaiming(*cn, dispensing::kHealthInsurerService, "HI1001"));
  EXPECT_EQ(dispensing::SaleClaiming(*cn, dispensing::kHealthInsurerService, "HI1001")->number, 11);
  EXPECT_EQ(cn->scalar("SELECT COUNT(*) FROM \"SALE_CLAIM\"").toInt(), 1);
  EXPECT_EQ(cn->scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 3);
  // The list's question names both insured sales.
  hi::DeliveredRow row;
  row.trackingCode = "HI1001";
  EXPECT_EQ(hi::SalesOfDelivery(*cn, row), (std::vector<qint64>{11, 14}));

  // A third sale of it, handed back now, is refused with the first sale's number.
  Counter third{{7, testsupport::kLongOperatorName}, std::move(cn), {}};
  cn = nullptr;
  ASSERT_EQ(storeFees(*third.cn), QString());
  testsupport::InsertGoods(*third.cn, {{"COD1", drug}, {"NAME1", "AMOXI"}, {"SUPDRU", "5"}, {"GROHKA", QStringLiteral("دارو")}});
  saleLine(third);
  // The insurer confirmed the goods sold.
  dispensing::RecordHandBack(
      *third.cn, third.owner.userId,
      {dispensing::PrescriptionOrigin::kHealthInsurer, QStringLiteral("HI1001"),
       {testsupport::ConfirmedGoods(drug, 1).shares(8400, 3600, 12000)}});
  third.cn->exec("UPDATE \"C\" SET \"DOZ1\" = 'HI1001' WHERE \"OPRUID\" = ?", {third.owner.userId});
  const RegistrationResult r = RegisterPrescription(*third.cn, header(third, dispensing::sale_type::kHealthEmployees));
  EXPECT_EQ(r.status, RegistrationStatus::kPrescriptionSold);
  EXPECT_EQ(r.message, dispensing::kPrescriptionSoldBefore.arg("HI1001", "11", "1404/01/10"));
  EXPECT_EQ(third.cn->scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 3);
  // The two earlier sales of the prescription stay as they were sold; the second claims nothing.
  old.expectAuditFindings(
      {QStringLiteral("C2 NUMFA 14: the count of its SALE_CLAIM rows (its lines carry an identifier) is 0, expected 1"),
       QStringLiteral("C22 identifier HI1001: the count of sales carrying it is 2, expected 1 (NUMFA 11 and 14)")});
}

// An authenticity code delivered with a prescription the insurer confirmed is held no
// more, whether that prescription was sold or only handed back: the next fetch, the view
// of a delivered prescription and "delete all lines" go ahead.  A code registered for a
// prescription not yet confirmed is held: each of the three is refused naming it, and the
// lines and the code stay.  Each action on a pharmacy's database of its own, with a
// simulator of its own.
TEST_P(OneSale, APackCodeHoldsTheLinesOnlyUntilItsPrescriptionIsConfirmed) {
  enum class Action { kFetch, kView, kDeleteAll };
  const std::pair<const char*, Action> actions[] = {
      {"fetch", Action::kFetch}, {"view", Action::kView}, {"delete all", Action::kDeleteAll}};
  enum class Stage { kRegisteredNotConfirmed, kHandedBackNotSold, kSold };
  const std::pair<const char*, Stage> stages[] = {{"registered, not confirmed", Stage::kRegisteredNotConfirmed},
                                                  {"confirmed and handed back, not sold", Stage::kHandedBackNotSold},
                                                  {"confirmed, handed back and sold", Stage::kSold}};
  // The second prescription (one line) stands for the first two stages, the first for a sale.
  const hi::DemoPrescription& one = hi::DemoPrescriptions()[1];
  const hi::DemoPrescription& sold = hi::DemoPrescriptions()[0];
  int scan = 0;
  for (const auto& [actionName, action] : actions) {
    SCOPED_TRACE(actionName);
    if (action != Action::kFetch) freshSite();
    ASSERT_FALSE(HasFatalFailure());
    HealthInsurer sim;
    hi::Sessions s;
    ASSERT_TRUE(hi::StartSessions(sim, hi::ReadSettings(conn()), {}, s).ok());
    Counter& a = counters[0];
    const auto lineKeys = [&] { return insurerLines(a); };
    // A code of 20 characters registered for the last line in hand.
    const auto registerCode = [&] {
      const QString code = QStringLiteral("PACKCODE%1").arg(++scan, 12, 10, QLatin1Char('0'));
      const hi::PackCodeResult r =
          hi::RegisterPackCode(*a.cn, sim, {}, s, a.owner, lineKeys().back(), code, QStringLiteral("1"));
      EXPECT_EQ(r.message, QString());
      return r.row;
    };
    const auto fetched = [&](const hi::DemoPrescription& p) {
      ASSERT_TRUE(hi::FetchPrescription(*a.cn, sim, {}, s, a.owner, p.nationalCode, p.trackingCode).replaced);
      ASSERT_NO_FATAL_FAILURE(checkEveryLine(a, sim, s));
    };
    // The action, and what it says when it does nothing.
    const auto act = [&](const QString& fetchNext) -> std::pair<bool, QString> {
      switch (action) {
        case Action::kFetch: {
          const hi::DemoPrescription& p = fetchNext == one.trackingCode ? one : sold;
          const hi::FetchResult r = hi::FetchPrescription(*a.cn, sim, {}, s, a.owner, p.nationalCode, p.trackingCode);
          return {r.replaced, r.refusal()};
        }
        case Action::kView: {
          hi::DeliveredListRequest request;
          request.fromDate = QStringLiteral("14050101");
          request.toDate = QStringLiteral("14051229");
          EXPECT_EQ(hi::RetrieveDeliveredList(*a.cn, sim, {}, s, a.owner, request).message, QString());
          for (const hi::DeliveredRow& row : hi::DeliveredRows(*a.cn, a.owner))
            if (row.trackingCode == QLatin1String("880102")) {
              const hi::ViewResult r = hi::ViewDelivered(*a.cn, sim, {}, s, a.owner, row.key);
              return {r.replaced, r.message};
            }
          ADD_FAILURE() << "880102 not listed";
          return {false, QString()};
        }
        case Action::kDeleteAll: {
          const hi::DeleteAllResult r = hi::DeleteAllLines(*a.cn, a.owner);
          return {r.deleted > 0, r.message};
        }
      }
      return {false, QString()};
    };
    for (const auto& [stageName, stage] : stages) {
      SCOPED_TRACE(stageName);
      switch (stage) {
        case Stage::kRegisteredNotConfirmed: {
          ASSERT_NO_FATAL_FAILURE(fetched(one));
          const qint64 code = registerCode();
          const std::vector<qint64> lines = lineKeys();
          const auto [went, said] = act(sold.trackingCode);
          EXPECT_FALSE(went);
          EXPECT_EQ(said, hi::kCodesStillHeld.arg(1));
          EXPECT_EQ(lineKeys(), lines);
          EXPECT_EQ(hi::StoredHeader(*a.cn, a.owner)->trackingCode, one.trackingCode);
          // Given back, it holds nothing; the prescription goes on to its confirmation.
          ASSERT_TRUE(hi::ReactivatePackCode(*a.cn, sim, {}, s, a.owner, code).released);
          continue;
        }
        case Stage::kHandedBackNotSold:
          registerCode();
          ASSERT_TRUE(hi::ConfirmPrescription(*a.cn, sim, {}, s, a.owner).confirmed);
          saleLine(a);
          ASSERT_EQ(handBackHealth(a), QString());
          break;
        case Stage::kSold: {
          ASSERT_NO_FATAL_FAILURE(fetched(sold));
          registerCode();
          ASSERT_TRUE(hi::ConfirmPrescription(*a.cn, sim, {}, s, a.owner).confirmed);
          saleLine(a);
          ASSERT_EQ(handBackHealth(a), QString());
          const RegistrationResult r = RegisterPrescription(*a.cn, header(a, dispensing::sale_type::kHealthEmployees));
          ASSERT_TRUE(r.registered()) << r.message.toStdString();
          break;
        }
      }
      ASSERT_EQ(db::CountOperatorRows(*a.cn, "insurer_pack_code", a.owner.userId), 1);
      const auto [went, said] = act(stage == Stage::kSold ? one.trackingCode : sold.trackingCode);
      EXPECT_TRUE(went) << said.toStdString();
      EXPECT_EQ(said, QString());
    }
  }
}

// The health insurer (here its simulator, given the site's database as each workstation's
// is) answers the view of any delivery confirmed at this pharmacy with the lines it
// confirmed, electronically or on paper, at this counter or the other: the view replaces
// the lines in hand, and the hand-back takes the confirmed shares.  A hand-back of a
// confirmed prescription none of whose confirmed lines is in hand is refused, saying so.
// Once the other counter withdrew the delivery, a new confirmation of the prescription is
// accepted.
TEST_P(OneSale, TheViewOfADeliveryConfirmedAtThisPharmacyShowsItsConfirmedLinesAtEitherCounter) {
  enum class Way { kElectronic, kPaper };
  const std::pair<const char*, Way> ways[] = {{"confirmed electronically", Way::kElectronic},
                                              {"confirmed on paper", Way::kPaper}};
  const std::pair<const char*, int> viewers[] = {{"viewed where confirmed", 0}, {"viewed at the other counter", 1}};
  // Each workstation's simulator on its own connection to the site's database.
  hi::Simulator simA(counters[0].cn.get()), simB(counters[1].cn.get());
  hi::Sessions sa, sb;
  ASSERT_TRUE(hi::StartSessions(simA, hi::ReadSettings(*counters[0].cn), {}, sa).ok());
  ASSERT_TRUE(hi::StartSessions(simB, hi::ReadSettings(*counters[1].cn), {}, sb).ok());
  for (const auto& [wayName, way] : ways)
    for (const auto& [viewerName, viewer] : viewers) {
      SCOPED_TRACE(std::string(wayName) + ", " + viewerName);
      // A prescription of its own for each: the first, or the second, of the demonstration.
      const hi::DemoPrescription& p = hi::DemoPrescriptions()[size_t(viewer)];
      for (const Counter& k : counters) dispensing::ClearPrescriptionWork(*k.cn, k.owner.userId);
      Counter& a = counters[0];
      Counter& v = counters[viewer];
      hi::Simulator& simV = viewer == 0 ? simA : simB;
      hi::Sessions& sv = viewer == 0 ? sa : sb;
      QString tracking;
      int confirmedLines = 0;
      if (way == Way::kElectronic) {
        ASSERT_TRUE(hi::FetchPrescription(*a.cn, simA, {}, sa, a.owner, p.nationalCode, p.trackingCode).replaced);
        ASSERT_NO_FATAL_FAILURE(checkEveryLine(a, simA, sa));
        ASSERT_TRUE(hi::ConfirmPrescription(*a.cn, simA, {}, sa, a.owner).confirmed);
        tracking = p.trackingCode;
        // The lines the insurer covers (the first prescription's fourth it does not).
        confirmedLines = a.cn->scalar("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"a7\" > 0",
                                      {a.owner.userId})
                             .toInt();
        ASSERT_GT(confirmedLines, 0);
      } else {
        const hi::SamadRequest physician{p.nationalCode, QString::number(hi::kDemoCouncilNumber),
                                         QStringLiteral("14050920"), QStringLiteral("doctor"), QStringLiteral("3")};
        ASSERT_EQ(hi::RequestSamadCode(*a.cn, simA, {}, sa, a.owner, physician).message, QString());
        db::ClearOperatorRows(*a.cn, "CINTERNET", a.owner.userId);
        const qint64 line = db::InsertRow(*a.cn, "CINTERNET",
                                          {{"OPRATO", a.owner.name}, {"OPRUID", a.owner.userId}, {"COD1", 0},
                                           {"COD5", "10001"}, {"NAME1", "IRC100011"}, {"NAMBER", 2},
                                           {"SALEINTERNET", 2}, {"a1", "T"}, {"a2", "IRC100011"},
                                           {"b5", "Once a day"}, {"TEDADROZE", 5}, {"a12", QString()}},
                                          "PRIMAR")
                                .toLongLong();
        ASSERT_EQ(hi::CheckPaperLine(*a.cn, simA, {}, sa, a.owner, line).message, QString());
        const hi::PaperConfirmResult confirmed = hi::ConfirmPaperPrescription(*a.cn, simA, {}, sa, a.owner);
        ASSERT_TRUE(confirmed.confirmed) << confirmed.message.toStdString();
        tracking = QString::number(confirmed.trackingCode);
        confirmedLines = 1;
      }
      // The viewer's list shows it delivered; its view brings the confirmed lines.
      hi::DeliveredListRequest request;
      request.fromDate = QStringLiteral("14050101");
      request.toDate = QStringLiteral("14051229");
      ASSERT_EQ(hi::RetrieveDeliveredList(*v.cn, simV, {}, sv, v.owner, request).message, QString());
      std::optional<hi::DeliveredRow> row;
      for (const hi::DeliveredRow& r : hi::DeliveredRows(*v.cn, v.owner))
        if (r.trackingCode == tracking) row = r;
      ASSERT_TRUE(row);
      const hi::ViewResult view = hi::ViewDelivered(*v.cn, simV, {}, sv, v.owner, row->key);
      ASSERT_TRUE(view.replaced) << view.message.toStdString();
      EXPECT_EQ(view.lines, confirmedLines);
      EXPECT_EQ(db::CountOperatorRows(*v.cn, "CINTERNET", v.owner.userId), confirmedLines);
      // Without its lines nothing of it would be priced from the confirmation.
      ASSERT_EQ(hi::DeleteAllLines(*v.cn, v.owner).message, QString());
      EXPECT_EQ(handBackHealth(v), hi::kHandBackNoConfirmedLine.arg(tracking));
      EXPECT_FALSE(dispensing::HandedBackPrescriptionInHand(*v.cn, v.owner.userId));
      ASSERT_TRUE(hi::ViewDelivered(*v.cn, simV, {}, sv, v.owner, row->key).replaced);
      saleLine(v);
      ASSERT_EQ(handBackHealth(v), QString());
      const std::optional<dispensing::PrescriptionInHand> inHand =
          dispensing::HandedBackPrescriptionInHand(*v.cn, v.owner.userId);
      ASSERT_TRUE(inHand);
      EXPECT_EQ(inHand->identifier, tracking);
      EXPECT_GT(v.cn->scalar("SELECT COUNT(*) FROM \"HANDED_BACK_SHARE\" WHERE \"OPRUID\" = ?", {v.owner.userId})
                    .toInt(),
                0)
          << "the confirmed shares go back with it";
      if (way != Way::kElectronic || viewer != 1) continue;
      // Withdrawn at the other counter, the prescription is confirmed anew where it was.
      dispensing::ClearPrescriptionWork(*v.cn, v.owner.userId);
      const hi::WithdrawalResult withdrawn = hi::WithdrawDelivery(*v.cn, simV, {}, sv, v.owner, row->key, request);
      ASSERT_TRUE(withdrawn.withdrawn) << withdrawn.message.toStdString();
      ASSERT_TRUE(hi::FetchPrescription(*a.cn, simA, {}, sa, a.owner, p.nationalCode, p.trackingCode).replaced);
      ASSERT_NO_FATAL_FAILURE(checkEveryLine(a, simA, sa));
      const hi::ConfirmResult again = hi::ConfirmPrescription(*a.cn, simA, {}, sa, a.owner);
      EXPECT_TRUE(again.confirmed) << again.message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, OneSale, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, WithdrawalAndSale, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
