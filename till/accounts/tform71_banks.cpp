// The accounts window's cheques and bank accounts (Panel6) and the cheque print (Panel12).
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/window_owner.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "till/accounts/cheque_texts.h"
#include "till/accounts/core/bank.h"
#include "till/accounts/tform71.h"
#include "till/accounts/tform71_parts.h"

using accounts::BankResult;
using namespace accounts_window;

namespace {

// Object names of the bank buttons and of the cheque layout buttons, in the banks' order.
const int kBankButtons[10] = {1, 2, 3, 9, 10, 11, 12, 13, 14, 15};
// Position i stands for the same entry of accounts::Banks() in both tables; the number itself is
// just the suffix of the object name. Index 3, for example, is RadioButton9 among the bank buttons
// and RadioButton16 among the layouts, and printCheque builds its option name from this table.
const int kLayoutButtons[10] = {8, 7, 6, 16, 17, 18, 19, 20, 21, 22};

}  // namespace

// Builds the overlay once and leaves it hidden. ADOQuery6 and ADOQuery7 must exist before this
// runs, because the grids, the navigator and the currentChanged connections are bound to them
// here. The initial state is the linked mode on the first bank, matching bank_ = 0.
void TForm71::buildCheques() {
  Panel6 = new QWidget(this);
  Panel6->setObjectName(QStringLiteral("Panel6"));
  Panel6->setAutoFillBackground(true);
  using common::FieldKind;

  DBGrid4 = new common::DBGrid(Panel6);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(ADOQuery6, {{common::kRowNumberField, QStringLiteral("رديف")},
                                     {"SHOMAR", QStringLiteral("شماره فاکتور")},
                                     {"NUMFAM", QStringLiteral("شماره فاکتور مرجع")},
                                     {"NUMEFR", QStringLiteral("نام فروشنده")},
                                     {"CHKI", QStringLiteral("مبلغ چک")},
                                     {"TARCHK", QStringLiteral("تاريخ چک")},
                                     {"PASS", QStringLiteral("موقيعت چک")},
                                     {"BANK", QStringLiteral("بانک")},
                                     {"TOZCHK", QStringLiteral("توضيحات")}});
  // Undetermined cheques stand out in red; the other rows return QColor(), Qt's invalid colour,
  // meaning no colour of their own.
  ColourRows(DBGrid4, [](db::Dataset& ds, int row) {
    return CellText(ds, row, QStringLiteral("PASS")) == accounts::kChequeUndetermined ? QColor(170, 0, 0) : QColor();
  });
  const QStringList years = YearItems(5), months = NumberItems(12), days = NumberItems(31);
  // From: ComboBox13 (year), 12 (month), 11 (day); to: 16, 15, 14.
  const int names[6] = {13, 12, 11, 16, 15, 14};
  // The remainder i % 3 picks the list: 0 years, 1 months, 2 days, in both halves of the array.
  // For i = 4 that gives ComboBox15 with the months of the to-date.
  for (int i = 0; i < 6; ++i)
    chequeBoxes[size_t(i)] = DateBox(Panel6, QStringLiteral("ComboBox%1").arg(names[i]),
                                     i % 3 == 0 ? years : i % 3 == 1 ? months : days);
  // activated comes only from the operator's own choice, not from setCurrentIndex, so the copying
  // of the from-date below does not start a read of its own.
  for (QComboBox* b : chequeBoxes) connect(b, &QComboBox::activated, this, [this] { filterCheques(); });
  // Esc goes back from the from-day to the from-month and from the to-month to the to-year.
  common::OnEsc(chequeBoxes[2], [this] { chequeBoxes[1]->setFocus(Qt::BacktabFocusReason); });
  common::OnEsc(chequeBoxes[4], [this] { chequeBoxes[3]->setFocus(Qt::BacktabFocusReason); });
  common::OnEnter(chequeBoxes[0], [this] { chequeBoxes[1]->setFocus(); }, [] { return true; });
  common::OnEnter(chequeBoxes[1], [this] { chequeBoxes[2]->setFocus(); }, [] { return true; });
  // Leaving the from-day copies its year and month to the to-date and goes straight to the to-day,
  // so a range within one month needs only its last day. The copy replaces a to-year or to-month
  // chosen earlier, and the list is not filtered until a box is chosen from or Enter is pressed on
  // the to-month.
  common::OnEnter(chequeBoxes[2], [this] {
    chequeBoxes[3]->setCurrentIndex(chequeBoxes[0]->currentIndex());
    chequeBoxes[4]->setCurrentIndex(chequeBoxes[1]->currentIndex());
    chequeBoxes[5]->setFocus();
  }, [] { return true; });
  common::OnEnter(chequeBoxes[5], [this] { chequeBoxes[3]->setFocus(); }, [] { return true; });
  common::OnEnter(chequeBoxes[3], [this] { chequeBoxes[4]->setFocus(); }, [] { return true; });
  // The to-date is walked day, year, month, so the month is the last stop: Enter here filters and
  // returns to the day for another round.
  common::OnEnter(chequeBoxes[4], [this] {
    filterCheques();
    chequeBoxes[5]->setFocus();
  }, [] { return true; });
  Edit29 = ReadOnly(Field(Panel6, QStringLiteral("Edit29"), QColor(), FieldKind::Plain));

  // The group's ids are indexes into accounts::Banks(), so idClicked can hand its id straight to
  // chooseBank.
  auto* bankGroup = new QButtonGroup(Panel6);
  for (int i = 0; i < 10; ++i) {
    auto* r = new QRadioButton(accounts::Banks()[size_t(i)].caption, Panel6);
    r->setObjectName(QStringLiteral("RadioButton%1").arg(kBankButtons[i]));
    bankGroup->addButton(r, i);
    bankButtons[size_t(i)] = r;
  }
  // setChecked does not emit idClicked, so no account is read while the panel is being built;
  // openCheques does the first read.
  bankButtons[0]->setChecked(true);
  connect(bankGroup, &QButtonGroup::idClicked, this, [this](int id) { chooseBank(id); });
  RadioButton4 = new QRadioButton(QStringLiteral("بانک لينک با داروخانه"), Panel6);
  RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
  RadioButton5 = new QRadioButton(QStringLiteral("بانک آزاد"), Panel6);
  RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
  // The two modes need a group of their own. Radio buttons under one parent otherwise exclude each
  // other, and choosing a mode would then compete with choosing a bank.
  auto* modeGroup = new QButtonGroup(Panel6);
  modeGroup->addButton(RadioButton4);
  modeGroup->addButton(RadioButton5);
  RadioButton4->setChecked(true);
  connect(RadioButton4, &QRadioButton::clicked, this, [this] { setLinkedMode(true); });
  connect(RadioButton5, &QRadioButton::clicked, this, [this] { setLinkedMode(false); });

  // The fields start read-only because the panel starts in linked mode. setLinkedMode(false) opens
  // Edit31 and Edit33 for typing, while Edit30 stays a display of the balance.
  Edit30 = ReadOnly(Field(Panel6, QStringLiteral("Edit30"), QColor(), FieldKind::Plain));
  Edit31 = ReadOnly(Field(Panel6, QStringLiteral("Edit31"), QColor(), FieldKind::Latin));
  Edit33 = ReadOnly(Field(Panel6, QStringLiteral("Edit33"), QColor(), FieldKind::Persian));
  // The amount takes digits, refuses a minus and a digit past the books' eighteen.
  Edit31->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669 ]*")), Edit31));
  // The validator's pattern admits Latin, Persian and Arabic digits, spaces and also an empty
  // text, so an empty amount can still reach ParseFreeAmount, which withdraw and deposit call
  // before they store anything.
  common::parts::RefuseMinus(Edit31, accounts::kAmountCaption);
  common::RefuseDigitsBeyond(Edit31, {accounts::kAmountCaption, 0, common::kMaxBookAmount});
  for (int i = 0; i < 3; ++i)
    bankDateBoxes[size_t(i)] = DateBox(Panel6, QStringLiteral("ComboBox%1").arg(17 + i), i == 0 ? years : i == 1 ? months : days);
  Memo2 = new QPlainTextEdit(Panel6);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->setMaximumHeight(48);
  // The bank entry's description stops at its column's width.
  common::LimitToColumn(Memo2, QStringLiteral("HBANK"), QStringLiteral("TOZCHK"), QStringLiteral("توضيحات"));
  common::InstallField(Memo2, FieldKind::Persian);
  // Enter walks a ring: amount, year, month, day, name, description and back to the amount. It
  // stores nothing; that is left to withdraw and deposit.
  common::OnEnter(Edit31, [this] { bankDateBoxes[0]->setFocus(); }, [] { return true; });
  common::OnEnter(bankDateBoxes[0], [this] { bankDateBoxes[1]->setFocus(); }, [] { return true; });
  common::OnEnter(bankDateBoxes[1], [this] { bankDateBoxes[2]->setFocus(); }, [] { return true; });
  common::OnEnter(bankDateBoxes[2], [this] { Edit33->setFocus(); }, [] { return true; });
  common::OnEnter(Edit33, [this] { Memo2->setFocus(); }, [] { return true; });
  common::OnEnter(Memo2, [this] { Edit31->setFocus(); }, [] { return true; });

  Button26 = UnfocusedButton(Panel6, QStringLiteral("Button26"), QStringLiteral("F1 برداشت ازحساب"));
  Button27 = UnfocusedButton(Panel6, QStringLiteral("Button27"), QStringLiteral("F5 واريز به حساب"));
  // Deposits belong to the free mode, so the button starts disabled and setLinkedMode switches it.
  Button27->setEnabled(false);
  Button28 = UnfocusedButton(Panel6, QStringLiteral("Button28"), QStringLiteral("عمليات معکوس"));
  Edit72 = Field(Panel6, QStringLiteral("Edit72"), QColor(), FieldKind::Latin);
  Edit72->setEchoMode(QLineEdit::Password);
  Edit72->setPlaceholderText(QStringLiteral("کد مديريت"));
  Button32 = UnfocusedButton(Panel6, QStringLiteral("Button32"), QStringLiteral("صفرکردن بانک"));
  Button32->setEnabled(false);
  // The clearing button is live only while a code is typed. clearBank empties the field as it asks
  // its question, which disables the button again through this same connection.
  connect(Edit72, &QLineEdit::textChanged, this, [this](const QString& t) { Button32->setEnabled(!t.isEmpty()); });
  Button23 = UnfocusedButton(Panel6, QStringLiteral("Button23"), QStringLiteral("F9 بازگشت"));
  Button24 = UnfocusedButton(Panel6, QStringLiteral("Button24"), QStringLiteral("F4 چاپ چک"));
  Button25 = UnfocusedButton(Panel6, QStringLiteral("Button25"), QStringLiteral("F2 گزارش چکها"));
  Button29 = UnfocusedButton(Panel6, QStringLiteral("Button29"), QStringLiteral("F3 گزارش بانکها"));
  connect(Button26, &QPushButton::clicked, this, [this] { withdraw(); });
  connect(Button27, &QPushButton::clicked, this, [this] { deposit(); });
  connect(Button28, &QPushButton::clicked, this, [this] { reverseRow(); });
  connect(Button32, &QPushButton::clicked, this, [this] { clearBank(); });
  // Going back only hides the panel; the datasets stay open, and openCheques reads them again the
  // next time.
  connect(Button23, &QPushButton::clicked, this, [this] {
    Panel6->hide();
    MaskEdit2->setFocus();
  });
  connect(Button24, &QPushButton::clicked, this, [this] { openChequePrint(); });
  connect(Button25, &QPushButton::clicked, this, [this] { printChequesReport(); });
  connect(Button29, &QPushButton::clicked, this, [this] { printBanksReport(); });

  DBGrid5 = new common::DBGrid(Panel6);
  DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
  DBGrid5->setDataSource(ADOQuery7, {{"TARCHK", QStringLiteral("تاريخ چک")},
                                     {"BANK", QStringLiteral("بانک")},
                                     {"MANDH", QStringLiteral("مانده حساب")},
                                     {"BARDST", QStringLiteral("برداشت")},
                                     {"VAREZ", QStringLiteral("واريز")},
                                     {"NUMFAM", QStringLiteral("شماره فاکتورمرجع")},
                                     {"SHOMAR", QStringLiteral("شماره فاکتور")},
                                     {"NUMEFR", QStringLiteral("نام")},
                                     {"TARIKH", QStringLiteral("تاريخ فاکتور")},
                                     {"TOZCHK", QStringLiteral("توضيحات")}});
  // The order of the tests matters: a row with MAKOS "1" is red even when it carries a deposit.
  // With VAREZ 500000 a row is red if MAKOS is "1" and blue otherwise; an empty or zero VAREZ
  // gives no colour, since toLongLong turns an empty text into 0.
  ColourRows(DBGrid5, [](db::Dataset& ds, int row) {
    if (CellText(ds, row, QStringLiteral("MAKOS")) == QStringLiteral("1")) return QColor(170, 0, 0);
    if (CellText(ds, row, QStringLiteral("VAREZ")).toLongLong() > 0) return QColor(0, 112, 202);
    return QColor();
  });
  // The account's navigator moves its current row; the balance field follows the row.
  DBNavigator2 = common::NavigatorBar(Panel6, "DBNavigator2", common::MoveButtons(this, QStringLiteral("Nav2"), ADOQuery7));
  Nav2First = common::NavigatorBarButton(DBNavigator2, QStringLiteral("Nav2First"));
  Nav2Prior = common::NavigatorBarButton(DBNavigator2, QStringLiteral("Nav2Prior"));
  Nav2Next = common::NavigatorBarButton(DBNavigator2, QStringLiteral("Nav2Next"));
  Nav2Last = common::NavigatorBarButton(DBNavigator2, QStringLiteral("Nav2Last"));
  // Connected only now because followCheque reads RadioButton4 and writes Edit31, Edit33, Memo2
  // and the date boxes, which all have to exist before the first signal arrives.
  connect(ADOQuery6, &db::Dataset::currentChanged, this, [this] { followCheque(); });
  // Without a current row the balance is left alone here; for an empty account reloadBank writes
  // the zero.
  connect(ADOQuery7, &db::Dataset::currentChanged, this, [this] {
    if (ADOQuery7->isOpen() && ADOQuery7->recNo() >= 0)
      Edit30->setText(common::FormatRials(ADOQuery7->value(QStringLiteral("MANDH")).toLongLong()));
  });

  // Layout: the cheques above, the bank account below.
  auto* page = new QVBoxLayout(Panel6);
  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("از تاريخ:"), Panel6));
  for (int i = 0; i < 3; ++i) filter->addWidget(chequeBoxes[size_t(i)]);
  filter->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), Panel6));
  for (int i = 3; i < 6; ++i) filter->addWidget(chequeBoxes[size_t(i)]);
  filter->addWidget(new QLabel(QStringLiteral("تعدادچکها:"), Panel6));
  filter->addWidget(Edit29);
  filter->addStretch(1);
  for (QPushButton* b : {Button25, Button29, Button24, Button23}) filter->addWidget(b);
  page->addLayout(filter);
  // This grid and DBGrid5 below both have stretch 1, so they share the spare height equally.
  page->addWidget(DBGrid4, 1);
  auto* banks = new QGridLayout;
  // Two rows of five: index 7 lands in row 1, column 2. Column 5 is left for the two mode buttons.
  for (int i = 0; i < 10; ++i) banks->addWidget(bankButtons[size_t(i)], i / 5, i % 5);
  banks->addWidget(RadioButton4, 0, 5);
  banks->addWidget(RadioButton5, 1, 5);
  page->addLayout(banks);
  auto* fields = new QHBoxLayout;
  fields->addWidget(new QLabel(QStringLiteral("مانده حساب"), Panel6));
  fields->addWidget(Edit30);
  fields->addWidget(new QLabel(QStringLiteral("مبلغ"), Panel6));
  fields->addWidget(Edit31);
  fields->addWidget(new QLabel(QStringLiteral("تاريخ"), Panel6));
  for (QComboBox* b : bankDateBoxes) fields->addWidget(b);
  fields->addWidget(new QLabel(QStringLiteral("نام"), Panel6));
  fields->addWidget(Edit33);
  fields->addWidget(new QLabel(QStringLiteral("توضيحات"), Panel6));
  fields->addWidget(Memo2, 1);
  page->addLayout(fields);
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {Button26, Button27, Button28}) actions->addWidget(b);
  actions->addSpacing(12);
  actions->addWidget(DBNavigator2);
  actions->addStretch(1);
  actions->addWidget(Edit72);
  actions->addWidget(Button32);
  page->addLayout(actions);
  page->addWidget(DBGrid5, 1);
  // A child widget would otherwise appear together with its window; the overlay must wait for
  // openCheques.
  Panel6->hide();
}

