// The prescription header of the dispensing screen: its controls, the sale type (quick
// code, picker, the rules of its group), the patient and booklet, and the visit and
// validity dates.  The rules themselves live in dispensing/header/core.
#include <QGridLayout>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/tables.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/prescription_print_data.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/prescription_work.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/header/core/booklet.h"
#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/prescription_dates.h"
#include "dispensing/header/core/sale_type_rules.h"
#include "dispensing/tform29.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"
#include "platform/clock.h"

using namespace dispensing::header;

namespace {
using namespace tform29controls;




QComboBox* datePart(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

void setText(QComboBox* c, const QString& t) {
  const QSignalBlocker block(c);  // written by code: the typing handlers do not run
  c->setEditText(t);
}

// Keys the quick code and the date parts accept: digits, blank, ".", Backspace, Enter,
// Esc and the control codes.
bool AcceptedKey(const QKeyEvent* k) {
  const QString t = k->text();
  if (t.isEmpty()) return true;  // arrows, function keys, modifiers
  const QChar c = t.at(0);
  return common::IsTypedDigit(c) || c == u' ' || c == u'.' || c.unicode() < 32;
}

}  // namespace

HeaderEvents* headerEvents(TForm29* form) { return form->findChild<HeaderEvents*>(QStringLiteral("headerEvents")); }

void TForm29::buildHeaderTotals() {
  auto* events = new HeaderEvents(fieldHandlers());
  events->setObjectName(QStringLiteral("headerEvents"));

  // Sale type strip.
  Button22 = button(Panel2, "Button22", QStringLiteral("نوع فروش"));
  Button26 = button(Panel2, "Button26", QStringLiteral("#"));
  CheckBox19 = check(Panel2, "CheckBox19", QStringLiteral("اصلاح"));
  Edit251 = field(Panel2, "Edit251", true, true);
  DBEdit328 = field(Panel2, "DBEdit328", true, true);
  Edit18 = field(Panel2, "Edit18", true);
  ADOQuery14 = new db::Dataset(conn_, this);
  DBGrid6 = new common::DBGrid(this);
  DBGrid6->setObjectName(QStringLiteral("DBGrid6"));
  DBGrid6->setDataSource(ADOQuery14, {{"CODAKH", QStringLiteral("كداختياري")}, {"NOF", QStringLiteral("نوع فروش")}});
  DBGrid6->setFocusPolicy(Qt::ClickFocus);
  DBGrid6->hide();

  // Booklet strip.
  Panel33 = new QFrame(Panel18);
  Panel33->setObjectName(QStringLiteral("Panel33"));
  MaskEdit18 = field(Panel18, "MaskEdit18");
  MaskEdit19 = field(Panel18, "MaskEdit19");
  common::ApplyEditMask(MaskEdit19, QStringLiteral("99999;0; "));
  Edit48 = field(Panel18, "Edit48");
  Label256 = new QLabel(Panel18);
  Label256->setObjectName(QStringLiteral("Label256"));
  CheckBox2 = check(Panel18, "CheckBox2", QStringLiteral("كنترل بيمه"), true);
  CheckBox7 = check(Panel18, "CheckBox7", QString(), true);
  ComboBox2 = datePart(Panel18, "ComboBox2");
  ComboBox3 = datePart(Panel18, "ComboBox3");
  ComboBox4 = datePart(Panel18, "ComboBox4");
  ComboBox5 = datePart(Panel18, "ComboBox5");
  ComboBox6 = datePart(Panel18, "ComboBox6");
  ComboBox7 = datePart(Panel18, "ComboBox7");
  MaskEdit22 = field(Panel18, "MaskEdit22", true, true);
  MaskEdit33 = field(Panel18, "MaskEdit33", true, true);
  MaskEdit23 = field(Panel18, "MaskEdit23", true, true);
  MaskEdit34 = field(Panel18, "MaskEdit34", true, true);
  Panel33->hide();

  // Patient strip.
  CheckBox1 = check(Panel20, "CheckBox1", QStringLiteral("انتخاب نام بيمار"));
  Edit245 = field(Panel20, "Edit245", true);
  Button72 = button(Panel20, "Button72", QStringLiteral("رديف "));
  connect(Button72, &QPushButton::clicked, this, &TForm29::Button72Click);
  buildPhysicianStrip();
  buildTotalsStrip();
  buildFeeSettings();
  events->onKey(Edit214, [this](QKeyEvent* k) {
    const bool eaten = Edit214KeyPress(k->key()) || !AcceptedKey(k);
    takeOverHandedBack();
    return eaten;
  });
  events->onEnter(Edit214, [this] { Edit214Enter(); });
  events->onExit(Edit214, [this] { Edit214Exit(); });
  events->onExit(Edit47, [this] { Edit47Exit(); });
  events->onKey(Edit47, [this](QKeyEvent* k) { return Edit47KeyPress(k->key(), !k->text().isEmpty()); });
  connect(Edit214, &QLineEdit::textChanged, this, [this] { Edit214Change(); });
  connect(Button22, &QPushButton::clicked, this, &TForm29::Button22Click);
  events->onKey(DBGrid6, [this](QKeyEvent* k) {
    if (IsEnterKey(k)) pickSaleType();
    return IsEnterKey(k);
  });
  connect(DBGrid6, &QAbstractItemView::doubleClicked, this, [this] { pickSaleType(); });
  events->onExit(DBGrid6, [this] {
    // Leaving the picker without a pick changes nothing; a question about the pick leaves
    // it open under the question.
    if (common::MessageTakingFocus()) return;
    DBGrid6->hide();
    ADOQuery14->close();
  });
  for (QCheckBox* c : {CheckBox1, CheckBox2})
    connect(c, &QCheckBox::clicked, this, [this] { Edit47->setFocus(); });

  connect(MaskEdit18, &QLineEdit::textChanged, this, [this] { MaskEdit18Change(); });
  events->onEnter(MaskEdit18, [this] { MaskEdit18Enter(); });
  events->onKey(MaskEdit18, [this](QKeyEvent* k) {
    if (k->key() == Qt::Key_Escape) return MaskEdit18Escape();
    if (!IsEnterKey(k)) return false;
    MaskEdit18KeyPress();
    return true;
  });
  events->onKey(MaskEdit19, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    MaskEdit19KeyPress();
    return true;
  });
  events->onKey(Edit9, [this](QKeyEvent* k) {
    if (IsEnterKey(k)) Edit54->setFocus();
    return IsEnterKey(k);
  });
  events->onKey(Edit54, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit54KeyPress();
    return true;
  });
  common::InstallField(Edit9, common::FieldKind::Persian, common::kDocumentFieldColour);
  // The booklet's fields and the date parts take the focus colour as every field does.
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit18), static_cast<QWidget*>(MaskEdit19),
                     static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3),
                     static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox5),
                     static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7)})
    common::InstallField(w, common::FieldKind::Latin, common::kDocumentFieldColour);
  common::InstallField(Edit54, common::FieldKind::Persian, common::kDocumentFieldColour);
  connect(Edit12, &QLineEdit::textChanged, this, [this] { Edit12Change(); });

  // Date parts: typing moves on when a part is complete; leaving one checks it.
  const struct {
    QComboBox* part;
    int complete;
    QComboBox* next;
  } parts[] = {{ComboBox2, 4, ComboBox5}, {ComboBox3, 2, ComboBox4}, {ComboBox4, 2, ComboBox5},
               {ComboBox5, 4, ComboBox6}, {ComboBox6, 2, ComboBox7}, {ComboBox7, 2, nullptr}};
  for (const auto& p : parts) {
    QComboBox* part = p.part;
    QComboBox* next = p.next;
    const int complete = p.complete;
    connect(part, &QComboBox::editTextChanged, this, [this, part, next, complete](const QString& t) {
      if (t.size() != complete || !part->hasFocus()) return;
      if (next) next->setFocus();
      else physicianAfterDates();
    });
    events->onExit(part, [this, part] { datePartExit(part); });
    events->onKey(part, [this, part](QKeyEvent* k) {
      if (!AcceptedKey(k)) return true;
      if (!IsEnterKey(k) && k->key() != Qt::Key_Escape) return false;
      if (part->currentText().isEmpty() && IsEnterKey(k)) return true;
      QComboBox* order[] = {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7};
      const int i = int(std::find(std::begin(order), std::end(order), part) - std::begin(order));
      if (IsEnterKey(k)) {
        if (part == ComboBox7) physicianAfterDates();
        else order[i + 1]->setFocus();
      } else {
        if (part == ComboBox4) MaskEdit18->setFocus();
        else if (part == ComboBox7) ComboBox2->setFocus();
        else order[i + 1]->setFocus();
      }
      return true;
    });
  }
  wirePhysician();
  wireTotals();
  wireFeeSettings();
}

