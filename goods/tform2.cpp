/*
 * Searches, registers and edits goods rows on one screen with two states. While browsing, the
 * search fields build statements that runSearch() loads into ADOQuery1; while editing, data-aware
 * fields in the same cells work on that dataset's row buffer, and setEditing() swaps the two sets.
 * Button4Click() takes a snapshot into editStart_, pendingChanges() compares the row with it, and
 * saveEditedRow() hands the difference to goods::SaveGoodsEdit(). build() must run before the
 * wiring methods, which connect the widgets it creates. The overlay panels share one region, and
 * caller_ together with Edit41 decides where leaving the screen leads.
 */
#include "goods/tform2.h"

#include <tuple>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "common/core/money.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/navigator_bar.h"
#include "common/overlay_panel.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/field_rules.h"
#include "goods/core/goods_schema.h"
#include "goods/core/quantity.h"
#include "goods/tform2_upkeep.h"
#include "goods/tform4.h"

TForm2* Form2 = nullptr;

namespace {

const QColor kGoodsFieldColour(207, 215, 250);
// One viewer for the whole program, not one per form. It is empty until setReportViewer() is
// called, so StockReportClick() tests it before the call.
TForm2::ReportViewer g_reportViewer;

// What the screen shows for "the value is not valid" when a save is refused.
const QString kInvalidValue = QStringLiteral("مقدار وارد شده معتبر نمي باشد.");

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // Strong focus lets a button be reached with Tab as well as by a click, which the Esc handling
  // for the edit buttons in eventFilter() relies on.
  b->setFocusPolicy(Qt::StrongFocus);
  b->setAutoDefault(false);
  return b;
}

// Tests only the Control bit, so Ctrl+Shift with the same key matches too.
bool isCtrl(const QKeyEvent* k, int key) {
  return (k->modifiers() & Qt::ControlModifier) && k->key() == key;
}