// Builds the cheque form, which has its own date, amount and payee fields apart from those of the
// bank account. Any change to them goes through updateChequeWords, and printCheque reads the same
// fields again when printing.
void TForm71::buildPrintPanel() {
  Panel12 = new QWidget(this);
  Panel12->setObjectName(QStringLiteral("Panel12"));
  Panel12->setAutoFillBackground(true);
  using common::FieldKind;
  const QStringList years = YearItems(5), months = NumberItems(12), days = NumberItems(31);
  for (int i = 0; i < 3; ++i) {
    printDateBoxes[size_t(i)] = DateBox(Panel12, QStringLiteral("ComboBox%1").arg(20 + i), i == 0 ? years : i == 1 ? months : days);
    connect(printDateBoxes[size_t(i)], &QComboBox::activated, this, [this] { updateChequeWords(); });
  }
  Edit61 = ReadOnly(Field(Panel12, QStringLiteral("Edit61"), QColor(), FieldKind::Plain));
  Edit54 = Field(Panel12, QStringLiteral("Edit54"), QColor(), FieldKind::Latin);
  Edit69 = Field(Panel12, QStringLiteral("Edit69"), QColor(), FieldKind::Latin);
  // The text is set before textChanged is connected below. Otherwise updateChequeWords would run
  // here and reach Edit56 and Edit62, which are not created yet.
  Edit69->setText(QStringLiteral("#"));
  Edit56 = ReadOnly(Field(Panel12, QStringLiteral("Edit56"), QColor(), FieldKind::Plain));
  Edit62 = Field(Panel12, QStringLiteral("Edit62"), QColor(), FieldKind::Persian);
  for (QLineEdit* e : {Edit54, Edit69, Edit62}) connect(e, &QLineEdit::textChanged, this, [this] { updateChequeWords(); });
  common::OnEnter(printDateBoxes[0], [this] { printDateBoxes[1]->setFocus(); }, [] { return true; });
  common::OnEnter(printDateBoxes[1], [this] { printDateBoxes[2]->setFocus(); }, [] { return true; });
  common::OnEnter(printDateBoxes[2], [this] { Edit54->setFocus(); }, [] { return true; });
  common::OnEnter(Edit54, [this] { Edit62->setFocus(); }, [] { return true; });
  common::OnEnter(Edit62, [this] { printDateBoxes[0]->setFocus(); }, [] { return true; });
  auto* layoutGroup = new QButtonGroup(Panel12);
  // The captions come from the same list as the bank buttons, but the choice is separate:
  // chooseBank does not move the layout, so the operator picks it here.
  for (int i = 0; i < 10; ++i) {
    auto* r = new QRadioButton(accounts::Banks()[size_t(i)].caption, Panel12);
    r->setObjectName(QStringLiteral("RadioButton%1").arg(kLayoutButtons[i]));
    layoutGroup->addButton(r, i);
    layoutButtons[size_t(i)] = r;
  }
  layoutButtons[0]->setChecked(true);
  Button30 = UnfocusedButton(Panel12, QStringLiteral("Button30"), QStringLiteral("F1 چاپ"));
  Button31 = UnfocusedButton(Panel12, QStringLiteral("Button31"), QStringLiteral("F9 بازگشت"));
  connect(Button30, &QPushButton::clicked, this, [this] { printCheque(); });
  // Only the print panel is hidden, so Panel6 comes back into view as it was left.
  connect(Button31, &QPushButton::clicked, this, [this] { Panel12->hide(); });

  auto* page = new QVBoxLayout(Panel12);
  auto* date = new QHBoxLayout;
  date->addWidget(new QLabel(QStringLiteral("تاريخ چک:"), Panel12));
  for (QComboBox* b : printDateBoxes) date->addWidget(b);
  date->addWidget(Edit61, 1);
  page->addLayout(date);
  auto* amount = new QHBoxLayout;
  amount->addWidget(new QLabel(QStringLiteral("به موجب اين چک مبلغ:"), Panel12));
  amount->addWidget(Edit69);
  amount->addWidget(Edit54);
  amount->addWidget(Edit56, 1);
  page->addLayout(amount);
  auto* payee = new QHBoxLayout;
  payee->addWidget(new QLabel(QStringLiteral("دروجه:"), Panel12));
  payee->addWidget(Edit62, 1);
  page->addLayout(payee);
  auto* banks = new QGridLayout;
  for (int i = 0; i < 10; ++i) banks->addWidget(layoutButtons[size_t(i)], i / 5, i % 5);
  page->addLayout(banks);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button30);
  buttons->addWidget(Button31);
  buttons->addStretch(1);
  page->addLayout(buttons);
  page->addStretch(1);
  Panel12->hide();
}

