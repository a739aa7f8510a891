// The hospital's stays at three years' scale: 25,000 stays (one in twenty admitted),
// 150,000 sheets and 1.2 million sheet lines, on SQLite (argument 0) and on the PostgreSQL
// server PHARMACY_BENCH_PG names (argument 1).  The stay search as the user types a
// family name, a record number and a key letter by letter, both as the admission panel's
// list reads it (by pages) and as every found stay converted; an admission with its file
// number taken from the pool; and the discharge of a stay of 100 sheets and 1,000 lines
// (reopened, untimed, after each run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/hospital_fill.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/schema.h"

namespace {

// Fills one hospital database per engine with a repeatable set of stays, sheets and lines, then
// times searches, an admission and a discharge against it. Shared() creates and fills a database
// on the first request and hands the same one to every later benchmark, so changes made by one
// remain for the next. The two searches change nothing and are registered first; the admissions
// then add stays, and each discharge is undone by a reopening. A benchmark has to pass its
// PostgreSQL check before it calls Shared(), which opens the database.
constexpr int kStays = 25000;
constexpr int kAdmitted = kStays / 20;
constexpr int kSheetsPerStay = 6;
constexpr int kLinesPerSheet = 8;
constexpr int kBigSheets = 100, kBigLinesPerSheet = 10;
// Must exceed kAdmitted: 1,250 numbers are taken by the admitted stays, which leaves 750 for the
// 200 iterations of BM_Admission.
constexpr int kPool = 2000;
constexpr int kPatients = 20000;  // record numbers; a patient comes back now and then
// Months count 30 days, so days are indexes 0 … 1079, and the code below caps computed days at
// kDays - 1.
constexpr int kDays = 3 * 360;    // 1401/01/01 … 1403/12/30
const QString kToday = QStringLiteral("1403/12/30");

// The indexes into these arrays use literal sizes (16, 12, 3), so a changed list needs its modulus
// changed in Fill() and BM_Admission as well. Typing() spells out one of these families, which has
// to match letter for letter.
const char* const kFamilies[] = {"احمدي", "رضايي", "محمدي", "کريمي", "حسيني", "موسوي", "جعفري", "صادقي",
                                 "کاظمي", "رحيمي", "هاشمي", "نوري", "قاسمي", "ابراهيمي", "کرمي", "يوسفي"};
const char* const kGiven[] = {"علي", "زهرا", "محمد", "فاطمه", "حسين", "مريم", "رضا", "سارا", "مهدي", "ليلا", "امير", "نرگس"};
const char* const kInsurers[] = {"تامين اجتماعي", "خدمات درماني", "نيروهاي مسلح"};
// Stays take i % 4 and so are not placed in the last entry, the operating theatre; sheets take % 5
// and do reach it.
const char* const kWards[] = {"بخش داخلي", "بخش جراحي", "بخش بيهوشي", "بخش اطفال", "اتاق عمل 1"};

// Multi-row INSERTs of bound values, a few hundred values a statement, the statement
// kept prepared on the connection.
class BulkInsert {
 public:
  // Rows per statement follow from the column count: 16 columns give 900 / 16 = 56 rows, 24 give
  // 37. The floor of 1 keeps a very wide table from getting 0, a count add() would not meet. There
  // must be at least one column.
  BulkInsert(db::Connection& conn, const QString& table, QStringList columns)
      : conn_(conn), table_(table), columns_(std::move(columns)), perStatement_(std::max<int>(1, 900 / int(columns_.size()))) {}
  // A row needs one value per column, in column order, because the values of all waiting rows lie
  // end to end in one flat list.
  void add(const QVariantList& row) {
    values_ += row;
    if (++rows_ == perStatement_) flush();
  }
  // Writes the waiting rows, and does nothing when there are none. The caller has to call it after
  // the last add(), as no destructor does: 25,000 stays at 56 a statement leave 24 rows over.
  void flush() {
    if (rows_ == 0) return;
    QStringList quoted, tuples;
    for (const QString& c : columns_) quoted << QStringLiteral("\"%1\"").arg(c);
    const QString tuple = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    for (int i = 0; i < rows_; ++i) tuples << tuple;
    // The three-argument arg() substitutes in one pass, so a percent sign inside a name is not
    // taken for a place marker.
    conn_.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3").arg(table_, quoted.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
               values_);
    values_.clear();
    rows_ = 0;
  }

