// The reception's personnel search by booklet number with the first person's employment
// names and each person's words, over 300,000 persons in 100,000 families (employee,
// spouse, child), on SQLite and, when PHARMACY_BENCH_PG names a server, on PostgreSQL.
// Target: under 10 ms on SQLite.
#include <benchmark/benchmark.h>

#include "bench/bench_database.h"
#include "bench/bench_runs.h"
#include "clinic/core/personnel_search.h"
#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"

namespace {

// The large tables are generated inside the database, by INSERT ... SELECT over a number series,
// and their columns are computed from the running index i. The small name tables are then filled
// row by row with the ids those formulas can produce. The benchmark picks booklet numbers by
// arithmetic that relies on the same family size, searches, and builds the words for the persons
// found. Its argument chooses the backend, and the database is built anew for each run of the
// function.
constexpr int kPersons = 300'000;
constexpr int kFamily = 3;
constexpr int kNames = 50;  // managements, companies, cities, centres, employment types

// Both forms yield a column i running from 0 to last inclusive, so callers pass the row count less
// one. PostgreSQL has generate_series; for SQLite a recursive query counts up instead.
QString Series(db::Connection& conn, int last) {
  return conn.dialect().kind() == db::Dialect::PostgreSQL
             ? QStringLiteral("generate_series(0, %1) AS n(i)").arg(last)
             : QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) AS n")
                   .arg(last);
}

struct Personnel : bench::BenchDatabase {
  explicit Personnel(bool postgres) : BenchDatabase(QStringLiteral("personnel_bench"), postgres,
                      {db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations()}) {
    db::Connection& c = *conn;
    db::Transaction tx(c);
    // Shared by both inserts, so that an employment row carries exactly the key of its person,
    // such as 'P4'.
    const QString person = QStringLiteral("'P' || CAST(i AS VARCHAR(10))");
    // For i = 4 this gives person P4 with booklet 4 / 3 + 1 = 2, relation 4 % 3 + 1 = 2 and birth
    // date 13300101 + 40000 = 13340101. The space in "i % 2" matters: written as %2 it would be
    // replaced by the family size.
    c.exec(QStringLiteral("INSERT INTO \"NPersonTbl\" (\"IDPerson\", \"PersonnelNo\", \"IDRelation\", \"Firstname\", "
                          "\"Lastname\", \"FatherName\", \"NationalCode\", \"Sex\", \"BirthDate\", \"ExpDate\", "
                          "\"IDValidCenter\") "
                          "SELECT %1, i / %2 + 1, i % %2 + 1, ? || CAST(i % 97 AS VARCHAR(4)), "
                          "? || CAST(i / %2 AS VARCHAR(10)), ?, CAST(1000000000 + i AS VARCHAR(12)), i % 2, "
                          "13300101 + (i % 60) * 10000, 14051229, i % %3 + 1 FROM %4")
               .arg(person)
               .arg(kFamily)
               .arg(kNames)
               .arg(Series(c, kPersons - 1)),
           {QStringLiteral("علي"), QStringLiteral("کريمي"), QStringLiteral("حسن")});
    c.exec(QStringLiteral("INSERT INTO \"NEmployeeInfoTbl\" (\"IDEmployeeInfo\", \"IDPerson\", \"IDManagement\", "
                          "\"IDCompany\", \"IDWorkCity\", \"IDGrade\", \"IDEmployeeType\", \"IDExitReason\", "
                          "\"StatusCode\") "
                          "SELECT 'E' || CAST(i AS VARCHAR(10)), %1, i % %2 + 1, 1, i % %2 + 1, 1, i % 2 + 1, 1, "
                          "i % 3 + 1 FROM %3")
               .arg(person)
               .arg(kNames)
               .arg(Series(c, kPersons - 1)));
    // The persons use only relations 1 to 3; the other names are just present in the table.
    for (int id = 1; id <= 8; ++id)
      c.exec(QStringLiteral("INSERT INTO \"NTbl_Relation\" (\"IDSJ\", \"Name\") VALUES (?, ?)"),
             {id, QStringLiteral("نسبت %1").arg(id)});
    // Ids 1 to 50 cover what i % 50 + 1 can give, so the management, city and centre of a person
    // have a name to be found. The benchmark's check on the management name depends on this.
    for (int id = 1; id <= kNames; ++id) {
      const QVariantList named = {id, QStringLiteral("نام %1").arg(id)};
      c.exec(QStringLiteral("INSERT INTO \"NTbl_ManageMent\" (\"IDCo\", \"Name\") VALUES (?, ?)"), named);
      c.exec(QStringLiteral("INSERT INTO \"NTbl_Company\" (\"IDCo\", \"IDMg\", \"Name\") VALUES (?, 1, ?)"), named);
      c.exec(QStringLiteral("INSERT INTO \"NTbl_City\" (\"IDCity\", \"Name\") VALUES (?, ?)"), named);
      c.exec(QStringLiteral("INSERT INTO \"NTbl_ValidCenter\" (\"IDValidCenter\", \"Name\") VALUES (?, ?)"), named);
      // Grade 1 here and in the next table matches the IDGrade written to the employment rows.
      c.exec(QStringLiteral("INSERT INTO \"NTbl_EmployeeType\" (\"IDGrade\", \"IDSJ\", \"Name\") VALUES (1, ?, ?)"), named);
      c.exec(QStringLiteral("INSERT INTO \"NTbl_ExitReason\" (\"IDGrade\", \"IDExitReason\", \"Name\") VALUES (1, ?, ?)"),
             named);
    }
    tx.commit();
    // Gives the PostgreSQL planner statistics on the freshly loaded tables; without them it would
    // plan from default estimates.
    if (postgres) c.exec(QStringLiteral("ANALYZE"));
  }
};

// Enter in the booklet field: the family, its first person's names, each person's words.
void BM_SearchByBookletWithDetails(benchmark::State& state) {
  const bool postgres = state.range(0) == 1;
  // Tested before Personnel is constructed, as the constructor already needs the server.
  if (bench::SkipWithoutPostgres(state, postgres)) return;
  Personnel p(postgres);
  int k = 0;
  bench::Timed(state, [&] {
    // The step spreads the searches over the whole table: 1, 7920, 15839 and so on, wrapping at
    // 100,000, so k = 13 gives 2948. 7919 shares no factor with 100,000, so the 200 iterations ask
    // for 200 different booklets.
    const int booklet = 1 + (k++ * 7919) % (kPersons / kFamily);
    const clinic::PersonnelSearch found = clinic::SearchByBooklet(*p.conn, QString::number(booklet));
    if (found.persons.size() != size_t(kFamily) || found.first.management.isEmpty()) state.SkipWithError("family not found");
    for (const clinic::PersonnelRow& r : found.persons)
      benchmark::DoNotOptimize(clinic::WordsOf(r, QStringLiteral("1405/09/22")));
  });
}
// With a fixed count the library makes no trial runs to find one, each of which would fill the
// 300,000 persons again.
BENCHMARK(BM_SearchByBookletWithDetails)->Arg(0)->Arg(1)->ArgName("postgres")->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
