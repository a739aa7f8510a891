// The registration of a prescription of five lines (stock, number, header, lines and the
// removal of the work rows in one transaction), on SQLite and, when PHARMACY_BENCH_PG
// names a server, on PostgreSQL; and eight workstations registering at once on
// PostgreSQL, in prescriptions per second for all of them together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <memory>
#include <thread>

#include "app/core/app_schema.h"
#include "bench/bench_runs.h"
#include "bench/prescription_fill.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace dispensing::header;


struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(QStringLiteral("registration_bench"), postgres,
                             {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                              dispensing::DispensingMigrations(), DispensingHeaderMigrations()}) {
    bench::FillFeesAndDrugs(*conn);
  }
};

RegistrationHeader Header(qint64 owner) {
  RegistrationHeader h;
  h.operatorId = owner;
  h.operatorName = QStringLiteral("رضا کريمي");
  h.date = QStringLiteral("1403/08/20");
  h.time = QStringLiteral("10:15:00");
  h.saleType = QStringLiteral("خدمات درماني -كاركنان دولت");
  h.feePayer = payer::kInsured;
  h.insuredPercent = QStringLiteral("30");
  h.firstName = QStringLiteral("علي");
  h.familyName = QStringLiteral("رضايي");
  h.serialNumber = QStringLiteral("0012345679");
  h.visitDate = QStringLiteral("1403/08/18");
  h.validityDate = QStringLiteral("1403/08/30");
  h.councilNumber = QStringLiteral("12345");
  h.pharmacyKind = kPharmacyRegular;
  return h;
}

void BM_RegisterFiveLines(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Pharmacy p(postgres);
  std::vector<double> ms;
  int seed = 0;
  quint64 statements = 0, exchanges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::AddWorkLines(*p.conn, 7, ++seed);
    state.ResumeTiming();
    const quint64 s0 = p.conn->statementCount(), e0 = p.conn->exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const RegistrationResult r = RegisterPrescription(*p.conn, Header(7));
    ms.push_back(bench::Since(t0));
    // The last registration's: the first ones of a connection prepare what later ones reuse.
    statements = p.conn->statementCount() - s0;
    exchanges = p.conn->exchangeCount() - e0;
    if (!r.registered()) state.SkipWithError("not registered");
  }
  bench::Report(state, ms);
  // What one registration sends: statements, and exchanges with the server (on
  // PostgreSQL a statement prepared afresh is three; db::Connection::exchangeCount).
  state.counters["statements"] = double(statements);
  state.counters["exchanges"] = double(exchanges);
}
BENCHMARK(BM_RegisterFiveLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(500)->Unit(benchmark::kMillisecond);

// Eight workstations, each with its own connection, register 250 prescriptions each at
// the same moment over the same 200 goods.  The lines are entered beforehand (one
// operator per prescription), so only the registrations are timed.
void BM_EightWorkstations(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, true)) return;
  constexpr int kWorkstations = 8;
  constexpr int kEach = 250;
  Pharmacy p(true);
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Transaction tx(*p.conn);
      for (int w = 0; w < kWorkstations; ++w)
        for (int i = 0; i < kEach; ++i) bench::AddWorkLines(*p.conn, 1000 + w * kEach + i, w * kEach + i);
      tx.commit();
    }
    std::latch start(kWorkstations + 1);
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w)
      threads.emplace_back([&, w] {
        // A connection belongs to the thread that opens it.
        const std::unique_ptr<db::Connection> cn = p.connect();
        db::Connection& c = *cn;
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i)
          if (!RegisterPrescription(c, Header(1000 + w * kEach + i)).registered()) ++failed;
      });
    // Where the eight wait: the server's view of their sessions, sampled every 2 ms.
    std::atomic<bool> running{true};
    std::map<QString, int> waits;
    int samples = 0;
    std::thread sampler([&] {
      const std::unique_ptr<db::Connection> cn = p.connect();
      while (running.load()) {
        db::Query q(*cn, QStringLiteral("SELECT COALESCE(\"wait_event_type\" || ':' || \"wait_event\", 'CPU') "
                                        "FROM \"pg_stat_activity\" WHERE \"datname\" = ? AND \"pid\" <> "
                                        "pg_backend_pid() AND \"backend_type\" = ? AND \"state\" <> ?"));
        q.add(p.settings.database).add(QStringLiteral("client backend")).add(QStringLiteral("idle")).exec();
        while (q.next()) {
          ++waits[q.value(0).toString()];
          ++samples;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    start.arrive_and_wait();
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    running = false;
    sampler.join();
    state.counters["prescriptions_per_s"] = kWorkstations * kEach / seconds;
    // Shares of the sampled session states: the counter row (Lock:transactionid), a
    // goods or work row (Lock:tuple), the program's next statement (Client:ClientRead),
    // the disk flush (IO:WALSync), running (CPU).
    for (const char* w : {"Lock:transactionid", "Lock:tuple", "Client:ClientRead", "IO:WALSync", "IO:WALWrite",
                          "LWLock:WALWrite", "CPU"})
      state.counters[std::string("pct_") + w] = samples ? 100.0 * waits[QString::fromLatin1(w)] / samples : 0;
    if (failed.load() > 0) state.SkipWithError("a registration failed");
  }
}
BENCHMARK(BM_EightWorkstations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
