// Saving a triage call: the header's checks, both counters, the call row and its answers
// in one transaction.
#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <mutex>
#include <thread>

#include "db/connection.h"
#include "db/counters.h"
#include "db/db_error.h"
#include "db/query.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/test_db.h"
#include "triage/core/calls.h"
#include "triage/core/engine.h"
#include "triage/core/labels.h"
#include "triage/core/schema.h"

namespace {

using triage::CallAnswer;
using triage::CallField;
using triage::CallHeader;

// Checks the rules for a triage call's header and what saving a call writes. Header() gives a
// complete, acceptable header, and the tests change single fields of it to provoke a refusal or an
// empty column. SaveCall takes the next numbers from ANFOLANZA6 and ANFOLANZA7, writes one row to
// ANFOLANZA4 and one for each answer to ANFOLANZA5, all with both numbers. The database tests set
// the counters first, save, and read the tables back, also after refusals, failures and two
// threads saving at once.
CallHeader Header() {
  CallHeader h;
  h.personnelNo = "4711";
  h.name = "مريم";
  h.family = "کريمي";
  h.relation = "همسر";
  h.age = "34";
  h.sex = "زن";
  h.callerName = "علي";
  h.callerFamily = "کريمي";
  h.phone = "09120000000";
  h.address = "تهران";
  h.operatorText = "رضايي احمد";
  h.date = "1405/09/22";
  h.time = "21:30:05";
  return h;
}

// CheckCall names one field, the first that fails in its own order: with both family name and sex
// missing it reports the family name. Age may be blank or a whole number from 0 to 150, both ends
// included, while date and time must be filled in and real.
TEST(TriageCallCheck, TheFirstFieldThatRefusesTheCall) {
  const struct {
    const char* what;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*change)(CallHeader&);
    CallField refused;
  } cases[] = {
      {"complete", [](CallHeader&) {}, CallField::None},
      {"no name", [](CallHeader& h) { h.name.clear(); }, CallField::Name},
      {"name but no family name", [](CallHeader& h) { h.family.clear(); }, CallField::Family},
      {"no family name nor sex", [](CallHeader& h) { h.family.clear(); h.sex.clear(); }, CallField::Family},
      {"no sex", [](CallHeader& h) { h.sex.clear(); }, CallField::Sex},
      {"typed sex", [](CallHeader& h) { h.sex = "م"; }, CallField::Sex},
      {"age 5/2", [](CallHeader& h) { h.age = "5/2"; }, CallField::Age},
      {"age 151", [](CallHeader& h) { h.age = "151"; }, CallField::Age},
      {"age -1", [](CallHeader& h) { h.age = "-1"; }, CallField::Age},
      {"age 150", [](CallHeader& h) { h.age = "150"; }, CallField::None},
      {"age 0", [](CallHeader& h) { h.age = "0"; }, CallField::None},
      {"age in Persian digits", [](CallHeader& h) { h.age = "۳۴"; }, CallField::None},
      {"no age", [](CallHeader& h) { h.age = " "; }, CallField::None},
      {"untouched date", [](CallHeader& h) { h.date = "    /  /  "; }, CallField::Date},
      {"no such day", [](CallHeader& h) { h.date = "1405/12/31"; }, CallField::Date},
      {"untouched time", [](CallHeader& h) { h.time = "  :  :  "; }, CallField::Time},
      {"hour 24", [](CallHeader& h) { h.time = "24:00:00"; }, CallField::Time},
      {"minute 60", [](CallHeader& h) { h.time = "10:60:00"; }, CallField::Time},
      {"half-typed time", [](CallHeader& h) { h.time = "10:3 :00"; }, CallField::Time},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh header for each case, so no change carries over into the next.
    CallHeader h = Header();
    c.change(h);
    EXPECT_EQ(triage::CheckCall(h), c.refused);
  }
}

// Only exactly 10 turns back, and it goes to 0 and not to 1. A counter already past it, such as
// 12, simply goes on to 13.
TEST(TriageCallCheck, TheSecondNumberTurnsBackAfterTen) {
  EXPECT_EQ(triage::NextSecondNumber(0), 1);
  EXPECT_EQ(triage::NextSecondNumber(9), 10);
  EXPECT_EQ(triage::NextSecondNumber(10), 0);
  EXPECT_EQ(triage::NextSecondNumber(12), 13);
}

class TriageCalls : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  // Each counter holds the last number given out, so the next call gets the one after it. The
  // updates have no condition and rely on the counter rows being there already.
  void setCounters(qint64 call, qint64 second) {
    conn().exec("UPDATE \"ANFOLANZA6\" SET \"SHOMARH\" = ?", {call});
    conn().exec("UPDATE \"ANFOLANZA7\" SET \"SHOMARHDOVOM\" = ?", {second});
  }
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  // The stored answers: name, code, answer, call number, second number, date.
  std::vector<QStringList> answers() {
    // Ordered by PRIMAR, so the answers come back in the order they were written.
    db::Query q(conn(), "SELECT \"NAMEALAEM\", \"COD\", \"javab\", \"SHOMARH\", \"SHOMARHDOVOM\", \"TAREKHTAMAS\" "
                        "FROM \"ANFOLANZA5\" ORDER BY \"PRIMAR\"");
    q.exec();
    std::vector<QStringList> out;
    while (q.next()) {
      QStringList r;
      for (int i = 0; i < 6; ++i) r << q.value(i).toString();
      out.push_back(r);
    }
    return out;
  }
};

