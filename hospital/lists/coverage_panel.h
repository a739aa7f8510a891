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

// "Panel41": the contracted insurers ("ABEMEH") and, for each, the goods out of or within
// its coverage with its own price ("AKHARG"), over the archive.  A menu of four keys with
// the insurer register "Panel43", the entry "Panel42" and the review "Panel44".
namespace hospital {

class CoveragePanel : public QFrame {
  Q_OBJECT
 public:
  CoveragePanel(ScreenContext context, QWidget* parent);

  // "Button56" (Ins on the archive): the menu shown.
  void open();
  // Called when "Button63" closed the menu (the archive focuses its "Button10").
  std::function<void()> closed;

  // The menu.
  QPushButton *Button61 = nullptr, *Button59 = nullptr, *Button62 = nullptr, *Button63 = nullptr;
  // The insurer register.
  QFrame* Panel43 = nullptr;
  common::DBGrid* DBGrid17 = nullptr;
  QPushButton* Button64 = nullptr;
  // The entry panel with its insurer picker and goods list.
  QFrame* Panel42 = nullptr;
  common::DBGrid *DBGrid19 = nullptr, *DBGrid14 = nullptr;
  QLineEdit *Edit99 = nullptr, *Edit100 = nullptr, *Edit101 = nullptr, *Edit102 = nullptr, *Edit103 = nullptr,
            *Edit104 = nullptr, *Edit105 = nullptr, *Edit106 = nullptr, *Edit107 = nullptr, *Edit177 = nullptr;
  QPushButton *Button65 = nullptr, *Button57 = nullptr, *Button105 = nullptr, *Button60 = nullptr;
  // The review panel with its insurer picker and the insurer's rows.
  QFrame* Panel44 = nullptr;
  common::DBGrid *DBGrid21 = nullptr, *DBGrid20 = nullptr;
  QLineEdit *Edit108 = nullptr, *DBEdit349 = nullptr;
  QPushButton *Button67 = nullptr, *Button66 = nullptr, *Button68 = nullptr;
  // The insurers ("ABEMEH", shared with the admission's insurer picker) and their rows.
  db::Dataset *ADOQuery25 = nullptr, *ADOQuery26 = nullptr;

 private:
  ScreenContext ctx_;
};

}  // namespace hospital
