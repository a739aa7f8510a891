/*
 * Lays a panel over the goods screen and runs two reports from it, the card of one goods item and
 * the turnover of a period. Each button checks its input, has the rows built in the database for
 * the current operator, reopens its dataset on them and passes a request to the shared viewer
 * callback. The panel listens to the form's dataset to know the current item, and filters events
 * of the form and its neighbouring panels to keep its place. AttachGoodsReports creates and wires
 * it once per form, while UseStockCardViewer must have been called before a report can appear.
 */
#include "goods/stock_card_panel.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>

#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "goods/core/stock_card.h"
#include "goods/tform2.h"
#include "goods/tform2_upkeep.h"
#include "goods/tform96.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

namespace {

// One callback serves every panel in the process. Being a function-local static, it is built on
// first use and stays empty until setViewer fills it.
std::function<void(StockCardPanel*, const printing::ReportRequest&)>& Viewer() {
  static std::function<void(StockCardPanel*, const printing::ReportRequest&)> v;
  return v;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, bool checked) {
  auto* r = new QRadioButton(caption, parent);
  r->setObjectName(QLatin1String(name));
  r->setChecked(checked);
  return r;
}

// Read afresh at each click, so a report carries the session's user and day at that moment and not
// those of the panel's creation.
goods::ReportStamp Stamp() {
  const auto& s = common::Session();
  return {s.userId, s.operatorName, s.today, s.pharmacyName};
}

}  // namespace

// The form must already have its connection, ADOQuery1 and Panel1, as they are used here without a
// test. Upkeep may be null, but its Panel8 is watched for moves only if it exists by now. The
// widgets and datasets are children of the panel, which is itself a child of the form, so Qt
// deletes them together.
StockCardPanel::StockCardPanel(TForm2* form) : QFrame(form), form_(form) {
  setObjectName(QStringLiteral("Panel5"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* h = new QHBoxLayout(this);

  Panel6 = new QFrame(this);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  Panel6->setFrameShape(QFrame::StyledPanel);
  {
    auto* g = new QGridLayout(Panel6);
    DBEdit26 = new QLineEdit(Panel6);
    DBEdit26->setObjectName(QStringLiteral("DBEdit26"));
    DBEdit26->setReadOnly(true);
    MaskEdit9 = common::parts::DateField(Panel6, QStringLiteral("MaskEdit9"));
    MaskEdit10 = common::parts::DateField(Panel6, QStringLiteral("MaskEdit10"));
    RadioButton7 = Radio(Panel6, "RadioButton7", QStringLiteral("انگليسي"), true);
    RadioButton8 = Radio(Panel6, "RadioButton8", QStringLiteral("فارسي"), false);
    Button24 = MakeButton(Panel6, "Button24", QStringLiteral("Shift+F1    کارتکس"));
    Button23 = MakeButton(Panel6, "Button23", QStringLiteral("F9     بازگشت"));
    g->addWidget(new QLabel(QStringLiteral("کد کالا"), Panel6), 0, 0);
    g->addWidget(DBEdit26, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("ازتاريخ"), Panel6), 1, 0);
    g->addWidget(MaskEdit9, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("تاتاريخ"), Panel6), 2, 0);
    g->addWidget(MaskEdit10, 2, 1);
    g->addWidget(RadioButton7, 3, 0);
    g->addWidget(RadioButton8, 3, 1);
    g->addWidget(Button24, 4, 0, 1, 2);
    g->addWidget(Button23, 5, 0, 1, 2);
  }
  Panel7 = new QFrame(this);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setFrameShape(QFrame::StyledPanel);
  {
    auto* g = new QGridLayout(Panel7);
    MaskEdit11 = common::parts::DateField(Panel7, QStringLiteral("MaskEdit11"));
    MaskEdit12 = common::parts::DateField(Panel7, QStringLiteral("MaskEdit12"));
    RadioButton9 = Radio(Panel7, "RadioButton9", QStringLiteral("انگليسي"), true);
    RadioButton10 = Radio(Panel7, "RadioButton10", QStringLiteral("فارسي"), false);
    Button25 = MakeButton(Panel7, "Button25", QStringLiteral("Shift+F2    گردش کالا"));
    Button26 = MakeButton(Panel7, "Button26", QStringLiteral("F9     بازگشت"));
    ProgressBar1 = new QProgressBar(Panel7);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // BuildTurnover's progress values go straight into the bar, which takes them as 0 to 100.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    g->addWidget(new QLabel(QStringLiteral("ازتاريخ"), Panel7), 0, 0);
    g->addWidget(MaskEdit11, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("تاتاريخ"), Panel7), 1, 0);
    g->addWidget(MaskEdit12, 1, 1);
    g->addWidget(RadioButton9, 2, 0);
    g->addWidget(RadioButton10, 2, 1);
    g->addWidget(Button25, 3, 0, 1, 2);
    g->addWidget(Button26, 4, 0, 1, 2);
    g->addWidget(ProgressBar1, 5, 0, 1, 2);
  }
  // Each panel's language choice is a group of its own.
  for (auto [a, b] : {std::pair{RadioButton7, RadioButton8}, std::pair{RadioButton9, RadioButton10}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(a);
    group->addButton(b);
  }
  h->addWidget(Panel6);
  h->addWidget(Panel7);
  Edit16 = new QLineEdit(this);
  Edit16->setObjectName(QStringLiteral("Edit16"));
  Edit16->hide();
  Edit19 = new QLineEdit(this);
  Edit19->setObjectName(QStringLiteral("Edit19"));
  Edit19->hide();

  ADOQuery4 = new db::Dataset(form->connection(), this);
  ADOQuery4->setObjectName(QStringLiteral("ADOQuery4"));
  ADOQuery12 = new db::Dataset(form->connection(), this);
  ADOQuery12->setObjectName(QStringLiteral("ADOQuery12"));

  // The to-date follows the from-date while it is typed; Enter moves on.
  connect(MaskEdit9, &QLineEdit::textEdited, this, [this](const QString& t) { MaskEdit10->setText(t); });
  common::OnEnter(MaskEdit9, [this] { MaskEdit10->setFocus(); }, [] { return true; });
  common::OnEnter(MaskEdit10, [this] { Button24->setFocus(); }, [] { return true; });
  // Unlike the card's dates, this pair is copied only on Enter, and Enter replaces whatever the
  // to-date held.
  common::OnEnter(MaskEdit11, [this] {
    MaskEdit12->setText(common::MaskedText(MaskEdit11));
    MaskEdit12->setFocus();
  }, [] { return true; });
  common::OnEnter(MaskEdit12, [this] { Button25->setFocus(); }, [] { return true; });

  connect(Button24, &QPushButton::clicked, this, &StockCardPanel::Button24Click);
  connect(Button25, &QPushButton::clicked, this, &StockCardPanel::Button25Click);
  connect(Button23, &QPushButton::clicked, this, &StockCardPanel::hidePanel);
  connect(Button26, &QPushButton::clicked, this, &StockCardPanel::hidePanel);
  // The card is of the goods screen's current row, wherever the user moves it.
  connect(form->ADOQuery1, &db::Dataset::rowsReset, this, &StockCardPanel::followCurrentItem);
  connect(form->ADOQuery1, &db::Dataset::currentChanged, this, &StockCardPanel::followCurrentItem);
  connect(form->ADOQuery1, &db::Dataset::rowValuesChanged, this, &StockCardPanel::followCurrentItem);
  form->installEventFilter(this);
  for (QWidget* w : keptClear())
    if (w) w->installEventFilter(this);
  // A child widget not hidden explicitly would appear together with its form.
  hide();
}

