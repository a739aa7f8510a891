// Group 5 (risk factors, under treatment at a clinic): each question's YES and N0, Esc
// and letters, driven through the engine with the real tables.
#include "tests/triage/questionnaire_paths.h"

namespace {

using triagepaths::Path;

// clang-format off
const Path kPaths[] = {
  // name, steps, open group, question, result, end button, class, focus, answers
  {"the start opens question 1 on row 174", "S5", 5, "1", "", "", "", "R174", ""},
  {"screening row 7 opens group 5", "B1 E5 B6 E7", 5, "1", "", "", "", "R174", "1N 5Y 6N 7Y"},
  {"YES on row 174 is A", "S5 E174", 5, "1", "Panel13", "Button9", "A", "end", "174Y"},
  // No guard: a YES above the last row jumps like the last row's.
  {"YES on row 177 is A", "S5 B174 E177", 5, "1", "Panel13", "Button9", "A", "end", "174N 177Y"},
  {"YES on row 178 is A", "S5 E178", 5, "1", "Panel13", "Button9", "A", "end", "178Y"},
  {"N0 above the last row only moves down", "S5 B174 B175 B176 B177", 5, "1", "", "", "", "R178",
   "174N 175N 176N 177N"},
  {"N0 on row 178 opens question 2", "S5 B178", 5, "2", "", "", "", "R179", "178N"},
  {"YES on row 179 opens question 4, past 3", "S5 Q2 E179", 5, "4", "", "", "", "R184", "179Y"},
  {"YES on row 180 opens question 4", "S5 Q2 E180", 5, "4", "", "", "", "R184", "180Y"},
  {"N0 on row 180 opens question 3", "S5 Q2 B180", 5, "3", "", "", "", "R181", "180N"},
  {"YES on question 3 opens question 4", "S5 Q3 E182", 5, "4", "", "", "", "R184", "182Y"},
  {"N0 on row 183 is D", "S5 Q3 B183", 5, "3", "Panel70", "Button38", "D", "end", "183N"},
  {"YES on question 4 is A", "S5 Q4 E187", 5, "4", "Panel13", "Button9", "A", "end", "187Y"},
  {"N0 on row 190 opens question 5", "S5 Q4 B190", 5, "5", "", "", "", "R191", "190N"},
  {"YES on question 5 is B", "S5 Q5 E195", 5, "5", "Panel16", "Button16", "B", "end", "195Y"},
  {"N0 on row 199 is C", "S5 Q5 B199", 5, "5", "Panel48", "Button35", "C", "end", "199N"},
  {"Esc clears the row and keeps the focus", "S5 B176 X176", 5, "1", "", "", "", "R176", ""},
  {"after Esc the row answers again", "S5 B176 X176 B176", 5, "1", "", "", "", "R177", "176N"},
  {"a letter moves one row down and answers nothing", "S5 L174", 5, "1", "", "", "", "R175", ""},
  {"a letter on the last row moves to the first", "S5 L178", 5, "1", "", "", "", "R174", ""},
  {"the way through 2, 3 and 4 to D", "S5 B178 B180 B183", 5, "3", "Panel70", "Button38", "D", "end",
   "178N 180N 183N"},
  {"the way through 2, 3, 4 and 5 to C", "S5 B178 B180 E181 B190 B199", 5, "5", "Panel48", "Button35", "C", "end",
   "178N 180N 181Y 190N 199N"},
};
// clang-format on

TEST(TriageGroup5, EveryPathEndsWhereThePartSays) {
  for (const Path& p : kPaths) triagepaths::Run(p);
}

TEST(TriageGroup5, ALetterMovesDownTheQuestionOrStaysOnASingleRow) { triagepaths::CheckKeyDownMoves(5); }

}  // namespace
