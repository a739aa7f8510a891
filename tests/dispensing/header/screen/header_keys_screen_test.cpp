// The header as the dispenser moves through it with the keys and the mouse: the sale
// type's options and confirmation variants, the booklet's Enter, arrow and Esc keys, the
// date parts' arrows, the physician's name search, the prescription images and the
// buttons of the insurers' screens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/coverage_list_dialog.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace {

using namespace dispensing::header;

// The blank before the hyphen belongs to the name; the same words without it are another sale type
// to the rules.
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
// One of the titles that put the patient's names first. It has to equal the whole title in the
// rule, so nothing may be added to it.
const QString kNamesFirstTitle = QStringLiteral("داروخانه دکتر سپهري");

// Drives the real dispensing screen over a freshly migrated database. The tests act through key
// and mouse events and then read the focus and the fields, since where the focus lands is most of
// what they check. The session is global, so what a test needs from it is set in SetUp or in the
// test.
class HeaderKeys : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // The base class may skip or fail the test, and then there is no database to build the windows
    // on. The test body is not run in that case, but TearDown still is.
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
    // The number beside each name is the quick code that chooseSaleType types, so "3" chooses
    // kInsuredSale and "5" the return of 70.
    const std::pair<QString, int> saleTypes[] = {{kInsuredSale, 3},
                                                 {sale::kFreePrescription, 2},
                                                 {sale::kOtc, 1},
                                                 {sale::kSocialSecurityOrdinary, 4},
                                                 {QStringLiteral("مرجوعي70"), 5},
                                                 {sale::kArmedForces, 6}};
    // The rows differ in name and code alone, so a difference in behaviour between two sale types
    // comes from one of these.
    for (const auto& [name, code] : saleTypes)
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"},
                                       {"CODBET", "103"}, {"CODAKH", code}});
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    // Qt reports a focus widget only inside the active window; without this line focus() would
    // give null and the focus checks would fail.
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    // The title would otherwise stay in the global session and change the field order for tests
    // run later in the same process.
    common::Session().pharmacyName.clear();
  }

  // The sale type by its quick code and Enter, as the dispenser chooses it.
  void chooseSaleType(const char* code) {
    // setText replaces whatever code was there, so the helper can be called repeatedly in one
    // test. Enter then applies the sale type and moves the focus by that type's rules, which is
    // why callers often check the focus next.
    form->Edit214->setFocus();
    form->Edit214->setText(QLatin1String(code));
    press(form->Edit214, Qt::Key_Return);
  }
  // The event goes straight to the given widget, whether or not it has the focus. Line edits
  // insert the event's text and not its key code, so a digit needs both, as in press(field,
  // Qt::Key_0, "0"); Return gets "\r" by itself.
  static void press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier,
                text.isEmpty() && (key == Qt::Key_Return) ? QStringLiteral("\r") : text);
    QApplication::sendEvent(w, &e);
    // Lets queued events run, so that a focus change posted by a handler has happened before the
    // test looks.
    QApplication::processEvents();
  }
  static void release(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // Clicks the middle of the widget. For a grid, pass its viewport, because item views take their
  // mouse events there.
  static void doubleClick(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  // Gives the failure messages a readable name, also when nothing has the focus.
  std::string focusName() const { return focus() ? focus()->objectName().toStdString() : "(none)"; }

  TForm29* form = nullptr;
};

TEST_P(HeaderKeys, ADoubleClickOnTheSaleTypeGivesItsConfirmationVariant) {
  const struct {
    const char* code;
    QString after;
  } cases[] = {{"4", QStringLiteral("تاييدي تامين اجتماعي")},
               {"3", QStringLiteral("خدمات نسخ الکترونيک")},
               {"6", QStringLiteral("تاييد مسلح")},
               {"1", sale::kOtc}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    chooseSaleType(c.code);
    // The three code fields are joined into one string after the sale type is chosen, so a single
    // comparison notices a change in any of them.
    const QString codes = form->Edit249->text() + form->Edit63->text() + form->Edit251->text();
    // Only the shown name may change. "4" turns into its confirmation variant, while "1" has none
    // and keeps its name.
    doubleClick(form->Edit47);
    EXPECT_EQ(form->Edit47->text(), c.after);
    EXPECT_EQ(form->Edit249->text() + form->Edit63->text() + form->Edit251->text(), codes) << "the codes stay";
  }
}

TEST_P(HeaderKeys, TickingAnOptionRunsTheSaleTypesRulesAgainAndKeepsTheBooklet) {
  chooseSaleType("3");
  ASSERT_EQ(focus(), form->MaskEdit18) << focusName();
  // Filled in before the option is ticked, so that the check further down can tell whether running
  // the rules again wiped the booklet.
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  // "انتخاب نام بيمار": leaving the name for any field ends in the first name.
  form->CheckBox1->click();
  // Running the rules again puts the focus back on the sale type, and the next move away from it
  // shows where the rules now lead.
  EXPECT_EQ(focus(), form->Edit47) << focusName();
  // The page number is asked for, but the rules send the focus on to the first name; the target is
  // chosen to differ from the expected field.
  form->MaskEdit19->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(focus(), form->Edit9) << focusName();
  EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("0012345679"));
  // Cleared again: the serial number is next.
  form->CheckBox1->click();
  // The same move as before with another target: the option is off now, so the focus ends in the
  // serial number.
  form->Edit54->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(focus(), form->MaskEdit18) << focusName();
  // The cosmetics option of a sale without prescription: its rules end in the search.
  chooseSaleType("1");
  form->CheckBox4->click();
  form->Edit9->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(focus(), form->Edit2) << focusName();
}

