// The archive of registered prescriptions over 700,000 headers on SQLite (argument 0) and
// on the PostgreSQL server PHARMACY_BENCH_PG names (argument 1): F4 on today's list
// (opened on its last row), a date range with a surname prefix (first screen), the
// payable sum over a month, and the re-registration and the deletion of a prescription
// of five lines.  PHARMACY_ARCHIVE_ROWS changes the number of headers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_runs.h"
#include "bench/prescription_fill.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_filter.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace dispensing::archive;
using namespace dispensing::header;

// Sets how many headers share a date and, at 50 seconds apart, how far the times of one day reach:
// from 08:00:00 to 21:52:30.
constexpr int kPerDay = 1000;
// Day 709 in DateOf's numbering: 709 / 360 gives 1403, the remaining 349 days give month 12, and
// 709 % 30 gives day 20. The day's list, the registrations and the deletions all use this date.
const QString kToday = QStringLiteral("1403/12/20");

using bench::DateOf;

const QStringList& Surnames() {
  static const QStringList s = {QStringLiteral("رضايي"), QStringLiteral("محمدي"), QStringLiteral("احمدي"),
                                QStringLiteral("حسيني"), QStringLiteral("کريمي"), QStringLiteral("موسوي"),
                                QStringLiteral("جعفري"), QStringLiteral("صادقي"), QStringLiteral("نوري"),
                                QStringLiteral("قاسمي")};
  return s;
}

struct Archive : bench::BenchDatabase {
  // Fees and drugs are filled before the headers; the registrations measured further down work on
  // the same database.
  explicit Archive(bool postgres)
      : bench::BenchDatabase(QStringLiteral("archive_bench"), postgres,
                             {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                              dispensing::DispensingMigrations(), DispensingHeaderMigrations(), ArchiveMigrations()}) {
    bench::FillFeesAndDrugs(*conn);
    db::Transaction tx(*conn);
    // The headers, ending today, a block of rows per statement.
    const int rows = qEnvironmentVariableIsSet("PHARMACY_ARCHIVE_ROWS")
                         ? qEnvironmentVariableIntValue("PHARMACY_ARCHIVE_ROWS")
                         : 700000;
    // Rounds up, so a last day that is only partly filled still counts: 1,500 rows need 2 days.
    const int days = (rows + kPerDay - 1) / kPerDay;
    const int firstDay = 720 - days + 1 - 10;  // today is day 709 (1403/12/20)
    constexpr int kBlock = 50;
    // Thirteen marks, one for each column of the INSERT below. A column added there needs a mark
    // here and a value in the same position of v.
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int first = 0; first < rows; first += kBlock) {
      QStringList marks;
      QVariantList v;
      // The last block may be short, which works because the statement is put together anew for
      // each block: 120 rows go in as 50, 50 and 20.
      for (int i = first; i < std::min(rows, first + kBlock); ++i) {
        const QString date = DateOf(firstDay + i / kPerDay);
        // Seconds after 08:00 within the day: header 75 of a day gets 3,750 seconds, which is
        // written as 09:02:30.
        const int second = (i % kPerDay) * 50;
        marks << row;
        // The date is stored twice, with slashes in TARIKS and as bare digits in TARIK1. The
        // surname carries a number from 0 to 96, which gives the surname search prefixes of
        // differing width to narrow by.
        v << (i + 1) << (i + 1) << date << QString(date).remove(QLatin1Char('/'))
          << QStringLiteral("%1:%2:%3").arg(8 + second / 3600, 2, 10, QLatin1Char('0'))
                 .arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'))
          << QStringLiteral("رضا کريمي") << (i % 7 == 0 ? QStringLiteral("مرجوعي30") : QStringLiteral("OTC"))
          << Surnames()[i % Surnames().size()] + QString::number(i % 97) << QStringLiteral("علي")
          << qint64(100000 + i % 1000) << qint64(30000 + i % 500) << QStringLiteral("-") << 7;
      }
      conn->exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"TARIK1\", \"SAATSA\", "
                                "\"NUMEOP\", \"NOEFRO\", \"NUMEBB\", \"NUMEBK\", \"JAMTOT\", \"GHABEL\", \"DRYFT\", "
                                "\"OPRUID\") VALUES ") +
                     marks.join(QLatin1Char(',')),
                 v);
    }
    // The headers above were numbered here, from 1 to rows, so PRIMAR is set by hand to the
    // highest NUMFA in use.
    conn->exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {rows});
    tx.commit();
    // Runs after the commit, when the tables hold their final rows, so that the statements
    // measured are planned with matching statistics.
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

// The database of the backend a run names, filled at its first run.
Archive& Shared(benchmark::State& state) {
  static std::unique_ptr<Archive> sqlite, postgres;
  // A reference to the slot and not a copy, so the assignment below fills the static. The other
  // backend's database is not built until a run asks for it, and callers check for the server
  // first.
  std::unique_ptr<Archive>& a = state.range(0) ? postgres : sqlite;
  if (!a) a = std::make_unique<Archive>(state.range(0) != 0);
  state.SetLabel(state.range(0) ? "PostgreSQL" : "SQLite");
  return *a;
}

