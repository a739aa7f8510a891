// The registered prescriptions on the dispensing screen: F4 opens the archive panel on
// the day's prescriptions, F8 reviews one, F7 opens one for correction (one editor at a
// time) and F1 registers it again, F9 goes back; "قبل"/"بعد" step through the day in
// edit mode, for an operator who may edit and never out of a review.  Work that would be
// lost (half-entered lines, an edit's changes) is discarded only after a question.
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>

#include "common/core/session.h"
#include "dispensing/claims/sale_types_panel.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/print_panel.h"
#include "db/connection.h"
#include "db/session_hold.h"
#include "db/tables.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_rights.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/edit_lock.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"
#include "platform/computer_name.h"

using namespace dispensing::archive;
using tform29controls::field;
using tform29controls::fitTo;
using tform29controls::kDateSample;
using tform29controls::kTimeSample;

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The header fields a review or an edit fills, with their "C2" columns.
struct HeaderField {
  QLineEdit* field;
  const char* column;
};
std::vector<HeaderField> HeaderFields(const TForm29& f) {
  return {{f.Edit47, "NOEFRO"},     {f.Edit18, "SHOMAR"},     {f.Edit9, "NUMEBK"},      {f.Edit54, "NUMEBB"},
          {f.MaskEdit18, "NUMBEM"}, {f.MaskEdit19, "NUMSAF"}, {f.MaskEdit21, "AKHTEP"}, {f.MaskEdit20, "NUNZAM"},
          {f.Edit43, "NUMEPZ"},     {f.Edit44, "NUMEPB"},     {f.Edit45, "TAKHAS"},     {f.MaskEdit7, "TAKHFI"},
          {f.MaskEdit6, "AKHTEL"},  {f.MaskEdit12, "HAGHFA"}, {f.MaskEdit13, "GHABEL"}, {f.MaskEdit2, "SAHMBE"},
          {f.MaskEdit1, "SAHMSA"},  {f.MaskEdit24, "JAMBEM"}, {f.Edit17, "JAMTOT"},     {f.Edit69, "MAAZAD"},
          {f.Edit68, "JAMBAH"},     {f.Edit312, "SEFR1"},     {f.Edit377, "DRYFT"},     {f.MaskEdit22, "TARIW1"},
          {f.MaskEdit23, "TARIA1"}};
}

// Why the operator may not open registered prescriptions for correction; empty when he may.
QString EditRefusalOfSession() {
  const common::SessionState& s = common::Session();
  return EditRefusal(s.options[common::kEditOldDocumentsNeedsManager], s.jobCode);
}

}  // namespace

