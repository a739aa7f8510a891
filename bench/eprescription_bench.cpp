// The social-security screen over 50,000 goods on SQLite: opening it on a sale of ten
// lines (the operator's earlier rows removed, the insured lines copied with their goods),
// and pricing a fetched prescription of ten lines by the shares rule with its totals.
// The simulator's own time is left out: the fetched lines are written before timing.
// Then the saved list's five searches (national code, request id, head id, date prefix,
// council number) over 300,000 saved registrations.
// The health insurer's prescriptions: the fetch of a twenty-line prescription from the
// simulator (its own time, a few microseconds, included) and "محاسبات" over 100 lines;
// a list of 100 delivered prescriptions retrieved into the operator's rows and read back,
// and the rural-insurance marking of 20 lines with every goods row on that coverage list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/sale_types.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/saved.h"
#include "eprescription/social_security/core/work_lines.h"
#include "goods/core/goods_demo.h"
#include "goods/core/goods_schema.h"

namespace {

namespace ss = eprescription::social_security;

constexpr int kGoods = 50000;
constexpr int kLines = 10;
// The benchmarks work as this one operator. The user id goes into OPRUID, the column by which the
// setup code clears old rows, so a second id here would leave rows that those deletes miss.
const ss::Owner kOwner{7, QStringLiteral("مينا کريمي")};

// Members are destroyed in reverse order, so the connection goes before QTemporaryDir removes the
// folder holding its file. Keep dir declared ahead of conn.
struct Pharmacy {
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;
  QStringList cod5;  // generic codes of ten goods

  Pharmacy() {
    conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("bench.db"))));
    if (!conn->open()) qFatal("cannot open the database");
    // The core migrations lead the list and each module's are appended behind them, so one
    // UpgradeSchema call takes the empty file to the full schema.
    std::vector<db::Migration> all = db::CoreMigrations();
    for (const auto& l : {goods::GoodsMigrations(), dispensing::DispensingMigrations(), ss::EprescriptionMigrations(),
                          eprescription::journal::JournalMigrations(), eprescription::insurer::InsurerMigrations()})
      all.insert(all.end(), l.begin(), l.end());
    db::UpgradeSchema(*conn, all);
    goods::InsertDemoGoods(*conn, goods::MakeDemoGoods(kGoods));
    // Goods without a generic code are left out because cod5 later feeds the fetched lines, which
    // are identified by that code alone. The ORDER BY makes the choice of ten repeatable.
    db::Query q(*conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"SALE1\", \"COD5\" FROM \"D\" WHERE \"COD5\" <> '' "
                                      "ORDER BY \"COD1\" DESC LIMIT ?"));
    q.setForwardOnly(false);
    q.add(kLines).exec();
    int i = 0;
    while (q.next()) {
      // The lines go into C under kOwner. RADEF counts from 1 because i is raised while the row is
      // being built, and the test below sees the raised value.
      db::InsertRow(*conn, QStringLiteral("C"),
                    {{"COD1", q.value(0)}, {"NAME1", q.value(1)}, {"NAMBER", "2"}, {"SALE1", q.value(2).toString()},
                     {"ARTICL", "-"}, {"RADEF", ++i}, {"OPRATO", kOwner.name}, {"OPRUID", kOwner.userId}});
      if (i % 2)
        db::InsertRow(*conn, QStringLiteral("CKHARG"),
                      {{"COD1", q.value(0)}, {"NUMEBE", dispensing::sale_type::kSocialSecurityOrdinary}, {"PRODUC", "65"}});
      cod5 << q.value(3).toString();
    }
  }
};

// Points at the Pharmacy that lives in main. It is set before RunSpecifiedBenchmarks, and the
// benchmark functions dereference it without a check, so none may be called earlier.
Pharmacy* pharmacy = nullptr;

// Nothing is reset between iterations: each pass after the first starts from the rows the pass
// before it left for the operator.
void BM_OpenScreenOnTenLines(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ss::OpenWorkLines(*pharmacy->conn, kOwner));
}
BENCHMARK(BM_OpenScreenOnTenLines)->Unit(benchmark::kMillisecond);

