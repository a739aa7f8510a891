// A window closed from outside (the title bar, Alt+F4, the window manager) is left as its
// leaving key leaves it: every window of the program has such a path, and for every window
// the main window's entries open, two twins on databases alike, one closed by a close event
// to its native window, the other left by its keys, answer the same questions and leave the
// same rows, work rows and holds, and the window opens again the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QWindow>
#include <functional>

#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform58.h"
#include "db/tables.h"
#include "dispensing/tform29.h"
#include "common/message_window.h"
#include "common/core/shamsi_date.h"
#include "common/screen_conventions.h"
#include "platform/clock.h"
#include "platform/computer_name.h"
#include "tests/app/demo_database.h"
#include "tests/app/log_in.h"
#include "tests/support/every_row.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "tests/support/pump.h"
#include "tests/support/settle.h"
#include "tests/support/registered_prescription.h"
#include "till/core/card_terminal.h"
#include "till/core/payment_record.h"
#include "till/core/pos_answer.h"
#include "till/core/charge_booking.h"
#include "till/core/terminal_settings.h"
#include "till/tfrmposinterface.h"
#include "till/tform53.h"

namespace {

// Lets the program finish what a key, a click or a close started: the events it posted
// handled, its timers due within `ms` fired (a search after a pause in the typing, the
// window manager's activation after a window went).  It ends as soon as nothing more is
// due, not after the whole of `ms`.
void SettleWithin(int ms) {
  testsupport::Settle(ms);
}

// The program started over the demonstration's database as the counter starts it: every
// window made, the main window shown, the manager logged in.
void StartLoggedIn(db::Connection& conn) {
  db::UpgradeSchema(conn, app::AllMigrations());
  app::CreateAllWindows(&conn);
  Form1->show();
  SettleWithin(20);
  apptest::LogIn();
}

// The service panel shown and its clinic option ticked: every clinic button the user's job
// allows is enabled.
void ShowTheClinicPanel() {
  if (!Form1->Panel3->isVisible()) Form1->Edit44DblClick();
  if (!Form1->CheckBox3->isChecked()) Form1->CheckBox3->click();
  SettleWithin(10);
}

// The main window's buttons that open a window of the clinic, as the program wires them.
QList<QPushButton*> ClinicOpeners() {
  QList<QPushButton*> all(Form1->clinicButtons.begin(), Form1->clinicButtons.end());
  all << Form1->Button12 << Form1->Button16;
  QList<QPushButton*> opening;
  for (QPushButton* b : all)
    if (b && Form1->hasClinicOpener(b) && !opening.contains(b)) opening << b;
  return opening;
}

// The texts of a window's shown labels: what it says.
QStringList Words(const QWidget* w) {
  QStringList words;
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (l->isVisible()) words << l->text();
  return words;
}

QString NameOf(const QWidget* w) {
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

void KeyTo(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &up);
}

common::MessageWindow* ShownQuestion() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// The program's ending asked a question (`why` says why it must): Enter, on its default
// «خير», keeps the program running, as `kept` checks then; the ending again asks again, and
// «بله» lets it end.  `question` receives the first question's sentence.
void RefusedThenAccepted(const std::function<void()>& end, const char* why, const std::function<void()>& kept,
                         QString* question = nullptr) {
  common::MessageWindow* asked = ShownQuestion();
  ASSERT_NE(asked, nullptr) << why;
  if (question) *question = asked->Label1->text();
  KeyTo(asked->focusWidget() ? asked->focusWidget() : asked, Qt::Key_Return, QStringLiteral("\r"));
  SettleWithin(20);
  EXPECT_TRUE(Form1->isVisible()) << "«خير»: the program goes on";
  kept();
  end();
  asked = ShownQuestion();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  SettleWithin(20);
}

// Answers every message on screen with Enter (its default, «خير» for a question that
// drops typing); returns their sentences.
QStringList AnswerWithEnter() {
  QStringList said;
  for (int i = 0; i < 6; ++i) {
    common::MessageWindow* m = ShownQuestion();
    if (!m) break;
    said << m->Label1->text();
    KeyTo(m->focusWidget() ? m->focusWidget() : m, Qt::Key_Return, QStringLiteral("\r"));
    SettleWithin(20);
  }
  return said;
}

// What the operator sees of a window: its shown fields' texts, by name (a clock's time
// aside: it moves on between the twins).
QStringList Sight(QWidget* w) {
  static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  QStringList seen;
  for (const QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e->isVisibleTo(w) && !(e->isReadOnly() && clock.match(e->text()).hasMatch()))
      seen << e->objectName() + QLatin1Char('=') + e->text();
  return seen;
}

struct TwinOutcome {
  QString window;
  bool shownAfter = false;
  QStringList said;
  QStringList rows;
  QStringList reopened;
};

class WindowCloseTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};

  void SetUp() override {
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    // The windows this test shows are checked for a leaving path, not what tests before it
    // in the same process showed (a fixture's own window has none).
    common::ForgetWindowsShownWithoutLeavingPath();
  }

  // One twin: logs in, opens the entry, types a few keys drawn from the seed into the
  // window, then leaves it by a close event or by its keys (F9 until it goes or asks).
  TwinOutcome twin(int entry, bool byClose, quint32 seed) {
    return twin([entry] { return Form1->entryButtons[entry]; }, false, byClose, seed);
  }
  // The same for the window a button of the main window opens (found once the program runs),
  // a clinic button with the clinic panel shown.
  TwinOutcome twin(const std::function<QAbstractButton*()>& opener, bool clinic, bool byClose, quint32 seed) {
    TwinOutcome out;
    testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
    if (!tdb.available()) return out;
    auto conn = tdb.connect();
    StartLoggedIn(*conn);
    SettleWithin(50);
    if (clinic) ShowTheClinicPanel();
    QApplication::setActiveWindow(Form1);
    opener()->click();
    SettleWithin(300);
    testsupport::AnswerMessages();
    QWidget* w = QApplication::activeWindow();
    if (!w || w == Form1) {
      app::DestroyAllWindows();
      return out;
    }
    out.window = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    QRandomGenerator rng(seed);
    const QString keys = QStringLiteral("1234567890ABCX");
    for (int i = 0; i < 12; ++i) {
      QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w;
      if (rng.bounded(4) == 0) KeyTo(to, Qt::Key_Return, QStringLiteral("\r"));
      else {
        const QChar c = keys.at(int(rng.bounded(keys.size())));
        KeyTo(to, 0, QString(c));
      }
      SettleWithin(5);
      AnswerWithEnter();
    }
    if (byClose) {
      QCloseEvent close;
      QApplication::sendEvent(w->windowHandle(), &close);
      SettleWithin(30);
      out.said = AnswerWithEnter();
    } else {
      for (int i = 0; i < 8 && w->isVisible(); ++i) {
        KeyTo(QApplication::focusWidget() && QApplication::focusWidget()->window() == w ? QApplication::focusWidget() : w,
              Qt::Key_F9);
        SettleWithin(30);
        if (ShownQuestion()) {
          out.said = AnswerWithEnter();
          break;
        }
      }
      // A window without F9 is left by its back button, the one its leaving path presses.
      if (w->isVisible() && out.said.isEmpty()) {
        common::LeaveWindow(w);
        SettleWithin(30);
        out.said = AnswerWithEnter();
      }
    }
    SettleWithin(30);
    out.shownAfter = w->isVisible();
    out.rows = testsupport::StoredRows(*conn) + testsupport::SessionHolds(*conn);
    // The next opening.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != Form1 && t->isVisible() && !qobject_cast<common::MessageWindow*>(t)) t->hide();
    QApplication::setActiveWindow(Form1);
    opener()->click();
    SettleWithin(300);
    testsupport::AnswerMessages();
    out.reopened = Sight(w);
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
    return out;
  }
};

