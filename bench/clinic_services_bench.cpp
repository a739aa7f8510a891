// The clinic's services billing over five years of a department (100,000 documents of
// 400,000 lines), on SQLite (argument 0) and on the PostgreSQL server PHARMACY_BENCH_PG
// names (argument 1):
//  - the registration of a 10-line document (the lines added beforehand, untimed);
//  - the archive's search as the user types: a surname letter by letter within the
//    department, then with a year's date range, then the patient as the billing screen
//    opens the archive on him (first name, surname, booklet).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>

#include "bench/bench_runs.h"
#include "clinic/core/schema.h"
#include "clinic/core/service_documents.h"
#include "clinic/core/services.h"
#include "clinic/core/services_schema.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kLinesEach = 4;
const QString kToday = QStringLiteral("1406/09/22");
const QString kGroup = clinic::kDentistGroup;
const QString kSaleType = QStringLiteral("شرکت نفت");

std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {dispensing::DispensingMigrations(), clinic::ClinicMigrations(), clinic::ServicesMigrations()})
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

// Ten surnames, each with a number 0 to 99 after it: 1,000 of 100 documents each.
const QStringList kSurnames = {QStringLiteral("کريمي"), QStringLiteral("احمدي"), QStringLiteral("رضايي"),
                               QStringLiteral("محمدي"), QStringLiteral("حسيني"), QStringLiteral("موسوي"),
                               QStringLiteral("جعفري"), QStringLiteral("نوري"),  QStringLiteral("صادقي"),
                               QStringLiteral("کاظمي")};

// The documents and their lines, made by the database from a counter.  Document i is of
// day i / 55 (1,800 days of twelve 30-day months from 1402/01/01).
void Fill(db::Connection& conn) {
  const bool pg = conn.dialect().isPostgres();
  const QString series =
      pg ? QStringLiteral("generate_series(0, %1) AS n(i)").arg(kDocuments - 1)
         : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
               .arg(kDocuments - 1);
  const QString two = QStringLiteral("SUBSTR(CAST(100 + %1 AS VARCHAR(3)), 2, 2)");
  const QString day = QStringLiteral("(i / 55)");
  const QString date = QStringLiteral("CAST(1402 + %1 / 360 AS VARCHAR(4)) || '/' || %2 || '/' || %3")
                           .arg(day, two.arg(QStringLiteral("1 + (%1 % 360) / 30").arg(day)),
                                two.arg(QStringLiteral("1 + %1 % 30").arg(day)));
  QString surname = QStringLiteral("CASE i % 10");
  QVariantList values;
  for (int k = 0; k < 10; ++k) {
    surname += QStringLiteral(" WHEN %1 THEN ?").arg(k);
    values << kSurnames[k];
  }
  surname += QStringLiteral(" END || CAST((i / 10) % 100 AS VARCHAR(3))");
  values << QStringLiteral("بيمار ") << kSaleType << QStringLiteral("زهرا نوري") << kGroup << QStringLiteral("مريم احمدي");
  db::Transaction tx(conn);
  conn.exec(QStringLiteral(
                "INSERT INTO \"PP2\" (\"SHOMAR\", \"NAMEBEMARB\", \"NAMEBEMAR\", \"NOF\", \"OPRATO\", \"grohcar\", "
                "\"paziresh\", \"TARIKH\", \"SAATSA\", \"TRIKHP\", \"NUMBARDAFTAR\", \"CODMLI\", \"RILATION\", "
                "\"NUMBERPZ\", \"BAHAKOL\", \"SAHMSAZMAN\", \"SAHMBEMHSHODE\", \"BAHAAZAD\", \"AKHTELAF\", \"PARDAKHT\") "
                "SELECT i + 1, %1, ? || CAST(i % 37 AS VARCHAR(3)), ?, ?, ?, ?, %2, '10:20:00', %2, "
                "CAST(1000 + (i * 7919) % 20000 AS VARCHAR(10)), '-', 'خود', 1 + i % 40, 400000, 360000, 40000, "
                "600000, 200000, 240000 FROM %3")
                .arg(surname, date, series),
            values);
  conn.exec(QStringLiteral(
      "INSERT INTO \"PP\" (\"SHOMAR\", \"paziresh\", \"NAME\", \"NAMBER\", \"BAHAUONIT\", \"BAHATOTAL\", \"b2\", \"b1\", "
      "\"SAHMSAZMAN\", \"SAHMBEMHSHODE\", \"a9\", \"NOEFRO\", \"OPRATO\", \"TARIKH\", \"GROHKAREI\") "
      "SELECT h.\"SHOMAR\", h.\"paziresh\", 'خدمت', '1', 100000, 100000, 150000, 150000, 90000, 10000, 'بيمه', "
      "h.\"NOF\", h.\"OPRATO\", h.\"TARIKH\", h.\"grohcar\" FROM \"PP2\" h, (SELECT 1 AS k UNION ALL SELECT 2 "
      "UNION ALL SELECT 3 UNION ALL SELECT 4) k ORDER BY h.\"SHOMAR\", k.k"));
  conn.exec(QStringLiteral("UPDATE \"PPPPP\" SET \"primar\" = ?"), {kDocuments});
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\" WHERE \"NOF\" = ?"), {kSaleType}).toInt() == 0)
    db::InsertRow(conn, QStringLiteral("CNOEFR"), {{"NOF", kSaleType}, {"S", QStringLiteral("90")}});
  tx.commit();
  clinic::SeedServicesDemo(conn, kToday, QStringLiteral("نوري"), QStringLiteral("زهرا"));
  conn.exec(QStringLiteral("ANALYZE"));
}

