// The dispensing screen's frame: its controls, showing it, the clock, the back button,
// the search row's F6 and the function keys.
#include "dispensing/tform29.h"
#include "dispensing/claims/sale_types_panel.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive_reports_panel.h"
#include "dispensing/claims/coverage_lists_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29_controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/settle_field.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/archive/core/edit_lock.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/prescription_dates.h"
#include "goods/tdaroo.h"
#include "goods/tform2.h"
#include "platform/clock.h"
#include "platform/computer_name.h"

TForm29* Form29 = nullptr;

namespace {
using namespace tform29controls;

const QColor kTodayListIdle(245, 214, 84);
const QColor kTodayListReading(202, 192, 2);

void fontColour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}




}  // namespace

TForm29::TForm29(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form29"));
  common::MarkDocumentWindow(this);  // prescriptions and sales
  // The line typed and not entered: F1 enters it as Enter in the count enters it, or stops
  // at its refusal or question.
  common::DeclareTypedLine(this, {[this] {
                                    // The count edit's panel (a swap of the line) takes F1 itself.
                                    return Panel3 && Panel3->isEnabled() && Panel3->isVisible() && !deletionModeOn() &&
                                           (!Panel61 || Panel61->isHidden()) &&
                                           !DBEdit2->text().trimmed().isEmpty() && !MaskEdit3->text().trimmed().isEmpty();
                                  },
                                  [this] {
                                    const int lines = ADOQuery24->isOpen() ? ADOQuery24->recordCount() : 0;
                                    const int told = common::MessagesShown();
                                    countFieldEnter();
                                    if (ADOQuery24->isOpen() && ADOQuery24->recordCount() > lines) return true;
                                    // A question or a refusal of the line's own shows; else say so.
                                    bool asked = common::MessagesShown() > told || !isEnabled();
                                    if (!asked)
                                      common::ShowMessage(this,
                                                          common::kTypedLineIncompleteMessage.arg(QStringLiteral("تعداد")),
                                                          QStringLiteral("ادامه"), [this] { MaskEdit3->setFocus(); });
                                    return false;
                                  }});
  ADOQuery1 = new db::Dataset(conn, this);
  ADOQuery1->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));  // read-only: D is the goods screen's
  ADOQuery24 = new db::Dataset(conn, this);
  ADOQuery24->setKeyTable(QString::fromLatin1(dispensing::kSaleWorkTable), QStringLiteral("RID"));
  build();
  wireSearch();
  wirePricing();
  wirePrices();
  wireOptions();
  wireKeys();
  wireLineEntry();  // line entry: its controls, keys and handlers
  buildHeaderTotals();  // header, totals and registration
  buildHeaderKeys();
  wireHeaderKeys();
  wireHeaderKeyMoves();
  buildAids();  // the tracking code, the share panel, the follow-up marks, the customer club
  layOut();  // every area's controls exist now (tform29_layout.cpp)
  buildArchive();  // the archive lies over the whole screen (tform29_archive.cpp)
  buildPrints();  // the print buttons and panel (tform29_prints.cpp)
  buildCardHandOff();  // on the print panel (tform29_card.cpp)
  buildClinicPanel();  // the clinic's admissions (tform29_clinic.cpp)
  buildPersonnelPanel();  // the employer's personnel (tform29_personnel.cpp)
  // The screen's fields hold numbers, codes and amounts: the digits of a Persian or an
  // Arabic keyboard go in as Latin ones, in every field but the Persian texts.
  common::TakeLatinDigitsInWindow(this);
  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
  fitToContent();
  for (QLineEdit* e : Panel72->findChildren<QLineEdit*>()) workFieldsAsBuilt_.emplace_back(e, e->text());
  // The screen takes the whole screen: on a larger one the lines grid shows more lines.
  setWindowState(windowState() | Qt::WindowMaximized);
}

