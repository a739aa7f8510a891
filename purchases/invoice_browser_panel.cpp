/*
 * Lets the operator filter, sort, total, chart, report and import purchase invoices, and hands
 * review, edit and delete to its owner through callbacks. A changed filter runs runFilter, which
 * queries with filter() into rows_; showRows then copies rows_ into DBGrid3. Row i of that grid is
 * rows_[i], and the current invoice is found through this match, so the two must change together.
 * The chart, history, import result, language choice and edit stamp are overlays outside the
 * layout, set over the list by placeOverlays. Database work runs inside common::Guarded, and where
 * it returns false the step is mostly abandoned with the former contents kept.
 */
#include "purchases/invoice_browser_panel.h"

#include "common/core/money.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/month_chart.h"
#include "printing/report_request.h"
#include "purchases/core/exchange_import.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/mdb_exchange_reader.h"
#include "purchases/core/purchase_texts.h"
#include "common/screen_parts.h"

namespace purchases {
using common::parts::Button;

namespace {

const QString kChartTitle = QStringLiteral("نمودارمبلغ ماهيانه از فاکتورهاي خريد");
// Shown when YearPurchases gives no totals for the text typed as the year.
const QString kBadYearMessage = QStringLiteral("سال را با چهار رقم وارد کنيد (مانند 1403).");
const QString kHistoryHelp = QStringLiteral(
    "کار بر گرامي ابتدا محدوده تاريخ را تايپ کنيد سپس نام کالا يا کد کامپيوتر از کالا راتايپ کنيد");
const QString kNoInvoiceMessage = QStringLiteral("فاکتوري در فهرست انتخاب نشده است.");
const QColor kFilterColour(231, 238, 245);

// A filter field wide enough for chars digits.
QLineEdit* FilterField(QWidget* parent, const char* name, common::FieldKind kind, int chars) {
  QLineEdit* e = common::parts::Field(parent, QLatin1String(name), kFilterColour, kind);
  // A minimum only: 10 characters ask for ten widths of "9" plus 12 pixels, and the layouts may
  // stretch the field further.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('9')) * chars + 12);
  return e;
}

// Makes a read-only list in which a click selects one whole row. It starts without rows; whoever
// fills it sets the row count first.
QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& titles) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QLatin1String(name));
  g->setColumnCount(int(titles.size()));
  g->setHorizontalHeaderLabels(titles);
  g->verticalHeader()->hide();
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// The row must already exist, so setRowCount comes before this. The grid owns the new items and
// deletes those they replace, which lets a refill reuse the rows.
void SetRow(QTableWidget* g, int row, const QStringList& values) {
  for (int c = 0; c < values.size(); ++c) g->setItem(row, c, new QTableWidgetItem(values[c]));
}

// The digits of a masked date field when it holds a whole date, else empty.
QString DateDigits(const QLineEdit* e) {
  // Looks at digits alone because text() of a masked field keeps the slashes even when nothing is
  // typed. "1403/05/12" gives "14030512"; a half typed "1403/05/" has six digits and gives an
  // empty string, so an unfinished bound never reaches the filter. Whether the date is real is not
  // checked here.
  QString d;
  for (QChar c : e->text())
    if (c.isDigit()) d += c;
  return d.size() == 8 ? d : QString();
}

}  // namespace

