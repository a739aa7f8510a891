// The services billing window driven through its keys: the dentist's admissions of the
// day, a line priced and shared, the totals, the registration and what the window keeps
// for the next patient; the admissions list's searches and the two ways of picking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/core/app_schema.h"
#include "clinic/core/schema.h"
#include "clinic/core/service_documents.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform98.h"
#include "clinic/tform98_catalogue.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace {

// A fixed day shared by the seeds, the admissions and the session, so the "today" of the window
// doesn't depend on the computer's clock.
const QString kToday = QStringLiteral("1405/09/22");
// The dentist's council number, not the work group: it goes into medical_id of an admission and
// into showDepartment. The group is clinic::kDentistGroup, and the two may differ within one
// admission.
const QString kDentist = QString::fromLatin1(clinic::kDemoDentistCouncil);

// Seeds a clinic day, signs in a dentist through the global session and drives the billing window
// by its keys, which ScreenDriver sends to screen_. A usual test runs openDentist(), picks an
// admission in DBGrid11, takes a service with takeService() and presses Enter in the count box.
// That puts a line into table P, where it waits until F1 turns the lines into a registered
// document or closing the window discards them.
class BillingScreenTest : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), dispensing::DispensingMigrations(),
                    clinic::ClinicMigrations(), clinic::ServicesMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // Without a database there is nothing to seed. form then stays null, which TearDown can
    // delete.
    if (IsSkipped()) return;
    clinic::SeedClinicDemo(conn(), kToday);
    // The dentist: u.family "زهرا", u.name "نوري", with the department's work-group row.
    const QVariant id = db::InsertRow(conn(), "u",
                                      {{"family", QStringLiteral("زهرا")}, {"name", QStringLiteral("نوري")},
                                       {"username", QStringLiteral("3")}, {"user_type", QStringLiteral("19")}},
                                      "id");
    // The two names repeat u.family and u.name of the row above, in that order.
    clinic::SeedServicesDemo(conn(), kToday, QStringLiteral("زهرا"), QStringLiteral("نوري"));
    // The oil company's sale type covers 90 % of clinic services.
    conn().exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"S\" = '90' WHERE \"NOF\" = ?"), {QStringLiteral("شرکت نفت")});
    // Another department's admission of today, and one of the dentist's of yesterday.
    admit(QStringLiteral("99999"), kToday, QStringLiteral("رضا"), QStringLiteral("فيزيوتراپي"), QStringLiteral("2002"));
    // Two admissions that the department's list must leave out: the first has another medical_id,
    // the second the right one but yesterday's date.
    admit(kDentist, QStringLiteral("1405/09/21"), QStringLiteral("ديروز"), clinic::kDentistGroup, QStringLiteral("3003"));
    // The session is global, so it is filled before the window is built and emptied again in
    // TearDown; otherwise this user would carry over into the next test.
    common::SessionState& s = common::Session();
    s.userId = id.toLongLong();
    s.jobCode = QStringLiteral("19");
    s.today = kToday;
    form = new clinic::TForm98(&conn());
    // The window asks through this callback, which reads the member at the time of the call, so a
    // test may change clinicMode later.
    form->clinicMode = [this] { return clinicMode; };
    screen_ = form;
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    form = nullptr;
    common::Session() = {};
  }
  // The values not passed in are fixed. Two matter below: the sale type "شرکت نفت", whose 90
  // percent sets the shares, and speciality "3", which appears again as a count for starred
  // patients.
  void admit(const QString& medicalId, const QString& day, const QString& lastName, const QString& group,
             const QString& booklet) {
    db::InsertRow(conn(), "PPDARMANGAH",
                  {{"NUMBERPZ", 7}, {"NUMBARDAFTAR", booklet}, {"NAMEBEMAR", QStringLiteral("علي")},
                   {"NAMEBEMARB", lastName}, {"NOF", QStringLiteral("شرکت نفت")}, {"medical_id", medicalId},
                   {"grohcar", group}, {"TAKHASOSPZ", QStringLiteral("3")}, {"TRIKHP", day},
                   {"paziresh", QStringLiteral("مريم احمدي")}, {"MABLAGHKOL", 0}, {"TAREFE", 0}},
                  "PRIMAR");
  }
  // The department's screen with the clock running.
  void openDentist() {
    form->showDepartment(kDentist);
    QApplication::setActiveWindow(form);
    // The time is pushed in by hand, so no test has to wait for a timer.
    form->clockTick(QStringLiteral("10:15:00"));
  }
  QStringList listed(const char* column = "NAMEBEMARB") {
    QStringList out;
    db::Dataset* d = form->ADOQuery4;
    for (int r = 0; r < d->recordCount(); ++r) out << d->valueAt(r, d->fieldIndex(QLatin1String(column))).toString();
    return out;
  }
  // Moves the admissions list to the row of a patient's surname.
  void goToAdmission(const QString& lastName) {
    // Stops at the first match. Two admissions of today share the surname "کريمي", so asking for
    // it lands on the upper one.
    db::Dataset* d = form->ADOQuery4;
    for (bool more = d->first(); more; more = d->next())
      if (d->text(QStringLiteral("NAMEBEMARB")) == lastName) return;
    // FAIL returns from this helper alone; the test goes on, already marked as failed.
    FAIL() << "no admission of " << lastName.toStdString();
  }
  // "نمايش خدمت", then the service with this quick code taken by double click.
  void takeService(const QString& quickCode) {
    // Opens the catalogue by its button, then walks its dataset until the current service has the
    // wanted quick code.
    form->Button14->click();
    ASSERT_TRUE(form->Panel6->isVisible());
    db::Dataset* d = form->Panel6->DBGrid9->dataset();
    for (bool more = d->first(); more; more = d->next())
      if (form->Panel6->currentService() && form->Panel6->currentService()->quickCode == quickCode) {
        // A real double click hides the panel and reports the service. Both are done by hand here,
        // so the window finds the catalogue closed as it would in use.
        form->Panel6->hide();
        form->Panel6->onDoubleClick(*form->Panel6->currentService());
        return;
      }
    FAIL() << "no service " << quickCode.toStdString();
  }
  // In order: insured amount, insurer's share, patient's share, free amount, difference between
  // free and insured, and what the patient pays. All are texts, so an empty box differs from "0".
  QStringList totals() const {
    QStringList t;
    for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit3, form->Edit42, form->Edit44, form->Edit43}) t << e->text();
    return t;
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }

  clinic::TForm98* form = nullptr;
  bool clinicMode = true;
};

