// The health-record window's inquiry panels, the health-id row and the fetched message's
// panels: the identity and eligibility panels with their copies into the header, the
// drug, equipment and council inquiries, the fetched prescription's header and its
// physicians, the dose instructions and the active prescriptions' list.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "eprescription/healthrecord/tform143.h"
#include "eprescription/healthrecord/tform143_parts.h"

namespace eprescription::healthrecord {

using parts::Button;
using parts::Field;
using parts::Panel;

namespace {

// The height is a maximum, not a fixed size: with a font 16 pixels high, two lines give 16 * 2 +
// 10 = 42 pixels, and the layout may still make the box smaller.
QPlainTextEdit* Memo(QWidget* parent, const char* name, int lines) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QLatin1String(name));
  m->setMaximumHeight(m->fontMetrics().height() * lines + 10);
  return m;
}

}  // namespace

// Creates the widgets that buildInquiries later connects, such as Button1, Button12 and Edit235,
// so it has to run first. Connections for the health id row, the council button and the hide
// button are made here.
void TForm143::buildInquiryPanels() {
  // The health id row.
  Panel3 = Panel(main_, "Panel3");
  auto* h = new QHBoxLayout(Panel3);
  h->setContentsMargins(2, 2, 2, 2);
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({QStringLiteral("TAMIN"), QStringLiteral("IHIO"), QStringLiteral("BITSA")});
  ComboBox1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("BITSA")) + 40);
  Edit22 = Field(Panel3, QStringLiteral("Edit22"));
  // Wide enough for 20 digits in the window's font. It is a minimum, so the field can still grow
  // with the row.
  Edit22->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999999999999999")) + 10);
  common::InstallField(Edit22, common::FieldKind::Latin);
  Button10 = Button(Panel3, "Button10", QStringLiteral("  دريافت نسخه تجويزشده"));
  Button38 = Button(Panel3, "Button38", QStringLiteral("..."));
  Button38->setToolTip(QStringLiteral("سر نسخه و نسخه دريافت شده"));
  Button6 = Button(Panel3, "Button6", QStringLiteral("ليست نسخ پيچيده شده فعال بر اساس شناسه بيمار"));
  h->addWidget(new QLabel(QStringLiteral("شناسه سلامت"), Panel3));
  h->addWidget(ComboBox1);
  h->addWidget(Edit22);
  h->addWidget(Button38);
  h->addWidget(Button10);
  h->addWidget(Button6);
  h->addStretch(1);
  connect(Button10, &QPushButton::clicked, this, &TForm143::Button10Click);
  // Enter here fetches the prescription, as Button10 does. The list of active prescriptions for
  // the same identifier needs a click on Button6.
  common::OnEnter(Edit22, [this] { Button10Click(); });
  // Opens the header and the fetched message together, with Panel8 at the left edge and Panel7
  // beside it, so that the two can be compared. The panel7Left_ mark is cleared before Panel7 is
  // shown.
  connect(Button38, &QPushButton::clicked, this, [this] {
    panel7Left_ = false;
    showOverlay(Panel7, 528, 0);
    showOverlay(Panel8, 0, 0);
  });

  // The drug, equipment and council inquiries.
  Panel9 = Panel(main_, "Panel9");
  auto* n = new QHBoxLayout(Panel9);
  n->setContentsMargins(2, 2, 2, 2);
  Edit235 = Field(Panel9, QStringLiteral("Edit235"));
  Edit236 = Field(Panel9, QStringLiteral("Edit236"));
  Edit237 = Field(Panel9, QStringLiteral("Edit237"));
  Button7 = Button(Panel9, "Button7", QStringLiteral(" استعلام قيمت دارو"));
  Button8 = Button(Panel9, "Button8", QStringLiteral(" دريافت  تجهيزات پزشکي"));
  Button55 = Button(Panel9, "Button55", QStringLiteral("نظام پزشکي"));
  // The three fields share one fixed width of 13 digits, so the row does not shift as the window
  // is resized. Enter in Edit235 and Edit236 is attached in buildInquiries.
  for (QLineEdit* e : {Edit235, Edit236, Edit237}) {
    common::InstallField(e, common::FieldKind::Latin);
    e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999999999")) + 10);
  }
  for (QWidget* w : {static_cast<QWidget*>(Edit235), static_cast<QWidget*>(Button7), static_cast<QWidget*>(Edit236),
                     static_cast<QWidget*>(Button8), static_cast<QWidget*>(Edit237), static_cast<QWidget*>(Button55)})
    n->addWidget(w);
  connect(Button55, &QPushButton::clicked, this, &TForm143::Button55Click);

  // The identity inquiry.
  Panel1 = Panel(main_, "Panel1");
  auto* p1 = new QGridLayout(Panel1);
  // A local map, used only to get the widgets back from LayOutRows. The lasting map, identity_, is
  // filled in buildInquiries without the two question fields.
  QHash<QString, QLineEdit*> identity;
  const int r1 = parts::LayOutRows(Panel1, p1,
                                   {{"کد ملي", {"Edit1"}},
                                    {"سال تولد", {"Edit2"}},
                                    {"نام", {"Edit3"}},
                                    {"نام خانوادگي", {"Edit4"}},
                                    {"نام پدر", {"Edit5"}},
                                    {"تاريخ تولد", {"Edit6"}},
                                    {"کد ملي", {"Edit7"}},
                                    {"مليت", {"Edit8"}},
                                    {"جنسيت", {"Edit9"}}},
                                   1, identity, 0, 1);
  // Each name must appear in the rows above; a misspelt one would give a null pointer here and
  // fail only when the member is first used.
  Edit1 = identity.value("Edit1");
  Edit2 = identity.value("Edit2");
  Edit3 = identity.value("Edit3");
  Edit4 = identity.value("Edit4");
  Edit5 = identity.value("Edit5");
  Edit6 = identity.value("Edit6");
  Edit7 = identity.value("Edit7");
  Edit8 = identity.value("Edit8");
  Edit9 = identity.value("Edit9");
  for (QLineEdit* e : identity) e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999999999")));
  Button1 = Button(Panel1, "Button1", QStringLiteral("فراخواني   استعلام هويت"));
  Button35 = Button(Panel1, "Button35", QStringLiteral("انتقال"));
  // LayOutRows returns the first free row, so the buttons follow below the fields however many
  // rows the table has.
  p1->addWidget(Button1, r1, 0, 1, 2);
  p1->addWidget(Button35, r1 + 1, 0, 1, 2);
  // Enter goes from the code to the birth year, and Enter there asks, so the identity inquiry can
  // be made without the mouse.
  common::EnterMovesTo(Edit1, Edit2);
  // The eligibility call-up.
  Panel2 = Panel(main_, "Panel2");
  auto* p2 = new QGridLayout(Panel2);
  // This fills the member map directly. The names double as keys for the answer of
  // CallUpEligibility and for the copy into the header, so renaming a field here also means
  // changing those lists.
  const int r2 = parts::LayOutRows(Panel2, p2,
                                   {{"کد ملي", {"Edit20"}},
                                    {"نام", {"Edit10"}},
                                    {"نام خانوادگي", {"Edit11"}},
                                    {"شماره بيمه شده", {"Edit12"}},
                                    {"انقضاء دفترچه", {"Edit13"}},
                                    {"تاريخ تولد", {"Edit14"}},
                                    {"بيمه گر", {"Edit216", "Edit215", "Edit15"}},
                                    {"صندوق بيمه", {"Edit211", "Edit210", "Edit209"}},
                                    {"کد ملي", {"Edit16"}},
                                    {"نسبت", {"Edit17"}},
                                    {"وضعيت تاهل", {"Edit207", "Edit206", "Edit205"}},
                                    {"کد پستي", {"Edit208"}},
                                    {"جنسيت", {"Edit214", "Edit213", "Edit212"}},
                                    {"تعداد افراد خانواده", {"Edit18"}},
                                    {"سرپرست", {"Edit19"}},
                                    {"شناسه پوشش", {"Edit21"}},
                                    {"پوشش", {"Edit28"}},
                                    {"", {"Edit204"}}},
                                   2, eligibility, 0);
  // Edit20 holds the question, so it is taken out of the map. The loop over the answer in
  // Button12Click then cannot overwrite it, and the copy into the header must not name it as a
  // source.
  Edit20 = eligibility.take(QStringLiteral("Edit20"));
  Memo1 = Memo(Panel2, "Memo1", 2);
  Memo2 = Memo(Panel2, "Memo2", 4);
  // The fields stand in two groups side by side, each a label and up to three fields, which makes
  // 2 * 4 = 8 columns for the memos to span.
  p2->addWidget(Memo1, r2, 0, 1, 8);
  p2->addWidget(Memo2, r2 + 1, 0, 1, 8);
  Button12 = Button(Panel2, "Button12", QStringLiteral("فراخواني  استحقاق درمان"));
  Button36 = Button(Panel2, "Button36", QStringLiteral("انتقال به فرم پذيرش"));
  p2->addWidget(Button12, r2 + 2, 0, 1, 4);
  p2->addWidget(Button36, r2 + 2, 4, 1, 4);

  // The active prescriptions' list.
  Panel13 = Panel(main_, "Panel13");
  auto* p13 = new QVBoxLayout(Panel13);
  Memo6 = Memo(Panel13, "Memo6", 8);
  Memo6->setReadOnly(true);
  // The service's text reads left to right, whatever the direction of the window around it.
  Memo6->setLayoutDirection(Qt::LeftToRight);
  Memo6->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, QLatin1Char('9'))));
  Button58 = Button(Panel13, "Button58", QStringLiteral("پنهان"));
  p13->addWidget(Memo6);
  p13->addWidget(Button58);
  // Hides the panel and keeps its text; Button5Click fills Memo6 afresh before showing it again.
  connect(Button58, &QPushButton::clicked, Panel13, &QWidget::hide);
}

