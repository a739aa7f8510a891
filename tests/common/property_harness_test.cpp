// The harness every money area's property runs on: however a fault is reported (a
// GoogleTest expectation or assertion inside the action, RapidCheck's own assertion in
// the check after it, an exception), the sequence fails and is shrunk to the shortest one
// that still fails; and each sequence, each shrink attempt included, starts from a fresh
// copy of the database.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>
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
        prop::Sequences(HarnessTally{}, system, rc::state::gen::execOneOfWithArgs<HarnessAct>());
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
        prop::Sequences(HarnessRows{}, system, rc::state::gen::execOneOfWithArgs<HarnessWriteRow>());
      },
      prop::Budget{.sequences = 4, .length = 6});
}

INSTANTIATE_TEST_SUITE_P(, PropertyDatabaseTest, testsupport::AllBackends(), testsupport::BackendName);

// A choice of two (which workstation, which spelling) takes both ways within the normal
// run's short sequences: were the actions chosen at the run's size, as small as the
// sequence's length, a range would be scaled down to its first value alone.
struct HarnessChoices {
  std::set<int> sides;
  std::set<int> digits;
};
struct HarnessChooser {
  void checkAfter(const HarnessChoices&) {}
};
HarnessChoices* g_seen = nullptr;
struct HarnessChoose : prop::Command<HarnessChoices, HarnessChooser> {
  int side = *rc::gen::inRange(0, 2);
  int digit = *rc::gen::inRange(0, 10);
  void apply(HarnessChoices&) const override {}
  void act(const HarnessChoices&, HarnessChooser&) const override {
    g_seen->sides.insert(side);
    g_seen->digits.insert(digit);
  }
  void show(std::ostream& os) const override { os << "choose " << side << ' ' << digit; }
};

TEST(PropertyHarnessChoices, ShortSequencesChooseOverWholeRanges) {
  HarnessChoices seen;
  g_seen = &seen;
  const prop::Outcome outcome = prop::Run(
      [] {
        HarnessChooser system;
        prop::Sequences(HarnessChoices{}, system, rc::state::gen::execOneOfWithArgs<HarnessChoose>());
      },
      prop::Budget{.sequences = 6, .length = 4}, /*quiet=*/true);
  g_seen = nullptr;
  ASSERT_TRUE(outcome.passed) << outcome.message;
  EXPECT_EQ(seen.sides, (std::set<int>{0, 1})) << "one workstation of two was never chosen";
  EXPECT_GE(seen.digits.size(), 5u) << "a range of ten gave only its first values";
}

// The normal run (no seed in RC_PARAMS) draws its sequences from the budget's fixed seed,
// and that is the seed RapidCheck prints as its configuration, so a reader who replays
// "seed=N" from the log gets the run that failed; two runs choose alike.
std::vector<std::pair<int, int>>* g_chosen = nullptr;
struct HarnessRecord : prop::Command<HarnessChoices, HarnessChooser> {
  int side = *rc::gen::inRange(0, 2);
  int digit = *rc::gen::inRange(0, 10);
  void apply(HarnessChoices&) const override {}
  void act(const HarnessChoices&, HarnessChooser&) const override { g_chosen->emplace_back(side, digit); }
  void show(std::ostream& os) const override { os << "record " << side << ' ' << digit; }
};

TEST(PropertyHarnessChoices, TheNormalRunNamesItsFixedSeedAndChoosesAlikeEachTime) {
  if (qgetenv("RC_PARAMS").contains("seed=") && !qgetenv("RC_PARAMS").contains(
          "seed=" + QByteArray::number(quint64(prop::Budget{}.seed))))
    GTEST_SKIP() << "RC_PARAMS names a seed of its own";
  std::vector<std::pair<int, int>> runs[2];
  for (auto& chosen : runs) {
    g_chosen = &chosen;
    const prop::Outcome outcome = prop::Run(
        [] {
          HarnessChooser system;
          prop::Sequences(HarnessChoices{}, system, rc::state::gen::execOneOfWithArgs<HarnessRecord>());
        },
        prop::Budget{.sequences = 3, .length = 5}, /*quiet=*/true);
    ASSERT_TRUE(outcome.passed) << outcome.message;
  }
  g_chosen = nullptr;
  EXPECT_EQ(rc::detail::configuration().testParams.seed, prop::Budget{}.seed);
  EXPECT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

// Every property of the suite runs its sequences through the harness, so none chooses its
// actions at the sequence's size: no test source calls RapidCheck's state check itself.
TEST(PropertyHarnessChoices, EveryPropertyRunsItsSequencesThroughTheHarness) {
  const QString tests = QStringLiteral(PHARMACY_SOURCE_DIR "/tests");
  const QString own = QStringLiteral("/tests/support/property.h");
  QStringList direct;
  int properties = 0;
  QDirIterator it(tests, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith(own)) continue;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString src = QString::fromUtf8(f.readAll());
    if (src.contains(QStringLiteral("prop::Sequences("))) ++properties;
    if (src.contains(QStringLiteral("state::") + QStringLiteral("check("))) direct << path.mid(tests.size());
  }
  EXPECT_GE(properties, 3) << "the scan found no properties: is the source folder right?";
  EXPECT_TRUE(direct.isEmpty()) << direct.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
