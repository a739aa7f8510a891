// The simulator the social-security screen talks to: what later steps of a prescription
// (registration held back by warnings, removal, patient information) will rely on.
#include "eprescription/social_security/core/simulator.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/journaled.h"
#include "goods/core/goods_demo.h"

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

// "Accepted there, answer lost here": the call is carried out at the insurer and its answer
// never reaches the program; only the next calls show what the insurer holds.
TEST_F(SimulatorTest, AnAnswerLostOnItsWayLeavesTheCallDoneAtTheInsurer) {
  const QString head = request().HeadEprscId;
  ss::TPostPrescOut lost;
  sim.loseNextAnswer(ss::Operation::kPost);
  pass(ss::journal_op::kRegistration, head);
  EXPECT_THROW(sim.PostPresc(request(), token, quiet, lost), eprescription::journal::AnswerLost);
  // The mode is for one call: the next registration answers, numbered after the lost one.
  ss::TPostPrescOut out;
  pass(ss::journal_op::kRegistration, head);
  ASSERT_TRUE(sim.PostPresc(request(), token, quiet, out).ok());
  ASSERT_TRUE(out.RequestId.startsWith(QLatin1String("SIM-R-")));
  const QString lostId = QStringLiteral("SIM-R-%1").arg(out.RequestId.mid(6).toLongLong() - 1);
  // The lost one is registered there: the insurer removes it, and that answer is lost in turn.
  QString answer;
  sim.loseNextAnswer(ss::Operation::kRemove);
  pass(ss::journal_op::kRemoval, lostId);
  EXPECT_THROW(sim.RemovePresc(lostId, token, quiet, answer), eprescription::journal::AnswerLost);
  pass(ss::journal_op::kRemoval, lostId);
  EXPECT_FALSE(sim.RemovePresc(lostId, token, quiet, answer).ok()) << "removed there already";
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

// The demonstration patients are prescribed the drugs the demonstration pharmacy sells for
// their generic codes: each line's name and form are its generic's first goods item in the
// catalogue, in the prescription's details and in the insurer's drug list alike.
TEST_F(SimulatorTest, DemonstrationLinesAreNamedAsTheCatalogueNamesTheirGeneric) {
  const std::vector<goods::DemoGoods> catalogue = goods::MakeDemoGoods(goods::kDemoGoodsCount);
  const auto expectCatalogueName = [&](const QString& code, const QString& name, const QString& form) {
    SCOPED_TRACE("generic " + code.toStdString());
    const auto first = std::find_if(catalogue.begin(), catalogue.end(),
                                    [&](const goods::DemoGoods& g) { return g.item.cod5 == code; });
    ASSERT_NE(first, catalogue.end());
    EXPECT_TRUE(name.startsWith(first->item.name1 + QLatin1Char(' '))) << name.toStdString();
    EXPECT_EQ(name, goods::DemoDrugOf(code).name);
    EXPECT_EQ(form, first->item.form);
  };
  int lines = 0;
  for (const ss::DemoPatient& p : ss::DemoPatients()) {
    ss::TGetDetailsOfPrescOut details;
    ASSERT_TRUE(sim.GetDetailsOfPresc(p.headId, token, quiet, details).ok()) << p.headId.toStdString();
    for (int i = 0; i < details.Items.readable(); ++i, ++lines)
      expectCatalogueName(details.Items[i].DrugInfo.DrugCode, details.Items[i].DrugInfo.DrugName,
                          details.Items[i].DrugInfo.DrugForm);
  }
  EXPECT_GE(lines, 6);
  ss::TGetDrugListOut list;
  ASSERT_TRUE(sim.GetDrugList(token, quiet, list).ok());
  ASSERT_GT(list.Items.readable(), 0);
  for (int i = 0; i < list.Items.readable(); ++i)
    expectCatalogueName(list.Items[i].DrugCode, list.Items[i].DrugName, list.Items[i].DrugForm);
}

}  // namespace
