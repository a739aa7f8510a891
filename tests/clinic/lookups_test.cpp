// The reception's look-ups: the earlier visit of a booklet, physicians by code and by
// family name, the sale type by quick code, and the small rules of the entry panel.
#include <gtest/gtest.h>

#include "clinic/core/admissions.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;
using clinictest::kToday;

// Adds nothing to ClinicTest, whose draft(), admit() and conn() the tests here use. Each TEST_P
// runs once for each backend named at the instantiation below. The entry panel rules need no
// database and so stand outside this class as a plain TEST.
class Lookups : public clinictest::ClinicTest {};

// Two of the three admissions share the latest date, so the date alone does not settle the answer.
// Of files 222 and 333, both on 1405/09/21, the one admitted last must win.
TEST_P(Lookups, TheEarlierVisitIsTheLatestAdmissionOfTheBooklet) {
  const struct {
    const char *first, *last, *file, *date;
  } visits[] = {
      {"علي", "کريمي", "111", "1405/09/20"},
      {"سارا", "کريمي", "222", "1405/09/21"},
      {"زهرا", "کريمي", "333", "1405/09/21"},
  };
  for (const auto& v : visits) {
    AdmissionDraft d = draft();
    d.booklet = QStringLiteral("7007");
    d.firstName = QString::fromUtf8(v.first);
    d.lastName = QString::fromUtf8(v.last);
    d.fileNumber = QString::fromUtf8(v.file);
    d.date = QString::fromUtf8(v.date);
    admit(d);
  }
  const auto latest = LatestVisitOfBooklet(conn(), QStringLiteral("7007"), QStringLiteral("شرکت نفت"));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->firstName, "زهرا");
  EXPECT_EQ(latest->lastName, "کريمي");
  EXPECT_EQ(latest->fileNumber, "333");  // the patient's file number, not the physician's council number

  EXPECT_FALSE(LatestVisitOfBooklet(conn(), QStringLiteral("7008"), QStringLiteral("شرکت نفت")));
  // Spliced into the SQL, the OR would make the condition true and some visit would come back.
  // Taken as text, it is a booklet number that no admission carries.
  EXPECT_FALSE(LatestVisitOfBooklet(conn(), QStringLiteral("7007' OR '1'='1"), QStringLiteral("شرکت نفت")));
  // The company left out of the look-up, spelt with either kaf and yeh.
  EXPECT_FALSE(LatestVisitOfBooklet(conn(), QStringLiteral("7007"), QStringLiteral("شركت vov")));
  EXPECT_FALSE(LatestVisitOfBooklet(conn(), QStringLiteral("7007"), QStringLiteral("شرکت vov")));
}