void StockCardPanel::followCurrentItem() {
  db::Dataset* ds = form_->ADOQuery1;
  // A closed dataset or one without a current row empties the field. The empty text later fails
  // the number conversion in Button24Click, which then asks for an item instead of building a
  // card.
  DBEdit26->setText(ds->isOpen() && ds->recNo() >= 0 ? ds->text(QStringLiteral("COD1")) : QString());
}

void StockCardPanel::setViewer(std::function<void(StockCardPanel*, const printing::ReportRequest&)> viewer) {
  Viewer() = std::move(viewer);
}

// Panel1 comes without a null test, and Panel8 only when the form has its Upkeep part. The list is
// put together on each call.
QList<QWidget*> StockCardPanel::keptClear() const {
  QList<QWidget*> out{form_->Panel1};
  if (form_->Upkeep) out << form_->Upkeep->Panel8;
  return out;
}

void StockCardPanel::place() {
  adjustSize();
  const QSize s = sizeHint();
  // Over the goods grid, under the upper panel, centred across.  The order panel's dates
  // are typed while the card stays open: beside its fields where the room allows, else
  // under them, as low as the window goes.
  int x = (form_->width() - s.width()) / 2;
  int top = 0;
  QWidget* order = form_->Upkeep ? form_->Upkeep->Panel8 : nullptr;
  // isHidden asks whether the panel itself was hidden, so the placing also works before the form
  // is on screen, when isVisible would still be false.
  if (!form_->Panel1->isHidden()) top = form_->Panel1->geometry().bottom() + 1;
  if (order && !order->isHidden() && order->parentWidget() == form_) {
    // Joins the rectangles of the shown direct children in form coordinates, because the free room
    // depends on the fields and not on the panel's full width. With no child shown the rectangle
    // stays null with right() at -1, so the right-hand branch applies if the card fits, and
    // centres it.
    QRect used;
    for (QWidget* c : order->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!c->isHidden()) used |= QRect(c->mapTo(form_, QPoint(0, 0)), c->size());
    // With a form 1000 wide, a card 300 wide and fields from 320 to 600, the left room is 312 and
    // the card goes to x = 10. If the fields began at 200, the left room of 192 would be too
    // small. The right room of 392 would then be used, giving x = 601 + (400 - 300) / 2 = 651.
    const int leftRoom = used.left() - 8, rightRoom = form_->width() - used.right() - 8;
    if (leftRoom >= s.width()) {
      x = (used.left() - s.width()) / 2;
      top = order->geometry().top();
    } else if (rightRoom >= s.width()) {
      x = used.right() + 1 + (rightRoom + 8 - s.width()) / 2;
      top = order->geometry().top();
    } else {
      top = order->geometry().bottom() + 1;
    }
  }
  // Leaves a gap of 4 pixels but keeps the lower edge inside the form: top 400, form height 600
  // and card height 250 give y = 350, not 404. A card taller than the form starts at 0, so its
  // upper part stays reachable.
  const int y = qMax(0, qMin(top + 4, form_->height() - s.height()));
  move(qMax(0, x), y);
  resize(s);
}

