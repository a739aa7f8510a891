// The goods reports read over one registered day (tests/support/registered_day.h, whose
// comment lists the documents and their amounts): each report staged as its screen stages
// it; a printed one read through the printing's data loading (which negates what the
// layout negates) with the totals the layout prints, the others as their screen shows
// them.  Every expected figure is worked out by hand from the day's documents.
#include <gtest/gtest.h>

#include <functional>

#include "db/dataset.h"
#include "goods/core/goods_schema.h"
#include "goods/core/order_quantities.h"
#include "goods/core/sales_figures.h"
#include "goods/core/stock.h"
#include "goods/core/stock_card.h"
#include "goods/core/stock_control.h"
#include "printing/report_request.h"
#include "tests/support/second_day.h"

namespace registered_day_reports {

using common::Quantity;

class RegisteredDayGoods : public testsupport::RegisteredDayTest {
 protected:
  qint64 figure(const char* table, const char* column, qint64 number) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column), QLatin1String(table)),
                {number})
        .toLongLong();
  }
  QString goodsColumn(qint64 cod1, const char* column) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(column)), {cod1})
        .toString();
  }
  static goods::Period month() {
    return goods::CheckPeriod(QStringLiteral("1404/02/01"), QStringLiteral("1404/02/31"));
  }
  goods::ReportStamp stamp() {
    return {testsupport::kDayOperator, testsupport::kDayOperatorName, day.date, testsupport::kDayPharmacyName};
  }

  // The stock control of the month as its window lists it: a line per row shown, then
  // the four totals under the grid.
  QStringList stockControl(bool withDetail, bool writeBack) {
    goods::StockControlParams p;
    p.period = month();
    p.usable = goods::kUsableYes;
    p.withDetail = withDetail;
    const goods::StockControlResult r = writeBack ? goods::CorrectStock(conn(), p) : goods::RunStockControl(conn(), p);
    QStringList out;
    for (const goods::StockControlRow& row : r.rows) {
      if (row.summary())
        out << QStringLiteral("%1 %2 bought %3 sold %4 returned %5 pharmacy %6 profit %7 last %8/%9 worth %10/%11/%12")
                   .arg(goods::MoveTypeText(row.type), row.name1, row.kharid1.toString(), row.forush.toString(),
                        row.marjuee.toString(), row.mojudi1.toString())
                   .arg(row.fsud)
                   .arg(row.lastKfi)
                   .arg(row.lastFfi)
                   .arg(row.buyWorth)
                   .arg(row.factorWorth)
                   .arg(row.sudPerMojudi);
      else
        out << QStringLiteral("%1 %2 %3 amount %4 running cost %5 profit %6")
                   .arg(goods::MoveTypeText(row.type), row.name1,
                        (row.kharid1 + row.forush + row.marjuee).toString())
                   .arg(row.ffi + row.mfi + row.kfi)
                   .arg(row.nkfi)
                   .arg(row.fsud);
    }
    out << QStringLiteral("totals %1 %2 %3 %4")
               .arg(r.totals.buyWorth)
               .arg(r.totals.factorWorth)
               .arg(r.totals.fsud)
               .arg(r.totals.sudPerMojudi);
    if (writeBack)
      out << QStringLiteral("written %1 %2").arg(goodsColumn(day.acetaminophen, "SUPDRU"),
                                                 goodsColumn(day.amoxicillin, "SUPDRU"));
    return out;
  }

  QStringList sellers(bool best) {
    const goods::SellerList list = goods::ListSellers(conn(), QStringLiteral("10"), month(), QString(), best);
    QStringList out{list.error};
    for (const goods::SellerRow& r : list.rows) out << r.name1 + u' ' + r.count.toString();
    return out;
  }

  // The stock card panel's F-key print of one goods item, in Persian.
  QStringList stockCard(qint64 cod1) {
    return testsupport::PrintedStockCard(conn(), cod1, month(), stamp());
  }

  // The turnover (Shift+F2), in Persian.
  QStringList turnover() {
    goods::BuildTurnover(conn(), month(), stamp());
    db::Dataset ds(&conn());
    ds.setSql(goods::TurnoverRowsSql());
    ds.bind(QStringLiteral(":o"), testsupport::kDayOperator);
    ds.open();
    printing::ReportRequest req;
    req.code(QStringLiteral("Form2.Edit19"), QStringLiteral("S"))
        .option(QStringLiteral("Form2.RadioButton10"))
        .data(QStringLiteral("Form2.ADOQuery12"), &ds)
        .owner(testsupport::kDayOperator)
        .connection(&conn());
    return testsupport::PrintedReport(conn(), req, &ds, {"NAME1", "NUMBER", "BUYTOT", "SNUMBER", "SALTOT"},
                                      {"HAGHFA", "DASTMO"});
  }

  // The order quantities of the goods screen's upkeep panel: order coefficient 1 and
  // minimum coefficient 2, both multiplying; then the goods' three figures.
  QStringList orderQuantities() {
    const auto checked = goods::CheckOrderRun({QStringLiteral("1404/02/01"), QStringLiteral("1404/02/31"),
                                               QStringLiteral("1"), goods::CoefficientMode::kMultiply,
                                               QStringLiteral("2"), goods::CoefficientMode::kMultiply});
    const auto* plan = std::get_if<goods::OrderRunPlan>(&checked);
    if (!plan) return {QStringLiteral("refused")};
    goods::RunOrderQuantities(conn(), *plan);
    QStringList out;
    for (qint64 cod1 : {day.acetaminophen, day.amoxicillin})
      out << QStringLiteral("%1 order %2 minimum %3 pharmacy minimum %4")
                 .arg(goodsColumn(cod1, "NAME1"), goodsColumn(cod1, "SEFARESH"), goodsColumn(cod1, "MINTOT"),
                      goodsColumn(cod1, "MINDUR"));
    return out;
  }
};

