// The goods reports over the second registered day (tests/support/second_day.h): the
// stock control's profit net of the partial customer return, with and without the
// movements, and the stock card labelling every return as one.  Every expected figure is
// worked out by hand from the day's documents.
#include <gtest/gtest.h>

#include "goods/core/stock.h"
#include "goods/core/stock_card.h"
#include "goods/core/stock_control.h"
#include "tests/support/second_day.h"

namespace second_day_goods_reports {

class SecondDayGoods : public testsupport::SecondDayTest {
 protected:
  static goods::Period month() {
    return goods::CheckPeriod(QStringLiteral("1404/02/01"), QStringLiteral("1404/02/31"));
  }

  // The stock control of the month, of one goods item or of all: each row of the item
  // shown (type, counts, amount, profit, stock: a movement row's is 0), then the four
  // totals under the grid.
  QStringList stockControl(const QString& good, bool withDetail) {
    goods::StockControlParams p;
    p.period = month();
    p.good = good;
    p.usable = goods::kUsableYes;
    p.withDetail = withDetail;
    const goods::StockControlResult r = goods::RunStockControl(conn(), p);
    QStringList out;
    for (const goods::StockControlRow& row : r.rows) {
      if (row.code != next.cefixime) continue;
      out << QStringLiteral("%1 bought %2 sold %3 returned %4 amount %5 profit %6 pharmacy %7")
                 .arg(goods::MoveTypeText(row.type), row.kharid1.toString(), row.forush.toString(),
                      row.marjuee.toString())
                 .arg(row.summary() ? 0 : row.ffi + row.mfi + row.kfi)
                 .arg(row.fsud)
                 .arg(row.mojudi1.toString());
    }
    out << QStringLiteral("totals %1 %2 %3 %4")
               .arg(r.totals.buyWorth)
               .arg(r.totals.factorWorth)
               .arg(r.totals.fsud)
               .arg(r.totals.sudPerMojudi);
    return out;
  }
};

// CEFIXIME: bought 20 at 80,000; 4 sold at 100,000 (a profit of 4 × 20,000) and 1 of
// them given back (its 20,000 taken off); the pharmacy's stock 20 − 4 + 1, less the
// sheets' 4 − 1 + 2, is 12, worth 12 × 80,000 and 12 × 100,000.
TEST_P(SecondDayGoods, TheStockControlsProfitIsNetOfThePartialReturn) {
  const QString code = QString::number(next.cefixime);
  const QString summary = QStringLiteral("سرجمع bought 20 sold 4 returned 1 amount 0 profit 60000 pharmacy 12");
  const QString totals = QStringLiteral("totals 960000 1200000 60000 240000");
  EXPECT_EQ(stockControl(code, false).join(u'\n').toStdString(), QStringList({summary, totals}).join(u'\n').toStdString());
  EXPECT_EQ(stockControl(code, true).join(u'\n').toStdString(),
            QStringList({QStringLiteral("خريد bought 20 sold 0 returned 0 amount 1600000 profit 0 pharmacy 0"),
                         QStringLiteral("فروش bought 0 sold 4 returned 0 amount 400000 profit 80000 pharmacy 0"),
                         QStringLiteral("مرجوعي bought 0 sold 0 returned 1 amount 100000 profit -20000 pharmacy 0"),
                         summary, totals})
                .join(u'\n')
                .toStdString());
  // Over every goods item of both days the movements change no total: the first day's
  // 1,480,000, 1,950,000, 110,000 and 470,000 and the second's above.
  const QString all = QStringLiteral("totals 2440000 3150000 170000 710000");
  EXPECT_EQ(stockControl(QString(), false).last(), all);
  EXPECT_EQ(stockControl(QString(), true).last(), all);
  EXPECT_EQ(goods::ReadStock(conn(), next.cefixime).value(QStringLiteral("SUPDRU")).toString(), "12");
}

// The stock card of CEFIXIME as printed: each movement with its label, count, prices and
// the stock before and after it; the customer return and the return sheet labelled as
// returns, the return sheet at the price charged (100,000), the edited ward sheet at its
// mean price 105,000 and the consumables sheet at today's 120,000.  The edited sheet's
// stock figures are those of its re-registration at 14:45, whose new lines leave first
// (15 − 4 = 11) before the three stored units come back (14).
TEST_P(SecondDayGoods, TheStockCardLabelsEveryReturnAsOne) {
  const goods::ReportStamp stamp{testsupport::kDayOperator, testsupport::kDayOperatorName, next.date,
                                 testsupport::kDayPharmacyName};
  const QStringList printed = testsupport::PrintedStockCard(conn(), next.cefixime, month(), stamp);
  const QStringList expected = {
      "layout D1/B-EN1",
      QStringLiteral("row: 09:00:00 خريد 20 80,000  0 20"),
      QStringLiteral("row: 10:00:00 فروش داروخانه 4  100,000 20 16"),
      QStringLiteral("row: 11:00:00 مرجوعي داروخانه 1  100,000 16 17"),
      QStringLiteral("row: 13:00:00 فروش بيمارستاني 4  105,000 15 11"),
      QStringLiteral("row: 14:00:00 مرجوعي بيمارستاني 1  100,000 14 15"),
      QStringLiteral("row: 15:00:00 فروش بيمارستاني 2  120,000 14 12"),
  };
  EXPECT_EQ(printed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Backends, SecondDayGoods, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace second_day_goods_reports