// Every window the program makes is left some way when closed from outside: a path of its
// own, its F9, its last button (a message), or it is a dialog (Esc).
TEST_P(WindowCloseTest, EveryWindowOfTheProgramHasALeavingPath) {
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, app::AllMigrations());
  app::CreateAllWindows(conn.get());
  QStringList without;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!common::HasLeavingPath(w) && !common::LeavesByItself(w))
      without << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
  app::DestroyAllWindows();
  without.removeDuplicates();
  without.sort();
  EXPECT_TRUE(without.isEmpty()) << without.join(QStringLiteral(", ")).toStdString();
}

// Every window the program makes that registers documents says what F1 does with the line
// being typed there: entered first, or the window keeps no lines.
TEST_P(WindowCloseTest, EveryDocumentWindowOfTheProgramEntersTheLineBeingTypedAtF1) {
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, app::AllMigrations());
  app::CreateAllWindows(conn.get());
  QStringList documents, without;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!common::IsDocumentWindow(w)) continue;
    documents << QString::fromLatin1(w->metaObject()->className());
    if (!common::DeclaresTypedLine(w)) without << QString::fromLatin1(w->metaObject()->className());
  }
  app::DestroyAllWindows();
  EXPECT_GE(documents.size(), 8) << documents.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(without.isEmpty()) << without.join(QStringLiteral(", ")).toStdString();
}