TEST_P(BillingScreenTest, TheDentistBillsAnAdmissionOfTodayAndRegistersIt) {
  openDentist();
  EXPECT_EQ(form->MaskEdit1->text(), kToday);
  EXPECT_EQ(form->Edit8->text(), "نوري زهرا") << "the given name first";
  EXPECT_EQ(form->Edit4->text(), clinic::kDentistGroup);
  EXPECT_EQ(listed(), (QStringList{"کريمي", "کريمي"})) << "today's admissions of the department only";
  EXPECT_TRUE(form->Panel52->isVisible());
  EXPECT_TRUE(focusIn(form->Edit275));

  // Enter on the first admission fills the header and shows the dental panel.
  form->ADOQuery4->first();
  // Enter and double click are different ways to pick: Enter brings up the dental panel and keeps
  // the operator's work group.
  key(Qt::Key_Return, form->DBGrid11);
  EXPECT_FALSE(form->Panel52->isVisible());
  EXPECT_EQ(form->Edit9->text(), "محمد");
  EXPECT_EQ(form->Edit54->text(), "کريمي");
  EXPECT_EQ(form->Edit47->text(), "شرکت نفت");
  EXPECT_EQ(form->Edit10->text(), "1001");
  // The sale type's 90 percent shown as a fraction.
  EXPECT_EQ(form->ComboBox1->currentText(), "0.9");
  EXPECT_TRUE(form->Panel9->isVisible());
  // Read now, because the checks after registration need to know which admission was billed.
  const qint64 admission = form->Edit21->text().toLongLong();

  // Two consultations (150000 insured, 250000 free) on tooth 6, upper left.
  takeService(QStringLiteral("1"));
  EXPECT_TRUE(focusIn(form->Edit5));
  EXPECT_EQ(form->DBEdit2->text(), "معاينه و مشاوره");
  form->ToothList->setCurrentText(QStringLiteral("6"));
  form->SideList->setCurrentText(QStringLiteral("چپ"));
  form->JawList->setCurrentText(QStringLiteral("بالا"));
  form->Edit5->setFocus();
  // The box already holds a count, and typing would add to it.
  form->Edit5->clear();
  type("2x");
  EXPECT_EQ(form->Edit5->text(), "2") << "a count takes digits only";
  // The amount follows the typing, before Enter: 2 times the insured 150000.
  EXPECT_EQ(form->Edit6->text(), "300000");
  key(Qt::Key_Return);
  // Worked out: 2 x 150000 = 300000 insured, of which 90 percent is 270000 and the rest 30000.
  // Free is 2 x 250000 = 500000, so the difference is 200000, and the patient pays 200000 + 30000
  // = 230000.
  EXPECT_EQ(totals(), (QStringList{"300000", "270000", "30000", "500000", "200000", "230000"}));
  EXPECT_EQ(form->Edit5->text(), "1");
  EXPECT_EQ(form->ToothList->currentText(), "") << "the dental lists empty after every line";
  // Enter has written the line to P with the tooth and side chosen before the lists were emptied.
  EXPECT_EQ(field("SELECT \"NUMBERD\" FROM \"P\"").toInt(), 6);
  EXPECT_EQ(field("SELECT \"LEFTVRIGHT\" FROM \"P\"").toString(), "چپ");
  EXPECT_EQ(form->ADOQuery2->recordCount(), 1);

  // F1 registers: the number, the visit mark drawn dark red, a fee row of the document.
  form->Memo1->setPlainText(QStringLiteral("درد شديد"));
  key(Qt::Key_F1);
  // The document number is taken from the new header row in PP2, and the fee row in PDARMANGAH
  // must carry the same number. P must be empty by then, as its lines now belong to the document.
  const qint64 number = field("SELECT MAX(\"SHOMAR\") FROM \"PP2\"").toLongLong();
  ASSERT_GT(number, 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 0);
  EXPECT_EQ(form->ADOQuery2->recordCount(), 0);
  EXPECT_EQ(field("SELECT \"VISITSHOD1\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?", {admission}).toString(),
            clinic::kVisitedMark);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ? AND \"SHOMAR\" = ?", {admission, number})
                .toInt(),
            1);
  EXPECT_EQ(field("SELECT \"tozihot\" FROM \"PP2\"").toString(), "درد شديد");
  EXPECT_EQ(totals(), (QStringList{"", "", "", "", "", ""})) << "the new, empty document's totals, not the one registered";
  // The patient's boxes are cleared for the next one, while the admission key and the work group
  // checked below are kept.
  for (QLineEdit* e : {form->Edit47, form->Edit11, form->Edit9, form->Edit54, form->Edit10, form->Edit14, form->Edit18})
    EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
  EXPECT_EQ(form->Memo1->toPlainText(), "");
  EXPECT_EQ(form->Edit21->text().toLongLong(), admission) << "the admission key stays";
  EXPECT_EQ(form->Edit4->text(), clinic::kDentistGroup);
  EXPECT_TRUE(form->Panel52->isVisible());
  EXPECT_TRUE(focusIn(form->Edit275));
  // recNo counts from 0, so the last row is the count less one.
  EXPECT_EQ(form->ADOQuery4->recNo(), form->ADOQuery4->recordCount() - 1) << "on the last admission";
  goToAdmission(QStringLiteral("کريمي"));
  // Row 0 is the admission billed, since first() had chosen it. Row 1 has the same surname but no
  // visit mark, so the colour must depend on the mark and not on the name.
  const QModelIndex first = form->DBGrid11->model()->index(0, 0);
  EXPECT_EQ(form->DBGrid11->model()->data(first, Qt::ForegroundRole).value<QColor>(), QColor(170, 0, 0));
  EXPECT_NE(form->DBGrid11->model()->data(form->DBGrid11->model()->index(1, 0), Qt::ForegroundRole).value<QColor>(),
            QColor(170, 0, 0));

  // F1 again bills nothing twice.
  key(Qt::Key_F1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PP2\"").toInt(), 1);
}