// Builds the visible rows from top to bottom, then the overlays, and connects the signals of the
// filter fields last, so that filling the combo box here starts no query. The widgets have this
// panel or one of its frames as parent and go with it.
InvoiceBrowserPanel::InvoiceBrowserPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel8"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(3);

  auto* keys = new QHBoxLayout;
  Button13 = Button(this, QStringLiteral("Button13"), QStringLiteral("F8 بازبيني فاکتور"));
  Button15 = Button(this, QStringLiteral("Button15"), QStringLiteral("F7 ويرايش فاکتور"));
  Button11 = Button(this, QStringLiteral("Button11"), QStringLiteral("F3 حذف فاکتور"));
  Button4 = Button(this, QStringLiteral("Button4"), QStringLiteral("F2 گزارش"));
  Button25 = Button(this, QStringLiteral("Button25"), QStringLiteral("F4"));
  Button44 = Button(this, QStringLiteral("Button44"), QStringLiteral("F6 نام وتاريخ"));
  Button10 = Button(this, QStringLiteral("Button10"), QStringLiteral("F9 بازگشت"));
  Button45 = Button(this, QStringLiteral("Button45"), QStringLiteral("دريافت"));
  Button36 = Button(this, QStringLiteral("Button36"), QStringLiteral("جستجو کالا"));
  Button19 = Button(this, QStringLiteral("Button19"), QStringLiteral("F10 :نمودارسال"));
  Edit28 = FilterField(this, "Edit28", common::FieldKind::Latin, 4);
  Edit28->setMaxLength(4);
  // Reached by a click only, so Tab does not stop at the year among the buttons.
  Edit28->setFocusPolicy(Qt::ClickFocus);
  Button39 = Button(this, QStringLiteral("Button39"), QStringLiteral("گزارش"));
  for (QWidget* w : std::initializer_list<QWidget*>{Button13, Button15, Button11, Button4, Button25, Button44, Button10,
                                                    Button45, Button36, Button19, Edit28, Button39})
    keys->addWidget(w);
  keys->addStretch(1);
  outer->addLayout(keys);

  // The sort buttons, each over its column's filter field.
  auto* sorts = new QHBoxLayout;
  // Holds addresses of the members, since the buttons are created in the loop below. The order
  // matters twice: it is the order of the list's columns and it fixes the object names.
  const std::pair<QPushButton**, InvoiceOrder> sortButtons[] = {
      {&Button34, InvoiceOrder::kNumber},   {&Button33, InvoiceOrder::kReference}, {&Button32, InvoiceOrder::kSupplier},
      {&Button31, InvoiceOrder::kOperator}, {&Button30, InvoiceOrder::kTime},      {&Button29, InvoiceOrder::kDate},
      {&Button28, InvoiceOrder::kTotal}};
  // Counts down along the table: the first entry becomes "Button34", the seventh "Button28". An
  // entry moved or inserted would give the later members names that are not their own.
  int sortNo = 34;
  for (const auto& [button, order] : sortButtons) {
    const QByteArray name = "Button" + QByteArray::number(sortNo--);
    *button = Button(this, QString::fromLatin1(name), QStringLiteral("S"));
    (*button)->setFocusPolicy(Qt::NoFocus);
    // The order is copied into the lambda because the table it comes from is gone once the
    // constructor returns.
    connect(*button, &QPushButton::clicked, this, [this, o = order] { sortRows(o); });
    // Button28 is held back here; it goes into the column it shares with Edit63 below.
    if (button != &Button28) sorts->addWidget(*button, 1);
  }
  // The description field shares the total's column with its "S", beside it.
  Edit63 = FilterField(this, "Edit63", common::FieldKind::Persian, 4);
  Edit63->setPlaceholderText(QStringLiteral("توضيحات"));
  auto* totalColumn = new QHBoxLayout;
  totalColumn->setSpacing(2);
  // Splits the column two to one between button and field. The pair as a whole gets stretch 1 like
  // the six buttons before it, so the seven columns stay equal.
  totalColumn->addWidget(Button28, 2);
  totalColumn->addWidget(Edit63, 1);
  sorts->addLayout(totalColumn, 1);
  outer->addLayout(sorts);

  // The filter fields in the order of the list's columns.
  auto* filters = new QHBoxLayout;
  Edit23 = FilterField(this, "Edit23", common::FieldKind::Latin, 6);
  Edit15 = FilterField(this, "Edit15", common::FieldKind::Latin, 8);
  Edit14 = FilterField(this, "Edit14", common::FieldKind::Persian, 12);
  Edit13 = FilterField(this, "Edit13", common::FieldKind::Persian, 10);
  MaskEdit9 = FilterField(this, "MaskEdit9", common::FieldKind::Latin, 8);
  MaskEdit8 = FilterField(this, "MaskEdit8", common::FieldKind::Latin, 10);
  Edit24 = FilterField(this, "Edit24", common::FieldKind::Latin, 10);
  for (QLineEdit* e : {Edit23, Edit15, Edit14, Edit13, MaskEdit9, MaskEdit8, Edit24}) filters->addWidget(e, 1);
  outer->addLayout(filters);

  DBGrid3 = Grid(this, "DBGrid3", {QStringLiteral("   شماره فاكتور"), QStringLiteral("شماره فاکتور مرجع"),
                                   QStringLiteral("نام فروشنده"), QStringLiteral("نام اپراتور"), QStringLiteral("ساعت"),
                                   QStringLiteral("تاريخ"), QStringLiteral("جمع بهاء")});
  // For Enter in the list, which eventFilter turns into a move to Edit15.
  DBGrid3->installEventFilter(this);
  // Equal columns under the equal filter fields, so each field stands over its column.
  DBGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  outer->addWidget(DBGrid3, 1);
  // Never shown and in no layout: it carries the current invoice's number as text, kept up to date
  // by currentChanged.
  DBEdit75 = new QLineEdit(this);
  DBEdit75->setObjectName(QStringLiteral("DBEdit75"));
  DBEdit75->hide();

  Panel19 = new QFrame(this);
  Panel19->setObjectName(QStringLiteral("Panel19"));
  auto* strip = new QHBoxLayout(Panel19);
  strip->setContentsMargins(0, 0, 0, 0);
  MaskEdit37 = FilterField(Panel19, "MaskEdit37", common::FieldKind::Latin, 10);
  MaskEdit38 = FilterField(Panel19, "MaskEdit38", common::FieldKind::Latin, 10);
  // The blank after the semicolon is the mask's filler for places not yet typed. Since the slashes
  // stay in the text, an untouched field is not an empty string; DateDigits deals with that.
  for (QLineEdit* e : {MaskEdit37, MaskEdit38}) e->setInputMask(QStringLiteral("9999/99/99; "));
  ComboBox10 = new QComboBox(Panel19);
  ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
  // The chosen text itself goes into the filter, so the entries are the shared constants,
  // kNotEdited being exactly what RegisterPurchase stores. The empty entry must stay first: open()
  // returns to it by index 0.
  ComboBox10->addItems({QString(), kEdited, kNotEdited});
  Edit51 = FilterField(Panel19, "Edit51", common::FieldKind::Latin, 6);
  Edit56 = FilterField(Panel19, "Edit56", common::FieldKind::Latin, 14);
  // Results, not input: the number of invoices and their sum, written by runFilter and sumListed.
  for (QLineEdit* e : {Edit51, Edit56}) e->setReadOnly(true);
  Button27 = Button(Panel19, QStringLiteral("Button27"), QStringLiteral("F11 جمع مبلغ فاکتورها"));
  strip->addWidget(new QLabel(QStringLiteral(":ازتاريخ"), Panel19));
  strip->addWidget(MaskEdit37);
  strip->addWidget(new QLabel(QStringLiteral(":تا تاريخ"), Panel19));
  strip->addWidget(MaskEdit38);
  strip->addWidget(new QLabel(QStringLiteral(":ويرايش"), Panel19));
  strip->addWidget(ComboBox10);
  strip->addWidget(new QLabel(QStringLiteral(":تعدادفاکتور"), Panel19));
  strip->addWidget(Edit51);
  strip->addWidget(Button27);
  strip->addWidget(Edit56);
  strip->addStretch(1);
  outer->addWidget(Panel19);

  // The list report's language, over the bottom of the list.
  Panel16 = new QFrame(this);
  Panel16->setObjectName(QStringLiteral("Panel16"));
  Panel16->setFrameShape(QFrame::Box);
  Panel16->setAutoFillBackground(true);
  auto* language = new QHBoxLayout(Panel16);
  RadioButton1 = new QRadioButton(QStringLiteral("انگليسي"), Panel16);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  // Radio buttons of one parent exclude each other, so with one checked from the start exactly one
  // is on whenever report() passes both states.
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("فارسي"), Panel16);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Button26 = Button(Panel16, QStringLiteral("Button26"), QStringLiteral("F9 بازگشت"));
  language->addWidget(RadioButton1);
  language->addWidget(RadioButton2);
  language->addWidget(Button26);
  language->addStretch(1);
  // Hidden explicitly, as are the other overlays: a child left alone would appear together with
  // the panel.
  Panel16->hide();
  // Lives as long as the panel because report() gives the request a pointer to it, not a copy of
  // the rows.
  ADOQuery9 = new db::Dataset(conn_, this);

  // The edit stamp, over the top of the list until clicked or left.
  Panel40 = new QFrame(this);
  Panel40->setObjectName(QStringLiteral("Panel40"));
  Panel40->setFrameShape(QFrame::Box);
  // The rule names the frame by its object name: QLabel is a QFrame too, and a plain QFrame rule
  // would also reach the label inside.
  Panel40->setStyleSheet(QStringLiteral("QFrame#Panel40 { background: rgb(166, 202, 240); }"));
  Panel40->setAutoFillBackground(true);
  // A frame takes no focus by default. The stamp closes when it loses the focus, so it has to be
  // able to get it.
  Panel40->setFocusPolicy(Qt::StrongFocus);
  StampText = new QLabel(Panel40);
  StampText->setObjectName(QStringLiteral("StampText"));
  (new QHBoxLayout(Panel40))->addWidget(StampText);
  Panel40->installEventFilter(this);
  Panel40->hide();

  // Chart, over the list.
  Panel15 = new QFrame(this);
  Panel15->setObjectName(QStringLiteral("Panel15"));
  Panel15->setFrameShape(QFrame::Box);
  Panel15->setAutoFillBackground(true);
  auto* chart = new QVBoxLayout(Panel15);
  DBChart1 = new printing::MonthChart(Panel15);
  DBChart1->setObjectName(QStringLiteral("DBChart1"));
  chart->addWidget(DBChart1, 1);
  auto* chartKeys = new QHBoxLayout;
  Button21 = Button(Panel15, QStringLiteral("Button21"), QStringLiteral("F2 چاپ نمودار"));
  Button20 = Button(Panel15, QStringLiteral("Button20"), QStringLiteral("F9 بازگشت"));
  chartKeys->addWidget(Button21);
  chartKeys->addWidget(Button20);
  chartKeys->addStretch(1);
  chart->addLayout(chartKeys);
  Panel15->hide();

  // Purchase history, over the list.
  Panel14 = new QFrame(this);
  Panel14->setObjectName(QStringLiteral("Panel14"));
  Panel14->setFrameShape(QFrame::Box);
  Panel14->setAutoFillBackground(true);
  auto* hist = new QGridLayout(Panel14);
  auto* help = new QLabel(kHistoryHelp, Panel14);
  help->setObjectName(QStringLiteral("HistoryHelp"));
  hist->addWidget(help, 0, 0, 1, 8);
  MaskEdit14 = FilterField(Panel14, "MaskEdit14", common::FieldKind::Latin, 10);
  MaskEdit11 = FilterField(Panel14, "MaskEdit11", common::FieldKind::Latin, 10);
  for (QLineEdit* e : {MaskEdit14, MaskEdit11}) e->setInputMask(QStringLiteral("9999/99/99; "));
  Edit60 = FilterField(Panel14, "Edit60", common::FieldKind::Latin, 12);
  Edit61 = FilterField(Panel14, "Edit61", common::FieldKind::Latin, 8);
  hist->addWidget(new QLabel(QStringLiteral("از تاريخ"), Panel14), 1, 0);
  hist->addWidget(MaskEdit14, 1, 1);
  hist->addWidget(new QLabel(QStringLiteral("تا تاريخ"), Panel14), 1, 2);
  hist->addWidget(MaskEdit11, 1, 3);
  hist->addWidget(new QLabel(QStringLiteral("نام کالا"), Panel14), 1, 4);
  hist->addWidget(Edit60, 1, 5);
  hist->addWidget(new QLabel(QStringLiteral("يا  کد کامپيوتر ازکالا"), Panel14), 1, 6);
  hist->addWidget(Edit61, 1, 7);
  // The titles stand in the order in which searchHistory fills its eleven values; change both
  // together.
  DBGrid4 = Grid(Panel14, "DBGrid4", {QStringLiteral("نام تجاري کالا"), QStringLiteral("شکل کالا"), QStringLiteral("دوزکالا"),
                                      QStringLiteral("تعداد"), QStringLiteral("بهاء واحد"), QStringLiteral("بهاءکل"),
                                      QStringLiteral("فروش واحد"), QStringLiteral("تاريخ"), QStringLiteral("شماره فاکتور"),
                                      QStringLiteral("فروشنده"), QStringLiteral("ساعت")});
  hist->addWidget(DBGrid4, 2, 0, 1, 8);
  DBMemo2 = new QPlainTextEdit(Panel14);
  DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
  DBMemo2->setReadOnly(true);
  // Leaves room for about three lines of notes, so that the list above keeps the height.
  DBMemo2->setMaximumHeight(DBMemo2->fontMetrics().height() * 3);
  DBEdit20 = FilterField(Panel14, "DBEdit20", common::FieldKind::Latin, 6);
  DBEdit37 = FilterField(Panel14, "DBEdit37", common::FieldKind::Persian, 10);
  DBEdit35 = FilterField(Panel14, "DBEdit35", common::FieldKind::Latin, 8);
  for (QLineEdit* e : {DBEdit20, DBEdit37, DBEdit35}) e->setReadOnly(true);
  Button43 = Button(Panel14, QStringLiteral("Button43"), QStringLiteral("محاسبه جمع تعداد"));
  Button37 = Button(Panel14, QStringLiteral("Button37"), QStringLiteral("بازگشت"));
  hist->addWidget(new QLabel(QStringLiteral("توضيحات:"), Panel14), 3, 0);
  hist->addWidget(DBMemo2, 3, 1, 1, 3);
  hist->addWidget(DBEdit20, 3, 4);
  hist->addWidget(DBEdit37, 3, 5);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QStringLiteral("تعداد"), Panel14));
  count->addWidget(DBEdit35);
  count->addWidget(Button43);
  count->addWidget(Button37);
  hist->addLayout(count, 3, 6, 1, 2);
  Panel14->hide();

  DBGrid6 = Grid(this, "DBGrid6", {QStringLiteral("تاريخ"), QStringLiteral("کد"), QStringLiteral("نام داروخانه"),
                                   QStringLiteral("شماره فاکتور"), QStringLiteral("وضعيت")});
  // Lets eventFilter close the import result when the operator leaves it.
  DBGrid6->installEventFilter(this);
  DBGrid6->hide();

  // Every change of a filter field queries the list again.
  for (QLineEdit* e : {Edit24, MaskEdit8, MaskEdit9, Edit13, Edit14, Edit15, Edit23, MaskEdit37, MaskEdit38, Edit63})
    connect(e, &QLineEdit::textChanged, this, [this] { runFilter(); });
  connect(ComboBox10, &QComboBox::currentTextChanged, this, [this] { runFilter(); });
  // Fires on moves made by the operator or by setCurrentCell. showRows blocks it while filling and
  // calls currentChanged itself.
  connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this] { currentChanged(); });
  common::OnEnter(MaskEdit37, [this] { MaskEdit38->setFocus(); }, [] { return true; });
  common::OnEnter(MaskEdit38, [this] { ComboBox10->setFocus(); }, [] { return true; });
  common::OnEnter(ComboBox10, [this] { Edit15->setFocus(); }, [] { return true; });
  // Enter goes round the filter row from the invoice number; Esc in it, as in the range
  // fields, goes to "F9 بازگشت".
  const QList<QLineEdit*> row = {Edit23, Edit15, Edit14, Edit13, MaskEdit9, MaskEdit8, Edit24};
  // The remainder closes the ring: after the last field, i = 6, (6 + 1) % 7 is 0 and Enter returns
  // to Edit23.
  for (int i = 0; i < row.size(); ++i)
    common::OnEnter(row[i], [next = row[(i + 1) % row.size()]] { next->setFocus(); }, [] { return true; });
  for (QWidget* w : std::initializer_list<QWidget*>{Edit23, Edit15, Edit14, Edit13, MaskEdit9, MaskEdit8, Edit24,
                                                    MaskEdit37, MaskEdit38, ComboBox10})
    common::OnEsc(w, [this] {
      // A disabled button cannot take the focus, so Esc then leaves it where it is.
      if (Button10->isEnabled()) Button10->setFocus();
    });

  // With nothing listed the keys say so instead of doing nothing.
  auto withCurrent = [this](const std::function<void(qint64)>& action) {
    // Looked up at the moment of the click, so the action gets the invoice current then. A
    // callback the owner has not set is passed over without a message.
    const std::optional<qint64> n = currentNumber();
    if (!n) common::ShowMessage(this, kNoInvoiceMessage);
    else if (action) action(*n);
  };
  // The lambda keeps its own copy of withCurrent, a local of the constructor, but reads OnReview
  // through this at each click; the owner may therefore set or replace the callback after
  // construction.
  connect(Button13, &QPushButton::clicked, this, [=, this] { withCurrent(OnReview); });
  connect(Button15, &QPushButton::clicked, this, [=, this] { withCurrent(OnEdit); });
  connect(Button11, &QPushButton::clicked, this, [=, this] { withCurrent(OnDelete); });
  connect(Button10, &QPushButton::clicked, this, [this] {
    if (OnBack) OnBack();
  });
  connect(Button27, &QPushButton::clicked, this, [this] { sumListed(); });
  connect(Button4, &QPushButton::clicked, this, [this] { listReport(); });
  // Prints by the current filter without listReport's new reading of the list or its jump to the
  // first row, and without the language options, which report() adds for "E" alone.
  connect(Button39, &QPushButton::clicked, this, [this] { report(QStringLiteral("E1")); });
  // Neither moves the focus: the operator goes on where the list report was asked for.
  connect(Button25, &QPushButton::clicked, this, [this] {
    // Placed before being shown, so the overlay opens where the list stands now. The other openers
    // do the same.
    placeOverlays();
    Panel16->show();
    Panel16->raise();
  });
  connect(Button26, &QPushButton::clicked, Panel16, &QWidget::hide);
  connect(Button44, &QPushButton::clicked, this, [this] { showEditStamp(); });
  // Esc on the keys goes round them, skipping those disabled.
  const QList<QPushButton*> round = {Button10, Button13, Button15, Button11, Button4, Button19};
  // The index is captured by value, so each button starts the search from its own place in the
  // ring.
  for (int i = 0; i < round.size(); ++i)
    common::OnEsc(round[i], [this, round, i] {
      // Starts at the next button and stops short of the one pressed. With nothing listed, Esc on
      // Button10 passes the disabled Button13, Button15 and Button11 and lands on Button4; from
      // there it passes Button19 and comes back to Button10.
      for (int k = 1; k < round.size(); ++k) {
        QPushButton* next = round[(i + k) % round.size()];
        if (next->isEnabled()) return next->setFocus();
      }
    });
  connect(Button19, &QPushButton::clicked, this, [this] { showChart(); });
  connect(Button20, &QPushButton::clicked, this, [this] { closeChart(); });
  connect(Button21, &QPushButton::clicked, this, [this] { printChart(); });
  connect(Button36, &QPushButton::clicked, this, [this] {
    placeOverlays();
    Panel14->show();
    Panel14->raise();
    MaskEdit14->setFocus();
  });
  // Hides the history without emptying it: its fields and rows are still there at the next
  // opening.
  connect(Button37, &QPushButton::clicked, this, [this] {
    Panel14->hide();
    Edit15->setFocus();
  });
  common::OnEnter(MaskEdit14, [this] { MaskEdit11->setFocus(); }, [] { return true; });
  common::OnEnter(MaskEdit11, [this] { Edit60->setFocus(); }, [] { return true; });
  // Searches at every letter, also when the field has just been emptied. The code typed in Edit61
  // plays no part in a search by name.
  connect(Edit60, &QLineEdit::textChanged, this, [this] { searchHistory(false); });
  // An emptied code starts no search, so the rows found last stay listed.
  connect(Edit61, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.trimmed().isEmpty()) searchHistory(true);
  });
  connect(DBGrid4, &QTableWidget::currentCellChanged, this, [this] { historyRowChanged(); });
  connect(Button43, &QPushButton::clicked, this, [this] { countHistory(); });
  connect(Button45, &QPushButton::clicked, this, [this] { importFile(); });
  // The sum is shown only while its field has the focus; eventFilter clears it afterwards.
  Edit56->installEventFilter(this);
}

