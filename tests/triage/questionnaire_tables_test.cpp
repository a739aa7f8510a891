// The questionnaire's tables as a whole: the 272 rows each once, with the fields of the
// symptom list, in the questions and groups that list names; every jump leads somewhere
// that exists.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>
#include <map>
#include <set>

#include "triage/core/questionnaire.h"

namespace {

using triage::Target;

// The symptom list: row, label field, answer field, code field.
const char kSymptomList[] = R"(
1 Edit509 Edit510 Edit1107 2 Edit513 Edit514 Edit1116 3 Edit516 Edit517 Edit1117
4 Edit519 Edit520 Edit1118 5 Edit522 Edit523 Edit1108 6 Edit525 Edit526 Edit1119
7 Edit528 Edit529 Edit1120 8 Edit531 Edit532 Edit1121 9 Edit534 Edit535 Edit1109
10 Edit537 Edit538 Edit1110 11 Edit540 Edit541 Edit1115 12 Edit10 Edit11 Edit567
13 Edit13 Edit14 Edit568 14 Edit16 Edit17 Edit570 15 Edit19 Edit20 Edit571 16 Edit22 Edit23 Edit572
17 Edit25 Edit26 Edit586 18 Edit28 Edit29 Edit587 19 Edit31 Edit32 Edit589 20 Edit34 Edit35 Edit590
21 Edit36 Edit37 Edit592 22 Edit40 Edit41 Edit593 23 Edit43 Edit44 Edit595 24 Edit46 Edit47 Edit596
25 Edit49 Edit50 Edit597 26 Edit53 Edit56 Edit598 27 Edit54 Edit57 Edit599 28 Edit55 Edit58 Edit600
29 Edit62 Edit65 Edit601 30 Edit63 Edit66 Edit602 31 Edit64 Edit67 Edit603 32 Edit71 Edit76 Edit604
33 Edit72 Edit77 Edit605 34 Edit73 Edit78 Edit606 35 Edit118 Edit79 Edit607 36 Edit75 Edit80 Edit608
37 Edit74 Edit94 Edit609 38 Edit86 Edit95 Edit610 39 Edit87 Edit96 Edit611 40 Edit88 Edit97 Edit612
41 Edit89 Edit98 Edit613 42 Edit90 Edit99 Edit614 43 Edit91 Edit100 Edit615
44 Edit92 Edit101 Edit616 45 Edit93 Edit102 Edit617 46 Edit112 Edit114 Edit6
47 Edit124 Edit125 Edit682 48 Edit127 Edit128 Edit683 49 Edit130 Edit131 Edit684
50 Edit133 Edit134 Edit685 51 Edit136 Edit137 Edit686 52 Edit139 Edit140 Edit687
53 Edit142 Edit143 Edit688 54 Edit146 Edit147 Edit690 55 Edit149 Edit150 Edit691
56 Edit151 Edit152 Edit689 57 Edit113 Edit115 Edit542 58 Edit566 Edit675 Edit677
59 Edit161 Edit162 Edit692 60 Edit164 Edit165 Edit693 61 Edit167 Edit170 Edit694
62 Edit168 Edit171 Edit695 63 Edit169 Edit172 Edit696 64 Edit176 Edit179 Edit697
65 Edit177 Edit180 Edit698 66 Edit178 Edit181 Edit699 67 Edit185 Edit189 Edit701
68 Edit186 Edit190 Edit702 69 Edit187 Edit191 Edit703 70 Edit199 Edit192 Edit704
71 Edit188 Edit193 Edit705 72 Edit200 Edit209 Edit706 73 Edit201 Edit210 Edit707
74 Edit202 Edit211 Edit708 75 Edit203 Edit212 Edit709 76 Edit204 Edit213 Edit710
77 Edit205 Edit214 Edit711 78 Edit206 Edit215 Edit712 79 Edit207 Edit216 Edit713
80 Edit208 Edit217 Edit714 81 Edit1122 Edit1123 Edit1125 82 Edit159 Edit160 Edit716
83 Edit230 Edit232 Edit717 84 Edit234 Edit235 Edit718 85 Edit237 Edit238 Edit719
86 Edit240 Edit241 Edit720 87 Edit243 Edit244 Edit721 88 Edit246 Edit247 Edit722
89 Edit250 Edit251 Edit739 90 Edit253 Edit254 Edit738 91 Edit255 Edit256 Edit737
92 Edit259 Edit260 Edit736 93 Edit262 Edit263 Edit735 94 Edit337 Edit338 Edit734
95 Edit340 Edit341 Edit733 96 Edit343 Edit344 Edit732 97 Edit265 Edit266 Edit740
98 Edit268 Edit269 Edit741 99 Edit346 Edit347 Edit743 100 Edit349 Edit350 Edit742
101 Edit271 Edit274 Edit744 102 Edit272 Edit275 Edit745 103 Edit367 Edit276 Edit746
104 Edit273 Edit353 Edit747 105 Edit352 Edit356 Edit748 106 Edit355 Edit359 Edit749
107 Edit358 Edit362 Edit750 108 Edit361 Edit365 Edit751 109 Edit364 Edit368 Edit752
110 Edit288 Edit298 Edit731 111 Edit287 Edit299 Edit730 112 Edit286 Edit300 Edit729
113 Edit285 Edit301 Edit728 114 Edit284 Edit302 Edit727 115 Edit283 Edit303 Edit726
116 Edit282 Edit304 Edit725 117 Edit281 Edit305 Edit724 118 Edit280 Edit306 Edit723
119 Edit316 Edit319 Edit753 120 Edit317 Edit320 Edit754 121 Edit373 Edit321 Edit755
122 Edit318 Edit326 Edit756 123 Edit325 Edit329 Edit757 124 Edit328 Edit332 Edit758
125 Edit331 Edit335 Edit759 126 Edit334 Edit371 Edit760 127 Edit370 Edit374 Edit761
128 Edit376 Edit379 Edit762 129 Edit377 Edit380 Edit763 130 Edit400 Edit381 Edit764
131 Edit378 Edit386 Edit765 132 Edit385 Edit389 Edit766 133 Edit388 Edit392 Edit767
134 Edit391 Edit395 Edit768 135 Edit394 Edit398 Edit769 136 Edit397 Edit401 Edit770
137 Edit289 Edit292 Edit771 138 Edit290 Edit291 Edit772 139 Edit294 Edit296 Edit773
140 Edit404 Edit405 Edit638 141 Edit407 Edit408 Edit633 142 Edit410 Edit411 Edit629
143 Edit413 Edit414 Edit624 144 Edit416 Edit417 Edit620 145 Edit419 Edit420 Edit619
146 Edit422 Edit423 Edit618 147 Edit456 Edit457 Edit459 148 Edit426 Edit427 Edit646
149 Edit429 Edit430 Edit647 150 Edit431 Edit432 Edit651 151 Edit1134 Edit1135 Edit1137
152 Edit1138 Edit1139 Edit1141 153 Edit435 Edit436 Edit652 154 Edit438 Edit439 Edit653
155 Edit441 Edit444 Edit654 156 Edit442 Edit445 Edit655 157 Edit443 Edit446 Edit656
158 Edit462 Edit466 Edit658 159 Edit450 Edit451 Edit659 160 Edit453 Edit467 Edit660
161 Edit463 Edit454 Edit661 162 Edit464 Edit468 Edit662 163 Edit476 Edit469 Edit663
164 Edit465 Edit470 Edit664 165 Edit477 Edit486 Edit665 166 Edit478 Edit487 Edit666
167 Edit479 Edit488 Edit667 168 Edit480 Edit489 Edit668 169 Edit481 Edit490 Edit669
170 Edit482 Edit491 Edit670 171 Edit483 Edit492 Edit671 172 Edit484 Edit493 Edit672
173 Edit485 Edit494 Edit673 174 Edit821 Edit822 Edit830 175 Edit824 Edit825 Edit831
176 Edit826 Edit827 Edit832 177 Edit1126 Edit1127 Edit1129 178 Edit1133 Edit1132 Edit1130
179 Edit833 Edit834 Edit839 180 Edit836 Edit837 Edit840 181 Edit841 Edit844 Edit850
182 Edit842 Edit845 Edit851 183 Edit843 Edit846 Edit852 184 Edit853 Edit857 Edit874
185 Edit868 Edit869 Edit875 186 Edit871 Edit858 Edit876 187 Edit854 Edit872 Edit877
188 Edit855 Edit859 Edit878 189 Edit867 Edit860 Edit879 190 Edit856 Edit861 Edit880
191 Edit881 Edit890 Edit908 192 Edit882 Edit891 Edit909 193 Edit883 Edit892 Edit910
194 Edit884 Edit893 Edit911 195 Edit885 Edit894 Edit912 196 Edit886 Edit895 Edit913
197 Edit887 Edit896 Edit914 198 Edit888 Edit897 Edit915 199 Edit889 Edit898 Edit916
200 Edit227 Edit229 Edit810 201 Edit504 Edit505 Edit811 202 Edit543 Edit544 Edit812
203 Edit657 Edit674 Edit813 204 Edit679 Edit680 Edit814 205 Edit700 Edit715 Edit815
206 Edit807 Edit808 Edit816 207 Edit818 Edit819 Edit946 208 Edit918 Edit919 Edit945
209 Edit920 Edit921 Edit944 210 Edit924 Edit925 Edit943 211 Edit927 Edit928 Edit942
212 Edit930 Edit931 Edit941 213 Edit933 Edit934 Edit940 214 Edit936 Edit937 Edit939
215 Edit947 Edit948 Edit953 216 Edit950 Edit951 Edit954 217 Edit1142 Edit1143 Edit1145
218 Edit955 Edit956 Edit962 219 Edit958 Edit959 Edit961 220 Edit1146 Edit1147 Edit1149
221 Edit963 Edit966 Edit990 222 Edit964 Edit967 Edit991 223 Edit987 Edit968 Edit992
224 Edit965 Edit973 Edit993 225 Edit972 Edit976 Edit994 226 Edit975 Edit979 Edit995
227 Edit978 Edit982 Edit996 228 Edit981 Edit985 Edit997 229 Edit1007 Edit1008 Edit1034
230 Edit1006 Edit1009 Edit1033 231 Edit1005 Edit1010 Edit1032 232 Edit1004 Edit1011 Edit1031
233 Edit1003 Edit1012 Edit1030 234 Edit1002 Edit1013 Edit1029 235 Edit1001 Edit1014 Edit1028
236 Edit1000 Edit1015 Edit1027 237 Edit1035 Edit1038 Edit1062 238 Edit1036 Edit1039 Edit1063
239 Edit1059 Edit1040 Edit1064 240 Edit1037 Edit1045 Edit1065 241 Edit1044 Edit1048 Edit1066
242 Edit1047 Edit1051 Edit1067 243 Edit1050 Edit1054 Edit1068 244 Edit1053 Edit1057 Edit1069
245 Edit1071 Edit1074 Edit1098 246 Edit1072 Edit1075 Edit1099 247 Edit1095 Edit1076 Edit1100
248 Edit1073 Edit1081 Edit1101 249 Edit1080 Edit1084 Edit1102 250 Edit1083 Edit1087 Edit1103
251 Edit1086 Edit1090 Edit1104 252 Edit1089 Edit1093 Edit1105 253 Edit1111 Edit1112 Edit1114
254 Edit621 Edit630 Edit774 255 Edit622 Edit631 Edit775 256 Edit623 Edit632 Edit776
257 Edit625 Edit634 Edit777 258 Edit626 Edit635 Edit778 259 Edit627 Edit636 Edit779
260 Edit628 Edit637 Edit780 261 Edit648 Edit649 Edit781 262 Edit585 Edit588 Edit785
263 Edit573 Edit574 Edit782 264 Edit575 Edit576 Edit783 265 Edit583 Edit584 Edit784
266 Edit579 Edit580 Edit792 267 Edit548 Edit549 Edit786 268 Edit551 Edit552 Edit787
269 Edit554 Edit555 Edit788 270 Edit557 Edit558 Edit789 271 Edit560 Edit561 Edit790
272 Edit563 Edit564 Edit791
)";

