// The sales exchange with the clinic's reception at five years' scale: 720,000 registered
// prescriptions (12,000 a month) with 3.5 million lines (five to a prescription, four to
// every sixth), and one month (12,000 prescriptions, 58,000 lines) sent into the
// reception's two Paradox tables on SQLite.  The database is built once and kept in
// PHARMACY_SALES_EXCHANGE_BENCH_DB (/tmp/sales_exchange_bench.db); delete it to build it
// again.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/claims/core/paradox_table.h"
#include "dispensing/claims/core/sales_exchange.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"

namespace {

namespace px = dispensing::claims::paradox;

constexpr int kMonths = 60;
constexpr int kPerMonth = 12000;
constexpr int kHeaders = kMonths * kPerMonth;

std::vector<db::Migration> Modules() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& l : {goods::GoodsMigrations(), dispensing::header::DispensingHeaderMigrations()})
    all.insert(all.end(), l.begin(), l.end());
  return all;
}

// Counts from 0 to count - 1, so the first row of each table comes from i = 0 and the keys below
// add 1.
QString Series(int count) {
  return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s)")
      .arg(count - 1);
}

// The rows, made by the database from a counter: 400 prescriptions a day in 30-day months
// from 1399/01/01.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  const QString day = QStringLiteral("(i / 400)");
  // The date as one number, yyyymmdd, by integer arithmetic: day 1260 gives (1399 + 3) * 10000 + 7
  // * 100 + 1 = 14020701. The blanks after the remainder signs keep QString::arg from taking the
  // digits for place markers.
  const QString ymd = QStringLiteral("CAST((1399 + %1 / 360) * 10000 + (1 + (%1 % 360) / 30) * 100 + 1 + %1 % 30 AS VARCHAR(8))")
                          .arg(day);
  // TARIWW and TARIK1 get the computed date, TARIKS a fixed one. SHOMAR starts again at 1 every
  // 400 rows, that is each day, and the shares add up: 45,000 + 105,000 = 150,000.
  conn.exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIWW\", \"TARIK1\", \"TARIKS\", \"NOEFRO\", "
                           "\"NUMEBK\", \"NUMEBB\", \"NUMBEM\", \"NUNZAM\", \"JAMBEM\", \"SAHMBE\", \"SAHMSA\", \"HAGHFA\") "
                           "SELECT i + 1, 1 + i % 400, %1, %1, '1400/01/01', ?, ?, ?, '0012345678', '12345', "
                           "150000, 45000, 105000, 20000 FROM %2")
                .arg(ymd, Series(kHeaders)),
            {QStringLiteral("تامين اجتماعي-بيماران عادي"), QStringLiteral("مريم"), QStringLiteral("رضايي")});
  // Five counter values belong to each prescription, i / 5 naming it and i % 5 the line. The
  // condition drops the fifth line when the prescription's index divides by 6, so 120,000 of
  // 3,600,000 go and 3,480,000 remain; NUMFA 1 has four lines, NUMFA 2 five.
  conn.exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"NAME3\", \"FORM\", \"DOZ\", "
                           "\"TARIKH\", \"NAMBER\", \"SALE\", \"SALTOT\", \"GROHKA\", \"SAHMSA\", \"SAHMBE\", \"NOEFRO\") "
                           "SELECT 1 + i / 5, 1 + i % 5, 1 + (i * 7919) % 50000, 'AMOXICILLIN 500', ?, 'CAP', '500MG', "
                           "'1400/01/01', 2, 50000, 100000, ?, 70000, 30000, ? FROM %1 "
                           "WHERE i % 5 < 4 OR (i / 5) % 6 <> 0")
                .arg(Series(kHeaders * 5)),
            {QStringLiteral("آموکسي سيلين"), QStringLiteral("دارو"), QStringLiteral("تامين اجتماعي-بيماران عادي")});
  // Written in the same transaction as the rows, so the marker exists only where the fill was
  // completed. It records the number of prescriptions alone; altered line data does not cause a
  // rebuild.
  db::WriteSetting(conn, QStringLiteral("bench/sales_exchange_rows"), QString::number(kHeaders));
  tx.commit();
  conn.exec(QStringLiteral("ANALYZE"));
}

std::unique_ptr<db::Connection> database;

void Close() { database.reset(); }

// Returns the one open connection, creating it on first use. A file without the expected marker is
// removed and filled afresh, which can take far longer than the benchmark, so callers should fetch
// it outside the timing.
db::Connection& Database() {
  if (database) return *database;
  qAddPostRoutine(Close);
  QString path = qEnvironmentVariable("PHARMACY_SALES_EXCHANGE_BENCH_DB");
  if (path.isEmpty()) path = QStringLiteral("/tmp/sales_exchange_bench.db");
  const auto open = [&] {
    database = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(path));
    if (!database->open()) qFatal("cannot open the benchmark database");
    db::UpgradeSchema(*database, Modules());
  };
  open();
  if (db::ReadSetting(*database, QStringLiteral("bench/sales_exchange_rows")) != QString::number(kHeaders)) {
    // Lets go of the file before deleting it; the second open() then starts from an empty one.
    database.reset();
    QFile::remove(path);
    open();
    Fill(*database);
  }
  return *database;
}

// Creates the two empty tables the exchange is sent into. The column names come from the
// exchange's own lists, so the tables follow any change there, and every column is text of width
// 40.
void MakeTables(const QString& folder) {
  for (const auto& [name, columns] : {std::pair{"A1.DB", dispensing::claims::ExchangeHeaderColumns()},
                                      std::pair{"A2.DB", dispensing::claims::ExchangeLineColumns()}}) {
    QList<px::Field> fields;
    for (const QString& c : columns) fields.append({c, px::kAlpha, 40, 0});
    px::CreateTable(QStringLiteral("%1/%2").arg(folder, QLatin1String(name)), fields, 1256, 0, nullptr);
  }
}

void BM_SendOneMonth(benchmark::State& state) {
  db::Connection& conn = Database();
  // The folder and its tables disappear when this goes out of scope, so the reading back below has
  // to happen within the function.
  QTemporaryDir dir;
  MakeTables(dir.path());
  dispensing::claims::SalesExchangeOutcome out;
  // A month in the fourth year.
  bench::Timed(state, [&] { out = dispensing::claims::SendSalesExchange(conn, dir.path(), "14020701", "14020730"); });
  if (!out.sent()) state.SkipWithError(out.message.toStdString().c_str());
  // The files read back whole: every row there.
  const auto lines = px::ReadRows(dir.path() + QStringLiteral("/A2.DB"), nullptr);
  // All runs send into the same tables while out holds only the last result, so the counts agree
  // only if each sending replaces the rows of the one before.
  if (!lines || int(lines->size()) != out.lines) state.SkipWithError("the lines' table does not read back whole");
  state.counters["prescriptions"] = double(out.prescriptions);
  state.counters["lines"] = double(out.lines);
}
BENCHMARK(BM_SendOneMonth)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
