/*
 * Fills the tables with group 1: its panel record, eight questions and rows 12 to 46 with their
 * jumps. YES on any row of a question follows that question's single YES target, while N0 leaves a
 * question only from its last row. From question 2 on, N0 leads through 3 and 1-4 to Panel15. YES
 * in question 3 turns to 4 instead, whose YES opens 5, and N0 then leads through 6 to 7. Question
 * 7 always ends in a result, Panel17 for YES and Panel14 for N0.
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 1: children over five and adults without influenza risk factors, rows 12 to 46.
// A YES in question 1 leaves the group for question 2 of group 2 (the group is reset first).
void AddGroup1(Tables& t) {
  using T = Target;
  Group g;
  // Must equal the group number passed to AddQuestions() below and the one in other groups'
  // toGroup() targets, because rows, questions and the open group are matched by it.
  g.number = 1;
  g.panel = QStringLiteral("Panel4");
  g.headingLabel = QStringLiteral("Label19");
  g.heading = QString::fromUtf8("کودکان بالاي 5 سال و بالغين بدون ريسک فاکتور هاي مرتبط با آنفلوانزا  بترتيب شماره پرسيده شود");
  g.numberField = QStringLiteral("Edit52");
  g.startButton = QStringLiteral("Button1");
  g.startCaption = QString::fromUtf8("F1    گروه1");
  g.functionKey = 0;  // group 1 has no key
  // Has to name an id from questions: startGroup() opens the group before looking the question up,
  // so an unknown id would leave the group open with no focus set. Here it puts the focus on row
  // 12.
  g.firstQuestion = QStringLiteral("1");
  // The same ids in the same order as questions below. "1-4" stands after "4" in the tab order,
  // although it is reached by N0 from question 3 and not from 4.
  g.tabOrder = {"1", "2", "3", "4", "1-4", "5", "6", "7"};
  // Stores a copy, so every field has to be set before this line.
  t.groups.push_back(g);

  // Tab order: id, radio button, caption, sub-panel, heading label, heading.
  const build::QuestionData questions[] = {
      {"1", "RadioButton1", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1",
       "Panel5", "Label18", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1"},
      {"2", "RadioButton2", "آيابيمارشما به هريک ازعلائم زيرمبتلااست  ؟  2",
       "Panel6", "Label21", "بيمارشما به هريک ازعلائم زيرمبتلااست   2"},
      {"3", "RadioButton3", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3",
       "Panel7", "Label22", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  3"},
      {"4", "RadioButton4", "آياشمايابيمارشماازهريکازعلايم زيرويابرگشت آنها شاکي است ؟  4",
       "Panel8", "Label20", "آيا شما يا بيمارشما از هريک از علائم زيرو يا برگشت  آنها شاکي ؟ 4"},
      {"1-4", "RadioButton8", "آياشمايابيمارشماازهريک ازعلايم زيرويابرگشت آنها شاکي است  ؟ 1-4",
       "Panel9", "Label23", "آياشمايابيمارشماازهريک ازعلائم زيرويابرگشت آنها شاکي است  1-4"},
      {"5", "RadioButton5", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5",
       "Panel10", "Label24", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5"},
      {"6", "RadioButton6", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6",
       "Panel11", "Label25", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  6"},
      {"7", "RadioButton7", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  7",
       "Panel12", "Label26", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  7"},
  };
  // Question, row, label, answer, row-number and code fields; Enter (YES), Backspace (N0).
  const build::RowData rows[] = {
      {"1", 12, "Edit10", "Edit11", "Edit12", "Edit567", T::toGroup(2, "2"), T::none()},
      {"1", 13, "Edit13", "Edit14", "Edit15", "Edit568", T::toGroup(2, "2"), T::none()},
      {"1", 14, "Edit16", "Edit17", "Edit18", "Edit570", T::toGroup(2, "2"), T::none()},
      {"1", 15, "Edit19", "Edit20", "Edit21", "Edit571", T::toGroup(2, "2"), T::none()},
      {"1", 16, "Edit22", "Edit23", "Edit24", "Edit572", T::toGroup(2, "2"), T::none()},
      {"1", 17, "Edit25", "Edit26", "Edit27", "Edit586", T::toGroup(2, "2"), T::none()},
      {"1", 18, "Edit28", "Edit29", "Edit30", "Edit587", T::toGroup(2, "2"), T::toQuestion("2")},
      {"2", 19, "Edit31", "Edit32", "Edit33", "Edit589", T::toResult("Panel13"), T::none()},
      {"2", 20, "Edit34", "Edit35", "Edit38", "Edit590", T::toResult("Panel13"), T::none()},
      {"2", 21, "Edit36", "Edit37", "Edit39", "Edit592", T::toResult("Panel13"), T::none()},
      {"2", 22, "Edit40", "Edit41", "Edit42", "Edit593", T::toResult("Panel13"), T::none()},
      {"2", 23, "Edit43", "Edit44", "Edit45", "Edit595", T::toResult("Panel13"), T::toQuestion("3")},
      {"3", 24, "Edit46", "Edit47", "Edit48", "Edit596", T::toQuestion("4"), T::none()},
      {"3", 25, "Edit49", "Edit50", "Edit51", "Edit597", T::toQuestion("4"), T::toQuestion("1-4")},
      {"4", 26, "Edit53", "Edit56", "Edit59", "Edit598", T::toQuestion("5"), T::none()},
      {"4", 27, "Edit54", "Edit57", "Edit60", "Edit599", T::toQuestion("5"), T::none()},
      {"4", 28, "Edit55", "Edit58", "Edit61", "Edit600", T::toQuestion("5"), T::toResult("Panel14")},
      {"1-4", 29, "Edit62", "Edit65", "Edit68", "Edit601", T::toResult("Panel14"), T::none()},
      {"1-4", 30, "Edit63", "Edit66", "Edit69", "Edit602", T::toResult("Panel14"), T::none()},
      {"1-4", 31, "Edit64", "Edit67", "Edit70", "Edit603", T::toResult("Panel14"), T::toResult("Panel15")},
      {"5", 32, "Edit71", "Edit76", "Edit81", "Edit604", T::toResult("Panel13"), T::none()},
      {"5", 33, "Edit72", "Edit77", "Edit82", "Edit605", T::toResult("Panel13"), T::none()},
      {"5", 34, "Edit73", "Edit78", "Edit83", "Edit606", T::toResult("Panel13"), T::none()},
      {"5", 35, "Edit118", "Edit79", "Edit84", "Edit607", T::toResult("Panel13"), T::none()},
      {"5", 36, "Edit75", "Edit80", "Edit85", "Edit608", T::toResult("Panel13"), T::toQuestion("6")},
      {"6", 37, "Edit74", "Edit94", "Edit103", "Edit609", T::toResult("Panel16"), T::none()},
      {"6", 38, "Edit86", "Edit95", "Edit104", "Edit610", T::toResult("Panel16"), T::none()},
      {"6", 39, "Edit87", "Edit96", "Edit105", "Edit611", T::toResult("Panel16"), T::none()},
      {"6", 40, "Edit88", "Edit97", "Edit106", "Edit612", T::toResult("Panel16"), T::none()},
      {"6", 41, "Edit89", "Edit98", "Edit107", "Edit613", T::toResult("Panel16"), T::none()},
      {"6", 42, "Edit90", "Edit99", "Edit108", "Edit614", T::toResult("Panel16"), T::none()},
      {"6", 43, "Edit91", "Edit100", "Edit109", "Edit615", T::toResult("Panel16"), T::none()},
      {"6", 44, "Edit92", "Edit101", "Edit110", "Edit616", T::toResult("Panel16"), T::none()},
      {"6", 45, "Edit93", "Edit102", "Edit111", "Edit617", T::toResult("Panel16"), T::toQuestion("7")},
      {"7", 46, "Edit112", "Edit114", "Edit116", "Edit6", T::toResult("Panel17"), T::toResult("Panel14")},
  };
  // Rows join their question by id, and a row whose id matches no question is dropped, so the two
  // tables must agree exactly. Row 18 is the last of seven, so its move wraps to (6 + 1) % 7 = 0,
  // which is row 12; question 7 has only row 46 and gets no move. YES on row 12 resets group 1,
  // which also clears that YES, starts group 2 at its question 1, then opens question 2 there, so
  // the focus ends on row 54.
  build::AddQuestions(t, 1, questions, rows);
}

}  // namespace triage
