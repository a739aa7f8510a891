/*
 * A filterable list of registered sheets: the fields over the grid feed a search, its rows fill
 * the grid, its size fills a count field, and the keys below act on the current row. A search is
 * held as a function from a sort order to a statement (listed_); runList() stores and runs it, so
 * a sort key can run the same search in another order. Field changes reach the search through
 * textChanged, which is why the code that resets fields blocks their signals and then starts the
 * search itself. The current row decides which keys are enabled, through updateActionButtons().
 */
#include "hospital/archive/archive_panel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <tuple>

#include "common/db_controls.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "hospital/sheet/core/sheet_edit.h"

namespace hospital {

namespace parts = common::parts;
using common::FieldKind;

namespace {

// The first choice of both ComboBox11 and ComboBox14, and also the value the search receives
// through Edit116 and Edit117. documentTypePlain() and showAfterReview() compare Edit116 with it,
// so the box's item and the value searched must stay one string.
const QString kPlainDocument = QStringLiteral("عادي");
// The "TT" of a stay that is still admitted; resetQuietly() puts it in the discharge filter,
// MaskEdit40, when the list is to start from undischarged stays.
const QString kDash = QStringLiteral("-");

QPushButton* Key(QWidget* parent, const char* name, const QString& caption) {
  return parts::Button(parent, QLatin1String(name), caption);
}

// A filter field: the Persian ones switch the keyboard to Persian while they have the
// focus; the others leave the layout as it is.
QLineEdit* FilterField(QWidget* parent, const char* name, FieldKind kind = FieldKind::Plain) {
  QLineEdit* e = parts::Field(parent, QLatin1String(name), QColor(), kind);
  if (kind == FieldKind::Plain) e->setLayoutDirection(Qt::LeftToRight);
  return e;
}

// With typed true the operator may also enter free text, which is searched but not added to the
// items. The steps are ordered: a completer can be removed only once the box is editable, and the
// index goes to -1 after addItems(), since a box selects its first item when it is filled.
QComboBox* ChoiceBox(QWidget* parent, const char* name, const QStringList& items, bool typed) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->addItems(items);
  if (typed) {
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the beginning searched for, not completed to an item.
    c->setCompleter(nullptr);
  }
  c->setCurrentIndex(-1);
  common::InstallField(c, FieldKind::Plain);
  return c;
}

// A filter field under its caption (or under the keys given), one cell of the filter row.
QWidget* Cell(const QString& caption, QWidget* field, const std::vector<QPushButton*>& keys = {}) {
  auto* cell = new QWidget;
  auto* v = new QVBoxLayout(cell);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(1);
  if (keys.empty()) {
    auto* label = new QLabel(common::RightToLeftCaption(caption), cell);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
  } else {
    auto* h = new QHBoxLayout;
    h->setSpacing(1);
    for (QPushButton* k : keys) h->addWidget(k);
    v->addLayout(h);
  }
  v->addWidget(field);
  return cell;
}

// Return on the main keyboard and Enter on the keypad are different Qt keys, so both are tested.
bool IsEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(e)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// A field's text set without running its change; true when it changed.
bool SetQuietly(QLineEdit* e, const QString& text) {
  if (common::MaskedText(e) == text) return false;
  const QSignalBlocker block(e);
  e->setText(text);
  return true;
}

bool EmptyQuietly(QComboBox* c) {
  // An editable box can hold typed text with no item chosen, so the index and the text must both
  // be empty before the box counts as empty.
  if (c->currentIndex() < 0 && c->currentText().isEmpty()) return false;
  const QSignalBlocker block(c);
  c->setCurrentIndex(-1);
  if (c->isEditable()) c->setEditText(QString());
  return true;
}

}  // namespace

// The build order matters. buildList() binds its grid to ADOQuery9, buildKeys() connects Button44
// from buildRows() and the picker keys and grids from buildList(), and wireFields() needs the
// fields of both rows. updateActionButtons() writes DBEdit75, so it comes after buildKeys(). The
// panel ends hidden until a method such as open() shows it.
ArchivePanel::ArchivePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel8"));
  ADOQuery9 = new db::Dataset(ctx_.conn, this);
  ADOQuery9->setObjectName(QStringLiteral("ADOQuery9"));
  // Read by pages: a keystroke reads the rows on screen and counts the rest.
  ADOQuery9->setKeyTable(QStringLiteral("AA2"), QStringLiteral("NUMFA"));
  ADOQuery22 = new db::Dataset(ctx_.conn, this);
  ADOQuery21 = new db::Dataset(ctx_.conn, this);
  buildRows();
  buildList();
  buildKeys();
  wireFields();
  wireTotals();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel21);
  layout->addWidget(Panel31);
  layout->addWidget(Panel32);
  layout->addWidget(DBGrid26);
  layout->addWidget(DBGrid25);
  layout->addWidget(Panel40);
  layout->addWidget(DBGrid3, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(parts::Label(this, QStringLiteral(":شماره سند")));
  bottom->addWidget(DBEdit75);
  for (QPushButton* b : {Button10, Button13, Button15, Button11, Button18, Button19}) bottom->addWidget(b);
  bottom->addWidget(Edit28);
  bottom->addWidget(DBNavigator1);
  bottom->addStretch(1);
  layout->addLayout(bottom);
  updateActionButtons();
  hide();
}

