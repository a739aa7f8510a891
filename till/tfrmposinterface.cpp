/*
 * Runs card payments for the rest of the program: it shows the amount, sends it to the
 * workstation's card terminal, records the request and its answer, and books a successful charge
 * on the prescriptions the request names. A caller enters through openFor, open shows the window,
 * and Timer1Timer sends after a short delay. Each accepted request waits in pending_ under its
 * request number, with its own copy of the caller's request, until onAnswer takes it out. That
 * copy outlives the window's closing, so a late answer still books what it was sent for. Bill
 * payments follow a shorter path through pendingBills_ and book nothing.
 */
#include "till/tfrmposinterface.h"

#include <utility>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "platform/clock.h"
#include "platform/computer_name.h"
#include "till/core/card_amount.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/till_session.h"

// Set by the constructor and cleared by the destructor, so it is null before the window is built
// and after it is gone. A second instance would take it over.
TfrmPosInterface* frmPosInterface = nullptr;

namespace {

// Milliseconds, so 60 seconds; both the card payment and the bill payment are sent with it.
constexpr int kTimeoutMs = 60000;

// The word goes into the payment record with each request, so changing one here would make new
// records differ from those already stored.
QString OriginName(PaymentOrigin o) {
  switch (o) {
    case PaymentOrigin::kTill:
      return QStringLiteral("till");
    case PaymentOrigin::kDispensing:
      return QStringLiteral("dispensing");
    case PaymentOrigin::kSettings:
      return QStringLiteral("settings");
  }
  // Reached by a value that has no case above; the record then carries an empty origin.
  return {};
}

}  // namespace

