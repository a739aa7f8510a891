// The patient's bill summary at three years' scale: 150,000 registered sheet headers with
// two lines each (one line in three outside the coverage), one patient holding 200 sheets
// spread over the years, on SQLite (argument 0) and on the PostgreSQL server
// PHARMACY_BENCH_PG names (argument 1).  The summary is what F10 does with the archive
// narrowed to the patient's record number: the groups counted and summed and the
// out-of-coverage lines of the listed sheets taken (hospital::reports::SumBill), the
// summary row and header built; with the list, also the archive's list opened again in
// date and time order and read to its last sheet.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/hospital_fill.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/reports/core/bill_summary.h"
#include "hospital/sheet/core/schema.h"

namespace {

constexpr int kSheets = 150000;
constexpr int kDays = 3 * 360;
constexpr int kPatientEvery = kSheets / 200;  // the patient's sheets: one in 750
const QString kPatient = QStringLiteral("99999");

// Sheet i on day i·kDays/kSheets; every 750th the patient's (of one stay in three per
// year), the others of 20,000 patients; kinds "A" and now and then "B", one in thirty a
// return, one in seventy a single prescription.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  const QStringList columns = {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "SAATSA", "NUMEOP", "NBKHSH", "NB",
                               "COD",   "NK",     "N",      "P",      "R",      "TB",     "TT",     "SB",
                               "GHABEL", "HAGHFA", "JAMBAH", "BB",    "RNOSHK", "MARJOO", "TAKNOS", "STKMOV"};
  const QStringList lineColumns = {"NUMFA", "RADEF", "COD1", "NAME1", "NAMBER", "SALE", "SALTOT", "COD", "KHAREJ"};
  std::vector<QVariantList> rows, lines;
  rows.reserve(kSheets);
  lines.reserve(2 * kSheets);
  for (int i = 0; i < kSheets; ++i) {
    const qint64 numfa = i + 1;
    const int day = int(qint64(i) * kDays / kSheets);
    const bool ours = i % kPatientEvery == kPatientEvery / 2;
    const int patient = int((qint64(i / 6) * 7919) % 20000);
    const int seconds = 7 * 3600 + int((qint64(i) * 7727) % (14 * 3600));
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const qint64 stay = ours ? 900000 + day / 120 : 1 + i / 6;
    const qint64 amount = 100000 + (i % 17) * 1000;
    rows.push_back({numfa, numfa, bench::HospitalDay(day), bench::HospitalDay(day, ""), time, QStringLiteral("رضا کريمي"),
                    i % 9 == 4 ? QStringLiteral("اتاق عمل 1") : QStringLiteral("بخش داخلي"),
                    QStringLiteral("تامين اجتماعي"), stay, QStringLiteral("کريمي"), QStringLiteral("علي"),
                    ours ? kPatient : QString::number(10000 + 4 * patient + patient % 4), QString::number(1 + i % 2000),
                    bench::HospitalDay(std::max(0, day - i % 5)), bench::HospitalDay(std::min(kDays - 1, day + 3)),
                    QStringLiteral("09:30:00"), amount, qint64(5000), amount - 5000,
                    i % 9 == 4 ? QStringLiteral("B") : QStringLiteral("A"), 1 + (i / 6) % 30,
                    i % 30 == 11 ? QStringLiteral("مرجوعي") : QStringLiteral("عادي"),
                    i % 70 == 5 ? QStringLiteral("تک نسخه اي") : QStringLiteral("عادي"), 1});
    for (int radef = 1; radef <= 2; ++radef)
      lines.push_back({numfa, radef, qint64(100 + (i + radef) % 500), QStringLiteral("AMOXI"), QStringLiteral("2"),
                       qint64(25000), qint64(50000), stay,
                       (i + radef) % 3 == 0 ? QStringLiteral("K") : QStringLiteral("-")});
  }
  bench::InsertRows(conn, QStringLiteral("AA2"), columns, rows);
  bench::InsertRows(conn, QStringLiteral("AA22"), lineColumns, lines);
  tx.commit();
  bench::RefreshStatistics(conn, {"AA2", "AA22"});
}

db::Connection& Shared(bool postgres) {
  static std::unique_ptr<bench::BenchDatabase> sqlite, pg;
  return bench::FilledOnce(postgres ? pg : sqlite, QStringLiteral("hospital_bill_bench"), postgres,
                           {db::CoreMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()}, Fill);
}

hospital::ArchiveStatement PatientsList() {
  hospital::ArchiveFilter f;
  f.record = kPatient;
  return hospital::ArchiveSearch(f);
}

hospital::reports::BillSummary Summary(db::Connection& conn, const hospital::ArchiveStatement& listed) {
  hospital::reports::BillSummary s = hospital::reports::SumBill(conn, listed);
  if (s.inpatient.count + s.theatre.count + s.returns.count + s.single.count != 200)
    qFatal("the patient's 200 sheets were not summed");
  benchmark::DoNotOptimize(hospital::reports::BillSummaryRow(s, QStringLiteral("رضا کريمي"), nullptr));
  benchmark::DoNotOptimize(hospital::reports::BillSummaryHeader(s, {}));
  return s;
}

void BM_BillSummary(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const hospital::ArchiveStatement listed = PatientsList();
  bench::Timed(state, [&] { Summary(conn, listed); });
}
BENCHMARK(BM_BillSummary)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

// F10 whole: the summary and the archive's list of the patient opened again in date and
// time order, read by pages to its last sheet.
void BM_BillSummaryWithTheList(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const hospital::ArchiveStatement listed = PatientsList();
  db::Dataset list(&conn);
  list.setKeyTable(QStringLiteral("AA2"), QStringLiteral("NUMFA"));
  bench::Timed(state, [&] {
    Summary(conn, listed);
    list.close();
    list.clearBindings();
    list.setSql(listed.sql);
    for (const auto& [name, value] : listed.values) list.bind(name, value);
    list.open();
    benchmark::DoNotOptimize(hospital::ListedCount(conn, listed));
    list.last();
    benchmark::DoNotOptimize(list.value(QStringLiteral("NUMFA")));
  });
}
BENCHMARK(BM_BillSummaryWithTheList)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
