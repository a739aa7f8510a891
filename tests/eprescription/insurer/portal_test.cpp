// The social-security portal opened from the health insurer's window: the script texts,
// the checks before opening, the comparison marks on SQLite and PostgreSQL, the window
// driven over a fake page, and the browser engine on a local page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWindow>
#include <map>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "app/core/app_schema.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/core/portal_driver.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/portal_page.h"
#include "eprescription/insurer/portal_window.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"
#include "returns/core/return_schema.h"
#include "tests/support/pump.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

// The condition is tested before the event loop is turned, so one that already holds returns true
// without processing anything, and it is tested at least once even with a limit of 0. It may be
// called many times, so a condition with side effects must bear repetition. The time limit is
// looked at only between turns, so a slow handler can overrun it.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Frame -1 stands for the page's own document; 0 and up index window.frames. Every value ends up
// between double quotes, so quotes, backslashes and line ends in it have to be escaped.
TEST(PortalScripts, ValuesAreScriptStringLiterals) {
  const struct {
    const char* id;
    int frame;
    const char* value;
    const char* script;
  } cases[] = {
      {"ctl00_ContentPlaceHolder1_txtMobile", -1, "09121234567",
       R"(document.getElementById("ctl00_ContentPlaceHolder1_txtMobile").value = "09121234567")"},
      {"txtDrugCode", 0, "A-12", R"(window.frames[0].document.getElementById("txtDrugCode").value = "A-12")"},
      {"txtDrugCode", 2, "", R"(window.frames[2].document.getElementById("txtDrugCode").value = "")"},
      {"a", -1, "say \"hi\"", R"(document.getElementById("a").value = "say \"hi\"")"},
      {"a", -1, "C:\\x\\", R"(document.getElementById("a").value = "C:\\x\\")"},
      {"a", -1, "line\nnext\r", R"(document.getElementById("a").value = "line\nnext\r")"},
      // What would end the string and run as script stays inside it.
      {"a", -1, "\"; alert(1); \"", R"(document.getElementById("a").value = "\"; alert(1); \"")"},
      {"a", -1, "x\u2028y", R"(document.getElementById("a").value = "x\u2028y")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hi::SetValueScript(QLatin1String(c.id), c.frame, QString::fromUtf8(c.value)), QString::fromUtf8(c.script))
        << c.value;
  EXPECT_EQ(hi::ClickScript(QStringLiteral("imgbtnAdd"), 0),
            QStringLiteral(R"(window.frames[0].document.getElementById("imgbtnAdd").click())"));
  EXPECT_EQ(hi::ClickScript(QStringLiteral("b"), -1), QStringLiteral(R"(document.getElementById("b").click())"));
  // The dialog closer is compared whole, since FakePage::runScript recognises it by how it begins.
  EXPECT_EQ(hi::ClosePortalDialogScript(hi::kPortalDialog),
            QStringLiteral(R"(aspxPWCBClick(event, "ctl00_msgMain_dlgMessageDialog", -1))"));
}

// The codes are not the type plus a constant: 3 gives 3022 but 4 gives 3024, as 3023 is left out.
// Anything outside 1 to 7, negative numbers included, gives an empty code.
TEST(PortalScripts, CustomerTypeCodes) {
  const std::pair<int, const char*> cases[] = {{1, "3020"}, {2, "3021"}, {3, "3022"}, {4, "3024"}, {5, "3025"},
                                               {6, "3026"}, {7, "3027"}, {0, ""},     {8, ""},     {-1, ""}};
  for (const auto& [type, code] : cases) EXPECT_EQ(hi::CustomerTypeCode(type), QLatin1String(code)) << type;
  EXPECT_EQ(hi::PrescriptionTypes().size(), 7);
}

// Blanks and case are ignored on both sides, so " ab12 " in the prescription is found by "AB12".
// With the code there twice, at 0 and 2, the first index wins; an empty code finds nothing and
// gives -1.
TEST(PortalScripts, FindPrescriptionDrugIgnoresCaseAndBlanks) {
  hi::PrescriptionInfo info;
  info.details = {{QStringLiteral(" ab12 ")}, {QStringLiteral("CD34")}, {QStringLiteral("ab12")}};
  const std::pair<const char*, int> cases[] = {{"AB12", 0}, {"ab12  ", 0}, {"cd34", 1}, {"EF56", -1}, {"", -1}};
  for (const auto& [code, index] : cases) EXPECT_EQ(hi::FindPrescriptionDrug(info, QLatin1String(code)), index) << code;
  // A detail matched to a line matches no other: the next line of the code finds the next one.
  info.details[0].drugCode = hi::kMatchedDrugCode;
  // Index 0 no longer carries its code, so the same search moves on to the twin at index 2.
  // Comparing a prescription with two lines of one drug depends on this.
  EXPECT_EQ(hi::FindPrescriptionDrug(info, QStringLiteral("AB12")), 2);
}

// Each case spoils a fresh copy of an opening that passes, so the refusal can come only from that
// change. The second case lacks both type and mobile and must name the type, which fixes their
// order. Fields holding only blanks count as missing.
TEST(PortalScripts, RefusalsBeforeOpeningInOrder) {
  hi::PortalOpening full;
  full.prescriptionType = 4;
  full.mobile = QStringLiteral("09121234567");
  full.user = QStringLiteral("pharmacy");
  full.password = QStringLiteral("secret");
  full.insuredNumber = QStringLiteral("0012345679");
  EXPECT_TRUE(hi::PortalRefusal(full).isEmpty());
  const struct {
    std::function<void(hi::PortalOpening&)> change;
    QString refusal;
  } cases[] = {
      {[](hi::PortalOpening& o) { o.prescriptionType = 0; }, hi::kNoPrescriptionType},
      {[](hi::PortalOpening& o) { o.prescriptionType = 0, o.mobile.clear(); }, hi::kNoPrescriptionType},
      {[](hi::PortalOpening& o) { o.mobile = QStringLiteral("   "); }, hi::kNoMobile},
      {[](hi::PortalOpening& o) { o.user.clear(); }, hi::kNoPortalUser},
      {[](hi::PortalOpening& o) { o.password.clear(); }, hi::kNoPortalPassword},
      {[](hi::PortalOpening& o) { o.insuredNumber = QStringLiteral(" "); }, hi::kNoInsuredNumber},
  };
  for (const auto& c : cases) {
    hi::PortalOpening o = full;
    c.change(o);
    EXPECT_EQ(hi::PortalRefusal(o), c.refusal);
  }
}

// A page that records what is done to it.  Reads answer from values (empty unless set);
// a marked document counts as replaced at once unless told otherwise.
class FakePage : public hi::PortalPage {
 public:
  // One entry per recorded call, in call order. Tests compare the whole list or wait for its size,
  // so recording anything more here changes what they expect.
  QStringList done;
  // Keyed by the field's id alone, without the frame, so one entry answers for that id in any
  // frame.
  std::map<QString, QString> values;
  // The last address asked for; it is set as soon as load is called, before the loaded signal goes
  // out.
  QUrl at;
  bool replaces = true;
  void load(const QUrl& address) override {
    done << QStringLiteral("load ") + address.toString();
    at = address;
    // The signal goes out from the event loop, after load has returned, as with a real page.
    // Having the page as the timer's context drops the signal if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { emit loaded(true); });
  }
  QUrl address() const override { return at; }
  void setValue(const QString& id, int frame, const QString& value) override {
    done << QStringLiteral("set %1 %2=%3").arg(frame).arg(id, value);
  }
  void click(const QString& id, int frame) override { done << QStringLiteral("click %1 %2").arg(frame).arg(id); }
  void runScript(const QString& script) override {
    // The dialog closer runs on its own timer, so its scripts would turn up at unpredictable
    // places in the list and break the exact comparisons. They are dropped from the record.
    if (!script.startsWith(QLatin1String("aspxPWCBClick"))) done << QStringLiteral("script ") + script;
  }
  void readValue(const QString& id, int frame, std::function<void(const QString&)> answer) override {
    // Repeated reads of a field are each recorded, which lets a test count how often a wait has
    // asked.
    done << QStringLiteral("wait %1 %2").arg(frame).arg(id);
    // The value is taken when the question is asked, not when it is answered. Looking with count
    // first keeps the read from adding an empty entry to the map.
    const QString v = values.count(id) ? values[id] : QString();
    QTimer::singleShot(0, this, [answer, v] { answer(v); });
  }
  void markDocument(int frame) override { done << QStringLiteral("mark %1").arg(frame); }
  void documentReplaced(int frame, std::function<void(bool)> answer) override {
    done << QStringLiteral("wait page %1").arg(frame);
    // Like readValue, this answers later from the event loop with the setting as it stood at the
    // call.
    QTimer::singleShot(0, this, [answer, r = replaces] { answer(r); });
  }
};

// No slash at the end: the addresses built on it bring their own, one before captchaCheck.aspx and
// two before Forms.
const QString kBase = QStringLiteral("https://portal.example");

// The numbers in a detail are count, times a day, dose and price, in that order: A1 is 2 pieces, 3
// times a day, dose 1, at 1200. Customer type 4 is sent to the portal as 3024.
hi::PrescriptionInfo TwoDrugs() {
  hi::PrescriptionInfo info;
  info.bletSerial = QStringLiteral("0012345679");
  info.doctorId = QStringLiteral("4567");
  info.prescDate = QStringLiteral("1403/05/10");
  info.mobile = QStringLiteral("09121234567");
  info.custType = 4;
  info.details = {{QStringLiteral("A1"), 2, 3, 1, 1200}, {QStringLiteral("B2"), 1, 2, 5, 80000}};
  return info;
}

// The event is sent, not posted, so the key's handler has finished when this returns and callers
// may check its effect without turning the event loop. It goes to the widget with the focus, as a
// typed key would, and to the window itself if nothing has the focus.
void PressKey(QWidget* window, int key) {
  window->activateWindow();
  QApplication::setActiveWindow(window);
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

class PortalWindow : public ::testing::Test {
 protected:
  // A message window left over from one test would otherwise still be there in the next.
  void TearDown() override { testsupport::DropMessageWindows(); }
  // The page is created when the window calls the maker, not when the test asks for the maker;
  // only then does the fixture's pointer lead to it. Tests reach through that pointer to read the
  // record and to change the answers.
  hi::PortalPageMaker maker() {
    return [this](QWidget*) {
      page = new FakePage;
      // Each field the portal fills from its own records answers at once.
      for (const char* id : {"ctl00_ContentPlaceHolder1_txtLastName", "ctl00_ContentPlaceHolder1_txtSpecLastName",
                             "txtDrugName"})
        page->values[QLatin1String(id)] = QStringLiteral("x");
      return hi::PortalPageParts{page, nullptr};
    };
  }
  FakePage* page = nullptr;
};

TEST_F(PortalWindow, F1FillsThePagesInOrder) {
  // The password holds a quote to show that the window passes values on as they are. Escaping
  // belongs to SetValueScript, so the record below has p"w unchanged.
  hi::TRegisterInSiteForm w(kBase, QStringLiteral("pharmacy"), QStringLiteral("p\"w"), TwoDrugs(), maker());
  w.show();
  // Both conditions are needed: four entries mean that the blank page, the login page, the user
  // and the password are done, and busy() tells that the run itself has ended.
  ASSERT_TRUE(WaitFor([&] { return page->done.size() == 4 && !w.run()->busy(); }));
  EXPECT_EQ(page->done, (QStringList{QStringLiteral("load about:blank"),
                                     QStringLiteral("load https://portal.example/captchaCheck.aspx?pagename="),
                                     QStringLiteral("set -1 ctl00_ContentPlaceHolder1_txtUID=pharmacy"),
                                     QStringLiteral("set -1 ctl00_ContentPlaceHolder1_txtPass=p\"w")}));
  page->done.clear();
  PressKey(&w, Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return !w.run()->busy(); }));
  // The order matters to the portal's own scripts: the number is set, the lookup is started, and
  // the field that the lookup fills is waited for before the next fields are set. The doctor's id
  // follows the same pattern.
  QStringList expected = {
      QStringLiteral("load https://portal.example//Forms/DrugStore/ApplyPrescDrug_1P.aspx?pagename=hdpApplyPrescDrug_1P"),
      QStringLiteral("set -1 ctl00_ContentPlaceHolder1_txtBletSerial=0012345679"),
      QStringLiteral("script javascript:callGetBletInfo()"),
      QStringLiteral("wait -1 ctl00_ContentPlaceHolder1_txtLastName"),
      QStringLiteral("set -1 ctl00_ContentPlaceHolder1_txtMobile=09121234567"),
      QStringLiteral("set -1 ctl00_ContentPlaceHolder1_txtPrescDate=1403/05/10"),
      QStringLiteral("set -1 ctl00_ContentPlaceHolder1_cmbCustType=3024"),
      QStringLiteral("set -1 ctl00_ContentPlaceHolder1_docid=4567"),
      QStringLiteral("script javascript:callGetDoctorInfo()"),
      QStringLiteral("wait -1 ctl00_ContentPlaceHolder1_txtSpecLastName")};
  // The tuple is ordered code, price, count, times, dose, which differs from the order in
  // TwoDrugs. The price is set only after the drug's name has arrived, and calcSum runs once price
  // and count are both in.
  for (const auto& [code, price, num, times, dose] :
       {std::tuple{"A1", "1200", "2", "3", "1"}, std::tuple{"B2", "80000", "1", "2", "5"}}) {
    expected << QStringLiteral("set 0 txtDrugCode=") + QLatin1String(code)
             << QStringLiteral("script javascript:window.frames[0].callGetDrugInfo()")
             << QStringLiteral("wait 0 txtDrugName") << QStringLiteral("set 0 txtDrugPrice=") + QLatin1String(price)
             << QStringLiteral("set 0 txtdrugNum=") + QLatin1String(num)
             << QStringLiteral("script javascript:window.frames[0].calcSum();")
             << QStringLiteral("set 0 txtdrugTimesADay=") + QLatin1String(times)
             << QStringLiteral("set 0 txtdrugDose=") + QLatin1String(dose) << QStringLiteral("mark 0")
             << QStringLiteral("click 0 imgbtnAdd") << QStringLiteral("wait page 0");
  }
  // The lists must be equal from end to end. For every drug the frame is marked before the add
  // button is clicked, since a mark set afterwards could land on the new document and the
  // replacement would go unseen; the next drug starts only after that wait.
  EXPECT_EQ(page->done, expected);
  // The dialog closer runs beside the filling.
  EXPECT_EQ(w.run()->dialogCloser()->interval(), 500);
  // On the entry page already, "ورود" loads nothing.
  page->done.clear();
  w.Entry->click();
  ASSERT_TRUE(WaitFor([&] { return !w.run()->busy(); }));
  EXPECT_TRUE(page->done.isEmpty()) << page->done.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PortalWindow, TheWindowIsMaximisedAgainWhenItsNativeWindowIsMadeAnew) {
  hi::TRegisterInSiteForm w(kBase, QStringLiteral("u"), QStringLiteral("p"), TwoDrugs(), maker());
  w.show();
  ASSERT_TRUE(WaitFor([&] { return !w.run()->busy() && page->done.size() == 4; }));
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_TRUE(w.windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
  // The browser's view makes the native window anew when it first shows a page; the new
  // one comes up at the size of the layout.
  w.windowHandle()->setWindowStates(Qt::WindowNoState);
  // Clearing the state and sending the event by hand imitates the change without needing the
  // browser engine.
  QEvent changed(QEvent::WinIdChange);
  QApplication::sendEvent(&w, &changed);
  // Waiting instead of checking at once allows the window to be maximised from a later turn of the
  // event loop.
  EXPECT_TRUE(WaitFor([&] { return w.windowHandle()->windowStates().testFlag(Qt::WindowMaximized); }, 1000));
  w.Button11->click();
}

TEST_F(PortalWindow, F9DuringAWaitEndsItAndClosesTheWindow) {
  hi::TRegisterInSiteForm w(kBase, QStringLiteral("u"), QStringLiteral("p"), TwoDrugs(), maker());
  w.show();
  ASSERT_TRUE(WaitFor([&] { return !w.run()->busy() && page->done.size() == 4; }));
  // With the entry gone the fake page answers with an empty text, which the filling takes as not
  // there yet, so it keeps asking.
  page->values.erase(QStringLiteral("ctl00_ContentPlaceHolder1_txtLastName"));  // the portal never answers
  // A short interval lets the three reads awaited below come quickly.
  w.run()->setPollInterval(10);
  PressKey(&w, Qt::Key_F1);
  // Three reads of the same field prove that the run is polling and has not merely asked once.
  ASSERT_TRUE(WaitFor([&] { return page->done.count(QStringLiteral("wait -1 ctl00_ContentPlaceHolder1_txtLastName")) >= 3; }));
  // A second F1 while the first waits starts nothing.
  PressKey(&w, Qt::Key_F1);
  // PressKey returns after the key has been handled, so the checks that follow expect the window
  // closed, the run ended and the dialog closer stopped without any further waiting.
  PressKey(&w, Qt::Key_F9);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.cancelled());
  EXPECT_FALSE(w.run()->busy());
  EXPECT_FALSE(w.run()->dialogCloser()->isActive());
  // The pump lasts 200 ms, about twenty poll intervals of 10 ms, so a poll that survived the
  // closing would add entries to the record.
  const qsizetype after = page->done.size();
  testsupport::PumpFor(200);
  EXPECT_EQ(page->done.size(), after);
  // A second filling would have set the prescription number again; a single entry shows that the
  // second F1 was ignored.
  EXPECT_EQ(page->done.filter(QStringLiteral("txtBletSerial")).size(), 1);
}

class PortalDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::journal::JournalMigrations(), hi::InsurerMigrations()});
  }
  // Message windows are dropped first, while the database of the test is still there.
  void TearDown() override {
    testsupport::DropMessageWindows();
    DatabaseTest::TearDown();
  }
  // Inserts one prescription line and returns its PRIMAR key. CONTOROL1 starts at 99000, which
  // none of the marks checked here uses, so an untouched line can be told from a marked one. Count
  // and times are variants so that a test can store a fraction such as 1.5.
  qint64 line(const hi::Owner& o, const char* code, const QVariant& count, const QVariant& times, qint64 dose,
              qint64 price) {
    return db::InsertRow(conn(), QStringLiteral("CINTERNET"),
                         {{"OPRATO", o.name}, {"OPRUID", o.userId}, {"COD1", 0}, {"COD5", QLatin1String(code)},
                          {"NAMBER", count}, {"TEDADROZE", times}, {"TEDADJAM", dose}, {"SALE", price},
                          {"CONTOROL1", 99000}},
                         QStringLiteral("PRIMAR"))
        .toLongLong();
  }
  int mark(qint64 key) {
    return conn().scalar(QStringLiteral("SELECT \"CONTOROL1\" FROM \"CINTERNET\" WHERE \"PRIMAR\" = ?"), {key}).toInt();
  }
  // Mobile, insured number and council number carry blanks on purpose: CollectPrescriptionInfo has
  // to trim them, and the first database test checks the results.
  hi::PortalOpening opening() {
    hi::PortalOpening o;
    o.owner = alice;
    o.prescriptionType = 1;
    o.mobile = QStringLiteral(" 09121234567 ");
    o.user = QStringLiteral("u");
    o.password = QStringLiteral("p");
    o.insuredNumber = QStringLiteral(" 0012345679 ");
    o.councilNumber = QStringLiteral("4567 ");
    o.visitDate = QStringLiteral("1403/05/10");
    return o;
  }
  // Both operators have the same long name and differ only in their ids, 7 and 8. A query that
  // separated owners by name alone would mix their lines and fail the tests.
  hi::Owner alice{7, testsupport::kLongOperatorName};
  hi::Owner bob{8, testsupport::kLongOperatorName};
};