TForm29::~TForm29() {
  if (Form29 == this) Form29 = nullptr;
  // Qt takes the fields down after this, and the focus leaves the one that holds it: its
  // exit (adding a pending count, checking the fees) must not run on a screen half gone.
  delete fieldHandlers_;
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TForm29::build() {
  buildHeader();
  buildSearchRow();
  buildLinePanel();
  buildHiddenFields();
  buildLinesGrid();
  buildOverlays();
}

void TForm29::buildHeader() {
  Panel2 = panel(this, "Panel2");
  Edit214 = field(Panel2, "Edit214");
  Edit47 = field(Panel2, "Edit47", true);
  Edit249 = field(Panel2, "Edit249", true);
  Edit63 = field(Panel2, "Edit63", true);
  Edit8 = field(Panel2, "Edit8", true);
  Edit11 = field(Panel2, "Edit11", true);
  Edit12 = field(Panel2, "Edit12", true);
  Edit146 = field(Panel2, "Edit146", true);
  Edit28 = field(Panel2, "Edit28", true);
  Edit338 = field(Panel2, "Edit338", true);
  for (QWidget* w : {static_cast<QWidget*>(Edit249), static_cast<QWidget*>(Edit63), static_cast<QWidget*>(Edit146),
                     static_cast<QWidget*>(Edit28), static_cast<QWidget*>(Edit338), static_cast<QWidget*>(Edit8)})
    w->hide();

  Panel18 = panel(this, "Panel18");
  CheckBox17 = new QCheckBox(Panel18);
  CheckBox17->setObjectName(QStringLiteral("CheckBox17"));

  Panel19 = panel(this, "Panel19");
  MaskEdit20 = field(Panel19, "MaskEdit20");
  Edit44 = field(Panel19, "Edit44", true);

  Panel20 = panel(this, "Panel20");
  Edit9 = field(Panel20, "Edit9");
  Edit54 = field(Panel20, "Edit54");
  CheckBox4 = new QCheckBox(QStringLiteral("انتخاب آرايشي-بهداشتي"), Panel20);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  Edit223 = field(Panel20, "Edit223", true);
  Edit223->hide();
}

void TForm29::buildSearchRow() {
  Panel1 = panel(this, "Panel1");
  Edit7 = field(Panel1, "Edit7");
  Edit2 = field(Panel1, "Edit2");
  Edit3 = field(Panel1, "Edit3");
  Edit4 = field(Panel1, "Edit4");
  Edit5 = field(Panel1, "Edit5");
  Edit6 = field(Panel1, "Edit6");
  Edit1 = field(Panel1, "Edit1");
  Edit307 = field(Panel1, "Edit307");
  Edit310 = field(Panel1, "Edit310");
  Edit21 = field(Panel1, "Edit21", true);
  DBEdit266 = new common::DBEdit(Panel1);
  DBEdit266->setObjectName(QStringLiteral("DBEdit266"));
  DBEdit266->setReadOnly(true);
  DBEdit266->setFocusPolicy(Qt::ClickFocus);
  Edit258 = field(Panel1, "Edit258");
  Edit258->setStyleSheet(QStringLiteral("background: rgb(0, 160, 0); color: white;"));
  Edit258->hide();
  Button70 = button(Panel1, "Button70", QStringLiteral("V"));
  Button71 = button(Panel1, "Button71", QStringLiteral("V"));
  Edit242 = field(Panel1, "Edit242");
  Edit242->hide();
  Button35 = button(Panel1, "Button35", QStringLiteral("F6"));
  Button84 = button(Panel1, "Button84", QStringLiteral("$"));
  Button124 = button(Panel1, "Button124", QStringLiteral("-"));
  Button123 = button(Panel1, "Button123", QStringLiteral("اطلاعات دارويي"));
  // The health-record window: a child of the screen, not of Panel1, so that the header
  // resets that disable Panel1 leave it usable; it is shown in Panel1's row (placed over
  // its place there, buildLayout).
  Button120 = button(this, "Button120", QStringLiteral("سلامت"));
  CheckBox5 = new QCheckBox(Panel1);
  CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
  CheckBox5->setChecked(true);
  CheckBox6 = new QCheckBox(Panel1);
  CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
  // At most one default search field: ticking one unticks the other.
  connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
    if (on) CheckBox6->setChecked(false);
  });
  connect(CheckBox6, &QCheckBox::toggled, this, [this](bool on) {
    if (on) CheckBox5->setChecked(false);
  });
  CheckBox10 = new QCheckBox(Panel1);
  CheckBox10->setObjectName(QStringLiteral("CheckBox10"));
  CheckBox10->setChecked(true);

  // The goods grid lies over the screen while it is expanded, so it belongs to the
  // screen itself; it follows the search row's enabled state (layout file).
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, {{"COD2", QStringLiteral("کداختياري"), 63},
                                     {"NAME1", QStringLiteral("نام تجاري کالا"), 340},
                                     {"FORM", QStringLiteral("شکل کالا"), 59},
                                     {"DOZ", QStringLiteral("دوزکالا"), 54},
                                     {"SALE1", QString(), 63},
                                     {"SALE", QString(), 63},
                                     {"NAME2", QStringLiteral("نام ژنريک کالا  "), 125},
                                     {"NAME3", QStringLiteral("نام فارسي کالا"), 153},
                                     {"COD1", QStringLiteral("کدکامپيوتر"), 54}});
  DBGrid1->setToolTip(QStringLiteral("ENTER=انتخاب تعداد"));
  Edit357 = field(Panel1, "Edit357", true);
  Edit357->hide();
}

