// The sales card of one goods item and the control of an insurer's prescriptions.
#include <archive.h>
#include <archive_entry.h>

#include <QTemporaryDir>

#include "db/dataset.h"
#include "dispensing/archive/core/goods_sales_card.h"
#include "dispensing/archive/core/prescription_control.h"
#include "dispensing/goods_sales_card_export.h"
#include "tests/dispensing/archive/archive_fixture.h"

namespace archivetest {
namespace {

using namespace dispensing::archive;

// One file of a zip package (the workbook's sheet and strings).
QByteArray ZipEntry(const QString& path, const QString& name) {
  QByteArray out;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.toLocal8Bit().constData(), 16384) != ARCHIVE_OK) return out;
  archive_entry* e = nullptr;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    if (QString::fromUtf8(archive_entry_pathname(e)) != name) {
      archive_read_data_skip(a);
      continue;
    }
    char buf[8192];
    la_ssize_t n;
    while ((n = archive_read_data(a, buf, sizeof buf)) > 0) out.append(buf, int(n));
    break;
  }
  archive_read_free(a);
  return out;
}

class SalesCardTest : public ArchiveDb {
 public:
  SalesCardRange range(const char* from = "1403/08/01", const char* to = "1403/08/30") {
    return {QString::fromLatin1(from), QString::fromLatin1(to), a};
  }
  int count(db::Dataset& ds) {
    ds.open();
    return ds.recordCount();
  }
};

TEST_P(SalesCardTest, SumsListsAndWaitingPrescriptions) {
  const QString similar = QStringLiteral("مشابه دارد");
  // Each prescription: its sale type and the lines of the item (with one other item's).
  struct Sale {
    QString type;
    std::vector<Line> lines;
  };
  const Sale sales[] = {
      {kInsuredSale, {{a, "2", 20000}, {b, "1", 5000}}},          // a sale
      {kInsuredSale, {{a, "2.5", 25000}, {a, "1", 10000}}},       // a fractional count, twice in one prescription
      {QStringLiteral("مرجوعي20"), {{a, "1", 10000}}},           // a customer return
      {QStringLiteral("مرجوعي20 ويژه"), {{a, "1", 10000}}},      // begins like one: a return too
      {kInsuredSale, {{b, "1", 100000}, {a, "4", 1000, similar}}},  // sold as a similar drug: left out
  };
  std::vector<qint64> numbers;
  for (const Sale& s : sales) numbers.push_back(registerLines(s.type, s.lines));
  conn().exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"SHOMAR\" = ?", {numbers[0]});

  // «تعداد» the sales' lines alone, «مرجوعي» the returns', «خالص» the one less the other;
  // «جمع فروش» the sales' amounts less the returns'.
  const SalesCardSums sums = SumSalesCard(conn(), range());
  EXPECT_EQ(sums.sold.toString(), "5.5");
  EXPECT_EQ(sums.returned.toString(), "2");
  EXPECT_EQ(sums.net().toString(), "3.5");
  EXPECT_EQ(sums.amount, 35000);
  EXPECT_EQ(sums.lines, 5);

  db::Dataset ds(&conn());
  PrepareSalesCard(ds, range());
  EXPECT_EQ(count(ds), 5);
  EXPECT_EQ(ds.valueAt(0, int(SalesCardColumns().indexOf("NUMFA"))).toLongLong(), numbers[0]);
  EXPECT_EQ(ds.valueAt(0, int(SalesCardColumns().indexOf("NUMEBB"))).toString(), testsupport::kLongPatientFamily);

  // Each waiting prescription once; the one received at the till not at all.
  EXPECT_EQ(WaitingPrescriptions(conn(), range()), QVector<qint64>({numbers[1], numbers[2], numbers[3]}));

  // Outside the range nothing; the range needs two real dates.
  EXPECT_EQ(SumSalesCard(conn(), range("1403/09/01", "1403/09/30")).lines, 0);
  EXPECT_FALSE(SalesCardRangeError(QStringLiteral("    /  /  "), QStringLiteral("1403/08/30")).isEmpty());
  EXPECT_FALSE(SalesCardRangeError(QStringLiteral("1403/13/01"), QStringLiteral("1403/08/30")).isEmpty());
  EXPECT_TRUE(SalesCardRangeError(QStringLiteral("1403/08/01"), QStringLiteral("1403/08/30")).isEmpty());

  QTemporaryDir dir;
  QString error;
  const QString path = dispensing::ExportSalesCard(conn(), range(), dir.path(), &error);
  ASSERT_FALSE(path.isEmpty()) << error.toStdString();
  EXPECT_TRUE(path.endsWith(QStringLiteral("کارتکس فروش.xlsx")));
  const QString strings = QString::fromUtf8(ZipEntry(path, "xl/sharedStrings.xml"));
  const QString sheet = QString::fromUtf8(ZipEntry(path, "xl/worksheets/sheet1.xml"));
  EXPECT_TRUE(strings.contains(QStringLiteral("نام خانوادگي بيمار")));
  EXPECT_TRUE(strings.contains(QStringLiteral("مرجوعي20")));
  EXPECT_TRUE(sheet.contains("<v>2.5</v>")) << sheet.left(400).toStdString();
  EXPECT_EQ(sheet.count("<row "), 6) << "the captions and five lines";
}

