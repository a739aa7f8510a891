// Sequences of a cashier's and a dispenser's actions nobody wrote down, at the till, the
// card window and the counter of one workstation, started as the whole program starts,
// while a second workstation books and deletes prescriptions through the services on its
// own connection.  After every action the books' audit, and what the cashier chose:
// - a booking falls only on the row the cashier chose (by its number, an arrow, a press
//   on its row) or on the prescriptions collected;
// - no prescription is charged twice, nor paid again after a charge marked not booked on
//   it, without a question naming that charge;
// - a program ended while a card request is out marks it «پاسخ پايانه نامعلوم»;
// - a prescription deleted elsewhere is deleted as its question named it paid;
// - for a day registered and paid that day, the till's totals and its receipts report
//   count the same prescriptions and the same sum.
// The terminal answers in the order the sequence gives (never by a timer), so that a
// seed and a shrunk sequence replay.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <map>
#include <optional>
#include <set>

#include "app/core/app_schema.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "common/core/money.h"
#include "common/core/sales_lines.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/query.h"
#include "common/core/outside_services.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/property.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/scoped_env.h"
#include "tests/support/screen_driver.h"
#include "till/core/card_terminal.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/core/terminal_settings.h"
#include "till/core/till_booking.h"
#include "till/core/till_choice.h"
#include "till/core/till_list.h"
#include "till/till_report_panel.h"
#include "till/till_windows.h"

namespace tillprop {

namespace prop = testsupport::prop;

// The counter's prescriptions: numbers from 10000, so that the till's number search
// (five figures) finds each.
constexpr qint64 kFirstNumber = 10000;
const QString kCashGoods = QStringLiteral("TILLPROP AMOXICILLIN");
const QString kOtherGoods = QStringLiteral("TILLPROP ACETAMINOPHEN");
const QString kOtherCashierCode = QStringLiteral("8642");  // the second workstation's user
// The day begins with prescriptions registered and waiting at the till (numbers from
// kFirstNumber), so that a sequence reaches the till's choices without first getting a
// prescription through the counter.
const std::vector<common::Rials> kWaitingAtStart = {25500, 47020, 376750};

enum class SaleKind { kCash, kReturn };
enum class PayKind { kNone, kCard, kMobile, kCash, kDeposit };
enum class Leave { kF9, kIns, kTitleBar };
enum class Where { kRow, kBelowRows, kRightOfColumns };
enum class TermAnswer { kSuccess, kDeclined };
enum class Reply { kYes, kNo, kEnter };

// What the commands did, chose and typed, and the terminal's answers; it steers which
// action comes next, and says what the till may book.  What the program showed or
// numbered (the rows, the numbers, what a press landed on) lives with the program
// (TillSut): a pick is an action that chose a row at the till (a number typed, a press on a
// row, an arrow), and the program notes the prescription it landed on, if any.
struct TillModel {
  int registrations = 0;    // F1 pressed at the counter over a prescription begun
  bool onScreen = false;    // a prescription begun at the counter
  bool tillShown = false;   // the till opened (F6) and not closed since
  int picks = 0;            // picks made
  std::vector<int> chosen;  // picks since the till last chose nothing; the last that landed is its choice
  bool chosenSure = true;   // no action since that may have left another of them chosen
  std::vector<int> keptOnNo;      // what «خير» to a booking key's question keeps chosen
  std::vector<int> maybeChosen;   // kept so by a «خير» (or Enter) to a question that may not
                                  // have come: booked only after a question, or by a card charge
  std::vector<int> collected;     // picks collected, while the collection's panel is up
  bool collectionSure = true;     // the program's collection is surely these
  std::vector<int> collectedOnNo; // what «خير» to F3's question keeps collected
  bool collecting = false;  // F5: a press, or a number as its field is left, collects
  bool panel = false;       // the collection's panel up (F3, «انصراف» and Esc act on it)
  std::optional<int> typed; // the pick of a number typed while collecting, its field not left
  bool numberInField = false;  // a number surely in the number field
  bool cardWindow = false;  // the card window opened by the till, Shift+F1 or the settings
  bool startPending = false;  // and its start-up send not made yet
  int requestsOut = 0;      // requests sent, neither answered nor timed out
  int answers = 0;          // the terminal's answers
  bool mayAsk = false;      // an action that may have asked a question
  bool deletionAsked = false;  // the other workstation's deletion question open
  // Everything of the program ends with it (or with the workstation).
  void programEnded() {
    onScreen = collecting = cardWindow = startPending = mayAsk = false;
    requestsOut = 0;
    tillOpened();
    collected.clear();
    collectedOnNo.clear();
    collectionSure = true;
    collecting = panel = false;
    tillShown = false;
  }
  // The till opened from the main window: the list read anew, nothing chosen; a collection
  // left open stays, with what it collected, until it is booked, given up or paid.
  void tillOpened() {
    tillShown = true;
    chosen.clear();
    keptOnNo.clear();
    maybeChosen.clear();
    chosenSure = true;
    numberInField = false;
    typed.reset();
  }
  // The number field left (the focus elsewhere in the till): its number collected while
  // collecting; `surely` false when the action may have left it or not.
  void numberFieldLeft(bool surely = true) {
    if (!collecting || !typed) return;
    collected.push_back(*typed);
    if (!surely) collectionSure = false;
    typed.reset();
    numberInField = false;
  }
  int pick() { return picks++; }
};

// One workstation's program, as its user works it, and the second workstation's
// services.  The oracle's memory of what was charged and asked lives here, and which
// prescription each of the model's picks landed on, read from the till's list.
class TillSut {
 public:
  explicit TillSut(db::Dialect::Kind kind)
      : clock_(QDateTime(QDate(2024, 11, 10), QTime(10, 0))),  // 1403/08/20
        useClock_(&clock_),
        workstationName_(testsupport::kLongWorkstation.toUtf8()),
        workstation_("PHARMACY_WORKSTATION", &workstationName_),
        db_(kind, app::AllMigrations(), {QStringLiteral("the till's pharmacy, three waiting at the till"), SeedPharmacy}) {
    setUpDatabase();
  }
  ~TillSut() {
    stop();
    prop::EndSequence();
  }

  // --- the program ---------------------------------------------------------------
  // Started and logged in, as the user starts it; again after an ending or a crash.
  bool ensureRunning() {
    if (running_) return true;
    conn_ = db_.connect();
    app::CreateAllWindows(conn_.get());
    sim_ = dynamic_cast<till::TerminalSimulator*>(&frmPosInterface->PosInterface->library());
    EXPECT_NE(sim_, nullptr) << "the demonstration pharmacy's terminal is the simulator";
    if (!sim_) return false;
    sim_->setAnswersByHand(true);
    // The card window's start-up send waits for its own command.
    frmPosInterface->Timer1->setInterval(24 * 3600 * 1000);
    Form1->show();
    settle();
    Form8->Edit1->setText(QStringLiteral("1"));
    Form8->Edit2->setText(QStringLiteral("1234"));
    Form8->Button1Click();
    settle();
    running_ = !LoginPending;
    EXPECT_TRUE(running_) << "the user logs in";
    if (!running_) return false;
    today_ = common::Session().today;
    readMessages();
    // A new screen: whatever the last one held is gone with it.
    ++screenPrescription_;
    onScreen_ = false;
    hand({}, mark());
    handOnYes_.reset();
    executing_.reset();
    noticedRequest_ = 0;
    return true;
  }
  // Drops the windows and the connection without the ending: a killed program.
  void kill() {
    if (!running_) return;
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
    conn_.reset();
    running_ = false;
    sim_ = nullptr;
  }
  void stop() {
    if (running_) kill();
  }
  bool running() const { return running_; }

  // The program ended by its exit (after a question or none): every request the terminal
  // accepted and never answered is marked, then the windows go.
  void afterEnding() {
    if (!running_ || !Form1 || !Form1->isEnding()) return;
    db::Query q(*other_.conn, QStringLiteral("SELECT \"PRIMAR\", \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"KIND\" = 0 AND "
                                    "\"RESULT\" = 0 AND \"ANSWERED\" = '' ORDER BY \"PRIMAR\""));
    q.exec();
    while (q.next())
      EXPECT_EQ(q.value(1).toString(), till::kAnswerUnknownMark)
          << "the card request " << q.value(0).toLongLong()
          << " was out when the program ended: not marked as its answer unknown";
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
    conn_.reset();
    running_ = false;
    sim_ = nullptr;
  }

  // The day ends as the user ends the program, «بله» to whatever the ending asks.  A charge
  // the counter still held is settled by that ending, so from here nothing is excused.
  void endTheDay() {
    if (running_) {
      Form1->StaticText12Click();
      settle();
      for (int i = 0; i < 4 && running_ && question(); ++i) {
        answerOne(Reply::kYes);
        afterEnding();
      }
      afterEnding();
    }
    prop::Audit(db_);
  }

  // The card window's start-up send, when it waits for it (its timer never fires alone).
  void startCardWindow() {
    if (!frmPosInterface->isVisible() || !frmPosInterface->Timer1->isActive()) return;
    frmPosInterface->Timer1Timer();
    settle();
  }

  // The terminal's answer to the request it executes, when the sequence says so.
  // A success is the charge of what the request was sent for: a second one for the same
  // prescription only after a question, asked since the cashier handed it to the window,
  // naming each charge the terminal answered success for it before.
  void terminalAnswers(bool success) {
    if (!running_ || !sim_ || !sim_->isExecuted()) return;
    noticeSend();
    const Sent sent = executing_.value_or(Sent{});
    const common::Rials amount = sim_->executingAmount();
    const QString rrn = QStringLiteral("7788%1").arg(++references_, 8, 10, QLatin1Char('0'));
    if (success) {
      // A success books what its request was sent for.
      for (qint64 n : sent.subject.numbers) allowed_.insert(n);
      for (qint64 n : sent.subject.mayBook) allowed_.insert(n);
      for (const Subject::Key& k : sent.subject.keys()) {
        std::vector<Charge>& earlier = successes_[k];
        for (const Charge& e : earlier)
          EXPECT_TRUE(askedSince(sent.handedAt, e))
              << "charged " << amount << " for " << (k.first ? "the counter's prescription " : "prescription ")
              << k.second << " already charged " << e.amount << " (reference " << e.reference.toStdString()
              << "), with no question naming that charge since it was handed to the card window";
        earlier.push_back({amount, rrn});
      }
    }
    sim_->answerNow(success ? till::TerminalSimulator::successAnswer(amount, rrn) : QStringLiteral("00,51,%1,,,,,,,"));
    executing_.reset();
    settle();
    settle();
  }
  // The terminal took a request since it was last looked at: it charges for what the card
  // window was handed last.
  void noticeSend() {
    if (!running_ || !sim_) return;
    if (!sim_->isExecuted()) {
      executing_.reset();
      return;
    }
    if (sim_->requestsSeen() == noticedRequest_) return;
    noticedRequest_ = sim_->requestsSeen();
    executing_ = Sent{cardSubject_, cardHandedAt_};
  }