// Google Benchmark may call a function several times while it settles on an iteration count, so
// the setup clears the operator's rows first. Without that, a second call would price twenty lines
// instead of ten.
void BM_PriceFetchedTenLines(benchmark::State& state) {
  db::ClearOperatorRows(*pharmacy->conn, QStringLiteral("taminc2"), kOwner.userId);
  // Each line carries only the generic code, with "0" as COD1. The amounts agree with each other:
  // 700 in DRTOTA and 300 in SAHMBE make the 1000 in SALTOT.
  for (const QString& c : pharmacy->cod5)
    db::InsertRow(*pharmacy->conn, QStringLiteral("taminc2"),
                  {{"COD5", c}, {"COD1", "0"}, {"RequestedCount", "2"}, {"InsuranceStatus", 1}, {"SALTOT", 1000},
                   {"DRTOTA", 700}, {"SAHMBE", 300}, {"OPRUID", kOwner.userId}});
  for (auto _ : state) {
    // The shares are applied before the totals are taken, so the totals see the repriced lines.
    // Later iterations reprice the same ten rows.
    ss::ApplyShares(*pharmacy->conn, kOwner);
    benchmark::DoNotOptimize(ss::LineTotals(*pharmacy->conn, kOwner));
  }
}
BENCHMARK(BM_PriceFetchedTenLines)->Unit(benchmark::kMillisecond);

// The saved list over 300,000 saved registrations: each of its five searches.
constexpr int kSaved = 300000;

// The count starts at 0 and stops at kSaved - 1. The modulos set how many rows share a value: a
// national code recurs every 60,000 rows, so 5 rows hold each, and a council number every 3,000,
// so 100 rows do. Row 123456 gets code 0000003456, request R-123456, date 14030107 and council
// number 0000000456. printf here is SQLite's own function, so the statement is tied to that
// database.
void FillSaved(db::Connection& conn) {
  // One statement: the rows are numbered by a recursive count.
  conn.exec(QStringLiteral(
                "INSERT INTO \"taminc2save\" (\"codmli\", \"E_RequestId\", \"EHeadEprscId\", \"tarekh\", "
                "\"dEocId\", \"SALTOT\", \"SATOTM\", \"DOZ1\") "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "SELECT printf('%010d', i % 60000), 'R-' || i, 'H-' || i, "
                "printf('1403%02d%02d', 1 + i % 12, 1 + i % 30), printf('%010d', i % 3000), 125000, 45.25, "
                "'RequestId:R-' || i FROM n"),
            {kSaved});
}

