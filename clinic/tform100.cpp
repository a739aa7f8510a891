/*
 * Shows the archive of registered service documents, with filters, totals, lines, reports and
 * dental radiographs. A change in a filter runs search, which fetches just the document numbers;
 * the headers are read in blocks when a row is shown or becomes current. The current row then
 * drives the totals, the remarks and the line list, and the current line drives the tooth panel.
 * documents_ and read_ run in parallel by row and must change together. openFromBilling has to
 * come first, as it supplies the work group and the operator's name that deletion and reports use.
 */
#include "clinic/tform100.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>

#include "clinic/core/radiographs.h"
#include "clinic/core/services_schema.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

// Set by the constructor to the newest window, and reset by the destructor only if it still points
// to the window being destroyed.
TForm100* Form100 = nullptr;

namespace clinic {

namespace {

QString Amount(common::Rials r) { return common::FormatRials(r); }

// A read-only list over rows of one kind: each column a caption and what it shows of a row.
template <typename Row>
class RowsModel : public QAbstractTableModel {
 public:
  struct Column {
    QString caption;
    std::function<QString(const Row&)> text;
    bool amount = false;
  };
  RowsModel(std::vector<Column> columns, QObject* parent) : QAbstractTableModel(parent), columns_(std::move(columns)) {}

  // Called with a row before it is shown, so that a list read as it scrolls reads it.
  std::function<void(int)> beforeRow;

