// A registered hospital sheet of 30 lines among 150,000 sheets and 1.2 million lines:
// its review (F8) and the edit's load (F7) into the operator's work rows, its
// re-registration (F1 of the edit, one count changed) and its deletion (F3, "بله") with
// the stock given back and the header logged; on SQLite (argument 0) and on the
// PostgreSQL server PHARMACY_BENCH_PG names (argument 1).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_edit.h"

namespace {

// Times four operations on a stored sheet: review, load for edit, re-registration and deletion.
// Every benchmark takes its database from Shared, which creates and fills it on first use, and
// gets its sheet from RegisterThirtyLines, outside the measured span. One library call is then
// clocked per round into a vector that goes to bench::Report, while Counters adds the statement
// and exchange counts. The databases outlive the single benchmark, so sheets registered by one are
// still stored when the next runs, and all of them work under the same operator, kOwner.
constexpr int kSheets = 150000;
constexpr int kLinesPerSheet = 8;
constexpr int kGoods = 5000;
constexpr int kLines = 30;  // the sheet reviewed, edited and deleted
const QString kWard = QStringLiteral("بخش داخلي");
const goods::WorkOwner kOwner{7, QStringLiteral("رضا کريمي")};

// One filled database together with the key of the stay that the benchmark's own sheets are
// registered for. The stay is 0 until Fill has inserted it, so RegisterThirtyLines may only be
// called on a Hospital that came through Shared.
struct Hospital {
  std::unique_ptr<bench::BenchDatabase> db;
  qint64 stay = 0;
};
// Kept at namespace scope, not as statics inside Shared, so that CloseDatabases can reach them.
std::unique_ptr<Hospital> pgHospital, sqliteHospital;

// Runs from QCoreApplication's destructor, so the databases are released then and not left to
// static destruction after main has returned.
void CloseDatabases() {
  sqliteHospital.reset();
  pgHospital.reset();
}

// Three years of sheets (150,000, of 8 lines each, 1.2 million lines) made by the database
// itself, over 25,000 stays, and one admitted stay for the sheets of the benchmark.
void Fill(Hospital& h) {
  db::Connection& conn = *h.db->conn;
  db::Transaction tx(conn);
  bench::InsertGoods(conn, kGoods);
  // Month and day are zero-padded by adding 101 and cutting off the leading digit: for sheet 4340,
  // 4340 / 4200 is 1, so 102 gives month '02', and 4340 / 140 % 30 is 1, so the day is '02' as
  // well. The stay 1 + i / 6 groups consecutive sheets, 6 to 11 all falling on stay 2. The last
  // 6,000 sheets get '-' in TT, the others a date. The single arg() fills both places where %1
  // stands.
  conn.exec(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
      "INSERT INTO \"AA2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"TARIK1\", \"SAATSA\", \"NUMEOP\", \"NBKHSH\", \"NB\", "
      "\"COD\", \"NK\", \"N\", \"P\", \"R\", \"TB\", \"T\", \"TT\", \"SB\", \"GHABEL\", \"HAGHFA\", \"JAMBAH\", \"BB\", "
      "\"MARJOO\", \"TAKNOS\", \"LEISTJ\", \"RNOSHK\", \"STKMOV\") "
      "SELECT i, i, '14' || CAST(2 + i / 50000 AS VARCHAR(2)) || '/' || SUBSTR(CAST(101 + (i / 4200) % 12 AS VARCHAR(3)), 2, 2) "
      "|| '/' || SUBSTR(CAST(101 + (i / 140) % 30 AS VARCHAR(3)), 2, 2), "
      "'14' || CAST(2 + i / 50000 AS VARCHAR(2)) || SUBSTR(CAST(101 + (i / 4200) % 12 AS VARCHAR(3)), 2, 2) "
      "|| SUBSTR(CAST(101 + (i / 140) % 30 AS VARCHAR(3)), 2, 2), '10:00:00', 'اپراتور', 'بخش داخلي', 'تامين اجتماعي', "
      "1 + i / 6, 'احمدي', 'علي', CAST(10000 + i / 6 AS VARCHAR(10)), '1', '1402/01/01', '3', "
      "CASE WHEN i > %1 - 6000 THEN '-' ELSE '1403/12/29' END, '09:30:00', 200000, 0, 200000, 'A', 'عادي', 'عادي', "
      "'غيرجانبي', 1 + i % 6, 1 FROM n")
                .arg(kSheets));
  conn.exec(QStringLiteral(
      "WITH RECURSIVE q(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM q WHERE k < %1) "
      "INSERT INTO \"AA22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"SALE\", \"SALTOT\", "
      "\"ANTGAL\", \"GROHKA\", \"COD\", \"STAR\", \"R\", \"NK\", \"N\", \"P\", \"NBKHSH\", \"NB\", \"TB\", \"SB\", \"TARIKH\", "
      "\"SAAT\", \"TARIK1\", \"BB\", \"T\", \"MARJOO\", \"TAKNOS\", \"KHAREJ\", \"TARKEB\", \"ARTICL\") "
      "SELECT h.\"NUMFA\", q.k, 1 + (h.\"NUMFA\" * 31 + q.k * 17) % %2, 'DRUG', 'TAB', '5MG', 2, 12500, 25000, "
      "'داروخانه فرعي2', 'دارو', h.\"COD\", '*', h.\"R\", h.\"NK\", h.\"N\", h.\"P\", h.\"NBKHSH\", h.\"NB\", h.\"TB\", "
      "h.\"SB\", h.\"TARIKS\", h.\"SAATSA\", h.\"TARIK1\", 'A', '3', 'عادي', 'عادي', '-', '-', '-' "
      "FROM \"AA2\" h CROSS JOIN q ORDER BY h.\"NUMFA\", q.k")
                .arg(kLinesPerSheet)
                .arg(kGoods));
  // The headers above were inserted with explicit numbers, so PRIMAR is brought to the highest of
  // them, 150,000.
  conn.exec(QStringLiteral("UPDATE \"AAAAA\" SET \"PRIMAR\" = ?"), {kSheets});
  // No COD is given; the one the database assigns is returned and kept for RegisterThirtyLines.
  // The ward equals that function's target, and the admission on 1404/12/01 lies before its sheet
  // date of 1404/12/05.
  h.stay = db::InsertRow(conn, QStringLiteral("A"),
                         {{"R", "1"}, {"P", QStringLiteral("99999")}, {"NK", QStringLiteral("احمدي")},
                          {"N", QStringLiteral("علي")}, {"T", "3"}, {"NB", QStringLiteral("تامين اجتماعي")},
                          {"B", kWard}, {"TB", QStringLiteral("1404/12/01")}, {"SB", QStringLiteral("08:30:00")},
                          {"STAR", QStringLiteral("*")}},
                         QStringLiteral("COD"))
               .toLongLong();
  tx.commit();
  // The tables have just gone from empty to their full size, so the planner's statistics are
  // refreshed after the commit; a dialect that returns an empty statement needs nothing run.
  for (const char* t : {"A", "AA2", "AA22", "D"}) {
    const QString analyse = conn.dialect().refreshStatistics(QStringLiteral("\"%1\"").arg(QLatin1String(t)));
    if (!analyse.isEmpty()) conn.exec(analyse);
  }
}