  // --- the keyboard, the mouse and the windows -------------------------------------
  // The events an action queued, but none once the program is ending: its connection is
  // closed then, and its windows go (afterEnding) before anything else runs.
  void settle() {
    for (int round = 0; round < 6; ++round) {
      if (Form1 && Form1->isEnding()) return;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  void keyTo(QWidget* window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != window) w = window;
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    settle();
  }
  void typeInto(QLineEdit* field, const QString& text) {
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(field, &del);
    }
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
    settle();
  }
  common::MessageWindow* question() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->BitBtn2) return m;
    return nullptr;
  }
  // The messages read and closed with their button, as the user does; the questions are
  // kept open for an answer, their sentences remembered.
  void readMessages() {
    for (int guard = 0; guard < 10; ++guard) {
      bool closed = false;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<common::MessageWindow*>(w);
        if (!m || !m->isVisible()) continue;
        if (m->BitBtn2) {
          noteQuestion(m);
          continue;
        }
        told_ << m->Label1->text();
        m->BitBtn1->click();
        settle();
        closed = true;
        break;
      }
      if (!closed) return;
    }
  }
  void noteQuestion(common::MessageWindow* m) {
    const QString text = m->Label1->text();
    if (!asked_.contains(text)) asked_ << text;
    // Each question once, in the order it came up.
    if (m != lastQuestion_ || text != lastQuestionText_) questions_.push_back(text);
    lastQuestion_ = m;
    lastQuestionText_ = text;
  }

  // The open question answered as the user answers it.
  void answer(Reply reply) {
    for (int i = 0; i < 4 && running_ && question(); ++i) answerOne(reply);
  }
  void answerOne(Reply reply) {
    if (!running_) return;
    common::MessageWindow* q = question();
    if (!q) return;
    noteQuestion(q);
    for (qint64 n : questionSubject_) allowed_.insert(n);
    newRowsAllowed_ = true;
    // Enter presses the button it is on, or the default one.
    QApplication::setActiveWindow(q);
    QApplication::processEvents();
    const QWidget* on = QApplication::focusWidget();
    const bool yes = reply == Reply::kYes ||
                     (reply == Reply::kEnter && (on == q->BitBtn1 || (on != q->BitBtn2 && q->BitBtn1->isDefault())));
    if (reply == Reply::kEnter) keyTo(q, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    else (reply == Reply::kYes ? q->BitBtn1 : q->BitBtn2)->click();
    settle();
    // «بله» to a question the till's Esc asked: the card window serves what was chosen.
    if (handOnYes_ && !question()) {
      if (yes && frmPosInterface && frmPosInterface->isVisible() && !executing_) hand(handOnYes_->first, handOnYes_->second);
      handOnYes_.reset();
    }
    if (!question()) questionSubject_.clear();
  }

  // --- the second workstation ---------------------------------------------------
  db::Connection& other() { return *other_.conn; }
  const prop::Workstation& otherWorkstation() const { return other_; }
  till::TillStamp otherStamp() const {
    return {today_, QStringLiteral("11:00:00"), testsupport::kLongOperatorFamily, testsupport::kLongOperatorGiven,
            other_.userId};
  }
  const QString& today() const { return today_; }

  // --- what the oracle keeps ------------------------------------------------------
  struct Row {
    qint64 number = 0;
    QString status;
    bool operator==(const Row&) const = default;
  };
  std::map<qint64, Row> readPrescriptions() {
    std::map<qint64, Row> rows;
    db::Query q(*other_.conn, QStringLiteral("SELECT \"NUMFA\", \"SHOMAR\", \"DRYFT\" FROM \"C2\""));
    q.exec();
    while (q.next()) rows[q.value(0).toLongLong()] = {q.value(1).toLongLong(), q.value(2).toString().trimmed()};
    return rows;
  }
  struct ChargeRow {
    qint64 record = 0;
    common::Rials amount = 0;
    QString origin, code;
    QString reference;  // the terminal's
  };
  // Successful charges marked not booked on each prescription.
  std::map<qint64, std::vector<ChargeRow>> readNotBooked() {
    std::map<qint64, std::vector<ChargeRow>> found;
    db::Query q(*other_.conn, QStringLiteral("SELECT b.\"SHOMAR\", p.\"PRIMAR\", p.\"AMOUNT\", p.\"RRN\" FROM \"POSPAYMENT_BOOKING\" b "
                                    "JOIN \"POSPAYMENT\" p ON p.\"PRIMAR\" = b.\"PAYMENT\" WHERE b.\"MARK\" = ? AND "
                                    "p.\"CODE\" = '0' AND b.\"SHOMAR\" IS NOT NULL"));
    q.add(till::kNotBookedMark).exec();
    while (q.next())
      found[q.value(0).toLongLong()].push_back(
          {q.value(1).toLongLong(), q.value(2).toLongLong(), {}, {}, q.value(3).toString().trimmed()});
    return found;
  }

  // Called around every command by the property's base.
  void before(const TillModel& m) {
    const std::vector<qint64> chosen = chosenOf(m);
    chosenText_.clear();
    for (qint64 n : chosen) chosenText_ += (chosenText_.isEmpty() ? QString() : QStringLiteral(" or ")) + QString::number(n);
    if (chosenText_.isEmpty()) chosenText_ = QStringLiteral("none");
    before();
  }
  void before() {
    noticeSend();
    rowsBefore_ = readPrescriptions();
    notBookedBefore_ = readNotBooked();
    allowed_.clear();
    newRowsAllowed_ = false;
    screenAction_ = true;
    deletionAllowed_.reset();
    told_.clear();
  }
  void after() {
    if (running_) {
      readMessages();
      if (question()) noteQuestion(question());
    }
    noticeSend();
    afterEnding();
    checkBookings();
  }
  // A stage of an action of several steps ends: checked as a command's end is, and the
  // next stage starts from what it left.
  void stage() {
    after();
    before();
  }
  // The charge the counter holds after Shift+F1 until F1 registers it: booked then.
  std::optional<qint64> heldCharge() const {
    if (!running_ || !Form29 || !Form29->heldCharge()) return std::nullopt;
    return Form29->heldCharge()->record;
  }
  void checkAfter(const TillModel&) {
    const std::optional<qint64> held = heldCharge();
    const QString heldFinding = held ? QStringLiteral("POSPAYMENT PRIMAR %1: the count of its booking rows").arg(*held)
                                     : QString();
    prop::Audit(db_, [&](const QString& finding) { return held && finding.startsWith(heldFinding); });
  }

  // Every prescription whose till status changed was one the command could book.
  void checkBookings() {
    const std::map<qint64, Row> now = readPrescriptions();
    for (const auto& [key, row] : now) {
      const auto was = rowsBefore_.find(key);
      if (was == rowsBefore_.end()) {
        EXPECT_TRUE(newRowsAllowed_) << "prescription " << row.number << " registered by no registration";
        // Registered at the counter: the prescription the screen held, with the charges sent
        // for it, which book it from now on.
        registered_.push_back(row.number);
        // Its charges are the prescription's from now on, and a request still out for it
        // books it.
        const std::vector<Charge> counter = successes_[{1, screenPrescription_}];
        successes_[{0, row.number}].insert(successes_[{0, row.number}].end(), counter.begin(), counter.end());
        if (executing_ && executing_->subject.screen == screenPrescription_) executing_->subject.numbers.push_back(row.number);
        if (cardSubject_.screen == screenPrescription_) cardSubject_.numbers.push_back(row.number);
        ++screenPrescription_;
        onScreen_ = false;
        continue;
      }
      if (was->second.status == row.status) continue;
      EXPECT_TRUE(allowed_.count(row.number))
          << "prescription " << row.number << " booked «" << row.status.toStdString() << "» (was «"
          << was->second.status.toStdString() << "») though the cashier chose "
          << (chosenText().toStdString());
      // Paid again at this workstation's screens after a charge marked not booked on it: only
      // after a question naming it.
      if (screenAction_ && (row.status == till::kReceived || row.status == till::kNonCash)) {
        const auto marked = notBookedBefore_.find(row.number);
        if (marked != notBookedBefore_.end())
          for (const ChargeRow& c : marked->second)
            EXPECT_TRUE(askedAbout(row.number, c))
                << "prescription " << row.number << " booked «" << row.status.toStdString()
                << "» with no question naming the card charge of " << c.amount << " (reference "
                << c.reference.toStdString() << ") marked not booked on it";
      }
      forgetQuestionsOf(row.number);
    }
    for (const auto& [key, row] : rowsBefore_)
      if (!now.count(key)) {
        EXPECT_TRUE(deletionAllowed_ && *deletionAllowed_ == key) << "prescription " << row.number << " vanished";
      }
    rowsBefore_ = now;
  }
  // What a card request was sent for: the till's prescriptions (by number), or the
  // counter's prescription on the screen (by its place in the sequence).
  struct Subject {
    std::vector<qint64> numbers;
    int screen = -1;
    std::vector<qint64> mayBook;  // what its success may book besides (the model unsure which)
    using Key = std::pair<int, qint64>;  // (0, number) or (1, screen)
    std::vector<Key> keys() const {
      std::vector<Key> k;
      for (qint64 n : numbers) k.push_back({0, n});
      if (screen >= 0) k.push_back({1, screen});
      return k;
    }
  };

  // A question naming the prescription and the charge: its amount and the terminal's
  // reference (the payable alone, which a question about paying again names, is not it).
  bool askedAbout(qint64 number, const ChargeRow& charge) const {
    for (const QString& q : asked_)
      if (q.contains(QString::number(number)) && q.contains(common::FormatRials(charge.amount)) &&
          (charge.reference.isEmpty() || q.contains(charge.reference)))
        return true;
    return false;
  }
  // A charge the terminal answered success for, and a question since `since` naming it.
  struct Charge {
    common::Rials amount = 0;
    QString reference;
  };
  bool askedSince(size_t since, const Charge& charge) const {
    for (size_t i = since; i < questions_.size(); ++i)
      if (questions_[i].contains(common::FormatRials(charge.amount)) && questions_[i].contains(charge.reference))
        return true;
    return false;
  }
  size_t mark() const { return questions_.size(); }
  // The card window serves this payment, handed to it by the action that began when the
  // questions numbered `since`.
  void hand(Subject subject, size_t since) {
    cardSubject_ = std::move(subject);
    cardHandedAt_ = since;
  }
  void forgetQuestionsOf(qint64 number) {
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(),
                                [number](const QString& q) { return q.contains(QString::number(number)); }),
                 asked_.end());
  }
  QString chosenText() const { return chosenText_; }

  // The prescription of the i-th registration (0 when it was refused or is gone).
  qint64 numberOf(int index) const {
    if (index < 0 || index >= int(registered_.size())) return 0;
    return registered_[size_t(index)];
  }
  int registeredCount() const { return int(registered_.size()); }

  // The state the commands share.
  platform::FixedClock clock_;
  platform::ScopedClock useClock_;
  QByteArray workstationName_;
  testsupport::ScopedEnv workstation_;  // this workstation's name, the program's
  prop::SequenceDatabase db_;
  std::unique_ptr<db::Connection> conn_;  // the program's
  prop::Workstation other_;               // the second workstation, through the services
  till::TerminalSimulator* sim_ = nullptr;
  bool running_ = false;
  QString today_;
  QString accessCode_;
  int references_ = 0;  // the terminal's reference numbers given

  // The counter.
  int screenPrescription_ = 0;  // which prescription the screen holds (counts starts)
  bool onScreen_ = false;       // lines typed on it
  std::vector<qint64> registered_;  // numbers registered, in order
  // The till: the prescription each pick of the model landed on (none: it landed on
  // nothing), and whether the list showed it waiting then.
  struct Landed {
    qint64 number = 0;
    bool waiting = false;
  };
  std::map<int, Landed> landed_;
  QString chosenText_;  // what the model said was chosen as the action began
  // The prescriptions the picks landed on, each once.
  std::vector<qint64> landedOf(const std::vector<int>& picks) const {
    std::vector<qint64> numbers;
    for (int p : picks)
      if (const auto l = landed_.find(p); l != landed_.end() && std::find(numbers.begin(), numbers.end(), l->second.number) == numbers.end())
        numbers.push_back(l->second.number);
    return numbers;
  }
  // The row the till has chosen, if the model is sure of it: the last pick that landed.
  std::optional<qint64> choiceOf(const TillModel& m) const {
    if (!m.chosenSure) return std::nullopt;
    for (auto p = m.chosen.rbegin(); p != m.chosen.rend(); ++p)
      if (const auto l = landed_.find(*p); l != landed_.end()) return l->second.number;
    return std::nullopt;
  }
  // What the till may have chosen: its choice, or any of the picks when the model is not
  // sure which.
  std::vector<qint64> chosenOf(const TillModel& m) const {
    if (!m.chosenSure) return landedOf(m.chosen);
    if (const std::optional<qint64> c = choiceOf(m)) return {*c};
    return {};
  }
  // The collection as the till keeps it: the waiting prescriptions collected, each once,
  // at most five.
  std::vector<qint64> collectionOf(const TillModel& m) const {
    std::vector<qint64> numbers;
    for (int p : m.collected)
      if (const auto l = landed_.find(p); l != landed_.end() && l->second.waiting && numbers.size() < 5 &&
                                          std::find(numbers.begin(), numbers.end(), l->second.number) == numbers.end())
        numbers.push_back(l->second.number);
    return numbers;
  }
  // What Esc at the till pays for, as the model left it: the collection (when its panel
  // is up with a prescription in it) or the row chosen; nothing named when the model is
  // not sure which, though its success may book any of them.
  Subject cardSubjectOf(const TillModel& m) const {
    Subject s;
    const std::vector<qint64> collection = collectionOf(m);
    if (m.panel && !collection.empty()) {
      if (m.collectionSure) s.numbers = collection;
    } else if (const std::optional<qint64> c = choiceOf(m)) {
      s.numbers = {*c};
    }
    s.mayBook = chosenOf(m);
    for (qint64 n : landedOf(m.maybeChosen)) s.mayBook.push_back(n);
    for (qint64 n : landedOf(m.collected)) s.mayBook.push_back(n);
    return s;
  }
  std::set<qint64> questionSubject_;  // what an open question of the till books on «بله»
  // The card window's request, as the cashier started it.
  Subject cardSubject_;
  size_t cardHandedAt_ = 0;
  // What an open question of the till's Esc hands the card window on «بله».
  std::optional<std::pair<Subject, size_t>> handOnYes_;
  // The request the terminal executes: what it was sent for, and since when.
  struct Sent {
    Subject subject;
    size_t handedAt = 0;
  };
  std::optional<Sent> executing_;
  int noticedRequest_ = 0;  // the terminal's count of requests when the last was noticed
  std::map<Subject::Key, std::vector<Charge>> successes_;
  // Every question, in the order it came up.
  std::vector<QString> questions_;
  QPointer<common::MessageWindow> lastQuestion_;
  QString lastQuestionText_;
  // The second workstation's deletion question, as it was asked.
  struct Deletion {
    qint64 key = 0, number = 0;
    int editNo = 0;
    QString status;  // the till status the question named
    qint64 card = 0; // the card payment it named (0: none)
    till::HowPaid asked;
  };
  std::optional<Deletion> deletion_;

  // Per command.
  std::set<qint64> allowed_;  // numbers the command may book
  bool newRowsAllowed_ = false;
  bool screenAction_ = true;  // the action is this workstation's, at its screens
  std::optional<qint64> deletionAllowed_;
  QStringList told_, asked_;
  std::map<qint64, Row> rowsBefore_;
  std::map<qint64, std::vector<ChargeRow>> notBookedBefore_;

 private:
  // The pharmacy every sequence starts from, written once into the prepared database: the
  // demonstration's users, sale types, fees and simulators, two goods in stock, this
  // workstation's card terminal, the second workstation's cashier, and the counter's
  // numbers of five figures from the first registration.
  static void SeedPharmacy(db::Connection& c) {
    app::SeedAppDemo(c);
    dispensing::SeedSaleTypes(c, dispensing::kDemoPharmacyCode);
    dispensing::header::SeedDispensingHeaderDemo(c);
    common::ChooseSimulators(c, true);
    c.exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {kFirstNumber - 1});
    // Registered by the counter's service this morning, under a fixed clock (no technical
    // fee, so that each payable is its line's).
    testsupport::StoreNoFeeSettings(c);
    for (size_t i = 0; i < kWaitingAtStart.size(); ++i) {
      testsupport::PrescriptionAs p;
      p.number = kFirstNumber + qint64(i);
      p.payable = kWaitingAtStart[i];
      p.saleType = QStringLiteral("آزاد");
      p.date = common::ShamsiToday();
      p.time = QStringLiteral("09:%1:00").arg(int(i) * 10, 2, 10, QLatin1Char('0'));
      testsupport::RegisterPrescriptionAs(c, p);
    }
    for (const QString& name : {kCashGoods, kOtherGoods})
      testsupport::InsertGoods(c,
                               {{"NAME1", name}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"},
                                {"SUPDRU", "500"}, {"STODRU", "500"}, {"SALE", name == kCashGoods ? "25500" : "47025"},
                                {"SALE1", name == kCashGoods ? 25500 : 47025}},
                               QStringLiteral("COD1"));
    const QString ws = testsupport::kLongWorkstation;
    till::RegisterCompany(c, ws, QStringLiteral("به پرداخت"), "1");
    till::RegisterTerminal(c, ws, 1, QStringLiteral("ملت"), "192.168.1.20", "1", "17000", "10");
    till::ChooseCompany(c, ws, 1);
    till::ChooseBank(c, ws, 1);
    app::UserRow cashier;
    cashier.family = testsupport::kLongOperatorGiven;  // the given name
    cashier.name = testsupport::kLongOperatorFamily;
    cashier.username = kOtherCashierCode;
    cashier.userType = QStringLiteral("1");
    app::CreateUser(c, cashier, kOtherCashierCode);
  }
  void setUpDatabase() {
    other_.conn = db_.connect();
    db::Connection& c = *other_.conn;
    other_.name = testsupport::kLongSecondWorkstation;
    other_.userId =
        c.scalar(QStringLiteral("SELECT \"id\" FROM \"u\" WHERE \"username\" = ?"), {kOtherCashierCode}).toLongLong();
    other_.userCode = kOtherCashierCode;
    other_.operatorName = testsupport::kLongOperatorName;
    today_ = common::ShamsiToday();
    for (size_t i = 0; i < kWaitingAtStart.size(); ++i) registered_.push_back(kFirstNumber + qint64(i));
    accessCode_ = c.scalar(QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\"")).toString();
  }
};

