// The sheet kinds: the target lists, the target field and the patient's confirmation.
#include <QHeaderView>
#include <algorithm>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "goods/core/stock_documents.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/area_overlay.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// The work table of the lines being entered; the operator's rows carry "OPRUID".
const QString kWorkTable = QStringLiteral("AA");

// Each kind's list: its table, its grid's caption.
HospitalList ListOf(const QString& kind) {
  if (kind == kConsumablesSheet) return HospitalList::kConsumables;
  if (kind == kTheatreSheet) return HospitalList::kOperatingRooms;
  return HospitalList::kWards;
}

QString CaptionOf(const QString& kind) {
  if (kind == kConsumablesSheet) return QStringLiteral("کالاي مصرفي بخش");
  if (kind == kTheatreSheet) return QStringLiteral("نام اتاق عمل");
  return QStringLiteral("نام بخش");
}

// A list grid is being put away by the screen itself (a new kind, a target taken): the
// focus it loses then takes no target.
bool g_puttingListAway = false;

}  // namespace

void TForm38::buildTargetLists() {
  const auto list = [this](const char* name, db::Dataset*& rows, const QString& kind) {
    rows = new db::Dataset(conn_, this);
    auto* grid = new common::DBGrid(Panel45);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(rows, {{ListColumn(ListOf(kind)), CaptionOf(kind), 250}});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->hide();
    return grid;
  };
  DBGrid6 = list("DBGrid6", ADOQuery22, kWardSheet);
  DBGrid13 = list("DBGrid13", ADOQuery21, kTheatreSheet);
  DBGrid16 = list("DBGrid16", ADOQuery20, kConsumablesSheet);
}

void TForm38::wireKinds() {
  connect(Button50, &QPushButton::clicked, this, [this] { startSheet(kConsumablesSheet); });
  connect(Button32, &QPushButton::clicked, this, [this] { startSheet(kTheatreSheet); });
  connect(Button33, &QPushButton::clicked, this, [this] { startSheet(kWardSheet); });
  const std::pair<common::DBGrid*, QString> grids[] = {
      {DBGrid6, kWardSheet}, {DBGrid13, kTheatreSheet}, {DBGrid16, kConsumablesSheet}};
  for (const auto& [grid, kind] : grids) {
    // Tab leaves the list (its row taken as the focus goes), instead of moving between rows.
    grid->setTabKeyNavigation(false);
    common::OnEnter(grid, [this, kind = kind] { takeTarget(kind, true); }, [] { return true; });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, kind = kind] { takeTarget(kind, true); });
    // Leaving the list in any other way (Tab, a click elsewhere) takes its row as well.
    new parts::EventHook(grid, [this, grid = grid, kind = kind](QEvent* e) {
      if (e->type() == QEvent::FocusOut && !g_puttingListAway && !grid->isHidden() &&
          mode() == SheetMode::kChoosingTarget)
        takeTarget(kind, false);
      return false;
    });
  }
  common::OnEnter(Edit29, [this] { Edit29Enter(); }, [] { return true; });
  parts::OnLeftByUser(Edit29, [this] {
    if (Edit29->text().isEmpty()) Button33->setFocus();
  });
  Panel17->confirmed = [this](bool fromGrid) { patientConfirmed(fromGrid); };
  // The line flags "CheckBox4" and "CheckBox5" send the focus back to the optional code.
  for (QCheckBox* box : {Panel3->CheckBox4, Panel3->CheckBox5})
    if (box) connect(box, &QCheckBox::clicked, this, [this] { search->Edit7->setFocus(); });
}

// A sheet kind starts over from any state: the operator's unfinished lines go without a
// question, every field of a sheet is emptied and the kind's list is offered.
void TForm38::startSheet(const QString& kind) {
  // A registered sheet reviewed or edited keeps its kind: its own way back ends it first.
  if (!conn_ || stored_) return;
  // The operator's lines go first: a database that refuses leaves the screen as it was.
  if (!common::Guarded(this, [this] { goods::ClearWork(*conn_, {kWorkTable}, common::Session().userId); })) return;
  common::DBGrid* grid = kind == kConsumablesSheet ? DBGrid16 : kind == kTheatreSheet ? DBGrid13 : DBGrid6;
  db::Dataset* rows = kind == kConsumablesSheet ? ADOQuery20 : kind == kTheatreSheet ? ADOQuery21 : ADOQuery22;
  putTargetListsAway();

  sheet_ = SheetInProgress{};
  clearSheetFields();
  Panel17->clear();
  search->clearAfterLine();
  Edit29->clear();
  setMode(SheetMode::kChoosingTarget);
  Button26->setEnabled(false);
  // The admission stays at hand on a ward sheet only.
  Button30->setEnabled(kind == kWardSheet);
  showLines();

  const HospitalList list = ListOf(kind);
  if (!common::Guarded(this, [&] {
        parts::OpenList(rows, QStringLiteral("SELECT \"RID\", \"%1\" FROM \"%2\" ORDER BY \"RID\"")
                                  .arg(ListColumn(list), ListTable(list)),
                        {});
      }))
    return;
  // Under the kind strip, below the target field where its name will show.
  const QPoint under = Edit29->mapTo(Panel45, QPoint(0, 0));
  const int top = Panel2->geometry().bottom() + 1;
  const int bottom = Panel5 ? Panel5->y() - 4 : Panel45->height();
  const int width = std::max(Edit29->width(), qRound(300 * common::ScreenScale()));
  const int left = std::clamp(under.x() + Edit29->width() - width, 0, std::max(0, Panel45->width() - width));
  grid->setGeometry(left, top, width, std::max(80, std::min(qRound(300 * common::ScreenScale()), bottom - top)));
  grid->show();
  grid->raise();
  grid->setFocus();
}

