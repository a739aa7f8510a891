// The hospital sheet's goods searches over 50,000 goods on SQLite: one keystroke in each
// search field (statement, the goods list opened read by pages, the cells of the grid's
// first screen read), and a scan in the barcode strip (found in the first slot, as a
// 4-character code in the second, or in none of the ten).  Each run timed alone:
// median_ms and p95_ms.
#include <benchmark/benchmark.h>

#include "bench/bench_runs.h"
#include "db/dataset.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/goods_search.h"

namespace {

constexpr int kGoods = 50000;
constexpr int kScreenRows = 30;  // rows the goods grid shows at once

bench::BenchDatabase& catalogue() {
  static bench::BenchDatabase* d = [] {
    auto* db = new bench::BenchDatabase(QStringLiteral("hospital_search_bench"), false,
                                        {db::CoreMigrations(), goods::GoodsMigrations(),
                                         hospital::SheetSearchMigrations()});
    goods::InsertDemoGoods(*db->conn, goods::MakeDemoGoods(kGoods));
    db->conn->exec(QStringLiteral("ANALYZE"));
    return db;
  }();
  return *d;
}

int fillFirstScreen(db::Dataset& ds, const goods::GoodsStatement& s) {
  s.applyTo(ds);
  ds.open();
  int cells = 0;
  const int fields = ds.fieldNames().size();
  for (int r = 0; r < kScreenRows && r < ds.fetchedCount(); ++r)
    for (int c = 0; c < fields; ++c) cells += ds.valueAt(r, c).isValid() ? 1 : 0;
  return cells;
}

using hospital::SheetSearchField;
struct Keystroke {
  const char* label;
  SheetSearchField field;
  const char* text;
  // The code fields' texts standing when another field changed.
  const char* cod1 = "";
  const char* cod2 = "";
};
const Keystroke kKeystrokes[] = {
    {"NAME1 M", SheetSearchField::kName1, "M"},
    {"NAME1 MOX", SheetSearchField::kName1, "MOX"},
    {"FORM T", SheetSearchField::kForm, "T"},
    {"FORM TAB", SheetSearchField::kForm, "TAB"},
    {"DOZ 5", SheetSearchField::kDoz, "5"},
    {"NAME2 AMO", SheetSearchField::kName2, "AMO"},
    {"NAME3 آ", SheetSearchField::kName3, "آ"},
    {"NAME3 آموکسي", SheetSearchField::kName3, "آموکسي"},
    {"COD1 125 (whole)", SheetSearchField::kCod1, "125"},
    {"COD2 D1 (whole)", SheetSearchField::kCod2, "D1"},
    {"COD2 D12 (whole, none)", SheetSearchField::kCod2, "D12"},
    {"NAME1 A with COD2 prefix D12", SheetSearchField::kName1, "A", "", "D12"},
    {"NAME1 Z with COD1 prefix 4", SheetSearchField::kName1, "Z", "4"},
    {"NAME1 ZZZ (none)", SheetSearchField::kName1, "ZZZ"},
    {"NAME1 emptied with COD1 prefix 49999", SheetSearchField::kName1, "", "49999"},
    {"COD2 D12 (prefix)", SheetSearchField::kName1, "", "", "D12"},
};

void BM_SheetSearchKeystroke(benchmark::State& state) {
  const Keystroke& k = kKeystrokes[state.range(0)];
  db::Connection& conn = *catalogue().conn;
  db::Dataset ds(&conn);
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  hospital::SheetGoodsSearch f;
  const QString text = QString::fromUtf8(k.text);
  switch (k.field) {
    case SheetSearchField::kName1: f.name1 = text; break;
    case SheetSearchField::kForm: f.form = text; break;
    case SheetSearchField::kDoz: f.doz = text; break;
    case SheetSearchField::kName2: f.name2 = text; break;
    case SheetSearchField::kName3: f.name3 = text; break;
    case SheetSearchField::kCod1: f.cod1 = text; break;
    case SheetSearchField::kCod2: f.cod2 = text; break;
    case SheetSearchField::kUsable: f.usable = text; break;
  }
  if (*k.cod1) f.cod1 = QString::fromUtf8(k.cod1);
  if (*k.cod2) f.cod2 = QString::fromUtf8(k.cod2);
  bench::Timed(state, [&] {
    benchmark::DoNotOptimize(fillFirstScreen(ds, hospital::SheetNameSearch(conn.dialect(), f, k.field)));
  });
  state.SetLabel(k.label);
  state.counters["rows"] = ds.fetchedCount();
}
BENCHMARK(BM_SheetSearchKeystroke)->DenseRange(0, int(std::size(kKeystrokes)) - 1)->Unit(benchmark::kMillisecond);

// Arg 0: a scan in BARCOD1; 1: a 4-character code in BARCOD2; 2: a code in no slot.
void BM_SheetBarcode(benchmark::State& state) {
  db::Connection& conn = *catalogue().conn;
  db::Dataset ds(&conn);
  ds.setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  const QString code = state.range(0) == 0   ? goods::DemoBarcode(100000 + kGoods / 2)
                       : state.range(0) == 1 ? QStringLiteral("7003")
                                             : QStringLiteral("6269999999999");
  bench::Timed(state, [&] {
    const hospital::SheetBarcodeResult r = hospital::SheetBarcodeSearch(conn, code);
    if (r.outcome == hospital::BarcodeOutcome::kFound) benchmark::DoNotOptimize(fillFirstScreen(ds, r.statement));
  });
  state.counters["rows"] = ds.fetchedCount();
}
BENCHMARK(BM_SheetBarcode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  catalogue();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
