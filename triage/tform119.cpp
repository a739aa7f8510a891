/*
 * Shows, registers and edits the follow-up visit of one triage call, identified by call number and
 * action number. The constructor builds three panels; openFor() then clears them, fills in the
 * names and looks for a stored visit, which decides the buttons. Fields travel to and from a Visit
 * through load() and visitFromFields(), which rely on the tables below sharing one column order.
 * The visit as last read is kept in read_ and goes along with an edit, so that a change made
 * elsewhere can be reported. Leaving through Button1Click() hides the window, so the same object
 * can be opened again for another call.
 */
#include "triage/tform119.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "clinic/tform97.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/window_owner.h"
#include "db/dataset.h"
#include "triage/records_windows.h"

namespace triage {

// Set by the constructor, and reset by the destructor only while it still points at the window
// being destroyed.
TForm119* Form119 = nullptr;

namespace {

const QColor kStripColour(117, 184, 251);
const QColor kClinicalColour(85, 156, 176);
const QColor kCaptionColour(121, 177, 193);

void Paint(QWidget* w, QColor colour) {
  // A plain child widget does not fill its own background, so without this the Window colour set
  // below would not show.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
}

QFrame* Panel(QWidget* parent, const char* name, QColor colour) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setFrameShape(QFrame::StyledPanel);
  Paint(f, colour);
  return f;
}

QComboBox* FreeCombo(QWidget* parent, const QString& name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  // Typed text stays in the edit line; pressing Enter does not add it to the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  common::InstallField(c, common::FieldKind::Persian);
  return c;
}

QLineEdit* TextField(QWidget* parent, const QString& name, common::FieldKind kind = common::FieldKind::Persian) {
  return common::parts::Field(parent, name, QColor(), kind);
}

// A row's caption at its right-hand end: a read-only field.
QLineEdit* RowCaption(QWidget* parent, const QString& caption) {
  auto* f = new QLineEdit(common::RightToLeftCaption(caption), parent);
  f->setReadOnly(true);
  // Keeps the caption out of the tab order and stops a click from putting the cursor in it.
  f->setFocusPolicy(Qt::NoFocus);
  f->setAlignment(Qt::AlignRight);
  QPalette p = f->palette();
  p.setColor(QPalette::Base, kCaptionColour);
  f->setPalette(p);
  return f;
}

QFrame* DashedLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("border-top: 1px dashed #30505a;"));
  return line;
}

// Lets the household loops treat line edits and editable combos alike. Any other widget reads as
// empty text, and SetFieldText leaves it untouched.
QString FieldText(const QWidget* w) {
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  return {};
}

void SetFieldText(QWidget* w, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
}

// The check boxes in the order of their columns: object name and caption.
struct BoxSpec {
  const char* name;
  const char* caption;
};
// The position in this table is the index into boxes[] and Visit::boxes, and kBoxRows cuts rows
// out of it by position. Moving an entry therefore changes which stored value it shows. The
// numbers in the object names follow no order: index 0 is CheckBox8 and index 25 is CheckBox1.
const BoxSpec kBoxes[kVisitBoxCount] = {
    {"CheckBox8", "هوشيار"},
    {"CheckBox7", "پاسخ به صدا"},
    {"CheckBox6", "پاسخ به درد"},
    {"CheckBox5", "عدم پاسخ به تحريکات"},
    {"CheckBox12", "علائم ويرال مشابه آنفلوانزا"},
    {"CheckBox11", "پنوموني"},
    {"CheckBox10", "علائم و نشانه هاي دال براختلال اکسيژن و يا نارسايي سيستم قلبي تنفسي"},
    {"CheckBox16", "تغيير در سطح هوشياري"},
    {"CheckBox14", "فلج"},
    {"CheckBox13", "ضعف  و ناتواني بسيار شديد"},
    {"CheckBox15", "تشنج پايدار يا تکرار شونده"},
    {"CheckBox20", "ندارد"},
    {"CheckBox19", "خفيف"},
    {"CheckBox17", "دهيدراتاسيون شديد"},
    {"CheckBox18", "شوک"},
    {"CheckBox21", "ندارد"},
    {"CheckBox23", "تب راجعه"},
    {"CheckBox22", "تب دائمي بيش از 3 روز"},
    {"CheckBox25", "ندارد"},
    {"CheckBox26", "دارد"},
    {"CheckBox30", "عفونت ويرال معمولي"},
    {"CheckBox29", "نمي باشد"},
    {"CheckBox31", "تحت درمان آنتي ويرال اختصاصي مانند تاميفلو"},
    {"CheckBox38", "ارجاع اورژانس به بيمارستان"},
    {"CheckBox37", "مراقبت در منزل"},
    {"CheckBox1", "آموزش"},
    {"CheckBox39", "معرفي نامه"},
    {"CheckBox40", "تجويز دارو"},
};

