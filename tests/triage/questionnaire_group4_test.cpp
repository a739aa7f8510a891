// Group 4 (under treatment at a clinic): each question's YES and N0, and question 7
// (row 147), which leaves the group for group 6 or group 5 after clearing group 4.
#include "tests/triage/questionnaire_paths.h"

namespace {

using triagepaths::Path;

// clang-format off
const Path kPaths[] = {
  // name, steps, open group, question, result, end button, class, focus, answers
  {"the start opens question 1 on row 140", "S4", 4, "1", "", "", "", "R140", ""},
  {"screening row 10 opens group 4", "B1 E5 B9 E10", 4, "1", "", "", "", "R140", "1N 5Y 9N 10Y"},
  // No guard: a YES above the last row jumps like the last row's.
  {"YES on row 140 opens question 7 on row 147", "S4 E140", 4, "7", "", "", "", "R147", "140Y"},
  {"YES on row 146 opens question 7", "S4 B140 E146", 4, "7", "", "", "", "R147", "140N 146Y"},
  {"N0 above the last row only moves down", "S4 B140 B141", 4, "1", "", "", "", "R142", "140N 141N"},
  {"N0 on row 146 opens question 2", "S4 B146", 4, "2", "", "", "", "R148", "146N"},
  {"a letter on row 147 does nothing", "S4 Q7 L147", 4, "7", "", "", "", "-", ""},
  {"Esc on row 147 keeps the focus there", "S4 Q7 X147", 4, "7", "", "", "", "R147", ""},
  {"a letter on row 140 moves one row down", "S4 L140", 4, "1", "", "", "", "R141", ""},
  {"a letter on row 146 moves to row 140", "S4 L146", 4, "1", "", "", "", "R140", ""},
  {"Esc on a row clears it and keeps the focus", "S4 Q5 B158 X158", 4, "5", "", "", "", "R158", ""},
  {"N0 on row 147 opens group 5 with group 4 cleared", "S4 B140 E146 B147", 5, "1", "", "", "", "R174", ""},
  {"YES on question 2 is A", "S4 Q2 E148", 4, "2", "Panel13", "Button9", "A", "end", "148Y"},
  {"N0 on row 152 opens question 3", "S4 Q2 B152", 4, "3", "", "", "", "R153", "152N"},
  {"YES on row 153 opens question 5, past 4", "S4 Q3 E153", 4, "5", "", "", "", "R158", "153Y"},
  {"N0 on row 154 opens question 4", "S4 Q3 B154", 4, "4", "", "", "", "R155", "154N"},
  {"YES on question 4 opens question 5", "S4 Q4 E156", 4, "5", "", "", "", "R158", "156Y"},
  {"N0 on row 157 is D", "S4 Q4 B157", 4, "4", "Panel26", "Button27", "D", "end", "157N"},
  {"YES on question 5 is A", "S4 Q5 E160", 4, "5", "Panel13", "Button9", "A", "end", "160Y"},
  {"N0 on row 164 opens question 6", "S4 Q5 B164", 4, "6", "", "", "", "R165", "164N"},
  {"YES on question 6 is B", "S4 Q6 E170", 4, "6", "Panel16", "Button16", "B", "end", "170Y"},
  {"N0 on row 173 is C", "S4 Q6 B173", 4, "6", "Panel17", "Button18", "C", "end", "173N"},
  {"N0 on the last rows of questions 1 to 4 ends on D", "S4 B146 B152 B154 B157", 4, "4", "Panel26", "Button27", "D",
   "end", "146N 152N 154N 157N"},
  {"the way through 3, 5 and 6 to C", "S4 B146 B152 E154 B164 B173", 4, "6", "Panel17", "Button18", "C", "end",
   "146N 152N 154Y 164N 173N"},
  {"from the screening through row 147 into group 5 to A", "B1 E5 B9 E10 E140 B147 E174", 5, "1", "Panel13",
   "Button9", "A", "end", "1N 5Y 9N 10Y 174Y"},
};
// clang-format on

TEST(TriageGroup4, EveryPathEndsWhereThePartSays) {
  for (const Path& p : kPaths) triagepaths::Run(p);
}

TEST(TriageGroup4, ALetterMovesDownTheQuestionOrStaysOnASingleRow) { triagepaths::CheckKeyDownMoves(4); }

// Row 147 leaves through the reset: group 4's answers are gone and only the screening and
// the new group's answers are saved.
TEST(TriageGroup4, OnlyTheGroupReachedThroughRow147IsSaved) {
  triage::Engine e;
  triagepaths::Drive(e, QStringLiteral("B1 E5 B9 E10 B140 E141 B147 E174"));
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 9, 10, 5, 174}));
  EXPECT_EQ(e.triageClass(), QStringLiteral("A"));
}

TEST(TriageGroup4, YesOnRow147OpensGroup6AtQuestion1) {
  if (triage::FindQuestion(6, QStringLiteral("1")) == nullptr) GTEST_SKIP() << "group 6's questions are not in the tables";
  triagepaths::Run({"YES on row 147 opens group 6 with group 4 cleared", "S4 E140 E147", 6, "1", "", "", "", "first", ""});
  triagepaths::Run({"after the screening", "B1 E5 B9 E10 B146 Q7 E147", 6, "1", "", "", "", "first", "1N 5Y 9N 10Y"});
}

}  // namespace