TEST_P(PortalDb, LinesAreMarkedAgainstThePortalAndItsOwnDrugsAddedForTheOwner) {
  // The 1.5 times a day becomes 2 when collected, and the line must still be marked the same
  // afterwards: rounding alone is no difference.
  const qint64 same = line(alice, "A1", 2, 1.5, 1, 1200);
  const qint64 differs = line(alice, "B2", 3, 1, 1, 500);
  const qint64 missing = line(alice, "C3", 1, 1, 1, 700);
  // D4 and "d4 " are one code once case and blanks are ignored. Each line has to use up a detail
  // of its own, or one of the two would be marked wrongly.
  const qint64 twinA = line(alice, "D4", 1, 1, 1, 300);
  const qint64 twinB = line(alice, "d4 ", 1, 1, 1, 300);
  const qint64 bobs = line(bob, "A1", 2, 2, 1, 1200);

  // Alice has five lines and Bob one, so five details show that only the owner's lines are
  // collected.
  hi::PrescriptionInfo info = hi::CollectPrescriptionInfo(conn(), opening());
  EXPECT_EQ(info.bletSerial, QStringLiteral("0012345679"));
  EXPECT_EQ(info.mobile, QStringLiteral("09121234567"));
  EXPECT_EQ(info.doctorId, QStringLiteral("4567"));
  ASSERT_EQ(info.details.size(), 5u);
  EXPECT_EQ(info.details[0].timesADay, 2);  // 1.5 as a whole number
  // What the portal holds: B2 with another count, C3 not at all, E5 only there.
  info.details[1].drugNum = 4;
  // The details follow the order of insertion, so index 1 above is B2 and index 2 is C3. What
  // remains is A1, B2, D4 and d4, with E5 added next.
  info.details.erase(info.details.begin() + 2);
  info.details.push_back({QStringLiteral("E5"), 6, 2, 1, 900});

  // Traced through: A1 and both D4 lines agree, which makes 3 the same; B2 has 3 here against 4 at
  // the portal; C3 finds no detail; E5 is left without a line and is added as a new row.
  const hi::PortalComparison r = hi::ComparePortalResult(conn(), alice, info);
  EXPECT_EQ(mark(same), hi::kPortalSame);
  EXPECT_EQ(mark(differs), hi::kPortalDiffers);
  EXPECT_EQ(mark(missing), hi::kPortalMissing);
  EXPECT_EQ(mark(twinA), hi::kPortalSame);
  EXPECT_EQ(mark(twinB), hi::kPortalSame);
  EXPECT_EQ(mark(bobs), 99000);  // another operator's lines stay as they were
  EXPECT_EQ(r.same, 3);
  EXPECT_EQ(r.differing, 1);
  EXPECT_EQ(r.missing, 1);
  EXPECT_EQ(r.onlyAtPortal, 1);
  // The mark 3 is given to rows added from the portal. The query names no owner, so the single row
  // found also proves that nothing was added for Bob.
  db::Query q(conn(), QStringLiteral("SELECT \"OPRUID\", \"COD5\", \"NAMBER\", \"SALE\" FROM \"CINTERNET\" WHERE \"CONTOROL1\" = 3"));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), alice.userId);
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("E5"));
  EXPECT_EQ(q.value(2).toInt(), 6);
  EXPECT_EQ(q.value(3).toInt(), 900);
  EXPECT_FALSE(q.next());

  // The portal's own drug is no line of the prescription: the next opening leaves it out,
  // and the next comparison replaces it.
  EXPECT_EQ(hi::CollectPrescriptionInfo(conn(), opening()).details.size(), 5u);
  // An empty result from the portal still counts as a comparison: E5's row is deleted, nothing
  // replaces it, and lines that were the same turn to missing. Marks are thus set afresh on each
  // comparison, not kept from the last one.
  hi::ComparePortalResult(conn(), alice, hi::PrescriptionInfo{});
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"CONTOROL1\" = 3"),
                          {alice.userId}).toInt(),
            0);
  EXPECT_EQ(mark(same), hi::kPortalMissing);
}

