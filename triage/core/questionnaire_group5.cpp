/*
 * Adds the risk-factor questionnaire to the shared tables: one group entry, five questions and
 * rows 174 to 199. Its branching repeats questions 2 to 6 of group 4 with ids lowered by one and
 * the same row counts of 5, 2, 3, 7 and 9, but its NO answers end on other result panels. Besides
 * its own start button, it is the target of NO on question 7 of group 4, which enters at question
 * "1".
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 5: people with risk factors and influenza-like symptoms under treatment at a
// clinic.  Five questions ending on results A, B, C or D; no row leaves the group.
void AddGroup5(Tables& t) {
  using T = Target;
  // The first question "1" given here is also the id that group 4 names when it jumps into this
  // group, so renaming it means changing that target as well. Values are matched to the group's
  // members by position.
  t.groups.push_back({5, QStringLiteral("Panel51"), QStringLiteral("Label71"),
                      QStringLiteral("افراد داراي ريسک فاکتورکه با علائم مشابه آنفلوانزا تحت درمان کلينيک عمومي يا تخصصي  اشند   بترتيب شماره پرسيده شود"),
                      QStringLiteral("Edit157"), QStringLiteral("Button5"), QStringLiteral("F5  گروه5"), 5, QStringLiteral("1"),
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}});

  using Q = build::QuestionData;
  // Captions and headings differ for questions 1 and 3, so both texts have to be edited when the
  // wording changes. The question number is typed into each text as well and does not follow from
  // the id.
  const Q questions[] = {
      {"1", "RadioButton33", "آيابيمارشما به هريک ازعلائم زيرمبتلااست  ؟  1",
       "Panel65", "Label206", "بيمارشما به هريک ازعلائم زيرمبتلااست   1"},
      {"2", "RadioButton36", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  2",
       "Panel66", "Label209", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  2"},
      {"3", "RadioButton43", "آياشمايابيمارشماازهريکازعلايم زيرويابرگشت آنها شاکي است ؟  3",
       "Panel67", "Label212", "آيا شما يا بيمارشما از هريک از علائم زيرو يا برگشت  آنها شاکي ؟ 3  "},
      {"4", "RadioButton45", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  4",
       "Panel68", "Label215", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  4"},
      {"5", "RadioButton44", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5",
       "Panel69", "Label218", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟  5"},
  };
  // Rows top to bottom within each question; `next` is the key-down move (0: none).
  using R = build::MovedRowData;
  // YES on question 2 or 3 goes to question 4, so question 3 is asked only after NO on row 180; NO
  // on row 183 then ends on Panel70 without questions 4 and 5. Field names have to be copied one
  // by one: row 177 counts up from Edit1126 to Edit1129, but row 178 counts down from Edit1133 to
  // Edit1130.
  const R rows[] = {
      {174, "1", "Edit821", "Edit822", "Edit823", "Edit830", 175, T::toResult("Panel13"), T::none()},
      {175, "1", "Edit824", "Edit825", "Edit828", "Edit831", 176, T::toResult("Panel13"), T::none()},
      {176, "1", "Edit826", "Edit827", "Edit829", "Edit832", 177, T::toResult("Panel13"), T::none()},
      {177, "1", "Edit1126", "Edit1127", "Edit1128", "Edit1129", 178, T::toResult("Panel13"), T::none()},
      {178, "1", "Edit1133", "Edit1132", "Edit1131", "Edit1130", 174, T::toResult("Panel13"), T::toQuestion("2")},
      {179, "2", "Edit833", "Edit834", "Edit835", "Edit839", 180, T::toQuestion("4"), T::none()},
      {180, "2", "Edit836", "Edit837", "Edit838", "Edit840", 179, T::toQuestion("4"), T::toQuestion("3")},
      {181, "3", "Edit841", "Edit844", "Edit847", "Edit850", 182, T::toQuestion("4"), T::none()},
      {182, "3", "Edit842", "Edit845", "Edit848", "Edit851", 183, T::toQuestion("4"), T::none()},
      {183, "3", "Edit843", "Edit846", "Edit849", "Edit852", 181, T::toQuestion("4"), T::toResult("Panel70")},
      {184, "4", "Edit853", "Edit857", "Edit862", "Edit874", 185, T::toResult("Panel13"), T::none()},
      {185, "4", "Edit868", "Edit869", "Edit870", "Edit875", 186, T::toResult("Panel13"), T::none()},
      {186, "4", "Edit871", "Edit858", "Edit863", "Edit876", 187, T::toResult("Panel13"), T::none()},
      {187, "4", "Edit854", "Edit872", "Edit873", "Edit877", 188, T::toResult("Panel13"), T::none()},
      {188, "4", "Edit855", "Edit859", "Edit864", "Edit878", 189, T::toResult("Panel13"), T::none()},
      {189, "4", "Edit867", "Edit860", "Edit865", "Edit879", 190, T::toResult("Panel13"), T::none()},
      {190, "4", "Edit856", "Edit861", "Edit866", "Edit880", 184, T::toResult("Panel13"), T::toQuestion("5")},
      {191, "5", "Edit881", "Edit890", "Edit899", "Edit908", 192, T::toResult("Panel16"), T::none()},
      {192, "5", "Edit882", "Edit891", "Edit900", "Edit909", 193, T::toResult("Panel16"), T::none()},
      {193, "5", "Edit883", "Edit892", "Edit901", "Edit910", 194, T::toResult("Panel16"), T::none()},
      {194, "5", "Edit884", "Edit893", "Edit902", "Edit911", 195, T::toResult("Panel16"), T::none()},
      {195, "5", "Edit885", "Edit894", "Edit903", "Edit912", 196, T::toResult("Panel16"), T::none()},
      {196, "5", "Edit886", "Edit895", "Edit904", "Edit913", 197, T::toResult("Panel16"), T::none()},
      {197, "5", "Edit887", "Edit896", "Edit905", "Edit914", 198, T::toResult("Panel16"), T::none()},
      {198, "5", "Edit888", "Edit897", "Edit906", "Edit915", 199, T::toResult("Panel16"), T::none()},
      {199, "5", "Edit889", "Edit898", "Edit907", "Edit916", 191, T::toResult("Panel16"), T::toResult("Panel48")},
  };
  // Passing another number here would attach these questions and rows to a different group, since
  // nothing in the two arrays names group 5.
  build::AddQuestionsWithMoves(t, 5, questions, rows);
}

}  // namespace triage