// Every window the program makes, shown and then closed from outside (a close event to its
// native window, as the title bar's ✕ and Alt+F4 send it), goes, or asks its question: a
// close that leaves it shown asking nothing is no way out of it.  The windows are those
// the program made, whatever opens them (entries, clinic buttons, other windows).
TEST_P(WindowCloseTest, EveryWindowOfTheProgramGoesWhenClosedOrAsks) {
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
  QList<QWidget*> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != Form1 && w != Form8 && !common::LeavesByItself(w) && !qobject_cast<common::MessageWindow*>(w) &&
        !w->isVisible())
      windows << w;
  ASSERT_GT(windows.size(), 50);
  QStringList stayed;
  for (QWidget* w : windows) {
    const QPointer<QWidget> window(w);
    const QString name = NameOf(w);
    SCOPED_TRACE(name.toStdString());
    w->show();
    SettleWithin(20);
    testsupport::AnswerMessages();  // what its showing said
    if (!window || !window->isVisible()) continue;  // a window that goes by itself when shown bare
    const QStringList words = Words(window);
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
    SettleWithin(20);
    // Asked, or said why it stays (a wait window while its call would run).
    const bool asked = ShownQuestion() != nullptr || (window && Words(window) != words);
    if (window && window->isVisible() && !asked) stayed << name;
    testsupport::DropMessageWindows();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != Form1 && t->isVisible()) t->hide();
    QApplication::setActiveWindow(Form1);
  }
  EXPECT_TRUE(stayed.isEmpty()) << "closed, shown still, nothing asked: " << stayed.join(QStringLiteral(", ")).toStdString();
  testsupport::DropMessageWindows();
  app::DestroyAllWindows();
}

// The windows the clinic's buttons open, twins as the entries' are: closed from outside or
// left by their keys, the same questions, rows, work rows and holds.  A suite of its own, so
// that it runs beside the others.
class ClinicWindowCloseTwins : public WindowCloseTest {};
TEST_P(ClinicWindowCloseTwins, EveryClinicButtonsWindowClosedIsLeftAsByItsLeavingKey) {
  QStringList buttons;
  {
    testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
    PHARMACY_REQUIRE_DB(tdb);
    auto conn = tdb.connect();
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
    ShowTheClinicPanel();
    for (QPushButton* b : ClinicOpeners())
      if (b->isEnabled()) buttons << b->objectName();
    app::DestroyAllWindows();
  }
  ASSERT_GE(buttons.size(), 8);
  for (const QString& button : buttons) {
    const auto opener = [button] { return Form1->findChild<QAbstractButton*>(button); };
    const TwinOutcome closed = twin(opener, true, true, 11);
    if (closed.window.isEmpty()) continue;  // a button that only says why it opens nothing
    SCOPED_TRACE(closed.window.toStdString() + " from " + button.toStdString());
    const TwinOutcome keyed = twin(opener, true, false, 11);
    EXPECT_EQ(closed.window, keyed.window);
    EXPECT_EQ(closed.said.join('\n').toStdString(), keyed.said.join('\n').toStdString()) << "the same questions";
    EXPECT_EQ(closed.shownAfter, keyed.shownAfter);
    EXPECT_TRUE(!closed.shownAfter || !closed.said.isEmpty()) << "closed, the window went or asked";
    EXPECT_EQ(closed.rows.join('\n').toStdString(), keyed.rows.join('\n').toStdString()) << "the same rows, work rows and holds";
    EXPECT_EQ(closed.reopened.join('\n').toStdString(), keyed.reopened.join('\n').toStdString());
  }
}

// Every entry's window opens again shown and in front, as just opened, however it was
// left before: by its leaving key, or closed from outside (the title bar, Alt+F4, the
// window manager), each twice over.
TEST_P(WindowCloseTest, EveryEntrysWindowOpensAgainHoweverItWasLeft) {
  enum class Leave { kKey, kCloseEvent };
  const struct {
    Leave leave;
    const char* name;
  } ways[] = {{Leave::kKey, "its leaving key"}, {Leave::kCloseEvent, "a close event to its native window"},
              {Leave::kCloseEvent, "a second close event"}, {Leave::kKey, "its leaving key after a close event"}};
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
  int opened = 0;
  for (int entry = 0; entry < app::kMainEntryCount; ++entry) {
    SCOPED_TRACE("entry " + Form1->entryCaptions[entry]->text().toStdString());
    if (!Form1->entryCaptions[entry]->isEnabled()) continue;
    const auto open = [&]() -> QWidget* {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t != Form1 && t->isVisible()) common::LeaveWindow(t);
      AnswerWithEnter();
      QApplication::setActiveWindow(Form1);
      Form1->entryButtons[entry]->click();
      // Until the entry's window is in front; a loaded machine may take seconds to show it.
      QWidget* active = nullptr;
      testsupport::PumpUntil([&] { return (active = QApplication::activeWindow()) && active != Form1; }, 5000);
      return active && active != Form1 && !qobject_cast<common::MessageWindow*>(active) ? active : nullptr;
    };
    QWidget* w = open();
    if (!w) continue;  // the entry asks or shows a message, no window of its own
    ++opened;
    const QString window = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    const QStringList firstSight = Sight(w);
    for (const auto& way : ways) {
      SCOPED_TRACE(window.toStdString() + " left by " + way.name);
      if (way.leave == Leave::kKey) {
        common::LeaveWindow(w);
      } else {
        QCloseEvent close;
        QApplication::sendEvent(w->windowHandle(), &close);
      }
      SettleWithin(30);
      AnswerWithEnter();
      EXPECT_FALSE(w->isVisible()) << "the window went";
      EXPECT_EQ(open(), w) << "the entry opens it again in front";
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(w->isHidden());
      EXPECT_FALSE(w->isMinimized());
      EXPECT_EQ(Sight(w), firstSight) << "as just opened";
    }
  }
  EXPECT_GT(opened, 0);
  testsupport::DropMessageWindows();
  app::DestroyAllWindows();
}

