// The month's list of a contract's prescriptions: the claims' selection, the three
// dearest lines, the columns as the list carries them and its two orders.
#include <gtest/gtest.h>

#include "dispensing/claims/core/monthly_list.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kSelfEmployed = QStringLiteral("خدمات درماني-خويش فرما");

// Each test starts from the same choice for the month and changes one field of its copy. The
// period's dates are eight digits without slashes, so text order is date order.
class MonthlyListTest : public claimstest::ClaimsDb {
 protected:
  static ClaimChoice month() {
    ClaimChoice c;
    c.contract = kSelfEmployed;
    c.from = "14030101";
    c.to = "14030131";
    return c;
  }
};

TEST_P(MonthlyListTest, OneRowPerPrescriptionWithItsThreeDearestLines) {
  // Prescription 11: four lines, of which the patient pays 45,000.
  claimstest::Rx eleven{11, kSelfEmployed, "14030110", QStringLiteral("مريم"), 0, 0, 0, 0, QStringLiteral("123456789012")};
  // The lines are entered out of order, so the expected sequence has to come from sorting on the
  // line total. Sorting on the unit price would put SECOND first: 50,000 / 0.5 = 100,000 against
  // 45,000 for DEAREST. The patient's 45,000 is 300 + 27,000 + 15,000 + 2,700.
  eleven.lines = {{"CHEAP", "1", 1000, 700, 300},
                  {"DEAREST", "2", 90000, 63000, 27000},
                  {"SECOND", "0.5", 50000, 35000, 15000},
                  {"THIRD", "3", 20000, 17300, 2700}};
  eleven.physician = QStringLiteral("دکتر احمدي");
  eleven.time = QStringLiteral("10:15:00");
  addRx(eleven);
  claimstest::Rx twelve{12, kSelfEmployed + QLatin1Char('*'), "14030112", QStringLiteral("علي"), 0, 0, 0, 0, QStringLiteral("12345678")};
  twelve.lines = {{"ONLY", "1", 7000, 0, 7000}};
  twelve.familyName = QStringLiteral("کريمي");
  addRx(twelve);
  claimstest::Rx other{13, QStringLiteral("نسخه آزاد"), "14030112"};  // another sale type
  other.lines = {{"OTHER", "1", 99999}};
  addRx(other);
  addRx({14, kSelfEmployed, "14030201"});                        // after the period
  addRx({15, kSelfEmployed, "14030131", QStringLiteral("*حسن")});  // the gold card's marker

  const QVector<QVector<QVariant>> rows = MonthlyListRows(conn(), month());
  ASSERT_EQ(rows.size(), 3) << "the contract and its starred twin in the period";
  ASSERT_EQ(MonthlyListColumns().size(), rows[0].size());
  const QVector<QVariant> first = rows[0];
  // The first value is the row's place in the list, not prescription number 11. The twelve-digit
  // insured number is cut to its first ten digits, and the last column joins the visit date
  // without slashes to the time: 14030110 and 10:15:00.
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
  // The third row is prescription 15, visited on 14030131, so the period's last day belongs to it.
  EXPECT_EQ(rows[2][0].toLongLong(), 3);

  ClaimChoice gold = month();
  // The marker is looked for in the patient's name, not in the contract: prescription 12, whose
  // contract carries the star, drops out.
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
    // Keeps the text before the first space, the given name, so the family name plays no part in
    // the comparison.
    for (const auto& r : MonthlyListRows(conn(), c)) names << r[1].toString().section(' ', 0, 0);
    return names;
  };
  // Visit date first, then prescription number: 23 is of 14030102, while 21 and 22 share 14030105.
  EXPECT_EQ(numbers(false), (QStringList{QStringLiteral("يوسف"), QStringLiteral("زهرا"), QStringLiteral("احمد")}));
  // The date still leads, so 23 stays first although its name sorts last; the patient's name
  // replaces the number only within 14030105.
  EXPECT_EQ(numbers(true), (QStringList{QStringLiteral("يوسف"), QStringLiteral("احمد"), QStringLiteral("زهرا")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, MonthlyListTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
