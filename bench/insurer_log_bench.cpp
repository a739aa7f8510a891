// The log of the prescriptions' summaries, on SQLite and (with PHARMACY_BENCH_PG) on
// PostgreSQL: the health insurer's "TEXT" over a 100-line prescription (the lines read,
// the text built and written into the log), and the log viewer's "بروز رساني" at 101
// summaries: the trim of the oldest 50, the log read again and moved to the newest.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_database.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/log_summary.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/saved.h"
#include "goods/core/goods_schema.h"

namespace {

namespace hi = eprescription::insurer;

// Each benchmark body receives a Pharmacy pointer and runs unchanged on either backend; Sqlite()
// and Postgres() build their database on first use and keep it for later benchmarks. The
// constructor fills the work lines and keeps one finished summary text, which fillLogTo reuses to
// pad the log. Both bodies work on the same log table: the first empties it after each iteration,
// the second tops it up before each trim. A wrong line or row count ends the program through
// qFatal, so no timing is reported for the wrong work.
const hi::Owner kOwner{7, QStringLiteral("مينا کريمي")};

hi::SummaryHeader Header() {
  return {QStringLiteral("زهرا"),     QStringLiteral("احمدي"),     QStringLiteral("0012345679"), QStringLiteral("14030510"),
          QStringLiteral("TR-77"),    QStringLiteral("دکتر نوري"), QStringLiteral("4567"),       QStringLiteral("عمومي")};
}

struct Pharmacy : bench::BenchDatabase {
  QString summary;  // one of a 100-line prescription, as the log holds them

  // The second operator has the same name and the same 100 lines under user id 8. A summary that
  // ignored the user id would therefore count 200 lines and fail the check in
  // summaryOfHundredLines.
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(QStringLiteral("insurer_log_bench"), postgres,
                             {db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                              eprescription::social_security::EprescriptionMigrations(),
                              eprescription::journal::JournalMigrations(), hi::InsurerMigrations()}) {
    // Another operator's prescription beside the operator's 100 lines.
    for (const qint64 owner : {kOwner.userId, kOwner.userId + 1})
      for (int i = 1; i <= 100; ++i)
        db::InsertRow(*conn, QStringLiteral("CINTERNET"),
                      {{"OPRUID", owner}, {"OPRATO", kOwner.name}, {"COD1", 0}, {"COD5", QStringLiteral("G%1").arg(i)},
                       {"NAME1", QStringLiteral("آموکسي سيلين 500 کپسول %1").arg(i)}, {"NAMBER", 2 + i % 5},
                       {"b5", QStringLiteral("هر8ساعت")}});
    // Built after the inserts, since the items are read back from the rows just written.
    summary = hi::InsurerSummaryText(Header(), hi::InsurerSummaryItems(*conn, kOwner));
  }
  // Only tops up: a log that already has enough rows is left alone. After a trim from 101 to 51
  // rows, the next call writes i = 51 to 100, which is 50 rows, the insurer alternating with the
  // parity of i.
  void fillLogTo(int rows) {
    const int now = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"eprescription_summary\"")).toInt();
    for (int i = now; i < rows; ++i)
      eprescription::social_security::WriteSummary(
          *conn, kOwner, i % 2 ? hi::kHealthInsurer : eprescription::social_security::kSocialSecurityInsurer, summary);
  }
};

// The static is built at the first call, which comes from a running benchmark and so after main
// has created the QCoreApplication.
Pharmacy* Sqlite() {
  static Pharmacy p(false);
  return &p;
}
// Stays null when no server is given, so callers must test the pointer before using it.
Pharmacy* Postgres() {
  static std::unique_ptr<Pharmacy> p = bench::PostgresGiven() ? std::make_unique<Pharmacy>(true) : nullptr;
  return p.get();
}

void summaryOfHundredLines(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  const hi::SummaryHeader h = Header();
  for (auto _ : state) {
    const QString text = hi::WriteInsurerSummary(*p->conn, kOwner, h);
    // The space after 100 is part of the match; without it a count such as 1000 would pass too.
    if (!text.contains(QStringLiteral("تعداد اقلام در نسخه: 100 "))) qFatal("summary of the wrong lines");
    // The log is emptied off the clock. Left to grow, it would make each later iteration write
    // into a larger table than the one before.
    state.PauseTiming();
    p->conn->exec(QStringLiteral("DELETE FROM \"eprescription_summary\""));
    state.ResumeTiming();
  }
}
void BM_SummaryOfHundredLines_SQLite(benchmark::State& s) { summaryOfHundredLines(s, Sqlite()); }
void BM_SummaryOfHundredLines_PostgreSQL(benchmark::State& s) { summaryOfHundredLines(s, Postgres()); }
BENCHMARK(BM_SummaryOfHundredLines_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryOfHundredLines_PostgreSQL)->Unit(benchmark::kMillisecond);

void refreshWithTrim(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  // One Dataset serves all iterations and is opened again in each. It borrows the connection,
  // which the static Pharmacy keeps alive.
  db::Dataset log(p->conn.get());
  log.setKeyTable(QStringLiteral("eprescription_summary"), QStringLiteral("RID"));
  log.setSql(hi::SummaryLogSql());
  for (auto _ : state) {
    state.PauseTiming();
    p->fillLogTo(101);
    state.ResumeTiming();
    // The trim must come before open(), so that the reading covers the 51 rows that remain rather
    // than 101.
    if (hi::TrimSummaryLog(*p->conn) != 50) qFatal("no trim at 101 rows");
    log.open();
    log.last();
    benchmark::DoNotOptimize(log.text(QStringLiteral("SUMMARY")));
  }
}
void BM_ViewerRefreshTrimmingAt101_SQLite(benchmark::State& s) { refreshWithTrim(s, Sqlite()); }
void BM_ViewerRefreshTrimmingAt101_PostgreSQL(benchmark::State& s) { refreshWithTrim(s, Postgres()); }
BENCHMARK(BM_ViewerRefreshTrimmingAt101_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerRefreshTrimmingAt101_PostgreSQL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