void TForm29::buildArchive() {
  Panel8 = new ArchivePanel(conn_, this);
  Panel8->hide();
  Button9 = MakeButton(Panel5, "Button9", QStringLiteral("جستجو F4"));
  Button12 = MakeButton(Panel5, "Button12", QStringLiteral("F1 ثبت ويرايش نسخه"));
  Button14 = MakeButton(Panel5, "Button14", QStringLiteral("F9 بازگشت"));
  Button134 = MakeButton(Panel5, "Button134", QStringLiteral("قبل"));
  Button135 = MakeButton(Panel5, "Button135", QStringLiteral("بعد"));
  Button12->hide();
  Button14->hide();
  Edit25 = field(Panel2, "Edit25", true, true);
  Edit22 = field(Panel2, "Edit22", true, true);
  Edit16 = field(Panel2, "Edit16", true, true);
  fitTo(Edit25, QStringLiteral("محمدحسين رضايي"));
  fitTo(Edit22, kTimeSample);
  fitTo(Edit16, kDateSample);
  if (auto* row = qobject_cast<QBoxLayout*>(Panel2->layout())) {
    // The operator before the date's caption, the date and the time beside the clock's.
    const int at = row->indexOf(Edit12);
    if (at >= 1) {
      row->insertWidget(at - 1, Edit25);
      row->insertWidget(at + 1, Edit16);
      row->insertWidget(at + 2, Edit22);
    }
  }
  if (auto* row = qobject_cast<QBoxLayout*>(Panel5->layout())) {
    row->insertWidget(0, Button135);
    row->insertWidget(0, Button134);
    for (QPushButton* b : {Button12, Button14, Button9}) row->addWidget(b);
  }
  connect(Button9, &QPushButton::clicked, this, &TForm29::Button9Click);
  connect(Button12, &QPushButton::clicked, this, &TForm29::Button12Click);
  connect(Button14, &QPushButton::clicked, this, &TForm29::Button14Click);
  connect(Button134, &QPushButton::clicked, this, &TForm29::Button134Click);
  connect(Button135, &QPushButton::clicked, this, &TForm29::Button135Click);
  connect(Panel8, &ArchivePanel::closeRequested, this, &TForm29::Button10Click);
  connect(Panel8, &ArchivePanel::reviewRequested, this, &TForm29::Button13Click);
  connect(Panel8, &ArchivePanel::editRequested, this, &TForm29::Button15Click);
  buildClaims();
  editLock_ = std::make_unique<PrescriptionEditLock>(*conn_);
  // The connection came back after a loss: the lines and totals are read again as stored
  // (what the grid held was read before the loss, or not at all while it lasted), and a
  // correction whose hold went to another workstation meanwhile says so; the typed
  // changes stay on the screen.
  connect(&db::Reconnections::instance(), &db::Reconnections::resumed, this, [this](db::Connection* c) {
    if (c != conn_ || !isVisible()) return;
    recomputeTotals();  // reads the lines again first
    if (const QString lost = editLock_->lostMessage(); !lost.isEmpty()) {
      editLock_->clearLost();
      common::ShowMessage(this, lost);
    }
  });
  Panel8->heldElsewhere = [this](qint64 number) {
    // A prescription open for correction elsewhere is not deleted under its editor.
    if (editLock_->heldNumber() == number) return QString();
    QString refusal;
    common::Guarded(this, [&] { refusal = PrescriptionEditLock::HeldElsewhere(*conn_, number); });
    return refusal;
  };
}

void TForm29::setArchiveCaption(ArchiveMode mode) {
  switch (mode) {
    case ArchiveMode::kDispensing:
      setWindowTitle(QString(145, QLatin1Char(' ')) + QStringLiteral("***   نسخه پيچي سرپايي   ***"));
      break;
    case ArchiveMode::kArchive:
      setWindowTitle(QString(136, QLatin1Char(' ')) + QStringLiteral("***   جستجوي نسخه پيچي سرپايي  ***"));
      break;
    case ArchiveMode::kReview:
      setWindowTitle(QString(137, QLatin1Char(' ')) + QStringLiteral("***   بازبيني نسخه پيچي سرپايي   ***"));
      break;
    case ArchiveMode::kEdit:
      setWindowTitle(QString(138, QLatin1Char(' ')) + QStringLiteral("***   ويرايش نسخه پيچي سرپايي  ***"));
      break;
  }
  archiveMode_ = mode;
  showPrintButtons();
}

bool TForm29::archiveKey(int key) {
  if (!Panel8) return false;
  if (claimsKey(key)) return true;
  if (key == Qt::Key_F4) {
    common::ClickButton(Button9);
    return true;
  }
  // A new prescription (Ins) starts on the dispensing screen only: the archive's list, a
  // review or an edit is left by F9, F4 or F1, never by dropping its lines.
  if (key == Qt::Key_Insert) return archiveMode_ != ArchiveMode::kDispensing;
  if (!Panel8->isHidden()) {
    switch (key) {
      case Qt::Key_F9: common::ClickButton(Panel8->Button10); return true;
      case Qt::Key_F3:
        if (Panel8->Button11->isEnabled()) common::ClickButton(Panel8->Button11);
        return true;
      case Qt::Key_F7:
        if (Panel8->Button15->isEnabled()) common::ClickButton(Panel8->Button15);
        return true;
      case Qt::Key_F10:
        if (Panel8->Button19->isEnabled()) common::ClickButton(Panel8->Button19);
        return true;
      case Qt::Key_F11:
        if (Panel8->Button32->isEnabled()) common::ClickButton(Panel8->Button32);
        return true;
      case Qt::Key_F6: common::ClickButton(Panel8->Button44); return true;
      case Qt::Key_F2:
        if (Panel8->Button33->isEnabled()) common::ClickButton(Panel8->Button33);
        return true;
      default: return key == Qt::Key_F1;
    }
  }
  // Review and edit: F1 registers the edit, F9 goes back, unless a panel of the line
  // entry or the deletion of a line has the key.
  if (Panel61->isVisible() || Panel59->isVisible() || lineDeletionMode()) return false;
  if (key == Qt::Key_F1 && archiveMode_ == ArchiveMode::kEdit) {
    common::ClickButton(Button12);
    return true;
  }
  if (key == Qt::Key_F9 && Button14->isVisible()) {
    common::ClickButton(Button14);
    return true;
  }
  return false;
}

