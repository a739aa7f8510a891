#include "till/accounts/supplier_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "platform/keyboard_layout.h"

namespace accounts {

common::MessageWindow* AskToRemoveSupplier(QWidget* screen, db::Connection& conn, const Supplier& supplier,
                                           std::function<void(SupplierEdit, const QString&)> removed) {
  auto* ask = common::Question(QStringLiteral("فروشنده «%1» حذف شود؟").arg(supplier.name), common::DefaultAnswer::No);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  ask->onFirst([screen, &conn, supplier, removed] {
    SupplierEdit result = SupplierEdit::kDone;
    QString inUse;
    if (common::Guarded(screen, [&] { result = RemoveSupplier(conn, supplier, &inUse); }))
      removed(result, inUse.isEmpty() ? SupplierEditMessage(result) : inUse);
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
  // A key types into a cell of the row being changed only; the other rows take no typing.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid_->installEventFilter(this);
  // A button of the screen clicked while a row is being changed waits for it to settle.
  qApp->installEventFilter(this);
  common::LimitCells(grid_, {kSupplierCodeLength, kSupplierNameLength});
  grid_->hide();
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { rowLeft(row, previous); });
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
               .cancel = {[this] { escape(); }, QStringLiteral("انصراف (Esc)")},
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

bool SupplierList::close() {
  // A row being changed is never left behind unseen: stored, or kept on screen refused.
  if (changing() && !store()) return false;
  grid_->hide();
  navigator_->hide();
  return true;
}

bool SupplierList::hasFocus() const {
  QWidget* f = QApplication::focusWidget();
  return f && (f == grid_ || grid_->isAncestorOf(f));
}

void SupplierList::settleThen(std::function<void()> then) {
  if (!changing()) return then();
  // A row that cannot be stored as typed (its name listed, empty, too long, or changed
  // elsewhere) is dropped only after "بله", the reason said in the question; "خير" keeps it
  // as typed and the screen where it is.  So a key that leaves the screen (its title bar's
  // close too) either leaves or asks, never stops at a message time after time.
  QString why;
  if (!refused_ && store(&why)) {
    load(storedKey_);
    return then();
  }
  common::AskToDropRefusedRow(screen_, [this, then = std::move(then)] {
    dropChange();
    then();
  }, why);
}

bool SupplierList::settleKey(int key, std::function<void()> resume) {
  if (!changing() || (key == Qt::Key_F2 && hasFocus())) return false;
  settleThen(std::move(resume));
  return true;
}

void SupplierList::load(qint64 keepKey) {
  const QScopedValueRollback quiet(quiet_, true);
  changingRow_ = -1;
  refused_ = false;
  common::Guarded(screen_, [&] {
    const std::vector<Supplier> list = Suppliers(*conn_);
    grid_->setRowCount(0);
    grid_->setRowCount(int(list.size()));
    int at = 0;
    for (int i = 0; i < int(list.size()); ++i) {
      auto* code = new QTableWidgetItem(list[i].code);
      code->setData(Qt::UserRole, list[i].key);
      code->setData(Qt::UserRole + 1, list[i].code);
      auto* name = new QTableWidgetItem(list[i].name);
      name->setData(Qt::UserRole, list[i].name);
      for (QTableWidgetItem* item : {code, name}) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(i, 0, code);
      grid_->setItem(i, 1, name);
      if (list[i].key == keepKey) at = i;
    }
    if (!list.empty()) grid_->setCurrentCell(at, 1);
  });
}

void SupplierList::openRow(int row) {
  changingRow_ = row;
  for (int c = 0; c < grid_->columnCount(); ++c)
    if (QTableWidgetItem* item = grid_->item(row, c)) item->setFlags(item->flags() | Qt::ItemIsEditable);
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
  if (changing()) {
    if (!store()) return;  // the row being changed is stored first
    load(storedKey_);
  }
  const QScopedValueRollback quiet(quiet_, true);
  const int row = grid_->rowCount();
  grid_->setRowCount(row + 1);
  grid_->setItem(row, 0, new QTableWidgetItem);
  grid_->setItem(row, 1, new QTableWidgetItem);
  openRow(row);
  grid_->setCurrentCell(row, 0);
  grid_->editItem(grid_->item(row, 0));
}

void SupplierList::change() {
  const int row = grid_->currentRow();
  if (row < 0) return;
  if (changingRow_ != row) {
    if (!readRow(row)) return;
    if (changing() && !store()) return;
    openRow(row);
  }
  grid_->editItem(grid_->item(row, grid_->currentColumn() < 0 ? 1 : grid_->currentColumn()));
}

bool SupplierList::store(QString* why) {
  if (changingRow_ < 0) return true;
  const int row = changingRow_;
  if (common::CommitOpenCell(grid_)) grid_->setFocus();  // the open cell keeps what was typed
  const QString code = grid_->item(row, 0) ? grid_->item(row, 0)->text() : QString();
  const QString name = grid_->item(row, 1) ? grid_->item(row, 1)->text() : QString();
  const std::optional<Supplier> read = readRow(row);
  SupplierEdit result = SupplierEdit::kDone;
  qint64 key = read ? read->key : 0;
  if (!common::Guarded(screen_, [&] {
        result = read ? ChangeSupplier(*conn_, *read, code, name) : AddSupplier(*conn_, code, name, &key);
      }))
    return false;
  if (result == SupplierEdit::kEmptyName || result == SupplierEdit::kTooLong || result == SupplierEdit::kNameListed) {
    if (why) *why = SupplierEditMessage(result);
    else
      common::ShowMessage(screen_, SupplierEditMessage(result), QStringLiteral("اصلاح"), [this, row] {
        if (changingRow_ == row) grid_->editItem(grid_->item(row, 1));
      });
    return false;
  }
  if (result == SupplierEdit::kChangedElsewhere) {
    // The row stays as typed, still being changed; Esc asks whether to drop it.
    refused_ = true;
    if (why) *why = SupplierEditMessage(result);
    else
      common::ShowMessage(screen_, SupplierEditMessage(result), QStringLiteral("ادامه"), [this] { grid_->setFocus(); });
    return false;
  }
  changingRow_ = -1;
  refused_ = false;
  storedKey_ = key;
  for (int c = 0; c < grid_->columnCount(); ++c)
    if (QTableWidgetItem* item = grid_->item(row, c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return true;
}

void SupplierList::save() {
  if (!changing() || !store()) return;
  load(storedKey_);
  grid_->setFocus();
}

void SupplierList::rowLeft(int row, int previous) {
  if (quiet_ || changingRow_ < 0 || previous != changingRow_ || row == previous) return;
  // Leaving the row being changed stores it; a refused one stays current, as typed.
  const std::optional<Supplier> to = readRow(row);
  if (!store()) {
    common::KeepCurrentCell(grid_, previous, grid_->currentColumn(), &quiet_);
    return;
  }
  // The list is read again (in its order, the stored row as stored) once the move is over.
  const qint64 keep = to ? to->key : 0;
  QTimer::singleShot(0, this, [this, keep] {
    if (!changing()) load(keep);
  });
}

void SupplierList::readAgain() {
  if (!changing()) return dropChange();
  if (!refused_) return save();  // a row being typed is stored before the list is read
  common::AskToDropRefusedRow(screen_, [this] { dropChange(); });
}

void SupplierList::escape() {
  if (!changing()) return;
  // Esc drops a change; once its storing was refused, only after "بله".
  if (!refused_) return dropChange();
  common::AskToDropRefusedRow(screen_, [this] { dropChange(); });
}

void SupplierList::dropChange() {
  const std::optional<Supplier> read = readRow(changingRow_ >= 0 ? changingRow_ : grid_->currentRow());
  load(read ? read->key : 0);
  grid_->setFocus();
}

void SupplierList::remove() {
  if (changing()) return;
  const std::optional<Supplier> read = readRow(grid_->currentRow());
  if (!read) return;
  AskToRemoveSupplier(screen_, *conn_, *read, [this](SupplierEdit result, const QString& message) {
    load(0);
    grid_->setFocus();
    if (result != SupplierEdit::kDone) common::ShowMessage(screen_, message);
  });
}

void SupplierList::pick() {
  if (changing()) {
    save();
    return;
  }
  const int row = grid_->currentRow();
  const bool found = row >= 0 && grid_->item(row, 1);
  close();
  emit picked(found ? grid_->item(row, 1)->text() : QString(), found);
}

bool SupplierList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_) {
    // The screen's own buttons (not the navigator's) wait while a row is being changed.
    if (!changing() || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
      return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || button->window() != screen_->window() || navigator_->isAncestorOf(button) ||
        grid_->isAncestorOf(button))
      return false;
    // The keyboard stays with the row meanwhile, and comes back to it after a question.
    grid_->setFocus();
    settleThen([b = QPointer<QAbstractButton>(button)] {
      if (b && b->isVisible() && b->isEnabled()) b->click();
    });
    return true;
  }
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
      if (changing()) return escape(), true;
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
    if (!changing() && screen_->isEnabled()) close();
  }
  return false;
}

}  // namespace accounts
