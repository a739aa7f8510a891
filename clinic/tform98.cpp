/*
 * Builds and drives the window in which services are billed to an admission. showBilling or
 * showDepartment loads the operator, lists the day's admissions and lays Panel52 on top;
 * pickAdmission copies the chosen row into state_->header and writeHeader shows it. Services then
 * come from the Panel6 catalogue into the line strip, and Button2Click adds the typed line. state_
 * carries the operator, work group, medical id and header that these steps share, and the fields
 * mirror it. The constructor has to build the strips and panels before it connects their buttons
 * and binds the function keys, since both use the widget pointers.
 */
#include "clinic/tform98.h"
#include "clinic/tform98_state.h"

#include <QPointer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "clinic/core/billing_screen.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform98_catalogue.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/window_owner.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/session_hold.h"

// Set by the constructor and cleared by the destructor, so it is null until a window has been
// built and again once that window is gone. Code that reaches the window through it has to allow
// for null.
clinic::TForm98* Form98 = nullptr;

namespace clinic {

namespace {

namespace parts = common::parts;

const QColor kWindowColour(202, 228, 240);
const QColor kStripColour(160, 200, 230);
const QColor kAdmissionsColour(121, 188, 255);
const QColor kDentalColour(255, 235, 190);
// An admission billed already.
const QColor kBilledColour(170, 0, 0);

// A child widget does not fill its own background by default, so the palette colour would not show
// without setAutoFillBackground. The palette is copied, changed in one role and set back, which
// keeps its other colours.
void Paint(QWidget* w, QColor colour) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
}

// Each entry is a result column's name, the caption and the width. The names have to match what
// the admissions query returns. The list is only what the grid shows: VISITSHOD1, SHIFT and PRIMAR
// are read from the same rows elsewhere without having a column here.
QVector<common::GridColumn> AdmissionColumns() {
  return {{"NUMBERPZ", QStringLiteral("شماره"), 45},
          {"NAMEBEMARB", QStringLiteral("نام خانوادگي"), 100},
          {"NAMEBEMAR", QStringLiteral("نام"), 80},
          {"NOF", QStringLiteral("نام بيمه"), 90},
          {"MABLAGHKOL", QStringLiteral("مبلغ کل"), 80},
          {"NUMBARDAFTAR", QStringLiteral("شماره دفترچه"), 90},
          {"RILATION", QStringLiteral("نسبت"), 50},
          {"grohcar", QStringLiteral("گروه کاري"), 80},
          {"NAMEPZB", QStringLiteral("نام خانوادگي ويزيت کننده"), 110},
          {"NAMEPZ", QStringLiteral("نام ويزيت کننده"), 80},
          {"TAKHASOSPZ", QStringLiteral("تخصص"), 80},
          {"CODMLI", QStringLiteral("کد ملي"), 90},
          {"TRIKHP", QStringLiteral("تاريخ"), 75},
          {"SAATP", QStringLiteral("ساعت"), 60},
          {"paziresh", QStringLiteral("پذيرش"), 90},
          {"TOZIHAT", QStringLiteral("توضيحات"), 100},
          {"CN", QStringLiteral("سن"), 35},
          {"VAZEYT", QStringLiteral("وضعيت بيمار"), 60},
          {"pasword", QStringLiteral("کد"), 50},
          {"NAMECO", QStringLiteral("شرکت"), 100}};
}

QVector<common::GridColumn> FeeColumns() {
  return {{"MABLAG", QStringLiteral("مبلغ دريافتي"), 80},       {"HAGHTANI", QStringLiteral("حق فني"), 60},
          {"DARYAFT", QStringLiteral("دريافت"), 60},             {"grohcar", QStringLiteral("گروه کاري"), 80},
          {"SHOMAR", QStringLiteral("شماره سند"), 70},           {"FAMILYOPRATR", QStringLiteral("نام خانوادگي اپراتور"), 100},
          {"NAMEOPRATR", QStringLiteral("نام اپراتور"), 80},     {"SAATS", QStringLiteral("ساعت ثبت"), 60},
          {"MABLAGKOL", QStringLiteral("مبلغ کل"), 80},         {"TAVIL", QStringLiteral("تحويل کالا"), 60}};
}

QVector<common::GridColumn> LineColumns() {
  return {{"NAMBER", QStringLiteral("تعداد"), 45},
          {"b2", QStringLiteral("بهاء واحد آزاد"), 85},
          {"BAHAUONIT", QStringLiteral("بهاواحدبيمه اي"), 85},
          {"b1", QStringLiteral("بهاءکل آزاد"), 85},
          {"BAHATOTAL", QStringLiteral("بهاءکل بيمه اي"), 85},
          {"NAME", QStringLiteral("نام کالا/خدمات"), 200},
          {"a9", QStringLiteral("آزاد-بيمه"), 55},
          {"SAHMSAZMAN", QStringLiteral("سهم سازمان"), 80},
          {"SAHMBEMHSHODE", QStringLiteral("سهم بيمه شده"), 80},
          {"NUMBERD", QStringLiteral("ش دندان"), 45},
          {"LEFTVRIGHT", QStringLiteral("چپ/راست"), 50},
          {"UPVDAWON", QStringLiteral("بالا/پايين"), 55},
          {"COD1", QStringLiteral("کد"), 60},
          {"COD2", QStringLiteral("کداختياري"), 60},
          {"COD3", QStringLiteral("کدسازماني"), 60},
          {"COD4", QStringLiteral("کدبيمه"), 60},
          {"GROHKAREI", QStringLiteral("گروه کاري"), 80},
          {"NOEFRO", QStringLiteral("نام بيمه"), 80},
          {"TARIKH", QStringLiteral("تاريخ"), 75}};
}

// An amount box: read-only, wide enough for ten digits with their separators.
QLineEdit* AmountBox(QWidget* parent, const char* name) {
  QLineEdit* e = parts::ReadOnly(parent, QLatin1String(name), QString(), true, common::FieldKind::Latin);
  // Measured in the field's own font, so the box grows with the font the field was given. The
  // sample is thirteen characters, ten digits and three separators, and 12 pixels are added so
  // that the text does not touch the edges. It is a minimum: a layout may still make the box
  // wider.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12);
  return e;
}

// For values the window carries without showing them. A child hidden explicitly stays hidden when
// its window is shown, and as these fields enter no layout they take up no room.
QLineEdit* Hidden(QWidget* parent, const char* name) {
  QLineEdit* e = parts::TextField(parent, QLatin1String(name));
  e->hide();
  return e;
}

// A list the operator chooses from and cannot type into; its first item is empty.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
  // Because of the blank first item, an index is one higher than the place in the given list: in
  // ToothList "0" is at index 1 and "8" at index 9. Index 0 means that nothing was chosen.
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->addItem(QString());
  c->addItems(items);
  common::InstallField(c, common::FieldKind::Plain);
  return c;
}

}  // namespace

