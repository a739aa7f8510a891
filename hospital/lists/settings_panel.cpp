/*
 * Builds a code-locked overlay with three editable name lists and runs it from opening to closing.
 * Text typed into Edit53 goes to codeChanged, which unlocks Button43; openLists then loads the
 * three datasets and lays Panel28 on top. Each ListArea ties one dataset, grid and navigator
 * together, and its writes go through the callbacks set in buildList. The closing paths end with
 * the lists dropped and the lock set again; closeLists and closePanel settle typed rows first,
 * while closeOnLeaving cancels them at once.
 */
#include "hospital/lists/settings_panel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "goods/core/stock_correction.h"
#include "platform/keyboard_layout.h"

namespace hospital {

namespace parts = common::parts;

SettingsPanel::SettingsPanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel22"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);

  auto* box = parts::Frame(this, QStringLiteral("Panel22Box"));
  auto* grid = new QGridLayout(box);
  Edit53 = parts::Field(box, QStringLiteral("Edit53"), QColor(), common::FieldKind::Latin);
  Edit53->setEchoMode(QLineEdit::Password);
  Edit53->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // a "*" per character
  Edit53->setMinimumWidth(Edit53->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")));
  grid->addWidget(parts::Label(box, QStringLiteral(":کد ورود")), 0, 0);
  grid->addWidget(Edit53, 0, 1);
  Button43 = parts::EnterButton(box, QStringLiteral("Button43"), QStringLiteral("بخش-اتاق عمل- کالاي مصرفي بخش"));
  Button27 = parts::EnterButton(box, QStringLiteral("Button27"), QStringLiteral("بازگشت"));
  grid->addWidget(Button43, 1, 0, 1, 2);
  grid->addWidget(Button27, 2, 0, 1, 2);
  auto* outer = new QVBoxLayout(this);
  // The stretches 1 above and 2 below put the box a third of the way down the spare height: of 300
  // spare pixels, 100 lie above it and 200 below.
  outer->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(box);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(2);

  // The lists panel lies over the whole settings panel.
  Panel28 = parts::Frame(this, QStringLiteral("Panel28"));
  // Panel28 needs a filled background of its own, or the code field and buttons under it would
  // show through.
  Panel28->setAutoFillBackground(true);
  auto* listsLayout = new QVBoxLayout(Panel28);
  auto* side = new QHBoxLayout;
  // The position in the array is the link between a list and its widgets: buildList fills each
  // element in place and the named pointers are later copied by index. A new order here must be
  // followed in both places.
  lists_ = {ListArea{HospitalList::kWards}, ListArea{HospitalList::kOperatingRooms}, ListArea{HospitalList::kConsumables}};
  side->addWidget(buildList(Panel28, lists_[0], QStringLiteral("نام بخش"), 4), 1);
  side->addWidget(buildList(Panel28, lists_[1], QStringLiteral("نام اتاق عمل"), 5), 1);
  side->addWidget(buildList(Panel28, lists_[2], QStringLiteral("کالاي مصرفي بخش"), 6), 1);
  listsLayout->addLayout(side, 1);
  Button45 = parts::EnterButton(Panel28, QStringLiteral("Button45"), QStringLiteral("بازگشت"));
  auto* back = new QHBoxLayout;
  back->addStretch(1);
  back->addWidget(Button45);
  back->addStretch(1);
  listsLayout->addLayout(back);
  Panel28->hide();

  // These are second pointers to what the areas already hold, so they can be taken only after
  // buildList has run. They own nothing; the Qt parents do.
  ADOQuery22 = lists_[0].rows;
  DBGrid9 = lists_[0].grid;
  DBNavigator4 = lists_[0].navigator;
  ADOQuery21 = lists_[1].rows;
  DBGrid12 = lists_[1].grid;
  DBNavigator5 = lists_[1].navigator;
  ADOQuery20 = lists_[2].rows;
  DBGrid15 = lists_[2].grid;
  DBNavigator6 = lists_[2].navigator;
  ADOQuery22->setObjectName(QStringLiteral("ADOQuery22"));
  ADOQuery21->setObjectName(QStringLiteral("ADOQuery21"));
  ADOQuery20->setObjectName(QStringLiteral("ADOQuery20"));
  DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
  DBGrid12->setObjectName(QStringLiteral("DBGrid12"));
  DBGrid15->setObjectName(QStringLiteral("DBGrid15"));

  // The access-code gate: a matching text unlocks, any other changes nothing; Enter and
  // leaving the field empty it.
  connect(Edit53, &QLineEdit::textChanged, this, &SettingsPanel::codeChanged);
  common::OnEnter(Edit53, [this] { Edit53->clear(); }, [] { return true; });
  new parts::EventHook(Edit53, [this](QEvent* e) {
    // A popup such as the field's context menu does not count as leaving, otherwise opening it
    // would wipe a half-typed code. The clearing reaches codeChanged as an empty text, which it
    // ignores, so an unlocked panel stays unlocked.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) Edit53->clear();
    return false;
  });

  connect(Button43, &QPushButton::clicked, this, &SettingsPanel::openLists);
  connect(Button45, &QPushButton::clicked, this, &SettingsPanel::closeLists);
  connect(Button27, &QPushButton::clicked, this, &SettingsPanel::closePanel);
  wireLayouts();
  setUnlocked(false);
  hide();
}

// Fills the area's three pointers and returns the column widget for the caller's layout. The
// dataset belongs to the panel and the grid to the column. The callbacks capture the list's enum
// value and the grid pointer by copy, because they run long after the area reference has gone.
QWidget* SettingsPanel::buildList(QWidget* parent, ListArea& area, const QString& caption, int navigatorNumber) {
  auto* column = new QWidget(parent);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 0);
  area.rows = new db::Dataset(ctx_.conn, this);
  area.rows->setWritable(true);
  const HospitalList list = area.list;
  // A row is written through the list's rules: an empty name is refused and the row stays
  // in edit with what was typed.
  area.rows->setPostHandler([this, list](const db::Dataset& d) -> QVariant {
    const QString name = d.text(ListColumn(list));
    const db::RowValues read = d.readRow();
    // A row in Insert state has no RID to rename by, so it is added; a row in another state is
    // renamed under its current RID. Throwing RowRefused carries the list's message out of the
    // handler, and a stored row's rid is returned.
    const ListSave s = d.state() == db::Dataset::Insert
                           ? AddListEntry(*ctx_.conn, list, name)
                           : RenameListEntry(*ctx_.conn, list, d.value(QStringLiteral("RID")).toLongLong(), name, &read);
    if (!s.ok()) throw db::RowRefused(s.message);
    return s.rid;
  });
  area.grid = new common::DBGrid(column);
  area.grid->setDataSource(area.rows, {{ListColumn(list), caption, 260}});
  area.grid->horizontalHeader()->setStretchLastSection(true);
  area.grid->setCellEditing(common::CellEditing::kDirect);
  area.grid->setLayoutDirection(Qt::RightToLeft);

