// The drug-usage lookup at three years' scale: 150,000 registered sheets of eight lines
// (1.2 million lines), of which the stays still admitted (one in twenty, the latest)
// hold some 60,000; on SQLite (argument 0) and on the PostgreSQL server PHARMACY_BENCH_PG
// names (argument 1).  A keystroke is what the panel does when a field changes: the
// lookup's statement opened on its dataset, read by pages, and the rows of one screen
// read.  The user types a trade name, a Persian name, a date and a ward letter by letter,
// each into otherwise empty fields, and a trade name that ends in no line at all.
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
#include "hospital/archive/core/drug_usage.h"
#include "hospital/sheet/core/schema.h"

namespace {

constexpr int kSheets = 150000;
constexpr int kLinesPerSheet = 8;
constexpr int kDays = 3 * 360;  // 1401/01/01 … 1403/12/30
constexpr int kOnScreen = 30;

// Trade names spread over the alphabet, as a catalogue's are.
const char* const kNames[] = {
    "ACETAMINOPHEN", "ACYCLOVIR",   "ADALAT",      "ALPRAZOLAM",  "AMIKACIN",    "AMLODIPINE",  "AMOXICILLIN",
    "AMPICILLIN",    "ASPIRIN",     "ATENOLOL",    "ATORVASTATIN", "AZITHROMYCIN", "BACLOFEN",   "BETAMETHASONE",
    "BISACODYL",     "BROMHEXINE",  "CAPTOPRIL",   "CARBAMAZEPINE", "CEFALEXIN",  "CEFIXIME",    "CEFTRIAXONE",
    "CETIRIZINE",    "CIPROFLOXACIN", "CLARITHROMYCIN", "CLINDAMYCIN", "CLONAZEPAM", "CO-AMOXICLAV", "DEXAMETHASONE",
    "DIAZEPAM",      "DICLOFENAC",  "DIGOXIN",     "DIPHENHYDRAMINE", "ENALAPRIL", "EPINEPHRINE", "ERYTHROMYCIN",
    "FAMOTIDINE",    "FENTANYL",    "FLUCONAZOLE", "FUROSEMIDE",  "GABAPENTIN",  "GENTAMICIN",  "GLIBENCLAMIDE",
    "HALOPERIDOL",   "HEPARIN",     "HYDROCORTISONE", "IBUPROFEN", "INSULIN",     "KETOROLAC",   "LEVOFLOXACIN",
    "LIDOCAINE",     "LORATADINE",  "LOSARTAN",    "METFORMIN",   "METOCLOPRAMIDE", "METRONIDAZOLE", "MIDAZOLAM",
    "MORPHINE",      "NAPROXEN",    "NITROGLYCERIN", "OMEPRAZOLE", "ONDANSETRON", "PANTOPRAZOLE", "PARACETAMOL",
    "PENICILLIN",    "PETHIDINE",   "PHENYTOIN",   "PREDNISOLONE", "PROPRANOLOL", "RANITIDINE",  "SALBUTAMOL",
    "SERTRALINE",    "SODIUM CHLORIDE", "TRAMADOL", "VANCOMYCIN", "VERAPAMIL",   "WARFARIN",    "ZINC"};
constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);
const char* const kPersian[] = {"آموکسي سيلين", "استامينوفن", "ايبوپروفن", "پنتوپرازول", "سفتریاکسون", "ديکلوفناک",
                                "رانيتيدين", "متفورمين", "هپارين", "کلينداميسين", "ويتامين", "زينک"};
const char* const kWards[] = {"بخش داخلي", "بخش جراحي", "بخش بيهوشي", "بخش اطفال", "اتاق عمل 1", "بخش زنان"};
const char* const kFamilies[] = {"احمدي", "رضايي", "محمدي", "کريمي", "حسيني", "موسوي", "جعفري", "صادقي"};

// Multi-row INSERTs of bound values, a few hundred values a statement.
class BulkInsert {
 public:
  BulkInsert(db::Connection& conn, const QString& table, QStringList columns)
      : conn_(conn), table_(table), columns_(std::move(columns)), perStatement_(std::max<int>(1, 900 / int(columns_.size()))) {}
  void add(const QVariantList& row) {
    values_ += row;
    if (++rows_ == perStatement_) flush();
  }
  void flush() {
    if (rows_ == 0) return;
    QStringList quoted, tuples;
    for (const QString& c : columns_) quoted << QStringLiteral("\"%1\"").arg(c);
    const QString tuple = QLatin1Char('(') + QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    for (int i = 0; i < rows_; ++i) tuples << tuple;
    conn_.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3").arg(table_, quoted.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
               values_);
    values_.clear();
    rows_ = 0;
  }

 private:
  db::Connection& conn_;
  QString table_;
  QStringList columns_;
  int perStatement_;
  int rows_ = 0;
  QVariantList values_;
};

std::unique_ptr<bench::BenchDatabase> pgDb, sqliteDb;

void CloseDatabases() {
  sqliteDb.reset();
  pgDb.reset();
}