// The question sub-panels and their rows.
const char kSubPanels[] = R"(
Panel5 12-18 Panel6 19-23 Panel7 24-25 Panel8 26-28 Panel9 29-31 Panel10 32-36 Panel11 37-45
Panel12 46-46 Panel19 47-53 Panel20 54-58 Panel21 59-60 Panel22 61-63 Panel23 64-66 Panel24 67-71
Panel25 72-81 Panel30 82-88 Panel31 89-96 Panel32 97-98 Panel38 99-100 Panel33 101-109
Panel34 110-118 Panel36 119-127 Panel37 128-136 Panel35 137-137 Panel39 138-138 Panel40 139-139
Panel43 140-146 Panel47 147-147 Panel44 148-152 Panel45 153-154 Panel46 155-157 Panel49 158-164
Panel50 165-173 Panel65 174-178 Panel66 179-180 Panel67 181-183 Panel68 184-190 Panel69 191-199
Panel64 200-206 Panel71 207-214 Panel72 215-217 Panel73 218-220 Panel74 221-228 Panel75 229-236
Panel76 237-244 Panel77 245-252 Panel79 253-253 Panel61 254-260 Panel62 261-261 Panel57 262-262
Panel55 263-265 Panel56 266-266 Panel54 267-272
)";

// One group's place in the questionnaire: its number, its panel and its rows from first to last,
// both ends included.
struct GroupRows {
  int group;
  const char* panel;
  int first, last;
};
// The position in this array equals the group number, and a later test reads kGroups[g] on that
// basis, so entries must stay in order. The ranges join without gaps from 1 to 272. Group 0 is the
// screening list, rows 1 to 11; the sub-panel table starts at row 12, so those rows sit in no
// question.
const GroupRows kGroups[] = {
    {0, "Panel63", 1, 11},
    {1, "Panel4", 12, 46},
    {2, "Panel18", 47, 81},
    {3, "Panel29", 82, 139},
    {4, "Panel42", 140, 173},
    {5, "Panel51", 174, 199},
    {6, "Panel52", 200, 253},
    {7, "Panel53", 254, 272}
};