// The day as its documents stored it: what every figure below is worked out from.
TEST_P(RegisteredDayGoods, TheDayIsStoredAsItsDocumentsSay) {
  const struct {
    const char* what;
    qint64 number;
    qint64 lines, organisation, fee, total, payable;
  } prescriptions[] = {
      {"cash sale", day.cashSale, 450000, 0, 10000, 460000, 460000},
      {"insured sale", day.insuredSale, 200000, 140000, 10000, 210000, 70000},
      {"customer return", day.customerReturn, 200000, 0, 20000, 220000, 220000},
  };
  for (const auto& p : prescriptions) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(figure("C2", "JAMBAH", p.number), p.lines);
    EXPECT_EQ(figure("C2", "SAHMSA", p.number), p.organisation);
    EXPECT_EQ(figure("C2", "HAGHFA", p.number), p.fee);
    EXPECT_EQ(figure("C2", "JAMTOT", p.number), p.total);
    EXPECT_EQ(figure("C2", "GHABEL", p.number), p.payable);
  }
  EXPECT_EQ(day.wardSheet.totals.goods, 700000);
  EXPECT_EQ(day.wardSheet.totals.fee, std::optional<qint64>(12000));
  EXPECT_EQ(day.wardSheet.totals.payable, 712000);
  EXPECT_EQ(day.returnSheet.totals.goods, 200000);
  EXPECT_EQ(day.returnSheet.totals.payable, 200000);
  EXPECT_EQ(goods::ReadStock(conn(), day.acetaminophen).value(QStringLiteral("SUPDRU")).toString(), "8");
  EXPECT_EQ(goods::ReadStock(conn(), day.amoxicillin).value(QStringLiteral("SUPDRU")).toString(), "7");
}

