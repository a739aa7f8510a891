// The physician's desk at five years' scale (270,000 admissions, 150 a day over 1,800
// days, ten physicians): each of the four lists of the day, the number and booklet
// searches, the booklet over every day and the family-name search over every day; a new
// page saved (encode, write, rename, visit mark); and the monitor's refresh of 20 rows.
// SQLite (argument 0) and the PostgreSQL server PHARMACY_BENCH_PG names (argument 1).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "clinic/core/desk.h"
#include "clinic/core/pages.h"
#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

// 270,000 / 150 gives 1,800 days, the years 1402 to 1406. Fill multiplies the counter by 7919 in
// PostgreSQL's 32-bit integers: the largest product, 269,999 * 7919 = 2,138,122,081, still fits,
// but more than 271,182 admissions would overflow.
constexpr int kAdmissions = 270000;
// With ten physicians this gives each of them the queue numbers 1 to 15 every day, the range the
// number search in BM_DeskSearch goes through.
constexpr int kPerDay = 150;
constexpr int kPhysicians = 10;
constexpr int kNames = 20000;
// Day 1,701 of the fill (twelve 30-day months a year from 1402/01/01).
const QString kToday = QStringLiteral("1406/09/22");
// Both names must equal what Fill writes for i % 10 = 3, or the lists of the day find nothing of
// his.
const clinic::DeskPhysician kPhysician{QStringLiteral("پزشک 3"), QStringLiteral("دکتر 3")};

std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {dispensing::DispensingMigrations(), clinic::ClinicMigrations(), clinic::DeskMigrations()})
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

void Fill(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  // Either form yields a table n with one column i from 0 to kAdmissions - 1, so the INSERT below
  // is the same text for both databases.
  const QString series =
      pg ? QStringLiteral("generate_series(0, %1) AS n(i)").arg(kAdmissions - 1)
         : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
               .arg(kAdmissions - 1);
  const QString text = QStringLiteral("CAST(%1 AS VARCHAR(20))");
  // Pads to two digits: 9 becomes 109, and the two characters from the second on are 09.
  const QString two = QStringLiteral("SUBSTR(CAST(100 + %1 AS VARCHAR(3)), 2, 2)");
  const QString day = QStringLiteral("(i / %1)").arg(kPerDay);
  // Integer division splits the day number. Admission 255,150 is of day 1701: 1701 / 360 = 4 gives
  // 1406, the remainder 261 / 30 = 8 gives month 09, and 1701 % 30 = 21 gives day 22, which is
  // kToday.
  const QString date = QStringLiteral("CAST(1402 + %1 / 360 AS VARCHAR(4)) || '/' || %2 || '/' || %3")
                           .arg(day, two.arg(QStringLiteral("1 + (%1 % 360) / 30").arg(day)),
                                two.arg(QStringLiteral("1 + %1 % 30").arg(day)));
  db::Transaction tx(conn);
  // The booklet number and the family name take the same number, 1000 to 20,999, each value on 13
  // or 14 admissions. Admission 255,153 gets queue number 1, physician 3, booklet 17607 and the
  // visited mark, being divisible by 3. The bound values must stay in the order of the question
  // marks.
  conn.exec(QStringLiteral(
                "INSERT INTO \"PPDARMANGAH\" (\"NUMBERPZ\", \"NUMBARDAFTAR\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"NOF\", "
                "\"NAMEPZ\", \"NAMEPZB\", \"TAKHASOSPZ\", \"TRIKHP\", \"SAATP\", \"TOZIHAT\", \"VISITSHOD1\") "
                "SELECT (i % %1) / %2 + 1, %3, ? || %4, ? || %3, ?, ? || %5, ? || %5, ?, %6, '09:15:30', '', "
                "CASE WHEN i % 3 = 0 THEN ? ELSE '-' END FROM %7")
                .arg(kPerDay)
                .arg(kPhysicians)
                .arg(text.arg(QStringLiteral("1000 + (i * 7919) % %1").arg(kNames)), text.arg(QStringLiteral("i % 97")),
                     text.arg(QStringLiteral("i % %1").arg(kPhysicians)), date, series),
            {QStringLiteral("بيمار "), QStringLiteral("خانواده "), QStringLiteral("شرکت نفت"), QStringLiteral("پزشک "),
             QStringLiteral("دکتر "), QStringLiteral("پزشک عمومي"), clinic::kVisited});
  // All 20 rows carry kToday, the day BM_MonitorRefresh asks for, and alternate between the two
  // states.
  for (int i = 0; i < 20; ++i)
    conn.exec(QStringLiteral("INSERT INTO \"PMANITOR\" (\"NAMEPZ\", \"NAMEPZB\", \"SHOMARE2\", \"TAHKASOS\", \"MOGEAT\", "
                             "\"SHOMARE1\", \"TARIKH\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("پزشک م%1").arg(i), QStringLiteral("دکتر م%1").arg(i), QStringLiteral("پزشک  دکتر"),
               QStringLiteral("پزشک عمومي"), i % 2 ? clinic::kCalling : clinic::kExamining, QString::number(i + 1), kToday});
  tx.commit();
  // Gives the query planner statistics of the filled tables before the first search.
  conn.exec(QStringLiteral("ANALYZE"));
}

