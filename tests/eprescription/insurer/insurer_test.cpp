// The health insurer's prescriptions without widgets: the texts and colours the window
// shows, the fetch, the checks and the confirmation against the simulator, on SQLite and
// PostgreSQL.
#include <gtest/gtest.h>

#include "common/core/shamsi_date.h"

#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <thread>

#include "common/core/outside_services.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/work_lines.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/service_log.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/insurer/core/site_client.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "platform/computer_name.h"
#include "tests/eprescription/insurer/insurer_fixture.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

TEST(InsurerTexts, FetchFrequencyTexts) {
  // A phrase outside the table gives an empty text rather than the phrase itself, and neither
  // letter case nor a trailing space is forgiven.
  const std::pair<const char*, const char*> cases[] = {
      {"Every eight hours", "هر8ساعت"},
      {"Once a day", "هر روز"},  // the fetch's own text
      {"Every other day", "يک روز درميان"},
      {"QD Four times a day", "چهار بار در روز"},
      {"Every twenty eight days", "هر 28 روز"},
      {"As needed", "درصورت نياز"},
      {"Twice a day", ""},          // not in the fetch's table
      {"every eight hours", ""},    // compared exactly
      {"Every eight hours ", ""},
      {"", ""},
  };
  for (const auto& [phrase, text] : cases)
    EXPECT_EQ(hi::FrequencyText(QString::fromUtf8(phrase)), QString::fromUtf8(text)) << phrase;
}

TEST(InsurerTexts, CitizenSummaryCodes) {
  struct Case {
    const char* issuer;
    const char* issuerName;
    const char* relation;
    const char* relationName;
    const char* gender;
    const char* genderName;
    int fund;
    const char* fundName;
    const char* referral;
    const char* referralText;
  };
  // The codes differ in how they treat the unknown: issuer, relation, gender and referral come
  // through as received, while an unknown fund number gives an empty name. Referral is compared
  // exactly, so "true" is translated and "TRUE" is shown as it stands.
  const Case cases[] = {
      {"I", "بيمه سلامت", "R", "سرپرست", "M", "مرد", 2, "کارکنان دولت", "true", "دارد"},
      {"T", "تامين اجتماعي", "C", "فرزند", "F", "زن", 1646, "معرفينامه بستري صندوق روستاييان", "false", "ندارد"},
      {"B", "بيتسا(آزاد)", "O", "متفرقه", "F", "زن", 101, "تالاسمي[101]", "TRUE", "TRUE"},
      {"M", "نا مشخص", "M", "مادر", "M", "مرد", 1200, "کارکنان دولت - ماده 6", "", ""},
      {"Q", "Q", "Z", "Z", "X", "X", 9999, "", "maybe", "maybe"},  // unknown codes as received
  };
  for (const Case& c : cases) {
    hi::TCitizenSession s;
    s.issuingInsurer = QString::fromUtf8(c.issuer);
    s.relation = QString::fromUtf8(c.relation);
    s.gender = QString::fromUtf8(c.gender);
    s.fundId = c.fund;
    s.referral = QString::fromUtf8(c.referral);
    const QStringList lines = hi::CitizenSummary(s);
    ASSERT_EQ(lines.size(), 19);
    // No case sets coverage, and an empty coverage reads as not covered.
    EXPECT_EQ(lines[0], QStringLiteral("تحت پوشش بيمه:     نمي باشد"));
    EXPECT_EQ(lines[1], QStringLiteral("بيمه صادر کننده:") + QString::fromUtf8(c.issuerName)) << c.issuer;
    EXPECT_EQ(lines[3], QStringLiteral("شناسه صندوق: ") + QString::fromUtf8(c.fundName)) << c.fund;
    EXPECT_EQ(lines[5], QStringLiteral("پذيرش بيمار از مسير ارجاع وجود ") + QString::fromUtf8(c.referralText));
    EXPECT_EQ(lines[11], QStringLiteral("نسبت با سرپرست:  ") + QString::fromUtf8(c.relationName)) << c.relation;
    EXPECT_EQ(lines[12], QStringLiteral("جنسيت:   ") + QString::fromUtf8(c.genderName)) << c.gender;
  }
  hi::TCitizenSession covered;
  // Coverage is not parsed as a yes or no: a text such as "x" already reads as covered.
  covered.coverage = QStringLiteral("x");
  EXPECT_EQ(hi::CitizenSummary(covered)[0], QStringLiteral("تحت پوشش بيمه:     مي باشد"));
  // The session carries no booklet validity here, and the text falls back to this fixed one.
  EXPECT_EQ(hi::BookletValidity(covered), QStringLiteral("14201111"));
}

TEST(InsurerTexts, CouncilNumberOfAMidwife) {
  // The marker in front decides the type and is cut off: "م-4567" gives the number 4567 and a
  // midwife, while a number without it is taken for a doctor's and kept whole.
  const hi::CouncilNumber midwife = hi::ReadCouncilNumber(QStringLiteral("م-4567"));
  EXPECT_EQ(midwife.number, QStringLiteral("4567"));
  EXPECT_EQ(midwife.kind, QStringLiteral("ماما"));
  EXPECT_EQ(midwife.partnerType, QStringLiteral("midwife"));
  const hi::CouncilNumber doctor = hi::ReadCouncilNumber(QStringLiteral("12345"));
  EXPECT_EQ(doctor.number, QStringLiteral("12345"));
  EXPECT_EQ(doctor.partnerType, QStringLiteral("doctor"));
  // The marker as the screen's field holds it.
  EXPECT_EQ(hi::ReadCouncilNumber(QStringLiteral("M/88"), QStringLiteral("M/")).partnerType,
            QStringLiteral("midwife"));
  EXPECT_EQ(hi::PartnerType(QStringLiteral("فلوشيپ فوق تخصص")), QStringLiteral("subspecialty fellowship"));
  // A kind that has no partner type gives an empty text, not a default such as doctor.
  EXPECT_EQ(hi::PartnerType(QStringLiteral("جراح")), QString());
}

TEST(InsurerTexts, EightDigitDates) {
  // The digits are taken by position, not by splitting at the slashes: characters 0-3, 5-6 and
  // 8-9. "1405/9/2" therefore gives "1405" + "9/" + nothing, and "14050920", which has no slashes,
  // gives "1405" + "92". Only a zero-padded date with slashes comes out as eight digits.
  const std::pair<const char*, const char*> cases[] = {
      {"1405/09/20", "14050920"}, {"1405/9/2", "14059/"}, {"1405/09", "140509"}, {"", ""}, {"14050920", "140592"},
  };
  for (const auto& [date, digits] : cases)
    EXPECT_EQ(hi::EightDigitDate(QString::fromUtf8(date)), QString::fromUtf8(digits)) << date;
}

