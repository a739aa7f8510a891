/*
 * Checks the register of physicians on each backend: adding, finding, correcting and the refusal
 * of duplicates, followed by the seeding of demo data. Most tests add physicians through the
 * fixture's helper, read them back with the find functions and compare fields or the save status.
 * A correction takes the physician as it was shown before, so that a change made elsewhere in
 * between can be noticed. One test runs adds from several threads at once, each on its own
 * connection, to show that uniqueness holds under competition.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "db/dataset.h"
#include "db/db_error.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/tables.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/physicians.h"
#include "tests/dispensing/header/header_fixture.h"

namespace {

using namespace dispensing::header;
using Status = PhysicianSaveStatus;

// Gives each test three specialties and no physicians. Codes 10 and 20 have a group; 30 has none,
// for the tests that need that case.
class PhysiciansTest : public headertest::HeaderDb {
 protected:
  void SetUp() override {
    HeaderDb::SetUp();
    // The base set-up may have skipped or failed the test, and the inserts below need a database
    // that is ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // A specialty is spread over two tables that share its code: its name is in CNEZAT and its
    // group in CNEZAG.
    db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "10"}, {"Desc", QStringLiteral("داخلي")}});
    db::InsertRow(conn(), "CNEZAG", {{"TakhassosCode", "10"}, {"GrpDesc", QStringLiteral("متخصص")}});
    db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "20"}, {"Desc", QStringLiteral("مامايي")}});
    db::InsertRow(conn(), "CNEZAG", {{"TakhassosCode", "20"}, {"GrpDesc", QStringLiteral("مامايي")}});
    db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "30"}, {"Desc", QStringLiteral("طب سنتي")}});  // no group
  }

  // Adds a physician, with specialty 10 unless another is named. Number and code pass through
  // fromUtf8, so they may hold Persian letters.
  PhysicianSaveResult add(const char* number, const char* code, const QString& name, const char* specialty = "10") {
    return AddPhysician(conn(), {QString::fromUtf8(number), QString::fromUtf8(code), name, specialty});
  }
};

TEST_P(PhysiciansTest, AddedPhysicianIsFoundByNumberCodeAndName) {
  // The number is typed with blanks around it and must be found without them. The code is text, so
  // the zero of "07" stays.
  const PhysicianSaveResult r = add(" 12345 ", "07", QStringLiteral("دکتر علي رضايي"));
  ASSERT_TRUE(r.saved());
  const auto p = FindPhysicianByCouncilNumber(conn(), "12345");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->rid, r.rid);
  EXPECT_EQ(p->councilNumber, "12345");
  EXPECT_EQ(p->quickCode, "07");
  EXPECT_EQ(p->name, QStringLiteral("دکتر علي رضايي"));
  EXPECT_EQ(p->specialtyCode, "10");
  EXPECT_EQ(p->specialty, QStringLiteral("داخلي"));
  EXPECT_EQ(p->group, QStringLiteral("متخصص"));
  EXPECT_EQ(p->storedGroup, QStringLiteral("متخصص"));
  // Compares the whole physician, so both ways of finding must fill in the same fields. The blank
  // before the code is ignored.
  EXPECT_EQ(FindPhysicianByQuickCode(conn(), " 07"), p);

  ASSERT_TRUE(add("23456", "", QStringLiteral("دکتر علي محمدي")).saved());
  ASSERT_TRUE(add("34567", "", QStringLiteral("دکتر سارا")).saved());
  // Both names begin with the searched text, while the third physician shares only the title and
  // must stay out.
  const auto byName = FindPhysiciansByName(conn(), QStringLiteral("دکتر علي"));
  ASSERT_EQ(byName.size(), 2u);
  EXPECT_EQ(byName[0].councilNumber, "12345");
  EXPECT_EQ(byName[1].councilNumber, "23456");
  // In an SQL LIKE pattern a bare percent sign would match every name.
  EXPECT_TRUE(FindPhysiciansByName(conn(), "%").empty()) << "the text is matched literally";
  EXPECT_FALSE(FindPhysicianByCouncilNumber(conn(), "99999"));
  EXPECT_FALSE(FindPhysicianByCouncilNumber(conn(), ""));
}

// The name as a Persian keyboard types it (its own yeh), as an Arabic one does (the
// Arabic kaf too), or with a non-joiner where the stored name has a blank, finds the
// physician stored with the Arabic yeh and the Persian kaf.
TEST_P(PhysiciansTest, NamesTypedWithEitherYehOrKafFindTheStoredName) {
  ASSERT_TRUE(add("12345", "", QStringLiteral("دکتر علي کريمي")).saved());
  ASSERT_TRUE(add("23456", "", QStringLiteral("دکتر مهدي\u200Cپور")).saved());
  // The escapes are the Persian yeh (06CC), the Arabic kaf (0643) and the non-joiner (200C). The
  // fifth case goes the other way round, with a blank typed where the stored name has a
  // non-joiner. The last one differs in a real letter and must find nobody.
  const struct {
    QString typed;
    const char* found;
  } cases[] = {
      {QStringLiteral("دکتر علي"), "12345"},
      {QStringLiteral("دکتر عل\u06CC"), "12345"},
      {QStringLiteral("د\u0643تر علي \u0643ر\u06CCم\u06CC"), "12345"},
      {QStringLiteral("دکتر\u200Cعلي"), "12345"},
      {QStringLiteral("دکتر مهد\u06CC پ"), "23456"},
      {QStringLiteral("دکتر علا"), ""},
  };
  for (const auto& c : cases) {
    QStringList found;
    for (const Physician& p : FindPhysiciansByName(conn(), c.typed)) found << p.councilNumber;
    // Joining the numbers also catches extra hits: a second physician would make the text
    // "12345,23456".
    EXPECT_EQ(found.join(','), QLatin1String(c.found)) << c.typed.toStdString();
  }
}

TEST_P(PhysiciansTest, NoQuickCodeFindsNobody) {
  ASSERT_TRUE(add("11111", "", QStringLiteral("الف")).saved());
  // A typed "-" counts as no code, so it does not clash with the physician above, and neither is
  // found by searching for an empty code or for "-".
  ASSERT_TRUE(add("22222", "-", QStringLiteral("ب")).saved());
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "22222")->quickCode, "") << "a new physician without code";
  EXPECT_FALSE(FindPhysicianByQuickCode(conn(), ""));
  EXPECT_FALSE(FindPhysicianByQuickCode(conn(), "-"));
}

TEST_P(PhysiciansTest, ASpecialtyWithoutAGroupIsAddedNotEdited) {
  // Specialty 30 has no row in CNEZAG, so a lookup that demanded one would lose the physician or
  // refuse the add.
  const PhysicianSaveResult r = add("55555", "", QStringLiteral("حکيم"), "30");
  ASSERT_TRUE(r.saved());
  EXPECT_EQ(count("CNEZAM"), 1);
  const auto p = FindPhysicianByCouncilNumber(conn(), "55555");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->specialty, QStringLiteral("طب سنتي"));
  EXPECT_EQ(p->group, "");
  EXPECT_EQ(p->storedGroup, "");
}

TEST_P(PhysiciansTest, MissingOrWrongFieldsStoreNothing) {
  // Each entry has one wrong field and is otherwise complete, so the status can only come from
  // that field. A name of blanks counts as missing, and the unknown specialty 99 is reported like
  // an empty one. Twelve characters are too many for a council number.
  const struct {
    PhysicianEntry entry;
    Status status;
  } cases[] = {
      {{"12345", "", "  ", "10"}, Status::kMissingName},
      {{" ", "", QStringLiteral("نام"), "10"}, Status::kMissingCouncilNumber},
      {{"123456789012", "", QStringLiteral("نام"), "10"}, Status::kCouncilNumberTooLong},
      {{"12345", "", QStringLiteral("نام"), ""}, Status::kMissingSpecialty},
      {{"12345", "", QStringLiteral("نام"), "99"}, Status::kMissingSpecialty},
  };
  for (const auto& c : cases) EXPECT_EQ(AddPhysician(conn(), c.entry).status, c.status);
  EXPECT_EQ(count("CNEZAM"), 0);
  EXPECT_TRUE(AddPhysician(conn(), {QStringLiteral("م-123456789"), "", QStringLiteral("ماما"), "20"}).saved())
      << "eleven characters, the midwife marker included";
}

TEST_P(PhysiciansTest, DuplicatesAreRefusedWithTheirMessages) {
  ASSERT_TRUE(add("12345", "07", QStringLiteral("اول")).saved());
  PhysicianSaveResult r = add("12345", "", QStringLiteral("دوم"));
  EXPECT_EQ(r.status, Status::kDuplicateCouncilNumber);
  EXPECT_EQ(r.message, QStringList({kDuplicateCouncilNumberMessage, kNoSecondEntryMessage}));
  // The number is new here, so only the quick code can cause the refusal.
  r = add("54321", "07", QStringLiteral("سوم"));
  EXPECT_EQ(r.status, Status::kDuplicateQuickCode);
  EXPECT_EQ(r.message, QStringList({kDuplicateQuickCodeMessage, kNoSecondEntryMessage}));
  EXPECT_EQ(count("CNEZAM"), 1);

  // The database itself refuses a second row, whoever writes it.
  EXPECT_THROW(db::InsertRow(conn(), "CNEZAM", {{"CODNEZ", "12345"}}), db::DbError);
  // 777 is a free number, so it is the quick code alone that makes the database refuse this row.
  EXPECT_THROW(db::InsertRow(conn(), "CNEZAM", {{"CODNEZ", "777"}, {"CODAKH", "07"}}), db::DbError);
}

TEST_P(PhysiciansTest, CorrectingAPhysician) {
  ASSERT_TRUE(add("12345", "07", QStringLiteral("اول")).saved());
  ASSERT_TRUE(add("54321", "", QStringLiteral("دوم")).saved());
  // The physician as the strip shows it before the correction.
  const auto shown = [this](const char* number) { return *FindPhysicianByCouncilNumber(conn(), number); };

  // Keeping its own number and code is no duplicate.
  PhysicianSaveResult r = UpdatePhysician(conn(), shown("12345"), {"12345", "07", QStringLiteral("اول ويرايش"), "20"});
  ASSERT_TRUE(r.saved());
  auto p = FindPhysicianByCouncilNumber(conn(), "12345");
  EXPECT_EQ(p->name, QStringLiteral("اول ويرايش"));
  EXPECT_EQ(p->specialty, QStringLiteral("مامايي"));
  // The group stored with the physician follows the new specialty; it was that of specialty 10
  // before.
  EXPECT_EQ(p->storedGroup, QStringLiteral("مامايي"));

  // The second physician tries to take the first one's number, and then, with its own number kept,
  // the first one's code.
  EXPECT_EQ(UpdatePhysician(conn(), shown("54321"), {"12345", "", QStringLiteral("دوم"), "10"}).status,
            Status::kDuplicateCouncilNumber);
  EXPECT_EQ(UpdatePhysician(conn(), shown("54321"), {"54321", "07", QStringLiteral("دوم"), "10"}).status,
            Status::kDuplicateQuickCode);

  // An empty quick code is kept as "-"; two physicians may both have none.
  ASSERT_TRUE(UpdatePhysician(conn(), shown("12345"), {"12345", "", QStringLiteral("اول"), "10"}).saved());
  ASSERT_TRUE(UpdatePhysician(conn(), shown("54321"), {"54321", " ", QStringLiteral("دوم"), "10"}).saved());
  // After a correction an empty code reads back as "-", whereas a newly added physician without a
  // code reads back as an empty text.
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345")->quickCode, "-");
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "54321")->quickCode, "-");

  // Now the second may take the code the first gave up, and change its number.
  ASSERT_TRUE(UpdatePhysician(conn(), shown("54321"), {"66666", "07", QStringLiteral("دوم"), "10"}).saved());
  EXPECT_EQ(FindPhysicianByQuickCode(conn(), "07")->councilNumber, "66666");
  // The old number finds nobody, so the correction changed the row instead of adding another.
  EXPECT_FALSE(FindPhysicianByCouncilNumber(conn(), "54321"));

  Physician gone;
  // No row has this id, so the correction is refused like one of a physician removed elsewhere.
  gone.rid = 999999;
  EXPECT_EQ(UpdatePhysician(conn(), gone, {"77777", "", QStringLiteral("x"), "10"}).status, Status::kChangedElsewhere);
  EXPECT_EQ(count("CNEZAM"), 2);
}

// Two workstations correct the same physician: the second one's correction was made over
// what it showed before the first one's was stored.  A text both corrected, or the
// physician removed, refuses it without overwriting; another text is kept beside it.
TEST_P(PhysiciansTest, ACorrectionOverAPhysicianChangedElsewhereIsRefusedOnTheTextsCorrectedHere) {
  // The correction below changes the name and the specialty but sends the code as it was shown. A
  // changed name therefore collides with it, a changed code does not, and a removed row leaves
  // nothing to correct.
  const struct {
    const char* what;
    std::function<void(db::Connection&)> elsewhere;
    bool refused;
  } cases[] = {
      {"name",
       [](db::Connection& c) {
         // No WHERE clause is needed, since each case works with a single physician.
         c.exec(QStringLiteral("UPDATE \"CNEZAM\" SET \"NAMEPE\" = ?"), {QStringLiteral("اول از ايستگاه ديگر")});
       },
       true},
      {"quick code",
       [](db::Connection& c) { c.exec(QStringLiteral("UPDATE \"CNEZAM\" SET \"CODAKH\" = ?"), {QStringLiteral("09")}); },
       false},
      {"removed", [](db::Connection& c) { c.exec(QStringLiteral("DELETE FROM \"CNEZAM\"")); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    conn().exec(QStringLiteral("DELETE FROM \"CNEZAM\""));
    ASSERT_TRUE(add("12345", "07", QStringLiteral("اول")).saved());
    // Taken before the other workstation's change, so it is out of date by the time of the update.
    const Physician shown = *FindPhysicianByCouncilNumber(conn(), "12345");
    c.elsewhere(conn());
    // Read after the other change and before the update. In the removed case it is empty, and the
    // comparison below then also shows that the update did not bring the row back.
    const auto before = FindPhysicianByCouncilNumber(conn(), "12345");
    const PhysicianSaveResult r = UpdatePhysician(conn(), shown, {"12345", "07", QStringLiteral("اول ويرايش"), "20"});
    if (c.refused) {
      EXPECT_EQ(r.status, Status::kChangedElsewhere);
      EXPECT_EQ(r.message, QStringList{db::Dataset::kRowChangedElsewhere});
      EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345"), before) << "nothing overwritten";
    } else {
      ASSERT_TRUE(r.saved());
      const auto now = FindPhysicianByCouncilNumber(conn(), "12345");
      ASSERT_TRUE(now.has_value());
      EXPECT_EQ(now->name, QStringLiteral("اول ويرايش")) << "this correction is kept";
      EXPECT_EQ(now->specialtyCode, "20");
      // The update was sent with "07", the same as shown. That is no correction, so the "09"
      // stored meanwhile must survive.
      EXPECT_EQ(now->quickCode, "09") << "the other workstation's is kept";
    }
  }
  // Shown again as it is now, the correction is stored.
  conn().exec(QStringLiteral("DELETE FROM \"CNEZAM\""));
  // The same correction over a fresh reading succeeds, so the refusals above came from the
  // outdated one.
  ASSERT_TRUE(add("12345", "07", QStringLiteral("اول")).saved());
  EXPECT_TRUE(UpdatePhysician(conn(), *FindPhysicianByCouncilNumber(conn(), "12345"),
                              {"12345", "07", QStringLiteral("اول ويرايش"), "20"})
                  .saved());
}

// Several workstations add the same physician at the same moment: one row, the others
// told it is a duplicate.
TEST_P(PhysiciansTest, SimultaneousAddsOfOneNumberOrCodeStoreOneRow) {
  constexpr int kWorkstations = 6;
  // The first round shares the number 40000 and leaves the code empty. The second uses the numbers
  // 50000 to 50005 with the shared code 99. So each round can clash on one column only.
  for (const bool sameNumber : {true, false}) {
    // Holds the threads until all of them are connected, so that the adds overlap instead of
    // running one after another.
    std::latch start(kWorkstations);
    std::atomic<int> saved{0}, duplicates{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWorkstations; ++i)
      threads.emplace_back([&, i] {
        // Each thread opens its own connection, as separate workstations would.
        auto c = testdb_->connect();
        const QString number = sameNumber ? QStringLiteral("40000") : QStringLiteral("5000%1").arg(i);
        const QString code = sameNumber ? QString() : QStringLiteral("99");
        start.arrive_and_wait();
        try {
          const PhysicianSaveResult r = AddPhysician(*c, {number, code, QStringLiteral("همزمان"), "10"});
          const Status expected = sameNumber ? Status::kDuplicateCouncilNumber : Status::kDuplicateQuickCode;
          if (r.saved()) ++saved;
          else if (r.status == expected) ++duplicates;
          else ++other;
        } catch (const std::exception&) {
          // An exception that left the thread function would end the whole test program. Counted
          // here, it fails the check that there are no other outcomes: the losers must get a
          // status, not a database error.
          ++other;
        }
      });
    // The threads use the latch and the counters of this round by reference, so they must finish
    // before the counts are read and the round ends.
    for (auto& t : threads) t.join();
    EXPECT_EQ(saved.load(), 1) << "same number " << sameNumber;
    // With six workstations, one add is saved and the other five are told of the duplicate.
    EXPECT_EQ(duplicates.load(), kWorkstations - 1) << "same number " << sameNumber;
    EXPECT_EQ(other.load(), 0);
  }
  // One row from each of the two rounds.
  EXPECT_EQ(count("CNEZAM"), 2);
}

TEST_P(PhysiciansTest, SpecialtiesList) {
  const auto all = ListSpecialties(conn());
  // Specialty 30 must be listed too, although it has no group.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(FindSpecialty(conn(), "20"), (Specialty{"20", QStringLiteral("مامايي"), QStringLiteral("مامايي")}));
  EXPECT_EQ(FindSpecialty(conn(), "30")->group, "");
  EXPECT_FALSE(FindSpecialty(conn(), "99"));
}

// Derives from HeaderDb directly, so the three specialties of PhysiciansTest are not there and the
// seeding has to bring its own.
class HeaderDemoTest : public headertest::HeaderDb {};

TEST_P(HeaderDemoTest, SeedsOnceAndKeepsWhatIsThere) {
  int newest = 0;
  // Takes the highest version among this module's own migrations; entries of another module are
  // passed over.
  for (const db::Migration& m : DispensingHeaderMigrations())
    if (m.module == QString::fromLatin1(kModule)) newest = std::max(newest, m.version);
  EXPECT_EQ(db::SchemaVersion(conn(), QString::fromLatin1(kModule)), newest);
  // The query fails if one of the three tables is missing, so the sum checks that they exist as
  // well as their single row.
  EXPECT_EQ(count("C2") + count("C22") + count("CCCCC"), 1) << "the registered prescriptions' tables, one counter row";
  // Set before the seeding, to show below that the seeding fills gaps and does not replace a
  // value.
  ASSERT_EQ(StoreFeeSetting(conn(), FeeSetting::kDR1, "777000"), QString());
  SeedDispensingHeaderDemo(conn());
  const int physicians = count("CNEZAM");
  EXPECT_GE(physicians, 5);
  // A second run must add no physicians.
  SeedDispensingHeaderDemo(conn());
  EXPECT_EQ(count("CNEZAM"), physicians);

  const auto midwife = FindPhysicianByCouncilNumber(conn(), QStringLiteral("م-9876"));
  ASSERT_TRUE(midwife);
  EXPECT_EQ(midwife->group, QStringLiteral("مامايي"));
  EXPECT_TRUE(FindPhysicianByQuickCode(conn(), "01"));

  const FeeSettings s = LoadFeeSettings(conn());
  EXPECT_EQ(s.value(FeeSetting::kDR1), "777000") << "a set threshold is kept";
  EXPECT_FALSE(s.value(FeeSetting::kDR2).isEmpty());
  EXPECT_EQ(s.value(FeeSetting::kB39), "0");
  EXPECT_FALSE(s.value(FeeSetting::kB9).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PhysiciansTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, HeaderDemoTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
