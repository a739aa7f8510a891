#pragma once
#include <functional>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "hospital/lists/core/lists.h"
#include "hospital/sheet/screen_context.h"

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

// "Panel22": the hospital settings, an overlay over the whole screen.  Behind the
// pharmacy's access code typed into "Edit53", "Button43" opens the lists panel "Panel28",
// where the wards, operating rooms and consumables lists are kept.
namespace hospital {

class SettingsPanel : public QFrame {
  Q_OBJECT
 public:
  SettingsPanel(ScreenContext context, QWidget* parent);

  // What "Button26" ("#") does: the panel shown, locked, the access code read afresh.
  void open();

  // The lists' own keys, Qt::Key_Insert (a new row) and Qt::Key_Delete (with Ctrl: the
  // current row deleted after the question), for the list whose grid has the focus.  The
  // screen hands them here when its key table presses nothing for them.  False when the
  // lists are closed, no grid has the focus or a cell is being typed into.
  bool listKey(int key);

  // The screen is left: the panel closed and locked as "Button27" closes it, so that the
  // next showing of the screen asks for the access code again.
  void closeOnLeaving();
  // A row still typed into a list is stored (a refused one dropped only after "بله"),
  // then then runs; the screen calls it before it is left.
  void settleLists(std::function<void()> then);

  // Called when "Button27" closes the panel (the screen focuses its ward button).
  std::function<void()> closed;
  // Called as the panel opens: the screen empties its barcode field "Edit161".
  std::function<void()> opening;

  QFrame* Panel28 = nullptr;
  QLineEdit* Edit53 = nullptr;
  QPushButton *Button43 = nullptr, *Button45 = nullptr, *Button27 = nullptr;

  // The lists panel's grids ("DBGrid9" wards, "DBGrid12" operating rooms, "DBGrid15"
  // consumables), each over its list ("ADOQuery22", "ADOQuery21", "ADOQuery20") with its
  // navigator under it ("DBNavigator4", "DBNavigator5", "DBNavigator6").
  common::DBGrid *DBGrid9 = nullptr, *DBGrid12 = nullptr, *DBGrid15 = nullptr;
  QFrame *DBNavigator4 = nullptr, *DBNavigator5 = nullptr, *DBNavigator6 = nullptr;
  db::Dataset *ADOQuery22 = nullptr, *ADOQuery21 = nullptr, *ADOQuery20 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct ListArea {
    HospitalList list;
    db::Dataset* rows = nullptr;
    common::DBGrid* grid = nullptr;
    QFrame* navigator = nullptr;
  };
  QWidget* buildList(QWidget* parent, ListArea& area, const QString& caption, int navigatorNumber);
  void wireLayouts();
  // The access code typed: the lists button unlocked when it matches.
  void codeChanged(const QString& text);
  void setUnlocked(bool on);
  void openLists();     // "Button43"
  void closeLists();    // "Button45"
  void closePanel();    // "Button27"
  // The three lists closed, a row still being edited dropped.
  void dropLists();

  ScreenContext ctx_;
  std::array<ListArea, 3> lists_;
  // Whether the access code was typed since the panel or the lists last closed.
  bool unlocked_ = false;
};

}  // namespace hospital
