// The symptom tables editor of the triage window and its message editor bar.
#include "triage/tform117_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "triage/core/labels.h"
#include "triage/core/questionnaire.h"

namespace triage {

namespace {

namespace parts = common::parts;

// The order list in the order the rows are labelled: by place, a record without one after
// all others, then by key.
const QString kOrderBy = QStringLiteral(" ORDER BY CASE WHEN \"RADEF\" IS NULL THEN 1 ELSE 0 END, \"RADEF\", \"PRIMAR\"");

// The message editor's choices from left to right, by their captions.
const char* const kChoiceCaptions[12] = {"A",   "B",       "C 1 4", "C 5 6 7", "C 2 3", "D 4",
                                         "D 1 2 3", "D 2", "D  1",  "D 5 6",   "D 7",   "D 3"};

// A frame paints its background from Window while grids and text fields use Base, so both roles
// are set.
void Colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

bool Editing(const db::Dataset* list) {
  return list->state() == db::Dataset::Edit || list->state() == db::Dataset::Insert;
}

}  // namespace

// Builds the widgets once and leaves the editor hidden; neither list is read before open().
SymptomTablesEditor::SymptomTablesEditor(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel78"));
  setFrameShape(QFrame::StyledPanel);
  Colour(this, QColor(39, 130, 137));
  build();
  hide();
  // Lies over the whole window, however the window is sized.
  if (parent)
    new parts::EventHook(parent, [this](QEvent* e) {
      // A hidden editor is skipped because open() places it before showing it. Returning false
      // lets the parent handle its own resize.
      if (e->type() == QEvent::Resize && isVisible()) place();
      return false;
    });
}

// The datasets come first because the grids and navigator buttons are bound to them as they are
// created. The signals are connected last, when the widgets they name exist.
void SymptomTablesEditor::build() {
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"ANFOLANZA1\" ORDER BY \"PRIMAR\""));
  ADOQuery1->setKeyTable(QStringLiteral("ANFOLANZA1"), QStringLiteral("PRIMAR"));
  ADOQuery1->setWritable(true);
  // Gets its statement and key table in showOrder() or readOrder(), which read different
  // selections of the same table.
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery2->setWritable(true);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);
  QFont bold = font();
  bold.setBold(true);

  // The reference list.
  Label249 = parts::Label(this, QStringLiteral("جدول مرجع"));
  Label249->setObjectName(QStringLiteral("Label249"));
  Label249->setFont(bold);
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setLayoutDirection(Qt::LeftToRight);
  DBGrid1->setDataSource(ADOQuery1, {{QStringLiteral("COD"), QStringLiteral("کد"), 120},
                                     {QStringLiteral("NAMEALAEM"), QStringLiteral("نام علائم"), 520}});
  DBGrid1->setCellEditing(common::CellEditing::kDirect);
  Colour(DBGrid1, QColor(248, 205, 247));
  std::vector<common::NavigatorButton> nav1 = common::MoveButtons(this, QStringLiteral("Reference"), ADOQuery1);
  const std::vector<common::NavigatorButton> edits1 = common::ListEditButtons(
      this, QStringLiteral("Reference"), ADOQuery1, QStringLiteral("PRIMAR"), [this](qint64 key, const db::RowValues& listed) {
        return DeleteReferenceRecord(*conn_, key, listed);
      });
  nav1.insert(nav1.end(), edits1.begin(), edits1.end());
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", nav1);
  Button40 = parts::Button(this, QStringLiteral("Button40"), QStringLiteral("ويرايش جدول ترتيب علائم ازجدول مرجع"));
  Edit984 = parts::Field(this, QStringLiteral("Edit984"), QColor());
  Edit984->setMaxLength(50);
  Label254 = parts::Label(this, QStringLiteral("جستجوي کد"));
  Label254->setObjectName(QStringLiteral("Label254"));
  auto* tools1 = new QHBoxLayout;
  tools1->addWidget(DBNavigator1);
  tools1->addWidget(Button40);
  tools1->addStretch(1);
  tools1->addWidget(Label254);
  tools1->addWidget(Edit984);
  v->addWidget(Label249);
  v->addWidget(DBGrid1, 1);
  v->addLayout(tools1);

  // The order list: its records are the questionnaire's rows, so none is added or removed
  // here.
  Label253 = parts::Label(this, QStringLiteral("جدول ترتيب علائم"));
  Label253->setObjectName(QStringLiteral("Label253"));
  Label253->setFont(bold);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setLayoutDirection(Qt::LeftToRight);
  DBGrid2->setDataSource(ADOQuery2, {{QStringLiteral("COD"), QStringLiteral("کد"), 120},
                                     {QStringLiteral("NAMEALAEM"), QStringLiteral("نام علائم"), 520},
                                     {QStringLiteral("RADEF"), QStringLiteral("رديف"), 70}});
  DBGrid2->setCellEditing(common::CellEditing::kDirect);
  Colour(DBGrid2, QColor(170, 226, 244));
  std::vector<common::NavigatorButton> nav2 = common::MoveButtons(this, QStringLiteral("Order"), ADOQuery2);
  // The delete callback removes nothing and answers false, since the order list must keep its
  // records.
  std::vector<common::NavigatorButton> edits2 = common::ListEditButtons(
      this, QStringLiteral("Order"), ADOQuery2, QStringLiteral("PRIMAR"), [](qint64, const db::RowValues&) { return false; });
  // The buttons are told apart by how their names end, so renaming an Insert or Delete button
  // would let it onto this bar.
  for (const common::NavigatorButton& b : edits2)
    if (!b.name.endsWith(QLatin1String("Insert")) && !b.name.endsWith(QLatin1String("Delete"))) nav2.push_back(b);
  DBNavigator2 = common::NavigatorBar(this, "DBNavigator2", nav2);
  Button39 = parts::Button(this, QStringLiteral("Button39"), QStringLiteral("بازگشت"));
  Button39->setFont(bold);
  Button20 = parts::Button(this, QStringLiteral("Button20"), QStringLiteral("ويرايش متن پيغامها"));
  auto* tools2 = new QHBoxLayout;
  tools2->addWidget(DBNavigator2);
  tools2->addStretch(1);
  tools2->addWidget(Button20);
  tools2->addWidget(Button39);
  v->addWidget(Label253);
  v->addWidget(DBGrid2, 1);
  v->addLayout(tools2);

  // Creates Panel28, so it has to run before the bar is added to the layout.
  buildMessageBar();
  v->addWidget(Panel28);

  connect(Button40, &QPushButton::clicked, this, [this] { copyReference(); });
  // Emptying the field is a change too: it searches for an empty code and does not bring back the
  // whole list.
  connect(Edit984, &QLineEdit::textChanged, this, [this](const QString& code) { searchOrder(code); });
  connect(Button39, &QPushButton::clicked, this, [this] { leave(); });
  connect(Button20, &QPushButton::clicked, this, [this] {
    Panel28->show();
    if (messageEditorOpened) messageEditorOpened();
  });
}

