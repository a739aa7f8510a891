// The customer club window: entry fields in the register's order, the search strip and
// the list of persons found; the age of the birth date as it is typed.
#include "dispensing/tform138.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <iterator>

#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/input_mask.h"
#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace dispensing::header;
using namespace tform29controls;

TForm138* Form138 = nullptr;

namespace {

const QColor kRed(Qt::red);

}  // namespace

// Gives the typed birth date with its slashes, or an empty string for an untouched mask. A text of
// blanks and two slashes counts as empty, while a half-typed "1370/05/  " comes back with its
// blanks, so that callers can tell incomplete from missing.
QString BirthDateText(const QLineEdit* field) {
  // Typed on a Persian keyboard the digits are Persian; the register stores "0"-"9".
  const QString t = common::LatinDigits(common::MaskedText(field));
  QString rest = t;
  // Removed from a copy, as the slashes must stay in the text that is returned.
  rest.remove(QLatin1Char('/'));
  return rest.trimmed().isEmpty() ? QString() : t;
}

namespace {

// Changes the background role alone and keeps the rest of the field's palette; setting a default
// QPalette takes the colour back.
void colour(QLineEdit* e, const QColor& c) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, c);
  e->setPalette(p);
}

}  // namespace

TForm138::TForm138(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form138"));
  setWindowTitle(QStringLiteral("باشگاه مشتريان"));
  setLayoutDirection(Qt::RightToLeft);
  // With CustomizeWindowHint the title bar carries just what is named here, the title, so the
  // form's own buttons are the usual way out.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* events = new HeaderEvents(this);
  // Kept so that the destructor can remove the handlers before the fields go.
  fieldHandlers_ = events;

  auto* entry = new QGridLayout;
  int row = 0;
  auto add = [&](const char* name, const QString& caption, bool readOnly = false) {
    QLineEdit* e = field(this, name, readOnly);
    entry->addWidget(new QLabel(caption, this), row / 2, (row % 2) * 2);
    entry->addWidget(e, row / 2, (row % 2) * 2 + 1);
    ++row;
    return e;
  };
  Edit2 = add("Edit2", QStringLiteral("شماره اشتراک"));
  Edit6 = add("Edit6", QStringLiteral("کد ملي"));
  Edit13 = add("Edit13", QStringLiteral("نام"));
  Edit12 = add("Edit12", QStringLiteral("نام خانوادگي"));
  Edit3 = add("Edit3", QStringLiteral("تلفن همراه"));
  Edit4 = add("Edit4", QStringLiteral("تلفن ثابت"));
  MaskEdit1 = add("MaskEdit1", QStringLiteral("تاريخ تولد"));
  Edit14 = add("Edit14", QStringLiteral("سن"), true);
  Edit15 = add("Edit15", QStringLiteral("کد پستي"));
  Edit5 = add("Edit5", QStringLiteral("آدرس"));
  Edit8 = add("Edit8", QStringLiteral("شماره شناسنامه"));
  Edit1 = add("Edit1", QStringLiteral("نام پدر"));
  Edit17 = add("Edit17", QStringLiteral("ساير1"));
  Edit18 = add("Edit18", QStringLiteral("ساير2"));
  Edit11 = add("Edit11", QStringLiteral("تاريخ ثبت"), true);
  Edit16 = add("Edit16", QStringLiteral("اپراتور"), true);
  common::ApplyEditMask(MaskEdit1, QStringLiteral("9999/99/99;1; "));
  // The form runs right to left; the date has to keep its year on the left.
  MaskEdit1->setLayoutDirection(Qt::LeftToRight);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setMaximumHeight(60);
  // The notes are the customer's FORM: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("AAA"), QStringLiteral("FORM"), QStringLiteral("توضيحات"));
  entry->addWidget(new QLabel(QStringLiteral("توضيحات"), this), (row + 1) / 2, 0);
  entry->addWidget(Memo1, (row + 1) / 2, 1, 1, 3);

  Panel6 = panel(this, "Panel6");
  auto* strip = new QHBoxLayout(Panel6);
  auto addSearch = [&](const char* name, const QString& caption) {
    QLineEdit* e = field(Panel6, name);
    strip->addWidget(new QLabel(caption, Panel6));
    strip->addWidget(e);
    return e;
  };
  Edit7 = addSearch("Edit7", QStringLiteral("شماره اشتراک"));
  Edit9 = addSearch("Edit9", QStringLiteral("کد ملي"));
  edt1 = addSearch("edt1", QStringLiteral("نام"));
  Edit10 = addSearch("Edit10", QStringLiteral("نام خانوادگي"));
  edt2 = addSearch("edt2", QStringLiteral("شماره همراه"));

  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The captions, the database columns given to LimitCellsToColumns and kListColumns all follow
  // one order of 16 columns; a change to one must be made in the others.
  DBGrid1->setColumnCount(16);
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("شماره اشتراک"), QStringLiteral("کد ملي"),
                                      QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("تلفن همراه"),
                                      QStringLiteral("تلفن ثابت"), QStringLiteral("آدرس"), QStringLiteral("کد پستي"),
                                      QStringLiteral("ساير1"), QStringLiteral("ساير2"), QStringLiteral("تاريخ تولد"),
                                      QStringLiteral("شماره شناسنامه"), QStringLiteral("نام پدر"), QStringLiteral("توضيحات"),
                                      QStringLiteral("تاريخ ثبت"), QStringLiteral("اپراتور")});
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // A cell of the row being changed opens by a key, a double click or a click on the
  // current cell; the other rows take no typing (openRowCells).  Each stops at its column.
  DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Names the database column behind each list column, in list order, so the width limit falls on
  // the right cell.
  common::LimitCellsToColumns(DBGrid1, QStringLiteral("AAA"),
                              {QStringLiteral("FORM1"), QStringLiteral("NB"), QStringLiteral("KHAREJ"), QStringLiteral("SB"),
                               QStringLiteral("TARKEB"), QStringLiteral("MARJOO"), QStringLiteral("NAME1"),
                               QStringLiteral("TB"), QStringLiteral("TAKNOS"), QStringLiteral("P"), QStringLiteral("DOZ1"),
                               QStringLiteral("STAR"), QStringLiteral("R"), QStringLiteral("FORM"), QStringLiteral("NK"),
                               QStringLiteral("N")});
  DBGrid1->hide();
  // The navigator's buttons take no focus, so the list keeps it while they are used.
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1",
                                      common::EditButtons(QStringLiteral("Nav"), {.remove = {[this] { navigatorDelete(); }},
                                                                                  .edit = {[this] { navigatorEdit(); }},
                                                                                  .post = {[this] { navigatorPost(); }},
                                                                                  .cancel = {[this] { navigatorCancel(); }},
                                                                                  .refresh = {[this] { navigatorCancel(); }}}));
  DBNavigator1->hide();

  Button2 = button(this, "Button2", QStringLiteral("Ctrl+D   ثبت"));
  Button1 = button(this, "Button1", QStringLiteral("Ctrl+A   بازگشت"));
  Button6 = button(this, "Button6", QStringLiteral("پنهان کردن  جدول اسامي"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  buttons->addStretch();
  buttons->addWidget(Button6);
  auto* notes = new QLabel(QStringLiteral("ثبت کد ملي اجباري مي باشد در صورت عدم ثبت مشخصات بيمار قابل استفاده نخواهد بود\n"
                                          "تاريخ تولد بر اساس  تاريخ کامپيوتر محاسبه مي گردد دقت فرماييد تاريخ کامپيوتر صحيح باشد"),
                           this);
  notes->setWordWrap(true);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Panel6);
  root->addLayout(entry);
  root->addWidget(notes);
  root->addLayout(buttons);
  root->addWidget(DBNavigator1, 0, Qt::AlignLeft);
  root->addWidget(DBGrid1, 1);

  for (QWidget* w : {static_cast<QWidget*>(Edit10), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit18),
                     static_cast<QWidget*>(Edit17), static_cast<QWidget*>(Edit13), static_cast<QWidget*>(Edit12),
                     static_cast<QWidget*>(Edit5), static_cast<QWidget*>(edt1)})
    common::InstallField(w, common::FieldKind::Persian);
  for (QWidget* w : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit3),
                     static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit15), static_cast<QWidget*>(Edit8),
                     static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit9), static_cast<QWidget*>(edt2),
                     static_cast<QWidget*>(MaskEdit1)})
    common::InstallField(w, common::FieldKind::Latin);

  // Enter moves through the entry fields in the register's order.
  const std::pair<QWidget*, QWidget*> order[] = {{Edit2, Edit13}, {Edit13, Edit12}, {Edit12, Edit3}, {Edit3, Edit6},
                                                 {Edit6, Edit4},  {Edit4, MaskEdit1}, {Edit15, Edit5}, {Edit5, Memo1},
                                                 {Edit8, Edit1},  {Edit14, Edit13}};
  // MaskEdit1 is not a starting point in the table, because Enter there has to check the date
  // before moving on; its handler follows below.
  for (const auto& [from, to] : order) {
    QWidget* next = to;
    // Takes Enter alone and returns false for other keys, which leaves them to the field.
    events->onKey(from, [next](QKeyEvent* k) {
      if (!IsEnterKey(k)) return false;
      next->setFocus();
      return true;
    });
  }
  // The age follows the birth date as it is typed: shown once the date is complete (an
  // impossible or future one coloured red), cleared while it is not.
  connect(MaskEdit1, &QLineEdit::textEdited, this, [this] {
    // Driven by textEdited, which setText and clear do not emit: code that fills the date must
    // call Button4Click itself, as openFor does.
    const QString t = BirthDateText(MaskEdit1);
    // The length alone does not prove a complete date: "1370/05/1 " also has ten characters, the
    // last one blank.
    if (t.size() == 10 && !t.contains(QLatin1Char(' '))) {
      Button4Click();
    } else {
      Edit14->clear();
      MaskEdit1->setPalette(QPalette());
      common::InstallField(MaskEdit1, common::FieldKind::Latin);
    }
  });
  events->onKey(MaskEdit1, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    // Moves on with a usable date alone; otherwise Button4Click has already put the focus where it
    // belongs.
    if (Button4Click()) Edit15->setFocus();
    return true;
  });
  // A subscription number of 18 characters carries the national code in its first ten.
  connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.size() == 18) Edit6->setText(t.left(10));
  });
  connect(Edit6, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The setText fires this handler once more, now with ten characters, so it stops there.
    if (t.size() > 10) Edit6->setText(t.left(10));
  });
  events->onExit(Edit6, [this] {
    const QString t = Edit6->text().trimmed();
    // A blank code may be left without a warning, and so may a field whose window is no longer
    // visible, as when it closes.
    if (!t.isEmpty() && t.size() != 10 && isVisible()) {
      // The message is answered later, so the field is held by a guarded pointer and tested again
      // before it takes the focus.
      QPointer<QLineEdit> back = Edit6;
      common::ShowMessage(this, QStringLiteral("کد ملي را کامل کنيد"), QStringLiteral("ادامه"), [back] {
        if (back && back->isVisible()) back->setFocus();
      });
    }
  });

  // Searches on Enter.
  const std::pair<QLineEdit*, CustomerSearch> searches[] = {{Edit7, CustomerSearch::kSubscription},
                                                            {Edit9, CustomerSearch::kNationalCode},
                                                            {Edit10, CustomerSearch::kFamilyName},
                                                            {edt2, CustomerSearch::kMobile}};
  for (const auto& [field, by] : searches) {
    const CustomerSearch kind = by;
    events->onKey(field, [this, kind](QKeyEvent* k) {
      if (!IsEnterKey(k)) return false;
      search(kind);
      return true;
    });
  }
  // The given name starts no search of its own; Enter leads on to the family name, and search()
  // passes both.
  events->onKey(edt1, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit10->setFocus();
    return true;
  });

  connect(Button1, &QPushButton::clicked, this, &TForm138::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm138::Button2Click);
  connect(Button6, &QPushButton::clicked, this, &TForm138::Button6Click);
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] {
    // While a row is being changed, a double click serves to open a cell and must not hide the
    // list.
    if (!editing_) Button6Click();
  });
  // Leaving the row being changed saves it, as leaving a record of the list does; the
  // save waits for the move to finish, since it reads the list again.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
    // moving_ marks a move made by navigatorPost when it puts the user back on a refused row;
    // without the test that move could start another save. A move within the changed row is no
    // reason to save either.
    if (moving_ || !editing_ || row < 0 || row == editRow_) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Tested again because the call is queued: by now the row may be saved or dropped, or
          // the user may be back on it.
          if (editing_ && DBGrid1->currentRow() != editRow_) navigatorPost();
        },
        Qt::QueuedConnection);
  });
  // The navigator from the keys, on the list (not in an open cell, whose Enter and Esc
  // close the cell first).
  events->onKey(DBGrid1, [this](QKeyEvent* k) {
    // Keys belong to the cell's editor while one is open; otherwise Enter and Esc would end the
    // whole row's change instead of the cell's.
    if (cellOpen()) return false;
    if (k->key() == Qt::Key_F2) return navigatorEdit(), true;
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return navigatorDelete(), true;
    if (editing_ && IsEnterKey(k)) return navigatorPost(), true;
    if (editing_ && k->key() == Qt::Key_Escape) return escapeRow(), true;
    return false;
  });
  keys_ = new common::FunctionKeys(this);
  keys_->bindAction(int(Qt::ControlModifier) | int(Qt::Key_D), [this] { Button2Click(); });
  keys_->bindAction(int(Qt::ControlModifier) | int(Qt::Key_A), [this] { Button1Click(); });
  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
}

