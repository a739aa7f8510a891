/*
 * Applies keys and buttons to the state of one call: it looks up the pressed row in the
 * questionnaire tables, writes the answer, then follows the row's target to a row, a question, a
 * result or another group. Actions leave their outcome in focus_, where an empty value means that
 * no move was set. At most one group is open, and openGroup_ decides which group rows accept keys.
 */
#include "triage/core/engine.h"

namespace triage {

QString AnswerText(Answer a) {
  switch (a) {
    case Answer::Yes:
      return QStringLiteral("YES");
    case Answer::No:
      return QStringLiteral("N0");  // capital N and the digit zero
    case Answer::None:
      break;
  }
  return QStringLiteral("-");
}

Engine::Engine() { answers_.fill(Answer::None); }

QString Engine::triageClass() const {
  if (result_.isEmpty()) return {};
  const ResultPanel* r = FindResult(result_);
  return r ? r->triageClass : QString();
}

std::vector<int> Engine::answeredRowsInSaveOrder() const {
  std::vector<int> out;
  for (int n : ScreeningSaveOrder())
    if (answers_.at(n) != Answer::None) out.push_back(n);
  // Rows() is sorted by number, so the open group's rows come out ascending.
  if (openGroup_ != 0)
    for (const SymptomRow& r : Rows())
      if (r.group == openGroup_ && answers_.at(r.number) != Answer::None) out.push_back(r.number);
  return out;
}

// The key-down move is set first and a jump may replace it. Backspace on row 12 has no target, so
// the focus stays on the next row, 13; Backspace on row 18 first points to 12, then opens question
// 2 and ends on row 19.
void Engine::key(int number, AnswerKey k) {
  focus_ = {};
  if (number < 1 || number > kRowCount) return;
  const SymptomRow& row = RowAt(number);
  if (row.group != 0 && row.group != openGroup_) return;
  if (row.next != 0) focus_ = {Focus::RowLabel, row.next, {}};
  switch (k) {
    case AnswerKey::Enter:
      answers_[number] = Answer::Yes;
      jump(row, row.enter);
      break;
    case AnswerKey::Backspace:
      answers_[number] = Answer::No;
      jump(row, row.backspace);
      break;
    case AnswerKey::Esc:
      answers_[number] = Answer::None;
      jump(row, row.esc);
      break;
    case AnswerKey::Other:
      break;
  }
}

void Engine::jump(const SymptomRow& row, const Target& t) {
  switch (t.kind) {
    case Target::None:
      return;
    case Target::Row:
      focus_ = {Focus::RowLabel, t.row, {}};
      return;
    case Target::Question:
      openQuestion(row.group, t.question);
      return;
    case Target::Result:
      showResult(t.result);
      return;
    case Target::OtherGroup:
      // Must come first, because startGroup() refuses while the old group is open. It also wipes
      // the old group's answers, including the one this key just wrote.
      reset();
      if (startGroup(t.group)) openQuestion(t.group, t.question);
      return;
    case Target::StartGroup:
      // Refused while another group is open: the key-down move stands.
      if (startEnabled(t.group)) startGroup(t.group);
      return;
  }
}

void Engine::showResult(const QString& panel) {
  result_ = panel;
  focus_ = {Focus::EndButton, 0, panel};
}

bool Engine::startGroup(int g) {
  if (g < 1 || g > kGroupCount || !startEnabled(g)) {
    focus_ = {};
    return false;
  }
  openGroup_ = g;
  resetShown_ = true;
  const Group& group = GroupAt(g);
  openQuestion(g, group.firstQuestion);
  return true;
}

void Engine::openQuestion(int g, const QString& id) {
  const Question* q = g == openGroup_ && g != 0 ? FindQuestion(g, id) : nullptr;
  if (!q || q->rows.empty()) {
    focus_ = {};
    return;
  }
  shownQuestion_[g] = id;
  focus_ = {Focus::RowLabel, q->rows.front(), {}};
}

void Engine::reset() {
  if (openGroup_ != 0) {
    // Runs before openGroup_ becomes 0, since the loop picks the rows by it.
    for (const SymptomRow& r : Rows())
      if (r.group == openGroup_) answers_[r.number] = Answer::None;
    openGroup_ = 0;
  }
  result_.clear();
  resetShown_ = false;
  focus_ = {};
}

void Engine::hideResult() {
  result_.clear();
  focus_ = {};
}

void Engine::cancel() {
  for (int n = 1; n <= kScreeningRows; ++n) answers_[n] = Answer::None;
  focus_ = {};
}

void Engine::clearAfterSave() {
  cancel();
  reset();
  hideResult();
}

}  // namespace triage