// The window flags ask for a title bar without the usual close button, which leaves Button1 as the
// window's own way out; Button1Click discards the lines before it closes. The order of the body
// matters: strips, grid, overlay panels, then connections and keys.
TForm98::TForm98(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn), state_(std::make_unique<BillingState>()) {
  setObjectName(QStringLiteral("Form98"));
  common::MarkDocumentWindow(this);  // services documents
  // The line being typed: a service taken and not added yet, its count shown. F1 adds it
  // as Enter in the count adds it, or stops at its refusal.
  common::DeclareTypedLine(this, {[this] {
                                    // Edit5 is tested first because these functions are handed
                                    // over before buildLineStrip has made the field. A line counts
                                    // as typed only with a service present and taken, and with
                                    // both the count and the service name filled; blanks alone do
                                    // not count as filled.
                                    return Edit5 && state_->service.has_value() && state_->serviceTaken &&
                                           !Edit5->text().trimmed().isEmpty() && !DBEdit2->text().trimmed().isEmpty();
                                  },
                                  [this] {
                                    // Button2Click may refuse with a message of its own or without
                                    // one. Comparing the number of messages before and after tells
                                    // the two apart, so the operator sees the general "incomplete"
                                    // message only when nothing else was said, and never two
                                    // messages for one refusal.
                                    const int told = common::MessagesShown();
                                    if (Button2Click()) return true;
                                    if (common::MessagesShown() == told)
                                      common::ShowMessage(this,
                                                          common::kTypedLineIncompleteMessage.arg(QStringLiteral("تعداد")),
                                                          QStringLiteral("ادامه"), [this] { Edit5->setFocus(); });
                                    return false;
                                  }});
  Form98 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("ثبت خدمات"));
  Paint(this, kWindowColour);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(6, 6, 6, 6);
  page->setSpacing(4);
  page->addWidget(buildOperatorStrip(), 0, 0);
  page->addWidget(buildHeaderStrip(), 1, 0);
  page->addWidget(buildLineStrip(), 2, 0);

  // The grid takes row 3, the only row with a stretch, so extra height goes to the lines while the
  // strips keep theirs. Panel52, Panel6, Panel9 and Memo1 are not added to this layout: they lie
  // over it, and placeOverlays sets their geometry.
  ADOQuery2 = new db::Dataset(conn_, this);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery2, LineColumns());
  // Tab leaves the grid for the next field instead of walking from cell to cell.
  DBGrid2->setTabKeyNavigation(false);
  page->addWidget(DBGrid2, 3, 0);
  page->setRowStretch(3, 1);
  page->addWidget(buildTotalsStrip(), 4, 0);
  page->addWidget(buildFoot(), 5, 0);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLayoutDirection(Qt::RightToLeft);
  common::InstallField(Memo1, common::FieldKind::Persian);
  // The notes are the document's tozihot: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("PP2"), QStringLiteral("tozihot"), QStringLiteral("توضيحات"));
  Memo1->hide();

  buildAdmissionsPanel();
  buildDentalPanel();
  Panel6 = new ServicesCatalogue(conn_, this);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  Panel6->hide();
  // The catalogue reports back through these three callbacks. A double click and Enter both end in
  // serviceTaken, and the flag tells it which of the two it was: true for the double click, false
  // for Enter.
  Panel6->onCurrentChanged = [this] { serviceChanged(); };
  Panel6->onDoubleClick = [this](const Service&) { serviceTaken(true); };
  Panel6->onEnter = [this](const Service&) { serviceTaken(false); };

  // The connection came back after a loss: the lines and totals are read again as stored
  // (what the grid held was read before the loss, or not at all while it lasted).
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    // The signal comes from one shared object and names the connection that resumed, so a window
    // working on another connection ignores it. A hidden window skips the reading too, since
    // showBilling starts afresh when it is opened again.
    if (c != conn_ || !isVisible()) return;
    relistLines();
    showTotals();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
  connect(Button87, &QPushButton::clicked, this, [this] { Button87Click(); });
  connect(Button88, &QPushButton::clicked, this, [this] { Panel52->hide(); });
  connect(Button4, &QPushButton::clicked, this, [this] {
    Panel52->show();
    Panel52->raise();
    Edit275->setFocus(Qt::OtherFocusReason);
  });
  connect(Button14, &QPushButton::clicked, this, [this] {
    // The work group is passed on at each opening because a double click in the admissions can
    // have changed it since the last one. raise is needed as the catalogue shares the window with
    // other overlays that may lie above it.
    Panel6->setWorkGroup(state_->workGroup);
    Panel6->open();
    Panel6->raise();
  });
  connect(Button3, &QPushButton::clicked, this, [this] {
    Memo1->show();
    Memo1->raise();
    Memo1->setFocus(Qt::OtherFocusReason);
  });
  // The notes hide again when left or on Enter; their text stays for the registration.
  new parts::EventHook(Memo1, [this](QEvent* e) {
    // Losing the focus hides the notes but the event still goes on to the editor. Enter returns
    // true, which keeps the key from the editor, so it closes the notes and adds no line break to
    // the text.
    if (e->type() == QEvent::FocusOut) Memo1->hide();
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        Memo1->hide();
        return true;
      }
    }
    return false;
  });
  wireKeys();
  resize(1280, 700);
}

