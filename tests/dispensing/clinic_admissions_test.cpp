// The clinic's admissions on the dispensing screen: an admission taken into the header
// with its scanned pages, the searches of the list, and the drugs' hand-over mark on the
// fee rows, as the dispenser drives them with the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTemporaryDir>

#include "app/core/app_schema.h"
#include "clinic/core/receipts.h"
#include "clinic/core/schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/tables.h"
#include "dispensing/core/clinic_admissions.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace {

// Sale type and admission both store the insurer in a column named NOF. The take-over tests need
// the two strings equal character for character, so both rows are built from this one constant.
const QString kOilCompany = QStringLiteral("شرکت نفت");

// Fixture for two kinds of test. Some call the core functions straight on the database and leave
// `form` null; the others call openScreen first and then drive the real form with focus changes
// and key events. Admissions and fee rows are inserted directly into the tables, and scanned pages
// are written as files into a temporary folder that belongs to the single test.
class ClinicAdmissions : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 clinic::ClinicMigrations()});
  }
  // The session is global to the process, so user, operator and options are set again for every
  // test; otherwise options changed by one test would reach the next.
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or a fatal failure in the base set-up returns only from the base method. Without this
    // check the inserts below would run on a connection that may not be there.
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    // The two known insurers. The code is what a dispenser types as the quick code: 3 chooses
    // kOilCompany in enterSerialNumber. Both carry form code 103, which the tests expect back in
    // the header. An insurer name outside this list stands for one without a sale type.
    for (const auto& [name, code] : {std::pair{kOilCompany, 3}, std::pair{QStringLiteral("OTC"), 1}})
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"},
                                       {"CODBET", "103"}, {"NUMEB", "9"}, {"CODAKH", code}});
    ASSERT_TRUE(images.isValid());
  }
  // The global main window pointer is cleared before the widget behind it is destroyed, so nothing
  // can reach a dead window. The dispensing windows go only if openScreen made them. Message
  // windows are top-level widgets of their own and would otherwise be counted by messagesShown in
  // a later test.
  void TearDown() override {
    common::SetMainWindow(nullptr);
    main.reset();
    if (form) DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }

  // The screen in clinic mode: the main window's sales link shown and its image folder set.
  void openScreen() {
    // The test never shows this window. Its button merely is not hidden explicitly, and that is
    // the state TheListStaysAwayOutsideClinicModeOrWithDirectAdmissionOff changes with hide(). The
    // object names must stay as they are, since the widgets are given to the screen only through
    // the main window.
    main = std::make_unique<QWidget>();
    auto* link = new QPushButton(QStringLiteral("لينك داروخانه باپذيرش"), main.get());
    link->setObjectName(QStringLiteral("Button16"));
    auto* folder = new QLineEdit(main.get());
    folder->setObjectName(QStringLiteral("Edit31"));
    folder->setText(prefix());
    common::SetMainWindow(main.get());
    CreateDispensingWindows(conn_.get());
    form = Form29;
    // The size is fixed before the screen opens because later tests measure against it: the scan
    // and the panels have to fit into 1366 by 768.
    form->resize(1366, 768);
    OpenDispensingScreen();
    // Qt reports a focus widget only for the active window, so the focusWidget checks would fail
    // without this.
    QApplication::setActiveWindow(form);
  }

  // The slash at the end belongs to the prefix, because the file name is appended directly:
  // prefix, then 12, then B, then .JPG.
  QString prefix() const { return images.path() + QLatin1Char('/'); }

  // Returns the new PRIMAR. With no day given, the row takes the day shown in Edit12, so that it
  // falls among the admissions the screen lists. That works only after openScreen; before it the
  // day would be stored empty, which is why the tests without a screen pass one.
  qint64 admit(const QString& insurer, qint64 queue, const QString& booklet, const QString& code = QStringLiteral("102"),
               const QString& day = QString()) {
    return db::InsertRow(conn(), "PPDARMANGAH",
                         {{"NUMBERPZ", queue}, {"NUMBARDAFTAR", booklet}, {"NAMEBEMAR", QStringLiteral("فاطمه")},
                          {"NAMEBEMARB", QStringLiteral("کريمي")}, {"NOF", insurer}, {"NAMEPZ", QStringLiteral("علي")},
                          {"NAMEPZB", QStringLiteral("رضايي")}, {"SHIFT", QStringLiteral("14")},
                          {"NAMECO", QStringLiteral("شرکت پالايش نفت")}, {"pasword", code},
                          {"grohcar", QStringLiteral("پزشک عمومي")}, {"MABLAGHKOL", 100000},
                          {"TRIKHP", day.isEmpty() && form ? form->Edit12->text() : day}},
                         "PRIMAR")
        .toLongLong();
  }
  // `received` is a QVariant so that a null can be stored as well as a mark. Returns the row's
  // PRIM, the key that marking works on.
  qint64 feeRow(qint64 admission, const QVariant& received) {
    return db::InsertRow(conn(), "PDARMANGAH",
                         {{"PRIMAR", admission}, {"KIND", "A"}, {"MABLAG", 100000}, {"SHOMAR", admission},
                          {"DARYAFT", received}},
                         "PRIM")
        .toLongLong();
  }
  // Reads the column afresh from the database, so a test sees what was really written and not what
  // the list on the screen holds. A null comes back as an empty string.
  QString handOverMark(qint64 row) {
    return conn().scalar("SELECT \"TAVIL\" FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?", {row}).toString();
  }
  // Letters A, B and C are the first, second and third page. An unreadable page is plain text
  // under a .JPG name: the file exists but cannot be decoded, which is a different case from a
  // missing file. An ASSERT here ends only this helper, not the calling test.
  void writePage(qint64 admission, char letter, bool readable = true, QSize size = QSize(40, 60)) {
    const QString path = prefix() + QString::number(admission) + QLatin1Char(letter) + QStringLiteral(".JPG");
    if (readable) {
      QImage page(size, QImage::Format_RGB32);
      page.fill(Qt::white);
      ASSERT_TRUE(page.save(path, "JPEG"));
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("not a picture at all");
    }
  }
  // A key pressed and let go, as a check box or a radio button needs it.
  static void tap(QWidget* w, int key) {
    // Space toggles a Qt button on release, not on press, so both events are sent. The focus is
    // moved first, as it would be for an operator, which also lets the screen react to the change
    // of focus.
    w->setFocus();
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
  }
  // Sends the press alone, which is enough for the line edits and the grid. It does not move the
  // focus, so a test that depends on focus has to set it beforehand.
  static void press(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // The insured sale type by its quick code: Enter hands the focus to the serial number.
  void enterSerialNumber() {
    form->Edit214->setFocus();
    form->Edit214->setText(QStringLiteral("3"));
    press(form->Edit214, Qt::Key_Return);
    QApplication::processEvents();
  }
  // Entering the serial number opens the day's admissions; the admission with this key
  // becomes the current one.
  void listAndSelect(qint64 admission, bool chooseSaleType = true) {
    // Entering MaskEdit18 is what opens the list. Without the quick code the focus goes to Edit9
    // first, because setting the focus on a widget that already has it sends no event and the list
    // would stay closed.
    if (chooseSaleType) {
      enterSerialNumber();
    } else {
      form->Edit9->setFocus();
      form->MaskEdit18->setFocus();
      QApplication::processEvents();
    }
    ASSERT_TRUE(form->Panel52->isVisible());
    // moveTo answers false past the last row, which ends the loop. On a match the method returns
    // at once and leaves the query standing on that row; this position is the selection that the
    // following keys act on.
    for (int row = 0; form->ADOQuery55->moveTo(row); ++row)
      if (form->ADOQuery55->value("PRIMAR").toLongLong() == admission) return;
    FAIL() << "admission not listed";
  }
  // Counts only visible message windows, so a closed one that still exists does not spoil a later
  // count.
  static int messagesShown() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w) && w->isVisible()) ++n;
    return n;
  }

  QTemporaryDir images;
  std::unique_ptr<QWidget> main;
  // Not owned: it is the global Form29, taken over in openScreen and released through
  // DestroyDispensingWindows. Null means that no screen was opened, and both admit and TearDown
  // depend on that.
  TForm29* form = nullptr;
};

