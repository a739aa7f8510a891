// The health insurer's checking runs (paper, electronic, price, generic-code search and the
// re-check of lines delivered in part), driven by their timer with the pauses recorded, not
// waited; and the brand choice of a line.  Against the simulator on SQLite and PostgreSQL.
#include <QEventLoop>
#include <QTimer>

#include "eprescription/insurer/core/lookups.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/runs.h"
#include "tests/eprescription/insurer/insurer_fixture.h"

namespace {

using namespace insurer_test;

class InsurerRunDb : public InsurerDb {
 protected:
  hi::RunContext context(const hi::Owner& o, qint64 current = -1) {
    hi::RunContext c;
    c.conn = &conn();
    c.client = &sim;
    c.sessions = &sessions;
    c.owner = o;
    c.currentLine = current;
    return c;
  }
  // Runs to its end at once: the pauses are recorded, not waited.  onLine runs after each line.
  hi::RunOutcome run(hi::RunKind kind, hi::RunContext c,
                     std::function<void(hi::CheckingRun&, qint64)> onLine = {}) {
    hi::CheckingRun r(kind, std::move(c));
    r.setPauseLength([](int) { return 0; });
    QEventLoop loop;
    QObject::connect(&r, &hi::CheckingRun::finished, &loop, &QEventLoop::quit);
    if (onLine)
      QObject::connect(&r, &hi::CheckingRun::lineFinished, &r, [&](qint64 line, const QString&) { onLine(r, line); });
    QTimer guard;  // a run that never ends fails the test instead of hanging it
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
      ADD_FAILURE() << "the run did not end";
      loop.quit();
    });
    guard.start(60000);
    r.start();
    if (r.running()) loop.exec();
    EXPECT_FALSE(r.running());
    return r.outcome();
  }
  void fetch(const hi::Owner& o, const QString& national, const QString& tracking) {
    ASSERT_TRUE(hi::FetchPrescription(conn(), sim, {}, sessions, o, national, tracking).replaced);
  }
  void paperLines(int n) {
    ASSERT_EQ(hi::RequestSamadCode(conn(), sim, {}, sessions, alice,
                                   {hi::DemoPrescriptions()[0].nationalCode, QString::number(hi::kDemoCouncilNumber),
                                    QStringLiteral("14050920"), QStringLiteral("doctor"), QStringLiteral("3")})
                  .message,
              QString());
    const char* ircs[] = {"IRC100011", "IRC100381", "IRC100012", "IRC100751"};
    for (int i = 0; i < n; ++i)
      addLine(QStringLiteral("1000%1").arg(i), QString::fromLatin1(ircs[i % 4]), 2);
  }
  QStringList lineRow(qint64 line) {
    QStringList out;
    for (const char* c : {"a7", "SALEINTERNET", "a10", "SALE1", "CONTOROL1", "CONTOROL2", "a9"}) out << col(line, c).toString();
    return out;
  }
  std::vector<int> pauseLines(const hi::RunOutcome& o, int ms) {
    std::vector<int> out;
    for (const hi::RunPause& p : o.pauses) {
      EXPECT_EQ(p.ms, ms);
      out.push_back(p.afterLine);
    }
    return out;
  }
};

TEST_P(InsurerRunDb, ElectronicRunPausesAfterTheFourthEighthAndTwelfthLine) {
  struct Case {
    const char* name;
    int lines;
    std::vector<int> pauses;
  };
  const Case cases[] = {{"four lines", 4, {4}}, {"thirteen lines", 13, {4, 8, 12}}, {"three lines", 3, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fetch(alice, hi::DemoPrescriptions()[2].nationalCode, hi::kTwentyLineTracking);
    std::vector<qint64> lines = keys(alice);
    for (size_t i = size_t(c.lines); i < lines.size(); ++i)
      conn().exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"PRIMAR\" = ?"), {lines[i]});
    const int checks = sim.calls(hi::Operation::kCheck);
    const hi::RunOutcome o = run(hi::RunKind::kElectronic, context(alice));
    EXPECT_TRUE(o.completed);
    EXPECT_EQ(o.lines, c.lines);
    EXPECT_EQ(pauseLines(o, hi::kPauseAfterGroupMs), c.pauses);
    EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks + c.lines);  // each line once: all delivered whole
    ASSERT_TRUE(o.totals);
    EXPECT_GT(o.totals->total, 0);
    for (const hi::RunLine& l : o.results) EXPECT_EQ(l.message, QString());
  }
}

