/*
 * Runs the barcode inquiry and release functions against a simulated insurer service and a test
 * database, checking after a step what was sent, what the simulator still holds and which rows
 * remain. An inquiry writes a row to taminbarcod; saving a registration with such row numbers puts
 * the codes in taminbarcodsave1, where they have row numbers of their own. Release asks the
 * service first and deletes the row only once it consents, so a refusal leaves the row in place.
 * The simulator's call counters show which requests are turned down before anything is sent.
 */
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/registration.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

class SocialSecurityBarcodes : public SocialSecurityDb {
 protected:
  ss::InquiryResult inquire(const QString& typed, const ss::Owner& o = {7, testsupport::kLongOperatorName}) {
    // The goods code and the count carry blanks on purpose: the tests expect "10038" and "2" to
    // reach the service.
    return ss::InquireBarcode(conn(), sim, token(), {}, o, {42, QStringLiteral(" 10038 ")}, kHead, typed, " 2 ");
  }
  // Registers request "R-1" of kHead with the given pack-code rows saved with it.
  bool saveWithCodes(const std::vector<qint64>& rows) {
    // The rows are the numbers that earlier inquiries returned in InquiryResult::row, so a code
    // has to be inquired before it can be saved here.
    ss::SavedRegistration saved;
    saved.requestId = "R-1";
    saved.headId = kHead;
    return ss::SaveRegistration(conn(), alice, {}, saved, rows) == ss::SaveOutcome::kSaved;
  }
  const QString kHead = QStringLiteral("SIM-1001");
  // A full scan of 40 characters: 18 in front, the 20 of the code itself, and 2 behind. The code
  // is therefore kScan.mid(18, 20), "ABCDEFGHIJ0123456789".
  const QString kScan = QStringLiteral("010626000000000021") + QStringLiteral("ABCDEFGHIJ0123456789") + QStringLiteral("XY");
};

TEST_P(SocialSecurityBarcodes, AScannedCodeIsInquiredAndRecorded) {
  const ss::InquiryResult r = inquire(kScan);  // 40 characters
  ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
  EXPECT_EQ(r.code, QStringLiteral("ABCDEFGHIJ0123456789"));
  EXPECT_EQ(sim.lastInquiry.DrugCode, "10038");
  EXPECT_EQ(sim.lastInquiry.BarcodeCount, "2");
  EXPECT_EQ(sim.lastInquiry.HeadEprscId, kHead);
  const std::vector<ss::RecordedBarcode> rec = ss::RecordedBarcodes(conn(), alice, kHead);
  ASSERT_EQ(rec.size(), 1u);
  // Two different values are kept: the recorded identifier is the code cut from the scan, while s7
  // is the identifier the service answered with. The simulator's held codes are listed by the
  // latter.
  EXPECT_EQ(rec[0].identifier, r.code);
  EXPECT_EQ(rec[0].line, "42");
  EXPECT_EQ(rec[0].s7, r.identifier);
  EXPECT_TRUE(sim.heldBarcodes().contains(r.identifier));
  // Recorded codes are read per user, so bob sees none of these under the same prescription.
  EXPECT_TRUE(ss::RecordedBarcodes(conn(), bob, kHead).empty());
}

TEST_P(SocialSecurityBarcodes, DigitsTypedOnAPersianKeyboardAreSentAsDigits) {
  // Twenty characters typed by hand, the count too.
  const ss::InquiryResult r =
      ss::InquireBarcode(conn(), sim, token(), {}, alice, {42, QStringLiteral("10038")}, kHead,
                         QStringLiteral("ABCDEFGHIJ۰۱۲۳۴۵۶۷۸۹"), QStringLiteral("٢"));
  ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
  EXPECT_EQ(r.code, QStringLiteral("ABCDEFGHIJ0123456789"));
  // The code is typed with Persian digits and the count with an Arabic-Indic one; both must be
  // plain digits in the request and in the recorded row.
  EXPECT_EQ(sim.lastInquiry.Identifier, QStringLiteral("ABCDEFGHIJ0123456789"));
  EXPECT_EQ(sim.lastInquiry.BarcodeCount, "2");
  const std::vector<ss::RecordedBarcode> rec = ss::RecordedBarcodes(conn(), alice, kHead);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].identifier, r.code);
  EXPECT_EQ(rec[0].count, "2");
}

