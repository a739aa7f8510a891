// A sale that claims an insurer's prescription keeps what the insurer confirmed of each of
// its lines, and claims no more: a correction from the archive prices the confirmed goods
// from that record as the counter does, refuses a count above it and adds any other goods
// non-insured; the upgrade fills the record for the sales claimed before it.  At the
// counter, a sale with the prescription in hand is of its insurer's sale types and prices
// every confirmed goods item from the confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/claimed_lines.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"
#include "returns/core/return_schema.h"
#include "tests/support/confirmed_goods.h"
#include "tests/support/deleted_sales.h"
#include "tests/support/goods_rows.h"
#include "tests/support/test_db.h"

namespace claimedcorrection {

namespace journal = eprescription::journal;
using namespace dispensing::header;
using dispensing::archive::EditResult;
using dispensing::archive::EditStatus;

// The two insurers, each with a sale type of its family and one of the other's.
struct Insurer {
  const char* name;
  dispensing::PrescriptionOrigin origin;
  QString service, identifier, saleType, otherSaleType;
  common::Rials organisation, insured;  // confirmed for 2 units of 12,000
};
const Insurer kInsurers[] = {
    {"health insurer", dispensing::PrescriptionOrigin::kHealthInsurer, dispensing::kHealthInsurerService,
     QStringLiteral("HI2020"), dispensing::sale_type::kHealthEmployees, dispensing::sale_type::kSocialSecurityOrdinary,
     18001, 5999},
    {"social security", dispensing::PrescriptionOrigin::kSocialSecurity, dispensing::kSocialSecurityService,
     QStringLiteral("SIM-R-1"), dispensing::sale_type::kSocialSecurityOrdinary, dispensing::sale_type::kHealthEmployees,
     17500, 6500},
};

class ClaimedSale : public testsupport::DatabaseTest {
 public:
  using testsupport::DatabaseTest::conn;
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), returns::ReturnMigrations(),
                                 eprescription::social_security::EprescriptionMigrations(), journal::JournalMigrations(),
                                 eprescription::insurer::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(StoreFees(conn()), QString());
    drug = Goods(conn(), "AMOXICILLIN 500MG", "10001", 12000);
    other = Goods(conn(), "VITAMIN C", "99999", 5000);
    added = Goods(conn(), "CETIRIZINE 10MG", "55555", 5000);
  }
  static QString StoreFees(db::Connection& cn) {
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    return StoreFeeSettings(cn, fees);
  }
  static qint64 Goods(db::Connection& cn, const char* name, const char* generic, common::Rials price) {
    return testsupport::InsertGoods(cn,
                                    {{"NAME1", name}, {"COD5", generic}, {"SALE1", price}, {"SALE", QString::number(price)},
                                     {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}, {"SUPDRU", "100"}},
                                    "COD1")
        .toLongLong();
  }
  RegistrationHeader header(const QString& saleType) {
    RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = QStringLiteral("مينا کريمي");
    h.date = QStringLiteral("1405/09/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = saleType;
    h.feePayer = payer::kInsured;
    h.insuredPercent = QStringLiteral("30");
    h.serialNumber = QStringLiteral("1234567891");
    h.pharmacyKind = kPharmacyRegular;
    return h;
  }
  // A work line of the owner's, with its amounts.
  void line(int radef, qint64 cod1, const char* count, common::Rials total, common::Rials organisation,
            const QString& code, const QString& mark = dispensing::kInsured) {
    db::InsertRow(conn(), "C",
                  {{"OPRUID", kOwner}, {"OPRATO", QStringLiteral("مينا کريمي")}, {"RADEF", radef}, {"COD1", cod1},
                   {"NAME1", cod1 == drug ? "AMOXICILLIN 500MG" : cod1 == other ? "VITAMIN C" : "CETIRIZINE 10MG"}, {"NAMBER", count},
                   {"SALE", total / QString::fromLatin1(count).toLongLong()}, {"SALTOT", total}, {"SALE1T", QString::number(total)},
                   {"SAHMSA", organisation}, {"SAHMBE", total - organisation}, {"AKHTEL", 0}, {"SATOTM", "0"},
                   {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", mark}, {"MOSHAB", "-"}, {"DOZ1", code}});
  }
  // The prescription handed back with 2 units of the drug confirmed, in hand at a counter
  // with no lines and no sale of any prescription registered.
  void handBackInHand(const Insurer& k) {
    testsupport::DeleteRegisteredPrescriptions(conn());
    db::ClearOperatorRows(conn(), "C", kOwner);
    const dispensing::ConfirmedShare s =
        testsupport::ConfirmedGoods(drug, 2).shares(k.organisation, k.insured, 24000).line(0, QStringLiteral("10001"));
    dispensing::RecordHandBack(conn(), kOwner, {k.origin, k.identifier, {s}});
  }
  // The prescription handed back with 2 units of the drug confirmed, sold at the counter
  // with a line of other goods the insurer was not asked about, sold outside insurance:
  // the sale's number.
  qint64 sell(const Insurer& k) {
    const dispensing::ConfirmedShare s = testsupport::ConfirmedGoods(drug, 2)
                                             .shares(k.organisation, k.insured, 24000)
                                             .unitPrice(12000)
                                             .line(1, QStringLiteral("10001"));
    dispensing::RecordHandBack(conn(), kOwner, {k.origin, k.identifier, {s}});
    line(1, drug, "2", 24000, k.organisation, k.identifier);
    line(2, other, "1", 5000, 0, QStringLiteral("."), dispensing::kNonInsured);
    const RegistrationResult r = RegisterPrescription(conn(), header(k.saleType));
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }
  dispensing::archive::LoadedPrescription edit(qint64 number) {
    return dispensing::archive::LoadPrescription(conn(), number, kOwner, QStringLiteral("مينا کريمي"),
                                                 dispensing::archive::LoadMode::kEdit);
  }
  EditResult correct(const dispensing::archive::LoadedPrescription& p, const QString& saleType) {
    dispensing::archive::ReRegistration e;
    e.number = p.number;
    e.loadedEditNo = p.editNo;
    e.header = header(saleType);
    e.header.date = QStringLiteral("1405/09/21");
    e.header.time = QStringLiteral("12:00:05");
    return dispensing::archive::ReRegisterPrescription(conn(), e);
  }
  // The count changed at the counter: the line entered again takes the goods' own price.
  void setCount(qint64 cod1, const char* count) {
    const qint64 price = conn().scalar("SELECT \"SALE\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toLongLong();
    conn().exec("UPDATE \"C\" SET \"NAMBER\" = ?, \"SALE\" = ? WHERE \"OPRUID\" = ? AND \"COD1\" = ?",
                {count, price, kOwner, cod1});
  }
  // The stored lines of the goods: count, organisation, insured, total, code, mark, unit price.
  struct Stored {
    QString count;
    common::Rials organisation, insured, total;
    QString code, mark;
    common::Rials unitPrice;
    bool operator==(const Stored&) const = default;
  };
  std::vector<Stored> stored(qint64 number, qint64 cod1) {
    std::vector<Stored> out;
    db::Query q(conn(), "SELECT \"NAMBER\", \"SAHMSA\", \"SAHMBE\", \"SALTOT\", \"DOZ1\", \"ARTICL\", \"SALE\" "
                        "FROM \"C22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ? ORDER BY \"RADEF\"");
    q.add(number).add(cod1).exec();
    while (q.next())
      out.push_back({common::Quantity::FromVariant(q.value(0)).valueOr({}).toString(), q.value(1).toLongLong(),
                     q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toLongLong()});
    return out;
  }
  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
  // An organisation share typed in the line panel («ثبت») on the owner's work line of the
  // goods, in the correction of the sale loaded.
  dispensing::LineCorrectionStatus typeShare(qint64 cod1, common::Rials organisation) {
    const qint64 rid =
        conn().scalar("SELECT \"RID\" FROM \"C\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?", {kOwner, cod1}).toLongLong();
    dispensing::LineCorrection c;
    c.total = std::max(conn().scalar("SELECT \"SALTOT\" FROM \"C\" WHERE \"RID\" = ?", {rid}).toLongLong(), organisation);
    c.organisation = organisation;
    c.patient = c.total - organisation;
    return dispensing::CorrectLine(conn(), kOwner, rid, c, nullptr, correcting);
  }

  static constexpr qint64 kOwner = 7;
  qint64 correcting = 0;  // the sale whose correction is loaded
  qint64 drug = 0, other = 0, added = 0;
};

void PrintTo(const ClaimedSale::Stored& s, std::ostream* os) {
  *os << s.count.toStdString() << " " << s.organisation << "/" << s.insured << "/" << s.total << " "
      << s.code.toStdString() << " " << s.mark.toStdString() << " @" << s.unitPrice;
}

TEST_P(ClaimedSale, TheRegistrationKeepsWhatTheInsurerConfirmedWithTheSale) {
  for (const Insurer& k : kInsurers) {
    SCOPED_TRACE(k.name);
    const qint64 number = sell(k);
    db::Query q(conn(), "SELECT \"SERVICE\", \"IDENTIFIER\", \"COD1\", \"GENERIC\", \"NAMBER\", \"SAHMSA\", \"SAHMBE\", "
                        "\"TOTAL\" FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ?");
    q.add(number).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), k.service);
    EXPECT_EQ(q.value(1).toString(), k.identifier);
    EXPECT_EQ(q.value(2).toLongLong(), drug);
    EXPECT_EQ(q.value(3).toString(), "10001");
    EXPECT_EQ(common::Quantity::FromVariant(q.value(4)).valueOr({}).toString(), "2");
    EXPECT_EQ(q.value(5).toLongLong(), k.organisation);
    EXPECT_EQ(q.value(6).toLongLong(), k.insured);
    EXPECT_EQ(q.value(7).toLongLong(), 24000);
    EXPECT_FALSE(q.next()) << "one row per confirmed line";
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"HANDED_BACK_SHARE\" WHERE \"OPRUID\" = ?", {kOwner}), 0);
  }
}

