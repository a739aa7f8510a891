/*
 * Appends one entry for each result panel to the shared tables, which is where the questionnaire's
 * result targets point by panel name. A class alone does not identify a result: C has three
 * panels, split by the groups that end there. Group 7, for example, ends on Panel13, Panel16,
 * Panel48 and Panel60, just the rows whose group list holds 7.
 */
#include "triage/core/questionnaire.h"

namespace triage {

// The twelve result panels: class, colour, the groups that lead there, the advice column.
void AddResults(Tables& t) {
  // The column member names one of the advice columns a1 to a12 of ANFOLANZA8. Each is used by one
  // row, but not in row order: Panel13 takes a3 and Panel16 takes a1.
  struct R {
    const char *panel, *cls;
    unsigned colour;
    const char* field;
    std::vector<int> groups;
    const char *memo, *column, *end, *back, *radio, *caption;
  };
  const unsigned blue = 0x2F97FF;
  const R rows[] = {
      {"Panel13", "A", 0xFF0000, "Edit119", {1, 2, 3, 4, 5, 6, 7}, "DBMemo2", "a3", "Button9", "Button10", "RadioButton59", "A"},
      {"Panel16", "B", 0xFFFF00, "Edit122", {1, 2, 3, 4, 5, 6, 7}, "DBMemo1", "a1", "Button16", "Button15", "RadioButton58", "B"},
      {"Panel17", "C", blue, "Edit123", {1, 4}, "DBMemo3", "a2", "Button18", "Button17", "RadioButton60", "C 1 4"},
      {"Panel58", "C", blue, "Edit801", {2, 3}, "DBMemo12", "a12", "Button31", "Button30", "RadioButton69", "C 2 3"},
      {"Panel48", "C", blue, "Edit460", {5, 6, 7}, "DBMemo4", "a4", "Button35", "Button34", "RadioButton61", "C 5 6 7"},
      {"Panel14", "D1", 0, "Edit120", {1}, "DBMemo9", "a8", "Button12", "Button11", "RadioButton66", "D  1"},
      {"Panel27", "D1", 0, "Edit155", {2}, "DBMemo8", "a11", "Button25", "Button24", "RadioButton65", "D 2"},
      {"Panel41", "D1", 0, "Edit805", {3}, "DBMemo5", "a5", "Button22", "Button23", "RadioButton62", "D 3"},
      {"Panel15", "D2", 0, "Edit121", {1, 2, 3}, "DBMemo7", "a7", "Button14", "Button13", "RadioButton64", "D 1 2 3"},
      {"Panel26", "D", 0, "Edit156", {4}, "DBMemo6", "a6", "Button27", "Button26", "RadioButton63", "D 4"},
      {"Panel70", "D", 0, "Edit917", {5, 6}, "DBMemo10", "a10", "Button38", "Button28", "RadioButton67", "D 5 6"},
      {"Panel60", "D", 0, "Edit507", {7}, "DBMemo11", "a9", "Button37", "Button36", "RadioButton68", "D 7"},
  };
  // The values are handed over by position, so this order has to follow the fields of the result
  // type.
  for (const R& r : rows)
    t.results.push_back({QLatin1String(r.panel), QLatin1String(r.cls), r.colour, QLatin1String(r.field), r.groups,
                         QLatin1String(r.memo), QLatin1String(r.column), QLatin1String(r.end), QLatin1String(r.back),
                         QLatin1String(r.radio), QString::fromUtf8(r.caption)});
}

}  // namespace triage
