/*
 * Sends payment requests to a card terminal library and brings its answers back to the object that
 * asked. TPosInterface numbers a request and passes along a callback; the answer is queued to the
 * object's own thread, parsed into event arguments and given to the handler for its kind.
 * TerminalSimulator offers the same calls without a device: it holds one request at a time and
 * ends it by an answer, a timeout or a cancel.
 */
#include "till/core/card_terminal.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "common/core/outside_services.h"
#include "platform/clock.h"

namespace till {

QString PosTimeStamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")); }

TPosInterface::TPosInterface(std::shared_ptr<CardTerminalLibrary> library, QObject* parent)
    : QObject(parent), library_(std::move(library)) {}

// Runs before the request number is raised, so a missing address or port throws without using up a
// number.
void TPosInterface::checkConnection() {
  if (IPAddress.isEmpty()) throw PosError("IPAddress not initialized");
  if (PortNo == 0) throw PosError("Port number not initialized");
}

// The returned code comes from the library's call itself; the terminal's answer arrives later
// through OnPaymentResponse with the same request number.
int TPosInterface::DoPayment(qint32 amount, const QString& splitSettlement, const QString& invoiceNumber,
                             int timeoutMs) {
  checkConnection();
  ++RequestNo;
  return library_->payment(RequestNo, amount, splitSettlement, invoiceNumber, PosTimeStamp(platform::Now()), IPAddress,
                           PortNo, timeoutMs, deliverer(AnswerKind::kPayment, RequestNo));
}

int TPosInterface::DoBillPayment(const QString& paymentIds, const QString& billIds, int timeoutMs) {
  checkConnection();
  ++RequestNo;
  return library_->billPayment(RequestNo, paymentIds, billIds, PosTimeStamp(platform::Now()), IPAddress, PortNo,
                               timeoutMs, deliverer(AnswerKind::kBillPayment, RequestNo));
}

// The request number is captured by value, so a later request does not change it. The object is
// checked when the library answers and again when the queued call runs, since it may be destroyed
// in between.
CardTerminalLibrary::Callback TPosInterface::deliverer(AnswerKind kind, int requestNo) {
  QPointer<TPosInterface> self(this);
  return [self, kind, requestNo](const QByteArray& answer) {
    if (!self) return;
    // Queued: the handler runs on this object's thread after the library's call returned.
    QMetaObject::invokeMethod(
        self.data(), [self, kind, requestNo, answer] {
          if (self) self->deliver(kind, requestNo, answer);
        },
        Qt::QueuedConnection);
  };
}

// The handler is looked up on delivery, not when the request was sent; with none set, the answer
// is dropped.
void TPosInterface::deliver(AnswerKind kind, int requestNo, const QByteArray& answer) {
  const Handler& handler = kind == AnswerKind::kPayment ? OnPaymentResponse : OnBillPaymentResponse;
  if (!handler) return;
  TPosEventArgs args(kind);
  // The terminal's texts are single-byte; the fields the system reads are ASCII.
  args.SetResponse(QString::fromLatin1(answer));
  handler(this, requestNo, args);
}

QString MissingTerminalLibrary::unavailable() const {
  return common::MissingLibraryMessage(common::OutsideService::kCardTerminal);
}

TerminalSimulator::TerminalSimulator(QObject* parent)
    : QObject(parent), answerTimer_(new QTimer(this)), timeoutTimer_(new QTimer(this)) {
  answerTimer_->setSingleShot(true);
  timeoutTimer_->setSingleShot(true);
  connect(answerTimer_, &QTimer::timeout, this, [this] { answerNow(); });
  connect(timeoutTimer_, &QTimer::timeout, this, [this] { finish(); });
}

TerminalSimulator::~TerminalSimulator() = default;

QString TerminalSimulator::successAnswer(qint64 amount, const QString& rrn) {
  return QStringLiteral("00,0,%1,%2,000123,20240403090507,MRC-1,TRM-1,603799******1234,1").arg(amount).arg(rrn);
}

TerminalSimulator::Plan TerminalSimulator::defaultPlan(qint64 amount) {
  Plan plan;
  if (amount == kRefusedAmount) plan.refuse = 9;
  else if (amount == kSilentAmount) plan.never = true;
  else plan.answer = successAnswer(amount);
  return plan;
}

// A request made while another runs returns 1 and leaves that one and the queued plans untouched.
// A plan's refusal code is returned at once, and its callback is never called.
int TerminalSimulator::start(qint64 amount, int timeoutMs, Callback answer) {
  ++requests_;
  if (executing_) return 1;
  Plan plan;
  if (!plans_.empty()) {
    plan = plans_.front();
    plans_.pop_front();
  } else {
    plan = defaultPlan(amount);
  }
  if (plan.refuse != 0) return plan.refuse;
  executing_ = true;
  amount_ = amount;
  startedAt_ = QDateTime::currentDateTime();
  timeoutMs_ = timeoutMs;
  pendingCallback_ = std::move(answer);
  QString text = plan.answer;
  if (text.contains(QLatin1String("%1"))) text = text.arg(amount);
  pendingAnswer_ = text.toLatin1();
  // By hand no timer starts, not even the timeout, so the request stays open until answerNow or
  // cancelExecution.
  if (byHand_) return 0;
  // A timeout of zero or less becomes 60000 ms. A plan that never answers is ended by this timer
  // alone.
  timeoutTimer_->start(timeoutMs > 0 ? timeoutMs : 60000);
  if (!plan.never) answerTimer_->start(plan.delayMs);
  return 0;
}

int TerminalSimulator::payment(int, qint32 amount, const QString&, const QString&, const QString&, const QString&, int,
                               int timeoutMs, Callback answer) {
  return start(amount, timeoutMs, std::move(answer));
}

int TerminalSimulator::billPayment(int, const QString&, const QString&, const QString&, const QString&, int,
                                   int timeoutMs, Callback answer) {
  return start(0, timeoutMs, std::move(answer));
}

// The callback and text are taken out and the request is finished before the callback runs. It may
// therefore start a new payment at once; finishing afterwards would end that new request.
void TerminalSimulator::answerNow() {
  if (!executing_ || !pendingCallback_) return;
  Callback cb = std::move(pendingCallback_);
  const QByteArray text = pendingAnswer_;
  finish();
  cb(text);
}

// Replaces the prepared answer, with "%1" standing for the running request's amount, then takes
// the usual path.
void TerminalSimulator::answerNow(const QString& answer) {
  if (!executing_ || !pendingCallback_) return;
  QString text = answer;
  if (text.contains(QLatin1String("%1"))) text = text.arg(amount_);
  pendingAnswer_ = text.toLatin1();
  answerNow();
}

// Drops the callback without calling it, so after a timeout or a cancel the requester hears
// nothing.
void TerminalSimulator::finish() {
  executing_ = false;
  pendingCallback_ = nullptr;
  answerTimer_->stop();
  timeoutTimer_->stop();
}

// 15000 ms into a 60000 ms timeout gives 25. The clamp holds the result within 0 to 100 even if
// the system clock is moved.
int TerminalSimulator::percentElapsedTime() const {
  if (!executing_ || timeoutMs_ <= 0) return 0;
  const qint64 ms = startedAt_.msecsTo(QDateTime::currentDateTime());
  return int(std::clamp<qint64>(ms * 100 / timeoutMs_, 0, 100));
}

void TerminalSimulator::cancelExecution() { finish(); }

}  // namespace till
