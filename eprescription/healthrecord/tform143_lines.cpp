// The health-record window's items and lines: the prescribed items with the national drug
// list's rows for each, the choice handed to the dispensing screen's goods search, the
// lines stored as the dispensing screen registers their sale lines, their sums, numbers
// and substitutes, and the value sets picked into the header or the current line.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/core/money.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "eprescription/healthrecord/tform143.h"
#include "eprescription/healthrecord/tform143_parts.h"
#include "eprescription/healthrecord/core/drug_search.h"
#include "eprescription/healthrecord/core/header_fields.h"
#include "eprescription/healthrecord/core/items.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/value_sets.h"
#include "goods/core/goods_search.h"

namespace eprescription::healthrecord {

using parts::Button;
using parts::Field;
using parts::Panel;

namespace {

// Binds a read-only edit to one column of a dataset. The name and the column are read as Latin-1,
// so both must stay plain ASCII identifiers.
common::DBEdit* DataField(QWidget* parent, const char* name, db::Dataset* ds, const char* column) {
  auto* e = new common::DBEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setDataSource(ds, QLatin1String(column));
  e->setReadOnly(true);
  return e;
}

// The columns are taken by value and moved on into the grid, so a caller can pass a braced list
// without a further copy.
common::DBGrid* Grid(QWidget* parent, const char* name, db::Dataset* ds, QVector<common::GridColumn> columns) {
  auto* g = new common::DBGrid(parent);
  g->setObjectName(QLatin1String(name));
  g->setDataSource(ds, std::move(columns));
  // From the keyboard: the arrows move between rows and cells, Tab leaves the grid for the
  // window's buttons.
  g->setTabKeyNavigation(false);
  return g;
}

}  // namespace

// ---- The items and the drug choice.

void TForm143::buildDrugChoice() {
  // Both datasets are created before the widgets, because the grids and data fields below are
  // bound to them as they are built: items_ feeds DBGrid2, drugs_ feeds DBGrid3 and the three
  // DBEdits.
  items_ = new db::Dataset(conn_, this);
  drugs_ = new db::Dataset(conn_, this);
  Panel4 = Panel(main_, "Panel4");
  auto* g = new QGridLayout(Panel4);
  g->setContentsMargins(2, 2, 2, 2);
  g->setSpacing(2);
  DBGrid2 = Grid(Panel4, "DBGrid2", items_,
                 {{"SAATSA", "نام دارو"},
                  {"TB", "مقدار"},
                  {"NB", "واحد"},
                  {"MAHASE", "تواتر"},
                  {"VRAISH", "ترمينولژي تواتر"},
                  {"N", "کد تواتر"},
                  {"TAKNOS", "طرز مصرف"},
                  {"P", "ترمينولژي طرز مصرف"},
                  {"SAATSV", "کد طرز مصرف"},
                  {"MARJOO", "شکل"},
                  {"NK", "ترمينولژي شکل"},
                  {"RNOSHK", "کد شکل"},
                  {"TOZHAT", "توضيحات"},
                  {"BB", "روش مصرف"},
                  {"SB", "دستور به بيمار"},
                  {"LEISTJ", "اولويت"},
                  {"NBKHSH", "ترمينولژي نام دارو"},
                  {"TARIKS", " eRx  کد"}});
  DBGrid3 = Grid(Panel4, "DBGrid3", drugs_,
                 {{"FullEnBrandName", "نام تجاري لاتين"},
                  {"RxCode", "کد ملي دارو"},
                  {"FaName", "نام فارسي"},
                  {"ID", "شناسه"},
                  {"IRC", "کد IRC"},
                  {"GenericCode", "کد ژنريک"},
                  {"PackageCount", "تعداد در بسته"},
                  {"ConsumerPrice", "قيمت مصرف کننده"},
                  {"NationalId", "شناسه ملي"},
                  {"a1", "واگذار شده به کالا"},
                  {"a2", "ستون ديگر 1"},
                  {"a3", "ستون ديگر 2"},
                  {"b1", "ستون ديگر 3"},
                  {"b2", "ستون ديگر 4"},
                  {"b3", "ستون ديگر 5"},
                  {"b4", "نظام کد IRC"},
                  {"B5", "ستون ديگر 6"}});
  DBEdit1 = DataField(Panel4, "DBEdit1", drugs_, "RxCode");
  DBEdit2 = DataField(Panel4, "DBEdit2", drugs_, "GenericCode");
  DBEdit3 = DataField(Panel4, "DBEdit3", drugs_, "FullEnBrandName");
  Edit88 = Field(Panel4, QStringLiteral("Edit88"));
  common::InstallField(Edit88, common::FieldKind::Latin);
  Button13 = Button(Panel4, "Button13", QStringLiteral("انتخاب  دارو"));
  Button14 = Button(Panel4, "Button14", QStringLiteral("ثبت با کد"));
  Button15 = Button(Panel4, "Button15", QStringLiteral("ثبت با نام"));
  Button53 = Button(Panel4, "Button53", QStringLiteral("کالاي جديد"));
  CheckBox3 = new QCheckBox(QStringLiteral("ترکيبي"), Panel4);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  Button48 = Button(Panel4, "Button48", QStringLiteral("حذف کلي"));
  R1 = Button(Panel4, "R1", QStringLiteral("اقلام دوباره"));

  auto* itemsBar = new QHBoxLayout;
  itemsBar->addWidget(new QLabel(QStringLiteral("اقلام نسخه"), Panel4));
  itemsBar->addStretch(1);
  itemsBar->addWidget(R1);
  itemsBar->addWidget(Button48);
  g->addLayout(itemsBar, 0, 0);
  g->addWidget(DBGrid2, 1, 0, 2, 1);
  auto* drugBar = new QHBoxLayout;
  drugBar->addWidget(new QLabel(QStringLiteral("جستجو"), Panel4));
  drugBar->addWidget(Edit88, 1);
  drugBar->addWidget(DBEdit1);
  drugBar->addWidget(DBEdit2);
  drugBar->addWidget(DBEdit3, 2);
  g->addLayout(drugBar, 0, 1);
  g->addWidget(DBGrid3, 1, 1);
  auto* choice = new QHBoxLayout;
  // The casts give the braced list a single element type; push buttons and a check box side by
  // side would not deduce one.
  for (QWidget* w : {static_cast<QWidget*>(Button13), static_cast<QWidget*>(Button14), static_cast<QWidget*>(Button15),
                     static_cast<QWidget*>(Button53), static_cast<QWidget*>(CheckBox3)})
    choice->addWidget(w);
  choice->addStretch(1);
  g->addLayout(choice, 2, 1);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(1, 1);

  // Moving to another item lists that item's drugs at once, so a list found by typing in Edit88 is
  // replaced as soon as the current item changes.
  connect(items_, &db::Dataset::currentChanged, this, [this] { Button13Click(); });
  connect(Button13, &QPushButton::clicked, this, &TForm143::Button13Click);
  connect(Edit88, &QLineEdit::textChanged, this, &TForm143::Edit88Change);
  // Keyboard path: Enter in the search moves to the drug grid, and Enter there chooses by code.
  // With no rows found the focus stays in the search, so the text can be corrected.
  common::OnEnter(Edit88, [this] {
    if (drugs_->isOpen() && !drugs_->isEmpty()) DBGrid3->setFocus();
  });
  common::OnEnter(DBGrid3, [this] { Button14Click(); });
  connect(Button14, &QPushButton::clicked, this, &TForm143::Button14Click);
  connect(Button15, &QPushButton::clicked, this, &TForm143::Button15Click);
  // Edit203 works as a flag: saleLineWritten reads "1" as new goods, and endChoice sets it back to
  // "0".
  connect(Button53, &QPushButton::clicked, this, [this] { Edit203->setText(QStringLiteral("1")); });
  connect(Button48, &QPushButton::clicked, this, &TForm143::Button48Click);
  connect(R1, &QPushButton::clicked, this, &TForm143::R1Click);
}

void TForm143::reopenItems() {
  // The list is limited to the rows of the current owner's user id. The value is bound after
  // setSql, since the placeholder belongs to that statement.
  common::Guarded(this, [&] {
    items_->setSql(QStringLiteral("SELECT * FROM \"APRIN4\" WHERE \"OPRUID\" = :u ORDER BY \"PRIMAR\""));
    items_->bind(QStringLiteral(":u"), owner().userId);
    items_->open();
  });
}

void TForm143::R1Click() { reopenItems(); }

void TForm143::Button13Click() {
  // This also runs from the dataset's currentChanged, so it has to cope with a closed or empty
  // item list. The code is then an empty string, and the drug query still runs with it.
  const QString code = items_->isOpen() && items_->recNo() >= 0 ? items_->text(QStringLiteral("TARIKS")) : QString();
  common::Guarded(this, [&] {
    DrugsByRxCode(code).applyTo(*drugs_);
    drugs_->open();
  });
}

// Runs on each change of the search text, so every keystroke reopens the drug list. It shares
// drugs_ with Button13Click, and whichever ran last decides what the grid shows.
void TForm143::Edit88Change() {
  common::Guarded(this, [&] {
    DrugsByBrand(conn_->dialect(), Edit88->text()).applyTo(*drugs_);
    drugs_->open();
  });
}

// Hands the current drug to the dispensing screen's search by code. Edit51 and choice_ are set
// before the search is called, so a sale line that came out of the search itself would already be
// recognised as the one chosen here.
void TForm143::Button14Click() {
  if (!drugs_->isOpen() || drugs_->recNo() < 0) return;
  const QString generic = drugs_->text(QStringLiteral("GenericCode"));
  Edit51->setText(QStringLiteral("1"));
  choice_ = DrugChoice{generic, false, {}};
  // An unset callback counts as not found, so the choice then falls through to the search by name,
  // which sets choice_ anew with its second member true and hides the window itself.
  const bool found = searchGoodsByCode && searchGoodsByCode(generic);
  if (!found) {
    Button15Click();
    return;
  }
  hide();
}

void TForm143::Button15Click() {
  if (!drugs_->isOpen() || drugs_->recNo() < 0) return;
  Edit51->setText(QStringLiteral("1"));
  choice_ = DrugChoice{drugs_->text(QStringLiteral("GenericCode")), true, {}};
  // The result of the search by name is kept in listed, so that IsChosenDrug can take it into
  // account later. Without a callback listed stays empty, and the window is hidden all the same.
  if (searchGoodsByName) choice_.listed = searchGoodsByName(drugs_->text(QStringLiteral("FullEnBrandName")));
  hide();
}

void TForm143::Button48Click() {
  // The default answer is No, so a stray Enter deletes nothing. The list is read again even when
  // the deletion failed, so the grid shows what the table really holds.
  common::AskYesNo(this, QStringLiteral("همه اقلام نسخه دريافت شده حذف شود؟"), common::DefaultAnswer::No, [this] {
    common::Guarded(this, [&] { DeleteItems(*conn_, owner()); });
    reopenItems();
  });
}

// ---- The lines.

void TForm143::buildLines() {
  lines_ = new db::Dataset(conn_, this);
  // The key table and column tell the dataset which row an edit belongs to. The handler installed
  // by postLineEdit sends each post through EditLine, so the rules for lines also hold for values
  // typed in the grid.
  lines_->setKeyTable(QStringLiteral("EHRLINES"), QStringLiteral("PRIMAR"));
  lines_->setWritable(true);
  postLineEdit();
  Panel5 = Panel(main_, "Panel5");
  auto* v = new QVBoxLayout(Panel5);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  Button16 = Button(Panel5, "Button16", QStringLiteral("ثبت دارو"));
  Button39 = Button(Panel5, "Button39", QStringLiteral("جايگزين"));
  Button18 = Button(Panel5, "Button18", QStringLiteral("حذف رديف"));
  Button17 = Button(Panel5, "Button17", QStringLiteral("حذف کلي"));
  R = Button(Panel5, "R", QStringLiteral("اقلام و جمعها دوباره"));
  Button11 = Button(Panel5, "Button11", QStringLiteral(" ثبت نسخه پيچيده شده "));
  CheckBox1 = new QCheckBox(QStringLiteral("ويرايش"), Panel5);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("بررسي پيش از ثبت"), Panel5);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("اقلام پيچيده شده"), Panel5));
  for (QPushButton* b : {Button16, Button39, Button18, R}) top->addWidget(b);
  top->addStretch(1);
  top->addWidget(CheckBox1);
  top->addWidget(CheckBox2);
  top->addWidget(Button11);
  v->addLayout(top);
  DBGrid1 = Grid(Panel5, "DBGrid1", lines_,
                 {{"PRIMAR", "پريمر"},
                  {"AGHDAM", "پريمر1"},
                  {"A1", "جايگزين"},
                  {"A2", "رديف"},
                  {"NAMEKHANEVADGIBEMAR", "نام کالا"},
                  {"CN", "تعداد"},
                  {"SHOMARHTAMAS", "واحد"},
                  {"NAMEKHANEVADGITAMAS", "تواتر"},
                  {"NAMEBEMAR", "کدتواتر"},
                  {"TRYAJ", "شکل"},
                  {"NAMETAMAS", "کدشکل"},
                  {"NESBAT", "طرز مصرف"},
                  {"SAATTAMAS", "کد روش مصرف"},
                  {"ADRES", "توضيحات"},
                  {"B", "سهم بيمه شده"},
                  {"B1", "سهم سازمان"},
                  {"SHOMARHDOVOM", "مبلغ کل"},
                  {"GENSIT", "تعداددر بسته"},
                  {"SHOMAREPERSONELY", "کد پنج رقمي"},
                  {"TAREKHTAMAS", "کد IRC"}});
  // The dispenser types a substitute's link and corrects the usage texts in place; the
  // key, the number and the amounts are the window's.
  DBGrid1->setCellEditing(common::CellEditing::kDirect,
                          {"PRIMAR", "AGHDAM", "A2", "B", "B1", "SHOMARHDOVOM"});
  v->addWidget(DBGrid1, 1);
  auto* sums = new QHBoxLayout;
  DBEdit4 = Field(Panel5, QStringLiteral("DBEdit4"));
  DBEdit5 = Field(Panel5, QStringLiteral("DBEdit5"));
  DBEdit6 = Field(Panel5, QStringLiteral("DBEdit6"));
  // Room for a ten-digit amount with its separators, measured in the window's own font so that it
  // follows the font size, plus 12 pixels for the frame.
  const int amount = fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12;
  sums->addWidget(Button17);
  sums->addStretch(1);
  const std::pair<const char*, QLineEdit*> shown[] = {{"سهم بيمه شده", DBEdit4}, {"سهم سازمان", DBEdit5}, {"جمع کل", DBEdit6}};
  for (const auto& [caption, e] : shown) {
    e->setReadOnly(true);
    // Click focus keeps Tab from stopping at the sums, while the mouse can still select an amount
    // for copying.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setMinimumWidth(amount);
    sums->addWidget(new QLabel(QString::fromUtf8(caption), Panel5));
    sums->addWidget(e);
  }
  v->addLayout(sums);

  connect(Button16, &QPushButton::clicked, this, &TForm143::Button16Click);
  connect(Button39, &QPushButton::clicked, this, &TForm143::Button39Click);
  connect(Button18, &QPushButton::clicked, this, &TForm143::Button18Click);
  connect(Button17, &QPushButton::clicked, this, &TForm143::Button17Click);
  connect(R, &QPushButton::clicked, this, &TForm143::RClick);
  connect(Button11, &QPushButton::clicked, this, &TForm143::Button11Click);
}

