// The health-record window: its frame, button strip and overlay panels, the keys, what it
// takes from the dispensing screen when shown, and the prescription header with its fills,
// clears and the hand-back of the patient.
#include "eprescription/healthrecord/tform143.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "db/session_hold.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/header_fields.h"
#include "eprescription/healthrecord/core/items.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/tform143_parts.h"
#include "eprescription/simulator_strip.h"

// Points to the window made last and is null once that window is destroyed.
eprescription::healthrecord::TForm143* Form143 = nullptr;

namespace eprescription::healthrecord {

using parts::Button;
using parts::Field;
using parts::Panel;

// The widgets are built before the style is applied to the window, and buildInquiries follows
// build. The reconnect handler has this window as its context object, so it is dropped when the
// window is destroyed.
TForm143::TForm143(db::Connection* conn, Client* client, QWidget* parent)
    : QWidget(parent), conn_(conn), client_(client) {
  Form143 = this;
  setObjectName(QStringLiteral("Form143"));
  setWindowTitle(QStringLiteral("نسخ الکترونيک"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setLayoutDirection(Qt::RightToLeft);
  build();
  buildInquiries();
  // The connection came back after a loss: the items, the lines and their sums are read
  // again as stored (what the lists held was read before the loss, or not at all while it
  // lasted).
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    // The signal carries the connection that came back; another one's return has nothing to do
    // with these lists, and a hidden window does no reading.
    if (c != conn_ || !isVisible()) return;
    reopenItems();
    reopenLines();
    renewSums();
  });
  common::ApplyFormStyle(this);
  const QSize room = common::ScreenRoom();
  // Fits small screens and stops growing on large ones. Room of 1366 by 768 gives 1340 by 700;
  // room of 1280 by 720 gives 1264 by 680.
  resize(qMin(room.width() - 16, 1340), qMin(room.height() - 40, 700));
}

// Leaves the global alone if a later window has taken it over.
TForm143::~TForm143() {
  if (Form143 == this) Form143 = nullptr;
}

// main_ has to exist before any panel, as the panels are its children and showOverlay places them
// in its coordinates. The panels of the grid are built first and the overlay panels after them,
// outside the layout. wireKeys comes after all of them because it hands over pointers to the
// panels and their back buttons, which must be set by then.
void TForm143::build() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  Label1 = SimulatorStrip(this, clientSimulated(), QStringLiteral("پرونده الکترونيک سلامت"));
  v->addWidget(Label1);
  main_ = new QWidget(this);
  main_->setObjectName(QStringLiteral("mainArea"));
  v->addWidget(main_, 1);
  auto* g = new QGridLayout(main_);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(2);

  buildStrip();
  g->addWidget(Panel14, 0, 0);
  buildInquiryPanels();
  auto* row = new QHBoxLayout;
  row->addWidget(Panel3, 1);
  row->addWidget(Panel9);
  g->addLayout(row, 1, 0);
  buildDrugChoice();
  g->addWidget(Panel4, 2, 0);
  buildLines();
  g->addWidget(Panel5, 3, 0);
  // Spare height is shared 2 to 3 between the rows of Panel4 and Panel5: of 500 spare pixels the
  // first gets about 200 and the second about 300. The two rows above have no stretch.
  g->setRowStretch(2, 2);
  g->setRowStretch(3, 3);

  // The overlay panels lie over the main area, hidden until their buttons show them.
  buildMessagePanel();
  buildHeaderPanel();
  buildValueSets();
  buildArchive();
  for (QFrame* p : {Panel1, Panel2, Panel13, Panel8, Panel10, Panel12, Panel7, Panel6, Panel11}) p->hide();
  wireKeys();
  // Closed by its title bar (or as the program ends), the panels on top close as F9 closes
  // them, and then the window: F9 alone only closes panels, so it cannot be the whole way.
  common::SetLeavingPath(this, [this] {
    for (int i = 0; i < 8 && isVisible() && keys_->press(Qt::Key_F9); ++i) {
    }
    hide();
  });
}

