// The dispensing screen over 50,000 goods: the whole trade-name search chain, from the
// pause timer firing to the goods grid showing its first screen of rows (painted
// offscreen), and the price of one line (coverage rules and shares).
//
// SQLite always; PostgreSQL as well when PHARMACY_BENCH_PG names a server (the
// benchmark builds its own database "dispensing_bench" there).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_database.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "dispensing/core/coverage_rules.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/dispensing_search.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kScreenRows = 30;

struct Catalogue : bench::BenchDatabase {
  TForm29* form = nullptr;
  // Texts that end the chain at each stage.
  QStringList typed;

  explicit Catalogue(bool postgres)
      : bench::BenchDatabase(QStringLiteral("dispensing_bench"), postgres,
                             {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                              dispensing::DispensingMigrations()}) {
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    dispensing::SeedDispensingDemo(*conn);
    conn->exec(QStringLiteral("ANALYZE"));

    auto firstText = [&](const char* sql) { return conn->scalar(QLatin1String(sql)).toString(); };
    typed << QStringLiteral("M") << QStringLiteral("MOX")  // the trade name
          << firstText("SELECT \"COD2\" FROM \"D\" WHERE \"COD2\" <> '' ORDER BY \"COD1\" DESC LIMIT 1")
          << firstText("SELECT \"NAME2\" FROM \"D\" WHERE \"NAME2\" <> '' ORDER BY \"COD1\" LIMIT 1").left(5).toLower()
          << goods::DemoBarcode(100000 + kGoods / 2)  // a scanned barcode
          << QStringLiteral("QQQZZZ");                // found nowhere
    form = new TForm29(conn.get());
    form->resize(1024, 700);
    form->show();
    form->Edit21->setText(QStringLiteral("دارد"));
    form->Panel1->setEnabled(true);
  }
};

Catalogue& sqlite() {
  static Catalogue c(false);
  return c;
}

Catalogue* postgres() {
  static std::unique_ptr<Catalogue> c =
      bench::PostgresGiven() ? std::make_unique<Catalogue>(true) : nullptr;
  return c.get();
}

const char* kStageNames[] = {"prefix M", "prefix MOX", "optional code", "generic name", "barcode", "nothing"};

// From the pause timer firing to the grid painted with its first screen.
void chainOnScreen(benchmark::State& state, Catalogue* c) {
  if (!c) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  TForm29* f = c->form;
  const QString text = c->typed[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    f->Edit2->setText(text);
    f->IdleTm->stop();
    state.ResumeTiming();
    f->IdleTmTimer();
    f->DBGrid1->viewport()->repaint();
    benchmark::DoNotOptimize(f->DBGrid1->model()->rowCount());
  }
  state.SetLabel(kStageNames[state.range(0)]);
  state.counters["rows_fetched"] = f->ADOQuery1->fetchedCount();
}

void BM_SearchChainToGrid_SQLite(benchmark::State& state) { chainOnScreen(state, &sqlite()); }
void BM_SearchChainToGrid_PostgreSQL(benchmark::State& state) { chainOnScreen(state, postgres()); }
BENCHMARK(BM_SearchChainToGrid_SQLite)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchChainToGrid_PostgreSQL)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The chain alone: the statements and the first screen's cells.
void chainCore(benchmark::State& state, Catalogue* c) {
  if (!c) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  db::Dataset ds(c->conn.get());
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // as the screen's goods dataset, read by pages
  dispensing::SearchFields f;
  f.usable = QStringLiteral("دارد");
  f.name1 = c->typed[state.range(0)];
  for (auto _ : state) {
    dispensing::RunTradeNameSearch(ds, f);
    int cells = 0;
    for (int r = 0; r < kScreenRows && r < ds.fetchedCount(); ++r)
      for (int col = 0; col < ds.fieldNames().size(); ++col) cells += ds.valueAt(r, col).isValid() ? 1 : 0;
    benchmark::DoNotOptimize(cells);
  }
  state.SetLabel(kStageNames[state.range(0)]);
}