// True means that nothing typed is left unwritten and the caller may go on. Button18Click,
// Button39Click and pickValue stop on false, because they work on the stored rows and not on what
// the grid shows.
bool TForm143::postPendingLine() {
  if (lines_->state() != db::Dataset::Edit && lines_->state() != db::Dataset::Insert) return true;
  // A line the database refused (changed or deleted elsewhere) keeps what was typed on
  // screen, and the action that needed it stops.
  return common::Guarded(this, [&] { lines_->post(); });
}

// Callers reread the list through here and not through readLines, which runs the query without
// asking about a pending edit.
void TForm143::reopenLines() {
  // A value typed in the grid is written before the list is read again; one the database
  // refused goes with the list only after "بله" ("خير" keeps it and the list as they are).
  common::SettleRows(this, {lines_}, [this] { readLines(); });
}

void TForm143::readLines() {
  common::Guarded(this, [&] {
    lines_->setSql(QStringLiteral("SELECT * FROM \"EHRLINES\" WHERE \"OPRUID\" = :u ORDER BY \"PRIMAR\""));
    lines_->bind(QStringLiteral(":u"), owner().userId);
    lines_->open();
  });
}

void TForm143::renewSums() {
  common::Guarded(this, [&] {
    showSums(OwnerSums(*conn_, owner()));
  });
}

