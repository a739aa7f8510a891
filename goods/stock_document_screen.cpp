/*
 * Builds and wires the controls that the stock document windows share, from the header stamps and
 * goods search to the archive overlay and the prints. The deriving window calls the build methods
 * between its own controls. They leave their widgets in members that later methods read, so a
 * panel must exist before its fields, and wireArchive and bindKeys come after the parts they take.
 * Button clicks and function keys end in virtual handlers that the window supplies. Goods, work
 * lines and archive rows live in three datasets behind three grids, while mode_, deleting_ and
 * barcodeMode_ hold the state the keys ask for.
 */
#include "goods/stock_document_screen.h"

#include "db/session_hold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "goods/core/stock_documents.h"
#include "printing/screen_print.h"

namespace goods::parts {

using common::parts::Button;
using common::parts::Field;
using common::parts::Frame;
using common::parts::Label;

// The window is passed in as self because this class is no QWidget itself: self_ serves as parent
// for the widgets and as context for the connections, which Qt drops when the window is destroyed.
StockDocumentScreen::StockDocumentScreen(QWidget* self, db::Connection* conn) : self_(self), conn_(conn) {
  common::MarkDocumentWindow(self_);  // supplier returns and transfers
  // The connection came back after a loss: the lines and totals are read again as stored
  // (what the grid held was read before the loss, or not at all while it lasted).
  QObject::connect(&db::Reconnections::instance(), &db::Reconnections::resumed, self_, [this](db::Connection* c) {
    // The signal comes from one shared object and names the connection that resumed, so other
    // connections are filtered out here. A hidden window is not reloaded either.
    if (conn_ && c == conn_ && self_->isVisible()) reloadLines();
  });
}

StockDocumentScreen::~StockDocumentScreen() = default;

QVBoxLayout* StockDocumentScreen::startWindow(const QString& name, const QString& caption) {
  self_->setObjectName(name);
  self_->setWindowTitle(caption);
  common::ApplyFormStyle(self_);
  // Constructing the layout with self_ as parent also installs it as the window's layout, so this
  // runs once per window.
  return new QVBoxLayout(self_);
}

// Comes after buildStampFields, since the clock writes to Edit11. The designed size is set before
// the scaling, which starts from it.
void StockDocumentScreen::finishWindow(QSize designed) {
  common::parts::RunClock(self_, Edit11);
  self_->resize(designed);
  common::ScaleFormToScreen(self_);
}

QLineEdit* StockDocumentScreen::hiddenCodeField(const QString& name) {
  auto* e = new QLineEdit(self_);
  e->setObjectName(name);
  e->hide();
  return e;
}

// Panel2 is not made here, so the window creates it first. Qt's default Tab order follows the
// order of creation, which is why creating the fields is kept apart from laying them out in
// addStampFields.
void StockDocumentScreen::buildStampFields(QColor numberColour) {
  Edit18 = Field(Panel2, "Edit18", numberColour);
  Edit18->setReadOnly(true);
  Edit8 = Field(Panel2, "Edit8", kHeaderColour, common::FieldKind::Persian);
  Edit8->setReadOnly(true);
  Edit11 = Field(Panel2, "Edit11", kHeaderColour);
  Edit11->setReadOnly(true);
  Edit12 = Field(Panel2, "Edit12", kHeaderColour);
  Edit12->setReadOnly(true);
}

void StockDocumentScreen::buildStoredStampFields() {
  Edit25 = Field(Panel2, "Edit25", kHeaderColour, common::FieldKind::Persian);
  Edit22 = Field(Panel2, "Edit22", kHeaderColour);
  Edit16 = Field(Panel2, "Edit16", kHeaderColour);
}

// Needs both buildStampFields and buildStoredStampFields to have run, as it places the fields of
// both.
void StockDocumentScreen::addStampFields(QHBoxLayout* header, const QString& numberCaption) {
  header->addWidget(Label(Panel2, numberCaption));
  header->addWidget(Edit18);
  header->addWidget(Label(Panel2, QStringLiteral(":نام اپراتور")));
  // Each field of the new document's stamp is followed by its registered counterpart: operator
  // Edit8 and Edit25, time Edit11 and Edit22, date Edit12 and Edit16.
  for (QWidget* w : {Edit8, Edit25, Edit11, Edit22, Edit12, Edit16}) header->addWidget(w);
}

QHBoxLayout* StockDocumentScreen::buildSearchRow() {
  const common::parts::GoodsSearchRow row = common::parts::BuildGoodsSearchRow(self_, kSearchColour);
  Panel1 = row.panel;
  // The two lists are matched by position alone: Edit7 takes cod2, Edit2 takes name1, and so on.
  // All seven members have the same type, so a swapped pair would still compile and searchFilter
  // would then put the text under the wrong column.
  std::tie(Edit7, Edit2, Edit3, Edit4, Edit1, Edit6, Edit5) =
      std::tie(row.cod2, row.name1, row.form, row.doz, row.cod1, row.name3, row.name2);
  CheckBox1 = row.startInName1;
  CheckBox2 = row.startInName3;
  return row.layout;
}

// Runs after buildSearchRow, because the pause timer is connected to Edit2 at the end.
void StockDocumentScreen::buildGoodsList(QVector<common::GridColumn> columns) {
  ADOQuery1 = new db::Dataset(conn_, self_);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  DBGrid1 = new common::DBGrid(self_);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, std::move(columns));
  QObject::connect(ADOQuery1, &db::Dataset::currentChanged, self_, [this] { showCurrentGoods(); });
  // Closing the dataset is reported as well as a move to another row, because currentGoods() then
  // falls to 0 and what is shown for the item has to follow.
  QObject::connect(ADOQuery1, &db::Dataset::closed, self_, [this] { showCurrentGoods(); });

