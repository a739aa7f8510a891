// The admission panel driven as the operator drives it: typing from the family name,
// Enter through the fields and pickers, the strip's buttons as the screen's keys press
// them (also while hidden or disabled).  Admission with its refusals, discharge with the
// theatre-sheet warning, review, edit, deletion and the reopening under the access code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/schema.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"

namespace {

using hospital::AdmissionPanel;
using Mode = hospital::AdmissionPanel::Mode;

// The fixed working day, given in SetUp to the session and to both date callbacks, so stored dates
// can be compared with known text. Its month, the fifth of the Persian year, has 31 days, which
// the day box is checked against.
const QString kToday = QStringLiteral("1403/05/10");

// Shows a real panel in a window and drives it by keyboard and buttons, while the tests read and
// write the database beside it to prepare and check each step. What the panel tells its screen
// through callbacks ends up in progress_, abandoned_ and closed_. The three subclasses below add
// nothing; they group the tests into suites.
class AdmissionPanelTest : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base SetUp ends just that function, so this one has to return by itself before
    // it uses conn().
    if (IsSkipped()) return;
    db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
    // The file numbers stand out of order and with a 10 among them: once 1 is taken the next must
    // be 2, where an order by text would give 10.
    for (const char* n : {"3", "1", "2", "10"}) db::InsertRow(conn(), "ATAKHT", {{"A1", n}});
    for (const char* n : {"تامين اجتماعي", "خدمات درماني"}) db::InsertRow(conn(), "ABEMEH", {{"NUMEBE", n}});
    db::InsertRow(conn(), "ABKHSH", {{"NBKHSH", "بخش داخلي"}});
    db::InsertRow(conn(), "AP", {{"NUMEPE", "دکتر احمدي"}});
    common::Session().today = kToday;
    common::Session().operatorName = QStringLiteral("مريم احمدي");

    window_ = new QWidget;
    window_->resize(1366, 768);
    hospital::ScreenContext ctx;
    ctx.conn = &conn();
    ctx.operatorKey = [] { return QStringLiteral("مريم احمدي"); };
    ctx.operatorId = [] { return qint64(1); };
    ctx.sheetDate = [] { return kToday; };
    ctx.today = [] { return kToday; };
    ctx.progress = [this](int v) { progress_.push_back(v); };
    ctx.abandonSheet = [this] { ++abandoned_; };
    panel_ = new AdmissionPanel(ctx, window_);
    panel_->closed = [this] { ++closed_; };
    auto* l = new QVBoxLayout(window_);
    l->addWidget(panel_);
    // The window has to be shown and active before open(), since the keyboard focus that the tests
    // check goes to widgets of the active window. The events processed afterwards let the focus
    // settle.
    window_->show();
    QApplication::setActiveWindow(window_);
    screen_ = window_;
    panel_->open();
    QApplication::processEvents();
  }

  void TearDown() override {
    // Deleting window_ also deletes panel_, which its layout made a child of it. In a skipped test
    // window_ is still null, for which delete does nothing. The session is shared between tests,
    // so it is emptied for the next one.
    testsupport::DropMessageWindows();
    delete window_;
    common::Session() = {};
  }

  // The screen presses a button as its key table says: the click reaches it even while
  // the button is hidden or disabled.
  static void press(QPushButton* b) {
    // QAbstractButton::click() does nothing on a disabled button, so the signal itself is emitted.
    // The panel's handlers thus have to check mode and selection on their own, which several tests
    // rely on.
    emit b->clicked(false);
    QApplication::processEvents();
  }

  // A message window answered hands the keyboard back to the screen's window.
  void answer() {
    // The first round of events lets the answered window close, the second lets the focus settle
    // after the activation; focusIn() would otherwise look too early.
    testsupport::AnswerMessages();
    QApplication::processEvents();
    QApplication::setActiveWindow(window_);
    QApplication::processEvents();
  }

  void typeInto(QLineEdit* field, const QString& text) {
    // A message window may have taken the activation, so it is taken back first. With the old text
    // selected, typing replaces it.
    QApplication::setActiveWindow(window_);
    field->setFocus();
    field->selectAll();
    type(text);
  }

  // Family name, given name and record number typed with Enter between them, the insurer
  // picked from its list (its first row) with Enter.
  void typePatient(const QString& nk, const QString& n, const QString& p, bool insurer = true) {
    // Enter takes the focus from Edit9 through the given name and the record number to Edit82,
    // which is why the later texts go to type() without naming a field. Without the insurer the
    // run ends there; with it, Button22 opens the list and the pick moves on to Edit80.
    typeInto(panel_->Edit9, nk);
    key(Qt::Key_Return);
    type(n);
    key(Qt::Key_Return);
    type(p);
    key(Qt::Key_Return);
    EXPECT_TRUE(focusIn(panel_->Edit82));
    if (!insurer) return;
    press(panel_->Button22);
    ASSERT_TRUE(focusIn(panel_->DBGrid10));
    key(Qt::Key_Return);
    EXPECT_TRUE(panel_->insurerPicker->isHidden());
    EXPECT_TRUE(focusIn(panel_->Edit80));
  }

  // Writes the stay directly, so its file number is not marked as taken in "ATAKHT"; tests that
  // need the mark set it themselves. An admitted stay has the star and no discharge date or time,
  // a discharged one has a dash and both. Returns the new COD, by which the tests find the stay.
  qint64 addStay(const QString& nk, const QString& n, const QString& p, bool admitted, const QString& r = "-") {
    QVariantMap row{{"NK", nk}, {"N", n}, {"P", p}, {"R", r}, {"NB", "تامين اجتماعي"}, {"TB", "1403/05/01"},
                    {"SB", "10:00:00"}, {"STAR", admitted ? "*" : "-"}};
    if (!admitted) {
      row["TT"] = "1403/05/05";
      row["ST"] = "11:00:00";
    }
    return db::InsertRow(conn(), "A", row, QStringLiteral("COD")).toLongLong();
  }

  void addSheet(qint64 numfa, qint64 cod, const QString& ward) {
    hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"BB", "A"}, {"COD", cod}, {"NBKHSH", ward}});
  }

  // The rows of the stays list.
  int listed() const { return panel_->DBGrid8->model()->rowCount(); }

  // Selects a stay in the list as a click on its row does.
  void selectStay(qint64 cod) {
    // Column 6 holds the computer code. A stay missing from the list, through a filter for
    // example, records a failure, and the selection stays as it was.
    const QAbstractItemModel* m = panel_->DBGrid8->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 6).data().toString() == QString::number(cod)) {
        panel_->DBGrid8->setCurrentIndex(m->index(r, 1));
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "stay " << cod << " not listed";
  }

  // The refusal or question now up (a window answered may wait for its deletion).
  QString dialogName() const {
    return panel_->dialog && panel_->dialog->isVisible() ? panel_->dialog->objectName() : QString();
  }

  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
  QString text(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toString(); }

  QWidget* window_ = nullptr;
  AdmissionPanel* panel_ = nullptr;
  std::vector<int> progress_;
  int abandoned_ = 0;
  int closed_ = 0;
};