void TForm143::buildStrip() {
  Panel14 = Panel(main_, "Panel14");
  auto* h = new QHBoxLayout(Panel14);
  h->setContentsMargins(2, 2, 2, 2);
  Button34 = Button(Panel14, "Button34", QStringLiteral("سر نسخه"));
  Button3 = Button(Panel14, "Button3", QStringLiteral("استعلام هويت"));
  Button4 = Button(Panel14, "Button4", QStringLiteral(" استحقاق درمان"));
  Button5 = Button(Panel14, "Button5", QStringLiteral("  ليست نسخ  پيچيده شده  فعال بر اساس کد ملي"));
  Button2 = Button(Panel14, "Button2", QStringLiteral(" مشخصات SDK"));
  Button20 = Button(Panel14, "Button20", QStringLiteral("آرشيو"));
  Button19 = Button(Panel14, "Button19", QStringLiteral("ثبت نسخه"));
  for (QPushButton* b : {Button34, Button3, Button4, Button5, Button2, Button20, Button19}) h->addWidget(b);
  h->addStretch(1);
  // The operator key of the lines and the two flags, as the dispenser may read them.
  Edit29 = Field(Panel14, QStringLiteral("Edit29"));
  Edit29->setReadOnly(true);
  Edit51 = Field(Panel14, QStringLiteral("Edit51"));
  Edit51->setText(QStringLiteral("0"));
  Edit203 = Field(Panel14, QStringLiteral("Edit203"));
  Edit203->setText(QStringLiteral("0"));
  const int flagWidth = fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12;
  for (QLineEdit* e : {Edit51, Edit203}) e->setFixedWidth(flagWidth);
  Edit29->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("مينا کريمي نژاد")) + 12);
  h->addWidget(new QLabel(QStringLiteral("کاربر"), Panel14));
  h->addWidget(Edit29);
  h->addWidget(Edit51);
  h->addWidget(Edit203);
  connect(Button34, &QPushButton::clicked, this, &TForm143::Button34Click);
  connect(Button3, &QPushButton::clicked, this, &TForm143::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm143::Button4Click);
  connect(Button20, &QPushButton::clicked, this, [this] { showOverlay(Panel6, 243, 432); });
  // Edit113Change is called on every opening, whether or not the text in Edit113 has changed since
  // the last one, and the focus goes to that field after the panel is visible.
  connect(Button19, &QPushButton::clicked, this, [this] {
    showOverlay(Panel11, 160, 160);
    Edit113Change();
    Edit113->setFocus();
  });
}

// ---- Showing the window and its panels.

void TForm143::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (dispensingScreen) {
    const DispensingScreenState s = dispensingScreen();
    // Must be worked out before owner_ is overwritten on the next line; afterwards both ids would
    // be equal and a change of operator would go unnoticed.
    const bool anotherOperator = s.owner.userId != owner_.userId;
    owner_ = s.owner;
    Edit29->setText(s.owner.name);
    // Written at each show, so a date typed here or changed by Button56Click lasts until the
    // window is shown again.
    headerField(QStringLiteral("Edit91"))->setText(s.date);
    // The operator's items and lines as stored, also after a restart or a change of user.
    if (conn_ && (anotherOperator || !items_->isOpen())) {
      reopenItems();
      RClick();
    }
  }
  // The keyboard starts at the health id, or at the items once a prescription is fetched.
  if (items_->isOpen() && !items_->isEmpty()) DBGrid2->setFocus();
  else if (!focusWidget()) Edit22->setFocus();
  offerOpenSaves();
}

Owner TForm143::owner() const { return owner_; }

// left and top are wishes in main_'s coordinates, counted from its left edge even though the
// window runs right to left. In a room of 1336 by 600, a panel of 500 by 300 asked for at (243,
// 432) lands at (243, 300), with its foot on the lower edge.
void TForm143::showOverlay(QFrame* panel, int left, int top) {
  panel->adjustSize();
  // Within the main area whatever the screen: the panel never reaches past its edges.
  const QSize room = main_->size();
  const QSize size = panel->sizeHint().boundedTo(room);
  const int x = qBound(0, left, qMax(0, room.width() - size.width()));
  // A panel as large as the room has no space to move; qMax then keeps the upper bound at 0
  // instead of below it, and the panel starts at the edge.
  const int y = qBound(0, top, qMax(0, room.height() - size.height()));
  panel->setGeometry(QRect(QPoint(x, y), size));
  panel->show();
  panel->raise();
}