// The list comes first, so that a value still pending in the grid can be written before the sums
// are read from the database.
void TForm143::RClick() {
  reopenLines();
  renewSums();
}

// Shared by renewSums, which queries the sums, and saleLineWritten, which already has them in the
// result of StoreLine.
void TForm143::showSums(const LineSums& s) {
  DBEdit4->setText(common::FormatRials(s.insured));
  DBEdit5->setText(common::FormatRials(s.organisation));
  DBEdit6->setText(common::FormatRials(s.total));
}

// ---- Storing a line with its sale line.

bool TForm143::lineChosenHere() const { return Edit51->text() == QLatin1String("1"); }

// Called before the sale line is written, and changes sale in place. True means the line is for
// the drug chosen here, and saleLineWritten is then expected to store it. A line for other goods
// ends the choice and is left as it came.
bool TForm143::prepareSaleLine(SaleLineTexts& sale) {
  if (!lineChosenHere()) return false;
  if (!IsChosenDrug(choice_, sale.cod1, sale.cod5)) {
    endChoice();
    return false;
  }
  // The dispensing screen writes the sale line with these: an empty insured share is 0,
  // and on an insured line with the insured share 0 the whole line amount is the
  // organisation's share.
  if (sale.insuredShare.trimmed().isEmpty()) sale.insuredShare = QStringLiteral("0");
  // The empty share has to become "0" before this call, since ComputeShares reads the same texts.
  // By the rule above, an insured line of 100,000 with no insured share gets "0" there and 100,000
  // as orgShare.
  const LineShares shares = ComputeShares(sale);
  // The organisation's share is replaced only when the calculation succeeded and gave a value for
  // the screen; otherwise the text that came in is kept.
  if (shares.ok && shares.orgShareForScreen) sale.orgShare = *shares.orgShareForScreen;
  return true;
}

