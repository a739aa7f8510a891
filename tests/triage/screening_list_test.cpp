// The screening list: its three branches, the rows that open a group, the key-down move
// round the eleven rows, and Esc on row 6.
#include <gtest/gtest.h>

#include "tests/triage/triage_paths.h"

namespace {

using triagetest::Path;

// The first row of each group's question 1, where a group start puts the focus.
const Path kPaths[] = {
    {"YES on row 1 goes to row 2", "1E", 0, "", "", 2, "1Y"},
    {"YES on rows 1 and 2 opens group 3", "1E 2E", 3, "1", "", 82, "1Y 2Y"},
    {"YES on row 3 opens group 6", "1E 2B 3E", 6, "1", "", 200, "1Y 2N 3Y"},
    {"YES on row 4 opens group 7", "1E 2B 3B 4E", 7, "1", "", 254, "1Y 2N 3N 4Y"},
    {"N0 on rows 2 to 4 opens nothing", "1E 2B 3B 4B", 0, "", "", 5, "1Y 2N 3N 4N"},
    {"N0 on row 1 goes to row 5", "1B", 0, "", "", 5, "1N"},
    {"YES on row 5 goes to row 6", "1B 5E", 0, "", "", 6, "1N 5Y"},
    {"YES on row 6 opens group 2", "1B 5E 6E", 2, "1", "", 47, "1N 5Y 6Y"},
    {"YES on row 7 opens group 5", "1B 5E 6B 7E", 5, "1", "", 174, "1N 5Y 6N 7Y"},
    {"YES on row 8 opens group 7", "1B 5E 6B 7B 8E", 7, "1", "", 254, "1N 5Y 6N 7N 8Y"},
    {"N0 on rows 6 to 8 opens nothing", "1B 5E 6B 7B 8B", 0, "", "", 9, "1N 5Y 6N 7N 8N"},
    {"N0 on row 5 goes to row 9", "1B 5B", 0, "", "", 9, "1N 5N"},
    {"YES on row 9 opens group 1", "1B 5B 9E", 1, "1", "", 12, "1N 5N 9Y"},
    {"YES on row 10 opens group 4", "1B 5B 9B 10E", 4, "1", "", 140, "1N 5N 9N 10Y"},
    {"YES on row 11 opens group 7", "1B 5B 9B 10B 11E", 7, "1", "", 254, "1N 5N 9N 10N 11Y"},
    {"N0 on rows 9 to 11 opens nothing, focus on row 1", "9B 10B 11B", 0, "", "", 1, "9N 10N 11N"},
    {"Esc on row 6 goes back to row 5", "1B 5E 6B 6X", 0, "", "", 5, "1N 5Y"},
    {"Esc on row 3 stays on row 3", "1E 2B 3B 3X", 0, "", "", 3, "1Y 2N"},
    {"a letter moves to the next row", "4o", 0, "", "", 5, ""},
    {"a letter on row 11 moves to row 1", "11o", 0, "", "", 1, ""},
    {"a row answered twice keeps the last answer", "1E 1B", 0, "", "", 5, "1N"},
    {"the F9 reset keeps the screening answers", "1B 5E 6E 47B R", 0, "", "", -1, "1N 5Y 6Y"},
    {"the cancel clears them", "1B 5B 9B C", 0, "", "", -1, ""},
};

// The fixture holds no state and needs no database; it only carries one path as the test's
// parameter.
class ScreeningPaths : public ::testing::TestWithParam<Path> {};

TEST_P(ScreeningPaths, EndsWhereThePartSays) { triagetest::ExpectPath(GetParam()); }

// No name generator is given, so the tests are numbered by their place in the table: the first
// path ends in /0. A path inserted in the middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Triage, ScreeningPaths, ::testing::ValuesIn(kPaths));

TEST(ScreeningList, SavesRowFiveAfterTheOthers) {
  triage::Engine e;
  // Each of the eleven rows gets an answer, and rows 1 and 5 get two. The only YES is the last one
  // on row 5, which opens no group, so the run can go on through row 8.
  triagetest::Run(e, QStringLiteral("1B 5B 9B 10B 11B 1B 2B 3B 4B 5E 6B 7B 8B"));
  // Row 5 comes last although it was answered before rows 6 to 8, so the order is neither that of
  // typing nor purely by number. The rows answered twice appear once.
  EXPECT_EQ(e.answeredRowsInSaveOrder(), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5}));
}

}  // namespace