// Takes the leading four characters, so a whole date will do: "1403/05/12" gives "1403".
void InvoiceBrowserPanel::setYear(const QString& year) { Edit28->setText(year.left(4)); }

void InvoiceBrowserPanel::open(bool emptyFilters) {
  // Each clear() below would otherwise run a query of its own through textChanged. With the flag
  // set runFilter returns at once, and the single call further down reads the list for the final
  // state of the fields.
  filling_ = true;
  if (emptyFilters) {
    for (QLineEdit* e : {Edit13, Edit14, Edit15, Edit23, Edit24, MaskEdit8, MaskEdit9, MaskEdit37, MaskEdit38}) e->clear();
    ComboBox10->setCurrentIndex(0);
  }
  filling_ = false;
  Panel15->hide();
  Panel14->hide();
  DBGrid6->hide();
  Edit56->clear();
  show();
  raise();
  runFilter();
  // runFilter keeps the invoice that was current before; opening the browser is to start at the
  // last row instead, so the move comes after it.
  if (DBGrid3->rowCount() > 0) DBGrid3->setCurrentCell(DBGrid3->rowCount() - 1, 0);
  // Comes after show(), once the field is on screen and can be typed in.
  Edit15->setFocus();
}

// The one place where fields become a search: the list, the sum and the report all take their
// filter from here and so select by the same conditions.
InvoiceFilter InvoiceBrowserPanel::filter() const {
  InvoiceFilter f;
  f.total = Edit24->text();
  f.date = MaskEdit8->text();
  f.time = MaskEdit9->text();
  f.operatorName = Edit13->text();
  f.supplier = Edit14->text();
  f.reference = Edit15->text();
  f.number = Edit23->text();
  // The range bounds go as eight digits or empty, unlike the single date field above, whose text
  // is passed as typed so that part of a date can be sent.
  f.fromDate = DateDigits(MaskEdit37);
  f.toDate = DateDigits(MaskEdit38);
  f.edited = ComboBox10->currentText();
  f.description = Edit63->text();
  return f;
}

