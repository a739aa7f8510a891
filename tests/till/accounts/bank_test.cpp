// Bank accounts: cheque withdrawals, free withdrawals and deposits, reversals, the
// clearing of a bank, and two workstations on one bank.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "app/core/app_schema.h"
#include "app/core/user_admin.h"
#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/bank.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"

namespace {

using namespace accounts;
// The bank operations accept both names; OperationsAndTheirReversals shows an unknown name refused
// with kBadInput. Balances and row counts are kept per name, so one bank can show that work on the
// other left it alone.
const QString kMelli = QStringLiteral("بانک ملي ايران");
const QString kMellat = QStringLiteral("بانک ملت");

// Every cheque in these tests is a payment on the one expense entry SetUp appends, so a test
// chooses only an amount and, if it matters, a due date. The tests then act on a bank by name and
// read back the stored rows, not just the returned result.
class BankTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), AccountsMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns from that function only. Without this
    // check the lines below would go on to use the database all the same.
    if (HasFatalFailure() || IsSkipped()) return;
    LedgerEntry e;
    // An expense may name no party; a cheque of a party without a name is still found by
    // its reversal.
    e.kind = entry_kind::kExpense;
    e.partyName = "";
    e.reference = "R7";
    // A bank row that cashes a cheque of this entry carries this number as the text "44" in
    // SHOMAR.
    e.documentNumber = 44;
    e.date = "1403/05/10";
    e.time = "09:30:00";
    e.total = 10'000;
    entry_ = AppendLedgerEntry(conn(), e);
  }
  // Records a payment with no cash part and returns its RID in HESSA1, the key WithdrawCheque
  // takes. The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns
  // a value.
  qint64 cheque(common::Rials amount, const QString& due = "1403/06/15") {
    const BookResult r = RecordPayment(conn(), entry_, {0, amount, due, QStringLiteral("چک خريد")});
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return r.key;
  }
  // A cheque not cashed yet reads as "", whether the column is empty or null. A withdrawal sets
  // kChequeCashed, and its reversal sets kChequeUndetermined.
  QString status(qint64 chequeKey) {
    return conn().scalar("SELECT \"PASS\" FROM \"HESSA1\" WHERE \"RID\" = ?", {chequeKey}).toString();
  }
  // MANDH is the balance after the row, BARDST the amount taken out, VAREZ the amount paid in, and
  // MAKOS is 1 on a reversed row and on its reversal. An unknown key gives an empty map whose
  // values read as 0 or "", so a check against 0 proves something only beside a check of a nonzero
  // column.
  QVariantMap bankRow(qint64 key) {
    db::Query q(conn(), "SELECT \"MANDH\", \"BARDST\", \"VAREZ\", \"MAKOS\", \"TARCHK\", \"SHOMAR\", \"NUMFAM\", \"CHEQUE\" "
                        "FROM \"HBANK\" WHERE \"PRIMAR\" = ?");
    q.add(key).exec();
    if (!q.next()) return {};
    return {{"MANDH", q.value(0).toLongLong()}, {"BARDST", q.value(1).toLongLong()}, {"VAREZ", q.value(2).toLongLong()},
            {"MAKOS", q.value(3).toInt()},      {"TARCHK", q.value(4).toString()},  {"SHOMAR", q.value(5).toString()},
            {"NUMFAM", q.value(6).toString()},  {"CHEQUE", q.value(7)}};
  }
  // The date and text are valid, so a refusal can only come from the bank, the amount or a field
  // the test changes afterwards.
  FreeOperation free(const QString& bank, common::Rials amount) {
    return {bank, amount, "1403/05/20", QStringLiteral("حقوق"), ""};
  }
  qint64 entry_ = 0;
};