// Moves Panel7 to the side panel7Left_ names, if it is showing. 528 is again only a wish: in a
// room 1336 wide, a panel 900 wide ends at 436.
void TForm143::placeOverlays() {
  if (Panel7->isVisible()) showOverlay(Panel7, panel7Left_ ? 0 : 528, 0);
}

// Works as a switch: a second press closes Panel1. Panel2 is hidden first in either case, because
// both panels open at (0, 40) and one would cover the other. Button4Click does the same with the
// roles exchanged.
void TForm143::Button3Click() {
  Panel2->hide();
  if (Panel1->isVisible()) {
    Panel1->hide();
    return;
  }
  showOverlay(Panel1, 0, 40);
  Edit1->setFocus();
}

void TForm143::Button4Click() {
  Panel1->hide();
  if (Panel2->isVisible()) {
    Panel2->hide();
    return;
  }
  showOverlay(Panel2, 0, 40);
  Edit20->setFocus();
}

void TForm143::Button34Click() {
  if (Panel7->isVisible()) {
    Panel7->hide();
    return;
  }
  // Each opening starts on the left, so a swap by Button43Click lasts until the panel is closed.
  panel7Left_ = true;
  showOverlay(Panel7, 0, 0);
  headerField(QStringLiteral("Edit52"))->setFocus();
}

void TForm143::Button43Click() {
  panel7Left_ = !panel7Left_;
  placeOverlays();
}

// ---- The header.

