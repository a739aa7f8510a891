#pragma once
// Documents registered through the program's own services, for the tests of the reports
// that read them: the lines of a prescription entered as the dispensing screen's line
// panel enters them and the prescription registered by the service its F1 calls; a
// purchase invoice's lines (with a bonus line when asked) entered and registered as the
// purchase screen does.  No document row is written by hand.  A test that uses these
// links the dispensing and purchase libraries and has their tables (the modules'
// migrations).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/goods_rows.h"
#include "common/core/money.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/registration.h"
#include "tests/support/long_names.h"

namespace testsupport {

// The operator, the patient and the supplier of every document registered here carry the
// longest names the program accepts (long_names.h).
inline const QString kSalesOperator = kLongOperatorName;

// The fee settings a pharmacy keeps (the technical fees of insured and free sales).
inline void StoreUsualFeeSettings(db::Connection& conn) {
  using dispensing::header::FeeSetting;
  dispensing::header::FeeSettings s;
  const std::pair<FeeSetting, const char*> values[] = {
      {FeeSetting::kMEGHDA, "100000"},   {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
      {FeeSetting::kBESHTA, "10000"},    {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
      {FeeSetting::kDR2, "100000"},      {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
      {FeeSetting::kKAMTARKHAS, "3000"}, {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
      {FeeSetting::kCAFOTC, "0.1"},      {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
      {FeeSetting::kB39, "0"}};
  for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
  ASSERT_EQ(dispensing::header::StoreFeeSettings(conn, s), QString());
}

// A drug of the catalogue, in use and covered, with no stock of its own.
inline qint64 AddDrug(db::Connection& conn, const QString& name, common::Rials approvedPrice) {
  return testsupport::InsertGoods(conn,
                       {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "500"}, {"GROHKA", QStringLiteral("دارو")},
                        {"USABLE", goods::kUsableYes}, {"ARTICL", dispensing::kInsured}, {"SALE1", approvedPrice}},
                       QStringLiteral("COD1"))
      .toLongLong();
}

// One line of a prescription: the goods item, its count as typed, its unit price.
struct SaleLine {
  qint64 cod1 = 0;
  const char* count = "1";
  common::Rials price = 0;
};

// A prescription of one day: its sale type, time and lines.  A free sale or a customer
// return is paid by the customer and its lines store no shares; an insured sale's lines
// are covered at 70 %.
struct Sale {
  QString saleType;
  QString date;
  QString time = QStringLiteral("10:00:00");
  std::vector<SaleLine> lines;
  qint64 owner = 7;  // the operator's user id
};

// Enters the lines as the line panel does and registers the prescription as F1 does;
// returns its number (0 when refused, with a failure recorded).
inline qint64 RegisterSale(db::Connection& conn, const Sale& sale) {
  const bool insured =
      !dispensing::IsFreeSaleType(sale.saleType) && !dispensing::header::IsCustomerReturn(sale.saleType);
  for (const SaleLine& l : sale.lines) {
    dispensing::LineDraft d;
    d.cod1 = QString::number(l.cod1);
    d.name1 = conn.scalar(QStringLiteral("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?"), {l.cod1}).toString();
    d.sale1 = d.shownApproved = d.unitPrice = QString::number(l.price);
    d.goodsCondition = d.mark = dispensing::kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = sale.saleType;
    d.count = QString::fromLatin1(l.count);
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), l.price);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    // A free sale's line, and a full return's, stores no shares (the line panel's free pricing).
    d.orgShare = d.insuredShare = QStringLiteral("0");
    if (insured) {
      const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
      d.orgShare = dispensing::AmountText(s.organisation);
      d.insuredShare = dispensing::AmountText(s.insured);
    }
    const dispensing::AddLineResult r = dispensing::AddLine(conn, {sale.owner, kSalesOperator}, d, {});
    EXPECT_EQ(r.status, dispensing::AddLineStatus::Added) << d.name1.toStdString();
  }
  dispensing::header::RegistrationHeader h;
  h.operatorId = sale.owner;
  h.operatorName = kSalesOperator;
  h.date = sale.date;
  h.time = sale.time;
  h.saleType = sale.saleType;
  h.feePayer = dispensing::header::payer::kInsured;
  h.insuredPercent = insured ? QStringLiteral("30") : QStringLiteral("100");
  h.firstName = kLongPatientGiven;
  h.familyName = kLongPatientFamily;
  h.serialNumber = QStringLiteral("0012345679");
  h.pageNumber = QStringLiteral("3");
  h.visitDate = sale.date;
  h.validityDate = sale.date;
  h.councilPrefix = QStringLiteral("T");
  h.councilNumber = QStringLiteral("12345");
  h.physicianName = QStringLiteral("دکتر علي رضايي");
  h.pharmacyKind = dispensing::header::kPharmacyRegular;
  const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn, h);
  EXPECT_TRUE(r.registered()) << r.message.toStdString();
  return r.registered() ? r.number : 0;
}

// A column of a registered prescription ("C2"), as a whole number.
inline qint64 PrescriptionFigure(db::Connection& conn, qint64 number, const char* column) {
  return conn.scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {number})
      .toLongLong();
}

// One line of a purchase invoice into the pharmacy, with the goods received free beside
// it (a bonus line at price 0) when bonus is given.
struct PurchaseLine {
  qint64 cod1 = 0;
  const char* count = "1";
  common::Rials price = 0;
  const char* bonus = nullptr;
};

// Enters the lines and registers the invoice as the purchase screen does.
inline void RegisterPurchase(db::Connection& conn, const QString& date, const std::vector<PurchaseLine>& lines,
                             const QString& reference = QStringLiteral("F-101"), qint64 owner = 7) {
  const purchases::LineOwner who{owner, kSalesOperator};
  for (const PurchaseLine& l : lines) {
    purchases::LineEntry e;
    e.cod1 = l.cod1;
    e.count = *purchases::ParseCount(QString::fromLatin1(l.count));
    e.unitPrice = l.price;
    e.lineTotal = purchases::LineTotal(e.count, l.price);
    e.destination = purchases::Destination::kPharmacy;
    if (l.bonus) e.bonus = *purchases::ParseCount(QString::fromLatin1(l.bonus));
    ASSERT_TRUE(purchases::AddLine(conn, who, e).added());
  }
  purchases::PurchaseHeader h;
  h.operatorId = owner;
  h.operatorName = kSalesOperator;
  h.reference = reference;
  h.supplier = kLongSupplierName;
  h.date = date;
  h.time = QStringLiteral("09:00:00");
  const purchases::PurchaseResult r = purchases::RegisterPurchase(conn, h);
  ASSERT_TRUE(r.registered()) << r.message.toStdString();
}

}  // namespace testsupport
