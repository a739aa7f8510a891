// Group 1 (children over five and adults without risk factors): each question's YES and
// N0, the hand-over to group 2 at its question 2, and the rows' own keys.
#include <gtest/gtest.h>

#include "tests/triage/triage_paths.h"

namespace {

using triagetest::Path;

// Plays key sequences through group 1 and compares the state the engine ends in. Each record holds
// a name, the keys, then the expected open group, question, result panel, focused row and answers.
// In the keys, F1 starts the group, q2 picks question 2, and a row number followed by E, B, X or o
// presses YES, N0, Esc or a letter there. Focus 0 goes with a result on show, and -1 means the
// focus was not set. ExpectPath checks each record as its own case, while the last test reads the
// triage class instead.
const Path kPaths[] = {
    {"start opens question 1", "F1", 1, "1", "", 12, ""},
    {"from the screening list", "1B 5B 9E", 1, "1", "", 12, "1N 5N 9Y"},
    // Question 1: any YES resets group 1 and goes on in group 2 at question 2.
    {"q1 YES on row 14 leaves for group 2", "F1 12B 13B 14E", 2, "2", "", 54, ""},
    {"q1 YES on its last row", "F1 18E", 2, "2", "", 54, ""},
    {"q1 YES keeps the screening answers", "1B 5B 9E 12E", 2, "2", "", 54, "1N 5N 9Y"},
    {"q1 YES then A in group 2", "1B 5B 9E 14E 54E", 2, "2", "Panel13", 0, "1N 5N 9Y 54Y"},
    {"q1 N0 moves down one row", "F1 12B 13B 14B 15B 16B 17B", 1, "1", "", 18, "12N 13N 14N 15N 16N 17N"},
    {"q1 N0 on the last row opens q2", "F1 12B 18B", 1, "2", "", 19, "12N 18N"},
    {"q1 Esc keeps the focus on the row", "F1 18X", 1, "1", "", 18, ""},
    {"q1 Esc clears an answer", "F1 12B 13B 12X", 1, "1", "", 12, "13N"},
    // Question 2.
    {"q2 YES is A", "F1 q2 20E", 1, "2", "Panel13", 0, "20Y"},
    {"q2 YES on its last row is A", "F1 q2 23E", 1, "2", "Panel13", 0, "23Y"},
    {"q2 N0 before the last row", "F1 q2 19B", 1, "2", "", 20, "19N"},
    {"q2 N0 on the last row opens q3", "F1 q2 23B", 1, "3", "", 24, "23N"},
    // Question 3.
    {"q3 YES opens q4", "F1 q3 24E", 1, "4", "", 26, "24Y"},
    {"q3 YES on its last row opens q4", "F1 q3 25E", 1, "4", "", 26, "25Y"},
    {"q3 N0 on its last row opens q1-4", "F1 q3 25B", 1, "1-4", "", 29, "25N"},
    // Question 4.
    {"q4 YES opens q5", "F1 q4 27E", 1, "5", "", 32, "27Y"},
    {"q4 N0 on its last row is D1", "F1 q4 26B 27B 28B", 1, "4", "Panel14", 0, "26N 27N 28N"},
    // Question 1-4.
    {"q1-4 YES is D1", "F1 q1-4 29E", 1, "1-4", "Panel14", 0, "29Y"},
    {"q1-4 N0 on its last row is D2", "F1 q1-4 31B", 1, "1-4", "Panel15", 0, "31N"},
    // Question 5: row 35 is the fourth row (label field Edit118).
    {"q5 YES on row 35 is A", "F1 q5 35E", 1, "5", "Panel13", 0, "35Y"},
    {"q5 a letter on row 33 moves to row 34", "F1 q5 33o", 1, "5", "", 34, ""},
    {"q5 key-down from row 35 goes to row 36", "F1 q5 35B", 1, "5", "", 36, "35N"},
    {"q5 N0 on its last row opens q6", "F1 q5 36B", 1, "6", "", 37, "36N"},
    // Question 6.
    {"q6 YES is B", "F1 q6 41E", 1, "6", "Panel16", 0, "41Y"},
    {"q6 key-down from the last row wraps", "F1 q6 45o", 1, "6", "", 37, ""},
    {"q6 N0 on its last row opens q7", "F1 q6 45B", 1, "7", "", 46, "45N"},
    // Question 7: one row, no key-down move.
    {"q7 YES is C", "F1 q7 46E", 1, "7", "Panel17", 0, "46Y"},
    {"q7 N0 is D1", "F1 q7 46B", 1, "7", "Panel14", 0, "46N"},
    {"q7 a letter leaves the focus where it is", "F1 q7 46o", 1, "7", "", -1, ""},
    {"q7 Esc", "F1 q7 46B H 46X", 1, "7", "", 46, ""},
    // The whole group by its N0 answers: 1 → 2 → 3 → 1-4 → D2.
    {"N0 through q1, q2, q3 and q1-4", "F1 18B 23B 25B 31B", 1, "1-4", "Panel15", 0, "18N 23N 25N 31N"},
    {"N0 through to q7, then C", "F1 18B 23B 24E 28E 36B 45B 46E", 1, "7", "Panel17", 0, "18N 23N 24Y 28Y 36N 45N 46Y"},
};

class Group1Paths : public ::testing::TestWithParam<Path> {};

// A question moves on by its last row alone when the answer is N0, whether or not the rows above
// were answered: "F1 18B 23B" reaches question 3 with just rows 18 and 23 held. A YES acts at once
// from the row it is given on.
TEST_P(Group1Paths, EndsWhereThePartSays) { triagetest::ExpectPath(GetParam()); }

// Cases are named by their position in kPaths, so a record inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Triage, Group1Paths, ::testing::ValuesIn(kPaths));

// Panel numbers do not follow the order of the classes: A is Panel13, D1 is Panel14, D2 is
// Panel15, B is Panel16 and C is Panel17. The paths above check the panel, this test the letter
// that goes with it.
TEST(Group1, ResultClassesOfItsPanels) {
  struct Case {
    const char* keys;
    const char* cls;
  };
  for (const Case& c : {Case{"F1 q2 19E", "A"}, Case{"F1 q6 37E", "B"}, Case{"F1 q7 46E", "C"}, Case{"F1 q7 46B", "D1"},
                        Case{"F1 q1-4 31B", "D2"}}) {
    // A fresh engine for each case keeps the open group, answers and result of the previous one
    // from deciding this class.
    triage::Engine e;
    triagetest::Run(e, QString::fromUtf8(c.keys));
    EXPECT_EQ(e.triageClass().toStdString(), c.cls) << c.keys;
  }
}

}  // namespace
