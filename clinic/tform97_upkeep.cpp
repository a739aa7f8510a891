// The physician list's upkeep: the manager access code in Edit21 unlocks changing the
// physicians in their list and the work groups' names beside it.  Every change is written
// through clinic/core's checks when posted; the cells hold only what is typed until then.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"

namespace clinic {

namespace {
// DBGrid3's columns: work group, speciality, tariff, family name, name, personal code,
// speciality code, council number.
PhysicianDraft draftOf(const QTableWidget* grid, int row, qint64 key) {
  const auto cell = [&](int c) {
    const QTableWidgetItem* item = grid->item(row, c);
    return item ? item->text() : QString();
  };
  PhysicianDraft d;
  d.key = key;
  d.workGroup = cell(0);
  d.speciality = cell(1);
  d.tariff = cell(2);
  d.lastName = cell(3);
  d.firstName = cell(4);
  d.personalCode = cell(5);
  d.specialityCode = cell(6);
  d.councilNumber = cell(7);
  return d;
}
// Ends the typing in a cell, the text typed kept in the cell.
void commitTyping(QTableWidget* grid) { common::CommitOpenCell(grid); }
constexpr auto kUpkeepEdits =
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;
}  // namespace

void TForm97::buildPhysicianUpkeep() {
  auto* v = qobject_cast<QVBoxLayout*>(Panel5->layout());
  Edit21 = parts::Field(Panel5, "Edit21");
  Edit21->setEchoMode(QLineEdit::Password);
  Edit21->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // a "*" per character
  Edit21->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("**********")) + 16);
  common::InstallField(Edit21, common::FieldKind::Latin);

  common::NavigatorEdits physicianEdits;
  physicianEdits.insert.run = [this] { insertPhysicianRow(); };
  physicianEdits.remove.run = [this] { deletePhysicianRow(); };
  physicianEdits.edit.run = [this] {
    if (DBGrid3->currentItem()) DBGrid3->editItem(DBGrid3->currentItem());
  };
  physicianEdits.post.run = [this] { postPhysicianRow(); };
  physicianEdits.cancel.run = [this] { dropRefusedPhysician(); };
  physicianEdits.refresh.run = [this] { reloadPhysicians(0); };
  auto buttons = common::MoveButtons(QStringLiteral("DBNavigator2"), [this](common::NavigatorMove m) {
    const int rows = DBGrid3->rowCount();
    if (rows == 0) return;
    const int at = DBGrid3->currentRow();
    const int to = m == common::NavigatorMove::kFirst  ? 0
                   : m == common::NavigatorMove::kLast ? rows - 1
                   : m == common::NavigatorMove::kPrior ? qMax(0, at - 1)
                                                        : qMin(rows - 1, at + 1);
    DBGrid3->setCurrentCell(to, qMax(0, DBGrid3->currentColumn()));
  });
  for (auto& b : common::EditButtons(QStringLiteral("DBNavigator2"), physicianEdits)) buttons.push_back(std::move(b));
  DBNavigator2 = common::NavigatorBar(Panel5, "DBNavigator2", buttons);

  common::NavigatorEdits groupEdits;
  groupEdits.insert.run = [this] { insertWorkGroupRow(); };
  groupEdits.remove.run = [this] { deleteWorkGroupRow(); };
  groupEdits.edit.run = [this] {
    if (DBGrid5->currentItem()) DBGrid5->editItem(DBGrid5->currentItem());
  };
  groupEdits.post.run = [this] { postWorkGroupRow(); };
  groupEdits.cancel.run = [this] { dropRefusedWorkGroup(); };
  DBNavigator4 = common::NavigatorBar(Panel5, "DBNavigator4", common::EditButtons(QStringLiteral("DBNavigator4"), groupEdits));

  DBGrid5 = parts::List(Panel5, "DBGrid5");
  DBGrid5->setColumnCount(1);
  DBGrid5->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("گروه كاري")));
  DBGrid5->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGrid5->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  DBGrid5->setEditTriggers(kUpkeepEdits);
  DBGrid5->setFixedHeight(fontMetrics().height() * 6 + 16);
  common::LimitCells(DBGrid5, {kPhysicianTextWidth});
  connect(DBGrid5, &QTableWidget::cellDoubleClicked, this, [this] { assignWorkGroup(); });
  // Leaving a changed work group stores it, as the physicians' rows are.
  connect(DBGrid5, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { workGroupRowLeft(row, previous); });
  // The physicians' cells open on keys whenever the upkeep is open (openUpkeepCells).
  DBGrid3->setEditTriggers(kUpkeepEdits);
  for (QTableWidget* list : {DBGrid3, DBGrid5})
    common::OnEsc(list, [this, list] {
      if (list == DBGrid3) dropRefusedPhysician();
      else dropRefusedWorkGroup();
    });

  auto* row = new QHBoxLayout;
  row->addWidget(Edit21);
  row->addWidget(DBNavigator2);
  row->addStretch(1);
  row->addWidget(DBNavigator4);
  v->addLayout(row);
  v->addWidget(DBGrid5);
  connect(Edit21, &QLineEdit::textChanged, this, [this] { upkeepCodeChanged(); });
  upkeepCodeChanged();
}

