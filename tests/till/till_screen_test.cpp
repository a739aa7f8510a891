// The till window and the card-payment dialog driven through their keys, with the
// terminal simulator answering.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QTextLayout>

#include "common/core/outside_services.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/query.h"
#include "tests/support/deleted_sales.h"
#include "tests/support/long_names.h"
#include "tests/support/screen_driver.h"
#include "tests/support/pump.h"
#include "tests/till/till_fixture.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/till_session.h"
#include "till/till_windows.h"

namespace {

using namespace till;
using tilltest::kToday;

const QString kWorkstation = testsupport::kLongWorkstation;

class TillScreenTest : public tilltest::TillDb {
 protected:
  void SetUp() override {
    TillDb::SetUp();
    if (IsSkipped()) return;
    qputenv("PHARMACY_WORKSTATION", kWorkstation.toUtf8());
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.jobCode = "1";
    s.today = kToday;
    s.operatorName = QStringLiteral("مريم احمدي");
    SetStampSource([] { return TillStamp{kToday, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 7}; });
    sim_ = std::make_shared<TerminalSimulator>();
    CreateTillWindows(&conn(), sim_);
    Form53->printDocument = [this](const printing::ReportDocument&, QString* error) {
      ++prints_;
      if (printerDown_) *error = QStringLiteral("چاپگر خاموش است.");
      return !printerDown_;
    };
    ASSERT_TRUE(RegisterCompany(conn(), kWorkstation, QStringLiteral("به پرداخت"), "1").ok());
    ASSERT_TRUE(RegisterTerminal(conn(), kWorkstation, 1, QStringLiteral("ملت"), "192.168.1.20", "1", "17000", "10").ok());
    ASSERT_TRUE(ChooseCompany(conn(), kWorkstation, 1));
    ASSERT_TRUE(ChooseBank(conn(), kWorkstation, 1));
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) w->close();
    DestroyTillWindows();
    SetStampSource({});
    common::Session() = {};
    QApplication::processEvents();
  }

  void pump(int ms = 0) {
    testsupport::PumpFor(ms);
  }
  void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    pump();
  }
  void key(QWidget* window, int k, const QString& text = QString()) {
    activate(window);
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != window) w = window;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    pump();
  }
  void type(QLineEdit* field, const QString& text) {
    activate(field->window());
    field->setFocus();
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
    pump();
  }
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        const QString text = m->Label1->text();
        m->BitBtn1->click();
        pump();
        return text;
      }
    return {};
  }
  // The question open (a window with "بله" and "خير"), not answered.
  common::MessageWindow* question() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->BitBtn2) return m;
    return nullptr;
  }
  void openTill() {
    Form53->openFromMainWindow();
    activate(Form53);
  }
  // Chooses the prescription of this number as the cashier does: the list moved to it
  // with the arrow keys (an arrow at the first row stays there and chooses it).
  void select(qint64 number) {
    db::Dataset* ds = Form53->ADOQuery1;
    int row = 0;
    bool found = false;
    for (bool ok = ds->first(); ok && !found; ok = ds->next(), ++row) found = ds->value("SHOMAR").toLongLong() == number;
    ASSERT_TRUE(found) << "not listed: " << number;
    --row;
    ds->first();
    activate(Form53);
    Form53->DBGrid3->setFocus();
    key(Form53, Qt::Key_Up);
    for (int i = 0; i < row; ++i) key(Form53, Qt::Key_Down);
    ASSERT_EQ(ds->value("SHOMAR").toLongLong(), number);
  }
  // Chooses the row the list opened on (its last): End in the list.
  void chooseLast() {
    activate(Form53);
    Form53->DBGrid3->setFocus();
    key(Form53, Qt::Key_End);
  }
  // Lets the dialog's start-up send, then the simulator answer.  The start-up's timer is
  // run at once, as its time-out runs it, rather than waited for.
  void waitForSend() {
    pump();
    if (frmPosInterface && frmPosInterface->Timer1->isActive()) frmPosInterface->Timer1Timer();
    QElapsedTimer t;
    t.start();
    while (frmPosInterface && frmPosInterface->Timer1->isActive() && t.elapsed() < 5000) pump(10);
    pump(50);
  }
  int payments() { return conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT\"").toInt(); }
  // The prescription paid by card at the till (17,500, reference 445566778899), then put
  // back to waiting by F2, «بله»: the charge stays marked not booked on it.
  void chargeThenWaitAgain(qint64 charged, qint64 number) {
    type(Form53->Edit9, QString::number(number));
    sim_->queue({0, TerminalSimulator::successAnswer(17500, "445566778899"), 10, false});
    key(Form53, Qt::Key_Escape);
    waitForSend();
    pump(50);
    ASSERT_EQ(column(charged, "DRYFT"), "N");
    Form53->Edit9->clear();
    type(Form53->Edit9, QString::number(number));
    key(Form53, Qt::Key_F2);
    ASSERT_NE(question(), nullptr);
    question()->BitBtn1->click();
    pump();
    ASSERT_EQ(column(charged, "DRYFT"), "-");
    ASSERT_EQ(EarlierChargesNotBooked(conn(), {TillRow{charged, number}}).size(), 1u);
  }

  std::shared_ptr<TerminalSimulator> sim_;
  int prints_ = 0;
  bool printerDown_ = false;
};

TEST_P(TillScreenTest, OpeningListsTheDaysWaitingPrescriptionsAndF1F2Book) {
  const qint64 a = prescription(30001, 12000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  prescription(30002, 5000, QStringLiteral("اماني"), "-", kToday, "09:10:00");
  prescription(30003, 7000, QStringLiteral("آزاد"), "$", kToday, "09:20:00");
  const qint64 d = prescription(30004, 9000, QStringLiteral("آزاد"), "-", kToday, "09:30:00");
  openTill();
  EXPECT_EQ(Form53->MaskEdit41->text(), kToday);
  ASSERT_EQ(Form53->ADOQuery1->recordCount(), 2);
  EXPECT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), d) << "the latest is current";

  chooseLast();
  key(Form53, Qt::Key_F1);
  EXPECT_EQ(column(d, "DRYFT"), "$");
  EXPECT_EQ(column(d, "SEFR3"), "9000");
  EXPECT_EQ(column(d, "SANDOGOPRATOR"), QStringLiteral("احمدي"));
  EXPECT_EQ(Form53->Edit38->text(), "9000");
  EXPECT_EQ(prints_, 1) << "automatic print after the booking";
  EXPECT_EQ(Form53->ADOQuery1->recordCount(), 1) << "the row left the list";

  // Another till books the remaining one meanwhile: F1 here books nothing and says so.
  conn().exec("UPDATE \"C2\" SET \"DRYFT\" = 'N' WHERE \"NUMFA\" = ?", {a});
  chooseLast();
  key(Form53, Qt::Key_F1);
  EXPECT_TRUE(message().contains("30001"));
  EXPECT_EQ(column(a, "DRYFT"), "N");
  EXPECT_EQ(column(a, "SEFR3"), "");

  // The status search shows received rows; F2 sets one back to waiting.
  type(Form53->Edit10, "$");
  select(30004);
  key(Form53, Qt::Key_F2);
  EXPECT_TRUE(message().contains(QStringLiteral("نقدي دريافت شده"))) << "asked first; yes";
  EXPECT_EQ(column(d, "DRYFT"), "-");
}