 private:
  db::Connection& conn_;
  QString table_;
  // Has to stay declared before perStatement_, whose initializer reads its size.
  QStringList columns_;
  int perStatement_;
  // Counts the rows held in values_; the two are reset together so that the tuples written match
  // the values bound.
  int rows_ = 0;
  QVariantList values_;
};

struct Hospital {
  std::unique_ptr<bench::BenchDatabase> db;
  qint64 bigStay = 0;  // admitted, 100 sheets of 10 lines
};
std::unique_ptr<Hospital> pgHospital, sqliteHospital;

// Runs while the Qt application is being destroyed, so the connections close before static
// destruction. An engine that was not used has a null pointer, on which reset() does nothing.
void CloseDatabases() {
  sqliteHospital.reset();
  pgHospital.reset();
}

// Stay i (key i + 1) is admitted on day i·kDays/kStays; the last twentieth are still in,
// holding file numbers 1 …, the others left after one to nine days.
void Fill(Hospital& h) {
  db::Connection& conn = *h.db->conn;
  // One transaction around the whole fill spares a commit for each statement, which on SQLite
  // would dominate the time.
  db::Transaction tx(conn);
  {
    BulkInsert pool(conn, QStringLiteral("ATAKHT"), {"A1", "A2"});
    // The numbers marked "*" are exactly those the admitted stays get in R below, 1 … 1250; the
    // two rules have to change together.
    for (int n = 1; n <= kPool; ++n) pool.add({QString::number(n), n <= kAdmitted ? QStringLiteral("*") : QStringLiteral("-")});
    pool.flush();
  }
  {
    BulkInsert stays(conn, QStringLiteral("A"),
                     {"COD", "R", "P", "NK", "N", "T", "PZ", "NB", "B", "TB", "SB", "TT", "ST", "NP", "STAR", "TOTAL"});
    BulkInsert sheets(conn, QStringLiteral("AA2"),
                      {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "SAATSA", "NUMEOP", "NBKHSH", "NB", "COD", "NK", "N", "P",
                       "R", "TB", "T", "TT", "SB", "GHABEL", "HAGHFA", "JAMBAH", "BB", "MARJOO", "TAKNOS", "STKMOV"});
    // Runs on across the stays: 24,999 × 6 + 100 gives sheet keys 1 … 150,094.
    qint64 numfa = 0;
    for (int i = 0; i < kStays; ++i) {
      const qint64 cod = i + 1;
      // Record numbers 10000 … 89999, their first digits evenly spread.
      const int patient = int((qint64(i) * 7919) % kPatients);
      // Each patient owns a block of four numbers, so no two share one. For i = 3, 3 × 7919 %
      // 20000 is patient 3757, whose number is 10000 + 15028 + 1 = 25029. As 7919 and 20000 have
      // no common factor, 20,000 stays pass before a patient returns.
      const QString p = QString::number(10000 + 4 * patient + patient % 4);
      // Names come from the patient, not the stay, so a returning patient keeps them. Dividing by
      // 16 before the second modulus lets each family name meet all the given names.
      const QString nk = QString::fromUtf8(kFamilies[patient % 16]), n = QString::fromUtf8(kGiven[(patient / 16) % 12]);
      const QString nb = QString::fromUtf8(kInsurers[patient % 3]), ward = QString::fromUtf8(kWards[i % 4]);
      // Integer division spreads the stays evenly: the first admitted one, i = 23750, came on day
      // 1026 and the last on day 1079.
      const int inDay = int(qint64(i) * kDays / kStays);
      const bool admitted = i >= kStays - kAdmitted;
      const bool big = i == kStays - 1;
      // The "-" for a stay still in is also what the line insert below tests to set STAR. The cap
      // guards against a day past the calendar; at the present sizes the last discharged stay
      // leaves on day 1033.
      const QString tb = bench::HospitalDay(inDay), tt = admitted ? QStringLiteral("-") : bench::HospitalDay(std::min(kDays - 1, inDay + 1 + i % 9));
      const QString r = admitted ? QString::number(i - (kStays - kAdmitted) + 1) : QString::number(1 + i % kPool);
      const QString bed = QString::number(1 + i % 40);
      const int sheetCount = big ? kBigSheets : kSheetsPerStay, lineCount = big ? kBigLinesPerSheet : kLinesPerSheet;
      // Agrees with the lines inserted later at 25,000 each: 6 × 8 × 25,000 = 1,200,000 for an
      // ordinary discharged stay.
      const qint64 total = admitted ? 0 : qint64(sheetCount) * lineCount * 25000;
      stays.add({cod, r, p, nk, n, bed, QStringLiteral("دکتر احمدي"), nb, ward, tb, QStringLiteral("09:30:00"), tt,
                 admitted ? QStringLiteral("-") : QStringLiteral("12:00:00"), QStringLiteral("1"),
                 admitted ? QStringLiteral("*") : QStringLiteral("-"), total});
      if (big) h.bigStay = cod;
      for (int s = 0; s < sheetCount; ++s) {
        ++numfa;
        // Three sheets a day. The big stay begins on the last day, so the cap puts all its 100
        // sheets there.
        const int day = std::min(kDays - 1, inDay + s / 3);
        const QString sheetWard = QString::fromUtf8(kWards[(i + s) % 5]);
        const QString kind = sheetWard.startsWith(QStringLiteral("اتاق عمل")) ? QStringLiteral("B") : QStringLiteral("A");
        sheets.add({numfa, numfa, bench::HospitalDay(day), bench::HospitalDay(day, ""), QStringLiteral("10:00:00"), QStringLiteral("1"), sheetWard,
                    nb, cod, nk, n, p, r, tb, bed, tt, QStringLiteral("09:30:00"), qint64(lineCount) * 25000,
                    qint64(lineCount) * 15000, qint64(lineCount) * 25000, kind, QStringLiteral("-"), QStringLiteral("-"), 1});
      }
    }
    // Both remainders must be written before the line insert, which reads its sheets back from the
    // table.
    stays.flush();
    sheets.flush();
  }
  // The lines, made by the database from the sheets and line numbers 1 … 10: eight a
  // sheet, ten on the big stay's sheets, each copying its sheet as the registration does.
  conn.exec(QStringLiteral("CREATE TABLE \"BENCHN\" (\"N\" INTEGER)"));
  {
    BulkInsert numbers(conn, QStringLiteral("BENCHN"), {"N"});
    // Goes up to the larger line count, since the join below can give a sheet no more lines than
    // there are numbers.
    for (int l = 1; l <= std::max(kLinesPerSheet, kBigLinesPerSheet); ++l) numbers.add({l});
    numbers.flush();
  }
  conn.exec(QStringLiteral(
                "INSERT INTO \"AA22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", "
                "\"SALE\", \"SALTOT\", \"COD\", \"STAR\", \"R\", \"NK\", \"N\", \"P\", \"NBKHSH\", \"NB\", \"TB\", "
                "\"TARIKH\", \"TARIK1\", \"BB\", \"ARTICL\") "
                "SELECT h.\"NUMFA\", q.\"N\", 1 + (h.\"NUMFA\" * 31 + q.\"N\" * 17) % 5000, "
                "'DRUG ' || CAST(1 + (h.\"NUMFA\" * 31 + q.\"N\" * 17) % 5000 AS VARCHAR(10)), 'TAB', '5MG', 2, 12500, 25000, "
                "h.\"COD\", CASE WHEN h.\"TT\" = '-' THEN '*' ELSE '-' END, h.\"R\", h.\"NK\", h.\"N\", h.\"P\", "
                "h.\"NBKHSH\", h.\"NB\", h.\"TB\", h.\"TARIKS\", h.\"TARIK1\", h.\"BB\", '-' "
                "FROM \"AA2\" h JOIN \"BENCHN\" q ON q.\"N\" <= CASE WHEN h.\"COD\" = ? THEN %1 ELSE %2 END "
                "ORDER BY h.\"NUMFA\", q.\"N\"")
                .arg(kBigLinesPerSheet)
                .arg(kLinesPerSheet),
            {h.bigStay});
  tx.commit();
  // The fill supplied its own COD values, which does not advance PostgreSQL's identity sequence;
  // without the restart, generated keys would collide with filled stays.
  if (conn.dialect().kind() == db::Dialect::PostgreSQL)
    conn.exec(QStringLiteral("ALTER TABLE \"A\" ALTER COLUMN \"COD\" RESTART WITH %1").arg(kStays + 1));
  // Done after the bulk load so that the planner works from the real row counts; an empty
  // statement means the dialect has nothing to run.
  for (const char* t : {"A", "ATAKHT", "AA2", "AA22"}) {
    const QString analyse = conn.dialect().refreshStatistics(QStringLiteral("\"%1\"").arg(QLatin1String(t)));
    if (!analyse.isEmpty()) conn.exec(analyse);
  }
}

