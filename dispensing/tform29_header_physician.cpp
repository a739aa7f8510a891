// The prescribing physician on the dispensing screen: look-up by council number, quick
// code or name, the earlier-prescription warning, and the entry and correction of a
// physician in the register (through the register's one insert and update path).
#include <QBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/text_fold.h"
#include "dispensing/header/core/header_lookups.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/tform29.h"

#include <QTimer>
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace dispensing::header;

// Finds the physician of a prescription and opens the goods entry once one is settled. MaskEdit20,
// the council number, is the centre: the quick code in MaskEdit21 and the name search in Edit216
// both write their match into it, and its change handler fills the strip from the register. Enter
// on a known number confirms it and enables Panel1 and Panel3; an unknown number opens the
// register entry instead. PhysicianShown tells the save whether it corrects a stored physician or
// adds a new one, and Edit244 keeps the last settled number for the next prescription. The strip
// must be built before wirePhysician connects its widgets.
HeaderEvents* headerEvents(TForm29* form);

namespace {
using namespace tform29controls;


// Marks the number and name fields while a physician missing from the register is being entered.
const QColor kNewPhysician(0, 255, 255);

// An invalid QColor puts the style's standard background back, so callers pass QColor() to remove
// the mark.
void colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c.isValid() ? c : w->style()->standardPalette().color(QPalette::Base));
  w->setPalette(p);
}

}  // namespace

// Both result lists are children of the form, not of the strip or the search panel, so hiding
// Panel19 or Panel14 does not hide them; whoever closes a panel must hide its list too.
void TForm29::buildPhysicianStrip() {
  MaskEdit21 = field(Panel19, "MaskEdit21");
  Edit43 = field(Panel19, "Edit43", true);
  Edit45 = field(Panel19, "Edit45", true);
  Edit208 = field(Panel19, "Edit208", true, true);
  Edit244 = field(Panel19, "Edit244", true, true);
  Edit241 = field(Panel19, "Edit241");
  Button30 = new QPushButton(QStringLiteral("ويرايش"), Panel19);
  Button30->setObjectName(QStringLiteral("Button30"));
  Button30->setEnabled(false);
  Button49 = new QPushButton(QStringLiteral("N"), Panel19);
  Button49->setObjectName(QStringLiteral("Button49"));
  CheckBox8 = new QCheckBox(QStringLiteral("نگه داشتن"), Panel19);
  CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
  CheckBox9 = new QCheckBox(Panel19);
  CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
  Panel42 = new QFrame(Panel19);  // covers the strip (layout file)
  Panel42->setObjectName(QStringLiteral("Panel42"));
  Panel42->hide();
  // The register entry.
  DBEdit45 = field(Panel19, "DBEdit45", false, true);
  Button48 = new QPushButton(QStringLiteral("تخصص پزشك"), Panel19);
  Button48->setObjectName(QStringLiteral("Button48"));
  Button48->hide();
  Edit209 = field(Panel19, "Edit209", true, true);
  Edit210 = field(Panel19, "Edit210", true, true);
  Edit211 = field(Panel19, "Edit211", true, true);
  Edit201 = field(Panel19, "Edit201", false, true);
  Edit202 = field(Panel19, "Edit202", false, true);
  ADOQuery39 = new db::Dataset(conn_, this);
  DBGrid8 = new common::DBGrid(this);
  DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
  DBGrid8->setDataSource(ADOQuery39, {{"Desc", QStringLiteral("تخصص")}});
  DBGrid8->hide();
  // The name search.
  Panel14 = new QFrame(this);
  Panel14->setObjectName(QStringLiteral("Panel14"));
  Edit216 = field(Panel14, "Edit216");
  ADOQuery16 = new db::Dataset(conn_, this);
  DBGrid10 = new common::DBGrid(this);
  DBGrid10->setObjectName(QStringLiteral("DBGrid10"));
  DBGrid10->setDataSource(ADOQuery16, {{"CODNEZ", QStringLiteral(" نظام پزشكي")},
                                       {"NAMEPE", QStringLiteral("نام پزشك")},
                                       {"CODAKH", QStringLiteral("كداختياري")}});
  DBGrid10->hide();
  auto* p14 = new QHBoxLayout(Panel14);
  p14->addWidget(new QLabel(QStringLiteral("جستجو نام خانوادگي/نام پزشك:"), Panel14));
  p14->addWidget(Edit216);
  Panel14->hide();
}

