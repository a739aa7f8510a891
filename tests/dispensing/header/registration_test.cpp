// The registration of a prescription: one transaction for the stock, the number, the
// header, the lines and the removal of the work rows.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <latch>
#include <optional>
#include <thread>

#include "tests/support/confirmed_goods.h"
#include "tests/support/goods_rows.h"
#include "db/column_widths.h"
#include "db/counters.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/tracking_code.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "tests/dispensing/header/header_fixture.h"

namespace {

using namespace dispensing::header;
using Status = RegistrationStatus;

const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn70 = QStringLiteral("مرجوعي70");
const QString kDrug = QStringLiteral("دارو");

class RegistrationTest : public headertest::HeaderDb {
 protected:
  void SetUp() override {
    HeaderDb::SetUp();
    if (IsSkipped()) return;
    db::UpgradeSchema(conn(), goods::GoodsMigrations());
    db::UpgradeSchema(conn(), dispensing::DispensingMigrations());
    // Two bands: below 100,000 a fee of 5,000, from it 10,000; the organisation's own
    // fees 3,000 / 6,000.
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"},    {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},     {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
        {FeeSetting::kDR2, "100000"},       {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
        {FeeSetting::kKAMTARKHAS, "3000"},  {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
        {FeeSetting::kCAFOTC, "0.1"},       {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    a = goods(QStringLiteral("AMOXI"), "10");
    b = goods(QStringLiteral("BRUFEN"), "7.5");
    c = goods(QStringLiteral("CETIRIZIN"), "3");
  }

  qint64 goods(const QString& name, const char* stock) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"GROHKA", kDrug}, {"USABLE", QStringLiteral("دارد")},
                          {"SUPDRU", QString::fromLatin1(stock)}, {"STO1", "2"}, {"SUPSTO", "2"},
                          {"STODRU", "0"}, {"SUPPLY", "0"}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }
  QString stock(qint64 cod1, const char* column = "SUPDRU") {
    return goods::ReadStock(conn(), cod1).value(QLatin1String(column)).toString();
  }

  struct Line {
    qint64 cod1;
    QString count;
    qint64 total;
    qint64 org = 0, insured = 0;
    QString articl = dispensing::kInsured;
    QString similar;
    QString name;
  };
  void addLines(qint64 owner, const std::vector<Line>& lines, db::Connection* on = nullptr) {
    db::Connection& cn = on ? *on : conn();
    int radef = 0;
    for (const Line& l : lines)
      db::InsertRow(cn, QStringLiteral("C"),
                    {{"OPRUID", owner}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", ++radef},
                     {"COD1", l.cod1}, {"NAME1", l.name.isEmpty() ? QStringLiteral("ITEM") : l.name},
                     {"NAMBER", l.count}, {"SALE", l.total}, {"SALTOT", l.total}, {"SAHMSA", l.org},
                     {"SAHMBE", l.insured}, {"AKHTEL", 0},
                     {"SATOTM", l.similar.isEmpty() ? QStringLiteral("0") : QString::number(l.total)},
                     {"GROHKA", kDrug}, {"ARTICL", l.articl}, {"MOSHAB", l.similar},
                     {"SUPDRU", QStringLiteral("entered")}, {"1SUPDRU", QStringLiteral("entered")}});
  }

  RegistrationHeader header(const QString& saleType, const QString& payer = payer::kInsured) {
    RegistrationHeader h;
    h.operatorId = 7;
    h.operatorName = QStringLiteral("رضا کريمي");
    h.date = QStringLiteral("1403/08/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = saleType;
    h.feePayer = payer;
    h.insuredPercent = QStringLiteral("30");
    h.firstName = QStringLiteral("علي");
    h.familyName = QStringLiteral("رضايي");
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.visitDate = QStringLiteral("1403/08/18");
    h.validityDate = QStringLiteral("1403/08/30");
    h.councilPrefix = QStringLiteral("T");
    h.councilNumber = QStringLiteral("12345");
    h.physicianName = QStringLiteral("دکتر علي رضايي");
    h.pharmacyKind = kPharmacyRegular;
    return h;
  }
  int rows(const char* table) { return count(QLatin1String(table)); }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }

  qint64 a = 0, b = 0, c = 0;
};

TEST_P(RegistrationTest, InsuredSaleWritesHeaderLinesStockAndNumberAndClearsTheWorkRows) {
  // 60,000 + 30,000 (similar drug) + 20,000; the organisation pays 70 % of the insured lines.
  addLines(7, {{a, "2", 60000, 42000, 18000},
               {b, "1", 30000, 0, 0, dispensing::kInsured, dispensing::kSimilarDrug},
               {c, "1.5", 20000, 14000, 6000}});
  addLines(8, {{a, "1", 1000}});  // another operator's line stays
  const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(r.number, 1);
  EXPECT_TRUE(r.stockMoved);

  // Stock: a sale takes the counts out of the main pharmacy; the similar drug stays.
  EXPECT_EQ(stock(a), "8");
  EXPECT_EQ(stock(a, "STODRU"), "10");  // 8 + the stores' 2
  EXPECT_EQ(stock(b), "7.5");
  EXPECT_EQ(stock(c), "1.5");

  // Header: the totals computed from the lines; the fee of the drug sum 110,000 is
  // 10,000; the similar amount is outside the insured sale's price sum.
  db::Query q(conn(), QStringLiteral("SELECT \"NUMFA\", \"SHOMAR\", \"NOEFRO\", \"NUNZAM\", \"JAMBAH\", \"HAGHFA\", "
                                     "\"GHABEL\", \"MAAZAD\", \"JAMBEM\", \"TARIWW\", \"TARIAT\", \"TARIK1\", "
                                     "\"DRYFT\", \"NUMEBK\", \"NUMEOP\" FROM \"C2\""));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 1);
  EXPECT_EQ(q.value(1).toLongLong(), 1);
  EXPECT_EQ(q.value(2).toString(), kInsuredSale);
  EXPECT_EQ(q.value(3).toString(), "T12345");
  EXPECT_EQ(q.value(4).toLongLong(), 80000);
  EXPECT_EQ(q.value(5).toLongLong(), 10000);
  // insured 24,000 + outside the shares 80,000 − 80,000 + fee 10,000
  EXPECT_EQ(q.value(6).toLongLong(), 34000);
  EXPECT_EQ(r.payable, 34000);
  EXPECT_EQ(q.value(7).toLongLong(), 30000);
  EXPECT_EQ(q.value(8).toLongLong(), 80000);
  EXPECT_EQ(q.value(9).toString(), "14030818");
  EXPECT_EQ(q.value(10).toString(), "14030830");
  EXPECT_EQ(q.value(11).toString(), "14030820");
  EXPECT_EQ(q.value(12).toString(), "-");
  EXPECT_EQ(q.value(13).toString(), QStringLiteral("علي"));
  EXPECT_EQ(q.value(14).toString(), QStringLiteral("رضا کريمي"));
  EXPECT_FALSE(q.next());