// Every action: what the program holds is read before it, and after it the oracle's checks
// of what changed.
struct TillCommand : prop::Command<TillModel, TillSut> {
  void act(const TillModel& model, TillSut& sut) const final {
    sut.before(model);
    actOn(model, sut);
    sut.after();
  }
  virtual void actOn(const TillModel& model, TillSut& sut) const = 0;
};

// A program window's command acts only while the program runs (it is started and logged
// in again first) and no question waits for an answer.
struct TillWindowCommand : TillCommand {
  void actOn(const TillModel& m, TillSut& sut) const final {
    if (!sut.ensureRunning()) return;
    if (sut.question()) return;
    onWindows(m, sut);
  }
  virtual void onWindows(const TillModel&, TillSut& sut) const { onWindows(sut); }
  virtual void onWindows(TillSut&) const {}
};

// ---- the counter ----------------------------------------------------------------

// After a prescription ended (no question open), the screen is as one just opened: no
// overlay of the last one over the next, and no wider than the screen.
void ExpectCounterAsOpened(TillSut& sut) {
  if (!Form29 || !Form29->isVisible() || sut.question()) return;
  EXPECT_FALSE(Form29->Panel22->isVisible()) << "the sale types panel («#») outlived its prescription";
  EXPECT_LE(Form29->width(), 1366);
}

