// The sales exchange with the reception read from prescriptions the program itself
// registered: the lines entered as the dispensing screen enters them and the
// prescriptions registered by the service its F1 calls.  No prescription row is written
// here by hand; the reception's tables are compared with what was registered.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "tests/support/goods_rows.h"
#include "common/core/money.h"
#include "db/query.h"
#include "dispensing/claims/core/paradox_table.h"
#include "dispensing/claims/core/sales_exchange.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "tests/dispensing/claims/claims_fixture.h"
#include "tests/support/long_names.h"

namespace registered_sales_exchange {

namespace px = dispensing::claims::paradox;

// An insured sale and a return, so that the exchange is seen to take both and to carry each one's
// own sale type.
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn100 = QStringLiteral("مرجوعي100");
const QString kOperator = testsupport::kLongOperatorName;
// The lines are added under this id and the header is registered with the same id. The header
// itself is given no lines, so this id has to agree in both places.
constexpr qint64 kOwner = 7;

// A test first calls enter for each line and then dispense, which registers what was entered under
// one number. After the send, table reads the Paradox files back and stored reads the database, so
// the two sides are compared without figures passing through the test.
class RegisteredSalesExchange : public claimstest::ClaimsDb {
 protected:
  void SetUp() override {
    ClaimsDb::SetUp();
    // A fatal failure or a skip in the base's SetUp returns from that function alone, so it has to
    // be checked here before the connection is used.
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(dir_.isValid());
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    // The settings are stored before a prescription is registered, because registration works out
    // the fee. The tests compare the fee with what was stored and so hold no figure derived from
    // these values.
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAFOTC, "0.1"},
        {FeeSetting::kOTC, "50000"},     {FeeSetting::kCAHGFN, "0"},   {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
    // The reception's tables, every column a text wide enough for what the program stores
    // (the widest text a table's column takes, 255 letters: the patient's and the
    // operator's names are longer than 60).
    for (const auto& [name, columns] : {std::pair{QStringLiteral("A1.DB"), dispensing::claims::ExchangeHeaderColumns()},
                                        std::pair{QStringLiteral("A2.DB"), dispensing::claims::ExchangeLineColumns()}}) {
      // The tables have to exist before the send, which refills them and keeps their definitions.
      // They are made with no key field, so no index file has to stand beside them.
      QList<px::Field> fields;
      for (const QString& c : columns) fields.append({c, px::kAlpha, 255, 0});
      QString error;
      ASSERT_TRUE(px::CreateTable(path(name), fields, 1256, 0, &error)) << error.toStdString();
    }
  }

  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Returns the new item's COD1, the number by which enter names the goods. The mark in ARTICL
  // says whether the item is insured, and the caller passes enter a matching covered flag.
  qint64 item(const QString& name, const QString& articl) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "500"}, {"GROHKA", QStringLiteral("دارو")},
                          {"USABLE", goods::kUsableYes}, {"ARTICL", articl}, {"SUPDRU", "100"}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }

  // A line as the line panel prices it: the organisation's 70 % of a covered line.
  void enter(qint64 cod1, const QString& saleType, const char* count, common::Rials price, bool covered) {
    dispensing::LineDraft d;
    d.cod1 = QString::number(cod1);
    d.name1 = conn().scalar(QStringLiteral("SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}).toString();
    // The sale price, the approved price and the unit price are one figure, which is why the price
    // difference below can be a plain 0.
    d.sale1 = d.shownApproved = d.unitPrice = QString::number(price);
    d.goodsCondition = d.mark = covered ? dispensing::kInsured : dispensing::kNonInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    // Count times price, rounded half to even to whole rials: 4 at 20,000 gives 80,000. The count
    // is parsed from its text as the line entry does, and the dereference needs a count that
    // parses.
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), price);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    d.orgShare = d.insuredShare = QStringLiteral("0");
    // A line outside insurance keeps both shares at 0. A covered total of 80,000 is split into
    // 56,000 for the organisation and 24,000 for the insured.
    if (covered) {
      const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
      d.orgShare = dispensing::AmountText(s.organisation);
      d.insuredShare = dispensing::AmountText(s.insured);
    }
    EXPECT_EQ(dispensing::AddLine(conn(), {kOwner, kOperator}, d, {}).status, dispensing::AddLineStatus::Added);
  }

  // Registers the lines entered so far for the owner and returns the prescription's number. The
  // checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
  qint64 dispense(const QString& saleType, const QString& time) {
    dispensing::header::RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    // The header's dates carry slashes, while the exchange is asked for its period in bare digits.
    // Both this date and the visit date lie inside 14030801 to 14030830.
    h.date = QStringLiteral("1403/08/20");
    h.time = time;
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
    // The patient's 30 percent is the other side of the organisation's 70 percent in enter; the
    // two have to be changed together.
    h.insuredPercent = QStringLiteral("30");
    h.firstName = testsupport::kLongPatientGiven;
    h.familyName = testsupport::kLongPatientFamily;
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.visitDate = QStringLiteral("1403/08/18");
    h.validityDate = QStringLiteral("1403/08/30");
    h.councilPrefix = QStringLiteral("T");
    h.councilNumber = QStringLiteral("12345");
    h.physicianName = QStringLiteral("دکتر علي رضايي");
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }

  // The rows of a reception table, each as column → text.
  std::vector<std::map<QString, QString>> table(const QString& name) {
    QString error;
    const auto info = px::ReadInfo(path(name), &error);
    const auto rows = px::ReadRows(path(name), &error);
    EXPECT_TRUE(info && rows) << error.toStdString();
    std::vector<std::map<QString, QString>> out;
    // An unreadable table gives no rows, so the caller's ASSERT on the row count stops the test
    // before a row is used.
    if (!info || !rows) return out;
    const QStringList& columns =
        name == QLatin1String("A1.DB") ? dispensing::claims::ExchangeHeaderColumns() : dispensing::claims::ExchangeLineColumns();
    for (const QStringList& r : *rows) {
      std::map<QString, QString> row;
      // Columns are found by name, so their order in the file does not matter. QStringList::value
      // gives an empty text for an index it does not have, so a missing column shows up as a
      // failed comparison, not a crash.
      for (const QString& c : columns) row[c] = r.value(info->indexOf(c)).trimmed();
      out.push_back(row);
    }
    return out;
  }
  QString stored(const char* table, const char* column, qint64 number, int line = 0) {
    const QString sql = line ? QStringLiteral("SELECT \"%2\" FROM \"%1\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?")
                             : QStringLiteral("SELECT \"%2\" FROM \"%1\" WHERE \"NUMFA\" = ?");
    QVariantList values{number};
    if (line) values << line;
    return conn().scalar(sql.arg(QLatin1String(table), QLatin1String(column)), values).toString();
  }

  QTemporaryDir dir_;
};