  // Lines: copied column for column with the stock snapshot before and after.
  db::Query l(conn(), QStringLiteral("SELECT \"RADEF\", \"COD1\", \"NAMBER\", \"SUPDRU\", \"1SUPDRU\", \"1SUPPLY\", "
                                     "\"MOSHAB\", \"TARIKH\", \"NUMEBB\" FROM \"C22\" WHERE \"NUMFA\" = 1 "
                                     "ORDER BY \"RADEF\""));
  l.exec();
  const struct {
    qint64 cod1;
    const char *count, *before, *after, *afterSupply;
  } expected[] = {{a, "2", "10", "8", "10"}, {b, "1", "7.5", "", ""}, {c, "1.5", "3", "1.5", "3.5"}};
  int n = 0;
  for (const auto& e : expected) {
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), ++n);
    EXPECT_EQ(l.value(1).toLongLong(), e.cod1);
    EXPECT_EQ(common::Quantity::FromVariant(l.value(2))->toString(), e.count);
    EXPECT_EQ(l.value(3).toString(), e.before);
    EXPECT_EQ(l.value(4).toString(), e.after);
    EXPECT_EQ(l.value(5).toString(), e.afterSupply);
    EXPECT_EQ(l.value(7).toString(), "1403/08/20");
    EXPECT_EQ(l.value(8).toString(), QStringLiteral("رضايي"));
  }
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 8), 1);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 1);
  EXPECT_EQ(PreviousSaleText(QString::number(r.payable)), "34,000");
}

// The till status registered: the payment kind preset, and for a card charged from the
// screen "N" only at the amount charged; another amount leaves it waiting at the till.
TEST_P(RegistrationTest, AChargedCardPaysThePrescriptionOnlyAtItsPayable) {
  const struct {
    const char* kind;
    std::optional<common::Rials> charged;  // the payable is 29,000
    const char* stored;
  } cases[] = {{"N", 29000, "N"}, {"N", 28000, "-"}, {"N", 30000, "-"}, {"N", std::nullopt, "N"},
               {"$", std::nullopt, "$"}, {"", std::nullopt, "-"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.kind) + " " + (k.charged ? std::to_string(*k.charged) : "none"));
    addLines(7, {{a, "1", 60000, 42000, 18000}, {c, "1", 20000, 14000, 6000}});
    RegistrationHeader h = header(kInsuredSale);
    h.paymentKind = QString::fromLatin1(k.kind);
    h.cardCharged = k.charged;
    const RegistrationResult r = RegisterPrescription(conn(), h);
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
    ASSERT_EQ(r.payable, 29000);
    EXPECT_EQ(r.tillStatus, k.stored);
    EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {r.number}).toString(), k.stored);
  }
}