TEST_P(BillingScreenTest, FreeLinesAreWholeAndRemovingTheOnlyLineEmptiesTheTotals) {
  openDentist();
  form->ADOQuery4->first();
  key(Qt::Key_Return, form->DBGrid11);
  // Choosing the free kind sets the fraction to 1 in place of the sale type's 0.9.
  form->RadioButton5->click();
  EXPECT_EQ(form->ComboBox1->currentText(), "1");
  takeService(QStringLiteral("7"));  // bleaching: free tariff 3000000 only
  key(Qt::Key_Return, form->Edit5);
  // The service has no insured tariff, so the insured amount and both shares are 0. The difference
  // is 3000000 - 0 and the patient pays 3000000 + 0, hence the same number three times.
  EXPECT_EQ(totals(), (QStringList{"0", "0", "0", "3000000", "3000000", "3000000"}));
  // The fraction cannot be chosen by hand.
  form->ComboBox1->setCurrentIndex(form->ComboBox1->findText("0.5"));
  // setCurrentIndex doesn't emit activated(), which Qt keeps for a choice by the user, so the
  // signal is sent by hand.
  emit form->ComboBox1->activated(form->ComboBox1->currentIndex());
  EXPECT_EQ(form->ComboBox1->currentText(), "1");
  form->RadioButton4->click();
  EXPECT_EQ(form->ComboBox1->currentText(), "0.9");
  form->Button13->click();
  // With no line left the boxes are empty, not "0", which is what a document with a free line
  // shows.
  EXPECT_EQ(totals(), (QStringList{"", "", "", "", "", ""}));
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 0);
}