// The three words that follow a row number in the symptom list. They are filled by position, so
// the members must keep the list's order: label, answer, code.
struct ListedRow {
  QString label, answer, code;
};

// Reads the symptom list as a flat run of words taken four at a time, so line breaks in the text
// mean nothing. "1 Edit509 Edit510 Edit1107" becomes entry 1 with label Edit509, answer Edit510
// and code Edit1107.
std::map<int, ListedRow> SymptomList() {
  std::map<int, ListedRow> out;
  // The raw string begins and ends with a line break. Without SkipEmptyParts the first word would
  // be empty and every group of four would be shifted by one.
  const QStringList words = QString::fromLatin1(kSymptomList).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // A row number listed twice overwrites the earlier entry, which leaves the map one short; the
  // size check in the test that uses it shows that. Fewer than four words left at the end are
  // dropped.
  for (qsizetype i = 0; i + 3 < words.size(); i += 4) out[words[i].toInt()] = {words[i + 1], words[i + 2], words[i + 3]};
  return out;
}

// Reads the sub-panel table in pairs of words, giving each panel its first and last row: "Panel5
// 12-18" becomes Panel5 with {12, 18}.
std::map<QString, std::pair<int, int>> SubPanels() {
  std::map<QString, std::pair<int, int>> out;
  const QStringList words = QString::fromLatin1(kSubPanels).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
    // Both ends are read without a check, so a panel with a single row still needs its dash, as in
    // "46-46".
    const QStringList range = words[i + 1].split(QLatin1Char('-'));
    out[words[i]] = {range[0].toInt(), range[1].toInt()};
  }
  return out;
}

