// The clinic's patient files over 100,000 files: "F4 جستجوي پرونده" with the first letters
// of a last name or a first name to the list's first screen, and a registration with the
// automatic number, on SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL.
// Target: the search under 20 ms.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <chrono>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "clinic/core/patient_files.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace {

constexpr int kFiles = 100'000;
constexpr int kFirstScreen = 30;

const char* const kFirstNames[] = {"علي", "محمد", "حسين", "رضا", "مهدي", "زهرا", "فاطمه", "مريم", "سارا", "نرگس",
                                   "امير", "حسن", "جواد", "ليلا", "شيما", "کاوه", "بهرام", "داوود", "يوسف", "طاهره"};
const char* const kLastRoots[] = {"رضايي", "احمدي", "کريمي", "حسيني", "محمدي", "موسوي", "جعفري", "نوري",
                                  "صادقي", "قاسمي", "رحيمي", "ابراهيمي", "باقري", "کاظمي", "عباسي", "سليماني",
                                  "طاهري", "زارعي", "نجفي", "يزداني", "فرهادي", "شريفي", "توکلي", "مرادي"};

// The 20 and 24 are the lengths of the two name lists and have to change with them. For i = 1234
// the first name is number 14, the last name root number 61 % 24 = 13 followed by 34.
QString FirstName(int i) { return QString::fromUtf8(kFirstNames[i % 20]); }
QString LastName(int i) { return QString::fromUtf8(kLastRoots[(i / 20) % 24]) + QString::number(i % 50); }

// Each benchmark call builds its own filled database before its loop, so the files one benchmark
// registers do not show up in another's searches.
struct Clinic : bench::BenchDatabase {
  explicit Clinic(bool postgres)
      : BenchDatabase(QStringLiteral("clinic_files_bench"), postgres,
                      {db::CoreMigrations(), clinic::PatientFileMigrations()}) {
    db::Transaction tx(*conn);
    // 50 rows of 9 values make 450 bound values a statement. The inner loop does not check for the
    // end, so kFiles has to be a multiple of kBlock.
    constexpr int kBlock = 50;
    for (int first = 0; first < kFiles; first += kBlock) {
      QStringList rows;
      QVariantList v;
      for (int i = first; i < first + kBlock; ++i) {
        rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        v << QString::number(i + 1) << FirstName(i) << LastName(i) << QStringLiteral("تامين اجتماعي")
          << QStringLiteral("1402%1%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))
          << QString::number(500000 + i) << (i % 2 ? QStringLiteral("مرد") : QStringLiteral("زن"))
          << QStringLiteral("%1").arg(1000000000LL + i * 37, 10, 10, QLatin1Char('0'))
          << QStringLiteral("13%1%2%3").arg(30 + i % 70).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
      }
      conn->exec(QStringLiteral("INSERT INTO \"PARVANDEH\" (\"SHOMARHPARVANDEH\", \"NAME\", \"FAMILI\", \"NOEFROSH\", "
                                "\"TAREKHPARVANDEH\", \"SEREAL\", \"JANS\", \"CODMELI\", \"TAVALOD\") VALUES ") +
                     rows.join(','),
                 v);
    }
    // The files above took the numbers 1 to kFiles, so the counter is set to the last one used, to
    // agree with them.
    conn->exec(QStringLiteral("UPDATE \"parvandehnumber\" SET \"primar\" = ?"), {kFiles});
    tx.commit();
    if (postgres) conn->exec(QStringLiteral("ANALYZE"));
  }
};

// F4 with one field typed: the list opened and its first screen read, as the grid shows it.
void Search(benchmark::State& state, QString clinic::PatientFile::*field, const std::vector<QString>& typed) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Clinic c(postgres);
  // Declared after c, so it is destroyed before the connection it reads from.
  db::Dataset list(c.conn.get());
  list.setKeyTable(clinic::kFileTable, QStringLiteral("PRIMAR"));
  std::vector<double> ms;
  size_t k = 0;
  for (auto _ : state) {
    // A new form for each run, so only the one field is filled. The clock starts after that: the
    // time covers building the statement, opening the list and reading up to 30 rows.
    clinic::PatientFile f;
    f.*field = typed[k++ % typed.size()];
    const auto t0 = std::chrono::steady_clock::now();
    const clinic::FileList l = clinic::SearchFiles(f);
    list.close();
    // Drops the previous search's values, so none is left over for a statement that does not name
    // it.
    list.clearBindings();
    list.setSql(l.sql);
    for (const auto& [name, value] : l.values) list.bind(name, value);
    list.open();
    int shown = 0;
    for (bool row = list.first(); row && shown < kFirstScreen; row = list.next(), ++shown)
      benchmark::DoNotOptimize(list.text(QStringLiteral("FAMILI")));
    ms.push_back(bench::Since(t0));
    // A search without hits would look fast and say nothing, so it is reported as an error.
    if (shown == 0) state.SkipWithError("nothing found");
  }
  bench::Report(state, ms);
}

void BM_SearchByLastNameStart(benchmark::State& state) {
  // Five beginnings over 100 runs, 20 each, from a single letter to a whole root with the first
  // digit of its number, so that broad and narrow searches are both in the figures.
  Search(state, &clinic::PatientFile::lastName,
         {QStringLiteral("رض"), QStringLiteral("کري"), QStringLiteral("موسوي1"), QStringLiteral("ي"), QStringLiteral("ا")});
}
BENCHMARK(BM_SearchByLastNameStart)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_SearchByFirstNameStart(benchmark::State& state) {
  // The single letter is the broad case: three of the twenty first names begin with it, 15,000
  // files. Each of the others fits one name, 5,000 files.
  Search(state, &clinic::PatientFile::firstName,
         {QStringLiteral("عل"), QStringLiteral("م"), QStringLiteral("سا"), QStringLiteral("يوس")});
}
BENCHMARK(BM_SearchByFirstNameStart)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_RegisterWithTheAutomaticNumber(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Clinic c(postgres);
  clinic::PatientFile f;
  f.openedOn = QStringLiteral("1402/09/22");
  f.firstName = QStringLiteral("علي");
  f.lastName = QStringLiteral("رضايي");
  f.insurer = QStringLiteral("تامين اجتماعي");
  f.booklet = QStringLiteral("55443");
  f.sex = QStringLiteral("مرد");
  f.birthDate = QStringLiteral("1360/01/15");
  // The same form is registered each time, with true asking for the automatic number, so the table
  // grows by one file a run.
  bench::Timed(state, [&] {
    if (!clinic::RegisterFile(*c.conn, f, true).ok()) state.SkipWithError("refused");
  });
}
BENCHMARK(BM_RegisterWithTheAutomaticNumber)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
