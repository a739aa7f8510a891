// The hospital's itemised sales of a month beside the counter's: 20,000 hospital sheet
// lines (2,000 sheets) and 60,000 counter sale lines (20,000 prescriptions) in the month,
// as many in the month before and after, on SQLite (argument 0) and on the PostgreSQL
// server PHARMACY_BENCH_PG names (argument 1).  One run is what F6, F7 or F8 does before
// the viewer paints: the statement run into the dataset and the report built (header,
// rows read, pages laid out).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/hospital_fill.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/sheet/core/schema.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/report_service.h"

namespace {

using hospital::reports::ItemisedReport;

constexpr int kMonths = 3;                 // 1402/05 .. 1402/07; the report's month is 1402/06
constexpr int kSheetsPerMonth = 2000;      // ten lines each
constexpr int kLinesPerSheet = 10;
constexpr int kPrescriptionsPerMonth = 20000;  // three lines each
constexpr int kLinesPerPrescription = 3;
// Ward codes run from 1 to 800 and counter codes from 1 to 2000, so the first 800 goods can be
// sold on both sides.
constexpr int kWardGoods = 800, kCounterGoods = 2000;

// Both numbers count from zero: Day(1, 29) gives "1402/06/30", or "14020630" with an empty
// separator. Padding to two digits keeps text order the same as date order.
QString Day(int month, int day, const char* sep = "/") {
  const QString s = QLatin1String(sep);
  return QStringLiteral("1402") + s + QStringLiteral("%1").arg(5 + month, 2, 10, QLatin1Char('0')) + s +
         QStringLiteral("%1").arg(1 + day, 2, 10, QLatin1Char('0'));
}

// Sheets of the three kinds (one in thirty a return), quantities with decimals now and
// then; prescriptions of four sale types.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  // "A" stands twice so that s % 4 gives it half of the sheets, and "B" and "C" a quarter each.
  const QString kinds[] = {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  const QString saleTypes[] = {QStringLiteral("آزاد"), QStringLiteral("تامين اجتماعي"),
                               QStringLiteral("خدمات درماني"), QStringLiteral("نيروهاي مسلح")};
  std::vector<QVariantList> sheets, lines, rxs, sales;
  for (int m = 0; m < kMonths; ++m) {
    for (int s = 0; s < kSheetsPerMonth; ++s) {
      // Numbers run on across the months so that none repeats: the first sheet of month 1 gets
      // 2001. The sheet's lines carry the same number.
      const qint64 numfa = qint64(m) * kSheetsPerMonth + s + 1;
      // Integer division spreads the sheets in date order: s = 0 falls on day 0 and s = 1999 on
      // 59970 / 2000 = 29, so the dates stay within 01 to 30.
      const int day = s * 30 / kSheetsPerMonth;
      const QString kind = kinds[s % 4];
      // These values of s are odd, so returns fall on kinds "A" (s = 37) and "C" (s = 7), and no
      // "B" sheet is a return.
      const QString type = s % 30 == 7 ? QStringLiteral("مرجوعي") : QStringLiteral("عادي");
      // The amounts agree with the lines: ten at 15000 make 150000, and 12000 more makes 162000.
      // The values must keep the order of the column names given to InsertRows below.
      sheets.push_back({numfa, numfa, Day(m, day), Day(m, day, ""), kind, type, qint64(150000), qint64(12000),
                        qint64(162000)});
      for (int l = 0; l < kLinesPerSheet; ++l) {
        // The step of 101 gives a sheet ten different goods: sheet 1 starts at code 38, goes on to
        // 139, and its ninth line wraps round to 46.
        const qint64 cod1 = 1 + (qint64(numfa) * 37 + l * 101) % kWardGoods;
        const QString count = l % 4 == 1 ? QStringLiteral("0.5") : QString::number(1 + l % 3);
        lines.push_back({numfa, l + 1, cod1, count, qint64(15000), kind, type, Day(m, day), Day(m, day, "")});
      }
    }
    for (int p = 0; p < kPrescriptionsPerMonth; ++p) {
      const qint64 numfa = qint64(m) * kPrescriptionsPerMonth + p + 1;
      const int day = p * 30 / kPrescriptionsPerMonth;
      // Three lines at 30000 make the 90000, and 8000 more makes 98000.
      rxs.push_back({numfa, numfa, Day(m, day), Day(m, day, ""), saleTypes[p % 4], qint64(90000), qint64(8000),
                     qint64(98000)});
      for (int l = 0; l < kLinesPerPrescription; ++l) {
        const qint64 cod1 = 1 + (qint64(numfa) * 53 + l * 211) % kCounterGoods;
        sales.push_back({numfa, l + 1, cod1, l == 2 ? QStringLiteral("0.25") : QStringLiteral("2"), qint64(30000),
                         Day(m, day), Day(m, day, "")});
      }
    }
  }
  bench::InsertRows(conn, QStringLiteral("AA2"),
             {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "BB", "MARJOO", "JAMBAH", "HAGHFA", "GHABEL"}, sheets);
  bench::InsertRows(conn, QStringLiteral("AA22"),
             {"NUMFA", "RADEF", "COD1", "NAMBER", "SALTOT", "BB", "MARJOO", "TARIKH", "TARIK1"}, lines);
  bench::InsertRows(conn, QStringLiteral("C2"),
             {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "NOEFRO", "JAMBAH", "HAGHFA", "JAMTOT"}, rxs);
  bench::InsertRows(conn, QStringLiteral("C22"), {"NUMFA", "RADEF", "COD1", "NAMBER", "SALTOT", "TARIKH", "TARIK1"}, sales);
  tx.commit();
  bench::RefreshStatistics(conn, {"AA2", "AA22", "C2", "C22"});
}

// The pointers are static and passed on by reference, one for each database, so the three reports
// on a database share it and its rows.
db::Connection& Shared(bool postgres) {
  static std::unique_ptr<bench::BenchDatabase> sqlite, pg;
  return bench::FilledOnce(postgres ? pg : sqlite, QStringLiteral("hospital_sales_bench"), postgres,
                           { db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(), hospital::HospitalMigrations()}, Fill);
}

// Arguments: the database (0 SQLite, 1 PostgreSQL) and the report (0 F6, 1 F7, 2 F8).
void BM_ItemisedSales(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  // Checked before Shared, so that without a server no PostgreSQL database is asked for.
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  const auto report = ItemisedReport(state.range(1));
  // The second argument picks both the report and its layout, so these names must keep the order
  // of the ItemisedReport values.
  const char* layouts[] = {"A/G-EN1", "A/G-EN2", "A/H-F1"};
  state.SetLabel(std::string(pg ? "PostgreSQL " : "SQLite ") + layouts[state.range(1)]);
  // Covers just what Fill writes for month index 1; the rows of the months on either side have to
  // be filtered out by the statement.
  const dispensing::archive::ReportPeriod period =
      dispensing::archive::CheckReportPeriod(QStringLiteral("14020601"), QStringLiteral("14020630"));
  const dispensing::archive::ReportStamp stamp{QStringLiteral("داروخانه"), QStringLiteral("رضا کريمي"),
                                               QStringLiteral("1402/07/01")};
  // These live outside the timed lambda and are overwritten by each run, so the counters show the
  // last run, not an average.
  int rows = 0, pages = 0;
  double statementMs = 0, readMs = 0;
  bench::Timed(state, [&] {
    const auto t0 = std::chrono::steady_clock::now();
    db::Dataset ds(&conn);
    ds.setSql(hospital::reports::ItemisedSalesSql(report));
    const QVariantMap values = hospital::reports::ItemisedSalesValues(report, period, stamp.operatorName);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    statementMs = bench::Since(t0);
    // Building the header falls between the two inner timings, and rendering comes after them:
    // both count in the whole run but in neither statement_ms nor read_ms.
    printing::ReportRequest req;
    req.header(QStringLiteral("APRIN10"), hospital::reports::ItemisedSalesHeader(stamp, period)).connection(&conn);
    // What BuildReport does, in its two steps: the rows read, the pages laid out.
    const auto t1 = std::chrono::steady_clock::now();
    const printing::ReportLayout& layout = *printing::Reports().find(QString::fromUtf8(layouts[state.range(1)]));
    const printing::ReportData data = printing::LoadReportData(layout, req, &ds, &conn);
    readMs = bench::Since(t1);
    const printing::ReportDocument doc = printing::RenderReport(layout, data);
    rows = doc.rowCount;
    pages = int(doc.pages.size());
  });
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
  state.counters["statement_ms"] = statementMs;
  state.counters["read_ms"] = readMs;
}
BENCHMARK(BM_ItemisedSales)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so this must come
  // first; "offscreen" lets the pages be laid out without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
