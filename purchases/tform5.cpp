/*
 * Runs the purchase invoice screen from header to registration. The reference number unlocks the
 * goods search, the search loads a goods item into current_, and the entry row turns it into a
 * line written at once to the operator's work lines. reloadLines reads these back into the grid
 * and into shown_, from which the totals and registerInvoice work. Enter, Esc and focus changes of
 * the fields pass through eventFilter, where leaving a field runs its calculation, so moving the
 * focus is part of the computation. Function keys go through keys_ and click whichever button is
 * visible, so button visibility carries the mode.
 */
#include "purchases/tform5.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "till/accounts/supplier_list.h"
#include "till/accounts/core/ledger.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "common/db_controls.h"
#include "common/window_owner.h"
#include "common/message_window.h"
#include "common/overlay_panel.h"
#include "common/refused_digit.h"
#include "common/settle_field.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "goods/core/price_log.h"
#include "goods/tform2.h"
#include "purchases/core/purchase_search.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "purchases/tform79.h"

TForm5* Form5 = nullptr;

using namespace purchases;

namespace {

const QColor kLineFieldColour(228, 241, 224);
const QColor kHeaderColour(173, 197, 220);
// The two text colours tell where the sale coefficient came from: blue when salePriceLeft derived
// it from the prices, dark red when the operator typed it or it is empty.
const QColor kComputedColour(0, 128, 255);
const QColor kTypedColour(128, 0, 0);
const QColor kInsuredColour(188, 211, 194);
const QColor kNonInsuredColour(255, 0, 0);
// The collapsed height doubles as the mark of the state: collapseGoodsList expands only a list
// that is exactly this high, so a second expansion changes nothing. The other constant is an upper
// limit, not a height that is sure to be reached.
constexpr int kListCollapsed = 92;
constexpr int kListExpanded = 615;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QLabel* Caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// The main keyboard and the numeric pad send different key codes for Enter; the fields treat both
// alike.
bool IsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Keys a numeric field keeps: digits (and "." where decimals are allowed), the editing
// keys and Enter/Esc; every other typed character is dropped.
bool DropsKey(const QKeyEvent* k, bool decimals) {
  // Arrows and function keys carry no text and pass, as do Ctrl combinations such as paste.
  // Characters below 32, like Backspace (8) and Enter (13), pass too, and so does the space. Of
  // the rest, "7" is kept, "." only where decimals are allowed, and "a" is dropped. A digit
  // outside ASCII would be dropped here, which is why eventFilter converts it first.
  const QString t = k->text();
  if (t.isEmpty() || k->modifiers() & Qt::ControlModifier) return false;
  const QChar c = t.at(0);
  if (c.isDigit() && c.unicode() < 128) return false;
  if (decimals && c == QLatin1Char('.')) return false;
  return c.unicode() >= 32 && c != QLatin1Char(' ');
}

void SetColour(QWidget* w, const QColor& text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, text);
  w->setPalette(p);
}


}  // namespace

TForm5::TForm5(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form5"));
  common::MarkDocumentWindow(this);  // purchase invoices
  common::DeclareTypedLine(this, {[this] { return lineTyped(); }, [this] { return enterTypedLine(); }});
  // A tool window: its caption is its only frame control, the way out is F9.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString(161, QLatin1Char(' ')) + QStringLiteral("***  فاکتور خريد  ***"));
  // Two datasets drive the two grids: ADOQuery1 holds the goods found by the search, ADOQuery3 the
  // operator's lines. Both are children of the form and are deleted with it.
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  // Read by pages of keys: a letter typed lists thousands of goods, the screen shows a few.
  ADOQuery1->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  ADOQuery3 = new db::Dataset(conn_, this);
  ADOQuery3->setObjectName(QStringLiteral("ADOQuery3"));
  ADOQuery3->setKeyTable(QStringLiteral("FA"), QStringLiteral("RID"));
  // build() has to come first: the wire functions connect the widgets it creates, and wireTotals
  // asks numericCaption for captions, which compares the member pointers.
  build();
  wireHeader();
  wireSearch();
  wireEntryRow();
  wireTotals();
  wireKeys();
  // The header mode until the reference number and the supplier are given.
  for (QPushButton* b : {Button3, Button7, Button8}) b->hide();
  // Disabling a panel disables the fields inside it. headerEntered gives back the search and the
  // entry row; the totals panel waits until there are lines.
  for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel3, Panel4}) w->setEnabled(false);
  resize(800, 560);
  common::ScaleFormToScreen(this);
  // Measured after the scaling, so that the pharmacy's name fits in the font the combo ends up
  // with.
  ComboBox1->setMinimumWidth(ComboBox1->fontMetrics().horizontalAdvance(kPharmacyName) + 48);
  // registerInvoice takes the invoice's time from Edit11, so the stored time is that of the last
  // tick, up to about a second old. The timer is a child of the form and stops with it.
  auto* clock = new QTimer(this);
  connect(clock, &QTimer::timeout, this, [this] { Edit11->setText(QTime::currentTime().toString("hh:mm:ss")); });
  clock->start(1000);
}

// The form may also be deleted by its parent, without DestroyPurchaseWindows. Resetting the global
// here keeps it from pointing to a deleted form; the comparison leaves it alone when another
// instance holds it.
TForm5::~TForm5() {
  if (Form5 == this) Form5 = nullptr;
}

// ---------------------------------------------------------------------------------------
// Construction

void TForm5::build() {
  // The sections are stacked in the order the operator works through them. The overlays come last,
  // because their panels are placed over sections that must exist by then.
  common::ApplyFormStyle(this, 9, true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(3);
  buildHeader(this);
  outer->addWidget(Panel2);
  buildSearch(this);
  outer->addWidget(Panel1);
  outer->addWidget(DBGrid1);
  buildEntryRow(this);
  outer->addWidget(Panel3);
  // The lines grid is created after the goods list, although buildSearch already calls
  // collapseGoodsList, which therefore tests for it. Its stretch factor of 1 gives it the spare
  // height of the window, and the part above its minimum of 80 is what the goods list borrows when
  // it expands.
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery3, {{"RADEF", QStringLiteral("رديف")},
                                     {"NAME1", QStringLiteral("نام تجاري کالا")},
                                     {"FORM", QStringLiteral("شکل کالا")},
                                     {"DOZ", QStringLiteral("دوزکالا")},
                                     {"NAMBER", QStringLiteral("تعداد")},
                                     {"BUYUNI", QStringLiteral("بهاءخريدواحد")},
                                     {"BUYTOT", QStringLiteral("بهاءخريدکل")},
                                     {"SALEUNI", QStringLiteral("بهاءفروش واحد")},
                                     {"DATAAN", QStringLiteral("تاريخ انقضاء")},
                                     {"ANTGAL", QStringLiteral("انتقال")}});
  DBGrid2->setMinimumHeight(80);
  outer->addWidget(DBGrid2, 1);
  buildTotals(this);
  outer->addWidget(Panel4);

  Panel5 = new QFrame(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  auto* buttons = new QHBoxLayout(Panel5);
  buttons->setContentsMargins(2, 2, 2, 2);
  // On this panel F1 is shared by Button3, Button7 and Button12, and F9 by Button2, Button8 and
  // Button14. The key handlers click the first visible one in a fixed order, so showing or hiding
  // a button changes what its key does.
  Button3 = MakeButton(Panel5, "Button3", QStringLiteral("F1 ثبت فاکتور"));
  Button7 = MakeButton(Panel5, "Button7", QStringLiteral("F1 ثبت حذف"));
  Button6 = MakeButton(Panel5, "Button6", QStringLiteral("F3 حذف رديف"));
  Button8 = MakeButton(Panel5, "Button8", QStringLiteral("انصراف از حذفF9"));
  Button2 = MakeButton(Panel5, "Button2", QStringLiteral("F9 انصراف"));
  Button9 = MakeButton(Panel5, "Button9", QStringLiteral("F5 جستجو"));
  Button12 = MakeButton(Panel5, "Button12", QStringLiteral("F1 ثبت ويرايش فاکتور"));
  Button14 = MakeButton(Panel5, "Button14", QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button3, Button12, Button7, Button6, Button8, Button2, Button9, Button14}) buttons->addWidget(b);
  for (QPushButton* b : {Button12, Button14}) b->hide();
  Button24 = MakeButton(Panel5, "Button24", QStringLiteral("F2 چاپ فاکتور"));
  Button1 = MakeButton(Panel5, "Button1", QStringLiteral("F2 چاپ فاکتور"));
  Button23 = MakeButton(Panel5, "Button23", QStringLiteral("F4"));
  Button18 = MakeButton(Panel5, "Button18", QStringLiteral("F4"));
  for (QPushButton* b : {Button24, Button1, Button23, Button18}) buttons->addWidget(b);
  buttons->addStretch(1);
  outer->addWidget(Panel5);
  buildOverlays();
  buildPrints();
  buildStored();
}

void TForm5::buildHeader(QWidget* parent) {
  Panel2 = new QFrame(parent);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setAutoFillBackground(true);
  QPalette p = Panel2->palette();
  p.setColor(QPalette::Window, kHeaderColour);
  Panel2->setPalette(p);
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(4, 2, 4, 2);
  // Each field of the header is made here so that the form's event filter is on it; without the
  // filter Enter would not move on and leaving the field would go unnoticed. The width is that of
  // the given number of digits plus 12 pixels.
  auto field = [&](const char* name, common::FieldKind kind, int chars) {
    auto* e = new QLineEdit(Panel2);
    e->setObjectName(QLatin1String(name));
    common::InstallField(e, kind, common::kDocumentFieldColour);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('9')) * chars + 12);
    e->installEventFilter(this);
    return e;
  };
  Edit10 = field("Edit10", common::FieldKind::Latin, 8);
  Edit58 = field("Edit58", common::FieldKind::Latin, 4);
  Button22 = MakeButton(Panel2, "Button22", QStringLiteral(":نام فروشنده"));
  Edit9 = field("Edit9", common::FieldKind::Persian, 12);
  Edit10->setMaxLength(kMaxHeaderText);  // the ledger keeps it too
  Edit9->setMaxLength(kMaxSupplierText);
  Edit18 = field("Edit18", common::FieldKind::Latin, 6);
  Edit18->setReadOnly(true);
  Edit8 = field("Edit8", common::FieldKind::Persian, 10);
  Edit8->setReadOnly(true);
  Edit11 = field("Edit11", common::FieldKind::Latin, 8);
  Edit11->setReadOnly(true);
  Edit12 = field("Edit12", common::FieldKind::Latin, 10);
  Edit26 = field("Edit26", common::FieldKind::Latin, 8);
  Edit27 = field("Edit27", common::FieldKind::Persian, 12);
  Edit26->setMaxLength(kMaxHeaderText);
  Edit27->setMaxLength(kMaxSupplierText);
  Edit25 = field("Edit25", common::FieldKind::Persian, 10);
  Edit22 = field("Edit22", common::FieldKind::Latin, 8);
  Edit16 = field("Edit16", common::FieldKind::Latin, 10);
  for (QLineEdit* e : {Edit25, Edit22, Edit16}) e->setReadOnly(true);
  // Hidden while a new invoice is entered. Edit26 and Edit27 carry the same length limits as
  // Edit10 and Edit9, beside which they stand, so either pair accepts the same texts.
  for (QLineEdit* e : {Edit26, Edit27, Edit25, Edit22, Edit16}) e->hide();
  row->addWidget(new QLabel(QStringLiteral(":شماره فاکتور مرجع"), Panel2));
  row->addWidget(Edit10);
  row->addWidget(Edit26);
  row->addWidget(Edit58);
  row->addWidget(Button22);
  row->addWidget(Edit9, 1);
  row->addWidget(Edit27, 1);
  row->addWidget(new QLabel(QStringLiteral("شماره فاكتور:"), Panel2));
  row->addWidget(Edit18);
  row->addWidget(new QLabel(QStringLiteral(":نام اپراتور"), Panel2));
  row->addWidget(Edit8);
  row->addWidget(Edit25);
  row->addWidget(Edit11);
  row->addWidget(Edit22);
  row->addWidget(Edit12);
  row->addWidget(Edit16);
  Button42 = MakeButton(Panel2, "Button42", QStringLiteral("-"));
  // Without a focus policy a click on the button does not take the keyboard from the field being
  // typed in, so no calculation of a field left is set off by it.
  Button42->setFocusPolicy(Qt::NoFocus);
  row->addWidget(Button42);
}