// Qt reports the main keyboard's key as Key_Return and the keypad's as Key_Enter; both have to
// count.
bool isEnterKey(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

void TForm2::setReportViewer(ReportViewer viewer) { g_reportViewer = std::move(viewer); }

TForm2::TForm2(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form2"));
  common::MarkDocumentWindow(this);  // hand corrections of stock
  common::DeclareNoTypedLine(this);  // it keeps no lines
  setWindowTitle(QStringLiteral("ثبت وويرايش نام کالا"));
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  // The edit fields keep their changes in the dataset's row buffer; the save itself goes
  // through goods::SaveGoodsEdit (with the price-change log), never through post().
  ADOQuery1->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  ADOQuery1->setWritable(true);  // this screen owns the goods rows
  ADOQuery5 = new db::Dataset(conn_, this);
  build();
  wireSearches();
  wireEditFields();
  wireKeys();
  // Has to come before the loop below: overlayPanels() adds the four panels of Upkeep only once
  // this pointer is set, and without that they would not be placed.
  Upkeep = new GoodsUpkeepArea(this, conn_);
  // The national list and its counts take the whole place; the others its foot, as tall
  // as they need, the upper rows of the grid still in sight.
  for (QFrame* p : overlayPanels()) {
    const bool whole = p == Upkeep->Panel13 || p == Upkeep->Panel14;
    common::LayOver(p, [this] { return overlayRegion(); }, whole ? common::OverRegion::kWhole : common::OverRegion::kFoot,
                    DBGrid1);
  }
  // The details panel shows the row alone, however it comes to show: the upper panel,
  // the grid and the keys of browsing give it their place.
  static_cast<common::PanelInPlace*>(Panel2)->takesPlaceOf(QList<QWidget*>{Panel1, DBGrid1} + browseButtons_ + toolButtons_);
  // The details panel's rows keep their height (the access code is its last row): the
  // room left stays under them.
  if (auto* g = qobject_cast<QGridLayout*>(Panel2->layout())) g->setRowStretch(g->rowCount(), 1);
  // Both halves of each shared cell exist by now. This call hides the edit half, so that the
  // screen starts in browsing.
  setEditing(false);
  resize(800, 560);
  common::ScaleFormToScreen(this);
  // Every field of the upper panel is wide enough for a price or a code, and the field
  // columns share the room that is left.
  const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12;
  // Edit20 and DBEdit72 are left out because they share one cell with the three expiry lists,
  // where this width would push the row apart.
  for (QWidget* w : searchWidgets_ + editWidgets_)
    if (w != Edit20 && w != DBEdit72) w->setMinimumWidth(fieldWidth);
  // Captions sit in the even columns and fields in the odd ones, so the loop starts at 1 and steps
  // by 2.
  if (auto* grid = qobject_cast<QGridLayout*>(Panel1->layout()))
    for (int c = 1; c < grid->columnCount(); c += 2) grid->setColumnStretch(c, 1);
}

TForm2::~TForm2() {
  // Cleared only when it points here, so destroying another instance does not drop a form that is
  // still in use.
  if (Form2 == this) Form2 = nullptr;
}

// ---------------------------------------------------------------------------------------
// Construction

void TForm2::build() {
  common::ApplyFormStyle(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  outer->addWidget(Panel1);

  // Makes a plain search field. The object name is more than a label: eventFilter() and the length
  // limits look up a field's rules by it, so a renamed field gets other rules.
  auto line = [&](const char* name, common::FieldKind kind) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QLatin1String(name));
    common::InstallField(e, kind, kGoodsFieldColour);
    e->installEventFilter(this);
    return e;
  };
  // Item 0 is an added blank entry that means no choice. clearUpperPanel() and showExpiryOf() both
  // fall back to index 0, so it must stay first.
  auto combo = [&](const char* name, common::FieldKind kind, bool editable, const QStringList& items) {
    auto* c = new QComboBox(Panel1);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItem(QString());
    c->addItems(items);
    c->setCurrentIndex(0);
    common::InstallField(c, kind, kGoodsFieldColour);
    c->installEventFilter(this);
    // In an editable combo box the inner line edit receives the typing, so it needs the filter as
    // well; eventFilter() maps it back to its combo box.
    if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    return c;
  };
  // Makes a field bound to a column of ADOQuery1. It follows the current row by itself, unlike the
  // fields made with line(), which have to be filled in code.
  auto dbEdit = [&](const char* name, const char* column, common::FieldKind kind, bool readOnly = false) {
    auto* e = new common::DBEdit(Panel1);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ADOQuery1, QLatin1String(column));
    e->setReadOnly(readOnly);
    common::InstallField(e, kind, kGoodsFieldColour);
    e->installEventFilter(this);
    return e;
  };
  // No blank entry is added here, since the value comes from the row. A QComboBox has no read-only
  // mode, so a read-only one is disabled instead.
  auto dbCombo = [&](const char* name, const char* column, common::FieldKind kind, bool editable,
                     const QStringList& items, bool readOnly = false) {
    auto* c = new common::DBComboBox(Panel1);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->addItems(items);
    c->setDataSource(ADOQuery1, QLatin1String(column));
    c->setEnabled(!readOnly);
    common::InstallField(c, kind, kGoodsFieldColour);
    c->installEventFilter(this);
    if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    return c;
  };
  using common::FieldKind;

  Edit6 = line("Edit6", FieldKind::Latin);
  Edit7 = line("Edit7", FieldKind::Latin);
  Edit3 = line("Edit3", FieldKind::Latin);
  ComboBox7 = combo("ComboBox7", FieldKind::Latin, true, goods::NewItemForms());
  Edit1 = line("Edit1", FieldKind::Latin);
  Edit4 = line("Edit4", FieldKind::Latin);
  Edit5 = line("Edit5", FieldKind::Persian);
  ComboBox1 = combo("ComboBox1", FieldKind::Plain, false, goods::GoodsGroups());
  ComboBox2 = combo("ComboBox2", FieldKind::Persian, true, goods::InsuranceConditions());
  Edit9 = line("Edit9", FieldKind::Persian);
  ComboBox3 = combo("ComboBox3", FieldKind::Persian, true, {goods::kUsableYes, goods::kUsableNo});
  Edit11 = line("Edit11", FieldKind::Persian);
  Edit12 = line("Edit12", FieldKind::Persian);
  Edit12->setReadOnly(true);
  Edit13 = line("Edit13", FieldKind::Persian);
  Edit13->setReadOnly(true);
  MaskEdit1 = line("MaskEdit1", FieldKind::Latin);
  MaskEdit2 = line("MaskEdit2", FieldKind::Latin);
  MaskEdit3 = line("MaskEdit3", FieldKind::Latin);
  MaskEdit4 = line("MaskEdit4", FieldKind::Latin);
  MaskEdit5 = line("MaskEdit5", FieldKind::Latin);
  MaskEdit6 = line("MaskEdit6", FieldKind::Latin);
  ComboBox4 = combo("ComboBox4", FieldKind::Plain, false, goods::ExpiryYears());
  ComboBox5 = combo("ComboBox5", FieldKind::Plain, false, goods::ExpiryMonths());
  ComboBox6 = combo("ComboBox6", FieldKind::Plain, false, goods::ExpiryDays());
  MaskEdit7 = line("MaskEdit7", FieldKind::Latin);
  MaskEdit8 = line("MaskEdit8", FieldKind::Latin);
  Edit17 = line("Edit17", FieldKind::Latin);
  ComboBox8 = combo("ComboBox8", FieldKind::Persian, false, goods::PersianForms());
  Edit2 = line("Edit2", FieldKind::Persian);
  Edit2->setReadOnly(true);
  Edit20 = line("Edit20", FieldKind::Latin);
  // Three hidden fields hold state, not input. Edit41 has the code that tells Button12Click()
  // where to return to, while Edit8 and Edit18 keep the code and the group of the last stock
  // report.
  Edit41 = new QLineEdit(QStringLiteral("0"), this);
  Edit41->setObjectName(QStringLiteral("Edit41"));
  Edit41->setReadOnly(true);
  Edit41->hide();
  Edit8 = new QLineEdit(this);
  Edit8->setObjectName(QStringLiteral("Edit8"));
  Edit8->hide();
  Edit18 = new QLineEdit(this);
  Edit18->setObjectName(QStringLiteral("Edit18"));
  Edit18->hide();

  DBEdit1 = dbEdit("DBEdit1", "COD1", FieldKind::Latin, true);
  // Edit22 shows COD2 but is not bound to the dataset. It is filled by hand whenever the row
  // changes, and pendingChanges() reads it directly; a new place that loads a row for editing has
  // to fill it too.
  Edit22 = line("Edit22", FieldKind::Latin);
  DBEdit3 = dbEdit("DBEdit3", "DOZ", FieldKind::Latin);
  DBComboBox7 = dbCombo("DBComboBox7", "FORM", FieldKind::Latin, false, goods::EditForms());
  DBEdit25 = dbEdit("DBEdit25", "DOZ1", FieldKind::Persian, true);
  DBComboBox4 = dbCombo("DBComboBox4", "FORM1", FieldKind::Persian, false, goods::PersianForms(), true);
  DBEdit5 = dbEdit("DBEdit5", "NAME1", FieldKind::Latin);
  DBEdit6 = dbEdit("DBEdit6", "NAME2", FieldKind::Latin);
  DBEdit7 = dbEdit("DBEdit7", "NAME3", FieldKind::Persian);
  DBComboBox1 = dbCombo("DBComboBox1", "GROHKA", FieldKind::Plain, false, goods::GoodsGroups());
  DBComboBox2 = dbCombo("DBComboBox2", "ARTICL", FieldKind::Persian, true, goods::InsuranceConditions());
  DBEdit9 = dbEdit("DBEdit9", "PRODUC", FieldKind::Persian);
  DBComboBox3 = dbCombo("DBComboBox3", "USABLE", FieldKind::Persian, false, {goods::kUsableYes, goods::kUsableNo});
  DBEdit11 = dbEdit("DBEdit11", "DIVIS", FieldKind::Persian);
  DBEdit12 = dbEdit("DBEdit12", "CABIN", FieldKind::Persian, true);
  DBEdit13 = dbEdit("DBEdit13", "STAGE", FieldKind::Persian, true);
  DBEdit14 = dbEdit("DBEdit14", "MINDUR", FieldKind::Latin);
  DBEdit4 = dbEdit("DBEdit4", "MINTOT", FieldKind::Latin);
  DBEdit16 = dbEdit("DBEdit16", "COD5", FieldKind::Latin);
  DBEdit17 = dbEdit("DBEdit17", "COD6", FieldKind::Latin);
  DBEdit18 = dbEdit("DBEdit18", "SALE", FieldKind::Latin);
  DBEdit71 = dbEdit("DBEdit71", "BUY", FieldKind::Latin);
  DBEdit15 = dbEdit("DBEdit15", "SALE1", FieldKind::Latin);
  DBEdit24 = dbEdit("DBEdit24", "MASRAF", FieldKind::Latin);
  DBEdit72 = dbEdit("DBEdit72", "DATAAN", FieldKind::Latin);
  // The edit fields' fixed maximum lengths.
  DBEdit16->setMaxLength(5);
  DBEdit17->setMaxLength(6);
  DBEdit14->setMaxLength(9);
  DBEdit4->setMaxLength(8);
  for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit18), static_cast<QLineEdit*>(DBEdit71), static_cast<QLineEdit*>(DBEdit15)})
    e->setMaxLength(10);
  // A digit beyond a figure's length sets the field back to what it held on entry: a
  // figure cut short is never left to be stored.
  for (const auto& [e, caption, length] :
       {std::tuple{static_cast<QLineEdit*>(DBEdit18), QStringLiteral("قيمت فروش دوم"), 10},
        std::tuple{static_cast<QLineEdit*>(DBEdit71), QStringLiteral("قيمت خريد"), 10},
        std::tuple{static_cast<QLineEdit*>(DBEdit15), QStringLiteral("قيمت فروش مصوبه بيمه"), 10},
        std::tuple{static_cast<QLineEdit*>(DBEdit14), QStringLiteral("حداقل موجودي داروخانه"), 9},
        std::tuple{static_cast<QLineEdit*>(DBEdit4), QStringLiteral("حداقل موجودي کل"), 8}})
    common::RefuseDigitsBeyond(e, {caption, length, 0, common::RefusedDigit::kTextOnEntry});

  // Search field and edit field share their cell, under one caption.
  struct Cell {
    const char* caption;
    QWidget* search;
    QWidget* edit;
  };
  const Cell cells[] = {
      {"کدکامپيوتر", Edit6, DBEdit1},
      {"کداختياري", Edit7, Edit22},
      {"دوزکالا", Edit3, DBEdit3},
      {"شکل کالا", ComboBox7, DBComboBox7},
      {"نام ژنريک کالا", Edit1, DBEdit5},
      {"نام تجاري کالا", Edit4, DBEdit6},
      {"نام فارسي کالا", Edit5, DBEdit7},
      {"گروه کالا", ComboBox1, DBComboBox1},
      {"شرط تعهد بيمه", ComboBox2, DBComboBox2},
      {" توليدكننده", Edit9, DBEdit9},
      {"مورد مصرف", ComboBox3, DBComboBox3},
      {"قفسه -طبقه", Edit11, DBEdit11},
      {"", Edit12, DBEdit12},
      {"", Edit13, DBEdit13},
      {"حداقل موجودي داروخانه", MaskEdit1, DBEdit14},
      {"حداقل موجودي کل", MaskEdit2, DBEdit4},
      {"کد5رقمي", MaskEdit3, DBEdit16},
      {"کد6رقمي", MaskEdit4, DBEdit17},
      {"قيمت فروش دوم", MaskEdit5, DBEdit18},
      {"قيمت خريد", MaskEdit6, DBEdit71},
      {"قيمت فروش مصوبه بيمه", MaskEdit7, DBEdit15},
      {"سقف تجويز", MaskEdit8, DBEdit24},
      {"شکل کالا 1", ComboBox8, DBComboBox4},
      {"دوزکالا 1", Edit2, DBEdit25},
  };
  constexpr int kPerRow = 4;
  int i = 0;
  for (const Cell& c : cells) {
    // Each cell takes two grid columns, caption then field. For i = 5 the row is 1 and col is 2,
    // so the caption lands in column 2 and both fields in column 3, where setEditing() shows one
    // of them.
    const int row = i / kPerRow, col = (i % kPerRow) * 2;
    grid->addWidget(new QLabel(QString::fromUtf8(c.caption), Panel1), row, col);
    grid->addWidget(c.search, row, col + 1);
    grid->addWidget(c.edit, row, col + 1);
    searchWidgets_ << c.search;
    editWidgets_ << c.edit;
    ++i;
  }
  // Rounds up to the first free row: 24 cells give (24 + 3) / 4 = 6, below rows 0 to 5, and a 25th
  // cell would give 7.
  int row = (i + kPerRow - 1) / kPerRow;
  // Expiry lists (shared by both states), the expiry of a new item and the barcode search.
  grid->addWidget(new QLabel(QStringLiteral("تاريخ انقضاء"), Panel1), row, 0);
  auto* expiry = new QHBoxLayout;
  expiry->addWidget(ComboBox4);
  expiry->addWidget(ComboBox5);
  expiry->addWidget(ComboBox6);
  expiry->addWidget(Edit20);
  expiry->addWidget(DBEdit72);
  grid->addLayout(expiry, row, 1, 1, 3);
  searchWidgets_ << Edit20;
  editWidgets_ << DBEdit72;
  grid->addWidget(new QLabel(QStringLiteral("بارکد"), Panel1), row, 4);
  grid->addWidget(Edit17, row, 5, 1, 3);
  searchWidgets_ << Edit17;

  // Producer list: filter and list under the upper panel.
  Edit40 = new QLineEdit(this);
  Edit40->setObjectName(QStringLiteral("Edit40"));
  common::InstallField(Edit40, common::FieldKind::Persian, kGoodsFieldColour);
  Edit40->installEventFilter(this);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery5, {{QStringLiteral("NUME"), QStringLiteral("شرکت توليد کننده"), 300}});
  DBGrid2->setMaximumHeight(160);
  DBGrid2->installEventFilter(this);
  outer->addWidget(Edit40);
  outer->addWidget(DBGrid2);
  // The filter and the list stay hidden until openProducerList() shows them, and producerChosen()
  // hides them again.
  Edit40->hide();
  DBGrid2->hide();

  // The goods grid.
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setLayoutDirection(Qt::LeftToRight);
  QVector<common::GridColumn> cols = {
      {"COD1", "کدکامپيوتر", 70},        {"COD2", "کداختياري", 70},          {"COD5", "کد پنچ رقمي", 70},
      {"BARCOD", "کد کنترل", 60},        {"COD6", "کدشش رقمي", 70},          {"NAME1", "نام ژنريک کالا", 200},
      {"FORM", "شکل کالا", 80},          {"DOZ", "دوزکالا", 80},             {"NAME2", "نام تجاري کالا", 160},
      {"NAME3", "نام فارسي کالا", 160},  {"FORM1", "شکل کالا 1", 80},        {"DOZ1", "دوزکالا 1", 80},
      {"ARTICL", "شرط تعهد بيمه", 120},  {"PRODUC", "شرکت توليد کننده", 120}, {"USABLE", "موردمصرف", 60},
      {"BUY", "قيمت خريدواحد", 80},      {"SALE", "قيمت فروش واحد", 80},     {"DIVIS", "قسمت", 60},
      {"CABIN", "قفسه", 60},             {"STAGE", "طبقه", 60},              {"SUPDRU", "موجودي داروخانه", 80},
      {"SUPSTO", "موجودي انبارها", 80},  {"STODRU", "موجودي داروخانه وانبارها", 80},
      {"DRTOTA", "موجودي داروخانه هاي فرعي", 80}, {"SUPPLY", "موجودي کل", 80},
      {"MINTOT", "حداقل موجودي کل", 80}, {"MINDUR", "حداقل موجودي داروخانه", 80}};
  for (int s = 1; s <= 3; ++s) cols.append({QStringLiteral("STO%1").arg(s), QStringLiteral("موجودي انبار%1").arg(s), 70});
  for (int d = 1; d <= 7; ++d)
    cols.append({QStringLiteral("DR%1").arg(d), QStringLiteral("موجودي داروخانه فرعي %1").arg(d), 70});
  cols.append({"DATAAN", "تاريخ انقضاء", 80});
  cols.append({"SALE1", "قيمت فروش واحد مصوبه", 80});
  cols.append({"GROHKA", "گروه کالا", 120});
  for (const char* c : {"K", "K1", "K2", "MASRAF"}) cols.append({QLatin1String(c), QString(), 50});
  DBGrid1->setDataSource(ADOQuery1, cols);
  DBGrid1->installEventFilter(this);
  outer->addWidget(DBGrid1, 1);

  // Details panel: the current row's details and the stock of every location, read-only
  // (the stock figures unlock with the access code, goods/tform2_upkeep.cpp).  It takes
  // the place of the upper panel and the grid while it is open.
  auto* details = new common::PanelInPlace(this);
  // Panel2 is kept as a plain frame pointer, but the constructor casts it back to PanelInPlace.
  // The object made here must therefore stay of that type.
  Panel2 = details;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::StyledPanel);
  {
    auto* g = new QGridLayout(Panel2);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Four caption-and-field pairs to a row; a field for a long text takes two places.
    constexpr int kPairsPerRow = 4;
    int row = 0, slot = 0;
    // Puts a pair in the next free slots and starts a new row when it does not fit. At slot 3 with
    // span 2, 3 + 2 exceeds 4, so it goes to slot 0 of the next row; its field then covers 2 * 2 -
    // 1 = 3 columns, the caption having the fourth.
    auto place = [&](const QString& caption, QWidget* field, int span) {
      if (slot + span > kPairsPerRow) {
        ++row;
        slot = 0;
      }
      g->addWidget(new QLabel(caption, Panel2), row, slot * 2);
      g->addWidget(field, row, slot * 2 + 1, 1, span * 2 - 1);
      slot += span;
    };
    // Moves on only when the current row holds something, so two calls in a row leave no blank
    // line.
    auto nextRow = [&] {
      if (slot > 0) ++row;
      slot = 0;
    };
    // The goods item, under the captions of its columns.
    struct Detail {
      const char* column;
      const char* caption;
      common::FieldKind kind;
      int span;
    };
    using common::FieldKind;
    const Detail details[] = {
        {"COD1", "کدکامپيوتر", FieldKind::Latin, 1},          {"COD2", "کداختياري", FieldKind::Latin, 1},
        {"DOZ", "دوزکالا", FieldKind::Latin, 1},              {"FORM", "شکل کالا", FieldKind::Latin, 1},
        {"NAME1", "نام تجاري کالا", FieldKind::Latin, 2},     {"NAME2", "نام ژنريک کالا", FieldKind::Latin, 2},
        {"NAME3", "نام فارسي کالا", FieldKind::Persian, 2},   {"ARTICL", "شرط تعهد بيمه", FieldKind::Persian, 2},
        {"PRODUC", "شرکت توليد کننده", FieldKind::Persian, 2}, {"USABLE", "موردمصرف", FieldKind::Persian, 1},
        {"DIVIS", "قسمت", FieldKind::Persian, 1},             {"CABIN", "قفسه", FieldKind::Persian, 1},
        {"STAGE", "طبقه", FieldKind::Persian, 2},             {"MINDUR", "حداقل موجودي داروخانه", FieldKind::Latin, 1},
        {"MINTOT", "حداقل موجودي کل", FieldKind::Latin, 1},   {"COD5", "کد پنچ رقمي", FieldKind::Latin, 1},
        {"COD6", "کدشش رقمي", FieldKind::Latin, 1},           {"BUY", "قيمت خريدواحد", FieldKind::Latin, 1},
        {"SALE", "قيمت فروش واحد", FieldKind::Latin, 1},      {"SALE1", "قيمت فروش واحد مصوبه", FieldKind::Latin, 1},
        {"DATAAN", "تاريخ انقضاء", FieldKind::Latin, 1},
    };
    for (const Detail& d : details) {
      auto* e = new common::DBEdit(Panel2);
      e->setObjectName(QStringLiteral("Panel2_") + QLatin1String(d.column));
      // Made without a dataset, only with the column name. showDetails() attaches ADOQuery1 while
      // the panel is open and detaches it afterwards, taking the name back from column().
      e->setDataSource(nullptr, QLatin1String(d.column));
      detailEdits_.append(e);
      e->setReadOnly(true);
      e->setFocusPolicy(Qt::ClickFocus);  // Tab goes through the stock figures only
      common::InstallField(e, d.kind, kGoodsFieldColour);
      place(QString::fromUtf8(d.caption), e, d.span);
    }
    nextRow();
    auto* rule = new QFrame(Panel2);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    g->addWidget(rule, row++, 0, 1, kPairsPerRow * 2);
    // The stock of each location, the totals and the order count.
    struct F {
      const char* name;
      const char* column;
      const char* caption;
      common::DBEdit** member;
    } fields[] = {
        {"DBEdit19", "DR1", "داروخانه1", &DBEdit19}, {"DBEdit20", "DR2", "داروخانه2", &DBEdit20},
        {"DBEdit21", "DR3", "داروخانه3", &DBEdit21}, {"DBEdit22", "DR4", "داروخانه4", &DBEdit22},
        {"DBEdit8", "DR5", "داروخانه5", &DBEdit8},   {"DBEdit10", "DR6", "داروخانه6", &DBEdit10},
        {"DBEdit23", "DR7", "داروخانه7", &DBEdit23}, {"DBEdit39", "STO1", "انبار1", &DBEdit39},
        {"DBEdit40", "STO2", "انبار2", &DBEdit40},   {"DBEdit41", "STO3", "انبار3", &DBEdit41},
        {"DBEdit48", "SUPDRU", "موجودي داروخانه", &DBEdit48},
        {"DBEdit46", "DRTOTA", "موجودي داروخانه هاي فرعي", &DBEdit46},
        {"DBEdit47", "SUPSTO", "موجودي انبارها", &DBEdit47},
        {"DBEdit49", "STODRU", "موجودي داروخانه وانبارها", &DBEdit49},
        {"DBEdit50", "SUPPLY", "موجودي کل", &DBEdit50},
        {"DBEdit94", "SEFARESH", "تعدادسفارش", &DBEdit94},
    };
    // Each entry carries the address of a class member, so the loop creates the field and also
    // sets the pointer that other code uses. A field left out of the table would leave its member
    // unset.
    for (const F& f : fields) {
      auto* e = new common::DBEdit(Panel2);
      *f.member = e;
      e->setObjectName(QLatin1String(f.name));
      // Unlike the detail fields above, the stock fields stay bound to the dataset while the panel
      // is closed.
      e->setDataSource(ADOQuery1, QLatin1String(f.column));
      e->setReadOnly(true);
      place(QString::fromUtf8(f.caption), e, 1);
    }
    nextRow();
    for (int c = 1; c < kPairsPerRow * 2; c += 2) g->setColumnStretch(c, 1);
    auto* h = new QHBoxLayout;
    Button13 = makeButton(Panel2, "Button13", QStringLiteral("F9 بازگشت"));
    Button14 = makeButton(Panel2, "Button14", QStringLiteral("F10 سطربعد"));
    Button15 = makeButton(Panel2, "Button15", QStringLiteral("F11 سطرقبل"));
    h->addWidget(Button14);
    h->addWidget(Button15);
    h->addWidget(Button13);
    h->addStretch(1);
    g->addLayout(h, row, 0, 1, kPairsPerRow * 2);
  }
  outer->addWidget(Panel2, 1);
  Panel2->hide();

  // Stock reports panel.
  Panel4 = new QFrame(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFrameShape(QFrame::StyledPanel);
  {
    auto* v = new QVBoxLayout(Panel4);
    Button21 = makeButton(Panel4, "Button21", QStringLiteral("F1 گزارش موجودي .داروخانه .داروخانه هاي فرعي .انبارها.به تفکيک"));
    Button18 = makeButton(Panel4, "Button18", QStringLiteral("F2 گزارش موجودي .داروخانه .داروخانه هاي فرعي .انبارها"));
    Button19 = makeButton(Panel4, "Button19", QStringLiteral("F3 گزارش موچودي .داروخانه .داروخانه هاي فرعي"));
    Button20 = makeButton(Panel4, "Button20", QStringLiteral("F4 گزارش موجودي.داروخانه.انبارها"));
    Button17 = makeButton(Panel4, "Button17", QStringLiteral("F9 بازگشت"));
    CheckBox1 = new QCheckBox(QStringLiteral("موجودي با بارکد"), Panel4);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    for (QWidget* w : {static_cast<QWidget*>(Button21), static_cast<QWidget*>(Button18), static_cast<QWidget*>(Button19),
                       static_cast<QWidget*>(Button20), static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(Button17)})
      v->addWidget(w);
    // The group and language choices sit in hidden boxes: "همه" and English.
    auto* groupBox = new QWidget(Panel4);
    auto* gl = new QHBoxLayout(groupBox);
    RadioButton1 = new QRadioButton(QStringLiteral("دارو"), groupBox);
    RadioButton2 = new QRadioButton(QStringLiteral("تجهيزات"), groupBox);
    RadioButton3 = new QRadioButton(QStringLiteral("لوازم آرايشي-بهداشتي"), groupBox);
    RadioButton4 = new QRadioButton(QStringLiteral("همه"), groupBox);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) gl->addWidget(r);
    // The default group. With the box hidden the user cannot change it, so StockReportClick()
    // falls through to the same text unless code checks another button.
    RadioButton4->setChecked(true);
    groupBox->hide();
    auto* langBox = new QWidget(Panel4);
    auto* ll = new QHBoxLayout(langBox);
    RadioButton5 = new QRadioButton(QStringLiteral("انگليسي"), langBox);
    RadioButton6 = new QRadioButton(QStringLiteral("فارسي"), langBox);
    ll->addWidget(RadioButton5);
    ll->addWidget(RadioButton6);
    RadioButton5->setChecked(true);
    langBox->hide();
    int n = 1;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6})
      r->setObjectName(QStringLiteral("RadioButton%1").arg(n++));
  }
  Panel4->hide();

  // Barcode panel.
  Panel9 = new QFrame(this);
  Panel9->setObjectName(QStringLiteral("Panel9"));
  Panel9->setFrameShape(QFrame::StyledPanel);
  {
    auto* g = new QGridLayout(Panel9);
    Edit28 = new QLineEdit(Panel9);
    Edit29 = new QLineEdit(Panel9);
    Edit30 = new QLineEdit(Panel9);
    Edit31 = new QLineEdit(Panel9);
    Edit32 = new QLineEdit(Panel9);
    const std::array<QLineEdit*, 5> entries = {Edit28, Edit29, Edit30, Edit31, Edit32};
    // The index ties three names together: k = 0 gives Edit28, DBEdit97 and BARCOD1, and k = 4
    // gives Edit32, DBEdit101 and BARCOD5.
    for (int k = 0; k < 5; ++k) {
      entries[k]->setObjectName(QStringLiteral("Edit%1").arg(28 + k));
      common::InstallField(entries[k], common::FieldKind::Latin, kGoodsFieldColour);
      entries[k]->installEventFilter(this);
      Label_BARCOD[k] = new QLabel(Panel9);
      Label_BARCOD[k]->setObjectName(QStringLiteral("LabelBARCOD%1").arg(k + 1));
      DBEdit97_101[k] = new common::DBEdit(Panel9);
      DBEdit97_101[k]->setObjectName(QStringLiteral("DBEdit%1").arg(97 + k));
      DBEdit97_101[k]->setDataSource(ADOQuery1, QStringLiteral("BARCOD%1").arg(k + 1));
      common::InstallField(DBEdit97_101[k], common::FieldKind::Latin, kGoodsFieldColour);
      g->addWidget(new QLabel(QString::number(k + 1), Panel9), k, 0);
      // The label and the data-aware field take the same cell. setEditing() shows the label while
      // browsing and the field while editing.
      g->addWidget(Label_BARCOD[k], k, 1);
      g->addWidget(DBEdit97_101[k], k, 1);
      g->addWidget(entries[k], k, 2);
    }
    Button35 = makeButton(Panel9, "Button35", QStringLiteral("بازگشت"));
    g->addWidget(Button35, 5, 0, 1, 3);
  }
  Panel9->hide();

  // Button row.
  auto* buttons = new QHBoxLayout;
  Button1 = makeButton(this, "Button1", QStringLiteral("F1 ثبت "));
  Button2 = makeButton(this, "Button2", QStringLiteral("F5 حذف نوشته ها "));
  Button3 = makeButton(this, "Button3", QStringLiteral("F3 حذف      "));
  Button4 = makeButton(this, "Button4", QStringLiteral("F6 ويرايش"));
  Button11 = makeButton(this, "Button11", QStringLiteral("F4 موجودي"));
  Button16 = makeButton(this, "Button16", QStringLiteral("F2 گزارش"));
  Button12 = makeButton(this, "Button12", QStringLiteral("F9 بازگشت"));
  Button22 = makeButton(this, "Button22", QStringLiteral("F7 كاردكس كالا براساس ميانگين موزون"));
  Button27 = makeButton(this, "Button27", QStringLiteral("قيمت "));
  Button28 = makeButton(this, "Button28", QStringLiteral("S"));
  Button29 = makeButton(this, "Button29", QStringLiteral("چاپ باركد"));
  Button30 = makeButton(this, "Button30", QStringLiteral(" توليدكننده"));
  Button31 = makeButton(this, "Button31", QStringLiteral("تنظيم سفارش خريد"));
  Button34 = makeButton(this, "Button34", QStringLiteral(" ثبت بارکد"));
  Button41 = makeButton(this, "Button41", QStringLiteral("-"));
  // The stock card and label printing open their own windows, which are not part of
  // this screen.
  for (QPushButton* b : {Button22, Button29}) b->setEnabled(false);
  Button5 = makeButton(this, "Button5", QStringLiteral("F1 ثبت ويرايش"));
  Button6 = makeButton(this, "Button6", QStringLiteral("سطراول"));
  Button7 = makeButton(this, "Button7", QStringLiteral("F10 سطربعد "));
  Button8 = makeButton(this, "Button8", QStringLiteral("F11 سطرقبل"));
  Button9 = makeButton(this, "Button9", QStringLiteral("سطر آخر"));
  Button10 = makeButton(this, "Button10", QStringLiteral("F9 انصراف"));
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", common::MoveButtons(this, QStringLiteral("Nav"), ADOQuery1));
  // These lists drive more than the layout: setEditing() and showDetails() show and hide the
  // buttons through them. A button missing from its list would stay visible in the wrong state.
  browseButtons_ = {Button1, Button2, Button3, Button11, Button16, Button22, Button12, Button4};
  editButtons_ = {Button5, Button6, Button7, Button8, Button9, Button10};
  // Two rows: the keys of the current state (browsing or editing), then the tools.
  for (QWidget* b : browseButtons_) buttons->addWidget(b);
  for (QWidget* b : editButtons_) buttons->addWidget(b);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {Button27, Button28, Button29, Button30, Button31, Button34, Button41}) {
    tools->addWidget(b);
    toolButtons_ << b;
  }
  tools->addStretch(1);
  tools->addWidget(DBNavigator1);
  toolButtons_ << DBNavigator1;
  // The tool buttons get no filter; eventFilter() has no key handling for them.
  for (QWidget* b : browseButtons_ + editButtons_) b->installEventFilter(this);
  outer->addLayout(buttons);
  outer->addLayout(tools);
}