// "Panel21": the date and time window, the count and the lookups' keys; "Panel31": the
// edit stamp's key and the boxes.
void ArchivePanel::buildRows() {
  Panel21 = parts::Frame(this, QStringLiteral("Panel21"));
  MaskEdit37 = parts::MaskedField(Panel21, QStringLiteral("MaskEdit37"), QStringLiteral("9999/99/99;0; "));
  MaskEdit38 = parts::MaskedField(Panel21, QStringLiteral("MaskEdit38"), QStringLiteral("9999/99/99;0; "));
  MaskEdit14 = FilterField(Panel21, "MaskEdit14");
  MaskEdit2 = FilterField(Panel21, "MaskEdit2");
  Edit23 = parts::ReadOnly(Panel21, QStringLiteral("Edit23"), QString(), true, FieldKind::Latin);
  Button46 = Key(Panel21, "Button46", QStringLiteral("Ctrl+Ins جستجوي نسخه بر اساس نام دارو"));
  Button92 = Key(Panel21, "Button92", QStringLiteral("F11 جمع مبلغ اسناد"));
  Edit159 = parts::ReadOnly(Panel21, QStringLiteral("Edit159"), QString(), true, FieldKind::Latin);
  Button56 = Key(Panel21, "Button56", QStringLiteral("Ins  خارج از تعهد"));
  auto* h = new QHBoxLayout(Panel21);
  const std::pair<const char*, QWidget*> window[] = {{":ازتاريخ", MaskEdit37},
                                                     {":تا تاريخ", MaskEdit38},
                                                     {":ازساعت", MaskEdit14},
                                                     {":تاساعت", MaskEdit2},
                                                     {":تعداد اسناد", Edit23}};
  for (const auto& [caption, field] : window) {
    h->addWidget(parts::Label(Panel21, QString::fromUtf8(caption)));
    h->addWidget(field);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Button46, Button92, Edit159, Button56}) h->addWidget(w);
  h->addStretch(1);

  Panel31 = parts::Frame(this, QStringLiteral("Panel31"));
  Button44 = Key(Panel31, "Button44", QStringLiteral("F6 :تاريخ ويرايش"));
  ComboBox10 = ChoiceBox(Panel31, "ComboBox10", {QStringLiteral("ويرايش"), QStringLiteral("عدم ويرايش")}, true);
  QStringList sideLists{QStringLiteral("غيرجانبي")};
  for (int i = 1; i <= 15; ++i) sideLists << QString::number(i);
  // Created as typed boxes, like ComboBox10: wireFields() connects to their lineEdit(), which is
  // null in a box that is not editable.
  ComboBox9 = ChoiceBox(Panel31, "ComboBox9", sideLists, true);
  ComboBox11 = ChoiceBox(Panel31, "ComboBox11", {kPlainDocument, QStringLiteral("مرجوعي")}, false);
  // wireFields() has not connected the box yet, and setCurrentIndex() is no operator's choice
  // anyway, so Edit116 stays empty here. documentTypePlain() brings the value into line with the
  // box when the panel is opened.
  ComboBox11->setCurrentIndex(0);
  ComboBox14 = ChoiceBox(Panel31, "ComboBox14", {kPlainDocument, QStringLiteral("تک نسخه اي")}, false);
  // The values of the document type and group the search reads, set from their boxes.
  Edit116 = parts::TextField(Panel31, QStringLiteral("Edit116"));
  Edit117 = parts::TextField(Panel31, QStringLiteral("Edit117"));
  Edit116->hide();
  Edit117->hide();
  auto* b = new QHBoxLayout(Panel31);
  b->addWidget(Button44);
  b->addWidget(ComboBox10);
  b->addWidget(parts::Label(Panel31, QStringLiteral(":ليست جانبي")));
  b->addWidget(ComboBox9);
  b->addWidget(parts::Label(Panel31, QStringLiteral(":نوع سند")));
  b->addWidget(ComboBox11);
  b->addWidget(parts::Label(Panel31, QStringLiteral(":گروه سند")));
  b->addWidget(ComboBox14);
  b->addWidget(Edit116);
  b->addWidget(Edit117);
  b->addStretch(1);
}