void TForm5::buildSearch(QWidget* parent) {
  Panel1 = new QFrame(parent);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  auto field = [&](const char* name, common::FieldKind kind, const QColor& colour = kLineFieldColour) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QLatin1String(name));
    common::InstallField(e, kind, colour);
    e->installEventFilter(this);
    return e;
  };
  Edit1 = field("Edit1", common::FieldKind::Latin);
  Edit2 = field("Edit2", common::FieldKind::Latin);
  Edit3 = field("Edit3", common::FieldKind::Latin);
  Edit4 = field("Edit4", common::FieldKind::Latin);
  Edit5 = field("Edit5", common::FieldKind::Latin);
  Edit6 = field("Edit6", common::FieldKind::Persian);
  Edit7 = field("Edit7", common::FieldKind::Latin);
  Edit69 = field("Edit69", common::FieldKind::Latin);
  Edit70 = field("Edit70", common::FieldKind::Latin);
  Edit21 = field("Edit21", common::FieldKind::Plain);
  // Hidden and read-only, yet in use: the field, name, price and barcode searches pass its text
  // on, and so does the call that opens the goods screen. Changing it changes what they are asked
  // for.
  Edit21->setReadOnly(true);
  Edit21->setText(kInUse);
  Edit21->hide();
  const std::pair<QLineEdit*, QString> searches[] = {
      {Edit1, QStringLiteral("کد کامپيوتر")}, {Edit2, QStringLiteral("نام تجاري کالا")},
      {Edit3, QStringLiteral("شکل کالا")},   {Edit4, QStringLiteral("دوزکالا")},
      {Edit5, QStringLiteral("نام ژنريک کالا")}, {Edit6, QStringLiteral("نام فارسي کالا")},
      {Edit7, QStringLiteral("کداختياري")},  {Edit69, QStringLiteral("قيمت")},
      {Edit70, QStringLiteral("قيمت آزاد")},
  };
  int col = 0;
  for (const auto& [e, caption] : searches) {
    grid->addWidget(Caption(Panel1, caption), 0, col);
    grid->addWidget(e, 1, col++);
  }
  CheckBox3 = new QCheckBox(Panel1);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  // With this box checked firstSearchField answers Edit2, so a fresh screen starts its lines at
  // the trade name.
  CheckBox3->setChecked(true);
  CheckBox4 = new QCheckBox(Panel1);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  for (QCheckBox* c : {CheckBox3, CheckBox4}) c->installEventFilter(this);
  grid->addWidget(CheckBox3, 0, col);
  grid->addWidget(CheckBox4, 1, col++);

  // The second row: the goods item's data and the options.
  DBEdit5 = field("DBEdit5", common::FieldKind::Latin);
  DBEdit23 = field("DBEdit23", common::FieldKind::Latin);
  DBEdit24 = field("DBEdit24", common::FieldKind::Latin);
  DBEdit6 = field("DBEdit6", common::FieldKind::Latin);
  DBEdit7 = field("DBEdit7", common::FieldKind::Latin);
  DBEdit8 = field("DBEdit8", common::FieldKind::Latin);
  DBEdit26 = field("DBEdit26", common::FieldKind::Latin);
  // DBEdit23 and DBEdit24 are missing from this list on purpose of use: they accept typing, and
  // leaving one with a changed text stores a new price on the goods item through directPriceLeft.
  for (QLineEdit* e : {DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit26}) e->setReadOnly(true);
  MaskEdit12 = field("MaskEdit12", common::FieldKind::Latin);
  MaskEdit12->setMaxLength(3);
  Edit65 = field("Edit65", common::FieldKind::Latin);
  Edit67 = field("Edit67", common::FieldKind::Latin);
  Edit67->hide();
  const std::pair<QLineEdit*, QString> data[] = {
      {DBEdit5, QStringLiteral("آخرين خريد")}, {DBEdit23, QStringLiteral("قيمت آزاد")},
      {DBEdit24, QStringLiteral("قيمت")},      {DBEdit6, QStringLiteral("موجودي داروخانه")},
      {DBEdit7, QStringLiteral("موجودي انبار1")}, {DBEdit8, QStringLiteral("تاريخ انقضاء")},
      {DBEdit26, QStringLiteral("کد ژنريک")},  {MaskEdit12, QStringLiteral(":ضريب فروش")},
      {Edit65, QStringLiteral("جايزه خريد:")},
  };
  col = 0;
  for (const auto& [e, caption] : data) {
    grid->addWidget(Caption(Panel1, caption), 2, col);
    grid->addWidget(e, 3, col++);
  }
  CheckBox1 = new QCheckBox(QStringLiteral("ثبت تاريخ انقضاء"), Panel1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("ثبت قيمت خريدازقبل"), Panel1);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox5 = new QCheckBox(QStringLiteral("محاسبه خريدازفروش"), Panel1);
  CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
  Button5 = MakeButton(Panel1, "Button5", QStringLiteral("F12 بارکد"));
  Button38 = MakeButton(Panel1, "Button38", QStringLiteral("R"));
  auto* options = new QHBoxLayout();
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox5, Edit67, Button5, Button38})
    options->addWidget(w);
  options->addStretch(1);
  grid->addLayout(options, 4, 0, 1, col + 1);

  Panel13 = new QFrame(Panel1);
  Panel13->setObjectName(QStringLiteral("Panel13"));
  auto* strip = new QHBoxLayout(Panel13);
  strip->setContentsMargins(0, 0, 0, 0);
  Edit55 = new QLineEdit(Panel13);
  Edit55->setObjectName(QStringLiteral("Edit55"));
  common::InstallField(Edit55, common::FieldKind::Latin, kLineFieldColour);
  Edit55->installEventFilter(this);
  Button17 = MakeButton(Panel13, "Button17", QStringLiteral("F12 بدون بارکد"));
  strip->addWidget(new QLabel(QStringLiteral("بارکد"), Panel13));
  strip->addWidget(Edit55, 1);
  strip->addWidget(Button17);
  // The barcode strip lies over the goods search row, in place of the searches it
  // stands for: the screen never grows when it opens.
  common::LayOver(
      Panel13,
      [this] {
        const QRect row = common::RegionOf(Edit1, Panel1);
        const QRect inside = Panel1->contentsRect();
        return QRect(inside.left(), row.top(), inside.width(), std::max(row.height(), Panel13->sizeHint().height()));
      },
      common::OverRegion::kWhole, Edit1);
  Panel13->hide();

  DBGrid1 = new common::DBGrid(parent);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setToolTip(QStringLiteral("ENTER=انتخاب تعداد"));
  DBGrid1->setDataSource(ADOQuery1, {{"COD2", QStringLiteral("کداختياري")},
                                     {"NAME1", QStringLiteral("نام تجاري کالا")},
                                     {"FORM", QStringLiteral("شکل کالا")},
                                     {"DOZ", QStringLiteral("دوزکالا")},
                                     {"SALE1", QString()},
                                     {"SALE", QString()},
                                     {"NAME2", QStringLiteral("نام ژنريک کالا")},
                                     {"NAME3", QStringLiteral("نام فارسي کالا")},
                                     {"COD1", QStringLiteral("کدکامپيوتر")}});
  DBGrid1->installEventFilter(this);
  // Sets the fixed height of the list from the start; at this point the lines grid has not been
  // created.
  collapseGoodsList(true);
  // Every letter typed in the name search restarts this single-shot timer, so the query runs once,
  // 185 ms after the last letter, instead of once for each letter.
  IdleTm = new QTimer(this);
  IdleTm->setObjectName(QStringLiteral("IdleTm"));
  IdleTm->setSingleShot(true);
  IdleTm->setInterval(185);
}

void TForm5::buildEntryRow(QWidget* parent) {
  Panel3 = new QFrame(parent);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(Panel3);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  auto field = [&](const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(Panel3);
    e->setObjectName(QLatin1String(name));
    common::InstallField(e, common::FieldKind::Latin, kLineFieldColour);
    e->setReadOnly(readOnly);
    e->installEventFilter(this);
    return e;
  };
  // Items are padded with zeros to the given width, so month 3 is listed as "03". gregorianEntered
  // finds its items by such texts, so the padding must stay as it is. An index of -1 starts the
  // combo empty, which the entry row reads as no expiry.
  auto combo = [&](const char* name, int from, int to, int width) {
    auto* c = new QComboBox(Panel3);
    c->setObjectName(QLatin1String(name));
    for (int i = from; i <= to; ++i) c->addItem(QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')));
    c->setCurrentIndex(-1);
    c->installEventFilter(this);
    common::InstallField(c, common::FieldKind::Latin, kLineFieldColour);
    return c;
  };
  MaskEdit2 = field("MaskEdit2");
  MaskEdit3 = field("MaskEdit3");
  Edit19 = field("Edit19");
  MaskEdit4 = field("MaskEdit4");
  ComboBox2 = combo("ComboBox2", 1397, 1430, 4);
  ComboBox3 = combo("ComboBox3", 1, 12, 2);
  ComboBox4 = combo("ComboBox4", 1, 31, 2);
  ComboBox5 = combo("ComboBox5", 2017, 2050, 4);
  ComboBox6 = combo("ComboBox6", 1, 12, 2);
  ComboBox7 = combo("ComboBox7", 1, 31, 2);
  for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox7}) c->hide();
  Button35 = MakeButton(Panel3, "Button35", QStringLiteral("تاريخ ميلادي"));
  MaskEdit1 = field("MaskEdit1", true);
  MaskEdit1->hide();
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // destinationEdited rewrites the text while it is typed. A completer would add text of its own
  // to what that method reads, and without NoInsert the combo would take typed text into its list
  // on Enter.
  ComboBox1->setEditable(true);
  ComboBox1->addItems({kPharmacyName, kStore1Name});
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setCompleter(nullptr);
  common::InstallField(ComboBox1, common::FieldKind::Latin, kLineFieldColour);
  // The filter is put on the combo and on its inner line edit, because eventFilter accepts the
  // Enter that adds the line from either of them.
  ComboBox1->installEventFilter(this);
  ComboBox1->lineEdit()->installEventFilter(this);
  DBEdit1 = field("DBEdit1", true);
  DBEdit2 = field("DBEdit2", true);
  DBEdit12 = field("DBEdit12", true);
  DBEdit3 = field("DBEdit3", true);
  DBEdit4 = field("DBEdit4", true);
  DBEdit13 = field("DBEdit13", true);
  DBEdit10 = field("DBEdit10", true);
  // These show the goods item and the line number. Kept out of the focus chain, they are skipped
  // by Tab, and a click on one does not count as leaving the field being typed in.
  for (QLineEdit* e : {DBEdit1, DBEdit2, DBEdit12, DBEdit3, DBEdit4, DBEdit13, DBEdit10}) e->setFocusPolicy(Qt::NoFocus);

  const std::pair<QWidget*, QString> row[] = {
      {MaskEdit2, QStringLiteral("تعداد")},        {MaskEdit3, QStringLiteral("بهاءخريدواحد")},
      {Edit19, QStringLiteral("بهاءخريدکل")},      {MaskEdit4, QStringLiteral("بهاءفروش واحد")},
      {ComboBox2, QStringLiteral("سال انقضاء")},   {ComboBox3, QStringLiteral("ماه")},
      {ComboBox4, QStringLiteral("روز")},          {ComboBox1, QStringLiteral("انتقال به")},
  };
  int col = 0;
  for (const auto& [w, caption] : row) {
    grid->addWidget(Caption(Panel3, caption), 0, col);
    grid->addWidget(w, 1, col++);
  }
  grid->addWidget(Button35, 1, col);
  // The note of a line whose typed sale price gave way to the approved price.
  Label301 = new QLabel(Panel3);
  Label301->setObjectName(QStringLiteral("Label301"));
  Label301->setWordWrap(true);
  grid->addWidget(Label301, 2, 0, 1, 4);
  grid->addWidget(ComboBox5, 2, 4);
  grid->addWidget(ComboBox6, 2, 5);
  grid->addWidget(ComboBox7, 2, 6);
  const std::pair<QLineEdit*, QString> goodsRow[] = {
      {DBEdit10, QStringLiteral("رديف")}, {DBEdit1, QStringLiteral("کدکامپيوتر")}, {DBEdit2, QStringLiteral("نام تجاري")},
      {DBEdit12, QStringLiteral("نام فارسي")}, {DBEdit3, QStringLiteral("شکل")}, {DBEdit4, QStringLiteral("دوز")},
      {DBEdit13, QStringLiteral("گروه")},
  };
  auto* goodsLine = new QHBoxLayout();
  goodsLine->setSpacing(4);  // a nested box takes no spacing from a grid whose two spacings differ
  for (const auto& [e, caption] : goodsRow) {
    auto* label = new QLabel(caption, Panel3);
    label->setObjectName(QStringLiteral("GoodsRowCaption"));
    goodsLine->addWidget(label);
    goodsLine->addWidget(e, e == DBEdit2 || e == DBEdit12 ? 3 : 1);
  }
  grid->addLayout(goodsLine, 3, 0, 1, col + 1);
}

