#pragma once
#include <algorithm>
#include <span>

#include "triage/core/questionnaire.h"

// Helpers for the group tables (questionnaire_group*.cpp): a group's questions and rows as
// written in its tables, turned into Question and SymptomRow records.
namespace triage::build {

struct QuestionData {
  const char* id;            // "1", "1-4", …
  const char* radioButton;   // "RadioButton1"
  const char* caption;       // UTF-8
  const char* panel;         // the sub-panel
  const char* headingLabel;  // "Label18"
  const char* heading;       // UTF-8
};

// One symptom row, its question and its fields, where Enter and Backspace lead.
struct RowData {
  const char* question;
  int number;
  const char *label, *answer, *numberField, *code;
  Target enter, backspace;
};

// Appends the questions (in tab order) and their rows.  A question's rows are the rows that
// name it, in table order (top to bottom).  The key-down move runs down them and from the
// last back to the first; a question of one row has no move.  Esc writes "-" and keeps
// the focus on the row itself.
inline void AddQuestions(Tables& t, int group, std::span<const QuestionData> questions, std::span<const RowData> rows) {
  for (const QuestionData& q : questions) {
    Question out;
    out.group = group;
    out.id = QString::fromUtf8(q.id);
    out.radioButton = QLatin1String(q.radioButton);
    out.caption = QString::fromUtf8(q.caption);
    out.panel = QLatin1String(q.panel);
    out.headingLabel = QLatin1String(q.headingLabel);
    out.heading = QString::fromUtf8(q.heading);
    for (const RowData& r : rows)
      if (out.id == QLatin1String(r.question)) out.rows.push_back(r.number);
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
      const RowData& r = *std::find_if(rows.begin(), rows.end(), [&](const RowData& d) { return d.number == out.rows[i]; });
      SymptomRow s;
      s.number = r.number;
      s.group = group;
      s.question = out.id;
      s.labelField = QLatin1String(r.label);
      s.answerField = QLatin1String(r.answer);
      s.numberField = QLatin1String(r.numberField);
      s.codeField = QLatin1String(r.code);
      s.next = out.rows.size() > 1 ? out.rows[(i + 1) % out.rows.size()] : 0;
      s.enter = r.enter;
      s.backspace = r.backspace;
      s.esc = Target::toRow(r.number);
      t.rows.push_back(s);
    }
    t.questions.push_back(std::move(out));
  }
}

// One symptom row with its key-down move as the group's table gives it (0: the focus stays),
// for groups whose last rows keep the focus.
struct MovedRowData {
  int number;
  const char *question, *label, *answer, *numberField, *code;
  int next;
  Target enter, backspace;
};

// Appends the questions (in tab order) and the rows as listed.  A question's rows are the
// rows that name it, in table order.  Esc writes "-" and keeps the focus on the row.
inline void AddQuestionsWithMoves(Tables& t, int group, std::span<const QuestionData> questions,
                                  std::span<const MovedRowData> rows) {
  for (const QuestionData& q : questions) {
    Question out;
    out.group = group;
    out.id = QString::fromUtf8(q.id);
    out.radioButton = QLatin1String(q.radioButton);
    out.caption = QString::fromUtf8(q.caption);
    out.panel = QLatin1String(q.panel);
    out.headingLabel = QLatin1String(q.headingLabel);
    out.heading = QString::fromUtf8(q.heading);
    for (const MovedRowData& r : rows)
      if (out.id == QLatin1String(r.question)) out.rows.push_back(r.number);
    t.questions.push_back(std::move(out));
  }
  for (const MovedRowData& r : rows) {
    SymptomRow s;
    s.number = r.number;
    s.group = group;
    s.question = QString::fromUtf8(r.question);
    s.labelField = QLatin1String(r.label);
    s.answerField = QLatin1String(r.answer);
    s.numberField = QLatin1String(r.numberField);
    s.codeField = QLatin1String(r.code);
    s.next = r.next;
    s.enter = r.enter;
    s.backspace = r.backspace;
    s.esc = Target::toRow(r.number);
    t.rows.push_back(s);
  }
}

}  // namespace triage::build
