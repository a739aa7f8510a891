// The reception's hand-overs: the patient in the entry panel to the influenza triage, the
// current admission to the referral letters, the patient files and what they hand back;
// and the personnel card's health-card controls, which have no card behind them.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"

namespace clinic {

using parts::Button;

// The personnel card's hand-overs to the triage and the patient files, and its health-card
// controls.
void TForm97::buildHealthCard(QGridLayout* card) {
  Button34 = Button(Panel1, "Button34", QStringLiteral("آنفلوانزا"));
  Button35 = Button(Panel1, "Button35", QStringLiteral("تشکيل وجستجوي پرونده"));
  Button33 = Button(Panel1, "Button33", QStringLiteral("کارت سلامت"));
  Button37 = Button(Panel1, "Button37", QStringLiteral("انتقال اطلاعات به کارت"));
  CheckBox1 = new QCheckBox(QStringLiteral("سيستم آماده دريافت کارت "), Panel1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  // Without a card reader there is nothing to be ready for or not: the box stays ticked.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) CheckBox1->setChecked(true);
  });
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(Button34);
  row->addWidget(Button35);
  row->addWidget(Button33);
  row->addWidget(Button37);
  row->addWidget(CheckBox1);
  row->addStretch(1);
  card->addLayout(row, 2, 0, 1, 4);
}

void TForm97::wireHandOvers() {
  connect(Button34, &QPushButton::clicked, this, [this] { triageHandOver(); });
  connect(Button25, &QPushButton::clicked, this, [this] { referralHandOver(); });
  connect(Button35, &QPushButton::clicked, this, [this] { patientFilesHandOver(); });
}

// The patient being typed (not the current admission) goes to the triage's caller header.
// The sex goes only as one of the two items of the list; the triage decides from the job
// code what it unlocks.
void TForm97::triageHandOver() {
  if (!onTriage) return;
  TriageHandOver h;
  h.date = Edit2->text();
  h.personnelNo = Edit5->text();
  h.name = Edit6->text();
  h.family = Edit7->text();
  h.relation = Edit8->text();
  h.age = Edit31->text();
  h.operatorText = Edit12->text();
  const QString sex = ComboBox1->currentText();
  if (sex == QStringLiteral("مرد") || sex == QStringLiteral("زن")) h.sex = sex;
  onTriage(h);
}

// The current admission of the day list (not the patient being typed) goes to the referral
// letters; with an empty list the letters window keeps what its fields held.  The reception
// waits, disabled, until the letters window is left.
void TForm97::referralHandOver() {
  if (!onReferral) return;
  ReferralPatient p;
  const QString listed = Edit26->text();
  if (!listed.isEmpty() && listed != QLatin1String("0")) {
    if (const std::optional<Admission> a = currentAdmission()) p = PatientOfAdmission(*a);
  }
  onReferral(p);
  setEnabled(false);
}

void TForm97::referralClosed() {
  setEnabled(true);
  raise();
  activateWindow();
}

void TForm97::patientFilesHandOver() {
  if (!onPatientFiles) return;
  const std::optional<Admission> a = currentAdmission();
  onPatientFiles(a ? &*a : nullptr, Edit2->text());
}

void TForm97::takePatientFile(const PatientFileHandOver& f) {
  Edit19->setText(f.number);
  Edit6->setText(f.firstName);
  Edit7->setText(f.lastName);
  Edit28->setText(f.insurer);
  Edit5->setText(f.booklet);
  ComboBox1->setCurrentIndex(ComboBox1->findText(f.sex));
  Edit31->setText(f.age);
  raise();
  activateWindow();
  Edit34->setFocus(Qt::OtherFocusReason);
}

}  // namespace clinic
