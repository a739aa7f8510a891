// The goods search of the sheet's line entry: the search row, the goods grid, the barcode
// strip, the reset, the stock figures with the sale price, and the optional-code change.
#include "hospital/sheet/goods_search_area.h"

#include <QEvent>
#include <algorithm>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "hospital/sheet/area_overlay.h"
#include "hospital/sheet/core/price_changes.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;
using common::FieldKind;

const QColor kEntryColour(228, 241, 224);
const QString kCodeQuestion = QStringLiteral("آيا تغيير كد در بانك اطلاعاتي ثبت گردد؟");
// The sale price field entered with no goods item current: there is no row to edit.
const QString kNoGoodsToCorrect = QStringLiteral("کالايي انتخاب نشده است؛ قيمت فروش اصلاح نمي شود.");

// The goods grid's two designed heights, grown with the screen as the window is.
int CollapsedGridHeight() { return qRound(85 * common::ScreenScale()); }
int ExpandedGridHeight() { return qRound(488 * common::ScreenScale()); }

// Return is the main keyboard's key, Enter the numeric keypad's.
bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// The order matters: build() makes the dataset and grid that buildFlags() binds to and wire()
// connects, and the overlay takes the finished grid. The screen's flagsRow and Panel45 must exist
// before this area is constructed, as both are used here.
GoodsSearchArea::GoodsSearchArea(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("searchArea"));
  // The search row lies over the goods grid's columns, which run left to right as the
  // goods' codes and Latin names read.
  setLayoutDirection(Qt::LeftToRight);
  build();
  buildFlags();
  wire();
  // The limit handed to the overlay is worked out at each call, 4 pixels above Panel5 or, when
  // there is no Panel5, the full height of Panel45.
  gridOverlay_ = new AreaOverlay(DBGrid1, screen_->Panel45, [this] {
    return screen_->Panel5 ? screen_->Panel5->y() - 4 : screen_->Panel45->height();
  });
}

