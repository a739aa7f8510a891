// The reports that read registered documents, read from documents the program itself
// registered: the lines entered as the dispensing screen enters them, the prescriptions,
// the purchase, the supplier return and the transfer registered by the services the
// screens call.  No document row is written here by hand; each report is compared with
// the documents registered and with the stock they moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/money.h"
#include "db/query.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_filter.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/order_quantities.h"
#include "goods/core/sales_figures.h"
#include "goods/core/stock.h"
#include "goods/core/stock_card.h"
#include "goods/core/stock_control.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_schema.h"
#include "purchases/core/registration.h"
#include "returns/core/return_document.h"
#include "returns/core/return_lines.h"
#include "returns/core/return_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/ledger.h"
#include "transfers/core/transfer_lines.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/core/transfer_sheet.h"

namespace {

using common::Quantity;
using dispensing::header::RegistrationHeader;

const QString kDay = QStringLiteral("1403/08/20");
const QString kPharmacy = QStringLiteral("داروخانه");
const QString kStore1 = QStringLiteral("انبار1");
const QString kSupplier = testsupport::kLongSupplierName;
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn100 = QStringLiteral("مرجوعي100");
const QString kOperator = testsupport::kLongOperatorName;
constexpr qint64 kOwner = 7;

Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromUtf8(text)); }

// How a line is entered: covered by the insurer, not covered, or priced by a similar drug.
enum class Cover { kInsured, kNonInsured, kSimilar };

