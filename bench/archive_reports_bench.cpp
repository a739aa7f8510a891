// The archive's statistics at five years' scale on SQLite: 50,000 goods (2,000 below their
// minimum, 100 producers), 60,000 purchase lines, 700,000 prescriptions with 3,500,000
// sale lines.  The yearly chart (one grouped statement), a month's sales report built
// for the viewer, the purchase order with last purchase and consumption, and one
// producer's sales of a year.  PHARMACY_REPORTS_SCALE divides the row counts (for a
// quick look).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "purchases/core/purchase_schema.h"

namespace {

using namespace dispensing::archive;

// An unset or non-numeric variable reads as 0, so these, like zero and negative values, leave the
// full row counts.
int Scale() {
  const int s = qEnvironmentVariableIntValue("PHARMACY_REPORTS_SCALE");
  return s > 0 ? s : 1;
}

// Day d of 0 .. 1799: five years of twelve 30-day months from 1399.
const char* kDateOfDay =
    "printf('%04d/%02d/%02d', 1399 + (d / 360), 1 + (d % 360) / 30, 1 + d % 30)";

// The connection is declared after the folder and is therefore destroyed before it, so the SQLite
// file is closed when the folder is removed.
struct Reports {
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;

  Reports() {
    conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("r.db"))));
    if (!conn->open()) qFatal("cannot open the benchmark database");
    for (const auto& m : {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                          dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                          ArchiveMigrations(), purchases::PurchaseMigrations()})
      db::UpgradeSchema(*conn, m);
    const int scale = Scale();
    // All counts shrink by the same divisor, which keeps their proportions: a scale of 10 gives
    // 5,000 goods, 200 of them low, and 6,000 purchase lines.
    const int goods = 50000 / scale, low = 2000 / scale, purchases = 60000 / scale;
    const int headers = 700000 / scale;
    // One transaction holds the whole fill. The order of the statements matters at its end,
    // because the sale lines are selected from the headers already in C2.
    db::Transaction tx(*conn);
    const auto run = [&](const QString& sql, const QVariantList& values = {}) { conn->exec(sql, values); };
    // The recursive query counts from 1 to the number of goods. goods / low is 25, so each 25th
    // article has a supply of 0, below its minimum of 10, and the others have 100. The producer is
    // the code modulo 100, which gives COMPANY 0 to COMPANY 99 with 500 goods each at full scale.
    run(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO \"D\" (\"COD1\", \"NAME1\", \"GROHKA\", \"USABLE\", \"PRODUC\", \"SUPPLY\", \"MINTOT\") "
            "SELECT i, 'DRUG ' || i, 'دارو', 'دارد', 'COMPANY ' || (i % 100), "
            "CASE WHEN i % (? / ?) = 0 THEN 0 ELSE 100 END, 10 FROM n"),
        {goods, goods, low});
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO \"FA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
                       "\"TARIKH\", \"NUMEFR\") "
                       "SELECT i, 1, 1 + (i * 7919) % ?, 10, 1000, 10000, "
                       "(SELECT %1 FROM (SELECT (i * 37) % 1800 AS d)), 'F-' || i FROM n")
            .arg(QLatin1String(kDateOfDay)),
        {purchases, goods});
    // Spreads the headers evenly over the 1,800 days with dates rising with the number, about 389
    // a day at full scale. Dividing by the count plus 1 keeps the last header on day 1799,
    // 1403/12/30; without it that header would land on day 1800, in 1404.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"TARIK1\", \"NOEFRO\", \"JAMTOT\", "
                       "\"GHABEL\") "
                       "SELECT i, i, t, REPLACE(t, '/', ''), 'OTC', 50000, 20000 FROM "
                       "(SELECT i, (SELECT %1 FROM (SELECT (i * 1800) / (? + 1) AS d)) AS t FROM n)")
            .arg(QLatin1String(kDateOfDay)),
        {headers, headers});
    // The lines: five per prescription, goods spread by a multiplicative hash.
    run(QStringLiteral("WITH RECURSIVE r(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM r WHERE k < 5) "
                       "INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"SALE\", "
                       "\"SALTOT\", \"TARIKH\", \"TARIK1\", \"NOEFRO\") "
                       "SELECT h.\"NUMFA\", r.k, 1 + ((h.\"NUMFA\" * 5 + r.k) * 104729) % ?, "
                       "'DRUG ' || (1 + ((h.\"NUMFA\" * 5 + r.k) * 104729) % ?), 1, 10000, 10000, h.\"TARIKS\", "
                       "h.\"TARIK1\", 'OTC' FROM \"C2\" h CROSS JOIN r"),
        {goods, goods});
    tx.commit();
    // Gathers the planner's statistics once the rows are in place; the reports join and group
    // large tables, so their plans depend on it.
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

// One database for all the benchmarks, which only read from it, so their order does not matter.
Reports& Db() {
  static Reports r;
  return r;
}