// The bank goes through four rows: 200 out gives -200, 900 in gives 700, 200 in gives 900, and the
// reversal of that last deposit gives 700 again.
TEST_P(BankTest, OperationsAndTheirReversals) {
  // First withdrawal from a bank without rows.
  const BankResult first = FreeWithdrawal(conn(), free(kMelli, 200));
  ASSERT_TRUE(first.ok()) << first.message.toStdString();
  EXPECT_EQ(bankRow(first.key)["MANDH"].toLongLong(), -200);
  EXPECT_EQ(bankRow(first.key)["VAREZ"].toLongLong(), 0) << "the unused side reads 0";

  ASSERT_TRUE(FreeDeposit(conn(), free(kMelli, 900)).ok());
  EXPECT_EQ(BankBalance(conn(), kMelli), 700);
  const BankResult deposit = FreeDeposit(conn(), free(kMelli, 200));
  EXPECT_EQ(deposit.balance, 900);
  EXPECT_EQ(bankRow(deposit.key)["VAREZ"].toLongLong(), 200);

  // A deposit is reversed in free mode only.
  EXPECT_EQ(ReverseBankRow(conn(), deposit.key, BankMode::kLinked).status, BankResult::kBadInput);
  // The refusal in linked mode must leave the row unmarked, or this call would answer
  // kAlreadyReversed.
  const BankResult undeposit = ReverseBankRow(conn(), deposit.key, BankMode::kFree);
  ASSERT_TRUE(undeposit.ok()) << undeposit.message.toStdString();
  EXPECT_EQ(bankRow(undeposit.key)["MANDH"].toLongLong(), 700);
  // A reversal is a new row with the amount on the opposite side: the deposit's 200 in VAREZ comes
  // back as 200 in BARDST, and 900 - 200 = 700.
  EXPECT_EQ(bankRow(undeposit.key)["BARDST"].toLongLong(), 200);
  EXPECT_EQ(bankRow(undeposit.key)["MAKOS"].toInt(), 1);
  EXPECT_EQ(bankRow(deposit.key)["MAKOS"].toInt(), 1);

  // Neither a reversed row nor a reversal row is reversed again.
  for (qint64 key : {deposit.key, undeposit.key})
    for (BankMode mode : {BankMode::kLinked, BankMode::kFree})
      EXPECT_EQ(ReverseBankRow(conn(), key, mode).status, BankResult::kAlreadyReversed);
  EXPECT_EQ(BankBalance(conn(), kMelli), 700);

  // The bank of the free withdrawal is untouched by the other banks.
  EXPECT_EQ(BankBalance(conn(), kMellat), 0);
  EXPECT_EQ(FreeWithdrawal(conn(), free(QStringLiteral("بانک ناشناس"), 5)).status, BankResult::kBadInput);
  FreeOperation bad = free(kMelli, 5);
  bad.date = "1403/05/";
  EXPECT_EQ(FreeDeposit(conn(), bad).status, BankResult::kBadInput);
  bad.date = "1404/12/30";  // every list chosen, but that year's last month has 29 days
  EXPECT_TRUE(FreeWithdrawal(conn(), bad).message.contains(QStringLiteral("1404/12/30 در تقويم نيست")));
  EXPECT_EQ(FreeDeposit(conn(), free(kMelli, 0)).status, BankResult::kBadInput);
  // Two deposits, one withdrawal and one reversal; none of the refused calls above added a row.
  EXPECT_EQ(BankRowCount(conn(), kMelli), 4);
}

// A bank's balance stays within the books' eighteen digits either way: an operation that
// would take it past is refused by the balance's own sentence, nothing written; a
// reversal that would do so likewise.
TEST_P(BankTest, ABalanceStopsAtTheBooksEighteenDigits) {
  // Eighteen digits stay below 10^18, while a signed 64-bit integer reaches about 9.2 * 10^18. So
  // most + 1 and -most - 1 are still exact, and the bound is tested without overflow.
  const common::Rials most = common::kMaxBookAmount;
  const QString balanceRefused = common::AmountTooLargeRefusal(QStringLiteral("مانده حساب"), most);
  const BankResult full = FreeDeposit(conn(), free(kMelli, most));
  ASSERT_TRUE(full.ok()) << full.message.toStdString();
  // The amount 1 is acceptable in itself, so the message must name the balance, which would become
  // most + 1.
  EXPECT_EQ(FreeDeposit(conn(), free(kMelli, 1)).message, balanceRefused);
  const BankResult emptied = FreeWithdrawal(conn(), free(kMellat, most));
  ASSERT_TRUE(emptied.ok()) << emptied.message.toStdString();
  EXPECT_EQ(BankBalance(conn(), kMellat), -most);
  EXPECT_EQ(FreeWithdrawal(conn(), free(kMellat, 1)).message, balanceRefused);
  // Cashing a cheque is held to the same bound as a free withdrawal: -most - 5 is past it.
  EXPECT_EQ(WithdrawCheque(conn(), kMellat, cheque(5)).message, balanceRefused);
  // Past the bound a deposit is refused by its amount, whatever the balance.
  EXPECT_EQ(FreeDeposit(conn(), free(kMellat, most + 1)).message,
            common::AmountTooLargeRefusal(QStringLiteral("مبلغ"), most));
  // The deposit taken back would leave a balance the bank could not have had.
  ASSERT_TRUE(FreeWithdrawal(conn(), free(kMelli, most)).ok());
  ASSERT_TRUE(FreeWithdrawal(conn(), free(kMelli, 1)).ok());
  // The balance is now most - most - 1 = -1. Taking the first deposit back would make it -1 -
  // most, one past the bound on the negative side.
  EXPECT_EQ(ReverseBankRow(conn(), full.key, BankMode::kFree).message, balanceRefused);
  EXPECT_EQ(BankBalance(conn(), kMelli), -1);
  EXPECT_EQ(BankRowCount(conn(), kMelli), 3);
  EXPECT_EQ(BankBalance(conn(), kMellat), -most);
  EXPECT_EQ(BankRowCount(conn(), kMellat), 1);
}