  // Number 4 gives "DBNavigator4". Bar and buttons share this prefix because listKey finds a
  // button by the bar's object name plus "Insert" or "Delete".
  const QString prefix = QStringLiteral("DBNavigator%1").arg(navigatorNumber);
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, prefix, area.rows);
  // The move buttons come first, then the edit buttons without the one named Refresh.
  for (const common::NavigatorButton& b :
       common::ListEditButtons(this, prefix, area.rows, QStringLiteral("RID"),
                               [this, list](qint64 rid, const db::RowValues& listed) {
                                 return DeleteListEntry(*ctx_.conn, list, rid, listed);
                               }))
    if (!b.name.endsWith(QLatin1String("Refresh"))) buttons.push_back(b);
  area.navigator = common::NavigatorBar(column, prefix.toLatin1().constData(), buttons);
  QFrame* navigator = area.navigator;
  common::DBGrid* grid = area.grid;
  // A navigator works on its own list: what is typed after its button goes into that list's
  // grid, never into the grid the focus was in before (another list's current row).
  for (QPushButton* b : navigator->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    connect(b, &QPushButton::clicked, grid, [grid] { grid->setFocus(Qt::OtherFocusReason); });

  // The grid's own keys: Insert adds a row, Ctrl+Delete deletes one after the question.
  new parts::EventHook(grid, [this, grid](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ours = (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier) ||
                      (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier));
    // While a cell is being typed into, its editor has the focus and not the grid, so these keys
    // stay with the text. The Ctrl test has to be made here, since listKey sees only the key.
    return ours && grid->hasFocus() && listKey(k->key());
  });

  v->addWidget(area.grid, 1);
  auto* under = new QHBoxLayout;
  under->addStretch(1);
  under->addWidget(area.navigator);
  under->addStretch(1);
  v->addLayout(under);
  return column;
}

// Names are typed in Persian: entering a grid activates the Persian layout, leaving the
// grids for another control of this window the Latin one.  A cell's editor belongs to its
// grid, and a message window coming up leaves the layout as it is.
void SettingsPanel::wireLayouts() {
  // The signal covers the whole application, so both ends of each focus change are first mapped to
  // one of the three grids or to null.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const auto gridOf = [this](QWidget* w) -> QWidget* {
      for (const ListArea& a : lists_)
        if (w && (w == a.grid || a.grid->isAncestorOf(w))) return a.grid;
      return nullptr;
    };
    QWidget* from = gridOf(old);
    QWidget* to = gridOf(now);
    // Moving between a grid and its own cell editor gives the same grid twice and switches
    // nothing. When another window takes the focus, the second test fails too and the layout is
    // kept.
    if (to && to != from) {
      platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kPersianLayout));
    } else if (from && !to && now && now->window() == window()) {
      platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
    }
  });
}