class RegisteredDocumentsReports : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 goods::GoodsReportMigrations(), dispensing::DispensingMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), accounts::AccountsMigrations(),
                                 purchases::PurchaseMigrations(), transfers::TransferMigrations(),
                                 returns::ReturnMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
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
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
  }

  // A goods item of the catalogue, in use, with no stock: its stock comes from documents.
  qint64 goodsItem(const QString& name, const QString& articl = dispensing::kInsured) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "500"}, {"GROHKA", QStringLiteral("دارو")},
                          {"USABLE", goods::kUsableYes}, {"ARTICL", articl}, {"SALE1", 1000}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }

  // A purchase invoice registered as the purchase screen registers it: count into the
  // pharmacy at 500 rials each.
  void purchase(const std::vector<std::pair<qint64, const char*>>& lines) {
    const purchases::LineOwner owner{kOwner, kOperator};
    for (const auto& [cod1, count] : lines) {
      purchases::LineEntry e;
      e.cod1 = cod1;
      e.count = *purchases::ParseCount(QString::fromLatin1(count));
      e.unitPrice = 500;
      e.lineTotal = purchases::LineTotal(e.count, 500);
      e.destination = purchases::Destination::kPharmacy;
      ASSERT_TRUE(purchases::AddLine(conn(), owner, e).added());
    }
    purchases::PurchaseHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.reference = QStringLiteral("R-55");
    h.supplier = kSupplier;
    h.date = QStringLiteral("1403/08/10");
    h.time = QStringLiteral("09:00:00");
    const purchases::PurchaseResult r = purchases::RegisterPurchase(conn(), h);
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
  }

  // A line as the line panel prices it: the unit price, the organisation's 70 % of a
  // covered line, nothing of the insurer's on another.
  dispensing::LineDraft draft(qint64 cod1, const QString& saleType, const char* count, qint64 price, Cover cover) {
    dispensing::LineDraft d;
    d.cod1 = QString::number(cod1);
    d.name1 = conn().scalar(QStringLiteral("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}).toString();
    d.sale1 = d.shownApproved = d.unitPrice = QString::number(price);
    d.goodsCondition = d.mark = cover == Cover::kNonInsured ? dispensing::kNonInsured : dispensing::kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), price);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    d.orgShare = d.insuredShare = QStringLiteral("0");
    if (cover == Cover::kInsured) {
      const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
      d.orgShare = dispensing::AmountText(s.organisation);
      d.insuredShare = dispensing::AmountText(s.insured);
    }
    if (cover == Cover::kSimilar) d.similarAmount = d.lineTotal;
    return d;
  }
  qint64 enter(const dispensing::LineDraft& d) {
    const dispensing::AddLineResult r = dispensing::AddLine(conn(), {kOwner, kOperator}, d, {});
    EXPECT_EQ(r.status, dispensing::AddLineStatus::Added) << d.name1.toStdString();
    return r.rid;
  }

  qint64 dispense(const QString& saleType, const QString& time) {
    RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.date = kDay;
    h.time = time;
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
    h.insuredPercent = QStringLiteral("30");
    h.firstName = testsupport::kLongPatientGiven;
    h.familyName = testsupport::kLongPatientFamily;
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.visitDate = QStringLiteral("1403/08/18");
    h.validityDate = QStringLiteral("1403/08/30");
    h.councilPrefix = QStringLiteral("T");
    h.councilNumber = QStringLiteral("12345");
    h.physicianName = QStringLiteral("دکتر علي رضايي");
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }

  void supplierReturn(qint64 cod1, const char* count) {
    const returns::Operator op{kOwner, kOperator};
    ASSERT_EQ(returns::AddReturnLine(conn(), op,
                                     {cod1, QString::fromLatin1(count), QStringLiteral("500"), QString(), kPharmacy,
                                      kSupplier, QStringLiteral("R-55")})
                  .status,
              returns::AddLineStatus::kAdded);
    returns::ReturnHeader h;
    h.reference = QStringLiteral("R-55");
    h.referenceDate = QStringLiteral("1403/08/10");
    h.supplier = kSupplier;
    h.registeredBy = kOperator;
    h.time = QStringLiteral("12:00:00");
    h.date = kDay;
    const returns::ReturnResult r = returns::RegisterReturn(conn(), op, h);
    ASSERT_TRUE(r.done()) << r.message.toStdString();
  }

  void transfer(qint64 cod1, const char* count, const QString& from, const QString& to) {
    const transfers::Operator op{kOwner, kOperator};
    ASSERT_EQ(transfers::AddTransferLine(conn(), op, {cod1, QString::fromLatin1(count), from, to}).status,
              transfers::AddLineStatus::kAdded);
    const transfers::SheetResult r =
        transfers::RegisterTransfer(conn(), op, {QStringLiteral("12"), kOperator, QStringLiteral("13:00:00"), kDay, {}});
    ASSERT_TRUE(r.done()) << r.message.toStdString();
  }

  QString workMark(qint64 rid) {
    return conn().scalar(QStringLiteral("SELECT \"MOSHAB\" FROM \"C\" WHERE \"RID\" = ?"), {rid}).toString();
  }
  QString registeredMark(qint64 number, qint64 cod1) {
    return conn()
        .scalar(QStringLiteral("SELECT \"MOSHAB\" FROM \"C22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?"), {number, cod1})
        .toString();
  }
  qint64 headerAmount(qint64 number, const char* column) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {number})
        .toLongLong();
  }

  goods::StockControlParams period() {
    goods::StockControlParams p;
    p.period = goods::CheckPeriod(QStringLiteral("1403/08/01"), QStringLiteral("1403/08/30"));
    p.usable = goods::kUsableYes;
    return p;
  }
  static const goods::StockControlRow* summary(const goods::StockControlResult& r, qint64 cod1) {
    for (const auto& row : r.rows)
      if (row.summary() && row.code == cod1) return &row;
    return nullptr;
  }

  // The texts of a layout printed from a dataset, as the viewer loads and renders it.
  printing::ReportDocument print(const QString& id, db::Dataset& rows) {
    const printing::ReportLayout* layout = printing::Reports().find(id);
    EXPECT_NE(layout, nullptr) << id.toStdString();
    if (!layout) return {};
    printing::ReportRequest req;
    for (const QString& table : layout->headerTables) req.header(table, {});
    return printing::RenderReport(*layout, printing::LoadReportData(*layout, req, &rows, &conn()));
  }
};