TEST_P(PortalDb, ALineWhoseFreeColumnHoldsOneStaysALineOfThePrescription) {
  // "a14" is a column of the grid the operator may type into; a line holding 1 there is
  // still a line: it goes to the portal and the comparison neither drops nor deletes it.
  const qint64 typed = line(alice, "A1", 2, 1, 1, 1200);
  // The column is set after the insert because line() leaves it out.
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a14\" = 1 WHERE \"PRIMAR\" = ?"), {typed});
  hi::PrescriptionInfo info = hi::CollectPrescriptionInfo(conn(), opening());
  ASSERT_EQ(info.details.size(), 1u);
  info.details.push_back({QStringLiteral("E5"), 6, 2, 1, 900});
  hi::ComparePortalResult(conn(), alice, info);
  EXPECT_EQ(mark(typed), hi::kPortalSame);
  // The next comparison replaces the portal's own drug and keeps the line.
  hi::ComparePortalResult(conn(), alice, hi::CollectPrescriptionInfo(conn(), opening()));
  EXPECT_EQ(mark(typed), hi::kPortalSame);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CINTERNET\" WHERE \"OPRUID\" = ?"), {alice.userId}).toInt(),
            1);
}

TEST_P(PortalDb, RefusedOpeningsShowTheirMessageAndOpenNothing) {
  line(alice, "A1", 2, 1, 1, 1200);
  bool made = false;
  // The maker only notes that it was called; a refused opening must stop before any page is
  // created.
  const hi::PortalPageMaker maker = [&](QWidget*) {
    made = true;
    return hi::PortalPageParts{new FakePage, nullptr};
  };
  QWidget caller;
  const struct {
    std::function<void(hi::PortalOpening&)> change;
    QString message;
  } cases[] = {
      {[](hi::PortalOpening& o) { o.prescriptionType = 0; }, hi::kNoPrescriptionType},
      {[](hi::PortalOpening& o) { o.mobile.clear(); }, hi::kNoMobile},
      {[](hi::PortalOpening& o) { o.user.clear(); }, hi::kNoPortalUser},
      {[](hi::PortalOpening& o) { o.password.clear(); }, hi::kNoPortalPassword},
      {[](hi::PortalOpening& o) { o.insuredNumber.clear(); }, hi::kNoInsuredNumber},
      {[](hi::PortalOpening&) {}, hi::kNoPortalAddress},  // no address set for the site
  };
  // The cases share one database, and the single line must still hold 99000 after the last of
  // them. Reading the messages in each round keeps one case's message from being counted in the
  // next.
  for (const auto& c : cases) {
    hi::PortalOpening o = opening();
    c.change(o);
    const hi::PortalOutcome out = hi::OpenPortalForPrescription(&caller, conn(), o, maker);
    EXPECT_FALSE(out.opened);
    EXPECT_FALSE(out.compared);
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList{c.message});
  }
  EXPECT_FALSE(made);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"CONTOROL1\" FROM \"CINTERNET\"")).toInt(), 99000);
}

