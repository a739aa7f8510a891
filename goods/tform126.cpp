/*
 * Offers three calculations over a date period, one panel at a time: technical fees, best or worst
 * sellers, and a stock-control report that can also write stock back. Fees, sellers and cosmetic
 * prices run directly on the window's connection. Stock control instead goes from runStockControl,
 * through a question if stock is to be rewritten, to startStockControl on a worker thread, and
 * returns to the window's thread in showStockControl; running_ spans that path and keeps a second
 * run from starting. One table, ControlColumns, drives the report grid's headers, cells, sorting
 * and Excel export.
 */
#include "goods/tform126.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QCoreApplication>
#include <thread>

#include "common/input_mask.h"
#include "common/file_chooser.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "goods/core/goods_schema.h"
#include "goods/core/sales_figures.h"
#include "printing/workbook.h"

TForm126* Form126 = nullptr;

// Export calls this for both workbooks. An empty answer ends the export quietly, before a path is
// made or a file written.
std::function<QString(QWidget*)> TForm126::chooseFolder = [](QWidget* parent) {
  return common::ChooseFolder(parent, QStringLiteral("انتخاب پوشه"));
};

std::function<void(QWidget*, std::function<void()>)> TForm126::confirmWriteBack = [](QWidget* parent,
                                                                                     std::function<void()> go) {
  // The stock of every item is written over: Enter and Esc answer "خير".
  common::AskYesNo(parent, QStringLiteral("موجودي کالاهاي اين گزارش درجدول کالا بازنويسي شود؟"),
                   common::DefaultAnswer::No, std::move(go));
};

using common::FieldKind;
using common::parts::Button;
using common::parts::DateField;
using common::parts::Field;

namespace {

QFrame* PanelFrame(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

// The number of captions fixes the number of columns, so the code that fills a grid must follow
// the order of its captions. Cells can't be edited and a click selects the whole row.
QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& captions) {
  auto* g = new QTableWidget(0, int(captions.size()), parent);
  g->setObjectName(QLatin1String(name));
  g->setHorizontalHeaderLabels(captions);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setVisible(false);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  return g;
}

void SetCell(QTableWidget* g, int row, int column, const QString& text, const QVariant& sortKey = QVariant()) {
  auto* item = new QTableWidgetItem(text);
  if (sortKey.isValid()) item->setData(Qt::UserRole, sortKey);
  g->setItem(row, column, item);
}

// The stock-control grid's columns.
struct ControlColumn {
  // Held as UTF-8 bytes; the constructor decodes it with fromUtf8 when it makes the grid's
  // headers.
  const char* caption;
  std::function<QString(const goods::StockControlRow&)> text;
  printing::WorkbookColumn::Kind kind;
  // A number column's value as a whole number (a count in its smallest units), by which
  // its cells sort; text columns sort by their text.
  std::function<qint64(const goods::StockControlRow&)> number = {};
};

QString Q(common::Quantity q) { return q.toString(); }
QString R(common::Rials r) { return QString::number(r); }

// Where a cell keeps the number it sorts by.
constexpr int kSortNumber = Qt::UserRole + 1;

// A cell of the stock-control grid: cells of a number column compare as numbers ("9"
// before "10", "-5" before "2"), the others as text.
class ControlCell : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  // Called by the table's sortItems. The numeric comparison needs a sort number in both cells; if
  // either lacks one, the base class compares them instead. Comparing the shown text would put
  // "10" before "9", since '1' sorts before '9'.
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortNumber), b = other.data(kSortNumber);
    if (a.isValid() && b.isValid()) return a.toLongLong() < b.toLongLong();
    return QTableWidgetItem::operator<(other);
  }
};

