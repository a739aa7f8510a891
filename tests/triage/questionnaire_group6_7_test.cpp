// Groups 6 (children under five, second questionnaire) and 7 (discharged from hospital),
// driven through the engine with the real tables: each question's rows and first row,
// where YES and N0 lead, the key-down order, and the paths a call takes through them.
#include <gtest/gtest.h>

#include <map>

#include "triage/core/engine.h"
#include "triage/core/questionnaire.h"

namespace {

using triage::Answer;
using triage::AnswerKey;
using triage::Engine;
using triage::Focus;

struct Step {
  int row;
  AnswerKey key;
};
Step E(int row) { return {row, AnswerKey::Enter}; }
Step B(int row) { return {row, AnswerKey::Backspace}; }
Step X(int row) { return {row, AnswerKey::Esc}; }
Step L(int row) { return {row, AnswerKey::Other}; }  // a letter

void Press(Engine& e, const std::vector<Step>& steps) {
  for (const Step& s : steps) e.key(s.row, s.key);
}

Focus OnRow(int row) { return {Focus::RowLabel, row, {}}; }
Focus OnEnd(const char* panel) { return {Focus::EndButton, 0, QLatin1String(panel)}; }
Focus Stays() { return {}; }

// Where an answer leads: a result panel ("Panel13") or a question of the same group ("1-3").
struct Lead {
  const char* result;
  const char* question;
};
Lead Result(const char* panel) { return {panel, nullptr}; }
Lead Question(const char* id) { return {nullptr, id}; }

void ExpectLead(const Engine& e, int group, const Lead& lead) {
  EXPECT_EQ(e.openGroup(), group);
  if (lead.result) {
    EXPECT_EQ(e.shownResult(), QLatin1String(lead.result));
    EXPECT_EQ(e.focus(), OnEnd(lead.result));
  } else {
    EXPECT_EQ(e.shownResult(), QString());
    EXPECT_EQ(e.shownQuestion(group), QLatin1String(lead.question));
    const triage::Question* q = triage::FindQuestion(group, QLatin1String(lead.question));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(e.focus(), OnRow(q->rows.front()));
  }
}

// The questions of both groups as their tables give them, with the route that opens each
// from the group start, and where YES on any row and N0 on the last row lead.
struct Flow {
  int group;
  const char* question;
  const char* radio;
  const char* panel;
  int first, last;
  const char* firstLabel;
  bool wraps;  // the key-down move goes from the last row back to the first
  std::vector<Step> route;
  Lead yes, no;
};

const std::vector<Flow>& Flows() {
  static const std::vector<Flow> flows = {
      {6, "1", "RadioButton15", "Panel64", 200, 206, "Edit227", true, {}, Result("Panel13"), Question("2")},
      {6, "2", "RadioButton46", "Panel71", 207, 214, "Edit818", true, {B(206)}, Question("1-3"), Question("3")},
      {6, "3", "RadioButton47", "Panel72", 215, 217, "Edit947", true, {B(206), B(214)}, Question("1-4"), Question("4")},
      {6, "1-3", "RadioButton48", "Panel73", 218, 220, "Edit955", true, {B(206), E(207)}, Question("3-4"), Question("2-4")},
      {6, "4", "RadioButton52", "Panel74", 221, 228, "Edit963", true, {B(206), B(214), B(217)}, Result("Panel48"),
       Result("Panel70")},
      {6, "1-4", "RadioButton49", "Panel75", 229, 236, "Edit1007", true, {B(206), B(214), E(215)}, Result("Panel16"),
       Question("5")},
      {6, "2-4", "RadioButton50", "Panel76", 237, 244, "Edit1035", true, {B(206), E(207), B(220)}, Result("Panel16"),
       Result("Panel48")},
      {6, "3-4", "RadioButton51", "Panel77", 245, 252, "Edit1071", true, {B(206), E(207), E(218)}, Result("Panel13"),
       Result("Panel48")},
      {6, "5", "RadioButton54", "Panel79", 253, 253, "Edit1111", false, {B(206), B(214), E(215), B(236)},
       Result("Panel16"), Result("Panel48")},
      {7, "1", "RadioButton37", "Panel61", 254, 260, "Edit621", true, {}, Result("Panel13"), Question("2")},
      {7, "2", "RadioButton38", "Panel62", 261, 261, "Edit648", false, {B(260)}, Question("4"), Question("3")},
      {7, "3", "RadioButton39", "Panel57", 262, 262, "Edit585", false, {B(260), B(261)}, Result("Panel60"),
       Result("Panel60")},
      {7, "4", "RadioButton40", "Panel55", 263, 265, "Edit573", false, {B(260), E(261)}, Result("Panel16"),
       Question("5")},
      {7, "5", "RadioButton42", "Panel56", 266, 266, "Edit579", false, {B(260), E(261), B(265)}, Question("1-5"),
       Result("Panel48")},
      {7, "1-5", "RadioButton41", "Panel54", 267, 272, "Edit548", false, {B(260), E(261), B(265), E(266)},
       Result("Panel48"), Result("Panel60")},
  };
  return flows;
}

Engine OpenedAt(const Flow& f) {
  Engine e;
  EXPECT_TRUE(e.startGroup(f.group));
  Press(e, f.route);
  EXPECT_EQ(e.shownQuestion(f.group), QLatin1String(f.question));
  EXPECT_EQ(e.focus(), OnRow(f.first));
  EXPECT_EQ(e.shownResult(), QString());
  return e;
}

std::string Name(const Flow& f) { return "group " + std::to_string(f.group) + " question " + f.question; }

TEST(TriageGroups6And7, QuestionsHoldTheirRowsAndControls) {
  for (const Flow& f : Flows()) {
    SCOPED_TRACE(Name(f));
    const triage::Question* q = triage::FindQuestion(f.group, QLatin1String(f.question));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->radioButton, QLatin1String(f.radio));
    EXPECT_EQ(q->panel, QLatin1String(f.panel));
    std::vector<int> rows;
    for (int n = f.first; n <= f.last; ++n) rows.push_back(n);
    EXPECT_EQ(q->rows, rows);
    for (int n : rows) {
      EXPECT_EQ(triage::RowAt(n).group, f.group);
      EXPECT_EQ(triage::RowAt(n).question, QLatin1String(f.question));
    }
    EXPECT_EQ(triage::RowAt(f.first).labelField, QLatin1String(f.firstLabel));
  }
  const triage::Group& g6 = triage::GroupAt(6);
  EXPECT_EQ(g6.panel, "Panel52");
  EXPECT_EQ(g6.numberField, "Edit817");
  EXPECT_EQ(g6.startButton, "Button6");
  EXPECT_EQ(g6.functionKey, 6);
  EXPECT_EQ(g6.tabOrder, (std::vector<QString>{"1", "2", "3", "1-3", "4", "1-4", "2-4", "3-4", "5"}));
  const triage::Group& g7 = triage::GroupAt(7);
  EXPECT_EQ(g7.panel, "Panel53");
  EXPECT_EQ(g7.numberField, "Edit569");
  EXPECT_EQ(g7.startButton, "Button7");
  EXPECT_EQ(g7.functionKey, 7);
  EXPECT_EQ(g7.tabOrder, (std::vector<QString>{"1", "2", "3", "4", "1-5", "5"}));
}

