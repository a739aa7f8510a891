#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "hospital/sheet/screen_context.h"

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

// "Panel38": the goods dispensed to the patients still admitted, over the archive,
// narrowed while the user types by name, form, dose, Persian name, date and ward.
namespace hospital {

class DrugUsagePanel : public QFrame {
  Q_OBJECT
 public:
  DrugUsagePanel(ScreenContext context, QWidget* parent);

  // "Button46" (Ctrl+Ins on the archive): every open line, the focus in "Edit94".
  void open();
  // Called when "Button54" closed the panel.
  std::function<void()> closed;

  QLineEdit *Edit94 = nullptr, *Edit93 = nullptr, *Edit92 = nullptr, *Edit90 = nullptr, *MaskEdit4 = nullptr,
            *Edit91 = nullptr;
  common::DBGrid* DBGrid18 = nullptr;
  db::Dataset* ADOQuery24 = nullptr;
  QPushButton* Button54 = nullptr;  // "F9 بازگشت"
  QFrame* Panel39 = nullptr;        // the filter fields under their labels
  QFrame* DBNavigator7 = nullptr;   // first, previous, next, last line

 private:
  // The list read again for the six fields as they stand.
  void reread();
  // "Button54": the fields emptied, the list closed, the panel hidden.
  void leave();

  ScreenContext ctx_;
};

}  // namespace hospital