// Clears everything that belongs to one choice: the flag, the chosen drug, the new-goods mark and
// the combination tick. If one of them were left set, the next drug would inherit it.
void TForm143::endChoice() {
  Edit51->setText(QStringLiteral("0"));
  choice_ = {};
  Edit203->setText(QStringLiteral("0"));
  CheckBox3->setChecked(false);
}

// Without this a choice whose sale line was given up would stay open and could claim a later sale
// line.
void TForm143::saleLineDropped() { endChoice(); }

// Stores the line that goes with a sale line the dispensing screen has written. The choice is
// tested again because the texts arrive anew with this call and need not be the ones
// prepareSaleLine saw.
void TForm143::saleLineWritten(const SaleLineTexts& sale) {
  if (!lineChosenHere()) return;
  if (!IsChosenDrug(choice_, sale.cod1, sale.cod5)) {
    endChoice();
    return;
  }
  StoreLineInput in;
  // The combination tick and the new-goods mark are read here because endChoice below resets both.
  in.combination = CheckBox3->isChecked();
  in.newGoods = Edit203->text() == QLatin1String("1");
  in.sale = sale;
  // The drug's details come from the row that is current now, as choice_ holds no more than the
  // generic code and how it was searched. With no current row they stay empty.
  if (drugs_->isOpen() && drugs_->recNo() >= 0) {
    in.drug.RxCode = drugs_->text(QStringLiteral("RxCode"));
    in.drug.FullEnBrandName = drugs_->text(QStringLiteral("FullEnBrandName"));
    in.drug.GenericCode = drugs_->text(QStringLiteral("GenericCode"));
    in.drug.IRC = drugs_->text(QStringLiteral("IRC"));
    in.drug.PackageCount = drugs_->text(QStringLiteral("PackageCount"));
    in.drug.b4 = drugs_->text(QStringLiteral("b4"));
  }
  in.item = currentItem();
  // The choice is used up whatever the store says: a later sale line is the dispensing
  // screen's own unless a drug is chosen here again.
  endChoice();
  // Declared outside the lambda so that the result outlives the guarded call. There are two ways
  // to fail: ok is false when the call itself broke off, and r.stored is false when StoreLine
  // refused the line and says why in r.message.
  StoreLineResult r;
  const bool ok = common::Guarded(this, [&] { r = StoreLine(*conn_, owner(), in); });
  if (ok && !r.stored) common::ShowMessage(this, r.message);
  reopenLines();
  if (ok && r.stored) {
    // The list is ordered by PRIMAR, so last() goes to the line with the highest key. The open
    // test is needed because reading the list again may have failed.
    showSums(r.sums);
    if (lines_->isOpen()) lines_->last();
  }
  // Brings back the window that Button14Click or Button15Click hid for the goods search, even when
  // the line was not stored.
  show();
  raise();
}

