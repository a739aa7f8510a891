// The reception's reports panel: each of the sixteen report choices runs its selection and
// hands its rows and header to the viewer with its layout; the period refused unless it is
// two real days in order; typed names matched as written; the amounts received without
// the "شرکت vov" staff; the count beside the day list following every list shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>

#include "app/core/app_schema.h"
#include "clinic/core/reception_reports.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "printing/migrations.h"
#include "printing/report_viewer.h"
#include "tests/clinic/clinic_fixture.h"
#include "tests/support/registered_sales.h"

namespace {

using clinic::ReportSelection;

const QString kFrom = QStringLiteral("1405/09/01");
const QString kTo = QStringLiteral("1405/09/30");

class ReceptionReportsTest : public clinictest::ClinicTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), printing::PrintingMigrations(),
                                 goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(), clinic::ClinicMigrations()});
  }
  void SetUp() override {
    ClinicTest::SetUp();
    if (IsSkipped()) return;
    // In the period: two of the first physician, one of another with the "vov" company
    // (its kaf written the Arabic way), one typed "5000"; after it, one more.
    sara = admit(patient("سارا", "1001", "مريم", "احمدي", "شرکت نفت", "1405/09/10")).key;
    vov = admit(patient("رضا", "1002", "رضا", "محمدي", QStringLiteral("شركت vov"), "1405/09/15")).key;
    percent = admit(patient("50%ي", "1003", "مريم", "احمدي", "بيمه آزاد", "1405/09/20")).key;
    fiveThousand = admit(patient("5000", "1004", "رضا", "محمدي", "بيمه آزاد", "1405/09/30")).key;
    admit(patient("ليلا", "1005", "مريم", "احمدي", "شرکت نفت", "1405/10/01"));
    // Prescriptions registered as the dispensing screen registers them: one before the
    // period, one on each of its ends, one after it.
    testsupport::StoreUsualFeeSettings(conn());
    const qint64 drug = testsupport::InsertGoods(conn(), {{"NAME1", "AMOXI"}, {"FORM", "TAB"}, {"DOZ", "500"},
                                                          {"GROHKA", QStringLiteral("دارو")}, {"USABLE", goods::kUsableYes},
                                                          {"ARTICL", dispensing::kInsured}, {"SALE1", 20000},
                                                          {"SUPDRU", "100"}, {"SUPPLY", "100"}, {"DRTOTA", "100"}})
                            .toLongLong();
    for (const char* date : {"1405/08/30", "1405/09/01", "1405/09/30", "1405/10/01"})
      ASSERT_NE(testsupport::RegisterSale(conn(), {QStringLiteral("آزاد"), QString::fromUtf8(date), QStringLiteral("10:00:00"),
                                                   {{drug, "1", 20000}}}),
                0);
    common::SessionState& s = common::Session();
    s.today = QStringLiteral("1405/09/30");
    s.pharmacyName = QStringLiteral("داروخانه نمونه");
    viewer.setConnection(&conn());
    viewer.setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    form = new clinic::TForm97(&conn());
    form->setReportViewer(&viewer);
    form->showReception();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    delete form;
    common::Session() = {};
    ClinicTest::TearDown();
  }
  static clinic::AdmissionDraft patient(const QString& first, const char* booklet, const QString& physicianFirst,
                                        const QString& physicianLast, const QString& insurer, const char* date) {
    clinic::AdmissionDraft d = draft();
    d.firstName = first;
    d.booklet = QString::fromUtf8(booklet);
    d.physicianFirst = physicianFirst;
    d.physicianLast = physicianLast;
    d.insurer = insurer;
    d.date = QString::fromUtf8(date);
    return d;
  }
  // The entry panel names the first physician and the oil company, as after picking them.
  void enterPhysician() {
    form->Edit13->setText(QStringLiteral("مريم"));
    form->Edit23->setText(QStringLiteral("احمدي"));
    form->Edit28->setText(QStringLiteral("شرکت نفت"));
  }
  void openPanel(const QString& from = kFrom, const QString& to = kTo) {
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(form->Edit1, &f8);
    ASSERT_TRUE(form->Panel6->isVisible());
    form->MaskEdit2->setText(from);
    form->MaskEdit1->setText(to);
  }
  std::vector<qint64> listedKeys() const {
    std::vector<qint64> keys;
    for (const clinic::Admission& a : form->listed()) keys.push_back(a.key);
    return keys;
  }
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  qint64 sara = 0, vov = 0, percent = 0, fiveThousand = 0;
  printing::TForm70 viewer;
  clinic::TForm97* form = nullptr;
};