void InvoiceBrowserPanel::runFilter() {
  if (filling_) return;
  // Read before rows_ is replaced: the current number is found through rows_, and with the new
  // rows the same grid row may be another invoice.
  const std::optional<qint64> keep = currentNumber();
  std::vector<InvoiceRow> rows;
  // The query fills a local list. When it fails, rows_ and the grid both keep the former result
  // and still match.
  if (!common::Guarded(this, [&] { rows = FindInvoices(*conn_, filter()); })) return;
  rows_ = std::move(rows);
  showRows(keep);
  Edit51->setText(QString::number(rows_.size()));
}

void InvoiceBrowserPanel::showRows(std::optional<qint64> keep) {
  // Changing the row count and the current cell would emit currentCellChanged in the middle of the
  // refill. It is held back, and currentChanged is called once at the end.
  const QSignalBlocker block(DBGrid3);
  DBGrid3->setRowCount(int(rows_.size()));
  // The last row is current unless the kept invoice is found. With invoices 101, 102 and 103 and
  // 102 kept, row 1 becomes current; if the filter no longer lists 102, the last row does. An
  // empty list gives -1 and no current row.
  int current = rows_.empty() ? -1 : int(rows_.size()) - 1;
  for (int i = 0; i < int(rows_.size()); ++i) {
    const InvoiceRow& r = rows_[size_t(i)];
    SetRow(DBGrid3, i, {QString::number(r.number), r.reference, r.supplier, r.operatorName, r.time, r.date,
                        QString::number(r.total)});
    if (keep && r.number == *keep) current = i;
  }
  if (current >= 0) DBGrid3->setCurrentCell(current, 0);
  // Needed also for an empty list: it clears the number and disables the buttons that need an
  // invoice.
  currentChanged();
}