TEST_P(BillingScreenTest, ALineThatCannotBeSharedIsRefusedWithAMessage) {
  const struct {
    const char* percent;  // the sale type's services percent; nullptr: none
    // The last count has 17 digits. It fits a 64-bit integer, but multiplied by a tariff of 100 or
    // more it no longer does, so the amount can't be computed. The other two cases fail on the
    // percent: none at all, and one that is no number.
    const char* count;
  } cases[] = {{nullptr, "1"}, {"abc", "1"}, {"90", "99999999999999999"}};
  for (const auto& c : cases) {
    // Set before the admission is picked, because the pick brings the sale type into the header.
    conn().exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"S\" = ? WHERE \"NOF\" = ?"),
                {c.percent ? QVariant(QString::fromLatin1(c.percent)) : QVariant(), QStringLiteral("شرکت نفت")});
    openDentist();
    form->ADOQuery4->first();
    key(Qt::Key_Return, form->DBGrid11);
    takeService(QStringLiteral("5"));
    // setText goes around the digit filter on typing and puts the whole count in at once.
    form->Edit5->setText(QString::fromLatin1(c.count));
    key(Qt::Key_Return, form->Edit5);
    EXPECT_EQ(testsupport::AnswerMessages().size(), 1) << c.count;
    // The refusal must come before anything is written: no line in P and no totals, so the next
    // case can start on the same window.
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 0);
    EXPECT_EQ(form->Edit1->text(), "");
  }
}

