// The purchase screen's stored invoices: the browser, review, correction and deletion.
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTime>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/session_hold.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/invoice_browser_panel.h"
#include "purchases/tform5.h"

using namespace purchases;

namespace {

// Takes a saved purchase invoice through browsing, review, correction and deletion on the screen
// that also enters new ones. The browser panel calls back with an invoice number; openStored loads
// it, fills the alternate header fields and sets storedMode_, which decides what the later steps
// allow. stored_ keeps the invoice as loaded: the baseline for finding unregistered changes and
// the source of the edition number sent with a correction. A correction acquires editLock_ before
// its load and releases it in backToBrowser, while a deletion acquires it once before the question
// and again after the answer.
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف مطمئن هستيد؟");
const QString kBrowserCaption = QString(146, QLatin1Char(' ')) + QStringLiteral("***  جستجوي فاکتور خريد  ***");
const QString kReviewCaption = QString(149, QLatin1Char(' ')) + QStringLiteral("***  بازبيني فاکتورخريد  ***");
const QString kEditCaption = QString(149, QLatin1Char(' ')) + QStringLiteral("***  ويرايش فاکتورخريد  ***");
const QString kNewCaption = QString(161, QLatin1Char(' ')) + QStringLiteral("***  فاکتور خريد  ***");
const QString kGoneMessage = QStringLiteral("اين فاکتور در ايستگاه ديگري حذف شده است.");

// Zero shows as an empty field and 1500 as "1500". Readers of these fields turn empty back into 0
// with value_or(0), so an untouched zero does not count as a change.
QString Amount(common::Rials r) { return r == 0 ? QString() : QString::number(r); }

}  // namespace

void TForm5::buildStored() {
  Panel8 = new InvoiceBrowserPanel(conn_, this);
  Panel8->hide();
  Panel8->OnReview = [this](qint64 n) { openStored(n, LoadMode::kReview); };
  Panel8->OnEdit = [this](qint64 n) { openStored(n, LoadMode::kEdit); };
  Panel8->OnDelete = [this](qint64 n) { askDeleteInvoice(n); };
  Panel8->OnBack = [this] { leaveBrowser(); };
  Panel8->OnReport = [this](const QString& code, printing::ReportRequest& request) { listReport(code, request); };
  editLock_ = std::make_unique<PurchaseEditLock>(*conn_);
  // The connection came back after a loss: the lines and totals are read again as stored,
  // and a correction whose hold went to another workstation meanwhile says so; the typed
  // changes stay on the screen.
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    // The signal comes from a shared object and names the connection that resumed, so another
    // connection's return, or one while this window is hidden, is ignored.
    if (c != conn_ || !isVisible()) return;
    reloadLines();
    if (const QString lost = editLock_->lostMessage(); !lost.isEmpty()) {
      // Forgotten before the message is shown, so the next reconnection does not report the same
      // loss again.
      editLock_->clearLost();
      common::ShowMessage(this, lost);
    }
  });
  // The lambda drops the signal's checked flag; connected directly, that bool would arrive as
  // addSupplier.
  connect(Button12, &QPushButton::clicked, this, [this] { reRegisterInvoice(); });
  // Leaving a correction not registered yet asks first.
  connect(Button14, &QPushButton::clicked, this, [this] {
    if (!correctionPending()) return backToBrowser();
    common::AskYesNo(this, kDropCorrectionQuestion, common::DefaultAnswer::No, [this] { backToBrowser(); });
  });
  connect(Edit12, &QLineEdit::textChanged, this, [this](const QString& t) { Panel8->setYear(t); });
}

void TForm5::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize can arrive before buildStored has made the panel, hence the null test.
  if (Panel8) Panel8->setGeometry(rect());
  placePrintPanel();
}

bool TForm5::storedKey(int key) {
  // While the browser is open it gets the key and true is returned whatever it did with it, so the
  // caller can tell the key is spent.
  if (Panel8->isVisible()) {
    Panel8->pressKey(key);
    return true;
  }
  return false;
}

