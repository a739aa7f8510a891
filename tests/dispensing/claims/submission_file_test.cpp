// The insurer submission file, byte for byte, and its refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "dispensing/claims/core/submission_file.h"
#include "tests/dispensing/claims/claims_fixture.h"

using namespace dispensing::claims;

namespace {

const QString kMidwife = QStringLiteral("تامين اجتماعي-مامايي");
const QString kSelfEmployed = QStringLiteral("خدمات درماني-خويش فرما");
// The mark of a line that the organisation does not cover; such a line is left out of the file.
const QString kNonInsured = QStringLiteral("غيربيمه اي");

// The tests register prescriptions through the fixture, build the month's file for one contract
// and compare its bytes with text put together here. The contract, the period and the options are
// passed in separately, so a test can change one and keep the rest.
class SubmissionTest : public claimstest::ClaimsDb {
 protected:
  // FORM1 is the number that a prescription's insured number is matched with, and DOZ1 gives BD,
  // written without its slashes: 1360/05/20 becomes 13600520.
  void addCustomer(const QString& subscription, const QString& birth) {
    db::InsertRow(conn(), QStringLiteral("AAA"), {{"FORM1", subscription}, {"DOZ1", birth}});
  }
  // The second to fourth values come out as DC, CR and PT, so changing them here means changing
  // the expected text too. The payer decides how the fee is divided, and 70 and 30 are the
  // organisation's and the patient's percentages.
  static SubmissionContract contract(const QString& name, const QString& payer) {
    return {name, QStringLiteral("5501"), QStringLiteral("AB12CD"), QStringLiteral("103"), QStringLiteral("NOS1"),
            payer, QStringLiteral("70"), QStringLiteral("30")};
  }
  static ClaimChoice month(const QString& name) {
    ClaimChoice c;
    c.contract = name;
    c.from = "14030101";
    c.to = "14030131";
    return c;
  }
  // The block before the first prescription. The contract's codes and the period are the same in
  // each test that uses it, so RC, the number of prescriptions, is the one value left open. Lines
  // end in CR LF, and the blank lines are part of the format compared.
  static QString head(int count) {
    return QStringLiteral("<Y>\r\n\r\n<HR>\r\n\r\n<DC>5501</DC>\r\n\r\n<CR>AB12CD</CR>\r\n\r\n<RC>%1</RC>\r\n\r\n"
                          "<FD>14030101</FD>\r\n\r\n<TD>14030131</TD>\r\n\r\n</HR>\r\n")
        .arg(count);
  }
  // Used where the expected text holds Arabic letters, which take one byte each in this code page.
  // The result of encode refers to the encoder and is turned into bytes by the return, while the
  // encoder still exists.
  static QByteArray cp1256(const QString& text) {
    QStringEncoder e("windows-1256");
    return e.encode(text);
  }
};

// Shared payer: the insured part of the fee as registration charges it (half to even),
// the organisation's part the rest; the twin's prescription is taken too; lines not
// insured stay out, a goods item gone leaves MG empty; the council box gives MC.
TEST_P(SubmissionTest, ASharedPayersMonthByteForByte) {
  const QString amoxicillin = QStringLiteral("آموکسي سيلين");
  addCustomer(QStringLiteral("1111111111"), QStringLiteral("1350/01/01"));  // a stranger, first in the register
  addCustomer(QStringLiteral("1234567890"), QStringLiteral("1360/05/20"));
  // The fee of 9,995 is chosen to land on a half: 30 percent is 2,998.5, which goes to the even
  // 2,998 and leaves 6,997 for the organisation. Rounding half up would give 2,999.
  claimstest::Rx first{1, kMidwife, "14030105", QStringLiteral("مريم"), 100000, 30000, 70000, 9995, "1234567890",
                       QStringLiteral("م-1234")};
  first.lines = {{amoxicillin, "2", 60000, 42000, 18000, dispensing::kInsured, "2", "12345"},
                 {QStringLiteral("شربت سرفه"), "1", 9000, 0, 0, kNonInsured},
                 {QStringLiteral("قرص حذف شده"), "1.5", 40000, 28000, 12000, dispensing::kInsured, "2"}};
  addRx(first);
  // The third line's goods item is gone from the catalogue since, as older data may hold
  // it (the program keeps a goods item any document names).
  const qint64 gone = conn().scalar("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = ?", {QStringLiteral("قرص حذف شده")}).toLongLong();
  conn().exec("DELETE FROM \"D\" WHERE \"COD1\" = ?", {gone});
  testdb_->expectAuditFindings({QStringLiteral("C22 NUMFA 1 RADEF 3: it moves the stock of goods COD1 %1, which has no row in D").arg(gone)});
  // The twin's fee tests the other direction: 30 percent of 9,985 is 2,995.5, which goes up to the
  // even 2,996. Its insured number is empty, so no customer is found and both SN and BD are
  // written empty.
  claimstest::Rx twin{2, kMidwife + "*", "14030106", QStringLiteral("زهرا"), 50000, 15000, 35000, 9985, "", "12345"};
  twin.lines = {{amoxicillin, "1", 50000, 35000, 15000}};
  addRx(twin);
  addRx({3, kMidwife, "14030201", QStringLiteral("مريم"), 2, 1, 1, 1});  // next month

  SubmissionOptions o;
  o.councilNumber = "777";
  o.lowerFee = "10000";
  const SubmissionOutcome out = BuildSubmissionFile(conn(), contract(kMidwife, QStringLiteral("مشترک")), month(kMidwife), o);
  ASSERT_TRUE(out.ok()) << out.message.toStdString();
  // The header's amounts include the fee: 100,000 + 9,995 = 109,995, of which the patient pays
  // 30,000 + 2,998 and the organisation 70,000 + 6,997. The fee comes again as the last MH entry,
  // after the goods. The uninsured line of 9,000 appears nowhere.
  const QString expected =
      head(2) +
      "<X>\r\n<PH>\r\n"
      "<SQ>1</SQ><ND>14030105</ND><RD>14030105</RD><VD>14030105</VD><BD>13600520</BD><PT>103</PT>"
      "<SN>1234567890</SN><RN>7</RN><PC>1234*</PC><MC>777</MC><PP>109995</PP><PS>32998</PS><IS>76997</IS>\r\n"
      "</PH>\r\n<BY>\r\n"
      "<MH><MG>12345</MG><MD>2</MD><MR>2</MR><MP>60000</MP><MI>42000</MI><MS>18000</MS></MH>\r\n"
      "<MH><MG></MG><MD>2</MD><MR>1.5</MR><MP>40000</MP><MI>28000</MI><MS>12000</MS></MH>\r\n"
      "<MH><MG>66668</MG><MD>1</MD><MR>1</MR><MP>9995</MP><MI>6997</MI><MS>2998</MS></MH>\r\n"
      "</BY>\r\n</X>\r\n"
      "<X>\r\n<PH>\r\n"
      "<SQ>2</SQ><ND>14030106</ND><RD>14030106</RD><VD>14030106</VD><BD></BD><PT>103</PT>"
      "<SN></SN><RN>7</RN><PC>12345</PC><MC>777</MC><PP>59985</PP><PS>17996</PS><IS>41989</IS>\r\n"
      "</PH>\r\n<BY>\r\n"
      "<MH><MG>12345</MG><MD>1</MD><MR>1</MR><MP>50000</MP><MI>35000</MI><MS>15000</MS></MH>\r\n"
      "<MH><MG>66668</MG><MD>1</MD><MR>1</MR><MP>9985</MP><MI>6989</MI><MS>2996</MS></MH>\r\n"
      "</BY>\r\n</X>\r\n"
      "</Y>\r\n\r\n";
  // This file holds ASCII alone, so reading it as Latin-1 loses nothing, and a failure prints both
  // texts readably.
  EXPECT_EQ(QString::fromLatin1(out.bytes).toStdString(), expected.toStdString());
  EXPECT_EQ(out.prescriptions, 2);
}

// A line whose insurance mark was never written is not claimed: only a line marked as
// other than not insured goes into the file.
TEST_P(SubmissionTest, ALineWithoutItsInsuranceMarkStaysOut) {
  claimstest::Rx rx{1, kMidwife, "14030105", QStringLiteral("مريم"), 100000, 30000, 70000, 9995};
  rx.lines = {{QStringLiteral("آموکسي سيلين"), "2", 60000, 42000, 18000, dispensing::kInsured, "2", "12345"},
              {QStringLiteral("شربت سرفه"), "1", 40000, 28000, 12000, QString()}};  // entered without the goods' mark
  addRx(rx);
  // Makes sure the mark really is NULL in the database. If the fixture had stored some text, the
  // line could stay out for another reason and the test would prove nothing.
  ASSERT_TRUE(conn().scalar("SELECT \"ARTICL\" FROM \"C22\" WHERE \"NUMFA\" = 1 AND \"RADEF\" = 2").isNull());
  SubmissionOptions o;
  o.lowerFee = "10000";
  const SubmissionOutcome out = BuildSubmissionFile(conn(), contract(kMidwife, QStringLiteral("مشترک")), month(kMidwife), o);
  ASSERT_TRUE(out.ok()) << out.message.toStdString();
  const QString file = QString::fromLatin1(out.bytes);
  // The marked line is checked as well, since a file without any lines would satisfy the second
  // check by itself.
  EXPECT_TRUE(file.contains("<MP>60000</MP>"));
  EXPECT_FALSE(file.contains("<MP>40000</MP>")) << file.toStdString();
}

// The organisation pays the fee; with the veterans' option only prescriptions whose
// insured share is 0 carry it.  A council number of ten letters stays as it is, in
// Windows-1256.
TEST_P(SubmissionTest, OrganisationAndVeteransFeesByteForByte) {
  addRx({10, kSelfEmployed, "14030110", QStringLiteral("علي"), 80000, 0, 80000, 5000, "22", QStringLiteral("م12")});
  addRx({11, kSelfEmployed, "14030111", QStringLiteral("علي"), 60000, 12000, 48000, 5000, "33",
         QStringLiteral("م123456789")});
  // Builds one prescription's expected block. The three dates are the same because the
  // prescriptions are registered on the day of the visit. There is no MC tag: without a council
  // number in the options the tag is left out, whereas an unknown BD is written empty.
  auto record = [](int sq, const char* date, const char* sn, const QString& pc, const char* pp, const char* ps,
                   const char* is, const QString& body) {
    return QStringLiteral("<X>\r\n<PH>\r\n<SQ>%1</SQ><ND>%2</ND><RD>%2</RD><VD>%2</VD><BD></BD><PT>103</PT>"
                          "<SN>%3</SN><RN>7</RN><PC>%4</PC><PP>%5</PP><PS>%6</PS><IS>%7</IS>\r\n</PH>\r\n<BY>\r\n%8"
                          "</BY>\r\n</X>\r\n")
        .arg(sq)
        .arg(QLatin1String(date), QLatin1String(sn), pc, QLatin1String(pp), QLatin1String(ps), QLatin1String(is),
             body);
  };
  // The organisation bears the whole fee, so MI equals MP and the patient's MS is 0.
  const QString feeLine = "<MH><MG>66669</MG><MD>1</MD><MR>1</MR><MP>5000</MP><MI>5000</MI><MS>0</MS></MH>\r\n";
  // Each prescription's one line, of goods without a generic code.
  const QString line10 = "<MH><MG></MG><MD>1</MD><MR>1</MR><MP>80000</MP><MI>80000</MI><MS>0</MS></MH>\r\n";
  const QString line11 = "<MH><MG></MG><MD>1</MD><MR>1</MR><MP>60000</MP><MI>48000</MI><MS>12000</MS></MH>\r\n";
  const QString longCouncil = QStringLiteral("م123456789");

  const SubmissionOutcome org =
      BuildSubmissionFile(conn(), contract(kSelfEmployed, QStringLiteral("سازمان")), month(kSelfEmployed), {});
  ASSERT_TRUE(org.ok()) << org.message.toStdString();
  // The fee goes on the organisation's side alone: 48,000 + 5,000 = 53,000 and a total of 65,000,
  // while the patient's 12,000 does not change.
  EXPECT_EQ(org.bytes, cp1256(head(2) + record(1, "14030110", "22", "902", "85000", "0", "85000", line10 + feeLine) +
                              record(2, "14030111", "33", longCouncil, "65000", "12000", "53000", line11 + feeLine) +
                              "</Y>\r\n\r\n"));
  // E3 is the letter meem in Windows-1256. The literal is split because a hex escape would
  // otherwise take the digits after it as part of itself.
  EXPECT_TRUE(org.bytes.contains("<PC>\xE3" "123456789</PC>"));

  SubmissionOptions veterans;
  // Prescription 10 has an insured share of 0 and keeps its fee. Prescription 11 has a share of
  // 12,000, so it loses both the fee entry and the fee in its totals, which go back to 60,000 and
  // 48,000.
  veterans.veteransFee = true;
  const SubmissionOutcome vet =
      BuildSubmissionFile(conn(), contract(kSelfEmployed, QStringLiteral("سازمان")), month(kSelfEmployed), veterans);
  ASSERT_TRUE(vet.ok()) << vet.message.toStdString();
  EXPECT_EQ(vet.bytes, cp1256(head(2) + record(1, "14030110", "22", "902", "85000", "0", "85000", line10 + feeLine) +
                              record(2, "14030111", "33", longCouncil, "60000", "12000", "48000", line11) +
                              "</Y>\r\n\r\n"));
}

TEST_P(SubmissionTest, ALetterTheCodePageLacksStopsTheExportAndNamesThePrescription) {
  // The check mark in the insured number has no code in Windows-1256. The export is refused as a
  // whole, with no bytes returned, and the message carries the number 42 so that the prescription
  // can be found.
  addRx({42, kSelfEmployed, "14030110", QStringLiteral("علي"), 1000, 300, 700, 0, QStringLiteral("۲✓")});
  const SubmissionOutcome out =
      BuildSubmissionFile(conn(), contract(kSelfEmployed, QStringLiteral("بيمه شده")), month(kSelfEmployed), {});
  EXPECT_FALSE(out.ok());
  EXPECT_TRUE(out.message.contains("42")) << out.message.toStdString();
  EXPECT_TRUE(out.bytes.isEmpty());
}

// The options are left at their defaults, so the lower fee is missing. The same payer succeeds
// above, where the setting is given.
TEST_P(SubmissionTest, ASharedPayerNeedsTheLowerFeeSetting) {
  addRx({1, kMidwife, "14030105", QStringLiteral("مريم"), 1000, 300, 700, 100});
  const SubmissionOutcome out = BuildSubmissionFile(conn(), contract(kMidwife, QStringLiteral("مشترک")), month(kMidwife), {});
  EXPECT_FALSE(out.ok());
}

// A contract whose pharmacy identification code was never entered (a real site starts
// so) gets no file the insurer could not match: the refusal says where to enter it.
TEST_P(SubmissionTest, NoFileWithoutThePharmacysIdentificationCode) {
  addRx({1, kSelfEmployed, "14030105", QStringLiteral("مريم"), 1000, 300, 700, 100});
  // A code made of spaces counts as missing, just like a null one.
  for (const QString& code : {QString(), QStringLiteral("   ")}) {
    SubmissionContract c = contract(kSelfEmployed, QStringLiteral("سازمان"));
    c.pharmacyCode = code;
    const SubmissionOutcome out = BuildSubmissionFile(conn(), c, month(kSelfEmployed), {});
    EXPECT_FALSE(out.ok()) << '"' << code.toStdString() << '"';
    EXPECT_TRUE(out.bytes.isEmpty());
    EXPECT_TRUE(out.message.contains(QStringLiteral("كدشناسايي داروخانه"))) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(kSelfEmployed)) << out.message.toStdString();
    EXPECT_TRUE(out.message.contains(QStringLiteral("«#»"))) << out.message.toStdString();
  }
}

