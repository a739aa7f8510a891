// The accounts window's ledger panel: search, entries, payments, balance, suppliers.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/text_fold.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/supplier_list.h"
#include "till/accounts/tform71.h"
#include "till/accounts/tform71_parts.h"

using accounts::BookResult;
using namespace accounts_window;

accounts::LedgerSearch TForm71::currentSearch() const {
  accounts::LedgerSearch s;
  s.partyName = Edit1->text();
  s.reference = Edit2->text();
  s.documentNumber = Edit25->text();
  s.date = Edit3->text();
  s.total = Edit4->text();
  s.debit = Edit8->text();
  s.credit = Edit9->text();
  s.status = Edit10->text();
  s.kind = ComboBox1->currentText();
  s.from = MaskEdit2->text();
  s.to = MaskEdit1->text();
  return s;
}

std::optional<accounts::LedgerRow> TForm71::currentEntry() {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return std::nullopt;
  auto entry = accounts::ReadLedgerRow(*conn_, ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong());
  if (!entry) {
    say(accounts::kEntryGoneMessage);
    reloadEntries(currentSearch(), true);
  }
  return entry;
}

void TForm71::reloadEntries(const accounts::LedgerSearch& search, bool lastCurrent) {
  common::Guarded(this, [&] {
    Open(ADOQuery1, accounts::LedgerSearchStatement(search), QStringLiteral("HESAAB"), QStringLiteral("PRIMAR"));
    // On the last entry its position is their number; a search as typed reads only the
    // rows on screen and counts the rest in the database.
    qint64 count = 0;
    if (lastCurrent && ADOQuery1->last()) count = ADOQuery1->recNo() + 1;
    else if (!lastCurrent) count = accounts::CountEntries(*conn_, search);
    Edit11->setText(QString::number(count));
  });
  setMode(mode_);
}

void TForm71::search() {
  if (searching_) return;
  // An edit or a payment uses the fields and keeps the list as it is.
  if (mode_ != Mode::kBrowse && mode_ != Mode::kNewEntry) return;
  reloadEntries(currentSearch(), false);
}

void TForm71::showAllLastCurrent() {
  if (mode_ != Mode::kBrowse && mode_ != Mode::kNewEntry) return;
  reloadEntries(currentSearch(), true);
}

void TForm71::reloadKeeping(qint64 entryKey) {
  reloadEntries(currentSearch(), true);
  common::Guarded(this, [&] {
    const int col = ADOQuery1->fieldIndex(QStringLiteral("PRIMAR"));
    const int n = ADOQuery1->recordCount();
    for (int r = 0; r < n; ++r)
      if (ADOQuery1->valueAt(r, col).toLongLong() == entryKey) {
        ADOQuery1->moveTo(r);
        break;
      }
  });
}

void TForm71::reloadPayments() {
  storeDescription(false);
  common::Guarded(this, [&] {
    const qint64 key = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 ? ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong() : 0;
    Open(ADOQuery2, accounts::PaymentsStatement(key), QStringLiteral("HESSA1"), QStringLiteral("RID"));
    ADOQuery2->last();
  });
}

void TForm71::openFromMainWindow() {
  setMode(Mode::kBrowse);
  Panel6->hide();
  Panel12->hide();
  showAllLastCurrent();
  showMaximized();  // like the other back-office screens: the lists get the whole screen
  raise();
  activateWindow();
  MaskEdit2->setFocus(Qt::OtherFocusReason);
  // The supplier picker left open when the window was last left closes as its «بستن»
  // closes it: nothing typed there is dropped unasked.
  closeSupplierPicker([this] { MaskEdit2->setFocus(Qt::OtherFocusReason); });
}