// Needs MaskEdit20, Edit44, Edit47 and CheckBox7 to exist already, since buildPhysicianStrip does
// not create them. Key handlers return true for a key they have dealt with.
void TForm29::wirePhysician() {
  HeaderEvents* events = headerEvents(this);
  connect(MaskEdit20, &QLineEdit::textChanged, this, [this] { MaskEdit20Change(); });
  events->onKey(MaskEdit20, [this](QKeyEvent* k) {
    if (k->key() == Qt::Key_Escape && MaskEdit20Escape()) return true;
    // Keys without text, such as the arrows, leave the code alone. Clearing it does not wipe the
    // number, because MaskEdit21Change returns at once on an empty code.
    if (!k->text().isEmpty()) MaskEdit21->clear();  // the number and the code never stand together
    if (!IsEnterKey(k)) return false;
    MaskEdit20KeyPress();
    return true;
  });
  events->onEnter(MaskEdit20, [this] { MaskEdit20Enter(); });
  events->onExit(MaskEdit20, [this] { MaskEdit20Exit(); });
  common::InstallField(MaskEdit20, common::FieldKind::Persian);  // a midwife's number carries "م-"
  connect(MaskEdit21, &QLineEdit::textChanged, this, [this] { MaskEdit21Change(); });
  events->onKey(MaskEdit21, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    MaskEdit21KeyPress();
    return true;
  });
  // Reachable only while the number is empty: MaskEdit20Change disables this button as soon as the
  // field holds text.
  connect(Button49, &QPushButton::clicked, this, [this] {
    Panel14->show();
    DBGrid10->show();
    Edit216->setFocus();
  });
  connect(Edit216, &QLineEdit::textChanged, this, [this] { Edit216Change(); });
  // The match is already in MaskEdit20, put there by Edit216Change while typing, so Enter only
  // closes the search. With an empty search text the number is cleared, which also clears the name
  // and specialty through MaskEdit20Change.
  events->onKey(Edit216, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    if (Edit216->text().isEmpty()) MaskEdit20->clear();
    Panel14->hide();
    DBGrid10->hide();
    MaskEdit20->setFocus();
    return true;
  });
  connect(Button30, &QPushButton::clicked, this, &TForm29::Button30Click);
  connect(Button48, &QPushButton::clicked, this, &TForm29::Button48Click);
  events->onKey(DBGrid8, [this](QKeyEvent* k) {
    if (IsEnterKey(k)) specialtyChosen();
    return IsEnterKey(k);
  });
  connect(DBGrid8, &QAbstractItemView::doubleClicked, this, [this] { specialtyChosen(); });
  events->onKey(DBEdit45, [this](QKeyEvent* k) {
    if (IsEnterKey(k)) Button48->setFocus();
    return IsEnterKey(k);
  });
  // The strip's own name field follows the name typed in the register entry once that field is
  // left.
  events->onExit(DBEdit45, [this] { Edit43->setText(DBEdit45->text()); });
  common::InstallField(DBEdit45, common::FieldKind::Persian);
  events->onKey(Edit209, [this](QKeyEvent* k) {
    if (!IsEnterKey(k)) return false;
    Edit209KeyPress();
    return true;
  });
  for (QLineEdit* e : {Edit201, Edit202})
    events->onKey(e, [this](QKeyEvent* k) {
      if (IsEnterKey(k)) Edit209->setFocus();
      return IsEnterKey(k);
    });
  // Edit44 holds the group that MaskEdit21KeyPress requires, so a specialty chosen in the entry
  // has to reach it as well.
  connect(Edit210, &QLineEdit::textChanged, Edit44, &QLineEdit::setText);
  connect(CheckBox7, &QCheckBox::clicked, this, [this] { MaskEdit19->setFocus(); });
  connect(CheckBox8, &QCheckBox::clicked, this, [this] { Edit47->setFocus(); });
  connect(CheckBox9, &QCheckBox::clicked, this, [this] { Edit47->setFocus(); });
}

// Fills the strip without touching MaskEdit20, so it can be called from that field's change
// handler without recursion. When no physician comes back, the fields are emptied and the
// correction button is disabled, as there is nothing to correct.
void TForm29::physicianLookup(const QString& councilNumber) {
  std::optional<Physician> p;
  common::Guarded(this, [&] { p = FindPhysicianByCouncilNumber(*conn_, councilNumber); });
  Edit43->setText(p ? p->name : QString());
  Edit208->setText(p ? p->specialtyCode : QString());
  Edit44->setText(p ? p->group : QString());
  Edit45->setText(p ? p->specialty : QString());
  Button30->setEnabled(p.has_value());
}