TForm138::~TForm138() {
  // Qt takes the fields down after this, and the focus leaves the one that holds it: its
  // exit (the national code's warning) must not run on a window half gone.
  delete fieldHandlers_;
}

// Returns true only for a date that gives an age, and then shows it. A blank date clears the age
// and sends the focus to Edit2; a date without an age is coloured red and keeps the focus.
// Button2Click and the Enter handler rely on the result.
bool TForm138::Button4Click() {
  const QString t = BirthDateText(MaskEdit1);
  if (t.isEmpty()) {
    Edit14->clear();
    Edit2->setFocus();
    return false;
  }
  const std::optional<Age> age = AgeOn(t, common::ShamsiToday());
  if (!age) {
    Edit14->clear();
    colour(MaskEdit1, kRed);
    MaskEdit1->setFocus();
    return false;
  }
  MaskEdit1->setPalette(QPalette());
  common::InstallField(MaskEdit1, common::FieldKind::Latin);
  Edit14->setText(AgeText(*age));
  return true;
}

// Collects the fields as they stand, untrimmed; the birth date alone goes through BirthDateText,
// so that an empty mask is stored as an empty string and not as blanks with slashes.
Customer TForm138::entered() const {
  Customer c;
  c.subscription = Edit2->text();
  c.nationalCode = Edit6->text();
  c.familyName = Edit12->text();
  c.givenName = Edit13->text();
  c.mobile = Edit3->text();
  c.landline = Edit4->text();
  c.address = Edit5->text();
  c.postcode = Edit15->text();
  c.other1 = Edit17->text();
  c.other2 = Edit18->text();
  c.birthDate = BirthDateText(MaskEdit1);
  c.certificate = Edit8->text();
  c.fatherName = Edit1->text();
  c.notes = Memo1->toPlainText();
  c.registeredOn = Edit11->text();
  c.operatorName = Edit16->text();
  return c;
}

