// The patient files window driven through its keys: a file registered from the first
// field with the insurer taken from its list, the red empty field, the hand-over that
// acts on a listed file only, the correction that refuses another file's number, the
// deletion question answered "خير" by Enter, and the window on a 1366 × 768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <optional>

#include "clinic/core/patient_files.h"
#include "clinic/tform121.h"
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

using namespace clinic;

// Drives a real TForm121 on a fresh database. Keys go in through ScreenDriver, and the results are
// read from three sides: the form's controls, the table with its counter, and the message windows
// that were shown. SetUp opens the form with the counter at 57 and a user who is not the manager;
// the tests start from that state.
class PatientFilesWindow : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), PatientFileMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function. Without this
    // check the lines below would use a connection that may not be there.
    if (IsSkipped() || HasFailure()) return;
    // Any code but the manager's would do; the numbering test switches to "1" to act as the
    // manager.
    common::Session().jobCode = QStringLiteral("5");
    for (const char* nof : {"OTC", "تامين اجتماعي"})
      db::InsertRow(conn(), QStringLiteral("CNOEFR"), {{"NOF", QString::fromUtf8(nof)}});
    // Stored before the window opens, so Edit13 shows 57 and the first file registered gets 58.
    ASSERT_EQ(StoreLastFileNumber(conn(), QStringLiteral("57")), QString());
    form_ = new TForm121(&conn());
    screen_ = form_;
    // Keeps the values handed over. While handed_ is empty, no hand-over has taken place, which is
    // how the tests see that F5 did nothing.
    form_->onHandOver = [this](const PatientFileHandOver& h) { handed_ = h; };
    // The working day fixes the age handed over: 1402 less the birth year 1360 gives 42.
    form_->openFor(nullptr, QStringLiteral("1402/09/22"));
    form_->activateWindow();
    // Keyboard focus needs an active window, and a test run cannot count on a window manager to
    // activate one.
    QApplication::setActiveWindow(form_);
    form_->Edit1->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    // form_ is still null when SetUp returned early, and deleting a null pointer does nothing.
    delete form_;
    // The session outlives the test, so a job code left here would carry over into the next one.
    common::Session().jobCode.clear();
  }
  int files() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"PARVANDEH\"")).toInt(); }
  // Types into the focused field and moves on with Enter.
  void enter(const QString& text) {
    type(text);
    key(Qt::Key_Return);
  }
  // A whole file through the keys, from the file number on.
  void typeFile(const QString& first, const QString& birth) {
    key(Qt::Key_Return);  // the number is the counter's
    enter(QStringLiteral("14020510"));
    enter(first);
    enter(QStringLiteral("رضايي"));
    // After the last name the focus goes to the button that opens the insurer list, not to a text
    // field, so the next Enter opens the list.
    ASSERT_TRUE(focusIn(form_->Button4));
    key(Qt::Key_Return);
    ASSERT_TRUE(form_->DBGrid2->isVisible());
    key(Qt::Key_Return);  // the first insurer listed: the over-the-counter sale is left out
    EXPECT_EQ(form_->Edit7->text(), QStringLiteral("تامين اجتماعي"));
    // Taking an insurer moves the focus on to the booklet field, and typing can go on without the
    // mouse.
    ASSERT_TRUE(focusIn(form_->Edit4));
    enter(QStringLiteral("5544"));
    ASSERT_TRUE(focusIn(form_->ComboBox1));
    form_->ComboBox1->setCurrentText(kMan);
    key(Qt::Key_Return);
    enter(QStringLiteral("0012345678"));
    // This field and the next are optional and are passed with Enter alone.
    enter(QString());
    enter(QString());
    ASSERT_TRUE(focusIn(form_->MaskEdit2));
    // Typed without Enter, so the focus stays in the birth date and the caller presses the next
    // key from there.
    type(birth);
  }

  TForm121* form_ = nullptr;
  std::optional<PatientFileHandOver> handed_;
};

