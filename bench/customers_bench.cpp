// Finding a customer among 200,000 registered persons (the customer club's searches and
// the dispensing screen's look-up by the start of the subscription number), on SQLite.
// Target: under 5 ms for each search.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "app/core/app_schema.h"
#include "bench/bench_database.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/header/core/customers.h"
#include "dispensing/header/core/header_schema.h"

namespace {

using namespace dispensing::header;

// Ten persons share each family name, since familyName repeats after 20,000 numbers.
constexpr int kPersons = 200'000;

// Codes are 37 apart, so each is distinct, and they stay ten digits long: person 1234 gets
// 1000045658 and the last one 1007399963. The searches below expect exactly one hit because of
// this.
QString nationalCode(int i) { return QStringLiteral("%1").arg(1000000000LL + qint64(i) * 37, 10, 10, QLatin1Char('0')); }
QString familyName(int i) { return QStringLiteral("خانواده%1").arg(i % 20000); }

// The subscription number is the national code followed by i % 1000 padded to eight digits: for
// person 1234 it is 1000045658 and then 00000234. BM_BySubscription builds the same text again, so
// a change to this form must be made in both places.
struct Club : bench::BenchDatabase {
  Club()
      : bench::BenchDatabase(QStringLiteral("customers_bench"), false,
                             {db::CoreMigrations(), app::AppMigrations(), DispensingHeaderMigrations()}) {
    // One transaction holds all the inserts; without it SQLite would commit each row by itself.
    db::Transaction tx(*conn);
    for (int i = 0; i < kPersons; ++i) {
      Customer c;
      c.nationalCode = nationalCode(i);
      c.subscription = c.nationalCode + QStringLiteral("%1").arg(i % 1000, 8, 10, QLatin1Char('0'));
      c.familyName = familyName(i);
      c.givenName = QStringLiteral("نام%1").arg(i % 300);
      c.mobile = QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'));
      c.birthDate = QStringLiteral("1370/01/01");
      db::InsertRow(*conn, QStringLiteral("AAA"),
                    {{"FORM1", c.subscription}, {"NB", c.nationalCode}, {"KHAREJ", c.familyName}, {"SB", c.givenName},
                     {"TARKEB", c.mobile}, {"DOZ1", c.birthDate}});
    }
    tx.commit();
  }
};

// Built by the first call, which main makes before the benchmarks run, so that the fill is in no
// measured time.
Club& club() {
  static Club c;
  return c;
}

void BM_ByNationalCode(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // 7919 has no common factor with 200,000, so the searches jump about the table and meet each
    // person once before one is repeated.
    const auto rows = FindCustomers(*club().conn, CustomerSearch::kNationalCode, nationalCode((i++ * 7919) % kPersons));
    if (rows.size() != 1) state.SkipWithError("not found");
  }
}

void BM_BySubscription(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    const int k = (i++ * 7919) % kPersons;
    const QString s = nationalCode(k) + QStringLiteral("%1").arg(k % 1000, 8, 10, QLatin1Char('0'));
    if (FindCustomers(*club().conn, CustomerSearch::kSubscription, s).size() != 1) state.SkipWithError("not found");
  }
}

void BM_ByFamilyName(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // The last argument is the text that starts all given names of the fill. Several persons share
    // the family name, so only an empty result counts as a failure.
    const int k = (i++ * 7919) % kPersons;
    if (FindCustomers(*club().conn, CustomerSearch::kFamilyName, familyName(k), QStringLiteral("نام")).empty())
      state.SkipWithError("not found");
  }
}

void BM_BySubscriptionStart(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    // The ten-digit code alone is the start of one subscription number only, as no two persons
    // have the same code.
    if (FindCustomersBySubscriptionStart(*club().conn, nationalCode((i++ * 7919) % kPersons)).size() != 1)
      state.SkipWithError("not found");
  }
}

BENCHMARK(BM_ByNationalCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BySubscription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByFamilyName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BySubscriptionStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  club();  // the 200,000 persons are registered before anything is timed
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