TEST_P(HeaderKeys, ThreePharmaciesNameThePatientFirst) {
  const struct {
    const char* code;
    bool namesFirst;
    QWidget* otherwise;
  } cases[] = {{"2", true, form->Edit2}, {"5", true, form->MaskEdit18}, {"3", false, form->MaskEdit18}};
  for (const QString& title : {kNamesFirstTitle, QStringLiteral("داروخانه نمونه")}) {
    // Set after the screen has been opened, so the title has to be read when a sale type is chosen
    // and not just once at the start.
    common::Session().pharmacyName = title;
    for (const auto& c : cases) {
      SCOPED_TRACE(title.toStdString() + " " + c.code);
      chooseSaleType(c.code);
      // Both conditions must hold. Code "2" ends in Edit9 under the names-first title but in Edit2
      // under the other, and code "3" ends in MaskEdit18 under both.
      QWidget* expected = title == kNamesFirstTitle && c.namesFirst ? form->Edit9 : c.otherwise;
      EXPECT_EQ(focus(), expected) << focusName();
    }
  }
  // For "نسخه آزاد" their family name's Enter goes to the physician.
  common::Session().pharmacyName = kNamesFirstTitle;
  chooseSaleType("2");
  form->Edit54->setFocus();
  press(form->Edit54, Qt::Key_Return);
  EXPECT_EQ(focus(), form->MaskEdit20) << focusName();
}