// Runs on typing and on each setText that really changes the number, so the strip follows the
// field whichever way it was filled. Emptying the number also closes an open register entry and
// its specialty list.
void TForm29::MaskEdit20Change() {
  const QString n = MaskEdit20->text();
  if (n.isEmpty()) {
    // No number, no physician: the name, the specialty and the group go with it.
    for (QLineEdit* e : {Edit43, Edit44, Edit45, Edit208}) e->clear();
    Button49->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(Edit209), static_cast<QWidget*>(Edit210),
                       static_cast<QWidget*>(DBEdit45), static_cast<QWidget*>(Button48)})
      w->hide();
    closeSpecialtyList();
    colour(MaskEdit20, QColor());
    return;
  }
  Button49->setEnabled(false);
  // While the strip is disabled the number is taken as it stands, without a look-up.
  if (!Panel19->isEnabled()) return;
  if (n.size() > kMaxCouncilNumberLength) {
    // Clearing re-enters this method with an empty text, and that inner call resets the strip; the
    // outer one then has nothing left to do.
    MaskEdit20->clear();  // no council number is that long
    return;
  }
  physicianLookup(n);
}

// Prepares an empty entry for the number in MaskEdit20. Resetting PhysicianShown is what makes
// Edit209KeyPress add a physician rather than update the one corrected before.
void TForm29::openPhysicianEntry() {
  PhysicianShown.reset();
  DBEdit45->clear();
  Edit209->clear();
  Edit210->clear();
  Edit211->clear();
  for (QWidget* w : {static_cast<QWidget*>(DBEdit45), static_cast<QWidget*>(Button48),
                     static_cast<QWidget*>(Edit209), static_cast<QWidget*>(Edit210)})
    w->show();
  colour(MaskEdit20, kNewPhysician);
  colour(DBEdit45, kNewPhysician);
  Edit244->setText(MaskEdit20->text());
  DBEdit45->setFocus();
}

// Opens the goods entry for a settled physician, moves the focus on and then gives at most one
// message. An open register entry takes the focus first, then the barcode field, then Edit2 or
// Edit6 as CheckBox5 says.
void TForm29::confirmPhysician(const QString& councilNumber, bool fromQuickCode) {
  Panel1->setEnabled(true);
  Panel3->setEnabled(true);
  // The look-up that filled the strip enabled this button; confirming the physician ends the
  // chance to correct it from here.
  Button30->setEnabled(false);
  if (DBEdit45->isVisible()) DBEdit45->setFocus();
  else if (barcodeStripShown()) focusBarcodeField();
  else if (CheckBox5->isChecked()) Edit2->setFocus();
  else Edit6->setFocus();
  Edit244->setText(councilNumber);
  // A registered prescription under edit would not gain from the warnings below, so it skips both
  // the search and the messages.
  if (editingRegistered()) return;
  bool earlier = false;
  common::Guarded(this, [&] {
    // The prefix field and the number are searched as one text: "A" in Edit241 and number "123"
    // give "A123".
    earlier = HasEarlierPrescription(*conn_, Edit47->text(), Edit241->text() + councilNumber, MaskEdit18->text(),
                                     MaskEdit22->text());
  });
  // The earlier prescription takes precedence. The missing serial number is mentioned only when
  // the number was entered directly and Panel18 is enabled.
  if (earlier) common::ShowMessage(this, kEarlierPrescriptionMessage)->setObjectName(QStringLiteral("Form107"));
  else if (!fromQuickCode && MaskEdit18->text().isEmpty() && Panel18->isEnabled())
    common::ShowMessage(this, kNoSerialNumberMessage);
}

// Enter on an empty number moves on to the quick code. Otherwise the register is asked again,
// because the change handler keeps only the displayed texts and not whether a physician was found.
void TForm29::MaskEdit20KeyPress() {
  const QString n = MaskEdit20->text();
  if (n.isEmpty()) {
    MaskEdit21->setFocus();
    return;
  }
  std::optional<Physician> p;
  common::Guarded(this, [&] { p = FindPhysicianByCouncilNumber(*conn_, n); });
  if (!p) {
    openPhysicianEntry();
    return;
  }
  confirmPhysician(n, false);
}

