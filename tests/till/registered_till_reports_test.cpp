// The till's figures read from prescriptions the program itself registered: the lines
// entered as the dispensing screen enters them, the prescriptions registered by the
// service its F1 calls, then booked at the till by the services its keys call (cash,
// card, a customer return paid back, one left waiting).  No prescription row is written
// here by hand; the till's totals and its two reports are compared with the payables
// registered.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/money.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/core/pos_answer.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"
#include "till/core/till_reports.h"
#include "till/core/till_schema.h"

namespace registered_till_reports {

using namespace till;

const QString kDay = QStringLiteral("1403/08/20");
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn100 = QStringLiteral("مرجوعي100");
const QString kOperator = testsupport::kLongOperatorName;
constexpr qint64 kOwner = 7;
constexpr qint64 kCashier = 9;

class RegisteredTillReports : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 till::TillMigrations(), dispensing::archive::ArchiveMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"},   {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},    {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
        {FeeSetting::kDR2, "100000"},      {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
        {FeeSetting::kKAMTARKHAS, "3000"}, {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
        {FeeSetting::kCAFOTC, "0.1"},      {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
    amoxi = testsupport::InsertGoods(conn(),
                          {{"NAME1", "AMOXI"}, {"FORM", "TAB"}, {"DOZ", "500"}, {"GROHKA", QStringLiteral("دارو")},
                           {"USABLE", goods::kUsableYes}, {"ARTICL", dispensing::kInsured}, {"SALE1", 20000},
                           {"SUPDRU", "100"}, {"SUPPLY", "100"}, {"DRTOTA", "100"}},
                          QStringLiteral("COD1"))
                .toLongLong();
  }

  // One covered line entered as the line panel enters it (the organisation's 70 %), then
  // the prescription registered as F1 registers it; its registered payable and number.
  TillRow dispense(const QString& saleType, const char* count, const QString& time,
                  std::optional<common::Rials> cardCharged = std::nullopt,
                  dispensing::header::RegistrationHeader h = {}) {
    dispensing::LineDraft d;
    d.cod1 = QString::number(amoxi);
    d.name1 = QStringLiteral("AMOXI");
    d.sale1 = d.shownApproved = d.unitPrice = QStringLiteral("20000");
    d.goodsCondition = d.mark = dispensing::kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), 20000);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
    d.orgShare = dispensing::AmountText(s.organisation);
    d.insuredShare = dispensing::AmountText(s.insured);
    EXPECT_EQ(dispensing::AddLine(conn(), {kOwner, kOperator}, d, {}).status, dispensing::AddLineStatus::Added);

    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.date = kDay;
    h.time = time;
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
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
    if (cardCharged) {  // the card's payment kind, and the amount the terminal charged
      h.paymentKind = dispensing::header::PaymentKindLetter(dispensing::header::PaymentKind::kCard);
      h.cardCharged = cardCharged;
    }
    const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    // The till's row as its list shows it.
    const std::optional<TillRow> row =
        FindTillRowByNumber(conn(), kDay, conn().scalar("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?",
                                                        {r.number}).toString());
    EXPECT_TRUE(row.has_value());
    return row.value_or(TillRow{});
  }

  TillStamp stamp(const QString& time) { return {kDay, time, QStringLiteral("مريم"), QStringLiteral("احمدي"), kCashier}; }

  qint64 amoxi = 0;
};