// The index is not checked here; chooseBank keeps bank_ within 0 to 9, and any other code that
// sets it must do the same.
QString TForm71::chosenBank() const { return accounts::Banks()[size_t(bank_)].value; }

// Does nothing while the cheques or the print panel are already up, so a repeated key does not
// read the list again and move the current row. isVisibleTo(this) asks about the panel relative to
// this window, so the answer holds even while the window itself is hidden.
void TForm71::openCheques() {
  if (Panel6->isVisibleTo(this) || Panel12->isVisibleTo(this)) return;
  common::Guarded(this, [&] {
    Open(ADOQuery6, accounts::ChequesStatement(), QStringLiteral("HESSA1"), QStringLiteral("RID"));
    // Moving to the last cheque also fills the bank fields in linked mode, through currentChanged
    // and followCheque.
    ADOQuery6->last();
  });
  reloadBank();
  // The panel is laid over the whole window and raised above its siblings, so it takes the
  // window's present size just before it is shown.
  Panel6->setGeometry(rect());
  Panel6->show();
  Panel6->raise();
  chequeBoxes[0]->setFocus(Qt::OtherFocusReason);
}

// Reads the cheques again for the two composed dates. The count is taken from the list just
// opened, and the last cheque becomes current, so in linked mode the bank fields change with the
// filter.
void TForm71::filterCheques() {
  const QString from = Composed({chequeBoxes[0], chequeBoxes[1], chequeBoxes[2]});
  const QString to = Composed({chequeBoxes[3], chequeBoxes[4], chequeBoxes[5]});
  common::Guarded(this, [&] {
    Open(ADOQuery6, accounts::ChequesStatement(from, to), QStringLiteral("HESSA1"), QStringLiteral("RID"));
    Edit29->setText(QString::number(ADOQuery6->recordCount()));
    ADOQuery6->last();
  });
}