// Builds the window hidden; open shows it later. The window flags leave a title bar without a
// close button, so leaving goes through Button1, Esc or F9, and closeEvent sends any other close
// request the same way.
TfrmPosInterface::TfrmPosInterface(db::Connection* conn, std::shared_ptr<till::CardTerminalLibrary> library,
                                   QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      conn_(conn),
      library_(std::move(library)) {
  setObjectName(QStringLiteral("frmPosInterface"));
  frmPosInterface = this;
  common::ApplyFormStyle(this, 10);
  setWindowTitle(QStringLiteral("پرداخت با کارت"));
  // A read-only field also refuses the focus, which keeps Tab on the fields the cashier can fill
  // in.
  auto field = [this](const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    return e;
  };
  txtPaymentAmount = field("txtPaymentAmount", false);
  QFont bold = txtPaymentAmount->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.6);
  txtPaymentAmount->setFont(bold);
  txtPaymentAmount->setLayoutDirection(Qt::LeftToRight);
  common::InstallField(txtPaymentAmount);
  txtIPAddress = field("txtIPAddress", true);
  txtPortNo = field("txtPortNo", true);
  txtInvoiceNumber = field("txtInvoiceNumber", true);
  txtInvoiceNumber->setFrame(false);
  Edit1 = field("Edit1", true);
  Edit2 = field("Edit2", true);
  Edit3 = field("Edit3", true);
  for (QLineEdit* e : {txtIPAddress, txtPortNo, txtInvoiceNumber, Edit3}) e->setLayoutDirection(Qt::LeftToRight);

  lsbResult = new QListWidget(this);
  lsbResult->setObjectName(QStringLiteral("lsbResult"));
  QFont large = lsbResult->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.3);
  lsbResult->setFont(large);
  lsbResult->setFocusPolicy(Qt::NoFocus);
  lsbResult->setWordWrap(true);

  pnlExecution = new QWidget(this);
  pnlExecution->setObjectName(QStringLiteral("pnlExecution"));
  pbrElapsedTime = new QProgressBar(pnlExecution);
  pbrElapsedTime->setObjectName(QStringLiteral("pbrElapsedTime"));
  pbrElapsedTime->setRange(0, 100);
  auto* exec = new QHBoxLayout(pnlExecution);
  exec->setContentsMargins(0, 0, 0, 0);
  exec->addWidget(new QLabel(QStringLiteral("در انتظار پاسخ پايانه"), pnlExecution));
  exec->addWidget(pbrElapsedTime, 1);
  pnlExecution->hide();

  lblSimulator = new QLabel(QStringLiteral("پايانه شبيه ساز است: پرداخت واقعي انجام نمي شود."), this);
  lblSimulator->setObjectName(QStringLiteral("lblSimulator"));
  lblSimulator->setStyleSheet(QStringLiteral("color: rgb(170,0,0); font-weight: bold"));
  // The simulator, or a missing library, is said above everything else.
  if (!library_->unavailable().isEmpty()) lblSimulator->setText(library_->unavailable());
  // Shown for a simulator and also for a real library that is unavailable. In the second case the
  // text has just been replaced by the library's own reason, so the simulator sentence does not
  // appear for it.
  lblSimulator->setVisible(library_->isSimulator() || !library_->unavailable().isEmpty());

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  btnDoPayment = button("btnDoPayment", QStringLiteral("F1 انتقال به پوز"));
  Button1 = button("Button1", QStringLiteral("Esc   باز گشت"));
  Button2 = button("Button2", QStringLiteral("set"));

  auto* bill = new QGroupBox(QStringLiteral("پرداخت قبض"), this);
  GroupBill = bill;
  GroupBill->setObjectName(QStringLiteral("GroupBill"));
  txtPaymentIDs = new QLineEdit(GroupBill);
  txtPaymentIDs->setObjectName(QStringLiteral("txtPaymentIDs"));
  txtBillIDs = new QLineEdit(GroupBill);
  txtBillIDs->setObjectName(QStringLiteral("txtBillIDs"));
  for (QLineEdit* e : {txtPaymentIDs, txtBillIDs}) {
    e->setLayoutDirection(Qt::LeftToRight);
    e->setMaxLength(500);
    common::InstallField(e);
  }
  btnDoBillPayment = new QPushButton(QStringLiteral("پرداخت قبض"), GroupBill);
  btnDoBillPayment->setObjectName(QStringLiteral("btnDoBillPayment"));
  auto* billForm = new QFormLayout(GroupBill);
  billForm->addRow(QStringLiteral("شناسه هاي پرداخت (با ; جدا کنيد):"), txtPaymentIDs);
  billForm->addRow(QStringLiteral("شناسه هاي قبض (با ; جدا کنيد):"), txtBillIDs);
  billForm->addRow(QString(), btnDoBillPayment);
  connect(btnDoBillPayment, &QPushButton::clicked, this, [this] { btnDoBillPaymentClick(); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("مبلغ (ريال):"), txtPaymentAmount);
  form->addRow(QStringLiteral("شرکت:"), Edit1);
  form->addRow(QStringLiteral("بانک:"), Edit2);
  form->addRow(QStringLiteral("نشاني شبکه پايانه:"), txtIPAddress);
  form->addRow(QStringLiteral("درگاه پايانه:"), txtPortNo);
  form->addRow(QStringLiteral("شماره فاکتور:"), txtInvoiceNumber);
  form->addRow(QStringLiteral("کامپيوتر:"), Edit3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDoPayment);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* page = new QVBoxLayout(this);
  page->addWidget(lblSimulator);
  page->addLayout(form);
  page->addWidget(pnlExecution);
  page->addWidget(lsbResult, 1);
  page->addWidget(GroupBill);
  page->addLayout(buttons);
  resize(620, 640);

  PosInterface = new till::TPosInterface(library_, this);
  // The request number is what ties an answer to its entry in pending_; the amount and
  // prescriptions to book come from that entry and not from what the window shows at that moment.
  PosInterface->OnPaymentResponse = [this](till::TPosInterface*, int requestNo, const till::TPosEventArgs& a) {
    onAnswer(requestNo, a);
  };
  // Bill payments are answered into the list and the record only.
  PosInterface->OnBillPaymentResponse = [this](till::TPosInterface*, int requestNo, const till::TPosEventArgs& a) {
    onBillAnswer(requestNo, a);
  };

  // Fires once, 200 ms after open shows the window, which lets the event loop draw it before the
  // database is read and the amount is sent. Button1Click stops it, so a window closed within that
  // time sends nothing.
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // Repeats each second while a request is out. An accepted send starts it; an answer, the end of
  // the wait or the closing of the window stops it.
  tmrElapsedTime = new QTimer(this);
  tmrElapsedTime->setInterval(1000);
  connect(tmrElapsedTime, &QTimer::timeout, this, [this] { tick(); });
  connect(btnDoPayment, &QPushButton::clicked, this, [this] { btnDoPaymentClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (openSettings) openSettings();
  });
  common::OnEsc(Button1, [this] { Button1Click(); });
  common::OnEsc(btnDoPayment, [this] { Button1Click(); });
  common::OnEsc(txtPaymentAmount, [this] { Button1Click(); });
  common::OnEnter(txtPaymentAmount, [this] { btnDoPaymentClick(); });
  keys_ = new common::FunctionKeys(this);
  keys_->bindAction(Qt::Key_F1, [this] { btnDoPaymentClick(); });
  keys_->bindAction(Qt::Key_F9, [this] { Button1Click(); });
}