TEST(InsurerTexts, ColourRules) {
  struct Case {
    QVariant a7;
    const char* b3;
    hi::LineColour colour;
  };
  // A null or empty a7 has to be told apart from 0. Converted to a number both would be 0, and a
  // line not yet checked would be coloured as outside cover. b3 counts only once a7 is above zero,
  // and its letter case does not matter.
  const Case cases[] = {
      {QVariant(0), "false", hi::LineColour::kOutsideCover},
      {QVariant(0), "TRUE", hi::LineColour::kOutsideCover},  // red whatever b3 holds
      {QVariant(2), "true", hi::LineColour::kAuthenticityNeeded},
      {QVariant(2), "True", hi::LineColour::kAuthenticityNeeded},
      {QVariant(2), "false", hi::LineColour::kPlain},
      {QVariant(2), "", hi::LineColour::kPlain},
      {QVariant(), "true", hi::LineColour::kPlain},  // not yet checked
      {QVariant(QString()), "", hi::LineColour::kPlain},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hi::ColourOf(c.a7, QString::fromUtf8(c.b3)), c.colour) << c.a7.toString().toStdString() << c.b3;

  // The first two arguments are counts and the last two prices, and each pair is compared
  // separately: 2 against 3 marks the count, equal prices of 1000 mark nothing.
  const hi::CellMarks yellow = hi::CellMarksOf(2, 3, 1000, 1000);
  EXPECT_TRUE(yellow.countDiffers);
  EXPECT_FALSE(yellow.priceDiffers);
  EXPECT_TRUE(hi::CellMarksOf(3, 3, 900, 1000).priceDiffers);
  EXPECT_FALSE(hi::CellMarksOf(3, 3, 900, 1000).countDiffers);
  // Both pairs differ here, yet a first count of 0 suppresses both marks.
  const hi::CellMarks none = hi::CellMarksOf(0, 3, 900, 1000);  // outside cover: no marks
  EXPECT_FALSE(none.countDiffers || none.priceDiffers);
}

TEST(InsurerTexts, LimitsNamed) {
  // The limit is inclusive: 100 passes and 101 is refused. It holds for each argument by itself,
  // and the message names the limit.
  EXPECT_TRUE(hi::RequestLimitMessage(100, 100).isEmpty());
  EXPECT_TRUE(hi::RequestLimitMessage(101).contains(QStringLiteral("100")));
  EXPECT_TRUE(hi::RequestLimitMessage(3, 101).contains(QStringLiteral("100")));
}

// Adds the fetch helper to the shared fixture under the same name, so the TEST_P cases below and
// the instantiation at the end refer to this class.
class InsurerDb : public insurer_test::InsurerDb {
 protected:
  hi::FetchResult fetch(const hi::Owner& o, const QString& tracking, db::Connection* on = nullptr) {
    QString national;
    for (const hi::DemoPrescription& p : hi::DemoPrescriptions())
      if (p.trackingCode == tracking) national = p.nationalCode;
    // An unknown tracking code, such as HI9999, goes out under the first demonstration patient, so
    // that the refusal is about the prescription and not about an empty national code.
    if (national.isEmpty()) national = hi::DemoPrescriptions()[0].nationalCode;
    return hi::FetchPrescription(on ? *on : conn(), sim, {}, sessions, o, national, tracking);
  }
};

TEST_P(InsurerDb, RefusedTokenLeavesNoSession) {
  // A simulator of its own, because SetUp has already opened sessions on the fixture's and the
  // counts below have to start at zero.
  hi::Simulator fresh;
  hi::Sessions s;
  // The refusal is used up by one call: the last start in this test, on the same simulator,
  // succeeds.
  fresh.refuseNext(hi::Operation::kToken, QStringLiteral("ترمينال غير فعال است."));
  const hi::StartResult r = hi::StartSessions(fresh, hi::ReadSettings(conn()), {}, s);
  EXPECT_EQ(r.progress, 20);
  EXPECT_EQ(r.message, QStringLiteral("ترمينال غير فعال است."));
  EXPECT_TRUE(s.user.sessionId.isEmpty());
  EXPECT_TRUE(s.header.Token.isEmpty());
  // The user session is opened only after a token was received, so a refused token stops the start
  // before that call.
  EXPECT_EQ(fresh.calls(hi::Operation::kUserSession), 0);

  // A terminal number that is no integer is refused before any call.
  hi::Settings bad = hi::ReadSettings(conn());
  bad.R = QStringLiteral("12a");
  EXPECT_EQ(hi::StartSessions(fresh, bad, {}, s).message, hi::kTerminalNotNumber);
  // The one call counted is the refused one above; had "12a" been sent, there would be two.
  EXPECT_EQ(fresh.calls(hi::Operation::kToken), 1);

  // The demonstration settings open both sessions and name pharmacy and user.
  ASSERT_TRUE(hi::StartSessions(fresh, hi::ReadSettings(conn()), {}, s).ok());
  const QStringList memo = hi::UserSessionLog(s.user);
  EXPECT_EQ(memo.filter(QStringLiteral("RECIEPT_NO_DAYS ")).size(), 2);  // both integers, one label
  EXPECT_EQ(memo[3], QStringLiteral("contractingPartyLicense name پروانه داروخانه"));
  EXPECT_TRUE(hi::SessionCaption(s.user).startsWith(hi::kDemoPharmacyName + QLatin1Char(' ') + hi::kDemoUserName));
}

TEST_P(InsurerDb, TheSimulatorRunsOnlyWhereTheSiteChoseIt) {
  // Nothing has chosen the simulators yet, so this is the real client. Its token call answers with
  // the missing library message and leaves the token empty, and does not fall back to simulated
  // data.
  std::unique_ptr<hi::Client> real = hi::SiteClient(&conn());
  EXPECT_FALSE(real->simulated());
  hi::TToken token;
  EXPECT_EQ(real->TokenFetch(hi::kDemoTerminal, hi::kDemoTokenUser, hi::kDemoTokenPassword, {}, token),
            common::MissingLibraryMessage(common::OutsideService::kHealthInsurer));
  EXPECT_TRUE(token.Token.isEmpty());
  common::ChooseSimulators(conn(), true);
  // The client is asked for again because the choice was stored only after the first one was
  // built.
  std::unique_ptr<hi::Client> chosen = hi::SiteClient(&conn());
  EXPECT_TRUE(chosen->simulated());
  hi::Sessions s;
  EXPECT_TRUE(hi::StartSessions(*chosen, hi::ReadSettings(conn()), {}, s).ok());
}

