// The patient's bill summary over the archive's listed sheets and the stays discharged in
// a period, on both databases: the groups and their sums, one patient only, the
// out-of-coverage lines of the listed sheets, the words of the drug cost, and two
// workstations summing at once.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "db/query.h"
#include "hospital/reports/core/bill_summary.h"
#include "printing/amount_words.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_fixture.h"

namespace {

using hospital::ArchiveFilter;
using hospital::reports::BillSummary;

const QString kOperator = QStringLiteral("رضا کريمي");
const QString kPlain = QStringLiteral("عادي");
const QString kReturn = QStringLiteral("مرجوعي");
const QString kSingle = QStringLiteral("تک نسخه اي");

QString Words(qint64 amount) { return printing::AmountInWords(amount, true); }

// One registered sheet of the bill: its patient, stay, kind, groups and amounts.
struct BillSheet {
  qint64 numfa;
  const char* date;
  const char* time;
  const char* p;
  qint64 stay;
  const char* kind;  // "BB"
  QString marjoo;
  QString taknos;
  qint64 ghabel, haghfa = 0, jambah = 0;
  const char* ward = "بخش داخلي";
  const char* family = "کريمي";
};

class BillSummaryTest : public hospitaltest::SheetDb {
 protected:
  // A sheet's amount (its lines' amounts less those of the lines the test writes) on a
  // line of its own, numbered after them.
  static constexpr int kAmountLine = 100;
  void sheet(const BillSheet& s) {
    QVariantMap header{{"BB", QString::fromUtf8(s.kind)}, {"MARJOO", s.marjoo},  {"TAKNOS", s.taknos},
                       {"GHABEL", s.ghabel},                {"HAGHFA", s.haghfa}, {"COD", s.stay},
                       {"NBKHSH", QString::fromUtf8(s.ward)}};
    if (s.jambah) header.insert(QStringLiteral("JAMBAH"), s.jambah);
    hospitaltest::InsertRegisteredSheet(
        conn(), hospitaltest::ArchiveSheetRow({s.numfa, s.date, s.time, "-", "غيرجانبي", "", s.family, 1, s.p}, header),
        kAmountLine);
  }
  // A line of a sheet; a null amount is a line whose amount was never written.
  void line(qint64 numfa, int radef, const QVariant& saltot, const char* kharej) {
    db::InsertRow(conn(), QStringLiteral("AA22"),
                  {{"NUMFA", numfa}, {"RADEF", radef}, {"COD1", 100 + radef}, {"SALTOT", saltot},
                   {"KHAREJ", QString::fromLatin1(kharej)}});
    conn().exec(QStringLiteral("UPDATE \"AA22\" SET \"SALTOT\" = \"SALTOT\" - ? WHERE \"NUMFA\" = ? AND \"RADEF\" = ?"),
                {saltot.toLongLong(), numfa, kAmountLine});
  }