TEST_P(HeaderKeys, EnterInTheSerialNumber) {
  const QString longSerial = QStringLiteral("001234567900000007");  // its page number: "07"
  const struct {
    const char* code;
    bool insuranceControl;  // CheckBox2
    QString serial;
    // A pointer to member, resolved against the form when the row is checked, as are the fields in
    // the Persian digit test.
    QLineEdit* TForm29::*next;
    const char* page;
  } cases[] = {
      {"3", true, QStringLiteral("0012345679"), &TForm29::MaskEdit19, ""},
      {"3", false, QStringLiteral("0012345679"), &TForm29::MaskEdit19, ""},
      {"3", false, QString(), &TForm29::MaskEdit19, ""},
      {"3", true, longSerial, &TForm29::MaskEdit19, "07"},
      {"3", false, longSerial, &TForm29::Edit2, "07"},
      {"4", false, longSerial, &TForm29::MaskEdit19, "07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.insuranceControl ? " control " : " free ") + c.serial.toStdString());
    // Closes the panels left open by the row before, so that Panel3 being enabled at the end is
    // this row's own result.
    ASSERT_TRUE(form->pressKey(Qt::Key_Insert));  // a new prescription: the line panels closed
    chooseSaleType(c.code);
    // Set after the sale type is chosen, so the row's value is the one in force at Enter.
    // setChecked does not emit clicked, so a handler on that signal does not run.
    form->CheckBox2->setChecked(c.insuranceControl);
    form->MaskEdit18->setFocus();
    form->MaskEdit18->setText(c.serial);
    press(form->MaskEdit18, Qt::Key_Return);
    // The page number is skipped in one case only: code "3", the control off and a long serial
    // that already holds the page. The same serial with the control on, or with code "4", still
    // stops at the page number.
    EXPECT_EQ(focus(), form->*c.next) << focusName();
    // The page is the last two characters of the 18-character serial, "07" with its leading zero
    // kept; the 10-character serial and the empty one give no page.
    EXPECT_EQ(form->MaskEdit19->text(), QLatin1String(c.page));
    EXPECT_EQ(form->Panel3->isEnabled(), !c.insuranceControl) << "the line panels open without the control";
  }
}

TEST_P(HeaderKeys, ArrowsAndEscMoveBetweenTheBookletAndTheDates) {
  chooseSaleType("3");
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  // Left runs through one date as ComboBox4, 3, 2, goes on to ComboBox5 and stops there; the other
  // date runs 7, 6, 5. Right leaves a date from its far end: ComboBox4 goes back to the page
  // number and ComboBox7 to ComboBox2.
  const struct {
    QWidget* from;
    int key;
    QWidget* to;
  } cases[] = {
      {form->MaskEdit19, Qt::Key_Right, form->MaskEdit18}, {form->MaskEdit19, Qt::Key_Escape, form->MaskEdit18},
      {form->ComboBox2, Qt::Key_Left, form->ComboBox5},    {form->ComboBox3, Qt::Key_Left, form->ComboBox2},
      {form->ComboBox4, Qt::Key_Left, form->ComboBox3},    {form->ComboBox4, Qt::Key_Right, form->MaskEdit19},
      {form->ComboBox5, Qt::Key_Left, form->ComboBox5},    {form->ComboBox6, Qt::Key_Left, form->ComboBox5},
      {form->ComboBox7, Qt::Key_Left, form->ComboBox6},    {form->ComboBox7, Qt::Key_Right, form->ComboBox2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from->objectName().toStdString() + " " + std::to_string(c.key));
    c.from->setFocus();
    QApplication::processEvents();
    // Makes sure the starting field kept the focus; had a rule moved it on, the arrow would be
    // tested from the wrong place.
    ASSERT_EQ(focus(), c.from) << focusName();
    press(c.from, c.key);
    EXPECT_EQ(focus(), c.to) << focusName();
  }
  // Releasing the up arrow in the serial number goes back to the first name.
  form->MaskEdit18->setFocus();
  // No press is sent before it, so the move has to come from the release itself.
  release(form->MaskEdit18, Qt::Key_Up);
  EXPECT_EQ(focus(), form->Edit9) << focusName();
}

TEST_P(HeaderKeys, TheNameSearchTakesTheMatchPickedNotTheFirst) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"111", "", QStringLiteral("دکتر احمد رضايي"), "8"}).saved());
  ASSERT_TRUE(AddPhysician(conn(), {"222", "", QStringLiteral("دکتر احمد کريمي"), "8"}).saved());
  // Both ways of picking run against the same two physicians. The number is cleared at the start
  // of each round, so the second cannot pass on what the first left behind.
  for (const bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick ? "double click" : "Enter");
    chooseSaleType("3");
    form->MaskEdit20->clear();
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    form->MaskEdit19->setText(QStringLiteral("3"));
    form->Button49->click();
    EXPECT_EQ(focus(), form->Edit216) << focusName();
    // The text begins both names, so two physicians match and "111" is filled in before anything
    // is picked.
    form->Edit216->setText(QStringLiteral("دکتر احمد"));
    EXPECT_EQ(form->MaskEdit20->text(), "111") << "the first match stands until another is picked";
    press(form->Edit216, Qt::Key_Down);
    ASSERT_EQ(focus(), form->DBGrid10) << focusName();
    // The list keeps every match.
    ASSERT_EQ(form->DBGrid10->model()->rowCount(), 2);
    // The first Down moved from the search into the list; this one leads to the second physician,
    // so the pick must replace "111" with "222".
    press(form->DBGrid10, Qt::Key_Down);
    if (byDoubleClick) doubleClick(form->DBGrid10->viewport());
    else press(form->DBGrid10, Qt::Key_Return);
    EXPECT_EQ(form->MaskEdit20->text(), "222");
    EXPECT_EQ(form->Edit43->text(), QStringLiteral("دکتر احمد کريمي"));
    EXPECT_FALSE(form->Panel14->isVisible());
    EXPECT_FALSE(form->DBGrid10->isVisible());
    // A pick closes the search panel and the list and returns to the council number, ready to be
    // confirmed.
    EXPECT_EQ(focus(), form->MaskEdit20) << focusName();
  }
}

