// Amounts added per work group, the removal of a fee row, the received and delivered
// marks (with the two screens racing on one row), and the reception's direct prints.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "clinic/core/fee_rows.h"
#include "clinic/core/receipts.h"
#include "clinic/reception_prints.h"
#include "db/query.h"
#include "printing/report_request.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;
using clinictest::kToday;

const QString kLab = QStringLiteral("آزمايشگاه");

class Receipts : public clinictest::ClinicTest {
 protected:
  void TearDown() override { SetReceiptStepHookForTesting({}); }
  WorkGroupAmount amount(qint64 admission, const QString& typed, const QString& group = kLab) {
    WorkGroupAmount a;
    a.admission = admission;
    a.workGroup = group;
    a.amount = typed;
    a.date = kToday;
    a.time = QStringLiteral("10:05:00");
    a.operatorName = QStringLiteral("حسن موسوي");
    return a;
  }
  // The removal of a fee row as the reception's list shows it now.
  FeeRowRemoval removal(qint64 feeRow, const QString& jobCode = QStringLiteral("2")) {
    FeeRowRemoval r;
    r.listed.key = feeRow;
    const QVariant admission = conn().scalar("SELECT \"PRIMAR\" FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?", {feeRow});
    if (admission.isValid() && !admission.isNull())
      for (const FeeRow& f : FeeRowsOf(conn(), admission.toLongLong()))
        if (f.key == feeRow) r.listed = f;
    r.jobCode = jobCode;
    r.date = kToday;
    r.time = QStringLiteral("10:30:00");
    r.operatorName = QStringLiteral("حسن موسوي");
    return r;
  }
  qint64 total(qint64 admission) {
    return conn().scalar("SELECT \"MABLAGHKOL\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toLongLong();
  }
  std::optional<FeeRow> rowOf(qint64 admission, const QString& group) {
    for (const FeeRow& f : FeeRowsOf(conn(), admission))
      if (f.workGroup == group && f.kind == FeeRowKind::kWorkGroup) return f;
    return std::nullopt;
  }
  qint64 addRow(qint64 admission, FeeRowKind kind, qint64 amount, const QString& group, QVariant time = {}) {
    QVariantMap row{{"PRIMAR", admission}, {"KIND", KindCode(kind)}, {"MABLAG", amount}, {"grohcar", group}};
    if (time.isValid()) row.insert("SAATS", time);
    return db::InsertRow(conn(), "PDARMANGAH", row, "PRIM").toLongLong();
  }
};

// The amounts as a table, each step on the admission the steps before left.
TEST_P(Receipts, AmountsAddedPerWorkGroup) {
  const qint64 key = admit().key;  // 20000, its registration row of the physician's group
  struct Step {
    const char* typed;
    const char* group;
    qint64 total;     // the admission's total after it
    qint64 rowAmount; // the group's added row after it
    int logged;       // amendment log rows after it
  };
  const Step steps[] = {
      {"50000", "آزمايشگاه", 70000, 50000, 0},  // a new laboratory row
      {"10000", "آزمايشگاه", 80000, 60000, 1},  // the row grows, logged as it was
      {"-5000", "آزمايشگاه", 75000, 55000, 2},  // a negative amount lowers both
      {" 3000 ", "اورژانس", 78000, 3000, 2},    // another group: a row of its own
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    const AmountResult r = AddWorkGroupAmount(conn(), amount(key, s.typed, QString::fromUtf8(s.group)));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.total, s.total);
    EXPECT_EQ(total(key), s.total);
    const auto row = rowOf(key, QString::fromUtf8(s.group));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->amount, s.rowAmount);
    EXPECT_EQ(row->time, kUntimedRow);
    EXPECT_EQ(row->delivered, kNoMark);
    EXPECT_EQ(count("ZPDARMANGAH1"), s.logged);
  }
  // The log holds the row as it was before the second addition.
  db::Query q(conn(), "SELECT \"MABLAG\", \"grohcar\", \"TARIKHHAZF\", \"SAATHAZF\", \"OPERATORHAZF\" "
                      "FROM \"ZPDARMANGAH1\" ORDER BY \"LOGID\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 50000);
  EXPECT_EQ(q.value(1).toString(), kLab);
  EXPECT_EQ(q.value(2).toString(), kToday);
  EXPECT_EQ(q.value(3).toString(), "10:05:00");
  EXPECT_EQ(q.value(4).toString(), "حسن موسوي");
  // The registration's row is never the one that grows.
  EXPECT_EQ(FeeRowsOf(conn(), key).front().amount, 20000);
}