void TForm5::buildTotals(QWidget* parent) {
  Panel4 = new QFrame(parent);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(Panel4);
  row->setContentsMargins(4, 2, 4, 2);
  auto field = [&](const char* name, int chars) {
    auto* e = new QLineEdit(Panel4);
    e->setObjectName(QLatin1String(name));
    common::InstallField(e, common::FieldKind::Latin, common::kDocumentFieldColour);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('9')) * chars + 12);
    e->installEventFilter(this);
    return e;
  };
  DBEdit9 = field("DBEdit9", 12);
  DBEdit9->setReadOnly(true);
  DBEdit9->setFocusPolicy(Qt::NoFocus);
  MaskEdit7 = field("MaskEdit7", 10);
  MaskEdit13 = field("MaskEdit13", 3);
  MaskEdit6 = field("MaskEdit6", 10);
  MaskEdit5 = field("MaskEdit5", 10);
  Edit17 = field("Edit17", 12);
  Edit17->setReadOnly(true);
  Edit17->setFocusPolicy(Qt::NoFocus);
  // The sums and amounts show the largest the invoice reaches whole, with separators; the
  // screen's font is scaled up after it is built, so the room is taken with a margin.
  for (QLineEdit* e : {DBEdit9, MaskEdit7, MaskEdit6, MaskEdit5, Edit17})
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) * 4 / 3 + 16);
  Memo1 = new QPlainTextEdit(Panel4);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setMaximumHeight(Memo1->fontMetrics().height() * 2 + 10);
  // Tab leaves the notes, as it leaves every other field; it types no tab into them.
  Memo1->setTabChangesFocus(true);
  // The notes are the invoice header's TOZIHT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("FA2"), QStringLiteral("TOZIHT"), QStringLiteral("توضيحات"));
  Memo1->installEventFilter(this);
  common::InstallField(Memo1, common::FieldKind::Persian, common::kDocumentFieldColour);
  Button40 = MakeButton(Panel4, "Button40", QStringLiteral("F11 ويرايش"));
  const std::pair<QWidget*, QString> items[] = {
      {DBEdit9, QStringLiteral(":جمع بهاکالا")}, {MaskEdit7, QStringLiteral(":تخفيف")}, {MaskEdit13, QStringLiteral("%")},
      {MaskEdit6, QStringLiteral(":عوارض ")},    {MaskEdit5, QStringLiteral(": خدمات")}, {Edit17, QStringLiteral(":جمع کل")},
      {Memo1, QStringLiteral(":توضيحات")},
  };
  for (const auto& [w, caption] : items) {
    row->addWidget(new QLabel(caption, Panel4));
    row->addWidget(w, w == Memo1 ? 2 : 0);
  }
  row->addWidget(Button40);
}

void TForm5::buildOverlays() {
  // Supplier list, over the goods list while open.
  suppliers_ = new accounts::SupplierList(conn_, this);
  DBGrid5 = suppliers_->grid();
  DBNavigator2 = suppliers_->navigator();
  // When nothing was found the name already typed stays, and only the keyboard goes back to the
  // supplier field.
  connect(suppliers_, &accounts::SupplierList::picked, this, [this](const QString& name, bool found) {
    if (found) supplierField()->setText(name);
    supplierField()->setFocus();
  });

  // Pack panel.
  Panel18 = new QFrame(this);
  Panel18->setObjectName(QStringLiteral("Panel18"));
  Panel18->setFrameShape(QFrame::Box);
  Panel18->setAutoFillBackground(true);
  auto* pack = new QHBoxLayout(Panel18);
  // Edit64 takes the number of packs and is typed anew each time. DBEdit49 holds the count in a
  // pack, which goodsRowChanged fills from the goods item and which is stored back on that item
  // when the field is left.
  Edit64 = new QLineEdit(Panel18);
  Edit64->setObjectName(QStringLiteral("Edit64"));
  DBEdit49 = new QLineEdit(Panel18);
  DBEdit49->setObjectName(QStringLiteral("DBEdit49"));
  for (QLineEdit* e : {Edit64, DBEdit49}) {
    common::InstallField(e, common::FieldKind::Latin, kLineFieldColour);
    e->installEventFilter(this);
  }
  Button46 = MakeButton(Panel18, "Button46", QStringLiteral("پنهان"));
  pack->addWidget(new QLabel(QStringLiteral("تعداد بسته"), Panel18));
  pack->addWidget(Edit64);
  pack->addWidget(new QLabel(QStringLiteral("تعداد در بسته"), Panel18));
  pack->addWidget(DBEdit49);
  pack->addWidget(Button46);
  Panel18->hide();

  // Count edit and line move.
  Panel61 = new QFrame(this);
  Panel61->setObjectName(QStringLiteral("Panel61"));
  Panel61->setFrameShape(QFrame::Box);
  Panel61->setAutoFillBackground(true);
  auto* edit = new QHBoxLayout(Panel61);
  Label286 = new QLabel(Panel61);
  Label286->setObjectName(QStringLiteral("Label286"));
  Label287 = new QLabel(Panel61);
  Label287->setObjectName(QStringLiteral("Label287"));
  Edit286 = new QLineEdit(Panel61);
  Edit286->setObjectName(QStringLiteral("Edit286"));
  common::InstallField(Edit286, common::FieldKind::Latin, kLineFieldColour);
  Edit286->installEventFilter(this);
  Button105 = MakeButton(Panel61, "Button105", QStringLiteral("ثبت ويرايش تعداد"));
  Button114 = MakeButton(Panel61, "Button114", QStringLiteral(" ثبت جابجائي "));
  Button107 = MakeButton(Panel61, "Button107", QStringLiteral("F9 انصراف"));
  edit->addWidget(Label287);
  edit->addWidget(new QLabel(QStringLiteral("تعدادثبت شده:"), Panel61));
  edit->addWidget(Label286);
  edit->addWidget(new QLabel(QStringLiteral("تعدادجديد:"), Panel61));
  edit->addWidget(Edit286);
  for (QPushButton* b : {Button105, Button114, Button107}) edit->addWidget(b);
  Panel61->hide();
}

// ---------------------------------------------------------------------------------------
// Opening, modes, keys

void TForm5::openFromMainWindow() {
  // The screen opens on a new invoice, whatever was open over it when it was last left.
  closeBrowser();
  Panel18->hide();
  common::Guarded(this, [&] {
    // Work lines left over from an earlier session of this operator are deleted before the fields
    // are emptied. A failure here skips the rest of the block, so the screen does not show an
    // empty invoice over lines that are still stored.
    ClearLines(*conn_, common::Session().userId);
    clearInvoice(false);
    Edit8->setText(common::Session().operatorName);
    Edit12->setText(common::NormalizeShamsiDate(common::ShamsiToday()));
    Edit11->setText(QTime::currentTime().toString("hh:mm:ss"));
    ComboBox1->setEditText(kPharmacyName);
    reloadLines();
  });
  setPrintButtons(true, false);
  showMaximized();
  raise();
  activateWindow();
  // Focusing the reference number is also what puts the screen into header mode: eventFilter locks
  // the search, entry and totals panels whenever Edit10 receives the keyboard.
  Edit10->setFocus();
}

void TForm5::setLinesMode(bool on) {
  // The totals panel needs lines besides the mode, since the discount and its percentage are
  // worked out against the sum of the goods.
  Panel1->setEnabled(on);
  Panel3->setEnabled(on);
  Panel4->setEnabled(on && hasLines());
}

// Answers from the summary taken by the last reloadLines, without a query. After a write to the
// lines the answer is out of date until they are reloaded.
bool TForm5::hasLines() { return shown_.count > 0; }

void TForm5::wireKeys() {
  // From F1 to F11 each key is offered to storedKey, and a true answer ends its handling here. The
  // rest of each handler serves a new invoice or the buttons left visible.
  keys_ = new common::FunctionKeys(this);
  // A supplier row still being changed is stored (or dropped after a question) before a
  // key acts on the invoice.
  keys_->setSettle([this](int key, std::function<void()> resume) { return suppliers_->settleKey(key, std::move(resume)); });
  auto click = [](QPushButton* b) { common::ClickButton(b); };
  keys_->bindAction(Qt::Key_F1, [=, this] {
    // F1 stores what every field shows: a new count shown in the count panel is stored on
    // its line first, as Enter there stores it, wherever the keyboard is (a refused count
    // stops the key with its own message); then the field being typed in is settled, as
    // leaving it would (a percentage typed becomes the discount).
    if (Panel61->isVisible() && !Edit286->text().trimmed().isEmpty() && !countEdit()) return;
    if (!common::SettleFocusedField(this)) return;
    if (storedKey(Qt::Key_F1)) return;
    // Button7 has to be tested first. startRemoval hides Button3 but leaves Button12 as it was, so
    // while a line is being deleted from an invoice under correction both Button7 and Button12 can
    // be visible, and F1 must then confirm the deletion rather than store the correction.
    if (Button7->isVisible()) click(Button7);
    else if (Button3->isVisible()) click(Button3);
    else if (Button12->isVisible()) click(Button12);
  });
  keys_->bindAction(Qt::Key_F3, [=, this] {
    if (storedKey(Qt::Key_F3)) return;
    // During a removal F3 does nothing more, so the mode cannot be started twice.
    if (!removing_) click(Button6);
  });
  keys_->bindAction(Qt::Key_F5, [=, this] {
    if (storedKey(Qt::Key_F5)) return;
    if (!removing_ && Button9->isEnabled() && Button9->isVisible()) click(Button9);
  });
  keys_->bindAction(Qt::Key_F2, [=, this] {
    if (storedKey(Qt::Key_F2)) return;
    // In the supplier list F2 changes the current supplier, as its navigator does.
    if (suppliers_->hasFocus()) {
      suppliers_->change();
      return;
    }
    if (Button1->isVisible()) click(Button1);
    else if (Button24->isVisible()) click(Button24);
  });
  keys_->bindAction(Qt::Key_F4, [=, this] {
    if (storedKey(Qt::Key_F4)) return;
    if (Button18->isVisible()) click(Button18);
    else if (Button23->isVisible()) click(Button23);
  });
  keys_->bindAction(Qt::Key_F9, [=, this] {
    if (storedKey(Qt::Key_F9)) return;
    // An open Panel38 is the topmost thing to leave, so it takes F9 before the screen's own
    // buttons.
    if (Panel38->isVisible()) return click(Button41);
    // The count panel stays open: F9 goes on to the screen's own F9, which asks before
    // dropping lines typed or corrected.
    if (Button8->isVisible()) click(Button8);
    else if (Button2->isVisible()) click(Button2);
    else if (Button14->isVisible()) click(Button14);
  });
  keys_->bindAction(Qt::Key_F11, [=, this] {
    if (storedKey(Qt::Key_F11)) return;
    click(Button40);
  });
  // These keys have no meaning on a new invoice; the answer of storedKey is not needed, as nothing
  // follows it.
  for (int key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F10})
    keys_->bindAction(key, [this, key] { storedKey(key); });
  keys_->bindAction(Qt::Key_F12, [this] {
    if (Panel1->isEnabled()) toggleBarcodeStrip();
  });
  // The goods screen is opened at the item being entered, with -1 standing for none. It gets this
  // form as the caller.
  keys_->bindAction(int(Qt::ControlModifier) | Qt::Key_Z, [this] {
    if (!Form2) return;
    Form2->openForItem(this, current_ ? current_->cod1() : -1, Edit21->text());
  });

  connect(Button3, &QPushButton::clicked, this, [this] { registerInvoice(); });
  connect(Button6, &QPushButton::clicked, this, [this] { startRemoval(); });
  connect(Button7, &QPushButton::clicked, this, [this] { removeLine(); });
  connect(Button8, &QPushButton::clicked, this, [this] { leaveRemoval(); });
  connect(Button2, &QPushButton::clicked, this, [this] { cancelInvoice(); });
  connect(Button9, &QPushButton::clicked, this, [this] { searchInvoices(); });
  connect(Button40, &QPushButton::clicked, this, [this] { showCountEdit(); });
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { showCountEdit(); });
  connect(Button105, &QPushButton::clicked, this, [this] { countEdit(); });
  connect(Button114, &QPushButton::clicked, this, [this] { replaceSelected(); });
  connect(Button107, &QPushButton::clicked, this, [this] {
    Panel61->hide();
    firstSearchField()->setFocus();
  });
  // While the strip is visible firstSearchField answers Edit55, so after each line the keyboard
  // returns to the barcode and the next pack can be scanned directly.
  connect(Button5, &QPushButton::clicked, this, [this] {
    Panel13->show();
    Edit55->setFocus();
  });
  connect(Button17, &QPushButton::clicked, this, [this] {
    // Hidden before the focus is set: firstSearchField would otherwise still answer the barcode
    // field.
    Panel13->hide();
    firstSearchField()->setFocus();
  });
  // Gives up the goods item looked up, but leaves count, prices and destination as typed, unlike
  // resetLineFields.
  connect(Button38, &QPushButton::clicked, this, [this] {
    clearSearchFields();
    ADOQuery1->close();
    goodsRowChanged();
    collapseGoodsList(true);
  });
  connect(Button46, &QPushButton::clicked, Panel18, &QWidget::hide);
}

bool TForm5::pressKey(int key) { return keys_->press(key); }

void TForm5::toggleBarcodeStrip() {
  if (Panel13->isVisible()) common::ClickButton(Button17);
  else common::ClickButton(Button5);
}

// ---------------------------------------------------------------------------------------
// Header

