// The dispensing screen's frame: its areas in one grid (header strips, the search row,
// the line panel, the lines grid, the totals strip, the buttons row), the panels that lie
// over the main panel, and the widths the fields and grid columns take from what they
// show.  The header, search and totals rows keep their natural height; the lines grid
// takes the rest and scrolls, so the window never grows with the prescription.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

using namespace tform29controls;

namespace {

// A place in a layout for a widget that belongs to another parent: it takes the widget's
// size, and the widget follows it (position, size, shown or hidden), so the widget looks
// part of the row while the row's parent may be disabled without it.
class PlaceOf : public QWidget {
 public:
  PlaceOf(QWidget* shown, QWidget* parent) : QWidget(parent), shown_(shown) {
    setSizePolicy(shown->sizePolicy());
    parent->installEventFilter(this);
    shown->installEventFilter(this);
  }
  QSize sizeHint() const override { return shown_->sizeHint(); }
  QSize minimumSizeHint() const override { return shown_->minimumSizeHint(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) follow();
    if (watched == shown_ && e->type() == QEvent::FontChange) updateGeometry();
    return false;
  }
  void moveEvent(QMoveEvent*) override { follow(); }
  void resizeEvent(QResizeEvent*) override { follow(); }
  void showEvent(QShowEvent*) override {
    follow();
    shown_->show();
  }
  void hideEvent(QHideEvent*) override { shown_->hide(); }

 private:
  void follow() {
    QWidget* to = shown_->parentWidget();
    shown_->setGeometry(QRect(mapTo(to, QPoint(0, 0)), size()));
  }
  QWidget* shown_;
};

// Keeps the panels that lie over the screen in place as they show and hide and as the
// screen resizes, and lets the search row's tools and goods grid follow its enabled state.
class OverlayEvents : public QObject {
 public:
  explicit OverlayEvents(TForm29* form) : QObject(form->fieldHandlers()), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::ShowToParent:
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::LayoutRequest:
      case QEvent::EnabledChange:
        form_->placeOverlays();
        break;
      default:
        break;
    }
    (void)watched;
    return false;
  }

 private:
  TForm29* form_;
};

QLabel* caption(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  return l;
}

// A caption over its field: a smaller font, so the rows of fields stay close together.
QLabel* heading(QWidget* parent, const QString& text) {
  QLabel* l = caption(parent, text);
  l->setProperty("heading", true);
  return l;
}

QGridLayout* tightGrid(QWidget* w) {
  auto* g = new QGridLayout(w);
  g->setContentsMargins(4, 2, 4, 2);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(2);
  return g;
}

QHBoxLayout* tightRow(QWidget* w) {
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(4, 2, 4, 2);
  h->setSpacing(4);
  return h;
}

}  // namespace

void TForm29::layOut() {
  layHeader();
  laySearchRow();
  layLinePanel();
  layTotals();
  layButtons();

  // The lines grid with, beside it, the coverage display and today's list while shown.
  auto* side = new QVBoxLayout;
  side->setSpacing(2);
  side->addWidget(Panel68);
  side->addWidget(DBGrid9, 1);
  side->addStretch(0);
  auto* lines = new QHBoxLayout;
  lines->setSpacing(4);
  lines->addWidget(DBGrid2, 1);
  lines->addLayout(side);

  auto* root = new QGridLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setHorizontalSpacing(4);
  root->setVerticalSpacing(3);
  auto* people = new QHBoxLayout;
  people->setSpacing(4);
  people->addWidget(Panel20, 2);
  people->addWidget(Panel18, 3);
  int row = 0;
  root->addWidget(Panel2, row++, 0);
  root->addLayout(people, row++, 0);
  root->addWidget(Panel19, row++, 0);
  root->addWidget(Panel1, row++, 0);
  root->addWidget(Panel3, row++, 0);
  linesRow_ = row;
  root->addLayout(lines, row++, 0);
  root->addWidget(Panel4, row++, 0);
  root->addWidget(Panel5, row++, 0);
  root->setRowStretch(linesRow_, 1);

  // The panels over the main panel: each lies over its area instead of pushing it.
  Panel33->setAutoFillBackground(true);
  Panel42->setAutoFillBackground(true);
  for (QWidget* w : {static_cast<QWidget*>(Panel30), static_cast<QWidget*>(Panel71), static_cast<QWidget*>(Panel22),
                     static_cast<QWidget*>(Panel24), static_cast<QWidget*>(Panel69), static_cast<QWidget*>(Panel61),
                     static_cast<QWidget*>(Panel59), static_cast<QWidget*>(Panel13), static_cast<QWidget*>(Panel14)})
    w->setAutoFillBackground(true);
  overlays_ = {Panel30, Panel71, Panel24, Panel69, Panel22, Panel61, Panel59, Panel13,
               DBGrid6, Panel14,  DBGrid10, DBGrid8, Panel33, Panel42};
  auto* events = new OverlayEvents(this);
  for (QWidget* w : overlays_) w->installEventFilter(events);
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel18), static_cast<QWidget*>(Panel19),
                     goodsGridSlot_})
    w->installEventFilter(events);
}