// The order here is the order of the grid's columns and of the exported workbook, so one entry
// added or moved changes headers, cells and export together. The code must stay in the first
// place, because findCode searches column 0. An entry with a number function sorts by that number,
// one without it by its text.
const std::vector<ControlColumn>& ControlColumns() {
  using K = printing::WorkbookColumn;
  // Built once, on the first call, and shared from then on; callers get a reference to the same
  // table.
  static const std::vector<ControlColumn> cols = {
      {"کد کامپيوتر", [](const auto& r) { return QString::number(r.code); }, K::Integer,
       [](const auto& r) { return r.code; }},
      {"نام کالا", [](const auto& r) { return r.name1; }, K::Text},
      {"شکل", [](const auto& r) { return r.form; }, K::Text},
      {"دوز", [](const auto& r) { return r.doz; }, K::Text},
      {"نوع", [](const auto& r) { return goods::MoveTypeText(r.type); }, K::Text},
      {"تاريخ", [](const auto& r) { return r.fday; }, K::Text},
      {"سود فروش", [](const auto& r) { return R(r.fsud); }, K::Integer, [](const auto& r) { return r.fsud; }},
      {"تعدادخريدداروخانه", [](const auto& r) { return Q(r.kharid1); }, K::Decimal,
       [](const auto& r) { return r.kharid1.units(); }},
      {"تعدادخريدانبار", [](const auto& r) { return Q(r.kharid2); }, K::Decimal,
       [](const auto& r) { return r.kharid2.units(); }},
      {"برگشت از خريد", [](const auto& r) { return Q(r.bkharid); }, K::Decimal,
       [](const auto& r) { return r.bkharid.units(); }},
      {"تعدادفروش", [](const auto& r) { return Q(r.forush); }, K::Decimal,
       [](const auto& r) { return r.forush.units(); }},
      {"مرجوعي", [](const auto& r) { return Q(r.marjuee); }, K::Decimal,
       [](const auto& r) { return r.marjuee.units(); }},
      {"موجودي داروخانه", [](const auto& r) { return Q(r.mojudi1); }, K::Decimal,
       [](const auto& r) { return r.mojudi1.units(); }},
      {"موجودري انبار", [](const auto& r) { return Q(r.mojudi2); }, K::Decimal,
       [](const auto& r) { return r.mojudi2.units(); }},
      {"موجودي کل", [](const auto& r) { return Q(r.mojudi); }, K::Decimal,
       [](const auto& r) { return r.mojudi.units(); }},
      {"مبلغ واحد", [](const auto& r) { return R(r.fi); }, K::Integer, [](const auto& r) { return r.fi; }},
      {"بهاءفروش کل", [](const auto& r) { return R(r.ffi); }, K::Integer, [](const auto& r) { return r.ffi; }},
      {"بهاءخريدکل", [](const auto& r) { return R(r.kfi); }, K::Integer, [](const auto& r) { return r.kfi; }},
      {"بهاءبرگشت از فروش کل", [](const auto& r) { return R(r.mfi); }, K::Integer,
       [](const auto& r) { return r.mfi; }},
      {"بهاء برگشت از خريد کل", [](const auto& r) { return R(r.bfi); }, K::Integer,
       [](const auto& r) { return r.bfi; }},
      {"ارزش موجودي بر اساس آخرين خريد", [](const auto& r) { return R(r.buyWorth); }, K::Integer,
       [](const auto& r) { return r.buyWorth; }},
      {"ارزش موجودي بر اساس آخرين فروش", [](const auto& r) { return R(r.factorWorth); }, K::Integer,
       [](const auto& r) { return r.factorWorth; }},
      {"سود بر اساس موجودي", [](const auto& r) { return R(r.sudPerMojudi); }, K::Integer,
       [](const auto& r) { return r.sudPerMojudi; }},
      {"گروه", [](const auto& r) { return r.grohka; }, K::Text},
  };
  return cols;
}

// The summary type leaves the switch and takes the grey at the end, as would a value with no case
// of its own. showStockControl writes white text on summary rows and black on the others.
QColor RowColour(goods::MoveType t) {
  switch (t) {
    case goods::MoveType::kPurchase: return QColor(255, 206, 231);
    case goods::MoveType::kSale: return QColor(255, 255, 206);
    case goods::MoveType::kCustomerReturn: return QColor(170, 213, 255);
    case goods::MoveType::kPurchaseReturn: return QColor(174, 255, 215);
    case goods::MoveType::kSummary: break;
  }
  return QColor(128, 128, 128);
}

}  // namespace