// Every report of the goods screens over the day.  ACETAMINOPHEN: bought 10 at 150,000
// and 2 as a bonus; sold 2 (cash) and 1 (insured) at 200,000, 1 given back by a customer;
// 3 on the ward sheet, 1 on its return sheet.  AMOXICILLIN: bought 10 at 40,000, sold 1
// at 50,000, 2 on the ward sheet.
TEST_P(RegisteredDayGoods, EveryGoodsReportReadsTheDayNetOfItsReturns) {
  const struct {
    const char* report;
    std::function<QStringList()> read;
    QStringList expected;
  } cases[] = {
      // F2 «محاسبه حق فني»: 10,000 + 10,000 − the 20,000 paid back with the return.
      {"technical fees",
       [this] { return QStringList{QString::number(goods::TechnicalFees(conn(), month()).value_or(-1))}; },
       {"0"}},
      // Best and least sellers: 2 + 1 − 1 of the first, 1 of the second.
      {"best sellers", [this] { return sellers(true); }, {"", "ACETAMINOPHEN 2", "AMOXICILLIN 1"}},
      {"least sellers", [this] { return sellers(false); }, {"", "AMOXICILLIN 1", "ACETAMINOPHEN 2"}},
      // Stock control, the summary alone: the sale's profit at the running cost 150,000
      // (the bonus line changes no price): 2 × 50,000 + 1 × 50,000, less the 50,000 the
      // returned unit had earned, and 1 × 10,000.  The
      // pharmacy's stock 12 − 3 + 1 − 3 + 1 = 8 and 10 − 1 − 2 = 7; its worth at the last
      // purchase price (8 × 150,000, 7 × 40,000), at the last sale price (8 × 200,000,
      // 7 × 50,000) and their difference.
      {"stock control",
       [this] { return stockControl(false, false); },
       {QStringLiteral("سرجمع ACETAMINOPHEN bought 12 sold 3 returned 1 pharmacy 8 profit 100000 last 150000/200000 "
                       "worth 1200000/1600000/400000"),
        QStringLiteral("سرجمع AMOXICILLIN bought 10 sold 1 returned 0 pharmacy 7 profit 10000 last 40000/50000 "
                       "worth 280000/350000/70000"),
        "totals 1480000 1950000 110000 470000"}},
      // The same with every movement: the purchases (the bonus line at 0 keeps the running
      // cost), the sales, then the return.
      {"stock control with the movements",
       [this] { return stockControl(true, false); },
       {QStringLiteral("خريد ACETAMINOPHEN 10 amount 1500000 running cost 150000 profit 0"),
        QStringLiteral("خريد ACETAMINOPHEN 2 amount 0 running cost 150000 profit 0"),
        QStringLiteral("فروش ACETAMINOPHEN 2 amount 400000 running cost 150000 profit 100000"),
        QStringLiteral("فروش ACETAMINOPHEN 1 amount 200000 running cost 150000 profit 50000"),
        QStringLiteral("مرجوعي ACETAMINOPHEN 1 amount 200000 running cost 150000 profit -50000"),
        QStringLiteral("سرجمع ACETAMINOPHEN bought 12 sold 3 returned 1 pharmacy 8 profit 100000 last 150000/200000 "
                       "worth 1200000/1600000/400000"),
        QStringLiteral("خريد AMOXICILLIN 10 amount 400000 running cost 40000 profit 0"),
        QStringLiteral("فروش AMOXICILLIN 1 amount 50000 running cost 40000 profit 10000"),
        QStringLiteral("سرجمع AMOXICILLIN bought 10 sold 1 returned 0 pharmacy 7 profit 10000 last 40000/50000 "
                       "worth 280000/350000/70000"),
        "totals 1480000 1950000 110000 470000"}},
      // «اصلاح موجودي»: the stock written back is the stock the documents moved.
      {"stock control written back",
       [this] { return stockControl(false, true); },
       {QStringLiteral("سرجمع ACETAMINOPHEN bought 12 sold 3 returned 1 pharmacy 8 profit 100000 last 150000/200000 "
                       "worth 1200000/1600000/400000"),
        QStringLiteral("سرجمع AMOXICILLIN bought 10 sold 1 returned 0 pharmacy 7 profit 10000 last 40000/50000 "
                       "worth 280000/350000/70000"),
        "totals 1480000 1950000 110000 470000", "written 8 7"}},
      // Turnover: bought 12 at 1,500,000 / 12 = 125,000 on average and 10 at 40,000; sold
      // 2 + 1 − 1 = 2 at 200,000 and 1 at 50,000; the fees net of the return's.
      {"turnover",
       [this] { return turnover(); },
       {"layout D/E-F1", "row: ACETAMINOPHEN 12 125,000 2 200,000", "row: AMOXICILLIN 10 40,000 1 50,000",
        "total NUMBER 22", "total SNUMBER 3", "header HAGHFA 0", "header DASTMO 0"}},
      // The stock card of the first: each movement with the stock before and after it.
      {"stock card",
       [this] { return stockCard(day.acetaminophen); },
       {"layout D1/B-EN1", QStringLiteral("row: 09:00:00 خريد 10 150,000  0 10"),
        QStringLiteral("row: 09:00:00 خريد 2 0  10 12"),
        QStringLiteral("row: 10:00:00 فروش داروخانه 2  200,000 12 10"),
        QStringLiteral("row: 10:30:00 فروش داروخانه 1  200,000 10 9"),
        QStringLiteral("row: 11:00:00 مرجوعي داروخانه 1  200,000 9 10"),
        QStringLiteral("row: 13:00:00 فروش بيمارستاني 3  200,000 10 7"),
        QStringLiteral("row: 14:00:00 مرجوعي بيمارستاني 1  200,000 7 8")}},
      // Order quantities: sales 2 and 1; order coefficient 1: 2 and 1; minimum coefficient
      // 2: 2 × 2 = 4, and 5 for sales below the coefficient.
      {"order quantities",
       [this] { return orderQuantities(); },
       {"ACETAMINOPHEN order 2 minimum 4 pharmacy minimum 5", "AMOXICILLIN order 1 minimum 5 pharmacy minimum 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Compared as text, so that a difference reads as the report's lines.
    EXPECT_EQ(c.read().join(u'\n').toStdString(), c.expected.join(u'\n').toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayGoods, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_reports