void TForm29::layHeader() {
  // Sale type strip.
  {
    auto* h = tightRow(Panel2);
    h->addWidget(Button22);
    h->addWidget(Edit214);
    h->addWidget(Edit47, 1);
    h->addWidget(CheckBox19);
    h->addWidget(Button26);
    // The social-security screen's key and its token's age, beside the sale type.
    Button147->setParent(Panel2);
    Label293->setParent(Panel2);
    h->addWidget(Button147);
    h->addWidget(Label293);
    h->addSpacing(12);
    Label8 = caption(Panel2, QStringLiteral("شماره نسخه قبل:"));
    Label8->setObjectName(QStringLiteral("Label8"));  // review and edit show their own number
    h->addWidget(Label8);
    h->addWidget(Edit18);
    h->addSpacing(12);
    h->addWidget(caption(Panel2, QStringLiteral("تاريخ:")));
    h->addWidget(Edit12);
    h->addWidget(Edit11);
  }
  // Patient strip.
  {
    auto* g = tightGrid(Panel20);
    g->addWidget(caption(Panel20, QStringLiteral("نام بيمار:")), 0, 0);
    g->addWidget(Edit9, 0, 1);
    g->addWidget(caption(Panel20, QStringLiteral("نام خانوادگي بيمار:")), 0, 2);
    g->addWidget(Edit54, 0, 3);
    auto* h = new QHBoxLayout;
    h->addWidget(CheckBox1);
    h->addWidget(CheckBox4);
    h->addStretch();
    h->addWidget(caption(Panel20, QStringLiteral("تولد:")));
    h->addWidget(MaskEdit10);
    h->addWidget(Label284);
    h->addWidget(Button133);
    h->addWidget(Button72);
    h->addWidget(Edit245);
    g->addLayout(h, 1, 0, 1, 4);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 3);
  }
  // Booklet strip: the serial with its limit and the page; the two dates.
  {
    auto* g = tightGrid(Panel18);
    g->addWidget(caption(Panel18, QStringLiteral("شماره سريال:")), 0, 0);
    auto* serial = new QHBoxLayout;
    serial->addWidget(MaskEdit18, 1);
    serial->addWidget(CheckBox17);
    serial->addWidget(Label256);
    serial->addSpacing(6);
    serial->addWidget(caption(Panel18, QStringLiteral("شماره محدوديت:")));
    serial->addWidget(Edit48);
    g->addLayout(serial, 0, 1);
    g->addWidget(caption(Panel18, QStringLiteral("شماره صفحه:")), 0, 2);
    auto* page = new QHBoxLayout;
    page->addWidget(MaskEdit19);
    page->addWidget(CheckBox2);
    page->addStretch();
    g->addLayout(page, 0, 3);
    auto dates = [&](int c, const QString& text, QComboBox* y, QComboBox* m, QComboBox* d, QWidget* extra) {
      g->addWidget(caption(Panel18, text), 1, c);
      auto* h = new QHBoxLayout;
      h->addWidget(y);
      h->addWidget(m);
      h->addWidget(d);
      if (extra) h->addWidget(extra);
      h->addStretch();
      g->addLayout(h, 1, c + 1);
    };
    dates(0, QStringLiteral("تاريخ ويزيت:"), ComboBox2, ComboBox3, ComboBox4, CheckBox7);
    dates(2, QStringLiteral("تاريخ اعتبار:"), ComboBox5, ComboBox6, ComboBox7, nullptr);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
  }
  // Physician strip: the look-up row, and under it the register entry while it is open.
  {
    auto* g = tightGrid(Panel19);
    int c = 0;
    // The council number right after its caption; the free prefix written in front of it
    // sits at the far end of the strip.
    g->addWidget(caption(Panel19, QStringLiteral("نظام پزشکي:")), 0, c++);
    g->addWidget(MaskEdit20, 0, c);
    g->addWidget(Edit202, 1, c++);
    g->addWidget(caption(Panel19, QStringLiteral("کداختياري:")), 0, c++);
    g->addWidget(MaskEdit21, 0, c);
    g->addWidget(Edit201, 1, c++);
    g->addWidget(caption(Panel19, QStringLiteral("نام پزشک:")), 0, c++);
    g->addWidget(Edit43, 0, c);
    g->addWidget(DBEdit45, 1, c);
    g->setColumnStretch(c++, 3);
    g->addWidget(caption(Panel19, QStringLiteral("تخصص پزشك:")), 0, c);
    g->addWidget(Button48, 1, c++);
    g->addWidget(Edit45, 0, c);
    g->addWidget(Edit209, 1, c);
    g->setColumnStretch(c++, 2);
    g->addWidget(caption(Panel19, QStringLiteral("گروه:")), 0, c++);
    g->addWidget(Edit44, 0, c);
    g->addWidget(Edit210, 1, c++);
    g->addWidget(Button30, 0, c++);
    g->addWidget(Button49, 0, c++);
    g->addWidget(CheckBox8, 0, c++);
    g->addWidget(CheckBox9, 0, c++);
    g->addWidget(Edit241, 0, c++);
  }
  fitTo(Edit214, QStringLiteral("9999"));
  fitTo(Edit47, QStringLiteral("خدمات درماني-كاركنان دولت"), true);
  fitTo(Edit18, QStringLiteral("9999999"));
  fitTo(Edit12, kDateSample);
  fitTo(Edit11, kTimeSample);
  fitTo(Edit9, QStringLiteral("محمدحسين علي"), true);
  fitTo(Edit54, QStringLiteral("رضايي نژاد"), true);
  fitTo(Edit245, QStringLiteral("999"));
  fitTo(MaskEdit10, kDateSample);
  fitTo(MaskEdit18, QStringLiteral("99999999999999"), true);
  fitTo(Edit48, QStringLiteral("99"));
  fitTo(MaskEdit19, QStringLiteral("99999"));
  for (QComboBox* c : {ComboBox2, ComboBox5}) fitTo(c, QStringLiteral("1404"));
  for (QComboBox* c : {ComboBox3, ComboBox4, ComboBox6, ComboBox7}) fitTo(c, QStringLiteral("29"));
  fitTo(Edit241, QStringLiteral("م-999999"));
  fitTo(MaskEdit20, QStringLiteral("م-999999"));
  fitTo(Edit202, QStringLiteral("999999"));
  fitTo(MaskEdit21, QStringLiteral("99999"));
  fitTo(Edit201, QStringLiteral("99999"));
  fitTo(Edit43, QStringLiteral("دکتر محمد رضايي"), true);
  fitTo(DBEdit45, QStringLiteral("دکتر محمد رضايي"), true);
  fitTo(Edit45, QStringLiteral("داخلي، قلب و عروق"), true);
  fitTo(Edit209, QStringLiteral("داخلي، قلب و عروق"), true);
  fitTo(Edit44, QStringLiteral("دندانپزشک"));
  fitTo(Edit210, QStringLiteral("دندانپزشک"));
  fitTo(Edit216, QStringLiteral("رضايي نژاد"), true);
  Label256->setMinimumWidth(0);
}

