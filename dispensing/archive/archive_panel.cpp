/*
 * Lets the user search, sort, sum and delete archived prescriptions. The filter fields become an
 * ArchiveFilter, then conditions, then the SQL that list() opens in ADOQuery9; list() keeps the
 * conditions in shown_, which sorting and summing use again. Moving to another row or loading a
 * new list leads through showRow() to applyRights(), so the buttons follow the current row and the
 * operator's rights. Review and edit are only signalled to the owner, while deletion runs here: a
 * refusal check, a question, then the deletion itself.
 */
#include "dispensing/archive/archive_panel.h"

#include <QBoxLayout>
#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "dispensing/archive/core/archive_rights.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "platform/clock.h"
#include "common/screen_parts.h"

using namespace dispensing::archive;

using common::parts::Field;
using common::parts::UnfocusedButton;

namespace {

// Every strip gets a QHBoxLayout. Labelled() and build() cast the strip's layout to that type
// without a check, so another kind of layout here would break them.
QFrame* Strip(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  auto* h = new QHBoxLayout(f);
  h->setContentsMargins(2, 2, 2, 2);
  h->setSpacing(4);
  return f;
}

// A caption and its field, one above the other.
void Labelled(QFrame* strip, const QString& caption, QWidget* field, int stretch = 1, QPushButton* sort = nullptr) {
  auto* v = new QVBoxLayout;
  v->setSpacing(1);
  auto* l = new QLabel(caption, strip);
  if (sort) {
    // The column's sort button "S" beside its caption.
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(sort);
    h->addWidget(l, 1);
    v->addLayout(h);
  } else {
    v->addWidget(l);
  }
  v->addWidget(field);
  // The stretch has two uses. The upper strips pass 1 or 2 as plain factors, and the filter row
  // passes the list's column widths, from 20 to 166, so a value above 10 tells the two apart.
  if (stretch > 10) {
    // Widths in proportion (the columns' widths), whatever the texts' own widths.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  // The strip's layout takes ownership of v and of the layouts inside it, so nothing has to be
  // freed here.
  static_cast<QHBoxLayout*>(strip->layout())->addLayout(v, stretch);
}

}  // namespace

// build() comes before applyRights(), which already reads DBEdit75 and ADOQuery9 and sets the
// buttons. With a parent, the panel follows its size through eventFilter(); without one it keeps
// its own.
ArchivePanel::ArchivePanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel8"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  build();
  applyRights();  // no row yet
  // The panel covers its window whatever the window's size.
  if (parent) parent->installEventFilter(this);
}

