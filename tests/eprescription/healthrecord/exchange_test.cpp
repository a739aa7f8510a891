// The health-information exchange: the message, the retrieval of a period, the exchange
// log and the send run against a stand-in exchange on loopback.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

#include "common/core/outside_services.h"
#include "db/settings.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_message.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "eprescription/healthrecord/core/exchange_run.h"
#include "eprescription/healthrecord/core/exchange_security.h"
#include "eprescription/healthrecord/core/exchange_settings.h"
#include "tests/eprescription/healthrecord/exchange_fixture.h"
#include "platform/clock.h"
#include "tests/support/long_names.h"

namespace {

using namespace eprescription::healthrecord::exchange;
using Json = nlohmann::ordered_json;
using namespace exchangetest;

std::vector<std::string> Keys(const Json& o) {
  std::vector<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
  return k;
}

SiteIdentifiers Site() { return {"hix.test", "Provider", "MC-AGENCY", "DRUG-AGENCY", "NATIONAL-AGENCY"}; }

ExchangeSettings Settings() {
  ExchangeSettings s;
  s.pharmacyId = QStringLiteral("  778899  ");
  s.pharmacyCode = QStringLiteral("12345678");
  s.directorCode = QStringLiteral("55555");
  s.founderCode = QStringLiteral("66666");
  s.dispenserCode = QStringLiteral("0012345678");
  return s;
}

ExchangePrescription Prescription(int lines = 2) {
  ExchangePrescription p;
  p.number = 71;
  p.date = QStringLiteral("1402/01/20");
  p.time = QStringLiteral("09:30:00");
  p.saleType = QStringLiteral("كميته امداد عادي");
  p.councilNumber = QStringLiteral("12345");
  p.speciality = QStringLiteral("ماما");
  p.insuredNumber = QStringLiteral("0012345678");
  p.bookletValidity = QStringLiteral("1402/06/31");
  p.pageNumber = QStringLiteral("12");
  p.total = QStringLiteral("150000");
  p.technicalFee = QStringLiteral("20000");
  p.patientShare = QStringLiteral("45000");
  for (int i = 1; i <= lines; ++i)
    p.lines.push_back({i, QStringLiteral("1234%1").arg(i), QStringLiteral("2.00"), QStringLiteral("100000"),
                       QStringLiteral("70000"), QStringLiteral("30000")});
  return p;
}

Json Parsed(const ExchangePrescription& p, const ExchangeSettings& s = Settings()) {
  return Json::parse(MessageText(Payload(p, s, Site()), {s.pharmacyId.trimmed(), "20230409090507042", "ENC"}));
}

// The message parsed back: members in the exchange's order, numbers as numbers, the
// dates with hyphens, Persian as stored.
TEST(ExchangeMessage, ParsedBackMemberByMember) {
  const ExchangePrescription p = Prescription();
  const std::string text = MessageText(Payload(p, Settings(), Site()), {"778899", "20230409090507042", "ENC"});
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
  const Json m = Json::parse(text);
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"payload", "payloadClass", "type", "senderId", "plainId", "encryptedId",
                                               "receiverId", "service", "action", "version", "timeout"}));
  EXPECT_EQ(m["payloadClass"], "hix.microserver.prescription.message.DispensedPrescriptionRequest");
  EXPECT_EQ(m["senderId"], "778899");
  EXPECT_EQ(m["receiverId"], "14554455");
  EXPECT_EQ(m["timeout"], "30");
  const Json& pl = m["payload"];
  EXPECT_EQ(Keys(pl), (std::vector<std::string>{"originVo", "admissionInfo", "insuranceInfo", "prescriptionCostInfo",
                                                "medicationsInfo", "combinationalMedicationsInfo",
                                                "medicalEquipmentsInfo", "patientInfo", "pharmacyInfo",
                                                "prescriptionDate", "therapyDuration"}));
  EXPECT_EQ(pl["admissionInfo"]["admissionDate"]["dateContent"], "1402-01-20");
  EXPECT_TRUE(pl["admissionInfo"]["admissionDate"]["dateCalendarType"].is_number_integer());
  EXPECT_TRUE(pl["admissionInfo"]["healthCenterInfo"]["healthCenterId"].is_null());
  const Json& doctor = pl["admissionInfo"]["healthCenterInfo"]["attendingDoctorInfo"];
  EXPECT_EQ(doctor["medicalCouncilCode"]["content"], "12345");
  EXPECT_EQ(doctor["medicalCouncilCode"]["schemaAgency"], "MC-AGENCY");
  EXPECT_EQ(doctor["speciality"], 111381);
  const Json& ins = pl["insuranceInfo"];
  EXPECT_EQ(Keys(ins), (std::vector<std::string>{"insuranceNumber", "insuranceBookletExpirationDate",
                                                 "insuranceBookletPageNumber", "insuranceOrganizationCode",
                                                 "haveSupplementaryInsurance"}));
  EXPECT_EQ(ins["insuranceNumber"]["schemaAgency"], "");
  EXPECT_EQ(ins["insuranceBookletExpirationDate"]["dateContent"], "1402-06-31");
  EXPECT_EQ(ins["insuranceBookletPageNumber"], 12);
  EXPECT_EQ(ins["insuranceOrganizationCode"], 4);
  EXPECT_EQ(ins["haveSupplementaryInsurance"], false);
  const Json& cost = pl["prescriptionCostInfo"];
  EXPECT_EQ(Keys(cost), (std::vector<std::string>{"totalCost", "technicalCost", "discount", "otherExpense", "tax",
                                                  "payableByPatient", "automation", "subsidy",
                                                  "internetConfirmation"}));
  EXPECT_EQ(cost["totalCost"], (Json{{"content", 150000}, {"currencyCode", 0}}));
  EXPECT_EQ(cost["payableByPatient"]["content"], 45000);
  EXPECT_EQ(cost["otherExpense"]["titleOfMedicalExpenses"]["content"], "بسته بندي");
  ASSERT_EQ(pl["medicationsInfo"].size(), 2u);
  const Json& line = pl["medicationsInfo"][1];
  EXPECT_EQ(Keys(line), (std::vector<std::string>{"acceptedMedicationItemInfo", "checkedOutMedicationItemInfo",
                                                  "useSubstitutionMedication"}));
  EXPECT_EQ(line["acceptedMedicationItemInfo"]["genericCode"]["content"], "12342");
  EXPECT_EQ(line["acceptedMedicationItemInfo"]["frequencyUsage"]["content"], "سه بار در روز");
  EXPECT_EQ(line["acceptedMedicationItemInfo"]["medicationCount"]["content"], 2);
  EXPECT_TRUE(line["acceptedMedicationItemInfo"]["medicationCount"]["content"].is_number_integer());
  const Json& out = line["checkedOutMedicationItemInfo"];
  EXPECT_EQ(out["nationalDrugCode"]["schemaAgency"], "DRUG-AGENCY");
  EXPECT_EQ(out["medicationDeliverDate"]["dateContent"], "1402-01-20");
  EXPECT_EQ(Keys(out["costs"]), (std::vector<std::string>{"totalCost", "insuranceContribution", "patientContribution",
                                                           "differenceOfInsuranceCoverAndPrice",
                                                           "supplementaryContribution", "payableByPatient"}));
  EXPECT_EQ(out["costs"]["totalCost"]["content"], 100000);
  EXPECT_EQ(out["costs"]["insuranceContribution"]["content"], 70000);
  EXPECT_EQ(out["costs"]["payableByPatient"]["content"], 30000);
  EXPECT_EQ(pl["patientInfo"], (Json{{"fullName", Json::object()}, {"patientId", Json::object()},
                                     {"attendantId", Json::object()}}));
  EXPECT_EQ(pl["pharmacyInfo"]["pharmacyCode"]["content"], "12345678");
  EXPECT_EQ(pl["pharmacyInfo"]["technicalDirectorInfo"]["tMedicalCouncilCode"]["content"], "55555");
  EXPECT_TRUE(pl["pharmacyInfo"]["technicalDirectorInfo"]["deputy"].is_null());
  EXPECT_EQ(pl["pharmacyInfo"]["dispenserInfo"]["schemaAgency"], "NATIONAL-AGENCY");
  EXPECT_EQ(pl["prescriptionDate"]["dateContent"], "1402-01-20");
  EXPECT_EQ(pl["therapyDuration"], 0);
  // Two lines, one comma between them; no lines, an empty array.
  const std::string two = m["payload"]["medicationsInfo"].dump();
  size_t between = 0;
  for (size_t at = two.find("},{\"acceptedMedicationItemInfo\""); at != std::string::npos;
       at = two.find("},{\"acceptedMedicationItemInfo\"", at + 1))
    ++between;
  EXPECT_EQ(between, 1u);
  ExchangePrescription none = Prescription(0);
  none.date = QStringLiteral("1402/02/05");
  const Json empty = Parsed(none);
  EXPECT_TRUE(empty["payload"]["medicationsInfo"].is_array());
  EXPECT_TRUE(empty["payload"]["medicationsInfo"].empty());
  EXPECT_EQ(empty["payload"]["prescriptionDate"]["dateContent"], "1402-02-05");
}

