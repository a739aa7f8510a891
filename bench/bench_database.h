#pragma once
// The database of a benchmark: a fresh one on the PostgreSQL server PHARMACY_BENCH_PG
// names, or a SQLite file in a temporary folder, with the tables of the modules given and
// a catalogue of usable goods.
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/tables.h"

namespace bench {

inline bool PostgresGiven() { return !qEnvironmentVariable("PHARMACY_BENCH_PG").isEmpty(); }

struct BenchDatabase {
  QTemporaryDir dir;
  db::ConnectionSettings settings;
  std::unique_ptr<db::Connection> conn;

  BenchDatabase(const QString& name, bool postgres, std::initializer_list<std::vector<db::Migration>> modules) {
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
    conn = std::make_unique<db::Connection>(settings);
    if (!conn->open()) qFatal("cannot open the benchmark database");
    for (const auto& m : modules) db::UpgradeSchema(*conn, m);
  }
};

// Usable goods "DRUG 0" … with plenty in store 1 and some in the pharmacy (codes 1, 2 …).
inline void InsertGoods(db::Connection& conn, int count) {
  for (int i = 0; i < count; ++i)
    db::InsertRow(conn, QStringLiteral("D"),
                  {{"NAME1", QStringLiteral("DRUG %1").arg(i)}, {"FORM", "TAB"}, {"DOZ", "5MG"},
                   {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}, {"STO1", "1000000"},
                   {"SUPDRU", "1000"}, {"SUPSTO", "1000000"}, {"STODRU", "1001000"}, {"SUPPLY", "1001000"}});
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