TEST_P(RegistrationTest, PressingF1AgainMovesNoStockTwice) {
  addLines(7, {{a, "2", 60000, 42000, 18000}});
  ASSERT_TRUE(RegisterPrescription(conn(), header(kInsuredSale)).registered());
  const RegistrationResult again = RegisterPrescription(conn(), header(kInsuredSale));
  EXPECT_EQ(again.status, Status::kNoLines);
  EXPECT_EQ(stock(a), "8");
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 1);
}

TEST_P(RegistrationTest, CustomerReturnPutsTheCountsBackExceptASimilarDrug) {
  addLines(7, {{a, "2", 60000, 0, 0, dispensing::kNonInsured},
               {b, "1", 30000, 0, 0, dispensing::kNonInsured, dispensing::kSimilarDrug}});
  const RegistrationResult r = RegisterPrescription(conn(), header(kReturn70));
  ASSERT_EQ(r.status, Status::kRegistered) << "a return skips the non-insured check";
  EXPECT_EQ(stock(a), "12");
  EXPECT_EQ(stock(a, "SUPPLY"), "14");
  EXPECT_EQ(stock(b), "7.5");
  EXPECT_EQ(field("SELECT \"1SUPDRU\" FROM \"C22\" WHERE \"COD1\" = ?", {b}).toString(), "");
  EXPECT_EQ(field("SELECT \"SUPDRU\" FROM \"C22\" WHERE \"COD1\" = ?", {b}).toString(), "7.5");
}

// A line marked "مشابه دارد" keeps both its shares under an insurer: the patient pays its
// insured share (a free sale makes them pay all of it), the organisation its share, and the
// grand total leaves its amount out.  Two boxes of 582,500: shares 70 % / 30 %; a fee of
// 51,750 for any drug sum from 100,000 (the organisation's own fee 6,000).
TEST_P(RegistrationTest, SimilarDrugLineUnderEachPayer) {
  FeeSettings s = LoadFeeSettings(conn());
  s.set(FeeSetting::kBESHTA, QStringLiteral("51750"));
  ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
  const Line similar{b, "2", 1165000, 815500, 349500, dispensing::kInsured, dispensing::kSimilarDrug};
  const Line otcSimilar{b, "2", 1165000, 0, 0, dispensing::kNonInsured, dispensing::kSimilarDrug};
  // 60,000 with shares 42,000 / 12,000: 6,000 outside both.
  const Line ordinary{a, "1", 60000, 42000, 12000};
  const struct {
    const char* what;
    QString saleType;
    QString payer;
    std::vector<Line> lines;
    qint64 payable, grandTotal, organisation, fee;
  } cases[] = {
      // OTC: the fee is 10 % of the drug sum up to 50,000, and everything is paid.
      {"over the counter", sale::kOtc, payer::kInsured, {otcSimilar}, 1165000 + 50000, 1165000 + 50000, 0, 50000},
      {"social security", sale::kSocialSecurityOrdinary, payer::kInsured, {similar}, 349500 + 51750, 51750, 815500,
       51750},
      {"contract, the organisation pays the fee", kInsuredSale, payer::kOrganisation, {similar}, 349500, 51750,
       815500, 6000},
      // The insured person pays 20 % of the fee: 10,350.
      {"shared fee", kInsuredSale, payer::kShared, {similar}, 349500 + 10350, 51750, 815500, 51750},
      {"one ordinary and one similar line", kInsuredSale, payer::kInsured, {ordinary, similar},
       12000 + 6000 + 349500 + 51750, 60000 + 51750, 815500 + 42000, 51750},
  };
  qint64 number = 0;
  for (const auto& c : cases) {
    addLines(7, c.lines);
    RegistrationHeader h = header(c.saleType, c.payer);
    h.insuredPercent = QStringLiteral("20");
    const RegistrationResult r = RegisterPrescription(conn(), h);
    ASSERT_EQ(r.status, Status::kRegistered) << c.what << ": " << r.message.toStdString();
    EXPECT_EQ(r.payable, c.payable) << c.what;
    db::Query q(conn(), QStringLiteral("SELECT \"GHABEL\", \"JAMTOT\", \"SAHMSA\", \"HAGHFA\", \"MAAZAD\" "
                                       "FROM \"C2\" WHERE \"NUMFA\" = ?"));
    q.add(++number).exec();
    ASSERT_TRUE(q.next()) << c.what;
    EXPECT_EQ(q.value(0).toLongLong(), c.payable) << c.what;
    EXPECT_EQ(q.value(1).toLongLong(), c.grandTotal) << c.what;
    EXPECT_EQ(q.value(2).toLongLong(), c.organisation) << c.what;
    EXPECT_EQ(q.value(3).toLongLong(), c.fee) << c.what;
    EXPECT_EQ(q.value(4).toLongLong(), 1165000) << c.what;
  }
}

