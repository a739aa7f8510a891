/*
 * Drives the goods report windows as a user would, by clicks, keys and typed text, and compares
 * what the widgets show with rows staged in a test database. One fixture covers the calculations
 * window, one the stock card panel attached to the goods window, and one the price update window.
 * Static hooks on the window classes replace confirmations, the folder choice, the print viewer
 * and the updater, so that no test waits for a person. Since hooks and global form pointers
 * outlive a test, the fixtures put back those they rely on in TearDown. Each test runs once for
 * every database backend.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "goods/core/stock.h"
#include "goods/stock_card_panel.h"
#include "goods/tform126.h"
#include "goods/tform130.h"
#include "goods/tform2.h"
#include "goods/tform4.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "tests/goods/reports_fixture.h"
#include "tests/support/message_windows.h"

using common::Quantity;

namespace {

using testsupport::AnswerMessages;

// Delivers a key press straight to the widget, without needing focus or the event queue, so its
// effects are done when the call returns. The event carries no text, so it suits command keys and
// not typed characters.
void Key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, k, m);
  QApplication::sendEvent(w, &press);
}

// Opens the calculations window on a fixed day, and offers runControl() to wait for the stock
// control, which may still be running when the button's click returns.
class CalculationsScreenTest : public goodstest::ReportsDb {
 protected:
  void SetUp() override {
    ReportsDb::SetUp();
    if (IsSkipped() || HasFailure()) return;
    form = std::make_unique<TForm126>(&conn());
    form->open(QStringLiteral("1402/12/29"));
  }
  // The handler is static and a test's handler refers to that test's local variables, so it must
  // not survive into the next test.
  void TearDown() override { TForm126::confirmWriteBack = {}; }
  // Clicks the run button and waits for the result. Returns true only when the finished signal
  // came, so a refused, declined or overlong run gives false.
  bool runControl() {
    QEventLoop loop;
    bool finished = false;
    // Connected before the click, so that a run finishing during the click itself is noticed too.
    auto c = QObject::connect(form.get(), &TForm126::stockControlFinished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    // Ends the wait after 30 seconds with finished still false, so a stuck run fails the test
    // instead of hanging it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    form->Button11->click();
    // The loop is entered only while a run is under way: a quit() issued before exec() has no
    // effect, and the wait would last until the timer.
    if (form->stockControlRunning()) loop.exec();
    QObject::disconnect(c);
    return finished;
  }
  std::unique_ptr<TForm126> form;
};

// Each choice's panel, left open when the window was last left, is closed when the window
// opens again: it opens on its choices alone, as it first did.
TEST_P(CalculationsScreenTest, OpenedAgainItShowsNoneOfTheChoicesPanels) {
  for (QPushButton* choice : {form->Button1, form->Button2, form->Button4}) {
    form->show();
    choice->click();
    form->hide();
    form->open(QStringLiteral("1402/12/29"));
    // All three panels are checked after each choice, so one choice cannot leave another's panel
    // open either.
    for (QFrame* p : {form->Panel2, form->Panel4, form->Panel5})
      EXPECT_FALSE(p->isVisible()) << choice->objectName().toStdString() << " left " << p->objectName().toStdString();
  }
}

// Walks the stock control through a refused date, a run that only reports, a declined write-back
// and a confirmed one. The documents leave 10 - 3 = 7 in the pharmacy and 5 in the store, 12 in
// all.
TEST_P(CalculationsScreenTest, StockControlAsksBeforeWritingAndShowsItsTotals) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, QStringLiteral("داروخانه"));
  purchase(a, "1402/01/02", "09:00:00", "5", 1000, QStringLiteral("انبار1"));
  sale(1, a, "1402/01/03", "10:00:00", "3", 1500);
  // The figures drifted from the documents since: the report rebuilds them only when asked.
  const Quantity none;
  // Zeros make a write visible: untouched stock stays 0, while a rebuild gives 7 and 5.
  testsupport::StageStock(conn(), a, {goods::StockMove::Set(goods::Location::kPharmacy, none),
                                      goods::StockMove::Set(goods::Location::kStore1, none)});
  form->Button4->click();
  EXPECT_TRUE(form->Panel5->isVisible());
  EXPECT_EQ(form->MaskEdit8->text(), "1402/12/29");
  EXPECT_FALSE(form->CheckBox2->isChecked());  // write-back is never the default

  // A half-typed date is refused before anything runs.
  form->MaskEdit7->setText("1402/  /  ");
  // Clicked directly and not through runControl(), since no run may start.
  form->Button11->click();
  EXPECT_FALSE(form->stockControlRunning());
  EXPECT_EQ(form->DBGrid3->rowCount(), 0);
  EXPECT_EQ(AnswerMessages(), QStringList{QStringLiteral("ازتاريخ کامل ودرست وارد نشده است (مانند 1402/01/15)")});

  form->MaskEdit7->setText("1402/01/01");
  ASSERT_TRUE(runControl());
  ASSERT_EQ(form->DBGrid3->rowCount(), 1);
  // Three sold at 1,500 that cost 1,000 each: 3 × 500 = 1,500.
  EXPECT_EQ(form->Label21->text(), QStringLiteral("سود فروش: 1500"));
  // The 12 units left, at the last purchase price of 1,000.
  EXPECT_EQ(form->Label19->text(), QStringLiteral("جمع مبلغ کالا براساس آخرين قيمت خريد: 12000"));
  EXPECT_EQ(goods::ReadStock(conn(), a).supply, Quantity());  // nothing written

  // Ticked, then declined: nothing runs.  Ticked and confirmed: written.
  form->CheckBox2->setChecked(true);
  int asked = 0;
  // The hook receives the rest of the work as go; not calling it is the answer no. The first
  // question is thus declined and the second accepted.
  TForm126::confirmWriteBack = [&](QWidget*, std::function<void()> go) {
    if (++asked > 1) go();
  };
  form->Button11->click();
  EXPECT_FALSE(form->stockControlRunning());
  ASSERT_TRUE(runControl());
  // The earlier answer is not remembered: each ticked run asks anew.
  EXPECT_EQ(asked, 2);
  const goods::StockLevels s = goods::ReadStock(conn(), a);
  EXPECT_EQ(s.at(goods::Location::kPharmacy), Quantity::Whole(7));
  EXPECT_EQ(s.at(goods::Location::kStore1), Quantity::Whole(5));
  EXPECT_EQ(s.supply, Quantity::Whole(12));

  // The search field finds a code in the result.
  form->Edit6->setText(QString::number(a).left(1));
  EXPECT_EQ(form->DBGrid3->currentRow(), 0);
}

// The result comes in the report's order, by code as text; a click on a column's title
// sorts by that column, numbers as numbers, ascending and then descending.
TEST_P(CalculationsScreenTest, TheResultComesByCodeAndSortsByTheClickedColumnAsNumbers) {
  // Eleven items, so that consecutive codes may gain a digit, where text order and number order
  // part: "10" sorts before "9".
  std::vector<qint64> codes;
  for (int i = 0; i < 11; ++i) codes.push_back(addGoods(QStringLiteral("G%1").arg(i)));
  // Stocks 5, 15, …, 105, but item 3 sells more than it bought: -5.
  for (int i = 0; i < 11; ++i) purchase(codes[size_t(i)], "1402/01/02", "09:00:00", QString::number(i * 10 + 5), 100);
  // Item 3 bought 3 × 10 + 5 = 35 and sells 40, leaving -5.
  sale(1, codes[3], "1402/01/03", "10:00:00", "40", 150);
  form->Button4->click();
  // Puts the cursor at the start of the mask, so that the characters typed next fill it from the
  // first place.
  Key(form->MaskEdit7, Qt::Key_Home);
  // Types the date character by character, so that it passes through the field's key handling,
  // which setText() would bypass.
  for (QChar c : QStringLiteral("1402/01/01")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->MaskEdit7, &press);
  }
  ASSERT_TRUE(runControl());
  auto column = [&](int c) {
    std::vector<std::string> out;
    for (int r = 0; r < form->DBGrid3->rowCount(); ++r) out.push_back(form->DBGrid3->item(r, c)->text().toStdString());
    return out;
  };
  std::vector<std::string> byText;
  for (qint64 c : codes) byText.push_back(std::to_string(c));
  // Sorting the codes as strings gives the order by text that the untouched result must have.
  std::sort(byText.begin(), byText.end());
  EXPECT_EQ(column(0), byText);

  QHeaderView* header = form->DBGrid3->horizontalHeader();
  const int total = 14;  // "موجودي کل"
  // Ties the fixed index to its title, so that a moved column fails here and not as a puzzling
  // sort order.
  ASSERT_EQ(form->DBGrid3->horizontalHeaderItem(total)->text(), QStringLiteral("موجودي کل"));
  // Clicks the middle of a column title. The position is relative to the header's viewport, so the
  // column must be scrolled into view first. A failed assertion leaves only this lambda, not the
  // test.
  auto clickTitle = [&](int c) {
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    ASSERT_EQ(header->logicalIndexAt(at), c);
    QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // Sent to the viewport, the widget that receives a scroll area's mouse events; press and
    // release together make the click.
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
  };
  form->DBGrid3->scrollTo(form->DBGrid3->model()->index(0, total));
  clickTitle(total);
  using Texts = std::vector<std::string>;
  // As text, 105 would come before 15, so this order proves a comparison by number. There is no 35
  // because item 3 stands at -5.
  EXPECT_EQ(column(total), (Texts{"-5", "5", "15", "25", "45", "55", "65", "75", "85", "95", "105"}));
  clickTitle(total);
  EXPECT_EQ(column(total), (Texts{"105", "95", "85", "75", "65", "55", "45", "25", "15", "5", "-5"}));

}

// A goods item's code typed on a Persian keyboard (Persian digits) finds that item, in
// the report's code field and in the search field over the result.
TEST_P(CalculationsScreenTest, ACodeTypedInPersianDigitsFindsItsItem) {
  const qint64 a = addGoods("A"), b = addGoods("B");
  purchase(a, "1402/01/02", "09:00:00", "3", 100);
  purchase(b, "1402/01/02", "09:00:00", "4", 100);
  QString persian;
  // U+06F0 is the Persian zero and the ten digits follow one another, so 12 becomes U+06F1 U+06F2.
  for (QChar c : QString::number(b)) persian += QChar(0x06F0 + c.digitValue());
  form->Button4->click();
  form->MaskEdit7->setText("1402/01/01");
  form->Edit4->setText(persian);
  ASSERT_TRUE(runControl());
  ASSERT_EQ(form->DBGrid3->rowCount(), 1);
  EXPECT_EQ(form->DBGrid3->item(0, 0)->text(), QString::number(b));
  // With the code field empty the report covers both items again, which gives the search field
  // something to choose between.
  form->Edit4->clear();
  ASSERT_TRUE(runControl());
  ASSERT_EQ(form->DBGrid3->rowCount(), 2);
  form->DBGrid3->setCurrentCell(0, 0);
  form->Edit6->setText(persian);
  // Read through the current row, so the check does not depend on which row item B lands in.
  EXPECT_EQ(form->DBGrid3->item(form->DBGrid3->currentRow(), 0)->text(), QString::number(b));
}

// Item A sells 3 and item B sells 1, with fees of 7,000 and 3,000, so a list limited to one row
// shows which end of the ranking was asked for.
TEST_P(CalculationsScreenTest, SellersAndFeesFromTheirPanels) {
  const qint64 a = addGoods("A"), b = addGoods("B");
  sale(1, a, "1402/01/10", "10:00:00", "3", 100, QStringLiteral("آزاد"), "-", 0, 7000);
  sale(2, b, "1402/01/11", "10:00:00", "1", 100, QStringLiteral("آزاد"), "-", 0, 3000);
  form->Button2->click();
  form->MaskEdit3->setText("1402/01/01");
  // The text starts with a digit but is no whole number; it must be refused as a whole, with no
  // list filled, and not be read as 1.
  form->Edit1->setText("1; DROP TABLE \"C22\"");
  form->Button7->click();
  EXPECT_EQ(form->DBGrid1->rowCount(), 0);
  EXPECT_EQ(AnswerMessages(), QStringList{QStringLiteral("تعدادکالا بايد عددي صحيح ومثبت باشد")});
  form->Edit1->setText("1");
  form->Button7->click();
  ASSERT_EQ(form->DBGrid1->rowCount(), 1);
  EXPECT_EQ(form->DBGrid1->item(0, 0)->text(), QString::number(a));
  // The least sellers: the same limit of one now gives B.
  form->Button8->click();
  EXPECT_EQ(form->DBGrid1->item(0, 0)->text(), QString::number(b));

  // The list as a workbook in the chosen folder.
  QTemporaryDir dir;
  // Answers the folder question with a temporary directory, which is removed at the end of the
  // test.
  TForm126::chooseFolder = [&](QWidget*) { return dir.path(); };
  form->Button17->click();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("فروش.xlsx"))));
  // Deals with any message the export left open, before the next panel is used.
  AnswerMessages();

  form->Button1->click();
  form->MaskEdit1->setText("1402/01/01");
  // Return in the second date field starts the calculation; 7,000 + 3,000 is then shown.
  Key(form->MaskEdit2, Qt::Key_Return);
  EXPECT_EQ(form->DBEdit1->text(), "10000");
}

// Builds the goods window with its global form pointers and the report panel attached, and catches
// print requests instead of showing them.
class GoodsReportKeysTest : public goodstest::ReportsDb {
 protected:
  void SetUp() override {
    ReportsDb::SetUp();
    if (IsSkipped() || HasFailure()) return;
    // The print tables mark their rows with this user id; the tests look for OPRUID 41.
    common::Session().userId = 41;
    common::Session().operatorName = QStringLiteral("کاربر");
    common::Session().today = QStringLiteral("1402/02/01");
    Form4 = new TForm4;
    Form7 = new TForm7;
    form = new TForm2(&conn());
    Form2 = form;
    panel = AttachGoodsReports(form);
    // Notes each request's code, K for the stock card and S for the turnover, and keeps the last
    // request so that a test can build the printed report from it.
    StockCardPanel::setViewer([this](StockCardPanel*, const printing::ReportRequest& r) {
      requests << (r.hasCode("Form2.Edit16") ? r.codeOf("Form2.Edit16") : r.codeOf("Form2.Edit19"));
      lastRequest = r;
    });
    // A child widget counts as visible only while its window is shown, and the tests check the
    // panel's visibility.
    form->show();
    form->activateWindow();
  }
  void TearDown() override {
    // The viewer captures this fixture, so it is removed before anything is deleted.
    StockCardPanel::setViewer({});
    delete form;
    delete Form4;
    delete Form7;
    Form2 = nullptr;
    Form4 = nullptr;
    Form7 = nullptr;
    // The session is shared by the whole program, so user 41 must not carry over to later tests.
    common::Session() = {};
  }
  TForm2* form = nullptr;
  StockCardPanel* panel = nullptr;
  QStringList requests;
  printing::ReportRequest lastRequest;
};

// Follows one item from the goods window to both reports, then checks that a bad date prints
// nothing.
TEST_P(GoodsReportKeysTest, F7ThenShiftF1PrintsTheCardAndShiftF2TheTurnover) {
  const qint64 a = addGoods("AMOXI");
  purchase(a, "1402/01/04", "23:00:00", "10", 1000);
  sale(7, a, "1402/01/05", "09:00:00", "2", 1500);
  // Finding the item opens the goods query; F7 then shows the card of its current row.
  form->Edit6->setText(QString::number(a));
  ASSERT_TRUE(form->ADOQuery1->isOpen());
  form->pressKey(Qt::Key_F7);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->DBEdit26->text(), QString::number(a));
  panel->MaskEdit9->setText("1402/01/01");
  Key(panel->MaskEdit9, Qt::Key_Return);
  panel->MaskEdit10->setText("1402/01/31");
  // Modifiers and key are combined into one number, the form pressKey() takes.
  panel->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F1));
  EXPECT_EQ(requests, QStringList{"K"});
  // One row for the purchase and one for the sale.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"DPRIN2\" WHERE \"OPRUID\" = 41").toInt(), 2);
  EXPECT_EQ(panel->ADOQuery4->recordCount(), 2);

  panel->pressKey(Qt::Key_F9);
  EXPECT_FALSE(panel->isVisible());
  // Shift+F2 works while the panel is hidden, with the dates in its fields.
  panel->MaskEdit11->setText("1402/01/01");
  panel->MaskEdit12->setText("1402/01/31");
  panel->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F2));
  EXPECT_EQ(requests, (QStringList{"K", "S"}));
  // BUYTOT holds the average purchase price, not a sum: 10 bought at 1,000 give 1,000.
  EXPECT_EQ(conn().scalar("SELECT \"BUYTOT\" FROM \"DPRIN5\" WHERE \"OPRUID\" = 41").toLongLong(), 1000);
  EXPECT_FALSE(panel->ProgressBar1->isVisible());
  // The printed turnover: each purchased item by name, its purchases and its sales.
  const printing::ReportDocument turnover =
      printing::BuildReport("D/E-F1", lastRequest, panel->ADOQuery12, &conn());
  const QStringList cells = turnover.texts(0, printing::ReportText::Cell);
  EXPECT_TRUE(cells.contains("AMOXI")) << cells.join(' ').toStdString();
  EXPECT_TRUE(cells.contains("10"));     // bought
  EXPECT_TRUE(cells.contains("1,000"));  // at 1,000 on average
  EXPECT_TRUE(cells.contains("2"));      // sold
  EXPECT_TRUE(cells.contains("1,500"));  // at 1,500 on average

  // An impossible date reaches no query; the message says which.
  panel->MaskEdit11->setText("1402/13/40");
  panel->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F2));
  // Still the two earlier requests.
  EXPECT_EQ(requests.size(), 2);
  EXPECT_EQ(AnswerMessages(), QStringList{QStringLiteral("ازتاريخ کامل ودرست وارد نشده است (مانند 1402/01/15)")});
}

// Item C is not in use: the name search lists it, but after the turnover the grid must leave it
// out.
TEST_P(GoodsReportKeysTest, TheCardFollowsTheGridAndTheTurnoverLeavesTheGoodsInUse) {
  const qint64 a = addGoods("AMOXI");
  const qint64 b = addGoods("AMPI");
  const qint64 c = addGoods("ASPIRIN", QStringLiteral("دارو"), goods::kUsableNo);
  const qint64 d = addGoods("AZITHRO");
  purchase(a, "1402/01/04", "10:00:00", "10", 1000);
  purchase(b, "1402/01/06", "11:00:00", "4", 2000);
  form->Edit1->setText("A");
  ASSERT_EQ(form->ADOQuery1->recordCount(), 4);
  form->pressKey(Qt::Key_F7);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->DBEdit26->text(), QString::number(a));

  // Moving down the grid with the panel open moves the card onto the next item.
  Key(form->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(panel->DBEdit26->text(), QString::number(b));
  panel->MaskEdit9->setText("1402/01/01");
  Key(panel->MaskEdit9, Qt::Key_Return);
  panel->MaskEdit10->setText("1402/01/31");
  panel->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F1));
  EXPECT_EQ(requests, QStringList{"K"});
  // Only B's single purchase: had the card stayed on A, the code read below would be A's.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"DPRIN2\" WHERE \"OPRUID\" = 41").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"COD1\" FROM \"DPRIN2\" WHERE \"OPRUID\" = 41").toLongLong(), b);

  // After the turnover the grid holds the goods in use, on the last of them.
  panel->MaskEdit11->setText("1402/01/01");
  panel->MaskEdit12->setText("1402/01/31");
  panel->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F2));
  EXPECT_EQ(requests, (QStringList{"K", "S"}));
  ASSERT_EQ(form->ADOQuery1->recordCount(), 3);
  // Record numbers start at 0, so 2 is the last of three, item D.
  EXPECT_EQ(form->ADOQuery1->recNo(), 2);
  EXPECT_EQ(panel->DBEdit26->text(), QString::number(d));
  QList<qint64> shown;
  for (int row = 0; row < 3; ++row) {
    // Moves the goods query itself, and for that reason comes after the checks of the current
    // record and the card.
    form->ADOQuery1->moveTo(row);
    shown << form->ADOQuery1->value("COD1").toLongLong();
  }
  EXPECT_EQ(shown, (QList<qint64>{a, b, d}));
  EXPECT_FALSE(shown.contains(c));
}

class PriceUpdateScreenTest : public goodstest::ReportsDb {
 protected:
  // The updater hook is static; the real function is put back so that no later test meets this
  // test's lambda.
  void TearDown() override { TForm130::runUpdater = RunUpdater; }
};

TEST_P(PriceUpdateScreenTest, LinksRunTheUpdaterAndTheListShowsTheLastChanges) {
  db::InsertRow(conn(), "momo", {{"Field1", "G-1"}, {"Field2", QStringLiteral("آموکسي سيلين")}, {"Field3", "1200"},
                                 {"Field4", "1300"}, {"Field5", "1400"}, {"Field6", "2000"}});
  QWidget mainWindow;
  // Disabled beforehand, so that the last check shows that closing the form enables its opener
  // again.
  mainWindow.setEnabled(false);
  TForm130 form(&conn());
  form.opener = &mainWindow;
  form.show();
  // One scripted outcome per updater run, a failure and then a success. They are used up from the
  // front, so each further click needs its own entry.
  std::vector<bool> outcomes = {false, true};
  TForm130::runUpdater = [&](QWidget*, const goods::UpdateSettings&) {
    const bool ok = outcomes.front();
    outcomes.erase(outcomes.begin());
    return ok;
  };
  form.Button1->click();
  // A failed update must not show the label; only the successful one below does.
  EXPECT_FALSE(form.Label8->isVisible());
  form.Button6->click();
  EXPECT_TRUE(form.Label8->isVisible());

  form.Button4->click();
  ASSERT_TRUE(form.Panel1->isVisible());
  ASSERT_EQ(form.DBGrid1->rowCount(), 1);
  // The window grows for the list: every column whole, rows to read, within the screen.
  QApplication::processEvents();
  // A scroll range of 0 means the columns fit the width of the view.
  EXPECT_EQ(form.DBGrid1->horizontalScrollBar()->maximum(), 0) << "every column shows";
  EXPECT_GE(form.DBGrid1->viewport()->height(), 5 * form.DBGrid1->verticalHeader()->defaultSectionSize());
  // The frame geometry includes the title bar and borders, so the whole window has to fit.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(form.frameGeometry()));
  EXPECT_EQ(form.DBGrid1->item(0, 1)->text(), QStringLiteral("آموکسي سيلين"));
  EXPECT_EQ(form.DBGrid1->horizontalHeaderItem(5)->text(), QStringLiteral("آزاد"));
  // Kept to prove that closing the list shrinks the window again.
  const int listHeight = form.height();
  form.Button5->click();
  EXPECT_FALSE(form.Panel1->isVisible());
  EXPECT_LT(form.height(), listHeight);  // back to its own size
  Key(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(mainWindow.isEnabled());
}

// Tests written with TEST_P run only once instantiated, so each fixture needs its own line here.
INSTANTIATE_TEST_SUITE_P(Backends, PriceUpdateScreenTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, CalculationsScreenTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, GoodsReportKeysTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