TForm98::~TForm98() {
  // Clears the global only if it still points here. With two windows alive it names the one built
  // later, and destroying the earlier one must not take that away.
  if (Form98 == this) Form98 = nullptr;
}

QWidget* TForm98::buildOperatorStrip() {
  QFrame* f = parts::Frame(this, QStringLiteral("Panel1"));
  Paint(f, kStripColour);
  auto* h = new QHBoxLayout(f);
  h->setContentsMargins(6, 3, 6, 3);
  Edit8 = parts::ReadOnly(this, QStringLiteral("Edit8"), QString(), false, common::FieldKind::Persian);
  Edit8->setMinimumWidth(160);
  Edit4 = parts::ReadOnly(this, QStringLiteral("Edit4"), QString(), false, common::FieldKind::Persian);
  MaskEdit1 = parts::DateField(this, QStringLiteral("MaskEdit1"));
  MaskEdit1->setMaximumWidth(100);
  MaskEdit1->setReadOnly(true);
  Edit11 = parts::ReadOnly(this, QStringLiteral("Edit11"), QString(), false, common::FieldKind::Latin);
  Edit11->setMaximumWidth(80);
  Edit47 = parts::ReadOnly(this, QStringLiteral("Edit47"), QString(), false, common::FieldKind::Persian);
  h->addWidget(parts::Label(this, QStringLiteral(":نام اپراتور")));
  h->addWidget(Edit8);
  h->addWidget(parts::Label(this, QStringLiteral("گروه کاري:")));
  h->addWidget(Edit4);
  h->addWidget(parts::Label(this, QStringLiteral("نام بيمه:")));
  h->addWidget(Edit47);
  h->addStretch(1);
  h->addWidget(MaskEdit1);
  h->addWidget(Edit11);
  // These hidden fields are filled when the window opens: showDepartment writes the medical id
  // into Edit23, and showBilling writes the operator's job code into the other three.
  Edit23 = Hidden(this, "Edit23");
  DBEdit17 = Hidden(this, "DBEdit17");
  DBEdit18 = Hidden(this, "DBEdit18");
  DBEdit210 = Hidden(this, "DBEdit210");
  return f;
}

QWidget* TForm98::buildHeaderStrip() {
  QFrame* f = parts::Frame(this, QStringLiteral("Panel2"));
  Paint(f, kStripColour);
  auto* g = new QGridLayout(f);
  g->setContentsMargins(6, 3, 6, 3);
  g->setHorizontalSpacing(6);
  auto box = [this](const char* name, common::FieldKind kind) {
    return parts::ReadOnly(this, QLatin1String(name), QString(), false, kind);
  };
  Edit9 = box("Edit9", common::FieldKind::Persian);
  Edit54 = box("Edit54", common::FieldKind::Persian);
  Edit10 = box("Edit10", common::FieldKind::Latin);
  Edit13 = box("Edit13", common::FieldKind::Persian);
  Edit20 = box("Edit20", common::FieldKind::Latin);
  Edit14 = box("Edit14", common::FieldKind::Latin);
  Edit36 = box("Edit36", common::FieldKind::Latin);
  Edit40 = box("Edit40", common::FieldKind::Persian);
  const std::pair<const char*, QLineEdit*> cells[] = {
      {":نام بيمار", Edit9},        {":نام خانوادگي بيمار", Edit54}, {"شماره دفترچه:", Edit10}, {"نسبت:", Edit13},
      {"شماره پرونده:", Edit20}, {"شماره نوبت:", Edit14},          {":سن", Edit36},            {"جنسيت:", Edit40}};
  // Each cell uses two columns, caption and field, so four cells fill columns 0 to 7 and the next
  // one starts a new row. The eight cells give two rows: Edit9 is at row 0, column 1, and Edit20,
  // the fifth, at row 1, column 1.
  int column = 0, row = 0;
  for (const auto& [caption, field] : cells) {
    g->addWidget(parts::Label(this, QString::fromUtf8(caption)), row, column);
    g->addWidget(field, row, column + 1);
    column += 2;
    if (column == 8) column = 0, ++row;
  }
  Edit18 = Hidden(this, "Edit18");
  Edit21 = Hidden(this, "Edit21");
  Edit274 = Hidden(this, "Edit274");
  Edit24 = Hidden(this, "Edit24");
  Edit48 = Hidden(this, "Edit48");
  Edit15 = Hidden(this, "Edit15");
  return f;
}