// The header as loaded, to tell a correction of it.
QString TForm29::headerFingerprint() const {
  QStringList parts;
  for (const HeaderField& f : HeaderFields(*this)) parts << f.field->text();
  return parts.join(QChar(0x1F));
}

bool TForm29::unsavedWork() const {
  const qint64 owner = common::Session().userId;
  bool changed = false;
  common::Guarded(const_cast<TForm29*>(this), [&] {
    if (archiveMode_ == ArchiveMode::kEdit)
      changed = EditChanged(*conn_, owner) || headerFingerprint() != editLoadedHeader_;
    else if (archiveMode_ == ArchiveMode::kDispensing)
      changed = db::CountOperatorRows(*conn_, QStringLiteral("C"), owner) > 0;
  });
  return changed;
}

void TForm29::askThen(bool ask, const QString& question, std::function<void()> then) {
  if (!ask) {
    then();
    return;
  }
  // A discard: Enter and Esc keep the work.
  common::AskYesNo(this, question, common::DefaultAnswer::No, std::move(then));
}

void TForm29::Button9Click() {
  const bool ask = unsavedWork();
  askThen(ask, archiveMode_ == ArchiveMode::kEdit ? kDiscardEditQuestion : kDiscardLinesQuestion,
          [this] { openArchive(); });
}

// The archive over the screen.  The panels that lie over the lines (the insurer's
// handed-back items `Panel73`, the physician specialty list `Panel71`, `Panel68`) belong to
// the prescription left behind: they go, so that no prescription opened from the
// archive shows another one's items.
void TForm29::showArchivePanel() {
  for (QWidget* p : {static_cast<QWidget*>(Panel71), static_cast<QWidget*>(Panel73), static_cast<QWidget*>(Panel68)})
    if (p) p->hide();
  Panel8->setGeometry(rect());
  Panel8->show();
  Panel8->raise();
}

void TForm29::openArchive() {
  leaveEdit();
  dropLine();
  common::Guarded(this, [this] { DiscardEdit(*conn_, common::Session().userId); });
  startPrescription();
  ADOQuery1->close();
  for (QWidget* p : {static_cast<QWidget*>(Panel18), static_cast<QWidget*>(Panel19), static_cast<QWidget*>(Panel20)})
    p->setEnabled(false);
  Button3->hide();
  Button6->hide();
  Button4->setEnabled(false);
  Button12->hide();
  Button14->hide();
  Panel8->clearFilter();
  showArchivePanel();
  setArchiveCaption(ArchiveMode::kArchive);
  Button9->setEnabled(false);
  Panel8->listDay(Edit12->text());
  Panel8->Edit28->setText(Edit12->text().left(4));
  reopenLines();
  Panel8->DBGrid3->setFocus();
}

void TForm29::backToDispensing() {
  if (!Panel8) return;
  if (archiveMode_ == ArchiveMode::kDispensing) {
    setArchiveCaption(ArchiveMode::kDispensing);  // the first opening names its mode too
    return;
  }
  leaveEdit();
  Panel33->hide();
  Panel42->hide();
  common::Guarded(this, [this] { DiscardEdit(*conn_, common::Session().userId); });
  correctionBack_ = {};  // the correction the prescription control asked for is abandoned
  Button6->hide();
  Button2->show();
  Button10Click();
}