struct TillCounterBegin : TillWindowCommand {
  SaleKind kind = *rc::gen::element(SaleKind::kCash, SaleKind::kCash, SaleKind::kReturn);
  int lines = *rc::gen::inRange(1, 3);
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) {
      Form1->entryButtons[app::kF1]->click();
      sut.settle();
    }
    if (!Form29->isVisible() || sut.onScreen_) return;
    Form29->Edit214->setFocus();
    sut.typeInto(Form29->Edit214, kind == SaleKind::kCash ? QStringLiteral("1") : QStringLiteral("4"));
    sut.keyTo(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (int i = 0; i < lines; ++i) {
      if (QApplication::focusWidget() != Form29->Edit2) return;
      sut.typeInto(Form29->Edit2, i % 2 ? kOtherGoods : kCashGoods);
      Form29->IdleTmTimer();
      sut.settle();
      sut.keyTo(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      if (QApplication::focusWidget() != Form29->MaskEdit3) return;
      sut.typeInto(Form29->MaskEdit3, QString::number(i + 1));
      sut.keyTo(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      sut.readMessages();
    }
    sut.onScreen_ = !Form29->MaskEdit13->text().trimmed().isEmpty();
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(!m.onScreen); }
  void apply(TillModel& m) const override { m.onScreen = true; }
  void show(std::ostream& os) const override {
    os << "counter: quick code " << (kind == SaleKind::kCash ? 1 : 4) << ", " << lines << " line(s)";
  }
};

struct TillCounterPayKind : TillWindowCommand {
  PayKind kind = *rc::gen::element(PayKind::kCard, PayKind::kMobile, PayKind::kCash, PayKind::kDeposit);
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) return;
    // The print panel's button beside the registration's.
    QPushButton* panel = Form29->Button40 && Form29->Button40->isVisible() ? Form29->Button40 : Form29->Button39;
    if (!panel || !panel->isVisible() || !panel->isEnabled()) return;
    panel->click();
    sut.settle();
    if (!Form29->Panel38->isVisible()) return;
    QPushButton* b = kind == PayKind::kCard     ? Form29->Panel38->Button152
                     : kind == PayKind::kMobile ? Form29->Panel38->Button153
                     : kind == PayKind::kCash   ? Form29->Panel38->Button154
                                                : Form29->Panel38->Button155;
    b->click();
    sut.settle();
    if (Form29->Panel38->isVisible()) sut.keyTo(Form29, Qt::Key_F9);
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.onScreen); }
  void apply(TillModel& m) const override { m.mayAsk = true; }
  void show(std::ostream& os) const override {
    const char* names[] = {"-", "«پوز»", "«سيار»", "«نقدي»", "«واريزي»"};
    os << "counter: the print panel, " << names[int(kind)] << ", F9";
  }
};

struct TillCounterShiftF1 : TillWindowCommand {
  // The card window's start-up send at once, or left for a later action.
  bool start = *rc::gen::element(true, true, false);
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) return;
    const bool wasShown = frmPosInterface->isVisible();
    const size_t since = sut.mark();
    sut.keyTo(Form29, Qt::Key_F1, Qt::ShiftModifier);
    if (!wasShown && frmPosInterface->isVisible()) sut.hand({{}, sut.screenPrescription_}, since);
    if (start) sut.startCardWindow();
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.onScreen && !m.cardWindow); }
  void apply(TillModel& m) const override { m.cardWindow = true; m.startPending = !start; m.requestsOut += start ? 1 : 0; m.mayAsk = true; }
  void show(std::ostream& os) const override {
    os << "counter: Shift+F1" << (start ? ", the card window's start-up send" : "");
  }
};

// Shift+F1, the card window's send, Esc on it while the terminal still executes, and
// Shift+F1 again (its start-up send at once); the first request answered success before
// the second Shift+F1, between it and its send, after that send, or not here.
struct TillCounterShiftF1Twice : TillWindowCommand {
  enum class FirstAnswered { kBeforeSecond, kBeforeSecondSend, kAfterSecondSend, kNotHere };
  FirstAnswered when = *rc::gen::element(FirstAnswered::kBeforeSecond, FirstAnswered::kBeforeSecondSend,
                                         FirstAnswered::kAfterSecondSend, FirstAnswered::kNotHere);
  bool thenAnswered = *rc::gen::arbitrary<bool>();  // and whatever is still out answered success
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible() || frmPosInterface->isVisible()) return;
    size_t since = sut.mark();
    sut.keyTo(Form29, Qt::Key_F1, Qt::ShiftModifier);
    sut.readMessages();
    if (!frmPosInterface->isVisible()) return;
    sut.hand({{}, sut.screenPrescription_}, since);
    sut.startCardWindow();
    frmPosInterface->Button1->setFocus();
    sut.keyTo(frmPosInterface, Qt::Key_Escape);
    if (when == FirstAnswered::kBeforeSecond) sut.terminalAnswers(true);
    sut.readMessages();
    if (sut.question() || !Form29->isVisible()) return;
    const bool wasShown = frmPosInterface->isVisible();
    since = sut.mark();
    sut.keyTo(Form29, Qt::Key_F1, Qt::ShiftModifier);
    sut.readMessages();
    if (!wasShown && frmPosInterface->isVisible()) sut.hand({{}, sut.screenPrescription_}, since);
    if (when == FirstAnswered::kBeforeSecondSend) sut.terminalAnswers(true);
    sut.startCardWindow();
    if (when == FirstAnswered::kAfterSecondSend) sut.terminalAnswers(true);
    if (thenAnswered) sut.terminalAnswers(true);
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.onScreen && !m.cardWindow); }
  void apply(TillModel& m) const override {
    m.cardWindow = true;
    m.startPending = false;
    m.requestsOut = thenAnswered ? 0 : 1;
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override {
    const char* names[] = {"before the second", "between the second and its send", "after the second's send",
                           "not yet"};
    os << "counter: Shift+F1, its send, Esc, Shift+F1 and its send; the first answered success " << names[int(when)]
       << (thenAnswered ? "; then the terminal answers success" : "");
  }
};

struct TillCounterRegister : TillWindowCommand {
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) return;
    sut.newRowsAllowed_ = true;
    // A prescription with nothing typed on it (its lines refused, or not typed while a
    // question was open) is not ended by F1: a panel opened over it stays, as it should.
    const bool begun = !Form29->MaskEdit13->text().trimmed().isEmpty();
    sut.keyTo(Form29, Qt::Key_F1);
    sut.readMessages();
    if (begun && Form29->MaskEdit13->text().trimmed().isEmpty()) ExpectCounterAsOpened(sut);
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.onScreen); }
  void apply(TillModel& m) const override { ++m.registrations; m.onScreen = false; m.mayAsk = true; }
  void show(std::ostream& os) const override { os << "counter: F1 registers"; }
};

struct TillCounterLeave : TillWindowCommand {
  Leave how = *rc::gen::element(Leave::kF9, Leave::kIns, Leave::kTitleBar);
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) return;
    switch (how) {
      case Leave::kF9:
        sut.keyTo(Form29, Qt::Key_F9);
        break;
      case Leave::kIns:
        sut.keyTo(Form29, Qt::Key_Insert);
        break;
      case Leave::kTitleBar:
        testsupport::CloseByTitleBar(Form29);
        sut.settle();
        break;
    }
    // Ended, unless a question waits or the key was refused (a charge held for it: only F1
    // or F9 ends it), the prescription still on the screen.
    if (!sut.question() && Form29->isVisible() && !Form29->MaskEdit13->text().trimmed().isEmpty()) return;
    if (!sut.question()) {
      ++sut.screenPrescription_;
      sut.onScreen_ = false;
      if (!Form29->isVisible()) {
        Form1->entryButtons[app::kF1]->click();
        sut.settle();
      }
      ExpectCounterAsOpened(sut);
    }
  }
  void apply(TillModel& m) const override { m.onScreen = false; m.mayAsk = true; }
  void show(std::ostream& os) const override {
    os << "counter: " << (how == Leave::kF9 ? "F9" : how == Leave::kIns ? "Ins" : "the title bar's close");
  }
};

// «#» opened (the sale types panel) at the start of a prescription, which is then typed
// under it; whatever ends the prescription next closes it.
struct TillCounterSaleTypes : TillWindowCommand {
  void onWindows(TillSut& sut) const override {
    if (!Form29->isVisible()) {
      Form1->entryButtons[app::kF1]->click();
      sut.settle();
    }
    if (!Form29->isVisible() || !Form29->Button26->isEnabled() || !Form29->Button26->isVisible()) return;
    Form29->Button26->click();
    sut.settle();
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(!m.onScreen); }
  void show(std::ostream& os) const override { os << "counter: «#»"; }
};


// ---- the till ---------------------------------------------------------------------

// The cashier at the till: opened from the main window first (F6) when it is not shown.
// A question open stops the till's keys, so the till's actions come only when none may be
// open (the model's `mayAsk`, which every window action that may ask sets and only an
// answer clears).
struct TillAtTheTill : TillWindowCommand {
  void onWindows(const TillModel& m, TillSut& sut) const final {
    if (!Form53->isVisible()) {
      Form1->entryButtons[app::kF6]->click();
      sut.settle();
    }
    if (!Form53->isVisible() || !Form53->isEnabled()) return;
    atTill(m, sut);
  }
  virtual void atTill(const TillModel& m, TillSut& sut) const = 0;
  void checkPreconditions(const TillModel& m) const final {
    RC_PRE(!m.mayAsk);
    checkAtTill(m);
  }
  virtual void checkAtTill(const TillModel&) const {}
  void apply(TillModel& m) const final {
    if (!m.tillShown) m.tillOpened();
    applyAtTill(m);
  }
  virtual void applyAtTill(TillModel&) const {}
};