// Builds all three calculation panels at once and leaves them hidden until a button of the bar
// picks one. The leaving path is registered before Button5 exists; its lambda reads the member
// when it runs, so it must not run before the button is created further down.
TForm126::TForm126(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button5); });
  setObjectName(QStringLiteral("Form126"));
  common::MarkDocumentWindow(this);  // stock corrections written back
  common::DeclareNoTypedLine(this);  // it keeps no lines
  setWindowTitle(QStringLiteral("کنترل"));
  setLayoutDirection(Qt::RightToLeft);
  common::ApplyFormStyle(this);
  auto* outer = new QVBoxLayout(this);

  Panel1 = PanelFrame(this, "Panel1");
  auto* bar = new QHBoxLayout(Panel1);
  Button1 = Button(Panel1, QStringLiteral("Button1"), QStringLiteral("محاسبه حق فني"));
  Button2 = Button(Panel1, QStringLiteral("Button2"), QStringLiteral("کالاهاي پرمصرف و کم مصرف"));
  Button4 = Button(Panel1, QStringLiteral("Button4"), QStringLiteral("کنترل موجودي"));
  Button5 = Button(Panel1, QStringLiteral("Button5"), QStringLiteral("بازگشت"));
  for (QPushButton* b : {Button1, Button2, Button4, Button5}) bar->addWidget(b);
  bar->addStretch(1);
  outer->addWidget(Panel1);

  // Technical fees.
  Panel2 = PanelFrame(this, "Panel2");
  {
    auto* f = new QHBoxLayout(Panel2);
    MaskEdit1 = DateField(Panel2, QStringLiteral("MaskEdit1"));
    MaskEdit2 = DateField(Panel2, QStringLiteral("MaskEdit2"));
    Button6 = Button(Panel2, QStringLiteral("Button6"), QStringLiteral("انجام محاسبه حق فني"));
    DBEdit1 = Field(Panel2, QStringLiteral("DBEdit1"), QColor());
    DBEdit1->setReadOnly(true);
    f->addWidget(new QLabel(QStringLiteral(":ازتاريخ"), Panel2));
    f->addWidget(MaskEdit1);
    f->addWidget(new QLabel(QStringLiteral(":تا تاريخ"), Panel2));
    f->addWidget(MaskEdit2);
    f->addWidget(Button6);
    f->addWidget(DBEdit1);
    f->addStretch(1);
    common::EnterMovesTo(MaskEdit1, MaskEdit2);
    // Enter in the last date goes through Button6, so keyboard and mouse end in the same
    // computeFees call.
    common::OnEnter(MaskEdit2, [this] { common::ClickButton(Button6); });
  }
  outer->addWidget(Panel2);

  // Sellers.
  Panel4 = PanelFrame(this, "Panel4");
  {
    auto* v = new QVBoxLayout(Panel4);
    auto* h = new QHBoxLayout;
    Edit1 = Field(Panel4, QStringLiteral("Edit1"), QColor(), FieldKind::Latin, QStringLiteral("100"));
    MaskEdit3 = DateField(Panel4, QStringLiteral("MaskEdit3"));
    MaskEdit4 = DateField(Panel4, QStringLiteral("MaskEdit4"));
    ComboBox1 = new QComboBox(Panel4);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The empty first entry lets the group be left unchosen; listSellers then passes an empty
    // group name to the query.
    ComboBox1->addItem(QString());
    ComboBox1->addItems(goods::GoodsGroups());
    Button7 = Button(Panel4, QStringLiteral("Button7"), QStringLiteral("کالاهاي پرفروش"));
    Button8 = Button(Panel4, QStringLiteral("Button8"), QStringLiteral("کالا هاي کم فروش"));
    Button17 = Button(Panel4, QStringLiteral("Button17"), QStringLiteral("Excel"));
    h->addWidget(new QLabel(QStringLiteral("تعدادکالا"), Panel4));
    h->addWidget(Edit1);
    h->addWidget(new QLabel(QStringLiteral("ازتاريخ"), Panel4));
    h->addWidget(MaskEdit3);
    h->addWidget(new QLabel(QStringLiteral("تاتاريخ"), Panel4));
    h->addWidget(MaskEdit4);
    h->addWidget(new QLabel(QStringLiteral("گروه کالا"), Panel4));
    h->addWidget(ComboBox1);
    for (QPushButton* b : {Button7, Button8, Button17}) h->addWidget(b);
    h->addStretch(1);
    v->addLayout(h);
    DBGrid1 = Grid(Panel4, "DBGrid1", {QStringLiteral("کدکامپيوتر"), QStringLiteral("نام کالا"), QStringLiteral("شکل"),
                                       QStringLiteral("دوز"), QStringLiteral("تعداد")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);  // the names take the width
    v->addWidget(DBGrid1, 1);
    common::EnterMovesTo(Edit1, MaskEdit3);
    common::EnterMovesTo(MaskEdit3, MaskEdit4);
  }
  outer->addWidget(Panel4, 1);

  // Stock control.
  Panel5 = PanelFrame(this, "Panel5");
  {
    auto* v = new QVBoxLayout(Panel5);
    auto* h1 = new QHBoxLayout;
    auto* h2 = new QHBoxLayout;
    MaskEdit7 = DateField(Panel5, QStringLiteral("MaskEdit7"));
    MaskEdit8 = DateField(Panel5, QStringLiteral("MaskEdit8"));
    Edit4 = Field(Panel5, QStringLiteral("Edit4"), QColor());
    ComboBox3 = new QComboBox(Panel5);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // As in the sellers' panel, the empty entry stands for no chosen group and reaches the report
    // parameters as an empty string.
    ComboBox3->addItem(QString());
    ComboBox3->addItems(goods::GoodsGroups());
    ComboBox4 = new QComboBox(Panel5);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    // There is no empty entry here, so one of the two usable values is selected from the start and
    // goes into every run.
    ComboBox4->addItems({goods::kUsableYes, goods::kUsableNo});
    Edit2 = Field(Panel5, QStringLiteral("Edit2"), QColor(), FieldKind::Latin, QStringLiteral("-1000000"));
    Edit3 = Field(Panel5, QStringLiteral("Edit3"), QColor(), FieldKind::Latin, QStringLiteral("1000000"));
    CheckBox1 = new QCheckBox(QStringLiteral("با جزييات"), Panel5);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("اصلاح موجودي"), Panel5);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(false);  // rewriting the stock is asked for, never the default
    Button11 = Button(Panel5, QStringLiteral("Button11"), QStringLiteral("محاسبه کنترل موجودي"));
    Button16 = Button(Panel5, QStringLiteral("Button16"), QStringLiteral("Excel"));
    Button18 = Button(Panel5, QStringLiteral("Button18"), QStringLiteral("قيمت آرايشي ازآخرين فاکتور"));
    Edit6 = Field(Panel5, QStringLiteral("Edit6"), QColor());
    ProgressBar1 = new QProgressBar(Panel5);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    // Visible only during a run: startStockControl shows it and showStockControl hides it again,
    // on success and on failure.
    ProgressBar1->hide();
    h1->addWidget(new QLabel(QStringLiteral("ازتاريخ اولين انبارگرداني"), Panel5));
    h1->addWidget(MaskEdit7);
    h1->addWidget(new QLabel(QStringLiteral("تاتاريخ"), Panel5));
    h1->addWidget(MaskEdit8);
    h1->addWidget(new QLabel(QStringLiteral("کدکامپيوترازکالا"), Panel5));
    h1->addWidget(Edit4);
    h1->addWidget(new QLabel(QStringLiteral("گروه کالا"), Panel5));
    h1->addWidget(ComboBox3);
    h1->addWidget(ComboBox4);
    h1->addStretch(1);
    h2->addWidget(new QLabel(QStringLiteral("ازتعداد موجودي"), Panel5));
    h2->addWidget(Edit2);
    h2->addWidget(new QLabel(QStringLiteral("تاتعدادموجودي"), Panel5));
    h2->addWidget(Edit3);
    h2->addWidget(CheckBox1);
    h2->addWidget(CheckBox2);
    for (QPushButton* b : {Button11, Button16, Button18}) h2->addWidget(b);
    h2->addWidget(Edit6);
    h2->addWidget(ProgressBar1);
    h2->addStretch(1);
    v->addLayout(h1);
    v->addLayout(h2);
    QStringList captions;
    for (const auto& c : ControlColumns()) captions << QString::fromUtf8(c.caption);
    DBGrid3 = Grid(Panel5, "DBGrid3", captions);
    // A click on a column's title sorts the rows by it, ascending and descending in turn;
    // the rows come in the report's order, by code.
    DBGrid3->horizontalHeader()->setSectionsClickable(true);
    // The direction flips on each click, whichever column is clicked. It starts as descending, so
    // a first click on column 0 sorts ascending, and a following click on column 5 sorts that one
    // descending. The indicator is set by hand because sorting is started here by sortItems, not
    // by the table's own sorting mode.
    connect(DBGrid3->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
      sortDescending_ = !sortDescending_;
      DBGrid3->sortItems(column, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
      DBGrid3->horizontalHeader()->setSortIndicatorShown(true);
      DBGrid3->horizontalHeader()->setSortIndicator(column, sortDescending_ ? Qt::DescendingOrder
                                                                             : Qt::AscendingOrder);
    });
    v->addWidget(DBGrid3, 1);
    // Two totals a row, each wide enough for its caption and ten digits.
    auto* totals = new QGridLayout;
    // showStockControl writes these captions again with the sums behind them, so a changed wording
    // has to be changed there as well.
    Label19 = new QLabel(QStringLiteral("جمع مبلغ کالا براساس آخرين قيمت خريد: "), Panel5);
    Label20 = new QLabel(QStringLiteral("جمع مبلغ کالابراساس آخرين قيمت فروش: "), Panel5);
    Label21 = new QLabel(QStringLiteral("سود فروش: "), Panel5);
    Label25 = new QLabel(QStringLiteral("سود براساس موجودي: "), Panel5);
    int i = 0;
    for (QLabel* l : {Label19, Label20, Label21, Label25}) {
      l->setObjectName(QStringLiteral("Label%1").arg(QList<int>{19, 20, 21, 25}[i]));
      // Measured with the minus sign and digits already appended, plus 8 pixels, so the columns
      // need not widen when the sums arrive.
      l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text() + QStringLiteral("-9999999999")) + 8);
      // Two labels fill a row: Label19 (i = 0) goes to row 0, column 0, Label20 to row 0, column
      // 1, Label21 (i = 2) to row 1, column 0, and Label25 to row 1, column 1.
      totals->addWidget(l, i / 2, i % 2);
      ++i;
    }
    v->addLayout(totals);
    common::EnterMovesTo(MaskEdit7, MaskEdit8);
  }
  outer->addWidget(Panel5, 1);
  for (QFrame* p : {Panel2, Panel4, Panel5}) p->hide();
  outer->addStretch(0);

  connect(Button1, &QPushButton::clicked, this, [this] { showPanel(Panel2); });
  connect(Button2, &QPushButton::clicked, this, [this] { showPanel(Panel4); });
  connect(Button4, &QPushButton::clicked, this, [this] { showPanel(Panel5); });
  connect(Button5, &QPushButton::clicked, this, [this] { close(); });
  connect(Button6, &QPushButton::clicked, this, [this] { computeFees(); });
  connect(Button7, &QPushButton::clicked, this, [this] { listSellers(true); });
  connect(Button8, &QPushButton::clicked, this, [this] { listSellers(false); });
  connect(Button17, &QPushButton::clicked, this, [this] { exportSellers(); });
  connect(Button11, &QPushButton::clicked, this, [this] { runStockControl(); });
  connect(Button16, &QPushButton::clicked, this, [this] { exportStockControl(); });
  connect(Button18, &QPushButton::clicked, this, [this] { copyCosmeticPrices(); });
  // The search runs on every change of the text, including the clear() in startStockControl;
  // findCode returns at once for empty text, so that clearing moves no selection.
  connect(Edit6, &QLineEdit::textChanged, this, [this](const QString& t) { findCode(t); });
  common::ScaleFormToScreen(this);
}

