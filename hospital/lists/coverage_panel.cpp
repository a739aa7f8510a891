/*
 * Builds a menu that covers its parent and three full-size panels that open over it: a register of
 * insurers, an entry panel that stores goods as out of or within an insurer's coverage, and a
 * review panel that lists, reprices and deletes those rows. One insurer dataset, ADOQuery25, feeds
 * the register grid and both pickers, so moving or closing it anywhere runs insurerRowChanged,
 * which updates the name fields and decides whether the register may edit. The chosen insurer is
 * carried as text in Edit107 or Edit108, and an empty field means none is chosen. Panel visibility
 * serves as state: several handlers do nothing while their panel is hidden. Focus changes drive
 * real work, such as taking a picker's row or storing a price, so the order of setFocus, hide and
 * close calls matters throughout.
 */
#include "hospital/lists/coverage_panel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "hospital/lists/core/coverage.h"
#include "platform/keyboard_layout.h"

namespace hospital {

namespace {

namespace parts = common::parts;

const QColor kSearchColour(228, 241, 224);
const QColor kOutOfCoverageColour(146, 24, 36);
const QString kInsurerCaption = QStringLiteral("نام شرکت هاي بيمه طرف قرارداد");

// Whole rows are selected because the commands act on a row, not a cell. The parent owns the grid.
common::DBGrid* Grid(QWidget* parent, const char* name) {
  auto* g = new common::DBGrid(parent);
  g->setObjectName(QLatin1String(name));
  g->verticalHeader()->hide();
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  return g;
}

// A panel over the whole menu, hidden at first.
QFrame* Cover(QWidget* parent, const char* name) {
  QFrame* f = parts::Frame(parent, QLatin1String(name));
  // A child widget does not paint its own background by default, so without this the menu
  // underneath would show through.
  f->setAutoFillBackground(true);
  // Hidden explicitly, because isHidden() on these panels is how the rest of the class tells which
  // one is open.
  f->hide();
  return f;
}

}  // namespace

// The datasets are created before the build methods, which bind grids to them. Their signals are
// connected after the build methods, because insurerRowChanged uses Panel42, Panel44, DBNavigator8
// and DBGrid17 without checking the first two or the last two for null.
CoveragePanel::CoveragePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel41"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  auto* menu = new QVBoxLayout;
  Button61 = parts::EnterButton(this, QStringLiteral("Button61"), QStringLiteral("Ctrl+Del ثبت نام شرکت هاي بيمه طرف قرارداد"));
  Button59 = parts::EnterButton(this, QStringLiteral("Button59"), QStringLiteral("F8 بازبيني خارج از تعهدها"));
  Button62 = parts::EnterButton(this, QStringLiteral("Button62"), QStringLiteral("F1 ثبت خارج ازتعهدها"));
  Button63 = parts::EnterButton(this, QStringLiteral("Button63"), QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button61, Button59, Button62, Button63}) {
    // Button61's caption sets the minimum width for the whole menu, so the keys line up; the 40
    // pixels leave room around the text.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(Button61->text()) + 40);
    menu->addWidget(b);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addLayout(menu);
  row->addStretch(1);
  outer->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(2);

  ADOQuery25 = new db::Dataset(ctx_.conn, this);
  ADOQuery25->setObjectName(QStringLiteral("ADOQuery25"));
  ADOQuery25->setWritable(true);
  // An insurer is written through the register's rules: an empty name is refused, and an
  // insurer with coverage rows keeps its name.
  ADOQuery25->setPostHandler([this](const db::Dataset& d) -> QVariant {
    const QString name = d.text(QStringLiteral("NUMEBE"));
    // The row as it was read goes along with a rename, so that the write can be tied to the values
    // the user saw.
    const db::RowValues read = d.readRow();
    // The dataset's state picks the write: a row in Insert has no stored key yet and is added,
    // while another row is renamed under its RID.
    const ListSave s = d.state() == db::Dataset::Insert
                           ? AddInsurer(*ctx_.conn, name)
                           : RenameInsurer(*ctx_.conn, d.value(QStringLiteral("RID")).toLongLong(), name, &read);
    // A refusal leaves the handler as an exception carrying the sentence to show. A normal return
    // hands back the key of the stored row, which for a new insurer is not known before this
    // point.
    if (!s.ok()) throw db::RowRefused(s.message);
    return s.rid;
  });
  ADOQuery26 = new db::Dataset(ctx_.conn, this);
  ADOQuery26->setObjectName(QStringLiteral("ADOQuery26"));

  buildRegister();
  buildEntry();
  buildReview();

  // Moving to another row, reloading and closing are three separate signals. Leaving one out would
  // let the name fields or the register's editing rule go on describing a row that is no longer
  // current.
  connect(ADOQuery25, &db::Dataset::currentChanged, this, [this] { insurerRowChanged(); });
  connect(ADOQuery25, &db::Dataset::rowsReset, this, [this] { insurerRowChanged(); });
  connect(ADOQuery25, &db::Dataset::closed, this, [this] { insurerRowChanged(); });

  connect(Button61, &QPushButton::clicked, this, [this] { openRegister(); });
  connect(Button62, &QPushButton::clicked, this, [this] { openEntry(); });
  connect(Button59, &QPushButton::clicked, this, [this] { openReview(); });
  // The screen takes the keyboard before the panel hides: a focused control hidden with
  // it would hand the focus along the tab order to the sheet's fields.
  connect(Button63, &QPushButton::clicked, this, [this] {
    // The callback is optional, and calling an empty std::function throws, hence the test.
    if (closed) closed();
    hide();
  });
  hide();
}