// Five prescriptions: two paid in cash, one by card, a customer return paid back at the
// till, one left waiting.  The till's totals and both reports read what was registered.
TEST_P(RegisteredTillReports, TotalsAndReportsReadTheBookedPrescriptions) {
  const TillRow cash1 = dispense(kInsuredSale, "4", "09:00:00");
  const TillRow cash2 = dispense(kInsuredSale, "2", "09:30:00");
  const TillRow card = dispense(kInsuredSale, "3", "10:00:00");
  const TillRow back = dispense(kReturn100, "1", "10:30:00");
  const TillRow waiting = dispense(kInsuredSale, "5", "11:00:00");
  const TillRow waitingBack = dispense(kReturn100, "2", "11:30:00");
  for (const TillRow* r : {&cash1, &cash2, &card, &back, &waiting, &waitingBack}) {
    ASSERT_GT(r->payable, 0);
    ASSERT_EQ(r->status, kWaiting);
  }
  ASSERT_TRUE(BookReceived(conn(), cash1, stamp("12:00:00")).booked());
  ASSERT_TRUE(BookReceived(conn(), cash2, stamp("12:01:00")).booked());
  ASSERT_TRUE(BookNonCash(conn(), card, stamp("12:02:00")).booked());
  ASSERT_TRUE(BookReceived(conn(), back, stamp("12:03:00")).booked());

  // " محاسبه" over the day: the received in cash and those waiting, each sum what the
  // till takes in (a customer return's payable paid back, taken off), the returns' count
  // and sum beside it; the card payment in neither.
  TillSearchTexts day;
  day.date = kDay;
  const TillTotals totals = ComputeTillTotals(conn(), day);
  EXPECT_EQ(totals.receivedCount, 3);
  EXPECT_EQ(totals.receivedSum, cash1.payable + cash2.payable - back.payable);
  EXPECT_EQ(totals.receivedReturns, 1);
  EXPECT_EQ(totals.receivedReturnsSum, back.payable);
  EXPECT_EQ(totals.waitingCount, 2);
  EXPECT_EQ(totals.waitingSum, waiting.payable - waitingBack.payable);
  EXPECT_EQ(totals.waitingReturns, 1);
  EXPECT_EQ(totals.waitingReturnsSum, waitingBack.payable);

  struct Case {
    TillReportKind kind;
    std::map<qint64, common::Rials> rows;  // number, payable
    common::Rials returns;
  };
  const Case cases[] = {
      {TillReportKind::kReceipts,
       {{cash1.number, cash1.payable}, {cash2.number, cash2.payable}, {back.number, back.payable}},
       back.payable},
      {TillReportKind::kNonCash, {{card.number, card.payable}}, 0},
  };
  for (const Case& c : cases) {
    TillReportQuery q;
    q.kind = c.kind;
    q.from = q.to = kDay;
    q.cashierId = kCashier;
    ASSERT_TRUE(CheckTillReport(q).isEmpty());
    const TillStatement s = TillReportStatement(q);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [n, v] : s.binds) ds.bind(n, v);
    ds.open();
    std::map<qint64, common::Rials> listed;
    for (bool ok = ds.first(); ok; ok = ds.next())
      listed[ds.value("SHOMAR").toLongLong()] = ds.value("GHABEL").toLongLong();
    EXPECT_EQ(listed, c.rows) << TillReportCode(c.kind).toStdString();
    EXPECT_EQ(TillReportReturnsOf(ds), c.returns) << TillReportCode(c.kind).toStdString();
    EXPECT_EQ(TillReportReturnsSum(conn(), q), c.returns) << TillReportCode(c.kind).toStdString();
    // On paper a return is money paid back: the list's total is what the till took in.
    for (const char* id : {"S/E-EN1", "S/E-EN2", "S/E1-EN2"}) {
      const printing::ReportLayout* layout = printing::Reports().find(QString::fromLatin1(id));
      ASSERT_NE(layout, nullptr) << id;
      printing::ReportData printed;
      printed.columns = ds.fieldNames();
      for (bool ok = ds.first(); ok; ok = ds.next()) {
        QVector<QVariant> row;
        for (const QString& column : printed.columns) row.append(ds.value(column));
        printed.rows.append(row);
      }
      printing::NegateRows(*layout, printed);
      common::Rials total = 0;
      for (int r = 0; r < printed.rows.size(); ++r) total += printed.value(r, QStringLiteral("GHABEL")).toLongLong();
      common::Rials expected = 0;
      for (const auto& [n, v] : c.rows) expected += n == back.number ? -v : v;
      EXPECT_EQ(total, expected) << id << " over " << TillReportCode(c.kind).toStdString();
    }
  }
}

