#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "till/core/card_terminal.h"
#include "till/core/terminal_settings.h"
#include "till/core/till_booking.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

// Who opened a card payment.
enum class PaymentOrigin { kTill, kDispensing, kSettings };

// A successful card payment, handed to whoever opened it.
struct CardPaymentSuccess {
  qint64 record = 0;            // its row of the payment record
  common::Rials amount = 0;
  QString rrn;
  std::vector<qint64> booked;     // prescription numbers booked non-cash
  std::vector<qint64> notBooked;  // those that could not be booked
  QString message;                // Persian, naming those not booked
};

// What a caller asks: the amount and the prescriptions (by key, as its list showed
// them) that the payment pays, booked non-cash when the terminal reports success.
struct CardPaymentRequest {
  PaymentOrigin origin = PaymentOrigin::kTill;
  QString amount;  // as typed or copied, plain digits
  std::vector<till::TillRow> rows;
  std::function<void(const CardPaymentSuccess&)> onSuccess;
  // After each answer to a payment of the till's special cashier.
  std::function<void()> afterAnswer;
  // After the dialog closes: by itself (a success, or the special cashier's failure), or
  // by the cashier.
  std::function<void(bool byItself)> onClosed;
  QPointer<QWidget> caller;  // the window a question about the payment is asked over
};

// The card-payment dialog: sends one amount to this workstation's active terminal and,
// on the answer to that very request, books exactly the prescriptions named when the
// payment started, whenever the answer comes.  After a success nothing more is sent in
// the same opening.  Every request and answer is kept in the payment record.
class TfrmPosInterface : public QWidget {
  Q_OBJECT
 public:
  TfrmPosInterface(db::Connection* conn, std::shared_ptr<till::CardTerminalLibrary> library, QWidget* parent = nullptr);
  ~TfrmPosInterface() override;

  QLineEdit* txtPaymentAmount;
  QLineEdit* txtIPAddress;
  QLineEdit* txtPortNo;
  QLineEdit* txtInvoiceNumber;
  QLineEdit* Edit1;  // company
  QLineEdit* Edit2;  // bank
  QLineEdit* Edit3;  // this computer's name
  QListWidget* lsbResult;
  QWidget* pnlExecution;
  QProgressBar* pbrElapsedTime;
  QLabel* lblSimulator;  // shown when the terminal is the simulator
  QPushButton* btnDoPayment;  // "F1 انتقال به پوز"
  QPushButton* Button1;       // "Esc   باز گشت"
  QPushButton* Button2;       // "set"
  // Bill payment: identifiers separated by semicolons.
  QWidget* GroupBill;
  QLineEdit* txtPaymentIDs;
  QLineEdit* txtBillIDs;
  QPushButton* btnDoBillPayment;
  QTimer* Timer1;             // the start, 200 ms after showing
  QTimer* tmrElapsedTime;
  till::TPosInterface* PosInterface;

  // Shows the dialog for a payment.  While an earlier request still waits for its
  // answer, that request stays the one the dialog serves.  A prescription a card was
  // charged for before without the charge being booked on it is asked about first
  // ("خير" the default), naming that charge.
  void openFor(CardPaymentRequest request);
  void btnDoPaymentClick();
  void Button1Click();
  void Timer1Timer();
  // Sends the bill payment of the identifiers typed; its answer is listed and recorded,
  // never booked.
  void btnDoBillPaymentClick();
  // Opens the terminal settings preloaded for this workstation.
  std::function<void()> openSettings;

  // A request sent and not yet answered (tests).
  bool waitingForAnswer() const { return !pending_.empty(); }
  // The prescriptions the payment the dialog serves would book (tests).
  const std::vector<till::TillRow>& paymentRows() const { return request_.rows; }
  // The program is about to end: while requests are out, asks first ("خير" its default) and
  // returns true; «بله» marks them and calls thenEnd.
  bool askBeforeEnding(std::function<void()> thenEnd);
  // The program ends: every request still out is marked its answer unknown, and logged.
  void markRequestsOut();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  struct Pending {
    qint64 record = 0;
    common::Rials amount = 0;
    int opening = 0;
    bool automatic = false;  // the send of the opening's start
    CardPaymentRequest request;
  };
  // The special cashier's handling of a failed answer: one more automatic send for an
  // invalid card, else the dialog closes.
  void specialCashierAnswer(const Pending& p, const till::TPosEventArgs& answer);
  void open(CardPaymentRequest request);
  // A payment handed over now would be refused: a request still executing, or this
  // opening paid already.
  bool refusesOpening() const;
  // Closes the dialog after an answer (not the cashier's doing).
  void closeByItself();
  // Whether the amount is the one the caller named (a payment of named prescriptions).
  bool amountFixed() const;
  void loadTerminal();
  void say(const QString& line);
  void onAnswer(int requestNo, const till::TPosEventArgs& answer);
  void onBillAnswer(int requestNo, const till::TPosEventArgs& answer);
  void tick();
  db::Connection* conn_;
  std::shared_ptr<till::CardTerminalLibrary> library_;
  common::FunctionKeys* keys_ = nullptr;
  CardPaymentRequest request_;
  bool closingByItself_ = false;  // Button1Click called by an answer, not by the cashier
  std::optional<till::Terminal> terminal_;
  std::map<int, Pending> pending_;  // by request number
  std::map<int, qint64> pendingBills_;  // record of each bill payment by request number
  int opening_ = 0;
  bool paid_ = false;  // a success in this opening
  bool sendingAutomatically_ = false;
  bool resent_ = false;  // the special cashier's second send in this opening
  bool unansweredConfirmed_ = false;  // «بله» to sending again over requests never answered
};

extern TfrmPosInterface* frmPosInterface;