TEST_P(BillingScreenTest, AnAdmissionRemovedAtTheReceptionIsNotBilled) {
  openDentist();
  form->ADOQuery4->first();
  key(Qt::Key_Return, form->DBGrid11);
  takeService(QStringLiteral("1"));
  key(Qt::Key_Return, form->Edit5);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 1);
  // Removes the admission after it was picked and a line was added, so the window still holds a
  // key that no longer leads to a row.
  conn().exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"), {form->Edit21->text().toLongLong()});
  key(Qt::Key_F1);
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PP2\"").toInt(), 0);
  // Registration has to fail as a whole. A header in PP2 without its admission, or lines removed
  // from P before the check, would lose the work already entered.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 1) << "the lines stay for another pick";
  EXPECT_EQ(form->Edit1->text(), "150000");
  EXPECT_EQ(form->Edit54->text(), "کريمي");
}

TEST_P(BillingScreenTest, ShowingListsEveryDepartmentAndF5NarrowsToTheDepartment) {
  form->showDepartment(kDentist);
  form->showBilling();
  QApplication::setActiveWindow(form);
  // Counted from the table and not written as a number, because the demo seed may add admissions
  // of other departments. At least three are known: the dentist's two and "رضا".
  const int ofToday = field("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ?", {kToday}).toInt();
  EXPECT_GE(ofToday, 3);
  EXPECT_EQ(listed().size(), ofToday) << "every department's admissions of the day";
  key(Qt::Key_F5);
  EXPECT_EQ(listed(), (QStringList{"کريمي", "کريمي"}));
  // The queue-number search finds the department's admission and empties its box.
  form->Edit275->setFocus();
  // Queue number 2 belongs to the second "کريمي", whose first name is "سارا"; the first names tell
  // the two apart.
  type("2");
  key(Qt::Key_Return);
  EXPECT_EQ(listed("NAMEBEMAR"), QStringList{"سارا"});
  EXPECT_EQ(form->Edit275->text(), "");
  EXPECT_TRUE(focusIn(form->DBGrid11));
  // The booklet search that finds rows empties the queue-number box, not its own.
  form->Edit275->setText(QStringLiteral("9"));
  form->Edit308->setFocus();
  type("1001");
  key(Qt::Key_Return);
  // Two rows after a search that had left one: the booklet search starts again from the
  // department's admissions and doesn't narrow the previous result.
  EXPECT_EQ(listed().size(), 2);
  EXPECT_EQ(form->Edit275->text(), "");
  EXPECT_EQ(form->Edit308->text(), "1001");
  // One that finds nothing leaves both.
  form->Edit275->setText(QStringLiteral("9"));
  form->Edit308->setText(QStringLiteral("2002"));
  key(Qt::Key_Return, form->Edit308);
  // Booklet 2002 exists today, but under another medical_id, so the search must stay within the
  // department.
  EXPECT_TRUE(listed().isEmpty()) << "another department's booklet";
  EXPECT_EQ(form->Edit275->text(), "9");
}

TEST_P(BillingScreenTest, ADoubleClickTakesTheAdmissionsWorkGroupAndEnterKeepsTheOperators) {
  // An admission of the dentist's list but of another work group.
  admit(kDentist, kToday, QStringLiteral("تقوي"), QStringLiteral("جراحي"), QStringLiteral("4004"));
  openDentist();
  goToAdmission(QStringLiteral("تقوي"));
  // The signal is sent with the grid's current index, so goToAdmission must already have moved the
  // grid together with its dataset.
  emit form->DBGrid11->doubleClicked(form->DBGrid11->currentIndex());
  // "جراحي" comes from the admission's own group. The speciality "3" set by admit() goes into
  // Edit15.
  EXPECT_EQ(form->Edit4->text(), "جراحي");
  EXPECT_EQ(form->Edit15->text(), "3");
  EXPECT_FALSE(form->Panel9->isVisible()) << "a double click shows no dental panel";
  EXPECT_TRUE(focusIn(form->Button14));

  // Showing again takes the user's group back; Enter keeps it.
  openDentist();
  goToAdmission(QStringLiteral("تقوي"));
  key(Qt::Key_Return, form->DBGrid11);
  EXPECT_EQ(form->Edit4->text(), clinic::kDentistGroup);
  EXPECT_TRUE(form->Panel9->isVisible());
}