void TForm138::Button2Click() {
  // Taken before the date check, which writes to the age field and may move the focus.
  const Customer c = entered();
  // An incomplete, impossible or future birth date is refused like a blank one is not.
  if (!c.birthDate.isEmpty() && !Button4Click()) return;
  CustomerRegistration r;
  // On a failure the window stays open with everything typed still in its fields.
  if (!common::Guarded(this, [&] { r = RegisterCustomer(*conn_, c, common::ShamsiToday()); })) return;
  if (!r.added) {
    common::ShowMessage(this, r.message);
    return;
  }
  // A successful registration leaves by the same path as the back button, which clears the fields
  // for the next person.
  Button1Click();
}

void TForm138::clearFields() {
  // Covers the search strip and the read-only fields too, so nothing of one customer is carried
  // over to the next.
  for (QLineEdit* e : {Edit2, Edit6, Edit12, Edit13, Edit3, Edit4, Edit5, Edit15, Edit17, Edit18, MaskEdit1, Edit8,
                       Edit1, Edit11, Edit16, Edit14, Edit7, Edit9, Edit10, edt1, edt2})
    e->clear();
  Memo1->clear();
  // Clearing the text does not remove the red of a refused date.
  MaskEdit1->setPalette(QPalette());
}

void TForm138::Button1Click() {
  // Clearing and closing wait inside the callback: if the row being changed cannot be saved and
  // the user does not drop it, the window stays as it is.
  settleRow([this] {
    clearFields();
    // found_ and the table are emptied together, since a row number is used as the index of both.
    found_.clear();
    DBGrid1->setRowCount(0);
    setListVisible(false);
    close();
  });
}