// The clinical rows: caption and the boxes [first, last) on it.
struct BoxRow {
  const char* caption;
  int first, last;
};
// The ranges join without gaps from 0 to 28, so each box lands on exactly one row; {7, 11} takes
// boxes 7, 8, 9 and 10. buildClinical() recognises two rows by their end index, 20 and 23, so
// shifting the ranges means changing those tests too.
const BoxRow kBoxRows[] = {
    {": وضعيت هوشياري", 0, 4},
    {":علائم عفونت تنفسي فوقاني", 4, 7},
    {":  CNS عوارض", 7, 11},
    {":علائم دهيدراتاسيون", 11, 15},
    {":علائم دال بر تکثير ويروس  ويا وجود عفونت باکتريال  ثانويه", 15, 18},
    {":وجود ريسک فاکتور مرتبط", 18, 20},
    {":تحت درمان دارويي", 20, 23},
    {":اقدام", 23, 28},
};

// Household fields: object names by row, in the order of the columns.
const char* const kHouseholdNames[3][9] = {
    {"Edit9", "Edit10", "ComboBox7", "ComboBox6", "ComboBox5", "ComboBox4", "ComboBox3", "ComboBox18", "Edit11"},
    {"Edit14", "Edit15", "ComboBox16", "ComboBox14", "ComboBox12", "ComboBox10", "ComboBox8", "ComboBox19", "Edit12"},
    {"Edit16", "Edit20", "ComboBox17", "ComboBox15", "ComboBox13", "ComboBox11", "ComboBox9", "ComboBox20", "Edit13"},
};
// Same nine columns as kHouseholdNames and MemberFields; a column moved in one must move in all
// three.
const char* const kHouseholdHeadings[9] = {"نام و نام خانوادگي",
                                           "سن",
                                           "تب",
                                           "سرفه",
                                           "سوزش گلو يا آبريزش از بيني",
                                           "اسهال",
                                           "H1N1   مشکوک به",
                                           "ريسک فاکتور  با ذکر نام بيماري",
                                           "زمان شروع بيماري به روز"};

// Returns pointers into m itself, so they may be used only while m lives, and writing through them
// changes m. Index 8, for example, is onsetDays, which matches Edit11, Edit12 and Edit13 in the
// last column of kHouseholdNames.
std::array<QString*, 9> MemberFields(HouseholdMember& m) {
  return {&m.name, &m.age, &m.fever, &m.cough, &m.soreThroat, &m.diarrhoea, &m.suspected, &m.riskFactor, &m.onsetDays};
}

bool Restricted(const QString& jobCode) { return jobCode == QLatin1String("8") || jobCode == QLatin1String("3"); }

}  // namespace

// The leaving path reads Button1 when it runs, not when it is set, so it can be installed before
// buildHeader() creates the button. The three build methods must run before the layout and connect
// calls, which use the panels and buttons they create.
TForm119::TForm119(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form119"));
  Form119 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QString());

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  buildHeader();
  buildClinical();
  buildHousehold();
  page->addWidget(Panel2);
  // The stretch of 1 gives spare window height to the clinical panel; the header and household
  // strips get none.
  page->addWidget(Panel59, 1);
  page->addWidget(Panel1);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  hide();
}

TForm119::~TForm119() {
  if (Form119 == this) Form119 = nullptr;
}

