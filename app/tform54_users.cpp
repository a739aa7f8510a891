// The administration screen's users, access code and job codes.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/core/rights.h"
#include "app/core/user_admin.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform54.h"
#include "common/core/session.h"
#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"

namespace {
const QColor kStripColour(177, 192, 218);
// Each cell of the users list keeps the value it was read with under this role.
constexpr int kSeenRole = Qt::UserRole + 1;

// A button that took the focus would set off the focusChanged handler in buildAccessCode, and a
// click on a main button would then close the open job-code or access-code panel before its own
// action ran.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The kind decides how InstallField sets the field up; the strip's colour is passed along so the
// fields of Panel2 look alike.
QLineEdit* stripField(QWidget* parent, const char* name, common::FieldKind kind) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  common::InstallField(e, kind, kStripColour);
  return e;
}

// The password column: typed behind stars, shown as stars until posted.
class PasswordDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The base class chooses the editor. It is a line edit for text, but the cast leaves another
  // kind of widget as it is.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setEchoMode(QLineEdit::Password);
    return w;
  }
  // Changes the painting alone: a typed "abc" appears as three stars while the item still holds
  // "abc", which postEditedRow reads. An empty password shows as an empty cell.
  QString displayText(const QVariant& value, const QLocale&) const override {
    return QString(value.toString().size(), QLatin1Char('*'));
  }
};

// The job-code field takes digits, blanks and backspace only.
class JobCodeFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the key, so the field never sees it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const QString t = k->text();
      // A digit of the Persian keyboard is taken as its Latin digit.
      if (t.size() == 1 && t.at(0).unicode() >= 128 && app::LatinDigits(t) != t) {
        // The digit is inserted in place of the key: U+06F5 goes in as "5" at the cursor,
        // replacing a selection as typing would, and the original key is dropped.
        if (auto* field = qobject_cast<QLineEdit*>(watched)) field->insert(app::LatinDigits(t));
        return true;
      }
      // Stops printable characters other than the digits 0 to 9 and the blank: "a" is dropped, "7"
      // passes. Backspace carries a control character and the arrow keys carry no text, so both
      // pass.
      if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0).isDigit() && t.at(0).unicode() < 128) && t.at(0) != QLatin1Char(' '))
        return true;
    }
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

// Builds the users list and the hidden new-user strip. The two signals connected here drive the
// edit mode: itemChanged notes which row was changed, currentCellChanged posts it when the cursor
// leaves the row.
void TForm54::buildUsers() {
  DBGrid1 = new QTableWidget(0, kUserColumnCount, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("نام خانوادگي"), QStringLiteral("کد کاربر"),
                                      QStringLiteral("کد عبور"), QStringLiteral("کدشغل کاربر"), QStringLiteral("شناسه")});
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells open on keys in the edit mode only (openUserCells); each stops at its column.
  DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  // The names follow the order of UserColumn, so a new column there needs its entry here as well
  // as in the headers.
  common::LimitCellsToColumns(DBGrid1, QStringLiteral("u"),
                              {QStringLiteral("family"), QStringLiteral("name"), QStringLiteral("username"), QString(),
                               QStringLiteral("user_type"), QString()});
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(false);
  DBGrid1->horizontalHeader()->setMinimumSectionSize(1);  // the key column is one pixel wide
  // The id stays in the table as an ordinary cell because postEditedRow and deleteUser take the
  // user's key from it.
  DBGrid1->setColumnWidth(kColId, 1);
  DBGrid1->setItemDelegateForColumn(kColPassword, new PasswordDelegate(DBGrid1));
  for (int c = 0; c < kColId; ++c) DBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
  // The columns are ignored: moving within a row is no reason to post it.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { userRowChanged(row, previous); });
  // itemChanged also fires when code changes an item's text, data or flags, not just on typing.
  // Code that does so sets filling_ first, or the row would count as edited.
  connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { markEdited(item); });

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* strip = new QGridLayout(Panel2);
  Edit3 = stripField(Panel2, "Edit3", common::FieldKind::Latin);
  Edit2 = stripField(Panel2, "Edit2", common::FieldKind::Latin);
  Edit2->setEchoMode(QLineEdit::Password);
  Edit1 = stripField(Panel2, "Edit1", common::FieldKind::Latin);
  // The filter belongs to the field and is deleted with it. Qt asks the filter installed last
  // first, so this one sees a key before those installed earlier on Edit1.
  Edit1->installEventFilter(new JobCodeFilter(Edit1));
  Edit4 = stripField(Panel2, "Edit4", common::FieldKind::Persian);
  Edit5 = stripField(Panel2, "Edit5", common::FieldKind::Persian);
  // As wide as the columns of "u".
  Edit3->setMaxLength(40);
  Edit4->setMaxLength(60);
  Edit5->setMaxLength(60);
  // The order of this list is the order on the screen, with the caption in grid row 0 and its
  // field below in row 1.
  const struct {
    QLineEdit* field;
    const char* caption;
  } fields[] = {{Edit3, "کد کاربر"}, {Edit2, "کد عبور"}, {Edit1, "کدشغل کاربر"}, {Edit4, "نام"}, {Edit5, "نام خانوادگي"}};
  int col = 0;
  for (const auto& f : fields) {
    strip->addWidget(new QLabel(QString::fromUtf8(f.caption), Panel2), 0, col);
    strip->addWidget(f.field, 1, col);
    ++col;
  }
  // Enter walks in a ring: user code, password, job code, given name, family name and back to the
  // user code. It does not store anything; that takes F1 or Button2.
  common::EnterMovesTo(Edit3, Edit2);
  common::EnterMovesTo(Edit2, Edit1);
  common::EnterMovesTo(Edit1, Edit4);
  common::OnEnter(Edit4, [this] { Edit5->setFocus(Qt::TabFocusReason); }, [] { return true; });
  common::OnEnter(Edit5, [this] { Edit3->setFocus(Qt::TabFocusReason); }, [] { return true; });
  Panel2->hide();
}