// "DBGrid3" under the filter row "Panel32", the pickers and the edit stamp.
void ArchivePanel::buildList() {
  DBGrid3 = new common::DBGrid(this);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  // The columns run left to right, from the discharge date to the sheet number.
  DBGrid3->setLayoutDirection(Qt::LeftToRight);
  DBGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGrid3->verticalHeader()->hide();
  // The order of these ten columns is relied on twice below: section 3, counted from 0, is taken
  // as the ward column "NBKHSH", and the cells given to FiltersOverColumns follow the same order.
  // A column added or moved here needs both adjusted.
  DBGrid3->setDataSource(ADOQuery9, {{QStringLiteral("TT"), QStringLiteral("تاريخ ترخيص")},
                                     {QStringLiteral("TB"), QStringLiteral("تاريخ بستري")},
                                     {QStringLiteral("TARIKS"), QStringLiteral("تاريخ ثبت")},
                                     {QStringLiteral("NBKHSH"), QStringLiteral("بخش / اتاق عمل")},
                                     {QStringLiteral("NUMEOP"), QStringLiteral("نام اپراتور")},
                                     {QStringLiteral("N"), QStringLiteral("نام بيمار")},
                                     {QStringLiteral("NK"), QStringLiteral("نام خانوادگي بيمار")},
                                     {QStringLiteral("P"), QStringLiteral("شماره پرونده")},
                                     {QStringLiteral("RNOSHK"), QStringLiteral("رديف نسخه")},
                                     {QStringLiteral("SHOMAR"), QStringLiteral("شماره نسخه")}});

  Panel32 = parts::Frame(this, QStringLiteral("Panel32"));
  Edit164 = FilterField(Panel32, "Edit164");
  MaskEdit1 = FilterField(Panel32, "MaskEdit1");
  Edit15 = FilterField(Panel32, "Edit15");
  Edit14 = FilterField(Panel32, "Edit14", FieldKind::Persian);
  MaskEdit8 = FilterField(Panel32, "MaskEdit8", FieldKind::Persian);
  MaskEdit9 = FilterField(Panel32, "MaskEdit9", FieldKind::Persian);
  Edit13 = FilterField(Panel32, "Edit13", FieldKind::Persian);
  MaskEdit41 = FilterField(Panel32, "MaskEdit41");
  MaskEdit39 = FilterField(Panel32, "MaskEdit39");
  MaskEdit40 = FilterField(Panel32, "MaskEdit40");
  Button77 = Key(Panel32, "Button77", QStringLiteral("F4  بخش"));
  Button79 = Key(Panel32, "Button79", QStringLiteral("F5  اتاق عمل"));
  // Runs parallel to the key names below: index 3 is Button99 and kDate, and Button99 stands
  // beside the registration date filter MaskEdit41. It is static because the key handler reads it
  // long after this function has returned.
  static constexpr ArchiveOrder kSorted[] = {ArchiveOrder::kNumber, ArchiveOrder::kDischarge, ArchiveOrder::kAdmission,
                                             ArchiveOrder::kDate,   ArchiveOrder::kFamily,    ArchiveOrder::kRecord};
  const std::vector<QPushButton*> sortKeys =
      parts::SortKeys(Panel32, {"Button96", "Button97", "Button98", "Button99", "Button100", "Button101"},
                      [this](int i) { sortBy(kSorted[i]); });
  std::tie(Button96, Button97, Button98, Button99, Button100, Button101) =
      std::tie(sortKeys[0], sortKeys[1], sortKeys[2], sortKeys[3], sortKeys[4], sortKeys[5]);
  // The ward's column is as wide as its two pickers' keys with room for the cell's margins
  // and the screen's scaling of their texts; the others share the rest.
  DBGrid3->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Fixed);
  DBGrid3->horizontalHeader()->resizeSection(3, Button77->sizeHint().width() + Button79->sizeHint().width() + 24);
  auto* row = new QVBoxLayout(Panel32);
  row->setContentsMargins(0, 0, 0, 0);
  // One field over each of the list's columns, in their order, its "S" beside it.
  row->addWidget(parts::FiltersOverColumns(
      Panel32, DBGrid3,
      {{Cell(QStringLiteral("تاريخ ترخيص"), MaskEdit40), Button97},
       {Cell(QStringLiteral("تاريخ بستري"), MaskEdit39), Button98},
       {Cell(QStringLiteral("تاريخ ثبت"), MaskEdit41), Button99},
       {Cell(QString(), Edit13, {Button77, Button79}), nullptr},
       {Cell(QStringLiteral("نام اپراتور"), MaskEdit9), nullptr},
       {Cell(QStringLiteral("نام بيمار"), MaskEdit8), nullptr},
       {Cell(QStringLiteral("نام خانوادگي بيمار"), Edit14), Button100},
       {Cell(QStringLiteral("شماره پرونده"), Edit15), Button101},
       {Cell(QStringLiteral("رديف نسخه"), MaskEdit1), nullptr},
       {Cell(QStringLiteral("شماره نسخه"), Edit164), Button96}}));

  // The pickers of the ward filter: the ward list and the operating rooms.
  DBGrid26 = new common::DBGrid(this);
  DBGrid26->setObjectName(QStringLiteral("DBGrid26"));
  DBGrid26->setDataSource(ADOQuery22, {{QStringLiteral("NBKHSH"), QStringLiteral("نام بخش"), 240}});
  DBGrid25 = new common::DBGrid(this);
  DBGrid25->setObjectName(QStringLiteral("DBGrid25"));
  DBGrid25->setDataSource(ADOQuery21, {{QStringLiteral("AMAL"), QStringLiteral("اتاق عمل"), 240}});
  for (common::DBGrid* g : {DBGrid26, DBGrid25}) {
    // Tab leaves the picker (its row taken as the focus goes), instead of moving between rows.
    g->setTabKeyNavigation(false);
    g->setMaximumHeight(fontMetrics().height() * 10);
    // The explicit hide matters beyond the looks: takePick() uses isHidden() to tell an open
    // picker from one that is closed or already taken.
    g->hide();
  }
  editInfo_ = parts::BuildEditInfo(this);
  Panel40 = editInfo_.panel;
}