TEST_P(ClinicAdmissions, TheTakeOverCarriesWhatTheHeaderNeedsOrRefusesNamingTheInsurer) {
  // The physician's code is carried only for the insured case: a dash counts as no code, and OTC
  // drops even a real 102. An unknown insurer is refused, and then only the message is checked,
  // since the other fields have no expected value.
  const struct {
    QString insurer, code;
    bool refused;
    QString physicianCode;
  } cases[] = {{kOilCompany, QStringLiteral("102"), false, QStringLiteral("102")},
               {kOilCompany, QStringLiteral("-"), false, QString()},
               {QStringLiteral("OTC"), QStringLiteral("102"), false, QString()},
               {QStringLiteral("بيمه ناشناخته"), QStringLiteral("102"), true, QString()}};
  int queue = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.insurer.toStdString() + " " + c.code.toStdString());
    const qint64 key = admit(c.insurer, ++queue, QStringLiteral("4455"), c.code, QStringLiteral("1402/01/20"));
    const dispensing::AdmissionTakeOver t = dispensing::TakeOverAdmission(conn(), key);
    EXPECT_EQ(t.refused, c.refused);
    EXPECT_EQ(t.physicianCode, c.physicianCode);
    if (c.refused) {
      EXPECT_TRUE(t.message.contains(c.insurer));
      continue;
    }
    EXPECT_EQ(t.saleType.name, c.insurer);
    EXPECT_EQ(t.saleType.formCode, QStringLiteral("103"));
    EXPECT_EQ(t.booklet, QStringLiteral("4455"));
    EXPECT_EQ(t.shift, QStringLiteral("14"));
  }
}