// Finds the group whose inclusive range holds the row: 46 gives 1 and 47 gives 2. A row outside
// all the ranges gives -1, which is no group's number in kGroups.
int GroupOfRow(int n) {
  for (const GroupRows& g : kGroups)
    if (n >= g.first && n <= g.last) return g.group;
  return -1;
}

// Labels a row in failure messages, for example "row 12".
std::string Name(const triage::SymptomRow& r) { return "row " + std::to_string(r.number); }

// Row n must stand at position n - 1 and RowAt(n) must return it. The other tests reach rows
// through RowAt, so they lean on this one.
TEST(QuestionnaireTables, RowsOneTo272EachOnce) {
  const auto& rows = triage::Rows();
  // Stops the test on a wrong size, because the loop below indexes the table up to kRowCount - 1.
  ASSERT_EQ(rows.size(), std::size_t(triage::kRowCount));
  for (int n = 1; n <= triage::kRowCount; ++n) {
    EXPECT_EQ(rows[n - 1].number, n);
    EXPECT_EQ(triage::RowAt(n).number, n);
  }
}

// Compares the program's table with the copy of the symptom list above, going through the list, so
// a row that is absent from the program is noticed too.
TEST(QuestionnaireTables, EveryRowHasTheSymptomListsFieldsAndGroup) {
  const auto list = SymptomList();
  // Checks the list in this test before trusting it: a lost word or a repeated number would change
  // the size of the map.
  ASSERT_EQ(list.size(), std::size_t(triage::kRowCount));
  // Rows are looked up by their own number and not by position, so a table in the wrong order
  // still has each row compared with its own entry. The pointers lead into the table that Rows()
  // hands out, which has to outlive the loop below.
  std::map<int, const triage::SymptomRow*> byNumber;
  for (const triage::SymptomRow& r : triage::Rows()) byNumber[r.number] = &r;
  for (const auto& [n, listed] : list) {
    auto it = byNumber.find(n);
    if (it == byNumber.end()) {
      // A missing row is recorded and the loop goes on, so one run reports all the missing rows.
      ADD_FAILURE() << "row " << n << " is missing";
      continue;
    }
    const triage::SymptomRow& r = *it->second;
    EXPECT_EQ(r.labelField, listed.label) << Name(r);
    EXPECT_EQ(r.answerField, listed.answer) << Name(r);
    EXPECT_EQ(r.codeField, listed.code) << Name(r);
    // The symptom list does not carry the group; it comes from the ranges in kGroups.
    EXPECT_EQ(r.group, GroupOfRow(n)) << Name(r);
    // The list has no number field to compare with, so only its presence is checked here; the next
    // test checks that it is not shared.
    EXPECT_FALSE(r.numberField.isEmpty()) << Name(r);
  }
}

