// The till over 700,000 registered prescriptions (1,000 a day, today's among them):
// opening the list on today's waiting rows, a search as typed (a family-name prefix, an
// amount, an exact number), and a booking, on SQLite and, when PHARMACY_BENCH_PG names a
// server, on PostgreSQL.  PHARMACY_TILL_ROWS changes the number of prescriptions.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_schema.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"
#include "till/core/till_schema.h"

namespace {

// Fills the table C2 once per database, then times the till's list statements and its bookings on
// that shared data. The constructor of Till writes whole days of 1,000 rows, and Instance keeps
// one filled database for SQLite and one for PostgreSQL. The list benchmarks differ only in the
// query kind and search text they give RunList, which adds the date of the last day. BM_Booking
// works on a single row of that day and sets it back to waiting in each iteration, so the rows can
// be used again.
constexpr int kPerDay = 1000;

using bench::DateOf;

struct Till : bench::BenchDatabase {
  QString today;

  explicit Till(bool postgres)
      : bench::BenchDatabase(
            QStringLiteral("till_bench"), postgres,
            {db::CoreMigrations(), dispensing::header::DispensingHeaderMigrations(), till::TillMigrations()}) {
    const int rows = qEnvironmentVariableIsSet("PHARMACY_TILL_ROWS") ? qEnvironmentVariableIntValue("PHARMACY_TILL_ROWS")
                                                                     : 700000;
    // Rounds up to whole days, since the statement below writes a full day at a time: 1,500 rows
    // asked for make 2 days, so 2,000 rows.
    const int days = (rows + kPerDay - 1) / kPerDay;
    // A day's rows in one statement: a third received, a few of the trust sale.
    const QString insert = QStringLiteral(
        "INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"SAATSA\", \"GHABEL\", \"NOEFRO\", \"DRYFT\", "
        "\"NUMEBB\", \"NUMEBK\", \"NUMEOP\") "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT CAST(? AS BIGINT) * %1 + i, CAST(? AS BIGINT) * %1 + i, ?, '10:00:00', 10000 + i * 10, "
        "CASE WHEN i % 50 = 0 THEN 'اماني' ELSE 'آزاد' END, CASE WHEN i % 3 = 0 THEN '$' ELSE '-' END, "
        "CASE WHEN i % 10 = 0 THEN 'احمدي' ELSE 'رضايي' END, 'علي', 'رضا کريمي' FROM n")
                               .arg(kPerDay);
    db::Transaction tx(*conn);
    // Day d numbers its rows from d * 1000 + 1 to d * 1000 + 1000, so no two days share a number.
    for (int d = 0; d < days; ++d) conn->exec(insert, {qint64(d), qint64(d), DateOf(d)});
    tx.commit();
    today = DateOf(days - 1);
    // Gathers the planner's statistics once the table is full; the plans chosen without them could
    // differ from those of a database in use.
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

// Builds a database on first use and keeps it. The library may call a benchmark function several
// times while it looks for an iteration count, and a refill on each call would be very slow.
Till& Instance(bool postgres) {
  static std::unique_ptr<Till> sqlite, pg;
  auto& t = postgres ? pg : sqlite;
  if (!t) t = std::make_unique<Till>(postgres);
  return *t;
}

void RunList(benchmark::State& state, till::TillQuery query, till::TillSearchTexts texts) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Till& t = Instance(postgres);
  texts.date = t.today;
  db::Dataset list(t.conn.get());
  for (auto _ : state) {
    till::OpenTillList(list, *till::TillListStatement(query, texts));
    // Going to the last row puts the walk to the end of the list into the measured time, not just
    // the opening.
    list.last();
    benchmark::DoNotOptimize(list.recNo());
  }
}

void BM_OpenTill(benchmark::State& state) { RunList(state, till::TillQuery::kOpening, {}); }
void BM_SearchFamilyName(benchmark::State& state) {
  till::TillSearchTexts t;
  t.familyName = QStringLiteral("احم");
  RunList(state, till::TillQuery::kSearch, t);
}
void BM_SearchAmount(benchmark::State& state) {
  till::TillSearchTexts t;
  // GHABEL is 10000 + i * 10, so 10500 is the amount of row 50 of each day.
  t.amount = QStringLiteral("10500");
  RunList(state, till::TillQuery::kAmountSearch, t);
}
void BM_SearchNumber(benchmark::State& state) {
  till::TillSearchTexts t;
  // Row 17 of day 699, number 699017; at the default 700,000 rows that is the last day.
  t.number = QString::number(qint64(699) * kPerDay + 17);
  RunList(state, till::TillQuery::kNumberSearch, t);
}

// A cash receipt and the row set back to waiting: two bookings an iteration.
void BM_Booking(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Till& t = Instance(postgres);
  till::TillSearchTexts texts;
  texts.date = t.today;
  db::Dataset list(t.conn.get());
  till::OpenTillList(list, *till::TillListStatement(till::TillQuery::kOpening, texts));
  list.last();
  till::TillRow row = *till::CurrentTillRow(list);
  const till::TillStamp stamp{t.today, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 1};
  for (auto _ : state) {
    if (!till::BookReceived(*t.conn, row, stamp).booked()) state.SkipWithError("not booked");
    // The row is a copy in memory, so its status is changed by hand to match what was just booked
    // before it goes into the next call.
    row.status = till::kReceived;
    if (!till::SetWaiting(*t.conn, row, stamp).booked()) state.SkipWithError("not set back");
    row.status = till::kWaiting;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(BM_OpenTill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFamilyName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAmount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Booking)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