TEST_P(InsurerDb, SettingsKeptInTheKeyedTableBoundToWidth) {
  // The value is cut to the setting's width before it is bound. PostgreSQL refuses a text longer
  // than its varchar column while SQLite accepts it, so without the cut the two databases would
  // behave differently.
  hi::SaveSetting(conn(), hi::Setting::kSB, QString(300, QLatin1Char('x')));
  hi::SaveSetting(conn(), hi::Setting::kP, QStringLiteral("new-pass"));
  const hi::Settings s = hi::ReadSettings(conn());
  EXPECT_EQ(s.SB.size(), hi::kSettingWidth);
  EXPECT_EQ(s.P, QStringLiteral("new-pass"));
  // Saving two settings leaves the seeded value of a third one alone.
  EXPECT_EQ(s.N, hi::kDemoPharmacyUser);
}

TEST_P(InsurerDb, FetchWritesTheLinesAndAWrongTrackingCodeKeepsThem) {
  const hi::FetchResult first = fetch(alice, QStringLiteral("HI1001"));
  ASSERT_TRUE(first.replaced) << first.message.toStdString();
  EXPECT_EQ(first.lines, 4);
  EXPECT_EQ(first.header.councilNumber, QString::number(hi::kDemoCouncilNumber));
  const std::vector<qint64> lines = keys(alice);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(col(lines[0], "COD5").toString(), QStringLiteral("10001"));
  EXPECT_EQ(col(lines[0], "a2").toString(), QStringLiteral("IRC100011"));
  EXPECT_EQ(col(lines[0], "a6").toString(), QStringLiteral("هر8ساعت 7 بعد از غذا"));
  EXPECT_EQ(col(lines[3], "a6").toString(), QStringLiteral(" 5 در صورت نياز"));  // phrase not in the table
  EXPECT_EQ(col(lines[1], "SALEINTERNET").toLongLong(), 30);
  EXPECT_EQ(col(lines[1], "SALE").toLongLong(), insurer_test::BasePrice("IRC100012"));
  // After a fetch both columns hold the same check code. They are used differently later: a check
  // sends b6, the confirmation sends a10.
  EXPECT_EQ(col(lines[0], "a10").toString(), col(lines[0], "b6").toString());
  // A null a7 means the insurer has not been asked about the line yet; 0 would mean outside cover.
  EXPECT_TRUE(col(lines[0], "a7").isNull());

  // The old lines may go only once the service has answered well, so a mistyped code must not cost
  // the operator the work in hand.
  const hi::FetchResult wrong = fetch(alice, QStringLiteral("HI9999"));
  EXPECT_FALSE(wrong.replaced);
  EXPECT_EQ(wrong.message, hi::kUnknownPrescription);
  EXPECT_EQ(wrong.refusal(), hi::kFetchRefused.arg(hi::kUnknownPrescription));
  // The keys themselves are compared, not just their number: rows deleted and written again would
  // get other keys.
  EXPECT_EQ(keys(alice), lines);
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->trackingCode, QStringLiteral("HI1001"));

  // The service listing lists the answer and writes nothing (under the session of the
  // prescription's own patient).
  ASSERT_EQ(hi::OpenCitizen(sim, hi::DemoPrescriptions()[1].nationalCode, {}, sessions), QString());
  QStringList memo;
  // The spaces around the code are dropped before the request. The listing gets no national code,
  // unlike the fetch, so it depends on the citizen session opened just above.
  EXPECT_EQ(hi::ListPrescription(sim, {}, sessions, QStringLiteral(" HI1002 "), memo), QString());
  EXPECT_TRUE(memo.contains(QStringLiteral("samadCode SAMAD-HI1002")));
  EXPECT_TRUE(memo.contains(QStringLiteral("subscriptionInfos.serviceNationalNumber IRC100381")));
  EXPECT_EQ(keys(alice), lines);

  // Another prescription replaces lines and header together.
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1002")).replaced);
  EXPECT_EQ(keys(alice).size(), 1u);
  // Lines and header are checked as a pair, since lines of one prescription under the header of
  // another would be confirmed under the wrong tracking code.
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->trackingCode, QStringLiteral("HI1002"));
}

// Codes the insurer holds for the lines in hand (a prescription not confirmed yet) are
// released only from their rows: another fetch asks nothing and keeps lines and codes;
// once confirmed, the codes are the confirmed prescription's and a fetch goes ahead.
TEST_P(InsurerDb, AFetchKeepsTheLinesWhoseCodesTheInsurerHolds) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  const std::vector<qint64> lines = keys(alice);
  // The row is put in directly, with no call to the insurer; a stored code on an unconfirmed
  // prescription is enough to hold the fetch.
  hi::AddPackCode(conn(), alice, lines[2], QStringLiteral("ABCDEFGHIJ1234567890"), 1);
  // The count is taken after the first fetch, so that an equal count below shows the held fetch
  // stopped before the service was asked.
  const int fetches = sim.calls(hi::Operation::kFetch);
  const hi::FetchResult held = fetch(alice, QStringLiteral("HI1002"));
  EXPECT_FALSE(held.replaced);
  EXPECT_EQ(held.refusal(), hi::kCodesStillHeld.arg(1));
  EXPECT_EQ(sim.calls(hi::Operation::kFetch), fetches);
  EXPECT_EQ(keys(alice), lines);
  EXPECT_EQ(count("insurer_pack_code", alice), 1);
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->trackingCode, QStringLiteral("HI1001"));
  // Another operator's codes hold nothing of this one's.
  EXPECT_TRUE(fetch(bob, QStringLiteral("HI1002")).replaced);

  // A sequence number other than 0 is what marks a prescription as confirmed. Setting it by hand
  // releases the hold without a real confirmation.
  conn().exec("UPDATE \"insurer_prescription\" SET \"SEQUENCE_NUMBER\" = 5 WHERE \"OPRUID\" = ?", {alice.userId});
  EXPECT_TRUE(fetch(alice, QStringLiteral("HI1002")).replaced);
  // The confirmed prescription's codes leave together with its lines; if they stayed, they would
  // hold up the following fetch.
  EXPECT_EQ(count("insurer_pack_code", alice), 0);
}

