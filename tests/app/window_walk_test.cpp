// A seeded walk of keys over every window the main window's entries open (one suite per
// entry), and over every document window no entry opens first (one suite per window,
// opened as the program opens it; WalkDocumentWindows holds the list to the windows the
// program marks as registering documents).  For each of a few fixed seeds
// (PHARMACY_WALK_SEED replays one; PHARMACY_WALK_SEEDS=n, a soak, walks n) some hundreds
// of keys — digits, letters, Enter, Esc, Tab, the function keys, F9 and the window
// manager's close — go from a timer to the active window (a print dialog or the file
// chooser runs its own event loop; the timer reaches it there too), while a second
// connection changes rows at places drawn from the seed.  Then every enabled button is
// clicked and every field double-clicked, and every amount field is typed full of 9s.
// It fails, printing the seed and the keys, when a window stops answering (a message that
// cannot take the keyboard, or comes back after five answering keys, or no key taken for
// seconds), when the window's opening shows no window where it showed one before, when a
// window is larger than the 1366 × 768 screen, when an amount field
// or a column it wrote holds a figure nobody typed whole, or when a window is shown
// without a leaving path.
// It runs in a child process on an offscreen screen of that size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlRecord>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <iostream>
#include <memory>
#include <tuple>

#include "app/core/app_schema.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/db_error.h"
#include "db/tables.h"
#include "dispensing/core/work_reset.h"
#include "goods/core/stock_correction.h"
#include "hospital/hospital_windows.h"
#include "platform/clock.h"
#include "tests/app/demo_database.h"
#include "tests/app/log_in.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/every_row.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "tests/support/inner_run.h"
#include "tests/support/pump.h"

namespace {

constexpr char kWalkInnerRun[] = "PHARMACY_WALK_INNER_RUN";
const QSize kWalkScreen(1366, 768);
constexpr int kWalkKeys = 240;
constexpr int kAnsweringKeysAllowed = 5;
constexpr qint64 kStallMs = 4000;
constexpr int kKeyIntervalMs = 2;
// The Enter steps that reach a field the window does not offer on opening.
constexpr int kEnterSteps = 30;
// No sign of the event loop for this long: the program hangs where no timer reaches it.
constexpr auto kHang = std::chrono::seconds(30);

void WalkPump(int ms) {
  testsupport::PumpFor(ms);
}

// The seeds of a run: the three of the normal run; PHARMACY_WALK_SEED replays one, and
// PHARMACY_WALK_SEEDS=n (a soak) walks n, the three first, the rest drawn from a fixed
// seed, so that a soak's seeds are the same on every machine and each failure prints its
// own.
std::vector<quint32> WalkSeeds() {
  bool ok = false;
  const quint32 replay = qEnvironmentVariable("PHARMACY_WALK_SEED").toUInt(&ok);
  if (ok) return {replay};
  std::vector<quint32> seeds{1021u, 2039u, 4093u};
  const int soak = qEnvironmentVariableIntValue("PHARMACY_WALK_SEEDS");
  QRandomGenerator drawn(20261217u);
  while (int(seeds.size()) < soak) seeds.push_back(drawn.bounded(1u, 1000000000u));
  return seeds;
}

QString WindowName(const QWidget* w) {
  return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

common::MessageWindow* VisibleMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// The window keys go to: a modal dialog, a message waiting for its answer, the active
// window, or else the window walked.
QWidget* KeyWindow(QWidget* walked) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (common::MessageWindow* m = VisibleMessage()) return m;
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible() && active != Form1) return active;
  return walked;
}

QWidget* KeyTarget(QWidget* window) {
  QWidget* f = QApplication::focusWidget();
  if (f && f->window() == window) return f;
  return window->focusWidget() ? window->focusWidget() : window;
}

void SendKey(QWidget* to, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(to, &up);
}

// Every window but the main window left by its leaving path, the messages leaving raises
// answered, and whatever still shows hidden.
void LeaveAllButTheMainWindow() {
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != Form1 && t->isVisible() && !qobject_cast<common::MessageWindow*>(t)) common::LeaveWindow(t);
  testsupport::AnswerMessages();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != Form1 && t->isVisible()) t->hide();
}

// The program's windows made over the connection, the main window shown and the user
// logged in.
void StartAs(db::Connection& conn, const QString& user) {
  app::CreateAllWindows(&conn);
  Form1->show();
  WalkPump(20);
  apptest::TypeLogIn(user, QStringLiteral("1234"));
}

// A program that never comes back to an event loop (a loop of its own that takes no
// events, a wait on a lock) is caught from another thread: it prints the seed and the
// keys sent and ends the run, which the parent process reports.
class Watchdog {
 public:
  explicit Watchdog(quint32 seed) : seed_(seed), last_(std::chrono::steady_clock::now()), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void alive(const QStringList& sent) {
    std::lock_guard<std::mutex> lock(m_);
    last_ = std::chrono::steady_clock::now();
    keys_ = sent.join(QLatin1Char(' ')).toStdString();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stop_) {
      wake_.wait_for(lock, std::chrono::seconds(1));
      if (stop_ || std::chrono::steady_clock::now() - last_ < kHang) continue;
      std::cerr << "seed " << seed_ << ": the program took no event for " << kHang.count()
                << " s (it hangs)\nkeys: " << keys_ << std::endl;
      std::_Exit(3);
    }
  }
  const quint32 seed_;
  std::mutex m_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::chrono::steady_clock::time_point last_;
  std::string keys_;
  std::thread thread_;
};