struct TillOpen : TillWindowCommand {
  void onWindows(TillSut& sut) const override {
    if (Form53->isVisible()) return;
    Form1->entryButtons[app::kF6]->click();
    sut.settle();
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(!m.mayAsk); }
  void apply(TillModel& m) const override {
    if (!m.tillShown) m.tillOpened();
  }
  void show(std::ostream& os) const override { os << "main window: F6 (the till)"; }
};

struct TillClose : TillWindowCommand {
  bool titleBar = *rc::gen::arbitrary<bool>();
  void onWindows(TillSut& sut) const override {
    if (!Form53->isVisible()) return;
    if (titleBar) {
      testsupport::CloseByTitleBar(Form53);
      sut.settle();
    } else {
      sut.keyTo(Form53, Qt::Key_F9);
    }
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(!m.mayAsk); }
  void apply(TillModel& m) const override {
    m.tillShown = m.numberInField = false;
    m.typed.reset();
  }
  void show(std::ostream& os) const override { os << "till: " << (titleBar ? "the title bar's close" : "F9"); }
};

// The number of the i-th registration typed in the number field (one never registered when
// the model has no such registration, or the counter refused it), as pick `pick`: the
// number search chooses the prescription of that number on the day, whatever its status.
// Enter after it leaves the field for the list.  Gives the number typed when it was
// registered, 0 otherwise.
qint64 ChooseByNumber(TillSut& sut, int pick, int index, bool enter) {
  const qint64 number = sut.numberOf(index);
  const QString text = QString::number(number ? number : kFirstNumber + 900 + index);
  sut.typeInto(Form53->Edit9, text);
  if (number) {
    const std::optional<till::TillRow> row = till::CurrentTillRow(*Form53->ADOQuery1);
    sut.landed_[pick] = {number, row && row->number == number && row->status == till::kWaiting};
  }
  if (enter) sut.keyTo(Form53, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  return number;
}
// The model's side of it: the number chooses (or, finding none, leaves nothing chosen), and
// while collecting it is collected as its field is left.
void TypedNumber(TillModel& m, bool enter) {
  const int p = m.pick();
  m.chosen = {p};
  m.maybeChosen.clear();
  m.chosenSure = true;
  m.numberInField = true;
  if (m.collecting) {
    m.typed = p;
    if (enter) m.numberFieldLeft();
  }
}

struct TillTypeNumber : TillAtTheTill {
  explicit TillTypeNumber(const TillModel& m) : index(*rc::gen::inRange(0, m.registrations + 1)) {}
  int index;
  bool enter = *rc::gen::arbitrary<bool>();
  void atTill(const TillModel& m, TillSut& sut) const override { ChooseByNumber(sut, m.picks, index, enter); }
  void checkAtTill(const TillModel& m) const override { RC_PRE(m.registrations > 0); }
  void applyAtTill(TillModel& m) const override { TypedNumber(m, enter); }
  void show(std::ostream& os) const override {
    os << "till: types the number of registration #" << index << (enter ? ", Enter" : "");
  }
};

struct TillArrow : TillAtTheTill {
  int key = *rc::gen::element(int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Home), int(Qt::Key_End));
  void atTill(const TillModel& m, TillSut& sut) const override {
    QApplication::setActiveWindow(Form53);
    Form53->DBGrid3->setFocus();
    sut.keyTo(Form53, key);
    // The move chooses the row it lands on, even the only one.
    if (const std::optional<till::TillRow> row = till::CurrentTillRow(*Form53->ADOQuery1))
      sut.landed_[m.picks] = {row->number, row->status == till::kWaiting};
  }
  void applyAtTill(TillModel& m) const override {
    m.numberFieldLeft();
    m.chosen.push_back(m.pick());
  }
  void show(std::ostream& os) const override {
    os << "till: " << (key == Qt::Key_Up ? "Up" : key == Qt::Key_Down ? "Down" : key == Qt::Key_Home ? "Home" : "End")
       << " in the list";
  }
};

struct TillPress : TillAtTheTill {
  Where where = *rc::gen::element(Where::kRow, Where::kRow, Where::kBelowRows, Where::kRightOfColumns);
  int row = *rc::gen::inRange(0, 4);
  void atTill(const TillModel& m, TillSut& sut) const override {
    common::DBGrid* grid = Form53->DBGrid3;
    std::optional<QPoint> at;
    switch (where) {
      case Where::kRow:
        at = testsupport::RowPoint(grid, row);
        // A press on a row chooses it (and collects it while collecting).
        if (at) {
          db::Dataset& list = *Form53->ADOQuery1;
          sut.landed_[m.picks] = {list.valueAt(row, list.fieldIndex(QStringLiteral("SHOMAR"))).toLongLong(),
                                  list.valueAt(row, list.fieldIndex(QStringLiteral("DRYFT"))).toString().trimmed() ==
                                      till::kWaiting};
        }
        break;
      case Where::kBelowRows:
        at = testsupport::BelowLastRowPoint(grid);
        break;
      case Where::kRightOfColumns:
        at = testsupport::RightOfLastColumnPoint(grid);
        break;
    }
    if (!at) return;
    QApplication::setActiveWindow(Form53);
    testsupport::PressAt(grid, *at);
    sut.settle();
  }
  // Off the rows nothing is chosen; a row the list does not have is not pressed at all.
  void applyAtTill(TillModel& m) const override {
    m.numberFieldLeft(false);
    if (where != Where::kRow) return;
    const int p = m.pick();
    m.chosen.push_back(p);
    if (m.collecting) m.collected.push_back(p);
  }
  void show(std::ostream& os) const override {
    os << "till: a press " << (where == Where::kRow ? "on row " + std::to_string(row)
                               : where == Where::kBelowRows ? std::string("below the last row")
                                                           : std::string("right of the last column"));
  }
};

struct TillSearch : TillAtTheTill {
  int field = *rc::gen::inRange(0, 3);  // time, family name, status
  QString text = *rc::gen::element(QString(), QStringLiteral("$"), QStringLiteral("N"), QStringLiteral("-"),
                                    QStringLiteral("zzz"), QStringLiteral("1"));
  void atTill(const TillModel&, TillSut& sut) const override {
    QLineEdit* f = field == 0 ? Form53->Edit12 : field == 1 ? Form53->Edit7 : Form53->Edit10;
    // Typed over whatever the field holds (emptied: a blank typed and taken back), so that
    // the list is read again.
    sut.typeInto(f, text.isEmpty() ? QStringLiteral(" ") : text);
    if (text.isEmpty()) sut.typeInto(f, text);
  }
  // The list read again lands on a row nobody chose.
  void applyAtTill(TillModel& m) const override {
    m.numberFieldLeft();
    m.chosen.clear();
    m.maybeChosen.clear();
    m.chosenSure = true;
  }
  void show(std::ostream& os) const override {
    os << "till: search " << (field == 0 ? "time" : field == 1 ? "family name" : "status") << " «"
       << text.toStdString() << "»";
  }
};

