#include "till/tform142.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "platform/computer_name.h"
#include "till/core/terminal_settings.h"
#include "common/navigator_bar.h"
#include "till/grid_columns.h"

TForm142* Form142 = nullptr;

namespace {

const QColor kCompanyColours[4] = {QColor(), QColor(0, 174, 174), QColor(213, 170, 0), QColor(0, 157, 39)};

}  // namespace

TForm142::TForm142(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form142"));
  Form142 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("کارتخوان"));
  auto field = [this](const char* name, bool readOnly, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (readOnly) e->setFocusPolicy(Qt::NoFocus);
    return e;
  };
  auto button = [](const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
  };

  auto* page = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  auto* companyBox = new QGroupBox(QStringLiteral("شرکت"), this);
  auto* cl = new QVBoxLayout(companyBox);
  const char* companyCaptions[] = {"", "انتخاب شرکت اول", "انتخاب شرکت دوم", "انتخاب شرکت سوم"};
  companies[0] = nullptr;
  for (int c = 1; c <= 3; ++c) {
    companies[size_t(c)] = new QRadioButton(QString::fromUtf8(companyCaptions[c]), companyBox);
    companies[size_t(c)]->setObjectName(QStringLiteral("RadioButton%1").arg(12 + c));
    companies[size_t(c)]->setAutoExclusive(true);
    companies[size_t(c)]->setEnabled(c == 1);
    cl->addWidget(companies[size_t(c)]);
    connect(companies[size_t(c)], &QRadioButton::toggled, this, [this, c](bool on) {
      if (on) chooseCompany(c);
    });
  }
  choice->addWidget(companyBox);
  auto* bankBox = new QGroupBox(QStringLiteral("بانک"), this);
  bankBox->setObjectName(QStringLiteral("BankPanel"));
  BankPanel = bankBox;
  bankBox->setAutoFillBackground(true);
  auto* bl = new QGridLayout(bankBox);
  const char* bankCaptions[] = {"", "انتخاب بانک اول", "انتخاب بانک دوم", "انتخاب بانک سوم", "انتخاب بانک چهارم"};
  banks[0] = nullptr;
  for (int k = 1; k <= 4; ++k) {
    banks[size_t(k)] = new QRadioButton(QString::fromUtf8(bankCaptions[k]), bankBox);
    banks[size_t(k)]->setObjectName(QStringLiteral("RadioButton%1").arg(k));
    bl->addWidget(banks[size_t(k)], (k - 1) / 2, (k - 1) % 2);
    connect(banks[size_t(k)], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) chooseBank(k);
    });
  }
  EditCompany = field("EditCompany", true, bankBox);
  EditBank = field("EditBank", true, bankBox);
  EditAddress = field("EditAddress", true, bankBox);
  bl->addWidget(EditCompany, 2, 0);
  bl->addWidget(EditBank, 2, 1);
  bl->addWidget(EditAddress, 3, 0, 1, 2);
  choice->addWidget(bankBox, 1);
  page->addLayout(choice);

  auto* codeRow = new QHBoxLayout;
  Edit3 = field("Edit3", false, this);
  Edit3->setEchoMode(QLineEdit::Password);
  Edit3->setMaximumWidth(160);
  Button1 = button("Button1", QStringLiteral("بازگشت"), this);
  codeRow->addWidget(Button1);
  codeRow->addStretch(1);
  codeRow->addWidget(Edit3);
  page->addLayout(codeRow);

  Panel5 = new QWidget(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  auto* admin = new QGridLayout(Panel5);
  Edit9 = field("Edit9", true, Panel5);
  Edit9->setLayoutDirection(Qt::LeftToRight);
  Edit1 = field("Edit1", false, Panel5);
  Edit2 = field("Edit2", false, Panel5);
  Edit4 = field("Edit4", false, Panel5);
  Edit5 = field("Edit5", false, Panel5);
  Edit6 = field("Edit6", false, Panel5);
  Edit7 = field("Edit7", false, Panel5);
  Edit8 = field("Edit8", false, Panel5);
  Edit7->setText(QStringLiteral("17000"));
  Edit8->setText(QStringLiteral("10"));
  for (QLineEdit* e : {Edit2, Edit5, Edit6, Edit7, Edit8}) common::InstallField(e);
  for (QLineEdit* e : {Edit1, Edit4}) common::InstallField(e, common::FieldKind::Persian);
  for (QLineEdit* e : {Edit1, Edit4, Edit8}) e->setMaxLength(50);
  Button5 = button("Button5", QStringLiteral("ثبت  شرکت"), Panel5);
  Button6 = button("Button6", QStringLiteral("جستجوي "), Panel5);
  Button7 = button("Button7", QStringLiteral("جستجوي کلي"), Panel5);
  Button10 = button("Button10", QStringLiteral("حذف اطلاعات فقط براي کامپيوتر"), Panel5);
  Button8 = button("Button8", QStringLiteral("حذف تمام اطلاعات"), Panel5);
  Button13 = button("Button13", QStringLiteral("ثبت بانک"), Panel5);
  Button12 = button("Button12", QStringLiteral("جستجو"), Panel5);
  Button11 = button("Button11", QStringLiteral("جستجوي کلي "), Panel5);
  Button14 = button("Button14", QStringLiteral("حذف اطلاعات فقط براي اين کامپيوتر"), Panel5);
  Button15 = button("Button15", QStringLiteral("حذف تمام اطلاعات"), Panel5);
  Button2 = button("Button2", QStringLiteral("ارسال به پوز"), Panel5);
  Button9 = button("Button9", QStringLiteral("بازگشت"), Panel5);
  int r = 0;
  admin->addWidget(new QLabel(QStringLiteral("نام کامپيوتر"), Panel5), r, 0);
  admin->addWidget(Edit9, r, 1);
  admin->addWidget(Button2, r, 4);
  admin->addWidget(Button9, r++, 5);
  admin->addWidget(new QLabel(QStringLiteral("نام شرکت"), Panel5), r, 0);
  admin->addWidget(Edit1, r, 1);
  admin->addWidget(new QLabel(QStringLiteral("شماره شرکت"), Panel5), r, 2);
  admin->addWidget(Edit2, r, 3);
  admin->addWidget(Button5, r++, 4);
  auto* companyButtons = new QHBoxLayout;
  for (QPushButton* b : {Button6, Button7, Button10, Button8}) companyButtons->addWidget(b);
  admin->addLayout(companyButtons, r++, 0, 1, 6);
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery3 = new db::Dataset(conn_, this);
  DBGrid1 = new common::DBGrid(Panel5);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Widths in characters: a computer's name takes up to 15 capitals, an IP address 15.
  till::SetColumnsInCharacters(DBGrid1, ADOQuery2, {{"primar", "primar", 5},
                                                    {"NAMEPZ", QStringLiteral("نام شرکت"), 16},
                                                    {"NAMEPZB", QStringLiteral("نام کامپيوتر"), 15},
                                                    {"TARIFH", QStringLiteral("شماره شرکت"), 3},
                                                    {"GROHKAR", "*", 2}},
                               {QStringLiteral("NAMEPZB")});
  admin->addWidget(DBGrid1, r++, 0, 1, 6);
  DBNavigator1 = buildNavigator(false);
  admin->addWidget(DBNavigator1, r++, 0, 1, 6, Qt::AlignLeft);
  admin->addWidget(new QLabel(QStringLiteral("نام بانک"), Panel5), r, 0);
  admin->addWidget(Edit4, r, 1);
  admin->addWidget(new QLabel(QStringLiteral("IP"), Panel5), r, 2);
  admin->addWidget(Edit5, r, 3);
  admin->addWidget(new QLabel(QStringLiteral("شماره بانک"), Panel5), r, 4);
  admin->addWidget(Edit6, r++, 5);
  admin->addWidget(new QLabel(QStringLiteral("Port No"), Panel5), r, 0);
  admin->addWidget(Edit7, r, 1);
  admin->addWidget(new QLabel(QStringLiteral("Invoice Number "), Panel5), r, 2);
  admin->addWidget(Edit8, r, 3);
  admin->addWidget(Button13, r++, 4);
  auto* terminalButtons = new QHBoxLayout;
  for (QPushButton* b : {Button12, Button11, Button14, Button15}) terminalButtons->addWidget(b);
  admin->addLayout(terminalButtons, r++, 0, 1, 6);
  DBGrid2 = new common::DBGrid(Panel5);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  till::SetColumnsInCharacters(DBGrid2, ADOQuery3, {{"NAME", QStringLiteral("نام کامپيوتر"), 15},
                                                    {"b1", QStringLiteral("کد شرکت"), 2},
                                                    {"a1", QStringLiteral("نام شرکت"), 16},
                                                    {"a2", QStringLiteral("نام بانک"), 12},
                                                    {"a3", "IP", 15},
                                                    {"b2", QStringLiteral("کد بانک"), 2},
                                                    {"b3", QStringLiteral("فعال"), 2},
                                                    {"COD1", "Port No", 6},
                                                    {"NAME2", "Invoice Number ", 6}},
                               {QStringLiteral("NAME")});
  admin->addWidget(DBGrid2, r++, 0, 1, 6);
  DBNavigator2 = buildNavigator(true);
  admin->addWidget(DBNavigator2, r++, 0, 1, 6, Qt::AlignLeft);
  page->addWidget(Panel5, 1);
  Panel5->hide();

  connect(Edit3, &QLineEdit::textChanged, this, [this] { accessChanged(); });
  connect(Button1, &QPushButton::clicked, this, [this] { hide(); });
  connect(Button9, &QPushButton::clicked, this, [this] {
    Edit3->clear();
    Panel5->hide();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (openPayment) openPayment();
  });
  connect(Button5, &QPushButton::clicked, this, [this] { registerCompany(); });
  connect(Button13, &QPushButton::clicked, this, [this] { registerTerminal(); });
  connect(Button6, &QPushButton::clicked, this, [this] { showCompanies(companiesAll_ = false); });
  connect(Button7, &QPushButton::clicked, this, [this] { showCompanies(companiesAll_ = true); });
  connect(Button12, &QPushButton::clicked, this, [this] { showTerminals(terminalsAll_ = false); });
  connect(Button11, &QPushButton::clicked, this, [this] { showTerminals(terminalsAll_ = true); });
  connect(Button10, &QPushButton::clicked, this, [this] { confirmDelete(false, false); });
  connect(Button8, &QPushButton::clicked, this, [this] { confirmDelete(false, true); });
  connect(Button14, &QPushButton::clicked, this, [this] { confirmDelete(true, false); });
  connect(Button15, &QPushButton::clicked, this, [this] { confirmDelete(true, true); });
  resize(760, 300);
}

