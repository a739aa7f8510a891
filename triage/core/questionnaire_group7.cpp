#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 7, persons discharged from hospital: rows 254 to 272 in six questions.  Its answers
// end on results A, B, C or D and never lead into another group.  Question 1 takes the
// key-down move round to its first row; the last rows of questions 4 and 1-5 and the
// single-row questions keep the focus.
void AddGroup7(Tables& t) {
  Group group;
  group.number = 7;
  group.panel = QStringLiteral("Panel53");
  group.headingLabel = QStringLiteral("Label75");
  group.heading = QString::fromUtf8("افراد ترخيص شده از بيمارستان   بترتيب شماره پرسيده شود");
  group.numberField = QStringLiteral("Edit569");
  group.startButton = QStringLiteral("Button7");
  group.startCaption = QString::fromUtf8("F7  گروه7");
  group.functionKey = 7;
  group.firstQuestion = QStringLiteral("1");
  group.tabOrder = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                    QStringLiteral("1-5"), QStringLiteral("5")};
  t.groups.push_back(group);

  // Question, radio button, caption, sub-panel, heading label, heading.
  using Q = build::QuestionData;
  // Question 2's heading leaves a gap after "آنفلوانزا" where the field Edit582 shows "A".
  const Q questions[] = {
      {"1", "RadioButton37", "آياشما يا بيمارتحت مراقبت شمابه هريک ازعلائم زيرمبتلااست؟  1", "Panel61", "Label83", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟ 1"},
      {"2", "RadioButton38", "بيمارشما تحت درمان دارويي ضد ويروس است و يا آنفلوانزا آ  ثابت شده دارد ؟  2", "Panel62", "Label84", "بيمارشما تحت درمان دارويي ضد ويروس است و يا آنفلوانزا       ثابت شده دارد ؟  2"},
      {"3", "RadioButton39", "بيمار از علامت ديگري شاکي نيست  3", "Panel57", "Label80", "بيمار از علامت ديگري شاکي نيست  3"},
      {"4", "RadioButton40", "آياشمايابيمارشماازهريکازعلايم زيرويابرگشت آنها شاکي است ؟  4", "Panel55", "Label78", "آيا از هريک ازمشکلات دارويي زير شاکي  است ؟4"},
      {"5", "RadioButton42", "آيا بيمار دزدارو کامل دارد؟  5", "Panel56", "Label79", "آيا بيمار دزدارو کامل دارد؟  5"},
      {"1-5", "RadioButton41", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟1-5", "Panel54", "Label77", "آياشما يابيمارشما به هريک ازعلائم زيرمبتلااست؟1-5"},
  };

  using T = Target;
  const auto res = [](const char* panel) { return T::toResult(QLatin1String(panel)); };
  const auto ask = [](const char* id) { return T::toQuestion(QLatin1String(id)); };
  // Row, question, label, answer, row-number and code fields, key-down row (0: the focus
  // stays), Enter ("YES") and Backspace ("N0"; none: the key-down move is all).
  using R = build::MovedRowData;
  const R rows[] = {
      {254, "1", "Edit621", "Edit630", "Edit639", "Edit774", 255, res("Panel13"), T::none()},
      {255, "1", "Edit622", "Edit631", "Edit640", "Edit775", 256, res("Panel13"), T::none()},
      {256, "1", "Edit623", "Edit632", "Edit641", "Edit776", 257, res("Panel13"), T::none()},
      {257, "1", "Edit625", "Edit634", "Edit642", "Edit777", 258, res("Panel13"), T::none()},
      {258, "1", "Edit626", "Edit635", "Edit643", "Edit778", 259, res("Panel13"), T::none()},
      {259, "1", "Edit627", "Edit636", "Edit644", "Edit779", 260, res("Panel13"), T::none()},
      {260, "1", "Edit628", "Edit637", "Edit645", "Edit780", 254, res("Panel13"), ask("2")},
      {261, "2", "Edit648", "Edit649", "Edit650", "Edit781", 0, ask("4"), ask("3")},
      {262, "3", "Edit585", "Edit588", "Edit591", "Edit785", 0, res("Panel60"), res("Panel60")},
      {263, "4", "Edit573", "Edit574", "Edit577", "Edit782", 264, res("Panel16"), T::none()},
      {264, "4", "Edit575", "Edit576", "Edit578", "Edit783", 265, res("Panel16"), T::none()},
      {265, "4", "Edit583", "Edit584", "Edit594", "Edit784", 0, res("Panel16"), ask("5")},
      {266, "5", "Edit579", "Edit580", "Edit581", "Edit792", 0, ask("1-5"), res("Panel48")},
      {267, "1-5", "Edit548", "Edit549", "Edit550", "Edit786", 268, res("Panel48"), T::none()},
      {268, "1-5", "Edit551", "Edit552", "Edit553", "Edit787", 269, res("Panel48"), T::none()},
      {269, "1-5", "Edit554", "Edit555", "Edit556", "Edit788", 270, res("Panel48"), T::none()},
      {270, "1-5", "Edit557", "Edit558", "Edit559", "Edit789", 271, res("Panel48"), T::none()},
      {271, "1-5", "Edit560", "Edit561", "Edit562", "Edit790", 272, res("Panel48"), T::none()},
      {272, "1-5", "Edit563", "Edit564", "Edit565", "Edit791", 0, res("Panel48"), res("Panel60")},
  };
  build::AddQuestionsWithMoves(t, 7, questions, rows);
}

}  // namespace triage