  // The model keeps the pointer and does not own the rows, so the vector must outlive it. Callers
  // change the vector and then call this at once, even with the same address: the reset is what
  // tells the view that the number of rows is different.
  void setRows(const std::vector<Row>* rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || !rows_ ? 0 : int(rows_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    // Checked before beforeRow runs, so a row outside the list does not start a read.
    if (!rows_ || !index.isValid() || index.row() >= int(rows_->size())) return {};
    const Column& c = columns_[size_t(index.column())];
    if (role == Qt::DisplayRole) {
      // The hook may replace elements of the vector that rows_ points to, as readRows does, but it
      // must not resize it: the row number was checked above and is used again just below. It runs
      // for the displayed text only, so asking for alignment reads nothing.
      if (beforeRow) beforeRow(index.row());
      return c.text((*rows_)[size_t(index.row())]);
    }
    // AlignAbsolute keeps amounts at the left in a right-to-left layout too, where a plain
    // AlignLeft would be mirrored.
    if (role == Qt::TextAlignmentRole && c.amount) return int(Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(columns_.size()))
      return columns_[size_t(section)].caption;
    return QAbstractTableModel::headerData(section, o, role);
  }

 private:
  std::vector<Column> columns_;
  const std::vector<Row>* rows_ = nullptr;
};

using DocumentColumn = RowsModel<ServicesDocument>::Column;
using LineColumn = RowsModel<ServicesDocumentLine>::Column;

// The document list's columns in their order; the key, the time, the medical id, the
// physician, the number, the remarks and the insured totals and shares are not shown.
std::vector<DocumentColumn> DocumentColumns() {
  using D = ServicesDocument;
  // The order here is the order on the screen. A trailing true marks an amount, which data()
  // aligns to the left; the texts are already formatted by then. The first column shows
  // nationalCode, the same field that Edit12 filters on.
  return {
      {QStringLiteral("ش پرونده"), [](const D& d) { return d.nationalCode; }},
      {QStringLiteral("ش دفترچه"), [](const D& d) { return d.booklet; }},
      {QStringLiteral("نام خانوادگي بيمار"), [](const D& d) { return d.lastName; }},
      {QStringLiteral("نام بيمار"), [](const D& d) { return d.firstName; }},
      {QStringLiteral("نام بيمه"), [](const D& d) { return d.saleType; }},
      {QStringLiteral("تاريخ پذيرش"), [](const D& d) { return d.admissionDay; }},
      {QStringLiteral("جنسيت"), [](const D& d) { return d.sex; }},
      {QStringLiteral("ويزيت کننده"), [](const D& d) { return d.operatorText; }},
      {QStringLiteral("پذيرش"), [](const D& d) { return d.admittedBy; }},
      {QStringLiteral("نسبت"), [](const D& d) { return d.relation; }},
      {QStringLiteral("ش پذيرش"), [](const D& d) { return QString::number(d.queueNumber); }},
      {QStringLiteral("تاريخ ثبت"), [](const D& d) { return d.date; }},
      {QStringLiteral("گروه کار"), [](const D& d) { return d.workGroup; }},
      {QStringLiteral("نوبت کاري"), [](const D& d) { return d.shift; }},
      {QStringLiteral("شرکت"), [](const D& d) { return d.company; }},
      {QStringLiteral("بهاء آزاد"), [](const D& d) { return Amount(d.free); }, true},
      {QStringLiteral("اختلاف"), [](const D& d) { return Amount(d.difference); }, true},
      {QStringLiteral("پرداختي"), [](const D& d) { return Amount(d.payable); }, true},
  };
}

// The lines list: the amounts first, then the rest of what each line holds.
std::vector<LineColumn> LineColumns() {
  using L = ServicesDocumentLine;
  // The tooth number is optional: a line without one shows a blank cell, not 0.
  return {
      {QStringLiteral("نام کالا/خدمات"), [](const L& l) { return l.name; }},
      {QStringLiteral("تعداد"), [](const L& l) { return l.count; }},
      {QStringLiteral("بهاءواحدبيمه"), [](const L& l) { return Amount(l.insuredUnit); }, true},
      {QStringLiteral("بهاء کل بيمه"), [](const L& l) { return Amount(l.insuredTotal); }, true},
      {QStringLiteral("بهاءواحدآزاد"), [](const L& l) { return Amount(l.freeUnit); }, true},
      {QStringLiteral("بهاءکل آزاد"), [](const L& l) { return Amount(l.freeTotal); }, true},
      {QStringLiteral("آزاد-بيمه"), [](const L& l) { return l.mark; }},
      {QStringLiteral("سهم سازمان"), [](const L& l) { return Amount(l.organisation); }, true},
      {QStringLiteral("سهم بيمه شده"), [](const L& l) { return Amount(l.person); }, true},
      {QStringLiteral("کد1"), [](const L& l) { return l.cod1; }},
      {QStringLiteral("کد2"), [](const L& l) { return l.cod2; }},
      {QStringLiteral("کد3"), [](const L& l) { return l.cod3; }},
      {QStringLiteral("کد4"), [](const L& l) { return l.cod4; }},
      {QStringLiteral("گروه کاري"), [](const L& l) { return l.workGroup; }},
      {QStringLiteral("نوع فروش"), [](const L& l) { return l.saleType; }},
      {QStringLiteral("کاربر"), [](const L& l) { return l.operatorText; }},
      {QStringLiteral("تاريخ"), [](const L& l) { return l.date; }},
      {QStringLiteral("پذيرش"), [](const L& l) { return l.admittedBy; }},
      {QStringLiteral("شماره دندان"), [](const L& l) { return l.tooth ? QString::number(*l.tooth) : QString(); }},
      {QStringLiteral("چپ/راست"), [](const L& l) { return l.side; }},
      {QStringLiteral("بالا/پايين"), [](const L& l) { return l.jaw; }},
  };
}

}  // namespace

// Where the imaging software leaves a capture unless the workstation says otherwise.
const QString kDefaultCapture = QStringLiteral("c:/0.jpg");

class ArchiveDocumentsModel : public RowsModel<ServicesDocument> {
 public:
  explicit ArchiveDocumentsModel(QObject* parent) : RowsModel(DocumentColumns(), parent) {}
};
class ArchiveLinesModel : public RowsModel<ServicesDocumentLine> {
 public:
  explicit ArchiveLinesModel(QObject* parent) : RowsModel(LineColumns(), parent) {}
};

}  // namespace clinic

namespace {

namespace parts = common::parts;

QTableView* ReadOnlyList(QWidget* parent, const char* name, QAbstractItemModel* model) {
  auto* v = new QTableView(parent);
  v->setObjectName(QLatin1String(name));
  // setModel also creates the selection model, so the constructor can connect to selectionModel()
  // only after this function has returned. Setting another model later would drop those
  // connections.
  v->setModel(model);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
  v->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  v->horizontalHeader()->setStretchLastSection(false);
  return v;
}

}  // namespace

TForm101::TForm101(QWidget* parent)
    : common::MessageWindow(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"),
                            parent) {
  setObjectName(QStringLiteral("Form101"));
  // Button2Click makes this window with new and keeps no pointer to it after showing it, so it has
  // to free itself on closing.
  setAttribute(Qt::WA_DeleteOnClose);
  // A deletion's question: Enter and Esc as it opens keep the document.
  setDefaultButton(BitBtn2);
  setEscapeButton(BitBtn2);
}

TForm100::TForm100(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  setObjectName(QStringLiteral("Form100"));
  Form100 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("بايگاني نسخ خدمات"));

  documentsModel_ = new clinic::ArchiveDocumentsModel(this);
  // Asks for one row, which readRows widens to its whole block, so scrolling costs one query per
  // block rather than one per row.
  documentsModel_->beforeRow = [this](int row) { readRows(row, row + 1); };
  linesModel_ = new clinic::ArchiveLinesModel(this);