// Only observes: the base result is returned so that the form and the panels still handle their
// events. A hidden card needs no placing, since showPanel places it before showing. Moving the
// card from here does not loop, as the card is not among the watched widgets.
bool StockCardPanel::eventFilter(QObject* watched, QEvent* event) {
  if (!isVisible()) return QFrame::eventFilter(watched, event);
  const QEvent::Type t = event->type();
  if (watched == form_ && t == QEvent::Resize) place();
  else if (watched != form_ && (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show || t == QEvent::Hide))
    place();
  return QFrame::eventFilter(watched, event);
}

void StockCardPanel::showPanel() {
  followCurrentItem();
  place();
  show();
  // Brings the card above its sibling widgets, which could otherwise cover it.
  raise();
  MaskEdit9->setFocus();
}

void StockCardPanel::hidePanel() {
  // The typed dates and language choices are kept for the next showing.
  hide();
  ProgressBar1->hide();
}

// The order matters: the item and period are checked before anything is built, the rows are built
// before the query reads them, and Edit16 is cleared only after the viewer callback returns. Each
// exit leaves Edit16 empty.
void StockCardPanel::Button24Click() {
  bool ok = false;
  const qint64 cod1 = DBEdit26->text().trimmed().toLongLong(&ok);
  if (!ok) {
    common::ShowMessage(this, QStringLiteral("ابتدا کالا را انتخاب کنيد"));
    return;
  }
  const goods::Period period = goods::CheckPeriod(common::MaskedText(MaskEdit9), common::MaskedText(MaskEdit10), true);
  if (!period.ok()) {
    common::ShowMessage(this, period.error);
    return;
  }
  Edit16->setText(QStringLiteral("K"));
  // The lambda captures locals by reference and its outcome is needed at once, so it has to run
  // within this call. A false result means the rows may be incomplete, and no request is made.
  const bool done = common::Guarded(this, [&] {
    goods::BuildStockCard(*form_->connection(), cod1, period, Stamp());
    // The dataset may still hold the previous card. Closing and reopening it makes it read the
    // rows just built.
    ADOQuery4->close();
    // Restricted to the operator's own rows. SEQ and then RID settle the order of lines sharing a
    // date and time, so that the sequence is the same on each reading.
    ADOQuery4->setSql(QStringLiteral("SELECT * FROM \"DPRIN2\" WHERE \"OPRUID\" = :o ORDER BY \"TARIKH\", \"SAAT\", "
                                     "\"SEQ\", \"RID\""));
    ADOQuery4->bind(QStringLiteral(":o"), common::Session().userId);
    ADOQuery4->open();
  });
  if (!done) {
    Edit16->clear();
    return;
  }
  printing::ReportRequest req;
  req.code(QStringLiteral("Form2.Edit16"), Edit16->text());
  req.option(QStringLiteral("Form2.RadioButton7"), RadioButton7->isChecked());
  req.option(QStringLiteral("Form2.RadioButton8"), RadioButton8->isChecked());
  req.data(QStringLiteral("Form2.ADOQuery4"), ADOQuery4);
  req.owner(common::Session().userId);
  req.connection(form_->connection());
  // Calling an empty std::function would throw, hence the test. Without a viewer the rows are
  // built but nothing is shown.
  if (Viewer()) Viewer()(this, req);
  Edit16->clear();
}