void TForm29::laySearchRow() {
  auto* g = tightGrid(Panel1);
  g->setHorizontalSpacing(5);  // the search row holds many keys side by side
  struct Column {
    QWidget* field;
    QString caption;
    QString sample;
  };
  const Column columns[] = {
      {Edit7, QStringLiteral("کداختياري"), QStringLiteral("ZZ9999")},
      {Edit2, QStringLiteral("نام تجاري "), QStringLiteral("6260000000017")},
      {Edit3, QStringLiteral("شکل "), QStringLiteral("SYRUP")},
      {Edit4, QStringLiteral("دوز"), QStringLiteral("500MG")},
      {Edit5, QStringLiteral("نام ژنريک "), QStringLiteral("AMOXICILL")},
      {Edit6, QStringLiteral("نام فارسي "), QStringLiteral("آموکسي سيلين")},
      {Edit1, QStringLiteral("کد کامپيوتر"), QStringLiteral("999999")},
      {Edit307, QStringLiteral("قيمت"), QStringLiteral("9999999")},
      {Edit310, QStringLiteral("قيمت آزاد"), QStringLiteral("9999999")},
  };
  int col = 0;
  for (const Column& c : columns) {
    g->addWidget(heading(Panel1, c.caption), 0, col);
    g->addWidget(c.field, 1, col);
    fitTo(c.field, c.sample, c.field == Edit2 || c.field == Edit5 || c.field == Edit6);
    g->setColumnStretch(col, c.field == Edit2 ? 3 : 1);
    ++col;
  }
  g->addWidget(Edit242, 1, 0);  // the new optional code lies over Edit7
  fitTo(Edit21, QStringLiteral("دارد"));
  g->addWidget(Edit21, 1, col++);
  g->addWidget(heading(Panel1, QStringLiteral("قيمت فروش")), 0, col);
  g->addWidget(DBEdit266, 1, col);
  g->addWidget(Edit258, 1, col++);  // the new sale price lies over the current one
  fitTo(DBEdit266, QStringLiteral("9999999"));
  fitTo(Edit258, QStringLiteral("9999999"));
  fitTo(Edit242, QStringLiteral("ZZ9999"));
  auto* checks = new QHBoxLayout;
  checks->setSpacing(2);
  checks->addWidget(CheckBox5);
  checks->addWidget(CheckBox6);
  checks->addWidget(CheckBox10);
  // The health-record window's "سلامت" sits above the row's small keys, so that the row
  // keeps the screen's width; the row holds its place, the button lies over it.
  checks->addWidget(new PlaceOf(Button120, Panel1));
  g->addLayout(checks, 0, col, 1, 4);
  for (QPushButton* b : {Button70, Button71, Button35, Button84, Button124, Button123})
    g->addWidget(b, 1, col++);
  g->addWidget(Button77, 1, col++);
  g->addWidget(Label290, 0, col - 3);
  g->addWidget(Label196, 0, col - 2);
  g->addWidget(Label296, 0, col - 1);

  // The goods grid's place in the row: one row high; expanded, the grid lies over the
  // areas below (placeOverlays).
  goodsGridSlot_ = new QWidget(Panel1);
  goodsGridSlot_->setObjectName(QStringLiteral("goodsGridSlot"));
  g->addWidget(goodsGridSlot_, 2, 0, 1, col);
}

