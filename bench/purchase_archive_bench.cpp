// Registered purchase invoices: 12,000 invoices of five lines (60,000 lines) over five
// years on SQLite.  A keystroke of the saved-invoice browser, the year's chart, one goods
// item's five-year history, the re-registration and the deletion of a 50-line invoice,
// and the reading in of 20 invoices of 50 lines from the exchange file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"
#include "purchases/core/exchange_import.h"
#include "purchases/core/invoice_browser.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_schema.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "till/accounts/core/ledger.h"

namespace {

using namespace purchases;

// All benchmarks work on one database, built at the first call of Shared(). Browsing, chart and
// history look up the invoices of the fill, while the later ones register, change, delete and
// import invoices in the same tables, so what ran before affects the table sizes. Registration
// goes through an operator's work lines, and each writing benchmark has its own operator id, 21,
// 22 or 23, to keep those lines apart. Preparation such as registering the invoice to be deleted
// is kept off the clock.
constexpr int kGoods = 5000, kInvoices = 12000, kLinesEach = 5;
const QString kSupplier[] = {QStringLiteral("پخش البرز"), QStringLiteral("پخش رازي"), QStringLiteral("داروپخش"),
                             QStringLiteral("پخش هجرت"), QStringLiteral("قاسم ايران")};

// Neighbouring invoices fall in different years: i = 67 gives year 1399 + 2, month 1 + 13 % 12 and
// day 1 + 1, so 1401/02/02. Days stop at 28, which exists in each month, and the zero padding lets
// the dates sort correctly as text. A date comes back after 5 × 12 × 28 = 1680 invoices.
QString Date(int i) {
  const int year = 1399 + i % 5, month = 1 + (i / 5) % 12, day = 1 + (i / 60) % 28;
  return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

struct Pharmacy : bench::BenchDatabase {
  Pharmacy()
      : bench::BenchDatabase(
            QStringLiteral("purchase_archive_bench"), false,
            {db::CoreMigrations(), goods::GoodsMigrations(), accounts::AccountsMigrations(), PurchaseMigrations()}) {
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    db::Transaction tx(*conn);
    for (int i = 1; i <= kInvoices; ++i) {
      const QString date = Date(i);
      // Supplier and year both follow i % 5, so the invoices of one supplier all lie in the same
      // year. Every seventh invoice carries a note.
      db::InsertRow(*conn, QStringLiteral("FA2"),
                    {{"NUMFA", i}, {"SHOMAR", i}, {"NUMFAM", QStringLiteral("R-%1").arg(i)},
                     {"NUMEFR", kSupplier[i % 5]}, {"NUMEOP", QStringLiteral("رضا کريمي")}, {"SAAT", "10:00:00"},
                     {"TARIKH", date}, {"TARIK1", QString(date).remove('/')}, {"JAMBAH", 50000 + i}, {"JAMTOT", 50000 + i},
                     {"TOZIHT", i % 7 ? QStringLiteral("") : QStringLiteral("تحويل فوري")}});
      for (int k = 1; k <= kLinesEach; ++k)
        db::InsertRow(*conn, QStringLiteral("FA2-2"),
                      {{"NUMFA", i}, {"RADEF", k}, {"COD1", 1 + (i * 7 + k * 131) % kGoods}, {"NAME1", "ITEM"},
                       {"NAMBER", "2"}, {"BUYUNI", 5000}, {"BUYTOT", 10000}, {"ANTGAL", kPharmacyName},
                       {"TARIKH", date}, {"SAAT", "10:00:00"}, {"NUMEFR", kSupplier[i % 5]}});
    }
    // The fill writes its invoice numbers directly instead of going through RegisterPurchase, so
    // PRIMAR is set by hand to the highest one used, 12,000.
    conn->exec(QStringLiteral("UPDATE \"FFFFF\" SET \"PRIMAR\" = ?"), {kInvoices});
    tx.commit();
  }
};

Pharmacy& Shared() {
  static std::unique_ptr<Pharmacy> p;
  if (!p) p = std::make_unique<Pharmacy>();
  return *p;
}

// The supplier field typed letter by letter, then the reference number.
void BM_BrowserKeystroke(benchmark::State& state) {
  Pharmacy& p = Shared();
  const QStringList supplier = {QStringLiteral("پ"), QStringLiteral("پخ"), QStringLiteral("پخش"),
                                QStringLiteral("پخش "), QStringLiteral("پخش ر")};
  const QStringList reference = {"R", "R-1", "R-11", "R-119", "R-1190"};
  int i = 0;
  bench::Timed(state, [&] {
    InvoiceFilter f;
    f.supplier = supplier[i % 5];
    // Ten calls make one cycle: five with the supplier alone, then five with both fields. The
    // eighth call, i = 7, looks for the three-letter supplier together with "R-11".
    if (i % 10 >= 5) f.reference = reference[i % 5];
    ++i;
    benchmark::DoNotOptimize(FindInvoices(*p.conn, f).size());
  });
}
BENCHMARK(BM_BrowserKeystroke)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_YearChart(benchmark::State& state) {
  Pharmacy& p = Shared();
  // The year 1401 holds the invoices with i % 5 = 2, which is 2400 of the fill.
  bench::Timed(state, [&] { benchmark::DoNotOptimize(YearPurchases(*p.conn, QStringLiteral("1401"))); });
}
BENCHMARK(BM_YearChart)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ItemHistoryFiveYears(benchmark::State& state) {
  Pharmacy& p = Shared();
  int i = 0;
  bench::Timed(state, [&] {
    // The range spans all the years of the fill. The item moves by 37 each time, from 1 to 38 to
    // 75, and does not repeat within the 100 iterations.
    const History h = PurchaseHistory(*p.conn, {"1399/01/01", "1403/12/29", "", qint64(1 + (i++ * 37) % kGoods)});
    benchmark::DoNotOptimize(h.lines.size());
  });
}
BENCHMARK(BM_ItemHistoryFiveYears)->Iterations(100)->Unit(benchmark::kMillisecond);

// A registered 50-line invoice, its lines changed and registered again / deleted.
qint64 Register50(db::Connection& conn, const LineOwner& owner, int seed) {
  // The 50 lines name 50 different goods, because the offsets reach only 49 × 97 = 4753, less than
  // the catalogue of 5000. The seed shifts the whole set.
  for (int k = 0; k < 50; ++k) {
    LineEntry e;
    e.cod1 = 1 + (seed * 101 + k * 97) % kGoods;
    e.count = common::Quantity::Whole(1 + k % 4);
    e.unitPrice = 1000 + k;
    e.lineTotal = LineTotal(e.count, e.unitPrice);
    // Odd k goes to the pharmacy and even k to the first store, so one invoice touches both
    // stocks.
    e.destination = k % 2 ? Destination::kPharmacy : Destination::kStore1;
    AddLine(conn, owner, e);
  }
  PurchaseHeader h;
  // Must be the id the lines were added under; the header carries no lines, and this is its link
  // to them.
  h.operatorId = owner.id;
  h.operatorName = owner.name;
  h.reference = QStringLiteral("R-%1").arg(seed);
  h.supplier = kSupplier[0];
  h.date = QStringLiteral("1403/08/20");
  h.time = QStringLiteral("10:15:00");
  return RegisterPurchase(conn, h).number;
}

void BM_ReRegister50Lines(benchmark::State& state) {
  Pharmacy& p = Shared();
  const LineOwner owner{21, QStringLiteral("رضا کريمي")};
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 number = Register50(*p.conn, owner, ++seed);
    // Brings the invoice's lines back into the operator's work table FA, where the next statement
    // changes them. This has to follow the registration, which supplies the number.
    const StoredInvoice s = LoadInvoice(*p.conn, number, owner, LoadMode::kEdit);
    // Ten of the 50 lines get a count of 7, a total that fits it and another destination, so that
    // the new registration differs from the old one in both amount and place.
    p.conn->exec(QStringLiteral("UPDATE \"FA\" SET \"NAMBER\" = 7, \"BUYTOT\" = 7 * \"BUYUNI\", \"ANTGAL\" = ? "
                                "WHERE \"OPRUID\" = ? AND \"RADEF\" <= 10"),
                 {kStore2Name, owner.id});
    InvoiceCorrection e;
    e.number = number;
    // Taken from the loaded invoice, so that the correction names the edit state its lines came
    // from.
    e.loadedEditNo = s.editNo;
    e.operatorId = owner.id;
    e.editorName = owner.name;
    e.reference = s.reference;
    e.supplier = s.supplier;
    state.ResumeTiming();
    // Started after ResumeTiming, so the reported median leaves out the preparation just as the
    // library's own time does.
    const auto t0 = std::chrono::steady_clock::now();
    if (!ReRegisterPurchase(*p.conn, e).done()) state.SkipWithError("refused");
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_ReRegister50Lines)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_Delete50Lines(benchmark::State& state) {
  Pharmacy& p = Shared();
  const LineOwner owner{22, QStringLiteral("رضا کريمي")};
  std::vector<double> ms;
  // Starting at 1000 gives the references R-1001 to R-1030, apart from the R-1 to R-30 of the
  // benchmark above.
  int seed = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    // A deletion uses up its invoice, so each iteration registers a new one first, with the timing
    // paused.
    const qint64 number = Register50(*p.conn, owner, ++seed);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (!DeletePurchase(*p.conn, {number, 0, owner.id, owner.name, "1403/09/01", "12:00:00"}).done())
      state.SkipWithError("refused");
    ms.push_back(bench::Since(t0));
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_Delete50Lines)->Iterations(30)->Unit(benchmark::kMillisecond);

// Stands in for the exchange file by building the invoices in memory, so the import is measured
// without reading or parsing a file. read() appends to the caller's vector and reports success
// without touching the error text.
class FileOf20 : public ExchangeReader {
 public:
  explicit FileOf20(int run) : run_(run) {}
  bool read(std::vector<ExchangeInvoice>* out, QString*) override {
    for (int i = 0; i < 20; ++i) {
      ExchangeInvoice inv;
      // Run 1 gives the numbers 100 to 119 and run 2 gives 200 to 219, so no number returns in a
      // later run. This holds as long as a file has at most 100 invoices.
      inv.number = QString::number(run_ * 100 + i);
      inv.operatorName = QStringLiteral("فروشنده");
      inv.time = "09:00:00";
      inv.date = "1403/07/01";
      inv.buyerCode = "D-1";
      // Has to equal the sum of the lines: 50 lines of 2 × 5000 = 10,000 each.
      inv.total = "500000";
      // Each invoice takes the next 50 goods: the first has 2 to 51 and the last 952 to 1001, so
      // one file covers 1000 different items.
      for (int k = 1; k <= 50; ++k)
        inv.lines.push_back({QString::number(k), QString::number(1 + (i * 50 + k) % kGoods), "ITEM", "TAB", "500", "2",
                             "5000", "10000", "0", inv.date, inv.time});
      out->push_back(std::move(inv));
    }
    return true;
  }

 private:
  int run_;
};

void BM_Import20Invoices50Lines(benchmark::State& state) {
  Pharmacy& p = Shared();
  int run = 0;
  bench::Timed(state, [&] {
    // A new run number for each iteration makes the import see invoices it has not had before; the
    // reader is built inside the timed part.
    FileOf20 file(++run);
    if (ImportInvoices(*p.conn, file, "D-1", 23).count(ImportOutcome::kImported) != 20) state.SkipWithError("not all");
  });
}
BENCHMARK(BM_Import20Invoices50Lines)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