TEST_P(Lookups, PhysiciansByCodeAndByTheStartOfTheFamilyName) {
  clinic::SeedClinicDemo(conn(), kToday);
  // The family name holds both LIKE wildcards, so the prefix checks below can tell a typed % or _
  // taken as a letter from one taken as a pattern.
  db::InsertRow(conn(), "ppezeshk", {{"NAMEPZ", "x"}, {"NAMEPZB", "50%_off"}, {"GROHKAR", "اورژانس"}, {"pasword", "105"}});

  const auto p = PhysicianByCode(conn(), QStringLiteral("101"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, "مريم");
  EXPECT_EQ(p->last, "احمدي");
  EXPECT_EQ(p->speciality, "پزشک عمومي");
  EXPECT_EQ(p->workGroup, "پزشک عمومي");
  EXPECT_EQ(p->specialityCode, "1");
  EXPECT_EQ(p->councilNumber, "12345");
  EXPECT_EQ(p->tariff, 250000);
  EXPECT_EQ(PhysicianByCode(conn(), QStringLiteral("۱۰۲"))->last, "رضايي");  // typed on a Persian keyboard
  // A blank code must give no physician at all, not the first row of the table.
  for (const char* code : {"", " ", "999", "101' OR '1'='1"})
    EXPECT_FALSE(PhysicianByCode(conn(), QString::fromUtf8(code))) << code;

  // Keeps the order in which Physicians returns the rows, so comparisons with it check sorting as
  // well as filtering. An empty prefix places no condition.
  const auto lastNames = [&](const QString& prefix) {
    QStringList names;
    for (const Physician& ph : Physicians(conn(), prefix)) names << ph.last;
    return names;
  };
  // Everybody, by work group and then family name (the two of one group in name order).
  const QStringList all = lastNames({});
  EXPECT_EQ(all.size(), 5);
  EXPECT_EQ(all.indexOf("رضايي"), all.indexOf("احمدي") + 1);
  EXPECT_EQ(lastNames(QStringLiteral("رض")), QStringList{"رضايي"});
  EXPECT_EQ(lastNames(QStringLiteral("رضای")), QStringList{"رضايي"});  // Persian yeh typed, Arabic stored
  EXPECT_EQ(lastNames(QStringLiteral("50%")), QStringList{"50%_off"});
  // As a wildcard, % would list all five physicians; as a letter it begins none of their names.
  EXPECT_EQ(lastNames(QStringLiteral("%")), QStringList{});
  EXPECT_EQ(lastNames(QStringLiteral("_")), QStringList{});
  // As a pattern, "5_" would match "50%_off", with the underscore standing for the 0.
  EXPECT_EQ(lastNames(QStringLiteral("5_")), QStringList{});
}

TEST_P(Lookups, TheSaleTypeByQuickCode) {
  clinic::SeedClinicDemo(conn(), kToday);
  // Persian digits and surrounding blanks are accepted as 24, while "2.4" must not shrink to it.
  // 99999999999 is beyond a 32-bit integer and has to give an empty name, as an unknown code does.
  const struct {
    const char* code;
    const char* name;
  } cases[] = {
      {"24", "شرکت نفت"}, {"۲۴", "شرکت نفت"}, {" 24 ", "شرکت نفت"}, {"25", ""},
      {"", ""},           {"x", ""},          {"2.4", ""},           {"99999999999", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InsurerByQuickCode(conn(), QString::fromUtf8(c.code)), QString::fromUtf8(c.name)) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Backends, Lookups, testsupport::AllBackends(), testsupport::BackendName);

TEST(EntryPanelRules, RelationLettersTheNewDayAndTheLeftOutCompany) {
  // Only the whole text counts: "ف" becomes "فرزند", but "ف " with a blank stays as typed. A word
  // already expanded is left alone, so applying the rule twice does no harm.
  const struct {
    const char *typed, *becomes;
  } relations[] = {
      {"فر", "فردسرپرست"}, {"ف", "فرزند"}, {"ه", "همسر"}, {"ب", "برادر"}, {"خ", "خواهر"}, {"پ", "پدر"},
      {"م", "مادر"},       {"س", "ساير"},  {"فرزند", "فرزند"}, {"ف ", "ف "}, {"", ""},
  };
  for (const auto& r : relations)
    EXPECT_EQ(ExpandRelationLetters(QString::fromUtf8(r.typed)), QString::fromUtf8(r.becomes)) << r.typed;

  // The accepted times lie in the first minute after midnight, with a second ending in 2. 00:00:03
  // fails by its last digit, 00:01:02 by its minute, 10:00:02 by its hour, and a text cut short
  // fails too.
  const struct {
    const char* clock;
    bool newDay;
  } clocks[] = {
      {"00:00:02", true}, {"00:00:12", true},  {"00:00:52", true},  {"00:00:03", false},
      {"00:01:02", false}, {"10:00:02", false}, {"12:00:02", false}, {"00:00:0", false}, {"", false},
  };
  for (const auto& c : clocks) EXPECT_EQ(TakesNewDay(QString::fromUtf8(c.clock)), c.newDay) << c.clock;

  // Arabic and Persian kaf are different characters that look alike, so both spellings are tried.
  // Blanks around the name are ignored, but "vov" without the word for company does not count.
  const struct {
    const char* insurer;
    bool vov;
  } insurers[] = {
      {"شرکت vov", true}, {"شركت vov", true}, {" شركت vov ", true}, {"شرکت نفت", false}, {"vov", false}, {"", false},
  };
  for (const auto& i : insurers) EXPECT_EQ(IsVovCompany(QString::fromUtf8(i.insurer)), i.vov) << i.insurer;
}

}  // namespace