TEST_P(TriageCalls, TheCallAndEveryAnswerCarryTheNextNumbers) {
  // 41 and 9 lead to 42 and 10; the two differ, so swapped numbers would show.
  setCounters(41, 9);
  // Screening row 2, then group 3's rows 82 and 83, as the engine orders them.
  const std::vector<CallAnswer> given = {
      {"تب", "R50", "YES"}, {"سرفه", "R05", "YES"}, {"تنگي نفس", "", "N0"}};
  const triage::SavedCall s = triage::SaveCall(conn(), Header(), "A", given);
  EXPECT_EQ(s.refused, CallField::None);
  EXPECT_EQ(s.number, 42);
  EXPECT_EQ(s.second, 10);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 42);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA7", "SHOMARHDOVOM"), 10);

  db::Query call(conn(), "SELECT \"SHOMAREPERSONELY\", \"NAMEBEMAR\", \"NAMEKHANEVADGIBEMAR\", \"SHOMARHTAMAS\", "
                         "\"ADRES\", \"NESBAT\", \"CN\", \"GENSIT\", \"NAMETAMAS\", \"NAMEKHANEVADGITAMAS\", \"OPRATOR\", "
                         "\"TAREKHTAMAS\", \"SAATTAMAS\", \"TRYAJ\", \"SHOMARH\", \"SHOMARHDOVOM\", \"AGHDAM\" "
                         "FROM \"ANFOLANZA4\"");
  call.exec();
  ASSERT_TRUE(call.next());
  QStringList row;
  // A NULL column reads as an empty string here, which is how the last one, AGHDAM, is expected.
  for (int i = 0; i < 17; ++i) row << call.value(i).toString();
  EXPECT_EQ(row, QStringList({"4711", "مريم", "کريمي", "09120000000", "تهران", "همسر", "34", "زن", "علي", "کريمي",
                              "رضايي احمد", "1405/09/22", "21:30:05", "A", "42", "10", ""}));
  EXPECT_FALSE(call.next());

  const auto stored = answers();
  ASSERT_EQ(stored.size(), 3u);
  for (std::size_t i = 0; i < given.size(); ++i) {
    SCOPED_TRACE(i);
    // The answers repeat the call's numbers and its date, so each row can be tied to its call
    // without the call row.
    EXPECT_EQ(stored[i], QStringList({given[i].name, given[i].code, given[i].answer, "42", "10", "1405/09/22"}));
  }
}

TEST_P(TriageCalls, TheScreeningAnswersAreStoredWithRowSixBeforeRowFive) {
  for (int i = 1; i <= 11; ++i)
    conn().exec("INSERT INTO \"ANFOLANZA2\" (\"COD\", \"NAMEALAEM\", \"RADEF\") VALUES (?, ?, ?)",
                {QString::number(100 + i), QStringLiteral("علامت %1").arg(i), i});
  const auto labels = triage::LoadLabels(conn());
  triage::Engine e;
  // The keys are pressed in the order 1, 5, 6, 2, 4, unlike the order of saving, so the stored
  // order must come from the engine and not from the typing.
  e.key(1, triage::AnswerKey::Backspace);
  e.key(5, triage::AnswerKey::Enter);
  e.key(6, triage::AnswerKey::Backspace);
  e.key(2, triage::AnswerKey::Backspace);
  e.key(4, triage::AnswerKey::Backspace);
  e.key(4, triage::AnswerKey::Esc);  // answered, then cleared: not stored
  std::vector<CallAnswer> given;
  // Rows count from 1 and the labels from 0, hence the minus one.
  for (int row : e.answeredRowsInSaveOrder())
    given.push_back({labels[row - 1].name, labels[row - 1].code, triage::AnswerText(e.answer(row))});
  triage::SaveCall(conn(), Header(), "", given);
  // Backspace is stored as N0, with the digit zero, and Enter as YES. Row 4 is absent because Esc
  // took its answer back.
  std::vector<QStringList> expected = {{"علامت 1", "101", "N0"}, {"علامت 2", "102", "N0"},
                                       {"علامت 6", "106", "N0"}, {"علامت 5", "105", "YES"}};
  const auto stored = answers();
  ASSERT_EQ(stored.size(), expected.size());
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].mid(0, 3), expected[i]) << i;
}

TEST_P(TriageCalls, TheSecondCounterTurnsBackOnlyAtEleven) {
  const struct {
    qint64 last;
    int next;
  } cases[] = {{9, 10}, {10, 0}, {12, 13}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    // Only the second counter is set again; the first runs on from case to case.
    conn().exec("UPDATE \"ANFOLANZA7\" SET \"SHOMARHDOVOM\" = ?", {c.last});
    EXPECT_EQ(triage::SaveCall(conn(), Header(), "B", {}).second, c.next);
    // The turned value itself is stored: after 10 the table holds 0, so the call after that gets
    // 1.
    EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA7", "SHOMARHDOVOM"), c.next);
  }
}