// One step of the walk.
struct Step {
  enum Kind { kKey, kClose } kind = kKey;
  int key = 0;
  QString text;
  QString shown() const {
    if (kind == kClose) return QStringLiteral("close");
    if (!text.isEmpty() && text.at(0).isPrint()) return text;
    switch (key) {
      case Qt::Key_Return: return QStringLiteral("Enter");
      case Qt::Key_Escape: return QStringLiteral("Esc");
      case Qt::Key_Tab: return QStringLiteral("Tab");
      default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return QString::number(key);
  }
};

std::vector<Step> Steps(quint32 seed) {
  QRandomGenerator rng(seed);
  std::vector<Step> steps;
  const QString digits = QStringLiteral("0123456789");
  const QString letters = QStringLiteral("ABMOXضسب");
  for (int i = 0; i < kWalkKeys; ++i) {
    const int r = int(rng.bounded(100));
    Step s;
    if (r < 30) s.text = QString(digits.at(int(rng.bounded(digits.size()))));
    else if (r < 42) s.text = QString(letters.at(int(rng.bounded(letters.size()))));
    else if (r < 58) s.key = Qt::Key_Return, s.text = QStringLiteral("\r");
    else if (r < 66) s.key = Qt::Key_Escape;
    else if (r < 74) s.key = Qt::Key_Tab, s.text = QStringLiteral("\t");
    else if (r < 80) s.key = Qt::Key_F9;
    else if (r < 83) s.kind = Step::kClose;
    else s.key = Qt::Key_F1 + int(rng.bounded(12));
    steps.push_back(s);
  }
  return steps;
}

// The walk of one entry's windows, on one database, for one seed.
class Walker {
 public:
  Walker(std::function<void()> opener, quint32 seed, db::Connection& conn, db::Connection& other,
         QString firstTyped = QString())
      : opener_(std::move(opener)), seed_(seed), conn_(conn), other_(other), firstTyped_(std::move(firstTyped)),
        watchdog_(seed) {}

  QStringList run() {
    open();
    if (!walked_) return {QStringLiteral("the entry opened no window")};
    QElapsedTimer took;
    took.start();
    walkKeys();
    times_ << QStringLiteral("keys %1 ms").arg(took.restart());
    {
      const auto closer = closeDialogsMeanwhile();
      if (failures_.isEmpty()) clickEverything();
      times_ << QStringLiteral("clicks %1 ms").arg(took.restart());
      if (failures_.isEmpty()) explorePanels();
      times_ << QStringLiteral("panels %1 ms").arg(took.restart());
      if (failures_.isEmpty()) walkAmountFields();
      times_ << QStringLiteral("amount fields %1 ms").arg(took.restart());
    }
    for (const QString& w : common::WindowsShownWithoutLeavingPath()) failures_ << QStringLiteral("shown without a leaving path: ") + w;
    return failures_;
  }
  QString keysSent() const { return sent_.join(QLatin1Char(' ')); }
  QStringList neverReached() const { return neverReached_; }
  QStringList times() const { return times_; }
  QStringList windowsReached() const { return QStringList(reached_.begin(), reached_.end()); }
  const QWidget* walkedWindow() const { return walked_; }