QWidget* TForm98::buildLineStrip() {
  QFrame* f = parts::Frame(this, QStringLiteral("Panel3"));
  Paint(f, kStripColour);
  auto* g = new QGridLayout(f);
  g->setContentsMargins(6, 3, 6, 3);
  g->setHorizontalSpacing(6);
  DBEdit2 = parts::ReadOnly(this, QStringLiteral("DBEdit2"), QString(), false, common::FieldKind::Persian);
  DBEdit2->setMinimumWidth(200);
  DBEdit4 = parts::Field(this, QStringLiteral("DBEdit4"), QColor(), common::FieldKind::Latin);
  DBEdit19 = AmountBox(this, "DBEdit19");
  DBEdit1 = parts::ReadOnly(this, QStringLiteral("DBEdit1"), QString(), false, common::FieldKind::Latin);
  // The count starts at 1. The text is set here, before textChanged is connected further down, so
  // building the strip does not run countChanged.
  Edit5 = parts::Field(this, QStringLiteral("Edit5"), QColor(), common::FieldKind::Latin, QStringLiteral("1"));
  Edit5->setMaximumWidth(70);
  Edit6 = AmountBox(this, "Edit6");
  Edit7 = AmountBox(this, "Edit7");
  Edit12 = AmountBox(this, "Edit12");
  Edit41 = AmountBox(this, "Edit41");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1"});
  // The box takes no focus, so Tab passes it by.
  ComboBox1->setFocusPolicy(Qt::NoFocus);
  RadioButton4 = new QRadioButton(QStringLiteral("بيمه"), this);
  RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
  // Checked before the toggled handlers are connected, so the initial choice neither calls
  // showFraction nor moves the focus to Button2.
  RadioButton4->setChecked(true);
  RadioButton5 = new QRadioButton(QStringLiteral("آزاد"), this);
  RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
  Edit45 = parts::ReadOnly(this, QStringLiteral("Edit45"), kFreeLine, false, common::FieldKind::Persian);
  Edit46 = parts::ReadOnly(this, QStringLiteral("Edit46"), kInsuredLine, false, common::FieldKind::Persian);
  Edit45->setMaximumWidth(50);
  Edit46->setMaximumWidth(50);
  Button2 = parts::EnterButton(this, QStringLiteral("Button2"), QStringLiteral("ثبت"));
  Button14 = parts::EnterButton(this, QStringLiteral("Button14"), QStringLiteral("نمايش خدمت"));
  Button13 = parts::EnterButton(this, QStringLiteral("Button13"), QStringLiteral("حذف رديف"));

  const std::pair<const char*, QWidget*> top[] = {{"نام کالا/خدمات", DBEdit2}, {"تعرفه بيمه", DBEdit4},
                                                  {"تعرفه آزاد", DBEdit19},     {"کد", DBEdit1},
                                                  {"تعداد", Edit5}};
  // Button14 takes column 0 and the five pairs columns 1 to 10, so the radio pair lands in column
  // 11 and Button2 in column 12. The radio pair spans both rows.
  int column = 0;
  g->addWidget(Button14, 0, column++);
  for (const auto& [caption, w] : top) {
    g->addWidget(parts::Label(this, QString::fromUtf8(caption)), 0, column++);
    g->addWidget(w, 0, column++);
  }
  auto* pair = parts::Pair(this, RadioButton4, RadioButton5, QStringLiteral("GroupBox1"));
  g->addWidget(pair, 0, column++, 2, 1);
  g->addWidget(Button2, 0, column++);
  const std::pair<const char*, QWidget*> bottom[] = {{"بهاءکل بيمه اي", Edit6}, {"سهم سازمان", Edit7},
                                                     {"سهم بيمه شده", Edit12},  {"بهاءکل آزاد", Edit41},
                                                     {"ضريب", ComboBox1}};
  // The second row starts under the first caption and its five pairs also end at column 10,
  // leaving column at 11. That column belongs to the radio pair, so the rest begins one further:
  // Edit45 in 12, Edit46 in 13, Button13 in 14, and the stretch in 15 takes the spare width.
  column = 1;
  for (const auto& [caption, w] : bottom) {
    g->addWidget(parts::Label(this, QString::fromUtf8(caption)), 1, column++);
    g->addWidget(w, 1, column++);
  }
  g->addWidget(Edit45, 1, column + 1);
  g->addWidget(Edit46, 1, column + 2);
  g->addWidget(Button13, 1, column + 3);
  g->setColumnStretch(column + 4, 1);

  // The fraction only shows the one in use: a change the operator makes is undone.
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { showFraction(); });
  // toggled fires when the button is switched on and when it is switched off, so one connection
  // covers both directions of the insured/free choice.
  connect(RadioButton5, &QRadioButton::toggled, this, [this](bool) { showFraction(); });
  // Back to insured: the fraction is the sale type's again and the focus goes on to "ثبت".
  connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Button2->setFocus(Qt::OtherFocusReason);
  });
  // Count and insured tariff share one handler: a change in either, typed or set by code, runs
  // countChanged.
  connect(Edit5, &QLineEdit::textChanged, this, [this] { countChanged(); });
  connect(DBEdit4, &QLineEdit::textChanged, this, [this] { countChanged(); });
  // The count takes digits, the blank, Backspace, Enter, Esc and Shift, Ctrl, Alt: a count
  // is a whole number.
  new parts::EventHook(Edit5, [](QEvent* e) {
    // Returning true drops the key, returning false lets the field have it. So "5" passes and "a"
    // is dropped, while an arrow key, which carries no text, passes at the print test. isDigit
    // accepts decimal digits of other scripts as well, so the Persian ones pass too.
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_Backspace: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
      case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt:
        return false;
      default:
        break;
    }
    const QString text = k->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // arrows, Delete, Home: not characters
    for (QChar c : text)
      if (!c.isDigit() && c != QLatin1Char(' ')) return true;
    return false;
  });
  // Enter in the count does the same as Button2. The second function is the condition for it: both
  // the count and the insured tariff must hold some text.
  common::OnEnter(Edit5, [this] { Button2Click(); },
                  [this] { return !Edit5->text().isEmpty() && !DBEdit4->text().isEmpty(); });
  return f;
}