TEST_P(TriageCalls, NoAnswersNoClassAndEmptyFieldsWriteTheCallRowAlone) {
  CallHeader h = Header();
  h.address.clear();
  h.age.clear();
  h.personnelNo.clear();
  const triage::SavedCall s = triage::SaveCall(conn(), h, "", {});
  EXPECT_EQ(s.number, 1);
  EXPECT_EQ(count("ANFOLANZA4"), 1);
  EXPECT_EQ(count("ANFOLANZA5"), 0);
  // Empty header fields and an empty class are stored as NULL and not as empty text, so isNull()
  // is asked here, where toString() would hide the difference.
  for (const char* column : {"ADRES", "CN", "SHOMAREPERSONELY", "TRYAJ"}) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"ANFOLANZA4\"").arg(column)).isNull());
  }
  EXPECT_EQ(conn().scalar("SELECT \"NAMETAMAS\" FROM \"ANFOLANZA4\"").toString(), "علي");
}

TEST_P(TriageCalls, ARefusedHeaderWritesNothingAndLeavesTheCounters) {
  // A second counter of 10 would turn to 0 if a refused call advanced it.
  setCounters(41, 10);
  for (const char* age : {"5/2", "200"}) {
    CallHeader h = Header();
    h.age = age;
    EXPECT_EQ(triage::SaveCall(conn(), h, "A", {{"تب", "R50", "YES"}}).refused, CallField::Age);
  }
  CallHeader h = Header();
  h.family.clear();
  EXPECT_EQ(triage::SaveCall(conn(), h, "A", {{"تب", "R50", "YES"}}).refused, CallField::Family);
  EXPECT_EQ(count("ANFOLANZA4"), 0);
  EXPECT_EQ(count("ANFOLANZA5"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 41);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA7", "SHOMARHDOVOM"), 10);
}

TEST_P(TriageCalls, AFailureAfterTheCallRowLeavesNoTrace) {
  setCounters(41, 10);
  // The answers' table is gone: the call row is written, the answers fail.
  conn().exec("DROP TABLE \"ANFOLANZA5\"");
  EXPECT_THROW(triage::SaveCall(conn(), Header(), "A", {{"تب", "R50", "YES"}}), db::DbError);
  // Depth 0 means the failed save closed its transaction; left open, it would take in the reads
  // below and later work on this connection.
  EXPECT_EQ(conn().transactionDepth(), 0);
  EXPECT_EQ(count("ANFOLANZA4"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 41);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA7", "SHOMARHDOVOM"), 10);
}

// Without its row the second counter cannot give a number, and the save throws instead of starting
// a new count. The first counter must still be 0, so no call number is lost.
TEST_P(TriageCalls, AMissingCounterRowRefusesTheCall) {
  conn().exec("DELETE FROM \"ANFOLANZA7\"");
  EXPECT_THROW(triage::SaveCall(conn(), Header(), "A", {}), db::MissingCounterRow);
  EXPECT_EQ(count("ANFOLANZA4"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 0);
}

TEST_P(TriageCalls, TwoWorkstationsSavingAtOnceGetDistinctNumbers) {
  // SQLite lets one connection write at a time, so it gets fewer rounds than PostgreSQL.
  const int kEach = GetParam() == db::Dialect::PostgreSQL ? 100 : 30;
  QSet<qint64> numbers;
  std::mutex m;
  std::atomic<int> failures{0};
  auto workstation = [&] {
    auto c = testdb_->connect();
    // Numbers are gathered locally and merged under the lock at the end, so the lock never makes
    // the saves themselves take turns.
    QList<qint64> mine;
    for (int i = 0; i < kEach; ++i) {
      try {
        mine << triage::SaveCall(*c, Header(), "C", {{"تب", "R50", "YES"}, {"سرفه", "R05", "N0"}}).number;
      } catch (...) {
        // Counted and not rethrown, because an exception leaving the thread would end the program.
        ++failures;
      }
    }
    std::lock_guard<std::mutex> g(m);
    for (qint64 n : mine) numbers.insert(n);
  };
  std::thread a(workstation), b(workstation);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  // A number given out twice would fall together in the set and make it smaller than the number of
  // calls.
  EXPECT_EQ(numbers.size(), 2 * kEach);
  EXPECT_EQ(count("ANFOLANZA4"), 2 * kEach);
  EXPECT_EQ(count("ANFOLANZA5"), 4 * kEach);
  EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT \"SHOMARH\") FROM \"ANFOLANZA5\"").toInt(), 2 * kEach);
  // The counter equals the number of calls saved, so no number was skipped either.
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 2 * kEach);
}

// Only the database tests run once for each backend; the TriageCallCheck tests need no database
// and run once.
INSTANTIATE_TEST_SUITE_P(Backends, TriageCalls, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
