/*
 * Adds the upkeep work to the goods screen: stock corrections, order quantities, dosage texts,
 * national codes, stock-taking and deletion. The constructor builds the panels onto TForm2's own
 * widgets and wires their buttons. Most actions take the same path: a goods:: function works on
 * conn_ inside common::Guarded, then form_->runSearch refills ADOQuery1, the goods dataset shared
 * with the screen's grid; the national list has a dataset of its own. Only the stock corrections
 * carry state between events: entering a field notes the row and figure, typing is recorded, and
 * leaving the field or changing the row applies it.
 */
#include "goods/tform2_upkeep.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "db/connection.h"
#include "goods/core/dosage_texts.h"
#include "goods/core/goods_deletion.h"
#include "goods/core/national_list.h"
#include "goods/core/order_quantities.h"
#include "goods/core/stock_correction.h"
#include "goods/core/stock_taking.h"
#include "goods/core/upkeep_search.h"
#include "goods/tform2.h"
#include "goods/tform91.h"

namespace {

// Background of the correction fields while they are read-only and while they accept a figure;
// setUnlocked switches between the two.
const QColor kLocked(207, 215, 250);
const QColor kUnlocked(10, 224, 85);

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// The parent owns the field. Calls here leave the kind at Latin; a data-aware field such as
// DBEdit108 is not made by this helper and gets InstallField separately.
QLineEdit* field(QWidget* parent, const char* name, common::FieldKind kind = common::FieldKind::Latin) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  common::InstallField(e, kind);
  return e;
}

// Starts hidden, because a child widget made before its parent is shown would otherwise appear
// together with it. The panel becomes visible through show().
QFrame* panel(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->hide();
  return p;
}

// Asks before a run that writes many rows; the run goes on "بله".  A run that erases
// answers "خير" to Enter and Esc.
void askFirst(QWidget* caller, const QString& sentence, common::DefaultAnswer answer, std::function<void()> run) {
  // The window deletes itself when closed, so its pointer must not be kept after this function.
  // The run is moved into it and has to own whatever it captures, because it may be called after
  // the click handler has returned.
  auto* w = common::Question(sentence, answer);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst(std::move(run));
  w->showFor(caller);
}

}  // namespace

// The form's panels, buttons and ADOQuery1 must exist before this runs, since the build methods
// attach to them at once. As a QObject child of the form, the area is destroyed with it.
GoodsUpkeepArea::GoodsUpkeepArea(TForm2* form, db::Connection* conn) : QObject(form), form_(form), conn_(conn) {
  buildStockPanel();
  buildOrderPanel();
  buildDosagePanel();
  buildNationalPanels();
  buildStockTaking();
  connect(form_->Button3, &QPushButton::clicked, this, &GoodsUpkeepArea::askDeletion);
  // The price lists' window: the goods list closes and the screen waits behind it.
  form_->Button27->setEnabled(true);
  connect(form_->Button27, &QPushButton::clicked, this, [this] {
    form_->ADOQuery1->close();
    // Made at the first click and kept in the global pointer, so later clicks open the same window
    // again.
    if (!Form91) Form91 = new TForm91(conn_);
    Form91->openFor(form_);
  });
}

void GoodsUpkeepArea::show(QFrame* p, QWidget* focus) {
  // The upkeep panels share the screen's one place over the list: a panel opened from
  // another takes its place.
  form_->showOverlay(p, focus);
}

namespace {

// After a refused or declined correction the keyboard is back in the field it was typed
// in (the message took it from the field the operator was leaving for), the figure
// stored now selected to be typed over.
void BackIntoField(QLineEdit* field) {
  // The callers hold the field in a QPointer, which turns null if the field is destroyed while a
  // message is still open.
  if (!field) return;
  common::GiveKeyboardBack(field);
  field->selectAll();
}

}  // namespace

// Writes the number of rows now in the goods dataset, or 0 when it is closed. It counts whatever
// the last search left there, so it has to be called after the search whose rows are wanted.
void GoodsUpkeepArea::countInto(QLineEdit* f) {
  common::Guarded(form_, [&] {
    db::Dataset* ds = form_->ADOQuery1;
    f->setText(QString::number(ds->isOpen() ? ds->recordCount() : 0));
  });
}

// ---------------------------------------------------------------------------------------
// Stock panel: hand corrections