// Admission: what the operator typed against what stands in the stays already.
struct AdmissionCase {
  const char* name;
  const char* nk;
  const char* n;
  bool insurer;
  // Who holds the record number before the operator types it: nobody, another patient or the same
  // one, still admitted or already discharged. Patients are told apart by both names: one of the
  // other holders differs in the family name, the other in the given name.
  enum Holder { kNone, kOtherAdmitted, kOtherDischarged, kSameAdmitted, kSameDischarged } holder;
  bool poolFull;
  const char* dialog;  // "" none, or the refusal window
  bool admitted;
};

// Three outcomes: a missing given name or insurer stops without a window, a conflict or a lack of
// free numbers stops with one, and otherwise the stay is admitted. A record number of the same
// patient is refused while that stay is open and accepted after its discharge.
const AdmissionCase kAdmissionCases[] = {
    {"GivenNameEmpty", "رضايي", "", true, AdmissionCase::kNone, false, "", false},
    {"InsurerEmpty", "رضايي", "علي", false, AdmissionCase::kNone, false, "", false},
    {"RecordOfAnotherAdmitted", "رضايي", "علي", true, AdmissionCase::kOtherAdmitted, false, "Form13", false},
    {"RecordOfAnotherDischarged", "رضايي", "علي", true, AdmissionCase::kOtherDischarged, false, "Form13", false},
    {"SamePatientAdmitted", "رضايي", "علي", true, AdmissionCase::kSameAdmitted, false, "Form41", false},
    {"SamePatientDischarged", "رضايي", "علي", true, AdmissionCase::kSameDischarged, false, "", true},
    {"PoolEmpty", "رضايي", "علي", true, AdmissionCase::kNone, true, "MessageWindow", false},
    {"Admitted", "رضايي", "علي", true, AdmissionCase::kNone, false, "", true},
};

class Admission : public AdmissionPanelTest {};

