// The archive's reports: the period check, the list's header and the purchase order with
// the last purchase and the consumption since, read in one statement.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "db/dataset.h"
#include "dispensing/archive/core/archive_reports.h"
#include "purchases/core/purchase_schema.h"
#include "till/accounts/core/ledger.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/registered_sales.h"

namespace {

using namespace archivetest;
using namespace dispensing::archive;

TEST(ArchiveReportPeriod, RealDatesInOrderOrAMessage) {
  const struct {
    const char *from, *to;
    const char* error;  // nullptr: accepted
    const char *okFrom, *okTo;
  } cases[] = {
      {"1403/08/01", "1403/08/30", nullptr, "1403/08/01", "1403/08/30"},
      {"14030801", "14030830", nullptr, "1403/08/01", "1403/08/30"},
      {"۱۴۰۳/۰۸/۰۱", "1403/08/01", nullptr, "1403/08/01", "1403/08/01"},
      {"1403/08", "1403/08/30", "ازتاريخ", nullptr, nullptr},
      {"1403/08/01", "1403/13/01", "تاتاريخ", nullptr, nullptr},
      {"1403/12/31", "1404/01/01", "ازتاريخ", nullptr, nullptr},  // 1403 has no Esfand 31
      {"1403/08/30", "1403/08/01", "ازتاريخ نبايد", nullptr, nullptr},
      {"", "", "ازتاريخ", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    const ReportPeriod p = CheckReportPeriod(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    if (!c.error) {
      EXPECT_TRUE(p.ok()) << p.error.toStdString();
      EXPECT_EQ(p.from, QLatin1String(c.okFrom));
      EXPECT_EQ(p.to, QLatin1String(c.okTo));
    } else {
      EXPECT_TRUE(p.error.startsWith(QString::fromUtf8(c.error))) << p.error.toStdString();
    }
  }
}

TEST(ArchiveReportHeaders, TheListsTitleAndSaleType) {
  const ReportStamp stamp{"داروخانه", "رضا کريمي", "1403/08/20"};
  EXPECT_EQ(PrescriptionListHeader(stamp, "", "").value("NOESAN").toString(), "همه نسخه ها");
  EXPECT_EQ(PrescriptionListHeader(stamp, "ويرايش", "").value("NOESAN").toString(), "نسخه هاي ويرايش شده");
  EXPECT_EQ(PrescriptionListHeader(stamp, "عدم ويرايش", "").value("NOESAN").toString(), "نسخه هاي ويرايش  نشده");
  EXPECT_EQ(PrescriptionListHeader(stamp, "", "").value("NOEFRO").toString(), "-");
  EXPECT_EQ(PrescriptionListHeader(stamp, "", "OTC").value("NOEFRO").toString(), "OTC");
}

class OrderWithConsumption : public ArchiveDb {
 public:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {ArchiveDb::migrations(), accounts::AccountsMigrations(), purchases::PurchaseMigrations()});
  }
  void SetUp() override {
    ArchiveDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conn().exec("UPDATE \"D\" SET \"MINTOT\" = 0");  // the fixture's goods are not short
  }
  qint64 item(const char* name, int supply, int minimum, const char* usable = "دارد") {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"GROHKA", kDrug}, {"USABLE", QString::fromUtf8(usable)},
                          {"SUPDRU", supply}, {"MINTOT", minimum}},
                         "COD1")
        .toLongLong();
  }
  // A purchase into the pharmacy and a free sale, each registered as its screen registers it.
  void purchase(qint64 cod1, const char* date, const char* count, qint64 unit, const char* reference) {
    testsupport::RegisterPurchase(conn(), QString::fromLatin1(date), {{cod1, count, unit}}, QString::fromLatin1(reference));
  }
  void sale(qint64 cod1, const char* date, const char* count, common::Rials price = 1000) {
    testsupport::RegisterSale(conn(), {QStringLiteral("نسخه آزاد"), QString::fromLatin1(date), "10:00:00", {{cod1, count, price}}});
  }
  // "code date count unit total invoice day sold" per row.
  QString rows(const QString& today = "1403/08/20") {
    db::Dataset ds(&conn());
    const QString sql = CounterOrderWithConsumptionSql();
    ds.setSql(sql);
    const QVariantMap values = OrderWithConsumptionValues(sql, today);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    QStringList out;
    for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
      out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(ds.text("COD1"), ds.text("TARIKH"), QString::number(ds.value("NAMBER").toDouble()),
                      ds.text("BUYUNI"), ds.text("BUYTOT"), ds.text("NUMEFR"), ds.text("SALEDAY"),
                      QString::number(ds.value("NAMBE1").toDouble()));
    return out.join(" | ");
  }
};

