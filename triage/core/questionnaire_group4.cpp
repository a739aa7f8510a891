/*
 * Adds the clinic questionnaire to the shared tables as data: one group entry, seven questions and
 * rows 140 to 173. The main line runs through questions 1 to 6 and ends on a result panel, while
 * YES on question 1 branches off to question 7, the one place where the walk crosses into another
 * group. Groups 5 and 6 therefore have to be in the same tables before that answer can be
 * followed.
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 4: people with influenza-like symptoms under treatment at a clinic.  Seven
// questions; question 7 (row 147, "under five?", no key-down move) leaves the group for
// group 6 on YES and group 5 on N0, resetting group 4 first.
void AddGroup4(Tables& t) {
  using T = Target;
  // Filled by position, so the order of the values has to stay that of the group's members. The 4
  // stands here twice, first as the group number and later as the function key, and the key also
  // appears as "F4" in the caption; these are independent values that agree by convention.
  t.groups.push_back({4, QStringLiteral("Panel42"), QStringLiteral("Label62"),
                      QStringLiteral("افراد با علائم مشابه آنفلوانزا که  تحت درمان کلينيک عمومي يا تخصصي  باشند   بترتيب شماره پرسيده شود"),
                      QStringLiteral("Edit425"), QStringLiteral("Button4"), QStringLiteral("F4  گروه4"), 4, QStringLiteral("1"),
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}});

  using Q = build::QuestionData;
  // Radio caption and panel heading are separate texts and differ for questions 2 and 4, so one
  // can't be derived from the other. Question 7 comes last in this list although it is reached
  // straight from question 1; the path is set by the row targets and not by the position here.
  const Q questions[] = {
      {"1", "RadioButton28", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1",
       "Panel43", "Label64", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1"},
      {"2", "RadioButton29", "آيابيمارشما به هريک ازعلائم زيرمبتلااست  ؟  2",
       "Panel44", "Label65", "بيمارشما به هريک ازعلائم زيرمبتلااست   2"},
      {"3", "RadioButton30", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3",
       "Panel45", "Label66", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3"},
      {"4", "RadioButton31", "آياشمايابيمارشماازهريکازعلايم زيرويابرگشت آنها شاکي است ؟  4",
       "Panel46", "Label67", "آيا شما يا بيمارشما از هريک از علائم زيرو يا برگشت  آنها شاکي ؟ 4  "},
      {"5", "RadioButton35", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5",
       "Panel49", "Label69", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5"},
      {"6", "RadioButton32", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6",
       "Panel50", "Label70", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6"},
      {"7", "RadioButton34", "زير5سال دارد؟  7  ",
       "Panel47", "Label68", "زير5سال دارد؟  7  "},
  };
  // Rows top to bottom within each question; `next` is the key-down move (0: none).
  using R = build::MovedRowData;
  // Row 147 belongs to question 7 and stands at the end, so the numbers jump from 146 to 148 and a
  // row number is no index into this array. Its next row is 0, as it has no neighbour, and it
  // carries both targets itself. Questions 3 and 4 share question 5 as their YES target: YES on
  // row 153 skips question 4, whereas NO on row 154 asks it first, and NO on row 157 then ends on
  // Panel26. The "1" in both toGroup targets is the id of the question to open there, so it must
  // exist in groups 5 and 6.
  const R rows[] = {
      {140, "1", "Edit404", "Edit405", "Edit406", "Edit638", 141, T::toQuestion("7"), T::none()},
      {141, "1", "Edit407", "Edit408", "Edit409", "Edit633", 142, T::toQuestion("7"), T::none()},
      {142, "1", "Edit410", "Edit411", "Edit412", "Edit629", 143, T::toQuestion("7"), T::none()},
      {143, "1", "Edit413", "Edit414", "Edit415", "Edit624", 144, T::toQuestion("7"), T::none()},
      {144, "1", "Edit416", "Edit417", "Edit418", "Edit620", 145, T::toQuestion("7"), T::none()},
      {145, "1", "Edit419", "Edit420", "Edit421", "Edit619", 146, T::toQuestion("7"), T::none()},
      {146, "1", "Edit422", "Edit423", "Edit424", "Edit618", 140, T::toQuestion("7"), T::toQuestion("2")},
      {148, "2", "Edit426", "Edit427", "Edit428", "Edit646", 149, T::toResult("Panel13"), T::none()},
      {149, "2", "Edit429", "Edit430", "Edit433", "Edit647", 150, T::toResult("Panel13"), T::none()},
      {150, "2", "Edit431", "Edit432", "Edit434", "Edit651", 151, T::toResult("Panel13"), T::none()},
      {151, "2", "Edit1134", "Edit1135", "Edit1136", "Edit1137", 152, T::toResult("Panel13"), T::none()},
      {152, "2", "Edit1138", "Edit1139", "Edit1140", "Edit1141", 148, T::toResult("Panel13"), T::toQuestion("3")},
      {153, "3", "Edit435", "Edit436", "Edit437", "Edit652", 154, T::toQuestion("5"), T::none()},
      {154, "3", "Edit438", "Edit439", "Edit440", "Edit653", 153, T::toQuestion("5"), T::toQuestion("4")},
      {155, "4", "Edit441", "Edit444", "Edit447", "Edit654", 156, T::toQuestion("5"), T::none()},
      {156, "4", "Edit442", "Edit445", "Edit448", "Edit655", 157, T::toQuestion("5"), T::none()},
      {157, "4", "Edit443", "Edit446", "Edit449", "Edit656", 155, T::toQuestion("5"), T::toResult("Panel26")},
      {158, "5", "Edit462", "Edit466", "Edit471", "Edit658", 159, T::toResult("Panel13"), T::none()},
      {159, "5", "Edit450", "Edit451", "Edit452", "Edit659", 160, T::toResult("Panel13"), T::none()},
      {160, "5", "Edit453", "Edit467", "Edit472", "Edit660", 161, T::toResult("Panel13"), T::none()},
      {161, "5", "Edit463", "Edit454", "Edit455", "Edit661", 162, T::toResult("Panel13"), T::none()},
      {162, "5", "Edit464", "Edit468", "Edit473", "Edit662", 163, T::toResult("Panel13"), T::none()},
      {163, "5", "Edit476", "Edit469", "Edit474", "Edit663", 164, T::toResult("Panel13"), T::none()},
      {164, "5", "Edit465", "Edit470", "Edit475", "Edit664", 158, T::toResult("Panel13"), T::toQuestion("6")},
      {165, "6", "Edit477", "Edit486", "Edit495", "Edit665", 166, T::toResult("Panel16"), T::none()},
      {166, "6", "Edit478", "Edit487", "Edit496", "Edit666", 167, T::toResult("Panel16"), T::none()},
      {167, "6", "Edit479", "Edit488", "Edit497", "Edit667", 168, T::toResult("Panel16"), T::none()},
      {168, "6", "Edit480", "Edit489", "Edit498", "Edit668", 169, T::toResult("Panel16"), T::none()},
      {169, "6", "Edit481", "Edit490", "Edit499", "Edit669", 170, T::toResult("Panel16"), T::none()},
      {170, "6", "Edit482", "Edit491", "Edit500", "Edit670", 171, T::toResult("Panel16"), T::none()},
      {171, "6", "Edit483", "Edit492", "Edit501", "Edit671", 172, T::toResult("Panel16"), T::none()},
      {172, "6", "Edit484", "Edit493", "Edit502", "Edit672", 173, T::toResult("Panel16"), T::none()},
      {173, "6", "Edit485", "Edit494", "Edit503", "Edit673", 165, T::toResult("Panel16"), T::toResult("Panel17")},
      {147, "7", "Edit456", "Edit457", "Edit458", "Edit459", 0, T::toGroup(6, "1"), T::toGroup(5, "1")},
  };
  // The group number has to be the one pushed above, because the rows carry only their question
  // id. The same ids "1" to "5" are used again by group 5.
  build::AddQuestionsWithMoves(t, 4, questions, rows);
}

}  // namespace triage