void ArchivePanel::buildKeys() {
  DBEdit75 = parts::ReadOnly(this, QStringLiteral("DBEdit75"), QString(), true, FieldKind::Latin);
  Button10 = Key(this, "Button10", QStringLiteral("F9 بازگشت"));
  Button13 = Key(this, "Button13", QStringLiteral("F8 بازبيني نسخه"));
  Button15 = Key(this, "Button15", QStringLiteral("F7 ويرايش نسخه"));
  Button11 = Key(this, "Button11", QStringLiteral("F3 حذف نسخه"));
  Button18 = Key(this, "Button18", QStringLiteral("F2 گزارش"));
  Button19 = Key(this, "Button19", QStringLiteral("F10 :نمودارسال"));
  Edit28 = parts::Field(this, QStringLiteral("Edit28"), QColor(), FieldKind::Latin);
  Edit28->setMaxLength(4);
  Edit28->setMaximumWidth(Edit28->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12);
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", common::MoveButtons(this, QStringLiteral("DBNavigator1"), ADOQuery9));

  // Esc on the keys: back to review, review to edit (or the reports), edit to delete,
  // delete to the reports, the reports to the year's chart; the drug search back to the
  // way back.
  common::OnEsc(Button10, [this] { Button13->setFocus(); });
  // Button15 and Button11 are enabled and disabled together by updateActionButtons(), and a
  // disabled key cannot take the focus. When editing is closed, the step therefore skips both and
  // lands on the reports.
  common::OnEsc(Button13, [this] { (Button15->isEnabled() ? Button15 : Button18)->setFocus(); });
  common::OnEsc(Button15, [this] { Button11->setFocus(); });
  common::OnEsc(Button11, [this] { Button18->setFocus(); });
  common::OnEsc(Button18, [this] { Button19->setFocus(); });
  common::OnEsc(Button46, [this] { Button10->setFocus(); });

  connect(Button44, &QPushButton::clicked, this, [this] {
    // selected() stores the row under upper-case field names, so the names looked up here must be
    // upper case as well.
    if (const auto s = selected())
      editInfo_.show(s->row.value(QStringLiteral("NUMEOV")).toString(), s->row.value(QStringLiteral("TARIKV")).toString(),
                     s->row.value(QStringLiteral("SAATSV")).toString());
    else
      editInfo_.showNothing();
  });
  connect(Button77, &QPushButton::clicked, this, [this] {
    openPicker(DBGrid26, ADOQuery22, QStringLiteral("SELECT * FROM \"ABKHSH\" ORDER BY \"RID\""));
  });
  connect(Button79, &QPushButton::clicked, this, [this] {
    openPicker(DBGrid25, ADOQuery21, QStringLiteral("SELECT * FROM \"AAMAL\" ORDER BY \"RID\""));
  });
  // A picker takes its current row by Enter, a double click or the focus leaving it.
  const auto picker = [this](common::DBGrid* grid, const QString& column) {
    // grid and column are captured by value because the hook outlives this call of picker. Enter
    // returns true to mark the key as handled; a focus loss returns false so that the grid still
    // does its own work for it.
    new parts::EventHook(grid, [this, grid, column](QEvent* e) {
      if (IsEnter(e)) {
        takePick(grid, column);
        return true;
      }
      if (e->type() == QEvent::FocusOut) {
        // Taken once the focus has moved on, so that the ward filter keeps it.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
          QMetaObject::invokeMethod(this, [this, grid, column] { takePick(grid, column); }, Qt::QueuedConnection);
      }
      return false;
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid, column] { takePick(grid, column); });
  };
  picker(DBGrid26, QStringLiteral("NBKHSH"));
  picker(DBGrid25, QStringLiteral("AMAL"));

  // The keys follow the list's current row without a call from the code that moves it. This is
  // also how delete and edit come back after showAfterReview() has disabled them: the next move to
  // a row works them out afresh.
  connect(ADOQuery9, &db::Dataset::currentChanged, this, [this] { updateActionButtons(); });
  connect(ADOQuery9, &db::Dataset::rowsReset, this, [this] { updateActionButtons(); });
  connect(ADOQuery9, &db::Dataset::closed, this, [this] { updateActionButtons(); });
}

