// Group 2 (children over five and adults with risk factors): each question's YES and N0,
// the hand-over to group 1 at its question 2, and the rows' own keys.
#include <gtest/gtest.h>

#include "tests/triage/triage_paths.h"

namespace {

using triagetest::Path;

// Each entry holds a name, the keys, then the state expected after them: open group, question,
// result panel, row reached and answers. The row is 0 exactly where a panel is expected. In "1B 5E
// 6E 47E 54E", N0 on row 1 and YES on rows 5 and 6 open group 2 at row 47, YES there opens
// question 2 at row 54, and YES there ends on Panel13. The entries that leave for group 1 expect
// group 2's answers gone, even an earlier 47Y, but the screening answers kept.
const Path kPaths[] = {
    {"start opens question 1", "F2", 2, "1", "", 47, ""},
    {"from the screening list", "1B 5E 6E", 2, "1", "", 47, "1N 5Y 6Y"},
    // Question 1.
    {"q1 YES on its first row opens q2", "F2 47E", 2, "2", "", 54, "47Y"},
    {"q1 YES on its last row opens q2", "F2 53E", 2, "2", "", 54, "53Y"},
    {"q1 N0 moves down one row", "F2 47B 48B 49B 50B 51B 52B", 2, "1", "", 53, "47N 48N 49N 50N 51N 52N"},
    {"q1 N0 on row 53 leaves for group 1 q2", "F2 47B 53B", 1, "2", "", 19, ""},
    {"q1 N0 on row 53 after a YES in q1", "F2 47E q1 53B", 1, "2", "", 19, ""},
    {"q1 N0 on row 53 keeps the screening answers", "1B 5E 6E 53B", 1, "2", "", 19, "1N 5Y 6Y"},
    {"q1 Esc on the first row", "F2 47B 47X", 2, "1", "", 47, ""},
    {"q1 Esc on the last row", "F2 53X", 2, "1", "", 53, ""},
    {"q1 Esc, then the row is answered again", "F2 47X 47E", 2, "2", "", 54, "47Y"},
    {"q1 a letter on the last row goes to the first", "F2 53o", 2, "1", "", 47, ""},
    // Question 2.
    {"q2 YES is A", "F2 q2 56E", 2, "2", "Panel13", 0, "56Y"},
    {"q2 key-down runs 56, 57, 58", "F2 q2 56B 57B", 2, "2", "", 58, "56N 57N"},
    {"q2 N0 on its last row opens q3", "F2 q2 58B", 2, "3", "", 59, "58N"},
    // Question 3.
    {"q3 YES opens q4", "F2 q3 59E", 2, "4", "", 61, "59Y"},
    {"q3 N0 on its last row opens q1-4", "F2 q3 60B", 2, "1-4", "", 64, "60N"},
    {"q3 YES on its last row opens q4", "F2 q3 60E", 2, "4", "", 61, "60Y"},
    // Question 4.
    {"q4 YES opens q5", "F2 q4 62E", 2, "5", "", 67, "62Y"},
    {"q4 N0 on its last row is D2", "F2 q4 63B", 2, "4", "Panel15", 0, "63N"},
    // Question 1-4.
    {"q1-4 YES is D1 of group 2", "F2 q1-4 65E", 2, "1-4", "Panel27", 0, "65Y"},
    {"q1-4 N0 on its last row is D2", "F2 q1-4 66B", 2, "1-4", "Panel15", 0, "66N"},
    // Question 5: row 70's label field is Edit199, between Edit187 and Edit188.
    {"q5 key-down from row 69 goes to row 70", "F2 q5 69B", 2, "5", "", 70, "69N"},
    {"q5 YES is A", "F2 q5 70E", 2, "5", "Panel13", 0, "70Y"},
    {"q5 N0 on its last row opens q6", "F2 q5 71B", 2, "6", "", 72, "71N"},
    {"opening q5 keeps earlier answers", "F2 47E 58B q5", 2, "5", "", 67, "47Y 58N"},
    // Question 6: ten rows, the last (row 81) on Edit1122.
    {"q6 YES is B", "F2 q6 81E", 2, "6", "Panel16", 0, "81Y"},
    {"q6 key-down from row 80 goes to row 81", "F2 q6 80B", 2, "6", "", 81, "80N"},
    {"q6 N0 on its last row is C", "F2 q6 81B", 2, "6", "Panel58", 0, "81N"},
    // The issue's call: N0 on row 1, YES on rows 5 and 6, a YES in q1 and in q2.
    {"a whole call to class A", "1B 5E 6E 47E 54E", 2, "2", "Panel13", 0, "1N 5Y 6Y 47Y 54Y"},
    {"q2 → q3 → q1-4 → D2", "F2 q2 58B 60B 66B", 2, "1-4", "Panel15", 0, "58N 60N 66N"},
};

class Group2Paths : public ::testing::TestWithParam<Path> {};

// Every entry runs as a test of its own, so one failing path does not hide the others.
TEST_P(Group2Paths, EndsWhereThePartSays) { triagetest::ExpectPath(GetParam()); }

// Without a name generator the tests are numbered by position in the table, so inserting an entry
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Triage, Group2Paths, ::testing::ValuesIn(kPaths));

TEST(Group2, TheIssuesCallIsClassAAndSavesItsAnswersInOrder) {
  triage::Engine e;
  triagetest::Run(e, QStringLiteral("1B 5E 6E 47E 54E"));
  EXPECT_EQ(e.triageClass(), QStringLiteral("A"));
  // Row 6 comes before row 5 although it was answered later, so the save order is neither the row
  // order nor simply the key order. The extra parentheses keep the macro from splitting the list
  // at its commas.
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 6, 5, 47, 54}));
}

// The path table names panels but no classes, so the class is checked here, once for each of the
// five results.
TEST(Group2, ResultClassesOfItsPanels) {
  struct Case {
    const char* keys;
    const char* cls;
  };
  for (const Case& c : {Case{"F2 q5 67E", "A"}, Case{"F2 q6 72E", "B"}, Case{"F2 q6 81B", "C"}, Case{"F2 q1-4 64E", "D1"},
                        Case{"F2 q4 63B", "D2"}}) {
    // A new engine for each case keeps the last case's answers and result out of the next.
    triage::Engine e;
    triagetest::Run(e, QString::fromUtf8(c.keys));
    EXPECT_EQ(e.triageClass().toStdString(), c.cls) << c.keys;
  }
}

}  // namespace
