// The reception's hand-overs driven through its buttons: the patient being typed to the
// influenza triage (with the sex only as an item of the list), Enter in the physician code
// still finding the physician, the current admission to the referral letters with the
// reception waiting until they are left, the patient files handing a file back, and the
// health-card controls that change nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <optional>

#include "clinic/clinic_windows.h"
#include "clinic/core/patient_files.h"
#include "clinic/core/referrals.h"
#include "clinic/tform104.h"
#include "clinic/tform121.h"
#include "printing/migrations.h"
#include "tests/clinic/reception_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using clinic::TForm97;

class ReceptionHandOverTest : public testsupport::ReceptionFixture {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> m = ReceptionFixture::migrations();
    for (auto more : {printing::PrintingMigrations(), clinic::ReferralMigrations(), clinic::PatientFileMigrations()})
      m.insert(m.end(), more.begin(), more.end());
    return m;
  }
  void prepare(TForm97& f) override {
    f.onTriage = [this](const TForm97::TriageHandOver& h) { handed = h; };
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete Form121;
    Form121 = nullptr;
    delete Form104;
    ReceptionFixture::TearDown();
  }
  // The entry panel typed from the file number to the sex box (`sexDowns` steps down its
  // list; none leaves it unpicked); the focus ends in the physician code.
  void typePatient(int sexDowns) {
    form->Edit19->setFocus();
    key(Qt::Key_Return);
    type("2002");
    key(Qt::Key_Return);
    type("علي");
    key(Qt::Key_Return);
    type("حسيني");
    key(Qt::Key_Return);
    type("ف");
    key(Qt::Key_Return);
    type("24");
    key(Qt::Key_Return);
    type("30");
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->ComboBox1));
    for (int i = 0; i < sexDowns; ++i) key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(focusIn(form->Edit34));
  }

  std::optional<TForm97::TriageHandOver> handed;
};

TEST_P(ReceptionHandOverTest, TheTriageTakesThePatientBeingTypedWithTheSexOnlyAsAListItem) {
  EXPECT_TRUE(form->Button34->isVisible());
  EXPECT_TRUE(form->Button34->isEnabled());
  EXPECT_TRUE(form->Button35->isVisible());
  struct Case {
    int sexDowns;
    QString sex;
  } cases[] = {{1, QStringLiteral("مرد")}, {2, QStringLiteral("زن")}, {0, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sexDowns);
    for (QLineEdit* e : {form->Edit19, form->Edit5, form->Edit6, form->Edit7, form->Edit8, form->Edit29, form->Edit31})
      e->clear();
    form->ComboBox1->setCurrentIndex(-1);
    typePatient(c.sexDowns);
    handed.reset();
    form->Button34->click();
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(handed->date, kToday);
    EXPECT_EQ(handed->personnelNo, "2002");
    EXPECT_EQ(handed->name, "علي");
    EXPECT_EQ(handed->family, "حسيني");
    EXPECT_EQ(handed->relation, "فرزند");
    EXPECT_EQ(handed->age, "30");
    EXPECT_EQ(handed->operatorText, testsupport::kLongOperatorName);
    EXPECT_EQ(handed->sex, c.sex);
  }
  // Not the current admission of the day list, which is someone else.
  ASSERT_FALSE(form->listed().empty());
  EXPECT_NE(form->listed().front().firstName, "علي");
}

// An enabled triage button does not take over Enter in the physician code: the admission
// still finds its physician by code.
TEST_P(ReceptionHandOverTest, EnterInThePhysicianCodeStillFindsThePhysician) {
  typePatient(1);
  type(QString::fromLatin1(clinic::kDemoPhysicianCode));
  key(Qt::Key_Return);
  EXPECT_FALSE(handed.has_value());
  EXPECT_EQ(form->Edit13->text(), "مريم");
  EXPECT_EQ(form->Edit23->text(), "احمدي");
  EXPECT_TRUE(focusIn(form->Edit15));
}

TEST_P(ReceptionHandOverTest, APersonnelNumberHandedBackWaitsInThePersonnelSearch) {
  form->Edit6->setFocus();
  form->takePersonnelNumber(QStringLiteral("1001"));
  EXPECT_EQ(form->Edit1->text(), "1001");
  EXPECT_TRUE(focusIn(form->Edit1));
}

// "E" gives the referral letters the current admission of the day list, not the patient
// being typed; with an empty day list nothing is copied.  Either way the reception waits,
// disabled, until the letters are left by "بازگشت" or by closing their window.
TEST_P(ReceptionHandOverTest, TheReferralTakesTheCurrentAdmissionAndTheReceptionWaits) {
  clinic::WireReceptionHandOvers(&conn());
  ASSERT_NE(Form104, nullptr);
  ASSERT_GE(form->listed().size(), 1u);
  form->DBGrid4->setCurrentCell(0, 0);
  const clinic::Admission current = form->listed().front();
  typePatient(1);
  form->Button25->click();
  EXPECT_TRUE(Form104->isVisible());
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(Form104->Edit3->text(), current.firstName);
  EXPECT_EQ(Form104->Edit4->text(), current.lastName);
  EXPECT_NE(Form104->Edit3->text(), "علي");
  Form104->Button1->click();
  EXPECT_FALSE(Form104->isVisible());
  EXPECT_TRUE(form->isEnabled());

  // The next day has no admissions yet: the letters keep what they held.
  Form104->Edit3->setText(QStringLiteral("نامه قبلي"));
  common::Session().today = QStringLiteral("1405/09/23");
  form->showReception();
  ASSERT_EQ(form->Edit26->text(), "0");
  form->Button25->click();
  EXPECT_TRUE(Form104->isVisible());
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(Form104->Edit3->text(), "نامه قبلي");
  Form104->close();
  EXPECT_TRUE(form->isEnabled()) << "closing the letters' window frees the reception too";
}

TEST_P(ReceptionHandOverTest, APatientFileHandedBackFillsTheEntryPanel) {
  clinic::WireReceptionHandOvers(&conn());
  ASSERT_NE(Form121, nullptr);
  form->Button35->click();
  EXPECT_TRUE(Form121->isVisible());
  clinic::PatientFileHandOver f;
  f.number = QStringLiteral("58");
  f.firstName = QStringLiteral("زهرا");
  f.lastName = QStringLiteral("کريمي");
  f.insurer = QStringLiteral("OTC");
  f.booklet = QStringLiteral("7788");
  f.sex = QStringLiteral("زن");
  f.age = QStringLiteral("41");
  Form121->onHandOver(f);
  EXPECT_EQ(form->Edit19->text(), "58");
  EXPECT_EQ(form->Edit6->text(), "زهرا");
  EXPECT_EQ(form->Edit7->text(), "کريمي");
  EXPECT_EQ(form->Edit28->text(), "OTC");
  EXPECT_EQ(form->Edit5->text(), "7788");
  EXPECT_EQ(form->ComboBox1->currentText(), "زن");
  EXPECT_EQ(form->Edit31->text(), "41");
  EXPECT_TRUE(focusIn(form->Edit34));
}

TEST_P(ReceptionHandOverTest, TheHealthCardControlsChangeNothing) {
  typePatient(1);
  const QString first = form->Edit6->text();
  form->Button33->click();
  form->Button37->click();
  EXPECT_EQ(form->Edit6->text(), first);
  EXPECT_TRUE(form->CheckBox1->isChecked());
  form->CheckBox1->click();
  EXPECT_TRUE(form->CheckBox1->isChecked());
  form->CheckBox1->setChecked(false);
  EXPECT_TRUE(form->CheckBox1->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionHandOverTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
