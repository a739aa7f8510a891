// The month's list of a contract's prescriptions: the claims' selection, the three
// dearest lines, the columns as the list carries them and its two orders.
#include <gtest/gtest.h>

#include "db/tables.h"
#include "dispensing/claims/core/monthly_list.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kSelfEmployed = QStringLiteral("خدمات درماني-خويش فرما");

class MonthlyListTest : public claimstest::ClaimsDb {
 protected:
  void line(qint64 number, int radef, const char* name, const QVariant& count, qint64 total) {
    db::InsertRow(conn(), QStringLiteral("C22"), {{"NUMFA", number}, {"RADEF", radef}, {"COD1", radef},
                                                  {"NAME1", QLatin1String(name)}, {"NAMBER", count}, {"SALTOT", total}});
  }
  void details(qint64 number, const char* family, const char* payable) {
    conn().exec("UPDATE \"C2\" SET \"NUMEBB\" = ?, \"NUMEPZ\" = ?, \"TARIW1\" = ?, \"GHABEL\" = ?, \"SAATSA\" = ? "
                "WHERE \"NUMFA\" = ?",
                {QString::fromUtf8(family), QStringLiteral("دکتر احمدي"), QStringLiteral("1403/01/10"),
                 QString::fromLatin1(payable), QStringLiteral("10:15:00"), number});
  }
  static ClaimChoice month() {
    ClaimChoice c;
    c.contract = kSelfEmployed;
    c.from = "14030101";
    c.to = "14030131";
    return c;
  }
};

TEST_P(MonthlyListTest, OneRowPerPrescriptionWithItsThreeDearestLines) {
  addRx({11, kSelfEmployed, "14030110", QStringLiteral("مريم"), 0, 0, 0, 0, QStringLiteral("123456789012")});
  addRx({12, kSelfEmployed + QLatin1Char('*'), "14030112", QStringLiteral("علي"), 0, 0, 0, 0, QStringLiteral("12345678")});
  addRx({13, QStringLiteral("نسخه آزاد"), "14030112"});          // another sale type
  addRx({14, kSelfEmployed, "14030201"});                        // after the period
  addRx({15, kSelfEmployed, "14030131", QStringLiteral("*حسن")});  // the gold card's marker
  details(11, "رضايي", "45000");
  details(12, "کريمي", "7000");
  line(11, 1, "CHEAP", "1", 1000);
  line(11, 2, "DEAREST", "2", 90000);
  line(11, 3, "SECOND", "0.5", 50000);
  line(11, 4, "THIRD", "3", 20000);
  line(12, 1, "ONLY", "1", 7000);
  line(13, 1, "OTHER", "1", 99999);

  const QVector<QVector<QVariant>> rows = MonthlyListRows(conn(), month());
  ASSERT_EQ(rows.size(), 3) << "the contract and its starred twin in the period";
  ASSERT_EQ(MonthlyListColumns().size(), rows[0].size());
  const QVector<QVariant> first = rows[0];
  const QVariantList expected = {qint64(1), QStringLiteral("مريم رضايي"), QStringLiteral("1234567890"), kSelfEmployed,
                                 QStringLiteral("DEAREST"), QStringLiteral("2"), QStringLiteral("SECOND"),
                                 QStringLiteral("0.5"), QStringLiteral("THIRD"), QStringLiteral("3"),
                                 QStringLiteral("دکتر احمدي"), QStringLiteral("1403/01/10"), qint64(45000),
                                 QStringLiteral("1403011010:15:00")};
  for (int i = 0; i < expected.size(); ++i)
    EXPECT_EQ(first[i].toString(), expected[i].toString()) << MonthlyListColumns()[i].caption.toStdString();
  // One line: the second and third stay empty; a short insured number stays whole.
  EXPECT_EQ(rows[1][2].toString(), "12345678");
  EXPECT_EQ(rows[1][4].toString(), "ONLY");
  for (int i : {6, 7, 8, 9}) EXPECT_TRUE(rows[1][i].toString().isEmpty()) << i;
  EXPECT_EQ(rows[2][0].toLongLong(), 3);

  ClaimChoice gold = month();
  gold.marker = QStringLiteral("*");
  const QVector<QVector<QVariant>> marked = MonthlyListRows(conn(), gold);
  ASSERT_EQ(marked.size(), 1);
  EXPECT_TRUE(marked[0][1].toString().startsWith(QStringLiteral("*حسن")));
}

TEST_P(MonthlyListTest, TheAdmissionChoiceOnlyOrdersTheListByPatient) {
  // Registered in the next month: the period is still the visit date's.
  addRx({21, kSelfEmployed, "14030105", QStringLiteral("زهرا"), 0, 0, 0, 0, QStringLiteral("1"), QStringLiteral("1"), "14030203"});
  addRx({22, kSelfEmployed, "14030105", QStringLiteral("احمد")});
  addRx({23, kSelfEmployed, "14030102", QStringLiteral("يوسف")});
  auto numbers = [&](bool byAdmission) {
    ClaimChoice c = month();
    c.byAdmission = byAdmission;
    QStringList names;
    for (const auto& r : MonthlyListRows(conn(), c)) names << r[1].toString().section(' ', 0, 0);
    return names;
  };
  EXPECT_EQ(numbers(false), (QStringList{QStringLiteral("يوسف"), QStringLiteral("زهرا"), QStringLiteral("احمد")}));
  EXPECT_EQ(numbers(true), (QStringList{QStringLiteral("يوسف"), QStringLiteral("احمد"), QStringLiteral("زهرا")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, MonthlyListTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
