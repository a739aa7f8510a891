// The line entry of the dispensing screen: its controls, the keys of the count field and
// the add button, the line checks, the add button itself with the steps that follow a
// line (the surplus of a split, the companion goods, the reset of the line fields, the
// physician's rial ceiling) and the two ceiling dialogs.  The rules live in
// dispensing/core (line_checks, line_store, line_ceilings, line_followups); the handlers
// here carry the fields' texts to them and carry out what they decide.
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <utility>

#include "common/core/session.h"
#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "db/connection.h"
#include "dispensing/core/claimed_lines.h"
#include "dispensing/core/coverage_rules.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_ceilings.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

namespace {
using namespace tform29controls;

const QColor kDeletionColour(248, 14, 14);
const QColor kBarcodeFocus(244, 239, 138);
const QColor kBarcodeIdle(228, 241, 224);

// Forwards the events of the line entry's controls to the screen.  Installed after the
// screen's own filter, so it sees them first.
class LineEntryFilter : public QObject {
 public:
  explicit LineEntryFilter(TForm29* form) : QObject(form->fieldHandlers()), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return form_->lineEntryEvent(watched, event); }

 private:
  TForm29* form_;
};

// The lines grid's font colours: non-insured and similar-drug lines.
class LinesGridColours : public QStyledItemDelegate {
 public:
  explicit LinesGridColours(TForm29* form) : QStyledItemDelegate(form), form_(form) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor c = form_->linesGridColour(index.row());
    if (!c.isValid()) return;
    option->palette.setColor(QPalette::Text, c);
    // Selected, the row keeps its mark and stays readable: its colour darkened on a pale
    // tint of it, never blue text on the blue selection.
    option->palette.setColor(QPalette::HighlightedText, c.darker(170));
    option->palette.setColor(QPalette::Highlight, QColor(255 - (255 - c.red()) / 5, 255 - (255 - c.green()) / 5,
                                                         255 - (255 - c.blue()) / 5));
  }

 private:
  TForm29* form_;
};

void colour(QWidget* w, const QColor& background) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  w->setPalette(p);
}




common::DBEdit* dbEdit(QWidget* parent, const char* name, db::Dataset* ds, const char* column) {
  auto* e = new common::DBEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setDataSource(ds, QLatin1String(column));
  return e;
}

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

void setIfChanged(QLineEdit* e, const QString& t) {
  if (e->text() != t) e->setText(t);
}

// The six sale types for which "بيمه" does nothing.
bool insureRefused(const QString& saleType) {
  namespace st = dispensing::sale_type;
  static const QStringList t = {st::kHealthEmployeesSpecial, st::kHealthSelfEmployedSpecial,
                                st::kHealthOthersSpecial,    st::kHealthRuralSpecial,
                                st::kReliefOrdinary,         st::kReliefSpecial};
  return t.contains(saleType);
}

}  // namespace

// ---- Controls and wiring.

