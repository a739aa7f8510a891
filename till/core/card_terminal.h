#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

#include "till/core/pos_answer.h"

class QTimer;

// The card terminal of a workstation, reached through the terminal maker's library.
// The library takes one request at a time and answers it later with one text through a
// callback, on a thread of its own choosing; TPosInterface numbers the requests and
// hands every answer to its owner on the owner's (the user interface's) thread.
namespace till {

// What the terminal library offers.  A request call returns 0 when the request was
// accepted (exactly one answer follows through the callback, or none when the terminal
// never answers) or a refusal code 1 to 13.
class CardTerminalLibrary {
 public:
  using Callback = std::function<void(const QByteArray& answer)>;
  virtual ~CardTerminalLibrary() = default;
  virtual int payment(int requestNo, qint32 amount, const QString& splitSettlement, const QString& invoiceNumber,
                      const QString& timeStamp, const QString& ipAddress, int port, int timeoutMs, Callback answer) = 0;
  virtual int billPayment(int requestNo, const QString& paymentIds, const QString& billIds, const QString& timeStamp,
                          const QString& ipAddress, int port, int timeoutMs, Callback answer) = 0;
  virtual bool isExecuted() const = 0;
  virtual int percentElapsedTime() const = 0;
  virtual void cancelExecution() = 0;
  // The stand-in for a terminal (the dialog says so to the cashier).
  virtual bool isSimulator() const { return false; }
  // Why no request can be sent at all (the library is missing), in Persian; empty when
  // requests can be sent.
  virtual QString unavailable() const { return {}; }
};

// The maker's library where it is not installed: every request is refused before
// anything is sent, and unavailable() names the missing file.
class MissingTerminalLibrary : public CardTerminalLibrary {
 public:
  int payment(int, qint32, const QString&, const QString&, const QString&, const QString&, int, int,
              Callback) override {
    return kNotInstalled;
  }
  int billPayment(int, const QString&, const QString&, const QString&, const QString&, int, int, Callback) override {
    return kNotInstalled;
  }
  bool isExecuted() const override { return false; }
  int percentElapsedTime() const override { return 0; }
  void cancelExecution() override {}
  QString unavailable() const override;

 private:
  static constexpr int kNotInstalled = 8;  // "ERR_CLIENTSOCKET_INIT"
};

// A missing IP address or port: the request is not sent.
class PosError : public std::runtime_error {
 public:
  explicit PosError(const char* message) : std::runtime_error(message) {}
};

// "yyyyMMddhhmmss" of a local date and time.
QString PosTimeStamp(const QDateTime& at);

class TPosInterface : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(TPosInterface* sender, int requestNo, const TPosEventArgs& answer)>;
  explicit TPosInterface(std::shared_ptr<CardTerminalLibrary> library, QObject* parent = nullptr);

  int RequestNo = 0;
  QString IPAddress;
  int PortNo = 0;
  Handler OnPaymentResponse;
  Handler OnBillPaymentResponse;

  // Sends a purchase; throws PosError without an IP address or port (no request number
  // is used then); returns the library's result.
  int DoPayment(qint32 amount, const QString& splitSettlement, const QString& invoiceNumber, int timeoutMs);
  int DoBillPayment(const QString& paymentIds, const QString& billIds, int timeoutMs);
  bool IsExecuted() const { return library_->isExecuted(); }
  int PercentElapsedTime() const { return library_->percentElapsedTime(); }
  void CancelExecution() { library_->cancelExecution(); }
  CardTerminalLibrary& library() const { return *library_; }

 private:
  void checkConnection();
  // Carries an answer from the library's thread to this object's and raises the event.
  CardTerminalLibrary::Callback deliverer(AnswerKind kind, int requestNo);
  void deliver(AnswerKind kind, int requestNo, const QByteArray& answer);
  std::shared_ptr<CardTerminalLibrary> library_;
};

// A terminal in software, for workstations without the maker's library and for tests.
// Each accepted request is answered after a delay (on the thread that created the
// simulator), refused with a code, or never answered; a request while one executes is
// refused with 1.  Without a plan it answers success after 1.5 seconds, except for the
// demonstration amounts below, which bring the terminal's failures to the screen.
class TerminalSimulator : public QObject, public CardTerminalLibrary {
  Q_OBJECT
 public:
  struct Plan {
    int refuse = 0;      // 1..13: refused at once
    QString answer;      // the answer text; "%1" is replaced by the amount
    int delayMs = 1500;  // when the answer comes
    bool never = false;  // accepted but never answered (the time-out ends the execution)
  };
  explicit TerminalSimulator(QObject* parent = nullptr);
  ~TerminalSimulator() override;

  // Without a plan: this amount is refused at once with code 9 ("ERR_CLIENTSOCKET_CONNECT",
  // the terminal unreachable) ...
  static constexpr qint64 kRefusedAmount = 1111;
  // ... and this one is accepted and never answered (the request times out).
  static constexpr qint64 kSilentAmount = 7777;
  // The plan the simulator follows for an amount when none was queued.
  static Plan defaultPlan(qint64 amount);

  void queue(const Plan& plan) { plans_.push_back(plan); }
  static QString successAnswer(qint64 amount, const QString& rrn = QStringLiteral("123456789012"));
  int requestsSeen() const { return requests_; }
  // Answers the executing request now (tests), when one is waiting.
  void answerNow();
  // The same with this answer text instead of the plan's ("%1" is replaced by the amount).
  void answerNow(const QString& answer);
  // Tests that set the order of events: an accepted request is answered only by
  // answerNow and ends unanswered only by cancelExecution, never by a timer.
  void setAnswersByHand(bool byHand) { byHand_ = byHand; }
  // The amount of the request executing (0 when none).
  qint64 executingAmount() const { return executing_ ? amount_ : 0; }

  int payment(int requestNo, qint32 amount, const QString& splitSettlement, const QString& invoiceNumber,
              const QString& timeStamp, const QString& ipAddress, int port, int timeoutMs, Callback answer) override;
  int billPayment(int requestNo, const QString& paymentIds, const QString& billIds, const QString& timeStamp,
                  const QString& ipAddress, int port, int timeoutMs, Callback answer) override;
  bool isExecuted() const override { return executing_; }
  int percentElapsedTime() const override;
  void cancelExecution() override;
  bool isSimulator() const override { return true; }

 private:
  int start(qint64 amount, int timeoutMs, Callback answer);
  void finish();
  std::deque<Plan> plans_;
  bool executing_ = false;
  bool byHand_ = false;
  qint64 amount_ = 0;
  int requests_ = 0;
  QDateTime startedAt_;
  int timeoutMs_ = 0;
  QTimer* answerTimer_;
  QTimer* timeoutTimer_;
  QByteArray pendingAnswer_;
  Callback pendingCallback_;
};

}  // namespace till