// Builds the top strip. The patient's and physician's names are read-only here because openFor()
// and load() fill them in.
void TForm119::buildHeader() {
  Panel2 = Panel(this, "Panel2", kStripColour);
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(6, 4, 6, 4);
  Edit19 = TextField(Panel2, QStringLiteral("Edit19"));
  Edit19->setReadOnly(true);
  Edit17 = TextField(Panel2, QStringLiteral("Edit17"));
  Edit17->setReadOnly(true);
  MaskEdit2 = common::parts::MaskedField(Panel2, QStringLiteral("MaskEdit2"), QStringLiteral("99:99;1; "));
  MaskEdit1 = common::parts::MaskedField(Panel2, QStringLiteral("MaskEdit1"), QStringLiteral("9999/99/99;1; "));
  // Widths follow the font: the date mask has 10 characters and the time mask 5, each with 16
  // pixels added around the text.
  const int digit = MaskEdit1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  MaskEdit1->setFixedWidth(digit * 10 + 16);
  MaskEdit2->setFixedWidth(digit * 5 + 16);
  Button1 = common::parts::Button(Panel2, QStringLiteral("Button1"), QStringLiteral("بازگشت"));
  Button2 = common::parts::Button(Panel2, QStringLiteral("Button2"), QStringLiteral("ثبت"));
  Button3 = common::parts::Button(Panel2, QStringLiteral("Button3"), QStringLiteral("ثبت ويرايش"));
  row->addWidget(common::parts::Label(Panel2, QStringLiteral("نام بيمار:")));
  row->addWidget(Edit19, 2);
  row->addWidget(common::parts::Label(Panel2, QStringLiteral("نام پزشک:")));
  row->addWidget(Edit17, 2);
  row->addWidget(common::parts::Label(Panel2, QStringLiteral("ساعت ويزيت:")));
  row->addWidget(MaskEdit2);
  row->addWidget(common::parts::Label(Panel2, QStringLiteral("تاريخ ويزيت:")));
  row->addWidget(MaskEdit1);
  row->addStretch(1);
  row->addWidget(Button2);
  row->addWidget(Button3);
  row->addWidget(Button1);
}

// Fills a two-column grid from top to bottom, captions in column 0 and contents in column 1, with
// r as the next free grid row. The check boxes are all created first and then placed by the ranges
// in kBoxRows.
void TForm119::buildClinical() {
  Panel59 = Panel(this, "Panel59", kClinicalColour);
  auto* grid = new QGridLayout(Panel59);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  int r = 0;
  // Each row after the first is preceded by a dashed line that takes a grid row of its own: the
  // vital signs sit on row 0, the next line on row 1 and its fields on row 2.
  auto addRow = [&](const QString& caption, QLayout* content) {
    if (r > 0) grid->addWidget(DashedLine(Panel59), r++, 0, 1, 2);
    auto* c = RowCaption(Panel59, caption);
    // Each caption gets the width of the longest one, entry 4 of kBoxRows, so that none is cut
    // off.
    c->setMinimumWidth(c->fontMetrics().horizontalAdvance(common::RightToLeftCaption(QString::fromUtf8(kBoxRows[4].caption))) + 16);
    grid->addWidget(c, r, 0, Qt::AlignTop);
    grid->addLayout(content, r++, 1);
  };

  // Vital signs.
  ComboBox1 = FreeCombo(Panel59, QStringLiteral("ComboBox1"));
  Edit5 = TextField(Panel59, QStringLiteral("Edit5"), common::FieldKind::Latin);
  ComboBox2 = FreeCombo(Panel59, QStringLiteral("ComboBox2"));
  Edit8 = TextField(Panel59, QStringLiteral("Edit8"), common::FieldKind::Latin);
  auto* vitals = new QHBoxLayout;
  const std::pair<const char*, QWidget*> vitalFields[] = {
      {":تب", ComboBox1}, {":تعداد تنفس", Edit5}, {":نوع تنفس", ComboBox2}, {":تعداد ضربان قلب", Edit8}};
  // Caption and field are added in pairs; only the field has a stretch, so the labels keep their
  // natural width.
  for (const auto& [caption, field] : vitalFields) {
    vitals->addWidget(common::parts::Label(Panel59, QString::fromUtf8(caption)));
    vitals->addWidget(field, 1);
  }
  addRow(QStringLiteral(":علائم حياتي"), vitals);

  for (int i = 0; i < kVisitBoxCount; ++i) {
    boxes[i] = new QCheckBox(QString::fromUtf8(kBoxes[i].caption), Panel59);
    boxes[i]->setObjectName(QLatin1String(kBoxes[i].name));
  }
  ComboBox21 = FreeCombo(Panel59, QStringLiteral("ComboBox21"));
  Memo1 = new QPlainTextEdit(Panel59);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next field instead of putting a tab character into the text.
  Memo1->setTabChangesFocus(true);
  // Room for about two lines of text; longer text scrolls.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 2 + 10);
  common::InstallField(Memo1, common::FieldKind::Persian);
  // The other drugs are the visit's SHDYR.DAROHA9: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("ANFOLANZA9"), QStringLiteral("SHDYR.DAROHA9"),
                        QStringLiteral("ساير داروها با ذکر نام دارووتوضيحات"));
  for (const BoxRow& row : kBoxRows) {
    auto* line = new QHBoxLayout;
    for (int i = row.first; i < row.last; ++i) line->addWidget(boxes[i]);
    if (row.last == 20) {  // the risk factor's name follows "دارد"
      line->addSpacing(12);
      line->addWidget(common::parts::Label(Panel59, QStringLiteral(": نام ريسک فاکتور")));
      line->addWidget(ComboBox21, 1);
    } else {
      line->addStretch(1);
    }
    addRow(QString::fromUtf8(row.caption), line);
    // Added straight to the grid rather than through addRow, so the memo sits under the drug
    // treatment row with no dashed line or caption field between them.
    if (row.last == 23) {  // other drugs, after the drug treatment
      auto* drugs = new QHBoxLayout;
      drugs->addWidget(common::parts::Label(Panel59, QStringLiteral(":ساير داروها با ذکر نام دارووتوضيحات")));
      drugs->addWidget(Memo1, 1);
      grid->addLayout(drugs, r++, 1);
    }
  }

  Button4 = common::parts::Button(Panel59, QStringLiteral("Button4"), QStringLiteral("پاک کردن نوشته ها"));
  // Reached by mouse click only, so tabbing through the form cannot land on the button that clears
  // it.
  Button4->setFocusPolicy(Qt::ClickFocus);
  Button5 = common::parts::Button(Panel59, QStringLiteral("Button5"), QStringLiteral("چاپ"));
  // Both radio buttons stay hidden. The first carries the object name that appears in the report
  // choice "Form119.RadioButton1", and Button5Click() ticks it.
  RadioButton1 = new QRadioButton(QStringLiteral("گزارش1"), Panel59);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->hide();
  RadioButton2 = new QRadioButton(Panel59);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton2->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button4);
  buttons->addWidget(Button5);
  grid->addLayout(buttons, r++, 0, 1, 2);
}

