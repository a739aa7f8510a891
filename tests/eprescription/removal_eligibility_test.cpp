// Withdrawing a registration with its saved copy, and the patient's eligibility.
#include "eprescription/social_security/core/removal_eligibility.h"

#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/service_log.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

// The first eight characters are cut 4/2/2 and joined with slashes, so "13600101" gives
// 1360/01/01. Anything after the eighth is dropped, as the ten-character case shows; seven
// characters or none give no date at all instead of a partial one.
TEST(SocialSecurityEligibility, BirthDateRewrittenOnlyFromEightCharacters) {
  EXPECT_EQ(ss::BirthDateFromService("13600101"), QStringLiteral("1360/01/01"));
  EXPECT_EQ(ss::BirthDateFromService("1360010199"), QStringLiteral("1360/01/01"));
  EXPECT_EQ(ss::BirthDateFromService("1360011"), std::nullopt);
  EXPECT_EQ(ss::BirthDateFromService(""), std::nullopt);
}

// The service's answer for a patient without entitlement, or with problems listed.
class Answering : public ss::Simulator {
 public:
  // Text, not a bool, because it is copied as it stands into the answer's entitlement field.
  QString deserve = "false";
  // Read at each call, so a test can switch one object from answering to refusing between two
  // inquiries.
  bool refuse = false;
  QString asked;  // the national code of the last inquiry
  // Replaces the simulator's own inquiry. The token and the switches are ignored, which is why the
  // tests can pass {} for both.
  ss::CallStatus PatientInfo(const QString& nationalCode, const QString&, const ss::CallSwitches&,
                             ss::TPatientInfoOut& out) override {
    asked = nationalCode;
    if (refuse) {
      out.Problems.append({"E12", "validation", "patient", "کد ملي نامعتبر", "trace-1"});
      // Returns before out.Patient is filled, so a refused inquiry leaves only the problem in the
      // answer. The members are the status, the error text and the warning; status 0 makes ok()
      // false, where the 1 below makes it true.
      return {0, QStringLiteral("بيمه شده يافت نشد"), QStringLiteral("w")};
    }
    out.Patient = {QStringLiteral("مريم"), QStringLiteral("احمدي"), "13600101", "TR1001", deserve};
    return {1, {}, {}};
  }
};

// Runs one simulator object through three states: not entitled, entitled, refused. The lines shown
// are compared character by character, and the spacing around the colon differs between the
// entitled and the not entitled text.
TEST(SocialSecurityEligibility, EntitledNotEntitledAndRefused) {
  Answering sim;
  ss::EligibilityResult r = ss::CheckEligibility(sim, {}, {}, "0012345679");
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.text.last(), QStringLiteral("استحقاق درمان :  ندارد"));
  // The text shows the date as the service sent it; only the birthDate field holds the rewritten
  // form.
  EXPECT_EQ(r.text[4], QStringLiteral("تاريخ تولد       :  13600101"));
  EXPECT_EQ(r.birthDate, QStringLiteral("1360/01/01"));
  EXPECT_EQ(r.firstName, QStringLiteral("مريم"));
  sim.deserve = "true";
  EXPECT_EQ(ss::CheckEligibility(sim, {}, {}, "0012345679").text.last(), QStringLiteral("استحقاق درمان  :  دارد"));
  // Persian digits are turned into ASCII ones before the service is asked; the next check sees
  // this in the number the simulator received.
  EXPECT_TRUE(ss::CheckEligibility(sim, {}, {}, QStringLiteral("۰۰۱۲۳۴۵۶۷۹")).status.ok());
  EXPECT_EQ(sim.asked, "0012345679");
  sim.refuse = true;
  r = ss::CheckEligibility(sim, {}, {}, "0012345679");
  EXPECT_FALSE(r.status.ok());
  // Each problem's lines come first, prefixed with its index, then a separator, then the status,
  // warning and error. The description has no label here, unlike in the developer's log.
  EXPECT_EQ(r.text, (QStringList{"0 : Code:E12", "0 : problemType:validation", "0 : section:patient",
                                 QStringLiteral("0 : کد ملي نامعتبر"), "0 : technicalInfo:trace-1",
                                 "---------------------------------", "Status:0", "Warning:w",
                                 QStringLiteral("Error:بيمه شده يافت نشد")}));
  EXPECT_FALSE(r.birthDate);
  EXPECT_TRUE(r.firstName.isEmpty());
}