void TForm29::wireLineEntry() {
  ADOQuery3 = new db::Dataset(conn_, this);
  ADOQuery3->setKeyTable(QStringLiteral("C"), QStringLiteral("RID"));
  ADOQuery68 = new db::Dataset(conn_, this);
  ADOQuery69 = new db::Dataset(conn_, this);

  // Barcode strip over the search row.
  Panel13 = panel(this, "Panel13", true);
  Edit194 = field(Panel13, "Edit194");
  Button17 = button(Panel13, "Button17", QStringLiteral("F12 بدون بارکد"));
  Edit264 = field(Panel13, "Edit264", true);
  Edit264->setText(QStringLiteral("F8 فروش واحد"));
  Edit265 = field(Panel13, "Edit265", true);
  Edit265->setText(QStringLiteral("F8 فروش تعداد    "));
  DBEdit283 = dbEdit(Panel13, "DBEdit283", ADOQuery1, "COD5");
  DBEdit284 = dbEdit(Panel13, "DBEdit284", ADOQuery1, "ARTICL");
  DBEdit284->hide();
  auto* strip = new QHBoxLayout(Panel13);
  for (QWidget* w : {static_cast<QWidget*>(Edit194), static_cast<QWidget*>(Edit264), static_cast<QWidget*>(Edit265),
                     static_cast<QWidget*>(DBEdit283), static_cast<QWidget*>(Button17)})
    strip->addWidget(w);
  strip->addStretch();

  // Search-row tools.
  Button5 = button(Panel1, "Button5", QStringLiteral("F12 بارکد"));
  Button113 = button(Panel1, "Button113", QStringLiteral("تعدادتبادل"));
  Button99 = button(Panel1, "Button99", QStringLiteral("پيش فرض"));
  Button97 = button(Panel1, "Button97", QStringLiteral("F7 مشابه"));

  // Hidden work fields.
  const std::pair<QLineEdit**, const char*> work[] = {{&Edit219, "Edit219"}, {&Edit376, "Edit376"},
                                                      {&Edit24, "Edit24"},   {&Edit71, "Edit71"},
                                                      {&Edit243, "Edit243"}, {&Edit371, "Edit371"}};
  for (const auto& [e, name] : work) *e = field(Panel72, name, true);
  for (QLineEdit* e : {Edit376, Edit243, Edit371}) e->setText(QStringLiteral("0"));
  Edit254 = field(Panel72, "Edit254", true);
  Edit255 = field(Panel72, "Edit255", true);
  Edit256 = field(Panel72, "Edit256", true);

  // Count-edit panel.
  Button106 = button(Panel5, "Button106", QStringLiteral("F11 ويرايش تعداد"));
  Button145 = button(Panel5, "Button145", QStringLiteral("!"));
  Panel61 = panel(this, "Panel61", true);
  DBGrid17 = new common::DBGrid(Panel61);
  DBGrid17->setObjectName(QStringLiteral("DBGrid17"));
  DBGrid17->setDataSource(ADOQuery3, {{"RADEF", QStringLiteral("رديف")},
                                      {"NAME1", QStringLiteral("نام تجاري کالا")},
                                      {"NAMBER", QStringLiteral("تعداد")},
                                      {"SALE1", QString()}});
  DBEdit329 = dbEdit(Panel61, "DBEdit329", ADOQuery3, "NAME1");
  DBEdit330 = dbEdit(Panel61, "DBEdit330", ADOQuery3, "COD1");
  DBEdit331 = dbEdit(Panel61, "DBEdit331", ADOQuery3, "NAMBER");
  DBEdit376 = dbEdit(Panel61, "DBEdit376", ADOQuery3, "SALE1");
  Edit286 = field(Panel61, "Edit286");
  Edit372 = field(Panel61, "Edit372");
  Button105 = button(Panel61, "Button105", QStringLiteral("ثبت ويرايش تعداد"));
  Button114 = button(Panel61, "Button114", QStringLiteral("F1 ثبت جابجائي "));
  Button107 = button(Panel61, "Button107", QStringLiteral("F9 انصراف"));
  // The row that moves the last line to another line number.
  Panel67 = new QFrame(Panel61);
  Panel67->setObjectName(QStringLiteral("Panel67"));
  Edit343 = field(Panel67, "Edit343");
  Edit343->setReadOnly(true);
  Edit344 = field(Panel67, "Edit344");
  // A line number: digits only (Latin, Persian or Arabic-Indic).
  Edit344->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]{0,4}")), Edit344));
  Button128 = button(Panel67, "Button128", QStringLiteral("آخرين رديف به رديف مقابل منتقل گردد"));
  {
    auto* row = new QHBoxLayout(Panel67);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Edit343);
    row->addWidget(Button128);
    row->addWidget(Edit344);
    row->addStretch();
  }
  {
    auto* g = new QGridLayout(Panel61);
    g->addWidget(DBGrid17, 0, 0, 1, 4);
    g->addWidget(DBEdit329, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("تعدادثبت شده:"), Panel61), 2, 0);
    g->addWidget(DBEdit331, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("قيمت بيمه اي قيل:"), Panel61), 2, 2);
    g->addWidget(DBEdit376, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("تعدادجديد:"), Panel61), 3, 0);
    g->addWidget(Edit286, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("قيمت بيمه جديد:"), Panel61), 3, 2);
    g->addWidget(Edit372, 3, 3);
    g->addWidget(Button105, 4, 0);
    g->addWidget(Button114, 4, 1);
    g->addWidget(Button107, 4, 2);
    g->addWidget(Panel67, 5, 0, 1, 4);
    DBEdit330->hide();
  }

  // Template panel.
  Panel59 = panel(this, "Panel59", true);
  DBGrid15 = new common::DBGrid(Panel59);
  DBGrid15->setObjectName(QStringLiteral("DBGrid15"));
  DBGrid15->setDataSource(ADOQuery68);
  DBGrid16 = new common::DBGrid(Panel59);
  DBGrid16->setObjectName(QStringLiteral("DBGrid16"));
  DBGrid16->setDataSource(ADOQuery69);
  Button102 = button(Panel59, "Button102", QStringLiteral("بازگشت"));
  Button103 = button(Panel59, "Button103", QStringLiteral("حذف کددارو"));
  Button104 = button(Panel59, "Button104", QStringLiteral("حذف نسخه"));
  Panel60 = new QFrame(Panel59);
  Panel60->setObjectName(QStringLiteral("Panel60"));
  Panel60->setStyleSheet(QStringLiteral("QFrame#Panel60 { background: rgb(128, 0, 128); }"));
  Edit282 = field(Panel60, "Edit282");
  Edit283 = field(Panel60, "Edit283");
  Edit284 = field(Panel60, "Edit284");
  Button100 = button(Panel60, "Button100", QStringLiteral("ثبت نام نسخه"));
  Button101 = button(Panel60, "Button101", QStringLiteral("ثبت کد کامپيوتردارو"));
  {
    auto* g = new QGridLayout(Panel60);
    g->addWidget(new QLabel(QStringLiteral("نام نسخه"), Panel60), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("کد کامپيوتردارو"), Panel60), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("تعداد"), Panel60), 0, 2);
    g->addWidget(Edit282, 1, 0);
    g->addWidget(Edit283, 1, 1);
    g->addWidget(Edit284, 1, 2);
    g->addWidget(Button100, 2, 0);
    g->addWidget(Button101, 2, 1);
    auto* v = new QGridLayout(Panel59);
    v->addWidget(DBGrid15, 0, 0);
    v->addWidget(DBGrid16, 0, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(Button102);
    h->addWidget(Button103);
    h->addWidget(Button104);
    v->addLayout(h, 1, 0, 1, 2);
    v->addWidget(Panel60, 2, 0, 1, 2);
  }

  CreateLineDialogs(parentWidget());
  connect(this, &QObject::destroyed, [] { DestroyLineDialogs(); });

  // Handlers.
  auto* filter = new LineEntryFilter(this);
  for (QObject* o : {static_cast<QObject*>(MaskEdit3), static_cast<QObject*>(Button4), static_cast<QObject*>(Button31),
                     static_cast<QObject*>(Edit194), static_cast<QObject*>(Edit264), static_cast<QObject*>(Edit265),
                     static_cast<QObject*>(Edit286), static_cast<QObject*>(Edit372), static_cast<QObject*>(DBGrid17),
                     static_cast<QObject*>(DBGrid2),
                     static_cast<QObject*>(DBGrid15), static_cast<QObject*>(Edit307), static_cast<QObject*>(Edit310),
                     static_cast<QObject*>(ComboBox8), static_cast<QObject*>(Edit55), static_cast<QObject*>(Edit56)})
    o->installEventFilter(filter);
  connect(Button4, &QPushButton::clicked, this, &TForm29::Button4Click);
  // "بيمه" and "آزاد" add the line after their override.
  disconnect(Button31, &QPushButton::clicked, this, nullptr);
  disconnect(Button73, &QPushButton::clicked, this, nullptr);
  connect(Button31, &QPushButton::clicked, this, &TForm29::insureAndAdd);
  connect(Button73, &QPushButton::clicked, this, &TForm29::freeAndAdd);
  connect(MaskEdit3, &QLineEdit::textChanged, this, &TForm29::MaskEdit3Change);
  connect(DBEdit346, &QLineEdit::textChanged, this, [this](const QString& t) { Edit314->setText(t); });
  connect(DBEdit284, &QLineEdit::textChanged, this, [this](const QString& t) {
    QPalette p = DBEdit283->palette();
    p.setColor(QPalette::Text, t == dispensing::kInsured ? QColor(Qt::black) : QColor(184, 33, 71));
    DBEdit283->setPalette(p);
  });
  connect(Button5, &QPushButton::clicked, this, &TForm29::Button5Click);
  connect(Button17, &QPushButton::clicked, this, &TForm29::Button17Click);
  connect(Button113, &QPushButton::clicked, this, &TForm29::Button113Click);
  connect(Button97, &QPushButton::clicked, this, &TForm29::Button97Click);
  connect(Button145, &QPushButton::clicked, this, &TForm29::Button145Click);
  connect(Button106, &QPushButton::clicked, this, &TForm29::Button106Click);
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TForm29::Button106Click);
  connect(DBGrid17, &QAbstractItemView::doubleClicked, this, [this] { Edit286->setFocus(); });
  connect(Button105, &QPushButton::clicked, this, &TForm29::Button105Click);
  connect(Button114, &QPushButton::clicked, this, &TForm29::Button114Click);
  connect(Button107, &QPushButton::clicked, this, &TForm29::Button107Click);
  connect(Button128, &QPushButton::clicked, this, &TForm29::Button128Click);
  common::OnEnter(Edit344, [this] { Button128Click(); });
  connect(Button99, &QPushButton::clicked, this, &TForm29::Button99Click);
  connect(ADOQuery68, &db::Dataset::currentChanged, this, &TForm29::DataSource69DataChange);
  connect(DBGrid15, &QAbstractItemView::doubleClicked, this, &TForm29::enterTemplate);
  connect(Button100, &QPushButton::clicked, this, &TForm29::Button100Click);
  connect(Button101, &QPushButton::clicked, this, &TForm29::Button101Click);
  connect(Button102, &QPushButton::clicked, this, &TForm29::Button102Click);
  connect(Button103, &QPushButton::clicked, this, &TForm29::Button103Click);
  connect(Button104, &QPushButton::clicked, this, &TForm29::Button104Click);
  connect(Edit307, &QLineEdit::textChanged, this, [this] { priceSearch(Edit307); });
  connect(Edit310, &QLineEdit::textChanged, this, [this] { priceSearch(Edit310); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
    // The focus leaving the template panel closes it (not while a template is entered).
    if (Panel59->isHidden() || lineState.templateRunning || !from || !Panel59->isAncestorOf(from)) return;
    if (to && to->window() == this && !Panel59->isAncestorOf(to)) Button102Click();
  });
  DBGrid2->setItemDelegate(new LinesGridColours(this));
  connect(Edit47, &QLineEdit::textChanged, DBGrid2->viewport(), [this] { DBGrid2->viewport()->update(); });
  colour(Edit194, kBarcodeIdle);
  selectBarcodeMode(true);
}