void TForm71::setMode(Mode m) {
  storeDescription(true);
  mode_ = m;
  const bool browse = m == Mode::kBrowse;
  const bool hasRows = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  const bool balance = m == Mode::kBalance;
  for (QPushButton* b : {Button14, Button3, Button17, Button2, Button10, Button20, Button1})
    b->setVisible(browse || balance);
  Button16->setVisible(m == Mode::kNewEntry);
  Button15->setVisible(m == Mode::kNewEntry);
  Button4->setVisible(m == Mode::kEdit);
  Button13->setVisible(m == Mode::kEdit);
  Button18->setVisible(m == Mode::kDelete);
  Button19->setVisible(m == Mode::kDelete);
  Button5->setVisible(m == Mode::kPayment);
  Button6->setVisible(m == Mode::kPayment);
  Button12->setVisible(m == Mode::kPaymentDeletion);
  Button11->setVisible(m == Mode::kPaymentDeletion);
  Panel2->setVisible(balance);
  Button14->setEnabled(browse);
  for (QPushButton* b : {Button3, Button17, Button2, Button10, Button20}) b->setEnabled(browse && hasRows);
  Button1->setEnabled(browse);

  const bool searchable = browse || m == Mode::kNewEntry;
  for (QLineEdit* e : {Edit1, Edit2, Edit25, Edit3, Edit4, Edit8, Edit9, Edit10}) e->setEnabled(searchable);
  showEntryColumns();
  ComboBox1->setEnabled(searchable);
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit2), static_cast<QWidget*>(MaskEdit1), static_cast<QWidget*>(Button8)})
    w->setEnabled(browse);
  Button22->setEnabled(searchable);  // a new entry takes its supplier from the list too
  for (QComboBox* b : dateBoxes) b->setEnabled(browse);
  DBGrid1->setEnabled(browse);
  DBGrid2->setEnabled(browse);
  const bool paying = m == Mode::kPayment;
  for (QWidget* w : {static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Memo1)})
    w->setVisible(paying);
  for (QComboBox* b : dueBoxes) b->setVisible(paying);
  for (QLabel* l : paymentLabels_) l->setVisible(paying);
  Edit5->setReadOnly(!paying);
  Edit6->setReadOnly(!paying);
  Edit7->setVisible(false);  // under its lists while a payment is entered, with them otherwise
  DBMemo1->setVisible(!paying);
  DBMemo1->setEnabled(browse || m == Mode::kEdit);
}

// Each bound field lies over its search field.  An edit shows the four texts it may
// change, writable, except the number of an entry that a purchase or a return appended;
// a payment shows the entry's texts and amounts read-only.
void TForm71::showEntryColumns() {
  const bool editing = mode_ == Mode::kEdit;
  const bool paying = mode_ == Mode::kPayment;
  const std::pair<common::DBEdit*, QLineEdit*> twins[] = {{DBEdit1, Edit1}, {DBEdit2, Edit2}, {DBEdit26, Edit25},
                                                          {DBEdit3, Edit3}, {DBEdit4, Edit4}, {DBEdit8, Edit8},
                                                          {DBEdit9, Edit9}, {DBEdit10, Edit10}};
  for (const auto& [bound, search] : twins) {
    const bool inEdit = bound == DBEdit1 || bound == DBEdit2 || bound == DBEdit26 || bound == DBEdit3;
    const bool shown = (editing && inEdit) || (paying && bound != DBEdit26);
    bound->setVisible(shown);
    search->setVisible(!shown);
    bound->setReadOnly(!editing);
  }
  if (editing && !(editing_ && editing_->typedOnWindow)) DBEdit26->setReadOnly(true);
}

// The bound fields show the entry as read when the edit or the payment began, so an edit
// starts from the stored texts even when the list was read earlier.
static void ShowEntry(const TForm71& w, const accounts::LedgerRow& e) {
  w.DBEdit1->setText(e.partyName);
  w.DBEdit2->setText(e.reference);
  w.DBEdit26->setText(QString::number(e.documentNumber));
  w.DBEdit3->setText(e.date);
  w.DBEdit4->setText(QString::number(e.total));
  w.DBEdit8->setText(QString::number(e.debit));
  w.DBEdit9->setText(QString::number(e.credit));
  w.DBEdit10->setText(e.status);
}

void TForm71::resetDateRange() {
  searching_ = true;
  for (QComboBox* b : dateBoxes) b->setCurrentIndex(0);
  MaskEdit2->clear();
  MaskEdit1->clear();
  searching_ = false;
  showAllLastCurrent();
}

void TForm71::clearEntryFields() {
  clearSearchTexts();
  searching_ = true;
  ComboBox1->setCurrentIndex(0);
  searching_ = false;
}

// The typed search fields, without reading the list: the caller reads it once.
void TForm71::clearSearchTexts() {
  searching_ = true;
  for (QLineEdit* e : {Edit1, Edit2, Edit25, Edit3, Edit4, Edit8, Edit9, Edit10}) e->clear();
  searching_ = false;
}