// Returns the first gap in the order of the array: serial, page, then the date parts. Null means
// either that all are filled or that the sale type has no booklet, and callers treat both as ready
// to go on.
QWidget* TForm29::firstEmptyBookletField() const {
  if (Panel33->isVisible()) return nullptr;  // this sale type has no booklet
  for (QWidget* w : {static_cast<QWidget*>(MaskEdit18), static_cast<QWidget*>(MaskEdit19),
                     static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(ComboBox4),
                     static_cast<QWidget*>(ComboBox5), static_cast<QWidget*>(ComboBox6), static_cast<QWidget*>(ComboBox7)})
    if (common::FieldIsEmpty(w)) return w;
  return nullptr;
}

void TForm29::MaskEdit20Enter() {
  // The booklet comes first: the physician waits until its fields hold text, and the
  // goods search, the line entry and the totals wait for the physician.
  if (QWidget* empty = firstEmptyBookletField()) {
    // The focus is moved after the current focus event has finished, since a change made inside it
    // could be overridden. Passing the widget as context drops the call if the widget is destroyed
    // first.
    QTimer::singleShot(0, empty, [empty] { empty->setFocus(); });
    return;
  }
  for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4)})
    p->setEnabled(false);
}

// Decides where the focus belongs after the number: a gap in the booklet first, then the quick
// code if the number is empty. With both filled, the number is checked against the register and no
// focus is forced.
void TForm29::MaskEdit20Exit() {
  // The mark stays only while a number is present and its register entry is open.
  colour(MaskEdit20, MaskEdit20->text().isEmpty() || DBEdit45->isHidden() ? QColor() : kNewPhysician);
  // A hidden or disabled form must not pull the focus back to itself.
  if (!isVisible() || !isEnabled()) return;
  QWidget* next = firstEmptyBookletField();
  const QString n = MaskEdit20->text();
  if (!next && n.isEmpty()) next = MaskEdit21;
  if (!next) {
    std::optional<Physician> p;
    common::Guarded(this, [&] { p = FindPhysicianByCouncilNumber(*conn_, n); });
    if (!p) {
      // An entry already open is left as it is; opening it again would clear the name typed so
      // far.
      if (DBEdit45->isHidden()) openPhysicianEntry();
      return;
    }
    // The number is known, so the goods panels that MaskEdit20Enter disabled come back and any
    // entry left open for another number is closed.
    Panel1->setEnabled(true);
    Panel3->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(DBEdit45), static_cast<QWidget*>(Button48), static_cast<QWidget*>(Edit209),
                       static_cast<QWidget*>(Edit210)})
      w->hide();
    closeSpecialtyList();
    colour(MaskEdit20, QColor());
    return;
  }
  QTimer::singleShot(0, next, [next] { next->setFocus(); });
}

// Looks the code up at every change, so while "12" is typed the physician of "1" may show for a
// moment. An empty code returns early, which lets other handlers clear this field without losing
// the number.
void TForm29::MaskEdit21Change() {
  const QString code = MaskEdit21->text();
  if (code.isEmpty()) return;
  std::optional<Physician> p;
  common::Guarded(this, [&] { p = FindPhysicianByQuickCode(*conn_, code); });
  if (!p) {
    // The name fields are cleared here too, because clearing an already empty MaskEdit20 emits no
    // signal and its handler would not run.
    for (QLineEdit* e : {MaskEdit20, Edit43, Edit44, Edit45}) e->clear();
    return;
  }
  MaskEdit20->setText(p->councilNumber);
  // Needed besides the setText above: an unchanged number emits no signal, and a disabled strip
  // skips the look-up in the change handler.
  physicianLookup(p->councilNumber);
}

// Enter on the quick code goes to the first missing field, starting with the number the code
// should have filled. Without a booklet only that number is required. If the sale type or the
// group is still empty, nothing happens.
void TForm29::MaskEdit21KeyPress() {
  QWidget* required[] = {MaskEdit20, MaskEdit18, MaskEdit19, ComboBox2, ComboBox3, ComboBox4,
                         ComboBox5,  ComboBox6,  ComboBox7};
  const bool booklet = !Panel33->isVisible();
  for (QWidget* w : required) {
    if (!booklet && w != MaskEdit20) continue;
    if (common::FieldIsEmpty(w)) {
      w->setFocus();
      return;
    }
  }
  if (Edit47->text().isEmpty() || Edit44->text().isEmpty()) return;
  confirmPhysician(MaskEdit20->text(), true);
}