void TForm29::layLinePanel() {
  auto* g = tightGrid(Panel3);
  struct Column {
    QWidget* field;
    QString caption;
    QString sample;
    int stretch;
  };
  const Column columns[] = {
      {DBEdit1, QStringLiteral("کدکامپيوتر"), QStringLiteral("999999"), 0},
      {DBEdit2, QStringLiteral("نام تجاري کالا"), QStringLiteral("AMOXICILLIN 500"), 3},
      {DBEdit3, QStringLiteral("شکل کالا"), QStringLiteral("SUSPENSION"), 1},
      {DBEdit4, QStringLiteral("دوزکالا"), QStringLiteral("250MG/5ML"), 1},
      {DBEdit64, QStringLiteral("قيمت"), QStringLiteral("99999999"), 0},
      {MaskEdit3, QStringLiteral("تعداد"), kCountSample, 0},
      {ComboBox8, QString(), dispensing::kSimilarDrug, 0},
      {Edit322, QStringLiteral("درصد"), QStringLiteral("100"), 0},
      {Edit218, QStringLiteral("تعداد نسخه"), QStringLiteral("9999"), 0},
      {Edit19, QStringLiteral("جمع مبلغ"), QStringLiteral("999999999"), 0},
      {Edit26, QStringLiteral("اختلاف قيمت"), QStringLiteral("99999999"), 0},
  };
  int col = 0;
  for (const Column& c : columns) {
    if (!c.caption.isEmpty()) g->addWidget(heading(Panel3, c.caption), 0, col);
    g->addWidget(c.field, 1, col);
    fitTo(c.field, c.sample, c.stretch > 0);
    g->setColumnStretch(col, c.stretch);
    if (c.field == DBEdit64) g->addWidget(Edit238, 1, col);  // the new approved price lies over it
    ++col;
  }
  fitTo(Edit238, QStringLiteral("99999999"));
  auto* hints = new QHBoxLayout;
  hints->addWidget(Edit56);
  hints->addWidget(Edit55);
  g->addLayout(hints, 0, col, 1, 3);
  for (QPushButton* b : {Button4, Button73, Button31}) g->addWidget(b, 1, col++);
  fitTo(Edit56, Edit56->text());
  fitTo(Edit55, Edit55->text());
}