void GoodsUpkeepArea::buildStockPanel() {
  // Panel2 must already have a grid layout: the pointer is used further down without a check.
  auto* grid = qobject_cast<QGridLayout*>(form_->Panel2->layout());
  // In Location order.
  locationFields = {form_->DBEdit39, form_->DBEdit40, form_->DBEdit41, form_->DBEdit48,
                    form_->DBEdit19, form_->DBEdit20, form_->DBEdit21, form_->DBEdit22,
                    form_->DBEdit8,  form_->DBEdit10, form_->DBEdit23};
  // The filter lets eventFilter see the focus entering and leaving these fields, which is what
  // starts and applies a correction.
  for (common::DBEdit* f : locationFields) f->installEventFilter(this);
  DBEdit94 = form_->DBEdit94;
  DBEdit94->installEventFilter(this);
  // A typed figure never goes into the row buffer: it is applied as a correction of the
  // row it was typed on when the field is left or before another row is shown.
  for (common::DBEdit* f : locationFields) disconnect(f, &QLineEdit::textEdited, nullptr, nullptr);
  // A null receiver drops every connection of this signal, the field's own included. It therefore
  // has to come before the connect below, which would be removed along with the others.
  disconnect(DBEdit94, &QLineEdit::textEdited, nullptr, nullptr);
  QList<common::DBEdit*> all(locationFields.begin(), locationFields.end());
  all << DBEdit94;
  for (common::DBEdit* f : all)
    connect(f, &QLineEdit::textEdited, this, [this, f](const QString& t) {
      // textEdited comes only from the operator's typing, not from setText, so a refresh that
      // refills the field is not taken for a typed figure. A field that is not under correction
      // records nothing.
      if (f == correcting_) typed_ = t;
    });
  // F10 or F11 (or the grid) moves the row with the focus still in the field: the typed
  // figure goes to the row it was typed on, and the field starts afresh on the new row.
  connect(form_->ADOQuery1, &db::Dataset::currentChanged, this, [this] {
    if (!correcting_) return;
    common::DBEdit* f = correcting_;
    // The correction must be applied before startCorrection, which overwrites the remembered item
    // number and discards the typed text. In the other order the figure typed for the former row
    // would be lost.
    applyCorrection();
    // If a message has taken the focus meanwhile, or the focus is elsewhere, no correction is open
    // any more; the next FocusIn begins one.
    if (QApplication::focusWidget() == f) startCorrection(f);
    else correcting_ = nullptr;
  });
  Edit24 = field(form_->Panel2, "Edit24");
  Edit24->setEchoMode(QLineEdit::Password);
  // The label opens a new row, which raises rowCount by one; the field then uses rowCount() - 1 to
  // land beside it. With 6 rows the label goes to row 6, the count becomes 7, and the field goes
  // to row 6 as well.
  grid->addWidget(new QLabel(QStringLiteral("كددسترسي"), form_->Panel2), grid->rowCount(), 0);
  grid->addWidget(Edit24, grid->rowCount() - 1, 1);
  setUnlocked(false);
  // The code is compared at each change of the text, so the fields unlock as soon as it matches
  // and lock again when a further character spoils the match. An empty text is not compared and
  // leaves the lock as it stands.
  connect(Edit24, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.isEmpty()) return;
    common::Guarded(form_, [&] { setUnlocked(goods::AccessCodeMatches(*conn_, t)); });
  });
  // Only the manager may type the code.
  connect(form_->Button11, &QPushButton::clicked, this,
          [this] { Edit24->setReadOnly(common::Session().jobCode != QLatin1String("1")); });
}

// Sets the flag, the read-only state and the colour together. The flag is what eventFilter and
// applyCorrection test, so changing a field's read-only state alone would not make its figures
// count as corrections.
void GoodsUpkeepArea::setUnlocked(bool on) {
  unlocked_ = on;
  QList<common::DBEdit*> fields(locationFields.begin(), locationFields.end());
  fields << DBEdit94;
  for (common::DBEdit* f : fields) {
    f->setReadOnly(!on);
    QPalette p = f->palette();
    p.setColor(QPalette::Base, on ? kUnlocked : kLocked);
    f->setPalette(p);
  }
}

// True for the eleven location fields and DBEdit94. eventFilter relies on this answer when it
// casts the watched object to DBEdit, so only DBEdit objects may be added here.
bool GoodsUpkeepArea::correctable(QObject* o) const {
  return o && (o == DBEdit94 || std::find(locationFields.begin(), locationFields.end(), o) != locationFields.end());
}

// Remembers what a later applyCorrection needs: the field, the item number of the current row and
// the figure shown at entry. Without an open dataset or a current row the item number is -1, which
// makes applyCorrection do nothing.
void GoodsUpkeepArea::startCorrection(common::DBEdit* f) {
  db::Dataset* ds = form_->ADOQuery1;
  correcting_ = f;
  // No value means nothing was typed, which differs from an empty text: that is what remains when
  // the operator deletes the figure, and it counts as typed.
  typed_.reset();
  const bool onRow = ds->isOpen() && ds->recNo() >= 0;
  correctingCod1_ = onRow ? ds->value(QStringLiteral("COD1")).toLongLong() : -1;
  shownAtEntry_ = onRow ? ds->text(f->column()) : QString();
}

// Stores the typed figure for the item noted at entry, not for the row now current. It does
// nothing when no field is open, nothing was typed, the fields are locked, there was no row, or
// the figure is unchanged: with 12 shown, typing 15 and then 12 again writes nothing.
void GoodsUpkeepArea::applyCorrection() {
  common::DBEdit* f = correcting_;
  const std::optional<QString> typed = typed_;
  // Cleared before any window can open. A message or question moves the focus and brings this
  // method in again, and the second call must find nothing left to store.
  typed_.reset();
  if (!f || !typed || !unlocked_ || correctingCod1_ < 0 || *typed == shownAtEntry_) return;
  const qint64 cod1 = correctingCod1_;
  const QString shown = shownAtEntry_;
  // The typed figure becomes the new starting point at once, so further typing in the same field
  // is compared with it. A refusal or a declined question sets it back to the stored figure.
  shownAtEntry_ = *typed;
  const QString column = f->column();
  const QPointer<common::DBEdit> field = f;
  // The item, column and both figures are copied, because the question below may be answered after
  // the members already describe another row. The field is held by QPointer for the same reason:
  // it may be gone by then.
  const auto store = [this, field, cod1, column, shown, typed = *typed] {
    common::Guarded(form_, [&] {
      // Both the figure shown at entry and the new one are passed, so a stock that has changed
      // since can be recognised instead of being overwritten.
      const goods::CorrectionResult r = goods::CorrectStock(*conn_, cod1, column, shown, typed, common::Session().userId);
      // The totals (and a sale made meanwhile) are shown once the row move is done.
      QMetaObject::invokeMethod(form_->ADOQuery1, [ds = form_->ADOQuery1] { if (ds->isOpen()) ds->refresh(); },
                                Qt::QueuedConnection);
      // Refused for a figure changed meanwhile: the next correction starts from it.
      if (!r.current.isEmpty() && correctingCod1_ == cod1) shownAtEntry_ = r.current;
      if (!r.applied) common::ShowMessage(form_, r.message, QStringLiteral("ادامه"), [field] { BackIntoField(field); });
    });
  };
  // A figure that is not negative needs no question and is stored before this method returns; the
  // negative one is stored only from the question's yes answer.
  if (!goods::IsNegativeFigure(*typed)) {
    store();
    return;
  }
  // A negative stock is asked first; "خير" shows the stored figure again.
  common::AskYesNo(form_, goods::kNegativeStockQuestion.arg(*typed), common::DefaultAnswer::No, store,
                   [this, field, shown] {
                     // The declined figure had already become the starting point, so the old one
                     // is put back first. Otherwise typing the same negative figure again would
                     // look unchanged and would not be asked about.
                     shownAtEntry_ = shown;
                     if (form_->ADOQuery1->isOpen()) form_->ADOQuery1->refresh();
                     BackIntoField(field);
                   });
}