  IdleTm = new QTimer(self_);
  IdleTm->setSingleShot(true);
  IdleTm->setInterval(185);
  QObject::connect(IdleTm, &QTimer::timeout, self_, [this] { runTradeNameSearch(); });
  // Starting a running timer restarts it, so only a pause of 185 ms lets the search run: letters
  // typed at 0, 100 and 200 ms give one search at about 385 ms. The qOverload picks the start()
  // without an interval, and the signal's text is dropped.
  QObject::connect(Edit2, &QLineEdit::textChanged, IdleTm, qOverload<>(&QTimer::start));
}

// The search fields must exist when this is called. MaskEdit2 and DBGrid1 are read only when a key
// is pressed, so they may be built later.
void StockDocumentScreen::wireSearchKeys() {
  const auto always = [] { return true; };
  // The trade name and the optional code go on to the count, or when empty to the next
  // name; the form to the dose; the computer code and the dose to the count.
  common::OnEnter(Edit2, [this] { (Edit2->text().isEmpty() ? static_cast<QWidget*>(Edit6) : MaskEdit2)->setFocus(); },
                  always);
  common::OnEnter(Edit7, [this] { (Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit2) : MaskEdit2)->setFocus(); },
                  always);
  common::OnEnter(Edit3, [this] { Edit4->setFocus(); }, always);
  for (QLineEdit* e : {Edit1, Edit4}) common::OnEnter(e, [this] { MaskEdit2->setFocus(); }, always);
  // Edit7 is left out on purpose: bindKeys gives its Esc a different target.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) common::OnEsc(e, [this] { DBGrid1->setFocus(); });
}

qint64 StockDocumentScreen::currentGoods() const {
  // Without an open dataset and a current row there is no COD1 to read. The 0 returned stands for
  // "no item", and showGoodsStock treats anything not above 0 that way.
  if (!ADOQuery1->isOpen() || ADOQuery1->isEmpty() || ADOQuery1->recNo() < 0) return 0;
  return ADOQuery1->value(QStringLiteral("COD1")).toLongLong();
}

bool StockDocumentScreen::showGoodsStock(const QString& format) {
  if (currentGoods() <= 0) {
    LabelStock->clear();
    return false;
  }
  // The three texts go in with one arg() call, which replaces all markers in a single pass. With
  // the format "%1 / %2 / %3" and the texts 12, 40 and ABC the label reads "12 / 40 / ABC".
  // Chained calls could replace a marker that came in with the data.
  LabelStock->setText(format.arg(ADOQuery1->text("SUPDRU"), ADOQuery1->text("STO1"), ADOQuery1->text("PRODUC")));
  return true;
}