PrescribedItemRow TForm143::currentItem() const {
  PrescribedItemRow r;
  // With no current item an empty row is returned, so a drug chosen without a prescribed item
  // still reaches StoreLine, with blank item texts.
  if (!items_->isOpen() || items_->recNo() < 0) return r;
  auto t = [this](const char* c) { return items_->text(QLatin1String(c)); };
  r.SAATSA = t("SAATSA");
  r.NUMEOP = t("NUMEOP");
  r.TARIKS = t("TARIKS");
  r.NBKHSH = t("NBKHSH");
  r.TARIKV = t("TARIKV");
  r.NB = t("NB");
  r.TB = t("TB");
  r.SB = t("SB");
  r.BB = t("BB");
  r.TAKNOS = t("TAKNOS");
  r.P = t("P");
  r.SAATSV = t("SAATSV");
  r.MARJOO = t("MARJOO");
  r.NK = t("NK");
  r.RNOSHK = t("RNOSHK");
  r.MAHASE = t("MAHASE");
  r.VRAISH = t("VRAISH");
  r.N = t("N");
  r.LEISTJ = t("LEISTJ");
  r.TOZHAT = t("TOZHAT");
  return r;
}

void TForm143::Button16Click() {
  // A line is stored only with the sale line the dispensing screen registers for it.
  common::ShowMessage(this, lineChosenHere()
                                ? QStringLiteral("دارو با ثبت قلم در صفحه فروش در اين فهرست ثبت مي شود.")
                                : QStringLiteral("ابتدا دارو را از فهرست دارويي با «ثبت با کد» يا «ثبت با نام» انتخاب "
                                                 "کنيد؛ با ثبت قلم در صفحه فروش در اين فهرست ثبت مي شود."));
}