// The pointer is cleared only when it still names this window, so destroying an older instance
// leaves a newer one reachable.
TfrmPosInterface::~TfrmPosInterface() {
  if (frmPosInterface == this) frmPosInterface = nullptr;
}

// Mirrors the refusals in open, so that openFor does not ask about charging again for a payment
// that would be turned away. A request that timed out does not count as busy: it stays in
// pending_, but the terminal is no longer executing it.
bool TfrmPosInterface::refusesOpening() const {
  const bool busy = !pending_.empty() && PosInterface->IsExecuted();
  return busy || (isVisible() && paid_);
}

// The way in for callers. When the earlier charges cannot be read, nothing opens, because the
// question about a double charge could not be decided. A request naming no prescription goes
// straight to open.
void TfrmPosInterface::openFor(CardPaymentRequest request) {
  // A prescription charged before without that charge being booked on it is charged again
  // only when the cashier says so, also when it is handed to the window already up (whose
  // amount it replaces); a window that refuses the payment says so without asking.
  if (!request.rows.empty() && !refusesOpening()) {
    std::vector<till::EarlierCharge> earlier;
    if (!common::Guarded(request.caller, [&] { earlier = till::EarlierChargesNotBooked(*conn_, request.rows); })) return;
    if (!earlier.empty()) {
      QWidget* caller = request.caller ? request.caller.data() : QApplication::activeWindow();
      common::AskYesNo(caller, till::ChargeAgainQuestion(earlier), common::DefaultAnswer::No,
                       [this, request = std::move(request)]() mutable { open(std::move(request)); });
      return;
    }
  }
  open(std::move(request));
}

// Checks the terminal again although openFor has done so, since another request may have started
// while the cashier was reading the question. A visible window reports the refusal in its own
// list; a hidden one stays hidden and the message goes to the caller's window.
void TfrmPosInterface::open(CardPaymentRequest request) {
  const bool busy = !pending_.empty() && PosInterface->IsExecuted();
  if (isVisible() && (busy || paid_)) {
    say(QStringLiteral("پرداخت قبلي هنوز باز است؛ ابتدا آن را به پايان برسانيد."));
    raise();
    activateWindow();
    return;
  }
  // One charge in flight per workstation, wherever it was started: while the terminal is
  // still executing a request, another payment is told so and sends nothing.
  if (busy) {
    QWidget* caller = request.caller ? request.caller.data() : QApplication::activeWindow();
    common::ShowMessage(caller, QStringLiteral("درخواست پرداخت قبلي هنوز در پايانه است و پاسخ آن نيامده است؛ منتظر پاسخ "
                                               "پايانه بمانيد. چيزي به پايانه فرستاده نشد."));
    return;
  }
  // Only a window that was hidden starts a new opening and sends by itself. One already up keeps
  // its opening number and its list, takes the new request and amount, and waits for the cashier
  // to press send.
  const bool start = !isVisible();
  if (start) {
    // The number tells answers apart. If request 7 is sent in opening 3, times out, and the window
    // is opened again as 4, a late success for 7 still books its own prescriptions but neither
    // closes the window nor marks opening 4 as paid.
    ++opening_;
    paid_ = false;
    resent_ = false;
    lsbResult->clear();
  }
  request_ = std::move(request);
  txtPaymentAmount->setText(request_.amount);
  // The amount of named prescriptions is theirs: the payment books them.
  txtPaymentAmount->setReadOnly(amountFixed());
  showMaximized();
  raise();
  activateWindow();
  if (start) Timer1->start();
}