// Unlocked only while the field holds the access code; with no code set it stays locked.
void TForm97::upkeepCodeChanged() {
  const bool wasOpen = upkeepOpen_;
  upkeepOpen_ = common::CodeMatches(accessCode ? accessCode() : QString(), Edit21->text());
  if (wasOpen && !upkeepOpen_) {
    // Locking closes the upkeep: a changed row is stored first; a refused one stays typed
    // on the list, which asks about it when it is closed.
    commitTyping(DBGrid3);
    commitTyping(DBGrid5);
    storeTypedUpkeep();
  }
  DBNavigator2->setVisible(upkeepOpen_);
  DBNavigator4->setVisible(upkeepOpen_);
  DBGrid5->setVisible(upkeepOpen_);
  openUpkeepCells();
  if (upkeepOpen_ && !wasOpen) loadWorkGroups();
}

void TForm97::openUpkeepCells() {
  const QScopedValueRollback quiet(physiciansQuiet_, true);
  for (int r = 0; r < DBGrid3->rowCount(); ++r)
    for (int c = 0; c < DBGrid3->columnCount(); ++c)
      if (QTableWidgetItem* item = DBGrid3->item(r, c))
        item->setFlags(upkeepOpen_ ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

void TForm97::loadWorkGroups() {
  std::vector<WorkGroup> rows;
  if (!conn_ || !common::Guarded(this, [&] { rows = WorkGroups(*conn_); })) return;
  const QScopedValueRollback quiet(workGroupsQuiet_, true);
  workGroups_ = std::move(rows);
  workGroupRefused_ = false;
  DBGrid5->setRowCount(0);
  DBGrid5->setRowCount(int(workGroups_.size()));
  for (int r = 0; r < int(workGroups_.size()); ++r) DBGrid5->setItem(r, 0, new QTableWidgetItem(workGroups_[size_t(r)].name));
  if (!workGroups_.empty()) DBGrid5->setCurrentCell(0, 0);
}

void TForm97::reloadPhysicians(qint64 keepKey) {
  const int at = DBGrid3->currentRow();
  loadPhysicians(Edit22->text());
  int to = -1;
  for (int r = 0; r < int(state_.physicians.size()); ++r)
    if (keepKey != 0 && state_.physicians[size_t(r)].key == keepKey) to = r;
  if (to < 0 && at >= 0) to = qMin(at, DBGrid3->rowCount() - 1);
  if (to >= 0) DBGrid3->setCurrentCell(to, 0);
}

void TForm97::insertPhysicianRow() {
  if (!upkeepOpen_) return;
  commitTyping(DBGrid3);
  if (!storeTypedPhysicians()) return;  // a changed row is stored first, as when it is left
  const QScopedValueRollback quiet(physiciansQuiet_, true);
  state_.physicians.push_back(Physician{});
  const int r = DBGrid3->rowCount();
  DBGrid3->setRowCount(r + 1);
  for (int c = 0; c < DBGrid3->columnCount(); ++c) DBGrid3->setItem(r, c, new QTableWidgetItem);
  openUpkeepCells();
  DBGrid3->setCurrentCell(r, 3);
  DBGrid3->setFocus(Qt::OtherFocusReason);
  DBGrid3->editItem(DBGrid3->item(r, 3));
}

void TForm97::postPhysicianRow() {
  const int r = DBGrid3->currentRow();
  if (!upkeepOpen_ || !conn_ || r < 0 || r >= int(state_.physicians.size())) return;
  // A cell still being typed in counts as typed.
  commitTyping(DBGrid3);
  if (!writePhysicianRow(r)) return;
  reloadPhysicians(state_.physicians[size_t(r)].key);
  DBGrid3->setFocus(Qt::OtherFocusReason);
}

bool TForm97::writePhysicianRow(int r, QString* refusal) {
  if (!conn_ || r < 0 || r >= int(state_.physicians.size())) return false;
  const Physician read = state_.physicians[size_t(r)];
  const PhysicianDraft draft = draftOf(DBGrid3, r, read.key);
  UpkeepResult result;
  // Only what was changed in the row, while it still holds what the list read.
  if (!common::Guarded(this, [&] { result = SavePhysician(*conn_, draft, read.key != 0 ? &read : nullptr); }))
    return false;
  if (!result.ok()) {
    // The row keeps what was typed and stays current, on the column to correct.
    physicianRefused_ = true;
    common::KeepCurrentCell(DBGrid3, r, result.column >= 0 ? result.column : DBGrid3->currentColumn(), &physiciansQuiet_);
    if (refusal) {
      *refusal = result.message;
      return false;
    }
    QPointer<QTableWidget> grid(DBGrid3);
    common::ShowMessage(this, result.message, QStringLiteral("ادامه"), [grid] {
      if (grid) grid->setFocus(Qt::OtherFocusReason);
    });
    return false;
  }
  state_.physicians[size_t(r)].key = result.key;
  physicianRefused_ = false;
  return true;
}

void TForm97::physicianRowLeft(int row, int previous) {
  if (physiciansQuiet_ || !conn_ || previous < 0 || previous == row || !physicianRowTyped(previous)) return;
  // Leaving a changed row stores it; a refused one stays current, as typed.
  commitTyping(DBGrid3);
  storePhysicianRow(previous);
}

bool TForm97::storeTypedPhysicians(QString* refusal) {
  commitTyping(DBGrid3);
  for (int r = 0; r < int(state_.physicians.size()); ++r) {
    if (!physicianRowTyped(r)) continue;
    if (!storePhysicianRow(r, refusal)) return false;
  }
  return true;
}

bool TForm97::workGroupRowTyped(int r) const {
  if (r < 0 || r >= int(workGroups_.size())) return false;
  const QTableWidgetItem* item = DBGrid5->item(r, 0);
  const QString typed = item ? item->text() : QString();
  const WorkGroup& read = workGroups_[size_t(r)];
  return read.key == 0 ? !typed.trimmed().isEmpty() : typed != read.name;
}

bool TForm97::storeWorkGroupRow(int r, QString* refusal) {
  if (!conn_ || r < 0 || r >= int(workGroups_.size())) return false;
  const QString name = DBGrid5->item(r, 0) ? DBGrid5->item(r, 0)->text() : QString();
  UpkeepResult result;
  const WorkGroup read = workGroups_[size_t(r)];
  // A rename only while the group still has the name the list read.
  if (!common::Guarded(this, [&] { result = SaveWorkGroup(*conn_, read.key, name, read.key ? &read.name : nullptr); }))
    return false;
  if (!result.ok()) {
    // The typed name stays on its row, current.
    workGroupRefused_ = true;
    common::KeepCurrentCell(DBGrid5, r, 0, &workGroupsQuiet_);
    if (refusal) {
      *refusal = result.message;
      return false;
    }
    QPointer<QTableWidget> grid(DBGrid5);
    common::ShowMessage(this, result.message, QStringLiteral("ادامه"), [grid] {
      if (grid && grid->isVisible()) grid->setFocus(Qt::OtherFocusReason);
    });
    return false;
  }
  workGroups_[size_t(r)] = WorkGroup{result.key, name.trimmed()};
  workGroupRefused_ = false;
  if (QTableWidgetItem* item = DBGrid5->item(r, 0)) {
    const QScopedValueRollback quiet(workGroupsQuiet_, true);
    item->setText(name.trimmed());
  }
  return true;
}

void TForm97::workGroupRowLeft(int row, int previous) {
  if (workGroupsQuiet_ || !conn_ || previous < 0 || previous == row || !workGroupRowTyped(previous)) return;
  commitTyping(DBGrid5);
  storeWorkGroupRow(previous);
}

bool TForm97::storeTypedWorkGroups(QString* refusal) {
  commitTyping(DBGrid5);
  for (int r = 0; r < int(workGroups_.size()); ++r) {
    if (!workGroupRowTyped(r)) continue;
    if (!storeWorkGroupRow(r, refusal)) return false;
  }
  return true;
}

bool TForm97::storeTypedUpkeep(QString* refusal) { return storeTypedPhysicians(refusal) && storeTypedWorkGroups(refusal); }

void TForm97::dropRefusedPhysician() {
  if (!physicianRefused_) {
    reloadPhysicians(0);
    return;
  }
  const int r = DBGrid3->currentRow();
  const qint64 key = r >= 0 && r < int(state_.physicians.size()) ? state_.physicians[size_t(r)].key : 0;
  common::AskToDropRefusedRow(this, [this, key] {
    reloadPhysicians(key);
    DBGrid3->setFocus(Qt::OtherFocusReason);
  });
}

void TForm97::dropRefusedWorkGroup() {
  if (!workGroupRefused_) {
    loadWorkGroups();
    return;
  }
  common::AskToDropRefusedRow(this, [this] {
    const int at = DBGrid5->currentRow();
    loadWorkGroups();
    if (at >= 0 && at < DBGrid5->rowCount()) DBGrid5->setCurrentCell(at, 0);
    DBGrid5->setFocus(Qt::OtherFocusReason);
  });
}

void TForm97::deletePhysicianRow() {
  const int r = DBGrid3->currentRow();
  if (!upkeepOpen_ || !conn_ || r < 0 || r >= int(state_.physicians.size())) return;
  const Physician p = state_.physicians[size_t(r)];
  if (p.key == 0) {  // a row inserted and not posted
    reloadPhysicians(0);
    return;
  }
  common::AskYesNo(this, QStringLiteral("پزشک %1 %2 از فهرست حذف شود؟").arg(p.first, p.last), common::DefaultAnswer::No,
                   [this, p] {
                     if (!conn_) return;
                     bool deleted = false;
                     if (!common::Guarded(this, [&] { deleted = DeletePhysician(*conn_, p); })) return;
                     const auto reread = [this] {
                       reloadPhysicians(0);
                       DBGrid3->setFocus(Qt::OtherFocusReason);
                     };
                     // Changed or deleted elsewhere: said before the list is read again.
                     if (deleted) reread();
                     else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), reread);
                   });
}

