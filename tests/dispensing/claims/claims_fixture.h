#pragma once
// A database with the tables the claims read and write (goods, sale types, coverage
// lists, registered prescriptions, the customer register), on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "tests/support/goods_rows.h"
#include "db/query.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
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

// One line of a registered prescription: its goods item (by name, added with stock enough
// when not stored), count and amounts as the line panel enters them.
struct RxLine {
  QString name;
  QString count = QStringLiteral("1");
  qint64 total = 0, organisation = 0, insured = 0;
  QString cover = dispensing::kInsured;  // the line's coverage mark ("ARTICL")
  QString requested;                     // the count the prescription asked for ("TAGHAZ" when above)
  QString generic;                       // the goods item's generic code ("COD5")
  QString name3;
  qint64 unitPrice = -1;                 // "SALE"; -1: the line's total
};

// One registered prescription, as the claims read it: its lines entered and the
// prescription registered as the dispensing screen does, the technical fee set to `fee`.
struct Rx {
  qint64 number;
  QString saleType;
  QString visit;             // "TARIWW"
  QString firstName = QStringLiteral("علي");
  qint64 total = 0, insured = 0, organisation = 0, fee = 0;  // without lines: one line of these
  QString insuredNo = QStringLiteral("1234567890");
  QString council = QStringLiteral("12345");
  QString admission;         // "TARIK1"; the visit date when empty
  std::vector<RxLine> lines;
  QString familyName = QStringLiteral("رضايي");
  QString physician;
  QString time = QStringLiteral("10:00:00");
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

  // Registers the prescription through the program's own services; a failure is recorded.
  void addRx(const Rx& r, db::Connection* cn = nullptr) {
    db::Connection& c = cn ? *cn : conn();
    StoreFee(c, r.fee);
    std::vector<RxLine> lines = r.lines;
    if (lines.empty()) lines.push_back({QStringLiteral("قرص آزمايشي"), QStringLiteral("1"), r.total, r.organisation, r.insured});
    const dispensing::LineOwner owner{kOwner, kOperator};
    for (const RxLine& l : lines) {
      dispensing::LineDraft d;
      d.cod1 = QString::number(goodsFor(c, l));
      d.name1 = l.name;
      d.name3 = l.name3;
      d.cod5 = l.generic;
      d.grohka = QStringLiteral("دارو");
      d.saleType = r.saleType;
      d.count = l.count;
      d.sale1 = d.shownApproved = d.unitPrice = QString::number(l.unitPrice >= 0 ? l.unitPrice : l.total);
      d.goodsCondition = d.mark = l.cover;
      d.requestedCount = l.requested;
      d.lineTotal = d.approvedTotal = QString::number(l.total);
      d.priceDifference = d.similarAmount = QStringLiteral("0");
      d.orgShare = QString::number(l.organisation);
      d.insuredShare = QString::number(l.insured);
      const dispensing::AddLineResult added = dispensing::AddLine(c, owner, d, {});
      ASSERT_EQ(added.status, dispensing::AddLineStatus::Added) << l.name.toStdString();
    }
    c.exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {r.number - 1});  // the number it hands out next
    dispensing::header::RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.date = SlashedDate(r.admission.isEmpty() ? r.visit : r.admission);
    h.time = r.time;
    h.saleType = r.saleType;
    db::Query q(c, QStringLiteral("SELECT \"PRDAHK\", \"S1\" FROM \"CNOEFR\" WHERE \"NOF\" = ?"));
    q.add(r.saleType).exec();
    const bool known = q.next();
    h.feePayer = known ? q.value(0).toString() : QStringLiteral("بيمه شده");
    h.insuredPercent = known ? q.value(1).toString() : QStringLiteral("100");
    h.firstName = r.firstName;
    h.familyName = r.familyName;
    h.serialNumber = r.insuredNo;
    h.pageNumber = QStringLiteral("7");
    h.visitDate = h.validityDate = SlashedDate(r.visit);
    h.councilNumber = r.council;
    h.physicianName = r.physician;
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult reg = dispensing::header::RegisterPrescription(c, h);
    ASSERT_TRUE(reg.registered()) << r.number << " " << reg.message.toStdString();
    ASSERT_EQ(reg.number, r.number);
  }

  // The fee settings of the pharmacy when a prescription is registered: the item-count
  // fee of any count of drugs, and the organisation's own fee, are `fee`; nothing else is
  // charged.
  static void StoreFee(db::Connection& c, qint64 fee) {
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    for (int k = 0; k < dispensing::header::kFeeSettingCount; ++k) s.set(static_cast<FeeSetting>(k), QStringLiteral("0"));
    s.set(FeeSetting::kDRGSTO, dispensing::header::kPharmacyRegular);
    s.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
    s.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
    s.set(FeeSetting::kB39, QStringLiteral("1"));
    for (FeeSetting k : {FeeSetting::kB3, FeeSetting::kB6, FeeSetting::kB9, FeeSetting::kB18, FeeSetting::kB21,
                         FeeSetting::kB24, FeeSetting::kKAMTARKHAS, FeeSetting::kBESHTAKHAS}) s.set(k, QString::number(fee));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(c, s), QString());
  }
  // "14030105" as "1403/01/05".
  static QString SlashedDate(const QString& digits) {
    return digits.left(4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
  }
  // The goods item of a line, with stock enough for any test.
  static qint64 goodsFor(db::Connection& c, const RxLine& l) {
    const QVariant known = c.scalar(QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = ?"), {l.name});
    if (known.isValid() && !known.isNull()) return known.toLongLong();
    QVariantMap row = {{"NAME1", l.name}, {"GROHKA", QStringLiteral("دارو")}, {"USABLE", goods::kUsableYes},
                       {"ARTICL", dispensing::kInsured}, {"SUPDRU", "1000000"}};
    if (!l.generic.isEmpty()) row.insert(QStringLiteral("COD5"), l.generic);
    return testsupport::InsertGoods(c, row, QStringLiteral("COD1")).toLongLong();
  }
  static constexpr qint64 kOwner = 7;
  inline static const QString kOperator = QStringLiteral("رضا کريمي");

  int count(const QString& table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }
};

}  // namespace claimstest
