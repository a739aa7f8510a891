#pragma once
// The database of a benchmark: a fresh one on the PostgreSQL server PHARMACY_BENCH_PG
// names, or a SQLite file in a temporary folder, with the tables of the modules given and
// a catalogue of usable goods.
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/tables.h"

namespace bench {

struct BenchDatabase;

namespace detail {
// The databases alive.  A program keeps its database in a static, destroyed after main
// returns, when QtSql's own connection list is already gone: closing a connection then
// crashed the program at its exit.  Their connections are closed with the application
// instead (qAddPostRoutine).
inline std::vector<BenchDatabase*>& Alive() {
  static std::vector<BenchDatabase*> alive;
  return alive;
}
void CloseAlive();
}  // namespace detail

inline bool PostgresGiven() { return !qEnvironmentVariable("PHARMACY_BENCH_PG").isEmpty(); }

struct BenchDatabase {
  QTemporaryDir dir;
  db::ConnectionSettings settings;
  std::unique_ptr<db::Connection> conn;

  // statementTimeoutSeconds, when given, replaces the connection's own limit (PostgreSQL).
  BenchDatabase(const QString& name, bool postgres, std::initializer_list<std::vector<db::Migration>> modules,
                std::optional<int> statementTimeoutSeconds = std::nullopt) {
    if (postgres) {
      settings = db::ConnectionSettings::postgres(qEnvironmentVariable("PHARMACY_BENCH_PG"));
      {
        db::Connection c(settings);
        if (!c.open()) qFatal("cannot reach the PostgreSQL server");
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db::Dialect::quote(name)));
        c.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(db::Dialect::quote(name)));
      }
      settings.database = name;
    } else {
      settings = db::ConnectionSettings::sqlite(dir.filePath(QStringLiteral("bench.db")));
    }
    if (statementTimeoutSeconds) settings.statementTimeoutSeconds = *statementTimeoutSeconds;
    conn = connect();
    for (const auto& m : modules) db::UpgradeSchema(*conn, m);
    static const bool closedWithTheApplication = (qAddPostRoutine(detail::CloseAlive), true);
    (void)closedWithTheApplication;
    detail::Alive().push_back(this);
  }
  ~BenchDatabase() { std::erase(detail::Alive(), this); }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  // One more connection to the same database, as another workstation has.
  std::unique_ptr<db::Connection> connect() const {
    auto c = std::make_unique<db::Connection>(settings);
    if (!c->open()) qFatal("cannot open the benchmark database");
    return c;
  }
};

inline void detail::CloseAlive() {
  for (BenchDatabase* d : Alive()) d->conn.reset();
}

// The database of a benchmark on one backend, made and filled on its first use and kept
// for the program's other runs; its connection closes with the application.
template <class FillFn>
db::Connection& FilledOnce(std::unique_ptr<BenchDatabase>& slot, const QString& name, bool postgres,
                           std::initializer_list<std::vector<db::Migration>> modules, FillFn fill) {
  if (!slot) {
    slot = std::make_unique<BenchDatabase>(name, postgres, modules);
    const auto t0 = std::chrono::steady_clock::now();
    fill(*slot->conn);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    qInfo("%s filled in %.1f s", postgres ? "PostgreSQL" : "SQLite", took.count());
  }
  return *slot->conn;
}

// The planner's statistics of the tables named, after a fill.
inline void RefreshStatistics(db::Connection& conn, std::initializer_list<const char*> tables) {
  for (const char* t : tables) {
    const QString analyse = conn.dialect().refreshStatistics(db::Dialect::quote(QLatin1String(t)));
    if (!analyse.isEmpty()) conn.exec(analyse);
  }
}

// Usable goods "DRUG 0" … with plenty in store 1 and some in the pharmacy (codes 1, 2 …).
inline void InsertGoods(db::Connection& conn, int count) {
  for (int i = 0; i < count; ++i)
    db::InsertRow(conn, QStringLiteral("D"),
                  {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"FORM", "TAB"}, {"DOZ", "5MG"},
                   {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}, {"STO1", "1000000"},
                   {"SUPDRU", "1000"}, {"SUPSTO", "1000000"}, {"STODRU", "1001000"}, {"SUPPLY", "1001000"}});
}

// Day `day` (0, 1, …) of a calendar of twelve months of 30 days a year from 1402/01/01,
// "yyyy/mm/dd".
inline QString DateOf(int day) {
  const int year = 1402 + day / 360, month = 1 + (day % 360) / 30, d = 1 + day % 30;
  return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

// The n-th of 600 days over two years, "yyyy/mm/dd".
inline QString Date(int n) {
  const int day = n % 600;
  return QStringLiteral("%1/%2/%3")
      .arg(1402 + day / 300)
      .arg(1 + (day % 300) / 25, 2, 10, QLatin1Char('0'))
      .arg(1 + day % 25, 2, 10, QLatin1Char('0'));
}

}  // namespace bench