// The twins of one entry's window: closed from outside, or left by the keys.  One suite
// per entry, so that the entries' twins run side by side.
class ClosedWindowTwins : public WindowCloseTest {
 protected:
  virtual int entry() const = 0;

  void compareTwins() {
    {
      testsupport::TestDatabase probe(GetParam());
      PHARMACY_REQUIRE_DB(probe);
    }
    for (quint32 seed : {11u, 29u}) {
      const TwinOutcome closed = twin(entry(), true, seed);
      ASSERT_FALSE(closed.window.isEmpty()) << "the entry opened no window";
      SCOPED_TRACE(closed.window.toStdString() + " seed " + std::to_string(seed));
      const TwinOutcome keyed = twin(entry(), false, seed);
      EXPECT_EQ(closed.window, keyed.window);
      EXPECT_EQ(closed.said.join('\n').toStdString(), keyed.said.join('\n').toStdString()) << "the same questions";
      EXPECT_EQ(closed.shownAfter, keyed.shownAfter);
      EXPECT_EQ(closed.rows.join('\n').toStdString(), keyed.rows.join('\n').toStdString()) << "the same rows, work rows and holds";
      EXPECT_EQ(closed.reopened.join('\n').toStdString(), keyed.reopened.join('\n').toStdString()) << "the window opens again the same";
      EXPECT_TRUE(!closed.shownAfter || !closed.said.isEmpty()) << "closed, the window went or asked";
    }
    EXPECT_TRUE(common::WindowsShownWithoutLeavingPath().isEmpty())
        << common::WindowsShownWithoutLeavingPath().join(QStringLiteral(", ")).toStdString();
  }
};

#define PHARMACY_CLOSED_WINDOW_TWINS(Suite, Entry)                                    \
  class Suite : public ClosedWindowTwins {                                            \
   protected:                                                                         \
    int entry() const override { return Entry; }                                      \
  };                                                                                  \
  TEST_P(Suite, AClosedWindowIsLeftAsByItsLeavingKey) { compareTwins(); }             \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, testsupport::AllBackends(), testsupport::BackendName);

PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF1, app::kF1)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF2, app::kF2)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF3, app::kF3)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF4, app::kF4)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF5, app::kF5)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF6, app::kF6)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF7, app::kF7)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF8, app::kF8)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF10, app::kF10)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF11, app::kF11)
PHARMACY_CLOSED_WINDOW_TWINS(WindowCloseF12, app::kF12)

// The program ended with a card charge held on the dispensing screen: closing the main
// window and its exit entry ask first («خير» keeps the program, «بله» ends it with the
// charge marked not booked); the clock message ends it with no choice, the charge marked
// first.  With no charge in hand the program ends at once, nothing asked.
TEST_P(WindowCloseTest, EndingTheProgramWithAChargeInHand) {
  enum class How { kCloseEvent, kExitEntry, kClockMessage, kNoChargeCloseEvent };
  const struct {
    How how;
    const char* name;
  } cases[] = {{How::kCloseEvent, "close event"},
               {How::kExitEntry, "exit entry"},
               {How::kClockMessage, "clock message"},
               {How::kNoChargeCloseEvent, "close event, no charge"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
    PHARMACY_REQUIRE_DB(tdb);
    auto conn = tdb.connect();
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
    Form1->entryButtons[app::kF1]->click();
    SettleWithin(100);
    ASSERT_TRUE(Form29->isVisible());
    // The terminal's success for the screen's request, recorded as the card dialog records it.
    const bool charged = c.how != How::kNoChargeCloseEvent;
    qint64 record = 0;
    if (charged) {
      record = till::RecordRequest(*conn, {QStringLiteral("1403/01/01"), QStringLiteral("10:00:00"), testsupport::kLongWorkstation,
                                           QStringLiteral("ملت"), 0, QStringLiteral("dispensing"), 1, 140250, 0, 1});
      till::TPosEventArgs answer(till::AnswerKind::kPayment);
      answer.SetResponse(till::TerminalSimulator::successAnswer(140250, QStringLiteral("445566778899")));
      till::RecordAnswer(*conn, record, QStringLiteral("10:00:09"), answer);
      Form29->cardPaymentSucceeded(Form29->prescriptionOnScreen(), {record, 140250, QStringLiteral("445566778899")});
      ASSERT_TRUE(Form29->heldCharge());
    }
    const auto end = [&] {
      switch (c.how) {
        case How::kCloseEvent:
        case How::kNoChargeCloseEvent: {
          QCloseEvent e;
          QApplication::sendEvent(Form1->windowHandle(), &e);
          break;
        }
        case How::kExitEntry:
          Form1->StaticText12Click();
          break;
        case How::kClockMessage:
          Form17->showFor(Form1);
          Form17->BitBtn1->click();
          break;
      }
      SettleWithin(20);
    };
    auto second = tdb.connect();
    const auto notBooked = [&] {
      return second->scalar(QStringLiteral("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?"), {record})
          .toString();
    };
    end();
    if (c.how == How::kCloseEvent || c.how == How::kExitEntry) {
      ASSERT_NO_FATAL_FAILURE(RefusedThenAccepted(end, "asked while a charge is in hand", [&] {
        EXPECT_TRUE(Form29->heldCharge());
        EXPECT_TRUE(notBooked().trimmed().isEmpty());
      }));
    } else {
      EXPECT_EQ(ShownQuestion(), nullptr) << "nothing asked";
    }
    EXPECT_FALSE(Form1->isVisible()) << "the program ended";
    // Its connection closed, the program sends nothing more over it: a window activated
    // as the others went reads nothing (it would be told a lost connection and log the
    // last work as not stored).
    const quint64 sentAtTheEnd = conn->statementCount();
    SettleWithin(50);
    EXPECT_EQ(conn->statementCount(), sentAtTheEnd) << "a statement after the connection closed";
    EXPECT_FALSE(conn->isLost()) << "a statement after the connection closed";
    if (charged) {
      EXPECT_FALSE(Form29->heldCharge());
      EXPECT_FALSE(notBooked().trimmed().isEmpty()) << "the charge is marked not booked";
    } else {
      EXPECT_EQ(second->scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT\"")).toInt(), 0);
    }
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
  }
}