TEST_P(PortalDb, AnOpeningReturnedByF9MarksTheLines) {
  const qint64 a = line(alice, "A1", 2, 1, 1, 1200);
  // The address is saved with a blank at its end and must come back without it, since paths are
  // appended to it directly.
  hi::SavePortalAddress(conn(), kBase + QLatin1Char(' '));
  EXPECT_EQ(hi::ReadPortalAddress(conn()), kBase);
  FakePage* page = nullptr;
  const hi::PortalPageMaker maker = [&](QWidget*) {
    page = new FakePage;
    return hi::PortalPageParts{page, nullptr};
  };
  // F9 as soon as the window has logged in.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* w = qobject_cast<hi::TRegisterInSiteForm*>(QApplication::activeModalWidget());
    // The timer may fire before the window or its page exists, or in the middle of the login. It
    // simply tries again 10 ms later until the four login steps are recorded and the run is idle.
    if (!w || !page || page->done.size() < 4 || w->run()->busy()) return;
    // Stopped before the key is sent, so that the timer cannot press F9 a second time while the
    // closing is being handled.
    poll.stop();
    PressKey(w, Qt::Key_F9);
  });
  poll.start();
  const hi::PortalOutcome out = hi::OpenPortalForPrescription(nullptr, conn(), opening(), maker);
  EXPECT_TRUE(out.opened);
  EXPECT_TRUE(out.compared);
  // The portal is taken to hold what was sent, so an unchanged line comes out as the same.
  EXPECT_EQ(out.marks.same, 1);
  EXPECT_EQ(mark(a), hi::kPortalSame);
  EXPECT_EQ(hi::ColumnsEditableAfterComparison(), (QStringList{QStringLiteral("TEDADROZE"), QStringLiteral("TEDADJAM")}));
}