// Esc on the buttons goes round them, past those that cannot take the focus.
TEST_P(TillScreenTest, EscGoesRoundTheButtons) {
  prescription(30101, 12000);
  openTill();
  Form53->Button10->setFocus();
  // The cash book's button is in the round while it is enabled (for management).
  ASSERT_TRUE(Form53->Button1->isEnabled());
  for (QPushButton* next : {Form53->Button4, Form53->Button6, Form53->Button13, Form53->Button1, Form53->Button10}) {
    key(Form53, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  Form53->Button1->setEnabled(false);
  Form53->Button13->setFocus();
  key(Form53, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), Form53->Button10) << "a disabled button is skipped";
  EXPECT_EQ(sim_->requestsSeen(), 0) << "Esc on the buttons is no card payment";
  EXPECT_FALSE(frmPosInterface->isVisible());
}

// With the printer down the money is still booked; the failed print is told.
TEST_P(TillScreenTest, ABookingDoesNotWaitForThePrinter) {
  const qint64 a = prescription(30011, 12000);
  printerDown_ = true;
  openTill();
  chooseLast();
  key(Form53, Qt::Key_F1);
  EXPECT_EQ(column(a, "DRYFT"), "$");
  EXPECT_TRUE(message().contains(QStringLiteral("چاپ نشد")));
}

TEST_P(TillScreenTest, CollectionBooksByKeyAndPaysOnce) {
  const qint64 a = prescription(1201, 10000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 b = prescription(1202, 5000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  const qint64 c = prescription(1203, 2000, QStringLiteral("مرجوعي100"), "-", kToday, "09:20:00");
  const qint64 other = prescription(1204, 3000, QStringLiteral("آزاد"), "-", kToday, "09:30:00");
  openTill();
  key(Form53, Qt::Key_F5);
  ASSERT_TRUE(Form53->Panel12->isVisible());
  for (const char* n : {"1201", "1202", "1203", "1202", "9999"}) {
    type(Form53->Edit9, n);
    key(Form53, Qt::Key_Return);  // to the list: the number is taken
    message();                    // the duplicate and the unknown number are told
    Form53->Edit9->setFocus();
  }
  EXPECT_EQ(Form53->Edit32->text(), "13000");
  EXPECT_EQ(Form53->collected[2]->text(), "1203");
  EXPECT_EQ(Form53->collected[3]->text(), "");
  // The card payment sends the sum; the cashier moves in the list before the answer.
  sim_->queue({0, TerminalSimulator::successAnswer(13000), 60000, false});
  activate(Form53);
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_EQ(frmPosInterface->txtPaymentAmount->text(), "13000");
  ASSERT_TRUE(frmPosInterface->waitingForAnswer());
  select(1204);
  sim_->answerNow();
  pump(50);
  for (qint64 k : {a, b, c}) EXPECT_EQ(column(k, "DRYFT"), "N") << k;
  EXPECT_EQ(column(other, "DRYFT"), "-") << "the row current at the answer is not booked";
  EXPECT_FALSE(Form53->Panel12->isVisible());
  EXPECT_FALSE(frmPosInterface->isVisible());
  EXPECT_EQ(conn().scalar("SELECT \"BOOKED\" FROM \"POSPAYMENT\"").toString(), "1201 1202 1203");
}

// «آخرين فروش» after a customer return shows the money given back, negative.
TEST_P(TillScreenTest, TheLastSaleOfACustomerReturnIsMoneyGivenBack) {
  prescription(30201, 376750, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 back = prescription(30202, 632500, QStringLiteral("مرجوعي100"), "-", kToday, "09:10:00");
  openTill();
  type(Form53->Edit9, "30202");
  key(Form53, Qt::Key_F1);
  ASSERT_EQ(column(back, "DRYFT"), "$") << message().toStdString();
  EXPECT_EQ(Form53->Edit38->text(), "-632500");
}

// A card payment of a prescription found by its number: once booked, the number typed is
// gone and the list shows the day's waiting prescriptions again, the booked one no more,
// whether the answer comes while the card window waits or after it was left.
TEST_P(TillScreenTest, ACardBookingByNumberListsTheWaitingOnesAgain) {
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "answered after the card window was left" : "answered in the card window");
    const qint64 base = late ? 30420 : 30410;
    const qint64 other = prescription(base + 1, 12000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
    const qint64 paid = prescription(base + 2, 25000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
    openTill();
    type(Form53->Edit9, QString::number(base + 2));
    ASSERT_EQ(Form53->ADOQuery1->recordCount(), 1);
    sim_->queue({0, TerminalSimulator::successAnswer(25000), 60000, false});
    key(Form53, Qt::Key_Escape);
    waitForSend();
    ASSERT_TRUE(frmPosInterface->waitingForAnswer());
    if (late) key(frmPosInterface, Qt::Key_F9);
    sim_->answerNow();
    pump(50);
    message();
    ASSERT_EQ(column(paid, "DRYFT"), "N");
    EXPECT_EQ(Form53->Edit9->text(), "");
    std::set<qint64> listed;
    db::Dataset* ds = Form53->ADOQuery1;
    for (bool ok = ds->isOpen() && ds->first(); ok; ok = ds->next()) listed.insert(ds->value("NUMFA").toLongLong());
    EXPECT_TRUE(listed.count(other)) << "the waiting prescription is listed again";
    EXPECT_FALSE(listed.count(paid)) << "the booked one is no longer waiting";
    Form53->Button10Click();
  }
}

// «آخرين فروش» shows what F1 received, with prescriptions being collected too; F4 leaves it
// as it was.
TEST_P(TillScreenTest, TheLastSaleIsWhatF1ReceivedWhileCollecting) {
  const qint64 received = prescription(30501, 376750, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 nonCash = prescription(30502, 12000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  openTill();
  key(Form53, Qt::Key_F5);
  ASSERT_TRUE(Form53->Panel12->isVisible());
  select(30501);
  key(Form53, Qt::Key_F1);
  ASSERT_EQ(column(received, "DRYFT"), "$") << message().toStdString();
  EXPECT_EQ(Form53->Edit38->text(), "376750");
  select(30502);
  key(Form53, Qt::Key_F4);
  ASSERT_EQ(column(nonCash, "DRYFT"), "N") << message().toStdString();
  EXPECT_EQ(Form53->Edit38->text(), "376750") << "F4 leaves the last sale";
}

// Each number typed into the collection, taken or refused, leaves the focus in the number
// field, so the next number typed is not lost.
TEST_P(TillScreenTest, TheCollectionKeepsTheFocusInTheNumberField) {
  prescription(1401, 10000);
  openTill();
  key(Form53, Qt::Key_F5);
  ASSERT_TRUE(Form53->Panel12->isVisible());
  const struct {
    const char* number;
    bool refused;
  } cases[] = {{"1401", false}, {"1401", true}, {"9999", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    type(Form53->Edit9, c.number);
    key(Form53, Qt::Key_Return);
    EXPECT_EQ(!message().isEmpty(), c.refused);
    pump(20);
    EXPECT_EQ(QApplication::focusWidget(), Form53->Edit9);
    EXPECT_EQ(Form53->Edit9->text(), "");
  }
  EXPECT_EQ(Form53->Edit32->text(), "10000");
}

// A number typed while collecting is collected when the cashier leaves its field in the
// till, never because another window came up (a message, the counter): it stays typed,
// and F3 books only what the panel lists.
TEST_P(TillScreenTest, ANumberTypedWhileCollectingStaysTypedWhileAnotherWindowIsUp) {
  const qint64 first = prescription(1501, 10000);
  const qint64 typed = prescription(1502, 4000);
  openTill();
  key(Form53, Qt::Key_F5);
  type(Form53->Edit9, "1501");
  key(Form53, Qt::Key_Return);
  ASSERT_EQ(Form53->Edit32->text(), "10000");
  type(Form53->Edit9, "1502");
  common::MessageWindow* told = common::ShowMessage(Form53, QStringLiteral("پايانه پاسخ نداد"));
  activate(told);
  ASSERT_FALSE(Form53->isActiveWindow());
  EXPECT_EQ(Form53->Edit9->text(), "1502") << "another window came up: the field was not left";
  EXPECT_EQ(Form53->Edit32->text(), "10000");
  EXPECT_FALSE(message().isEmpty());
  activate(Form53);
  key(Form53, Qt::Key_F3);
  message();
  EXPECT_EQ(column(first, "DRYFT"), "N");
  EXPECT_EQ(column(typed, "DRYFT"), "-") << "booked though never collected";
}

TEST_P(TillScreenTest, F3BooksTheCollectionWithoutACard) {
  const qint64 a = prescription(1301, 10000);
  const qint64 b = prescription(1302, 4000);
  openTill();
  key(Form53, Qt::Key_F5);
  for (const char* n : {"1301", "1302"}) {
    type(Form53->Edit9, n);
    key(Form53, Qt::Key_Return);
    Form53->Edit9->setFocus();
  }
  key(Form53, Qt::Key_F3);
  EXPECT_EQ(column(a, "DRYFT"), "N");
  EXPECT_EQ(column(b, "DRYFT"), "N");
  EXPECT_EQ(Form53->Edit38->text(), "14000");
  EXPECT_EQ(sim_->requestsSeen(), 0);
}

// The terminal's answers: each ends in the right booking or none.
TEST_P(TillScreenTest, CardAnswersBookOrNot) {
  struct Case {
    const char* name;
    TerminalSimulator::Plan plan;
    bool booked;
    QString line;  // a line the cashier sees
  } cases[] = {
      {"refused", {9, {}, 0, false}, false, QStringLiteral("کد 9")},
      {"insufficient", {0, "00,51,%1", 10, false}, false, QStringLiteral("موجودي کافي نمي باشد")},
      {"garbage", {0, "###", 10, false}, false, kUnreadableAnswer},
      {"never", {0, {}, 0, true}, false, QStringLiteral("منتظر پاسخ")},
      {"success", {0, "00,0,%1,555", 10, false}, true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 k = prescription(40000 + (&c - cases), 25000);
    openTill();
    select(40000 + (&c - cases));
    sim_->queue(c.plan);
    key(Form53, Qt::Key_Escape);
    waitForSend();
    // A request of a case before ended unanswered: the send asks first, naming it.
    if (common::MessageWindow* asked = question()) {
      EXPECT_TRUE(asked->Label1->text().contains(QStringLiteral("پاسخي نيامد"))) << asked->Label1->text().toStdString();
      asked->BitBtn1->click();
      waitForSend();
    }
    pump(50);
    EXPECT_EQ(column(k, "DRYFT"), c.booked ? "N" : "-");
    EXPECT_EQ(frmPosInterface->isVisible(), !c.booked);
    if (!c.booked) {
      QStringList lines;
      for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) lines << frmPosInterface->lsbResult->item(i)->text();
      EXPECT_TRUE(lines.join('\n').contains(c.line)) << lines.join('\n').toStdString();
      // F1 while the request is open sends nothing; otherwise it may send again.
      const int seen = sim_->requestsSeen();
      key(frmPosInterface, Qt::Key_F1);
      if (c.plan.never) {
        EXPECT_EQ(sim_->requestsSeen(), seen);
      }
      // Sending again over a request never answered asks first; «خير» sends nothing.
      if (common::MessageWindow* asked = question()) {
        key(asked, Qt::Key_Return);
        EXPECT_EQ(sim_->requestsSeen(), seen);
      }
      sim_->cancelExecution();
      key(frmPosInterface, Qt::Key_F9);
      EXPECT_FALSE(frmPosInterface->isVisible());
    }
    Form53->Button10Click();
  }
  EXPECT_GE(payments(), 5);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT\" WHERE \"RESULT\" = 9").toInt(), 1);
}

// The card window closing by itself after a success: a key pressed as it closes, before
// the till window is active again, does not act on the row the list shows next, and the
// list is read again at once (a prescription registered meanwhile is listed).  Once the
// till has the keyboard again the keys act, with no pause to wait out.
TEST_P(TillScreenTest, AKeyPressedAsTheCardWindowClosesActsOnNoRow) {
  const qint64 paid = prescription(45001, 25000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 next = prescription(45002, 7000, QStringLiteral("آزاد"), "-", kToday, "08:00:00");
  // F1 and F2 pressed as the card window goes away: they reach the till once the card
  // window has closed, before the window system has made the till active again.
  bool tillWasActive = true;
  Form53->openCardPayment = [&](CardPaymentRequest r) {
    r.onClosed = [&, closed = r.onClosed](bool byItself) {
      closed(byItself);
      tillWasActive = QApplication::activeWindow() == Form53;
      for (const int k : {Qt::Key_F1, Qt::Key_F2}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(Form53->focusWidget() ? Form53->focusWidget() : Form53, &press);
      }
    };
    frmPosInterface->openFor(std::move(r));
  };
  openTill();
  select(45001);
  sim_->queue({0, TerminalSimulator::successAnswer(25000), 60000, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  ASSERT_TRUE(frmPosInterface->waitingForAnswer());
  activate(frmPosInterface);
  const qint64 meanwhile = prescription(45003, 3000, QStringLiteral("آزاد"), "-", kToday, "07:00:00");
  sim_->answerNow();
  // Until the card window is gone and the till has the keyboard back; no time is waited.
  for (int i = 0; i < 100 && (frmPosInterface->isVisible() || QApplication::activeWindow() != Form53); ++i)
    QApplication::processEvents();
  ASSERT_EQ(column(paid, "DRYFT"), "N");
  EXPECT_FALSE(frmPosInterface->isVisible());
  EXPECT_FALSE(tillWasActive) << "the keys came before the till was active again";
  EXPECT_EQ(Form53->ADOQuery1->recordCount(), 2) << "read again when the card window closed";
  EXPECT_EQ(column(next, "DRYFT"), "-");
  EXPECT_EQ(column(meanwhile, "DRYFT"), "-");
  // Once the till is the active window again, a second F1 meant for the paid prescription
  // still books nothing: the list's first row is the next prescription, which the cashier
  // has not chosen.  Chosen, F1 books it.
  key(Form53, Qt::Key_F1);
  EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد")));
  key(Form53, Qt::Key_Escape);
  EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد"))) << "nor is it charged to the card";
  EXPECT_EQ(column(next, "DRYFT"), "-");
  EXPECT_EQ(column(meanwhile, "DRYFT"), "-");
  // A move in the list chooses the row it lands on, even when it stays on it.
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Home);
  key(Form53, Qt::Key_Home);
  const qint64 chosen = Form53->ADOQuery1->value("NUMFA").toLongLong();
  ASSERT_TRUE(chosen == next || chosen == meanwhile);
  key(Form53, Qt::Key_F1);
  EXPECT_EQ(column(chosen, "DRYFT"), "$");
  EXPECT_EQ(column(chosen == next ? meanwhile : next, "DRYFT"), "-");
}

// A success after the dialog was dismissed still books, once; nothing is sent again
// after a success.
TEST_P(TillScreenTest, ALateSuccessBooksWhatThePaymentWasFor) {
  const qint64 k = prescription(50001, 30000);
  openTill();
  chooseLast();
  sim_->queue({0, TerminalSimulator::successAnswer(30000), 60000, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  ASSERT_TRUE(frmPosInterface->waitingForAnswer());
  key(frmPosInterface, Qt::Key_F9);
  EXPECT_FALSE(frmPosInterface->isVisible());
  sim_->answerNow();
  pump(50);
  EXPECT_EQ(column(k, "DRYFT"), "N");
  EXPECT_EQ(sim_->requestsSeen(), 1);
}

// A prescription whose payment was booked already, shown by the status search, is not
// charged again by Esc; set back to waiting it is.
TEST_P(TillScreenTest, APrescriptionBookedAlreadyIsNotChargedAgain) {
  const qint64 k = prescription(50101, 30000, QStringLiteral("آزاد"), "$");
  openTill();
  type(Form53->Edit10, "$");
  select(50101);
  sim_->queue({0, TerminalSimulator::successAnswer(30000), 10, false});
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_TRUE(message().contains("F2"));
  EXPECT_EQ(sim_->requestsSeen(), 0);
  EXPECT_FALSE(frmPosInterface->isVisible());
  EXPECT_EQ(column(k, "DRYFT"), "$");
  key(Form53, Qt::Key_F2);
  EXPECT_TRUE(message().contains(QStringLiteral("نقدي دريافت شده"))) << "asked first; yes";
  type(Form53->Edit9, "50101");
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  pump(50);
  EXPECT_EQ(sim_->requestsSeen(), 1);
  EXPECT_EQ(column(k, "DRYFT"), "N");
}

// A prescription taken at another till after this till's list was read is not charged:
// Esc reads it again first, and so does the dialog in the moment before it sends.
TEST_P(TillScreenTest, APrescriptionTakenElsewhereIsNotCharged) {
  const std::unique_ptr<db::Connection> otherTill = testdb_->connect();
  const qint64 cash = prescription(50301, 30000);
  const qint64 edited = prescription(50302, 20000);
  openTill();
  select(50301);
  otherTill->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {cash});
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_TRUE(message().contains("50301"));
  EXPECT_FALSE(frmPosInterface->isVisible());
  EXPECT_EQ(Form53->ADOQuery1->recordCount(), 1) << "the list was read anew";

  // Registered again elsewhere after Esc, before the dialog's send.  After the refusal
  // the cashier chooses the prescription again (a move in the list).
  select(50302);
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Home);
  key(Form53, Qt::Key_Escape);
  ASSERT_TRUE(frmPosInterface->Timer1->isActive());
  otherTill->exec("UPDATE \"C2\" SET \"EDITNO\" = 1, \"GHABEL\" = 25000 WHERE \"NUMFA\" = ?", {edited});
  waitForSend();
  QStringList lines;
  for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) lines << frmPosInterface->lsbResult->item(i)->text();
  EXPECT_TRUE(lines.join('\n').contains("50302")) << lines.join('\n').toStdString();

  EXPECT_EQ(sim_->requestsSeen(), 0) << "the terminal was never asked";
  EXPECT_EQ(payments(), 0);
  EXPECT_EQ(column(cash, "DRYFT"), "$");
  EXPECT_EQ(column(edited, "DRYFT"), "-");
}

// The simulator's demonstration amounts bring the terminal's failures to the screen:
// 1111 rials is refused at once, 7777 is accepted and never answered; nothing is booked.
TEST_P(TillScreenTest, TheSimulatorsDemonstrationAmountsFail) {
  struct Case {
    qint64 number;
    qint64 payable;
    QString line;  // what the cashier reads
    bool waiting;
  } cases[] = {
      {50401, TerminalSimulator::kRefusedAmount, QStringLiteral("کد 9"), false},
      {50402, TerminalSimulator::kSilentAmount, QStringLiteral("پايانه پاسخي نداد"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // The counter registers payables in tens: the demonstration amount is written over
    // the registered one, as no counter would.
    const qint64 k = prescription(c.number, c.payable / 10 * 10);
    conn().exec("UPDATE \"C2\" SET \"GHABEL\" = ? WHERE \"NUMFA\" = ?", {c.payable, k});
    openTill();
    select(c.number);
    Form53->DBGrid3->setFocus();
    key(Form53, Qt::Key_Escape);
    waitForSend();
    EXPECT_EQ(frmPosInterface->waitingForAnswer(), c.waiting);
    // The silent request ends at the terminal's time-out; the dialog's clock tells it.
    sim_->cancelExecution();
    pump(1100);
    QStringList lines;
    for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) lines << frmPosInterface->lsbResult->item(i)->text();
    EXPECT_TRUE(lines.join('\n').contains(c.line)) << lines.join('\n').toStdString();
    EXPECT_EQ(column(k, "DRYFT"), "-");
    key(frmPosInterface, Qt::Key_F9);
    Form53->Button10Click();
  }
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT\" WHERE \"BOOKED\" <> ''").toInt(), 0);
}

// Without the site's choice of the simulators the terminal is the maker's library, which
// is not installed here: the payment is refused naming it; nothing is sent or booked.
TEST_P(TillScreenTest, WithoutTheSimulatorSettingACardPaymentIsRefused) {
  DestroyTillWindows();
  CreateTillWindows(&conn());
  const qint64 k = prescription(50501, 30000);
  openTill();
  select(50501);
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  key(frmPosInterface, Qt::Key_F1);
  QStringList lines;
  for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) lines << frmPosInterface->lsbResult->item(i)->text();
  EXPECT_EQ(lines.filter("PcPos.dll").size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(frmPosInterface->lblSimulator->text().contains("PcPos.dll"));
  EXPECT_FALSE(frmPosInterface->waitingForAnswer());
  EXPECT_EQ(column(k, "DRYFT"), "-");
  EXPECT_EQ(payments(), 0);

  EXPECT_FALSE(PlatformTerminalLibrary(&conn())->isSimulator());
  common::ChooseSimulators(conn(), true);
  EXPECT_TRUE(PlatformTerminalLibrary(&conn())->isSimulator()) << "the site chose the simulators";
}

// A bill payment from the dialog: sent only with both lists of identifiers, answered into
// the list and the record, and never booked on a prescription.
TEST_P(TillScreenTest, ABillPaymentIsListedAndRecordedNotBooked) {
  openTill();
  key(Form53, Qt::Key_Escape);  // an empty list: the dialog opens with nothing to send
  waitForSend();
  ASSERT_TRUE(frmPosInterface->isVisible());
  const qint64 k = prescription(50201, 30000);
  type(frmPosInterface->txtPaymentIDs, QStringLiteral("۱۲۳۴۵"));
  frmPosInterface->btnDoBillPayment->click();
  pump();
  EXPECT_EQ(sim_->requestsSeen(), 0) << "no bill identifiers";
  sim_->queue({0, "00,0,0,777888999000", 10, false});
  type(frmPosInterface->txtBillIDs, "98765;43210");
  frmPosInterface->btnDoBillPayment->click();
  pump();
  pump(100);
  EXPECT_EQ(sim_->requestsSeen(), 1);
  EXPECT_TRUE(frmPosInterface->isVisible());
  EXPECT_EQ(column(k, "DRYFT"), "-");
  EXPECT_EQ(conn().scalar("SELECT \"KIND\" FROM \"POSPAYMENT\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"RRN\" FROM \"POSPAYMENT\"").toString(), "777888999000");
  EXPECT_GE(frmPosInterface->lsbResult->count(), 2);
}

// A card charge the till could book on no prescription is never sent: the card window
// the till opens over an empty list refuses an amount typed there, in Latin or Persian
// digits.  «ارسال به پوز» of the terminal settings, which books nothing at the till, is
// sent, and its charge is marked not booked, naming where it was sent from.
TEST_P(TillScreenTest, AChargeWithoutAPrescription) {
  const auto lines = [] {
    QStringList l;
    for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) l << frmPosInterface->lsbResult->item(i)->text();
    return l.join('\n');
  };
  const qint64 k = prescription(50601, 30000);
  openTill();
  type(Form53->Edit7, QStringLiteral("zzz"));
  ASSERT_EQ(Form53->ADOQuery1->recordCount(), 0);
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  ASSERT_TRUE(frmPosInterface->isVisible());
  for (const QString& amount : {QStringLiteral("5000"), QStringLiteral("۵۰۰۰")}) {
    SCOPED_TRACE(amount.toStdString());
    frmPosInterface->txtPaymentAmount->clear();
    type(frmPosInterface->txtPaymentAmount, amount);
    key(frmPosInterface, Qt::Key_F1);
    EXPECT_TRUE(lines().contains(QStringLiteral("نسخه اي براي اين پرداخت انتخاب نشده است"))) << lines().toStdString();
  }
  EXPECT_EQ(sim_->requestsSeen(), 0);
  EXPECT_EQ(payments(), 0);
  key(frmPosInterface, Qt::Key_F9);
  Form53->Button10Click();

  Form142->openPayment();
  waitForSend();
  ASSERT_TRUE(frmPosInterface->isVisible());
  sim_->queue({0, TerminalSimulator::successAnswer(3000, "556677889900"), 10, false});
  type(frmPosInterface->txtPaymentAmount, QStringLiteral("3000"));
  key(frmPosInterface, Qt::Key_F1);
  pump(100);
  ASSERT_EQ(payments(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\"").toString(), kSentFromSettingsMark);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"MARK\" = ?", {kNotBookedMark}).toInt(), 1);
  const QString told = message();
  EXPECT_TRUE(told.contains(QStringLiteral("3,000")) && told.contains(QStringLiteral("556677889900")) &&
              told.contains(QStringLiteral("تنظيمات پوز")))
      << told.toStdString();
  EXPECT_EQ(column(k, "DRYFT"), "-");
}

TEST_P(TillScreenTest, AmountsTheTerminalCannotTakeAreNotSent) {
  prescription(60001, 0);
  openTill();
  chooseLast();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_EQ(sim_->requestsSeen(), 0);
  EXPECT_EQ(frmPosInterface->lsbResult->count(), 1);
  key(frmPosInterface, Qt::Key_F9);
  // A customer return is owed to the customer: Esc on it charges nothing.
  const qint64 ret = prescription(60003, 25000, QStringLiteral("مرجوعي70"), "-", kToday, "12:00:00");
  Form53->Button10Click();
  openTill();
  select(60003);
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_EQ(sim_->requestsSeen(), 0);
  ASSERT_EQ(frmPosInterface->lsbResult->count(), 1);
  EXPECT_TRUE(frmPosInterface->lsbResult->item(0)->text().contains(QStringLiteral("مرجوعي")));
  EXPECT_EQ(column(ret, "DRYFT"), "-");
  key(frmPosInterface, Qt::Key_F9);
  deleteElsewhere(ret);
  // No active terminal: told, nothing sent.
  conn().exec("UPDATE \"POSTERMINAL\" SET \"b3\" = 0");
  prescription(60002, 1000, QStringLiteral("آزاد"), "-", kToday, "11:00:00");
  Form53->Button10Click();
  openTill();
  chooseLast();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_EQ(sim_->requestsSeen(), 0);
  ASSERT_GE(frmPosInterface->lsbResult->count(), 1);
  EXPECT_TRUE(frmPosInterface->lsbResult->item(0)->text().contains("set"));
  EXPECT_TRUE(frmPosInterface->lblSimulator->isVisible());
}

TEST_P(TillScreenTest, ViewShowsTheLinesReadOnlyWithItsCovers) {
  testsupport::PrescriptionAs p;
  p.number = 70001;
  p.payable = 10000;
  p.saleType = QStringLiteral("نسخه آزاد");
  p.date = kToday;
  p.cover = QStringLiteral("غيربيمه اي");
  const qint64 k = testsupport::RegisterPrescriptionAs(conn(), p);
  openTill();
  Form53->Button13Click();
  ASSERT_TRUE(Form53->Panel1->isVisible());
  EXPECT_EQ(Form53->ADOQuery4->recordCount(), 1);
  EXPECT_FALSE(Form53->PanelInsurance->isVisibleTo(Form53->Panel1));
  EXPECT_TRUE(Form53->PanelPhysician->isVisibleTo(Form53->Panel1));
  EXPECT_EQ(Form53->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
  key(Form53, Qt::Key_F1);
  EXPECT_EQ(column(k, "DRYFT"), "-") << "F1 does nothing over the view";
  key(Form53, Qt::Key_F9);
  EXPECT_FALSE(Form53->Panel1->isVisible());
  key(Form53, Qt::Key_F10);
  EXPECT_EQ(prints_, 1);
}

// The settings screen stores the choice of bank; the dialog sends to that terminal.
TEST_P(TillScreenTest, TheChosenBankIsTheTerminalTheDialogUses) {
  ASSERT_TRUE(RegisterTerminal(conn(), kWorkstation, 1, QStringLiteral("ملي"), "192.168.1.22", "2", "17001", "11").ok());
  Form142->openPreloaded();
  EXPECT_TRUE(Form142->companies[1]->isChecked());
  EXPECT_TRUE(Form142->banks[1]->isChecked());
  Form142->banks[2]->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"b3\" = 1").toInt(), 1);
  EXPECT_EQ(ActiveTerminal(conn(), kWorkstation)->bank, 2);
  EXPECT_EQ(Form142->EditBank->text(), QStringLiteral("ملي"));

  prescription(80001, 4000);
  openTill();
  chooseLast();
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_EQ(frmPosInterface->txtIPAddress->text(), "192.168.1.22");
  EXPECT_EQ(frmPosInterface->txtPortNo->text(), "17001");
  // The terminal's address and port are captioned in Persian, like the rest of the dialog.
  for (QWidget* field : {static_cast<QWidget*>(frmPosInterface->txtIPAddress), static_cast<QWidget*>(frmPosInterface->txtPortNo)}) {
    QLabel* caption = nullptr;
    for (QLabel* l : frmPosInterface->findChildren<QLabel*>())
      if (l->buddy() == field) caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << caption->text().toStdString();
    EXPECT_FALSE(caption->text().trimmed().isEmpty());
  }
  EXPECT_EQ(conn().scalar("SELECT \"TERMINAL\" FROM \"POSPAYMENT\"").toString(),
            QStringLiteral("ملي (به پرداخت) 192.168.1.22:17001"));

  // The administration panel: a manager with the pharmacy's access code.
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  Form142->Edit3->setText("4321");
  EXPECT_TRUE(Form142->Panel5->isVisibleTo(Form142));
  Form142->Edit3->setText("43210");
  EXPECT_FALSE(Form142->Panel5->isVisibleTo(Form142));
  Form142->Edit3->setText(QStringLiteral("۴۳۲۱"));
  EXPECT_TRUE(Form142->Panel5->isVisibleTo(Form142)) << "the code typed on a Persian keyboard";
  Form142->Edit3->clear();
  common::Session().jobCode = "2";
  Form142->Edit3->setText("4321");
  EXPECT_FALSE(Form142->Panel5->isVisibleTo(Form142));
  // Deleting every workstation's terminals asks first; "no" keeps them.
  Form142->Button15->click();
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr);
  m->BitBtn2->click();
  pump();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\"").toInt(), 2);
}