void CoveragePanel::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  // The panels lie outside the layout, so they are resized by hand, hidden ones included. The null
  // test covers a resize that arrives before they are built.
  for (QFrame* p : {Panel43, Panel42, Panel44})
    if (p) p->setGeometry(rect());
}

// Does not hide a sibling panel; it only puts this one on top at the current size.
void CoveragePanel::showOver(QFrame* panel) {
  panel->setGeometry(rect());
  panel->show();
  panel->raise();
}

// Reads the insurers afresh for the register and for both pickers. Returns false when the read
// failed, and callers then leave the screen as it was.
bool CoveragePanel::loadInsurers() {
  return common::Guarded(this, [this] {
    // A row still being typed is dropped before the list is reopened, so a caller that wants to
    // keep it must settle it first, as closeRegister does.
    if (ADOQuery25->state() == db::Dataset::Edit || ADOQuery25->state() == db::Dataset::Insert) ADOQuery25->cancel();
    ADOQuery25->setKeyTable(QStringLiteral("ABEMEH"), QStringLiteral("RID"));
    parts::OpenList(ADOQuery25, QStringLiteral("SELECT \"RID\", \"NUMEBE\" FROM \"ABEMEH\" ORDER BY \"RID\""), {});
  });
}

void CoveragePanel::wirePicker(common::DBGrid* grid, std::function<void()> picked) {
  // The row is taken and the focus moved on before the grid hides: a grid hidden with the
  // focus hands it along its focus chain, which can move the insurers' current row.
  const auto busy = std::make_shared<bool>(false);
  // Take is copied into three handlers, so the flag is shared through a pointer; separate copies
  // would not see each other's value. Example: Enter calls take, picked() moves the focus, and the
  // grid's FocusOut calls take again, which returns because busy is true. Once the grid is hidden,
  // isHidden() stops later calls.
  const auto take = [grid, picked, busy] {
    if (grid->isHidden() || *busy) return;
    *busy = true;
    picked();
    grid->hide();
    *busy = false;
  };
  common::OnEnter(grid, take, [] { return true; });
  connect(grid, &QAbstractItemView::doubleClicked, this, take);
  // Leaving it in any other way takes the row as well; another window coming up does not.
  new parts::EventHook(grid, [take](QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
      // Switching to another window or opening a popup also takes the focus away, but the user has
      // not finished choosing then, so the picker stays open.
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) take();
    }
    return false;
  });
}

// Safe to call repeatedly while the panel is up: with the register open it can start a new
// insurer, with the entry or review open it changes nothing, and otherwise it puts the focus on
// the menu.
void CoveragePanel::open() {
  const bool alreadyShown = !isHidden();
  show();
  raise();
  // Insert on the register's grid is the grid's own key: a new insurer.
  if (alreadyShown && !Panel43->isHidden()) {
    // With a cell editor open the key belongs to the text being typed, so no row is added then.
    if (DBGrid17->hasFocus() && !DBGrid17->cellEditorOpen()) insertInsurer();
    return;
  }
  if (alreadyShown && (!Panel42->isHidden() || !Panel44->isHidden())) return;
  Button62->setFocus(Qt::OtherFocusReason);
}

// ---- The insurer register ----