// The rows are collected first and shown after a successful read, so a database failure leaves the
// list as it was.
void TForm54::refreshUsers() {
  QVector<app::UserRow> users;
  if (common::Guarded(this, [&] { users = app::ListUsers(*conn_); })) fillUsers(users);
}

// Returns the value as read from the database, so typing that has not been posted does not count.
// Without a current row the item is null and the result is empty.
QString TForm54::currentUserJobCode() const {
  const QTableWidgetItem* item = DBGrid1->item(DBGrid1->currentRow(), kColJobCode);
  return item ? item->data(kSeenRole).toString() : QString();
}

// Replaces the whole list. filling_ is set throughout, so neither the cursor moves nor the item
// changes caused here are taken for the operator's work.
void TForm54::fillUsers(const QVector<app::UserRow>& users) {
  filling_ = true;
  // Must be taken before the rows are removed, since emptying the table loses the current row. It
  // is a position, not a user: after a deletion the cursor rests on whoever now has that place.
  const int keep = DBGrid1->currentRow();
  DBGrid1->setRowCount(0);
  DBGrid1->setRowCount(users.size());
  for (int r = 0; r < users.size(); ++r) {
    const app::UserRow& u = users[r];
    // The password cell is filled empty on purpose, so a text found there later can only have been
    // typed.
    const QString values[kUserColumnCount] = {u.family, u.name, u.username, QString(), u.userType, QString::number(u.id)};
    for (int c = 0; c < kUserColumnCount; ++c) {
      auto* item = new QTableWidgetItem(values[c]);
      item->setData(kSeenRole, values[c]);  // the value as read, to tell a change made elsewhere
      DBGrid1->setItem(r, c, item);
    }
  }
  // New items are editable by default, so their flags must be set again after each fill. The
  // method restores filling_ to the true it found, and this fill stays quiet to its end.
  openUserCells();
  // With the last of 5 rows deleted, keep is 4 and is bounded to 3. On the first fill keep is -1
  // and becomes 0.
  if (!users.isEmpty()) DBGrid1->setCurrentCell(qBound(0, keep, int(users.size()) - 1), kColFamily);
  filling_ = false;
  // The items that carried an unposted change are gone, so a row number kept here would point at
  // fresh data.
  editedRow_ = -1;
}

// The two modes exclude each other and hide the main buttons. leaveNewUserMode undoes these steps.
void TForm54::newUserMode() {
  if (editing_ || newUser_) return;
  newUser_ = true;
  setMainButtonsVisible(false);
  Button2->show();
  Button7->show();
  Panel2->show();
  Edit3->setFocus(Qt::OtherFocusReason);
}