std::unique_ptr<bench::BenchDatabase> sqliteDatabase, pgDatabase;

void CloseDatabases() {
  sqliteDatabase.reset();
  pgDatabase.reset();
}

bench::BenchDatabase& Shared(bool postgres) {
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgDatabase : sqliteDatabase;
  if (!d) {
    d = std::make_unique<bench::BenchDatabase>(QStringLiteral("clinic_services_bench"), postgres,
                                               std::initializer_list<std::vector<db::Migration>>{Modules()});
    Fill(*d->conn);
  }
  return *d;
}

const clinic::ServicesOperator kOperator{3, QStringLiteral("زهرا نوري")};

clinic::ServicesHeader Header(db::Connection& conn) {
  clinic::ServicesHeader h;
  h.admission = conn.scalar(QStringLiteral("SELECT MIN(\"PRIMAR\") FROM \"PPDARMANGAH\"")).toLongLong();
  h.saleType = kSaleType;
  h.firstName = QStringLiteral("محمد");
  h.lastName = QStringLiteral("کريمي");
  h.relation = QStringLiteral("خود");
  h.booklet = QStringLiteral("1001");
  h.nationalCode = QStringLiteral("-");
  h.queueNumber = QStringLiteral("1");
  h.admittedBy = QStringLiteral("مريم احمدي");
  h.sex = QStringLiteral("مرد");
  h.day = kToday;
  return h;
}

void BM_RegisterTenLines(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  db::Connection& conn = *Shared(postgres).conn;
  const clinic::ServicesHeader header = Header(conn);
  const QVariantList services = [&] {
    QVariantList keys;
    db::Query q(conn, QStringLiteral("SELECT \"primar\" FROM \"PPSAYRKALA\" ORDER BY \"primar\""));
    q.exec();
    while (q.next()) keys << q.value(0);
    return keys;
  }();
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    clinic::DiscardWorkLines(conn, kOperator.id);
    for (int i = 0; i < 10; ++i) {
      clinic::LineRequest l;
      l.count = QString::number(1 + i % 3);
      l.service = services[i % services.size()].toLongLong();
      l.insuredUnit = QStringLiteral("150000");
      l.free = i == 9;
      l.workGroup = kGroup;
      l.today = kToday;
      l.clock = QStringLiteral("10:15:00");
      if (clinic::AddServiceLine(conn, kOperator, header, l).status != clinic::AddLineStatus::kAdded)
        state.SkipWithError("a line was refused");
    }
    clinic::RegisterServicesRequest r;
    r.op = kOperator;
    r.operatorFamily = QStringLiteral("نوري");
    r.operatorName = QStringLiteral("زهرا");
    r.header = header;
    r.workGroup = kGroup;
    r.today = kToday;
    r.clock = QStringLiteral("10:20:00");
    r.clinicMode = true;
    r.shown = clinic::WorkTotals(conn, kOperator.id);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const clinic::RegisterServicesResult done = clinic::RegisterServicesDocument(conn, r);
    ms.push_back(bench::Since(t0));
    if (done.status != clinic::RegisterServicesStatus::kRegistered) state.SkipWithError("not registered");
  }
  bench::Report(state, ms);
}