// Joins each choice to its result panel by comparing captions. The match is exact, spaces
// included: "D  1" with two spaces would not find a panel captioned "D 1".
void SymptomTablesEditor::buildMessageBar() {
  Panel28 = parts::Frame(this, QStringLiteral("Panel28"));
  Colour(Panel28, QColor(0, 128, 255));
  auto* h = new QHBoxLayout(Panel28);
  h->setContentsMargins(4, 2, 4, 2);
  Panel28->setLayoutDirection(Qt::LeftToRight);
  const std::vector<ResultPanel>& results = Results();
  for (int i = 0; i < 12; ++i) {
    const QString caption = QString::fromUtf8(kChoiceCaptions[i]);
    // Stays null when no result panel has this caption. The loop does not stop at a match, so of
    // several the last would win.
    const ResultPanel* result = nullptr;
    for (const ResultPanel& r : results)
      if (r.editorCaption == caption) result = &r;
    auto* radio = new QRadioButton(caption, Panel28);
    // A choice without a panel keeps its place on the bar but gets no name and no focus hook, so
    // choosing it edits nothing.
    radio->setObjectName(result ? result->editorRadio : QString());
    choices_[size_t(i)] = radio;
    h->addWidget(radio);
    if (!result) continue;
    const QString panel = result->panel;
    // The choice acts when it takes the focus, by Tab as by the mouse.
    new parts::EventHook(radio, [this, panel](QEvent* e) {
      // The callback is tested at each focus change, so the window may assign it after the editor
      // is built.
      if (e->type() == QEvent::FocusIn && editAdvice) editAdvice(panel);
      return false;
    });
  }
  h->addStretch(1);
  Button32 = parts::Button(Panel28, QStringLiteral("Button32"), QStringLiteral("بازگشت"));
  h->addWidget(Button32);
  connect(Button32, &QPushButton::clicked, Panel28, &QWidget::hide);
  Panel28->hide();
}