TEST_P(SocialSecurityBarcodes, ShortCodesAreIgnoredAndRefusalsRecordNothing) {
  // Twenty characters pass as a bare code and 40 as a full scan; an empty input, the lengths on
  // either side of twenty, and 34 are dropped without a call.
  for (int n : {0, 19, 21, 34}) {
    EXPECT_TRUE(inquire(kScan.left(n)).ignored) << n;
  }
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  // A code but no whole number of packs: told, nothing asked.
  for (const char* count : {"", " ", "0", "-1", "1.5", "abc"}) {
    const ss::InquiryResult bad = ss::InquireBarcode(conn(), sim, token(), {}, alice, {42, QStringLiteral("10038")},
                                                     kHead, kScan, QLatin1String(count));
    EXPECT_FALSE(bad.refusal.isEmpty()) << count;
    // The code is cut out of the scan before the count is judged, so the result still names it
    // when the count is refused.
    EXPECT_EQ(bad.code, kScan.mid(18, 20)) << count;
  }
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  // Applies to the next inquiry only, which sends the bare 20-character code; the refusal must
  // leave no row behind.
  sim.refuseNext(ss::Operation::kInquiry, QStringLiteral("کد اصالت جعلي است"));
  const ss::InquiryResult r = inquire(kScan.mid(18, 20));
  EXPECT_FALSE(r.status.ok());
  EXPECT_EQ(r.code, kScan.mid(18, 20));
  EXPECT_EQ(rows("taminbarcod", alice), 0);
}

TEST_P(SocialSecurityBarcodes, ReactivationReleasesTheCodeBeforeTheRowGoes) {
  const ss::InquiryResult r = inquire(kScan);
  ASSERT_TRUE(r.status.ok());
  sim.refuseNext(ss::Operation::kReactivation, QStringLiteral("سرويس در دسترس نيست"));
  // The service refuses, so the row must stay: it is what the later release by the same user works
  // from.
  const ss::ReactivationResult refused = ss::ReactivateBarcode(conn(), sim, token(), {}, alice, r.row);
  EXPECT_FALSE(refused.deleted);
  EXPECT_EQ(rows("taminbarcod", alice), 1);
  // Another user cannot release this user's code: nothing is even sent.
  const int asked = sim.calls(ss::Operation::kReactivation);
  // Ownership is checked before the service is asked; otherwise the code would be released there
  // while alice's row still stood.
  const ss::ReactivationResult foreign = ss::ReactivateBarcode(conn(), sim, token(), {}, bob, r.row);
  EXPECT_FALSE(foreign.deleted);
  EXPECT_FALSE(foreign.asked);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), asked);
  EXPECT_TRUE(sim.heldBarcodes().contains(r.identifier));

  const ss::ReactivationResult ok = ss::ReactivateBarcode(conn(), sim, token(), {}, alice, r.row);
  EXPECT_TRUE(ok.deleted);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  EXPECT_FALSE(sim.heldBarcodes().contains(r.identifier));
  // Released, the code may be inquired again.
  EXPECT_TRUE(inquire(kScan).status.ok());
}

// A saved code is released by its own row: the service's consent deletes that row alone.
TEST_P(SocialSecurityBarcodes, ASavedCodeIsReleasedAndOnlyItsRowGoes) {
  // The second code is the first 19 characters of the first plus "X", "ABCDEFGHIJ012345678X":
  // again twenty long, differing only in its last character.
  const ss::InquiryResult a = inquire(kScan), b = inquire(kScan.mid(18, 19) + "X");
  ASSERT_TRUE(a.status.ok() && b.status.ok());
  ASSERT_TRUE(saveWithCodes({a.row, b.row}));
  // Saved rows are found by the service's identifier, as a.row and b.row number the rows of the
  // other table. A result of 0 means no such row.
  auto savedRow = [&](const QString& s7) {
    return field("SELECT \"primar\" FROM \"taminbarcodsave1\" WHERE \"s7\" = ?", {s7}).toLongLong();
  };
  auto savedCodes = [&] { return field("SELECT COUNT(*) FROM \"taminbarcodsave1\"").toInt(); };
  // Read now because the number is needed again after the row has been deleted.
  const qint64 rowA = savedRow(a.identifier);

  // No code chosen: nothing is sent.
  ss::ReactivationResult r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, std::nullopt);
  EXPECT_EQ(r.refusal, ss::kNoCodeToReactivate);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), 0);

  // The third text comes back as the status's warning, which must reach the caller along with the
  // refusal.
  sim.refuseNext(ss::Operation::kReactivation, QStringLiteral("سرويس در دسترس نيست"), QStringLiteral("دوباره"));
  r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, rowA);
  EXPECT_TRUE(r.asked);
  EXPECT_FALSE(r.status.ok());
  EXPECT_EQ(r.status.warning, QStringLiteral("دوباره"));
  EXPECT_FALSE(r.deleted);
  EXPECT_EQ(savedCodes(), 2);

  r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, rowA);
  EXPECT_TRUE(r.status.ok());
  EXPECT_TRUE(r.deleted);
  EXPECT_TRUE(r.refusal.isEmpty());
  EXPECT_EQ(savedCodes(), 1);
  // The other code of the same request keeps both its row and its hold at the service.
  EXPECT_NE(savedRow(b.identifier), 0);
  EXPECT_FALSE(sim.heldBarcodes().contains(a.identifier));
  EXPECT_TRUE(sim.heldBarcodes().contains(b.identifier));

  // The row already gone (released on another workstation): said, nothing sent.
  const int asked = sim.calls(ss::Operation::kReactivation);
  r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, rowA);
  EXPECT_FALSE(r.asked);
  EXPECT_EQ(r.refusal, ss::kCodeRowGone);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), asked);
  EXPECT_EQ(savedCodes(), 1);
}