// Clearing a filled Edit2 emits textChanged like typing does, so it also starts IdleTm and a
// trade-name search follows after the pause.
void StockDocumentScreen::clearSearchFields() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) e->clear();
}

// MarkLineDeletion with a capital M is a separate function that marks the field, not a call to
// this method. DBEdit10 must exist, so addLineNumber comes first. The search fields are emptied on
// leaving the mode too.
void StockDocumentScreen::markLineDeletion(bool on) {
  deleting_ = on;
  MarkLineDeletion(DBEdit10, on);
  clearSearchFields();
}

// All four panels must exist by now; Panel2 and Panel4 are the window's to create. Disabling
// Panel1 also switches off F12, as bindKeys asks for its state.
void StockDocumentScreen::enableEntryRows(bool on) {
  for (QFrame* p : {Panel1, Panel2, Panel3, Panel4}) p->setEnabled(on);
}

// Creates Panel3, so it comes before addLineNumber, which puts its field in the same panel.
QHBoxLayout* StockDocumentScreen::buildLineRow() {
  Panel3 = Frame(self_, QStringLiteral("Panel3"));
  auto* h = new QHBoxLayout(Panel3);
  MaskEdit2 = Field(Panel3, "MaskEdit2", kSearchColour);
  common::parts::RefuseMinus(MaskEdit2, QStringLiteral("تعداد"));
  h->addWidget(Label(Panel3, QStringLiteral("تعداد:")));
  h->addWidget(MaskEdit2);
  return h;
}

// Kept apart from buildLineRow so that the window's own fields can be created and laid out between
// the count and the line number.
void StockDocumentScreen::addLineNumber(QHBoxLayout* line) {
  DBEdit10 = Field(Panel3, "DBEdit10", kSearchColour);
  DBEdit10->setReadOnly(true);
  line->addWidget(DBEdit10);
}

// Only sets the query and the grid; the dataset is not opened here, which is why
// askBeforeDiscarding checks isOpen() first.
void StockDocumentScreen::buildWorkLines(const QString& sql, QVector<common::GridColumn> columns) {
  ADOQuery3 = new db::Dataset(conn_, self_);
  ADOQuery3->setObjectName(QStringLiteral("ADOQuery3"));
  ADOQuery3->setSql(sql);
  DBGrid2 = new common::DBGrid(self_);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery3, std::move(columns));
}

void StockDocumentScreen::buildRemarks(QWidget* panel) {
  Memo1 = new QPlainTextEdit(panel);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Caps the box at three text lines: with a font height of 16 pixels it grows to at most 48.
  Memo1->setMaximumHeight(self_->fontMetrics().height() * 3);
  // Tab leaves the remarks, as it leaves every other field; it types no tab into them.
  Memo1->setTabChangesFocus(true);
  common::InstallField(Memo1, common::FieldKind::Persian, common::kDocumentFieldColour);
  common::OnEnter(Memo1, [this] {
    // The buttons are looked up when Enter is pressed, so the button row may be built after the
    // remarks. Button12 is asked first, and with neither button visible the focus is not moved.
    if (Button12->isVisible()) Button12->setFocus();
    else if (Button3->isVisible()) Button3->setFocus();
  }, [] { return true; });
}