// Each choice, ticked and printed with "گزارش": its layout, the rows of its selection
// handed over (the day list showing and counting the same admissions), the header of the
// request, and the choice used up.
TEST_P(ReceptionReportsTest, EachOfTheSixteenChoicesPrintsItsSelectionWithItsLayout) {
  struct Case {
    const char* radio;
    ReportSelection selection;
    const char* layout;
    int rows;         // printed
    int listed = -1;  // loaded into the day list, when not the rows printed
  };
  const Case cases[] = {
      {"RadioButton1", ReportSelection::kVisitCounts, "P/DARNANGH2", 4},
      {"RadioButton7", ReportSelection::kVisitCounts, "P/DARNANGH22", 4},
      {"RadioButton3", ReportSelection::kByPhysician, "P/DARNANGH8", 2},
      {"RadioButton2", ReportSelection::kByPatient, "P/DARNANGH8", 4},
      {"RadioButton5", ReportSelection::kReceived, "P/DARNANGH1", 3},
      // The sums and the counts print each group's total alone, no admission.
      {"RadioButton13", ReportSelection::kReceived, "P/DARNANGH1-1", 0, 3},
      {"RadioButton4", ReportSelection::kPhysicians, "P/DARNANGH88", 4},
      {"RadioButton14", ReportSelection::kPhysicians, "P/DARNANGH8", 4},
      {"RadioButton8", ReportSelection::kPhysicians, "P/DARNANGH8-1", 0, 4},
      {"RadioButton6", ReportSelection::kOnePhysician, "P/DARNANGH7", 1},
      // The populations: every admission here is a listed company person without "*".
      {"RadioButton9", ReportSelection::kPhysicians, "P/DARNANGH11", 0, 4},
      {"RadioButton10", ReportSelection::kPhysicians, "P/DARNANGH12", 4},
      {"RadioButton11", ReportSelection::kPhysicians, "P/DARNANGH13", 0, 4},
      {"RadioButton12", ReportSelection::kPhysicians, "P/DARNANGH14", 0, 4},
      {"RadioButton15", ReportSelection::kAdmissionCosts, "P/DARNANGH34", 4},
      {"RadioButton16", ReportSelection::kPharmacyCosts, "P/DARNANGH34-1", 2},
  };
  ASSERT_EQ(clinic::ReportChoices().size(), std::size(cases));
  openPanel();
  enterPhysician();
  int at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    const clinic::ReportChoice& choice = clinic::ReportChoices()[size_t(at++)];
    EXPECT_EQ(choice.radio, QLatin1String(c.radio));
    EXPECT_EQ(choice.selection, c.selection);
    EXPECT_EQ(choice.layout, QLatin1String(c.layout));

    // The day list shows one admission of today before each report.
    form->MaskEdit2->setText(QStringLiteral("1405/10/01"));
    form->MaskEdit1->setText(QStringLiteral("1405/10/01"));
    form->Button5->click();
    ASSERT_EQ(form->Edit26->text(), "1");
    form->MaskEdit2->setText(kFrom);
    form->MaskEdit1->setText(kTo);

    QRadioButton* radio = form->reportChoice(QLatin1String(c.radio));
    ASSERT_NE(radio, nullptr);
    radio->setChecked(true);
    form->Button10->click();
    EXPECT_EQ(viewer.document().layoutId, QLatin1String(c.layout));
    EXPECT_EQ(viewer.document().rowCount, c.rows);
    EXPECT_FALSE(radio->isChecked());
    const QString texts = viewer.document().texts(-1, printing::ReportText::FieldValue).join('|');
    EXPECT_TRUE(texts.contains(kFrom) && texts.contains(kTo)) << texts.toStdString();
    if (c.selection == ReportSelection::kPharmacyCosts) {
      EXPECT_EQ(form->Edit26->text(), "1");  // the day list is not the list printed
    } else {
      const int listed = c.listed < 0 ? c.rows : c.listed;
      EXPECT_EQ(form->Edit26->text(), QString::number(listed));
      EXPECT_EQ(int(form->listed().size()), listed);
    }
  }
  // With no choice ticked "گزارش" selects nothing and opens nothing.
  form->MaskEdit2->setText(QStringLiteral("1405/10/01"));
  form->MaskEdit1->setText(QStringLiteral("1405/10/01"));
  form->Button5->click();
  const QString before = viewer.document().layoutId;
  form->MaskEdit2->setText(kFrom);
  form->MaskEdit1->setText(kTo);
  form->Button10->click();
  EXPECT_EQ(form->Edit26->text(), "1");
  EXPECT_EQ(viewer.document().layoutId, before);
}