void TForm29::bindGoods(common::DBEdit* edit, const char* column) {
  // The line panel shows the goods row; it never edits it through these fields (price
  // changes go through the price-log service, a price for one line stays on the line):
  // ADOQuery1 is read-only, so a typed price stays in the field.
  edit->setDataSource(ADOQuery1, QLatin1String(column));
}

void TForm29::buildLinePanel() {
  Panel3 = panel(this, "Panel3");
  auto goodsEdit = [&](common::DBEdit*& e, const char* name, const char* column, bool readOnly = true) {
    e = new common::DBEdit(Panel3);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    bindGoods(e, column);
  };
  goodsEdit(DBEdit1, "DBEdit1", "COD1");
  goodsEdit(DBEdit2, "DBEdit2", "NAME1");
  goodsEdit(DBEdit3, "DBEdit3", "FORM");
  goodsEdit(DBEdit4, "DBEdit4", "DOZ");
  goodsEdit(DBEdit64, "DBEdit64", "SALE1", false);
  DBEdit266->setDataSource(ADOQuery1, QStringLiteral("SALE"));
  disconnect(DBEdit266, &QLineEdit::textEdited, DBEdit266, nullptr);
  MaskEdit3 = field(Panel3, "MaskEdit3");
  Edit19 = field(Panel3, "Edit19", true);
  Edit26 = field(Panel3, "Edit26", true);
  ComboBox8 = new QComboBox(Panel3);
  ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
  ComboBox8->addItems({QString(), dispensing::kSimilarDrug});
  Edit322 = field(Panel3, "Edit322");
  Edit218 = field(Panel3, "Edit218");
  Button4 = button(Panel3, "Button4", QStringLiteral("ثبت "));
  Button4->setEnabled(false);
  Button73 = button(Panel3, "Button73", QStringLiteral("آزاد"));
  Button31 = button(Panel3, "Button31", QStringLiteral("بيمه"));
  Edit238 = field(Panel3, "Edit238");
  Edit238->setStyleSheet(QStringLiteral("background: rgb(220, 200, 255);"));
  Edit238->hide();
  Edit56 = field(Panel3, "Edit56", true);
  Edit56->setText(QStringLiteral(" درخواست کالا    "));
  Edit55 = field(Panel3, "Edit55", true);
  Edit55->setText(QStringLiteral(" سفارش خريد   "));
  for (QLineEdit* e : {Edit56, Edit55}) {
    e->setStyleSheet(QStringLiteral("background: red; color: white;"));
    e->hide();
  }
}