// The first step after opening: it reads the terminal and then sends at once when an amount was
// handed over. With no amount it puts the cursor in the amount field and leaves the sending to the
// cashier.
void TfrmPosInterface::Timer1Timer() {
  Timer1->stop();
  Edit3->setText(platform::ComputerName());
  loadTerminal();
  if (txtPaymentAmount->text().trimmed().isEmpty()) {
    txtPaymentAmount->setFocus();
    return;
  }
  // Held just around this call, so that the pending entry remembers the request was sent without a
  // key press. specialCashierAnswer repeats only such a request.
  sendingAutomatically_ = true;
  btnDoPaymentClick();
  sendingAutomatically_ = false;
}

// An empty amount stays editable even when prescriptions are named, since there is nothing to hold
// fixed. A dispensing request with an amount is fixed even if it names no prescription.
bool TfrmPosInterface::amountFixed() const {
  return !request_.amount.trimmed().isEmpty() &&
         (!request_.rows.empty() || request_.origin == PaymentOrigin::kDispensing);
}

// Forgets the old terminal first, so a failed read leaves none and empties the fields instead of
// showing stale ones. The senders call this again whenever terminal_ is empty, which picks up a
// terminal chosen after the window opened.
void TfrmPosInterface::loadTerminal() {
  terminal_.reset();
  common::Guarded(this, [this] { terminal_ = till::ActiveTerminal(*conn_, platform::ComputerName()); });
  txtIPAddress->setText(terminal_ ? terminal_->ipAddress : QString());
  txtPortNo->setText(terminal_ ? terminal_->port : QString());
  txtInvoiceNumber->setText(terminal_ ? terminal_->invoiceNumber : QString());
  Edit1->setText(terminal_ ? terminal_->companyName : QString());
  Edit2->setText(terminal_ ? terminal_->bankName : QString());
}

void TfrmPosInterface::say(const QString& line) {
  lsbResult->addItem(line);
  lsbResult->scrollToBottom();
}

// The single path for sending an amount, used by F1, Enter, the button, the automatic send and the
// special cashier's repeat. The checks run from those that guard against a double charge to those
// on the input, and each one returns before the terminal is asked. Nothing enters pending_ unless
// the terminal accepted the request.
void TfrmPosInterface::btnDoPaymentClick() {
  if (paid_) {
    say(QStringLiteral("اين مبلغ پرداخت شده است؛ چيزي دوباره فرستاده نشد."));
    return;
  }
  if (!pending_.empty() && PosInterface->IsExecuted()) {
    say(QStringLiteral("درخواست قبلي هنوز پاسخ نگرفته است؛ منتظر پاسخ پايانه بمانيد. چيزي دوباره فرستاده نشد."));
    return;
  }
  // A request that timed out unanswered may still have charged the card: a new send asks
  // first, naming it ("خير" the default).
  if (!pending_.empty() && !std::exchange(unansweredConfirmed_, false)) {
    // Lists all unanswered requests, including those of earlier openings, because pending_ is not
    // emptied when the window closes.
    QStringList lines;
    for (const auto& [no, p] : pending_) lines << QStringLiteral("- %1 ريال").arg(common::FormatRials(p.amount));
    common::AskYesNo(this,
                     QStringLiteral("اين درخواستها به پايانه فرستاده شد و پاسخي نيامد؛ شايد مبلغ از کارت برداشت شده "
                                    "باشد (رسيد پايانه را نگاه کنيد):\n%1\nباز هم فرستاده شود؟")
                         .arg(lines.join(QLatin1Char('\n'))),
                     common::DefaultAnswer::No, [this] {
                       // The yes is good for one pass: the check above takes it back as it reads
                       // it. If that pass then stops at a later check, such as a refused amount,
                       // the next press asks again.
                       unansweredConfirmed_ = true;
                       btnDoPaymentClick();
                     });
    return;
  }
  if (const QString missing = library_->unavailable(); !missing.isEmpty()) {
    say(missing);
    return;
  }
  if (!terminal_) loadTerminal();
  if (!terminal_) {
    say(QStringLiteral("براي اين کامپيوتر پايانه فعالي انتخاب نشده است؛ با دکمه set شرکت و بانک را انتخاب کنيد."));
    return;
  }
  // The till's payment books the prescriptions it names: one naming none is never sent.
  if (request_.origin == PaymentOrigin::kTill && request_.rows.empty()) {
    say(QStringLiteral("نسخه اي براي اين پرداخت انتخاب نشده است؛ چيزي به پايانه فرستاده نشد."));
    return;
  }
  const till::CardAmount amount = till::CheckCardAmount(txtPaymentAmount->text());
  if (!amount.ok()) {
    say(amount.refusal);
    return;
  }
  // The prescriptions this payment books are read again just before the terminal is
  // asked: one taken or changed elsewhere since its list was read is not charged.
  if (!request_.rows.empty()) {
    // A failed read stops the payment just as a refusal does, so no card is charged for
    // prescriptions whose present state is unknown.
    till::ChargeCheck check;
    if (!common::Guarded(this, [&] { check = till::RereadBeforeCharge(*conn_, request_.rows); })) return;
    if (!check.ok()) {
      say(check.refusal);
      return;
    }
  }
  PosInterface->IPAddress = terminal_->ipAddress;
  PosInterface->PortNo = terminal_->port.toInt();
  int result = 0;
  try {
    result = PosInterface->DoPayment(qint32(amount.rials), QString(), terminal_->invoiceNumber, kTimeoutMs);
  } catch (const till::PosError&) {
    say(QStringLiteral("نشاني يا درگاه پايانه اين کامپيوتر تعريف نشده است؛ چيزي فرستاده نشد."));
    return;
  }
  // The record is written after the call because it holds the request number and the result, and
  // it is written for a refused request too. If the writing fails, record stays 0, and an accepted
  // request is still awaited and booked.
  const till::TillStamp now = till::CurrentStamp();
  qint64 record = 0;
  common::Guarded(this, [&] {
    record = till::RecordRequest(*conn_, {now.date, now.time, platform::ComputerName(), terminal_->describe(), 0,
                                          OriginName(request_.origin), PosInterface->RequestNo, amount.rials, result,
                                          common::Session().userId});
  });
  if (result != 0) {
    say(till::RefusalSentence(result));
    // The special cashier's number field is ready again after a refused request too.
    if (request_.origin == PaymentOrigin::kTill && till::SpecialCashier() && request_.afterAnswer) request_.afterAnswer();
    return;
  }
  // Keeps a copy of request_, not a reference: open may replace request_ before the answer comes,
  // and the charge must be booked on the prescriptions it was sent for.
  pending_[PosInterface->RequestNo] = {record, amount.rials, opening_, sendingAutomatically_, request_};
  say(QStringLiteral("مبلغ %1 ريال به پايانه فرستاده شد؛ منتظر پاسخ بمانيد.").arg(common::FormatRials(amount.rials)));
  pbrElapsedTime->setValue(0);
  pnlExecution->show();
  tmrElapsedTime->start();
  // Takes the focus off the amount field, where Enter would call the send again.
  Button1->setFocus();
}