TEST(ExchangeMessage, SpecialityAndInsurerTables) {
  const struct {
    const char* speciality;
    int code;
  } specialities[] = {{"ماما", 111381},
                      {"", 171166},
                      {"طب سنتي", 171166},
                      {"بيماريهاي عفوني وگرمسيري", 171174},
                      {"بيماريهاي قلب و عروق", 171174},
                      {"اورولوژي (جراحي كليه و مج", 171255},
                      {"عمومي", 151212}};
  for (const auto& c : specialities)
    EXPECT_EQ(SpecialityCode(QString::fromUtf8(c.speciality)), c.code) << c.speciality;
  const struct {
    const char* saleType;
    std::optional<int> code;
  } insurers[] = {{"كميته امداد عادي", 4},
                  {"تامين اجتماعي-مامايي", 1},
                  {"نيروهاي مسلح جانباز*", 3},
                  {"خدمات درماني-كاركنان دولت-بيمارن خاص*", 2},
                  {"MS تامين اجتماعي-بيماران خاص مبتلا به", 1},
                  {"آزاد", std::nullopt}};
  for (const auto& c : insurers) EXPECT_EQ(InsurerCode(QString::fromUtf8(c.saleType)), c.code) << c.saleType;
  // A starred twin's message carries its base's code, not the previous message's.
  ExchangePrescription twin = Prescription();
  twin.saleType = QStringLiteral("تامين اجتماعي-بيماران عادي*");
  EXPECT_EQ(Parsed(Prescription())["payload"]["insuranceInfo"]["insuranceOrganizationCode"], 4);
  EXPECT_EQ(Parsed(twin)["payload"]["insuranceInfo"]["insuranceOrganizationCode"], 1);
}

// Quotes, backslashes and control characters in stored texts are escaped.
TEST(ExchangeMessage, QuotesStillGiveValidJson) {
  ExchangePrescription p = Prescription();
  p.speciality = QStringLiteral("جراحي \"عمومي\"");
  p.councilNumber = QStringLiteral("12\"34\\5\r\n");
  ExchangeSettings s = Settings();
  s.pharmacyCode = QStringLiteral("\"}],");
  Json m;
  ASSERT_NO_THROW(m = Parsed(p, s));
  EXPECT_EQ(m["payload"]["admissionInfo"]["healthCenterInfo"]["attendingDoctorInfo"]["speciality"], 171166);
  EXPECT_EQ(m["payload"]["admissionInfo"]["healthCenterInfo"]["attendingDoctorInfo"]["medicalCouncilCode"]["content"],
            "12\"34\\5\r\n");
  EXPECT_EQ(m["payload"]["pharmacyInfo"]["pharmacyCode"]["content"], "\"}],");
}

TEST(ExchangeMessage, PrescriptionsThatCannotBeSentAreListed) {
  const struct {
    const char* what;
    void (*spoil)(ExchangePrescription&);
  } cases[] = {
      {"no page number", [](ExchangePrescription& p) { p.pageNumber.clear(); }},
      {"page number not a number", [](ExchangePrescription& p) { p.pageNumber = QStringLiteral("12a"); }},
      {"short date", [](ExchangePrescription& p) { p.date = QStringLiteral("1402/1/20"); }},
      {"short validity", [](ExchangePrescription& p) { p.bookletValidity.clear(); }},
      {"no line amount", [](ExchangePrescription& p) { p.lines[1].total.clear(); }},
      {"sale type not reported", [](ExchangePrescription& p) { p.saleType = QStringLiteral("آزاد"); }},
  };
  EXPECT_TRUE(Refusals(Prescription()).isEmpty());
  for (const auto& c : cases) {
    ExchangePrescription p = Prescription();
    c.spoil(p);
    EXPECT_EQ(Refusals(p).size(), 1) << c.what;
  }
  ExchangePrescription p = Prescription();
  p.lines[1].total.clear();
  EXPECT_TRUE(Refusals(p).first().contains(QStringLiteral("رديف 2"))) << Refusals(p).first().toStdString();
}

TEST(ExchangeMessage, PlainIdHasSeventeenDigits) {
  const QDate day(2026, 1, 2);
  EXPECT_EQ(PlainId(QDateTime(day, QTime(9, 5, 7, 42))), QStringLiteral("20260102090507042"));
  EXPECT_EQ(PlainId(QDateTime(day, QTime(0, 0, 0, 5))), QStringLiteral("20260102000000005"));
  EXPECT_EQ(PlainId(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59, 999))).size(), 17);
}