// "set" opens the terminal settings with the keyboard in the access code field: the code
// typed at once opens the administration panel, from the till, the card dialog and the
// dispensing screen alike (all open the window the same way).
TEST_P(TillScreenTest, TheSettingsWindowTakesTheAccessCodeTypedAsItOpens) {
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  openTill();
  Form53->Button24->click();
  activate(Form142);
  ASSERT_TRUE(Form142->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Form142->Edit3);
  for (QChar c : QStringLiteral("4321")) key(Form142, 0, QString(c));
  EXPECT_TRUE(Form142->Panel5->isVisibleTo(Form142));
  Form142->close();
  // Opened again, the field is empty and has the keyboard again.
  Form53->Button24->click();
  activate(Form142);
  EXPECT_EQ(QApplication::focusWidget(), Form142->Edit3);
  EXPECT_TRUE(Form142->Edit3->text().isEmpty());
  EXPECT_FALSE(Form142->Panel5->isVisibleTo(Form142));
}

// The amount of a payment for named prescriptions is theirs: it cannot be typed over.
// A payment that names none (from the settings screen) takes a typed amount.
TEST_P(TillScreenTest, TheAmountOfNamedPrescriptionsIsFixed) {
  prescription(1401, 10000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  prescription(1402, 4000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  openTill();
  key(Form53, Qt::Key_F5);
  for (const char* n : {"1401", "1402"}) {
    type(Form53->Edit9, n);
    key(Form53, Qt::Key_Return);
    Form53->Edit9->setFocus();
  }
  sim_->queue({0, TerminalSimulator::successAnswer(14000), 60000, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  ASSERT_EQ(frmPosInterface->txtPaymentAmount->text(), "14000");
  EXPECT_TRUE(frmPosInterface->txtPaymentAmount->isReadOnly());
  type(frmPosInterface->txtPaymentAmount, "9");
  EXPECT_EQ(frmPosInterface->txtPaymentAmount->text(), "14000");
  sim_->cancelExecution();
  key(frmPosInterface, Qt::Key_F9);
  Form142->openPayment();
  waitForSend();
  EXPECT_FALSE(frmPosInterface->txtPaymentAmount->isReadOnly());
  type(frmPosInterface->txtPaymentAmount, "5000");
  EXPECT_EQ(frmPosInterface->txtPaymentAmount->text(), "5000");
}

// The special cashier ("s"): moving into the list starts the card payment; an invalid
// card is tried once more by itself; a failed answer closes the dialog; after each
// answer the number field is emptied and has the focus.
TEST_P(TillScreenTest, TheSpecialCashier) {
  SetStampSource([] { return TillStamp{kToday, "10:30:00", QStringLiteral("صندوق"), QStringLiteral("s"), 7}; });
  struct Case {
    const char* name;
    std::vector<QString> answers;
    int requests;
    bool dialogOpen;
    const char* status;
    int refused = 0;  // the request refused at once with this code
  } cases[] = {
      {"invalid card twice", {"00,56,%1", "00,56,%1"}, 2, false, "-"},
      {"invalid card, then paid", {"00,56,%1", TerminalSimulator::successAnswer(8000)}, 2, false, "N"},
      {"failure", {"00,99,%1"}, 1, false, "-"},
      {"insufficient funds", {"00,51,%1"}, 1, true, "-"},
      {"refused by the terminal", {}, 1, true, "-", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 number = 50400 + (&c - cases);
    const qint64 k = prescription(number, 8000);
    openTill();
    EXPECT_FALSE(frmPosInterface->isVisible()) << "opening the till starts no payment";
    for (const QString& a : c.answers) sim_->queue({0, a, 10, false});
    if (c.refused) sim_->queue({c.refused, {}, 0, false});
    const int seen = sim_->requestsSeen();
    type(Form53->Edit9, QString::number(number));
    key(Form53, Qt::Key_Return);  // into the list
    waitForSend();
    pump(100);
    EXPECT_EQ(sim_->requestsSeen() - seen, c.requests);
    EXPECT_EQ(frmPosInterface->isVisible(), c.dialogOpen);
    EXPECT_EQ(column(k, "DRYFT"), c.status);
    EXPECT_TRUE(Form53->Edit9->text().isEmpty());
    EXPECT_TRUE(Form53->Edit9->hasFocus() || c.dialogOpen);
    if (frmPosInterface->isVisible()) key(frmPosInterface, Qt::Key_F9);
    Form53->Button10Click();
    pump(500);  // the next number is typed once keys reach the till again
  }
}

// The administration lists' navigators: a row put into editing, changed and stored with
// the checks of a registration; a new row; a row deleted after the question.
TEST_P(TillScreenTest, TheSettingsListsNavigators) {
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  Form142->openPreloaded();
  Form142->Edit3->setText("4321");
  ASSERT_TRUE(Form142->Panel5->isVisibleTo(Form142));
  auto nav = [](const char* name) {
    auto* b = Form142->findChild<QPushButton*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    if (b) b->click();
    QApplication::processEvents();
  };
  auto terminalIp = [&] { return conn().scalar("SELECT \"a3\" FROM \"POSTERMINAL\" WHERE \"b2\" = 1").toString(); };
  ASSERT_EQ(Form142->ADOQuery3->recordCount(), 1);
  nav("TerminalNavFirst");
  nav("TerminalNavEdit");
  EXPECT_EQ(Form142->Edit5->text(), "192.168.1.20");
  Form142->Edit5->setText("192.168.1");
  nav("TerminalNavPost");
  EXPECT_TRUE(message().contains("IP"));
  EXPECT_EQ(terminalIp(), "192.168.1.20") << "refused: nothing stored";
  Form142->Edit5->setText("192.168.1.30");
  nav("TerminalNavPost");
  EXPECT_EQ(terminalIp(), "192.168.1.30");
  // Another value changed on another workstation after "edit": "post" keeps both.
  nav("TerminalNavEdit");
  conn().exec("UPDATE \"POSTERMINAL\" SET \"COD1\" = '17005' WHERE \"b2\" = 1");
  Form142->Edit5->setText("192.168.1.31");
  nav("TerminalNavPost");
  EXPECT_EQ(message(), QString());
  EXPECT_EQ(terminalIp(), "192.168.1.31");
  EXPECT_EQ(conn().scalar("SELECT \"COD1\" FROM \"POSTERMINAL\" WHERE \"b2\" = 1").toString(), "17005");
  // The same value changed there: "post" stores nothing and says so; the typing stays.
  nav("TerminalNavEdit");
  conn().exec("UPDATE \"POSTERMINAL\" SET \"a3\" = '192.168.1.40' WHERE \"b2\" = 1");
  Form142->Edit5->setText("192.168.1.32");
  nav("TerminalNavPost");
  EXPECT_EQ(message(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(terminalIp(), "192.168.1.40");
  EXPECT_EQ(Form142->Edit5->text(), "192.168.1.32") << "the typing stays";
  nav("TerminalNavCancel");
  EXPECT_EQ(ActiveTerminal(conn(), kWorkstation)->ipAddress, "192.168.1.40") << "still the active terminal";
  // A new company from the navigator, then deleted by it.
  nav("CompanyNavInsert");
  Form142->Edit1->setText(QStringLiteral("سداد"));
  Form142->Edit2->setText("2");
  nav("CompanyNavPost");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\"").toInt(), 2);
  nav("CompanyNavLast");
  nav("CompanyNavDelete");
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("سداد")));
  m->BitBtn1->click();
  pump();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\"").toInt(), 1);
  EXPECT_EQ(Form142->ADOQuery2->recordCount(), 1);
}

// Every column of the till's lists shows its caption and its values whole: the till's
// list with a booked row, and the settings' lists of companies and terminals.
TEST_P(TillScreenTest, TheListsShowTheirColumnsWhole) {
  const qint64 k = prescription(1234567, 123456789, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  conn().exec("UPDATE \"C2\" SET \"NUMEBB\" = ?, \"NUMEBK\" = ? WHERE \"NUMFA\" = ?",
              {QStringLiteral("عبدالرحيمي"), QStringLiteral("محمدرضا"), k});
  ASSERT_TRUE(RegisterTerminal(conn(), kWorkstation, 1, QStringLiteral("ملي"), "192.168.100.200", "2", "17000", "10").ok());
  openTill();
  type(Form53->Edit10, "-");
  chooseLast();
  key(Form53, Qt::Key_F1);  // the stamps and amounts of a receipt
  type(Form53->Edit10, "$");
  ASSERT_EQ(Form53->ADOQuery1->recordCount(), 1);
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  Form142->openPreloaded();
  Form142->Edit3->setText("4321");
  pump();
  for (common::DBGrid* grid : {Form53->DBGrid3, Form142->DBGrid1, Form142->DBGrid2}) {
    QAbstractItemModel* m = grid->model();
    ASSERT_GE(m->rowCount(), 1) << grid->objectName().toStdString();
    const QFontMetrics header(grid->horizontalHeader()->font());
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString caption = m->headerData(c, Qt::Horizontal).toString().trimmed();
      EXPECT_GE(grid->columnWidth(c), header.horizontalAdvance(caption) + 8)
          << grid->objectName().toStdString() << ": caption " << caption.toStdString();
      for (int r = 0; r < m->rowCount(); ++r) {
        const QString value = m->data(m->index(r, c)).toString();
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(value) + 8)
            << grid->objectName().toStdString() << ": " << value.toStdString();
      }
    }
  }
}

