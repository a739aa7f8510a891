// Purchase returns over 12,000 purchase invoices (60,000 lines) and 5,000 registered
// returns: the reference look-up a keystroke in the reference number runs, a keystroke in
// an archive filter field, the yearly chart's month totals and the registration of a
// 20-line return, on SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL.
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
#include "purchases/core/purchase_schema.h"
#include "returns/core/return_archive.h"
#include "returns/core/return_document.h"
#include "returns/core/return_schema.h"
#include "till/accounts/core/ledger.h"

namespace {

constexpr int kGoods = 300;
// This and kReturns must be multiples of the block size in the constructor, because the inner
// loops always write a whole block and do not stop at the total.
constexpr int kInvoices = 12000;
constexpr int kInvoiceLines = 5;
constexpr int kReturns = 5000;
constexpr int kReturnLines = 20;

using bench::Date;

// Every benchmark below constructs its own, so the returns registered by one never enlarge the
// tables another measures. The price is a full fill for each run.
struct Pharmacy : bench::BenchDatabase {
  explicit Pharmacy(bool postgres)
      : BenchDatabase(QStringLiteral("return_bench"), postgres,
                      {db::CoreMigrations(), goods::GoodsMigrations(), accounts::AccountsMigrations(),
                                 purchases::PurchaseMigrations(), returns::ReturnMigrations()}) {
    db::Transaction tx(*conn);
    bench::InsertGoods(*conn, kGoods);
    // Rows to a statement. A block of invoices binds 600 values for the headers and 100 x 5 x 7 =
    // 3,500 for the lines; a larger block comes closer to the databases' limits on bound
    // parameters.
    constexpr int kBlock = 100;
    for (int first = 1; first <= kInvoices; first += kBlock) {
      QStringList headers, lines;
      QVariantList hv, lv;
      for (int n = first; n < first + kBlock; ++n) {
        headers << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        // Invoice 6543 gets the reference 106543 and the supplier number 6543 % 40 = 23. The total
        // of 50,000 equals its five lines of 10,000.
        hv << n << n << QString::number(100000 + n) << QStringLiteral("پخش %1").arg(n % 40) << Date(n) << 50000;
        for (int l = 1; l <= kInvoiceLines; ++l) {
          lines << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
          // The five codes of an invoice differ, since they lie 13 apart and span only 52 of the
          // 300 goods: invoice 1 starts with 21, 34 and 47. Values are appended in the order of
          // the column list below, seven for each group of question marks.
          lv << n << l << 1 + (n * 7 + l * 13) % kGoods << QStringLiteral("DRUG") << 2 << 5000 << 10000;
        }
      }
      conn->exec(QStringLiteral("INSERT INTO \"FA2\" (\"NUMFA\", \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"TARIKH\", "
                                "\"JAMTOT\") VALUES ") + headers.join(','), hv);
      conn->exec(QStringLiteral("INSERT INTO \"FA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", "
                                "\"BUYUNI\", \"BUYTOT\") VALUES ") + lines.join(','), lv);
    }
    for (int first = 1; first <= kReturns; first += kBlock) {
      QStringList headers, lines;
      QVariantList hv, lv;
      for (int n = first; n < first + kBlock; ++n) {
        headers << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
        // SHOMAR runs from 1000 to 5999. The date is stored twice, the second time with its
        // slashes removed for TARIK1.
        hv << n << 999 + n << QString::number(100000 + n) << QStringLiteral("پخش %1").arg(n % 40) << Date(n)
           << QString(Date(n)).remove(QLatin1Char('/')) << QStringLiteral("10:%1:00").arg(n % 60, 2, 10, QLatin1Char('0'))
           << 1000 * n;
        for (int l = 1; l <= 2; ++l) {
          lines << QStringLiteral("(?, ?, ?, ?, ?)");
          lv << n << l << 1 + (n * 3 + l) % kGoods << 2 << QStringLiteral("انبار1");
        }
      }
      conn->exec(QStringLiteral("INSERT INTO \"BA2\" (\"NUMFA\", \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"TARIKH\", "
                                "\"TARIK1\", \"SAAT\", \"JAMTOT\") VALUES ") + headers.join(','), hv);
      conn->exec(QStringLiteral("INSERT INTO \"BA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"ANTGAL\") VALUES ") +
                     lines.join(','),
                 lv);
    }
    // Brings the stored number level with the last SHOMAR written above, 999 + 5000 = 5999.
    conn->exec(QStringLiteral("UPDATE \"BBBBB\" SET \"PRIMAR\" = ?"), {999 + kReturns});
    // Rows inserted with explicit keys do not advance a PostgreSQL sequence. Left alone it would
    // hand out 1, which is taken; after this the next key is 5001.
    if (postgres) conn->exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"BA2\"', 'NUMFA'), ?)"), {kReturns});
    tx.commit();
    // Runs after the commit, so that PostgreSQL plans the benchmarks with statistics on the filled
    // tables.
    if (postgres) conn->exec(QStringLiteral("ANALYZE"));
  }
};