void TForm126::open(const QString& today) {
  // The window opens on its choices alone: a panel left open when it was last left closes.
  for (QFrame* p : {Panel2, Panel4, Panel5}) p->hide();
  // Only the end dates are set, over whatever was typed there before. The start dates MaskEdit1,
  // MaskEdit3 and MaskEdit7 keep their contents from the last use.
  for (QLineEdit* e : {MaskEdit2, MaskEdit4, MaskEdit8}) e->setText(today);
  showMaximized();
  raise();
  activateWindow();
}

// Showing the chosen panel and hiding the others happen in one pass, so two are never left open
// together. The focus then goes to the panel's first input.
void TForm126::showPanel(QFrame* panel) {
  for (QFrame* p : {Panel2, Panel4, Panel5}) p->setVisible(p == panel);
  if (panel == Panel2) MaskEdit1->setFocus();
  if (panel == Panel4) Edit1->setFocus();
  if (panel == Panel5) MaskEdit7->setFocus();
}

// The period is checked before the database is asked, and a bad one ends in a message with DBEdit1
// unchanged. When the query yields no value the field is emptied, which keeps "nothing found"
// apart from a sum of 0.
void TForm126::computeFees() {
  const goods::Period period = goods::CheckPeriod(common::MaskedText(MaskEdit1), common::MaskedText(MaskEdit2));
  if (!period.ok()) {
    common::ShowMessage(this, period.error);
    return;
  }
  common::Guarded(this, [&] {
    const auto fees = goods::TechnicalFees(*conn_, period);
    DBEdit1->setText(fees ? QString::number(*fees) : QString());
  });
}