// Every change of a filter's text runs the search; a box counts only as the operator
// chooses or types (the screen sets them quietly).
void ArchivePanel::wireFields() {
  // textChanged also fires for setText() from code, unlike textEdited. The ward taken from a
  // picker and the values put into Edit116 and Edit117 depend on that to run a search;
  // SetQuietly() blocks it where a search per field is not wanted.
  for (QLineEdit* e : {Edit164, MaskEdit1, Edit15, Edit14, MaskEdit8, MaskEdit9, Edit13, MaskEdit41, MaskEdit39,
                       MaskEdit40, MaskEdit37, MaskEdit38, MaskEdit14, MaskEdit2, Edit116, Edit117})
    connect(e, &QLineEdit::textChanged, this, [this] { filterSearch(); });
  // A box set by the screen runs nothing: only the operator's choice (by the mouse or the
  // arrow keys) and typing count.
  for (QComboBox* c : {ComboBox10, ComboBox9}) {
    connect(c, &QComboBox::textActivated, this, [this] { filterSearch(); });
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { filterSearch(); });
  }
  // The box does not search by itself: it fills the hidden field, whose textChanged runs the
  // search. Choosing the item already in force leaves the text the same, so no search runs.
  connect(ComboBox11, &QComboBox::textActivated, this, [this](const QString& t) { Edit116->setText(t); });
  connect(ComboBox14, &QComboBox::textActivated, this, [this](const QString& t) { Edit117->setText(t); });

  // Enter moves along the filters; Esc goes to the way back while it is enabled, but in the
  // from-date it opens the reports.
  const std::vector<QWidget*> chain = {MaskEdit1, Edit15,     Edit14,     MaskEdit8,  MaskEdit9,  Edit13,
                                       MaskEdit41, MaskEdit39, MaskEdit40, ComboBox10, ComboBox9,  ComboBox11,
                                       ComboBox14, MaskEdit37, MaskEdit38, MaskEdit14, MaskEdit2};
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // The last of the 17 fields, MaskEdit2, leads back to Edit15 at index 1, not to MaskEdit1 at
    // index 0. Edit15 is also where open() puts the focus.
    QWidget* next = i + 1 < chain.size() ? chain[i + 1] : Edit15;
    // next is captured by value, since it is a new variable in each pass. The Tab reason makes a
    // plain line edit select its text, so typing replaces it; it also lets the hook below treat
    // Enter in the from-date as leaving that field.
    common::OnEnter(chain[i], [next] { next->setFocus(Qt::TabFocusReason); }, [] { return true; });
    if (chain[i] == MaskEdit37)
      common::OnEsc(MaskEdit37, [this] { common::ClickButton(Button18); });
    else
      common::OnEsc(chain[i], [this] {
        if (Button10->isEnabled()) Button10->setFocus();
      });
  }
  // Leaving the from-date (not for another window coming up, nor the panel going).
  new parts::EventHook(MaskEdit37, [this](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || !MaskEdit37->isVisible()) return false;
    fromDateLeft();
    return false;
  });
}