// Every correction of a claimed sale through the archive: the drug's lines carry at most
// what was confirmed, other goods added claim nothing, and a refusal stores nothing.
TEST_P(ClaimedSale, ACorrectionPricesTheConfirmedGoodsFromTheConfirmation) {
  using Lines = std::vector<Stored>;
  struct Case {
    const char* what;
    std::function<void(ClaimedSale&)> change;
    bool otherSaleType;
    bool refused;
    // Expected for the insurer's confirmation (o organisation, i insured).
    std::function<Lines(common::Rials o, common::Rials i, const QString& id)> drugLines;
    std::function<Lines()> otherLines;
    Lines addedLines = {};  // the goods the sale did not have
  };
  const QString kDot = QStringLiteral(".");
  const QString kIns = dispensing::kInsured;
  // The insured lines store the unit price the insurer confirmed (12,000), as the counter
  // stores it, whatever the goods' own price (42,750 since the sale).
  const auto keptOther = [&] { return Lines{{"1", 0, 5000, 5000, kDot, dispensing::kNonInsured, 5000}}; };
  const auto whole = [&](common::Rials o, common::Rials i, const QString& id) {
    return Lines{{"2", o, i, 24000, id, kIns, 12000}};
  };
  const Case cases[] = {
      {"count below", [](ClaimedSale& t) { t.setCount(t.drug, "1"); }, false, false,
       [&](common::Rials o, common::Rials, const QString& id) {
         const common::Rials half = common::ShareOfCountHalfEven(o, common::Quantity::Whole(1), common::Quantity::Whole(2));
         return Lines{{"1", half, 12000 - half, 12000, id, kIns, 12000}};
       },
       keptOther},
      {"count equal, the line entered again", [](ClaimedSale& t) { t.setCount(t.drug, "2"); }, false, false, whole,
       keptOther},
      {"count equal", [](ClaimedSale&) {}, false, false, whole, keptOther},
      {"count above", [](ClaimedSale& t) { t.setCount(t.drug, "3"); }, false, true, whole, keptOther},
      {"a new line", [](ClaimedSale& t) { t.line(3, t.added, "6", 60000, 42000, QStringLiteral("HI2020")); }, false,
       false, whole, keptOther, Lines{{"6", 0, 0, 60000, kDot, dispensing::kNonInsured, 10000}}},
      {"a deleted line",
       [](ClaimedSale& t) {
         t.conn().exec("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?", {kOwner, t.drug});
       },
       false, false, [](common::Rials, common::Rials, const QString&) { return Lines{}; }, keptOther},
      {"a second line of the confirmed item",
       [](ClaimedSale& t) {
         t.setCount(t.drug, "1");
         t.line(3, t.drug, "1", 12000, 8400, QStringLiteral("."));
       },
       false, false,
       [&](common::Rials o, common::Rials, const QString& id) {
         const common::Rials half = common::ShareOfCountHalfEven(o, common::Quantity::Whole(1), common::Quantity::Whole(2));
         return Lines{{"1", half, 12000 - half, 12000, id, kIns, 12000},
                      {"1", o - half, 12000 - (o - half), 12000, id, kIns, 12000}};
       },
       keptOther},
      {"a second line above the confirmed count",
       [](ClaimedSale& t) { t.line(3, t.drug, "1", 12000, 8400, QStringLiteral(".")); }, false, true, whole,
       keptOther},
      {"the sale type changed", [](ClaimedSale&) {}, true, true, whole, keptOther},
      {"an organisation share typed on the line outside insurance",
       [](ClaimedSale& t) {
         EXPECT_EQ(t.typeShare(t.other, 3000), dispensing::LineCorrectionStatus::kNotInsurersLine);
       },
       false, false, whole, keptOther},
      {"an insured line of goods the insurer did not confirm, an organisation share typed on it",
       [](ClaimedSale& t) {
         t.line(3, t.added, "6", 60000, 0, QStringLiteral("."));
         EXPECT_EQ(t.typeShare(t.added, 42000), dispensing::LineCorrectionStatus::kNotInsurersLine);
       },
       false, false, whole, keptOther, Lines{{"6", 0, 0, 60000, kDot, dispensing::kNonInsured, 10000}}},
      {"an organisation share typed over the confirmed line",
       [](ClaimedSale& t) { t.typeShare(t.drug, 20000); }, false, false, whole, keptOther},
  };
  for (const Insurer& k : kInsurers)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ": " + c.what);
      testsupport::DeleteRegisteredPrescriptions(conn());
      db::ClearOperatorRows(conn(), "C", kOwner);
      conn().exec("UPDATE \"D\" SET \"SALE\" = ?, \"SALE1\" = ? WHERE \"COD1\" = ?", {12000, "12000", drug});
      const qint64 number = sell(k);
      // The goods' price rises after the sale.
      conn().exec("UPDATE \"D\" SET \"SALE\" = ?, \"SALE1\" = ? WHERE \"COD1\" = ?", {42750, "42750", drug});
      const dispensing::archive::LoadedPrescription p = edit(number);
      ASSERT_TRUE(p.found);
      correcting = number;
      c.change(*this);
      const EditResult r = correct(p, c.otherSaleType ? k.otherSaleType : k.saleType);
      if (c.refused) {
        EXPECT_EQ(r.status, EditStatus::kRefused);
        EXPECT_FALSE(r.message.isEmpty());
        if (c.otherSaleType) EXPECT_EQ(r.message, dispensing::kClaimedSaleTypeRefused.arg(k.otherSaleType, k.identifier));
        else {
          // The confirmed item, its count and what the lines before left of it.
          const auto refusal = [](int left) {
            return QStringLiteral("«AMOXICILLIN 500MG»: ") +
                   dispensing::ItemFullRefusal(QStringLiteral("10001"), common::Quantity::Whole(2), common::Quantity::Whole(left));
          };
          EXPECT_TRUE(r.message == refusal(2) || r.message == refusal(0)) << r.message.toStdString();
        }
      } else {
        ASSERT_TRUE(r.done()) << r.message.toStdString();
      }
      EXPECT_EQ(stored(number, drug), c.drugLines(k.organisation, k.insured, k.identifier));
      EXPECT_EQ(stored(number, other), c.otherLines());
      EXPECT_EQ(stored(number, added), c.refused ? Lines{} : c.addedLines);
      // The header claims what its lines do, never more than the insurer confirmed.
      EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C2\" WHERE \"NUMFA\" = ?", {number}).toLongLong(),
                conn().scalar("SELECT SUM(\"SAHMSA\") FROM \"C22\" WHERE \"NUMFA\" = ?", {number}).toLongLong());
      ASSERT_TRUE(dispensing::SaleClaiming(conn(), k.service, k.identifier));
      EXPECT_EQ(dispensing::SaleClaiming(conn(), k.service, k.identifier)->number, number);
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ?", {number}), 1);
      dispensing::archive::DiscardEdit(conn(), kOwner);
    }
}