// Needs no current item, only a valid period, and can run while the panel is hidden. Otherwise it
// takes the same steps as Button24Click, with its own date fields, code field and dataset.
void StockCardPanel::Button25Click() {
  const goods::Period period = goods::CheckPeriod(common::MaskedText(MaskEdit11), common::MaskedText(MaskEdit12));
  if (!period.ok()) {
    common::ShowMessage(this, period.error);
    return;
  }
  Edit19->setText(QStringLiteral("S"));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  const bool done = common::Guarded(this, [&] {
    goods::BuildTurnover(*form_->connection(), period, Stamp(), [this](int v) {
      ProgressBar1->setValue(v);
      // Lets the bar repaint during the long build. User input is held back, since a second click
      // or key handled here could start another run over the same rows.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ADOQuery12->close();
    // The purchases of the period, each with its goods' names and its own sales beside
    // it, and the goods sold without a purchase.
    ADOQuery12->setSql(goods::TurnoverRowsSql());
    ADOQuery12->bind(QStringLiteral(":o"), common::Session().userId);
    ADOQuery12->open();
  });
  if (!done) {
    Edit19->clear();
    ProgressBar1->hide();
    return;
  }
  printing::ReportRequest req;
  req.code(QStringLiteral("Form2.Edit19"), Edit19->text());
  req.option(QStringLiteral("Form2.RadioButton9"), RadioButton9->isChecked());
  req.option(QStringLiteral("Form2.RadioButton10"), RadioButton10->isChecked());
  req.data(QStringLiteral("Form2.ADOQuery12"), ADOQuery12);
  req.owner(common::Session().userId);
  req.connection(form_->connection());
  if (Viewer()) Viewer()(this, req);
  Edit19->clear();
  ProgressBar1->hide();
  // The goods screen is left on the goods in use, as the turnover walked them.
  form_->showUsableGoods();
}

// False until AttachGoodsReports has set the key table, after that whatever the table answers.
bool StockCardPanel::pressKey(int key) { return keys && keys->press(key); }

// Searches the form's children, so the form needs no member for the panel. A null form gives null.
StockCardPanel* GoodsReportsPanel(TForm2* form) { return form ? form->findChild<StockCardPanel*>() : nullptr; }

// A second call returns the existing panel. Otherwise the buttons would be connected twice and one
// click would open two label windows. The form must not be null here.
StockCardPanel* AttachGoodsReports(TForm2* form) {
  if (auto* existing = GoodsReportsPanel(form)) return existing;
  auto* panel = new StockCardPanel(form);
  form->Button22->setEnabled(true);
  form->Button29->setEnabled(true);
  QObject::connect(form->Button22, &QPushButton::clicked, panel, &StockCardPanel::showPanel);
  QObject::connect(form->Button29, &QPushButton::clicked, panel, [form] { OpenLabelPrinting(form); });
  // Shift+F1 and Shift+F2 run the card and the turnover; F9 closes the panel first.
  auto* keys = new common::FunctionKeys(form);
  panel->keys = keys;
  keys->bindAction(int(Qt::ShiftModifier) | int(Qt::Key_F1), [panel] {
    if (panel->isVisible()) common::ClickButton(panel->Button24);
  });
  keys->bindAction(int(Qt::ShiftModifier) | int(Qt::Key_F2), [panel] {
    // The turnover's half of the panel answers whether the panel shows or not.
    common::ClickButton(panel->Button25);
  });
  keys->bindAction(Qt::Key_F9, [panel, form] {
    // Button23 and Button26 both lead to hidePanel, so one click closes either half. With the card
    // hidden the key is handed to the form's own pressKey.
    if (panel->isVisible()) common::ClickButton(panel->Button23);
    else form->pressKey(Qt::Key_F9);
  });
  return panel;
}

// Replaces the callback for all panels. The viewer is held as a plain pointer and must outlive
// every later report, or be replaced by another call first. A null viewer makes the reports end
// silently after their rows are built.
void UseStockCardViewer(printing::ReportViewer* viewer) {
  StockCardPanel::setViewer([viewer](StockCardPanel* panel, const printing::ReportRequest& req) {
    if (!viewer) return;
    const printing::ReportShowResult r = viewer->showReport(req);
    if (!r.ok) common::ShowMessage(panel, r.error);
  });
}
