// The clinic reception at five years' scale (270,000 admissions, 150 a day over 1,800
// days, each with its fee row): one registration followed by the reload of the day's
// list in key order, as the reception does after F1, on SQLite (argument 0) and on the
// PostgreSQL server PHARMACY_BENCH_PG names (argument 1); and the earlier visit of a
// booklet (Enter in the booklet field).
// The SQLite database is built once and kept in PHARMACY_CLINIC_BENCH_DB
// (/tmp/clinic_bench.db); delete it to build it again.  The admissions a run registers
// are removed when the next run opens it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "bench/bench_runs.h"
#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

// 270,000 / 150 gives the 1,800 days. On PostgreSQL i * 7919 in Fill is a 32-bit product: the
// largest now is 2,138,122,081, just under the limit of 2,147,483,647, so much beyond 271,000
// admissions the statement would fail.
constexpr int kAdmissions = 270000;
constexpr int kPerDay = 150;
constexpr int kPhysicians = 10;
constexpr int kBooklets = 20000;
// The registrations' day: day 1,701 of the fill (twelve 30-day months a year from 1402/01/01).
const QString kToday = QStringLiteral("1406/09/22");

// One list in the order core, dispensing, clinic, used for both databases so that they get the
// same schema.
std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {dispensing::DispensingMigrations(), clinic::ClinicMigrations()}) all.insert(all.end(), l.begin(), l.end());
  return all;
}

// The rows, made by the database itself from a counter: a few statements.
void Fill(db::Connection& conn) {
  const bool pg = conn.dialect().kind() == db::Dialect::PostgreSQL;
  // Both forms give a table n with one column i from 0 to kAdmissions - 1, so the INSERT below is
  // the same for either database. The recursion stops by itself: the row 269,999 no longer
  // satisfies i < 269,999.
  const QString series =
      pg ? QStringLiteral("generate_series(0, %1) AS n(i)").arg(kAdmissions - 1)
         : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
               .arg(kAdmissions - 1);
  // Templates for SQL expressions, filled in by arg(). In the SQL the remainder sign is followed
  // by a space, as in \"i % 97\", because QString would take a percent sign directly before a
  // digit for a place marker.
  const QString text = QStringLiteral("CAST(%1 AS VARCHAR(20))");
  // Two digits with a leading zero, by means both databases have: 7 becomes 107, and its last two
  // characters are 07. Holds for values from 0 to 99.
  const QString two = QStringLiteral("SUBSTR(CAST(100 + %1 AS VARCHAR(3)), 2, 2)");
  // Day d = i / 150; the admission's physician within its day i % 10, its number (i % 150) / 10 + 1.
  const QString day = QStringLiteral("(i / %1)").arg(kPerDay);
  // Whole-number division throughout. For i = 255,150 the day is 1,701: the year 1402 + 4 = 1406,
  // the month 1 + 261 / 30 = 9, the day 1 + 1701 % 30 = 22, which is 1406/09/22, the date in
  // kToday.
  const QString date = QStringLiteral("CAST(1402 + %1 / 360 AS VARCHAR(4)) || '/' || %2 || '/' || %3")
                           .arg(day, two.arg(QStringLiteral("1 + (%1 % 360) / 30").arg(day)),
                                two.arg(QStringLiteral("1 + %1 % 30").arg(day)));
  db::Transaction tx(conn);
  // The two single arg() calls fill %1 and %2, and the last one fills %3 to %10 in order, so a new
  // marker shifts those after it. The bound values follow the question marks from left to right.
  // Since 7919 shares no factor with 20,000, each run of 20,000 admissions uses every booklet from
  // 1000 to 20999 once.
  conn.exec(QStringLiteral(
                "INSERT INTO \"PPDARMANGAH\" (\"NUMBERPZ\", \"NUMBARDAFTAR\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"RILATION\", "
                "\"CODMLI\", \"CN\", \"VAZEYT\", \"NOF\", \"NAMECO\", \"NAMEPZ\", \"NAMEPZB\", \"TAKHASOSPZ\", \"SHIFT\", "
                "\"medical_id\", \"pasword\", \"TAREFE\", \"grohcar\", \"MABLAGHKOL\", \"TRIKHP\", \"SAATP\", \"paziresh\", "
                "\"TOZIHAT\", \"VISITSHOD1\") "
                "SELECT (i % %1) / %2 + 1, %3, ? || %4, ? || %5, ?, '-', 20 + i % 50, ?, ?, ?, ? || %6, ? || %6, ?, '1', "
                "%7, %8, 250000, ?, 20000, %9, '09:15:30', ?, '', CASE WHEN i % 3 = 0 THEN ? ELSE '-' END FROM %10")
                .arg(kPerDay)
                .arg(kPhysicians)
                .arg(text.arg(QStringLiteral("1000 + (i * 7919) % %1").arg(kBooklets)), text.arg(QStringLiteral("i % 97")),
                     text.arg(QStringLiteral("i % 89")), text.arg(QStringLiteral("i % %1").arg(kPhysicians)),
                     text.arg(QStringLiteral("12000 + i % %1").arg(kPhysicians)),
                     text.arg(QStringLiteral("100 + i % %1").arg(kPhysicians)), date, series),
            {QStringLiteral("بيمار "), QStringLiteral("خانواده "), QStringLiteral("فرزند"), QStringLiteral("زن"),
             QStringLiteral("شرکت نفت"), QStringLiteral("شرکت پالايش نفت"), QStringLiteral("پزشک "),
             QStringLiteral("دکتر "), QStringLiteral("پزشک عمومي"), QStringLiteral("پزشک عمومي"),
             QStringLiteral("مريم احمدي"), clinic::kVisited});
  // Reads the keys back from the admissions just inserted, so it must come second; each admission
  // gets one fee row under its own PRIMAR.
  conn.exec(QStringLiteral("INSERT INTO \"PDARMANGAH\" (\"PRIMAR\", \"KIND\", \"MABLAG\", \"HAGHTANI\", \"MABLAGKOL\", "
                           "\"grohcar\", \"SHOMAR\", \"SAATS\", \"NAMEOPRATR\", \"FAMILYOPRATR\") "
                           "SELECT \"PRIMAR\", 'A', 20000, 0, 250000, \"grohcar\", \"PRIMAR\", '09:15:30', ?, ? "
                           "FROM \"PPDARMANGAH\" ORDER BY \"PRIMAR\""),
            {QStringLiteral("مريم"), QStringLiteral("احمدي")});
  // Written in the same transaction as the rows, so the mark is there only when the whole fill was
  // committed. Shared() takes a kept file without it, or with another count, as one to build
  // again.
  db::WriteSetting(conn, QStringLiteral("bench/clinic_rows"), QString::number(kAdmissions));
  tx.commit();
  conn.exec(QStringLiteral("ANALYZE"));
}