void TForm143::buildHeaderPanel() {
  Panel7 = Panel(main_, "Panel7");
  auto* g = new QGridLayout(Panel7);
  g->setContentsMargins(4, 2, 4, 2);
  g->setHorizontalSpacing(3);
  g->setVerticalSpacing(1);
  Button43 = Button(Panel7, "Button43", QString());
  Button43->setToolTip(QStringLiteral("جابجايي سر نسخه"));
  Button43->setText(QStringLiteral("⇆"));
  g->addWidget(Button43, 0, 11);  // the top left of a right-to-left panel
  const std::vector<parts::FieldRow> rows = {
      {"نام", {"Edit52"}},
      {"نام خانوادگي", {"Edit53"}},
      {"نام پدر", {"Edit54"}},
      {"نام خانوادگي پدر", {"Edit55"}},
      {"شماره شناسنامه", {"Edit93"}},
      {"تاريخ تولد", {"Edit56"}},
      {"جنسيت", {"Edit57", "Edit65", "Edit35"}},
      {"کد ملي", {"Edit59"}},
      {"مليت", {"Edit60", "Edit89", "Edit40"}},
      {"شماره همراه", {"Edit80"}},
      {"شماره ثابت", {"Edit81"}},
      {"کد پستي", {"Edit217"}},
      {"نام مادر", {"Edit90"}},
      {"نام خانوادگي ", {"Edit99"}},
      {"وضعيت تاهل", {"Edit71", "Edit72", "Edit194"}},
      {"دين", {"Edit73", "Edit74", "Edit196"}},
      {"رتبه تحصيلي", {"Edit75", "Edit76", "Edit195"}},
      {"شغل", {"Edit77", "Edit78", "Edit198"}},
      {"شماره بيمه شده", {"Edit61"}},
      {"تاريخ انقضا بيمه", {"Edit62"}},
      {"بيمه گر", {"Edit63", "Edit67", "Edit46"}},
      {"صندوق هاي بيمه ", {"Edit64", "Edit68", "Edit186"}},
      {"شناسه دفترچه", {"Edit197"}},
      {"نوع شناسه دفترچه", {"Edit199"}},
      {"صادرکننده دفترچه", {"Edit200"}},
      {"واگذارکننده دفترچه", {"Edit201"}},
      {"سريال دفترچه", {"Edit225"}},
      {"سهم واحد بيمه", {"Edit226"}},
      {"تاريخ پذيرش", {"Edit229"}},
      {"ساعت پذيرش", {"Edit230"}},
      {"پذيرش", {"Edit69", "Edit70", "Edit187"}},
      {"شماره پرونده", {"Edit79", "Edit228"}},
      {"سازمان", {"Edit246"}},
      {"نظلم پزشکي", {"Edit84"}},
      {"", {"Edit188", "Edit189", "Edit190"}},
      {"نام پزشک", {"Edit82"}},
      {"نام خانوادگي پزشک", {"Edit83"}},
      {"تخصص پزشک", {"Edit191", "Edit193", "Edit192"}},
      {"مسول فني", {"Edit85", "Edit86", "Edit87"}},
      {"مسول ثبت نسخه", {"Edit94", "Edit95", "Edit96"}},
      {"تاريخ نسخه پيچي", {"Edit91"}},
      {"", {"Edit227"}},
      {"شناسه يکتاي نسخه", {"Edit202"}},
      {"شماره سريال نسخه", {"Edit232"}},
      {"حق فني", {"Edit233", "Edit238"}},
      {"تاريخ انقضاء نسخه", {"Edit239", "Edit243"}},
      {"تاريخ تجويزنسخه", {"Edit240", "Edit244"}},
      {"ساعت تجويز نسخه", {"Edit241", "Edit245"}},
      {"تعداد تکرار", {"Edit242"}},
      {"CompositionUID", {"Edit58"}},
      {"شناسه بيمار در پرونده", {"Edit110"}},
      {"شناسه پيام", {"Edit111"}},
  };
  // LayOutRows returns how far down the rows reach; the address goes one row below that and the
  // buttons two, so added rows push them down by themselves.
  const int used = parts::LayOutRows(Panel7, g, rows, 3, header_, 1);
  for (QLineEdit* e : header_) e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 10);
  header_.value(QStringLiteral("Edit238"))->setText(QStringLiteral("Rial"));
  // The address across the foot of the panel, beside its buttons.
  Memo3 = new QPlainTextEdit(Panel7);
  Memo3->setObjectName(QStringLiteral("Memo3"));
  Memo3->setMaximumHeight(fontMetrics().height() * 2 + 10);
  CheckBox4 = new QCheckBox(QStringLiteral("اتباع"), Panel7);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  g->addWidget(new QLabel(QStringLiteral("آدرس"), Panel7), used + 1, 0);
  g->addWidget(Memo3, used + 1, 1, 1, 7);
  g->addWidget(CheckBox4, used + 1, 8);

  Button54 = Button(Panel7, "Button54", QStringLiteral("ساعت نسخه پيچي"));
  Button59 = Button(Panel7, "Button59", QStringLiteral("شناسه سلامت"));
  Button59->setToolTip(QStringLiteral("شناسه سلامت در شناسه يکتاي نسخه"));
  Button56 = Button(Panel7, "Button56", QStringLiteral("تاريخ بي صفر"));
  Button56->setToolTip(QStringLiteral("فاصله بجاي صفر ماه و روز در تاريخ نسخه پيچي"));
  Button62 = Button(Panel7, "Button62", QStringLiteral("انتقال سر نسخه"));
  Button63 = Button(Panel7, "Button63", QStringLiteral("شماره بيمه شده"));
  Button63->setToolTip(QStringLiteral("شماره بيمه شده دوباره در صفحه فروش"));
  Button51 = Button(Panel7, "Button51", QStringLiteral("از نو"));
  Button60 = Button(Panel7, "Button60", QStringLiteral("پاک کردن همه"));
  Button40 = Button(Panel7, "Button40", QStringLiteral("بازگشت"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button62, Button63, Button54, Button59, Button56, Button51, Button60}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(Button40);
  g->addLayout(buttons, used + 2, 0, 1, 12);

  connect(Button43, &QPushButton::clicked, this, &TForm143::Button43Click);
  connect(Button40, &QPushButton::clicked, Panel7, &QWidget::hide);
  connect(Button51, &QPushButton::clicked, this, &TForm143::Button51Click);
  connect(Button60, &QPushButton::clicked, this, &TForm143::Button60Click);
  connect(Button54, &QPushButton::clicked, this, &TForm143::Button54Click);
  connect(Button59, &QPushButton::clicked, this, &TForm143::Button59Click);
  connect(Button56, &QPushButton::clicked, this, &TForm143::Button56Click);
  connect(Button62, &QPushButton::clicked, this, &TForm143::Button62Click);
  connect(Button63, &QPushButton::clicked, this, &TForm143::Button63Click);
  // The gender text sets its code; a text outside the three leaves the code.
  connect(header_.value(QStringLiteral("Edit57")), &QLineEdit::textChanged, this, [this](const QString& t) {
    // textChanged also fires for texts set by code, so a gender filled in from a message or by
    // setHeaderTexts sets its code as typing does.
    if (const std::optional<QString> code = GenderCode(t)) header_.value(QStringLiteral("Edit65"))->setText(*code);
  });
  // Enter moves through the header's fields in the order they are laid out.
  QList<QLineEdit*> order;
  // Fields that share a row are visited one after the other before the next row: Edit57, Edit65
  // and Edit35 come before Edit59.
  for (const parts::FieldRow& r : rows)
    for (const char* name : r.fields) order << header_.value(QLatin1String(name));
  // Pairs each field with its successor, and the last one gets none. Three fields would give two
  // links, 0 to 1 and 1 to 2.
  for (int i = 0; i + 1 < order.size(); ++i) common::EnterMovesTo(order[i], order[i + 1]);
}