// Serves both seller buttons; best is true for Button7 and false for Button8, and everything else
// is read from the panel. The number of goods is passed on as typed, and ListSellers reports a
// problem through list.error.
void TForm126::listSellers(bool best) {
  const goods::Period period = goods::CheckPeriod(common::MaskedText(MaskEdit3), common::MaskedText(MaskEdit4));
  if (!period.ok()) {
    common::ShowMessage(this, period.error);
    return;
  }
  common::Guarded(this, [&] {
    const goods::SellerList list = goods::ListSellers(*conn_, Edit1->text(), period, ComboBox1->currentText(), best);
    // Emptied before the error is looked at, so a refused request does not leave the former list
    // standing beside the new choices.
    DBGrid1->setRowCount(0);
    if (!list.error.isEmpty()) {
      common::ShowMessage(this, list.error);
      return;
    }
    DBGrid1->setRowCount(int(list.rows.size()));
    for (int r = 0; r < list.rows.size(); ++r) {
      const goods::SellerRow& s = list.rows[r];
      SetCell(DBGrid1, r, 0, QString::number(s.cod1));
      SetCell(DBGrid1, r, 1, s.name1);
      SetCell(DBGrid1, r, 2, s.form);
      SetCell(DBGrid1, r, 3, s.doz);
      SetCell(DBGrid1, r, 4, s.count.toString());
    }
  });
}

