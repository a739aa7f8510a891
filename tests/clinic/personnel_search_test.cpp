// The personnel search by booklet number: every list column, the first person's
// employment names, each person's words, the relation colours and the numbers that find
// nobody; the physician and work-group upkeep's checks.
#include <gtest/gtest.h>

#include "clinic/core/personnel_search.h"
#include "clinic/core/physician_list.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;

// Both the demo seeding and WordsOf take this date, so the ages 55, 50 and 20 expected below
// depend on it: a birth date of 13550501 gives 50, because 05/01 has passed by 09/22.
const QString kToday = QStringLiteral("1405/09/22");

class PersonnelSearchTest : public clinictest::ClinicTest {
 protected:
  void SetUp() override {
    ClinicTest::SetUp();
    // A skip raised inside the base SetUp only returns from that function, so this body has to
    // stop by itself before it uses conn().
    if (IsSkipped()) return;
    // Seeding has to come first: the UPDATEs below change employee rows that it creates, and
    // before it they would match nothing.
    SeedClinicDemo(conn(), kToday);
    // The spouse works elsewhere and has retired; the employee carries an exit reason
    // although employed.
    db::InsertRow(conn(), "NTbl_ManageMent", {{"IDCo", 2}, {"Name", QStringLiteral("مديريت پخش")}});
    db::InsertRow(conn(), "NTbl_City", {{"IDCity", 2}, {"Name", QStringLiteral("اصفهان")}});
    // The spouse gets a management and a city of their own, so that a lookup that took the names
    // from the wrong person would show. Status 2 together with exit reason 1 is the pair that
    // should yield an exit reason's name.
    conn().exec(QStringLiteral("UPDATE \"NEmployeeInfoTbl\" SET \"IDManagement\" = 2, \"IDWorkCity\" = 2, "
                               "\"StatusCode\" = 2, \"IDExitReason\" = 1 WHERE \"IDPerson\" = ?"),
                {QStringLiteral("A0000000-0000-0000-0000-000000000002")});
    // Only the exit reason changes here and the status stays as seeded, so an exit reason printed
    // without looking at the status would fail the words test.
    conn().exec(QStringLiteral("UPDATE \"NEmployeeInfoTbl\" SET \"IDExitReason\" = 1 WHERE \"IDPerson\" = ?"),
                {QStringLiteral("A0000000-0000-0000-0000-000000000001")});
  }
};

TEST_P(PersonnelSearchTest, TheFamilyWithEveryColumnAndTheFirstPersonsEmploymentNames) {
  const PersonnelSearch found = SearchByBooklet(conn(), QStringLiteral("1001"));
  // ASSERT rather than EXPECT, because the loop below indexes persons 0 to 2 and must not run on a
  // shorter result.
  ASSERT_EQ(found.persons.size(), 3u);
  const QStringList& names = PersonnelListColumns();
  ASSERT_EQ(names.size(), 68);
  // These three slices pin the order at the start, in the middle and at the end of the list. The
  // last one covers indexes 65 to 67, the end of 68 columns.
  EXPECT_EQ(names.mid(0, 4), QStringList({"Firstname", "Lastname", "FatherName", "primar"}));
  EXPECT_EQ(names.mid(41, 3), QStringList({"IDEmployeeInfo", "IDPerson_1", "IDManagement"}));
  EXPECT_EQ(names.mid(65, 3), QStringList({"salaried", "Expr1", "Expr2"}));
  EXPECT_EQ(PersonnelColumnTitle(1), "نام خانوادگي");
  EXPECT_EQ(PersonnelColumnTitle(3), "رديف");
  // Index 68 is one past the last column, and the title there is empty instead of an out-of-range
  // read.
  EXPECT_TRUE(PersonnelColumnTitle(68).isEmpty());
  const QString relations[] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
    const PersonnelRow& p = found.persons[size_t(i)];
    ASSERT_EQ(p.listColumns.size(), 68);
    EXPECT_EQ(p.relationCode, relations[i]);
    // Looks a value up by column name, relying on listColumns running parallel to names. indexOf
    // gives -1 for a name that is not in the list, which operator[] does not accept, so a column
    // used here has to be spelled as PersonnelListColumns() has it.
    const auto at = [&](const char* column) { return p.listColumns[names.indexOf(QLatin1String(column))]; };
    EXPECT_EQ(at("PersonnelNo"), "1001");
    // The codes are compared by position, so this also fixes the order of the result: 1, then 2,
    // then 3.
    EXPECT_EQ(at("IDRelation"), relations[i]);
    EXPECT_EQ(at("ExpDate"), "14051229");
    EXPECT_FALSE(at("Expr1").isEmpty());
    EXPECT_EQ(at("Expr1"), at("Expr2"));
    EXPECT_EQ(at("IDPerson_1"), at("IDPerson"));
  }
  // The employment names are the employee's, not the spouse's.
  EXPECT_EQ(found.first.management, "مديريت پالايش");
  EXPECT_EQ(found.first.company, "شرکت پالايش نفت");
  EXPECT_EQ(found.first.city, "تهران");
  EXPECT_EQ(found.first.centre, "مرکز تهران");
  EXPECT_EQ(found.first.employmentType, "رسمي");
  // The spouse's own row does carry the other management, which proves that the names in
  // found.first were chosen from two different ones.
  EXPECT_EQ(found.persons[1].managementName, "مديريت پخش");
}