void TForm5::wireHeader() {
  // Runs at each keystroke. A code that matches no supplier, such as the first digit of a longer
  // one, empties the name until the code is complete, so a name typed by hand does not survive a
  // change of the code.
  connect(Edit58, &QLineEdit::textChanged, this, [this](const QString& code) {
    common::Guarded(this, [&] {
      const std::optional<accounts::Supplier> s = accounts::SupplierByCode(*conn_, code);
      supplierField()->setText(s ? s->name : QString());
    });
  });
  connect(Edit12, &QLineEdit::textChanged, this, [this](const QString& text) {
    // setText raises textChanged again and so re-enters this handler. The comparison ends the
    // recursion, provided that a date already in its normal form comes back unchanged.
    const QString normal = common::NormalizeShamsiDate(text);
    if (normal != text) Edit12->setText(normal);
  });
  connect(Button22, &QPushButton::clicked, this, [this] { showSupplierList(); });
  // "-" puts the whole program out of the way, not only this window.
  connect(Button42, &QPushButton::clicked, this, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isWindow() && w->isVisible()) w->showMinimized();
  });
  // Both wait for the reference number; headerEntered enables them.
  Edit9->setEnabled(false);
  Button22->setEnabled(false);
}

void TForm5::headerEntered() {
  // Reached by Enter in Edit10 and again when the focus leaves it, which does no harm as it only
  // enables things. With an empty reference nothing is unlocked, so the panels that eventFilter
  // locked on entering Edit10 stay locked. The totals panel is left out here; it opens with the
  // lines.
  if (Edit10->text().trimmed().isEmpty()) return;
  Edit9->setEnabled(true);
  Panel1->setEnabled(true);
  Panel3->setEnabled(true);
  Button22->setEnabled(true);
  if (ComboBox1->currentText().isEmpty()) ComboBox1->setEditText(kPharmacyName);
}

void TForm5::supplierEntered() {
  // Sends the operator to whichever half of the header is lacking: without a name to the button of
  // the supplier list, without a reference back to Edit10. Only with both given are the lines
  // opened.
  if (Edit9->text().trimmed().isEmpty()) {
    Button22->setFocus();
  } else if (Edit10->text().trimmed().isEmpty()) {
    Edit10->setFocus();
  } else {
    setLinesMode(true);
    Panel5->setEnabled(true);
    firstSearchField()->setFocus();
  }
}

void TForm5::showSupplierList() {
  // The list and its navigator lie over the goods search and list, above the line row
  // and its captions.
  const int navigatorHeight = DBNavigator2->sizeHint().height();
  // Before the first layout the goods list has no geometry, and a fixed rectangle stands in for
  // it.
  QRect list = DBGrid1->geometry().isEmpty() ? QRect(10, 60, 400, 240)
                                             : QRect(DBGrid1->x(), Panel2->geometry().bottom(), 420, 260);
  // The list is shortened so that its navigator ends above the entry row, but keeps at least four
  // text lines. With the list's top at 40 its bottom would be 299; an entry row at 300 and a
  // navigator 30 high limit it to 300 - 30 - 2 = 268, and the navigator then covers 269 to 298.
  // Where the floor of four lines is larger, the floor wins.
  if (!Panel3->geometry().isEmpty())
    list.setBottom(std::max(list.top() + fontMetrics().height() * 4, std::min(list.bottom(), Panel3->y() - navigatorHeight - 2)));
  DBGrid5->setGeometry(list);
  DBNavigator2->setGeometry(DBGrid5->x(), DBGrid5->geometry().bottom() + 1, DBNavigator2->sizeHint().width(),
                            navigatorHeight);
  suppliers_->open();
}

// ---------------------------------------------------------------------------------------
// Goods search

QWidget* TForm5::firstSearchField() const {
  // The place to which the keyboard returns whenever a line begins. An open barcode strip goes
  // before the boxes, since it covers the search row; with neither box checked the operator's own
  // code in Edit7 is the start.
  if (Panel13->isVisible()) return Edit55;
  if (CheckBox3->isChecked()) return Edit2;
  if (CheckBox4->isChecked()) return Edit6;
  return Edit7;
}