// Label, answer, number and code fields of all rows go into one set, so a name may not return even
// in another role. With 272 rows that asks for 1088 different names. insert().second is false on a
// repeat, and the message names the row where the second use was found.
TEST(QuestionnaireTables, NoFieldServesTwoRows) {
  std::set<QString> seen;
  for (const triage::SymptomRow& r : triage::Rows())
    for (const QString& f : {r.labelField, r.answerField, r.numberField, r.codeField})
      EXPECT_TRUE(seen.insert(f).second) << f.toStdString() << " again on " << Name(r);
}

// Checks the link between questions and rows from both sides: a question lists exactly its
// sub-panel's rows, and each of those rows names that question and group.
TEST(QuestionnaireTables, QuestionsHoldTheirSubPanelsRowsInOrder) {
  const auto panels = SubPanels();
  // Counts how many questions list each row. A row that no question lists reads as 0, because
  // operator[] creates the missing entry with zero.
  std::map<int, int> questionsOfRow;
  for (const triage::Question& q : triage::Questions()) {
    const std::string name = "group " + std::to_string(q.group) + " question " + q.id.toStdString();
    auto it = panels.find(q.panel);
    // Has to be fatal, since the range is read through this iterator just below.
    ASSERT_NE(it, panels.end()) << name << ": " << q.panel.toStdString();
    // The range written out in full, so Panel8 with 26-28 expects 26, 27, 28. Comparing vectors
    // makes the order count as well as the content.
    std::vector<int> expected;
    for (int n = it->second.first; n <= it->second.second; ++n) expected.push_back(n);
    EXPECT_EQ(q.rows, expected) << name;
    for (int n : q.rows) {
      ++questionsOfRow[n];
      const triage::SymptomRow& r = triage::RowAt(n);
      EXPECT_EQ(r.group, q.group) << name << " " << Name(r);
      EXPECT_EQ(r.question, q.id) << name << " " << Name(r);
    }
    EXPECT_FALSE(q.radioButton.isEmpty()) << name;
    EXPECT_FALSE(q.caption.isEmpty()) << name;
    EXPECT_FALSE(q.heading.isEmpty()) << name;
    EXPECT_FALSE(q.headingLabel.isEmpty()) << name;
  }
  // Run after all questions are counted: screening rows must be in none, and every other row in
  // exactly one.
  for (const triage::SymptomRow& r : triage::Rows())
    EXPECT_EQ(questionsOfRow[r.number], r.group == 0 ? 0 : 1) << Name(r) << " belongs to one question";
  // Each question's panel was found above, so equal sizes mean no panel is left over. Two
  // questions sharing a panel could hide an unused one here, but their rows would then be counted
  // twice above.
  EXPECT_EQ(panels.size(), triage::Questions().size());
}