TEST_P(Admission, FromTheFamilyNameToF1) {
  const QString rec = QStringLiteral("5501");
  for (const AdmissionCase& c : kAdmissionCases) {
    SCOPED_TRACE(c.name);
    // The cases share one database and one panel, so the stays are removed and all file numbers
    // set to taken or free before each.
    conn().exec(QStringLiteral("DELETE FROM \"A\""));
    conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = ?"), {c.poolFull ? "*" : "-"});
    switch (c.holder) {
      case AdmissionCase::kNone: break;
      case AdmissionCase::kOtherAdmitted: addStay("کريمي", "علي", rec, true, "7"); break;
      case AdmissionCase::kOtherDischarged: addStay("رضايي", "حسن", rec, false); break;
      case AdmissionCase::kSameAdmitted: addStay("رضايي", "علي", rec, true, "7"); break;
      case AdmissionCase::kSameDischarged: addStay("رضايي", "علي", rec, false); break;
    }
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM \"A\""));
    // The rows were changed without the panel, so it is opened again to start from them with an
    // empty form. InsurerEmpty depends on this: the insurer picked in the case before it would
    // otherwise still stand in the field.
    panel_->open();
    typePatient(QString::fromUtf8(c.nk), QString::fromUtf8(c.n), rec, c.insurer);
    typeInto(panel_->Edit81, QStringLiteral("99"));  // overtyped: the pool decides
    press(panel_->Button34);

    const int after = count(QStringLiteral("SELECT COUNT(*) FROM \"A\""));
    if (QString::fromUtf8(c.dialog) == QLatin1String("MessageWindow")) {
      ASSERT_TRUE(panel_->dialog);
      EXPECT_EQ(panel_->dialog->Label1->text(), QString::fromUtf8(hospital::kNoFreeFileNumber));
    } else {
      EXPECT_EQ(dialogName(), QString::fromUtf8(c.dialog));
    }
    if (!c.admitted) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(panel_->Edit9->text(), QString::fromUtf8(c.nk)) << "the typed values stay";
      // Without a window the focus is back in Edit9 at once; with one of the Form windows it
      // returns there after the answer.
      if (!*c.dialog) EXPECT_TRUE(focusIn(panel_->Edit9));
      answer();
      if (QString::fromUtf8(c.dialog).startsWith(QLatin1String("Form"))) EXPECT_TRUE(focusIn(panel_->Edit9));
      continue;
    }
    EXPECT_EQ(after, before + 1);
    EXPECT_TRUE(dialogName().isEmpty());
    // The case may have begun with an older stay of the same patient, so the highest COD picks out
    // the new one.
    const qint64 cod = conn().scalar(QStringLiteral("SELECT MAX(\"COD\") FROM \"A\"")).toLongLong();
    const auto stay = hospital::ReadStay(conn(), cod);
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->r, QStringLiteral("1")) << "the lowest free number, not the typed one";
    // Fields left unfilled are stored as a dash, not as an empty text.
    EXPECT_EQ(stay->t, QStringLiteral("-"));
    EXPECT_EQ(stay->pz, QStringLiteral("-"));
    EXPECT_EQ(stay->b, QStringLiteral("-"));
    EXPECT_EQ(stay->nb, QStringLiteral("تامين اجتماعي"));
    EXPECT_EQ(stay->tb, kToday);
    EXPECT_EQ(stay->np, QStringLiteral("مريم احمدي"));
    EXPECT_EQ(stay->star, QStringLiteral("*"));
    EXPECT_EQ(stay->tt, QStringLiteral("-"));
    // Number 1 is marked as taken along with the admission, so the form moves on to 2.
    EXPECT_EQ(text(QStringLiteral("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '1'")), QStringLiteral("*"));
    EXPECT_EQ(panel_->Edit81->text(), QStringLiteral("2")) << "the next free number shown";
    for (QLineEdit* f : {panel_->Edit9, panel_->Edit84, panel_->Edit85, panel_->Edit47})
      EXPECT_TRUE(f->text().isEmpty()) << f->objectName().toStdString();
    ASSERT_TRUE(panel_->selectedStay());
    EXPECT_EQ(panel_->selectedStay()->cod, cod) << "the new stay is the last one listed";
    EXPECT_TRUE(focusIn(panel_->Edit9));
  }
}

TEST_P(Admission, EnterRunsThroughTheFieldsAndOpensTheEmptyOnesPickers) {
  typeInto(panel_->Edit9, QStringLiteral("رضايي"));
  key(Qt::Key_Return);
  type(QStringLiteral("علي"));
  key(Qt::Key_Return);
  type(QStringLiteral("77"));
  key(Qt::Key_Return);
  type(QStringLiteral("12"));
  key(Qt::Key_Return);  // bed -> physician, empty: its list
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(panel_->DBGrid23));
  // Enter in a list puts the current row into the field, closes the list and moves to the next
  // field. The Enter after it finds the insurer empty and opens that list in turn.
  key(Qt::Key_Return);
  EXPECT_EQ(panel_->Edit83->text(), QStringLiteral("دکتر احمدي"));
  EXPECT_TRUE(panel_->physicianPicker->isHidden());
  ASSERT_TRUE(focusIn(panel_->Edit47));
  key(Qt::Key_Return);  // empty insurer: its list
  ASSERT_TRUE(focusIn(panel_->DBGrid10));
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_EQ(panel_->Edit47->text(), QStringLiteral("خدمات درماني"));
  ASSERT_TRUE(focusIn(panel_->Edit80));
  key(Qt::Key_Return);  // empty ward: its list
  ASSERT_TRUE(focusIn(panel_->DBGrid11));
  key(Qt::Key_Return);
  EXPECT_EQ(panel_->Edit80->text(), QStringLiteral("بخش داخلي"));
  // Esc leaves the run through the fields for Button34, the button that admits.
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusIn(panel_->Button34));

  // The admission day boxes offer the days of the month shown; year and month are the
  // screen's own.
  EXPECT_EQ(panel_->ComboBox7->count(), 31);  // Mordad
  EXPECT_FALSE(panel_->ComboBox5->isEnabled());
  EXPECT_FALSE(panel_->ComboBox6->isEnabled());
  // Choosing month 12 refills the day box beside it: 30 days in a leap year, 29 in a common one.
  panel_->ComboBox3->setCurrentIndex(panel_->ComboBox3->findText(QStringLiteral("12")));
  EXPECT_EQ(panel_->ComboBox4->count(), 30) << "1403 is a leap year";
  EXPECT_EQ(panel_->ComboBox2->itemText(0), QStringLiteral("1385"));
  EXPECT_EQ(panel_->ComboBox2->itemText(panel_->ComboBox2->count() - 1), QStringLiteral("1404"));
}