namespace {

// Copies the grid as it stands on screen: rows keep the order of the last sort, and values are the
// shown texts, not the hidden sort numbers. A column beyond the end of kinds is exported as text,
// and a position without an item gives an empty string.
printing::Workbook GridBook(QTableWidget* grid, const QVector<printing::WorkbookColumn::Kind>& kinds) {
  printing::Workbook book;
  for (int c = 0; c < grid->columnCount(); ++c)
    book.columns.append({grid->horizontalHeaderItem(c)->text(), kinds.value(c, printing::WorkbookColumn::Text)});
  for (int r = 0; r < grid->rowCount(); ++r) {
    QVector<QVariant> row;
    for (int c = 0; c < grid->columnCount(); ++c) row.append(grid->item(r, c) ? grid->item(r, c)->text() : QString());
    book.rows.append(row);
  }
  return book;
}

// Shared by both exports. The folder is asked for after the book has been built, so the book holds
// the rows that were in the grid when the button was pressed. WriteWorkbook reports failure by its
// return value, and its text in error is what the user sees.
void Export(QWidget* parent, const printing::Workbook& book, const QString& baseName) {
  const QString folder = TForm126::chooseFolder(parent);
  if (folder.isEmpty()) return;
  QString error;
  const QString path = printing::WorkbookPath(folder, baseName);
  if (!printing::WriteWorkbook(book, path, &error))
    common::ShowErrorBox(parent, error);
  else
    common::ShowMessage(parent, QStringLiteral("فايل %1 نوشته شد.").arg(common::PathForDisplay(path)));
}

}  // namespace