// Builds the grid for up to three other household members: the title on row 0, the column headings
// on row 1 and the members on rows 2 to 4.
void TForm119::buildHousehold() {
  Panel1 = Panel(this, "Panel1", kStripColour);
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(2);
  auto* heading = common::parts::Label(
      Panel1, QStringLiteral("وضعيت ساير افراد منزل در صورت وجود علائم مشکوک به انفلوانزا"));
  grid->addWidget(heading, 0, 0, 1, 9, Qt::AlignRight);
  for (int c = 0; c < 9; ++c) {
    auto* h = common::parts::Label(Panel1, QString::fromUtf8(kHouseholdHeadings[c]));
    h->setWordWrap(true);
    h->setAlignment(Qt::AlignCenter);
    grid->addWidget(h, 1, c);
    // Share of the width: 3 for the name, 1 for age and days since onset, 2 for the remaining
    // columns.
    grid->setColumnStretch(c, c == 0 ? 3 : (c == 1 || c == 8) ? 1 : 2);
  }
  for (int n = 0; n < 3; ++n) {
    for (int c = 0; c < 9; ++c) {
      const QString name = QLatin1String(kHouseholdNames[n][c]);
      // The name table also decides the widget type: "ComboBox7" becomes an editable combo and
      // "Edit10" a line edit. Among the line edits only the name column takes Persian input; age
      // and onset days take Latin.
      QWidget* field = name.startsWith(QLatin1String("ComboBox"))
                           ? static_cast<QWidget*>(FreeCombo(Panel1, name))
                           : TextField(Panel1, name, c == 0 ? common::FieldKind::Persian : common::FieldKind::Latin);
      field->setMinimumWidth(40);
      household[n][c] = field;
      grid->addWidget(field, 2 + n, c);
    }
  }
}

// When openFor() shows the hidden window this runs inside showMaximized(), before loadStored(),
// whose button states therefore replace the ones set here once the read succeeds.
void TForm119::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Job codes "8" and "3" register no visit; the opening gives back the edit of a stored one.
  if (Restricted(common::Session().jobCode)) {
    Button2->setEnabled(false);
    Button3->setEnabled(false);
  }
}

