// After a message window closes, the keyboard is where it was: the same window active and
// the same control focused, also when the message came from a focus handler or a key
// handler.  Every message window belongs to the screen it opened over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "common/wait_window.h"
#include "tests/support/message_windows.h"
#include "tests/support/pump.h"

namespace {

void Settle(int ms) {
  testsupport::PumpFor(ms);
}

void Press(QWidget* to, int key, const QString& text = QString()) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &up);
}

// A screen with two fields: entering the second by Tab, or F5 in the first, raises the
// message.  Each handler raises it once per entry.
class Screen : public QWidget {
 public:
  explicit Screen(std::function<void(QWidget*)> raise) : raise_(std::move(raise)) {
    setObjectName(QStringLiteral("Screen"));
    common::ApplyFormStyle(this);
    auto* v = new QVBoxLayout(this);
    first = new QLineEdit(this);
    first->setObjectName(QStringLiteral("first"));
    second = new QLineEdit(this);
    second->setObjectName(QStringLiteral("second"));
    v->addWidget(first);
    v->addWidget(second);
    first->installEventFilter(this);
    second->installEventFilter(this);
    resize(400, 200);
  }
  QLineEdit* first;
  QLineEdit* second;
  int raised = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == second && e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() == Qt::TabFocusReason) {
      ++raised;
      raise_(this);
    }
    if (o == first && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5) {
      ++raised;
      raise_(first);
      return true;
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> raise_;
};

// The message window on screen (a common message, a question or the standard error box).
QWidget* ShownMessage() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((qobject_cast<common::MessageWindow*>(w) || qobject_cast<common::ErrorBox*>(w)) && w->isVisible()) return w;
  return nullptr;
}

// Closes each message window that appears with Enter, as the operator does, noting that it
// was seen and to which window it belonged.
struct Closer {
  QTimer timer;
  int seen = 0;
  QWindow* owner = nullptr;
  Closer() {
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* m = ShownMessage();
      if (!m) return;
      ++seen;
      owner = m->windowHandle() ? m->windowHandle()->transientParent() : nullptr;
      QWidget* to = m->focusWidget() ? m->focusWidget() : m;
      Press(to, Qt::Key_Return);
    });
    timer.start();
  }
};

class MessageFocus : public ::testing::Test {
 protected:
  void SetUp() override { common::ShowErrorBoxesOffscreen(true); }
  void TearDown() override {
    common::ShowErrorBoxesOffscreen(false);
    testsupport::DropMessageWindows();
  }
};

TEST_F(MessageFocus, TheKeyboardIsWhereItWasAfterEveryKindOfMessage) {
  const struct {
    const char* kind;
    std::function<void(QWidget*)> raise;
  } kinds[] = {
      {"message", [](QWidget* c) { common::ShowMessage(c, QStringLiteral("کالايي انتخاب نشده است.")); }},
      {"question",
       [](QWidget* c) { common::AskYesNo(c, QStringLiteral("حذف شود؟"), common::DefaultAnswer::No, [] {}); }},
      {"error box", [](QWidget* c) { common::ShowErrorBox(c, QStringLiteral("کالايي انتخاب نشده است؛ قيمت فروش اصلاح نمي شود.")); }},
  };
  // Another window of the program, where an activation that goes astray lands.
  QWidget other;
  other.setObjectName(QStringLiteral("other"));
  other.resize(300, 100);
  other.show();
  for (const auto& k : kinds) {
    for (const bool fromFocus : {true, false}) {
      SCOPED_TRACE(std::string(k.kind) + (fromFocus ? ", from a focus handler" : ", from a key handler"));
      Screen screen(k.raise);
      screen.show();
      screen.activateWindow();
      screen.first->setFocus();
      Settle(50);
      ASSERT_EQ(QApplication::activeWindow(), &screen);
      Closer closer;
      if (fromFocus) Press(screen.first, Qt::Key_Tab);
      else Press(screen.first, Qt::Key_F5);
      Settle(500);
      EXPECT_EQ(closer.seen, 1) << "the message was shown once";
      EXPECT_EQ(closer.owner, screen.windowHandle()) << "the message belongs to the screen";
      EXPECT_EQ(screen.raised, 1) << "giving the focus back raised no second message";
      EXPECT_EQ(ShownMessage(), nullptr);
      EXPECT_TRUE(screen.isEnabled());
      EXPECT_EQ(QApplication::activeWindow(), &screen);
      EXPECT_EQ(QApplication::focusWidget(), fromFocus ? static_cast<QWidget*>(screen.second) : screen.first);
      // The next key reaches the field.
      Press(QApplication::focusWidget(), Qt::Key_A, QStringLiteral("a"));
      EXPECT_EQ((fromFocus ? screen.second : screen.first)->text(), QStringLiteral("a"));
    }
  }
}

