// The equipment register driven as the clinic's clerk does: a device registered from the
// keyboard with its place and centre picked, refusals with the focus on the field, the
// lists that take no typing, the search and its print, the display of the current device,
// a deletion with its repairs; and the window on a 1366 × 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "clinic/core/equipment.h"
#include "clinic/tform114.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "printing/migrations.h"
#include "printing/report_viewer.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "tests/support/inner_run.h"

namespace {

// The tests lean on these rows: place row 0 is code 3, place row 1 is code 4, and the single
// centre is code 10. ThePlacesAreKeptThroughTheirNavigator also counts on two places being here,
// so a further seeded row means changing its expected total.
void SeedLists(db::Connection& conn) {
  db::InsertRow(conn, "TJ3", {{"COD", "3"}, {"MAHALNASB", QStringLiteral("اتاق معاينه")}});
  db::InsertRow(conn, "TJ3", {{"COD", "4"}, {"MAHALNASB", QStringLiteral("اتاق عمل")}});
  db::InsertRow(conn, "TJ4", {{"COD", "10"}, {"NAMEDARMANGH", QStringLiteral("درمانگاه مرکزي")}});
}

// Each test gets a TForm114 opened on its own connection with the lists seeded, and runs once per
// backend through the instantiation further down. Tests act on the form's public controls and
// datasets, then read the result both from the form and from the tables.
class EquipmentWindow : public testsupport::DatabaseTest {
 protected:
  // The printing migrations are needed beside the equipment ones because the search test attaches
  // a TForm70 to this same connection. The 1366 × 768 test prints nothing and leaves them out.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), printing::PrintingMigrations(), clinic::EquipmentMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // asked about here before the connection is used. The form then stays null, which the delete
    // in TearDown accepts.
    if (IsSkipped() || HasFatalFailure()) return;
    SeedLists(conn());
    form = new TForm114(&conn());
    form->showRegister();
    // QApplication::focusWidget() answers for the active window, so without this the focus checks
    // would find nothing. Running the events lets the activation and the first focus settle before
    // a test begins.
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  void TearDown() override {
    // Message windows still open from a test are dropped before the form they were raised from is
    // deleted.
    testsupport::DropMessageWindows();
    delete form;
  }
  // The press goes to the widget given, else to the one with the focus, else to the form. It is
  // delivered synchronously, so the event can live on the stack; the events run afterwards let
  // queued focus changes land before the caller looks. No key release is sent.
  void key(int k, QWidget* to = nullptr, const QString& text = QString()) {
    QWidget* w = to ? to : QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // With no focus anywhere this is an empty string, so a comparison fails with a readable message
  // where a null pointer would crash the run.
  QString focused() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  // The place and the centre picked from their lists by the keyboard: Enter on the list's
  // button opens it, Enter on a row takes it.
  void pickPlaceAndCentre(int placeRow = 0) {
    form->Button2->setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(form->Panel6->isVisible());
    EXPECT_EQ(focused(), "DBGrid3");
    // The row is chosen on the dataset and Enter in the grid takes whatever row is current. With
    // the seeded rows, 0 gives code 3 and 1 gives code 4.
    form->ADOQuery3->moveTo(placeRow);
    key(Qt::Key_Return);
    EXPECT_FALSE(form->Panel6->isVisible());
    EXPECT_EQ(focused(), "Edit9");
    form->Button3->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), "DBGrid4");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), "MaskEdit2");
  }
  // Fills what a registration needs apart from the place and the centre, which come from
  // pickPlaceAndCentre(). The warranty dates in MaskEdit2 and MaskEdit3 are left as they are, so a
  // test that cares about them sets them after this call.
  void fillDevice(const char* code, const char* name, const char* model = "CardioMax") {
    form->Edit1->setText(QString::fromUtf8(code));
    form->Edit2->setText(QString::fromUtf8(name));
    form->Edit3->setText(QString::fromUtf8(model));
    form->Edit4->setText("SN-1");
    form->MaskEdit1->setText("14020115");
    form->Edit9->setText("A-500");
    form->ComboBox2->setCurrentIndex(0);
  }
  std::vector<QString> listedCodes() {
    std::vector<QString> codes;
    // A closed list and an open list without rows both give an empty vector; a test that must tell
    // them apart asks isOpen() as well.
    if (!form->ADOQuery1->isOpen()) return codes;
    // Walking the rows moves the current device, and the fields and the repair list can follow it.
    // The position is kept here and restored at the end so that looking at the list does not
    // change what the test sees next.
    const int at = form->ADOQuery1->recNo();
    for (bool ok = form->ADOQuery1->first(); ok; ok = form->ADOQuery1->next())
      codes.push_back(form->ADOQuery1->text("CODSHENASAE"));
    form->ADOQuery1->moveTo(at);
    return codes;
  }
  // Hidden message windows are passed over, since one that has been answered may still exist as a
  // top-level widget. Null means that nothing is being said.
  static common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  TForm114* form = nullptr;
};

