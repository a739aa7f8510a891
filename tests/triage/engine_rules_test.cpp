// The questionnaire's general rules, whatever the group: one group open at a time, the
// F9 reset, the result's back button, the cancel, one result at a time and the clearing
// after a saved call.
#include <gtest/gtest.h>

#include "tests/triage/triage_paths.h"

namespace {

using triage::Answer;
using triage::AnswerKey;
using triage::Engine;
using triage::Focus;
using triagetest::Path;

const Path kPaths[] = {
    // A start button (or its key) is refused while another group is open.
    {"F2 while group 1 is open", "F1 12B F2", 1, "1", "", -1, "12N"},
    {"screening YES while group 2 is open", "F2 47B 9E", 2, "1", "", 10, "9Y 47N"},
    {"the open group's own button opens question 1 again", "F2 47E F2", 2, "1", "", 47, "47Y"},
    // A key on a row of a group that is not open does nothing.
    {"a key on a closed group's row", "F1 54E", 1, "1", "", -1, ""},
    {"a key on a closed group's row after a jump away", "F1 14E 12E", 2, "2", "", -1, ""},
    // A radio button of a question that does not exist, or with no group open, is ignored.
    {"a question the group lacks", "F2 47B q7", 2, "1", "", -1, "47N"},
    {"a radio button with no group open", "1B q2", 0, "", "", -1, "1N"},
    // The F9 reset: the group's answers, the group, the result; the screening answers stay.
    {"F9 closes the group and clears its answers", "1B 5B 9E 18B 20B R", 0, "", "", -1, "1N 5N 9Y"},
    {"F9 hides the result on show", "F1 q2 19E R", 0, "", "", -1, ""},
    {"F9 with no group open", "1B R", 0, "", "", -1, "1N"},
    {"after F9 any group may start", "F1 18B R F2", 2, "1", "", 47, ""},
    {"after F9 the group starts at question 1 again", "F1 18B R F1", 1, "1", "", 12, ""},
    // Back on a result: the group and its answers stay, the focus is not set.
    {"back leaves the group and its answers", "F1 q2 19B 20E H", 1, "2", "", -1, "19N 20Y"},
    {"after back the same YES shows the result again", "F1 q2 20E H 20E", 1, "2", "Panel13", 0, "20Y"},
    // One result at a time: the later one replaces the earlier.
    {"a later result replaces the earlier", "F1 q7 46B H 46E", 1, "7", "Panel17", 0, "46Y"},
    {"A, then F9, then C: only C", "F1 q2 19E R F1 q7 46E", 1, "7", "Panel17", 0, "46Y"},
    // The cancel clears the screening answers only.
    {"the cancel keeps the group, its answers and the result", "1B 5E 6E 47E 54E C", 2, "2", "Panel13", -1, "47Y 54Y"},
};

class EngineRules : public ::testing::TestWithParam<Path> {};

TEST_P(EngineRules, EndsWhereTheRulesSay) { triagetest::ExpectPath(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Triage, EngineRules, ::testing::ValuesIn(kPaths));

TEST(EngineRules, StartButtonsAreRefusedWhileAnotherGroupIsOpen) {
  Engine e;
  ASSERT_TRUE(e.startGroup(1));
  for (int g = 2; g <= triage::kGroupCount; ++g) {
    EXPECT_FALSE(e.startEnabled(g)) << g;
    EXPECT_FALSE(e.startGroup(g)) << g;
    EXPECT_EQ(e.openGroup(), 1);
  }
  EXPECT_TRUE(e.startEnabled(1));
  EXPECT_FALSE(e.startGroup(0));
  EXPECT_FALSE(e.startGroup(8));
}

TEST(EngineRules, TheClassIsTheShownResultsOwn) {
  // A urgent answer followed by the reset and a milder result saves the milder one shown,
  // never the urgent one left behind.
  Engine e;
  triagetest::Run(e, QStringLiteral("F1 q2 19E"));
  EXPECT_EQ(e.triageClass(), QStringLiteral("A"));
  triagetest::Run(e, QStringLiteral("R F1 q7 46E"));
  EXPECT_EQ(e.triageClass(), QStringLiteral("C"));
  triagetest::Run(e, QStringLiteral("H"));
  EXPECT_EQ(e.triageClass(), QString());
}

TEST(EngineRules, SaveOrderIsScreeningThenTheGroupsRowsAscending) {
  Engine e;
  // Answered out of order: row 3 before row 1, group rows from the bottom up.
  triagetest::Run(e, QStringLiteral("3B 1B 5E 6E 52B q6 75B 72B q1 47B"));
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 3, 6, 5, 47, 52, 72, 75}));
  // Unanswered by Esc: not saved.
  triagetest::Run(e, QStringLiteral("52X"));
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 3, 6, 5, 47, 72, 75}));
}

TEST(EngineRules, NoAnswersNoRows) {
  Engine e;
  EXPECT_TRUE(e.answeredRowsInSaveOrder().empty());
  EXPECT_EQ(e.triageClass(), QString());
}

TEST(EngineRules, ClearAfterSaveLeavesTheScreenForTheNextCall) {
  Engine e;
  triagetest::Run(e, QStringLiteral("1B 5E 6E 47E 54E"));
  ASSERT_EQ(e.shownResult(), QStringLiteral("Panel13"));
  e.clearAfterSave();
  EXPECT_EQ(e.openGroup(), 0);
  EXPECT_EQ(e.shownResult(), QString());
  EXPECT_FALSE(e.resetShown());
  EXPECT_EQ(triagetest::AnswersOf(e), "");
  for (int g = 1; g <= triage::kGroupCount; ++g) EXPECT_TRUE(e.startEnabled(g)) << g;
  // The next call starts like the first.
  triagetest::Run(e, QStringLiteral("1B 5B 9E"));
  EXPECT_EQ(e.openGroup(), 1);
  EXPECT_EQ(e.shownQuestion(1), QStringLiteral("1"));
}

TEST(EngineRules, AnswerTexts) {
  EXPECT_EQ(triage::AnswerText(Answer::None), QStringLiteral("-"));
  EXPECT_EQ(triage::AnswerText(Answer::Yes), QStringLiteral("YES"));
  EXPECT_EQ(triage::AnswerText(Answer::No), QStringLiteral("N0"));  // the digit zero
  EXPECT_NE(triage::AnswerText(Answer::No), QStringLiteral("NO"));
}

TEST(EngineRules, KeysOutsideTheRowsAreIgnored) {
  Engine e;
  for (int row : {0, -1, triage::kRowCount + 1}) {
    e.key(row, AnswerKey::Enter);
    EXPECT_EQ(e.focus().kind, Focus::Unchanged);
  }
  EXPECT_EQ(triagetest::AnswersOf(e), "");
}

}  // namespace