// The program ended while a card request the terminal accepted has no answer yet: the
// exit entry asks first («خير» keeps the program and the request), «بله» ends it with the
// request marked its answer unknown; the clock message ends it with no choice, the request
// marked the same.  A request answered before the end is not asked about.
// The program's windows go (after its loop, or when a killed program's windows are
// dropped) while a field has the keyboard: its window is half destroyed by then, so the
// field leaving it reaches none of its handlers.  The till collecting, one number
// collected, the next typed in its number field and the keyboard still there: the number
// is neither collected nor looked up, and nothing is written.
TEST_P(WindowCloseTest, TheWindowsGoWhileTheTillsNumberFieldHasTheKeyboard) {
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  ASSERT_GT(testsupport::RegisterWaitingPrescription(*conn, 10001, 25500, common::ShamsiToday()), 0);
  ASSERT_GT(testsupport::RegisterWaitingPrescription(*conn, 10002, 47020, common::ShamsiToday()), 0);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
  Form1->entryButtons[app::kF6]->click();
  SettleWithin(50);
  ASSERT_TRUE(Form53->isVisible());
  QApplication::setActiveWindow(Form53);
  KeyTo(Form53->DBGrid3, Qt::Key_F5);
  SettleWithin(20);
  ASSERT_TRUE(Form53->CheckBox6->isChecked()) << "collecting";
  Form53->Edit9->setFocus();
  for (QChar c : QStringLiteral("10001")) KeyTo(Form53->Edit9, 0, QString(c));
  KeyTo(Form53->Edit9, Qt::Key_Return, QStringLiteral("\r"));
  SettleWithin(20);
  ASSERT_TRUE(Form53->Edit9->text().isEmpty()) << "the first number collected";
  Form53->Edit9->setFocus();
  for (QChar c : QStringLiteral("10002")) KeyTo(Form53->Edit9, 0, QString(c));
  SettleWithin(20);
  ASSERT_TRUE(Form53->Edit9->hasFocus());
  ASSERT_EQ(Form53->Edit9->text(), QStringLiteral("10002"));
  const QStringList before = testsupport::StoredRows(*conn);
  app::DestroyAllWindows();
  EXPECT_EQ(Form53, nullptr);
  EXPECT_EQ(testsupport::StoredRows(*conn), before);
}