TEST_P(Receipts, RefusedAmountsWriteNothing) {
  const qint64 key = admit().key;
  ASSERT_TRUE(AddWorkGroupAmount(conn(), amount(key, "50000")).ok());
  conn().exec("UPDATE \"PPDARMANGAH\" SET \"MABLAGHKOL\" = ? WHERE \"PRIMAR\" = ?",
              {std::numeric_limits<qint64>::max() - 10, key});
  const qint64 before = total(key);
  struct Case {
    const char* typed;
    const char* fee;
    AmountStatus status;
  };
  const Case cases[] = {
      {"1.5", "", AmountStatus::kBadAmount},
      {"50 000", "", AmountStatus::kBadAmount},
      {"abc", "", AmountStatus::kBadAmount},
      {"100", "2.5", AmountStatus::kBadAmount},  // the technical fee too, before anything
      {"11", "", AmountStatus::kBadAmount},      // past the largest total
      {"", "", AmountStatus::kNoAmount},
      {"   ", "", AmountStatus::kNoAmount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WorkGroupAmount a = amount(key, c.typed);
    a.technicalFee = c.fee;
    const AmountResult r = AddWorkGroupAmount(conn(), a);
    EXPECT_EQ(r.status, c.status);
    if (c.status == AmountStatus::kBadAmount) EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(total(key), before);
    EXPECT_EQ(rowOf(key, kLab)->amount, 50000);
    EXPECT_EQ(count("ZPDARMANGAH1"), 0);
  }
  // A vanished admission is said, not added to.
  EXPECT_EQ(AddWorkGroupAmount(conn(), amount(key + 1000, "5")).status, AmountStatus::kGone);
}

// "-" lowers what a work group took, never below nothing: each step on what the steps
// before left, a refusal said and nothing written.
TEST_P(Receipts, NoAmountGoesBelowZero) {
  const qint64 key = admit().key;  // 20000
  const QString emergency = QStringLiteral("اورژانس");
  struct Step {
    const char* typed;
    const QString* group;
    qint64 storedTotal;  // set before the step (0: as the steps before left it)
    bool added;
    qint64 total;                   // the admission's total after it
    std::optional<qint64> row;      // the group's row after it
  };
  const Step steps[] = {
      {"-1", &kLab, 0, false, 20000, std::nullopt},  // a group's first amount is no negative one
      {"0", &kLab, 0, true, 20000, 0},                // nothing: a row of nothing
      {"50000", &kLab, 0, true, 70000, 50000},
      {"-50001", &kLab, 0, false, 70000, 50000},      // the row below zero
      {"-50000", &kLab, 0, true, 20000, 0},           // down to nothing exactly
      {"30000", &emergency, 0, true, 50000, 30000},
      {"-20000", &emergency, 10000, false, 10000, 30000},  // the admission's total below zero
      {"-10000", &emergency, 10000, true, 0, 20000},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.typed) + " " + s.group->toStdString());
    if (s.storedTotal)
      conn().exec("UPDATE \"PPDARMANGAH\" SET \"MABLAGHKOL\" = ? WHERE \"PRIMAR\" = ?", {s.storedTotal, key});
    const int logged = count("ZPDARMANGAH1");
    const AmountResult r = AddWorkGroupAmount(conn(), amount(key, s.typed, *s.group));
    EXPECT_EQ(r.ok(), s.added);
    if (!s.added) {
      EXPECT_EQ(r.status, AmountStatus::kBadAmount);
      EXPECT_FALSE(r.message.isEmpty());
      EXPECT_EQ(count("ZPDARMANGAH1"), logged);
    }
    EXPECT_EQ(total(key), s.total);
    const auto row = rowOf(key, *s.group);
    EXPECT_EQ(row.has_value(), s.row.has_value());
    if (row && s.row) EXPECT_EQ(row->amount, *s.row);
  }
}

