// The archive's yearly chart over three years of hospital sheets: 150,000 registered sheet
// headers (one in thirty a return), on SQLite (argument 0) and on the PostgreSQL server
// PHARMACY_BENCH_PG names (argument 1).  One drawing is the one grouped statement of a
// year's twelve monthly amounts payable of the regular sheets (the returns left out by
// their document type), and with the document type emptied, of every sheet.  Beside it
// the document total (F11) of a month's and of a whole year's list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/hospital_fill.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/archive/core/year_chart.h"
#include "hospital/sheet/core/schema.h"

namespace {

constexpr int kSheets = 150000;
constexpr int kDays = 3 * 360;  // 1401/01/01 … 1403/12/30

// Sheet i (number i + 1) on day i·kDays/kSheets, its amount payable between 50,000 and
// 5,000,000 rials; one in thirty a return, one in fifty a consumables sheet.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  const QStringList columns = {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "SAATSA", "NBKHSH", "NK", "N", "P", "TT",
                               "GHABEL", "HAGHFA", "JAMBAH", "BB", "RNOSHK", "LEISTJ", "MARJOO", "TAKNOS"};
  std::vector<QVariantList> rows;
  rows.reserve(kSheets);
  for (int i = 0; i < kSheets; ++i) {
    const qint64 numfa = i + 1;
    const int day = int(qint64(i) * kDays / kSheets);
    const qint64 payable = 50000 + (qint64(i) * 7919) % 4950000;
    const bool consumables = i % 50 == 7;
    rows.push_back({numfa, numfa, bench::HospitalDay(day), bench::HospitalDay(day, ""), QStringLiteral("10:00:00"),
                    QStringLiteral("بخش داخلي"), QStringLiteral("احمدي"), QStringLiteral("علي"),
                    QString::number(10000 + i % 20000), i % 20 == 0 ? QStringLiteral("-") : bench::HospitalDay(day),
                    payable, qint64(12000), payable + 10000, consumables ? QStringLiteral("C") : QStringLiteral("A"),
                    1 + i % 30, QStringLiteral("غيرجانبي"),
                    i % 30 == 11 ? QStringLiteral("مرجوعي") : QStringLiteral("عادي"), QStringLiteral("عادي")});
  }
  bench::InsertRows(conn, QStringLiteral("AA2"), columns, rows);
  tx.commit();
  bench::RefreshStatistics(conn, {"AA2"});
}

db::Connection& Shared(bool postgres) {
  static std::unique_ptr<bench::BenchDatabase> sqlite, pg;
  return bench::FilledOnce(postgres ? pg : sqlite, QStringLiteral("hospital_chart_bench"), postgres,
                           {db::CoreMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()}, Fill);
}

// F10: the chart of 1402's regular sheets (the filter's "عادي"), or of every sheet.
void BM_YearChart(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  const bool everyKind = state.range(1) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(QStringLiteral("%1, %2").arg(pg ? "PostgreSQL" : "SQLite", everyKind ? "every sheet" : "regular")
                     .toStdString());
  const QString kind = everyKind ? QString() : QStringLiteral("عادي");
  bench::Timed(state, [&] {
    const auto months = hospital::SheetYearPayables(conn, QStringLiteral("1402"), kind);
    if (!months || !(*months)[11]) state.SkipWithError("no months");
    benchmark::DoNotOptimize(months);
  });
}
BENCHMARK(BM_YearChart)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(50)->Unit(
    benchmark::kMillisecond);

// F11: the amounts payable of the listed sheets summed, a month's list (about 4,170
// sheets) and a whole year's (50,000).
void BM_DocumentTotal(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  const bool year = state.range(1) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(QStringLiteral("%1, %2").arg(pg ? "PostgreSQL" : "SQLite", year ? "a year" : "a month").toStdString());
  hospital::ArchiveFilter f;
  f.date = year ? QStringLiteral("1402") : QStringLiteral("1402/07");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(f);
  qint64 count = 0;
  bench::Timed(state, [&] {
    const hospital::ListedPayables t = hospital::SumListedPayables(conn, &listed);
    count = t.count;
    benchmark::DoNotOptimize(t);
  });
  state.counters["sheets"] = double(count);
}
BENCHMARK(BM_DocumentTotal)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(30)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
