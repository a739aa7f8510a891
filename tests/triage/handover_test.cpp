// The reception and the triage meet through the hand-over and the personnel hand-back: the
// patient typed at the reception reaches the triage, and a personnel number handed back
// waits in the reception's search, where Enter finds the person.  First through the
// reception's side alone, then with the real triage window wired as the program wires it.
#include <gtest/gtest.h>

#include <optional>

#include <QLineEdit>
#include <QRegularExpression>

#include "clinic/tform97.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/clinic/reception_fixture.h"
#include "tests/support/message_windows.h"
#include "triage/core/schema.h"
#include "triage/tform117.h"
#include "triage/triage_windows.h"

namespace {

using clinic::TForm97;

class ReceptionTriageHandOver : public testsupport::ReceptionFixture {
 protected:
  void prepare(TForm97& f) override {
    // As the program wires it: the triage takes the patient; its personnel number field
    // hands a number back to the reception, which comes to the front.
    f.onTriage = [this](const TForm97::TriageHandOver& h) { triage = h; };
  }
  void handBack(const QString& number) {
    Form97->takePersonnelNumber(number);
    Form97->activateWindow();
    QApplication::setActiveWindow(Form97);
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    ReceptionFixture::TearDown();
  }
  std::optional<TForm97::TriageHandOver> triage;
};

TEST_P(ReceptionTriageHandOver, ThePatientGoesToTheTriageAndANumberComesBackToTheSearch) {
  form->Edit5->setText(QStringLiteral("2002"));
  form->Edit6->setText(QStringLiteral("علي"));
  form->Edit7->setText(QStringLiteral("حسيني"));
  form->Edit8->setText(QStringLiteral("فرزند"));
  form->Edit31->setText(QStringLiteral("30"));
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("زن")));
  form->Button34->click();
  ASSERT_TRUE(triage.has_value());
  EXPECT_EQ(triage->date, kToday);
  EXPECT_EQ(triage->personnelNo, "2002");
  EXPECT_EQ(triage->name, "علي");
  EXPECT_EQ(triage->family, "حسيني");
  EXPECT_EQ(triage->relation, "فرزند");
  EXPECT_EQ(triage->age, "30");
  EXPECT_EQ(triage->operatorText, testsupport::kLongOperatorName);
  EXPECT_EQ(triage->sex, "زن");

  handBack(QString::fromLatin1(clinic::kDemoPersonnelNo));
  ASSERT_TRUE(focusIn(form->Edit1));
  EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(clinic::kDemoPersonnelNo));
  key(Qt::Key_Return);
  EXPECT_GE(form->DBGrid1->rowCount(), 1) << "Enter in the search finds the person handed back";
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionTriageHandOver, testsupport::AllBackends(), testsupport::BackendName);

// The reception and the real triage window, wired as the program wires them.
class ReceptionAndTriageWindows : public testsupport::ReceptionFixture {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> m = ReceptionFixture::migrations();
    for (auto more : {eprescription::healthrecord::HealthRecordMigrations(), triage::TriageMigrations()})
      m.insert(m.end(), more.begin(), more.end());
    return m;
  }
  void SetUp() override {
    ReceptionFixture::SetUp();
    if (IsSkipped()) return;
    triage::CreateTriageWindows(&conn());
    ASSERT_NE(Form117, nullptr);
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    triage::DestroyTriageWindows();
    ReceptionFixture::TearDown();
  }
  void typeEntryPanel(const QString& firstName) {
    form->Edit5->setText(QStringLiteral("2002"));
    form->Edit6->setText(firstName);
    form->Edit7->setText(QStringLiteral("حسيني"));
    form->Edit8->setText(QStringLiteral("فرزند"));
    form->Edit31->setText(QStringLiteral("30"));
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("زن")));
  }
  // The reception's "آنفلوانزا", with the triage window coming to the front.
  void pressTriage() {
    form->Button34->click();
    QApplication::setActiveWindow(Form117);
    QApplication::processEvents();
  }
};