// Drives the corrections from the focus events and opens two things on a double click. The events
// are only observed: they go on to the base class, so the fields still behave as usual.
bool GoodsUpkeepArea::eventFilter(QObject* watched, QEvent* event) {
  if (correctable(watched) && unlocked_) {
    auto* f = static_cast<common::DBEdit*>(watched);
    if (event->type() == QEvent::FocusIn) {
      startCorrection(f);
    } else if (event->type() == QEvent::FocusOut && f == correcting_) {
      // applyCorrection reads correcting_, so the pointer may be cleared only afterwards.
      applyCorrection();
      correcting_ = nullptr;
    }
  }
  if (watched == DBEdit77 && event->type() == QEvent::MouseButtonDblClick) show(Panel10, Edit42);
  // Button46 erases the dosage texts and control codes of the whole goods list, so it starts
  // hidden and a double click in Edit43 brings it out.
  if (watched == Edit43 && event->type() == QEvent::MouseButtonDblClick) Button46->show();
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Order quantities

void GoodsUpkeepArea::buildOrderPanel() {
  Panel8 = panel(form_, "Panel8");
  auto* g = new QGridLayout(Panel8);
  MaskEdit13 = field(Panel8, "MaskEdit13");
  MaskEdit14 = field(Panel8, "MaskEdit14");
  common::ApplyEditMask(MaskEdit13, QStringLiteral("9999/99/99;1;-"));
  common::ApplyEditMask(MaskEdit14, QStringLiteral("9999/99/99;1;-"));
  Edit25 = field(Panel8, "Edit25");
  Edit27 = field(Panel8, "Edit27");
  ComboBox9 = new QComboBox(Panel8);
  ComboBox9->setObjectName(QStringLiteral("ComboBox9"));
  ComboBox10 = new QComboBox(Panel8);
  ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
  // Button32Click recognises division by this very caption, so the two texts must stay the same.
  // The first entry, multiplication, is selected from the start.
  for (QComboBox* c : {ComboBox9, ComboBox10}) c->addItems({QStringLiteral("ضرب"), QStringLiteral("تقسيم")});
  Button32 = button(Panel8, "Button32", QStringLiteral("محاسبات"));
  Button33 = button(Panel8, "Button33", QStringLiteral("بازگشت"));
  const std::pair<QString, QWidget*> rows[] = {
      {QStringLiteral("ازتاريخ:"), MaskEdit13},        {QStringLiteral("تاتاريخ:"), MaskEdit14},
      {QStringLiteral("ضريب سفارش"), Edit25},          {QStringLiteral("نحوه اعمال ضريب سفارش"), ComboBox9},
      {QStringLiteral("ضريب حداقل موجودي"), Edit27},   {QStringLiteral("نحوه اعمال ضريب حداقل موجودي"), ComboBox10}};
  int r = 0;
  // The caption and its field share row r, which advances only after the field is placed. After
  // the six entries r is 6, the row that takes the two buttons.
  for (const auto& [caption, w] : rows) {
    g->addWidget(new QLabel(caption, Panel8), r, 0);
    g->addWidget(w, r++, 1);
  }
  g->addWidget(Button32, r, 0);
  g->addWidget(Button33, r, 1);
  // The fields keep their own width; the rest of the strip stays free (the stock card
  // sits there when it is open).
  g->setColumnStretch(2, 1);
  common::EnterMovesTo(MaskEdit13, MaskEdit14);
  common::EnterMovesTo(MaskEdit14, Edit25);
  common::OnEnter(Edit25, [this] { Edit27->setFocus(); }, [] { return true; });
  common::OnEnter(Edit27, [this] { Button32->setFocus(); }, [] { return true; });
  form_->Button31->setEnabled(true);
  connect(form_->Button31, &QPushButton::clicked, this, [this] { show(Panel8, MaskEdit13); });
  connect(Button33, &QPushButton::clicked, Panel8, &QWidget::hide);
  // The panel closes when the focus leaves it for another control of the goods screen (a
  // message window of the run leaves it open).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null widget means the whole application lost the focus, and the panel then stays open.
    // Moving between the panel's own fields leaves it open too, because it is their ancestor.
    if (Panel8->isVisible() && now && now->window() == Panel8->window() && !Panel8->isAncestorOf(now)) Panel8->hide();
  });
  connect(Button32, &QPushButton::clicked, this, &GoodsUpkeepArea::Button32Click);
}

