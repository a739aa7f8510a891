#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "tests/support/pump.h"
#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "app/core/phone_book.h"
#include "app/core/stock_zeroing.h"
#include "app/core/user_admin.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform133.h"
#include "app/tform28.h"
#include "app/tform50.h"
#include "app/tform52.h"
#include "app/tform54.h"
#include "app/tform58.h"
#include "app/tform8.h"
#include "till/tform53.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "goods/core/goods_item.h"
#include "goods/core/stock.h"
#include "platform/clock.h"
#include "tests/app/log_in.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// The program's windows on a demonstration database, the manager logged in.
class AdminScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
    Form1->show();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(apptest::LogIn());
  }
  void TearDown() override {
    // A message a failed test left up goes unanswered: its answer would reach windows
    // destroyed here.
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
  }

  // A key where the focus is, in the active window, as the keyboard delivers it.
  void key(int k, const QString& text = QString()) {
    QWidget* w = QApplication::focusWidget();
    if (!w) w = QApplication::activeWindow();
    ASSERT_NE(w, nullptr);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // Typed characters and then Enter.
  void typeEnter(const QString& text) {
    for (QChar c : text) key(0, QString(c));
    key(Qt::Key_Return);
  }
  void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void mainKey(int k) {
    activate(Form1);
    ASSERT_TRUE(Form1->ActionList1->press(k));
    QApplication::processEvents();
  }
  // Runs the event loop until done() holds; false when it did not within ten seconds.
  static bool waitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
      if (deadline.hasExpired()) return false;
      QEventLoop pause;
      QTimer::singleShot(10, &pause, &QEventLoop::quit);
      pause.exec();
    }
    return true;
  }
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("none");
  }
  int rowOf(const QString& code) {
    for (int r = 0; r < Form54->DBGrid1->rowCount(); ++r)
      if (Form54->DBGrid1->item(r, TForm54::kColUsername)->text() == code) return r;
    return -1;
  }

  testsupport::TestDatabase tdb_{db::Dialect::SQLite, app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
};

TEST_F(AdminScreenTest, F7AddsADispenserFromTheKeyboardAndShowsNoPassword) {
  mainKey(Qt::Key_F7);
  ASSERT_TRUE(Form54->isVisible());
  activate(Form54);
  EXPECT_EQ(Form54->DBGrid1->rowCount(), 2);
  key(Qt::Key_F7);
  ASSERT_TRUE(Form54->Panel2->isVisible());
  EXPECT_FALSE(Form54->Button1->isVisible()) << "the main buttons hide in the new-user mode";
  EXPECT_EQ(focusName(), "Edit3");
  typeEnter("8");
  EXPECT_EQ(focusName(), "Edit2");
  typeEnter("s3cret");
  typeEnter("2x");  // a letter is dropped from the job code
  EXPECT_EQ(Form54->Edit1->text(), "2");
  typeEnter(QStringLiteral("سارا"));
  typeEnter(QStringLiteral("نوري"));
  key(Qt::Key_F1);
  EXPECT_FALSE(Form54->Panel2->isVisible());
  EXPECT_TRUE(Form54->Button1->isVisible());
  const int row = rowOf("8");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Form54->DBGrid1->item(row, TForm54::kColJobCode)->text(), "2");
  for (int r = 0; r < Form54->DBGrid1->rowCount(); ++r)
    EXPECT_EQ(Form54->DBGrid1->item(r, TForm54::kColPassword)->text(), "") << "no password in the list";

  // The same family name again: the message, the typed texts and the mode stay.
  key(Qt::Key_F7);
  typeEnter("9");
  typeEnter("other");
  typeEnter("3");
  typeEnter(QStringLiteral("مينا"));
  typeEnter(QStringLiteral("نوري"));
  key(Qt::Key_F1);
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QString::fromUtf8(app::kDuplicateUserMessage));
  EXPECT_FALSE(Form54->isEnabled());
  m->BitBtn1->click();
  EXPECT_TRUE(Form54->isEnabled());
  EXPECT_TRUE(Form54->Panel2->isVisible());
  EXPECT_EQ(Form54->Edit3->text(), "9");
  EXPECT_EQ(rowOf("9"), -1);
  // F9 leaves the mode, a second F9 the screen.
  activate(Form54);
  key(Qt::Key_F9);
  EXPECT_FALSE(Form54->Panel2->isVisible());
  EXPECT_TRUE(Form54->isVisible());
  key(Qt::Key_F9);
  EXPECT_FALSE(Form54->isVisible());
}

