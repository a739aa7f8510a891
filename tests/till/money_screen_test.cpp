// The till's cash book, totals and report panel, and the attendance screen, driven
// through their fields, buttons and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>

#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "printing/printing_windows.h"
#include "tests/till/till_fixture.h"
#include "till/cash_book_panel.h"
#include "till/core/attendance.h"
#include "till/core/cash_book.h"
#include "till/till_report_panel.h"
#include "till/till_session.h"
#include "till/till_windows.h"
#include "till/tform141.h"

namespace {

using namespace till;
using tilltest::kToday;

class MoneyScreenTest : public tilltest::TillDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {tilltest::TillDb::migrations(), CashBookMigrations(), attendance::AttendanceMigrations()});
  }
  void SetUp() override {
    TillDb::SetUp();
    if (IsSkipped()) return;
    manager("1");
    SetStampSource([] { return TillStamp{kToday, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 7}; });
    printing::CreatePrintingWindows(&conn());
    CreateTillWindows(&conn(), std::make_shared<TerminalSimulator>());
    new TForm141(&conn());
    QObject::connect(Form70, &printing::ReportViewer::answered,
                     [this](const printing::ReportAnswer& a) { shownLayout_ = a.layoutId; });
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) w->close();
    delete Form141;
    DestroyTillWindows();
    printing::DestroyPrintingWindows();
    SetStampSource({});
    common::Session() = {};
    QApplication::processEvents();
  }
  void manager(const char* job) {
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.jobCode = QLatin1String(job);
    s.today = kToday;
    s.pharmacyName = QStringLiteral("داروخانه نمونه");
  }
  void pump() { QApplication::processEvents(); }
  void key(QWidget* window, int k) {
    QApplication::setActiveWindow(window);
    pump();
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != window) w = window;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    pump();
  }
  void type(QLineEdit* field, const QString& text) {
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
    pump();
  }
  // Types into a grid's cell as the keyboard does: the first key opens the cell's editor
  // (when the cell may be changed) and replaces its text, Enter closes it with the text.
  void typeInCell(common::DBGrid* grid, int row, int column, const QString& text) {
    QApplication::setActiveWindow(grid->window());
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    pump();
    QKeyEvent first(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
    QApplication::sendEvent(grid, &first);
    pump();
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (!editor) return;  // the cell takes no typing
    for (QChar c : text.mid(1)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(editor, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    pump();
  }
  QPushButton* navButton(QWidget* navigator, const QString& caption) {
    for (QPushButton* b : navigator->findChildren<QPushButton*>())
      if (b->text() == caption) return b;
    ADD_FAILURE() << "no navigator button " << caption.toStdString();
    return nullptr;
  }
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        const QString text = m->Label1->text();
        m->BitBtn1->click();
        pump();
        return text;
      }
    return {};
  }
  void openTill() {
    Form53->openFromMainWindow();
    QApplication::setActiveWindow(Form53);
    pump();
  }
  QString shownLayout_;
};

