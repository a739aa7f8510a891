#include "eprescription/social_security/core/barcodes.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

class SocialSecurityBarcodes : public SocialSecurityDb {
 protected:
  ss::InquiryResult inquire(const QString& typed, const ss::Owner& o = {7, QStringLiteral("مينا کريمي")}) {
    return ss::InquireBarcode(conn(), sim, token(), {}, o, {42, QStringLiteral(" 10038 ")}, kHead, typed, " 2 ");
  }
  const QString kHead = QStringLiteral("SIM-1001");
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
  EXPECT_EQ(rec[0].identifier, r.code);
  EXPECT_EQ(rec[0].line, "42");
  EXPECT_EQ(rec[0].s7, r.identifier);
  EXPECT_TRUE(sim.heldBarcodes().contains(r.identifier));
  EXPECT_TRUE(ss::RecordedBarcodes(conn(), bob, kHead).empty());
}

TEST_P(SocialSecurityBarcodes, DigitsTypedOnAPersianKeyboardAreSentAsDigits) {
  // Twenty characters typed by hand, the count too.
  const ss::InquiryResult r =
      ss::InquireBarcode(conn(), sim, token(), {}, alice, {42, QStringLiteral("10038")}, kHead,
                         QStringLiteral("ABCDEFGHIJ۰۱۲۳۴۵۶۷۸۹"), QStringLiteral("٢"));
  ASSERT_TRUE(r.status.ok()) << r.status.error.toStdString();
  EXPECT_EQ(r.code, QStringLiteral("ABCDEFGHIJ0123456789"));
  EXPECT_EQ(sim.lastInquiry.Identifier, QStringLiteral("ABCDEFGHIJ0123456789"));
  EXPECT_EQ(sim.lastInquiry.BarcodeCount, "2");
  const std::vector<ss::RecordedBarcode> rec = ss::RecordedBarcodes(conn(), alice, kHead);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].identifier, r.code);
  EXPECT_EQ(rec[0].count, "2");
}

TEST_P(SocialSecurityBarcodes, ShortCodesAreIgnoredAndRefusalsRecordNothing) {
  for (int n : {0, 19, 21, 34}) {
    EXPECT_TRUE(inquire(kScan.left(n)).ignored) << n;
  }
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  // A code but no whole number of packs: told, nothing asked.
  for (const char* count : {"", " ", "0", "-1", "1.5", "abc"}) {
    const ss::InquiryResult bad = ss::InquireBarcode(conn(), sim, token(), {}, alice, {42, QStringLiteral("10038")},
                                                     kHead, kScan, QLatin1String(count));
    EXPECT_FALSE(bad.refusal.isEmpty()) << count;
    EXPECT_EQ(bad.code, kScan.mid(18, 20)) << count;
  }
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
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
  const ss::ReactivationResult refused = ss::ReactivateBarcode(conn(), sim, token(), {}, alice, r.row);
  EXPECT_FALSE(refused.deleted);
  EXPECT_EQ(rows("taminbarcod", alice), 1);
  // Another user cannot release this user's code.
  EXPECT_FALSE(ss::ReactivateBarcode(conn(), sim, token(), {}, bob, r.row).deleted);
  EXPECT_TRUE(sim.heldBarcodes().contains(r.identifier));

  const ss::ReactivationResult ok = ss::ReactivateBarcode(conn(), sim, token(), {}, alice, r.row);
  EXPECT_TRUE(ok.deleted);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  EXPECT_FALSE(sim.heldBarcodes().contains(r.identifier));
  // Released, the code may be inquired again.
  EXPECT_TRUE(inquire(kScan).status.ok());
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityBarcodes, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