TForm142::~TForm142() {
  if (Form142 == this) Form142 = nullptr;
}

void TForm142::openPreloaded() {
  Edit9->setText(platform::ComputerName());
  Edit3->clear();
  Panel5->hide();
  std::optional<till::TerminalCompany> company;
  std::optional<till::Terminal> terminal;
  common::Guarded(this, [&] {
    company = till::ActiveCompany(*conn_, Edit9->text());
    terminal = till::ActiveTerminal(*conn_, Edit9->text());
  });
  // The stored choice is shown as it is; nothing is stored again.
  for (int c = 1; c <= 3; ++c) {
    QSignalBlocker block(companies[size_t(c)]);
    companies[size_t(c)]->setAutoExclusive(false);
    companies[size_t(c)]->setChecked(company && company->number == c);
    companies[size_t(c)]->setAutoExclusive(true);
  }
  for (int k = 1; k <= 4; ++k) {
    QSignalBlocker block(banks[size_t(k)]);
    banks[size_t(k)]->setAutoExclusive(false);
    banks[size_t(k)]->setChecked(terminal && company && terminal->company == company->number && terminal->bank == k);
    banks[size_t(k)]->setAutoExclusive(true);
  }
  showActive();
  adjustSize();
  placeOnScreen();
  show();
  raise();
  activateWindow();
  // The access code is what the operator types first: the administration panel opens on it.
  Edit3->setFocus();
}