// ---- Sale type.

bool TForm29::barcodeStripShown() const { return Panel13 && Panel13->isVisible(); }

void TForm29::focusBarcodeField() {
  if (Edit194) Edit194->setFocus();
}

void TForm29::searchFocus() {
  if (barcodeStripShown()) focusBarcodeField();
  else if (CheckBox5->isChecked()) Edit2->setFocus();
  else if (CheckBox6->isChecked()) Edit6->setFocus();
  else Edit7->setFocus();
}

void TForm29::headerReset(bool fromPicker) {
  // A new prescription: a line chosen for the previous one is no line of it.
  dropHealthRecordLine();
  nextPrescriptionOnScreen();
  ADOQuery16->close();
  ADOQuery1->close();
  ADOQuery14->close();
  for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4),
                     static_cast<QWidget*>(Panel18), static_cast<QWidget*>(Panel19), static_cast<QWidget*>(Panel20)})
    p->setEnabled(false);
  Panel2->setEnabled(true);
  Button26->setEnabled(true);
  Button3->hide();
  Button126->setEnabled(true);
  Button147->setEnabled(true);
  Button6->hide();
  Button4->setEnabled(false);
  CheckBox13->setChecked(false);
  for (QWidget* w : {static_cast<QWidget*>(Edit201), static_cast<QWidget*>(Edit202), static_cast<QWidget*>(Button48),
                     static_cast<QWidget*>(Edit209), static_cast<QWidget*>(Edit210), static_cast<QWidget*>(DBEdit45),
                     static_cast<QWidget*>(Panel14)})
    w->hide();
  closeSpecialtyList();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit9, Edit17, Edit19, Edit20, Edit26, Edit43,
                       Edit44, Edit45, Edit47, Edit54, Edit68, Edit69, Edit307, Edit377, MaskEdit1, MaskEdit2,
                       MaskEdit6, MaskEdit7, MaskEdit12, MaskEdit13, MaskEdit18, MaskEdit19, MaskEdit20, MaskEdit21,
                       MaskEdit24, Edit325, Edit266, Edit63, Edit249, Edit251, DBEdit328, Edit245, Edit241})
    e->clear();
  if (fromPicker) Edit310->clear();
  else
    for (QLineEdit* e : {Edit217, Edit218, Edit260, MaskEdit3}) e->clear();
  ShownTotals.reset();
  ShownPayable.reset();
  resetAids();
  clearLineMarks();
  common::Guarded(this, [&] {
    // The picker keeps what an insurer's screen handed back; a new prescription does not.
    if (fromPicker)
      db::ClearOperatorRows(*conn_, QString::fromLatin1(dispensing::kSaleWorkTable), common::Session().userId);
    else
      dispensing::ClearPrescriptionWork(*conn_, common::Session().userId);
  });
  reopenLines();
  Edit29->setText(QStringLiteral("0"));
  Edit30->setText(QStringLiteral("0"));
  Panel33->hide();
  Panel42->hide();
  placeSimilarMark();
}