// Deleted with F3, the sale takes its confirmed lines with it, and the prescription
// handed back again is sold anew with its own.
// A line outside insurance entered before the hand-back carries the prescription's code
// (the hand-back stamps every line that had none) and claims nothing: a correction that
// changes nothing leaves it, code and all, as the sale has it; changed, it claims nothing
// and carries no code.
TEST_P(ClaimedSale, ACorrectionLeavesALineOutsideInsuranceAsRegisteredWhenNothingChanged) {
  for (const Insurer& k : kInsurers) {
    SCOPED_TRACE(k.name);
    testsupport::DeleteRegisteredPrescriptions(conn());
    db::ClearOperatorRows(conn(), "C", kOwner);
    const dispensing::ConfirmedShare s = testsupport::ConfirmedGoods(drug, 2)
                                             .shares(k.organisation, k.insured, 24000)
                                             .unitPrice(12000)
                                             .line(1, QStringLiteral("10001"));
    dispensing::RecordHandBack(conn(), kOwner, {k.origin, k.identifier, {s}});
    line(1, added, "1", 5000, 0, k.identifier, dispensing::kNonInsured);
    line(2, drug, "2", 24000, k.organisation, k.identifier);
    const RegistrationResult r = RegisterPrescription(conn(), header(k.saleType));
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
    const std::vector<Stored> outside = stored(r.number, added), insured = stored(r.number, drug);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].code, k.identifier);

    ASSERT_TRUE(correct(edit(r.number), k.saleType).done());
    EXPECT_EQ(stored(r.number, added), outside);
    EXPECT_EQ(stored(r.number, drug), insured);

    const dispensing::archive::LoadedPrescription again = edit(r.number);
    setCount(added, "2");
    ASSERT_TRUE(correct(again, k.saleType).done());
    const std::vector<Stored> changed = stored(r.number, added);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].count, "2");
    EXPECT_EQ(changed[0].organisation, 0);
    EXPECT_EQ(changed[0].code, ".");
    EXPECT_EQ(stored(r.number, drug), insured);
  }
}