TEST_P(RegistrationTest, WithStockKeepingOffNoGoodsRowChangesAndTheLinesKeepTheirSnapshot) {
  conn().exec(QStringLiteral("UPDATE \"CANBAR\" SET \"ANBAR\" = ?"), {dispensing::kNo});
  addLines(7, {{a, "2", 60000, 42000, 18000}});
  const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_TRUE(r.registered());
  EXPECT_FALSE(r.stockMoved);
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(field("SELECT \"SUPDRU\" FROM \"C22\"").toString(), "entered");
  EXPECT_EQ(field("SELECT \"1SUPDRU\" FROM \"C22\"").toString(), "entered");
}

TEST_P(RegistrationTest, InsuredSaleWithNoInsuredLineIsRefusedAfterThePlaceholdersGo) {
  const std::vector<Line> lines = {{a, "1", 10000, 0, 0, dispensing::kNonInsured},
                                   {0, "0", 0, 0, 0, dispensing::kInsured, QString(), QStringLiteral("-")},
                                   {b, "1", 10000, 0, 0, dispensing::kNonInsured}};
  addLines(7, lines);
  const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
  EXPECT_EQ(r.status, Status::kAllNonInsured);
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 0);
  // The placeholder went and the other lines were numbered 1, 2.
  db::Query q(conn(), QStringLiteral("SELECT \"RADEF\", \"COD1\" FROM \"C\" WHERE \"OPRUID\" = 7 ORDER BY \"RADEF\""));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 2);
  EXPECT_EQ(q.value(1).toLongLong(), b);
  EXPECT_FALSE(q.next());

  // The same lines under a free sale are registered.
  const RegistrationResult free = RegisterPrescription(conn(), header(sale::kFreePrescription));
  ASSERT_TRUE(free.registered());
  EXPECT_EQ(free.lineCount, 2);
  EXPECT_EQ(stock(a), "9");
}

TEST_P(RegistrationTest, RefusalsChangeNothing) {
  const struct {
    const char* what;
    std::function<void(RegistrationHeader&)> change;
    Status status;
    QString message;
  } cases[] = {
      {"negative payable", [](RegistrationHeader& h) { h.discount = 50000; }, Status::kNegativePayable,
       kNegativePayableMessage},
      {"payable -100 with rounding", [](RegistrationHeader& h) {
         h.discount = 19100;  // 14,000 + a fee of 5,000 − 19,100 = −100, never "−000"
         h.roundTo500 = true;
       }, Status::kNegativePayable, kNegativePayableMessage},
      {"unknown fee payer", [](RegistrationHeader& h) { h.feePayer = QStringLiteral("بيمه"); },
       Status::kTotalsError, kUnknownFeePayerMessage},
      {"shown payable differs", [](RegistrationHeader& h) { h.shownPayable = 1; }, Status::kPayableChanged,
       kPayableChangedMessage},
      {"visit day 45", [](RegistrationHeader& h) { h.visitDate = QStringLiteral("1403/08/45"); }, Status::kBadDate,
       kBadPrescriptionDateMessage},
      {"validity day 31 of month 8", [](RegistrationHeader& h) { h.validityDate = QStringLiteral("1403/08/31"); },
       Status::kBadDate, kBadPrescriptionDateMessage},
  };
  addLines(7, {{a, "1", 20000, 6000, 14000}, {0, "0", 0, 0, 0, dispensing::kInsured, QString(), QStringLiteral("-")}});
  for (const auto& cs : cases) {
    RegistrationHeader h = header(kInsuredSale);
    cs.change(h);
    const RegistrationResult r = RegisterPrescription(conn(), h);
    EXPECT_EQ(r.status, cs.status) << cs.what;
    EXPECT_EQ(r.message, cs.message) << cs.what;
    EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 2) << cs.what << ": even the placeholder stays";
  }
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 0);
  // A payable of exactly 0 is registered.
  RegistrationHeader zero = header(kInsuredSale);
  zero.discount = 19000;
  zero.roundTo500 = true;
  const RegistrationResult r = RegisterPrescription(conn(), zero);
  ASSERT_TRUE(r.registered());
  EXPECT_EQ(r.payable, 0);
}