void GoodsSearchArea::build() {
  const auto field = [this](const char* name, FieldKind kind) {
    return parts::Field(this, QString::fromLatin1(name), kEntryColour, kind);
  };
  Edit7 = field("Edit7", FieldKind::Plain);
  Edit2 = field("Edit2", FieldKind::Plain);
  Edit3 = field("Edit3", FieldKind::Plain);
  Edit4 = field("Edit4", FieldKind::Plain);
  Edit5 = field("Edit5", FieldKind::Plain);
  Edit6 = field("Edit6", FieldKind::Persian);
  Edit1 = field("Edit1", FieldKind::Plain);
  Edit168 = field("Edit168", FieldKind::Plain);
  for (QLineEdit* e : {Edit7, Edit1, Edit168}) e->setLayoutDirection(Qt::LeftToRight);
  for (QLineEdit* e : {Edit7, Edit2, Edit3, Edit4, Edit5, Edit6, Edit1, Edit168}) e->setMaxLength(100);
  Edit168->hide();
  // The usable filter: no control fills it, so it stays empty.
  Edit21 = parts::ReadOnly(this, QStringLiteral("Edit21"), QString(), false, FieldKind::Latin);
  Edit21->setFixedWidth(6);
  Edit7->setToolTip(QStringLiteral(
      "ENTER=انتخاب تکمه ثبت فاکتور           ESC=انتخاب تکمه انصراف     CTRL+A=انتخاب تکمه حذف"));
  for (QLineEdit* e : {Edit2, Edit3, Edit4}) e->setToolTip(QStringLiteral("ENTER=انتخاب جدول"));
  // Kept out of the Tab chain, these three are reached by a click or by code, as when Enter in an
  // empty Edit2 goes to Edit6.
  for (QLineEdit* e : {Edit5, Edit6, Edit1}) e->setFocusPolicy(Qt::ClickFocus);
  CheckBox2 = new QCheckBox(this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox3 = new QCheckBox(this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));

  ADOQuery1 = new db::Dataset(screen_->connection(), this);
  ADOQuery1->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // read-only: D is the goods screen's
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("ENTER=انتخاب تعداد"));
  DBGrid1->setLayoutDirection(Qt::LeftToRight);
  DBGrid1->setDataSource(ADOQuery1, {{QStringLiteral("COD2"), QStringLiteral("کداختياري"), 70},
                                     {QStringLiteral("NAME1"), QStringLiteral("نام تجاري کالا"), 200},
                                     {QStringLiteral("FORM"), QStringLiteral("شکل کالا"), 70},
                                     {QStringLiteral("DOZ"), QStringLiteral("دوزکالا"), 70},
                                     {QStringLiteral("NAME2"), QStringLiteral("نام ژنريک کالا"), 150},
                                     {QStringLiteral("NAME3"), QStringLiteral("نام فارسي کالا"), 150},
                                     {QStringLiteral("COD1"), QStringLiteral("کدکامپيوتر"), 70}});
  // The labels and fields of the search row stand in for the grid's own header.
  DBGrid1->horizontalHeader()->hide();
  DBGrid1->verticalHeader()->hide();
  // Column 1, the trade name, takes the width the other columns leave.
  DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->setFixedHeight(CollapsedGridHeight());

  // Each search field under its label, over its column of the grid.
  const auto column = [this](QLineEdit* e, const QString& caption, QCheckBox* box, QLineEdit* over = nullptr) {
    auto* cell = new QWidget(this);
    auto* g = new QGridLayout(cell);
    g->setContentsMargins(1, 0, 1, 0);
    g->setSpacing(1);
    auto* head = new QHBoxLayout;
    head->addWidget(parts::Label(cell, caption), 1);
    if (box) head->addWidget(box);
    g->addLayout(head, 0, 0);
    e->setParent(cell);
    g->addWidget(e, 1, 0);
    if (over) {
      over->setParent(cell);
      g->addWidget(over, 1, 0);  // laid over the field, above it
    }
    return parts::ColumnFilter{cell, nullptr};
  };
  // The cells come in the same order as the grid's columns set above (COD2, NAME1, FORM, DOZ,
  // NAME2, NAME3, COD1). A column added or moved in one list must be added or moved in the other,
  // or a field would stand over the wrong column.
  std::vector<parts::ColumnFilter> columns = {
      column(Edit7, QStringLiteral("کداختياري"), nullptr, Edit168),
      column(Edit2, QStringLiteral("نام تجاري کالا"), CheckBox2),
      column(Edit3, QStringLiteral("شکل کالا"), nullptr),
      column(Edit4, QStringLiteral("دوزکالا"), nullptr),
      column(Edit5, QStringLiteral("نام ژنريک کالا"), nullptr),
      column(Edit6, QStringLiteral("نام فارسي کالا"), CheckBox3),
      column(Edit1, QStringLiteral("کدکامپيوتر"), nullptr)};
  QWidget* row = parts::FiltersOverColumns(this, DBGrid1, columns);
  // Hidden again after its move into Edit7's cell. It shares that cell, so while shown it covers
  // Edit7; Button103 brings it up.
  Edit168->hide();

  // The barcode strip, laid over the search row while it is open.
  Panel54 = parts::Frame(this, QStringLiteral("Panel54"));
  Panel54->setAutoFillBackground(true);
  Edit161 = parts::Field(Panel54, QStringLiteral("Edit161"), kEntryColour, FieldKind::Plain);
  QFont bold = Edit161->font();
  bold.setBold(true);
  Edit161->setFont(bold);
  Edit161->setLayoutDirection(Qt::LeftToRight);
  Edit161->setMaxLength(100);
  // Wide enough for sixteen digits in the bold font, so the font must be set before this measure.
  Edit161->setMinimumWidth(Edit161->fontMetrics().horizontalAdvance(QStringLiteral("9999999999999999")) + 16);
  Button93 = parts::Button(Panel54, QStringLiteral("Button93"), QStringLiteral("F12 بدون بارکد"));
  auto* strip = new QHBoxLayout(Panel54);
  strip->setContentsMargins(2, 2, 2, 2);
  strip->addWidget(parts::Label(Panel54, QStringLiteral(":بارکد")));
  strip->addWidget(Edit161);
  strip->addWidget(Button93);
  strip->addStretch(1);
  Panel54->hide();

  Button55 = parts::Button(this, QStringLiteral("Button55"), QStringLiteral("F12 بارکد"));
  Button103 = parts::Button(this, QStringLiteral("Button103"), QStringLiteral("V"));
  Button103->setFixedWidth(Button103->fontMetrics().horizontalAdvance(QStringLiteral("VV")) + 12);
  // These buttons take no focus themselves, so pressing one does not pull the keyboard out of the
  // field in use; Button55's handler then moves it to Edit161.
  for (QPushButton* b : {Button55, Button103}) b->setFocusPolicy(Qt::NoFocus);

  auto* rowCell = new QGridLayout;
  rowCell->setContentsMargins(0, 0, 0, 0);
  // The search row and the barcode strip share one grid cell, so opening the strip covers the row
  // without shifting the goods grid below. BarcodeOpen raises the strip to put it on top.
  rowCell->addWidget(row, 0, 0);
  rowCell->addWidget(Panel54, 0, 0);
  // The grid is exactly as wide as the search row above it, so that each field lies over
  // its own column.
  auto* g = new QGridLayout(this);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(1);
  g->addWidget(Button103, 0, 0);
  g->addLayout(rowCell, 0, 1);
  g->addWidget(Edit21, 0, 2);
  g->addWidget(Button55, 0, 3);
  g->addWidget(DBGrid1, 1, 1);
  g->setColumnStretch(1, 1);

  // Tab follows the code, trade name, form and dose. The other search fields take focus by click
  // and need no place in the chain.
  setTabOrder(Edit7, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
}