// A job code typed on the Persian keyboard is taken in Latin digits.
TEST_F(AdminScreenTest, JobCodeTypedInPersianDigitsIsTaken) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  key(Qt::Key_F7);
  typeEnter("8");
  typeEnter("pw");
  typeEnter(QStringLiteral("۲x۴"));
  EXPECT_EQ(Form54->Edit1->text(), "24");
  typeEnter(QStringLiteral("سارا"));
  typeEnter(QStringLiteral("نوري"));
  key(Qt::Key_F1);
  EXPECT_EQ(message(), nullptr);
  const int row = rowOf("8");
  ASSERT_GE(row, 0);
  EXPECT_EQ(Form54->DBGrid1->item(row, TForm54::kColJobCode)->text(), "24");
}

// The entry reads everything before it shows the screen: a failure leaves it hidden.
TEST_F(AdminScreenTest, F7ShowsNoHalfPreparedScreen) {
  conn_->exec("ALTER TABLE \"u\" RENAME TO \"u_elsewhere\"");
  mainKey(Qt::Key_F7);
  EXPECT_FALSE(Form54->isVisible());
  conn_->exec("ALTER TABLE \"u_elsewhere\" RENAME TO \"u\"");
  mainKey(Qt::Key_F7);
  EXPECT_TRUE(Form54->isVisible());
  EXPECT_EQ(Form54->DBGrid1->rowCount(), 2);
}

TEST_F(AdminScreenTest, EditingInPlaceIsCheckedBeforePosting) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  key(Qt::Key_F6);
  const int dispenser = rowOf("2");
  ASSERT_GE(dispenser, 0);
  Form54->DBGrid1->setCurrentCell(dispenser, TForm54::kColJobCode);
  Form54->DBGrid1->item(dispenser, TForm54::kColJobCode)->setText("27");
  key(Qt::Key_F1);
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr) << "job code 27 is refused";
  m->BitBtn1->click();
  EXPECT_EQ(app::ReadUser(*conn_, Form54->DBGrid1->item(dispenser, TForm54::kColId)->text().toLongLong()).userType, "2");
  // A new password typed into the list is stored (hashed); the list shows it no more.
  activate(Form54);
  Form54->DBGrid1->item(dispenser, TForm54::kColJobCode)->setText("4");
  Form54->DBGrid1->item(dispenser, TForm54::kColPassword)->setText("newpw");
  key(Qt::Key_F1);
  // Rights are set at the login: the screen says when the new job code counts.
  m = message();
  ASSERT_NE(m, nullptr) << "a stored job code says when it takes effect";
  EXPECT_EQ(m->Label1->text(), QStringLiteral("کد شغل کاربر ثبت شد؛ از ورود بعدي اين کاربر به برنامه اعمال مي شود."));
  m->BitBtn1->click();
  EXPECT_EQ(Form54->DBGrid1->item(dispenser, TForm54::kColPassword)->text(), "");
  EXPECT_EQ(Form54->DBGrid1->item(dispenser, TForm54::kColJobCode)->text(), "4");
  const QString stored = conn_->scalar("SELECT \"password\" FROM \"u\" WHERE \"username\" = '2'").toString();
  EXPECT_TRUE(app::VerifyPassword("newpw", stored));
  activate(Form54);
  key(Qt::Key_F9);
  EXPECT_FALSE(Form54->Button10->isVisible());
  EXPECT_TRUE(Form54->Button6->isVisible());
}

