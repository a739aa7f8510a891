#pragma once
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QTimer;

namespace common {

// What a wait window says when it is closed from outside while its work runs.
extern const QString kWaitUntilDone;

// A wait window has no cancel: its work goes on however the window is closed, so a close
// from outside (the title bar, Alt+F4, the window manager) is refused, the window saying
// so on its label; the window goes when its work is done.
void RefuseCloseWhileWaiting(QWidget* window, QLabel* says);

// A small tool window that says "لطفا صبر کنيد" and, a moment after it is painted, runs a
// chain of steps in order, then closes itself.  Each step runs whatever the one before
// it answered: a step reports its own failure.  The steps are set once, when the window
// is made; start() runs them again.
class WaitWindow : public QWidget {
  Q_OBJECT
 public:
  using Step = std::function<void()>;
  WaitWindow(const QString& objectName, const QString& caption, int delayMs, std::vector<Step> steps);
  // Shows the window centred over the caller's window (on the screen without one) and
  // starts its one-shot timer.
  void start(const QWidget* caller = nullptr);
  // For a call that blocks the screen: shows the window centred over the caller's, has it
  // painted, makes the call on this thread and closes the window, also when the call
  // throws.  Keys and clicks given while the call ran are dropped when it ends, so that a
  // key pressed again meanwhile does not act a second time.  The window's own steps do
  // not run.  Inside another such call (the window already shown) the call is just made.
  void runWhileShown(const QWidget* caller, const std::function<void()>& call);
  QLabel* Label1;
  QTimer* Timer1;

 private:
  void runSteps();
  std::vector<Step> steps_;
};

}  // namespace common
