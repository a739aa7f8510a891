// The reports that read hospital sheets, read from sheets the program itself registered:
// a purchase registered by the purchase service, a patient admitted by the admission
// service, lines entered as the sheet screen enters them and the sheets registered by the
// service its F1 calls, one of them a return sheet and one registered with stock keeping
// off.  No document row is written here by hand; each report is compared with the sheets
// registered and the stock they moved.
#include <gtest/gtest.h>

#include <map>

#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_reports_schema.h"
#include "common/core/money.h"
#include "goods/core/stock.h"
#include "goods/core/stock_control.h"
#include "hospital/admission/core/stays.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/reports/core/bill_summary.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/archive/core/year_chart.h"
#include "hospital/reports/core/list_reports.h"
#include "hospital/reports/core/order_reports.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/registration.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_schema.h"
#include "purchases/core/registration.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/support/long_names.h"
#include "tests/support/registered_sales.h"
#include "till/accounts/core/ledger.h"

namespace registered_sheets_reports {

using common::Quantity;

const QString kWard = QStringLiteral("بخش داخلي");
const QString kDay = QStringLiteral("1405/09/19");
const QString kOperator = testsupport::kLongOperatorName;
constexpr qint64 kOwner = 7;

Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromLatin1(text)); }

class RegisteredSheetsReports : public hospitaltest::SheetDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = SheetDb::migrations();
    for (auto* module : {&dispensing::header::DispensingHeaderMigrations, &goods::GoodsReportMigrations,
                         &accounts::AccountsMigrations, &purchases::PurchaseMigrations})
      for (db::Migration& m : (*module)()) all.push_back(std::move(m));
    return all;
  }

  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::InsertRow(conn(), "ATAKHT", {{"A1", "1"}, {"A2", "-"}});
    hospital::AdmissionDraft d;
    d.nk = QStringLiteral("احمدي");
    d.n = QStringLiteral("علي");
    d.p = QStringLiteral("7001");
    d.nb = QStringLiteral("تامين اجتماعي");
    d.b = kWard;
    d.t = QStringLiteral("12");
    d.tb = QStringLiteral("1405/09/10");
    d.sb = QStringLiteral("08:30:00");
    d.np = kOperator;
    const hospital::AdmissionResult r = hospital::Admit(conn(), d, kDay);
    ASSERT_EQ(r.status, hospital::AdmissionResult::kAdmitted) << r.message.toStdString();
    stay = r.cod;
  }

  // A goods item with no stock: its stock comes from the purchase.
  qint64 item(const QString& name) { return addGoods(name, {{"SALE", "12000"}}); }

  // A purchase into the pharmacy, as the purchase screen registers it.
  void purchase(const std::vector<std::pair<qint64, const char*>>& lines) {
    const purchases::LineOwner owner{kOwner, kOperator};
    for (const auto& [cod1, count] : lines) {
      purchases::LineEntry e;
      e.cod1 = cod1;
      e.count = *purchases::ParseCount(QString::fromLatin1(count));
      e.unitPrice = 5000;
      e.lineTotal = purchases::LineTotal(e.count, 5000);
      e.destination = purchases::Destination::kPharmacy;
      ASSERT_TRUE(purchases::AddLine(conn(), owner, e).added());
    }
    purchases::PurchaseHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.reference = QStringLiteral("R-9");
    h.supplier = testsupport::kLongSupplierName;
    h.date = QStringLiteral("1405/09/01");
    h.time = QStringLiteral("09:00:00");
    const purchases::PurchaseResult r = purchases::RegisterPurchase(conn(), h);
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
  }

  // A ward sheet of the stay, its lines entered at the main pharmacy as the line panel
  // enters them and registered as F1 registers it.
  hospital::SheetRegistration sheet(const QString& time, const std::vector<std::pair<qint64, const char*>>& lines,
                                    bool returnSheet = false) {
    const goods::WorkOwner owner{kOwner, kOperator};
    hospital::SheetLineContext c;
    c.owner = owner;
    c.kind = hospital::kWardSheet;
    c.target = kWard;
    c.location = hospital::kMainPharmacy;
    c.returnSheet = returnSheet;
    c.stay = hospital::ReadStay(conn(), stay);
    for (const auto& [cod1, n] : lines) {
      const hospital::LineResult r = hospital::AddSheetLine(conn(), c, cod1, QString::fromLatin1(n));
      EXPECT_TRUE(r.written()) << int(r.status);
    }
    hospital::SheetHeaderInput h;
    h.kind = hospital::kWardSheet;
    h.target = kWard;
    h.stay = stay;
    h.date = kDay;
    h.dateDigits = QStringLiteral("14050919");
    h.time = time;
    h.operatorName = kOperator;
    if (returnSheet) h.returnBox = hospital::kReturnSheet;
    const hospital::SheetRegistration r = hospital::RegisterSheet(conn(), owner, h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r;
  }
  void stockKeeping(const QString& option) { conn().exec("UPDATE \"CANBAR\" SET \"ANBAR\" = ?", {option}); }
  QString pharmacyStock(qint64 cod1) {
    return goods::ReadStock(conn(), cod1).value(QStringLiteral("SUPDRU")).toString();
  }

  qint64 stay = 0;
};