// The till opens maximised, named by its caption, with no buttons on a title bar: the
// cashier leaves it by F9 only.
TEST_P(TillScreenTest, TheTillOpensMaximisedWithoutTitleBarButtons) {
  const Qt::WindowFlags f = Form53->windowFlags();
  EXPECT_EQ(Form53->windowTitle(), QStringLiteral("*صندوق*"));
  for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint,
                                Qt::WindowSystemMenuHint})
    EXPECT_FALSE(f & button);
  openTill();
  EXPECT_TRUE(Form53->isMaximized());
}

// A booking made over a status search empties the status field, which lists the day's
// prescriptions of every status again.
TEST_P(TillScreenTest, ABookingOverAStatusSearchListsEveryStatusAgain) {
  prescription(30201, 1000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 b = prescription(30202, 2000, QStringLiteral("آزاد"), "$", kToday, "09:10:00");
  prescription(30203, 3000, QStringLiteral("آزاد"), "N", kToday, "09:20:00");
  openTill();
  type(Form53->Edit10, "$");
  ASSERT_EQ(Form53->ADOQuery1->recordCount(), 1);
  chooseLast();
  key(Form53, Qt::Key_F2);
  EXPECT_TRUE(message().contains("30202")) << "asked first; yes";
  EXPECT_EQ(column(b, "DRYFT"), "-");
  EXPECT_TRUE(Form53->Edit10->text().isEmpty());
  EXPECT_EQ(Form53->ADOQuery1->recordCount(), 3) << "every status of the day";
}

// The card dialog opens maximised; the terminal settings open centred on the main window.
TEST_P(TillScreenTest, TheCardDialogIsMaximisedAndTheSettingsCentred) {
  QWidget main;
  main.setGeometry(40, 60, 700, 500);
  main.show();
  common::SetMainWindow(&main);
  Form142->openPreloaded();
  pump();
  EXPECT_LE((Form142->geometry().center() - main.geometry().center()).manhattanLength(), 4);
  Form142->hide();
  common::SetMainWindow(nullptr);
  prescription(30301, 4000);
  openTill();
  chooseLast();
  sim_->queue({0, TerminalSimulator::successAnswer(4000), 60000, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  EXPECT_TRUE(frmPosInterface->isMaximized());
  sim_->cancelExecution();
  key(frmPosInterface, Qt::Key_F9);
}

// The current row's sale type beside "فروش:" (and its operator beside "اپراتور:"): after
// a longer text the shorter one shows alone, on a field that paints its whole width and
// keeps the width the longer text had, so nothing of the longer text stays beside it.
TEST_P(TillScreenTest, TheCurrentSaleTypeShowsAloneAfterALongerOne) {
  const QString longer = QStringLiteral("خدمات درماني -كاركنان دولت");
  prescription(70001, 1000, longer, "-", kToday, "09:00:00");
  prescription(70002, 1000, QStringLiteral("آزاد"), "-", kToday, "10:00:00");
  openTill();
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Up);
  ASSERT_EQ(Form53->DBText1->text(), longer);
  pump(50);
  const QRect wide = Form53->DBText1->geometry();
  key(Form53, Qt::Key_Down);
  pump(50);
  EXPECT_EQ(Form53->DBText1->text(), QStringLiteral("آزاد"));
  for (QLabel* field : {Form53->DBText1, Form53->DBText3}) {
    EXPECT_TRUE(field->autoFillBackground()) << field->objectName().toStdString();
    EXPECT_GE(field->width(), field == Form53->DBText1 ? wide.width() : 1) << field->objectName().toStdString();
  }
  EXPECT_TRUE(Form53->DBText1->geometry().contains(wide)) << "the longer text's place is the field's own";
}

// After a refused booking nothing is chosen: the list is read again on the refused
// prescription, and F1, F4 and Esc ask for a choice until the cashier makes one, so that
// a booking meant for the refused prescription never lands on another.  Two tills: this
// one's list is read, the other corrects the prescription.
TEST_P(TillScreenTest, AfterARefusalNothingIsBookedUntilAPrescriptionIsChosen) {
  const std::unique_ptr<db::Connection> otherTill = testdb_->connect();
  const qint64 five = prescription(5, 30000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 ten = prescription(10, 40000, QStringLiteral("آزاد"), "-", kToday, "10:00:00");
  openTill();
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_End);  // the cashier is on #10
  ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), ten);
  otherTill->exec("UPDATE \"C2\" SET \"EDITNO\" = \"EDITNO\" + 1, \"GHABEL\" = 45000 WHERE \"NUMFA\" = ?", {ten});
  key(Form53, Qt::Key_F1);
  EXPECT_TRUE(message().contains("10"));
  EXPECT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), ten) << "the list stays on the refused prescription";
  key(Form53, Qt::Key_Return);  // the list read again, on the same row
  for (const int k : {int(Qt::Key_F1), int(Qt::Key_F4), int(Qt::Key_Escape), int(Qt::Key_F2)}) {
    SCOPED_TRACE(k);
    key(Form53, k);
    const QString told = message();
    EXPECT_TRUE(told.contains(QStringLiteral("انتخاب کنيد"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("پرداخت کارتي"))) << "no card payment was booked";
  }
  EXPECT_EQ(sim_->requestsSeen(), 0);
  EXPECT_EQ(column(five, "DRYFT"), "-");
  EXPECT_EQ(column(ten, "DRYFT"), "-");
  // Chosen again, F1 books it as corrected.
  key(Form53, Qt::Key_End);
  key(Form53, Qt::Key_F1);
  EXPECT_EQ(column(ten, "DRYFT"), "$");
  EXPECT_EQ(column(ten, "SEFR3"), "45000");
  EXPECT_EQ(column(five, "DRYFT"), "-");
}