// With the dispensing screen's tables, for the hand-back.
class PortalHandBackDb : public PortalDb {
 protected:
  // Replaces the shorter list of PortalDb; the helpers and the two operators are inherited.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 returns::ReturnMigrations(), eprescription::social_security::EprescriptionMigrations(),
                                 eprescription::journal::JournalMigrations(), hi::InsurerMigrations()});
  }
};

TEST_P(PortalHandBackDb, ADrugOnlyAtThePortalIsNotHandedBack) {
  line(alice, "A1", 2, 1, 1, 1200);
  hi::PrescriptionInfo info = hi::CollectPrescriptionInfo(conn(), opening());
  info.details.push_back({QStringLiteral("E5"), 6, 2, 1, 900});
  // Asserted first because the test would prove nothing without an E5 row in the table for
  // WriteHandBack to leave out.
  ASSERT_EQ(hi::ComparePortalResult(conn(), alice, info).onlyAtPortal, 1);
  hi::WriteHandBack(conn(), alice, QStringLiteral("TR-1"));
  db::Query q(conn(), QStringLiteral("SELECT \"ADRES3\" FROM \"PADRES\""));
  q.exec();
  QStringList handed;
  while (q.next()) handed << q.value(0).toString();
  EXPECT_EQ(handed, QStringList{QStringLiteral("A1")});
}