// Sorts the rows already read, without a query, and stays on the same invoice though its row
// changes. The order is not remembered: the next runFilter replaces rows_ with what FindInvoices
// returns.
void InvoiceBrowserPanel::sortRows(InvoiceOrder order) {
  const std::optional<qint64> keep = currentNumber();
  SortInvoices(rows_, order);
  showRows(keep);
}

void InvoiceBrowserPanel::refresh() { runFilter(); }

std::optional<qint64> InvoiceBrowserPanel::currentNumber() const {
  const int row = DBGrid3->currentRow();
  // Covers a grid without a current cell, where the row is -1, as well as a row beyond rows_.
  // Callers get nullopt and must not take it for an invoice.
  if (row < 0 || row >= int(rows_.size())) return std::nullopt;
  return rows_[size_t(row)].number;
}

std::optional<int> InvoiceBrowserPanel::currentEditNo() const {
  const int row = DBGrid3->currentRow();
  if (row < 0 || row >= int(rows_.size())) return std::nullopt;
  // The edit number as the last query read it; an edit made elsewhere since then does not show
  // until the list is read again.
  return rows_[size_t(row)].editNo;
}

QString InvoiceBrowserPanel::currentDate() const {
  const int row = DBGrid3->currentRow();
  // Empty when no invoice is current.
  return row < 0 || row >= int(rows_.size()) ? QString() : rows_[size_t(row)].date;
}