QColor TForm29::linesGridColour(int row) const {
  db::Dataset* ds = ADOQuery24;
  if (!ds->isOpen() || row < 0 || row >= ds->fetchedCount()) return {};
  auto text = [&](const char* column) {
    const int c = ds->fieldIndex(QLatin1String(column));
    return c < 0 ? QString() : db::Dataset::displayText(ds->valueAt(row, c));
  };
  switch (dispensing::LinesGridColour(Edit47->text(), text("ARTICL"), text("MOSHAB"))) {
    case dispensing::LineColour::NonInsured:
      return QColor(170, 0, 0);
    case dispensing::LineColour::Similar:
      return QColor(0, 128, 255);
    case dispensing::LineColour::Plain:
      break;
  }
  return {};
}

bool TForm29::lineEntryEvent(QObject* w, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type == QEvent::FocusOut && w == Button4) {
    Button4->setEnabled(false);
    return false;
  }
  if (w == Edit194 && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    colour(Edit194, type == QEvent::FocusIn ? kBarcodeFocus : kBarcodeIdle);
    return false;
  }
  if ((w == Edit307 || w == Edit310) && type == QEvent::FocusIn) {
    Panel71->hide();
    colour(static_cast<QWidget*>(w), common::kFocusColour);
    return false;
  }
  if ((w == Edit307 || w == Edit310) && type == QEvent::FocusOut) {
    colour(static_cast<QWidget*>(w), QColor(228, 241, 224));
    return false;
  }
  if ((w == Edit264 || w == Edit265) && type == QEvent::MouseButtonPress) {
    selectBarcodeMode(w == Edit264);
    return false;
  }
  if ((w == Edit55 || w == Edit56) && type == QEvent::MouseButtonPress) {
    // A click puts the stock hint away.
    static_cast<QWidget*>(w)->hide();
    return true;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const bool press = type == QEvent::KeyPress;

  if (w == Edit307 || w == Edit310) {
    if (!DBEdit2->text().isEmpty() && k->key() == Qt::Key_Down && press) {
      ADOQuery1->next();
      return true;
    }
    if (!DBEdit2->text().isEmpty() && k->key() == Qt::Key_Up && !press) {
      ADOQuery1->prior();
      return true;
    }
    if (!press) return false;
    if (k->key() == Qt::Key_Escape) {
      DBGrid1->setFocus();
      return true;
    }
    if (isEnter(k)) {
      MaskEdit3->setFocus();
      return true;
    }
    return false;
  }
  if (!press) return false;

  if (w == MaskEdit3) {
    if (k->key() == Qt::Key_Escape) {
      repaint();
      return false;
    }
    if (MaskEdit3->text().isEmpty()) return false;
    if (isEnter(k)) {
      countFieldEnter();
      return true;
    }
    const QString t = k->text();
    if (!t.isEmpty() && !dispensing::CountKeyAccepted(t.at(0))) {
      // A minus is told, not dropped.
      if (common::IsMinusSign(t.at(0))) common::ShowMessage(this, common::MinusRefusal(QStringLiteral("تعداد")));
      return true;
    }
    Edit336->clear();
    return false;
  }
  if (w == ComboBox8 && isEnter(k)) {
    MaskEdit3->setFocus();
    return true;
  }
  if (w == Button4 && k->key() == Qt::Key_Escape) {
    focusAfterLine();
    return true;
  }
  if (w == Button31 && k->key() == Qt::Key_Escape) {
    MaskEdit3->setFocus();
    return true;
  }
  if (w == Edit194 && isEnter(k)) {
    scanBarcode();
    return true;
  }
  if ((w == Edit286 || w == Edit372) && isEnter(k)) {
    Button105Click();
    return true;
  }
  if (w == DBGrid17 && isEnter(k)) {
    Edit286->setFocus();
    return true;
  }
  if (w == DBGrid2 && isEnter(k)) {
    Button106Click();
    return true;
  }
  if (w == DBGrid15 && isEnter(k)) {
    enterTemplate();
    return true;
  }
  return false;
}