// Builds the fetched message's panels. The fields of Panel8 and Panel10 go into one map, message_,
// so a name may occur only once across both panels; a second use would replace the first field
// under that key.
void TForm143::buildMessagePanel() {
  Panel8 = Panel(main_, "Panel8");
  auto* g = new QGridLayout(Panel8);
  g->setContentsMargins(4, 2, 4, 2);
  g->setHorizontalSpacing(3);
  g->setVerticalSpacing(1);
  // Each row is one caption with the fields that share it. The names are also the keys of
  // message_: Button46Click looks up Edit100 and Edit117 and uses the results directly, so those
  // two must stay in this table.
  const std::vector<parts::FieldRow> rows = {
      {"نام", {"Edit23"}},
      {"نام خانوادگي", {"Edit24"}},
      {"نام پدر", {"Edit25"}},
      {"نام خانوادگي پدر", {"Edit26"}},
      {"نام مادر", {"Edit31"}},
      {"نام خانوادگي مادر", {"Edit32"}},
      {"کد ملي", {"Edit100"}},
      {"تاريخ و ساعت تولد", {"Edit117", "Edit33"}},
      {"شماره شناسنامه", {"Edit92"}},
      {"همراه و ثابت", {"Edit30", "Edit34"}},
      {"جنسيت", {"Edit138", "Edit137", "Edit27"}},
      {"کد پستي", {"Edit37"}},
      {"محل سکونت", {"Edit112", "Edit139", "Edit140"}},
      {"وضعيت تاهل", {"Edit144", "Edit143", "Edit120"}},
      {"دين", {"Edit146", "Edit145", "Edit121"}},
      {"شغل", {"Edit148", "Edit147", "Edit122"}},
      {"تحصيلات", {"Edit150", "Edit149", "Edit123"}},
      {"مليت", {"Edit152", "Edit151", "Edit50"}},
      {"تاريخ و ساعت پذيرش", {"Edit48", "Edit119"}},
      {"نوع پذيرش", {"Edit142", "Edit141", "Edit49"}},
      {"شماره پرونده", {"Edit38"}},
      {"علت ارجاع", {"Edit43"}},
      {"سازمان", {"Edit44"}},
      {"شماره بيمه شده", {"Edit118"}},
      {"بيمه گر", {"Edit127", "Edit128", "Edit125"}},
      {"صندوق بيمه", {"Edit129", "Edit130", "Edit126"}},
      {"سريال و سهم بيمه", {"Edit131", "Edit132"}},
      {"انقضاء بيمه", {"Edit124"}},
      {"شناسه دفترچه", {"Edit133", "Edit134"}},
      {"", {"Edit135", "Edit136"}},
      {"انقضاء نسخه", {"Edit218"}},
      {"تاريخ و ساعت تجويز", {"Edit222", "Edit223"}},
      {"تعداد تکرار", {"Edit224"}},
  };
  const int used = parts::LayOutRows(Panel8, g, rows, 2, message_);
  // At this point message_ has the fields of Panel8 but not yet those of Panel10, which are added
  // further down and get their own loop. The message is a record of what was received, so its
  // fields cannot be typed in.
  for (QLineEdit* e : message_) {
    e->setReadOnly(true);
    e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 10);
  }
  Memo4 = Memo(Panel8, "Memo4", 2);
  Memo4->setReadOnly(true);
  // The address takes the first free row: its label in column 0 and the memo in the remaining
  // seven of the eight columns.
  g->addWidget(new QLabel(QStringLiteral("آدرس"), Panel8), used, 0);
  g->addWidget(Memo4, used, 1, 1, 7);
  Button52 = Button(Panel8, "Button52", QStringLiteral("2"));
  Button52->setToolTip(QStringLiteral("نسخه دريافت شده به سر نسخه"));
  // Its click is connected in buildInquiries, beside the handlers of the inquiries it fills; the
  // other buttons of this panel are connected here.
  Button46 = Button(Panel8, "Button46", QStringLiteral("1"));
  Button46->setToolTip(QStringLiteral("کد ملي به استعلامها"));
  Button44 = Button(Panel8, "Button44", QStringLiteral("پزشک"));
  Button37 = Button(Panel8, "Button37", QStringLiteral("بازگشت"));
  auto* b = new QHBoxLayout;
  for (QPushButton* x : {Button52, Button46, Button44}) b->addWidget(x);
  b->addStretch(1);
  b->addWidget(Button37);
  g->addLayout(b, used + 1, 0, 1, 8);
  connect(Button52, &QPushButton::clicked, this, &TForm143::Button52Click);
  connect(Button37, &QPushButton::clicked, Panel8, &QWidget::hide);
  // The physicians open as an overlay on request, leaving Panel8 as it is, and Button45 hides only
  // that overlay.
  connect(Button44, &QPushButton::clicked, this, [this] { showOverlay(Panel10, 240, 352); });

  // The physicians of the message: attending, admitting and referring.
  Panel10 = Panel(main_, "Panel10");
  auto* p = new QGridLayout(Panel10);
  p->setVerticalSpacing(1);
  // The final 4 allows four fields to a row, which the identifier rows need; the other rows have
  // three. The fields join those of Panel8 in message_.
  const int r = parts::LayOutRows(Panel10, p,
                                  {{"پزشک معالج", {"Edit39", "Edit45", "Edit156"}},
                                   {"شناسه", {"Edit153", "Edit97", "Edit154", "Edit155"}},
                                   {"نقش", {"Edit161", "Edit162", "Edit159"}},
                                   {"تخصص", {"Edit158", "Edit157", "Edit98"}},
                                   {"پزشک پذيرش", {"Edit164", "Edit168", "Edit172"}},
                                   {"شناسه", {"Edit165", "Edit163", "Edit166", "Edit167"}},
                                   {"نقش", {"Edit174", "Edit175", "Edit173"}},
                                   {"تخصص", {"Edit171", "Edit170", "Edit169"}},
                                   {"پزشک ارجاع دهنده", {"Edit179", "Edit180", "Edit184"}},
                                   {"شناسه", {"Edit176", "Edit160", "Edit177", "Edit178"}},
                                   {"نقش", {"Edit42", "Edit185", "Edit41"}},
                                   {"تخصص", {"Edit183", "Edit182", "Edit181"}}},
                                  1, message_, 0, 4);
  // Goes through the panel's own children and not through message_, which by now also holds the
  // fields of Panel8; looping over that map would change their widths too.
  for (QLineEdit* e : Panel10->findChildren<QLineEdit*>()) {
    e->setReadOnly(true);
    e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999999")) + 10);
  }
  Button45 = Button(Panel10, "Button45", QStringLiteral("بازگشت"));
  p->addWidget(Button45, r, 0);
  connect(Button45, &QPushButton::clicked, Panel10, &QWidget::hide);

  // The items' dose instructions.
  Panel12 = Panel(main_, "Panel12");
  auto* p12 = new QVBoxLayout(Panel12);
  Memo5 = Memo(Panel12, "Memo5", 8);
  Memo5->setReadOnly(true);
  Memo5->setLayoutDirection(Qt::LeftToRight);  // the service's lines read left to right
  // Room for 60 digits, wider than the 40 of Memo6, so that longer instruction lines need less
  // wrapping.
  Memo5->setMinimumWidth(fontMetrics().horizontalAdvance(QString(60, QLatin1Char('9'))));
  Button57 = Button(Panel12, "Button57", QStringLiteral("پنهان"));
  p12->addWidget(Memo5);
  p12->addWidget(Button57);
  // Only hides the panel; the instructions stay in Memo5 until they are replaced.
  connect(Button57, &QPushButton::clicked, Panel12, &QWidget::hide);
}

}  // namespace eprescription::healthrecord