// Passes the typed period and coefficients to CheckOrderRun, which returns either a refusal or a
// plan. A refusal is shown and ends the run before anything is written; a plan is carried out, and
// then the usable goods are listed with the last one current.
void GoodsUpkeepArea::Button32Click() {
  auto mode = [](QComboBox* c) {
    // Any text other than the division caption counts as multiplication.
    return c->currentText() == QStringLiteral("تقسيم") ? goods::CoefficientMode::kDivide : goods::CoefficientMode::kMultiply;
  };
  const auto checked = goods::CheckOrderRun({common::MaskedText(MaskEdit13), common::MaskedText(MaskEdit14),
                                             Edit25->text(), mode(ComboBox9), Edit27->text(), mode(ComboBox10)});
  if (const auto* refusal = std::get_if<goods::OrderRunRefusal>(&checked)) {
    common::ShowMessage(form_, refusal->message);
    return;
  }
  // This refers into checked, which therefore has to live until the run below is over.
  const goods::OrderRunPlan& plan = std::get<goods::OrderRunPlan>(checked);
  if (Edit25->text().trimmed().isEmpty()) Edit25->setText(QStringLiteral("1"));
  else Edit25->setText(QString::number(plan.orderCoefficient));
  if (Edit27->text().trimmed().isEmpty()) Edit27->setText(QStringLiteral("1"));
  common::Guarded(form_, [&] {
    goods::RunOrderQuantities(*conn_, plan);
    form_->runSearch(goods::UsableGoods());
    form_->ADOQuery1->last();
  });
}

// ---------------------------------------------------------------------------------------
// Dosage texts and control codes

void GoodsUpkeepArea::buildDosagePanel() {
  DBEdit77 = new common::DBEdit(form_->Panel1);
  DBEdit77->setObjectName(QStringLiteral("DBEdit77"));
  DBEdit77->setDataSource(form_->ADOQuery1, QStringLiteral("COD5"));
  DBEdit77->setReadOnly(true);
  DBEdit77->setToolTip(QStringLiteral("دوبار کليک: دستور مصرف"));
  DBEdit77->installEventFilter(this);
  if (auto* g = qobject_cast<QGridLayout*>(form_->Panel1->layout())) {
    // The first free place of the panel's field grid, or a row of its own.
    int row = g->rowCount(), col = 0;
    // Looks for the first free pair of cells, stepping by two because each entry is a caption and
    // a field. In a grid of 8 columns it tries columns 0, 2, 4 and 6; a gap at row 3, columns 4
    // and 5 gives row 3, column 4. The break leaves only the inner loop, so the outer condition
    // ends the search. If nothing is free, row keeps the row count and the entry opens a new row.
    for (int r = 0; r < g->rowCount() && row == g->rowCount(); ++r)
      for (int c = 0; c + 1 < g->columnCount(); c += 2)
        if (!g->itemAtPosition(r, c) && !g->itemAtPosition(r, c + 1)) {
          row = r;
          col = c;
          break;
        }
    g->addWidget(new QLabel(QStringLiteral("کد ژنريک"), form_->Panel1), row, col);
    g->addWidget(DBEdit77, row, col + 1);
  }

  Panel10 = panel(form_, "Panel10");
  auto* g = new QGridLayout(Panel10);
  CheckBox2 = new QCheckBox(QStringLiteral("کالاهاي علامت دار"), Panel10);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  Edit42 = field(Panel10, "Edit42");
  Edit43 = field(Panel10, "Edit43");
  Edit43->installEventFilter(this);
  Button44 = button(Panel10, "Button44", QStringLiteral("عدد"));
  Button45 = button(Panel10, "Button45", QStringLiteral("سي سي"));
  Button47 = button(Panel10, "Button47", QStringLiteral("قطره"));
  Button48 = button(Panel10, "Button48", QStringLiteral("پاف"));
  Button49 = button(Panel10, "Button49", QStringLiteral("مرتبه"));
  Button46 = button(Panel10, "Button46", QStringLiteral("پاک کردن همه دستورها"));
  Button46->hide();
  DBEdit108 = new common::DBEdit(Panel10);
  DBEdit108->setObjectName(QStringLiteral("DBEdit108"));
  DBEdit108->setDataSource(form_->ADOQuery1, QStringLiteral("BARCOD"));
  common::InstallField(DBEdit108, common::FieldKind::Latin);
  Edit45 = field(Panel10, "Edit45");
  Button50 = button(Panel10, "Button50", QStringLiteral("کنترل"));
  Button51 = button(Panel10, "Button51", QStringLiteral("تعداد"));
  Edit48 = field(Panel10, "Edit48");
  Edit48->setReadOnly(true);
  Button52 = button(Panel10, "Button52", QStringLiteral("بيمه اي"));
  Button53 = button(Panel10, "Button53", QStringLiteral("غير بيمه اي"));
  Button61 = button(Panel10, "Button61", QStringLiteral("فهرست ملي دارو"));
  Button42 = button(Panel10, "Button42", QStringLiteral("بازگشت"));
  g->addWidget(new QLabel(QStringLiteral("هر"), Panel10), 0, 0);
  g->addWidget(Edit42, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("ساعت"), Panel10), 0, 2);
  g->addWidget(Edit43, 0, 3);
  auto* units = new QHBoxLayout;
  for (QPushButton* b : {Button44, Button45, Button47, Button48, Button49, Button46}) units->addWidget(b);
  g->addLayout(units, 1, 0, 1, 4);
  g->addWidget(CheckBox2, 2, 0);
  g->addWidget(new QLabel(QStringLiteral("کد کنترل"), Panel10), 2, 1);
  g->addWidget(DBEdit108, 2, 2);
  g->addWidget(Edit45, 2, 3);
  auto* tools = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button50), static_cast<QWidget*>(Button51), static_cast<QWidget*>(Edit48),
                     static_cast<QWidget*>(Button52), static_cast<QWidget*>(Button53), static_cast<QWidget*>(Button61),
                     static_cast<QWidget*>(Button42)})
    tools->addWidget(w);
  g->addLayout(tools, 3, 0, 1, 4);

  common::OnEnter(Edit42, [this] { Edit43->setFocus(); }, [] { return true; });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { form_->setMarkMode(on); });
  const std::pair<QPushButton*, goods::DosageUnit> unitButtons[] = {
      {Button44, goods::DosageUnit::kCount}, {Button45, goods::DosageUnit::kCc}, {Button47, goods::DosageUnit::kDrop},
      {Button48, goods::DosageUnit::kPuff},  {Button49, goods::DosageUnit::kTimes}};
  for (const auto& [b, unit] : unitButtons) {
    // unitClicked takes a plain number and casts it back to DosageUnit. The copy is captured by
    // value because the loop's variables are gone when the button is clicked.
    const int u = int(unit);
    connect(b, &QPushButton::clicked, this, [this, u] { unitClicked(u); });
  }
  connect(Button46, &QPushButton::clicked, this, [this] {
    askFirst(form_, QStringLiteral("دستور مصرف وکد کنترل همه کالاها پاک شود؟"), common::DefaultAnswer::No, [this] {
      common::Guarded(form_, [&] {
        goods::ResetDosageTexts(*conn_);
        form_->runSearch(goods::AllGoods());
      });
    });
  });
  // The control code is saved when its field is left.
  connect(DBEdit108, &QLineEdit::editingFinished, this, [this] {
    // The signal can also come when nothing was changed, such as on Enter in an untouched field,
    // so post runs only while the row is really being edited.
    db::Dataset* ds = form_->ADOQuery1;
    if (ds->state() == db::Dataset::Edit) common::Guarded(form_, [&] { ds->post(); });
  });
  // Searches anew at each change of the text. Emptying the field starts no search and leaves the
  // last list in place.
  connect(Edit45, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) form_->runSearch(goods::ControlCodeSearch(conn_->dialect(), t));
  });
  connect(Button50, &QPushButton::clicked, this, [this] { form_->runSearch(goods::MarkedGoods()); });
  connect(Button51, &QPushButton::clicked, this, [this] { countInto(Edit48); });
  // Lists goods by the condition chosen in the upper panel's ComboBox2, narrowed by the other
  // search fields, and counts them into Edit48. With no condition chosen, neither the list nor the
  // count changes.
  auto conditionList = [this](bool insured) {
    const QString condition = form_->ComboBox2->currentText();
    if (condition.isEmpty()) return;
    // The filter is filled by position: COD1, COD2, ARTICL, USABLE, GROHKA, COD5, COD6. Reordering
    // the struct's members would silently send a field's text to another column.
    goods::ConditionListFilter f{form_->Edit6->text(), form_->Edit7->text(), condition, form_->ComboBox3->currentText(),
                                 form_->ComboBox1->currentText(), form_->MaskEdit3->text(), form_->MaskEdit4->text()};
    form_->runSearch(goods::ConditionList(conn_->dialect(), f, insured));
    countInto(Edit48);
  };
  connect(Button52, &QPushButton::clicked, this, [conditionList] { conditionList(false); });
  connect(Button53, &QPushButton::clicked, this, [conditionList] { conditionList(true); });
  // Panel13 and Button55 are made later, in buildNationalPanels. The lambda reads the members at
  // the click, so the order of building does no harm.
  connect(Button61, &QPushButton::clicked, this, [this] { show(Panel13, Button55); });
  connect(Button42, &QPushButton::clicked, Panel10, &QWidget::hide);
}