// ---- The line being entered.

dispensing::LineChain& TForm29::line() {
  if (!line_) line_.emplace();
  return *line_;
}

void TForm29::dropLine() {
  line_.reset();
  // A price question asked for the line goes with it.
  endApprovedPriceQuestion();
}

// ---- Small helpers.

bool TForm29::deletionModeOn() const {
  return DBEdit10 && DBEdit10->palette().color(QPalette::Base) == kDeletionColour;
}

dispensing::LineOwner TForm29::lineOwner() const {
  const QString name = Edit8->text().isEmpty() ? common::Session().operatorName : Edit8->text();
  return {common::Session().userId, name};
}

void TForm29::enterCount() {
  const bool had = MaskEdit3->hasFocus();
  if (!had && MaskEdit3->isEnabled()) MaskEdit3->setFocus();
  if (had || !MaskEdit3->hasFocus()) MaskEdit3Enter();
}

bool TForm29::leaveCount() {
  const bool had = MaskEdit3->hasFocus();
  Button4->setEnabled(true);
  if (had) Button4->setFocus();
  if (!had || MaskEdit3->hasFocus()) return MaskEdit3Exit();
  return !line().pricingFailed();
}

void TForm29::focusAfterLine() {
  if (!Panel13->isHidden()) Edit194->setFocus();
  else if (CheckBox5->isChecked()) Edit2->setFocus();
  else if (CheckBox6->isChecked()) Edit6->setFocus();
  else Edit7->setFocus();
}

dispensing::LineDraft TForm29::lineDraft() const {
  dispensing::LineDraft d;
  d.cod1 = DBEdit1->text();
  d.name1 = DBEdit2->text();
  d.name3 = DBEdit13->text();
  d.form = DBEdit3->text();
  d.doz = DBEdit4->text();
  d.grohka = DBEdit50->text();
  d.sale1 = line_ ? line_->approvedPrice(DBEdit51->text()) : DBEdit51->text();
  d.shownApproved = DBEdit64->text();
  d.goodsCondition = DBEdit52->text();
  d.cod5 = DBEdit270->text();
  const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  d.barcod9 = row ? ADOQuery1->text(QStringLiteral("BARCOD9")) : QString();
  d.saleType = Edit47->text();
  d.count = MaskEdit3->text();
  d.unitPrice = Edit70->text();
  d.lineTotal = Edit19->text();
  d.similarAmount = Edit10->text();
  d.approvedTotal = Edit27->text();
  d.mark = Edit66->text();
  d.orgShare = Edit46->text();
  d.insuredShare = Edit57->text();
  d.priceDifference = Edit26->text();
  d.requestedCount = Edit218->text();
  d.k3 = Edit217->text();
  d.similarKey = Edit339->text().toInt() >= 1;
  d.trackingCode = TrackingCode;
  // The electronic prescription's panel and the item of the goods in hand, when the screen
  // shows one: never the item the list happens to stand on.
  if (Panel73 && !Panel73->isHidden()) {
    dispensing::PrescribedLine p;
    if (const std::optional<int> row = handedBackItemRow()) {
      p.itemOpen = true;
      p.adres3 = handedBackItemText(*row, "ADRES3");
      p.adres4 = handedBackItemText(*row, "ADRES4");
      p.adres5 = handedBackItemText(*row, "ADRES5");
      p.adres7 = handedBackItemText(*row, "ADRES7");
      p.adres8 = handedBackItemText(*row, "ADRES8");
    }
    if (Label289) p.trackingId = Label289->text();
    d.prescribed = p;
  }
  return d;
}

dispensing::LineCheckInput TForm29::checkInput() const {
  dispensing::LineCheckInput in;
  in.saleType = Edit47->text();
  in.surname = Edit54->text();
  in.grade = Edit44->text();
  in.tradeName = DBEdit2->text();
  in.approvedPrice = DBEdit64->text();
  in.goodsCondition = DBEdit52->text();
  const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  in.cod6 = row ? ADOQuery1->text(QStringLiteral("COD6")) : QString();
  in.condition = Edit261->text();
  in.noListPrice = Edit336->text();
  in.k3 = Edit217->text();
  in.overrideMark = line_ ? line_->overrideMark() : QString();
  in.requestedCount = Edit218->text();
  in.count = MaskEdit3->text();
  in.editingRegistered = editingRegistered();
  in.withoutPrescription = !Panel33->isHidden() && !Panel42->isHidden();
  return in;
}

// ---- The checks.

void TForm29::countFieldEnter() {
  if (MaskEdit3->text().isEmpty()) return;
  const dispensing::CheckOutcome out = dispensing::RunFullChecks(checkInput());
  if (out.action != dispensing::CheckAction::BadCount && out.approvedPrice != DBEdit64->text()) {
    // The repaired approved price is the one the line is computed with.
    DBEdit64->setText(out.approvedPrice);
    if (line_ && line_->hasTypedPrice()) line_->typeApprovedPrice(out.approvedPrice);
    else DBEdit51->setText(out.approvedPrice);
  }
  setIfChanged(Edit261, out.condition);
  setIfChanged(Edit336, out.noListPrice);
  carryOut(out);
}

