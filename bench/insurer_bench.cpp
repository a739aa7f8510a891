// The health insurer's prescription window, on SQLite and (with PHARMACY_BENCH_PG) on
// PostgreSQL: a twenty-line prescription fetched into the operator's work lines and handed
// back to the dispensing screen (the "PADRES" rows, the tracking code and instructions on
// twenty sale lines), and "محاسبات" over 100 lines.  The service's own time is left out:
// the citizen session and the prescription are answered from a copy taken once from the
// simulator before timing.  The search by generic code answering 100 products, into the
// operator's product rows and read back as the list shows them.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_database.h"
#include "db/dataset.h"
#include "db/query.h"
#include "dispensing/core/dispensing_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/log_summary.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/saved.h"
#include "goods/core/goods_schema.h"

namespace {

namespace hi = eprescription::insurer;

// Both owners carry the same name, so only the user id tells their rows apart.
const hi::Owner kOwner{7, QStringLiteral("مينا کريمي")};
// The operator whose 100 lines the summary is made of.
const hi::Owner kLogOwner{9, QStringLiteral("مينا کريمي")};

hi::SummaryHeader Header() {
  return {QStringLiteral("زهرا"),     QStringLiteral("احمدي"),     QStringLiteral("0012345679"), QStringLiteral("14030510"),
          QStringLiteral("TR-77"),    QStringLiteral("دکتر نوري"), QStringLiteral("4567"),       QStringLiteral("عمومي")};
}

// The simulator, answering the two calls of a fetch with what it answered once.
class Recorded : public hi::Simulator {
 public:
  QString OpenCitizenSession(const hi::THeader& h, const QString& userSession, const QString& nationalCode,
                             const hi::CallSwitches& sw, hi::TCitizenSession& out) override {
    // The first call is passed to the simulator and its answer kept; later calls get that answer
    // whatever their arguments. This holds as long as a client is used for one citizen.
    if (!citizen_) {
      citizen_ = hi::TCitizenSession{};
      // An empty string means success. A failure ends the program, so a failed answer is never
      // kept and replayed.
      if (!hi::Simulator::OpenCitizenSession(h, userSession, nationalCode, sw, *citizen_).isEmpty())
        qFatal("no citizen session");
    }
    out = *citizen_;
    return {};
  }
  QString FetchPrescriptionInfoByPrintCode(const hi::THeader& h, const QString& userSession,
                                           const QString& citizenSession, const QString& printCode,
                                           const hi::CallSwitches& sw,
                                           hi::TFetchPrescriptionInfoByPrintCodeResult& out) override {
    // Kept in the same way: the first print code decides the answer for later ones, so a benchmark
    // that fetches a second prescription needs a client of its own.
    if (!prescription_) {
      prescription_ = hi::TFetchPrescriptionInfoByPrintCodeResult{};
      if (!hi::Simulator::FetchPrescriptionInfoByPrintCode(h, userSession, citizenSession, printCode, sw,
                                                          *prescription_)
               .isEmpty())
        qFatal("no prescription");
    }
    out = *prescription_;
    return {};
  }
  // An answer of 100 products, whatever the code.
  QString SearchIrcProductByGenericCode(const hi::THeader&, const QString&, const QString&, const QString& code,
                                        const hi::CallSwitches&, hi::TProducts& out) override {
    // Clears whatever the caller's object still holds, so the products of an earlier search are
    // not added to.
    out = {};
    for (int i = 0; i < hi::kMaxProducts; ++i) {
      hi::TProduct p;
      p.genericCode = code;
      // Padding to 13 digits after the prefix gives codes of equal length, different for each
      // product: i = 7 gives "6260000000000007".
      p.ircCode = QStringLiteral("626%1").arg(i, 13, 10, QLatin1Char('0'));
      p.fullName = QStringLiteral("PRODUCT %1 500 MG TABLET").arg(i);
      p.shortName = QStringLiteral("PRODUCT %1").arg(i);
      p.interfaceName = QStringLiteral("MAKER %1").arg(i % 7);
      p.description = QStringLiteral("BOX OF 20");
      p.shape = QStringLiteral("TAB");
      p.basePrice = 10000 + i * 150;
      // Every third product from the first on is not covered, so the default one (i = 0) is an
      // uncovered product.
      p.covered = i % 3 != 0;
      p.isDefault = i == 0;
      out.products.append(p);
    }
    return {};
  }