QWidget* TForm98::buildTotalsStrip() {
  QFrame* f = parts::Frame(this, QStringLiteral("Panel4"));
  Paint(f, kStripColour);
  auto* h = new QHBoxLayout(f);
  h->setContentsMargins(6, 3, 6, 3);
  Edit1 = AmountBox(this, "Edit1");
  Edit2 = AmountBox(this, "Edit2");
  Edit3 = AmountBox(this, "Edit3");
  Edit42 = AmountBox(this, "Edit42");
  Edit44 = AmountBox(this, "Edit44");
  Edit43 = AmountBox(this, "Edit43");
  const std::pair<const char*, QLineEdit*> cells[] = {{"جمع بهاءبيمه اي", Edit1}, {"سهم سازمان", Edit2},
                                                      {"سهم بيمه شده", Edit3},    {"جمع بهاء آزاد", Edit42},
                                                      {"اختلاف قيمت", Edit44},   {"قابل پرداخت", Edit43}};
  for (const auto& [caption, field] : cells) {
    auto* v = new QVBoxLayout;
    v->addWidget(parts::Label(this, QString::fromUtf8(caption)));
    v->addWidget(field);
    h->addLayout(v);
  }
  h->addStretch(1);
  return f;
}

QWidget* TForm98::buildFoot() {
  auto* w = new QWidget(this);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  Button6 = parts::EnterButton(this, QStringLiteral("Button6"), QStringLiteral("F1 ثبت نسخه"));
  Button4 = parts::EnterButton(this, QStringLiteral("Button4"), QStringLiteral("F4 پذيرش"));
  Button3 = parts::EnterButton(this, QStringLiteral("Button3"), QStringLiteral("F8 توضيحات"));
  Button11 = parts::EnterButton(this, QStringLiteral("Button11"), QStringLiteral("جستجو"));
  Button1 = parts::EnterButton(this, QStringLiteral("Button1"), QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button6, Button4, Button3, Button11}) h->addWidget(b);
  h->addStretch(1);
  h->addWidget(Button1);
  return w;
}