void TForm2::wireSearches() {
  using goods::GoodsField;
  // Wraps a text signal so that the search runs only while browsing and with a text present. The
  // empty test also lets clearUpperPanel() wipe the fields without starting a search for each one,
  // and the editing test keeps a search from closing a dataset whose row is in edit.
  auto whenText = [this](auto* sender, auto signal, std::function<void(const QString&)> run) {
    connect(sender, signal, this, [this, run](const QString& t) {
      if (editing_ || t.isEmpty()) return;  // clearing a field keeps the last result
      run(t);
    });
  };
  // The upper panel's texts are written into a new item's row: each stops at its column's
  // width as typed or pasted.
  const std::pair<QLineEdit*, const char*> written[] = {
      {Edit1, "NAME1"}, {Edit3, "DOZ"},     {Edit2, "DOZ1"},  {Edit4, "NAME2"},
      {Edit5, "NAME3"}, {Edit9, "PRODUC"},  {Edit11, "DIVIS"}, {ComboBox7->lineEdit(), "FORM"},
      {ComboBox8->lineEdit(), "FORM1"},     {ComboBox2->lineEdit(), "ARTICL"},
      {ComboBox3->lineEdit(), "USABLE"}};
  // A combo box that is not editable has no line edit. ComboBox8 is built that way, so its entry
  // is null and is skipped.
  for (const auto& [field, column] : written)
    if (field) common::LimitToColumn(field, QStringLiteral("D"), QLatin1String(column));
  for (QLineEdit* e : {Edit1, Edit3, Edit4, Edit5, Edit9})
    whenText(e, &QLineEdit::textChanged, [this](const QString&) { searchCombined(false); });
  whenText(ComboBox7, &QComboBox::currentTextChanged, [this](const QString&) { searchCombined(false); });
  for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3})
    whenText(c, &QComboBox::currentTextChanged, [this](const QString&) { searchCombined(true); });
  // Typing in one of these fields searches by that field alone and ignores what stands in the
  // others, unlike searchCombined(), which gathers the panel.
  const std::pair<QLineEdit*, GoodsField> single[] = {
      {Edit6, GoodsField::Cod1},     {Edit7, GoodsField::Cod2},     {MaskEdit3, GoodsField::Cod5},
      {MaskEdit4, GoodsField::Cod6}, {MaskEdit5, GoodsField::Sale}, {MaskEdit6, GoodsField::Buy},
      {MaskEdit7, GoodsField::Sale1}};
  for (const auto& [field, kind] : single) {
    // A copy for the lambda to capture by value: kind refers into a local array that is gone by
    // the time the signal fires.
    const GoodsField k = kind;
    whenText(field, &QLineEdit::textChanged,
             [this, k](const QString& t) { runSearch(goods::FieldSearch(conn_->dialect(), k, t)); });
  }
  // Length limits: a text that reaches the limit empties the field.
  for (QLineEdit* e : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6, MaskEdit7, MaskEdit8,
                       static_cast<QLineEdit*>(DBEdit14), static_cast<QLineEdit*>(DBEdit4),
                       static_cast<QLineEdit*>(DBEdit24), static_cast<QLineEdit*>(DBEdit15),
                       static_cast<QLineEdit*>(DBEdit71), static_cast<QLineEdit*>(DBEdit18),
                       static_cast<QLineEdit*>(DBEdit16), static_cast<QLineEdit*>(DBEdit17)}) {
    // The limit is looked up by object name, so search fields and edit fields go through the same
    // loop without a table here.
    const int limit = goods::LengthLimit(e->objectName());
    // The field says why it emptied, and the keyboard stays in it.
    connect(e, &QLineEdit::textChanged, this, [this, e, limit](const QString& t) {
      if (goods::ApplyLengthLimit(t, limit) == t) return;
      e->clear();
      // The text also changes when the dataset moves to another row. Only the field that has the
      // keyboard explains itself, so moving through rows brings up no messages.
      if (e->hasFocus()) common::ShowMessage(this, goods::LengthLimitMessage(e->objectName()));
    });
    // The data-aware fields write the emptied text into the row as well.
    if (auto* db = qobject_cast<common::DBEdit*>(e))
      connect(e, &QLineEdit::textChanged, this, [this, db](const QString& t) {
        // clear() in the handler above emits textChanged again with an empty text, and that second
        // signal is the one that gets here. The state test keeps a mere change of row from writing
        // into the dataset.
        if (t.isEmpty() && editing_ && ADOQuery1->state() == db::Dataset::Edit) ADOQuery1->setValue(db->column(), QString());
      });
  }
  // The barcode search runs on Enter (eventFilter).
  connect(Button28, &QPushButton::clicked, this, [this] {
    if (!ADOQuery1->isOpen()) return;
    // Built from the last statement, so the same selection comes back in name order. runSearch()
    // then stores the sorted statement as the last one.
    runSearch(goods::SortedByName(conn_->dialect(), lastStatement_));
  });
}

