/*
 * Builds the starting state for archive tests and gives them short calls for creating and reading
 * it. A test's lines are written to table C under an operator's id, then RegisterPrescription is
 * given a header with the same id and returns the prescription's number. Lines therefore have to
 * be stored before registration. The helpers use the fixture's own connection unless addLine,
 * addLines or registerLines is handed another.
 */
#pragma once
// A database with the goods, the dispensing, the header and the archive tables, fee
// settings of two bands, three goods items, and helpers that register prescriptions
// through the registration itself.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "tests/support/deleted_sales.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace archivetest {

using namespace dispensing::header;

inline const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
inline const QString kReturn30 = QStringLiteral("مرجوعي30");
inline const QString kDrug = QStringLiteral("دارو");

class ArchiveDb : public testsupport::DatabaseTest {
 public:
  // A subclass that needs further tables overrides this and combines this list with its own
  // through Modules.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), dispensing::claims::ClaimsMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // A fatal failure or skip in the base SetUp returns only from that function, so it must be
    // checked here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"},    {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},     {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
        {FeeSetting::kDR2, "100000"},       {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
        {FeeSetting::kKAMTARKHAS, "3000"},  {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
        {FeeSetting::kCAFOTC, "0.1"},       {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    // A failure here leaves SetUp before the goods are inserted, and a, b and c stay 0. Subclasses
    // check HasFatalFailure for this reason.
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    a = goods(QStringLiteral("AMOXI"), "10");
    b = goods(QStringLiteral("BRUFEN"), "7.5");
    c = goods(QStringLiteral("CETIRIZIN"), "3");
  }

  qint64 goods(const QString& name, const char* stock) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"GROHKA", kDrug}, {"USABLE", QStringLiteral("دارد")},
                          {"SUPDRU", QString::fromLatin1(stock)}, {"STO1", "2"}, {"SUPSTO", "2"},
                          {"STODRU", "0"}, {"SUPPLY", "0"}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }
  QString stock(qint64 cod1, const char* column = "SUPDRU") {
    // The class has a method named goods, but goods:: still finds the namespace, because lookup
    // before :: ignores functions.
    return goods::ReadStock(conn(), cod1).value(QLatin1String(column)).toString();
  }
  void setStockKeeping(bool on) {
    // There is no WHERE clause, so the setting changes in every row of CANBAR.
    conn().exec(QStringLiteral("UPDATE \"CANBAR\" SET \"ANBAR\" = ?"), {on ? dispensing::kYes : dispensing::kNo});
  }

  // Braces need only the item and count: {a, "2"} takes the defaults for the rest. The total
  // belongs to the whole line and is not multiplied by the count, so that line still totals 10000.
  struct Line {
    qint64 cod1;
    QString count;
    qint64 total = 10000;
    QString similar;
    QString form1 = QStringLiteral(".");
    QString doz1 = QStringLiteral(".");
  };
  void addLine(qint64 owner, int radef, const Line& l, db::Connection* on = nullptr) {
    // The shares use integer division: 10000 splits into 7000 and 3000, but 15 would give 10 and 4
    // and lose one. Totals in multiples of ten keep the shares adding up.
    db::InsertRow(on ? *on : conn(), QStringLiteral("C"),
                  {{"OPRUID", owner}, {"OPRATO", testsupport::kLongOperatorName}, {"RADEF", radef},
                   {"COD1", l.cod1}, {"NAME1", QStringLiteral("ITEM")}, {"NAMBER", l.count}, {"SALE", l.total},
                   {"SALTOT", l.total}, {"SAHMSA", l.total * 7 / 10}, {"SAHMBE", l.total * 3 / 10},
                   {"AKHTEL", 0}, {"SATOTM", l.similar.isEmpty() ? QStringLiteral("0") : QString::number(l.total)},
                   {"GROHKA", kDrug}, {"ARTICL", dispensing::kInsured}, {"MOSHAB", l.similar},
                   {"FORM1", l.form1}, {"DOZ1", l.doz1}});
  }
  void addLines(qint64 owner, const std::vector<Line>& lines, db::Connection* on = nullptr) {
    // Numbering restarts at 1 on each call. To append to lines already stored, call addLine with
    // the next number, as a third line is added with radef 3.
    int radef = 0;
    for (const Line& l : lines) addLine(owner, ++radef, l, on);
  }

  RegistrationHeader header(const QString& saleType, qint64 owner = 7) {
    RegistrationHeader h;
    h.operatorId = owner;
    h.operatorName = testsupport::kLongOperatorName;
    h.date = QStringLiteral("1403/08/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = saleType;
    h.feePayer = payer::kInsured;
    // The same proportion as the 3/10 that addLine writes to SAHMBE.
    h.insuredPercent = QStringLiteral("30");
    h.firstName = testsupport::kLongPatientGiven;
    h.familyName = testsupport::kLongPatientFamily;
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.physicianName = QStringLiteral("دکتر علي رضايي");
    h.pharmacyKind = kPharmacyRegular;
    return h;
  }

  // Registers the lines as operator 7's prescription; returns its number.
  qint64 registerLines(const QString& saleType, const std::vector<Line>& lines, db::Connection* on = nullptr,
                       qint64 owner = 7) {
    addLines(owner, lines, on);
    const RegistrationResult r = RegisterPrescription(on ? *on : conn(), header(saleType, owner));
    // ASSERT cannot be used in a function that returns a value, so a refused registration is
    // recorded as a failure and the test carries on with r.number.
    EXPECT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
    return r.number;
  }

  // Deletes every registered prescription as the archive deletes it.
  void deleteRegistered() { testsupport::DeleteRegisteredPrescriptions(conn()); }

  int rows(const char* table) {
    // A table name cannot be bound as a parameter, so it is placed in the SQL text; pass fixed
    // names.
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt();
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }

  qint64 a = 0, b = 0, c = 0;
};

}  // namespace archivetest