// Takes a copy of the filter texts for one search. The document type and group come from Edit116
// and Edit117, not from ComboBox11 and ComboBox14, so changing what those boxes show has no effect
// on the search until the hidden fields follow.
ArchiveFilter ArchivePanel::filter() const {
  ArchiveFilter f;
  f.number = Edit164->text();
  f.rowNumber = MaskEdit1->text();
  f.record = Edit15->text();
  f.family = Edit14->text();
  f.given = MaskEdit8->text();
  f.registeredBy = MaskEdit9->text();
  f.ward = Edit13->text();
  f.date = MaskEdit41->text();
  f.admission = MaskEdit39->text();
  f.discharge = MaskEdit40->text();
  f.editMark = ComboBox10->currentText();
  f.sideList = ComboBox9->currentText();
  f.documentType = Edit116->text();
  f.group = Edit117->text();
  f.fromDate = common::MaskedText(MaskEdit37);
  f.toDate = common::MaskedText(MaskEdit38);
  f.fromTime = MaskEdit14->text();
  f.toTime = MaskEdit2->text();
  return f;
}

// Any new filter search goes back to the date and time order, dropping a sort key pressed before.
// The filter is captured by value, so sortBy() later repeats exactly this search even if a field
// has been changed quietly in between.
void ArchivePanel::filterSearch() {
  order_ = ArchiveOrder::kDateAndTime;
  const ArchiveFilter f = filter();
  runList([f](ArchiveOrder order) { return ArchiveSearch(f, order); });
}

// Every list of the panel goes through here, with order_ set beforehand by the caller. The
// function is kept in listed_ before the database is reached, so a sort key can run the search
// again even after it has failed.
void ArchivePanel::runList(std::function<ArchiveStatement(ArchiveOrder)> statement) {
  listed_ = std::move(statement);
  ADOQuery9->close();
  const ArchiveStatement st = listed_(order_);
  // Opening the list and counting it share one guard: when the count fails after the rows have
  // opened, the list is closed too, and updateActionButtons() then finds no row to act on.
  const bool done = common::Guarded(this, [&] {
    parts::OpenList(ADOQuery9, st.sql, st.values);
    Edit23->setText(QString::number(ListedCount(*ctx_.conn, st)));
  });
  if (!done) ADOQuery9->close();
  updateActionButtons();
}

// Builds the statement of the rows now on screen, with their filter and order. There is none
// before the first search, or while the list is closed after a failed one.
std::optional<ArchiveStatement> ArchivePanel::listedStatement() const {
  if (!listed_ || !ADOQuery9->isOpen()) return std::nullopt;
  return listed_(order_);
}

void ArchivePanel::sortBy(ArchiveOrder order) {
  if (!listed_) return;
  // Set before runList(), which reads order_ to build the statement. listed_ is passed by value,
  // so runList() can move its argument back into listed_ without emptying the function it is
  // running.
  order_ = order;
  runList(listed_);
}

// Narrows the search to the one day typed: leaving the from-date at 1402/05/10 makes the to-date
// 1402/05/10 and the times 00:00:00 to 23:59:59. Values already in those three fields are
// replaced. They change quietly, so one search runs instead of three, and none when they already
// held these values.
void ArchivePanel::fromDateLeft() {
  const QString digits = common::MaskedText(MaskEdit37).trimmed();
  bool changed = SetQuietly(MaskEdit38, digits);
  // SetQuietly() stands left of the || so that it runs even when an earlier field has changed; the
  // other way round, the remaining fields would be skipped.
  changed = SetQuietly(MaskEdit14, QStringLiteral("00:00:00")) || changed;
  changed = SetQuietly(MaskEdit2, QStringLiteral("23:59:59")) || changed;
  if (changed) filterSearch();
}

// The list is read before the grid is shown. If reading fails the picker stays hidden and the
// focus does not move, so there is no focus loss that could take a row.
void ArchivePanel::openPicker(common::DBGrid* grid, db::Dataset* list, const QString& sql) {
  if (!common::Guarded(this, [&] { parts::OpenList(list, sql, {}); })) return;
  grid->show();
  grid->setFocus();
}

void ArchivePanel::takePick(common::DBGrid* grid, const QString& column) {
  // One choice can arrive here twice: Enter hides the grid, the grid loses the focus, and that
  // queues another call. The hidden grid makes the later call return, and taking_ stops one that
  // comes while the first is still running. A picker hidden by open() or leave() likewise takes
  // nothing.
  if (taking_ || grid->isHidden()) return;
  taking_ = true;
  db::Dataset* list = grid->dataset();
  // Read before the list is closed, since its current row is gone afterwards. Without a current
  // row the name is empty, and the ward filter is cleared.
  const QString name = list->isOpen() && list->recNo() >= 0 ? list->text(column) : QString();
  grid->hide();
  list->close();
  // A name that differs from the filter's text runs the search through textChanged; the same name
  // runs none.
  Edit13->setText(name);
  Edit13->setFocus();
  taking_ = false;
}