struct TillRefresh : TillAtTheTill {
  void atTill(const TillModel&, TillSut& sut) const override {
    Form53->DBGrid3->setFocus();
    sut.keyTo(Form53, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  // Read again on the same row: the choice stays (unless the row went elsewhere).
  void applyAtTill(TillModel& m) const override { m.numberFieldLeft(); }
  void show(std::ostream& os) const override { os << "till: Enter in the list"; }
};

struct TillCollect : TillAtTheTill {
  void atTill(const TillModel&, TillSut& sut) const override { sut.keyTo(Form53, Qt::Key_F5); }
  // Collecting starts with the number field emptied: a number typed in it is gone, and the
  // list is read again.
  void applyAtTill(TillModel& m) const override {
    m.numberFieldLeft();
    if (!m.collecting) {
      if (m.numberInField) m.chosen.clear(), m.maybeChosen.clear();
      m.panel = true;
      m.numberInField = false;
      m.typed.reset();
    }
    m.collecting = true;
  }
  void show(std::ostream& os) const override { os << "till: F5 (collect)"; }
};

struct TillBookCollection : TillAtTheTill {
  void atTill(const TillModel& m, TillSut& sut) const override {
    std::vector<qint64> books = sut.landedOf(m.collected);
    if (!m.collectionSure)
      for (qint64 n : sut.landedOf(m.chosen)) books.push_back(n);
    for (qint64 n : books) sut.allowed_.insert(n);
    sut.keyTo(Form53, Qt::Key_F3);
    sut.readMessages();
    // Asked first (a card charge left not booked on one of them): «بله» books the
    // collection, «خير» keeps it.
    if (sut.question()) sut.questionSubject_ = {books.begin(), books.end()};
  }
  void checkAtTill(const TillModel& m) const override { RC_PRE(m.panel); }
  void applyAtTill(TillModel& m) const override {
    m.keptOnNo = m.chosen;
    m.keptOnNo.insert(m.keptOnNo.end(), m.maybeChosen.begin(), m.maybeChosen.end());
    m.collectedOnNo = m.collected;
    m.chosen.clear();
    m.maybeChosen.clear();
    m.collected.clear();
    m.chosenSure = m.collectionSure = true;
    m.collecting = m.panel = m.numberInField = false;
    m.typed.reset();
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override { os << "till: F3 (the collection non-cash)"; }
};

struct TillCancelCollection : TillAtTheTill {
  void atTill(const TillModel&, TillSut& sut) const override {
    Form53->Button27->click();
    sut.settle();
  }
  void checkAtTill(const TillModel& m) const override { RC_PRE(m.panel); }
  void applyAtTill(TillModel& m) const override {
    m.collected.clear();
    m.collectionSure = true;
    m.collecting = m.panel = false;
    m.typed.reset();
  }
  void show(std::ostream& os) const override { os << "till: «انصراف»"; }
};

// F1, F2 or F4 at the till, where the model says `books` is chosen, and `afterQuestion`
// may be.
void PressBookingKey(TillSut& sut, const std::vector<qint64>& books, const std::vector<qint64>& afterQuestion = {}, int key = Qt::Key_F1) {
  for (qint64 n : books) sut.allowed_.insert(n);
  sut.keyTo(Form53, key);
  sut.readMessages();
  // Asked first (paid already): «بله» books what was chosen.
  if (sut.question()) {
    sut.questionSubject_ = {books.begin(), books.end()};
    sut.questionSubject_.insert(afterQuestion.begin(), afterQuestion.end());
  }
}
// The model's side: booked or refused, nothing is chosen after it; «خير» to a question
// first keeps the choice.  The key's action may move the focus out of the number field.
void BookingKeyPressed(TillModel& m) {
  m.numberFieldLeft(false);
  m.keptOnNo = m.chosen;
  m.keptOnNo.insert(m.keptOnNo.end(), m.maybeChosen.begin(), m.maybeChosen.end());
  m.chosen.clear();
  m.maybeChosen.clear();
  m.chosenSure = true;
  m.numberInField = false;
  m.mayAsk = true;
}

// F1, F2 or F4, on the row chosen or, first, on a prescription chosen by its number.
struct TillBook : TillAtTheTill {
  explicit TillBook(const TillModel& m)
      : byNumber(*rc::gen::arbitrary<bool>()), index(*rc::gen::inRange(0, m.registrations + 1)) {}
  bool byNumber;
  int index;
  int key = *rc::gen::element(int(Qt::Key_F1), int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_F4));
  void atTill(const TillModel& m, TillSut& sut) const override {
    if (byNumber) ChooseByNumber(sut, m.picks, index, false);
    TillModel picked = m;
    if (byNumber) TypedNumber(picked, false);
    PressBookingKey(sut, sut.chosenOf(picked), sut.landedOf(picked.maybeChosen), key);
  }
  void checkAtTill(const TillModel& m) const override { RC_PRE(m.registrations > 0); }
  void applyAtTill(TillModel& m) const override {
    if (byNumber) TypedNumber(m, false);
    BookingKeyPressed(m);
  }
  void show(std::ostream& os) const override {
    if (byNumber) os << "till: types the number of registration #" << index << ", ";
    else os << "till: ";
    os << (key == Qt::Key_F1 ? "F1" : key == Qt::Key_F2 ? "F2" : "F4");
  }
};

// Esc at the till: the card payment of `s`, what the model says the cashier chose.  The
// card window serves it when it comes up (or is up) with nothing refused and the terminal
// idle, or after «بله» to a question first.
void PayByCardAtTill(TillSut& sut, const TillSut::Subject& s) {
  const size_t since = sut.mark();
  const qsizetype told = sut.told_.size();
  // Into the list (a number typed while collecting is collected as the field is left).
  Form53->DBGrid3->setFocus();
  sut.keyTo(Form53, Qt::Key_Escape);
  sut.readMessages();
  if (sut.question()) sut.handOnYes_ = {s, since};
  else if (sut.told_.size() == told && frmPosInterface->isVisible() && !sut.executing_) sut.hand(s, since);
}
// A prescription chosen by its number within one action.
TillSut::Subject OneNumber(qint64 number) {
  TillSut::Subject s;
  if (number) s.numbers = s.mayBook = {number};
  return s;
}

// The card window up and the terminal idle: the cashier chooses a prescription by its
// number at the till, presses Esc there, answers what is asked, sends with F1 in the card
// window, and the terminal answers success.
void ChargeOverTheWindow(TillSut& sut, int pick, int index, Reply reply) {
  if (!frmPosInterface->isVisible() || (sut.sim_ && sut.sim_->isExecuted()) || Form53->Panel12->isVisible()) return;
  PayByCardAtTill(sut, OneNumber(ChooseByNumber(sut, pick, index, false)));
  sut.answerOne(reply);
  sut.readMessages();
  if (sut.question() || !frmPosInterface->isVisible()) return;
  sut.stage();
  sut.keyTo(frmPosInterface, Qt::Key_F1);
  sut.readMessages();
  if (sut.question()) return;
  sut.stage();
  sut.terminalAnswers(true);
}

// The terminal answers the request out with success, and the cashier leaves the card
// window by Esc if it is still up.
void AnswerSuccessAndLeaveTheCardWindow(TillSut& sut) {
  sut.terminalAnswers(true);
  sut.readMessages();
  sut.stage();
  if (!frmPosInterface->isVisible()) return;
  frmPosInterface->Button1->setFocus();
  sut.keyTo(frmPosInterface, Qt::Key_Escape);
  sut.readMessages();
  sut.stage();
}

// Esc: the card payment of the row chosen (or, first, of a prescription chosen by its
// number) or of the collection; the card window's start-up send at once or later.
struct TillCardPayment : TillAtTheTill {
  explicit TillCardPayment(const TillModel& m)
      : byNumber(m.registrations > 0 && *rc::gen::arbitrary<bool>()),
        index(*rc::gen::inRange(0, m.registrations + 1)) {}
  bool byNumber;
  int index;
  bool start = *rc::gen::element(true, true, true, false);
  void atTill(const TillModel& m, TillSut& sut) const override {
    if (byNumber && !m.panel) ChooseByNumber(sut, m.picks, index, false);
    TillModel before = m;
    chosen(before);
    PayByCardAtTill(sut, sut.cardSubjectOf(before));
    if (start) sut.startCardWindow();
  }
  void checkAtTill(const TillModel& m) const override { RC_PRE(!m.cardWindow); }
  // What Esc pays for: the number typed first, and one typed while collecting.
  void chosen(TillModel& m) const {
    if (byNumber && !m.panel) TypedNumber(m, false);
    m.numberFieldLeft();
  }
  // Collecting stops as the card window opens, but not when Esc is refused first: the
  // model keeps collecting, no longer sure of the collection.
  void applyAtTill(TillModel& m) const override {
    chosen(m);
    if (m.collecting) m.collectionSure = false;
    m.cardWindow = true; m.startPending = !start; m.requestsOut += start ? 1 : 0; m.mayAsk = true;
  }
  void show(std::ostream& os) const override {
    if (byNumber) os << "till: types the number of registration #" << index << ", ";
    else os << "till: ";
    os << "Esc (card payment)" << (start ? ", the card window's start-up send" : "");
  }
};

// The card window up (waiting for its send, or after a refusal): the cashier goes back to
// the till, chooses a prescription by its number and presses Esc there, answers what is
// asked, sends with F1 in the card window, and the terminal answers success.
struct TillCardPaymentOverWindow : TillAtTheTill {
  explicit TillCardPaymentOverWindow(const TillModel& m) : index(*rc::gen::inRange(0, m.registrations)) {}
  int index;
  Reply reply = *rc::gen::element(Reply::kYes, Reply::kNo, Reply::kEnter);
  void atTill(const TillModel& m, TillSut& sut) const override { ChargeOverTheWindow(sut, m.picks, index, reply); }
  void checkAtTill(const TillModel& m) const override { RC_PRE(m.cardWindow && m.registrations > 0 && !m.panel); }
  void applyAtTill(TillModel& m) const override {
    TypedNumber(m, false);
    m.numberInField = false;
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override {
    const char* answers[] = {"«بله»", "«خير»", "Enter"};
    os << "till, the card window up: types the number of registration #" << index << ", Esc, "
       << answers[int(reply)] << " to a question; F1 in the card window; the terminal answers success";
  }
};

// The road to a prescription charged twice over a card window already up, taken in one
// action: a prescription paid by card at this till and its booking undone (F2, «بله»: the
// charge marked not booked, the prescription waiting again); the card window brought up
// for no prescription (a search finding none), for another one the terminal refuses, or
// for another one not sent yet; then that prescription by its number, Esc, the question
// answered, F1 in the card window, and the terminal answers success.
struct TillCardAgainOverWindow : TillAtTheTill {
  enum class Up { kNoPrescription, kOtherRefused, kOtherNotSent };
  explicit TillCardAgainOverWindow(const TillModel& m)
      : index(*rc::gen::inRange(0, m.registrations)), other(*rc::gen::inRange(0, m.registrations)) {}
  int index, other;
  Up up = *rc::gen::element(Up::kNoPrescription, Up::kOtherRefused, Up::kOtherNotSent);
  Reply reply = *rc::gen::element(Reply::kYes, Reply::kYes, Reply::kNo, Reply::kEnter);
  void atTill(const TillModel& m, TillSut& sut) const override {
    if (Form53->Panel12->isVisible() || frmPosInterface->isVisible()) return;
    const int byIndex = m.picks, byOther = m.picks + 1;
    const qint64 number = ChooseByNumber(sut, byIndex, index, false);
    if (!number) return;
    PayByCardAtTill(sut, OneNumber(number));
    if (!frmPosInterface->isVisible() || sut.question()) return;
    sut.startCardWindow();
    sut.stage();
    AnswerSuccessAndLeaveTheCardWindow(sut);
    if (sut.question() || frmPosInterface->isVisible()) return;
    ChooseByNumber(sut, byIndex, index, false);
    PressBookingKey(sut, {number}, {}, Qt::Key_F2);
    sut.answerOne(Reply::kYes);
    sut.readMessages();
    sut.stage();
    if (sut.question()) return;
    if (up == Up::kNoPrescription || other == index) {
      sut.typeInto(Form53->Edit9, QString());
      sut.typeInto(Form53->Edit7, QStringLiteral("zzz"));
      PayByCardAtTill(sut, {});
      sut.startCardWindow();
      sut.typeInto(Form53->Edit7, QString());
    } else {
      const qint64 second = ChooseByNumber(sut, byOther, other, false);
      if (up == Up::kOtherRefused && sut.sim_) sut.sim_->queue({9, {}, 0, false});
      PayByCardAtTill(sut, OneNumber(second));
      if (up == Up::kOtherRefused) sut.startCardWindow();
    }
    sut.readMessages();
    sut.stage();
    if (sut.question()) return;
    ChargeOverTheWindow(sut, byIndex, index, reply);
  }
  void checkAtTill(const TillModel& m) const override {
    RC_PRE(m.registrations > 0 && !m.cardWindow && m.requestsOut == 0 && !m.panel);
  }
  // Either number may be the one chosen as the action ends.
  void applyAtTill(TillModel& m) const override {
    const int byIndex = m.pick(), byOther = m.pick();
    m.chosen = {byOther, byIndex};
    m.maybeChosen.clear();
    m.chosenSure = m.numberInField = false;
    m.cardWindow = true;
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override {
    const char* answers[] = {"«بله»", "«خير»", "Enter"};
    const std::string window = up == Up::kNoPrescription || other == index ? "for no prescription (a search finds none)"
                               : up == Up::kOtherRefused ? "for registration #" + std::to_string(other) + ", refused"
                                                         : "for registration #" + std::to_string(other) + ", not sent";
    os << "till: types the number of registration #" << index << ", Esc, its send, the terminal answers success; "
       << "F2, «بله»; the card window up " << window << "; #" << index << " by its number, Esc, " << answers[int(reply)]
       << "; F1 in the card window; the terminal answers success";
  }
};

// A prescription paid by card at this till, its charge then left not booked on it: its
// booking undone here (F2, «بله»), or the other workstation receiving it in cash while
// the terminal still executes; then F1 or F4 on it, by its number, and the question
// answered.  Each step is checked as it ends.
struct TillCardThenBookAgain : TillAtTheTill {
  enum class Unbooked { kWaitingAgainHere, kCashElsewhereFirst };
  explicit TillCardThenBookAgain(const TillModel& m) : index(*rc::gen::inRange(0, m.registrations)) {}
  int index;
  Unbooked how = *rc::gen::element(Unbooked::kWaitingAgainHere, Unbooked::kCashElsewhereFirst);
  int key = *rc::gen::element(int(Qt::Key_F1), int(Qt::Key_F4));
  Reply reply = *rc::gen::element(Reply::kYes, Reply::kYes, Reply::kNo, Reply::kEnter);
  void atTill(const TillModel& m, TillSut& sut) const override {
    if (Form53->Panel12->isVisible() || frmPosInterface->isVisible()) return;
    const qint64 number = ChooseByNumber(sut, m.picks, index, false);
    if (!number) return;
    PayByCardAtTill(sut, OneNumber(number));
    if (!frmPosInterface->isVisible() || sut.question()) return;
    sut.startCardWindow();
    sut.stage();
    if (how == Unbooked::kCashElsewhereFirst) {
      sut.screenAction_ = false;
      {
        prop::Acting as(sut.otherWorkstation());
        const std::optional<till::TillRow> row =
            till::FindTillRowByNumber(sut.other(), sut.today(), QString::number(number));
        if (row && row->status == till::kWaiting) {
          sut.allowed_.insert(number);
          till::BookReceived(sut.other(), *row, sut.otherStamp());
        }
      }
      sut.stage();
    }
    AnswerSuccessAndLeaveTheCardWindow(sut);
    if (sut.question()) return;
    if (how == Unbooked::kWaitingAgainHere) {
      ChooseByNumber(sut, m.picks, index, false);
      PressBookingKey(sut, {number}, {}, Qt::Key_F2);
      sut.answerOne(Reply::kYes);
      sut.readMessages();
      sut.stage();
      if (sut.question()) return;
    }
    ChooseByNumber(sut, m.picks, index, false);
    PressBookingKey(sut, {number}, {}, key);
    sut.answerOne(reply);
  }
  void checkAtTill(const TillModel& m) const override {
    RC_PRE(m.registrations > 0 && !m.cardWindow && m.requestsOut == 0 && !m.panel);
  }
  // Its number chosen, or nothing after its booking.
  void applyAtTill(TillModel& m) const override {
    TypedNumber(m, false);
    m.numberInField = false;
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override {
    const char* answers[] = {"«بله»", "«خير»", "Enter"};
    os << "till: types the number of registration #" << index << ", Esc (card payment), its send; "
       << (how == Unbooked::kWaitingAgainHere ? "the terminal answers success; F2, «بله»"
                                              : "the other till receives it in cash; the terminal answers success")
       << "; its number, " << (key == Qt::Key_F1 ? "F1" : "F4") << ", " << answers[int(reply)];
  }
};

// " محاسبه" and the day's receipts report of every cashier: for a day registered and paid
// that day, the same count and the same sum; the non-cash report lists every non-cash one.
struct TillTotals : TillAtTheTill {
  void atTill(const TillModel&, TillSut& sut) const override {
    if (!Form53->Button15->isEnabled()) return;
    for (QLineEdit* f : {Form53->Edit12, Form53->Edit7, Form53->Edit10, Form53->Edit9})
      if (!f->text().isEmpty()) sut.typeInto(f, QString());
    Form53->totals->Button5->click();
    sut.settle();
    const qint64 count = Form53->totals->Edit1->text().toLongLong();
    const common::Rials sum = common::ParseRials(Form53->totals->DBEdit1->text()).valueOr(0);
    Form53->Button15->click();
    sut.settle();
    TillReportPanel* panel = Form53->Panel5;
    sut.typeInto(panel->MaskEdit4, sut.today());
    sut.typeInto(panel->MaskEdit3, sut.today());
    panel->CheckBox2->setChecked(true);
    const auto listed = [&](QPushButton* report, const QString& status) {
      report->click();
      sut.settle();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form70") && w->isVisible()) w->hide();
      sut.readMessages();
      std::pair<qint64, common::Rials> r{0, 0};
      db::Dataset* rows = panel->rows;
      for (bool ok = rows->isOpen() && rows->first(); ok; ok = rows->next()) {
        if (rows->text(QStringLiteral("DRYFT")).trimmed() != status) continue;
        ++r.first;
        const common::Rials payable = rows->value(QStringLiteral("GHABEL")).toLongLong();
        r.second += common::IsCustomerReturn(rows->text(QStringLiteral("NOEFRO"))) ? -payable : payable;
      }
      return r;
    };
    const auto receipts = listed(panel->Button17, till::kReceived);
    EXPECT_EQ(receipts.first, count) << "« محاسبه» and «گزارش دريافت» count the day's cash prescriptions alike";
    EXPECT_EQ(receipts.second, sum) << "« محاسبه» and «گزارش دريافت» sum the day's cash prescriptions alike";
    const auto nonCash = listed(panel->Button23, till::kNonCash);
    const qint64 stored = sut.other()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"DRYFT\" = ? AND \"TARIKS\" = ?"),
                                      {till::kNonCash, sut.today()})
                              .toLongLong();
    EXPECT_EQ(nonCash.first, stored) << "«گزارش غيرنقدي» lists every non-cash prescription of the day";
    panel->Button16->click();
    sut.settle();
  }
  // The search fields emptied (those that hold anything): the number field may be left, and
  // the choice may go with a list read again.
  void applyAtTill(TillModel& m) const override {
    m.numberFieldLeft(false);
    m.numberInField = false;
  }
  void show(std::ostream& os) const override { os << "till: « محاسبه», «گزارش دريافت», «گزارش غيرنقدي»"; }
};

// «set», the access code, «ارسال به پوز»: the card window for an amount typed by hand.
struct TillSettingsPayment : TillAtTheTill {
  void atTill(const TillModel&, TillSut& sut) const override {
    if (frmPosInterface->isVisible()) return;
    Form53->Button24->click();
    sut.settle();
    if (!Form142->isVisible()) return;
    sut.typeInto(Form142->Edit3, sut.accessCode_);
    const size_t since = sut.mark();
    Form142->Button2->click();
    sut.settle();
    if (frmPosInterface->isVisible()) sut.hand({}, since);
    Form142->Button1->click();
    sut.settle();
  }
  void checkAtTill(const TillModel& m) const override { RC_PRE(!m.cardWindow); }
  void applyAtTill(TillModel& m) const override { m.cardWindow = m.mayAsk = true; }
  void show(std::ostream& os) const override { os << "till: «set», the access code, «ارسال به پوز»"; }
};

// ---- the card window and the terminal ------------------------------------------------

struct TillCardStart : TillWindowCommand {
  void onWindows(TillSut& sut) const override { sut.startCardWindow(); }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.startPending); }
  void apply(TillModel& m) const override { m.startPending = false; ++m.requestsOut; m.mayAsk = true; }
  void show(std::ostream& os) const override { os << "card window: its start-up send"; }
};

struct TillCardAmount : TillWindowCommand {
  QString amount = *rc::gen::element(QStringLiteral("5000"), QStringLiteral("۵۰۰۰"), QStringLiteral("3000"));
  void onWindows(TillSut& sut) const override {
    if (!frmPosInterface->isVisible() || frmPosInterface->txtPaymentAmount->isReadOnly()) return;
    sut.typeInto(frmPosInterface->txtPaymentAmount, amount);
    sut.keyTo(frmPosInterface, Qt::Key_F1);
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.cardWindow); }
  void apply(TillModel& m) const override { ++m.requestsOut; m.mayAsk = true; }
  void show(std::ostream& os) const override { os << "card window: types " << amount.toStdString() << ", F1"; }
};