TEST_P(ClinicAdmissions, MissingAndUnreadablePagesAreNotCounted) {
  const qint64 key = admit(kOilCompany, 1, "1", "102", "1402/01/20");
  EXPECT_EQ(dispensing::LoadAdmissionPages(prefix(), key).count, 0);
  // Only the second page exists, so the count is 1 while the picture sits at index 1. The count is
  // the number of readable pages, not the index of the last one.
  writePage(key, 'B');
  dispensing::AdmissionPages p = dispensing::LoadAdmissionPages(prefix(), key);
  EXPECT_EQ(p.count, 1);
  EXPECT_TRUE(p.pages[0].isNull());
  EXPECT_FALSE(p.pages[1].isNull());
  writePage(key, 'A', false);
  writePage(key, 'C');
  p = dispensing::LoadAdmissionPages(prefix(), key);
  EXPECT_EQ(p.count, 2) << "the unreadable first page shows as missing";
  EXPECT_TRUE(p.pages[0].isNull());
}

// Pages are read for the screen: a scan larger than it comes shrunk to fit, in its own
// proportions; a smaller one as it is.
TEST_P(ClinicAdmissions, APageIsReadNoLargerThanTheScreen) {
  const qint64 key = admit(kOilCompany, 1, "1", "102", "1402/01/20");
  // Height is the tighter limit here: 1754 shrinks to 768, and the width follows as 768 * 1240 /
  // 1754, which is 542 in whole numbers. The tolerance of 1 covers rounding, as the exact value is
  // about 542.9.
  writePage(key, 'A', true, QSize(1240, 1754));
  writePage(key, 'B', true, QSize(300, 200));
  writePage(key, 'C', false);
  const dispensing::AdmissionPages p = dispensing::LoadAdmissionPages(prefix(), key, QSize(1366, 768));
  EXPECT_EQ(p.count, 2);
  EXPECT_LE(p.pages[0].height(), 768);
  EXPECT_NEAR(p.pages[0].width(), 768 * 1240 / 1754, 1);
  EXPECT_EQ(p.pages[1].size(), QSize(300, 200));
  EXPECT_TRUE(p.pages[2].isNull());
}