// On the flags row: the reset, the stock of the main pharmacy and of the stores, the key to
// the sub-pharmacies' stock and the sale price.
void GoodsSearchArea::buildFlags() {
  // These controls live on the screen's flags row, outside this area, but they are kept as members
  // here because goodsChanged fills them.
  QWidget* flags = screen_->flagsRow;
  Button106 = parts::Button(flags, QStringLiteral("Button106"), QStringLiteral("R"));
  Button106->setFixedWidth(Button106->fontMetrics().horizontalAdvance(QStringLiteral("RR")) + 12);
  const int figure = fontMetrics().horizontalAdvance(QStringLiteral("999999.99")) + 8;
  DBText1 = new QLabel(flags);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText3 = new QLabel(flags);
  DBText3->setObjectName(QStringLiteral("DBText3"));
  for (QLabel* l : {DBText1, DBText3}) {
    l->setMinimumWidth(figure);
    l->setLayoutDirection(Qt::LeftToRight);
  }
  Button53 = parts::Button(flags, QStringLiteral("Button53"), QStringLiteral("داروخانه هاي فرعي"));
  Button53->setFocusPolicy(Qt::NoFocus);
  DBEdit344 = new common::DBEdit(flags);
  DBEdit344->setObjectName(QStringLiteral("DBEdit344"));
  // Bound to the current goods row for display. A corrected price is stored by salePriceLeft
  // through ChangeSalePrice, after which the dataset is refreshed.
  DBEdit344->setDataSource(ADOQuery1, QStringLiteral("SALE"));
  DBEdit344->setLayoutDirection(Qt::LeftToRight);
  // As wide as a price, no wider: the flags row's other boxes keep their places beside it.
  DBEdit344->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 16);
  common::InstallField(DBEdit344, FieldKind::Plain, kEntryColour);
  if (auto* row = qobject_cast<QHBoxLayout*>(flags->layout())) {
    row->addWidget(Button106);
    row->addWidget(parts::Label(flags, QStringLiteral(":م داروخانه")));
    row->addWidget(DBText1);
    row->addWidget(parts::Label(flags, QStringLiteral(":م انبارها")));
    row->addWidget(DBText3);
    row->addWidget(Button53);
    row->addWidget(DBEdit344);
  }

  // The sub-pharmacies' stock, laid over the sheet under the flags row when asked for.
  Panel37 = parts::Frame(screen_->Panel45, QStringLiteral("Panel37"));
  Panel37->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel37);
  // Cells 0 to 6 hold the sub-pharmacies' figures from "DR1" to "DR7", and cell 7 the total from
  // "SUPPLY". goodsChanged fills them by the same indexes.
  for (int i = 0; i < 8; ++i) {
    const QString caption = i < 7 ? QStringLiteral("فرعي%1").arg(i + 1) : QStringLiteral("موجودي کل");
    g->addWidget(parts::Label(Panel37, caption), 0, i);
    subStock_[i] = new QLabel(Panel37);
    subStock_[i]->setMinimumWidth(figure);
    subStock_[i]->setAlignment(Qt::AlignCenter);
    g->addWidget(subStock_[i], 1, i);
  }
  Button52 = parts::Button(Panel37, QStringLiteral("Button52"), QStringLiteral("عدم نمايش"));
  Button52->setFocusPolicy(Qt::NoFocus);
  g->addWidget(Button52, 0, 8, 2, 1);
  Panel37->hide();
}

