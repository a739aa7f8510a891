// The reception's entry panel: the patient, the insurer by quick code, the physician by
// code, the admitting operator by code, the notes, the keys of the fields, and the
// registration of the admission.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>

#include <tuple>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "db/column_widths.h"
#include "db/connection.h"

namespace clinic {

using parts::Button;
using parts::Field;

namespace {
bool Always() { return true; }

// A field under its caption (or an empty caption) in one column of the panel.
void Place(QGridLayout* g, QWidget* panel, int row, int column, const QString& caption, QWidget* field, int span = 1) {
  auto* label = new QLabel(caption, panel);
  g->addWidget(label, row * 2, column, 1, span);
  g->addWidget(field, row * 2 + 1, column, 1, span);
}
}  // namespace

void TForm97::buildEntry(QWidget* area) {
  auto* outer = new QHBoxLayout(area);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel4 = parts::Panel(area, "Panel4");
  outer->addWidget(Panel4);
  auto* g = new QGridLayout(Panel4);
  g->setContentsMargins(4, 2, 4, 2);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(0);

  Edit19 = Field(Panel4, "Edit19");
  Edit19->setText(QStringLiteral("-"));
  Edit5 = Field(Panel4, "Edit5");
  Edit6 = Field(Panel4, "Edit6");
  Edit7 = Field(Panel4, "Edit7");
  Edit8 = Field(Panel4, "Edit8");
  Edit29 = Field(Panel4, "Edit29", 9);
  Edit33 = Field(Panel4, "Edit33", 1);
  Edit28 = Field(Panel4, "Edit28");
  Edit28->setReadOnly(true);
  Edit31 = Field(Panel4, "Edit31", 3);
  ComboBox1 = common::Named(new QComboBox(Panel4), "ComboBox1");
  ComboBox1->addItems({QStringLiteral("مرد"), QStringLiteral("زن")});
  ComboBox1->setCurrentIndex(-1);
  Edit12 = Field(Panel4, "Edit12");
  Edit12->setReadOnly(true);
  Edit25 = Field(Panel4, "Edit25");
  Edit25->setEchoMode(QLineEdit::Password);
  Edit25->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // a "*" per character
  Edit25->hide();
  Edit34 = Field(Panel4, "Edit34");
  Edit13 = Field(Panel4, "Edit13");
  Edit23 = Field(Panel4, "Edit23");
  Edit14 = Field(Panel4, "Edit14");
  Edit15 = Field(Panel4, "Edit15", 15);
  Edit16 = Field(Panel4, "Edit16", 15);
  Edit11 = Field(Panel4, "Edit11", 9);
  Edit18 = Field(Panel4, "Edit18");
  Edit32 = Field(Panel4, "Edit32");
  Edit37 = Field(Panel4, "Edit37", 15);
  Edit38 = Field(Panel4, "Edit38");
  Edit43 = Field(Panel4, "Edit43");
  Button22 = Button(Panel4, "Button22", QStringLiteral("D"));
  // Kept beside the fields but not shown.
  Edit9 = Field(Panel4, "Edit9");
  Edit10 = Field(Panel4, "Edit10");
  DBEdit27 = Field(Panel4, "DBEdit27", 100);
  DBEdit10 = Field(Panel4, "DBEdit10");
  DBEdit11 = Field(Panel4, "DBEdit11");
  for (QWidget* w : {Edit9, Edit10, DBEdit27, DBEdit10, DBEdit11}) w->hide();

  // The notes lie over the panel, wide, while F3 shows them.
  Memo1 = common::Named(new QPlainTextEdit(main_), "Memo1");
  Memo1->hide();

  const int amount = fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999")) + 12;
  for (QLineEdit* e : {Edit15, Edit16, Edit37}) e->setMinimumWidth(amount);
  const int small = fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12;
  for (QLineEdit* e : {Edit29, Edit31, Edit11}) e->setFixedWidth(small);
  Edit33->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("**")) + 12);
  Button22->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("DD")) + 16);

  auto* insurer = new QWidget(Panel4);
  auto* ih = new QHBoxLayout(insurer);
  ih->setContentsMargins(0, 0, 0, 0);
  ih->setSpacing(2);
  ih->addWidget(Edit29);
  ih->addWidget(Edit33);
  ih->addWidget(Edit28, 1);
  auto* op = new QWidget(Panel4);
  auto* oh = new QHBoxLayout(op);
  oh->setContentsMargins(0, 0, 0, 0);
  oh->setSpacing(2);
  oh->addWidget(Edit12, 1);
  oh->addWidget(Edit25);

  Place(g, Panel4, 0, 0, QStringLiteral("ش پرونده"), Edit19);
  Place(g, Panel4, 0, 1, QStringLiteral("شماره دفترچه"), Edit5);
  Place(g, Panel4, 0, 2, QStringLiteral("نام"), Edit6);
  Place(g, Panel4, 0, 3, QStringLiteral("نام خانوادگي"), Edit7);
  Place(g, Panel4, 0, 4, QStringLiteral("نسبت"), Edit8);
  Place(g, Panel4, 0, 5, QStringLiteral("بيمه"), insurer, 2);
  Place(g, Panel4, 0, 7, QStringLiteral("سن"), Edit31);
  Place(g, Panel4, 0, 8, QStringLiteral("جنسيت "), ComboBox1);
  Place(g, Panel4, 1, 0, QStringLiteral("پذيرش "), op, 2);
  Place(g, Panel4, 1, 2, QStringLiteral("کد پزشک"), Edit34);
  Place(g, Panel4, 1, 3, QStringLiteral("نام پزشک"), Edit13);
  Place(g, Panel4, 1, 4, QStringLiteral("نام خانوادگي پزشک"), Edit23);
  Place(g, Panel4, 1, 5, QStringLiteral("تخصص پزشک"), Edit14);
  Place(g, Panel4, 1, 6, QStringLiteral("دريافتي"), Edit15);
  Place(g, Panel4, 1, 7, QStringLiteral("هزينه فني"), Edit16);
  Place(g, Panel4, 1, 8, QStringLiteral("شماره نوبت پزشک"), Edit11);
  Place(g, Panel4, 2, 0, QStringLiteral("گروه كاري"), Edit18);
  Place(g, Panel4, 2, 1, QStringLiteral("كداختياري پ"), Edit32);
  Place(g, Panel4, 2, 2, QStringLiteral("تعرفه ويزيت پزشک"), Edit37);
  Place(g, Panel4, 2, 3, QStringLiteral("کدتخصص"), Edit38);
  Place(g, Panel4, 2, 4, QStringLiteral("ش نظامپزشکي"), Edit43);
  g->addWidget(Button22, 5, 8, Qt::AlignLeft);

  for (QWidget* w : std::initializer_list<QWidget*>{Edit6, Edit7, Edit8, Edit12, Edit13, Edit23, Edit14, Edit28})
    common::InstallField(w, common::FieldKind::Persian);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit19, Edit5, Edit29, Edit33, Edit31, Edit25, Edit34, Edit11,
                                                     Edit18, Edit32, Edit37, Edit38, Edit43})
    common::InstallField(w, common::FieldKind::Latin);
  common::InstallField(ComboBox1, common::FieldKind::Plain);
  // The fields written into the admission take at most their columns' widths; the
  // notes are checked when written, under their caption.
  const struct {
    QLineEdit* edit;
    const char* column;
    const char* caption;
  } written[] = {{Edit19, "CODMLI", "شماره پرونده"},     {Edit5, "NUMBARDAFTAR", "شماره دفترچه"},
                 {Edit6, "NAMEBEMAR", "نام بيمار"},        {Edit7, "NAMEBEMARB", "نام خانوادگي بيمار"},
                 {Edit8, "RILATION", "نسبت"},              {Edit28, "NOF", "نام بيمه"},
                 {DBEdit27, "NAMECO", "نام شرکت"},         {Edit13, "NAMEPZ", "نام پزشک"},
                 {Edit23, "NAMEPZB", "نام خانوادگي پزشک"}, {Edit14, "TAKHASOSPZ", "تخصص"},
                 {Edit38, "SHIFT", "کد تخصص"},             {Edit43, "medical_id", "شماره نظام پزشکي"},
                 {Edit32, "pasword", "کد پزشک"},           {Edit18, "grohcar", "گروه کاري"},
                 {Edit12, "paziresh", "پذيرش"}};
  const QString admissions = QStringLiteral("PPDARMANGAH");
  for (const auto& w : written)
    common::LimitToColumn(w.edit, admissions, QLatin1String(w.column), QString::fromUtf8(w.caption));
  db::SetColumnCaption(admissions, QStringLiteral("TOZIHAT"), QStringLiteral("توضيحات"));
  for (QLineEdit* e : {Edit15, Edit16}) {
    common::TakeLatinDigits(e);
    e->setLayoutDirection(Qt::LeftToRight);
    new parts::AmountColours(e);
  }

  // Key filters of the number fields; the sex box takes no typing at all.
  for (QLineEdit* e : {Edit11, Edit29, Edit31, Edit16}) new parts::CharacterFilter(e, QString());
  new parts::CharacterFilter(Edit15, QStringLiteral("-"));
  // A digit past a number field's length is refused and told, never cut into what is
  // stored: the amounts go back to their text on entry; the insurer's code, the age and
  // the queue number are emptied.
  using common::RefusedDigit;
  for (const auto& [e, caption, after] :
       {std::tuple{Edit15, QStringLiteral("دريافتي"), RefusedDigit::kTextOnEntry},
        std::tuple{Edit16, QStringLiteral("هزينه فني"), RefusedDigit::kTextOnEntry},
        std::tuple{Edit29, QStringLiteral("بيمه"), RefusedDigit::kEmptied},
        std::tuple{Edit31, QStringLiteral("سن"), RefusedDigit::kEmptied},
        std::tuple{Edit11, QStringLiteral("شماره نوبت پزشک"), RefusedDigit::kEmptied}})
    common::RefuseDigitsBeyond(e, {caption, e->maxLength(), 0, after});
  ComboBox1->installEventFilter(this);

  entryFields_ = {{"Edit19", Edit19}, {"Edit5", Edit5},   {"Edit6", Edit6},   {"Edit7", Edit7},   {"Edit8", Edit8},
                  {"Edit29", Edit29}, {"Edit28", Edit29}, {"Edit31", Edit31}, {"ComboBox1", ComboBox1},
                  {"Edit12", Edit34}, {"Edit34", Edit34}, {"Edit13", Edit34}, {"Edit23", Edit34}, {"Edit14", Edit34},
                  {"Edit15", Edit15}, {"Edit16", Edit16}, {"Edit37", Edit15}, {"Edit11", Edit15}, {"Memo1", Edit6},
                  {"Edit9", Edit1},   {"Edit10", Edit1},  {"Edit2", MaskEdit3}, {"Edit3", Edit1},
                  {"Edit18", Edit34}, {"Edit32", Edit34}, {"Edit38", Edit34}, {"Edit43", Edit34},
                  {"DBEdit27", Edit1}};

  // The Enter order of the patient fields.
  common::OnEnter(Edit19, [this] { Edit5->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit5, [this] { bookletEntered(); }, Always);
  common::OnEnter(Edit6, [this] { Edit7->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit7, [this] { Edit8->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit8, [this] { Edit29->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit29, [this] { Edit31->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit31, [this] { ComboBox1->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(ComboBox1, [this] { Edit34->setFocus(Qt::OtherFocusReason); }, Always);
  common::OnEnter(Edit34, [this] { physicianCodeEntered(); }, Always);
  common::OnEnter(Edit11, [this] { queueNumberEntered(); }, Always);
  common::OnEnter(Edit25, [this] { leaveOperatorCode(); }, Always);
  common::OnEnter(Memo1, [this] { hideNotes(true); }, Always);

  connect(Edit29, &QLineEdit::textChanged, this, [this] { quickCodeChanged(); });
  connect(Edit8, &QLineEdit::textChanged, this, [this] { relationChanged(); });
  connect(Edit33, &QLineEdit::textChanged, this, [this] { starTyped(); });
  connect(Edit25, &QLineEdit::textChanged, this, [this](const QString& t) { operatorCodeTyped(t); });
  connect(Edit25, &QLineEdit::editingFinished, this, [this] { leaveOperatorCode(); });
  connect(Button22, &QPushButton::clicked, this, [this] { clearPatientAndPhysician(); });
  Memo1->installEventFilter(this);
}

void TForm97::buildButtons(QWidget* area) {
  auto* h = new QHBoxLayout(area);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  Button19 = Button(area, "Button19", QStringLiteral("F1 ثبت پذيرش"));
  physiciansButton = Button(area, "physiciansButton", QStringLiteral("F2 ثبت نام پرسنل"));
  notesButton = Button(area, "notesButton", QStringLiteral("F3 توضيحات"));
  Button18 = Button(area, "Button18", QStringLiteral("F4 چاپ شماره "));
  Button13 = Button(area, "Button13", QStringLiteral("F6 گروه كاري"));
  Button14 = Button(area, "Button14", QStringLiteral("F7 نمايش دريافت ها"));
  Button25 = Button(area, "Button25", QStringLiteral("E"));
  Button7 = Button(area, "Button7", QStringLiteral(" F8 جستجو"));
  Button21 = Button(area, "Button21", QStringLiteral("F11 نام بيمه"));
  backButton = Button(area, "backButton", QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button19, physiciansButton, notesButton, Button18, Button13, Button14, Button25, Button7,
                         Button21, backButton})
    h->addWidget(b);
  h->addStretch(1);
  connect(Button19, &QPushButton::clicked, this, [this] { register_(); });
  connect(physiciansButton, &QPushButton::clicked, this, [this] { openPhysicianList(true); });
  connect(notesButton, &QPushButton::clicked, this, [this] { showNotes(); });
  connect(backButton, &QPushButton::clicked, this, [this] { leaveReception(); });
}

// ---- Small rules of the fields.

void TForm97::quickCodeChanged() {
  QString name;
  if (conn_ && !Edit29->text().isEmpty()) common::Guarded(this, [&] { name = InsurerByQuickCode(*conn_, Edit29->text()); });
  Edit28->setText(name);
}

void TForm97::relationChanged() {
  const QString expanded = ExpandRelationLetters(Edit8->text());
  if (expanded != Edit8->text()) Edit8->setText(expanded);
}

// "*" typed into the small field beside the quick code marks the first name; the field
// is emptied again at once.
void TForm97::starTyped() {
  if (Edit33->text().isEmpty()) return;
  if (Edit33->text() == QLatin1String("*")) Edit6->setText(QLatin1Char('*') + Edit6->text());
  const QSignalBlocker quiet(Edit33);
  Edit33->clear();
}

void TForm97::showNotes() {
  Memo1->show();
  placeOverlays();
  Memo1->setFocus(Qt::OtherFocusReason);
}

// Enter in the notes or leaving them hides them; their text stays for the registration.
void TForm97::hideNotes(bool byEnter) {
  if (!Memo1->isVisible()) return;
  Memo1->hide();
  if (byEnter) Edit15->setFocus(Qt::OtherFocusReason);
}

// Enter in the operator's code or leaving it hides it; a code that matched nobody leaves
// the logged-in user as the operator rather than none.
void TForm97::leaveOperatorCode() {
  if (!Edit25->isVisible()) return;
  Edit25->hide();
  if (Edit12->text().isEmpty()) readOperator();
  Edit15->setFocus(Qt::OtherFocusReason);
}

// ---- The physician by code.

void TForm97::physicianCodeEntered() {
  std::optional<Physician> p;
  if (conn_ && !common::Guarded(this, [&] { p = PhysicianByCode(*conn_, Edit34->text()); })) return;
  fillPhysician(p);
  if (p) {
    if (mode_ == Mode::kPhysicians) closePhysicianList();
    Edit15->setFocus(Qt::OtherFocusReason);
  } else {
    // No such code: the list opens, empty, for a search by family name.
    openPhysicianList(false);
    Edit22->setFocus(Qt::OtherFocusReason);
  }
}

void TForm97::fillPhysician(const std::optional<Physician>& p) {
  Edit13->setText(p ? p->first : QString());
  Edit23->setText(p ? p->last : QString());
  Edit14->setText(p ? p->speciality : QString());
  Edit37->setText(p ? QString::number(p->tariff) : QString());
  Edit18->setText(p ? p->workGroup : QString());
  Edit32->setText(p ? p->personalCode : QString());
  Edit38->setText(p ? p->specialityCode : QString());
  Edit43->setText(p ? p->councilNumber : QString());
  Edit15->setText(p ? QStringLiteral("0") : QString());
}

// ---- Earlier visit by booklet, today's admission by number.

void TForm97::bookletEntered() {
  std::optional<EarlierVisit> visit;
  if (conn_) common::Guarded(this, [&] { visit = LatestVisitOfBooklet(*conn_, Edit5->text(), Edit28->text()); });
  if (visit) {
    Edit6->setText(visit->firstName);
    Edit7->setText(visit->lastName);
    Edit19->setText(visit->fileNumber);
  }
  Edit6->setFocus(Qt::OtherFocusReason);
}

void TForm97::queueNumberEntered() {
  std::vector<Admission> rows;
  if (conn_ && common::Guarded(this, [&] { rows = DayAdmissionsByNumber(*conn_, Edit2->text(), Edit11->text()); }))
    showDay(std::move(rows), true);
  Edit11->clear();
}

// ---- "D": a new patient for another physician.

void TForm97::clearPatientAndPhysician() {
  for (QLineEdit* e : {Edit19, Edit5, Edit6, Edit7, Edit8, Edit31, Edit13, Edit23, Edit14, Edit15, Edit16, Edit28, Edit32,
                       Edit34, Edit37, Edit38})
    e->clear();
  ComboBox1->setCurrentIndex(-1);
  Memo1->clear();
  // The quick code stays for the next patient, and so does the insurer it names: a name
  // emptied under a code still shown would refuse the next registration unseen.
  quickCodeChanged();
}

// ---- Registration.

void TForm97::register_() {
  // A date still being typed into the large field when F1 is pressed is the one the
  // operator sees: it is taken (or the field shows the working date again) first.
  takeTypedDate();
  AdmissionDraft d;
  d.fileNumber = Edit19->text();
  d.booklet = Edit5->text();
  d.firstName = Edit6->text();
  d.lastName = Edit7->text();
  d.relation = Edit8->text();
  d.age = Edit31->text();
  d.sex = ComboBox1->currentText();
  d.insurer = Edit28->text();
  d.company = DBEdit27->text();
  d.physicianFirst = Edit13->text();
  d.physicianLast = Edit23->text();
  d.speciality = Edit14->text();
  d.specialityCode = Edit38->text();
  d.councilNumber = Edit43->text();
  d.personalCode = Edit32->text();
  d.tariff = Edit37->text();
  d.workGroup = Edit18->text();
  d.amount = Edit15->text();
  d.technicalFee = Edit16->text();
  d.notes = Memo1->toPlainText();
  d.date = Edit2->text();
  d.time = Edit3->text();
  d.admittedBy = Edit12->text();
  d.operatorFirst = DBEdit10->text();
  d.operatorFamily = DBEdit11->text();

  RegistrationResult r;
  r.status = RegistrationStatus::kNoInsurer;
  const bool ran = conn_ && common::Guarded(this, [&] { r = RegisterAdmission(*conn_, d); });
  if (ran && r.status == RegistrationStatus::kReceptionist) {
    showPersons({});
    return;
  }
  if (ran && r.ok()) {
    clearAfterRegistration();
    readOperator();
    Edit1->setFocus(Qt::OtherFocusReason);
  }
  for (QLineEdit* e : {Edit11, Edit9, Edit10}) e->clear();
  reloadDay(DayOrder::kByKey);
  showPersons({});
  if (!ran) return;
  QWidget* field = entryFields_.value(r.field);
  if ((r.status == RegistrationStatus::kMissingField || r.status == RegistrationStatus::kNoInsurer) && field) {
    field->setFocus(Qt::OtherFocusReason);
  } else if (r.status == RegistrationStatus::kBadValue) {
    QPointer<QWidget> back(field);
    common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [back] {
      if (back) back->setFocus(Qt::OtherFocusReason);
    });
  }
}

bool TForm97::holdsTypedAdmission() const {
  for (const QLineEdit* e : {Edit19, Edit5, Edit6, Edit7, Edit8, Edit11, Edit31, Edit13, Edit23, Edit14, Edit15, Edit16,
                             Edit18, Edit32, Edit34, Edit37, Edit38, Edit43})
    if (const QString t = e->text().trimmed(); !t.isEmpty() && t != QLatin1String("-")) return true;  // "-": none given
  return ComboBox1->currentIndex() >= 0 || !Memo1->toPlainText().isEmpty();
}

void TForm97::leaveReception() {
  if (!holdsTypedAdmission()) {
    close();
    return;
  }
  common::AskYesNo(this, QStringLiteral("پذيرش وارد شده ثبت نشده است؛ پاک شود؟"), common::DefaultAnswer::No,
                   [self = QPointer<TForm97>(this)] {
                     if (!self) return;
                     self->clearAfterRegistration();
                     self->close();
                   });
}

void TForm97::clearAfterRegistration() {
  for (QLineEdit* e : {Edit19, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit13, Edit23, Edit14, Edit15, Edit16, Edit18,
                       Edit28, Edit11, Edit31, Edit32, Edit34, Edit37, Edit38, Edit43})
    e->clear();
  ComboBox1->setCurrentIndex(-1);
  Memo1->clear();
  // The quick code stays for the next patient, and so does the insurer it names: a name
  // emptied under a code still shown would refuse the next registration unseen.
  quickCodeChanged();
  // The work groups and the fee rows belonged to the admission before.
  DBGrid6->hide();
  Panel8->hide();
  DBEdit36->clear();
}

}  // namespace clinic
