// The billing screen's services catalogue at 3,000 services of one work group (and 600 of
// four others): the search as the operator types it, each keystroke a list opened as the
// panel's list opens it (its first screen of rows read), on SQLite (argument 0) and on the
// PostgreSQL server PHARMACY_BENCH_PG names (argument 1).  The typing: a name one letter
// at a time ("contains"), then a quick code (the name then begins), then the boxes
// emptied again; and the same searches read whole as SearchServices does.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_runs.h"
#include "clinic/core/schema.h"
#include "clinic/core/services.h"
#include "clinic/core/services_catalogue.h"
#include "clinic/core/services_schema.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

constexpr int kServices = 3000;
constexpr int kOthers = 600;
constexpr int kScreenRows = 30;

const char* const kWords[] = {"ترميم", "کشيدن", "جرمگيري", "عصب کشي", "راديوگرافي", "روکش", "ايمپلنت", "پر کردن",
                              "معاينه", "بليچينگ", "ارتودنسي", "جراحي", "لثه", "بروساژ", "فلورايد"};

std::unique_ptr<bench::BenchDatabase> pgDatabase, sqliteDatabase;

void CloseDatabases() {
  sqliteDatabase.reset();
  pgDatabase.reset();
}

void Fill(db::Connection& conn) {
  const QString others[] = {QStringLiteral("فيزيوتراپي"), QStringLiteral("اورژانس"), QStringLiteral("آزمايشگاه"),
                            QStringLiteral("تصويربرداري")};
  db::Transaction tx(conn);
  for (int i = 0; i < kServices + kOthers; ++i) {
    // The words repeat every 15 services and the number after them counts the rounds, so names do
    // not repeat: i = 18 gives word 3 with number 1. Each word occurs 200 times among the 3,000
    // services of the dentist group.
    const QString word = QString::fromUtf8(kWords[i % std::size(kWords)]);
    // The first 3,000 rows go to the group searched for; the other 600 are shared out evenly, 150
    // to each of the four groups.
    const QString group = i < kServices ? clinic::kDentistGroup : others[i % 4];
    db::InsertRow(conn, QStringLiteral("PPSAYRKALA"),
                  {{"NAME", QStringLiteral("%1 نوع %2").arg(word).arg(i / int(std::size(kWords)))},
                   {"BAHAUONIT", 10000 * (1 + i % 300)}, {"b1", 15000 * (1 + i % 300)}, {"b2", i % 40},
                   {"COD1", QString::number(i + 1)}, {"COD2", QString::number(i + 1)}, {"a4", word.left(3)},
                   {"a9", QStringLiteral("بيمه")}, {"GROHKAREI", group}});
  }
  tx.commit();
  // The dialect supplies the statement that refreshes the planner's statistics for this table, and
  // an empty text means there is none to run. It comes after the commit, when the rows are in.
  const QString analyse = conn.dialect().refreshStatistics(QStringLiteral("\"PPSAYRKALA\""));
  if (!analyse.isEmpty()) conn.exec(analyse);
}

// Each database is built and filled on its first use and then kept for the second benchmark.
// Callers fetch it before their timed loop, so the fill is not measured. The post routine closes
// both while the application object is being destroyed.
bench::BenchDatabase& Shared(bool postgres) {
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgDatabase : sqliteDatabase;
  if (!d) {
    d = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("clinic_catalogue_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), dispensing::DispensingMigrations(),
                                                          clinic::ClinicMigrations(), clinic::ServicesMigrations()});
    Fill(*d->conn);
  }
  return *d;
}

// The boxes after each keystroke.
std::vector<clinic::CatalogueSearch> Typing() {
  // Twelve steps: seven for the name, whose fourth character is a space, two for the quick code
  // with the full name still in its box, one with the code cleared, one with all boxes empty, and
  // one with only the insured box filled.
  std::vector<clinic::CatalogueSearch> steps;
  const QString name = QStringLiteral("عصب کشي");
  clinic::CatalogueSearch s;
  for (int i = 1; i <= name.size(); ++i) {
    s.name = name.left(i);
    steps.push_back(s);
  }
  s.nameBegins = true;
  for (const char* code : {"1", "12"}) {
    s.quickCode = QLatin1String(code);
    steps.push_back(s);
  }
  s.quickCode.clear();
  steps.push_back(s);
  // Resets nameBegins as well, so this step is the plain unfiltered list; the flag is set again
  // for the last step.
  s = {};
  steps.push_back(s);
  s.nameBegins = true;
  s.insured = QStringLiteral("25");
  steps.push_back(s);
  return steps;
}

void BM_SearchAsTyped(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<clinic::CatalogueSearch> steps = Typing();
  // One dataset serves all the keystrokes and is closed and reopened each time, so the cost of
  // replacing the previous list is measured too.
  db::Dataset list(&conn);
  list.setKeyTable(QStringLiteral("PPSAYRKALA"), QStringLiteral("primar"));
  size_t step = 0;
  int shown = 0;
  bench::Timed(state, [&] {
    // The steps go round: 400 runs make 33 full rounds of twelve and four steps more. The median
    // and the 95th percentile therefore mix short and long searches.
    const clinic::CatalogueStatement st = clinic::SearchStatement(clinic::kDentistGroup, steps[step++ % steps.size()]);
    list.close();
    // The new text is set before its values are bound, because the parameters differ with the
    // boxes that are filled.
    list.setSql(st.sql);
    for (const auto& [name, value] : st.values) list.bind(name, value);
    list.open();
    // The grid's first screen: each row's name and tariffs.
    shown = 0;
    // Looked up after each open, as the columns belong to the statement just opened.
    const int name = list.fieldIndex(QStringLiteral("NAME")), tariff = list.fieldIndex(QStringLiteral("BAHAUONIT"));
    // Stops at the rows already fetched, so a search with fewer than 30 hits, or none, is read no
    // further than it goes.
    for (int r = 0; r < kScreenRows && r < list.fetchedCount(); ++r, ++shown) {
      benchmark::DoNotOptimize(list.valueAt(r, name));
      benchmark::DoNotOptimize(list.valueAt(r, tariff));
    }
  });
  state.counters["steps"] = double(steps.size());
}
BENCHMARK(BM_SearchAsTyped)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_SearchReadWhole(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<clinic::CatalogueSearch> steps = Typing();
  size_t step = 0, most = 0;
  bench::Timed(state, [&] {
    // Keeps the longest result of all the steps. The size also uses the result, so the reading
    // cannot be dropped as unneeded.
    most = std::max(most, clinic::SearchServices(conn, clinic::kDentistGroup, steps[step++ % steps.size()]).size());
  });
  state.counters["most_rows"] = double(most);
}
BENCHMARK(BM_SearchReadWhole)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