TEST_P(ReceptionAndTriageWindows, ThePatientTypedReachesTheTriageHeaderWithTheFocusByTheName) {
  ASSERT_TRUE(form->Button34->isVisible() && form->Button34->isEnabled());
  typeEntryPanel(QStringLiteral("علي"));
  pressTriage();
  triage::TForm117* t = Form117;
  ASSERT_TRUE(t->isVisible());
  EXPECT_EQ(t->MaskEdit2->text(), kToday);
  EXPECT_EQ(t->Edit1->text(), "2002");
  EXPECT_EQ(t->Edit2->text(), QStringLiteral("علي"));
  EXPECT_EQ(t->Edit3->text(), QStringLiteral("حسيني"));
  EXPECT_EQ(t->Edit4->text(), QStringLiteral("فرزند"));
  EXPECT_EQ(t->Edit5->text(), "30");
  EXPECT_EQ(t->Edit9->text(), form->Edit12->text());
  EXPECT_FALSE(t->Edit9->text().isEmpty());
  EXPECT_EQ(t->ComboBox1->currentText(), QStringLiteral("زن"));
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(t->MaskEdit1->text()).hasMatch());
  EXPECT_EQ(QApplication::focusWidget(), t->Edit7);
  // Job code "2" leaves the centre and the symptom tables editor locked.
  EXPECT_FALSE(t->Button21->isEnabled());
  EXPECT_TRUE(t->DBEdit3->isReadOnly());

  // No first name: the focus waits on it.
  typeEntryPanel(QString());
  pressTriage();
  EXPECT_EQ(QApplication::focusWidget(), t->Edit2);

  // Job code "1" unlocks both.
  common::Session().jobCode = QStringLiteral("1");
  typeEntryPanel(QStringLiteral("علي"));
  pressTriage();
  EXPECT_TRUE(t->Button21->isEnabled());
  for (QLineEdit* e : {t->DBEdit3, t->DBEdit4, t->DBEdit5, t->DBEdit6}) EXPECT_FALSE(e->isReadOnly());

  // The next user of the same run is no manager: the manager's unlock does not outlive
  // the hand-over it came with.
  common::Session().jobCode = QStringLiteral("2");
  pressTriage();
  EXPECT_FALSE(t->Button21->isEnabled());
  for (QLineEdit* e : {t->DBEdit3, t->DBEdit4, t->DBEdit5, t->DBEdit6}) EXPECT_TRUE(e->isReadOnly());
}

TEST_P(ReceptionAndTriageWindows, EnterOnAPersonnelNumberInTheTriageHandsItToTheReceptionsSearch) {
  typeEntryPanel(QStringLiteral("علي"));
  pressTriage();
  Form117->Edit1->setText(QString::fromLatin1(clinic::kDemoPersonnelNo));
  Form117->Edit1->setFocus();
  key(Qt::Key_Return, Form117->Edit1);
  EXPECT_FALSE(Form117->isVisible());
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(clinic::kDemoPersonnelNo));
  ASSERT_TRUE(focusIn(form->Edit1));
  key(Qt::Key_Return);
  EXPECT_GE(form->DBGrid1->rowCount(), 1) << "Enter in the search finds the person handed back";
}

// With the triage button shown and enabled, Enter in the physician code is still the
// physician look-up, and the triage stays closed.
TEST_P(ReceptionAndTriageWindows, EnterInThePhysicianCodeStillFindsThePhysician) {
  ASSERT_TRUE(form->Button34->isEnabled());
  typeEntryPanel(QStringLiteral("علي"));
  form->Edit34->setFocus();
  form->Edit34->setText(QString::fromLatin1(clinic::kDemoPhysicianCode));
  key(Qt::Key_Return, form->Edit34);
  EXPECT_FALSE(Form117->isVisible());
  EXPECT_EQ(form->Edit13->text(), QStringLiteral("مريم"));
  EXPECT_EQ(form->Edit23->text(), QStringLiteral("احمدي"));
  EXPECT_TRUE(focusIn(form->Edit15));
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionAndTriageWindows, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
