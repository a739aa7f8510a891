// The sheet's lifecycle: the mode, the totals and lines after a line, registration,
// the line-deletion mode and the cancel.
#include <QEvent>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "goods/core/stock_documents.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/sheet/core/line_maintenance.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_totals.h"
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

// The lines grid's rows: dark red out of coverage, teal for "T" in "TARKEB".
const QColor kOutOfCoverageRow(170, 0, 0);
const QColor kMarkedRow(17, 142, 126);
const QString kMarkedTarkeb = QStringLiteral("T");

// Whether the operator has lines on the sheet; false (after the error box) when the
// database cannot tell.
bool OperatorHasLines(TForm38* screen) {
  db::Connection* conn = screen->connection();
  if (!conn) return false;
  int rows = 0;
  common::Guarded(screen, [&] { rows = db::CountOperatorRows(*conn, kWorkTable, common::Session().userId); });
  return rows > 0;
}

}  // namespace

void TForm38::buildLinesGrid(QFrame* base) {
  ADOQuery28 = new db::Dataset(conn_, this);
  DBGrid2 = new common::DBGrid(base);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  // The grid only shows the lines: a count or price changed in a cell would reprice
  // nothing, so lines change through line entry and the quantity edit alone.
  DBGrid2->setDataSource(ADOQuery28, {{QStringLiteral("RADEF"), QStringLiteral("رديف")},
                                      {QStringLiteral("NAME1"), QStringLiteral("                          نام تجاري کالا    ")},
                                      {QStringLiteral("FORM"), QStringLiteral("    شکل کالا")},
                                      {QStringLiteral("DOZ"), QStringLiteral("      دوزکالا")},
                                      {QStringLiteral("NAMBER"), QStringLiteral("        تعداد ")},
                                      {QStringLiteral("SALE"), QStringLiteral("بهاءفروش واحد")},
                                      {QStringLiteral("SALTOT"), QStringLiteral("بهاءفروش کل")},
                                      {QStringLiteral("KHAREJ"), QStringLiteral("K")},
                                      {QStringLiteral("TARKEB"), QStringLiteral("T")}});
  DBGrid2->setCellEditing(common::CellEditing::kNone);
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  // Not a tab stop: a click chooses the line the deletion takes.
  DBGrid2->setFocusPolicy(Qt::ClickFocus);
  DBGrid2->setRowColour([](db::Dataset& rows, int row) {
    const int mark = rows.fieldIndex(QStringLiteral("KHAREJ"));
    const int tarkeb = rows.fieldIndex(QStringLiteral("TARKEB"));
    if (mark >= 0 && rows.valueAt(row, mark).toString() == kOutOfCoverage) return kOutOfCoverageRow;
    if (tarkeb >= 0 && rows.valueAt(row, tarkeb).toString() == kMarkedTarkeb) return kMarkedRow;
    return QColor();
  });
}

void TForm38::wireLifecycle() {
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Panel4->Button116, &QPushButton::clicked, this, [this] { Panel61->open(); });
  // The blank cover of deletion mode lies over the strip's other buttons, whatever its
  // width.
  Panel12->setAutoFillBackground(true);
  new common::parts::EventHook(Panel5, [this](QEvent* e) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) {
      if (!Panel12->isHidden()) {
        Panel12->setGeometry(Panel5->rect());
        Panel12->raise();
        Button7->raise();
        Button8->raise();
      }
    }
    return false;
  });
}

void TForm38::setMode(SheetMode mode) {
  mode_ = mode;
  const bool entering = mode == SheetMode::kEntering;
  const bool deleting = mode == SheetMode::kDeleting;
  const bool lines = (entering || deleting) && OperatorHasLines(this);
  // The areas: line entry while lines are entered, the totals once there is a line, the
  // patient's picker while a patient is chosen or lines are entered; deletion mode holds
  // everything but its own two buttons.
  Panel1->setEnabled(entering);
  Panel3->setEnabled(entering);
  Panel4->setEnabled(entering && lines);
  Panel17->Panel20->setEnabled(mode == SheetMode::kChoosingPatient || entering);
  Panel2->setEnabled(!deleting);
  Panel3->paintDeletionMode(deleting);
  // The lifecycle buttons.
  Button7->setVisible(deleting);
  Button8->setVisible(deleting);
  Button2->setVisible(!deleting);
  Button2->setEnabled(true);
  if (!deleting) {
    // A stored sheet under edit registers through its own button.
    Button3->setVisible(entering && lines && Button12->isHidden());
    Button3->setEnabled(true);
    Button6->setVisible(entering && lines);
    Button6->setEnabled(true);
  } else {
    Button6->hide();
  }
  Panel12->setVisible(deleting);
  if (deleting) {
    Panel12->setGeometry(Panel5->rect());
    Panel12->raise();
    Button7->raise();
    Button8->raise();
  }
}

void TForm38::lineWritten() {
  // A rewritten line ends the quantity edit.
  Panel61->close();
  showTotals();
  Panel3->lockSheetBoxes();
  setMode(SheetMode::kEntering);
  showLines();
}

void TForm38::showTotals() {
  if (!conn_) return;
  SheetContext c;
  c.kind = sheet_.kind;
  c.returnSheet = Panel3->ComboBox12->currentText() == kReturnSheet;
  c.recordNumber = sheet_.stay ? sheet_.stay->p : QString();
  c.sheetDate = Edit12->text();
  c.sheetTime = Edit11->text();
  c.nightFlag = common::Session().nightFlag;
  c.keptFee = Panel4->shownFee();
  SheetTotals totals;
  if (common::Guarded(this, [&] { totals = ComputeSheetTotals(*conn_, common::Session().userId, c); }))
    Panel4->showTotals(totals);
}