 private:
  void open() {
    const bool wasHidden = !walked_ || !walked_->isVisible();
    testsupport::DropMessageWindows();
    LeaveAllButTheMainWindow();
    QApplication::setActiveWindow(Form1);
    opening_ = true;
    opener_();
    // Until the entry's window is in front (200 ms at most), and a moment more.  A window
    // is shown at once by the click; when none is, there is nothing to wait for.
    const auto windowShown = [] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t != Form1 && t->isVisible()) return true;
      return false;
    };
    QElapsedTimer shown;
    shown.start();
    for (QWidget* a = nullptr; shown.elapsed() < 200 && windowShown() && !(a && a != Form1 && a->isVisible());
         a = QApplication::activeWindow())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    WalkPump(10);
    opening_ = false;
    // A click that once showed a window shows one every time: a window left some way
    // (its key, a close from outside) that its entry cannot show again is a finding.
    if (windowShown()) {
      shownBefore_ = true;
    } else if (shownBefore_) {
      fail(QStringLiteral("opened again, no window shows, where %1 showed before")
               .arg(walked_ ? WindowName(walked_) : QStringLiteral("one")));
    }
    QWidget* active = QApplication::activeWindow();
    if (active && active != Form1) walked_ = active;
    // A window opened again after it was left shows the panels it showed when first
    // opened: a panel left open by any path closed with it.  One that opens asking about
    // what was left typed in a panel (to store or drop it, «خير» keeping the panel on it)
    // is not compared.
    if (walked_ && walked_->isVisible() && wasHidden && !VisibleMessage()) {
      const QStringList panels = testsupport::ShownPanels(walked_);
      const QString window = WindowName(walked_);
      if (!openedWith_.contains(window)) openedWith_.insert(window, panels);
      else if (panels != openedWith_.value(window))
        fail(QStringLiteral("%1 opened again shows the panels %2, where it first showed %3")
                 .arg(window, panels.join(QLatin1Char(',')), openedWith_.value(window).join(QLatin1Char(','))));
    }
  }

  // The clicks and the amount fields go straight, not from a timer: a dialog that runs its
  // own event loop (the file chooser, a print dialog) gets Esc from this timer, which
  // reaches it there; one that Esc does not close is a finding.
  std::unique_ptr<QTimer> closeDialogsMeanwhile() {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, [this, tries = 0]() mutable {
      watchdog_.alive(sent_);
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        tries = 0;
        return;
      }
      if (++tries <= 20) return SendKey(KeyTarget(dialog), Qt::Key_Escape);
      fail(QStringLiteral("%1 does not close by Esc").arg(WindowName(dialog)));
      dialog->reject();
    });
    timer->start();
    return timer;
  }

  void fail(const QString& why) {
    if (failures_.size() < 20) failures_ << why;
  }

  void checkFrames(const QString& after) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
      const QSize s = w->frameGeometry().size();
      if (s.width() > kWalkScreen.width() || s.height() > kWalkScreen.height())
        fail(QStringLiteral("%1 is %2x%3 after %4").arg(WindowName(w)).arg(s.width()).arg(s.height()).arg(after));
      checkControls(w, after);
    }
    if (common::MessageWindow* m = VisibleMessage(); m && !m->isEnabled())
      fail(QStringLiteral("a message that cannot take the keyboard after %1: %2").arg(after, m->Label1->text()));
  }

  // Every visible button and field of a shown window lies inside its window and inside
  // the screen: a control past the edge cannot be reached, whatever the frame measures.
  // A control in a scrolled area scrolls into sight; one parked wholly outside its window
  // on purpose is not shown.
  void checkControls(QWidget* w, const QString& after) {
    const QRect screen(QPoint(0, 0), kWalkScreen);
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!IsControl(c) || !c->isVisible() || c->width() <= 1 || c->height() <= 1) continue;
      bool scrolled = false;
      for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p)) scrolled = true;
      if (scrolled) continue;
      const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
      if (!w->rect().intersects(inWindow)) continue;
      const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
      if (w->rect().contains(inWindow) && screen.contains(global)) continue;
      fail(QStringLiteral("%1.%2 lies at %3,%4 %5x%6, outside its window or the screen, after %7")
               .arg(WindowName(w), c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                              : c->objectName())
               .arg(global.x())
               .arg(global.y())
               .arg(global.width())
               .arg(global.height())
               .arg(after));
    }
  }
  static bool IsControl(const QWidget* c) {
    return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLineEdit*>(c) ||
           qobject_cast<const QComboBox*>(c) || qobject_cast<const QAbstractSpinBox*>(c) ||
           qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QTextEdit*>(c);
  }

  // The operator's work rows are the document on the screen: a window left by F9 (or
  // registered by F1 and gone) keeps none behind.
  void checkWorkRows(const QString& after) {
    if (!walked_ || walked_->isVisible()) return;
    const qint64 me = common::Session().userId;
    for (const QString& table : dispensing::ResetWorkTables() + QStringList{QStringLiteral("AA")}) {
      int rows = 0;
      try {
        rows = db::CountOperatorRows(conn_, table, me);
      } catch (const std::exception&) {
        continue;  // a table this program does not have
      }
      if (rows) fail(QStringLiteral("%1 work rows of the operator left in %2 after %3").arg(rows).arg(table, after));
    }
  }

  // A change made elsewhere, through the program's services, while the window works: a
  // hand correction of a goods item's stock at another workstation.
  void changeElsewhere(int at) {
    try {
      QRandomGenerator rng(seed_ + quint32(at));
      const QVariant item = other_.scalar(QStringLiteral("SELECT MIN(\"COD1\") FROM \"D\""));
      if (item.isNull()) return;
      const QString shown =
          other_.scalar(QStringLiteral("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?"), {item}).toString();
      goods::CorrectStock(other_, item.toLongLong(), QStringLiteral("SUPDRU"), shown,
                          QString::number(shown.toLongLong() + 1 + rng.bounded(5)), 1);
    } catch (const std::exception&) {
      // refused or changed meanwhile: the walk goes on
    }
  }

  // The keys go one by one from single-shot timers, each set before its key goes: a key
  // that starts an event loop of its own (a print dialog, the file chooser) still gets
  // the next key there, as the operator's keyboard would reach it.
  void walkKeys() {
    // The keys the walk's users start from (a quick code and Enter), then the seed's.
    std::vector<Step> steps;
    for (QChar c : firstTyped_) {
      Step s;
      s.text = QString(c);
      if (c == QLatin1Char('\r')) s.key = Qt::Key_Return;
      steps.push_back(s);
    }
    for (const Step& s : Steps(seed_)) steps.push_back(s);
    QRandomGenerator rng(seed_ ^ 0x5a5a5a5au);
    std::vector<int> changesAt;
    for (int i = 0; i < 3; ++i) changesAt.push_back(int(rng.bounded(quint32(steps.size()))));
    size_t next = 0;
    QPointer<common::MessageWindow> waiting;
    QString waitingSentence;
    int answeringKeys = 0;
    int closingTries = 0;
    QElapsedTimer sinceLast;
    sinceLast.start();
    QEventLoop loop;
    std::function<void()> step = [&] {
      const qint64 gap = sinceLast.restart();
      if (next > 0 && gap > kStallMs)
        fail(QStringLiteral("no key taken for %1 ms after %2").arg(gap).arg(steps[next - 1].shown()));
      watchdog_.alive(sent_);
      // The window is being opened again (its pump runs the timers): the key waits.
      if (opening_) {
        QTimer::singleShot(kKeyIntervalMs, &loop, step);
        return;
      }
      if (next >= steps.size() || failures_.size() >= 3) {
        // The walk is over: a dialog still running its own loop is closed by Esc, so that
        // every loop unwinds before the next walk.
        if (QWidget* modal = QApplication::activeModalWidget()) {
          if (++closingTries > 20) {
            fail(QStringLiteral("%1 does not close by Esc").arg(WindowName(modal)));
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->hide();
          } else {
            SendKey(KeyTarget(modal), Qt::Key_Escape);
          }
          QTimer::singleShot(kKeyIntervalMs, &loop, step);
          return;
        }
        loop.quit();
        return;
      }
      QTimer::singleShot(kKeyIntervalMs, &loop, step);
      const Step& s = steps[next];
      sent_ << s.shown();
      if (std::find(changesAt.begin(), changesAt.end(), int(next)) != changesAt.end()) changeElsewhere(int(next));
      ++next;
      // The walked window went (left, or its entry's work done): open it again.
      QWidget* window = KeyWindow(walked_);
      if (!walked_ || !walked_->isVisible()) {
        if (!qobject_cast<common::MessageWindow*>(window) && !QApplication::activeModalWidget()) {
          open();
          window = KeyWindow(walked_);
        }
      }
      if (!window) return;
      reached_ << WindowName(window);
      // A message that keeps coming back after the keys that answer it (Enter, Esc, a
      // close; a digit or a letter answers nothing).
      const bool answers = s.kind == Step::kClose || s.key == Qt::Key_Return || s.key == Qt::Key_Escape;
      if (auto* m = qobject_cast<common::MessageWindow*>(window)) {
        const QString sentence = m->Label1->text();
        if (m == waiting || sentence == waitingSentence) {
          if (answers && ++answeringKeys > kAnsweringKeysAllowed)
            fail(QStringLiteral("the message «%1» is still there after %2 answering keys").arg(sentence).arg(answeringKeys));
        } else {
          waiting = m;
          waitingSentence = sentence;
          answeringKeys = 0;
        }
      } else {
        waiting = nullptr;
        waitingSentence.clear();
        answeringKeys = 0;
      }
      const bool walkedShown = walked_ && walked_->isVisible();
      if (s.kind == Step::kClose) {
        if (window != Form1 && window->windowHandle()) {
          QCloseEvent close;
          QApplication::sendEvent(window->windowHandle(), &close);
        }
      } else {
        SendKey(KeyTarget(window), s.key, s.text);
      }
      checkFrames(s.shown());
      // Right after an F1 or F9, and after any key that made the walked window go (an
      // answer to the question its F9 asked, its close).
      if (s.key == Qt::Key_F1 || s.key == Qt::Key_F9 || walkedShown) checkWorkRows(s.shown());
    };
    QTimer::singleShot(0, &loop, step);
    loop.exec();
  }

  // Every enabled button clicked, every field double-clicked, each on the window as just
  // opened, the frame checked after the step and after its panels close (F9, Esc).
  void clickEverything() {
    open();
    if (!walked_) return;
    QStringList buttons, fields;
    for (QAbstractButton* b : walked_->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty()) buttons << b->objectName();
    for (QLineEdit* e : walked_->findChildren<QLineEdit*>())
      if (e->isVisible() && !e->objectName().isEmpty()) fields << e->objectName();
    const auto settle = [this](const QString& step) {
      WalkPump(5);
      checkFrames(step);
      escapeWhatIsOver();
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t != Form1 && t != walked_ && t->isVisible() && !qobject_cast<common::MessageWindow*>(t)) {
          common::LeaveWindow(t);
          if (t->isVisible()) t->hide();
        }
      testsupport::AnswerMessages();
      checkFrames(step + QStringLiteral(", its panels closed"));
    };
    for (const QString& name : buttons) {
      if (!walked_ || !walked_->isVisible()) open();
      if (!walked_) return;
      auto* b = walked_->findChild<QAbstractButton*>(name);
      if (!b || !b->isVisible() || !b->isEnabled()) continue;
      b->click();
      settle(QStringLiteral("a click on ") + name);
    }
    for (const QString& name : fields) {
      if (!walked_ || !walked_->isVisible()) open();
      if (!walked_) return;
      auto* e = walked_->findChild<QLineEdit*>(name);
      if (!e || !e->isVisible()) continue;
      const QPoint at = e->rect().center();
      QMouseEvent dbl(QEvent::MouseButtonDblClick, at, e->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(e, &dbl);
      settle(QStringLiteral("a double click on ") + name);
    }
  }

  // One step of the way to a panel: a click on a button, or a double click on a field, of
  // the walked window, by name.  Before each step and after the last the state is made
  // ready as the operator would: the access code typed into every empty visible password
  // field (the protected buttons it unlocks then act), every visible list on its last row.
  struct Action {
    bool doubleClick = false;
    QString name;
  };
  using Path = QVector<Action>;
  static QString Shown(const Path& path) {
    QStringList steps;
    for (const Action& a : path) steps << (a.doubleClick ? QStringLiteral("double click ") : QString()) + a.name;
    return steps.isEmpty() ? QStringLiteral("opening") : steps.join(QStringLiteral(", "));
  }

  // The window left and opened again, then the path taken; false when a step's control is
  // not there to act on (the path leads elsewhere now).
  bool replay(const Path& path) {
    LeaveAllButTheMainWindow();
    open();
    if (!walked_ || !walked_->isVisible()) return false;
    prepareState();
    for (const Action& a : path) {
      if (!act(a)) return false;
      calmDown();
      if (!walked_ || !walked_->isVisible()) return false;
      prepareState();
    }
    return true;
  }
  bool act(const Action& a) {
    if (a.doubleClick) {
      auto* e = walked_->findChild<QLineEdit*>(a.name);
      if (!e || !e->isVisible()) return false;
      const QPoint at = e->rect().center();
      QMouseEvent dbl(QEvent::MouseButtonDblClick, at, e->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(e, &dbl);
      return true;
    }
    auto* b = walked_->findChild<QAbstractButton*>(a.name);
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    b->click();
    return true;
  }
  // Esc to a dialog or message over the walk, up to four deep.
  void escapeWhatIsOver() {
    for (int i = 0; i < 4; ++i) {
      QWidget* over = QApplication::activeModalWidget();
      if (!over) over = VisibleMessage();
      if (!over) break;
      SendKey(KeyTarget(over), Qt::Key_Escape);
      WalkPump(5);
    }
  }
  // Messages and dialogs a step raised answered by Esc, then by their first button; the
  // windows it opened beside the walked one left.
  void calmDown() {
    WalkPump(5);
    escapeWhatIsOver();
    testsupport::AnswerMessages();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != Form1 && t != walked_ && t->isVisible() && !qobject_cast<common::MessageWindow*>(t)) {
        common::LeaveWindow(t);
        if (t->isVisible()) t->hide();
      }
    testsupport::AnswerMessages();
  }
  void prepareState() {
    if (accessCode_.isNull()) {
      try {
        accessCode_ = conn_.scalar(QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\" ORDER BY 1")).toString();
      } catch (const std::exception&) {
        accessCode_ = QStringLiteral("");
      }
    }
    for (QLineEdit* e : walked_->findChildren<QLineEdit*>())
      if (e->echoMode() == QLineEdit::Password && Typable(e) && e->text().isEmpty() && !accessCode_.isEmpty()) {
        e->setFocus(Qt::TabFocusReason);
        for (QChar c : accessCode_) SendKey(e, 0, QString(c));
      }
    for (QAbstractItemView* v : walked_->findChildren<QAbstractItemView*>())
      if (v->isVisible() && v->model() && v->model()->rowCount() > 0 && !qobject_cast<QComboBox*>(v->parentWidget()))
        v->setCurrentIndex(v->model()->index(v->model()->rowCount() - 1, 0));
    WalkPump(2);
  }
  QStringList actionable() const {
    QStringList names;
    for (QAbstractButton* b : walked_->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty()) names << b->objectName();
    names.removeDuplicates();
    return names;
  }
  QStringList typable() const {
    QStringList names;
    for (QLineEdit* e : walked_->findChildren<QLineEdit*>())
      if (Typable(e) && !e->objectName().isEmpty()) names << e->objectName();
    names.removeDuplicates();
    return names;
  }

  // Every panel the window's buttons open, and the panels those open, each from the
  // window opened afresh: the frame and the controls checked in each, and the way to each
  // field first typable there kept for the amount fields' walk.  A field's double click
  // opens what it opens too (the dosage panel from the generic code).
  void explorePanels() {
    constexpr int kDepth = 3, kBudget = 160;
    // The panels are the window's, whatever the seed: found once a run.
    static QMap<QString, QMap<QString, Path>> explored;
    const QString key = walked_ ? WindowName(walked_) : QString();
    if (explored.contains(key)) {
      fieldPaths_ = explored.value(key);
      return;
    }
    if (!replay({})) return;
    const QStringList atOpening = typable();
    QSet<QString> tried;
    std::vector<Path> queue{Path{}};
    int budget = kBudget;
    for (size_t at = 0; at < queue.size() && budget > 0 && failures_.size() < 3; ++at) {
      const Path path = queue[at];
      if (!replay(path)) continue;
      QVector<Action> steps;
      for (const QString& b : actionable())
        if (!tried.contains(b)) steps.push_back({false, b});
      if (path.isEmpty())
        for (const QString& f : typable()) steps.push_back({true, f});
      const QStringList before = actionable() + typable();
      for (const Action& a : steps) {
        if (budget-- <= 0) break;
        if (!a.doubleClick) tried << a.name;
        if (!replay(path)) break;
        if (!act(a)) continue;
        Path next = path;
        next.push_back(a);
        calmDown();
        checkFrames(Shown(next));
        if (!walked_ || !walked_->isVisible()) continue;
        prepareState();
        checkFrames(Shown(next) + QStringLiteral(", its code typed"));
        bool revealed = false;
        for (const QString& b : actionable())
          if (!before.contains(b)) revealed = true;
        for (const QString& f : typable()) {
          if (before.contains(f)) continue;
          revealed = true;
          if (!atOpening.contains(f) && !fieldPaths_.contains(f)) fieldPaths_.insert(f, next);
        }
        if (revealed && next.size() < kDepth) queue.push_back(next);
      }
    }
    explored.insert(key, fieldPaths_);
  }

  // An amount field, found by what it does: enabled, editable, drops a typed letter and
  // keeps a digit (one not offered on opening is reached by Enter, see reachByEnter).  Selected whole and typed full of 9s until a digit is refused (at most
  // 20), then Enter, Tab and F1: after each key it holds the whole figure typed so far,
  // its text on entry, or nothing; a refused digit is told in Persian.
  void walkAmountFields() {
    open();
    if (!walked_) return;
    storedBefore_ = SuspectCells(conn_);
    QStringList names;
    for (QLineEdit* e : walked_->findChildren<QLineEdit*>())
      if (!e->objectName().isEmpty()) names << e->objectName();
    names.removeDuplicates();
    const QMap<QString, int> reachable = stepsToReach();
    open();
    if (!walked_) return;
    for (const QString& name : names) {
      if (!walked_ || !walked_->isVisible()) open();
      if (!walked_) return;
      QLineEdit* e = walked_->findChild<QLineEdit*>(name);
      if (e && !Typable(e) && reachable.contains(name)) e = reachByEnter(name, reachable.value(name));
      // A field of a panel: the way the panels' walk found to it.
      if (e && !Typable(e) && fieldPaths_.contains(name) && replay(fieldPaths_.value(name)))
        e = walked_->findChild<QLineEdit*>(name);
      if (!e || !Typable(e)) {
        neverReached_ << name;
        continue;
      }
      e->setFocus(Qt::TabFocusReason);
      WalkPump(2);
      if (!e->hasFocus() || VisibleMessage()) {
        testsupport::AnswerMessages();
        neverReached_ << name;
        continue;
      }
      const QString onEntry = e->text();
      e->selectAll();
      SendKey(e, Qt::Key_B, QStringLiteral("b"));
      const bool dropsLetter = !e->text().contains(QLatin1Char('b'));
      e->selectAll();
      SendKey(e, Qt::Key_5, QStringLiteral("5"));
      const bool keepsDigit = e->text().contains(QLatin1Char('5'));
      testsupport::AnswerMessages();
      // No amount field (a date's mask takes its digits and no more).
      if (!dropsLetter || !keepsDigit || !e->isVisible() || !e->isEnabled() || !e->inputMask().isEmpty()) continue;
      e->selectAll();
      SendKey(e, Qt::Key_Delete);
      e->setText(onEntry);
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      QString typed;
      bool refused = false;
      for (int i = 0; i < 20 && !refused; ++i) {
        SendKey(e, Qt::Key_9, QStringLiteral("9"));
        if (Digits(e->text()) == typed + QLatin1Char('9')) {
          typed += QLatin1Char('9');
          testsupport::AnswerMessages();
          continue;
        }
        refused = true;
        common::MessageWindow* told = VisibleMessage();
        if (!told || !db::IsPersianText(told->Label1->text()))
          fail(QStringLiteral("%1 of %2: a refused digit is not told in Persian").arg(name, WindowName(walked_)));
        testsupport::AnswerMessages();
        holds(e, name, typed, onEntry, QStringLiteral("the refused digit"));
      }
      for (const auto& [key, text, shown] :
           {std::tuple{int(Qt::Key_Return), QStringLiteral("\r"), QStringLiteral("Enter")},
            std::tuple{int(Qt::Key_Tab), QStringLiteral("\t"), QStringLiteral("Tab")},
            std::tuple{int(Qt::Key_F1), QString(), QStringLiteral("F1")}}) {
        if (!e || !e->isVisible()) break;
        SendKey(KeyTarget(KeyWindow(walked_)), key, text);
        testsupport::AnswerMessages();
        if (e && e->isVisible()) holds(e, name, typed, onEntry, shown);
        checkFrames(shown + QStringLiteral(" after 9s in ") + name);
      }
      testsupport::AnswerMessages();
      columnsHold(name, typed, QStringLiteral("F1"));
      SendKey(KeyTarget(KeyWindow(walked_)), Qt::Key_F9);
      testsupport::AnswerMessages();
      columnsHold(name, typed, QStringLiteral("F9"));
    }
    neverReached_.removeDuplicates();
  }

  static bool Typable(const QLineEdit* e) { return e->isVisible() && e->isEnabled() && !e->isReadOnly(); }

  // A field the window does not offer on opening (the lines' fields wait for the header,
  // the totals for a line) is reached as the operator reaches it: from the window opened
  // again, a 1 typed into the empty field that has the keyboard, then Enter, step after
  // step.  The steps after which each field can first be typed in, from one such walk.
  QMap<QString, int> stepsToReach() {
    QMap<QString, int> steps;
    reopen();
    for (int i = 1; i <= kEnterSteps && walked_ && walked_->isVisible(); ++i) {
      enterStep();
      if (!walked_) break;
      for (QLineEdit* e : walked_->findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty() && Typable(e) && !steps.contains(e->objectName())) steps.insert(e->objectName(), i);
    }
    return steps;
  }
  QLineEdit* reachByEnter(const QString& name, int steps) {
    reopen();
    for (int i = 0; i < steps && walked_ && walked_->isVisible(); ++i) enterStep();
    return walked_ ? walked_->findChild<QLineEdit*>(name) : nullptr;
  }
  void reopen() {
    testsupport::AnswerMessages();
    if (walked_ && walked_->isVisible()) SendKey(KeyTarget(KeyWindow(walked_)), Qt::Key_F9);
    testsupport::AnswerMessages();
    open();
  }
  void enterStep() {
    QWidget* to = KeyTarget(KeyWindow(walked_));
    if (auto* field = qobject_cast<QLineEdit*>(to); field && Typable(field) && field->text().trimmed().isEmpty())
      SendKey(field, Qt::Key_1, QStringLiteral("1"));
    SendKey(KeyTarget(KeyWindow(walked_)), Qt::Key_Return, QStringLiteral("\r"));
    WalkPump(2);
    testsupport::AnswerMessages();
  }

  static QString Digits(const QString& s) {
    QString d;
    for (QChar c : s)
      if (c.isDigit()) d += c;
    return d;
  }

  // Every cell of the database that holds a figure a field typed full of 9s could leave
  // when it keeps less than was typed: a run of four or more 9s, or a column's limit.  As
  // table, column and figure.
  static QSet<QString> SuspectCells(db::Connection& conn) {
    static const QRegularExpression nines(QStringLiteral("^9{4,}(\\.0*)?$"));
    static const QStringList limits{QStringLiteral("2147483647"), QStringLiteral("4294967295"),
                                    QStringLiteral("9223372036854775807"), QStringLiteral("32767")};
    QSet<QString> cells;
    testsupport::ForEveryRow(conn, [&](const QString& table, const QSqlRecord& r) {
      for (int i = 0; i < r.count(); ++i) {
        const QString v = r.value(i).toString();
        if (nines.match(v).hasMatch() || limits.contains(v))
          cells.insert(table + QLatin1Char('.') + r.fieldName(i) + QLatin1Char('=') + v);
      }
    });
    return cells;
  }

  // The columns the keys in an amount field wrote hold the whole figure typed there, never
  // a part of it or a column's limit: a cell of 9s or a limit that was not there before is
  // the figure typed, or a finding.
  void columnsHold(const QString& name, const QString& typed, const QString& after) {
    const QSet<QString> now = SuspectCells(conn_);
    for (const QString& cell : now) {
      if (storedBefore_.contains(cell)) continue;
      const QString figure = cell.section(QLatin1Char('='), -1).section(QLatin1Char('.'), 0, 0);
      if (figure != typed)
        fail(QStringLiteral("%1 of %2: after %3 the column %4 holds %5, not the %6 typed")
                 .arg(name, walked_ ? WindowName(walked_) : QString(), after, cell.section(QLatin1Char('='), 0, 0),
                      cell.section(QLatin1Char('='), -1), typed));
    }
    storedBefore_ = now;
  }

  void holds(QLineEdit* e, const QString& name, const QString& typed, const QString& onEntry, const QString& after) {
    const QString now = Digits(e->text());
    if (now.isEmpty() || now == Digits(onEntry) || now == typed) return;
    fail(QStringLiteral("%1 of %2 holds %3 after %4: neither the %5 typed, its text on entry «%6», nor nothing")
             .arg(name, WindowName(walked_), e->text(), after, typed, onEntry));
  }

  std::function<void()> opener_;
  quint32 seed_;
  db::Connection& conn_;
  db::Connection& other_;
  QString firstTyped_;
  QPointer<QWidget> walked_;
  QStringList failures_;
  QStringList sent_;
  QStringList neverReached_;
  QSet<QString> storedBefore_;  // the suspect cells before the amount field now walked
  QMap<QString, QVector<Action>> fieldPaths_;  // fields typable only in a panel, the way there
  QMap<QString, QStringList> openedWith_;      // the panels each window showed when first opened
  QString accessCode_;
  QSet<QString> reached_;
  bool opening_ = false;
  bool shownBefore_ = false;  // a click on the entry has shown a window
  QStringList times_;
  Watchdog watchdog_;
};