void TForm29::layTotals() {
  Edit68->hide();  // the sum of the line totals stays beside the strip, as the drug sum does
  auto* g = tightGrid(Panel4);
  // Every amount of the strip is as wide as the largest a prescription reaches, with its
  // separators: a payable of 6,250,110,000 is never shown cut to its last digits.
  const QString plain = kAmountSample;
  const struct {
    const char* caption;
    QLineEdit* field;
    QString sample;
  } cells[] = {
      {"اختلاف قيمت:", MaskEdit6, plain},
      {"سهم سازمان:", MaskEdit1, plain},
      {"سهم بيمه شده:", MaskEdit2, plain},
      {"جمع:", MaskEdit24, plain},
      {"حق فني:", MaskEdit12, QStringLiteral("9999999")},
      {"تخفيف", MaskEdit7, plain},
      {"درصد تخفيف", Edit383, QStringLiteral("100")},
      {"جمع کل:", Edit17, plain},
      {"قابل پرداخت:", Edit325, kAmountSample},
      {"فروش قبل:", Edit263, kAmountSample},
      {"فروش قبل+حال:", Edit266, kAmountSample},
  };
  int col = 0;
  for (const auto& c : cells) {
    g->addWidget(heading(Panel4, QString::fromUtf8(c.caption)), 0, col);
    g->addWidget(c.field, 1, col);
    fitTo(c.field, c.sample);
    g->setColumnStretch(col, 1);
    ++col;
  }
  g->addWidget(CheckBox13, 1, col);
  // Without a caption it is as small as the style draws a button.
  Button161->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  g->addWidget(Button161, 1, col + 1);
}

void TForm29::layButtons() {
  // The search row's tools sit on the buttons row; they follow the search row's state.
  for (QPushButton* b : {Button5, Button113, Button99, Button97}) b->setParent(Panel5);
  auto* h = tightRow(Panel5);
  for (QWidget* w : {static_cast<QWidget*>(Button106), static_cast<QWidget*>(Button145),
                     static_cast<QWidget*>(Button5), static_cast<QWidget*>(Button113), static_cast<QWidget*>(Button99),
                     static_cast<QWidget*>(Button97), static_cast<QWidget*>(Button115), static_cast<QWidget*>(Button116),
                     static_cast<QWidget*>(Button126), static_cast<QWidget*>(Button7), static_cast<QWidget*>(Button8),
                     static_cast<QWidget*>(DBEdit10), static_cast<QWidget*>(DBEdit103), static_cast<QWidget*>(Panel12)})
    h->addWidget(w);
  h->addStretch();
  h->addWidget(Button3);
  h->addWidget(Button6);
  h->addWidget(Button2);
  fitTo(DBEdit10, QStringLiteral("999"));
  fitTo(DBEdit103, QStringLiteral("999"));

  // The coverage display beside the lines grid.
  auto* g = tightGrid(Panel68);
  g->addWidget(caption(Panel68, QStringLiteral("تامين")), 0, 0);
  g->addWidget(Edit351, 0, 1);
  g->addWidget(caption(Panel68, QStringLiteral("سهم ارز")), 0, 2);
  g->addWidget(Label303, 0, 3);
  g->addWidget(caption(Panel68, QStringLiteral("خدمات")), 1, 0);
  g->addWidget(Edit348, 1, 1);
  g->addWidget(Edit379, 2, 1);
  g->addWidget(caption(Panel68, QStringLiteral("سهم ارز")), 1, 2);
  g->addWidget(Label299, 1, 3);
  g->addWidget(Button131, 3, 0, 1, 2);
  g->addWidget(Button132, 3, 2, 1, 2);
  fitTo(Edit351, QStringLiteral("100"));
  fitTo(Edit348, QStringLiteral("99999999"));
  fitTo(Edit379, QStringLiteral("100"));
}