// The developer panel's log of the same inquiry: every line a label and its value.
TEST(SocialSecurityEligibility, TheDeveloperLogListsThePatientOrTheProblems) {
  Answering sim;
  ss::TPatientInfoOut out;
  ss::CallStatus s = sim.PatientInfo("0012345679", {}, {}, out);
  // An empty value still gets its label, hence the bare "statusDesc:".
  EXPECT_EQ(ss::LogPatientInfo(out, s),
            (QStringList{"statusDesc:", QStringLiteral("firstName:مريم"), QStringLiteral("lastName:احمدي"),
                         "birthDate:13600101", "trackingCode:TR1001", "hasHealthDeserve:false"}));
  sim.refuse = true;
  // The refusing branch never touches out.Patient, so without this reset the first call's patient
  // would remain beside the problems.
  out = {};
  s = sim.PatientInfo("0012345679", {}, {}, out);
  EXPECT_EQ(ss::LogPatientInfo(out, s),
            (QStringList{"0 : Code:E12", "0 : problemType:validation", "0 : section:patient",
                         QStringLiteral("0 : description:کد ملي نامعتبر"), "0 : technicalInfo:trace-1",
                         "---------------------------------"}));
}

class SocialSecurityRemoval : public SocialSecurityDb {
 protected:
  // Registers a request without lines under one fixed head, saves its copy for alice and returns
  // the request id the simulator gave. Repeated calls therefore give copies that differ in request
  // id but share the head.
  QString registerOne() {
    ss::TPostPrescIN in;
    in.HeadEprscId = "SIM-1001";
    ss::TPostPrescOut out;
    eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, in.HeadEprscId);
    // EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(sim.PostPresc(in, token(), {}, out).ok());
    ss::SavedRegistration s;
    s.requestId = out.RequestId;
    s.headId = in.HeadEprscId;
    EXPECT_EQ(ss::SaveRegistration(conn(), alice, {}, s, {}), ss::SaveOutcome::kSaved);
    return out.RequestId;
  }
  int saved() { return field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(); }
  // The hook is set through a free function and not held by the fixture, so one that throws or
  // deletes rows could outlast its test if it were not cleared here.
  void TearDown() override {
    ss::SetBeforeSavedCopyDeletedHookForTesting({});
    SocialSecurityDb::TearDown();
  }
};

TEST_P(SocialSecurityRemoval, AnAcceptedRemovalTakesTheSavedCopyARefusedOneKeepsIt) {
  const QString first = registerOne(), second = registerOne();
  // Holds for one removal only: the same call repeated below is accepted.
  sim.refuseNext(ss::Operation::kRemove, QStringLiteral("نسخه تحويل شده است"));
  ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, first);
  EXPECT_FALSE(r.deleted);
  // The saved copy is looked up even when the service refuses, so found is 1 while deleted stays
  // false.
  EXPECT_EQ(r.found, 1);
  EXPECT_EQ(r.log.last(), QStringLiteral("Error:نسخه تحويل شده است"));
  EXPECT_EQ(saved(), 2);
  r = ss::RemoveRegistration(conn(), sim, token(), {}, first);
  EXPECT_TRUE(r.deleted);
  EXPECT_EQ(r.log.first(), QStringLiteral("نسخه حذف شد"));
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(field("SELECT \"E_RequestId\" FROM \"taminc2save\"").toString(), second);
  // Nothing saved for the request id: the service's answer, 0 found.
  r = ss::RemoveRegistration(conn(), sim, token(), {}, "UNKNOWN");
  EXPECT_EQ(r.found, 0);
  EXPECT_FALSE(r.deleted);
  // No request id (nothing registered on the screen, an empty list): nothing to claim the
  // removal by, and the service is not asked.
  const int asked = sim.calls(ss::Operation::kRemove);
  for (const QString& none : {QString(), QStringLiteral(" ")}) {
    r = ss::RemoveRegistration(conn(), sim, token(), {}, none);
    EXPECT_EQ(r.refusal, ss::kNoRequestIdToRemove);
    EXPECT_FALSE(r.deleted);
  }
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), asked);
  // A blank id must not leave a removal row in the journal under an empty key either.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ? AND \"REQUEST_KEY\" = ''",
                  {ss::journal_op::kRemoval})
                .toInt(),
            0);
  // The saved list's row.
  const qint64 row = field("SELECT \"PRIMAR\" FROM \"taminc2save\"").toLongLong();
  // Only the second registration's copy is left by now, so the row read without a condition is its
  // own.
  EXPECT_TRUE(ss::RemoveRegistration(conn(), sim, token(), {}, second, row).deleted);
  EXPECT_EQ(saved(), 0);
}