// An index outside 0 to 9 is ignored. bank_ is set before the reload because reloadBank finds its
// account through chosenBank. A caller other than the radio buttons has to check the matching
// button itself.
void TForm71::chooseBank(int index) {
  if (index < 0 || index >= 10) return;
  bank_ = index;
  reloadBank();
}

void TForm71::reloadBank() {
  common::Guarded(this, [&] {
    // One read: the account's rows are read whole, and the balance shown is the last
    // row's, so that the grid, the balance field and the report printed from them agree.
    Open(ADOQuery7, accounts::BankRowsStatement(chosenBank()), QString(), QString());
    // last() tells whether the account has a row at all. The balance is not summed here but read
    // from MANDH of the last row: with 800 and then 300 stored, 300 is shown, and an account
    // without rows shows 0.
    const bool any = ADOQuery7->last();
    Edit30->setText(common::FormatRials(any ? ADOQuery7->value(QStringLiteral("MANDH")).toLongLong() : 0));
  });
}

// Linked mode locks the fields and fills them from the current cheque; free mode empties and
// unlocks them. RadioButton4 must already show the new mode, since followCheque returns at once
// when it is not checked. A click satisfies this, because the button changes state before clicked
// is emitted.
void TForm71::setLinkedMode(bool linked) {
  for (QLineEdit* e : {Edit31, Edit33}) e->setReadOnly(linked);
  Memo2->setReadOnly(linked);
  Button27->setEnabled(!linked);
  if (linked) {
    followCheque();
  } else {
    Edit31->clear();
    Edit33->clear();
    Memo2->clear();
    for (QComboBox* b : bankDateBoxes) b->setCurrentIndex(0);
  }
}