TEST_P(ClaimedSale, TheSaleDeletedTakesItsConfirmedLinesWithIt) {
  for (const Insurer& k : kInsurers) {
    SCOPED_TRACE(k.name);
    const qint64 number = sell(k);
    const dispensing::archive::LoadedPrescription p = dispensing::archive::ReadPrescription(conn(), number);
    ASSERT_TRUE(dispensing::archive::DeletePrescription(
                    conn(), {number, p.editNo, QStringLiteral("مدير"), QStringLiteral("1405/09/21"), QStringLiteral("11:00:00")})
                    .done());
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ?", {number}), 0);
    EXPECT_FALSE(dispensing::SaleClaiming(conn(), k.service, k.identifier));
    db::ClearOperatorRows(conn(), "C", kOwner);
    const qint64 again = sell(k);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ?", {again}), 1);
  }
}

// The sales claimed before the confirmed lines were kept: the upgrade takes them from the
// confirmation the journal holds (rounded as the hand-back rounds), or, where it holds no
// lines, from the sale's own lines; a correction then prices from them.
TEST_P(ClaimedSale, TheUpgradeKeepsTheConfirmedLinesOfEarlierSalesAndACorrectionUsesThem) {
  std::vector<db::Migration> before;
  for (const db::Migration& m : migrations())
    if (!(m.module == QLatin1String(kModule) && m.version >= 10)) before.push_back(m);
  testsupport::TestDatabase old(GetParam(), before);
  auto cn = old.connect();
  db::UpgradeSchema(*cn, before);
  ASSERT_FALSE(db::TableNames(*cn).contains(QStringLiteral("SALE_CLAIM_LINE")));
  ASSERT_EQ(StoreFees(*cn), QString());
  const qint64 amoxi = Goods(*cn, "AMOXICILLIN 500MG", "10001", 12000);
  const auto applied = [&](const QString& service, const QString& operation, const QString& key,
                           const QString& identifier, const QString& answer) {
    const qint64 id = journal::Begin(*cn, service, operation, key, 7);
    journal::Accept(*cn, id, identifier, answer);
    db::Transaction tx(*cn);
    ASSERT_TRUE(journal::MarkApplied(*cn, id));
    tx.commit();
  };
  applied(dispensing::kHealthInsurerService, "confirmation", "HI2020", "1",
          "{\"sequenceNumber\":1,\"lines\":[{\"genericCode\":\"10001\",\"irc\":\"\",\"covered\":\"2\","
          "\"organisationShare\":\"98000.5\",\"unitPrice\":\"70000\",\"insuredShare\":\"41999.5\",\"total\":\"140000\"}]}");
  applied(dispensing::kSocialSecurityService, "registration", "HEAD-1", "SIM-R-1",
          "{\"answer\":{},\"items\":[{\"DrugCode\":\"10001\",\"RequestedCount\":\"2\",\"UnitItemPrice\":\"12000\","
          "\"SumIsnotePatient\":\"17500\"}],\"saved\":{\"requestId\":\"SIM-R-1\"}}");
  // HI1001: confirmed before the journal kept the lines; its stored line is its ceiling.
  applied(dispensing::kHealthInsurerService, "confirmation", "HI1001", "2", "{\"sequenceNumber\":2}");
  const struct {
    qint64 number;
    const char* service;
    const char* identifier;
    const char* saleType;
    common::Rials total, organisation;
  } sales[] = {{11, "health_insurer", "HI2020", "خدمات درماني -كاركنان دولت", 140000, 98000},
               {12, "social_security", "SIM-R-1", "تامين اجتماعي-بيماران عادي", 24000, 17500},
               {13, "health_insurer", "HI1001", "خدمات درماني -كاركنان دولت", 24000, 16800}};
  for (const auto& s : sales) {
    cn->exec("INSERT INTO \"C2\" (\"NUMFA\", \"SHOMAR\", \"NOEFRO\", \"TARIKS\", \"EDITNO\") VALUES (?, ?, ?, '1405/01/10', 0)",
             {s.number, s.number, QString::fromUtf8(s.saleType)});
    cn->exec("INSERT INTO \"C22\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"SALE\", \"SALTOT\", "
             "\"SALE1T\", \"SAHMSA\", \"SAHMBE\", \"AKHTEL\", \"SATOTM\", \"GROHKA\", \"ARTICL\", \"MOSHAB\", \"DOZ1\", "
             "\"TARIKH\") VALUES (?, 1, ?, 'AMOXICILLIN 500MG', 2, ?, ?, ?, ?, ?, 0, 0, ?, ?, '-', ?, '1405/01/10')",
             {s.number, amoxi, s.total / 2, s.total, QString::number(s.total), s.organisation,
              s.total - s.organisation, QStringLiteral("دارو"), dispensing::kInsured, QString::fromLatin1(s.identifier)});
    cn->exec("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") VALUES (?, ?, ?)",
             {QString::fromLatin1(s.service), QString::fromLatin1(s.identifier), s.number});
  }
  db::UpgradeSchema(*cn, migrations());
  for (const auto& s : sales) {
    SCOPED_TRACE(s.identifier);
    db::Query q(*cn, "SELECT \"COD1\", \"GENERIC\", \"NAMBER\", \"SAHMSA\", \"TOTAL\" FROM \"SALE_CLAIM_LINE\" "
                     "WHERE \"NUMFA\" = ? AND \"SERVICE\" = ? AND \"IDENTIFIER\" = ?");
    q.add(s.number).add(QString::fromLatin1(s.service)).add(QString::fromLatin1(s.identifier)).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), amoxi);
    EXPECT_EQ(q.value(1).toString(), "10001");
    EXPECT_EQ(common::Quantity::FromVariant(q.value(2)).valueOr({}).toString(), "2");
    // 98000.5 as the hand-back rounds it: to the even neighbour.
    EXPECT_EQ(q.value(3).toLongLong(), s.organisation);
    EXPECT_EQ(q.value(4).toLongLong(), s.total);
    EXPECT_FALSE(q.next());
  }
  EXPECT_EQ(dispensing::ConfirmedWhole("98000.5"), 98000);
  EXPECT_EQ(dispensing::ConfirmedWhole("98001.5"), 98002);

  // Corrected, the sale from before claims no more than its record.
  for (const auto& s : sales) {
    SCOPED_TRACE(s.identifier);
    const dispensing::archive::LoadedPrescription p =
        dispensing::archive::LoadPrescription(*cn, s.number, kOwner, QStringLiteral("مينا کريمي"),
                                              dispensing::archive::LoadMode::kEdit);
    ASSERT_TRUE(p.found);
    cn->exec("UPDATE \"C\" SET \"NAMBER\" = 3, \"SAHMSA\" = 0 WHERE \"OPRUID\" = ?", {kOwner});
    dispensing::archive::ReRegistration e;
    e.number = s.number;
    e.loadedEditNo = p.editNo;
    e.header = header(QString::fromUtf8(s.saleType));
    const EditResult above = dispensing::archive::ReRegisterPrescription(*cn, e);
    EXPECT_EQ(above.status, EditStatus::kRefused);
    cn->exec("UPDATE \"C\" SET \"NAMBER\" = 2 WHERE \"OPRUID\" = ?", {kOwner});
    const EditResult r = dispensing::archive::ReRegisterPrescription(*cn, e);
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    EXPECT_EQ(cn->scalar("SELECT \"SAHMSA\" FROM \"C22\" WHERE \"NUMFA\" = ?", {s.number}).toLongLong(), s.organisation);
  }
  // The earlier sales as staged above: headers without their totals, lines whose stock was
  // never moved.
  old.expectAuditFindings({QStringLiteral("C2 NUMFA 11: JAMBAH (the sum of its lines' SALTOT less the similar drugs') is 0, expected 140000"),
                           QStringLiteral("C2 NUMFA 11: SAHMBE (the sum of its lines' SAHMBE) is 0, expected 42000"),
                           QStringLiteral("C2 NUMFA 11: SAHMSA (the sum of its lines' SAHMSA) is 0, expected 98000"),
                           QStringLiteral("C2 NUMFA 12: JAMBAH (the sum of its lines' SALTOT less the similar drugs') is 0, expected 24000"),
                           QStringLiteral("C2 NUMFA 12: SAHMBE (the sum of its lines' SAHMBE) is 0, expected 6500"),
                           QStringLiteral("C2 NUMFA 12: SAHMSA (the sum of its lines' SAHMSA) is 0, expected 17500"),
                           QStringLiteral("C2 NUMFA 13: JAMBAH (the sum of its lines' SALTOT less the similar drugs') is 0, expected 24000"),
                           QStringLiteral("C2 NUMFA 13: SAHMBE (the sum of its lines' SAHMBE) is 0, expected 7200"),
                           QStringLiteral("C2 NUMFA 13: SAHMSA (the sum of its lines' SAHMSA) is 0, expected 16800"),
                           QStringLiteral("D COD1 %1: SUPDRU (the moves of its documents and recorded changes) is 100, expected 94").arg(amoxi)});
}