// YES on every row of a question leads where the question's flow says; every jump is made,
// whether the row is the question's last or not.
TEST(TriageGroups6And7, EnterOnAnyRowMakesTheQuestionsYesJump) {
  for (const Flow& f : Flows()) {
    for (int n = f.first; n <= f.last; ++n) {
      SCOPED_TRACE(Name(f) + ", row " + std::to_string(n));
      Engine e = OpenedAt(f);
      e.key(n, AnswerKey::Enter);
      EXPECT_EQ(e.answer(n), Answer::Yes);
      ExpectLead(e, f.group, f.yes);
    }
  }
}

// N0 down a question: each row but the last only moves the focus to the next row; the last
// row makes the question's N0 jump.
TEST(TriageGroups6And7, BackspaceDownAQuestionJumpsOnlyFromItsLastRow) {
  for (const Flow& f : Flows()) {
    SCOPED_TRACE(Name(f));
    Engine e = OpenedAt(f);
    for (int n = f.first; n < f.last; ++n) {
      e.key(n, AnswerKey::Backspace);
      EXPECT_EQ(e.answer(n), Answer::No);
      EXPECT_EQ(e.focus(), OnRow(n + 1));
      EXPECT_EQ(e.shownQuestion(f.group), QLatin1String(f.question));
      EXPECT_EQ(e.shownResult(), QString());
    }
    e.key(f.last, AnswerKey::Backspace);
    EXPECT_EQ(e.answer(f.last), Answer::No);
    ExpectLead(e, f.group, f.no);
  }
}

// The key-down order: a letter moves to the next row; from the last row back to the first
// where the question wraps, otherwise (and on a single row) the focus stays.  Esc writes
// "-" and keeps the focus on its own row, the first and the last included.
TEST(TriageGroups6And7, KeyDownOrderAndEsc) {
  for (const Flow& f : Flows()) {
    SCOPED_TRACE(Name(f));
    Engine e = OpenedAt(f);
    for (int n = f.first; n <= f.last; ++n) {
      e.key(n, AnswerKey::Other);
      EXPECT_EQ(e.answer(n), Answer::None);
      if (n < f.last)
        EXPECT_EQ(e.focus(), OnRow(n + 1));
      else
        EXPECT_EQ(e.focus(), f.wraps ? OnRow(f.first) : Stays());
    }
    for (int n : {f.first, f.last}) {
      if (n != f.last) e.key(n, AnswerKey::Backspace);
      e.key(n, AnswerKey::Esc);
      EXPECT_EQ(e.answer(n), Answer::None);
      EXPECT_EQ(e.focus(), OnRow(n));
    }
    EXPECT_EQ(e.shownQuestion(f.group), QLatin1String(f.question));
    EXPECT_EQ(e.shownResult(), QString());
  }
}

