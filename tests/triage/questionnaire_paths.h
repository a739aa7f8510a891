#pragma once
// Drives the questionnaire engine through a path written as short steps and checks where
// the call stands afterwards.  Steps, separated by blanks:
//   S3     press group 3's start button
//   Q1-4   the radio button of question "1-4" of the open group takes the focus
//   E82    Enter on row 82     B82  Backspace     X82  Esc     L82  a letter
//   F9     the reset button
// Answers are written "82Y 88N"; every row not listed must read "-".
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <string>

#include "triage/core/engine.h"

namespace triagepaths {

struct Path {
  const char* name;
  const char* steps;
  int openGroup;         // 0: none open
  const char* question;  // the open group's shown question ("" none)
  const char* result;    // the result panel on show ("" none)
  const char* endButton; // its end button, which takes the focus
  const char* triageClass;
  const char* focus;     // "first" (first row of the shown question), "R83", "end", "-" (unchanged)
  const char* answers;
};

inline void Drive(triage::Engine& e, const QString& steps) {
  for (const QString& s : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QChar c = s.at(0);
    const QString arg = s.mid(1);
    if (c == QLatin1Char('S')) e.startGroup(arg.toInt());
    else if (c == QLatin1Char('Q')) e.openQuestion(e.openGroup(), arg);
    else if (s == QLatin1String("F9")) e.reset();
    else {
      triage::AnswerKey k = triage::AnswerKey::Other;
      if (c == QLatin1Char('E')) k = triage::AnswerKey::Enter;
      else if (c == QLatin1Char('B')) k = triage::AnswerKey::Backspace;
      else if (c == QLatin1Char('X')) k = triage::AnswerKey::Esc;
      else {
        ASSERT_EQ(c, QLatin1Char('L')) << s.toStdString();
      }
      e.key(arg.toInt(), k);
    }
  }
}

inline std::map<int, triage::Answer> ParseAnswers(const char* text) {
  std::map<int, triage::Answer> out;
  for (const QString& a : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    out[a.chopped(1).toInt()] = a.endsWith(QLatin1Char('Y')) ? triage::Answer::Yes : triage::Answer::No;
  return out;
}

inline void Check(const triage::Engine& e, const Path& p) {
  SCOPED_TRACE(p.name);
  EXPECT_EQ(e.openGroup(), p.openGroup);
  // One group at a time: only the open group's start button can be pressed.
  for (int g = 1; g <= triage::kGroupCount; ++g)
    EXPECT_EQ(e.startEnabled(g), p.openGroup == 0 || g == p.openGroup) << "start button " << g;
  EXPECT_EQ(e.resetShown(), p.openGroup != 0);
  if (p.openGroup != 0) EXPECT_EQ(e.shownQuestion(p.openGroup).toStdString(), p.question);
  EXPECT_EQ(e.shownResult().toStdString(), p.result);
  EXPECT_EQ(e.triageClass().toStdString(), p.triageClass);
  if (*p.result) {
    const triage::ResultPanel* r = triage::FindResult(QString::fromLatin1(p.result));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->endButton.toStdString(), p.endButton);
  }
  const std::string focus = p.focus;
  triage::Focus want;
  if (focus == "first") {
    const triage::Question* q = triage::FindQuestion(p.openGroup, QString::fromLatin1(p.question));
    ASSERT_NE(q, nullptr);
    want = {triage::Focus::RowLabel, q->rows.front(), {}};
  } else if (focus == "end") {
    want = {triage::Focus::EndButton, 0, QString::fromLatin1(p.result)};
  } else if (focus != "-") {
    want = {triage::Focus::RowLabel, std::stoi(focus.substr(1)), {}};
  }
  EXPECT_EQ(e.focus().kind, want.kind);
  EXPECT_EQ(e.focus().row, want.row);
  EXPECT_EQ(e.focus().result.toStdString(), want.result.toStdString());
  const auto answers = ParseAnswers(p.answers);
  for (int n = 1; n <= triage::kRowCount; ++n) {
    const auto it = answers.find(n);
    EXPECT_EQ(triage::AnswerText(e.answer(n)),
              triage::AnswerText(it == answers.end() ? triage::Answer::None : it->second))
        << "row " << n;
  }
}

inline void Run(const Path& p) {
  triage::Engine e;
  Drive(e, QString::fromLatin1(p.steps));
  Check(e, p);
}

// A letter in each row of each question of group g: a question of several rows moves the
// focus one row down, from its last row back to its first; a single row keeps it.
inline void CheckKeyDownMoves(int g) {
  for (const triage::Question& q : triage::Questions()) {
    if (q.group != g) continue;
    for (std::size_t i = 0; i < q.rows.size(); ++i) {
      triage::Engine e;
      e.startGroup(g);
      e.openQuestion(g, q.id);
      e.key(q.rows[i], triage::AnswerKey::Other);
      triage::Focus want;
      if (q.rows.size() > 1) want = {triage::Focus::RowLabel, q.rows[(i + 1) % q.rows.size()], {}};
      EXPECT_EQ(e.focus().kind, want.kind) << "row " << q.rows[i];
      EXPECT_EQ(e.focus().row, want.row) << "row " << q.rows[i];
      EXPECT_EQ(e.answer(q.rows[i]), triage::Answer::None);
    }
  }
}

}  // namespace triagepaths