// The search fields, buttons and grids are children of Panel52, so hiding or raising the panel
// takes them all along. The two datasets belong to the window instead. The lower grid follows the
// upper one: whichever admission is current there decides the fee rows shown.
void TForm98::buildAdmissionsPanel() {
  Panel52 = parts::Frame(this, QStringLiteral("Panel52"));
  Paint(Panel52, kAdmissionsColour);
  auto* v = new QVBoxLayout(Panel52);
  v->setContentsMargins(6, 6, 6, 6);
  auto* search = new QHBoxLayout;
  Edit275 = parts::Field(Panel52, QStringLiteral("Edit275"), QColor(), common::FieldKind::Latin);
  Edit308 = parts::Field(Panel52, QStringLiteral("Edit308"), QColor(), common::FieldKind::Latin);
  Edit275->setMaximumWidth(90);
  Edit308->setMaximumWidth(140);
  Button87 = parts::EnterButton(Panel52, QStringLiteral("Button87"), QStringLiteral("F5 بروزرساني پذيرش"));
  Button88 = parts::EnterButton(Panel52, QStringLiteral("Button88"), QStringLiteral("بازگشت"));
  search->addWidget(parts::Label(Panel52, QStringLiteral("جستجو / شماره")));
  search->addWidget(Edit275);
  search->addWidget(parts::Label(Panel52, QStringLiteral("جستجو / شماره دفترچه بيمه")));
  search->addWidget(Edit308);
  search->addStretch(1);
  search->addWidget(Button87);
  search->addWidget(Button88);
  v->addLayout(search);

  ADOQuery4 = new db::Dataset(conn_, this);
  DBGrid11 = new common::DBGrid(Panel52);
  DBGrid11->setObjectName(QStringLiteral("DBGrid11"));
  DBGrid11->setDataSource(ADOQuery4, AdmissionColumns());
  DBGrid11->setTabKeyNavigation(false);
  // Reads the mark of the row being drawn, not of the current row. VISITSHOD1 is not a grid
  // column, so the admissions query has to return it for the colouring to work. A default QColor
  // is an invalid colour and stands for no special colour.
  DBGrid11->setRowColour([](db::Dataset& d, int row) {
    return d.valueAt(row, d.fieldIndex(QStringLiteral("VISITSHOD1"))).toString() == kVisitedMark ? kBilledColour
                                                                                                : QColor();
  });
  v->addWidget(DBGrid11, 3);
  ADOQuery10 = new db::Dataset(conn_, this);
  DBGrid12 = new common::DBGrid(Panel52);
  DBGrid12->setObjectName(QStringLiteral("DBGrid12"));
  DBGrid12->setDataSource(ADOQuery10, FeeColumns());
  // The fee rows are for looking at only: without focus, the keyboard stays with the admissions
  // grid, where Enter picks a row.
  DBGrid12->setFocusPolicy(Qt::NoFocus);
  v->addWidget(DBGrid12, 1);

  // Both signals are needed. Moving to another row changes the current one, while a new listing
  // replaces the rows themselves, even if the same row number stays current.
  connect(ADOQuery4, &db::Dataset::currentChanged, this, [this](int) { admissionChanged(); });
  connect(ADOQuery4, &db::Dataset::rowsReset, this, [this] { admissionChanged(); });
  connect(DBGrid11, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { pickAdmission(Pick::kDoubleClick); });
  // Enter is used up here so that the grid does not act on it as well. It passes kEnter, since
  // pickAdmission treats Enter and a double click differently.
  new parts::EventHook(DBGrid11, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    pickAdmission(Pick::kEnter);
    return true;
  });
  common::OnEnter(Edit275, [this] { searchByQueueNumber(); });
  common::OnEnter(Edit308, [this] { searchByBooklet(); });
}

// Offers tooth, side and jaw for a dental service. The panel stays hidden until pickAdmission is
// reached with Enter while the work group is kDentistGroup; opening the window or going back hides
// it again.
void TForm98::buildDentalPanel() {
  Panel9 = parts::Frame(this, QStringLiteral("Panel9"));
  Paint(Panel9, kDentalColour);
  auto* h = new QHBoxLayout(Panel9);
  h->setContentsMargins(6, 3, 6, 3);
  ToothList = Choice(Panel9, "ToothList", {"0", "1", "2", "3", "4", "5", "6", "7", "8"});
  SideList = Choice(Panel9, "SideList", {QStringLiteral("چپ"), QStringLiteral("راست")});
  JawList = Choice(Panel9, "JawList", {QStringLiteral("بالا"), QStringLiteral("پايين")});
  h->addWidget(parts::Label(Panel9, QStringLiteral("ش دندان")));
  h->addWidget(ToothList);
  h->addWidget(parts::Label(Panel9, QStringLiteral("چپ/راست")));
  h->addWidget(SideList);
  h->addWidget(parts::Label(Panel9, QStringLiteral("بالا/پايين")));
  h->addWidget(JawList);
  Panel9->adjustSize();
  Panel9->hide();
}

// bind is given the button pointers as they are at this moment, so the call has to come after
// every button has been made. An entry pairs a panel with a button, and nullptr stands for no
// panel: F4 has Button87 for Panel52 and Button4 otherwise.
void TForm98::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F1, {{nullptr, Button6}});
  keys_->bind(Qt::Key_F4, {{Panel52, Button87}, {nullptr, Button4}});
  keys_->bind(Qt::Key_F5, {{Panel52, Button87}});
  keys_->bind(Qt::Key_F6, {{nullptr, Button3}});
  keys_->bind(Qt::Key_F9, {{nullptr, Button1}});
  // The remaining function keys share one action: they bring the focus to the catalogue's list
  // while it is open and do nothing when it is closed.
  for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F7, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
    keys_->bindAction(k, [this] {
      if (Panel6->isVisible()) Panel6->focusList();
    });
}

// The overlays are in no layout, so Qt does not move them with the window. They are placed again
// on each resize and each show.
void TForm98::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void TForm98::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  placeOverlays();
}