void TForm54::leaveNewUserMode() {
  newUser_ = false;
  Panel2->hide();
  Button2->hide();
  Button7->hide();
  setMainButtonsVisible(true);
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Passes the strip's texts to app::AddUser and acts on its result. Three outcomes keep the mode: a
// database failure, an incomplete entry and a refusal with a message.
void TForm54::addUser() {
  if (!newUser_) return;
  app::UserRow u;
  u.username = Edit3->text();
  // Trimmed because the job-code field lets blanks through.
  u.userType = Edit1->text().trimmed();
  // The field captioned as given name goes to family and the one captioned as family name to name.
  // The list's headers over kColFamily and kColName pair them the same way, so changing one side
  // alone would swap the names on the screen.
  u.family = Edit4->text();
  u.name = Edit5->text();
  const QString password = Edit2->text();
  app::UserChangeResult r;
  if (!common::Guarded(this, [&] { r = app::AddUser(*conn_, u, password); })) return;
  if (r.done()) {
    // The strip is emptied after success, so the next new user starts with blank fields.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
    leaveNewUserMode();
    refreshUsers();
    return;
  }
  // An incomplete entry gets no message: the list is read again, and the mode and the typed texts
  // stay.
  if (r.status == app::UserChangeStatus::kIncomplete) {
    refreshUsers();
    return;
  }
  // The typed texts and the mode stay, to be corrected.
  auto* w = common::ShowMessage(this, r.message);
  w->setObjectName(QStringLiteral("Form55"));
}

void TForm54::editMode() {
  if (editing_ || newUser_) return;
  editing_ = true;
  // No row is pending at the start; markEdited sets the number at the first change.
  editedRow_ = -1;
  setMainButtonsVisible(false);
  Button10->show();
  Button11->show();
  openUserCells();
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Sets the cells' flags to match editing_, so it must be called after editing_ changes and after
// new items are put in. Changing flags emits itemChanged, which is why filling_ is held true until
// the method returns.
void TForm54::openUserCells() {
  const QScopedValueRollback quiet(filling_, true);
  for (int r = 0; r < DBGrid1->rowCount(); ++r)
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
      if (QTableWidgetItem* item = DBGrid1->item(r, c))
        item->setFlags(editing_ && c != kColId ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// Ends the edit mode in one of three ways: at once when no row is pending, after a successful
// post, or after the operator agrees to drop a refused row.
void TForm54::closeEditing() {
  if (!editing_) return;
  if (editedRow_ < 0) return leaveEditMode(true);
  QString refusal;
  // Leaves without cancelling, because a successful post has already read the list again.
  if (postEditedRow(&refusal)) return leaveEditMode(false);
  if (refusal.isEmpty()) return;  // a failure of the database, shown: the typing stays
  common::AskToDropRefusedRow(this, [this] { leaveEditMode(true); }, refusal);
}

// editing_ is cleared first: openUserCells reads it to lock the cells, and the later refill is
// then no edit. With cancel, reading the list again replaces the typed values with the stored
// ones.
void TForm54::leaveEditMode(bool cancel) {
  editing_ = false;
  openUserCells();
  Button10->hide();
  Button11->hide();
  setMainButtonsVisible(true);
  if (cancel) refreshUsers();  // the unposted change goes
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

// One number is enough for the pending change, because userRowChanged posts a row before another
// can be edited.
void TForm54::markEdited(QTableWidgetItem* item) {
  if (filling_ || !editing_ || !item) return;
  editedRow_ = item->row();
}

// Acts when the cursor leaves the edited row: with row 2 edited, a move from 2 to 5 posts row 2,
// while a move from 5 to 6 does nothing. After a refusal the cursor goes back, and that move from
// 5 to 2 does not post again because its previous row is not the edited one.
void TForm54::userRowChanged(int row, int previous) {
  if (!editing_ || filling_ || previous < 0 || previous != editedRow_ || row == previous) return;
  // Moving to another row posts the edited one; a refused row keeps the cursor.
  if (!postEditedRow()) common::KeepCurrentCell(DBGrid1, previous, DBGrid1->currentColumn(), &filling_);
}

// Sends the pending row to app::EditUser with both its typed values and the values it was read
// with. True means stored or nothing to store. On a database failure refusal is left untouched,
// which is how closeEditing tells it from a refused row.
bool TForm54::postEditedRow(QString* refusal) {
  if (!editing_) return true;
  // A cell still open in its editor is committed first.
  if (QWidget* f = QApplication::focusWidget(); f && f != DBGrid1 && DBGrid1->isAncestorOf(f))
    DBGrid1->setFocus(Qt::OtherFocusReason);
  // Read after the editor has been committed, since that commit calls markEdited and may be what
  // sets the number.
  const int row = editedRow_;
  if (row < 0 || row >= DBGrid1->rowCount()) return true;
  // text gives what the cell holds now, seenText what the database gave when the list was filled.
  // A cell without an item counts as empty.
  auto text = [&](int c) { return DBGrid1->item(row, c) ? DBGrid1->item(row, c)->text() : QString(); };
  auto seenText = [&](int c) {
    return DBGrid1->item(row, c) ? DBGrid1->item(row, c)->data(kSeenRole).toString() : QString();
  };
  app::UserRow seen;
  seen.id = seenText(kColId).toLongLong();
  seen.family = seenText(kColFamily);
  seen.name = seenText(kColName);
  seen.username = seenText(kColUsername);
  seen.userType = seenText(kColJobCode);
  app::UserRow u;
  // The id cell takes no typing, so this is the same key as in seen.
  u.id = text(kColId).toLongLong();
  u.family = text(kColFamily);
  u.name = text(kColName);
  u.username = text(kColUsername).trimmed();
  u.userType = text(kColJobCode).trimmed();
  // Empty unless something was typed, as fillUsers puts no password in the list.
  const QString password = text(kColPassword);
  app::UserChangeResult r;
  if (!common::Guarded(this, [&] { r = app::EditUser(*conn_, u, password, seen); })) return false;
  if (!r.done()) {
    // The typed row stays, to be looked at again or dropped by F9 after its question.
    if (refusal) *refusal = r.message;
    else common::ShowMessage(this, r.message);
    return false;
  }
  // fillUsers resets this too, but refreshUsers skips it when the read fails, and the stored row
  // would then still count as pending.
  editedRow_ = -1;
  refreshUsers();
  // The logged-in user's own row may have changed: the main window shows it.
  if (Form1 && QString::number(u.id) == CurrentUserId) Form1->refreshUser();
  // Rights are set once, at the login: a new job code counts from the user's next login.
  if (app::LatinDigits(u.userType) != seen.userType)
    common::ShowMessage(this, QStringLiteral("کد شغل کاربر ثبت شد؛ از ورود بعدي اين کاربر به برنامه اعمال مي شود."));
  return true;
}

// Asks first and deletes in the answer's callback, so this method returns before anything has
// happened.
void TForm54::deleteUser() {
  if (editing_ || newUser_) return;
  const int row = DBGrid1->currentRow();
  if (row < 0 || !DBGrid1->item(row, kColId)) return;
  // The user as the list shows the row: deleted only while it still holds that.
  auto shown = [&](int c) { return DBGrid1->item(row, c) ? DBGrid1->item(row, c)->data(kSeenRole).toString() : QString(); };
  // Taken by value from the list as it was read. The callback uses this copy, so a refill while
  // the question is open cannot change which user is meant.
  app::UserRow listed;
  listed.id = DBGrid1->item(row, kColId)->text().toLongLong();
  listed.family = shown(kColFamily);
  listed.name = shown(kColName);
  listed.username = shown(kColUsername);
  listed.userType = shown(kColJobCode);
  auto* confirm = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No);
  confirm->setObjectName(QStringLiteral("Form56"));
  confirm->setAttribute(Qt::WA_DeleteOnClose);
  confirm->onFirst([this, listed] {
    app::UserChangeResult r;
    // -1 stands for no logged-in user; otherwise it is the id of the operator, handed to
    // DeleteUser along with the row.
    const qint64 self = CurrentUserId.isEmpty() ? -1 : CurrentUserId.toLongLong();
    if (!common::Guarded(this, [&] { r = app::DeleteUser(*conn_, listed, self); })) return;
    // In these two cases the list no longer matches the database, so it must be read again; other
    // refusals leave it as it is.
    if (r.status == app::UserChangeStatus::kChangedElsewhere || r.status == app::UserChangeStatus::kNotFound) {
      // The list is read again once the operator has read why nothing was deleted.
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [this] { refreshUsers(); });
      return;
    }
    if (!r.done()) {
      common::ShowMessage(this, r.message);
      return;
    }
    refreshUsers();
  });
  confirm->showFor(this);
  // "خير" is the default answer.
  if (confirm->BitBtn2) confirm->BitBtn2->setFocus(Qt::OtherFocusReason);
}

// Builds the panel with the stored code above and the new one below. It also connects the focus
// rule that closes this panel and the job-code list.
void TForm54::buildAccessCode() {
  Panel5 = new QFrame(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(Panel5);
  DBEdit1 = new QLineEdit(Panel5);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit1->setReadOnly(true);
  Edit6 = new QLineEdit(Panel5);
  Edit6->setObjectName(QStringLiteral("Edit6"));
  common::InstallField(Edit6, common::FieldKind::Latin);
  Edit6->setMaxLength(60);  // as wide as "DASTRE"
  Button13 = makeButton(Panel5, "Button13", QStringLiteral("F1 ثبت کددسترسي"));
  Button14 = makeButton(Panel5, "Button14", QStringLiteral("F2 بازبيني کددسترسي"));
  Button15 = makeButton(Panel5, "Button15", QStringLiteral("F9 بازگشت"));
  grid->addWidget(new QLabel(QStringLiteral("کددسترسي ثبت شده"), Panel5), 0, 0);
  grid->addWidget(DBEdit1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("کددسترسي جديد"), Panel5), 1, 0);
  grid->addWidget(Edit6, 1, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(Button13);
  row->addWidget(Button14);
  row->addWidget(Button15);
  row->addStretch(1);
  grid->addLayout(row, 2, 0, 1, 2);
  Panel5->hide();
  connect(Button13, &QPushButton::clicked, this, [this] { saveAccessCode(); });
  connect(Button14, &QPushButton::clicked, this, [this] { reloadAccessCode(); });
  // Hides the panel before moving the focus, so the focusChanged handler finds it closed and does
  // not click again. The main buttons need no restoring, since showAccessCode leaves them in view.
  connect(Button15, &QPushButton::clicked, this, [this] {
    Panel5->hide();
    Edit6->clear();
    DBEdit1->clear();
    DBGrid1->setFocus(Qt::OtherFocusReason);
  });
  // The job-code list and the access-code panel close when the focus moves elsewhere on
  // this screen (a message window taking the focus closes neither).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The widget is null when the program loses the focus, and a widget in another window is no
    // descendant of this one; both cases leave the panels open.
    if (!now || !isAncestorOf(now)) return;
    if (Panel4->isVisible() && !Panel4->isAncestorOf(now)) common::ClickButton(Button12);
    if (Panel5->isVisible() && !Panel5->isAncestorOf(now)) common::ClickButton(Button15);
  });
}

// The panel must be shown before the code is read, because reloadAccessCode does nothing while it
// is hidden.
void TForm54::showAccessCode() {
  if (editing_ || newUser_) return;
  Panel5->show();
  reloadAccessCode();
  Edit6->setFocus(Qt::OtherFocusReason);
}

void TForm54::reloadAccessCode() {
  if (!Panel5->isVisible()) return;
  common::Guarded(this, [this] { DBEdit1->setText(app::ReadAccessCode(*conn_)); });
}

// An empty new code is ignored without a message. F1 gets here through Button13, and the
// visibility test covers a call while the panel is closed.
void TForm54::saveAccessCode() {
  if (!Panel5->isVisible() || Edit6->text().isEmpty()) return;
  const bool ok = common::Guarded(this, [this] {
    app::SetAccessCode(*conn_, Edit6->text());
    // The main window keeps the code open for the screens that compare with it.
    if (Form1 && Form1->ADOQuery2->isOpen()) Form1->ADOQuery2->refresh();
  });
  // After a failure the typed code stays in the field for another try.
  if (!ok) return;
  Edit6->clear();
  // Shows the code as read back from the database, not the text just typed.
  reloadAccessCode();
}

// Builds a fixed, read-only list, filled once here from app::JobTitle without asking the database.
void TForm54::buildJobCodes() {
  Panel4 = new QFrame(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFrameShape(QFrame::StyledPanel);
  auto* box = new QVBoxLayout(Panel4);
  StringGrid1 = new QTableWidget(25, 2, Panel4);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setHorizontalHeaderLabels({QStringLiteral("کدشغل"), QStringLiteral("عنوان شغل")});
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // Codes count from 1 and rows from 0, so code 25 stands in row 24. The 25 here must match the
  // row count given to StringGrid1.
  for (int code = 1; code <= 25; ++code) {
    StringGrid1->setItem(code - 1, 0, new QTableWidgetItem(QString::number(code)));
    StringGrid1->setItem(code - 1, 1, new QTableWidgetItem(app::JobTitle(QString::number(code))));
  }
  Button12 = makeButton(Panel4, "Button12", QStringLiteral("F9 بازگشت"));
  box->addWidget(StringGrid1, 1);
  box->addWidget(Button12, 0, Qt::AlignLeft);
  Panel4->hide();
  connect(Button12, &QPushButton::clicked, this, [this] {
    // Hidden before the focus moves to the list, for otherwise the focusChanged handler would find
    // the panel open and click this button again.
    Panel4->hide();
    setMainButtonsVisible(true);
    DBGrid1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm54::showJobCodes() {
  if (editing_ || newUser_) return;
  setMainButtonsVisible(false, Button5);
  Panel4->show();
  // The focus has to go inside the panel: the next focus change to a widget of this screen outside
  // it closes the list.
  StringGrid1->setFocus(Qt::OtherFocusReason);
}