void TForm71::enterNewEntry() {
  if (mode_ != Mode::kBrowse) return;
  setMode(Mode::kNewEntry);
  ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm71::registerNewEntry(bool addSupplier) {
  if (mode_ != Mode::kNewEntry) return;
  accounts::TypedEntry e{ComboBox1->currentText(), Edit1->text(), Edit2->text(), Edit25->text(), Edit3->text(),
                         Edit4->text(), clock ? clock() : QString(), addSupplier};
  common::Guarded(this, [&] {
    const BookResult r = accounts::AddTypedEntry(*conn_, e);
    if (r.status == BookResult::kSupplierNotListed) {
      askToAddSupplier(r.message, Edit1, [this] { registerNewEntry(true); });
      return;
    }
    if (!r.ok()) {
      QWidget* focus = ComboBox1;
      if (r.message.contains(QStringLiteral("تاريخ"))) focus = Edit3;
      else if (r.message.contains(QStringLiteral("قيمت"))) focus = Edit4;
      else if (r.message.contains(QStringLiteral("مرجع"))) focus = Edit2;
      else if (r.message.contains(QStringLiteral("فروشنده"))) focus = Edit1;
      else if (r.message.contains(QStringLiteral("شماره فاکتور"))) focus = Edit25;
      say(r.message, focus);
      return;
    }
    clearEntryFields();
    setMode(Mode::kBrowse);
    reloadKeeping(r.key);
    Edit1->setFocus(Qt::OtherFocusReason);
  });
}

// A purchase's or return's party the supplier list does not hold: "بله" adds it and
// registers; "خير" goes back to the party's field, to correct it.
void TForm71::askToAddSupplier(const QString& question, QWidget* partyField, std::function<void()> add) {
  lastMessage_ = question;
  common::AskYesNo(this, question, common::DefaultAnswer::Yes, std::move(add),
                   [partyField] { partyField->setFocus(Qt::OtherFocusReason); });
}

void TForm71::enterEdit() {
  if (mode_ != Mode::kBrowse) return;
  common::Guarded(this, [&] {
    editing_ = currentEntry();
    if (!editing_) return;
    setMode(Mode::kEdit);
    ShowEntry(*this, *editing_);
    DBEdit1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm71::registerEdit(bool addSupplier) {
  if (mode_ != Mode::kEdit || !editing_) return;
  common::Guarded(this, [&] {
    const BookResult r = accounts::ChangeEntry(
        *conn_, *editing_, {DBEdit1->text(), DBEdit2->text(), DBEdit26->text(), DBEdit3->text(), addSupplier});
    if (r.status == BookResult::kSupplierNotListed) {
      askToAddSupplier(r.message, DBEdit1, [this] { registerEdit(true); });
      return;
    }
    if (r.status == BookResult::kBadInput) {
      QWidget* focus = r.message.contains(QStringLiteral("تاريخ")) ? DBEdit3
                       : r.message.contains(QStringLiteral("شماره فاکتور")) && !r.message.contains(QStringLiteral("مرجع"))
                           ? DBEdit26
                           : DBEdit1;
      say(r.message, focus);
      return;
    }
    if (r.status == BookResult::kChangedElsewhere) {
      // A text changed here was changed or the entry removed elsewhere: what was typed
      // stays, to be looked at again or dropped.
      say(r.message, DBEdit1);
      return;
    }
    const qint64 key = editing_->key;
    if (!r.ok()) say(r.message);
    setMode(Mode::kBrowse);
    reloadKeeping(key);
  });
}

void TForm71::enterDelete() {
  if (mode_ != Mode::kBrowse || !ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return;
  common::Guarded(this, [&] {
    // The entry as the list shows it is what the deletion removes, and only while the
    // entry still holds it: a change made elsewhere since the list was read refuses it.
    const db::RowValues listed = ADOQuery1->currentValues();
    editing_ = currentEntry();
    if (!editing_) return;
    entryToDelete_ = listed;
    setMode(Mode::kDelete);
  });
}

void TForm71::confirmDelete() {
  if (mode_ != Mode::kDelete || !editing_) return;
  common::Guarded(this, [&] {
    const BookResult r = accounts::RemoveEntry(*conn_, entryToDelete_);
    if (r.status == BookResult::kHasPayments) {
      say(r.message);  // stays in the confirmation until F9
      return;
    }
    const int row = ADOQuery1->recNo();
    setMode(Mode::kBrowse);
    if (r.status == BookResult::kChangedElsewhere) {
      // The list stays as the operator saw it until the refusal is read, then shows the
      // entry as it is now.
      const qint64 key = editing_->key;
      say(r.message, nullptr, [this, key] { reloadKeeping(key); });
      return;
    }
    if (!r.ok()) say(r.message);
    search();
    // The deleted entry's neighbour is current: the next one, or the one before the last.
    const int n = ADOQuery1->isOpen() ? ADOQuery1->recordCount() : 0;
    if (n > 0 && row >= 0) ADOQuery1->moveTo(std::min(row, n - 1));
  });
}

void TForm71::enterPayment() {
  if (mode_ != Mode::kBrowse) return;
  common::Guarded(this, [&] {
    editing_ = currentEntry();
    if (!editing_) return;
    Edit5->clear();
    Edit6->clear();
    Edit7->clear();
    Memo1->clear();
    for (QComboBox* b : dueBoxes) b->setCurrentIndex(0);
    setMode(Mode::kPayment);
    ShowEntry(*this, *editing_);
    Edit5->setFocus(Qt::OtherFocusReason);
  });
}

void TForm71::registerPayment() {
  if (mode_ != Mode::kPayment || !editing_) return;
  // The field being left does what leaving it does before the values are read.
  leavePaymentField(QApplication::focusWidget());
  accounts::PaymentDraft draft;
  BookResult r = accounts::ParsePaymentAmounts(Edit5->text(), Edit6->text(), &draft);
  if (!r.ok()) {
    say(r.message, r.message.contains(QStringLiteral("غير")) ? Edit6 : Edit5);
    return;
  }
  draft.dueDate = Edit7->text();
  draft.description = Memo1->toPlainText();
  common::Guarded(this, [&] {
    r = accounts::RecordPayment(*conn_, editing_->key, draft);
    if (r.status == BookResult::kBadInput) {
      say(r.message, r.message.contains(QStringLiteral("موعد")) ? static_cast<QWidget*>(dueBoxes[0]) : Edit5);
      return;
    }
    const qint64 key = editing_->key;
    if (!r.ok()) say(r.message);
    setMode(Mode::kBrowse);
    clearSearchTexts();  // a payment ends with the typed search emptied; type and range stay
    reloadKeeping(key);
  });
}

// The proposed due date: today, once the non-cash amount is passed, unless a whole date
// is chosen already.
void TForm71::presetDueDate() {
  if (!Edit7->text().isEmpty()) return;
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  SetBoxes(dueBoxes, today);
  Edit7->setText(Composed(dueBoxes));
}

void TForm71::leavePaymentField(QWidget* field) {
  if (mode_ != Mode::kPayment) return;
  if (field == Edit6) presetDueDate();
  for (QComboBox* b : dueBoxes)
    if (field == b) Edit7->setText(Composed(dueBoxes));
}

void TForm71::enterPaymentDeletion() {
  if (mode_ != Mode::kBrowse) return;
  if (!ADOQuery2->isOpen() || ADOQuery2->recNo() < 0) {
    say(QStringLiteral("براي اين فاکتور پرداختي ثبت نشده است."));
    return;
  }
  common::Guarded(this, [&] {
    editing_ = currentEntry();
    if (!editing_) return;
    paymentToDelete_ = ADOQuery2->value(QStringLiteral("RID")).toLongLong();
    // The list shows the chosen payment alone until it is deleted or the deletion left.
    Open(ADOQuery2, accounts::PaymentStatement(paymentToDelete_), QStringLiteral("HESSA1"), QStringLiteral("RID"));
    if (!ADOQuery2->first()) {  // deleted elsewhere since the list was read
      say(accounts::kPaymentGoneMessage);
      reloadPayments();
      return;
    }
    // The payment as shown alone: deleted only while it still holds that.
    paymentShown_ = ADOQuery2->currentValues();
    setMode(Mode::kPaymentDeletion);
  });
}

void TForm71::confirmPaymentDeletion() {
  if (mode_ != Mode::kPaymentDeletion) return;
  common::Guarded(this, [&] {
    const BookResult r = accounts::DeletePayment(*conn_, paymentToDelete_, paymentShown_);
    if (r.status == BookResult::kChequeCashed) {
      say(r.message);
      return;
    }
    setMode(Mode::kBrowse);
    const qint64 key = editing_ ? editing_->key : 0;
    if (r.status == BookResult::kChangedElsewhere) {
      // Read again once the refusal is read: until then the payment stays as shown.
      say(r.message, nullptr, [this, key] { reloadKeeping(key); });
      return;
    }
    if (!r.ok()) say(r.message);
    reloadKeeping(key);
  });
}

void TForm71::backToBrowse() {
  const bool balance = mode_ == Mode::kBalance;
  qint64 key = editing_ ? editing_->key : 0;
  if (balance) {
    for (QLineEdit* e : {Edit14, Edit15, Edit21, Edit16}) e->clear();
    // The balance's list was read whole for the strip: browsing pages it again.
    if (ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0) key = ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong();
  }
  if (mode_ == Mode::kPayment) clearSearchTexts();
  setMode(Mode::kBrowse);
  if (key) reloadKeeping(key);
  else search();
}

void TForm71::showBalance() {
  if (mode_ != Mode::kBrowse) return;
  common::Guarded(this, [&] {
    // One read, made now: the list is read whole, and the balance is summed from the
    // rows it shows, so that the strip, the grid and the print (F2) never disagree
    // whatever another workstation changes meanwhile.  Leaving the strip reads the list
    // again as it is browsed.
    const qint64 key =
        ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 ? ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong() : 0;
    Open(ADOQuery1, accounts::LedgerSearchStatement(currentSearch()), QString(), QString());
    balance_ = accounts::ListBalance(*ADOQuery1);
    const int col = ADOQuery1->fieldIndex(QStringLiteral("PRIMAR"));
    for (int r = 0; key && r < ADOQuery1->recordCount(); ++r)
      if (ADOQuery1->valueAt(r, col).toLongLong() == key) {
        ADOQuery1->moveTo(r);
        break;
      }
    Edit11->setText(QString::number(balance_.count));
    // Entries stored before the books' bound may add past what a sum holds: the list
    // stays, its sums say nothing, and the operator is told why.
    for (const auto& [e, amount] : {std::pair{Edit14, balance_.debit}, std::pair{Edit15, balance_.credit},
                                    std::pair{Edit21, balance_.amount}})
      e->setText(balance_.fits ? common::FormatRials(amount) : QStringLiteral("-"));
    Edit16->setText(balance_.side);
    setMode(Mode::kBalance);
    if (!balance_.fits) say(accounts::kBalanceTooLargeMessage);
  });
}

void TForm71::printBalance() {
  if (mode_ != Mode::kBalance) return;
  if (MaskEdit2->text().trimmed().isEmpty() || MaskEdit1->text().trimmed().isEmpty()) {
    // Without its range there is nothing to print: the balance closes, and the operator is
    // told why instead of seeing it close in silence.
    backToBrowse();
    dateBoxes[0]->setFocus(Qt::OtherFocusReason);
    common::ShowMessage(this, QStringLiteral("گزارش مانده بازه تاريخ مي‌خواهد: «از تاريخ» و «تا تاريخ» را وارد کنيد؛ چيزي چاپ نشد."),
                        QStringLiteral("ادامه"), [this] { dateBoxes[0]->setFocus(Qt::OtherFocusReason); });
    return;
  }
  if (!viewer_) return;
  if (!balance_.fits) {
    say(accounts::kBalanceTooLargeMessage);
    return;
  }
  const common::SessionState& s = common::Session();
  printing::ReportRequest req;
  req.code(QStringLiteral("Form71.Edit22"), QStringLiteral("K"));
  req.data(QStringLiteral("Form71.ADOQuery1"), ADOQuery1);
  req.header(QStringLiteral("HPRIN1"), {{"TARIK1", MaskEdit2->text().trimmed()},
                                        {"TARIK2", MaskEdit1->text().trimmed()},
                                        {"TARIKG", s.today},
                                        {"NBE", s.pharmacyName},
                                        {"OPRATO", s.operatorName},
                                        {"BESTAN", balance_.credit},
                                        {"BEDHKR", balance_.debit},
                                        {"MANDH", balance_.amount},
                                        {"TASHKI", balance_.side}});
  req.owner(s.userId);
  req.connection(conn_);
  common::Guarded(this, [&] { viewer_->showReport(req); });
}

void TForm71::backToMain() {
  if (mode_ != Mode::kBrowse) return;
  // Left with the supplier picker open: a supplier typed there is settled first.
  if (!Panel3->isHidden()) return closeSupplierPicker([this] { backToMain(); });
  searching_ = true;
  clearEntryFields();
  MaskEdit2->clear();
  MaskEdit1->clear();
  searching_ = false;
  hide();
  if (OnBackToMain) OnBackToMain();
}

// --- Supplier picker ---

void TForm71::buildSupplierPicker() {
  Panel3 = new QWidget(Panel1);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Edit26 = Field(Panel3, QStringLiteral("Edit26"), QColor(), common::FieldKind::Persian);
  Edit26->setPlaceholderText(QStringLiteral("نام فروشنده"));
  SupplierCode = Field(Panel3, QStringLiteral("SupplierCode"), QColor(), common::FieldKind::Latin);
  SupplierCode->setPlaceholderText(QStringLiteral("کد"));
  // The name and code stop where the supplier list stops them.
  Edit26->setMaxLength(accounts::kSupplierNameLength);
  SupplierCode->setMaxLength(accounts::kSupplierCodeLength);
  DBGrid3 = new common::DBGrid(Panel3);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  DBGrid3->setDataSource(ADOQuery3, {{"COD", QStringLiteral("کد")}, {"FROSHA", QStringLiteral("نام فروشنده")}});
  DBGrid3->installEventFilter(this);
  // The supplier list's navigator: its moves only while no supplier is being typed.
  std::vector<common::NavigatorButton> nav = common::MoveButtons(
      this, QStringLiteral("Nav"), ADOQuery3, [this] { return supplierState_ == SupplierState::kBrowse; });
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      QStringLiteral("Nav"), {.insert = {[this] { insertSupplier(); }, QStringLiteral("فروشنده جديد (Insert)")},
                              .remove = {[this] { removeSupplier(); }, QStringLiteral("حذف فروشنده (Ctrl+Delete)")},
                              .edit = {[this] { editSupplier(); }, QStringLiteral("اصلاح فروشنده (F2)")},
                              .post = {[this] { postSupplier(); }, QStringLiteral("ثبت")},
                              .cancel = {[this] { cancelSupplier(); }, QStringLiteral("انصراف (Esc)")},
                              .refresh = {[this] { settleSupplier([this] { cancelSupplier(); }); },
                                          QStringLiteral("خواندن دوباره")}});
  nav.insert(nav.end(), edits.begin(), edits.end());
  DBNavigator1 = common::NavigatorBar(Panel3, "DBNavigator1", nav);
  for (auto [field, name] : {std::pair{&NavFirst, "NavFirst"}, {&NavPrior, "NavPrior"}, {&NavNext, "NavNext"},
                             {&NavLast, "NavLast"}, {&NavInsert, "NavInsert"}, {&NavDelete, "NavDelete"},
                             {&NavEdit, "NavEdit"}, {&NavPost, "NavPost"}, {&NavCancel, "NavCancel"},
                             {&NavRefresh, "NavRefresh"}})
    *field = common::NavigatorBarButton(DBNavigator1, QLatin1String(name));
  NavClose = UnfocusedButton(Panel3, QStringLiteral("NavClose"), QStringLiteral("بستن"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("نام:"), Panel3));
  row->addWidget(Edit26, 2);
  row->addWidget(new QLabel(QStringLiteral("کد:"), Panel3));
  row->addWidget(SupplierCode, 1);
  row->addWidget(DBNavigator1);
  row->addWidget(NavClose);
  auto* box = new QVBoxLayout(Panel3);
  box->setContentsMargins(0, 0, 0, 0);
  box->addLayout(row);
  box->addWidget(DBGrid3);
  pickerSlot_->addWidget(Panel3);
  Panel3->hide();

  // The filter: names holding the text anywhere.  While a supplier is typed the list stays.
  connect(Edit26, &QLineEdit::textChanged, this, [this] {
    if (supplierState_ == SupplierState::kBrowse) loadSuppliers(0);
  });
  common::OnEnter(Edit26, [this] {
    if (supplierState_ != SupplierState::kBrowse) postSupplier();
    else if (!Edit26->text().isEmpty()) DBGrid3->setFocus();
  }, [] { return true; });
  common::OnEnter(SupplierCode, [this] { Edit26->setFocus(); }, [] { return true; });
  for (QWidget* w : {static_cast<QWidget*>(Edit26), static_cast<QWidget*>(SupplierCode), static_cast<QWidget*>(DBGrid3)})
    common::OnEsc(w, [this] {
      if (supplierState_ != SupplierState::kBrowse) cancelSupplier();
    });
  common::OnEnter(DBGrid3, [this] { pickSupplier(); }, [] { return true; });
  connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] { pickSupplier(); });
  connect(NavClose, &QPushButton::clicked, this, [this] { closeSupplierPicker([this] { Edit1->setFocus(); }); });
}

void TForm71::loadSuppliers(qint64 keepKey) {
  common::Guarded(this, [&] {
    const QString filter = supplierState_ == SupplierState::kBrowse ? Edit26->text().trimmed() : QString();
    // A supplier's name typed on either keyboard finds it (db/text_fold.h).
    const db::FoldedCondition named =
        db::FoldedContains(conn_->dialect(), QStringLiteral("\"FROSHA\""), filter, QStringLiteral(":p"));
    Open(ADOQuery3,
         {QStringLiteral("SELECT * FROM \"FROSHA\" WHERE %1 ORDER BY \"COD\", \"RID\"").arg(named.sql),
          {{named.names[0], named.values[0]}}},
         QStringLiteral("FROSHA"), QStringLiteral("RID"));
    if (!keepKey) return;
    const int col = ADOQuery3->fieldIndex(QStringLiteral("RID"));
    const int n = ADOQuery3->recordCount();
    for (int r = 0; r < n; ++r)
      if (ADOQuery3->valueAt(r, col).toLongLong() == keepKey) {
        ADOQuery3->moveTo(r);
        break;
      }
  });
}

void TForm71::openSupplierPicker() {
  if (mode_ != Mode::kBrowse && mode_ != Mode::kNewEntry) return;
  supplierState_ = SupplierState::kBrowse;
  Panel3->show();
  DBGrid1->hide();
  searching_ = true;  // the filter field emptied reads the list once, below
  Edit26->clear();
  SupplierCode->clear();
  searching_ = false;
  loadSuppliers(0);
  Edit26->setFocus(Qt::OtherFocusReason);
}

void TForm71::pickSupplier() {
  if (supplierState_ != SupplierState::kBrowse) {
    postSupplier();
    return;
  }
  if (!ADOQuery3->isOpen() || ADOQuery3->recNo() < 0) return;
  const QString name = ADOQuery3->text(QStringLiteral("FROSHA"));
  Panel3->hide();
  DBGrid1->show();
  Edit1->setText(name);
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm71::insertSupplier() {
  if (supplierState_ != SupplierState::kBrowse) return;
  supplierState_ = SupplierState::kInsert;
  supplierRead_.reset();
  SupplierCode->clear();
  Edit26->clear();
  SupplierCode->setFocus(Qt::OtherFocusReason);
}

void TForm71::editSupplier() {
  if (supplierState_ != SupplierState::kBrowse || !ADOQuery3->isOpen() || ADOQuery3->recNo() < 0) return;
  supplierRead_ = accounts::Supplier{ADOQuery3->value(QStringLiteral("RID")).toLongLong(),
                                     ADOQuery3->text(QStringLiteral("COD")), ADOQuery3->text(QStringLiteral("FROSHA"))};
  supplierState_ = SupplierState::kEdit;
  SupplierCode->setText(supplierRead_->code);
  Edit26->setText(supplierRead_->name);
  Edit26->setFocus(Qt::OtherFocusReason);
  Edit26->selectAll();
}

void TForm71::postSupplier() {
  if (supplierState_ == SupplierState::kBrowse) return;
  accounts::SupplierEdit r = accounts::SupplierEdit::kDone;
  qint64 key = supplierRead_ ? supplierRead_->key : 0;
  if (!common::Guarded(this, [&] {
        r = supplierState_ == SupplierState::kEdit && supplierRead_
                ? accounts::ChangeSupplier(*conn_, *supplierRead_, SupplierCode->text(), Edit26->text())
                : accounts::AddSupplier(*conn_, SupplierCode->text(), Edit26->text(), &key);
      }))
    return;
  if (r != accounts::SupplierEdit::kDone) {
    // The typed supplier stays to be corrected, or dropped with Esc (which reads the list).
    supplierRefused_ = r == accounts::SupplierEdit::kChangedElsewhere;
    say(accounts::SupplierEditMessage(r), Edit26);
    return;
  }
  supplierState_ = SupplierState::kBrowse;
  supplierRefused_ = false;
  supplierRead_.reset();
  searching_ = true;
  SupplierCode->clear();
  Edit26->clear();
  searching_ = false;
  loadSuppliers(key);
  DBGrid3->setFocus(Qt::OtherFocusReason);
}

void TForm71::settleSupplier(const std::function<void()>& then) {
  if (supplierState_ == SupplierState::kBrowse) return then();
  if (!supplierRefused_) {
    postSupplier();
    if (supplierState_ == SupplierState::kBrowse) then();
    return;
  }
  common::AskToDropRefusedRow(this, [this, then] {
    cancelSupplier();
    then();
  });
}

void TForm71::closeSupplierPicker(const std::function<void()>& then) {
  if (Panel3->isHidden()) return then();
  // A new supplier with nothing typed holds nothing to store or to ask about.
  if (supplierState_ == SupplierState::kInsert && Edit26->text().trimmed().isEmpty() &&
      SupplierCode->text().trimmed().isEmpty())
    cancelSupplier();
  // A supplier still being typed is stored as by its post; a refused one is dropped only
  // after the operator's "بله".
  settleSupplier([this, then] {
    Panel3->hide();
    DBGrid1->show();
    then();
  });
}

void TForm71::cancelSupplier() {
  const qint64 key = supplierRead_ ? supplierRead_->key
                     : ADOQuery3->isOpen() && ADOQuery3->recNo() >= 0 ? ADOQuery3->value(QStringLiteral("RID")).toLongLong()
                                                                      : 0;
  const bool wasTyping = supplierState_ != SupplierState::kBrowse;
  supplierState_ = SupplierState::kBrowse;
  supplierRefused_ = false;
  supplierRead_.reset();
  if (wasTyping) {
    searching_ = true;
    SupplierCode->clear();
    Edit26->clear();
    searching_ = false;
  }
  loadSuppliers(key);
  DBGrid3->setFocus(Qt::OtherFocusReason);
}

void TForm71::removeSupplier() {
  if (supplierState_ != SupplierState::kBrowse || !ADOQuery3->isOpen() || ADOQuery3->recNo() < 0) return;
  const accounts::Supplier read{ADOQuery3->value(QStringLiteral("RID")).toLongLong(), ADOQuery3->text(QStringLiteral("COD")),
                                ADOQuery3->text(QStringLiteral("FROSHA"))};
  const common::MessageWindow* ask =
      accounts::AskToRemoveSupplier(this, *conn_, read, [this](accounts::SupplierEdit r, const QString& message) {
    loadSuppliers(0);
    DBGrid3->setFocus(Qt::OtherFocusReason);
    if (r != accounts::SupplierEdit::kDone) say(message);
  });
  lastMessage_ = ask->Label1->text();
}

bool TForm71::eventFilter(QObject* watched, QEvent* event) {
  // The supplier list's navigator from the keys: Insert adds, F2 changes, Ctrl+Delete
  // removes.
  if (watched == DBGrid3 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Insert) return insertSupplier(), true;
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return removeSupplier(), true;
  }
  // Leaving the non-cash amount proposes today as the due date and goes on to its month,
  // when it is left from the keys; a click elsewhere keeps the focus where it went.
  if (watched == Edit6 && event->type() == QEvent::FocusOut && mode_ == Mode::kPayment) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
      leavePaymentField(Edit6);
      if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)
        QTimer::singleShot(0, this, [this] {
          if (mode_ == Mode::kPayment) dueBoxes[1]->setFocus(Qt::TabFocusReason);
        });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- Keys ---

void TForm71::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  auto shown = [this](QWidget* w) { return w->isVisibleTo(this); };
  auto click = [](QPushButton* b) { common::ClickButton(b); };
  auto firstVisible = [this, click](std::initializer_list<QPushButton*> buttons) {
    for (QPushButton* b : buttons)
      if (b->isVisibleTo(this)) {
        click(b);
        return;
      }
  };
  keys_->bindAction(Qt::Key_F9, [=, this] {
    if (shown(Panel12)) click(Button31);
    else if (shown(Panel6)) click(Button23);
    else if (shown(Panel2)) click(Button7);
    else if (shown(Panel3)) click(NavClose);
    else firstVisible({Button6, Button11, Button13, Button15, Button19, Button1});
  });
  keys_->bindAction(Qt::Key_F1, [=, this] {
    if (shown(Panel12)) click(Button30);
    else if (shown(Panel6)) click(Button26);
    else firstVisible({Button5, Button12, Button16, Button4, Button18});
  });
  auto ledger = [=, this](QPushButton* b) {
    if (b->isEnabled() && b->isVisibleTo(this) && !shown(Panel2)) click(b);
  };
  keys_->bindAction(Qt::Key_F2, [=, this] {
    if (shown(Panel12)) return;
    if (shown(Panel2)) click(Button21);
    else if (shown(Panel6)) click(Button25);
    else if (shown(Panel3)) editSupplier();
  });
  keys_->bindAction(Qt::Key_F3, [=, this] {
    if (shown(Panel12)) return;
    if (shown(Panel6)) click(Button29);
    else ledger(Button10);
  });
  keys_->bindAction(Qt::Key_F4, [=, this] {
    if (shown(Panel12)) return;
    if (shown(Panel6)) click(Button24);
    else ledger(Button2);
  });
  keys_->bindAction(Qt::Key_F5, [=, this] {
    if (shown(Panel12)) return;
    if (shown(Panel6)) {
      if (Button27->isEnabled()) click(Button27);
    } else {
      ledger(Button20);
    }
  });
  keys_->bindAction(Qt::Key_F6, [=, this] { if (!shown(Panel12)) ledger(Button17); });
  keys_->bindAction(Qt::Key_F7, [=, this] { if (!shown(Panel12)) ledger(Button3); });
  keys_->bindAction(Qt::Key_F8, [=, this] { if (!shown(Panel12)) ledger(Button14); });
  keys_->bindAction(Qt::Key_F10, [=, this] { if (!shown(Panel12)) click(Button22); });
  keys_->bindAction(Qt::Key_F11, [=, this] { if (!shown(Panel12) && mode_ == Mode::kBrowse) click(Button8); });
  keys_->bindAction(Qt::Key_F12, [=, this] { if (!shown(Panel12) && !shown(Panel6)) click(Button9); });
}