void TForm29::buildHiddenFields() {
  Panel72 = panel(this, "Panel72");
  Panel72->hide();
  auto goodsEdit = [&](common::DBEdit*& e, const char* name, const char* column) {
    e = new common::DBEdit(Panel72);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    bindGoods(e, column);
  };
  goodsEdit(DBEdit13, "DBEdit13", "NAME3");
  goodsEdit(DBEdit50, "DBEdit50", "GROHKA");
  goodsEdit(DBEdit51, "DBEdit51", "SALE1");
  goodsEdit(DBEdit52, "DBEdit52", "ARTICL");
  goodsEdit(DBEdit254, "DBEdit254", "COD1");
  goodsEdit(DBEdit268, "DBEdit268", "COD2");
  goodsEdit(DBEdit269, "DBEdit269", "COD1");
  goodsEdit(DBEdit270, "DBEdit270", "COD5");
  goodsEdit(DBEdit101, "DBEdit101", "K1");
  goodsEdit(DBEdit102, "DBEdit102", "K2");
  goodsEdit(DBEdit46, "DBEdit46", "K3");
  goodsEdit(DBEdit39, "DBEdit39", "SUPDRU");
  goodsEdit(DBEdit21, "DBEdit21", "MINDUR");
  goodsEdit(DBEdit40, "DBEdit40", "STODRU");
  goodsEdit(DBEdit22, "DBEdit22", "MINTOT");
  goodsEdit(DBEdit346, "DBEdit346", "MASRAF");
  struct W {
    QLineEdit** e;
    const char* name;
  };
  const W work[] = {{&Edit66, "Edit66"},   {&Edit70, "Edit70"},   {&Edit72, "Edit72"},   {&Edit74, "Edit74"},
                    {&Edit217, "Edit217"}, {&Edit260, "Edit260"}, {&Edit261, "Edit261"}, {&Edit336, "Edit336"},
                    {&Edit309, "Edit309"}, {&Edit335, "Edit335"}, {&Edit250, "Edit250"},
                    {&Edit29, "Edit29"},   {&Edit30, "Edit30"},   {&Edit27, "Edit27"},   {&Edit46, "Edit46"},
                    {&Edit57, "Edit57"},   {&Edit10, "Edit10"},   {&Edit366, "Edit366"}, {&Edit339, "Edit339"},
                    {&Edit314, "Edit314"}};
  for (const W& w : work) *w.e = field(Panel72, w.name, true);
  Edit29->setText(QStringLiteral("0"));
  Edit30->setText(QStringLiteral("0"));

  Panel68 = panel(this, "Panel68");
  Edit348 = field(Panel68, "Edit348", true);
  Label299 = new QLabel(Panel68);
  Label299->setObjectName(QStringLiteral("Label299"));
  Edit379 = field(Panel68, "Edit379", true);
  Edit351 = field(Panel68, "Edit351", true);
  Label303 = new QLabel(Panel68);
  Label303->setObjectName(QStringLiteral("Label303"));
  Button131 = button(Panel68, "Button131", QStringLiteral("نمايش"));
  Button132 = button(Panel68, "Button132", QStringLiteral("پنهان"));
  Panel68->hide();
}

void TForm29::buildLinesGrid() {
  ADOQuery54 = new db::Dataset(conn_, this);
  DBGrid9 = new common::DBGrid(this);
  DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
  DBGrid9->setDataSource(ADOQuery54, {{"SHOMAR", QStringLiteral("صندوق"), 58}, {"DRYFT", QStringLiteral("دريافت"), 35}});
  DBGrid9->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid9->setStyleSheet(QStringLiteral("QTableView#DBGrid9 { background: rgb(0, 64, 128); }"));
  fontColour(DBGrid9, kTodayListIdle);
  DBGrid9->hide();
  DBGrid9->installEventFilter(this);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery24, {{"RADEF", QStringLiteral("رديف")},
                                      {"NAME1", QStringLiteral("نام تجاري کالا")},
                                      {"FORM", QStringLiteral("شکل کالا")},
                                      {"DOZ", QStringLiteral("دوزکالا")},
                                      {"NAMBER", QStringLiteral("تعداد")},
                                      {"SALE", QStringLiteral("قيمت")},
                                      {"SALTOT", QStringLiteral("جمع مبلغ دريافتي")},
                                      {"SAHMSA", QStringLiteral("سهم سازمان")},
                                      {"SAHMBE", QStringLiteral("سهم بيمه شده")},
                                      {"AKHTEL", QStringLiteral("اختلاف قيمت")}});
  Panel5 = panel(this, "Panel5");
  Button3 = button(Panel5, "Button3", QStringLiteral("F1 ثبت نسخه"));
  Button3->hide();
  Button6 = button(Panel5, "Button6", QStringLiteral("F3 حذف رديف"));
  Button6->hide();
  Button2 = button(Panel5, "Button2", QStringLiteral("F9 بازگشت"));
}