TEST_P(InsurerRunDb, ElectronicRunChecksEachLineOnItsOwn) {
  fetch(alice, hi::DemoPrescriptions()[0].nationalCode, QStringLiteral("HI1001"));
  const std::vector<qint64> l = keys(alice);
  ASSERT_EQ(l.size(), 4u);
  const QString fullIrc = QStringLiteral("6260000000000001");
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = '-10001' WHERE \"PRIMAR\" = ?"), {l[0]});
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = ? WHERE \"PRIMAR\" = ?"), {fullIrc, l[1]});
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = '-10038  x' WHERE \"PRIMAR\" = ?"), {l[2]});
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = ' ' WHERE \"PRIMAR\" = ?"), {l[3]});
  sim.refuseNext(hi::Operation::kCofamily, QStringLiteral("سرويس خانواده دارو در دسترس نيست."));

  std::vector<QString> checked;  // the IRC each check sent
  int checks = sim.calls(hi::Operation::kCheck);
  const hi::RunOutcome o = run(hi::RunKind::kElectronic, context(alice), [&](hi::CheckingRun&, qint64) {
    if (sim.calls(hi::Operation::kCheck) > checks) checked.push_back(sim.lastCheck.nationalNumber);
    checks = sim.calls(hi::Operation::kCheck);
  });
  ASSERT_GE(o.results.size(), 4u);
  // The refused family look-up: the line keeps its code and is not checked.
  EXPECT_EQ(o.results[0].message, QStringLiteral("سرويس خانواده دارو در دسترس نيست."));
  EXPECT_FALSE(o.results[0].checked);
  EXPECT_EQ(col(l[0], "a2").toString(), QStringLiteral("-10001"));
  // The full IRC after it is checked as it stands (the simulator does not know it).
  EXPECT_TRUE(o.results[1].checked);
  EXPECT_EQ(o.results[1].message.left(hi::kUnknownCheckCode.size()), hi::kUnknownCheckCode);
  // A minus and a generic code: the seven characters after it, the family's cheapest.
  EXPECT_TRUE(o.results[2].checked);
  EXPECT_EQ(col(l[2], "a2").toString(), QStringLiteral("IRC100381"));
  EXPECT_EQ(checked.at(0), fullIrc);
  EXPECT_EQ(checked.at(1), QStringLiteral("IRC100381"));
  // A line without a code: nothing searched or checked for it.
  EXPECT_FALSE(o.results[3].checked);
  EXPECT_FALSE(o.results[3].message.isEmpty());
  EXPECT_EQ(checked.size(), 2u);
  EXPECT_TRUE(o.completed);  // a refused check does not stop the electronic run
}

TEST_P(InsurerRunDb, ElectronicRunRechecksTheLinesDeliveredInPart) {
  fetch(alice, hi::DemoPrescriptions()[0].nationalCode, QStringLiteral("HI1001"));
  const std::vector<qint64> l = keys(alice);
  const hi::RunOutcome o = run(hi::RunKind::kElectronic, context(alice));
  ASSERT_TRUE(o.completed);
  // The second line: ten of thirty covered, re-checked once the four lines went.
  ASSERT_EQ(o.results.size(), 5u);
  EXPECT_EQ(o.results[4].line, l[1]);
  EXPECT_TRUE(o.results[4].checked);
  EXPECT_EQ(o.results[4].message, QString());
  EXPECT_EQ(hi::PartlyDeliveredLines(conn(), alice, {}), std::vector<qint64>{l[1]});
  const hi::RunOutcome alone = run(hi::RunKind::kPartialRecheck, context(alice));
  ASSERT_EQ(alone.results.size(), 1u);
  EXPECT_EQ(alone.results[0].line, l[1]);
  EXPECT_TRUE(alone.pauses.empty());

  const int prices = sim.calls(hi::Operation::kCheckPrice);
  const hi::RunOutcome priced = run(hi::RunKind::kElectronicPrice, context(alice));
  EXPECT_TRUE(priced.completed);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPrice), prices + 4);
  EXPECT_TRUE(priced.totals);
}