void TForm2::wireEditFields() {
  // Fills what is not bound to the dataset: the expiry lists, the barcode labels and Edit22. With
  // no current row they are blanked, so nothing of the previous row stays on screen.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] {
    const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
    showExpiryOf(row ? ADOQuery1->text(QStringLiteral("DATAAN")) : QString());
    for (int k = 0; k < 5; ++k)
      Label_BARCOD[k]->setText(row ? ADOQuery1->text(QStringLiteral("BARCOD%1").arg(k + 1)) : QString());
    Edit22->setText(row ? ADOQuery1->text(QStringLiteral("COD2")) : QString());
  });
  // Keeps the three lists in step when DATAAN is changed within the same row. Edit22 is left alone
  // on purpose: a code typed there is not in the dataset yet and would be overwritten by the
  // stored one.
  connect(ADOQuery1, &db::Dataset::rowValuesChanged, this, [this] {
    if (ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0) showExpiryOf(ADOQuery1->text(QStringLiteral("DATAAN")));
  });

  // Expiry lists: a choice moves on; the third completes the date.
  connect(ComboBox4, &QComboBox::activated, this, [this] { ComboBox5->setFocus(); });
  connect(ComboBox5, &QComboBox::activated, this, [this] { ComboBox6->setFocus(); });
  // activated is emitted for a choice by the user, not for setCurrentIndex(), so filling the lists
  // from a row does not move the focus.
  connect(ComboBox6, &QComboBox::activated, this, [this] {
    expiryChosen();
    (editing_ ? static_cast<QWidget*>(DBEdit4) : static_cast<QWidget*>(MaskEdit7))->setFocus();
  });

  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
  connect(Button10, &QPushButton::clicked, this, &TForm2::Button10Click);
  connect(Button12, &QPushButton::clicked, this, &TForm2::Button12Click);
  // The argument is a code, not a distance: 0 is the first row, 1 the next, -1 the previous and 2
  // the last. moveAfterSaving() decodes it.
  connect(Button6, &QPushButton::clicked, this, [this] { moveWhileEditing(0); });
  connect(Button7, &QPushButton::clicked, this, [this] { moveWhileEditing(1); });
  connect(Button8, &QPushButton::clicked, this, [this] { moveWhileEditing(-1); });
  connect(Button9, &QPushButton::clicked, this, [this] { moveWhileEditing(2); });
  connect(Button11, &QPushButton::clicked, this, [this] {
    showDetails(true);
    Button13->setFocus();
  });
  connect(Button13, &QPushButton::clicked, this, [this] {
    showDetails(false);
    DBGrid1->setFocus();
  });
  connect(Button14, &QPushButton::clicked, this, [this] { common::Guarded(this, [&] { if (ADOQuery1->isOpen()) ADOQuery1->next(); }); });
  connect(Button15, &QPushButton::clicked, this, [this] { common::Guarded(this, [&] { if (ADOQuery1->isOpen()) ADOQuery1->prior(); }); });
  connect(Button16, &QPushButton::clicked, this, [this] { showOverlay(Panel4, Button21); });
  connect(Button17, &QPushButton::clicked, this, &TForm2::Button17Click);
  connect(Button21, &QPushButton::clicked, this, [this] { StockReportClick(QStringLiteral("Y")); });
  connect(Button18, &QPushButton::clicked, this, [this] { StockReportClick(QStringLiteral("T")); });
  connect(Button19, &QPushButton::clicked, this, [this] { StockReportClick(QStringLiteral("K")); });
  connect(Button20, &QPushButton::clicked, this, [this] { StockReportClick(QStringLiteral("Z")); });
  connect(Button34, &QPushButton::clicked, this, [this] { showOverlay(Panel9, Edit28); });
  connect(Button35, &QPushButton::clicked, this, [this] { Panel9->hide(); });
  connect(Button30, &QPushButton::clicked, this, &TForm2::openProducerList);
  connect(Button41, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
  // Reopens the producer list at each change of the filter text. An empty text is searched as
  // well, unlike in the goods search fields.
  connect(Edit40, &QLineEdit::textChanged, this, [this](const QString& t) {
    common::Guarded(this, [&] {
      goods::ProducerSearch(conn_->dialect(), t).applyTo(*ADOQuery5);
      ADOQuery5->open();
    });
  });
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TForm2::producerChosen);
  connect(DBGrid1, &QAbstractItemView::clicked, this, &TForm2::gridClicked);
}