void CoveragePanel::buildRegister() {
  Panel43 = Cover(this, "Panel43");
  auto* v = new QVBoxLayout(Panel43);
  DBGrid17 = Grid(Panel43, "DBGrid17");
  DBGrid17->setDataSource(ADOQuery25, {{QStringLiteral("NUMEBE"), kInsurerCaption, 360}});
  DBGrid17->horizontalHeader()->setStretchLastSection(true);
  DBGrid17->setCellEditing(common::CellEditing::kDirect);
  DBGrid17->setLayoutDirection(Qt::RightToLeft);

  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, QStringLiteral("DBNavigator8"), ADOQuery25);
  // The delete callback returns false just for a row changed elsewhere. Another refusal, such as
  // one from the register's rules, is shown here and returned as true, so that it is not taken for
  // a changed row as well.
  std::vector<common::NavigatorButton> edits = common::ListEditButtons(
      this, QStringLiteral("DBNavigator8"), ADOQuery25, QStringLiteral("RID"), [this](qint64 rid, const db::RowValues& listed) {
        const ListSave s = DeleteInsurer(*ctx_.conn, rid, listed);
        if (s.ok()) return true;
        if (s.message == db::Dataset::kRowChangedElsewhere) return false;
        common::ShowMessage(this, s.message);
        return true;
      });
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  // The navigator's own insert action is replaced, found by the end of its name, so the button and
  // the Ins key both pass the check in insertInsurer. This must happen before the bar is built
  // from the list.
  for (common::NavigatorButton& b : buttons)
    if (b.name.endsWith(QLatin1String("Insert"))) b.action = [this] { insertInsurer(); };
  DBNavigator8 = common::NavigatorBar(Panel43, "DBNavigator8", buttons);
  for (QPushButton* b : DBNavigator8->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    connect(b, &QPushButton::clicked, DBGrid17, [this] { DBGrid17->setFocus(Qt::OtherFocusReason); });

  Button94 = parts::UnfocusedButton(Panel43, QStringLiteral("Button94"), QStringLiteral("سطر قبل"));
  Button95 = parts::UnfocusedButton(Panel43, QStringLiteral("Button95"), QStringLiteral("سطر بعد"));
  Button64 = parts::EnterButton(Panel43, QStringLiteral("Button64"), QStringLiteral("F9 بازگشت"));
  connect(Button94, &QPushButton::clicked, this, [this] {
    common::Guarded(this, [this] {
      if (ADOQuery25->isOpen()) ADOQuery25->prior();
    });
  });
  connect(Button95, &QPushButton::clicked, this, [this] {
    common::Guarded(this, [this] {
      if (ADOQuery25->isOpen()) ADOQuery25->next();
    });
  });
  connect(Button64, &QPushButton::clicked, this, [this] { closeRegister(); });

  auto* middle = new QHBoxLayout;
  middle->addStretch(1);
  middle->addWidget(DBGrid17, 2);
  middle->addStretch(1);
  v->addLayout(middle, 1);
  auto* under = new QHBoxLayout;
  under->addStretch(1);
  under->addWidget(Button94);
  under->addWidget(DBNavigator8);
  under->addWidget(Button95);
  under->addWidget(Button64);
  under->addStretch(1);
  v->addLayout(under);

  // Insurers' names are typed in Persian: the layout follows the focus into and out of the
  // grid (its cell editor belongs to it).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const auto inGrid = [this](QWidget* w) { return w && (w == DBGrid17 || DBGrid17->isAncestorOf(w)); };
    // Moving between the grid and its cell editor matches neither branch, so the layout stays
    // Persian while typing. Going to another window, or to no widget at all, leaves the layout
    // alone too; the switch back to English is made just for a widget of this same window.
    if (inGrid(now) && !inGrid(old))
      platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kPersianLayout));
    else if (inGrid(old) && !inGrid(now) && now && now->window() == window())
      platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
  });
}