void BM_YearChart(benchmark::State& state) {
  Reports& r = Db();
  for (auto _ : state) {
    const auto months = YearSales(*r.conn, QStringLiteral("1402"));
    // The result is tested before it is read, as it may hold no chart. An empty entry 5 means that
    // the fill and the year asked for do not fit together.
    if (!months || !(*months)[5]) state.SkipWithError("no sales in the chart");
  }
}
BENCHMARK(BM_YearChart)->Iterations(10)->Unit(benchmark::kMillisecond);

// Measures the report from start to finish: the query, the reading of its rows and the laying out
// of the pages all happen anew in each iteration. At full scale the month holds about 58,000 of
// the sale lines.
void BM_MonthSalesReport(benchmark::State& state) {
  Reports& r = Db();
  const ReportStamp stamp{QStringLiteral("داروخانه"), QStringLiteral("رضا کريمي"), QStringLiteral("1403/08/20")};
  const ReportPeriod period = CheckReportPeriod(QStringLiteral("1402/06/01"), QStringLiteral("1402/06/30"));
  int pages = 0;
  for (auto _ : state) {
    db::Dataset lines(r.conn.get());
    lines.setSql(PeriodSalesSql());
    lines.bind(QStringLiteral(":from"), period.from);
    lines.bind(QStringLiteral(":to"), period.to);
    lines.open();
    printing::ReportRequest req;
    req.header(QStringLiteral("CPRIN3"), PeriodHeader(stamp, period)).connection(r.conn.get());
    pages = int(printing::BuildReport(QStringLiteral("C/D-EN2"), req, &lines, r.conn.get()).pages.size());
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_MonthSalesReport)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same month and report as above, but the rows are read and the report data loaded before the
// loop, so only the rendering is measured.
void BM_MonthSalesRenderOnly(benchmark::State& state) {
  Reports& r = Db();
  const ReportStamp stamp{QStringLiteral("داروخانه"), QStringLiteral("رضا کريمي"), QStringLiteral("1403/08/20")};
  const ReportPeriod period = CheckReportPeriod(QStringLiteral("1402/06/01"), QStringLiteral("1402/06/30"));
  db::Dataset lines(r.conn.get());
  lines.setSql(PeriodSalesSql());
  lines.bind(QStringLiteral(":from"), period.from);
  lines.bind(QStringLiteral(":to"), period.to);
  lines.open();
  printing::ReportRequest req;
  req.header(QStringLiteral("CPRIN3"), PeriodHeader(stamp, period)).connection(r.conn.get());
  const printing::ReportLayout& layout = *printing::Reports().find(QStringLiteral("C/D-EN2"));
  const printing::ReportData data = printing::LoadReportData(layout, req, &lines, r.conn.get());
  for (auto _ : state) benchmark::DoNotOptimize(printing::RenderReport(layout, data).pages.size());
}
BENCHMARK(BM_MonthSalesRenderOnly)->Iterations(3)->Unit(benchmark::kMillisecond);

// The reading part on its own. Set beside the full report and the rendering, it shows where the
// time goes.
void BM_MonthSalesLinesRead(benchmark::State& state) {
  Reports& r = Db();
  const ReportPeriod period = CheckReportPeriod(QStringLiteral("1402/06/01"), QStringLiteral("1402/06/30"));
  for (auto _ : state) {
    db::Dataset lines(r.conn.get());
    lines.setSql(PeriodSalesSql());
    lines.bind(QStringLiteral(":from"), period.from);
    lines.bind(QStringLiteral(":to"), period.to);
    lines.open();
    const int n = lines.recordCount();
    const int cols = int(lines.fieldNames().size());
    qint64 sum = 0;
    // Touches each cell, so that the cost of fetching values is included and not only that of
    // opening the query. The sum of non-null cells is handed to DoNotOptimize to keep the loop
    // from being dropped.
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < cols; ++c) sum += lines.valueAt(i, c).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MonthSalesLinesRead)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OrderWithConsumption(benchmark::State& state) {
  Reports& r = Db();
  int rows = 0;
  for (auto _ : state) {
    db::Dataset ds(r.conn.get());
    const QString sql = CounterOrderWithConsumptionSql();
    ds.setSql(sql);
    // The values are worked out from the statement text itself, so the same sql must be passed
    // here as was set on the dataset. The date is one day before the end of the filled period.
    const QVariantMap values = OrderWithConsumptionValues(sql, QStringLiteral("1403/12/29"));
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    rows = ds.recordCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OrderWithConsumption)->Iterations(5)->Unit(benchmark::kMillisecond);

// COMPANY 7 makes the goods whose code ends in 07, which is 500 articles at full scale. The row
// count shown is that of the last iteration.
void BM_ProducerYear(benchmark::State& state) {
  Reports& r = Db();
  const ReportPeriod year = CheckReportPeriod(QStringLiteral("1402/01/01"), QStringLiteral("1402/12/29"));
  std::size_t rows = 0;
  for (auto _ : state) rows = SumProducerSales(*r.conn, year, QStringLiteral("COMPANY 7")).rows.size();
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ProducerYear)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is made, because Qt chooses its platform plugin at
  // that point. It lets the reports be laid out on a machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Fills the database before the first benchmark starts, whichever benchmarks the command line
  // selects.
  Db();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