TEST_P(InsurerDb, TwoLinesOfOneGenericCodeGetTheirOwnAnswers) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  const std::vector<qint64> lines = keys(alice);
  EXPECT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[1]), QString());
  EXPECT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[0]), QString());
  EXPECT_EQ(col(lines[0], "a7").toLongLong(), 20);
  EXPECT_EQ(col(lines[0], "SALE1").toLongLong(), insurer_test::BasePrice("IRC100011"));
  EXPECT_EQ(col(lines[0], "CONTOROL1").toLongLong(), 20 * insurer_test::BasePrice("IRC100011"));
  EXPECT_EQ(col(lines[1], "a7").toLongLong(), 10);  // the insurer covers ten of thirty
  // The fetch had written 30 here. A check that is not told to keep the count replaces it with the
  // number the insurer covers.
  EXPECT_EQ(col(lines[1], "SALEINTERNET").toLongLong(), 10);
  EXPECT_EQ(col(lines[1], "SALE1").toLongLong(), insurer_test::BasePrice("IRC100012"));
  // Equal codes would mean that one line had taken over the other's answer.
  EXPECT_NE(col(lines[0], "a10").toString(), col(lines[1], "a10").toString());
  // The insurer's share is 70 percent of the total, multiplied before it is divided, in whole
  // numbers: at a base price of 1000, 20 pieces give 20000 and a share of 14000.
  EXPECT_EQ(col(lines[0], "a9").toLongLong(), 20 * insurer_test::BasePrice("IRC100011") * 70 / 100);
  EXPECT_EQ(col(lines[0], "a11").toString(), QStringLiteral("true"));
}

TEST_P(InsurerDb, KeepingTheCountHoldsOnlyForTheCheckThatAsked) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  const std::vector<qint64> lines = keys(alice);
  ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[3]), QString());
  EXPECT_EQ(col(lines[3], "a7").toLongLong(), 0);  // outside cover
  EXPECT_EQ(hi::ColourOf(col(lines[3], "a7"), col(lines[3], "b3").toString()), hi::LineColour::kOutsideCover);

  // The dispenser types a count and re-checks, keeping count and price; the insurer refuses.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 5 WHERE \"PRIMAR\" = ?"), {lines[3]});
  sim.refuseNext(hi::Operation::kCheck, QStringLiteral("سرويس در دسترس نيست"));
  // The two flags keep the typed count and the base price. They belong to this one call, so the
  // refusal must not leave them switched on for the next line.
  const QString refused = hi::CheckLine(conn(), sim, {}, sessions, alice, lines[3], {true, true});
  // The service's text is followed by the line's position counted from one, here 4 for lines[3].
  EXPECT_EQ(refused, QStringLiteral("سرويس در دسترس نيست4 'رديف"));
  // A refused check writes nothing: the typed 5 stays, and a7 keeps the 0 of the earlier answer.
  EXPECT_EQ(col(lines[3], "SALEINTERNET").toLongLong(), 5);
  EXPECT_EQ(col(lines[3], "a7").toLongLong(), 0);

  // The next line checked takes the insurer's count and price.
  ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[1]), QString());
  // Had the keeping flags outlived the refused check, this line would have stayed at its fetched
  // count of 30.
  EXPECT_EQ(col(lines[1], "a7").toLongLong(), 10);
  EXPECT_EQ(col(lines[1], "SALE1").toLongLong(), insurer_test::BasePrice("IRC100012"));

  // The re-check that keeps, answered: the typed count and the base price stay.
  ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[3], {true, true}), QString());
  // The same line had 0 before. With the count kept, a7 takes the typed 5 and the total is worked
  // out from it.
  EXPECT_EQ(col(lines[3], "a7").toLongLong(), 5);
  EXPECT_EQ(col(lines[3], "SALE1").toLongLong(), insurer_test::BasePrice("IRC100751"));
  EXPECT_EQ(col(lines[3], "CONTOROL1").toLongLong(), 5 * insurer_test::BasePrice("IRC100751"));
  // The check identifies the line by the code in b6, even after an earlier check of the same line
  // was answered.
  EXPECT_EQ(sim.lastCheck.checkCode, col(lines[3], "b6").toString());  // the check code first received
}

// Each electronic check writes the insurer's answer into its own columns: the delivery
// check (with and without keeping the typed count and base price), the price check and
// the service panel's check with the earlier lines' codes.
TEST_P(InsurerDb, EachCheckWritesItsOwnFiguresIntoItsColumns) {
  struct Case {
    const char* name;
    // A position in keys(), counted from zero, not a PRIMAR: the keys change with the fetch that
    // starts each case.
    int line;
    std::function<QString(qint64)> check;
    // Texts rather than numbers, because the row mixes counts, flags and amounts and can then be
    // compared in one go.
    QStringList row;  // a7 SALEINTERNET a8 a11 SALE1T b3 SALE1 CONTOROL1 CONTOROL2 CONTOROL3 a9 b2 b4 TEDADJAM
  };
  // The insurer's figures follow its base price for the line's product.
  const auto n = [](qint64 v) { return QString::number(v); };
  // Prices are looked up instead of written out, so a change in the demonstration catalogue does
  // not break the figures; only the shares are fixed here.
  const qint64 p12 = insurer_test::BasePrice("IRC100012");
  const qint64 p381 = insurer_test::BasePrice("IRC100381");
  const qint64 p751 = insurer_test::BasePrice("IRC100751");
  // CONTOROL1 is count times price, CONTOROL2 the insured's part, a9 the insurer's part and
  // CONTOROL3 the insurer's percentage. With a price of 1000 the first case gives 10000, 3000,
  // 7000 and 70. The second is outside cover, so the insured bears the whole amount. The last two
  // are covered at 90 percent: 10 pieces at 1000 leave the insured 1000 and the insurer 9000.
  const std::vector<Case> cases = {
      {"delivery check", 1, [&](qint64 l) { return hi::CheckLine(conn(), sim, {}, sessions, alice, l); },
       {"10", "10", "Y", "true", "false", "false", n(p12), n(10 * p12), n(10 * p12 * 3 / 10), "70",
        n(10 * p12 * 7 / 10), "1000", "10000", n(p12)}},
      {"keeping count and price", 3,
       [&](qint64 l) {
         // Stands for the dispenser typing a count; without it the kept count would be the fetched
         // one.
         conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 5 WHERE \"PRIMAR\" = ?"), {l});
         return hi::CheckLine(conn(), sim, {}, sessions, alice, l, {true, true});
       },
       {"5", "5", "Y", "false", "false", "false", n(p751), n(5 * p751), n(5 * p751), "0", "0", "1000", "0", n(p751)}},
      {"price check", 2, [&](qint64 l) { return hi::PriceLine(conn(), sim, {}, sessions, alice, l); },
       {"10", "10", "Y", "true", "true", "true", n(p381), n(10 * p381), n(p381), "90", n(10 * p381 * 9 / 10), "1000",
        "1000", n(p381)}},
      {"check with earlier codes", 2,
       [&](qint64 l) { return hi::CheckLineWithEarlierCodes(conn(), sim, {}, sessions, alice, l); },
       {"2", "2", "Y", "true", "true", "true", n(p381), n(2 * p381), n(2 * p381 / 10), "90", n(2 * p381 * 9 / 10),
        "1000", "1000", n(p381)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh fetch, so figures left by the case before cannot pass for its
    // own.
    ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
    const qint64 line = keys(alice)[size_t(c.line)];
    // The price check and the check with codes start from a line the delivery check answered.
    if (c.line == 2) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, line), QString());
    ASSERT_EQ(c.check(line), QString());
    QStringList row;
    for (const char* column : {"a7", "SALEINTERNET", "a8", "a11", "SALE1T", "b3", "SALE1", "CONTOROL1", "CONTOROL2",
                               "CONTOROL3", "a9", "b2", "b4", "TEDADJAM"})
      row << col(line, column).toString();
    EXPECT_EQ(row, c.row);
    // The check code is only required to be present, since it is not one of the fixed figures.
    EXPECT_FALSE(col(line, "a10").toString().isEmpty());
  }
}