TEST_P(HeaderKeys, LeavingTheNameListShowsItsCurrentPhysicianAndWaitsInTheSearch) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"111", "", QStringLiteral("دکتر احمد رضايي"), "8"}).saved());
  ASSERT_TRUE(AddPhysician(conn(), {"222", "", QStringLiteral("دکتر احمد کريمي"), "8"}).saved());
  chooseSaleType("3");
  form->Button49->click();
  form->Edit216->setText(QStringLiteral("دکتر احمد"));
  press(form->Edit216, Qt::Key_Down);
  press(form->DBGrid10, Qt::Key_Down);
  // The focus is not allowed to leave: it returns to the search, whose typed beginning is replaced
  // by the full name of the physician current in the list.
  form->MaskEdit19->setFocus();  // the list left without a pick
  QApplication::processEvents();
  EXPECT_EQ(focus(), form->Edit216) << focusName();
  EXPECT_EQ(form->Edit216->text(), QStringLiteral("دکتر احمد کريمي"));
  EXPECT_EQ(form->MaskEdit20->text(), "222");
  EXPECT_TRUE(form->DBGrid10->isVisible()) << "the search stays open";
  // Enter in the search closes it on that physician.
  press(form->Edit216, Qt::Key_Return);
  EXPECT_FALSE(form->Panel14->isVisible());
  EXPECT_EQ(form->Edit43->text(), QStringLiteral("دکتر احمد کريمي"));
}