// Linked mode shows the current cheque in the bank fields (what a withdrawal will take).
void TForm71::followCheque() {
  // In free mode the fields hold what the operator is typing, so a move or a refresh in the cheque
  // list must not overwrite them.
  if (!RadioButton4->isChecked()) return;
  if (!ADOQuery6->isOpen() || ADOQuery6->recNo() < 0) {
    Edit31->clear();
    Edit33->clear();
    Memo2->clear();
    return;
  }
  // These texts are for display. A linked withdrawal passes the cheque's RID and does not read the
  // amount or the name back from the fields.
  Edit31->setText(ADOQuery6->text(QStringLiteral("CHKI")));
  Edit33->setText(ADOQuery6->text(QStringLiteral("NUMEFR")));
  Memo2->setPlainText(ADOQuery6->text(QStringLiteral("TOZCHK")));
  SetBoxes(bankDateBoxes, ADOQuery6->text(QStringLiteral("TARCHK")));
}

// Takes money out of the chosen account in one of two ways: linked mode cashes the current cheque
// by its key, free mode stores what is typed. Unless it returns early, it ends by reading the
// account again, so the rows and the balance are current after a refusal too.
void TForm71::withdraw() {
  common::Guarded(this, [&] {
    BankResult r;
    if (RadioButton4->isChecked()) {
      if (!ADOQuery6->isOpen() || ADOQuery6->recNo() < 0) {
        say(QStringLiteral("چکي انتخاب نشده است."));
        return;
      }
      r = accounts::WithdrawCheque(*conn_, chosenBank(), ADOQuery6->value(QStringLiteral("RID")).toLongLong());
      // Cashed or removed elsewhere too: the list shows the cheques as they are now.
      if (r.status != BankResult::kBadInput) ADOQuery6->refresh();
      // An already cashed cheque gets a window with its own title instead of say, so lastMessage_
      // is set by hand. It returns before the general error message below, which would otherwise
      // report the same thing twice.
      if (r.status == BankResult::kAlreadyCashed) {
        lastMessage_ = r.message;
        common::ShowMessage(this, r.message, QStringLiteral("بازکشت"))->setObjectName(QStringLiteral("Form80"));
        return;
      }
    } else {
      // The amount is parsed first and written through the pointer; if it is refused, nothing is
      // stored and the focus returns to the amount.
      common::Rials amount = 0;
      if (const BankResult typed = accounts::ParseFreeAmount(Edit31->text(), &amount); !typed.ok()) {
        say(typed.message, Edit31);
        return;
      }
      r = accounts::FreeWithdrawal(*conn_, {chosenBank(), amount, Composed(bankDateBoxes), Edit33->text(), Memo2->toPlainText()});
      // The fields are emptied only after success, so a refused entry stays in place to be
      // corrected. The date boxes keep their choice.
      if (r.ok()) {
        Edit31->clear();
        Edit33->clear();
        Memo2->clear();
      }
    }
    // The typed amount has already passed by now, so bad input sends the focus to the start of the
    // date; other failures name no field.
    if (!r.ok()) say(r.message, r.status == BankResult::kBadInput ? static_cast<QWidget*>(bankDateBoxes[0]) : nullptr);
    reloadBank();
  });
}

