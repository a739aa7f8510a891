// The billing window's lines: the service taken from the catalogue, the count, the line
// added to the operator's work lines, the totals, the removal of a line and the
// registration of the document.
#include <QLocale>

#include "clinic/core/billing_screen.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform98.h"
#include "clinic/tform98_state.h"
#include "clinic/tform98_catalogue.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"

namespace clinic {

namespace {

namespace parts = common::parts;

// Plain digits without group separators: countChanged() and AddServiceLine() take some of these
// boxes back as text.
QString Amount(common::Rials value) { return QString::number(value); }

// An unset price gives an empty text, which is not the same as "0": countChanged() shows no total
// for the first and a total of 0 for the second.
QString Optional(const std::optional<common::Rials>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

// Copies the catalogue's current row into the state and the strip. With no row every box is
// emptied, and the empty DBEdit2 then stops Button2Click(). DBEdit4 is more than display:
// countChanged() multiplies by its text and Button2Click() sends it as the insured unit price.
void TForm98::serviceChanged() {
  state_->service = Panel6->currentService();
  const std::optional<Service>& s = state_->service;
  DBEdit2->setText(s ? s->name : QString());
  DBEdit4->setText(s ? Optional(s->insured) : QString());
  DBEdit19->setText(s ? Optional(s->free) : QString());
  DBEdit1->setText(s ? s->code : QString());
}

void TForm98::serviceTaken(bool doubleClick) {
  // Refreshed first, because the flag on the next line and the added line both depend on
  // state_->service being the current row.
  serviceChanged();
  state_->serviceTaken = state_->service.has_value();
  if (doubleClick && state_->workGroup == kDentistGroup) {
    // A patient marked with an asterisk in the first name takes the admission's
    // speciality text as the count; every other patient one.
    const bool marked = state_->header.firstName.left(39).contains(QLatin1Char('*'));
    Edit5->setText(marked ? state_->header.speciality : QStringLiteral("1"));
  }
  Edit5->setFocus(Qt::OtherFocusReason);
  // The count is left selected, so that the first digit typed replaces it.
  Edit5->selectAll();
}

// Previews count × insured price in Edit6 without storing anything: 3 at 120000 shows 360000. An
// empty or non-numeric box, or a product beyond 64 bits, leaves the preview blank rather than
// showing a wrong figure.
void TForm98::countChanged() {
  bool countOk = false, tariffOk = false;
  const qint64 count = Edit5->text().trimmed().toLongLong(&countOk);
  const qint64 tariff = DBEdit4->text().trimmed().toLongLong(&tariffOk);
  qint64 total = 0;
  if (countOk && tariffOk && !__builtin_mul_overflow(count, tariff, &total))
    Edit6->setText(Amount(total));
  else
    Edit6->clear();
}

void TForm98::showFraction() {
  // Free lines are billed whole; insured ones at the picked admission's sale type.
  state_->percent.reset();
  if (RadioButton5->isChecked()) {
    state_->percent = 100;
  } else if (!state_->header.saleType.isEmpty()) {
    // The percent was reset above, so a lookup that fails or finds nothing leaves it unset and the
    // box gets no fraction text from an earlier admission.
    common::Guarded(this, [&] { state_->percent = SaleTypeServicePercent(*conn_, state_->header.saleType); });
  }
  const QString text = state_->percent ? FractionText(*state_->percent) : QString();
  int i = ComboBox1->findText(text);
  // A fraction the list lacks is appended once and found by findText() the next time. An empty
  // text is never appended; if the list has no empty entry, the index stays -1 and the box shows
  // no selection.
  if (i < 0 && !text.isEmpty()) {
    ComboBox1->addItem(text);
    i = ComboBox1->count() - 1;
  }
  ComboBox1->setCurrentIndex(i);
}

// Returns true only when the line was added and the strip reset. On every false the typed values
// stay, so the operator can correct them and try again.
bool TForm98::Button2Click() {
  // Nothing happens, silently, until the header and the line are complete.
  for (const QLineEdit* e : {Edit5, DBEdit2, Edit47, Edit11, Edit54, Edit10, Edit18})
    if (e->text().trimmed().isEmpty()) return false;
  if (!state_->service) return false;
  LineRequest line;
  line.count = Edit5->text();
  line.service = state_->service->key;
  line.insuredUnit = DBEdit4->text();
  line.free = RadioButton5->isChecked();
  // Tooth, side and jaw go along only for the dentist group; for other groups the request keeps
  // its defaults, whatever the three lists show.
  if (state_->workGroup == kDentistGroup) {
    line.tooth = ToothList->currentText();
    line.side = SideList->currentText();
    line.jaw = JawList->currentText();
  }
  line.workGroup = state_->workGroup;
  line.today = common::Session().today;
  line.clock = Edit11->text();
  AddLineResult result;
  const bool ran = common::Guarded(this, [&] {
    result = AddServiceLine(*conn_, {state_->userId, state_->operatorText}, state_->header, line);
  });
  // Without a completed call, result holds nothing but its defaults, so its status must not be
  // read.
  if (!ran) return false;
  switch (result.status) {
    case AddLineStatus::kIncomplete:
      return false;
    case AddLineStatus::kBadCount:
    case AddLineStatus::kNoPercent:
    case AddLineStatus::kServiceGone: {
      // The callback may run after the window is gone. The guarded pointer turns null when the box
      // is destroyed, where a plain one would dangle.
      QPointer<QLineEdit> count(Edit5);
      common::ShowMessage(this, result.message, QStringLiteral("ادامه"), [count] {
        if (count) count->setFocus(Qt::OtherFocusReason);
      });
      return false;
    }
    case AddLineStatus::kAdded:
      break;
  }
  Edit41->setText(Amount(result.amounts.freeTotal));
  // List and totals are read again from the database instead of being adjusted here, so both show
  // what was stored.
  relistLines();
  showTotals();
  Edit6->clear();
  Edit7->clear();
  Edit12->clear();
  Edit5->setText(QStringLiteral("1"));
  clearDentalPanel();
  state_->serviceTaken = false;
  return true;
}

// Reopens the operator's work lines with PRIMAR as the key and moves to the last row.
// Button13Click() removes the current row, so after a relist that is the last one until the
// operator picks another.
void TForm98::relistLines() {
  common::Guarded(this, [&] {
    const BillingStatement s = WorkLinesStatement(state_->userId);
    ADOQuery2->setKeyTable(QStringLiteral("P"), QStringLiteral("PRIMAR"));
    parts::OpenList(ADOQuery2, s.sql, s.values);
    ADOQuery2->last();
  });
}

void TForm98::showTotals() {
  // Emptied before the query, so that a failed read leaves blank boxes and not the previous
  // figures. A result with no lines also stays unset; Button6Click() and Button13Click() both test
  // this to know whether there is a line at all.
  state_->totals.reset();
  common::Guarded(this, [&] {
    const ServiceTotals t = WorkTotals(*conn_, state_->userId);
    if (t.lines > 0) state_->totals = t;
  });
  const std::optional<ServiceTotals>& t = state_->totals;
  Edit1->setText(t ? Amount(t->insured) : QString());
  Edit2->setText(t ? Amount(t->organisation) : QString());
  Edit3->setText(t ? Amount(t->person) : QString());
  Edit42->setText(t ? Amount(t->free) : QString());
  Edit44->setText(t ? Amount(t->difference) : QString());
  Edit43->setText(t ? Amount(t->payable) : QString());
}

// Unset totals also disable removal and registration until showTotals() finds a line again.
void TForm98::discardLines() {
  common::Guarded(this, [&] { DiscardWorkLines(*conn_, state_->userId); });
  relistLines();
  state_->totals.reset();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit42, Edit44, Edit43}) e->clear();
}

void TForm98::clearDentalPanel() {
  for (QComboBox* c : {ToothList, SideList, JawList}) c->setCurrentIndex(0);
}

void TForm98::Button13Click() {
  if (!state_->totals || !ADOQuery2->isOpen() || ADOQuery2->isEmpty()) return;
  // The key is read while the row is still current; the relist below moves the cursor.
  const qint64 key = ADOQuery2->value(QStringLiteral("PRIMAR")).toLongLong();
  common::Guarded(this, [&] { RemoveWorkLine(*conn_, state_->userId, key); });
  relistLines();
  showTotals();
}

void TForm98::Button6Click() {
  // Nothing happens, silently, without a complete header and a line.
  for (const QLineEdit* e : {Edit47, Edit11, Edit54, Edit10, Edit18})
    if (e->text().trimmed().isEmpty()) return;
  if (!state_->totals) return;
  RegisterServicesRequest request;
  request.op = {state_->userId, state_->operatorText};
  request.operatorFamily = state_->userFamily;
  request.operatorName = state_->userName;
  request.header = state_->header;
  request.workGroup = state_->workGroup;
  request.notes = Memo1->toPlainText();
  request.today = common::Session().today;
  request.clock = Edit11->text();
  // The hook is tested before it is called; when none is set the request says false.
  request.clinicMode = clinicMode && clinicMode();
  // The totals on screen go with the request. When the answer is kLinesChanged, the list and
  // totals are read again below, so the operator sees the current lines before another try.
  request.shown = *state_->totals;
  RegisterServicesResult result;
  // A call that fails leaves the header, notes and list as they were, ready for another attempt.
  if (!common::Guarded(this, [&] { result = RegisterServicesDocument(*conn_, request); })) return;
  switch (result.status) {
    case RegisterServicesStatus::kIncomplete:
      return;
    case RegisterServicesStatus::kNotesTooLong: {
      QPointer<QPlainTextEdit> notes(Memo1);
      common::ShowMessage(this, result.message, QStringLiteral("ادامه"), [notes] {
        if (!notes) return;
        notes->show();
        notes->raise();
        notes->setFocus(Qt::OtherFocusReason);
      });
      return;
    }
    case RegisterServicesStatus::kAdmissionGone:
    case RegisterServicesStatus::kLinesChanged:
      common::ShowMessage(this, result.message);
      if (result.status == RegisterServicesStatus::kLinesChanged) {
        relistLines();
        showTotals();
      }
      return;
    case RegisterServicesStatus::kRegistered:
      break;
  }
  // The totals are those of the new, empty document: a payable left over the empty list
  // would be read as the next patient's.
  relistLines();
  state_->totals.reset();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit42, Edit44, Edit43}) e->clear();
  // Reached only after kRegistered; every earlier return keeps the header, so the same document
  // can be submitted again.
  clearHeaderAfterRegistration();
  listAdmissions(state_->medicalId);
  Panel52->show();
  Panel52->raise();
  Edit275->setFocus(Qt::OtherFocusReason);
}

void TForm98::clearHeaderAfterRegistration() {
  // A second document needs a new pick: the fields it checks are emptied.  Age, sex,
  // company, shift, the admission key and the work group stay.
  ServicesHeader& h = state_->header;
  for (QString* s : {&h.saleType, &h.firstName, &h.lastName, &h.relation, &h.booklet, &h.nationalCode, &h.admittedBy,
                     &h.queueNumber})
    s->clear();
  writeHeader();
  // Edit11 is emptied apart from the header fields. While it is empty, neither Button2Click() nor
  // Button6Click() goes past its first check.
  Edit11->clear();
  Memo1->clear();
  Edit5->setText(QStringLiteral("1"));
}

}  // namespace clinic