TEST_P(WindowCloseTest, EndingTheProgramWithACardRequestOut) {
  enum class How { kExitEntry, kClockMessage, kAnswered };
  const struct {
    How how;
    const char* name;
  } cases[] = {{How::kExitEntry, "exit entry"}, {How::kClockMessage, "clock message"}, {How::kAnswered, "answered first"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
    PHARMACY_REQUIRE_DB(tdb);
    auto conn = tdb.connect();
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(*conn));
    // This computer's terminal.
    const QString ws = platform::ComputerName();
    ASSERT_TRUE(till::RegisterCompany(*conn, ws, QStringLiteral("به پرداخت"), "1").ok());
    ASSERT_TRUE(till::RegisterTerminal(*conn, ws, 1, QStringLiteral("ملت"), "192.168.1.20", "1", "17000", "10").ok());
    ASSERT_TRUE(till::ChooseCompany(*conn, ws, 1));
    ASSERT_TRUE(till::ChooseBank(*conn, ws, 1));
    auto* sim = dynamic_cast<till::TerminalSimulator*>(&frmPosInterface->PosInterface->library());
    ASSERT_NE(sim, nullptr);
    sim->setAnswersByHand(true);
    // «ارسال به پوز» of the terminal settings: an amount typed, sent at once.
    CardPaymentRequest request;
    request.origin = PaymentOrigin::kSettings;
    request.amount = QStringLiteral("5000");
    frmPosInterface->openFor(std::move(request));
    frmPosInterface->Timer1Timer();
    SettleWithin(20);
    QStringList said;
    for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) said << frmPosInterface->lsbResult->item(i)->text();
    ASSERT_TRUE(sim->isExecuted()) << "the request is out: " << said.join(" / ").toStdString();
    if (c.how == How::kAnswered) {
      sim->answerNow(QStringLiteral("00,51,%1,,,,,,,"));
      SettleWithin(20);
    }
    auto second = tdb.connect();
    const auto mark = [&] {
      return second->scalar(QStringLiteral("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" ORDER BY \"PRIMAR\" DESC")).toString();
    };
    const auto end = [&] {
      if (c.how == How::kClockMessage) {
        Form17->showFor(Form1);
        Form17->BitBtn1->click();
      } else {
        Form1->StaticText12Click();
      }
      SettleWithin(20);
    };
    end();
    if (c.how == How::kExitEntry) {
      QString question;
      ASSERT_NO_FATAL_FAILURE(RefusedThenAccepted(end, "asked while a request is out", [&] { EXPECT_EQ(mark(), QString()); },
                                                  &question));
      EXPECT_TRUE(question.contains(QStringLiteral("5,000")));
    } else {
      EXPECT_EQ(ShownQuestion(), nullptr) << "nothing asked";
    }
    EXPECT_FALSE(Form1->isVisible()) << "the program ended";
    EXPECT_EQ(mark(), c.how == How::kAnswered ? QString() : till::kAnswerUnknownMark);
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
  }
}

// Keys typed at whatever has the focus, as the counter types them.
void Type(const QString& text) {
  for (const QChar c : text) {
    KeyTo(QApplication::focusWidget(), 0, QString(c));
    SettleWithin(2);
  }
  SettleWithin(80);  // a search waits for a pause in the typing
}
void Press(int key) {
  KeyTo(QApplication::focusWidget(), key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
  SettleWithin(20);
}
QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
// The program's window open over the main window (the active one, when it is one of them).
QWidget* OpenWindow() {
  QWidget* open = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != Form1 && t->isVisible() && !qobject_cast<common::MessageWindow*>(t) && !common::LeavesByItself(t))
      if (!open || t == QApplication::activeWindow()) open = t;
  return open;
}

// How the program is ended: its exit entry «خروج», or the main window's close (its ✕,
// Alt+F4).
enum class Ending { kExitEntry, kCloseEvent };
void EndTheProgram(Ending how) {
  if (how == Ending::kExitEntry) {
    Form1->StaticText12Click();
  } else {
    QCloseEvent e;
    QApplication::sendEvent(Form1->windowHandle(), &e);
  }
  SettleWithin(30);
}

// The program's ending answered «بله» to every question it asks; the questions' sentences.
QStringList AnswerYesUntilEnded(Ending how) {
  QStringList said;
  EndTheProgram(how);
  for (int i = 0; i < 12 && ShownQuestion(); ++i) {
    common::MessageWindow* m = ShownQuestion();
    said << m->Label1->text();
    m->BitBtn1->click();  // «بله» (or a message's one button)
    SettleWithin(30);
  }
  return said;
}

// The windows that work was left open in, each brought there by the keys the counter
// presses; each returns the window it leaves in front.
struct OpenWork {
  const char* name;
  std::function<QWidget*(db::Connection&)> open;
  bool asks;  // ending asks about the work (a «خير» then keeps it)
};

