// The goods reports over a pharmacy's five years: 50,000 goods, 700,000 prescriptions of
// five lines (3.5 million lines), 60,000 purchase lines.  The stock card of one item over
// a month, the turnover and the best sellers of a year, the stock control of one year and
// of five.  SQLite by default; PostgreSQL when PHARMACY_BENCH_PG names a server.
// GOODS_REPORTS_BENCH_SCALE (a percentage, default 100) shrinks the documents for a quick
// look; the fixture is built set-based (INSERT ... SELECT) in one transaction.
// To look at plans, or to measure again without filling again: GOODS_REPORTS_BENCH_DB
// keeps the SQLite fixture in a file of one's choice, and GOODS_REPORTS_BENCH_REUSE=1 keeps
// the PostgreSQL database; a fixture already filled there is reused (at the scale it was
// filled at), its schema brought up to date.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/sales_figures.h"
#include "goods/core/stock_card.h"
#include "goods/core/stock_control.h"

namespace {

// The fill's statements and StockCard write this number out as 50000 when they wrap item codes
// into 1 to 50000, so a change here must be made there too.
constexpr int kGoods = 50000;

// Bounds the percentage to 1 to 100 and gives at least one row, so a scale above 100 cannot
// enlarge the fixture. A scale of 10 turns 700000 into 70000; 250 counts as 100. The product is
// taken in 64 bits before the division.
int Scaled(int n) {
  // Asked with IsSet because an unset variable would read as 0 and be bounded to one percent
  // instead of the full scale. A value that is no number does read as 0 and gives one percent.
  const int pct = qEnvironmentVariableIsSet("GOODS_REPORTS_BENCH_SCALE")
                      ? qEnvironmentVariableIntValue("GOODS_REPORTS_BENCH_SCALE")
                      : 100;
  return qMax(1, int(qint64(n) * qBound(1, pct, 100) / 100));
}

struct Pharmacy {
  // Declared before conn, so it is destroyed after it: the connection closes its file before the
  // temporary directory is removed.
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;

  explicit Pharmacy(bool postgres) {
    if (postgres) {
      db::ConnectionSettings admin = db::ConnectionSettings::postgres(qEnvironmentVariable("PHARMACY_BENCH_PG"));
      {
        // This connection goes to the database named in the server settings and lives only in this
        // block; the fixture's own connection is made afterwards from the same settings with the
        // database name replaced.
        db::Connection c(admin);
        if (!c.open()) qFatal("cannot reach the PostgreSQL server");
        // Reuse needs both the variable and an existing database; with the variable set on a
        // server that has none, the count is 0 and the database is created.
        const bool reuse = qEnvironmentVariableIntValue("GOODS_REPORTS_BENCH_REUSE") == 1 &&
                           c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = 'reports_bench'"))
                                   .toInt() == 1;
        if (!reuse) {
          // FORCE ends sessions still connected to the database, which would otherwise make the
          // drop fail.
          c.exec(QStringLiteral("DROP DATABASE IF EXISTS \"reports_bench\" WITH (FORCE)"));
          c.exec(QStringLiteral("CREATE DATABASE \"reports_bench\" ENCODING 'UTF8' TEMPLATE template0"));
        }
      }
      admin.database = QStringLiteral("reports_bench");
      // Set before the connection is made from these settings: at full scale one INSERT of the
      // fill writes 3.5 million rows.
      admin.statementTimeoutSeconds = 0;
      conn = std::make_unique<db::Connection>(admin);
    } else {
      QString path = qEnvironmentVariable("GOODS_REPORTS_BENCH_DB");
      if (path.isEmpty()) path = dir.filePath(QStringLiteral("r.db"));
      conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    }
    if (!conn->open()) qFatal("cannot open the benchmark database");
    // Runs before the check below, which reads a table that build() fills but does not create.
    for (const auto& m : {db::CoreMigrations(), goods::GoodsMigrations(), goods::GoodsReportMigrations(),
                          dispensing::header::DispensingHeaderMigrations()})
      db::UpgradeSchema(*conn, m);
    // build() commits its tables and rows in one transaction, so a single row here shows that its
    // whole fill went through. Building again would also meet the tables it creates itself.
    if (!conn->scalar(QStringLiteral("SELECT 1 FROM \"C22\" LIMIT 1")).isNull()) {
      conn->exec(QStringLiteral("ANALYZE"));  // indexes the upgrade may have added
      return;
    }
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    build();
  }

