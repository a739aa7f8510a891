// The saved registrations' searches, the print staging row and the text summary.
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/saved.h"
#include "returns/core/return_schema.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

// The typed number is brought to the ten-character form that saved rows hold, by zeros on the left
// or by cutting after the tenth character. Empty input stays empty and is not padded to ten zeros.
TEST(SocialSecuritySaved, CouncilNumberSearchedAtTenCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"12345", "0000012345"}, {"1234567890", "1234567890"}, {"123456789012", "1234567890"}, {"", ""}};
  for (const auto& [typed, searched] : cases)
    EXPECT_EQ(ss::CouncilNumberForSearch(QLatin1String(typed)), QLatin1String(searched)) << typed;
}

// Saves registrations through SaveRegistration and reads them back with the search's own SQL and
// values, so both halves of a search are tested together on each backend.
class SocialSecuritySavedList : public SocialSecurityDb {
 protected:
  // The print staging table is the purchase returns'.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 returns::ReturnMigrations(), ss::EprescriptionMigrations(), eprescription::journal::JournalMigrations()});
  }
  // The head id is derived from the request id, so R-3 is stored under H-R-3, which the head
  // search below relies on. A failed ASSERT here leaves only this helper, and the calling test
  // goes on.
  void save(const char* request, const char* national, const char* date, const char* council) {
    ss::SavedRegistration s;
    s.requestId = request;
    s.nationalCode = national;
    s.regDate = date;
    s.councilNumber = council;
    s.headId = QStringLiteral("H-") + request;
    ASSERT_EQ(ss::SaveRegistration(conn(), alice, {}, s, {}), ss::SaveOutcome::kSaved);
  }
  // The SQL and its named values must come from the same search kind, since each value is bound by
  // its key. Column 1 holds the request id, and the list keeps the query's order, so the expected
  // lists depend on order too.
  QStringList found(ss::SavedSearch by, const QString& typed) {
    db::Query q(conn(), QString(ss::SavedSearchSql(by)));
    const QVariantMap values = ss::SavedSearchValues(by, typed);
    for (auto it = values.begin(); it != values.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(1).toString();
    return out;
  }
};

TEST_P(SocialSecuritySavedList, EachSearchFindsItsRows) {
  save("R-1", "0012345679", "14030510", "0000012345");
  save("R-2", "0012345679", "14030611", "000004567*");
  // The underscore in the date is deliberate test data. Were the prefix "1403_" used as a plain
  // LIKE pattern, it would match 14030510 and 14030611 as well as this row.
  save("R-3", "0098765434", "1403_611", "0000012345");
  const struct {
    ss::SavedSearch by;
    const char* typed;
    QStringList requests;
  } cases[] = {
      {ss::SavedSearch::kNationalCode, "0012345679", {"R-1", "R-2"}},
      {ss::SavedSearch::kNationalCode, "001234567", {}},
      {ss::SavedSearch::kRequestId, "R-2", {"R-2"}},
      {ss::SavedSearch::kHeadId, "H-R-3", {"R-3"}},
      {ss::SavedSearch::kDatePrefix, "1403", {"R-1", "R-2", "R-3"}},
      {ss::SavedSearch::kDatePrefix, "140306", {"R-2"}},
      {ss::SavedSearch::kDatePrefix, "1403_", {"R-3"}},  // "_" is a character, not a wildcard
      {ss::SavedSearch::kDatePrefix, "14030", {"R-1", "R-2"}},
      {ss::SavedSearch::kDatePrefix, "", {"R-1", "R-2", "R-3"}},
      {ss::SavedSearch::kCouncilNumber, "12345", {"R-1", "R-3"}},
      {ss::SavedSearch::kCouncilNumber, "000004567*", {"R-2"}},
      // Typed with the keyboard's Persian digits.
      {ss::SavedSearch::kNationalCode, "۰۰۱۲۳۴۵۶۷۹", {"R-1", "R-2"}},
      {ss::SavedSearch::kDatePrefix, "۱۴۰۳۰۶", {"R-2"}},
      {ss::SavedSearch::kCouncilNumber, "۱۲۳۴۵", {"R-1", "R-3"}},
  };
  // National codes match only as a whole, so nine of the ten digits find nothing, while an empty
  // date prefix finds every row. The typed text is decoded as UTF-8 because some cases hold
  // Persian digits.
  for (const auto& c : cases) EXPECT_EQ(found(c.by, QString::fromUtf8(c.typed)), c.requests) << c.typed;
}

// The staging row belongs to the operator: a second print by alice replaces her first, leaving the
// second patient's name, and bob's print adds a row of his own without touching hers.
TEST_P(SocialSecuritySavedList, PrintingTwiceLeavesOneStagingRowAndSummariesAreAlwaysKept) {
  ss::StagePrescriptionPrint(conn(), alice, {"عمومي", "مريم", "احمدي", "14030510", "0000004567", "0012345679"});
  ss::StagePrescriptionPrint(conn(), alice, {"عمومي", "سارا", "احمدي", "14030510", "0000004567", "0012345679"});
  ss::StagePrescriptionPrint(conn(), bob, {"", "علي", "", "", "", ""});
  EXPECT_EQ(rows("BPRIN1", alice), 1);
  EXPECT_EQ(field("SELECT \"NBE\" FROM \"BPRIN1\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(), "سارا");
  EXPECT_EQ(rows("BPRIN1", bob), 1);

  // The summary is built from the lines this fetch stores for the operator, so the test stops here
  // if they were not replaced.
  ASSERT_TRUE(fetch(alice, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode).replaced);
  // A row with the visit code is put beside the fetched lines so that the "VISIT" check below
  // proves its name stays out of the text.
  db::InsertRow(conn(), "taminc2", {{"COD5", ss::kVisitLineCode}, {"NAME1", "VISIT"}, {"OPRUID", alice.userId}});
  const std::vector<ss::SummaryLine> lines = ss::SummaryLines(conn(), alice);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].totalNumber, "2");
  // The last two header values are empty on purpose: the centre's name and the physician's notes
  // must then print as "-". The item count in the text, 4, agrees with the number of lines passed
  // in.
  const QString text = ss::SummaryText({"مريم", "احمدي", "0012345679", "14030510", "SIM-1001", "سارا کريمي",
                                        "000012345*", "عمومي", "", ""},
                                       lines);
  EXPECT_TRUE(text.startsWith(QStringLiteral("تامين اجتماعي                    ") + QString(185, '-')));
  EXPECT_TRUE(text.contains(QStringLiteral("        نام مرکز:  -             تعداد اقلام در نسخه: 4 ")));
  EXPECT_TRUE(text.endsWith(QStringLiteral(" توضيحات پزشک: -      ")));
  EXPECT_FALSE(text.contains("VISIT"));
  ss::WriteSummary(conn(), alice, ss::kSocialSecurityInsurer, text);
  EXPECT_EQ(field("SELECT \"SUMMARY\" FROM \"eprescription_summary\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(),
            text);
  // WRITTEN must be filled although the call to WriteSummary passes no value for it.
  EXPECT_FALSE(field("SELECT \"WRITTEN\" FROM \"eprescription_summary\"").toString().isEmpty());
}

// Runs each TEST_P of the fixture once per backend; without it those tests would have no database
// to run on. The plain TEST above is not affected.
INSTANTIATE_TEST_SUITE_P(Backends, SocialSecuritySavedList, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