void TForm5::wireSearch() {
  // The narrow searches query at each keystroke, and the handler tells runFieldSearch which field
  // was changed. The trade name is treated apart below and waits for the typing to pause.
  const std::pair<QLineEdit*, ChangedField> fields[] = {
      {Edit1, ChangedField::kCod1}, {Edit3, ChangedField::kForm},  {Edit4, ChangedField::kDoz},
      {Edit5, ChangedField::kName2}, {Edit6, ChangedField::kName3}, {Edit7, ChangedField::kCod2},
  };
  for (const auto& [e, which] : fields)
    connect(e, &QLineEdit::textChanged, this, [this, which = which] {
      if (!emptyingFields_) runFieldSearch(int(which));
    });
  connect(Edit2, &QLineEdit::textChanged, this, [this] {
    if (!emptyingFields_) IdleTm->start();
  });
  connect(IdleTm, &QTimer::timeout, this, [this] { runNameSearch(); });
  connect(Edit69, &QLineEdit::textChanged, this, [this] {
    if (!emptyingFields_) runPriceSearch(true);
  });
  connect(Edit70, &QLineEdit::textChanged, this, [this] {
    if (!emptyingFields_) runPriceSearch(false);
  });
  // A move to another row, the closing of the query and a new result all lead to the same handler,
  // so current_ and the goods fields follow the dataset whichever way it changes.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] { goodsRowChanged(); });
  connect(ADOQuery1, &db::Dataset::closed, this, [this] { goodsRowChanged(); });
  connect(ADOQuery1, &db::Dataset::rowsReset, this, [this] { goodsRowChanged(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { MaskEdit2->setFocus(); });
  // Acts only in a review; in the other modes the lines grid can be walked without disturbing the
  // goods being entered.
  connect(ADOQuery3, &db::Dataset::currentChanged, this, [this] { reviewedLineChanged(); });

  // clicked comes from the operator alone. setChecked on the other box does not raise it, so the
  // two handlers cannot set each other off.
  connect(CheckBox3, &QCheckBox::clicked, this, [this] {
    CheckBox4->setChecked(false);
    Edit2->setFocus();
  });
  connect(CheckBox4, &QCheckBox::clicked, this, [this] {
    CheckBox3->setChecked(false);
    Edit6->setFocus();
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { Edit7->setFocus(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] {
    // The two options exclude each other because both supply the purchase price: CheckBox2 from
    // the item's last purchase in countEnter, CheckBox5 from its sale prices in countLeft.
    CheckBox5->setChecked(false);
    Edit67->hide();
    Edit7->setFocus();
  });
  connect(CheckBox5, &QCheckBox::clicked, this, [this](bool on) {
    // The percentage in Edit67 matters only to the calculation from the sale price, so it is shown
    // with that option alone.
    Edit67->setVisible(on);
    CheckBox2->setChecked(false);
  });
}

void TForm5::runFieldSearch(int changed) {
  PurchaseSearchFields f{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                         Edit5->text(), Edit6->text(), Edit7->text(), Edit21->text()};
  common::Guarded(this, [&] {
    // Closing comes first and empties current_ through the closed signal. If the new query fails,
    // no goods item of the previous search is left to be entered by mistake.
    ADOQuery1->close();
    FieldsStatement(conn_->dialect(), f, ChangedField(changed)).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm5::runNameSearch() {
  // Enter can call this before the timer has run out; stopping it keeps the same search from
  // running a second time.
  IdleTm->stop();
  PurchaseSearchFields f{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                         Edit5->text(), Edit6->text(), Edit7->text(), Edit21->text()};
  common::Guarded(this, [&] {
    // Opening the query has already updated current_ through the dataset's signals, so the height
    // can be decided at once: the list expands when something was found for a name that is not
    // empty, and collapses otherwise. The three stages excluded leave the height as it is.
    const NameSearchStage stage = RunNameSearch(*ADOQuery1, f);
    if (stage != NameSearchStage::kLongBarcode && stage != NameSearchStage::kFourCharCode && stage != NameSearchStage::kNone)
      collapseGoodsList(!(current_ && !Edit2->text().isEmpty()));
  });
}

void TForm5::runPriceSearch(bool approved) {
  // true searches by the approved price typed in Edit69, false by the price in Edit70.
  const QString text = approved ? Edit69->text() : Edit70->text();
  common::Guarded(this, [&] {
    ADOQuery1->close();
    PriceStatement(conn_->dialect(), approved ? PriceField::kApproved : PriceField::kSecond, text, Edit21->text())
        .applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm5::barcodeEntered() {
  // A longer scan is cut to its first 16 characters before the search: of 20 characters the last 4
  // are ignored. Only a hit moves on to the count; otherwise the keyboard stays for another scan.
  if (Edit55->text().size() >= 16) Edit55->setText(Edit55->text().left(16));
  common::Guarded(this, [&] {
    if (RunBarcodeSearch(*ADOQuery1, Edit55->text(), Edit21->text())) MaskEdit2->setFocus();
  });
}

void TForm5::goodsRowChanged() {
  // Emptied first, so that a closed list or a failed read leaves no current item and every field
  // below turns empty. The whole goods record is read again by its code, because the list's row
  // does not serve as the record the calculations use.
  current_.reset();
  if (ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0) {
    const qint64 cod1 = ADOQuery1->value(QStringLiteral("COD1")).toLongLong();
    common::Guarded(this, [&] { current_ = goods::ReadGoods(*conn_, cod1); });
  }
  // Without a goods item each column gives an empty text, so one pass both fills and clears the
  // fields.
  auto text = [this](const char* c) { return current_ ? current_->text(QLatin1String(c)) : QString(); };
  DBEdit1->setText(text("COD1"));
  DBEdit2->setText(text("NAME1"));
  DBEdit12->setText(text("NAME3"));
  DBEdit3->setText(text("FORM"));
  DBEdit4->setText(text("DOZ"));
  DBEdit13->setText(text("GROHKA"));
  DBEdit5->setText(text("BUY"));
  DBEdit23->setText(text("SALE"));
  DBEdit24->setText(text("SALE1"));
  DBEdit6->setText(text("SUPDRU"));
  DBEdit7->setText(text("STO1"));
  DBEdit8->setText(text("DATAAN"));
  DBEdit26->setText(text("COD5"));
  DBEdit49->setText(text("TBASTE"));
  // The background of the generic code shows the insurance state: red for a non-insured item,
  // green otherwise, also when there is no item.
  QPalette p = DBEdit26->palette();
  p.setColor(QPalette::Base, current_ && IsNonInsured(text("ARTICL")) ? kNonInsuredColour : kInsuredColour);
  DBEdit26->setPalette(p);
  // Deleting a line is offered only while no goods item is looked up, so that a half-entered line
  // is finished or given up first.
  Button6->setEnabled(!current_);
}

// In a review the goods panel follows the line picked in the lines grid: its prices and
// stock are those of the selected line's goods (an edit keeps the goods being entered).
void TForm5::reviewedLineChanged() {
  if (storedMode_ != StoredMode::kReview) return;
  // Without a selected line the goods panel is emptied too, by way of the closed signal.
  if (ADOQuery3->recNo() < 0) {
    ADOQuery1->close();
    return;
  }
  const qint64 cod1 = ADOQuery3->value(QStringLiteral("COD1")).toLongLong();
  // Neighbouring lines may hold the same goods, as a bought line and its bonus line do; moving
  // between them needs no new query.
  if (current_ && current_->cod1() == cod1) return;
  common::Guarded(this, [&] {
    ADOQuery1->close();
    LineGoodsStatement(conn_->dialect(), cod1).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

// The test of DBGrid2 serves the call made during construction, before the lines grid exists.
// Expanding takes only what that grid has above its minimum: at a height of 300 with a minimum of
// 80 there are 220 to spare, so the list grows from 92 to 312. With more room it stops at 615, and
// with none it stays at 92.
void TForm5::collapseGoodsList(bool collapse) {
  // Expanded, the goods list takes the room of the lines grid down to its minimum, so
  // the window never grows.
  const int spare = DBGrid2 ? std::max(0, DBGrid2->height() - DBGrid2->minimumHeight()) : 0;
  // An already expanded list is left alone, since its height is no longer the collapsed one;
  // measuring again would count the room it has itself taken.
  if (collapse) DBGrid1->setFixedHeight(kListCollapsed);
  else if (DBGrid1->height() == kListCollapsed) DBGrid1->setFixedHeight(std::min(kListExpanded, kListCollapsed + spare));
}

void TForm5::clearSearchFields() {
  // While the counter is above zero the textChanged handlers start no search. Without it each
  // field emptied here would run its own query. A counter can be raised by nested callers, where a
  // flag would be reset by the inner one.
  ++emptyingFields_;
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit69, Edit70, Edit55}) e->clear();
  --emptyingFields_;
  // A name search still waiting would otherwise fire on the emptied fields.
  IdleTm->stop();
}

// ---------------------------------------------------------------------------------------
// Entry row

void TForm5::wireEntryRow() {
  // textEdited reports typing only, so the text that destinationEdited sets itself does not call
  // it again.
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { destinationEdited(t); });
  connect(ComboBox1, &QComboBox::activated, this, [this](int i) { ComboBox1->setEditText(ComboBox1->itemText(i)); });
  // A coefficient the operator types is theirs: never recomputed over.
  connect(MaskEdit12, &QLineEdit::textEdited, this, [this] {
    coefficientComputed_ = false;
    SetColour(MaskEdit12, kTypedColour);
  });
  // The Solar Hijri expiry takes its value only from the Gregorian entry.
  for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4})
    connect(c, &QComboBox::activated, this, [c] {
      // The pick is undone at once. gregorianEntered can still fill these combos, because
      // setCurrentIndex does not raise activated.
      const QSignalBlocker block(c);
      c->setCurrentIndex(-1);
    });
  connect(Button35, &QPushButton::clicked, this, [this] {
    for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox7}) c->show();
    ComboBox5->setFocus();
  });
}

void TForm5::destinationEdited(const QString& text) {
  // A digit typed over a chosen name chooses again, wherever in the name the cursor
  // stood (a click inside the name puts it there): the character just typed decides.
  std::optional<Destination> d = DestinationFromText(text);
  // The cursor stands just behind the character typed: with the cursor at 4 it is the one at index
  // 3. It is tried alone only when the text as a whole names no destination.
  const int typedAt = ComboBox1->lineEdit()->cursorPosition() - 1;
  if (!d && typedAt >= 0 && typedAt < text.size() && text.at(typedAt).isDigit())
    d = DestinationFromText(text.mid(typedAt, 1));
  // Either the full name or nothing is left in the field, so a half-typed name does not stay there
  // for addLine to read.
  ComboBox1->lineEdit()->setText(d ? DestinationName(*d) : QString());
  // A key other than Enter in the destination closes the goods look-up: the destination is
  // chosen before the goods item is looked up.  A bonus count waiting in "جايزه خريد" then
  // becomes the count of a line at price 0.  Once a bought count is typed, the bonus stays
  // where it is: Enter writes the bought line and its bonus line together, and the count,
  // price and total typed for the bought line are never mixed with the bonus.
  if (!Edit65->text().isEmpty() && MaskEdit2->text().trimmed().isEmpty()) {
    // With 5 waiting as the bonus and no count typed, the row becomes count 5, price 0, total 0.
    // The bonus is emptied because addLine would otherwise write it once more as a bonus line.
    MaskEdit2->setText(Edit65->text());
    MaskEdit3->setText(QStringLiteral("0"));
    Edit19->setText(QStringLiteral("0"));
    Edit65->clear();
  }
}

void TForm5::clearComputedCoefficient() {
  // A computed coefficient belongs to the goods and prices it came from and must not reach the
  // next line. One typed by the operator is kept and applies to the lines that follow.
  if (coefficientComputed_) {
    MaskEdit12->clear();
    SetColour(MaskEdit12, kTypedColour);
    coefficientComputed_ = false;
  }
}

// Leaving the sale coefficient: an empty one is shown as typed (dark red), and the user's
// own move out of it goes on to the count, where the line starts.
void TForm5::coefficientLeft(Qt::FocusReason reason) {
  if (MaskEdit12->text().isEmpty()) {
    SetColour(MaskEdit12, kTypedColour);
    coefficientComputed_ = false;
  }
  // setFocus called without a reason reports OtherFocusReason, so moves made by the screen itself
  // are not taken for the operator's and keep their own target.
  const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
  if (byUser && Panel3->isEnabled() && MaskEdit2->isVisible()) MaskEdit2->setFocus();
}

void TForm5::recomputeSalePrice() {
  const std::optional<qint64> price = ParseAmount(MaskEdit3->text());
  const std::optional<qint64> coefficient = ParseAmount(MaskEdit12->text());
  // Without both operands the sale price is emptied, as it would no longer match the price and
  // coefficient. The exception is a computed coefficient: it was derived from the sale price,
  // which then is the figure the operator gave.
  if (!price || !coefficient) {
    if (!coefficientComputed_) MaskEdit4->clear();
    return;
  }
  MaskEdit4->setText(QString::number(SalePriceFromCoefficient(*price, int(*coefficient))));
}

void TForm5::countLeft() {
  // An unreadable count changes nothing. Otherwise the figures follow in order: line total from
  // count and price, sale price from price and coefficient, and last, with CheckBox5, a new
  // purchase price from the item's own sale prices.
  const std::optional<Quantity> count = ParseCount(MaskEdit2->text());
  if (!count) return;
  if (const std::optional<qint64> price = ParseAmount(MaskEdit3->text()))
    Edit19->setText(QString::number(LineTotal(*count, *price)));
  recomputeSalePrice();
  if (CheckBox5->isChecked() && current_) {
    // A price or percentage that is empty or unreadable enters the calculation as 0.
    const qint64 sale = ParseAmount(current_->text("SALE")).value_or(0);
    const qint64 approved = ParseAmount(current_->text("SALE1")).value_or(0);
    const qint64 rate = ParseRate(Edit67->text()).value_or(0);
    MaskEdit3->setText(QString::number(PurchasePriceFromSale(sale, approved, rate)));
  }
}

void TForm5::countEnter() {
  // With the purchase price taken from before, the item's last price fills price and total, and
  // the keyboard skips the price fields and goes straight to the destination. If the approved
  // price is empty, or the count or the last price cannot be read, entry goes on with the unit
  // price as usual.
  if (CheckBox2->isChecked() && current_ && !current_->text("SALE1").isEmpty()) {
    const std::optional<Quantity> count = ParseCount(MaskEdit2->text());
    const std::optional<qint64> buy = ParseAmount(current_->text("BUY"));
    if (count && buy) {
      MaskEdit3->setText(QString::number(*buy));
      Edit19->setText(QString::number(LineTotal(*count, *buy)));
      ComboBox1->setFocus();
      return;
    }
  }
  MaskEdit3->setFocus();
}

void TForm5::unitPriceLeft() {
  // An empty price is no error: the operator may give the line total instead, from which
  // lineTotalLeft works out the price. An unreadable one is removed together with the sale price
  // that depended on it.
  if (MaskEdit3->text().trimmed().isEmpty()) return;
  const std::optional<qint64> price = ParseAmount(MaskEdit3->text());
  if (!price) {
    MaskEdit3->clear();
    MaskEdit4->clear();
    return;
  }
  if (const std::optional<Quantity> count = ParseCount(MaskEdit2->text()))
    Edit19->setText(QString::number(LineTotal(*count, *price)));
  recomputeSalePrice();
}

void TForm5::unitPriceEnter() {
  // No unit price: the line total is typed instead, and the price follows from it.
  if (MaskEdit3->text().trimmed().isEmpty()) {
    Edit19->setFocus();
    return;
  }
  // The focus moves first, so unitPriceLeft has already updated the total, and removed an
  // unreadable price, before the comparison below. The window about a higher price appears only
  // above a known last price: with 1000 as the last price, 1200 brings it up and 1000 does not; a
  // last price of 0 or none is not compared.
  MaskEdit4->setFocus();
  const std::optional<qint64> price = ParseAmount(MaskEdit3->text());
  const std::optional<qint64> buy = current_ ? ParseAmount(current_->text("BUY")) : std::nullopt;
  if (price && buy && *buy > 0 && *price > *buy) (new TForm79(*buy, *price))->showFor(this);
}

void TForm5::lineTotalLeft() {
  // Leaving the total ends the pack entry, which leads here from packEntered.
  Edit64->clear();
  Panel18->hide();
  const std::optional<Quantity> count = ParseCount(MaskEdit2->text());
  const std::optional<qint64> total = ParseAmount(Edit19->text());
  if (!count || !total) return;
  // The reverse of countLeft: here the total is what was typed and the unit price gives way to it.
  // Of total and unit price, the field left last decides the other. When no unit price can be
  // derived, the one shown stays.
  if (const std::optional<qint64> unit = UnitPriceFromTotal(*total, *count)) MaskEdit3->setText(QString::number(*unit));
  // Only with a coefficient present; recomputeSalePrice could otherwise empty a sale price typed
  // by hand.
  if (!MaskEdit12->text().isEmpty()) recomputeSalePrice();
}

void TForm5::salePriceLeft() {
  if (MaskEdit4->text().trimmed().isEmpty()) return;
  const std::optional<qint64> sale = ParseAmount(MaskEdit4->text());
  const std::optional<qint64> price = ParseAmount(MaskEdit3->text());
  // A sale price must be above the purchase price: against 1000, a sale price of 1000 is emptied
  // and 1001 is kept. Without a purchase price there is nothing to compare, and the figure stays.
  if (!sale || (price && *sale <= *price)) {
    MaskEdit4->clear();
    return;
  }
  // An empty operand leaves the coefficient alone; a typed coefficient is never replaced.
  if (!price) return;
  if (MaskEdit12->text().isEmpty() || coefficientComputed_) {
    const std::optional<int> c = CoefficientFromSalePrice(*price, *sale);
    // setText does not raise textEdited, so the handler that marks a coefficient as typed is not
    // called. If none can be derived, the field is emptied and the mark is off.
    MaskEdit12->setText(c ? QString::number(*c) : QString());
    SetColour(MaskEdit12, kComputedColour);
    coefficientComputed_ = c.has_value();
  }
}

void TForm5::expiryEntered() {
  // Joined only when the three parts make a real date.
  const std::optional<QString> digits =
      ExpiryDigits(ComboBox2->currentText(), ComboBox3->currentText(), ComboBox4->currentText());
  // Shows the joined digits only; addLine joins the three combos itself and does not read this
  // field.
  MaskEdit1->setText(digits.value_or(QString()));
}

void TForm5::gregorianEntered() {
  for (QComboBox* c : {ComboBox5, ComboBox6, ComboBox7}) c->hide();
  // An incomplete Gregorian date is dropped without a message, and the keyboard goes to the Solar
  // Hijri year, from where Enter passes on to the destination.
  if (ComboBox5->currentText().isEmpty() || ComboBox6->currentText().isEmpty() || ComboBox7->currentText().isEmpty()) {
    ComboBox2->setFocus();
    return;
  }
  const std::optional<QString> shamsi =
      GregorianExpiry(ComboBox5->currentText(), ComboBox6->currentText(), ComboBox7->currentText());
  if (!shamsi) {
    common::ShowMessage(this, kBadExpiryMessage);
    return;
  }
  // The converted date has a separator after the year and after the month: from "1403/05/09" the
  // parts are "1403", "05" and "09". A part that is not in its combo's list gives index -1 and
  // leaves that combo empty.
  for (auto [c, text] : {std::pair{ComboBox2, shamsi->left(4)}, std::pair{ComboBox3, shamsi->mid(5, 2)},
                         std::pair{ComboBox4, shamsi->mid(8, 2)}}) {
    const QSignalBlocker block(c);
    c->setCurrentIndex(c->findText(text));
  }
  // The combos were filled by code, with their signals blocked, so the joined digits are brought
  // up to date here.
  expiryEntered();
  ComboBox4->setFocus();
}

void TForm5::packEntered() {
  const std::optional<qint64> count = CountFromPacks(DBEdit49->text(), Edit64->text());
  if (!count) {
    common::ShowMessage(this, kBadPackMessage);
    return;
  }
  // Setting the count does not run countLeft, as the count field does not hold the focus. The
  // total is asked for next, and leaving it gives the unit price and closes the pack panel.
  MaskEdit2->setText(QString::number(*count));
  Edit19->setFocus();
}

QString TForm5::numericCaption(const QWidget* w) const {
  // Gives the name by which messages call a field. A field missing from this table gets an empty
  // name, so a new numeric field has to be added here as well as in eventFilter.
  const std::pair<const QWidget*, QString> captions[] = {
      {MaskEdit2, kCountCaption},          {MaskEdit3, kUnitPriceCaption},
      {Edit19, kLineTotalCaption},         {MaskEdit4, kSalePriceCaption},
      {MaskEdit12, QStringLiteral("ضريب فروش")}, {Edit65, QStringLiteral("جايزه خريد")},
      {Edit67, QStringLiteral("درصد کسر از قيمت")}, {MaskEdit5, QStringLiteral("خدمات")},
      {MaskEdit6, QStringLiteral("عوارض")},  {MaskEdit7, QStringLiteral("تخفيف")},
      {MaskEdit13, QStringLiteral("درصد تخفيف")}, {Edit64, QStringLiteral("تعداد بسته")},
      {DBEdit49, QStringLiteral("تعداد در بسته")}, {DBEdit23, QStringLiteral("قيمت آزاد")},
      {DBEdit24, QStringLiteral("قيمت")},
  };
  for (const auto& [field, caption] : captions)
    if (field == w) return caption;
  return {};
}

bool TForm5::refusesTypedKey(QLineEdit* field, const QKeyEvent* k) {
  const QString t = k->text();
  if (t.isEmpty() || k->modifiers() & Qt::ControlModifier) return false;
  // DropsKey would swallow a minus without a word. This runs before it, so the operator learns
  // that the field takes no negative figures.
  if (common::IsMinusSign(t.at(0))) {
    common::ShowMessage(this, common::MinusRefusal(numericCaption(field)));
    return true;
  }
  return false;
}

// The bound of the column each amount field goes to: the line total to "BUYTOT", every
// price to the goods row's integer price columns.
qint64 TForm5::amountBound(const QLineEdit* field) const { return field == Edit19 ? kMaxLineTotal : kMaxLineAmount; }

void TForm5::directPriceLeft(QLineEdit* field, bool approved) {
  // priceOnEntry_ was taken when the field received the focus. Passing through without a change
  // writes nothing, so no price change arises from a mere visit.
  if (!current_ || field->text() == priceOnEntry_) return;
  const std::optional<qint64> price = ParseAmount(field->text());
  if (!price || *price > kMaxLineAmount) {
    // An empty or unreadable text quietly goes back to the former price; only a figure beyond the
    // column's limit is also explained.
    const bool tooLarge = CheckTypedAmount(field->text(), kMaxLineAmount) == TypedAmount::kTooLarge;
    field->setText(priceOnEntry_);
    if (tooLarge) common::ShowMessage(this, common::AmountTooLargeRefusal(numericCaption(field), kMaxLineAmount));
    return;
  }
  const qint64 cod1 = current_->cod1();
  // The new price is written to the goods item at once, apart from the invoice being typed, and is
  // not withdrawn when that invoice is cancelled.
  const bool ok = common::Guarded(this, [&] {
    goods::ChangeGoodsPrice(*conn_, cod1, approved ? goods::PriceKind::Approved : goods::PriceKind::Sale, *price,
                            goods::price_action::kPurchasePriceField);
  });
  // Read again so that the calculations and checks of the line use the new price; if the write
  // failed, the field shows the former price again.
  if (ok) common::Guarded(this, [&] { current_ = goods::ReadGoods(*conn_, cod1); });
  else field->setText(priceOnEntry_);
}

// ---------------------------------------------------------------------------------------
// Lines

void TForm5::reloadLines() {
  // The one place that refreshes shown_, from which hasLines, the totals and the registration
  // work. It must therefore follow every change of the stored lines. RID settles the order of
  // lines that share a row number, and last() makes the newest line the current one.
  common::Guarded(this, [&] {
    ADOQuery3->close();
    ADOQuery3->setSql(QStringLiteral("SELECT * FROM \"FA\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\", \"RID\""));
    ADOQuery3->bind(QStringLiteral(":o"), common::Session().userId);
    ADOQuery3->open();
    ADOQuery3->last();
    shown_ = Summarize(*conn_, common::Session().userId);
  });
  DBEdit10->setText(ADOQuery3->recNo() >= 0 ? ADOQuery3->text(QStringLiteral("RADEF")) : QString());
  refreshTotals();
  const bool lines = hasLines();
  // Visibility depends on removing_ and storedMode_, so callers set these before reloading. A new
  // invoice can be registered only with lines, outside a removal and outside the modes of a stored
  // invoice.
  Button3->setVisible(lines && !removing_ && storedMode_ == StoredMode::kNone);
  Button6->setVisible(!removing_);
  Panel4->setEnabled(lines && Panel3->isEnabled());
}

void TForm5::resetLineFields() {
  // Prepares the row for the next goods item. Coefficient, destination and bonus are not touched:
  // the first two usually hold for several lines, and addLine empties the bonus itself once it has
  // been written.
  clearSearchFields();
  for (QLineEdit* e : {MaskEdit2, MaskEdit3, Edit19, MaskEdit4, MaskEdit1, MaskEdit13}) e->clear();
  for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4}) {
    const QSignalBlocker block(c);
    c->setCurrentIndex(-1);
  }
  // Without a result the current goods item is gone too, so lineTyped answers false and Enter
  // cannot add the same line again.
  ADOQuery1->close();
  goodsRowChanged();
  collapseGoodsList(true);
}

void TForm5::addLine(std::optional<qint64> replacing, bool zeroSaleAgreed) {
  // With replacing set, the line of that RID is rewritten instead of a new one added. Nothing is
  // stored until each check below has passed; a refusal returns early, keeps what was typed and,
  // mostly after a message, sends the keyboard to the field concerned. zeroSaleAgreed marks the
  // second pass after the question about a zero price.
  collapseGoodsList(true);
  if (removing_) return;
  Label301->clear();
  const QString destinationText = ComboBox1->currentText();
  // A count of 0 is told, not dropped with the empty fields below.
  if (const auto typed = Quantity::ParseStored(MaskEdit2->text());
      !MaskEdit2->text().trimmed().isEmpty() && typed && *typed <= Quantity()) {
    common::ShowMessage(this, kCountNotPositiveMessage, QStringLiteral("ادامه"), [this] { MaskEdit2->setFocus(); });
    return;
  }
  // Required line fields; an empty one gives the addition up without a message.
  if (Edit19->text().trimmed().isEmpty() || MaskEdit2->text().trimmed().isEmpty() ||
      MaskEdit3->text().trimmed().isEmpty() || !current_) {
    // Giving up the line also drops a coefficient computed for it; a typed one stays.
    clearComputedCoefficient();
    firstSearchField()->setFocus();
    return;
  }
  // A line typed under a header without its supplier or reference is told as the
  // registration tells it, and the keyboard goes to the empty field.
  QLineEdit* emptyHeader = supplierField()->text().trimmed().isEmpty()    ? supplierField()
                           : referenceField()->text().trimmed().isEmpty() ? referenceField()
                                                                          : nullptr;
  if (emptyHeader) {
    clearComputedCoefficient();
    common::ShowMessage(this, kNoHeaderMessage, QStringLiteral("ادامه"), [emptyHeader] { emptyHeader->setFocus(); });
    return;
  }
  const std::optional<Destination> destination = DestinationFromText(destinationText);
  // A lone character is refused even where it can be read as a destination: the field must show
  // the full name, which destinationEdited writes as soon as a digit is typed.
  if (!destination || destinationText.size() == 1) {
    common::ShowMessage(this, kNoDestinationMessage, QStringLiteral("ادامه"), [this] { ComboBox1->setFocus(); });
    return;
  }
  // The range of every amount before anything else: a figure too large for its column is
  // refused on the line, naming its field, never at the registration.
  for (QLineEdit* f : {MaskEdit3, Edit19, MaskEdit4}) {
    if (CheckTypedAmount(f->text(), amountBound(f)) != TypedAmount::kTooLarge) continue;
    common::ShowMessage(this, common::AmountTooLargeRefusal(numericCaption(f), amountBound(f)), QStringLiteral("ادامه"),
                        [f] { f->setFocus(); });
    return;
  }
  const std::optional<Quantity> count = ParseCount(MaskEdit2->text());
  const std::optional<qint64> price = ParseAmount(MaskEdit3->text());
  const std::optional<qint64> total = ParseAmount(Edit19->text());
  // The ranges have been checked, so what fails here is a text that is no figure at all.
  if (!count || !price || !total) {
    common::ShowMessage(this, QString::fromUtf8(common::kUnexpectedFailure), QStringLiteral("ادامه"),
                        [this] { MaskEdit2->setFocus(); });
    return;
  }
  // A bonus count is checked with the line: a line is never added without the bonus typed.
  std::optional<Quantity> bonus;
  if (!Edit65->text().trimmed().isEmpty()) {
    bonus = ParseCount(Edit65->text());
    // A bonus field with a text in it must hold a count above 0; an empty one means no bonus.
    if (!bonus || bonus->units() <= 0) {
      common::ShowMessage(this, kBadBonusMessage, QStringLiteral("ادامه"), [this] { Edit65->setFocus(); });
      return;
    }
  }
  const bool anyExpiry = !ComboBox2->currentText().isEmpty() || !ComboBox3->currentText().isEmpty() ||
                         !ComboBox4->currentText().isEmpty();
  const std::optional<QString> expiry =
      ExpiryDigits(ComboBox2->currentText(), ComboBox3->currentText(), ComboBox4->currentText());
  // The expiry is optional but not divisible: three empty combos give a line without one, while a
  // year without month and day, or three parts that form no real date, stop the line.
  if (anyExpiry && !expiry) {
    common::ShowMessage(this, kBadExpiryMessage, QStringLiteral("ادامه"), [this] { ComboBox2->setFocus(); });
    return;
  }
  LineEntry e;
  e.cod1 = current_->cod1();
  e.count = *count;
  e.unitPrice = *price;
  e.lineTotal = *total;
  e.salePrice = ParseAmount(MaskEdit4->text());
  e.expiry = expiry.value_or(QString());
  e.destination = *destination;
  e.bonus = bonus;  // a second line of the same goods at price 0, written with this one
  // The rules that concern several figures together are checked on the complete entry. The answer
  // names the field by kind, which is translated here into the widget that gets the keyboard; any
  // other kind means the sale price.
  if (const std::optional<LineRefusal> refusal = CheckLineEntry(e)) {
    QLineEdit* f = refusal->field == LineField::kCount       ? MaskEdit2
                   : refusal->field == LineField::kUnitPrice ? MaskEdit3
                   : refusal->field == LineField::kLineTotal ? Edit19
                                                             : MaskEdit4;
    common::ShowMessage(this, refusal->message, QStringLiteral("ادامه"), [f] { f->setFocus(); });
    return;
  }
  // An insured item is sold at its approved price: a price of 0 is asked about first.
  const ApprovedSale approvedSale =
      ApprovedSaleOnLine(current_->text(QStringLiteral("ARTICL")), current_->text(QStringLiteral("SALE1")), e.salePrice);
  if (!approvedSale.question.isEmpty() && !zeroSaleAgreed) {
    const qint64 cod1 = e.cod1;
    // The answer arrives later, through the callbacks. The goods item may have changed meanwhile,
    // so its code is compared before going on. A yes starts addLine over with the fields as they
    // then stand, and the flag keeps the question from being asked again.
    common::AskYesNo(
        this, approvedSale.question, common::DefaultAnswer::No,
        [this, replacing, cod1] {
          if (current_ && current_->cod1() == cod1) addLine(replacing, true);
        },
        [this] { MaskEdit4->setFocus(); });
    return;
  }
  const LineOwner owner{common::Session().userId, Edit8->text()};
  LineResult r;
  bool failed = false;
  const bool ok = common::Guarded(this, [&] {
    // A lost connection and a refused row are thrown on for Guarded to deal with. Other database
    // errors are caught here, so that the message can say what was not saved and the entry row can
    // stay. The two specific handlers have to stand before the general one.
    try {
      r = replacing ? ReplaceLine(*conn_, owner, *replacing, e) : AddLine(*conn_, owner, e);
    } catch (const db::ConnectionLost&) {
      throw;
    } catch (const db::RowRefused&) {
      throw;
    } catch (const db::DbError& ex) {
      qWarning("purchase line not added: %s", qPrintable(ex.message()));
      failed = true;
    }
  });
  if (failed) {
    // Nothing of the line (nor of its bonus) was written: the entry row stays for a retry.
    common::ShowMessage(this, bonus ? kLineAndBonusNotSavedMessage : kLineNotSavedMessage, QStringLiteral("ادامه"),
                        [this] { ComboBox1->setFocus(); });
    return;
  }
  if (!ok) return;
  if (!r.added()) {
    // The line was refused by the rules, not by an error. The entry row is emptied and the lines
    // are read again, but only once the message has been dismissed, so the figures stay in view
    // while it is read.
    common::MessageWindow* refusal = common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [this] {
      resetLineFields();
      reloadLines();
      firstSearchField()->setFocus();
    });
    // The goods already on the invoice have a window of their own.
    if (r.status == LineStatus::kDuplicate) refusal->setObjectName(QStringLiteral("Form9"));
    return;
  }
  // Emptied only after the write, so a refused line keeps its bonus for the next attempt.
  Edit65->clear();
  Panel61->hide();
  afterLineAdded();
  // Set after the fields were reset; it stays readable until the next addLine clears it.
  Label301->setText(approvedSale.note);
}

void TForm5::afterLineAdded() {
  // Marks the invoice's lines as changed, for a correction as much as for a new line, as countEdit
  // ends here too.
  linesCorrected_ = true;
  resetLineFields();
  clearComputedCoefficient();
  // Also brings shown_.count up to date, by which enterTypedLine recognises that its line was
  // stored.
  reloadLines();
  Panel4->setEnabled(true);
  firstSearchField()->setFocus();
}

void TForm5::startRemoval() {
  // From here until leaveRemoval the only things left to do are to pick a line in the grid,
  // confirm its deletion with F1 or leave with F9. The red line number shows the mode.
  removing_ = true;
  QPalette p = DBEdit10->palette();
  p.setColor(QPalette::Base, QColor(248, 14, 14));
  p.setColor(QPalette::Text, QColor(253, 253, 253));
  DBEdit10->setPalette(p);
  Button7->show();
  Button8->show();
  for (QPushButton* b : {Button6, Button2, Button3, Button9}) b->hide();
  // A line half entered is dropped. It runs before the panels are locked, and also empties the
  // goods item.
  resetLineFields();
  for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel2, Panel3, Panel4}) w->setEnabled(false);
  DBGrid2->setFocus();
}

void TForm5::leaveRemoval() {
  // Has to be cleared before reloadLines below, which hides the register button as long as a
  // removal is on.
  removing_ = false;
  QPalette p = DBEdit10->palette();
  p.setColor(QPalette::Base, kLineFieldColour);
  p.setColor(QPalette::Text, Qt::black);
  DBEdit10->setPalette(p);
  Button7->hide();
  Button8->hide();
  Button6->show();
  // An invoice under correction is left by its own "F9 بازگشت", never by the new invoice's keys.
  for (QPushButton* b : {Button2, Button9}) b->setVisible(storedMode_ == StoredMode::kNone);
  resetLineFields();
  for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Panel2, Panel3}) w->setEnabled(true);
  reloadLines();
  firstSearchField()->setFocus();
}

