#pragma once
// A registered prescription of a given number, sale type, payable and till status, for the
// tests of what reads registered prescriptions (the till, the lists, the reports): one
// line entered as the dispensing screen's line panel enters it and the prescription
// registered by the service its F1 calls, so that the header, its line and the stock it
// moved are the program's own.  The pharmacy charges no technical fee here
// (StoreNoFeeSettings), so that the payable is the line's share the patient pays.  A test
// that uses this links the dispensing and goods libraries and has their tables (the
// modules' migrations, with the header's).
#include <gtest/gtest.h>

#include "common/core/money.h"
#include "db/connection.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "tests/support/goods_rows.h"

namespace testsupport {

// Fee settings under which no prescription is charged a technical fee: every fee and
// factor is 0.
inline void StoreNoFeeSettings(db::Connection& conn) {
  using dispensing::header::FeeSetting;
  dispensing::header::FeeSettings s;
  for (int k = 0; k < dispensing::header::kFeeSettingCount; ++k) s.set(static_cast<FeeSetting>(k), QStringLiteral("0"));
  s.set(FeeSetting::kDRGSTO, dispensing::header::kPharmacyRegular);
  s.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
  s.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
  ASSERT_EQ(dispensing::header::StoreFeeSettings(conn, s), QString());
}

struct PrescriptionAs {
  qint64 number = 0;             // "NUMFA" and "SHOMAR"; 0: the counter's next number
  common::Rials payable = 0;     // "GHABEL": what the patient pays, or is paid back
  QString saleType = QStringLiteral("نسخه آزاد");
  QString date = QStringLiteral("1403/08/20");
  QString time = QStringLiteral("10:00:00");
  QString status = QStringLiteral("-");  // "DRYFT", preset as on the print panel
  QString firstName = QStringLiteral("علي");
  QString familyName = QStringLiteral("احمدي");
  QString operatorName = QStringLiteral("رضا کريمي");
  QString cover = dispensing::kInsured;  // the line's coverage mark ("ARTICL")
  qint64 owner = 99;  // whose work rows carry the line: none of the test's own operators'
};

// The goods item the prescriptions of RegisterPrescriptionAs sell, with stock enough.
inline qint64 PrescribedItem(db::Connection& conn) {
  const QString name = QStringLiteral("قرص آزمايشي");
  const QVariant known = conn.scalar(QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = ?"), {name});
  if (known.isValid() && !known.isNull()) return known.toLongLong();
  return InsertGoods(conn,
                     {{"NAME1", name}, {"GROHKA", QStringLiteral("دارو")}, {"USABLE", goods::kUsableYes},
                      {"ARTICL", dispensing::kInsured}, {"SUPDRU", "1000000"}},
                     QStringLiteral("COD1"))
      .toLongLong();
}

// Registers the prescription; returns its key ("NUMFA", 0 when refused, with a failure
// recorded).  An insured sale's line carries the payable as the insured person's share and
// 1,000 rials as the organisation's; a free sale's or a customer return's line is the
// payable itself.
inline qint64 RegisterPrescriptionAs(db::Connection& conn, const PrescriptionAs& p) {
  const bool insured = !dispensing::header::IsFreeSale(p.saleType) && !dispensing::header::IsCustomerReturn(p.saleType);
  const common::Rials organisation = insured ? 1000 : 0;
  const common::Rials total = p.payable + organisation;
  dispensing::LineDraft d;
  d.cod1 = QString::number(PrescribedItem(conn));
  d.name1 = QStringLiteral("قرص آزمايشي");
  d.sale1 = d.shownApproved = d.unitPrice = QString::number(total);
  d.goodsCondition = d.mark = p.cover;
  d.grohka = QStringLiteral("دارو");
  d.saleType = p.saleType;
  d.count = QStringLiteral("1");
  d.lineTotal = d.approvedTotal = QString::number(total);
  d.priceDifference = d.similarAmount = QStringLiteral("0");
  d.orgShare = QString::number(organisation);
  d.insuredShare = QString::number(insured ? p.payable : 0);
  const dispensing::AddLineResult added = dispensing::AddLine(conn, {p.owner, p.operatorName}, d, {});
  EXPECT_EQ(added.status, dispensing::AddLineStatus::Added);
  if (p.number > 0)
    conn.exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {p.number - 1});  // the number it hands out next
  dispensing::header::RegistrationHeader h;
  h.operatorId = p.owner;
  h.operatorName = p.operatorName;
  h.date = p.date;
  h.time = p.time;
  h.saleType = p.saleType;
  h.feePayer = dispensing::header::payer::kInsured;
  h.insuredPercent = QStringLiteral("100");
  h.firstName = p.firstName;
  h.familyName = p.familyName;
  h.pharmacyKind = dispensing::header::kPharmacyRegular;
  h.paymentKind = p.status == QLatin1String("-") ? QString() : p.status;
  const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn, h);
  EXPECT_TRUE(r.registered()) << r.message.toStdString();
  EXPECT_EQ(r.payable, p.payable) << "number " << p.number;
  return r.registered() ? r.number : 0;
}

// A prescription of this number, payable and day waiting at the till, in a database whose
// fee settings become those of StoreNoFeeSettings; its key.
inline qint64 RegisterWaitingPrescription(db::Connection& conn, qint64 number, common::Rials payable,
                                          const QString& date, const QString& saleType = QStringLiteral("آزاد")) {
  StoreNoFeeSettings(conn);
  PrescriptionAs p;
  p.number = number;
  p.payable = payable;
  p.saleType = saleType;
  p.date = date;
  return RegisterPrescriptionAs(conn, p);
}

}  // namespace testsupport