void BM_SearchChainCore_SQLite(benchmark::State& state) { chainCore(state, &sqlite()); }
void BM_SearchChainCore_PostgreSQL(benchmark::State& state) { chainCore(state, postgres()); }
BENCHMARK(BM_SearchChainCore_SQLite)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchChainCore_PostgreSQL)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The Persian-name field of the search row: its statement and the first screen's cells,
// for a letter, two letters and a word.
void persianNameField(benchmark::State& state, Catalogue* c) {
  if (!c) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  static const QStringList prefixes = {"آ", "آم", "آموکسي"};
  db::Dataset ds(c->conn.get());
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // as the screen's goods grid, read by pages
  dispensing::SearchFields f;
  f.usable = QStringLiteral("دارد");
  f.name3 = prefixes[state.range(0)];
  for (auto _ : state) {
    dispensing::FieldSearchStatement(c->conn->dialect(), dispensing::SearchField::Name3, f).applyTo(ds);
    ds.open();
    int cells = 0;
    for (int r = 0; r < kScreenRows && r < ds.fetchedCount(); ++r)
      for (int col = 0; col < ds.fieldNames().size(); ++col) cells += ds.valueAt(r, col).isValid() ? 1 : 0;
    benchmark::DoNotOptimize(cells);
  }
  state.counters["rows_fetched"] = ds.fetchedCount();
}

void BM_PersianNameField_SQLite(benchmark::State& state) { persianNameField(state, &sqlite()); }
void BM_PersianNameField_PostgreSQL(benchmark::State& state) { persianNameField(state, postgres()); }
BENCHMARK(BM_PersianNameField_SQLite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersianNameField_PostgreSQL)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The price of one line under the health insurer: the coverage rules with their three
// lookups, the coverage display and the line amounts.
void linePrice(benchmark::State& state, Catalogue* c) {
  if (!c) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  db::Connection& conn = *c->conn;
  db::Query q(conn, QStringLiteral("SELECT \"D\".\"COD1\", \"D\".\"COD5\", \"D\".\"SALE1\", \"D\".\"SALE\", "
                                   "\"D\".\"GROHKA\", \"D\".\"STAGE\" FROM \"D\" JOIN \"AA\" ON \"AA\".\"NAME3\" = "
                                   "\"D\".\"COD5\" ORDER BY \"AA\".\"primar\" LIMIT 1"));
  q.exec();
  if (!q.next()) {
    state.SkipWithError("no price-list drug");
    return;
  }
  dispensing::CoverageGoods goods;
  goods.cod1 = q.value(0).toString(), goods.cod5 = q.value(1).toString(), goods.sale1 = q.value(2).toString();
  goods.sale = q.value(3).toString(), goods.grohka = q.value(4).toString(), goods.articl = QStringLiteral("-");
  const QString stage = q.value(5).toString();
  const dispensing::CoverageHeader header{dispensing::sale_type::kHealthEmployees, QStringLiteral("104"), QString()};
  dispensing::DbCoverageLookup lookup(conn);
  for (auto _ : state) {
    dispensing::CoverageGoods g = goods;
    dispensing::CoverageFields f;
    dispensing::ApplyCoverageRules(header, g, f, lookup);
    dispensing::LineGoods lg{g.sale1, g.sale, g.articl, g.cod5};
    dispensing::LineAmountFields a;
    a.count = QStringLiteral("2");
    a.mark = f.mark, a.orgPercent = f.orgPercent, a.unitPrice = f.unitPrice, a.approvedPrice = f.approvedPrice;
    a.display = dispensing::LoadCoverageDisplay(conn, g.cod1, g.cod5, stage);
    dispensing::ComputeLineAmounts(header.saleType, lg, a);
    benchmark::DoNotOptimize(a.orgShare);
  }
}

void BM_LinePrice_SQLite(benchmark::State& state) { linePrice(state, &sqlite()); }
void BM_LinePrice_PostgreSQL(benchmark::State& state) { linePrice(state, postgres()); }
BENCHMARK(BM_LinePrice_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinePrice_PostgreSQL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  sqlite();
  postgres();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