// F1 while the ward's list is open: the stay is saved with the ward the list shows, and
// nothing of the list lands in the emptied form afterwards.
TEST_P(Admission, F1WithTheWardListOpenSavesTheListedWard) {
  panel_->open();
  typePatient(QStringLiteral("رضايي"), QStringLiteral("علي"), QStringLiteral("5601"));
  key(Qt::Key_Return);  // empty ward: its list
  ASSERT_TRUE(focusIn(panel_->DBGrid11));
  // Pressed with the focus still in the list and no row confirmed by Enter, so the save itself has
  // to take over the current ward before it reads the form.
  press(panel_->Button34);
  const qint64 cod = conn().scalar(QStringLiteral("SELECT MAX(\"COD\") FROM \"A\"")).toLongLong();
  const auto stay = hospital::ReadStay(conn(), cod);
  ASSERT_TRUE(stay);
  EXPECT_EQ(stay->p, QStringLiteral("5601"));
  EXPECT_EQ(stay->b, QStringLiteral("بخش داخلي"));
  EXPECT_TRUE(panel_->wardPicker->isHidden());
  QApplication::processEvents();
  EXPECT_TRUE(panel_->Edit80->text().isEmpty()) << "the next form starts empty";
}

TEST_P(Admission, TabGoesRoundTheSearchStripAndFromTheDayToTheWard) {
  // The empty text is passed for the focus alone. Tab from MaskEdit18 must lead to MaskEdit23, so
  // the strip closes in a ring and doesn't lead out of itself.
  typeInto(panel_->MaskEdit18, QString());
  key(Qt::Key_Tab);
  EXPECT_TRUE(focusIn(panel_->MaskEdit23));
  QApplication::setActiveWindow(window_);
  panel_->ComboBox7->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  key(Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_TRUE(focusIn(panel_->Edit80)) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// The stays' list is headed by the captions of the search fields above its columns, not by
// the columns' codes.
TEST_P(Admission, TheStaysListIsHeadedInPersian) {
  panel_->open();
  const QAbstractItemModel* m = panel_->DBGrid8->model();
  const QStringList expected = {QStringLiteral("تاريخ ترخيص"), QStringLiteral("تاريخ بستري"), QStringLiteral("نوع بيمه"),
                                QStringLiteral("نام بيمار"), QStringLiteral("نام خانوادگي بيمار"),
                                QStringLiteral("شماره پرونده"), QStringLiteral("کد کامپيوتر")};
  // The column order matters beyond this test: selectStay finds a stay by column 6, and the search
  // test reads the colour from column 4.
  QStringList shown;
  for (int c = 0; c < m->columnCount(); ++c) shown << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(shown, expected);
}

TEST_P(Admission, TheSearchStripReadsAsTyped) {
  const qint64 a = addStay("رضايي", "علي", "5501", true, "3");
  const qint64 b = addStay("رحيمي", "حسن", "5502", false);
  addStay("کريمي", "زهرا", "6601", true, "10");
  panel_->open();
  EXPECT_EQ(listed(), 3);
  EXPECT_FALSE(panel_->Button47->isEnabled()) << "nothing selected by the user yet";
  // The fields of the strip narrow the list together: 55 leaves the records 5501 and 5502, and the
  // beginning of a family name then leaves one of the two.
  typeInto(panel_->MaskEdit22, QStringLiteral("55"));
  EXPECT_EQ(listed(), 2);
  typeInto(panel_->MaskEdit21, QStringLiteral("رح"));
  ASSERT_EQ(listed(), 1);
  EXPECT_EQ(panel_->DBGrid8->model()->index(0, 6).data().toString(), QString::number(b));
  EXPECT_EQ(panel_->DBGrid8->model()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(170, 0, 0))
      << "discharged: dark red";
  selectStay(b);
  for (QPushButton* btn : {panel_->Button47, panel_->Button37, panel_->Button41}) EXPECT_FALSE(btn->isEnabled());
  // The 55 still stands in the record field, so a % taken as a wildcard would list two stays here,
  // not none.
  typeInto(panel_->MaskEdit21, QStringLiteral("%"));
  EXPECT_EQ(listed(), 0) << "a typed % is a letter";
  press(panel_->Button35);
  EXPECT_EQ(listed(), 3);
  EXPECT_TRUE(panel_->MaskEdit22->text().isEmpty());
  // An admitted stay turns on the three buttons for discharge, editing and deletion, which stayed
  // off for the discharged one.
  selectStay(a);
  for (QPushButton* btn : {panel_->Button47, panel_->Button37, panel_->Button41}) EXPECT_TRUE(btn->isEnabled());
}

class Discharge : public AdmissionPanelTest {};

TEST_P(Discharge, UnequalTheatreSheetsAskFirstAndBackWritesNothing) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  // addStay doesn't mark the number as taken, so it is marked here; the discharge has to set it
  // free again.
  conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" = '3'"));
  // Two theatre sheets stand against one of anaesthesia: the counts 2 and 1 differ, so the
  // discharge has to ask first.
  addSheet(1, cod, QStringLiteral("اتاق عمل 1"));
  addSheet(2, cod, QStringLiteral("اتاق عمل 2"));
  addSheet(3, cod, QStringLiteral("بخش بيهوشي"));
  panel_->open();
  selectStay(cod);
  press(panel_->Button47);
  ASSERT_EQ(panel_->mode(), Mode::kDischarge);
  // The mode swaps the buttons: the admitting one goes, and the discharging one and the way back
  // appear.
  EXPECT_TRUE(panel_->Button34->isHidden());
  EXPECT_FALSE(panel_->Button31->isHidden());
  EXPECT_FALSE(panel_->Button49->isHidden());
  EXPECT_TRUE(panel_->Panel47->isVisible()) << "the list is covered";
  EXPECT_TRUE(panel_->Edit9->isReadOnly());
  EXPECT_EQ(panel_->Edit9->text(), QStringLiteral("رضايي"));
  // The stay's own admission date is shown, and cannot be changed here.
  EXPECT_EQ(QStringList({panel_->ComboBox5->currentText(), panel_->ComboBox6->currentText(),
                         panel_->ComboBox7->currentText()})
                .join('/'),
            QStringLiteral("1403/05/01"));
  EXPECT_FALSE(panel_->ComboBox7->isEnabled());
  // Picks the day of the discharge; year and month stay those of kToday, so 1403/05/12 is what the
  // confirmed discharge stores.
  panel_->ComboBox4->setCurrentIndex(panel_->ComboBox4->findText(QStringLiteral("12")));

  press(panel_->Button31);
  ASSERT_EQ(dialogName(), QStringLiteral("Form47"));
  EXPECT_EQ(panel_->dialog->Label1->text(),
            QStringLiteral(" !تعدادبرگه هاي اتاق عمل باتعداد برگه هاي بخش بيهوشي برابر نمي باشد"));
  EXPECT_EQ(panel_->dialog->defaultButton()->text(), QStringLiteral("بازگشت"));
  // Esc means back. The panel leaves discharge without writing to the stay or its sheets, so below
  // the stay has to be selected and the day chosen again.
  key(Qt::Key_Escape, panel_->dialog);
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_EQ(text(QStringLiteral("SELECT \"TT\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("-"));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TT\" <> '-'")), 0);

  selectStay(cod);
  press(panel_->Button47);
  panel_->ComboBox4->setCurrentIndex(panel_->ComboBox4->findText(QStringLiteral("12")));
  press(panel_->Button31);
  ASSERT_EQ(dialogName(), QStringLiteral("Form47"));
  // The other button goes on in spite of the difference. This one answer writes the date to the
  // stay and its three sheets, replaces the star by a dash and frees number 3.
  panel_->dialog->BitBtn2->click();
  QApplication::processEvents();
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_EQ(text(QStringLiteral("SELECT \"TT\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("1403/05/12"));
  EXPECT_EQ(text(QStringLiteral("SELECT \"STAR\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("-"));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TT\" = '1403/05/12'")), 3);
  EXPECT_EQ(text(QStringLiteral("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '3'")), QStringLiteral("-"));
  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.back(), -1) << "the busy cover is taken away";
  EXPECT_GE(abandoned_, 2) << "the panel opens afresh, the sheet abandoned";
  selectStay(cod);
  for (QPushButton* b : {panel_->Button47, panel_->Button37, panel_->Button41}) EXPECT_FALSE(b->isEnabled());
  // The button is disabled, but press() reaches its handler all the same, so the panel itself must
  // turn the discharged stay away.
  press(panel_->Button47);
  EXPECT_EQ(panel_->mode(), Mode::kEntry) << "a discharged stay is not discharged again";
}

TEST_P(Discharge, EqualCountsDischargeAtOnceAndTheNotesAreMarked) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  // There is no theatre sheet and no anaesthesia sheet: 0 equals 0, so no question is asked.
  addSheet(1, cod, QStringLiteral("بخش داخلي"));
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"TOZHAT\" = ? WHERE \"NUMFA\" = 1"), {QStringLiteral("سرم اضافه")});
  panel_->open();
  selectStay(cod);
  press(panel_->Button47);
  ASSERT_TRUE(panel_->Button71->isEnabled());
  press(panel_->Button71);
  ASSERT_FALSE(panel_->Panel46->isHidden());
  EXPECT_EQ(panel_->Edit162->text(), QStringLiteral("علي رضايي"));
  ASSERT_EQ(panel_->DBGrid24->rowCount(), 1);
  // The mark is written to the sheet at once; closing the notes and discharging the stay are
  // separate steps after it.
  press(panel_->Button73);
  EXPECT_EQ(text(QStringLiteral("SELECT \"MAHASE\" FROM \"AA2\" WHERE \"NUMFA\" = 1")), QStringLiteral("محاسبه گرديد"));
  press(panel_->Button72);
  EXPECT_TRUE(panel_->Panel46->isHidden());
  press(panel_->Button31);
  EXPECT_TRUE(dialogName().isEmpty());
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_EQ(text(QStringLiteral("SELECT \"TT\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), kToday);
}

class Maintenance : public AdmissionPanelTest {};

TEST_P(Maintenance, ReviewChangesNothing) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  panel_->open();
  typeInto(panel_->MaskEdit22, QStringLiteral("55"));
  selectStay(cod);
  press(panel_->Button40);
  ASSERT_EQ(panel_->mode(), Mode::kReview);
  EXPECT_EQ(panel_->Edit9->text(), QStringLiteral("رضايي"));
  EXPECT_FALSE(panel_->Panel23->isEnabled());
  for (QPushButton* b : {panel_->Button34, panel_->Button31, panel_->Button38, panel_->Button37, panel_->Button41,
                         panel_->Button35, panel_->Button39, panel_->Button40, panel_->Button36})
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  // Whatever the keys press in review, no row changes.
  for (QPushButton* b : {panel_->Button34, panel_->Button38, panel_->Button31, panel_->Button41, panel_->Button37,
                         panel_->Button47, panel_->Button35})
    press(b);
  // The handlers were reached although the buttons are hidden; that no mode, window or row changed
  // shows that they check the mode themselves.
  EXPECT_EQ(panel_->mode(), Mode::kReview);
  EXPECT_TRUE(dialogName().isEmpty());
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"A\"")), 1);
  EXPECT_EQ(text(QStringLiteral("SELECT \"NK\" FROM \"A\"")), QStringLiteral("رضايي"));
  // Button49 goes back to a fresh entry form: fields, filter and selection are cleared, so the
  // three buttons that need a selected stay are off.
  press(panel_->Button49);
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_TRUE(panel_->MaskEdit22->text().isEmpty());
  EXPECT_TRUE(panel_->Edit9->text().isEmpty());
  for (QPushButton* b : {panel_->Button47, panel_->Button37, panel_->Button41}) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(panel_->Button49->isVisible());
}