void GoodsSearchArea::wire() {
  // Pairs each field with the search it leads. Edit21 is among them so that the usable filter
  // would start a search like any other field if its text changed.
  const std::pair<QLineEdit*, SheetSearchField> fields[] = {
      {Edit7, SheetSearchField::kCod2},  {Edit2, SheetSearchField::kName1}, {Edit3, SheetSearchField::kForm},
      {Edit4, SheetSearchField::kDoz},   {Edit5, SheetSearchField::kName2}, {Edit6, SheetSearchField::kName3},
      {Edit1, SheetSearchField::kCod1},  {Edit21, SheetSearchField::kUsable}};
  for (const auto& [edit, which] : fields) {
    // textChanged fires for setText in code as well as for typing. Code that fills a field without
    // wanting a search must block the signal, as showCode does, while codeAnswered counts on it.
    // `which = which` is needed because a structured binding cannot be captured by plain name
    // before C++20.
    connect(edit, &QLineEdit::textChanged, this, [this, which = which] { searchByName(which); });
    edit->installEventFilter(this);
  }
  connect(Edit161, &QLineEdit::textChanged, this, [this] { searchByBarcode(); });
  for (QObject* o : std::initializer_list<QObject*>{DBGrid1, Edit161, Edit168, CheckBox2, CheckBox3, DBEdit344})
    o->installEventFilter(this);
  // Walking the goods with Up and Down, or picking a row in the grid, comes through here, so the
  // stock figures follow the current row.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] { goodsChanged(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { toCountField(); });

  connect(Button55, &QPushButton::clicked, this, [this] { BarcodeOpen(); });
  connect(Button93, &QPushButton::clicked, this, [this] { BarcodeClose(); });
  connect(Button106, &QPushButton::clicked, this, [this] { reset(); });
  connect(Button103, &QPushButton::clicked, this, [this] { Edit168->show(); });
  connect(Button53, &QPushButton::clicked, this, [this] {
    QWidget* flags = screen_->flagsRow;
    // Sized before it is placed, since the position below is worked out from its width.
    Panel37->adjustSize();
    const QPoint under = flags->mapTo(screen_->Panel45, QPoint(0, flags->height()));
    // Lines up the right edges of the panel and the flags row, but never starts left of 0. With
    // the row at x 10 and 600 wide, a panel of 400 goes to 210, while one of 700 would come to -90
    // and goes to 0.
    Panel37->move(std::max(0, under.x() + flags->width() - Panel37->width()), under.y());
    Panel37->show();
    Panel37->raise();
  });
  connect(Button52, &QPushButton::clicked, Panel37, &QWidget::hide);

  // The first-field boxes: one at a time, each leading to its field.
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { if (on) CheckBox3->setChecked(false); });
  connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) { if (on) CheckBox2->setChecked(false); });
  // `clicked` comes from the operator alone, whereas `toggled` also comes from setChecked. Moving
  // the focus here keeps the box that is unticked by its partner from pulling the keyboard to its
  // own field.
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { Edit2->setFocus(); });
  connect(CheckBox3, &QCheckBox::clicked, this, [this] { Edit6->setFocus(); });
}