void TForm138::Button6Click() {
  settleRow([this] { setListVisible(false); });
}

void TForm138::setListVisible(bool visible) {
  if (!visible) {
    // A hidden list cannot have a row under change, so the state is reset here; callers with
    // typing to keep must go through settleRow first.
    editing_ = false;
    refused_ = false;
    openRowCells();
  }
  DBGrid1->setVisible(visible);
  DBNavigator1->setVisible(visible);
}

namespace {

// The list's columns, in the order of its captions; the last two (the date of
// registration and its operator) cannot be changed.
QString Customer::* const kListColumns[] = {
    &Customer::subscription, &Customer::nationalCode, &Customer::familyName, &Customer::givenName,
    &Customer::mobile,       &Customer::landline,     &Customer::address,    &Customer::postcode,
    &Customer::other1,       &Customer::other2,       &Customer::birthDate,  &Customer::certificate,
    &Customer::fatherName,   &Customer::notes,        &Customer::registeredOn, &Customer::operatorName};
// With 16 columns this leaves 0 to 13 open to change and 14 and 15 closed.
constexpr int kFixedColumns = 2;

}  // namespace

// Replaces the list and ends any change without saving it. It serves new searches as well as
// rereads, and an empty result hides the list with its navigator.
void TForm138::showFound(std::vector<Customer> rows) {
  // Reset before the table is touched: resizing it can move the current cell, and that handler
  // must not take the move for leaving a changed row.
  editing_ = false;
  refused_ = false;
  found_ = std::move(rows);
  DBGrid1->setRowCount(int(found_.size()));
  const int columns = int(std::size(kListColumns));
  for (int r = 0; r < int(found_.size()); ++r)
    for (int col = 0; col < columns; ++col) DBGrid1->setItem(r, col, new QTableWidgetItem(found_[r].*kListColumns[col]));
  // New table items are editable by default, so they have to be closed here.
  openRowCells();
  setListVisible(!found_.empty());
}