// A tracking code typed for a paper prescription: an insured sale claims it in its
// registration, with its lines as what it claims, so the code is sold once however it is
// typed again; a free sale or a customer's return claims nothing.
TEST_P(RegistrationTest, ATypedTrackingCodeIsClaimedByOneInsuredSale) {
  // As wide as the field takes, typed on a Persian keyboard.
  QString persian;
  for (int i = 0; i < dispensing::kTrackingCodeWidth; ++i) persian += QChar(0x06F0 + (i * 7) % 10);
  const QString code = dispensing::TrackingCodeText(persian);
  const auto claims = [this](qint64 number) {
    return field(QStringLiteral("SELECT COUNT(*) FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ?"), {number}).toInt();
  };
  addLines(7, {{a, "2", 60000, 42000, 18000}, {b, "1", 30000, 21000, 9000}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, persian).lines, 2);
  const RegistrationResult first = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_EQ(first.status, Status::kRegistered) << first.message.toStdString();
  db::Query claim(conn(), QStringLiteral("SELECT \"SERVICE\", \"IDENTIFIER\", \"NUMFA\" FROM \"SALE_CLAIM\""));
  claim.exec();
  ASSERT_TRUE(claim.next());
  EXPECT_EQ(claim.value(0).toString(), dispensing::kTypedCodeService);
  EXPECT_EQ(claim.value(1).toString(), code);
  EXPECT_EQ(claim.value(2).toLongLong(), first.number);
  EXPECT_EQ(field(QStringLiteral("SELECT SUM(\"SAHMSA\") FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ?"), {first.number})
                .toLongLong(),
            63000);
  // Not an insurer's claim: nothing prices a correction from it.
  EXPECT_FALSE(dispensing::ReadClaimOfSale(conn(), first.number));

  // The same code, typed in Latin digits with blanks around it, on another insured sale.
  addLines(7, {{c, "1", 20000, 14000, 6000}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, QStringLiteral("  ") + code + QStringLiteral(" ")).lines, 1);
  const RegistrationResult second = RegisterPrescription(conn(), header(kInsuredSale));
  EXPECT_EQ(second.status, Status::kPrescriptionSold);
  EXPECT_EQ(second.message, dispensing::kTrackingCodeSoldBefore.arg(code, QString::number(first.number),
                                                                     QStringLiteral("1403/08/20")));
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(rows("SALE_CLAIM"), 1);
  EXPECT_EQ(stock(c), "3");
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), first.number);

  // Sold under a free sale type, or given back, the line claims nothing.
  for (const QString& saleType : {QStringLiteral("نسخه آزاد"), kReturn70}) {
    if (db::CountOperatorRows(conn(), "C", 7) == 0) {
      addLines(7, {{c, "1", 20000}});
      ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, code).lines, 1);
    }
    const RegistrationResult r = RegisterPrescription(conn(), header(saleType));
    ASSERT_EQ(r.status, Status::kRegistered) << saleType.toStdString() << r.message.toStdString();
    EXPECT_EQ(claims(r.number), 0) << saleType.toStdString();
  }
  EXPECT_EQ(rows("SALE_CLAIM"), 1);

  // The insurer's prescription of that code, handed back afterwards, is not sold again.
  addLines(7, {{c, "1", 20000, 14000, 6000}});
  // The insurer confirmed the goods sold.
  const dispensing::ConfirmedShare confirmed = testsupport::ConfirmedGoods(c, 1).shares(14000, 6000, 20000);
  dispensing::RecordHandBack(conn(), 7, {dispensing::PrescriptionOrigin::kSocialSecurity, code, {confirmed}});
  ASSERT_EQ(dispensing::StoreTrackingCode(conn(), 7, code).lines, 1);
  const RegistrationResult handedBack = RegisterPrescription(conn(), header(dispensing::sale_type::kSocialSecurityOrdinary));
  EXPECT_EQ(handedBack.status, Status::kPrescriptionSold);
  EXPECT_EQ(handedBack.message, dispensing::kPrescriptionSoldBefore.arg(code, QString::number(first.number),
                                                                         QStringLiteral("1403/08/20")));
  EXPECT_EQ(rows("SALE_CLAIM"), 1);
}