void TForm5::removeLine() {
  // With no line selected there is nothing to delete, and the mode just ends.
  if (ADOQuery3->recNo() < 0) {
    leaveRemoval();
    return;
  }
  // The line is named by its RID rather than by the row number shown in the grid.
  const qint64 rid = ADOQuery3->value(QStringLiteral("RID")).toLongLong();
  common::Guarded(this, [&] { DeleteLine(*conn_, common::Session().userId, rid); });
  linesCorrected_ = true;
  leaveRemoval();
  // leaveRemoval has reloaded the lines, so this sees the state after the deletion. With the last
  // line gone, the discount, levies, services and notes are emptied as well, so that they do not
  // pass to the lines typed next.
  if (!hasLines()) {
    for (QLineEdit* e : {MaskEdit7, MaskEdit6, MaskEdit5, DBEdit9, Edit17}) e->clear();
    Memo1->clear();
    Panel4->setEnabled(false);
  }
}

void TForm5::showSelectedLine() {
  const bool any = ADOQuery3->recNo() >= 0;
  Label286->setText(any ? ADOQuery3->text(QStringLiteral("NAMBER")) : QString());
  Label287->setText(any ? ADOQuery3->text(QStringLiteral("RADEF")) + QStringLiteral(" - ") +
                              ADOQuery3->text(QStringLiteral("NAME1"))
                        : QString());
}