// A row changed on another workstation after the list was read: a change there to another
// cell is kept beside the one typed here; a change there to the same cell refuses this one
// with a message, the typing staying in its cell until F9 drops it and reads the list again.
TEST_F(AdminScreenTest, EditingARowChangedElsewhereKeepsBothOrRefusesTheSameCell) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  key(Qt::Key_F6);
  const int dispenser = rowOf("2");
  ASSERT_GE(dispenser, 0);
  const qint64 id = Form54->DBGrid1->item(dispenser, TForm54::kColId)->text().toLongLong();
  conn_->exec(QStringLiteral("UPDATE \"u\" SET \"user_type\" = '4' WHERE \"username\" = '2'"));
  Form54->DBGrid1->setCurrentCell(dispenser, TForm54::kColFamily);
  Form54->DBGrid1->item(dispenser, TForm54::kColFamily)->setText(QStringLiteral("رضا علي"));
  key(Qt::Key_F1);
  if (common::MessageWindow* m = message()) {
    // The job code's note is the only message an edit of the given name may bring.
    ADD_FAILURE() << m->Label1->text().toStdString();
    m->BitBtn1->click();
  }
  app::UserRow stored = app::ReadUser(*conn_, id);
  EXPECT_EQ(stored.family, QStringLiteral("رضا علي")) << "this change is kept";
  EXPECT_EQ(stored.userType, "4") << "the other workstation's is kept";

  // The same cell: refused, the typing stays; F9 asks, and "بله" drops it.
  activate(Form54);
  key(Qt::Key_F6);
  const int row = rowOf("2");
  conn_->exec(QStringLiteral("UPDATE \"u\" SET \"family\" = ? WHERE \"username\" = '2'"), {QStringLiteral("حميد")});
  Form54->DBGrid1->setCurrentCell(row, TForm54::kColFamily);
  Form54->DBGrid1->item(row, TForm54::kColFamily)->setText(QStringLiteral("رضا"));
  key(Qt::Key_F1);
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  m->BitBtn1->click();
  EXPECT_EQ(app::ReadUser(*conn_, id).family, QStringLiteral("حميد")) << "nothing overwritten";
  EXPECT_EQ(Form54->DBGrid1->item(row, TForm54::kColFamily)->text(), QStringLiteral("رضا")) << "the typing stays";
  activate(Form54);
  key(Qt::Key_F9);
  m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().startsWith(db::Dataset::kRowChangedElsewhere));
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(Form54->DBGrid1->item(rowOf("2"), TForm54::kColFamily)->text(), QStringLiteral("حميد"))
      << "the list is read again";
}

// The job-code list and the access-code panel close when the focus leaves them.
TEST_F(AdminScreenTest, JobCodesAndAccessCodeCloseWhenTheFocusLeaves) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  key(Qt::Key_F5);
  ASSERT_TRUE(Form54->Panel4->isVisible());
  EXPECT_FALSE(Form54->Button1->isVisible());
  Form54->DBGrid1->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(Form54->Panel4->isVisible());
  EXPECT_TRUE(Form54->Button1->isVisible()) << "the main buttons are back";
  key(Qt::Key_F4);
  ASSERT_TRUE(Form54->Panel5->isVisible());
  EXPECT_EQ(focusName(), "Edit6");
  typeEnter("55");
  Form54->DBGrid1->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(Form54->Panel5->isVisible());
  EXPECT_EQ(Form54->Edit6->text(), "") << "the entry is cleared as by F9";
  EXPECT_TRUE(Form54->isVisible());
}

TEST_F(AdminScreenTest, DeletingYourselfIsRefusedAfterTheConfirmation) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  Form54->DBGrid1->setCurrentCell(rowOf("1"), 0);
  key(Qt::Key_F3);
  common::MessageWindow* confirm = message();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->objectName(), "Form56");
  confirm->BitBtn1->click();  // "بله"
  common::MessageWindow* refused = message();
  ASSERT_NE(refused, nullptr);
  refused->BitBtn1->click();
  EXPECT_GE(rowOf("1"), 0);
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"u\"").toInt(), 2);
}

