#pragma once
// The message windows a screen test raised.  They are windows of their own, not children
// of the screen that raised them, so one left up outlives its test.
#include <QApplication>
#include <QStringList>

#include "common/message_window.h"

namespace testsupport {

// Answers the message windows on screen with their first button (each disables its
// caller until answered); returns their sentences.
inline QStringList AnswerMessages() {
  QStringList sentences;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
      sentences << m->Label1->text();
      m->BitBtn1->click();
    }
  return sentences;
}

// Takes away the message windows still up, unanswered: no action of theirs runs (it may
// reach a screen the test has destroyed), and a caller still there works again.  Called
// by a fixture's TearDown, before or after it destroys its screens.
inline void DropMessageWindows() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* m = qobject_cast<common::MessageWindow*>(w);
    if (!m || !m->isVisible()) continue;
    if (m->caller()) m->caller()->setEnabled(true);
    if (m->testAttribute(Qt::WA_DeleteOnClose)) delete m;
    else m->hide();  // a window its screen owns goes with the screen
  }
}

}  // namespace testsupport