void TForm38::showLines() {
  if (!conn_) return;
  common::Guarded(this, [this] {
    ADOQuery28->close();
    ADOQuery28->setSql(QStringLiteral("SELECT \"primar\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", "
                                      "\"SALE\", \"SALTOT\", \"KHAREJ\", \"TARKEB\" FROM \"AA\" "
                                      "WHERE \"OPRUID\" = :owner ORDER BY \"RADEF\""));
    ADOQuery28->bind(QStringLiteral(":owner"), common::Session().userId);
    ADOQuery28->setKeyTable(kWorkTable, QStringLiteral("primar"));
    ADOQuery28->open();
    ADOQuery28->last();
  });
}

void TForm38::clearSheetFields() {
  Panel61->close();
  Panel17->clear();
  search->reset();
  Panel3->clearLine();
  // The line number of the last line written belongs to the sheet that went.
  Panel3->DBEdit10->clear();
  // The side list stays for the next sheet; the cancel empties it as well.
  Panel3->resetBoxes(true);
  Panel4->clear();
}

void TForm38::Button3Click() {
  if (!conn_ || mode_ != SheetMode::kEntering) return;
  SheetHeaderInput h;
  h.kind = sheet_.kind;
  h.target = sheet_.target;
  h.stay = sheet_.stay ? sheet_.stay->cod : 0;
  h.date = Edit12->text();
  h.dateDigits = Edit154->text();
  h.time = Edit11->text();
  h.operatorName = Edit8->text();
  h.sideList = Panel3->ComboBox1->currentText();
  h.returnBox = Panel3->ComboBox12->currentText();
  h.groupBox = Panel3->ComboBox13->currentText();
  h.remarks = Panel4->Memo1->toPlainText();
  h.nightFlag = common::Session().nightFlag;
  h.keptFee = Panel4->shownFee();
  h.shownPayable = Panel4->shownPayable();

  progress(10);
  SheetRegistration r;
  const bool ran = common::Guarded(this, [&] { r = RegisterSheet(*conn_, workOwner(), h); });
  if (!ran) {
    // Nothing was registered: the sheet stays on the screen as it was.
    progress(-1);
    return;
  }
  if (!r.registered()) {
    progress(-1);
    // What the lines give now (a refusal for a changed payable shows the new totals).
    showTotals();
    showLines();
    if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
    return;
  }
  progress(70);
  Edit178->setText(QString::number(r.number));
  // The automatic print runs while the screen still shows the sheet.
  if (printAfterRegistration) printAfterRegistration(r.number);
  progress(90);
  // Ready for the next sheet: the kind and its target stay, the patient goes.
  clearSheetFields();
  sheet_.stay.reset();
  sheet_.rowNumber = 0;
  setMode(SheetMode::kIdle);
  Button12->hide();
  Button14->hide();
  Button9->show();
  Button9->setEnabled(true);
  Button26->setEnabled(true);
  Button30->setEnabled(true);
  showLines();
  progress(100);
  progress(-1);
  Edit29->setFocus();
}

void TForm38::Button6Click() {
  // Deletion mode is a mode of a sheet being entered; with no sheet there is no line.
  if (mode_ != SheetMode::kEntering) return;
  Panel61->close();
  search->reset();
  Panel3->clearLine();
  setMode(SheetMode::kDeleting);
  Button8->setFocus();
}

void TForm38::Button8Click() {
  if (mode_ != SheetMode::kDeleting) return;
  search->reset();
  Panel3->clearLine();
  setMode(SheetMode::kEntering);
  focusEntryField();
}

void TForm38::Button7Click() {
  if (!conn_ || mode_ != SheetMode::kDeleting) return;
  // No line chosen (a sheet without lines): nothing happens, deletion mode stays.
  if (!ADOQuery28->isOpen() || ADOQuery28->recNo() < 0) return;
  const qint64 key = ADOQuery28->value(QStringLiteral("primar")).toLongLong();
  if (!common::Guarded(this, [&] { DeleteSheetLine(*conn_, common::Session().userId, key); })) return;
  search->reset();
  Panel3->clearLine();
  setMode(SheetMode::kEntering);
  if (OperatorHasLines(this)) {
    showTotals();
  } else {
    // The sheet is empty again: no totals, no remarks, and its location may change.
    Panel4->clear();
    Panel3->DBEdit10->clear();
    ComboBox8->setEnabled(true);
  }
  showLines();
  focusEntryField();
}

bool TForm38::abandonSheet() {
  // The operator's lines go first: a database that refuses leaves the screen as it was.
  if (conn_ && !common::Guarded(this, [this] { goods::ClearWork(*conn_, {kWorkTable}, common::Session().userId); }))
    return false;
  clearSheetFields();
  Panel3->resetBoxes(false);
  Edit29->clear();
  sheet_ = {};
  setMode(SheetMode::kIdle);
  for (QPushButton* b : {Button12, Button14, Button5, Button1}) b->hide();
  Button9->show();
  Button9->setEnabled(true);
  Button30->setEnabled(true);
  Button26->setEnabled(true);
  showLines();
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