TEST_P(InsurerDb, ABadFreeFlagIsRefusedBeforeTheCall) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1002")).replaced);
  const qint64 line = keys(alice)[0];
  // The value is written straight into the column, past whatever would normally fill it, so that
  // the check itself has to deal with it.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a12\" = 'perhaps' WHERE \"PRIMAR\" = ?"), {line});
  EXPECT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, line), hi::kBadFreeFlag.arg(QStringLiteral("perhaps")));
  // The flag is read before the request goes out. A guess in either direction would ask the
  // insurer about the wrong kind of sale, so nothing is sent.
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), 0);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a12\" = 'TRUE' WHERE \"PRIMAR\" = ?"), {line});
  EXPECT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, line), QString());
  // Letter case does not matter for the flag: 'TRUE' goes out as true.
  EXPECT_TRUE(sim.lastCheck.isFree);
  // Another owner's line is not this owner's to check.
  EXPECT_EQ(hi::CheckLine(conn(), sim, {}, sessions, bob, line), hi::kLineGone);
}

TEST_P(InsurerDb, ConfirmationLeavesUncoveredLinesOutAndConfirmsOnce) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  const std::vector<qint64> lines = keys(alice);
  // All four lines are checked first, because the confirmation takes its check codes and its
  // choice of lines from the answers stored here.
  for (qint64 l : lines) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, l), QString());
  EXPECT_EQ(col(lines[2], "b3").toString(), QStringLiteral("true"));
  EXPECT_EQ(hi::ColourOf(col(lines[2], "a7"), col(lines[2], "b3").toString()), hi::LineColour::kAuthenticityNeeded);
  // The spaces around the code are not sent: the confirmation below carries "UID-1".
  hi::AddPackCode(conn(), alice, lines[2], QStringLiteral(" UID-1 "), 1);
  hi::AddPackCode(conn(), alice, lines[2], QStringLiteral("UID-2"), 1);
  hi::AddPackCode(conn(), alice, lines[0], QStringLiteral("UID-3"), 1);  // packs need no codes: not sent

  const hi::ConfirmResult r = hi::ConfirmPrescription(conn(), sim, {}, sessions, alice);
  ASSERT_TRUE(r.confirmed) << r.message.toStdString();
  EXPECT_FALSE(r.earlier);
  EXPECT_GT(r.sequenceNumber, 0);
  EXPECT_EQ(r.trackingCode, QStringLiteral("HI1001"));
  const hi::TDeliverPrescriptionByPrintCode& sent = sim.lastConfirmation;
  ASSERT_EQ(sent.lines.count, 3);
  EXPECT_EQ(sent.lines[0].checkCode, col(lines[0], "a10").toString());
  // UID-3 was stored for this line, yet no code goes with it, because b3 does not ask for
  // authenticity.
  EXPECT_EQ(sent.lines[0].codes.count, 0);
  EXPECT_EQ(sent.lines[1].checkCode, col(lines[1], "a10").toString());
  EXPECT_EQ(sent.lines[2].codes.count, 2);
  EXPECT_EQ(sent.lines[2].codes[0].uniqueCode, QStringLiteral("UID-1"));
  // The stored sequence number is what later calls recognise the confirmation by; it is 0 until
  // then.
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, r.sequenceNumber);
  const QStringList memo = hi::ConfirmationMemo(r);
  ASSERT_GE(memo.size(), 4);
  EXPECT_EQ(memo[0], QStringLiteral("sequenceNumber : %1").arg(r.sequenceNumber));
  EXPECT_EQ(memo[2], QStringLiteral("_message.snackMessage.Info[0]._text : ") + r.messages[0]);
  // The memo holds the sequence number and other fields besides the messages; this picks out the
  // message lines alone.
  EXPECT_EQ(hi::ConfirmationMessages(r), QStringList{memo[2]});
  // One applied journal entry shows that the service's answer was recorded and also written to the
  // tables.
  ASSERT_EQ(eprescription::journal::Applied(conn(), hi::kJournalService, hi::kJournalConfirmation, alice.userId,
                                            QStringLiteral("HI1001"))
                .size(),
            1u);

  // A second press gives the confirmation at hand and sends nothing.
  const hi::ConfirmResult again = hi::ConfirmPrescription(conn(), sim, {}, sessions, alice);
  // "earlier" tells the window that this result was read back and not just obtained; the sequence
  // number is the same one.
  EXPECT_TRUE(again.confirmed && again.earlier);
  EXPECT_EQ(again.sequenceNumber, r.sequenceNumber);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 1);
}

TEST_P(InsurerDb, AConfirmationTheDatabaseRefusedIsWrittenLaterWithoutSendingAgain) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1002")).replaced);
  for (qint64 l : keys(alice)) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, l), QString());
  // The hook runs when the journal applies an answer to the tables. Throwing there imitates a
  // database failure after the insurer has already accepted the confirmation.
  eprescription::journal::SetApplyHookForTesting(
      [](db::Connection&, qint64) { throw db::DbError(QStringLiteral("ديسک پر است")); });
  const hi::ConfirmResult r = hi::ConfirmPrescription(conn(), sim, {}, sessions, alice);
  // The hook is global, so it is removed before anything is checked; otherwise it would also break
  // the second call and the tests that follow.
  eprescription::journal::SetApplyHookForTesting({});
  // The insurer's acceptance counts even though the tables were not written. applyError carries
  // the failure, and the header still shows 0.
  EXPECT_TRUE(r.confirmed);
  EXPECT_FALSE(r.applyError.isEmpty());
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, 0);

  // The answer is still in the journal, so this call only writes it to the tables. Sending it
  // again would ask the insurer to confirm the same prescription twice, which the call count of 1
  // rules out.
  const hi::ConfirmResult later = hi::ConfirmPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_TRUE(later.confirmed && later.earlier);
  EXPECT_EQ(later.sequenceNumber, r.sequenceNumber);
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, r.sequenceNumber);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 1);
}