  static hospital::ArchiveStatement record(const QString& p) {
    ArchiveFilter f;
    f.record = p;
    return hospital::ArchiveSearch(f);
  }
  static QVariantMap row(const BillSummary& s) { return hospital::reports::BillSummaryRow(s, kOperator, Words); }
};

// One patient's inpatient prescription, operating-room sheet and return sheet, without
// lines outside the coverage; another patient's sheet is not listed.
TEST_P(BillSummaryTest, CountsAndSumsOnePatientsSheetsByGroup) {
  sheet({31, "1405/09/02", "10:00:00", "7001", 501, "A", kPlain, kPlain, 1000, 100, 900});
  sheet({32, "1405/09/01", "09:30:00", "7001", 501, "B", kPlain, kPlain, 2000, 200, 1800, "اتاق عمل 1"});
  sheet({30, "1405/09/03", "08:00:00", "7001", 502, "A", kReturn, kPlain, 300, 0, 300});
  sheet({33, "1405/09/02", "11:00:00", "8001", 601, "A", kPlain, kPlain, 50000, 5000, 45000});
  line(31, 1, 900, "-");
  line(33, 1, 45000, "K");

  const BillSummary s = hospital::reports::SumBill(conn(), record("7001"));
  ASSERT_EQ(s.status, BillSummary::kSummed);
  const QVariantMap expected{
      {"OPRATO", kOperator}, {"TADY", "1"},    {"TAMAL", "1"},     {"TMARJO", "1"},    {"TTAK", "0"},
      {"BHAGHF", "100"},     {"BNOS", "900"},  {"BTNOS", "1000"},  {"BTAREF", "200"},  {"BOTAGH", "1800"},
      {"BTOTAG", "2000"},    {"BTMARJ", "300"}, {"BTAK", "0"},     {"TOTAL", "2700"},  {"BKHARE", "0"},
      {"BHZEND", "2700"},    {"BHZENF", Words(2700)},
      {"COD", "502"}};  // the stay of the last sheet by date and time
  EXPECT_EQ(row(s), expected);

  // The header: the first sheet by date and time (the operating-room sheet).
  const QVariantMap header = hospital::reports::BillSummaryHeader(
      s, {QStringLiteral("داروخانه شفا"), kOperator, QStringLiteral("1405/09/19")});
  const QVariantMap expectedHeader{{"TARIKG", "1405/09/19"},
                                   {"NBE", QStringLiteral("داروخانه شفا")},
                                   {"OPRATO", kOperator},
                                   {"COD", "501"},
                                   {"TARIKS", "1405/09/01"},
                                   {"SAATAS", "09:30:00"},
                                   {"NBKHSH", QStringLiteral("اتاق عمل 1")},
                                   {"P", "7001"},
                                   {"NK", QStringLiteral("کريمي")},
                                   {"N", QStringLiteral("علي")}};
  EXPECT_EQ(header, expectedHeader);
}

// Sheets of several record numbers are refused, wherever the other patient's sheet lies in
// the date and time order; one record number throughout is summed.
TEST_P(BillSummaryTest, SheetsOfMoreThanOnePatientAreRefused) {
  struct Case {
    const char* name;
    std::vector<const char*> records;  // in date order
    BillSummary::Status status;
  };
  const Case cases[] = {
      {"OnePatient", {"7001", "7001", "7001"}, BillSummary::kSummed},
      {"FirstAndLastDiffer", {"7001", "7001", "7002"}, BillSummary::kSeveralPatients},
      {"OtherPatientBetween", {"7001", "7002", "7001"}, BillSummary::kSeveralPatients},
      {"OtherPatientFirst", {"7002", "7001", "7001"}, BillSummary::kSeveralPatients},
  };
  qint64 number = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conn().exec(QStringLiteral("DELETE FROM \"AA22\""));
    conn().exec(QStringLiteral("DELETE FROM \"AA2\""));
    const char* dates[] = {"1405/09/01", "1405/09/02", "1405/09/03"};
    for (std::size_t i = 0; i < c.records.size(); ++i)
      sheet({++number, dates[i], "10:00:00", c.records[i], 500, "A", kPlain, kPlain, 1000});
    ArchiveFilter f;
    f.family = QStringLiteral("کريمي");
    const BillSummary s = hospital::reports::SumBill(conn(), hospital::ArchiveSearch(f));
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.total(), c.status == BillSummary::kSummed ? 3000 : 0);
  }
}

TEST_P(BillSummaryTest, AnEmptyListGivesASummaryOfZeros) {
  sheet({31, "1405/09/02", "10:00:00", "7001", 501, "A", kPlain, kPlain, 1000, 100, 900});
  const BillSummary s = hospital::reports::SumBill(conn(), record("9999"));
  ASSERT_EQ(s.status, BillSummary::kSummed);
  const QVariantMap r = row(s);
  for (const char* c : {"TADY", "TAMAL", "TMARJO", "TTAK", "BHAGHF", "BNOS", "BTNOS", "BTAREF", "BOTAGH", "BTOTAG",
                        "BTMARJ", "BTAK", "TOTAL", "BKHARE", "BHZEND"})
    EXPECT_EQ(r.value(c).toString(), "0") << c;
  EXPECT_EQ(r.value("BHZENF").toString(), "");
  EXPECT_EQ(r.value("COD").toString(), "");
  EXPECT_EQ(hospital::reports::BillSummaryHeader(s, {}).value("COD").toString(), "");
}