void TForm126::exportSellers() {
  using K = printing::WorkbookColumn;
  // The kinds follow DBGrid1's captions one by one: code, name, form, dose and count. A column
  // added to that grid needs its kind added at the same place here.
  Export(this, GridBook(DBGrid1, {K::Integer, K::Text, K::Text, K::Text, K::Decimal}), QStringLiteral("فروش"));
}

void TForm126::exportStockControl() {
  QVector<printing::WorkbookColumn::Kind> kinds;
  for (const auto& c : ControlColumns()) kinds.append(c.kind);
  Export(this, GridBook(DBGrid3, kinds), QStringLiteral("موجودي"));
}

// Collects the panel's inputs into p once, so changes made while the question is open or the
// report is running do not affect that run. Without write-back the report starts at once; with it,
// the start waits for the answer.
void TForm126::runStockControl() {
  if (running_) return;
  goods::StockControlParams p;
  p.operatorId = common::Session().userId;
  p.period = goods::CheckPeriod(common::MaskedText(MaskEdit7), common::MaskedText(MaskEdit8));
  if (!p.period.ok()) {
    common::ShowMessage(this, p.period.error);
    return;
  }
  p.good = Edit4->text().trimmed();
  p.usable = ComboBox4->currentText().trimmed();
  p.group = ComboBox3->currentText().trimmed();
  p.fromVal = goods::StockBound(Edit2->text());
  p.toVal = goods::StockBound(Edit3->text());
  p.withDetail = CheckBox1->isChecked();
  const bool writeBack = CheckBox2->isChecked();
  if (writeBack) {
    // The answer may come after this method has returned, so the lambda holds its own copy of p
    // and a guarded pointer to the window. Both conditions are tested again because by then the
    // window may be gone or another run may have begun.
    confirmWriteBack(this, [self = QPointer<TForm126>(this), p] {
      if (self && !self->running_) self->startStockControl(p, true);
    });
    return;
  }
  startStockControl(p, false);
}

// Expects that no run is in progress; both calls in runStockControl are made after testing
// running_. The state set here is undone by showStockControl, which has to be reached after every
// run, otherwise Button11 stays disabled.
void TForm126::startStockControl(const goods::StockControlParams& p, bool writeBack) {
  Edit6->clear();
  running_ = true;
  Button11->setEnabled(false);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  lastParams_ = p;
  // The report reads every document of the period: it runs on a connection of its own,
  // off the window's thread, and hands its rows back when done.
  const db::ConnectionSettings settings = conn_->settings();
  QPointer<TForm126> self(this);
  // The thread is detached, so nothing waits for it and it may outlive the window. It captures
  // everything by value and leaves all widget access to calls queued for the application's thread.
  std::thread([self, settings, p, writeBack] {
    goods::StockControlResult result;
    QString error;
    try {
      // Created inside the try block, so it is destroyed when that block ends, whether normally or
      // by an exception, and before the result is handed back.
      db::Connection c(settings);
      QString openError;
      if (!c.open(&openError))
        throw db::DbError(QStringLiteral("ارتباط با بانک اطلاعاتي برقرار نشد."), openError, QString());
      const auto progress = [self](int v) {
        // progress is called on the worker thread, where widgets must not be used. Queuing the
        // call on qApp moves it to the application's thread, and since qApp outlives the window,
        // the test of self there decides whether there is still a bar to update.
        QMetaObject::invokeMethod(qApp, [self, v] {
          if (self) self->ProgressBar1->setValue(v);
        }, Qt::QueuedConnection);
      };
      // Both functions take the same parameters and give the same kind of result, so the display
      // below does not depend on whether stock was written back.
      result = writeBack ? goods::CorrectStock(c, p, progress) : goods::RunStockControl(c, p, progress);
    } catch (const db::DbError& e) {
      // A database error supplies its own message, while other standard exceptions are put into
      // words by CounterSentence. Neither may leave the thread function, since an exception
      // escaping from a std::thread ends the program.
      error = e.message();
    } catch (const std::exception& e) {
      error = db::CounterSentence(e);
    }
    // Posted after success and after a caught error alike, so running_ is reset in both cases. The
    // rows are moved into the call rather than copied, as the worker has no more use for them.
    QMetaObject::invokeMethod(qApp, [self, result = std::move(result), error] {
      if (self) self->showStockControl(result, error);
    }, Qt::QueuedConnection);
  }).detach();
}