// The site's simulator keeps its confirmations in the database: a prescription confirmed at
// one workstation is refused at another, as the service refuses it; the booklet validity
// it gives is a real date to come.
TEST_P(InsurerDb, TheSitesSimulatorConfirmsAPrescriptionOnceWhicheverWorkstationAsks) {
  auto other = testdb_->connect();
  // Given a connection, a simulator shares its confirmations through the database. The fixture's
  // own sim has none and would know only its own calls.
  hi::Simulator here(&conn()), there(other.get());
  struct Workstation {
    hi::Simulator& sim;
    db::Connection& conn;
    hi::Owner owner;
    hi::Sessions sessions;
  };
  // The order matters: the first workstation confirms, and the second is expected to find that
  // confirmation. Each has its own connection, operator and sessions.
  Workstation ws[] = {{here, conn(), alice, {}}, {there, *other, bob, {}}};
  std::vector<hi::ConfirmResult> results;
  for (Workstation& w : ws) {
    ASSERT_TRUE(hi::StartSessions(w.sim, hi::ReadSettings(w.conn), {}, w.sessions).ok());
    const hi::FetchResult f = hi::FetchPrescription(w.conn, w.sim, {}, w.sessions, w.owner,
                                                    hi::DemoPrescriptions()[1].nationalCode, QStringLiteral("HI1002"));
    ASSERT_TRUE(f.replaced) << f.message.toStdString();
    EXPECT_EQ(w.sessions.citizen.bookletValidity, hi::DemoBookletValidity());
    // Read through the workstation's own connection, where keys() would use the fixture's.
    db::Query q(w.conn, QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"));
    q.add(w.owner.userId).exec();
    std::vector<qint64> lines;
    while (q.next()) lines.push_back(q.value(0).toLongLong());
    for (qint64 l : lines) ASSERT_EQ(hi::CheckLine(w.conn, w.sim, {}, w.sessions, w.owner, l), QString());
    // Only the outcome is collected here; the first succeeds and the second is refused, so an
    // assertion inside the loop would not fit both.
    results.push_back(hi::ConfirmPrescription(w.conn, w.sim, {}, w.sessions, w.owner));
  }
  EXPECT_TRUE(results[0].confirmed) << results[0].message.toStdString();
  EXPECT_FALSE(results[1].confirmed);
  // Refused before it goes: the first workstation's confirmation holds the prescription,
  // and the message says which workstation confirmed it.
  EXPECT_EQ(there.calls(hi::Operation::kConfirm), 0);
  // Both workstations of this test run on the same computer, so the name in the message is the
  // local one.
  EXPECT_TRUE(results[1].message.contains(platform::ComputerName())) << results[1].message.toStdString();
  const QString validity = hi::DemoBookletValidity();
  ASSERT_EQ(validity.size(), 8);
  // The last four digits are month and day in the Shamsi calendar. Month 12 has at least 29 days
  // in any year, so the date exists whether or not the year is a leap year.
  EXPECT_EQ(validity.right(4), QStringLiteral("1229"));
  // Comparing texts works as comparing dates because both are eight digits in the order year,
  // month, day; the slashes have to go first.
  EXPECT_GT(validity, common::MiladiToShamsi(QDate::currentDate()).remove(QLatin1Char('/')));
}

// The site's simulator lists what the site confirmed, whichever workstation confirmed it:
// the electronic confirmation of a demonstration prescription (listed before as only
// prescribed) and one the list had no row for are delivered under their check codes, so
// that another workstation may withdraw them; once withdrawn, neither lists them delivered.
TEST_P(InsurerDb, TheSitesSimulatorListsADeliveryConfirmedAtAnotherWorkstation) {
  auto other = testdb_->connect();
  hi::Simulator here(&conn()), there(other.get());
  hi::Sessions hereSessions, thereSessions;
  ASSERT_TRUE(hi::StartSessions(here, hi::ReadSettings(conn()), {}, hereSessions).ok());
  ASSERT_TRUE(hi::StartSessions(there, hi::ReadSettings(*other), {}, thereSessions).ok());
  std::map<QString, QString> checkCodes;  // tracking code → check code
  for (const QString tracking : {QStringLiteral("HI1001"), QStringLiteral("HI1002")}) {
    QString national;
    for (const hi::DemoPrescription& p : hi::DemoPrescriptions())
      if (p.trackingCode == tracking) national = p.nationalCode;
    // The second round may replace the first prescription's lines because that one is confirmed by
    // then.
    ASSERT_TRUE(hi::FetchPrescription(conn(), here, {}, hereSessions, alice, national, tracking).replaced);
    for (qint64 l : keys(alice)) ASSERT_EQ(hi::CheckLine(conn(), here, {}, hereSessions, alice, l), QString());
    const hi::ConfirmResult r = hi::ConfirmPrescription(conn(), here, {}, hereSessions, alice);
    ASSERT_TRUE(r.confirmed) << r.message.toStdString();
    // Kept to be compared with what the other workstation lists: a withdrawal there needs the code
    // this confirmation was given.
    checkCodes[tracking] = r.checkCode;
  }
  // Retrieves the list anew through the second simulator and returns bob's rows by tracking code.
  // Retrieving replaces the stored rows, so a row's key should be taken from the latest call.
  const auto listedThere = [&] {
    const hi::DeliveredListResult list = hi::RetrieveDeliveredList(*other, there, {}, thereSessions, bob, {});
    EXPECT_TRUE(list.replaced) << list.message.toStdString();
    std::map<QString, hi::DeliveredRow> rows;
    for (const hi::DeliveredRow& r : hi::DeliveredRows(*other, bob)) rows[r.trackingCode] = r;
    return rows;
  };
  std::map<QString, hi::DeliveredRow> rows = listedThere();
  for (const auto& [tracking, checkCode] : checkCodes) {
    ASSERT_TRUE(rows.count(tracking)) << tracking.toStdString();
    EXPECT_EQ(rows[tracking].state, QStringLiteral("D")) << tracking.toStdString();
    EXPECT_EQ(rows[tracking].checkCode, checkCode) << tracking.toStdString();
  }
  for (const auto& [tracking, checkCode] : checkCodes) {
    // The list is retrieved again for each withdrawal, so that the key passed belongs to a row
    // that is stored now and not to one replaced by an earlier retrieval.
    const hi::WithdrawalResult w =
        hi::WithdrawDelivery(*other, there, {}, thereSessions, bob, listedThere()[tracking].key, {});
    EXPECT_TRUE(w.withdrawn) << tracking.toStdString() << " " << w.message.toStdString();
  }
  rows = listedThere();
  // Either outcome is right after a withdrawal: the row is gone, or it is still listed as a
  // prescription but without a check code, and so not as delivered.
  for (const auto& [tracking, checkCode] : checkCodes)
    EXPECT_TRUE(!rows.count(tracking) || rows[tracking].checkCode.isEmpty()) << tracking.toStdString();
}

TEST_P(InsurerDb, RefusedConfirmationChangesNothing) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1002")).replaced);
  for (qint64 l : keys(alice)) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, l), QString());
  // The lines are checked and in order, so the refusal comes from the service and not from a check
  // made before sending.
  sim.refuseNext(hi::Operation::kConfirm, QStringLiteral("کد اصالت ثبت نشده است."));
  const hi::ConfirmResult r = hi::ConfirmPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.message, QStringLiteral("کد اصالت ثبت نشده است."));
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, 0);
  // An unfinished entry would be taken up by the next press as an answer still to be written. With
  // none left, that press sends again and is confirmed.
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hi::kJournalService, alice.userId).empty());
  EXPECT_TRUE(hi::ConfirmPrescription(conn(), sim, {}, sessions, alice).confirmed);
  // Bob has fetched nothing, and alice's confirmed prescription does not count as his.
  EXPECT_EQ(hi::ConfirmPrescription(conn(), sim, {}, sessions, bob).message, hi::kNothingFetched);
}