void TForm29::buildOverlays() {
  Panel30 = panel(this, "Panel30");
  Panel30->hide();
  Panel71 = panel(this, "Panel71");
  Panel71->hide();
  buildPhysicianListPanel();
  Panel24 = panel(this, "Panel24");
  Panel24->hide();
  auto* g = new QGridLayout(Panel24);
  DBComboBox1 = new QComboBox(Panel24);
  DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
  DBComboBox2 = new QComboBox(Panel24);
  DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
  for (QComboBox* c : {DBComboBox1, DBComboBox2}) {
    c->setEditable(true);
    c->addItems({QStringLiteral("خير"), QStringLiteral("بلي")});
  }
  g->addWidget(new QLabel(QStringLiteral("امکان ثبت داروهاي مشابه وجود داشته باشد؟"), Panel24), 0, 0);
  g->addWidget(DBComboBox1, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("انبارداري انجام گردد؟"), Panel24), 1, 0);
  g->addWidget(DBComboBox2, 1, 1);
  DBEdit216 = field(Panel24, "DBEdit216");
  g->addWidget(DBEdit216, 2, 1);
  DBEdit318 = field(Panel24, "DBEdit318");
  DBEdit319 = field(Panel24, "DBEdit319");
  DBEdit320 = field(Panel24, "DBEdit320");
  DBEdit321 = field(Panel24, "DBEdit321");
  g->addWidget(new QLabel(QStringLiteral("روزانه"), Panel24), 3, 0);
  g->addWidget(DBEdit318, 3, 1);
  g->addWidget(DBEdit319, 3, 2);
  g->addWidget(new QLabel(QStringLiteral("شبانه"), Panel24), 4, 0);
  g->addWidget(DBEdit320, 4, 1);
  g->addWidget(DBEdit321, 4, 2);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm29::Timer1Timer);
  IdleTm = new QTimer(this);
  IdleTm->setInterval(65);
  IdleTm->setSingleShot(true);
  connect(IdleTm, &QTimer::timeout, this, &TForm29::IdleTmTimer);
}

void TForm29::wireKeys() {
  // The screen's one key table.  A key presses the button of the overlay panel showing,
  // else the main panel's (the dispatchers name the panels in their order).
  ActionList1 = new common::FunctionKeys(this);
  common::SetLeavingPath(this, [this] { leaveScreen(); });
  // Every key asks the mode first: in review nothing that changes the prescription acts.
  const auto bindKey = [this](int key, std::function<void()> action) {
    ActionList1->bindAction(key, [this, key, action = std::move(action)] {
      if (keyActs(key)) action();
    });
  };
  bindKey(Qt::Key_F1, [this] {
    // F1 stores what every field shows: the field being typed in is settled first.
    if (!common::SettleFocusedField(this)) return;
    if (clinicKey(Qt::Key_F1)) return;
    if (!archiveKey(Qt::Key_F1)) dispatchF1();
  });
  bindKey(Qt::Key_F3, [this] {
    if (!archiveKey(Qt::Key_F3)) dispatchF3();
  });
  bindKey(Qt::Key_F4, [this] {
    if (!clinicKey(Qt::Key_F4)) archiveKey(Qt::Key_F4);
  });
  bindKey(Qt::Key_F10, [this] { archiveKey(Qt::Key_F10); });
  bindKey(Qt::Key_F6, [this] {
    if (archiveKey(Qt::Key_F6)) return;
    // Nothing while the chart, the reports, the fees or the archive panel is shown.
    for (const QWidget* p : {static_cast<QWidget*>(Panel15), static_cast<QWidget*>(Panel16),
                             static_cast<QWidget*>(Panel24), static_cast<QWidget*>(Panel36)})
      if (p && !p->isHidden()) return;
    Edit2->setFocus();
    Button35Click();
  });
  bindKey(Qt::Key_F7, [this] {
    if (!archiveKey(Qt::Key_F7)) Action8Execute();
  });
  bindKey(Qt::Key_F9, [this] {
    if (Panel38 && Panel38->isVisible()) {
      common::ClickButton(Panel38->Button41);
      return;
    }
    // The fee settings left open close with the prescription F9 ends; the field with the
    // keyboard is stored first, as their back buttons store it, and a refusal keeps them
    // open with the screen.
    if ((Panel69->isVisible() || Panel24->isVisible()) && (!settleFeeField(Panel69) || !settleFeeField(Panel24)))
      return;
    // A sale type being corrected is given up only after its question.
    if (auto* saleTypes = static_cast<SaleTypesPanel*>(Panel22); saleTypes->isVisible() && saleTypes->correcting()) {
      saleTypes->leaveCorrection([this] {
        if (!archiveKey(Qt::Key_F9)) dispatchF9();
      });
      return;
    }
    if (!archiveKey(Qt::Key_F9)) dispatchF9();
  });
  // The prints belong to a prescription on the screen, not to the archive's list.
  bindKey(Qt::Key_F2, [this] {
    if (!Panel8 || Panel8->isHidden()) Button162Click();
    else archiveKey(Qt::Key_F2);
  });
  bindKey(Qt::Key_F5, [this] {
    if (!clinicKey(Qt::Key_F5)) archiveKey(Qt::Key_F5);
  });
  bindKey(int(Qt::ControlModifier) | int(Qt::Key_P), [this] {
    if (Panel8 && !Panel8->isHidden()) return;
    if (Button1->isVisible()) Button1Click();
    if (Button23->isVisible()) Button23Click();
  });
  bindKey(int(Qt::ControlModifier) | int(Qt::Key_Q), [this] { Button136Click(); });
  bindKey(Qt::Key_F8, [this] {
    // The review panels' own F8 first; over the barcode strip, the sale mode switches.
    if (Panel49 && Panel49->isVisible()) {
      common::ClickButton(Panel49->Button59);
      return;
    }
    if (Panel8 && Panel8->isVisible()) {
      common::ClickButton(Panel8->Button13);
      return;
    }
    if (!Panel13->isHidden()) selectBarcodeMode(!unitSaleMode());
  });
  bindKey(Qt::Key_F11, [this] {
    if (archiveKey(Qt::Key_F11)) return;
    // The count edit changes a line: never over a prescription under review (the key
    // clicks the button by code, disabled or not).
    if (reviewing()) return;
    common::ClickButton(Button106);
  });
  bindKey(Qt::Key_F12, [this] { Action12Execute(); });
  bindKey(Qt::Key_Insert, [this] {
    if (!archiveKey(Qt::Key_Insert)) Action13Execute();
  });
  bindKey(int(Qt::ControlModifier) | int(Qt::Key_S), [this] { common::ClickButton(Button73); });
  bindKey(int(Qt::ControlModifier) | int(Qt::Key_Z), [this] { Action14Execute(); });
  connect(Button2, &QPushButton::clicked, this, &TForm29::Button2Click);
  connect(Button35, &QPushButton::clicked, this, &TForm29::Button35Click);
  connect(Button124, &QPushButton::clicked, this, &TForm29::Button124Click);
  connect(Button123, &QPushButton::clicked, this, &TForm29::Button123Click);
  // The health-record window
  connect(Button120, &QPushButton::clicked, this, [this] {
    if (openHealthRecord) openHealthRecord();
  });
  connect(Button84, &QPushButton::clicked, this, &TForm29::Button84Click);
  connect(Edit11, &QLineEdit::textChanged, this, &TForm29::Edit11Change);
  connect(DBGrid9, &QAbstractItemView::doubleClicked, this, &TForm29::DBGrid9DblClick);
}