TEST(ExchangeMessage, AcceptedMarker) {
  const struct {
    const char* answer;
    bool accepted;
  } cases[] = {{"{\"type\":\"ordinary\",\"x\":1}", true},
               {"  {\"Type\":\"Ordinary\"}\r\n", true},
               {"{\"TYPE\": \"ORDINARY\"}", false},
               {"{\"TYPE\" :\"ORDINARY\"}", false},
               {"{\"type\":\"ERROR\"}", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAccepted(QString::fromUtf8(c.answer)), c.accepted) << c.answer;
}

class ExchangeTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return ExchangeModules(); }

  // Prescription `number` with one insured drug line.
  void prescription(const Header& h) {
    InsertHeader(conn(), h);
    InsertLine(conn(), h.number, 1, drug_ ? drug_ : (drug_ = InsertGoods(conn(), QStringLiteral("12345"))));
  }
  static RetrievalRange Range(const char* from, const char* to, const char* fromTime = "00:00:00",
                              const char* toTime = "23:59:59") {
    RetrievalRange r;
    r.fromDate = QLatin1String(from);
    r.toDate = QLatin1String(to);
    r.fromTime = QLatin1String(fromTime);
    r.toTime = QLatin1String(toTime);
    return r;
  }
  static std::vector<qint64> Numbers(const Retrieval& r) {
    std::vector<qint64> n;
    for (const auto& p : r.prescriptions) n.push_back(p.number);
    return n;
  }
  qint64 drug_ = 0;
};

TEST_P(ExchangeTest, TimeRangeOverThreeDaysKeepsTheMornings) {
  const char* days[] = {"1402/01/19", "1402/01/20", "1402/01/21", "1402/01/22", "1402/01/23"};
  const char* times[] = {"07:59:59", "08:00:00", "10:15:00", "12:00:00", "12:00:01", "17:30:00"};
  qint64 n = 0;
  for (const char* d : days)
    for (const char* t : times) {
      Header h;
      h.number = ++n;
      h.date = QLatin1String(d);
      h.time = QLatin1String(t);
      prescription(h);
    }
  const Retrieval r = Retrieve(conn(), Range("1402/01/20", "1402/01/22", "08:00:00", "12:00:00"));
  // Days 2..4, times 2..4 of each: numbers 8..10, 14..16, 20..22, in date and time order.
  EXPECT_EQ(Numbers(r), (std::vector<qint64>{8, 9, 10, 14, 15, 16, 20, 21, 22}));
  EXPECT_EQ(r.prescriptions[0].date, QStringLiteral("1402/01/20"));
  EXPECT_EQ(r.prescriptions[0].time, QStringLiteral("08:00:00"));
}