void TForm2::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  auto click = [](QPushButton* b) { common::ClickButton(b); };
  // True in the plain state, where the keys act on the buttons under the grid. Panel9 is not
  // tested: its barcodes belong to the new item, so F1 still reaches Button1 while it is open.
  auto browsing = [this] { return !editing_ && !Panel4->isVisible() && !Panel2->isVisible(); };
  keys_->bindAction(Qt::Key_F1, [=, this] {
    if (editing_) click(Button5);
    else if (Panel4->isVisible()) click(Button21);
    else if (!Panel2->isVisible()) click(Button1);
  });
  // From browsing, F2 opens the report panel and at once runs the report of Button18, just as if
  // F2 had been pressed twice. While editing or with the details open it does nothing.
  keys_->bindAction(Qt::Key_F2, [=, this] {
    if (Panel4->isVisible()) {
      click(Button18);
    } else if (browsing()) {
      click(Button16);
      click(Button18);
    }
  });
  keys_->bindAction(Qt::Key_F3, [=, this] {
    if (browsing()) click(Button3);
  });
  keys_->bindAction(Qt::Key_F4, [=, this] {
    if (Panel4->isVisible()) click(Button20);
    else if (browsing()) click(Button11);
  });
  keys_->bindAction(Qt::Key_F5, [=, this] {
    if (browsing()) click(Button2);
  });
  keys_->bindAction(Qt::Key_F6, [=, this] {
    if (browsing()) click(Button4);
  });
  keys_->bindAction(Qt::Key_F7, [=, this] {
    if (Button22->isVisible()) click(Button22);
  });
  // Goes back one level at a time: first an open overlay, then the details panel, then the edit,
  // and only then the screen. With another order F9 could cancel an edit while a panel still
  // covers it.
  keys_->bindAction(Qt::Key_F9, [=, this] {
    if (closeOverlay()) return;
    if (Panel2->isVisible()) click(Button13);
    else if (editing_) click(Button10);
    else click(Button12);
  });
  keys_->bindAction(Qt::Key_F10, [=, this] {
    if (editing_) click(Button7);
    else if (Panel2->isVisible()) click(Button14);
  });
  keys_->bindAction(Qt::Key_F11, [=, this] {
    if (editing_) click(Button8);
    else if (Panel2->isVisible()) click(Button15);
  });
  // Key and modifier are joined into one integer, as bindAction() takes a single key value.
  keys_->bindAction(int(Qt::ControlModifier) | int(Qt::Key_Z), [this] { Action13Execute(); });
}

bool TForm2::pressKey(int key) { return keys_->press(key); }

