/*
 * Gathers the questionnaire's parts into one set of tables on first use and looks records up in
 * it. The tables are constant and live until program exit, so the references and pointers handed
 * out stay valid. A missing row or group throws std::out_of_range, while a missing question or
 * result gives nullptr.
 */
#include "triage/core/questionnaire.h"

#include <algorithm>
#include <stdexcept>

namespace triage {

namespace {

Tables Build() {
  Tables t;
  AddScreening(t);
  AddGroup1(t);
  AddGroup2(t);
  AddGroup3(t);
  AddGroup4(t);
  AddGroup5(t);
  AddGroup6(t);
  AddGroup7(t);
  AddResults(t);
  // RowAt() tries row N at index N - 1 first, and the save order relies on ascending numbers.
  // Questions are left unsorted, which keeps their tab order.
  std::sort(t.rows.begin(), t.rows.end(), [](const SymptomRow& a, const SymptomRow& b) { return a.number < b.number; });
  std::sort(t.groups.begin(), t.groups.end(), [](const Group& a, const Group& b) { return a.number < b.number; });
  return t;
}

const Tables& All() {
  static const Tables t = Build();
  return t;
}

}  // namespace

const std::vector<SymptomRow>& Rows() { return All().rows; }

const SymptomRow& RowAt(int number) {
  const auto& rows = Rows();
  if (number >= 1 && number <= int(rows.size()) && rows[number - 1].number == number) return rows[number - 1];
  auto it = std::find_if(rows.begin(), rows.end(), [&](const SymptomRow& r) { return r.number == number; });
  if (it == rows.end()) throw std::out_of_range("symptom row");
  return *it;
}

const std::vector<Question>& Questions() { return All().questions; }

// An id is unique only within its group: groups 1 and 2 both have a "2".
const Question* FindQuestion(int group, const QString& id) {
  for (const Question& q : Questions())
    if (q.group == group && q.id == id) return &q;
  return nullptr;
}

const std::vector<Group>& Groups() { return All().groups; }

const Group& GroupAt(int number) {
  for (const Group& g : Groups())
    if (g.number == number) return g;
  throw std::out_of_range("triage group");
}

const std::vector<ResultPanel>& Results() { return All().results; }

const ResultPanel* FindResult(const QString& panel) {
  for (const ResultPanel& r : Results())
    if (r.panel == panel) return &r;
  return nullptr;
}

std::vector<int> ScreeningSaveOrder() { return {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5}; }

}  // namespace triage