void TForm97::insertWorkGroupRow() {
  if (!upkeepOpen_) return;
  if (!storeTypedWorkGroups()) return;  // a changed group is stored first, as when it is left
  const QScopedValueRollback quiet(workGroupsQuiet_, true);
  workGroups_.push_back(WorkGroup{});
  const int r = DBGrid5->rowCount();
  DBGrid5->setRowCount(r + 1);
  DBGrid5->setItem(r, 0, new QTableWidgetItem);
  DBGrid5->setCurrentCell(r, 0);
  DBGrid5->setFocus(Qt::OtherFocusReason);
  DBGrid5->editItem(DBGrid5->item(r, 0));
}

void TForm97::postWorkGroupRow() {
  const int r = DBGrid5->currentRow();
  if (!upkeepOpen_ || !conn_ || r < 0 || r >= int(workGroups_.size())) return;
  commitTyping(DBGrid5);
  if (!storeWorkGroupRow(r)) return;
  const qint64 key = workGroups_[size_t(r)].key;
  loadWorkGroups();
  for (int i = 0; i < int(workGroups_.size()); ++i)
    if (workGroups_[size_t(i)].key == key) DBGrid5->setCurrentCell(i, 0);
}

void TForm97::deleteWorkGroupRow() {
  const int r = DBGrid5->currentRow();
  if (!upkeepOpen_ || !conn_ || r < 0 || r >= int(workGroups_.size())) return;
  const WorkGroup g = workGroups_[size_t(r)];
  if (g.key == 0) {
    loadWorkGroups();
    return;
  }
  common::AskYesNo(this, QStringLiteral("گروه کاري %1 حذف شود؟").arg(g.name), common::DefaultAnswer::No,
                   [this, g] {
                     if (!conn_) return;
                     bool deleted = false;
                     if (!common::Guarded(this, [&] { deleted = DeleteWorkGroup(*conn_, g); })) return;
                     if (deleted) loadWorkGroups();
                     else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                                              [this] { loadWorkGroups(); });
                   });
}

// A double click on a work group gives it to the physician in hand.
void TForm97::assignWorkGroup() {
  const int g = DBGrid5->currentRow();
  const int r = DBGrid3->currentRow();
  if (!upkeepOpen_ || !conn_ || g < 0 || g >= int(workGroups_.size()) || workGroups_[size_t(g)].key == 0) return;
  if (r < 0 || r >= int(state_.physicians.size())) return;
  const QString name = workGroups_[size_t(g)].name;
  const qint64 key = state_.physicians[size_t(r)].key;
  if (key == 0) {  // a new row: the group is typed into it, written when posted
    if (QTableWidgetItem* item = DBGrid3->item(r, 0)) item->setText(name);
    return;
  }
  // The group goes into the row, which is posted with whatever else was typed into it.
  if (QTableWidgetItem* item = DBGrid3->item(r, 0)) item->setText(name);
  DBGrid3->setCurrentCell(r, 0);
  postPhysicianRow();
}

}  // namespace clinic
