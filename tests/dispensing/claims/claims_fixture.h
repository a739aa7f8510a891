#pragma once
// A database with the tables the claims read and write (goods, sale types, coverage
// lists, registered prescriptions, the customer register), on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace claimstest {

// One registered prescription, as the claims read it.
struct Rx {
  qint64 number;
  QString saleType;
  QString visit;             // "TARIWW"
  QString firstName = QStringLiteral("علي");
  qint64 total = 0, insured = 0, organisation = 0, fee = 0;
  QString insuredNo = QStringLiteral("1234567890");
  QString council = QStringLiteral("12345");
  QString admission;         // "TARIK1"; the visit date when empty
};

class ClaimsDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 dispensing::claims::ClaimsMigrations()});
  }

  qint64 addSaleType(const QString& name, int quick, const QString& payer = QStringLiteral("بيمه شده"),
                     const QString& s = QStringLiteral("70"), const QString& s1 = QStringLiteral("30")) {
    return db::InsertRow(conn(), QStringLiteral("CNOEFR"),
                         {{"NOF", name}, {"S", s}, {"S1", s1}, {"PRDAHK", payer}, {"CODB", QStringLiteral("5501")},
                          {"NUMEB", QStringLiteral("NOS1")}, {"CODBET", QStringLiteral("103")}, {"CODAKH", quick},
                          {"CODBAR", QStringLiteral("AB12CD")}},
                         QStringLiteral("COD"))
        .toLongLong();
  }

  void addRx(const Rx& r, db::Connection* cn = nullptr) {
    db::InsertRow(cn ? *cn : conn(), QStringLiteral("C2"),
                  {{"NUMFA", r.number}, {"SHOMAR", r.number}, {"NOEFRO", r.saleType}, {"TARIWW", r.visit},
                   {"TARIK1", r.admission.isEmpty() ? r.visit : r.admission}, {"TARIAT", r.visit},
                   {"TARIKS", r.visit}, {"NUMEBK", r.firstName}, {"NUMEBB", QStringLiteral("رضايي")},
                   {"NUMBEM", r.insuredNo}, {"NUMSAF", QStringLiteral("7")}, {"NUNZAM", r.council},
                   {"JAMBEM", r.total}, {"SAHMBE", r.insured}, {"SAHMSA", r.organisation}, {"HAGHFA", r.fee}});
  }

  qint64 addGoods(const QString& name1, const QString& cod5) {
    return testsupport::InsertGoods(conn(), {{"NAME1", name1}, {"COD5", cod5}}, QStringLiteral("COD1"))
        .toLongLong();
  }

  int count(const QString& table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }
};

}  // namespace claimstest