// Sends bill identifiers instead of an amount. It makes no use of the caller's prescriptions and
// leaves paid_ alone, so a bill payment does not stop the card payment the window was opened for.
void TfrmPosInterface::btnDoBillPaymentClick() {
  if (PosInterface->IsExecuted()) {
    say(QStringLiteral("درخواست قبلي هنوز پاسخ نگرفته است؛ منتظر پاسخ پايانه بمانيد. چيزي دوباره فرستاده نشد."));
    return;
  }
  if (const QString missing = library_->unavailable(); !missing.isEmpty()) {
    say(missing);
    return;
  }
  const QString paymentIds = common::LatinDigits(txtPaymentIDs->text().trimmed());
  const QString billIds = common::LatinDigits(txtBillIDs->text().trimmed());
  if (paymentIds.isEmpty() || billIds.isEmpty()) {
    say(QStringLiteral("شناسه هاي پرداخت و قبض را بنويسيد؛ چيزي به پايانه فرستاده نشد."));
    return;
  }
  if (!terminal_) loadTerminal();
  if (!terminal_) {
    say(QStringLiteral("براي اين کامپيوتر پايانه فعالي انتخاب نشده است؛ با دکمه set شرکت و بانک را انتخاب کنيد."));
    return;
  }
  PosInterface->IPAddress = terminal_->ipAddress;
  PosInterface->PortNo = terminal_->port.toInt();
  int result = 0;
  try {
    result = PosInterface->DoBillPayment(paymentIds, billIds, kTimeoutMs);
  } catch (const till::PosError&) {
    say(QStringLiteral("نشاني يا درگاه پايانه اين کامپيوتر تعريف نشده است؛ چيزي فرستاده نشد."));
    return;
  }
  const till::TillStamp now = till::CurrentStamp();
  qint64 record = 0;
  common::Guarded(this, [&] {
    // Differs from a card payment's record in two values: 1 where that one has 0, and an amount of
    // 0, since only the identifiers are known here.
    record = till::RecordRequest(*conn_, {now.date, now.time, platform::ComputerName(), terminal_->describe(), 1,
                                          OriginName(request_.origin), PosInterface->RequestNo, 0, result,
                                          common::Session().userId});
  });
  if (result != 0) {
    say(till::RefusalSentence(result));
    return;
  }
  pendingBills_[PosInterface->RequestNo] = record;
  say(QStringLiteral("پرداخت قبض به پايانه فرستاده شد؛ منتظر پاسخ بمانيد."));
  pbrElapsedTime->setValue(0);
  pnlExecution->show();
  tmrElapsedTime->start();
}