// The prescription the cashier chose is taken at another till while this one looks at it:
// when the list is read again (Enter in the list, or the card window closed by hand after
// the terminal refused) it lands on another row, which is not chosen, so F1, F4 and Esc
// ask for a choice and book nothing.
TEST_P(TillScreenTest, ARowTakenElsewhereLeavesNothingChosenWhenTheListIsReadAgain) {
  const std::unique_ptr<db::Connection> otherTill = testdb_->connect();
  qint64 chosen = 0;
  const auto takeElsewhere = [&] { otherTill->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {chosen}); };
  const struct {
    const char* how;
    std::function<void()> readAgain;
  } cases[] = {
      {"Enter in the list",
       [&] {
         takeElsewhere();
         key(Form53, Qt::Key_Return);
       }},
      {"the card window closed by hand after the terminal refused",
       [&] {
         sim_->queue({9, {}, 0, false});
         key(Form53, Qt::Key_Escape);
         waitForSend();
         ASSERT_TRUE(frmPosInterface->isVisible());
         takeElsewhere();
         key(frmPosInterface, Qt::Key_F9);
         ASSERT_FALSE(frmPosInterface->isVisible());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    testsupport::DeleteRegisteredPrescriptions(conn());
    const qint64 before = prescription(80, 30000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
    chosen = prescription(81, 40000, QStringLiteral("آزاد"), "-", kToday, "10:00:00");
    const qint64 after = prescription(82, 50000, QStringLiteral("آزاد"), "-", kToday, "11:00:00");
    openTill();
    Form53->DBGrid3->setFocus();
    key(Form53, Qt::Key_End);
    key(Form53, Qt::Key_Up);
    ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), chosen);
    c.readAgain();
    ASSERT_NE(Form53->ADOQuery1->value("NUMFA").toLongLong(), chosen) << "no longer listed";
    Form53->DBGrid3->setFocus();
    for (const int k : {int(Qt::Key_F1), int(Qt::Key_F4), int(Qt::Key_Escape)}) {
      SCOPED_TRACE(k);
      key(Form53, k);
      const QString told = message();
      EXPECT_TRUE(told.contains(QStringLiteral("انتخاب کنيد"))) << told.toStdString();
    }
    EXPECT_FALSE(frmPosInterface->isVisible());
    EXPECT_EQ(column(before, "DRYFT"), "-");
    EXPECT_EQ(column(after, "DRYFT"), "-");
    // A move chooses again, and F1 books the row chosen.
    key(Form53, Qt::Key_Up);
    ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), before);
    key(Form53, Qt::Key_F1);
    EXPECT_EQ(column(before, "DRYFT"), "$");
    EXPECT_EQ(column(after, "DRYFT"), "-");
    Form53->Button10Click();
  }
}