// Builds the instruction from Edit42, Edit43 and the clicked unit, then writes it in one of two
// ways. With CheckBox2 checked it goes to the marked goods, whichever row is current; otherwise it
// goes to the current row's COD5, and the list moves on. A refused text is shown and nothing is
// written.
void GoodsUpkeepArea::unitClicked(int unit) {
  const auto text = goods::DosageText(Edit42->text(), Edit43->text(), goods::DosageUnit(unit));
  if (const auto* refusal = std::get_if<goods::DosageRefusal>(&text)) {
    common::ShowMessage(form_, refusal->message);
    return;
  }
  const QString instruction = std::get<QString>(text);
  db::Dataset* ds = form_->ADOQuery1;
  if (CheckBox2->isChecked()) {
    common::Guarded(form_, [&] {
      goods::ApplyDosageToMarked(*conn_, instruction);
      form_->runSearch(goods::GoodsWithoutDosage(conn_->dialect()));
    });
    return;
  }
  if (!ds->isOpen() || ds->recNo() < 0) return;
  const QString cod5 = ds->text(QStringLiteral("COD5"));
  // A row with a blank COD5 ends the click quietly, with the two entry fields kept.
  if (cod5.trimmed().isEmpty()) return;
  // Read before the search below replaces the rows of the dataset, because DrugsAfter needs the
  // item that was current at the click.
  const qint64 cod1 = ds->value(QStringLiteral("COD1")).toLongLong();
  common::Guarded(form_, [&] {
    goods::ApplyDosageToGeneric(*conn_, cod5, instruction);
    // Reached only if the write did not throw, so after an error the entries are still there for
    // another try.
    Edit43->clear();
    Edit42->clear();
    // On to the drugs after this one.
    form_->runSearch(goods::DrugsAfter(cod1, QStringLiteral("دارو")));
  });
}

// ---------------------------------------------------------------------------------------
// National list

