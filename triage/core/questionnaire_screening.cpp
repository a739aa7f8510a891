#include "triage/core/questionnaire.h"

namespace triage {

// The screening list: row 1 chooses between rows 2–4 and row 5; row 5 between rows 6–8
// and rows 9–11.  A YES on a branch row starts a group; the key-down move runs 1 … 11
// and round again.
void AddScreening(Tables& t) {
  struct Fields {
    int n;
    const char *label, *answer, *number, *code;
  };
  const Fields fields[] = {{1, "Edit509", "Edit510", "Edit511", "Edit1107"},  {2, "Edit513", "Edit514", "Edit512", "Edit1116"},
                           {3, "Edit516", "Edit517", "Edit515", "Edit1117"},  {4, "Edit519", "Edit520", "Edit518", "Edit1118"},
                           {5, "Edit522", "Edit523", "Edit521", "Edit1108"},  {6, "Edit525", "Edit526", "Edit524", "Edit1119"},
                           {7, "Edit528", "Edit529", "Edit527", "Edit1120"},  {8, "Edit531", "Edit532", "Edit530", "Edit1121"},
                           {9, "Edit534", "Edit535", "Edit533", "Edit1109"},  {10, "Edit537", "Edit538", "Edit536", "Edit1110"},
                           {11, "Edit540", "Edit541", "Edit539", "Edit1115"}};
  using T = Target;
  const T enter[] = {T::toRow(2),       T::startGroup(3), T::startGroup(6), T::startGroup(7),
                     T::toRow(6),       T::startGroup(2), T::startGroup(5), T::startGroup(7),
                     T::startGroup(1),  T::startGroup(4), T::startGroup(7)};
  const T backspace[] = {T::toRow(5), T::toRow(3),  T::toRow(4),  T::none(), T::toRow(9), T::toRow(7),
                         T::toRow(8), T::none(),    T::toRow(10), T::toRow(11), T::none()};
  for (const Fields& f : fields) {
    SymptomRow r;
    r.number = f.n;
    r.group = 0;
    r.labelField = QLatin1String(f.label);
    r.answerField = QLatin1String(f.answer);
    r.numberField = QLatin1String(f.number);
    r.codeField = QLatin1String(f.code);
    r.next = f.n % kScreeningRows + 1;
    r.enter = enter[f.n - 1];
    r.backspace = backspace[f.n - 1];
    // Esc clears the row and keeps the focus on it; on row 6 it goes back to the branch row 5.
    r.esc = T::toRow(f.n == 6 ? 5 : f.n);
    t.rows.push_back(r);
  }
}

}  // namespace triage