TEST_P(PersonnelSearchTest, EachPersonsWordsAndNoExitReasonForTheEmployed) {
  const PersonnelSearch found = SearchByBooklet(conn(), QStringLiteral("1001"));
  ASSERT_EQ(found.persons.size(), 3u);
  // The rows stand in the order of found.persons. The first and second persons both have exit
  // reason 1, yet only the retired one is expected to show its name.
  struct Case {
    const char *relation, *status, *exitReason, *sex, *age;
  } const cases[] = {
      {"خود", "شاغل", "", "مرد", "55"},
      {"همسر", "بازنشسته", "بازنشستگي", "زن", "50"},
      {"فرزند", "شاغل", "", "زن", "20"},
  };
  for (int i = 0; i < 3; ++i) {
    const PersonWords w = WordsOf(found.persons[size_t(i)], kToday);
    EXPECT_EQ(w.relation, QString::fromUtf8(cases[i].relation)) << i;
    EXPECT_EQ(w.status, QString::fromUtf8(cases[i].status)) << i;
    EXPECT_EQ(w.exitReason, QString::fromUtf8(cases[i].exitReason)) << i;
    EXPECT_EQ(w.sex, QString::fromUtf8(cases[i].sex)) << i;
    EXPECT_EQ(w.age, QString::fromUtf8(cases[i].age)) << i;
    EXPECT_EQ(w.expiry, "14051229");
  }
}

TEST_P(PersonnelSearchTest, ANumberThatIsNoBookletNumberFindsNobody) {
  // Outer blanks are dropped and Persian digits count as digits, so the first three texts all mean
  // 1001. 4294968297 is 2^32 + 1001: cut to 32 bits it would become 1001 and wrongly find the
  // family. 2002 is a well-formed number that no seeded person has.
  struct Case {
    const char* typed;
    size_t found;
  } const cases[] = {
      {"1001", 3},     {" 1001 ", 3},        {"۱۰۰۱", 3},           {"12a", 0},
      {"", 0},         {"-1001", 0},         {"1001.0", 0},         {"99999999999", 0},
      {"4294968297", 0}, {"1001' OR '1'='1", 0}, {"1001; DROP TABLE \"NPersonTbl\"", 0}, {"2002", 0},
  };
  for (const Case& c : cases) {
    const PersonnelSearch found = SearchByBooklet(conn(), QString::fromUtf8(c.typed));
    EXPECT_EQ(found.persons.size(), c.found) << c.typed;
    if (c.found == 0) EXPECT_TRUE(found.first.management.isEmpty()) << c.typed;
  }
  // Still three persons after the texts with SQL in them, so none of the typed text ran as a
  // statement on the table.
  EXPECT_EQ(count("NPersonTbl"), 3);
}