// A month without prescriptions is a success, not a refusal: the header with a count of 0,
// followed at once by the closing tag.
TEST_P(SubmissionTest, AnEmptyMonthStillHasItsHeader) {
  const SubmissionOutcome out =
      BuildSubmissionFile(conn(), contract(kSelfEmployed, QStringLiteral("سازمان")), month(kSelfEmployed), {});
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(QString::fromLatin1(out.bytes), head(0) + "</Y>\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, SubmissionTest, testsupport::AllBackends(), testsupport::BackendName);

// A number of three to nine letters that begins with meem loses its first two, whether the second
// is a hyphen or a digit. The health services contracts then put 90 in front and the social
// security ones a star behind: م12 leaves 2, giving 902 or 2*. Longer numbers are cut to ten
// letters and not rewritten.
TEST(CouncilNumber, RewrittenForTheSocialSecurityAndHealthServicesContracts) {
  struct Case {
    QString contract, number, expected;
  } cases[] = {
      {kSelfEmployed, QStringLiteral("م-1234"), "901234"},
      {kMidwife, QStringLiteral("م-1234"), "1234*"},
      {kSelfEmployed, QStringLiteral("م12"), "902"},
      {kMidwife, QStringLiteral("م12"), "2*"},
      {kMidwife, QStringLiteral("م1"), QStringLiteral("م1")},                  // too short
      {kMidwife, QStringLiteral("م123456789"), QStringLiteral("م123456789")},  // ten letters
      {kMidwife, QStringLiteral("م12345678901"), QStringLiteral("م123456789")},  // cut to ten
      {kMidwife, "12345", "12345"},                                            // no "م"
      {QStringLiteral("نيروهاي مسلح"), QStringLiteral("م-1234"), QStringLiteral("م-1234")},
      {QStringLiteral("خدمات درماني -كاركنان دولت"), QStringLiteral("م-55"), "9055"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CouncilNumberFor(c.contract, c.number), c.expected) << c.contract.toStdString() << " " << c.number.toStdString();
}

TEST(WholeFile, AFailedWriteLeavesTheTargetAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("NOS1.TXT");
  ASSERT_TRUE(WriteWholeFile(path, "first\r\n", nullptr));
  QString error;
  // The folder does not exist, so the write has to fail and fill in the error text. The other
  // calls pass nullptr, which a caller may do when it does not want the text.
  EXPECT_FALSE(WriteWholeFile(dir.filePath("missing/NOS1.TXT"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(WriteWholeFile(path, "second\r\n", nullptr));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("second\r\n"));
  // After the overwrite the folder holds the target alone, so no working file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"NOS1.TXT"});
}

}  // namespace
