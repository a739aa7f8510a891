#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "hospital/sheet/screen_context.h"

namespace printing {
class MonthChart;
}

// "Panel15": the year's monthly amounts payable of the registered sheets as a bar chart
// over the archive, printed landscape.
namespace hospital {

class ArchivePanel;

class YearChartPanel : public QFrame {
  Q_OBJECT
 public:
  YearChartPanel(ScreenContext context, ArchivePanel* archive, QWidget* parent);

  // "Button19" (F10 in the archive): the chart of the year in the archive's "Edit28" for
  // the sheet kind in "Edit71", shown with the focus on "Button20".
  void draw();
  // Called when "Button20" (F9) closed the chart.
  std::function<void()> closed;

  printing::MonthChart* DBChart1 = nullptr;
  QLineEdit* Edit71 = nullptr;     // the sheet kind summed, "عادي" at start
  QPushButton* Button21 = nullptr;  // "F2 چاپ نمودار"
  QPushButton* Button20 = nullptr;  // "F9 بازگشت"

 private:
  void Button21Click();
  void leave();

  ScreenContext ctx_;
  ArchivePanel* archive_;
};

}  // namespace hospital