bool TForm29::pressKey(int key) { return ActionList1->press(key); }

bool TForm29::keyActs(int key) const {
  if (archiveMode_ != ArchiveMode::kReview) return true;
  // Review: back to the archive, the archive, the prints, the card terminal and the
  // claims panels' keys; nothing that adds, changes, removes or registers.
  const int ctrl = int(Qt::ControlModifier);
  for (int k : {int(Qt::Key_F9), int(Qt::Key_F4), int(Qt::Key_F2), int(Qt::Key_F5), int(Qt::Key_F10),
                ctrl | int(Qt::Key_P), ctrl | int(Qt::Key_Q), int(Qt::ShiftModifier) | int(Qt::Key_F1)})
    if (key == k) return true;
  return false;
}

void TForm29::Action14Execute() {
  const common::SessionState& s = common::Session();
  if (!dispensing::PriceChangeAllowed(s.options[common::kPriceChangeNeedsManager], s.jobCode)) return;
  if (!Form2) return;
  bool known = false;
  const qint64 cod1 = DBEdit1->text().trimmed().toLongLong(&known);
  Form2->openForItem(this, hasCurrentGoods() && known ? cod1 : -1, Edit21->text());
}

QString TForm29::goodsReturnCode() const { return goods::kReturnToDispensing; }

bool TForm29::hasCurrentGoods() const { return !DBEdit2->text().isEmpty(); }

void TForm29::goodsReturned(const goods::GoodsRecord&) {
  // The goods row as saved: the current row is read again (a row that no longer exists
  // leaves the dataset without it).
  if (!ADOQuery1->isOpen()) return;
  common::Guarded(this, [this] { ADOQuery1->refresh(); });
}

void TForm29::showCaller() {
  show();
  raise();
  activateWindow();
}