// Covers the usual way through the window: register with F1, see the new file listed alone, hand
// it over with F5. The first F5 comes while the list is empty and must leave the window open.
TEST_P(PatientFilesWindow, F1RegistersWithTheNextNumberAndF5HandsTheListedFileOver) {
  ASSERT_TRUE(form_->CheckBox1->isChecked());
  EXPECT_EQ(form_->Edit13->text(), QStringLiteral("57"));
  // F5 before anything is listed does nothing, without a message.
  key(Qt::Key_F5);
  EXPECT_FALSE(handed_);
  EXPECT_TRUE(form_->isVisible());

  typeFile(QStringLiteral("علي"), QStringLiteral("13600115"));
  key(Qt::Key_F1);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(files(), 1);
  EXPECT_EQ(form_->Edit13->text(), QStringLiteral("58"));
  EXPECT_TRUE(form_->Edit2->text().isEmpty()) << "the fields are emptied";
  EXPECT_TRUE(focusIn(form_->Edit1));
  db::Dataset* listed = form_->DBGrid1->dataset();
  ASSERT_EQ(listed->recordCount(), 1);
  EXPECT_EQ(listed->text(QStringLiteral("SHOMARHPARVANDEH")), QStringLiteral("58"));
  // The list holds the date as stored, in eight digits without slashes.
  EXPECT_EQ(listed->text(QStringLiteral("TAVALOD")), QStringLiteral("13600115"));

  key(Qt::Key_F5);
  ASSERT_TRUE(handed_);
  EXPECT_EQ(handed_->number, QStringLiteral("58"));
  EXPECT_EQ(handed_->firstName, QStringLiteral("علي"));
  EXPECT_EQ(handed_->insurer, QStringLiteral("تامين اجتماعي"));
  EXPECT_EQ(handed_->booklet, QStringLiteral("5544"));
  EXPECT_EQ(handed_->sex, kMan);
  EXPECT_EQ(handed_->age, QStringLiteral("42"));
  EXPECT_FALSE(form_->isVisible());
}

// The two refusals look different: an empty required field turns red without a message, while a
// date typed in part brings a message and moves the focus to its field.
TEST_P(PatientFilesWindow, AnEmptyRequiredFieldTurnsRedAndAHalfTypedDateIsRefused) {
  // Without automatic numbering (not stored for a user other than the manager).
  form_->CheckBox1->click();
  EXPECT_TRUE(ReadFileNumbering(conn()).automatic);
  // With the switch off the number is required, and it is the first field checked, so the empty
  // form stops at Edit1.
  key(Qt::Key_F1);
  EXPECT_TRUE(focusIn(form_->Edit1));
  EXPECT_EQ(form_->Edit1->palette().color(QPalette::Base), QColor(255, 0, 0));
  key(Qt::Key_Return);
  EXPECT_NE(form_->Edit1->palette().color(QPalette::Base), QColor(255, 0, 0)) << "leaving restores the colour";

  // Back to automatic numbering, since typeFile passes the number field empty.
  form_->CheckBox1->click();
  form_->Edit1->setFocus();
  typeFile(QStringLiteral("علي"), QStringLiteral("1360"));
  key(Qt::Key_F1);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.first().contains(QStringLiteral("تاريخ تولد"))) << said.first().toStdString();
  EXPECT_EQ(form_->focusWidget(), form_->MaskEdit2);
  EXPECT_EQ(files(), 0);
  // A refused registration must not use up number 58.
  EXPECT_EQ(ReadFileNumbering(conn()).last, 57);
}

TEST_P(PatientFilesWindow, TheCorrectionRefusesAnotherFilesNumberAndDeletionDefaultsToNo) {
  PatientFile other;
  other.number = QStringLiteral("700");
  other.openedOn = QStringLiteral("1402/01/01");
  other.firstName = QStringLiteral("سارا");
  other.lastName = QStringLiteral("کريمي");
  other.insurer = QStringLiteral("تامين اجتماعي");
  other.booklet = QStringLiteral("1");
  other.sex = kWoman;
  // Registered by hand, so the counter stays at 57 and the file typed next gets 58.
  ASSERT_TRUE(RegisterFile(conn(), other, false).ok());
  typeFile(QStringLiteral("علي"), QString());
  key(Qt::Key_F1);
  ASSERT_EQ(files(), 2);

  // After F1 the list holds only the new file, so the correction opens on that one and not on
  // number 700.
  form_->Button5->click();
  ASSERT_TRUE(form_->editing());
  EXPECT_FALSE(form_->Button2->isVisible());
  EXPECT_TRUE(form_->Button10->isVisible());
  EXPECT_EQ(form_->Edit2->text(), QStringLiteral("علي"));
  // If F1 still registered during a correction, the loaded values would be saved as a third file.
  key(Qt::Key_F1);
  EXPECT_EQ(files(), 2) << "F1 acts only while its key is shown";
  form_->Edit1->setFocus();
  // The field holds the file's present number; without selecting it first, the new digits would be
  // added to it.
  form_->Edit1->selectAll();
  type(QStringLiteral("700"));
  form_->Button10->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{kFileNumberTaken});
  // After a refusal the correction stays open, so the number can be changed again without losing
  // the other entries.
  EXPECT_TRUE(form_->editing());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PARVANDEH\" WHERE \"SHOMARHPARVANDEH\" = '700'").toInt(), 1);

  form_->Edit1->selectAll();
  type(QStringLiteral("900"));
  form_->Edit12->setText(QStringLiteral("حساسيت"));
  form_->Button10->click();
  EXPECT_FALSE(form_->editing());
  EXPECT_EQ(conn().scalar("SELECT \"A1\" FROM \"PARVANDEH\" WHERE \"SHOMARHPARVANDEH\" = '900'").toString(),
            QStringLiteral("حساسيت"));

  // The deletion question: Enter answers "خير".
  form_->Button6->click();
  ASSERT_EQ(form_->DBGrid1->dataset()->recordCount(), 2);
  form_->Button3->click();
  // The click returns while the question is still open, so the test looks for its window among the
  // top-level ones and sends the key there.
  common::MessageWindow* asked = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) asked = m;
  ASSERT_NE(asked, nullptr);
  key(Qt::Key_Return, asked);
  EXPECT_EQ(files(), 2);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  form_->Button3->click();
  // AnswerMessages closes the question with consent, unlike the Enter above, and this time the
  // file is deleted.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{QStringLiteral("آيا براي حذف مطمئن هستيد؟")});
  EXPECT_EQ(files(), 1);
  EXPECT_EQ(ReadFileNumbering(conn()).last, 58) << "deleting leaves the counter";
  key(Qt::Key_F9);
  EXPECT_FALSE(form_->isVisible());
}