StockDocumentScreen::ButtonRow StockDocumentScreen::buildButtonRow(const QString& cancelDeletion,
                                                                   bool searchBeforeBack,
                                                                   const std::array<QString, 4>& printNames) {
  Panel5 = Frame(self_, QStringLiteral("Panel5"));
  ButtonRow row;
  row.layout = new QHBoxLayout(Panel5);
  Button3 = Button(Panel5, "Button3", QStringLiteral("F1 ثبت فاکتور"));
  Button12 = Button(Panel5, "Button12", QStringLiteral("F1 ثبت ويرايش فاکتور"));
  Button7 = Button(Panel5, "Button7", QStringLiteral("F1 ثبت حذف"));
  Button6 = Button(Panel5, "Button6", QStringLiteral("F3 حذف رديف"));
  Button8 = Button(Panel5, "Button8", cancelDeletion);
  Button2 = Button(Panel5, "Button2", QStringLiteral("F9 انصراف"));
  // Each key takes its place in the row, and in the focus order, as it is made.
  auto search = [this] { Button9 = Button(Panel5, "Button9", QStringLiteral("F5 جستجو")); };
  auto back = [this] { Button14 = Button(Panel5, "Button14", QStringLiteral("F9 بازگشت")); };
  // The order chosen here must match the one used for the layout below, or Tab would jump between
  // the two keys against their visible order.
  if (searchBeforeBack) {
    search();
    back();
  } else {
    back();
    search();
  }
  const QString captions[] = {QStringLiteral("F2 چاپ فاکتور"), QStringLiteral("F2 چاپ فاکتور"), QStringLiteral("F4"),
                              QStringLiteral("F4")};
  // Indexes 0 and 1 are the F2 keys and 2 and 3 the F4 keys. Only the F4 pair is connected in this
  // method; the caller gets the F2 pair unconnected in row.prints.
  for (int i = 0; i < 4; ++i) row.prints[i] = Button(Panel5, printNames[i], captions[i]);
  for (QPushButton* b : {Button3, Button12, Button7, Button6, Button8, Button2, searchBeforeBack ? Button9 : Button14,
                         searchBeforeBack ? Button14 : Button9})
    row.layout->addWidget(b);
  for (QPushButton* b : row.prints) row.layout->addWidget(b);

  // These are pointers to virtual methods, so each click reaches the window's own override.
  const std::pair<QPushButton*, void (StockDocumentScreen::*)()> handlers[] = {
      {Button3, &StockDocumentScreen::Button3Click}, {Button12, &StockDocumentScreen::Button12Click},
      {Button7, &StockDocumentScreen::Button7Click}, {Button6, &StockDocumentScreen::Button6Click},
      {Button8, &StockDocumentScreen::Button8Click}, {Button2, &StockDocumentScreen::Button2Click},
      {Button9, &StockDocumentScreen::Button9Click}, {Button14, &StockDocumentScreen::Button14Click}};
  for (const auto& [b, handler] : handlers)
    QObject::connect(b, &QPushButton::clicked, self_, [this, handler] { (this->*handler)(); });
  // Panel38 and RadioButton5 are read at the click and not now, so buildPrintLanguages may run
  // later than this.
  for (QPushButton* b : {row.prints[2], row.prints[3]})
    QObject::connect(b, &QPushButton::clicked, self_,
                     [this] { common::parts::ShowLanguageChoice({Panel38, RadioButton5}); });
  return row;
}

QVBoxLayout* StockDocumentScreen::buildArchivePanel() {
  Panel8 = Frame(self_, QStringLiteral("Panel8"));
  // A child widget does not fill its background by default, so the controls beneath would show
  // through the overlay.
  Panel8->setAutoFillBackground(true);
  return new QVBoxLayout(Panel8);
}

common::parts::ArchiveRangeRow StockDocumentScreen::buildArchiveRange(const QString& countName) {
  const common::parts::ArchiveRangeRow range = common::parts::BuildArchiveRangeRow(
      Panel8, {goods::kEditedMark, goods::kNotEditedMark}, countName, common::kDocumentFieldColour, kHeaderColour);
  std::tie(MaskEdit37, MaskEdit38, ComboBox10) = std::tie(range.from, range.to, range.editMark);
  return range;
}

common::parts::EditInfo StockDocumentScreen::buildArchiveList(QVBoxLayout* archive, const QString& headerTable,
                                                              QVector<common::GridColumn> columns,
                                                              const std::vector<common::parts::ColumnFilter>& filters) {
  const ArchiveList list = BuildArchiveList(Panel8, archive, conn_, headerTable, std::move(columns), filters,
                                            [this] { archiveButtonsEnabled(); });
  // Panel and label are kept as members, yet the EditInfo is returned as well because wireArchive
  // takes it as an argument.
  std::tie(ADOQuery9, DBGrid3, Panel40, LabelEdited) = std::tie(list.rows, list.grid, list.edited.panel, list.edited.label);
  return list.edited;
}

common::parts::ArchiveKeys StockDocumentScreen::buildArchiveKeys(const QString& reportName,
                                                                 const QString& languageName) {
  const common::parts::ArchiveKeys keys = common::parts::BuildArchiveKeys(Panel8, reportName, languageName);
  // Matched by position, and all five are buttons, so a swap would compile and put a key on the
  // wrong action. The report and language keys have no member and reach the window only through
  // the returned struct.
  std::tie(Button10, Button13, Button15, Button11, Button44) =
      std::tie(keys.back, keys.review, keys.edit, keys.remove, keys.editInfo);
  return keys;
}