void TForm142::placeOnScreen() {
  QRect frame = frameGeometry();
  if (QWidget* m = common::MainWindow()) frame.moveCenter(m->geometry().center());
  // Wholly on the screen, the administration panel's lists included.
  if (const QScreen* s = screen()) {
    const QRect room = s->availableGeometry();
    frame.moveRight(qMin(frame.right(), room.right()));
    frame.moveBottom(qMin(frame.bottom(), room.bottom()));
    frame.moveLeft(qMax(frame.left(), room.left()));
    frame.moveTop(qMax(frame.top(), room.top()));
  }
  move(frame.topLeft());
}

void TForm142::showActive() {
  std::optional<till::TerminalCompany> company;
  std::optional<till::Terminal> terminal;
  common::Guarded(this, [&] {
    company = till::ActiveCompany(*conn_, platform::ComputerName());
    terminal = till::ActiveTerminal(*conn_, platform::ComputerName());
  });
  EditCompany->setText(terminal ? terminal->companyName : QString());
  EditBank->setText(terminal ? terminal->bankName : QString());
  EditAddress->setText(terminal ? terminal->ipAddress + QLatin1Char(':') + terminal->port : QString());
  QWidget* panel = BankPanel;
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, company ? kCompanyColours[company->number] : palette().color(QPalette::Window));
  panel->setPalette(p);
}

