// The triage's call records at five seasons' scale: 30,000 calls with 20 answers each
// (600,000 answer rows, one in five "YES"), on SQLite (argument 0) and on the PostgreSQL
// server PHARMACY_BENCH_PG names (argument 1).  The calls list run as the records panel
// runs it after a pause in typing (a season and the first digits of a personnel number,
// then a family name), its count and first screen read; one call's "YES" answers; and
// the symptoms report A3 over one season's 120,000 answers built for the viewer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/schema.h"
#include "printing/migrations.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "triage/core/records.h"
#include "triage/core/schema.h"

namespace {

// Times the reading side of the call records on a filled database that the benchmarks share.
// Shared builds and fills the SQLite or PostgreSQL database the first time it is asked for, and
// CloseDatabases drops both when the application object goes. Fill derives its values from the
// call's index, so each run meets the same data. The benchmarks take their statements from triage,
// open them through a Dataset and report row counts beside the times.
constexpr int kCalls = 30000;
constexpr int kSeasons = 5;
constexpr int kAnswersPerCall = 20;
constexpr int kScreenRows = 30;

// Held here and not inside Shared, so that CloseDatabases can reach them.
std::unique_ptr<bench::BenchDatabase> pgDatabase, sqliteDatabase;

// Runs from the destructor of the application object, so the connections close while Qt is still
// there; left to static destruction they would outlive it. Resetting a pointer that was never
// filled does nothing.
void CloseDatabases() {
  sqliteDatabase.reset();
  pgDatabase.reset();
}

// A season is the autumn and winter of a year: 1399 … 1403, months 7 to 12.
QString CallDate(int i) {
  // A season has 6,000 calls spread evenly over 180 days, in six months of 30. Call 20000 is in
  // season 3 with j = 2000, so day 60, which gives 1402/09/01. The zero padding makes the dates
  // sort correctly as text.
  const int season = i / (kCalls / kSeasons), j = i % (kCalls / kSeasons);
  return QStringLiteral("%1/%2/%3")
      .arg(1399 + season)
      .arg(7 + (j * 180 / (kCalls / kSeasons)) / 30, 2, 10, QLatin1Char('0'))
      .arg(1 + (j * 180 / (kCalls / kSeasons)) % 30, 2, 10, QLatin1Char('0'));
}

void Fill(db::Connection& conn) {
  const char* const families[] = {"احمدي", "رضايي", "محمدي", "کريمي", "حسيني", "موسوي", "جعفري", "صادقي"};
  const char* const classes[] = {"A", "B", "C", "D", "D1", "D2"};
  {
    // One transaction for the 30,000 inserts; a commit for each row would make the fill far
    // slower.
    db::Transaction tx(conn);
    for (int i = 0; i < kCalls; ++i) {
      db::InsertRow(conn, QStringLiteral("ANFOLANZA4"),
                    {{"SHOMARH", i + 1},
                     {"SHOMAREPERSONELY", QString::number(100000 + (qint64(i) * 7919) % 900000)},
                     {"NAMEBEMAR", QStringLiteral("بيمار %1").arg(i % 500)},
                     {"NAMEKHANEVADGIBEMAR", QString::fromUtf8(families[i % 8]) + QString::number(i % 97)},
                     {"GENSIT", i % 2 ? QStringLiteral("زن") : QStringLiteral("مرد")},
                     {"TRYAJ", QLatin1String(classes[i % 6])},
                     {"TAREKHTAMAS", CallDate(i)},
                     {"SAATTAMAS", QStringLiteral("10:30")},
                     {"SHOMARHTAMAS", QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'))},
                     {"ADRES", QStringLiteral("خيابان %1").arg(i % 300)}});
    }
    tx.commit();
  }
  // The answers, made by the database from the calls and twenty question numbers.
  conn.exec(QStringLiteral("CREATE TABLE \"BENCHQ\" (\"N\" INTEGER)"));
  {
    db::Transaction tx(conn);
    for (int n = 1; n <= kAnswersPerCall; ++n) conn.exec(QStringLiteral("INSERT INTO \"BENCHQ\" (\"N\") VALUES (?)"), {n});
    // Pairs each call with the numbers 1 to 20. Among 20 numbers in a row exactly four make the
    // sum divisible by 5, so each call has four YES answers; for call 1 they are questions 4, 9,
    // 14 and 19.
    conn.exec(QStringLiteral(
        "INSERT INTO \"ANFOLANZA5\" (\"SHOMARH\", \"COD\", \"NAMEALAEM\", \"TAREKHTAMAS\", \"javab\") "
        "SELECT c.\"SHOMARH\", CAST(q.\"N\" AS VARCHAR(10)), 'علامت شماره ' || CAST(q.\"N\" AS VARCHAR(10)), "
        "c.\"TAREKHTAMAS\", CASE WHEN (c.\"SHOMARH\" + q.\"N\") % 5 = 0 THEN 'YES' ELSE 'N0' END "
        "FROM \"ANFOLANZA4\" c CROSS JOIN \"BENCHQ\" q ORDER BY c.\"SHOMARH\", q.\"N\""));
    tx.commit();
  }
  for (const char* t : {"\"ANFOLANZA4\"", "\"ANFOLANZA5\""}) {
    const QString analyse = conn.dialect().refreshStatistics(QLatin1String(t));
    // An empty text means the dialect has no statement to run here.
    if (!analyse.isEmpty()) conn.exec(analyse);
  }
}

bench::BenchDatabase& Shared(bool postgres) {
  // The comma expression makes this static's initialisation register the routine exactly once, on
  // the first call, whichever database is asked for.
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgDatabase : sqliteDatabase;
  if (!d) {
    d = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("triage_records_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), printing::PrintingMigrations(),
                                                          eprescription::healthrecord::HealthRecordMigrations(),
                                                          triage::TriageMigrations()});
    Fill(*d->conn);
  }
  return *d;
}

// The filter fields after each pause in typing.
std::vector<triage::CallFilter> Typing() {
  // The text of a date field with nothing typed between its slashes.
  const QString blank = QStringLiteral("    /  /  ");
  std::vector<triage::CallFilter> steps;
  triage::CallFilter f{QStringLiteral("1403/07/01"), QStringLiteral("1403/12/29"), {}, {}, {}, {}, {}};
  steps.push_back(f);
  for (const char* p : {"1", "12", "123", "1234"}) {
    f.personnel = QLatin1String(p);
    steps.push_back(f);
  }
  // The filter carries over from step to step, so the personnel number has to go before the family
  // name is tried alone.
  f.personnel.clear();
  f.family = QStringLiteral("کريمي");
  steps.push_back(f);
  f.family = QStringLiteral("کريمي1");
  steps.push_back(f);
  // Replaces the whole filter: no season, only the third field set. This is the eighth step, so
  // 200 iterations go through the list 25 times.
  f = {blank, blank, QStringLiteral("45"), {}, {}, {}, {}};
  steps.push_back(f);
  return steps;
}

void BM_CallsAsTyped(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<triage::CallFilter> steps = Typing();
  db::Dataset list(&conn);
  size_t step = 0;
  int most = 0;
  bench::Timed(state, [&] {
    triage::Prepare(list, triage::CallsStatement(steps[step++ % steps.size()]));
    list.open();
    // Keeps the largest result of the steps, since the count changes with each filter.
    most = std::max(most, list.recordCount());
    const int family = list.fieldIndex(QStringLiteral("NAMEKHANEVADGIBEMAR"));
    // Reads at most the 30 rows of a screen, and stops earlier when fewer have been fetched.
    for (int r = 0; r < kScreenRows && r < list.fetchedCount(); ++r) benchmark::DoNotOptimize(list.valueAt(r, family));
  });
  state.counters["steps"] = double(steps.size());
  state.counters["most_rows"] = most;
}
BENCHMARK(BM_CallsAsTyped)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_CallAnswers(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  db::Dataset answers(&conn);
  qint64 call = 1;
  int rows = 0;
  bench::Timed(state, [&] {
    // Jumps about the call numbers instead of reading neighbours: from 1 to 7908, then to 8557.
    // The remainder plus 1 stays within 1 to 30,000, the numbers Fill gave out.
    call = (call * 7907) % kCalls + 1;
    triage::Prepare(answers, triage::YesAnswersStatement(call));
    answers.open();
    rows = answers.recordCount();
  });
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CallAnswers)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_SeasonSymptomsReport(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  int rows = 0, pages = 0;
  bench::Timed(state, [&] {
    // Created inside the measured body, so the time covers the query as well as building the
    // pages. The request holds a pointer to this dataset, which therefore has to outlive it.
    db::Dataset ds(&conn);
    triage::Prepare(ds, triage::PeriodAnswersStatement(QStringLiteral("1402/07/01"), QStringLiteral("1402/12/29")));
    ds.open();
    printing::ReportRequest req;
    req.option(QStringLiteral("Form117.RadioButton55")).data(QStringLiteral("Form118.ADOQuery3"), &ds).connection(&conn);
    const printing::ReportDocument doc = printing::BuildReport(QStringLiteral("ANFOLANZA/A3"), req, &ds, &conn);
    rows = doc.rowCount;
    pages = int(doc.pages.size());
  });
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_SeasonSymptomsReport)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when it is
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Its destructor at the end of main calls CloseDatabases, after the last benchmark has finished
  // with the connections.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