void TForm29::fitToContent() {
  for (QLabel* l : findChildren<QLabel*>()) {
    if (!l->property("heading").toBool()) continue;
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    l->setFont(f);
  }
  FitWidths(this);
  FitColumns(DBGrid1, {QStringLiteral("ZZ9999"), QStringLiteral("AMOXICILLIN 500 CAPSULE"), QStringLiteral("SUSPENSION"),
                       QStringLiteral("250MG/5ML"), QStringLiteral("99999999"), QStringLiteral("99999999"),
                       QStringLiteral("AMOXICILLIN"), QStringLiteral("آموکسي سيلين"), QStringLiteral("999999")});
  FitColumns(DBGrid2, {QStringLiteral("999"), QStringLiteral("AMOXICILLIN 500 CAPSULE"), QStringLiteral("SUSPENSION"),
                       QStringLiteral("250MG/5ML"), QStringLiteral("9999.99"), QStringLiteral("99999999"),
                       QStringLiteral("999999999"), QStringLiteral("999999999"), QStringLiteral("999999999"),
                       QStringLiteral("99999999")});
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  // Today's list has a style sheet of its own; its font is the screen's as everywhere.
  for (QWidget* w : DBGrid9->findChildren<QWidget*>()) w->setFont(font());
  DBGrid9->setFont(font());
  FitColumns(DBGrid9, {QStringLiteral("99999"), QStringLiteral("99,999,999")});
  int listWidth = 2 * DBGrid9->frameWidth() + DBGrid9->verticalHeader()->sizeHint().width() +
                  DBGrid9->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  for (int c = 0; c < DBGrid9->model()->columnCount(); ++c) listWidth += DBGrid9->columnWidth(c);
  DBGrid9->setFixedWidth(listWidth);
  FitColumns(DBGrid6, {QStringLiteral("999"), QStringLiteral("خدمات درماني-كاركنان دولت-بيمارن خاص")});
  FitColumns(DBGrid10, {QStringLiteral("م-999999"), QStringLiteral("دکتر محمد رضايي"), QStringLiteral("99999")});
  FitColumns(DBGrid8, {QStringLiteral("داخلي، قلب و عروق")});
  FitColumns(DBGrid17, {QStringLiteral("999"), QStringLiteral("AMOXICILLIN 500 CAPSULE"), QStringLiteral("9999.99"),
                        QStringLiteral("99999999")});
  DBGrid17->setMinimumHeight(DBGrid17->horizontalHeader()->sizeHint().height() +
                             2 * DBGrid17->verticalHeader()->defaultSectionSize() + 2 * DBGrid17->frameWidth());

  // The goods grid: one row collapsed; expanded as the design's 515 pixels scale.
  const int rowHeight = DBGrid1->verticalHeader()->defaultSectionSize();
  const QHeaderView* captions = DBGrid1->horizontalHeader();
  const int collapsed = std::max(captions->sizeHint().height(), captions->minimumHeight()) + rowHeight +
                        2 * DBGrid1->frameWidth();
  goodsGridSlot_->setFixedHeight(collapsed);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : 800;
  const auto [m, n] = common::ScaleFactor(800, screenWidth);
  expandedGridHeight_ = 515 * m / n;
  placeOverlays();
}

bool TForm29::goodsGridExpanded() const { return gridExpanded_; }

void TForm29::setGridExpanded(bool expanded) {
  gridExpanded_ = expanded;
  placeOverlays();
}

void TForm29::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

QRect TForm29::areaRect(QWidget* area) const {
  return QRect(area->mapTo(this, QPoint(0, 0)), area->size());
}