dispensing::CheckAction TForm29::runShortChecks(dispensing::ShortEntry entry) {
  const dispensing::CheckOutcome out = dispensing::RunShortChecks(checkInput(), entry);
  setIfChanged(Edit261, out.condition);
  if (entry != dispensing::ShortEntry::Barcode || out.action != dispensing::CheckAction::Offer) carryOut(out);
  return out.action;
}

void TForm29::carryOut(const dispensing::CheckOutcome& out) {
  using dispensing::CheckAction;
  switch (out.action) {
    case CheckAction::BadCount:
      reportBadCount();
      return;
    case CheckAction::RefusePrice:
      setEnabled(false);
      Form92->show();
      Form92->raise();
      Form92->activateWindow();  // the keys go to it, the screen behind is disabled
      Form92->BitBtn1->setFocus();
      return;
    case CheckAction::AskCoverage:
      setEnabled(false);
      Form33->ask(out.question);
      return;
    case CheckAction::AddNonInsured:
      markNonInsured();
      freeAndAdd();
      return;
    case CheckAction::AddThroughInsure:
      insureAndAdd();
      return;
    case CheckAction::AddInsured:
      if (leaveCount()) Button4Click();
      return;
    case CheckAction::Offer:
      if (leaveCount() && CheckBox10->isChecked()) Button4Click();
      return;
    case CheckAction::None:
      return;
  }
}

void TForm29::insureAndAdd() {
  if (insureRefused(Edit47->text())) return;
  Edit309->setText(QStringLiteral("B"));
  DBEdit52->setText(dispensing::kInsured);
  line().setOverride(QStringLiteral("A"));
  Edit66->setText(dispensing::kInsured);
  enterCount();
  if (!MaskEdit3->text().isEmpty() && dispensing::PriceTextNotBelowZero(DBEdit64->text())) {
    if (leaveCount()) Button4Click();
    if (line_) line_->setOverride(QString());
    Edit309->clear();
  }
}

void TForm29::freeAndAdd() {
  if (MaskEdit3->text().isEmpty()) return;
  Edit309->setText(QStringLiteral("A"));
  line().setOverride(QStringLiteral("A"));
  DBEdit52->setText(dispensing::kNonInsured);
  Edit66->setText(dispensing::kNonInsured);
  Edit335->setText(dispensing::kNonInsured);
  enterCount();
  if (dispensing::PriceTextNotBelowZero(DBEdit64->text())) {
    if (leaveCount()) Button4Click();
    if (line_) line_->setOverride(QString());
    Edit309->clear();
    Edit24->clear();
  }
}

void TForm29::coverageAnswered(bool insured) {
  setEnabled(true);
  if (insured) {
    if (leaveCount()) Button4Click();
    return;
  }
  markNonInsured();
  freeAndAdd();
  Edit260->clear();
}

void TForm29::markNonInsured() {
  for (QLineEdit* e : {Edit254, Edit255, Edit256}) {
    if (e->text().isEmpty()) {
      e->setText(QStringLiteral("1"));
      return;
    }
  }
}

void TForm29::lineQuestionUnanswered() {
  setEnabled(true);
  // The line asked about is not added: a merge prepared for it goes too.
  if (line_) line_->dropMerge();
  MaskEdit3->setFocus();
}

void TForm29::rialCeilingUnanswered() {
  if (lineState.lastStatus != dispensing::AddLineStatus::Rewritten) rialCeilingCancel();
  lineQuestionUnanswered();
}

void TForm29::priceRefusalClosed() {
  setEnabled(true);
  // The line refused here is not added: a merge prepared for it (a template's) goes too.
  if (line_) line_->dropMerge();
  MaskEdit3->setFocus();
}

void TForm29::duplicateClosed() {
  for (QLineEdit* e : {Edit194, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit19, static_cast<QLineEdit*>(DBEdit64),
                       MaskEdit3, Edit26})
    e->clear();
  setEnabled(true);
  ADOQuery1->close();
  reopenLines();
  ADOQuery24->last();
  focusAfterLine();
  // The refused line is abandoned with everything its chain had.
  if (!line_ || line_->depth() == 0) dropLine();
}

// ---- Adding the line.