// An insured prescription with a line outside insurance and a customer return: both go
// to the reception, each header with the totals registered and each line with its count,
// amount and ordinary mark as the line entry stored them.
TEST_P(RegisteredSalesExchange, TheReceptionGetsThePrescriptionsAsRegistered) {
  const qint64 amoxi = item(QStringLiteral("AMOXI"), dispensing::kInsured);
  const qint64 shampoo = item(QStringLiteral("SHAMPOO"), dispensing::kNonInsured);
  // The first sale is registered before the return's line is entered. Both use the same owner, so
  // this order is what divides the three lines into two and one.
  enter(amoxi, kInsuredSale, "4", 20000, true);
  enter(shampoo, kInsuredSale, "1", 616000, false);
  const qint64 sale = dispense(kInsuredSale, QStringLiteral("10:00:00"));
  enter(amoxi, kReturn100, "2", 20000, true);
  const qint64 back = dispense(kReturn100, QStringLiteral("11:00:00"));

  const dispensing::claims::SalesExchangeOutcome out =
      dispensing::claims::SendSalesExchange(conn(), dir_.path(), QStringLiteral("14030801"), QStringLiteral("14030830"));
  ASSERT_TRUE(out.sent()) << out.message.toStdString();
  EXPECT_EQ(out.prescriptions, 2);
  EXPECT_EQ(out.lines, 3);

  const auto headers = table(QStringLiteral("A1.DB"));
  ASSERT_EQ(headers.size(), 2u);
  for (const auto& h : headers) {
    const qint64 number = h.at(QStringLiteral("NUMFA")).toLongLong();
    SCOPED_TRACE(number);
    ASSERT_TRUE(number == sale || number == back);
    // The expected values are read from C2, so the test holds whatever amounts registration worked
    // out. Both sides are trimmed, so padding makes no difference.
    for (const char* c : {"NOEFRO", "JAMBAH", "JAMBEM", "SAHMSA", "SAHMBE", "HAGHFA", "GHABEL", "JAMTOT"})
      EXPECT_EQ(h.at(QLatin1String(c)), stored("C2", c, number).trimmed()) << c;
  }
  const auto lines = table(QStringLiteral("A2.DB"));
  ASSERT_EQ(lines.size(), 3u);
  struct Line {
    qint64 number;
    qint64 cod1;
    const char* count;
    common::Rials total;
  };
  // The totals are count times price, 4 × 20,000 and 2 × 20,000; the return's amount is positive
  // too. AMOXI is in both prescriptions, so a line is found by number and goods together.
  const Line expected[] = {{sale, amoxi, "4", 80000}, {sale, shampoo, "1", 616000}, {back, amoxi, "2", 40000}};
  for (const Line& e : expected) {
    SCOPED_TRACE(std::to_string(e.number) + " " + std::to_string(e.cod1));
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
      return l.at(QStringLiteral("NUMFA")).toLongLong() == e.number && l.at(QStringLiteral("COD1")).toLongLong() == e.cod1;
    });
    // Has to be fatal, since the lines below dereference the iterator.
    ASSERT_NE(found, lines.end());
    // Counts are compared as quantities, not as text, so a different writing of the same number
    // still matches.
    EXPECT_EQ(*common::Quantity::ParseStored(found->at(QStringLiteral("NAMBER"))),
              *common::Quantity::ParseStored(QString::fromLatin1(e.count)));
    EXPECT_EQ(found->at(QStringLiteral("SALTOT")).toLongLong(), e.total);
    EXPECT_EQ(found->at(QStringLiteral("MOSHAB")), QStringLiteral("-")) << "an ordinary line";
    EXPECT_EQ(found->at(QStringLiteral("NOEFRO")), e.number == back ? kReturn100 : kInsuredSale);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredSalesExchange, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_sales_exchange
