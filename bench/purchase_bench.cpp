// Purchase invoices over a catalogue of 50,000 goods: one keystroke of the trade-name
// search (the statement run and its first page read), a barcode look-up of a scan, one
// line added to an invoice of 100 lines, and the registration of a 50-line invoice, on
// SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_schema.h"
#include "purchases/core/purchase_search.h"
#include "purchases/core/registration.h"
#include "till/accounts/core/ledger.h"

namespace {

using namespace purchases;

// Upper bound of the goods codes the benchmarks draw. Registration takes its codes modulo this
// count and the look-up takes its barcode offsets the same way, while the line benchmark uses
// fixed ranges (1 to 3,664 and 20,000 to 20,999) that would need checking if the count were
// lowered.
constexpr int kGoods = 50000;

struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(
            QStringLiteral("purchase_bench"), postgres,
            {db::CoreMigrations(), goods::GoodsMigrations(), accounts::AccountsMigrations(), PurchaseMigrations()}) {
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    // PostgreSQL plans from stored statistics, and right after a bulk insert it has none for these
    // rows; without this the search would be timed on a plan chosen from default estimates.
    if (postgres) conn->exec(QStringLiteral("ANALYZE"));
  }
};

// Builds one database per backend on first request and hands the same one to every later caller;
// the bool serves as index, false giving slot 0 and true slot 1. The benchmarks therefore see each
// other's rows, so invoices registered by one are still there for the next.
Pharmacy& Shared(bool postgres) {
  static std::unique_ptr<Pharmacy> p[2];
  if (!p[postgres]) p[postgres] = std::make_unique<Pharmacy>(postgres);
  return *p[postgres];
}

// A keystroke of the trade-name field: the prefixes typed letter by letter in turn.
void BM_SearchKeystroke(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Pharmacy& p = Shared(pg);
  const QStringList typed = {"A", "AM", "AMO", "B", "BE", "C", "CE", "D", "M", "ME"};
  // Lives outside the timed body so that successive calls walk through the ten prefixes and start
  // again at "A" on the eleventh.
  int i = 0;
  db::Dataset ds(p.conn.get());
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // as the screen reads it
  bench::Timed(state, [&] {
    PurchaseSearchFields f;
    f.name1 = typed[i++ % typed.size()];
    f.usable = goods::kUsableYes;  // the screen's in-use filter
    RunNameSearch(ds, f);
    benchmark::DoNotOptimize(ds.fetchedCount());
  });
}
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_BarcodeLookup(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Pharmacy& p = Shared(pg);
  int i = 0;
  db::Dataset ds(p.conn.get());
  bench::Timed(state, [&] {
    // 7919 shares no factor with 50,000, so the look-ups jump about the catalogue and would repeat
    // a good only after 50,000 scans: call 0 asks for 100000, call 1 for 107919, call 7 for 105433
    // (55,433 wrapped).
    if (!RunBarcodeSearch(ds, goods::DemoBarcode(100000 + (i++ * 7919) % kGoods))) state.SkipWithError("not found");
  });
}
BENCHMARK(BM_BarcodeLookup)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(500)->Unit(benchmark::kMillisecond);

// Varies the line with i while keeping the total consistent with count and price: i = 3 gives a
// count of 4 at 10,003, and being odd it goes to kPharmacy.
LineEntry Entry(qint64 cod1, int i) {
  LineEntry e;
  e.cod1 = cod1;
  e.count = common::Quantity::Whole(1 + i % 5);
  e.unitPrice = 10000 + i;
  e.lineTotal = LineTotal(e.count, e.unitPrice);
  e.salePrice = 15000;
  e.destination = i % 2 ? Destination::kPharmacy : Destination::kStore1;
  return e;
}

// The 101st line of an invoice (removed again untimed, so every addition meets 100).
void BM_AddLineTo100(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Pharmacy& p = Shared(pg);
  const LineOwner owner{11, QStringLiteral("رضا کريمي")};
  // Empties the operator's invoice first, so the loop below leaves exactly 100 lines whatever an
  // earlier run left behind.
  ClearLines(*p.conn, owner.id);
  // Codes run 1, 38, 75 up to 3,664, well below the 20,000s used in the timed loop, so the added
  // line is never for a good already on the invoice.
  for (int i = 0; i < 100; ++i) AddLine(*p.conn, owner, Entry(1 + i * 37, i));
  int i = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ++i;
    const LineResult r = AddLine(*p.conn, owner, Entry(20000 + i % 1000, i));
    // Taken before the timer is paused, so neither the reported list nor the library's own time
    // includes the deletion.
    ms.push_back(bench::Since(t0));
    state.PauseTiming();
    if (!r.added()) state.SkipWithError("not added");
    else DeleteLine(*p.conn, owner.id, r.rid);
    state.ResumeTiming();
  }
  bench::Report(state, ms);
  ClearLines(*p.conn, owner.id);
}
BENCHMARK(BM_AddLineTo100)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_Register50Lines(benchmark::State& state) {
  const bool pg = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Pharmacy& p = Shared(pg);
  // A different operator id from the one in the line benchmark, because both work in the same
  // shared database.
  const LineOwner owner{12, QStringLiteral("رضا کريمي")};
  PurchaseHeader h;
  // The work lines are entered under owner.id, so the header must carry the same id for the two to
  // belong together.
  h.operatorId = owner.id;
  h.operatorName = owner.name;
  h.reference = QStringLiteral("R-1");
  h.supplier = QStringLiteral("پخش البرز");
  h.date = QStringLiteral("1403/08/20");
  h.time = QStringLiteral("10:15:00");
  const goods::PriceLogStamp stamp{h.date, h.time, owner.name, owner.id};
  int seed = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    ++seed;
    // Codes stay within 1 to 50,000, and the 50 of one invoice differ: with seed 1 they start at
    // 102 and end at 48,955. The seed shifts the set for the next invoice.
    for (int i = 0; i < 50; ++i) AddLine(*p.conn, owner, Entry(1 + (seed * 101 + i * 997) % kGoods, seed + i));
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const PurchaseResult r = RegisterPurchase(*p.conn, h, stamp);
    ms.push_back(bench::Since(t0));
    if (!r.registered()) state.SkipWithError("not registered");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_Register50Lines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