void TForm29::Button4Click() {
  LineEntryState& st = lineState;
  dispensing::LineChain& chain = line();
  // Nothing is added after a pricing error: the line would go in with empty shares.
  if (chain.pricingFailed()) return;
  if (chain.depth() == 0) chain.items = {};
  chain.enterClick();
  // The outermost click drops the chain once the line is in (finishLineChain).
  struct Depth {
    std::optional<dispensing::LineChain>& line;
    ~Depth() {
      if (line) line->leaveClick();
    }
  } depth{line_};

  Panel68->hide();
  // Goods without a price are sold for nothing only when the dispenser says so, asked
  // for the line being added (the rest of a split and the companions are its own goods,
  // or another item's added with it).
  if (Panel61->isHidden() && chain.depth() == 1 && !chain.agreedToSellForNothing()) {
    bool forNothing = false;
    if (!common::Guarded(this, [&] {
          forNothing = dispensing::SellsForNothing(
              dispensing::WithStoredPrices(*conn_, lineDraft(), chain.hasTypedPrice()));
        }))
      return;
    if (forNothing) {
      askToSellForNothing();
      return;
    }
  }
  // The health-record window: a line chosen there carries the shares it sets.
  SaleLineFields healthRecordLine{MaskEdit3->text(), Edit19->text(), Edit57->text(), Edit46->text(),
                                  dispensing::IsPaidWithoutInsurer(Edit47->text().trimmed()), DBEdit1->text(),
                                  DBEdit270->text(), Edit66->text() == dispensing::kNonInsured};
  const bool forHealthRecord = chain.depth() == 1 && healthRecordLineChosen && healthRecordLineChosen(healthRecordLine);
  if (forHealthRecord) {
    Edit57->setText(healthRecordLine.insuredShare);
    Edit46->setText(healthRecordLine.orgShare);
  }
  const dispensing::LineDraft draft = lineDraft();
  dispensing::AddLineOptions options;
  options.warnStockBelowZero = common::Session().options[common::kWarnStockBelowZero];
  options.stockKept = DBComboBox2->currentText() != dispensing::kNo;
  options.deletionMode = deletionModeOn();
  const bool editing = !Panel61->isHidden();
  // A pending merge belongs to a line of its own goods item only.
  const std::optional<qint64> merge = chain.takeMerge(draft.cod1);
  if (!editing) options.replaces = merge;

  dispensing::AddLineResult r;
  QString beyond;  // the correction's refusal of a line beyond its confirmed item
  const bool ok = common::Guarded(this, [&] {
    const dispensing::LineOwner owner = lineOwner();
    const auto write = [&] {
      if (editing) {
        const qint64 rid =
            ADOQuery3->isOpen() && ADOQuery3->recNo() >= 0 ? ADOQuery3->value(QStringLiteral("RID")).toLongLong() : 0;
        r = dispensing::RewriteLine(*conn_, owner, rid, draft, options);
      } else {
        r = dispensing::AddLine(*conn_, owner, draft, options);
      }
      return dispensing::CorrectionChange{r.written(), r.written() ? r.rid : 0};
    };
    // In a correction of a sale that claims an insurer's prescription, the lines show what
    // its F1 will store: priced from what the insurer confirmed, or outside insurance.
    if (editingRegistered())
      beyond = dispensing::ChangeClaimedCorrection(*conn_, owner.userId, editNumber_, Edit47->text(), write);
    else write();
    if (r.written() && beyond.isEmpty()) {
      // The rial-ceiling dialog acts on the line just written, appended or rewritten.
      const std::optional<dispensing::StoredLine> line = dispensing::ReadLine(*conn_, owner.userId, r.rid);
      st.lastRid = r.rid;
      st.lastCod1 = draft.cod1.trimmed();
      st.lastCount = line ? line->count : draft.count;
      st.lastUnitPrice = line ? line->sale1 : draft.sale1;
    }
  });
  st.lastStatus = ok && beyond.isEmpty() ? r.status : dispensing::AddLineStatus::Incomplete;
  if (!ok) return;
  if (!beyond.isEmpty()) {
    // Nothing was written: the count goes back to the line's (none for a new line), and the
    // count edit stays open for another, as the counter refuses a count beyond its item.
    if (line_) line_->dropMerge();
    std::optional<dispensing::StoredLine> stored;
    if (editing)
      common::Guarded(this, [&] {
        stored = dispensing::ReadLine(*conn_, lineOwner().userId, ADOQuery3->value(QStringLiteral("RID")).toLongLong());
      });
    MaskEdit3->setText(stored ? stored->count : QString());
    reopenLines();
    recomputeTotals();
    refuseCount(beyond, editing ? static_cast<QWidget*>(Edit286) : nullptr);
    return;
  }
  if (r.status != dispensing::AddLineStatus::StockRefused) Edit339->setText(QStringLiteral("0"));

  switch (r.status) {
    case dispensing::AddLineStatus::StockRefused:
      if (forHealthRecord) dropHealthRecordLine();
      Form113->Edit1->setText(DBEdit2->text());
      setEnabled(false);
      Form113->show();
      Form113->raise();
      Form113->activateWindow();
      Form113->Button1->setFocus();
      return;
    case dispensing::AddLineStatus::Duplicate:
      if (forHealthRecord) dropHealthRecordLine();
      setEnabled(false);
      Form34->show();
      Form34->raise();
      Form34->activateWindow();
      Form34->BitBtn1->setFocus();
      return;
    case dispensing::AddLineStatus::BadCount:
      reportBadCount();
      return;
    case dispensing::AddLineStatus::Gone:
      if (forHealthRecord) dropHealthRecordLine();
      Panel61->hide();
      reopenLines();
      return;
    case dispensing::AddLineStatus::Incomplete:
      if (forHealthRecord) dropHealthRecordLine();
      focusAfterLine();
      resetLineFields();
      return;
    case dispensing::AddLineStatus::Added:
    case dispensing::AddLineStatus::Rewritten:
      break;
  }
  Form36->Edit1->setText(st.lastCod1);
  Form36->Edit2->setText(st.lastCount);
  Form36->Edit3->setText(st.lastUnitPrice);

  Panel61->hide();
  ADOQuery3->close();
  recomputeTotals();
  // The registration's button by the mode: the edit's own in a correction.
  if (editingRegistered()) Button12->setEnabled(true);
  Button3->setVisible(archiveMode_ == ArchiveMode::kDispensing);
  Button3->setEnabled(archiveMode_ == ArchiveMode::kDispensing);
  Button6->show();
  Button6->setEnabled(true);
  Button4->setEnabled(false);
  focusAfterLine();
  followUps();
  if (line_ && line_->depth() == 1) finishLineChain();
  // The health-record window stores its line once the sale line is in.
  if (forHealthRecord && healthRecordLineWritten) healthRecordLineWritten(healthRecordLine);
}

void TForm29::askToSellForNothing() {
  const QString cod1 = DBEdit1->text().trimmed();
  common::AskYesNo(
      this, dispensing::kSellForNothingQuestion.arg(DBEdit2->text().trimmed()), common::DefaultAnswer::No,
      [this, cod1] {
        // Still the line it was asked for: nothing is added for another goods item.
        if (!line_ || DBEdit1->text().trimmed() != cod1) return;
        line_->agreeToSellForNothing();
        Button4Click();
      },
      [this] {
        // Nothing is added; the line stays in hand for its price or another count, the
        // keyboard back in the count once the question has given the screen back.
        if (line_) line_->dropMerge();
        if (MaskEdit3->isEnabled()) common::GiveKeyboardBack(MaskEdit3);
      });
}

