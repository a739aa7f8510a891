/*
 * Runs the triage call window: the caller's details, a screening list, question panels for each
 * symptom group and result panels with advice. A key pressed in a row's label field passes through
 * eventFilter to engine_, which holds the answers, the open group, the shown question and the
 * result; showFocus and refresh then bring the widgets into line with it. Ending a call reads the
 * header fields and the engine's answers, stores them, and clears both only after the store
 * succeeded. The overlay panels are children of the window outside its layout, so placeOverlays
 * sets their position and stacking by hand. Labels, advice and the centre's details come from the
 * database when the window is shown.
 */
#include "triage/tform117.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextDocument>
#include <QTextOption>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTime>
#include <QVBoxLayout>
#include <optional>

#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/db_controls.h"
#include "db/column_widths.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "triage/core/calls.h"
#include "triage/core/centre.h"
#include "triage/core/labels.h"
#include "triage/tform117_records.h"

#include "triage/tform117_editor.h"

// Set by the constructor and cleared by the destructor, so it is null while no such window exists.
triage::TForm117* Form117 = nullptr;

namespace triage {

namespace {

namespace parts = common::parts;

// Colours of the design (red, green, blue).
const QColor kMainColour(0, 128, 255);
const QColor kScreeningColour(0, 0, 108);
const QColor kHeaderColour(117, 184, 251);
const QColor kGroupColour(0, 103, 206);
const QColor kHeadingText(255, 255, 128);
const QColor kCounterColour(248, 205, 247);
const QColor kSecondColour(0, 255, 64);
const QColor kNotAnswered(232, 232, 232);
const QColor kYes(97, 209, 175);
const QColor kNo(242, 162, 240);

// Sets both Window and Base, because frames and labels fill with the first and line edits and text
// boxes with the second. The fill flag makes a child widget paint its own background instead of
// letting the parent's show through. The other palette roles, the text colours among them, stay as
// they were.
void Paint(QWidget* w, QColor colour) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
}

// WindowText colours labels and radio buttons. A line edit draws its text with the Text role, so
// this function does not change it; the letter field in buildGroups sets that role itself.
void PaintText(QWidget* w, QColor colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

QColor AnswerColour(Answer a) {
  switch (a) {
    case Answer::Yes:
      return kYes;
    case Answer::No:
      return kNo;
    case Answer::None:
      break;
  }
  return kNotAnswered;
}

QLabel* Caption(QWidget* parent, const QString& text, QColor colour = Qt::black) {
  QLabel* l = parts::Label(parent, text);
  PaintText(l, colour);
  return l;
}

// A field of a symptom row: read-only; only the label field takes the focus.
QLineEdit* RowField(QWidget* parent, const QString& name, bool focusable, int chars) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
  // The width is measured in nines of the field's own font plus 12 pixels for frame and margins.
  // With chars 0 the width stays free, which the label field needs to stretch in RowLine.
  if (chars > 0) e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('9'))) + 12);
  return e;
}

// The same texts serve as the items of ComboBox1, as the value saveCall stores and as the match in
// handOver. That match compares whole texts, so a different spelling handed over leaves the sex
// empty.
const QStringList kSexes = {QStringLiteral("مرد"), QStringLiteral("زن")};

// The question heading whose gap shows the Latin letter of influenza A (Edit582).
constexpr const char* kLetterHeading = "Label84";

}  // namespace

// The order of building matters: the header and main panel go into the page layout, while groups,
// editor, results and records panel are laid over them later. The key wiring follows once the
// buttons it refers to exist.
TForm117::TForm117(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  setObjectName(QStringLiteral("Form117"));
  Form117 = this;
  common::ApplyFormStyle(this, 9, true);
  setWindowTitle(QStringLiteral("آنفلوانزا"));
  setLayoutDirection(Qt::RightToLeft);

  auto* page = new QGridLayout(this);
  page->setContentsMargins(2, 2, 2, 2);
  page->setSpacing(2);
  buildHeader();
  buildMainPanel();
  page->addWidget(Panel1, 0, 0);
  page->addWidget(Panel2, 1, 0);
  page->setRowStretch(1, 1);

  buildGroups();
  auto* editor = new SymptomTablesEditor(conn_, this);
  Panel78 = editor;
  openEditor = [editor] { editor->open(); };
  // The editor reports back through three hooks: one opens a result panel's text for editing, one
  // reloads the row labels after the editor closes, and one reloads the advice when its message
  // editor opens.
  editor->editAdvice = [this](const QString& panel) { editAdvice(panel); };
  editor->closed = [this] { reloadLabels(); };
  editor->messageEditorOpened = [this] { reloadAdvice(); };
  buildResults();
  Panel3 = new CallRecordsPanel(conn_, this);
  Panel3->callTime = [this] { return MaskEdit1->text(); };
  wireHeaderKeys();
  wireKeys();
  // The triage is left by «بازگشت», also when closed by its title bar: its F9 only goes back
  // from a result panel.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button19); });
  // Must come after Panel3 is created: refresh ends in placeOverlays, which uses Panel2 and Panel3
  // without a null test.
  refresh();
}

// The global is cleared only while it still points here; if a newer window has taken it over,
// destroying this one leaves the newer pointer alone.
TForm117::~TForm117() {
  if (Form117 == this) Form117 = nullptr;
}

// ---- Building --------------------------------------------------------------------------