TEST_P(BillingScreenTest, AStarredPatientTakesTheSpecialityAsTheCountInDentistry) {
  const struct {
    const char* firstName;
    const char* count;
  } cases[] = {{"*علي", "3"}, {"علي", "1"}};
  for (const auto& c : cases) {
    // There is no WHERE, so all admissions get the name and first() may land on whichever comes
    // first.
    conn().exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"NAMEBEMAR\" = ?, \"TAKHASOSPZ\" = '3'"),
                {QString::fromUtf8(c.firstName)});
    openDentist();
    form->ADOQuery4->first();
    emit form->DBGrid11->doubleClicked(form->DBGrid11->currentIndex());
    // A count of 5 matches neither expected result, so both 3 and 1 prove that taking a service
    // sets the box anew. The star turns the speciality "3" into the count; without it the count
    // goes back to 1.
    form->Edit5->setText(QStringLiteral("5"));
    takeService(QStringLiteral("2"));
    EXPECT_EQ(form->Edit5->text(), QString::fromLatin1(c.count)) << c.firstName;
  }
}

TEST_P(BillingScreenTest, ClosingAndReopeningKeepsTheHeaderButNoLines) {
  openDentist();
  form->ADOQuery4->first();
  key(Qt::Key_Return, form->DBGrid11);
  takeService(QStringLiteral("1"));
  key(Qt::Key_Return, form->Edit5);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 1);
  // F9 closes the window and discards the unregistered lines from P at once, not when it is opened
  // again.
  key(Qt::Key_F9);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 0);
  openDentist();
  // The patient's header survives the closing, though the lines and totals don't.
  EXPECT_EQ(form->Edit54->text(), "کريمي");
  EXPECT_EQ(form->ADOQuery2->recordCount(), 0);
  EXPECT_EQ(totals(), (QStringList{"", "", "", "", "", ""}));
}