 private:
  std::optional<hi::TCitizenSession> citizen_;
  std::optional<hi::TFetchPrescriptionInfoByPrintCodeResult> prescription_;
};

// One database with its client and open sessions, shared by the benchmarks that run on it. Rows
// left by one benchmark are there for the next, so each must clear or top up what it depends on.
struct Pharmacy : bench::BenchDatabase {
  Recorded client;
  hi::Sessions sessions;
  QString summary;  // one of a 100-line prescription, as the log holds them

  // The order matters: the tables are seeded before the settings are read from them, and the log
  // owner's lines are written before the summary is made of them.
  explicit Pharmacy(bool postgres)
      : bench::BenchDatabase(QStringLiteral("insurer_bench"), postgres,
                             {db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                              eprescription::social_security::EprescriptionMigrations(),
                              eprescription::journal::JournalMigrations(), hi::InsurerMigrations()}) {
    bench::InsertGoods(*conn, 1000);
    hi::SeedInsurerDemo(*conn);
    // Opened once here, outside the timed loops; the fetch and the product search reuse these
    // sessions.
    if (!hi::StartSessions(client, hi::ReadSettings(*conn), {}, sessions).ok()) qFatal("no session");
    // The operator's sale of twenty lines on the dispensing screen.
    for (int i = 1; i <= 20; ++i)
      db::InsertRow(*conn, QStringLiteral("C"),
                    {{"COD1", i}, {"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"NAMBER", "2"}, {"SALE1", "1000"},
                     {"ARTICL", "-"}, {"RADEF", i}, {"OPRATO", kOwner.name}, {"OPRUID", kOwner.userId}});
    // Another operator's prescription beside the 100 lines the summary is made of.
    for (const qint64 owner : {kLogOwner.userId, kLogOwner.userId + 1})
      for (int i = 1; i <= 100; ++i)
        db::InsertRow(*conn, QStringLiteral("CINTERNET"),
                      {{"OPRUID", owner}, {"OPRATO", kLogOwner.name}, {"COD1", 0}, {"COD5", QStringLiteral("G%1").arg(i)},
                       {"NAME1", QStringLiteral("آموکسي سيلين 500 کپسول %1").arg(i)}, {"NAMBER", 2 + i % 5},
                       {"b5", QStringLiteral("هر8ساعت")}});
    // The neighbouring operator's 100 lines have the same name under id 10, so picking lines by
    // name alone would give 200 instead of 100.
    summary = hi::InsurerSummaryText(Header(), hi::InsurerSummaryItems(*conn, kLogOwner));
  }
  // Adds only the rows that are short of the target, and none when the log already holds that
  // many, so it can be called before each round.
  void fillLogTo(int rows) {
    const int now = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM \"eprescription_summary\"")).toInt();
    // Starting at the present count keeps the insurers alternating by position: from an empty log,
    // 101 rows are 51 of social security (even i) and 50 of the health insurer.
    for (int i = now; i < rows; ++i)
      eprescription::social_security::WriteSummary(
          *conn, kLogOwner, i % 2 ? hi::kHealthInsurer : eprescription::social_security::kSocialSecurityInsurer,
          summary);
  }
};

// Built at the first call and kept until the program ends. The call is made as an argument of the
// benchmark's body, so the filling stays outside the timed loop.
Pharmacy* Sqlite() {
  static Pharmacy p(false);
  return &p;
}
// Whether there is a server is settled at the first call; without one the pointer stays null,
// which the benchmark bodies take as the sign to skip.
Pharmacy* Postgres() {
  static std::unique_ptr<Pharmacy> p = bench::PostgresGiven() ? std::make_unique<Pharmacy>(true) : nullptr;
  return p.get();
}

void fetchAndHandBack(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  // This demo prescription has to have twenty lines, to match the twenty sale lines the
  // constructor wrote for the same owner; the checks below rely on it.
  const hi::DemoPrescription& demo = hi::DemoPrescriptions()[2];
  for (auto _ : state) {
    // Nothing is cleared between rounds, so from the second one on the fetch meets the work lines
    // and sale lines as the round before left them.
    const hi::FetchResult r =
        hi::FetchPrescription(*p->conn, p->client, {}, p->sessions, kOwner, demo.nationalCode, demo.trackingCode);
    if (r.lines != 20) qFatal("fetch failed");
    // Must follow the fetch: it is given only the owner and the tracking code, and so finds the
    // fetched lines in the database.
    const hi::HandBackResult h = hi::WriteHandBack(*p->conn, kOwner, demo.trackingCode);
    if (h.items != 20) qFatal("hand-back failed");
  }
}
void BM_FetchAndHandBackTwentyLines_SQLite(benchmark::State& s) { fetchAndHandBack(s, Sqlite()); }
void BM_FetchAndHandBackTwentyLines_PostgreSQL(benchmark::State& s) { fetchAndHandBack(s, Postgres()); }
BENCHMARK(BM_FetchAndHandBackTwentyLines_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchAndHandBackTwentyLines_PostgreSQL)->Unit(benchmark::kMillisecond);