void TForm117::buildHeader() {
  Panel1 = parts::Frame(this, QStringLiteral("Panel1"));
  Paint(Panel1, kHeaderColour);
  auto* g = new QGridLayout(Panel1);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  const auto persian = common::FieldKind::Persian;
  Edit1 = parts::Field(Panel1, QStringLiteral("Edit1"), QColor());
  Edit2 = parts::Field(Panel1, QStringLiteral("Edit2"), QColor(), persian);
  Edit3 = parts::Field(Panel1, QStringLiteral("Edit3"), QColor(), persian);
  Edit4 = parts::Field(Panel1, QStringLiteral("Edit4"), QColor(), persian);
  Edit5 = parts::Field(Panel1, QStringLiteral("Edit5"), QColor());
  ComboBox1 = parts::Picker(Panel1, QStringLiteral("ComboBox1"), kSexes);
  Edit7 = parts::Field(Panel1, QStringLiteral("Edit7"), QColor(), persian);
  Edit8 = parts::Field(Panel1, QStringLiteral("Edit8"), QColor(), persian);
  Edit547 = parts::Field(Panel1, QStringLiteral("Edit547"), QColor());
  Edit988 = parts::Field(Panel1, QStringLiteral("Edit988"), QColor(), persian);
  Edit9 = parts::ReadOnly(Panel1, QStringLiteral("Edit9"), QString(), false, persian);
  Paint(Edit9, kHeaderColour);
  MaskEdit2 = parts::MaskedField(Panel1, QStringLiteral("MaskEdit2"), QStringLiteral("9999/99/99;1;-"), kHeaderColour);
  MaskEdit1 = parts::MaskedField(Panel1, QStringLiteral("MaskEdit1"), QStringLiteral("99:99:99;1;-"), kHeaderColour);
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) {
    e->setLayoutDirection(Qt::LeftToRight);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 20);
  }
  DBEdit3 = parts::ReadOnly(Panel1, QStringLiteral("DBEdit3"), QString(), true, persian);
  DBEdit4 = parts::ReadOnly(Panel1, QStringLiteral("DBEdit4"), QString(), true, common::FieldKind::Latin);
  DBEdit5 = parts::ReadOnly(Panel1, QStringLiteral("DBEdit5"), QString(), true, persian);
  DBEdit6 = parts::ReadOnly(Panel1, QStringLiteral("DBEdit6"), QString(), true, common::FieldKind::Latin);
  centreFields_ = {DBEdit3, DBEdit4, DBEdit5, DBEdit6};
  // The event filter is what saves these fields: when one of them loses the focus while unlocked,
  // eventFilter calls storeCentre, which writes all four values together.
  for (QLineEdit* e : centreFields_) {
    Paint(e, kHeaderColour);
    e->installEventFilter(this);
  }
  Edit5->setMaximumWidth(Edit5->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
  Button8 = parts::Button(Panel1, QStringLiteral("Button8"), QStringLiteral("F9  بازگشت"));
  Button8->setFocusPolicy(Qt::NoFocus);
  Button8->hide();

  struct Cell {
    const char* caption;
    QWidget* field;
  };
  const std::vector<std::vector<Cell>> lines = {
      {{"شماره پرسنلي:", Edit1}, {"نام بيمار:", Edit2}, {"نام خانوادگي بيمار:", Edit3}, {"نسبت:", Edit4}, {"سن:", Edit5},
       {"جنسيت:", ComboBox1}},
      {{"نام تماس گيرنده:", Edit7}, {"نام خانوادگي تماس گيرنده:", Edit8}, {"شماره تماس:", Edit547}, {"آدرس:", Edit988}},
      {{"نام اپراتور:", Edit9}, {"تاريخ تماس:", MaskEdit2}, {"ساعت تماس:", MaskEdit1}, {"نام مرکز:", DBEdit3},
       {"کدمرکز:", DBEdit4}, {"نام بهداري:", DBEdit5}, {"کدبهداري:", DBEdit6}}};
  int r = 0;
  // Declared outside the loop on purpose: after the loop it still points to the last of the three
  // lines, and that is where Button8 is added.
  QHBoxLayout* h = nullptr;
  for (const auto& line : lines) {
    h = new QHBoxLayout;
    h->setSpacing(4);
    for (const Cell& c : line) {
      h->addWidget(Caption(Panel1, QString::fromUtf8(c.caption)));
      h->addWidget(c.field, 1);
    }
    g->addLayout(h, r++, 0);
  }
  // At the lower left, in a line that keeps its height whether it shows or not.
  h->addWidget(Button8);
  QSizePolicy keep = Button8->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  Button8->setSizePolicy(keep);
  // The filter watches these fields for the first key press that carries text, which starts the
  // call's clock in beginCallTime wherever the operator begins. A key without text, such as an
  // arrow, does not start it.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, ComboBox1, Edit7, Edit8, Edit547,
                                                    Edit988, MaskEdit1, MaskEdit2})
    w->installEventFilter(this);
  // The call's texts take at most their columns' widths.
  for (const auto& [edit, column] : headerColumns()) {
    // The caption is looked up in the table above, so the name handed on with the limit matches
    // the text beside the field, less its colon. A field missing from that table would be passed
    // with an empty caption.
    QString caption;
    for (const auto& line : lines)
      for (const Cell& c : line)
        if (c.field == edit) caption = QString::fromUtf8(c.caption).remove(QLatin1Char(':'));
    common::LimitToColumn(edit, QString::fromLatin1(kCallTable), QString::fromLatin1(column), caption);
  }
}

// Used twice: buildHeader limits the fields to their columns' widths, and saveCall uses it in
// reverse to find the field for a column that refused a text as too long. A new text field of the
// call belongs here, or it gets neither the limit nor the cursor.
std::vector<std::pair<QLineEdit*, const char*>> TForm117::headerColumns() const {
  return {{Edit1, "SHOMAREPERSONELY"}, {Edit2, "NAMEBEMAR"}, {Edit3, "NAMEKHANEVADGIBEMAR"}, {Edit4, "NESBAT"},
          {Edit7, "NAMETAMAS"},        {Edit8, "NAMEKHANEVADGITAMAS"}, {Edit547, "SHOMARHTAMAS"}, {Edit988, "ADRES"}};
}

