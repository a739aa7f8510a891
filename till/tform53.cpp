#include "till/tform53.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/session_hold.h"
#include "db/settings.h"
#include "platform/clock.h"
#include "printing/printing_windows.h"
#include "printing/report_service.h"
#include "till/cash_book_panel.h"
#include "till/grid_columns.h"
#include "till/till_report_panel.h"
#include "till/tfrmposinterface.h"
#include "till/till_session.h"
#include "dispensing/core/sale_types.h"

TForm53* Form53 = nullptr;

namespace {

const QString kFocusOptionKey = QStringLiteral("till/focus-number");
const QString kEditedMark = QStringLiteral("ويرايش");
const QString kNotCovered = QStringLiteral("غيربيمه اي");

// Font colours of the list's rows: received, edited, customer return (a later rule wins).
class TillRowColours : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  std::function<QColor(int row)> colourOf;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!colourOf) return;
    const QColor c = colourOf(index.row());
    if (c.isValid()) option->palette.setColor(QPalette::Text, c);
  }
};

QString Text(db::Dataset* ds, int row, const char* column) {
  const int c = ds->fieldIndex(QLatin1String(column));
  return c < 0 ? QString() : db::Dataset::displayText(ds->valueAt(row, c));
}

}  // namespace

// Maximised without title-bar buttons, so the cashier leaves the till only by F9, which
// empties its search fields and brings the main window back.  Window managers that keep
// minimise, maximise and close on any window with a title bar leave none on a window
// without frame; the caption stays the window's name in the task list.
TForm53::TForm53(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), conn_(conn) {
  setObjectName(QStringLiteral("Form53"));
  Form53 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("*صندوق*"));
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery4 = new db::Dataset(conn_, this);
  buildList();
  buildActions();
  buildView();
  buildMoney();
  wireKeys();
  printDocument = [](const printing::ReportDocument& doc, QString* error) {
    return printing::PrintOnDefaultPrinter(doc, error);
  };
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this,
          [this] { Edit4->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss"))); });
  Edit4->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss")));
  Timer1->start();
  // The connection came back after a loss: the list is read again as stored, on the same
  // prescription (what it held was read before the loss, or not at all while it lasted).
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    if (c != conn_ || !isVisible()) return;
    const std::optional<till::TillRow> current = till::CurrentTillRow(*ADOQuery1);
    refresh(current ? std::optional<qint64>(current->key) : std::nullopt);
  });
  resize(1000, 640);
}

TForm53::~TForm53() {
  if (Form53 == this) Form53 = nullptr;
}

void TForm53::buildList() {
  auto field = [this](const char* name, common::FieldKind kind, bool readOnly = false) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (readOnly) e->setFocusPolicy(Qt::NoFocus);
    else common::InstallField(e, kind, common::kDocumentFieldColour);
    return e;
  };
  MaskEdit41 = field("MaskEdit41", common::FieldKind::Latin);
  MaskEdit41->setInputMask(QStringLiteral("9999/99/99;_"));
  Edit12 = field("Edit12", common::FieldKind::Latin);
  Edit9 = field("Edit9", common::FieldKind::Latin);
  Edit19 = field("Edit19", common::FieldKind::Latin);
  Edit7 = field("Edit7", common::FieldKind::Persian);
  Edit8 = field("Edit8", common::FieldKind::Persian);
  Edit10 = field("Edit10", common::FieldKind::Latin);
  Edit2 = field("Edit2", common::FieldKind::Persian);
  Edit11 = field("Edit11", common::FieldKind::Persian);
  Edit4 = field("Edit4", common::FieldKind::Latin, true);
  Edit32 = field("Edit32", common::FieldKind::Latin, true);
  Edit38 = field("Edit38", common::FieldKind::Latin, true);
  Edit32->setText(QStringLiteral("0"));
  for (QLineEdit* e : {MaskEdit41, Edit12, Edit9, Edit19, Edit10, Edit4, Edit32, Edit38})
    e->setLayoutDirection(Qt::LeftToRight);
  DBText1 = new QLabel(this);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText3 = new QLabel(this);
  DBText3->setObjectName(QStringLiteral("DBText3"));

  DBGrid3 = new common::DBGrid(this);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  DBGrid3->setLayoutDirection(Qt::LeftToRight);
  // Widths in characters.
  till::SetColumnsInCharacters(DBGrid3, ADOQuery1, {{"TARIKS", QStringLiteral("تاريخ ثبت"), 10},
                                                    {"SAATSA", QStringLiteral("ساعت ثبت"), 8},
                                                    {"SHOMAR", QStringLiteral("ش-فاکتور"), 8},
                                                    {"GHABEL", QStringLiteral("قابل پرداخت"), 11},
                                                    {"NUMEBB", QStringLiteral("نام خانوادگي"), 12},
                                                    {"NUMEBK", QStringLiteral("نام"), 9},
                                                    {"DRYFT", QStringLiteral("دريافت"), 2},
                                                    {"SANDOGOPRATOR", QStringLiteral("نام خانوادگي صندوقدار"), 12},
                                                    {"SANDOGSAATEND", QStringLiteral("نا صندوقدار"), 9},
                                                    {"SANDOGSAAT", QStringLiteral("ساعت ثبت صندوق"), 8},
                                                    {"SANDOGTAREKH", QStringLiteral("تاريخ ثبت صندوق"), 10},
                                                    {"SEFR2", QStringLiteral("دريافت ازمشتري"), 11},
                                                    {"SEFR3", QStringLiteral("پرداخت به مشتري"), 11}});
  DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* colours = new TillRowColours(DBGrid3);
  colours->colourOf = [this](int row) {
    QColor c;
    if (Text(ADOQuery1, row, "DRYFT") == till::kReceived) c = QColor(157, 189, 147);
    if (Text(ADOQuery1, row, "VRAISH") == kEditedMark) c = QColor(255, 9, 132);
    const QString sale = Text(ADOQuery1, row, "NOEFRO");
    if (sale == dispensing::sale_type::kReturn30 || sale == dispensing::sale_type::kReturn70 || sale == dispensing::sale_type::kReturn100)
      c = QColor(4, 89, 230);
    return c;
  };
  DBGrid3->setItemDelegate(colours);
  DBEdit19 = new common::DBEdit(this);
  DBEdit19->setObjectName(QStringLiteral("DBEdit19"));
  DBEdit19->setDataSource(ADOQuery1, QStringLiteral("aas"));
  DBEdit19->setReadOnly(true);
  DBEdit19->setFocusPolicy(Qt::NoFocus);
  DBEdit19->setStyleSheet(QStringLiteral("background: navy; color: white"));
  DBEdit19->hide();

  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] { currentChanged(); });
  connect(ADOQuery1, &db::Dataset::rowsReset, this, [this] { currentChanged(); });
  // Each search field re-runs the list as typed.
  for (QLineEdit* e : {Edit2, Edit7, Edit8, Edit11, Edit12, Edit10})
    connect(e, &QLineEdit::textChanged, this, [this] { search(till::TillQuery::kSearch); });
  connect(MaskEdit41, &QLineEdit::textChanged, this, [this] { search(till::TillQuery::kSearch); });
  connect(Edit19, &QLineEdit::textChanged, this, [this] { search(till::TillQuery::kAmountSearch); });
  connect(Edit9, &QLineEdit::textChanged, this, [this] { search(till::TillQuery::kNumberSearch); });
  connect(Edit9, &QLineEdit::editingFinished, this, [this] { number9Left(); });
  common::OnEnter(Edit9, [this] { DBGrid3->setFocus(Qt::TabFocusReason); }, [] { return true; });
  common::OnEsc(Edit9, [this] { Button25Click(); });
  common::OnEsc(DBGrid3, [this] { Button25Click(); });
  common::OnEnter(DBGrid3, [this] {
    const std::optional<till::TillRow> r = till::CurrentTillRow(*ADOQuery1);
    refresh(r ? std::optional<qint64>(r->key) : std::nullopt);
    Edit32->setText(QString::number(collection_.sum()));
    if (CheckBox5->isChecked()) Edit9->setFocus();
  }, [] { return true; });
  DBGrid3->installEventFilter(this);
  DBGrid3->viewport()->installEventFilter(this);
  connect(DBGrid3, &QAbstractItemView::clicked, this, [this] {
    if (CheckBox6->isChecked()) addToCollection(till::CurrentTillRow(*ADOQuery1));
  });
}