TEST_P(ExchangeTest, EachReportedSaleTypeIsTakenAndOthersAreNot) {
  qint64 n = 0;
  for (const QString& type : ReportedSaleTypes()) {
    Header h;
    h.number = ++n;
    h.saleType = type;
    prescription(h);
  }
  Header twin;
  twin.number = 100;
  twin.saleType = QStringLiteral("كميته امداد عادي*");
  prescription(twin);
  for (const char* other : {"آزاد", "بيمه ايران", "خدمات درماني-ايرانيان"}) {
    Header h;
    h.number = ++n + 200;
    h.saleType = QString::fromUtf8(other);
    prescription(h);
  }
  const Retrieval r = Retrieve(conn(), Range("1402/01/01", "1402/12/29"));
  std::vector<qint64> expected;
  for (qint64 i = 1; i <= ReportedSaleTypes().size(); ++i) expected.push_back(i);
  expected.push_back(100);
  std::vector<qint64> got = Numbers(r);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

// A prescription with an insured goods item whose generic code is zero stays out; the
// same code on an item outside insurance does not matter.
TEST_P(ExchangeTest, InsuredItemOfGenericCodeZeroLeavesThePrescriptionOut) {
  const qint64 zero = InsertGoods(conn(), QStringLiteral("00000"));
  const qint64 zeroOutside = InsertGoods(conn(), QStringLiteral("00000"), kNotInsured);
  const qint64 single = InsertGoods(conn(), QStringLiteral("0"));
  const qint64 tenThousand = InsertGoods(conn(), QStringLiteral("10000"));
  for (qint64 n : {1, 2, 3, 4}) {
    Header h;
    h.number = n;
    prescription(h);
  }
  InsertLine(conn(), 1, 2, zero);
  InsertLine(conn(), 2, 2, zeroOutside, kNotInsured);
  InsertLine(conn(), 3, 2, single, QString(), QStringLiteral("لوازم"));
  InsertLine(conn(), 4, 2, tenThousand);
  EXPECT_EQ(Numbers(Retrieve(conn(), Range("1402/01/20", "1402/01/20"))), (std::vector<qint64>{2, 4}));
  // The lines reported: drugs that are not outside insurance, in line order.
  ExchangePrescription p;
  p.number = 2;
  LoadLines(conn(), p);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_EQ(p.lines[0].genericCode, QStringLiteral("12345"));
}

TEST_P(ExchangeTest, AcceptedPrescriptionsAreLeftOutUnlessAskedFor) {
  for (qint64 n : {1, 2, 3}) {
    Header h;
    h.number = n;
    prescription(h);
  }
  EXPECT_TRUE(RecordAccepted(conn(), {2, "1402/01/20 10:00:00", testsupport::kLongWorkstation, "{}"}));
  RetrievalRange range = Range("1402/01/20", "1402/01/20");
  Retrieval r = Retrieve(conn(), range);
  EXPECT_EQ(Numbers(r), (std::vector<qint64>{1, 3}));
  EXPECT_EQ(r.leftOutAccepted, 1);
  range.includeAccepted = true;
  r = Retrieve(conn(), range);
  EXPECT_EQ(Numbers(r), (std::vector<qint64>{1, 2, 3}));
  EXPECT_EQ(r.leftOutAccepted, 0);
  EXPECT_TRUE(r.prescriptions[1].accepted);
}

TEST(ExchangeRange, TypedPeriodsAreChecked) {
  const struct {
    const char *from, *to, *fromTime, *toTime;
    bool sound;
  } cases[] = {{"1402/01/20", "1402/01/22", "08:00:00", "12:00:00", true},
               {"1402/01/20", "1402/01/20", "00:00:00", "23:59:59", true},
               {"1402/13/01", "1402/01/22", "00:00:00", "23:59:59", false},
               {"1402/07/31", "1402/08/01", "00:00:00", "23:59:59", false},
               {"1402/01/2 ", "1402/01/22", "00:00:00", "23:59:59", false},
               {"1402/01/23", "1402/01/22", "00:00:00", "23:59:59", false},
               {"1402/01/20", "1402/01/22", "24:00:00", "23:59:59", false},
               {"1402/01/20", "1402/01/22", "08:60:00", "23:59:59", false},
               {"1402/01/20", "1402/01/22", "12:00:00", "08:00:00", false},
               {"1402/01/20", "1402/01/22", "' OR 1=1", "23:59:59", false}};
  for (const auto& c : cases) {
    RetrievalRange r;
    r.fromDate = QLatin1String(c.from);
    r.toDate = QLatin1String(c.to);
    r.fromTime = QLatin1String(c.fromTime);
    r.toTime = QLatin1String(c.toTime);
    EXPECT_EQ(!CheckRange(r).has_value(), c.sound) << c.from << " " << c.to << " " << c.fromTime << " " << c.toTime;
  }
}

// The settings are keys of the settings table: the hospital's goods-list reports, which
// empty their staging table and leave a row of their own, take nothing of them.
TEST_P(ExchangeTest, SettingsSurviveTheHospitalsStagingClear) {
  const ExchangeSettings defaults = ResetSettings(conn());
  EXPECT_EQ(defaults.pharmacyId, QStringLiteral("0"));
  EXPECT_EQ(defaults.pharmacyCode, QStringLiteral("00000000"));
  EXPECT_EQ(defaults.dispenserCode, QStringLiteral("00000000000"));
  EXPECT_TRUE(defaults.endpoint.startsWith(QStringLiteral("http://")));
  EXPECT_TRUE(defaults.endpoint.endsWith(QStringLiteral("/dispatch")));
  EXPECT_EQ(LoadSettings(conn()), defaults);
  ExchangeSettings mine = Settings();
  mine.endpoint = QStringLiteral("http://hix.example/dispatch");
  SaveSettings(conn(), mine);
  conn().exec(QStringLiteral("CREATE TABLE \"APRINT\" (\"TARIKH\" VARCHAR(20), \"OPRATO\" VARCHAR(100), "
                             "\"NBE\" VARCHAR(100), \"NUMESA\" VARCHAR(200), \"TITR1\" VARCHAR(100))"));
  conn().exec(QStringLiteral("DELETE FROM \"APRINT\""));
  db::InsertRow(conn(), "APRINT", {{"TARIKH", "1402/01/20"}, {"OPRATO", "x"}, {"NBE", "y"}, {"NUMESA", "z"}});
  EXPECT_EQ(LoadSettings(*testdb_->connect()), mine);
}

// Two workstations recording the same prescriptions at the same moment: one row each.
TEST_P(ExchangeTest, LogKeepsOneRowPerPrescriptionWhenBothRecordAtOnce) {
  constexpr int kEach = 60;
  std::latch start(2);
  std::atomic<int> written{0}, failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 1; i <= kEach; ++i) {
        try {
          if (RecordAccepted(*cn, {i, "1402/01/20 10:00:00", QStringLiteral("PC%1").arg(w), "{}"})) ++written;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(written, kEach);
  EXPECT_EQ(AcceptedRows(conn()).size(), size_t(kEach));
}

class ExchangeRunTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    settings_ = Settings();
    settings_.endpoint = QStringLiteral("  ") + standIn_.url() + QStringLiteral(" ");
  }
  // Runs to the end (or until the time limit) and says how it ended.
  bool runAll(ExchangeRun& run, const RetrievalRange& range, db::Connection& cn) {
    bool ended = false;
    QObject::connect(&run, &ExchangeRun::finished, &run, [&ended] { ended = true; });
    EXPECT_TRUE(run.start(Retrieve(cn, range).prescriptions, settings_, Site()));
    return WaitFor([&] { return ended; });
  }
  // The operator's "بله" to the question over these prescriptions: the acceptances it names
  // go again, and reports of unknown outcome are settled, as the window sets the run.
  static void agreeToPostAgain(ExchangeRun& run, const std::vector<ExchangePrescription>& list, db::Connection& cn) {
    run.setSettleUnknown(true);
    run.setPostAgain(AcceptedToAskAbout(cn, list));
  }
  StandIn standIn_;
  ExchangeSettings settings_;
  SimulatedSecurityLibrary library_;
  platform::FixedClock clock_{QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7, 42))};
  platform::ScopedClock useClock_{&clock_};
};

// Lower-case marker: accepted; a blank after the colon: not; a 500 holding the marker:
// not; a silent exchange times out, its report of unknown outcome, and the run goes on; a
// prescription without a page number is listed and never posted.
TEST_P(ExchangeRunTest, AnswersCountOnlyWhenTheyAccept) {
  for (qint64 n = 1; n <= 6; ++n) {
    Header h;
    h.number = n;
    h.time = QStringLiteral("09:0%1:00").arg(n);
    if (n == 3) h.pageNumber.clear();
    prescription(h);
  }
  standIn_.answers = {{200, "{\"type\":\"ordinary\"}"},
                      {200, "{\"TYPE\": \"ORDINARY\"}"},
                      {500, "{\"TYPE\":\"ORDINARY\"}"},
                      {200, {}, true},
                      {200, "{\"TYPE\":\"ORDINARY\"}"}};
  ExchangeRun run(conn(), library_);
  run.setTransferTimeout(400);
  run.setWorkstation(testsupport::kLongWorkstation);
  int progress = 0;
  QObject::connect(&run, &ExchangeRun::progress, &run, [&progress] { ++progress; });
  ASSERT_TRUE(runAll(run, Range("1402/01/20", "1402/01/20"), conn()));
  EXPECT_EQ(standIn_.requests.size(), 5);
  EXPECT_EQ(run.accepted(), 2);
  EXPECT_EQ(progress, 6);
  // Every prescription not accepted is listed with a Persian reason: the refusals stay to
  // be sent; the English of an error status stays in the answer kept for the code panel.
  ASSERT_EQ(run.unsent().size(), 4u);
  EXPECT_EQ(run.unsent()[0].number, 2);
  EXPECT_EQ(run.unsent()[0].reasons, QStringList{kRefusedByAnswer});
  EXPECT_EQ(run.unsent()[1].number, 3);
  EXPECT_EQ(run.unsent()[2].number, 4);
  EXPECT_EQ(run.unsent()[2].reasons, QStringList{kRefusedByStatus.arg(500)});
  EXPECT_FALSE(run.unsent()[2].reasons.join(' ').contains(QRegularExpression("[A-Za-z]")));
  EXPECT_EQ(run.unsent()[3].number, 5);
  EXPECT_EQ(run.unsent()[3].reasons, QStringList{kNoAnswer});
  // Only the answers the exchange gave are refusals; the time-out's row stays "sent".
  namespace journal = eprescription::journal;
  const std::vector<journal::Entry> open = journal::Unfinished(conn(), "hix", 0);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].requestKey, "5");
  EXPECT_EQ(open[0].state, journal::State::kSent);
  const auto rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[1].number, 6);
  EXPECT_EQ(rows[0].workstation, testsupport::kLongWorkstation);
  EXPECT_EQ(rows[0].answer, QStringLiteral("{\"type\":\"ordinary\"}"));
  // The request: a POST to the trimmed address, JSON in UTF-8, the ids from the clock,
  // the trimmed sender id and the stand-in library.
  const StandIn::Request& first = standIn_.requests[0];
  EXPECT_TRUE(first.head.startsWith("POST /dispatch HTTP/1.1")) << first.head.constData();
  EXPECT_TRUE(first.head.toLower().contains("content-type: application/json"));
  EXPECT_TRUE(first.head.toLower().contains("content-encoding: utf-8"));
  const Json m = Json::parse(first.body.toStdString());
  EXPECT_EQ(m["plainId"], "20261213090507042");
  EXPECT_EQ(m["senderId"], "778899");
  EXPECT_EQ(m["encryptedId"], library_.encryptedId("20261213090507042", "778899").toStdString());
  EXPECT_EQ(m["payload"]["medicationsInfo"].size(), 1u);
  // The answer kept for the result panel is the last one.
  EXPECT_EQ(run.lastAnswer(), QStringLiteral("{\"TYPE\":\"ORDINARY\"}"));
}