void TForm117::buildMainPanel() {
  Panel2 = parts::Frame(this, QStringLiteral("Panel2"));
  Paint(Panel2, kMainColour);
  auto* v = new QVBoxLayout(Panel2);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(6);
  auto* starts = new QHBoxLayout;
  for (const Group& g : Groups()) {
    QPushButton* b = parts::Button(Panel2, g.startButton, g.startCaption);
    // Without a focus policy, a mouse click does not pull the focus away from the row being
    // answered; startGroup moves it through showFocus if the group really starts.
    b->setFocusPolicy(Qt::NoFocus);
    startButtons_[g.number] = b;
    const int n = g.number;
    connect(b, &QPushButton::clicked, this, [this, n] { startGroup(n); });
    starts->addWidget(b);
  }
  v->addLayout(starts);
  Panel63 = parts::Frame(Panel2, QStringLiteral("Panel63"));
  Paint(Panel63, kScreeningColour);
  buildScreening();
  v->addWidget(Panel63, 1);

  auto* actions = new QHBoxLayout;
  Button21 = parts::Button(Panel2, QStringLiteral("Button21"), QStringLiteral("ثبت وويرايش نام علائم"));
  Button29 = parts::Button(Panel2, QStringLiteral("Button29"), QStringLiteral("جستجو وچاپ گزارش"));
  Button43 = parts::Button(Panel2, QStringLiteral("Button43"), QStringLiteral("انصراف"));
  Button19 = parts::Button(Panel2, QStringLiteral("Button19"), QStringLiteral("بازگشت"));
  // Stays disabled until setManagerFields unlocks it, which handOver does for job code "1".
  Button21->setEnabled(false);
  for (QPushButton* b : {Button21, Button29, Button43, Button19}) actions->addWidget(b);
  actions->addStretch(1);
  v->addLayout(actions);
  connect(Button21, &QPushButton::clicked, this, [this] {
    if (openEditor) openEditor();
    placeOverlays();
  });
  connect(Button29, &QPushButton::clicked, this, [this] {
    Panel3->open();
    placeOverlays();
  });
  connect(Button43, &QPushButton::clicked, this, [this] { cancelCall(); });
  connect(Button19, &QPushButton::clicked, this, [this] { close(); });

  // Work controls of the window, never shown.
  Button41 = parts::Button(Panel2, QStringLiteral("Button41"), QStringLiteral("بارگذاري"));
  Button42 = parts::Button(Panel2, QStringLiteral("Button42"), QStringLiteral("ثبت"));
  DBEdit1 = parts::ReadOnly(Panel2, QStringLiteral("DBEdit1"), QString(), false);
  Edit797 = parts::ReadOnly(Panel2, QStringLiteral("Edit797"), QString(), false);
  DBEdit2 = parts::ReadOnly(Panel2, QStringLiteral("DBEdit2"), QString(), false);
  Edit989 = parts::ReadOnly(Panel2, QStringLiteral("Edit989"), QString(), false);
  Edit998 = parts::ReadOnly(Panel2, QStringLiteral("Edit998"), QString(), false);
  Paint(DBEdit1, kCounterColour);
  Paint(Edit797, kCounterColour);
  Paint(DBEdit2, kSecondColour);
  // Hidden controls still work from code: showTriage clicks Button41 to load the labels, saveCall
  // puts the numbers of the stored call into the fields, and Edit998 holds "1" once the labels
  // have been loaded.
  for (QWidget* w : std::initializer_list<QWidget*>{Button41, Button42, DBEdit1, Edit797, DBEdit2, Edit989, Edit998}) w->hide();
  connect(Button41, &QPushButton::clicked, this, [this] { reloadLabels(); });
  connect(Button42, &QPushButton::clicked, this, [this] { saveCall(); });
}

// Builds the four fields of one row and enters them in two maps: rows_ leads from the row number
// to the fields, rowOfLabel_ from the label field that got a key back to the number. Row numbers
// must be unique across screening and groups, since a second row under the same number would
// replace the first in rows_.
TForm117::RowFields TForm117::buildRow(QWidget* parent, const SymptomRow& r) {
  RowFields f;
  f.label = RowField(parent, r.labelField, true, 0);
  f.answer = RowField(parent, r.answerField, false, 4);
  f.number = RowField(parent, r.numberField, false, 3);
  f.code = RowField(parent, r.codeField, false, 6);
  f.answer->setText(QStringLiteral("-"));
  f.answer->setAlignment(Qt::AlignCenter);
  f.number->setText(QString::number(r.number));
  f.number->setAlignment(Qt::AlignCenter);
  f.label->setMinimumWidth(f.label->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('x'))));
  f.label->installEventFilter(this);
  rows_[r.number] = f;
  rowOfLabel_[f.label] = r.number;
  return f;
}

namespace {
QHBoxLayout* RowLine(const TForm117::RowFields& f) {
  auto* h = new QHBoxLayout;
  h->setSpacing(2);
  // Right to left: the row number at the right, then the label, the answer and the code.
  h->addWidget(f.number);
  h->addWidget(f.label, 1);
  h->addWidget(f.answer);
  h->addWidget(f.code);
  return h;
}
}  // namespace

void TForm117::buildScreening() {
  auto* g = new QGridLayout(Panel63);
  g->setContentsMargins(8, 6, 8, 6);
  g->setHorizontalSpacing(16);
  g->setVerticalSpacing(4);
  auto* titles = new QHBoxLayout;
  QLabel* l248 = Caption(Panel63, QStringLiteral("رديف"), Qt::white);
  l248->setObjectName(QStringLiteral("Label248"));
  QLabel* l247 = Caption(Panel63, QStringLiteral("کد"), Qt::white);
  l247->setObjectName(QStringLiteral("Label247"));
  titles->addWidget(l248);
  titles->addStretch(1);
  titles->addWidget(l247);
  g->addLayout(titles, 0, 0, 1, 2);
  for (const SymptomRow& r : Rows()) {
    if (r.group != 0) continue;
    const RowFields f = buildRow(Panel63, r);
    for (QLineEdit* e : {f.label, f.answer, f.number, f.code}) Paint(e, Qt::white);
    // Rows 1 and 5, the branch rows, at the right; their branches beside them; 9–11 below.
    int line = 0, column = 0;
    if (r.number <= 4) {
      line = r.number == 1 ? 1 : r.number - 1;
      column = r.number == 1 ? 0 : 1;
    } else if (r.number <= 8) {
      line = r.number == 5 ? 5 : r.number - 1;
      column = r.number == 5 ? 0 : 1;
    } else {
      line = r.number;
      column = 0;
    }
    if (r.number >= 9) g->addLayout(RowLine(f), line, 0, 1, 2);
    else g->addLayout(RowLine(f), line, column);
  }
  g->setColumnStretch(0, 2);
  g->setColumnStretch(1, 3);
  g->setRowStretch(20, 1);
}