void TForm5::showCountEdit() {
  if (ADOQuery3->recNo() < 0) return;
  showSelectedLine();
  Edit286->clear();
  // Along the bottom of the lines grid, so the line picked stays in sight above it.
  const int h = Panel61->sizeHint().height();
  // The panel ends at the grid's lower edge: with the grid at 300, 200 high, and the panel 40
  // high, it starts at 460. A grid lower than the panel puts it at the grid's top. Its width is
  // that of the window less 20, up to 760.
  Panel61->setGeometry(QRect(DBGrid2->x(), DBGrid2->y() + std::max(0, DBGrid2->height() - h), std::min(width() - 20, 760), h));
  Panel61->show();
  Panel61->raise();
  Edit286->setFocus();
}

bool TForm5::lineTyped() const {
  // Tells whether a line is begun but not yet added. A goods item alone does not count; a count,
  // price, total or bonus must be typed too. During a removal, or with the entry row locked or
  // hidden, the answer is no.
  if (!current_ || removing_ || !Panel3->isEnabled() || !Panel3->isVisible()) return false;
  for (const QLineEdit* f : {MaskEdit2, MaskEdit3, Edit19, Edit65})
    if (!f->text().trimmed().isEmpty()) return true;
  return false;
}

bool TForm5::enterTypedLine() {
  // addLine returns nothing, so its outcome is read from two counters noted beforehand: more lines
  // mean it was stored, more messages mean the operator has been told why not.
  const int lines = shown_.count, told = common::MessagesShown();
  // The field being typed in is left first, as the way to the line's Enter leaves it (the
  // unit price gives the line total).
  if (!common::SettleFocusedField(this)) return false;
  addLine();
  if (shown_.count > lines) return true;
  // Refused with its own message, or given up in silence as an Enter with a field still
  // empty gives it up: F1 says which field the line lacks, and stops there.
  if (common::MessagesShown() == told) {
    QLineEdit* empty = MaskEdit2->text().trimmed().isEmpty() ? MaskEdit2 : MaskEdit3;
    common::ShowMessage(this, common::kTypedLineIncompleteMessage.arg(numericCaption(empty)), QStringLiteral("ادامه"),
                        [empty] { empty->setFocus(); });
  }
  return false;
}

bool TForm5::countEdit() {
  // true lets F1 go on: either the new count was stored, or there was none to store. Each failure
  // answers false and stops the key, so the invoice is not registered with the old count.
  if (Edit286->text().trimmed().isEmpty() || ADOQuery3->recNo() < 0) return true;
  const std::optional<Quantity> count = ParseCount(Edit286->text());
  if (!count) {
    common::ShowMessage(this, kBadNewCountMessage, QStringLiteral("ادامه"), [this] { Edit286->setFocus(); });
    return false;
  }
  const qint64 rid = ADOQuery3->value(QStringLiteral("RID")).toLongLong();
  std::optional<WorkLine> line;
  // Read from the database and not from the grid, because the line may have been removed since the
  // grid was filled; in that case the grid is reloaded.
  common::Guarded(this, [&] { line = OperatorLine(*conn_, common::Session().userId, rid); });
  if (!line) {
    common::ShowMessage(this, kLineGoneMessage);
    reloadLines();
    return false;
  }
  // The stored line with its new count: the same prices, expiry and destination.
  LineEntry e;
  e.cod1 = line->cod1;
  e.count = *count;
  e.unitPrice = line->unitPrice;
  // Worked out anew from the unit price, so a total once typed by hand is replaced. No bonus is
  // set in this entry, which keeps ReplaceLine from being asked for a bonus line.
  e.lineTotal = LineTotal(*count, line->unitPrice);
  e.salePrice = line->salePrice;
  e.expiry = line->expiry;
  // A stored destination that cannot be read counts as the pharmacy.
  e.destination = DestinationFromText(line->destination).value_or(Destination::kPharmacy);
  LineResult r;
  if (!common::Guarded(this, [&] { r = ReplaceLine(*conn_, {common::Session().userId, Edit8->text()}, rid, e); }))
    return false;
  if (!r.added()) {
    common::ShowMessage(this, r.message);
    return false;
  }
  Panel61->hide();
  afterLineAdded();
  return true;
}

void TForm5::replaceSelected() {
  if (DBEdit2->text().isEmpty() || Edit19->text().isEmpty() || DBEdit3->text().isEmpty() ||
      ComboBox1->currentText().isEmpty() || ADOQuery3->recNo() < 0)
    return;
  // Unlike countEdit, this puts the whole entry row, with its goods item, prices and destination,
  // in the place of the selected line.
  addLine(ADOQuery3->value(QStringLiteral("RID")).toLongLong());
}

// ---------------------------------------------------------------------------------------
// Totals

void TForm5::wireTotals() {
  // A digit refused: a field with a length rule is emptied; the prices and the line total
  // go back to what they held on entry.  Either way the field never holds a figure that
  // was not typed whole.
  using common::RefusedDigit;
  // Each field gets one of two rules, with 0 in the place of the other: these four are limited by
  // the largest amount, the fields below by their number of digits.
  for (QLineEdit* e : {MaskEdit4, Edit19, DBEdit23, DBEdit24})
    common::RefuseDigitsBeyond(e, {numericCaption(e), 0, amountBound(e), RefusedDigit::kTextOnEntry});
  for (const auto& [e, length] : {std::pair{MaskEdit3, 9}, std::pair{MaskEdit7, 9}, std::pair{MaskEdit6, 9},
                                  std::pair{MaskEdit5, 9}, std::pair{MaskEdit13, 3}, std::pair{MaskEdit2, 8},
                                  std::pair{MaskEdit12, 3}})
    common::RefuseDigitsBeyond(e, {numericCaption(e), length, 0, RefusedDigit::kEmptied});
  // Length guards: an amount of ten digits or more, a percentage of four, is cleared.
  for (QLineEdit* e : {MaskEdit7, MaskEdit6, MaskEdit5})
    connect(e, &QLineEdit::textChanged, this, [e](const QString& t) {
      // textChanged also covers pasted text and text set by the program. clear() raises it again
      // with an empty text, which passes the test, so the recursion ends there.
      if (t.size() >= 10) e->clear();
    });
  // The unit purchase price's tenth digit empties it too, and the field says why.
  connect(MaskEdit3, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() < 10) return;
    MaskEdit3->clear();
    common::ShowMessage(this, kUnitPriceTooLongMessage);
  });
  connect(MaskEdit13, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() >= 4) MaskEdit13->clear();
  });
  connect(MaskEdit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    // "12.5" is kept, while "1.5.2" with its second point and any text of nine characters are
    // emptied.
    if (t.size() >= 9 || t.left(8).count(QLatin1Char('.')) >= 2) MaskEdit2->clear();
  });
}

void TForm5::refreshTotals() {
  // Without lines both sums are empty rather than 0. An empty or unreadable amount counts as 0 in
  // the grand total.
  DBEdit9->setText(hasLines() ? QString::number(shown_.goodsSum) : QString());
  const qint64 total = GrandTotal(shown_.goodsSum, ParseAmount(MaskEdit7->text()).value_or(0),
                                  ParseAmount(MaskEdit6->text()).value_or(0), ParseAmount(MaskEdit5->text()).value_or(0));
  Edit17->setText(hasLines() ? QString::number(total) : QString());
}

void TForm5::totalsLeft(QLineEdit* field) {
  if (field == MaskEdit7) {
    // The discount is checked against the current sum of the goods, and one that is not kept is
    // removed before the total is worked out.
    const DiscountCheck c = CheckDiscount(MaskEdit7->text(), shown_.goodsSum);
    if (c != DiscountCheck::kKept) MaskEdit7->clear();
  }
  for (QLineEdit* e : {MaskEdit7, MaskEdit6, MaskEdit5})
    if (!e->text().isEmpty() && !ParseAmount(e->text())) e->clear();
  // A typed 0 is shown as an empty field. The default of 1 stands for an empty or unreadable text,
  // so that it is not mistaken for a zero. The sums are refreshed last, after the clearing.
  if (ParseAmount(field->text()).value_or(1) == 0) field->clear();
  refreshTotals();
}

void TForm5::percentLeft() {
  // Without a percentage the discount amount stays as it was typed; without lines there is no sum
  // to take it from.
  if (MaskEdit13->text().trimmed().isEmpty() || !hasLines()) return;
  const std::optional<qint64> percent = ParseAmount(MaskEdit13->text());
  if (!percent) return;
  MaskEdit7->setText(QString::number(DiscountFromPercent(shown_.goodsSum, *percent)));
  // The discount's own rules, and the grand total follows it at once.
  totalsLeft(MaskEdit7);
}

// ---------------------------------------------------------------------------------------
// The invoice

void TForm5::registerInvoice(bool addSupplier) {
  if (removing_) return;
  PurchaseHeader h;
  h.addSupplier = addSupplier;
  h.supplierCode = Edit58->text();
  h.operatorId = common::Session().userId;
  h.operatorName = Edit8->text();
  h.reference = Edit10->text();
  h.supplier = Edit9->text();
  h.date = Edit12->text();
  h.time = Edit11->text();
  h.discount = ParseAmount(MaskEdit7->text()).value_or(0);
  h.levies = ParseAmount(MaskEdit6->text()).value_or(0);
  h.services = ParseAmount(MaskEdit5->text()).value_or(0);
  h.notes = Memo1->toPlainText();
  // The sum and number of lines that the operator has seen go along with the header. When the
  // answer is that the lines changed, they are reloaded before the message, so the operator can
  // look at them and register again.
  h.shownGoodsSum = shown_.goodsSum;
  h.shownLineCount = shown_.count;
  PurchaseResult r;
  if (!common::Guarded(this, [&] { r = RegisterPurchase(*conn_, h); })) return;
  if (!r.registered()) {
    if (r.status == PurchaseStatus::kLinesChanged) reloadLines();
    if (r.status == PurchaseStatus::kSupplierNotListed) {
      // "خير" goes back to the supplier's name, to correct it or choose from the list.
      common::AskYesNo(this, r.message, common::DefaultAnswer::Yes, [this] { registerInvoice(true); },
                       [this] { supplierField()->setFocus(); });
      return;
    }
    common::ShowMessage(this, r.message);
    return;
  }
  // After success the barcode strip stays open for the next invoice, which the argument true
  // stands for.
  clearInvoice(true);
  reloadLines();
  Edit10->setFocus();
}

void TForm5::clearInvoice(bool keepChoices) {
  // Resets the screen only. The stored work lines are not deleted here, so callers that give up an
  // invoice clear them first, and each caller reloads the lines afterwards.
  removing_ = false;
  resetLineFields();
  for (QLineEdit* e : {MaskEdit12, DBEdit9, MaskEdit5, MaskEdit6, MaskEdit7, Edit17, Edit10, Edit9, Edit18, Edit58, Edit65})
    e->clear();
  Memo1->clear();
  coefficientComputed_ = false;
  if (!keepChoices) {
    MaskEdit13->clear();
    Panel13->hide();
  }
  // Back to header mode: the lines stay locked until a new reference number is given.
  Panel1->setEnabled(false);
  Panel3->setEnabled(false);
  Panel4->setEnabled(false);
  Panel2->setEnabled(true);
  Panel61->hide();
  Panel18->hide();
  suppliers_->close();
  Button22->setEnabled(false);
  Edit9->setEnabled(false);
  Edit58->setEnabled(true);  // a review leaves the supplier code disabled
  for (QPushButton* b : {Button3, Button7, Button8}) b->hide();
  for (QPushButton* b : {Button6, Button2, Button9}) {
    b->show();
    b->setEnabled(true);
  }
}