// Windows opened over a screen belong to it: the message windows, the error box, the wait
// window, and any window the program shows with no owner of its own.
TEST_F(MessageFocus, EveryWindowOpenedOverAScreenBelongsToIt) {
  QWidget screen;
  common::ApplyFormStyle(&screen);
  screen.resize(400, 200);
  auto* field = new QLineEdit(&screen);
  screen.show();
  screen.activateWindow();
  field->setFocus();
  Settle(50);
  ASSERT_EQ(QApplication::activeWindow(), &screen);

  QWindow* boxOwner = nullptr;
  QTimer::singleShot(50, [&] {
    if (QWidget* m = ShownMessage()) {
      boxOwner = m->windowHandle()->transientParent();
      m->close();
    }
  });
  common::ShowErrorBox(field, QStringLiteral("خطا"));
  EXPECT_EQ(boxOwner, screen.windowHandle()) << "error box";

  common::MessageWindow* message = common::ShowMessage(field, QStringLiteral("پيام"));
  EXPECT_EQ(message->windowHandle()->transientParent(), screen.windowHandle()) << "message";
  testsupport::AnswerMessages();
  common::MessageWindow* question = common::AskYesNo(&screen, QStringLiteral("پرسش؟"), common::DefaultAnswer::No, [] {});
  EXPECT_EQ(question->windowHandle()->transientParent(), screen.windowHandle()) << "question";
  testsupport::AnswerMessages();
  Settle(50);

  common::WaitWindow wait(QStringLiteral("Form147"), QStringLiteral("صبر"), 10000, {});
  screen.activateWindow();
  Settle(50);
  wait.start(field);
  EXPECT_EQ(wait.windowHandle()->transientParent(), screen.windowHandle()) << "wait window";
  wait.hide();

  // A window of the program's own, with no parent, opened while the screen is active.
  QWidget peer(nullptr, Qt::Window);
  common::ApplyFormStyle(&peer);
  screen.activateWindow();
  Settle(50);
  peer.show();
  EXPECT_EQ(peer.windowHandle()->transientParent(), screen.windowHandle()) << "window";
  peer.hide();
  Settle(50);

  // A message raised while a modal dialog shuts the screen out belongs to the dialog, so
  // that it can be answered.
  QWidget modal(nullptr, Qt::Dialog);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  Settle(50);
  common::MessageWindow* blocked = common::ShowMessage(field, QStringLiteral("پيام"));
  EXPECT_EQ(blocked->windowHandle()->transientParent(), modal.windowHandle()) << "message under a modal window";
  testsupport::AnswerMessages();
  modal.hide();
}


// A question made as a child of its caller, of a control inside the caller or of the
// caller's window is answered like one with no parent: the caller being disabled while it
// waits never disables the question itself.
TEST_F(MessageFocus, AQuestionAnswersWhateverItsParent) {
  enum class Parent { kNone, kCaller, kChildOfCaller, kCallersWindow };
  enum class Answer { kEnter, kEsc, kClick };
  const struct {
    Parent parent;
    const char* name;
  } parents[] = {{Parent::kNone, "no parent"},
                 {Parent::kCaller, "the caller"},
                 {Parent::kChildOfCaller, "a child of the caller"},
                 {Parent::kCallersWindow, "the caller's window"}};
  const struct {
    Answer answer;
    const char* name;
  } answers[] = {{Answer::kEnter, "Enter"}, {Answer::kEsc, "Esc"}, {Answer::kClick, "a click"}};
  for (const auto& p : parents) {
    for (const auto& a : answers) {
      SCOPED_TRACE(std::string(p.name) + ", " + a.name);
      QWidget screen;
      common::ApplyFormStyle(&screen);
      screen.resize(400, 200);
      auto* panel = new QWidget(&screen);  // the caller: a panel of the screen
      auto* inside = new QLineEdit(panel);
      screen.show();
      screen.activateWindow();
      inside->setFocus();
      Settle(30);
      QWidget* caller = p.parent == Parent::kCallersWindow ? static_cast<QWidget*>(&screen) : panel;
      QWidget* parent = p.parent == Parent::kNone            ? nullptr
                        : p.parent == Parent::kCaller        ? caller
                        : p.parent == Parent::kChildOfCaller ? static_cast<QWidget*>(inside)
                                                             : static_cast<QWidget*>(&screen);
      QPointer<common::MessageWindow> q =
          common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No, parent);
      q->setAttribute(Qt::WA_DeleteOnClose);
      int yes = 0, no = 0;
      q->onFirst([&] { ++yes; });
      q->onSecond([&] { ++no; });
      q->showFor(caller);
      Settle(30);
      ASSERT_TRUE(q && q->isVisible());
      EXPECT_TRUE(q->isEnabled()) << "the question can take the keyboard";
      EXPECT_FALSE(caller->isEnabled()) << "the caller waits for the answer";
      switch (a.answer) {
        case Answer::kEnter:
          Press(q->focusWidget() ? q->focusWidget() : q.data(), Qt::Key_Return);
          break;
        case Answer::kEsc:
          Press(q->focusWidget() ? q->focusWidget() : q.data(), Qt::Key_Escape);
          break;
        case Answer::kClick: {
          QPushButton* b = q->BitBtn1;
          const QPoint at = b->rect().center();
          QMouseEvent down(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
          QMouseEvent up(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
          QApplication::sendEvent(b, &down);
          QApplication::sendEvent(b, &up);
          break;
        }
      }
      Settle(30);
      EXPECT_EQ(yes + no, 1) << "answered once";
      EXPECT_EQ(yes, a.answer == Answer::kClick ? 1 : 0) << "Enter and Esc give the default, «خير»";
      EXPECT_TRUE(!q || !q->isVisible()) << "the question went";
      EXPECT_TRUE(caller->isEnabled()) << "the caller is given back";
      delete q;
    }
  }
}

}  // namespace
