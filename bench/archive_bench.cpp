// The archive of registered prescriptions over 700,000 headers on SQLite: F4 on today's
// list (opened on its last row), a date range with a surname prefix (first screen), the
// payable sum over a month, and the re-registration and the deletion of a prescription
// of five lines.  PHARMACY_ARCHIVE_ROWS changes the number of headers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_filter.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"

namespace {

using namespace dispensing::archive;
using namespace dispensing::header;

constexpr int kGoods = 200;
constexpr int kLines = 5;
constexpr int kPerDay = 1000;
const QString kToday = QStringLiteral("1403/12/20");

QString DateOf(int day) {  // day 0 .. : twelve months of 30 days a year from 1402
  const int year = 1402 + day / 360, month = 1 + (day % 360) / 30, d = 1 + day % 30;
  return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

const QStringList& Surnames() {
  static const QStringList s = {QStringLiteral("رضايي"), QStringLiteral("محمدي"), QStringLiteral("احمدي"),
                                QStringLiteral("حسيني"), QStringLiteral("کريمي"), QStringLiteral("موسوي"),
                                QStringLiteral("جعفري"), QStringLiteral("صادقي"), QStringLiteral("نوري"),
                                QStringLiteral("قاسمي")};
  return s;
}

struct Archive {
  QTemporaryDir dir;
  std::unique_ptr<db::Connection> conn;

  Archive() {
    conn = std::make_unique<db::Connection>(db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("a.db"))));
    if (!conn->open()) qFatal("cannot open the benchmark database");
    for (const auto& m : {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                          dispensing::DispensingMigrations(), DispensingHeaderMigrations(), ArchiveMigrations()})
      db::UpgradeSchema(*conn, m);
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "300000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    StoreFeeSettings(*conn, s);
    db::Transaction tx(*conn);
    for (int i = 0; i < kGoods; ++i)
      db::InsertRow(*conn, QStringLiteral("D"),
                    {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"GROHKA", QStringLiteral("دارو")},
                     {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "1000000"}});
    // The headers, ending today, a block of rows per statement.
    const int rows = qEnvironmentVariableIsSet("PHARMACY_ARCHIVE_ROWS")
                         ? qEnvironmentVariableIntValue("PHARMACY_ARCHIVE_ROWS")
                         : 700000;
    const int days = (rows + kPerDay - 1) / kPerDay;
    const int firstDay = 720 - days + 1 - 10;  // today is day 709 (1403/12/20)
    constexpr int kBlock = 50;
    const QString row = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int first = 0; first < rows; first += kBlock) {
      QStringList marks;
      QVariantList v;
      for (int i = first; i < std::min(rows, first + kBlock); ++i) {
        const QString date = DateOf(firstDay + i / kPerDay);
        const int second = (i % kPerDay) * 50;
        marks << row;
        v << (i + 1) << (i + 1) << date << QString(date).remove(QLatin1Char('/'))
          << QStringLiteral("%1:%2:%3").arg(8 + second / 3600, 2, 10, QLatin1Char('0'))
                 .arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'))
          << QStringLiteral("رضا کريمي") << (i % 7 == 0 ? QStringLiteral("مرجوعي30") : QStringLiteral("OTC"))
          << Surnames()[i % Surnames().size()] + QString::number(i % 97) << QStringLiteral("علي")
          << qint64(100000 + i % 1000) << qint64(30000 + i % 500) << QStringLiteral("-") << 7;
      }
      conn->exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"TARIKS\", \"TARIK1\", \"SAATSA\", "
                                "\"NUMEOP\", \"NOEFRO\", \"NUMEBB\", \"NUMEBK\", \"JAMTOT\", \"GHABEL\", \"DRYFT\", "
                                "\"OPRUID\") VALUES ") +
                     marks.join(QLatin1Char(',')),
                 v);
    }
    conn->exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {rows});
    tx.commit();
    conn->exec(QStringLiteral("ANALYZE"));
  }
};

Archive& Shared() {
  static Archive a;
  return a;
}