TEST_P(ExchangeRunTest, StopsAfterTheCurrentMessage) {
  for (qint64 n = 1; n <= 5; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  ExchangeRun run(conn(), library_);
  std::optional<bool> stopped;
  QObject::connect(&run, &ExchangeRun::finished, &run, [&stopped](bool s) { stopped = s; });
  QObject::connect(&run, &ExchangeRun::progress, &run, [&run](int done, int) {
    if (done == 2) run.stop();
  });
  ASSERT_TRUE(run.start(Retrieve(conn(), Range("1402/01/20", "1402/01/20")).prescriptions, settings_, Site()));
  ASSERT_TRUE(WaitFor([&] { return stopped.has_value(); }));
  EXPECT_TRUE(*stopped);
  EXPECT_EQ(standIn_.requests.size(), 2);
  EXPECT_EQ(AcceptedRows(conn()).size(), 2u);
}

// Two workstations send one period one after the other: the second posts only what the
// first did not get accepted.
TEST_P(ExchangeRunTest, SecondWorkstationPostsOnlyWhatWasNotAccepted) {
  for (qint64 n = 1; n <= 4; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\"}"},
                      {200, "{\"TYPE\":\"ERROR\"}"},
                      {200, "{\"TYPE\":\"ORDINARY\"}"},
                      {500, "busy"}};
  ExchangeRun a(*first, library_);
  a.setWorkstation(testsupport::kLongWorkstation);
  ASSERT_TRUE(runAll(a, Range("1402/01/20", "1402/01/20"), *first));
  EXPECT_EQ(a.accepted(), 2);
  ExchangeRun b(*second, library_);
  b.setWorkstation(testsupport::kLongSecondWorkstation);
  const Retrieval left = Retrieve(*second, Range("1402/01/20", "1402/01/20"));
  EXPECT_EQ(Numbers(left), (std::vector<qint64>{2, 4}));
  EXPECT_EQ(left.leftOutAccepted, 2);
  ASSERT_TRUE(runAll(b, Range("1402/01/20", "1402/01/20"), *second));
  EXPECT_EQ(standIn_.requests.size(), 6);
  for (int i = 4; i < 6; ++i) {
    const Json m = Json::parse(standIn_.requests[i].body.toStdString());
    EXPECT_EQ(m["payload"]["admissionInfo"]["admissionDate"]["dateContent"], "1402-01-20");
  }
  const auto rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].workstation, testsupport::kLongWorkstation);
  EXPECT_EQ(rows[1].workstation, testsupport::kLongSecondWorkstation);
  EXPECT_EQ(rows[3].workstation, testsupport::kLongSecondWorkstation);
}

// Both workstations retrieve the period before either sends: the second passes over what
// the first got accepted in the meantime, unless asked to send those again.
TEST_P(ExchangeRunTest, RetrievedBeforeTheOtherSentPostsOnlyWhatWasNotAccepted) {
  for (qint64 n = 1; n <= 3; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  const auto listA = Retrieve(*first, range).prescriptions;
  const auto listB = Retrieve(*second, range).prescriptions;
  ASSERT_EQ(listB.size(), 3u);
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\"}"}, {500, "busy"}, {200, "{\"TYPE\":\"ORDINARY\"}"}};
  const auto runList = [&](ExchangeRun& run, const std::vector<ExchangePrescription>& list) {
    bool ended = false;
    QObject::connect(&run, &ExchangeRun::finished, &run, [&ended] { ended = true; });
    EXPECT_TRUE(run.start(list, settings_, Site()));
    return WaitFor([&] { return ended; });
  };
  ExchangeRun a(*first, library_);
  a.setWorkstation(testsupport::kLongWorkstation);
  ASSERT_TRUE(runList(a, listA));
  EXPECT_EQ(a.accepted(), 2);
  ExchangeRun b(*second, library_);
  b.setWorkstation(testsupport::kLongSecondWorkstation);
  ASSERT_TRUE(runList(b, listB));
  EXPECT_EQ(b.alreadyAccepted(), 2);
  ASSERT_EQ(standIn_.requests.size(), 4);
  const Json m = Json::parse(standIn_.requests[3].body.toStdString());
  EXPECT_EQ(m["plainId"], "20261213090507042");
  const auto rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].workstation, testsupport::kLongSecondWorkstation);
  // Asked for, the accepted ones go again; the log keeps one row each.
  ExchangeRun again(*second, library_);
  agreeToPostAgain(again, listB, *second);
  ASSERT_TRUE(runList(again, listB));
  EXPECT_EQ(standIn_.requests.size(), 7);
  EXPECT_EQ(again.alreadyAccepted(), 0);
  EXPECT_EQ(AcceptedRows(conn()).size(), 3u);
}

