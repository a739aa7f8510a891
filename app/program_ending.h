#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace app {

// The ending of the program through its windows: before the program ends, every open
// window is left by its own leaving path (common::LeaveWindow: what its leaving key does,
// asking what it asks), a window over another before the one under it, a window that
// disabled its caller before that caller.
//
// Questions do not block: when a path asks, the walk waits for the answer and resumes
// after it; a question already open when the walk starts or resumes is brought to the
// front, not asked again.  A window still shown after its question was answered other
// than «بله» («خير», Esc, the question's own close) was kept, as was one still shown as it
// was after a message its path showed, and one whose path said why it stays (a text of
// the window changed): the walk stops, the program keeps running, and the windows already
// left stay left.  After «بله» a window still shown (one overlay closed) is left again.  A path that asks and says nothing and
// leaves its window shown as it was is a fault of that window: the walk stops there too and
// names it (fault()), never trying it again and again.
class WindowsEnding : public QObject {
 public:
  // allLeft runs once every window but main is left.
  WindowsEnding(QWidget* main, std::function<void()> allLeft);

  // Starts the walk, or, while it waits for an answer, brings the question to the front.
  void run();
  // Waiting for the answer to a question.
  bool waiting() const { return static_cast<bool>(question_); }
  // The window whose leaving path last left it shown and asked nothing: class and object
  // name; empty when there was none.
  QString fault() const { return fault_; }

  // The windows the walk would leave now, in its order.
  QList<QWidget*> windowsToLeave() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void step();
  void answered();
  void waitFor(QWidget* question);
  void stop();
  QWidget* openQuestion() const;

  QPointer<QWidget> main_;
  std::function<void()> allLeft_;
  // The question waited for, the window whose path asked it and what that window showed
  // when it was asked.
  QPointer<QWidget> question_;
  QPointer<QWidget> leaving_;
  QList<const QWidget*> before_;
  // How the question waited for was answered: «بله», another answer of a yes-or-no
  // question, or a message's or a dialog's.
  enum class Answer { kYes, kNotYes, kOther };
  Answer answer_ = Answer::kOther;
  // How often each window's path ran in this walk: a path that keeps its window shown
  // while changing it (one overlay at a time) runs again, a bounded number of times.
  QHash<const QWidget*, int> rounds_;
  // Set while a leaving path runs: a question shown (and answered) inside it, modally.
  bool inPath_ = false;
  bool askedInPath_ = false;
  bool running_ = false;
  QString fault_;
};

}  // namespace app
