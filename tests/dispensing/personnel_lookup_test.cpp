// The employer's personnel on the dispensing screen: opened by a double click on the
// insured number in clinic mode, a personnel number looked up with Enter, a person taken
// with Enter; the exit reasons that are taken at once and the others asked about, the
// retired mark (from the list's first person and typed by hand), the ages, and numbers
// that find nobody.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "app/core/app_schema.h"
#include "clinic/core/schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/core/personnel_lookup.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/tform103.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/message_windows.h"

namespace {

const QString kDate = QStringLiteral("1402/01/20");
const char* const kEmployee = "A0000000-0000-0000-0000-000000000001";
const char* const kSpouse = "A0000000-0000-0000-0000-000000000002";

class PersonnelLookupScreen : public dispensingtest::DispensingDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), clinic::ClinicMigrations()});
  }
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    // The demonstration family under 1001: the employee, a spouse and a child.
    clinic::SeedClinicDemo(conn(), kDate);
    db::InsertRow(conn(), "NTbl_ExitReason", {{"IDGrade", 1}, {"IDExitReason", 7}, {"Name", QStringLiteral("فوت")}});
    // The main window in clinic mode: its clinic buttons shown.
    for (const char* name : {"Button16", "Button17"}) {
      auto* b = new QPushButton(&main_);
      b->setObjectName(QLatin1String(name));
    }
    common::SetMainWindow(&main_);
    db::UpgradeSchema(conn(), dispensing::header::DispensingHeaderMigrations());
    db::InsertRow(conn(), "CNOEFR", {{"NOF", QStringLiteral("شرکت نفت")}, {"S", "90"}, {"S1", "10"},
                                     {"PRDAHK", "سازمان"}, {"CODBET", "103"}, {"CODAKH", 24}});
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1000, 700);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    form->Edit12->setText(kDate);
    // The clinic's sale type by its quick code: the booklet and patient strips open.
    form->Edit214->setFocus();
    form->Edit214->setText(QStringLiteral("24"));
    key(form->Edit214, Qt::Key_Return);
    testsupport::DropMessageWindows();
    QApplication::processEvents();
    ASSERT_TRUE(form->MaskEdit19->isEnabled());
    ASSERT_TRUE(form->Edit54->isEnabled());
  }
  void TearDown() override {
    DestroyDispensingWindows();
    testsupport::DropMessageWindows();
    common::SetMainWindow(nullptr);
  }
  void setEmployment(const char* person, const QVariant& statusCode, const QVariant& exitReason) {
    conn().exec(QStringLiteral("UPDATE \"NEmployeeInfoTbl\" SET \"StatusCode\" = ?, \"IDExitReason\" = ? "
                               "WHERE \"IDPerson\" = ?"),
                {statusCode, exitReason, QString::fromLatin1(person)});
  }
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  void doubleClick(QWidget* w) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // The operator's way: a double click on the insured number, the number and Enter.
  void lookUp(const QString& number) {
    if (form->Panel54->isHidden()) doubleClick(form->MaskEdit18);
    ASSERT_TRUE(form->Panel54->isVisible());
    form->Edit269->setFocus();
    form->Edit269->setText(number);
    key(form->Edit269, Qt::Key_Return);
  }
  // Down to the list's row, then Enter.
  void take(int row) {
    for (int r = 0; r < row; ++r) key(form->DBGrid13, Qt::Key_Down);
    ASSERT_EQ(form->DBGrid13->currentRow(), row);
    key(form->DBGrid13, Qt::Key_Return);
  }

  QWidget main_;
  TForm29* form = nullptr;
};