class ControlTest : public ArchiveDb {
 public:
  ControlSelection selection() {
    return {kInsuredSale, QStringLiteral("1403/08/01"), QStringLiteral("1403/08/30"), ControlDateKind::kRegistration};
  }
};

TEST_P(ControlTest, LinesGoodsAndChecksMatchExactly) {
  // Prescriptions until numbers 12 and 120 exist.
  qint64 n12 = 0, n120 = 0;
  for (int i = 1; i <= 120; ++i) {
    addLine(7, 1, {i == 12 ? b : a, "1", 10000});
    RegistrationHeader h = header(kInsuredSale);
    const RegistrationResult r = RegisterPrescription(conn(), h);
    ASSERT_TRUE(r.registered());
    if (r.number == 12) n12 = r.number;
    if (r.number == 120) n120 = r.number;
  }
  ASSERT_EQ(n12, 12);
  ASSERT_EQ(n120, 120);
  db::Dataset lines(&conn());
  PrepareControlLines(lines, 12);
  lines.open();
  ASSERT_EQ(lines.recordCount(), 1) << "120's lines are not 12's";
  EXPECT_EQ(lines.valueAt(0, 1).toLongLong(), b);

  // Goods 12 and 1200 with their generic codes: 12's own.
  conn().exec("UPDATE \"D\" SET \"COD5\" = '0' WHERE \"COD1\" = ?", {b});
  conn().exec("UPDATE \"D\" SET \"COD5\" = '12345' WHERE \"COD1\" = ?", {a});
  EXPECT_EQ(GoodsGenericCode(conn(), b), QStringLiteral("0"));
  EXPECT_FALSE(GoodsGenericCode(conn(), 999999).has_value());

  // The zero-code check: prescription 12's insured line only; a non-insured line is left out.
  QVector<ZeroCodeLine> zero = ZeroGenericCodeLines(conn(), selection());
  ASSERT_EQ(zero.size(), 1);
  EXPECT_EQ(zero[0].prescription, 12);
  EXPECT_EQ(zero[0].goods, b);
  EXPECT_TRUE(zero[0].text().endsWith(QStringLiteral("12شماره نسخه")));
  conn().exec("UPDATE \"C22\" SET \"ARTICL\" = ? WHERE \"NUMFA\" = 12", {QStringLiteral("غير بيمه اي")});
  EXPECT_TRUE(ZeroGenericCodeLines(conn(), selection()).isEmpty());

  // The share check: the headers start equal to their insured lines; then 12 has no
  // insured line left and a share, and 120's header share is changed.
  conn().exec("UPDATE \"C2\" SET \"SAHMSA\" = (SELECT SUM(l.\"SAHMSA\") FROM \"C22\" l WHERE l.\"NUMFA\" = \"C2\".\"SHOMAR\")");
  conn().exec("UPDATE \"C2\" SET \"SAHMSA\" = \"SAHMSA\" + 1 WHERE \"SHOMAR\" = 120");
  // The header whose share the check is to find, staged so on purpose.
  testdb_->expectAuditFindings({QStringLiteral("C2 NUMFA 120: SAHMSA (the sum of its lines' SAHMSA) is 7001, expected 7000"),
                                QStringLiteral("C2 NUMFA 120: JAMBEM (SAHMSA + SAHMBE) is 10000, expected 10001")});
  EXPECT_EQ(ShareMismatches(conn(), selection()), QVector<qint64>({12, 120}));
  ControlSelection otherSale = selection();
  otherSale.saleType = kReturn30;
  EXPECT_TRUE(ShareMismatches(conn(), otherSale).isEmpty());

  db::Dataset headers(&conn());
  PrepareControlHeaders(headers, selection());
  headers.open();
  EXPECT_EQ(headers.recordCount(), 120);
}

TEST_P(ControlTest, BirthDateOnlyForAFullNationalCode) {
  db::InsertRow(conn(), "AAA", {{"FORM1", "0012345679"}, {"DOZ1", "1360/01/01"}});
  db::InsertRow(conn(), "AAA", {{"FORM1", "0012345"}, {"DOZ1", "1350/05/05"}});
  EXPECT_EQ(PatientBirthDate(conn(), "0012345679"), "1360/01/01");
  EXPECT_EQ(PatientBirthDate(conn(), "0012345"), QString()) << "a short number finds no one";
  EXPECT_EQ(PatientBirthDate(conn(), "0012345670"), QString());
}

TEST(ControlSteps, MovesOnlyWithinTheList) {
  EXPECT_EQ(StepPosition(10, 25, 10, true), std::nullopt);
  EXPECT_EQ(StepPosition(11, 25, 10, true), 1);
  EXPECT_EQ(StepPosition(20, 25, 10, false), std::nullopt);
  EXPECT_EQ(StepPosition(15, 25, 10, false), 25);
  EXPECT_EQ(StepPosition(3, 25, 0, false), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesCardTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ControlTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace archivetest