// A day of a ward: three sheets dispensed (the last with stock keeping off, so it moved no
// stock) and one return sheet.  The bill, the goods list of the listed sheets and the
// itemised sales agree with the sheets registered; the stock control's rebuild keeps the
// goods the sheets dispensed out of stock, and the goods of the sheet that moved none in.
TEST_P(RegisteredSheetsReports, ReportsAndStockRebuildAgreeWithTheRegisteredSheets) {
  const qint64 amoxi = item(QStringLiteral("AMOXI"));
  const qint64 brufen = item(QStringLiteral("BRUFEN"));
  purchase({{amoxi, "100"}, {brufen, "100"}});
  const hospital::SheetRegistration first = sheet("09:00:00", {{amoxi, "15"}, {brufen, "2"}});
  const hospital::SheetRegistration second = sheet("10:00:00", {{amoxi, "5"}});
  const hospital::SheetRegistration back = sheet("11:00:00", {{amoxi, "4"}}, true);
  stockKeeping(QStringLiteral("خير"));
  const hospital::SheetRegistration unstocked = sheet("12:00:00", {{brufen, "3"}});
  stockKeeping(QStringLiteral("بله"));
  ASSERT_TRUE(first.stockMoved && second.stockMoved && back.stockMoved);
  ASSERT_FALSE(unstocked.stockMoved);
  ASSERT_EQ(pharmacyStock(amoxi), "84");  // 100 − 15 − 5 + 4
  ASSERT_EQ(pharmacyStock(brufen), "98");  // the sheet registered with stock keeping off moved none

  // The bill of the patient: three sheets dispensed, one returned.
  hospital::ArchiveFilter patient;
  patient.record = QStringLiteral("7001");
  const hospital::ArchiveStatement listed = hospital::ArchiveSearch(patient);
  const hospital::reports::BillSummary bill = hospital::reports::SumBill(conn(), listed);
  ASSERT_EQ(bill.status, hospital::reports::BillSummary::kSummed);
  EXPECT_EQ(bill.inpatient.count, 3);
  EXPECT_EQ(bill.returns.count, 1);
  EXPECT_EQ(bill.inpatient.amounts, first.totals.payable + second.totals.payable + unstocked.totals.payable);
  EXPECT_EQ(bill.inpatient.goods, first.totals.goods + second.totals.goods + unstocked.totals.goods);
  EXPECT_EQ(bill.returns.amounts, back.totals.payable);
  EXPECT_EQ(bill.total(),
            first.totals.payable + second.totals.payable + unstocked.totals.payable - back.totals.payable);

  // The goods list of the listed sheets: each item's count and amount, the return taken off.
  {
    const hospital::ArchiveStatement st = hospital::reports::ListedGoods(&listed, false);
    db::Dataset ds(&conn());
    ds.setSql(st.sql);
    for (const auto& [name, value] : st.values) ds.bind(name, value);
    ds.open();
    std::map<qint64, std::pair<Quantity, qint64>> rows;
    for (bool more = ds.first(); more; more = ds.next())
      rows[ds.value("COD1").toLongLong()] = {*Quantity::FromVariant(ds.value("NAMBER")),
                                             ds.value("SALTOT").toLongLong()};
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[amoxi].first, Q("16"));
    EXPECT_EQ(rows[brufen].first, Q("5"));
    EXPECT_EQ(rows[amoxi].second + rows[brufen].second,
              first.totals.goods + second.totals.goods + unstocked.totals.goods - back.totals.goods);
  }

  // The itemised sales by price (F7): per item the ordinary quantity and amount and the
  // returned quantity and amount.
  {
    const auto period = dispensing::archive::CheckReportPeriod(QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30"));
    ASSERT_TRUE(period.ok());
    db::Dataset ds(&conn());
    ds.setSql(hospital::reports::ItemisedSalesSql(hospital::reports::ItemisedReport::kByPrice));
    const QVariantMap values = hospital::reports::ItemisedSalesValues(hospital::reports::ItemisedReport::kByPrice, period, kOperator);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    std::map<qint64, Quantity> dispensed, returned;
    qint64 dispensedAmount = 0, returnedAmount = 0;
    auto quantity = [](const QVariant& v) { return v.isNull() ? Quantity() : *Quantity::FromVariant(v); };
    for (bool more = ds.first(); more; more = ds.next()) {
      const qint64 cod1 = ds.value("COD1").toLongLong();
      dispensed[cod1] += quantity(ds.value("TADI"));
      returned[cod1] += quantity(ds.value("TMARJOO"));
      dispensedAmount += ds.value("ASALTO").toLongLong();
      returnedAmount += ds.value("MSALTO").toLongLong();
    }
    EXPECT_EQ(dispensed[amoxi], Q("20"));
    EXPECT_EQ(returned[amoxi], Q("4"));
    EXPECT_EQ(dispensed[brufen], Q("5"));
    EXPECT_EQ(returned[brufen], Quantity());
    EXPECT_EQ(dispensedAmount, first.totals.goods + second.totals.goods + unstocked.totals.goods);
    EXPECT_EQ(returnedAmount, back.totals.goods);
  }

  // The stock control over the month, then its write-back: the rebuilt stock is the stock
  // the documents moved.
  goods::StockControlParams p;
  p.period = goods::CheckPeriod(QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30"));
  const goods::StockControlResult report = goods::RunStockControl(conn(), p);
  std::map<qint64, Quantity> rebuilt;
  for (const goods::StockControlRow& r : report.rows)
    if (r.summary()) rebuilt[r.code] = r.pharmacy;
  EXPECT_EQ(rebuilt[amoxi], Q("84"));
  EXPECT_EQ(rebuilt[brufen], Q("98"));
  goods::CorrectStock(conn(), p);
  EXPECT_EQ(pharmacyStock(amoxi), "84");
  EXPECT_EQ(pharmacyStock(brufen), "98");
}

// The counter's customer return beside the ward's return sheet: every itemised report and
// the purchase order with the use since take both off, the counter's net of its return.
TEST_P(RegisteredSheetsReports, TheCountersCustomerReturnIsTakenOffLikeAReturnSheet) {
  testsupport::StoreUsualFeeSettings(conn());
  const qint64 amoxi = item(QStringLiteral("AMOXI"));
  purchase({{amoxi, "100"}});
  sheet("09:00:00", {{amoxi, "15"}});
  sheet("11:00:00", {{amoxi, "4"}}, true);
  const qint64 sale = testsupport::RegisterSale(
      conn(), {QStringLiteral("نسخه آزاد"), kDay, QStringLiteral("12:00:00"), {{amoxi, "2", 12000}}});
  const qint64 back = testsupport::RegisterSale(
      conn(), {QStringLiteral("مرجوعي100"), kDay, QStringLiteral("12:30:00"), {{amoxi, "1", 12000}}});
  const auto period = dispensing::archive::CheckReportPeriod(QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30"));
  ASSERT_TRUE(period.ok());
  using hospital::reports::ItemisedReport;
  auto open = [&](db::Dataset& ds, ItemisedReport report) {
    ds.setSql(hospital::reports::ItemisedSalesSql(report));
    const QVariantMap values = hospital::reports::ItemisedSalesValues(report, period, kOperator);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
  };

  // F6 and F7: the counter's row of the day, its quantity and amount net of the return.
  for (ItemisedReport report : {ItemisedReport::kByCount, ItemisedReport::kByPrice}) {
    db::Dataset ds(&conn());
    open(ds, report);
    int counterRows = 0;
    for (bool more = ds.first(); more; more = ds.next()) {
      if (ds.value("SORT").toInt() != 2) continue;
      ++counterRows;
      EXPECT_EQ(*Quantity::FromVariant(ds.value("AAD")), Q("1"));
      if (report == ItemisedReport::kByPrice) EXPECT_EQ(ds.value("ASALTO").toLongLong(), 12000);
    }
    EXPECT_EQ(counterRows, 1);
  }

  // F8: the counter's return is a group of its own, marked and its sums taken off.
  {
    db::Dataset ds(&conn());
    open(ds, ItemisedReport::kByDocument);
    QStringList counter;
    for (bool more = ds.first(); more; more = ds.next())
      if (ds.value("SORT").toInt() == 2)
        counter << ds.text("BB") + u' ' + ds.text("MARJOO") + u' ' + ds.text("GABEL") + u' ' + ds.text("TEDAD");
    counter.sort();
    const QString total = QString::number(testsupport::PrescriptionFigure(conn(), sale, "JAMTOT"));
    const QString returned = QString::number(testsupport::PrescriptionFigure(conn(), back, "JAMTOT"));
    EXPECT_EQ(counter, QStringList({QStringLiteral("سرپايي عادي ") + total + QStringLiteral(" 1"),
                                    QStringLiteral("سرپايي مرجوعي -") + returned + QStringLiteral(" 1")}));
  }

  // Ctrl+F2: the ward's use (15 − 4), then the counter's sales (2 − 1), since the purchase.
  {
    conn().exec("UPDATE \"D\" SET \"MINTOT\" = 1000 WHERE \"COD1\" = ?", {amoxi});
    db::Dataset ds(&conn());
    ds.setSql(hospital::reports::OrderWithUseSql());
    const QVariantMap values = hospital::reports::OrderWithUseValues(kDay);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    QStringList used;
    for (bool more = ds.first(); more; more = ds.next())
      if (ds.value("COD1").toLongLong() == amoxi)
        used << ds.text("SALEDAY") + u' ' + Quantity::FromVariant(ds.value("NAMBE1"))->toString();
    EXPECT_EQ(used, QStringList({kDay + QStringLiteral(" 11"), kDay + QStringLiteral(" 1")}));
  }
}

// The yearly chart and the listed sheets' sum (F11): a return sheet is taken off only
// when the kind typed lets both kinds in; typed alone, the returns sum as they stand.
TEST_P(RegisteredSheetsReports, TheChartAndTheListedSumTakeAReturnSheetOffOnlyBesideOrdinarySheets) {
  const qint64 amoxi = item(QStringLiteral("AMOXI"));
  purchase({{amoxi, "100"}});
  const hospital::SheetRegistration first = sheet("09:00:00", {{amoxi, "15"}});
  const hospital::SheetRegistration second = sheet("10:00:00", {{amoxi, "5"}});
  const hospital::SheetRegistration back = sheet("11:00:00", {{amoxi, "4"}}, true);
  const qint64 plain = first.totals.payable + second.totals.payable;
  ASSERT_GT(back.totals.payable, 0);
  const struct {
    const char* kind;
    qint64 count;
    qint64 sum;
  } cases[] = {{"", 3, plain - back.totals.payable}, {"عادي", 2, plain}, {"مرجوعي", 1, back.totals.payable}};
  for (const auto& c : cases) {
    const QString kind = QString::fromUtf8(c.kind);
    SCOPED_TRACE(c.kind);
    const auto months = hospital::SheetYearPayables(conn(), QStringLiteral("1405"), kind);
    ASSERT_TRUE(months.has_value());
    EXPECT_EQ((*months)[8], std::optional<common::Rials>(c.sum));
    hospital::ArchiveFilter f;
    f.documentType = kind;
    const hospital::ArchiveStatement listed = hospital::ArchiveSearch(f);
    const hospital::ListedPayables t = hospital::SumListedPayables(conn(), &listed);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_EQ(t.count, c.count);
    EXPECT_EQ(t.sum, c.sum);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredSheetsReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_sheets_reports