void CoveragePanel::openRegister() {
  // Already open: it is not read again, because loadInsurers would cancel a row being typed.
  if (!Panel43->isHidden()) {
    DBGrid17->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Read before showing, so a failed read leaves the user on the menu and not on an empty
  // register.
  if (!loadInsurers()) return;
  showOver(Panel43);
  DBGrid17->setFocus(Qt::OtherFocusReason);
}

void CoveragePanel::closeRegister() {
  // A row still being typed is stored; one its rules refuse is dropped only after "بله"
  // ("خير" keeps the register open on it).
  common::SettleRows(this, {ADOQuery25}, [this] {
    // The menu takes the keyboard first: a focused control hidden with the list would
    // hand the focus along the tab order to the sheet's fields.
    Button63->setFocus(Qt::OtherFocusReason);
    Panel43->hide();
  });
}

// Runs on each ADOQuery25 signal connected in the constructor, and directly from the entry picker.
// With no current row the name is empty, which clears the visible name field and leaves the
// register editable.
void CoveragePanel::insurerRowChanged() {
  const bool open = ADOQuery25->isOpen() && ADOQuery25->recNo() >= 0;
  const QString name = open ? ADOQuery25->text(QStringLiteral("NUMEBE")) : QString();
  // Edit107 follows the current insurer for as long as the entry panel is shown, even after its
  // picker is gone. Closing ADOQuery25 with the panel open therefore clears the choice.
  if (!Panel42->isHidden()) Edit107->setText(name);
  // Edit108 follows just while its picker is open. Afterwards it keeps the name whose rows are
  // listed, whatever happens to ADOQuery25.
  if (!Panel44->isHidden() && DBGrid21 && !DBGrid21->isHidden()) Edit108->setText(name);
  // The register changes an insurer only while no coverage row names it (or another row of
  // the register, of the same name, keeps them named); a new row not yet stored names none.
  bool free = true;
  if (open && ADOQuery25->state() != db::Dataset::Insert && !name.isEmpty()) {
    const qint64 rid = ADOQuery25->value(QStringLiteral("RID")).toLongLong();
    common::Guarded(this, [&] { free = InsurerFreeToChange(*ctx_.conn, rid); });
  }
  // The enabled state does more than grey the buttons: insertInsurer reads it as its permission,
  // so Ins on an insurer with coverage rows adds nothing.
  DBNavigator8->setEnabled(free);
  DBGrid17->setCellEditing(free ? common::CellEditing::kDirect : common::CellEditing::kNone);
}

void CoveragePanel::insertInsurer() {
  if (!ADOQuery25->isOpen() || !DBNavigator8->isEnabled()) return;
  common::Guarded(this, [this] { ADOQuery25->append(); });
  DBGrid17->setFocus(Qt::OtherFocusReason);
}

// ---- The entry panel ----

void CoveragePanel::buildEntry() {
  // The search fields, their captions and the goods columns are matched by position: the second
  // column, NAME1, has Edit100 under its caption. A column added or moved in one list must be
  // added or moved in the other two.
  Panel42 = Cover(this, "Panel42");
  auto* v = new QVBoxLayout(Panel42);

  auto* top = new QHBoxLayout;
  Button65 = parts::EnterButton(Panel42, QStringLiteral("Button65"), QStringLiteral("Ctrl+Ins انتخاب بيمه"));
  Edit107 = parts::ReadOnly(Panel42, QStringLiteral("Edit107"), QString(), false, common::FieldKind::Persian);
  // Room for about thirty wide Persian letters, measured in the field's own font.
  Edit107->setMinimumWidth(Edit107->fontMetrics().horizontalAdvance(QString(30, QChar(0x0645))));
  Edit177 = parts::Field(Panel42, QStringLiteral("Edit177"), QColor(), common::FieldKind::Latin);
  Edit177->setMinimumWidth(Edit177->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12);
  Button57 = parts::EnterButton(Panel42, QStringLiteral("Button57"), QStringLiteral("F1 ثبت خارج ازتعهد"));
  Button105 = parts::EnterButton(Panel42, QStringLiteral("Button105"), QStringLiteral("ثبت درتعهد"));
  Button60 = parts::EnterButton(Panel42, QStringLiteral("Button60"), QStringLiteral("F9 بازگشت"));
  Edit105 = parts::ReadOnly(Panel42, QStringLiteral("Edit105"), QString(), false, common::FieldKind::Persian);
  Edit105->setMaximumWidth(Edit105->fontMetrics().horizontalAdvance(QStringLiteral("دارد دارد")));
  top->addWidget(Button65);
  top->addWidget(Edit107);
  top->addWidget(parts::Label(Panel42, QStringLiteral(":قيمت")));
  top->addWidget(Edit177);
  top->addWidget(Button57);
  top->addWidget(Button105);
  top->addStretch(1);
  top->addWidget(Edit105);
  top->addWidget(Button60);
  v->addLayout(top);

  goodsList = new db::Dataset(ctx_.conn, this);
  goodsList->setObjectName(QStringLiteral("ADOQuery1"));
  DBGrid14 = Grid(Panel42, "DBGrid14");
  // The grid's header is hidden because labels above the search fields carry the captions.
  DBGrid14->horizontalHeader()->hide();
  DBGrid14->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid14->setToolTip(QStringLiteral("ENTER=انتخاب تعداد"));
  DBGrid14->setDataSource(goodsList, {{QStringLiteral("COD2"), QStringLiteral("کداختياري"), 90},
                                      {QStringLiteral("NAME1"), QStringLiteral("نام تجاري کالا"), 220},
                                      {QStringLiteral("FORM"), QStringLiteral("شکل کالا"), 90},
                                      {QStringLiteral("DOZ"), QStringLiteral("دوزکالا"), 90},
                                      {QStringLiteral("NAME2"), QStringLiteral("نام ژنريک کالا"), 180},
                                      {QStringLiteral("NAME3"), QStringLiteral("نام فارسي کالا"), 180},
                                      {QStringLiteral("COD1"), QStringLiteral("کد کامپيوتر"), 90}});

  // The search fields over the columns of their names; none is reached by Tab.
  const struct {
    // A pointer to the member pointer, so that the loop below can store each new field in its own
    // member.
    QLineEdit** field;
    const char* name;
    common::FieldKind kind;
  } search[] = {{&Edit106, "Edit106", common::FieldKind::Plain}, {&Edit100, "Edit100", common::FieldKind::Plain},
                {&Edit101, "Edit101", common::FieldKind::Plain}, {&Edit102, "Edit102", common::FieldKind::Plain},
                {&Edit103, "Edit103", common::FieldKind::Plain}, {&Edit104, "Edit104", common::FieldKind::Persian},
                {&Edit99, "Edit99", common::FieldKind::Plain}};
  std::vector<parts::ColumnFilter> perColumn;
  for (const auto& s : search) {
    *s.field = parts::Field(Panel42, QLatin1String(s.name), kSearchColour, s.kind);
    (*s.field)->setFocusPolicy(Qt::ClickFocus);
    // textChanged also fires when code sets the text, so clearing several fields the ordinary way
    // would run a query for each one that held text. That is why they are emptied with
    // ClearQuietly.
    connect(*s.field, &QLineEdit::textChanged, this, [this] { searchGoods(); });
    perColumn.push_back({*s.field, nullptr});
  }
  // Edit105 cannot be typed into, but its text is a search condition like the others, so a change
  // made by code reads the goods again unless its signals are blocked.
  connect(Edit105, &QLineEdit::textChanged, this, [this] { searchGoods(); });
  // The captions of the search fields over them, in the same columns.
  std::vector<parts::ColumnFilter> captions;
  for (const char* c : {"کداختياري", "نام تجاري کالا", "شکل کالا", "دوزکالا", "نام ژنريک کالا", "نام فارسي کالا",
                        "کد کامپيوتر"})
    captions.push_back({new QLabel(QString::fromUtf8(c), Panel42), nullptr});
  v->addWidget(parts::FiltersOverColumns(Panel42, DBGrid14, captions));
  v->addWidget(parts::FiltersOverColumns(Panel42, DBGrid14, perColumn));

  // The insurer picker lies over the goods list while it is shown.
  DBGrid19 = Grid(Panel42, "DBGrid19");
  DBGrid19->setDataSource(ADOQuery25, {{QStringLiteral("NUMEBE"), kInsurerCaption, 360}});
  DBGrid19->horizontalHeader()->setStretchLastSection(true);
  DBGrid19->hide();
  auto* lists = new QHBoxLayout;
  lists->addWidget(DBGrid14, 3);
  lists->addWidget(DBGrid19, 1);
  v->addLayout(lists, 1);
  DBNavigator9 = common::NavigatorBar(Panel42, "DBNavigator9", common::MoveButtons(this, QStringLiteral("DBNavigator9"), goodsList));
  auto* under = new QHBoxLayout;
  under->addStretch(1);
  under->addWidget(DBNavigator9);
  under->addStretch(1);
  v->addLayout(under);

  // Enter and Esc in the search fields.
  const auto enterTo = [](QLineEdit* field, std::function<QWidget*()> to) {
    // The target is a function evaluated when Enter is pressed, since it may depend on what has
    // been typed by then.
    common::OnEnter(field, [to] { to()->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  };
  // With a trade name already in Edit100 the search is taken as finished and Enter goes on to
  // Button57; with Edit100 empty it goes there to ask for one.
  enterTo(Edit106, [this]() -> QWidget* { return Edit100->text().isEmpty() ? static_cast<QWidget*>(Edit100) : Button57; });
  enterTo(Edit100, [this] { return Edit101; });
  enterTo(Edit101, [this] { return Edit102; });
  enterTo(Edit102, [this] { return Button57; });
  enterTo(Edit103, [this] { return Edit101; });
  enterTo(Edit104, [this] { return Edit101; });
  enterTo(Edit99, [this] { return Button57; });
  for (QLineEdit* f : {Edit106, Edit100, Edit101, Edit103, Edit104, Edit99})
    common::OnEsc(f, [this] { DBGrid14->setFocus(Qt::OtherFocusReason); });

  wirePicker(DBGrid19, [this] {
    // Called directly because taking the row that is already current sends no row change; Edit107
    // is then sure to hold the name of the row taken.
    insurerRowChanged();
    Edit106->setFocus(Qt::OtherFocusReason);
  });
  connect(Button65, &QPushButton::clicked, this, [this] { pickEntryInsurer(); });
  connect(Button57, &QPushButton::clicked, this, [this] { registerItem(true); });
  connect(Button105, &QPushButton::clicked, this, [this] { registerItem(false); });
  connect(Button60, &QPushButton::clicked, this, [this] { closeEntry(); });
}

void CoveragePanel::openEntry() {
  // Closing the insurers empties the picker. Panel42 is normally still hidden here, so the closed
  // signal does not reach Edit107 and it is cleared separately below.
  ADOQuery25->close();
  parts::ClearQuietly({Edit99, Edit100, Edit101, Edit102, Edit103, Edit104, Edit106, Edit177});
  Edit107->clear();
  showOver(Panel42);
  DBGrid19->hide();
  {
    // Blocked so that setting the filter does not run a search of its own; the single call below
    // reads the goods once with all the fields in their starting state.
    const QSignalBlocker quiet(Edit105);
    Edit105->setText(kUsableGoods);
  }
  // Must follow showOver, because searchGoods returns at once while Panel42 is hidden.
  searchGoods();
  Edit106->setFocus(Qt::OtherFocusReason);
}

void CoveragePanel::pickEntryInsurer() {
  // The signals sent by this reload arrive with Panel42 visible, so Edit107 already follows the
  // list's current row before the user takes one.
  if (!loadInsurers()) return;
  DBGrid19->show();
  DBGrid19->raise();
  DBGrid19->setFocus(Qt::OtherFocusReason);
}

void CoveragePanel::searchGoods() {
  if (Panel42->isHidden()) return;
  // The texts are passed by position in the order of the field numbers, not of the columns: the
  // COD1 field Edit99 comes first and the COD2 field Edit106 last.
  const goods::GoodsStatement s =
      CoverageGoodsStatement(ctx_.conn->dialect(), {Edit99->text(), Edit100->text(), Edit101->text(), Edit102->text(),
                                                    Edit103->text(), Edit104->text(), Edit105->text(), Edit106->text()});
  if (!common::Guarded(this, [&] {
        goodsList->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
        parts::OpenList(goodsList, s.sql, s.values);
      }))
    goodsList->close();
}

// Stores the goods list's current row for the insurer named in Edit107, with the price text as
// typed. After a failure or refusal the fields stay filled, so the user can correct them and try
// again.
void CoveragePanel::registerItem(bool outOfCoverage) {
  // No insurer chosen, or no goods row to store: nothing to do.
  const QString insurer = Edit107->text();
  if (Panel42->isHidden() || insurer.isEmpty() || !goodsList->isOpen() || goodsList->recNo() < 0) return;
  const qint64 cod1 = goodsList->value(QStringLiteral("COD1")).toLongLong();
  CoverageSave saved;
  if (!common::Guarded(this, [&] {
        saved = RegisterCoverage(*ctx_.conn, insurer, cod1,
                                 outOfCoverage ? CoverageKind::kOutOfCoverage : CoverageKind::kWithinCoverage,
                                 Edit177->text());
      }))
    return;
  if (saved.status == CoverageSaveStatus::kAlreadyListed) {
    // This refusal gets its own window name and hangs on the top-level window, unlike the others,
    // which belong to this panel.
    common::MessageWindow* w = common::ShowMessage(window(), saved.message);
    w->setObjectName(QStringLiteral("Form60"));
    return;
  }
  if (!saved.ok()) {
    // A refusal may come without a sentence; nothing is shown then and nothing is cleared.
    if (!saved.message.isEmpty()) common::ShowMessage(this, saved.message);
    return;
  }
  // Stored: the search and the price emptied, and every goods row listed (in use or not)
  // until the next character typed; the insurer stays chosen.
  parts::ClearQuietly({Edit99, Edit100, Edit101, Edit102, Edit103, Edit104, Edit106, Edit177});
  const goods::GoodsStatement all = goods::AllGoods();
  if (!common::Guarded(this, [&] {
        goodsList->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
        parts::OpenList(goodsList, all.sql, all.values);
      }))
    goodsList->close();
}

void CoveragePanel::closeEntry() {
  // Button63 can take the focus although Panel42 covers it, since a covered widget still counts as
  // visible.
  Button63->setFocus(Qt::OtherFocusReason);
  Edit177->clear();
  DBGrid19->hide();
  Panel42->hide();
  ADOQuery25->close();
  ADOQuery26->close();
  goodsList->close();
  // The closed signal above found Panel42 hidden and skipped this field, so it is emptied here.
  Edit107->clear();
  // Repeated on purpose. If the picker had the focus, the first call made it take its row, and its
  // handler moved the focus to Edit106 inside the panel being hidden; this call brings it back to
  // the menu.
  Button63->setFocus(Qt::OtherFocusReason);
}

// ---- The review panel ----

void CoveragePanel::buildReview() {
  Panel44 = Cover(this, "Panel44");
  auto* v = new QVBoxLayout(Panel44);
  auto* top = new QHBoxLayout;
  Button67 = parts::EnterButton(Panel44, QStringLiteral("Button67"), QStringLiteral("Ctrl+Ins انتخاب بيمه طرف قرارداد"));
  Edit108 = parts::ReadOnly(Panel44, QStringLiteral("Edit108"), QString(), false, common::FieldKind::Persian);
  Edit108->setMinimumWidth(Edit108->fontMetrics().horizontalAdvance(QString(30, QChar(0x0645))));
  DBEdit349 = parts::Field(Panel44, QStringLiteral("DBEdit349"), QColor(), common::FieldKind::Latin);
  DBEdit349->setMinimumWidth(DBEdit349->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12);
  Button68 = parts::EnterButton(Panel44, QStringLiteral("Button68"), QStringLiteral("F3 حذف"));
  Button66 = parts::EnterButton(Panel44, QStringLiteral("Button66"), QStringLiteral("F9 بازگشت"));
  top->addWidget(Button67);
  top->addWidget(Edit108);
  top->addWidget(parts::Label(Panel44, QStringLiteral(":قيمت")));
  top->addWidget(DBEdit349);
  top->addWidget(Button68);
  top->addStretch(1);
  top->addWidget(Button66);
  v->addLayout(top);

  DBGrid20 = Grid(Panel44, "DBGrid20");
  DBGrid20->setDataSource(ADOQuery26, {{QStringLiteral("COD1"), QStringLiteral("كدكامپيوتر"), 90},
                                       {QStringLiteral("NAME1"), QStringLiteral("نام تجاري كالا"), 220},
                                       {QStringLiteral("FORM"), QStringLiteral("شكل كالا"), 90},
                                       {QStringLiteral("DOZ"), QStringLiteral("دوزكالا"), 90},
                                       {QStringLiteral("NAME2"), QStringLiteral("نام ژنريك كالا"), 180},
                                       {QStringLiteral("NAME3"), QStringLiteral("نام فارسي كالا"), 180},
                                       {QStringLiteral("KHAREJ"), QStringLiteral("تعهدات وخارج ازتعهدات"), 110},
                                       {QStringLiteral("SAL"), QStringLiteral("SAL"), 100}});
  DBGrid20->setRowColour([](db::Dataset& d, int row) {
    // The row is recognised by the mark's text, so it has to come from the same CoverageMarkText
    // that names the kind. An invalid QColor means no special colour.
    return d.valueAt(row, d.fieldIndex(QStringLiteral("KHAREJ"))).toString() == CoverageMarkText(CoverageKind::kOutOfCoverage)
               ? kOutOfCoverageColour
               : QColor();
  });
  DBGrid21 = Grid(Panel44, "DBGrid21");
  DBGrid21->setDataSource(ADOQuery25, {{QStringLiteral("NUMEBE"), QStringLiteral("نام بيمه طرف قرارداد"), 360}});
  DBGrid21->horizontalHeader()->setStretchLastSection(true);
  DBGrid21->hide();
  auto* lists = new QHBoxLayout;
  lists->addWidget(DBGrid20, 3);
  lists->addWidget(DBGrid21, 1);
  v->addLayout(lists, 1);

  // The price field shows the current row's price; entering it takes that row, leaving it
  // (or Enter) stores what was typed.
  connect(ADOQuery26, &db::Dataset::currentChanged, this, [this] {
    // While the user is in the field its text is left alone, or moving the current row would
    // replace a price being typed for another row.
    if (!DBEdit349->hasFocus()) DBEdit349->setText(ADOQuery26->isOpen() && ADOQuery26->recNo() >= 0
                                                       ? ADOQuery26->text(QStringLiteral("SAL"))
                                                       : QString());
  });
  connect(ADOQuery26, &db::Dataset::closed, this, [this] { DBEdit349->clear(); });
  new parts::EventHook(DBEdit349, [this](QEvent* e) {
    // The row is fixed on entry, so the price goes to the row it was typed for even if the current
    // row moves afterwards. Focus coming back during a store must not swap that row.
    if (e->type() == QEvent::FocusIn && !storingPrice_)
      priceRow_ = ADOQuery26->isOpen() && ADOQuery26->recNo() >= 0 ? ADOQuery26->value(QStringLiteral("PRIMAR")).toLongLong() : 0;
    if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) storePrice();
    }
    return false;
  });
  common::OnEnter(DBEdit349, [this] { storePrice(); }, [] { return true; });

  wirePicker(DBGrid21, [this] {
    // Set before listRows, which takes the insurer from this field.
    Edit108->setText(ADOQuery25->isOpen() && ADOQuery25->recNo() >= 0 ? ADOQuery25->text(QStringLiteral("NUMEBE")) : QString());
    listRows();
    Button66->setFocus(Qt::OtherFocusReason);
  });
  connect(Button67, &QPushButton::clicked, this, [this] { pickReviewInsurer(); });
  connect(Button68, &QPushButton::clicked, this, [this] { deleteRow(); });
  connect(Button66, &QPushButton::clicked, this, [this] { closeReview(); });
}

void CoveragePanel::openReview() {
  showOver(Panel44);
  DBGrid21->hide();
  Edit108->clear();
  // Closing the rows also clears the price field through the closed signal, so nothing of an
  // earlier insurer remains.
  ADOQuery26->close();
  Button67->setFocus(Qt::OtherFocusReason);
}

void CoveragePanel::pickReviewInsurer() {
  // Reloading the shared insurer list while the entry panel is shown would change the insurer
  // chosen there.
  if (!Panel42->isHidden()) return;
  if (!loadInsurers()) return;
  DBGrid21->show();
  DBGrid21->raise();
  DBGrid21->setFocus(Qt::OtherFocusReason);
}

void CoveragePanel::listRows() {
  // The price row belongs to the list about to be replaced, so it is forgotten before another
  // insurer's rows arrive.
  priceRow_ = 0;
  if (Edit108->text().isEmpty()) {
    ADOQuery26->close();
    return;
  }
  const goods::GoodsStatement s = CoverageRowsStatement(Edit108->text());
  if (!common::Guarded(this, [&] {
        ADOQuery26->setKeyTable(QStringLiteral("AKHARG"), QStringLiteral("PRIMAR"));
        parts::OpenList(ADOQuery26, s.sql, s.values);
      }))
    ADOQuery26->close();
  // Set directly because the row-change handler skips the field while it has the focus.
  DBEdit349->setText(ADOQuery26->isOpen() && ADOQuery26->recNo() >= 0 ? ADOQuery26->text(QStringLiteral("SAL")) : QString());
}

// Reached both by Enter and by the focus leaving the field. After an Enter that stored the price,
// priceRow_ is 0, so the FocusOut that follows does not store it a second time.
void CoveragePanel::storePrice() {
  if (storingPrice_ || priceRow_ == 0 || !ADOQuery26->isOpen()) return;
  const qint64 row = priceRow_;
  // Unchanged: nothing to store.  The price the list read is the one the row must still
  // hold for the change to be written.
  std::optional<QVariant> read;
  // The row is looked for by key among the fetched rows, since it need not be the current one. If
  // it is not there, read stays empty and a null pointer is passed, which differs from a row found
  // with a null price.
  for (int i = 0; i < ADOQuery26->fetchedCount(); ++i) {
    if (ADOQuery26->valueAt(i, ADOQuery26->fieldIndex(QStringLiteral("PRIMAR"))).toLongLong() == row) {
      read = ADOQuery26->valueAt(i, ADOQuery26->fieldIndex(QStringLiteral("SAL")));
      // Compared as text: with 1500 read, leaving 1500 returns here, while 1600 goes on to be
      // written with 1500 as the value expected. Retyping it as 1,500 also counts as a change.
      if (read->toString() == DBEdit349->text()) return;
      break;
    }
  }
  // Set for the whole store, because a message or the refresh can move the focus and would
  // otherwise start a second store or replace priceRow_.
  storingPrice_ = true;
  CoverageSave saved;
  const bool ran = common::Guarded(
      this, [&] { saved = ChangeCoveragePrice(*ctx_.conn, row, DBEdit349->text(), read ? &*read : nullptr); });
  if (ran && !saved.ok()) {
    // The price stays typed, to be corrected; the field keeps its row.
    common::ShowMessage(this, saved.message);
    storingPrice_ = false;
    return;
  }
  // Also reached when the write failed with an error; the refresh then shows what the database
  // holds.
  priceRow_ = 0;
  common::Guarded(this, [this] { ADOQuery26->refresh(); });
  storingPrice_ = false;
}

void CoveragePanel::deleteRow() {
  // An empty Edit108 means no insurer is chosen, so there is no listed row to delete.
  if (Panel44->isHidden() || Edit108->text().isEmpty()) return;
  // The row is passed on as it was listed, so the delete can be refused if it has changed since
  // the user saw it.
  common::AskToRemoveListedRow(this, ADOQuery26, QStringLiteral("PRIMAR"), [this](qint64 row, const db::RowValues& listed) {
    return DeleteCoverageRow(*ctx_.conn, row, listed);
  });
}

void CoveragePanel::closeReview() {
  // If the price field has the focus, this makes it lose it and so stores a pending price, which
  // has to happen while ADOQuery26 is still open.
  Button63->setFocus(Qt::OtherFocusReason);
  DBGrid21->hide();
  Panel44->hide();
  Edit108->clear();
  ADOQuery26->close();
  priceRow_ = 0;
  // Needed again because an open picker answers the first call by taking its row and moving the
  // focus to Button66, which is hidden with Panel44.
  Button63->setFocus(Qt::OtherFocusReason);
}

}  // namespace hospital