void TForm117::buildGroups() {
  // The panels 1 to 4 lie under 5 to 7, as the window stacks them.
  for (const Group& grp : Groups()) {
    GroupPanel gp;
    gp.panel = parts::Frame(this, grp.panel);
    Paint(gp.panel, kGroupColour);
    gp.panel->hide();
    auto* v = new QVBoxLayout(gp.panel);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->addWidget(Caption(gp.panel, QStringLiteral("گروه"), kHeadingText));
    head->addWidget(Caption(gp.panel, QString::number(grp.number), kHeadingText));
    gp.numberField = parts::ReadOnly(gp.panel, grp.numberField, QString(), false);
    gp.numberField->setFixedWidth(gp.numberField->fontMetrics().horizontalAdvance(QStringLiteral("99")) + 14);
    head->addWidget(gp.numberField);
    QLabel* heading = Caption(gp.panel, grp.heading, kHeadingText);
    heading->setObjectName(grp.headingLabel);
    heading->setWordWrap(true);
    head->addWidget(heading, 1);
    v->addLayout(head);

    auto* questionsArea = new QWidget(gp.panel);
    auto* stack = new QGridLayout(questionsArea);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* radios = new QGridLayout;
    int radioIndex = 0;
    std::vector<const Question*> questions;
    for (const Question& q : Questions())
      if (q.group == grp.number) questions.push_back(&q);
    for (const Question* q : questions) {
      auto* qp = parts::Frame(questionsArea, q->panel);
      Paint(qp, kGroupColour);
      auto* qv = new QVBoxLayout(qp);
      qv->setContentsMargins(4, 4, 4, 4);
      qv->setSpacing(2);
      // Only the heading named kLetterHeading is searched for a run of five spaces. For "ab
      // cd" the gap is 2: the text before it becomes one label, "cd" a second one, and the letter
      // field stands between them. In every other case the gap is -1 and the heading stays one
      // wrapping label.
      const qsizetype gap = q->headingLabel == QLatin1String(kLetterHeading) ? q->heading.indexOf(QStringLiteral("     ")) : -1;
      QLabel* qh = Caption(qp, gap < 0 ? q->heading : q->heading.left(gap).trimmed(), kHeadingText);
      qh->setObjectName(q->headingLabel);
      qh->setWordWrap(true);
      if (gap < 0) {
        qv->addWidget(qh);
      } else {
        // The heading's gap holds the letter "A" in a small field of the panel's colour:
        // influenza A.
        Edit582 = new QLineEdit(QStringLiteral("A"), qp);
        Edit582->setObjectName(QStringLiteral("Edit582"));
        Edit582->setReadOnly(true);
        Edit582->setFrame(false);
        Edit582->setFocusPolicy(Qt::NoFocus);
        Edit582->setAlignment(Qt::AlignCenter);
        Edit582->setLayoutDirection(Qt::LeftToRight);
        Paint(Edit582, kGroupColour);
        QPalette letter = Edit582->palette();
        letter.setColor(QPalette::Text, kHeadingText);
        Edit582->setPalette(letter);
        Edit582->setFixedWidth(Edit582->fontMetrics().horizontalAdvance(QStringLiteral("AA")) + 6);
        qh->setWordWrap(false);
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(qh);
        line->addWidget(Edit582);
        line->addWidget(Caption(qp, q->heading.mid(gap).trimmed(), kHeadingText));
        line->addStretch(1);
        qv->addLayout(line);
      }
      for (int n : q->rows) {
        const RowFields f = buildRow(qp, RowAt(n));
        for (QLineEdit* e : {f.label, f.answer, f.number, f.code}) Paint(e, kNotAnswered);
        qv->addLayout(RowLine(f));
      }
      qv->addStretch(1);
      qp->hide();
      // All question panels of a group share this one cell. They start hidden, and refresh shows
      // just the one whose id the engine names, so the area does not change its place when the
      // question changes.
      stack->addWidget(qp, 0, 0);
      gp.questionPanels[q->id] = qp;
    }
    // The radio buttons in the group's tab order (the questions' order when none is given).
    std::vector<QString> order = grp.tabOrder;
    // Qt's default tab order follows the order of creation, so creating the radio buttons in this
    // order is enough. When a tab order is given, an id that matches no question is skipped, and a
    // question not listed in it gets no radio button.
    if (order.empty())
      for (const Question* q : questions) order.push_back(q->id);
    for (const QString& id : order) {
      const Question* q = FindQuestion(grp.number, id);
      if (!q) continue;
      auto* rb = new QRadioButton(q->caption, gp.panel);
      rb->setObjectName(q->radioButton);
      PaintText(rb, Qt::white);
      rb->installEventFilter(this);
      gp.questionRadios[id] = rb;
      radios->addWidget(rb, radioIndex / 4, radioIndex % 4);
      ++radioIndex;
    }
    v->addWidget(questionsArea, 1);
    v->addLayout(radios);
    groups_[grp.number] = gp;
  }
}