// The states of the archive's filters as typed.
std::vector<clinic::ArchiveFilter> ArchiveKeystrokes() {
  std::vector<clinic::ArchiveFilter> keystrokes;
  clinic::ArchiveFilter f;
  f.workGroup = kGroup;
  // The billing screen opens the archive on its patient.
  f.firstName = QStringLiteral("بيمار 5");
  f.lastName = QStringLiteral("کريمي42");
  f.booklet = QStringLiteral("1");
  keystrokes.push_back(f);
  // The user clears the boxes and types a surname, then a year.
  f = {};
  f.workGroup = kGroup;
  const QString surname = QStringLiteral("رضايي17");
  for (int n = 1; n <= surname.size(); ++n) {
    f.lastName = surname.left(n);
    keystrokes.push_back(f);
  }
  f.from = QStringLiteral("1405/01/01");
  const QString to = QStringLiteral("1405/12/30");
  for (int n = 1; n <= to.size(); ++n) {
    f.to = to.left(n);
    keystrokes.push_back(f);
  }
  return keystrokes;
}

// The archive's list for each state of the filters as typed, one keystroke a run.  With
// range(1) 0 every found document is read whole; with 1 as the window reads it: the
// numbers of the found documents in order, then the headers of the block of 64 rows that
// holds the last, current row.
void BM_ArchiveSearchAsTyped(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  const bool shown = state.range(1) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  db::Connection& conn = *Shared(postgres).conn;
  const std::vector<clinic::ArchiveFilter> keystrokes = ArchiveKeystrokes();
  // Besides the median and 95th percentile of every keystroke, those of the keystrokes
  // whose list holds thousands of documents (a surname's first letters: a tenth of the
  // department's five years) and of the others, apart.
  std::size_t next = 0, rows = 0;
  std::vector<double> ms, wide, narrow;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t found = 0;
    if (shown) {
      const std::vector<qint64> numbers = clinic::SearchServicesDocumentNumbers(conn, keystrokes[next]);
      found = numbers.size();
      const std::size_t first = found == 0 ? 0 : (found - 1) / 64 * 64;
      const auto headers = clinic::ServicesDocumentsByNumbers(
          conn, std::vector<qint64>(numbers.begin() + std::ptrdiff_t(first), numbers.end()));
      benchmark::DoNotOptimize(headers.data());
    } else {
      found = clinic::SearchServicesDocuments(conn, keystrokes[next]).size();
    }
    const double took = bench::Since(t0);
    ms.push_back(took);
    (found >= 5000 ? wide : narrow).push_back(took);
    rows += found;
    next = (next + 1) % keystrokes.size();
  }
  benchmark::DoNotOptimize(rows);
  bench::Report(state, ms);
  for (auto* part : {&wide, &narrow}) std::sort(part->begin(), part->end());
  if (!wide.empty()) state.counters["wide_median_ms"] = wide[wide.size() / 2];
  if (!narrow.empty()) {
    state.counters["narrow_median_ms"] = narrow[narrow.size() / 2];
    state.counters["narrow_p95_ms"] = narrow[narrow.size() * 95 / 100];
  }
}

}  // namespace

BENCHMARK(BM_RegisterTenLines)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveSearchAsTyped)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(190)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::Main(argc, argv); }