struct TillCardLeave : TillWindowCommand {
  Leave how = *rc::gen::element(Leave::kF9, Leave::kTitleBar, Leave::kIns);  // kIns: Esc
  void onWindows(TillSut& sut) const override {
    if (!frmPosInterface->isVisible()) return;
    if (how == Leave::kTitleBar) {
      testsupport::CloseByTitleBar(frmPosInterface);
      sut.settle();
    } else {
      frmPosInterface->Button1->setFocus();
      sut.keyTo(frmPosInterface, how == Leave::kF9 ? Qt::Key_F9 : Qt::Key_Escape);
    }
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.cardWindow); }
  void apply(TillModel& m) const override { m.cardWindow = m.startPending = false; m.mayAsk = true; }
  void show(std::ostream& os) const override {
    os << "card window: " << (how == Leave::kF9 ? "F9" : how == Leave::kIns ? "Esc" : "the title bar's close");
  }
};

struct TillTerminalAnswers : TillCommand {
  TermAnswer answer = *rc::gen::element(TermAnswer::kSuccess, TermAnswer::kSuccess, TermAnswer::kDeclined);
  void actOn(const TillModel&, TillSut& sut) const override { sut.terminalAnswers(answer == TermAnswer::kSuccess); }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.requestsOut > 0); }
  // A success for the till's collection takes it off the till: the model no longer sure of it.
  void apply(TillModel& m) const override {
    --m.requestsOut; ++m.answers; if (answer == TermAnswer::kSuccess) m.cardWindow = false; m.mayAsk = true;
    if (answer == TermAnswer::kSuccess && m.panel) m.collectionSure = false;
  }
  void show(std::ostream& os) const override {
    os << "terminal: answers " << (answer == TermAnswer::kSuccess ? "success" : "51 (no funds)");
  }
};