void TForm142::chooseCompany(int company) {
  Edit9->setText(platform::ComputerName());
  bool found = false;
  if (!common::Guarded(this, [&] { found = till::ChooseCompany(*conn_, Edit9->text(), company); })) return;
  if (!found)
    common::ShowMessage(this, QStringLiteral("شرکت شماره %1 براي اين کامپيوتر ثبت نشده است.").arg(company));
  for (int k = 1; k <= 4; ++k) {
    QSignalBlocker block(banks[size_t(k)]);
    banks[size_t(k)]->setAutoExclusive(false);
    banks[size_t(k)]->setChecked(false);
    banks[size_t(k)]->setAutoExclusive(true);
  }
  showActive();
}

void TForm142::chooseBank(int bank) {
  Edit9->setText(platform::ComputerName());
  bool found = false;
  if (!common::Guarded(this, [&] { found = till::ChooseBank(*conn_, Edit9->text(), bank); })) return;
  if (!found)
    common::ShowMessage(this, QStringLiteral("براي شرکت انتخاب شده بانک شماره %1 ثبت نشده است؛ پايانه فعالي نماند.").arg(bank));
  showActive();
}

void TForm142::accessChanged() {
  const QString code = accessCode ? accessCode() : QString();
  const bool shown = Panel5->isVisible();
  Panel5->setVisible(common::Session().isManager() && common::CodeMatches(code, Edit3->text()));
  if (Panel5->isVisible()) {
    showCompanies(companiesAll_ = false);
    showTerminals(terminalsAll_ = false);
  }
  // The window grows with the panel and shrinks without it, staying on the screen.
  if (Panel5->isVisible() != shown && isVisible()) {
    // Both lists show all their columns.
    for (common::DBGrid* g : {DBGrid1, DBGrid2}) g->setMinimumWidth(till::WidthOfAllColumns(g));
    adjustSize();
    placeOnScreen();
  }
}

void TForm142::showCompanies(bool all) {
  Edit9->setText(platform::ComputerName());
  common::Guarded(this, [&] {
    if (all) {
      ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"POSCOMPANY\" ORDER BY \"NAMEPZB\", \"TARIFH\""));
    } else {
      ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = :w ORDER BY \"TARIFH\""));
      ADOQuery2->bind(QStringLiteral(":w"), Edit9->text());
    }
    ADOQuery2->open();
  });
}

void TForm142::showTerminals(bool all) {
  Edit9->setText(platform::ComputerName());
  common::Guarded(this, [&] {
    if (all) {
      ADOQuery3->setSql(QStringLiteral("SELECT * FROM \"POSTERMINAL\" ORDER BY \"NAME\", \"b1\", \"b2\""));
    } else {
      ADOQuery3->setSql(QStringLiteral("SELECT * FROM \"POSTERMINAL\" WHERE \"NAME\" = :w ORDER BY \"b1\", \"b2\""));
      ADOQuery3->bind(QStringLiteral(":w"), Edit9->text());
    }
    ADOQuery3->open();
  });
}