void TForm53::buildActions() {
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  Button4 = button("Button4", QStringLiteral("F1 دريافت گرديد"));
  Button6 = button("Button6", QStringLiteral("F2 عدم دريافت"));
  Button18 = button("Button18", QStringLiteral("F4 غير نقدي"));
  Button25 = button("Button25", QStringLiteral("کارتخوان  Esc"));
  Button24 = button("Button24", QStringLiteral("set"));
  Button13 = button("Button13", QStringLiteral(" بازبيني فاکتور"));
  Button12 = button("Button12", QStringLiteral("F10 چاپ"));
  Button14 = button("Button14", QStringLiteral("F11"));
  Button1 = button("Button1", QStringLiteral(" صندوق"));
  Button10 = button("Button10", QStringLiteral("F9 بازگشت"));
  CheckBox3 = new QCheckBox(QStringLiteral("چاپ اتوماتيك"), this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setChecked(true);
  CheckBox5 = new QCheckBox(QStringLiteral("پس از ثبت به شماره فاکتور"), this);
  CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
  CheckBox6 = new QCheckBox(QStringLiteral("F5 جمع پوز سيستمي"), this);
  CheckBox6->setObjectName(QStringLiteral("CheckBox6"));

  Panel12 = new QGroupBox(QStringLiteral("نسخه هاي جمع شده"), this);
  Panel12->setObjectName(QStringLiteral("Panel12"));
  common::KeepBetweenOpenings(Panel12);
  auto* pl = new QHBoxLayout(Panel12);
  for (int i = 0; i < 5; ++i) {
    collected[size_t(i)] = new QLineEdit(Panel12);
    collected[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(33 + i));
    collected[size_t(i)]->setReadOnly(true);
    collected[size_t(i)]->setFocusPolicy(Qt::NoFocus);
    collected[size_t(i)]->setLayoutDirection(Qt::LeftToRight);
    pl->addWidget(collected[size_t(i)]);
  }
  Button26 = new QPushButton(QStringLiteral("غيرنقدي F3"), Panel12);
  Button26->setObjectName(QStringLiteral("Button26"));
  Button27 = new QPushButton(QStringLiteral("انصراف"), Panel12);
  Button27->setObjectName(QStringLiteral("Button27"));
  pl->addWidget(Button26);
  pl->addWidget(Button27);
  Panel12->hide();

  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button18, &QPushButton::clicked, this, [this] { Button18Click(); });
  connect(Button25, &QPushButton::clicked, this, [this] { Button25Click(); });
  connect(Button24, &QPushButton::clicked, this, [this] {
    if (openSettings) openSettings();
  });
  connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
  connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
  connect(Button14, &QPushButton::clicked, this, [this] {
    Panel38->show();
    Panel38->raise();
  });
  connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Button26, &QPushButton::clicked, this, [this] { Button26Click(); });
  connect(Button27, &QPushButton::clicked, this, [this] { Button27Click(); });
  connect(CheckBox6, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    Panel12->show();
    showCollection();
    Edit9->clear();
    Edit9->setFocus();
  });
  connect(CheckBox5, &QCheckBox::clicked, this, [this] {
    storeFocusOption();
    if (CheckBox5->isChecked()) Edit9->setFocus();
    else DBGrid3->setFocus();
  });
  auto* page = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  const std::pair<const char*, QWidget*> searches[] = {
      {"تاريخ", MaskEdit41}, {"ساعت", Edit12},   {"ش-فاکتور", Edit9},     {"قابل پرداخت", Edit19},
      {"نام خانوادگي", Edit7}, {"نام", Edit8},  {"دريافت", Edit10},      {"فروش:", Edit2},
      {"اپراتور:", Edit11},    {"ساعت", Edit4}};
  int col = 0;
  for (const auto& [caption, w] : searches) {
    top->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
    top->addWidget(w, 1, col++);
  }
  page->addLayout(top);
  auto* current = new QHBoxLayout;
  current->addWidget(new QLabel(QStringLiteral("فروش:"), this));
  current->addWidget(DBText1);
  current->addSpacing(20);
  current->addWidget(new QLabel(QStringLiteral("اپراتور:"), this));
  current->addWidget(DBText3);
  current->addStretch(1);
  current->addWidget(DBEdit19, 2);
  page->addLayout(current);
  page->addWidget(DBGrid3, 1);
  page->addWidget(Panel12);
  auto* options = new QHBoxLayout;
  options->addWidget(CheckBox3);
  options->addWidget(CheckBox5);
  options->addWidget(CheckBox6);
  options->addStretch(1);
  options->addWidget(new QLabel(QStringLiteral("جمع:"), this));
  options->addWidget(Edit32);
  options->addWidget(new QLabel(QStringLiteral("آخرين فروش"), this));
  options->addWidget(Edit38);
  page->addLayout(options);
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {Button4, Button6, Button18, Button25, Button24, Button13, Button12, Button14, Button1})
    actions->addWidget(b);
  actions->addStretch(1);
  actions->addWidget(Button10);
  page->addLayout(actions);
}

