// The month's claims of one contract at five years' scale on SQLite: 700,000 registered
// prescriptions of 5 lines (3.5 million), about 5,000 a month under the contract.  The
// submission file of that month, and the insurance report's selection with its pages.
// PHARMACY_CLAIMS_ROWS changes the number of prescriptions.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/claims/core/insurance_report.h"
#include "dispensing/claims/core/submission_file.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace dispensing::claims;

constexpr int kGoods = 2000;
constexpr int kLines = 5;
constexpr int kMonths = 60;
const QString kContract = QStringLiteral("تامين اجتماعي-بيماران عادي");
const QString kOther = QStringLiteral("OTC");

struct Claims {
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;
  int perMonth = 0;

  Claims() {
    conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("c.db"))));
    if (!conn->open()) qFatal("cannot open the benchmark database");
    for (const auto& m : {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                          dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                          ClaimsMigrations()})
      db::UpgradeSchema(*conn, m);
    // A variable set to something other than a number reads as 0; perMonth is then 0 too, but the
    // fill loop never runs, so nothing divides by it.
    const int rows = qEnvironmentVariableIsSet("PHARMACY_CLAIMS_ROWS") ? qEnvironmentVariableIntValue("PHARMACY_CLAIMS_ROWS")
                                                                       : 700000;
    // Rounded up, so that i / perMonth stays below kMonths: 700,000 rows give 11,667 a month, and
    // the last row, 699,999, falls in month 59. Rounded down, the remainder would spill into a
    // 61st month.
    perMonth = (rows + kMonths - 1) / kMonths;
    db::Transaction tx(*conn);
    for (int i = 0; i < kGoods; ++i)
      db::InsertRow(*conn, QStringLiteral("D"),
                    {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"COD5", QString::number(10000 + i)}});
    // These numbers follow the same pattern as the prescriptions' NUMBEM below, which runs over
    // 60,000 values. In each full cycle 50,000 prescriptions find their row here and 10,000 find
    // none.
    for (int i = 0; i < 50000; ++i)
      db::InsertRow(*conn, QStringLiteral("AAA"),
                    {{"FORM1", QString::number(1000000000LL + i * 7)}, {"DOZ1", QStringLiteral("1360/01/01")}});
    // Forty prescriptions make one pair of statements, with 40 × 14 = 560 and 40 × 5 × 9 = 1,800
    // bound values. SQLite limits the values of one statement, so a larger block has to stay
    // within that limit.
    constexpr int kBlock = 40;
    for (int first = 0; first < rows; first += kBlock) {
      QStringList heads, lines;
      QVariantList hv, lv;
      for (int i = first; i < std::min(rows, first + kBlock); ++i) {
        const int month = i / perMonth;
        // Eight digits with zeros filled in, so that comparing the text compares the dates. Month
        // index 30 gives 1399 + 30 / 12 = 1401 and 1 + 30 % 12 = 7, hence 140107; the days run
        // from 01 to 29.
        const QString date = QStringLiteral("%1%2%3")
                                 .arg(1399 + month / 12)
                                 .arg(1 + month % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + (i % perMonth) % 29, 2, 10, QLatin1Char('0'));
        // Three in seven under the contract: about 5,000 a month.
        const QString sale = i % 7 < 3 ? kContract : kOther;
        heads << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        hv << (i + 1) << (i + 1) << date << date << date << sale << QStringLiteral("علي")
           << QString::number(1000000000LL + (i % 60000) * 7) << QStringLiteral("12") << QStringLiteral("م-1234")
           << qint64(100000) << qint64(30000) << qint64(70000) << qint64(9995);
        // The five lines add up to their head: 5 × 20,000 = 100,000 in all, split into 5 × 14,000
        // = 70,000 and 5 × 6,000 = 30,000. Change the amounts in both places together. The goods
        // code stays within 1 to kGoods; for i = 3 and l = 2 it is 1 + 47 = 48.
        for (int l = 0; l < kLines; ++l) {
          lines << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
          lv << (i + 1) << (l + 1) << (1 + (i * 7 + l * 13) % kGoods) << QStringLiteral("-") << QStringLiteral("1")
             << 2 << qint64(20000) << qint64(14000) << qint64(6000);
        }
      }
      conn->exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIWW\", \"TARIK1\", \"TARIAT\", "
                                "\"NOEFRO\", \"NUMEBK\", \"NUMBEM\", \"NUMSAF\", \"NUNZAM\", \"JAMBEM\", \"SAHMBE\", "
                                "\"SAHMSA\", \"HAGHFA\") VALUES ") +
                     heads.join(QLatin1Char(',')),
                 hv);
      conn->exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"ARTICL\", \"TAGHAZ\", "
                                "\"NAMBER\", \"SALTOT\", \"SAHMSA\", \"SAHMBE\") VALUES ") +
                     lines.join(QLatin1Char(',')),
                 lv);
    }
    tx.commit();
    // Gathers the statistics SQLite's planner chooses indexes by, so it has to come after the rows
    // are in.
    conn->exec(QStringLiteral("ANALYZE"));
  }

  // A month in the middle of the five years.
  ClaimChoice month() const {
    // Month index 30 of the fill, prescriptions 350,010 to 361,676 at the default size. A much
    // smaller PHARMACY_CLAIMS_ROWS still reaches it, since perMonth shrinks with the row count.
    ClaimChoice c;
    c.contract = kContract;
    c.from = QStringLiteral("14010701");
    c.to = QStringLiteral("14010731");
    return c;
  }
};

// Built on the first call, which each benchmark makes before its loop, so the long fill is not in
// the measured time. Both benchmarks read the same database.
Claims& Shared() {
  static Claims c;
  return c;
}

void BM_SubmissionFileOfAMonth(benchmark::State& state) {
  Claims& c = Shared();
  const SubmissionContract contract{kContract, "5501", "AB12CD", "103", "NOS1", QStringLiteral("مشترک"), "70", "30"};
  SubmissionOptions options;
  options.lowerFee = QStringLiteral("10000");
  int count = 0;
  for (auto _ : state) {
    const SubmissionOutcome out = BuildSubmissionFile(*c.conn, contract, c.month(), options);
    if (!out.ok()) state.SkipWithError(out.message.toStdString().c_str());
    count = out.prescriptions;
    benchmark::DoNotOptimize(out.bytes.size());
  }
  state.counters["prescriptions"] = count;
}
BENCHMARK(BM_SubmissionFileOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsuranceReportOfAMonth(benchmark::State& state) {
  Claims& c = Shared();
  int count = 0;
  for (auto _ : state) {
    // Part of the measured time: the pages are numbered first, then the same month is selected.
    NumberReportPages(*c.conn, c.month());
    const ClaimCondition s = SelectionStatement(c.month());
    db::Dataset ds(c.conn.get());
    // Here s.where is handed over as the dataset's whole SQL text, and its named values are bound
    // before the open.
    ds.setSql(s.where);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    count = ds.recordCount();
  }
  state.counters["prescriptions"] = count;
}
BENCHMARK(BM_InsuranceReportOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The application object comes first, because QtSql needs it to load its database drivers;
// Initialize then takes the benchmark library's own options out of argv.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