struct TillTerminalTimesOut : TillCommand {
  void actOn(const TillModel&, TillSut& sut) const override {
    if (!sut.running() || !sut.sim_ || !sut.sim_->isExecuted()) return;
    sut.sim_->cancelExecution();
    sut.settle();
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.requestsOut > 0); }
  void apply(TillModel& m) const override { --m.requestsOut; m.mayAsk = true; }
  void show(std::ostream& os) const override { os << "terminal: times out, no answer"; }
};

struct TillTerminalUnreachable : TillCommand {
  void actOn(const TillModel&, TillSut& sut) const override {
    if (!sut.running() || !sut.sim_) return;
    sut.sim_->queue({9, {}, 0, false});
  }
  void show(std::ostream& os) const override { os << "terminal: unreachable for the next request"; }
};

// ---- questions ----------------------------------------------------------------------

struct TillAnswer : TillCommand {
  Reply reply = *rc::gen::element(Reply::kYes, Reply::kYes, Reply::kNo, Reply::kEnter);
  void actOn(const TillModel&, TillSut& sut) const override { sut.answer(reply); }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.mayAsk); }
  // «خير» to a booking key's question (or F3's) keeps what was chosen (and collected); the
  // model, not knowing whether the key asked, keeps it as possibly chosen: a booking key
  // books it only after a question.
  void apply(TillModel& m) const override {
    m.mayAsk = false;
    if (reply != Reply::kYes) {
      if (!m.keptOnNo.empty()) m.maybeChosen = m.keptOnNo;
      if (!m.collectedOnNo.empty()) {
        m.collected = m.collectedOnNo;
        m.panel = true;
        m.collectionSure = false;
      }
    }
    m.keptOnNo.clear();
    m.collectedOnNo.clear();
  }
  void show(std::ostream& os) const override {
    os << "the question: " << (reply == Reply::kYes ? "«بله»" : reply == Reply::kNo ? "«خير»" : "Enter");
  }
};

// ---- the second workstation ---------------------------------------------------------

struct TillOtherBooksCash : TillCommand {
  explicit TillOtherBooksCash(const TillModel& m) : index(*rc::gen::inRange(0, m.registrations + 1)) {}
  int index;
  void actOn(const TillModel&, TillSut& sut) const override {
    sut.screenAction_ = false;
    prop::Acting as(sut.otherWorkstation());
    const qint64 number = sut.numberOf(index);
    if (!number) return;
    const std::optional<till::TillRow> row =
        till::FindTillRowByNumber(sut.other(), sut.today(), QString::number(number));
    if (!row || row->status != till::kWaiting) return;
    sut.allowed_.insert(number);
    till::BookReceived(sut.other(), *row, sut.otherStamp());
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.registrations > 0); }
  void show(std::ostream& os) const override { os << "other till: registration #" << index << " received in cash"; }
};

struct TillOtherAsksDeletion : TillCommand {
  explicit TillOtherAsksDeletion(const TillModel& m) : index(*rc::gen::inRange(0, m.registrations + 1)) {}
  int index;
  void actOn(const TillModel&, TillSut& sut) const override {
    sut.screenAction_ = false;
    prop::Acting as(sut.otherWorkstation());
    const qint64 number = sut.numberOf(index);
    if (!number || sut.deletion_) return;
    const QVariant key = sut.other().scalar(QStringLiteral("SELECT \"NUMFA\" FROM \"C2\" WHERE \"SHOMAR\" = ?"), {number});
    if (!key.isValid() || key.isNull()) return;
    TillSut::Deletion d;
    d.key = key.toLongLong();
    d.number = number;
    d.editNo = sut.other().scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {d.key}).toInt();
    // What the question named, as the archive read it for the question.
    till::HowPaid paid;
    const QString question = dispensing::archive::DeletionQuestion(sut.other(), d.key, &paid);
    d.asked = paid;
    d.status = paid.status;
    d.card = paid.card ? paid.card->record : 0;
    EXPECT_FALSE(question.isEmpty());
    sut.deletion_ = d;
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.registrations > 0 && !m.deletionAsked); }
  void apply(TillModel& m) const override { m.deletionAsked = true; }
  void show(std::ostream& os) const override { os << "other workstation's archive: F3 on registration #" << index; }
};

struct TillOtherAnswersDeletion : TillCommand {
  bool yes = *rc::gen::element(true, true, false);
  void actOn(const TillModel&, TillSut& sut) const override {
    sut.screenAction_ = false;
    prop::Acting as(sut.otherWorkstation());
    if (!sut.deletion_) return;
    const TillSut::Deletion d = *sut.deletion_;
    sut.deletion_.reset();
    if (!yes) return;
    sut.deletionAllowed_ = d.key;
    const dispensing::archive::EditResult r = dispensing::archive::DeletePrescription(
        sut.other(), {d.key, d.editNo, testsupport::kLongOperatorName, sut.today(), QStringLiteral("11:30:00"), d.asked});
    if (r.status == dispensing::archive::EditStatus::kPaidSince) {
      // Paid otherwise since the question: asked again, naming how it is paid now.
      const QString now = sut.other().scalar(QStringLiteral("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {d.key})
                              .toString().trimmed();
      EXPECT_TRUE(now != d.status || till::ReadHowPaid(sut.other(), d.key, d.number).card.has_value() != (d.card != 0))
          << "prescription " << d.number << " refused as paid since, though paid as its question named";
      return;
    }
    if (!r.done()) return;
    // Deleted as the question named it paid.
    const QString logged =
        sut.other().scalar(QStringLiteral("SELECT \"DRYFT\" FROM \"ZC2\" WHERE \"SHOMAR\" = ? ORDER BY \"RID\" DESC"), {d.number}).toString().trimmed();
    EXPECT_EQ(logged, d.status) << "prescription " << d.number << " deleted «" << logged.toStdString()
                                << "» after a question that named it «" << d.status.toStdString() << "»";
    const qint64 card = sut.other()
                            .scalar(QStringLiteral("SELECT MAX(p.\"PRIMAR\") FROM \"POSPAYMENT\" p JOIN \"POSPAYMENT_BOOKING\" b "
                                                   "ON b.\"PAYMENT\" = p.\"PRIMAR\" WHERE b.\"SHOMAR\" = ? AND b.\"MARK\" = ?"),
                                    {d.number, till::kBookedMark})
                            .toLongLong();
    EXPECT_EQ(card, d.card) << "prescription " << d.number << " deleted with a card payment its question did not name";
  }
  void checkPreconditions(const TillModel& m) const override { RC_PRE(m.deletionAsked); }
  void apply(TillModel& m) const override { m.deletionAsked = false; }
  void show(std::ostream& os) const override {
    os << "other workstation's archive: the deletion question, " << (yes ? "«بله»" : "«خير»");
  }
};

// ---- the program ----------------------------------------------------------------------

struct TillEndProgram : TillWindowCommand {
  void onWindows(TillSut& sut) const override {
    Form1->StaticText12Click();
    sut.settle();
  }
  // Ended at once, or asked first and kept on «خير»: the till as it was, or opened anew
  // later; its collection no longer sure.
  void apply(TillModel& m) const override {
    m.onScreen = m.collecting = m.cardWindow = m.startPending = false;
    m.requestsOut = 0;
    m.collectionSure = false;
    m.mayAsk = true;
  }
  void show(std::ostream& os) const override { os << "main window: exit"; }
};

struct TillKill : TillCommand {
  void actOn(const TillModel&, TillSut& sut) const override {
    sut.kill();
    sut.ensureRunning();
  }
  void apply(TillModel& m) const override { m.programEnded(); }
  void show(std::ostream& os) const override { os << "the workstation dies (no ending); the user logs in again"; }
};

class TillProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(TillProperty, SequencesOfTheCashiersActions) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check([kind = GetParam()] {
    TillSut sut(kind);
    TillModel model;
    model.registrations = int(kWaitingAtStart.size());
    prop::Sequences(
        model, sut,
        rc::state::gen::execOneOfWithArgs<
            // The counter.
            TillCounterBegin, TillCounterBegin, TillCounterBegin, TillCounterPayKind, TillCounterPayKind,
            TillCounterShiftF1, TillCounterShiftF1, TillCounterShiftF1Twice, TillCounterRegister, TillCounterRegister, TillCounterRegister,
            TillCounterLeave, TillCounterSaleTypes,
            // The till.
            TillOpen, TillClose, TillTypeNumber, TillTypeNumber, TillTypeNumber, TillArrow, TillArrow, TillPress,
            TillPress, TillPress, TillSearch, TillSearch, TillRefresh, TillCollect, TillCollect, TillBookCollection,
            TillBookCollection, TillCancelCollection, TillBook, TillBook, TillBook, TillBook, TillCardPayment,
            TillCardPayment, TillCardPayment, TillCardPaymentOverWindow, TillCardAgainOverWindow, TillCardThenBookAgain, TillTotals, TillTotals, TillSettingsPayment,
            // The card window and the terminal.
            TillCardStart, TillCardStart, TillCardAmount, TillCardAmount, TillCardLeave, TillCardLeave,
            TillTerminalAnswers, TillTerminalAnswers, TillTerminalAnswers, TillTerminalTimesOut,
            TillTerminalUnreachable,
            // Questions, the other workstation, the program.
            TillAnswer, TillAnswer, TillAnswer, TillOtherBooksCash, TillOtherAsksDeletion, TillOtherAsksDeletion,
            TillOtherAnswersDeletion, TillOtherAnswersDeletion, TillEndProgram, TillKill>());
    prop::Checked([&] { sut.endTheDay(); });
  }, prop::Budget{.sequences = 6, .length = 25});
}

INSTANTIATE_TEST_SUITE_P(Backends, TillProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace tillprop