// Paid prescriptions deleted from the archive: the deletion log keeps each one's till
// status and stamps, " محاسبه" shows those received in cash and deleted since as a figure
// of its own (the received figures count what is still registered), and the card payment
// that booked one is marked with the deletion.
TEST_P(RegisteredTillReports, APaidPrescriptionDeletedStaysInTheTillsFigures) {
  const TillRow kept = dispense(kInsuredSale, "3", "09:00:00");
  const TillRow cash = dispense(kInsuredSale, "4", "09:30:00");
  const TillRow back = dispense(kReturn100, "1", "10:00:00");
  const TillRow card = dispense(kInsuredSale, "2", "10:30:00");
  for (const TillRow* r : {&kept, &cash, &back}) ASSERT_TRUE(BookReceived(conn(), *r, stamp("12:00:00")).booked());
  const qint64 record = RecordRequest(conn(), {kDay, "12:05:00", testsupport::kLongWorkstation, "ملت", 0, "till", 1, card.payable, 0, kCashier});
  TPosEventArgs answer(AnswerKind::kPayment);
  answer.SetResponse(QStringLiteral("00,0,%1,998877665544").arg(card.payable));
  RecordAnswer(conn(), record, "12:05:09", answer);
  ASSERT_TRUE(BookCharge(conn(), {record, card.payable, "998877665544"}, {card}, stamp("12:05:10")).notBooked.empty());

  const QString deletedBy = QStringLiteral("رضا کريمي");
  for (const TillRow* r : {&cash, &back, &card}) {
    const dispensing::archive::EditResult d = dispensing::archive::DeletePrescription(
        conn(), {r->key, r->editCount, deletedBy, kDay, QStringLiteral("13:00:00")});
    ASSERT_TRUE(d.done()) << d.message.toStdString();
  }
  db::Query log(conn(), "SELECT \"SHOMAR\", \"DRYFT\", \"SANDOGTAREKH\", \"SANDOGSAAT\", \"SANDOGOPRATOR\", "
                        "\"SANDOGSAATEND\", \"GHABEL\" FROM \"ZC2\" ORDER BY \"SHOMAR\"");
  log.exec();
  std::map<qint64, QString> logged;
  while (log.next())
    logged[log.value(0).toLongLong()] = QStringList{log.value(1).toString(), log.value(2).toString(), log.value(3).toString(),
                                                    log.value(4).toString(), log.value(5).toString(),
                                                    log.value(6).toString()}
                                            .join(' ');
  const auto stamped = [](const QString& status, const QString& time, const TillRow& r) {
    return QStringList{status, kDay, time, QStringLiteral("مريم"), QStringLiteral("احمدي"), QString::number(r.payable)}.join(' ');
  };
  EXPECT_EQ(logged, (std::map<qint64, QString>{{cash.number, stamped("$", "12:00:00", cash)},
                                                {back.number, stamped("$", "12:00:00", back)},
                                                {card.number, stamped("N", "12:05:10", card)}}));

  TillSearchTexts day;
  day.date = kDay;
  const TillTotals totals = ComputeTillTotals(conn(), day);
  EXPECT_EQ(totals.receivedCount, 1);
  EXPECT_EQ(totals.receivedSum, kept.payable);
  EXPECT_EQ(totals.deletedCount, 2);
  EXPECT_EQ(totals.deletedSum, cash.payable - back.payable) << "a return's payable was paid back";

  EXPECT_EQ(conn().scalar("SELECT \"DELETEDMARK\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?", {record}).toString(),
            QStringLiteral("نسخه %1 در %2 توسط %3 حذف شد").arg(QString::number(card.number), kDay, deletedBy));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"SHOMAR\" = ? AND "
                          "\"MARK\" = 'booked'", {record, card.number}).toInt(), 1)
      << "the booking stays as it was made";
}

// A card charged at the dispensing screen for the payable before the prescription was
// registered: registered paid by it, the prescription carries the till's stamps of that
// moment, so that the non-cash report of the day and cashier lists it, and the charge is
// booked on it.
TEST_P(RegisteredTillReports, ACardChargedAtTheCounterIsInTheTillsReportOfItsCashier) {
  const common::Rials payable = dispense(kInsuredSale, "3", "09:00:00").payable;
  const qint64 record =
      RecordRequest(conn(), {kDay, "09:59:00", testsupport::kLongSecondWorkstation, "ملت", 0, "dispensing", 1, payable, 0, kOwner});
  TPosEventArgs answer(AnswerKind::kPayment);
  answer.SetResponse(QStringLiteral("00,0,%1,112233445566").arg(payable));
  RecordAnswer(conn(), record, "09:59:08", answer);
  const TillRow card = dispense(kInsuredSale, "3", "10:00:00", payable);
  ASSERT_EQ(card.status, kNonCash);
  RecordRegisteredCharge(conn(), {record, payable, "112233445566"}, card.number, stamp("10:00:01"));

  EXPECT_EQ(conn().scalar("SELECT \"SANDOGTAREKH\" || ' ' || \"SANDOGSAAT\" || ' ' || \"SANDOGOPRATOR\" || ' ' || "
                          "\"SANDOGSAATEND\" FROM \"C2\" WHERE \"NUMFA\" = ?", {card.key}).toString(),
            kDay + QStringLiteral(" 10:00:01 مريم احمدي"));
  TillReportQuery q;
  q.kind = TillReportKind::kNonCash;
  q.from = q.to = kDay;
  q.cashierId = kCashier;
  const TillStatement s = TillReportStatement(q);
  db::Dataset ds(&conn());
  ds.setSql(s.sql);
  for (const auto& [n, v] : s.binds) ds.bind(n, v);
  ds.open();
  std::map<qint64, common::Rials> listed;
  for (bool ok = ds.first(); ok; ok = ds.next()) listed[ds.value("SHOMAR").toLongLong()] = ds.value("GHABEL").toLongLong();
  EXPECT_EQ(listed, (std::map<qint64, common::Rials>{{card.number, payable}}));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"SHOMAR\" = ? AND "
                          "\"MARK\" = 'booked'", {record, card.number}).toInt(), 1);
}