TEST_P(ClinicAdmissions, TheHandOverMarkNeedsTheAmountReceivedAtTheMomentOfMarking) {
  const qint64 admission = admit(kOilCompany, 1, "1", "102", "1402/01/20");
  const qint64 received = feeRow(admission, clinic::kReceivedMark);
  // A null that still has the string type, so the value is bound as a missing text and not as an
  // untyped one.
  const qint64 unreceived = feeRow(admission, QVariant(QMetaType(QMetaType::QString)));
  using dispensing::HandOverStatus;
  EXPECT_EQ(dispensing::MarkDrugsHandedOver(conn(), received, true), HandOverStatus::kMarked);
  EXPECT_EQ(handOverMark(received), clinic::kDeliveredMark);
  EXPECT_EQ(dispensing::MarkDrugsHandedOver(conn(), unreceived, true), HandOverStatus::kNotReceived);
  EXPECT_EQ(handOverMark(unreceived), clinic::kNoMark);
  // A key 100 above the last inserted row belongs to no fee row, which has to be told apart from a
  // row that is merely unpaid.
  EXPECT_EQ(dispensing::MarkDrugsHandedOver(conn(), unreceived + 100, true), HandOverStatus::kGone);
  // Taking the mark back is always allowed.
  EXPECT_EQ(dispensing::MarkDrugsHandedOver(conn(), received, false), HandOverStatus::kMarked);
  // The status is kMarked in both directions, so only the column shows that the mark was removed.
  EXPECT_EQ(handOverMark(received), clinic::kNoMark);
}

TEST_P(ClinicAdmissions, EnterOnAnAdmissionFillsTheHeaderAndShowsItsPages) {
  openScreen();
  // Admitted after openScreen so that the row gets the screen's day. The second admission proves
  // that Enter takes the selected row and not just the only one.
  const qint64 key = admit(kOilCompany, 1, QStringLiteral("7788"));
  admit(kOilCompany, 2, QStringLiteral("9900"));
  writePage(key, 'B');
  writePage(key, 'C', false);
  listAndSelect(key);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit275);
  EXPECT_EQ(form->ADOQuery55->recordCount(), 2);
  press(form->DBGrid11, Qt::Key_Return);

  EXPECT_EQ(form->Edit47->text(), kOilCompany);
  EXPECT_EQ(form->Edit249->text(), QStringLiteral("103"));
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("فاطمه"));
  EXPECT_EQ(form->Edit54->text(), QStringLiteral("کريمي"));
  EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("7788"));
  EXPECT_EQ(form->MaskEdit21->text(), QStringLiteral("102"));
  EXPECT_TRUE(form->CheckBox9->isChecked());
  EXPECT_EQ(form->Edit274->text(), QString::number(key));
  EXPECT_EQ(form->Edit312->text(), QStringLiteral("14"));
  EXPECT_TRUE(form->Edit268->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit19) << "the page number comes next";
  EXPECT_FALSE(form->Panel52->isVisible()) << "the panel hides as the focus leaves it";
  // Image2, Image3 and Image4 show pages A, B and C. A is missing and C is unreadable, so one page
  // is counted and only Image3 has a picture.
  EXPECT_EQ(form->Edit332->text(), QStringLiteral("1"));
  EXPECT_TRUE(form->Panel62->isVisible());
  EXPECT_TRUE(form->Image2->pixmap().isNull());
  EXPECT_FALSE(form->Image3->pixmap().isNull());
  EXPECT_TRUE(form->Image4->pixmap().isNull());
}

TEST_P(ClinicAdmissions, AnInsurerWithoutSaleTypeIsToldAndTheHeaderStays) {
  openScreen();
  const qint64 key = admit(QStringLiteral("بيمه ناشناخته"), 1, QStringLiteral("7788"));
  // An insured sale type already chosen and a name typed.
  form->Edit214->setFocus();
  form->Edit214->setText(QStringLiteral("3"));
  press(form->Edit214, Qt::Key_Return);
  ASSERT_EQ(form->Edit47->text(), kOilCompany);
  form->Edit9->setText(QStringLiteral("مريم"));
  // The sale type is not chosen again, so the header still holds exactly what was entered above
  // when the refused take-over runs. Name, sale type and form code must survive it, and neither
  // the booklet number nor the admission key may be filled in.
  listAndSelect(key, false);
  press(form->DBGrid11, Qt::Key_Return);
  EXPECT_EQ(messagesShown(), 1);
  EXPECT_EQ(form->Edit47->text(), kOilCompany);
  EXPECT_EQ(form->Edit249->text(), QStringLiteral("103"));
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("مريم"));
  EXPECT_TRUE(form->MaskEdit18->text().isEmpty());
  EXPECT_TRUE(form->Edit274->text().isEmpty());
}