void TForm117::buildResults() {
  QFont large = font();
  large.setPixelSize(64);
  large.setBold(true);
  for (const ResultPanel& r : Results()) {
    ResultArea a;
    a.column = r.column;
    a.panel = parts::Frame(this, r.panel);
    // A colour of 0 stands for no colour of its own, and the panel then takes the window's
    // ordinary field background. The class field below follows the same rule, so it blends into
    // its panel.
    Paint(a.panel, r.colour ? QColor(QRgb(r.colour)) : palette().color(QPalette::Base));
    a.panel->hide();
    auto* v = new QVBoxLayout(a.panel);
    v->setContentsMargins(8, 6, 8, 6);
    auto* top = new QHBoxLayout;
    QLabel* action = parts::Label(a.panel, QStringLiteral("اقدام"));
    action->setFont(large);
    top->addWidget(action);
    top->addStretch(1);
    for (int g : r.groups) top->addWidget(parts::Label(a.panel, QString::number(g)));
    v->addLayout(top);
    auto* line = new QHBoxLayout;
    QLabel* title = parts::Label(a.panel, QStringLiteral("ترياژگروه"));
    title->setFont(large);
    a.classField = parts::ReadOnly(a.panel, r.classField, r.triageClass, false);
    a.classField->setFont(large);
    a.classField->setFrame(false);
    a.classField->setAlignment(Qt::AlignCenter);
    a.classField->setFixedWidth(QFontMetrics(large).horizontalAdvance(QStringLiteral("D2")) + 24);
    a.classField->setMinimumHeight(QFontMetrics(large).height() + 4);
    Paint(a.classField, r.colour ? QColor(QRgb(r.colour)) : palette().color(QPalette::Base));
    line->addWidget(title);
    line->addWidget(a.classField);
    line->addStretch(1);
    v->addLayout(line);
    a.memo = new QPlainTextEdit(a.panel);
    a.memo->setObjectName(r.memo);
    a.memo->setReadOnly(true);
    a.memo->setLayoutDirection(Qt::RightToLeft);
    {
      // The advice reads from the right edge of its box, whatever its first character.
      QTextOption o = a.memo->document()->defaultTextOption();
      o.setTextDirection(Qt::RightToLeft);
      o.setAlignment(Qt::AlignRight);
      a.memo->document()->setDefaultTextOption(o);
    }
    // Lets eventFilter store an edited advice text when the box loses the focus.
    a.memo->installEventFilter(this);
    v->addWidget(a.memo, 1);
    auto* buttons = new QHBoxLayout;
    a.endButton = parts::EnterButton(a.panel, r.endButton, QStringLiteral("F1 پايان"));
    a.backButton = parts::Button(a.panel, r.backButton, QStringLiteral("بازگشت"));
    buttons->addWidget(a.endButton);
    buttons->addWidget(a.backButton);
    buttons->addStretch(1);
    v->addLayout(buttons);
    const QString name = r.panel;
    connect(a.endButton, &QPushButton::clicked, this, [this, name] { endCall(name); });
    connect(a.backButton, &QPushButton::clicked, this, [this, name] {
      // The panel can be on the screen for two reasons: its text is being edited, or it is the
      // engine's result. Each is withdrawn only if it concerns this panel, and refresh then hides
      // whatever has no reason left.
      if (editedAdvice_ == name) editedAdvice_.clear();
      if (engine_.shownResult() == name) engine_.hideResult();
      refresh();
    });
    results_[r.panel] = a;
  }
}

// ---- Keys ------------------------------------------------------------------------------

void TForm117::wireHeaderKeys() {
  const auto always = [] { return true; };
  // Enter in the personnel number has two outcomes. An empty or blank number moves on to the
  // patient's name; any other number is handed back through onPersonnelHandBack, if that is set,
  // and the window closes.
  common::OnEnter(Edit1, [this] {
    const QString number = Edit1->text().trimmed();
    if (number.isEmpty()) {
      Edit2->setFocus(Qt::OtherFocusReason);
      return;
    }
    if (onPersonnelHandBack) onPersonnelHandBack(number);
    close();
  }, always);
  // The fixed steps of Enter through the header. Edit7 and Edit988 are absent as starting points
  // because they have handlers of their own below.
  const std::pair<QWidget*, QWidget*> chain[] = {{Edit2, Edit3}, {Edit3, Edit4}, {Edit4, Edit5}, {Edit5, ComboBox1},
                                                 {ComboBox1, Edit7}, {Edit8, Edit547}, {Edit547, Edit988}};
  for (const auto& [from, to] : chain) {
    QWidget* next = to;
    common::OnEnter(from, [next] { next->setFocus(Qt::OtherFocusReason); }, always);
  }
  // With no caller's name there is no family name to ask for, so Enter skips Edit8 and goes
  // straight to the phone number.
  common::OnEnter(Edit7, [this] { (Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit547) : Edit8)->setFocus(Qt::OtherFocusReason); },
                  always);
  common::OnEnter(Edit988, [this] { rows_.at(1).label->setFocus(Qt::OtherFocusReason); }, always);
  // The sex is picked from the list; typed text never stays.
  ComboBox1->setCompleter(nullptr);
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] {
    // textEdited is emitted for the user's typing and not for text set by code, so clearing the
    // field here does not call this handler again. A typed letter also drops an item chosen
    // before: the index returns to -1 and currentText, which saveCall reads, is empty.
    QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
  });
}

void TForm117::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  // The records panel and the editor cover the whole window. While either is visible, the function
  // keys bound here do nothing, so they cannot change a questionnaire the user does not see.
  const auto overlayShown = [this] { return Panel3->isVisible() || (Panel78 && Panel78->isVisible()); };
  // F1 ends the questionnaire's result, and nothing else (group 1 has no key).
  keys_->bindAction(Qt::Key_F1, [this, overlayShown] {
    const QString shown = engine_.shownResult();
    if (shown.isEmpty() || overlayShown()) return;
    // Clicking the button sends the key down the same path as the mouse, through endCall with this
    // panel's name.
    results_.at(shown).endButton->click();
  });
  // F2 … F7 start their group only while its button can be pressed.
  for (const Group& g : Groups()) {
    if (g.functionKey < 2 || g.functionKey > 7) continue;
    const int n = g.number;
    // Qt numbers the function keys consecutively, so function key 2 gives Key_F1 + 1, which is F2,
    // and 7 gives F7.
    keys_->bindAction(Qt::Key_F1 + g.functionKey - 1, [this, n, overlayShown] {
      if (overlayShown() || !startButtons_.at(n)->isEnabled()) return;
      startButtons_.at(n)->click();
    });
  }
  keys_->bindAction(Qt::Key_F9, [this, overlayShown] {
    if (!overlayShown()) resetGroup();
  });
  connect(Button8, &QPushButton::clicked, this, [this] { resetGroup(); });
}