// Measures the invoice's date against the screen's own date in Edit12, with the operator's job
// code and the session option. An empty result means the change may go on.
QString TForm5::storedRefusal(const QString& invoiceDate) const {
  const common::SessionState& s = common::Session();
  return ChangeRefusal(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode, Edit12->text(), invoiceDate);
}

void TForm5::openBrowser(bool emptyFilters) {
  setWindowTitle(kBrowserCaption);
  setPrintButtons(false, false);
  Panel8->setYear(Edit12->text());
  Panel8->setGeometry(rect());
  Panel8->open(emptyFilters);
}

void TForm5::closeBrowser() {
  // isHidden tells whether the panel itself was hidden; isVisible would also be false when only
  // the window around it is, and a browser left open would then be missed.
  if (Panel8->isHidden()) return;
  Panel8->hide();
  setWindowTitle(kNewCaption);
}

void TForm5::leaveBrowser() {
  Panel8->hide();
  setWindowTitle(kNewCaption);
  // The work rows go before the lines are reloaded, so the grid does not read them back. The
  // result is not tested: the screen returns to a new invoice even if this step fails.
  common::Guarded(this, [&] { DiscardInvoiceWork(*conn_, common::Session().userId); });
  clearInvoice(false);
  reloadLines();
  setPrintButtons(true, false);
  ComboBox1->setEditText(kPharmacyName);
  Edit10->setFocus();
}

// An edit must pass the date and job check and get the hold before anything is loaded; a review
// skips both. Until the load has succeeded the browser stays open and the screen's state is
// untouched.
void TForm5::openStored(qint64 number, LoadMode mode) {
  if (mode == LoadMode::kEdit) {
    const QString refusal = storedRefusal(Panel8->currentDate());
    if (!refusal.isEmpty()) {
      common::ShowMessage(this, refusal);
      return;
    }
    QString held;
    // Taken before the load, so the copy being corrected is read under the hold. A non-empty
    // answer is the text of the refusal.
    if (!common::Guarded(this, [&] { held = editLock_->tryAcquire(number); })) return;
    if (!held.isEmpty()) {
      common::ShowMessage(this, held);
      return;
    }
  }
  StoredInvoice s;
  const bool read = common::Guarded(
      this, [&] { s = LoadInvoice(*conn_, number, {common::Session().userId, Edit8->text()}, mode); });
  if (!read || !s.found) {
    // Gives back the hold an edit took above, since no correction follows. The "gone" message is
    // only for a read that worked and found no invoice.
    editLock_->release();
    if (read) common::ShowMessage(this, kGoneMessage);
    Panel8->refresh();
    return;
  }
  // From here correctionPending compares the fields with this copy, so it is stored together with
  // a cleared linesCorrected_.
  stored_ = s;
  linesCorrected_ = false;
  storedMode_ = mode == LoadMode::kEdit ? StoredMode::kEdit : StoredMode::kReview;
  Panel8->hide();
  showStoredHeader(s);
  reloadLines();
  const bool editing = storedMode_ == StoredMode::kEdit;
  setWindowTitle(editing ? kEditCaption : kReviewCaption);
  Panel2->setEnabled(editing);
  Edit26->setReadOnly(!editing);
  Edit27->setReadOnly(!editing);
  Edit58->setEnabled(editing);
  Button22->setEnabled(editing);
  Panel1->setEnabled(editing);
  Panel3->setEnabled(editing);
  Panel4->setEnabled(editing);
  for (QPushButton* b : {Button3, Button7, Button8, Button2, Button9}) b->hide();
  Button6->setVisible(editing);
  Button12->setVisible(editing);
  Button14->show();
  setPrintButtons(false, !editing);
  ComboBox1->setEditText(kPharmacyName);
  // In a review the search panel is disabled and its fields cannot take the focus, so it goes to
  // the button that leads back.
  if (editing) firstSearchField()->setFocus();
  else Button14->setFocus();
}