void TForm29::Edit214Enter() {
  // Entering the quick code changes nothing of the prescription: a new one starts only
  // after the registration, with the back key, with Ins and when the screen is opened
  // (startPrescription).  The focus comes back here after many a message.
  setGridExpanded(false);
  Panel71->hide();
  if (Panel74) Panel74->hide();
}

void TForm29::Edit214Change() {
  if (Edit214->text().isEmpty()) return;
  std::optional<SaleTypeRow> row;
  common::Guarded(this, [&] { row = FindSaleTypeByQuickCode(*conn_, Edit214->text()); });
  const SaleTypeRow r = row.value_or(SaleTypeRow{});
  // While an insurer's prescription is handed back, a code that names no sale type of its
  // insurer changes nothing until its Enter has asked (quickCodeGivesUpHandBack).
  if (handBackGivenUpBy(r.name)) return;
  Edit47->setText(r.name);
  Edit63->setText(r.feePayer);
  Edit249->setText(r.formCode);
  Edit251->setText(r.insurer);
  DBEdit328->setText(r.insuredPercent);
  MaskEdit13->clear();
  Edit325->clear();
}

std::optional<dispensing::PrescriptionInHand> TForm29::handBackGivenUpBy(const QString& saleType) {
  std::optional<dispensing::PrescriptionInHand> inHand;
  common::Guarded(this, [&] { inHand = dispensing::HandBackGivenUpBy(*conn_, common::Session().userId, saleType); });
  return inHand;
}

