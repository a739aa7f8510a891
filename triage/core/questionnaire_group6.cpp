/*
 * Adds the second under-five questionnaire to the shared tables, again as one group entry plus
 * questions and rows whose targets hold the whole branching. It is entered by its own start button
 * or by YES on question 7 of group 4, which opens question "1". The shape follows group 3, yet row
 * counts and some results differ, so the two tables can't be shared: YES on "3-4" ends on Panel13
 * here and on Panel16 there.
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 6, children under five (their second questionnaire): rows 200 to 253 in nine
// questions.  Its answers end on results A, B, C or D and never lead into another group.
// Every question's rows take the key-down move round to the first row again; the single
// row of question 5 keeps the focus.
void AddGroup6(Tables& t) {
  // The members are set by name, in the same order in which groups 3 to 5 list them inside braces.
  Group group;
  group.number = 6;
  group.panel = QStringLiteral("Panel52");
  group.headingLabel = QStringLiteral("Label201");
  // The Persian text is UTF-8 in the source and is decoded at run time; a Latin-1 conversion would
  // turn each of its bytes into a separate wrong character.
  group.heading = QString::fromUtf8("درکودکان زير 5 سال  بترتيب شماره پرسيده شود");
  group.numberField = QStringLiteral("Edit817");
  group.startButton = QStringLiteral("Button6");
  group.startCaption = QString::fromUtf8("F6  گروه6");
  // Has to agree with the "F6" written in the start caption, which is not built from this number.
  group.functionKey = 6;
  // Group 4 names this same id when it jumps here, so the two have to stay equal.
  group.firstQuestion = QStringLiteral("1");
  // These ids are the ones used by the questions and rows below. The order is the tab sequence and
  // not the path of the answers: "1-3" follows "3" here, but it is reached by YES on question 2.
  group.tabOrder = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1-3"),
                    QStringLiteral("4"), QStringLiteral("1-4"), QStringLiteral("2-4"), QStringLiteral("3-4"),
                    QStringLiteral("5")};
  // This stores a copy, so the members must be complete by now; later changes to the local
  // variable would not reach the tables.
  t.groups.push_back(group);

  // Question, radio button, caption, sub-panel, heading label, heading.
  using Q = build::QuestionData;
  // Caption and heading happen to match in all nine entries, but they feed two different controls,
  // so a change of wording has to be made twice. Question 5 asks whether the child is under two,
  // which group 3 asks as "6" and "1-6" after a question about the last 48 hours that this group
  // does not have.
  const Q questions[] = {
      {"1", "RadioButton15", "آيا فرزند شما به هريک از علائم زير مبتلا است؟  1", "Panel64", "Label204", "آيا فرزند شما به هريک از علائم زير مبتلا است؟  1"},
      {"2", "RadioButton46", "آيا فرزند  شما به هريک از علائم زير مبتلا است  2", "Panel71", "Label226", "آيا فرزند  شما به هريک از علائم زير مبتلا است  2"},
      {"3", "RadioButton47", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  3", "Panel72", "Label229", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  3"},
      {"1-3", "RadioButton48", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  1-3", "Panel73", "Label232", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  1-3"},
      {"4", "RadioButton52", "فرزند شما ازهريک از علائم زير شاکي  است ؟  4    ", "Panel74", "Label235", "فرزند شما ازهريک از علائم زير شاکي  است ؟  4    "},
      {"1-4", "RadioButton49", "فرزند شما ازهريک از علائم زير شاکي  است ؟  1-4    ", "Panel75", "Label238", "فرزند شما ازهريک از علائم زير شاکي  است ؟  1-4    "},
      {"2-4", "RadioButton50", "فرزند شما ازهريک از علائم زير شاکي  است ؟  2-4    ", "Panel76", "Label241", "فرزند شما ازهريک از علائم زير شاکي  است ؟  2-4    "},
      {"3-4", "RadioButton51", "فرزند شما ازهريک از علائم زير شاکي  است ؟  3-4    ", "Panel77", "Label244", "فرزند شما ازهريک از علائم زير شاکي  است ؟  3-4    "},
      {"5", "RadioButton54", "آيا  فرزند شما زير 2 سال است  ؟    5", "Panel79", "Label250", "آيا  فرزند شما زير 2 سال است  ؟    5"},
  };

  using T = Target;
  // QLatin1String reads one character per byte, which suits ASCII control names such as "Panel13"
  // but not Persian text.
  const auto res = [](const char* panel) { return T::toResult(QLatin1String(panel)); };
  // Takes a question id of this same group; a jump to another group would need toGroup, as in
  // group 4.
  const auto ask = [](const char* id) { return T::toQuestion(QLatin1String(id)); };
  // Row, question, label, answer, row-number and code fields, key-down row (0: the focus
  // stays), Enter ("YES") and Backspace ("N0"; none: the key-down move is all).
  using R = build::MovedRowData;
  // YES on question 2 or NO on its last row splits the path in two. From row 207, YES opens "1-3",
  // where YES leads to "3-4" and NO on row 220 to "2-4"; NO on row 214 opens "3", which leads to
  // "1-4" or "4". Row 253 is reached by NO on row 236 and decides between Panel16 and Panel48. In
  // "1-4" the label, row-number and code fields count down while the answer field counts up (row
  // 229 has Edit1007 and Edit1008, row 230 has Edit1006 and Edit1009), so a name can't be guessed
  // from its neighbour.
  const R rows[] = {
      {200, "1", "Edit227", "Edit229", "Edit231", "Edit810", 201, res("Panel13"), T::none()},
      {201, "1", "Edit504", "Edit505", "Edit506", "Edit811", 202, res("Panel13"), T::none()},
      {202, "1", "Edit543", "Edit544", "Edit545", "Edit812", 203, res("Panel13"), T::none()},
      {203, "1", "Edit657", "Edit674", "Edit678", "Edit813", 204, res("Panel13"), T::none()},
      {204, "1", "Edit679", "Edit680", "Edit681", "Edit814", 205, res("Panel13"), T::none()},
      {205, "1", "Edit700", "Edit715", "Edit806", "Edit815", 206, res("Panel13"), T::none()},
      {206, "1", "Edit807", "Edit808", "Edit809", "Edit816", 200, res("Panel13"), ask("2")},
      {207, "2", "Edit818", "Edit819", "Edit820", "Edit946", 208, ask("1-3"), T::none()},
      {208, "2", "Edit918", "Edit919", "Edit922", "Edit945", 209, ask("1-3"), T::none()},
      {209, "2", "Edit920", "Edit921", "Edit923", "Edit944", 210, ask("1-3"), T::none()},
      {210, "2", "Edit924", "Edit925", "Edit926", "Edit943", 211, ask("1-3"), T::none()},
      {211, "2", "Edit927", "Edit928", "Edit929", "Edit942", 212, ask("1-3"), T::none()},
      {212, "2", "Edit930", "Edit931", "Edit932", "Edit941", 213, ask("1-3"), T::none()},
      {213, "2", "Edit933", "Edit934", "Edit935", "Edit940", 214, ask("1-3"), T::none()},
      {214, "2", "Edit936", "Edit937", "Edit938", "Edit939", 207, ask("1-3"), ask("3")},
      {215, "3", "Edit947", "Edit948", "Edit949", "Edit953", 216, ask("1-4"), T::none()},
      {216, "3", "Edit950", "Edit951", "Edit952", "Edit954", 217, ask("1-4"), T::none()},
      {217, "3", "Edit1142", "Edit1143", "Edit1144", "Edit1145", 215, ask("1-4"), ask("4")},
      {218, "1-3", "Edit955", "Edit956", "Edit957", "Edit962", 219, ask("3-4"), T::none()},
      {219, "1-3", "Edit958", "Edit959", "Edit960", "Edit961", 220, ask("3-4"), T::none()},
      {220, "1-3", "Edit1146", "Edit1147", "Edit1148", "Edit1149", 218, ask("3-4"), ask("2-4")},
      {221, "4", "Edit963", "Edit966", "Edit969", "Edit990", 222, res("Panel48"), T::none()},
      {222, "4", "Edit964", "Edit967", "Edit970", "Edit991", 223, res("Panel48"), T::none()},
      {223, "4", "Edit987", "Edit968", "Edit971", "Edit992", 224, res("Panel48"), T::none()},
      {224, "4", "Edit965", "Edit973", "Edit974", "Edit993", 225, res("Panel48"), T::none()},
      {225, "4", "Edit972", "Edit976", "Edit977", "Edit994", 226, res("Panel48"), T::none()},
      {226, "4", "Edit975", "Edit979", "Edit980", "Edit995", 227, res("Panel48"), T::none()},
      {227, "4", "Edit978", "Edit982", "Edit983", "Edit996", 228, res("Panel48"), T::none()},
      {228, "4", "Edit981", "Edit985", "Edit986", "Edit997", 221, res("Panel48"), res("Panel70")},
      {229, "1-4", "Edit1007", "Edit1008", "Edit1025", "Edit1034", 230, res("Panel16"), T::none()},
      {230, "1-4", "Edit1006", "Edit1009", "Edit1024", "Edit1033", 231, res("Panel16"), T::none()},
      {231, "1-4", "Edit1005", "Edit1010", "Edit1023", "Edit1032", 232, res("Panel16"), T::none()},
      {232, "1-4", "Edit1004", "Edit1011", "Edit1022", "Edit1031", 233, res("Panel16"), T::none()},
      {233, "1-4", "Edit1003", "Edit1012", "Edit1021", "Edit1030", 234, res("Panel16"), T::none()},
      {234, "1-4", "Edit1002", "Edit1013", "Edit1020", "Edit1029", 235, res("Panel16"), T::none()},
      {235, "1-4", "Edit1001", "Edit1014", "Edit1019", "Edit1028", 236, res("Panel16"), T::none()},
      {236, "1-4", "Edit1000", "Edit1015", "Edit1018", "Edit1027", 229, res("Panel16"), ask("5")},
      {237, "2-4", "Edit1035", "Edit1038", "Edit1041", "Edit1062", 238, res("Panel16"), T::none()},
      {238, "2-4", "Edit1036", "Edit1039", "Edit1042", "Edit1063", 239, res("Panel16"), T::none()},
      {239, "2-4", "Edit1059", "Edit1040", "Edit1043", "Edit1064", 240, res("Panel16"), T::none()},
      {240, "2-4", "Edit1037", "Edit1045", "Edit1046", "Edit1065", 241, res("Panel16"), T::none()},
      {241, "2-4", "Edit1044", "Edit1048", "Edit1049", "Edit1066", 242, res("Panel16"), T::none()},
      {242, "2-4", "Edit1047", "Edit1051", "Edit1052", "Edit1067", 243, res("Panel16"), T::none()},
      {243, "2-4", "Edit1050", "Edit1054", "Edit1055", "Edit1068", 244, res("Panel16"), T::none()},
      {244, "2-4", "Edit1053", "Edit1057", "Edit1058", "Edit1069", 237, res("Panel16"), res("Panel48")},
      {245, "3-4", "Edit1071", "Edit1074", "Edit1077", "Edit1098", 246, res("Panel13"), T::none()},
      {246, "3-4", "Edit1072", "Edit1075", "Edit1078", "Edit1099", 247, res("Panel13"), T::none()},
      {247, "3-4", "Edit1095", "Edit1076", "Edit1079", "Edit1100", 248, res("Panel13"), T::none()},
      {248, "3-4", "Edit1073", "Edit1081", "Edit1082", "Edit1101", 249, res("Panel13"), T::none()},
      {249, "3-4", "Edit1080", "Edit1084", "Edit1085", "Edit1102", 250, res("Panel13"), T::none()},
      {250, "3-4", "Edit1083", "Edit1087", "Edit1088", "Edit1103", 251, res("Panel13"), T::none()},
      {251, "3-4", "Edit1086", "Edit1090", "Edit1091", "Edit1104", 252, res("Panel13"), T::none()},
      {252, "3-4", "Edit1089", "Edit1093", "Edit1094", "Edit1105", 245, res("Panel13"), res("Panel48")},
      {253, "5", "Edit1111", "Edit1112", "Edit1113", "Edit1114", 0, res("Panel16"), res("Panel48")},
  };
  // The 6 must equal the number set on the group above; it is written out a second time and not
  // read from that entry. Question ids repeat those of group 3, so the group number is needed to
  // tell the two "1-4" questions apart.
  build::AddQuestionsWithMoves(t, 6, questions, rows);
}

}  // namespace triage