TEST_F(AdminScreenTest, AccessCodeIsSetWithF4AndF1) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  key(Qt::Key_F4);
  ASSERT_TRUE(Form54->Panel5->isVisible());
  EXPECT_EQ(Form54->DBEdit1->text(), "4321");
  EXPECT_EQ(focusName(), "Edit6");
  for (QChar c : QStringLiteral("9876")) key(0, QString(c));
  key(Qt::Key_F1);
  EXPECT_EQ(app::ReadAccessCode(*conn_), "9876");
  EXPECT_EQ(Form54->DBEdit1->text(), "9876");
  EXPECT_EQ(Form54->Edit6->text(), "");
  key(Qt::Key_F9);
  EXPECT_FALSE(Form54->Panel5->isVisible());
  EXPECT_TRUE(Form54->isVisible());
}

TEST_F(AdminScreenTest, ControlPanelOffersTheReportsWhoseLogsExist) {
  mainKey(Qt::Key_F7);
  activate(Form54);
  Form54->Button8->click();
  ASSERT_TRUE(Form54->Panel1->isVisible());
  // The hospital sheets' ("A"), the outpatient prescriptions' ("B"), the transfers' ("C"),
  // the purchases' ("D") and the purchase returns' ("E") deletion logs exist.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Form54->reportAvailable(i)) << "deletion log " << i;
  EXPECT_TRUE(Form54->reportAvailable(5)) << "price changes";
  // The service button follows the code exactly.
  Form54->Edit8->setText("4812");
  EXPECT_FALSE(Form54->Button16->isEnabled());
  Form54->Edit8->setText("4812k");
  EXPECT_TRUE(Form54->Button16->isEnabled());
  Form54->Edit8->setText("4812kk");
  EXPECT_FALSE(Form54->Button16->isEnabled());
  key(Qt::Key_F9);
  EXPECT_FALSE(Form54->Panel1->isVisible());
  EXPECT_TRUE(Form54->isVisible()) << "F9 closes only the control panel";
}

TEST_F(AdminScreenTest, ZeroingTheDrugsFromThePanel) {
  goods::NewGoodsItem it;
  it.name1 = "ZINC";
  it.form = "TAB";
  it.grohka = QStringLiteral("دارو");
  it.articl = "-";
  const qint64 drug = goods::RegisterNewGoods(*conn_, it).cod1;
  it.name1 = "SYRINGE";
  it.grohka = QStringLiteral("تجهيزات پزشکي");
  const qint64 device = goods::RegisterNewGoods(*conn_, it).cod1;
  for (qint64 c : {drug, device})
    testsupport::StageStock(*conn_, c, {goods::StockMove::Set(goods::Location::kPharmacy, common::Quantity::Whole(5)),
                                       goods::StockMove::Set(goods::Location::kSub2, common::Quantity::Whole(2))});
  mainKey(Qt::Key_F7);
  activate(Form54);
  Form54->Button29->click();
  ASSERT_TRUE(Form54->Panel6->isVisible());
  EXPECT_TRUE(Form54->RadioButton1->isChecked());
  Form54->RadioButton2->click();
  Form54->Button18->click();
  ASSERT_TRUE(Form28->isVisible());
  EXPECT_FALSE(Form54->isEnabled());
  Form28->BitBtn1->click();  // "بله"
  EXPECT_FALSE(Form28->isVisible());
  EXPECT_TRUE(Form54->isEnabled());
  EXPECT_TRUE(goods::ReadStock(*conn_, drug).supply.isZero());
  EXPECT_EQ(goods::ReadStock(*conn_, device).supply, common::Quantity::Whole(7));
  ASSERT_EQ(Form54->DBGrid2->rowCount(), 1);
  EXPECT_EQ(Form54->DBGrid2->item(0, 0)->text(), QStringLiteral("مريم  احمدي"));
  EXPECT_EQ(Form54->DBGrid2->item(0, 1)->text(), "1402/12/29");
  // "خير" changes nothing.
  Form54->Button18->click();
  Form28->BitBtn2->click();
  EXPECT_EQ(Form54->DBGrid2->rowCount(), 1);
}