TEST_P(OrderWithConsumption, NothingBelowItsMinimumListsNothing) {
  const qint64 x = item("FULL", 10, 5);
  sale(x, "1403/08/10", "2");
  item("UNUSED", 0, 5, "ندارد");
  EXPECT_EQ(rows(), "");
}

TEST_P(OrderWithConsumption, EachSaleDaySinceTheLastPurchaseHasItsRow) {
  const qint64 x = item("LOW", 1, 50);  // short after the purchases and sales too (18.5)
  purchase(x, "1403/07/01", "10", 1000, "F-1");
  purchase(x, "1403/08/05", "20", 900, "F-2");  // the last purchase
  sale(x, "1403/08/04", "5");                    // before it: not counted
  sale(x, "1403/08/05", "1");
  sale(x, "1403/08/07", "2");
  sale(x, "1403/08/07", "1.5");
  sale(x, "1403/08/12", "3");
  const QString c = QString::number(x);
  const QString last = c + " 1403/08/05 20 900 18000 " + testsupport::kLongSupplierName;
  EXPECT_EQ(rows(), QStringList({last + " 1403/08/05 1", last + " 1403/08/07 3.5", last + " 1403/08/12 3"})
                        .join(" | "))
      << rows().toStdString();
}

TEST_P(OrderWithConsumption, PurchasedButNotSoldSinceAndNeverPurchased) {
  const qint64 bought = item("BOUGHT", 0, 5);
  purchase(bought, "1403/08/10", "4", 500, "F-3");
  sale(bought, "1403/08/01", "2");  // before the purchase
  const qint64 never = item("NEVER", 0, 5);
  sale(never, "1403/07/20", "9");   // 31 days before today: outside the period counted
  sale(never, "1403/07/21", "2");   // the first of the 30 days
  sale(never, "1403/08/20", "1");
  const qint64 idle = item("IDLE", 0, 5);
  const QString b = QString::number(bought), n = QString::number(never), i = QString::number(idle);
  EXPECT_EQ(rows(), QStringList({b + " 1403/08/10 4 500 2000 " + testsupport::kLongSupplierName + "  0",
                                 n + " 0000/00/00 0 0 0 - 1403/07/21 2", n + " 0000/00/00 0 0 0 - 1403/08/20 1",
                                 i + " 0000/00/00 0 0 0 -  0"})
                        .join(" | "))
      << rows().toStdString();
}

// A day as the counter registers it: a purchase with a bonus line, a sale of two and a
// customer return of one.  The purchase order's last purchase is the priced line, not the
// bonus line stored after it on the same date, and the day's sales are net of the return.
TEST_P(OrderWithConsumption, AReturnTakesItsCountOffTheDaysSalesAndTheLastPurchaseIsThePricedLine) {
  const qint64 x = testsupport::AddDrug(conn(), QStringLiteral("ACETAMINOPHEN"), 482500);
  conn().exec("UPDATE \"D\" SET \"MINTOT\" = 1000 WHERE \"COD1\" = ?", {x});  // always short
  testsupport::RegisterPurchase(conn(), "1403/08/10", {{x, "20", 363400, "2"}});
  testsupport::RegisterSale(conn(), {QStringLiteral("نسخه آزاد"), "1403/08/12", "10:00:00", {{x, "2", 482500}}});
  testsupport::RegisterSale(conn(), {QStringLiteral("مرجوعي100"), "1403/08/12", "11:00:00", {{x, "1", 482500}}});
  testsupport::RegisterSale(conn(), {QStringLiteral("نسخه آزاد"), "1403/08/14", "10:00:00", {{x, "3", 482500}}});
  testsupport::RegisterSale(conn(), {QStringLiteral("مرجوعي30"), "1403/08/15", "10:00:00", {{x, "1", 482500}}});
  const QString c = QString::number(x) + " 1403/08/10 20 363400 7268000 " + testsupport::kLongSupplierName;
  EXPECT_EQ(rows(), QStringList({c + " 1403/08/12 1", c + " 1403/08/14 3", c + " 1403/08/15 -1"})
                        .join(" | "))
      << rows().toStdString();
}

