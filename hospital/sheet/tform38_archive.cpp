// The screen's road through the archive of registered sheets: the archive opened from the
// sheet (F5) and left again (F9), a sheet reviewed (F8), loaded for an edit (F7) and
// registered again (F1), the way back to the archive (F9), and a sheet deleted (F3).
#include <QApplication>
#include <QPointer>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "goods/core/document_edit_hold.h"
#include "goods/core/stock_documents.h"
#include "hospital/admission/core/stays.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/sheet/core/locations.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "db/session_hold.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/stored_header.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/totals_panel.h"

namespace hospital {

namespace {

const QString kDeletionQuestion = QStringLiteral("آيا براي حذف مطمئن هستيد؟");
const QString kSheetGone = QStringLiteral("اين نسخه در بانک اطلاعاتي موجود نمي باشد.");

// Takes the edit hold on a sheet; false (after the hold's message or the error box) when
// another workstation has it.
bool TakeHold(QWidget* screen, goods::DocumentEditHold* hold, qint64 number) {
  if (!hold) return true;
  QString refused;
  if (!common::Guarded(screen, [&] { refused = hold->tryAcquire(number); })) return false;
  if (refused.isEmpty()) return true;
  common::ShowMessage(screen, refused);
  return false;
}

void GiveHoldBack(QWidget* screen, goods::DocumentEditHold* hold) {
  if (hold) common::Guarded(screen, [&] { hold->release(); });
}

// The focus let go before the screen changes its state for the archive: a focused key
// hidden or an area disabled would pass it to the next field of the sheet (the bed among
// them, which refuses it while no admission is listed); the road then places it.
void DropFocus(QWidget* screen) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && screen->isAncestorOf(focus)) focus->clearFocus();
}

}  // namespace

void TForm38::buildStoredFields() {
  DBEdit68 = StoredField(Panel2, "DBEdit68", true);
  DBEdit67 = StoredField(Panel2, "DBEdit67", true);
  DBEdit66 = StoredField(Panel2, "DBEdit66", false);
  DBEdit322 = StoredField(Panel2, "DBEdit322", true);
  DBEdit183 = StoredField(Panel2, "DBEdit183", false);
  Edit163 = StoredField(Panel2, "Edit163", true);
  PlaceOver(Edit12, DBEdit68);
  PlaceOver(Edit11, DBEdit67);
  PlaceOver(Edit8, DBEdit66);
  PlaceOver(Edit29, DBEdit183);
  PlaceOver(Edit178, DBEdit322);
  PlaceOver(Edit178, Edit163);
  // A corrected date gives the sheet its eight digits again; a corrected date or time
  // prices the fee at the sheet's own day and hours, so that the payable shown is the one
  // F1 stores.
  connect(DBEdit68, &QLineEdit::textEdited, this, [this](const QString& date) {
    if (mode_ != SheetMode::kEditing) return;
    Edit154->setText(ScreenDateOf(date).digits);
    // An edit with every line removed shows no totals.
    if (Button12->isEnabled()) showTotals();
  });
  connect(DBEdit67, &QLineEdit::textEdited, this, [this] {
    if (mode_ == SheetMode::kEditing && Button12->isEnabled()) showTotals();
  });
}