// Leaves the filled admissions alone: what earlier runs registered goes.
void RemoveRegistered(db::Connection& conn) {
  // Relies on the fill having taken the keys 1 to kAdmissions, as it does in a new database;
  // whatever lies above was registered by a benchmark. Both deletes are in one transaction, so no
  // admission is left with only half of its rows removed.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM \"PDARMANGAH\" WHERE \"PRIMAR\" > ?"), {kAdmissions});
  conn.exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" > ?"), {kAdmissions});
  tx.commit();
}

// Shared() sets one of the two pointers, and conn() picks the one that is set; it must not be
// called before that.
struct Database {
  std::unique_ptr<bench::BenchDatabase> fresh;  // PostgreSQL
  std::unique_ptr<db::Connection> kept;         // SQLite, kept between runs
  db::Connection& conn() { return fresh ? *fresh->conn : *kept; }
};

std::unique_ptr<Database> sqliteDatabase, pgDatabase;

// Closed with the application, while QtSql still has its connection list.
void CloseDatabases() {
  sqliteDatabase.reset();
  pgDatabase.reset();
}

Database& Shared(bool postgres) {
  // The comma expression registers CloseDatabases once, on the first call. Qt runs it when the
  // application object in bench::Main is destroyed, before the global pointers themselves go.
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<Database>& d = postgres ? pgDatabase : sqliteDatabase;
  if (d) return *d;
  d = std::make_unique<Database>();
  if (postgres) {
    // The PostgreSQL side is filled in each process that uses it, so it needs neither the mark nor
    // RemoveRegistered.
    d->fresh = std::make_unique<bench::BenchDatabase>(QStringLiteral("clinic_bench"), true,
                                                      std::initializer_list<std::vector<db::Migration>>{Modules()});
    Fill(*d->fresh->conn);
    return *d;
  }
  QString path = qEnvironmentVariable("PHARMACY_CLINIC_BENCH_DB");
  if (path.isEmpty()) path = QStringLiteral("/tmp/clinic_bench.db");
  d->kept = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
  if (!d->kept->open()) qFatal("cannot open the benchmark database");
  db::UpgradeSchema(*d->kept, Modules());
  // Compares only the number of rows. After a change to what Fill writes with kAdmissions left as
  // it is, a kept file still passes.
  if (db::ReadSetting(*d->kept, QStringLiteral("bench/clinic_rows")) != QString::number(kAdmissions)) {
    // The connection is closed before its file is removed. The file is replaced rather than
    // emptied so that the keys begin at 1 again, and the new one needs its schema before the fill.
    d->kept.reset();
    QFile::remove(path);
    d->kept = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    if (!d->kept->open()) qFatal("cannot open the benchmark database");
    db::UpgradeSchema(*d->kept, Modules());
    Fill(*d->kept);
  }
  RemoveRegistered(*d->kept);
  return *d;
}

