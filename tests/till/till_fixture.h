#pragma once
// A database with the registered prescriptions and the till's tables, and a few
// prescriptions registered straight into "C2".
#include <QString>

#include "db/tables.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "tests/support/test_db.h"
#include "till/core/till_schema.h"

namespace tilltest {

inline const QString kToday = QStringLiteral("1403/08/20");

class TillDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), dispensing::header::DispensingHeaderMigrations(), till::TillMigrations(),
         dispensing::archive::ArchiveMigrations()});
  }
  // Registers a prescription (waiting unless told) and returns its key "NUMFA".
  qint64 prescription(qint64 number, qint64 payable, const QString& saleType = QStringLiteral("آزاد"),
                      const QString& status = QStringLiteral("-"), const QString& date = kToday,
                      const QString& time = QStringLiteral("10:00:00")) {
    const qint64 key = 1000 + number;
    db::InsertRow(conn(), QStringLiteral("C2"),
                  {{"NUMFA", key}, {"SHOMAR", number}, {"GHABEL", payable}, {"NOEFRO", saleType}, {"DRYFT", status},
                   {"TARIKS", date}, {"SAATSA", time}, {"NUMEBB", QStringLiteral("احمدي")},
                   {"NUMEBK", QStringLiteral("علي")}, {"NUMEOP", QStringLiteral("رضا کريمي")}});
    return key;
  }
  QString column(qint64 key, const char* name) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(name)), {key})
        .toString();
  }
};

}  // namespace tilltest