Hospital& Shared(bool postgres) {
  // A static initializer runs once, so the closing routine is registered on the first call and not
  // again for the second engine.
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  // A reference to the global pointer, so that the assignment below fills the one CloseDatabases()
  // resets.
  std::unique_ptr<Hospital>& h = postgres ? pgHospital : sqliteHospital;
  if (!h) {
    h = std::make_unique<Hospital>();
    h->db = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("hospital_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), goods::GoodsMigrations(),
                                                          hospital::HospitalMigrations()});
    const auto t0 = std::chrono::steady_clock::now();
    Fill(*h);
    qInfo("%s filled in %.1f s", postgres ? "PostgreSQL" : "SQLite", bench::Since(t0) / 1000);
  }
  return *h;
}

// The search fields after each keystroke: a family name, then a record number, then a key,
// each typed letter by letter into an otherwise empty strip.
std::vector<hospital::StaySearch> Typing() {
  // Yields 5 + 5 + 5 = 15 searches. The braces fill StaySearch by position (key, record number,
  // family name), so they depend on the order of its fields.
  std::vector<hospital::StaySearch> steps;
  const QString family = QStringLiteral("کريمي");
  for (int i = 1; i <= family.size(); ++i) steps.push_back({{}, {}, family.left(i), {}, {}, {}, {}});
  const QString record = QStringLiteral("31234");
  for (int i = 1; i <= record.size(); ++i) steps.push_back({{}, record.left(i), {}, {}, {}, {}, {}});
  // A filled stay, i = 24679, which lies past 23,750 and is therefore still admitted.
  const QString key = QStringLiteral("24680");
  for (int i = 1; i <= key.size(); ++i) steps.push_back({key.left(i), {}, {}, {}, {}, {}, {}});
  return steps;
}