// At the counter, with the prescription in hand: a sale of another insurer's or a free
// sale type is refused, so is a line of the confirmed goods entered with the panel put
// away; the sale of its own sale type claims it, and a second hand-back is refused.
TEST_P(ClaimedSale, ASaleWithThePrescriptionInHandIsOfItsInsurerAndPricesTheConfirmedGoodsFromIt) {
  for (const Insurer& k : kInsurers) {
    SCOPED_TRACE(k.name);
    handBackInHand(k);
    for (const QString& saleType : {k.otherSaleType, dispensing::sale_type::kOtc, dispensing::sale_type::kFreePrescription}) {
      line(1, drug, "2", 24000, k.organisation, k.identifier);
      const RegistrationResult r = RegisterPrescription(conn(), header(saleType));
      EXPECT_EQ(r.status, RegistrationStatus::kSaleTypeNotOfHandBack) << saleType.toStdString();
      EXPECT_EQ(r.message, dispensing::kSaleTypeNotOfHandBack.arg(saleType, k.identifier));
      db::ClearOperatorRows(conn(), "C", kOwner);
    }
    // The panel put away («پنهان»): the drug priced by the formula, with no code.
    line(1, drug, "2", 24000, 16800, QStringLiteral("."));
    RegistrationResult r = RegisterPrescription(conn(), header(k.saleType));
    EXPECT_EQ(r.status, RegistrationStatus::kLineNotPricedFromConfirmation);
    EXPECT_EQ(r.message, dispensing::kLineNotPricedFromConfirmation.arg("AMOXICILLIN 500MG", k.identifier));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"C2\""), 0);
    // The units beyond the confirmed count, non-insured, are no line of the insurer's.
    db::ClearOperatorRows(conn(), "C", kOwner);
    line(1, drug, "2", 24000, k.organisation, k.identifier);
    line(2, drug, "1", 12000, 0, QStringLiteral("."), dispensing::kNonInsured);
    r = RegisterPrescription(conn(), header(k.saleType));
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
    EXPECT_EQ(dispensing::SaleClaiming(conn(), k.service, k.identifier)->number, r.number);
    EXPECT_FALSE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner));
  }
}