TEST_P(PersonnelLookupScreen, TheLookupListsTheFamilyWithTheFirstPersonsEmployment) {
  lookUp(QStringLiteral("1001"));
  ASSERT_EQ(form->DBGrid13->rowCount(), 3);
  EXPECT_TRUE(form->DBGrid13->hasFocus());
  EXPECT_EQ(form->DBGrid13->currentRow(), 0);
  EXPECT_EQ(form->DBGrid13->item(0, 0)->text(), QStringLiteral("محمد"));
  EXPECT_EQ(form->DBGrid13->item(0, 0)->foreground().color(), QColor(184, 168, 56));
  EXPECT_EQ(form->DBGrid13->item(1, 0)->foreground().color(), QColor(215, 138, 152));
  EXPECT_EQ(form->Edit273->text(), QStringLiteral("شاغل"));
  EXPECT_EQ(form->DBEdit350->text(), QStringLiteral("مديريت پالايش"));
  EXPECT_EQ(form->DBEdit352->text(), QStringLiteral("شرکت پالايش نفت"));
  EXPECT_EQ(form->DBEdit353->text(), QStringLiteral("تهران"));
  EXPECT_EQ(form->DBEdit351->text(), QStringLiteral("مرکز تهران"));
  EXPECT_EQ(form->DBEdit303->text(), QStringLiteral("رسمي"));
  EXPECT_EQ(form->DBEdit302->text(), QStringLiteral("خود"));
  EXPECT_EQ(form->Edit277->text(), QStringLiteral("52"));
  // The relation and age follow the current row.
  key(form->DBGrid13, Qt::Key_Down);
  EXPECT_EQ(form->DBEdit302->text(), QStringLiteral("همسر"));
  EXPECT_EQ(form->Edit277->text(), QStringLiteral("47"));
}

// The exit reason of the first person decides, whichever row is taken: "25", "-1" and
// "22" are taken at once, any other (or none) is asked about.
TEST_P(PersonnelLookupScreen, ExitReasonsTakenAtOnceOrAskedAbout) {
  struct Case {
    QVariant exitReason;
    bool atOnce;
  } const cases[] = {{25, true}, {-1, true}, {22, true}, {7, false}, {QVariant(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitReason.toString().toStdString());
    setEmployment(kEmployee, 3, c.exitReason);
    // The spouse's own reason never counts.
    setEmployment(kSpouse, 1, c.atOnce ? 7 : 25);
    form->Edit9->setText(QStringLiteral("قبلي"));
    form->Edit54->clear();
    form->MaskEdit18->clear();
    lookUp(QStringLiteral("1001"));
    take(1);
    if (c.atOnce) {
      EXPECT_FALSE(Form103->isVisible());
      EXPECT_EQ(form->Edit9->text(), QStringLiteral("فاطمه"));
      EXPECT_EQ(form->Edit54->text(), QStringLiteral("کريمي"));
      EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("1001"));
      EXPECT_EQ(form->Edit313->text(), QStringLiteral("شرکت پالايش نفت"));
      EXPECT_TRUE(form->Panel54->isHidden());
      EXPECT_TRUE(form->MaskEdit19->hasFocus());
      continue;
    }
    ASSERT_TRUE(Form103->isVisible());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(Form103->Edit1->text(), c.exitReason.isNull() ? QString() : QStringLiteral("فوت"));
    // Enter gives up: the header stays as it was and the panel stays open.
    EXPECT_EQ(Form103->focusWidget(), Form103->Button1);
    Form103->Button1->click();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(Form103->isVisible());
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("قبلي"));
    EXPECT_TRUE(form->MaskEdit18->text().isEmpty());
    EXPECT_TRUE(form->Panel54->isVisible());
    EXPECT_TRUE(Form103->Edit1->text().isEmpty());
    // Asked again, "ادامه" takes the person current in the list.
    key(form->DBGrid13, Qt::Key_Return);
    ASSERT_TRUE(Form103->isVisible());
    Form103->Button2->click();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("فاطمه"));
    EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("1001"));
    EXPECT_TRUE(form->Panel54->isHidden());
  }
}

// A retired first person marks whoever is taken from the list, once; "*" typed into the
// restriction field marks the name by hand, also once however often it is typed.
TEST_P(PersonnelLookupScreen, TheRetiredMarkStandsOnce) {
  setEmployment(kEmployee, 2, 25);
  lookUp(QStringLiteral("1001"));
  EXPECT_EQ(form->Edit273->text(), QStringLiteral("بازنشسته"));
  take(2);
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("*سارا"));
  for (int i = 0; i < 2; ++i) {
    form->Edit48->setText(QStringLiteral("*"));
    form->Edit48->clear();
  }
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("*سارا"));
  form->Edit9->setText(QStringLiteral("علي"));
  for (const char* typed : {"*", "", "*", "5"}) form->Edit48->setText(QLatin1String(typed));
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("*علي"));
}