// Writes the answer to its record even when the window has been closed meanwhile; the list and the
// progress bar are touched only while it is visible. An answer without an entry is shown but has
// no record to go to.
void TfrmPosInterface::onBillAnswer(int requestNo, const till::TPosEventArgs& answer) {
  const auto it = pendingBills_.find(requestNo);
  if (it != pendingBills_.end()) {
    const qint64 record = it->second;
    pendingBills_.erase(it);
    const till::TillStamp now = till::CurrentStamp();
    common::Guarded(this, [&] { till::RecordAnswer(*conn_, record, now.time, answer); });
  }
  if (!isVisible()) return;
  tmrElapsedTime->stop();
  pnlExecution->hide();
  say(answer.cashierLine());
}

// Moves the progress bar while the terminal works and notices when it has stopped. If an answer
// has been handled by then, its entry is gone from pending_ and no warning appears; an entry of
// this opening still there means the wait ended unanswered. Entries of earlier openings are passed
// over.
void TfrmPosInterface::tick() {
  pbrElapsedTime->setValue(PosInterface->PercentElapsedTime());
  if (PosInterface->IsExecuted()) return;
  tmrElapsedTime->stop();
  pnlExecution->hide();
  // The terminal finished without an answer: a later answer to it still books.
  for (const auto& [no, p] : pending_)
    if (p.opening == opening_)
      say(QStringLiteral("پايانه پاسخي نداد؛ پيش از ارسال دوباره، رسيد پايانه را نگاه کنيد."));
}

// Settles one answer in a fixed order: take the entry out, record the answer, book the charge,
// close the window, then call the caller's hooks. Recording comes before booking, so the
// terminal's answer is written down first, whatever the booking then brings.
void TfrmPosInterface::onAnswer(int requestNo, const till::TPosEventArgs& answer) {
  const auto it = pending_.find(requestNo);
  const till::TillStamp now = till::CurrentStamp();
  if (it == pending_.end()) {
    // An answer to no request of this run: kept only in the list.
    say(answer.cashierLine());
    return;
  }
  // Moved out before the erase, which destroys the map's entry. With the entry gone before the
  // hooks run, a hook that opens the next payment does not meet this request as one still waiting.
  Pending p = std::move(it->second);
  pending_.erase(it);
  common::Guarded(this, [&] { till::RecordAnswer(*conn_, p.record, now.time, answer); });
  // True when the answer belongs to the opening on screen. Otherwise the list and progress bar are
  // left alone, while the recording and booking go on as usual.
  const bool current = p.opening == opening_ && isVisible();
  if (current) {
    tmrElapsedTime->stop();
    pnlExecution->hide();
    say(answer.cashierLine());
  }
  if (!answer.succeeded()) {
    if (current && p.request.origin == PaymentOrigin::kTill && till::SpecialCashier()) specialCashierAnswer(p, answer);
    return;
  }

  CardPaymentSuccess success;
  success.record = p.record;
  success.amount = p.amount;
  success.rrn = answer.RRN();
  if (!p.request.rows.empty()) {
    // Whatever happens to the booking now, the card has been charged: the cashier is told
    // the amount and the terminal's reference of a charge not booked.
    const till::SplitResult r = till::BookCharge(*conn_, {p.record, p.amount, success.rrn}, p.request.rows, now);
    // The split result can hold both booked and not booked prescriptions; both lists go to the
    // caller along with the sentence for the cashier.
    success.booked = r.booked;
    success.notBooked = r.notBooked;
    success.message = r.message;
  } else if (p.request.origin == PaymentOrigin::kSettings) {
    // Sent by hand from the terminal settings: booked on no prescription, marked so.
    const till::Charge charge{p.record, p.amount, success.rrn};
    till::RecordChargeGivenUp(*conn_, charge, QStringLiteral("sent from the terminal settings"),
                              till::kSentFromSettingsMark);
    success.message = till::ChargedNotBookedMessage(charge, {}, till::NotBookedWhy::kFromSettings);
  }
  if (p.opening == opening_) {
    // Set even when the window is hidden, and before closing, so that a further send in this
    // opening is turned away. The next opening from hidden clears it. Closing here means onClosed
    // runs before onSuccess and afterAnswer.
    paid_ = true;
    if (isVisible()) closeByItself();
  }
  if (p.request.onSuccess) p.request.onSuccess(success);
  else if (!success.message.isEmpty())
    common::ShowMessage(p.request.caller ? p.request.caller.data() : QApplication::activeWindow(), success.message);
  if (p.request.origin == PaymentOrigin::kTill && till::SpecialCashier() && p.request.afterAnswer)
    p.request.afterAnswer();
}