void InvoiceBrowserPanel::currentChanged() {
  const std::optional<qint64> n = currentNumber();
  DBEdit75->setText(n ? QString::number(*n) : QString());
  // Button19 is tied to a current invoice as well, although its chart covers the whole year in
  // Edit28.
  for (QPushButton* b : {Button13, Button11, Button15, Button19}) b->setEnabled(n.has_value());
}

void InvoiceBrowserPanel::sumListed() {
  InvoiceSum s;
  // Summed by a query of its own, not from rows_, so invoices registered since the list was read
  // may count; that is why the count field is rewritten with the sum.
  if (!common::Guarded(this, [&] { s = SumInvoices(*conn_, filter()); })) return;
  Edit56->setText(QString::number(s.total));
  Edit51->setText(QString::number(s.count));
  // The focus is what keeps the figures on screen: when it leaves Edit56, eventFilter clears both
  // fields.
  Edit56->setFocus();
}

void InvoiceBrowserPanel::showChart() {
  std::optional<MonthTotals> months;
  // Two different failures: false from Guarded ends here, while a query that ran but left months
  // empty means an unusable year and gets its own message below.
  if (!common::Guarded(this, [&] { months = YearPurchases(*conn_, Edit28->text()); })) return;
  if (!months) {
    common::ShowMessage(this, kBadYearMessage);
    return;
  }
  DBChart1->setChart(kChartTitle + QStringLiteral(" ") + Edit28->text().trimmed(), *months);
  placeOverlays();
  Panel15->show();
  Panel15->raise();
  Button20->setFocus();
}

void InvoiceBrowserPanel::closeChart() {
  Panel15->hide();
  Button10->setFocus();
}

void InvoiceBrowserPanel::printChart() {
  // Made without a print dialog, so the chart goes to the system's default printer.
  QPrinter printer;
  if (!DBChart1->print(printer)) common::ShowMessage(this, QStringLiteral("چاپگر آماده نيست."));
}