TEST_P(EquipmentWindow, ADeviceRegisteredFromTheKeyboardListsItsCentre) {
  // Enter walks the identity fields to "محل نصب", empty fields too.
  form->Edit1->setFocus();
  // The starting field is put in first, so seven presses of Enter give eight names.
  QStringList walked{focused()};
  for (int i = 0; i < 7; ++i) {
    key(Qt::Key_Return);
    walked << focused();
  }
  EXPECT_EQ(walked.join(' '), "Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 MaskEdit1 Button2");

  fillDevice("EQ-1", "الکتروکارديوگراف");
  // No place yet: nothing said, nothing written, the focus on the place's button.
  form->Button4->click();
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(focused(), "Button2");
  EXPECT_EQ(count("TJ1"), 0);

  // Row 1 is taken and not the default row 0, so the code 4 checked below shows that the current
  // row was used and not simply the first.
  pickPlaceAndCentre(1);
  // From the centre's pick, Enter walks the warranty, servicing and state to "ثبت مشخصات".
  QStringList after{focused()};
  for (int i = 0; i < 8; ++i) {
    key(Qt::Key_Return);
    after << focused();
  }
  EXPECT_EQ(after.join(' '), "MaskEdit2 MaskEdit3 ComboBox1 Edit17 Edit18 ComboBox2 ComboBox3 Edit19 Button4");
  // Enter has arrived on the button without pressing it: nothing is written until the click below.
  EXPECT_EQ(count("TJ1"), 0);
  EXPECT_EQ(form->Edit8->text(), "اتاق عمل");
  EXPECT_EQ(form->Edit24->text(), "4");
  EXPECT_EQ(form->Edit21->text(), "درمانگاه مرکزي");
  EXPECT_EQ(form->Edit29->text(), "10");
  form->Edit17->setText(QStringLiteral("هر 6 ماه"));
  form->CheckBox6->setChecked(true);
  form->Button4->click();
  ASSERT_EQ(count("TJ1"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"DORHSERVISDEHI\" FROM \"TJ1\"").toString(), "هر 6 ماه");
  EXPECT_EQ(conn().scalar("SELECT \"CODMAHAL\" FROM \"TJ1\"").toString(), "4");
  // The check boxes are stored as the words TRUE and FALSE. The box that was never ticked gets
  // FALSE, not an empty value.
  EXPECT_EQ(conn().scalar("SELECT \"DOKTOR\" FROM \"TJ1\"").toString(), "TRUE");
  EXPECT_EQ(conn().scalar("SELECT \"BEHYAR\" FROM \"TJ1\"").toString(), "FALSE");
  // No search has been run: registering by itself lists the devices of the centre and puts the new
  // code into the event fields.
  EXPECT_EQ(listedCodes(), std::vector<QString>{"EQ-1"});
  EXPECT_EQ(form->Edit20->text(), "EQ-1");
  // Every field empty but the centre's.
  for (QLineEdit* e : {form->Edit1, form->Edit2, form->Edit8, form->Edit24, form->Edit17, form->MaskEdit1})
    EXPECT_TRUE(common::MaskedText(e).isEmpty()) << e->objectName().toStdString();
  EXPECT_TRUE(form->ComboBox2->currentText().isEmpty());
  EXPECT_FALSE(form->CheckBox6->isChecked());
  EXPECT_EQ(form->Edit21->text(), "درمانگاه مرکزي");
  EXPECT_EQ(form->Edit29->text(), "10");
}