// Checks one jump of row r; key only names the pressed key in messages. A failed ASSERT returns
// from this helper alone, so the caller still checks the row's other keys.
void ExpectTargetExists(const triage::SymptomRow& r, const Target& t, const char* key) {
  const std::string where = Name(r) + " " + key;
  switch (t.kind) {
    // Having no jump is accepted here. Which rows of a question may lack one is settled by the
    // test that compares rows within a question.
    case Target::None:
      break;
    case Target::Row: {
      // The range is checked first, so RowAt is not asked for a row outside the table.
      ASSERT_TRUE(t.row >= 1 && t.row <= triage::kRowCount) << where;
      const triage::SymptomRow& to = triage::RowAt(t.row);
      // A jump to a row may only move within the same question; leaving it takes one of the other
      // kinds.
      EXPECT_EQ(to.group, r.group) << where;
      EXPECT_EQ(to.question, r.question) << where;
      break;
    }
    case Target::Question:
      // Screening rows are in no question, so a jump to a question of the same group makes no
      // sense for group 0.
      EXPECT_NE(r.group, 0) << where;
      EXPECT_NE(triage::FindQuestion(r.group, t.question), nullptr) << where << " question " << t.question.toStdString();
      break;
    case Target::OtherGroup:
      // This kind must really change group; a move inside the group is expected as
      // Target::Question.
      EXPECT_NE(t.group, r.group) << where;
      EXPECT_NE(triage::FindQuestion(t.group, t.question), nullptr)
          << where << " group " << t.group << " question " << t.question.toStdString();
      break;
    case Target::StartGroup:
      EXPECT_EQ(r.group, 0) << where << ": only the screening list starts a group";
      // Group 0 is not a valid goal, so nothing leads back into the screening list this way.
      EXPECT_TRUE(t.group >= 1 && t.group <= triage::kGroupCount) << where;
      break;
    case Target::Result: {
      const triage::ResultPanel* p = triage::FindResult(t.result);
      // Fatal because the panel's groups are read through p next.
      ASSERT_NE(p, nullptr) << where << " " << t.result.toStdString();
      // The digits a result panel shows are the groups that lead to it.
      EXPECT_NE(std::find(p->groups.begin(), p->groups.end(), r.group), p->groups.end())
          << where << " " << t.result.toStdString();
      break;
    }
  }
}