TEST_P(BankTest, ChequeWithdrawalAndItsReversalInEitherMode) {
  ASSERT_TRUE(FreeDeposit(conn(), free(kMellat, 700)).ok());
  const qint64 c = cheque(300);
  const BankResult cashed = WithdrawCheque(conn(), kMellat, c);
  ASSERT_TRUE(cashed.ok()) << cashed.message.toStdString();
  // 700 - 300 = 400.
  EXPECT_EQ(cashed.balance, 400);
  EXPECT_EQ(status(c), kChequeCashed);
  EXPECT_EQ(bankRow(cashed.key)["BARDST"].toLongLong(), 300) << "the cheque's own amount";
  EXPECT_EQ(bankRow(cashed.key)["TARCHK"].toString(), "1403/06/15");
  EXPECT_EQ(bankRow(cashed.key)["SHOMAR"].toString(), "44");
  EXPECT_EQ(bankRow(cashed.key)["CHEQUE"].toLongLong(), c);

  const BankResult again = WithdrawCheque(conn(), kMellat, c);
  EXPECT_EQ(again.status, BankResult::kAlreadyCashed);
  EXPECT_EQ(again.message, kAlreadyCashedMessage);
  EXPECT_EQ(BankBalance(conn(), kMellat), 400);

  // Linked mode, which refuses to reverse a deposit, does reverse a cheque's withdrawal; the 300
  // returns through VAREZ and the cheque may be cashed again.
  const BankResult back = ReverseBankRow(conn(), cashed.key, BankMode::kLinked);
  ASSERT_TRUE(back.ok()) << back.message.toStdString();
  EXPECT_EQ(bankRow(back.key)["MANDH"].toLongLong(), 700);
  EXPECT_EQ(bankRow(back.key)["VAREZ"].toLongLong(), 300);
  EXPECT_EQ(status(c), kChequeUndetermined);
  EXPECT_EQ(ReverseBankRow(conn(), cashed.key, BankMode::kLinked).status, BankResult::kAlreadyReversed);

  // Cashed again, and reversed in free mode: the same cheque comes back.
  const BankResult twice = WithdrawCheque(conn(), kMellat, c);
  ASSERT_TRUE(twice.ok());
  // With a second cheque of the same entry cashed in between, the row reversed below is no longer
  // the bank's latest, and the reversal has to find its own cheque among two.
  const qint64 other = cheque(50);
  ASSERT_TRUE(WithdrawCheque(conn(), kMellat, other).ok());
  ASSERT_TRUE(ReverseBankRow(conn(), twice.key, BankMode::kFree).ok());
  EXPECT_EQ(status(c), kChequeUndetermined);
  EXPECT_EQ(status(other), kChequeCashed);
  // 700 - 300 - 50 + 300 = 650: the reversal adds to the current balance of 350 and does not
  // restore the one from before the withdrawal.
  EXPECT_EQ(BankBalance(conn(), kMellat), 650);

  // A cashed cheque's payment stays.
  EXPECT_EQ(DeletePayment(conn(), other, testsupport::ListedRow(conn(), "HESSA1", "RID", other)).status, BookResult::kChequeCashed);
}

TEST_P(BankTest, ChequesListedByDueDate) {
  // The due dates lie on either side of 1403/06/30, so a range ending there must leave out the
  // second cheque.
  const qint64 a = cheque(10, "1403/06/01"), b = cheque(20, "1403/07/01");
  ASSERT_TRUE(RecordPayment(conn(), entry_, {5, 0, "", ""}).ok());  // cash only: no cheque
  auto keys = [&](const Statement& st) {
    db::Query q(conn(), st.sql);
    for (const auto& [name, value] : st.binds) q.bind(name, value);
    q.exec();
    std::vector<qint64> out;
    while (q.next()) out.push_back(q.value("RID").toLongLong());
    return out;
  };
  using Keys = std::vector<qint64>;
  EXPECT_EQ(keys(ChequesStatement()), (Keys{a, b}));
  EXPECT_EQ(keys(ChequesStatement("1403/06/01", "1403/06/30")), (Keys{a})) << "a bound is inclusive";
  EXPECT_EQ(keys(ChequesStatement("1403/07/01")), (Keys{b}));
  // A range whose start is after its end lists nothing and raises no error.
  EXPECT_EQ(keys(ChequesStatement("1403/08/01", "1403/01/01")), (Keys{}));
}

