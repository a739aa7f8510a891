// The harness every money area's property runs on: however a fault is reported (a
// GoogleTest expectation or assertion inside the action, RapidCheck's own assertion in
// the check after it, an exception), the sequence fails and is shrunk to the shortest one
// that still fails; and each sequence, each shrink attempt included, starts from a fresh
// copy of the database.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/property.h"

namespace {

namespace prop = testsupport::prop;

enum class Report { kExpectInAction, kAssertInAction, kAssertInCheck, kException };

struct HarnessTally {
  int actions = 0;
};

// A system that goes wrong at its third action, reporting it one way.
struct HarnessFaultySystem {
  Report report;
  int actions = 0;
  void checkAfter(const HarnessTally& model) { RC_ASSERT(actions == model.actions); }
};

struct HarnessAct : prop::Command<HarnessTally, HarnessFaultySystem> {
  int value = *rc::gen::inRange(0, 100);
  void apply(HarnessTally& model) const override { ++model.actions; }
  void act(const HarnessTally&, HarnessFaultySystem& system) const override {
    ++system.actions;
    if (system.actions < 3) return;
    switch (system.report) {
      case Report::kExpectInAction: EXPECT_EQ(value, -1) << "the third action"; break;
      case Report::kAssertInAction: ASSERT_EQ(value, -1) << "the third action"; break;
      case Report::kAssertInCheck: ++system.actions; break;  // the model no longer agrees
      case Report::kException: throw std::runtime_error("the third action");
    }
  }
  void show(std::ostream& os) const override { os << "act " << value; }
};

class PropertyHarnessTest : public ::testing::TestWithParam<Report> {};

TEST_P(PropertyHarnessTest, AFaultFailsTheSequenceShrunkToItsShortest) {
  const Report report = GetParam();
  const prop::Outcome outcome = prop::Run(
      [report] {
        HarnessFaultySystem system{report};
        rc::state::check(HarnessTally{}, system, rc::state::gen::execOneOfWithArgs<HarnessAct>());
      },
      prop::Budget{.sequences = 50, .length = 20}, /*quiet=*/true);
  ASSERT_FALSE(outcome.passed) << "a fault at the third action went unseen";
  // Three actions, each shrunk to its smallest value.
  EXPECT_EQ(outcome.sequence, (std::vector<std::string>{"act 0", "act 0", "act 0"})) << outcome.message;
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfReporting, PropertyHarnessTest,
                         ::testing::Values(Report::kExpectInAction, Report::kAssertInAction, Report::kAssertInCheck,
                                           Report::kException));

// A table the actions write to, and the model's count of what they wrote.
const std::vector<db::Migration> kTallyTable = {
    {QStringLiteral("harness"), 1, {QStringLiteral("CREATE TABLE \"TALLY\" (\"N\" INTEGER NOT NULL)")}}};

struct HarnessRows {
  int rows = 0;
};

struct HarnessDatabaseSystem {
  explicit HarnessDatabaseSystem(db::Dialect::Kind kind) : database(kind, kTallyTable), conn(database.connect()) {}
  prop::SequenceDatabase database;
  std::unique_ptr<db::Connection> conn;
  void checkAfter(const HarnessRows& model) {
    RC_ASSERT(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"TALLY\"")).toInt() == model.rows);
  }
};

struct HarnessWriteRow : prop::Command<HarnessRows, HarnessDatabaseSystem> {
  int value = *rc::gen::inRange(0, 1000);
  void apply(HarnessRows& model) const override { ++model.rows; }
  void act(const HarnessRows&, HarnessDatabaseSystem& system) const override {
    system.conn->exec(QStringLiteral("INSERT INTO \"TALLY\" (\"N\") VALUES (?)"), {value});
  }
  void show(std::ostream& os) const override { os << "write " << value; }
};

class PropertyDatabaseTest : public ::testing::TestWithParam<db::Dialect::Kind> {};

// The rows of one sequence are never seen by the next: were the database kept between
// sequences, the second would count the first's rows.
TEST_P(PropertyDatabaseTest, EverySequenceStartsFromAFreshDatabase) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check(
      [kind = GetParam()] {
        HarnessDatabaseSystem system(kind);
        rc::state::check(HarnessRows{}, system, rc::state::gen::execOneOfWithArgs<HarnessWriteRow>());
      },
      prop::Budget{.sequences = 4, .length = 6});
}

INSTANTIATE_TEST_SUITE_P(, PropertyDatabaseTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