// What a registration sends (the connection's own counters, as the registration benchmark
// reports them): five lines without a typed tracking code send nothing for a claim, so no
// more statements than the header, lines, stock and number need; on PostgreSQL, with the
// statements prepared by the registration before, each is one exchange, and the number's
// statement, which writes the header of a sale that claims nothing, goes with the COMMIT.
// A typed code's claim is what sends more, and its sale's header is written first.
TEST_P(RegistrationTest, AFiveLineRegistrationWithoutATypedCodeSendsNothingForAClaim) {
  const bool postgres = GetParam() == db::Dialect::PostgreSQL;
  const qint64 d = goods(QStringLiteral("DEXAMETAZON"), "10"), e = goods(QStringLiteral("EPHEDRIN"), "10");
  const auto sent = [&](const QString& typedCode) -> std::pair<quint64, quint64> {
    addLines(7, {{a, "1", 10000, 7000, 3000},
                 {b, "1", 10000, 7000, 3000},
                 {c, "1", 10000, 7000, 3000},
                 {d, "1", 10000, 7000, 3000},
                 {e, "1", 10000, 7000, 3000}});
    if (!typedCode.isEmpty()) EXPECT_EQ(dispensing::StoreTrackingCode(conn(), 7, typedCode).lines, 5);
    const quint64 s0 = conn().statementCount(), e0 = conn().exchangeCount();
    const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
    EXPECT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
    return {conn().statementCount() - s0, conn().exchangeCount() - e0};
  };
  sent({});  // prepares what the next one reuses
  const auto [statements, exchanges] = sent({});
  EXPECT_LE(statements, postgres ? 13u : 15u);
  if (postgres) EXPECT_EQ(exchanges, statements - 1);
  EXPECT_EQ(rows("SALE_CLAIM"), 0);
  EXPECT_EQ(rows("SALE_CLAIM_LINE"), 0);

  const auto [typed, typedExchanges] = sent(QStringLiteral("1234567890"));
  EXPECT_GT(typed, statements) << "the typed code's claim is sent";
  EXPECT_EQ(rows("SALE_CLAIM"), 1);
  EXPECT_EQ(rows("SALE_CLAIM_LINE"), 5);
  // The claim went with its sale to the sale's number, which every header keeps twice.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SALE_CLAIM\" c JOIN \"C2\" h ON h.\"NUMFA\" = c.\"NUMFA\" "
                  "WHERE h.\"SHOMAR\" = h.\"NUMFA\" AND h.\"NUMFA\" = (SELECT MAX(\"NUMFA\") FROM \"C2\")")
                .toInt(),
            1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"C2\" WHERE \"SHOMAR\" <> \"NUMFA\" OR \"NUMFA\" < 1").toInt(), 0);
}