void TForm98::placeOverlays() {
  // The overlay panels lie over the main panel and keep clear of the foot's keys; the
  // window keeps its size.
  const int top = Edit47->parentWidget()->geometry().bottom() + 4;
  // Edit47 and DBEdit2 were created with the window as parent, but adding them to a strip's layout
  // made the strip their parent. parentWidget() therefore gives Panel1 and Panel3. The admissions
  // start 4 pixels below Panel1 and leave 6 at the sides and bottom: in a window 1280 wide the
  // panel is 1268 wide.
  Panel52->setGeometry(6, top, width() - 12, height() - top - 6);
  const QRect lineStrip = DBEdit2->parentWidget()->geometry();
  const int catalogueTop = lineStrip.bottom() + 4;
  // The catalogue covers the space from the line strip down to the lower edge of the lines grid,
  // but never less than 200. With its top at 150, a grid ending at 560 gives a height of 410, and
  // one ending at 300 gives 200 instead of 150.
  Panel6->setGeometry(6, catalogueTop, width() - 12, qMax(200, DBGrid2->geometry().bottom() - catalogueTop));
  // The dental panel over the lines' far corner, below the line strip.
  Panel9->adjustSize();
  Panel9->move(12, catalogueTop + 2);
  // Centred and half as wide as the window: at a width of 1280 it starts at 320 and is 640 wide.
  // The height is fixed.
  Memo1->setGeometry(width() / 4, top + 20, width() / 2, 120);
}

// ---- Showing ----

void TForm98::showBilling() {
  // The window opens as it first did, the services catalogue closed.  A tariff still typed
  // in the catalogue's list is stored first; a refused one is asked about over the window
  // as it was left, «خير» keeping the catalogue on what was typed.
  if (Panel6->rowPending()) {
    showMaximized();
    raise();
    activateWindow();
    // The callback starts showBilling over from the top once the tariff is settled; until then
    // nothing of the session, the lists or the lines has been touched. The QPointer covers the
    // window being destroyed while the question is still open.
    Panel6->settle([self = QPointer<TForm98>(this)] {
      if (self) self->showBilling();
    });
    return;
  }
  Panel6->putAway();
  const common::SessionState& session = common::Session();
  MaskEdit1->setText(session.today);
  common::Guarded(this, [&] {
    // The operator is read anew at each opening, as the session may belong to another user by
    // then. If no operator is found the texts are emptied, so nothing of the previous operator
    // stays behind.
    state_->userId = session.userId;
    const std::optional<BillingOperator> op = BillingOperatorOf(*conn_, session.userId);
    state_->operatorText = op ? op->text : QString();
    state_->userName = op ? op->name : QString();
    state_->userFamily = op ? op->family : QString();
    state_->jobCode = op ? op->jobCode : QString();
    state_->workGroup = op ? op->workGroup : QString();
  });
  Edit8->setText(state_->operatorText);
  Edit4->setText(state_->workGroup);
  for (QLineEdit* e : {DBEdit17, DBEdit18, DBEdit210}) e->setText(state_->jobCode);
  // The catalogue needs the job code and the work group before listGroup is called below, since
  // that call takes no arguments and has to work from what was set.
  Panel6->setJobCode(state_->jobCode);
  Panel6->setWorkGroup(state_->workGroup);
  common::Guarded(this, [&] { Panel6->listGroup(); });
  listAdmissions(std::nullopt);
  discardLines();
  Panel9->hide();
  showMaximized();
  raise();
  activateWindow();
  // Placed again after showMaximized, so that Panel52 is laid out for the new window size before
  // it appears. The focus ends in the queue number search, where the operator can type at once.
  placeOverlays();
  Panel52->show();
  Panel52->raise();
  Edit275->setFocus(Qt::OtherFocusReason);
}

// The id stays in state_, and the refresh and both searches pass it on, so they remain within the
// department. The second listing must come after showBilling, whose own listing gives no medical
// id and would otherwise replace it.
void TForm98::showDepartment(const QString& medicalId) {
  state_->medicalId = medicalId;
  Edit23->setText(medicalId);
  showBilling();
  listAdmissions(state_->medicalId);
}

int TForm98::departmentAdmissions(const QString& medicalId) {
  // Keeps its 0 unless the query inside Guarded delivers a number. The count is for the session's
  // day and does not touch the admissions list.
  int count = 0;
  common::Guarded(this, [&] { count = DepartmentAdmissionCount(*conn_, common::Session().today, medicalId); });
  return count;
}

void TForm98::hideAdmissions() { Panel52->hide(); }

void TForm98::clockTick(const QString& time) { Edit11->setText(time); }

// ---- The admissions ----

void TForm98::listAdmissions(const std::optional<QString>& medicalId, const QString& queueNumber,
                             const QString& booklet) {
  // The day is always today's: a day typed over it would be gone at the window's next
  // repaint, so each listing takes the main window's date afresh (it turns at midnight).
  if (!common::Session().today.isEmpty()) MaskEdit1->setText(common::Session().today);
  // The date goes in as MaskEdit1 shows it. When the session has no date, the field was left alone
  // above and the day already shown is used. last() moves to the final row, and through the
  // dataset's signals admissionChanged then reads that row's fees.
  common::Guarded(this, [&] {
    const BillingStatement s = AdmissionsStatement({MaskEdit1->text(), medicalId, queueNumber, booklet});
    ADOQuery4->setKeyTable(QStringLiteral("PPDARMANGAH"), QStringLiteral("PRIMAR"));
    parts::OpenList(ADOQuery4, s.sql, s.values);
    ADOQuery4->last();
  });
}

