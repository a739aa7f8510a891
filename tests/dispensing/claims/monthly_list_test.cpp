// The monthly list's rows: the claim selection, the three dearest lines, the insured
// number cut to ten characters, the registration date joined to the time.
#include <gtest/gtest.h>

#include "db/query.h"
#include "dispensing/claims/core/monthly_list.h"
#include "tests/dispensing/claims/claims_fixture.h"

namespace {

using namespace claimstest;
using namespace dispensing::claims;

class MonthlyListTest : public ClaimsDb {
 public:
  void line(qint64 number, int radef, const char* name, const char* count, qint64 total) {
    db::InsertRow(conn(), "C22", {{"NUMFA", number}, {"RADEF", radef}, {"NAME1", name}, {"NAMBER", count},
                                  {"SALTOT", total}});
  }
  QString row(const QVector<QVariant>& r) {
    QStringList t;
    for (const QVariant& v : r) t << v.toString();
    return t.join('|');
  }
};

TEST_P(MonthlyListTest, OneRowPerPrescriptionWithItsDearestLines) {
  const QString sale = QStringLiteral("تامين اجتماعي");
  Rx one{1, sale, "14030805"};
  one.insuredNo = "12345678";  // eight characters: whole
  addRx(one);
  Rx four{2, sale, "14030803"};
  four.insuredNo = "123456789012";  // twelve: its first ten
  four.firstName = "*مريم";
  addRx(four);
  addRx({3, QStringLiteral("OTC"), "14030804"});  // another sale type
  addRx({4, sale, "14030901"});                 // after the period
  conn().exec("UPDATE \"C2\" SET \"NUMEPZ\" = 'دکتر نوري', \"TARIW1\" = '1403/08/0' || SUBSTR(\"TARIWW\", 8, 1), "
              "\"GHABEL\" = \"NUMFA\" * 1000, \"SAATSA\" = '10:05:0' || \"NUMFA\"");
  line(1, 1, "ONLY", "1.5", 100);
  line(2, 1, "CHEAP", "1", 10);
  line(2, 2, "DEAR", "2", 900);
  line(2, 3, "MIDDLE", "3", 500);
  line(2, 4, "SECOND", "4", 600);

  ClaimChoice c;
  c.contract = sale;
  c.from = "14030801";
  c.to = "14030830";
  const auto rows = MonthlyListRows(conn(), c);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(MonthlyListColumns().size(), rows[0].size());
  // In visit-date order: the prescription of the 3rd first.
  EXPECT_EQ(row(rows[0]), "1|*مريم رضايي|1234567890|" + sale + "|DEAR|2|SECOND|4|MIDDLE|3|دکتر نوري|1403/08/03|2000|"
                          "1403080310:05:02");
  EXPECT_EQ(row(rows[1]), "2|علي رضايي|12345678|" + sale + "|ONLY|1.5|||||دکتر نوري|1403/08/05|1000|1403080510:05:01");

  // The gold-card marker selects the marked patients alone.
  c.marker = "*";
  const auto marked = MonthlyListRows(conn(), c);
  ASSERT_EQ(marked.size(), 1);
  EXPECT_EQ(marked[0][1].toString(), "*مريم رضايي");
  EXPECT_EQ(marked[0][0].toString(), "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, MonthlyListTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
