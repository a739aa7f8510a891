// Printing and checking registered prescriptions on SQLite: a five-line prescription's
// print (the choice, the header, its two layouts laid out and written as PDF), its
// sequence number among 700,000 prescriptions, the sales card of one goods item over a
// year among 3,500,000 lines, and both checks of the prescription control over an
// insurer's month of 5,000 prescriptions.  PHARMACY_CHECKS_ROWS changes the number of
// prescriptions (five lines each).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/goods_sales_card.h"
#include "dispensing/archive/core/prescription_control.h"
#include "dispensing/archive/core/prescription_print_data.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/prescription_print.h"
#include "goods/core/goods_schema.h"
#include "printing/report_renderer.h"

namespace {

using namespace dispensing::archive;

// One database is filled at the first call of Shared() and used by all the benchmarks here. The
// fill derives a prescription's date, insurer and goods from its index, with numbers starting at
// 1, and the benchmarks repeat that arithmetic to find their visit date, prescription or date
// range. A change to the fill formulas therefore has to be carried into the benchmarks. Each one
// collects its own times beside the library's and hands them to Report, which adds the median and
// the maximum as counters.
constexpr int kGoods = 2000;
constexpr int kLines = 5;
constexpr int kPerDay = 2000;  // 5,000 lines of one insurer's ... a month of 60,000
const QString kInsurer = QStringLiteral("تامين اجتماعي");
const QString kOther = QStringLiteral("آزاد");

using bench::DateOf;

// Sorts the caller's vector in place. For an even number of samples the median is the upper of the
// middle two: of 10 times it is the sixth smallest. An empty vector, left when a benchmark stops
// at its first iteration, adds no counters.
void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
}

struct Data : bench::BenchDatabase {
  int rows = 700000;
  int days = 0;
  // The highest prescription number, equal to rows because numbering starts at 1.
  qint64 last = 0;

  Data()
      : bench::BenchDatabase(
            QStringLiteral("prescription_checks_bench"), false,
            {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
             dispensing::header::DispensingHeaderMigrations(), ArchiveMigrations()}) {
    // Read before anything is filled, since the loops, days and last all depend on it.
    if (qEnvironmentVariableIsSet("PHARMACY_CHECKS_ROWS")) rows = qEnvironmentVariableIntValue("PHARMACY_CHECKS_ROWS");
    db::Transaction tx(*conn);
    // Drugs 0, 50, 100 and so on, 40 of the 2000, get the code "0"; the others get 10000 + i.
    for (int i = 0; i < kGoods; ++i)
      db::InsertRow(*conn, QStringLiteral("D"),
                    {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"GROHKA", QStringLiteral("دارو")},
                     {"COD5", i % 50 == 0 ? QStringLiteral("0") : QString::number(10000 + i)}});
    conn->exec(QStringLiteral("INSERT INTO \"CNOEFR\" (\"NOF\", \"CODBET\", \"NUMEB\", \"PRDAHK\") VALUES (?, '103', "
                              "'NOS1', 'سازمان')"),
               {kInsurer});
    days = (rows + kPerDay - 1) / kPerDay;
    // Rows are sent in multi-row inserts. A block of 40 prescriptions binds 40 × 11 = 440 values
    // for C2 and 200 × 10 = 2000 for C22. A larger block raises both, and databases limit the
    // parameters of one statement.
    constexpr int kBlock = 40;
    for (int first = 0; first < rows; first += kBlock) {
      QStringList heads, lines;
      QVariantList hv, lv;
      // The upper bound is cut at rows, so a total that is not a multiple of 40 ends with a
      // shorter block.
      for (int i = first; i < std::min(rows, first + kBlock); ++i) {
        const QString date = DateOf(i / kPerDay);
        // remove() changes the string it is called on, so it works on a copy and date keeps its
        // slashes for the other columns.
        const QString digits = QString(date).remove(QLatin1Char('/'));
        // One in twelve is the insurer's: about 5,000 a month.
        const QString sale = i % 12 == 0 ? kInsurer : kOther;
        // The eleven marks must match the eleven values appended next, in the column order of the
        // C2 insert below; the ten for each line follow the same rule.
        heads << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The totals are five times the line amounts, 175,000 and 250,000, so the header agrees
        // with the sum of its lines.
        hv << (i + 1) << (i + 1) << date << digits << digits << date << sale << QStringLiteral("رضايي")
           << qint64(35000 * kLines) << qint64(50000 * kLines) << (i % 3 ? QStringLiteral("$") : QStringLiteral("-"));
        for (int l = 0; l < kLines; ++l) {
          lines << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
          // The step of 13 gives the five lines different goods: prescription index 0 gets 1, 14,
          // 27, 40 and 53.
          lv << (i + 1) << (l + 1) << qint64(1 + (i * 7 + l * 13) % kGoods) << QStringLiteral("DRUG") << date
             << QStringLiteral("2") << qint64(50000) << qint64(35000) << sale << QStringLiteral("-");
        }
      }
      conn->exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"TARIK1\", \"TARIWW\", "
                                "\"TARIW1\", \"NOEFRO\", \"NUMEBB\", \"SAHMSA\", \"JAMTOT\", \"DRYFT\") VALUES ") +
                     heads.join(QLatin1Char(',')),
                 hv);
      conn->exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"TARIKH\", "
                                "\"NAMBER\", \"SALTOT\", \"SAHMSA\", \"NOEFRO\", \"ARTICL\") VALUES ") +
                     lines.join(QLatin1Char(',')),
                 lv);
    }
    last = rows;
    tx.commit();
    // Collects index statistics for SQLite's query planner once the rows are committed.
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