std::vector<OpenWork> OpenWorks() {
  return {
      {"a purchase invoice with a line",
       [](db::Connection& conn) -> QWidget* {
         Form1->entryButtons[app::kF3]->click();
         SettleWithin(100);
         Type(QStringLiteral("R-117"));
         Press(Qt::Key_Return);
         Type(QStringLiteral("2"));  // the supplier's code
         Press(Qt::Key_Return);
         Press(Qt::Key_Return);
         Type(QStringLiteral("AMO"));
         Press(Qt::Key_Return);
         for (const char* typed : {"1", "100", ""}) {
           Type(QString::fromLatin1(typed));
           Press(Qt::Key_Return);
         }
         Press(Qt::Key_Return);
         EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA\"")).toInt(), 1) << "a line entered, " << FocusName().toStdString();
         return OpenWindow();
       },
       true},
      {"a purchase correction with its remarks changed",
       [](db::Connection&) -> QWidget* {
         Form1->entryButtons[app::kF3]->click();
         SettleWithin(100);
         Press(Qt::Key_F5);  // the stored invoices
         Press(Qt::Key_F7);  // the first corrected
         SettleWithin(50);
         QWidget* w = OpenWindow();
         if (auto* remarks = w ? w->findChild<QWidget*>(QStringLiteral("Memo1")) : nullptr) {
           remarks->setFocus(Qt::OtherFocusReason);
           Type(QStringLiteral("تحويل ناقص"));
         }
         return w;
       },
       true},
      {"the return screen's supplier list with a name typed over",
       [](db::Connection&) -> QWidget* {
         Form1->entryButtons[app::kF4]->click();
         SettleWithin(100);
         Type(QStringLiteral("9"));
         Press(Qt::Key_Return);
         testsupport::AnswerMessages();  // no invoice of that number to return from
         QWidget* w = OpenWindow();
         if (w) QApplication::setActiveWindow(w);
         if (auto* list = w ? w->findChild<QAbstractButton*>(QStringLiteral("Button22")) : nullptr) list->click();
         SettleWithin(30);
         Press(Qt::Key_F2);
         Type(QStringLiteral("پخش البرز نو"));
         Press(Qt::Key_Return);
         return w;
       },
       false},
      {"the return screen's supplier list with a listed name typed over another",
       [](db::Connection&) -> QWidget* {
         Form1->entryButtons[app::kF4]->click();
         SettleWithin(100);
         Type(QStringLiteral("9"));
         Press(Qt::Key_Return);
         testsupport::AnswerMessages();  // no invoice of that number to return from
         QWidget* w = OpenWindow();
         if (w) QApplication::setActiveWindow(w);
         if (auto* list = w ? w->findChild<QAbstractButton*>(QStringLiteral("Button22")) : nullptr) list->click();
         SettleWithin(30);
         auto* grid = w ? w->findChild<QTableWidget*>(QStringLiteral("DBGrid5")) : nullptr;
         EXPECT_TRUE(grid && grid->rowCount() >= 2) << "two suppliers listed";
         if (!grid || grid->rowCount() < 2) return w;
         const QString listed = grid->item(1, 1)->text();
         Press(Qt::Key_F2);
         Type(listed);  // the first supplier named as the second: it cannot be stored
         Press(Qt::Key_Return);
         return w;
       },
       true},
      {"the physician's desk",
       [](db::Connection&) -> QWidget* {
         ShowTheClinicPanel();
         Form1->Button20->click();
         SettleWithin(100);
         return OpenWindow();
       },
       false},
      {"the reception with its physicians' list open",
       [](db::Connection&) -> QWidget* {
         ShowTheClinicPanel();
         Form1->Button12->click();
         SettleWithin(100);
         testsupport::AnswerMessages();
         Press(Qt::Key_F2);
         QWidget* w = OpenWindow();
         if (auto* code = w ? w->findChild<QWidget*>(QStringLiteral("Edit21")) : nullptr) {
           code->setFocus(Qt::OtherFocusReason);
           Type(QStringLiteral("4321"));  // the access code: the list opens for changes
         }
         return w;
       },
       false},
      {"the reception with an admission typed but not registered",
       [](db::Connection&) -> QWidget* {
         ShowTheClinicPanel();
         Form1->Button12->click();
         SettleWithin(100);
         testsupport::AnswerMessages();
         QWidget* w = OpenWindow();
         if (auto* name = w ? w->findChild<QWidget*>(QStringLiteral("Edit6")) : nullptr) {
           name->setFocus(Qt::OtherFocusReason);
           Type(QStringLiteral("علي"));  // the patient's first name
         }
         return w;
       },
       true},
  };
}

// The order the program's windows were last brought to the front in (shown, raised or
// activated), the front last: what the operator sees over what.
class Stacking : public QObject {
 public:
  Stacking() { qApp->installEventFilter(this); }
  // The shown windows from the front back.
  QList<QWidget*> fromTheFront() const {
    QList<QWidget*> shown;
    for (auto it = order_.crbegin(); it != order_.crend(); ++it)
      if (*it && (*it)->isVisible()) shown << it->data();
    return shown;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if ((t == QEvent::Show || t == QEvent::ZOrderChange || t == QEvent::WindowActivate) && o->isWidgetType() &&
        static_cast<QWidget*>(o)->isWindow()) {
      auto* w = static_cast<QWidget*>(o);
      order_.removeAll(w);
      order_.removeAll(nullptr);
      order_ << w;
    }
    return false;
  }

 private:
  QList<QPointer<QWidget>> order_;
};

// Ending the program leaves every window left open by its own leaving path, asking what that
// path asks: «خروج» or the main window's close, answered «بله», ends with the same questions,
// rows, work rows and holds as leaving each window by its key and then «خروج»; a «خير» at
// the first question keeps the program running, the window as it was and nothing written.
// A window that takes no question (the desk, the reception) is left all the same.  The ending
// begins at the main window, over the others; a question asked about a window shows that
// window in front, right under the question.
// Each way of ending is a test of its own, so that the two run side by side.
class ProgramEndingTest : public WindowCloseTest {
 protected:
  void endEveryOpenWork(Ending how);
};
TEST_P(ProgramEndingTest, EndingByTheExitEntryLeavesEveryOpenWindowByItsOwnPath) { endEveryOpenWork(Ending::kExitEntry); }
TEST_P(ProgramEndingTest, EndingByTheMainWindowsCloseLeavesEveryOpenWindowByItsOwnPath) { endEveryOpenWork(Ending::kCloseEvent); }