void TForm5::showStoredHeader(const StoredInvoice& s) {
  // The new invoice's fields are hidden but keep their text: Edit8 and Edit12 still supply the
  // current operator and date for a correction or deletion, while Edit25 and Edit16 show those of
  // the stored invoice.
  for (QLineEdit* e : {Edit10, Edit9, Edit8, Edit11, Edit12}) e->hide();
  for (QLineEdit* e : {Edit26, Edit27, Edit25, Edit22, Edit16}) e->show();
  Edit26->setText(s.reference);
  Edit27->setText(s.supplier);
  Edit25->setText(s.operatorName);
  Edit22->setText(s.time);
  Edit16->setText(s.date);
  Edit18->setText(QString::number(s.number));
  MaskEdit7->setText(Amount(s.discount));
  MaskEdit6->setText(Amount(s.levies));
  MaskEdit5->setText(Amount(s.services));
  Memo1->setPlainText(s.notes);
}

// Ends a review or an edit without asking; the question about unregistered changes belongs to the
// caller. It also runs after a successful registration.
void TForm5::backToBrowser() {
  common::Guarded(this, [&] { DiscardInvoiceWork(*conn_, common::Session().userId); });
  editLock_->release();
  // Reset before the clearing and reloading below, so supplierField() and referenceField() already
  // point at the new invoice's fields.
  storedMode_ = StoredMode::kNone;
  stored_ = {};
  for (QLineEdit* e : {Edit26, Edit27, Edit25, Edit22, Edit16}) {
    e->clear();
    e->hide();
  }
  for (QLineEdit* e : {Edit10, Edit9, Edit8, Edit11, Edit12}) e->show();
  clearInvoice(false);
  reloadLines();
  for (QPushButton* b : {Button12, Button14}) b->hide();
  setPrintButtons(false, false);
  openBrowser(true);
}

// An edit whose lines, header or amounts differ from the invoice as loaded, or whose
// count panel holds a new count not registered yet.
bool TForm5::correctionPending() const {
  if (storedMode_ != StoredMode::kEdit) return false;
  if (linesCorrected_ || (Panel61->isVisible() && !Edit286->text().trimmed().isEmpty())) return true;
  // Amounts are compared as numbers, not text: a stored discount of 0 shows as an empty field,
  // which reads as 0 and is no change.
  return Edit26->text() != stored_.reference || Edit27->text() != stored_.supplier ||
         Memo1->toPlainText() != stored_.notes || ParseAmount(MaskEdit7->text()).value_or(0) != stored_.discount ||
         ParseAmount(MaskEdit6->text()).value_or(0) != stored_.levies ||
         ParseAmount(MaskEdit5->text()).value_or(0) != stored_.services;
}