void BM_SavedListSearch(benchmark::State& state) {
  // A static initialiser runs once per process, so the five arguments and any repeated calls share
  // one fill. A plain call would add another 300,000 rows each time. It also sits outside the
  // timed loop.
  static const bool filled = (FillSaved(*pharmacy->conn), true);
  (void)filled;
  // The argument is used twice, as the search kind and as the index into typed, so the typed
  // values must stay in the order of the SavedSearch enumerators.
  const auto by = ss::SavedSearch(state.range(0));
  const QString typed[] = {"0000012345", "R-123456", "H-234567", "14030715", "1234"};
  const QString sql = ss::SavedSearchSql(by);
  const QVariantMap values = ss::SavedSearchValues(by, typed[state.range(0)]);
  for (auto _ : state) {
    // The query is built anew in each iteration, so its construction and binding count towards the
    // time.
    db::Query q(*pharmacy->conn, sql);
    for (auto it = values.begin(); it != values.end(); ++it) q.bind(it.key(), it.value());
    q.exec();
    // SQLite finds rows as it is stepped, so reading to the end brings the whole search into the
    // measurement.
    int n = 0;
    while (q.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
// DenseRange includes both ends, giving arguments 0 to 4. A new search needs a longer range and
// another typed value.
BENCHMARK(BM_SavedListSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

namespace hi = eprescription::insurer;

// The sessions are started once, before timing, and reused by each fetch. The national code and
// the tracking number must name the same demo prescription, so changing the index 2 means checking
// kTwentyLineTracking too.
void BM_InsurerFetchTwentyLines(benchmark::State& state) {
  hi::SeedInsurerDemo(*pharmacy->conn);
  hi::Simulator sim;
  hi::Sessions sessions;
  if (!hi::StartSessions(sim, hi::ReadSettings(*pharmacy->conn), {}, sessions).ok()) qFatal("no session");
  const QString national = hi::DemoPrescriptions()[2].nationalCode;
  for (auto _ : state) {
    const hi::FetchResult r =
        hi::FetchPrescription(*pharmacy->conn, sim, {}, sessions, kOwner, national, hi::kTwentyLineTracking);
    // Any other line count ends the process, so a failed or partial fetch cannot pass as a fast
    // one.
    if (r.lines != 20) qFatal("fetch failed");
  }
}
BENCHMARK(BM_InsurerFetchTwentyLines)->Unit(benchmark::kMillisecond);

void BM_InsurerTotalsHundredLines(benchmark::State& state) {
  // Lines left for this operator by an earlier call or another benchmark would be totalled along
  // with the 100 added below.
  pharmacy->conn->exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {kOwner.userId});
  for (int i = 0; i < 100; ++i)
    db::InsertRow(*pharmacy->conn, QStringLiteral("CINTERNET"),
                  {{"OPRUID", kOwner.userId}, {"OPRATO", kOwner.name}, {"SALE", 900 + i}, {"SALE1", 1000},
                   {"a7", i % 7}, {"CONTOROL1", 2000}, {"CONTOROL2", 600}, {"a9", 1400}});
  for (auto _ : state) benchmark::DoNotOptimize(hi::ComputeTotals(*pharmacy->conn, kOwner));
}
BENCHMARK(BM_InsurerTotalsHundredLines)->Unit(benchmark::kMillisecond);

// The simulator answering every list with 100 prescriptions.
class HundredDelivered : public hi::Simulator {
 public:
  // The arguments are ignored, so whatever range or page is asked for, the same list comes back.
  QString FetchSamadCodeListForDeliveredPrescription(const hi::THeader&, const QString&, const QString&,
                                                     const QString&, const QString&, int, int,
                                                     const hi::CallSwitches&,
                                                     hi::TFetchSamadCodeListForDeliveredPrescriptionResult& out) override {
    // The caller owns out and may pass it again, so it is emptied before the items are appended.
    out = {};
    for (int i = 0; i < hi::kMaxLines; ++i) {
      hi::TDeliveredPrescriptionItem item;
      item.rowNum = i + 1;
      item.deliveredDate = QStringLiteral("14050920");
      // Padded with zeros to ten digits: item 7 gets 0000000007. The sequence number, check code
      // and tracking code also differ from item to item.
      item.nationalNumber = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
      item.productName = QStringLiteral("بيمه سلامت همگاني");
      item.sequenceNumber = 5000 + i;
      item.samadStatus = QStringLiteral("D");
      item.checkCode = QStringLiteral("DLV-%1").arg(i);
      item.name = QStringLiteral("فاطمه");
      item.lastName = QStringLiteral("محمدي");
      item.age = 34;
      item.trackingCode = QString::number(880000 + i);
      out.items.append(item);
    }
    return {};
  }
};

void BM_InsurerDeliveredListHundred(benchmark::State& state) {
  hi::SeedInsurerDemo(*pharmacy->conn);
  HundredDelivered sim;
  hi::Sessions sessions;
  if (!hi::StartSessions(sim, hi::ReadSettings(*pharmacy->conn), {}, sessions).ok()) qFatal("no session");
  for (auto _ : state) {
    // The row count is compared with the same constant that sized the answer, so a dropped or
    // doubled row stops the run.
    if (hi::RetrieveDeliveredList(*pharmacy->conn, sim, {}, sessions, kOwner, {}).rows != hi::kMaxLines)
      qFatal("list failed");
    benchmark::DoNotOptimize(hi::DeliveredRows(*pharmacy->conn, kOwner));
  }
}
BENCHMARK(BM_InsurerDeliveredListHundred)->Unit(benchmark::kMillisecond);

void BM_InsurerRuralMarkingTwentyLines(benchmark::State& state) {
  db::Connection& conn = *pharmacy->conn;
  // Old coverage rows of this sale type go first, since a repeated call would otherwise insert a
  // second row for every goods item.
  conn.exec(QStringLiteral("DELETE FROM \"CKHARG\" WHERE \"NUMEBE\" = ?"), {hi::kRuralSaleType});
  conn.exec(QStringLiteral("INSERT INTO \"CKHARG\" (\"COD1\", \"NUMEBE\") SELECT \"COD1\", ? FROM \"D\""),
            {hi::kRuralSaleType});
  conn.exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {kOwner.userId});
  // DISTINCT keeps two goods with the same generic code from making two lines, and the ordering
  // picks the same codes each time.
  db::Query q(conn, QStringLiteral("SELECT DISTINCT \"COD5\" FROM \"D\" WHERE \"COD5\" <> '' ORDER BY \"COD5\" LIMIT 20"));
  q.setForwardOnly(false);
  q.exec();
  while (q.next())
    db::InsertRow(conn, QStringLiteral("CINTERNET"),
                  {{"OPRUID", kOwner.userId}, {"OPRATO", kOwner.name}, {"COD5", q.value(0)}, {"NAMBER", 2}});
  // This untimed call handles the freshly inserted lines and supplies the counter. The timed
  // passes then work on lines it has already been through.
  state.counters["marked"] = hi::MarkRuralLines(conn, kOwner);
  for (auto _ : state) benchmark::DoNotOptimize(hi::MarkRuralLines(conn, kOwner));
}
BENCHMARK(BM_InsurerRuralMarkingTwentyLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // QtSql needs the application object for its drivers, so it comes before Pharmacy. Being
  // declared first, it is also destroyed last, after the connection has closed.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Pharmacy p;
  pharmacy = &p;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