void InvoiceBrowserPanel::searchHistory(bool byCode) {
  HistorySearch s;
  s.fromDate = MaskEdit14->text();
  s.toDate = MaskEdit11->text();
  if (byCode) {
    bool ok = false;
    // Persian digits are turned into Latin ones first, since toLongLong reads only those.
    const qint64 code = common::LatinDigits(Edit61->text().trimmed()).toLongLong(&ok);
    // Text that is no number becomes code -1 instead of leaving the code unset, so it remains a
    // search by code.
    s.code = ok ? code : -1;
  } else {
    s.namePrefix = Edit60->text();
  }
  History h;
  // A failed query leaves history_ and the grid as they were, still matching row for row.
  if (!common::Guarded(this, [&] { h = PurchaseHistory(*conn_, s); })) return;
  history_ = std::move(h);
  // As in showRows, the refill must not report row changes; historyRowChanged is called once
  // below.
  const QSignalBlocker block(DBGrid4);
  DBGrid4->setRowCount(int(history_.lines.size()));
  for (int i = 0; i < int(history_.lines.size()); ++i) {
    const HistoryLine& l = history_.lines[size_t(i)];
    SetRow(DBGrid4, i, {l.name1, l.form, l.doz, l.count.toString(), QString::number(l.unitPrice),
                        QString::number(l.lineTotal), l.salePrice ? QString::number(*l.salePrice) : QString(), l.date,
                        QString::number(l.number), l.supplier, l.time});
  }
  // The count shown belonged to the previous result. It stays blank until Button43 is pressed.
  DBEdit35->clear();
  if (!history_.lines.empty()) DBGrid4->setCurrentCell(0, 0);
  historyRowChanged();
  // A range that is no pair of real dates is refused in a message, once for the range
  // typed, not again at every letter of the name searched.
  const QString range = s.fromDate + QLatin1Char('|') + s.toDate;
  // Once a range is accepted the memory is dropped, so the same wrong range typed again later is
  // refused with a message again. While it stays wrong, typing three letters of a name gives one
  // message, not three.
  if (history_.valid) {
    refusedRange_.reset();
  } else if (refusedRange_ != range) {
    refusedRange_ = range;
    common::ShowMessage(this, history_.message);
  }
}

void InvoiceBrowserPanel::historyRowChanged() {
  const int row = DBGrid4->currentRow();
  // With no row found the three fields are emptied, so they never show details of an earlier
  // search.
  if (row < 0 || row >= int(history_.lines.size())) {
    DBEdit20->clear();
    DBEdit37->clear();
    DBMemo2->clear();
    return;
  }
  const HistoryLine& l = history_.lines[size_t(row)];
  DBEdit20->setText(QString::number(l.number));
  DBEdit37->setText(l.supplier);
  // The notes are not part of the history line; they are read from the invoice for each row the
  // operator moves to.
  common::Guarded(this, [&] { DBMemo2->setPlainText(InvoiceNotes(*conn_, l.number)); });
}

void InvoiceBrowserPanel::countHistory() {
  // An explicit request, so the refusal is shown at every press, unlike in searchHistory.
  if (!history_.valid) {
    common::ShowMessage(this, history_.message);
    return;
  }
  // The total came with the search result; nothing is read again here.
  DBEdit35->setText(history_.totalCount.toString());
  if (DBGrid4->rowCount() > 0) DBGrid4->setCurrentCell(DBGrid4->rowCount() - 1, 0);
}

void InvoiceBrowserPanel::importFile() {
  ImportResult r;
  std::unique_ptr<ExchangeReader> reader;
  // A reader supplied by the owner takes precedence; without one the default exchange file is
  // read.
  if (ExchangeFile) reader = ExchangeFile();
  else reader = std::make_unique<MdbExchangeReader>(DefaultExchangeFile());
  if (!common::Guarded(this, [&] {
        r = ImportInvoices(*conn_, *reader, PharmacyIdentity(*conn_), common::Session().userId);
      }))
    return;
  // The source could not be read as a whole: the message is shown and the list of results stays as
  // it was. Refusals of single invoices are handled below instead.
  if (!r.read) {
    common::ShowMessage(this, r.message);
    return;
  }
  DBGrid6->setRowCount(int(r.invoices.size()));
  QStringList refused;
  for (int i = 0; i < int(r.invoices.size()); ++i) {
    const ImportedInvoice& inv = r.invoices[size_t(i)];
    QString state;
    switch (inv.outcome) {
      case ImportOutcome::kImported: state = QStringLiteral("ثبت شد"); break;
      case ImportOutcome::kAlreadyImported: state = QStringLiteral("قبلا ثبت شده"); break;
      case ImportOutcome::kOtherPharmacy: state = QStringLiteral("داروخانه ديگر"); break;
      // Only refusals collect their message; the other outcomes are told by the state column
      // alone.
      case ImportOutcome::kRefused: state = QStringLiteral("ثبت نشد"); refused << inv.message; break;
    }
    SetRow(DBGrid6, i, {inv.invoice.date, inv.invoice.buyerCode, inv.invoice.buyerName,
                        inv.number ? QString::number(inv.number) : QString(), state});
  }
  placeOverlays();
  DBGrid6->show();
  DBGrid6->raise();
  // The list closes on losing the focus, so it must first have it.
  DBGrid6->setFocus();
  // Reads the invoice list again so that imported invoices matching the filter appear under the
  // result.
  runFilter();
  // Shown last and all in one message, one line per refused invoice, when the result is already on
  // screen. eventFilter keeps the result open while the message is answered.
  if (!refused.isEmpty()) common::ShowMessage(this, refused.join(QLatin1Char('\n')));
}