TEST_P(ClinicAdmissions, TheSearchesFindTheDaysAdmissionsByBoundNumbers) {
  openScreen();
  const qint64 first = admit(kOilCompany, 5, QStringLiteral("12'34"));
  admit(kOilCompany, 6, QStringLiteral("1234"));
  // Inserted directly because admit always writes the same physician. It shares queue number 5
  // with the first admission, so a search for 5 must find two rows; the one from 1300/01/01 has
  // that number too but is left out by its day.
  db::InsertRow(conn(), "PPDARMANGAH",
                {{"NUMBERPZ", 5}, {"NUMBARDAFTAR", "5566"}, {"NOF", kOilCompany}, {"NAMEPZ", QStringLiteral("حسن")},
                 {"NAMEPZB", QStringLiteral("موسوي")}, {"TRIKHP", form->Edit12->text()}},
                "PRIMAR");
  admit(kOilCompany, 5, QStringLiteral("12'34"), "102", QStringLiteral("1300/01/01"));  // another day
  listAndSelect(first);
  // A quote is ordinary data in a booklet number, so 12'34 has to find its row. The texts with OR
  // would match many rows if they were pasted into the statement; bound as values they match none.
  // A number that finds nothing stays in the field.
  const struct {
    QLineEdit* field;
    QString typed;
    int found;
  } cases[] = {{form->Edit275, QStringLiteral("5"), 2},
               {form->Edit275, QStringLiteral("5' OR '1'='1"), 0},
               {form->Edit308, QStringLiteral("12'34"), 1},
               {form->Edit308, QStringLiteral("1234' OR '1'='1"), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    form->Panel52->show();
    c.field->setFocus();
    c.field->setText(c.typed);
    press(c.field, Qt::Key_Return);
    EXPECT_EQ(form->ADOQuery55->recordCount(), c.found);
    EXPECT_EQ(c.field->text().isEmpty(), c.found > 0) << "a found number is emptied";
    EXPECT_EQ(QApplication::focusWidget(), form->DBGrid11);
  }
}

TEST_P(ClinicAdmissions, F1MarksOnlyAReceivedRowEvenWhenAnotherStationTakesTheReceiptBack) {
  openScreen();
  const qint64 admission = admit(kOilCompany, 1, QStringLiteral("7788"));
  const qint64 row = feeRow(admission, clinic::kReceivedMark);
  listAndSelect(admission);
  form->DBGrid11->setFocus();
  ASSERT_EQ(form->ADOQuery56->value("DARYAFT").toString(), clinic::kReceivedMark);

  // The cashier takes the receipt back on another workstation after the row was read.
  auto other = testdb_->connect();
  // The list still shows the row as received, since nothing has been read again. F1 must therefore
  // be decided by the database at the moment of writing, not by the value on the screen.
  ASSERT_TRUE(clinic::MarkReceived(*other, row, false));
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(handOverMark(row), clinic::kNoMark);
  EXPECT_EQ(messagesShown(), 1) << "nothing marked is told";
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<common::MessageWindow*>(w)) w->close();

  ASSERT_TRUE(clinic::MarkReceived(*other, row, true));
  // The panel hides when the focus leaves it, so it is shown and given the focus again before the
  // next key.
  form->Panel52->show();
  form->DBGrid11->setFocus();
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(handOverMark(row), clinic::kDeliveredMark);
  EXPECT_EQ(form->ADOQuery56->value("TAVIL").toString(), clinic::kDeliveredMark) << "the list shows the mark";
  form->pressKey(Qt::Key_F4);
  EXPECT_EQ(handOverMark(row), clinic::kNoMark);
}