// Passes neither queue number nor booklet, so a list narrowed by a search is widened again, still
// within the department's medical id if there is one.
void TForm98::Button87Click() {
  listAdmissions(state_->medicalId);
  DBGrid11->setFocus(Qt::OtherFocusReason);
}

// A number that finds nothing stays in the field to be corrected; one that finds something is
// cleared for the next search. The focus moves to the grid, so a second Enter picks the admission.
void TForm98::searchByQueueNumber() {
  listAdmissions(state_->medicalId, Edit275->text());
  if (!ADOQuery4->isEmpty()) Edit275->clear();
  DBGrid11->setFocus(Qt::OtherFocusReason);
}

void TForm98::searchByBooklet() {
  listAdmissions(state_->medicalId, QString(), Edit308->text());
  if (!ADOQuery4->isEmpty()) Edit275->clear();
  DBGrid11->setFocus(Qt::OtherFocusReason);
}

void TForm98::admissionChanged() {
  common::Guarded(this, [&] {
    // With no admission to follow, the fee list is closed; otherwise it would go on showing the
    // fees of the admission that was current before.
    if (!ADOQuery4->isOpen() || ADOQuery4->isEmpty()) {
      ADOQuery10->close();
      return;
    }
    const BillingStatement s = FeeRowsStatement(ADOQuery4->value(QStringLiteral("PRIMAR")).toLongLong());
    parts::OpenList(ADOQuery10, s.sql, s.values);
    ADOQuery10->last();
  });
}

// Takes over the current admission, differently for the two ways of picking. A double click also
// adopts the admission's speciality and work group and goes to Button14 to open the catalogue.
// Enter keeps the work group in use, shows the dental panel if that is kDentistGroup, and returns
// to the catalogue's list if it is open. With no row to pick, nothing changes.
void TForm98::pickAdmission(Pick how) {
  if (!ADOQuery4->isOpen() || ADOQuery4->isEmpty()) return;
  auto text = [this](const char* column) { return ADOQuery4->text(QLatin1String(column)); };
  ServicesHeader& h = state_->header;
  h.admission = ADOQuery4->value(QStringLiteral("PRIMAR")).toLongLong();
  h.saleType = text("NOF");
  h.firstName = text("NAMEBEMAR");
  h.lastName = text("NAMEBEMARB");
  h.relation = text("RILATION");
  h.booklet = text("NUMBARDAFTAR");
  h.nationalCode = text("CODMLI");
  h.queueNumber = text("NUMBERPZ");
  h.age = text("CN");
  h.sex = text("VAZEYT");
  h.admittedBy = text("paziresh");
  h.company = text("NAMECO");
  h.shift = text("SHIFT");
  // The day comes from the window's date field, by which the list was queried, not from the row's
  // own TRIKHP.
  h.day = MaskEdit1->text();
  if (how == Pick::kDoubleClick) {
    h.speciality = text("TAKHASOSPZ");
    state_->workGroup = text("grohcar");
    Panel6->setWorkGroup(state_->workGroup);
  }
  // The header is complete at this point, so the fields are written before showFraction runs and
  // before the focus moves on.
  writeHeader();
  Panel52->hide();
  showFraction();
  if (how == Pick::kDoubleClick) {
    Button14->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (state_->workGroup == kDentistGroup) {
    placeOverlays();
    Panel9->show();
    Panel9->raise();
  }
  if (Panel6->isVisible()) Panel6->focusList();
}

// Copies one way only, from state_ to the fields, so a change to the header has to be made in
// state_ and followed by this call. Most of the hidden fields are filled here too.
void TForm98::writeHeader() {
  const ServicesHeader& h = state_->header;
  Edit47->setText(h.saleType);
  Edit9->setText(h.firstName);
  Edit54->setText(h.lastName);
  Edit13->setText(h.relation);
  Edit10->setText(h.booklet);
  Edit20->setText(h.nationalCode);
  Edit14->setText(h.queueNumber);
  Edit36->setText(h.age);
  Edit40->setText(h.sex);
  Edit18->setText(h.admittedBy);
  // An admission of 0 means none has been picked and is written as empty text, not as "0"; a key
  // of 1532 gives "1532" in both fields.
  const QString key = h.admission ? QString::number(h.admission) : QString();
  Edit21->setText(key);
  Edit274->setText(key);
  Edit24->setText(h.company);
  Edit48->setText(h.shift);
  Edit15->setText(h.speciality);
  Edit4->setText(state_->workGroup);
}

// ---- Back and the archive ----

void TForm98::Button1Click() {
  // The lines are discarded while the window is still open, and onBack is called last, after it
  // has closed. The callback may be unset, hence the test.
  discardLines();
  Panel9->hide();
  close();
  if (onBack) onBack();
}

// Opens the archive already narrowed to the current work group and patient. Unlike Button1Click it
// does not close the window; what happens to it is left to the callback.
void TForm98::Button11Click() {
  discardLines();
  ArchiveFilter prefill;
  prefill.workGroup = state_->workGroup;
  prefill.booklet = state_->header.booklet;
  prefill.firstName = state_->header.firstName;
  prefill.lastName = state_->header.lastName;
  if (onOpenArchive) onOpenArchive(prefill, state_->operatorText);
}

}  // namespace clinic
