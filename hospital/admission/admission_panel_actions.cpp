// The admission panel's actions: opening, admission, the stays list and its search, the
// discharge, review, edit, deletion, reopening and the notes of the discharge.
#include <QApplication>
#include <QPointer>
#include <QTime>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "goods/core/stock_correction.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/admission/core/admission_lists.h"
#include "platform/keyboard_layout.h"

namespace hospital {

namespace {

const QString kDash = QStringLiteral("-");

const char* const kTheatreCountsDiffer = " !تعدادبرگه هاي اتاق عمل باتعداد برگه هاي بخش بيهوشي برابر نمي باشد";
const char* const kHasSheetsLine1 = "براي بيمارنسخه ثبت گرديده امکان حذف در قسمت پذيرش نمي باشد.";
const char* const kHasSheetsLine2 = "ابتدا نسخه هاي ثبت شده راحذف کنيد.";
const char* const kDeleteQuestion = "آيا براي حذف مطمئن هستيد؟";
const char* const kStayChanged = "اين پرونده در همين حال تغيير کرده است؛ فهرست دوباره خوانده شد.";
const char* const kStayGoneWhileCorrected =
    "اين پرونده در ايستگاه ديگري حذف يا ترخيص شده است؛ تغيير ثبت نشد. با F9 از اصلاح بيرون بياييد.";

QString CurrentTime() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

// "Button30": the sheet abandoned, the panel in the entry state over fresh stays.
void AdmissionPanel::open() {
  if (ctx_.abandonSheet) ctx_.abandonSheet();
  if (ctx_.showLines) ctx_.showLines();
  if (mode_ != Mode::kEntry) setMode(Mode::kEntry);
  show();
  raise();
  Edit77->setText(operatorKey());
  const QString date = ctx_.sheetDate ? ctx_.sheetDate() : today();
  fillDateBoxes(ComboBox5, ComboBox6, ComboBox7, date.isEmpty() ? today() : date);
  fillDateBoxes(ComboBox2, ComboBox3, ComboBox4, date.isEmpty() ? today() : date);
  if (Edit75->text().isEmpty()) Edit75->setText(CurrentTime());
  if (Edit76->text().isEmpty()) Edit76->setText(CurrentTime());
  showFreeFileNumber();
  clearEntryFields();
  clearSearch();
  rereadStays(false);
  Edit98->clear();
  unlocked_ = false;
  Button36->setEnabled(false);
  Edit9->setFocus(Qt::OtherFocusReason);
}

void AdmissionPanel::clearEntryFields() {
  for (QLineEdit* e : {Edit9, Edit84, Edit85, Edit82, Edit83, Edit47, Edit80}) e->clear();
  Edit78->clear();
}

void AdmissionPanel::clearSearch() {
  filling_ = true;
  for (QLineEdit* e : {MaskEdit23, MaskEdit22, MaskEdit21, MaskEdit26, MaskEdit20, MaskEdit19, MaskEdit18}) e->clear();
  filling_ = false;
}

void AdmissionPanel::showFreeFileNumber() {
  common::Guarded(this, [&] {
    if (const auto number = FirstFreeFileNumber(*ctx_.conn)) Edit81->setText(*number);
  });
}

namespace {

// The stay of the dataset's current row.
Stay StayOf(const db::Dataset& d) {
  Stay s;
  s.cod = d.value(QStringLiteral("COD")).toLongLong();
  s.r = d.text(QStringLiteral("R"));
  s.p = d.text(QStringLiteral("P"));
  s.nk = d.text(QStringLiteral("NK"));
  s.n = d.text(QStringLiteral("N"));
  s.t = d.text(QStringLiteral("T"));
  s.pz = d.text(QStringLiteral("PZ"));
  s.nb = d.text(QStringLiteral("NB"));
  s.b = d.text(QStringLiteral("B"));
  s.tb = d.text(QStringLiteral("TB"));
  s.sb = d.text(QStringLiteral("SB"));
  s.tt = d.text(QStringLiteral("TT"));
  s.st = d.text(QStringLiteral("ST"));
  s.np = d.text(QStringLiteral("NP"));
  s.star = d.text(QStringLiteral("STAR"));
  s.total = d.value(QStringLiteral("TOTAL")).toLongLong();
  return s;
}

}  // namespace

// The stays as the search strip asks, the last one current.
void AdmissionPanel::rereadStays(bool enableForSelection) {
  StaySearch s;
  s.cod = MaskEdit23->text();
  s.p = MaskEdit22->text();
  s.nk = MaskEdit21->text();
  s.n = MaskEdit26->text();
  s.nb = MaskEdit20->text();
  s.tb = MaskEdit19->text();
  s.tt = MaskEdit18->text();
  // Opening and returning leave the last row highlighted but no stay chosen until the
  // user picks one.
  showStays(StaySearchStatement(s), enableForSelection);
}

bool AdmissionPanel::showStays(const StayStatement& statement, bool select) {
  filling_ = true;
  const bool ok = common::Guarded(this, [&] {
    stays_->setSql(statement.sql);
    for (const auto& [name, value] : statement.bindings) stays_->bind(name, value);
    stays_->open();
    stays_->last();  // reads only the keys of the rows passed over
  });
  filling_ = false;
  if (!ok) {
    stays_->close();
    selected_.reset();
    applySelectionRule();
    return false;
  }
  if (select) {
    selectCurrent();
  } else {
    selected_.reset();
    applySelectionRule();
  }
  return true;
}

void AdmissionPanel::selectCurrent() {
  if (!stays_->isOpen() || stays_->recNo() < 0)
    selected_.reset();
  else
    selected_ = StayOf(*stays_);
  applySelectionRule();
}

// "Ins", "F7" and "F3" serve an admitted stay only.
void AdmissionPanel::applySelectionRule() {
  const bool admitted = selected_ && selected_->admitted();
  for (QPushButton* b : {Button47, Button37, Button41}) b->setEnabled(admitted);
}

void AdmissionPanel::message(const QString& sentence) {
  if (!sentence.isEmpty()) dialog = common::ShowMessage(window(), sentence);
}

void AdmissionPanel::showRecordOfAnother() {
  auto* w = new common::MessageWindow(QString::fromUtf8(kRecordOfAnotherPatient), QStringLiteral("بازگشت"));
  w->setObjectName(QStringLiteral("Form13"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([self = QPointer<AdmissionPanel>(this)] {
    if (self) self->Edit9->setFocus(Qt::OtherFocusReason);
  });
  dialog = w;
  w->showFor(window());
}

void AdmissionPanel::showAlreadyAdmitted() {
  auto* w = new common::MessageWindow(
      QString::fromUtf8(kAlreadyAdmittedLine1) + QLatin1Char('\n') + QString::fromUtf8(kAlreadyAdmittedLine2),
      QStringLiteral("ادامه"));
  w->setObjectName(QStringLiteral("Form41"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([self = QPointer<AdmissionPanel>(this)] {
    if (!self) return;
    self->clearSearch();
    self->rereadStays();
    self->Edit9->setFocus(Qt::OtherFocusReason);
  });
  dialog = w;
  w->showFor(window());
}

// "Button34" (F1 in the entry state): the admission.  A required field empty only puts
// the focus back on the family name; the core takes the file number itself.
void AdmissionPanel::admit() {
  if (mode_ != Mode::kEntry || isHidden()) return;
  takeOpenPicks();
  AdmissionDraft d;
  d.nk = Edit9->text();
  d.n = Edit84->text();
  d.p = Edit85->text();
  d.t = Edit82->text();
  d.pz = Edit83->text();
  d.nb = Edit47->text();
  d.b = Edit80->text();
  d.tb = composedDate(ComboBox5, ComboBox6, ComboBox7);
  d.sb = Edit75->text().isEmpty() ? CurrentTime() : Edit75->text();
  d.np = Edit77->text();
  if (d.nk.trimmed().isEmpty() || d.n.trimmed().isEmpty() || d.p.trimmed().isEmpty() || d.nb.trimmed().isEmpty()) {
    Edit9->setFocus(Qt::OtherFocusReason);
    return;
  }
  AdmissionResult r;
  if (!common::Guarded(this, [&] { r = Admit(*ctx_.conn, d, today()); })) return;
  switch (r.status) {
    case AdmissionResult::kAdmitted:
      clearEntryFields();
      clearSearch();
      rereadStays();
      Edit81->setText(QString());
      showFreeFileNumber();
      Edit9->setFocus(Qt::OtherFocusReason);
      return;
    case AdmissionResult::kMissingField:
      Edit9->setFocus(Qt::OtherFocusReason);
      return;
    case AdmissionResult::kRecordOfAnother: {
      // The list shows the stays that hold the record number.
      showStays(StayHoldersStatement(d.p), true);
      showRecordOfAnother();
      return;
    }
    case AdmissionResult::kAlreadyAdmitted:
      showAlreadyAdmitted();
      return;
    case AdmissionResult::kNoFreeNumber:
      message(r.message.isEmpty() ? QString::fromUtf8(kNoFreeFileNumber) : r.message);
      return;
    case AdmissionResult::kBadDate:
      message(r.message);
      return;
  }
}

// The selected stay shown in the entry area's fields (the states other than entry); the
// texts typed for an admission wait until the panel returns to the entry state.
void AdmissionPanel::showStayInFields(const Stay& s) {
  Edit81->setText(s.r);
  Edit9->setText(s.nk);
  Edit84->setText(s.n);
  Edit85->setText(s.p);
  Edit82->setText(s.t);
  Edit83->setText(s.pz);
  Edit47->setText(s.nb);
  Edit80->setText(s.b);
  Edit75->setText(s.sb);
  Edit77->setText(s.np);
  Edit78->setText(QString::number(s.cod));
}

// "Button47" (Ins): the discharge state for the selected admitted stay.
void AdmissionPanel::enterDischarge() {
  if (mode_ != Mode::kEntry || isHidden() || !selected_ || !selected_->admitted()) return;
  std::optional<Stay> fresh;
  if (!common::Guarded(this, [&] { fresh = ReadStay(*ctx_.conn, selected_->cod); })) return;
  if (!fresh || !fresh->admitted()) {
    rereadStays();
    message(QString::fromUtf8(kStayChanged));
    return;
  }
  selected_ = fresh;
  setMode(Mode::kDischarge);
  showStayInFields(*fresh);
  // The admission date shown is the stay's own, not the screen's date.
  fillDateBoxes(ComboBox5, ComboBox6, ComboBox7, fresh->tb);
  readNotes();
  Button71->setEnabled(!notes_.empty());
  Button49->setFocus(Qt::OtherFocusReason);
}

void AdmissionPanel::readNotes() {
  notes_.clear();
  if (!selected_) return;
  common::Guarded(this, [&] { notes_ = NotedSheets(*ctx_.conn, selected_->cod); });
  const int keep = DBGrid24->currentRow();
  DBGrid24->clearContents();
  DBGrid24->setRowCount(int(notes_.size()));
  for (int r = 0; r < int(notes_.size()); ++r) {
    const NotedSheet& n = notes_[size_t(r)];
    const QString values[] = {n.numeop, n.tariks, n.saatsa, n.nbkhsh, n.r, n.tozhat, n.mahase};
    for (int c = 0; c < 7; ++c) DBGrid24->setItem(r, c, new QTableWidgetItem(values[c]));
  }
  if (!notes_.empty()) DBGrid24->setCurrentCell(qBound(0, keep, int(notes_.size()) - 1), 0);
}

// "Button31" (F1 in the discharge state): anaesthesia and operating-room sheets compared,
// a difference asked about ("بازگشت" first and for Esc), then the discharge.
void AdmissionPanel::registerDischarge() {
  if (mode_ != Mode::kDischarge || !selected_) return;
  TheatreSheetCounts counts;
  if (!common::Guarded(this, [&] { counts = CountTheatreSheets(*ctx_.conn, selected_->cod); })) return;
  if (!counts.differ()) {
    discharge();
    return;
  }
  auto* w = new common::MessageWindow(QString::fromUtf8(kTheatreCountsDiffer), QStringLiteral("بازگشت"),
                                      QStringLiteral("ادامه"));
  w->setObjectName(QStringLiteral("Form47"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setDefaultButton(w->BitBtn1);
  w->setEscapeButton(w->BitBtn1);
  w->onFirst([self = QPointer<AdmissionPanel>(this)] {
    if (self) self->backToEntry();
  });
  w->onSecond([self = QPointer<AdmissionPanel>(this)] {
    if (self) self->discharge();
  });
  dialog = w;
  w->showFor(window());
}

void AdmissionPanel::discharge() {
  if (mode_ != Mode::kDischarge || !selected_) return;
  const QString date = composedDate(ComboBox2, ComboBox3, ComboBox4);
  const QString time = Edit76->text().isEmpty() ? CurrentTime() : Edit76->text();
  if (ctx_.progress) ctx_.progress(10);
  DischargeResult r;
  const bool ok = common::Guarded(this, [&] { r = Discharge(*ctx_.conn, selected_->cod, date, time, today()); });
  if (!ok || r.status == DischargeResult::kBadDate) {
    if (ctx_.progress) ctx_.progress(-1);
    if (ok) message(r.message);
    return;
  }
  if (ctx_.progress) ctx_.progress(100);
  backToEntry();
  open();
  if (ctx_.progress) ctx_.progress(-1);
  if (r.status == DischargeResult::kNotAdmitted) message(QString::fromUtf8(kStayChanged));
}

// "Button40" (F8): the selected stay shown; nothing can be changed.
void AdmissionPanel::review() {
  if (mode_ != Mode::kEntry || isHidden() || !selected_) return;
  setMode(Mode::kReview);
  showStayInFields(*selected_);
  fillDateBoxes(ComboBox5, ComboBox6, ComboBox7, selected_->tb);
  Button49->setFocus(Qt::OtherFocusReason);
}

// "Button37" (F7): the selected admitted stay corrected in place.
void AdmissionPanel::enterEdit() {
  if (mode_ != Mode::kEntry || isHidden() || !selected_ || !selected_->admitted()) return;
  std::optional<Stay> fresh;
  if (!common::Guarded(this, [&] { fresh = ReadStay(*ctx_.conn, selected_->cod); })) return;
  if (!fresh || !fresh->admitted()) {
    rereadStays();
    message(QString::fromUtf8(kStayChanged));
    return;
  }
  selected_ = fresh;
  setMode(Mode::kEdit);
  fillDateBoxes(ComboBox5, ComboBox6, ComboBox7, fresh->tb);
  showStayInFields(*fresh);
  Edit9->setFocus(Qt::OtherFocusReason);
}

// "Button38" (F1 in the edit state).
void AdmissionPanel::saveEdit() {
  if (mode_ != Mode::kEdit || !selected_) return;
  takeOpenPicks();
  StayEdit e;
  e.cod = selected_->cod;
  e.nk = Edit9->text();
  e.n = Edit84->text();
  e.p = Edit85->text();
  e.t = Edit82->text();
  e.pz = Edit83->text();
  e.nb = Edit47->text();
  e.b = Edit80->text();
  e.tb = composedDate(ComboBox5, ComboBox6, ComboBox7);
  e.sb = Edit75->text();
  e.np = Edit77->text();
  // Every empty value is stored as "-", and shown so.
  for (auto [field, value] : {std::pair{Edit82, &e.t}, std::pair{Edit83, &e.pz}, std::pair{Edit80, &e.b},
                              std::pair{Edit75, &e.sb}, std::pair{Edit77, &e.np}})
    if (value->trimmed().isEmpty()) {
      *value = kDash;
      field->setText(kDash);
    }
  if (ctx_.progress) ctx_.progress(10);
  StayEditResult r;
  const Stay read = *selected_;
  const bool ok = common::Guarded(this, [&] { r = SaveStayEdit(*ctx_.conn, e, today(), &read); });
  if (ctx_.progress) ctx_.progress(-1);
  if (!ok) return;
  switch (r.status) {
    case StayEditResult::kSaved:
      backToEntry();
      return;
    case StayEditResult::kRecordOfAnother:
      showRecordOfAnother();
      return;
    case StayEditResult::kMissingField:
      Edit9->setFocus(Qt::OtherFocusReason);
      return;
    case StayEditResult::kBadDate:
    case StayEditResult::kChangedElsewhere:
      // What was typed stays in the fields, to be checked against the list and saved again.
      message(r.message);
      return;
    case StayEditResult::kNotAdmitted:
      // Removed or discharged elsewhere meanwhile: nothing is written; the typing stays on
      // screen until F9 leaves the correction.
      message(r.message.isEmpty() ? QString::fromUtf8(kStayGoneWhileCorrected) : r.message);
      return;
  }
}

// "Button49" (F9 outside the entry state).
void AdmissionPanel::backToEntry() {
  if (mode_ == Mode::kEntry) return;
  const QString date = ctx_.sheetDate ? ctx_.sheetDate() : today();
  setMode(Mode::kEntry);
  fillDateBoxes(ComboBox5, ComboBox6, ComboBox7, date.isEmpty() ? today() : date);
  // The texts typed for an admission come back; insurer and ward are chosen again.
  clearEntryFields();
  const QList<QLineEdit*> kept = {Edit81, Edit9, Edit84, Edit85, Edit82, Edit83};
  for (int i = 0; i < kept.size() && i < typedBefore_.size(); ++i) kept[i]->setText(typedBefore_[i]);
  Edit75->setText(CurrentTime());
  Edit77->setText(operatorKey());
  showFreeFileNumber();
  clearSearch();
  rereadStays(false);
  Edit9->setFocus(Qt::OtherFocusReason);
}

// "Button41" (F3): a stay with sheets is refused ("Form48"); one without is deleted
// after "Form49", whose Enter and Esc answer "خير".
void AdmissionPanel::askDeletion() {
  if (mode_ != Mode::kEntry || isHidden() || !selected_ || !selected_->admitted()) return;
  const qint64 cod = selected_->cod;
  int sheets = 0;
  if (!common::Guarded(this, [&] { sheets = StaySheetCount(*ctx_.conn, cod); })) return;
  if (sheets > 0) {
    auto* w = new common::MessageWindow(
        QString::fromUtf8(kHasSheetsLine1) + QLatin1Char('\n') + QString::fromUtf8(kHasSheetsLine2),
        QStringLiteral("بازگشت"));
    w->setObjectName(QStringLiteral("Form48"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    dialog = w;
    w->showFor(window());
    return;
  }
  auto* q = common::Question(QString::fromUtf8(kDeleteQuestion), common::DefaultAnswer::No);
  q->setObjectName(QStringLiteral("Form49"));
  q->setAttribute(Qt::WA_DeleteOnClose);
  // The stay as the list shows it: deleted only while it still holds that.
  q->onFirst([self = QPointer<AdmissionPanel>(this), listed = *selected_] {
    if (self) self->deleteStay(listed);
  });
  dialog = q;
  q->showFor(window());
}

void AdmissionPanel::deleteStay(const Stay& listed) {
  StayDeletion r = StayDeletion::kNotAdmitted;
  if (!common::Guarded(this, [&] { r = DeleteStay(*ctx_.conn, listed); })) return;
  if (r == StayDeletion::kHasSheets) {
    auto* w = new common::MessageWindow(
        QString::fromUtf8(kHasSheetsLine1) + QLatin1Char('\n') + QString::fromUtf8(kHasSheetsLine2),
        QStringLiteral("بازگشت"));
    w->setObjectName(QStringLiteral("Form48"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    dialog = w;
    w->showFor(window());
    return;
  }
  if (r == StayDeletion::kDeleted) {
    open();
    return;
  }
  // Changed, discharged or deleted elsewhere: the list is read again once that is read.
  const QString sentence =
      r == StayDeletion::kNotAdmitted ? QString::fromUtf8(kStayChanged) : db::Dataset::kRowChangedElsewhere;
  dialog = common::ShowMessage(window(), sentence, QStringLiteral("ادامه"), [self = QPointer<AdmissionPanel>(this)] {
    if (self) self->open();
  });
}

// Leaving the code field: the right code unlocks the reopening of a discharged stay for
// one press; the field is emptied in every case.  An empty code unlocks nothing.
void AdmissionPanel::codeLeft() {
  const QString typed = Edit98->text();
  Edit98->clear();
  bool matches = false;
  if (!typed.isEmpty()) common::Guarded(this, [&] { matches = goods::AccessCodeMatches(*ctx_.conn, typed); });
  const bool unlock = matches && mode_ == Mode::kEntry && selected_ && !selected_->admitted();
  unlocked_ = unlock;
  Button36->setEnabled(unlock);
  if (unlock) Button36->setFocus(Qt::OtherFocusReason);
}

// "Button36": the discharged stay admitted again with the first free file number.
void AdmissionPanel::reopen() {
  const bool allowed = unlocked_ && mode_ == Mode::kEntry && selected_ && !selected_->admitted();
  unlocked_ = false;
  Button36->setEnabled(false);
  Edit98->clear();
  if (!allowed) return;
  ReopenResult r;
  if (!common::Guarded(this, [&] { r = ReopenStay(*ctx_.conn, selected_->cod); })) return;
  switch (r.status) {
    case ReopenResult::kReopened:
      clearEntryFields();
      Edit81->clear();
      showFreeFileNumber();
      rereadStays();
      Edit9->setFocus(Qt::OtherFocusReason);
      return;
    case ReopenResult::kAlreadyAdmitted:
      showAlreadyAdmitted();
      return;
    case ReopenResult::kNoFreeNumber:
      message(r.message.isEmpty() ? QString::fromUtf8(kNoFreeFileNumber) : r.message);
      return;
    case ReopenResult::kNotDischarged:
      rereadStays();
      message(r.message.isEmpty() ? QString::fromUtf8(kStayChanged) : r.message);
      return;
  }
}

// "Button35" (Ctrl+Ins): the typed texts and the search emptied; the file number stays.
void AdmissionPanel::clearAll() {
  if (mode_ != Mode::kEntry || isHidden()) return;
  clearEntryFields();
  clearSearch();
  rereadStays();
  Edit9->setFocus(Qt::OtherFocusReason);
}

// "Button39" (F9 in the entry state): the panel closed.
void AdmissionPanel::closePanel() {
  if (isHidden()) return;
  if (mode_ != Mode::kEntry) setMode(Mode::kEntry);
  clearEntryFields();
  for (QFrame* f : {insurerPicker, wardPicker, physicianPicker, Panel46}) f->hide();
  for (QPushButton* b : {Button47, Button37, Button41, Button31, Button71}) b->setEnabled(false);
  hide();
  if (closed) closed();
}

// "Button71" (Ctrl+Del in the discharge state): the noted sheets.
void AdmissionPanel::showNotes() {
  if (mode_ != Mode::kDischarge || notes_.empty() || !selected_) return;
  Edit162->setText(selected_->n + QLatin1Char(' ') + selected_->nk);
  Panel46->move((width() - Panel46->width()) / 2, (height() - Panel46->height()) / 2);
  Panel46->show();
  Panel46->raise();
  DBGrid24->setFocus(Qt::OtherFocusReason);
}

void AdmissionPanel::markNote(bool calculated) {
  if (Panel46->isHidden()) return;
  const int row = DBGrid24->currentRow();
  if (row < 0 || row >= int(notes_.size())) return;
  if (!common::Guarded(this, [&] { SetCalculated(*ctx_.conn, notes_[size_t(row)].numfa, calculated); })) return;
  readNotes();
}

// Pickers.  Each is read afresh when opened; an empty list leaves its field empty.
namespace {
QString CurrentText(db::Dataset* set, const QString& column) {
  if (!set->isOpen() || set->isEmpty()) return QString();
  return set->text(column);
}
void ShowOver(QWidget* panel, QFrame* picker, QWidget* near) {
  const QPoint at = near->mapTo(panel, QPoint(0, near->height()));
  const int x = qBound(0, at.x() + near->width() - picker->width(), qMax(0, panel->width() - picker->width()));
  const int y = qBound(0, at.y(), qMax(0, panel->height() - picker->height()));
  picker->move(x, y);
  picker->show();
  picker->raise();
}
}  // namespace

// A picker's list read afresh and shown under its field, the focus in its grid; only while
// the stay's fields take a choice.
void AdmissionPanel::openPicker(db::Dataset* rows, QFrame* picker, QWidget* field, QWidget* grid) {
  if (mode_ != Mode::kEntry && mode_ != Mode::kEdit) return;
  if (!common::Guarded(this, [&] {
        rows->close();
        rows->open();
      }))
    return;
  ShowOver(this, picker, field);
  grid->setFocus(Qt::OtherFocusReason);
}

void AdmissionPanel::openInsurers() { openPicker(insurers_, insurerPicker, Edit47, DBGrid10); }
void AdmissionPanel::openWards() { openPicker(wards_, wardPicker, Edit80, DBGrid11); }
void AdmissionPanel::openPhysicians() { openPicker(physicians_, physicianPicker, Edit83, DBGrid23); }

void AdmissionPanel::pickInsurer(QWidget* focusNext) {
  if (insurerPicker->isHidden()) return;
  Edit47->setText(CurrentText(insurers_, QStringLiteral("NUMEBE")));
  insurerPicker->hide();
  focusNext->setFocus(Qt::OtherFocusReason);
}

void AdmissionPanel::pickWard() {
  if (wardPicker->isHidden()) return;
  Edit80->setText(CurrentText(wards_, QStringLiteral("NBKHSH")));
  wardPicker->hide();
  wards_->close();
  Edit80->setFocus(Qt::OtherFocusReason);
}

// A physician row being added or changed is written first (its navigator's post).
void AdmissionPanel::pickPhysician(bool focusInsurer) {
  if (physicianPicker->isHidden()) return;
  if (physicians_->state() == db::Dataset::Edit || physicians_->state() == db::Dataset::Insert) {
    if (!common::Guarded(this, [&] { physicians_->post(); })) return;
  }
  Edit83->setText(CurrentText(physicians_, QStringLiteral("NUMEPE")));
  physicianPicker->hide();
  platform::ActivateKeyboardLayout(QLatin1String(platform::kEnglishLayout));
  if (focusInsurer) Edit47->setFocus(Qt::OtherFocusReason);
}

// Leaving a picker's grid by any means chooses its current row (another window coming
// up, as the navigator's question, or the panel disabled under it, leaves it open).
// A picker still open when the stay is saved gives its row first: the stay is saved with
// it, and nothing lands in the emptied form afterwards.
void AdmissionPanel::takeOpenPicks() {
  if (!insurerPicker->isHidden()) pickInsurer(Edit47);
  if (!wardPicker->isHidden()) pickWard();
  if (!physicianPicker->isHidden()) pickPhysician(false);
}

void AdmissionPanel::closePickersOnFocus(QWidget* old, QWidget* now) {
  if (!old || !now || now->window() != window() || !isEnabled()) return;
  const auto within = [](const QWidget* w, const QWidget* area) { return w && (w == area || area->isAncestorOf(w)); };
  if (within(old, insurerPicker) && !within(now, insurerPicker) && !insurerPicker->isHidden()) pickInsurer(Edit47);
  if (within(old, wardPicker) && !within(now, wardPicker) && !wardPicker->isHidden()) pickWard();
  if (within(old, physicianPicker) && !within(now, physicianPicker) && !physicianPicker->isHidden())
    pickPhysician(false);
}

}  // namespace hospital
