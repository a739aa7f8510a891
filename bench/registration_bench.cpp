// The registration of a prescription of five lines (stock, number, header, lines and the
// removal of the work rows in one transaction), on SQLite and, when PHARMACY_BENCH_PG
// names a server, on PostgreSQL; and eight workstations registering at once on
// PostgreSQL, in prescriptions per second for all of them together.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <memory>
#include <thread>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace dispensing::header;

constexpr int kGoods = 200;
constexpr int kLines = 5;

struct Pharmacy {
  QTemporaryDir dir;
  db::ConnectionSettings settings;
  std::unique_ptr<db::Connection> conn;

  explicit Pharmacy(bool postgres) {
    if (postgres) {
      settings = db::ConnectionSettings::postgres(qEnvironmentVariable("PHARMACY_BENCH_PG"));
      {
        db::Connection c(settings);
        if (!c.open()) qFatal("cannot reach the PostgreSQL server");
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS \"registration_bench\" WITH (FORCE)"));
        c.exec(QStringLiteral("CREATE DATABASE \"registration_bench\" ENCODING 'UTF8' TEMPLATE template0"));
      }
      settings.database = QStringLiteral("registration_bench");
    } else {
      settings = db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("bench.db")));
    }
    conn = connect();
    for (const auto& m : {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                          dispensing::DispensingMigrations(), DispensingHeaderMigrations()})
      db::UpgradeSchema(*conn, m);
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "300000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    StoreFeeSettings(*conn, s);
    db::Transaction tx(*conn);
    for (int i = 0; i < kGoods; ++i)
      db::InsertRow(*conn, QStringLiteral("D"),
                    {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"GROHKA", QStringLiteral("دارو")},
                     {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "1000000"}});
    tx.commit();
  }

  std::unique_ptr<db::Connection> connect() const {
    auto c = std::make_unique<db::Connection>(settings);
    if (!c->open()) qFatal("cannot open the benchmark database");
    return c;
  }
};

// Five lines of a prescription, as the line entry leaves them in the work table.
void AddLines(db::Connection& conn, qint64 owner, int seed) {
  for (int i = 0; i < kLines; ++i)
    db::InsertRow(conn, QStringLiteral("C"),
                  {{"OPRUID", owner}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", i + 1},
                   {"COD1", 1 + (seed * 7 + i * 13) % kGoods}, {"NAME1", QStringLiteral("DRUG")}, {"NAMBER", "2"},
                   {"SALE", 25000}, {"SALTOT", 50000}, {"SAHMSA", 35000}, {"SAHMBE", 15000}, {"AKHTEL", 0},
                   {"SATOTM", "0"}, {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", QStringLiteral("-")}});
}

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

bool PostgresGiven() { return !qEnvironmentVariable("PHARMACY_BENCH_PG").isEmpty(); }

void BM_RegisterFiveLines(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (postgres && !PostgresGiven()) {
    state.SkipWithError("PHARMACY_BENCH_PG not set");
    return;
  }
  Pharmacy p(postgres);
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AddLines(*p.conn, 7, ++seed);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const RegistrationResult r = RegisterPrescription(*p.conn, Header(7));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!r.registered()) state.SkipWithError("not registered");
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  }
}
BENCHMARK(BM_RegisterFiveLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(500)->Unit(benchmark::kMillisecond);

// Eight workstations, each with its own connection, register 250 prescriptions each at
// the same moment over the same 200 goods.  The lines are entered beforehand (one
// operator per prescription), so only the registrations are timed.
void BM_EightWorkstations(benchmark::State& state) {
  if (!PostgresGiven()) {
    state.SkipWithError("PHARMACY_BENCH_PG not set");
    return;
  }
  constexpr int kWorkstations = 8;
  constexpr int kEach = 250;
  Pharmacy p(true);
  for (auto _ : state) {
    state.PauseTiming();
    {
      db::Transaction tx(*p.conn);
      for (int w = 0; w < kWorkstations; ++w)
        for (int i = 0; i < kEach; ++i) AddLines(*p.conn, 1000 + w * kEach + i, w * kEach + i);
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

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