TEST_P(EquipmentWindow, UnrealDatesAreSaidWithTheFocusOnTheDate) {
  // One pick serves all three rounds, because a refused registration leaves the place and the
  // centre in their fields. Were they cleared, the next round would stop silently at the missing
  // place and the count of one message would fail.
  pickPlaceAndCentre();
  struct Case {
    const char *installed, *from, *to;
    // A pointer to member lets the table name the field expected to get the focus. The first date
    // has month 13 and day 45. The second is 31 Mehr, a month of 30 days. In the third both dates
    // exist, but the warranty ends on 1402/12/29, before it starts on 1403/01/01.
    QLineEdit* TForm114::*focus;
  } cases[] = {{"14021345", "", "", &TForm114::MaskEdit1},
               {"14020115", "14020731", "", &TForm114::MaskEdit2},
               {"14020115", "14030101", "14021229", &TForm114::MaskEdit3}};
  for (const Case& c : cases) {
    // fillDevice() puts a good installation date in, so it has to run before the dates of the case
    // are set over it.
    fillDevice("EQ-1", "ساکشن");
    form->MaskEdit1->setText(c.installed);
    form->MaskEdit2->setText(c.from);
    form->MaskEdit3->setText(c.to);
    // The focus starts on the button in every round, so finding it on the date field afterwards
    // proves that the refusal moved it.
    form->Button4->setFocus();
    form->Button4->click();
    ASSERT_EQ(testsupport::AnswerMessages().size(), 1) << c.installed << " " << c.from << " " << c.to;
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form->*c.focus);
    EXPECT_EQ(count("TJ1"), 0);
  }
}

TEST_P(EquipmentWindow, TheListsKeepOnlyAPickedItem) {
  for (QComboBox* list : {form->ComboBox1, form->ComboBox2, form->ComboBox3}) {
    list->setFocus();
    key(Qt::Key_A, list->lineEdit(), "a");
    // The Persian letter is carried by the event's text alone, with no key code of its own. If a
    // list has no line edit, key() falls back to the focused widget, which is the list.
    key(Qt::Key_unknown, list->lineEdit(), QStringLiteral("ف"));
    EXPECT_TRUE(list->currentText().isEmpty()) << list->objectName().toStdString();
    list->setCurrentIndex(1);
    EXPECT_EQ(list->currentText(), list->itemText(1));
    // Down may move to another item or stay on the last one; either way the text must still be an
    // item of the list.
    key(Qt::Key_Down, list);
    EXPECT_FALSE(list->currentText().isEmpty());
  }
}

TEST_P(EquipmentWindow, TheSearchFindsADeviceWithoutAModelAndTheListIsPrinted) {
  clinic::DeviceDraft d;
  d.serial = "SN";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("فعال");
  for (const char* code : {"EQ-1", "EQ-2", "EQ-3"}) {
    d.code = code;
    // The names are chosen for the search on "50%" below. Read as a LIKE wildcard it would match
    // "500" as well and list all three; taken as typed it matches EQ-3 alone.
    d.name = code == QLatin1String("EQ-3") ? QStringLiteral("50% اکسيژن") : QStringLiteral("500 اکسيژن");
    d.model = code == QLatin1String("EQ-1") ? QString() : QStringLiteral("M");
    ASSERT_TRUE(clinic::RegisterDevice(conn(), d).ok());
  }
  // Code 100 begins with 10, so a search that compared the centre by its beginning would wrongly
  // bring EQ-4 into the list of centre 10.
  d.centreCode = "100";
  d.code = "EQ-4";
  ASSERT_TRUE(clinic::RegisterDevice(conn(), d).ok());

  // Nothing listed yet: the print says so.
  form->Button11->click();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  // Without a centre the search does nothing.
  form->Button10->click();
  EXPECT_FALSE(form->ADOQuery1->isOpen());

  pickPlaceAndCentre();
  // The pick filled the place too. Emptying its code and name leaves the centre as the one
  // condition, which gives the three devices of centre 10.
  form->Edit24->clear();
  form->Edit8->clear();
  form->Button10->click();
  EXPECT_EQ(listedCodes(), (std::vector<QString>{"EQ-1", "EQ-2", "EQ-3"}));
  form->Edit2->setText("50%");
  form->Button10->click();
  EXPECT_EQ(listedCodes(), std::vector<QString>{"EQ-3"});
  // The quotes have to be searched for as part of the name. No device has such a name, so the list
  // is empty, where a condition joined into the SQL would have listed devices.
  form->Edit2->setText("' OR '1'='1");
  form->Button10->click();
  EXPECT_TRUE(listedCodes().empty());
  EXPECT_EQ(count("TJ1"), 4);

  // The last search left the list empty, so it is run again without a name to give the print its
  // three rows.
  form->Edit2->clear();
  form->Button10->click();
  printing::TForm70 viewer;
  viewer.setConnection(&conn());
  // Any message from the viewer fails the test with its text.
  viewer.setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  form->setReportViewer(&viewer);
  form->Button11->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(viewer.document().layoutId, "TJ/TJ");
  EXPECT_EQ(viewer.document().rowCount, 3);
  const QString printed = viewer.document().texts().join('|');
  EXPECT_TRUE(printed.contains("EQ-1")) << printed.toStdString();
  EXPECT_FALSE(printed.contains("EQ-4"));
  EXPECT_TRUE(form->Edit30->text().isEmpty());
}