TEST_P(Maintenance, EditSavesAFamilyNameAndRefusesAnotherPatientsRecord) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  // This stay is discharged, yet its record number is still refused to another patient, as in
  // admission.
  addStay("کريمي", "زهرا", "6601", false);
  panel_->open();
  selectStay(cod);
  press(panel_->Button37);
  ASSERT_EQ(panel_->mode(), Mode::kEdit);
  EXPECT_TRUE(focusIn(panel_->Edit9));
  EXPECT_TRUE(panel_->Edit81->isReadOnly()) << "the file number is not typed into";
  EXPECT_FALSE(panel_->Button38->isHidden());
  EXPECT_TRUE(panel_->Button34->isHidden());

  typeInto(panel_->Edit85, QStringLiteral("6601"));
  press(panel_->Button38);
  EXPECT_EQ(dialogName(), QStringLiteral("Form13"));
  answer();
  EXPECT_EQ(panel_->mode(), Mode::kEdit);
  EXPECT_EQ(text(QStringLiteral("SELECT \"P\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("5501"));

  // The stay's own record number is accepted again: a stay doesn't conflict with itself.
  typeInto(panel_->Edit85, QStringLiteral("5501"));
  typeInto(panel_->Edit9, QStringLiteral("رضايي نژاد"));
  panel_->Edit82->clear();
  press(panel_->Button38);
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_EQ(text(QStringLiteral("SELECT \"NK\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("رضايي نژاد"));
  EXPECT_EQ(text(QStringLiteral("SELECT \"T\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("-"));
  EXPECT_EQ(text(QStringLiteral("SELECT \"TB\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("1403/05/01"))
      << "the admission date kept";
}

// Another workstation corrected the stay after this one opened it for correction: a field
// corrected there and another here are both kept; the same field refuses this one with the
// list's message, the correction staying open with what was typed.
TEST_P(Maintenance, AnEditOverAStayChangedElsewhereKeepsBothOrRefusesTheSameField) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  auto other = testdb_->connect();
  panel_->open();
  selectStay(cod);
  press(panel_->Button37);
  ASSERT_EQ(panel_->mode(), Mode::kEdit);
  // Written through the second connection after the form was filled, so the form still holds the
  // older value. The save must write back just what was changed here, or it would undo the other
  // workstation's correction.
  other->exec(QStringLiteral("UPDATE \"A\" SET \"T\" = '9' WHERE \"COD\" = ?"), {cod});
  typeInto(panel_->Edit9, QStringLiteral("رضايي نژاد"));
  press(panel_->Button38);
  EXPECT_EQ(panel_->mode(), Mode::kEntry);
  EXPECT_EQ(text(QStringLiteral("SELECT \"NK\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("رضايي نژاد"));
  EXPECT_EQ(text(QStringLiteral("SELECT \"T\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), "9") << "the other's bed is kept";

  selectStay(cod);
  press(panel_->Button37);
  ASSERT_EQ(panel_->mode(), Mode::kEdit);
  // Now both sides change the same column. Neither text may be lost silently: the other one
  // remains stored and this one remains typed.
  other->exec(QStringLiteral("UPDATE \"A\" SET \"NK\" = ? WHERE \"COD\" = ?"), {QStringLiteral("رضايي پور"), cod});
  typeInto(panel_->Edit9, QStringLiteral("رضايي زاده"));
  press(panel_->Button38);
  ASSERT_TRUE(panel_->dialog && panel_->dialog->isVisible());
  EXPECT_EQ(panel_->dialog->Label1->text(), db::Dataset::kRowChangedElsewhere);
  answer();
  EXPECT_EQ(panel_->mode(), Mode::kEdit);
  EXPECT_EQ(panel_->Edit9->text(), QStringLiteral("رضايي زاده")) << "the typing stays";
  EXPECT_EQ(text(QStringLiteral("SELECT \"NK\" FROM \"A\" WHERE \"COD\" = ?"), {cod}), QStringLiteral("رضايي پور"));

  // The stay removed elsewhere while corrected here: refused, the typing still there.
  other->exec(QStringLiteral("DELETE FROM \"A\" WHERE \"COD\" = ?"), {cod});
  // With no row left to save to, the message is a different one, which says that the stay was
  // deleted or discharged.
  typeInto(panel_->Edit9, QStringLiteral("رضايي فر"));
  press(panel_->Button38);
  ASSERT_TRUE(panel_->dialog && panel_->dialog->isVisible());
  EXPECT_TRUE(panel_->dialog->Label1->text().contains(QStringLiteral("حذف يا ترخيص"))) << panel_->dialog->Label1->text().toStdString();
  answer();
  EXPECT_EQ(panel_->mode(), Mode::kEdit);
  EXPECT_EQ(panel_->Edit9->text(), QStringLiteral("رضايي فر")) << "the typing stays";
}

// The longest texts the fields take are stored whole in the stay, its sheets and lines
// (a longer paste is cut at the field, not refused by the database half-way).
TEST_P(Maintenance, TheLongestTypedTextsReachTheStaySheetsAndLines) {
  const qint64 cod = addStay("رضايي", "علي", "5501", true, "3");
  addSheet(1, cod, QStringLiteral("بخش داخلي"));  // with its line
  panel_->open();
  selectStay(cod);
  press(panel_->Button37);
  ASSERT_EQ(panel_->mode(), Mode::kEdit);
  // More letters than the fields take: QLineEdit cuts the text of setText() to its maximum length.
  // The letter lies outside ASCII and needs two bytes in UTF-8, so a column limit counted in bytes
  // would show up too.
  const QString longText(600, QChar(0x0628));
  for (QLineEdit* e : {panel_->Edit9, panel_->Edit84, panel_->Edit85, panel_->Edit82, panel_->Edit77})
    e->setText(longText);
  press(panel_->Button38);
  ASSERT_EQ(panel_->mode(), Mode::kEntry);
  const QString nk = text(QStringLiteral("SELECT \"NK\" FROM \"A\" WHERE \"COD\" = ?"), {cod});
  // The cut text is read back from the stay and then looked for in three columns of the sheet and
  // of its line, so the three fields must cut at the same length.
  EXPECT_GT(nk.size(), 200);
  for (const char* table : {"AA2", "AA22"})
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"NK\" = ? AND \"N\" = ? AND \"P\" = ?")
                        .arg(QLatin1String(table)),
                    {nk, nk, nk}),
              1)
        << table;
}

TEST_P(Maintenance, DeletionAsksWithNoAsTheDefaultAndRefusesAStayWithSheets) {
  const qint64 withSheet = addStay("رضايي", "علي", "5501", true, "3");
  addSheet(1, withSheet, QStringLiteral("بخش داخلي"));
  const qint64 bare = addStay("کريمي", "زهرا", "6601", true, "1");
  conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" IN ('1', '3')"));
  panel_->open();

  selectStay(withSheet);
  // The sheets are checked before the question is asked: this stay gets a refusal with a way back,
  // not the Form49 question.
  press(panel_->Button41);
  ASSERT_EQ(dialogName(), QStringLiteral("Form48"));
  EXPECT_EQ(panel_->dialog->Label1->text(),
            QStringLiteral("براي بيمارنسخه ثبت گرديده امکان حذف در قسمت پذيرش نمي باشد.\nابتدا نسخه هاي ثبت شده راحذف کنيد."));
  EXPECT_EQ(panel_->dialog->BitBtn1->text(), QStringLiteral("بازگشت"));
  answer();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"A\"")), 2);

  selectStay(bare);
  press(panel_->Button41);
  ASSERT_EQ(dialogName(), QStringLiteral("Form49"));
  EXPECT_EQ(panel_->dialog->Label1->text(), QStringLiteral("آيا براي حذف مطمئن هستيد؟"));
  // Enter presses the default button, here the one for no, so a stray key doesn't delete a stay.
  key(Qt::Key_Return, panel_->dialog);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"A\"")), 2) << "Enter answers no";

  selectStay(bare);
  press(panel_->Button41);
  ASSERT_EQ(dialogName(), QStringLiteral("Form49"));
  EXPECT_EQ(panel_->dialog->BitBtn1->text(), QStringLiteral("بله"));
  panel_->dialog->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"A\" WHERE \"COD\" = ?"), {bare}), 0);
  // Deletion gives the number back. The other stay still holds 3, and of the free numbers 1 is
  // again the lowest, below 2 and 10.
  EXPECT_EQ(text(QStringLiteral("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '1'")), QStringLiteral("-"));
  EXPECT_EQ(panel_->Edit81->text(), QStringLiteral("1")) << "the freed number is the first free again";
}

TEST_P(Maintenance, TheAccessCodeUnlocksOneReopening) {
  const qint64 admitted = addStay("کريمي", "زهرا", "6601", true, "1");
  const qint64 discharged = addStay("رضايي", "علي", "5501", false, "9");
  conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" = '1'"));
  panel_->open();
  // The code is checked when its field loses the focus, so the Enter that moves on is what
  // triggers the check.
  const auto leaveCode = [this](const QString& code) {
    typeInto(panel_->Edit98, code);
    key(Qt::Key_Return);  // to the close button: the code field is left
    QApplication::processEvents();
  };

  // The unlocking case stands last: a button left enabled by it could spoil a case after it, and
  // the check below the loop starts from the unlocked state.
  struct Try {
    const char* name;
    qint64 stay;
    const char* code;
    bool unlocks;
  } const tries[] = {
      {"wrong code", discharged, "1234", false},
      {"empty code", discharged, "", false},
      {"admitted stay", admitted, "4321", false},
      {"discharged stay", discharged, "4321", true},
  };
  for (const Try& t : tries) {
    SCOPED_TRACE(t.name);
    selectStay(t.stay);
    leaveCode(QString::fromLatin1(t.code));
    EXPECT_EQ(panel_->Button36->isEnabled(), t.unlocks);
    EXPECT_TRUE(panel_->Edit98->text().isEmpty());
  }
  // Leaving the unlocked button locks it again.
  panel_->Edit9->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(panel_->Button36->isEnabled());
  // The click arrives even though the button is locked again, and it must not reopen the stay.
  press(panel_->Button36);
  EXPECT_EQ(text(QStringLiteral("SELECT \"STAR\" FROM \"A\" WHERE \"COD\" = ?"), {discharged}), QStringLiteral("-"));

  selectStay(discharged);
  leaveCode(QStringLiteral("4321"));
  ASSERT_TRUE(panel_->Button36->isEnabled());
  // Number 1 belongs to the admitted stay, so the reopened one gets 2 and not its former 9, and 3
  // is offered next.
  press(panel_->Button36);
  EXPECT_EQ(text(QStringLiteral("SELECT \"STAR\" FROM \"A\" WHERE \"COD\" = ?"), {discharged}), QStringLiteral("*"));
  EXPECT_EQ(text(QStringLiteral("SELECT \"R\" FROM \"A\" WHERE \"COD\" = ?"), {discharged}), QStringLiteral("2"))
      << "the first free number, not its old one";
  EXPECT_FALSE(panel_->Button36->isEnabled()) << "one unlocking serves one press";
  EXPECT_EQ(panel_->Edit81->text(), QStringLiteral("3"));
}

