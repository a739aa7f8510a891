// The till's reports over 700,000 registered prescriptions (1,000 a day, two in five
// received in cash by one of four cashiers, a few customer returns): a month's receipts
// report of every cashier (about 12,000 rows) and of one cashier, each with its returns
// sum, and the till totals of a day, on SQLite.  PHARMACY_TILL_ROWS changes the number
// of prescriptions.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "till/core/cash_book.h"
#include "till/core/till_reports.h"
#include "till/core/till_schema.h"

namespace {

// Builds one SQLite database of dated receipts and times the till's reports on it. The constructor
// of Reports fills C2 and records how many days it wrote; RunReport and BM_TillTotalsOfADay work
// out their dates from that number, so they follow a changed row count. Both month benchmarks go
// through RunReport, which runs the report's statement, reads its rows and then asks for the
// returns sum, all inside the measured loop.
constexpr int kPerDay = 1000;

using bench::DateOf;

struct Reports : bench::BenchDatabase {
  int days = 0;

  Reports()
      : bench::BenchDatabase(QStringLiteral("till_reports_bench"), false,
                             {db::CoreMigrations(), dispensing::header::DispensingHeaderMigrations(),
                              till::TillMigrations(), till::CashBookMigrations(),
                              dispensing::archive::ArchiveMigrations()}) {
    const int rows = qEnvironmentVariableIsSet("PHARMACY_TILL_ROWS") ? qEnvironmentVariableIntValue("PHARMACY_TILL_ROWS")
                                                                     : 700000;
    days = (rows + kPerDay - 1) / kPerDay;
    const QString insert = QStringLiteral(
        "INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"SAATSA\", \"GHABEL\", \"NOEFRO\", \"DRYFT\", "
        "\"NUMEBB\", \"NUMEBK\", \"NUMEOP\", \"SANDOGTAREKH\", \"SANDOGSAAT\", \"SANDOGUID\") "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT CAST(? AS BIGINT) * %1 + i, CAST(? AS BIGINT) * %1 + i, ?, '10:00:00', 10000 + i * 10, "
        "CASE WHEN i % 40 = 0 THEN 'مرجوعي100' ELSE 'آزاد' END, "
        "CASE WHEN i % 5 < 2 THEN '$' WHEN i % 5 = 2 THEN 'N' ELSE '-' END, 'رضايي', 'علي', 'رضا کريمي', "
        "CASE WHEN i % 5 < 3 THEN ? ELSE '' END, '11:00:00', CASE WHEN i % 5 < 3 THEN i % 4 END FROM n")
                               .arg(kPerDay);
    db::Transaction tx(*conn);
    // The last two values are the same date, once for TARIKS and once for SANDOGTAREKH, which
    // stays empty where i % 5 is 3 or 4. Of a day's 1,000 rows 400 get '$', which makes the 12,000
    // of a 30-day month. Rows with i % 40 = 0 are among them, as 40 is a multiple of 5.
    for (int d = 0; d < days; ++d) conn->exec(insert, {qint64(d), qint64(d), DateOf(d), DateOf(d)});
    tx.commit();
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

Reports& Instance() {
  static std::unique_ptr<Reports> r;
  if (!r) r = std::make_unique<Reports>();
  return *r;
}

void RunReport(benchmark::State& state, bool everybody) {
  Reports& r = Instance();
  till::TillReportQuery q;
  q.kind = till::TillReportKind::kReceipts;
  // With 700 days, 699 / 30 * 30 is 690, so the report runs from day 660 to day 689. At least 31
  // days, that is 30,001 rows, are needed for a first day that is not negative.
  const int first = (r.days - 1) / 30 * 30 - 30;  // the last whole month
  q.from = DateOf(first);
  q.to = DateOf(first + 29);
  // This flag is the one difference between the two month benchmarks; the cashier number is set
  // for both.
  q.datesOnly = everybody;
  q.cashierId = 1;
  qint64 listed = 0;
  for (auto _ : state) {
    const till::TillStatement s = till::TillReportStatement(q);
    db::Dataset ds(r.conn.get());
    ds.setSql(s.sql);
    for (const auto& [name, value] : s.binds) ds.bind(name, value);
    ds.open();
    // The report reads every row it prints.
    listed = 0;
    // Amounts in the fill start at 10010, so the test holds for each row and the sum is the number
    // of rows. Reading the value also makes the loop touch each record.
    for (bool ok = ds.first(); ok; ok = ds.next()) listed += ds.value(QStringLiteral("GHABEL")).toLongLong() > 0;
    benchmark::DoNotOptimize(till::TillReportReturnsSum(*r.conn, q));
  }
  // The count starts again at zero in each iteration, so this is the size of one report and not a
  // total.
  state.counters["rows"] = double(listed);
}

void BM_MonthReceiptsEveryCashier(benchmark::State& state) { RunReport(state, true); }
void BM_MonthReceiptsOneCashier(benchmark::State& state) { RunReport(state, false); }

void BM_TillTotalsOfADay(benchmark::State& state) {
  Reports& r = Instance();
  till::TillSearchTexts t;
  t.date = DateOf(r.days - 1);
  for (auto _ : state) benchmark::DoNotOptimize(till::ComputeTillTotals(*r.conn, t).receivedSum);
}

BENCHMARK(BM_MonthReceiptsEveryCashier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthReceiptsOneCashier)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TillTotalsOfADay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