void GoodsUpkeepArea::buildNationalPanels() {
  Panel13 = panel(form_, "Panel13");
  auto* v = new QVBoxLayout(Panel13);
  // The national list has its own dataset, so searching it leaves the goods list and its current
  // row alone.
  ADOQuery23 = new db::Dataset(conn_, this);
  ADOQuery23->setObjectName(QStringLiteral("ADOQuery23"));
  ADOQuery23->setKeyTable(QStringLiteral("IRX"), QStringLiteral("ID"));
  DBGrid3 = new common::DBGrid(Panel13);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  // DBGrid3, and DBGrid5 further down, show the same ADOQuery1 as the screen's main grid. Moving
  // the row or searching in one of them changes what the others show.
  DBGrid3->setDataSource(form_->ADOQuery1, {{"COD1", "کدکامپيوتر", 60}, {"NAME1", "نام ژنريک کالا", 200},
                                            {"COD5", "کد ژنريک", 60}, {"BARCOD10", "RxCode", 100},
                                            {"BARCOD9", "IRC", 120}});
  DBGrid4 = new common::DBGrid(Panel13);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  QVector<common::GridColumn> irx;
  for (const char* c : {"ID", "IRC", "RxCode", "GenericCode", "FullEnBrandName", "PackageCount", "ConsumerPrice",
                        "FaName", "NationalId", "a1", "a2", "a3", "b1", "b2", "b3"})
    irx.append({QLatin1String(c), QLatin1String(c), 80});
  DBGrid4->setDataSource(ADOQuery23, irx);
  auto* grids = new QHBoxLayout;
  grids->addWidget(DBGrid3, 1);
  grids->addWidget(DBGrid4, 1);
  v->addLayout(grids, 1);
  Edit35 = field(Panel13, "Edit35");
  // Button54Click passes this field's text to ResetNationalCodes; it is a dash until the operator
  // types something else.
  Edit35->setText(QStringLiteral("-"));
  Edit36 = field(Panel13, "Edit36");
  Edit36->setReadOnly(true);
  Edit37 = field(Panel13, "Edit37");
  Edit39 = field(Panel13, "Edit39");
  Edit49 = field(Panel13, "Edit49");
  Button55 = button(Panel13, "Button55", QStringLiteral("انتقال"));
  Button54 = button(Panel13, "Button54", QStringLiteral("--"));
  Button56 = button(Panel13, "Button56", QStringLiteral("تعداد IRX"));
  Button57 = button(Panel13, "Button57", QStringLiteral("تعداد بدون IRX"));
  Button62 = button(Panel13, "Button62", QStringLiteral("IRX"));
  Button58 = button(Panel13, "Button58", QStringLiteral("جستجوي کد -IRX  IRX"));
  Button65 = button(Panel13, "Button65", QStringLiteral("جستجوي کد -IRX  ژنريک"));
  Button59 = button(Panel13, "Button59", QStringLiteral("جستجوي کد ژنريک   D"));
  Button63 = button(Panel13, "Button63", QStringLiteral("جستجوي IRXريک  D"));
  Button72 = button(Panel13, "Button72", QStringLiteral("تعداد برحسب شرط بيمه"));
  Button60 = button(Panel13, "Button60", QStringLiteral("بازگشت"));
  auto* row1 = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button55), static_cast<QWidget*>(Button54), static_cast<QWidget*>(Edit35),
                     static_cast<QWidget*>(Button56), static_cast<QWidget*>(Button57), static_cast<QWidget*>(Button62),
                     static_cast<QWidget*>(Edit36), static_cast<QWidget*>(Button60)})
    row1->addWidget(w);
  auto* row2 = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button58), static_cast<QWidget*>(Button65), static_cast<QWidget*>(Button59),
                     static_cast<QWidget*>(Button63), static_cast<QWidget*>(Button72)})
    row2->addWidget(w);
  auto* row3 = new QHBoxLayout;
  const std::pair<QString, QLineEdit*> searches[] = {{QStringLiteral("نام کالا"), Edit37},
                                                     {QStringLiteral("نام تجاري IRX"), Edit39},
                                                     {QStringLiteral("a1"), Edit49}};
  for (const auto& [caption, e] : searches) {
    row3->addWidget(new QLabel(caption, Panel13));
    row3->addWidget(e);
  }
  v->addLayout(row1);
  v->addLayout(row2);
  v->addLayout(row3);

  Panel14 = panel(form_, "Panel14");
  auto* v14 = new QVBoxLayout(Panel14);
  DBGrid5 = new common::DBGrid(Panel14);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
  DBGrid5->setDataSource(form_->ADOQuery1, {{"COD1", "کدکامپيوتر", 60}, {"NAME1", "نام ژنريک کالا", 200},
                                            {"ARTICL", "شرط تعهد بيمه", 120}, {"GROHKA", "گروه کالا", 120}});
  v14->addWidget(DBGrid5, 1);
  Edit50 = field(Panel14, "Edit50");
  Edit50->setReadOnly(true);
  Button66 = button(Panel14, "Button66", QStringLiteral("نمايش بيمه اي"));
  Button67 = button(Panel14, "Button67", QStringLiteral("-"));
  Button67->hide();  // does nothing
  Button68 = button(Panel14, "Button68", QStringLiteral("نمايش غير بيمه اي  وغير آريشي"));
  Button69 = button(Panel14, "Button69", QStringLiteral("نمايش غير بيمه اي تجهيزات پزشکي"));
  Button70 = button(Panel14, "Button70", QStringLiteral("نمايش موجودي داروخانه7"));
  Button71 = button(Panel14, "Button71", QStringLiteral("بازگشت"));
  auto* h14 = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button66), static_cast<QWidget*>(Button67), static_cast<QWidget*>(Button68),
                     static_cast<QWidget*>(Button69), static_cast<QWidget*>(Button70), static_cast<QWidget*>(Edit50),
                     static_cast<QWidget*>(Button71)})
    h14->addWidget(w);
  v14->addLayout(h14);

  // These three helpers are locals of this method, so the connections below capture them by value;
  // a reference would dangle once the method returns. A null target means the list is shown
  // without a count.
  auto goodsThenCount = [this](const goods::GoodsStatement& s, QLineEdit* into) {
    form_->runSearch(s);
    if (into) countInto(into);
  };
  auto listThenCount = [this](const goods::GoodsStatement& s, bool count) {
    common::Guarded(form_, [&] {
      // The dataset is closed before it takes the new statement and opened again afterwards.
      // Without a count, as in the brand search, Edit36 keeps the number from an earlier action.
      ADOQuery23->close();
      s.applyTo(*ADOQuery23);
      ADOQuery23->open();
      if (count) Edit36->setText(QString::number(ADOQuery23->recordCount()));
    });
  };
  // Gives the column's text in the current row, or an empty text when the dataset is closed or has
  // no row; the search that asked for it then still runs, with that empty text.
  auto current = [this](db::Dataset* ds, const char* column) {
    return ds->isOpen() && ds->recNo() >= 0 ? ds->text(QLatin1String(column)) : QString();
  };
  connect(Button55, &QPushButton::clicked, this, &GoodsUpkeepArea::Button55Click);
  connect(Button54, &QPushButton::clicked, this, &GoodsUpkeepArea::Button54Click);
  connect(Button56, &QPushButton::clicked, this, [=, this] { goodsThenCount(goods::NationalCoded(true), Edit36); });
  connect(Button57, &QPushButton::clicked, this, [=, this] { goodsThenCount(goods::NationalCoded(false), Edit36); });
  connect(Button62, &QPushButton::clicked, this, [=] { listThenCount(goods::NationalListAll(), true); });
  // Button58 and Button65 go from the current goods row to the national list, Button59 and
  // Button63 the other way. BARCOD10 is paired with RxCode and COD5 with GenericCode: with COD5 at
  // 123, Button65 searches GenericCode for 123.
  connect(Button58, &QPushButton::clicked, this, [=, this] {
    listThenCount(goods::NationalListBy(QStringLiteral("RxCode"), current(form_->ADOQuery1, "BARCOD10")), true);
  });
  connect(Button65, &QPushButton::clicked, this, [=, this] {
    listThenCount(goods::NationalListBy(QStringLiteral("GenericCode"), current(form_->ADOQuery1, "COD5")), true);
  });
  connect(Button59, &QPushButton::clicked, this, [=, this] {
    goodsThenCount(goods::GoodsByColumn(QStringLiteral("COD5"), current(ADOQuery23, "GenericCode")), Edit36);
  });
  connect(Button63, &QPushButton::clicked, this, [=, this] {
    goodsThenCount(goods::GoodsByColumn(QStringLiteral("BARCOD10"), current(ADOQuery23, "RxCode")), nullptr);
  });
  // Unlike Edit45, this field also searches when it is emptied, with a filter whose name is empty.
  connect(Edit37, &QLineEdit::textChanged, this, [=, this](const QString& t) {
    goods::GoodsFilter f;
    f.name1 = t;
    goodsThenCount(goods::CombinedSearch(conn_->dialect(), f), nullptr);
  });
  connect(Edit39, &QLineEdit::textChanged, this,
          [=, this](const QString& t) { listThenCount(goods::NationalListByBrand(conn_->dialect(), t), false); });
  connect(Edit49, &QLineEdit::textChanged, this,
          [=](const QString& t) { listThenCount(goods::NationalListBy(QStringLiteral("a1"), t), true); });
  connect(Button72, &QPushButton::clicked, this, [this] { show(Panel14, Button66); });
  connect(Button60, &QPushButton::clicked, Panel13, &QWidget::hide);
  const std::pair<QPushButton*, int> lists[] = {{Button66, 0}, {Button68, 1}, {Button69, 2}, {Button70, 3}};
  // The number paired with each button selects the list in ConditionCountList, and the rows found
  // are counted into Edit50. A new button needs a number that function knows.
  for (const auto& [b, which] : lists) {
    const int w = which;
    connect(b, &QPushButton::clicked, this, [=, this] { goodsThenCount(goods::ConditionCountList(w), Edit50); });
  }
  connect(Button71, &QPushButton::clicked, Panel14, &QWidget::hide);
}

