// The goods catalogue's searches over 50,000 goods on SQLite: a name prefix as it is
// typed on the goods screen (statement, first page of rows, the first screen's cells
// read), and the barcode lookup of a scan.  The whole catalogue opened and moved to its
// last row (after a new item, "last" in the navigator) on SQLite and, when
// PHARMACY_BENCH_PG names a server, PostgreSQL, over 50,000 and over 200,000 goods.
// GOODS_BENCH_REUSE=1 keeps the PostgreSQL catalogues (and, with GOODS_BENCH_DB, the
// SQLite files) filled by an earlier run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTemporaryDir>
#include <memory>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "goods/core/goods_search.h"
#include "goods/tform2.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kLargeGoods = 200000;
constexpr int kScreenRows = 30;  // rows the goods grid shows at once

struct Catalogue {
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;
  explicit Catalogue(bool postgres = false, int goodsCount = kGoods) {
    const bool reuse = qEnvironmentVariableIntValue("GOODS_BENCH_REUSE") == 1;
    const QString suffix = goodsCount == kGoods ? QString() : QStringLiteral("_%1").arg(goodsCount);
    if (postgres) {
      db::ConnectionSettings admin = db::ConnectionSettings::postgres(qEnvironmentVariable("PHARMACY_BENCH_PG"));
      {
        db::Connection c(admin);
        if (!c.open()) qFatal("cannot reach the PostgreSQL server");
        const QString name = QStringLiteral("goods_bench") + suffix;
        db::Query known(c, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"));
        known.add(name).exec();
        if (!reuse || !known.next() || known.value(0).toInt() == 0) {
          c.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
          c.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(name));
        }
      }
      admin.database = QStringLiteral("goods_bench") + suffix;
      conn = std::make_unique<db::Connection>(admin);
    } else {
      // GOODS_BENCH_DB keeps the catalogue in a file of one's choice (to look at its plans).
      QString path = qEnvironmentVariable("GOODS_BENCH_DB");
      if (path.isEmpty()) path = dir.filePath(QStringLiteral("bench.db"));
      path += suffix;
      conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    }
    if (!conn->open()) qFatal("cannot open the benchmark database");
    // GOODS_BENCH_CACHE_MB measures with a larger SQLite page cache than the default.
    if (const int mb = qEnvironmentVariableIntValue("GOODS_BENCH_CACHE_MB"); mb > 0 && !postgres)
      conn->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(mb * 1024));
    db::UpgradeSchema(*conn, db::CoreMigrations());
    db::UpgradeSchema(*conn, goods::GoodsMigrations());
    if (conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt() == 0) {
      goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(goodsCount));
      conn->exec(QStringLiteral("ANALYZE"));
    }
  }
};

// The larger catalogue, filled when a benchmark first asks for it.
Catalogue* largeCatalogue(bool postgres) {
  static std::unique_ptr<Catalogue> sqlite, pg;
  auto& c = postgres ? pg : sqlite;
  if (!c && (!postgres || !qEnvironmentVariableIsEmpty("PHARMACY_BENCH_PG")))
    c = std::make_unique<Catalogue>(postgres, kLargeGoods);
  return c.get();
}

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

Catalogue* postgresCatalogue() {
  static std::unique_ptr<Catalogue> c =
      qEnvironmentVariableIsEmpty("PHARMACY_BENCH_PG") ? nullptr : std::make_unique<Catalogue>(true);
  return c.get();
}

// Opens the search and reads the cells of its first screen, as the grid does.
int fillFirstScreen(db::Dataset& ds, const goods::GoodsStatement& s) {
  s.applyTo(ds);
  ds.open();
  int cells = 0;
  const int fields = ds.fieldNames().size();
  for (int r = 0; r < kScreenRows && r < ds.fetchedCount(); ++r)
    for (int c = 0; c < fields; ++c) cells += ds.valueAt(r, c).isValid() ? 1 : 0;
  return cells;
}

void typedPrefix(benchmark::State& state, const QString& column, const QString& typed, Catalogue* on = &catalogue()) {
  if (!on) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  db::Connection& conn = *on->conn;
  db::Dataset ds(&conn);
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // as the goods screen's, read by pages
  goods::GoodsFilter f;
  for (auto _ : state) {
    (column == QLatin1String("NAME1") ? f.name1 : f.name3) = typed;
    benchmark::DoNotOptimize(fillFirstScreen(ds, goods::CombinedSearch(conn.dialect(), f)));
  }
  state.counters["rows"] = ds.fetchedCount();
}