void TForm29::leaveScreen() {
  // A charged prescription is given up only when the dispenser says so.
  if (askBeforeGivingUpCharge([this] { leaveScreen(); })) return;
  dropHealthRecordLine();
  backToDispensing();
  Button2Click();
}

void TForm29::closeEvent(QCloseEvent* e) {
  // A sale type being corrected is given up only after its question, as F9 gives it up.
  if (auto* saleTypes = static_cast<SaleTypesPanel*>(Panel22); saleTypes->isVisible() && saleTypes->correcting()) {
    e->ignore();
    saleTypes->leaveCorrection([this] { close(); });
    return;
  }
  dropHealthRecordLine();
  backToDispensing();
  QWidget::closeEvent(e);
}

void TForm29::Button10Click() {
  Panel8->hide();
  Panel8->closeList();
  browsing_ = false;
  setArchiveCaption(ArchiveMode::kDispensing);
  startPrescription();
}

void TForm29::loadRegistered(bool edit) {
  const std::optional<qint64> number = Panel8->currentNumber();
  if (!number) return;
  const common::SessionState& s = common::Session();
  if (edit) {
    QString held;
    if (!common::Guarded(this, [&] {
          held = editLock_->tryAcquire(*number, s.operatorName + QStringLiteral(" - ") + Edit338->text());
        }))
      return;
    if (!held.isEmpty()) {
      common::ShowMessage(this, held);
      return;
    }
  }
  LoadedPrescription p;
  const bool loaded = common::Guarded(this, [&] {
    p = LoadPrescription(*conn_, *number, s.userId, s.operatorName, edit ? LoadMode::kEdit : LoadMode::kReview);
  });
  if (!loaded || !p.found) {
    editLock_->release();
    if (loaded) common::ShowMessage(this, kPrescriptionGoneMessage);
    return;
  }
  shownEditNo_ = p.editNo;
  registeredAmounts_ = AmountsOf(p.header);
  Panel8->hide();
  nextPrescriptionOnScreen();
  // The mode first: the totals below show the registered amounts by it.
  setArchiveCaption(edit ? ArchiveMode::kEdit : ArchiveMode::kReview);
  for (const HeaderField& f : HeaderFields(*this)) f.field->setText(p.header.value(QLatin1String(f.column)).toString());
  // The sale type's settings, which the totals read.
  common::Guarded(this, [&] {
    for (const dispensing::header::SaleTypeRow& row : dispensing::header::ListSaleTypes(*conn_))
      if (row.name == Edit47->text()) {
        Edit63->setText(row.feePayer);
        DBEdit328->setText(row.insuredPercent);
        Edit249->setText(row.formCode);
        Edit251->setText(row.insurer);
      }
  });
  const QString visit = p.header.value(QStringLiteral("TARIWW")).toString();
  const QString validity = p.header.value(QStringLiteral("TARIAT")).toString();
  if (visit.size() == 8) {
    ComboBox2->setCurrentText(visit.left(4));
    ComboBox3->setCurrentText(visit.mid(4, 2));
    ComboBox4->setCurrentText(visit.mid(6, 2));
  }
  if (validity.size() == 8) {
    ComboBox5->setCurrentText(validity.left(4));
    ComboBox6->setCurrentText(validity.mid(4, 2));
    ComboBox7->setCurrentText(validity.mid(6, 2));
  }
  Edit25->setText(p.header.value(QStringLiteral("NUMEOP")).toString());
  Edit22->setText(p.header.value(QStringLiteral("SAATSA")).toString());
  Edit16->setText(p.header.value(QStringLiteral("TARIKS")).toString());
  showOwnStamps(true);
  Button72Click();  // its own row of the day
  reopenLines();
  recomputeTotals();
  Button9->hide();
  Button2->hide();
  Button3->hide();
  Button14->show();
  if (edit) {
    editNumber_ = *number;
    editLoadedNo_ = p.editNo;
    Button12->show();
    Button12->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Panel4), static_cast<QWidget*>(Panel5), static_cast<QWidget*>(Panel19),
                       static_cast<QWidget*>(Panel20), static_cast<QWidget*>(Panel18)})
      w->setEnabled(true);
    Edit214->setEnabled(false);
    Button6->show();
    Button6->setEnabled(true);
    // The header rows the sale type uses are opened, the others covered; a sale with a
    // physician but without booklet carries the insured number and page "0".
    applyGroupRules(false);
    if (dispensing::header::GroupOfSaleType(Edit47->text()) == dispensing::header::SaleTypeGroup::kPhysicianOnly) {
      MaskEdit18->setText(QStringLiteral("0"));
      MaskEdit19->setText(QStringLiteral("0"));
    }
    editLoadedHeader_ = headerFingerprint();
    searchFocus();
  } else {
    Button12->hide();
    Button6->hide();
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3)})
      w->setEnabled(false);
    Panel4->setEnabled(true);
    MaskEdit7->setReadOnly(true);
    Edit383->setReadOnly(true);
    CheckBox13->setEnabled(false);
    Button106->setEnabled(false);
    // The header rows the sale type does not use are covered.
    const dispensing::header::SaleTypeGroup group = dispensing::header::GroupOfSaleType(Edit47->text());
    Panel33->setVisible(group != dispensing::header::SaleTypeGroup::kInsured);
    Panel42->setVisible(group == dispensing::header::SaleTypeGroup::kNoPrescription);
    placeOverlays();
    Button14->setFocus();
  }
}