// Only the years count; a birth date without a year of four digits shows no age and no
// error box.
TEST_P(PersonnelLookupScreen, AgesCountTheYearsOnly) {
  struct Case {
    int birth;
    const char* age;
  } const cases[] = {{13600512, "42"}, {13601229, "42"}, {0, ""}, {135, ""}};
  const int boxes = common::ErrorBoxesShown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.birth);
    conn().exec(QStringLiteral("UPDATE \"NPersonTbl\" SET \"BirthDate\" = ? WHERE \"IDPerson\" = ?"),
                {c.birth, QString::fromLatin1(kEmployee)});
    lookUp(QStringLiteral("1001"));
    EXPECT_EQ(form->Edit277->text(), QLatin1String(c.age));
  }
  EXPECT_EQ(common::ErrorBoxesShown(), boxes);
  EXPECT_EQ(dispensing::PersonnelAge(kDate, QStringLiteral("1360/05/12")), QStringLiteral("42"));
  EXPECT_EQ(dispensing::PersonnelAge(kDate, QStringLiteral("13x0/05/12")), QString());
}

// A number that finds nobody (none such, an apostrophe, a letter) empties the panel: no
// name, state or exit reason of the last look-up is left to be taken.
TEST_P(PersonnelLookupScreen, ANumberWithoutPersonsEmptiesThePanel) {
  setEmployment(kEmployee, 2, 7);
  for (const char* number : {"2002", "1001'", "1001' OR '1'='1", "10a1"}) {
    SCOPED_TRACE(number);
    lookUp(QStringLiteral("1001"));
    ASSERT_EQ(form->DBGrid13->rowCount(), 3);
    lookUp(QLatin1String(number));
    EXPECT_EQ(form->DBGrid13->rowCount(), 0);
    for (QLineEdit* e : {form->Edit273, form->DBEdit304, form->DBEdit302, form->DBEdit303, form->DBEdit350,
                         form->DBEdit351, form->DBEdit352, form->DBEdit353, form->Edit277, form->DBEdit354})
      EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    key(form->DBGrid13, Qt::Key_Return);
    EXPECT_FALSE(Form103->isVisible());
    EXPECT_TRUE(form->Edit9->text().isEmpty());
  }
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"NPersonTbl\"")).toInt(), 3);
}

// Outside clinic mode, or while the first name follows the sale type, the double click
// opens nothing; leaving the panel for another field hides it; its button hides it for
// the clinic admissions.
// Coming into the list from the number field starts at the employee again.
TEST_P(PersonnelLookupScreen, EnteringTheListStartsAtTheFirstPerson) {
  lookUp(QStringLiteral("1001"));
  key(form->DBGrid13, Qt::Key_Down);
  key(form->DBGrid13, Qt::Key_Down);
  ASSERT_EQ(form->DBGrid13->currentRow(), 2);
  form->Edit269->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(form->Panel54->isVisible());
  form->DBGrid13->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(form->DBGrid13->currentRow(), 0);
  EXPECT_EQ(form->DBEdit302->text(), QStringLiteral("خود"));
}

TEST_P(PersonnelLookupScreen, OpensInClinicModeOnlyAndHidesWhenLeft) {
  form->CheckBox1->setChecked(true);
  doubleClick(form->MaskEdit18);
  EXPECT_TRUE(form->Panel54->isHidden());
  form->CheckBox1->setChecked(false);
  main_.findChild<QWidget*>(QStringLiteral("Button17"))->hide();
  doubleClick(form->MaskEdit18);
  EXPECT_TRUE(form->Panel54->isHidden());
  main_.findChild<QWidget*>(QStringLiteral("Button17"))->show();
  doubleClick(form->MaskEdit18);
  ASSERT_TRUE(form->Panel54->isVisible());
  EXPECT_TRUE(form->Edit269->hasFocus());
  form->Edit54->setFocus();
  EXPECT_TRUE(form->Panel54->isHidden());
  doubleClick(form->MaskEdit18);
  ASSERT_TRUE(form->Panel54->isVisible());
  form->Button92->click();
  EXPECT_TRUE(form->Panel54->isHidden());
}

TEST(PersonnelExitReasons, OnlyTheThreeAreTakenWithoutAsking) {
  for (const char* id : {"25", "-1", "22", " 22 ", "۲۵"}) EXPECT_TRUE(dispensing::TakenWithoutAsking(QString::fromUtf8(id))) << id;
  for (const char* id : {"", "0", "1", "2", "250", "-", "7"}) EXPECT_FALSE(dispensing::TakenWithoutAsking(QLatin1String(id))) << id;
}

INSTANTIATE_TEST_SUITE_P(Backends, PersonnelLookupScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