  auto* page = new QVBoxLayout(this);
  auto* top = parts::Frame(this, QStringLiteral("Panel1"));
  buildFilters(top);
  page->addWidget(top);

  DBGrid1 = ReadOnlyList(this, "DBGrid1", documentsModel_);
  // Sized on the rows in sight: the others are read only when scrolled to.
  DBGrid1->horizontalHeader()->setResizeContentsPrecision(0);
  page->addWidget(DBGrid1, 3);

  auto* totals = new QWidget(this);
  buildTotals(totals);
  page->addWidget(totals);

  // The lines, and beside them the tooth panel and the remarks.
  auto* lower = new QHBoxLayout;
  DBGrid2 = ReadOnlyList(this, "DBGrid2", linesModel_);
  lower->addWidget(DBGrid2, 1);
  auto* side = new QVBoxLayout;
  Panel2 = parts::Frame(this, QStringLiteral("Panel2"));
  auto* tooth = new QGridLayout(Panel2);
  toothNumber = parts::ReadOnly(Panel2, QStringLiteral("DBEdit6"), QString(), true, common::FieldKind::Latin);
  toothSide = parts::ReadOnly(Panel2, QStringLiteral("DBEdit7"), QString(), true, common::FieldKind::Persian);
  toothJaw = parts::ReadOnly(Panel2, QStringLiteral("DBEdit8"), QString(), true, common::FieldKind::Persian);
  tooth->addWidget(parts::Label(Panel2, QStringLiteral("شماره دندان")), 0, 0);
  tooth->addWidget(toothNumber, 0, 1);
  tooth->addWidget(parts::Label(Panel2, QStringLiteral("دندان چپ/راست")), 1, 0);
  tooth->addWidget(toothSide, 1, 1);
  tooth->addWidget(parts::Label(Panel2, QStringLiteral("دندان بالا")), 2, 0);
  tooth->addWidget(toothJaw, 2, 1);
  // Stays hidden until openFromBilling sees the dentists' work group.
  Panel2->hide();
  side->addWidget(Panel2);
  side->addWidget(parts::Label(this, QStringLiteral("توضيحات:")));
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("دندان چپ/راست")) * 3);
  side->addWidget(DBMemo1, 1);
  lower->addLayout(side);
  page->addLayout(lower, 2);

  auto* keys = new QHBoxLayout;
  Button2 = parts::Button(this, QStringLiteral("Button2"), QStringLiteral("حذف نسخه"));
  Button3 = parts::Button(this, QStringLiteral("Button3"), QStringLiteral("F2 گزارش  "));
  Button4 = parts::Button(this, QStringLiteral("Button4"), QStringLiteral("نگاتيو"));
  Button1 = parts::Button(this, QStringLiteral("Button1"), QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button2, Button3, Button4}) keys->addWidget(b);
  keys->addStretch(1);
  keys->addWidget(Button1);
  page->addLayout(keys);

  // These two panels are not put into the page layout; they float over it, and placePanel gives
  // them their position each time they are opened.
  buildReportsPanel();
  buildRadiographPanel();

  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { currentChanged(); });
  connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] {
    placePanel(Panel7);
    Panel7->show();
    Panel7->raise();
    Button5->setFocus(Qt::OtherFocusReason);
  });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  // Comes after the fields, the list and the buttons have been made, because it takes their
  // pointers as they are at this moment.
  wireKeys();
  resize(1280, 680);
}

TForm100::~TForm100() {
  if (Form100 == this) Form100 = nullptr;
}