void TForm29::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TForm29::FormShow() {
  const QString today = common::NormalizeShamsiDate(common::MiladiToShamsi(platform::Today()));
  Edit12->setText(today);
  Edit146->setText(common::ShamsiDigits(today));
  Edit28->setText(today.left(4));
  Edit338->setText(platform::ComputerName());
  Timer1Timer();
  Timer1->start();
}

void TForm29::Timer1Timer() { Edit11->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss"))); }

void TForm29::Edit11Change() {
  const dispensing::header::ClockTick t =
      dispensing::header::ClockTickFor(Edit11->text(), !DBGrid9->isHidden(), todayListFocused());
  if (t.refreshTodayList) refreshTodayList();
  // After midnight the working date follows the main window's date.
  if (t.takeMainDate && !common::Session().today.isEmpty() && Edit12->text() != common::Session().today)
    Edit12->setText(common::Session().today);
}

bool TForm29::todayListFocused() const {
  return DBGrid9->palette().color(QPalette::Text) == kTodayListReading;
}

void TForm29::refreshTodayList() {
  common::Guarded(this, [this] {
    ADOQuery54->close();
    ADOQuery54->setSql(QStringLiteral("SELECT * FROM \"C2\" WHERE \"TARIKS\" >= :d ORDER BY \"NUMFA\""));
    ADOQuery54->bind(QStringLiteral(":d"), Edit12->text());
    ADOQuery54->open();
    ADOQuery54->last();
  });
}

void TForm29::Button84Click() {
  DBGrid9->setVisible(DBGrid9->isHidden());
  Edit7->setFocus();
}

void TForm29::DBGrid9DblClick() {
  if (!DBGrid9->isHidden() && dispensing::header::TodayListSecond(Edit11->text())) refreshTodayList();
}

void TForm29::setVisible(bool visible) {
  if (!visible && isVisible()) repaint();
  QWidget::setVisible(visible);
}

void TForm29::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (!painting_) {
    painting_ = true;
    FormPaint();
    painting_ = false;
  }
}

void TForm29::FormPaint() {
  // The operator key follows the logged-in user's row at every paint.
  QString family, name;
  common::Guarded(this, [&] {
    db::Query q(*conn_, QStringLiteral("SELECT \"family\", \"name\" FROM \"u\" WHERE \"id\" = ?"));
    q.add(common::Session().userId).exec();
    if (q.next()) {
      family = q.value(0).toString();
      name = q.value(1).toString();
    }
  });
  const QString key = family + QLatin1Char(' ') + name;
  if (Edit8->text() != key) Edit8->setText(key);
}

void TForm29::reopenLines() {
  common::Guarded(this, [this] {
    ADOQuery24->setSql(QStringLiteral("SELECT * FROM \"C\" WHERE \"OPRUID\" = :u ORDER BY \"RADEF\""));
    ADOQuery24->bind(QStringLiteral(":u"), common::Session().userId);
    ADOQuery24->open();
  });
}

void TForm29::Button35Click() {
  // The line in hand is abandoned.
  dropHealthRecordLine();
  ADOQuery1->close();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit307, Edit310, Edit19, Edit26, MaskEdit3})
    e->clear();
  ComboBox8->setCurrentIndex(0);
  clearLineMarks();
  if (isEnabled()) {
    if (CheckBox5->isChecked()) Edit2->setFocus();
    else if (CheckBox6->isChecked()) Edit6->setFocus();
    else Edit7->setFocus();
  }
  setGridExpanded(false);
}

