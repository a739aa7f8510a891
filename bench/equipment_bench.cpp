// The equipment register's search over 2,000 devices (1,500 in the busy centre, 500 in
// another), each with two repairs, as the clerk runs it: the centre alone (every field
// empty) and then the device's name typed one letter at a time, each step a search whose
// first screenful of rows is read as the list shows it, with the current device's repairs.
// On SQLite (argument 0) and on the PostgreSQL server PHARMACY_BENCH_PG names (argument 1).
#include <benchmark/benchmark.h>

#include <QStringList>

#include "bench/bench_runs.h"
#include "clinic/core/equipment.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/transaction.h"

namespace {

constexpr int kDevices = 2000;
constexpr int kScreenRows = 12;  // rows the device list shows at 1366 × 768

const char* const kNames[] = {"الکتروکارديوگراف", "الکتروشوک", "ساکشن", "ساکشن پرتابل", "فشارسنج عقربه اي",
                              "فشارسنج ديجيتال",  "پالس اکسيمتر", "اتوکلاو", "اکسيژن ساز", "ترازو",
                              "يخچال دارويي",     "سونوگرافي", "راديولوژي", "دستگاه بخور", "نبولايزر",
                              "گلوکومتر",          "ويلچر", "برانکارد", "چراغ معاينه", "تخت معاينه"};

std::unique_ptr<bench::BenchDatabase> sqliteDb, pgDb;

bench::BenchDatabase& Shared(bool postgres) {
  std::unique_ptr<bench::BenchDatabase>& d = postgres ? pgDb : sqliteDb;
  if (d) return *d;
  d = std::make_unique<bench::BenchDatabase>(QStringLiteral("equipment_bench"), postgres,
                                             std::initializer_list<std::vector<db::Migration>>{
                                                 db::CoreMigrations(), clinic::EquipmentMigrations()});
  db::Connection& conn = *d->conn;
  db::Transaction tx(conn);
  for (int i = 0; i < kDevices; ++i) {
    clinic::DeviceDraft dev;
    dev.code = QStringLiteral("EQ-%1").arg(i, 5, 10, QLatin1Char('0'));
    dev.name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kNames[i % 20])).arg(i / 20);
    dev.model = i % 7 == 0 ? QString() : QStringLiteral("M-%1").arg(i % 50);
    dev.serial = QStringLiteral("SN%1").arg(i * 7919 % 100000);
    dev.installed = QStringLiteral("14%1%2%3")
                        .arg(i % 5, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    dev.place = QStringLiteral("اتاق %1").arg(i % 30);
    dev.placeCode = QString::number(i % 30);
    dev.asset = QStringLiteral("A-%1").arg(i);
    dev.centre = i % 4 == 3 ? QStringLiteral("درمانگاه شمال") : QStringLiteral("درمانگاه مرکزي");
    dev.centreCode = i % 4 == 3 ? QStringLiteral("20") : QStringLiteral("10");
    dev.state = i % 10 == 0 ? QStringLiteral("غيرفعال") : QStringLiteral("فعال");
    dev.servicePeriod = QStringLiteral("سالانه");
    const clinic::DeviceSave s = clinic::RegisterDevice(conn, dev);
    if (!s.ok()) qFatal("device refused");
    clinic::RepairDraft r;
    r.failureDate = QStringLiteral("14030210");
    r.serviceDate = QStringLiteral("14030212");
    r.nextService = QStringLiteral("14030812");
    r.failure = QStringLiteral("قطع برق");
    for (int k = 0; k < 2; ++k)
      if (!clinic::RegisterRepair(conn, s.key, r).ok()) qFatal("repair refused");
  }
  tx.commit();
  conn.exec(QStringLiteral("ANALYZE"));
  return *d;
}

// One search as the window runs it: the list opened on the statement, its first screen
// of rows read, and the current device's repairs opened.  Returns the rows read.
int SearchOnce(db::Dataset& devices, db::Dataset& repairs, const clinic::DeviceSearch& s) {
  const clinic::EquipmentStatement st = clinic::SearchDevices(s);
  devices.setSql(st.sql);
  for (const auto& [name, value] : st.values) devices.bind(name, value);
  devices.setKeyTable(QStringLiteral("TJ1"), QStringLiteral("PRIMAR"));
  devices.open();
  int rows = 0;
  for (bool ok = devices.first(); ok && rows < kScreenRows; ok = devices.next()) {
    for (const char* c : {"CODSHENASAE", "NAMDASTGAH", "MODELDASTGAH", "CODMARKAZ"}) devices.text(QLatin1String(c));
    ++rows;
  }
  if (rows > 0) {
    devices.first();
    const clinic::EquipmentStatement rs = clinic::RepairsOfDevice(devices.value(QStringLiteral("PRIMAR")).toLongLong());
    repairs.setSql(rs.sql);
    for (const auto& [name, value] : rs.values) repairs.bind(name, value);
    repairs.setKeyTable(QStringLiteral("TJ2"), QStringLiteral("PRIMAR"));
    repairs.open();
    repairs.first();
  }
  return rows;
}

void BM_SearchAsTyped(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  bench::BenchDatabase& d = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  db::Dataset devices(d.conn.get()), repairs(d.conn.get());
  // The clerk's steps: the centre alone, then "ساکشن 4" letter by letter.
  const QString name = QStringLiteral("ساکشن 4");
  std::vector<clinic::DeviceSearch> steps;
  steps.push_back({.centreCode = QStringLiteral("10")});
  for (int n = 1; n <= name.size(); ++n) steps.push_back({.name = name.left(n), .centreCode = QStringLiteral("10")});
  size_t i = 0;
  int rows = 0;
  bench::Timed(state, [&] { rows = SearchOnce(devices, repairs, steps[i++ % steps.size()]); });
  state.counters["steps"] = double(steps.size());
  state.counters["last_rows"] = double(rows);
}
BENCHMARK(BM_SearchAsTyped)->Arg(0)->Arg(1)->Iterations(400)->Unit(benchmark::kMillisecond);

// The whole list of the busy centre counted (1,500 devices), as a grid scrolled to its end.
void BM_WholeCentreCounted(benchmark::State& state) {
  const bool pg = state.range(0) != 0;
  if (bench::SkipWithoutPostgres(state, pg)) return;
  bench::BenchDatabase& d = Shared(pg);
  state.SetLabel(pg ? "PostgreSQL" : "SQLite");
  db::Dataset devices(d.conn.get());
  int count = 0;
  bench::Timed(state, [&] {
    const clinic::EquipmentStatement st = clinic::SearchDevices({.centreCode = QStringLiteral("10")});
    devices.setSql(st.sql);
    for (const auto& [n, v] : st.values) devices.bind(n, v);
    devices.setKeyTable(QStringLiteral("TJ1"), QStringLiteral("PRIMAR"));
    devices.open();
    count = devices.recordCount();
  });
  state.counters["devices"] = double(count);
}
BENCHMARK(BM_WholeCentreCounted)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