void TForm29::followUps() {
  dispensing::LineChain& chain = line();
  const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  bool codeOk = false;
  const qint64 cod1 = DBEdit1->text().trimmed().toLongLong(&codeOk);
  if (codeOk) chain.items.enter(cod1);

  // 1. The companion named by the goods row follows this part of the line: the line, or
  // each part of a split in turn (the insured part insured, the rest non-insured); "!"
  // re-adding a line adds none.
  std::optional<dispensing::CompanionStep> companion;
  if (Edit371->text() != QLatin1String("1")) {
    Edit74->setText(DBEdit102->text());
    companion = dispensing::CompanionOf(row ? ADOQuery1->text(QStringLiteral("K")) : QString(), DBEdit102->text(),
                                        MaskEdit3->text(), Edit366->text() == QLatin1String("1"));
    Edit24->setText(companion ? companion->count.toString() : QString());
  }
  if (chain.surplus) {
    // The rest of a split: its companion waits for the insured part's companion.
    if (companion) companion->splitRest = true;
    chain.restCompanion = companion;
    resetLineFields();
    return;
  }

  // 2. The surplus of a split: a second line of the same item, non-insured, with its own
  // companion; this part's companion follows once the surplus is in.
  if (!Edit219->text().isEmpty()) {
    MaskEdit3->setText(Edit219->text());
    Edit219->clear();
    enterCount();
    DBEdit52->setText(dispensing::kNonInsured);
    Edit66->setText(dispensing::kNonInsured);
    const bool priced = leaveCount();
    Edit217->setText(QStringLiteral("T"));
    chain.surplus = true;
    if (priced) Button4Click();
    if (!line_) return;
    line_->surplus = false;
  } else {
    // 3. The line fields are emptied for the next line (the companion is an item of its own).
    resetLineFields();
  }
  if (line_) line_->nextItem();

  // 4. The companion.
  ADOQuery1->close();
  focusAfterLine();
  const std::optional<dispensing::CompanionStep> rest = line_ ? std::exchange(line_->restCompanion, std::nullopt)
                                                              : std::nullopt;
  const dispensing::CompanionChain before = line_ ? line_->items : dispensing::CompanionChain();
  if (companion && line_ && line_->items.enter(companion->cod1)) addCompanion(*companion);
  // The rest's companion: the same goods item once more, the chain as it was before.
  if (rest && line_) {
    line_->items = before;
    if (line_->items.enter(rest->cod1)) addCompanion(*rest);
  }
  if (!companion) {
    Edit24->clear();
    Edit72->clear();
    Edit74->clear();
  }
  ADOQuery1->close();
}

void TForm29::addCompanion(const dispensing::CompanionStep& companion) {
  const QString code = QString::number(companion.cod1);
  Edit1->clear();
  Edit1->setText(code);
  if (DBEdit2->text().isEmpty()) return;
  enterCount();
  // The companion's own "$" doubles its count again.
  MaskEdit3->setText(dispensing::CompanionOwnCount(companion, DBEdit102->text()).toString());
  if (companion.nonInsured) Edit66->setText(dispensing::kNonInsured);
  const bool ok = common::Guarded(this, [&] {
    const std::optional<dispensing::StoredLine> existing =
        dispensing::LastLineOfGoods(*conn_, lineOwner().userId, companion.cod1);
    if (!existing) return;
    dispensing::DbCoverageLookup lookup(*conn_);
    const std::optional<dispensing::CoverageEntry> entry = lookup.coverage(code, Edit47->text());
    const QString listMark = entry ? entry->kharej : ADOQuery1->text(QStringLiteral("ARTICL"));
    if (!dispensing::CompanionMerges(existing->articl, listMark, Edit66->text())) return;
    if (const std::optional<QString> merged = dispensing::MergedCount(MaskEdit3->text(), existing->count)) {
      MaskEdit3->setText(*merged);
      line().mergeInto(existing->rid, companion.cod1);
      Edit243->setText(QString::number(Edit243->text().toInt() + 1));
    }
  });
  if (!ok) return;
  if (companion.nonInsured) Edit66->setText(dispensing::kNonInsured);
  // A second line of the companion, like the split's rest it follows.
  if (companion.splitRest) Edit217->setText(QStringLiteral("T"));
  if (leaveCount()) Button4Click();
  if (line_) line_->dropMerge();
  Edit66->clear();
  Edit366->setText(QStringLiteral("0"));
  Edit72->setText(DBEdit101->text());
}

void TForm29::finishLineChain() {
  // 5. The physician's rial ceiling, once for the whole chain of lines (the line, the
  // rest of its split, its companions), on the last line written.
  ADOQuery1->close();
  if ((!Panel73 || Panel73->isHidden()) && !dispensing::IsFreeSaleType(Edit47->text()) && Edit376->text() != QLatin1String("1"))
    checkRialCeiling();
  Edit376->setText(QStringLiteral("0"));
  Edit243->setText(QStringLiteral("0"));

  // 6. The payable is rounded to tens by the totals themselves, so the registration
  // takes the same amount; 7. the running amount with the previous sale.
  Edit250->setText(QString::number(MaskEdit13->text().size()));
  showRunningAmount();

  // 8. The lines grid on its last row.
  reopenLines();
  ADOQuery24->last();
  setGridExpanded(false);
  Edit371->setText(QStringLiteral("0"));
  update();
  // The line is in with its rest and companions: its chain ends here.
  dropLine();
}

void TForm29::reportBadCount(QWidget* back) { refuseCount(dispensing::line_text::kBadCount, back); }

void TForm29::refuseCount(const QString& text, QWidget* back) {
  // One window at a time: the focus leaving the count for the message checks nothing.
  if (badCountMessage_ && badCountMessage_->isVisible()) return;
  QPointer<QWidget> field = back ? back : MaskEdit3;
  badCountMessage_ = common::ShowMessage(this, text, QStringLiteral("ادامه"), [field] {
    if (field && field->isEnabled()) field->setFocus();
  });
}

void TForm29::resetLineFields() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit307, Edit310, Edit194, Edit19, Edit26,
                       Edit46, Edit57, Edit27, Edit10, Edit217, Edit218, Edit309, Edit322, MaskEdit3})
    e->clear();
  // The percentages start from 0 for the next line.
  Edit29->setText(QStringLiteral("0"));
  Edit30->setText(QStringLiteral("0"));
  ComboBox8->setCurrentIndex(0);
  resetCountColour();
  CheckBox19->setChecked(false);
  Panel4->setEnabled(true);
  Edit72->setText(DBEdit101->text());
  Edit74->setText(DBEdit102->text());
}

// ---- Count ceiling.

