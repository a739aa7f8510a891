// The reception and the triage meet through the hand-over and the personnel hand-back: the
// patient typed at the reception reaches the triage, and a personnel number handed back
// waits in the reception's search, where Enter finds the person.  The triage's side stands
// in for the triage window here, doing what its header does with the values.
#include <gtest/gtest.h>

#include <optional>

#include "clinic/tform97.h"
#include "tests/clinic/reception_fixture.h"
#include "tests/support/message_windows.h"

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
  EXPECT_EQ(triage->operatorText, "مريم احمدي");
  EXPECT_EQ(triage->sex, "زن");

  handBack(QString::fromLatin1(clinic::kDemoPersonnelNo));
  ASSERT_TRUE(focusIn(form->Edit1));
  EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(clinic::kDemoPersonnelNo));
  key(Qt::Key_Return);
  EXPECT_GE(form->DBGrid1->rowCount(), 1) << "Enter in the search finds the person handed back";
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionTriageHandOver, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