class YearChart : public ArchiveDb {};

TEST_P(YearChart, OneSumPerMonthOfTheYearAndNoneForAnEmptyMonth) {
  // Free prescriptions without a technical fee: each one's grand total is its line.
  testsupport::StoreNoFeeSettings(conn());
  for (const auto& [date, total] : {std::pair{"1403/01/05", 1000}, std::pair{"1403/01/31", 500},
                                    std::pair{"1403/12/30", 7}, std::pair{"1402/12/29", 99999},
                                    std::pair{"1404/01/01", 88888}})
    testsupport::RegisterSale(conn(), {QStringLiteral("نسخه آزاد"), date, "10:00:00", {{a, "1", total}}});
  const auto months = YearSales(conn(), QStringLiteral("۱۴۰۳"));
  ASSERT_TRUE(months.has_value());
  EXPECT_EQ((*months)[0], std::optional<common::Rials>(1500));
  EXPECT_EQ((*months)[11], std::optional<common::Rials>(7));
  for (int m = 1; m < 11; ++m) EXPECT_FALSE((*months)[size_t(m)].has_value()) << m;
  for (const char* bad : {"140", "14033", "14a3", "", "-403"}) EXPECT_FALSE(YearSales(conn(), bad).has_value()) << bad;
}

TEST_P(OrderWithConsumption, AProducersSalesAreSummedExactlyPerCodeAndName) {
  const qint64 x = testsupport::InsertGoods(conn(), {{"NAME1", "X"}, {"PRODUC", " دارو پخش "}}, "COD1").toLongLong();
  const qint64 y = testsupport::InsertGoods(conn(), {{"NAME1", "Y"}, {"PRODUC", "دارو پخش"}}, "COD1").toLongLong();
  const qint64 other = testsupport::InsertGoods(conn(), {{"NAME1", "Z"}, {"PRODUC", "دارو پخش 2"}}, "COD1").toLongLong();
  // Each line a free sale of its own: the count at the unit price that makes its total.
  for (int i = 0; i < 10; ++i) sale(x, "1403/08/10", "0.1", 10000);  // 1.0 exactly, 1,000 each
  sale(x, "1403/08/11", "0.2", 15);                                   // 3
  conn().exec("UPDATE \"D\" SET \"NAME1\" = 'X-NEW' WHERE \"COD1\" = ?", {x});
  sale(x, "1403/08/12", "1", 7);          // sold under its new name: its own row
  sale(y, "1403/08/30", "2.5", 100000);   // 250,000
  sale(y, "1403/09/01", "9", 1);          // after the period
  sale(other, "1403/08/15", "5", 1);      // another company
  ReportPeriod p = CheckReportPeriod("1403/08/01", "1403/08/30");
  ASSERT_TRUE(p.ok());
  const ProducerSales s = SumProducerSales(conn(), p, "  دارو پخش");
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.rows[0].name, "X");
  EXPECT_EQ(s.rows[0].count.toString(), "1.2");
  EXPECT_EQ(s.rows[0].amount, 10003);
  EXPECT_EQ(s.rows[1].name, "X-NEW");
  EXPECT_EQ(s.rows[2].code, y);
  EXPECT_EQ(s.rows[2].count.toString(), "2.5");
  EXPECT_EQ(s.count.toString(), "4.7");
  EXPECT_EQ(s.amount, 260010);
  EXPECT_TRUE(SumProducerSales(conn(), p, "دارو").rows.empty()) << "the name is compared whole";
}

INSTANTIATE_TEST_SUITE_P(Backends, YearChart, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, OrderWithConsumption, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