TEST_P(InsurerRunDb, TheRowsAPortalComparisonAddedAreNeitherRunNorHoldThePaperRun) {
  paperLines(2);
  const std::vector<qint64> lines = keys(alice);
  // A drug found only at the portal: the comparison's row, with nothing to deliver.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a14\" = 1, \"CONTOROL1\" = 3, \"SALEINTERNET\" = 0 "
                             "WHERE \"PRIMAR\" = ?"),
              {lines[1]});
  EXPECT_EQ(hi::RunLines(conn(), alice, {}), std::vector<qint64>{lines[0]});
  const hi::RunOutcome o = run(hi::RunKind::kPaper, context(alice));
  EXPECT_TRUE(o.invalidCode.isEmpty());
  EXPECT_TRUE(o.completed);
  ASSERT_EQ(o.results.size(), 1u);
  EXPECT_EQ(o.results[0].line, lines[0]);
}

TEST_P(InsurerRunDb, PaperRunWithALineOfNothingToDeliverChecksNothing) {
  paperLines(3);
  const std::vector<qint64> l = keys(alice);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 0 WHERE \"PRIMAR\" = ?"), {l[1]});
  const int checks = sim.calls(hi::Operation::kCheckPaper);
  const hi::RunOutcome o = run(hi::RunKind::kPaper, context(alice));
  EXPECT_EQ(o.invalidCode, QStringLiteral("10001"));
  EXPECT_FALSE(o.completed);
  EXPECT_TRUE(o.results.empty());
  EXPECT_FALSE(o.totals);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), checks);
}

TEST_P(InsurerRunDb, PaperRunStopsAtARefusedCheckWithTheTotalsUnchanged) {
  paperLines(3);
  const std::vector<qint64> l = keys(alice);
  const hi::RunOutcome first = run(hi::RunKind::kPaper, context(alice));
  ASSERT_TRUE(first.completed) << first.message.toStdString();
  EXPECT_EQ(pauseLines(first, hi::kPauseAfterCallMs), (std::vector<int>{1, 2, 3}));
  ASSERT_TRUE(first.totals);
  std::vector<QStringList> before;
  for (qint64 k : l) before.push_back(lineRow(k));

  sim.refuseNext(hi::Operation::kCheckPaper, QStringLiteral("سقف تجويز رعايت نشده است."));
  const int checks = sim.calls(hi::Operation::kCheckPaper);
  const hi::RunOutcome o = run(hi::RunKind::kPaper, context(alice));
  EXPECT_EQ(o.message, QStringLiteral("سقف تجويز رعايت نشده است."));
  EXPECT_FALSE(o.completed);
  EXPECT_FALSE(o.totals);
  EXPECT_EQ(o.results.size(), 1u);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), checks + 1);
  for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(lineRow(l[i]), before[i]) << i;

  // The price run goes over every line and ends with the totals.
  const hi::RunOutcome p = run(hi::RunKind::kPaperPrice, context(alice));
  EXPECT_TRUE(p.completed);
  EXPECT_EQ(p.results.size(), 3u);
  EXPECT_TRUE(p.pauses.empty());
  EXPECT_TRUE(p.totals);
}