// The three lists hidden and closed, without taking a target.
void TForm38::putTargetListsAway() {
  g_puttingListAway = true;
  for (common::DBGrid* g : {DBGrid6, DBGrid13, DBGrid16}) HideDroppingFocus(g);
  for (db::Dataset* d : {ADOQuery22, ADOQuery21, ADOQuery20}) d->close();
  g_puttingListAway = false;
}

// The list's current row becomes the sheet's target: only while a list is being chosen
// from, so that a list left behind never turns a review or an edit into a new sheet.
void TForm38::takeTarget(const QString& kind, bool picked) {
  if (mode_ != SheetMode::kChoosingTarget) {
    putTargetListsAway();
    return;
  }
  common::DBGrid* grid = kind == kConsumablesSheet ? DBGrid16 : kind == kTheatreSheet ? DBGrid13 : DBGrid6;
  db::Dataset* rows = kind == kConsumablesSheet ? ADOQuery20 : kind == kTheatreSheet ? ADOQuery21 : ADOQuery22;
  const QString column = ListColumn(ListOf(kind));
  const QString name = rows->isOpen() && rows->recNo() >= 0 ? rows->text(column) : QString();
  setMode(SheetMode::kTargetTaken);
  g_puttingListAway = true;
  HideDroppingFocus(grid);
  g_puttingListAway = false;
  rows->close();
  sheet_ = SheetInProgress{};
  sheet_.kind = kind;
  sheet_.target = name;
  Edit29->setText(name);
  Edit29->setFocus();
  if (kind == kTheatreSheet) {
    // The operating-room list goes straight on to every current inpatient.
    if (name.isEmpty()) {
      Button33->setFocus();
      return;
    }
    setMode(SheetMode::kChoosingPatient);
    Panel17->openPicker(true);
    Panel17->Edit45->setFocus();
  }
  if (picked) Edit29Enter();
}

void TForm38::Edit29Enter() {
  if (Edit29->text().isEmpty() || sheet_.target.isEmpty()) {
    Button33->setFocus();
    return;
  }
  if (sheet_.kind == kWardSheet || sheet_.kind == kTheatreSheet) {
    setMode(SheetMode::kChoosingPatient);
    Panel17->openPicker(false);
    return;
  }
  if (sheet_.kind != kConsumablesSheet) return;
  SheetInProgress sheet = sheet_;
  if (!common::Guarded(this, [&] { sheet.rowNumber = NextSheetRowNumber(*conn_, kConsumablesSheet, 0, sheet.target); }))
    return;
  Panel17->showRowNumber(sheet.rowNumber);
  beginLines(sheet);
  (search->Panel54->isHidden() ? static_cast<QWidget*>(search->Edit2) : search->Edit161)->setFocus();
}

// An admission with its record number and family name becomes the sheet's patient.
void TForm38::patientConfirmed(bool fromGrid) {
  if (sheet_.kind != kWardSheet && sheet_.kind != kTheatreSheet) return;
  const std::optional<Stay> stay = Panel17->currentStay();
  if (!stay || stay->p.isEmpty() || stay->nk.isEmpty()) return;
  SheetInProgress sheet = sheet_;
  sheet.stay = stay;
  if (!common::Guarded(this, [&] { sheet.rowNumber = NextSheetRowNumber(*conn_, sheet.kind, stay->cod, sheet.target); }))
    return;
  Panel17->collapse();
  Panel17->showRowNumber(sheet.rowNumber);
  beginLines(sheet);
  if (fromGrid) search->Edit7->setFocus();
}

void TForm38::focusEntryField() { search->focusEntryField(); }

}  // namespace hospital