// The four population reports print the period's visits of their population alone, with
// the rule under the title: a first name marked "*" (retired or contractual, which one
// "*" does not tell apart), a company person without the mark, a typed patient without it.
TEST_P(ReceptionReportsTest, EachPopulationReportListsItsPopulationUnderItsRule) {
  struct Kind {
    const char* first;
    const char* company;
  };
  const Kind kinds[] = {{"کارمند", "شرکت پالايش نفت"},  // an employee taken from the list
                        {"*بازنشسته", "شرکت پالايش نفت"}, // retired, or contractual
                        {"**هردو", "شرکت پالايش نفت"},    // retired and contractual
                        {"تايپي", ""},                    // typed: stored with "-"
                        {"*تايپي", ""}};                  // typed, marked by the "*" field
  for (const Kind& k : kinds) {
    clinic::AdmissionDraft d = patient(QString::fromUtf8(k.first), "2001", "مريم", "احمدي", "شرکت نفت", "1405/11/05");
    d.company = QString::fromUtf8(k.company);
    ASSERT_TRUE(admit(d).ok());
  }
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"NAMECO\" = '-'").toInt(), 2);
  const struct {
    const char* radio;
    QStringList names;
    const char* rule;
  } cases[] = {
      {"RadioButton9", {"*بازنشسته", "**هردو", "*تايپي"}, "بازنشسته يا قراردادي"},
      {"RadioButton10", {"کارمند"}, "نام شرکت ثبت شده"},
      {"RadioButton11", {"تايپي"}, "بي نام شرکت"},
      {"RadioButton12", {"*بازنشسته", "**هردو", "*تايپي"}, "بازنشسته يا قراردادي"},
  };
  openPanel(QStringLiteral("1405/11/01"), QStringLiteral("1405/11/30"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    form->reportChoice(QLatin1String(c.radio))->setChecked(true);
    form->Button10->click();
    const printing::ReportDocument& doc = viewer.document();
    ASSERT_EQ(doc.rowCount, int(c.names.size()));
    QStringList printed;
    for (const QString& cell : doc.texts(-1, printing::ReportText::Cell))
      for (const Kind& k : kinds)
        if (cell == QString::fromUtf8(k.first)) printed << cell;
    EXPECT_EQ(printed, c.names);
    // The rule stands first under the title.
    const QStringList header = doc.texts(0, printing::ReportText::FieldValue);
    ASSERT_FALSE(header.isEmpty());
    EXPECT_TRUE(header.first().contains(QString::fromUtf8(c.rule))) << header.first().toStdString();
    EXPECT_EQ(form->Edit26->text(), "5") << "the day list shows the whole selection";
  }
}

// "عمومي" over admissions of two physicians taken in turn (احمدي, محمدي, احمدي, محمدي):
// each physician heads one group, once.
TEST_P(ReceptionReportsTest, TheGeneralVisitsReportHeadsEachPhysicianOnce) {
  openPanel();
  form->reportChoice(QStringLiteral("RadioButton1"))->setChecked(true);
  form->Button10->click();
  const printing::ReportDocument& doc = viewer.document();
  ASSERT_EQ(doc.layoutId, "P/DARNANGH2");
  ASSERT_EQ(doc.rowCount, 4);
  const QStringList groups = doc.texts(-1, printing::ReportText::GroupHeader);
  for (const QString physician : {QStringLiteral("احمدي"), QStringLiteral("محمدي")})
    EXPECT_EQ(groups.filter(physician).size(), 1) << groups.join('|').toStdString();
  // The group of the first admission first.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_TRUE(groups[0].contains(QStringLiteral("احمدي"))) << groups.join('|').toStdString();
}

// Two physicians of one family name are two groups, each headed by the whole name: the
// reports by physician group by first and family name together.
TEST_P(ReceptionReportsTest, PhysiciansOfOneFamilyNameAreTwoGroups) {
  admit(patient("نيما", "1006", "علي", "احمدي", "شرکت نفت", "1405/09/12"));
  const std::pair<const char*, const char*> choices[] = {{"RadioButton1", "P/DARNANGH2"}, {"RadioButton14", "P/DARNANGH8"}};
  for (const auto& [radio, layout] : choices) {
    SCOPED_TRACE(radio);
    openPanel();
    form->reportChoice(QString::fromLatin1(radio))->setChecked(true);
    form->Button10->click();
    const printing::ReportDocument& doc = viewer.document();
    ASSERT_EQ(doc.layoutId, QString::fromLatin1(layout));
    EXPECT_EQ(doc.rowCount, 5);
    const QStringList groups = doc.texts(-1, printing::ReportText::GroupHeader);
    ASSERT_EQ(groups.size(), 3) << groups.join('|').toStdString();
    for (const QString physician : {QStringLiteral("مريم احمدي"), QStringLiteral("رضا محمدي"), QStringLiteral("علي احمدي")})
      EXPECT_EQ(groups.filter(physician).size(), 1) << groups.join('|').toStdString();
  }
}