TEST_P(EquipmentWindow, TheCurrentDeviceShowsItsFieldsAndItsRepairs) {
  clinic::DeviceDraft d;
  d.serial = "SN";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("نيمه فعال");
  d.code = "EQ-1";
  d.name = QStringLiteral("ساکشن");
  d.servicePeriod = QStringLiteral("سالانه");
  d.warrantyFrom = "14020115";
  d.accessories[0] = QStringLiteral("کابل");
  d.parastar = true;
  ASSERT_TRUE(clinic::RegisterDevice(conn(), d).ok());
  // The draft is used again with only the code, the period and the one flag changed, so these are
  // what must differ when the current device changes.
  d.code = "EQ-2";
  d.servicePeriod = QStringLiteral("هر 6 ماه");
  d.parastar = false;
  ASSERT_TRUE(clinic::RegisterDevice(conn(), d).ok());
  pickPlaceAndCentre();
  // With this box ticked before the search, the moves of ADOQuery1 below are expected to fill the
  // entry fields from the current device.
  form->CheckBox7->setChecked(true);
  form->Edit24->clear();
  form->Button10->click();
  ASSERT_EQ(listedCodes().size(), 2u);
  form->ADOQuery1->moveTo(0);
  EXPECT_EQ(form->Edit1->text(), "EQ-1");
  EXPECT_EQ(form->Edit17->text(), "سالانه");
  EXPECT_EQ(form->Edit7->text(), "کابل");
  EXPECT_EQ(common::MaskedText(form->MaskEdit2), "14020115");
  EXPECT_EQ(form->ComboBox2->currentText(), "نيمه فعال");
  EXPECT_TRUE(form->CheckBox5->isChecked());
  form->ADOQuery1->moveTo(1);
  EXPECT_EQ(form->Edit17->text(), "هر 6 ماه");
  // The first device had this box ticked, so moving to the second must clear it and not merely
  // leave it alone.
  EXPECT_FALSE(form->CheckBox5->isChecked());
  EXPECT_EQ(form->Edit20->text(), "EQ-2");

  // Enter walks the event fields; in the labour cost it stays.
  form->Edit20->setFocus();
  QStringList walked{focused()};
  for (int i = 0; i < 10; ++i) {
    key(Qt::Key_Return);
    walked << focused();
  }
  EXPECT_EQ(walked.join(' '), "Edit20 MaskEdit6 Edit22 MaskEdit4 MaskEdit5 Edit25 Edit26 Edit27 Edit28 Edit23 Edit23");

  // A repair of the second device; the event list follows the current device.
  form->MaskEdit6->setText("14030210");
  form->MaskEdit4->setText("14030212");
  // The next service date is still empty, so the repair is refused: the focus goes to that field
  // and TJ2 stays empty.
  form->Button5->click();
  EXPECT_EQ(focused(), "MaskEdit5");
  EXPECT_EQ(count("TJ2"), 0);
  form->MaskEdit5->setText("14030812");
  form->Edit28->setText("1,250,000");
  form->Button5->click();
  ASSERT_EQ(count("TJ2"), 1);
  EXPECT_EQ(form->ADOQuery2->recordCount(), 1);
  // The thousands separators typed are dropped before storing: "1,250,000" is kept as 1250000.
  EXPECT_EQ(form->ADOQuery2->text("GHATAAT"), "1250000");
  EXPECT_TRUE(form->Edit28->text().isEmpty());
  form->ADOQuery1->moveTo(0);
  EXPECT_EQ(form->ADOQuery2->recordCount(), 0);
  form->ADOQuery1->moveTo(1);
  EXPECT_EQ(form->ADOQuery2->recordCount(), 1);
}