// Ends a run on the window's thread. The running state is reset first, before either outcome is
// handled, so a new run can be started after a failure too. An error text empties the grid and
// skips the totals, which keep their former values; stockControlFinished is emitted either way.
void TForm126::showStockControl(const goods::StockControlResult& result, const QString& error) {
  running_ = false;
  Button11->setEnabled(true);
  ProgressBar1->hide();
  if (!error.isEmpty()) {
    DBGrid3->setRowCount(0);
    common::ShowErrorBox(this, error);
    emit stockControlFinished();
    return;
  }
  last_ = result;
  const auto& cols = ControlColumns();
  // New rows arrive in the report's own order, so an arrow left from an earlier sort would be
  // wrong.
  DBGrid3->horizontalHeader()->setSortIndicatorShown(false);
  // Going through zero drops the old cells together with their colours before the new rows are
  // made.
  DBGrid3->setRowCount(0);
  DBGrid3->setRowCount(int(result.rows.size()));
  for (int r = 0; r < result.rows.size(); ++r) {
    const auto& row = result.rows[r];
    for (size_t c = 0; c < cols.size(); ++c) {
      auto* item = new ControlCell(cols[c].text(row));
      // Only number columns get the sort number, which is what makes ControlCell compare them as
      // numbers. Quantities are stored in their smallest units, so the comparison works on whole
      // numbers.
      if (cols[c].number) item->setData(kSortNumber, cols[c].number(row));
      item->setBackground(RowColour(row.type));
      item->setForeground(row.summary() ? QColor(Qt::white) : QColor(Qt::black));
      // The table takes ownership of the item and deletes it when the row is removed.
      DBGrid3->setItem(r, int(c), item);
    }
  }
  Label19->setText(QStringLiteral("جمع مبلغ کالا براساس آخرين قيمت خريد: ") + QString::number(result.totals.buyWorth));
  Label20->setText(QStringLiteral("جمع مبلغ کالابراساس آخرين قيمت فروش: ") + QString::number(result.totals.factorWorth));
  Label21->setText(QStringLiteral("سود فروش: ") + QString::number(result.totals.fsud));
  Label25->setText(QStringLiteral("سود براساس موجودي: ") + QString::number(result.totals.sudPerMojudi));
  if (DBGrid3->rowCount() > 0) DBGrid3->setCurrentCell(0, 0);
  emit stockControlFinished();
}

// Selects the first row, in the present sort order, whose code begins with the typed digits. With
// codes 87, 120 and 1205 in that order, "12" selects 120 and "1205" selects the last. If nothing
// matches, the selection stays where it was.
void TForm126::findCode(const QString& typed) {
  // The codes in column 0 are written by QString::number in Latin digits, so the typed text is
  // brought to the same digits before the comparison.
  const QString text = common::LatinDigits(typed);
  if (text.isEmpty() || DBGrid3->rowCount() == 0) return;
  for (int r = 0; r < DBGrid3->rowCount(); ++r) {
    if (DBGrid3->item(r, 0) && DBGrid3->item(r, 0)->text().startsWith(text)) {
      DBGrid3->setCurrentCell(r, 0);
      return;
    }
  }
}

// Uses the stock-control panel's dates. Only the start date is passed on, but the whole period
// must pass the check, so a bad end date also stops the copy. The number reported comes from
// CopyCosmeticPrices, and the message is skipped if that call throws.
void TForm126::copyCosmeticPrices() {
  const goods::Period period = goods::CheckPeriod(common::MaskedText(MaskEdit7), common::MaskedText(MaskEdit8));
  if (!period.ok()) {
    common::ShowMessage(this, period.error);
    return;
  }
  common::Guarded(this, [&] {
    const int n = goods::CopyCosmeticPrices(*conn_, period.from);
    common::ShowMessage(this, QStringLiteral("قيمت %1 کالاي آرايشي-بهداشتي ازآخرين فاکتور ثبت شد.").arg(n));
  });
}
