#pragma once
// Paths through the questionnaire, written as short scripts and run on triage::Engine with
// the real tables, so that a table of cases reads like the operator's keystrokes.
//
// Script steps, separated by blanks:
//   12E  Enter on row 12 ("YES")      12B  Backspace ("N0")
//   12X  Esc ("-")                    12o  any other key (a letter)
//   F2   group 2's start button or F2      q1-4 the open group's radio button of question "1-4"
//   R    the F9 reset                 H    the result panel's back button
//   C    the cancel
// Answers are written as "1N 5Y 47Y": every other row of the 272 must be unanswered.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <ostream>
#include <string>

#include "triage/core/engine.h"

namespace triagetest {

struct Path {
  const char* name;    // shown when the case fails
  const char* keys;    // the script
  int group;           // the open group afterwards (0: none)
  const char* question;  // the open group's shown question ("" with no group)
  const char* result;  // the result panel on show ("" none)
  int focusRow;        // the row whose label field has the focus; 0: the result's end
                       // button; -1: the last action set no focus
  const char* answers;
};

inline std::ostream& operator<<(std::ostream& os, const Path& p) { return os << p.name << " [" << p.keys << "]"; }

inline void Run(triage::Engine& e, const QString& script) {
  for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (step == QLatin1String("R")) {
      e.reset();
    } else if (step == QLatin1String("H")) {
      e.hideResult();
    } else if (step == QLatin1String("C")) {
      e.cancel();
    } else if (step.startsWith(QLatin1Char('F'))) {
      e.startGroup(step.mid(1).toInt());  // refused while another group is open
    } else if (step.startsWith(QLatin1Char('q'))) {
      e.openQuestion(e.openGroup(), step.mid(1));
    } else {
      const int row = step.chopped(1).toInt();
      const QChar k = step.back();
      const triage::AnswerKey key = k == QLatin1Char('E')   ? triage::AnswerKey::Enter
                                    : k == QLatin1Char('B') ? triage::AnswerKey::Backspace
                                    : k == QLatin1Char('X') ? triage::AnswerKey::Esc
                                                            : triage::AnswerKey::Other;
      ASSERT_GT(row, 0) << step.toStdString();
      e.key(row, key);
    }
  }
}

// "1N 5Y" for the answered rows, in row order.
inline std::string AnswersOf(const triage::Engine& e) {
  QStringList out;
  for (int n = 1; n <= triage::kRowCount; ++n) {
    const triage::Answer a = e.answer(n);
    if (a != triage::Answer::None) out << QString::number(n) + QLatin1String(a == triage::Answer::Yes ? "Y" : "N");
  }
  return out.join(QLatin1Char(' ')).toStdString();
}

inline void ExpectPath(const Path& p) {
  triage::Engine e;
  Run(e, QString::fromUtf8(p.keys));
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(e.openGroup(), p.group);
  if (p.group != 0) {
    EXPECT_EQ(e.shownQuestion(p.group).toStdString(), p.question);
  }
  for (int g = 1; g <= triage::kGroupCount; ++g) {
    EXPECT_EQ(e.startEnabled(g), p.group == 0 || p.group == g) << "start " << g;
  }
  EXPECT_EQ(e.resetShown(), p.group != 0);
  EXPECT_EQ(e.shownResult().toStdString(), p.result);
  const triage::Focus& f = e.focus();
  if (p.focusRow > 0) {
    EXPECT_EQ(f, (triage::Focus{triage::Focus::RowLabel, p.focusRow, {}})) << "focus on row " << f.row;
  } else if (p.focusRow == 0) {
    EXPECT_EQ(f, (triage::Focus{triage::Focus::EndButton, 0, QString::fromUtf8(p.result)}));
  } else {
    EXPECT_EQ(f.kind, triage::Focus::Unchanged);
  }
  EXPECT_EQ(AnswersOf(e), p.answers);
}

}  // namespace triagetest