// Whole calls through the groups: the Parts' edge cases and the screening list's entries.
struct Path {
  const char* name;
  int start;  // the group whose start button is pressed; 0: the keys begin on the screening list
  std::vector<Step> steps;
  int group;
  const char* question;
  const char* result;  // "" none
  std::map<int, Answer> answers;
  Focus focus;
};

TEST(TriageGroups6And7, Paths) {
  const Answer Y = Answer::Yes, N = Answer::No;
  const std::vector<Path> paths = {
      {"screening row 3 starts group 6 at question 1", 0, {E(1), B(2), E(3)}, 6, "1", "", {{1, Y}, {2, N}, {3, Y}},
       OnRow(200)},
      {"screening rows 4, 8 and 11 start group 7", 0, {E(1), B(2), B(3), E(4)}, 7, "1", "",
       {{1, Y}, {2, N}, {3, N}, {4, Y}}, OnRow(254)},
      {"screening row 8", 0, {B(1), E(5), B(6), B(7), E(8)}, 7, "1", "", {{1, N}, {5, Y}, {6, N}, {7, N}, {8, Y}},
       OnRow(254)},
      {"screening row 11", 0, {B(1), B(5), B(9), B(10), E(11)}, 7, "1", "",
       {{1, N}, {5, N}, {9, N}, {10, N}, {11, Y}}, OnRow(254)},
      {"Esc takes back an N0 and keeps the focus on its row", 6, {B(200), B(201), X(200)}, 6, "1", "", {{201, N}},
       OnRow(200)},
      {"row 245 YES: class A", 6, {B(206), E(207), E(218), E(245)}, 6, "3-4", "Panel13",
       {{206, N}, {207, Y}, {218, Y}, {245, Y}}, OnEnd("Panel13")},
      {"N0 on the last rows of questions 1, 2, 3 and 4: class D", 6, {B(206), B(214), B(217), B(228)}, 6, "4",
       "Panel70", {{206, N}, {214, N}, {217, N}, {228, N}}, OnEnd("Panel70")},
      {"N0 down question 1 to question 2", 6, {B(200), B(201), B(202), B(203), B(204), B(205), B(206)}, 6, "2", "",
       {{200, N}, {201, N}, {202, N}, {203, N}, {204, N}, {205, N}, {206, N}}, OnRow(207)},
      {"question 2-4 opens on row 237", 6, {B(206), E(207), B(220)}, 6, "2-4", "", {{206, N}, {207, Y}, {220, N}},
       OnRow(237)},
      {"row 236 N0 opens question 5, YES there: class B", 6, {B(206), B(214), E(215), B(236), E(253)}, 6, "5",
       "Panel16", {{206, N}, {214, N}, {215, Y}, {236, N}, {253, Y}}, OnEnd("Panel16")},
      {"question 5 N0: class C", 6, {B(206), B(214), E(215), B(236), B(253)}, 6, "5", "Panel48",
       {{206, N}, {214, N}, {215, Y}, {236, N}, {253, N}}, OnEnd("Panel48")},
      {"a letter on question 5 does nothing", 6, {B(206), B(214), E(215), B(236), L(253)}, 6, "5", "",
       {{206, N}, {214, N}, {215, Y}, {236, N}}, Stays()},
      // Without the old guard the first row's YES jumps at once: the row after it is not
      // reached.
      {"row 215 YES opens question 1-4", 6, {B(206), B(214), E(215)}, 6, "1-4", "", {{206, N}, {214, N}, {215, Y}},
       OnRow(229)},
      {"question 3 YES: class D", 7, {B(260), B(261), E(262)}, 7, "3", "Panel60", {{260, N}, {261, N}, {262, Y}},
       OnEnd("Panel60")},
      {"question 3 N0: class D", 7, {B(260), B(261), B(262)}, 7, "3", "Panel60", {{260, N}, {261, N}, {262, N}},
       OnEnd("Panel60")},
      {"row 255 YES: class A", 7, {E(255)}, 7, "1", "Panel13", {{255, Y}}, OnEnd("Panel13")},
      {"N0 on rows 263 and 264 only moves down", 7, {B(260), E(261), B(263), B(264)}, 7, "4", "",
       {{260, N}, {261, Y}, {263, N}, {264, N}}, OnRow(265)},
      {"a letter on row 265 keeps the focus there", 7, {B(260), E(261), B(263), B(264), L(265)}, 7, "4", "",
       {{260, N}, {261, Y}, {263, N}, {264, N}}, Stays()},
      {"row 265 N0 opens question 5", 7, {B(260), E(261), B(265)}, 7, "5", "", {{260, N}, {261, Y}, {265, N}},
       OnRow(266)},
      {"row 272 N0: class D", 7, {B(260), E(261), B(265), E(266), B(272)}, 7, "1-5", "Panel60",
       {{260, N}, {261, Y}, {265, N}, {266, Y}, {272, N}}, OnEnd("Panel60")},
      {"row 272 YES: class C", 7, {B(260), E(261), B(265), E(266), E(272)}, 7, "1-5", "Panel48",
       {{260, N}, {261, Y}, {265, N}, {266, Y}, {272, Y}}, OnEnd("Panel48")},
      {"row 261 YES skips question 3", 7, {B(260), E(261)}, 7, "4", "", {{260, N}, {261, Y}}, OnRow(263)},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    Engine e;
    if (p.start != 0) {
      ASSERT_TRUE(e.startGroup(p.start));
    }
    Press(e, p.steps);
    EXPECT_EQ(e.openGroup(), p.group);
    EXPECT_EQ(e.shownQuestion(p.group), QLatin1String(p.question));
    EXPECT_EQ(e.shownResult(), QLatin1String(p.result));
    EXPECT_EQ(e.focus(), p.focus);
    for (int n = 1; n <= triage::kRowCount; ++n) {
      const auto it = p.answers.find(n);
      EXPECT_EQ(e.answer(n), it == p.answers.end() ? Answer::None : it->second) << "row " << n;
    }
    // One group open: only its own start button can be pressed.
    for (int g = 1; g <= triage::kGroupCount; ++g) EXPECT_EQ(e.startEnabled(g), g == p.group) << "group " << g;
  }
}