// The log names the latest acceptance and the workstation that sent it: a report posted
// again on the operator's word replaces the time, workstation and answer of the first;
// another workstation's acceptance this run finishes is logged under that workstation's
// name and sending time, not this one's.
TEST_P(ExchangeRunTest, TheLogNamesTheLatestAcceptanceAndTheWorkstationThatSentIt) {
  for (qint64 n = 1; n <= 2; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  namespace journal = eprescription::journal;
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  const auto runList = [&](ExchangeRun& run, std::vector<ExchangePrescription> list) {
    bool ended = false;
    QObject::connect(&run, &ExchangeRun::finished, &run, [&ended] { ended = true; });
    EXPECT_TRUE(run.start(std::move(list), settings_, Site()));
    return WaitFor([&] { return ended; });
  };
  std::vector<ExchangePrescription> first = Retrieve(conn(), range).prescriptions;
  first.resize(1);
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\",\"n\":1}"}};
  ExchangeRun a(conn(), library_);
  a.setWorkstation(testsupport::kLongWorkstation);
  ASSERT_TRUE(runList(a, first));
  ASSERT_TRUE(Recorded(conn(), 1).has_value());
  EXPECT_EQ(Recorded(conn(), 1)->sentAt, QStringLiteral("1405/09/22 09:05:07"));

  clock_.advanceSeconds(60);
  auto second = testdb_->connect();
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\",\"n\":2}"}};
  ExchangeRun b(*second, library_);
  b.setWorkstation(testsupport::kLongSecondWorkstation);
  agreeToPostAgain(b, first, *second);
  ASSERT_TRUE(runList(b, first));
  ASSERT_EQ(standIn_.requests.size(), 2);
  const std::optional<AcceptedRow> again = Recorded(conn(), 1);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->sentAt, QStringLiteral("1405/09/22 09:06:07"));
  EXPECT_EQ(again->workstation, testsupport::kLongSecondWorkstation);
  EXPECT_EQ(again->answer, QStringLiteral("{\"TYPE\":\"ORDINARY\",\"n\":2}"));
  EXPECT_EQ(AcceptedRows(conn()).size(), 1u);
  // A question asked after this names the second acceptance.
  EXPECT_TRUE(AcceptedAgainQuestion({*again}).contains(QStringLiteral("09:06:07")));

  // Prescription 2: accepted on another workstation, whose program stopped before logging.
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
  const qint64 row = journal::Begin(*second, "hix", "report", "2", 0);
  journal::Accept(*second, row, "2", "{\"TYPE\":\"ORDINARY\",\"n\":3}");
  qunsetenv("PHARMACY_WORKSTATION");
  ExchangeRun c(conn(), library_);
  c.setWorkstation(testsupport::kLongWorkstation);
  ASSERT_TRUE(runAll(c, range, conn()));
  EXPECT_EQ(standIn_.requests.size(), 2);
  const std::optional<AcceptedRow> theirs = Recorded(conn(), 2);
  ASSERT_TRUE(theirs.has_value());
  EXPECT_EQ(theirs->workstation, testsupport::kLongSecondWorkstation);
  EXPECT_EQ(theirs->sentAt, journal::SentAtShown(journal::Find(conn(), row)->sentAt));
  EXPECT_EQ(journal::Find(conn(), row)->state, journal::State::kApplied);
}

// Each report goes through the journal of outside calls: an acceptance that reached the
// journal but not the log (the program stopped between the two) is logged without posting
// again; a report whose answer never arrived is not posted again unless asked for.
TEST_P(ExchangeRunTest, AReportOpenInTheJournalIsFinishedFromItOrWaits) {
  for (qint64 n = 1; n <= 3; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  namespace journal = eprescription::journal;
  const qint64 accepted = journal::Begin(conn(), "hix", "report", "1", 0);
  journal::Accept(conn(), accepted, "1", "{\"TYPE\":\"ORDINARY\"}");
  journal::Begin(conn(), "hix", "report", "2", 0);  // posted; its answer never came
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\"}"}, {200, "{\"TYPE\":\"ORDINARY\"}"}};
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  ExchangeRun run(conn(), library_);
  ASSERT_TRUE(runAll(run, range, conn()));
  ASSERT_EQ(standIn_.requests.size(), 1);
  EXPECT_EQ(Json::parse(standIn_.requests[0].body.toStdString())["payload"]["admissionInfo"]["admissionDate"]
                ["dateContent"],
            "1402-01-20");
  EXPECT_EQ(run.alreadyAccepted(), 1);
  ASSERT_EQ(run.unsent().size(), 1u);
  EXPECT_EQ(run.unsent()[0].number, 2);
  EXPECT_TRUE(run.unsent()[0].reasons.contains(kReportUnknown));
  auto rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[1].number, 3);
  EXPECT_TRUE(journal::Unfinished(conn(), "hix", 0).size() == 1);
  // Asked for again: the report of unknown outcome goes (the retrieval leaves out the two
  // accepted ones); the log keeps one row each.
  ExchangeRun again(conn(), library_);
  agreeToPostAgain(again, Retrieve(conn(), range).prescriptions, conn());
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\"}"}};
  ASSERT_TRUE(runAll(again, range, conn()));
  EXPECT_EQ(standIn_.requests.size(), 2);
  rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].number, 2);
  EXPECT_TRUE(journal::Unfinished(conn(), "hix", 0).empty());
}

// A time-out leaves the report of unknown outcome: the next run lists it and posts nothing.
// An acceptance the database refused to write is kept by the window and written by the
// next run without posting again; the log then holds one row of it.
TEST_P(ExchangeRunTest, ATimeOutIsOfUnknownOutcomeAndALostWriteIsWrittenLater) {
  for (qint64 n = 1; n <= 2; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  namespace journal = eprescription::journal;
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  standIn_.answers = {{200, {}, true}, {200, "{\"TYPE\":\"ORDINARY\"}"}};
  ExchangeRun run(conn(), library_);
  run.setTransferTimeout(400);
  ASSERT_TRUE(runAll(run, range, conn()));
  EXPECT_EQ(run.accepted(), 1);
  EXPECT_EQ(run.unanswered(), 1);
  ASSERT_EQ(run.unsent().size(), 1u);
  EXPECT_EQ(run.unsent()[0].number, 1);

  // Again: the report of unknown outcome waits; the accepted one is passed over.
  ExchangeRun second(conn(), library_);
  ASSERT_TRUE(runAll(second, range, conn()));
  EXPECT_EQ(standIn_.requests.size(), 2);
  ASSERT_EQ(second.unsent().size(), 1u);
  EXPECT_TRUE(second.unsent()[0].reasons.contains(kReportUnknown));
  EXPECT_EQ(second.unanswered(), 0);  // listed, not posted

  // Asked to send it again: accepted, but the database refuses the acceptance's write.
  standIn_.answers = {{200, "{\"TYPE\":\"ORDINARY\"}"}};
  ExchangeRun third(conn(), library_);
  agreeToPostAgain(third, Retrieve(conn(), range).prescriptions, conn());
  journal::SetAcceptHookForTesting([](db::Connection&, qint64) { throw db::DbError(QStringLiteral("ديسک پر است")); });
  QString failure;
  QObject::connect(&third, &ExchangeRun::failed, &third, [&failure](const QString& m) { failure = m; });
  bool started = third.start(Retrieve(conn(), range).prescriptions, settings_, Site());
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitFor([&] { return !third.running(); }));
  journal::SetAcceptHookForTesting({});
  EXPECT_EQ(failure, QStringLiteral("ديسک پر است"));
  EXPECT_EQ(standIn_.requests.size(), 3);
  ASSERT_EQ(third.unrecorded().size(), 1u);
  EXPECT_EQ(third.unrecorded()[0].number, 1);
  EXPECT_EQ(AcceptedRows(conn()).size(), 1u);

  // The window hands the kept answer to its next run: written, not posted again, even for a
  // run of the accepted ones too; the journal has nothing open.
  ExchangeRun fourth(conn(), library_);
  fourth.setUnrecorded(third.unrecorded());
  ASSERT_TRUE(runAll(fourth, range, conn()));
  EXPECT_EQ(standIn_.requests.size(), 3);
  EXPECT_TRUE(fourth.unrecorded().empty());
  EXPECT_TRUE(fourth.unsent().empty());
  const auto rows = AcceptedRows(conn());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_TRUE(journal::Unfinished(conn(), "hix", 0).empty());
}