void TForm5::discardThen(const std::function<void()>& then) {
  // The question is answered after this method has returned, so the continuation is copied into
  // the lambda instead of being held by reference.
  auto discard = [this, then] {
    common::Guarded(this, [&] { ClearLines(*conn_, common::Session().userId); });
    clearInvoice(false);
    reloadLines();
    then();
  };
  // With no lines there is nothing to lose, and the continuation runs without a question.
  // Otherwise it runs only on a yes; the default answer is no.
  if (!hasLines()) {
    discard();
    return;
  }
  common::AskYesNo(this, kDiscardLinesQuestion, common::DefaultAnswer::No, discard);
}

void TForm5::cancelInvoice() {
  discardThen([this] {
    hide();
    // The form is only hidden, not deleted, so openFromMainWindow can show the same instance
    // again.
    if (OnBackToMain) OnBackToMain();
  });
}

void TForm5::searchInvoices() {
  discardThen([this] {
    // A handler set from outside takes precedence over the screen's own browser.
    if (OnOpenBrowser) OnOpenBrowser();
    else openBrowser(true);
  });
}

void TForm5::goodsReturned(const goods::GoodsRecord& row) {
  if (row.isEmpty()) {
    ADOQuery1->close();
  } else {
    // The counter keeps the change of Edit1 from starting a search of its own. The search is then
    // called directly, which also works when the code already stood in the field and setText
    // raised no signal; edited prices or stock are thus read again.
    ++emptyingFields_;
    Edit1->setText(QString::number(row.cod1()));
    --emptyingFields_;
    runFieldSearch(int(ChangedField::kCod1));
  }
  goodsRowChanged();
}

void TForm5::showCaller() {
  show();
  raise();
  activateWindow();
}

// ---------------------------------------------------------------------------------------
// Keys and focus of the fields

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes an event; what falls through reaches the field by way of the last
  // line. Order matters for the keys: foreign digits are converted, a minus is refused, other
  // characters are dropped, and only then do the arrows, Enter and Esc get their meaning.
  auto* w = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = IsEnter(k), esc = k->key() == Qt::Key_Escape;
    // Numeric fields keep only their characters; a digit typed on the Persian keyboard
    // is taken as the same digit.
    const bool numeric = w == MaskEdit2 || w == MaskEdit12 || w == Edit65 || w == Edit67 || w == MaskEdit3 ||
                         w == MaskEdit4 || w == Edit19 || w == MaskEdit5 || w == MaskEdit6 || w == MaskEdit7 ||
                         w == MaskEdit13 || w == Edit64 || w == DBEdit49 || w == DBEdit23 || w == DBEdit24;
    // The digit is sent again as its Latin twin and passes through this filter a second time, now
    // as an ordinary digit subject to the field's limits. A Persian 5 has the digit value 5, so it
    // becomes Key_0 + 5 with the text "5".
    if (numeric && !k->text().isEmpty() && k->text().at(0).isDigit() && k->text().at(0).unicode() >= 128) {
      const QString latin = common::LatinDigits(k->text());
      QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + latin.at(0).digitValue(), k->modifiers(), latin);
      QApplication::sendEvent(w, &typed);
      return true;
    }
    if (numeric && refusesTypedKey(static_cast<QLineEdit*>(w), k)) return true;
    if (w == MaskEdit2 || w == MaskEdit12 || w == Edit65 || w == Edit67) {
      // Count, bonus and the deducted percentage accept a decimal point; the sale coefficient does
      // not.
      if (DropsKey(k, w != MaskEdit12)) return true;
    } else if (w == MaskEdit3 || w == MaskEdit4 || w == Edit19 || w == MaskEdit5 || w == MaskEdit6 || w == MaskEdit7 ||
               w == MaskEdit13 || w == Edit64 || w == DBEdit49 || w == DBEdit23 || w == DBEdit24) {
      if (DropsKey(k, false)) return true;
    }
    // The search fields move through the goods list with the arrows.
    const bool search = w == Edit1 || w == Edit2 || w == Edit3 || w == Edit4 || w == Edit5 || w == Edit6 ||
                        w == Edit7 || w == Edit69 || w == Edit70;
    // The keyboard stays in the search field while the list moves, so the operator can go on
    // typing after looking through the hits.
    if (search && current_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
      if (k->key() == Qt::Key_Down) ADOQuery1->next();
      else ADOQuery1->prior();
      return true;
    }
    // The count panel: the arrows pick the line whose count is changed.
    if (w == Edit286 && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
      if (k->key() == Qt::Key_Down) ADOQuery3->next();
      else ADOQuery3->prior();
      showSelectedLine();
      return true;
    }
    // Esc opens the list and hands it the keyboard; a second Esc, in the list, collapses it again.
    // The code field Edit7 is left out.
    if (search && esc && w != Edit7) {
      collapseGoodsList(false);
      DBGrid1->setFocus();
      return true;
    }
    if (enter) {
      if (w == Edit10) {
        if (!Edit10->text().trimmed().isEmpty()) {
          // Called before the focus moves, so that the supplier's name and its list are enabled by
          // the time the next fields lead there. With an empty reference the key is consumed and
          // the keyboard stays.
          headerEntered();
          Edit58->setFocus();
        }
        return true;
      }
      if (w == Edit58) {
        if (Edit58->text().isEmpty()) Button22->setFocus();
        else supplierField()->setFocus();
        return true;
      }
      if (w == Edit26) {
        Edit58->setFocus();
        return true;
      }
      if (w == Edit27) {
        firstSearchField()->setFocus();
        return true;
      }
      if (w == Edit9) {
        supplierEntered();
        return true;
      }
      if (w == Edit2) {
        // A quick operator presses Enter within the 185 ms. The waiting search is then run at
        // once; otherwise the count would be typed for the goods found by the previous text.
        if (IdleTm->isActive()) runNameSearch();
        (Edit2->text().isEmpty() ? static_cast<QWidget*>(Edit6) : MaskEdit2)->setFocus();
        return true;
      }
      if (w == Edit7) {
        (Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit2) : MaskEdit2)->setFocus();
        return true;
      }
      if (w == Edit3) {
        Edit4->setFocus();
        return true;
      }
      // Nothing looked up and the lines typed: Enter in the empty name search goes on to
      // the discount's percentage, then the discount, the notes and the register button.
      if (w == Edit6 && Edit6->text().isEmpty() && !current_ && hasLines() && Panel4->isEnabled()) {
        MaskEdit13->setFocus();
        return true;
      }
      if (w == Edit1 || w == Edit4 || w == Edit5 || w == Edit6 || w == Edit69 || w == Edit70 || w == DBGrid1 ||
          w == DBEdit23 || w == DBEdit24 || w == Edit65 || w == Edit67) {
        MaskEdit2->setFocus();
        return true;
      }
      if (w == Edit55) {
        barcodeEntered();
        return true;
      }
      if (w == MaskEdit2) {
        // Moving the focus in countEnter makes the field's FocusOut call countLeft a second time.
        // With CheckBox5 the first pass writes the purchase price and the second works out the
        // line total with it.
        countLeft();
        countEnter();
        return true;
      }
      if (w == MaskEdit3) {
        unitPriceEnter();
        return true;
      }
      if (w == Edit19) {
        // The calculation from the total is left to the FocusOut that this move causes.
        MaskEdit4->setFocus();
        return true;
      }
      if (w == MaskEdit4) {
        (CheckBox1->isChecked() ? static_cast<QWidget*>(ComboBox2) : ComboBox1)->setFocus();
        return true;
      }
      if (w == MaskEdit12) {
        MaskEdit2->setFocus();
        return true;
      }
      // An empty year means no expiry, and month and day are skipped.
      if (w == ComboBox2) {
        (ComboBox2->currentText().isEmpty() ? static_cast<QWidget*>(ComboBox1) : ComboBox3)->setFocus();
        return true;
      }
      if (w == ComboBox3) {
        ComboBox4->setFocus();
        return true;
      }
      if (w == ComboBox4) {
        ComboBox1->setFocus();
        return true;
      }
      if (w == ComboBox5 || w == ComboBox6) {
        (w == ComboBox5 ? ComboBox6 : ComboBox7)->setFocus();
        return true;
      }
      if (w == ComboBox7) {
        gregorianEntered();
        return true;
      }
      if (w == ComboBox1 || w == ComboBox1->lineEdit()) {
        // Enter in the destination is the end of the entry row: it adds the line.
        addLine();
        return true;
      }
      if (w == Edit64) {
        DBEdit49->setFocus();
        return true;
      }
      if (w == DBEdit49) {
        packEntered();
        return true;
      }
      if (w == Edit286) {
        common::ClickButton(Button105);
        return true;
      }
      if (w == MaskEdit13) {
        MaskEdit7->setFocus();
        return true;
      }
      if (w == MaskEdit7 || w == MaskEdit6 || w == MaskEdit5) {
        Memo1->setFocus();
        return true;
      }
      if (w == Memo1) {
        // On to the registering button: a new invoice's, or an edit's.
        if (Button3->isVisible()) Button3->setFocus();
        else if (Button12->isVisible()) Button12->setFocus();
        return true;
      }
    }
    if (esc && w == MaskEdit2) {
      // The pack panel is set directly above the entry row: with that row at 300 and a panel 40
      // high, it starts at 260.
      Panel18->setGeometry(QRect(Panel3->x(), Panel3->y() - Panel18->sizeHint().height(), Panel18->sizeHint().width(),
                                 Panel18->sizeHint().height()));
      Panel18->show();
      Panel18->raise();
      Edit64->setFocus();
      return true;
    }
    if (esc && w == DBGrid1) {
      collapseGoodsList(true);
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // The two search boxes exclude each other: the one reached by the keys wins.
    if (w == CheckBox3) CheckBox4->setChecked(false);
    else if (w == CheckBox4) CheckBox3->setChecked(false);
    if (w == Edit10) {
      // Touching the reference number again locks the lines until it is left with a text in it, so
      // no line is typed under an unfinished header.
      Panel1->setEnabled(false);
      Panel3->setEnabled(false);
      Panel4->setEnabled(false);
    } else if (w == Edit2) {
      // With goods found the list is expanded while the name is typed; without any it stays low.
      collapseGoodsList(!current_);
    } else if (w == Edit1) {
      collapseGoodsList(true);
    } else if (w == DBGrid1) {
      collapseGoodsList(false);
    } else if (w == ComboBox1) {
      // With the whole name selected, a digit typed replaces it and is read as a new choice.
      ComboBox1->lineEdit()->selectAll();
    } else if ((w == DBEdit23 || w == DBEdit24) &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
      // Coming back from a message is no new entry: the value on entry stays.
      priceOnEntry_ = static_cast<QLineEdit*>(w)->text();
    }
  } else if (event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window coming forward, or a popup such as a combo's list, does not mean that the
    // field was left. Without this test a message shown during entry would set off the
    // calculations and checks of the field beneath it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return QWidget::eventFilter(watched, event);
    // The calculation of each field hangs on this chain, so Tab, Enter and the mouse give the same
    // result. SettleFocusedField is called before F1 acts for the same reason.
    if (w == Edit10) headerEntered();
    else if (w == MaskEdit2) countLeft();
    else if (w == MaskEdit3) unitPriceLeft();
    else if (w == Edit19) lineTotalLeft();
    else if (w == MaskEdit4) salePriceLeft();
    else if (w == ComboBox4) expiryEntered();
    else if (w == DBEdit23) directPriceLeft(DBEdit23, false);
    else if (w == DBEdit24) directPriceLeft(DBEdit24, true);
    else if (w == MaskEdit7 || w == MaskEdit6 || w == MaskEdit5) totalsLeft(static_cast<QLineEdit*>(w));
    else if (w == MaskEdit13) percentLeft();
    else if (w == DBGrid1 || w == Edit2) collapseGoodsList(true);
    // Leaving the Gregorian day converts as Enter does; the conversion hides the three
    // combos first, so the focus moved by it does not convert twice.
    else if (w == ComboBox7 && ComboBox7->isVisible()) gregorianEntered();
    // Leaving the bonus goes on to the count; a move the screen makes itself (F11 to the
    // count panel, a registration) keeps its own target.
    else if (w == Edit65 && reason != Qt::OtherFocusReason && Panel3->isEnabled() && MaskEdit2->isVisible())
      MaskEdit2->setFocus();
    else if (w == MaskEdit12) coefficientLeft(reason);
    else if (w == DBEdit49 && current_) {
      // The pack size is stored on the goods item at once; a text that is no amount is ignored.
      if (const std::optional<qint64> perPack = ParseAmount(DBEdit49->text()))
        common::Guarded(this, [&] { SavePackSize(*conn_, current_->cod1(), *perPack); });
    }
    // A test of its own rather than a further branch, because Edit2 has already matched one above.
    // Leaving a search field may mean other goods, to which a coefficient computed for the former
    // ones does not apply.
    if (w == Edit1 || w == Edit2 || w == Edit3 || w == Edit4 || w == Edit5 || w == Edit6 || w == Edit7)
      clearComputedCoefficient();
  }
  return QWidget::eventFilter(watched, event);
}
