// The hospital sheets' archive at three years' scale: 150,000 registered sheet headers
// (one in twenty of an open stay), on SQLite (argument 0) and on the PostgreSQL server
// PHARMACY_BENCH_PG names (argument 1).  One archive keystroke is what the panel does on
// a change of a filter field: the statement built, the list opened on a dataset read by
// pages (its first page), the rows counted for "Edit23" and the cells of the first screen
// read; the opening (F5) also goes to the last row.  Keystrokes as typed in a row:
// a family name under the day's filters, the registration date emptied, a family name,
// a record number and a sheet number over every open sheet, a month, a week's window
// with its hours, and every filter emptied (the list the way back leaves behind).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "bench/hospital_fill.h"
#include "bench/bench_runs.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/sheet/core/schema.h"

namespace {

constexpr int kSheets = 150000;
constexpr int kDays = 3 * 360;  // 1401/01/01 … 1403/12/30
constexpr int kOpenEvery = 20;  // one sheet in twenty belongs to an open stay
constexpr int kOnScreen = 30;
const QString kToday = QStringLiteral("1403/12/30");

const char* const kFamilies[] = {"احمدي", "رضايي", "محمدي", "کريمي", "حسيني", "موسوي", "جعفري", "صادقي",
                                 "کاظمي", "رحيمي", "هاشمي", "نوري", "قاسمي", "ابراهيمي", "کرمي", "يوسفي"};
const char* const kGiven[] = {"علي", "زهرا", "محمد", "فاطمه", "حسين", "مريم", "رضا", "سارا"};
const char* const kWards[] = {"بخش داخلي", "بخش جراحي", "بخش بيهوشي", "بخش اطفال", "اتاق عمل 1"};
const char* const kOperators[] = {"مريم احمدي", "رضا کريمي", "سارا نوري"};

// Sheet i (number i + 1) registered on day i·kDays/kSheets at a time of day spread over
// the working hours; every twentieth of an open stay ("TT" "-"), one in fifty a
// consumables sheet, one in thirty a return; side lists and sheet groups now and then.
void Fill(db::Connection& conn) {
  db::Transaction tx(conn);
  const QStringList columns = {"NUMFA", "SHOMAR", "TARIKS", "TARIK1", "SAATSA", "NUMEOP", "NBKHSH", "NB", "COD",
                               "NK",    "N",      "P",      "R",      "TB",     "T",      "TT",     "SB", "GHABEL",
                               "BB",    "RNOSHK", "LEISTJ", "MARJOO", "TAKNOS", "STKMOV"};
  std::vector<QVariantList> rows;
  rows.reserve(kSheets);
  for (int i = 0; i < kSheets; ++i) {
    const qint64 numfa = i + 1;
    const int day = int(qint64(i) * kDays / kSheets);
    const int patient = int((qint64(i / 6) * 7919) % 20000);
    const int seconds = 7 * 3600 + int((qint64(i) * 7727) % (14 * 3600));
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const bool consumables = i % 50 == 7;
    const bool open = i % kOpenEvery == 0 || i >= kSheets - 600;
    const QString tt = consumables ? QStringLiteral("0000/00/00")
                       : open      ? QStringLiteral("-")
                                   : bench::HospitalDay(std::min(kDays - 1, day + 1 + i % 9));
    rows.push_back({numfa, numfa, bench::HospitalDay(day), bench::HospitalDay(day, ""), time, QString::fromUtf8(kOperators[i % 3]),
                    QString::fromUtf8(kWards[i % 5]), QStringLiteral("تامين اجتماعي"), qint64(1 + i / 6),
                    QString::fromUtf8(kFamilies[patient % 16]), QString::fromUtf8(kGiven[patient % 8]),
                    QString::number(10000 + 4 * patient + patient % 4), QString::number(1 + i % 2000),
                    bench::HospitalDay(std::max(0, day - i % 5)), QString::number(1 + i % 40), tt, QStringLiteral("09:30:00"),
                    qint64(200000), consumables ? QStringLiteral("C") : QStringLiteral("A"), 1 + (i / 6) % 30,
                    i % 40 == 3 ? QString::number(1 + i % 15) : QStringLiteral("غيرجانبي"),
                    i % 30 == 11 ? QStringLiteral("مرجوعي") : QStringLiteral("عادي"),
                    i % 70 == 5 ? QStringLiteral("تک نسخه اي") : QStringLiteral("عادي"), 1});
  }
  bench::InsertRows(conn, QStringLiteral("AA2"), columns, rows);
  tx.commit();
  const QString analyse = conn.dialect().refreshStatistics(QStringLiteral("\"AA2\""));
  if (!analyse.isEmpty()) conn.exec(analyse);
}

std::unique_ptr<bench::BenchDatabase> sqliteArchive, pgArchive;

void CloseDatabases() {
  sqliteArchive.reset();
  pgArchive.reset();
}

db::Connection& Shared(bool postgres) {
  static const bool closedWithTheApplication = (qAddPostRoutine(CloseDatabases), true);
  (void)closedWithTheApplication;
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgArchive : sqliteArchive;
  if (!d) {
    d = std::make_unique<bench::BenchDatabase>(
        QStringLiteral("hospital_archive_bench"), postgres,
        std::initializer_list<std::vector<db::Migration>>{db::CoreMigrations(), goods::GoodsMigrations(),
                                                          hospital::HospitalMigrations()});
    const auto t0 = std::chrono::steady_clock::now();
    Fill(*d->conn);
    qInfo("%s filled in %.1f s", postgres ? "PostgreSQL" : "SQLite", bench::Since(t0) / 1000);
  }
  return *d->conn;
}

// The filters after each keystroke, as the operator types them one after another.
struct Step {
  const char* label;
  hospital::ArchiveFilter filter;
};

std::vector<Step> Typing() {
  std::vector<Step> steps;
  hospital::ArchiveFilter f;
  f.date = kToday;
  f.discharge = QStringLiteral("-");
  f.documentType = QStringLiteral("عادي");
  // The opening's filters, then a family name under them.
  steps.push_back({"day", f});
  const QString family = QStringLiteral("کريمي");
  for (int i = 1; i <= family.size(); ++i) {
    f.family = family.left(i);
    steps.push_back({"day+family", f});
  }
  // The registration date emptied letter by letter: every open sheet.
  f.family.clear();
  for (int i = kToday.size() - 1; i >= 0; --i) {
    f.date = kToday.left(i);
    steps.push_back({"date emptied", f});
  }
  for (int i = 1; i <= family.size(); ++i) {
    f.family = family.left(i);
    steps.push_back({"open+family", f});
  }
  f.family.clear();
  const QString record = QStringLiteral("31234");
  for (int i = 1; i <= record.size(); ++i) {
    f.record = record.left(i);
    steps.push_back({"open+record", f});
  }
  f.record.clear();
  const QString number = QStringLiteral("149980");
  for (int i = 1; i <= number.size(); ++i) {
    f.number = number.left(i);
    steps.push_back({"open+number", f});
  }
  f.number.clear();
  // A month typed into the registration date, then a week's window with its hours.
  const QString month = QStringLiteral("1403/11");
  for (int i = 1; i <= month.size(); ++i) {
    f.date = month.left(i);
    steps.push_back({"month", f});
  }
  f.date.clear();
  f.fromDate = QStringLiteral("14031120");
  f.toDate = QStringLiteral("14031127");
  f.fromTime = QStringLiteral("08:00:00");
  f.toTime = QStringLiteral("14:00:00");
  steps.push_back({"week window", f});
  // Every filter emptied but the document type: the whole archive.
  hospital::ArchiveFilter none;
  none.documentType = QStringLiteral("عادي");
  steps.push_back({"everything", none});
  return steps;
}

// What the panel does for one statement: the list opened by pages, the rows counted, the
// first screen's cells read.
double openedMs = 0;  // the last Show's opening of the list, before the count

int Show(db::Connection& conn, db::Dataset& list, const hospital::ArchiveStatement& st, bool toLast) {
  const auto t0 = std::chrono::steady_clock::now();
  list.close();
  list.clearBindings();
  list.setSql(st.sql);
  for (const auto& [name, value] : st.values) list.bind(name, value);
  list.open();
  openedMs = bench::Since(t0);
  const int count = hospital::ListedCount(conn, st);
  if (toLast) list.last();
  const int fields = list.fieldNames().size();
  const int from = toLast ? std::max(0, list.fetchedCount() - kOnScreen) : 0;
  for (int r = from; r < std::min(list.fetchedCount(), from + kOnScreen); ++r)
    for (int c = 0; c < fields; ++c) benchmark::DoNotOptimize(list.valueAt(r, c));
  return count;
}

void BM_ArchiveKeystroke(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  const std::vector<Step> steps = Typing();
  db::Dataset list(&conn);
  list.setKeyTable(QStringLiteral("AA2"), QStringLiteral("NUMFA"));
  std::vector<double> all;
  std::map<std::string, std::vector<double>> byKind, openOf;
  std::map<std::string, int> rowsOf;
  size_t step = 0;
  for (auto _ : state) {
    const Step& s = steps[step++ % steps.size()];
    const auto t0 = std::chrono::steady_clock::now();
    const int rows = Show(conn, list, hospital::ArchiveSearch(s.filter), false);
    const double ms = bench::Since(t0);
    all.push_back(ms);
    byKind[s.label].push_back(ms);
    openOf[s.label].push_back(openedMs);
    rowsOf[s.label] = std::max(rowsOf[s.label], rows);
  }
  bench::Report(state, all);
  for (auto& [kind, ms] : byKind) {
    std::sort(ms.begin(), ms.end());
    state.counters[kind + " median_ms"] = ms[ms.size() / 2];
    state.counters[kind + " max_ms"] = ms.back();
    std::vector<double>& opened = openOf[kind];
    std::sort(opened.begin(), opened.end());
    state.counters[kind + " open_median_ms"] = opened[opened.size() / 2];
    state.counters[kind + " rows"] = rowsOf[kind];
  }
}
BENCHMARK(BM_ArchiveKeystroke)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond);

// The opening (F5): the day's list to its last row, then the filter search of the day's
// open plain sheets.
void BM_ArchiveOpening(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  db::Connection& conn = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  db::Dataset list(&conn);
  list.setKeyTable(QStringLiteral("AA2"), QStringLiteral("NUMFA"));
  hospital::ArchiveFilter f;
  f.date = kToday;
  f.discharge = QStringLiteral("-");
  f.documentType = QStringLiteral("عادي");
  bench::Timed(state, [&] {
    Show(conn, list, hospital::DayList(kToday), true);
    Show(conn, list, hospital::ArchiveSearch(f), true);
  });
}
BENCHMARK(BM_ArchiveOpening)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