void TForm100::buildFilters(QWidget* area) {
  auto* g = new QGridLayout(area);
  struct Filter {
    QLineEdit** field;
    const char* name;
    const char* caption;
    common::FieldKind kind;
  };
  // Each entry holds the address of a member pointer, which the loop below fills. The order of
  // entries is the order of the columns, and the Enter order in wireKeys is kept separately, so a
  // new filter has to be added there and in filter() as well.
  const Filter filters[] = {
      {&Edit11, "Edit11", "نام بيمار", common::FieldKind::Persian},
      {&Edit10, "Edit10", "نام خانوادگي", common::FieldKind::Persian},
      {&Edit9, "Edit9", "ش دفترچه", common::FieldKind::Latin},
      {&Edit2, "Edit2", "نام بيمه", common::FieldKind::Persian},
      {&Edit12, "Edit12", "ش پرونده", common::FieldKind::Latin},
      {&Edit4, "Edit4", "گروه كاري", common::FieldKind::Persian},
      {&MaskEdit4, "MaskEdit4", "ازتاريخ:", common::FieldKind::Latin},
      {&MaskEdit3, "MaskEdit3", "تاتاريخ:", common::FieldKind::Latin},
  };
  int column = 0;
  for (const Filter& f : filters) {
    *f.field = parts::Field(area, QLatin1String(f.name), QColor(), f.kind);
    g->addWidget(parts::Label(area, QString::fromUtf8(f.caption)), 0, column);
    g->addWidget(*f.field, 1, column);
    ++column;
    // Every change of a filter's text searches again.
    connect(*f.field, &QLineEdit::textChanged, this, [this] {
      // openFromBilling sets five texts in a row; without this flag a single opening could search
      // up to five times, the first ones with half-filled filters.
      if (!filling_) search();
    });
  }
  // The work group comes from the billing screen and is not typed here. It also decides whether
  // the tooth panel and the radiographs are available.
  parts::ReadOnly(Edit4);
  const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 24;
  for (QLineEdit* e : {MaskEdit4, MaskEdit3}) e->setMinimumWidth(dateWidth);
}

void TForm100::buildTotals(QWidget* area) {
  auto* g = new QGridLayout(area);
  g->setContentsMargins(0, 0, 0, 0);
  const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 16;
  struct Total {
    QLineEdit** field;
    const char* name;
    const char* caption;
  };
  const Total totals[] = {
      {&insuredTotal, "DBEdit2", "جمع بهاءبيمه"}, {&organisationShare, "DBEdit3", "سهم سازمان"},
      {&personShare, "DBEdit4", "سهم بيمه شده"},  {&freeTotal, "DBEdit10", "جمع بهاءآزاد"},
      {&difference, "DBEdit11", "اختلاف قيمت"},   {&payable, "DBEdit12", "قابل پرداخت"},
  };
  int column = 0;
  for (const Total& t : totals) {
    *t.field = parts::ReadOnly(area, QLatin1String(t.name), QString(), true, common::FieldKind::Latin);
    (*t.field)->setMinimumWidth(amountWidth);
    g->addWidget(parts::Label(area, QString::fromUtf8(t.caption)), 0, column);
    g->addWidget(*t.field, 1, column);
    ++column;
  }
  // After the six totals column is 6, so the count of documents takes column 6, and the stretch on
  // column 7 takes up the spare width and keeps the fields together.
  Edit1 = parts::ReadOnly(area, QStringLiteral("Edit1"), QString(), true, common::FieldKind::Latin);
  Edit1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 16);
  g->addWidget(parts::Label(area, QStringLiteral("تعدادنسخه")), 0, column);
  g->addWidget(Edit1, 1, column);
  g->setColumnStretch(column + 1, 1);
}

