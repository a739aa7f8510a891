#include "common/wait_window.h"
#include "common/window_owner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/screen_conventions.h"
#include "common/window_place.h"

namespace common {

const QString kWaitUntilDone = QStringLiteral("لطفا تا پايان کار صبر کنيد");

namespace {
const QString kPleaseWait = QStringLiteral("لطفا صبر کنيد");
}  // namespace

void RefuseCloseWhileWaiting(QWidget* window, QLabel* says) {
  SetLeavingPath(window, [says = QPointer<QLabel>(says)] {
    if (says) says->setText(kWaitUntilDone);
  });
}

WaitWindow::WaitWindow(const QString& objectName, const QString& caption, int delayMs, std::vector<Step> steps)
    : QWidget(nullptr), steps_(std::move(steps)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  Label1 = new QLabel(kPleaseWait, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  v->addWidget(Label1);
  RefuseCloseWhileWaiting(this, Label1);
  // Wide enough for its caption (the window manager adds the program's name to it) beside
  // the title bar's buttons.
  const QString title = caption + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
  setMinimumWidth(qMax(fontMetrics().horizontalAdvance(title), Label1->sizeHint().width()) + 200);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(delayMs);
  connect(Timer1, &QTimer::timeout, this, &WaitWindow::runSteps);
}

void WaitWindow::start(const QWidget* caller) {
  Label1->setText(kPleaseWait);  // not the last run's refused close
  adjustSize();
  CentreOver(this, caller);
  // It stays above the screen it waits for.
  if (caller) KeepAbove(this, OwnerWindow(const_cast<QWidget*>(caller)));
  show();
  raise();
  Timer1->start();
}

namespace {

// Swallows the user's input while installed on the application.
class DropInput : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::InputMethod:
        return true;
      default:
        return false;
    }
  }
};

// Notes when a widget is painted while its window is exposed.
class PaintSeen : public QObject {
 public:
  explicit PaintSeen(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  ~PaintSeen() override {
    if (widget_) widget_->removeEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == widget_ && e->type() == QEvent::Paint) {
      const QWindow* w = widget_->window()->windowHandle();
      if (w && w->isExposed()) seen = true;
    }
    return false;
  }
  bool seen = false;

 private:
  QPointer<QWidget> widget_;
};

// The longest the call waits for the window to be painted.
constexpr int kLongestPaintWaitMs = 2000;

}  // namespace

void WaitWindow::runWhileShown(const QWidget* caller, const std::function<void()>& call) {
  if (isVisible()) {
    call();
    return;
  }
  // The keyboard stays with the screen that made the call.
  QWidget* const active = QApplication::activeWindow();
  Label1->setText(kPleaseWait);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  adjustSize();
  CentreOver(this, caller);
  // Painted before the call holds the thread: a window manager maps the window a moment
  // after show(), and a paint before that draws nothing, so the call waits (a little at
  // most) until the window is exposed and its text painted.  The user's input waits, and
  // is dropped after the call.
  PaintSeen painted(Label1);
  show();
  raise();
  {
    DropInput drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    QElapsedTimer waited;
    waited.start();
    while (!(painted.seen && windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kLongestPaintWaitMs) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
      if (!painted.seen) QThread::msleep(5);
    }
    // The paint's flush, should it be queued behind the paint itself.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::instance()->removeEventFilter(&drop);
  }
  struct Close {
    WaitWindow* window;
    QPointer<QWidget> active;
    ~Close() {
      // What the user typed or clicked while the call ran is read now, and dropped.
      DropInput drop;
      QCoreApplication::instance()->installEventFilter(&drop);
      QCoreApplication::processEvents();
      QCoreApplication::instance()->removeEventFilter(&drop);
      window->close();
      // A window system that gave the wait window the keyboard gives it back.
      if (active && active->isVisible() && !active->isActiveWindow()) {
        active->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }
    }
  } closeAfter{this, active};
  call();
}

void WaitWindow::runSteps() {
  Timer1->stop();
  for (const Step& step : steps_) step();
  close();
}

}  // namespace common
