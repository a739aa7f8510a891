#pragma once
#include <QString>
#include <array>
#include <vector>

#include "triage/core/questionnaire.h"

// The questionnaire's state during one call, and what each key and button does to it.
// The window shows this state (answers and their colours, the open group and question,
// the result panel, the start buttons, the reset button, the focus) and forwards every
// key of a symptom row and every start, reset, back and cancel to it.
namespace triage {

enum class Answer { None, Yes, No };
QString AnswerText(Answer a);  // "-", "YES", "N0"

enum class AnswerKey { Enter, Backspace, Esc, Other };

// Where the focus should stand after an action.
struct Focus {
  enum Kind {
    Unchanged,  // the action sets no focus
    RowLabel,   // the label field of `row`
    EndButton,  // the end button "F1 پايان" of the result panel `result`
  };
  Kind kind = Unchanged;
  int row = 0;
  QString result;
  bool operator==(const Focus&) const = default;
};

class Engine {
 public:
  Engine();

  // ---- State.
  Answer answer(int row) const { return answers_.at(row); }
  // The open group (1 … 7), 0 while the screening list is in front.  One at a time.
  int openGroup() const { return openGroup_; }
  // The question shown in group g's panel ("" before any was opened).  Kept while the
  // group is closed, as its sub-panel and radio button are.
  QString shownQuestion(int g) const { return shownQuestion_.at(g); }
  // The result panel on show ("" none).  One at a time.
  QString shownResult() const { return result_; }
  // A start button can be pressed: all while no group is open, only the open group's
  // own while one is.
  bool startEnabled(int g) const { return openGroup_ == 0 || openGroup_ == g; }
  // The reset button "F9  بازگشت" is shown.
  bool resetShown() const { return resetShown_; }
  // Where the last action put the focus.
  const Focus& focus() const { return focus_; }
  // The triage class of the result on show ("" none).
  QString triageClass() const;
  // The answered rows in the order the call stores them: the screening list (1–4, 6–11,
  // then 5), then the open group's rows in ascending number.
  std::vector<int> answeredRowsInSaveOrder() const;

  // ---- Actions.  Each sets focus() (Unchanged where it sets none).
  // A key in the label field of `row`: the key-down move, then Enter writes "YES",
  // Backspace "N0", Esc "-" and the row's jump follows.  Every jump is made.  A key on a
  // row of a group that is not open is ignored.
  void key(int row, AnswerKey k);
  // A group's start button (or its function key).  Refused, returning false, while the
  // button is disabled (another group is open); a refused start sets no focus.
  bool startGroup(int g);
  // A question's radio button took the focus (a jump, a click, Tab): its sub-panel is
  // shown and the focus goes to its first row.  Ignored (no focus set) unless g is the
  // open group.
  void openQuestion(int g, const QString& id);
  // "F9  بازگشت": the open group's answers back to "-", the group closed, every start
  // button enabled, the result on show hidden, the reset button hidden.  The screening
  // answers stay.
  void reset();
  // A result panel's "بازگشت": the result is hidden, the group under it stays.
  void hideResult();
  // "انصراف": the screening answers back to "-".  (The caller header is the window's.)
  void cancel();
  // After a saved call: cancel, reset and hide the result; the screen is ready for the
  // next call.
  void clearAfterSave();

 private:
  void jump(const SymptomRow& row, const Target& t);
  void showResult(const QString& panel);

  std::array<Answer, kRowCount + 1> answers_{};
  std::array<QString, kGroupCount + 1> shownQuestion_;
  int openGroup_ = 0;
  QString result_;
  bool resetShown_ = false;
  Focus focus_;
};

}  // namespace triage