TEST_P(InsurerRunDb, F9StopsARunBeforeItsNextLine) {
  paperLines(3);
  const int checks = sim.calls(hi::Operation::kCheckPaper);
  const hi::RunOutcome o = run(hi::RunKind::kPaper, context(alice), [](hi::CheckingRun& r, qint64) { r.stop(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_FALSE(o.completed);
  EXPECT_EQ(o.results.size(), 1u);
  EXPECT_FALSE(o.totals);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), checks + 1);
}

TEST_P(InsurerRunDb, GenericCodeRunGoesFromTheCurrentLineOnceEach) {
  const qint64 a = addLine(QStringLiteral("10001"), QString(), 2);
  addLine(QStringLiteral("10038"), QString(), 2);
  const qint64 c = addLine(QStringLiteral("10075"), QString(), 2);
  const qint64 d = addLine(QStringLiteral("10001"), QString(), 2);
  // A substitute's look-up refused earlier is no concern of the run.
  sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("خطا"));
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"COD5\" = 'IRC100012' WHERE \"PRIMAR\" = ?"), {a});
  ASSERT_TRUE(hi::SubstituteCode(conn(), sim, {}, sessions, alice, a).lookup.failed);

  const hi::RunOutcome o = run(hi::RunKind::kGenericSearch, context(alice, c));
  ASSERT_TRUE(o.completed) << o.message.toStdString();
  ASSERT_EQ(o.results.size(), 2u);
  EXPECT_EQ(o.results[0].line, c);
  EXPECT_EQ(o.results[1].line, d);
  EXPECT_EQ(pauseLines(o, hi::kPauseAfterCallMs), (std::vector<int>{1, 2}));
  EXPECT_EQ(col(c, "a2").toString(), QStringLiteral("IRC100751"));
  EXPECT_FALSE(o.totals);

  // A refused search stops it at that line.
  sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("خطا"));
  const hi::RunOutcome refused = run(hi::RunKind::kGenericSearch, context(alice));
  EXPECT_EQ(refused.message, QStringLiteral("خطا"));
  EXPECT_EQ(refused.results.size(), 1u);
}

TEST_P(InsurerRunDb, TheRunsTakeTheCombinationShown) {
  paperLines(3);
  const std::vector<qint64> l = keys(alice);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"b1\" = 12 WHERE \"PRIMAR\" = ?"), {l[0]});
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"b1\" = 2 WHERE \"PRIMAR\" = ?"), {l[1]});
  EXPECT_EQ(hi::RunLines(conn(), alice, QStringLiteral("1")), std::vector<qint64>{l[0]});
  EXPECT_EQ(hi::RunLines(conn(), alice, QString()).size(), 3u);
  EXPECT_TRUE(hi::RunLines(conn(), bob, QString()).empty());
}

TEST_P(InsurerRunDb, BrandChoiceRechecksItsOwnLine) {
  fetch(alice, hi::DemoPrescriptions()[0].nationalCode, QStringLiteral("HI1001"));
  const std::vector<qint64> l = keys(alice);
  ASSERT_TRUE(run(hi::RunKind::kElectronic, context(alice)).completed);
  const QStringList other = lineRow(l[0]);

  // The second line holds the second product of its code: the list stands on it.
  const hi::BrandList list = hi::OpenBrandChoice(conn(), sim, {}, sessions, alice, l[1]);
  ASSERT_EQ(list.products.size(), 2u);
  EXPECT_EQ(list.current, 1);
  // Choose the first for it: this line is re-checked with it, the others stay.
  const hi::BrandResult r = hi::ChooseBrand(conn(), sim, {}, sessions, alice, l[1], list.products[0].key);
  ASSERT_EQ(r.message, QString());
  EXPECT_TRUE(r.checked);
  EXPECT_TRUE(r.totals);
  EXPECT_EQ(sim.lastCheck.nationalNumber, QStringLiteral("IRC100011"));
  EXPECT_EQ(col(l[1], "a2").toString(), QStringLiteral("IRC100011"));
  EXPECT_EQ(col(l[1], "SALE").toLongLong(), BasePrice("IRC100011"));
  EXPECT_EQ(lineRow(l[0]), other);

  // A line not in the list: the first product; nothing to deliver: no check, the panel stays.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = 'NOPE', \"SALEINTERNET\" = 0 WHERE \"PRIMAR\" = ?"), {l[0]});
  const hi::BrandList first = hi::OpenBrandChoice(conn(), sim, {}, sessions, alice, l[0]);
  EXPECT_EQ(first.current, 0);
  const int checks = sim.calls(hi::Operation::kCheck);
  const hi::BrandResult none = hi::ChooseBrand(conn(), sim, {}, sessions, alice, l[0], first.products[1].key);
  EXPECT_FALSE(none.checked);
  EXPECT_EQ(col(l[0], "a7").toLongLong(), 0);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks);
  // Another operator's product is not taken.
  EXPECT_EQ(hi::ChooseBrand(conn(), sim, {}, sessions, bob, l[0], first.products[0].key).message, hi::kNoProductChosen);
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerRunDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
