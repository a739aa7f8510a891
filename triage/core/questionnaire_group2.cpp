/*
 * Fills the tables with group 2: its panel record, seven questions and rows 47 to 81 with their
 * jumps. The path resembles group 1's, but YES in question 1 stays in the group and opens question
 * 2. N0 on the last row of question 4 gives Panel15, and YES in 1-4 gives Panel27, where group 1
 * has Panel14 for both. There is no question 7: question 6 is the last, giving Panel16 for YES and
 * Panel58 for N0 on row 81.
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 2: children over five and adults with influenza risk factors, rows 47 to 81.
// An N0 on the last row of question 1 leaves the group for question 2 of group 1.
void AddGroup2(Tables& t) {
  using T = Target;
  Group g;
  // The toGroup(2, "2") targets in group 1's question 1 reach this record by this number, so
  // changing it means changing those targets and the AddQuestions() call below as well.
  g.number = 2;
  g.panel = QStringLiteral("Panel18");
  g.headingLabel = QStringLiteral("Label35");
  g.heading = QString::fromUtf8("کودکان بالاي 5 سال و بالغين باريسک فاکتور هاي مرتبط با آنفلوانزا  بترتيب شماره پرسيده شود");
  g.numberField = QStringLiteral("Edit145");
  g.startButton = QStringLiteral("Button2");
  g.startCaption = QString::fromUtf8("F2   گروه2");
  g.functionKey = 2;
  // Used by the start button and also passed through on a jump from group 1: startGroup() opens
  // question 1 first, and openQuestion() then replaces it with the question the jump names.
  g.firstQuestion = QStringLiteral("1");
  // Ids are local to the group, so they may repeat those of group 1; lookups pair them with the
  // group number. The order matches questions below.
  g.tabOrder = {"1", "2", "3", "4", "1-4", "5", "6"};
  // The position in t.groups does not matter at this point, since Build() sorts the groups by
  // number afterwards.
  t.groups.push_back(g);

  // Tab order: id, radio button, caption, sub-panel, heading label, heading.
  const build::QuestionData questions[] = {
      {"1", "RadioButton9", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1",
       "Panel19", "Label36", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1"},
      {"2", "RadioButton10", "آيابيمارشما به هريک ازعلائم زيرمبتلااست  ؟  2",
       "Panel20", "Label37", "بيمارشما به هريک ازعلائم زيرمبتلااست   2"},
      {"3", "RadioButton11", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3",
       "Panel21", "Label38", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3"},
      {"4", "RadioButton12", "آياشمايابيمارشماازهريکازعلايم زيرويابرگشت آنها شاکي است ؟  4",
       "Panel22", "Label39", "آيا شما يا بيمارشما از هريک از علائم زيرو يا برگشت  آنها شاکي ؟ 4  "},
      {"1-4", "RadioButton16", "آياشمايابيمارشماازهريک ازعلايم زيرويابرگشت آنها شاکي است  ؟1-4",
       "Panel23", "Label40", "آياشمايابيمارشماازهريک ازعلايم زيرويابرگشت آنها شاکي است  ؟1-4"},
      {"5", "RadioButton13", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5",
       "Panel24", "Label41", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5"},
      {"6", "RadioButton14", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6",
       "Panel25", "Label42", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6"},
  };
  // Question, row, label, answer, row-number and code fields; Enter (YES), Backspace (N0).
  const build::RowData rows[] = {
      {"1", 47, "Edit124", "Edit125", "Edit126", "Edit682", T::toQuestion("2"), T::none()},
      {"1", 48, "Edit127", "Edit128", "Edit129", "Edit683", T::toQuestion("2"), T::none()},
      {"1", 49, "Edit130", "Edit131", "Edit132", "Edit684", T::toQuestion("2"), T::none()},
      {"1", 50, "Edit133", "Edit134", "Edit135", "Edit685", T::toQuestion("2"), T::none()},
      {"1", 51, "Edit136", "Edit137", "Edit138", "Edit686", T::toQuestion("2"), T::none()},
      {"1", 52, "Edit139", "Edit140", "Edit141", "Edit687", T::toQuestion("2"), T::none()},
      {"1", 53, "Edit142", "Edit143", "Edit144", "Edit688", T::toQuestion("2"), T::toGroup(1, "2")},
      {"2", 54, "Edit146", "Edit147", "Edit148", "Edit690", T::toResult("Panel13"), T::none()},
      {"2", 55, "Edit149", "Edit150", "Edit153", "Edit691", T::toResult("Panel13"), T::none()},
      {"2", 56, "Edit151", "Edit152", "Edit154", "Edit689", T::toResult("Panel13"), T::none()},
      {"2", 57, "Edit113", "Edit115", "Edit117", "Edit542", T::toResult("Panel13"), T::none()},
      {"2", 58, "Edit566", "Edit675", "Edit676", "Edit677", T::toResult("Panel13"), T::toQuestion("3")},
      {"3", 59, "Edit161", "Edit162", "Edit163", "Edit692", T::toQuestion("4"), T::none()},
      {"3", 60, "Edit164", "Edit165", "Edit166", "Edit693", T::toQuestion("4"), T::toQuestion("1-4")},
      {"4", 61, "Edit167", "Edit170", "Edit173", "Edit694", T::toQuestion("5"), T::none()},
      {"4", 62, "Edit168", "Edit171", "Edit174", "Edit695", T::toQuestion("5"), T::none()},
      {"4", 63, "Edit169", "Edit172", "Edit175", "Edit696", T::toQuestion("5"), T::toResult("Panel15")},
      {"1-4", 64, "Edit176", "Edit179", "Edit182", "Edit697", T::toResult("Panel27"), T::none()},
      {"1-4", 65, "Edit177", "Edit180", "Edit183", "Edit698", T::toResult("Panel27"), T::none()},
      {"1-4", 66, "Edit178", "Edit181", "Edit184", "Edit699", T::toResult("Panel27"), T::toResult("Panel15")},
      {"5", 67, "Edit185", "Edit189", "Edit194", "Edit701", T::toResult("Panel13"), T::none()},
      {"5", 68, "Edit186", "Edit190", "Edit195", "Edit702", T::toResult("Panel13"), T::none()},
      {"5", 69, "Edit187", "Edit191", "Edit196", "Edit703", T::toResult("Panel13"), T::none()},
      {"5", 70, "Edit199", "Edit192", "Edit197", "Edit704", T::toResult("Panel13"), T::none()},
      {"5", 71, "Edit188", "Edit193", "Edit198", "Edit705", T::toResult("Panel13"), T::toQuestion("6")},
      {"6", 72, "Edit200", "Edit209", "Edit218", "Edit706", T::toResult("Panel16"), T::none()},
      {"6", 73, "Edit201", "Edit210", "Edit219", "Edit707", T::toResult("Panel16"), T::none()},
      {"6", 74, "Edit202", "Edit211", "Edit220", "Edit708", T::toResult("Panel16"), T::none()},
      {"6", 75, "Edit203", "Edit212", "Edit221", "Edit709", T::toResult("Panel16"), T::none()},
      {"6", 76, "Edit204", "Edit213", "Edit222", "Edit710", T::toResult("Panel16"), T::none()},
      {"6", 77, "Edit205", "Edit214", "Edit223", "Edit711", T::toResult("Panel16"), T::none()},
      {"6", 78, "Edit206", "Edit215", "Edit224", "Edit712", T::toResult("Panel16"), T::none()},
      {"6", 79, "Edit207", "Edit216", "Edit225", "Edit713", T::toResult("Panel16"), T::none()},
      {"6", 80, "Edit208", "Edit217", "Edit226", "Edit714", T::toResult("Panel16"), T::none()},
      {"6", 81, "Edit1122", "Edit1123", "Edit1124", "Edit1125", T::toResult("Panel16"), T::toResult("Panel58")},
  };
  // Row numbers must be unique in the table, because the builder finds each row's data by its
  // number and takes the first match. N0 on row 53 first sets the move to row 47, then resets
  // group 2, clearing its answers, and starts group 1 at question 2, so the focus ends on row 19.
  // Group 1's question 1, whose YES would lead back here, is thereby skipped. N0 jumps by the
  // pressed row alone: on row 81 it shows Panel58 whatever rows 72 to 80 hold.
  build::AddQuestions(t, 2, questions, rows);
}

}  // namespace triage