void InvoiceBrowserPanel::showEditStamp() {
  EditStamp stamp;
  // Without a current invoice the stamp is still shown, with its three values empty.
  if (const std::optional<qint64> n = currentNumber())
    if (!common::Guarded(this, [&] { stamp = InvoiceEditStamp(*conn_, *n); })) return;
  // One arg() call with three values replaces the markers in a single pass, so a "%2" inside an
  // operator's name would stay as it is.
  StampText->setText(QStringLiteral("نام اپراتور: %1    تاريخ ثبت ويرايش: %2    ساعت ثبت ويرايش: %3")
                         .arg(stamp.editor, stamp.date, stamp.time));
  // Must follow setText: the stamp's size is taken from its contents.
  placeOverlays();
  Panel40->show();
  Panel40->raise();
  Panel40->setFocus();
}

// "F2 گزارش": the list is read again by the same filter, from its first invoice.
void InvoiceBrowserPanel::listReport() {
  runFilter();
  // Comes after runFilter, which would otherwise stay on the invoice that was current.
  if (DBGrid3->rowCount() > 0) DBGrid3->setCurrentCell(0, 0);
  report(QStringLiteral("E"));
}

void InvoiceBrowserPanel::report(const QString& code) {
  // Runs the filter afresh into the dataset, so the report takes its rows from the database and
  // not from the grid; the order chosen with the sort buttons does not carry over.
  if (!common::Guarded(this, [&] { OpenInvoiceList(*ADOQuery9, filter()); })) return;
  printing::ReportRequest request;
  if (code == QLatin1String("E"))
    request.option(QStringLiteral("Form5.RadioButton1"), RadioButton1->isChecked())
        .option(QStringLiteral("Form5.RadioButton2"), RadioButton2->isChecked());
  request.data(QStringLiteral("Form5.ADOQuery9"), ADOQuery9);
  if (OnReport) OnReport(code, request);
}

// True means the key is used up, even where it does nothing; false leaves it to the caller. Keys
// act by clicking the buttons, so both ways run the same code.
bool InvoiceBrowserPanel::pressKey(int key) {
  auto click = [](QPushButton* b) {
    common::ClickButton(b);
    return true;
  };
  switch (key) {
    case Qt::Key_F2: return click(Panel15->isVisible() ? Button21 : Button4);
    // With the chart over the list, the keys for the invoice underneath are swallowed: the
    // operator cannot see which one they would act on.
    case Qt::Key_F3: return Panel15->isVisible() ? true : click(Button11);
    case Qt::Key_F7: return Panel15->isVisible() ? true : click(Button15);
    case Qt::Key_F8: return Panel15->isVisible() ? true : click(Button13);
    case Qt::Key_F4: return click(Button25);
    case Qt::Key_F6: return click(Button44);
    case Qt::Key_F9:
      // Closes one layer per press, in this order. With the chart and the language choice both
      // open, the first F9 closes the chart, the second the choice, and the third leaves the
      // browser.
      if (Panel15->isVisible()) return click(Button20);
      if (Panel16->isVisible()) return click(Button26);
      if (Panel14->isVisible()) return click(Button37);
      return click(Button10);
    case Qt::Key_F10: return click(Button19);
    case Qt::Key_F11: return click(Button27);
    default: return false;
  }
}

bool InvoiceBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
  // Either a click on the stamp or the loss of its focus closes it; the event itself still goes on
  // to the frame.
  if (watched == Panel40 && (event->type() == QEvent::MouseButtonPress ||
                             event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::FocusOut)) {
    Panel40->hide();
  } else if (watched == Edit56 && event->type() == QEvent::FocusOut) {
    // The count goes with the sum, since sumListed wrote the two together.
    Edit56->clear();
    Edit51->clear();
  } else if (watched == DBGrid6 && event->type() == QEvent::FocusOut) {
    // The operator leaving the list closes it.  A message over the browser takes the focus
    // only while it is answered (the grid is disabled with its caller meanwhile, or its
    // window loses the activation): the list stays, and the focus comes back to it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (DBGrid6->isEnabled() && !common::MessageTakingFocus() && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason)
      DBGrid6->hide();
  } else if (watched == DBGrid3 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Edit15->setFocus();
      // Stops the event here, so the table does not handle Enter as well.
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void InvoiceBrowserPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The overlays are in no layout, so nothing else would move them when the list changes its size.
  placeOverlays();
}

void InvoiceBrowserPanel::placeOverlays() {
  // The overlays are siblings of the grid with the same parent, so its geometry fits them without
  // conversion.
  const QRect over = DBGrid3->geometry();
  for (QWidget* w : std::initializer_list<QWidget*>{Panel15, Panel14, DBGrid6}) w->setGeometry(over);
  const int h = Panel16->sizeHint().height();
  // Along the bottom edge: for a list from y 100 with height 300, bottom() is 399, and a strip 40
  // high starts at 359.
  Panel16->setGeometry(over.left(), over.bottom() - h, over.width(), h);
  const QSize stamp = Panel40->sizeHint();
  // Sits at the upper right corner, as large as its text needs.
  Panel40->setGeometry(over.right() - stamp.width(), over.top(), stamp.width(), stamp.height());
}

}  // namespace purchases