TEST(QuestionnaireTables, EveryJumpLeadsSomewhereThatExists) {
  for (const triage::SymptomRow& r : triage::Rows()) {
    ExpectTargetExists(r, r.enter, "Enter");
    ExpectTargetExists(r, r.backspace, "Backspace");
    ExpectTargetExists(r, r.esc, "Esc");
    // The helper accepts any kind of jump, so the stricter rule for Esc is added here. Together
    // they keep Esc within the row's own question.
    EXPECT_EQ(r.esc.kind, Target::Row) << Name(r) << ": Esc keeps the focus in the rows";
    // Zero means the row has no next row. Any other value must be a different row of the same
    // group and question, so a row can't be its own successor.
    if (r.next != 0) {
      ASSERT_TRUE(r.next >= 1 && r.next <= triage::kRowCount) << Name(r);
      EXPECT_EQ(triage::RowAt(r.next).group, r.group) << Name(r);
      EXPECT_EQ(triage::RowAt(r.next).question, r.question) << Name(r);
      EXPECT_NE(r.next, r.number) << Name(r);
    }
  }
}

// Compares all five members, including those the kind does not use. Two jumps to the same place
// therefore differ if one carries a leftover value in an unused member.
bool SameTarget(const Target& a, const Target& b) {
  return a.kind == b.kind && a.row == b.row && a.group == b.group && a.question == b.question && a.result == b.result;
}

// A question answers as one: a YES on any of its rows leads where a YES on its last row
// leads, an N0 leads on from its last row only, and Esc keeps the focus on the row itself.
TEST(QuestionnaireTables, EveryRowOfAQuestionAnswersAsTheQuestion) {
  for (const triage::Question& q : triage::Questions()) {
    // Fatal because calling back() on an empty vector is undefined.
    ASSERT_FALSE(q.rows.empty());
    const triage::SymptomRow& last = triage::RowAt(q.rows.back());
    for (int n : q.rows) {
      const triage::SymptomRow& r = triage::RowAt(n);
      const std::string where = "group " + std::to_string(q.group) + " question " + q.id.toStdString() + " " + Name(r);
      // With rows 12 to 18, rows 12 to 17 must jump on Enter exactly as row 18 does; for row 18
      // itself the comparison holds trivially.
      EXPECT_TRUE(SameTarget(r.enter, last.enter)) << where << ": Enter";
      if (n != last.number) EXPECT_EQ(r.backspace.kind, Target::None) << where << ": Backspace";
      // Stricter than the test of jumps above, which lets Esc go to another row of the question:
      // here it must be row n itself.
      EXPECT_TRUE(SameTarget(r.esc, Target::toRow(n))) << where << ": Esc";
    }
    // The rows before the last have no Backspace jump, so without one on the last row the question
    // would have no way on after a no.
    EXPECT_NE(last.backspace.kind, Target::None) << "group " << q.group << " question " << q.id.toStdString();
  }
}

// Covers groups 1 to kGroupCount. The screening list has no entry in Groups(), which is why group
// g stands at position g - 1.
TEST(QuestionnaireTables, EveryGroupHasItsPanelStartAndQuestions) {
  const auto& groups = triage::Groups();
  ASSERT_EQ(groups.size(), std::size_t(triage::kGroupCount));
  std::set<QString> numberFields;
  for (int g = 1; g <= triage::kGroupCount; ++g) {
    const triage::Group& group = groups[g - 1];
    EXPECT_EQ(group.number, g);
    // kGroups is indexed by g and not g - 1, because its first entry is the screening list.
    EXPECT_EQ(group.panel.toStdString(), kGroups[g].panel) << "group " << g;
    EXPECT_EQ(group.startButton, QStringLiteral("Button%1").arg(g));
    // Group 1 is expected to hold 0 here although its caption shows F1; groups 2 to 7 hold their
    // own number.
    EXPECT_EQ(group.functionKey, g == 1 ? 0 : g) << "group " << g;
    // A loose check that the digit is there; the exact text is compared in the next test.
    EXPECT_TRUE(group.startCaption.contains(QString::number(g))) << "group " << g;
    EXPECT_FALSE(group.heading.isEmpty()) << "group " << g;
    EXPECT_TRUE(numberFields.insert(group.numberField).second) << "group " << g;
    EXPECT_NE(triage::FindQuestion(g, group.firstQuestion), nullptr) << "group " << g;
    // The tab order names each of the group's questions once.
    std::multiset<QString> tab(group.tabOrder.begin(), group.tabOrder.end());
    // Multisets keep repeats, so a question named twice in the tab order fails, which plain sets
    // would hide. Order is left out of this comparison; only the first entry's place is checked
    // below.
    std::multiset<QString> ids;
    for (const triage::Question& q : triage::Questions())
      if (q.group == g) ids.insert(q.id);
    EXPECT_FALSE(ids.empty()) << "group " << g;
    EXPECT_EQ(tab, ids) << "group " << g;
    // An empty tab order does not stop the test earlier, so front() is guarded and an empty string
    // is compared in its place.
    EXPECT_EQ(group.tabOrder.empty() ? QString() : group.tabOrder.front(), group.firstQuestion) << "group " << g;
  }
}