TEST_P(EquipmentWindow, DeletingADeviceAsksWithNoAsDefaultAndTakesItsRepairs) {
  clinic::DeviceDraft d;
  d.code = "EQ-1";
  d.name = QStringLiteral("ساکشن");
  d.serial = "SN";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("فعال");
  const qint64 key = clinic::RegisterDevice(conn(), d).key;
  clinic::RepairDraft r;
  // All three dates are the same, and the identical repair is registered twice. Both rows are
  // accepted, which gives the deletion more than one repair to take along.
  r.failureDate = r.serviceDate = r.nextService = "14030210";
  ASSERT_TRUE(clinic::RegisterRepair(conn(), key, r).ok());
  ASSERT_TRUE(clinic::RegisterRepair(conn(), key, r).ok());
  pickPlaceAndCentre();
  form->Button10->click();
  ASSERT_EQ(form->ADOQuery2->recordCount(), 2);

  auto* remove = form->DBNavigator1->findChild<QPushButton*>("DeviceDelete");
  ASSERT_NE(remove, nullptr);
  remove->click();
  // The click returns while the question is still open, so the window has to be looked up among
  // the top-level widgets and answered in a separate step.
  common::MessageWindow* q = shownMessage();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton()->text(), "خير");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Enter on the default button means no: the device and both repairs must still be there.
  QApplication::sendEvent(q->defaultButton(), &enter);
  QApplication::processEvents();
  EXPECT_EQ(count("TJ1"), 1);
  EXPECT_EQ(count("TJ2"), 2);

  remove->click();
  ASSERT_NE(shownMessage(), nullptr);
  shownMessage()->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(count("TJ1"), 0);
  EXPECT_EQ(count("TJ2"), 0);
  EXPECT_TRUE(listedCodes().empty());
  // With no device left there is nothing for the repair list to belong to, so it is closed and not
  // just empty.
  EXPECT_FALSE(form->ADOQuery2->isOpen());
  EXPECT_TRUE(form->Edit20->text().isEmpty());
}

// The navigator's edit puts the current device into the fields and its post writes them
// back to that device, with the same checks as a registration.
TEST_P(EquipmentWindow, TheNavigatorEditsTheCurrentDeviceThroughTheFields) {
  clinic::DeviceDraft d;
  d.code = "EQ-1";
  d.name = QStringLiteral("ساکشن");
  d.serial = "SN";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("فعال");
  d.servicePeriod = QStringLiteral("سالانه");
  const qint64 key = clinic::RegisterDevice(conn(), d).key;
  pickPlaceAndCentre();
  form->Button10->click();
  // The navigator's buttons are found by object name. A name that no longer matches gives null,
  // and the click on it would crash the test.
  auto button = [this](const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); };
  button("DeviceEdit")->click();
  EXPECT_EQ(form->editingDevice(), key);
  EXPECT_EQ(form->Edit17->text(), "سالانه");
  EXPECT_EQ(focused(), "Edit1");

  form->Edit17->setText(QStringLiteral("هر 3 ماه"));
  form->MaskEdit2->setText("14030101");
  // The end now lies before the start, so the post is refused. The table keeps the old period and
  // the device stays in editing, which is what allows the correction below to be posted without
  // starting again.
  form->MaskEdit3->setText("14021229");
  button("DevicePost")->click();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  QApplication::processEvents();
  EXPECT_EQ(focused(), "MaskEdit3");
  EXPECT_EQ(conn().scalar("SELECT \"DORHSERVISDEHI\" FROM \"TJ1\"").toString(), "سالانه");
  EXPECT_EQ(form->editingDevice(), key);

  form->MaskEdit3->setText("14031229");
  button("DevicePost")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  // editingDevice() is empty once a post has succeeded; that is how a finished edit is told from a
  // refused one.
  EXPECT_FALSE(form->editingDevice());
  EXPECT_EQ(conn().scalar("SELECT \"DORHSERVISDEHI\" FROM \"TJ1\"").toString(), "هر 3 ماه");
  EXPECT_EQ(conn().scalar("SELECT \"GARANTI_TA\" FROM \"TJ1\"").toString(), "14031229");
  // The listed row shows the new period as well, without another search.
  EXPECT_EQ(form->ADOQuery1->text("DORHSERVISDEHI"), "هر 3 ماه");
  EXPECT_EQ(count("TJ1"), 1);
}

