#include "till/accounts/supplier_list.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTableWidget>
#include <algorithm>

#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "platform/keyboard_layout.h"

namespace accounts {

common::MessageWindow* AskToRemoveSupplier(QWidget* screen, db::Connection& conn, const Supplier& supplier,
                                           std::function<void(SupplierEdit)> removed) {
  auto* ask = common::Question(QStringLiteral("فروشنده «%1» حذف شود؟").arg(supplier.name), common::DefaultAnswer::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  ask->onFirst([screen, &conn, supplier, removed] {
    SupplierEdit result = SupplierEdit::kDone;
    if (common::Guarded(screen, [&] { result = RemoveSupplier(conn, supplier); })) removed(result);
  });
  ask->showFor(screen);
  return ask;
}

SupplierList::SupplierList(db::Connection* conn, QWidget* screen) : QObject(screen), conn_(conn), screen_(screen) {
  grid_ = new QTableWidget(screen);
  grid_->setObjectName(QStringLiteral("DBGrid5"));
  grid_->setColumnCount(2);
  grid_->horizontalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);  // the names take the list's width
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->installEventFilter(this);
  common::LimitCells(grid_, {kSupplierCodeLength, kSupplierNameLength});
  grid_->hide();
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
  // Its buttons take no focus, so the list stays open while they are used.
  const QString prefix = QStringLiteral("Nav2");
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(prefix, [this](common::NavigatorMove step) {
    const int row = grid_->currentRow();
    switch (step) {
      case common::NavigatorMove::kFirst: grid_->setCurrentCell(0, 1); break;
      case common::NavigatorMove::kPrior: grid_->setCurrentCell(std::max(0, row - 1), 1); break;
      case common::NavigatorMove::kNext: grid_->setCurrentCell(std::min(grid_->rowCount() - 1, row + 1), 1); break;
      case common::NavigatorMove::kLast: grid_->setCurrentCell(grid_->rowCount() - 1, 1); break;
    }
  });
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      prefix, {.insert = {[this] { add(); }, QStringLiteral("فروشنده جديد (Insert)")},
               .remove = {[this] { remove(); }, QStringLiteral("حذف فروشنده (Ctrl+Delete)")},
               .edit = {[this] { change(); }, QStringLiteral("اصلاح فروشنده (F2)")},
               .post = {[this] { save(); }},
               .cancel = {[this] { dropChange(); }, QStringLiteral("انصراف (Esc)")},
               .refresh = {[this] { readAgain(); }}});
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  navigator_ = common::NavigatorBar(screen, "DBNavigator2", buttons);
  navigator_->hide();
}

void SupplierList::open() {
  load(0);
  grid_->show();
  grid_->raise();
  navigator_->show();
  navigator_->raise();
  grid_->setCurrentCell(0, 1);
  grid_->setFocus();
}

void SupplierList::close() {
  grid_->hide();
  navigator_->hide();
}

bool SupplierList::hasFocus() const {
  QWidget* f = QApplication::focusWidget();
  return f && (f == grid_ || grid_->isAncestorOf(f));
}

void SupplierList::load(qint64 keepKey) {
  changing_ = false;
  refused_ = false;
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  common::Guarded(screen_, [&] {
    const std::vector<Supplier> list = Suppliers(*conn_);
    grid_->setRowCount(int(list.size()));
    int at = 0;
    for (int i = 0; i < int(list.size()); ++i) {
      auto* code = new QTableWidgetItem(list[i].code);
      code->setData(Qt::UserRole, list[i].key);
      code->setData(Qt::UserRole + 1, list[i].code);
      auto* name = new QTableWidgetItem(list[i].name);
      name->setData(Qt::UserRole, list[i].name);
      grid_->setItem(i, 0, code);
      grid_->setItem(i, 1, name);
      if (list[i].key == keepKey) at = i;
    }
    if (!list.empty()) grid_->setCurrentCell(at, 1);
  });
}

// The row as it was read; none for a row being added.
std::optional<Supplier> SupplierList::readRow(int row) const {
  QTableWidgetItem* code = grid_->item(row, 0);
  QTableWidgetItem* name = grid_->item(row, 1);
  if (!code || !name || !code->data(Qt::UserRole).isValid()) return std::nullopt;
  return Supplier{code->data(Qt::UserRole).toLongLong(), code->data(Qt::UserRole + 1).toString(),
                  name->data(Qt::UserRole).toString()};
}

