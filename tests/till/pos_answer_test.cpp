// The terminal's answers, the request results and the terminal interface with the
// simulator standing in for the maker's library.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

#include "platform/clock.h"
#include "till/core/card_amount.h"
#include "till/core/card_terminal.h"
#include "till/core/pos_answer.h"
#include "tests/support/pump.h"

namespace {

using namespace till;

// Each separator opens a further field, so n separators give n + 1 fields and leading, doubled or
// trailing ones leave empty strings. Empty text is the exception: it gives no field at all, not
// one empty field. A longer separator is matched as a whole: "a;;b;;" gives "a", "b" and "".
TEST(SplitStringTest, FieldsAsTheSeparatorsLeaveThem) {
  struct Case {
    const char* text;
    const char* sep;
    QStringList fields;
  } cases[] = {
      {"", ",", {}},
      {"a", ",", {"a"}},
      {"a,", ",", {"a", ""}},
      {",a", ",", {"", "a"}},
      {"a,,b", ",", {"a", "", "b"}},
      {"00,0,15000", ",", {"00", "0", "15000"}},
      {"a;;b;;", ";;", {"a", "b", ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitString(QString::fromLatin1(c.text), QString::fromLatin1(c.sep)), c.fields) << c.text;
}

// 0 means the request was accepted and has an empty name. Numbers outside the table, such as 14 or
// -1, fall back to "Error: " and the number.
TEST(PosResultNameTest, NamesOfTheRequestResults) {
  EXPECT_EQ(PosResultName(0), "");
  EXPECT_EQ(PosResultName(1), "ERR_PAY_INEXECUTION");
  EXPECT_EQ(PosResultName(9), "ERR_CLIENTSOCKET_CONNECT");
  EXPECT_EQ(PosResultName(13), "ERR_SERVERSOCKET_SEND");
  EXPECT_EQ(PosResultName(14), "Error: 14");
  EXPECT_EQ(PosResultName(-1), "Error: -1");
}

// The second field decides the outcome, not the first: "00,777" begins with 00 and still fails,
// while "05,51,15000" yields code 51.
TEST(PosAnswerTest, CodesAndMessages) {
  struct Case {
    const char* text;
    // Empty when the code can't be read, which keeps such an answer apart from code 0, the
    // successful one.
    std::optional<int> code;
    QString message;
    bool success;
  } cases[] = {
      {"00,0,15000", 0, QStringLiteral("تراکنش موفق"), true},
      {"05,51,15000", 51, QStringLiteral("موجودي کافي نمي باشد"), false},
      {"00,777", 777, QStringLiteral("زمان انتظار به اتمام رسيد"), false},
      {"00,999", 999, QStringLiteral("تراکنش ناموفق"), false},
      {"00,1", 1, QStringLiteral("تراکنش ناموفق"), false},
      // No usable code: not a success, and nothing escapes.
      {"garbage", std::nullopt, kUnreadableAnswer, false},
      {"00,,15000", std::nullopt, kUnreadableAnswer, false},
      {"00,0x1", std::nullopt, kUnreadableAnswer, false},
      {"00, 0", std::nullopt, kUnreadableAnswer, false},
  };
  for (const Case& c : cases) {
    TPosEventArgs a(AnswerKind::kPayment);
    a.SetResponse(QString::fromLatin1(c.text));
    EXPECT_EQ(a.ErrorCode(), c.code) << c.text;
    EXPECT_EQ(a.ErrorMsg(), c.message) << c.text;
    EXPECT_EQ(a.succeeded(), c.success) << c.text;
  }
}

// Fields the answer doesn't reach read as empty strings, so a three-field answer still gives a
// full summary with nothing after the later names.
TEST(PosAnswerTest, SummaryOfBothKinds) {
  TPosEventArgs pay(AnswerKind::kPayment);
  pay.SetResponse("00,0,15000");
  EXPECT_EQ(pay.Response(), "00");
  EXPECT_EQ(pay.PaymentAmount(), "15000");
  EXPECT_EQ(pay.RRN(), "");
  EXPECT_EQ(pay.ResponseSummary(),
            QStringLiteral("Response = 00;ErrorCode = 0;ErrorMsg = تراکنش موفق;PaymentAmount = 15000;RRN = ;Stan = "
                           ";DateTime = ;MerchantId = ;TerminalId = ;CardNumber = ;MessageId = "));
  TPosEventArgs bill(AnswerKind::kBillPayment);
  bill.SetResponse("00,0,15000");
  EXPECT_TRUE(bill.ResponseSummary().endsWith(";MessageId = ;BillId = ;PaymentId = "));
  // Bill and payment ids are read only for a bill payment.
  pay.SetResponse("00,0,1,2,3,4,5,6,7,8,BILL,PAY");
  // Counting from 0, the ids are fields 10 and 11, after the code and eight further values. The
  // same text given to both kinds shows that the kind alone decides whether they are read.
  bill.SetResponse("00,0,1,2,3,4,5,6,7,8,BILL,PAY");
  EXPECT_EQ(pay.BillId(), "");
  EXPECT_EQ(bill.BillId(), "BILL");
  EXPECT_EQ(bill.PaymentId(), "PAY");
}

// The upper bound is the largest qint32, the type in which the library's payment call takes the
// amount: 2147483647 passes, 2147483648 is refused. Thousands separators are accepted, fractions
// are not.
TEST(CardAmountTest, OnlyAWholeAmountTheTerminalTakes) {
  struct Case {
    const char* text;
    qint64 rials;  // 0: refused
  } cases[] = {{"15000", 15000},          {"1", 1},   {"2147483647", 2147483647}, {"2,147,483,647", 2147483647},
               {"2147483648", 0},         {"0", 0},   {"-700", 0},                {"", 0},
               {"12.5", 0},               {"abc", 0}, {"99999999999999", 0}};
  for (const Case& c : cases) {
    const CardAmount a = CheckCardAmount(QString::fromLatin1(c.text));
    EXPECT_EQ(a.ok(), c.rials != 0) << c.text;
    // The amount is compared only when accepted; a refusal must bring a text to show instead.
    if (a.ok()) {
      EXPECT_EQ(a.rials, c.rials) << c.text;
    } else {
      EXPECT_FALSE(a.refusal.isEmpty());
    }
  }
}

// Each part is zero-padded and the hour runs to 24, so 9:05:07 becomes 090507 and the length stays
// fixed.
TEST(PosTimeStampTest, FourteenDigits) {
  EXPECT_EQ(PosTimeStamp(QDateTime(QDate(2024, 4, 3), QTime(9, 5, 7))), "20240403090507");
  EXPECT_EQ(PosTimeStamp(QDateTime(QDate(2024, 12, 31), QTime(21, 0, 0))), "20241231210000");
}

// Waits for queued answers.
void Pump(int ms = 50) {
  testsupport::PumpFor(ms);
}

TEST(PosInterfaceTest, RequestNumbersAndRefusals) {
  auto sim = std::make_shared<TerminalSimulator>();
  TPosInterface pos(sim);
  EXPECT_THROW(pos.DoPayment(1000, {}, "10", 60000), PosError);
  pos.IPAddress = "192.168.1.20";
  // The address is now set, so this refusal comes from the missing port.
  EXPECT_THROW(pos.DoPayment(1000, {}, "10", 60000), PosError);
  EXPECT_EQ(pos.RequestNo, 0) << "a request refused for its settings takes no number";
  pos.PortNo = 17000;

  std::vector<std::pair<int, QString>> answers;
  pos.OnPaymentResponse = [&](TPosInterface*, int requestNo, const TPosEventArgs& a) {
    answers.push_back({requestNo, a.ResponseText()});
  };
  sim->queue({9, {}, 0, false});
  // The library's own refusal is returned as it is, not thrown. Unlike a settings error it uses up
  // a number, and it leaves the terminal free for the next request.
  EXPECT_EQ(pos.DoPayment(1000, {}, "10", 60000), 9);
  EXPECT_EQ(pos.RequestNo, 1);
  // The simulator puts the requested amount in place of %1, hence "00,0,1000" below.
  sim->queue({0, QStringLiteral("00,0,%1"), 10000, false});
  EXPECT_EQ(pos.DoPayment(1000, {}, "10", 60000), 0);
  // True while the request is still running, false once its answer has been delivered.
  EXPECT_TRUE(pos.IsExecuted());
  // A second request while one executes is refused.
  EXPECT_EQ(pos.DoBillPayment("1", "2", 60000), 1);
  EXPECT_EQ(pos.RequestNo, 3);
  sim->answerNow();
  EXPECT_TRUE(answers.empty()) << "the answer reaches the owner through its event loop";
  Pump();
  ASSERT_EQ(answers.size(), 1u);
  // The answer carries the number of the request it belongs to, 2, although the refused bill
  // payment has since moved RequestNo to 3.
  EXPECT_EQ(answers[0].first, 2);
  EXPECT_EQ(answers[0].second, "00,0,1000");
  EXPECT_FALSE(pos.IsExecuted());
}

// The maker's library may answer on a thread of its own: the event still runs on the
// owner's thread.
TEST(PosInterfaceTest, AnswersFromAnotherThreadReachTheOwnersThread) {
  // Accepts a payment at once by returning 0 and answers it from a new thread.
  class ThreadLibrary : public CardTerminalLibrary {
   public:
    int payment(int, qint32, const QString&, const QString&, const QString&, const QString&, int, int,
                Callback answer) override {
      // The callback is captured by value because the thread may run after payment has returned
      // and its parameter is gone.
      worker = std::thread([answer] { answer("00,0,500"); });
      return 0;
    }
    int billPayment(int, const QString&, const QString&, const QString&, const QString&, int, int, Callback) override {
      return 0;
    }
    bool isExecuted() const override { return false; }
    int percentElapsedTime() const override { return 0; }
    void cancelExecution() override {}
    // Must be joined before the next payment or the end of the test: assigning to or destroying a
    // joinable std::thread terminates the program.
    std::thread worker;
  };
  auto lib = std::make_shared<ThreadLibrary>();
  TPosInterface pos(lib);
  pos.IPAddress = "10.0.0.5";
  pos.PortNo = 17000;
  bool onOwnerThread = false;
  int seen = 0;
  pos.OnPaymentResponse = [&](TPosInterface*, int, const TPosEventArgs& a) {
    onOwnerThread = QThread::currentThread() == pos.thread();
    seen += a.succeeded() ? 1 : 0;
  };
  ASSERT_EQ(pos.DoPayment(500, {}, "10", 60000), 0);
  // After the join the answer has been handed over, so the pump has only to deliver it and the
  // test doesn't depend on the worker's speed.
  lib->worker.join();
  Pump();
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(onOwnerThread);
  // Without a handler an answer is dropped.
  pos.OnPaymentResponse = nullptr;
  ASSERT_EQ(pos.DoPayment(500, {}, "10", 60000), 0);
  lib->worker.join();
  Pump();
  // Still 1 from the first payment: the second answer arrived with no handler set and was neither
  // counted nor kept.
  EXPECT_EQ(seen, 1);
}

}  // namespace
