// The simulator the social-security screen talks to: what later steps of a prescription
// (registration held back by warnings, removal, patient information) will rely on.
#include "eprescription/social_security/core/simulator.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/journaled.h"

namespace {

namespace ss = eprescription::social_security;

class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ss::TTokenOut out;
    ASSERT_TRUE(sim.TokenFetch({ss::kDemoUsername, ss::kDemoPassword, ss::kDemoClientId, ss::kDemoClientSecret},
                               {false, false, false}, out)
                    .isEmpty());
    token = out.Token;
  }
  ss::TPostPrescIN request() {
    ss::TPostPrescIN in;
    in.HeadEprscId = ss::DemoPatients()[0].headId;
    ss::TDrugInfo d;
    d.DrugCode = "10001";
    d.RequestedCount = "2";
    d.MaxDrugPrice = "125000.5";
    in.Items.append(d);
    return in;
  }
  // The simulator's changing operations are called here without the journal: each call is
  // let through as the journal's row of its request would let it.
  static void pass(const QString& operation, const QString& requestKey) {
    eprescription::journal::GrantPassForTesting(ss::kJournalService, operation, requestKey);
  }
  ss::Simulator sim;
  QString token;
  const ss::CallSwitches quiet{false, false, false};
};

TEST_F(SimulatorTest, WarningsHoldARegistrationUnderATemporaryCode) {
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  ss::TPostPrescOut held;
  const QString head = request().HeadEprscId;
  pass(ss::journal_op::kRegistration, head);
  const ss::CallStatus st = sim.PostPresc(request(), token, quiet, held);
  EXPECT_FALSE(st.ok());
  EXPECT_EQ(st.warning, QStringLiteral("داروي تکراري"));
  ASSERT_FALSE(held.TemporarySubmittingCode.isEmpty());
  EXPECT_TRUE(held.RequestId.isEmpty());
  ss::TPostPrescOut out;
  pass(ss::journal_op::kRegistration, head);
  ASSERT_TRUE(sim.PostPrescWithWarnings(head, held.TemporarySubmittingCode, token, quiet, out).ok());
  EXPECT_FALSE(out.RequestId.isEmpty());
  // 125000.5 rounded once, as the pharmacy rounds a unit price (the half to the even
  // neighbour): 125000, times 2.
  EXPECT_EQ(out.RequestPrice, "250000");
  ASSERT_EQ(out.Items.readable(), 1);
  // The head's "IsNotePatient" is the patient's amount: what the organisation's share
  // (the lines' "SumIsnotePatient", 70 %) leaves of the price.
  EXPECT_EQ(out.Items[0].SumIsnotePatient, "175000");
  EXPECT_EQ(out.IsNotePatient, "75000");
  // The code is good once; the registration can be removed once.
  ss::TPostPrescOut again;
  pass(ss::journal_op::kRegistration, head);
  EXPECT_FALSE(sim.PostPrescWithWarnings(head, held.TemporarySubmittingCode, token, quiet, again).ok());
  QString answer;
  pass(ss::journal_op::kRemoval, out.RequestId);
  EXPECT_TRUE(sim.RemovePresc(out.RequestId, token, quiet, answer).ok());
  pass(ss::journal_op::kRemoval, out.RequestId);
  EXPECT_FALSE(sim.RemovePresc(out.RequestId, token, quiet, answer).ok());
}

TEST_F(SimulatorTest, PatientInformationAndAForeignToken) {
  ss::TPatientInfoOut info;
  ASSERT_TRUE(sim.PatientInfo(ss::DemoPatients()[0].nationalCode, token, quiet, info).ok());
  EXPECT_EQ(info.Patient.lastName, ss::DemoPatients()[0].lastName);
  EXPECT_EQ(info.Patient.hasHealthDeserve, "true");
  ss::TPatientInfoOut none;
  EXPECT_FALSE(sim.PatientInfo("1111111111", token, quiet, none).ok());
  EXPECT_FALSE(sim.PatientInfo(ss::DemoPatients()[0].nationalCode, "stolen", quiet, none).ok());
  ss::TGetDrugAmountOut amounts;
  ASSERT_TRUE(sim.GetDrugAmount(token, quiet, amounts).ok());
  EXPECT_EQ(amounts.Items[0].Code, "170");
}