void TForm29::askBeforeGivingUpHandBack(const QString& saleType, const QString& quickCode,
                                        std::function<void()> kept) {
  const std::optional<dispensing::PrescriptionInHand> inHand = handBackGivenUpBy(saleType);
  if (!inHand) return;
  common::AskYesNo(
      this, dispensing::kSaleTypeGivesUpHandBack.arg(saleType, inHand->identifier), common::DefaultAnswer::No,
      [this, quickCode] {
        // Given up as the back key gives it up; the code then starts the new prescription.
        startPrescription();
        Edit214->setText(quickCode);
        Edit214->setFocus();
        Edit214KeyPress(Qt::Key_Return);
      },
      std::move(kept));
}

bool TForm29::quickCodeGivesUpHandBack() {
  const QString code = Edit214->text();
  if (code.isEmpty()) return false;
  QString saleType = dispensing::sale_type::kOtc;  // the special codes "77" and "99"
  if (code != QLatin1String("77") && code != QLatin1String("99")) {
    std::optional<SaleTypeRow> row;
    common::Guarded(this, [&] { row = FindSaleTypeByQuickCode(*conn_, code); });
    if (!row) return false;
    saleType = row->name;
  }
  if (!handBackGivenUpBy(saleType)) return false;
  askBeforeGivingUpHandBack(saleType, code, [this] {
    // "خير": the sale type on the screen stays, and its own code with it.
    QString shown;
    common::Guarded(this, [&] {
      for (const SaleTypeRow& r : ListSaleTypes(*conn_))
        if (r.name == Edit47->text()) {
          shown = r.quickCode;
          break;
        }
    });
    const QSignalBlocker block(Edit214);
    Edit214->setText(shown);
    Edit214->setFocus();
    Edit214->selectAll();
  });
  return true;
}