// Returns false when no card payment is waiting, and the caller may end at once. On true the
// question has been put and the caller must not end by itself: thenEnd runs if the answer is yes,
// and a no leaves everything as it was. Requests that timed out count as waiting, since their
// cards may have been charged.
bool TfrmPosInterface::askBeforeEnding(std::function<void()> thenEnd) {
  if (pending_.empty()) return false;
  std::vector<till::Charge> out;
  for (const auto& [no, p] : pending_) out.push_back({p.record, p.amount, {}});
  common::AskYesNo(QApplication::activeWindow(), till::RequestsOutQuestion(out), common::DefaultAnswer::No,
                   [this, thenEnd = std::move(thenEnd)] {
                     markRequestsOut();
                     thenEnd();
                   });
  return true;
}

void TfrmPosInterface::markRequestsOut() {
  // Emptied before the writing starts, so asking again from thenEnd finds nothing waiting. An
  // answer that still arrives finds no entry and is merely listed, not booked.
  const std::map<int, Pending> out = std::exchange(pending_, {});
  for (const auto& [no, p] : out) till::RecordRequestOutAtEnding(*conn_, {p.record, p.amount, {}});
}

// Called for a till payment that did not succeed. An automatic send answered with 56 is repeated
// once; a second 56 finds resent_ set and closes the window, as does the general failure message.
// Any other failure leaves the window open for the cashier. afterAnswer runs in each case.
void TfrmPosInterface::specialCashierAnswer(const Pending& p, const till::TPosEventArgs& answer) {
  constexpr int kInvalidCard = 56;
  const bool invalidCard = answer.ErrorCode() == kInvalidCard;
  if (invalidCard && p.automatic && !resent_) {
    resent_ = true;
    // The repeat goes through all the checks again and is not marked automatic, because
    // sendingAutomatically_ is already false when an answer arrives after Timer1Timer has
    // returned.
    btnDoPaymentClick();
  } else if (invalidCard || answer.ErrorMsg() == till::kFailureMessage) {
    closeByItself();
  }
  if (p.request.afterAnswer) p.request.afterAnswer();
}

// The common end of the window, by key, by button or by itself. Waiting requests stay in pending_,
// so closing does not cancel a charge. Visibility is read before hiding, so a second call on a
// hidden window does not report the closing twice.
void TfrmPosInterface::Button1Click() {
  const bool wasShown = isVisible();
  // Read and reset in one step, so the next closing by the cashier is not reported as one the
  // window made by itself.
  const bool byItself = std::exchange(closingByItself_, false);
  Timer1->stop();
  tmrElapsedTime->stop();
  pnlExecution->hide();
  lsbResult->clear();
  txtPaymentAmount->clear();
  hide();
  if (wasShown && request_.onClosed) request_.onClosed(byItself);
}

// The flag must be set first: Button1Click passes it to onClosed, which lets the caller tell this
// from a closing by the cashier.
void TfrmPosInterface::closeByItself() {
  closingByItself_ = true;
  Button1Click();
}

// Qt's own closing would hide the window without stopping the timers or calling onClosed, so the
// event is refused and Button1Click does the work.
void TfrmPosInterface::closeEvent(QCloseEvent* e) {
  e->ignore();
  Button1Click();
}