// One filter serves all the watched widgets and returns true only for a key handled by a symptom
// row, so that key does not reach the read-only field. Every other event goes on to its widget
// after the side effects here: starting the clock, opening a question, storing advice or the
// centre's details.
bool TForm117::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The call's time: the moment of its first entry.
    if (!callTimeSet_ && !k->text().isEmpty()) beginCallTime();
    auto it = rowOfLabel_.find(watched);
    if (it != rowOfLabel_.end()) {
      // Tab and the bare modifier keys are let through. Otherwise Tab could not move the focus,
      // and pressing Shift alone would reach the engine as a key of the row.
      switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
          return false;
        default:
          break;
      }
      // Keys outside the three answer keys are passed on as Other and consumed as well; what
      // follows from them is left to the engine.
      AnswerKey a = AnswerKey::Other;
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) a = AnswerKey::Enter;
      else if (k->key() == Qt::Key_Backspace) a = AnswerKey::Backspace;
      else if (k->key() == Qt::Key_Escape) a = AnswerKey::Esc;
      const int number = it->second;
      // Marks a screening row as touched, even when Backspace or Esc leaves it without an answer.
      // refresh uses the mark to tell an untouched row, shown white, from an emptied one, shown
      // grey.
      if (number <= kScreeningRows && a != AnswerKey::Other) screeningWritten_[number] = true;
      engine_.key(number, a);
      showFocus(engine_.focus());
      return true;
    }
  } else if (e->type() == QEvent::FocusIn && !refreshing_) {
    // A question's radio button taking the focus opens its question (not the focus passed
    // on while a question's panel is hidden).
    for (const auto& [g, gp] : groups_)
      for (const auto& [id, rb] : gp.questionRadios)
        if (rb == watched && engine_.openGroup() == g) {
          engine_.openQuestion(g, id);
          // The focus change that raised this event is still in progress, so moving the focus to a
          // row waits for the event loop. The target is copied now, and Qt drops the queued call
          // if the window is destroyed first.
          QMetaObject::invokeMethod(this, [this, f = engine_.focus()] { showFocus(f); }, Qt::QueuedConnection);
          refresh();
          return false;
        }
  } else if (e->type() == QEvent::FocusOut) {
    // Every loss of focus from a memo comes here, but storeAdvice returns at once for a read-only
    // one, so merely reading a result writes nothing.
    for (auto& [name, a] : results_)
      if (a.memo == watched) storeAdvice(name);
    for (QLineEdit* c : centreFields_)
      if (c == watched && !c->isReadOnly()) storeCentre();
  }
  return QWidget::eventFilter(watched, e);
}

// ---- The engine's state on the screen ---------------------------------------------------

void TForm117::paintAnswer(int number, bool white) {
  const RowFields& f = rows_.at(number);
  const Answer a = engine_.answer(number);
  f.answer->setText(AnswerText(a));
  Paint(f.answer, white ? QColor(Qt::white) : AnswerColour(a));
}

// Redraws the whole window from the engine and can be called at any time, since it keeps no state
// of its own. Code that changes engine_ has to call this or showFocus afterwards, or the screen
// stays behind.
void TForm117::refresh() {
  // While this flag is up, eventFilter ignores radio buttons that gain the focus, because hiding a
  // panel makes Qt pass the focus on. The rollback restores the former value on every way out, so
  // a nested call does not lower the flag too early.
  const QScopedValueRollback<bool> busy(refreshing_, true);
  for (const auto& [n, f] : rows_) {
    (void)f;
    // An untouched screening row without an answer is white. Once Backspace has been pressed in
    // it, the answer may again be none, but the row now shows the grey of AnswerColour. Rows above
    // kScreeningRows fail the first test, so their numbers do not index screeningWritten_.
    const bool white = n <= kScreeningRows && !screeningWritten_[n] && engine_.answer(n) == Answer::None;
    paintAnswer(n, white);
  }
  for (auto& [g, gp] : groups_) {
    const bool open = engine_.openGroup() == g;
    gp.panel->setVisible(open);
    gp.numberField->setText(open ? QString::number(g) : QString());
    const QString shown = engine_.shownQuestion(g);
    for (auto& [id, qp] : gp.questionPanels) qp->setVisible(id == shown);
    for (auto& [id, rb] : gp.questionRadios) {
      QSignalBlocker block(rb);
      if (id == shown) rb->setChecked(true);
      else if (rb->isChecked()) {
        // Qt does not let the checked button of an exclusive set be unchecked by code, so
        // exclusiveness is lifted for the moment. This matters when the group shows no question
        // and all its buttons must be clear.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
      }
    }
  }
  for (auto& [g, b] : startButtons_) b->setEnabled(engine_.startEnabled(g));
  Button8->setVisible(engine_.resetShown());
  // A text under editing takes precedence over the engine's result. As a single name is compared,
  // at most one result panel is visible.
  const QString result = editedAdvice_.isEmpty() ? engine_.shownResult() : editedAdvice_;
  for (auto& [name, a] : results_) a.panel->setVisible(name == result);
  placeOverlays();
}

void TForm117::showFocus(const Focus& f) {
  // A questionnaire's result takes the place of a text left shown by the message editor.
  if (f.kind == Focus::EndButton && !editedAdvice_.isEmpty()) {
    storeAdvice(editedAdvice_);
    editedAdvice_.clear();
  }
  // The panels must be visible before the focus moves, since a widget on a hidden panel cannot
  // take it yet.
  refresh();
  switch (f.kind) {
    case Focus::RowLabel:
      if (rows_.count(f.row)) rows_.at(f.row).label->setFocus(Qt::OtherFocusReason);
      break;
    case Focus::EndButton:
      if (results_.count(f.result)) results_.at(f.result).endButton->setFocus(Qt::OtherFocusReason);
      break;
    case Focus::Unchanged:
      break;
  }
}