// Searches names by prefix as they are typed and takes the current row of the result as the
// physician. When nothing matches, the number found before stays.
void TForm29::Edit216Change() {
  if (!Panel19->isEnabled()) return;
  const QString text = Edit216->text();
  common::Guarded(this, [&] {
    const db::FoldedCondition c =
        db::FoldedPrefix(conn_->dialect(), QStringLiteral("\"NAMEPE\""), text, QStringLiteral(":p"));
    // RID settles the order of physicians with the same name. The typed text travels as bound
    // values, and only the condition itself fills %1.
    ADOQuery16->setSql(QStringLiteral("SELECT \"RID\", \"CODNEZ\", \"NAMEPE\", \"CODAKH\" FROM \"CNEZAM\" "
                                      "WHERE %1 ORDER BY \"NAMEPE\", \"RID\"").arg(c.sql));
    for (int i = 0; i < c.values.size(); ++i) ADOQuery16->bind(c.names[i], c.values[i]);
    ADOQuery16->open();
  });
  if (!ADOQuery16->isOpen() || ADOQuery16->isEmpty()) return;
  const QString number = ADOQuery16->text(QStringLiteral("CODNEZ"));
  MaskEdit20->setText(number);
  physicianLookup(number);
}

// Chooses the field that follows the dates. With CheckBox8 ticked the last settled number is used
// again and, if the register still has it, the focus goes straight to the goods; otherwise
// CheckBox9 picks quick code or number.
void TForm29::physicianAfterDates() {
  if (!CheckBox8->isChecked()) {
    if (CheckBox9->isChecked()) MaskEdit21->setFocus();
    else MaskEdit20->setFocus();
    return;
  }
  // The focus comes first because entering this field disables Panel1 and Panel3; done after they
  // are enabled below, it would close them again.
  MaskEdit20->setFocus();
  MaskEdit20->setText(Edit244->text());
  if (MaskEdit20->text().isEmpty()) {
    if (CheckBox9->isChecked()) MaskEdit21->setFocus();
    return;
  }
  MaskEdit21->clear();
  std::optional<Physician> p;
  common::Guarded(this, [&] { p = FindPhysicianByCouncilNumber(*conn_, MaskEdit20->text()); });
  if (!p) return;
  Panel1->setEnabled(true);
  Panel3->setEnabled(true);
  Button30->setEnabled(false);
  searchFocus();
}

// Reads the physician afresh and keeps that reading in PhysicianShown. The save passes it to
// UpdatePhysician along with the typed values, and a change made elsewhere in the meantime comes
// back as kChangedElsewhere.
void TForm29::Button30Click() {
  std::optional<Physician> p;
  common::Guarded(this, [&] { p = FindPhysicianByCouncilNumber(*conn_, MaskEdit20->text()); });
  if (!p) return;
  PhysicianShown = p;
  Edit202->setText(p->councilNumber);
  // A stored "-" stands for no quick code and is shown as an empty field; a code such as "12" is
  // shown unchanged.
  Edit201->setText(p->quickCode == QLatin1String("-") ? QString() : p->quickCode);
  DBEdit45->setText(p->name);
  Edit209->setText(p->specialty);
  Edit210->setText(p->group);
  Edit211->setText(p->specialtyCode);
  for (QWidget* w : {static_cast<QWidget*>(Edit201), static_cast<QWidget*>(Edit202), static_cast<QWidget*>(DBEdit45),
                     static_cast<QWidget*>(Button48), static_cast<QWidget*>(Edit209),
                     static_cast<QWidget*>(Edit210)})
    w->show();
  if (Edit209->text().isEmpty()) Button48->setFocus();
  else Edit209->setFocus();
}

// The list is read anew at each opening, since closing it also closes the dataset.
void TForm29::Button48Click() {
  common::Guarded(this, [this] {
    ADOQuery39->setSql(QStringLiteral("SELECT \"Spec_Code\", \"Desc\" FROM \"CNEZAT\" ORDER BY \"Desc\""));
    ADOQuery39->open();
  });
  DBGrid8->show();
  DBGrid8->raise();
  DBGrid8->setFocus();
}

void TForm29::closeSpecialtyList() {
  DBGrid8->hide();
  ADOQuery39->close();
}

// Code and description are read from the current row before the dataset is closed. The group comes
// from a separate look-up and is emptied when none is found; through Edit210 it also reaches
// Edit44.
void TForm29::specialtyChosen() {
  if (!ADOQuery39->isOpen() || ADOQuery39->recNo() < 0) return;
  const QString code = ADOQuery39->text(QStringLiteral("Spec_Code"));
  std::optional<Specialty> s;
  common::Guarded(this, [&] { s = FindSpecialty(*conn_, code); });
  Edit209->setText(ADOQuery39->text(QStringLiteral("Desc")));
  Edit211->setText(code);
  Edit210->setText(s ? s->group : QString());
  DBGrid8->hide();
  ADOQuery39->close();
  Edit209->setFocus();
}