void TForm142::registerCompany() {
  if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) return;
  Edit9->setText(platform::ComputerName());
  till::SettingsResult r;
  if (!common::Guarded(this, [&] { r = till::RegisterCompany(*conn_, Edit9->text(), Edit1->text(), Edit2->text()); }))
    return;
  if (!r.ok()) {
    common::ShowMessage(this, r.message);
    return;
  }
  editingCompany_.reset();
  showCompanies(companiesAll_ = false);
}

void TForm142::registerTerminal() {
  if (Edit4->text().trimmed().isEmpty() || Edit5->text().trimmed().isEmpty() || Edit6->text().trimmed().isEmpty())
    return;
  // The terminal belongs to the company row chosen in the list, and to that company's
  // computer: from the list of every computer's companies, another computer's terminal is
  // registered here.
  int company = 0;
  QString workstation;
  if (ADOQuery2->isOpen() && ADOQuery2->recNo() >= 0) {
    company = ADOQuery2->value(QStringLiteral("TARIFH")).toInt();
    workstation = ADOQuery2->text(QStringLiteral("NAMEPZB"));
  }
  if (company == 0 || workstation.isEmpty()) {
    common::ShowMessage(this, QStringLiteral("ابتدا شرکت اين پايانه را در فهرست شرکتها انتخاب کنيد."));
    return;
  }
  till::SettingsResult r;
  if (!common::Guarded(this, [&] {
        r = till::RegisterTerminal(*conn_, workstation, company, Edit4->text(), Edit5->text(), Edit6->text(),
                                   Edit7->text(), Edit8->text());
      }))
    return;
  if (!r.ok()) {
    common::ShowMessage(this, r.message);
    return;
  }
  editingTerminal_.reset();
  showTerminals(terminalsAll_ = false);
}

void TForm142::confirmDelete(bool terminals, bool all) {
  const QString what = terminals ? QStringLiteral("پايانه هاي") : QStringLiteral("شرکتهاي");
  const QString whose = all ? QStringLiteral("همه کامپيوترها") : QStringLiteral("اين کامپيوتر");
  auto* m = common::Question(QStringLiteral("%1 %2 پاک شوند؟").arg(what, whose), common::DefaultAnswer::No);
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->onFirst([this, terminals, all] {
    const QString ws = all ? till::kAllWorkstations : platform::ComputerName();
    common::Guarded(this, [&] {
      if (terminals) till::DeleteTerminals(*conn_, ws);
      else till::DeleteCompanies(*conn_, ws);
    });
    if (terminals) showTerminals(terminalsAll_ = all);
    else showCompanies(companiesAll_ = all);
    showActive();
  });
  m->showFor(this);
}

// ---- The administration lists' navigators.

QFrame* TForm142::buildNavigator(bool terminals) {
  const QString prefix = terminals ? QStringLiteral("TerminalNav") : QStringLiteral("CompanyNav");
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, prefix, list(terminals));
  const std::vector<common::NavigatorButton> edits =
      common::EditButtons(prefix, {.insert = {[this, terminals] { insertRow(terminals); }},
                                   .remove = {[this, terminals] { deleteRow(terminals); }},
                                   .edit = {[this, terminals] { editRow(terminals); }},
                                   .post = {[this, terminals] { postRow(terminals); }},
                                   .cancel = {[this, terminals] { cancelRow(terminals); }},
                                   .refresh = {[this, terminals] { showList(terminals); }}});
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  return common::NavigatorBar(Panel5, terminals ? "DBNavigator2" : "DBNavigator1", buttons);
}

void TForm142::insertRow(bool terminals) {
  cancelRow(terminals);
  (terminals ? Edit4 : Edit1)->setFocus();
}