// ---------------------------------------------------------------------------------------
// Keys and focus of the fields

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  // The first branch that knows the widget decides, so the order of the branches matters.
  // Returning true swallows the key; returning false hands it on to the widget.
  QWidget* w = qobject_cast<QWidget*>(watched);
  // A combo box's line edit stands for its combo box.
  if (w && qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
  if (!w) return QWidget::eventFilter(watched, event);

  if (event->type() == QEvent::FocusIn) {
    if (w == DBEdit15 || w == DBEdit18) {
      auto* e = static_cast<common::DBEdit*>(w);
      if (e->text().isEmpty() && editing_) {
        e->setText(QStringLiteral("0"));
        // The text goes into the row buffer as well as into the widget, because pendingChanges()
        // reads the buffer and not the widget.
        ADOQuery1->setValue(e->column(), QStringLiteral("0"));
      }
    }
    // Focus events are only watched. Swallowing one would leave the field without its cursor and
    // selection handling.
    return false;
  }
  if (event->type() == QEvent::FocusOut) {
    // Leaving a field: empty prices, minimums and codes of the row read "0".  The price
    // search fields keep what was typed, or nothing: an empty search searches nothing.
    for (common::DBEdit* e : {DBEdit15, DBEdit18, DBEdit71, DBEdit4, DBEdit14, DBEdit16, DBEdit17}) {
      // Applies only to a row really in edit. A minimum cleared by the user, for example, becomes
      // 0 in the buffer once the focus leaves, and pendingChanges() then compares that 0 with the
      // snapshot.
      if (w == e && editing_ && e->text().isEmpty() && ADOQuery1->state() == db::Dataset::Edit) {
        e->setText(QStringLiteral("0"));
        ADOQuery1->setValue(e->column(), QStringLiteral("0"));
      }
    }
    // Covers leaving the day list with Tab or the mouse, where neither the Enter branch nor
    // activated has to have run.
    if (w == ComboBox6) expiryChosen();
    // Leaving the producer list counts as choosing its current row. Going back to the filter
    // Edit40 is the exception, otherwise the search could not be refined.
    if (w == DBGrid2 && DBGrid2->isVisible() && QApplication::focusWidget() != Edit40) producerChosen();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* k = static_cast<QKeyEvent*>(event);

  // Fields that take digits only drop every other key.
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // Arrow keys and bare modifiers carry no text, and Ctrl combinations are shortcuts, so both
    // pass on to the branches below. A refused character ends here and never reaches the field.
    const goods::KeySet set = goods::FieldKeySet(e->objectName());
    if (set != goods::KeySet::Any && !k->text().isEmpty() && !(k->modifiers() & Qt::ControlModifier) &&
        !goods::AcceptsKey(set, k->text().at(0))) {
      // A minus is told, not dropped: these fields hold no negative figure.
      if (common::IsMinusSign(k->text().at(0)))
        common::ShowMessage(this, common::MinusRefusal(goods::FieldCaption(e->objectName())));
      return true;
    }
  }

  // Ctrl+Enter is kept apart from plain Enter: in the grid and the upper panel it starts editing,
  // where Enter alone registers or moves on.
  const bool enter = isEnterKey(k) && !(k->modifiers() & Qt::ControlModifier);
  const bool esc = k->key() == Qt::Key_Escape;

  // The goods grid.
  if (w == DBGrid1) {
    // Keys not named in this chain return false, so the arrows and paging still move through the
    // grid.
    if (enter) common::ClickButton(Button1);
    else if (esc) Button4->setFocus();
    else if (isCtrl(k, Qt::Key_Q)) MaskEdit2->setFocus();
    else if (isCtrl(k, Qt::Key_F)) common::ClickButton(Button2);
    else if (isCtrl(k, Qt::Key_J) || (isEnterKey(k) && (k->modifiers() & Qt::ControlModifier))) common::ClickButton(Button4);
    else if (isCtrl(k, Qt::Key_S)) common::ClickButton(Button11);
    else if (isCtrl(k, Qt::Key_D)) common::ClickButton(Button12);
    else return false;
    return true;
  }
  // The producer list.
  if (w == DBGrid2) {
    if (enter) {
      producerChosen();
      return true;
    }
    return false;
  }
  if (w == Edit40) {
    // Enter or Down moves from the filter into the list. The key is swallowed, so the same press
    // does not also choose a producer.
    if (enter || k->key() == Qt::Key_Down) {
      DBGrid2->setFocus();
      return true;
    }
    return false;
  }
  // Barcode entries of a new item.
  const std::array<QLineEdit*, 5> barcodes = {Edit28, Edit29, Edit30, Edit31, Edit32};
  for (int i = 0; i < 5; ++i) {
    if (w != barcodes[i]) continue;
    // Enter walks from Edit28 to Edit32 and then to Button35. Other keys are left to the entry,
    // which has to receive the typed characters.
    if (!enter) return false;
    (i < 4 ? static_cast<QWidget*>(barcodes[i + 1]) : static_cast<QWidget*>(Button35))->setFocus();
    return true;
  }

  // Edit fields while editing.
  if (editWidgets_.contains(w) || std::find(DBEdit97_101.begin(), DBEdit97_101.end(), w) != DBEdit97_101.end()) {
    // The Enter sequence while editing; each field hands the focus to its successor here. DBEdit1
    // and the five barcode fields are not in it, so Enter there is passed on. Esc does not cancel
    // in these fields: it clicks Button7, which saves the row and goes to the next one.
    const QList<QWidget*> order = {Edit22,      DBEdit3,  DBComboBox7, DBEdit5,  DBEdit6,  DBEdit7,  DBComboBox1,
                                   DBComboBox2, DBEdit9,  DBComboBox3, DBEdit11, DBEdit12, DBEdit13, DBEdit14,
                                   DBEdit4,     DBEdit16, DBEdit17,    DBEdit18, DBEdit71, DBEdit15, DBEdit24,
                                   DBEdit72};
    // Must come before the general Enter rule. DBEdit72 ends the sequence, so Enter saves there
    // instead of looking for a successor.
    if (w == DBEdit72 && (enter || isCtrl(k, Qt::Key_Q))) common::ClickButton(Button5);
    else if (w == DBEdit72 && isCtrl(k, Qt::Key_J)) common::ClickButton(Button10);
    else if (enter && w == DBEdit25) DBComboBox7->setFocus();
    else if (enter && w == DBComboBox4) DBEdit5->setFocus();
    else if (enter && order.contains(w)) order.value(order.indexOf(w) + 1, DBEdit72)->setFocus();
    else if (esc) common::ClickButton(Button7);
    else if (isCtrl(k, Qt::Key_Q)) common::ClickButton(Button5);
    else return false;
    return true;
  }
  // Esc on the edit buttons.
  if (esc && (w == Button5 || w == Button6 || w == Button8 || w == Button9)) {
    DBComboBox3->setFocus();
    return true;
  }

  // The expiry lists serve both states: Enter moves on from the year to the month, the
  // day and then the approved price (the minimum total while editing); from the year
  // and month lists any key moves on, after the list has taken it; Esc while browsing
  // goes to the grid.
  if (w == ComboBox4 || w == ComboBox5 || w == ComboBox6) {
    // The target depends on the state because MaskEdit7 is hidden while editing, and DBEdit4 while
    // browsing.
    if (enter) {
      if (w == ComboBox6) {
        expiryChosen();
        (editing_ ? static_cast<QWidget*>(DBEdit4) : static_cast<QWidget*>(MaskEdit7))->setFocus();
      } else {
        (w == ComboBox4 ? ComboBox5 : ComboBox6)->setFocus();
      }
      return true;
    }
    if (esc && !editing_) {
      DBGrid1->setFocus();
      return true;
    }
    // The day list is left out: it ends the date, and the keyboard stays there so that a two-digit
    // day can be typed.
    if (w != ComboBox6 && !k->text().isEmpty()) {
      QComboBox* next = w == ComboBox4 ? ComboBox5 : ComboBox6;
      // Runs once this key event has been handled, so the list still takes the key before losing
      // the focus. With next as context the call is dropped if the list is destroyed.
      QTimer::singleShot(0, next, [next] { next->setFocus(); });
    }
    return false;
  }

  // Upper panel while browsing.
  if (!searchWidgets_.contains(w)) return QWidget::eventFilter(watched, event);
  // The Ctrl shortcuts are tested before the branches for single fields, so they work in Edit17
  // and Edit20 too, where a key other than Enter is otherwise passed on.
  if (isCtrl(k, Qt::Key_X)) Button1->setFocus();
  else if (isCtrl(k, Qt::Key_F)) common::ClickButton(Button2);
  else if (isCtrl(k, Qt::Key_A)) {
    common::ClickButton(Button3);
  } else if (isCtrl(k, Qt::Key_J) || (isEnterKey(k) && (k->modifiers() & Qt::ControlModifier))) common::ClickButton(Button4);
  else if (isCtrl(k, Qt::Key_S)) common::ClickButton(Button11);
  else if (isCtrl(k, Qt::Key_D)) common::ClickButton(Button12);
  else if (w == Edit20 && isCtrl(k, Qt::Key_Q)) Edit3->setFocus();
  else if (w == Edit17) {
    if (!enter) return false;
    Edit17Enter();
  } else if (w == Edit20) {
    if (!enter) return false;
    common::ClickButton(Button1);
  } else if (enter) {
    // The Enter sequence while browsing. The expiry lists appear only as a target, since MaskEdit6
    // leads to ComboBox4 and the lists handle their own Enter above. ComboBox8 and Edit2 are
    // missing here and need the two rules below, because an unknown field gives index -1 + 1 = 0
    // and would jump to Edit6.
    const QList<QWidget*> order = {Edit6,     Edit7,     Edit3,     ComboBox7, Edit1,     Edit4,     Edit5,
                                   ComboBox1, ComboBox2, Edit9,     ComboBox3, Edit11,    Edit12,    Edit13,
                                   MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6, ComboBox4,
                                   ComboBox5, ComboBox6, MaskEdit7, MaskEdit8, Edit17};
    if (w == ComboBox8) Edit1->setFocus();
    else if (w == Edit2) ComboBox7->setFocus();
    else order.value(order.indexOf(w) + 1, Edit17)->setFocus();
  } else if (esc) {
    // Every field, the ceiling included, hands the focus to the (read-only) grid.
    DBGrid1->setFocus();
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// States

void TForm2::setEditing(bool on) {
  // Changes only the flag and what is visible, not the dataset. Callers put the row into edit
  // before switching on, and save or cancel it before switching off; otherwise flag and row state
  // would disagree.
  editing_ = on;
  for (QWidget* w : searchWidgets_) w->setVisible(!on);
  for (QWidget* w : editWidgets_) w->setVisible(on);
  for (QWidget* w : browseButtons_) w->setVisible(!on);
  for (QWidget* w : editButtons_) w->setVisible(on);
  DBNavigator1->setVisible(!on);
  for (int k = 0; k < 5; ++k) {
    DBEdit97_101[k]->setVisible(on);
    Label_BARCOD[k]->setVisible(!on);
  }
  // With the grid disabled the user cannot pick another row under an unsaved edit. Moving goes
  // through moveWhileEditing(), which saves first.
  DBGrid1->setEnabled(!on);
}

void TForm2::showDetails(bool on) {
  // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
  // the whole window is hidden, as it may be when openFromMainWindow() calls this before showing
  // it.
  if (on == !Panel2->isHidden()) return;
  if (on) sizeBeforeDetails_ = size();
  // The details panel shows the row alone: the upper panel, the grid and the buttons of
  // browsing give it their place.  What leaves goes first, so the window never holds both.
  if (!on) Panel2->hide();
  Panel1->setVisible(!on);
  DBGrid1->setVisible(!on);
  for (QWidget* w : browseButtons_ + toolButtons_) w->setVisible(!on);
  // The column name stays in the field, so the same call attaches and detaches. While detached,
  // the detail fields do not follow the row.
  for (common::DBEdit* e : detailEdits_) e->setDataSource(on ? ADOQuery1 : nullptr, e->column());
  if (on) Panel2->show();
  if (!on) {
    // The details may have made the window grow, so the earlier size is restored. A maximized
    // window is left as it is, and an invalid size means that none was stored.
    if (sizeBeforeDetails_.isValid() && !isMaximized() && size() != sizeBeforeDetails_) resize(sizeBeforeDetails_);
    sizeBeforeDetails_ = QSize();
  }
}

// Leaves Edit17 and the barcode entries alone, since a cancelled or saved edit comes through here
// too. Callers that start a new item clear those themselves.
void TForm2::clearUpperPanel() {
  for (QLineEdit* e : {Edit6, Edit7, Edit3, Edit1, Edit4, Edit5, Edit9, Edit11, Edit12, Edit13, MaskEdit1, MaskEdit2,
                       MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6, MaskEdit7, MaskEdit8, Edit2, Edit20})
    e->clear();
  for (QComboBox* c : {ComboBox7, ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox8}) {
    c->setCurrentIndex(0);
    // A typed text need not belong to an item. If the index is already 0, setCurrentIndex(0)
    // changes nothing and the text would stay, so it is emptied separately.
    if (c->isEditable()) c->setEditText(QString());
  }
}

// Saving passes true and closes the barcode panel; cancelling passes false and leaves it as it
// was. Either way the keyboard ends in the barcode search.
void TForm2::backToBrowsing(bool hideBarcodePanel) {
  setEditing(false);
  clearUpperPanel();
  if (hideBarcodePanel) Panel9->hide();
  Edit17->setFocus();
}

QList<QFrame*> TForm2::overlayPanels() const {
  // The one list of panels that exclude each other. The constructor places them by it,
  // showOverlay() hides by it and both ways of opening the screen close by it, so a new panel
  // belongs here and, with its back button, in closeOverlay().
  QList<QFrame*> panels{Panel4, Panel9};
  if (Upkeep) panels << Upkeep->Panel8 << Upkeep->Panel10 << Upkeep->Panel13 << Upkeep->Panel14;
  return panels;
}

void TForm2::showOverlay(QFrame* panel, QWidget* focus) {
  // The others go first, so that at most one panel lies over the grid and F9 has a single one to
  // close.
  for (QFrame* other : overlayPanels())
    if (other != panel) other->hide();
  panel->show();
  panel->raise();
  if (focus) focus->setFocus();
}

bool TForm2::closeOverlay() {
  const std::pair<QFrame*, QPushButton*> backs[] = {
      {Panel4, Button17}, {Panel9, Button35}, {Upkeep->Panel8, Upkeep->Button33}, {Upkeep->Panel14, Upkeep->Button71},
      {Upkeep->Panel13, Upkeep->Button60}, {Upkeep->Panel10, Upkeep->Button42}};
  for (const auto& [panel, back] : backs)
    if (!panel->isHidden()) {
      // Clicks the panel's own back button instead of hiding the panel, so whatever that button's
      // handler does on leaving happens for F9 as well.
      common::ClickButton(back);
      return true;
    }
  return false;
}

QRect TForm2::overlayRegion() const {
  const QRect grid = common::RegionOf(DBGrid1, this);
  // Normally the region runs from the top of the upper panel to the bottom of the grid. With the
  // upper panel hidden its position means nothing, so the grid's own top is used.
  const int top = Panel1->isHidden() ? grid.top() : common::RegionOf(Panel1, this).top();
  return QRect(QPoint(grid.left(), top), QPoint(grid.right(), grid.bottom()));
}

void TForm2::openFromMainWindow() {
  // A panel left open when the screen was last left closes with it.
  for (QFrame* p : overlayPanels()) p->hide();
  // An edit left open is cancelled, not saved. It has to end before Button2Click() clears the
  // panel and the screen returns to browsing.
  if (editing_) Button10Click();
  showDetails(false);  // the screen opens on its upper panel and grid
  // Forgets an earlier caller together with its return code, so that Button12Click() leads to the
  // main window and not to a screen that opened this one before.
  caller_ = nullptr;
  callerItem_ = -1;
  Edit41->setText(goods::kReturnToMain);
  Button2Click();
  Edit17->clear();
  // The grid takes the room a larger screen gives.
  showMaximized();
  raise();
  activateWindow();
  // Button2Click() left the focus on Edit3. This comes last so that the screen opens ready for a
  // barcode.
  Edit17->setFocus();
}

// Opens the screen for another screen's item. A negative cod1 means no item: no search runs and
// the earlier result stays. A null caller makes the screen return to the main window.
void TForm2::openForItem(goods::GoodsScreenCaller* caller, qint64 cod1, const QString& usable) {
  for (QFrame* p : overlayPanels()) p->hide();
  showDetails(false);
  showMaximized();
  activateWindow();
  raise();
  caller_ = caller;
  callerItem_ = cod1;
  // The caller's current item alone: its code matched exactly (a prefix would also bring
  // every code that starts with it).
  if (cod1 >= 0) runSearch(goods::OneItemSearch(conn_->dialect(), cod1, usable));
  Edit41->setText(caller ? caller->goodsReturnCode() : goods::kReturnToMain);
}

// ---------------------------------------------------------------------------------------
// Searches

void TForm2::runSearch(const goods::GoodsStatement& statement) {
  common::Guarded(this, [&] {
    ADOQuery1->close();
    statement.applyTo(*ADOQuery1);
    // Stored before open(), so that after a failed or later closed search Button4Click() can run
    // the same statement again.
    lastStatement_ = statement;
    ADOQuery1->open();
  });
}

void TForm2::showUsableGoods() {
  // A search closes ADOQuery1, and the row buffer of a running edit would go with it.
  if (editing_) return;
  runSearch(goods::UsableGoods());
  // runSearch() handles its own failure, so the dataset may still be closed here and is tested
  // before the move.
  common::Guarded(this, [&] {
    if (ADOQuery1->isOpen()) ADOQuery1->last();
  });
}

void TForm2::searchCombined(bool withCod5) {
  // Gathers the texts of the upper panel, so that a change in one field narrows by the others as
  // well. The five-digit code joins only when the change came from the group, condition or
  // usability list; the text fields and ComboBox7 pass false.
  goods::GoodsFilter f;
  f.form = ComboBox7->currentText();
  f.name1 = Edit1->text();
  f.doz = Edit3->text();
  f.name2 = Edit4->text();
  f.name3 = Edit5->text();
  f.cod1 = Edit6->text();
  f.cod2 = Edit7->text();
  f.articl = ComboBox2->currentText();
  f.produc = Edit9->text();
  f.usable = ComboBox3->currentText();
  f.grohka = ComboBox1->currentText();
  if (withCod5) f.cod5 = MaskEdit3->text();
  runSearch(goods::CombinedSearch(conn_->dialect(), f));
}

void TForm2::Edit17Enter() {
  if (Edit17->text().isEmpty()) return;
  // The shortened code is written back, so the field shows what is really searched. Edit17 has no
  // search on its text signal, so this starts nothing.
  const QString code = goods::CutBarcode(Edit17->text());
  if (code != Edit17->text()) Edit17->setText(code);
  if (!goods::IsSearchableBarcode(code)) return;  // the grid keeps its result
  common::Guarded(this, [&] {
    const int slot = goods::FindBarcodeSlot(*conn_, code);
    if (slot == 0) {
      // Slot 0 is treated as not found and the grid is emptied. lastStatement_ still holds the
      // earlier search, which Button4Click() would open again.
      ADOQuery1->close();
      return;
    }
    runSearch(goods::BarcodeSlotSearch(slot, code));
  });
}

void TForm2::gridClicked() {
  // Outside mark mode a click merely selects the row. In mark mode the mark is written straight to
  // the database, and refresh() brings the new state into the grid.
  if (!markMode_ || !ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return;
  common::Guarded(this, [&] {
    goods::ToggleGoodsMark(*conn_, ADOQuery1->value(QStringLiteral("COD1")).toLongLong());
    ADOQuery1->refresh();
  });
}

// ---------------------------------------------------------------------------------------
// Expiry lists

void TForm2::showExpiryOf(const QString& dataan) {
  const goods::ExpiryParts p = goods::SplitExpiry(dataan);
  // Filling the lists is not a choice by the user, so their signals stay off until the blockers go
  // out of scope.
  const QSignalBlocker b4(ComboBox4), b5(ComboBox5), b6(ComboBox6);
  // findText() gives -1 for a value the list does not have; qMax turns that into 0, the blank
  // entry. An empty or unknown date thus shows as no choice.
  ComboBox4->setCurrentIndex(qMax(0, ComboBox4->findText(p.year)));
  ComboBox5->setCurrentIndex(qMax(0, ComboBox5->findText(p.month)));
  ComboBox6->setCurrentIndex(qMax(0, ComboBox6->findText(p.day)));
}

void TForm2::expiryChosen() {
  const QString digits =
      goods::ExpiryDigits(ComboBox4->currentText(), ComboBox5->currentText(), ComboBox6->currentText());
  // An empty result means that the three lists do not make a date yet; Edit20 and the row keep
  // what they had.
  if (digits.isEmpty()) return;
  // Edit20 is what newItemFields() reads for the expiry, so the lists reach a new item only
  // through it. While editing, the row's DATAAN is set as well.
  Edit20->setText(digits);
  if (editing_ && ADOQuery1->state() == db::Dataset::Edit) ADOQuery1->setValue(QStringLiteral("DATAAN"), digits);
}

// ---------------------------------------------------------------------------------------
// New item

goods::NewGoodsItem TForm2::newItemFields() const {
  // Copies the texts as typed, without converting them; CheckNewItem() judges the figures. Edit6,
  // Edit7 and MaskEdit6 are not read, so codes and a purchase price typed there serve the search
  // and do not reach the new item.
  goods::NewGoodsItem it;
  it.name1 = Edit1->text();
  it.form = ComboBox7->currentText();
  it.doz = Edit3->text();
  it.form1 = ComboBox8->currentText();
  it.doz1 = Edit2->text();
  it.name2 = Edit4->text();
  it.name3 = Edit5->text();
  it.articl = ComboBox2->currentText();
  it.produc = Edit9->text();
  it.usable = ComboBox3->currentText();
  it.divis = Edit11->text();
  it.cabin = Edit12->text();
  it.stage = Edit13->text();
  it.mindur = MaskEdit1->text();
  it.mintot = MaskEdit2->text();
  it.cod5 = MaskEdit3->text();
  it.cod6 = MaskEdit4->text();
  it.sale = MaskEdit5->text();
  it.sale1 = MaskEdit7->text();
  it.dataan = Edit20->text();
  it.grohka = ComboBox1->currentText();
  it.masraf = MaskEdit8->text();
  it.barcodes = {Edit28->text(), Edit29->text(), Edit30->text(), Edit31->text(), Edit32->text()};
  return it;
}

void TForm2::Button1Click() {
  // Checked before the question, so the user is not asked to confirm an item that would be turned
  // away. Nothing is written here; the insert waits for ConfirmRegistration().
  const goods::NewItemCheck check = goods::CheckNewItem(newItemFields());
  switch (check.problem) {
    case goods::NewItemProblem::None:
      break;
    case goods::NewItemProblem::DashName:
      Edit1->setFocus();
      return;
    case goods::NewItemProblem::BadNumber: {
      // A field that holds no number: back to it, nothing is registered.
      const QHash<QString, QWidget*> fields = {{"MINDUR", MaskEdit1}, {"MINTOT", MaskEdit2}, {"MASRAF", MaskEdit8},
                                               {"SALE", MaskEdit5},   {"SALE1", MaskEdit7},  {"COD5", MaskEdit3},
                                               {"COD6", MaskEdit4}};
      // value() gives null for a column that is not in the table; the method then returns without
      // moving the focus.
      if (QWidget* f = fields.value(check.column)) f->setFocus();
      return;
    }
    default:
      return;  // no group, condition or name: nothing happens
  }
  // The question window is made once and used again, so its two answers are set before it is shown
  // each time.
  if (!Form4) Form4 = new TForm4;
  Form4->onFirst([this] { ConfirmRegistration(); });
  Form4->onSecond([this] { CancelRegistration(); });
  Form4->showFor(this);
}

void TForm2::CancelRegistration() { Edit17->setFocus(); }

void TForm2::ConfirmRegistration() {
  // Must come before newItemFields() is read again below, since the item is built from these
  // fields and would otherwise carry the uncut codes.
  for (QLineEdit* e : {Edit28, Edit29, Edit30, Edit31, Edit32})
    if (e->text().size() > goods::kBarcodeMaxLength) e->setText(goods::CutBarcode(e->text()));
  goods::RegisterResult result;
  // The fields are read anew here, so what counts is their content when the question is answered.
  // On a failure they stay filled and the user can try again.
  if (!common::Guarded(this, [&] { result = goods::RegisterNewGoods(*conn_, newItemFields()); })) return;
  // Not inserted, though nothing failed: Form7 is shown and its answer leads back to Edit3. The
  // typed item stays in the panel to be changed.
  if (!result.inserted) {
    if (!Form7) Form7 = new TForm7;
    Form7->onFirst([this] { Edit3->setFocus(); });
    Form7->showFor(this);
    return;
  }
  clearUpperPanel();
  for (QLineEdit* e : {Edit28, Edit29, Edit30, Edit31, Edit32, Edit17}) e->clear();
  // By now the panel is empty, and clearing it has started no search, so this load is the one that
  // fills the grid.
  runSearch(goods::AllGoods());
  common::Guarded(this, [&] { ADOQuery1->last(); });
  Panel9->hide();
  Edit17->setFocus();
}

// Clears the barcode entries and the barcode search too, which clearUpperPanel() leaves alone. The
// result in the grid stays, because emptied fields do not search.
void TForm2::Button2Click() {
  clearUpperPanel();
  for (QLineEdit* e : {Edit17, Edit28, Edit29, Edit30, Edit31, Edit32}) e->clear();
  Edit3->setFocus();
}

// ---------------------------------------------------------------------------------------
// Editing

QLineEdit* TForm2::priceField(const QString& column) const {
  // Every column other than SALE1 gives the field of SALE, so callers should pass one of these
  // two.
  return column == QLatin1String("SALE1") ? static_cast<QLineEdit*>(DBEdit15) : static_cast<QLineEdit*>(DBEdit18);
}

void TForm2::Button4Click() {
  if (editing_) return;
  bool ok = common::Guarded(this, [&] {
    if (!ADOQuery1->isOpen()) {
      // Leaving the screen closes the dataset but keeps the last statement, so editing can reopen
      // the same list. If nothing was ever searched, the whole goods list is used.
      if (lastStatement_.sql.isEmpty()) lastStatement_ = goods::AllGoods();
      runSearch(lastStatement_);
    }
  });
  if (!ok || !ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return;
  // The snapshot is taken before edit(), from the row as loaded. It is kept as text through
  // ValueText(), the form in which pendingChanges() compares, so that a number and its text do not
  // count as different.
  editStart_.clear();
  for (const QString& c : goods::EditableGoodsColumns())
    editStart_.insert(c, goods::ValueText(ADOQuery1->value(c)));
  Edit22->setText(ADOQuery1->text(QStringLiteral("COD2")));
  // The screen switches over only after the dataset accepted the edit; on a failure it stays in
  // browsing with the message shown.
  if (!common::Guarded(this, [&] { ADOQuery1->edit(); })) return;
  setEditing(true);
  showExpiryOf(ADOQuery1->text(QStringLiteral("DATAAN")));
  DBComboBox7->setFocus();
}

// Lists only the columns whose text differs from the snapshot. If SALE went from 1200 to 1500, the
// map holds SALE with 1500; typing 1200 again removes it. Outside an edit, or without a row, the
// map is empty.
QVariantMap TForm2::pendingChanges() const {
  QVariantMap changes;
  if (!editing_ || !ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return changes;
  for (const QString& c : goods::EditableGoodsColumns()) {
    // COD2 comes from Edit22, because what is typed there never enters the row buffer.
    const QString now = c == QLatin1String("COD2") ? Edit22->text() : goods::ValueText(ADOQuery1->value(c));
    if (now != editStart_.value(c).toString()) changes.insert(c, now);
  }
  return changes;
}

// Saves the row being edited (its price changes logged with it).  False when the save
// was refused; the row then stays in edit.
static bool saveEditedRow(TForm2* form, QVariantMap changes) {
  db::Dataset* ds = form->ADOQuery1;
  // Read from the dataset before cancel() and refresh() below, which may change the current
  // values.
  const qint64 cod1 = ds->value(QStringLiteral("COD1")).toLongLong();
  // Has to be taken before the save: ShowFailure() is given the count as it stood before anything
  // was written.
  const quint64 writesBefore = db::WritesKept();
  try {
    // Only over the row as the user saw it: another workstation's change is not overwritten.
    goods::SaveGoodsEdit(*form->connection(), cod1, changes, form->editStart());
  } catch (const goods::InvalidGoodsEdit& e) {
    common::ShowMessage(form, kInvalidValue);
    return false;
  } catch (const db::DbError& e) {
    common::ShowFailure(form, e, writesBefore);
    return false;
  }
  // The dataset's own buffer is dropped; the saved row is read back.
  ds->cancel();
  // The save has already succeeded at this point. A failed reload shows its message, but the
  // method still returns true, since false would keep the user in an edit that is already stored.
  common::Guarded(form, [&] { ds->refresh(); });
  return true;
}

void TForm2::Button5Click() {
  if (!editing_) return;
  askBeforeZeroApprovedPrice([this] {
    // This may run later, after a question was answered, so the state is tested again and the
    // changes are collected anew instead of being carried over from the click.
    if (!editing_ || !saveEditedRow(this, pendingChanges())) return;
    backToBrowsing(true);
  });
}

void TForm2::askBeforeZeroApprovedPrice(std::function<void()> save) {
  const QVariantMap changes = pendingChanges();
  // In the usual case no question is needed and save() runs before this method returns. Otherwise
  // the save hangs on the answer, so callers must not assume that it is done.
  if (!goods::ZeroesApprovedPrice(changes, editStart_)) {
    save();
    return;
  }
  // Replacing a stored approved price with 0 is asked first; "خير" keeps the row in edit
  // with the keyboard on the price.
  const QString before = common::FormatRials(editStart_.value(QStringLiteral("SALE1")).toString().toLongLong());
  // No is the default answer, so a hasty Enter does not put 0 in place of the stored price.
  common::AskYesNo(this, goods::kZeroApprovedPriceQuestion.arg(before), common::DefaultAnswer::No, std::move(save),
                   [this] { DBEdit15->setFocus(); });
}

void TForm2::Button10Click() {
  if (!editing_) return;
  // The row buffer is dropped before the state changes; nothing was sent to the database while
  // typing, so nothing else needs undoing.
  ADOQuery1->cancel();
  backToBrowsing(false);
}

// Goes through the same question as Button5Click(), because moving also saves. If the user
// declines, the move is dropped too and the row stays in edit.
void TForm2::moveWhileEditing(int where) {
  if (!editing_) return;
  askBeforeZeroApprovedPrice([this, where] { moveAfterSaving(where); });
}

void TForm2::moveAfterSaving(int where) {
  if (!editing_) return;
  // Moving saves the row being left.
  if (!saveEditedRow(this, pendingChanges())) return;
  // The screen stays in the edit state throughout; only the row changes. saveEditedRow() took the
  // dataset out of edit, which is why the move is possible here.
  common::Guarded(this, [&] {
    if (where == 0) ADOQuery1->first();
    else if (where == 1) ADOQuery1->next();
    else if (where == -1) ADOQuery1->prior();
    else ADOQuery1->last();
    // The new snapshot must come after the move. Kept from the old row, it would make every column
    // that differs between the two rows look like a change by the user.
    editStart_.clear();
    for (const QString& c : goods::EditableGoodsColumns())
      editStart_.insert(c, goods::ValueText(ADOQuery1->value(c)));
    Edit22->setText(ADOQuery1->text(QStringLiteral("COD2")));
    // Last, so that the snapshot and Edit22 hold the stored values of the new row before typing
    // can alter its buffer.
    ADOQuery1->edit();
  });
}

// ---------------------------------------------------------------------------------------
// Back to the calling screen

void TForm2::handBack() {
  // Button5Click() leaves the edit state only when the row was stored. After a refused save, or
  // while the question about the price is not answered with yes, editing_ is still true and the
  // next line stays on the screen.
  if (editing_) Button5Click();
  if (editing_) return;  // the save was refused: stay
  goods::GoodsScreenCaller* caller = caller_;
  // The item goes back only if the caller still has a current one and this screen was opened with
  // a code. Otherwise the caller is merely shown again.
  if (caller && caller->hasCurrentGoods() && callerItem_ >= 0) {
    goods::GoodsRecord row;
    common::Guarded(this, [&] {
      // Read from the database and not from the grid, which may show another row or other results
      // by now. If the item is not found, the caller gets an empty record.
      if (auto r = goods::ReadGoods(*conn_, callerItem_)) row = *r;
    });
    caller->goodsReturned(row);
  }
  // The state is reset before the caller is shown, which is why the pointer was copied to a local
  // variable. A later F9 cannot hand back to the same caller twice.
  Edit41->setText(goods::kReturnToMain);
  caller_ = nullptr;
  callerItem_ = -1;
  hide();
  if (caller) caller->showCaller();
}

void TForm2::Button12Click() {
  // Both the code and the pointer must be there. With a return code but no caller, the method goes
  // on to the main window.
  const QString code = Edit41->text();
  if ((code == goods::kReturnToDispensing || code == goods::kReturnToPurchase) && caller_) {
    handBack();
    return;
  }
  // Closing drops the rows but not lastStatement_, from which Button4Click() can reopen them.
  ADOQuery1->close();
  hide();
  if (QWidget* main = common::MainWindow()) main->show();
}

void TForm2::Action13Execute() {
  // Unlike Button12Click(), Ctrl+Z does nothing when no other screen is waiting.
  const QString code = Edit41->text();
  if ((code == goods::kReturnToDispensing || code == goods::kReturnToPurchase) && caller_) handBack();
}

// ---------------------------------------------------------------------------------------
// Stock lists and the producer list

void TForm2::Button17Click() { Panel4->hide(); }

void TForm2::StockReportClick(const QString& code) {
  // The code names the list: Y, T, K and Z come from Button21, Button18, Button19 and Button20. It
  // is kept in Edit8 and also handed to the viewer.
  Edit8->setText(code);
  QString group = QStringLiteral("همه");
  if (RadioButton1->isChecked()) group = QStringLiteral("دارو");
  else if (RadioButton2->isChecked()) group = QStringLiteral("تجهيزات");
  else if (RadioButton3->isChecked()) group = QStringLiteral("لوازم آرايشي-بهداشتي");
  Edit18->setText(group);
  const common::SessionState& s = common::Session();
  const bool staged = common::Guarded(this, [&] {
    // The header is staged under the user's id. The date is the session's day, or the calendar's
    // when the session has none.
    db::StagePrintHeader(*conn_, QString::fromLatin1(goods::kStockListStaging), s.userId,
                         {{QStringLiteral("NBE"), s.pharmacyName},
                          {QStringLiteral("TAREHG"), s.today.isEmpty() ? common::ShamsiToday() : s.today},
                          {QStringLiteral("GROHKA"), group}});
  });
  // The viewer is called only after the header is stored, since a failed staging would leave it
  // without the header meant for this list.
  if (staged && g_reportViewer) g_reportViewer(this, code);
}

void TForm2::openProducerList() {
  // Clearing a field that is already empty emits no textChanged, so the handler in
  // wireEditFields() cannot be relied on to load the list; it is opened explicitly below.
  Edit40->clear();
  Edit40->show();
  DBGrid2->show();
  common::Guarded(this, [&] {
    goods::ProducerSearch(conn_->dialect(), QString()).applyTo(*ADOQuery5);
    ADOQuery5->open();
  });
  Edit40->setFocus();
}

void TForm2::producerChosen() {
  // Enter, a double click and the loss of focus all lead here, and one choice can cause more than
  // one of them. Once the list is hidden, a further call ends at this test.
  if (!DBGrid2->isVisible()) return;
  // The name must be read before ADOQuery5 is closed below. Without a current row it is empty, and
  // the list then closes without changing anything.
  const QString name = ADOQuery5->isOpen() && ADOQuery5->recNo() >= 0 ? ADOQuery5->text(QStringLiteral("NUME")) : QString();
  Edit40->hide();
  DBGrid2->hide();
  ADOQuery5->close();
  if (name.isEmpty()) return;
  if (editing_ && ADOQuery1->state() == db::Dataset::Edit) {
    ADOQuery1->setValue(QStringLiteral("PRODUC"), name);
    DBEdit9->setFocus();
  } else {
    // While browsing, this text change starts the combined search, so choosing a producer filters
    // the grid at once.
    Edit9->setText(name);
    Edit9->setFocus();
  }
}