// A copy of the current row, so it stays usable after the list is closed or searched again;
// showAfterReview() relies on that. It is empty when the list is closed or has no current row.
std::optional<ArchivePanel::Selected> ArchivePanel::selected() const {
  if (!ADOQuery9->isOpen() || ADOQuery9->recNo() < 0) return std::nullopt;
  Selected s;
  for (const QString& f : ADOQuery9->fieldNames()) s.row.insert(f.toUpper(), ADOQuery9->value(f));
  s.number = ADOQuery9->value(QStringLiteral("NUMFA")).toLongLong();
  s.edition = ADOQuery9->value(QStringLiteral("EDITNO")).toLongLong();
  s.tt = ADOQuery9->text(QStringLiteral("TT"));
  return s;
}

void ArchivePanel::updateActionButtons() {
  const std::optional<Selected> s = selected();
  DBEdit75->setText(s ? QString::number(s->number) : QString());
  Button13->setEnabled(s.has_value());
  Button19->setEnabled(s.has_value());
  // Reviewing and the chart need only a row; deleting and editing also need SheetOpenForChange()
  // to accept the "TT" of that row.
  const bool open = s && SheetOpenForChange(s->tt);
  Button11->setEnabled(open);
  Button15->setEnabled(open);
}

// Empties line edits and boxes alike without running a search, which is left to the caller. Each
// call stands before the || so that no field is skipped once one has changed.
bool ArchivePanel::resetQuietly(const std::vector<QWidget*>& fields, bool dischargeDash) {
  bool changed = false;
  for (QWidget* w : fields) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) changed = SetQuietly(e, QString()) || changed;
    if (auto* c = qobject_cast<QComboBox*>(w)) changed = EmptyQuietly(c) || changed;
  }
  // Comes after the loop because allFilters() includes MaskEdit40, and the loop would empty the
  // dash again.
  if (dischargeDash) changed = SetQuietly(MaskEdit40, kDash) || changed;
  return changed;
}

// Edit117 is listed beside ComboBox14 because emptying the box quietly does not reach the field
// the search reads. Edit116 and ComboBox11 are left out: the callers set the document type
// themselves.
std::vector<QWidget*> ArchivePanel::allFilters() const {
  return {Edit164,    MaskEdit1,  Edit15,     Edit14,     MaskEdit8, MaskEdit9,  Edit13,     MaskEdit41, MaskEdit39,
          MaskEdit40, ComboBox10, ComboBox9,  ComboBox14, Edit117,   MaskEdit37, MaskEdit38, MaskEdit14, MaskEdit2};
}

// Walks the list from its first row, so the cost grows with the sheet's distance from the top.
// When the number is not in the list the first row becomes current again and the result is false;
// a closed or empty list also gives false.
bool ArchivePanel::moveToSheet(qint64 number) {
  bool found = false;
  common::Guarded(this, [&] {
    if (!ADOQuery9->isOpen() || !ADOQuery9->first()) return;
    do {
      if (ADOQuery9->value(QStringLiteral("NUMFA")).toLongLong() == number) {
        found = true;
        return;
      }
    } while (ADOQuery9->next());
    ADOQuery9->first();
  });
  return found;
}

// Runs a filter search in both branches: directly when Edit116 already holds the value, otherwise
// through its textChanged. Callers must have the other filters in place first, because the list
// left on screen comes from this search.
void ArchivePanel::documentTypePlain() {
  {
    const QSignalBlocker block(ComboBox11);
    ComboBox11->setCurrentIndex(0);
  }
  // The box reads "عادي" over the plain sheets alone: a list of another kind goes, also
  // when the value already held "عادي" (its change would run no search).
  if (Edit116->text() == kPlainDocument) filterSearch();
  else Edit116->setText(kPlainDocument);
}

