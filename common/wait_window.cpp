#include "common/wait_window.h"
#include "common/window_owner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "common/window_place.h"

namespace common {

WaitWindow::WaitWindow(const QString& objectName, const QString& caption, int delayMs, std::vector<Step> steps)
    : QWidget(nullptr), steps_(std::move(steps)) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("لطفا صبر کنيد"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  v->addWidget(Label1);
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

}  // namespace

void WaitWindow::runWhileShown(const QWidget* caller, const std::function<void()>& call) {
  if (isVisible()) {
    call();
    return;
  }
  // The keyboard stays with the screen that made the call.
  QWidget* const active = QApplication::activeWindow();
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  adjustSize();
  CentreOver(this, caller);
  show();
  raise();
  // Painted before the call holds the thread; the user's input waits.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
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