TEST_P(MoneyScreenTest, CashBookEntryTitleSearchTotalsAndPrint) {
  openTill();
  ASSERT_TRUE(Form53->Button1->isEnabled());
  Form53->Button1->click();
  CashBookPanel* book = Form53->Panel6;
  ASSERT_TRUE(book->isVisible());
  EXPECT_EQ(book->MaskEdit7->text(), kToday);
  EXPECT_TRUE(book->MaskEdit7->hasFocus());
  key(Form53, Qt::Key_Return);  // to the amount paid
  key(Form53, Qt::Key_Return);  // to the amount received
  type(book->Edit23, "500000");
  key(Form53, Qt::Key_Return);
  EXPECT_TRUE(book->Button19->hasFocus());
  // A new title typed in the picker's grid (group, code, title), taken with Enter.
  book->Button19->click();
  ASSERT_TRUE(book->Panel11->isVisible());
  navButton(book->DBNavigator3, "+")->click();
  typeInCell(book->DBGrid4, 0, 0, "درآمد");
  typeInCell(book->DBGrid4, 0, 1, "۱۲۰");
  typeInCell(book->DBGrid4, 0, 2, "فروش آزاد");
  book->DBGrid4->setFocus();
  key(Form53, Qt::Key_Return);  // stores the title, then takes it
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SANDOG1\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"SANDOG1\"").toString(), "120");
  EXPECT_FALSE(book->Panel11->isVisible());
  EXPECT_EQ(book->Edit25->text(), "فروش آزاد");
  EXPECT_EQ(book->Edit14->text(), "120");
  EXPECT_TRUE(book->Memo1->hasFocus());
  book->Button21->click();
  EXPECT_EQ(conn().scalar("SELECT \"MBLAGDARYAFT\" FROM \"SANDOG\"").toLongLong(), 500000);
  EXPECT_EQ(book->ADOQuery3->recordCount(), 1);
  EXPECT_TRUE(book->Edit25->text().isEmpty());

  QStringList captions;
  for (QPushButton* b : book->DBNavigator1->findChildren<QPushButton*>()) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"|<", "<", ">", ">|", "+", "-", "\u2713", "\u2717"}));
  // The navigator's "✓" goes through the same checks: no title, no amount, nothing stored.
  book->DBNavigator1->findChildren<QPushButton*>().at(6)->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SANDOG\"").toInt(), 1);

  type(book->MaskEdit1, "14030801");
  EXPECT_EQ(book->MaskEdit2->text(), "1403/08/01");
  // A range that ends before it starts is said so, not searched.
  book->MaskEdit2->setText("1403/07/30");
  book->MaskEdit2->setFocus();
  key(Form53, Qt::Key_Return);
  EXPECT_FALSE(message().isEmpty());
  book->MaskEdit2->setText("1403/08/30");
  book->Button20->click();
  key(Form53, Qt::Key_F8);
  EXPECT_EQ(book->Edit24->text(), "500,000");
  EXPECT_EQ(book->Edit26->text(), "0");
  EXPECT_EQ(book->Edit27->text(), "500,000");
  key(Form53, Qt::Key_F6);
  EXPECT_EQ(shownLayout_, "S/E1-EN1");
  Form70->hide();
  key(Form53, Qt::Key_F9);
  EXPECT_FALSE(book->isVisible());
}

TEST_P(MoneyScreenTest, TotalsAndReportsFollowTheRights) {
  prescription(30001, 12000, "آزاد", "$");
  prescription(30002, 5000, "آزاد", "-");
  prescription(30003, 7000, "آزاد", "-");
  prescription(30004, 2000, "مرجوعي100", "$");  // paid back
  prescription(30005, 1000, "مرجوعي30", "-");   // to be paid back
  openTill();
  Form53->totals->Button5->click();
  // Each sum is what the till takes in, the customer returns' beside it.
  EXPECT_EQ(Form53->totals->Edit1->text(), "2");
  EXPECT_EQ(Form53->totals->DBEdit1->text(), "10,000");
  EXPECT_EQ(Form53->totals->ReceivedReturnsCount->text(), "1");
  EXPECT_EQ(Form53->totals->ReceivedReturnsSum->text(), "2,000");
  EXPECT_EQ(Form53->totals->Edit6->text(), "3");
  EXPECT_EQ(Form53->totals->DBEdit12->text(), "11,000");
  EXPECT_EQ(Form53->totals->WaitingReturnsCount->text(), "1");
  EXPECT_EQ(Form53->totals->WaitingReturnsSum->text(), "1,000");
  // A search empties them.
  type(Form53->Edit7, "احم");
  for (QLineEdit* e : Form53->totals->figures()) EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  Form53->Button10Click();

  manager("4");
  common::Session().options[common::kTillReportNeedsManager] = true;
  openTill();
  EXPECT_FALSE(Form53->Button1->isEnabled());
  EXPECT_FALSE(Form53->Button15->isEnabled());
  EXPECT_FALSE(Form53->totals->Button5->isVisible());
  for (QLineEdit* e : Form53->totals->figures()) EXPECT_FALSE(e->isVisible()) << e->objectName().toStdString();
}