TEST_P(InsurerDb, ServicePanelCheckAndDelivery) {
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  const std::vector<qint64> lines = keys(alice);
  ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, lines[2]), QString());
  // NAME3 holds the messages of the check just made, kept here to see what the next check does to
  // them.
  const QString before = col(lines[2], "NAME3").toString();

  // The check with the codes of the lines above: the price check's columns, messages appended.
  ASSERT_EQ(hi::CheckLineWithEarlierCodes(conn(), sim, {}, sessions, alice, lines[2]), QString());
  ASSERT_EQ(sim.lastCheck.previousCheckCodes.count, 2);
  EXPECT_EQ(sim.lastCheck.previousCheckCodes[0], col(lines[0], "a10").toString());
  EXPECT_EQ(sim.lastCheck.description, col(lines[2], "b6").toString());
  // The demonstration gives the same messages both times, so appending shows as the text doubled;
  // a delivery check that replaced them would leave it single.
  EXPECT_EQ(col(lines[2], "NAME3").toString(), before + before);
  EXPECT_EQ(col(lines[2], "a9").toLongLong(), 2 * insurer_test::BasePrice("IRC100381") * 90 / 100);
  QStringList memo;
  EXPECT_EQ(hi::PriceLine(conn(), sim, {}, sessions, alice, lines[2], &memo), QString());
  // The memo lists the answer one field to a line, name first, so its length is fixed and the
  // positions below can be relied on.
  ASSERT_EQ(memo.size(), 38);
  EXPECT_EQ(memo[5], QStringLiteral("isAllowed true"));
  EXPECT_EQ(memo[24], QStringLiteral("priceInfo.tariffInfo.sisadDahPart 0"));

  // The delivery sends the covered lines through the journal and confirms nothing; not
  // before every line is checked.
  const hi::DeliverResult unchecked = hi::DeliverPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_EQ(unchecked.message, hi::kLinesNotChecked.arg(QStringLiteral("1، 2، 4")));
  EXPECT_EQ(sim.calls(hi::Operation::kDeliver), 0);
  for (qint64 l : {lines[0], lines[1], lines[3]}) ASSERT_EQ(hi::CheckLine(conn(), sim, {}, sessions, alice, l), QString());
  const hi::DeliverResult d = hi::DeliverPrescription(conn(), sim, {}, sessions, alice);
  EXPECT_EQ(d.message, QString());
  EXPECT_GT(d.sequenceNumber, 0);
  // The delivery returns a sequence number but does not store it in the header, where it would
  // make the prescription count as confirmed.
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, 0);
  EXPECT_EQ(eprescription::journal::Applied(conn(), hi::kJournalService, hi::kJournalDelivery, alice.userId,
                                            QStringLiteral("HI1001"))
                .size(),
            1u);

  // The window's start clears only the owner's rows: lines, header and handed-back items
  // first, the authenticity codes once the sessions are open.
  ASSERT_TRUE(fetch(bob, QStringLiteral("HI1002")).replaced);
  // Both operators get the same rows, so that clearing alice's can be seen to leave bob's in
  // place.
  for (const hi::Owner& o : {alice, bob}) {
    db::InsertRow(conn(), QStringLiteral("PADRES"), {{"ADRES1", "1"}, {"OPRUID", o.userId}});
    db::InsertRow(conn(), QStringLiteral("insurer_pack_code"), {{"NBE", "PACK"}, {"OPRUID", o.userId}});
  }
  hi::ClearAtStart(conn(), alice);
  EXPECT_TRUE(keys(alice).empty());
  EXPECT_FALSE(hi::StoredHeader(conn(), alice).has_value());
  EXPECT_EQ(db::CountOperatorRows(conn(), QStringLiteral("PADRES"), alice.userId), 0);
  // The codes outlive the first clearing because the insurer may still hold them; they go in a
  // separate step.
  EXPECT_GT(db::CountOperatorRows(conn(), QStringLiteral("insurer_pack_code"), alice.userId), 0);
  hi::ClearPackCodes(conn(), alice);
  EXPECT_EQ(db::CountOperatorRows(conn(), QStringLiteral("insurer_pack_code"), alice.userId), 0);
  EXPECT_EQ(keys(bob).size(), 1u);
  EXPECT_EQ(db::CountOperatorRows(conn(), QStringLiteral("PADRES"), bob.userId), 1);
  EXPECT_EQ(db::CountOperatorRows(conn(), QStringLiteral("insurer_pack_code"), bob.userId), 1);
}