void GoodsUpkeepArea::Button55Click() {
  askFirst(form_, QStringLiteral("کدهاي فهرست ملي به کالاهاي بدون کد داده شود؟"), common::DefaultAnswer::Yes, [this] {
    common::Guarded(form_, [&] {
      // Edit36 receives the number MatchNationalList returned, not the length of the list that
      // follows, which also holds goods coded earlier.
      Edit36->setText(QString::number(goods::MatchNationalList(*conn_)));
      form_->runSearch(goods::NationalCoded(true));
    });
  });
}

void GoodsUpkeepArea::Button54Click() {
  askFirst(form_, QStringLiteral("کدهاي فهرست ملي همه کالاها پاک شود؟"), common::DefaultAnswer::No, [this] {
    common::Guarded(form_, [&] {
      // Edit35 is read when the question is answered, not when the button is clicked.
      goods::ResetNationalCodes(*conn_, Edit35->text());
      form_->runSearch(goods::AllGoods());
    });
  });
}

// ---------------------------------------------------------------------------------------
// Stock-taking

db::Dataset* GoodsUpkeepArea::stockListHeader() {
  // Reads the current user's DPRIN1 rows afresh at each call: the old binding is cleared, and the
  // user id is taken from the session at that moment. The caller gets the open dataset but does
  // not own it, and the next call closes and reopens the same one.
  ADOQuery2->close();
  ADOQuery2->clearBindings();
  ADOQuery2->bind(QStringLiteral(":u"), common::Session().userId);
  ADOQuery2->open();
  return ADOQuery2;
}