void TForm29::Button13Click() { loadRegistered(false); }

void TForm29::Button15Click() { loadRegistered(true); }

// The prescription's own operator, time and date in place of the clock and the date;
// the clock and the date go on holding the editor's (the edit's stamps).
void TForm29::showOwnStamps(bool shown) {
  for (QLineEdit* e : {Edit25, Edit22, Edit16}) {
    e->setVisible(shown);
    if (!shown) e->clear();
  }
  Edit11->setVisible(!shown);
  Edit12->setVisible(!shown);
  // The number field holds the prescription's own number, else the previous one's.
  if (Label8) Label8->setText(shown ? QStringLiteral("شماره نسخه:") : QStringLiteral("شماره نسخه قبل:"));
}

// The edit's hold goes and its work rows with it.
void TForm29::leaveEdit() {
  showOwnStamps(false);
  if (editLock_) common::Guarded(this, [this] { editLock_->release(); });
  editNumber_ = -1;
  registeredAmounts_.reset();
  MaskEdit7->setReadOnly(false);
  Edit383->setReadOnly(false);
  CheckBox13->setEnabled(true);
  Button106->setEnabled(true);
}

void TForm29::Button14Click() {
  leaveEdit();
  Panel33->hide();
  Panel42->hide();
  common::Guarded(this, [this] { DiscardEdit(*conn_, common::Session().userId); });
  startPrescription();
  Button12->hide();
  Button14->hide();
  Button6->hide();
  Button2->show();
  Button9->show();
  Button9->setEnabled(false);
  Edit214->setEnabled(true);
  Panel1->setEnabled(true);
  Panel4->setEnabled(false);
  reopenLines();
  showArchivePanel();
  setArchiveCaption(ArchiveMode::kArchive);
  if (Panel8->ADOQuery9->isOpen()) Panel8->Edit23->setText(QString::number(Panel8->ADOQuery9->recordCount()));
  Panel8->applyRights();
  Panel8->Edit15->setFocus();
  correctionFinished();
}

