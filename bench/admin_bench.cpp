// The administration's bulk work: zeroing the stock of 50,000 goods (SQLite; PostgreSQL
// when PHARMACY_BENCH_PG names a server) and the backup of a database holding a year of
// prescriptions (140,000 headers, 700,000 lines, 50,000 goods) on SQLite.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/core/app_schema.h"
#include "app/core/backup.h"
#include "app/core/stock_zeroing.h"
#include "app/modules.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_demo.h"

namespace {

// kGoods is used in three places that must agree: the number of demo goods inserted, the modulus
// that keeps generated goods codes inside the catalogue, and the row count zero() expects back.
constexpr int kGoods = 50000;
// Must stay a multiple of kBatch, because the fill writes whole batches only: 140,000 headers make
// 1,400 batches of 100.
constexpr int kHeaders = 140000;
constexpr int kLinesPerHeader = 5;

struct Pharmacy : bench::BenchDatabase {
  // The goods go in first, then the year if asked for, and ANALYZE last, so that the planner's
  // statistics describe the filled tables and not empty ones.
  explicit Pharmacy(bool postgres, bool withYear)
      : bench::BenchDatabase(QStringLiteral("admin_bench"), postgres, {app::AllMigrations()}) {
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    if (withYear) fillYear();
    conn->exec(QStringLiteral("ANALYZE"));
  }

  // A year of registered prescriptions: the columns a sale fills, the others empty.
  void fillYear() {
    // The columns are read from the database, and a name from the lists below is used only if its
    // table has it. The INSERT therefore names existing columns only.
    const QStringList headerCols = db::TableColumns(*conn, QStringLiteral("C2"));
    const QStringList lineCols = db::TableColumns(*conn, QStringLiteral("C22"));
    auto has = [](const QStringList& cols, const char* c) { return cols.contains(QLatin1String(c), Qt::CaseInsensitive); };
    QStringList hc, lc;
    for (const char* c : {"NUMFA", "SHOMAR", "TARIKH", "SAAT", "NOEFRO", "NUMEBK", "NUMEBB", "OPRATO", "GHABEL", "JAMKOL"})
      if (has(headerCols, c)) hc << QLatin1String(c);
    for (const char* c : {"NUMFA", "RADEF", "COD1", "NAME1", "FORM", "DOZ", "NAMBER", "SALE", "SALTOT", "SAHMSA", "SAHMBE",
                          "OPRATO", "ARTICL", "GROHKA"})
      if (has(lineCols, c)) lc << QLatin1String(c);
    // Rows go in by hundreds, one statement each.
    constexpr int kBatch = 100;
    // Builds one INSERT with a tuple of marks per row: two columns and two rows give VALUES
    // (?,?),(?,?). Values are bound by position, so they must be added row by row in the order of
    // cols.
    auto insertSql = [](const QString& table, const QStringList& cols, int rows) {
      QStringList quoted, marks, tuples;
      for (const QString& c : cols) {
        quoted << db::Dialect::quote(c);
        marks << QStringLiteral("?");
      }
      const QString tuple = QLatin1Char('(') + marks.join(',') + QLatin1Char(')');
      for (int r = 0; r < rows; ++r) tuples << tuple;
      return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
          .arg(db::Dialect::quote(table), quoted.join(','), tuples.join(','));
    };
    db::Transaction tx(*conn);
    // Both texts are built once for the whole fill: 100 tuples for the headers and 500 for their
    // lines.
    const QString headerSql = insertSql(QStringLiteral("C2"), hc, kBatch);
    const QString lineSql = insertSql(QStringLiteral("C22"), lc, kBatch * kLinesPerHeader);
    auto value = [](const QString& col, int n, int line) -> QVariant {
      if (col == "NUMFA" || col == "SHOMAR") return n;
      if (col == "RADEF") return line;
      // Codes stay within 1 to kGoods. Prescription 1 takes goods 9 to 13 and prescription 2 takes
      // 16 to 20, so neighbours share none.
      if (col == "COD1") return 1 + (n * 7 + line) % kGoods;
      if (col == "TARIKH") return QStringLiteral("1402/%1/%2").arg(1 + n % 12, 2, 10, QChar('0')).arg(1 + n % 29, 2, 10, QChar('0'));
      if (col == "SAAT") return QStringLiteral("10:20:30");
      if (col == "NAME1") return QStringLiteral("AMOXICILLIN %1").arg(line);
      if (col == "FORM") return QStringLiteral("CAP");
      if (col == "DOZ") return QStringLiteral("500MG");
      if (col == "OPRATO") return QStringLiteral("مريم احمدي");
      if (col == "NOEFRO") return QStringLiteral("تامين اجتماعي-بيماران عادي");
      if (col == "NUMEBK" || col == "NUMEBB") return QStringLiteral("بيمار %1").arg(n);
      if (col == "ARTICL") return QStringLiteral("-");
      if (col == "GROHKA") return QStringLiteral("دارو");
      return 10000 + n % 5000;
    };
    // first runs 1, 101, 201 and so on to 139,901, so the prescription numbers are 1 to kHeaders
    // without gaps.
    for (int first = 1; first <= kHeaders; first += kBatch) {
      db::Query h(*conn, headerSql);
      db::Query l(*conn, lineSql);
      for (int n = first; n < first + kBatch; ++n) {
        // The order of these loops is the order of the marks: prescription, then line, then
        // column.
        for (const QString& c : hc) h.add(value(c, n, 0));
        for (int line = 1; line <= kLinesPerHeader; ++line)
          for (const QString& c : lc) l.add(value(c, n, line));
      }
      h.exec();
      l.exec();
    }
    tx.commit();
  }
};

// The count checked after the loop is that of the last iteration. From the second iteration on,
// the request meets stock that an earlier one has already zeroed.
void zero(benchmark::State& state, Pharmacy& p) {
  app::ZeroingRequest r;
  r.date = QStringLiteral("1403/01/15");
  r.time = QStringLiteral("10:20:30");
  r.operatorName = QStringLiteral("مريم  احمدي");
  int rows = 0;
  for (auto _ : state) rows = app::ZeroStock(*p.conn, r);
  if (rows != kGoods) state.SkipWithError("not every goods row was zeroed");
}

void BM_ZeroStock_SQLite(benchmark::State& state) {
  // Built when the function is first entered, before the timed loop, and kept if the library calls
  // the function again.
  static Pharmacy p(false, false);
  zero(state, p);
}
BENCHMARK(BM_ZeroStock_SQLite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ZeroStock_PostgreSQL(benchmark::State& state) {
  // This has to come before the static: the constructor ends the process through qFatal when the
  // server cannot be reached.
  if (bench::SkipWithoutPostgres(state, true)) return;
  static Pharmacy p(true, false);
  zero(state, p);
}
BENCHMARK(BM_ZeroStock_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BackupOfAYear_SQLite(benchmark::State& state) {
  static Pharmacy p(false, true);
  QTemporaryDir out;
  int n = 0;
  for (auto _ : state) {
    // Each backup gets its own name, Backup-1, Backup-2 and so on, so no iteration meets the file
    // of an earlier one. The folder is removed when the function returns.
    const app::BackupResult r = app::TakeBackup(p.settings, out.filePath(QStringLiteral("Backup-%1").arg(++n)));
    if (!r.ok) state.SkipWithError(qPrintable(r.message));
  }
  // Read after the loop, so it adds nothing to the measured time. The first backup stands for them
  // all, since the database does not change in between.
  state.counters["MB"] = double(QFile(out.filePath(QStringLiteral("Backup-1"))).size()) / (1024 * 1024);
}
BENCHMARK(BM_BackupOfAYear_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