void TForm71::deposit() {
  // The button is disabled in linked mode, but this method can also be called without it, so the
  // mode is checked here as well.
  if (RadioButton4->isChecked()) return;
  common::Guarded(this, [&] {
    common::Rials amount = 0;
    if (const BankResult typed = accounts::ParseFreeAmount(Edit31->text(), &amount); !typed.ok()) {
      say(typed.message, Edit31);
      return;
    }
    const BankResult r =
        accounts::FreeDeposit(*conn_, {chosenBank(), amount, Composed(bankDateBoxes), Edit33->text(), Memo2->toPlainText()});
    // A refusal leaves before anything is cleared, so the operator corrects the entry instead of
    // typing it again.
    if (!r.ok()) {
      say(r.message, bankDateBoxes[0]);
      return;
    }
    Edit31->clear();
    Edit33->clear();
    Memo2->clear();
    for (QComboBox* b : bankDateBoxes) b->setCurrentIndex(0);
    reloadBank();
  });
}

// Reverses the current row of the account, found by its PRIMAR, and tells ReverseBankRow which
// mode is chosen. An empty account, or one not yet read, is left alone.
void TForm71::reverseRow() {
  if (!ADOQuery7->isOpen() || ADOQuery7->recNo() < 0) return;
  common::Guarded(this, [&] {
    const BankResult r = accounts::ReverseBankRow(*conn_, ADOQuery7->value(QStringLiteral("PRIMAR")).toLongLong(),
                                                  RadioButton4->isChecked() ? accounts::BankMode::kLinked
                                                                            : accounts::BankMode::kFree);
    if (!r.ok()) say(r.message);
    // Both lists are read again even after a refusal, since the row or its cheque may have changed
    // elsewhere. reloadBank then makes the last row current, not the one that was reversed.
    if (ADOQuery6->isOpen()) ADOQuery6->refresh();
    reloadBank();
  });
}