TEST_P(HeaderKeys, ThePhysiciansQuickCode) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  db::InsertRow(conn(), "CNEZAG", {{"TakhassosCode", "8"}, {"GrpDesc", QStringLiteral("عمومي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  chooseSaleType("2");
  form->MaskEdit21->setFocus();
  // The code is typed one key at a time, as its two digits "0" and "1" are both needed to find
  // physician 12345.
  press(form->MaskEdit21, Qt::Key_0, "0");
  press(form->MaskEdit21, Qt::Key_1, "1");
  EXPECT_EQ(form->MaskEdit20->text(), "12345");
  EXPECT_EQ(form->Edit43->text(), QStringLiteral("دکتر يک"));
  EXPECT_EQ(form->MaskEdit21->text(), "01") << "the code stays beside the number it found";
  // Enter confirms the physician: the goods open and the search is next.
  press(form->MaskEdit21, Qt::Key_Return);
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->Panel3->isEnabled());
  EXPECT_EQ(focus(), form->Edit2) << focusName();
  EXPECT_EQ(form->Edit244->text(), "12345") << "kept for the next prescription";
  // A code no physician has empties the number and the physician shown.
  form->MaskEdit21->setFocus();
  // Set as text and not typed, which shows that the lookup follows the field's content. Number,
  // name and the two fields beside them are emptied, so the earlier physician cannot stay on the
  // prescription by mistake.
  form->MaskEdit21->setText("99");
  for (QLineEdit* e : {form->MaskEdit20, form->Edit43, form->Edit44, form->Edit45})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  // A key typed in the council number takes the quick code away.
  form->MaskEdit20->setFocus();
  // The council number and the quick code are two ways to name one physician, so typing in one
  // drops the other.
  press(form->MaskEdit20, Qt::Key_1, "1");
  EXPECT_TRUE(form->MaskEdit21->text().isEmpty());
}

TEST_P(HeaderKeys, TheQuickCodeHoldsTheGoodsUntilThePhysicianIsSettled) {
  chooseSaleType("2");
  ASSERT_TRUE(form->Panel1->isEnabled());
  // Opened by hand so that finding it closed afterwards proves a change; Panel1 is checked to be
  // open for the same reason.
  form->Panel4->setEnabled(true);
  // Entering the field is enough to close the three panels; no code has been typed yet.
  form->MaskEdit21->setFocus();
  QApplication::processEvents();
  for (QWidget* p : {form->Panel1, form->Panel3, form->Panel4})
    EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
}

TEST_P(HeaderKeys, ThePrescriptionImagesShowOnlyWithDigitalPrescriptions) {
  // Without the main window's digital prescriptions the toggle and the panel stay away.
  form->hide();
  // The toggle and the panel are checked after the screen is hidden and shown again, here without
  // a main window and below with one.
  form->show();
  EXPECT_FALSE(form->Button115->isVisible());
  EXPECT_FALSE(form->Panel62->isVisible());

  QWidget main;
  auto* digital = new QPushButton(QStringLiteral("نسخه ديجيتال"), &main);
  // The screen is given nothing but the main window, so the object name is what identifies the
  // button there.
  digital->setObjectName(QStringLiteral("Button21"));
  common::SetMainWindow(&main);
  // Takes the main window back when the test ends, also when an ASSERT leaves it early. It is
  // declared after main and therefore destroyed first, so the global pointer does not outlive the
  // widget.
  struct Restore {
    ~Restore() { common::SetMainWindow(nullptr); }
  } restore;
  form->hide();
  form->show();
  EXPECT_TRUE(form->Button115->isVisible());
  EXPECT_TRUE(form->Panel62->isVisible());
  chooseSaleType("1");  // the toolbar opens
  // One picture at a time.
  const std::pair<QRadioButton*, QLabel*> pictures[] = {
      {form->RadioButton16, form->Image3}, {form->RadioButton17, form->Image4}, {form->RadioButton15, form->Image2}};
  for (const auto& [radio, image] : pictures) {
    radio->click();
    // Checks all three pictures after each click: with Image3 chosen, Image2 and Image4 must be
    // hidden, not just Image3 shown.
    for (QLabel* l : {form->Image2, form->Image3, form->Image4})
      EXPECT_EQ(l->isVisible(), l == image) << radio->objectName().toStdString() << " " << l->objectName().toStdString();
  }
  // "NOS" hides and shows the panel.
  form->Button115->click();
  EXPECT_FALSE(form->Panel62->isVisible());
  form->Button115->click();
  EXPECT_TRUE(form->Panel62->isVisible());
  // A new prescription takes the last one's pictures away.
  QPixmap page(4, 4);
  // Any picture that is not null will do; it has to be there first for the check after the new
  // prescription to mean something.
  page.fill(Qt::white);
  form->Image2->setPixmap(page);
  form->Button22->click();
  EXPECT_TRUE(form->Image2->pixmap().isNull());
}

TEST_P(HeaderKeys, TheInsurersScreensOpenWhenTheProgramHasThem) {
  chooseSaleType("1");  // the toolbar opens
  // Neither window is in the program: the buttons leave the screen as it is.
  form->Button116->click();
  EXPECT_TRUE(form->isEnabled());
  // The shortcut is passed as modifier and key in one int. It counts as handled even though there
  // is no window to open.
  EXPECT_TRUE(form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_W)));

  // Plain top-level widgets that are never handed to the screen: giving them their object names is
  // enough for it to find them.
  QWidget xml, insurer;
  xml.setObjectName(QStringLiteral("Form115"));
  insurer.setObjectName(QStringLiteral("Form131"));
  form->Button116->click();
  EXPECT_TRUE(xml.isVisible());
  EXPECT_FALSE(form->isEnabled()) << "the screen waits for the XML window";
  // The screen was disabled when the XML window opened, and a bare widget will not enable it
  // again, so the test does this before trying the shortcut.
  form->setEnabled(true);
  EXPECT_TRUE(form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_W)));
  EXPECT_TRUE(insurer.isVisible());
}