// How a walk reaches its window: as whom, on which demonstration, and the keys or clicks
// the program wires from the main window to it.
struct Opening {
  QString user = QStringLiteral("1");
  bool dentist = false;  // the demonstration with the set-up's dentist and his admissions
  std::function<void()> prepare = [] {};  // once after the login
  std::function<bool()> offered;          // the way there is open to the user
  std::function<void()> open;             // each time the window is opened
  QString firstTyped;                     // typed before the seed's keys ("\r" Enter)
};

Opening EntryOpening(int entry) {
  Opening o;
  o.offered = [entry] { return Form1->entryCaptions[entry]->isEnabled(); };
  o.open = [entry] { Form1->entryButtons[entry]->click(); };
  return o;
}

// The clinic's buttons act while the clinic option of the service panel is ticked.
void TickClinicOption() {
  if (!Form1->CheckBox3->isChecked()) Form1->CheckBox3->click();
}

// The document windows no entry opens first, each with a walk of its own, opened as the
// program opens it: the hospital sheet by the main window's Shift+F1, the clinic's
// reception by its button, the services billing by the dentist's department button.
struct DocumentWindowWalk {
  const char* suite;
  const char* window;  // its class, as the program names it
  Opening (*opening)();
};
const DocumentWindowWalk kDocumentWindowWalks[] = {
    {"WalkHospitalSheet", "hospital::TForm38",
     [] {
       Opening o;
       o.offered = [] { return Form1->Label27->isEnabled(); };
       o.open = [] {
         const int key = hospital::kHospitalLinkKey;
         SendKey(KeyTarget(Form1), key & ~int(Qt::KeyboardModifierMask), {},
                 Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
       };
       return o;
     }},
    {"WalkClinicReception", "clinic::TForm97",
     [] {
       Opening o;
       o.prepare = TickClinicOption;
       o.offered = [] { return Form1->Button12->isEnabled(); };
       o.open = [] { Form1->Button12->click(); };
       return o;
     }},
    {"WalkClinicBilling", "clinic::TForm98",
     [] {
       Opening o;
       o.user = QString::fromLatin1(app::kDemoDentistCode);
       o.dentist = true;
       o.prepare = TickClinicOption;
       o.offered = [] { return Form1->Button14->isEnabled(); };
       o.open = [] { Form1->Button14->click(); };
       return o;
     }},
};

const DocumentWindowWalk* DocumentWalkOf(const QString& suite) {
  for (const DocumentWindowWalk& d : kDocumentWindowWalks)
    if (suite == QLatin1String(d.suite)) return &d;
  return nullptr;
}

testsupport::Seed DemoWithDentist() {
  return {QStringLiteral("demonstration with the dentist at ") + platform::Now().toString(Qt::ISODate),
          [](db::Connection& c) {
            app::SeedDemo(c);
            app::SeedDentistDemo(c);
          }};
}

class WindowWalk : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  virtual Opening opening() const = 0;
  virtual const char* suite() const = 0;
  // A document window's walk: its way there must be open to its user.
  const DocumentWindowWalk* document() const { return DocumentWalkOf(QLatin1String(suite())); }

  void walk() {
    if (!qEnvironmentVariableIsSet(kWalkInnerRun)) return runInChild();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kWalkScreen);
    const Opening how = opening();
    for (quint32 seed : WalkSeeds()) {
      SCOPED_TRACE("PHARMACY_WALK_SEED=" + std::to_string(seed));
      platform::FixedClock clock;
      clock.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
      platform::ScopedClock useClock(&clock);
      testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), how.dentist ? DemoWithDentist() : apptest::DemoSeed());
      PHARMACY_REQUIRE_DB(tdb);
      auto conn = tdb.connect();
      auto other = tdb.connect();
      db::UpgradeSchema(*conn, app::AllMigrations());
      StartAs(*conn, how.user);
      ASSERT_FALSE(LoginPending);
      how.prepare();
      if (!how.offered()) {
        app::DestroyAllWindows();
        if (document()) FAIL() << "the way to " << document()->window << " is not open to user " << how.user.toStdString();
        GTEST_SKIP() << "the entry is not the manager's";
      }
      Walker walker(how.open, seed, *conn, *other, how.firstTyped);
      const QStringList failures = walker.run();
      EXPECT_TRUE(failures.isEmpty()) << "seed " << seed << "\n" << failures.join('\n').toStdString() << "\nkeys: "
                                      << walker.keysSent().toStdString();
      if (document()) {
        const QWidget* walked = walker.walkedWindow();
        EXPECT_EQ(walked ? std::string(walked->metaObject()->className()) : std::string("none"), document()->window)
            << "the window walked";
      }
      QStringList reached = walker.windowsReached();
      reached.sort();
      std::cout << "seed " << seed << ": " << walker.times().join(", ").toStdString() << "\n";
      std::cout << "windows the keys reached: " << reached.join(", ").toStdString() << "\n";
      if (!walker.neverReached().isEmpty())
        std::cout << "fields never reached: " << walker.neverReached().join(' ').toStdString() << "\n";
      testsupport::DropMessageWindows();
      app::DestroyAllWindows();
    }
  }

  void runInChild() {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("screen.json");
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "counter", "x": 0, "y": 0,
      "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(kWalkScreen.width())
                .arg(kWalkScreen.height())
                .toUtf8());
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    env.insert(kWalkInnerRun, "1");
    // What the walk prints or saves (no printer here: the program keeps a PDF in the
    // documents folder), and the settings it writes, stay in the run's own folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home")));
    env.insert("HOME", dir.filePath("home"));
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) env.remove(xdg);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString backend = GetParam() == db::Dialect::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=Backends/%1.*/%2").arg(QLatin1String(suite()), backend)});
    // A soak's seeds take the normal run's time for each three of them.
    const int rounds = int(std::max<qint64>(1, (qint64(WalkSeeds().size()) + 2) / 3));
    const bool finished = p.waitForFinished(testsupport::kInnerRunWaitMs * rounds);
    if (!finished) {
      p.kill();
      p.waitForFinished();
    }
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_TRUE(finished) << "the walk did not end\n" << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ]")) << out.toStdString();
    if (out.contains("[  SKIPPED ]")) GTEST_SKIP() << out.toStdString();
  }
};