TEST_P(MoneyScreenTest, ReceiptsReportOfTheChosenCashier) {
  // The users the report panel picks the cashier from.
  conn().exec("INSERT INTO \"u\" (\"family\", \"name\", \"username\") VALUES ('رضايي', 'علي', '201')");
  conn().exec("INSERT INTO \"u\" (\"family\", \"name\", \"username\") VALUES ('احمدي', 'مريم', '202')");
  const qint64 cashier = conn().scalar("SELECT MAX(\"id\") FROM \"u\"").toLongLong();
  const qint64 booked = prescription(30001, 12000, "آزاد", "$");
  conn().exec("UPDATE \"C2\" SET \"SANDOGTAREKH\" = ?, \"SANDOGUID\" = ? WHERE \"NUMFA\" = ?", {kToday, cashier, booked});
  openTill();
  Form53->Button15->click();
  TillReportPanel* panel = Form53->Panel5;
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->MaskEdit4->hasFocus());
  type(panel->MaskEdit4, "14030820");
  key(Form53, Qt::Key_Return);
  type(panel->MaskEdit3, "14030820");
  // The cashier is chosen with the navigator under the names.
  auto nav = [panel](const char* name) { panel->DBNavigator2->findChild<QPushButton*>(QLatin1String(name))->click(); };
  nav("NavLast");
  EXPECT_EQ(panel->DBEdit22->text(), "احمدي");
  nav("NavPrior");
  EXPECT_EQ(panel->DBEdit22->text(), "رضايي");
  nav("NavNext");
  EXPECT_EQ(panel->DBEdit22->text(), "احمدي");
  // The time window, with its captions, shows only while its box is ticked; one that ends
  // before it starts is said so.
  auto timeCaption = [panel] {
    for (QLabel* l : panel->findChildren<QLabel*>())
      if (l->text() == QStringLiteral("از ساعت:")) return l;
    return static_cast<QLabel*>(nullptr);
  };
  ASSERT_NE(timeCaption(), nullptr);
  EXPECT_FALSE(timeCaption()->isVisible());
  panel->CheckBox1->click();
  EXPECT_TRUE(timeCaption()->isVisible());
  EXPECT_TRUE(panel->MaskEdit5->isVisible());
  type(panel->MaskEdit5, "220000");
  type(panel->MaskEdit6, "020000");
  panel->Button17->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_TRUE(shownLayout_.isEmpty());
  panel->CheckBox1->click();
  EXPECT_FALSE(timeCaption()->isVisible());
  panel->Button17->click();
  EXPECT_EQ(shownLayout_, "S/E-EN2");
  EXPECT_EQ(panel->rows->recordCount(), 1);
  EXPECT_EQ(panel->DBEdit21->text(), "0");
}

TEST_P(MoneyScreenTest, AttendanceAtTheCounterAndTheSupervisorsWorkedTime) {
  ASSERT_TRUE(attendance::SaveStaff(conn(), {-1, "مريم احمدي", "0012345678", "4321", attendance::kDayShift}).saved());
  manager("4");
  Form141->openFromMainWindow();
  QApplication::setActiveWindow(Form141);
  pump();
  type(Form141->Edit1, "4321");
  key(Form141, Qt::Key_Return);
  EXPECT_EQ(Form141->DBEdit1->text(), "مريم احمدي");
  EXPECT_TRUE(Form141->Button6->isVisible());
  EXPECT_FALSE(Form141->Button7->isVisible());
  Form141->Button6->click();
  EXPECT_EQ(Form141->Edit10->text(), "ورود");
  EXPECT_EQ(Form141->Edit9->text(), kToday);
  EXPECT_EQ(conn().scalar("SELECT \"C\" FROM \"HOZOR\"").toString(), attendance::kEntryMark);
  // The supervisor's areas are not for the counter.
  Form141->Button1->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_FALSE(Form141->Panel3->isVisible());

  manager("1");
  Form141->Button1->click();
  ASSERT_TRUE(Form141->Panel3->isVisible());
  Form141->Button10->click();
  ASSERT_EQ(Form141->ADOQuery1->recordCount(), 1);
  // The masks take the digits of a Persian keyboard.
  type(Form141->MaskEdit1, "۱۴۰۳۰۸۲۰");
  EXPECT_EQ(common::LatinDigits(Form141->MaskEdit1->text()), "1403/08/20");
  Form141->MaskEdit1->clear();
  // A manual exit at an impossible time is refused; a real one is stored.
  type(Form141->MaskEdit1, "14030820");
  type(Form141->MaskEdit2, "251000");
  Form141->Button9->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR\"").toInt(), 1);
  // The counter's entry at a known time.
  conn().exec("UPDATE \"HOZOR\" SET \"GHRO1\" = '08:00:00'");
  Form141->MaskEdit2->setText("14:30:15");
  Form141->Button9->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR\"").toInt(), 2);
  type(Form141->Edit5, "1403/08");
  Form141->Button3->click();
  EXPECT_EQ(Form141->Edit12->text(), "6:30:15");
  ASSERT_EQ(Form141->ADOQuery2->recordCount(), 2);
  Form141->ADOQuery2->first();
  EXPECT_EQ(Form141->ADOQuery2->text("C"), "ورود");
}