// Opens the window for one call. A number of 0 or less, which is what an empty selection on the
// records panel gives, is ignored. The order matters: clearing comes before loadStored(), or it
// would wipe the visit just loaded.
void TForm119::openFor(const VisitCall& call) {
  if (call.call <= 0) return;
  opened_ = call;
  // Trimmed once here, because this value is the key for finding, storing and printing the visit.
  opened_.action = call.action.trimmed();
  showMaximized();
  raise();
  activateWindow();
  Button4Click();
  Edit19->setText(call.family + QLatin1Char(' ') + call.name);
  // A default for a new visit: the text of Form97's Edit12 if that window exists, otherwise the
  // operator's name. A stored visit replaces it with its own physician in load().
  Edit17->setText(::Form97 ? ::Form97->Edit12->text() : common::Session().operatorName);
  loadStored();
  MaskEdit1->setFocus(Qt::OtherFocusReason);
}

// Looks up the visit by call and action number, and sets the buttons by job code and by whether
// one was found. Without a stored visit the fields stay as they are and read_ becomes empty. If
// the read fails, fields, read_ and buttons are all left unchanged.
void TForm119::loadStored() {
  std::optional<Visit> stored;
  if (!common::Guarded(this, [&] { stored = FindVisit(*conn_, opened_.call, opened_.action); })) return;
  read_ = stored;
  if (stored) load(*stored);
  const VisitButtons b = VisitButtonsFor(common::Session().jobCode, stored.has_value());
  Button2->setEnabled(b.registerEnabled);
  Button3->setEnabled(b.editEnabled);
}

// Counterpart of visitFromFields(): a field added to one has to be added to the other, or an edit
// would store the visit without it.
void TForm119::load(const Visit& v) {
  MaskEdit1->setText(v.date);
  Edit17->setText(v.physician);
  MaskEdit2->setText(v.time);
  ComboBox1->setEditText(v.fever);
  Edit5->setText(v.breathingRate);
  ComboBox2->setEditText(v.breathingType);
  Edit8->setText(v.heartRate);
  for (int i = 0; i < kVisitBoxCount; ++i) boxes[i]->setChecked(v.boxes[i]);
  ComboBox21->setEditText(v.riskFactorName);
  Memo1->setPlainText(v.otherDrugs);
  for (int n = 0; n < 3; ++n) {
    // A copy, because MemberFields() needs a member it can change and v is const.
    HouseholdMember m = v.household[n];
    const auto fields = MemberFields(m);
    for (int c = 0; c < 9; ++c) SetFieldText(household[n][c], *fields[c]);
  }
}

// Call and action come from opened_, not from anything typed here, so the visit stays tied to the
// call the window was opened for. Typed text is trimmed, so a field holding only spaces counts as
// empty.
Visit TForm119::visitFromFields() const {
  Visit v;
  v.call = opened_.call;
  v.action = opened_.action;
  v.date = common::MaskedText(MaskEdit1);
  v.physician = Edit17->text();
  v.time = common::MaskedText(MaskEdit2);
  v.fever = ComboBox1->currentText().trimmed();
  v.breathingRate = Edit5->text().trimmed();
  v.breathingType = ComboBox2->currentText().trimmed();
  v.heartRate = Edit8->text().trimmed();
  for (int i = 0; i < kVisitBoxCount; ++i) v.boxes[i] = boxes[i]->isChecked();
  v.riskFactorName = ComboBox21->currentText().trimmed();
  v.otherDrugs = Memo1->toPlainText().trimmed();
  for (int n = 0; n < 3; ++n) {
    HouseholdMember& m = v.household[n];
    const auto fields = MemberFields(m);
    // The pointers lead into v.household[n], so each assignment fills the visit being returned.
    for (int c = 0; c < 9; ++c) *fields[c] = FieldText(household[n][c]).trimmed();
  }
  return v;
}