void BM_StaySearchAsTyped(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<hospital::StaySearch> steps = Typing();
  // Besides all keystrokes, the wide ones (a list of more than 1,000 stays: the first
  // letter or digit or two) and the narrow ones apart.
  std::vector<double> all, wide, narrow;
  size_t step = 0, most = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<hospital::Stay> found = hospital::FindStays(conn, steps[step++ % steps.size()]);
    // Taken before the bookkeeping, so the medians cover the search alone.
    const double ms = bench::Since(t0);
    all.push_back(ms);
    (found.size() > 1000 ? wide : narrow).push_back(ms);
    most = std::max(most, found.size());
    benchmark::DoNotOptimize(found.data());
  }
  bench::Report(state, all);
  std::sort(wide.begin(), wide.end());
  std::sort(narrow.begin(), narrow.end());
  // With an even count this is the upper of the two middle samples.
  if (!wide.empty()) state.counters["wide_median_ms"] = wide[wide.size() / 2];
  if (!narrow.empty()) {
    state.counters["narrow_median_ms"] = narrow[narrow.size() / 2];
    state.counters["narrow_p95_ms"] = narrow[narrow.size() * 95 / 100];
  }
  // The floor of 1 avoids dividing by zero when nothing was timed.
  state.counters["wide_share"] = double(wide.size()) / double(std::max<size_t>(1, all.size()));
  state.counters["most_rows"] = double(most);
}
// 160 iterations over 15 steps make ten full rounds plus the family name and record number once
// more.
BENCHMARK(BM_StaySearchAsTyped)->Arg(0)->Arg(1)->Iterations(160)->Unit(benchmark::kMillisecond);

