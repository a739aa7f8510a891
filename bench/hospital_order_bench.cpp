// The hospital's purchase order with the last purchase and the use since, at five years'
// scale: 50,000 goods (2,000 below their minimum), 60,000 purchase lines, 3.5 million
// counter sale lines and 1.2 million hospital sheet lines, on SQLite (argument 0) and on
// the PostgreSQL server PHARMACY_BENCH_PG names (argument 1).  Timed: the one statement
// opened and every row read, as the report window reads them; and that plus the report
// laid out for the viewer ("A/K-EN1").
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/reports/core/order_reports.h"
#include "hospital/sheet/core/schema.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "purchases/core/purchase_schema.h"

namespace {

constexpr int kGoods = 50000, kLowEvery = 25, kPurchases = 60000, kSaleLines = 3500000, kSheetLines = 1200000;
constexpr int kDays = 1800;  // 1399/01/01 … 1403/12/30, twelve 30-day months a year
const QString kToday = QStringLiteral("1403/12/30");

QString DayText(int day) {
  return QStringLiteral("%1/%2/%3")
      .arg(1399 + day / 360)
      .arg(1 + (day % 360) / 30, 2, 10, QLatin1Char('0'))
      .arg(1 + day % 30, 2, 10, QLatin1Char('0'));
}

// Every table filled by INSERT … SELECT over a counting CTE in one transaction; the day
// texts come from a small table of the 1,800 days.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  const auto run = [&](const QString& sql, const QVariantList& values = {}) { conn.exec(sql, values); };
  run(QStringLiteral("CREATE TABLE \"BENCHDAYS\" (\"D\" INTEGER PRIMARY KEY, \"T\" VARCHAR(10), \"T8\" VARCHAR(8))"));
  for (int at = 0; at < kDays; at += 200) {
    QStringList tuples;
    QVariantList values;
    for (int d = at; d < std::min(kDays, at + 200); ++d) {
      tuples << QStringLiteral("(?, ?, ?)");
      values << d << DayText(d) << QString(DayText(d)).remove(QLatin1Char('/'));
    }
    run(QStringLiteral("INSERT INTO \"BENCHDAYS\" VALUES %1").arg(tuples.join(QLatin1Char(','))), values);
  }
  const QString count = QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < CAST(? AS BIGINT)) ");
  run(count + QStringLiteral(
                  "INSERT INTO \"D\" (\"COD1\", \"NAME1\", \"GROHKA\", \"USABLE\", \"SUPPLY\", \"MINTOT\") "
                  "SELECT i, 'DRUG ' || i, 'دارو', 'دارد', CASE WHEN i % ? = 0 THEN 0 ELSE 100 END, 10 FROM n"),
      {kGoods, kLowEvery});
  run(count + QStringLiteral(
                  "INSERT INTO \"FA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYUNI\", \"BUYTOT\", "
                  "\"TARIKH\", \"NUMEFR\") "
                  "SELECT i, 1, 1 + (i * 7919) % ?, 10, 1000, 10000, b.\"T\", 'SUPPLIER ' || (i % 40) "
                  "FROM n JOIN \"BENCHDAYS\" b ON b.\"D\" = (i * 37) % ?"),
      {kPurchases, kGoods, kDays});
  // Five lines a prescription, the prescriptions spread evenly over the days.
  run(count + QStringLiteral(
                  "INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"SALE\", \"SALTOT\", "
                  "\"TARIKH\", \"TARIK1\") "
                  "SELECT 1 + (i - 1) / 5, 1 + (i - 1) % 5, 1 + (i * 104729) % ?, 1, 10000, 10000, b.\"T\", b.\"T8\" "
                  "FROM n JOIN \"BENCHDAYS\" b ON b.\"D\" = ((i - 1) * ?) / ?"),
      {kSaleLines, kGoods, kDays, kSaleLines});
  // Eight lines a sheet.
  run(count + QStringLiteral(
                  "INSERT INTO \"AA22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"SALE\", \"SALTOT\", "
                  "\"TARIKH\", \"TARIK1\") "
                  "SELECT 1 + (i - 1) / 8, 1 + (i - 1) % 8, 1 + (i * 15485863) % ?, 2, 10000, 20000, b.\"T\", b.\"T8\" "
                  "FROM n JOIN \"BENCHDAYS\" b ON b.\"D\" = ((i - 1) * ?) / ?"),
      {kSheetLines, kGoods, kDays, kSheetLines});
  run(QStringLiteral("DROP TABLE \"BENCHDAYS\""));
  tx.commit();
  bench::RefreshStatistics(conn, {"D", "FA2-2", "C22", "AA22"});
}

db::Connection& Shared(bool postgres) {
  static std::unique_ptr<bench::BenchDatabase> sqlite, pg;
  return bench::FilledOnce(postgres ? pg : sqlite, QStringLiteral("hospital_order_bench"), postgres,
                           { db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(), purchases::PurchaseMigrations(), hospital::HospitalMigrations()}, Fill);
}

// The statement opened as the panel opens it.
void Open(db::Dataset& ds) {
  ds.close();
  ds.clearBindings();
  ds.setSql(hospital::reports::OrderWithUseSql());
  const QVariantMap values = hospital::reports::OrderWithUseValues(kToday);
  for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
  ds.open();
}

void BM_HospitalOrderRows(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  int rows = 0;
  bench::Timed(state, [&] {
    db::Dataset ds(&conn);
    Open(ds);
    rows = ds.recordCount();
    const int fields = int(ds.fieldNames().size());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < fields; ++c) benchmark::DoNotOptimize(ds.valueAt(r, c));
  });
  state.counters["rows"] = rows;
}
BENCHMARK(BM_HospitalOrderRows)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HospitalOrderReport(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const dispensing::archive::ReportStamp stamp{QStringLiteral("داروخانه"), QStringLiteral("رضا کريمي"), kToday};
  int pages = 0;
  bench::Timed(state, [&] {
    db::Dataset ds(&conn);
    Open(ds);
    printing::ReportRequest req;
    req.header(QStringLiteral("APRIN12"), dispensing::archive::OrderHeader(stamp)).connection(&conn);
    pages = int(printing::BuildReport(QStringLiteral("A/K-EN1"), req, &ds, &conn).pages.size());
  });
  state.counters["pages"] = pages;
}
BENCHMARK(BM_HospitalOrderReport)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