TEST_P(Receipts, AFailureAfterTheTotalRollsEverythingBack) {
  const qint64 key = admit().key;
  ASSERT_TRUE(AddWorkGroupAmount(conn(), amount(key, "50000")).ok());
  SetReceiptStepHookForTesting([](db::Connection&, ReceiptStep step) {
    if (step == ReceiptStep::kTotalRaised) throw std::runtime_error("injected");
  });
  for (const char* group : {"آزمايشگاه", "اورژانس"}) {  // an existing row, a new one
    EXPECT_THROW(AddWorkGroupAmount(conn(), amount(key, "10000", QString::fromUtf8(group))), std::runtime_error);
    EXPECT_EQ(total(key), 70000);
    EXPECT_EQ(rowOf(key, kLab)->amount, 50000);
    EXPECT_EQ(FeeRowsOf(conn(), key).size(), 2u);
    EXPECT_EQ(count("ZPDARMANGAH1"), 0);
  }
}

TEST_P(Receipts, WhichRowsCanBeRemoved) {
  const RegistrationResult reg = admit();
  const qint64 key = reg.key;
  const qint64 registration = FeeRowsOf(conn(), key).front().key;
  conn().exec("UPDATE \"PPDARMANGAH\" SET \"MABLAGHKOL\" = 500000 WHERE \"PRIMAR\" = ?", {key});
  const qint64 billing = addRow(key, FeeRowKind::kServices, 70000, kLab);  // a document's row, untimed
  const qint64 timed = addRow(key, FeeRowKind::kWorkGroup, 80000, kLab, QStringLiteral("10:00:00"));
  const qint64 emergency = addRow(key, FeeRowKind::kWorkGroup, 90000, kEmergencyGroup);
  const qint64 lab = addRow(key, FeeRowKind::kWorkGroup, 60000, kLab);
  struct Case {
    const char* what;
    qint64 row;
    const char* jobCode;
    RemovalStatus status;
    qint64 totalAfter;
  };
  const Case cases[] = {
      {"registration row", registration, "1", RemovalStatus::kNotRemovable, 500000},
      {"billing row", billing, "1", RemovalStatus::kNotRemovable, 500000},
      {"row with a time", timed, "1", RemovalStatus::kNotRemovable, 500000},
      {"emergency, job code 2", emergency, "2", RemovalStatus::kEmergencyLocked, 500000},
      {"emergency, job code 1", emergency, "1", RemovalStatus::kRemoved, 410000},
      {"laboratory", lab, "2", RemovalStatus::kRemoved, 350000},
      {"laboratory again", lab, "2", RemovalStatus::kGone, 350000},
  };
  int logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RemovalResult r = RemoveFeeRow(conn(), removal(c.row, QString::fromUtf8(c.jobCode)));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(total(key), c.totalAfter);
    if (r.ok()) {
      ++logged;
      EXPECT_EQ(r.total, c.totalAfter);
      EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?", {c.row}).toInt(), 0);
      db::Query q(conn(), "SELECT \"PRIMAR\", \"OPERATORHAZF\", \"SAATHAZF\" FROM \"ZPDARMANGAH\" WHERE \"PRIM\" = ?");
      q.add(c.row).exec();
      ASSERT_TRUE(q.next());
      EXPECT_EQ(q.value(0).toLongLong(), key);
      EXPECT_EQ(q.value(1).toString(), "حسن موسوي");
      EXPECT_EQ(q.value(2).toString(), "10:30:00");
    }
    EXPECT_EQ(count("ZPDARMANGAH"), logged);
  }
  EXPECT_EQ(FeeRowsOf(conn(), key).size(), 3u);
}

TEST_P(Receipts, AFailureAfterTheLogLeavesAllThree) {
  const qint64 key = admit().key;
  ASSERT_TRUE(AddWorkGroupAmount(conn(), amount(key, "50000")).ok());
  const qint64 lab = rowOf(key, kLab)->key;
  SetReceiptStepHookForTesting([](db::Connection&, ReceiptStep step) {
    if (step == ReceiptStep::kRowLogged) throw std::runtime_error("injected");
  });
  EXPECT_THROW(RemoveFeeRow(conn(), removal(lab)), std::runtime_error);
  EXPECT_EQ(count("ZPDARMANGAH"), 0);
  EXPECT_EQ(rowOf(key, kLab)->amount, 50000);
  EXPECT_EQ(total(key), 70000);
}