// The reference number typed a character at a time ("1", "10", ... "106543"): each
// keystroke finds the first matching invoice and reads its lines.
void BM_ReferenceKeystroke(benchmark::State& state) {
  // Comes before the database is constructed, so a run without a server ends here and does not
  // attempt the fill.
  if (bench::SkipWithoutPostgres(state, state.range(0) == 1)) return;
  Pharmacy p(state.range(0) == 1);
  const QString typed = QStringLiteral("106543");
  std::vector<double> ms;
  int k = 0;
  for (auto _ : state) {
    // The remainder is taken before the 1 is added, so the length cycles from 1 to 6: k = 0 gives
    // "1", k = 5 the whole number and k = 6 "1" again. As a prefix "1" fits all 12,000 references,
    // the full text just one.
    const QString prefix = typed.left(1 + k++ % typed.size());
    const auto t0 = std::chrono::steady_clock::now();
    const auto found = returns::FindReferenceInvoice(*p.conn, prefix, QString(), QString());
    // The lines are read only when an invoice was found, and that second read is part of the
    // measured keystroke.
    if (found) benchmark::DoNotOptimize(returns::ReferenceLines(*p.conn, found->key).size());
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_ReferenceKeystroke)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(60)->Unit(benchmark::kMillisecond);

// The supplier filter typed a character at a time: the list's first page and its count.
void BM_ArchiveFilterKeystroke(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) == 1)) return;
  Pharmacy p(state.range(0) == 1);
  // The filter narrows as it grows: the first four characters are common to all 40 suppliers, the
  // fifth leaves 11 of them (1,375 returns) and the sixth a single one (125 returns).
  const QString typed = QStringLiteral("پخش 17");
  db::Dataset list(p.conn.get());
  list.setKeyTable(QStringLiteral("BA2"), QStringLiteral("NUMFA"));
  std::vector<double> ms;
  int k = 0;
  for (auto _ : state) {
    returns::ArchiveFilter f;
    f.supplier = typed.left(1 + k++ % typed.size());
    const auto t0 = std::chrono::steady_clock::now();
    const returns::ArchiveStatement st = returns::ArchiveQuery(f);
    // One dataset serves all keystrokes, so it is closed and its old values dropped before the new
    // statement is set; otherwise bindings of the previous filter would carry over.
    list.close();
    list.clearBindings();
    list.setSql(st.sql);
    for (const auto& [name, value] : st.values) list.bind(name, value);
    list.open();
    // Inside the measured span on purpose, since the count is part of what a keystroke costs.
    benchmark::DoNotOptimize(list.recordCount());
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_ArchiveFilterKeystroke)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_YearlyChart(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) == 1)) return;
  Pharmacy p(state.range(0) == 1);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // The same year is asked for every time, so the iterations are repeats of one task and their
    // spread is not due to differing input.
    benchmark::DoNotOptimize(returns::MonthlyTotals(*p.conn, QStringLiteral("1402")));
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_YearlyChart)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_RegisterTwentyLines(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) == 1)) return;
  Pharmacy p(state.range(0) == 1);
  // This id is written into each work row and passed to the registration, so both speak of the
  // same operator.
  const returns::Operator op{7, QStringLiteral("رضا کريمي")};
  returns::ReturnHeader h;
  // Reference and supplier agree with the filled data: 100012 belongs to invoice 12, whose
  // supplier number is 12 % 40 = 12.
  h.reference = QStringLiteral("100012");
  h.supplier = QStringLiteral("پخش 12");
  h.registeredBy = op.name;
  h.time = QStringLiteral("10:15:00");
  h.date = QStringLiteral("1403/08/20");
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++seed;
    // The codes within a return are 7 apart and span 133, so the 20 goods differ: with seed 1 they
    // run from 32 to 165. The rows are entered while the timer is paused.
    for (int i = 0; i < kReturnLines; ++i)
      db::InsertRow(*p.conn, QStringLiteral("BA"),
                    {{"OPRUID", op.id}, {"OPRATO", op.name}, {"RADEF", i + 1}, {"COD1", 1 + (seed * 31 + i * 7) % kGoods},
                     {"NAME1", QStringLiteral("DRUG")}, {"NAMBER", "2"}, {"BUYUNI", 5000}, {"BUYTOT", 10000},
                     {"ANTGAL", QStringLiteral("انبار1")}});
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const returns::ReturnResult r = returns::RegisterReturn(*p.conn, op, h);
    ms.push_back(bench::Since(t0));
    // The temporary string lives until the call is over, and the library keeps its own copy of the
    // message.
    if (!r.done()) state.SkipWithError(r.message.toStdString().c_str());
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_RegisterTwentyLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