void TForm53::buildView() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  static_cast<QFrame*>(Panel1)->setFrameShape(QFrame::Box);
  auto* v = new QVBoxLayout(Panel1);
  auto* header = new QGridLayout;
  auto dbField = [this](const char* column, QWidget* parent) {
    auto* e = new common::DBEdit(parent);
    e->setObjectName(QStringLiteral("DBEdit_%1").arg(QLatin1String(column)));
    e->setDataSource(ADOQuery1, QLatin1String(column));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
  };
  struct Caption {
    const char* caption;
    const char* column;
  };
  const Caption general[] = {{":نوع فروش", "NOEFRO"},      {":کدکامپيوتر", "NUMFA"}, {":نام اپراتور", "NUMEOP"},
                             {":ساعت", "SAATSA"},          {":تاريخ", "TARIKS"},     {":نام بيمار", "NUMEBK"},
                             {":نام خانوادگي بيمار", "NUMEBB"}};
  const Caption insurance[] = {{":شماره بيمه", "NUMBEM"}, {":شماره صفحه", "NUMSAF"}, {":تاريخ ويزيت", "TARIW1"},
                               {":تاريخ اعتبار", "TARIA1"}};
  const Caption physician[] = {{":کداختياري", "AKHTEP"},          {":شماره نظام پزشکي", "NUNZAM"},
                               {":نام پزشک", "NUMEPZ"},           {":نام خانوادگي پزشک", "NUMEPB"},
                               {":تخصص پزشک", "TAKHAS"}};
  const Caption totals[] = {{":دستمزدساخت", "DASTMO"},   {":تخفيف", "TAKHFI"},     {":اختلاف قيمت", "AKHTEL"},
                            {":حق فني", "HAGHFA"},        {":قابل پرداخت", "GHABEL"}, {":سهم بيمه شده", "SAHMBE"},
                            {":سهم سازمان", "SAHMSA"},    {":جمع", "JAMBAH"}};
  auto addGroup = [&](QWidget* parent, QGridLayout* g, const auto& captions) {
    int i = 0;
    for (const Caption& c : captions) {
      g->addWidget(new QLabel(common::RightToLeftCaption(QString::fromUtf8(c.caption)), parent), i / 4, (i % 4) * 2);
      g->addWidget(dbField(c.column, parent), i / 4, (i % 4) * 2 + 1);
      ++i;
    }
  };
  auto* generalBox = new QWidget(Panel1);
  auto* gg = new QGridLayout(generalBox);
  addGroup(generalBox, gg, general);
  // The covers: a group shown or hidden by the sale type.
  PanelInsurance = new QGroupBox(QStringLiteral("بيمه"), Panel1);
  PanelInsurance->setObjectName(QStringLiteral("PanelInsurance"));
  addGroup(PanelInsurance, new QGridLayout(PanelInsurance), insurance);
  PanelPhysician = new QGroupBox(QStringLiteral("پزشک"), Panel1);
  PanelPhysician->setObjectName(QStringLiteral("PanelPhysician"));
  addGroup(PanelPhysician, new QGridLayout(PanelPhysician), physician);
  auto* totalsBox = new QWidget(Panel1);
  addGroup(totalsBox, new QGridLayout(totalsBox), totals);
  header->addWidget(generalBox, 0, 0, 1, 2);
  header->addWidget(PanelInsurance, 1, 0);
  header->addWidget(PanelPhysician, 1, 1);
  v->addLayout(header);
  DBGrid2 = new common::DBGrid(Panel1);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  till::SetColumnsInCharacters(DBGrid2, ADOQuery4, {{"RADEF", QStringLiteral("رديف"), 4},
                                     {"NAME1", QStringLiteral("نام تجاري کالا"), 20},
                                     {"FORM", QStringLiteral("شکل کالا"), 8},
                                     {"DOZ", QStringLiteral("دوزکالا"), 8},
                                     {"NAMBER", QStringLiteral("تعداد"), 6},
                                     {"SALE", QStringLiteral("بهافروش واحد"), 9},
                                     {"SALTOT", QStringLiteral("بها فروش کل"), 9},
                                     {"AKHTEL", QStringLiteral("اختلاف"), 8},
                                     {"SAHMSA", QStringLiteral("سهم سازمان"), 9},
                                     {"SAHMBE", QStringLiteral("سهم بيمه شده"), 9},
                                     {"ARTICL", QStringLiteral("ا"), 10}});
  // The registered lines are shown, never changed here.
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* lineColours = new TillRowColours(DBGrid2);
  lineColours->colourOf = [this](int row) {
    const QString sale = ADOQuery1->isOpen() ? ADOQuery1->text(QStringLiteral("NOEFRO")) : QString();
    if (sale == dispensing::sale_type::kOtc || sale == dispensing::sale_type::kFreePrescription ||
        sale == dispensing::sale_type::kCosmeticNoPrescription)
      return QColor();
    return Text(ADOQuery4, row, "ARTICL") == kNotCovered ? QColor(170, 0, 0) : QColor();
  };
  DBGrid2->setItemDelegate(lineColours);
  v->addWidget(DBGrid2, 1);
  v->addWidget(totalsBox);
  Button3 = new QPushButton(QStringLiteral("F9 بازگشت"), Panel1);
  Button3->setObjectName(QStringLiteral("Button3"));
  v->addWidget(Button3, 0, Qt::AlignLeft);
  connect(Button3, &QPushButton::clicked, this, [this] {
    Panel1->hide();
    Button10->setFocus();
  });
  Panel1->hide();

  Panel38 = new QGroupBox(QStringLiteral("تنظيمات چاپ"), this);
  Panel38->setObjectName(QStringLiteral("Panel38"));
  Panel38->setAutoFillBackground(true);
  auto* po = new QGridLayout(Panel38);
  auto* outputBox = new QGroupBox(Panel38);
  auto* ol = new QVBoxLayout(outputBox);
  RadioButton4 = new QRadioButton(QStringLiteral("چاپ"), outputBox);
  RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
  RadioButton3 = new QRadioButton(QStringLiteral("پيش نمايش"), outputBox);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton4->setChecked(true);
  ol->addWidget(RadioButton4);
  ol->addWidget(RadioButton3);
  auto* langBox = new QGroupBox(Panel38);
  auto* ll = new QVBoxLayout(langBox);
  RadioButton1 = new QRadioButton(QStringLiteral("انگليسي"), langBox);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("فارسي"), langBox);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton1->setChecked(true);
  ll->addWidget(RadioButton1);
  ll->addWidget(RadioButton2);
  Button41 = new QPushButton(QStringLiteral("F9 بازگشت"), Panel38);
  Button41->setObjectName(QStringLiteral("Button41"));
  po->addWidget(outputBox, 0, 0);
  po->addWidget(langBox, 0, 1);
  po->addWidget(Button41, 1, 0, 1, 2);
  connect(Button41, &QPushButton::clicked, this, [this] { Panel38->hide(); });
  Panel38->hide();
}