TEST_P(InsurerDb, TotalsRaiseTheBasePriceAndSumCoveredPricedLines) {
  // Writes only the columns the totals use. a7 is a QVariant so that null, not checked, can be
  // told apart from 0, outside cover.
  auto line = [&](qint64 sale, qint64 sale1, QVariant a7, qint64 total, qint64 insured, qint64 insurer) {
    return db::InsertRow(conn(), QStringLiteral("CINTERNET"),
                         {{"OPRUID", alice.userId}, {"OPRATO", alice.name}, {"SALE", sale}, {"SALE1", sale1},
                          {"a7", a7}, {"CONTOROL1", total}, {"CONTOROL2", insured}, {"a9", insurer}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  };
  const qint64 raised = line(900, 1000, 2, 2000, 600, 1400);
  const qint64 kept = line(1200, 1000, 1, 1200, 360, 840);
  // Covered by a7 but with SALE1 = 0, so it has no insurer's price: its amounts stay out of the
  // sums and its SALE stays at 500. The large figures would stand out if they were added.
  const qint64 unpriced = line(500, 0, 1, 99999, 99999, 99999);
  line(700, 700, 0, 7777, 7777, 7777);  // outside cover: not summed
  line(700, 700, QVariant(), 5555, 5555, 5555);  // not checked: not summed
  db::InsertRow(conn(), QStringLiteral("CINTERNET"),
                {{"OPRUID", bob.userId}, {"SALE", 1}, {"SALE1", 2}, {"a7", 1}, {"CONTOROL1", 1000000}});
  const hi::Totals t = hi::ComputeTotals(conn(), alice);
  // Two lines count: 2000 + 1200 = 3200. The insured's 600 + 360 = 960 and the insurer's 1400 +
  // 840 = 2240 add up to the same 3200.
  EXPECT_EQ(t.total, 3200);
  EXPECT_EQ(t.insured, 960);
  EXPECT_EQ(t.insurer, 2240);
  // Computing the totals also writes: SALE is raised from 900 to the insurer's 1000. It is never
  // lowered, so the line at 1200 keeps its price.
  EXPECT_EQ(col(raised, "SALE").toLongLong(), 1000);
  EXPECT_EQ(col(kept, "SALE").toLongLong(), 1200);
  EXPECT_EQ(col(unpriced, "SALE").toLongLong(), 500);
  // In SQL a SUM over no rows is null, so an operator without lines has to be given 0 explicitly.
  EXPECT_EQ(hi::ComputeTotals(conn(), hi::Owner{99, QString()}).total, 0);
}

TEST_P(InsurerDb, PhysiciansFoundAreTheOwners) {
  // The number is typed with the midwife's marker in front; the search gets the bare number and
  // the partner type separately.
  const hi::CouncilNumber c = hi::ReadCouncilNumber(QStringLiteral("م-%1").arg(hi::kDemoMidwifeNumber));
  const hi::PhysicianSearch found =
      hi::FindPhysicians(conn(), sim, {}, sessions, alice, c.number, QStringLiteral("14050920"), c.partnerType);
  EXPECT_EQ(found.message, QString());
  EXPECT_EQ(found.found, 1);
  ASSERT_EQ(hi::FindPhysicians(conn(), sim, {}, sessions, bob, QString::number(hi::kDemoCouncilNumber),
                               QStringLiteral("14050920"), QStringLiteral("doctor"))
                .found,
            1);
  // Read after bob's search: had that search cleared the table for everyone, alice's physician
  // would be gone. scalar() expects one row, which the count of 1 above ensures.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NOESAN\" FROM \"insurer_physician\" WHERE \"OPRUID\" = ?"),
                          {alice.userId})
                .toString(),
            QStringLiteral("مريم صادقي"));
  // "12x" is refused with its own message, as a council number has to be an integer.
  EXPECT_EQ(hi::FindPhysicians(conn(), sim, {}, sessions, alice, QStringLiteral("12x"), QStringLiteral("14050920"),
                               QStringLiteral("doctor"))
                .message,
            hi::kCouncilNotNumber);
}

// Two workstations fetch and check at once: each changes only its owner's rows.
TEST_P(InsurerDb, TwoOperatorsFetchAndCheckAtOnce) {
  // Both start with lines already stored, and each thread then fetches a different prescription.
  // Rows left over from here would show in the counts at the end.
  ASSERT_TRUE(fetch(alice, QStringLiteral("HI1001")).replaced);
  ASSERT_TRUE(fetch(bob, QStringLiteral("HI1002")).replaced);
  std::latch start(2);
  std::atomic<int> failures{0};
  auto work = [&](const hi::Owner& o, const QString& national, const QString& tracking, int rounds) {
    try {
      // Each thread has its own connection, simulator and sessions, so the two meet only in the
      // database, which is what the test is about.
      auto cn = testdb_->connect();
      hi::Simulator s;
      hi::Sessions ss;
      if (!hi::StartSessions(s, hi::ReadSettings(*cn), {}, ss).ok()) ++failures;
      // Waits until the other thread has its sessions open too, so that the fetches really
      // overlap.
      start.arrive_and_wait();
      // From the second round on, a fetch replaces lines the same thread has just checked while
      // the other thread is writing its own.
      for (int i = 0; i < rounds; ++i) {
        if (!hi::FetchPrescription(*cn, s, {}, ss, o, national, tracking).replaced) ++failures;
        db::Query q(*cn, QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
        q.add(o.userId).exec();
        std::vector<qint64> ls;
        while (q.next()) ls.push_back(q.value(0).toLongLong());
        for (qint64 l : ls)
          if (!hi::CheckLine(*cn, s, {}, ss, o, l).isEmpty()) ++failures;
        hi::ComputeTotals(*cn, o);
      }
    } catch (const std::exception& e) {
      // An exception leaving a thread's function would end the whole program, so it is caught here
      // and turned into a failure.
      ++failures;
      ADD_FAILURE() << e.what();
    }
  };
  // std::thread copies its arguments, so the reference parameters stay valid; the lambda itself
  // refers to locals of the test, which is why both threads are joined before anything is read.
  std::thread a(work, alice, hi::DemoPrescriptions()[2].nationalCode, hi::kTwentyLineTracking, 3);
  std::thread b(work, bob, hi::DemoPrescriptions()[0].nationalCode, QStringLiteral("HI1001"), 3);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  // Alice went from 4 lines to 20 and bob from 1 to 4, so neither leftovers nor the other's rows
  // can hide in these counts.
  EXPECT_EQ(keys(alice).size(), 20u);
  EXPECT_EQ(keys(bob).size(), 4u);
  // Counted over both operators: a fetch that replaced the other's lines after their check would
  // leave rows with a null a7.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"a7\" IS NULL")).toInt(), 0);
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->trackingCode, hi::kTwentyLineTracking);
  EXPECT_EQ(hi::StoredHeader(conn(), bob)->trackingCode, QStringLiteral("HI1001"));
  // One header per operator, however many rounds were fetched.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"insurer_prescription\"")).toInt(), 2);
}

// Runs each TEST_P above once for every backend in the list. The InsurerTexts cases need no
// database, so they are plain tests and run once.
INSTANTIATE_TEST_SUITE_P(Backends, InsurerDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