// A first and family name split either way are two physicians, not one: "علي رضا" +
// "احمدي" and "علي" + "رضا احمدي" print as two groups.
TEST_P(ReceptionReportsTest, NamesSplitEitherWayAreTwoPhysicians) {
  admit(patient("نيما", "1006", "علي رضا", "احمدي", "شرکت نفت", "1405/09/12"));
  admit(patient("نرگس", "1007", "علي", "رضا احمدي", "شرکت نفت", "1405/09/13"));
  openPanel();
  form->reportChoice(QStringLiteral("RadioButton1"))->setChecked(true);
  form->Button10->click();
  const QStringList groups = viewer.document().texts(-1, printing::ReportText::GroupHeader);
  EXPECT_EQ(groups.size(), 4) << groups.join('|').toStdString();
  EXPECT_EQ(groups.filter(QStringLiteral("علي رضا احمدي")).size(), 2) << groups.join('|').toStdString();
}

// The variants print what their captions say: "پزشک وبيمار" leads with the physician and
// then the patient, unlike "پزشک"; "تعدادکل" and "جمع مبلغ" print each group's count and sum
// without the admissions; every admissions report names the physician whole; "متخصص" ends
// on a page that holds its rows.
TEST_P(ReceptionReportsTest, TheVariantsPrintWhatTheirCaptionsSay) {
  openPanel();
  const auto print = [this](const char* radio) -> const printing::ReportDocument& {
    form->reportChoice(QString::fromLatin1(radio))->setChecked(true);
    form->Button10->click();
    return viewer.document();
  };
  const QStringList byPhysician = print("RadioButton14").texts(-1, printing::ReportText::ColumnHeader);
  const QStringList physicianThenPatient = print("RadioButton4").texts(-1, printing::ReportText::ColumnHeader);
  EXPECT_NE(byPhysician, physicianThenPatient);
  ASSERT_GE(physicianThenPatient.size(), 5);
  EXPECT_EQ(physicianThenPatient.mid(0, 2), QStringList({QStringLiteral("نام پزشک"), QStringLiteral("نام خانوادگي پزشک")}));
  EXPECT_TRUE(physicianThenPatient.indexOf(QStringLiteral("نام بيمار")) > 1);

  for (const char* counts : {"RadioButton8", "RadioButton13"}) {
    SCOPED_TRACE(counts);
    const printing::ReportDocument& doc = print(counts);
    EXPECT_TRUE(doc.texts(-1, printing::ReportText::Cell).isEmpty()) << doc.texts(-1, printing::ReportText::Cell).join('|').toStdString();
    EXPECT_FALSE(doc.texts(-1, printing::ReportText::Subtotal).isEmpty());
  }
  // "تعدادکل": two physicians, two visits each in the period.
  const QStringList counted = print("RadioButton8").texts(-1, printing::ReportText::Subtotal);
  EXPECT_EQ(counted.filter(QStringLiteral(": 2")).size(), 2) << counted.join('|').toStdString();

  // The physician's first name is printed beside the family name.
  for (const char* report : {"RadioButton5", "RadioButton10", "RadioButton15"}) {
    SCOPED_TRACE(report);
    const QStringList cells = print(report).texts(-1, printing::ReportText::Cell);
    EXPECT_TRUE(cells.contains(QStringLiteral("مريم")) && cells.contains(QStringLiteral("احمدي"))) << cells.join('|').toStdString();
  }

  const printing::ReportDocument& consultants = print("RadioButton7");
  ASSERT_FALSE(consultants.pages.isEmpty());
  EXPECT_FALSE(consultants.rowsOnPage(int(consultants.pages.size()) - 1).isEmpty())
      << "a last page with the header and the grand total alone";
}

