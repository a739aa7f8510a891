/*
 * Runs the panel where goods are put on an insurer's coverage list and where that list is
 * reviewed, edited and deleted. On Panel47 the search fields fill ADOQuery1, and registerGoods
 * registers its current row. On Panel48 loadList fills ADOQuery48, and values edited in the row
 * fields are saved when the focus leaves them. Both pages share ADOQuery14 for choosing an insurer
 * and Panel64, which while visible turns registering, editing and deleting a row from the one
 * chosen insurer to the ticked ones.
 */
#include "dispensing/claims/coverage_lists_panel.h"

#include "common/digits_only.h"
#include "common/refused_digit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "dispensing/claims/core/coverage_lists.h"
#include "dispensing/core/rule_values.h"
#include "goods/core/goods_schema.h"
#include "goods/core/goods_search.h"
#include "common/core/money.h"
#include "common/screen_parts.h"

using namespace dispensing::claims;

using common::parts::EnterButton;
using common::parts::ReadOnly;
using common::parts::TextField;

namespace {

common::DBGrid* Grid(QWidget* parent, const char* name, db::Dataset* ds, QVector<common::GridColumn> columns) {
  auto* g = new common::DBGrid(parent);
  g->setObjectName(QLatin1String(name));
  g->setDataSource(ds, std::move(columns));
  // Cells cannot be edited in the grid itself; the values of a listed row change through the
  // separate fields of Panel48, so that rowFieldLeft can check them.
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

}  // namespace

CoverageListsPanel::CoverageListsPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel49"));
  setFrameShape(QFrame::StyledPanel);
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  // Deletions are asked through this member. The action may run after the click handler has
  // returned, so callers must capture copies of what they need and not references to their locals.
  confirm = [this](const QString& question, std::function<void()> action) {
    // A window of its own, not a child: the panel is disabled while it asks, and a child
    // would be disabled with it, leaving no button to answer with.
    auto* w = common::Question(question, common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->onFirst(std::move(action));
    w->showFor(this);
  };
  build();
}

void CoverageListsPanel::build() {
  // The datasets come first, because the grids and row fields below are bound to them. They stay
  // without a statement until a search or a list opens them.
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery48 = new db::Dataset(conn_, this);
  ADOQuery14 = new db::Dataset(conn_, this);
  Button59 = EnterButton(this, QStringLiteral("Button59"), QStringLiteral("F8  بازبيني خارج از تعهدهاوتعهدات"));
  Button62 = EnterButton(this, QStringLiteral("Button62"), QStringLiteral("F1  ثبت خارج ازتعهدات وتعهدات  "));
  Button63 = EnterButton(this, QStringLiteral("Button63"), QStringLiteral("F9 بازگشت"));

  // The group panel.
  Panel64 = new QFrame(this);
  Panel64->setObjectName(QStringLiteral("Panel64"));
  Panel64->setFrameShape(QFrame::StyledPanel);
  auto* g64 = new QVBoxLayout(Panel64);
  // Pointers to the members let one loop create the five boxes in the order of GroupInsurers().
  // The label of a box is also the insurer name that ticked() returns, so changing a label changes
  // what is sent to the database functions.
  QCheckBox** boxes[] = {&CheckBox26, &CheckBox27, &CheckBox28, &CheckBox29, &CheckBox30};
  for (int i = 0; i < 5; ++i) {
    *boxes[i] = new QCheckBox(GroupInsurers()[i], Panel64);
    (*boxes[i])->setObjectName(QStringLiteral("CheckBox%1").arg(26 + i));
    // The four health-services insurers start ticked, the armed forces not.
    (*boxes[i])->setChecked(i < 4);
    g64->addWidget(*boxes[i]);
  }
  Panel64->hide();

  // Registration.
  Panel47 = new QFrame(this);
  Panel47->setObjectName(QStringLiteral("Panel47"));
  Edit225 = TextField(Panel47, QStringLiteral("Edit225"));
  Edit226 = TextField(Panel47, QStringLiteral("Edit226"));
  Edit227 = TextField(Panel47, QStringLiteral("Edit227"));
  Edit228 = TextField(Panel47, QStringLiteral("Edit228"));
  Edit229 = TextField(Panel47, QStringLiteral("Edit229"));
  Edit224 = TextField(Panel47, QStringLiteral("Edit224"));
  Edit231 = TextField(Panel47, QStringLiteral("Edit231"));
  // Stays hidden: it carries the filter value that Button62 sets and searchGoods reads as usable.
  Edit230 = ReadOnly(Panel47, QStringLiteral("Edit230"));
  Edit230->hide();
  Edit262 = TextField(Panel47, QStringLiteral("Edit262"));
  DBGrid14 = Grid(Panel47, "DBGrid14", ADOQuery1,
                  {{"COD2", QStringLiteral("کداختياري"), 60}, {"NAME1", QStringLiteral("نام تجاري"), 170},
                   {"FORM", QStringLiteral("شکل"), 70}, {"DOZ", QStringLiteral("دوز"), 60},
                   {"NAME2", QStringLiteral("نام ژنريک"), 130}, {"SALE1", QStringLiteral("قيمت مصوبه"), 70},
                   {"NAME3", QStringLiteral("نام فارسي"), 130}, {"COD1", QStringLiteral("کد کامپيوتر"), 60}});
  Edit232 = ReadOnly(Panel47, QStringLiteral("Edit232"));
  Button65 = EnterButton(Panel47, QStringLiteral("Button65"), QStringLiteral(" انتخاب بيمه"));
  // This grid and DBGrid21 show the same dataset, ADOQuery14, so loading or closing it for one
  // page affects the other as well.
  DBGrid19 = Grid(Panel47, "DBGrid19", ADOQuery14, {{"NOF", QStringLiteral("نوع فروش"), 270}});
  DBGrid19->hide();
  Edit259 = TextField(Panel47, QStringLiteral("Edit259"));
  ComboBox16 = new QComboBox(Panel47);
  ComboBox16->setObjectName(QStringLiteral("ComboBox16"));
  // Editable, so a condition outside the offered ones can be typed. Index -1 below starts it
  // without any condition chosen.
  ComboBox16->setEditable(true);
  ComboBox16->addItems(goods::InsuranceConditions());
  ComboBox16->setCurrentIndex(-1);
  Button57 = EnterButton(Panel47, QStringLiteral("Button57"), QStringLiteral("F1 ثبت خارج ازتعهد"));
  Button74 = EnterButton(Panel47, QStringLiteral("Button74"), QStringLiteral("ثبت  تعهدات"));
  CheckBox25 = new QCheckBox(QStringLiteral("ثبت گروهي"), Panel47);
  CheckBox25->setObjectName(QStringLiteral("CheckBox25"));
  Button60 = EnterButton(Panel47, QStringLiteral("Button60"), QStringLiteral("F9 بازگشت"));
  auto* r = new QGridLayout(Panel47);
  auto* search = new QGridLayout;
  const std::pair<const char*, QLineEdit*> searchFields[] = {
      {"نام تجاري کالا", Edit225}, {"شکل کالا", Edit226},     {"دوزکالا", Edit227},   {"نام ژنريک کالا", Edit228},
      {"نام فارسي کالا", Edit229}, {"کد کامپيوتر", Edit224}, {"کداختياري", Edit231}, {"كدپنج رقمي", Edit262}};
  for (int i = 0; i < 8; ++i) {
    search->addWidget(new QLabel(QString::fromUtf8(searchFields[i].first), Panel47), 0, i);
    search->addWidget(searchFields[i].second, 1, i);
  }
  // The trade, generic and Persian name fields take the spare width; the form, dose and code
  // fields stay narrow.
  for (int i : {0, 3, 4}) search->setColumnStretch(i, 2);
  r->addLayout(search, 0, 0, 1, 6);
  r->addWidget(DBGrid14, 1, 0, 1, 6);
  r->addWidget(Button65, 2, 0);
  r->addWidget(Edit232, 2, 1, 1, 2);
  r->addWidget(DBGrid19, 3, 0, 1, 6);
  r->addWidget(new QLabel(QStringLiteral("قيمت فروش مصوبه بيمه گر:"), Panel47), 4, 0);
  r->addWidget(Edit259, 4, 1);
  r->addWidget(new QLabel(QStringLiteral("شرط تعهدات بيمه گر:"), Panel47), 4, 2);
  r->addWidget(ComboBox16, 4, 3, 1, 3);
  auto* rb = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button57), static_cast<QWidget*>(Button74),
                     static_cast<QWidget*>(CheckBox25), static_cast<QWidget*>(Button60)})
    rb->addWidget(w);
  rb->addStretch();
  r->addLayout(rb, 5, 0, 1, 6);
  Panel47->hide();

  // Review.
  Panel48 = new QFrame(this);
  Panel48->setObjectName(QStringLiteral("Panel48"));
  Edit233 = ReadOnly(Panel48, QStringLiteral("Edit233"));
  Button67 = EnterButton(Panel48, QStringLiteral("Button67"), QStringLiteral(" انتخاب بيمه طرف قرارداد"));
  DBGrid21 = Grid(Panel48, "DBGrid21", ADOQuery14, {{"NOF", QStringLiteral("نوع فروش"), 270}});
  DBGrid21->hide();
  DBGrid20 = Grid(Panel48, "DBGrid20", ADOQuery48,
                  {{"COD1", QStringLiteral("کد کامپيوتر"), 60}, {"NAME1", QStringLiteral("نام تجاري"), 170},
                   {"FORM", QStringLiteral("شکل"), 70}, {"DOZ", QStringLiteral("دوز"), 60},
                   {"KHAREJ", QStringLiteral("وضعيت"), 70}, {"SALE1", QStringLiteral("قيمت"), 70},
                   {"TAKHAS", QStringLiteral("شرط"), 170}, {"PRODUC", QStringLiteral("سهم سازمان"), 54}});
  // Goods out of coverage in dark red.
  DBGrid20->setRowColour([](db::Dataset& ds, int row) {
    // The index is negative when the dataset has no such field, and the row is then left
    // uncoloured.
    const int kind = ds.fieldIndex(QStringLiteral("KHAREJ"));
    return kind >= 0 && db::Dataset::displayText(ds.valueAt(row, kind)) == dispensing::kNonInsured ? QColor(170, 0, 0)
                                                                                                 : QColor();
  });
  DBEdit72 = new common::DBEdit(Panel48);
  DBEdit72->setObjectName(QStringLiteral("DBEdit72"));
  // The row fields show the current row of ADOQuery48, but saving goes through rowFieldLeft and
  // the coverage functions, which can also apply the values to several insurers.
  DBEdit72->setDataSource(ADOQuery48, QStringLiteral("SALE1"));
  DBEdit282 = new common::DBEdit(Panel48);
  DBEdit282->setObjectName(QStringLiteral("DBEdit282"));
  DBEdit282->setDataSource(ADOQuery48, QStringLiteral("PRODUC"));
  // The organisation's share: three digits, by the one rule of a digit past its length.
  common::RefuseNonDigits(DBEdit282, QStringLiteral("سهم سازمان"));
  common::RefuseDigitsBeyond(DBEdit282, {QStringLiteral("سهم سازمان"), 3});
  DBComboBox5 = new common::DBComboBox(Panel48);
  DBComboBox5->setObjectName(QStringLiteral("DBComboBox5"));
  DBComboBox5->setEditable(true);
  DBComboBox5->addItems(goods::InsuranceConditions());
  DBComboBox5->setDataSource(ADOQuery48, QStringLiteral("TAKHAS"));
  DBEdit356 = new common::DBEdit(Panel48);
  DBEdit356->setObjectName(QStringLiteral("DBEdit356"));
  DBEdit356->setDataSource(ADOQuery48, QStringLiteral("COD1"));
  DBEdit356->setReadOnly(true);
  DBEdit356->hide();
  Button75 = EnterButton(Panel48, QStringLiteral("Button75"), QStringLiteral("انتخاب خارج ازتعهد"));
  Button76 = EnterButton(Panel48, QStringLiteral("Button76"), QStringLiteral("انتخاب تعهدات"));
  Button68 = EnterButton(Panel48, QStringLiteral("Button68"), QStringLiteral(" حذف"));
  Button85 = EnterButton(Panel48, QStringLiteral("Button85"), QStringLiteral("S"));
  Edit384 = TextField(Panel48, QStringLiteral("Edit384"));
  Button158 = EnterButton(Panel48, QStringLiteral("Button158"), QStringLiteral("حذف"));
  // Stays hidden until the text typed into Edit384 is accepted as the deletion code, see the
  // handler of its textChanged below.
  Button158->hide();
  CheckBox31 = new QCheckBox(QStringLiteral("ثبت گروهي"), Panel48);
  CheckBox31->setObjectName(QStringLiteral("CheckBox31"));
  Button66 = EnterButton(Panel48, QStringLiteral("Button66"), QStringLiteral("F9 بازگشت"));
  auto* v48 = new QGridLayout(Panel48);
  v48->addWidget(Button67, 0, 0);
  v48->addWidget(Edit233, 0, 1, 1, 2);
  v48->addWidget(Edit384, 0, 3);
  v48->addWidget(Button158, 0, 4);
  v48->addWidget(DBGrid21, 1, 0, 1, 6);
  v48->addWidget(DBGrid20, 2, 0, 1, 6);
  auto* values = new QHBoxLayout;
  values->addWidget(new QLabel(QStringLiteral("قيمت فروش مصوبه بيمه گر:"), Panel48));
  values->addWidget(DBEdit72, 1);
  values->addWidget(new QLabel(QStringLiteral("سهم سازمان:"), Panel48));
  values->addWidget(DBEdit282);
  values->addWidget(new QLabel(QStringLiteral("شرط تعهدات بيمه گر:"), Panel48));
  values->addWidget(DBComboBox5, 3);
  v48->addLayout(values, 4, 0, 1, 6);
  auto* b48 = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Button75), static_cast<QWidget*>(Button76), static_cast<QWidget*>(Button68),
                     static_cast<QWidget*>(Button85), static_cast<QWidget*>(CheckBox31), static_cast<QWidget*>(Button66)})
    b48->addWidget(w);
  b48->addStretch();
  v48->addLayout(b48, 5, 0, 1, 6);
  Panel48->hide();

  auto* menu = new QHBoxLayout;
  for (QPushButton* b : {Button59, Button62, Button63}) menu->addWidget(b);
  menu->addStretch();
  auto* body = new QHBoxLayout;
  auto* stack = new QVBoxLayout;
  stack->addWidget(Panel47);
  stack->addWidget(Panel48);
  body->addLayout(stack, 4);
  body->addWidget(Panel64, 1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(menu);
  v->setAlignment(menu, Qt::AlignTop);  // at the top also while the menu is alone
  v->addLayout(body, 1);

  // Enter walks these fields in this order and wraps around: from index 6, (6 + 1) % 7 is 0, so
  // Edit231 leads back to Edit225. Esc goes to the goods grid from any of them.
  QLineEdit* const order[] = {Edit225, Edit226, Edit227, Edit228, Edit229, Edit224, Edit231};
  for (int i = 0; i < 7; ++i) {
    QLineEdit* e = order[i];
    const bool persian = e == Edit229;  // the Persian name; trade names are Latin
    common::InstallField(e, persian ? common::FieldKind::Persian : common::FieldKind::Latin,
                         common::kDocumentFieldColour);
    // The search runs again on each change of the text, including a change made by code, which is
    // why registerGoods blocks the signals while it clears the fields.
    connect(e, &QLineEdit::textChanged, this, &CoverageListsPanel::searchGoods);
    QLineEdit* next = order[(i + 1) % 7];
    common::OnEnter(e, [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
    common::OnEsc(e, [this] { DBGrid14->setFocus(Qt::OtherFocusReason); });
  }
  // The five-digit code has a search of its own and stands outside the Enter cycle above.
  common::InstallField(Edit262, common::FieldKind::Latin, common::kDocumentFieldColour);
  connect(Edit262, &QLineEdit::textChanged, this, &CoverageListsPanel::searchGenericCode);
  for (QWidget* w : {static_cast<QWidget*>(DBEdit72), static_cast<QWidget*>(DBEdit282)})
    common::InstallField(w, common::FieldKind::Latin, common::kDocumentFieldColour);
  // The text field inside the combo box is an object with its own events, so it is watched in
  // addition to the box; eventFilter treats the two as one field.
  for (QObject* o : {static_cast<QObject*>(DBEdit72), static_cast<QObject*>(DBEdit282),
                     static_cast<QObject*>(DBComboBox5), static_cast<QObject*>(DBComboBox5->lineEdit())})
    o->installEventFilter(this);
  // The grids are watched for Enter and for losing the focus, Edit384 for Enter, which finds a
  // code in the list.
  for (QWidget* w : {static_cast<QWidget*>(DBGrid19), static_cast<QWidget*>(DBGrid21), static_cast<QWidget*>(Edit384)})
    w->installEventFilter(this);
  // Double click, Enter and leaving the grid all end in insurerChosen, which ignores a repeated
  // call for the same choice.
  connect(DBGrid19, &QAbstractItemView::doubleClicked, this, [this] { insurerChosen(DBGrid19, Edit232); });
  connect(DBGrid21, &QAbstractItemView::doubleClicked, this, [this] { insurerChosen(DBGrid21, Edit233); });

  connect(Button62, &QPushButton::clicked, this, [this] {
    Panel48->hide();
    Panel47->show();
    Edit232->clear();
    // Has to be set before searchGoods below, which reads it as part of the filter.
    Edit230->setText(QStringLiteral("دارد"));
    ADOQuery14->close();
    searchGoods();
    Panel64->setVisible(CheckBox25->isChecked());
    Edit225->setFocus();
  });
  connect(Button59, &QPushButton::clicked, this, [this] {
    Panel47->hide();
    Panel48->show();
    Edit233->clear();
    ADOQuery14->close();
    // Without this the rows of the previously reviewed insurer would stand under an empty insurer
    // field.
    ADOQuery48->close();
    // The group panel serves both pages, so each page applies the state of its own check box when
    // it opens: CheckBox31 here, CheckBox25 for registration.
    Panel64->setVisible(CheckBox31->isChecked());
    Button67->setFocus();
  });
  connect(Button63, &QPushButton::clicked, this, [this] {
    hide();
    emit closed();
  });
  for (QPushButton* back : {Button60, Button66})
    connect(back, &QPushButton::clicked, this, [this] {
      // The focus goes first: hiding the panel that holds it would pass it on to a
      // control of the screen below, which then comes up over the menu.
      Button63->setFocus();
      Panel47->hide();
      Panel48->hide();
      Panel64->hide();
    });
  connect(CheckBox25, &QCheckBox::toggled, Panel64, &QWidget::setVisible);
  connect(CheckBox31, &QCheckBox::toggled, Panel64, &QWidget::setVisible);
  connect(Button65, &QPushButton::clicked, this, [this] { chooseInsurer(DBGrid19, Edit232); });
  connect(Button67, &QPushButton::clicked, this, [this] { chooseInsurer(DBGrid21, Edit233); });
  connect(Button57, &QPushButton::clicked, this, &CoverageListsPanel::Button57Click);
  connect(Button74, &QPushButton::clicked, this, &CoverageListsPanel::Button74Click);
  // The argument is the KHAREJ value to filter by; the next button does the same for the rows
  // marked with a dash.
  connect(Button75, &QPushButton::clicked, this, [this] { loadList(QStringLiteral("غيربيمه اي")); });
  connect(Button76, &QPushButton::clicked, this, [this] { loadList(QStringLiteral("-")); });
  connect(Button85, &QPushButton::clicked, this, &CoverageListsPanel::Button85Click);
  connect(Button68, &QPushButton::clicked, this, &CoverageListsPanel::Button68Click);
  connect(Button158, &QPushButton::clicked, this, &CoverageListsPanel::Button158Click);
  // The whole list's deletion shows while a manager has the deletion code typed, and
  // goes as soon as the field holds anything else.
  connect(Edit384, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Stays false for anyone but a manager and when the check itself fails, so the button needs a
    // positive match to appear.
    bool show = false;
    if (common::Session().isManager()) common::Guarded(this, [&] { show = ListDeletionCodeMatches(*conn_, t); });
    Button158->setVisible(show);
  });
}

// Starts at the bare menu with both pages and the group panel hidden. The insurer fields are not
// reset here but by Button62 and Button59 when a page is opened.
void CoverageListsPanel::open() {
  Panel47->hide();
  Panel48->hide();
  Panel64->hide();
  show();
  raise();
  Button62->setFocus();
}

// The search fields' last change chooses the goods: a change of the name and code fields
// by all of them together, a change of the five-digit code by that code alone (emptied,
// the goods that have none).
void CoverageListsPanel::searchGoods() {
  goods::GoodsFilter f;
  f.name1 = Edit225->text();
  f.form = Edit226->text();
  f.doz = Edit227->text();
  f.name2 = Edit228->text();
  f.name3 = Edit229->text();
  // Persian digits are accepted for the computer code and turned into Latin ones, and blanks
  // around it are dropped. The other fields are passed on as typed.
  f.cod1 = common::LatinDigits(Edit224->text()).trimmed();
  f.cod2 = Edit231->text();
  f.usable = Edit230->text();
  showGoods(goods::CombinedSearch(conn_->dialect(), f));
}

void CoverageListsPanel::searchGenericCode() {
  const QString cod5 = common::LatinDigits(Edit262->text()).trimmed();
  showGoods(goods::FieldSearch(conn_->dialect(), goods::GoodsField::Cod5, cod5));
}

void CoverageListsPanel::showGoods(const goods::GoodsStatement& s) {
  common::Guarded(this, [&] {
    // Closed and emptied first, because the combined search and the single-field search can carry
    // different parameters, and a binding left from the last statement would not belong to the
    // next.
    ADOQuery1->close();
    ADOQuery1->clearBindings();
    s.applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void CoverageListsPanel::chooseInsurer(common::DBGrid* grid, QLineEdit* field) {
  common::Guarded(this, [this] {
    ADOQuery14->close();
    // Contracts with CODAKH 4 or lower are not offered; the first that can appear is 5.
    ADOQuery14->setSql(QStringLiteral("SELECT * FROM \"CNOEFR\" WHERE \"CODAKH\" > 4 ORDER BY \"CODAKH\""));
    ADOQuery14->open();
  });
  (void)field;
  // Shown even if the query failed. The focus moves here so that Enter chooses a row, and leaving
  // the grid then counts as a choice as well.
  grid->show();
  grid->setFocus();
}

void CoverageListsPanel::insurerChosen(common::DBGrid* grid, QLineEdit* field) {
  if (!grid->isVisible()) return;  // chosen already, or its panel closed
  // Without a current row the field becomes empty. The name is read before the grid is hidden;
  // hiding it takes the focus away and leads back here, where the visibility check above ends the
  // second call.
  field->setText(ADOQuery14->isOpen() && ADOQuery14->recNo() >= 0 ? ADOQuery14->text(QStringLiteral("NOF")) : QString());
  grid->hide();
  // Registration goes on to the goods search. On the review page the insurer's list is loaded at
  // once, with an empty kind and so without a KHAREJ filter.
  if (field == Edit232) Edit225->setFocus();
  else loadList(QString());
}

bool CoverageListsPanel::eventFilter(QObject* watched, QEvent* event) {
  // While refusing_ is set, a message about a rejected value is open, and the focus changes it
  // causes must neither start nor end an edit.
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && isRowField(watched) && !refusing_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (event->type() == QEvent::FocusIn) {
      // A key of 0 or more means that an edit is still open, after a refusal or a move within the
      // combo box. Entering again would replace the loaded values it must be compared with.
      if (editingKey_ < 0) rowFieldEntered();
    } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // Another window coming up (a message) or a menu is no leaving of the field, nor
      // is moving between the combo box and its own text field.
      QWidget* to = QApplication::focusWidget();
      const bool within = to && (to == DBComboBox5 || to == DBComboBox5->lineEdit()) &&
                          (watched == DBComboBox5 || watched == DBComboBox5->lineEdit());
      if (!within) rowFieldLeft();
    }
    // Returning false lets the widget handle its own focus change too.
    return false;
  }
  // Leaving the insurers' list chooses its current row, as Enter does; a message or a
  // menu coming up is no leaving.
  if (event->type() == QEvent::FocusOut && (watched == DBGrid19 || watched == DBGrid21)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Postponed to the next turn of the event loop, because insurerChosen hides the grid and moves
    // the focus, which would interfere with the focus change still under way.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, [this, grid = static_cast<common::DBGrid*>(watched)] {
        insurerChosen(grid, grid == DBGrid19 ? Edit232 : Edit233);
      });
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && watched == DBGrid19) {
      insurerChosen(DBGrid19, Edit232);
      return true;
    }
    if (enter && watched == DBGrid21) {
      insurerChosen(DBGrid21, Edit233);
      return true;
    }
    if (enter && watched == Edit384 && ADOQuery48->isOpen()) {
      // The code exactly as typed (a blank is part of it); the list stays where it was
      // when no row has it.
      const QString code = common::LatinDigits(Edit384->text());
      common::Guarded(this, [&] {
        // A missing COD1 column gives a negative index, and the loop then does not run. When
        // several rows hold the code, the first in the list's current order becomes the current
        // row.
        const int field = ADOQuery48->fieldIndex(QStringLiteral("COD1"));
        const int rows = ADOQuery48->recordCount();
        for (int row = 0; field >= 0 && row < rows; ++row)
          if (db::Dataset::displayText(ADOQuery48->valueAt(row, field)) == code) {
            ADOQuery48->moveTo(row);
            break;
          }
      });
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void CoverageListsPanel::loadList(const QString& kind, bool byCode) {
  const QString insurer = Edit233->text();
  if (insurer.isEmpty()) {
    common::ShowMessage(this, kChooseInsurerMessage);
    return;
  }
  // Remembered after the insurer check, so that the reload following a deletion repeats the last
  // list that could be asked for, with the same filter and order.
  listKind_ = kind;
  listByCode_ = byCode;
  common::Guarded(this, [&] {
    ADOQuery48->close();
    ADOQuery48->clearBindings();
    // The kind "-" adds a condition on KHAREJ, while an empty kind leaves it out, and then :kind
    // must not be bound either. PRIMAR closes the order so that rows with equal names and codes
    // keep a fixed sequence.
    ADOQuery48->setSql(QStringLiteral("SELECT * FROM \"CKHARG\" WHERE \"NUMEBE\" = :insurer%1 ORDER BY %2")
                           .arg(kind.isEmpty() ? QString() : QStringLiteral(" AND \"KHAREJ\" = :kind"),
                                byCode ? QStringLiteral("\"COD1\", \"PRIMAR\"") : QStringLiteral("\"NAME1\", \"COD1\", \"PRIMAR\"")));
    ADOQuery48->bind(QStringLiteral(":insurer"), insurer);
    if (!kind.isEmpty()) ADOQuery48->bind(QStringLiteral(":kind"), kind);
    ADOQuery48->setKeyTable(QStringLiteral("CKHARG"), QStringLiteral("PRIMAR"));
    ADOQuery48->open();
  });
}

bool CoverageListsPanel::isRowField(QObject* o) const {
  return o == DBEdit72 || o == DBEdit282 || o == DBComboBox5 || o == DBComboBox5->lineEdit();
}

// Opens an edit by remembering the key, goods code and three shown values of the current row.
// rowFieldLeft uses them to see whether anything changed and which row or goods to save to. A key
// of -1 means that no edit is open, as when the list is closed or has no current row.
void CoverageListsPanel::rowFieldEntered() {
  if (!ADOQuery48->isOpen() || ADOQuery48->recNo() < 0) {
    editingKey_ = -1;
    return;
  }
  editingKey_ = ADOQuery48->value(QStringLiteral("PRIMAR")).toLongLong();
  editingGoods_ = ADOQuery48->value(QStringLiteral("COD1")).toLongLong();
  editingLoaded_ = {ADOQuery48->text(QStringLiteral("SALE1")), ADOQuery48->text(QStringLiteral("PRODUC")),
                    ADOQuery48->text(QStringLiteral("TAKHAS"))};
}

void CoverageListsPanel::rowFieldLeft() {
  if (editingKey_ < 0) return;
  // Taken from the fields themselves in the order of editingLoaded_: price, organisation's share,
  // condition. The comparison below depends on that order.
  const CoverageValues typed{DBEdit72->text(), DBEdit282->text(), DBComboBox5->currentText()};
  const qint64 key = editingKey_, goodsCode = editingGoods_;
  // Cleared before anything that may open a window, so a further loss of focus finds no open edit
  // and cannot save the same values twice.
  editingKey_ = -1;
  if (typed == editingLoaded_) return;
  const bool group = Panel64->isVisible();
  if (!group && Edit233->text().isEmpty()) return;  // no list, no row
  CoverageEditOutcome out;
  if (!common::Guarded(this, [&] {
        // A group edit goes by goods code over the ticked insurers. A single edit goes by row key
        // and hands over the loaded values along with the typed ones.
        out = group ? EditCoverageGroup(*conn_, goodsCode, ticked(), typed)
                    : EditCoverageRow(*conn_, key, editingLoaded_, typed);
      }))
    return;
  if (!out.ok() && out.field != CoverageField::kNone) {
    // The typed text stays for the user to correct; the row stays in edit.
    editingKey_ = key;
    QWidget* field = out.field == CoverageField::kPrice ? static_cast<QWidget*>(DBEdit72) : DBEdit282;
    // Set before the message opens, since its window takes the focus. The callback resets it
    // before returning the focus, so that the field is watched again from then on.
    refusing_ = true;
    common::ShowMessage(this, out.message, QStringLiteral("اصلاح"), [this, field] {
      refusing_ = false;
      field->setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  // A refusal tied to no field leaves nothing to correct in place: it is reported, and the list is
  // read again just as after a successful save.
  if (!out.ok()) common::ShowMessage(this, out.message);
  common::Guarded(this, [this] { ADOQuery48->refresh(); });
}

QStringList CoverageListsPanel::ticked() const {
  QStringList out;
  for (QCheckBox* b : {CheckBox26, CheckBox27, CheckBox28, CheckBox29, CheckBox30})
    if (b->isChecked()) out << b->text();
  return out;
}

// The insurers an action is for: the ticked ones while the group panel is shown, else
// the chosen insurer.
QStringList CoverageListsPanel::insurersOf(QLineEdit* field) const {
  // The result is empty when the group panel is shown with nothing ticked, and likewise when it is
  // hidden and no insurer is chosen.
  if (Panel64->isVisible()) return ticked();
  return field->text().isEmpty() ? QStringList() : QStringList{field->text()};
}

// Registers the current goods row for the insurers of the page. A refusal, or a duplicate with a
// single insurer, returns with the entries left as they are. A group run goes on past duplicates,
// names the insurers that already had the goods, and clears the search for the next goods.
void CoverageListsPanel::registerGoods(bool commitment) {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) {
    common::ShowMessage(this, QStringLiteral("ابتدا کالا را انتخاب کنيد."));
    return;
  }
  CoverageGoods g;
  g.code = ADOQuery1->value(QStringLiteral("COD1")).toLongLong();
  g.optionalCode = ADOQuery1->text(QStringLiteral("COD2"));
  g.tradeName = ADOQuery1->text(QStringLiteral("NAME1"));
  g.genericName = ADOQuery1->text(QStringLiteral("NAME2"));
  g.persianName = ADOQuery1->text(QStringLiteral("NAME3"));
  g.form = ADOQuery1->text(QStringLiteral("FORM"));
  g.dose = ADOQuery1->text(QStringLiteral("DOZ"));
  const CoverageEntry entry{commitment, Edit259->text(), ComboBox16->currentText()};
  const bool group = Panel64->isVisible();
  CoverageOutcome out;
  // A database failure ends the method here, with the typed price, condition and search texts
  // still in place.
  if (!common::Guarded(this, [&] { out = RegisterCoverage(*conn_, g, entry, insurersOf(Edit232)); })) return;
  if (!out.ok()) {
    common::ShowMessage(this, out.message);
    return;
  }
  if (!group && !out.alreadyListed.isEmpty()) {
    // A showDuplicate function, when one is set, takes the place of the plain message.
    if (showDuplicate) showDuplicate(this);
    else common::ShowMessage(this, QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد."));
    return;
  }
  // Price and condition are emptied after a commitment; after the other kind of registration they
  // keep their text.
  if (commitment) {
    Edit259->clear();
    ComboBox16->setCurrentIndex(-1);
  }
  if (group && !out.alreadyListed.isEmpty())
    common::ShowMessage(this, QStringLiteral("اين کالا در فهرست اين بيمه ها از قبل بود: %1")
                                  .arg(out.alreadyListed.join(QStringLiteral("، "))));
  for (QLineEdit* e : {Edit225, Edit226, Edit227, Edit228, Edit229, Edit224, Edit231, Edit262}) {
    // Each clear would otherwise start a search of its own, the one of Edit262 by the five-digit
    // code. With the signals blocked, the single searchGoods below brings the list up to date.
    const QSignalBlocker quiet(e);
    e->clear();
  }
  searchGoods();
  Edit225->setFocus();
}

void CoverageListsPanel::Button68Click() {
  // The mode is fixed at the click, so the question and the deletion use the same one even if the
  // group panel is switched afterwards.
  const bool group = Panel64->isVisible();
  if (!ADOQuery48->isOpen() || ADOQuery48->recNo() < 0) return;
  // The row as the list shows it: deleted only while it still holds that.
  const qint64 key = ADOQuery48->value(QStringLiteral("PRIMAR")).toLongLong();
  const db::RowValues listed = ADOQuery48->currentValues();
  const QString name = ADOQuery48->text(QStringLiteral("NAME1"));
  // A deletion refused because the row changed elsewhere is said before the list is read again.
  const auto afterDeletion = [this](bool deleted) {
    // Either way the list is reloaded with the filter and order it had, through listKind_ and
    // listByCode_.
    if (deleted) {
      loadList(listKind_, listByCode_);
      return;
    }
    common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                        [this] { loadList(listKind_, listByCode_); });
  };
  if (group) {
    // The ticks are read once, so the insurers named in the question are the ones the deletion is
    // run for.
    const QStringList insurers = ticked();
    if (insurers.isEmpty()) {
      common::ShowMessage(this, kChooseInsurerMessage);
      return;
    }
    confirm(ConfirmGroupDeletion(name, insurers), [this, key, listed, insurers, afterDeletion] {
      // No value means that the row had changed and nothing was confirmed as deleted; any count,
      // even 0, is treated as a completed deletion.
      std::optional<int> gone;
      if (common::Guarded(this, [&] { gone = DeleteCoverageGroup(*conn_, key, listed, insurers); }))
        afterDeletion(gone.has_value());
    });
    return;
  }
  if (Edit233->text().isEmpty()) {
    common::ShowMessage(this, kChooseInsurerMessage);
    return;
  }
  confirm(ConfirmRowDeletion(name, Edit233->text()), [this, key, listed, afterDeletion] {
    // When Guarded reports a failure, afterDeletion is skipped, so neither the reload nor the
    // message about a changed row follows a database error.
    bool deleted = false;
    if (common::Guarded(this, [&] { deleted = DeleteCoverageRow(*conn_, key, listed); })) afterDeletion(deleted);
  });
}

void CoverageListsPanel::Button158Click() {
  const QString insurer = Edit233->text();
  // The manager's right is checked again at the click, in addition to the check that made the
  // button visible, because the session and the visibility are separate states.
  if (!common::Session().isManager() || insurer.isEmpty()) return;
  // The whole list is shown behind the question, and only the rows it shows go.
  loadList(QString());
  std::vector<ListedCoverageRow> listed;
  if (!common::Guarded(this, [&] {
        if (!ADOQuery48->isOpen()) return;
        const int rows = ADOQuery48->recordCount();
        const QStringList fields = ADOQuery48->fieldNames();
        const int keyField = ADOQuery48->fieldIndex(QStringLiteral("PRIMAR"));
        for (int row = 0; row < rows; ++row) {
          // Each row is copied with its key and the values of all its fields, so the deletion
          // works from what the operator was shown and not from a later state of the dataset.
          ListedCoverageRow shown;
          shown.key = ADOQuery48->valueAt(row, keyField).toLongLong();
          for (int f = 0; f < fields.size(); ++f) shown.values.set(fields[f], ADOQuery48->valueAt(row, f));
          listed.push_back(std::move(shown));
        }
      }))
    return;
  // The question gives the number of copied rows, and the action holds its own copy of them. A row
  // added to the insurer's list in the meantime is therefore not among those handed over.
  confirm(ConfirmListDeletion(insurer, int(listed.size())), [this, insurer, listed] {
    std::optional<int> gone;
    if (!common::Guarded(this, [&] { gone = DeleteCoverageList(*conn_, insurer, listed); })) return;
    if (!gone) {
      // Said before the list is read again, so the operator sees what changed.
      common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                          [this] { loadList(QString()); });
      return;
    }
    // Emptying the field fires its textChanged handler, which checks the code again, so the button
    // does not stay visible on the strength of the old text.
    Edit384->clear();
    loadList(QString());
  });
}
