/*
 * Shows contacts in a table, filters them as the user types, and lets one row at a time be
 * inserted or changed. rows_ matches the table row for row and keeps the values last read or
 * saved, while the cells hold what is being typed; editRow_ is the open row, or -1. Reading the
 * list again and leaving the window go through settleEdit, which saves the open row or asks about
 * a refused one before the next step runs. filling_ is raised while rows are added, removed or
 * refilled, so rowChanged does not take those changes for the user's moves.
 */
#include "app/tform52.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/tform1.h"
#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"

TForm52* Form52 = nullptr;

namespace {
const QColor kFilterColour(187, 223, 251);
const char* const kCaptions[app::kContactFieldCount] = {
    "نام", "نام خانوادگي", "نام شرکت.اداره...", "شماره تلفن1", "شماره تلفن2", "شماره فکس", "شماره تلفن همراه",
    "آدرس پست الکترونيک"};
}  // namespace

TForm52::TForm52(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection) {
  // Closed from outside, it is left as by F9: the contact being typed settled, the filters emptied.
  common::SetLeavingPath(this, [this] { Button2Click(); });
  setObjectName(QStringLiteral("Form52"));
  Form52 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("***   دفترچه تلفن   ***"));
  resize(780, 500);

  auto* filterRow = new QHBoxLayout;
  // The index i ties together the filter, its caption, the database column, the table column and
  // the contact's field. A new order has to be applied to all of them alike.
  for (int i = 0; i < app::kContactFieldCount; ++i) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    e->setPlaceholderText(QString::fromUtf8(kCaptions[i]));
    // A refusal about a column names it as the list's heading does.
    db::SetColumnCaption(QStringLiteral("T"), QLatin1String(app::ContactColumns()[size_t(i)]), QString::fromUtf8(kCaptions[i]));
    // Names and companies are Persian; numbers and e-mail leave the layout alone.
    common::InstallField(e, i < 3 ? common::FieldKind::Persian : common::FieldKind::Plain, kFilterColour);
    connect(e, &QLineEdit::textChanged, this, [this] { runFilter(); });
    filters[size_t(i)] = e;
    filterRow->addWidget(e);
  }
  DBGrid1 = new QTableWidget(0, app::kContactFieldCount, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  QStringList captions;
  for (const char* c : kCaptions) captions << QString::fromUtf8(c);
  DBGrid1->setHorizontalHeaderLabels(captions);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  // These triggers cover the whole table, but a cell opens only if its item is flagged editable,
  // which setRowEditable grants to the open row.
  DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  common::InstallField(DBGrid1, common::FieldKind::Persian);
  QStringList columns;
  for (const char* c : app::ContactColumns()) columns << QLatin1String(c);
  common::LimitCellsToColumns(DBGrid1, QStringLiteral("T"), columns);
  connect(DBGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { rowChanged(row, previous); });

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  // Computes the target row and ignores one outside the table: prior on row 0 gives -1 and nothing
  // moves, and in an empty table no step passes the test. With no current row, next goes from -1
  // to row 0. The move fires currentCellChanged, so rowChanged saves an open row on the way.
  auto move = [this](common::NavigatorMove step) {
    int row = DBGrid1->currentRow();
    switch (step) {
      case common::NavigatorMove::kFirst: row = 0; break;
      case common::NavigatorMove::kPrior: --row; break;
      case common::NavigatorMove::kNext: ++row; break;
      case common::NavigatorMove::kLast: row = DBGrid1->rowCount() - 1; break;
    }
    if (row >= 0 && row < DBGrid1->rowCount()) DBGrid1->setCurrentCell(row, qMax(0, DBGrid1->currentColumn()));
  };
  std::vector<common::NavigatorButton> nav = common::MoveButtons(QStringLiteral("Nav"), move);
  const std::vector<common::NavigatorButton> edits =
      common::EditButtons(QStringLiteral("Nav"), {.insert = {[this] { insertContact(); }, {}},
                                                  .remove = {[this] { deleteContact(); }, {}},
                                                  .edit = {[this] { editContact(); }, {}},
                                                  .post = {[this] { postContact(); }, {}}});
  nav.insert(nav.end(), edits.begin(), edits.end());
  // The phone book's buttons carry words, which need no tip; insert and delete keep their signs.
  const std::pair<const char*, const char*> words[] = {{"NavFirst", "اول"}, {"NavPrior", "قبلي"}, {"NavNext", "بعدي"},
                                                       {"NavLast", "آخر"}, {"NavEdit", "ويرايش"}, {"NavPost", "ثبت"}};
  for (common::NavigatorButton& b : nav)
    for (const auto& [name, word] : words)
      if (b.name == QLatin1String(name)) {
        b.caption = QString::fromUtf8(word);
        b.tip.clear();
      }
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", nav);
  // Buttons and members are paired by position, so nav has to hold these eight in this order, the
  // moves before the edits.
  QPushButton** fields[] = {&NavFirst, &NavPrior, &NavNext, &NavLast, &NavInsert, &NavDelete, &NavEdit, &NavPost};
  for (size_t i = 0; i < nav.size(); ++i) *fields[i] = common::NavigatorBarButton(DBNavigator1, nav[i].name);
  Button1 = button("Button1", QStringLiteral("بازخواني"));
  Button2 = button("Button2", QStringLiteral("F9 بازگشت"));
  connect(Button1, &QPushButton::clicked, this, [this] { refreshAll(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  for (int i = 0; i < app::kContactFieldCount; ++i) {
    // Enter walks the filters in a ring: from index 7 of 8 the next is (7 + 1) % 8 = 0, the first
    // field again.
    QLineEdit* next = filters[size_t((i + 1) % app::kContactFieldCount)];
    common::OnEnter(filters[size_t(i)], [next] { next->setFocus(Qt::TabFocusReason); }, [] { return true; });
    common::OnEsc(filters[size_t(i)], [this] { Button2->setFocus(Qt::OtherFocusReason); });
  }

  auto* page = new QVBoxLayout(this);
  page->addLayout(filterRow);
  page->addWidget(DBGrid1, 1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(DBNavigator1);
  actions->addStretch(1);
  actions->addWidget(Button1);
  actions->addWidget(Button2);
  page->addLayout(actions);

  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F9, {{nullptr, Button2, false}});
  common::ScaleFormToScreen(this);
}

TForm52::~TForm52() {
  if (Form52 == this) Form52 = nullptr;
}

void TForm52::openFromMainWindow() {
  showMaximized();  // like the other back-office screens: the contacts list gets the whole screen
  raise();
  activateWindow();
  filters[2]->setFocus(Qt::OtherFocusReason);
}

// Replaces rows_ and the table together and forgets any open row without saving it, so callers
// settle the edit first. The new rows start read-only.
void TForm52::fill(const QVector<app::Contact>& contacts) {
  filling_ = true;
  rows_ = contacts;
  editRow_ = -1;
  refused_ = false;
  DBGrid1->setRowCount(0);
  DBGrid1->setRowCount(rows_.size());
  for (int r = 0; r < rows_.size(); ++r) {
    for (int c = 0; c < app::kContactFieldCount; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(rows_[r].fields[size_t(c)]));
    setRowEditable(r, false);
  }
  filling_ = false;
}

void TForm52::setRowEditable(int row, bool on) {
  for (int c = 0; c < app::kContactFieldCount; ++c) {
    QTableWidgetItem* item = DBGrid1->item(row, c);
    if (!item) continue;
    // Only the editable bit is changed; the item's other flags, such as selectable, stay as they
    // were.
    item->setFlags(on ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
  }
}

// With no open row, then runs at once. An open row is saved first, and if that fails, then does
// not run and refused_ is set. So a first F9 on a bad row leaves it on screen, and a second F9
// asks whether to drop it.
void TForm52::settleEdit(const std::function<void()>& then) {
  if (editRow_ < 0) return then();
  if (!refused_) {
    // A contact being typed is stored before the list is read again, never dropped.
    if (postContact()) then();
    return;
  }
  common::AskToDropRefusedRow(this, [this, then] {
    // The edit is closed before the list is read again, so the stored values replace the typed
    // ones and then meets no open row.
    editRow_ = -1;
    refused_ = false;
    readList();
    then();
  });
}

void TForm52::readList() {
  std::array<QString, app::kContactFieldCount> typed;
  for (int i = 0; i < app::kContactFieldCount; ++i) typed[size_t(i)] = filters[size_t(i)]->text();
  QVector<app::Contact> found;
  // A failed query empties the list, so rows that may not match the typed filters are not left on
  // screen.
  if (common::Guarded(this, [&] { found = app::FindContacts(*conn_, typed); })) fill(found);
  else fill({});
}

void TForm52::runFilter() {
  settleEdit([this] { readList(); });
}

void TForm52::refreshAll() {
  settleEdit([this] {
    QVector<app::Contact> found;
    // Passes no filter values, whatever the fields hold. Unlike in readList, a failed query leaves
    // the present list standing.
    if (common::Guarded(this, [&] { found = app::FindContacts(*conn_, {}); })) fill(found);
  });
}

void TForm52::insertContact() {
  // Only one row can be open: an earlier one is saved first, and if that is refused no new row is
  // added.
  if (editRow_ >= 0 && !postContact()) return;
  filling_ = true;
  const int row = DBGrid1->rowCount();
  DBGrid1->insertRow(row);
  for (int c = 0; c < app::kContactFieldCount; ++c) DBGrid1->setItem(row, c, new QTableWidgetItem());
  // Keeps rows_ in step with the table: with 12 contacts the new row and its empty entry both get
  // index 12.
  rows_.push_back(app::Contact{});
  editRow_ = row;
  setRowEditable(row, true);
  DBGrid1->setCurrentCell(row, 0);
  filling_ = false;
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm52::editContact() {
  const int row = DBGrid1->currentRow();
  if (row < 0 || editRow_ == row) return;
  // Saving the earlier row neither adds nor removes rows, so the row number taken above still
  // holds afterwards.
  if (editRow_ >= 0 && !postContact()) return;
  editRow_ = row;
  setRowEditable(row, true);
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TForm52::postContact() {
  // No open row counts as success, so callers can take true to mean that nothing is left unsaved.
  if (editRow_ < 0) return true;
  // A cell still open in its editor is committed first.
  if (common::CommitOpenCell(DBGrid1)) DBGrid1->setFocus(Qt::OtherFocusReason);
  const int row = editRow_;
  const app::Contact read = rows_[row];
  // Starts from the contact as read, which keeps its id, and then takes each field from the cells;
  // a cell without an item counts as empty.
  app::Contact c = read;
  for (int i = 0; i < app::kContactFieldCount; ++i)
    c.fields[size_t(i)] = DBGrid1->item(row, i) ? DBGrid1->item(row, i)->text() : QString();
  // Only what was changed, while the stored contact still holds what the list read.
  if (!common::Guarded(this, [&] { app::SaveContact(*conn_, c, read.id < 0 ? nullptr : &read); })) {
    refused_ = true;  // the row stays as typed
    return false;
  }
  // The saved values become the new baseline, against which the next change to this row is
  // compared.
  rows_[row] = c;
  setRowEditable(row, false);
  editRow_ = -1;
  refused_ = false;
  return true;
}

void TForm52::rowChanged(int row, int previous) {
  // The test for a negative previous row matters because editRow_ is also -1 when nothing is open,
  // and the two would otherwise match. A move between columns of the same row does not save.
  if (filling_ || previous < 0 || previous != editRow_ || row == previous) return;
  // Moving to another row stores the one being changed; a refused one stays current.
  if (postContact()) return;
  // The current cell goes back to the refused row, in the column the user moved to; filling_ is
  // the flag that silences this handler.
  common::KeepCurrentCell(DBGrid1, previous, DBGrid1->currentColumn(), &filling_);
}

void TForm52::deleteContact() {
  const int row = DBGrid1->currentRow();
  if (row < 0) return;
  if (row == editRow_ && rows_[row].id < 0) {  // an insert not yet stored: dropped
    filling_ = true;
    DBGrid1->removeRow(row);
    rows_.remove(row);
    editRow_ = -1;
    refused_ = false;
    filling_ = false;
    return;
  }
  // The contact as the list read it: deleted only while it still holds that.
  const app::Contact listed = rows_[row];
  // The contact and its id are copied into the answer's handler, because the row numbers may have
  // changed by the time the user answers.
  const qint64 id = listed.id;
  auto* confirm = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No);
  confirm->setAttribute(Qt::WA_DeleteOnClose);
  confirm->onFirst([this, listed, id] {
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = app::DeleteContact(*conn_, listed); })) return;
    if (!deleted) {
      // Changed or deleted elsewhere: said, then the list is read again, the contact as it
      // is now (what was being typed into it goes with the deletion asked for).
      common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [this, id] {
        // An edit of this same contact is given up, so settleEdit does not try to save it. An edit
        // open in another row is still settled before the list is read.
        if (editRow_ >= 0 && editRow_ < rows_.size() && rows_[editRow_].id == id) {
          editRow_ = -1;
          refused_ = false;
        }
        settleEdit([this] { readList(); });
      });
      return;
    }
    // The row is looked up again by id, not by the number it had when the question was asked.
    for (int r = 0; r < rows_.size(); ++r) {
      if (rows_[r].id != id) continue;
      filling_ = true;
      DBGrid1->removeRow(r);
      rows_.remove(r);
      if (editRow_ == r) {
        editRow_ = -1;
        refused_ = false;
      } else if (editRow_ > r) {
        // Rows below the removed one move up: with row 5 open and row 2 deleted, the open row
        // becomes 4.
        --editRow_;
      }
      filling_ = false;
      break;
    }
  });
  confirm->showFor(this);
  if (confirm->BitBtn2) confirm->BitBtn2->setFocus(Qt::OtherFocusReason);
}

void TForm52::Button2Click() {
  settleEdit([this] {
    hide();
    if (Form1) {
      Form1->show();
      Form1->activateWindow();
    }
    // Emptying the filters runs the query with none, so the next opening lists every contact.
    for (QLineEdit* e : filters) e->clear();
  });
}

void TForm52::closeEvent(QCloseEvent* e) {
  if (editRow_ < 0) return QWidget::closeEvent(e);
  // The window's close stores the contact being typed, or asks to drop a refused one.
  e->ignore();
  settleEdit([this] { close(); });
}
