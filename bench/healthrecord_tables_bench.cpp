// Part of healthrecord_bench (its main is there).  The health-record window's tables, on
// SQLite and (with PHARMACY_BENCH_PG) PostgreSQL: the name search of a national drug list
// of 30,000 drugs as a name is typed (each keystroke's statement opened in the grid's
// dataset and its first screen read), and one dispensed line stored with the sums and
// the numbering of the operator's nineteen other lines.
#include <benchmark/benchmark.h>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/drug_search.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/upkeep_schema.h"

namespace {

namespace hr = eprescription::healthrecord;

const hr::Owner kOwner{7, QStringLiteral("مينا کريمي")};
constexpr int kDrugs = 30000;
constexpr int kScreenRows = 12;  // the drug grid's rows on the window

// Brand names from a few dozen stems, so that a typed prefix finds what a real list gives.
QString BrandName(int i) {
  static const char* const stems[] = {"AMOXICILLIN", "AMLODIPINE", "ATORVASTATIN", "AZITHROMYCIN", "CEFIXIME",
                                      "CETIRIZINE",  "CLOPIDOGREL", "DICLOFENAC",  "GABAPENTIN",   "IBUPROFEN",
                                      "LOSARTAN",    "METFORMIN",   "METOPROLOL",  "OMEPRAZOLE",   "PANTOPRAZOLE",
                                      "PARACETAMOL", "PREDNISOLONE", "SERTRALINE", "SIMVASTATIN",  "VALSARTAN"};
  return QStringLiteral("%1 %2 MG %3").arg(QLatin1String(stems[i % 20])).arg((i / 20) % 50 * 10 + 5).arg(i);
}

struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(QStringLiteral("healthrecord_tables_bench"), postgres,
                             {db::CoreMigrations(), goods::GoodsMigrations(), goods::GoodsUpkeepMigrations(),
                              hr::HealthRecordMigrations()}) {
    db::Transaction tx(*conn);
    for (int i = 0; i < kDrugs; ++i)
      db::InsertRow(*conn, QStringLiteral("IRX"),
                    {{"RxCode", QStringLiteral("RX-%1").arg((i * 7919) % kDrugs, 6, 10, QLatin1Char('0'))},
                     {"FullEnBrandName", BrandName(i)},
                     {"GenericCode", QString::number(10000 + i % 3000)},
                     {"IRC", QString::number(1228000000LL + i)},
                     {"PackageCount", "20"},
                     {"b4", "IRC"}});
    tx.commit();
    if (const QString sql = conn->dialect().refreshStatistics(QStringLiteral("\"IRX\"")); !sql.isEmpty()) conn->exec(sql);
    for (int i = 0; i < 19; ++i) store();
  }
  hr::StoreLineResult store() {
    hr::StoreLineInput in;
    in.drug = {"RX-000001", BrandName(1), "10001", "1228000001", "20", "IRC"};
    in.item.SAATSA = "AMLODIPINE 5";
    in.item.NB = "tablet";
    in.item.SAATSV = "26643006";
    in.item.N = "229797004";
    in.sale = {"2", "150000", "45000", "105000"};
    return hr::StoreLine(*conn, kOwner, in);
  }
};

Pharmacy* Get(bool postgres) {
  static std::unique_ptr<Pharmacy> sqlite, pg;
  auto& p = postgres ? pg : sqlite;
  if (!p) p = std::make_unique<Pharmacy>(postgres);
  return p.get();
}

// "amlo" typed one letter at a time, and a name no drug has (the argument picks the
// text): each keystroke's statement
// opened in the drug grid's dataset (read by pages of the list's key) and the cells of its
// first screen read.
const char* const kTyped[] = {"a", "am", "aml", "amlo", "amlox"};
void nameSearchAsTyped(benchmark::State& state, bool postgres) {
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Pharmacy* p = Get(postgres);
  db::Dataset grid(p->conn.get());
  grid.setKeyTable(QStringLiteral("IRX"), QStringLiteral("ID"));
  std::vector<double> ms;
  int cells = 0;
  for (auto _ : state) {
    for (const char* typed : {kTyped[state.range(0)]}) {
      const auto t0 = std::chrono::steady_clock::now();
      hr::DrugsByBrand(p->conn->dialect(), QLatin1String(typed)).applyTo(grid);
      grid.open();
      const int fields = grid.fieldNames().size();
      for (int r = 0; r < kScreenRows && r < grid.fetchedCount(); ++r)
        for (int c = 0; c < fields; ++c) cells += grid.valueAt(r, c).isValid() ? 1 : 0;
      ms.push_back(bench::Since(t0));
    }
  }
  benchmark::DoNotOptimize(cells);
  bench::Report(state, ms);
}
void BM_NameSearchKeystroke30000_SQLite(benchmark::State& s) { nameSearchAsTyped(s, false); }
void BM_NameSearchKeystroke30000_PostgreSQL(benchmark::State& s) { nameSearchAsTyped(s, true); }
BENCHMARK(BM_NameSearchKeystroke30000_SQLite)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearchKeystroke30000_PostgreSQL)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The twentieth line stored, summed and numbered; removed again outside the timing.
void storeLine(benchmark::State& state, bool postgres) {
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Pharmacy* p = Get(postgres);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const hr::StoreLineResult r = p->store();
    ms.push_back(bench::Since(t0));
    if (!r.stored || r.sums.total != 20 * 150000) qFatal("line not stored");
    state.PauseTiming();
    hr::DeleteLine(*p->conn, kOwner, r.key);
    state.ResumeTiming();
  }
  bench::Report(state, ms);
}
void BM_StoreLineWithSums_SQLite(benchmark::State& s) { storeLine(s, false); }
void BM_StoreLineWithSums_PostgreSQL(benchmark::State& s) { storeLine(s, true); }
BENCHMARK(BM_StoreLineWithSums_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreLineWithSums_PostgreSQL)->Unit(benchmark::kMillisecond);

}  // namespace