// A booking that fails after the card was charged, whatever the cause: the cashier is
// told the amount and the terminal's reference, the payment's record keeps the charge
// with the prescription not booked, the cause goes to the log, and the prescription is
// charged again only when the cashier says so ("خير" the default).
TEST_P(TillScreenTest, AFailureAfterTheChargeIsToldAndTheChargeKept) {
  static QStringList logged;
  logged.clear();
  const QtMessageHandler before = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
  const qint64 k = prescription(60001, 55000);
  openTill();
  chooseLast();
  SetChargeBookingHookForTesting([](db::Connection&) { throw db::DbError(QStringLiteral("disk full")); });
  sim_->queue({0, TerminalSimulator::successAnswer(55000, "778899001122"), 10, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  pump(100);
  SetChargeBookingHookForTesting({});
  qInstallMessageHandler(before);
  const QString told = message();
  EXPECT_TRUE(told.contains(QStringLiteral("55,000")) && told.contains("778899001122") && told.contains("60001"))
      << told.toStdString();
  EXPECT_EQ(column(k, "DRYFT"), "-");
  EXPECT_EQ(conn().scalar("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"CODE\" = '0'").toString(), "60001");
  EXPECT_EQ(conn().scalar("SELECT \"BOOKED\" FROM \"POSPAYMENT\" WHERE \"CODE\" = '0'").toString(), "");
  EXPECT_TRUE(logged.join('\n').contains("disk full") && logged.join('\n').contains("60001")) << logged.join('\n').toStdString();
  // Nothing is chosen after the charge, and nothing says it was booked: F1 asks for a
  // choice and takes no cash for the prescription the card paid.
  key(Form53, Qt::Key_F1);
  const QString afterwards = message();
  EXPECT_TRUE(afterwards.contains(QStringLiteral("ثبت نشد")) && afterwards.contains(QStringLiteral("انتخاب کنيد")))
      << afterwards.toStdString();
  EXPECT_FALSE(afterwards.contains(QStringLiteral("نسخه قبلي ثبت شد"))) << afterwards.toStdString();
  EXPECT_EQ(column(k, "DRYFT"), "-");

  // Charged again: asked first, naming the earlier charge.
  Form53->DBGrid3->setFocus();
  key(Form53, Qt::Key_Home);
  key(Form53, Qt::Key_Escape);
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Label1->text().contains("778899001122") && asked->Label1->text().contains(QStringLiteral("55,000")))
      << asked->Label1->text().toStdString();
  key(asked, Qt::Key_Return);  // "خير"
  pump(300);
  EXPECT_FALSE(frmPosInterface->isVisible());
  EXPECT_EQ(sim_->requestsSeen(), 1);
  key(Form53, Qt::Key_Escape);
  asked = question();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  sim_->queue({0, TerminalSimulator::successAnswer(55000, "778899001133"), 10, false});
  waitForSend();
  pump(100);
  EXPECT_EQ(sim_->requestsSeen(), 2);
  EXPECT_EQ(column(k, "DRYFT"), "N");
}

// From the list of every computer's companies, a terminal is registered for the computer
// of the company chosen in the list.
TEST_P(TillScreenTest, ATerminalIsRegisteredForTheChosenCompanysComputer) {
  ASSERT_TRUE(RegisterCompany(conn(), testsupport::kLongSecondWorkstation, QStringLiteral("سامان"), "2").ok());
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  Form142->openPreloaded();
  Form142->Edit3->setText("4321");
  Form142->Button7->click();  // every computer's companies
  db::Dataset* companies = Form142->ADOQuery2;
  bool found = false;
  for (bool ok = companies->first(); ok && !found; ok = found ? true : companies->next())
    found = companies->text("NAMEPZB") == testsupport::kLongSecondWorkstation;
  ASSERT_TRUE(found);
  Form142->Edit4->setText(QStringLiteral("ملت"));
  Form142->Edit5->setText("192.168.1.40");
  Form142->Edit6->setText("1");
  Form142->Button13->click();
  EXPECT_EQ(message(), QString());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b1\" = 2 AND "
                          "\"a1\" = ?", {testsupport::kLongSecondWorkstation, QStringLiteral("سامان")}).toInt(), 1);
}

// Every row of the till's list, its status and stamps, and the card payments recorded: what
// a key may not change when nothing is chosen.
QString TillState(db::Connection& c) {
  QStringList rows;
  db::Query q(c, "SELECT \"NUMFA\", \"DRYFT\", \"SANDOGTAREKH\", \"SANDOGSAAT\", \"SEFR3\" FROM \"C2\" ORDER BY \"NUMFA\"");
  q.exec();
  while (q.next())
    rows << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                q.value(3).toString(), q.value(4).toString());
  rows << c.scalar("SELECT COUNT(*) FROM \"POSPAYMENT\"").toString();
  return rows.join('\n');
}

// After every kind of booking the list stands on its first row, which nobody chose: the
// next booking key asks for a choice, naming the booking just stored, and nothing is
// stored or charged; Enter books nothing either.
TEST_P(TillScreenTest, AfterEveryBookingTheNextKeyStoresNothing) {
  int base = 0;  // the numbers of this round's three prescriptions: base+1 .. base+3
  const auto collect = [&](std::initializer_list<int> which) {
    key(Form53, Qt::Key_F5);
    for (int n : which) {
      type(Form53->Edit9, QString::number(base + n));
      key(Form53, Qt::Key_Return);
      Form53->Edit9->setFocus();
    }
  };
  const auto paidByCard = [&](qint64 amount) {
    sim_->queue({0, TerminalSimulator::successAnswer(amount), 10, false});
    key(Form53, Qt::Key_Escape);
    waitForSend();
    pump(50);
    ASSERT_FALSE(frmPosInterface->isVisible());
  };
  const struct {
    const char* name;
    std::function<void()> book;  // books the second prescription (and the third in a collection)
    QString stored;              // "%1" and "%2": the second's and the third's numbers
  } firsts[] = {
      {"F1", [&] { select(base + 2); key(Form53, Qt::Key_F1); }, QStringLiteral("نسخه %1 نقدي دريافت شد")},
      {"F2", [&] { select(base + 2); key(Form53, Qt::Key_F2); }, QStringLiteral("نسخه %1 به انتظار دريافت برگشت")},
      {"F4", [&] { select(base + 2); key(Form53, Qt::Key_F4); }, QStringLiteral("نسخه %1 غيرنقدي ثبت شد")},
      {"F3 on a collection", [&] { collect({2, 3}); key(Form53, Qt::Key_F3); },
       QStringLiteral("نسخه هاي %1، %2 غيرنقدي ثبت شد")},
      {"Esc on one row", [&] { select(base + 2); paidByCard(4000); },
       QStringLiteral("پرداخت کارتي 4,000 ريال براي نسخه %1 غيرنقدي ثبت شد")},
      {"Esc on a collection", [&] { collect({2, 3}); paidByCard(8000); },
       QStringLiteral("پرداخت کارتي 8,000 ريال براي نسخه هاي %1، %2 غيرنقدي ثبت شد")},
  };
  const int nextKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4, Qt::Key_Escape, Qt::Key_Return};
  for (const auto& first : firsts)
    for (const int next : nextKeys) {
      SCOPED_TRACE(QStringLiteral("%1, then key %2").arg(QLatin1String(first.name)).arg(next).toStdString());
      base += 10000;
      // The rounds before are another day's.
      conn().exec("UPDATE \"C2\" SET \"TARIKS\" = '1403/08/19' WHERE \"SHOMAR\" < ?", {base});
      for (int n = 1; n <= 3; ++n)
        prescription(base + n, 4000, QStringLiteral("آزاد"), "-", kToday, QStringLiteral("0%1:00:00").arg(n));
      openTill();
      first.book();
      ASSERT_TRUE(column(1000 + base + 2, "DRYFT") != "-" || QLatin1String(first.name) == QLatin1String("F2"));
      ASSERT_EQ(message(), QString()) << "the booking itself is silent";
      const QString before = TillState(conn());
      key(Form53, next);
      const QString told = message();
      if (next == Qt::Key_Return) {
        EXPECT_EQ(told, QString());
      } else {
        QString stored = first.stored.arg(base + 2);
        if (stored.contains(QLatin1String("%2"))) stored = stored.arg(base + 3);
        EXPECT_TRUE(told.contains(stored)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("انتخاب کنيد"))) << told.toStdString();
      }
      EXPECT_FALSE(frmPosInterface->isVisible());
      EXPECT_EQ(TillState(conn()), before);
      Form53->Button10Click();
    }
  EXPECT_EQ(sim_->requestsSeen(), 10) << "one request per card booking, none after";
}