// The current row's texts are copied out, so a caller can go on using them after the dataset
// moves, closes or is refreshed. An empty result means the dataset is closed or stands on no row;
// the callers take it as "no goods item chosen".
std::optional<CurrentGoods> GoodsSearchArea::current() const {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return std::nullopt;
  const auto text = [this](const char* column) { return ADOQuery1->text(QString::fromLatin1(column)); };
  CurrentGoods g;
  g.cod1 = text("COD1").toLongLong();
  g.name1 = text("NAME1");
  g.form = text("FORM");
  g.doz = text("DOZ");
  g.name3 = text("NAME3");
  g.name2 = text("NAME2");
  g.cod2 = text("COD2");
  g.group = text("GROHKA");
  g.article = text("ARTICL");
  g.approved = text("SALE1");
  g.sale = text("SALE");
  g.ceiling = text("MASRAF");
  g.mindur = text("MINDUR");
  g.mintot = text("MINTOT");
  g.supsto = text("SUPSTO");
  g.supdru = text("SUPDRU");
  g.stodru = text("STODRU");
  g.drtota = text("DRTOTA");
  g.supply = text("SUPPLY");
  // The columns are numbered from 1 and the array from 0: dr[0] is "DR1", dr[6] is "DR7".
  for (int i = 0; i < 7; ++i) g.dr[i] = ADOQuery1->text(QStringLiteral("DR%1").arg(i + 1));
  return g;
}

QWidget* GoodsSearchArea::entryField() const {
  // The open barcode strip comes before the boxes, as it covers their fields. isHidden asks
  // whether the strip itself was hidden, so the answer is right even while the window is not yet
  // on screen.
  if (!Panel54->isHidden()) return Edit161;
  if (CheckBox2->isChecked()) return Edit2;
  if (CheckBox3->isChecked()) return Edit6;
  return Edit7;
}

void GoodsSearchArea::focusEntryField() { entryField()->setFocus(); }

// All the fields go into the search whichever one changed; `changed` tells SheetNameSearch which
// one leads. Fields left over from an earlier search therefore count too, which is why showCode
// empties them first.
void GoodsSearchArea::searchByName(SheetSearchField changed) {
  SheetGoodsSearch f;
  f.cod2 = Edit7->text();
  f.name1 = Edit2->text();
  f.form = Edit3->text();
  f.doz = Edit4->text();
  f.name2 = Edit5->text();
  f.name3 = Edit6->text();
  f.cod1 = Edit1->text();
  f.usable = Edit21->text();
  if (!screen_->connection()) return;
  openGoods(SheetNameSearch(screen_->connection()->dialect(), f, changed));
  // The grid opens or closes with the result when the trade name is typed. A search from another
  // field leaves its height alone.
  if (changed == SheetSearchField::kName1) {
    const std::optional<CurrentGoods> g = current();
    if (g && !g->name1.isEmpty()) expandGrid();
    else collapseGrid();
  }
}

void GoodsSearchArea::searchByBarcode() {
  if (!screen_->connection()) return;
  SheetBarcodeResult r;
  // When the lookup fails the goods found before stay as they are.
  if (!common::Guarded(window(), [&] { r = SheetBarcodeSearch(*screen_->connection(), Edit161->text()); })) return;
  // Found goods replace the list and a code not found empties it. Any other outcome leaves the
  // list alone.
  if (r.outcome == BarcodeOutcome::kFound) openGoods(r.statement);
  else if (r.outcome == BarcodeOutcome::kNotFound) closeGoods();
}

