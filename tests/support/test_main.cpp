// Runs the tests inside a Qt application on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  auto* left = new LeftMessageWindows;  // owned by the listener list
  ::testing::UnitTest::GetInstance()->listeners().Append(left);
  int code = RUN_ALL_TESTS();
  for (const QString& t : left->tests) {
    std::fprintf(stderr, "[  FAILED  ] %s left a message window up\n", qPrintable(t));
    code = 1;
  }
  return code;
}