QRadioButton* SymptomTablesEditor::messageChoice(const QString& name) const {
  for (QRadioButton* r : choices_)
    if (r && r->objectName() == name) return r;
  return nullptr;
}

// A child's geometry is given in its parent's coordinates, so in a window of 1280 by 800 the
// editor gets 0, 0, 1280, 800.
void SymptomTablesEditor::place() {
  if (QWidget* p = parentWidget()) setGeometry(p->rect());
  raise();
}

void SymptomTablesEditor::open() {
  place();
  show();
  raise();
  // If reading the order list fails, the reference list is not tried this time. Each list is
  // tested separately, so the next open() reads whichever is still closed.
  common::Guarded(this, [&] {
    if (!ADOQuery2->isOpen()) showOrder();
    if (!ADOQuery1->isOpen()) ADOQuery1->open();
  });
  DBGrid2->setFocus(Qt::OtherFocusReason);
}

// Has no guard of its own: a failure is left to the caller, as open() does with its guard.
void SymptomTablesEditor::showOrder() {
  ADOQuery2->close();
  ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"ANFOLANZA2\"") + kOrderBy);
  ADOQuery2->setKeyTable(QStringLiteral("ANFOLANZA2"), QStringLiteral("PRIMAR"));
  ADOQuery2->open();
}

// Every change of the search text lists the order records with exactly that code.  What
// was typed into the list before is posted first, so the search does not drop it.
void SymptomTablesEditor::searchOrder(const QString& code) {
  common::SettleRows(this, {ADOQuery2}, [this, code] { readOrder(code); });
}

void SymptomTablesEditor::readOrder(const QString& code) {
  common::Guarded(this, [&] {
    ADOQuery2->close();
    // COALESCE lets a NULL code compare as '', where a plain comparison with NULL would not match.
    // The whole code must be equal: 12 lists records coded 12, not 112 or 123.
    ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"ANFOLANZA2\" WHERE COALESCE(\"COD\", '') = :code") + kOrderBy);
    ADOQuery2->setKeyTable(QStringLiteral("ANFOLANZA2"), QStringLiteral("PRIMAR"));
    ADOQuery2->bind(QStringLiteral(":code"), code);
    ADOQuery2->open();
  });
}

void SymptomTablesEditor::copyReference() {
  if (!ADOQuery1->isOpen() || !ADOQuery2->isOpen()) return;
  // Without a current order record nothing is copied: a new record would have no place.
  if (ADOQuery1->recNo() < 0 || ADOQuery2->recNo() < 0 || ADOQuery2->state() == db::Dataset::Insert) return;
  // The reference row is posted before it is read, so the order record does not receive text that
  // the reference table then refuses. A failed post ends the copy with the order list untouched.
  if (!postPending(ADOQuery1)) return;
  const QString name = ADOQuery1->text(QStringLiteral("NAMEALAEM"));
  const QString code = ADOQuery1->text(QStringLiteral("COD"));
  if (!common::Guarded(this, [&] {
        // An order row already being edited is used as it stands, so anything else typed into it
        // is posted together with the copy.
        if (!Editing(ADOQuery2)) ADOQuery2->edit();
        ADOQuery2->setValue(QStringLiteral("NAMEALAEM"), name);
        ADOQuery2->setValue(QStringLiteral("COD"), code);
        ADOQuery2->post();
      }))
    common::Guarded(this, [&] {
      // After a failed write the row is taken out of editing before the refresh reads the stored
      // records again. This has a guard of its own because the refresh can fail as well.
      if (Editing(ADOQuery2)) ADOQuery2->cancel();
      ADOQuery2->refresh();
    });
}

// Answers true when there is nothing to post, a closed list included; false means that a post was
// tried and failed.
bool SymptomTablesEditor::postPending(db::Dataset* list) {
  if (!list->isOpen() || !Editing(list)) return true;
  return common::Guarded(this, [&] { list->post(); });
}

void SymptomTablesEditor::leave() {
  // What is still typed is stored; a refused row goes only after "بله" ("خير" stays).
  common::SettleRows(this, {ADOQuery1, ADOQuery2}, [this] {
    // The bar would otherwise keep its shown state inside the hidden editor and reappear at the
    // next open().
    Panel28->hide();
    hide();
    if (closed) closed();
  });
}

}  // namespace triage