// A failure after the first stock moves undoes everything: the stock, the number, the
// header, and the work rows stay for another try.
TEST_P(RegistrationTest, AFailureAfterTheStockMovedRollsEverythingBack) {
  // The second goods row is gone by the time of the registration.
  const qint64 gone = goods(QStringLiteral("GONE"), "5");
  addLines(7, {{a, "2", 60000, 42000, 18000}, {gone, "1", 1000, 700, 300}});
  conn().exec(QStringLiteral("DELETE FROM \"D\" WHERE \"COD1\" = ?"), {gone});
  EXPECT_THROW(RegisterPrescription(conn(), header(kInsuredSale)), goods::GoodsNotFound);
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(rows("C22"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 2);
  EXPECT_EQ(conn().transactionDepth(), 0);

  // A header that cannot be written (its number already taken by a row written outside
  // the counter) fails after every stock move.
  conn().exec(QStringLiteral("DELETE FROM \"C\" WHERE \"COD1\" = ?"), {gone});
  db::InsertRow(conn(), "C2", {{"NUMFA", 1}, {"SHOMAR", 1}});
  EXPECT_THROW(RegisterPrescription(conn(), header(kInsuredSale)), db::DbError);
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(rows("C22"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  // Once the obstacle is gone the same lines register once.
  conn().exec(QStringLiteral("DELETE FROM \"C2\""));
  ASSERT_TRUE(RegisterPrescription(conn(), header(kInsuredSale)).registered());
  EXPECT_EQ(stock(a), "8");
}

// A header text longer than its column is refused with a Persian message naming the
// field, on both databases alike: the stock, the number, the header and the work rows
// stay as they were.  A text of exactly the width (Persian letters, counted as the
// database counts them) registers.
TEST_P(RegistrationTest, AHeaderTextLongerThanItsColumnIsRefusedAndNothingIsWritten) {
  addLines(7, {{a, "2", 60000, 42000, 18000}});
  const int width = db::ColumnWidth("C2", "NUMEBK");
  ASSERT_GT(width, 0);
  RegistrationHeader h = header(kInsuredSale);
  h.firstName = QString(width + 1, QChar(0x0628));
  try {
    RegisterPrescription(conn(), h);
    FAIL() << "registered";
  } catch (const db::TextTooLong& e) {
    EXPECT_EQ(e.column(), "NUMEBK");
    EXPECT_FALSE(e.message().contains(QRegularExpression("[A-Za-z]"))) << e.message().toStdString();
  }
  EXPECT_EQ(stock(a), "10");
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(rows("C22"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  EXPECT_EQ(conn().transactionDepth(), 0);
  h.firstName.chop(1);
  ASSERT_TRUE(RegisterPrescription(conn(), h).registered());
  EXPECT_EQ(field("SELECT \"NUMEBK\" FROM \"C2\"").toString(), h.firstName);
  EXPECT_EQ(stock(a), "8");
}

// A line that another workstation of the same operator adds while the registration runs
// is not part of it: it is neither registered without its stock move nor removed
// unregistered, and the next F1 registers it.
TEST_P(RegistrationTest, ALineAddedWhileRegisteringStaysForTheNextRegistration) {
  addLines(7, {{a, "2", 60000, 42000, 18000}});
  // On PostgreSQL another connection adds it and commits at once; SQLite lets one
  // writer in at a time, so there it is added inside the registration's transaction.
  std::unique_ptr<db::Connection> other;
  if (GetParam() == db::Dialect::PostgreSQL) other = testdb_->connect();
  struct ClearHook {
    ~ClearHook() { SetWorkRowsReadHookForTesting({}); }
  } clear;
  SetWorkRowsReadHookForTesting([&](db::Connection& registering) {
    db::InsertRow(other ? *other : registering, QStringLiteral("C"),
                  {{"OPRUID", 7}, {"OPRATO", QStringLiteral("رضا کريمي")}, {"RADEF", 2}, {"COD1", b},
                   {"NAME1", QStringLiteral("LATE")}, {"NAMBER", "1"}, {"SALE", 30000}, {"SALTOT", 30000},
                   {"SAHMSA", 21000}, {"SAHMBE", 9000}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", kDrug},
                   {"ARTICL", dispensing::kInsured}});
  });
  const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
  SetWorkRowsReadHookForTesting({});
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  EXPECT_EQ(r.lineCount, 1);
  EXPECT_EQ(rows("C22"), 1);
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"C22\" WHERE \"NUMFA\" = ?", {r.number}).toLongLong(), a);
  EXPECT_EQ(stock(a), "8");
  EXPECT_EQ(stock(b), "7.5");
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  EXPECT_EQ(field("SELECT \"NAME1\" FROM \"C\" WHERE \"OPRUID\" = 7").toString(), "LATE");

  const RegistrationResult next = RegisterPrescription(conn(), header(kInsuredSale));
  ASSERT_EQ(next.status, Status::kRegistered) << next.message.toStdString();
  EXPECT_EQ(next.number, r.number + 1);
  EXPECT_EQ(stock(b), "6.5");
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"C22\" WHERE \"NUMFA\" = ?", {next.number}).toLongLong(), b);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
}

// The same operator presses F1 on two workstations at once: the lines are registered
// once, with one stock move; the second finds no lines left.
TEST_P(RegistrationTest, TheSameLinesFromTwoWorkstationsAtOnceAreRegisteredOnce) {
  addLines(7, {{a, "2", 60000, 42000, 18000}});
  std::optional<RegistrationResult> second;
  std::string secondError;
  std::thread other;
  std::atomic<bool> first{true};
  struct ClearHook {
    ~ClearHook() { SetWorkRowsReadHookForTesting({}); }
  } clear;
  // While the first holds the lines it has read, the second starts and is given time to
  // reach them.
  SetWorkRowsReadHookForTesting([&](db::Connection&) {
    if (!first.exchange(false)) return;
    other = std::thread([&] {
      try {
        const std::unique_ptr<db::Connection> cn = testdb_->connect();
        second = RegisterPrescription(*cn, header(kInsuredSale));
      } catch (const std::exception& e) {
        secondError = e.what();
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  const RegistrationResult r = RegisterPrescription(conn(), header(kInsuredSale));
  other.join();
  ASSERT_EQ(r.status, Status::kRegistered) << r.message.toStdString();
  ASSERT_TRUE(second) << secondError;
  EXPECT_EQ(second->status, Status::kNoLines);
  EXPECT_EQ(stock(a), "8");
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(rows("C22"), 1);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "CCCCC"), 1);
}

// Two workstations register 200 prescriptions each at the same moment: 400 numbers, no
// stock move lost.
TEST_P(RegistrationTest, TwoWorkstationsRegisteringAtOnce) {
  constexpr int kWorkstations = 2;
  constexpr int kEach = 200;
  std::latch start(kWorkstations);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkstations; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      const qint64 owner = 100 + w;
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        try {
          // The workstations take the goods in opposite orders.
          if (w == 0) addLines(owner, {{a, "1", 10000, 7000, 3000}, {c, "0.5", 5000, 3500, 1500}, {b, "2", 8000, 5600, 2400}}, cn.get());
          else addLines(owner, {{b, "2", 8000, 5600, 2400}, {c, "0.5", 5000, 3500, 1500}, {a, "1", 10000, 7000, 3000}}, cn.get());
          RegistrationHeader h = header(kInsuredSale);
          h.operatorId = owner;
          if (!RegisterPrescription(*cn, h).registered()) ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(rows("C2"), kWorkstations * kEach);
  EXPECT_EQ(field("SELECT COUNT(DISTINCT \"NUMFA\") FROM \"C2\"").toInt(), kWorkstations * kEach);
  EXPECT_EQ(field("SELECT MAX(\"NUMFA\") FROM \"C2\"").toLongLong(), kWorkstations * kEach);
  EXPECT_EQ(rows("C22"), 3 * kWorkstations * kEach);
  EXPECT_EQ(stock(a), "-390");   // 10 − 400
  EXPECT_EQ(stock(b), "-792.5"); // 7.5 − 800
  EXPECT_EQ(stock(c), "-197");   // 3 − 200
  EXPECT_EQ(stock(a, "SUPPLY"), "-388");
}

TEST_P(RegistrationTest, HeaderLookups) {
  addLines(7, {{a, "1", 20000, 6000, 14000}});
  RegistrationHeader h = header(sale::kSocialSecurityOrdinary);
  h.serialNumber = QStringLiteral("0012345679123456");
  ASSERT_TRUE(RegisterPrescription(conn(), h).registered());

  // Earlier names: a prefix of ten for social security, the whole serial otherwise; a
  // quote or a wildcard in the serial is a character like the others.
  EXPECT_EQ(EarlierPatientNames(conn(), sale::kSocialSecurityOrdinary, "0012345679"),
            (PatientNames{QStringLiteral("علي"), QStringLiteral("رضايي")}));
  EXPECT_FALSE(EarlierPatientNames(conn(), kInsuredSale, "0012345679"));
  EXPECT_TRUE(EarlierPatientNames(conn(), kInsuredSale, "0012345679123456"));
  EXPECT_FALSE(EarlierPatientNames(conn(), sale::kSocialSecurityOrdinary, "00123%"));
  EXPECT_FALSE(EarlierPatientNames(conn(), kInsuredSale, "' OR '1'='1"));

  EXPECT_TRUE(HasEarlierPrescription(conn(), kInsuredSale, "T12345", h.serialNumber, "1403/08/18"));
  EXPECT_FALSE(HasEarlierPrescription(conn(), kInsuredSale, "T12345", h.serialNumber, "1403/08/19"));
  EXPECT_FALSE(HasEarlierPrescription(conn(), sale::kOtc, "T12345", h.serialNumber, "1403/08/18"));
  EXPECT_EQ(PrescriptionRowNumber(conn(), "14030818", sale::kSocialSecurityOrdinary), 2);
  EXPECT_EQ(PrescriptionRowNumber(conn(), "14030818", kInsuredSale), 1);

  // A quick code beyond what the sale types' column holds names none, on either database.
  for (const char* code : {"2147483648", "99999999999999", "-2147483649"})
    EXPECT_FALSE(FindSaleTypeByQuickCode(conn(), QString::fromLatin1(code))) << code;
}

TEST(RegistrationTexts, PreviousSale) {
  EXPECT_EQ(PreviousSaleText("120"), "120");
  EXPECT_EQ(PreviousSaleText("7500"), "7,500");
  EXPECT_EQ(PreviousSaleText("1234567"), "1,234,567");
  EXPECT_EQ(PreviousSaleText("12345678"), "12,345,678");
  EXPECT_EQ(PreviousSaleText("123456789"), "123456789");
  // A customer return's amount, given back.
  EXPECT_EQ(PreviousSaleText("-1247500"), "-1,247,500");
  EXPECT_EQ(PreviousSaleText("-480"), "-480");
}

INSTANTIATE_TEST_SUITE_P(Backends, RegistrationTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
