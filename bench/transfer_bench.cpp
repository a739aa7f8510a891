// Stock transfers over an archive of 20,000 sheets (200,000 lines): a keystroke in an
// archive filter field to the list the screen shows, and the registration of a sheet of
// 30 lines, on SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "transfers/core/transfer_archive.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/core/transfer_sheet.h"

namespace {

// Fills an archive of transfer sheets in M2 and their lines in M22, then times searching it and
// adding to it. Each benchmark builds its own Pharmacy before its loop, so the fill is not
// measured and the sheets registered by one run are not seen by the other. Both loops take their
// own time for each iteration and hand the samples to bench::Report at the end.
constexpr int kGoods = 300;
constexpr int kSheets = 20000;
constexpr int kLinesPerSheet = 10;
constexpr int kSheetLines = 30;

struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : BenchDatabase(QStringLiteral("transfer_bench"), postgres,
                      {db::CoreMigrations(), goods::GoodsMigrations(), transfers::TransferMigrations()}) {
    db::Transaction tx(*conn);
    bench::InsertGoods(*conn, kGoods);
    // The archive: sheets over two years, ten lines each.
    constexpr int kBlock = 100;
    // Each pass writes 100 sheets in two statements, with 800 bound values for the headers and
    // 6,000 for the lines. Databases limit the bound values of a statement, so a larger block
    // needs a check against that limit. kSheets must stay a multiple of kBlock, or the last pass
    // writes sheets past it.
    for (int first = 1; first <= kSheets; first += kBlock) {
      QStringList headers, lines;
      QVariantList hv, lv;
      for (int n = first; n < first + kBlock; ++n) {
        const QString date = bench::Date(n);
        headers << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
        hv << n << n << QString::number(n % 997) << QStringLiteral("رضا کريمي") << QStringLiteral("10:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'))
           << date << QString(date).remove(QLatin1Char('/')) << QStringLiteral("");
        for (int l = 1; l <= kLinesPerSheet; ++l) {
          lines << QStringLiteral("(?, ?, ?, ?, ?, ?)");
          lv << n << l << 1 + (n * 7 + l * 13) % kGoods << QStringLiteral("DRUG") << 2 << QStringLiteral("انبار1");
        }
      }
      conn->exec(QStringLiteral("INSERT INTO \"M2\" (\"NUMFA\", \"SHOMAR\", \"NUMFAM\", \"NUMEOP\", \"SAAT\", "
                                "\"TARIKH\", \"TARIK1\", \"TOZIHT\") VALUES ") + headers.join(','), hv);
      conn->exec(QStringLiteral("INSERT INTO \"M22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", "
                                "\"ANTGAL\") VALUES ") + lines.join(','), lv);
    }
    // Brings RPIMAR level with the highest sheet number written above, 20,000.
    conn->exec(QStringLiteral("UPDATE \"MMMMM\" SET \"RPIMAR\" = ?"), {kSheets});
    tx.commit();
    // PostgreSQL has no fresh statistics right after a bulk load, and its planner would otherwise
    // work from rough guesses.
    if (postgres) conn->exec(QStringLiteral("ANALYZE"));
  }
};

// The date filter typed a character at a time ("1", "14", ... "1403/05"): each keystroke
// runs the list's statement and counts its rows; the grid shows the first page.
void BM_ArchiveFilterKeystroke(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Pharmacy p(postgres);
  const QString typed = QStringLiteral("1403/05");
  db::Dataset list(p.conn.get());
  list.setKeyTable(QStringLiteral("M2"), QStringLiteral("NUMFA"));
  std::vector<double> ms;
  int k = 0;
  for (auto _ : state) {
    transfers::ArchiveFilter f;
    // The prefix grows from 1 to 7 characters and starts over: k = 0 gives "1", k = 6 the whole
    // "1403/05", k = 7 "1" again. The 70 iterations make ten full rounds.
    f.date = typed.left(1 + k++ % typed.size());
    const auto t0 = std::chrono::steady_clock::now();
    const transfers::ArchiveStatement st = transfers::ArchiveQuery(f);
    list.close();
    // The dataset is used again for each keystroke, so the values of the previous filter are
    // dropped before the new statement is set.
    list.clearBindings();
    list.setSql(st.sql);
    for (const auto& [name, value] : st.values) list.bind(name, value);
    list.open();
    db::Query count(*p.conn, st.countSql);
    for (const auto& [name, value] : st.values) count.bind(name, value);
    count.exec();
    benchmark::DoNotOptimize(count.next() ? count.value(0).toInt() : 0);
    benchmark::DoNotOptimize(list.isEmpty());
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
// The fixed iteration count also spares a second fill: without it the library would call the
// function again with other counts, and each call builds the archive.
BENCHMARK(BM_ArchiveFilterKeystroke)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(70)->Unit(benchmark::kMillisecond);

void BM_RegisterThirtyLines(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Pharmacy p(postgres);
  const transfers::Operator op{7, QStringLiteral("رضا کريمي")};
  const transfers::SheetHeader h{QStringLiteral("12"), op.name, QStringLiteral("10:15:00"),
                                 QStringLiteral("1403/08/20"), QString()};
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++seed;
    // Puts the 30 waiting lines into M under the same operator that RegisterTransfer is given. The
    // codes move on with seed, and within a sheet they differ, as i * 7 reaches only 203 of 300.
    // This is preparation, so it stands outside both clocks.
    for (int i = 0; i < kSheetLines; ++i)
      db::InsertRow(*p.conn, QStringLiteral("M"),
                    {{"OPRUID", op.id}, {"OPRATO", op.name}, {"RADEF", i + 1},
                     {"COD1", 1 + (seed * 31 + i * 7) % kGoods}, {"NAME1", QStringLiteral("DRUG")}, {"NAMBER", "2"},
                     {"ANTGAL", QStringLiteral("انبار1")}, {"1ANTGA", QStringLiteral("داروخانه")}});
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const transfers::SheetResult r = transfers::RegisterTransfer(*p.conn, op, h);
    ms.push_back(bench::Since(t0));
    // A refused sheet ends the benchmark with the refusal's own text, so a run that registered
    // nothing cannot pass as a fast one.
    if (!r.done()) state.SkipWithError(r.message.toStdString().c_str());
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_RegisterThirtyLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
