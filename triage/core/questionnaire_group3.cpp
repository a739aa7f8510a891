/*
 * Fills the shared tables with the under-five questionnaire as plain data: one group entry, eleven
 * question entries and rows 82 to 139. No answer is evaluated here; the branching lives in the
 * rows, which name where YES and NO lead, either another question of the group or a result panel.
 * A question is left by YES on one of its rows or by NO on its last row, as the earlier rows have
 * no NO target. The entry is appended without looking at what the tables already hold, so a second
 * call on the same tables would add the group again.
 */
#include "triage/core/questionnaire.h"
#include "triage/core/questionnaire_build.h"

namespace triage {

// Group 3: children under five.  Eleven questions; every path ends on a result panel
// (A, B, C, D1 or D2) and none leaves the group.  Questions 5, 6 and 1-6 are single rows
// without a key-down move.
void AddGroup3(Tables& t) {
  using T = Target;
  // The braces fill the group by position, in the order that AddGroup6 spells out by name: number,
  // panel, heading label, heading, number field, start button, start caption, function key, first
  // question, tab order. Most of these are strings, so two swapped entries would still compile and
  // merely address the wrong control. The key number 3 and the "F3" inside the caption are
  // separate values and have to change together. The ids in the tab order are the ones used by the
  // questions and rows below, so a renamed question must be renamed in all three places.
  t.groups.push_back({3, QStringLiteral("Panel29"), QStringLiteral("Label47"),
                      QStringLiteral("درکودکان زير 5 سال  بترتيب شماره پرسيده شود"),
                      QStringLiteral("Edit249"), QStringLiteral("Button3"), QStringLiteral("F3  گروه3"), 3, QStringLiteral("1"),
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1-3"), QStringLiteral("4"), QStringLiteral("1-4"), QStringLiteral("2-4"), QStringLiteral("3-4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("1-6")}});