TEST_P(Receipts, MarksTestTheStoredOtherMark) {
  const qint64 key = admit().key;
  const qint64 row = FeeRowsOf(conn(), key).front().key;
  auto marks = [&] {
    const FeeRow f = FeeRowsOf(conn(), key).front();
    return std::make_pair(f.received, f.delivered);
  };
  EXPECT_FALSE(MarkDelivered(conn(), row, true));  // not received yet
  EXPECT_EQ(marks().second, kNoMark);
  EXPECT_TRUE(MarkReceived(conn(), row, true));
  EXPECT_TRUE(MarkDelivered(conn(), row, true));
  // Handed out: the received mark stays, whichever way it is pressed.
  EXPECT_FALSE(MarkReceived(conn(), row, false));
  EXPECT_EQ(marks(), std::make_pair(kReceivedMark, kDeliveredMark));
  EXPECT_TRUE(MarkDelivered(conn(), row, false));  // taken back always
  EXPECT_TRUE(MarkReceived(conn(), row, false));
  EXPECT_EQ(marks(), std::make_pair(kNoMark, kNoMark));

  EXPECT_EQ(SumOfFeeAmounts(conn(), key), 20000);
  EXPECT_EQ(SumOfFeeAmounts(conn(), key + 1000), std::nullopt);
}

// The cashier toggles the received mark while the dispensing screen hands the drugs out:
// a row is never left delivered but not received.
TEST_P(Receipts, ReceivedAndDeliveredRacingOnOneRow) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
  const qint64 key = admit().key;
  const qint64 row = FeeRowsOf(conn(), key).front().key;
  constexpr int kRounds = 300;
  std::latch start(2);
  std::atomic<bool> done{false};
  std::thread cashier([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) MarkReceived(*cn, row, i % 2 == 0);
    done = true;
  });
  std::thread dispensing([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    while (!done) {
      MarkDelivered(*cn, row, true);
      const FeeRow f = FeeRowsOf(*cn, key).front();
      if (f.delivered == kDeliveredMark) {
        EXPECT_EQ(f.received, kReceivedMark);
        MarkDelivered(*cn, row, false);
      }
    }
  });
  cashier.join();
  dispensing.join();
  const FeeRow f = FeeRowsOf(conn(), key).front();
  EXPECT_TRUE(f.delivered == kNoMark || f.received == kReceivedMark);
}

// Two receptions printing one after the other each print their own operator and date.
TEST_P(Receipts, EachPrintCarriesItsOwnHeader) {
  const qint64 key = admit().key;
  ASSERT_TRUE(AddWorkGroupAmount(conn(), amount(key, "50000")).ok());
  const qint64 lab = rowOf(key, kLab)->key;
  const ReceptionPrintHeader first{"داروخانه نمونه", "1405/09/22", "مريم احمدي"};
  const ReceptionPrintHeader second{"داروخانه نمونه", "1405/09/23", "حسن موسوي"};
  // Each reception on its own connection; nothing shared between them is written.
  auto other = testdb_->connect();
  const printing::ReportDocument docs[2] = {BuildReceptionPrint(conn(), ReceptionPrint::kReceipt, lab, first),
                                            BuildReceptionPrint(*other, ReceptionPrint::kStatement, key, second)};
  const QString one = docs[0].pageText(0), two = docs[1].pageText(0);
  EXPECT_TRUE(one.contains("مريم احمدي")) << one.toStdString();
  EXPECT_FALSE(one.contains("حسن موسوي"));
  EXPECT_FALSE(two.contains("مريم احمدي")) << two.toStdString();
  EXPECT_TRUE(two.contains("حسن موسوي"));
  // The receipt holds its one row, the statement every fee row of the admission.
  EXPECT_EQ(docs[0].rowCount, 1);
  EXPECT_EQ(docs[1].rowCount, 2);
  // The queue slip prints the admission with its queue number and leaves nothing behind
  // for the viewer: a report asked for next is that report.
  const printing::ReportDocument slip = BuildReceptionPrint(conn(), ReceptionPrint::kQueueSlip, key, first);
  EXPECT_EQ(slip.layoutId, "P/SHOMARE");
  EXPECT_EQ(slip.rowCount, 1);
  printing::ReportRequest next;
  next.option("Form97.RadioButton1");
  const printing::RequestRule* rule = printing::GeneralViewerRequests().match(next);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->layout, "P/DARNANGH2");
  EXPECT_EQ(count("PDARMANGAH"), 2);  // printing writes nothing
}

INSTANTIATE_TEST_SUITE_P(Backends, Receipts, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