// Besides the fields of header_ it gathers the address, the tick as "1" or "0", Edit22 and the
// chosen text of ComboBox1 under their own names, so a reader finds them all in one map.
FieldTexts TForm143::headerTexts() const {
  FieldTexts t;
  for (auto it = header_.begin(); it != header_.end(); ++it) t.insert(it.key(), it.value()->text());
  t.insert(QStringLiteral("Memo3"), Memo3->toPlainText());
  t.insert(QStringLiteral("CheckBox4"), CheckBox4->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  t.insert(QStringLiteral("Edit22"), Edit22->text());
  t.insert(QStringLiteral("ComboBox1"), ComboBox1->currentText());
  return t;
}

// Changes just the fields that the map names and leaves the others as they stand. Keys that
// header_ does not hold are passed over, among them the tick CheckBox4, which is no line field.
void TForm143::setHeaderTexts(const FieldTexts& texts) {
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (it.key() == QLatin1String("Memo3")) Memo3->setPlainText(it.value());
    else if (QLineEdit* e = header_.value(it.key())) e->setText(it.value());
  }
}

// Memo3 is named in the list but is not a line field, so it is cleared separately; any other name
// has to be a key of header_. The change is on the screen alone, and the stored items and lines
// stay.
void TForm143::Button51Click() {
  for (const QString& name : ResetFields()) {
    if (name == QLatin1String("Memo3")) Memo3->clear();
    else header_.value(name)->clear();
  }
}

// Empties both the stored prescription and the screen. The open choice is ended first, then the
// rows are deleted, then the fields are cleared, and the lists are read last so that they show
// what is really stored. If the deletion fails, the guard keeps the error from going further and
// the clearing still takes place; without a connection the clearing is all that happens.
void TForm143::prescriptionGivenUp() {
  endChoice();
  // Asks the dispensing screen anew, because owner_ dates from the last show and the operator
  // there may have changed since; the rows deleted must be those of the present one.
  const Owner o = dispensingScreen ? dispensingScreen().owner : owner();
  if (conn_)
    common::Guarded(this, [&] {
      // Items and lines are deleted in one transaction with a single commit after both, so that a
      // failure in between does not leave lines without their items.
      db::Transaction tx(*conn_);
      DeleteItems(*conn_, o);
      DeleteAllLines(*conn_, o);
      tx.commit();
    });
  // Both lists are joined here, so this clears what Button51 and Button60 clear between them.
  // Names without a line field are skipped, and Memo3 follows on its own.
  for (const QString& name : ResetFields() + ClearFields())
    if (QLineEdit* e = header_.value(name)) e->clear();
  Memo3->clear();
  for (QLineEdit* e : std::as_const(message_)) e->clear();
  Memo4->clear();
  Memo5->clear();
  Edit22->clear();
  // Returns to the first entry; an index of -1 would leave the box with no choice at all.
  ComboBox1->setCurrentIndex(0);
  // The panels the patient opened close.
  for (QFrame* panel : {Panel1, Panel2, Panel6, Panel7, Panel8, Panel10, Panel11, Panel12, Panel13})
    if (panel) panel->hide();
  if (conn_) {
    // The sums are renewed after the items and the lines have been read, as they have to match the
    // lists now shown.
    reopenItems();
    readLines();
    renewSums();
  }
}

