#pragma once
#include <QString>
#include <variant>

namespace db {
class Connection;
}

// Order quantities: from each usable goods item's pharmacy sales over a date range, its
// minimum total stock "MINTOT" and its order quantity "SEFARESH", each the sales
// (whole part) times or divided by a coefficient; an item whose sales fall below the
// coefficient, an item without sales and every unusable item get 5.  "MINDUR" is set to
// 5 for every item.
namespace goods {

enum class CoefficientMode { kMultiply, kDivide };

// What the user typed.
struct OrderRunInput {
  QString from, to;               // "yyyy/mm/dd"
  QString orderCoefficient;       // empty reads as 1; cut to its whole part
  CoefficientMode orderMode = CoefficientMode::kMultiply;
  QString minimumCoefficient;     // empty reads as 1; must be whole
  CoefficientMode minimumMode = CoefficientMode::kMultiply;
};

// The checked input.
struct OrderRunPlan {
  QString from, to;
  qint64 orderCoefficient = 1;  // after the cut (2.9 → 2): the screen shows it
  CoefficientMode orderMode = CoefficientMode::kMultiply;
  qint64 minimumCoefficient = 1;
  CoefficientMode minimumMode = CoefficientMode::kMultiply;
};

// A refusal: the Persian message naming the bad field.
struct OrderRunRefusal {
  QString message;
};

// Checks dates (complete, real, from not after to) and coefficients (numbers, not
// negative; the minimum-stock one whole; neither 0 under divide) before anything is
// written.
std::variant<OrderRunPlan, OrderRunRefusal> CheckOrderRun(const OrderRunInput& input);

// Writes the three columns of every goods row in one transaction, from the registered
// sale lines in the range (both ends included).  Returns the number of usable goods.
int RunOrderQuantities(db::Connection& conn, const OrderRunPlan& plan);

}  // namespace goods