void TForm142::editRow(bool terminals) {
  db::Dataset* ds = list(terminals);
  if (!ds->isOpen() || ds->recNo() < 0) return;
  const qint64 key = ds->value(QStringLiteral("primar")).toLongLong();
  if (terminals) {
    editingTerminal_ = key;
    till::Terminal t;
    t.company = ds->value(QStringLiteral("b1")).toInt();
    t.bankName = ds->text(QStringLiteral("a2"));
    t.ipAddress = ds->text(QStringLiteral("a3"));
    t.bank = ds->value(QStringLiteral("b2")).toInt();
    t.port = ds->text(QStringLiteral("COD1"));
    t.invoiceNumber = ds->text(QStringLiteral("NAME2"));
    terminalAsRead_ = t;
    Edit4->setText(ds->text(QStringLiteral("a2")));
    Edit5->setText(ds->text(QStringLiteral("a3")));
    Edit6->setText(ds->text(QStringLiteral("b2")));
    Edit7->setText(ds->text(QStringLiteral("COD1")));
    Edit8->setText(ds->text(QStringLiteral("NAME2")));
    Edit4->setFocus();
  } else {
    editingCompany_ = key;
    till::TerminalCompany c;
    c.name = ds->text(QStringLiteral("NAMEPZ"));
    c.number = ds->value(QStringLiteral("TARIFH")).toInt();
    companyAsRead_ = c;
    Edit1->setText(ds->text(QStringLiteral("NAMEPZ")));
    Edit2->setText(ds->text(QStringLiteral("TARIFH")));
    Edit1->setFocus();
  }
}

void TForm142::postRow(bool terminals) {
  const std::optional<qint64> key = terminals ? editingTerminal_ : editingCompany_;
  if (!key) {
    // A new row: as its registration button.
    terminals ? registerTerminal() : registerCompany();
    return;
  }
  till::SettingsResult r;
  if (!common::Guarded(this, [&] {
        r = terminals ? till::ChangeTerminal(*conn_, *key, Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text(),
                                             Edit8->text(), terminalAsRead_)
                      : till::ChangeCompany(*conn_, *key, Edit1->text(), Edit2->text(), companyAsRead_);
      }))
    return;
  if (!r.ok()) {
    // Refused, also when changed or removed elsewhere meanwhile: what was typed stays, to be
    // looked at again or dropped.
    common::ShowMessage(this, r.message);
    return;
  }
  cancelRow(terminals);
  showList(terminals);
  if (!terminals) showList(true);  // the terminals follow their company
  showActive();
}

void TForm142::cancelRow(bool terminals) {
  if (terminals) {
    editingTerminal_.reset();
    terminalAsRead_.reset();
    for (QLineEdit* e : {Edit4, Edit5, Edit6}) e->clear();
    Edit7->setText(QStringLiteral("17000"));
    Edit8->setText(QStringLiteral("10"));
  } else {
    editingCompany_.reset();
    companyAsRead_.reset();
    for (QLineEdit* e : {Edit1, Edit2}) e->clear();
  }
}

void TForm142::deleteRow(bool terminals) {
  db::Dataset* ds = list(terminals);
  if (!ds->isOpen() || ds->recNo() < 0) return;
  const qint64 key = ds->value(QStringLiteral("primar")).toLongLong();
  const QString what = terminals ? QStringLiteral("پايانه «%1» (%2)").arg(ds->text(QStringLiteral("a2")), ds->text(QStringLiteral("NAME")))
                                 : QStringLiteral("شرکت «%1» (%2)").arg(ds->text(QStringLiteral("NAMEPZ")), ds->text(QStringLiteral("NAMEPZB")));
  auto* m = common::Question(QStringLiteral("%1 پاک شود؟").arg(what), common::DefaultAnswer::No);
  m->setAttribute(Qt::WA_DeleteOnClose);
  // The row as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ds->listedRow();
  m->onFirst([this, terminals, key, listed] {
    bool deleted = false;
    if (!common::Guarded(this, [&] {
          deleted = terminals ? till::DeleteTerminal(*conn_, key, listed) : till::DeleteCompany(*conn_, key, listed);
        }))
      return;
    const auto reread = [this, terminals] {
      cancelRow(terminals);
      showList(terminals);
      showActive();
    };
    if (deleted) reread();
    else common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), reread);
  });
  m->showFor(this);
}