  // The order matters: the days come before the documents that take their dates from them, and the
  // prescription headers before the lines selected from them.
  void build() {
    db::Connection& c = *conn;
    db::Transaction tx(c);
    // Goes through the dialect because of the {ID} mark, which is not SQL; the other statements
    // here are sent as they stand.
    c.exec(c.dialect().expand(QStringLiteral(
        "CREATE TABLE \"FA2-2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"RADEF\" INTEGER, \"COD1\" BIGINT, "
        "\"NAME1\" VARCHAR(100), \"NAME3\" VARCHAR(100), \"FORM\" VARCHAR(50), \"DOZ\" VARCHAR(50), "
        "\"FORM1\" VARCHAR(50), \"DOZ1\" VARCHAR(50), \"NAMBER\" NUMERIC(19,2), \"SUPPLY\" VARCHAR(50), "
        "\"1SUPPLY\" VARCHAR(50), \"TARIKH\" VARCHAR(10), \"SAAT\" VARCHAR(8), \"BUYUNI\" BIGINT, "
        "\"SALEUNI\" BIGINT, \"BUYTOT\" BIGINT, \"NUMEFR\" VARCHAR(50), \"ANTGAL\" VARCHAR(50))")));
    c.exec(QStringLiteral("CREATE INDEX \"FA22_TARIKH\" ON \"FA2-2\" (\"TARIKH\")"));
    c.exec(QStringLiteral("CREATE INDEX \"FA22_COD1\" ON \"FA2-2\" (\"COD1\", \"TARIKH\")"));
    // The days of five years, 1398/01/01 to 1402/12/29.
    c.exec(QStringLiteral("CREATE TABLE \"BENCH_DAYS\" (\"I\" INTEGER PRIMARY KEY, \"D\" VARCHAR(10))"));
    // Numbers 1825 consecutive days from 0 to 1824, the range the date formulas below yield. The
    // date is carried on from one batch to the next, and each batch is one INSERT of 365 rows with
    // 730 bound values.
    QString day = QStringLiteral("1398/01/01");
    for (int first = 0; first < 1825; first += 365) {
      QStringList groups;
      QVariantList values;
      for (int i = first; i < first + 365; ++i) {
        groups << QStringLiteral("(?,?)");
        values << i << day;
        day = common::AddShamsiDays(day, 1);
      }
      c.exec(QStringLiteral("INSERT INTO \"BENCH_DAYS\" VALUES ") + groups.join(','), values);
    }
    const int prescriptions = Scaled(700000), purchases = Scaled(60000);
    // Yields the numbers 1 to %1, and a single row when %1 is 1. arg() returns a new string, so
    // the same text serves both fills.
    const QString seq = QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) ");
    // Spreads the prescriptions evenly in number order: of 700000, number 350000 falls on day 912,
    // and the last gives 1825, which wraps to day 0. The product n * 1825 stays within
    // PostgreSQL's 32-bit integers up to about 1.17 million rows. The space after each modulo sign
    // must stay, or arg() would take the sign and its digits for a place marker. Every fiftieth
    // row gets the first bound text.
    c.exec(seq.arg(prescriptions) +
           QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"NOEFRO\", \"HAGHFA\", \"DASTMO\") "
                          "SELECT n, n, d.\"D\", CASE WHEN n % 50 = 0 THEN ? ELSE ? END, 20000, 5000 "
                          "FROM s JOIN \"BENCH_DAYS\" d ON d.\"I\" = (n * 1825) / %1 % 1825")
               .arg(prescriptions),
           {QStringLiteral("مرجوعي100"), QStringLiteral("آزاد")});
    c.exec(QStringLiteral(
        "INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"TARIKH\", \"SAAT\", "
        "\"NAMBER\", \"SALE\", \"SALTOT\", \"SALE1\", \"AKHTEL\", \"MOSHAB\", \"GROHKA\", \"SUPPLY\", \"1SUPPLY\") "
        "SELECT h.\"NUMFA\", l.\"R\", 1 + (h.\"NUMFA\" * 7 + l.\"R\" * 7919) % 50000, 'G', 'TAB', '1', h.\"TARIKS\", "
        "'10:00:00', 1 + l.\"R\" % 3, 12000, 12000, '12000', 0, '-', ?, '5', '4' "
        "FROM \"C2\" h CROSS JOIN (SELECT 1 AS \"R\" UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "
        "UNION ALL SELECT 5) l"),
           {QStringLiteral("دارو")});
    // One line per purchase, dated by the same formula. Since 13 shares no factor with 50000, the
    // first 50000 purchases reach each item code once and the other 10000 give some a second
    // purchase. Every fourth gets the first bound text.
    c.exec(seq.arg(purchases) +
           QStringLiteral("INSERT INTO \"FA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYUNI\", \"SALEUNI\", "
                          "\"TARIKH\", \"SAAT\", \"NUMEFR\", \"ANTGAL\", \"SUPPLY\", \"1SUPPLY\") "
                          "SELECT n, 1, 1 + (n * 13) % 50000, 100, 9000, 12000, d.\"D\", '09:00:00', 'F', "
                          "CASE WHEN n % 4 = 0 THEN ? ELSE ? END, '0', '100' "
                          "FROM s JOIN \"BENCH_DAYS\" d ON d.\"I\" = (n * 1825) / %1 % 1825")
               .arg(purchases),
           {QStringLiteral("انبار1"), QStringLiteral("داروخانه")});
    tx.commit();
    // Gathers the planner's statistics once the rows are in; a reused fixture gets the same before
    // it is measured.
    c.exec(QStringLiteral("ANALYZE"));
  }
};