// Serves both the grids' own key hook and the screen. It clicks the navigator's button instead of
// editing the dataset, so key and mouse take the same path, including the delete question.
bool SettingsPanel::listKey(int key) {
  if (isHidden() || Panel28->isHidden()) return false;
  for (const ListArea& a : lists_) {
    if (!a.grid->hasFocus() || a.grid->cellEditorOpen()) continue;
    // Any key but Qt::Key_Insert is taken as a delete, so callers must pass only the two keys.
    const QString name = a.navigator->objectName() + QLatin1String(key == Qt::Key_Insert ? "Insert" : "Delete");
    QPushButton* b = common::NavigatorBarButton(a.navigator, name);
    if (!b) return false;
    b->click();
    return true;
  }
  return false;
}

void SettingsPanel::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // Panel28 is in no layout, so its size is set by hand here and again in openLists. The pointer
  // is null until the constructor has made the panel.
  if (Panel28) Panel28->setGeometry(rect());
}

void SettingsPanel::setUnlocked(bool on) {
  unlocked_ = on;
  Button43->setEnabled(on);
}

void SettingsPanel::codeChanged(const QString& text) {
  // Once unlocked, further typing is not checked, so extra characters cannot lock the panel again.
  if (unlocked_ || text.isEmpty()) return;
  // Starting from false keeps the panel locked when the check itself fails.
  bool matches = false;
  common::Guarded(this, [&] { matches = goods::AccessCodeMatches(*ctx_.conn, text); });
  if (matches) setUnlocked(true);
}

void SettingsPanel::open() {
  if (opening) opening();
  // Rows left from an earlier showing are dropped and the lock is set before the panel becomes
  // visible.
  dropLists();
  Panel28->hide();
  setUnlocked(false);
  show();
  raise();
  if (ctx_.showLines) ctx_.showLines();
  Edit53->clear();
  Edit53->setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::openLists() {
  // Pressed by a key while locked: the code has not been typed.
  if (!unlocked_) return;
  // The three lists open together or not at all: if the second fails, dropLists closes the first
  // and Panel28 stays hidden. The panel remains unlocked, so Button43 can be pressed again.
  const bool opened = common::Guarded(this, [&] {
    for (ListArea& a : lists_) {
      a.rows->close();
      a.rows->setSql(QStringLiteral("SELECT \"RID\", \"%1\" FROM \"%2\" ORDER BY \"RID\"").arg(ListColumn(a.list), ListTable(a.list)));
      a.rows->setKeyTable(ListTable(a.list), QStringLiteral("RID"));
      a.rows->open();
    }
  });
  if (!opened) {
    dropLists();
    return;
  }
  Panel28->setGeometry(rect());
  Panel28->show();
  Panel28->raise();
  lists_[0].grid->setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::dropLists() {
  for (ListArea& a : lists_) {
    if (a.rows->state() == db::Dataset::Edit || a.rows->state() == db::Dataset::Insert) a.rows->cancel();
    a.rows->close();
  }
}

// Work that relies on the rows being settled belongs inside the callback, not after this call,
// because a refused row first needs the user's answer.
void SettingsPanel::settleLists(std::function<void()> then) {
  std::vector<db::Dataset*> rows;
  for (ListArea& a : lists_) rows.push_back(a.rows);
  common::SettleRows(this, rows, std::move(then));
}

void SettingsPanel::closeLists() {
  // A row still typed is stored first: the lists close only once nothing typed is left.
  settleLists([this] {
    dropLists();
    Panel28->hide();
    setUnlocked(false);
    // Locking has just disabled Button43, so the focus goes to the button that is still usable.
    Button27->setFocus(Qt::OtherFocusReason);
  });
}

void SettingsPanel::closeOnLeaving() {
  // A panel already hidden and locked has nothing to undo. Otherwise typed rows are cancelled
  // without a question, which is why settleLists has to come before this call.
  if (isHidden() && !unlocked_) return;
  dropLists();
  Panel28->hide();
  setUnlocked(false);
  hide();
}

void SettingsPanel::closePanel() {
  settleLists([this] {
    dropLists();
    Panel28->hide();
    setUnlocked(false);
    hide();
    // Runs last, when the panel is already hidden and locked, so the callback can move the focus
    // elsewhere.
    if (closed) closed();
  });
}

}  // namespace hospital
