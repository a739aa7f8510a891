// The reception's reports at five years' scale on SQLite: 270,000 admissions (150 a day
// over 1,800 days) and 700,000 registered prescriptions (about 390 a day).  Measured: a
// year's physicians report from the selection to the report built for the viewer (its
// first page ready), the same year loaded into the day list, and a month's pharmacy cost
// list (about 12,000 prescriptions) built likewise.
// The database is built once and kept in PHARMACY_RECEPTION_REPORTS_BENCH_DB
// (/tmp/reception_reports_bench.db); delete it to build it again.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <memory>

#include "bench/bench_runs.h"
#include "clinic/core/reception_reports.h"
#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "printing/migrations.h"
#include "printing/report_service.h"

namespace {

constexpr int kAdmissions = 270000;
constexpr int kPerDay = 150;
constexpr int kPrescriptions = 700000;
constexpr int kDays = kAdmissions / kPerDay;  // 1,800: five years of twelve 30-day months

// The core migrations come first and the modules' follow in the order listed, the clinic's last.
std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {printing::PrintingMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                   dispensing::header::DispensingHeaderMigrations(), clinic::ClinicMigrations()})
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

// A counter as a table expression with the column i, running from 0 to count - 1. The recursion
// adds one while i is below the limit, hence the limit of count - 1: Series(3) stops at i < 2 and
// gives 0, 1, 2.
QString Series(int count) {
  return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
      .arg(count - 1);
}

// The date "yyyy/mm/dd" of day `day` (an SQL expression) from 1402/01/01.
QString DateOf(const QString& day) {
  // Pads to two digits by adding 100 and dropping the leading 1: 7 becomes 107, then "07".
  const QString two = QStringLiteral("SUBSTR(CAST(100 + %1 AS VARCHAR(3)), 2, 2)");
  // Integer division splits the day number: day 725 is year 1402 + 2, month 1 + 5 / 30 and day 1 +
  // 5, so 1404/01/06. The blank in "% 360" must stay, because "%36" would be read by QString::arg
  // as a place marker. The day expression is pasted into products and remainders, so callers pass
  // it in parentheses.
  return QStringLiteral("CAST(1402 + %1 / 360 AS VARCHAR(4)) || '/' || %2 || '/' || %3")
      .arg(day, two.arg(QStringLiteral("1 + (%1 % 360) / 30").arg(day)), two.arg(QStringLiteral("1 + %1 % 30").arg(day)));
}

// Rows and the marker setting are committed together, so a fill that is interrupted leaves no
// marker and the next start builds the database again.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  // Each day's 150 admissions fall into 15 groups of ten: i = 1234 is row 34 of day 8, giving
  // NUMBERPZ 4 and the date 1402/01/09. The twelve bound texts are matched to the question marks
  // by position, so a column moved in the SELECT needs its text moved in the list as well.
  conn.exec(QStringLiteral(
                "INSERT INTO \"PPDARMANGAH\" (\"NUMBERPZ\", \"NUMBARDAFTAR\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"RILATION\", "
                "\"CODMLI\", \"CN\", \"VAZEYT\", \"NOF\", \"NAMECO\", \"NAMEPZ\", \"NAMEPZB\", \"TAKHASOSPZ\", \"SHIFT\", "
                "\"medical_id\", \"pasword\", \"TAREFE\", \"grohcar\", \"MABLAGHKOL\", \"TRIKHP\", \"SAATP\", \"paziresh\", "
                "\"TOZIHAT\", \"VISITSHOD1\") "
                "SELECT (i % %1) / 10 + 1, CAST(1000 + (i * 7919) % 20000 AS VARCHAR(10)), ? || CAST(i % 97 AS VARCHAR(3)), "
                "? || CAST(i % 89 AS VARCHAR(3)), ?, '-', 20 + i % 50, ?, CASE WHEN i % 7 = 0 THEN ? ELSE ? END, ?, "
                "? || CAST(i % 10 AS VARCHAR(3)), ? || CAST(i % 10 AS VARCHAR(3)), ?, '1', '12000', '101', 250000, ?, "
                "20000, %2, '09:15:30', ?, '', '-' FROM %3")
                .arg(kPerDay)
                .arg(DateOf(QStringLiteral("(i / %1)").arg(kPerDay)), Series(kAdmissions)),
            {QStringLiteral("بيمار "), QStringLiteral("خانواده "), QStringLiteral("فرزند"), QStringLiteral("زن"),
             QStringLiteral("شرکت vov"), QStringLiteral("شرکت نفت"), QStringLiteral("شرکت پالايش نفت"),
             QStringLiteral("پزشک "), QStringLiteral("دکتر "), QStringLiteral("پزشک عمومي"),
             QStringLiteral("پزشک عمومي"), QStringLiteral("مريم احمدي")});
  // Multiplying before dividing spreads the rows evenly over the 1,800 days: i = 400 falls on day
  // 1 and the last row, 699,999, on day 1,799. The product passes a billion, which SQLite's 64-bit
  // integers hold easily.
  conn.exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"NOEFRO\", \"NUMEBK\", \"NUMEBB\", "
                           "\"JAMBAH\", \"GHABEL\") "
                           "SELECT i + 1, i + 1, %1, ?, ? || CAST(i % 97 AS VARCHAR(3)), ? || CAST(i % 89 AS VARCHAR(3)), "
                           "100000 + i % 5000, 30000 + i % 1000 FROM %2")
                .arg(DateOf(QStringLiteral("(i * %1 / %2)").arg(kDays).arg(kPrescriptions)), Series(kPrescriptions)),
            {QStringLiteral("تامين اجتماعي"), QStringLiteral("بيمار "), QStringLiteral("خانواده ")});
  // The marker Db() compares at start-up, here 970000. Changing either row count makes an existing
  // file mismatch and be rebuilt; a change to the row contents alone does not.
  db::WriteSetting(conn, QStringLiteral("bench/reception_reports_rows"), QString::number(kAdmissions + kPrescriptions));
  tx.commit();
  // Gives SQLite's planner statistics on the finished tables, which stay in the kept file for
  // later runs.
  conn.exec(QStringLiteral("ANALYZE"));
}