// Filling is lazy and happens once per backend, so a run filtered to argument 0 never builds the
// PostgreSQL database. The fill time is logged separately and enters no benchmark's samples.
Hospital& Shared(bool postgres) {
  // The comma expression makes the static's one-time initialisation register the closing routine,
  // so later calls do not register it again.
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<Hospital>& h = postgres ? pgHospital : sqliteHospital;
  if (!h) {
    h = std::make_unique<Hospital>();
    h->db = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("hospital_edit_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), app::AppMigrations(),
                                                          goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                                          hospital::HospitalMigrations()});
    const auto t0 = std::chrono::steady_clock::now();
    Fill(*h);
    qInfo("%s filled in %.1f s", postgres ? "PostgreSQL" : "SQLite", bench::Since(t0) / 1000);
  }
  return *h;
}

// A 30-line sheet registered as the screen registers it (untimed).
qint64 RegisterThirtyLines(Hospital& h, int seed) {
  db::Connection& conn = *h.db->conn;
  {
    // The block ends this transaction before RegisterSheet uses the same connection; by then the
    // work rows are committed.
    db::Transaction tx(conn);
    for (int i = 0; i < kLines; ++i) {
      // Steps of 13 keep the 30 codes distinct, as 29 × 13 = 377 is far below kGoods, and the seed
      // shifts the whole range. Seed 1 gives codes 38, 51 and so on up to 415.
      const qint64 cod1 = 1 + (seed * 37 + i * 13) % kGoods;
      db::InsertRow(conn, QStringLiteral("AA"),
                    {{"OPRUID", kOwner.id}, {"OPRATO", kOwner.name}, {"RADEF", i + 1}, {"COD1", cod1},
                     {"NAME1", QStringLiteral("DRUG %1").arg(cod1 - 1)}, {"FORM", "TAB"}, {"DOZ", "5MG"},
                     {"NAMBER", "2"}, {"SALE", 45000}, {"SALTOT", 90000}, {"ANTGAL", hospital::kMainPharmacy},
                     {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", "-"}, {"KHAREJ", "-"}, {"TARKEB", "-"},
                     {"MARJOO", QStringLiteral("عادي")}, {"TAKNOS", QStringLiteral("عادي")}, {"AHKTELAF", 0}});
    }
    tx.commit();
  }
  hospital::SheetHeaderInput in;
  in.kind = hospital::kWardSheet;
  in.target = kWard;
  in.stay = h.stay;
  in.date = QStringLiteral("1404/12/05");
  // The same day as in.date without the slashes; the two must be changed together.
  in.dateDigits = QStringLiteral("14041205");
  in.time = QStringLiteral("10:15:00");
  in.operatorName = kOwner.name;
  const hospital::SheetRegistration r = hospital::RegisterSheet(conn, kOwner, in);
  // Without a sheet number the callers have nothing to measure, so the whole run is aborted here,
  // not just one benchmark skipped.
  if (!r.registered()) qFatal("the benchmark's sheet was not registered: %s", qPrintable(r.message));
  return r.number;
}

// Gives the difference from the snapshot passed in. The callers retake that snapshot in each
// round, so the counters describe the last round alone, not a total. Call it before anything else
// is executed on the connection, or those statements are counted too.
void Counters(benchmark::State& state, db::Connection& conn, quint64 statements, quint64 exchanges) {
  state.counters["statements"] = double(conn.statementCount() - statements);
  state.counters["exchanges"] = double(conn.exchangeCount() - exchanges);
}

void BM_ReviewThirtyLines(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  // Has to come before Shared, which would otherwise set out to create the PostgreSQL database.
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Hospital& h = Shared(pg);
  db::Connection& conn = *h.db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const qint64 number = RegisterThirtyLines(h, 1);
  std::vector<double> ms;
  quint64 s0 = 0, e0 = 0;
  for (auto _ : state) {
    s0 = conn.statementCount(), e0 = conn.exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<hospital::StoredSheet> s = hospital::ReviewSheet(conn, kOwner, number);
    ms.push_back(bench::Since(t0));
    // Checked after the sample is taken, so the check costs no measured time. A missing sheet or a
    // line count other than 30 marks the benchmark as failed.
    if (!s || s->lineCount != kLines) state.SkipWithError("not reviewed");
  }
  Counters(state, conn, s0, e0);
  bench::Report(state, ms);
  // Comes after Counters so that its statements stay out of the figures. The next benchmark writes
  // work rows for the same operator.
  hospital::LeaveStoredSheet(conn, kOwner);
}
// The fixed iteration count also makes the library call the function once per argument. Left to
// find its own count it would call it repeatedly, registering a further sheet each time.
BENCHMARK(BM_ReviewThirtyLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_LoadThirtyLinesForEdit(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Hospital& h = Shared(pg);
  db::Connection& conn = *h.db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const qint64 number = RegisterThirtyLines(h, 2);
  std::vector<double> ms;
  quint64 s0 = 0, e0 = 0;
  // Loading the same number over and over is possible because nothing is re-registered in between.
  for (auto _ : state) {
    s0 = conn.statementCount(), e0 = conn.exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::SheetEditLoad l = hospital::LoadSheetForEdit(conn, kOwner, number);
    ms.push_back(bench::Since(t0));
    if (!l.loaded() || l.sheet.lineCount != kLines) state.SkipWithError("not loaded");
  }
  Counters(state, conn, s0, e0);
  bench::Report(state, ms);
  hospital::LeaveStoredSheet(conn, kOwner);
}
BENCHMARK(BM_LoadThirtyLinesForEdit)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(200)->Unit(benchmark::kMillisecond);

// The edit's load (untimed), one line's count changed, F1.
void BM_ReRegisterThirtyLines(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Hospital& h = Shared(pg);
  db::Connection& conn = *h.db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const qint64 number = RegisterThirtyLines(h, 3);
  std::vector<double> ms;
  quint64 s0 = 0, e0 = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Reloaded in every round, since the edition handed back below must be that of the sheet as it
    // now stands, after the previous round's re-registration.
    const hospital::SheetEditLoad l = hospital::LoadSheetForEdit(conn, kOwner, number);
    // The count cycles through 2, 3, 1, so two successive rounds never write the same value.
    conn.exec(QStringLiteral("UPDATE \"AA\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = ? AND \"RADEF\" = 7"),
              {1 + ++round % 3, kOwner.id});
    hospital::SheetEditInput in;
    in.number = number;
    in.edition = l.sheet.edition;
    in.date = l.sheet.header.value(QStringLiteral("TARIKS")).toString();
    in.time = l.sheet.header.value(QStringLiteral("SAATSA")).toString();
    in.operatorName = l.sheet.header.value(QStringLiteral("NUMEOP")).toString();
    in.editor = kOwner.name;
    in.editDate = QStringLiteral("1404/12/06");
    in.editTime = QStringLiteral("11:00:00");
    state.ResumeTiming();
    // Snapshot and clock start only after the load and the update, so neither is counted nor
    // timed.
    s0 = conn.statementCount(), e0 = conn.exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::SheetChange r = hospital::ReRegisterSheet(conn, kOwner, in);
    ms.push_back(bench::Since(t0));
    if (!r.done()) state.SkipWithError("not re-registered");
  }
  Counters(state, conn, s0, e0);
  bench::Report(state, ms);
}
BENCHMARK(BM_ReRegisterThirtyLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

// A 30-line sheet registered (untimed), then deleted.
void BM_DeleteThirtyLines(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Hospital& h = Shared(pg);
  db::Connection& conn = *h.db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  std::vector<double> ms;
  quint64 s0 = 0, e0 = 0;
  int seed = 10;
  for (auto _ : state) {
    state.PauseTiming();
    // Deletion uses up its sheet, so every round registers a new one. The seeds run from 11 to
    // 110, apart from the 1, 2 and 3 used above, and even the last one's highest code, 1 + 4070 +
    // 377 = 4448, stays below kGoods without wrapping.
    const qint64 number = RegisterThirtyLines(h, ++seed);
    state.ResumeTiming();
    s0 = conn.statementCount(), e0 = conn.exchangeCount();
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::SheetChange r = hospital::DeleteSheet(
        conn, kOwner, number, 0, {kOwner.name, QStringLiteral("1404/12/06"), QStringLiteral("11:30:00")});
    ms.push_back(bench::Since(t0));
    if (!r.done()) state.SkipWithError("not deleted");
  }
  Counters(state, conn, s0, e0);
  bench::Report(state, ms);
}
BENCHMARK(BM_DeleteThirtyLines)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