TEST_F(AdminScreenTest, F6WithTheServiceSwitchShowsTheCashiersView) {
  Form1->CheckBox11->setChecked(true);
  mainKey(Qt::Key_F6);
  ASSERT_TRUE(Form133->isVisible());
  EXPECT_EQ(Form133->MaskEdit1->text(), "1402/12/29");
  EXPECT_EQ(Form133->Edit1->text(), QStringLiteral("مريم احمدي"));
  EXPECT_EQ(Form133->Edit2->text(), "10:00:00");
  Form133->Button4->click();
  EXPECT_FALSE(Form133->isVisible());
  EXPECT_TRUE(Form1->isVisible());
}

// Without the service switch F6 opens the till on today's waiting prescriptions.
TEST_F(AdminScreenTest, F6OpensTheTill) {
  Form1->CheckBox11->setChecked(false);
  mainKey(Qt::Key_F6);
  ASSERT_TRUE(Form53->isVisible());
  EXPECT_FALSE(Form133->isVisible());
  EXPECT_EQ(Form53->MaskEdit41->text(), "1402/12/29");
  EXPECT_TRUE(Form53->ADOQuery1->isOpen());
  Form53->Button10Click();
  EXPECT_FALSE(Form53->isVisible());
  EXPECT_TRUE(Form1->isVisible());
}

TEST_F(AdminScreenTest, F11AddsAContactAndFindsItByTheCompany) {
  mainKey(Qt::Key_F11);
  ASSERT_TRUE(Form52->isVisible());
  activate(Form52);
  EXPECT_EQ(focusName(), "Edit3");
  Form52->NavInsert->click();
  const int row = Form52->DBGrid1->rowCount() - 1;
  Form52->DBGrid1->item(row, 0)->setText(QStringLiteral("علي"));
  Form52->DBGrid1->item(row, 2)->setText(QStringLiteral("پخش البرز"));
  Form52->DBGrid1->item(row, 3)->setText("021555");
  Form52->NavPost->click();
  ASSERT_EQ(app::FindContacts(*conn_, {}).size(), 1);
  activate(Form52);
  Form52->filters[2]->setFocus();
  for (QChar c : QStringLiteral("پخ")) key(0, QString(c));
  ASSERT_EQ(Form52->DBGrid1->rowCount(), 1) << "listed without a fax";
  EXPECT_EQ(Form52->DBGrid1->item(0, 2)->text(), QStringLiteral("پخش البرز"));
  for (QChar c : QStringLiteral("z")) key(0, QString(c));
  EXPECT_EQ(Form52->DBGrid1->rowCount(), 0);
  key(Qt::Key_F9);
  EXPECT_FALSE(Form52->isVisible());
  EXPECT_EQ(Form52->filters[2]->text(), "");
}

// A contact being typed is stored, not dropped, when a filter is typed or F9 pressed.
TEST_F(AdminScreenTest, AContactBeingTypedIsKeptWhenTheListIsReadAgain) {
  mainKey(Qt::Key_F11);
  activate(Form52);
  Form52->NavInsert->click();
  Form52->DBGrid1->item(Form52->DBGrid1->rowCount() - 1, 2)->setText(QStringLiteral("پخش البرز"));
  Form52->filters[2]->setFocus();
  key(0, QStringLiteral("پ"));
  ASSERT_EQ(app::FindContacts(*conn_, {}).size(), 1);
  EXPECT_EQ(Form52->DBGrid1->rowCount(), 1);
  Form52->NavInsert->click();
  Form52->DBGrid1->item(Form52->DBGrid1->rowCount() - 1, 0)->setText(QStringLiteral("مينا"));
  Form52->Button1->click();  // «بازخواني»
  EXPECT_EQ(app::FindContacts(*conn_, {}).size(), 2);
  EXPECT_EQ(Form52->DBGrid1->rowCount(), 2);
}