void TForm29::placeOverlays() {
  if (!goodsGridSlot_ || placing_) return;
  placing_ = true;
  // The goods grid: in its slot, or from there down over the line panel and the lines.
  DBGrid1->setEnabled(Panel1->isEnabled());
  const QRect slot = areaRect(goodsGridSlot_);
  const int linesBottom = DBGrid2->geometry().bottom();
  QRect grid = slot;
  if (gridExpanded_) grid.setHeight(std::max(slot.height(), std::min(expandedGridHeight_, linesBottom + 1 - slot.top())));
  DBGrid1->setHorizontalScrollBarPolicy(gridExpanded_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  DBGrid1->setGeometry(grid);
  DBGrid1->raise();

  // The main panel below the header: the search row down to the lines grid.
  const QRect body(QPoint(0, areaRect(Panel1).top()), QPoint(width() - 1, linesBottom));
  const QRect header(QPoint(0, areaRect(Panel2).bottom() + 1), QPoint(width() - 1, body.bottom()));
  auto place = [&](QWidget* w, const QRect& region, bool fill, bool fromTop) {
    if (w->isHidden()) return;
    QSize s = fill ? region.size() : w->sizeHint().expandedTo(w->minimumSizeHint());
    s = s.boundedTo(region.size());
    if (!fill) s.setWidth(std::max(s.width(), std::min(region.width(), region.width() / 2)));
    // Right to left: the panels start at the right-hand edge.
    const int x = layoutDirection() == Qt::RightToLeft ? region.right() + 1 - s.width() : region.left();
    const int y = fromTop ? region.top() : region.bottom() + 1 - s.height();
    w->setGeometry(QRect(QPoint(x, y), s));
    w->raise();
  };
  place(Panel30, body, true, true);
  place(Panel71, body, true, true);
  place(Panel13, QRect(areaRect(Panel1).topLeft(), QPoint(width() - 1, slot.top() - 1)), true, true);
  for (QWidget* w : {static_cast<QWidget*>(Panel61), static_cast<QWidget*>(Panel59)}) place(w, body, false, false);
  if (Panel73) place(Panel73, body, false, prescriptionPanelAtTop);
  if (Panel74) place(Panel74, body, false, true);
  placeClinicPanel(body);
  if (Panel54) place(Panel54, body, false, true);
  // The fee settings: below the sale-type strip down to the window's foot.
  const QRect belowSaleType(QPoint(0, header.top()), QPoint(width() - 1, height() - 1));
  for (QWidget* w : {static_cast<QWidget*>(Panel24), static_cast<QWidget*>(Panel69)})
    place(w, belowSaleType, false, false);
  place(Panel22, header, true, true);
  place(DBGrid6, header, false, true);
  // The physician's name search: its field, then the list under it.
  const QRect underPhysician(QPoint(0, areaRect(Panel19).bottom() + 1), QPoint(width() - 1, body.bottom()));
  place(Panel14, underPhysician, false, true);
  QRect belowSearch = underPhysician;
  if (!Panel14->isHidden()) belowSearch.setTop(Panel14->geometry().bottom() + 1);
  place(DBGrid10, belowSearch, false, true);
  place(DBGrid8, underPhysician, false, true);
  // The prescription images: a quarter of the main panel, at its far (left) corner.
  if (!Panel62->isHidden()) {
    const QSize s(body.width() / 4, body.height() / 2);
    int x = layoutDirection() == Qt::RightToLeft ? body.left() : body.right() + 1 - s.width();
    // The clinic's admissions panel shows the physician's pages in the same corner: the
    // images stand beside that viewer rather than over it.
    if (Panel52 && !Panel52->isHidden() && Panel66 && !Panel66->isHidden()) {
      if (Panel52->layout()) Panel52->layout()->activate();
      const QRect viewer = areaRect(Panel66);
      if (QRect(QPoint(x, body.bottom() + 1 - s.height()), s).intersects(viewer))
        x = layoutDirection() == Qt::RightToLeft ? viewer.right() + 1 : viewer.left() - s.width();
    }
    Panel62->setGeometry(QRect(QPoint(x, body.bottom() + 1 - s.height()), s));
    Panel62->raise();
  }
  // A covered strip: the cover lies over the whole strip.
  if (!Panel33->isHidden()) {
    Panel33->setGeometry(Panel18->rect());
    Panel33->raise();
  }
  if (!Panel42->isHidden()) {
    Panel42->setGeometry(Panel19->rect());
    Panel42->raise();
  }
  // The search row's tools on the buttons row follow the search row.
  for (QPushButton* b : {Button5, Button113, Button99, Button97}) b->setEnabled(Panel1->isEnabled());
  placeAids();
  // The print panel stays above the goods list and the panels placed here.
  if (Panel38 && Panel38->isVisible()) Panel38->raise();
  // The archive covers everything while it is shown.
  if (Panel8 && !Panel8->isHidden()) Panel8->raise();
  placing_ = false;
}