void TForm100::buildReportsPanel() {
  Panel7 = parts::Frame(this, QStringLiteral("Panel7"));
  Panel7->setAutoFillBackground(true);
  auto* l = new QGridLayout(Panel7);
  RadioButton1 = new QRadioButton(QStringLiteral("گزارش ويزيت"), Panel7);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("گزارش دوره"), Panel7);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Button5 = parts::Button(Panel7, QStringLiteral("Button5"), QStringLiteral("گزارش دوره"));
  Button6 = parts::Button(Panel7, QStringLiteral("Button6"), QStringLiteral("گزارش ويزيت"));
  Button7 = parts::Button(Panel7, QStringLiteral("Button7"), QStringLiteral("بازگشت"));
  l->addWidget(Button5, 0, 0);
  l->addWidget(RadioButton2, 0, 1);
  l->addWidget(Button6, 1, 0);
  l->addWidget(RadioButton1, 1, 1);
  l->addWidget(Button7, 2, 0, 1, 2);
  Panel7->hide();
  // Both datasets belong to the window and are reused: showReport closes and reopens them, and
  // Button1Click closes them when the user leaves.
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
  connect(Button5, &QPushButton::clicked, this, [this] { showReport(clinic::ArchiveReport::kPeriod); });
  connect(Button6, &QPushButton::clicked, this, [this] { showReport(clinic::ArchiveReport::kVisits); });
  connect(Button7, &QPushButton::clicked, this, [this] {
    Panel7->hide();
    DBGrid1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm100::buildRadiographPanel() {
  Panel10 = parts::Frame(this, QStringLiteral("Panel10"));
  Panel10->setAutoFillBackground(true);
  auto* l = new QGridLayout(Panel10);
  Image4 = new QLabel(Panel10);
  Image4->setObjectName(QStringLiteral("Image4"));
  Image4->hide();
  QLabel** images[4] = {&Image5, &Image6, &Image7, &Image8};
  const char* deleteNames[4] = {"Button20", "Button21", "Button23", "Button24"};
  QPushButton** deletes[4] = {&Button20, &Button21, &Button23, &Button24};
  const QSize frame(300, 200);
  // The index i ties three things together: frame i, its delete button, and slot i of
  // clinic::kRadiographSlots in recall and deleteSlot. The frames are named Image5 to Image8 and
  // fill a two by two grid: i = 2 gives row 1, column 0.
  for (int i = 0; i < 4; ++i) {
    auto* f = new QLabel(Panel10);
    f->setObjectName(QStringLiteral("Image%1").arg(5 + i));
    f->setFixedSize(frame);
    f->setFrameShape(QFrame::Box);
    // At its own size from the top-left corner, clipped by the frame.
    f->setAlignment(Qt::AlignTop | Qt::AlignLeft | Qt::AlignAbsolute);
    f->setScaledContents(false);
    *images[i] = f;
    frames[size_t(i)] = f;
    *deletes[i] = parts::Button(Panel10, QLatin1String(deleteNames[i]), QStringLiteral("حذف"));
    auto* cell = new QVBoxLayout;
    cell->addWidget(f);
    cell->addWidget(*deletes[i], 0, Qt::AlignHCenter);
    l->addLayout(cell, i / 2, i % 2);
    connect(*deletes[i], &QPushButton::clicked, this, [this, i] { deleteSlot(i); });
  }
  Button15 = parts::Button(Panel10, QStringLiteral("Button15"), QStringLiteral("ثبت وفراخواني"));
  Button14 = parts::Button(Panel10, QStringLiteral("Button14"), QStringLiteral("بازگشت"));
  LabelStatus = new QLabel(Panel10);
  LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
  LabelStatus->setWordWrap(true);
  auto* keys = new QHBoxLayout;
  keys->addWidget(Button15);
  keys->addWidget(LabelStatus, 1);
  keys->addWidget(Button14);
  l->addLayout(keys, 2, 0, 1, 2);
  Panel10->hide();
  connect(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
  connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
}

void TForm100::wireKeys() {
  // Enter moves on through the filters, and from the last into the list.
  const std::vector<QWidget*> order = {Edit11, Edit10, Edit9, Edit2, Edit12, MaskEdit4, MaskEdit3, DBGrid1};
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    QWidget* next = order[k + 1];
    common::OnEnter(order[k], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  }
  auto* keys = new common::FunctionKeys(this);
  // F2 opens the reports panel; each of the other function keys, F1 included, leads to Button1 and
  // so leaves the archive.
  keys->bind(Qt::Key_F2, {{nullptr, Button3}});
  for (int k : {Qt::Key_F1, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9,
                Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
    keys->bind(k, {{nullptr, Button1}});
}

void TForm100::openFromBilling(const clinic::ArchiveFilter& prefill, const QString& operatorText) {
  // Stored before anything can search or delete: this text decides who may delete a document and
  // goes into the report header.
  operatorText_ = operatorText;
  // Only the five filters set below are replaced. The file number and the two dates keep what an
  // earlier opening left in them, and the single search further down applies them too.
  filling_ = true;
  Edit4->setText(prefill.workGroup);
  Edit9->setText(prefill.booklet);
  Edit11->setText(prefill.firstName);
  Edit10->setText(prefill.lastName);
  Edit2->setText(prefill.saleType);
  filling_ = false;
  Panel7->hide();
  Panel10->hide();
  clearFrames();
  Panel2->setVisible(Edit4->text() == clinic::kDentistGroup);
  show();
  raise();
  activateWindow();
  search();
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

clinic::ArchiveFilter TForm100::filter() const {
  clinic::ArchiveFilter f;
  // Only the dates are trimmed here; the other texts are passed on exactly as typed, blanks
  // included.
  f.firstName = Edit11->text();
  f.lastName = Edit10->text();
  f.booklet = Edit9->text();
  f.saleType = Edit2->text();
  f.nationalCode = Edit12->text();
  f.workGroup = Edit4->text();
  f.from = MaskEdit4->text().trimmed();
  f.to = MaskEdit3->text().trimmed();
  return f;
}

// The list read again for the filters, on its last row (the latest document).
void TForm100::search() {
  // Fetches numbers only, so a long archive opens quickly. Each row starts with its number alone
  // and marked Unread, and readRows fills in the rest when it is needed.
  const clinic::ArchiveFilter f = filter();
  std::vector<qint64> found;
  const bool ok = conn_ && common::Guarded(this, [&] { found = clinic::SearchServicesDocumentNumbers(*conn_, f); });
  // Remembered for the reports, which must cover the list as it was last searched. Later text that
  // has not gone through a search is not in it.
  searched_ = f;
  // After a failed query the list is emptied, so rows of the previous filters do not stand under
  // the new ones.
  if (!ok) found.clear();
  documents_.assign(found.size(), {});
  for (size_t i = 0; i < found.size(); ++i) documents_[i].number = found[i];
  read_.assign(found.size(), Unread);
  documentsModel_->setRows(&documents_);
  Edit1->setText(QString::number(documents_.size()));
  if (!documents_.empty()) {
    const QModelIndex last = documentsModel_->index(int(documents_.size()) - 1, 0);
    DBGrid1->setCurrentIndex(last);
    DBGrid1->scrollTo(last);
  }
  // Needed for an empty list above all: there no row becomes current, no signal comes, and the
  // totals and lines of the previous document would stay on the screen.
  currentChanged();
}

std::optional<clinic::ServicesDocument> TForm100::current() const {
  // Gives nothing in three cases: no row is current, the index lies beyond the list, or the row
  // could not be read. Callers therefore check the result before they use a document's number or
  // key.
  const int row = DBGrid1->currentIndex().row();
  if (row < 0 || row >= int(documents_.size())) return std::nullopt;
  readRows(row, row + 1);
  if (read_[size_t(row)] != Found) return std::nullopt;
  return documents_[size_t(row)];
}

const std::vector<clinic::ServicesDocument>& TForm100::documents() const {
  // Reads the headers still missing in the whole list, in one query however many there are. Rows
  // that could not be read stay in the result with just their number, and the reference holds only
  // until the next search or closing.
  readRows(0, int(documents_.size()));
  return documents_;
}

// The headers of the rows from first to last (exclusive) not read yet, with those about
// them: the list reads its rows a screen at a time as it is scrolled.
void TForm100::readRows(int first, int last) const {
  // Widens the range to whole blocks of 64. Asked for row 70 (first 70, last 71), it gives first =
  // 64 and last = 128, so rows 64 to 127 are read together; in a list of 100 documents last is cut
  // to 100.
  constexpr int kBlock = 64;
  first = std::max(0, first / kBlock * kBlock);
  last = std::min(int(documents_.size()), (last + kBlock - 1) / kBlock * kBlock);
  std::vector<qint64> numbers;
  std::vector<size_t> rows;
  for (int r = first; r < last; ++r)
    if (read_[size_t(r)] == Unread) {
      numbers.push_back(documents_[size_t(r)].number);
      rows.push_back(size_t(r));
    }
  // Without a connection the rows stay Unread, so a later call can still read them.
  if (numbers.empty() || !conn_) return;
  std::vector<std::optional<clinic::ServicesDocument>> found;
  // A failure leaves the rows blank and is not asked again while the list stands.
  common::Guarded(const_cast<TForm100*>(this),
                  [&] { found = clinic::ServicesDocumentsByNumbers(*conn_, numbers); });
  // The answers are taken in the order of the numbers asked for, so found[i] belongs to rows[i].
  // After a failure found is empty and the whole block is marked Gone, which keeps each repaint
  // from repeating the query and its message. A new search marks the rows Unread again.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < found.size() && found[i]) {
      documents_[rows[i]] = std::move(*found[i]);
      read_[rows[i]] = Found;
    } else {
      read_[rows[i]] = Gone;
    }
  }
}

// The current document's totals, remarks and lines.
void TForm100::currentChanged() {
  const std::optional<clinic::ServicesDocument> d = current();
  // A document whose total is zero shows the formatted zero, while no document at all shows blank
  // fields; that is why the loop tests d again and not the value.
  const std::array<std::pair<QLineEdit*, common::Rials>, 6> totals = {{
      {insuredTotal, d ? d->insured : 0},
      {organisationShare, d ? d->organisation : 0},
      {personShare, d ? d->person : 0},
      {freeTotal, d ? d->free : 0},
      {difference, d ? d->difference : 0},
      {payable, d ? d->payable : 0},
  }};
  for (const auto& [field, value] : totals) field->setText(d ? common::FormatRials(value) : QString());
  DBMemo1->setPlainText(d ? d->notes : QString());
  // The lines are read into a local list first. If the query fails it stays empty, and the screen
  // shows no lines rather than those of the document selected before.
  std::vector<clinic::ServicesDocumentLine> found;
  if (d && conn_) common::Guarded(this, [&] { found = clinic::ServicesDocumentLines(*conn_, d->number); });
  lines_ = std::move(found);
  linesModel_->setRows(&lines_);
  if (!lines_.empty()) DBGrid2->setCurrentIndex(linesModel_->index(0, 0));
  // Called directly because a document without lines makes no line current, and the tooth panel
  // would otherwise keep the last one's values.
  lineChanged();
}

void TForm100::lineChanged() {
  const int row = DBGrid2->currentIndex().row();
  // The pointer goes into lines_ and is used only during this call; the list is replaced whenever
  // another document becomes current.
  showTooth(row >= 0 && row < int(lines_.size()) ? &lines_[size_t(row)] : nullptr);
}

void TForm100::showTooth(const clinic::ServicesDocumentLine* line) {
  toothNumber->setText(line && line->tooth ? QString::number(*line->tooth) : QString());
  toothSide->setText(line ? line->side : QString());
  toothJaw->setText(line ? line->jaw : QString());
}

// "حذف نسخه": only the operator who registered the document may delete it; for anyone
// else the button does nothing.
void TForm100::Button2Click() {
  const std::optional<clinic::ServicesDocument> d = current();
  // Returns without a message, before the question is asked. The same operator text is passed
  // again with the deletion itself.
  if (!d || !clinic::MayDeleteServicesDocument(*d, operatorText_)) return;
  // The number is copied because the answer comes later, through the callback, and the current row
  // may be another one by then.
  const qint64 number = d->number;
  auto* question = new TForm101;
  question->onFirst([this, number] {
    clinic::DeleteServicesResult r;
    if (!common::Guarded(this, [&] { r = clinic::DeleteServicesDocument(*conn_, number, operatorText_); })) return;
    // Runs whatever status came back, so a document already gone elsewhere also leaves the list
    // before its message appears. An error caught by Guarded ends the callback earlier and leaves
    // the list alone.
    search();
    if (r.status == clinic::DeleteServicesStatus::kGone && !r.message.isEmpty())
      common::ShowMessage(this, r.message);
  });
  question->showFor(this);
}

void TForm100::showReport(clinic::ArchiveReport report) {
  // The choice stays checked for the next opening.
  RadioButton1->setChecked(report == clinic::ArchiveReport::kVisits);
  // The two buttons are more than a display: their state is passed to the report below as options,
  // so they must be set before the request is built.
  RadioButton2->setChecked(report == clinic::ArchiveReport::kPeriod);
  if (!conn_) return;
  const bool loaded = common::Guarded(this, [&] {
    // Both queries are opened whichever report was chosen, because the request carries both
    // datasets. If either fails, no report is shown.
    for (auto [which, ds] : {std::pair{clinic::ArchiveReport::kPeriod, ADOQuery1},
                             std::pair{clinic::ArchiveReport::kVisits, ADOQuery2}}) {
      const clinic::ArchiveReportStatement s = clinic::ArchiveReportSelect(which, searched_);
      ds->close();
      // A statement that names no table gets no key table set here.
      if (!s.table.isEmpty()) ds->setKeyTable(s.table, s.key);
      parts::OpenList(ds, s.sql, s.values);
    }
  });
  if (!loaded) return;
  printing::ReportRequest req;
  req.option(QStringLiteral("Form100.RadioButton1"), RadioButton1->isChecked())
      .option(QStringLiteral("Form100.RadioButton2"), RadioButton2->isChecked())
      .data(QStringLiteral("Form100.ADOQuery1"), ADOQuery1)
      .data(QStringLiteral("Form100.ADOQuery2"), ADOQuery2)
      .header(QStringLiteral("PP2PRIN"), clinic::ArchiveReportHeader(common::Session().pharmacyName,
                                                                     common::Session().today, searched_, operatorText_))
      .connection(conn_);
  // A viewer set on this window takes precedence over the shared Form69; with neither, the data
  // has been loaded but nothing is shown.
  printing::ReportViewer* viewer = viewer_ ? viewer_ : static_cast<printing::ReportViewer*>(Form69);
  if (!viewer) return;
  const printing::ReportShowResult r = viewer->showReport(req);
  if (!r) common::ShowMessage(this, QStringLiteral("گزارش باز نشد: %1").arg(r.error));
}

QString TForm100::prefix() const { return radiographPrefix ? radiographPrefix() : QString(); }

// "نگاتيو": the radiographs of the current document, for dentistry only.
void TForm100::Button4Click() {
  // The panel opens with empty frames, so pictures of the previous document do not appear under
  // this one. The files are loaded by Button15Click, not here.
  if (Edit4->text() != clinic::kDentistGroup || !current()) return;
  clearFrames();
  LabelStatus->clear();
  placePanel(Panel10);
  Panel10->show();
  Panel10->raise();
  Button15->setFocus(Qt::OtherFocusReason);
}

// "ثبت وفراخواني": the capture filed under the first free slot, then the four slots shown.
void TForm100::Button15Click() {
  const std::optional<clinic::ServicesDocument> d = current();
  if (!d) return;
  QString capture = clinic::kDefaultCapture;
  // captureFile, when set, replaces the default path. If it fails, nothing is filed and the
  // pictures on show stay as they are.
  if (captureFile && !common::Guarded(this, [&] { capture = captureFile(); })) return;
  const clinic::FileCaptureResult r = clinic::FileCapture(capture, prefix(), d->key);
  Image4->clear();
  // Only a failure stops here. With the slots all taken, or no capture to file, the code goes on
  // to recall, so the same button also serves to view pictures filed earlier.
  switch (r.status) {
    case clinic::FileCaptureStatus::kFailed:
      LabelStatus->clear();
      common::ShowErrorBox(this, r.message);
      return;
    case clinic::FileCaptureStatus::kAllTaken:
      LabelStatus->setText(r.message);
      break;
    case clinic::FileCaptureStatus::kFiled:
      LabelStatus->setText(QStringLiteral("نگاتيو %1 ثبت شد.").arg(QLatin1Char(r.slot)));
      break;
    case clinic::FileCaptureStatus::kNoCapture:
      LabelStatus->clear();
      break;
  }
  recall();
}

// Each slot whose file exists shown in its frame; a missing file leaves its frame as it is.
// An unreadable file stops the recall there.
void TForm100::recall() {
  const std::optional<clinic::ServicesDocument> d = current();
  if (!d) return;
  for (size_t i = 0; i < clinic::kRadiographSlots.size(); ++i) {
    // Files are named by the document's key, not its number, and the same prefix and key are used
    // for filing, showing and deleting. A change in one place would hide files from the others.
    const QString path = clinic::RadiographFile(prefix(), d->key, clinic::kRadiographSlots[i]);
    if (!QFile::exists(path)) continue;
    QImage picture;
    if (!picture.load(path)) {
      // Slots before this one have already been drawn and stay visible; the ones after it are not
      // tried.
      common::ShowErrorBox(this, QStringLiteral("فايل %1 تصوير قابل خواندن نيست.").arg(path));
      return;
    }
    frames[i]->setPixmap(QPixmap::fromImage(picture));
  }
}

// "حذف" of a slot: its file deleted and its frame emptied; nothing when there is no file.
void TForm100::deleteSlot(int slot) {
  const std::optional<clinic::ServicesDocument> d = current();
  if (!d || slot < 0 || slot >= int(clinic::kRadiographSlots.size())) return;
  const char letter = clinic::kRadiographSlots[size_t(slot)];
  // Without a file the frame is not touched and no message is shown.
  if (!QFile::exists(clinic::RadiographFile(prefix(), d->key, letter))) return;
  const QString error = clinic::DeleteRadiograph(prefix(), d->key, letter);
  // An empty text means success. The frame is cleared only after that, so a picture whose file
  // could not be deleted stays in view.
  if (!error.isEmpty()) {
    common::ShowErrorBox(this, error);
    return;
  }
  frames[size_t(slot)]->clear();
}

void TForm100::Button14Click() {
  Panel10->hide();
  clearFrames();
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm100::clearFrames() {
  Image4->clear();
  for (QLabel* f : frames) f->clear();
}

// "F9 بازگشت": the lists emptied, the panels hidden and the window closed; the filters keep
// their text for the next opening.
void TForm100::Button1Click() {
  Panel7->hide();
  Panel10->hide();
  clearFrames();
  Panel2->hide();
  // The two vectors are emptied together to keep them parallel, and the models are reset right
  // after, before the view can ask for rows that no longer exist.
  documents_.clear();
  read_.clear();
  lines_.clear();
  documentsModel_->setRows(&documents_);
  linesModel_->setRows(&lines_);
  for (db::Dataset* ds : {ADOQuery1, ADOQuery2}) ds->close();
  // The window is hidden, not destroyed, which is how the filter texts survive. onBack comes last,
  // so the caller takes over once this window is out of the way.
  hide();
  if (onBack) onBack();
}

void TForm100::placePanel(QFrame* panel) {
  panel->adjustSize();
  // The panel is limited to the window's size and then centred: in a window of 1280 by 680, a
  // panel of 640 by 480 lands at 320, 100.
  const QSize s = panel->sizeHint().boundedTo(size());
  panel->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}