bool TForm29::Edit214KeyPress(int key) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (enter && quickCodeGivesUpHandBack()) return true;
  // The quick codes "77" and "99": a sale without prescription, then the health insurer's
  // or the social-security screen.
  const bool healthInsurerScreen = Edit214->text() == QLatin1String("77");
  if (enter && (healthInsurerScreen || Edit214->text() == QLatin1String("99"))) {
    Edit47->setText(dispensing::sale_type::kOtc);
    applyGroupRules(true);
    common::ClickButton(healthInsurerScreen ? Button126 : Button147);
    Button26->setEnabled(false);
    return true;
  }
  // The code kept from the last prescription names its sale type again.
  if (enter && !Edit214->text().isEmpty() && Edit47->text().isEmpty()) Edit214Change();
  if (enter && Edit214->text().isEmpty()) {
    Button22->setFocus();
  } else if (key == Qt::Key_Escape && !Edit47->text().isEmpty()) {
    Edit214->setFocus();
  } else if (enter && !Edit47->text().isEmpty()) {
    applyGroupRules(true);
  }
  if (enter || key == Qt::Key_Escape) Button26->setEnabled(false);
  return enter || key == Qt::Key_Escape;
}

void TForm29::Edit214Exit() {
  freeAndAdd();  // a pending count becomes a non-insured line (nothing after a reset)
  Button72Click();
}

void TForm29::Button22Click() {
  // The picker starts a new prescription; while an insurer's prescription is handed back,
  // nothing of it goes before a pick that gives it up has asked (pickSaleType).
  if (!CheckBox19->isChecked() && !editingRegistered() && !handBackInHand()) headerReset(true);
  common::Guarded(this, [this] {
    ADOQuery14->setSql(QStringLiteral("SELECT \"COD\", \"CODAKH\", \"NOF\", \"PRDAHK\", \"CODBET\", \"NUMEB\", \"S1\" "
                                      "FROM \"CNOEFR\" ORDER BY \"CODAKH\", \"COD\""));
    ADOQuery14->open();
  });
  DBGrid6->show();
  DBGrid6->raise();
  DBGrid6->setFocus();
}

void TForm29::pickSaleType() {
  if (!ADOQuery14->isOpen() || ADOQuery14->recNo() < 0) return;
  if (const QString name = ADOQuery14->text(QStringLiteral("NOF")); handBackGivenUpBy(name)) {
    askBeforeGivingUpHandBack(name, ADOQuery14->text(QStringLiteral("CODAKH")), [this] {
      // "خير": the picker again, nothing chosen.
      if (DBGrid6->isVisible()) DBGrid6->setFocus();
      else Button22->setFocus();
    });
    return;
  }
  Edit47->setText(ADOQuery14->text(QStringLiteral("NOF")));
  Edit63->setText(ADOQuery14->text(QStringLiteral("PRDAHK")));
  Edit249->setText(ADOQuery14->text(QStringLiteral("CODBET")));
  Edit251->setText(ADOQuery14->text(QStringLiteral("NUMEB")));
  DBEdit328->setText(ADOQuery14->text(QStringLiteral("S1")));
  MaskEdit13->clear();
  Edit325->clear();
  DBGrid6->hide();
  ADOQuery14->close();
  if (CheckBox19->isChecked()) {
    // Correction: only the sale type changes; the lines and the header stay.
    CheckBox19->setChecked(false);
    Edit2->setFocus();
    recomputeTotals();
    return;
  }
  applyGroupRules(false);
  // A sale type of the handed-back prescription's insurer (any other was given up above)
  // keeps its lines and takes its patient, serial and physician again, as its quick code
  // does, so that the sale claiming it stores them.
  if (!editingRegistered()) takeOverHandedBack();
}

bool TForm29::handBackInHand() {
  bool inHand = false;
  common::Guarded(this, [&] {
    inHand = dispensing::HandedBackPrescriptionInHand(*conn_, common::Session().userId).has_value();
  });
  return inHand;
}