// The supervisor opens the staff registration and adds a person first thing, before
// any list was asked for: the person is stored, with no error.
TEST_P(MoneyScreenTest, AStaffMemberAddedFirstThingIsStored) {
  manager("1");
  Form141->openFromMainWindow();
  QApplication::setActiveWindow(Form141);
  pump();
  Form141->Button1->click();
  ASSERT_TRUE(Form141->Panel3->isVisible());
  navButton(Form141->DBNavigator1, "+")->click();
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  ASSERT_EQ(Form141->ADOQuery1->state(), db::Dataset::Insert);
  typeInCell(Form141->DBGrid1, 0, 0, attendance::kDayShift);
  typeInCell(Form141->DBGrid1, 0, 1, "4321");
  typeInCell(Form141->DBGrid1, 0, 2, "0012345678");
  typeInCell(Form141->DBGrid1, 0, 3, QStringLiteral("مريم احمدي"));
  navButton(Form141->DBNavigator1, "\u2713")->click();
  EXPECT_TRUE(message().isEmpty()) << message().toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"GROH1\" FROM \"HOZOR1\"").toString(), QStringLiteral("مريم احمدي"));
  EXPECT_EQ(conn().scalar("SELECT \"GROH3\" FROM \"HOZOR1\"").toString(), "4321");
}

TEST_P(MoneyScreenTest, PickerTitlesAreChangedInTheGridAndAChangeMadeElsewhereIsRefused) {
  const qint64 rent = SaveCashTitle(conn(), {-1, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")});
  openTill();
  Form53->Button1->click();
  CashBookPanel* book = Form53->Panel6;
  book->Button19->click();
  ASSERT_EQ(book->ADOQuery5->recordCount(), 1);
  // Typing in a cell changes the title; a code that is no number is refused and the row
  // stays to be corrected.
  typeInCell(book->DBGrid4, 0, 1, "x");
  book->DBGrid4->setFocus();
  key(Form53, Qt::Key_Return);
  EXPECT_FALSE(message().isEmpty());
  EXPECT_TRUE(book->Panel11->isVisible());
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"SANDOG1\"").toString(), "315");
  typeInCell(book->DBGrid4, 0, 1, "317");
  navButton(book->DBNavigator3, "\u2713")->click();
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"SANDOG1\"").toString(), "317");
  // Another workstation renames the title meanwhile: this one's change is refused.
  typeInCell(book->DBGrid4, 0, 2, "اجاره مغازه");
  conn().exec("UPDATE \"SANDOG1\" SET \"ONVAN\" = 'اجاره انبار' WHERE \"PRIMAR\" = ?", {rent});
  navButton(book->DBNavigator3, "\u2713")->click();
  EXPECT_EQ(message(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(conn().scalar("SELECT \"ONVAN\" FROM \"SANDOG1\"").toString(), "اجاره انبار");
  // Refused, the change goes only after its question: Esc asks, "بله" drops it.
  key(Form53, Qt::Key_Escape);
  EXPECT_EQ(message(), QStringLiteral("تغيير اين رديف ثبت نشده است. تغيير کنار گذاشته شود؟"));
  EXPECT_EQ(book->ADOQuery5->state(), db::Dataset::Browse);
  navButton(book->DBNavigator3, "\u21bb")->click();
  EXPECT_EQ(book->ADOQuery5->text("ONVAN"), "اجاره انبار");
  // Removed elsewhere: the removal here says so.
  conn().exec("DELETE FROM \"SANDOG1\"");
  navButton(book->DBNavigator3, "-")->click();
  message();  // "آيا براي حذف مطمئن هستيد؟" answered yes
  EXPECT_EQ(message(), db::Dataset::kRowChangedElsewhere);
}

TEST_P(MoneyScreenTest, AnUnrecognisedPasswordLeavesNobodyToClockIn) {
  ASSERT_TRUE(attendance::SaveStaff(conn(), {-1, "مريم احمدي", "0012345678", "4321", attendance::kDayShift}).saved());
  manager("4");
  Form141->openFromMainWindow();
  type(Form141->Edit1, "۴۳۲۱");  // typed on the Persian keyboard
  key(Form141, Qt::Key_Return);
  ASSERT_TRUE(Form141->Button6->isVisible());
  // The next person mistypes: the one before is not clocked in under that password.
  type(Form141->Edit1, "9999");
  key(Form141, Qt::Key_Return);
  EXPECT_FALSE(message().isEmpty());
  EXPECT_FALSE(Form141->Button6->isVisible());
  EXPECT_FALSE(Form141->DBEdit1->isVisible());
  Form141->counter(attendance::ClockKind::kEntry);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR\"").toInt(), 0);
}