// Sheet s (1 …) is registered on day s·kDays/kSheets for stay s / 6; the stays of the last
// twentieth of the sheets are still admitted, their lines marked "*".  One line in forty is
// a return.
void Fill(bench::BenchDatabase& b) {
  db::Connection& conn = *b.conn;
  db::Transaction tx(conn);
  BulkInsert lines(conn, QStringLiteral("AA22"),
                   {"NUMFA", "RADEF", "COD1", "NAME1", "FORM", "DOZ", "NAME3", "NAMBER", "SALE", "SALTOT", "ANTGAL",
                    "COD", "STAR", "R", "NK", "N", "P", "NBKHSH", "TB", "TARIKH", "SAAT", "TARIK1", "MARJOO"});
  for (int s = 1; s <= kSheets; ++s) {
    const int day = int(qint64(s - 1) * kDays / kSheets);
    const int stay = (s - 1) / 6 + 1;
    const bool open = s > kSheets - kSheets / 20;
    const QString tb = bench::HospitalDay(std::max(0, day - 2), "/");
    const QString ward = QString::fromUtf8(kWards[stay % 6]);
    const QString family = QString::fromUtf8(kFamilies[stay % 8]);
    for (int l = 1; l <= kLinesPerSheet; ++l) {
      const int item = int((qint64(s) * 31 + l * 17) % 5000);
      const QString name = QString::fromLatin1(kNames[item % kNameCount]) + QStringLiteral(" %1").arg(item % 7 + 1);
      lines.add({s, l, item + 1, name, QStringLiteral("TAB"), QStringLiteral("%1MG").arg(5 * (item % 9 + 1)),
                 QString::fromUtf8(kPersian[item % 12]), 2, 12500, 25000, QStringLiteral("داروخانه"), stay,
                 open ? QStringLiteral("*") : QStringLiteral("-"), QString::number(stay % 2000 + 1), family,
                 QStringLiteral("علي"), QString::number(10000 + stay), ward, tb, bench::HospitalDay(day, "/"),
                 QStringLiteral("10:00:00"), bench::HospitalDay(day, ""),
                 (s * kLinesPerSheet + l) % 40 == 0 ? QStringLiteral("مرجوعي") : QStringLiteral("-")});
    }
  }
  lines.flush();
  tx.commit();
  const QString analyse = conn.dialect().refreshStatistics(QStringLiteral("\"AA22\""));
  if (!analyse.isEmpty()) conn.exec(analyse);
  if (!conn.dialect().isPostgres()) conn.exec(QStringLiteral("ANALYZE"));
}

db::Connection& Shared(bool postgres) {
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgDb : sqliteDb;
  if (!d) {
    d = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("hospital_lookup_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), goods::GoodsMigrations(),
                                                          hospital::HospitalMigrations()});
    const auto t0 = std::chrono::steady_clock::now();
    Fill(*d);
    qInfo("%s filled in %.1f s", postgres ? "PostgreSQL" : "SQLite", bench::Since(t0) / 1000);
  }
  return *d->conn;
}

// The filters after each keystroke.
std::vector<hospital::DrugUsageFilter> Typing() {
  std::vector<hospital::DrugUsageFilter> steps;
  steps.push_back({});  // the panel as opened
  const auto typed = [&steps](const QString& text, QString hospital::DrugUsageFilter::*field) {
    for (int i = 1; i <= text.size(); ++i) {
      hospital::DrugUsageFilter f;
      f.*field = text.left(i);
      steps.push_back(f);
    }
  };
  typed(QStringLiteral("AMOXICILLIN 3"), &hospital::DrugUsageFilter::name1);
  typed(QStringLiteral("ZZTOP"), &hospital::DrugUsageFilter::name1);  // ends in nothing
  typed(QStringLiteral("ايبوپروفن"), &hospital::DrugUsageFilter::name3);
  typed(QStringLiteral("14031215"), &hospital::DrugUsageFilter::date);
  typed(QStringLiteral("14011"), &hospital::DrugUsageFilter::date);  // a month of discharged stays only
  typed(QStringLiteral("بخش جراحي"), &hospital::DrugUsageFilter::ward);
  return steps;
}

void BM_DrugUsageKeystroke(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<hospital::DrugUsageFilter> steps = Typing();
  db::Dataset list(&conn);
  std::vector<double> all, perStep(steps.size(), 0.0);
  double worst = 0;
  int most = 0;
  size_t step = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const hospital::DrugUsageStatement s = hospital::DrugUsageLines(conn.dialect(), steps[step++ % steps.size()]);
    list.close();
    list.setSql(s.sql);
    for (const auto& [name, value] : s.values) list.bind(name, value);
    list.setKeyTable(QStringLiteral("AA22"), QStringLiteral("PRIMAR"));
    list.open();
    int rows = 0;
    for (bool more = list.first(); more && rows < kOnScreen; more = list.next(), ++rows)
      benchmark::DoNotOptimize(list.text(QStringLiteral("NAME1")));
    const double ms = bench::Since(t0);
    all.push_back(ms);
    worst = std::max(worst, ms);
    double& slowest = perStep[(step - 1) % steps.size()];
    slowest = std::max(slowest, ms);
    most = std::max(most, rows);
  }
  bench::Report(state, all);
  state.counters["max_ms"] = worst;
  // Each keystroke's slowest run, for the figures' notes.
  if (qEnvironmentVariableIsSet("LOOKUP_BENCH_STEPS"))
    for (size_t i = 0; i < steps.size(); ++i) {
      const hospital::DrugUsageFilter& f = steps[i];
      qInfo("%6.2f ms  %s|%s|%s|%s", perStep[i], qUtf8Printable(f.name1), qUtf8Printable(f.name3), qUtf8Printable(f.date),
            qUtf8Printable(f.ward));
    }
  state.counters["keystrokes"] = double(steps.size());
}
BENCHMARK(BM_DrugUsageKeystroke)->Arg(0)->Arg(1)->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
