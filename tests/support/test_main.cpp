// Runs the tests inside a Qt application on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdio>

#include "common/screen_conventions.h"

namespace {

// A message window is a window of its own, not a child of the screen that raised it, so
// one a test leaves up would be found, answered or closed by the tests after it, its
// answer running on a screen that is gone.  After each test such a window is taken away
// unanswered and the test is named; the run then fails.  A fixture takes its windows
// down itself (testsupport::DropMessageWindows).
class LeftMessageWindows : public ::testing::EmptyTestEventListener {
 public:
  QStringList tests;

 private:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->inherits("common::MessageWindow") || !w->isVisible()) continue;
      const auto* sentence = w->findChild<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
      tests << QStringLiteral("%1.%2: \"%3\"")
                   .arg(QLatin1String(test.test_suite_name()), QLatin1String(test.name()),
                        sentence ? sentence->text() : QString());
      if (w->testAttribute(Qt::WA_DeleteOnClose)) delete w;
      else w->hide();
    }
  }
};

// A test's host window (a plain QWidget the test makes to hold the panel or screen under
// test) stands for the program's screen the panel lies on, and a field or list a test
// shows alone for the screen it lies on in the program: each is left as that screen is,
// by its leaving path, here simply gone from sight.  Given before it is first shown, so
// that it is never noted as a window without one; the program's own windows are all of
// classes of their own, and never a bare field or list.
class HostWindowsLeave : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Polish || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const bool host = w->metaObject() == &QWidget::staticMetaObject || qobject_cast<QLineEdit*>(w) ||
                      qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractButton*>(w) ||
                      qobject_cast<QComboBox*>(w);
    if (!host || w->parentWidget() || common::HasLeavingPath(w)) return false;
    common::SetLeavingPath(w, [host = QPointer<QWidget>(w)] {
      if (host) host->hide();
    });
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  app.installEventFilter(new HostWindowsLeave(&app));
  auto* left = new LeftMessageWindows;  // owned by the listener list
  ::testing::UnitTest::GetInstance()->listeners().Append(left);
  int code = RUN_ALL_TESTS();
  for (const QString& t : left->tests) {
    std::fprintf(stderr, "[  FAILED  ] %s left a message window up\n", qPrintable(t));
    code = 1;
  }
  return code;
}
