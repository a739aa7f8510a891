// The goods catalogue's maintenance runs over 50,000 goods and a year of sales (700,000
// registered sale lines): order quantities, the approved-price copy of 20,000 sheet
// prices, the load of a 20,000-row health-services list, the matching against 30,000
// national list entries, and the stock-taking snapshot before and after.  SQLite, and
// PostgreSQL when PHARMACY_BENCH_PG names a server (scripts/pg-bench-server.sh).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "goods/core/national_list.h"
#include "goods/core/order_quantities.h"
#include "goods/core/price_imports.h"
#include "goods/core/stock_taking.h"
#include "goods/core/upkeep_schema.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kSaleLines = 700000;
constexpr int kSheetRows = 20000;
constexpr int kListEntries = 30000;

struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(QStringLiteral("upkeep_bench"), postgres,
                             {db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                              dispensing::header::DispensingHeaderMigrations(), goods::GoodsUpkeepMigrations()},
                             600) {  // the fill and the stock-taking runs are long statements
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    // Generic codes for every item (the demo gives them to a part), and a year of sales
    // spread over the goods and the days.
    conn->exec(QStringLiteral("UPDATE \"D\" SET \"COD5\" = CAST(10000 + \"COD1\" % 20000 AS VARCHAR(10)), "
                              "\"BARCOD10\" = ?"),
               {QStringLiteral("-")});
    conn->exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"TARIKH\") "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT i, 1, 1 + (CAST(i AS BIGINT) * 7919) % %2, 1 + i % 3, "
                              "'1402/' || SUBSTR(CAST(101 + i % 12 AS VARCHAR(3)), 2, 2) || '/' || "
                              "SUBSTR(CAST(101 + i % 29 AS VARCHAR(3)), 2, 2) FROM n")
                   .arg(kSaleLines)
                   .arg(kGoods));
    conn->exec(QStringLiteral("INSERT INTO \"IRX\" (\"IRC\", \"RxCode\", \"GenericCode\") "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "SELECT 'IRC' || CAST(i AS VARCHAR(10)), 'RX' || CAST(i AS VARCHAR(10)), CAST(10000 + i "
                              "% 20000 AS VARCHAR(10)) FROM n")
                   .arg(kListEntries));
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

Pharmacy* pharmacy(bool postgres) {
  static std::unique_ptr<Pharmacy> lite, pg;
  if (postgres) {
    if (!bench::PostgresGiven()) return nullptr;
    if (!pg) pg = std::make_unique<Pharmacy>(true);
    return pg.get();
  }
  if (!lite) lite = std::make_unique<Pharmacy>(false);
  return lite.get();
}

#define PHARMACY_OR_SKIP(p)                                   \
  Pharmacy* p = pharmacy(state.range(0) == 1);                \
  if (!p) {                                                   \
    state.SkipWithError("PHARMACY_BENCH_PG is not set");      \
    return;                                                   \
  }

void OrderQuantities(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  const auto plan = std::get<goods::OrderRunPlan>(goods::CheckOrderRun(
      {QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29"), QStringLiteral("2"), goods::CoefficientMode::kMultiply,
       QStringLiteral("3"), goods::CoefficientMode::kDivide}));
  for (auto _ : state) benchmark::DoNotOptimize(goods::RunOrderQuantities(*p->conn, plan));
}

goods::Sheet socialSecuritySheet() {
  goods::Sheet s;
  for (int c = 1; c <= 26; ++c) s.columns << QStringLiteral("F%1").arg(c);
  for (int i = 0; i < kSheetRows; ++i) {
    QStringList row;
    for (int c = 1; c <= 26; ++c) row << QString();
    row[9] = QString::number(10000 + i);
    row[25] = QString::number(10000 + i);
    s.rows.push_back(row);
    s.rowNumbers.push_back(i + 2);
  }
  return s;
}

void CopyApprovedPrices(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  const goods::Sheet sheet = socialSecuritySheet();
  for (auto _ : state) benchmark::DoNotOptimize(goods::CopyApprovedPrices(*p->conn, sheet).written);
}

// 20,000 rows of 15,000 codes (a fifth listed twice), a changed price on every fifth row.
// The codes are never the keep code ("00001"), so that each load replaces the list, unless
// keepCode adds two rows of it.
goods::Sheet healthSheet(bool keepCode = false) {
  using namespace goods::health_columns;
  goods::Sheet s;
  s.columns = {kRow, kCode, kName, kForm, kDose, kCondition, kPrice, kChangedPrice, kProducer};
  for (int i = 0; i < kSheetRows; ++i) {
    const QString code = keepCode && i < 2 ? goods::kKeepListCode : QString::number(10000 + i % 15000);
    s.rows.push_back({QString::number(i + 1), code,
                      QStringLiteral("DRUG %1").arg(i), QStringLiteral("TAB"), QStringLiteral("500MG"),
                      i % 3 ? QStringLiteral("متخصص") : QString(), QString::number(1000 + i),
                      i % 5 ? QString() : QString::number(1200 + i), QStringLiteral("P")});
    s.rowNumbers.push_back(i + 2);
  }
  return s;
}

// The list replaced by the sheet's 20,000 rows (run before LoadHealthListKept, which leaves
// the keep code's rows in the list).
void LoadHealthList(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  const goods::Sheet sheet = healthSheet();
  for (auto _ : state) benchmark::DoNotOptimize(goods::LoadHealthServicesList(*p->conn, sheet).written);
}

// The present list kept (two rows of the keep code, loaded first): the sheet's 4,000
// changed prices applied to it.
void LoadHealthListKept(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  const goods::Sheet sheet = healthSheet(true);
  goods::LoadHealthServicesList(*p->conn, sheet);
  for (auto _ : state) benchmark::DoNotOptimize(goods::LoadHealthServicesList(*p->conn, sheet).written);
}

void MatchNationalList(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  for (auto _ : state) {
    state.PauseTiming();
    goods::ResetNationalCodes(*p->conn);
    state.ResumeTiming();
    benchmark::DoNotOptimize(goods::MatchNationalList(*p->conn));
  }
}

void StockTakingBefore(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  for (auto _ : state) {
    state.PauseTiming();
    goods::EmptyStockTaking(*p->conn);
    state.ResumeTiming();
    benchmark::DoNotOptimize(goods::TakeStockBefore(*p->conn));
  }
}

void StockTakingAfter(benchmark::State& state) {
  PHARMACY_OR_SKIP(p);
  goods::EmptyStockTaking(*p->conn);
  goods::TakeStockBefore(*p->conn);
  for (auto _ : state) benchmark::DoNotOptimize(goods::TakeStockAfter(*p->conn));
}

// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(OrderQuantities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyApprovedPrices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadHealthList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadHealthListKept)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MatchNationalList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StockTakingBefore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StockTakingAfter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
