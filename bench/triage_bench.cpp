// The influenza triage: loading the names and codes of the 272 symptom rows from an
// order list of 272 records (target under 50 ms); one answer key with the jump it makes,
// through the engine with the real questionnaire (target under 16 ms); and saving a call
// with 60 answers, counters, call row and answers in one transaction, among 100,000 calls
// on file (targets under 30 ms SQLite, under 80 ms PostgreSQL on loopback).  Argument 0
// runs on SQLite, 1 on the PostgreSQL server PHARMACY_BENCH_PG names.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/schema.h"
#include "triage/core/calls.h"
#include "triage/core/engine.h"
#include "triage/core/labels.h"
#include "triage/core/questionnaire.h"
#include "triage/core/schema.h"

namespace {

constexpr int kCallsOnFile = 100000;
constexpr int kAnswers = 60;

std::unique_ptr<bench::BenchDatabase> Database(bool postgres) {
  auto d = std::make_unique<bench::BenchDatabase>(
      QStringLiteral("triage_bench"), postgres,
      std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(),
                                                         eprescription::healthrecord::HealthRecordMigrations(),
                                                         triage::TriageMigrations()});
  db::Connection& conn = *d->conn;
  db::Transaction tx(conn);
  for (int i = 1; i <= triage::kRowCount; ++i)
    conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA2\" (\"COD\", \"NAMEALAEM\", \"RADEF\") VALUES (?, ?, ?)"),
              {QString::number(5000 + i), QStringLiteral("علامت شماره %1 با توضيح کوتاه").arg(i), i});
  // Calls and answers already on file, made by the database from a counter.
  const bool pg = conn.dialect().isPostgres();
  const QString series =
      pg ? QStringLiteral("generate_series(1, %1) AS n(i)").arg(kCallsOnFile)
         : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
               .arg(kCallsOnFile);
  conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA4\" (\"NAMEBEMAR\", \"NAMEKHANEVADGIBEMAR\", \"GENSIT\", "
                           "\"TAREKHTAMAS\", \"SAATTAMAS\", \"TRYAJ\", \"SHOMARH\", \"SHOMARHDOVOM\") "
                           "SELECT ?, ?, ?, ?, ?, ?, i, i % 11 FROM %1")
                .arg(series),
            {QStringLiteral("مريم"), QStringLiteral("کريمي"), QStringLiteral("زن"), QStringLiteral("1405/09/22"),
             QStringLiteral("10:00:00"), QStringLiteral("B")});
  for (int k = 0; k < 10; ++k)
    conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA5\" (\"NAMEALAEM\", \"COD\", \"SHOMARH\", \"SHOMARHDOVOM\", "
                             "\"TAREKHTAMAS\", \"javab\") SELECT ?, ?, i, i % 11, ?, ? FROM %1")
                  .arg(series),
              {QStringLiteral("علامت"), QString::number(5000 + k), QStringLiteral("1405/09/22"), QStringLiteral("YES")});
  conn.exec(QStringLiteral("UPDATE \"ANFOLANZA6\" SET \"SHOMARH\" = ?"), {kCallsOnFile});
  tx.commit();
  conn.exec(QStringLiteral("ANALYZE"));
  return d;
}

void BM_LoadLabels(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  auto d = Database(postgres);
  bench::Timed(state, [&] { benchmark::DoNotOptimize(triage::LoadLabels(*d->conn)); });
}
BENCHMARK(BM_LoadLabels)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The keys of the walk through: Backspace on screening row 1, Enter on rows 5 and 6
// (group 2 starts), then Enter on the row the focus stands on, twice (each a jump of
// the group's questions).  Every key timed on its own.
void BM_AnswerKey(benchmark::State& state) {
  std::vector<double> ms;
  const bool groupsThere = triage::Groups().size() == std::size_t(triage::kGroupCount);
  for (auto _ : state) {
    triage::Engine e;
    auto timedKey = [&](int row, triage::AnswerKey k) {
      const auto t0 = std::chrono::steady_clock::now();
      e.key(row, k);
      benchmark::DoNotOptimize(e.focus());
      ms.push_back(bench::Since(t0));
    };
    timedKey(1, triage::AnswerKey::Backspace);
    timedKey(5, triage::AnswerKey::Enter);
    if (!groupsThere) continue;
    timedKey(6, triage::AnswerKey::Enter);
    for (int i = 0; i < 2 && e.focus().kind == triage::Focus::RowLabel; ++i)
      timedKey(e.focus().row, triage::AnswerKey::Enter);
  }
  bench::Report(state, ms);
  state.counters["keys"] = double(ms.size());
}
BENCHMARK(BM_AnswerKey)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveCall(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  auto d = Database(postgres);
  triage::CallHeader h;
  h.personnelNo = QStringLiteral("4711");
  h.name = QStringLiteral("مريم");
  h.family = QStringLiteral("کريمي");
  h.relation = QStringLiteral("همسر");
  h.age = QStringLiteral("34");
  h.sex = QStringLiteral("زن");
  h.callerName = QStringLiteral("علي");
  h.callerFamily = QStringLiteral("کريمي");
  h.phone = QStringLiteral("09120000000");
  h.address = QStringLiteral("تهران، خيابان آزادي");
  h.operatorText = QStringLiteral("رضايي احمد");
  h.date = QStringLiteral("1405/09/22");
  h.time = QStringLiteral("10:15:00");
  const std::vector<triage::Label> labels = triage::LoadLabels(*d->conn);
  std::vector<triage::CallAnswer> answers;
  for (int i = 0; i < kAnswers; ++i)
    answers.push_back({labels[i].name, labels[i].code, i % 3 == 0 ? QStringLiteral("YES") : QStringLiteral("N0")});
  bench::Timed(state, [&] { benchmark::DoNotOptimize(triage::SaveCall(*d->conn, h, QStringLiteral("A"), answers)); });
}
BENCHMARK(BM_SaveCall)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
