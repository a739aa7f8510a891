// The registration of a hospital sheet of ten lines (the stay locked, the totals, stock at
// each line's location, number, header, lines and the removal of the work rows in one
// transaction), on SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL; and
// eight workstations registering at once on PostgreSQL, in sheets per second for all of
// them together.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <memory>
#include <thread>

#include "app/core/app_schema.h"
#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/schema.h"

namespace {

constexpr int kGoods = 200;
constexpr int kLines = 10;

struct Hospital : bench::BenchDatabase {
  explicit Hospital(bool postgres)
      : bench::BenchDatabase(QStringLiteral("hospital_sheet_bench"), postgres,
                             {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                              dispensing::DispensingMigrations(), hospital::HospitalMigrations()}) {
    hospital::SeedHospitalDemo(*conn);
    db::Transaction tx(*conn);
    bench::InsertGoods(*conn, kGoods);
    tx.commit();
  }

  qint64 admit(int n) {
    return db::InsertRow(*conn, QStringLiteral("A"),
                         {{"R", QString::number(n)}, {"P", QStringLiteral("P%1").arg(n)}, {"NK", QStringLiteral("احمدي")},
                          {"N", QStringLiteral("علي")}, {"T", QString::number(n)}, {"NB", QStringLiteral("تامين اجتماعي")},
                          {"B", QStringLiteral("بخش داخلي")}, {"TB", QStringLiteral("1405/09/20")},
                          {"SB", QStringLiteral("08:30:00")}, {"STAR", QStringLiteral("*")}},
                         QStringLiteral("COD"))
        .toLongLong();
  }
};

// Ten lines of the owner's sheet over the goods from `seed` on.  A sheet is dispensed from
// one location: the main pharmacy or one of the seven sub-pharmacies, in turn by sheet.
void AddSheetLines(db::Connection& conn, qint64 owner, qint64 stay, int seed) {
  const QString location =
      seed % 8 == 0 ? hospital::kMainPharmacy : hospital::kSubPharmacyPrefix + QString::number(seed % 8);
  for (int i = 0; i < kLines; ++i) {
    const qint64 cod1 = 1 + (seed * 7 + i * 13) % kGoods;
    db::InsertRow(conn, QStringLiteral("AA"),
                  {{"OPRUID", owner}, {"OPRATO", QStringLiteral("اپراتور %1").arg(owner)}, {"RADEF", i + 1},
                   {"COD1", cod1}, {"NAME1", QStringLiteral("DRUG %1").arg(cod1 - 1)}, {"FORM", "TAB"}, {"DOZ", "5MG"},
                   {"NAMBER", "2"}, {"SALE", 45000}, {"SALTOT", 90000}, {"ANTGAL", location},
                   {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", "-"}, {"KHAREJ", "-"}, {"TARKEB", "-"},
                   {"MARJOO", QStringLiteral("عادي")}, {"TAKNOS", QStringLiteral("عادي")}, {"AHKTELAF", 0},
                   {"COD", stay}});
  }
}

hospital::SheetHeaderInput Header(qint64 stay) {
  hospital::SheetHeaderInput h;
  h.kind = hospital::kWardSheet;
  h.target = QStringLiteral("بخش داخلي");
  h.stay = stay;
  h.date = QStringLiteral("1405/09/23");
  h.dateDigits = QStringLiteral("14050923");
  h.time = QStringLiteral("10:15:00");
  h.operatorName = QStringLiteral("رضا کريمي");
  return h;
}

void BM_RegisterTenLineSheet(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Hospital h(postgres);
  const qint64 stay = h.admit(1);
  const goods::WorkOwner owner{7, QStringLiteral("رضا کريمي")};
  std::vector<double> ms;
  int seed = 0;
  quint64 statements = 0, exchanges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AddSheetLines(*h.conn, owner.id, stay, ++seed);
    state.ResumeTiming();
    const quint64 s0 = h.conn->statementCount(), e0 = h.conn->exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::SheetRegistration r = hospital::RegisterSheet(*h.conn, owner, Header(stay));
    ms.push_back(bench::Since(t0));
    statements = h.conn->statementCount() - s0;
    exchanges = h.conn->exchangeCount() - e0;
    if (!r.registered()) state.SkipWithError("not registered");
  }
  bench::Report(state, ms);
  state.counters["statements"] = double(statements);
  state.counters["exchanges"] = double(exchanges);
}
BENCHMARK(BM_RegisterTenLineSheet)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(500)->Unit(benchmark::kMillisecond);

// Eight workstations, each with its own connection and its own inpatient, register 250
// sheets each at the same moment over the same 200 goods.  The lines are entered
// beforehand (one operator per sheet), so only the registrations are timed.
void BM_EightWorkstations(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, true)) return;
  constexpr int kWorkstations = 8;
  constexpr int kEach = 250;
  Hospital h(true);
  std::vector<qint64> stays;
  for (int w = 0; w < kWorkstations; ++w) stays.push_back(h.admit(w + 1));
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Transaction tx(*h.conn);
      for (int w = 0; w < kWorkstations; ++w)
        for (int i = 0; i < kEach; ++i) AddSheetLines(*h.conn, 1000 + w * kEach + i, stays[w], w * kEach + i);
      tx.commit();
    }
    std::latch start(kWorkstations + 1);
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w)
      threads.emplace_back([&, w] {
        const std::unique_ptr<db::Connection> cn = h.connect();
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
          const qint64 owner = 1000 + w * kEach + i;
          if (!hospital::RegisterSheet(*cn, {owner, QStringLiteral("اپراتور %1").arg(owner)}, Header(stays[w]))
                   .registered())
            ++failed;
        }
      });
    // Where the eight wait: the server's view of their sessions, sampled every 2 ms.
    std::atomic<bool> running{true};
    std::map<QString, int> waits;
    int samples = 0;
    std::thread sampler([&] {
      const std::unique_ptr<db::Connection> cn = h.connect();
      while (running.load()) {
        db::Query q(*cn, QStringLiteral("SELECT COALESCE(\"wait_event_type\" || ':' || \"wait_event\", 'CPU') "
                                        "FROM \"pg_stat_activity\" WHERE \"datname\" = ? AND \"pid\" <> "
                                        "pg_backend_pid() AND \"backend_type\" = ? AND \"state\" <> ?"));
        q.add(h.settings.database).add(QStringLiteral("client backend")).add(QStringLiteral("idle")).exec();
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
    state.counters["sheets_per_s"] = kWorkstations * kEach / seconds;
    // Shares of the sampled session states: a row another registration holds (the counter
    // or a goods row: Lock:transactionid), the program's next statement
    // (Client:ClientRead), the disk flush (IO:WALSync), running (CPU).
    for (const char* w : {"Lock:transactionid", "Lock:tuple", "Client:ClientRead", "IO:WALSync", "CPU"})
      state.counters[std::string("pct_") + w] = samples ? 100.0 * waits[QString::fromLatin1(w)] / samples : 0;
    if (failed.load() > 0) state.SkipWithError("a registration failed");
  }
}
BENCHMARK(BM_EightWorkstations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