// The start buttons' captions and the groups' headings stand as the window shows them,
// their runs of spaces included.
TEST(QuestionnaireTables, GroupCaptionsAndHeadingsKeepTheirSpacing) {
  // The exact caption and heading expected for one group.
  struct Case {
    int group;
    const char* startCaption;
    const char* heading;
  };
  // Double and triple spaces and unusual spellings are part of the expected text; tidying them
  // here would make the test fail.
  const Case cases[] = {
      {1, "F1    گروه1",
       "کودکان بالاي 5 سال و بالغين بدون ريسک فاکتور هاي مرتبط با آنفلوانزا  بترتيب شماره پرسيده شود"},
      {2, "F2   گروه2",
       "کودکان بالاي 5 سال و بالغين باريسک فاکتور هاي مرتبط با آنفلوانزا  بترتيب شماره پرسيده شود"},
      {3, "F3  گروه3",
       "درکودکان زير 5 سال  بترتيب شماره پرسيده شود"},
      {4, "F4  گروه4",
       "افراد با علائم مشابه آنفلوانزا که  تحت درمان کلينيک عمومي يا تخصصي  باشند   بترتيب شماره پرسيده شود"},
      {5, "F5  گروه5",
       "افراد داراي ريسک فاکتورکه با علائم مشابه آنفلوانزا تحت درمان کلينيک عمومي يا تخصصي  اشند   بترتيب شماره پرسيده شود"},
      {6, "F6  گروه6",
       "درکودکان زير 5 سال  بترتيب شماره پرسيده شود"},
      {7, "F7  گروه7",
       "افراد ترخيص شده از بيمارستان   بترتيب شماره پرسيده شود"},
  };
  for (const Case& c : cases) {
    const triage::Group& g = triage::GroupAt(c.group);
    // toStdString gives UTF-8, so the match is byte for byte. Letters that look alike but have
    // different code points, such as the Arabic and Persian forms of yeh, do not match.
    EXPECT_EQ(g.startCaption.toStdString(), c.startCaption) << "group " << c.group;
    EXPECT_EQ(g.heading.toStdString(), c.heading) << "group " << c.group;
  }
}

TEST(QuestionnaireTables, TwelveResultPanelsWithTheSixClasses) {
  const auto& results = triage::Results();
  // Fixes the number of panels; as there are only six classes, some panels must share one.
  ASSERT_EQ(results.size(), 12u);
  const std::set<QString> classes{"A", "B", "C", "D", "D1", "D2"};
  std::set<QString> seen;
  for (const triage::ResultPanel& p : results) {
    // No panel may carry a class outside the six, while the comparison after the loop makes sure
    // that each of the six is used at least once.
    EXPECT_TRUE(classes.count(p.triageClass)) << p.panel.toStdString();
    seen.insert(p.triageClass);
  }
  EXPECT_EQ(seen, classes);
}

}  // namespace