// An answer that never came, by the time-out or by a dropped connection, leaves the report
// of unknown outcome: recorded once (the journal row stays "sent", nothing in the log), and
// the next run lists it and posts nothing again; the other prescription is accepted once.
TEST_P(ExchangeRunTest, AnAnswerLostByTimeOutOrDroppedConnectionIsPostedOnce) {
  for (qint64 n = 1; n <= 2; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  namespace journal = eprescription::journal;
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  const std::pair<const char*, StandIn::Answer> lost[] = {{"time-out", {200, {}, true}},
                                                          {"dropped connection", {200, {}, false, true}}};
  for (const auto& [what, answer] : lost) {
    SCOPED_TRACE(what);
    conn().exec("DELETE FROM \"SERVICE_JOURNAL\"");
    conn().exec("DELETE FROM \"HIXLOG\"");
    standIn_.requests.clear();
    standIn_.answers = {answer, {200, "{\"TYPE\":\"ORDINARY\"}"}};
    ExchangeRun run(conn(), library_);
    run.setTransferTimeout(400);
    ASSERT_TRUE(runAll(run, range, conn()));
    EXPECT_EQ(standIn_.requests.size(), 2);  // each prescription posted once
    EXPECT_EQ(run.accepted(), 1);
    ASSERT_EQ(run.unsent().size(), 1u);
    EXPECT_EQ(run.unsent()[0].number, 1);
    const std::vector<journal::Entry> open = journal::Unfinished(conn(), "hix", 0);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].state, journal::State::kSent);
    EXPECT_EQ(AcceptedRows(conn()).size(), 1u);

    ExchangeRun again(conn(), library_);
    ASSERT_TRUE(runAll(again, range, conn()));
    EXPECT_EQ(standIn_.requests.size(), 2);
    ASSERT_EQ(again.unsent().size(), 1u);
    EXPECT_TRUE(again.unsent()[0].reasons.contains(kReportUnknown));
    EXPECT_EQ(AcceptedRows(conn()).size(), 1u);
  }
}

// Two workstations sending one period at the same moment: while the first's claim on a
// prescription is written but not committed, the second's run reaches the same one.  Each
// prescription is posted once; the second lists the first's with its workstation and time.
TEST_P(ExchangeRunTest, TwoWorkstationsSendingAtOncePostEachOnce) {
  namespace journal = eprescription::journal;
  Header h;
  h.number = 1;
  prescription(h);
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  const auto list = Retrieve(conn(), range).prescriptions;
  ASSERT_EQ(list.size(), 1u);
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  QThread* other = nullptr;
  std::vector<Unsent> otherUnsent;
  int otherPosted = -1;
  std::latch started(1);
  journal::SetBeginHookForTesting([&](db::Connection&, qint64) {
    if (other) return;
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    other = QThread::create([&] {
      auto cn = testdb_->connect();
      SimulatedSecurityLibrary library;
      ExchangeRun b(*cn, library);
      QEventLoop loop;
      QObject::connect(&b, &ExchangeRun::finished, &loop, &QEventLoop::quit);
      QObject::connect(&b, &ExchangeRun::failed, &loop, &QEventLoop::quit);
      b.start(list, settings_, Site());
      started.count_down();
      loop.exec();
      otherUnsent = b.unsent();
      otherPosted = b.posted();
    });
    other->start();
    started.wait();
    QThread::msleep(400);
  });
  ExchangeRun a(conn(), library_);
  bool ended = false;
  QObject::connect(&a, &ExchangeRun::finished, &a, [&ended] { ended = true; });
  ASSERT_TRUE(a.start(list, settings_, Site()));
  ASSERT_TRUE(WaitFor([&] { return ended; }));
  ASSERT_NE(other, nullptr);
  other->wait();
  delete other;
  journal::SetBeginHookForTesting({});
  qunsetenv("PHARMACY_WORKSTATION");
  EXPECT_EQ(standIn_.requests.size(), 1);
  EXPECT_EQ(a.accepted(), 1);
  EXPECT_EQ(otherPosted, 0);
  ASSERT_EQ(otherUnsent.size(), 1u);
  EXPECT_TRUE(otherUnsent[0].reasons.join(' ').contains(testsupport::kLongWorkstation)) << otherUnsent[0].reasons.join(' ').toStdString();
  EXPECT_EQ(AcceptedRows(conn()).size(), 1u);
}