// Each prefix of a name as the operator types it: one search per keystroke.
void BM_GoodsScreenTypedName(benchmark::State& state) {
  static const QStringList prefixes = {"M", "MO", "MOX", "MOXA"};
  typedPrefix(state, QStringLiteral("NAME1"), prefixes[state.range(0)]);
}
BENCHMARK(BM_GoodsScreenTypedName)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_GoodsScreenTypedPersianName(benchmark::State& state) {
  static const QStringList prefixes = {"آ", "آم", "آموکسي"};
  typedPrefix(state, QStringLiteral("NAME3"), prefixes[state.range(0)]);
}
BENCHMARK(BM_GoodsScreenTypedPersianName)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_GoodsScreenTypedName_PostgreSQL(benchmark::State& state) {
  static const QStringList prefixes = {"M", "MO", "MOX", "MOXA"};
  typedPrefix(state, QStringLiteral("NAME1"), prefixes[state.range(0)], postgresCatalogue());
}
BENCHMARK(BM_GoodsScreenTypedName_PostgreSQL)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_GoodsScreenTypedPersianName_PostgreSQL(benchmark::State& state) {
  static const QStringList prefixes = {"آ", "آم", "آموکسي"};
  typedPrefix(state, QStringLiteral("NAME3"), prefixes[state.range(0)], postgresCatalogue());
}
BENCHMARK(BM_GoodsScreenTypedPersianName_PostgreSQL)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A scan: the seven barcode slots in turn, then the rows of the slot that holds it.
void BM_BarcodeLookup(benchmark::State& state) {
  db::Connection& conn = *catalogue().conn;
  db::Dataset ds(&conn);
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  const bool found = state.range(0) != 0;
  const QString code = found ? goods::DemoBarcode(100000 + kGoods / 2) : QStringLiteral("6269999999999");
  for (auto _ : state) {
    const int slot = goods::FindBarcodeSlot(conn, goods::CutBarcode(code));
    if (slot > 0) {
      goods::BarcodeSlotSearch(slot, code).applyTo(ds);
      ds.open();
      benchmark::DoNotOptimize(ds.fetchedCount());
    }
  }
}
BENCHMARK(BM_BarcodeLookup)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The whole catalogue opened and moved to its last row, as the goods screen does after
// registering a new item: open() then last() on the goods screen's dataset.  The first
// run of a dataset (its statement worked out, the server's plan made) is counted apart
// as first_ms.
void openAndLast(benchmark::State& state, Catalogue* c) {
  if (!c) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  db::Dataset ds(c->conn.get());
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  ds.setWritable(true);
  const goods::GoodsStatement s = state.range(0) == 0   ? goods::AllGoods()
                                  : state.range(0) == 2 ? goods::UsableGoods()
                                                        : goods::CombinedSearch(c->conn->dialect(), goods::GoodsFilter{});
  bool first = true;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    s.applyTo(ds);
    ds.open();
    ds.last();
    benchmark::DoNotOptimize(ds.value(QStringLiteral("COD1")));
    if (first) state.counters["first_ms"] = double(t.nsecsElapsed()) / 1e6;
    first = false;
  }
  state.counters["rows"] = ds.fetchedCount();
}
// Arg 0: in code order (after a new item); 1: in name order (the unfiltered search); 2:
// the goods in use in code order.  Second: the goods in the catalogue.
void BM_OpenAndLast_SQLite(benchmark::State& state) {
  openAndLast(state, state.range(1) == kGoods ? &catalogue() : largeCatalogue(false));
}
BENCHMARK(BM_OpenAndLast_SQLite)
    ->ArgsProduct({{0, 1, 2}, {kGoods, kLargeGoods}})
    ->Unit(benchmark::kMillisecond);
void BM_OpenAndLast_PostgreSQL(benchmark::State& state) {
  openAndLast(state, state.range(1) == kGoods ? postgresCatalogue() : largeCatalogue(true));
}
BENCHMARK(BM_OpenAndLast_PostgreSQL)
    ->ArgsProduct({{0, 1, 2}, {kGoods, kLargeGoods}})
    ->Unit(benchmark::kMillisecond);

// The goods screen itself: from the change of the name field's text to the grid filled
// with its first screen of rows (painted offscreen).
void BM_GoodsScreenTextChangeToGrid(benchmark::State& state) {
  static TForm2* form = [] {
    auto* f = new TForm2(catalogue().conn.get());
    f->resize(1024, 700);
    f->show();
    return f;
  }();
  static const QStringList prefixes = {"M", "MO", "MOX", "MOXA"};
  const QString typed = prefixes[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    form->Edit1->clear();
    state.ResumeTiming();
    form->Edit1->setText(typed);  // the search runs on the change
    form->DBGrid1->viewport()->repaint();
    benchmark::DoNotOptimize(form->DBGrid1->model()->rowCount());
  }
  state.counters["rows"] = form->DBGrid1->model()->rowCount();
}
BENCHMARK(BM_GoodsScreenTextChangeToGrid)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  catalogue();
  postgresCatalogue();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