// Codes 4 to 7 share one colour, and so do 0 and 8. No colour at all comes back as nullopt, as for
// 9, an empty code or a letter. "10" guards against matching on the first character, which would
// give it the colour of "1".
TEST(RelationColours, EachRelationItsColourAndTheRestWhite) {
  struct Case {
    const char* code;
    std::optional<Rgb> colour;
  } const cases[] = {
      {"1", Rgb{184, 168, 56}}, {"2", Rgb{215, 138, 152}}, {"3", Rgb{12, 182, 211}}, {"4", Rgb{57, 176, 61}},
      {"5", Rgb{57, 176, 61}},  {"6", Rgb{57, 176, 61}},   {"7", Rgb{57, 176, 61}},  {"0", Rgb{190, 190, 190}},
      {"8", Rgb{190, 190, 190}}, {"9", std::nullopt},      {"10", std::nullopt},     {"", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RelationColour(QString::fromLatin1(c.code)), c.colour) << c.code;
}

// ---- The physician list's upkeep.

class PhysicianUpkeepTest : public clinictest::ClinicTest {
 protected:
  void SetUp() override {
    ClinicTest::SetUp();
    if (IsSkipped()) return;
    SeedClinicDemo(conn(), kToday);
  }
  // A draft that passes the checks and has no key set, so saving it adds a physician. The tariff
  // has a grouping comma and the code Persian digits on purpose: the tests expect 300000 and find
  // the physician under "120".
  static PhysicianDraft draft() {
    PhysicianDraft d;
    d.workGroup = QStringLiteral("پزشک عمومي");
    d.speciality = QStringLiteral("پزشک عمومي");
    d.tariff = QStringLiteral("300,000");
    d.lastName = QStringLiteral("نوري");
    d.firstName = QStringLiteral("زهرا");
    d.personalCode = QStringLiteral("۱۲۰");
    d.specialityCode = QStringLiteral("1");
    d.councilNumber = QStringLiteral("77777");
    return d;
  }
};

TEST_P(PhysicianUpkeepTest, APhysicianIsAddedThenChangedAndChosenByCode) {
  const int before = count("ppezeshk");
  UpkeepResult added = SavePhysician(conn(), draft());
  ASSERT_TRUE(added.ok()) << added.message.toStdString();
  EXPECT_EQ(count("ppezeshk"), before + 1);
  std::optional<Physician> p = PhysicianByCode(conn(), QStringLiteral("120"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->key, added.key);
  EXPECT_EQ(p->tariff, 300000);
  PhysicianDraft changed = draft();
  // With the key set, the same call changes the record instead of adding one. The personal code is
  // still 120, so the check for a code already in use must not count the physician's own record.
  changed.key = added.key;
  changed.tariff = QStringLiteral("350000");
  changed.lastName = QStringLiteral(" نوري نژاد ");
  ASSERT_TRUE(SavePhysician(conn(), changed).ok());
  p = PhysicianByCode(conn(), QStringLiteral("120"));
  EXPECT_EQ(p->last, "نوري نژاد");
  EXPECT_EQ(p->tariff, 350000);
  EXPECT_EQ(count("ppezeshk"), before + 1);
  ASSERT_TRUE(SetPhysicianWorkGroup(conn(), added.key, QStringLiteral("اورژانس")).ok());
  EXPECT_EQ(PhysicianByCode(conn(), QStringLiteral("120"))->workGroup, "اورژانس");
  // p was read before the work group changed, so the record is read afresh for the delete.
  EXPECT_TRUE(DeletePhysician(conn(), *PhysicianByCode(conn(), QStringLiteral("120"))));
  // Saving under a deleted key reports kGone and does not add the physician again, as the count on
  // the next line confirms.
  EXPECT_EQ(SavePhysician(conn(), changed).status, UpkeepStatus::kGone);
  EXPECT_EQ(count("ppezeshk"), before);
}

// Each refusal names the list's column to correct; a text too long names it by its caption.
TEST_P(PhysicianUpkeepTest, ARefusedPhysicianWritesNothingAndNamesItsColumn) {
  // 51 characters, one more than the 50 that the refusal message allows.
  const QString tooLong(51, QChar(0x0628));
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture tooLong and receive it as their
    // second argument.
    void (*change)(PhysicianDraft&, const QString&);
    PhysicianColumn column;
    bool namesCaption;
  } const cases[] = {
      {"no family name", [](PhysicianDraft& d, const QString&) { d.lastName = QStringLiteral("  "); },
       PhysicianColumn::kLastName, false},
      {"tariff no number", [](PhysicianDraft& d, const QString&) { d.tariff = QStringLiteral("12a"); },
       PhysicianColumn::kTariff, false},
      {"tariff below zero", [](PhysicianDraft& d, const QString&) { d.tariff = QStringLiteral("-5"); },
       PhysicianColumn::kTariff, false},
      {"code of another",
       [](PhysicianDraft& d, const QString&) { d.personalCode = QString::fromLatin1(kDemoPhysicianCode); },
       PhysicianColumn::kPersonalCode, false},
      {"work group too long", [](PhysicianDraft& d, const QString& t) { d.workGroup = t; }, PhysicianColumn::kWorkGroup,
       true},
      {"speciality too long", [](PhysicianDraft& d, const QString& t) { d.speciality = t; },
       PhysicianColumn::kSpeciality, true},
      {"family name too long", [](PhysicianDraft& d, const QString& t) { d.lastName = t; }, PhysicianColumn::kLastName,
       true},
      {"name too long", [](PhysicianDraft& d, const QString& t) { d.firstName = t; }, PhysicianColumn::kFirstName, true},
      {"code too long", [](PhysicianDraft& d, const QString& t) { d.personalCode = t; },
       PhysicianColumn::kPersonalCode, true},
      {"speciality code too long", [](PhysicianDraft& d, const QString& t) { d.specialityCode = t; },
       PhysicianColumn::kSpecialityCode, true},
      {"council number too long", [](PhysicianDraft& d, const QString& t) { d.councilNumber = t; },
       PhysicianColumn::kCouncilNumber, true},
  };
  const int before = count("ppezeshk");
  for (const Case& c : cases) {
    // Each case starts from a fresh valid draft, so exactly one field is wrong and the reported
    // column can only come from that field.
    PhysicianDraft d = draft();
    c.change(d, tooLong);
    const UpkeepResult r = SavePhysician(conn(), d);
    EXPECT_EQ(r.status, UpkeepStatus::kRefused) << c.what;
    EXPECT_EQ(r.column, int(c.column)) << c.what;
    EXPECT_FALSE(r.message.isEmpty()) << c.what;
    // The message quotes the caption without its outer blanks, hence the trimmed().
    if (c.namesCaption)
      EXPECT_EQ(r.message, QStringLiteral("«%1» حداکثر 50 حرف مي‌پذيرد.").arg(PhysicianColumnCaption(c.column).trimmed()))
          << c.what;
  }
  EXPECT_EQ(count("ppezeshk"), before);
}

TEST_P(PhysicianUpkeepTest, WorkGroupsAreAddedRenamedAndDeletedOnceEach) {
  const size_t before = WorkGroups(conn()).size();
  // Key 0 adds a group. The name is stored without its outer blanks, which is why the same name
  // typed without them is refused on the next line.
  const UpkeepResult added = SaveWorkGroup(conn(), 0, QStringLiteral(" بينايي سنجي "));
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(SaveWorkGroup(conn(), 0, QStringLiteral("بينايي سنجي")).status, UpkeepStatus::kRefused);
  EXPECT_EQ(SaveWorkGroup(conn(), 0, QStringLiteral("   ")).status, UpkeepStatus::kRefused);
  // A rename is checked like an addition. The refusal leaves the group in place, and the rename
  // after it succeeds under the same key.
  EXPECT_EQ(SaveWorkGroup(conn(), added.key, QStringLiteral("اورژانس")).status, UpkeepStatus::kRefused);
  ASSERT_TRUE(SaveWorkGroup(conn(), added.key, QStringLiteral("بينايي")).ok());
  const std::vector<WorkGroup> groups = WorkGroups(conn());
  ASSERT_EQ(groups.size(), before + 1);
  // This expects WorkGroups to list the newly added group last, and the delete below relies on it.
  EXPECT_EQ(groups.back().name, "بينايي");
  EXPECT_TRUE(DeleteWorkGroup(conn(), groups.back()));
  EXPECT_EQ(SaveWorkGroup(conn(), added.key, QStringLiteral("بينا")).status, UpkeepStatus::kGone);
  EXPECT_EQ(WorkGroups(conn()).size(), before);
}

// TEST_P bodies run once for each backend and need this line to run at all, so a new fixture class
// needs one of its own. RelationColours is a plain TEST, as it touches no database.
INSTANTIATE_TEST_SUITE_P(Backends, PersonnelSearchTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, PhysicianUpkeepTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