// The mark goes to the row the operator is on, and the list stays on that row afterwards,
// so that the next key marks the same row and not the first one.
TEST_P(ClinicAdmissions, TheMarkedRowStaysCurrentAmongSeveralFeeRows) {
  openScreen();
  const qint64 admission = admit(kOilCompany, 1, QStringLiteral("7788"));
  const qint64 first = feeRow(admission, clinic::kReceivedMark);
  const qint64 last = feeRow(admission, clinic::kReceivedMark);
  listAndSelect(admission);
  form->DBGrid11->setFocus();
  ASSERT_EQ(form->ADOQuery56->value("PRIM").toLongLong(), last) << "the list opens on the last fee row";

  // F1, F4 and F1 again, with the position checked after the first two. If reloading the list put
  // it back on its first row, the next key would silently change the other fee row.
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(handOverMark(last), clinic::kDeliveredMark);
  EXPECT_EQ(form->ADOQuery56->value("PRIM").toLongLong(), last);
  form->pressKey(Qt::Key_F4);
  EXPECT_EQ(handOverMark(last), clinic::kNoMark);
  EXPECT_EQ(form->ADOQuery56->value("PRIM").toLongLong(), last);
  form->pressKey(Qt::Key_F1);
  EXPECT_EQ(handOverMark(last), clinic::kDeliveredMark);
  EXPECT_NE(handOverMark(first), clinic::kDeliveredMark) << "the other row is never marked";
}

TEST_P(ClinicAdmissions, TheListStaysAwayOutsideClinicModeOrWithDirectAdmissionOff) {
  openScreen();
  const qint64 key = admit(kOilCompany, 1, QStringLiteral("7788"));
  // The two conditions are tried one at a time: the check box is ticked again before the link is
  // hidden. Each time the focus is first proved to have reached MaskEdit18, so a closed panel
  // cannot be explained by the field never being entered.
  form->CheckBox15->setChecked(false);
  enterSerialNumber();
  ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit18);
  EXPECT_FALSE(form->Panel52->isVisible());
  form->CheckBox15->setChecked(true);
  main->findChild<QWidget*>("Button16")->hide();
  enterSerialNumber();
  ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit18);
  EXPECT_FALSE(form->Panel52->isVisible());
  // Calling the method directly must not get round the mode either.
  form->openAdmissions();
  EXPECT_FALSE(form->Panel52->isVisible());
  (void)key;
}

TEST_P(ClinicAdmissions, ThePreviewFollowsTheCurrentAdmission) {
  openScreen();
  const qint64 withPages = admit(kOilCompany, 1, QStringLiteral("7788"));
  const qint64 without = admit(kOilCompany, 2, QStringLiteral("9900"));
  writePage(withPages, 'A');
  writePage(withPages, 'C');
  listAndSelect(withPages);
  ASSERT_FALSE(form->Panel66->isVisible());
  form->CheckBox32->click();
  ASSERT_TRUE(form->Panel66->isVisible());
  // Pages A and C exist, so the count is 2 although the second picture is empty.
  EXPECT_EQ(form->Edit333->text(), QStringLiteral("2"));
  EXPECT_FALSE(form->Image6->pixmap().isNull());
  EXPECT_TRUE(form->Image7->pixmap().isNull());
  EXPECT_TRUE(form->RadioButton18->isChecked());
  form->RadioButton20->click();
  EXPECT_TRUE(form->Image8->isVisibleTo(form->Panel66));
  EXPECT_FALSE(form->Image6->isVisibleTo(form->Panel66));
  // The prescription images of the digital prescriptions stand beside the physician's
  // pages, not over them.
  form->Button115Click();
  ASSERT_TRUE(form->Panel62->isVisible());
  // Panel66 lies inside another panel, so its position is converted to the form's coordinates
  // before it is compared with Panel62.
  const QRect pages(form->Panel66->mapTo(form, QPoint(0, 0)), form->Panel66->size());
  EXPECT_FALSE(form->Panel62->geometry().intersects(pages));
  EXPECT_TRUE(form->rect().contains(form->Panel62->geometry()));
  form->Button115Click();

  // Another admission: its own pages (none), the first page chosen again.
  for (int row = 0; form->ADOQuery55->moveTo(row); ++row)
    if (form->ADOQuery55->value("PRIMAR").toLongLong() == without) break;
  EXPECT_EQ(form->Edit333->text(), QStringLiteral("0"));
  EXPECT_TRUE(form->Image6->pixmap().isNull());
  // RadioButton20 was chosen for the previous admission, so this shows that the choice goes back
  // to the first page when the current admission changes.
  EXPECT_TRUE(form->RadioButton18->isChecked());
  form->CheckBox32->click();
  EXPECT_FALSE(form->Panel66->isVisible());
}