// The phone book's navigator keeps its words and leaves the focus in the list; its moves
// stop at either end, and moving off a contact being changed stores it.
TEST_F(AdminScreenTest, ThePhoneBooksNavigatorMovesThroughTheContacts) {
  for (const char* company : {"الف", "ب", "پ"}) {
    app::Contact c;
    c.fields[2] = QString::fromUtf8(company);
    app::SaveContact(*conn_, c);
  }
  mainKey(Qt::Key_F11);
  activate(Form52);
  Form52->Button1->click();  // «بازخواني»
  ASSERT_EQ(Form52->DBGrid1->rowCount(), 3);
  const std::pair<QPushButton*, const char*> words[] = {
      {Form52->NavFirst, "اول"}, {Form52->NavPrior, "قبلي"}, {Form52->NavNext, "بعدي"}, {Form52->NavLast, "آخر"},
      {Form52->NavInsert, "+"},  {Form52->NavDelete, "-"},   {Form52->NavEdit, "ويرايش"}, {Form52->NavPost, "ثبت"}};
  for (const auto& [button, word] : words) {
    ASSERT_NE(button, nullptr) << word;
    EXPECT_EQ(button->text(), QString::fromUtf8(word));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << word;
  }
  const struct {
    QPushButton* button;
    int row;
  } moves[] = {{Form52->NavLast, 2}, {Form52->NavNext, 2}, {Form52->NavPrior, 1},
               {Form52->NavFirst, 0}, {Form52->NavPrior, 0}, {Form52->NavNext, 1}};
  for (const auto& m : moves) {
    m.button->click();
    EXPECT_EQ(Form52->DBGrid1->currentRow(), m.row) << m.button->objectName().toStdString();
  }
  Form52->NavEdit->click();
  Form52->DBGrid1->item(1, 0)->setText(QStringLiteral("علي"));
  Form52->NavLast->click();
  const QVector<app::Contact> stored = app::FindContacts(*conn_, {});
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                          [](const app::Contact& c) { return c.fields[0] == QStringLiteral("علي"); }));
}

TEST_F(AdminScreenTest, F8TakesABackupOffTheInterfaceThread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qputenv("PHARMACY_BACKUP_FOLDER", dir.path().toLocal8Bit());
  mainKey(Qt::Key_F8);
  qunsetenv("PHARMACY_BACKUP_FOLDER");
  ASSERT_TRUE(Form50->isVisible());
  EXPECT_EQ(QDir::fromNativeSeparators(Form50->Edit1->text()), dir.path());
  EXPECT_EQ(Form50->Edit3->text(), "1402/12/29");
  bool done = false, ok = false;
  QObject::connect(Form50, &TForm50::backupFinished, [&](bool success, const QString&) {
    done = true;
    ok = success;
  });
  activate(Form50);
  key(Qt::Key_F1);
  EXPECT_TRUE(Form50->busy() || done);
  testsupport::PumpUntil([&] { return done; }, 30000);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(QFile::exists(dir.filePath("Backup-1402 12 29-10 00 00")));
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QStringLiteral("نسخه پشتيباني گرفته شد."));
  m->BitBtn1->click();
  EXPECT_TRUE(Form50->isEnabled());
}