// Zero stands for "no current line", and callers give up on it. An empty or non-numeric PRIMAR
// also converts to 0, so a real line must never have that key.
qint64 TForm143::currentLineKey() const {
  return lines_->isOpen() && lines_->recNo() >= 0 ? lines_->value(QStringLiteral("PRIMAR")).toLongLong() : 0;
}

void TForm143::Button18Click() {
  // The key is read only after the pending edit has been written, and a refused edit stops the
  // deletion.
  if (!postPendingLine()) return;
  const qint64 key = currentLineKey();
  if (key == 0) return;
  common::Guarded(this, [&] { DeleteLine(*conn_, owner(), key); });
  RClick();
}

void TForm143::Button17Click() {
  common::AskYesNo(this, QStringLiteral("همه اقلام پيچيده شده حذف شود؟"), common::DefaultAnswer::No, [this] {
    // An edit under way is dropped, not posted: its row is about to be deleted, and RClick would
    // otherwise try to settle it against a line that is gone.
    if (lines_->state() == db::Dataset::Edit) lines_->cancel();
    common::Guarded(this, [&] { DeleteAllLines(*conn_, owner()); });
    RClick();
  });
}

// CopyKeys gets the owner and no line key, so it does not depend on the current row. A typed value
// is posted first so that it is in the table by then, and the list is reread to show the result.
void TForm143::Button39Click() {
  if (!postPendingLine()) return;
  common::Guarded(this, [&] { CopyKeys(*conn_, owner()); });
  reopenLines();
}