  using Q = build::QuestionData;
  // Each entry holds the question id, radio button, its caption, sub-panel, heading label and
  // heading. Caption and heading are kept as two strings because they are not always identical:
  // those of question 5 differ in their spacing, so sharing one string would change the displayed
  // text. An id such as "1-3" is a plain string, not a range or a subtraction; it names a branch
  // of its own, which is entered by YES on question 2, while NO there leads to "3". Control
  // numbers do not follow the question order (question 4 has RadioButton24, "1-4" has
  // RadioButton21), so they can't be computed.
  const Q questions[] = {
      {"1", "RadioButton17", "آيا فرزند شما به هريک از علائم زير مبتلا است؟  1",
       "Panel30", "Label49", "آيا فرزند شما به هريک از علائم زير مبتلا است؟  1"},
      {"2", "RadioButton18", "آيا فرزند  شما به هريک از علائم زير مبتلا است  2",
       "Panel31", "Label50", "آيا فرزند  شما به هريک از علائم زير مبتلا است  2"},
      {"3", "RadioButton19", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  3",
       "Panel32", "Label51", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  3"},
      {"1-3", "RadioButton20", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  1-3",
       "Panel38", "Label57", "آيا فرزندشما به هريک از علائم زير مبتلا است ؟  1-3"},
      {"4", "RadioButton24", "فرزند شما ازهريک از علائم زير شاکي  است ؟  4    ",
       "Panel33", "Label52", "فرزند شما ازهريک از علائم زير شاکي  است ؟  4    "},
      {"1-4", "RadioButton21", "فرزند شما ازهريک از علائم زير شاکي  است ؟  1-4    ",
       "Panel34", "Label53", "فرزند شما ازهريک از علائم زير شاکي  است ؟  1-4    "},
      {"2-4", "RadioButton22", "فرزند شما ازهريک از علائم زير شاکي  است ؟  2-4    ",
       "Panel36", "Label55", "فرزند شما ازهريک از علائم زير شاکي  است ؟  2-4    "},
      {"3-4", "RadioButton23", "فرزند شما ازهريک از علائم زير شاکي  است ؟  3-4    ",
       "Panel37", "Label56", "فرزند شما ازهريک از علائم زير شاکي  است ؟  3-4    "},
      {"5", "RadioButton25", "آيا علائم فرزند شما در طي 48ساعت گذشته شروع شده است ؟5     ",
       "Panel35", "Label54", "آيا  علائم فرزند شما در طي 48ساعت گذشته شروع شده است ؟    5  "},
      {"6", "RadioButton26", "آيا  فرزند شما زير 2 سال است  ؟    6",
       "Panel39", "Label58", "آيا  فرزند شما زير 2 سال است  ؟    6"},
      {"1-6", "RadioButton27", "آيا  فرزند شما زير 2 سال است  ؟    1-6",
       "Panel40", "Label59", "آيا  فرزند شما زير 2 سال است  ؟    1-6"},
  };
  // Rows top to bottom within each question; `next` is the key-down move (0: none).
  using R = build::MovedRowData;
  // The last two columns are the YES and NO targets. Within a question the YES target is the same
  // on each row, so one positive symptom is enough, while NO leads on only from the last row,
  // after the rows above it. For example, YES on row 89 opens "1-3", NO on row 96 opens "3", and
  // NO on each last row from question 1 onward runs 1, 2, 3, 4 and ends on Panel15. To append a
  // row to question 1, point row 88 at it, give it 82 as its next row, and move the NO target from
  // row 88 to it.
  const R rows[] = {
      {82, "1", "Edit159", "Edit160", "Edit228", "Edit716", 83, T::toResult("Panel13"), T::none()},
      {83, "1", "Edit230", "Edit232", "Edit233", "Edit717", 84, T::toResult("Panel13"), T::none()},
      {84, "1", "Edit234", "Edit235", "Edit236", "Edit718", 85, T::toResult("Panel13"), T::none()},
      {85, "1", "Edit237", "Edit238", "Edit239", "Edit719", 86, T::toResult("Panel13"), T::none()},
      {86, "1", "Edit240", "Edit241", "Edit242", "Edit720", 87, T::toResult("Panel13"), T::none()},
      {87, "1", "Edit243", "Edit244", "Edit245", "Edit721", 88, T::toResult("Panel13"), T::none()},
      {88, "1", "Edit246", "Edit247", "Edit248", "Edit722", 82, T::toResult("Panel13"), T::toQuestion("2")},
      {89, "2", "Edit250", "Edit251", "Edit252", "Edit739", 90, T::toQuestion("1-3"), T::none()},
      {90, "2", "Edit253", "Edit254", "Edit257", "Edit738", 91, T::toQuestion("1-3"), T::none()},
      {91, "2", "Edit255", "Edit256", "Edit258", "Edit737", 92, T::toQuestion("1-3"), T::none()},
      {92, "2", "Edit259", "Edit260", "Edit261", "Edit736", 93, T::toQuestion("1-3"), T::none()},
      {93, "2", "Edit262", "Edit263", "Edit264", "Edit735", 94, T::toQuestion("1-3"), T::none()},
      {94, "2", "Edit337", "Edit338", "Edit339", "Edit734", 95, T::toQuestion("1-3"), T::none()},
      {95, "2", "Edit340", "Edit341", "Edit342", "Edit733", 96, T::toQuestion("1-3"), T::none()},
      {96, "2", "Edit343", "Edit344", "Edit345", "Edit732", 89, T::toQuestion("1-3"), T::toQuestion("3")},
      {97, "3", "Edit265", "Edit266", "Edit267", "Edit740", 98, T::toQuestion("1-4"), T::none()},
      {98, "3", "Edit268", "Edit269", "Edit270", "Edit741", 97, T::toQuestion("1-4"), T::toQuestion("4")},
      {99, "1-3", "Edit346", "Edit347", "Edit348", "Edit743", 100, T::toQuestion("3-4"), T::none()},
      {100, "1-3", "Edit349", "Edit350", "Edit351", "Edit742", 99, T::toQuestion("3-4"), T::toQuestion("2-4")},
      {101, "4", "Edit271", "Edit274", "Edit277", "Edit744", 102, T::toResult("Panel58"), T::none()},
      {102, "4", "Edit272", "Edit275", "Edit278", "Edit745", 103, T::toResult("Panel58"), T::none()},
      {103, "4", "Edit367", "Edit276", "Edit279", "Edit746", 104, T::toResult("Panel58"), T::none()},
      {104, "4", "Edit273", "Edit353", "Edit354", "Edit747", 105, T::toResult("Panel58"), T::none()},
      {105, "4", "Edit352", "Edit356", "Edit357", "Edit748", 106, T::toResult("Panel58"), T::none()},
      {106, "4", "Edit355", "Edit359", "Edit360", "Edit749", 107, T::toResult("Panel58"), T::none()},
      {107, "4", "Edit358", "Edit362", "Edit363", "Edit750", 108, T::toResult("Panel58"), T::none()},
      {108, "4", "Edit361", "Edit365", "Edit366", "Edit751", 109, T::toResult("Panel58"), T::none()},
      {109, "4", "Edit364", "Edit368", "Edit369", "Edit752", 101, T::toResult("Panel58"), T::toResult("Panel15")},
      {110, "1-4", "Edit288", "Edit298", "Edit315", "Edit731", 111, T::toResult("Panel58"), T::none()},
      {111, "1-4", "Edit287", "Edit299", "Edit314", "Edit730", 112, T::toResult("Panel58"), T::none()},
      {112, "1-4", "Edit286", "Edit300", "Edit313", "Edit729", 113, T::toResult("Panel58"), T::none()},
      {113, "1-4", "Edit285", "Edit301", "Edit312", "Edit728", 114, T::toResult("Panel58"), T::none()},
      {114, "1-4", "Edit284", "Edit302", "Edit311", "Edit727", 115, T::toResult("Panel58"), T::none()},
      {115, "1-4", "Edit283", "Edit303", "Edit310", "Edit726", 116, T::toResult("Panel58"), T::none()},
      {116, "1-4", "Edit282", "Edit304", "Edit309", "Edit725", 117, T::toResult("Panel58"), T::none()},
      {117, "1-4", "Edit281", "Edit305", "Edit308", "Edit724", 118, T::toResult("Panel58"), T::none()},
      {118, "1-4", "Edit280", "Edit306", "Edit307", "Edit723", 110, T::toResult("Panel58"), T::toQuestion("5")},
      {119, "2-4", "Edit316", "Edit319", "Edit322", "Edit753", 120, T::toResult("Panel16"), T::none()},
      {120, "2-4", "Edit317", "Edit320", "Edit323", "Edit754", 121, T::toResult("Panel16"), T::none()},
      {121, "2-4", "Edit373", "Edit321", "Edit324", "Edit755", 122, T::toResult("Panel16"), T::none()},
      {122, "2-4", "Edit318", "Edit326", "Edit327", "Edit756", 123, T::toResult("Panel16"), T::none()},
      {123, "2-4", "Edit325", "Edit329", "Edit330", "Edit757", 124, T::toResult("Panel16"), T::none()},
      {124, "2-4", "Edit328", "Edit332", "Edit333", "Edit758", 125, T::toResult("Panel16"), T::none()},
      {125, "2-4", "Edit331", "Edit335", "Edit336", "Edit759", 126, T::toResult("Panel16"), T::none()},
      {126, "2-4", "Edit334", "Edit371", "Edit372", "Edit760", 127, T::toResult("Panel16"), T::none()},
      {127, "2-4", "Edit370", "Edit374", "Edit375", "Edit761", 119, T::toResult("Panel16"), T::toResult("Panel58")},
      {128, "3-4", "Edit376", "Edit379", "Edit382", "Edit762", 129, T::toResult("Panel16"), T::none()},
      {129, "3-4", "Edit377", "Edit380", "Edit383", "Edit763", 130, T::toResult("Panel16"), T::none()},
      {130, "3-4", "Edit400", "Edit381", "Edit384", "Edit764", 131, T::toResult("Panel16"), T::none()},
      {131, "3-4", "Edit378", "Edit386", "Edit387", "Edit765", 132, T::toResult("Panel16"), T::none()},
      {132, "3-4", "Edit385", "Edit389", "Edit390", "Edit766", 133, T::toResult("Panel16"), T::none()},
      {133, "3-4", "Edit388", "Edit392", "Edit393", "Edit767", 134, T::toResult("Panel16"), T::none()},
      {134, "3-4", "Edit391", "Edit395", "Edit396", "Edit768", 135, T::toResult("Panel16"), T::none()},
      {135, "3-4", "Edit394", "Edit398", "Edit399", "Edit769", 136, T::toResult("Panel16"), T::none()},
      {136, "3-4", "Edit397", "Edit401", "Edit402", "Edit770", 128, T::toResult("Panel16"), T::toResult("Panel58")},
      {137, "5", "Edit289", "Edit292", "Edit295", "Edit771", 0, T::toQuestion("1-6"), T::toQuestion("6")},
      {138, "6", "Edit290", "Edit291", "Edit293", "Edit772", 0, T::toResult("Panel58"), T::toResult("Panel41")},
      {139, "1-6", "Edit294", "Edit296", "Edit297", "Edit773", 0, T::toResult("Panel16"), T::toResult("Panel58")},
  };
  // The 3 repeats the number of the group entry above. The rows and questions name no group
  // themselves, and ids such as "1" occur in the other groups too, so this argument is what ties
  // them to group 3. Both arrays are local and end with this function, so nothing stored in the
  // tables may point into them; the string literals they refer to do live on.
  build::AddQuestionsWithMoves(t, 3, questions, rows);
}

}  // namespace triage