// A device whose service period another workstation changed while it was edited here:
// the period typed here is refused with the list's message and stays typed; with the
// period put back as read, the serial typed is stored beside the other change.
TEST_P(EquipmentWindow, ADeviceChangedElsewhereWhileEditedIsRefusedAndKeepsTheTyping) {
  clinic::DeviceDraft d;
  d.code = "EQ-1";
  d.name = QStringLiteral("ساکشن");
  d.serial = "SN";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("فعال");
  d.servicePeriod = QStringLiteral("سالانه");
  const qint64 key = clinic::RegisterDevice(conn(), d).key;
  pickPlaceAndCentre();
  form->Button10->click();
  auto button = [this](const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); };
  button("DeviceEdit")->click();
  ASSERT_EQ(form->editingDevice(), key);
  // A second connection plays the other workstation. Its update must come after DeviceEdit, so
  // that the form still holds the period it read earlier while the table already has another.
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"TJ1\" SET \"DORHSERVISDEHI\" = 'elsewhere' WHERE \"PRIMAR\" = ?"), {key});

  form->Edit17->setText(QStringLiteral("هر 3 ماه"));
  button("DevicePost")->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(form->editingDevice(), key);
  EXPECT_EQ(form->Edit17->text(), QStringLiteral("هر 3 ماه")) << "the typing stays";
  EXPECT_EQ(conn().scalar("SELECT \"DORHSERVISDEHI\" FROM \"TJ1\"").toString(), "elsewhere");

  // A field equal to what was read counts as untouched, so the foreign period no longer conflicts
  // and is not overwritten. The serial is the one change left to store, and both values end up in
  // the row.
  form->Edit17->setText(QStringLiteral("سالانه"));
  form->Edit4->setText("SN-2");
  button("DevicePost")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_FALSE(form->editingDevice());
  EXPECT_EQ(conn().scalar("SELECT \"SHOMARHSERIAL\" FROM \"TJ1\"").toString(), "SN-2");
  EXPECT_EQ(conn().scalar("SELECT \"DORHSERVISDEHI\" FROM \"TJ1\"").toString(), "elsewhere");
}

// The places are kept in their list through its navigator: a row needs a code and a name,
// and a refused row stays pending with what was typed.
TEST_P(EquipmentWindow, ThePlacesAreKeptThroughTheirNavigator) {
  form->Button2->click();
  EXPECT_FALSE(form->DBNavigator3->isVisible());
  form->Button6->click();
  EXPECT_TRUE(form->DBNavigator3->isVisible());
  auto button = [this](const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); };
  button("PlaceNavInsert")->click();
  ASSERT_EQ(form->ADOQuery3->state(), db::Dataset::Insert);
  // recNo() counts from 0 and matches the grid's row numbers, so it serves directly as the model
  // row of the pending place.
  const int row = form->ADOQuery3->recNo();
  EXPECT_EQ(focused(), "DBGrid3") << "the new row takes the typing";
  EXPECT_EQ(form->DBGrid3->currentIndex().row(), row);
  // Column 1 is the name and column 0 the code. The name is typed first and posted alone, to meet
  // the refusal for the missing code.
  form->DBGrid3->model()->setData(form->DBGrid3->model()->index(row, 1), QStringLiteral("رختکن"), Qt::EditRole);
  button("PlaceNavPost")->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{"کد و نام محل نصب هر دو لازم است."});
  EXPECT_EQ(form->ADOQuery3->state(), db::Dataset::Insert);
  form->DBGrid3->model()->setData(form->DBGrid3->model()->index(row, 0), QStringLiteral("9"), Qt::EditRole);
  button("PlaceNavPost")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(count("TJ3"), 3);
  // Picked by a double-click: name and code in their fields, the list hidden.
  form->ADOQuery3->last();
  // The signal is emitted directly, so no mouse position in the grid has to be worked out.
  emit form->DBGrid3->doubleClicked(form->DBGrid3->model()->index(form->ADOQuery3->recNo(), 0));
  EXPECT_EQ(form->Edit8->text(), "رختکن");
  EXPECT_EQ(form->Edit24->text(), "9");
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_TRUE(form->ADOQuery3->isOpen());
  // The button again closes the list.
  form->Button2->click();
  // The first press opens the list again after the pick had hidden it; this second one closes it.
  // Closing by the button also closes the dataset, while a pick leaves it open.
  form->Button2->click();
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_FALSE(form->ADOQuery3->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Backends, EquipmentWindow, testsupport::AllBackends(), testsupport::BackendName);