void TForm117::placeOverlays() {
  // The groups cover the main panel exactly, while the results leave a margin around them: in a
  // main panel 800 wide, 100 pixels remain on each side, 60 above and 40 below. The positions
  // derive from Panel2's current geometry, so they are set again after each resize and refresh.
  const QRect main = Panel2->geometry();
  for (auto& [g, gp] : groups_) gp.panel->setGeometry(main);
  // The result panels over the question area, leaving the group's heading in sight.
  const QRect over = main.adjusted(main.width() / 8, 60, -main.width() / 8, -40);
  for (auto& [name, a] : results_) a.panel->setGeometry(over);
  if (Panel78) Panel78->setGeometry(rect());
  Panel3->setGeometry(rect());
  // Drawn from bottom to top: groups 1–4, 5–7, the editor, the results, the records.
  for (int g : {1, 2, 3, 4, 5, 6, 7})
    if (groups_.count(g)) groups_.at(g).panel->raise();
  if (Panel78) Panel78->raise();
  // The results lie above the editor because editAdvice, called from the editor, shows one of them
  // for typing.
  for (auto& [name, a] : results_) a.panel->raise();
  Panel3->raise();
}

void TForm117::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

// ---- Operations --------------------------------------------------------------------------

void TForm117::startGroup(int g) {
  // If the engine does not start the group, neither the screen nor the focus changes.
  if (!engine_.startGroup(g)) return;
  showFocus(engine_.focus());
}

void TForm117::resetGroup() {
  engine_.reset();
  refresh();
  // Back on the screening list: its first row, not the personnel number (whose Enter would
  // hand the call back to the reception).
  QWidget* f = QApplication::focusWidget();
  if (!f || !f->isVisible() || f == Edit1) rows_.at(1).label->setFocus(Qt::OtherFocusReason);
}

void TForm117::cancelCall() {
  engine_.cancel();
  // Marks every screening row as touched, so after a cancelled call the emptied answers show grey
  // instead of the white of a fresh window.
  for (int n = 1; n <= kScreeningRows; ++n) screeningWritten_[n] = true;
  clearHeader();
  refresh();
  Edit1->setFocus(Qt::OtherFocusReason);
}

// The date, the time and the operator's name are left standing. The time is overwritten at the
// next call's first entry, and the date is filled then only if it is blank.
void TForm117::clearHeader() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit547, Edit4, Edit5, Edit7, Edit8, Edit988}) e->clear();
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QString());
  // The next call's time is taken at its first entry.
  callTimeSet_ = false;
}

void TForm117::beginCallTime() {
  callTimeSet_ = true;
  MaskEdit1->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
  // An unfilled mask consists of separators and its blank sign: "----/--/--" is empty once slashes
  // and hyphens are removed, and today's date is filled in. A date already entered or handed over
  // leaves its digits and is kept.
  QString date = common::MaskedText(MaskEdit2);
  date.remove(QLatin1Char('/'));
  date.remove(QLatin1Char('-'));
  if (date.trimmed().isEmpty()) MaskEdit2->setText(common::Session().today);
}