void ProgramEndingTest::endEveryOpenWork(Ending how) {
  for (const OpenWork& work : OpenWorks()) {
    {
      SCOPED_TRACE(std::string(work.name) + (how == Ending::kExitEntry ? ", «خروج»" : ", the main window's close"));
      struct Run {
        QString window;
        QStringList said, rows;
        bool ended = false;
        QString fault;
      };
      // (a) each open window left by its key, «بله» to what it asks, then the program ended;
      // (b) the program ended with the window open.
      const auto run = [&](bool byKeysFirst, bool firstNo) {
        Run out;
        testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
        if (!tdb.available()) return out;
        auto conn = tdb.connect();
        StartLoggedIn(*conn);
        QApplication::setActiveWindow(Form1);
        QWidget* w = work.open(*conn);
        EXPECT_TRUE(w && w != Form1 && w->isVisible()) << "the work's window is open";
        if (!w) {
          app::DestroyAllWindows();
          return out;
        }
        out.window = NameOf(w);
        if (firstNo) {
          const QStringList before = testsupport::StoredRows(*conn) + testsupport::SessionHolds(*conn);
          const Stacking stacking;
          Form1->raise();
          QApplication::setActiveWindow(Form1);  // the exit entry is clicked, or the main window closed
          SettleWithin(20);
          EndTheProgram(how);
          common::MessageWindow* asked = ShownQuestion();
          EXPECT_EQ(asked != nullptr, work.asks);
          if (asked) {
            const QList<QWidget*> front = stacking.fromTheFront();
            EXPECT_TRUE(front.size() >= 2 && front[0] == asked && front[1] == w)
                << "the question in front, the window it is about right under it: "
                << (front.size() >= 2 ? NameOf(front[1]).toStdString() : std::string("none"));
            EXPECT_NE(asked->BitBtn2, nullptr) << "a question, «خير» its default";
            KeyTo(asked->focusWidget() ? asked->focusWidget() : asked, Qt::Key_Return, QStringLiteral("\r"));  // «خير»
            SettleWithin(30);
            EXPECT_TRUE(Form1->isVisible()) << "«خير»: the program goes on";
            EXPECT_TRUE(w->isVisible()) << "the window as it was";
            EXPECT_EQ((testsupport::StoredRows(*conn) + testsupport::SessionHolds(*conn)).join('\n').toStdString(), before.join('\n').toStdString())
                << "nothing written";
            EXPECT_EQ(ShownQuestion(), nullptr);
          }
        }
        if (byKeysFirst) {
          for (int i = 0; i < 8; ++i) {
            QWidget* open = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
              if (t != Form1 && t->isVisible() && !qobject_cast<common::MessageWindow*>(t) && !common::LeavesByItself(t))
                open = t;
            if (!open) break;
            common::LeaveWindow(open);
            SettleWithin(30);
            for (int q = 0; q < 6 && ShownQuestion(); ++q) {
              out.said << ShownQuestion()->Label1->text();
              ShownQuestion()->BitBtn1->click();
              SettleWithin(30);
            }
          }
        }
        out.said += AnswerYesUntilEnded(how);
        out.ended = !Form1->isVisible();
        out.fault = Form1->endingFault();
        // Read through a connection of its own: the program's went with the program.
        out.rows = testsupport::StoredRows(*tdb.connect());
        EXPECT_FALSE(out.rows.isEmpty());
        testsupport::DropMessageWindows();
        app::DestroyAllWindows();
        return out;
      };
      const Run ended = run(false, false);
      if (ended.window.isEmpty()) continue;
      EXPECT_TRUE(ended.ended) << "«بله»: the program ended";
      EXPECT_TRUE(ended.fault.isEmpty()) << ended.fault.toStdString();
      EXPECT_EQ(!ended.said.isEmpty(), work.asks) << ended.said.join(" | ").toStdString();
      const Run keyed = run(true, false);
      EXPECT_TRUE(keyed.ended);
      EXPECT_EQ(ended.said.join('\n').toStdString(), keyed.said.join('\n').toStdString()) << "the same questions, in order";
      EXPECT_EQ(ended.rows.join('\n').toStdString(), keyed.rows.join('\n').toStdString())
          << "the same rows, work rows and holds";
      if (!work.asks) continue;
      const Run keptFirst = run(false, true);
      EXPECT_TRUE(keptFirst.ended) << "ended at last";
      EXPECT_EQ(ended.rows.join('\n').toStdString(), keptFirst.rows.join('\n').toStdString())
          << "a «خير» first changes nothing of the ending";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowCloseTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ClinicWindowCloseTwins, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ProgramEndingTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