// The class of the result is the one the call is saved with; its end button takes the focus.
TEST(TriageGroups6And7, ResultsCarryTheirClassAndEndButton) {
  const struct {
    int group;
    std::vector<Step> steps;
    const char *cls, *endButton;
  } cases[] = {
      {6, {E(200)}, "A", "Button9"},
      {6, {B(206), B(214), E(215), E(229)}, "B", "Button16"},
      {6, {B(206), B(214), B(217), E(221)}, "C", "Button35"},
      {6, {B(206), B(214), B(217), B(228)}, "D", "Button38"},
      {7, {E(254)}, "A", "Button9"},
      {7, {B(260), E(261), E(263)}, "B", "Button16"},
      {7, {B(260), E(261), B(265), B(266)}, "C", "Button35"},
      {7, {B(260), B(261), E(262)}, "D", "Button37"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("group ") + std::to_string(c.group) + " class " + c.cls);
    Engine e;
    ASSERT_TRUE(e.startGroup(c.group));
    Press(e, c.steps);
    EXPECT_EQ(e.triageClass(), QLatin1String(c.cls));
    ASSERT_EQ(e.focus().kind, Focus::EndButton);
    const triage::ResultPanel* r = triage::FindResult(e.focus().result);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->endButton, QLatin1String(c.endButton));
  }
}

// Group 4's question 7 (a patient under five) hands the call to group 6: group 4 is reset,
// its YES on row 147 included, group 6 opens at question 1, and the call is saved with the
// screening answers and group 6's alone.
TEST(TriageGroups6And7, Group4Row147HandsTheCallToGroup6) {
  if (!triage::FindQuestion(4, QStringLiteral("7"))) GTEST_SKIP() << "group 4's questions are not in the tables";
  Engine e;
  Press(e, {B(1), B(5), B(9), E(10)});  // the screening list starts group 4
  ASSERT_EQ(e.openGroup(), 4);
  Press(e, {E(140)});
  ASSERT_EQ(e.shownQuestion(4), "7");
  Press(e, {E(147)});
  EXPECT_EQ(e.openGroup(), 6);
  EXPECT_EQ(e.shownQuestion(6), "1");
  EXPECT_EQ(e.focus(), OnRow(200));
  EXPECT_TRUE(e.resetShown());
  for (int n = 140; n <= 173; ++n) EXPECT_EQ(e.answer(n), Answer::None) << "row " << n;
  for (int g = 1; g <= triage::kGroupCount; ++g) EXPECT_EQ(e.startEnabled(g), g == 6) << "group " << g;
  Press(e, {B(200), E(201)});
  EXPECT_EQ(e.shownResult(), "Panel13");
  EXPECT_EQ(e.triageClass(), "A");
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 9, 10, 5, 200, 201}));
}

}  // namespace