TEST_P(Maintenance, PhysiciansAreAddedAndRemovedInThePicker) {
  const auto navigator = [this](const char* name) {
    QPushButton* b = common::NavigatorBarButton(panel_->DBNavigator10, QStringLiteral("DBNavigator10") + QLatin1String(name));
    EXPECT_TRUE(b) << name;
    return b;
  };
  typeInto(panel_->Edit82, QStringLiteral("12"));
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(panel_->Edit83));
  key(Qt::Key_Tab);  // the physician field left empty: its list
  ASSERT_FALSE(panel_->physicianPicker->isHidden());
  EXPECT_TRUE(focusIn(panel_->DBGrid23));
  navigator("Insert")->click();
  QAbstractItemModel* m = panel_->DBGrid23->model();
  // The inserted row is the last one. Once posted it makes two physicians, the other being the one
  // from SetUp, and it is still the current row when Enter picks it.
  ASSERT_TRUE(m->setData(m->index(m->rowCount() - 1, 0), QStringLiteral("دکتر نوري"), Qt::EditRole));
  navigator("Post")->click();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AP\"")), 2);
  panel_->DBGrid23->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(panel_->Edit83->text(), QStringLiteral("دکتر نوري"));
  EXPECT_TRUE(focusIn(panel_->Edit47));

  press(panel_->Button70);
  navigator("Last")->click();
  navigator("Delete")->click();
  // The question isn't held in panel_->dialog, so Esc goes to whichever window is active.
  ASSERT_TRUE(panel_->dialog.isNull() || !panel_->dialog->isVisible());
  key(Qt::Key_Escape, QApplication::activeWindow());
  QApplication::processEvents();
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AP\"")), 2) << "Esc answers no";
  navigator("Delete")->click();
  answer();  // "بله"
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"AP\" WHERE \"NUMEPE\" = ?"), {QStringLiteral("دکتر نوري")}), 0);
  EXPECT_FALSE(panel_->physicianPicker->isHidden()) << "the question leaves the list open";
}

TEST_P(Maintenance, CloseHidesThePanelAndTellsTheScreen) {
  // Closing hides the panel and doesn't delete it, so open() can bring the same one back with the
  // focus and the operator's name in place.
  press(panel_->Button39);
  EXPECT_TRUE(panel_->isHidden());
  EXPECT_EQ(closed_, 1);
  panel_->open();
  EXPECT_FALSE(panel_->isHidden());
  EXPECT_TRUE(focusIn(panel_->Edit9));
  EXPECT_EQ(panel_->Edit77->text(), QStringLiteral("مريم احمدي"));
  // The least size must fit the 1366 x 768 window that SetUp creates, or the layout would force it
  // larger.
  EXPECT_LE(panel_->minimumSizeHint().width(), 1366);
  EXPECT_LE(panel_->minimumSizeHint().height(), 768);
}

// Each suite needs its own instantiation; without one its tests would have no backend to run on.
INSTANTIATE_TEST_SUITE_P(Backends, Admission, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Discharge, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, Maintenance, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