bool SupplierList::cellOpen() const {
  QWidget* f = QApplication::focusWidget();
  return f && f != grid_ && grid_->isAncestorOf(f);
}

void SupplierList::add() {
  if (changing_) return;
  const int row = grid_->rowCount();
  grid_->setRowCount(row + 1);
  grid_->setItem(row, 0, new QTableWidgetItem);
  grid_->setItem(row, 1, new QTableWidgetItem);
  changing_ = true;
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid_->setCurrentCell(row, 0);
  grid_->editItem(grid_->item(row, 0));
}

void SupplierList::change() {
  if (changing_ || !readRow(grid_->currentRow())) return;
  changing_ = true;
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid_->editItem(grid_->item(grid_->currentRow(), grid_->currentColumn() < 0 ? 1 : grid_->currentColumn()));
}

void SupplierList::save() {
  if (!changing_) return;
  const int row = grid_->currentRow();
  if (row < 0) return;
  if (common::CommitOpenCell(grid_)) grid_->setFocus();  // the open cell keeps what was typed
  const QString code = grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
  const QString name = grid_->item(row, 1) ? grid_->item(row, 1)->text() : QString();
  const std::optional<Supplier> read = readRow(row);
  SupplierEdit result = SupplierEdit::kDone;
  qint64 key = read ? read->key : 0;
  if (!common::Guarded(screen_, [&] {
        result = read ? ChangeSupplier(*conn_, *read, code, name) : AddSupplier(*conn_, code, name, &key);
      }))
    return;
  if (result == SupplierEdit::kEmptyName || result == SupplierEdit::kTooLong) {
    common::ShowMessage(screen_, SupplierEditMessage(result), QStringLiteral("اصلاح"),
                        [this, row] { grid_->editItem(grid_->item(row, 1)); });
    return;
  }
  if (result == SupplierEdit::kChangedElsewhere) {
    // The row stays as typed, still being changed; Esc drops it and reads the list again.
    refused_ = true;
    common::ShowMessage(screen_, SupplierEditMessage(result), QStringLiteral("ادامه"), [this] { grid_->setFocus(); });
    return;
  }
  load(key);
  grid_->setFocus();
}

void SupplierList::readAgain() {
  if (!changing_) return dropChange();
  if (!refused_) return save();  // a row being typed is stored before the list is read
  common::AskToDropRefusedRow(screen_, [this] { dropChange(); });
}

void SupplierList::dropChange() {
  const std::optional<Supplier> read = readRow(grid_->currentRow());
  load(read ? read->key : 0);
  grid_->setFocus();
}

void SupplierList::remove() {
  if (changing_) return;
  const std::optional<Supplier> read = readRow(grid_->currentRow());
  if (!read) return;
  AskToRemoveSupplier(screen_, *conn_, *read, [this](SupplierEdit result) {
    load(0);
    grid_->setFocus();
    if (result != SupplierEdit::kDone) common::ShowMessage(screen_, SupplierEditMessage(result));
  });
}

void SupplierList::pick() {
  if (changing_) {
    save();
    return;
  }
  const int row = grid_->currentRow();
  const bool found = row >= 0 && grid_->item(row, 1);
  close();
  emit picked(found ? grid_->item(row, 1)->text() : QString(), found);
}

bool SupplierList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_) return false;
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Enter in an open cell only closes the cell (it comes here after the cell).
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (!cellOpen()) pick();
      return true;
    }
    if (cellOpen()) return false;
    if (k->key() == Qt::Key_Insert) return add(), true;
    if (k->key() == Qt::Key_F2) return change(), true;
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return remove(), true;
    if (k->key() == Qt::Key_Escape) {
      if (changing_) return dropChange(), true;
      if (isSignalConnected(QMetaMethod::fromSignal(&SupplierList::escaped))) {
        close();
        emit escaped();
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Suppliers' names are typed in Persian.
    platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kPersianLayout));
  } else if (event->type() == QEvent::FocusOut) {
    // Another window (a question, a message) leaves the list open, as does a cell of it or
    // a row being changed.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || hasFocus() ||
        common::MessageTakingFocus())
      return false;
    platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
    if (!changing_ && screen_->isEnabled()) close();
  }
  return false;
}

}  // namespace accounts