// Paid at the counter: registered «نقدي» ("$"), or «پوز» ("N") with no charge, the
// prescription carries the till's stamps of its registration, its registering user the
// cashier, so that the day's totals and the receipts report of that cashier count the same
// prescriptions and the same sum, and the non-cash report lists the "N" one.
TEST_P(RegisteredTillReports, APrescriptionPaidAtTheCounterIsInTheTillsReportsOfItsCashier) {
  const auto paidAtCounter = [&](dispensing::header::PaymentKind kind, const QString& time) {
    dispensing::header::RegistrationHeader h;
    h.paymentKind = dispensing::header::PaymentKindLetter(kind);
    h.tillStamp = dispensing::header::RegistrationHeader::CounterPayment{kDay, time, QStringLiteral("مريم"),
                                                                        QStringLiteral("احمدي"), kCashier};
    return dispense(kInsuredSale, "3", time, std::nullopt, h);
  };
  const TillRow cash = paidAtCounter(dispensing::header::PaymentKind::kCash, "09:00:00");
  const TillRow card = paidAtCounter(dispensing::header::PaymentKind::kCard, "09:10:00");
  const TillRow paidAtTill = dispense(kInsuredSale, "2", "09:20:00");
  ASSERT_TRUE(BookReceived(conn(), paidAtTill, stamp("09:30:00")).booked());
  dispense(kInsuredSale, "1", "09:40:00");  // waiting
  ASSERT_EQ(cash.status, kReceived);
  ASSERT_EQ(card.status, kNonCash);
  EXPECT_EQ(conn().scalar("SELECT \"SANDOGTAREKH\" || ' ' || \"SANDOGSAAT\" || ' ' || \"SANDOGOPRATOR\" || ' ' || "
                          "\"SANDOGSAATEND\" FROM \"C2\" WHERE \"NUMFA\" = ?", {cash.key}).toString(),
            kDay + QStringLiteral(" 09:00:00 مريم احمدي"));
  TillSearchTexts day;
  day.date = kDay;
  const TillTotals totals = ComputeTillTotals(conn(), day);
  const auto listed = [&](TillReportKind kind) {
    TillReportQuery q;
    q.kind = kind;
    q.from = q.to = kDay;
    q.cashierId = kCashier;
    const TillStatement s = TillReportStatement(q);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [n, v] : s.binds) ds.bind(n, v);
    ds.open();
    std::map<qint64, common::Rials> rows;
    for (bool ok = ds.first(); ok; ok = ds.next()) rows[ds.value("SHOMAR").toLongLong()] = ds.value("GHABEL").toLongLong();
    return rows;
  };
  const std::map<qint64, common::Rials> receipts = listed(TillReportKind::kReceipts);
  EXPECT_EQ(receipts, (std::map<qint64, common::Rials>{{cash.number, cash.payable}, {paidAtTill.number, paidAtTill.payable}}));
  EXPECT_EQ(totals.receivedCount, qint64(receipts.size()));
  EXPECT_EQ(totals.receivedSum, cash.payable + paidAtTill.payable);
  EXPECT_EQ(listed(TillReportKind::kNonCash), (std::map<qint64, common::Rials>{{card.number, card.payable}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredTillReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_till_reports