// TEST_P cases run only once their fixture is instantiated, and the derived fixture needs a line
// of its own. It runs just its own test, not those of PortalDb again.
INSTANTIATE_TEST_SUITE_P(Backends, PortalDb, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, PortalHandBackDb, testsupport::AllBackends(), testsupport::BackendName);

// The browser engine itself on a local page with a frame: values set, in the page and in
// its frame, read back as typed, and the page's own script run and its answer read.
TEST(PortalBrowser, LocalPageTakesValuesAndRunsItsScripts) {
  // The tests run as root, where the engine's sandbox cannot start.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // Both variables have to be set before the engine starts, since they are read at its start.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("entry.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script copies the number into the name field with "family of " before it, so the name
  // shows both that the value arrived and that the script ran. The button in the frame replaces
  // the frame's own document, leaving the outer page in place.
  file.write(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><script>
function callGetBletInfo() {
  document.getElementById('ctl00_ContentPlaceHolder1_txtLastName').value =
    'family of ' + document.getElementById('ctl00_ContentPlaceHolder1_txtBletSerial').value;
}
</script></head><body>
<input id="ctl00_ContentPlaceHolder1_txtBletSerial"><input id="ctl00_ContentPlaceHolder1_txtLastName">
<iframe srcdoc="<input id='txtDrugCode'><button id='imgbtnAdd' onclick='location.replace(&quot;about:blank&quot;)'>+</button>"></iframe>
</body></html>)");
  // Closing writes out what is buffered, so the engine finds the whole page on disk.
  file.close();

  hi::WebEnginePortalPage page;
  bool loaded = false, ok = false;
  QObject::connect(&page, &hi::PortalPage::loaded, [&](bool success) {
    loaded = true;
    ok = success;
  });
  QString ended;
  // If the page's process dies, no load result may follow; noting it here ends the wait early and
  // gives the skip its reason.
  QObject::connect(page.page(), &QWebEnginePage::renderProcessTerminated,
                   [&](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                     ended = QStringLiteral("the page's process ended with %1").arg(code);
                   });
  page.load(QUrl::fromLocalFile(file.fileName()));
  // An engine that cannot start or load the page skips the test and does not fail it, as that says
  // nothing about the portal code.
  if (!WaitFor([&] { return loaded || !ended.isEmpty(); }, 60000) || !ok)
    GTEST_SKIP() << "the browser engine could not start here: "
                 << (ended.isEmpty() ? std::string(loaded ? "the local page failed to load" : "no page within 60 s")
                                     : ended.toStdString());

  // Turns the answer given by callback into a return value by running the event loop until it
  // comes.
  const auto read = [&](const QString& id, int frame) {
    QString value;
    bool answered = false;
    page.readValue(id, frame, [&](const QString& v) {
      value = v;
      answered = true;
    });
    EXPECT_TRUE(WaitFor([&] { return answered; }, 10000)) << id.toStdString();
    return value;
  };
  // Holds a double quote, a backslash, a line end and an apostrophe, the characters most likely to
  // break a script literal.
  const QString typed = QStringLiteral("00\"12\\34\n'5");
  page.setValue(QStringLiteral("ctl00_ContentPlaceHolder1_txtBletSerial"), -1, typed);
  // A one-line input drops line ends from its value, so the newline is taken out of the expected
  // text; everything else must come back as typed.
  EXPECT_EQ(read(QStringLiteral("ctl00_ContentPlaceHolder1_txtBletSerial"), -1), QString(typed).replace('\n', ""));
  page.runScript(QStringLiteral("javascript:callGetBletInfo()"));
  EXPECT_EQ(read(QStringLiteral("ctl00_ContentPlaceHolder1_txtLastName"), -1),
            QStringLiteral("family of ") + QString(typed).replace('\n', ""));
  page.setValue(QStringLiteral("txtDrugCode"), 0, QStringLiteral("A-1"));
  EXPECT_EQ(read(QStringLiteral("txtDrugCode"), 0), QStringLiteral("A-1"));
  // A field that does not exist reads as empty, the same as one not filled yet, and the answer
  // still arrives.
  EXPECT_EQ(read(QStringLiteral("noSuchField"), 0), QString());
  EXPECT_EQ(read(QStringLiteral("txtDrugCode"), 5), QString());  // no such frame

  // The frame's document replaced after a click, as the portal's add button does.
  const auto replaced = [&] {
    bool answer = false, answered = false;
    page.documentReplaced(0, [&](bool r) {
      answer = r;
      answered = true;
    });
    EXPECT_TRUE(WaitFor([&] { return answered; }, 10000));
    return answer;
  };
  page.markDocument(0);
  // Without a click the marked document is still there, so the answer must be no; this guards
  // against a check that always says yes.
  EXPECT_FALSE(replaced());
  page.click(QStringLiteral("imgbtnAdd"), 0);
  // The new document arrives some time after the click, so the question is put again and again
  // until the answer turns to yes.
  EXPECT_TRUE(WaitFor(replaced, 10000));
}

}  // namespace