// The demonstration inputs that bring the service's failures, each as the service gives it.
TEST_F(SimulatorTest, DemonstrationInputsFailAsTheServiceFails) {
  const ss::DemoPatient& first = ss::DemoPatients()[0];
  const ss::DemoPatient& unentitled = ss::PatientWithoutEntitlement();
  // A known patient without entitlement: refused with the problems, no prescription, no head id.
  ss::TPatientInfoOut info;
  const ss::CallStatus refused = sim.PatientInfo(unentitled.nationalCode, token, quiet, info);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error, ss::kNoEntitlement);
  ASSERT_EQ(info.Problems.readable(), 2);
  EXPECT_EQ(info.Problems[0].Code, "1021");
  EXPECT_EQ(info.Patient.hasHealthDeserve, "false");
  ss::TGetHeadPrescsOut heads;
  EXPECT_EQ(
      sim.GetHeadPrescsAddTrackingCode(unentitled.nationalCode, unentitled.trackingCode, token, quiet, heads).error,
      ss::kNoEntitlement);
  EXPECT_EQ(heads.Heads.readable(), 0);
  ss::TPostNonElectronicPrescIN paper;
  paper.NationalCode = unentitled.nationalCode;
  paper.Items.append({"10001", "1", "170", "", "1", "77"});
  ss::TPostNonElectronicPrescOut paperOut;
  pass(ss::journal_op::kPaper, ss::PaperRequestKey(paper));
  EXPECT_EQ(sim.PostNonElectronicPresc(paper, token, quiet, paperOut).error, ss::kNoEntitlement);
  EXPECT_EQ(paperOut.Items.readable(), 0);

  // A slow answer: the client gives up at its time-out.
  sim.setClientTimeout(std::chrono::milliseconds(40));
  QElapsedTimer t;
  t.start();
  ss::TGetHeadPrescsOut slow;
  EXPECT_EQ(sim.GetHeadPrescsAddTrackingCode(first.nationalCode, ss::kSlowTrackingCode, token, quiet, slow).error,
            ss::kTimedOut);
  EXPECT_GE(t.elapsed(), 40);
  EXPECT_EQ(slow.Heads.readable(), 0);

  // The expiring token: the prescription and its lines come, then every call is refused
  // until a new token is fetched.
  ss::TGetHeadPrescsOut expiring;
  ASSERT_TRUE(
      sim.GetHeadPrescsAddTrackingCode(first.nationalCode, ss::kExpiringTrackingCode, token, quiet, expiring).ok());
  ASSERT_EQ(expiring.Heads.readable(), 1);
  EXPECT_EQ(expiring.Heads[0].HeadEprscId, first.headId);
  ss::TGetDetailsOfPrescOut lines;
  ASSERT_TRUE(sim.GetDetailsOfPresc(first.headId, token, quiet, lines).ok());
  ss::TPostPrescOut out;
  pass(ss::journal_op::kRegistration, request().HeadEprscId);
  EXPECT_EQ(sim.PostPresc(request(), token, quiet, out).error, ss::kTokenExpired);
  EXPECT_TRUE(out.RequestId.isEmpty());
  ss::TTokenOut fresh;
  ASSERT_TRUE(sim.TokenFetch({ss::kDemoUsername, ss::kDemoPassword, ss::kDemoClientId, ss::kDemoClientSecret}, quiet,
                             fresh)
                  .isEmpty());
  pass(ss::journal_op::kRegistration, request().HeadEprscId);
  EXPECT_TRUE(sim.PostPresc(request(), fresh.Token, quiet, out).ok());
}

}  // namespace