void totals(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  // Removes the owner's lines left by the fetch benchmark or by an earlier call of this function,
  // which the library may repeat while it settles the iteration count. Otherwise more than 100
  // lines would be totalled.
  p->conn->exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {kOwner.userId});
  // The prices run from 900 to 1395 around the fixed 1000, meeting it at i = 20, so lines below,
  // at and above it all occur. The 600 and 1400 add up to the 2000.
  for (int i = 0; i < 100; ++i)
    db::InsertRow(*p->conn, QStringLiteral("CINTERNET"),
                  {{"OPRUID", kOwner.userId}, {"OPRATO", kOwner.name}, {"SALE", 900 + 5 * i}, {"SALE1", 1000},
                   {"a7", i % 7}, {"CONTOROL1", 2000}, {"CONTOROL2", 600}, {"a9", 1400}});
  // DoNotOptimize counts the result as used, so the compiler cannot drop the call.
  for (auto _ : state) benchmark::DoNotOptimize(hi::ComputeTotals(*p->conn, kOwner));
}
void BM_TotalsHundredLines_SQLite(benchmark::State& s) { totals(s, Sqlite()); }
void BM_TotalsHundredLines_PostgreSQL(benchmark::State& s) { totals(s, Postgres()); }
BENCHMARK(BM_TotalsHundredLines_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsHundredLines_PostgreSQL)->Unit(benchmark::kMillisecond);

// A search by generic code answering 100 products: the operator's product rows replaced
// and the listing written, then the list read back as the grid shows it.
void hundredProducts(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  for (auto _ : state) {
    // The code itself does not matter, since Recorded answers any code with the full list.
    const hi::SearchText t = hi::SearchByGenericCode(*p->conn, p->client, {}, p->sessions, kOwner,
                                                     QStringLiteral("10001"), hi::ListedIn::kResultText);
    if (t.products != hi::kMaxProducts) qFatal("search failed");
    // Also shows that the rows were replaced: if a round added to those of the round before, the
    // second would read back twice as many.
    if (hi::FoundProducts(*p->conn, kOwner).size() != size_t(hi::kMaxProducts)) qFatal("list failed");
  }
}
void BM_HundredFoundProducts_SQLite(benchmark::State& s) { hundredProducts(s, Sqlite()); }
void BM_HundredFoundProducts_PostgreSQL(benchmark::State& s) { hundredProducts(s, Postgres()); }
BENCHMARK(BM_HundredFoundProducts_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredFoundProducts_PostgreSQL)->Unit(benchmark::kMillisecond);

void summaryOfHundredLines(benchmark::State& state, Pharmacy* p) {
  if (!p) {
    state.SkipWithError("PHARMACY_BENCH_PG is not set");
    return;
  }
  const hi::SummaryHeader h = Header();
  for (auto _ : state) {
    const QString text = hi::WriteInsurerSummary(*p->conn, kLogOwner, h);
    // The space after 100 closes the number, so 1000 would not match; neither would 200, the count
    // with the other operator's lines mixed in.
    if (!text.contains(QStringLiteral("تعداد اقلام در نسخه: 100 "))) qFatal("summary of the wrong lines");
    state.PauseTiming();
    // Empties the log with the clock stopped, so that each round writes into a log of the same
    // size.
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
  // One dataset with one statement serves all the rounds; only opening and reading it are timed.
  db::Dataset log(p->conn.get());
  log.setKeyTable(QStringLiteral("eprescription_summary"), QStringLiteral("RID"));
  log.setSql(hi::SummaryLogSql());
  for (auto _ : state) {
    state.PauseTiming();
    // Each trim shortens the log, so it is topped up again before the next round, with the clock
    // stopped.
    p->fillLogTo(101);
    state.ResumeTiming();
    // The trim has to report 50 at this size; any other result ends the program, so a round that
    // trimmed nothing is never timed as a refresh.
    if (hi::TrimSummaryLog(*p->conn) != 50) qFatal("no trim at 101 rows");
    // Opened after the trim, so the list is read in its shortened state. Moving to the last row
    // and taking its text makes the round include reading a summary, not just running the
    // statement.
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

// No database is built here: each one is made when the first benchmark that needs it runs, so a
// filter that selects only the SQLite cases never fills the PostgreSQL one.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