// Owned here for the whole process but released by CloseDatabase, which Qt calls while the
// application object is being destroyed, instead of waiting for static destruction after main.
std::unique_ptr<db::Connection> database;

void CloseDatabase() { database.reset(); }

// Opens the database on the first call and returns the same connection afterwards. A file whose
// marker does not match the present row counts is deleted and filled again, which also covers a
// file that has just been created.
db::Connection& Db() {
  if (database) return *database;
  qAddPostRoutine(CloseDatabase);
  QString path = qEnvironmentVariable("PHARMACY_RECEPTION_REPORTS_BENCH_DB");
  if (path.isEmpty()) path = QStringLiteral("/tmp/reception_reports_bench.db");
  // Used for the first opening and again after the file is deleted. The schema is brought up to
  // date each time, so the marker can be looked up even in a new file.
  auto open = [&] {
    database = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    if (!database->open()) qFatal("cannot open the benchmark database");
    db::UpgradeSchema(*database, Modules());
  };
  open();
  if (db::ReadSetting(*database, QStringLiteral("bench/reception_reports_rows")) !=
      QString::number(kAdmissions + kPrescriptions)) {
    // The connection has to go before the file does: an open one would hold on to the deleted
    // file, or prevent its removal on some systems.
    database.reset();
    QFile::remove(path);
    open();
    Fill(*database);
  }
  return *database;
}

// The bounds are written like the dates DateOf makes, zero-padded with the year first, so that
// comparing them as text agrees with the order of the days.
clinic::ReportFilter Period(const char* from, const char* to) {
  clinic::ReportFilter f;
  f.from = QString::fromLatin1(from);
  f.to = QString::fromLatin1(to);
  return f;
}

// As "گزارش" does: the selection into the dataset the layout reads, the report built.
int BuildChoice(db::Connection& conn, clinic::ReportSelection selection, const clinic::ReportFilter& f,
                const QString& layout, int* rows) {
  const clinic::ReportStatement st = clinic::SelectionStatement(selection, f);
  db::Dataset ds(&conn);
  ds.setSql(st.sql);
  // Values are bound by name, after the text is set and before the dataset opens.
  for (const auto& [name, value] : st.values) ds.bind(name, value);
  ds.setKeyTable(st.table, st.key);
  ds.open();
  printing::ReportRequest req;
  req.header(QStringLiteral("PPRIN1"), clinic::ReceptionReportHeader(QStringLiteral("داروخانه"), f.to, f.from, f.to,
                                                                      QStringLiteral("مريم احمدي")))
      .connection(&conn);
  // The dataset is passed to the report already open; the row count goes out through the pointer
  // and the page count is returned.
  const printing::ReportDocument doc = printing::BuildReport(layout, req, &ds, &conn);
  *rows = doc.rowCount;
  return int(doc.pages.size());
}

void BM_YearPhysiciansReport(benchmark::State& state) {
  // Fetched before the timing starts, so opening or building the database does not count towards
  // the report.
  db::Connection& conn = Db();
  int pages = 0, rows = 0;
  bench::Timed(state, [&] {
    // The year 1404 is the third of the five filled, days 720 to 1,079, and holds 360 x 150 =
    // 54,000 admissions before the selection narrows them. Each run overwrites the counts, so the
    // counters show the last one.
    pages = BuildChoice(conn, clinic::ReportSelection::kPhysicians, Period("1404/01/01", "1404/12/30"),
                        QStringLiteral("P/DARNANGH8"), &rows);
  });
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_YearPhysiciansReport)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_YearReceivedReport(benchmark::State& state) {
  db::Connection& conn = Db();
  int pages = 0, rows = 0;
  bench::Timed(state, [&] {
    pages = BuildChoice(conn, clinic::ReportSelection::kReceived, Period("1404/01/01", "1404/12/30"),
                        QStringLiteral("P/DARNANGH1"), &rows);
  });
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_YearReceivedReport)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_YearIntoTheDayList(benchmark::State& state) {
  db::Connection& conn = Db();
  size_t rows = 0;
  bench::Timed(state, [&] {
    // Same selection and period as the physicians report, so the two timings can be set side by
    // side: here the rows are only loaded, with no layout built.
    rows = clinic::SelectedAdmissions(conn, clinic::ReportSelection::kPhysicians, Period("1404/01/01", "1404/12/30")).size();
  });
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_YearIntoTheDayList)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MonthPharmacyCostList(benchmark::State& state) {
  db::Connection& conn = Db();
  int pages = 0, rows = 0;
  bench::Timed(state, [&] {
    // The sixth month of 1404 covers days 870 to 899, which receive 11,666 of the evenly spread
    // prescriptions.
    pages = BuildChoice(conn, clinic::ReportSelection::kPharmacyCosts, Period("1404/06/01", "1404/06/30"),
                        QStringLiteral("P/DARNANGH34-1"), &rows);
  });
  state.counters["rows"] = rows;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_MonthPharmacyCostList)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, which picks its platform plugin when constructed; this
  // one needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Builds or opens the database before any benchmark runs. The application object already exists,
  // and its destruction at the end of main triggers CloseDatabase.
  Db();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