// ---- The window on the most common counter screen, 1366 × 768, in a child process.

constexpr char kInnerRun[] = "PHARMACY_EQUIPMENT_FIT_RUN";

// Qt fixes its platform and screens when the application object is created, so this process cannot
// change its own screen. It starts its own executable again with an offscreen screen description
// and judges the one test run there.
TEST(EquipmentWindowFit, FitsA1366x768ScreenWithEachListOpen) {
  if (qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "this is the inner run";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile f(dir.filePath("screen.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"windowFrameMargins": true, "screens": [{"name": "counter", "x": 0, "y": 0,
      "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  // The file is closed first so that its contents are on disk before the child reads them.
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + f.fileName());
  env.insert(kInnerRun, "1");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=EquipmentWindowAt1366.*"});
  ASSERT_TRUE(p.waitForFinished(testsupport::kInnerRunWaitMs));
  const QString out = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
  // An exit code of 0 is not enough: it is also returned when the filter matches nothing or the
  // test skips itself. The summary line shows that one test really ran and passed.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(EquipmentWindowAt1366, EveryPanelLiesWithinTheScreen) {
  if (!qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "runs inside EquipmentWindowFit";
  // Stops at once if the screen description was not taken up, since the measurements below would
  // then say nothing about a 1366 × 768 screen.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
  testsupport::TestDatabase tdb(db::Dialect::SQLite);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, testsupport::Modules({db::CoreMigrations(), clinic::EquipmentMigrations()}));
  SeedLists(*conn);
  clinic::DeviceDraft d;
  d.name = QStringLiteral("الکتروکارديوگراف");
  d.model = "CardioMax 3";
  d.serial = "SN-77";
  d.installed = "14020115";
  d.place = QStringLiteral("اتاق معاينه");
  d.placeCode = "3";
  d.asset = "A-500";
  d.centre = QStringLiteral("درمانگاه مرکزي");
  d.centreCode = "10";
  d.state = QStringLiteral("فعال");
  // Twelve devices with a repair each give the lists real rows to show while the window is
  // measured.
  for (int i = 1; i <= 12; ++i) {
    d.code = QStringLiteral("EQ-%1").arg(i);
    const qint64 key = clinic::RegisterDevice(*conn, d).key;
    clinic::RepairDraft r;
    r.failureDate = "14030210";
    r.serviceDate = "14030212";
    r.nextService = "14030812";
    r.failure = QStringLiteral("قطع برق");
    clinic::RegisterRepair(*conn, key, r);
  }
  TForm114 w(conn.get());
  w.showRegister();
  QApplication::processEvents();
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  // When this variable names a folder, each state checked is also saved there as a picture; unset,
  // nothing is written.
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  auto check = [&](const char* name) {
    QApplication::processEvents();
    // frameGeometry() includes the title bar and borders, which the screen description switches
    // on. A window whose contents alone fit could still reach past the edge.
    EXPECT_TRUE(room.contains(w.frameGeometry())) << name << ": " << w.frameGeometry().width() << "x"
                                                  << w.frameGeometry().height();
    if (!shots.isEmpty()) {
      QDir().mkpath(shots);
      w.grab().save(QDir(shots).filePath(QStringLiteral("Form114-%1.png").arg(QLatin1String(name))));
    }
  };
  check("main");
  w.Button3->click();
  // The centre is taken straight from the list just opened, without keys; the search needs it to
  // list anything.
  w.pick(clinic::EquipmentList::kCentres);
  w.CheckBox7->setChecked(true);
  w.Button10->click();
  w.ADOQuery1->moveTo(1);
  check("listed");
  w.Button2->click();
  w.Button6->click();
  // The panel's position is relative to the window, so it is compared with the window's own
  // rectangle and not with the screen. Button6 has shown the navigator by now, so the panel is
  // measured with it.
  EXPECT_TRUE(w.rect().contains(w.Panel6->geometry()));
  check("places");
  // A second press closes the places again, so that the centres are measured by themselves.
  w.Button2->click();
  w.Button3->click();
  EXPECT_TRUE(w.rect().contains(w.Panel7->geometry()));
  check("centres");
}

}  // namespace