// Enter here saves the register entry. Every outcome but kSaved returns early with the typed texts
// still in place, so the fields are hidden and cleared only after a successful write.
void TForm29::Edit209KeyPress() {
  const bool correcting = PhysicianShown.has_value();
  PhysicianEntry entry;
  // A correction may change the number, so it is taken from Edit202; a new physician gets the
  // number already in MaskEdit20 and no quick code.
  entry.councilNumber = correcting ? Edit202->text() : MaskEdit20->text();
  entry.quickCode = correcting ? Edit201->text() : QString();
  entry.name = DBEdit45->text();
  entry.specialtyCode = Edit211->text();
  PhysicianSaveResult r;
  // If the guarded call fails, r holds no result to act on, so the method stops before the switch.
  if (!common::Guarded(this, [&] {
        r = correcting ? UpdatePhysician(*conn_, *PhysicianShown, entry) : AddPhysician(*conn_, entry);
      }))
    return;
  switch (r.status) {
    case PhysicianSaveStatus::kSaved:
      break;
    case PhysicianSaveStatus::kMissingName:
      DBEdit45->setFocus();
      return;
    case PhysicianSaveStatus::kMissingCouncilNumber:
    case PhysicianSaveStatus::kCouncilNumberTooLong:
      (correcting ? Edit202 : MaskEdit20)->setFocus();
      return;
    case PhysicianSaveStatus::kMissingSpecialty:
      Button48->setFocus();
      return;
    case PhysicianSaveStatus::kDuplicateCouncilNumber:
    case PhysicianSaveStatus::kDuplicateQuickCode: {
      // A council number taken is told by Form77, a quick code taken by Form78.
      const bool quickCode = r.status == PhysicianSaveStatus::kDuplicateQuickCode;
      QLineEdit* back = quickCode ? Edit201 : Edit202;
      common::ShowMessage(this, r.message.join(QLatin1Char('\n')), QStringLiteral("ادامه"), [back] {
        if (back->isVisible()) back->setFocus();
      })->setObjectName(quickCode ? QStringLiteral("Form78") : QStringLiteral("Form77"));
      return;
    }
    case PhysicianSaveStatus::kChangedElsewhere:
      // A text corrected here was corrected or the physician removed elsewhere meanwhile:
      // nothing was written, and the typing stays in the correction to be looked at again.
      common::ShowMessage(this, r.message.join(QLatin1Char('\n')), QStringLiteral("ادامه"), [this] {
        if (DBEdit45->isVisible()) DBEdit45->setFocus();
      });
      return;
  }
  // Saved: the strip shows the stored physician.
  const QString number = entry.councilNumber.trimmed();
  // Must come before Edit201 is cleared below. Setting the code runs MaskEdit21Change, which
  // already finds the physician under the new code.
  if (correcting && !Edit201->text().trimmed().isEmpty()) MaskEdit21->setText(Edit201->text().trimmed());
  for (QWidget* w : {static_cast<QWidget*>(Edit201), static_cast<QWidget*>(Edit202), static_cast<QWidget*>(DBEdit45),
                     static_cast<QWidget*>(Button48), static_cast<QWidget*>(Edit209),
                     static_cast<QWidget*>(Edit210)})
    w->hide();
  closeSpecialtyList();
  // Ends the correction, so that the next save is not taken for an update of this physician.
  PhysicianShown.reset();
  Edit201->clear();
  Edit202->clear();
  colour(MaskEdit20, QColor());
  MaskEdit20->setText(number);
  // When only the name of "12345" was corrected, the setText above changes nothing and emits no
  // signal; this call brings the new name into the strip.
  physicianLookup(number);
  // Comes after the look-up, which enables the button for any physician it finds.
  Button30->setEnabled(false);
  Panel1->setEnabled(true);
  Panel3->setEnabled(true);
  // Makes the saved physician the one that physicianAfterDates offers again when CheckBox8 is
  // ticked.
  Edit244->setText(number);
  if (barcodeStripShown()) focusBarcodeField();
  else if (CheckBox5->isChecked()) Edit2->setFocus();
  else Edit7->setFocus();
}