// The window left with the services catalogue open (hidden from outside its F9) opens
// again without it, as it first opened: a tariff typed in the catalogue's list is stored
// first; a refused one is asked about, «خير» keeping the catalogue on what was typed,
// «بله» dropping it.
TEST_P(BillingScreenTest, OpenedAgainTheWindowShowsNoCatalogueAndDropsNothingTypedThere) {
  // The manager's job code: the catalogue's list takes edits.
  conn().exec(QStringLiteral("UPDATE \"u\" SET \"user_type\" = '1' WHERE \"id\" = ?"), {common::Session().userId});
  // Taken once and used after each reopening, which works because the catalogue and its grid model
  // live on while the window is hidden.
  auto* model = form->Panel6->DBGrid9->model();
  auto column = [model](const char* caption) {
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(caption)) return c;
    return -1;
  };
  // Finds the first row's key in the list but reads the tariff from the table, so it shows what
  // was stored. It moves the dataset, so it is called when no edit is waiting.
  auto tariffOfFirstRow = [this] {
    db::Dataset* d = form->Panel6->DBGrid9->dataset();
    d->first();
    return field(QStringLiteral("SELECT \"b1\" FROM \"PPSAYRKALA\" WHERE \"primar\" = ?"),
                 {d->value(QStringLiteral("primar"))})
        .toLongLong();
  };
  auto reopen = [this] {
    // Hides the window directly instead of through F9, which leaves the catalogue open and its
    // edited row unposted.
    form->hide();
    openDentist();
    QApplication::processEvents();
  };
  const struct {
    const char* how;
    QString typed;  // in the first row's free tariff; none: nothing typed
  } cases[] = {{"looked at", QString()}, {"a tariff typed", QStringLiteral("310000")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    openDentist();
    form->Button14->click();
    ASSERT_TRUE(form->Panel6->isVisible());
    form->Panel6->DBGrid9->dataset()->first();
    const int free = column("تعرفه آزاد");
    ASSERT_GE(free, 0);
    if (!c.typed.isEmpty()) ASSERT_TRUE(model->setData(model->index(0, free), c.typed, Qt::EditRole));
    reopen();
    // 310000 is a valid tariff, so it is posted without a question. One must appear only when the
    // post is refused.
    EXPECT_TRUE(testsupport::AnswerMessages().isEmpty()) << "nothing to ask about";
    EXPECT_FALSE(form->Panel6->isVisible());
    if (!c.typed.isEmpty()) EXPECT_EQ(tariffOfFirstRow(), c.typed.toLongLong());
  }

  // A tariff refused: asked about as the window opens again.
  form->Button14->click();
  form->Panel6->DBGrid9->dataset()->first();
  const qint64 before = tariffOfFirstRow();
  // A tariff must be a whole number, so 12.5 stays in the row and can't be stored when the window
  // opens again.
  ASSERT_TRUE(model->setData(model->index(0, column("تعرفه آزاد")), QStringLiteral("12.5"), Qt::EditRole));
  reopen();
  common::MessageWindow* asked = nullptr;
  // Looks for the question by hand, because AnswerMessages would answer "بله" at once and neither
  // the default button nor the "خير" path could be checked.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) asked = m;
  ASSERT_NE(asked, nullptr) << "the refused tariff was dropped without asking";
  ASSERT_NE(asked->defaultButton(), nullptr);
  EXPECT_EQ(asked->defaultButton()->text(), QStringLiteral("خير"));
  asked->defaultButton()->click();
  QApplication::processEvents();
  EXPECT_TRUE(form->Panel6->isVisible()) << "«خير» keeps the catalogue on what was typed";
  // The refused value is still waiting in the row, which is why the second reopening below asks
  // again.
  EXPECT_TRUE(form->Panel6->rowPending());
  reopen();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);  // «بله»
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_FALSE(form->Panel6->rowPending());
  // before was read after the earlier case had stored 310000, so dropping the typed 12.5 must
  // leave that number.
  EXPECT_EQ(tariffOfFirstRow(), before);
}

TEST_P(BillingScreenTest, TheArchiveOpensOnThePatientAfterTheLinesAreDiscarded) {
  clinic::ArchiveFilter prefill;
  QString operatorText;
  // The callback stands in for the archive window and keeps what it is given. It captures locals
  // by reference, which works because it fires during the button click below.
  form->onOpenArchive = [&](const clinic::ArchiveFilter& f, const QString& op) {
    prefill = f;
    operatorText = op;
  };
  openDentist();
  form->ADOQuery4->first();
  key(Qt::Key_Return, form->DBGrid11);
  takeService(QStringLiteral("1"));
  key(Qt::Key_Return, form->Edit5);
  form->Button11->click();
  // The unregistered line is discarded on the way to the archive, and the totals are emptied with
  // it.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"P\"").toInt(), 0);
  EXPECT_EQ(form->Edit1->text(), "");
  EXPECT_EQ(prefill.workGroup, clinic::kDentistGroup);
  EXPECT_EQ(prefill.booklet, "1001");
  EXPECT_EQ(prefill.firstName, "محمد");
  EXPECT_EQ(prefill.lastName, "کريمي");
  // The header shows "شرکت نفت", yet the sale type is left out of the filter, so the archive isn't
  // narrowed by it.
  EXPECT_EQ(prefill.saleType, "");
  EXPECT_EQ(operatorText, "نوري زهرا");
}

INSTANTIATE_TEST_SUITE_P(Backends, BillingScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
