// The sheet's lifecycle: the mode, the totals and lines after a line, registration,
// the line-deletion mode and the cancel.
#include <QEvent>
#include <algorithm>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_parts.h"
#include "dispensing/header/core/fee_settings.h"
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
#include "hospital/sheet/stored_header.h"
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
  const bool editing = mode == SheetMode::kEditing;
  const bool entering = takesLines();
  const bool deleting = mode == SheetMode::kDeleting;
  const bool reviewing = mode == SheetMode::kReviewing;
  const bool archive = mode == SheetMode::kArchive;
  // A registered sheet under edit, also in its line-deletion mode (a review deletes no line).
  const bool underEdit = editing || (deleting && stored_);
  const bool lines = (entering || deleting) && OperatorHasLines(this);
  // The areas: line entry while lines are taken, the totals once there is a line (a review
  // shows the stored ones, without the quantity edit), the patient's picker while a patient
  // is chosen or a new sheet's lines are entered; deletion mode holds everything but its
  // own two buttons; the archive and a review hold the sheet.
  Panel1->setEnabled(entering);
  Panel3->setEnabled(entering);
  Panel4->setEnabled((entering && lines) || reviewing);
  Panel4->Button116->setEnabled(!reviewing);
  Panel17->Panel20->setEnabled(mode == SheetMode::kChoosingPatient || mode == SheetMode::kEntering);
  Panel2->setEnabled(!deleting && !archive && !reviewing);
  Panel3->paintDeletionMode(deleting);
  // An edit keeps the stored sheet's kind, target and patient.
  for (QWidget* w : std::initializer_list<QWidget*>{Button50, Button32, Button33, Edit29}) w->setEnabled(!underEdit);
  if (underEdit) {
    Button26->setEnabled(false);
    Button30->setEnabled(false);
  } else if (mode == SheetMode::kIdle || archive) {
    Button26->setEnabled(true);
    Button30->setEnabled(true);
  }
  // The stored header over the sheet's own fields: all of it in a review; in an edit its
  // date, time and operator (editable), number, patient and boxes, the totals being the
  // lines' own.
  const bool stored = reviewing || underEdit;
  ShowInstead(Edit12, DBEdit68, stored);
  ShowInstead(Edit11, DBEdit67, stored);
  ShowInstead(Edit8, DBEdit66, stored);
  for (QLineEdit* e : {DBEdit68, DBEdit67, DBEdit66}) {
    e->setReadOnly(!underEdit);
    e->setFocusPolicy(underEdit ? Qt::StrongFocus : Qt::NoFocus);
  }
  ShowInstead(Edit29, DBEdit183, reviewing);
  DBEdit322->setVisible(reviewing);
  Edit163->setVisible(underEdit);
  Panel17->showStored(stored);
  Panel3->showStoredBoxes(stored);
  Panel4->showStored(reviewing);
  // The lifecycle buttons.
  Button7->setVisible(deleting);
  Button8->setVisible(deleting);
  Button2->setVisible(!deleting && !stored);
  Button2->setEnabled(!archive);
  Button9->setVisible(!stored);
  Button9->setEnabled(!archive);
  if (!deleting) {
    Button3->setVisible(mode == SheetMode::kEntering && lines);
    Button3->setEnabled(true);
    Button6->setVisible(entering && lines);
    Button6->setEnabled(!reviewing);
  } else {
    Button6->hide();
  }
  // An edit registers through its own button, enabled while it has lines; its way back
  // gives way to the deletion mode's own.
  Button12->setVisible(underEdit);
  if (editing) Button12->setEnabled(lines);
  Button14->setVisible(reviewing || editing);
  Button76->setVisible(reviewing);
  Button78->setVisible(reviewing);
  if (archive || stored) {
    Button1->hide();
    Button5->hide();
  }
  Panel12->setVisible(deleting);
  if (deleting) {
    Panel12->setGeometry(Panel5->rect());
    Panel12->raise();
    Button7->raise();
    Button8->raise();
  }
  // The caption names the screen's state.
  if (archive) setWindowTitle(common::parts::BlankedCaption(QStringLiteral("***  جستجوي نسخه پيچي بيمارستاني  ***"), 131));
  else if (reviewing) setWindowTitle(common::parts::BlankedCaption(QStringLiteral("***   بازبيني نسخه پيچي بيمارستاني   ***"), 132));
  else if (underEdit) setWindowTitle(common::parts::BlankedCaption(QStringLiteral("***  ويرايش نسخه پيچي بيمارستاني  ***"), 133));
  else setWindowTitle(common::parts::BlankedCaption(QStringLiteral("***   نسخه پيچي بيمارستاني   ***"), 143));
}

void TForm38::lineWritten() {
  // A rewritten line ends the quantity edit.
  Panel61->close();
  showTotals();
  Panel3->lockSheetBoxes();
  setMode(entryMode());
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
  bool ran = false;
  if (!stored_) {
    ran = common::Guarded(this, [&] { totals = ComputeSheetTotals(*conn_, common::Session().userId, c); });
  } else {
    // A registered sheet under edit is totalled as its registration again will store it: at
    // its own (corrected) date and time, with its stored kind, document type, patient and
    // kept fee, itself not counted among the patient's sheets of the day.
    SheetEditInput in;
    in.number = stored_->number;
    in.date = DBEdit68->text().trimmed();
    in.time = DBEdit67->text().trimmed();
    in.nightFlag = common::Session().nightFlag;
    ran = common::Guarded(this, [&] { totals = EditedSheetTotals(*conn_, workOwner(), in); });
  }
  if (ran) Panel4->showTotals(totals);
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
  showLines();
  progress(100);
  progress(-1);
  Edit29->setFocus();
}

void TForm38::Button6Click() {
  // Deletion mode is a mode of a sheet being entered or edited; with no sheet there is no
  // line.
  if (!takesLines()) return;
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
  setMode(entryMode());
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
  setMode(entryMode());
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
  emptySheet();
  setMode(SheetMode::kIdle);
  for (QPushButton* b : {Button5, Button1}) b->hide();
  showLines();
  return true;
}

void TForm38::Button2Click() {
  // A row still typed into the settings' lists is stored (or dropped after its question)
  // before the screen is left.
  Panel22->settleLists([this] {
    if (!abandonSheet()) return;
    // The settings typed open with the access code do not stay open for whoever shows the
    // screen next.
    Panel22->closeOnLeaving();
    if (onBack) onBack();
    hide();
  });
}

}  // namespace hospital