void TForm138::openRowCells() {
  const int columns = int(std::size(kListColumns));
  for (int r = 0; r < DBGrid1->rowCount(); ++r)
    for (int col = 0; col < columns; ++col)
      if (QTableWidgetItem* item = DBGrid1->item(r, col)) {
        // One row at most is open, and not its last two columns; the flags of the other cells are
        // taken away in the same pass.
        const bool open = editing_ && r == editRow_ && col < columns - kFixedColumns;
        item->setFlags(open ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
      }
}

Customer TForm138::listedRow(int row) const {
  // Starts from the record as read, so members without a column, such as rid, are kept; the cells
  // then overwrite the rest.
  Customer c = found_[size_t(row)];
  for (int col = 0; col < int(std::size(kListColumns)); ++col)
    if (QTableWidgetItem* item = DBGrid1->item(row, col)) c.*kListColumns[col] = item->text();
  return c;
}

bool TForm138::cellOpen() const {
  // A closed cell's editor is hidden at once and deleted later.
  QWidget* f = QApplication::focusWidget();
  // True when the focus is on a visible widget inside the list, that is, on a cell's editor and
  // not on the list itself.
  return f && f != DBGrid1 && f->isVisible() && DBGrid1->isAncestorOf(f);
}

// Reads the listed persons again by their keys instead of repeating the search, so a person stays
// listed even if a change means the search would no longer find him. keepRid selects the row to
// return to.
void TForm138::reread(qint64 keepRid) {
  std::vector<qint64> keys;
  for (const Customer& c : found_) keys.push_back(c.rid);
  std::vector<Customer> rows;
  // On a failure the list is left alone, together with a change in progress and its typing.
  if (!common::Guarded(this, [&] { rows = CustomersByKeys(*conn_, keys); })) return;
  showFound(std::move(rows));
  // The row is looked up by key because its number may differ after the reread: if the person in
  // row 1 is gone, the one from row 2 is now in row 1.
  for (int r = 0; r < int(found_.size()); ++r)
    if (found_[size_t(r)].rid == keepRid) DBGrid1->setCurrentCell(r, 0);
  if (DBGrid1->isVisible()) DBGrid1->setFocus();
}

void TForm138::navigatorEdit() {
  const int row = DBGrid1->currentRow();
  // A second row cannot be opened while one is being changed; it has to be saved or dropped first.
  if (editing_ || row < 0 || row >= int(found_.size()) || !DBGrid1->isVisible()) return;
  editing_ = true;
  editRow_ = row;
  refused_ = false;
  // Must follow the two state members it reads and precede editItem, which opens no cell without
  // the editable flag.
  openRowCells();
  // The highest open column is 16 - 2 - 1 = 13: starting from the operator in column 15 opens the
  // notes in 13, and no current column (-1) opens the first.
  const int col = std::clamp(DBGrid1->currentColumn(), 0, int(std::size(kListColumns)) - kFixedColumns - 1);
  DBGrid1->setCurrentCell(row, col);
  DBGrid1->editItem(DBGrid1->item(row, col));
}

// Saves the row being changed. True means there is nothing left to save. False with a text in
// refusal means the change was refused; false with refusal still empty means the call failed. A
// caller that passes refusal puts the question itself, so no message is shown here.
bool TForm138::navigatorPost(QString* refusal) {
  if (!editing_) return true;
  const int row = editRow_;
  if (row < 0 || row >= int(found_.size())) return true;
  // Has to come before listedRow, which reads the cells' texts and would miss what is still in an
  // open editor.
  if (common::CommitOpenCell(DBGrid1)) DBGrid1->setFocus();  // the open cell keeps what was typed
  // The record as it was read goes along with the changed one, so that the save can tell which
  // cells were changed here and which elsewhere.
  const Customer read = found_[size_t(row)];
  const Customer changed = listedRow(row);
  // The list stays on the row the user is on (another one when the save came from
  // leaving the changed row).
  const int current = DBGrid1->currentRow();
  // If row 2 was changed and the user has clicked row 5, the key of row 5 is kept; it must be
  // taken now, before the reread replaces found_.
  const qint64 stayOn = current >= 0 && current < int(found_.size()) ? found_[size_t(current)].rid : read.rid;
  CustomerEditResult r;
  if (!common::Guarded(this, [&] { r = ChangeCustomer(*conn_, read, changed, common::ShamsiToday()); })) return false;
  // Refused, or changed meanwhile elsewhere in a cell changed here: the typing stays on
  // the row, to be corrected, or dropped by Esc after its question.
  if (r.result == CustomerEdit::kRefused || r.result == CustomerEdit::kChangedElsewhere) {
    // Makes Esc ask before it drops the typing.
    refused_ = true;
    const int col = std::clamp(DBGrid1->currentColumn(), 0, int(std::size(kListColumns)) - kFixedColumns - 1);
    common::KeepCurrentCell(DBGrid1, row, col, &moving_);  // back on the row to correct
    if (refusal) {
      *refusal = r.message;
      return false;
    }
    // The message is answered later, so the state and the row are tested again before the cell is
    // reopened.
    common::ShowMessage(this, r.message, QStringLiteral("اصلاح"), [this, row] {
      if (editing_ && row < DBGrid1->rowCount()) DBGrid1->editItem(DBGrid1->item(row, DBGrid1->currentColumn()));
    });
    return false;
  }
  // The reread ends the change through showFound and shows the row as it is now stored.
  reread(stayOn);
  return true;
}

// The gate for actions that would lose a row being changed: runs then at once when there is none,
// after a successful save, or after the user agrees to drop a refused row. Otherwise then does not
// run.
void TForm138::settleRow(const std::function<void()>& then) {
  if (!editing_) return then();
  QString refusal;
  if (navigatorPost(&refusal)) return then();
  if (refusal.isEmpty()) return;  // a failure of the database, shown: the typing stays
  common::AskToDropRefusedRow(this, [this, then] {
    // Cleared before then runs: search() tests editing_ and would come straight back here if it
    // were still set.
    editing_ = false;
    refused_ = false;
    openRowCells();
    then();
  }, refusal);
}

void TForm138::escapeRow() {
  if (!editing_) return;
  // A row that has not been refused is dropped without a question.
  if (!refused_) return navigatorCancel();
  common::AskToDropRefusedRow(this, [this] { navigatorCancel(); });
}

// Cancel and refresh are the same act: reading the list again replaces the typed cells with the
// stored values and ends the change. A rid of 0 stands for no row to return to.
void TForm138::navigatorCancel() {
  const int row = DBGrid1->currentRow();
  reread(row >= 0 && row < int(found_.size()) ? found_[size_t(row)].rid : 0);
}

void TForm138::navigatorDelete() {
  const int row = DBGrid1->currentRow();
  if (editing_ || row < 0 || row >= int(found_.size()) || !DBGrid1->isVisible()) return;
  // Copied for the callback, because found_ may have been replaced by the time the question is
  // answered.
  const Customer read = found_[size_t(row)];
  auto* ask = common::Question(
      QStringLiteral("«%1 %2» از باشگاه مشتريان حذف شود؟").arg(read.givenName, read.familyName), common::DefaultAnswer::No);
  // The question outlives this function, so it is left to delete itself when it closes.
  ask->setAttribute(Qt::WA_DeleteOnClose);
  ask->onFirst([this, read] {
    CustomerEditResult r;
    if (!common::Guarded(this, [&] { r = RemoveCustomer(*conn_, read); })) return;
    // The list is read again whatever the result, so that behind a message it already shows the
    // current state.
    reread(0);
    if (r.result != CustomerEdit::kDone) common::ShowMessage(this, r.message);
  });
  ask->onSecond([this] {
    if (DBGrid1->isVisible()) DBGrid1->setFocus();
  });
  ask->showFor(this);
}

void TForm138::search(CustomerSearch by) {
  if (editing_) {
    // Once the row is settled editing_ is false, so the repeated call goes on to the query.
    settleRow([this, by] { search(by); });  // the row being changed first
    return;
  }
  std::vector<Customer> rows;
  const QString text = by == CustomerSearch::kSubscription   ? Edit7->text()
                       : by == CustomerSearch::kNationalCode ? Edit9->text()
                       : by == CustomerSearch::kFamilyName   ? Edit10->text()
                                                             : edt2->text();
  // The given name from edt1 is passed with every kind of search, next to the text of the field
  // that started it.
  if (!common::Guarded(this, [&] { rows = FindCustomers(*conn_, by, text, edt1->text()); })) return;
  showFound(std::move(rows));
}

// Opens the window for a patient: a customer already registered under the national code is listed
// with his age, otherwise the entry fields are filled from the patient for a new registration.
void TForm138::openFor(const Patient& p) {
  clearFields();
  showMaximized();  // a full-screen tool window, so its lists show their rows
  raise();
  activateWindow();
  // A shorter serial cannot hold a ten-digit national code and leaves both search fields blank.
  if (p.serial.size() >= 10) {
    Edit7->setText(p.serial);
    // Whether the first ten characters are a national code depends on the sale type; for other
    // types Edit9 stays blank and the lookup below is skipped.
    if (SerialStartsWithNationalCode(p.saleType)) Edit9->setText(p.serial.left(10));
  }
  Edit10->setText(p.familyName);
  if (!Edit9->text().isEmpty()) {
    std::vector<Customer> rows;
    common::Guarded(this, [&] { rows = FindCustomers(*conn_, CustomerSearch::kNationalCode, Edit9->text()); });
    if (!rows.empty()) {
      // Taken out before showFound, as the rows are moved from there.
      const QString birth = rows.front().birthDate;
      showFound(std::move(rows));
      MaskEdit1->setText(birth);
      // Called directly because setText does not emit textEdited, on which the age otherwise
      // depends.
      Button4Click();
      return;
    }
  }
  // Hides a list left over from an earlier patient.
  showFound({});
  Edit13->setText(p.givenName);
  Edit12->setText(p.familyName);
  Edit11->setText(p.date);
  Edit16->setText(p.operatorName);
  // Edit7 was cleared above, so here it holds the patient's serial or nothing. Edit6 is filled
  // from Edit9 and remains blank when the sale type gives no national code.
  if (Edit7->text().size() >= 10) {
    Edit2->setText(Edit7->text());
    Edit6->setText(Edit9->text());
  }
  Edit2->setFocus();
}