// The first benchmark to run pays for the fill, before its timed loop begins.
Data& Shared() {
  static Data d;
  return d;
}

void BM_SequenceNumber(benchmark::State& state) {
  Data& d = Shared();
  // The day of the last prescription: index 699,999 / 2000 is day 349. The slashes go because the
  // fill stores its digit dates without them.
  const QString visit = QString(DateOf((d.rows - 1) / kPerDay)).remove(QLatin1Char('/'));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PrescriptionSequence(*d.conn, kInsurer, visit, d.last - 12));
    ms.push_back(bench::Since(t0));
  }
  Report(state, ms);
}
BENCHMARK(BM_SequenceNumber)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PrintFiveLines(benchmark::State& state) {
  Data& d = Shared();
  // The insurer has the indexes divisible by 12. With 700,000 rows, 699,999 / 12 × 12 = 699,996,
  // and adding 1 turns the index into number 699,997.
  const qint64 number = ((d.last - 1) / 12) * 12 + 1;  // the insurer's last
  QTemporaryDir out;
  PrintOptions options;
  options.patientCopy = true;
  PrintContext context;
  // A fixed day keeps the input the same whenever the benchmark is run.
  context.today = QStringLiteral("1403/12/20");
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto p = dispensing::LoadRegisteredPrint(*d.conn, number, options, PrintButton::kRegistered, context);
    // The result may be empty and must be tested before it is used below. Leaving the loop here
    // still reaches Report, with whatever times were collected.
    if (!p) {
      state.SkipWithError("no prescription");
      break;
    }
    // The lines are passed as a plain pointer and stay owned by p, which is declared first and so
    // outlives print.
    const dispensing::PrescriptionPrint print =
        dispensing::BuildPrescriptionPrint(p->choice, options, p->header, p->lines.get(), d.conn.get());
    // The file is named after the part of the layout id behind its first slash, so later
    // iterations write over the same files.
    for (const printing::ReportDocument& doc : print.documents)
      printing::WriteReportPdf(doc, out.filePath(doc.layoutId.section(QLatin1Char('/'), 1) + QStringLiteral(".pdf")));
    ms.push_back(bench::Since(t0));
    if (print.documents.size() != 2) state.SkipWithError("not two layouts");
  }
  Report(state, ms);
}
BENCHMARK(BM_PrintFiveLines)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SalesCardYear(benchmark::State& state) {
  Data& d = Shared();
  const int lastDay = (d.rows - 1) / kPerDay;
  // A window of 360 days with both ends included. The default fill has only days 0 to 349, so the
  // start is held at 0 instead of becoming -10.
  const SalesCardRange range{DateOf(std::max(0, lastDay - 359)), DateOf(lastDay), 77};
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const SalesCardSums s = SumSalesCard(*d.conn, range);
    benchmark::DoNotOptimize(WaitingPrescriptions(*d.conn, range));
    ms.push_back(bench::Since(t0));
    state.counters["lines"] = s.lines;
  }
  Report(state, ms);
}
BENCHMARK(BM_SalesCardYear)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ControlChecksMonth(benchmark::State& state) {
  Data& d = Shared();
  const int lastDay = (d.rows - 1) / kPerDay;
  // Rounds down to a multiple of 30: day 349 gives 330, and the selection runs to day 359.
  const int monthStart = lastDay - lastDay % 30;
  const ControlSelection s{kInsurer, DateOf(monthStart), DateOf(monthStart + 29), ControlDateKind::kVisit};
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Both checks fall within one measurement, so the counters show their sum.
    benchmark::DoNotOptimize(ZeroGenericCodeLines(*d.conn, s));
    benchmark::DoNotOptimize(ShareMismatches(*d.conn, s));
    ms.push_back(bench::Since(t0));
  }
  Report(state, ms);
}
BENCHMARK(BM_ControlChecksMonth)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Laying out and painting the print's text needs a Qt GUI application, which must exist before
  // the first benchmark runs.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