// Installs the handler that runs when lines_ is posted. It passes EditLine the changed columns and
// returns the key of the row. The sums are renewed through a queued call, so their query runs
// after the post has returned and not in the middle of it; with this window as context, the call
// is dropped if the window is destroyed first.
void TForm143::postLineEdit() {
  // A cell typed in the grid: each changed column through the lines' rules.
  lines_->setPostHandler([this](const db::Dataset& d) -> QVariant {
    const qint64 key = d.value(QStringLiteral("PRIMAR")).toLongLong();
    std::vector<std::pair<QString, QString>> typed;
    // Only columns that differ from the value first read are collected. If just CN was changed,
    // typed holds one pair, "CN" and its new text, and the other columns are not sent.
    for (const QString& column : d.fieldNames()) {
      const QVariant now = d.value(column);
      if (!db::SameShown(now, d.readValue(column))) typed.emplace_back(column, db::Dataset::displayText(now));
    }
    const LineEdit e = EditLine(*conn_, owner(), key, typed, d.readRow());
    // Throwing makes the post fail, so the Guarded call in postPendingLine returns false and the
    // typed text stays in the grid. Returning normally would count as written.
    if (!e.ok) throw db::RowRefused(e.message);
    // A substitute's mark takes the line out of the sums.
    QMetaObject::invokeMethod(this, [this] { renewSums(); }, Qt::QueuedConnection);
    return key;
  });
}

// ---- The value sets.

void TForm143::buildValueSets() {
  // The buttons are built from the ValueSets list, so a new set there gets its button and handler
  // without a change here.
  valueSet_ = new db::Dataset(conn_, this);
  Panel6 = Panel(main_, "Panel6");
  auto* g = new QGridLayout(Panel6);
  g->setContentsMargins(4, 2, 4, 2);
  g->setSpacing(2);
  int i = 0;
  for (const ValueSet& set : ValueSets()) {
    // The Latin-1 bytes are a temporary that lives until the end of this statement, so the pointer
    // is valid only during the call.
    QPushButton* b = Button(Panel6, set.button.toLatin1().constData(), set.caption);
    valueSetButtons.insert(set.button, b);
    // Five buttons to a row: the eighth set has i = 7 and lands in row 1, column 2.
    g->addWidget(b, i / 5, i % 5);
    // The table name is copied because the click comes long after the loop, when the reference set
    // no longer exists.
    const QString table = set.table;
    connect(b, &QPushButton::clicked, this, [this, table] { openValueSet(table); });
    ++i;
  }
  // Rounds up to whole rows: 12 sets give (12 + 4) / 5 = 3, so the buttons fill rows 0 to 2, the
  // grid takes row 3 and the foot row 4.
  const int rows = (i + 4) / 5;
  DBGrid4 = new common::DBGrid(Panel6);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(valueSet_);
  DBGrid4->setMinimumHeight(fontMetrics().height() * 8);
  g->addWidget(DBGrid4, rows, 0, 1, 5);
  Edit66 = Field(Panel6, QStringLiteral("Edit66"));
  Edit66->setReadOnly(true);
  Edit66->setFocusPolicy(Qt::ClickFocus);
  Button61 = Button(Panel6, "Button61", QStringLiteral("دوباره"));
  Button61->setToolTip(QStringLiteral("جدول جاري دوباره"));
  Button33 = Button(Panel6, "Button33", QStringLiteral("بازگشت"));
  auto* foot = new QHBoxLayout;
  foot->addWidget(Edit66, 1);
  foot->addWidget(Button61);
  foot->addWidget(Button33);
  g->addLayout(foot, rows + 1, 0, 1, 5);
  common::OnEnter(DBGrid4, [this] { pickValue(); });
  connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] { pickValue(); });
  connect(Button33, &QPushButton::clicked, this, &TForm143::Button33Click);
  connect(Button61, &QPushButton::clicked, this, [this] {
    // Edit66 is empty until a set has been opened and again after Button33Click, and there is then
    // nothing to repeat.
    if (!Edit66->text().isEmpty()) openValueSet(Edit66->text());
  });
}