// Starts the archive on one registration date with undischarged stays and plain documents. The
// fields are emptied first and the date written after, as the reset clears MaskEdit41 too. All of
// that is quiet, so the searches begin only at runList(), and the move to the last row waits until
// documentTypePlain() has run the final one.
void ArchivePanel::open(const QString& screenDate) {
  show();
  raise();
  DBGrid26->hide();
  DBGrid25->hide();
  Panel40->hide();
  order_ = ArchiveOrder::kDateAndTime;
  resetQuietly({Edit13, Edit14, Edit15, MaskEdit1, MaskEdit8, MaskEdit9, MaskEdit41, MaskEdit39, MaskEdit2, MaskEdit14,
                MaskEdit38, MaskEdit37, ComboBox9, ComboBox10},
               true);
  SetQuietly(MaskEdit41, screenDate);
  runList([screenDate](ArchiveOrder order) { return DayList(screenDate, order); });
  documentTypePlain();
  common::Guarded(this, [&] {
    if (ADOQuery9->isOpen()) ADOQuery9->last();
  });
  updateActionButtons();
  Edit15->setFocus();
}

void ArchivePanel::showAfterReRegistration() {
  show();
  raise();
  order_ = ArchiveOrder::kDateAndTime;
  // Every other filter must be empty by now: documentTypePlain() searches with whatever the fields
  // hold, which here leaves the dash in the discharge filter and the plain document type.
  resetQuietly(allFilters(), true);
  runList([](ArchiveOrder order) { return DischargeList(QStringLiteral("-"), order); });
  documentTypePlain();
  updateActionButtons();
  Edit15->setFocus();
}

void ArchivePanel::showAfterReview() {
  // The sheet reviewed stays the current row, so that what F3 or F7 acts on next is the
  // sheet the operator has just seen.
  const std::optional<Selected> reviewed = selected();
  show();
  raise();
  bool changed = resetQuietly(allFilters(), true);
  if (Edit116->text() != kPlainDocument) {
    const QSignalBlocker block(Edit116);
    Edit116->setText(kPlainDocument);
    changed = true;
  }
  {
    const QSignalBlocker block(ComboBox11);
    ComboBox11->setCurrentIndex(0);
  }
  // The count of the list shown stands in "Edit23" since its search.
  if (changed || !ADOQuery9->isOpen()) {
    filterSearch();
    // The result is not needed: if the sheet is not among the rows now listed, moveToSheet()
    // leaves the first row current.
    if (reviewed) moveToSheet(reviewed->number);
  }
  // Has to come before the two lines that disable the keys, as it would enable them again for a
  // sheet open for change.
  updateActionButtons();
  // Delete and edit wait for a row to be chosen.
  Button11->setEnabled(false);
  Button15->setEnabled(false);
  Edit15->setFocus();
}

// Clears the document type in the box and in the value searched. With runSearch the search comes
// from the textChanged of Edit116, so none runs if it was already empty; without it the caller is
// expected to load a list itself.
void ArchivePanel::everyDocumentType(bool runSearch) {
  {
    const QSignalBlocker block(ComboBox11);
    ComboBox11->setCurrentIndex(-1);
  }
  if (runSearch) Edit116->clear();
  else SetQuietly(Edit116, QString());
}

// Loads the list anew by the discharge date in the filter. The document type is cleared quietly,
// so this runList() is the one search made; the date is captured by value, and a sort key repeats
// the list for the same date.
void ArchivePanel::reloadAfterDeletion() {
  const QString tt = MaskEdit40->text();
  everyDocumentType(false);
  runList([tt](ArchiveOrder order) { return DischargeList(tt, order); });
  common::Guarded(this, [&] {
    if (ADOQuery9->isOpen()) ADOQuery9->last();
  });
  updateActionButtons();
  Edit15->setFocus();
}

void ArchivePanel::hideEvent(QHideEvent* event) {
  // A window minimised keeps its focus for its return.
  QWidget* focus = QApplication::focusWidget();
  // spontaneous() separates a hide by the window system from a call to hide(). On such a call a
  // child that has the focus gives it up, so that keystrokes do not go on to a field no longer
  // seen.
  if (!event->spontaneous() && focus && isAncestorOf(focus)) focus->clearFocus();
  QFrame::hideEvent(event);
}

// Closes the pickers before the panel, so a take still queued by their loss of focus finds them
// hidden and does not write to the ward filter being emptied here.
void ArchivePanel::leave() {
  DBGrid26->hide();
  DBGrid25->hide();
  Panel40->hide();
  hide();
  // Unlike the opening methods, this leaves the discharge filter empty instead of at the dash, and
  // empties Edit116 as well. The resets are quiet, so at most one search follows, bringing the
  // list into line with the fields.
  const bool changed = resetQuietly({Edit13, Edit14, Edit15, MaskEdit1, MaskEdit8, MaskEdit9, MaskEdit41, MaskEdit39,
                                     MaskEdit40, MaskEdit2, MaskEdit14, MaskEdit38, MaskEdit37, ComboBox9, ComboBox10,
                                     Edit116},
                                    false);
  if (changed) filterSearch();
}

}  // namespace hospital