// The out-of-coverage lines ("K") of the listed sheets of both of the patient's stays,
// each counted as its sheet counts in the total: a return's taken off, also a return of
// the single-prescription group, which is no single prescription; a sheet of the same
// stay left out of the list (another registration date) does not count, nor do the lines within the coverage.
TEST_P(BillSummaryTest, OutOfCoverageLinesOfTheListedSheetsFollowTheirSheet) {
  sheet({41, "1405/09/02", "10:00:00", "7001", 501, "A", kPlain, kPlain, 5000});
  sheet({42, "1405/09/03", "10:00:00", "7001", 501, "A", kReturn, kPlain, 700});
  sheet({43, "1405/09/04", "10:00:00", "7001", 501, "A", kReturn, kSingle, 900});
  sheet({44, "1405/08/20", "10:00:00", "7001", 501, "A", kPlain, kPlain, 2000});
  sheet({45, "1405/09/05", "10:00:00", "7001", 502, "A", kPlain, kPlain, 1000});
  line(41, 1, 150, "K");
  line(41, 2, QVariant(), "K");
  line(41, 3, 500, "-");
  line(42, 1, 40, "K");
  line(43, 1, 60, "K");
  line(44, 1, 999, "K");
  line(45, 1, 25, "K");

  ArchiveFilter f;
  f.record = "7001";
  f.fromDate = "14050901";
  f.toDate = "14050930";
  const BillSummary s = hospital::reports::SumBill(conn(), hospital::ArchiveSearch(f));
  ASSERT_EQ(s.status, BillSummary::kSummed);
  const QVariantMap r = row(s);
  EXPECT_EQ(r.value("TADY").toString(), "2");
  EXPECT_EQ(r.value("TMARJO").toString(), "2");
  EXPECT_EQ(r.value("TTAK").toString(), "0");
  EXPECT_EQ(r.value("BTMARJ").toString(), "1600");
  EXPECT_EQ(r.value("BTAK").toString(), "0");
  EXPECT_EQ(r.value("TOTAL").toString(), "4400");  // 5000 + 1000 - 700 - 900
  EXPECT_EQ(r.value("BKHARE").toString(), "75");   // 150 + 25 - 40 - 60
  EXPECT_EQ(r.value("BHZEND").toString(), "4325");
  EXPECT_EQ(r.value("COD").toString(), "502");
}