TEST_P(HeaderKeys, ASecondCoverageListEntryIsRefusedUntilContinued) {
  common::MessageWindow* w = ShowCoverageListDuplicate(form);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), QStringLiteral("Form81"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد."));
  EXPECT_FALSE(form->isEnabled());
  // The message disabled the screen when it was shown, and its button is what gives the screen
  // back.
  w->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
}

TEST_P(HeaderKeys, DigitsOfAPersianKeyboardAreTakenAsDigits) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"111", "", QStringLiteral("دکتر احمد رضايي"), "8"}).saved());
  // The key code is deliberately unknown, so the digit can be recognised from the event's text
  // alone, as with a keyboard that sends Persian characters.
  const auto type = [](QWidget* w, const QString& text) {
    for (const QChar c : text) press(w, Qt::Key_unknown, QString(c));
  };
  // The sale type's quick code: social security, whose serial is a national code.
  form->Edit214->setFocus();
  type(form->Edit214, QStringLiteral("۴"));
  // The field holds the ASCII digit and not the typed one, so the quick code matches the sale
  // type's code at Enter.
  EXPECT_EQ(form->Edit214->text(), "4");
  press(form->Edit214, Qt::Key_Return);
  ASSERT_EQ(form->Edit47->text(), sale::kSocialSecurityOrdinary);
  ASSERT_EQ(focus(), form->MaskEdit18) << focusName();
  // A right national code in Persian digits is no wrong national code.
  type(form->MaskEdit18, QStringLiteral("۰۰۱۲۳۴۵۶۷۹"));
  EXPECT_EQ(form->MaskEdit18->text(), "0012345679");
  press(form->MaskEdit18, Qt::Key_Return);
  // A hidden message window may exist without harm; what must not happen is that one is visible.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<common::MessageWindow*>(w) && w->isVisible()) << "no warning";
  EXPECT_EQ(focus(), form->MaskEdit19) << focusName();
  const struct {
    QLineEdit* TForm29::*field;
    // The last row mixes both scripts in one number: "۱١۱" must still become "111".
    QString typed;  // Persian and Arabic-Indic digits
    const char* taken;
  } cases[] = {{&TForm29::MaskEdit19, QStringLiteral("٣"), "3"},
               {&TForm29::Edit48, QStringLiteral("۱۸"), "18"},
               {&TForm29::MaskEdit20, QStringLiteral("۱١۱"), "111"}};
  for (const auto& c : cases) {
    QLineEdit* field = form->*c.field;
    SCOPED_TRACE(field->objectName().toStdString());
    field->setFocus();
    // Emptied first, because typed characters are added to what the field already holds.
    field->clear();
    type(field, c.typed);
    EXPECT_EQ(field->text(), QLatin1String(c.taken));
  }
  EXPECT_EQ(form->Edit43->text(), QStringLiteral("دکتر احمد رضايي")) << "the council number finds its physician";
  form->ComboBox4->setFocus();
  // An editable combo box passes typed keys to its own line edit, so it is emptied and read back
  // as text rather than by a list index.
  form->ComboBox4->setEditText(QString());
  type(form->ComboBox4, QStringLiteral("۷"));
  EXPECT_EQ(form->ComboBox4->currentText(), "7");
}

// Runs the tests above once for each database backend, with the backend in the test's name;
// without an instantiation the parameterized tests would not run.
INSTANTIATE_TEST_SUITE_P(Backends, HeaderKeys, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