// Another workstation releases the same saved code while the service is answering.
class ReleasedElsewhereMeanwhile : public ss::Simulator {
 public:
  // Run during the release call, before the simulator answers; left empty, the call behaves as the
  // plain simulator's.
  std::function<void()> meanwhile;
  ss::CallStatus sendReactivationBarcode(const QString& id, const QString& token, const ss::CallSwitches& sw,
                                         QString& answer) override {
    if (meanwhile) meanwhile();
    return ss::Simulator::sendReactivationBarcode(id, token, sw, answer);
  }
};

TEST_P(SocialSecurityBarcodes, ASavedCodeGoneWhileTheServiceAnsweredIsNotReportedAsReactivated) {
  ReleasedElsewhereMeanwhile service;
  ss::AccessToken t;
  // This simulator is separate from the fixture's sim, so the token is fetched from it and the
  // code inquired through it, making it the one that holds the code.
  ASSERT_TRUE(t.fetch(service, ss::ReadCredentials(conn()), {}).isEmpty());
  const ss::InquiryResult a =
      ss::InquireBarcode(conn(), service, t.token(), {}, alice, {42, QStringLiteral("10038")}, kHead, kScan, "1");
  ASSERT_TRUE(a.status.ok());
  ASSERT_TRUE(saveWithCodes({a.row}));
  const qint64 row = field("SELECT \"primar\" FROM \"taminbarcodsave1\"").toLongLong();
  // Set only after the save, so the row exists when the release starts and is gone by the time the
  // service consents.
  service.meanwhile = [&] { conn().exec("DELETE FROM \"taminbarcodsave1\" WHERE \"primar\" = ?", {row}); };
  const ss::ReactivationResult r = ss::ReactivateSavedBarcode(conn(), service, t.token(), {}, row);
  EXPECT_TRUE(r.status.ok());
  EXPECT_FALSE(r.deleted);
  // Differs from kCodeRowGone, which is given when the row is missing beforehand and the service
  // is not asked.
  EXPECT_EQ(r.refusal, ss::kCodeRowGoneAfterRelease);
}

// Once the service has released a saved code, a database that refuses to delete its row
// is told, not thrown, and the next release deletes the row without asking again.
TEST_P(SocialSecurityBarcodes, ASavedCodeReleasedWhoseRowTheDatabaseKeptGoesOnTheNextPressOnly) {
  const ss::InquiryResult a = inquire(kScan);
  ASSERT_TRUE(a.status.ok());
  ASSERT_TRUE(saveWithCodes({a.row}));
  const qint64 row = field("SELECT \"primar\" FROM \"taminbarcodsave1\"").toLongLong();
  // Fails the step between the service's consent and the deletion of the row.
  ss::SetBeforeSavedCodeDeletedHookForTesting([](db::Connection&) { throw db::DbError("ديسک پر است"); });
  ss::ReactivationResult r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, row);
  // Cleared before the second release, whose delete would otherwise fail the same way.
  ss::SetBeforeSavedCodeDeletedHookForTesting({});
  EXPECT_TRUE(r.asked);
  EXPECT_TRUE(r.status.ok());
  // The database's message arrives in rowError while the status stays ok, so the caller can tell a
  // completed release from a row that was kept.
  EXPECT_EQ(r.rowError, "ديسک پر است");
  EXPECT_EQ(r.identifier, a.identifier);
  EXPECT_FALSE(sim.heldBarcodes().contains(a.identifier));
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminbarcodsave1\"").toInt(), 1);
  const int asked = sim.calls(ss::Operation::kReactivation);
  r = ss::ReactivateSavedBarcode(conn(), sim, token(), {}, row);  // the journal holds the release
  EXPECT_FALSE(r.asked);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), asked);
  EXPECT_TRUE(r.deleted);
  EXPECT_TRUE(r.rowError.isEmpty());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminbarcodsave1\"").toInt(), 0);
}

// Runs each test above once per database backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityBarcodes, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