TEST_P(MoneyScreenTest, StaffAndEventsAreChangedInTheirGridsThroughTheRules) {
  ASSERT_TRUE(attendance::SaveStaff(conn(), {-1, "مريم احمدي", "0012345678", "4321", attendance::kDayShift}).saved());
  manager("1");
  Form141->openFromMainWindow();
  Form141->Button1->click();
  Form141->Button10->click();
  common::DBGrid* staff = Form141->DBGrid1;
  // A staff row takes no typing until the navigator starts its edit.
  typeInCell(staff, 0, 0, "1");
  EXPECT_EQ(Form141->ADOQuery1->state(), db::Dataset::Browse);
  // A new person typed in the grid: shift, password, national code, name.
  navButton(Form141->DBNavigator1, "+")->click();
  typeInCell(staff, 1, 0, "1");
  typeInCell(staff, 1, 1, "4321");  // another person's password
  typeInCell(staff, 1, 2, "0087654321");
  typeInCell(staff, 1, 3, "رضا کريمي");
  navButton(Form141->DBNavigator1, "\u2713")->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR1\"").toInt(), 1);
  typeInCell(staff, 1, 1, "8765");
  navButton(Form141->DBNavigator1, "\u2713")->click();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"HOZOR1\"").toInt(), 2);
  EXPECT_TRUE(attendance::FindStaffByPassword(conn(), "8765"));

  // Events: the supervisor corrects a time in the grid; an impossible one is refused.
  const std::optional<attendance::StaffMember> maryam = attendance::FindStaffByPassword(conn(), "4321");
  ASSERT_TRUE(maryam);
  ASSERT_TRUE(attendance::Clock(conn(), *maryam, attendance::ClockKind::kEntry, "1403/08/20", "08:00:00").ok());
  ASSERT_TRUE(attendance::Clock(conn(), *maryam, attendance::ClockKind::kExit, "1403/08/20", "14:00:00").ok());
  Form141->ADOQuery1->first();
  while (Form141->ADOQuery1->text("GROH3") != "4321") ASSERT_TRUE(Form141->ADOQuery1->next());
  type(Form141->Edit5, "1403/08");
  Form141->Button17->click();
  ASSERT_EQ(Form141->ADOQuery2->recordCount(), 2);
  common::DBGrid* events = Form141->DBGrid2;
  typeInCell(events, 1, 1, "25:10:00");
  navButton(Form141->DBNavigator2, "\u2713")->click();
  EXPECT_FALSE(message().isEmpty());
  EXPECT_EQ(conn().scalar("SELECT MAX(\"GHRO1\") FROM \"HOZOR\"").toString(), "14:00:00");
  typeInCell(events, 1, 1, "14:30:15");
  navButton(Form141->DBNavigator2, "\u2713")->click();
  EXPECT_EQ(conn().scalar("SELECT MAX(\"GHRO1\") FROM \"HOZOR\"").toString(), "14:30:15");
  Form141->Button3->click();
  EXPECT_EQ(Form141->Edit12->text(), "6:30:15");
  // The events' «بازخواني» lists every person's events.
  ASSERT_TRUE(attendance::Clock(conn(), *attendance::FindStaffByPassword(conn(), "8765"), attendance::ClockKind::kEntry,
                                "1403/08/21", "20:00:00").ok());
  Form141->Button4->click();
  EXPECT_EQ(Form141->ADOQuery2->recordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, MoneyScreenTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