bool TForm29::Edit47KeyPress(int key, bool typed) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter && key != Qt::Key_Escape && !typed) return false;  // arrows, Tab, Shift: no key press
  const SaleTypeKey k = enter ? SaleTypeKey::kEnter : key == Qt::Key_Escape ? SaleTypeKey::kEscape : SaleTypeKey::kOther;
  const SaleTypeKeySteps steps = StepsOfSaleTypeKey(Edit47->text(), k, editingRegistered());
  const QScopedValueRollback<bool> running(saleTypeKeyRunning_, true);
  if (steps.toQuickCode) Edit214->setFocus();
  if (steps.counterLayout) applyGroupRules(true, static_cast<int>(SaleTypeGroup::kNoPrescription));
  if (steps.freeLayout) applyGroupRules(true, static_cast<int>(SaleTypeGroup::kPhysicianOnly));
  if (steps.insuredLayout) applyGroupRules(true, static_cast<int>(SaleTypeGroup::kInsured));
  DBGrid2->viewport()->update();
  Button26->setEnabled(false);
  return true;
}

void TForm29::applyGroupRules(bool fromQuickCode, int layout) {
  const QString name = Edit47->text();
  if (name.isEmpty()) {
    Edit214->setFocus();
    return;
  }
  const bool editMode = editingRegistered();
  auto coverBooklet = [this](bool covered) {
    Panel33->setVisible(covered);
    for (QWidget* w : {static_cast<QWidget*>(MaskEdit18), static_cast<QWidget*>(MaskEdit19),
                       static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox5),
                       static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7)})
      w->setEnabled(!covered);
  };
  auto coverPhysician = [this](bool covered) {
    Panel42->setVisible(covered);
    for (QWidget* w : {static_cast<QWidget*>(MaskEdit20), static_cast<QWidget*>(MaskEdit21),
                       static_cast<QWidget*>(Button49)})
      w->setEnabled(!covered);
  };
  switch (layout >= 0 ? static_cast<SaleTypeGroup>(layout) : GroupOfSaleType(name)) {
    case SaleTypeGroup::kNoPrescription:
      for (QWidget* p : {Panel20, Panel1, Panel3}) p->setEnabled(true);
      coverBooklet(true);
      coverPhysician(true);
      if (CheckBox1->isChecked()) Edit9->setFocus();
      else searchFocus();
      break;
    case SaleTypeGroup::kPhysicianOnly:
      for (QWidget* p : {Panel20, Panel19, Panel1, Panel3}) p->setEnabled(true);
      coverBooklet(true);
      coverPhysician(false);
      if (fromQuickCode || !editMode) {
        MaskEdit18->setText(QStringLiteral("0"));
        MaskEdit19->setText(QStringLiteral("0"));
      }
      if ((common::Session().options[common::kDispensingFocusOrder] && name == sale::kFreePrescription) ||
          CheckBox1->isChecked())
        Edit9->setFocus();
      else searchFocus();
      break;
    case SaleTypeGroup::kInsured:
      for (QWidget* p : {Panel20, Panel19, Panel18}) p->setEnabled(true);
      Button31->show();
      coverBooklet(false);
      coverPhysician(false);
      if (!CheckBox19->isChecked() && !editMode) {
        MaskEdit18->clear();
        MaskEdit19->clear();
      }
      if (CheckBox1->isChecked()) Edit9->setFocus();
      else if (Edit268 && Edit268->text() == QLatin1String("A")) MaskEdit19->setFocus();
      else MaskEdit18->setFocus();
      break;
  }
  Button31->show();
  Timer1Timer();
  Button72Click();
  namesFirstFocus();
}

void TForm29::Button72Click() {
  // A registered prescription under review or edit keeps its own row, as printed;
  // one being dispensed takes the next of its day.
  std::optional<qint64> registered;
  if (archiveMode_ == ArchiveMode::kReview || archiveMode_ == ArchiveMode::kEdit) {
    if (editNumber_ > 0) registered = editNumber_;
    else if (Panel8) registered = Panel8->currentNumber();
  }
  int n = 1;
  common::Guarded(this, [&] {
    n = registered ? dispensing::archive::PrescriptionSequence(
                         *conn_, Edit47->text(), MaskEdit22->text().remove(QLatin1Char('/')).trimmed(), registered)
                   : PrescriptionRowNumber(*conn_, MaskEdit33->text(), Edit47->text());
  });
  Edit245->setText(QString::number(n));
}

