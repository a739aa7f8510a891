/*
 * Checks how an access token is fetched, ages and is refused, using a simulated service and
 * credentials read from the database. Each test builds its own token, passes it newly read
 * credentials and takes an empty string from fetch as success. Expiry is tested on a fixed clock
 * that is moved by hand, so ages are exact to the millisecond.
 */
#include "platform/clock.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

class SocialSecurityToken : public SocialSecurityDb {};

TEST_P(SocialSecurityToken, FreshOnlyAfterAFetchWithoutErrorForItsPeriod) {
  platform::FixedClock clock(QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
  // Installed before the first fetch because the token's age follows this clock; the clock is
  // declared first so that it outlives this scope object.
  platform::ScopedClock use(&clock);
  ss::AccessToken t;
  EXPECT_FALSE(t.fresh());

  // A refused fetch leaves no fresh token.
  sim.refuseNext(ss::Operation::kToken, QStringLiteral("سرور پاسخ نداد"));
  EXPECT_EQ(t.fetch(sim, ss::ReadCredentials(conn()), {}), QStringLiteral("سرور پاسخ نداد"));
  EXPECT_FALSE(t.fresh());
  EXPECT_EQ(t.ageUnits(), 0);

  ASSERT_TRUE(t.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  EXPECT_TRUE(t.fresh());
  // 5901 ms is just past ten units of 590 ms, and the age rounds down to 10.
  clock.set(clock.now().addMSecs(590 * 10 + 1));
  EXPECT_EQ(t.ageUnits(), 10);
  // Elapsed time becomes 5901 + 4124098 = 4129999 ms, and 4129999 / 590 rounds down to 6999.
  clock.set(clock.now().addMSecs(590LL * 7000 - 590 * 10 - 2));  // one millisecond before the end
  EXPECT_TRUE(t.fresh());
  EXPECT_EQ(t.ageUnits(), 6999);
  clock.advanceSeconds(1);
  EXPECT_FALSE(t.fresh());
  EXPECT_EQ(t.ageUnits(), 0);

  // A fresh token followed by a refused fetch is no longer fresh.
  ASSERT_TRUE(t.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  sim.refuseNext(ss::Operation::kToken, QStringLiteral("خطا"));
  t.fetch(sim, ss::ReadCredentials(conn()), {});
  EXPECT_FALSE(t.fresh());
}

TEST_P(SocialSecurityToken, WrongCredentialsAreRefusedAndTheTokenIsNotAccepted) {
  ss::SaveCredential(conn(), ss::Credential::kPassword, QStringLiteral("wrong"));
  ss::AccessToken t;
  EXPECT_FALSE(t.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  EXPECT_FALSE(t.fresh());
  ss::TGetHeadPrescsOut out;
  EXPECT_FALSE(sim.GetHeadPrescs(ss::DemoPatients()[0].nationalCode, t.token(), {}, out).ok());
}

TEST_P(SocialSecurityToken, CredentialsAreTrimmedAndTheFirstEditCreatesTheRow) {
  // With no row, reading yields an empty username and the first save has to insert; the later
  // saves must update that same row.
  conn().exec(QStringLiteral("DELETE FROM \"tamintoken\""));
  EXPECT_EQ(ss::ReadCredentials(conn()).E_username, "");
  ss::SaveCredential(conn(), ss::Credential::kUsername, QStringLiteral("  ") + ss::kDemoUsername + QStringLiteral(" "));
  ss::SaveCredential(conn(), ss::Credential::kPassword, ss::kDemoPassword);
  ss::SaveCredential(conn(), ss::Credential::kClientId, ss::kDemoClientId);
  ss::SaveCredential(conn(), ss::Credential::kClientSecret, ss::kDemoClientSecret);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"tamintoken\"").toInt(), 1);
  const ss::TTokenIN in = ss::TokenRequest(ss::ReadCredentials(conn()));
  EXPECT_EQ(in.username, ss::kDemoUsername);
  ss::AccessToken t;
  EXPECT_TRUE(t.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityToken, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
