// Group 3 (children under five): each question's YES and N0, the rows without a key-down
// move, Esc and letters, driven through the engine with the real tables.
#include "tests/triage/questionnaire_paths.h"

namespace {

using triagepaths::Path;

// clang-format off
const Path kPaths[] = {
  // name, steps, open group, question, result, end button, class, focus, answers
  {"the start opens question 1 on row 82", "S3", 3, "1", "", "", "", "first", ""},
  {"screening row 2 opens group 3", "E1 E2", 3, "1", "", "", "", "first", "1Y 2Y"},
  {"YES on row 82 is class A", "S3 E82", 3, "1", "Panel13", "Button9", "A", "end", "82Y"},
  // No guard: a YES above the last row jumps like the last row's.
  {"YES on a middle row of question 1 is class A", "S3 B82 E84", 3, "1", "Panel13", "Button9", "A", "end", "82N 84Y"},
  {"YES on the last row of question 1 is class A", "S3 E88", 3, "1", "Panel13", "Button9", "A", "end", "88Y"},
  {"N0 above the last row only moves down", "S3 B82 B83 B84 B85 B86 B87", 3, "1", "", "", "", "R88",
   "82N 83N 84N 85N 86N 87N"},
  {"N0 on row 88 opens question 2 on row 89", "S3 B82 B83 B84 B85 B86 B87 B88", 3, "2", "", "", "", "R89",
   "82N 83N 84N 85N 86N 87N 88N"},
  {"N0 on the last rows of questions 1, 2, 3, 4 ends on D2", "S3 B88 B96 B98 B109", 3, "4", "Panel15", "Button14", "D2",
   "end", "88N 96N 98N 109N"},
  {"Esc on the first row clears it and keeps the focus", "S3 B82 X82", 3, "1", "", "", "", "R82", ""},
  {"Esc on the last row keeps the focus there", "S3 B88 Q1 X88", 3, "1", "", "", "", "R88", ""},
  {"after Esc the row answers again", "S3 B82 X82 E82", 3, "1", "Panel13", "Button9", "A", "end", "82Y"},
  {"a letter moves one row down and answers nothing", "S3 L82", 3, "1", "", "", "", "R83", ""},
  {"a letter on the last row moves to the first", "S3 B82 L88", 3, "1", "", "", "", "R82", "82N"},
  {"a letter on row 137 does nothing", "S3 Q5 L137", 3, "5", "", "", "", "-", ""},
  {"a letter on row 139 does nothing", "S3 Q1-6 L139", 3, "1-6", "", "", "", "-", ""},
  {"question 1-4 opens on its top row 110", "S3 Q1-4", 3, "1-4", "", "", "", "R110", ""},
  {"YES on question 2 opens 1-3", "S3 Q2 E92", 3, "1-3", "", "", "", "R99", "92Y"},
  {"N0 on question 2's last row opens 3", "S3 Q2 B96", 3, "3", "", "", "", "R97", "96N"},
  {"YES on row 97 opens 1-4", "S3 B88 B96 E97", 3, "1-4", "", "", "", "R110", "88N 96N 97Y"},
  {"YES on question 3's last row opens 1-4", "S3 Q3 E98", 3, "1-4", "", "", "", "R110", "98Y"},
  {"YES on question 1-3 opens 3-4", "S3 Q1-3 E99", 3, "3-4", "", "", "", "R128", "99Y"},
  {"N0 on question 1-3's last row opens 2-4", "S3 Q1-3 B100", 3, "2-4", "", "", "", "R119", "100N"},
  {"YES on question 4 is C", "S3 Q4 E105", 3, "4", "Panel58", "Button31", "C", "end", "105Y"},
  {"YES on question 1-4 is C", "S3 Q1-4 E113", 3, "1-4", "Panel58", "Button31", "C", "end", "113Y"},
  {"N0 on row 118 opens question 5", "S3 Q1-4 B118", 3, "5", "", "", "", "R137", "118N"},
  {"YES on question 2-4 is B", "S3 Q2-4 E121", 3, "2-4", "Panel16", "Button16", "B", "end", "121Y"},
  {"N0 on question 2-4's last row is C", "S3 Q2-4 B127", 3, "2-4", "Panel58", "Button31", "C", "end", "127N"},
  {"YES on question 3-4 is B", "S3 Q3-4 E130", 3, "3-4", "Panel16", "Button16", "B", "end", "130Y"},
  {"N0 on question 3-4's last row is C", "S3 Q3-4 B136", 3, "3-4", "Panel58", "Button31", "C", "end", "136N"},
  {"YES on row 137 opens question 1-6", "S3 Q5 E137", 3, "1-6", "", "", "", "R139", "137Y"},
  {"N0 on row 137 opens question 6", "S3 Q5 B137", 3, "6", "", "", "", "R138", "137N"},
  {"YES on row 138 is C", "S3 Q6 E138", 3, "6", "Panel58", "Button31", "C", "end", "138Y"},
  {"N0 on row 138 is D1", "S3 Q6 B138", 3, "6", "Panel41", "Button22", "D1", "end", "138N"},
  {"YES on row 139 is B", "S3 Q1-6 E139", 3, "1-6", "Panel16", "Button16", "B", "end", "139Y"},
  {"N0 on row 139 is C", "S3 Q1-6 B139", 3, "1-6", "Panel58", "Button31", "C", "end", "139N"},
  {"the longest way to D1 keeps every answer on the way",
   "S3 B88 B96 E97 B118 B137 B138", 3, "6", "Panel41", "Button22", "D1", "end", "88N 96N 97Y 118N 137N 138N"},
  {"the way through 2, 1-3 and 3-4 to B", "S3 B88 E90 E100 E128", 3, "3-4", "Panel16", "Button16", "B", "end",
   "88N 90Y 100Y 128Y"},
  {"F9 over a result clears the group and the result", "E1 E2 E82 F9", 0, "", "", "", "", "-", "1Y 2Y"},
};
// clang-format on

TEST(TriageGroup3, EveryPathEndsWhereThePartSays) {
  // Run gives each path a new engine, so the entries do not depend on their order. A failed check
  // is reported under the path's name and the loop goes on, since even a fatal assertion only
  // leaves the helper it stands in. For example, "S3 B88 E90 E100 E128" goes from question 1 to 2,
  // 1-3 and 3-4, where YES on row 128 must show Panel16 with class B and the focus on Button16.
  for (const Path& p : kPaths) triagepaths::Run(p);
}

// The expected moves are worked out from the rows in the question tables, with a new engine for
// each row. Question 1 has the seven rows 82 to 88: from row 88, index 6, the next index is 7 % 7
// = 0, which is row 82 again. Questions 5, 6 and 1-6 have one row each, so there the focus must
// stay unset. The helper expects every question of several rows to wrap, so it suits only groups
// where that holds.
TEST(TriageGroup3, ALetterMovesDownTheQuestionOrStaysOnASingleRow) { triagepaths::CheckKeyDownMoves(3); }

TEST(TriageGroup3, TheAnswersOfThePathAreSavedAfterTheScreening) {
  triage::Engine e;
  // Group 3 is opened by YES on screening row 2 instead of by its start button, because "S3" would
  // leave rows 1 and 2 without answers to save. From row 88 on, the keys follow the table's way
  // through 2, 1-3 and 3-4 to B.
  triagepaths::Drive(e, QStringLiteral("E1 E2 B88 E90 E100 E128"));
  // Comparing vectors checks the order as well as the rows: the screening rows 1 and 2 come first,
  // then the group's rows. The N0 on row 88 is saved like the YES answers, while rows passed over,
  // such as 82 to 87, must not appear.
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 2, 88, 90, 100, 128}));
}

}  // namespace