void TForm29::Action13Execute() {
  // Ins: a new prescription at once.  In correction mode (the sale type of lines that
  // stay) only the sale type is chosen again.
  if (!CheckBox19->isChecked()) {
    startPrescription();
    return;
  }
  Edit214->clear();
  Edit214->setFocus();
  Panel33->show();
}

// ---- Booklet and patient.

void TForm29::MaskEdit18Change() {
  const QString serial = MaskEdit18->text();
  if (serial.isEmpty()) return;
  Label256->setText(QString::number(serial.size()));
  const QString cut = ApplySerialLengthLimit(serial, Edit48->text());
  if (cut != serial) MaskEdit18->setText(cut);
}

void TForm29::MaskEdit18Enter() {
  CheckBox19->setChecked(false);
  showDayAdmissions();
  electronicServiceKeysBySaleType();
  continueHandBackInSerial();
}

void TForm29::MaskEdit18KeyPress() {
  const auto rest = [this] {
    const QString serial = MaskEdit18->text();
    const QString saleType = Edit47->text();
    if (CheckBox17->isChecked() && Edit54->text().isEmpty() && !serial.isEmpty()) {
      std::optional<PatientNames> names;
      common::Guarded(this, [&] { names = EarlierPatientNames(*conn_, saleType, serial); });
      if (!names) {
        Edit9->setFocus();
        return;
      }
      Edit9->setText(names->firstName);
      Edit54->setText(names->familyName);
    }
    // The electronic prescription's panel gives the page 1 and goes on to the physician.
    const bool electronic = Panel73 && !Panel73->isHidden();
    const auto firstPageThenPhysician = [this] {
      MaskEdit19->setText(QStringLiteral("1"));
      MaskEdit20->setFocus();
    };
    if (!CheckBox2->isChecked()) {
      Panel1->setEnabled(true);
      Panel3->setEnabled(true);
      if (barcodeStripShown()) focusBarcodeField();
      else if (CheckBox5->isChecked()) Edit2->setFocus();
      else Edit5->setFocus();
    } else if (!serial.isEmpty()) {
      if (electronic) {
        firstPageThenPhysician();
        return;
      }
      MaskEdit19->setFocus();
    }
    const QString page = PageNumberFromSerial(serial);
    if (!page.isEmpty()) {
      // A long serial carries its page; the search stays next unless social security's.
      MaskEdit19->setText(page);
      if (saleType == sale::kSocialSecurityOrdinary) {
        if (CheckBox17->isChecked()) Edit9->setFocus();
        else MaskEdit19->setFocus();
      }
    } else if (electronic) {
      firstPageThenPhysician();
    } else {
      MaskEdit19->setFocus();  // a short or empty serial: the page number is next
    }
  };
  // A wrong national code or serial only warns: the rest of the Enter key runs once the
  // warning is answered, so that the focus moves on from where the answer leaves it.
  const QString warning = SerialNumberWarning(Edit47->text(), MaskEdit18->text());
  if (!warning.isEmpty()) {
    // Typing on (the page number) answers it too, the key not lost.
    common::ShowMessage(this, warning, QStringLiteral("ادامه"), rest)->passTypingOn();
    return;
  }
  rest();
}

void TForm29::MaskEdit19KeyPress() {
  if (MaskEdit19->text().isEmpty()) return;
  if (CheckBox7->isChecked()) {
    ComboBox4->setFocus();
    return;
  }
  physicianAfterDates();
}