// Fills *v from the fields and returns true only if CheckVisit() finds nothing wrong. A bad date
// or time gets the focus without a message. With a blank patient name it stops before *v is
// written.
bool TForm119::checkedVisit(Visit* v) {
  if (Edit19->text().trimmed().isEmpty()) {
    Edit19->setFocus(Qt::OtherFocusReason);
    return false;
  }
  *v = visitFromFields();
  switch (CheckVisit(*v)) {
    case VisitField::None:
      return true;
    case VisitField::Date:
      MaskEdit1->setFocus(Qt::OtherFocusReason);
      return false;
    case VisitField::Time:
      MaskEdit2->setFocus(Qt::OtherFocusReason);
      return false;
    case VisitField::Action:
      // The action number has no field in this window, so the user gets a message here instead of
      // the focus.
      common::ShowMessage(this, QStringLiteral("شماره اقدام را در صفحه جستجو وارد کنيد."));
      return false;
  }
  return false;
}

// Registers a new visit, passing on the call time that came with the opening. Only kStored closes
// the window; after the other results it stays open.
void TForm119::Button2Click() {
  if (!Button2->isEnabled()) return;
  Visit v;
  if (!checkedVisit(&v)) return;
  VisitResult result;
  if (!common::Guarded(this, [&] { result = RegisterVisit(*conn_, v, opened_.callTime); })) return;
  switch (result.status) {
    case VisitStatus::kStored:
      // Emitted before the window clears and closes, so with direct connections listeners hear of
      // the visit before backToTriage.
      emit visitRegistered(v.call, v.action);
      Button4Click();
      Button1Click();
      return;
    case VisitStatus::kAlreadyStored:
      // Another workstation registered this action number first: its visit is shown for editing.
      common::ShowMessage(this, QStringLiteral("ويزيت اين تماس با اين شماره اقدام پيش از اين ثبت شده است؛ "
                                               "ويزيت ثبت شده نمايش داده مي شود."));
      // Replaces the typed values with the stored visit and refreshes read_, so a later edit is
      // compared with that visit.
      loadStored();
      return;
    case VisitStatus::kCallGone:
      common::ShowMessage(this, QStringLiteral("اين تماس حذف شده است؛ ويزيت ثبت نشد."));
      return;
    default:
      return;
  }
}

// Stores changes to an existing visit. The copy in read_ goes along as the state the user started
// from, or null if no visit was read. Unlike registering, a successful edit does not emit
// visitRegistered.
void TForm119::Button3Click() {
  if (!Button3->isEnabled()) return;
  Visit v;
  if (!checkedVisit(&v)) return;
  VisitResult result;
  if (!common::Guarded(this, [&] { result = StoreVisitEdit(*conn_, v, read_ ? &*read_ : nullptr); })) return;
  // The window stays open with its text, as it does after a change made elsewhere.
  if (result.status == VisitStatus::kVisitGone) {
    common::ShowMessage(this, QStringLiteral("اين ويزيت حذف شده است؛ ويرايش ثبت نشد."));
    return;
  }
  if (result.status == VisitStatus::kChangedElsewhere) {
    // What was typed stays in the window.
    common::ShowMessage(this, db::Dataset::kRowChangedElsewhere);
    return;
  }
  if (result.status != VisitStatus::kStored) return;
  Button4Click();
  Button1Click();
}

// Empties what the user can type or tick. The two names, opened_ and read_ are kept, so after
// clearing by hand the window still belongs to the same call and visit.
void TForm119::Button4Click() {
  MaskEdit1->clear();
  MaskEdit2->clear();
  // Only the edit line is emptied; QComboBox::clear() would also remove the list entries.
  ComboBox1->setEditText(QString());
  Edit5->clear();
  ComboBox2->setEditText(QString());
  Edit8->clear();
  ComboBox21->setEditText(QString());
  Memo1->clear();
  for (auto* b : boxes) b->setChecked(false);
  for (auto& row : household)
    for (QWidget* f : row) SetFieldText(f, QString());
}

// Leaves without storing. Both buttons are enabled again because the window is reused and the last
// visit may have disabled one; the next opening sets them anew.
void TForm119::Button1Click() {
  Button4Click();
  Button2->setEnabled(true);
  Button3->setEnabled(true);
  // Hidden before the signal, so that directly connected listeners run with this window already
  // off the screen.
  hide();
  emit backToTriage();
}

// Passes on only the call and action number, so text typed but not yet stored is not handed to the
// print. Nothing is printed while printVisit is unset.
void TForm119::Button5Click() {
  RadioButton1->setChecked(true);
  if (printVisit) printVisit(opened_.call, opened_.action);
}

}  // namespace triage
