#include "app/program_ending.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "common/message_window.h"
#include "common/screen_conventions.h"

namespace app {

namespace {

// A window's path runs again while it changes its window without leaving it (one overlay
// panel a run); past this many runs in one walk the path is named as a fault.
constexpr int kMostRounds = 8;

// A window that asks or tells and waits for its answer.
bool IsQuestion(const QWidget* w) {
  return qobject_cast<const common::MessageWindow*>(w) || qobject_cast<const QDialog*>(w);
}

// A window of the program's own that is left by its path: not a question, a menu, a tool
// tip or the splash.
bool IsScreen(const QWidget* w) {
  if (!w->isWindow() || IsQuestion(w)) return false;
  const Qt::WindowType t = w->windowType();
  return t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && t != Qt::Desktop;
}

// The window a window is kept above or made inside of, if any.
QWidget* Under(const QWidget* w) {
  if (QWidget* parent = w->parentWidget()) return parent->window();
  const QWindow* t = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
  if (!t) return nullptr;
  for (QWidget* other : QApplication::topLevelWidgets())
    if (other != w && other->windowHandle() == t) return other;
  return nullptr;
}

// How many windows lie under a window: the one above goes first.
int Height(const QWidget* w) {
  int height = 0;
  for (const QWidget* u = Under(w); u && height < 32; u = Under(u)) ++height;
  return height;
}

// What the operator sees of a window: its shown controls (those of a question it owns
// aside).
QList<const QWidget*> Sight(const QWidget* w) {
  QList<const QWidget*> seen;
  if (!w) return seen;
  for (const QWidget* c : w->findChildren<QWidget*>())
    if (c->isVisible() && c->window() == w) seen << c;
  return seen;
}

// What a window says: the texts of its shown labels.  A path that keeps its window and
// changes one of them said why it stays (a wait window asked to close while its call runs).
QStringList Words(const QWidget* w) {
  QStringList words;
  if (!w) return words;
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (l->isVisible()) words << l->text();
  return words;
}

QString NameOf(const QWidget* w) {
  return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The window a question was asked for.
QWidget* AskedFor(QWidget* question) {
  if (auto* m = qobject_cast<common::MessageWindow*>(question); m && m->caller()) return m->caller()->window();
  return Under(question);
}

}  // namespace

WindowsEnding::WindowsEnding(QWidget* main, std::function<void()> allLeft)
    : QObject(main), main_(main), allLeft_(std::move(allLeft)) {
  qApp->installEventFilter(this);
}

QList<QWidget*> WindowsEnding::windowsToLeave() const {
  QList<QWidget*> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main_ && w->isVisible() && IsScreen(w)) open << w;
  const QWidget* active = QApplication::activeWindow();
  // A window that disabled its caller (it is enabled, the caller not) and a window kept
  // above another go before the one under them; the active window first among equals.
  std::stable_sort(open.begin(), open.end(), [active](const QWidget* a, const QWidget* b) {
    if (a->isEnabled() != b->isEnabled()) return a->isEnabled();
    const int ha = Height(a), hb = Height(b);
    if (ha != hb) return ha > hb;
    return a == active && b != active;
  });
  return open;
}

QWidget* WindowsEnding::openQuestion() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && IsQuestion(w)) return w;
  return nullptr;
}

void WindowsEnding::run() {
  if (inPath_) return;
  if (question_) {
    // Asked already: the question comes to the front, not asked again.
    question_->raise();
    question_->activateWindow();
    return;
  }
  running_ = true;
  fault_.clear();
  rounds_.clear();
  step();
}

void WindowsEnding::waitFor(QWidget* question) {
  question_ = question;
  // A yes-or-no question: its first button goes on; anything else («خير», Esc, its close)
  // keeps the window, whatever the answer's own work shows or hides in it.
  answer_ = Answer::kOther;
  if (auto* m = qobject_cast<common::MessageWindow*>(question); m && m->BitBtn2) {
    answer_ = Answer::kNotYes;
    connect(m->BitBtn1, &QPushButton::clicked, this, [this] { answer_ = Answer::kYes; });
  }
  // A question deleted without being hidden first is answered too.
  connect(question, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { answered(); }); });
  question->raise();
  question->activateWindow();
}

void WindowsEnding::stop() {
  running_ = false;
  question_ = nullptr;
  leaving_ = nullptr;
  before_.clear();
  rounds_.clear();
}

void WindowsEnding::step() {
  while (running_) {
    // A question open (asked before the ending, or by another window): its answer first.
    if (QWidget* q = openQuestion()) {
      if (leaving_ != AskedFor(q)) {
        leaving_ = AskedFor(q);
        before_ = Sight(leaving_);
      }
      waitFor(q);
      return;
    }
    const QList<QWidget*> order = windowsToLeave();
    if (order.isEmpty()) {
      stop();
      if (allLeft_) allLeft_();
      return;
    }
    QWidget* w = order.first();
    const QPointer<QWidget> window(w);
    if (++rounds_[w] > kMostRounds) {
      fault_ = NameOf(w);
      qWarning("the program did not end: the leaving path of %s left it shown %d times", qPrintable(fault_), kMostRounds);
      stop();
      return;
    }
    leaving_ = w;
    before_ = Sight(w);
    const QStringList said = Words(w);
    inPath_ = true;
    askedInPath_ = false;
    if (!common::LeaveWindow(w)) w->close();
    inPath_ = false;
    if (QWidget* q = openQuestion()) {
      // The window as its question finds it: the path may have closed an overlay before
      // asking, and a «خير» keeps the window so.
      before_ = Sight(w);
      waitFor(q);
      return;
    }
    if (!window || !window->isVisible()) continue;
    if (Sight(window) != before_) continue;  // one overlay less: its path runs again
    if (askedInPath_ || Words(window) != said) {
      // A question it asked and that was answered inside its path, or a word of its own
      // saying why it stays, kept the window.
      stop();
      return;
    }
    fault_ = NameOf(window);
    qWarning("the program did not end: the leaving path of %s asked nothing and left it shown", qPrintable(fault_));
    stop();
    return;
  }
}

void WindowsEnding::answered() {
  if (!running_ || question_) return;
  // A question that follows the answer (a second one, or a message) is waited for too.
  if (QWidget* q = openQuestion()) {
    waitFor(q);
    return;
  }
  // Kept: a question answered other than «بله», or a message or dialog after which the
  // window is shown as the question found it.
  if (leaving_ && leaving_->isVisible() &&
      (answer_ == Answer::kNotYes || (answer_ == Answer::kOther && Sight(leaving_) == before_))) {
    stop();
    return;
  }
  step();
}

bool WindowsEnding::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show && inPath_ && watched->isWidgetType() && IsQuestion(static_cast<QWidget*>(watched)) &&
      static_cast<QWidget*>(watched)->isWindow())
    askedInPath_ = true;
  if (watched == question_ && type == QEvent::Hide) {
    question_ = nullptr;
    // The answer's own work is done before the walk looks at the window again.
    QTimer::singleShot(0, this, [this] { answered(); });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace app