// The file list reads its folder off the interface thread: while a folder's reading
// hangs, the window and its clock go on, and the list fills once the reading ends.
TEST_F(AdminScreenTest, AFolderWhoseReadingHangsLeavesTheBackupWindowRunning) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile old(dir.filePath("Backup-1402 01 01-09 00 00"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  // The reading waits at a FIFO: opening its reading end returns once the test opens the
  // writing end, and the reading ends when the test closes it.
  const QByteArray gate = QFile::encodeName(dir.filePath("gate"));
  ASSERT_EQ(::mkfifo(gate.constData(), 0600), 0);
  auto atGate = std::make_shared<std::atomic<int>>(0);
  const auto realRead = TForm50::readFolder;
  TForm50::readFolder = [gate, atGate, realRead](const QString& folder) {
    atGate->fetch_add(1);
    const int fd = ::open(gate.constData(), O_RDONLY);
    char c;
    while (fd >= 0 && ::read(fd, &c, 1) > 0) {
    }
    if (fd >= 0) ::close(fd);
    return realRead(folder);
  };
  struct Restore {
    std::function<std::optional<QStringList>(const QString&)> read;
    ~Restore() { TForm50::readFolder = read; }
  } restore{realRead};

  qputenv("PHARMACY_BACKUP_FOLDER", dir.path().toLocal8Bit());
  mainKey(Qt::Key_F8);
  qunsetenv("PHARMACY_BACKUP_FOLDER");
  ASSERT_TRUE(Form50->isVisible());
  activate(Form50);
  ASSERT_TRUE(waitFor([&] { return atGate->load() > 0; })) << "the folder is being read";
  // The window lives while the reading waits: the clock goes on.
  clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 7)));
  ASSERT_TRUE(waitFor([&] { return Form50->Edit4->text() == "10:00:07"; })) << "the clock stopped";
  EXPECT_EQ(Form50->FileListBox1->model()->rowCount(), 0) << "nothing shown before the reading ends";
  // The writer's open blocks until it meets the reader, which is at the gate (or about to be).
  const int writer = ::open(gate.constData(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ::close(writer);
  ASSERT_TRUE(waitFor([&] { return Form50->FileListBox1->model()->rowCount() > 0; }));
  QStringList shown;
  for (int r = 0; r < Form50->FileListBox1->model()->rowCount(); ++r)
    shown << Form50->FileListBox1->model()->index(r, 0).data().toString();
  EXPECT_EQ(shown, QStringList{"Backup-1402 01 01-09 00 00"}) << "files only: no FIFO";
  EXPECT_EQ(atGate->load(), 1) << "the folder was read once";

  // "/proc" typed and confirmed with Enter is read like any folder.
  TForm50::readFolder = realRead;
  Form50->Edit1->setFocus();
  Form50->Edit1->clear();
  typeEnter("/proc");
  EXPECT_EQ(Form50->listedFolder(), "/proc");
  ASSERT_TRUE(waitFor([&] {
    const auto* m = Form50->FileListBox1->model();
    return !m->match(m->index(0, 0), Qt::DisplayRole, "cpuinfo", 1, Qt::MatchExactly).isEmpty();
  }));
  clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 9)));
  EXPECT_TRUE(waitFor([&] { return Form50->Edit4->text() == "10:00:09"; }));
  key(Qt::Key_F9);
  EXPECT_FALSE(Form50->isVisible());
}

// The stock-zeroing question and the backup window open centred over the window that
// opened them, not at the screen's top left corner.
TEST_F(AdminScreenTest, TheZeroingQuestionAndTheBackupWindowOpenOverTheirCaller) {
  // Centred over the caller as far as the screen allows (the window whole on it); the
  // window manager's frame may shift it by a few pixels.
  auto centredOver = [](QWidget* w, QWidget* caller) {
    const QRect room = w->screen()->availableGeometry();
    const QRect g = w->frameGeometry();
    const QPoint want(qBound(room.left() + g.width() / 2, caller->frameGeometry().center().x(), room.right() - g.width() / 2),
                      qBound(room.top() + g.height() / 2, caller->frameGeometry().center().y(), room.bottom() - g.height() / 2));
    return (g.center() - want).manhattanLength() <= 8 && room.contains(g);
  };
  Form1->resize(600, 400);
  Form1->move(150, 120);
  QApplication::processEvents();
  mainKey(Qt::Key_F8);
  ASSERT_TRUE(Form50->isVisible());
  auto where = [](QWidget* w) {
    const QRect g = w->frameGeometry();
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).toStdString();
  };
  EXPECT_TRUE(centredOver(Form50, Form1)) << where(Form50) << " over " << where(Form1);
  activate(Form50);
  key(Qt::Key_F9);

  mainKey(Qt::Key_F7);
  ASSERT_TRUE(Form54->isVisible());
  Form54->resize(500, 400);
  Form54->move(200, 150);
  QApplication::processEvents();
  activate(Form54);
  Form54->Button29->click();
  Form54->Button18->click();
  ASSERT_TRUE(Form28->isVisible());
  EXPECT_TRUE(centredOver(Form28, Form54)) << where(Form28) << " over " << where(Form54);
  // Its captionless stores-only button sits at its top left corner.
  const QRect corner = Form28->Button2->geometry();
  EXPECT_LT(corner.left(), Form28->width() / 4);
  EXPECT_LT(corner.top(), Form28->height() / 4);
  Form28->BitBtn2->click();
  EXPECT_TRUE(Form54->isEnabled());
}

}  // namespace