#define PHARMACY_WINDOW_WALK(Suite, Entry)                                                                   \
  class Suite : public WindowWalk {                                                                          \
   protected:                                                                                                \
    Opening opening() const override { return EntryOpening(Entry); }                                         \
    const char* suite() const override { return #Suite; }                                                    \
  };                                                                                                         \
  TEST_P(Suite, KeysClicksAndClosesLeaveEveryWindowAnsweringAndWithinTheScreen) { walk(); }                          \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, testsupport::AllBackends(), testsupport::BackendName);

// A document window's walk, by its row of kDocumentWindowWalks.
#define PHARMACY_DOCUMENT_WINDOW_WALK(Suite)                                                                  \
  class Suite : public WindowWalk {                                                                          \
   protected:                                                                                                \
    Opening opening() const override { return DocumentWalkOf(QStringLiteral(#Suite))->opening(); }           \
    const char* suite() const override { return #Suite; }                                                    \
  };                                                                                                         \
  TEST_P(Suite, KeysClicksAndClosesLeaveEveryWindowAnsweringAndWithinTheScreen) { walk(); }                          \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, testsupport::AllBackends(), testsupport::BackendName);

PHARMACY_WINDOW_WALK(WalkF1Dispensing, app::kF1)

// The counter of an employer's clinic: the clinic option ticked, every prescription started
// from the health insurer's quick code, whose serial number opens the day's admissions.
class WalkF1DispensingAtTheClinic : public WindowWalk {
 protected:
  Opening opening() const override {
    Opening o = EntryOpening(app::kF1);
    o.prepare = TickClinicOption;
    o.firstTyped = QStringLiteral("11\r");
    return o;
  }
  const char* suite() const override { return "WalkF1DispensingAtTheClinic"; }
};
TEST_P(WalkF1DispensingAtTheClinic, KeysClicksAndClosesLeaveEveryWindowAnsweringAndWithinTheScreen) { walk(); }
INSTANTIATE_TEST_SUITE_P(Backends, WalkF1DispensingAtTheClinic, testsupport::AllBackends(), testsupport::BackendName);
PHARMACY_WINDOW_WALK(WalkF2Calculations, app::kF2)
PHARMACY_WINDOW_WALK(WalkF3Purchases, app::kF3)
PHARMACY_WINDOW_WALK(WalkF4Returns, app::kF4)
PHARMACY_WINDOW_WALK(WalkF5, app::kF5)
PHARMACY_WINDOW_WALK(WalkF6, app::kF6)
PHARMACY_WINDOW_WALK(WalkF7, app::kF7)
PHARMACY_WINDOW_WALK(WalkF8, app::kF8)
PHARMACY_WINDOW_WALK(WalkF10Goods, app::kF10)
PHARMACY_WINDOW_WALK(WalkF11, app::kF11)
PHARMACY_WINDOW_WALK(WalkF12Accounts, app::kF12)

PHARMACY_DOCUMENT_WINDOW_WALK(WalkHospitalSheet)
PHARMACY_DOCUMENT_WINDOW_WALK(WalkClinicReception)
PHARMACY_DOCUMENT_WINDOW_WALK(WalkClinicBilling)

// The walks are checked against the program: every window it made that says it registers
// documents is walked, either as the first window of an entry (found by clicking each
// entry, as the manager does) or by a walk of its own; and each walk of its own walks a
// document window that no entry opens first.
class WalkDocumentWindows : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(WalkDocumentWindows, EveryDocumentWindowOfTheProgramHasAWalk) {
  platform::FixedClock clock;
  clock.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
  platform::ScopedClock useClock(&clock);
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  StartAs(*conn, QStringLiteral("1"));
  ASSERT_FALSE(LoginPending);
  QSet<QString> documentWindows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (common::IsDocumentWindow(w)) documentWindows << QString::fromLatin1(w->metaObject()->className());
  QSet<QString> entryWindows;
  for (int i = 0; i < app::kMainEntryCount; ++i) {
    if (!Form1->entryCaptions[i]->isEnabled()) continue;
    QApplication::setActiveWindow(Form1);
    WalkPump(20);
    Form1->entryButtons[i]->click();
    WalkPump(100);
    if (QWidget* active = QApplication::activeWindow(); active && active != Form1)
      entryWindows << QString::fromLatin1(active->metaObject()->className());
    testsupport::AnswerMessages();
    LeaveAllButTheMainWindow();
  }
  testsupport::DropMessageWindows();
  app::DestroyAllWindows();
  EXPECT_GE(entryWindows.size(), 8) << "the manager's entries";
  QSet<QString> ownWalks;
  const auto* suites = ::testing::UnitTest::GetInstance();
  for (const DocumentWindowWalk& d : kDocumentWindowWalks) {
    const QString window = QString::fromLatin1(d.window);
    ownWalks << window;
    EXPECT_TRUE(documentWindows.contains(window)) << d.suite << " walks " << d.window << ", no document window";
    EXPECT_FALSE(entryWindows.contains(window)) << d.window << " is an entry's first window, walked by the entry's walk";
    bool compiled = false;
    for (int i = 0; i < suites->total_test_suite_count(); ++i)
      compiled |= QString::fromLatin1(suites->GetTestSuite(i)->name()) == QStringLiteral("Backends/") + QLatin1String(d.suite);
    EXPECT_TRUE(compiled) << d.suite << " has no suite";
  }
  for (const QString& window : documentWindows)
    EXPECT_TRUE(entryWindows.contains(window) || ownWalks.contains(window))
        << window.toStdString() << " registers documents and no walk walks it";
}

INSTANTIATE_TEST_SUITE_P(Backends, WalkDocumentWindows, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