// Clearing takes two steps: the question names the account and its number of rows, and the
// answer's handler does the work. Bank, code and count are captured by value, so the handler acts
// on the account named in the question even if another bank has been chosen meanwhile, and with
// the count the operator saw.
void TForm71::clearBank() {
  common::Guarded(this, [&] {
    const QString bank = chosenBank();
    const qint64 rows = accounts::BankRowCount(*conn_, bank);
    const QString code = Edit72->text();
    // The code must be copied before this line. Emptying the field disables Button32, and each new
    // attempt needs the code typed again.
    Edit72->clear();
    auto* ask = common::Question(
        QStringLiteral("همه %1 رديف حساب «%2» پاک شود؟").arg(rows).arg(bank), common::DefaultAnswer::No);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->onFirst([this, bank, code, rows] {
      common::Guarded(this, [&] {
        const BankResult r = accounts::ClearBank(*conn_, bank, code, rows);
        if (!r.ok()) say(r.message);
        reloadBank();
      });
    });
    // Read before the question is shown, because the window deletes itself on closing and its
    // label goes with it.
    lastMessage_ = ask->Label1->text();
    ask->showFor(this);
  });
}

// Hands the viewer the open cheque dataset itself, so the report covers the list as last filtered.
// Without a viewer nothing happens. The code "V" goes with the cheques, and printBanksReport sends
// "B" under the same key for the account.
void TForm71::printChequesReport() {
  if (!viewer_) return;
  const common::SessionState& s = common::Session();
  printing::ReportRequest req;
  req.code(QStringLiteral("Form71.Edit52"), QStringLiteral("V"));
  req.data(QStringLiteral("Form71.ADOQuery6"), ADOQuery6);
  req.header(QStringLiteral("HPRIN3"), {{"TARIKH", s.today}, {"NBE", s.pharmacyName}});
  req.connection(conn_);
  common::Guarded(this, [&] { viewer_->showReport(req); });
}