TEST_P(BankTest, ClearingABankNeedsTheAccessCodeAndTheConfirmedCount) {
  app::SetAccessCode(conn(), "4321");
  ASSERT_TRUE(FreeDeposit(conn(), free(kMelli, 10)).ok());
  ASSERT_TRUE(FreeDeposit(conn(), free(kMelli, 20)).ok());
  ASSERT_TRUE(FreeDeposit(conn(), free(kMellat, 30)).ok());
  EXPECT_EQ(ClearBank(conn(), kMelli, "864", 2).status, BankResult::kWrongCode);
  EXPECT_EQ(ClearBank(conn(), kMelli, "4321", 1).status, BankResult::kNotFound) << "a count confirmed before a change";
  EXPECT_EQ(BankRowCount(conn(), kMelli), 2);
  // Only the last digit differs from the code, so Persian digits are shown to be compared by value
  // and not merely accepted.
  EXPECT_EQ(ClearBank(conn(), kMelli, QStringLiteral("۴۳۲۵"), 2).status, BankResult::kWrongCode);
  // Typed on a Persian keyboard, the code is the same code.
  ASSERT_TRUE(ClearBank(conn(), kMelli, QStringLiteral("۴۳۲۱"), 2).ok());
  EXPECT_EQ(BankRowCount(conn(), kMelli), 0);
  EXPECT_EQ(BankBalance(conn(), kMellat), 30);
}

TEST_P(BankTest, AFailureAfterTheBankRowLeavesTheChequeAndTheBank) {
  const qint64 c = cheque(300);
  SetAfterBankRowHookForTesting([](db::Connection&) { throw std::runtime_error("injected"); });
  EXPECT_THROW(WithdrawCheque(conn(), kMelli, c), std::runtime_error);
  // The hook belongs to no single test or connection, so it must be cleared or later withdrawals
  // would throw too. EXPECT_THROW goes on after a failure, so this line is still reached.
  SetAfterBankRowHookForTesting({});
  // The throw comes after the bank row is written, so an empty bank shows that the row was undone
  // together with the cheque's change.
  EXPECT_EQ(BankRowCount(conn(), kMelli), 0);
  EXPECT_EQ(status(c), "");
}

// Two workstations on one bank: every row counts once, and a cheque is cashed once.
TEST_P(BankTest, TwoWorkstationsOnOneBank) {
  constexpr int kEach = 30;
  const qint64 c = cheque(1000);
  std::latch start(2);
  std::atomic<int> cashed{0}, failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread has its own connection, opened before the latch, so that both start their work
      // together.
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      try {
        // Both threads try the same cheque. One must succeed, and kAlreadyCashed is the expected
        // answer for the other, not a failure.
        const BankResult r = WithdrawCheque(*cn, kMelli, c);
        if (r.ok()) ++cashed;
        else if (r.status != BankResult::kAlreadyCashed) ++failures;
        for (int i = 0; i < kEach; ++i) {
          const FreeOperation op{kMelli, w == 0 ? 7 : 11, "1403/05/20", "", ""};
          if (!(w == 0 ? FreeWithdrawal(*cn, op) : FreeDeposit(*cn, op)).ok()) ++failures;
        }
      } catch (const std::exception& e) {
        // An exception leaving a thread's function would end the whole test program, so it is
        // turned into a failure here.
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(cashed.load(), 1);
  // -1000 - 210 + 330 = -880. The amounts 7 and 11 differ so that a lost withdrawal and a lost
  // deposit cannot cancel out one for one.
  EXPECT_EQ(BankBalance(conn(), kMelli), -1000 - kEach * 7 + kEach * 11);
  // Each row's balance follows from the one before it.
  db::Query q(conn(), "SELECT \"MANDH\", \"BARDST\", \"VAREZ\" FROM \"HBANK\" WHERE \"BANK\" = ? ORDER BY \"PRIMAR\"");
  q.add(kMelli).exec();
  common::Rials running = 0;
  int rows = 0;
  while (q.next()) {
    // Replays the rows in key order, so a row computed from an outdated balance is found where it
    // stands, even if the final total happens to agree.
    running += q.value(2).toLongLong() - q.value(1).toLongLong();
    EXPECT_EQ(q.value(0).toLongLong(), running);
    ++rows;
  }
  // The one cashed cheque and 30 operations from each thread make 61 rows.
  EXPECT_EQ(rows, 1 + 2 * kEach);
}

// Runs each TEST_P above once per backend; without it their bodies would not run.
INSTANTIATE_TEST_SUITE_P(Backends, BankTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