void TForm29::Edit54KeyPress() {
  const QString name = Edit47->text();
  if (common::Session().options[common::kDispensingFocusOrder] && name == sale::kFreePrescription) {
    MaskEdit18->setText(QStringLiteral("1"));
    MaskEdit19->setText(QStringLiteral("1"));
    MaskEdit20->setFocus();
    return;
  }
  if (Panel33->isVisible()) {
    Panel1->setEnabled(true);
    Panel3->setEnabled(true);
    if (barcodeStripShown()) focusBarcodeField();
    else Edit2->setFocus();
  } else if (!barcodeStripShown()) {
    Panel1->setEnabled(true);
    Panel3->setEnabled(true);
    MaskEdit19->setFocus();
  }
  if (common::IsCustomerReturn(name)) Edit2->setFocus();
  if (name == sale::kFreePrescription && IsNamesFirstPharmacy(common::Session().pharmacyName)) MaskEdit20->setFocus();
  if (name == sale::kSocialSecurityOrdinary && CheckBox17->isChecked())
    if (MaskEdit10) MaskEdit10->setFocus();
}

// ---- Dates.

void TForm29::setHeaderDates(const QString& dispensingDate) {
  const std::optional<HeaderDates> d = DatesForDispensingDate(dispensingDate);
  if (!d) return;
  if (Edit12->text() != d->dispensingDate) {
    Edit12->setText(d->dispensingDate);  // month 09 day 31 is the first of month 10
    return;
  }
  Edit146->setText(d->dispensingDigits);
  Edit28->setText(d->dispensingYear);
  setText(ComboBox2, d->visitYear);
  setText(ComboBox3, d->visitMonth);
  setText(ComboBox4, d->visitDay);
  MaskEdit33->setText(d->visitDigits);
  MaskEdit22->setText(d->visitDate);
  setText(ComboBox5, d->validityYear);
  setText(ComboBox6, d->validityMonth);
  setText(ComboBox7, d->validityDay);
  MaskEdit34->setText(d->validityDigits);
  MaskEdit23->setText(d->validityDate);
}

void TForm29::Edit12Change() { setHeaderDates(Edit12->text()); }

void TForm29::datePartExit(QComboBox* part) {
  const bool visit = part == ComboBox2 || part == ComboBox3 || part == ComboBox4;
  QComboBox* year = visit ? ComboBox2 : ComboBox5;
  QComboBox* month = visit ? ComboBox3 : ComboBox6;
  const DatePartKind kind = part == year ? DatePartKind::kYear
                            : part == month ? DatePartKind::kMonth
                                            : DatePartKind::kDay;
  const DatePartCheck c = CheckDatePart(kind, part->currentText(), year->currentText(), month->currentText());
  if (c.status == DatePartStatus::kEmpty) {
    part->setFocus();
    return;
  }
  if (c.status == DatePartStatus::kRejected) {
    setText(part, QString());
    part->setFocus();
  } else {
    setText(part, c.text);
  }
  const PrescriptionDates d = CheckPrescriptionDates(ComboBox2->currentText(), ComboBox3->currentText(),
                                                     ComboBox4->currentText(), ComboBox5->currentText(),
                                                     ComboBox6->currentText(), ComboBox7->currentText());
  auto joined = [](QComboBox* y, QComboBox* m, QComboBox* dd) {
    return y->currentText() + m->currentText() + dd->currentText();
  };
  auto slashed = [](const QString& digits) {
    return digits.left(4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
  };
  if (visit) {
    MaskEdit33->setText(joined(ComboBox2, ComboBox3, ComboBox4));
    MaskEdit22->setText(slashed(MaskEdit33->text()));
    if (part != ComboBox2) Button72Click();
  } else {
    MaskEdit34->setText(joined(ComboBox5, ComboBox6, ComboBox7));
    MaskEdit23->setText(slashed(MaskEdit34->text()));
  }
  if (part == ComboBox7 && d.status == PrescriptionDates::kComplete && d.validityBeforeVisit)
    common::ShowMessage(this, kValidityBeforeVisitMessage, QStringLiteral("ادامه"), [this] { ComboBox4->setFocus(); })
        ->setObjectName(QStringLiteral("Form108"));
}
