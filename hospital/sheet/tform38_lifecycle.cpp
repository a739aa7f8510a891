// The sheet's lifecycle: the mode, the totals and lines after a line, registration,
// the line-deletion mode and the cancel.
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "goods/core/stock_documents.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/totals_panel.h"

namespace hospital {

namespace {

// The work table of the lines being entered; the operator's rows carry "OPRUID".
const QString kWorkTable = QStringLiteral("AA");

}  // namespace

void TForm38::buildLinesGrid(QFrame* base) {
  ADOQuery28 = new db::Dataset(conn_, this);
  DBGrid2 = new common::DBGrid(base);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery28);
}

void TForm38::wireLifecycle() {
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm38::setMode(SheetMode mode) {
  mode_ = mode;
  const bool entering = mode == SheetMode::kEntering;
  for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel3, Panel4}) w->setEnabled(entering);
}
void TForm38::lineWritten() {}
void TForm38::showTotals() {}
void TForm38::showLines() {}
void TForm38::Button3Click() {}
void TForm38::Button6Click() {}
void TForm38::Button7Click() {}
void TForm38::Button8Click() {}
void TForm38::clearSheetFields() {}

bool TForm38::abandonSheet() {
  // The operator's lines go first: a database that refuses leaves the screen as it was.
  if (conn_ && !common::Guarded(this, [this] { goods::ClearWork(*conn_, {kWorkTable}, common::Session().userId); }))
    return false;
  for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel3, Panel4}) w->setEnabled(false);
  for (QPushButton* b : {Button3, Button6, Button12, Button5, Button1}) b->hide();
  Button9->show();
  Button9->setEnabled(true);
  Button30->setEnabled(true);
  Button26->setEnabled(true);
  MaskEdit3->clear();
  Edit29->clear();
  ComboBox8->setEnabled(true);
  return true;
}

void TForm38::Button2Click() {
  if (!abandonSheet()) return;
  // The settings typed open with the access code do not stay open for whoever shows the
  // screen next.
  Panel22->closeOnLeaving();
  if (onBack) onBack();
  hide();
}

}  // namespace hospital