void TForm38::wireArchive() {
  if (conn_) hold_ = std::make_unique<goods::DocumentEditHold>(*conn_, SheetEditHoldKind());
  // The connection came back after a loss: the lines and totals are read again as stored,
  // and an edit whose hold went to another workstation meanwhile says so; the typed
  // changes stay on the screen.
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    if (!conn_ || c != conn_ || !isVisible()) return;
    showLines();
    const bool lines = mode_ == SheetMode::kEntering || mode_ == SheetMode::kDeleting ||
                       (mode_ == SheetMode::kEditing && Button12->isEnabled());
    if (lines && ADOQuery28->isOpen() && !ADOQuery28->isEmpty()) showTotals();
    if (const QString lost = hold_->lostMessage(); !lost.isEmpty()) {
      hold_->clearLost();
      common::ShowMessage(this, lost);
    }
  });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
  connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
  connect(Panel8->Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
  connect(Panel8->Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
  connect(Panel8->Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
  connect(Panel8->Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
}

void TForm38::fillStoredFields(const StoredSheet& stored) {
  const QVariantMap& h = stored.header;
  DBEdit68->setText(HeaderText(h, "TARIKS"));
  DBEdit67->setText(HeaderText(h, "SAATSA"));
  DBEdit66->setText(HeaderText(h, "NUMEOP"));
  DBEdit322->setText(HeaderText(h, "SHOMAR"));
  DBEdit183->setText(HeaderText(h, "NBKHSH"));
  Edit163->setText(QString::number(stored.number));
  Panel17->fillStored(h);
  Panel4->fillStored(h);
  Panel3->fillStoredBoxes(h);
}

void TForm38::emptySheet() {
  clearSheetFields();
  Panel3->resetBoxes(false);
  Edit29->clear();
  Edit163->clear();
  sheet_ = {};
  stored_.reset();
  GiveHoldBack(this, hold_.get());
}

// F5 on the sheet: the sheet being entered goes without a question and the archive lists
// the sheets of the screen date.
void TForm38::Button9Click() {
  if (!conn_ || stored_ || mode_ == SheetMode::kArchive) return;
  // The operator's lines go first: a database that refuses leaves the screen as it was.
  if (!common::Guarded(this, [this] { goods::ClearWork(*conn_, {QStringLiteral("AA")}, workOwner().id); })) return;
  Edit178->hide();
  Edit178->clear();
  Panel59->close();
  // A target list left open stays behind no longer: the archive and its reviews take no target.
  putTargetListsAway();
  emptySheet();
  setMode(SheetMode::kArchive);
  showLines();
  Panel8->open(Edit12->text());
  Panel8->raise();
}

// F9 of the archive: back to the sheet, ready for a new one.
void TForm38::Button10Click() {
  if (mode_ != SheetMode::kArchive) return;
  Edit178->show();
  Panel8->leave();
  emptySheet();
  setMode(SheetMode::kIdle);
  Button5->show();
  Button1->show();
  showLines();
  setSheetDate(ScreenDateOf(Edit12->text()));
  Button33->setFocus();
}

// F8: the selected sheet shown read-only, its lines in the sheet's grid.  Nothing stored
// changes.
void TForm38::Button13Click() {
  if (!conn_ || mode_ != SheetMode::kArchive) return;
  const auto selected = Panel8->selected();
  if (!selected) return;
  progress(10);
  std::optional<StoredSheet> sheet;
  if (!common::Guarded(this, [&] { sheet = ReviewSheet(*conn_, workOwner(), selected->number); })) {
    progress(-1);
    return;
  }
  progress(60);
  if (!sheet) {
    progress(-1);
    common::ShowMessage(this, kSheetGone);
    return;
  }
  stored_ = *sheet;
  fillStoredFields(*stored_);
  ComboBox8->setEditText(stored_->lastLocation);
  Panel8->hide();
  setMode(SheetMode::kReviewing);
  progress(90);
  showLines();
  progress(100);
  progress(-1);
  Button14->setFocus();
}

// F7: the selected open sheet loaded for an edit under the edit hold: its lines become the
// operator's, its kind, target, stay and boxes the sheet's, so that line entry prices,
// checks and totals them as on the sheet they belong to.
void TForm38::Button15Click() {
  if (!conn_ || mode_ != SheetMode::kArchive) return;
  const auto selected = Panel8->selected();
  if (!selected || !SheetOpenForChange(selected->tt)) return;
  if (!TakeHold(this, hold_.get(), selected->number)) return;
  progress(10);
  SheetEditLoad load;
  std::optional<Stay> stay;
  const bool ran = common::Guarded(this, [&] {
    load = LoadSheetForEdit(*conn_, workOwner(), selected->number);
    const qint64 cod = load.sheet.header.value(QStringLiteral("COD")).toLongLong();
    if (load.loaded() && cod > 0) stay = ReadStay(*conn_, cod);
  });
  if (!ran || !load.loaded()) {
    GiveHoldBack(this, hold_.get());
    progress(-1);
    if (ran) common::ShowMessage(this, load.message.isEmpty() ? kSheetGone : load.message);
    return;
  }
  stored_ = load.sheet;
  const QVariantMap& h = stored_->header;

  // The sheet as stored: its kind, target and patient; the insurer of its last line prices
  // the lines added.
  SheetInProgress sheet;
  sheet.kind = HeaderText(h, "BB");
  sheet.target = HeaderText(h, "NBKHSH");
  sheet.rowNumber = HeaderText(h, "RNOSHK").toInt();
  const qint64 cod = h.value(QStringLiteral("COD")).toLongLong();
  if (cod > 0) {
    Stay s = stay.value_or(Stay{});
    s.cod = cod;
    s.p = HeaderText(h, "P");
    s.nk = HeaderText(h, "NK");
    s.n = HeaderText(h, "N");
    s.r = HeaderText(h, "R");
    s.t = HeaderText(h, "T");
    s.tb = HeaderText(h, "TB");
    s.sb = HeaderText(h, "SB");
    s.nb = stored_->lastInsurer.isEmpty() ? HeaderText(h, "NB") : stored_->lastInsurer;
    sheet.stay = s;
  }
  sheet_ = sheet;

  clearSheetFields();
  fillStoredFields(*stored_);
  Edit29->setText(sheet_.target);
  Panel17->showRowNumber(sheet_.rowNumber);
  Panel17->Edit179->setText(stored_->lastInsurer);
  Panel3->takeStoredBoxes(h);
  // Every line added goes to the location of the stored lines; stored lines without one
  // (an older registration) leave the box open, with a location, for the lines added.
  if (SheetLocation(stored_->lastLocation)) {
    ComboBox8->setEditText(stored_->lastLocation);
    ComboBox8->setEnabled(false);
  }
  const QString remarks = HeaderText(h, "TOZHAT");
  Panel4->Memo1->setPlainText(remarks == QLatin1String("-") ? QString() : remarks);
  // The fee as stored: return and consumables sheets keep it.
  Panel4->MaskEdit12->setText(HeaderAmount(h, "HAGHFA"));
  Edit154->setText(ScreenDateOf(DBEdit68->text()).digits);
  Panel8->hide();
  setMode(SheetMode::kEditing);
  showTotals();
  showLines();
  progress(100);
  progress(-1);
  focusEntryField();
}

// F1 of an edit: the sheet registered again under its number with the corrected date,
// time and operator; a refusal leaves the edit on the screen with its message.
void TForm38::Button12Click() {
  if (!conn_ || mode_ != SheetMode::kEditing || !stored_) return;
  // An edit is stored only under its hold: one lost with the connection is taken again
  // here, or the refusal is shown and the typed changes stay on the screen.
  if (hold_->heldNumber() != stored_->number && !TakeHold(this, hold_.get(), stored_->number)) return;
  SheetEditInput in;
  in.number = stored_->number;
  in.edition = stored_->edition;
  in.date = DBEdit68->text().trimmed();
  in.time = DBEdit67->text().trimmed();
  in.operatorName = DBEdit66->text().trimmed();
  in.remarks = Panel4->Memo1->toPlainText();
  in.nightFlag = common::Session().nightFlag;
  in.editor = Edit8->text();
  in.editDate = Edit12->text();
  in.editTime = Edit11->text();
  in.shownPayable = Panel4->shownPayable();
  progress(10);
  SheetChange r;
  if (!common::Guarded(this, [&] { r = ReRegisterSheet(*conn_, workOwner(), in); })) {
    progress(-1);
    return;
  }
  if (!r.done()) {
    progress(-1);
    showTotals();
    showLines();
    if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
    return;
  }
  progress(80);
  DropFocus(this);
  emptySheet();
  ComboBox8->setCurrentIndex(0);
  setMode(SheetMode::kArchive);
  showLines();
  Panel8->showAfterReRegistration();
  Panel8->raise();
  progress(100);
  progress(-1);
  Panel8->Edit15->setFocus();
}

// F9 of a review or an edit: back to the archive; nothing stored changes.
void TForm38::Button14Click() {
  if (!conn_ || (mode_ != SheetMode::kReviewing && mode_ != SheetMode::kEditing)) return;
  progress(10);
  if (!common::Guarded(this, [this] { LeaveStoredSheet(*conn_, workOwner()); })) {
    progress(-1);
    return;
  }
  DropFocus(this);
  emptySheet();
  ComboBox8->setCurrentIndex(0);
  setMode(SheetMode::kArchive);
  showLines();
  Panel8->showAfterReview();
  Panel8->raise();
  progress(-1);
  Panel8->Edit15->setFocus();
}

// F3 on the archive: the selected open sheet deleted after a question that defaults to
// "خير".
void TForm38::Button11Click() {
  if (!conn_ || mode_ != SheetMode::kArchive) return;
  const auto selected = Panel8->selected();
  if (!selected || !SheetOpenForChange(selected->tt)) return;
  const qint64 number = selected->number, edition = selected->edition;
  const QPointer<TForm38> self(this);
  const auto yes = [self, number, edition] {
    if (!self) return;
    TForm38* f = self;
    // A sheet open for an edit elsewhere is not deleted under it.
    if (!TakeHold(f, f->hold_.get(), number)) return;
    f->progress(10);
    const DeletionStamp stamp{common::Session().operatorName, common::Session().today, f->Edit11->text()};
    SheetChange r;
    const bool ran = common::Guarded(f, [&] { r = DeleteSheet(*f->conn_, f->workOwner(), number, edition, stamp); });
    GiveHoldBack(f, f->hold_.get());
    f->progress(80);
    f->Panel8->reloadAfterDeletion(ran && !r.done() ? std::optional<qint64>(number) : std::nullopt);
    f->progress(100);
    f->progress(-1);
    f->Panel8->Edit15->setFocus();
    if (ran && !r.done() && !r.message.isEmpty()) common::ShowMessage(f, r.message);
  };
  const auto no = [self] {
    if (self) self->Panel8->Button10->setFocus();
  };
  common::AskYesNo(this, kDeletionQuestion, common::DefaultAnswer::No, yes, no, QStringLiteral("Form45"));
}

}  // namespace hospital