RegistrationHeader Header() {
  RegistrationHeader h;
  // The same operator as in the AddWorkLines calls and in the UPDATE of the re-registration; the
  // three must change together.
  h.operatorId = 7;
  h.operatorName = QStringLiteral("رضا کريمي");
  h.date = kToday;
  h.time = QStringLiteral("10:15:00");
  h.saleType = QStringLiteral("خدمات درماني -كاركنان دولت");
  h.feePayer = payer::kInsured;
  h.insuredPercent = QStringLiteral("30");
  h.familyName = QStringLiteral("رضايي");
  h.pharmacyKind = kPharmacyRegular;
  return h;
}

// Opens the list as the archive does: the statement, the row count, the current row.
int OpenList(db::Dataset& d, const ArchiveConditions& c, bool toLast) {
  // The dataset is reused from one iteration to the next, so the values bound for the last
  // statement are cleared before the new one is set.
  d.close();
  d.clearBindings();
  d.setSql(ArchiveListSql(c));
  for (const auto& [name, value] : c.values) d.bind(name, value);
  d.open();
  const int n = d.recordCount();
  if (toLast) d.last();
  return n;
}

// The database and the dataset are made ready before the loop. Each iteration then measures
// building the conditions, opening, counting and moving to the last row; an empty list is reported
// as an error because it would measure nothing.
void BM_TodayList(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) != 0)) return;
  Archive& a = Shared(state);
  db::Dataset d(a.conn.get());
  d.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int n = OpenList(d, DayConditions(kToday), true);
    ms.push_back(bench::Since(t0));
    if (n == 0) state.SkipWithError("no prescriptions today");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_TodayList)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

// Does not go through OpenList, because that also counts the whole result, while this measures
// only the time until the first rows are there.
void BM_RangeAndSurname(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) != 0)) return;
  Archive& a = Shared(state);
  db::Dataset d(a.conn.get());
  d.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  ArchiveFilter f;
  f.fromDate = QStringLiteral("14031101");
  f.toDate = QStringLiteral("14031130");
  // The second surname followed by 1 matches the numbers 1 and 10 to 19, which is 11 of 97. Of the
  // 30,000 headers the default fill has in this month, about 340 fit.
  f.surname = QStringLiteral("محمدي1");
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ArchiveConditions c = BuildArchiveConditions(a.conn->dialect(), f, ArchiveTrigger::kField);
    d.close();
    d.clearBindings();
    d.setSql(ArchiveListSql(c));
    for (const auto& [name, value] : c.values) d.bind(name, value);
    d.open();  // the first screen
    ms.push_back(bench::Since(t0));
    if (d.fetchedCount() == 0) state.SkipWithError("nothing found");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_RangeAndSurname)->Arg(0)->Arg(1)->Iterations(50)->Unit(benchmark::kMillisecond);

// Building the conditions is part of the measured time. With the default fill the range covers 30
// days of 1,000 headers each.
void BM_MonthSum(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) != 0)) return;
  Archive& a = Shared(state);
  ArchiveFilter f;
  f.fromDate = QStringLiteral("14031101");
  f.toDate = QStringLiteral("14031130");
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ArchiveSums s =
        SumArchive(*a.conn, BuildArchiveConditions(a.conn->dialect(), f, ArchiveTrigger::kField));
    ms.push_back(bench::Since(t0));
    if (s.count == 0) state.SkipWithError("nothing summed");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_MonthSum)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// One prescription is registered before the loop and then edited again and again under the same
// number. It stays in the shared database afterwards.
void BM_ReRegisterFiveLines(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) != 0)) return;
  Archive& a = Shared(state);
  std::vector<double> ms;
  int seed = 0;
  bench::AddWorkLines(*a.conn, 7, seed);
  const qint64 number = RegisterPrescription(*a.conn, Header()).number;
  for (auto _ : state) {
    // Loading the prescription and changing it are preparation, so they stay outside both the
    // library's clock and t0.
    state.PauseTiming();
    const LoadedPrescription p = LoadPrescription(*a.conn, number, 7, QStringLiteral("رضا کريمي"), LoadMode::kEdit);
    // Comes after the load, since it changes the operator's work lines in C that are about to be
    // registered. The quantity runs 2, 3, 1, 2 and so on, so each edit differs from the one
    // before.
    a.conn->exec(QStringLiteral("UPDATE \"C\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = 7"), {QString::number(1 + ++seed % 3)});
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // The edit number has to be the one this iteration's load returned.
    const EditResult r = ReRegisterPrescription(*a.conn, {number, p.editNo, Header()});
    ms.push_back(bench::Since(t0));
    if (!r.done()) state.SkipWithError("not re-registered");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_ReRegisterFiveLines)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

// A deletion uses up its prescription, so each iteration first registers a new one with the clock
// stopped. Only the call to DeletePrescription is measured.
void BM_DeleteFiveLines(benchmark::State& state) {
  if (bench::SkipWithoutPostgres(state, state.range(0) != 0)) return;
  Archive& a = Shared(state);
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::AddWorkLines(*a.conn, 7, ++seed);
    const qint64 number = RegisterPrescription(*a.conn, Header()).number;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const EditResult r = DeletePrescription(
        *a.conn, {number, 0, QStringLiteral("مدير"), kToday, QStringLiteral("11:00:00")});
    ms.push_back(bench::Since(t0));
    if (!r.done()) state.SkipWithError("not deleted");
  }
  bench::Report(state, ms);
}
BENCHMARK(BM_DeleteFiveLines)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