// Works as Button51Click does, but over the names that ClearFields gives.
void TForm143::Button60Click() {
  for (const QString& name : ClearFields()) {
    if (name == QLatin1String("Memo3")) Memo3->clear();
    else header_.value(name)->clear();
  }
}

void TForm143::Button54Click() {
  // A clock callback, when set, supplies the time in place of the system's. The system time is
  // written with leading zeros, for example 09:05:07.
  header_.value(QStringLiteral("Edit227"))->setText(clock ? clock() : QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void TForm143::Button59Click() { header_.value(QStringLiteral("Edit202"))->setText(Edit22->text()); }

void TForm143::Button56Click() {
  QLineEdit* date = header_.value(QStringLiteral("Edit91"));
  // Reads the field and writes the result back into it, so the date as it was typed is not kept.
  date->setText(DateWithBlankedZeros(date->text()));
}

// Copies the message into the header pair by pair, each pair naming the target first and the
// source second. Memo3 and Memo4 hold several lines and are treated apart from the line fields. An
// empty source also overwrites its target, so nothing of an earlier header remains in the paired
// fields. The panel then opens on the left to show the result.
void TForm143::Button52Click() {
  for (const auto& [to, from] : HeaderFromMessage()) {
    const QString text = from == QLatin1String("Memo4") ? Memo4->toPlainText() : message_.value(from)->text();
    if (to == QLatin1String("Memo3")) Memo3->setPlainText(text);
    else header_.value(to)->setText(text);
  }
  panel7Left_ = true;
  showOverlay(Panel7, 0, 0);
}

// ---- The hand-back of the patient.

void TForm143::Button62Click() {
  // The quick code comes from the second field of the insurer row and the second field of the fund
  // row. It is handed back together with the insured number from Edit61, and nothing happens when
  // no onHandBack is set.
  const QString code = QuickCodeOf(header_.value(QStringLiteral("Edit67"))->text(),
                                   header_.value(QStringLiteral("Edit68"))->text());
  if (onHandBack) onHandBack({code, header_.value(QStringLiteral("Edit61"))->text()});
}

// Sends the insured number alone, without working out a quick code, for when just that number has
// to be given again.
void TForm143::Button63Click() {
  if (onInsuredNumber) onInsuredNumber(header_.value(QStringLiteral("Edit61"))->text());
}

// ---- Keys.

void TForm143::wireKeys() {
  // The list that follows pairs each panel with the button that closes it, so the key takes the
  // same path as a click. Panel1 and Panel2 are not in it; Button3Click and Button4Click open and
  // close them.
  keys_ = new common::FunctionKeys(this);
  // F9 hides the panel on top, the way its own back button does.
  keys_->bind(Qt::Key_F9, {{Panel6, Button33}, {Panel11, Button42}, {Panel10, Button45}, {Panel8, Button37},
                           {Panel7, Button40}, {Panel12, Button57}, {Panel13, Button58}});
  // Closed from outside (the title bar, Alt+F4, the window manager): its panels are left
  // as F9 leaves them, one a press, and the window then goes, as every window but the main
  // one goes; a question one of them asks is answered first.
  common::SetLeavingPath(this, [this] {
    keys_->pressToLeave(Qt::Key_F9);
    for (const QWidget* p : {Panel6, Panel11, Panel10, Panel8, Panel7, Panel12, Panel13})
      if (p->isVisible()) return;
    hide();
  });
}

// Lets a caller press a key by its code through the same bindings as the keyboard.
bool TForm143::pressKey(int key) { return keys_->press(key); }

}  // namespace eprescription::healthrecord