void TForm71::printBanksReport() {
  if (!viewer_) return;
  // The account as it stands when the report is asked for, shown and printed alike.
  reloadBank();
  const common::SessionState& s = common::Session();
  printing::ReportRequest req;
  req.code(QStringLiteral("Form71.Edit52"), QStringLiteral("B"));
  req.data(QStringLiteral("Form71.ADOQuery7"), ADOQuery7);
  req.header(QStringLiteral("HPRIN3"), {{"TARIKH", s.today}, {"NBE", s.pharmacyName}});
  req.connection(conn_);
  common::Guarded(this, [&] { viewer_->showReport(req); });
}

// Lays the form over the window, above Panel6 if that is open. The fields are not reset or filled
// from the current cheque, so they still hold what was last typed.
void TForm71::openChequePrint() {
  Panel12->setGeometry(rect());
  Panel12->show();
  Panel12->raise();
  printDateBoxes[0]->setFocus(Qt::OtherFocusReason);
}

// Gathers the form in the member order of ChequeInput: year, month, day, amount, the text of
// Edit69, payee. updateChequeWords and printCheque both use it, so the preview and the print start
// from the same input.
static accounts::ChequeInput chequeInput(const TForm71& w) {
  return {w.printDateBoxes[0]->currentText(), w.printDateBoxes[1]->currentText(), w.printDateBoxes[2]->currentText(),
          w.Edit54->text(), w.Edit69->text(), w.Edit62->text()};
}

// The words follow what is typed; a field that is not complete yet shows none.
void TForm71::updateChequeWords() {
  const accounts::ChequeInput in = chequeInput(*this);
  const QString date = Composed(printDateBoxes);
  Edit61->setText(accounts::DateInWords(date));
  // The parse yields no value for a text that is not an amount, and the words then stay empty
  // without a message; complaints wait until printCheque.
  const auto amount = common::ParseRials(in.amount.trimmed());
  const QString words = amount ? accounts::ChequeAmountWords(*amount) : QString();
  // The filler is put only before real words, so an incomplete amount does not leave the filler
  // standing alone.
  Edit56->setText(words.isEmpty() ? QString() : accounts::kChequeFiller + words);
}

// ComposeCheque checks the input and returns the finished texts. A refusal is reported before the
// viewer is looked at, so the operator hears of a bad field even when there is nothing to print
// with.
void TForm71::printCheque() {
  const accounts::ChequeResult r = accounts::ComposeCheque(chequeInput(*this));
  if (!r.ok) {
    // The refused field decides where the focus goes: the year for the date, Edit54 for the
    // amount, and the payee for anything else. The casts give the three branches one common type.
    QWidget* focus = r.field == accounts::ChequeResult::kDate     ? static_cast<QWidget*>(printDateBoxes[0])
                     : r.field == accounts::ChequeResult::kAmount ? static_cast<QWidget*>(Edit54)
                                                                  : static_cast<QWidget*>(Edit62);
    say(r.message, focus);
    return;
  }
  if (!viewer_) return;
  printing::ReportRequest req;
  // The layout buttons exclude each other, so one option is added. With index 3 checked it is
  // "Form71.RadioButton16".
  for (int i = 0; i < 10; ++i)
    if (layoutButtons[size_t(i)]->isChecked())
      req.option(QStringLiteral("Form71.RadioButton%1").arg(kLayoutButtons[i]));
  // The printed texts come from the checked result, not from the preview fields Edit61 and Edit56.
  req.header(QStringLiteral("HCHECH"), accounts::ChequeHeaderRow(r.texts));
  req.connection(conn_);
  common::Guarded(this, [&] { viewer_->showReport(req); });
}