void TForm53::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Panel1->setGeometry(rect().adjusted(4, 4, -4, -4));
  placeMoneyPanels();
  const QSize s = Panel38->sizeHint();
  Panel38->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void TForm53::holdKeysAfterCardWindow() {
  // Until the till is the active window again and its list has been read anew, a key
  // meant for the till was pressed while the card window was still going away: it acts on
  // no row.  The till already active as the card window closes has the keyboard back.
  if (!keysHeld_) qApp->installEventFilter(this);
  keysHeld_ = true;
  activeAgain_ = QApplication::activeWindow() == this;
  listReadAgain_ = false;
}

void TForm53::releaseKeysWhenBack() {
  if (!keysHeld_ || !activeAgain_ || !listReadAgain_ || QApplication::activeWindow() != this) return;
  keysHeld_ = false;
  qApp->removeEventFilter(this);
}

bool TForm53::eventFilter(QObject* watched, QEvent* event) {
  if (keysHeld_ && watched == this && event->type() == QEvent::WindowActivate) {
    activeAgain_ = true;
    releaseKeysWhenBack();
  }
  if (keysHeld_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) return true;
  }
  // A move in the list, even one that stays on its only row, or a click on it, chooses
  // the row the cashier is looking at (a search, or the list read again, never does).
  if (watched == DBGrid3 && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        rowChosen_ = true;
        break;
      default:
        break;
    }
  }
  // A press chooses only where the list has a row (the view makes that row the current
  // one); below the last row, right of the last column or on an empty list nothing.
  if (watched == DBGrid3->viewport() && event->type() == QEvent::MouseButtonPress &&
      DBGrid3->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
    rowChosen_ = true;
  // The special cashier starts the card payment by moving into the list (Enter in the
  // number field, Tab, a click), as Esc does; not when the till puts the focus there
  // after an action or comes back to the front, nor while prescriptions are collected.
  if (watched == DBGrid3 && event->type() == QEvent::FocusIn && till::SpecialCashier() && isVisible()) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
    if (moved && !CheckBox6->isChecked() && !(frmPosInterface && frmPosInterface->isVisible()))
      QMetaObject::invokeMethod(this, [this] { Button25Click(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void TForm53::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  const auto statusKey = [this](QPushButton* b, const std::function<void()>& action) {
    return [this, b, action] {
      if (Panel1->isVisible() || Panel6->isVisible() || !b->isEnabled()) return;
      action();
    };
  };
  keys_->bindAction(Qt::Key_F1, statusKey(Button4, [this] { Button4Click(); }));
  keys_->bindAction(Qt::Key_F2, statusKey(Button6, [this] { Button6Click(); }));
  keys_->bindAction(Qt::Key_F4, [this] {
    if (Button18->isEnabled()) nonCashKey();
  });
  keys_->bindAction(Qt::Key_F3, [this] {
    if (!Panel12->isVisible()) return;
    Button26Click();
    Edit9->clear();
    Edit9->setFocus();
  });
  keys_->bindAction(Qt::Key_F5, [this] {
    CheckBox6->setFocus();
    CheckBox6->setChecked(true);
  });
  keys_->bindAction(Qt::Key_F9, [this] {
    if (Panel38->isVisible()) Panel38->hide();
    else if (Panel5->isVisible()) Panel5->Button16Click();
    else if (Panel6->isVisible()) Panel6->Button2Click();
    else if (Panel1->isVisible()) Button3->click();
    else Button10Click();
  });
  // Esc on a button of the row moves to the next one of the round that can take the focus.
  const std::vector<QPushButton*> round{Button10, Button4, Button6, Button13, Button1};
  for (size_t i = 0; i < round.size(); ++i)
    common::OnEsc(round[i], [round, i] {
      for (size_t step = 1; step < round.size(); ++step) {
        QPushButton* next = round[(i + step) % round.size()];
        if (next->isEnabled() && next->isVisible()) {
          next->setFocus();
          return;
        }
      }
    });
  keys_->bindAction(Qt::Key_F10, [this] {
    if (!Panel1->isVisible() && !Panel6->isVisible()) Button12Click();
  });
  keys_->bindAction(Qt::Key_F11, [this] {
    if (!Panel1->isVisible() && !Panel6->isVisible()) Button14->click();
  });
  wireMoneyKeys();
}

void TForm53::openFromMainWindow() {
  // The till opens as it first did, whatever it showed when it was last left: the view and
  // the print choice close, the report panel and the cash book close as their back buttons
  // close them.  A collection of prescriptions stays, with the numbers collected, until it
  // is booked, given up («انصراف») or paid by card.
  Panel1->hide();
  Panel38->hide();
  if (!Panel5->isHidden()) Panel5->Button16Click();
  if (!Panel6->isHidden()) Panel6->Button2Click();
  bool focusNumber = false;
  common::Guarded(this, [&] { focusNumber = db::ReadSetting(*conn_, kFocusOptionKey) == QLatin1String("true"); });
  CheckBox5->setChecked(focusNumber);
  applyTillRights();
  FormShow();
  showMaximized();
  raise();
  activateWindow();
  Edit2->clear();
  if (CheckBox5->isChecked()) Edit9->setFocus();
  else DBGrid3->setFocus();
}

void TForm53::FormShow() {
  {
    QSignalBlocker block(MaskEdit41);
    MaskEdit41->setText(common::Session().today);
  }
  search(till::TillQuery::kOpening);
  Button1->setEnabled(common::Session().isManager());
}

till::TillSearchTexts TForm53::texts() const {
  till::TillSearchTexts t;
  t.date = MaskEdit41->text();
  t.saleType = Edit2->text();
  t.operatorName = Edit11->text();
  t.time = Edit12->text();
  t.familyName = Edit7->text();
  t.givenName = Edit8->text();
  t.number = Edit9->text();
  t.status = Edit10->text();
  t.amount = Edit19->text();
  return t;
}

void TForm53::search(till::TillQuery query) {
  if (searching_) return;
  // The number field emptied: the list is read again by the other fields, as when any
  // search field is emptied, and lands on a row nobody chose (not on the prescription the
  // number had found, which the list would keep showing alone).
  if (query == till::TillQuery::kNumberSearch && Edit9->text().trimmed().isEmpty()) query = till::TillQuery::kSearch;
  const std::optional<till::TillStatement> s = till::TillListStatement(query, texts());
  if (!s) return;
  common::Guarded(this, [&] {
    till::OpenTillList(*ADOQuery1, *s);
    if (query == till::TillQuery::kNumberSearch) ADOQuery1->first();
    else ADOQuery1->last();
  });
  if (query != till::TillQuery::kNumberSearch) clearTotals();
  // The number typed chooses the prescription it finds; any other search lands on a row
  // nobody chose.
  if (query == till::TillQuery::kNumberSearch && till::CurrentTillRow(*ADOQuery1)) rowChosen_ = true;
  else unchoose(till::NoChoice::kListRead);
}

void TForm53::refresh(std::optional<qint64> keepKey) {
  const std::optional<till::TillStatement> s = till::TillListStatement(till::TillQuery::kRefresh, texts());
  // On its first row, which nobody chose.
  if (!keepKey) unchoose(till::NoChoice::kListRead);
  common::Guarded(this, [&] {
    till::OpenTillList(*ADOQuery1, *s);
    ADOQuery1->first();
    if (!keepKey) return;
    for (bool ok = ADOQuery1->first(); ok; ok = ADOQuery1->next())
      if (ADOQuery1->value(QStringLiteral("NUMFA")).toLongLong() == *keepKey) return;
    ADOQuery1->last();
    // The prescription the cashier was on is no longer listed (taken or deleted elsewhere):
    // the row the list lands on is not his choice.
    unchoose(till::NoChoice::kRowGone);
  });
}

bool TForm53::statusActionsAllowed() const {
  return common::Session().isManager() || common::LatinDigits(MaskEdit41->text()) == common::Session().today;
}

void TForm53::currentChanged() {
  const bool edited = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 &&
                      ADOQuery1->text(QStringLiteral("VRAISH")) == kEditedMark;
  DBEdit19->setVisible(edited);
  const bool onRow = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  showCurrentText(DBText1, onRow ? ADOQuery1->text(QStringLiteral("NOEFRO")) : QString());
  showCurrentText(DBText3, onRow ? ADOQuery1->text(QStringLiteral("NUMEOP")) : QString());
  const bool allowed = statusActionsAllowed();
  for (QPushButton* b : {Button4, Button6, Button18}) b->setEnabled(allowed);
  if (Panel1->isVisible()) showView();
}

// The current row's text beside its caption.  The field paints its whole background and
// never gets narrower than a text it has shown, so no letter of a longer text shown before
// stays beside a shorter one.
void TForm53::showCurrentText(QLabel* field, const QString& text) {
  field->setAutoFillBackground(true);
  field->setText(text);
  field->setMinimumWidth(std::max(field->minimumWidth(), field->sizeHint().width()));
}

void TForm53::say(const QString& sentence) { common::ShowMessage(this, sentence); }

QVariantMap TForm53::printHeader() const {
  const common::SessionState& s = common::Session();
  QVariantMap h;
  for (const char* c : {"NUMFA", "JAMBAH", "GHABEL", "HAGHFA", "DASTMO", "TAKHFI", "SHOMAR"})
    h.insert(QLatin1String(c), ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 ? ADOQuery1->text(QLatin1String(c)) : QString());
  h.insert(QStringLiteral("OPRATO"), s.operatorName);
  h.insert(QStringLiteral("NBE"), s.pharmacyName);
  h.insert(QStringLiteral("TARIKG"), s.today);
  h.insert(QStringLiteral("JAFARS"), QString());
  h.insert(QStringLiteral("username"), s.username);
  return h;
}

void TForm53::print(const QVariantMap& header, qint64 key) {
  const bool persian = RadioButton2->isChecked();
  printing::ReportRequest req;
  req.header(QStringLiteral("SPRIN2"), header)
      .data(QStringLiteral("Form53.ADOQuery4"), ADOQuery4)
      .option(QStringLiteral("Form53.RadioButton1"), !persian)
      .option(QStringLiteral("Form53.RadioButton2"), persian)
      .owner(common::Session().userId)
      .connection(conn_);
  QString error;
  try {
    ADOQuery4->setSql(QStringLiteral("SELECT * FROM \"C22\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
    ADOQuery4->bind(QStringLiteral(":n"), key);
    ADOQuery4->open();
    if (RadioButton3->isChecked()) {
      req.option(QStringLiteral("Form53.RadioButton3"));
      if (!Form69) throw std::runtime_error("no viewer");
      const printing::ReportShowResult r = Form69->showReport(req);
      if (!r) error = r.error;
    } else {
      const printing::ReportDocument doc =
          printing::BuildReport(persian ? QStringLiteral("S/A-F1") : QStringLiteral("S/A-EN1"), req, ADOQuery4, conn_);
      if (!printDocument(doc, &error) && error.isEmpty()) error = QStringLiteral("چاپگر پاسخ نداد.");
    }
  } catch (const db::DbError& e) {
    error = e.message();
  } catch (const std::exception& e) {
    error = db::CounterSentence(e);
  }
  if (!error.isEmpty())
    say(QStringLiteral("نسخه %1 چاپ نشد: %2").arg(header.value(QStringLiteral("SHOMAR")).toString(), error));
}

void TForm53::Button12Click() {
  const std::optional<till::TillRow> r = till::CurrentTillRow(*ADOQuery1);
  print(printHeader(), r ? r->key : -1);
}

bool TForm53::refuseUnchosenRow() {
  if (rowChosen_ || !till::CurrentTillRow(*ADOQuery1)) return false;
  say(till::ChooseARowMessage(unchosenWhy_, lastStored_));
  return true;
}

void TForm53::unchoose(till::NoChoice why, const QString& stored) {
  rowChosen_ = false;
  unchosenWhy_ = why;
  if (why == till::NoChoice::kStored) lastStored_ = stored;
}

void TForm53::book(Action action, bool fromKey) {
  const std::optional<till::TillRow> row = till::CurrentTillRow(*ADOQuery1);
  if (!row) return;
  // With prescriptions being collected too: F1, F2 and F4 act on the row chosen.
  if (refuseUnchosenRow()) return;
  QStringList questions;
  // Paid already: booked again only when the cashier says so, told how it was paid.
  if (row->status != till::kWaiting) {
    till::HowPaid paid;
    if (!common::Guarded(this, [&] { paid = till::ReadHowPaid(*conn_, row->key, row->number); })) return;
    if (const QString q = till::BookAgainQuestion(action, *row, paid); !q.isEmpty()) questions << q;
  }
  // A card charge left not booked on it: paid again only when the cashier says so, told
  // the charge; F4 then books it on that charge.
  std::optional<till::EarlierCharge> onCharge;
  if (action != Action::kWaiting) {
    std::vector<till::EarlierCharge> earlier;
    if (!common::Guarded(this, [&] { earlier = till::EarlierChargesNotBooked(*conn_, {*row}); })) return;
    if (!earlier.empty()) {
      questions << till::BookOverChargeQuestion(action, earlier);
      if (action == Action::kNonCash) onCharge = earlier.back();
    }
  }
  if (!questions.isEmpty()) {
    common::AskYesNo(this, questions.join(QStringLiteral("\n\n")), common::DefaultAnswer::No,
                     [this, action, fromKey, r = *row, onCharge] { bookRow(action, fromKey, r, onCharge); });
    return;
  }
  bookRow(action, fromKey, *row);
}

void TForm53::bookRow(Action action, bool fromKey, const till::TillRow& row,
                      const std::optional<till::EarlierCharge>& onCharge) {
  const QVariantMap header = printHeader();
  const till::TillStamp stamp = till::CurrentStamp();
  till::BookingResult r;
  if (!common::Guarded(this, [&] {
        switch (action) {
          case Action::kReceived:
            r = till::BookReceived(*conn_, row, stamp);
            break;
          case Action::kNonCash:
            r = onCharge ? till::BookNonCashOnCharge(*conn_, row, stamp, *onCharge) : till::BookNonCash(*conn_, row, stamp);
            break;
          case Action::kWaiting:
            r = till::SetWaiting(*conn_, row, stamp);
            break;
        }
      }))
    return;
  if (!r.booked()) {
    // Read again, on the refused prescription while it is still listed; the next booking
    // waits for the cashier to choose one.
    refresh(row.key);
    unchoose(till::NoChoice::kRefusal);
    say(r.message);
    return;
  }
  // «آخرين فروش»: what F1 received, prescriptions being collected or not; the non-cash
  // button's booking only outside a collection (whose sum it shows), F4's never.
  // A customer return's amount is money given back: the last sale shows it negative.
  if (action == Action::kReceived || (action == Action::kNonCash && !fromKey && !Panel12->isVisible()))
    Edit38->setText(QString::number(till::CollectedAmount(row)));
  // Booked first; a print that fails is told on its own.
  if (action != Action::kWaiting && CheckBox3->isChecked()) print(header, row.key);
  // The number typed is emptied before the list is read again: a number too short to
  // search by must not leave the waiting prescriptions out of the list.
  if (action == Action::kReceived) {
    QSignalBlocker block(Edit9);
    Edit9->clear();
  }
  refresh();
  // Emptying a status search shows the day's prescriptions of every status again, the one
  // just booked among them.
  if (!Edit10->text().isEmpty()) Edit10->clear();
  Edit32->setText(QString::number(collection_.sum()));
  // The list stands on its first row, which nobody chose.
  unchoose(till::NoChoice::kStored, till::StoredBookingSentence(action, row.number));
  focusAfterAction(action == Action::kNonCash && !fromKey);
}

void TForm53::focusAfterAction(bool clearNumber) {
  if (CheckBox5->isChecked()) {
    if (clearNumber) {
      QSignalBlocker block(Edit9);
      Edit9->clear();
    }
    Edit9->setFocus();
  } else {
    DBGrid3->setFocus();
  }
}

void TForm53::Button4Click() { book(Action::kReceived, false); }
void TForm53::Button6Click() { book(Action::kWaiting, false); }
void TForm53::Button18Click() { book(Action::kNonCash, false); }
void TForm53::nonCashKey() { book(Action::kNonCash, true); }

void TForm53::showCollection() {
  for (int i = 0; i < 5; ++i) collected[size_t(i)]->setText(collection_.slotText(i));
  Edit32->setText(QString::number(collection_.sum()));
}

void TForm53::addToCollection(const std::optional<till::TillRow>& row, std::function<void()> then) {
  const till::Collection::AddResult r = collection_.add(row);
  showCollection();
  if (r != till::Collection::AddResult::kAdded)
    common::ShowMessage(this, till::Collection::refusalMessage(r), QStringLiteral("ادامه"), std::move(then));
  else if (then)
    then();
}

void TForm53::number9Left() {
  // Another window came up (a message, the counter): the number field was not left, and
  // its number stays typed until the cashier leaves it here.
  if (!isActiveWindow() || common::MessageTakingFocus()) return;
  if (!CheckBox6->isChecked() || Edit9->text().trimmed().isEmpty()) return;
  std::optional<till::TillRow> row;
  if (!common::Guarded(this, [&] { row = till::FindTillRowByNumber(*conn_, MaskEdit41->text(), Edit9->text()); }))
    return;
  {
    QSignalBlocker block(Edit9);
    Edit9->clear();
  }
  // Taken or refused, the next number is typed into the same field.
  addToCollection(row, [field = QPointer<QLineEdit>(Edit9)] {
    if (field) field->setFocus();
  });
}

void TForm53::Button26Click() {
  if (!Panel12->isVisible()) return;
  // A collected prescription with a card charge left not booked on it: booked non-cash only
  // when the cashier says so, told the charge ("خير" keeps the collection); «بله» books it on
  // that charge, as F4 does.
  std::vector<till::EarlierCharge> earlier;
  if (!collection_.empty() &&
      !common::Guarded(this, [&] { earlier = till::EarlierChargesNotBooked(*conn_, collection_.rows()); }))
    return;
  if (!earlier.empty()) {
    common::AskYesNo(this, till::BookOverChargeQuestion(Action::kNonCash, earlier), common::DefaultAnswer::No,
                     [this, earlier] { bookCollection(earlier); });
    return;
  }
  bookCollection({});
}

void TForm53::bookCollection(const std::vector<till::EarlierCharge>& onCharges) {
  if (!Panel12->isVisible()) return;
  CheckBox6->setChecked(false);
  std::vector<qint64> booked;
  if (!collection_.empty()) {
    till::SplitResult r;
    if (!common::Guarded(this, [&] {
          r = onCharges.empty()
                  ? till::BookNonCashTogether(*conn_, collection_.rows(), till::CurrentStamp())
                  : till::BookNonCashTogetherOnCharges(*conn_, collection_.rows(), till::CurrentStamp(), onCharges);
        }))
      return;
    booked = r.booked;
    if (!booked.empty()) Edit38->setText(QString::number(collection_.sum()));
    if (!r.notBooked.empty()) say(r.message);
  }
  collection_.clear();
  showCollection();
  Panel12->hide();
  refresh();
  if (!booked.empty()) unchoose(till::NoChoice::kStored, till::StoredTogetherSentence(booked, 0));
}

void TForm53::Button27Click() {
  collection_.clear();
  showCollection();
  CheckBox6->setChecked(false);
  Panel12->hide();
}

void TForm53::Button25Click() {
  CardPaymentRequest req;
  req.origin = PaymentOrigin::kTill;
  req.caller = this;
  const bool collecting = Panel12->isVisible() && !collection_.empty();
  if (collecting) {
    req.amount = QString::number(collection_.sum());
    req.rows = collection_.rows();
  } else {
    if (refuseUnchosenRow()) return;
    const std::optional<till::TillRow> row = till::CurrentTillRow(*ADOQuery1);
    if (row && !till::CardPaymentRefusal(*row).isEmpty()) {
      say(till::CardPaymentRefusal(*row));
      return;
    }
    if (row) {
      // A customer return's payable is owed to the customer: never charged to the card.
      req.amount = QString::number(till::CollectedAmount(*row));
      req.rows = {*row};
    }
  }
  // Read again before the terminal is asked: a prescription taken or changed at another
  // till since this list was read is not charged, and the list is read anew.
  if (!req.rows.empty()) {
    till::ChargeCheck check;
    if (!conn_ || !common::Guarded(this, [&] { check = till::RereadBeforeCharge(*conn_, req.rows); })) return;
    if (!check.ok()) {
      const std::optional<till::TillRow> current = till::CurrentTillRow(*ADOQuery1);
      refresh(current ? std::optional<qint64>(current->key) : std::nullopt);
      if (!collecting) unchoose(till::NoChoice::kRefusal);
      say(check.refusal);
      return;
    }
  }
  // The payment books exactly these prescriptions when its answer comes.
  req.onSuccess = [this, collecting](const CardPaymentSuccess& s) {
    if (collecting) {
      collection_.clear();
      showCollection();
      Panel12->hide();
    }
    Edit38->setText(QString::number(s.amount));
    // The number typed is emptied before the list is read again: read with it, the list
    // would hold only the prescription just booked, which no longer waits.
    {
      QSignalBlocker block(Edit9);
      Edit9->clear();
    }
    const std::optional<till::TillRow> current = till::CurrentTillRow(*ADOQuery1);
    refresh(current ? std::optional<qint64>(current->key) : std::nullopt);
    // Booked (a late answer too): the row the list is on is nobody's choice.  Charged but
    // not booked (on all or some): never told later that it was booked.
    if (!s.notBooked.empty()) unchoose(till::NoChoice::kCardNotBooked);
    else unchoose(till::NoChoice::kStored, till::StoredTogetherSentence(s.booked, s.amount));
    if (isVisible()) Edit9->setFocus();
    if (!s.message.isEmpty()) say(s.message);
  };
  req.afterAnswer = [this] {
    {
      QSignalBlocker block(Edit9);
      Edit9->clear();
    }
    if (isVisible()) Edit9->setFocus();
  };
  // The list is read again whenever the card window closes.
  req.onClosed = [this](bool byItself) {
    if (byItself) holdKeysAfterCardWindow();
    const std::optional<till::TillRow> current = till::CurrentTillRow(*ADOQuery1);
    refresh(current ? std::optional<qint64>(current->key) : std::nullopt);
    if (byItself) unchoose(till::NoChoice::kListRead);
    if (byItself) {
      listReadAgain_ = true;
      releaseKeysWhenBack();
    }
  };
  CheckBox6->setChecked(false);
  if (openCardPayment) openCardPayment(std::move(req));
  else if (frmPosInterface) frmPosInterface->openFor(std::move(req));
}

void TForm53::storeFocusOption() {
  common::Guarded(this, [this] {
    db::WriteSetting(*conn_, kFocusOptionKey, CheckBox5->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
  });
}

void TForm53::Button13Click() {
  Panel1->show();
  Panel1->raise();
  showView();
  Button3->setFocus();
}

void TForm53::showView() {
  const std::optional<till::TillRow> row = till::CurrentTillRow(*ADOQuery1);
  common::Guarded(this, [&] {
    ADOQuery4->setSql(QStringLiteral("SELECT * FROM \"C22\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
    ADOQuery4->bind(QStringLiteral(":n"), row ? row->key : -1);
    ADOQuery4->open();
  });
  const QString sale = row ? row->saleType : QString();
  const bool noPrescription = dispensing::IsSaleWithoutPrescription(sale);
  const bool freeWithPrescription = dispensing::IsFreeSaleWithPrescription(sale);
  PanelInsurance->setVisible(!(noPrescription || freeWithPrescription));
  PanelPhysician->setVisible(!noPrescription);
}

void TForm53::Button10Click() {
  for (QLineEdit* e : {Edit2, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12}) {
    QSignalBlocker block(e);
    e->clear();
  }
  Panel1->hide();
  Panel38->hide();
  closeCashBook();
  hide();
  if (onBack) onBack();
}
