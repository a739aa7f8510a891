// The goods reports read as printed over one registered day (tests/support/registered_day.h):
// each report staged as its screen stages it, its rows read through the printing's data
// loading (which negates what the layout negates) and its totals, against figures worked
// out by hand from the day's documents.
#include <gtest/gtest.h>

#include "db/dataset.h"
#include "goods/core/stock.h"
#include "tests/support/registered_day.h"

namespace registered_day_reports {

class RegisteredDayGoods : public testsupport::RegisteredDayTest {
 protected:
  qint64 figure(const char* table, const char* column, qint64 number) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column), QLatin1String(table)),
                {number})
        .toLongLong();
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

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayGoods, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_reports