// Another workstation's post still waiting for its answer is listed as that workstation's,
// with its time, and not posted, even when unknown outcomes are settled; once the exchange
// has accepted a prescription, settling never posts it again: only the operator's word
// to post the accepted ones does.
TEST_P(ExchangeRunTest, SentElsewhereIsListedAsSuchAndSettlingNeverRepostsAccepted) {
  namespace journal = eprescription::journal;
  for (qint64 n = 1; n <= 2; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  {
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    auto other = testdb_->connect();
    journal::Begin(*other, "hix", "report", "1", 0);  // out at the exchange from there now
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  }
  for (bool settle : {false, true}) {
    SCOPED_TRACE(settle ? "settling" : "plain");
    ExchangeRun run(conn(), library_);
    run.setSettleUnknown(settle);
    ASSERT_TRUE(runAll(run, range, conn()));
    ASSERT_EQ(run.unsent().size(), 1u);
    EXPECT_EQ(run.unsent()[0].number, 1);
    const QString why = run.unsent()[0].reasons.join(' ');
    EXPECT_TRUE(why.contains(testsupport::kLongSecondWorkstation)) << why.toStdString();
    EXPECT_FALSE(run.unsent()[0].reasons.contains(kReportUnknown));
  }
  EXPECT_EQ(standIn_.requests.size(), 1);  // prescription 2, once

  // Accepted: a settling run with the accepted ones retrieved posts nothing.
  RetrievalRange all = range;
  all.includeAccepted = true;
  ExchangeRun settling(conn(), library_);
  settling.setSettleUnknown(true);
  ASSERT_TRUE(runAll(settling, all, conn()));
  EXPECT_EQ(standIn_.requests.size(), 1);
  EXPECT_EQ(settling.alreadyAccepted(), 1);
  // With the operator's word, the accepted one goes again over its earlier report.
  ExchangeRun again(conn(), library_);
  agreeToPostAgain(again, Retrieve(conn(), all).prescriptions, conn());
  ASSERT_TRUE(runAll(again, all, conn()));
  EXPECT_EQ(standIn_.requests.size(), 2);
  qunsetenv("PHARMACY_WORKSTATION");
  EXPECT_EQ(AcceptedRows(conn()).size(), 1u);
  const auto row = Recorded(conn(), 2);
  ASSERT_TRUE(row);
  EXPECT_TRUE(AcceptedAgainQuestion({*row}).contains(row->sentAt));
  EXPECT_TRUE(AcceptedAgainQuestion({*row}).contains(row->workstation));
}

// Two windows ask to post the accepted ones again at the same moment and both answer
// "بله": window B's round runs while A's is half way.  Each prescription is posted once:
// each window posts again only the acceptances its question named, and lists an
// acceptance made since (the other window's) as that workstation's, without posting it or
// beginning a journal row for it.
TEST_P(ExchangeRunTest, AnAgreedRoundFromTwoWindowsAtOncePostsEachPrescriptionOnce) {
  for (qint64 n = 1; n <= 4; ++n) {
    Header h;
    h.number = n;
    prescription(h);
  }
  const RetrievalRange range = Range("1402/01/20", "1402/01/20");
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  {
    ExchangeRun first(conn(), library_);
    ASSERT_TRUE(runAll(first, range, conn()));
    ASSERT_EQ(first.accepted(), 4);
  }
  RetrievalRange all = range;
  all.includeAccepted = true;
  auto cnA = testdb_->connect();
  auto cnB = testdb_->connect();
  const auto listA = Retrieve(*cnA, all).prescriptions;
  const auto listB = Retrieve(*cnB, all).prescriptions;
  // Both questions, asked at the same moment, name the same four acceptances.
  const std::vector<AcceptedAgain> askedA = AcceptedToAskAbout(*cnA, listA);
  const std::vector<AcceptedAgain> askedB = AcceptedToAskAbout(*cnB, listB);
  ASSERT_EQ(askedA.size(), 4u);
  ASSERT_EQ(askedB.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(askedA[i].entry, askedB[i].entry);
  const int before = int(standIn_.requests.size());
  ExchangeRun a(*cnA, library_), b(*cnB, library_);
  for (ExchangeRun* run : {&a, &b}) run->setSettleUnknown(true);
  a.setPostAgain(askedA);
  b.setPostAgain(askedB);
  bool bRan = false;
  QObject::connect(&a, &ExchangeRun::progress, &a, [&](int done, int) {
    if (done != 2 || bRan) return;
    bRan = true;
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    bool ended = false;
    QObject::connect(&b, &ExchangeRun::finished, &b, [&ended] { ended = true; });
    EXPECT_TRUE(b.start(listB, settings_, Site()));
    EXPECT_TRUE(WaitFor([&] { return ended; }));
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  });
  bool ended = false;
  QObject::connect(&a, &ExchangeRun::finished, &a, [&ended] { ended = true; });
  ASSERT_TRUE(a.start(listA, settings_, Site()));
  ASSERT_TRUE(WaitFor([&] { return ended; }));
  qunsetenv("PHARMACY_WORKSTATION");
  ASSERT_TRUE(bRan);
  EXPECT_EQ(int(standIn_.requests.size()), before + 4);
  EXPECT_EQ(a.posted(), 2);
  EXPECT_EQ(b.posted(), 2);
  const auto listed = [](const ExchangeRun& run) {
    QStringList out;
    for (const Unsent& u : run.unsent()) out << QStringLiteral("%1 %2").arg(u.number).arg(u.reasons.join(' '));
    return out;
  };
  const QStringList byB = listed(b), byA = listed(a);
  ASSERT_EQ(byB.size(), 2) << byB.join('\n').toStdString();
  ASSERT_EQ(byA.size(), 2) << byA.join('\n').toStdString();
  for (const QString& l : byB) EXPECT_TRUE(l.contains(testsupport::kLongWorkstation)) << l.toStdString();
  for (const QString& l : byA) EXPECT_TRUE(l.contains(testsupport::kLongSecondWorkstation)) << l.toStdString();
  EXPECT_TRUE(byB[0].startsWith("1 ") && byB[1].startsWith("2 "));
  EXPECT_TRUE(byA[0].startsWith("3 ") && byA[1].startsWith("4 "));
  // Two rows a prescription: the first post and the one post again; none begun for the
  // newer acceptance.
  for (qint64 n = 1; n <= 4; ++n)
    EXPECT_EQ(conn()
                  .scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = 'hix' AND \"REQUEST_KEY\" = ?",
                          {QString::number(n)})
                  .toInt(),
              2)
        << n;
  EXPECT_EQ(AcceptedRows(conn()).size(), 4u);
}

// What the result panel says of a run: the count the exchange accepted, or, when it
// accepted none, that nothing was sent, that every post was refused, or that posts got no
// answer (their outcome unknown, never told as refused).
TEST(ExchangeRunOutcome, ThePanelSaysWhatHappened) {
  const struct {
    int posted, accepted, already, unsent, unanswered;
    const char* says;
  } cases[] = {
      {3, 3, 0, 0, 0, "نسخه به سايت انتقال يافت"},
      {3, 1, 0, 2, 1, "نسخه به سايت انتقال يافت"},
      {0, 0, 4, 0, 0, "نسخه اي فرستاده نشد: سامانه همه آنها را پيش از اين پذيرفته بود."},
      {0, 0, 2, 1, 0, "نسخه اي فرستاده نشد."},
      {0, 0, 0, 0, 0, "نسخه اي فرستاده نشد."},
      {3, 0, 0, 3, 0, "هيچ نسخه اي به سايت انتقال نيافت: سامانه هيچ يک از 3 نسخه فرستاده شده را نپذيرفت."},
      {2, 0, 0, 2, 2, "از سامانه پاسخي نرسيد: نتيجه 2 نسخه فرستاده شده معلوم نيست و دوباره فرستاده نمي شوند."},
      {3, 0, 0, 3, 1,
       "هيچ نسخه اي پذيرفته نشد: سامانه 2 نسخه را نپذيرفت و از 1 نسخه پاسخي نرسيد (نتيجه آنها معلوم نيست)."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunOutcomeText(c.posted, c.accepted, c.already, c.unsent, c.unanswered), QString::fromUtf8(c.says))
        << c.posted << " " << c.accepted << " " << c.already << " " << c.unsent << " " << c.unanswered;
}

INSTANTIATE_TEST_SUITE_P(Backends, ExchangeTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ExchangeRunTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