// Closed before the application ends (a connection outliving it crashes at exit).
std::unique_ptr<Pharmacy> g_sqlite, g_pg;

// Builds a database when a benchmark first asks for it, so a filtered run fills only what it
// needs, and later calls share it. The globals keep ownership. Null comes back only for PostgreSQL
// without a server named. Callers ask before their timed loop, which keeps the fill out of the
// figures.
Pharmacy* Get(bool postgres) {
  auto& p = postgres ? g_pg : g_sqlite;
  if (!p) {
    if (postgres && qEnvironmentVariableIsEmpty("PHARMACY_BENCH_PG")) return nullptr;
    p = std::make_unique<Pharmacy>(postgres);
  }
  return p.get();
}

const goods::ReportStamp kStamp{1, QStringLiteral("bench"), QStringLiteral("1402/12/29"), QStringLiteral("bench")};

void StockCard(benchmark::State& state) {
  Pharmacy* p = Get(state.range(0));
  if (!p) return state.SkipWithError("no PostgreSQL server (PHARMACY_BENCH_PG)");
  // Each iteration takes another item (8, 15, 22 and so on), so the figure is not that of one
  // item's rows read again and again.
  int item = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(goods::BuildStockCard(*p->conn, 1 + (item++ * 7) % 50000,
                                                   goods::CheckPeriod("1402/06/01", "1402/06/31"), kStamp));
}

void Turnover(benchmark::State& state) {
  Pharmacy* p = Get(state.range(0));
  if (!p) return state.SkipWithError("no PostgreSQL server (PHARMACY_BENCH_PG)");
  for (auto _ : state) goods::BuildTurnover(*p->conn, goods::CheckPeriod("1402/01/01", "1402/12/29"), kStamp);
}

void BestSellers(benchmark::State& state) {
  Pharmacy* p = Get(state.range(0));
  if (!p) return state.SkipWithError("no PostgreSQL server (PHARMACY_BENCH_PG)");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        goods::ListSellers(*p->conn, "100", goods::CheckPeriod("1402/01/01", "1402/12/29"), QString(), true));
}

// The second argument picks the period: 5 starts it in 1398, any other value in 1402. The
// parameters are made ready before the loop, so only the report itself is timed.
void StockControl(benchmark::State& state) {
  Pharmacy* p = Get(state.range(0));
  if (!p) return state.SkipWithError("no PostgreSQL server (PHARMACY_BENCH_PG)");
  goods::StockControlParams params;
  params.period = goods::CheckPeriod(state.range(1) == 5 ? "1398/01/01" : "1402/01/01", "1402/12/29");
  params.usable = goods::kUsableYes;
  params.withDetail = qEnvironmentVariableIntValue("GOODS_REPORTS_BENCH_DETAIL") == 1;
  for (auto _ : state) benchmark::DoNotOptimize(goods::RunStockControl(*p->conn, params).rows.size());
}

}  // namespace

BENCHMARK(StockCard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Turnover)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BestSellers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
// Pairs of database (0 SQLite, 1 PostgreSQL) and years. The iteration count is fixed, so the
// library does not choose one by running time.
BENCHMARK(StockControl)->Args({0, 1})->Args({0, 5})->Args({1, 1})->Args({1, 5})->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The application object goes when main returns and globals only after that, so both resets
  // belong here, after the last benchmark has used the pointers from Get().
  g_sqlite.reset();
  g_pg.reset();
  return 0;
}