// The line entry marks every line, on entry and on a re-count; registration copies the
// mark; the stock control then counts the sold, the non-insured and the re-counted lines,
// leaves the similar drug out, and rebuilds every item's stock as the documents moved it.
TEST_P(RegisteredDocumentsReports, StockControlCountsTheLinesTheEntryWrote) {
  const qint64 insured = goodsItem(QStringLiteral("AMOXI"));
  const qint64 shampoo = goodsItem(QStringLiteral("SHAMPOO"), dispensing::kNonInsured);
  const qint64 similar = goodsItem(QStringLiteral("CETIRIZIN"));
  const qint64 recounted = goodsItem(QStringLiteral("BRUFEN"));
  const qint64 bought = goodsItem(QStringLiteral("DEXA"));
  purchase({{insured, "20"}, {shampoo, "10"}, {similar, "10"}, {recounted, "10"}, {bought, "100"}});

  struct Case {
    const char* what;
    qint64 cod1;
    Cover cover;
    const char* count;
    const char* recount;  // the count-edit panel's count, or null
    QString mark;
  };
  const Case cases[] = {
      {"insured", insured, Cover::kInsured, "2", nullptr, QStringLiteral("-")},
      {"non-insured", shampoo, Cover::kNonInsured, "1", nullptr, QStringLiteral("-")},
      {"similar drug", similar, Cover::kSimilar, "1", nullptr, dispensing::kSimilarDrug},
      {"re-counted", recounted, Cover::kInsured, "1", "3", QStringLiteral("-")},
      {"sold 15 of 100", bought, Cover::kInsured, "15", nullptr, QStringLiteral("-")},
  };
  for (const Case& c : cases) {
    const qint64 rid = enter(draft(c.cod1, kInsuredSale, c.count, 1000, c.cover));
    if (c.recount) {
      const dispensing::AddLineResult r = dispensing::RewriteLine(
          conn(), {kOwner, kOperator}, rid, draft(c.cod1, kInsuredSale, c.recount, 1000, c.cover), {});
      EXPECT_EQ(r.status, dispensing::AddLineStatus::Rewritten) << c.what;
    }
    EXPECT_EQ(workMark(rid), c.mark) << c.what;
  }
  const qint64 sale = dispense(kInsuredSale, QStringLiteral("10:00:00"));
  // One covered unit comes back the same day.
  enter(draft(insured, kReturn100, "1", 1000, Cover::kInsured));
  dispense(kReturn100, QStringLiteral("11:00:00"));
  supplierReturn(insured, "2");
  transfer(insured, "3", kPharmacy, kStore1);

  const goods::StockControlResult report = goods::RunStockControl(conn(), period());
  struct Expected {
    qint64 cod1;
    const char *sold, *returned, *pharmacy, *store1;
  };
  const Expected expected[] = {
      {insured, "2", "1", "14", "3"},  // 20 − 2 + 1 − 2 returned to the supplier − 3 moved
      {shampoo, "1", "0", "9", "0"},
      {similar, "0", "0", "10", "0"},  // priced by a similar drug: no stock moved
      {recounted, "3", "0", "7", "0"},
      {bought, "15", "0", "85", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(registeredMark(sale, c.cod1), c.mark) << c.what;
  for (const Expected& e : expected) {
    const goods::StockControlRow* row = summary(report, e.cod1);
    ASSERT_NE(row, nullptr) << e.cod1;
    EXPECT_EQ(row->forush, Q(e.sold)) << e.cod1;
    EXPECT_EQ(row->marjuee, Q(e.returned)) << e.cod1;
    EXPECT_EQ(row->pharmacy, Q(e.pharmacy)) << e.cod1;
    EXPECT_EQ(row->stores[0], Q(e.store1)) << e.cod1;
    // The report agrees with the stock the documents moved.
    const goods::StockLevels stock = goods::ReadStock(conn(), e.cod1);
    EXPECT_EQ(stock.value(QStringLiteral("SUPDRU")).toString(), QString::fromLatin1(e.pharmacy)) << e.cod1;
  }
  EXPECT_GT(report.totals.fsud, 0);  // the sales' profit over the purchase price

  // The stock card of the sold item lists each document's line once: the purchase, the
  // sale, the customer return's prescription and the return to the supplier.
  const goods::ReportStamp stamp{kOwner, kOperator, kDay, QStringLiteral("داروخانه شفا")};
  EXPECT_EQ(goods::BuildStockCard(conn(), insured, period().period, stamp), 4);
  QStringList card;
  db::Query q(conn(), QStringLiteral("SELECT \"NF\", \"NAMBER\" FROM \"DPRIN2\" WHERE \"OPRUID\" = ? "
                                     "ORDER BY \"TARIKH\", \"SAAT\", \"SEQ\", \"RID\""));
  q.add(kOwner).exec();
  while (q.next()) card << q.value(0).toString() + QLatin1Char(' ') + Quantity::FromVariant(q.value(1))->toString();
  EXPECT_EQ(card, (QStringList{goods::kCardPurchase + " 20", goods::kCardPharmacySale + " 2",
                               goods::kCardPharmacyReturn + " 1", goods::kCardPurchaseReturn + " 2"}))
      << card.join(u'|').toStdString();

  // The write-back rebuilds from the documents: the 15 sold stay out of stock.
  goods::StockControlParams p = period();
  p.good = QString::number(bought);
  goods::CorrectStock(conn(), p);
  EXPECT_EQ(goods::ReadStock(conn(), bought).value(QStringLiteral("SUPDRU")).toString(), "85");
}

// Every output of the archive takes a customer return off, amounts and counts alike,
// as its own sums (F11) do; the claim report's goods total is the insured lines'.
TEST_P(RegisteredDocumentsReports, ArchiveOutputsAndClaimReportReadTheRegisteredPrescriptions) {
  const qint64 amoxi = goodsItem(QStringLiteral("AMOXI"));
  const qint64 shampoo = goodsItem(QStringLiteral("SHAMPOO"), dispensing::kNonInsured);
  purchase({{amoxi, "50"}, {shampoo, "10"}});
  enter(draft(amoxi, kInsuredSale, "4", 20000, Cover::kInsured));
  enter(draft(shampoo, kInsuredSale, "1", 616000, Cover::kNonInsured));
  const qint64 first = dispense(kInsuredSale, QStringLiteral("10:00:00"));
  enter(draft(amoxi, kInsuredSale, "6", 20000, Cover::kInsured));
  const qint64 second = dispense(kInsuredSale, QStringLiteral("10:30:00"));
  enter(draft(amoxi, kReturn100, "2", 20000, Cover::kInsured));
  const qint64 back = dispense(kReturn100, QStringLiteral("11:00:00"));

  const common::Rials net =
      headerAmount(first, "JAMTOT") + headerAmount(second, "JAMTOT") - headerAmount(back, "JAMTOT");
  ASSERT_GT(headerAmount(back, "JAMTOT"), 0);

  // F11: the archive's own sums.
  dispensing::archive::ArchiveConditions all;
  all.where = QStringLiteral("1 = 1");
  EXPECT_EQ(dispensing::archive::SumArchive(conn(), all).total, net);
  // F10: the month of the chart.
  const auto months = dispensing::archive::YearSales(conn(), QStringLiteral("1403"));
  ASSERT_TRUE(months.has_value());
  ASSERT_TRUE((*months)[7].has_value());
  EXPECT_EQ(*(*months)[7], net);

  // F1's list and the summary reports, printed from the archive's list.
  db::Dataset list(&conn());
  list.setSql(dispensing::archive::ArchiveListSql(all));
  list.open();
  for (const char* id : {"C/C-EN1", "C/C-F1", "C/K1-EN", "C/K2-EN"}) {
    const QStringList totals = print(QString::fromLatin1(id), list).texts(-1, printing::ReportText::Total);
    EXPECT_TRUE(totals.contains(common::FormatRials(net))) << id << ": " << totals.join(u'|').toStdString();
  }

  // The sales reports of the period (F3 and the others), from the sale lines: counts
  // and amounts sold less those given back.
  db::Dataset lines(&conn());
  lines.setSql(dispensing::archive::PeriodSalesSql());
  lines.bind(QStringLiteral(":from"), QStringLiteral("1403/08/01"));
  lines.bind(QStringLiteral(":to"), QStringLiteral("1403/08/30"));
  lines.open();
  const common::Rials goodsNet = 4 * 20000 + 616000 + 6 * 20000 - 2 * 20000;
  for (const char* id : {"C/D-EN1", "C/D-F1", "C/D-EN2", "C/D-F2", "C/D-EN2BARCOD"}) {
    const QStringList totals = print(QString::fromLatin1(id), lines).texts(-1, printing::ReportText::Total);
    const QString all = totals.join(u'|');
    EXPECT_TRUE(all.contains(common::FormatRials(goodsNet))) << id << ": " << all.toStdString();
    // 4 + 1 + 6 sold, 2 given back.
    EXPECT_TRUE(totals.contains(QStringLiteral("9"))) << id << ": " << all.toStdString();
    EXPECT_FALSE(totals.contains(QStringLiteral("13"))) << id << ": " << all.toStdString();
  }
  // The return's line prints its count and amount taken off and its unit price as it is.
  for (const char* id : {"C/D-F1", "C/D-F2"}) {
    const printing::ReportLayout* layout = printing::Reports().find(QString::fromLatin1(id));
    ASSERT_NE(layout, nullptr) << id;
    printing::ReportRequest req;
    for (const QString& table : layout->headerTables) req.header(table, {});
    const printing::ReportData data = printing::LoadReportData(*layout, req, &lines, &conn());
    int returned = 0;
    for (int r = 0; r < data.rows.size(); ++r) {
      if (data.value(r, QStringLiteral("NUMFA")).toLongLong() != back) continue;
      ++returned;
      EXPECT_EQ(*Quantity::FromVariant(data.value(r, QStringLiteral("NAMBER"))), Q("-2")) << id;
      EXPECT_EQ(data.value(r, QStringLiteral("SALE")).toLongLong(), 20000) << id;
      EXPECT_EQ(data.value(r, QStringLiteral("SALTOT")).toLongLong(), -40000) << id;
    }
    EXPECT_EQ(returned, 1) << id;
  }
  // The sales of one producer's goods likewise.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"PRODUC\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("داروپخش"), amoxi});
  const dispensing::archive::ProducerSales producer = dispensing::archive::SumProducerSales(
      conn(), dispensing::archive::CheckReportPeriod(QStringLiteral("1403/08/01"), QStringLiteral("1403/08/30")),
      QStringLiteral("داروپخش"));
  EXPECT_EQ(producer.count, Q("8"));
  EXPECT_EQ(producer.amount, 8 * 20000);

  // The claim report of the first prescription: its goods total is the covered lines',
  // the organisation's and the insured's shares together, without the shampoo.
  db::Dataset claim(&conn());
  claim.setSql(QStringLiteral("SELECT * FROM \"C2\" WHERE \"NUMFA\" = :n"));
  claim.bind(QStringLiteral(":n"), first);
  claim.open();
  const common::Rials covered = headerAmount(first, "SAHMSA") + headerAmount(first, "SAHMBE");
  ASSERT_EQ(covered, 4 * 20000);
  ASSERT_EQ(headerAmount(first, "JAMBAH"), 4 * 20000 + 616000);
  for (const char* id : {"C/Z-EN1", "C/Z-EN2", "C/Z-EN3", "C/Z-EN4", "C/Z-EN5", "C/Z-EN1NAFT", "C/Z-EN2NAFT"}) {
    const QStringList totals = print(QString::fromLatin1(id), claim).texts(-1, printing::ReportText::Total);
    EXPECT_TRUE(totals.contains(common::FormatRials(covered))) << id << ": " << totals.join(u'|').toStdString();
    EXPECT_FALSE(totals.contains(common::FormatRials(4 * 20000 + 616000))) << id;
  }
}

// The goods turnover, the order quantities and the best sellers read from the documents
// registered: the purchase at its average price, the sales less the customer return (its
// goods came back into stock) at their average approved price, an item bought but not
// sold with nothing, and the technical fees and wages of the prescriptions registered.  The supplier return
// and the transfer change none of these figures.
TEST_P(RegisteredDocumentsReports, GoodsTurnoverOrderQuantitiesAndSellersReadTheRegisteredDocuments) {
  const qint64 amoxi = goodsItem(QStringLiteral("AMOXI"));
  const qint64 shampoo = goodsItem(QStringLiteral("SHAMPOO"), dispensing::kNonInsured);
  const qint64 idle = goodsItem(QStringLiteral("IDLE"));
  purchase({{amoxi, "20"}, {shampoo, "10"}, {idle, "5"}});
  enter(draft(amoxi, kInsuredSale, "4", 1000, Cover::kInsured));
  enter(draft(shampoo, kInsuredSale, "1", 3000, Cover::kNonInsured));
  const qint64 first = dispense(kInsuredSale, QStringLiteral("10:00:00"));
  enter(draft(amoxi, kInsuredSale, "3", 1200, Cover::kInsured));
  const qint64 second = dispense(kInsuredSale, QStringLiteral("10:30:00"));
  enter(draft(amoxi, kReturn100, "1", 1000, Cover::kInsured));
  const qint64 back = dispense(kReturn100, QStringLiteral("11:00:00"));
  supplierReturn(amoxi, "2");
  transfer(amoxi, "3", kPharmacy, kStore1);

  const goods::ReportStamp stamp{kOwner, kOperator, kDay, QStringLiteral("داروخانه شفا")};
  const goods::TurnoverCounts counts = goods::BuildTurnover(conn(), period().period, stamp);
  EXPECT_EQ(counts.purchased, 3);
  EXPECT_EQ(counts.sold, 2);
  goods::OrderRunPlan plan;  // the sales times 1, at least 1
  plan.from = period().period.from;
  plan.to = period().period.to;
  goods::RunOrderQuantities(conn(), plan);

  // Each report's count and price of an item, as its rows hold them.
  using Reader = std::function<std::pair<QVariant, QVariant>(qint64 cod1)>;
  auto staged = [this](const char* table, const char* price) -> Reader {
    return [this, table, price](qint64 cod1) {
      db::Query q(conn(), QStringLiteral("SELECT \"NUMBER\", \"%2\" FROM \"%1\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?")
                              .arg(QLatin1String(table), QLatin1String(price)));
      q.add(kOwner).add(cod1).exec();
      if (!q.next()) return std::pair<QVariant, QVariant>();
      return std::pair<QVariant, QVariant>(q.value(0), q.value(1));
    };
  };
  const Reader bought = staged("DPRIN5", "BUYTOT"), sold = staged("DPRIN6", "SALTOT");
  const Reader ordered = [this](qint64 cod1) {
    return std::pair<QVariant, QVariant>(
        conn().scalar(QStringLiteral("SELECT \"SEFARESH\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}), QVariant());
  };
  const Reader bestSellers = [this](qint64 cod1) {
    const goods::SellerList list = goods::ListSellers(conn(), QStringLiteral("5"), period().period, QString(), true);
    EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    for (const goods::SellerRow& r : list.rows)
      if (r.cod1 == cod1) return std::pair<QVariant, QVariant>(r.count.toString(), QVariant());
    return std::pair<QVariant, QVariant>();
  };
  struct Figure {
    const char* report;
    const Reader& read;
    qint64 cod1;
    const char* count;
    std::optional<qint64> price;  // none: no price column, or a row without a price
  };
  const Figure figures[] = {
      {"turnover purchases", bought, amoxi, "20", 500},
      {"turnover purchases", bought, shampoo, "10", 500},
      {"turnover purchases", bought, idle, "5", 500},
      {"turnover sales", sold, amoxi, "6", 1100},  // (4 × 1000 + 3 × 1200 − 1 × 1000) / 6
      {"turnover sales", sold, shampoo, "1", 3000},
      {"turnover sales", sold, idle, "0", std::nullopt},
      {"order quantities", ordered, amoxi, "6", std::nullopt},
      {"order quantities", ordered, shampoo, "1", std::nullopt},
      {"order quantities", ordered, idle, "5", std::nullopt},  // nothing sold: the default figure
      {"best sellers", bestSellers, amoxi, "6", std::nullopt},
      {"best sellers", bestSellers, shampoo, "1", std::nullopt},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(std::string(f.report) + " " + std::to_string(f.cod1));
    const auto [count, price] = f.read(f.cod1);
    ASSERT_TRUE(count.isValid()) << "not listed";
    const auto stored = Quantity::FromVariant(count);
    ASSERT_TRUE(stored) << count.toString().toStdString();
    EXPECT_EQ(*stored, Q(f.count));
    if (f.price) EXPECT_EQ(price.toLongLong(), *f.price);
    else EXPECT_TRUE(price.isNull());
  }

  // The header: the fees and wages earned, the return's paid back with it.
  db::Query h(conn(), QStringLiteral("SELECT \"HAGHFA\", \"DASTMO\" FROM \"DPRIN4\" WHERE \"OPRUID\" = ?"));
  h.add(kOwner).exec();
  ASSERT_TRUE(h.next());
  EXPECT_EQ(h.value(0).toLongLong(),
            headerAmount(first, "HAGHFA") + headerAmount(second, "HAGHFA") - headerAmount(back, "HAGHFA"));
  EXPECT_EQ(h.value(1).toLongLong(),
            headerAmount(first, "DASTMO") + headerAmount(second, "DASTMO") - headerAmount(back, "DASTMO"));
  EXPECT_GT(h.value(0).toLongLong(), 0);
}

// Lines stored before every line carried its mark: the upgrade marks the null and blank
// ones ordinary, in the registered lines and in the work rows registered after it, and
// leaves any other mark as it is.
TEST_P(RegisteredDocumentsReports, TheUpgradeMarksTheUnmarkedLinesOrdinary) {
  const std::vector<db::Migration> steps = dispensing::header::DispensingHeaderMigrations();
  const auto step = std::find_if(steps.begin(), steps.end(), [](const db::Migration& m) {
    return m.module == QLatin1String(dispensing::header::kModule) && m.version == 7;
  });
  ASSERT_NE(step, steps.end());
  ASSERT_TRUE(step->run);
  const QVariant marks[] = {QVariant(), QStringLiteral("   "), QStringLiteral(""), QStringLiteral("-"),
                            dispensing::kSimilarDrug, QStringLiteral("x")};
  const QString expected[] = {"-", "-", "-", "-", dispensing::kSimilarDrug, "x"};
  int radef = 0;
  for (const QVariant& m : marks) {
    ++radef;
    db::InsertRow(conn(), QStringLiteral("C22"), {{"NUMFA", 1}, {"RADEF", radef}, {"COD1", radef}, {"MOSHAB", m}});
    db::InsertRow(conn(), QStringLiteral("C"), {{"OPRUID", kOwner}, {"RADEF", radef}, {"COD1", radef}, {"MOSHAB", m}});
  }
  step->run(conn());
  // Old lines staged alone, only their mark read by the step.
  testdb_->expectAuditFindings({QStringLiteral("C22 NUMFA 1: the count of its headers in C2 is 0, expected 1")});
  for (const char* table : {"C22", "C"}) {
    db::Query q(conn(), QStringLiteral("SELECT \"MOSHAB\" FROM \"%1\" ORDER BY \"RADEF\"").arg(QLatin1String(table)));
    q.exec();
    for (const QString& e : expected) {
      ASSERT_TRUE(q.next()) << table;
      EXPECT_EQ(q.value(0).toString(), e) << table;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDocumentsReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