// Needs buildArchiveRange and buildArchiveKeys to have run and Edit15 to be set. With a chain of
// five fields, seven line edits are watched for changes and eight widgets are chained, the edit
// mark being the last.
void StockDocumentScreen::wireArchive(const common::parts::ArchiveKeys& keys, const common::parts::EditInfo& edited,
                                      const std::vector<QLineEdit*>& chain, std::function<void()> changed,
                                      const std::vector<QPushButton*>& ringAfter,
                                      std::function<std::optional<EditedBy>()> editedBy) {
  std::vector<QLineEdit*> typed = chain;
  typed.insert(typed.end(), {MaskEdit37, MaskEdit38});
  for (QLineEdit* e : typed) QObject::connect(e, &QLineEdit::textChanged, self_, changed);
  // The combo box has no textChanged signal, so it is connected separately and joins the list only
  // for the Enter chain.
  QObject::connect(ComboBox10, &QComboBox::currentTextChanged, self_, changed);
  std::vector<QWidget*> fields(typed.begin(), typed.end());
  fields.push_back(ComboBox10);
  common::parts::ChainFilterFields(fields, Edit15, Button10);
  std::vector<QPushButton*> ring = {Button10, Button13, Button15, Button11};
  ring.insert(ring.end(), ringAfter.begin(), ringAfter.end());
  common::parts::EscRing(ring);
  WireArchiveKeys(self_, keys, edited,
                  {[this] { Button10Click(); }, [this] { Button13Click(); }, [this] { Button15Click(); },
                   [this] { Button11Click(); }, std::move(editedBy)});
  // A child that is not hidden explicitly would appear together with the window when that is
  // shown.
  Panel8->hide();
}

// Comes after buildArchivePanel, as Panel8 is passed on. The list's radio buttons are kept for
// printArchiveList, while its panel and back key are only returned; bindKeys wants them in the
// KeyTable.
common::parts::LanguageChoice StockDocumentScreen::buildPrintLanguages(const QString& listPanel,
                                                                       const QString& listBack) {
  const PrintLanguages l = BuildPrintLanguages(self_, Panel8, listPanel, listBack);
  std::tie(Panel38, RadioButton5, RadioButton6, Button41) =
      std::tie(l.document.panel, l.document.english, l.document.persian, l.document.back);
  std::tie(RadioButton1, RadioButton2) = std::tie(l.list.english, l.list.persian);
  return l.list;
}

// Called once Panel5, Panel8 and Panel38 have been built.
void StockDocumentScreen::placeArchiveOverlays(QWidget* listLanguage) {
  PlaceOverlays(self_, Panel5, Panel8, Panel38, listLanguage);
}

// barcodeMode_ is the same state F12 reads in bindKeys to decide between the open and the back
// button.
void StockDocumentScreen::wireBarcodeSwitch(QPushButton* open, QPushButton* back, QWidget* row, QLineEdit* code) {
  WireBarcodeSwitch(self_, open, back, row, code, barcodeMode_, [this] { focusEntryStart(); });
}