TEST_P(PatientFilesWindow, OnlyTheManagerKeepsTheNumberingSwitchAndSetsTheLastNumber) {
  // Another user: the switch governs this window until it is shown again; the last
  // number stays read only.
  form_->CheckBox1->click();
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_TRUE(ReadFileNumbering(conn()).automatic);
  form_->Edit13->setFocus();
  EXPECT_TRUE(form_->Edit13->isReadOnly());
  form_->Edit1->setFocus();
  form_->hide();
  // Opening again reads the stored setting, so the box is ticked once more although it was cleared
  // before hiding.
  form_->openFor(nullptr, QStringLiteral("1402/09/22"));
  QApplication::setActiveWindow(form_);
  EXPECT_TRUE(form_->CheckBox1->isChecked());

  // Changed while the window is open: the right is looked up at the click, not kept from the time
  // of opening.
  common::Session().jobCode = QStringLiteral("1");
  form_->CheckBox1->click();
  EXPECT_FALSE(ReadFileNumbering(conn()).automatic);
  form_->Edit13->setFocus();
  ASSERT_FALSE(form_->Edit13->isReadOnly());
  form_->Edit13->selectAll();
  type(QStringLiteral("70"));
  // Moving the focus away is what stores the number; there is no separate key for it. The field is
  // then read only again.
  form_->Edit1->setFocus();
  EXPECT_TRUE(form_->Edit13->isReadOnly());
  EXPECT_EQ(ReadFileNumbering(conn()).last, 70);
  // A number that is no whole number is refused and the counter stays.
  form_->Edit13->setFocus();
  form_->Edit13->selectAll();
  type(QStringLiteral("7.5"));
  form_->Edit1->setFocus();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_EQ(ReadFileNumbering(conn()).last, 70);
  // The refused text is replaced by the stored number, so the field does not go on showing a value
  // that is not in force.
  EXPECT_EQ(form_->Edit13->text(), QStringLiteral("70"));
}

// Opens each panel in turn and checks after each step that the form has neither grown nor left the
// screen.
TEST_P(PatientFilesWindow, TheWindowKeepsItsSizeWithinTheScreenWithItsPanelsOpen) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  // Pictures are saved only when this variable names a folder; otherwise just the sizes are
  // checked.
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  auto look = [&](const char* name) {
    QApplication::processEvents();
    EXPECT_EQ(form_->size(), QSize(777, 536)) << name;
    // On a screen smaller than the form it cannot fit, so its position is checked only where there
    // is room.
    if (room.width() >= 777 && room.height() >= 536) EXPECT_TRUE(room.contains(form_->geometry())) << name;
    // The file names do not contain the backend, so one backend alone takes the pictures and the
    // others do not overwrite them.
    if (!shots.isEmpty() && GetParam() == db::Dialect::SQLite) {
      QDir().mkpath(shots);
      form_->grab().save(QDir(shots).filePath(QStringLiteral("Form121-%1.png").arg(QLatin1String(name))));
    }
  };
  typeFile(QStringLiteral("علي"), QStringLiteral("13600115"));
  key(Qt::Key_F1);
  look("browse");
  form_->Button4->click();
  look("insurers");
  key(Qt::Key_Escape);
  EXPECT_FALSE(form_->DBGrid2->isVisible());
  key(Qt::Key_F7);
  EXPECT_TRUE(form_->Panel3->isVisible());
  look("documents");
  form_->Button12->click();
  form_->Button5->click();
  look("edit");
}

INSTANTIATE_TEST_SUITE_P(Backends, PatientFilesWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