// At the counter, with the prescription in hand: an insured line of goods the insurer did
// not confirm at all, as the line entry writes it (the prescription's identifier, priced by
// the ordinary rules with an organisation share), is refused and nothing is written; the
// same line sold outside insurance registers, and the sale claims no more than the
// confirmation.
TEST_P(ClaimedSale, AnInsuredLineOfGoodsTheInsurerDidNotConfirmIsRefused) {
  for (const Insurer& k : kInsurers) {
    SCOPED_TRACE(k.name);
    handBackInHand(k);
    line(1, drug, "2", 24000, k.organisation, k.identifier);
    line(2, other, "1", 5000, 3500, k.identifier);
    RegistrationResult r = RegisterPrescription(conn(), header(k.saleType));
    EXPECT_EQ(r.status, RegistrationStatus::kLineNotInConfirmation);
    EXPECT_EQ(r.message, dispensing::kLineNotInConfirmation.arg("VITAMIN C", k.identifier));
    EXPECT_EQ(r.number, 0);
    for (const char* table : {"C2", "C22", "SALE_CLAIM", "SALE_CLAIM_LINE"})
      EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))), 0) << table;
    EXPECT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner)) << "the prescription stays in hand";
    // The same goods sold outside insurance: the patient pays them whole.
    conn().exec("UPDATE \"C\" SET \"ARTICL\" = ?, \"SAHMSA\" = 0, \"SAHMBE\" = \"SALTOT\" WHERE \"OPRUID\" = ? "
                "AND \"COD1\" = ?",
                {dispensing::kNonInsured, kOwner, other});
    r = RegisterPrescription(conn(), header(k.saleType));
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
    EXPECT_EQ(dispensing::SaleClaiming(conn(), k.service, k.identifier)->number, r.number);
    EXPECT_EQ(stored(r.number, other), (std::vector<Stored>{{"1", 0, 5000, 5000, k.identifier, dispensing::kNonInsured, 5000}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?", {r.number, other}), 0);
    EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C2\" WHERE \"NUMFA\" = ?", {r.number}).toLongLong(), k.organisation);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ClaimedSale, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace claimedcorrection