// Edit66 keeps the name of the open table, and both pickValue and Button61 read it back, so it has
// to be set together with the grid's contents. An unknown table changes nothing.
void TForm143::openValueSet(const QString& table) {
  const ValueSet* set = FindValueSet(table);
  if (!set) return;
  Edit66->setText(set->table);
  QVector<common::GridColumn> columns;
  const QStringList names = LayoutColumns(set->layout);
  const QStringList headings = LayoutHeadings(set->layout);
  const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  // Widths are given in digits: with a digit 7 pixels wide, a width of 10 becomes 10 * 7 + 8 = 78.
  // A column past the end of the widths gets -1 instead. The headings must be at least as many as
  // the names.
  for (int c = 0; c < names.size(); ++c)
    columns.append({names[c], headings[c], c < int(set->widths.size()) ? set->widths[c] * digit + 8 : -1});
  common::Guarded(this, [&] {
    // Closed first, so that the statement and the columns are not exchanged under rows that are
    // still shown. The columns are set before open, ready for the new rows.
    valueSet_->close();
    valueSet_->setSql(OpenValueSetSql(*set));
    DBGrid4->setDataSource(valueSet_, columns);
    valueSet_->open();
    valueSet_->first();
  });
  // The focus goes to the grid so that the arrows and Enter can pick a value straight away.
  DBGrid4->setFocus();
}

void TForm143::pickValue() {
  if (!valueSet_->isOpen() || valueSet_->recNo() < 0) return;
  ValueSetRow row;
  const QStringList names = valueSet_->fieldNames();
  // Columns are read by position, as the sets need not share column names. Each set's statement
  // must therefore give the id, code, text and terminology first, in that order.
  if (names.size() < 4) return;
  row.id = valueSet_->value(names[0]).toLongLong();
  row.code = valueSet_->text(names[1]);
  row.text = valueSet_->text(names[2]);
  row.terminology = valueSet_->text(names[3]);
  const ValuePick p = Pick(Edit66->text(), row);
  switch (p.target) {
    case PickTarget::kNothing:
      return;
    case PickTarget::kHeader:
      // Pick names the header fields to fill, and both names must exist in header_, since the
      // lookups are dereferenced directly.
      header_.value(p.codeInto)->setText(p.code);
      header_.value(p.textInto)->setText(p.text);
      return;
    case PickTarget::kLine: {
      // SetLineValue writes to the database and not to the grid's row, so a pending edit is posted
      // first and the list refreshed afterwards. Without a current line the pick does nothing.
      if (!postPendingLine()) return;
      const qint64 key = currentLineKey();
      if (key == 0) return;
      common::Guarded(this, [&] { SetLineValue(*conn_, owner(), key, p.codeInto, p.code, p.textInto, p.text); });
      common::Guarded(this, [&] { lines_->refresh(); });
      return;
    }
  }
}

void TForm143::Button33Click() {
  Panel6->hide();
  // Emptying the name tells Button61 that no set is open any more.
  Edit66->clear();
}

}  // namespace eprescription::healthrecord