void AddLines(db::Connection& conn, qint64 owner, int seed) {
  for (int i = 0; i < kLines; ++i)
    db::InsertRow(conn, QStringLiteral("C"),
                  {{"OPRUID", owner}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", i + 1},
                   {"COD1", 1 + (seed * 7 + i * 13) % kGoods}, {"NAME1", QStringLiteral("DRUG")}, {"NAMBER", "2"},
                   {"SALE", 25000}, {"SALTOT", 50000}, {"SAHMSA", 35000}, {"SAHMBE", 15000}, {"AKHTEL", 0},
                   {"SATOTM", "0"}, {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", QStringLiteral("-")}});
}

RegistrationHeader Header() {
  RegistrationHeader h;
  h.operatorId = 7;
  h.operatorName = QStringLiteral("رضا کريمي");
  h.date = kToday;
  h.time = QStringLiteral("10:15:00");
  h.saleType = QStringLiteral("خدمات درماني -كاركنان دولت");
  h.feePayer = payer::kInsured;
  h.insuredPercent = QStringLiteral("30");
  h.familyName = QStringLiteral("رضايي");
  h.pharmacyKind = kPharmacyRegular;
  return h;
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Opens the list as the archive does: the statement, the row count, the current row.
int OpenList(db::Dataset& d, const ArchiveConditions& c, bool toLast) {
  d.close();
  d.clearBindings();
  d.setSql(ArchiveListSql(c));
  for (const auto& [name, value] : c.values) d.bind(name, value);
  d.open();
  const int n = d.recordCount();
  if (toLast) d.last();
  return n;
}

void BM_TodayList(benchmark::State& state) {
  Archive& a = Shared();
  db::Dataset d(a.conn.get());
  d.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int n = OpenList(d, DayConditions(kToday), true);
    ms.push_back(Since(t0));
    if (n == 0) state.SkipWithError("no prescriptions today");
  }
  Report(state, ms);
}
BENCHMARK(BM_TodayList)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_RangeAndSurname(benchmark::State& state) {
  Archive& a = Shared();
  db::Dataset d(a.conn.get());
  d.setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  ArchiveFilter f;
  f.fromDate = QStringLiteral("14031101");
  f.toDate = QStringLiteral("14031130");
  f.surname = QStringLiteral("محمدي1");
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ArchiveConditions c = BuildArchiveConditions(a.conn->dialect(), f, ArchiveTrigger::kField);
    d.close();
    d.clearBindings();
    d.setSql(ArchiveListSql(c));
    for (const auto& [name, value] : c.values) d.bind(name, value);
    d.open();  // the first screen
    ms.push_back(Since(t0));
    if (d.fetchedCount() == 0) state.SkipWithError("nothing found");
  }
  Report(state, ms);
}
BENCHMARK(BM_RangeAndSurname)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_MonthSum(benchmark::State& state) {
  Archive& a = Shared();
  ArchiveFilter f;
  f.fromDate = QStringLiteral("14031101");
  f.toDate = QStringLiteral("14031130");
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ArchiveSums s =
        SumArchive(*a.conn, BuildArchiveConditions(a.conn->dialect(), f, ArchiveTrigger::kField));
    ms.push_back(Since(t0));
    if (s.count == 0) state.SkipWithError("nothing summed");
  }
  Report(state, ms);
}
BENCHMARK(BM_MonthSum)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ReRegisterFiveLines(benchmark::State& state) {
  Archive& a = Shared();
  std::vector<double> ms;
  int seed = 0;
  AddLines(*a.conn, 7, seed);
  const qint64 number = RegisterPrescription(*a.conn, Header()).number;
  for (auto _ : state) {
    state.PauseTiming();
    const LoadedPrescription p = LoadPrescription(*a.conn, number, 7, QStringLiteral("رضا کريمي"), LoadMode::kEdit);
    a.conn->exec(QStringLiteral("UPDATE \"C\" SET \"NAMBER\" = ? WHERE \"OPRUID\" = 7"), {QString::number(1 + ++seed % 3)});
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const EditResult r = ReRegisterPrescription(*a.conn, {number, p.editNo, Header()});
    ms.push_back(Since(t0));
    if (!r.done()) state.SkipWithError("not re-registered");
  }
  Report(state, ms);
}
BENCHMARK(BM_ReRegisterFiveLines)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DeleteFiveLines(benchmark::State& state) {
  Archive& a = Shared();
  std::vector<double> ms;
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AddLines(*a.conn, 7, ++seed);
    const qint64 number = RegisterPrescription(*a.conn, Header()).number;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const EditResult r = DeletePrescription(
        *a.conn, {number, 0, QStringLiteral("مدير"), kToday, QStringLiteral("11:00:00")});
    ms.push_back(Since(t0));
    if (!r.done()) state.SkipWithError("not deleted");
  }
  Report(state, ms);
}
BENCHMARK(BM_DeleteFiveLines)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