// Amounts beyond 32 bits are summed exactly; a drug cost of 10^12 has no words.
TEST_P(BillSummaryTest, SumsAreExactBeyondThirtyTwoBits) {
  sheet({51, "1405/09/01", "10:00:00", "7001", 501, "A", kPlain, kPlain, 5'000'000'001, 2'000'000'000, 3'000'000'001});
  sheet({52, "1405/09/02", "10:00:00", "7001", 501, "A", kPlain, kPlain, 997'499'999'999, 2'000'000'000, 995'499'999'999});
  line(51, 1, 2'500'000'000LL, "K");
  line(52, 1, 2'500'000'000LL, "-");
  const QVariantMap r = row(hospital::reports::SumBill(conn(), record("7001")));
  EXPECT_EQ(r.value("BHAGHF").toString(), "4000000000");
  EXPECT_EQ(r.value("BNOS").toString(), "998500000000");
  EXPECT_EQ(r.value("TOTAL").toString(), "1002500000000");
  EXPECT_EQ(r.value("BKHARE").toString(), "2500000000");
  EXPECT_EQ(r.value("BHZEND").toString(), "1000000000000");
  EXPECT_EQ(r.value("BHZENF").toString(), "");
}

// The drug cost's words below 10^12; none at 10^12 and beyond, for nothing and for less.
TEST(BillSummaryWords, WordsOnlyBelowTheLimit) {
  struct Case {
    qint64 drugCost;
    bool words;
  };
  const Case cases[] = {{0, false},   {-300, false}, {1, true}, {2700, true},
                        {999'999'999'999, true}, {1'000'000'000'000, false}, {5'000'000'000'000, false}};
  for (const Case& c : cases) {
    BillSummary s;
    s.inpatient.amounts = c.drugCost;
    const QString words = hospital::reports::BillSummaryRow(s, kOperator, Words).value("BHZENF").toString();
    EXPECT_EQ(words, c.words ? Words(c.drugCost) : QString()) << c.drugCost;
    if (c.words) EXPECT_TRUE(words.trimmed().endsWith(QStringLiteral("ريال"))) << c.drugCost;
  }
}

// The stays discharged within the period, both ends included, in the order of discharge;
// an admitted stay never.
TEST_P(BillSummaryTest, DischargedStaysOfThePeriodBothEndsIncluded) {
  qint64 sheetNumber = 0;
  const auto stay = [&](const char* p, const char* tt) { hospitaltest::InsertStayWithSheet(conn(), p, tt, ++sheetNumber, 1000); };
  stay("1", "1405/01/31");
  stay("2", "1405/01/01");
  stay("3", "1404/12/29");
  stay("4", "1405/02/01");
  stay("5", "-");
  stay("6", "1405/01/15");
  const auto listed = [&](const char* from, const char* to) {
    db::Query q(conn(), hospital::reports::DischargedStaysSql());
    q.bind(":from", QString::fromLatin1(from)).bind(":to", QString::fromLatin1(to)).exec();
    QStringList out;
    while (q.next()) out << q.value("P").toString();
    return out.join(u',');
  };
  EXPECT_EQ(listed("1405/01/01", "1405/01/31"), "2,6,1");
  EXPECT_EQ(listed("1405/01/31", "1405/01/31"), "1");
  EXPECT_EQ(listed("0000/00/00", "9999/99/99"), "3,2,6,1,4") << "an admitted stay never";
}

// Two workstations summing their own patient's bill at the same moment, each on its own
// connection: each gets its own patient's figures.
TEST_P(BillSummaryTest, TwoWorkstationsAtOnceGetTheirOwnPatient) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "workstations share a PostgreSQL database";
  for (int i = 0; i < 40; ++i) {
    sheet({1000 + i, "1405/09/01", "10:00:00", "7001", 501, "A", kPlain, kPlain, 1000});
    sheet({2000 + i, "1405/09/01", "10:00:00", "8001", 601, "B", kPlain, kPlain, 3000});
    line(1000 + i, 1, 10, "K");
  }
  struct Seen {
    QVariantMap row;
    QString error;
  };
  std::vector<Seen> seen(2);
  const char* records[] = {"7001", "8001"};
  std::latch start(2);
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      try {
        for (int round = 0; round < 10; ++round) {
          const QVariantMap r = hospital::reports::BillSummaryRow(
              hospital::reports::SumBill(*cn, record(QString::fromLatin1(records[w]))), kOperator, nullptr);
          if (round > 0 && r != seen[w].row) seen[w].error = QStringLiteral("the figures changed between runs");
          seen[w].row = r;
        }
      } catch (const std::exception& e) {
        seen[w].error = QString::fromUtf8(e.what());
      }
    });
  for (std::thread& t : threads) t.join();
  for (const Seen& s : seen) EXPECT_EQ(s.error, QString());
  EXPECT_EQ(seen[0].row.value("TADY").toString(), "40");
  EXPECT_EQ(seen[0].row.value("TAMAL").toString(), "0");
  EXPECT_EQ(seen[0].row.value("BHZEND").toString(), "39600");
  EXPECT_EQ(seen[0].row.value("COD").toString(), "501");
  EXPECT_EQ(seen[1].row.value("TADY").toString(), "0");
  EXPECT_EQ(seen[1].row.value("TAMAL").toString(), "40");
  EXPECT_EQ(seen[1].row.value("BHZEND").toString(), "120000");
  EXPECT_EQ(seen[1].row.value("COD").toString(), "601");
}

INSTANTIATE_TEST_SUITE_P(Backends, BillSummaryTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