// The selections themselves: who is left out of the amounts received, and typed names
// matched as written ("%" and "_" are letters like any other).
TEST_P(ReceptionReportsTest, SelectionsMatchTypedTextLiterallyAndLeaveOutTheVovStaff) {
  clinic::ReportFilter f;
  f.from = kFrom;
  f.to = kTo;
  auto keysOf = [&](ReportSelection s) {
    std::vector<qint64> keys;
    for (const clinic::Admission& a : clinic::SelectedAdmissions(conn(), s, f)) keys.push_back(a.key);
    return keys;
  };
  // "شرکت vov" with either kaf, blanks before it and the Latin letters in capitals.
  const qint64 spaced = admit(patient("نادر", "1006", "رضا", "محمدي", QStringLiteral("  شرکت VOV پالايش"), "1405/09/05")).key;
  const qint64 afterIt = admit(patient("نادر", "1007", "رضا", "محمدي", QStringLiteral("vov شرکت"), "1405/09/05")).key;
  EXPECT_EQ(keysOf(ReportSelection::kReceived), (std::vector<qint64>{sara, percent, fiveThousand, afterIt}));
  EXPECT_EQ(keysOf(ReportSelection::kVisitCounts).size(), 6u);
  (void)spaced;

  struct Case {
    const char *first, *booklet;
    std::vector<qint64> found;
  };
  const Case cases[] = {
      {"", "", {sara, vov, percent, fiveThousand}},
      {"50%", "", {percent}},
      {"5_", "", {}},
      {"", "100_", {}},
      {"", "1001", {sara}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.booklet);
    f.patientFirst = QString::fromUtf8(c.first);
    f.booklet = QString::fromUtf8(c.booklet);
    std::vector<qint64> got;
    for (qint64 k : keysOf(ReportSelection::kByPatient))
      if (k != spaced && k != afterIt) got.push_back(k);
    EXPECT_EQ(got, c.found);
  }
  EXPECT_EQ(clinic::PharmacyCostCount(conn(), f), 2);
}

// A period that is not two real days, the first not after the last, is refused with the
// focus on the date at fault: nothing selected, nothing printed, the choice kept.
TEST_P(ReceptionReportsTest, ReportDatesAreRefusedUnlessTwoRealDaysInOrder) {
  struct Case {
    const char *from, *to;
    bool focusFrom;
  };
  const Case cases[] = {
      {"1405/09/--", "1405/09/30", true},
      {"1405/13/01", "1405/09/30", true},
      {"1405/09/01", "    /  /  ", false},
      {"1405/09/01", "1405/07/31", false},  // the seventh month has thirty days
      {"1405/09/30", "1405/09/01", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    openPanel(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    QRadioButton* radio = form->reportChoice(QStringLiteral("RadioButton1"));
    radio->setChecked(true);
    const std::vector<qint64> before = listedKeys();
    form->Button10->click();
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    m->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_TRUE(form->MaskEdit2->hasFocus() == c.focusFrom && form->MaskEdit1->hasFocus() == !c.focusFrom);
    EXPECT_EQ(listedKeys(), before);
    EXPECT_TRUE(viewer.document().layoutId.isEmpty());
    EXPECT_TRUE(radio->isChecked());
    radio->setChecked(false);
  }
}

// F8 opens the panel on the working date, Enter in the from date copies it to the to date,
// a selection button alone loads and counts the list, F9 closes the panel before the window.
TEST_P(ReceptionReportsTest, ThePanelOpensOnTheWorkingDateAndF9ClosesItFirst) {
  openPanel(kFrom, kTo);
  form->Edit2->setText(QStringLiteral("1405/09/30"));
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit2, &f9);
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_TRUE(form->isVisible());
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(form->Edit1, &f8);
  ASSERT_TRUE(form->Panel6->isVisible());
  EXPECT_EQ(form->MaskEdit2->text(), "1405/09/30");
  EXPECT_EQ(form->MaskEdit1->text(), "1405/09/30");
  form->MaskEdit2->setFocus();
  form->MaskEdit2->setText(kFrom);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit2, &enter);
  EXPECT_EQ(form->MaskEdit1->text(), kFrom);
  EXPECT_TRUE(form->MaskEdit1->hasFocus());
  form->MaskEdit1->setText(kTo);
  enterPhysician();
  form->Button32->click();
  EXPECT_EQ(listedKeys(), std::vector<qint64>{sara});
  EXPECT_EQ(form->Edit26->text(), "1");
  form->Button38->click();
  EXPECT_EQ(form->Edit26->text(), "4");
  EXPECT_TRUE(viewer.document().layoutId.isEmpty());

  // A message over the panel leaves it open; the focus going to the day list closes it.
  form->MaskEdit1->setText(QStringLiteral("1405/13/40"));
  form->Button38->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(form->Panel6->isVisible());
  shownMessage()->close();
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(form);
  form->MaskEdit2->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(form->MaskEdit2->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  ASSERT_TRUE(form->Panel6->isVisible());
  form->DBGrid4->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(form->Panel6->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceptionReportsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