void GoodsUpkeepArea::buildStockTaking() {
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
  ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"DPRIN1\" WHERE \"OPRUID\" = :u"));
  // Panel4 must already have a vertical layout, because the box is added to it below without a
  // check.
  auto* v = qobject_cast<QVBoxLayout*>(form_->Panel4->layout());
  auto* box = new QFrame(form_->Panel4);
  // Two rows without margins: the reports panel shares the window with the entry fields.
  auto* g = new QVBoxLayout(box);
  g->setContentsMargins(0, 0, 0, 0);
  // The instruction wraps within the panel's width: the panel lies over the list, as
  // wide as the list is.
  auto* instruction = new QLabel(QStringLiteral("قبل ازشمارش کالا تکمه  /صفرکردن موجودي انبارگرداني/راکليک کنيد سپس "
                                                "تکمه/ذخيره موجودي قبل ازانبارداري/را "
                                                "کليک کنيد بعد ازشمارش کالا تکمه/ذخيره موجودي بعد ازانبارداري/راکليک کليک کنيد"),
                                 box);
  instruction->setWordWrap(true);
  g->addWidget(instruction);
  Button38 = button(box, "Button38", QStringLiteral("صفرکردن موجودي انبارگرداني"));
  Button36 = button(box, "Button36", QStringLiteral("ذخيره موجودي قبل ازانبارداري"));
  Button37 = button(box, "Button37", QStringLiteral("ذخيره موجودي بعد ازانبارداري"));
  Button39 = button(box, "Button39", QStringLiteral("گزارش انبارداري"));
  Label94 = new QLabel(QStringLiteral("ابتد اطلاعات اوليه حذف کنيد"), box);
  Label94->setObjectName(QStringLiteral("Label94"));
  Label94->hide();
  ProgressBar2 = new QProgressBar(box);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  ProgressBar2->hide();
  auto* h = new QHBoxLayout;
  for (QPushButton* b : {Button38, Button36, Button37, Button39}) h->addWidget(b);
  h->addWidget(Label94);
  g->addLayout(h);
  v->addWidget(box);

  // The three buttons are steps of one stock-taking, in the order the instruction gives: Button38
  // empties the earlier figures, Button36 stores the stock before the count and Button37 the stock
  // after it.
  connect(Button38, &QPushButton::clicked, this, [this] {
    Label94->hide();
    askFirst(form_, QStringLiteral("موجودي انبارگرداني پيشين پاک شود؟"), common::DefaultAnswer::No,
             [this] { common::Guarded(form_, [&] { goods::EmptyStockTaking(*conn_); }); });
  });
  connect(Button36, &QPushButton::clicked, this, [this] {
    common::Guarded(form_, [&] {
      form_->runSearch(goods::UsableGoods());
      // When earlier figures are still there, Label94 tells the operator to remove them first. It
      // stays visible until Button38 or Button37 is clicked.
      if (goods::TakeStockBefore(*conn_) == goods::BeforeStatus::kNotEmpty) Label94->show();
    });
  });
  connect(Button37, &QPushButton::clicked, this, [this] {
    Label94->hide();
    common::Guarded(form_, [&] { goods::TakeStockAfter(*conn_); });
  });
  connect(Button39, &QPushButton::clicked, this, [this] { form_->StockReportClick(QStringLiteral("YYY")); });
}

// ---------------------------------------------------------------------------------------
// Deletion

void GoodsUpkeepArea::askDeletion() {
  // Enter, Esc and the window closed any other way answer "خير".
  common::AskYesNo(
      form_, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No, [this] { deleteCurrentItem(); },
      [this] { form_->Edit3->setFocus(); }, QStringLiteral("Form3"));
}

// Deletes the current row and treats the outcomes differently. After a deletion, or when the item
// was not found, the fields are emptied and the list is read again; a row changed elsewhere is
// reported first and then reread; any other refusal is only reported, with the list left as it is.
void GoodsUpkeepArea::deleteCurrentItem() {
  db::Dataset* ds = form_->ADOQuery1;
  // Captures by value because the message window may call it after this method has returned. It
  // shows all goods again with the last one current.
  const auto reread = [this, ds] {
    common::Guarded(form_, [&] {
      form_->Edit3->setFocus();
      form_->runSearch(goods::AllGoods());
      ds->last();
    });
  };
  goods::DeleteGoodsResult r;
  // Tells a deletion that was attempted from a click with no current row, where r holds only its
  // initial values and must not be judged.
  bool tried = false;
  // When Guarded returns false the method ends here, with the typed fields and the list untouched.
  if (!common::Guarded(form_, [&] {
        if (!ds->isOpen() || ds->recNo() < 0) return;
        // The goods row as the list shows it: deleted only while it still holds that.
        r = goods::DeleteGoodsItem(*conn_, ds->value(QStringLiteral("COD1")).toLongLong(), ds->listedRow());
        tried = true;
      }))
    return;
  if (tried && r.status == goods::DeleteGoodsStatus::kChangedElsewhere) {
    // The list is read again once the operator has read why nothing was deleted.
    common::ShowMessage(form_, r.message, QStringLiteral("ادامه"), reread);
    return;
  }
  // Not found is handled like deleted: either way the row in the list is out of date, and
  // rereading removes it.
  if (tried && r.status != goods::DeleteGoodsStatus::kDeleted && r.status != goods::DeleteGoodsStatus::kNotFound) {
    common::ShowMessage(form_, r.message);
    return;
  }
  // Without a current row nothing was attempted, so what is typed in the fields stays, although
  // the list is still read again.
  if (tried) form_->Button2Click();  // empty the entry and search fields
  reread();
}