// Creates every widget once and connects it. The dataset comes first because the bound edits and
// the list are attached to it, and the filter connections come last, so filling the widgets here
// starts no search.
void ArchivePanel::build() {
  ADOQuery9 = new db::Dataset(conn_, this);
  ADOQuery9->setObjectName(QStringLiteral("ADOQuery9"));
  ADOQuery9->setKeyTable(QStringLiteral("C2"), QStringLiteral("NUMFA"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(3);

  // Patient, physician and organisation share.
  Panel21 = Strip(this, "Panel21");
  MaskEdit29 = Field(Panel21, QStringLiteral("MaskEdit29"), common::kDocumentFieldColour);
  CheckBox37 = new QCheckBox(Panel21);
  CheckBox37->setObjectName(QStringLiteral("CheckBox37"));
  CheckBox37->setToolTip(QStringLiteral("جستجو در هر جاي شماره"));
  MaskEdit30 = Field(Panel21, QStringLiteral("MaskEdit30"), common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit31 = Field(Panel21, QStringLiteral("MaskEdit31"), common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit32 = Field(Panel21, QStringLiteral("MaskEdit32"), common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit35 = Field(Panel21, QStringLiteral("MaskEdit35"), common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit36 = Field(Panel21, QStringLiteral("MaskEdit36"), common::kDocumentFieldColour, common::FieldKind::Persian);
  // Has no caption and no trigger, but filter() still reads it as the physician group and
  // clearFilter() empties it with the others.
  MaskEdit36->hide();
  MaskEdit39 = Field(Panel21, QStringLiteral("MaskEdit39"), common::kDocumentFieldColour, common::FieldKind::Persian);
  Edit267 = Field(Panel21, QStringLiteral("Edit267"), common::kDocumentFieldColour);
  static_cast<QHBoxLayout*>(Panel21->layout())->addWidget(CheckBox37);
  Labelled(Panel21, QStringLiteral("شماره بيمه شده"), MaskEdit29);
  Labelled(Panel21, QStringLiteral("نام بيمار "), MaskEdit30);
  Labelled(Panel21, QStringLiteral("نام خانوادگي بيمار"), MaskEdit31);
  Labelled(Panel21, QStringLiteral("شماره نظام پزشکي"), MaskEdit32);
  Labelled(Panel21, QStringLiteral("نام پزشک - نام خانوادگي "), MaskEdit35, 2);
  Labelled(Panel21, QStringLiteral("تخصص"), MaskEdit39);
  Labelled(Panel21, QStringLiteral("سهم سازمان"), Edit267);
  root->addWidget(Panel21);

  // Ranges, the edited box, the count and the sum.
  Panel31 = Strip(this, "Panel31");
  auto* h31 = static_cast<QHBoxLayout*>(Panel31->layout());
  MaskEdit37 = Field(Panel31, QStringLiteral("MaskEdit37"), common::kDocumentFieldColour);
  MaskEdit38 = Field(Panel31, QStringLiteral("MaskEdit38"), common::kDocumentFieldColour);
  MaskEdit45 = Field(Panel31, QStringLiteral("MaskEdit45"), common::kDocumentFieldColour);
  MaskEdit42 = Field(Panel31, QStringLiteral("MaskEdit42"), common::kDocumentFieldColour);
  // Samples of what each range field takes: the date's eight digits, the time with colons.
  for (QLineEdit* e : {MaskEdit37, MaskEdit38}) e->setPlaceholderText(QStringLiteral("14030101"));
  MaskEdit45->setPlaceholderText(QStringLiteral("00:00:00"));
  MaskEdit42->setPlaceholderText(QStringLiteral("23:59:59"));
  ComboBox10 = new QComboBox(Panel31);
  ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
  ComboBox10->setEditable(true);
  ComboBox10->addItems({kEditedMark, kNotEditedMark});
  // Starts with no choice, so the edited mark does not narrow the first search. The signal that
  // runs the filter is connected further down and does not see this change.
  ComboBox10->setCurrentIndex(-1);
  Edit23 = new QLineEdit(Panel31);
  Edit23->setObjectName(QStringLiteral("Edit23"));
  Edit23->setReadOnly(true);
  // The chart's year beside its button: the year of the screen's date unless typed over.
  Edit28 = Field(this, QStringLiteral("Edit28"), common::kDocumentFieldColour);
  Edit28->setMaxLength(4);
  Edit28->setFocusPolicy(Qt::ClickFocus);  // Tab passes it by
  Edit189 = new QLineEdit(Panel31);
  Edit189->setObjectName(QStringLiteral("Edit189"));
  Edit189->setReadOnly(true);
  Label263 = new QLabel(Panel31);
  Label263->setObjectName(QStringLiteral("Label263"));
  Label264 = new QLabel(Panel31);
  Label264->setObjectName(QStringLiteral("Label264"));
  Button32 = UnfocusedButton(Panel31, QStringLiteral("Button32"), QStringLiteral("F11 جمع قابل پرداخت"));
  // Stays off until applyRights() finds both a current row and the right to see the sum.
  Button32->setEnabled(false);
  Button44 = UnfocusedButton(Panel31, QStringLiteral("Button44"), QStringLiteral("F6 تاريخ ويرايش"));
  Button125 = UnfocusedButton(Panel31, QStringLiteral("Button125"), QStringLiteral("جستجوي کالا"));
  Button125->setEnabled(false);
  h31->addWidget(new QLabel(QStringLiteral(":ازتاريخ"), Panel31));
  h31->addWidget(MaskEdit37);
  h31->addWidget(new QLabel(QStringLiteral(":تا تاريخ"), Panel31));
  h31->addWidget(MaskEdit38);
  h31->addWidget(new QLabel(QStringLiteral(":ازساعت"), Panel31));
  h31->addWidget(MaskEdit45);
  h31->addWidget(new QLabel(QStringLiteral(":تاساعت"), Panel31));
  h31->addWidget(MaskEdit42);
  h31->addWidget(ComboBox10);
  h31->addWidget(new QLabel(QStringLiteral(":تعداد"), Panel31));
  h31->addWidget(Edit23);
  h31->addWidget(Button32);
  h31->addWidget(Button44);
  h31->addWidget(Button125);
  h31->addWidget(Edit189);
  // The current row's names take only the room the row leaves: a long name is cut inside
  // its own label and never squeezes the range fields and their captions.
  for (QLabel* l : {Label263, Label264}) {
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h31->addWidget(l, 1);
  }
  root->addWidget(Panel31);

  // One field per column of the list.
  Panel32 = Strip(this, "Panel32");
  MaskEdit40 = Field(Panel32, QStringLiteral("MaskEdit40"), common::kDocumentFieldColour);
  MaskEdit9 = Field(Panel32, QStringLiteral("MaskEdit9"), common::kDocumentFieldColour);
  MaskEdit41 = Field(Panel32, QStringLiteral("MaskEdit41"), common::kDocumentFieldColour);
  Edit13 = Field(Panel32, QStringLiteral("Edit13"), common::kDocumentFieldColour);
  Edit14 = Field(Panel32, QStringLiteral("Edit14"), common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit8 = Field(Panel32, QStringLiteral("MaskEdit8"), common::kDocumentFieldColour);
  Edit15 = Field(Panel32, QStringLiteral("Edit15"), common::kDocumentFieldColour, common::FieldKind::Persian);
  Edit374 = Field(Panel32, QStringLiteral("Edit374"), common::kDocumentFieldColour);
  Edit374->setMaxLength(1);
  CheckBox35 = new QCheckBox(Panel32);
  CheckBox35->setObjectName(QStringLiteral("CheckBox35"));
  CheckBox35->setToolTip(QStringLiteral("تاريخ ويزيت"));
  // Watched for Tab: this box is the last stop of the ring that eventFilter() closes between the
  // filter fields and the list.
  CheckBox35->installEventFilter(this);
  // Each over its column of the list, which starts at the right with the total; the
  // stretches follow the columns' widths.
  // Each column's "S" sorts the list by it.
  const auto sortButton = [this](const char* name, const char* column) {
    QPushButton* b = UnfocusedButton(Panel32, QLatin1String(name), QStringLiteral("S"));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("SS")) + 8);
    // Sorting leaves the keyboard focus where it was, so a click here does not count as leaving a
    // field.
    b->setFocusPolicy(Qt::NoFocus);
    // The lambda keeps only the pointer to the column name, which must therefore outlive the
    // button. The calls below pass string literals, which last as long as the program.
    connect(b, &QPushButton::clicked, this, [this, column] { sortBy(QLatin1String(column)); });
    return b;
  };
  Button53 = sortButton("Button53", "JAMTOT");
  Button54 = sortButton("Button54", "GHABEL");
  Button55 = sortButton("Button55", "TARIKS");
  Button56 = sortButton("Button56", "SAATSA");
  Button61 = sortButton("Button61", "NUMEOP");
  Button64 = sortButton("Button64", "SHOMAR");
  Button69 = sortButton("Button69", "NOEFRO");
  // The stretch values from here to the last field are the list's column widths. The same numbers
  // stand in the column list of DBGrid3 and in kWidths in eventFilter(); change all three
  // together, or the fields no longer stand over their columns.
  Labelled(Panel32, QStringLiteral("جمع مبلغ کل"), MaskEdit40, 137, Button53);
  Labelled(Panel32, QStringLiteral("قابل پرداخت"), MaskEdit9, 142, Button54);
  static_cast<QHBoxLayout*>(Panel32->layout())->addWidget(CheckBox35);
  Labelled(Panel32, QStringLiteral("تاريخ"), MaskEdit41, 102, Button55);
  Labelled(Panel32, QStringLiteral("ساعت"), Edit13, 108, Button56);
  Labelled(Panel32, QStringLiteral("نام اپراتور"), Edit14, 138, Button61);
  Labelled(Panel32, QStringLiteral("شماره نسخه"), MaskEdit8, 124, Button64);
  Labelled(Panel32, QStringLiteral("نوع فروش"), Edit15, 166, Button69);
  Labelled(Panel32, QStringLiteral(" "), Edit374, 20);
  root->addWidget(Panel32);

  // Who re-registered the current prescription, and when: laid over the filter row.
  Panel40 = Strip(this, "Panel40");
  Panel40->setStyleSheet(QStringLiteral("QFrame#Panel40 { background: rgb(166, 202, 240); }"));
  Panel40->setAutoFillBackground(true);
  // The strip must be able to take the focus itself, since losing it is one of the events by which
  // eventFilter() hides it again.
  Panel40->setFocusPolicy(Qt::StrongFocus);
  DBEdit232 = new common::DBEdit(Panel40);
  DBEdit231 = new common::DBEdit(Panel40);
  DBEdit230 = new common::DBEdit(Panel40);
  DBEdit232->setObjectName(QStringLiteral("DBEdit232"));
  DBEdit231->setObjectName(QStringLiteral("DBEdit231"));
  DBEdit230->setObjectName(QStringLiteral("DBEdit230"));
  DBEdit232->setDataSource(ADOQuery9, QStringLiteral("NUMEOV"));
  DBEdit231->setDataSource(ADOQuery9, QStringLiteral("TARIKV"));
  DBEdit230->setDataSource(ADOQuery9, QStringLiteral("SAATSV"));
  for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit232), static_cast<QLineEdit*>(DBEdit231),
                       static_cast<QLineEdit*>(DBEdit230)}) {
    e->setReadOnly(true);
    // A click into one of these edits leaves the focus on Panel40. If they took it, the strip
    // would get a FocusOut and vanish under the mouse.
    e->setFocusPolicy(Qt::NoFocus);
  }
  Labelled(Panel40, QStringLiteral("نام اپراتور"), DBEdit232, 2);
  Labelled(Panel40, QStringLiteral("تاريخ ثبت ويرايش"), DBEdit231);
  Labelled(Panel40, QStringLiteral("ساعت ثبت ويرايش"), DBEdit230);
  Panel40->hide();
  Panel40->installEventFilter(this);
  Edit189->installEventFilter(this);

  DBGrid3 = new common::DBGrid(this);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  // Each column under the caption of the filter field above it; the till status, which
  // has none, under the name the program gives it elsewhere.
  DBGrid3->setDataSource(ADOQuery9, {{QStringLiteral("JAMTOT"), QStringLiteral("جمع مبلغ کل"), 137},
                                     {QStringLiteral("GHABEL"), QStringLiteral("قابل پرداخت"), 142},
                                     {QStringLiteral("TARIKS"), QStringLiteral("تاريخ"), 102},
                                     {QStringLiteral("SAATSA"), QStringLiteral("ساعت"), 108},
                                     {QStringLiteral("NUMEOP"), QStringLiteral("نام اپراتور"), 138},
                                     {QStringLiteral("SHOMAR"), QStringLiteral("شماره نسخه"), 124},
                                     {QStringLiteral("NOEFRO"), QStringLiteral("نوع فروش"), 166},
                                     {QStringLiteral("DRYFT"), db::ColumnCaption(QStringLiteral("C2"), QStringLiteral("DRYFT")), 20}});
  DBGrid3->setStyleSheet(QStringLiteral("QTableView { background: rgb(231, 238, 245); }"));
  root->addWidget(DBGrid3, 1);
  // The viewport is watched for its resizing, which shares out the column widths, and the list
  // itself below for Tab and Shift+Tab.
  DBGrid3->viewport()->installEventFilter(this);
  DBGrid3->installEventFilter(this);
  DBEdit75 = new common::DBEdit(this);
  DBEdit75->setObjectName(QStringLiteral("DBEdit75"));
  // More than a display: currentNumber() reads the prescription number from the text of this edit,
  // so its binding to NUMFA must stay.
  DBEdit75->setDataSource(ADOQuery9, QStringLiteral("NUMFA"));
  DBEdit75->setReadOnly(true);
  DBEdit75->setFocusPolicy(Qt::NoFocus);

  auto* buttons = new QHBoxLayout;
  Button10 = UnfocusedButton(this, QStringLiteral("Button10"), QStringLiteral("F9 بازگشت"));
  Button13 = UnfocusedButton(this, QStringLiteral("Button13"), QStringLiteral("F8 بازبيني نسخه"));
  Button15 = UnfocusedButton(this, QStringLiteral("Button15"), QStringLiteral("F7 ويرايش نسخه"));
  Button11 = UnfocusedButton(this, QStringLiteral("Button11"), QStringLiteral("F3 حذف نسخه"));
  Button18 = UnfocusedButton(this, QStringLiteral("Button18"), QStringLiteral("سي دي بيمه"));
  Button19 = UnfocusedButton(this, QStringLiteral("Button19"), QStringLiteral("F10 :نمودارسال"));
  Button33 = UnfocusedButton(this, QStringLiteral("Button33"), QStringLiteral("F2 گزارش"));
  Button50 = UnfocusedButton(this, QStringLiteral("Button50"), QStringLiteral("خارج از تعهدوتعهدات"));
  DBEdit75->setFixedWidth(DBEdit75->fontMetrics().horizontalAdvance(QStringLiteral("9999999999")));
  Edit23->setMaximumWidth(Edit23->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 12);
  Edit28->setFixedWidth(Edit28->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12);
  for (QWidget* w : {static_cast<QWidget*>(DBEdit75), static_cast<QWidget*>(Button10),
                     static_cast<QWidget*>(Button13), static_cast<QWidget*>(Button15), static_cast<QWidget*>(Button11),
                     static_cast<QWidget*>(Button18), static_cast<QWidget*>(Button19), static_cast<QWidget*>(Edit28),
                     static_cast<QWidget*>(Button33),
                     static_cast<QWidget*>(Button50)})
    buttons->addWidget(w);
  buttons->addStretch();
  root->addLayout(buttons);

  connect(Button10, &QPushButton::clicked, this, &ArchivePanel::closeRequested);
  // Only the wish is signalled, and only with a current row; whoever listens asks currentNumber()
  // for the prescription.
  connect(Button13, &QPushButton::clicked, this, [this] {
    if (currentNumber()) emit reviewRequested();
  });
  connect(Button15, &QPushButton::clicked, this, [this] {
    if (!currentNumber()) return;
    const common::SessionState& s = common::Session();
    // The rights are asked again at the click, because here the operator can be told the reason.
    // An empty text lets the edit go ahead; any other text is shown and the signal is not sent.
    const QString refusal = EditRefusal(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode);
    if (!refusal.isEmpty()) {
      common::ShowMessage(this, refusal);
      return;
    }
    emit editRequested();
  });
  connect(Button11, &QPushButton::clicked, this, &ArchivePanel::Button11Click);
  connect(Button32, &QPushButton::clicked, this, &ArchivePanel::Button32Click);
  connect(Button44, &QPushButton::clicked, this, &ArchivePanel::Button44Click);
  // Both signals lead to showRow(), so the names and the buttons follow a move within the list as
  // well as a list that was replaced.
  connect(ADOQuery9, &db::Dataset::currentChanged, this, [this](int) { showRow(); });
  connect(ADOQuery9, &db::Dataset::rowsReset, this, [this] { showRow(); });

  // Enter in a filter field runs the filter as that field asks.
  using T = ArchiveTrigger;
  const std::pair<QLineEdit*, T> triggers[] = {
      {MaskEdit30, T::kField}, {MaskEdit31, T::kField},    {MaskEdit35, T::kField},   {MaskEdit39, T::kField},
      {Edit13, T::kField},     {Edit15, T::kField},        {MaskEdit37, T::kField},   {MaskEdit38, T::kField},
      {MaskEdit45, T::kField}, {MaskEdit42, T::kField},    {MaskEdit40, T::kTotal},   {MaskEdit9, T::kPayable},
      {MaskEdit32, T::kCouncil}, {Edit267, T::kOrganisationShare}, {Edit14, T::kOperator},
      {Edit374, T::kTillStatus}, {MaskEdit29, T::kInsuredNumber}, {MaskEdit41, T::kDate}, {MaskEdit8, T::kNumber}};
  for (const auto& [field, trigger] : triggers) {
    QLineEdit* f = field;
    const T t = trigger;
    f->installEventFilter(this);
    // The trigger travels on the widget itself, so eventFilter() needs no table of its own. A
    // field without this property has no Enter action there. Only QLineEdit objects get it, and
    // the cast in eventFilter() relies on that.
    f->setProperty("archiveTrigger", int(t));
  }
  // Leaving the from-date prepares a range of that whole day.
  connect(MaskEdit37, &QLineEdit::editingFinished, this, [this] {
    // An emptied from-date leaves the other three range fields as they are.
    if (MaskEdit37->text().trimmed().isEmpty()) return;
    // Leaving 14030101 in the from-date gives a range from 14030101 00:00:00 to 14030101 23:59:59.
    // Whatever the other three fields held is overwritten, so a longer range needs its to-date
    // typed afterwards. Enter is consumed by eventFilter() and does not reach the field, so this
    // runs when the focus leaves.
    MaskEdit38->setText(MaskEdit37->text());
    MaskEdit45->setText(QStringLiteral("00:00:00"));
    MaskEdit42->setText(QStringLiteral("23:59:59"));
  });
  // The box is editable, so this fires for typed characters as well as for a choice from the list.
  // Code that changes the box without wanting a search must block its signals, as clearFilter()
  // does.
  connect(ComboBox10, &QComboBox::currentTextChanged, this, [this] { runFilter(T::kEditedBox); });
  common::OnEnter(ComboBox10, [this] { MaskEdit37->setFocus(); }, [] { return true; });
  common::OnEsc(ComboBox10, [this] {
    if (Button10->isEnabled()) Button10->setFocus();
  });
  // Esc on a button of the row: the next enabled one of the cycle.
  const QPushButton* cycle[] = {Button10, Button13, Button15, Button11, Button18, Button19};
  for (int i = 0; i < 6; ++i) {
    // The remainder closes the cycle: from Button19 at index 5 the next is (5 + 1) % 6 = 0, which
    // is Button10.
    QPushButton* next = const_cast<QPushButton*>(cycle[(i + 1) % 6]);
    common::OnEsc(const_cast<QPushButton*>(cycle[i]), [next] {
      if (next->isEnabled()) next->setFocus();
    });
  }
}

// One filter serves the parent window, the list and its viewport, Edit189, Panel40 and the filter
// fields, so each branch first tests whose event it is. Returning true swallows the event;
// returning false lets the widget handle it as usual, which the resize and focus branches need.
bool ArchivePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    // rect() starts at 0,0 in the parent's own coordinates, which are the coordinates a child's
    // geometry is given in.
    if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  if (watched == DBGrid3->viewport() && event->type() == QEvent::Resize) {
    // The columns share the list's width as the filter fields above them do; a column
    // whose share is narrower than its caption keeps the caption whole, and the others
    // share what is left.
    static constexpr int kWidths[] = {137, 142, 102, 108, 138, 124, 166, 20};
    constexpr int kColumns = 8;
    const int room = DBGrid3->viewport()->width();
    const QFontMetrics header(DBGrid3->horizontalHeader()->font());
    const QAbstractItemModel* m = DBGrid3->model();
    int need[kColumns];
    int total = 0;
    for (int i = 0; i < kColumns; ++i) {
      // A column needs its caption plus 16 pixels, and never less than 20, so a column with a very
      // short caption stays visible.
      need[i] = std::max(20, header.horizontalAdvance(m->headerData(i, Qt::Horizontal).toString()) + 16);
      total += kWidths[i];
    }
    bool pinned[kColumns];
    int pinnedWidth = 0;
    int flexible = 0;
    for (int i = 0; i < kColumns; ++i) {
      // The widths add up to 937. With 600 pixels of room the last column's share is 600 * 20 /
      // 937 = 12, below the minimum of 20, so it is pinned at what it needs.
      pinned[i] = room * kWidths[i] / total < need[i];
      if (pinned[i]) pinnedWidth += need[i];
      else flexible += kWidths[i];
    }
    for (int i = 0; i < kColumns; ++i) {
      // Pinned columns leave the sharing. Continuing with 600 pixels, and only the last column
      // pinned at 20, the first gets (600 - 20) * 137 / 917 = 86. When every column is pinned,
      // flexible is 0 and the test before the division avoids dividing by it.
      const int share = pinned[i] || flexible == 0 ? need[i] : (room - pinnedWidth) * kWidths[i] / flexible;
      // The need is applied once more because pinned columns take more than their share: a column
      // that fitted in the first pass can fall below its caption in the second. In a very narrow
      // list the columns together are then wider than the viewport.
      DBGrid3->setColumnWidth(i, std::max(need[i], share));
    }
    return false;
  }
  if (watched == Edit189 && event->type() == QEvent::FocusOut) {
    // Leaving the sum empties it and the count beside it.
    Edit189->clear();
    Edit23->clear();
    return false;
  }
  if (watched == Panel40) {
    // Button44Click() gives the strip the focus, so moving to another widget arrives here as
    // FocusOut and uncovers the filter row again.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::FocusOut)
      Panel40->hide();
    return QFrame::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // Tab and Shift+Tab go round the list and the filter fields: from the list to the
    // first field (or back to the last), from the ends of the fields to the list.
    const bool tab = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
    // Qt usually reports Shift+Tab as Key_Backtab, but it can also arrive as Key_Tab with the
    // Shift modifier, so both forms count as going back.
    const bool backtab =
        k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
    if (tab || backtab) {
      QWidget* to = nullptr;
      // Only the two ends of the ring and the list are handled. For a field in between, the target
      // stays null and Qt's own tab order moves the focus.
      if (watched == DBGrid3) to = tab ? static_cast<QWidget*>(MaskEdit29) : CheckBox35;
      else if (watched == MaskEdit29 && backtab) to = DBGrid3;
      else if (watched == CheckBox35 && tab) to = DBGrid3;
      if (to) {
        to->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    const QVariant t = watched->property("archiveTrigger");
    if (t.isValid() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      const auto trigger = ArchiveTrigger(t.toInt());
      // The insured number searches every day: the date field is emptied first.
      if (trigger == ArchiveTrigger::kInsuredNumber && !MaskEdit29->text().isEmpty()) MaskEdit41->clear();
      // A plain field that is empty asks for nothing, so Enter there runs no search. The fields
      // with a trigger of their own go on even when empty, and TriggerRuns() decides in
      // runFilter(). Enter is consumed in both cases.
      const bool ownField = trigger != ArchiveTrigger::kField || !static_cast<QLineEdit*>(watched)->text().isEmpty();
      if (ownField) runFilter(trigger);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// Takes the fields as they stand now, without checking them; what counts as a condition is decided
// later from the trigger and the texts.
ArchiveFilter ArchivePanel::filter() const {
  ArchiveFilter f;
  f.total = MaskEdit40->text();
  f.payable = MaskEdit9->text();
  f.time = Edit13->text();
  f.operatorName = Edit14->text();
  f.saleType = Edit15->text();
  f.number = MaskEdit8->text();
  f.specialty = MaskEdit39->text();
  f.physicianGroup = MaskEdit36->text();
  f.physicianName = MaskEdit35->text();
  f.council = MaskEdit32->text();
  f.surname = MaskEdit31->text();
  f.firstName = MaskEdit30->text();
  f.insuredNumber = MaskEdit29->text();
  f.date = MaskEdit41->text();
  f.organisationShare = Edit267->text();
  f.edited = ComboBox10->currentText();
  f.tillStatus = Edit374->text();
  // The range dates may be typed with or without slashes: 1403/01/01 and 14030101 both become
  // 14030101.
  f.fromDate = MaskEdit37->text().remove(QLatin1Char('/'));
  f.toDate = MaskEdit38->text().remove(QLatin1Char('/'));
  f.fromTime = MaskEdit45->text();
  f.toTime = MaskEdit42->text();
  f.insuredAnywhere = CheckBox37->isChecked();
  f.byVisitDate = CheckBox35->isChecked();
  return f;
}

// Empties the texts only; CheckBox35 and CheckBox37 keep their state. Clearing the line edits
// starts no search, as those run the filter on Enter alone.
void ArchivePanel::clearFilter() {
  for (QLineEdit* e : {MaskEdit29, MaskEdit30, MaskEdit31, MaskEdit32, MaskEdit35, MaskEdit36, MaskEdit39, Edit267,
                       MaskEdit37, MaskEdit38, MaskEdit45, MaskEdit42, MaskEdit40, MaskEdit9, MaskEdit41, Edit13,
                       Edit14, MaskEdit8, Edit15, Edit374})
    e->clear();
  // Without the blocker, emptying the box would emit currentTextChanged and call runFilter() in
  // the middle of the clearing.
  const QSignalBlocker quiet(ComboBox10);
  ComboBox10->setCurrentIndex(-1);
  ComboBox10->clearEditText();
}

// The dataset is closed first, so that applyRights() at the end finds no current row and switches
// the row buttons off. The conditions in shown_ remain, but sortBy() does nothing while the
// dataset is closed.
void ArchivePanel::closeList() {
  ADOQuery9->close();
  clearFilter();
  clearSum();
  Edit23->clear();
  Edit28->clear();
  Panel40->hide();
  applyRights();
}

// The common path from the fields to the list. TriggerRuns() may turn the request down, and then
// the present list stays untouched. A message that comes with the conditions is shown after the
// list has been read, so the user sees it over the new rows.
void ArchivePanel::runFilter(ArchiveTrigger trigger) {
  const ArchiveFilter f = filter();
  if (!TriggerRuns(f, trigger)) return;
  const ArchiveConditions c = BuildArchiveConditions(conn_->dialect(), f, trigger);
  list(c, false);
  if (!c.message.isEmpty()) common::ShowMessage(this, c.message);
}

void ArchivePanel::sortBy(const QString& column) {
  if (!ADOQuery9->isOpen()) return;
  // Works on a copy of the conditions of the list on show, not on what the fields hold now, so
  // text typed but not yet searched for does not change the rows. The new column replaces the
  // earlier order.
  ArchiveConditions c = shown_;
  c.orderBy = column;
  list(c, false);
}

// The two labels serve both the sums and the names of the current row. Button32Click() gives them
// a minimum width, which must go back to 0 here, or the next names would hold on to that room.
void ArchivePanel::clearSum() {
  Edit189->clear();
  for (QLabel* l : {Label263, Label264}) {
    l->clear();
    l->setMinimumWidth(0);
  }
}

// Every new list passes through here, whether it comes from a filter, a sort, a day or a number.
// It returns the number of rows, or 0 when the statement failed, so a caller cannot tell an empty
// list from a failed one by the result.
int ArchivePanel::list(const ArchiveConditions& c, bool toLast) {
  // A sum describes the list it was taken of, never the next one.
  clearSum();
  int count = 0;
  common::Guarded(this, [&] {
    ADOQuery9->close();
    // The old values go before the new statement is set, since the next conditions may have other
    // placeholders.
    ADOQuery9->clearBindings();
    ADOQuery9->setSql(ArchiveListSql(c));
    for (const auto& [name, value] : c.values) ADOQuery9->bind(name, value);
    ADOQuery9->open();
    // Set only after open() has succeeded. When the statement throws, shown_ still holds the
    // conditions of the last list that could be read.
    shown_ = c;
    count = ADOQuery9->recordCount();
    if (toLast) ADOQuery9->last();
  });
  Edit23->setText(QString::number(count));
  applyRights();
  return count;
}

int ArchivePanel::listDay(const QString& date) {
  // The date goes into its field too, so a later search by another field reads it along with its
  // own. When the day gives no rows, the field is emptied again and the dataset closed.
  MaskEdit41->setText(date);
  const int n = list(DayConditions(date), true);
  if (n == 0) {
    MaskEdit41->clear();
    ADOQuery9->close();
    applyRights();
  }
  return n;
}

// Like listDay() it ends on the last row, but it leaves the date field alone and keeps an empty
// list open.
int ArchivePanel::listOperatorDay(const QString& date, qint64 ownerId) {
  return list(OperatorDayConditions(date, ownerId), true);
}

int ArchivePanel::listNumber(qint64 number) { return list(NumberConditions(number), false); }

// Review, edit, deletion and sum all start from this test for a current prescription. An empty or
// non-numeric text gives no number.
std::optional<qint64> ArchivePanel::currentNumber() const {
  bool ok = false;
  const qint64 n = DBEdit75->text().toLongLong(&ok);
  // The text alone is not enough: the dataset must also be open and stand on a row.
  if (!ok || !ADOQuery9->isOpen() || ADOQuery9->recNo() < 0) return std::nullopt;
  return n;
}

// A null EDITNO reads as 0.
int ArchivePanel::currentEditNo() const { return ADOQuery9->value(QStringLiteral("EDITNO")).toInt(); }

QString ArchivePanel::currentDate() const { return ADOQuery9->text(QStringLiteral("TARIKS")); }

// A closed list counts as being on its first row, and onLastRow() likewise treats it as the last,
// so a caller that steps through the rows stops in both directions.
bool ArchivePanel::onFirstRow() const { return !ADOQuery9->isOpen() || ADOQuery9->recNo() <= 0; }

bool ArchivePanel::onLastRow() const {
  if (!ADOQuery9->isOpen()) return true;
  // Rows arrive in portions, so the last fetched row need not be the last of the list. With 100
  // rows fetched and the current row at 99, the test below would say yes; once more rows have
  // come, 99 lies below the new end and it says no.
  if (ADOQuery9->canFetchMore()) ADOQuery9->fetchMore();
  return ADOQuery9->recNo() >= ADOQuery9->fetchedCount() - 1;
}

void ArchivePanel::showRow() {
  // Without a current row the labels are left alone; list() has already emptied them through
  // clearSum(). With one, the names take the place of a sum shown there before.
  if (currentNumber()) {
    for (QLabel* l : {Label263, Label264}) l->setMinimumWidth(0);  // a name is cut inside its label
    Label263->setText(ADOQuery9->text(QStringLiteral("NUMEBB")));
    Label264->setText(ADOQuery9->text(QStringLiteral("NUMEBK")));
    Label263->show();
    Label264->show();
  }
  applyRights();
}

// Must run after each change of the dataset or its row. Review needs only a row, while deletion,
// edit and sum need the matching right as well.
void ArchivePanel::applyRights() {
  const common::SessionState& s = common::Session();
  const ArchiveButtons b = ArchiveRights(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode);
  const bool row = currentNumber().has_value();
  Button13->setEnabled(row);
  Button11->setEnabled(row && b.remove);
  Button15->setEnabled(row && b.edit);
  Button32->setEnabled(row && b.sum);
}

void ArchivePanel::Button32Click() {
  if (!currentNumber()) return;
  // The sum is a job for the management: F11 presses it by code.
  const common::SessionState& s = common::Session();
  if (!ArchiveRights(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode).sum) return;
  ArchiveSums sums;
  // Sums by the conditions of the list on show rather than by the fields, so the figures belong to
  // the rows the user sees. On a failure nothing is written and the old contents stay.
  if (!common::Guarded(this, [&] { sums = SumArchive(*conn_, shown_); })) return;
  Edit189->setText(QString::number(sums.payable));
  Edit23->setText(QString::number(sums.count));
  // The two sums are read whole: each label keeps the room its figure needs, which a
  // patient's name (cut inside its label) never takes.
  Label263->setText(common::FormatRials(sums.total) + QStringLiteral("  کل"));
  Label264->setText(common::FormatRials(sums.difference) + QStringLiteral("  غيربيمه اي"));
  for (QLabel* l : {Label263, Label264}) {
    // Text width plus both margins plus 4 spare pixels: a figure 90 pixels wide in a label without
    // margin keeps 94. showRow() and clearSum() set the minimum back to 0.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 4);
    l->show();
  }
}

void ArchivePanel::Button44Click() {
  // Panel40 belongs to no layout, so it takes the place of the filter row anew each time it opens;
  // the row may have moved or been resized since.
  Panel40->setGeometry(Panel32->geometry());
  Panel40->show();
  Panel40->raise();
  // Without the focus the strip would never receive the FocusOut that hides it.
  Panel40->setFocus();
}

// The checks run in order: a current row, then the operator's rights and the prescription's date,
// then whether it is held elsewhere. The first one that objects is shown and ends the attempt
// before any question is asked.
void ArchivePanel::Button11Click() {
  const std::optional<qint64> number = currentNumber();
  if (!number) return;
  const common::SessionState& s = common::Session();
  const QString refusal =
      DeletionRefusal(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode, currentDate(), s.today);
  if (!refusal.isEmpty()) {
    common::ShowMessage(this, refusal);
    return;
  }
  // An optional callback: when none is set the check is skipped, and an empty answer means nobody
  // holds the prescription.
  if (heldElsewhere) {
    const QString held = heldElsewhere(*number);
    if (!held.isEmpty()) {
      common::ShowMessage(this, held);
      return;
    }
  }
  askDeletion(*number, {});
}

// Shows the question for one prescription and returns at once; the answer arrives later through
// the callbacks. The preface is empty the first time and explains the repeat when deleteCurrent()
// asks again.
void ArchivePanel::askDeletion(qint64 number, const QString& preface) {
  QString question;
  till::HowPaid asked;
  // Besides the question this fills in how the prescription was paid at that moment, which is
  // later handed to the deletion for comparison.
  if (!common::Guarded(this, [&] { question = DeletionQuestion(*conn_, number, &asked); })) return;
  auto* w = common::Question(preface + question, common::DefaultAnswer::No);
  w->setObjectName(QStringLiteral("Form37"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  // The payment state is captured by value, because the window stays open after this function and
  // its local variables are gone.
  w->onFirst([this, asked] { deleteCurrent(asked); });
  w->onSecond([this] { Edit15->setFocus(); });
  w->showFor(window());
}

void ArchivePanel::deleteCurrent(const till::HowPaid& asked) {
  // Read again when the answer comes: without a current row at that moment, nothing is deleted.
  const std::optional<qint64> number = currentNumber();
  if (!number) return;
  const common::SessionState& s = common::Session();
  // Filled by position, so the order must match the fields of Deletion. The edit number and the
  // payment state describe the prescription; the operator, the day and the time say who deletes it
  // and when.
  Deletion d{*number, currentEditNo(), s.operatorName, s.today,
             platform::Now().time().toString(QStringLiteral("hh:mm:ss")), asked};
  EditResult r;
  if (!common::Guarded(this, [&] { r = DeletePrescription(*conn_, d); })) return;
  // Not treated as an error: the question is asked again with the present payment state, so a yes
  // given for the old state never deletes under the new one. This repeats for as long as the state
  // changes between question and answer.
  if (r.status == EditStatus::kPaidSince) {
    // Booked at a till while the question was open: asked again, naming how it is paid now.
    askDeletion(*number, QStringLiteral("وضعيت دريافت اين نسخه پس از پرسش قبلي در صندوق تغيير کرد.\n"));
    return;
  }
  if (!r.done()) {
    common::ShowMessage(this, r.message);
    return;
  }
  // The list is read again when asked for.
  ADOQuery9->close();
  Edit23->clear();
  clearSum();
  // With the dataset closed there is no current number, so review, edit, deletion and sum stay off
  // until the next list is read.
  applyRights();
  Edit15->setFocus();
}