// What the admission panel's list does on each keystroke: the search's statement opened
// on its dataset (the first page), last() (the keys of the rows after it) and the rows a
// screen shows above the last one read.
void BM_StayListAsTyped(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<hospital::StaySearch> steps = Typing();
  db::Dataset list(&conn);
  list.setKeyTable(QStringLiteral("A"), QStringLiteral("COD"));
  constexpr int kOnScreen = 30;
  std::vector<double> all, wide, narrow, wideOpen, wideLast;
  size_t step = 0;
  int most = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::StayStatement st = hospital::StaySearchStatement(steps[step++ % steps.size()]);
    list.setSql(st.sql);
    for (const auto& [name, value] : st.bindings) list.bind(name, value);
    list.open();
    const double opened = bench::Since(t0);
    list.last();
    // Measured from the same start as the opening time, hence the subtraction where wideLast is
    // filled.
    const double lasted = bench::Since(t0);
    const int rows = list.fetchedCount(), nk = list.fieldIndex(QStringLiteral("NK"));
    // Starts at 0 when the list is shorter than a screen; with 1,600 rows it reads 1570 … 1599.
    for (int r = std::max(0, rows - kOnScreen); r < rows; ++r) benchmark::DoNotOptimize(list.valueAt(r, nk));
    const double ms = bench::Since(t0);
    all.push_back(ms);
    (rows > 1000 ? wide : narrow).push_back(ms);
    if (rows > 1000) {
      wideOpen.push_back(opened);
      wideLast.push_back(lasted - opened);
    }
    most = std::max(most, rows);
  }
  bench::Report(state, all);
  std::sort(wide.begin(), wide.end());
  std::sort(narrow.begin(), narrow.end());
  // One check covers three lists, as wideOpen and wideLast gain an entry whenever wide does. Their
  // medians are sorted separately and need not add up to the wide median.
  if (!wide.empty()) {
    state.counters["wide_median_ms"] = wide[wide.size() / 2];
    state.counters["wide_max_ms"] = wide.back();
    std::sort(wideOpen.begin(), wideOpen.end());
    std::sort(wideLast.begin(), wideLast.end());
    state.counters["wide_open_median_ms"] = wideOpen[wideOpen.size() / 2];
    state.counters["wide_last_median_ms"] = wideLast[wideLast.size() / 2];
  }
  if (!narrow.empty()) {
    state.counters["narrow_median_ms"] = narrow[narrow.size() / 2];
    state.counters["narrow_p95_ms"] = narrow[narrow.size() * 95 / 100];
  }
  state.counters["wide_share"] = double(wide.size()) / double(std::max<size_t>(1, all.size()));
  state.counters["most_rows"] = double(most);
}
BENCHMARK(BM_StayListAsTyped)->Arg(0)->Arg(1)->Iterations(160)->Unit(benchmark::kMillisecond);

void BM_Admission(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = *Shared(pg).db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  // Static and kept per engine, so a repeated run of this benchmark goes on with fresh record
  // numbers. They start at 900000, above the filled maximum of 89999.
  static int next[2] = {0, 0};
  int refused = 0;
  bench::Timed(state, [&] {
    // New patients, with record numbers no stay has.
    const int i = next[pg ? 1 : 0]++;
    hospital::AdmissionDraft d;
    d.nk = QString::fromUtf8(kFamilies[i % 16]);
    d.n = QString::fromUtf8(kGiven[i % 12]);
    d.p = QString::number(900000 + i);  // no stay has these
    d.t = QString::number(1 + i % 40);
    d.pz = QStringLiteral("دکتر رضايي");
    d.nb = QString::fromUtf8(kInsurers[i % 3]);
    d.b = QString::fromUtf8(kWards[i % 4]);
    d.tb = kToday;
    d.sb = QStringLiteral("11:00:00");
    d.np = QStringLiteral("1");
    // Admitted stays are left in the database, so each success uses up a free file number;
    // refusals are counted, not fatal, and show in the counter.
    if (hospital::Admit(conn, d, kToday).status != hospital::AdmissionResult::kAdmitted) ++refused;
  });
  state.counters["refused"] = refused;
}
BENCHMARK(BM_Admission)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DischargeOf100Sheets(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  Hospital& h = Shared(pg);
  db::Connection& conn = *h.db->conn;
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  std::vector<double> ms;
  int failed = 0;
  qint64 total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::DischargeResult r = hospital::Discharge(conn, h.bigStay, kToday, QStringLiteral("12:00:00"), kToday);
    // Read before the pause, so the reopening is left out of these samples as well as out of the
    // library's own time.
    ms.push_back(bench::Since(t0));
    if (r.status != hospital::DischargeResult::kDischarged) ++failed;
    total = r.total;
    state.PauseTiming();
    // The next iteration needs the stay admitted again. A failure here goes into the same counter
    // as a failed discharge, so one round can add two.
    if (hospital::ReopenStay(conn, h.bigStay).status != hospital::ReopenResult::kReopened) ++failed;
    state.ResumeTiming();
  }
  bench::Report(state, ms);
  state.counters["failed"] = failed;
  // The total of the last discharge, reported so that runs and engines can be compared.
  state.counters["total"] = double(total);
}
BENCHMARK(BM_DischargeOf100Sheets)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