std::unique_ptr<bench::BenchDatabase> sqliteDb, pgDb;

// Each database is made and filled at its first use and then kept for the later benchmarks, which
// also see the changes of earlier ones. Call it outside the timed part, and for PostgreSQL only
// after SkipWithoutPostgres.
db::Connection& Shared(bool pg) {
  auto& d = pg ? pgDb : sqliteDb;
  if (!d) {
    // The list type is spelled out because make_unique cannot deduce it from bare braces.
    d = std::make_unique<bench::BenchDatabase>(QStringLiteral("desk_bench"), pg,
                                               std::initializer_list<std::vector<db::Migration>>{Modules()});
    Fill(*d->conn);
  }
  return *d->conn;
}

void BM_DeskSearch(benchmark::State& state) {
  // Here the database is the second argument; the first chooses the search. The other two
  // benchmarks take the database first.
  const bool pg = state.range(1) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  const int which = int(state.range(0));
  // The order must match the cases of the switch below, as the same number indexes both.
  const char* names[] = {"waiting", "all", "visited", "cancelled", "number", "booklet today", "booklet any day", "family name"};
  state.SetLabel(QStringLiteral("%1 %2").arg(QLatin1String(names[which]), pg ? "PostgreSQL" : "SQLite").toStdString());
  size_t rows = 0;
  int i = 0;
  bench::Timed(state, [&] {
    ++i;
    switch (which) {
      case 0: rows = clinic::DeskListRows(conn, kPhysician, kToday, clinic::DeskList::kWaiting).size(); break;
      case 1: rows = clinic::DeskListRows(conn, kPhysician, kToday, clinic::DeskList::kAll).size(); break;
      case 2: rows = clinic::DeskListRows(conn, kPhysician, kToday, clinic::DeskList::kVisited).size(); break;
      case 3: rows = clinic::DeskListRows(conn, kPhysician, kToday, clinic::DeskList::kCancelled).size(); break;
      case 4: rows = clinic::FindByQueueNumber(conn, kPhysician, kToday, QString::number(1 + i % 15)).size(); break;
      case 5: rows = clinic::FindByBooklet(conn, kPhysician, kToday, QString::number(1000 + i % kNames), true).size(); break;
      // The multiplier scatters the numbers over the whole range, 5729 first, where the search
      // within the day steps through neighbours from 1001.
      case 6: rows = clinic::FindByBooklet(conn, kPhysician, kToday, QString::number(1000 + (i * 104729) % kNames), false).size(); break;
      case 7:
        rows = clinic::FindByNames(conn, {{}, QStringLiteral("خانواده %1").arg(1000 + (i * 104729) % kNames), {}, {}}).size();
        break;
    }
  });
  // Holds the row count of the last search only, not a sum or a mean.
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_DeskSearch)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

void BM_PageSave(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  QTemporaryDir dir;
  const QString prefix = dir.path() + QLatin1Char('/');
  QImage drawing(304, 337, QImage::Format_RGB32);
  drawing.fill(Qt::white);
  {
    // The block ends the painter before the image is handed to SaveNewPage.
    QPainter p(&drawing);
    for (int y = 20; y < 320; y += 24) p.drawLine(20, y, 280, y + 5);
  }
  // The saves take these admissions in turn, 15 by the fill. The list must not be empty, since its
  // size is the divisor below.
  const std::vector<clinic::Admission> day = clinic::DeskListRows(conn, kPhysician, kToday, clinic::DeskList::kAll);
  size_t n = 0;
  bench::Timed(state, [&] {
    const qint64 key = day[n++ % day.size()].key;
    // n is already advanced here, so the files are removed just before the last admission of a
    // round is saved: with 15, at the 15th, 30th and 45th save. Pages thus don't pile up in the
    // directory from round to round. The removal falls within the timed call.
    if (n % day.size() == 0)
      for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    const clinic::PageSave s =
        clinic::SaveNewPage(conn, kPhysician, key, prefix, drawing, clinic::PageOrder::kPrescription, "10:00:00");
    // An admission with no free page is accepted as an outcome; any other failure ends the whole
    // program.
    if (!s.ok() && s.status != clinic::PageStatus::kAllPagesUsed) qFatal("page not saved");
  });
}
BENCHMARK(BM_PageSave)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_MonitorRefresh(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  size_t rows = 0;
  bench::Timed(state, [&] { rows = clinic::MonitorRows(conn, kToday).size(); });
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonitorRefresh)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