// The collection panel open (F5, or left open when the till was closed, by F9 or as its
// title bar closes a window, and opened again) is no way around the choice: F1, F2 and F4
// still ask for a row to be chosen and store nothing.
TEST_P(TillScreenTest, TheCollectionPanelIsNoWayAroundTheChoice) {
  const struct {
    const char* how;
    std::function<void()> open;
  } panels[] = {
      {"F5", [&] { key(Form53, Qt::Key_F5); }},
      {"F5, the till closed by F9 and opened again",
       [&] {
         key(Form53, Qt::Key_F5);
         key(Form53, Qt::Key_F9);
         openTill();
       }},
      {"F5, the till closed as by its title bar and opened again",
       [&] {
         key(Form53, Qt::Key_F5);
         testsupport::CloseByTitleBar(Form53);
         openTill();
       }},
  };
  qint64 base = 72000;
  for (const auto& p : panels)
    for (const int booking : {int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_F4)}) {
      SCOPED_TRACE(QStringLiteral("%1, then key %2").arg(QLatin1String(p.how)).arg(booking).toStdString());
      base += 10;
      conn().exec("UPDATE \"C2\" SET \"TARIKS\" = '1403/08/19' WHERE \"SHOMAR\" < ?", {base});
      for (int n = 1; n <= 3; ++n)
        prescription(base + n, 1000 * n, QStringLiteral("آزاد"), "-", kToday, QStringLiteral("0%1:00:00").arg(n));
      openTill();
      p.open();
      ASSERT_TRUE(Form53->Panel12->isVisible());
      const QString before = TillState(conn());
      key(Form53, booking);
      EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد")));
      EXPECT_EQ(TillState(conn()), before) << "nothing booked";
      Form53->Button27->click();
      Form53->Button10Click();
    }
}

// A collection left open when the till was last left (by F9, by its title bar, or hidden
// from outside) is there when the till opens again, with its numbers and sum: nothing of it
// is booked on the way, a booking key still asks for a choice, and F3 books exactly what
// was collected.
TEST_P(TillScreenTest, OpenedAgainTheTillKeepsItsCollection) {
  const struct {
    const char* how;
    std::function<void()> leave;
  } leavings[] = {
      {"F9", [&] { key(Form53, Qt::Key_F9); }},
      {"the title bar", [&] { testsupport::CloseByTitleBar(Form53); }},
      {"hidden from outside", [&] { Form53->hide(); }},
  };
  qint64 base = 73100;
  for (const auto& l : leavings) {
    SCOPED_TRACE(l.how);
    base += 10;
    const qint64 collected = prescription(base + 1, 1000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
    const qint64 other = prescription(base + 2, 2000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
    openTill();
    key(Form53, Qt::Key_F5);
    ASSERT_TRUE(Form53->Panel12->isVisible());
    type(Form53->Edit9, QString::number(base + 1));
    key(Form53, Qt::Key_Return);
    ASSERT_EQ(Form53->collected[0]->text(), QString::number(base + 1));
    const QString before = TillState(conn());
    l.leave();
    ASSERT_FALSE(Form53->isVisible());
    openTill();
    EXPECT_TRUE(Form53->Panel12->isVisible()) << "the collection stays until it is booked or given up";
    EXPECT_EQ(Form53->collected[0]->text(), QString::number(base + 1));
    for (int slot = 1; slot < int(Form53->collected.size()); ++slot) EXPECT_EQ(Form53->collected[slot]->text(), "");
    EXPECT_EQ(Form53->Edit32->text(), "1000");
    EXPECT_EQ(TillState(conn()), before) << "nothing booked on the way";
    key(Form53, Qt::Key_F1);
    EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد")));
    EXPECT_EQ(TillState(conn()), before) << "a booking key still books only a choice";
    key(Form53, Qt::Key_F3);
    message();
    EXPECT_EQ(column(collected, "DRYFT"), "N");
    EXPECT_EQ(column(other, "DRYFT"), "-") << "booked though never collected";
    EXPECT_FALSE(Form53->Panel12->isVisible());
    Form53->Button10Click();
  }
}

// F9 over the till's report panel closes the panel, the till staying; the till left with
// the panel open (hidden from outside) opens again without it.
TEST_P(TillScreenTest, F9ClosesTheReportPanelAndTheTillOpensAgainWithoutIt) {
  openTill();
  Form53->Button15->click();
  ASSERT_TRUE(Form53->Panel5->isVisible());
  key(Form53, Qt::Key_F9);
  EXPECT_FALSE(Form53->Panel5->isVisible());
  EXPECT_TRUE(Form53->isVisible()) << "F9 closes the panel in front, not the till";
  Form53->Button15->click();
  ASSERT_TRUE(Form53->Panel5->isVisible());
  Form53->hide();
  openTill();
  EXPECT_FALSE(Form53->Panel5->isVisible());
  Form53->Button10Click();
}

// A click, an arrow key and a number of five figures each choose a row, and F1 books
// exactly that one.
TEST_P(TillScreenTest, AClickAnArrowOrANumberChoosesTheRowF1Books) {
  const auto click = [&](int row) {
    common::DBGrid* grid = Form53->DBGrid3;
    int column = 0;
    while (grid->isColumnHidden(column)) ++column;
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &e);
    }
    pump();
  };
  // A press off the rows chooses nothing: F1 after it is refused, and the row the till
  // opened on stays unbooked.
  const auto pressOff = [&](std::optional<QPoint> (*where)(const QAbstractItemView*)) {
    const std::optional<QPoint> at = where(Form53->DBGrid3);
    ASSERT_TRUE(at.has_value());
    testsupport::PressAt(Form53->DBGrid3, *at);
    pump();
  };
  const struct {
    const char* how;
    std::function<void(qint64 number)> choose;
    bool chooses = true;
  } cases[] = {
      {"a click", [&](qint64) { click(1); }},
      {"an arrow key", [&](qint64 number) { select(number); }},
      {"its number", [&](qint64 number) { type(Form53->Edit9, QString::number(number)); }},
      {"a click below the last row", [&](qint64) { pressOff(testsupport::BelowLastRowPoint); }, false},
  };
  qint64 base = 71000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    base += 10;
    const qint64 first = prescription(base + 1, 1000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
    const qint64 chosen = prescription(base + 2, 2000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
    const qint64 last = prescription(base + 3, 3000, QStringLiteral("آزاد"), "-", kToday, "09:20:00");
    conn().exec("UPDATE \"C2\" SET \"TARIKS\" = '1403/08/19' WHERE \"SHOMAR\" < ?", {base});
    openTill();
    key(Form53, Qt::Key_F1);
    EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد"))) << "the row the till opened on is not chosen";
    c.choose(base + 2);
    if (c.chooses) ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), chosen);
    key(Form53, Qt::Key_F1);
    if (c.chooses) {
      EXPECT_EQ(message(), QString());
      EXPECT_EQ(column(chosen, "DRYFT"), "$");
    } else {
      EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد"))) << "a press off the rows chose nothing";
      EXPECT_EQ(column(chosen, "DRYFT"), "-");
      EXPECT_EQ(column(last, "DRYFT"), "-") << "the row the till opened on";
    }
    EXPECT_EQ(column(first, "DRYFT"), "-");
    EXPECT_EQ(column(last, "DRYFT"), "-");
    Form53->Button10Click();
  }
}