void TForm29::startPrescription(QuickCode quickCode) {
  ++prescriptionsStarted_;
  // The line in hand, with its similar-drug mark, and the header: fields, strips, the
  // lines and handed-back items deleted (headerReset).
  dropLine();
  headerReset(false);
  ComboBox8->setCurrentIndex(0);
  for (const auto& [field, text] : workFieldsAsBuilt_)
    if (field->text() != text) field->setText(text);
  // Beside the header's: the barcode, the price search, the totals' hidden parts, the
  // clinic admission's shift, the line numbers of a deletion.
  for (QLineEdit* e : {Edit194, Edit310, Edit67, Edit222, Edit285, Edit312, DBEdit10}) e->clear();
  if (quickCode == QuickCode::kCleared) Edit214->clear();
  Label256->clear();  // the serial number's length
  Edit18->setText(lastRegisteredNumber_);
  CheckBox19->setChecked(false);
  clearHandBack();
  // The fee settings left open close as their back button closes them: the code is typed
  // again for the next prescription.
  if (!Panel24->isHidden() || !Panel69->isHidden()) {
    // What the field with the keyboard shows is stored (or refused, and said) first.
    settleFeeField(Panel69);
    settleFeeField(Panel24);
    closeFeeSettings();
  }
  // The panels over the archive (the chart, the reports, the insurers' report, the coverage
  // lists) close as F9 closes each, one a press, until none shows or one stays (a row of
  // the coverage lists refused, asked about).
  const auto overArchive = [this] {
    QList<bool> shown;
    for (const QWidget* p : {static_cast<QWidget*>(Panel15), static_cast<QWidget*>(Panel16),
                             static_cast<QWidget*>(Panel36), static_cast<QWidget*>(Panel49)})
      shown << (p && !p->isHidden());
    return shown;
  };
  for (QList<bool> shown = overArchive(); shown.contains(true);) {
    if (!claimsKey(Qt::Key_F9) || overArchive() == shown) break;
    shown = overArchive();
  }
  // So does the sale types panel («#»), as its «بازگشت» closes it; a correction in it was
  // asked about by the key that ended the prescription.
  if (!Panel22->isHidden()) static_cast<SaleTypesPanel*>(Panel22)->close();
  // The sale-type picker left open (a pick that gave a hand-back up) closes with its list.
  DBGrid6->hide();
  ADOQuery14->close();
  // The overlays and the entries of a prescription.
  for (QWidget* w : {static_cast<QWidget*>(Panel68), static_cast<QWidget*>(Panel61), static_cast<QWidget*>(Panel59),
                     static_cast<QWidget*>(Panel13), static_cast<QWidget*>(Panel33), static_cast<QWidget*>(Panel42),
                     static_cast<QWidget*>(DBEdit45), static_cast<QWidget*>(Edit210), static_cast<QWidget*>(Edit22),
                     static_cast<QWidget*>(Edit16), static_cast<QWidget*>(Edit25), static_cast<QWidget*>(Button12),
                     static_cast<QWidget*>(Button14), static_cast<QWidget*>(Button31)})
    w->hide();
  // The booklet's and the physician's fields open; their strips wait for a sale type.
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit18), static_cast<QWidget*>(MaskEdit19),
                     static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3),
                     static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox5),
                     static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7),
                     static_cast<QWidget*>(MaskEdit20), static_cast<QWidget*>(MaskEdit21),
                     static_cast<QWidget*>(Button49), static_cast<QWidget*>(Edit214), static_cast<QWidget*>(Button3),
                     static_cast<QWidget*>(Button9), static_cast<QWidget*>(Button26)})
    w->setEnabled(true);
  Button9->show();
  Button30->setEnabled(false);
  Panel2->setFocusPolicy(Qt::TabFocus);
  // The visit date today, the validity date the month's last day.
  setHeaderDates(Edit12->text());
  resetCountColour();
  setGridExpanded(false);
  placeOverlays();
  Edit214->setFocus();
  emit prescriptionStarted(quickCode == QuickCode::kKept);
}

void TForm29::Button123Click() {
  // Only for a goods item in hand.
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0 || ADOQuery1->text(QStringLiteral("NAME1")).isEmpty()) return;
  ShowMonograph(conn_, ADOQuery1->text(QStringLiteral("COD5")));
}

void TForm29::Button124Click() {
  // The whole application goes down to the task bar: the main window and this screen.
  if (QWidget* main = common::MainWindow()) main->showMinimized();
  showMinimized();
}

void TForm29::Button2Click() {
  // A prescription a card was charged for is given up only when the dispenser says so.
  if (askBeforeGivingUpCharge([this] { Button2Click(); })) return;
  // Leaves the screen and discards the prescription being entered.
  startPrescription();
  DBGrid9->hide();
  Timer1->stop();
  if (QWidget* main = common::MainWindow()) main->show();
  hide();
}

bool TForm29::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid9 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // While the list is being read the clock leaves it alone.
    fontColour(DBGrid9, event->type() == QEvent::FocusIn ? kTodayListReading : kTodayListIdle);
    return QWidget::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (handleKey(watched, static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn:
      handleFocus(watched, true);
      break;
    case QEvent::FocusOut:
      handleFocus(watched, false);
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