TEST_P(SocialSecurityRemoval, AChosenRowOfAnotherRequestIdIsRefusedBeforeTheServiceIsAsked) {
  const QString first = registerOne(), second = registerOne();
  // The row's key is read by request id, so the loop can pair the first id with the second's row,
  // and then with a key 1000 higher that no row has.
  const qint64 secondRow =
      field("SELECT \"PRIMAR\" FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {second}).toLongLong();
  // The chosen row holds another request id, or is gone.
  for (const qint64 row : {secondRow, secondRow + 1000}) {
    SCOPED_TRACE(row);
    const ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, first, row);
    EXPECT_EQ(r.refusal, ss::kRemovalRowChanged);
    EXPECT_FALSE(r.deleted);
    // registerOne sends no removal, so zero calls shows that the row was checked before the
    // service was asked.
    EXPECT_EQ(sim.calls(ss::Operation::kRemove), 0);
    EXPECT_EQ(saved(), 2);
  }
  // Its own row goes.
  const ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, second, secondRow);
  EXPECT_TRUE(r.refusal.isEmpty());
  EXPECT_TRUE(r.deleted);
  EXPECT_EQ(field("SELECT \"E_RequestId\" FROM \"taminc2save\"").toString(), first);
}

// The saved list's row removed on another workstation while the service answered: the
// removal holds, but this workstation deleted nothing and does not say it did.
TEST_P(SocialSecurityRemoval, AChosenRowRemovedElsewhereMeanwhileIsNotReportedAsDeleted) {
  const QString id = registerOne();
  const qint64 row = field("SELECT \"PRIMAR\" FROM \"taminc2save\"").toLongLong();
  // The hook runs after the service has accepted and before the copy is deleted, which is the
  // moment another workstation could step in.
  ss::SetBeforeSavedCopyDeletedHookForTesting([row](db::Connection& c) {
    c.exec("DELETE FROM \"taminc2save\" WHERE \"PRIMAR\" = ?", {row});
  });
  const ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, id, row);
  EXPECT_TRUE(r.status.ok());
  EXPECT_FALSE(r.deleted);
  // A delete that finds its row already gone is not a database error, so both deleted and the
  // error text stay empty.
  EXPECT_TRUE(r.savedCopyError.isEmpty());
  EXPECT_EQ(saved(), 0);
}

TEST_P(SocialSecurityRemoval, ASavedCopyTheDatabaseKeptAfterTheServiceRemovedItIsDeletedWithoutAskingAgain) {
  // The removal of the registration just made, and of the saved list's row.
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "saved list" : "just made");
    const QString id = registerOne();
    // Without a row the copy is found by request id alone; with one, that row is the one to
    // delete.
    const std::optional<qint64> row =
        chosen ? std::optional<qint64>(
                     field("SELECT \"PRIMAR\" FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {id}).toLongLong())
               : std::nullopt;
    // The simulator's count runs on through both rounds, so each round compares with its own
    // starting value.
    const int removals = sim.calls(ss::Operation::kRemove);
    ss::SetBeforeSavedCopyDeletedHookForTesting([](db::Connection&) { throw db::DbError("ديسک پر است"); });
    ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, id, row);
    // The status is the service's answer alone. The failed delete is reported apart from it in
    // savedCopyError, and the exception does not reach the caller.
    EXPECT_TRUE(r.status.ok());
    EXPECT_EQ(r.savedCopyError, "ديسک پر است");
    EXPECT_FALSE(r.deleted);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {id}).toInt(), 1);
    // Refused again: reported the same way, the copy still there.
    r = ss::DeleteSavedCopy(conn(), id, row);
    // The hook is still set and DeleteSavedCopy runs it too, so the retry fails in the same way.
    EXPECT_EQ(r.savedCopyError, "ديسک پر است");
    EXPECT_FALSE(r.deleted);
    ss::SetBeforeSavedCopyDeletedHookForTesting({});
    r = ss::DeleteSavedCopy(conn(), id, row);
    EXPECT_TRUE(r.deleted);
    EXPECT_TRUE(r.savedCopyError.isEmpty());
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {id}).toInt(), 0);
    // Three attempts at the copy, but one removal sent: only RemoveRegistration asks the service.
    EXPECT_EQ(sim.calls(ss::Operation::kRemove), removals + 1);
  }
  EXPECT_EQ(saved(), 0);
}

// Runs each TEST_P of this fixture once per backend. The eligibility tests above use no database
// and are plain TESTs.
INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityRemoval, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