void TForm29::MaskEdit3Change() {
  const QString t = MaskEdit3->text();
  if (t.isEmpty()) return;
  if (!dispensing::CountTextKept(t)) {
    MaskEdit3->clear();
    return;
  }
  // A count that is no count meets no ceiling; adding the line says what is wrong.
  if (!dispensing::ParseLineCount(t)) return;
  if (Form112->isVisible() || Edit376->text() == QLatin1String("1")) return;
  std::optional<dispensing::CountCeilingHit> hit;
  const bool row = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  common::Guarded(this, [&] {
    hit = dispensing::CheckCountCeiling({Edit47->text(), t, Edit314->text(),
                                         row ? ADOQuery1->text(QStringLiteral("STO3")) : QString(), Edit218->text(),
                                         (Panel73 && !Panel73->isHidden()) || !Panel61->isHidden()});
  });
  if (!hit) return;
  Form112->Edit1->setText(hit->count);
  Form112->Edit2->setText(hit->ceiling);
  Form112->Edit3->setText(DBEdit2->text());
  // The count field is left as the screen is disabled: the line is priced with the count.
  const bool had = MaskEdit3->hasFocus();
  setEnabled(false);
  if (!had) MaskEdit3Exit();
  Form112->show();
  Form112->raise();
  Form112->activateWindow();
  Form112->Button1->setFocus();
}

void TForm29::countCeilingContinue() {
  setEnabled(true);
  enterCount();
}

void TForm29::countCeilingSplit() {
  setEnabled(true);
  Edit376->setText(QStringLiteral("1"));
  const QString ceiling = Form112->Edit2->text();
  Edit218->setText(ceiling);
  std::optional<dispensing::CountSplit> split;
  common::Guarded(this, [&] {
    split = dispensing::SplitAtCountCeiling(
        MaskEdit3->text(), ceiling,
        {Edit47->text(), DBEdit52->text(),
         !DBEdit64->text().isEmpty() && !Edit19->text().isEmpty() && !DBEdit2->text().isEmpty()});
  });
  if (split) {
    Edit219->setText(split->surplus.toString());
    MaskEdit3->setText(split->insured.toString());
    enterCount();
    leaveCount();
    Button4Click();
  } else {
    Edit218->setFocus();
  }
  Button31->setVisible(true);
}

// ---- Physician's rial ceiling.

void TForm29::checkRialCeiling() {
  common::Guarded(this, [&] {
    const dispensing::RialCeilings ceilings = dispensing::ReadRialCeilings(*conn_, Edit47->text());
    const std::optional<common::Rials> ceiling = dispensing::RialCeilingFor(Edit44->text(), ceilings);
    const common::Rials total = dispensing::InsuranceTotal(*conn_, lineOwner().userId);
    Form36->Edit4->setText(dispensing::AmountText(total));
    if (!ceiling || total <= *ceiling) return;
    lineState.ceilingRid = lineState.lastRid;
    Form36->Edit6->setText(dispensing::AmountText(*ceiling));
    Form36->MaskEdit1->setText(Edit45->text());
    Form36->MaskEdit2->setText(ceilings.dentist);
    Form36->MaskEdit3->setText(ceilings.midwife);
    Form36->MaskEdit4->setText(ceilings.general);
    Form36->MaskEdit5->setText(ceilings.specialist);
    Form36->MaskEdit6->setText(Edit47->text());
    setEnabled(false);
    Form36->show();
    Form36->raise();
    Form36->activateWindow();
    Form36->BitBtn1->setFocus();
  });
}

void TForm29::rialCeilingContinue() {
  setEnabled(true);
  Edit2->setFocus();
}

void TForm29::rialCeilingCancel() {
  setEnabled(true);
  common::Guarded(this, [&] { dispensing::RemoveLine(*conn_, lineOwner().userId, lineState.ceilingRid); });
  lineState.ceilingRid = 0;
  Panel68->hide();
  recomputeTotals();
  reopenLines();
  ADOQuery24->last();
}

void TForm29::rialCeilingSplit() {
  setEnabled(true);
  Edit376->setText(QStringLiteral("1"));
  LineEntryState& st = lineState;
  const qint64 rid = st.ceilingRid;
  std::optional<dispensing::RialSplit> split;
  common::Guarded(this, [&] {
    const qint64 owner = lineOwner().userId;
    const std::optional<dispensing::StoredLine> line = dispensing::ReadLine(*conn_, owner, rid);
    if (!line) return;
    const common::Rials without = common::SubtractRials(
        dispensing::InsuranceTotal(*conn_, owner), common::AddRials(line->orgShare, line->insuredShare));
    const common::Rials ceiling = dispensing::ReadAmount(dispensing::ZeroIfEmpty(Form36->Edit6->text()));
    const std::optional<common::Quantity> count = dispensing::ParseLineCount(Form36->Edit2->text());
    if (!count) throw dispensing::ConversionError(Form36->Edit2->text());
    split = dispensing::SplitAtRialCeiling(ceiling, without,
                                           dispensing::ReadAmount(dispensing::ZeroIfEmpty(Form36->Edit3->text())), *count);
    Form36->Edit5->setText(dispensing::AmountText(without));
    Form36->Edit7->setText(dispensing::AmountText(split->remaining));
    Form36->Edit8->setText(QString::number(split->insuredUnits));
  });
  if (!split) {
    Edit376->setText(QStringLiteral("0"));
    return;
  }
  // The line goes in again through the line entry; the new lines replace the one written
  // (in the same transaction as the first of them), so a refused addition loses nothing.
  Edit1->setFocus();
  Edit1->clear();
  Edit1->setText(Form36->Edit1->text());
  enterCount();
  MaskEdit3->setText(Form36->Edit2->text());
  line().mergeInto(rid, Form36->Edit1->text().toLongLong());
  if (split->allNonInsured()) {
    freeAndAdd();
  } else {
    if (split->surplus > common::Quantity()) {
      Edit218->setText(split->insured.toString());
      Edit219->setText(split->surplus.toString());
      MaskEdit3->setText(split->insured.toString());
      enterCount();
    }
    leaveCount();
    Button4Click();
    Button31->setVisible(true);
    Edit2->setFocus();
  }
  if (line_) line_->dropMerge();
}