// Saving comes before clearing because saveCall reads the header fields and the engine's answers.
// When a required field is empty or the save fails, the method returns with everything still on
// the screen, so the operator can correct it and end the call again.
void TForm117::endCall(const QString& panel) {
  // Only the questionnaire's result ends the call.
  if (engine_.shownResult() != panel) return;
  for (QWidget* w : std::initializer_list<QWidget*>{Edit2, Edit3, ComboBox1})
    if (common::FieldIsEmpty(w)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  if (!saveCall()) return;
  engine_.clearAfterSave();
  for (int n = 1; n <= kScreeningRows; ++n) screeningWritten_[n] = true;
  clearHeader();
  refresh();
  Edit1->setFocus(Qt::OtherFocusReason);
}

// Returns true only when the call was stored. A database error, a text too long for its column and
// a refused field each give false, and the caller must then keep the entered data.
bool TForm117::saveCall() {
  CallHeader h;
  h.personnelNo = Edit1->text().trimmed();
  h.name = Edit2->text().trimmed();
  h.family = Edit3->text().trimmed();
  h.relation = Edit4->text().trimmed();
  h.age = Edit5->text().trimmed();
  h.sex = ComboBox1->currentText();
  h.callerName = Edit7->text().trimmed();
  h.callerFamily = Edit8->text().trimmed();
  h.phone = Edit547->text().trimmed();
  h.address = Edit988->text().trimmed();
  h.operatorText = Edit9->text();
  h.date = common::MaskedText(MaskEdit2);
  h.time = common::MaskedText(MaskEdit1);
  std::vector<CallAnswer> answers;
  // Only answered rows are stored, in the order the engine gives. Label and code are taken from
  // the row's fields, so the call keeps the wording that stood on the screen when it was answered.
  for (int n : engine_.answeredRowsInSaveOrder()) {
    const RowFields& f = rows_.at(n);
    answers.push_back({f.label->text(), f.code->text(), AnswerText(engine_.answer(n))});
  }
  SavedCall saved;
  const QString cls = engine_.triageClass();
  // A text longer than its column: the message names the field, and the cursor waits in
  // it (set before the message, which gives the focus back when answered).
  std::optional<db::TextTooLong> tooLong;
  // The inner catch takes the too-long text before Guarded can see it, so that case ends the
  // lambda normally and is handled below with a cursor and a message of its own. Other exceptions
  // pass on to Guarded, whose false result ends the save.
  if (!common::Guarded(this, [&] {
        try {
          saved = SaveCall(*conn_, h, cls, answers);
        } catch (const db::TextTooLong& e) {
          tooLong = e;
        }
      }))
    return false;
  if (tooLong) {
    for (const auto& [edit, column] : headerColumns())
      if (tooLong->column().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) edit->setFocus(Qt::OtherFocusReason);
    common::ShowMessage(this, tooLong->message());
    return false;
  }
  if (saved.refused != CallField::None) {
    QWidget* to = nullptr;
    switch (saved.refused) {
      case CallField::Name: to = Edit2; break;
      case CallField::Family: to = Edit3; break;
      case CallField::Sex: to = ComboBox1; break;
      case CallField::Age: to = Edit5; break;
      case CallField::Date: to = MaskEdit2; break;
      case CallField::Time: to = MaskEdit1; break;
      case CallField::None: break;
    }
    if (to) to->setFocus(Qt::OtherFocusReason);
    // A refusal without a sentence is shown by the cursor alone, which already stands in the
    // refused field.
    const QString sentence = RefusalMessage(saved.refused);
    if (!sentence.isEmpty()) common::ShowMessage(this, sentence);
    return false;
  }
  Edit797->setText(QString::number(saved.number));
  DBEdit1->setText(QString::number(saved.number));
  Edit989->setText(QString::number(saved.second));
  DBEdit2->setText(QString::number(saved.second));
  return true;
}

// ---- Showing, hand-over, labels, advice, centre ----------------------------------------------

void TForm117::showTriage() {
  // The labels are loaded at the first showing and the flag then prevents a reload. A failed load
  // does not set the flag, so the next showing tries again. The centre and the advice are read
  // anew each time.
  if (Edit998->text() != QLatin1String("1")) Button41->click();
  loadCentre();
  reloadAdvice();
  const QString job = common::Session().jobCode;
  // For these two job codes the patient's name cannot be typed; handOver can still fill it,
  // because setText also works on a read-only field.
  if (job == QLatin1String("12") || job == QLatin1String("8")) Edit2->setReadOnly(true);
  showMaximized();
  raise();
  activateWindow();
  placeOverlays();
}

void TForm117::handOver(const clinic::TForm97::TriageHandOver& h) {
  showTriage();
  // The centre's details and the symptom tables editor follow the user who hands the
  // patient over: a manager's unlock is not left behind for the next user of the run.
  setManagerFields(common::Session().jobCode == QLatin1String("1"));
  MaskEdit2->setText(h.date);
  Edit1->setText(h.personnelNo);
  Edit2->setText(h.name);
  Edit3->setText(h.family);
  Edit4->setText(h.relation);
  Edit5->setText(h.age);
  Edit9->setText(h.operatorText);
  // The sex by the field's rule: one of the list's items, or nothing.
  const int sex = kSexes.indexOf(h.sex);
  // A text outside the list gives index -1, which selects nothing. As the box is editable, its
  // text is cleared separately in the next step.
  ComboBox1->setCurrentIndex(sex);
  if (sex < 0) ComboBox1->setEditText(QString());
  // The call begins now.
  callTimeSet_ = true;
  // callTimeSet_ is already true here, so the first key press does not call beginCallTime and the
  // moment of the hand-over remains the call's time.
  MaskEdit1->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
  (Edit2->text().isEmpty() ? static_cast<QWidget*>(Edit2) : Edit7)->setFocus(Qt::OtherFocusReason);
}

// The read-only state is more than a lock on typing: eventFilter stores the centre's details only
// from a field that is not read-only.
void TForm117::setManagerFields(bool manager) {
  for (QLineEdit* e : centreFields_) e->setReadOnly(!manager);
  Button21->setEnabled(manager);
}

void TForm117::reloadLabels() {
  common::Guarded(this, [this] {
    const std::vector<Label> labels = LoadLabels(*conn_);
    for (auto& [n, f] : rows_) {
      // Rows count from 1 and the list from 0, so row 1 takes labels[0]. With 50 labels, row 50
      // takes labels[49] and row 51 would be emptied instead of reading past the end.
      const bool known = n >= 1 && n <= int(labels.size());
      f.label->setText(known ? labels[n - 1].name : QString());
      f.code->setText(known ? labels[n - 1].code : QString());
      // Puts a long label back to its beginning; after setText the cursor stands at the end and
      // the field would show the tail.
      f.label->setCursorPosition(0);
    }
    Edit998->setText(QStringLiteral("1"));
  });
}

void TForm117::reloadAdvice() {
  common::Guarded(this, [this] {
    // Replaces whatever stands in the memos, so a text typed but not yet stored would be lost
    // here.
    for (auto& [name, a] : results_) a.memo->setPlainText(LoadAdvice(*conn_, a.column));
  });
}

// Opens a result panel as a text to edit, not as the outcome of a questionnaire. The engine's own
// result is withdrawn first, and an unknown panel name changes nothing. Making the memo writable
// is also the sign by which storeAdvice knows there is something to store.
void TForm117::editAdvice(const QString& panel) {
  if (!results_.count(panel)) return;
  engine_.hideResult();
  editedAdvice_ = panel;
  refresh();
  results_.at(panel).memo->setReadOnly(false);
}

void TForm117::storeAdvice(const QString& panel) {
  ResultArea& a = results_.at(panel);
  if (a.memo->isReadOnly()) return;
  // Locked before the text is written: if a message during the store takes the focus from the
  // memo, the second call finds it read-only and returns, so the text is not stored twice.
  a.memo->setReadOnly(true);
  const QString text = a.memo->toPlainText();
  const QString column = a.column;
  common::Guarded(this, [&] { StoreAdvice(*conn_, column, text); });
}

void TForm117::loadCentre() {
  common::Guarded(this, [this] {
    const Centre c = LoadCentre(*conn_);
    DBEdit3->setText(c.name);
    DBEdit4->setText(c.code);
    DBEdit5->setText(c.service);
    DBEdit6->setText(c.serviceCode);
  });
}

void TForm117::storeCentre() {
  // The four fields are trimmed and written as one record, whichever of them lost the focus.
  const Centre c{DBEdit3->text().trimmed(), DBEdit4->text().trimmed(), DBEdit5->text().trimmed(), DBEdit6->text().trimmed()};
  common::Guarded(this, [&] { StoreCentre(*conn_, c); });
}

}  // namespace triage