// "نمايش نسخه پزشک" by the keys on the last admission of the list: the selection stays,
// its two pages are counted and shown, "نسخه سوم" is an empty picture, and a full-size
// scan stays within the panel.  An unreadable page is counted as missing, without a box.
TEST_P(ClinicAdmissions, ThePhysiciansPagesOfTheLastAdmissionByTheKeys) {
  openScreen();
  admit(kOilCompany, 1, QStringLiteral("1001"));
  const qint64 unreadable = admit(kOilCompany, 2, QStringLiteral("1002"));
  const qint64 last = admit(kOilCompany, 3, QStringLiteral("1003"));
  writePage(unreadable, 'A');
  writePage(unreadable, 'B', false);
  writePage(last, 'A', true, QSize(1240, 1754));  // an A4 page scanned at 150 dots per inch
  writePage(last, 'B');
  listAndSelect(last);
  // recNo counts from zero, so the last of three rows is 2.
  ASSERT_EQ(form->ADOQuery55->recNo(), form->ADOQuery55->recordCount() - 1) << "the last admission of the list";

  tap(form->CheckBox32, Qt::Key_Space);
  ASSERT_TRUE(form->CheckBox32->isChecked());
  ASSERT_TRUE(form->Panel66->isVisible());
  EXPECT_EQ(form->ADOQuery55->value("PRIMAR").toLongLong(), last);
  EXPECT_EQ(form->ADOQuery55->recNo(), form->ADOQuery55->recordCount() - 1);
  EXPECT_EQ(form->Edit333->text(), QStringLiteral("2"));
  EXPECT_TRUE(form->RadioButton18->isChecked());
  EXPECT_FALSE(form->Image6->pixmap().isNull());
  EXPECT_FALSE(form->Image7->pixmap().isNull());
  EXPECT_TRUE(form->Image8->pixmap().isNull());
  // The panel's geometry is relative to Panel52. At full size the scan, 1754 high, would be taller
  // than the whole 768 high form.
  EXPECT_TRUE(form->Panel52->rect().contains(form->Panel66->geometry())) << "the scan is shrunk to the panel";
  EXPECT_LE(form->Image6->height(), form->Panel66->height());
  EXPECT_LE(form->frameGeometry().width(), 1366);

  struct Choice {
    QRadioButton* button;
    QLabel* shown;
    bool empty;
  };
  // The order starts with the third page because the first is already chosen; going 20, 19, 18
  // makes every tap a real change.
  const Choice choices[] = {{form->RadioButton20, form->Image8, true},
                            {form->RadioButton19, form->Image7, false},
                            {form->RadioButton18, form->Image6, false}};
  for (const Choice& c : choices) {
    tap(c.button, Qt::Key_Space);
    EXPECT_TRUE(c.button->isChecked()) << c.button->objectName().toStdString();
    // Exactly one picture may be shown at a time. isVisibleTo asks about the label within its
    // panel, whatever the state of the windows around it.
    for (QLabel* image : {form->Image6, form->Image7, form->Image8})
      EXPECT_EQ(image->isVisibleTo(form->Panel66), image == c.shown) << image->objectName().toStdString();
    EXPECT_EQ(c.shown->pixmap().isNull(), c.empty) << c.shown->objectName().toStdString();
  }

  // The admission before it: a readable page and an unreadable one.
  press(form->DBGrid11, Qt::Key_Up);
  ASSERT_EQ(form->ADOQuery55->value("PRIMAR").toLongLong(), unreadable);
  EXPECT_EQ(form->Edit333->text(), QStringLiteral("1"));
  EXPECT_FALSE(form->Image6->pixmap().isNull());
  EXPECT_TRUE(form->Image7->pixmap().isNull());
  EXPECT_EQ(messagesShown(), 0);

  // Unticking the box hides the pages but must leave the list on the admission reached with the Up
  // key.
  tap(form->CheckBox32, Qt::Key_Space);
  EXPECT_FALSE(form->Panel66->isVisible());
  EXPECT_EQ(form->ADOQuery55->value("PRIMAR").toLongLong(), unreadable);
}

// Every test of the fixture runs once for each backend, and BackendName puts the backend into the
// test's name so that a failure shows where it happened.
INSTANTIATE_TEST_SUITE_P(Backends, ClinicAdmissions, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