void TForm5::reRegisterInvoice(bool addSupplier) {
  // Does nothing outside an edit or while a line removal is in progress.
  if (storedMode_ != StoredMode::kEdit || removing_) return;
  // A correction is stored only under its hold: one lost with the connection is taken
  // again here, or the refusal is shown and the typed changes stay on the screen.
  if (editLock_->heldNumber() != stored_.number) {
    QString held;
    if (!common::Guarded(this, [&] { held = editLock_->tryAcquire(stored_.number); })) return;
    if (!held.isEmpty()) {
      common::ShowMessage(this, held);
      return;
    }
  }
  InvoiceCorrection e;
  e.number = stored_.number;
  // The edition read at load time, not a fresh one, so the request says which state of the invoice
  // the correction was based on.
  e.loadedEditNo = stored_.editNo;
  e.operatorId = common::Session().userId;
  e.editorName = Edit8->text();
  e.editDate = Edit12->text();
  e.editTime = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  e.reference = Edit26->text();
  e.supplier = Edit27->text();
  e.notes = Memo1->toPlainText();
  e.discount = ParseAmount(MaskEdit7->text()).value_or(0);
  e.levies = ParseAmount(MaskEdit6->text()).value_or(0);
  e.services = ParseAmount(MaskEdit5->text()).value_or(0);
  // The sum and line count as this screen last showed them, sent along with the correction rather
  // than recounted here.
  e.shownGoodsSum = shown_.goodsSum;
  e.shownLineCount = shown_.count;
  e.addSupplier = addSupplier;
  e.supplierCode = Edit58->text();
  EditResult r;
  if (!common::Guarded(this, [&] { r = ReRegisterPurchase(*conn_, e); })) return;
  if (r.status == EditStatus::kSupplierNotListed) {
    // "خير" goes back to the supplier's name, to correct it.
    common::AskYesNo(this, r.message, common::DefaultAnswer::Yes, [this] { reRegisterInvoice(true); },
                     [this] { Edit27->setFocus(); });
    return;
  }
  if (!r.done()) {
    // A refusal leaves the edit open with its lines read again, so the operator can correct and
    // retry. Other failures close the edit once the message is acknowledged.
    if (r.status == EditStatus::kRefused) {
      reloadLines();
      common::ShowMessage(this, r.message);
    } else {
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [this] { backToBrowser(); });
    }
    return;
  }
  backToBrowser();
  // Shown after the return to the browser; r is a local, so clearing stored_ does not touch the
  // note.
  if (!r.ledgerNote.isEmpty()) common::ShowMessage(this, r.ledgerNote);
}

// Checks everything that could stop the deletion before asking. The edition passed on is the one
// in the list, if it has one: with 2 listed and 3 just read, 2 is sent.
void TForm5::askDeleteInvoice(qint64 number) {
  const QString refusal = storedRefusal(Panel8->currentDate());
  if (!refusal.isEmpty()) {
    common::ShowMessage(this, refusal);
    return;
  }
  StoredInvoice s;
  QString held;
  if (!common::Guarded(this, [&] {
        s = ReadInvoice(*conn_, number);
        if (s.found) held = editLock_->tryAcquire(number);
      }))
    return;
  if (!s.found) {
    common::ShowMessage(this, kGoneMessage);
    Panel8->refresh();
    return;
  }
  // The hold was only a test of whether another holder is in the way. It is not kept while the
  // question is open; deleteInvoice acquires it again after the answer.
  editLock_->release();
  if (!held.isEmpty()) {
    common::ShowMessage(this, held);
    return;
  }
  // Enter and Esc answer "خير". The edition the list shows: an invoice registered again
  // elsewhere since is refused, not deleted unseen.
  common::AskYesNo(
      this, kDeleteQuestion, common::DefaultAnswer::No,
      [this, number, editNo = Panel8->currentEditNo().value_or(s.editNo)] { deleteInvoice(number, editNo); },
      [this] { Panel8->Edit15->setFocus(); }, QStringLiteral("Form11"));
}

void TForm5::deleteInvoice(qint64 number, int editNo) {
  InvoiceDeletion d;
  d.number = number;
  d.loadedEditNo = editNo;
  d.operatorId = common::Session().userId;
  d.operatorName = Edit8->text();
  d.date = Edit12->text();
  d.time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  EditResult r;
  const bool ok = common::Guarded(this, [&] {
    // Another holder's refusal is put into the result as kRefused, so it reaches the operator
    // through the same message as a refusal by DeletePurchase.
    if (const QString held = editLock_->tryAcquire(number); !held.isEmpty()) {
      r.status = EditStatus::kRefused;
      r.message = held;
      return;
    }
    r = DeletePurchase(*conn_, d);
  });
  // Runs on success, refusal and failure alike, so no outcome leaves the invoice held, and the
  // list is read again before any message appears.
  editLock_->release();
  Panel8->refresh();
  Panel8->Edit15->setFocus();
  if (!ok) return;
  if (!r.done()) common::ShowMessage(this, r.message);
  else if (!r.ledgerNote.isEmpty()) common::ShowMessage(this, r.ledgerNote);
}