void TForm29::Button12Click() {
  if (archiveMode_ != ArchiveMode::kEdit || editNumber_ < 0) return;
  if (Panel38 && Panel38->isVisible()) common::ClickButton(Panel38->Button41);
  // A correction is stored only under its hold: one lost with the connection is taken
  // again here, or the holder is named and the typed changes stay on the screen.
  if (editLock_->heldNumber() != editNumber_) {
    QString held;
    if (!common::Guarded(this, [&] {
          held = editLock_->tryAcquire(editNumber_, common::Session().operatorName + QStringLiteral(" - ") + Edit338->text());
        }))
      return;
    if (!held.isEmpty()) {
      common::ShowMessage(this, held);
      return;
    }
  }
  ReRegistration e;
  e.number = editNumber_;
  e.loadedEditNo = editLoadedNo_;
  e.header = registrationHeader();
  e.header.operatorName = common::Session().operatorName;  // the editor
  EditResult r;
  Panel30->show();
  const bool ran = common::Guarded(this, [&] { r = ReRegisterPrescription(*conn_, e); });
  Panel30->hide();
  if (!ran) {
    reopenLines();
    return;
  }
  if (!r.done()) {
    if (r.totals.status == dispensing::header::RegistrationStatus::kPayableChanged) recomputeTotals();
    if (r.totals.status == dispensing::header::RegistrationStatus::kNegativePayable) refuseNegativePayable();
    else common::ShowMessage(this, r.message);
    return;
  }
  const qint64 number = editNumber_;
  const QString paidDifference =
      dispensing::archive::PaidDifferenceMessage(number, r.registered, e.header.saleType, r.totals.payable);
  leaveEdit();
  browsing_ = false;
  startPrescription();
  Button12->hide();
  Button14->hide();
  Button6->hide();
  Button2->show();
  Button9->show();
  Button9->setEnabled(false);
  Edit214->setEnabled(true);
  reopenLines();
  Panel8->clearFilter();
  showArchivePanel();
  setArchiveCaption(ArchiveMode::kArchive);
  Panel8->listNumber(number);
  Panel8->Edit15->setFocus();
  correctionFinished();
  // Paid already: the difference is collected or paid back at the counter.
  if (!paidDifference.isEmpty()) common::ShowMessage(this, paidDifference);
}

// The steps open prescriptions for correction: an operator without the edit right is
// told so, and nothing on the screen changes.
bool TForm29::stepRefused() {
  const QString refusal = EditRefusalOfSession();
  if (refusal.isEmpty()) return false;
  common::ShowMessage(this, refusal);
  return true;
}

// A review is left only by F9 or F4: the steps have no part in it.
void TForm29::Button134Click() {
  if (reviewing()) return;
  if (!browsing_) {
    // The operator registered nothing today: nothing to open, nothing changes, nothing
    // asked.
    int own = 0;
    const bool read = common::Guarded(
        this, [&] { own = int(CountPrescriptionsOf(*conn_, Edit12->text(), common::Session().userId)); });
    if (!read) return;
    if (own == 0) return;
    if (stepRefused()) return;
    askThen(unsavedWork(), archiveMode_ == ArchiveMode::kEdit ? kDiscardEditQuestion : kDiscardLinesQuestion, [this] {
      openArchive();
      if (!Panel8->currentNumber()) return;
      Panel8->ADOQuery9->last();
      common::ClickButton(Panel8->Button15);
      browsing_ = archiveMode_ == ArchiveMode::kEdit;
    });
    return;
  }
  if (Panel8->onFirstRow() || stepRefused()) return;
  askThen(unsavedWork(), kDiscardEditQuestion, [this] {
    Button14Click();
    Panel8->ADOQuery9->prior();
    common::ClickButton(Panel8->Button15);
    browsing_ = archiveMode_ == ArchiveMode::kEdit;
  });
}

void TForm29::Button135Click() {
  if (reviewing() || !browsing_ || stepRefused()) return;
  askThen(unsavedWork(), kDiscardEditQuestion, [this] {
    const bool last = Panel8->onLastRow();
    Button14Click();
    if (last) {
      Button10Click();
      return;
    }
    Panel8->ADOQuery9->next();
    common::ClickButton(Panel8->Button15);
    browsing_ = archiveMode_ == ArchiveMode::kEdit;
  });
}