// Most buttons and panels are handed over as the pointers they hold at this moment, so this
// belongs after all the build methods.
void StockDocumentScreen::bindKeys(const KeyTable& t) {
  // Esc in the optional code leaves the search row for the last shown of the line and
  // document keys.
  common::parts::EscToLastShown(Edit7, {Button6, Button2, Button3, Button12});
  keys_ = new common::FunctionKeys(self_);
  // Mode and deletion state are given as functions because plain values would stay as they were at
  // binding time, while markLineDeletion changes deleting_ later.
  BindDocumentKeys(keys_, {Panel8, Button7, Button3, Button12, Button9, Button44, Button15, Button13,
                           [this] { Button7Click(); }, [this] { Button3Click(); }, [this] { Button12Click(); },
                           [this] { Button11Click(); }, [this] { Button6Click(); }, [this] { Button9Click(); },
                           [this] { return mode_ == Mode::kEntry || mode_ == Mode::kEdit; },
                           [this] { return deleting_; }, t.f1Covers, t.f3Covers});
  keys_->bind(Qt::Key_F4,
              {{Panel8, t.listLanguageKey}, {nullptr, t.documentLanguageKeys[0]}, {nullptr, t.documentLanguageKeys[1]}});
  std::vector<common::KeyCandidate> f9 = t.f9First;
  // The order matters: the list's language panel lies over the archive, so it stands before Panel8
  // and F9 closes the choice before it leaves the archive. Cancelling the document comes last.
  f9.insert(f9.end(), {{t.listLanguage, t.listLanguageBack},
                       {Panel8, Button10},
                       {Panel38, Button41},
                       {nullptr, Button14},
                       {nullptr, Button8},
                       {nullptr, Button2}});
  keys_->bind(Qt::Key_F9, std::move(f9));
  // The table's pointers are copied into the lambda, because t is a reference that need not
  // outlive this call.
  keys_->bindAction(Qt::Key_F12, [this, open = t.barcodeOpen, back = t.barcodeBack, blocker = t.f12Blocker] {
    if (!Panel1->isEnabled() || (blocker && blocker->isVisible())) return;
    common::ClickButton(barcodeMode_ ? back : open);
  });
}

// True means the key press was used up by deletion mode, not that a row was removed. When the row
// key is 0 or less, remove is not called, but the mode is still ended through Button8Click and the
// result is still true.
bool StockDocumentScreen::deleteChosenLine(const std::function<void(qint64 rid)>& remove) {
  if (!deleting_) return false;
  const qint64 rid = ChosenWorkRow(DBGrid2, ADOQuery3);
  common::Guarded(self_, [&] {
    if (rid > 0) remove(rid);
  });
  Button8Click();
  return true;
}

void StockDocumentScreen::askBeforeDiscarding(const QString& question, std::function<void()> open) {
  // A dataset that is not open counts as holding no document, so open then runs without a
  // question. The default answer is No, so the lines are not dropped by a hasty Enter.
  if (ADOQuery3->isOpen() && !ADOQuery3->isEmpty()) {
    common::parts::AskYesNo(self_, question, common::DefaultAnswer::No, std::move(open));
    return;
  }
  open();
}

void StockDocumentScreen::askToDelete(const QString& questionName, std::function<void()> remove) {
  common::parts::AskYesNo(self_, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No,
                          std::move(remove), [this] { Edit15->setFocus(); }, questionName);
}

bool StockDocumentScreen::MayChangeOld(bool (*rule)(bool, const QString&, const QString&, const QString&),
                                       const QString& date) {
  const common::SessionState& s = common::Session();
  // Today comes before the document's date. Both are strings, so exchanging them would compile and
  // turn the rule's comparison round. The rule is a plain function pointer, so a lambda with
  // captures cannot be passed.
  return rule(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode, s.today, date);
}

// NUMEOP and OPRATO both carry the operator in Edit8. The date is that of Edit12, not the
// registered one in Edit16, so anything belonging to the registered document has to come in the
// caller's own header.
QVariantMap StockDocumentScreen::printFields() const {
  const common::SessionState& s = common::Session();
  return {{"NUMEOP", Edit8->text()},
          {"OPRATO", Edit8->text()},
          {"NBE", s.pharmacyName},
          {"TARIKG", Edit12->text()},
          {"username", s.username}};
}

void StockDocumentScreen::printDocument(const QString& table, const QString& code, QLineEdit* codeField,
                                        const QVariantMap& header) {
  // Read again first, so that the print shows the lines as stored and not an older state of the
  // grid. The header was put together by the caller before this reload.
  reloadLines();
  printing::PrintFromScreen(self_, viewer_, conn_, common::Session().userId,
                            {table, header, codeField, code, RadioButton5, RadioButton6, ADOQuery3});
}

// Unlike printDocument this reloads nothing: ADOQuery9 goes to the print with the rows it holds
// now. In both, viewer_ is null until setReportViewer has been called.
void StockDocumentScreen::printArchiveList(const QString& table, const QString& code, QLineEdit* codeField) {
  PrintArchiveList(self_, viewer_, conn_,
                   {table, code, Edit8->text(), Edit12->text(), codeField, RadioButton1, RadioButton2, ADOQuery9});
}

}  // namespace goods::parts