// Physician 3 of the fill: the same names, 12000 + 3 as council number and 100 + 3 as personal
// code. The registrations thus join a physician who already has the numbers 1 to 15 on that day.
clinic::AdmissionDraft Draft() {
  clinic::AdmissionDraft d;
  d.booklet = QStringLiteral("1234");
  d.firstName = QStringLiteral("سارا");
  d.lastName = QStringLiteral("کريمي");
  d.relation = QStringLiteral("فرزند");
  d.age = QStringLiteral("20");
  d.sex = QStringLiteral("زن");
  d.insurer = QStringLiteral("شرکت نفت");
  d.company = QStringLiteral("شرکت پالايش نفت");
  d.physicianFirst = QStringLiteral("پزشک 3");
  d.physicianLast = QStringLiteral("دکتر 3");
  d.speciality = QStringLiteral("پزشک عمومي");
  d.specialityCode = QStringLiteral("1");
  d.councilNumber = QStringLiteral("12003");
  d.personalCode = QStringLiteral("103");
  d.tariff = QStringLiteral("250000");
  d.workGroup = QStringLiteral("پزشک عمومي");
  d.amount = QStringLiteral("20,000");
  d.date = kToday;
  d.time = QStringLiteral("10:00:00");
  d.admittedBy = QStringLiteral("مريم احمدي");
  d.operatorFirst = QStringLiteral("مريم");
  d.operatorFamily = QStringLiteral("احمدي");
  return d;
}

void BM_RegisterAndReloadTheDay(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Database& d = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const clinic::AdmissionDraft draft = Draft();
  size_t listed = 0;
  qint64 number = 0;
  // The day starts with the fill's 150 admissions and each run adds one, so the list read back
  // grows from 151 to 350 rows over the 200 runs. The median therefore stands for a list of about
  // 250; more iterations would measure longer lists.
  bench::Timed(state, [&] {
    const clinic::RegistrationResult r = clinic::RegisterAdmission(d.conn(), draft);
    if (!r.ok()) qFatal("registration refused");
    number = r.queueNumber;
    listed = clinic::DayAdmissions(d.conn(), kToday, clinic::DayOrder::kByKey).size();
  });
  state.counters["day_list"] = double(listed);
  state.counters["queue_number"] = double(number);
}
BENCHMARK(BM_RegisterAndReloadTheDay)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_EarlierVisitOfABooklet(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Database& d = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  int i = 0, found = 0;
  bench::Timed(state, [&] {
    // Each booklet has some 13 admissions over the five years.
    const QString booklet = QString::number(1000 + (i++ * 104729) % kBooklets);
    if (clinic::LatestVisitOfBooklet(d.conn(), booklet, QStringLiteral("شرکت نفت"))) ++found;
  });
  // How many of the 500 lookups gave a visit, which shows whether the time is that of hits or of
  // misses.
  state.counters["found"] = double(found);
}
BENCHMARK(BM_EarlierVisitOfABooklet)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