void GoodsSearchArea::openGoods(const goods::GoodsStatement& statement) {
  // While the flag is up goodsChanged returns at once, so the signals of a dataset being reopened
  // do not fill the figures from a half-done state. It is then called once by hand, also when the
  // opening failed, so the figures match whatever the dataset now holds.
  searching_ = true;
  common::Guarded(window(), [&] {
    statement.applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
  searching_ = false;
  goodsChanged();
}

void GoodsSearchArea::closeGoods() {
  // Held back in the same way as in openGoods: one update after the close, which finds no goods
  // item and blanks the figures.
  searching_ = true;
  ADOQuery1->close();
  searching_ = false;
  goodsChanged();
}

void GoodsSearchArea::goodsChanged() {
  // Code that reopens, closes or refreshes the dataset raises this flag and must call this method
  // itself once it has lowered it, or the labels keep the former item's figures.
  if (searching_) return;
  const std::optional<CurrentGoods> g = current();
  // A line can be deleted only while no goods item is current.
  if (screen_->Button6) screen_->Button6->setEnabled(!g);
  DBText1->setText(g ? g->supdru : QString());
  DBText3->setText(g ? g->supsto : QString());
  for (int i = 0; i < 7; ++i) subStock_[i]->setText(g ? g->dr[i] : QString());
  subStock_[7]->setText(g ? g->supply : QString());
  // Told last, when the delete button and the figures already match the new item.
  if (currentChanged) currentChanged();
}

void GoodsSearchArea::reset() {
  closeGoods();
  // Edit161 is not in this list: the reset leaves a typed barcode alone, while clearAfterLine
  // empties it too.
  parts::ClearQuietly({Edit7, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6});
  if (clearLineFields) clearLineFields();
  collapseGrid();
}

void GoodsSearchArea::clearAfterLine() {
  // Emptied before the goods are closed. clearLineFields is not called here, unlike in reset, so
  // the line's own fields are left to the caller.
  parts::ClearQuietly({Edit161, Edit7, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6});
  closeGoods();
  collapseGrid();
}

void GoodsSearchArea::showCode(qint64 cod1) {
  parts::ClearQuietly({Edit7, Edit2, Edit3, Edit4, Edit5, Edit6, Edit1});
  {
    // Without the blocker setText would already start a search through textChanged, and the call
    // below would run the same one a second time.
    const QSignalBlocker quiet(Edit1);
    Edit1->setText(QString::number(cod1));
  }
  searchByName(SheetSearchField::kCod1);
}

void GoodsSearchArea::expandGrid() {
  // collapseGrid fixes the height, which sets the minimum and the maximum alike. Both must be
  // lifted before the overlay can give the grid its larger height.
  DBGrid1->setMinimumHeight(0);
  DBGrid1->setMaximumHeight(QWIDGETSIZE_MAX);
  gridOverlay_->expand(ExpandedGridHeight());
}

void GoodsSearchArea::collapseGrid() {
  // Leaves quietly when there is no overlay to collapse yet.
  if (!gridOverlay_) return;
  gridOverlay_->collapse();
  // Fixed again after the overlay has let go of the grid, undoing what expandGrid lifted.
  DBGrid1->setFixedHeight(CollapsedGridHeight());
}

bool GoodsSearchArea::gridExpanded() const { return gridOverlay_->expanded(); }

void GoodsSearchArea::toCountField() {
  // A handler set by the owner decides where the keyboard goes. Without one it goes to the
  // screen's count field, if that exists.
  if (toCount) toCount();
  else if (screen_->MaskEdit3) screen_->MaskEdit3->setFocus();
}

void GoodsSearchArea::BarcodeOpen() {
  Panel54->show();
  Panel54->raise();
  Edit161->setFocus();
}

void GoodsSearchArea::BarcodeClose() {
  // Hidden before the entry field is chosen: entryField gives Edit161 for as long as the strip is
  // not hidden.
  HideDroppingFocus(Panel54);
  focusEntryField();
}

// The keys of the search row: Up and Down walk the goods found, Enter and Esc move on.
bool GoodsSearchArea::searchKey(QLineEdit* field, QKeyEvent* k) {
  const std::optional<CurrentGoods> g = current();
  const bool goodsShown = g && !g->name1.isEmpty();
  // Both the press and the release of these keys are taken while goods are shown, though each key
  // moves the row on just one of them. With no goods shown they go on to the checks below.
  if (goodsShown && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
    // Down moves as the key goes down, Up as it comes up.
    if (k->key() == Qt::Key_Down && k->type() == QEvent::KeyPress) common::Guarded(window(), [this] { ADOQuery1->next(); });
    if (k->key() == Qt::Key_Up && k->type() == QEvent::KeyRelease) common::Guarded(window(), [this] { ADOQuery1->prior(); });
    return true;
  }
  // Releases of all other keys go on to the field; what follows acts on the press.
  if (k->type() != QEvent::KeyPress) return false;
  if (IsEnter(k)) {
    // With the code and the trade name empty, Enter leads from Edit7 to Edit2, Edit6, Edit3, Edit4
    // and then the count. A text in Edit7 or Edit2 goes straight to the count, as the goods are
    // taken to be chosen by it.
    if (field == Edit7) Edit7->text().isEmpty() ? Edit2->setFocus() : toCountField();
    else if (field == Edit2) Edit2->text().isEmpty() ? Edit6->setFocus() : toCountField();
    else if (field == Edit3) Edit4->setFocus();
    else if (field == Edit5 || field == Edit6) Edit3->setFocus();
    else if (field == Edit4 || field == Edit1) toCountField();
    else return false;
    return true;
  }
  if (k->key() == Qt::Key_Escape) {
    if (field == Edit7) {
      if (escFromCode) {
        escFromCode();
      } else {
        // Without a handler from the owner, Esc in the code field goes to the first of these
        // buttons that exists and is visible, in this order.
        for (QPushButton* b : {screen_->Button12, screen_->Button3, screen_->Button2, screen_->Button6})
          if (b && b->isVisible()) {
            b->setFocus();
            break;
          }
      }
    } else if (field != Edit21) {
      // From the other search fields Esc goes to the grid, whose FocusIn then expands it if a
      // goods item is current.
      DBGrid1->setFocus();
    }
    return true;
  }
  return false;
}

bool GoodsSearchArea::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The search fields are handed both presses and releases, because searchKey acts on the
    // release of Up. The remaining controls react to presses alone.
    for (QLineEdit* f : {Edit7, Edit2, Edit3, Edit4, Edit5, Edit6, Edit1})
      if (watched == f) return searchKey(f, k);
    if (type != QEvent::KeyPress) return false;
    if (watched == DBGrid1 && IsEnter(k)) {
      toCountField();
      return true;
    }
    if (watched == DBGrid1 && k->key() == Qt::Key_Escape) {
      collapseGrid();
      return true;
    }
    if (watched == Edit161 && IsEnter(k)) {
      // Enter after a barcode that found nothing is swallowed, and the keyboard stays in the
      // strip.
      if (current()) toCountField();
      return true;
    }
    // Esc is swallowed here, so it does not close the strip or reach the screen; Button93 closes
    // it.
    if (watched == Edit161 && k->key() == Qt::Key_Escape) return true;
    if (watched == Edit168 && IsEnter(k)) {
      // Enter on an empty field stands for the code "0" and asks the question, whereas leaving the
      // field empty just hides it (see FocusOut below).
      if (Edit168->text().isEmpty()) Edit168->setText(QStringLiteral("0"));
      askCodeChange();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // Focus events that arrive while the overlay is moving the grid are ignored. Acting on them
    // would expand or collapse it again from within its own move.
    if (watched == DBGrid1 && !gridOverlay_->moving()) {
      if (current()) expandGrid();
      else collapseGrid();
    }
    if (watched == Edit7) collapseGrid();
    // Reaching a box by keyboard already unticks the other one, before this one is ticked.
    if (watched == CheckBox2) CheckBox3->setChecked(false);
    if (watched == CheckBox3) CheckBox2->setChecked(false);
    if (watched == DBEdit344) salePriceEntered(reason);
    return false;
  }
  if (type == QEvent::FocusOut) {
    if (watched == DBGrid1 && !gridOverlay_->moving()) collapseGrid();
    // Leaving the trade name closes the list that typing opened. When the focus goes on to the
    // grid, its FocusIn comes after this and opens the list again.
    if (watched == Edit2) collapseGrid();
    if (watched == DBEdit344) salePriceLeft();
    // Leaving the optional-code field counts as finishing it. codeClosing_ shuts out the FocusOut
    // caused by codeAnswered hiding the field, which would otherwise ask the question again.
    if (watched == Edit168 && !codeClosing_ && !Edit168->isHidden()) {
      if (codeQuestion_) codeQuestion_->raise();
      else if (Edit168->text().isEmpty()) HideDroppingFocus(Edit168);
      else askCodeChange();
    }
    return false;
  }
  return false;
}

// "V" by the optional-code search: the typed code confirmed through "Form89", whose
// default answer leaves the goods row as it is.
void GoodsSearchArea::askCodeChange() {
  // One question at a time. Enter opens it, and the new window then takes the focus from Edit168,
  // whose FocusOut would ask once more.
  if (codeQuestion_) {
    codeQuestion_->raise();
    return;
  }
  common::MessageWindow* w = common::Question(kCodeQuestion, common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setObjectName(QStringLiteral("Form89"));
  w->onFirst([this] { codeAnswered(true); });
  w->onSecond([this] { codeAnswered(false); });
  // Set before the window is shown, so that the FocusOut caused by showing it finds the question
  // already open.
  codeQuestion_ = w;
  // No caller: the screen stays usable while the question waits.
  w->showFor(nullptr);
}

void GoodsSearchArea::codeAnswered(bool yes) {
  codeQuestion_.clear();
  // The typed text and the current goods are both taken before anything below changes them:
  // Edit168 may be cleared, and the new text in Edit7 starts a search that moves the current row.
  const QString typed = Edit168->text();
  codeClosing_ = true;
  const std::optional<CurrentGoods> g = current();
  QString message;
  QString stored;
  bool written = false;
  // With no goods item current nothing is written: the code has no row to go to.
  if (yes && g && screen_->connection()) {
    GoodsChangeResult r;
    if (common::Guarded(window(), [&] { r = ChangeOptionalCode(*screen_->connection(), g->cod1, typed); })) {
      // A code equal to the stored one ends like a stored one: the field is emptied and the search
      // shows the item. After a refusal, a failure or the answer "no", the typed text stays in the
      // hidden field for the next try.
      if (r.outcome == GoodsChangeOutcome::kStored || r.outcome == GoodsChangeOutcome::kUnchanged) {
        written = true;
        stored = r.stored;
      } else {
        message = r.message;
      }
    }
  }
  if (written) Edit168->clear();
  HideDroppingFocus(Edit168);
  codeClosing_ = false;
  // Set after codeClosing_ is lowered and the field is hidden. The change of text runs the search
  // by optional code.
  if (written) Edit7->setText(stored);  // the search shows the item under its new code
  // The question was a window of its own: the screen takes the keyboard back.
  window()->activateWindow();
  Edit7->setFocus();
  // Shown last, when the focus is already back in Edit7, so the operator returns there after
  // closing it.
  if (!message.isEmpty()) common::ShowMessage(window(), message);
}

// The sale price is corrected in place: entering the field with no goods item current is
// refused with the standard error box (there is no row to edit).
void GoodsSearchArea::salePriceEntered(Qt::FocusReason reason) {
  // Reacts to the operator's own ways into the field: Tab, Shift+Tab, the mouse or a shortcut.
  // When the error box closes and the window becomes active again, the field regains focus for
  // another reason; without this test the box would come straight back.
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
      reason != Qt::ShortcutFocusReason)
    return;
  if (!current()) common::ShowErrorBox(window(), kNoGoodsToCorrect);
}

void GoodsSearchArea::salePriceLeft() {
  const std::optional<CurrentGoods> g = current();
  // There is no row for the price to go to, so whatever was typed is dropped.
  if (!g) {
    DBEdit344->clear();
    return;
  }
  const QString typed = DBEdit344->text();
  // Compared as text with the row's price, so merely passing through the field costs no database
  // call.
  if (typed == g->sale || !screen_->connection()) return;
  GoodsChangeResult r;
  // After a failed write the typed price stays in the field.
  if (!common::Guarded(window(), [&] { r = ChangeSalePrice(*screen_->connection(), g->cod1, typed); })) return;
  if (r.outcome == GoodsChangeOutcome::kStored) {
    // The refresh rereads the row with its new price. Its signals are held back as in openGoods,
    // and goodsChanged runs once afterwards.
    searching_ = true;
    common::Guarded(window(), [this] { ADOQuery1->refresh(); });
    searching_ = false;
    goodsChanged();
    return;
  }
  if (r.outcome == GoodsChangeOutcome::kUnchanged) return;
  // A refused price is replaced by the stored one before the message appears, so leaving the field
  // again finds no difference and writes nothing.
  DBEdit344->setText(g->sale);
  common::ShowMessage(window(), r.message);
}

}  // namespace hospital