// " محاسبه" leaves the keyboard where the focus option sends it after an action (the
// number field or the list), never on a booking button: Enter after it, or after a print,
// books nothing.
TEST_P(TillScreenTest, TheTotalsLeaveTheKeyboardOffTheBookingButtons) {
  prescription(73001, 12000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  prescription(73002, 5000, QStringLiteral("مرجوعي30"), "-", kToday, "09:10:00");
  for (const bool numberField : {false, true}) {
    SCOPED_TRACE(numberField ? "focus option ticked" : "focus option unticked");
    openTill();
    Form53->CheckBox5->setChecked(numberField);
    for (const qint64 number : {73001, 73002}) {
      select(number);  // chosen, so that a booking key would book it
      const QString before = TillState(conn());
      Form53->totals->Button5->click();
      pump();
      EXPECT_EQ(QApplication::focusWidget(), numberField ? static_cast<QWidget*>(Form53->Edit9) : Form53->DBGrid3);
      key(Form53, Qt::Key_Return);
      Form53->totals->Button5->click();
      pump();
      key(Form53, Qt::Key_F10);
      key(Form53, Qt::Key_Return);
      key(Form53, Qt::Key_Return);
      EXPECT_EQ(message(), QString());
      EXPECT_EQ(TillState(conn()), before);
    }
    Form53->Button10Click();
  }
}

// F1, F2 or F4 on a prescription that no longer waits asks first, "خير" the default, naming
// how it was paid: in cash with the till's stamp, by card with the amount and the
// terminal's reference number.
TEST_P(TillScreenTest, BookingAPaidPrescriptionAgainAsksHowItWasPaid) {
  const qint64 cash = prescription(74001, 12000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 card = prescription(74002, 17500, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  const qint64 nonCash = prescription(74003, 3000, QStringLiteral("آزاد"), "-", kToday, "09:20:00");
  openTill();
  select(74001);
  key(Form53, Qt::Key_F1);
  select(74002);
  sim_->queue({0, TerminalSimulator::successAnswer(17500, "445566778899"), 10, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  pump(50);
  select(74003);
  key(Form53, Qt::Key_F4);
  ASSERT_EQ(column(cash, "DRYFT"), "$");
  ASSERT_EQ(column(card, "DRYFT"), "N");
  ASSERT_EQ(column(nonCash, "DRYFT"), "N");
  const struct {
    qint64 number;
    int key;
    QStringList named;
  } cases[] = {
      {74001, Qt::Key_F1, {QStringLiteral("نقدي دريافت شده"), kToday, "10:30:00", QStringLiteral("مريم")}},
      {74001, Qt::Key_F4, {QStringLiteral("نقدي دريافت شده"), "10:30:00"}},
      {74002, Qt::Key_F1, {QStringLiteral("با کارت"), "17,500", "445566778899"}},
      {74002, Qt::Key_F2, {QStringLiteral("با کارت"), "17,500", "445566778899"}},
      {74002, Qt::Key_F4, {QStringLiteral("با کارت"), "445566778899"}},
      {74003, Qt::Key_F2, {QStringLiteral("غيرنقدي ثبت شده"), "10:30:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, key %2").arg(c.number).arg(c.key).toStdString());
    Form53->Edit9->clear();
    type(Form53->Edit9, QString::number(c.number));
    const QString before = TillState(conn());
    key(Form53, c.key);
    common::MessageWindow* asked = question();
    ASSERT_NE(asked, nullptr);
    for (const QString& n : c.named) EXPECT_TRUE(asked->Label1->text().contains(n)) << asked->Label1->text().toStdString();
    EXPECT_TRUE(asked->Label1->text().contains(QString::number(c.number)));
    key(asked, Qt::Key_Return);  // "خير"
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(TillState(conn()), before);
  }
  // "بله" books it as asked.
  Form53->Edit9->clear();
  type(Form53->Edit9, "74002");
  key(Form53, Qt::Key_F2);
  ASSERT_NE(question(), nullptr);
  question()->BitBtn1->click();
  pump();
  EXPECT_EQ(column(card, "DRYFT"), "-");
  EXPECT_EQ(sim_->requestsSeen(), 1);
  // Waiting again, it is no longer paid by the card: the charge is marked not booked on it.
  EXPECT_FALSE(CardBookingOf(conn(), 74002).has_value());
  EXPECT_EQ(EarlierChargesNotBooked(conn(), {TillRow{card, 74002}}).size(), 1u);

  // Waiting with that charge marked not booked on it, F1 and F4 ask first, naming the
  // charge, "خير" the default; "بله" to F1 receives it in cash and the mark stays, "بله" to
  // F4 books it on that charge, the mark replaced by the booking.
  const auto ask = [&](int k) {
    Form53->Edit9->clear();
    type(Form53->Edit9, "74002");
    key(Form53, k);
    common::MessageWindow* asked = question();
    EXPECT_NE(asked, nullptr) << "key " << k;
    if (asked)
      for (const QString& n : {QStringLiteral("17,500"), QStringLiteral("445566778899"), QStringLiteral("74002")})
        EXPECT_TRUE(asked->Label1->text().contains(n)) << asked->Label1->text().toStdString();
    return asked;
  };
  for (const int k : {int(Qt::Key_F1), int(Qt::Key_F4)}) {
    const QString before = TillState(conn());
    common::MessageWindow* asked = ask(k);
    ASSERT_NE(asked, nullptr);
    key(asked, Qt::Key_Return);  // "خير"
    EXPECT_EQ(TillState(conn()), before);
  }
  ask(Qt::Key_F1)->BitBtn1->click();
  pump();
  EXPECT_EQ(column(card, "DRYFT"), "$");
  EXPECT_FALSE(CardBookingOf(conn(), 74002).has_value());
  EXPECT_EQ(EarlierChargesNotBooked(conn(), {TillRow{card, 74002}}).size(), 1u) << "the cash leaves the charge marked";
  Form53->Edit9->clear();
  type(Form53->Edit9, "74002");
  key(Form53, Qt::Key_F2);
  ASSERT_NE(question(), nullptr);
  question()->BitBtn1->click();
  pump();
  ASSERT_EQ(column(card, "DRYFT"), "-");
  ask(Qt::Key_F4)->BitBtn1->click();
  pump();
  EXPECT_EQ(column(card, "DRYFT"), "N");
  const std::optional<CardBooking> booked = CardBookingOf(conn(), 74002);
  ASSERT_TRUE(booked.has_value()) << "booked on the charge";
  EXPECT_EQ(booked->rrn, "445566778899");
  EXPECT_TRUE(EarlierChargesNotBooked(conn(), {TillRow{card, 74002}}).empty());
  EXPECT_EQ(sim_->requestsSeen(), 1) << "nothing charged again";
}

// F3 books the collection non-cash as F4 books one prescription: a collected prescription
// whose card charge was left not booked is booked only after a question naming the charge
// ("خير" the default, the collection kept), and «بله» books it on that charge.
TEST_P(TillScreenTest, F3OverAChargeLeftNotBookedAsksFirst) {
  const qint64 charged = prescription(75101, 17500, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 other = prescription(75102, 4000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  openTill();
  ASSERT_NO_FATAL_FAILURE(chargeThenWaitAgain(charged, 75101));

  Form53->Edit9->clear();
  key(Form53, Qt::Key_F5);
  for (const char* n : {"75101", "75102"}) {
    type(Form53->Edit9, n);
    key(Form53, Qt::Key_Return);
    Form53->Edit9->setFocus();
  }
  const QString before = TillState(conn());
  key(Form53, Qt::Key_F3);
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr) << "booked over the charge without a word";
  for (const QString& n : {QStringLiteral("17,500"), QStringLiteral("445566778899"), QStringLiteral("75101")})
    EXPECT_TRUE(asked->Label1->text().contains(n)) << asked->Label1->text().toStdString();
  key(asked, Qt::Key_Return);  // "خير"
  EXPECT_EQ(TillState(conn()), before);
  ASSERT_TRUE(Form53->Panel12->isVisible()) << "the collection stays";
  key(Form53, Qt::Key_F3);
  ASSERT_NE(question(), nullptr);
  question()->BitBtn1->click();
  pump();
  EXPECT_EQ(column(charged, "DRYFT"), "N");
  EXPECT_EQ(column(other, "DRYFT"), "N");
  const std::optional<CardBooking> booked = CardBookingOf(conn(), 75101);
  ASSERT_TRUE(booked.has_value()) << "booked on the charge";
  EXPECT_EQ(booked->rrn, "445566778899");
  EXPECT_TRUE(EarlierChargesNotBooked(conn(), {TillRow{charged, 75101}}).empty());
  EXPECT_FALSE(Form53->Panel12->isVisible());
  EXPECT_EQ(sim_->requestsSeen(), 1) << "nothing charged again";
}

// Esc at the till while the card window is already up (a request refused, or opened on no
// prescription) hands it a prescription whose card charge was left not booked only after the
// question naming that charge, as when the window opens: «خير» (the default) leaves the
// window with what it had, nothing sent; «بله» gives it the prescription's amount.
TEST_P(TillScreenTest, EscOverTheCardWindowShownAsksAboutAChargeLeftNotBooked) {
  const qint64 charged = prescription(77001, 17500, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  prescription(77002, 4000, QStringLiteral("آزاد"), "-", kToday, "09:10:00");
  openTill();
  ASSERT_NO_FATAL_FAILURE(chargeThenWaitAgain(charged, 77001));

  const struct {
    const char* name;
    std::function<void()> showWindow;
    QString amountLeft;
  } cases[] = {
      {"a request for another prescription refused",
       [&] {
         Form53->Edit9->clear();
         type(Form53->Edit9, "77002");
         sim_->queue({9, {}, 0, false});
         key(Form53, Qt::Key_Escape);
         waitForSend();
       },
       QStringLiteral("4000")},
      {"opened on an empty list",
       [&] {
         Form53->Edit9->clear();
         type(Form53->Edit7, "zzz");
         Form53->DBGrid3->setFocus();
         key(Form53, Qt::Key_Escape);
         waitForSend();
         Form53->Edit7->clear();
       },
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.showWindow();
    ASSERT_TRUE(frmPosInterface->isVisible());
    ASSERT_EQ(frmPosInterface->txtPaymentAmount->text(), c.amountLeft);
    const int requests = sim_->requestsSeen();
    Form53->Edit9->clear();
    type(Form53->Edit9, "77001");
    key(Form53, Qt::Key_Escape);
    common::MessageWindow* asked = question();
    ASSERT_NE(asked, nullptr) << "handed to the card window without a word";
    for (const QString& n : {QStringLiteral("17,500"), QStringLiteral("445566778899"), QStringLiteral("77001")})
      EXPECT_TRUE(asked->Label1->text().contains(n)) << asked->Label1->text().toStdString();
    key(asked, Qt::Key_Return);  // "خير"
    EXPECT_EQ(frmPosInterface->txtPaymentAmount->text(), c.amountLeft) << "handed over after «خير»";
    EXPECT_EQ(sim_->requestsSeen(), requests);
    Form53->Edit9->clear();
    type(Form53->Edit9, "77001");
    key(Form53, Qt::Key_Escape);
    ASSERT_NE(question(), nullptr);
    question()->BitBtn1->click();
    pump();
    EXPECT_EQ(frmPosInterface->txtPaymentAmount->text(), "17500");
    frmPosInterface->Button1Click();
    pump();
  }
  EXPECT_EQ(column(charged, "DRYFT"), "-");
}

// A search, and a search field emptied again, read the list anew: the row it lands on (the
// last, here a prescription paid by card) is nobody's choice, so F1, F2, F4 and Esc ask
// for one and store nothing, send nothing to the terminal.
TEST_P(TillScreenTest, ASearchLandsOnARowNobodyChose) {
  prescription(76001, 12000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  const qint64 card = prescription(76002, 17500, QStringLiteral("آزاد"), "-", kToday, "09:30:00");
  openTill();
  select(76002);
  sim_->queue({0, TerminalSimulator::successAnswer(17500, "445566778899"), 10, false});
  key(Form53, Qt::Key_Escape);
  waitForSend();
  pump(50);
  ASSERT_EQ(column(card, "DRYFT"), "N");
  const int requests = sim_->requestsSeen();
  const struct {
    const char* name;
    std::function<void()> search;
  } searches[] = {
      {"the status typed, then emptied",
       [&] {
         type(Form53->Edit10, "N");
         key(Form53, Qt::Key_Backspace);
       }},
      {"a family name typed, then emptied",
       [&] {
         type(Form53->Edit7, QStringLiteral("احمد"));
         for (int i = 0; i < 4; ++i) key(Form53, Qt::Key_Backspace);
       }},
      {"the status typed", [&] { type(Form53->Edit10, "N"); }},
      {"the number typed, then emptied",
       [&] {
         type(Form53->Edit9, "76002");
         for (int i = 0; i < 5; ++i) key(Form53, Qt::Key_Backspace);
       }},
  };
  for (const auto& s : searches) {
    for (const int next : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4, Qt::Key_Escape}) {
      SCOPED_TRACE(QStringLiteral("%1, then key %2").arg(QLatin1String(s.name)).arg(next).toStdString());
      openTill();
      s.search();
      ASSERT_EQ(Form53->ADOQuery1->value("SHOMAR").toLongLong(), 76002) << "the list stands on its last row";
      const QString before = TillState(conn());
      if (next == Qt::Key_Escape) Form53->DBGrid3->setFocus();
      key(Form53, next);
      EXPECT_EQ(question(), nullptr);
      EXPECT_TRUE(message().contains(QStringLiteral("انتخاب کنيد")));
      EXPECT_FALSE(frmPosInterface->isVisible());
      EXPECT_EQ(TillState(conn()), before);
      Form53->Button10Click();
    }
  }
  EXPECT_EQ(sim_->requestsSeen(), requests) << "nothing sent to the terminal";
  EXPECT_EQ(column(card, "DRYFT"), "N");
}

INSTANTIATE_TEST_SUITE_P(Backends, TillScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
