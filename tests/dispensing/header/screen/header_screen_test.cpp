// The dispensing screen's header, totals and registration as the dispenser drives them:
// a sale type, a patient, lines, the fee and the payable on the strip, F1.
#include <gtest/gtest.h>

#include <functional>

#include <QMouseEvent>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/counters.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "printing/report_renderer.h"
#include "platform/clock.h"
#include "tests/support/f1_twins.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace {

using namespace dispensing::header;

// The name is written into the sale type row with quick code 3 and compared with what the screen
// shows, so both sides must use this one constant. Its letters, spaces and dash have to stay
// exactly as they are.
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");

// The fixture runs the real dispensing window over a real test database. A test sets fields, sends
// keys or calls handlers, then reads both the widgets and the tables. Table "C" holds the
// operator's open lines, "C2" the registered prescriptions and "C22" their lines, so a refused
// registration shows as an unchanged "C2".
class HeaderScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A return here leaves SetUp only, and googletest still calls TearDown afterwards. So TearDown
    // may run when no dispensing window was created.
    if (IsSkipped() || HasFailure()) return;
    // The open lines belong to an operator. addLine writes this same number 7 into "OPRUID", and
    // the tests count the lines of operator 7. If the session's user changes, the screen and the
    // helpers no longer speak of the same lines.
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    common::Session().pharmacyKind = kPharmacyRegular;
    common::Session().nightFlag = false;
    // These figures are the base of the expected amounts. With a drug sum under 100,000 the fee
    // comes out as the 5,000 of kKAMTAR. kB39 is "0" here; the test of the item count fee stores
    // "1", and then a single drug line costs the 30,000 of kB3.
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"},   {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"},   {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},    {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},     {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    // Storing returns an error text, and an empty one means success. A failure ends the setup
    // here, before wrong fees could show up as wrong payables in the tests.
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    // Codes 3, 2 and 1 have a fee payer the screen knows. The last one, code 9, has a different
    // payer text on purpose: the test of the unknown fee payer switches to it to get the refusal.
    saleType(kInsuredSale, "بيمه شده", 3);
    saleType(QStringLiteral("نسخه آزاد"), "بيمه شده", 2);
    saleType(QStringLiteral("OTC"), "بيمه شده", 1);
    saleType(QStringLiteral("بيمه ناشناس"), "بيمه", 9);
    // The goods start with a supply of 10, and the lines of addLine carry a count of 1.
    // Registering two such lines must therefore leave 8 in the pharmacy's stock.
    drug = testsupport::InsertGoods(conn(),
                         {{"NAME1", "AMOXI"}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"SUPDRU", "10"}},
                         QStringLiteral("COD1"))
               .toLongLong();
    CreateDispensingWindows(conn_.get());
    // The global pointer is set by CreateDispensingWindows and is only borrowed here. It has to be
    // read after that call, and read again whenever a test destroys and creates the windows.
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    // Qt gives the keyboard focus to a widget only inside the active window. Without this, checks
    // with hasFocus or QApplication::focusWidget would fail although the screen moved the focus
    // correctly.
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    // Message windows are top-level widgets of the whole process, so one left open would be found
    // by messages() in the next test. The loop walks over a list returned by value, so deleting a
    // window does not change the list being walked.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }

  // Each sale type made here splits a price 70 to 30, which is why the insured lines of the first
  // test divide 60,000 into 42,000 and 18,000. Columns that are not set, such as "CODBET" and
  // "NUMEB", are filled later by the test that prints.
  void saleType(const QString& name, const char* payer, int code) {
    db::InsertRow(conn(), "CNOEFR",
                  {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", QString::fromUtf8(payer)}, {"CODAKH", code}});
  }
  // Chooses a sale type by its quick code as the dispenser does.
  void chooseSaleType(const char* code) {
    // The handlers are called directly, so the choice is finished when this returns, with no event
    // loop needed. The code must be in the field before the Return handler runs, since that
    // handler acts on what was typed.
    form->Edit214->setFocus();
    form->Edit214Enter();
    form->Edit214->setText(QLatin1String(code));
    form->Edit214KeyPress(Qt::Key_Return);
  }
  // A line as the line entry writes it, then the recomputation it asks for.
  void addLine(qint64 total, qint64 org, qint64 insured, const QString& articl = dispensing::kInsured,
               const QString& group = QStringLiteral("دارو")) {
    // Lines are numbered from 1 without gaps, so the next number is the count plus one: the first
    // line gets 1, the second 2. The number is taken for operator 7 only.
    const int radef = db::CountOperatorRows(conn(), "C", 7) + 1;
    // The row goes straight into the table, past the line entry, so the screen learns of it only
    // by the recomputation below. "SAHMBE" is the part the patient pays: lines of 18,000 and 6,000
    // make 24,000 before the fee. The amounts are stored as given, so a caller must pass shares
    // that fit the total.
    db::InsertRow(conn(), "C",
                  {{"OPRUID", 7}, {"OPRATO", "رضا کريمي"}, {"RADEF", radef}, {"COD1", drug}, {"NAME1", "AMOXI"},
                   {"NAMBER", "1"}, {"SALTOT", total}, {"SAHMSA", org}, {"SAHMBE", insured}, {"AKHTEL", 0},
                   {"SATOTM", "0"}, {"GROHKA", group}, {"ARTICL", articl}});
    form->recomputeTotals();
  }
  // The message windows on screen, by their sentence.
  QStringList messages() {
    // Hidden windows are skipped, because an answered message window may still exist as a widget.
    // Comparing the whole list with a single sentence therefore also proves that no second message
    // is open.
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) out << m->Label1->text();
    return out;
  }
  // The button is clicked as the dispenser would, so the window's own answer runs and the waiting
  // screen is enabled again. Deleting the window, as TearDown does, would not be the same thing in
  // the middle of a test.
  void closeMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
  }
  // A table name cannot be a bound value in SQL, so it is put into the text; callers pass literals
  // only. The count covers the rows of all operators, unlike CountOperatorRows.
  int rows(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

  TForm29* form = nullptr;
  qint64 drug = 0;
};

// The full path of a good prescription: sale type, patient, two lines, the computed amounts, F1,
// and then the emptied screen. It also checks that the state left behind lets the next
// prescription start with a single Enter.
TEST_P(HeaderScreen, TheRoadOfOneInsuredPrescription) {
  chooseSaleType("3");
  EXPECT_EQ(form->Edit47->text(), kInsuredSale);
  EXPECT_EQ(form->Edit63->text(), QStringLiteral("بيمه شده"));
  // An insured sale needs a booklet, so its panel opens and the cover over it, Panel33, goes away.
  // A free sale shows the cover instead.
  EXPECT_TRUE(form->Panel18->isEnabled());
  EXPECT_FALSE(form->Panel33->isVisible());
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));

  addLine(60000, 42000, 18000);
  addLine(20000, 14000, 6000);
  // Drug sum 80,000 below 100,000: the fee 5,000; the patient pays 24,000 + 5,000.
  EXPECT_EQ(form->MaskEdit12->text(), "5000");
  EXPECT_EQ(form->MaskEdit13->text(), "29000");
  EXPECT_EQ(form->Edit325->text(), "29,000");
  // This total takes the whole price and not the patient's share: 60,000 + 20,000 + the fee of
  // 5,000 = 85,000.
  EXPECT_EQ(form->Edit17->text(), "85000");
  EXPECT_TRUE(form->Button3->isVisible());

  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(rows("C22"), 2);
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"C2\"").toLongLong(), 29000);
  EXPECT_EQ(conn().scalar("SELECT \"NUMEBB\" FROM \"C2\"").toString(), QStringLiteral("رضايي"));
  // The stock falls at registration by the count of each line: 10 - 1 - 1 = 8.
  EXPECT_EQ(goods::ReadStock(conn(), drug).at(goods::Location::kPharmacy).toString(), "8");
  EXPECT_EQ(form->Edit18->text(), "1");
  // The amount of the prescription just registered stays readable here, while MaskEdit13 is
  // emptied for the next one.
  EXPECT_EQ(form->Edit263->text(), "29,000");
  // Ready for the next prescription.
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
  EXPECT_FALSE(form->Button3->isVisible());
  EXPECT_TRUE(form->Panel2->isEnabled());
  EXPECT_FALSE(form->Panel3->isEnabled());
  EXPECT_TRUE(form->Edit47->text().isEmpty());
  EXPECT_TRUE(form->MaskEdit13->text().isEmpty());
  // F1 again registers nothing.
  form->Button3Click();
  EXPECT_EQ(rows("C2"), 1);
  // The quick code keeps "3": Enter starts the next prescription of the same sale type.
  closeMessages();
  QApplication::setActiveWindow(form);
  form->Edit214->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->Edit214->text(), "3");
  // This time a real key event is sent to the field instead of calling its handler, so the wiring
  // from the key to the handler is tested too.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->Edit214, &enter);
  QApplication::processEvents();
  EXPECT_EQ(form->Edit47->text(), kInsuredSale);
  EXPECT_TRUE(form->Panel18->isEnabled()) << "the booklet is open for the next prescription";
}

// Waiving the fee does not clear it. The fee's amount is entered as the discount in MaskEdit7, so
// the payable goes from 18,000 + 5,000 = 23,000 back to 18,000. Both ways, the double click and
// the box, must end in the same discount.
TEST_P(HeaderScreen, TheFeeIsWaivedByItsBoxOrADoubleClickOnIt) {
  chooseSaleType("3");
  addLine(60000, 42000, 18000);
  ASSERT_EQ(form->MaskEdit12->text(), "5000");
  ASSERT_EQ(form->MaskEdit13->text(), "23000");
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(form->MaskEdit12, &dbl);
  EXPECT_EQ(form->MaskEdit7->text(), "5000");
  EXPECT_EQ(form->MaskEdit13->text(), "18000");
  // Setting the text alone is not leaving the field, so the exit handler is called to have the
  // payable computed again. With the discount back at 0 the full 23,000 returns, and the box
  // starts from the same state as the double click did.
  form->MaskEdit7->setText("0");
  form->MaskEdit7Exit();
  EXPECT_EQ(form->MaskEdit13->text(), "23000");
  form->CheckBox13->click();
  EXPECT_EQ(form->MaskEdit7->text(), "5000");
  EXPECT_EQ(form->MaskEdit13->text(), "18000");
}

TEST_P(HeaderScreen, AnInsuredReturnIsFreeAtAnyKeyOfItsNameAndInsuredAtEnter) {
  saleType(QStringLiteral("مرجوعي30"), "بيمه شده", 6);
  // The insured Enter stands between two free keys, so the last case also shows that nothing of an
  // insured layout survives when the same sale type is then opened as a free one.
  const struct {
    int key;
    const char* text;
    bool insured;
  } cases[] = {{Qt::Key_A, "a", false}, {Qt::Key_Return, "\r", true}, {Qt::Key_Space, " ", false}};
  for (const auto& c : cases) {
    chooseSaleType("6");
    ASSERT_EQ(form->Edit47->text(), QStringLiteral("مرجوعي30"));
    // The booklet fields are filled first so that each branch has something to change: a free
    // return overwrites them with "0", an insured one empties them for new entry.
    form->MaskEdit18->setText("0012345679");
    form->MaskEdit19->setText("3");
    form->Edit47->setFocus();
    QApplication::processEvents();
    // The button is enabled by hand so that finding it disabled afterwards proves the key did it,
    // and not an earlier step.
    form->Button26->setEnabled(true);
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
    QApplication::sendEvent(form->Edit47, &press);
    QApplication::processEvents();
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(form->Button26->isEnabled());
    EXPECT_EQ(form->Panel33->isVisible(), !c.insured) << "the booklet's cover";
    EXPECT_TRUE(form->Panel19->isEnabled());
    if (c.insured) {
      EXPECT_EQ(form->MaskEdit18->text(), "");
      EXPECT_EQ(form->MaskEdit19->text(), "");
      // An insured return still needs its booklet, so the focus goes to the serial. A free return
      // asks for none and opens the goods search in Panel1 at once.
      EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit18);
    } else {
      EXPECT_EQ(form->MaskEdit18->text(), "0");
      EXPECT_EQ(form->MaskEdit19->text(), "0");
      EXPECT_TRUE(form->Panel1->isEnabled());
    }
  }
  // Esc goes back to the quick code and lays nothing out.
  form->Edit47->setFocus();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form->Edit47, &esc);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit214);
}

TEST_P(HeaderScreen, NegativePayableIsShownAsItIsAndRefused) {
  // The rounding is switched on before any amount is computed. It does not show at first, because
  // 14,000 + 5,000 = 19,000 is already a multiple of 500.
  common::Session().options[common::kRoundPayableTo500] = true;
  chooseSaleType("3");
  addLine(20000, 6000, 14000);
  EXPECT_EQ(form->MaskEdit13->text(), "19000");
  // A discount that leaves −100: never "−000", never registered.
  form->MaskEdit7->setText("19100");
  form->MaskEdit7Exit();
  EXPECT_EQ(form->MaskEdit13->text(), "-100");
  EXPECT_EQ(form->Edit325->text(), "-100");
  // The payable is checked again at registration. The refusal must leave everything in place: no
  // row in "C2", the open line still there, and the screen blocked until the message is answered.
  form->Button3Click();
  EXPECT_EQ(messages(), QStringList{kNegativePayableMessage});
  EXPECT_FALSE(form->isEnabled());
  closeMessages();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  // The 500-rial rounding works on the amount: 7,260 shows 7,500.
  form->MaskEdit7->setText("11740");
  form->MaskEdit7Exit();
  EXPECT_EQ(form->MaskEdit13->text(), "7500");
  EXPECT_EQ(form->Edit325->text(), "7,500");
}

TEST_P(HeaderScreen, AnUnknownFeePayerIsRefusedAndNothingOldIsRegistered) {
  chooseSaleType("3");
  addLine(20000, 6000, 14000);
  ASSERT_EQ(form->MaskEdit13->text(), "19000");
  // The sale type is corrected to one whose fee payer is none of the three.
  form->CheckBox19->setChecked(true);
  form->Edit214->setText("9");
  form->recomputeTotals();
  EXPECT_EQ(messages(), QStringList{kUnknownFeePayerMessage});
  closeMessages();
  // The 19,000 computed for the earlier sale type must not be registered in place of an amount
  // that could not be computed. So the registration stops with the same message and "C2" stays
  // empty.
  form->Button3Click();
  EXPECT_EQ(messages(), QStringList{kUnknownFeePayerMessage});
  closeMessages();
  EXPECT_EQ(rows("C2"), 0);
}

// An insured sale where no line is insured has nothing to claim. It is refused with one window
// that holds both sentences, and answering it changes the sale type to the free sale with code 2.
// The line stays open, so a second F1 registers it without typing it again.
TEST_P(HeaderScreen, AllNonInsuredLinesOfAnInsuredSaleAreRefusedAndMoveToTheFreeSale) {
  chooseSaleType("3");
  addLine(20000, 0, 0, dispensing::kNonInsured);
  form->Button3Click();
  EXPECT_EQ(messages(), QStringList{kAllNonInsuredMessage1 + '\n' + kAllNonInsuredMessage2});
  EXPECT_EQ(rows("C2"), 0);
  closeMessages();
  EXPECT_EQ(form->Edit47->text(), QStringLiteral("نسخه آزاد"));
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1) << "correction mode keeps the lines";
  form->Button3Click();
  EXPECT_EQ(rows("C2"), 1);
}

TEST_P(HeaderScreen, ItemCountFeeIsZeroWithoutADrugLine) {
  // The setting is stored after the windows were created, and the next line's fee already follows
  // it. So the screen may not keep the fee settings from the time of its creation.
  ASSERT_EQ(StoreFeeSetting(conn(), FeeSetting::kB39, "1"), QString());
  chooseSaleType("3");
  addLine(20000, 6000, 14000);
  EXPECT_EQ(form->MaskEdit12->text(), "30000");
  // The drug line goes; a cosmetic line stays: no fee, not the previous one.
  form->Button6Click();
  form->ADOQuery24->first();
  addLine(5000, 0, 5000, dispensing::kInsured, QStringLiteral("لوازم آرايشي-بهداشتي"));
  form->ADOQuery24->first();
  form->Button7Click();
  EXPECT_FALSE(form->lineDeletionMode());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1);
  // The remaining line was added as number 2 and becomes number 1. The numbering has no gaps after
  // a deletion, which addLine relies on when it takes the count plus one.
  EXPECT_EQ(conn().scalar("SELECT \"RADEF\" FROM \"C\" WHERE \"OPRUID\" = 7").toInt(), 1);
  // The fee field is emptied instead of keeping the earlier 30,000, and the payable is the
  // cosmetic line's own share of 5,000.
  EXPECT_EQ(form->MaskEdit12->text(), "");
  EXPECT_EQ(form->MaskEdit13->text(), "5000");
}

TEST_P(HeaderScreen, LeavingThePickerWithoutAPickChangesNothing) {
  chooseSaleType("3");
  // The text is a marker: if leaving the picker copied the current row into the header, this value
  // would be overwritten.
  form->Edit249->setText("103");
  form->CheckBox19->setChecked(true);  // keep the header while the picker opens
  form->Button22Click();
  ASSERT_TRUE(form->DBGrid6->isVisible());
  // The cursor moves to another row without a choice being made. Moving through the list, losing
  // the focus and hiding the list must not count as a pick; pickSaleType does, and it also ends
  // the correction mode.
  form->ADOQuery14->last();
  form->Edit2->setFocus();  // the picker loses the focus
  form->DBGrid6->hide();
  EXPECT_EQ(form->Edit47->text(), kInsuredSale);
  EXPECT_EQ(form->Edit249->text(), "103");
  form->Button22Click();
  form->ADOQuery14->first();
  form->pickSaleType();
  EXPECT_EQ(form->Edit47->text(), QStringLiteral("OTC"));
  EXPECT_FALSE(form->CheckBox19->isChecked());
}

TEST_P(HeaderScreen, DatePartsAcceptRealDatesOnly) {
  // The validity runs to the end of the visit's month. Month 08 of the Persian calendar has 30
  // days, so a visit on the 20th gives 1403/08/30.
  form->Edit12->setText("1403/08/20");
  EXPECT_EQ(form->ComboBox7->currentText(), "30");
  EXPECT_EQ(form->MaskEdit23->text(), "1403/08/30");
  // Each case types a part and names what may remain of it. A part that makes no acceptable date
  // is emptied, such as day 31 in a month of 30 days, and a single digit is padded, so "5" becomes
  // "05".
  const struct {
    QComboBox* part;
    const char* typed;
    const char* kept;
  } cases[] = {{form->ComboBox4, "45", ""}, {form->ComboBox4, "5", "05"}, {form->ComboBox7, "31", ""},
               {form->ComboBox7, "32", ""}, {form->ComboBox3, "13", ""}, {form->ComboBox2, "1379", ""}};
  for (const auto& c : cases) {
    // Setting a line edit to the text it already has sends no change signal. Going to the 21st and
    // back to the 20th makes sure that the date parts are filled anew and the case before leaves
    // nothing behind.
    form->Edit12->setText("1403/08/21");
    form->Edit12->setText("1403/08/20");
    c.part->setEditText(QLatin1String(c.typed));
    form->datePartExit(c.part);
    EXPECT_EQ(c.part->currentText(), QLatin1String(c.kept)) << c.typed;
  }
  form->Edit12->setText("1403/08/21");
  form->Edit12->setText("1403/08/20");
  // The 19th is a real date, so the part itself is accepted, but it lies before the visit on the
  // 20th. That is a warning in a window and not an emptied field.
  form->ComboBox7->setEditText("19");
  form->datePartExit(form->ComboBox7);
  EXPECT_EQ(messages(), QStringList{kValidityBeforeVisitMessage});
}

// Each refusal and warning of the header and the registration comes in its own window,
// reached as the dispenser reaches it, with its own sentence; the screen waits for it.
TEST_P(HeaderScreen, EachMessageComesInItsOwnWindow) {
  // The specialty row comes first because both physicians below are stored with specialty code
  // "8".
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  ASSERT_TRUE(AddPhysician(conn(), {"55555", "02", QStringLiteral("دکتر دو"), "8"}).saved());
  const auto pressEnter = [](QWidget* w) {
    w->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &enter);
  };
  // The patient's 14,000 plus the fee of 5,000 less the discount of 19,100 gives -100. An ASSERT
  // inside a lambda leaves only the lambda, so the case loop goes on and the check on the open
  // windows reports the rest.
  const auto negativePayable = [&] {
    chooseSaleType("3");
    addLine(20000, 6000, 14000);
    form->MaskEdit7->setText("19100");
    form->MaskEdit7Exit();
    ASSERT_EQ(form->MaskEdit13->text(), "-100");
  };
  // The physician "55555" opened for correction, its number and quick code as given.
  const auto correctPhysician = [&](const char* number, const char* code) {
    // Typing the number looks the physician up, and Button30 then opens that record for
    // correction. Enter in Edit209 is what stores it. Each of the two cases takes one value from
    // the other physician and keeps the own second value, so only one of the duplicate checks can
    // apply.
    chooseSaleType("3");
    form->MaskEdit20->setText("55555");
    form->Button30->click();
    ASSERT_TRUE(form->Edit202->isVisible());
    form->Edit202->setText(QLatin1String(number));
    form->Edit201->setText(QLatin1String(code));
    pressEnter(form->Edit209);
  };
  // A case is a way to bring up one message, with the object name of the window that must show it.
  // The name matters because two cases can share a sentence but each kind of message has its own
  // window.
  struct Case {
    const char* what;
    std::function<void()> drive;
    const char* window;
    QString sentence;
  };
  const Case cases[] = {
      {"F1 with a negative payable",
       [&] {
         negativePayable();
         form->pressKey(Qt::Key_F1);
       },
       "Form106", kNegativePayableMessage},
      {"F2 with a negative payable",
       [&] {
         negativePayable();
         form->pressKey(Qt::Key_F2);
       },
       "Form106", kNegativePayableMessage},
      {"a prescription of the patient, visit and physician already registered",
       [&] {
         chooseSaleType("3");
         form->MaskEdit18->setText(QStringLiteral("0012345679"));
         form->MaskEdit19->setText(QStringLiteral("3"));
         // Registered at another counter: its line entered there, the prescription by F1 there.
         db::InsertRow(conn(), "C",
                       {{"OPRUID", 99}, {"OPRATO", testsupport::kLongOperatorName}, {"RADEF", 1}, {"COD1", drug}, {"NAME1", "AMOXI"},
                        {"NAMBER", "1"}, {"SALTOT", 20000}, {"SAHMSA", 14000}, {"SAHMBE", 6000}, {"AKHTEL", 0},
                        {"SATOTM", "0"}, {"GROHKA", "دارو"}, {"ARTICL", dispensing::kInsured}});
         // The earlier prescription is stored by the registration function itself, for operator
         // 99, so the screen under test has not seen it. The visit date and the council prefix are
         // read from the form, because the two prescriptions must agree on patient, visit and
         // physician for the warning to appear.
         RegistrationHeader earlier;
         earlier.operatorId = 99;
         earlier.operatorName = testsupport::kLongOperatorName;
         earlier.date = form->Edit12->text();
         earlier.time = QStringLiteral("09:00:00");
         earlier.saleType = kInsuredSale;
         earlier.feePayer = QStringLiteral("بيمه شده");
         earlier.insuredPercent = QStringLiteral("30");
         earlier.serialNumber = QStringLiteral("0012345679");
         earlier.councilPrefix = form->Edit241->text();
         earlier.councilNumber = QStringLiteral("12345");
         earlier.visitDate = form->MaskEdit22->text();
         earlier.pharmacyKind = kPharmacyRegular;
         const RegistrationResult r = RegisterPrescription(conn(), earlier);
         ASSERT_TRUE(r.registered()) << r.message.toStdString();
         form->MaskEdit20->setText(QStringLiteral("12345"));
         pressEnter(form->MaskEdit20);
       },
       "Form107", kEarlierPrescriptionMessage},
      {"a validity date before the visit",
       [&] {
         form->Edit12->setText("1403/08/21");
         form->Edit12->setText("1403/08/20");
         form->ComboBox7->setEditText("19");
         form->datePartExit(form->ComboBox7);
       },
       "Form108", kValidityBeforeVisitMessage},
      {"another physician's council number", [&] { correctPhysician("12345", "02"); }, "Form77",
       kDuplicateCouncilNumberMessage + '\n' + kNoSecondEntryMessage},
      {"another physician's quick code", [&] { correctPhysician("55555", "01"); }, "Form78",
       kDuplicateQuickCodeMessage + '\n' + kNoSecondEntryMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the opened screen. Lines of the case before must not count: with two
    // lines of 14,000 the payable would be 28,000 + 5,000 - 19,100 = 13,900 and not -100.
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    c.drive();
    QApplication::processEvents();
    QList<common::MessageWindow*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) shown << m;
    // Exactly one window must be open, and this has to stop the test, since the lines below read
    // the first entry of the list.
    ASSERT_EQ(shown.size(), 1) << messages().join(' ').toStdString();
    EXPECT_EQ(shown[0]->objectName(), QLatin1String(c.window));
    EXPECT_EQ(shown[0]->Label1->text(), c.sentence);
    EXPECT_FALSE(form->isEnabled()) << "the screen waits for the answer";
    shown[0]->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_TRUE(form->isEnabled());
  }
  EXPECT_EQ(rows("C2"), 1) << "only the earlier prescription put there";
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "55555")->quickCode, "02") << "no physician changed";
}

// Follows a physician through the screen: an unknown council number opens the entry, Enter in the
// specialty field stores it, and the header then shows the new name. A later correction must not
// take a number that belongs to another physician.
TEST_P(HeaderScreen, ANewPhysicianIsStoredThroughTheRegister) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});  // no group
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  chooseSaleType("3");
  form->MaskEdit20->setText("55555");
  form->MaskEdit20KeyPress();
  ASSERT_TRUE(form->DBEdit45->isVisible()) << "an unknown number opens the entry";
  form->DBEdit45->setText(QStringLiteral("دکتر دو"));
  form->Edit211->setText("8");
  form->Edit209->setText(QStringLiteral("طب سنتي"));
  form->Edit209KeyPress();
  EXPECT_FALSE(form->DBEdit45->isVisible());
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "55555")->name, QStringLiteral("دکتر دو"));
  EXPECT_EQ(form->Edit43->text(), QStringLiteral("دکتر دو"));
  // Correcting it to the other physician's council number is refused.
  form->Button30Click();
  form->Edit202->setText("12345");
  form->Edit209KeyPress();
  EXPECT_EQ(messages(), QStringList{kDuplicateCouncilNumberMessage + '\n' + kNoSecondEntryMessage});
  closeMessages();
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "55555")->name, QStringLiteral("دکتر دو"));
  // A typed quote is a character of the number, not a piece of SQL.
  form->MaskEdit20->setText("1' OR 1=1");
  EXPECT_TRUE(form->Edit43->text().isEmpty());
}

TEST_P(HeaderScreen, ACorrectionOfAPhysicianNameChangedOnAnotherWorkstationIsRefusedAndKeepsTheTyping) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  chooseSaleType("3");
  form->MaskEdit20->setText("12345");
  // Opens the correction, types a name and stores it by Enter in the specialty field. Opening it
  // again by the button matters after a refusal: the correction then starts from the row as it is
  // now.
  const auto correctName = [this](const QString& name) {
    form->Button30->click();
    ASSERT_TRUE(form->DBEdit45->isVisible());
    form->DBEdit45->setText(name);
    form->Edit209->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(form->Edit209, &enter);
  };
  const QString theirs = QStringLiteral("دکتر يک (ايستگاه ديگر)");
  // The order makes the conflict: the correction is opened first, the row changes underneath it,
  // and only then is the name typed and stored. The direct UPDATE stands for the other
  // workstation.
  form->Button30->click();
  conn().exec(QStringLiteral("UPDATE \"CNEZAM\" SET \"NAMEPE\" = ?"), {theirs});  // meanwhile elsewhere
  form->DBEdit45->setText(QStringLiteral("دکتر يک ويرايش"));
  form->Edit209->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->Edit209, &enter);
  EXPECT_EQ(messages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345")->name, theirs) << "nothing overwritten";
  EXPECT_TRUE(form->DBEdit45->isVisible()) << "the correction stays open";
  EXPECT_EQ(form->DBEdit45->text(), QStringLiteral("دکتر يک ويرايش")) << "with what was typed";
  closeMessages();
  // Corrected again over what is shown now, it is stored.
  correctName(QStringLiteral("دکتر يک ويرايش"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345")->name, QStringLiteral("دکتر يک ويرايش"));
  // Another text corrected meanwhile elsewhere (the quick code): both are kept.
  form->MaskEdit20->clear();
  form->MaskEdit20->setText("12345");  // looked up again: the correction may be opened
  form->Button30->click();
  ASSERT_TRUE(form->DBEdit45->isVisible());
  // This time the other side changes a column the correction does not touch. Only a changed value
  // in the same column is a conflict, so the new name and the quick code "09" must both be in the
  // row afterwards.
  conn().exec(QStringLiteral("UPDATE \"CNEZAM\" SET \"CODAKH\" = '09'"));
  form->DBEdit45->setText(QStringLiteral("دکتر يک"));
  form->Edit209->setFocus();
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->Edit209, &again);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345")->name, QStringLiteral("دکتر يک"));
  EXPECT_EQ(FindPhysicianByCouncilNumber(conn(), "12345")->quickCode, "09");
}

// "سلامت" stays usable whatever the header reset disabled: it lies over its place in the
// goods search row, and a click opens the health record.
TEST_P(HeaderScreen, TheHealthRecordButtonIsUsableAfterAnInsuredHeaderReset) {
  int opened = 0;
  // The hook replaces the real opening of the record and counts the clicks. It refers to a local
  // variable, so it may be called only while this test's body runs.
  form->openHealthRecord = [&] { ++opened; };
  form->show();
  chooseSaleType("3");
  QApplication::processEvents();
  ASSERT_FALSE(form->Panel1->isEnabled());  // the row waits for the booklet and the physician
  EXPECT_TRUE(form->Button120->isEnabled());
  EXPECT_TRUE(form->Button120->isVisible());
  // The row's corner is mapped into the form's coordinates so that it can be compared with the
  // button's geometry. The button cannot be a child of Panel1: Qt disables the children of a
  // disabled widget, and this button must work while the row is off.
  const QRect row(form->Panel1->mapTo(form, QPoint(0, 0)), form->Panel1->size());
  EXPECT_TRUE(row.contains(form->Button120->geometry())) << "over its place in the row";
  // Lying inside the row does not by itself rule out a button without width, so the width is
  // checked separately.
  EXPECT_GT(form->Button120->width(), 0);
  form->Button120->click();
  EXPECT_EQ(opened, 1);

  // Hidden with the screen, shown with it again.
  form->hide();
  EXPECT_FALSE(form->Button120->isVisible());
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->Button120->isVisible());
  EXPECT_TRUE(row.contains(form->Button120->geometry()));
}

TEST_P(HeaderScreen, ThePhysicianWaitsForTheBookletAndTheLinesWaitForThePhysician) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  chooseSaleType("3");
  form->show();
  // Entering the council number with the booklet incomplete sends the focus back to it.
  form->MaskEdit20Enter();
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), form->MaskEdit18);
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit20Enter();
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), form->MaskEdit19);
  form->MaskEdit19->setText(QStringLiteral("3"));
  ASSERT_EQ(form->firstEmptyBookletField(), nullptr) << "the dates are filled from today";
  // With the booklet complete, the goods search and the lines wait for the physician.
  form->MaskEdit20Enter();
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_FALSE(form->Panel3->isEnabled());
  form->MaskEdit20->setText("12345");
  // Leaving the field with a known physician opens both the goods search and the lines. Before
  // that, a complete booklet alone leaves them closed.
  form->MaskEdit20Exit();
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->Panel3->isEnabled());
  // Leaving an empty council number goes to the quick code.
  form->MaskEdit20->clear();
  form->MaskEdit20Exit();
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), form->MaskEdit21);
}

// A new physician's entry left with F9, its specialty list open: the list goes with the
// entry, and the next prescription's goods search is not covered by it.
TEST_P(HeaderScreen, TheSpecialtyListClosesWithTheLeftPhysicianEntry) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  // Press and release are both sent, and the events are processed after them, so that a focus
  // change made by one key is done before the next key is sent.
  auto press = [](QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
  };
  auto typeInto = [&](const QString& text) {
    // The focused widget is asked for again at each character, so the typing follows the focus as
    // a keyboard does. Key code 0 with a text is enough, since a line edit inserts the text of the
    // event.
    for (QChar c : text) press(QApplication::focusWidget(), 0, QString(c));
  };
  chooseSaleType("3");
  form->show();
  QApplication::setActiveWindow(form);
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  ASSERT_EQ(form->firstEmptyBookletField(), nullptr);
  form->MaskEdit20->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit20);
  typeInto(QStringLiteral("55555"));
  press(form->MaskEdit20, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_EQ(QApplication::focusWidget(), form->DBEdit45) << "an unknown number opens the entry";
  typeInto(QStringLiteral("دکتر دو"));
  press(form->DBEdit45, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_EQ(QApplication::focusWidget(), form->Button48);
  press(form->Button48, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(form->DBGrid8->isVisible()) << "the specialty list";

  press(QApplication::focusWidget(), Qt::Key_F9);
  EXPECT_FALSE(form->isVisible());
  // With the form hidden, isVisible would be false for the list in any case. isVisibleTo asks
  // whether the list would appear if the form were shown, which is what matters for the next
  // opening.
  EXPECT_FALSE(form->DBGrid8->isVisibleTo(form));

  // The next prescription: no list over its goods search.
  OpenDispensingScreen();
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  EXPECT_FALSE(form->DBGrid8->isVisible());
  EXPECT_FALSE(form->DBEdit45->isVisible());
  EXPECT_FALSE(form->Button48->isVisible());
}

// Warnings of the test's process (the standard error box writes one under the offscreen
// platform): collected while alive.
class Warnings {
 public:
  // Qt takes a plain function pointer as its message handler, so the lambda can capture nothing
  // and the texts are kept in a static list. The list is emptied here, so each object starts with
  // no warnings from the one before.
  Warnings() {
    texts().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      if (!m.startsWith(QLatin1String("This plugin does not support"))) texts() << m;  // the offscreen platform's
    });
  }
  // The earlier handler is put back when the object goes out of scope, also when a failed ASSERT
  // leaves the test early.
  ~Warnings() { qInstallMessageHandler(previous_); }
  static QStringList& texts() {
    static QStringList t;
    return t;
  }

 private:
  QtMessageHandler previous_;
};

TEST_P(HeaderScreen, ACountErrorIsOneMessageAndItsAnswerKeepsThePrescription) {
  db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("طب سنتي")}});
  ASSERT_TRUE(AddPhysician(conn(), {"12345", "01", QStringLiteral("دکتر يک"), "8"}).saved());
  form->show();
  QApplication::setActiveWindow(form);
  chooseSaleType("3");
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  form->MaskEdit20->setFocus();
  form->MaskEdit20->setText(QStringLiteral("12345"));
  QKeyEvent enterPhysician(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->MaskEdit20, &enterPhysician);
  closeMessages();
  ASSERT_TRUE(form->Panel3->isEnabled()) << "the physician opens the line entry";
  // Reads the header as one list so that it can be compared as a whole before and after the bad
  // count. The check that follows on entry 1, the sale type, makes sure the comparison does not
  // pass on an empty header.
  auto header = [&] {
    return QStringList{form->Edit214->text(), form->Edit47->text(), form->Edit9->text(), form->Edit54->text(),
                       form->MaskEdit18->text(), form->MaskEdit19->text(), form->MaskEdit20->text(),
                       form->Edit43->text()};
  };
  const QStringList before = header();
  ASSERT_EQ(before[1], kInsuredSale);

  for (const char* bad : {"a", "-2"}) {
    SCOPED_TRACE(bad);
    Warnings warnings;
    form->Edit2->setText(QStringLiteral("AMOXI"));
    // The goods search waits for a timer. Calling the timer's handler directly runs the search at
    // once, and DBEdit2 then shows the goods found.
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), QStringLiteral("AMOXI"));
    form->MaskEdit3->setFocus();
    form->MaskEdit3->setText(QLatin1String(bad));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(form->MaskEdit3, &enter);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{dispensing::line_text::kBadCount});
    EXPECT_TRUE(Warnings::texts().isEmpty()) << Warnings::texts().join('\n').toStdString();
    closeMessages();  // "ادامه"
    QApplication::processEvents();
    // The answer gives the focus back to the count field. That return must not check the count
    // again and open the message a second time, and no line may have been written.
    EXPECT_TRUE(messages().isEmpty()) << "no second message";
    EXPECT_TRUE(Warnings::texts().isEmpty()) << Warnings::texts().join('\n').toStdString();
    EXPECT_EQ(header(), before);
    EXPECT_EQ(form->focusWidget(), form->MaskEdit3);
    EXPECT_EQ(rows("C"), 0);
  }
  // Entering the sale type's quick code starts no new prescription by itself.
  form->MaskEdit3->clear();
  form->Edit214->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(header(), before);
  EXPECT_TRUE(form->Panel3->isEnabled());
}

// A wrong national code only warns: the warning speaks Persian, Enter answers it, and the
// serial's Enter goes on from there instead of leaving the focus in the serial.
TEST_P(HeaderScreen, AWrongNationalCodeIsAnsweredWithEnterAndTheEntryGoesOn) {
  saleType(sale::kSocialSecurityOrdinary, "بيمه شده", 5);
  form->show();
  QApplication::setActiveWindow(form);
  chooseSaleType("5");
  form->MaskEdit18->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->focusWidget(), form->MaskEdit18);
  // The last digit is wrong. The first nine digits weighted from 10 down to 2 give 8 + 18 + 5 + 24
  // + 21 + 12 = 88, which divides by 11 without a rest, so the check digit would have to be 0 and
  // not 1.
  form->MaskEdit18->setText(QStringLiteral("0010316761"));
  // Where the entry goes next depends on CheckBox2: the page number if it is ticked, otherwise the
  // goods search. The target is taken before Enter, so the expectation rests on the setting and
  // not on the result.
  QWidget* const next = form->CheckBox2->isChecked() ? static_cast<QWidget*>(form->MaskEdit19) : form->Edit2;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->MaskEdit18, &enter);
  QApplication::processEvents();
  ASSERT_EQ(messages(), QStringList{kWrongNationalCodeMessage});
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->BitBtn1->text(), QStringLiteral("ادامه"));
  QApplication::sendEvent(m->BitBtn1, &enter);
  QApplication::processEvents();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(form->focusWidget(), next) << "the entry goes on past the serial";
  // The warning corrects nothing: the code stays as typed, and the dispenser may go on with it.
  EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("0010316761"));
}

// An armed-forces serial that is not ten digits only warns; a dispenser typing on without
// reading (the page number) answers the warning with that key, and the key is not lost: it
// lands in the field the entry goes on to.
TEST_P(HeaderScreen, ASerialWarningTypedOverAnswersItAndKeepsTheKey) {
  saleType(sale::kArmedForces, "بيمه شده", 6);
  form->show();
  QApplication::setActiveWindow(form);
  chooseSaleType("6");
  form->MaskEdit18->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(form->focusWidget(), form->MaskEdit18);
  form->MaskEdit18->setText(QStringLiteral("123456"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->MaskEdit18, &enter);
  QApplication::processEvents();
  ASSERT_EQ(messages(), QStringList{kWrongSerialMessage});
  common::MessageWindow* m = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<common::MessageWindow*>(w); mw && mw->isVisible()) m = mw;
  ASSERT_NE(m, nullptr);
  QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
  // The key goes to whatever has the focus inside the message window, or to the window itself if
  // nothing has. It must close the window and then be passed on, so that a "3" typed blindly
  // becomes the page number.
  QApplication::sendEvent(m->focusWidget() ? m->focusWidget() : m, &three);
  QApplication::processEvents();
  EXPECT_TRUE(messages().isEmpty()) << "answered";
  EXPECT_EQ(form->focusWidget(), form->MaskEdit19) << "the page number is next";
  EXPECT_EQ(form->MaskEdit19->text().trimmed(), QStringLiteral("3")) << "the key typed is there";
  EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("123456"));
}

TEST_P(HeaderScreen, RegistrationPrintsAfterItsCommitAndAFailedPrintUndoesNothing) {
  // The fixture's sale types carry neither of these two values, so they are given to the insured
  // one before anything is printed.
  conn().exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"CODBET\" = '103', \"NUMEB\" = 'NOS1' WHERE \"NOF\" = ?"),
              {kInsuredSale});
  QStringList printed;
  QStringList numbers;
  // The hook stands in for the printer and keeps the layout names in printing order together with
  // the texts of the fields. Returning true reports a successful print. It writes to local lists,
  // so it is replaced below before the failing print is tried.
  form->printDocument = [&](const printing::ReportDocument& doc, QString*) {
    printed << doc.layoutId;
    numbers << doc.texts(-1, printing::ReportText::FieldValue);
    return true;
  };
  // The insurer's form (ticked at the first start), the patient's copy, and printing with
  // the registration.
  form->Button40->click();
  form->Panel38->CheckBox11->click();
  form->Panel38->CheckBox12->click();
  // With the print panel open, F9 closes that panel and not the dispensing screen, so the sale can
  // go on directly.
  EXPECT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(form->Panel38->isVisible());
  const auto dispense = [&] {
    chooseSaleType("3");
    form->Edit9->setText(QStringLiteral("علي"));
    form->Edit54->setText(QStringLiteral("رضايي"));
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    form->MaskEdit19->setText(QStringLiteral("3"));
    addLine(60000, 42000, 18000);
  };
  dispense();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  EXPECT_EQ(printed, QStringList({"C/TJ1-F1", "C/TK22"}));
  // The number exists only once the prescription is stored. Finding it on a printed page shows
  // that printing came after the registration.
  const QString first = conn().scalar("SELECT \"SHOMAR\" FROM \"C2\"").toString();
  EXPECT_TRUE(numbers.contains(first)) << "the registered number";

  // The printer fails: told on its own; the prescription stays registered.
  form->printDocument = [](const printing::ReportDocument&, QString* error) {
    *error = QStringLiteral("چاپگر در دسترس نيست");
    return false;
  };
  dispense();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("چاپگر در دسترس نيست")});
  // Both prescriptions are there with one line each, and no open line is left. So the failed print
  // neither took the registration back nor stopped the clean-up after it.
  EXPECT_EQ(rows("C2"), 2);
  EXPECT_EQ(rows("C22"), 2);
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
  closeMessages();
}

TEST_P(HeaderScreen, OnlyARegistrationMakesTheSocialSecurityScreenForgetTheNationalCode) {
  int told = 0;
  form->onHandedBackRegistered = [&] { ++told; };
  form->Panel73->show();  // a handed-back prescription's items
  chooseSaleType("3");
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  // pressKey returns true although the registration is refused: the result says that the key was
  // handled, not that anything was stored. The count of "C2" is what shows the refusal.
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));  // no lines: refused
  closeMessages();
  EXPECT_EQ(rows("C2"), 0);
  EXPECT_EQ(told, 0);
  // isHidden looks at the panel's own state, so the check does not depend on whether the form
  // around it is on the screen.
  EXPECT_FALSE(form->Panel73->isHidden()) << "a refused registration keeps the handed-back items";
  addLine(60000, 42000, 18000);
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(rows("C2"), 1);
  EXPECT_EQ(told, 1) << "told once, on one path";
  EXPECT_TRUE(form->Panel73->isHidden());
}

TEST_P(HeaderScreen, APastedTextLongerThanTheHeaderHoldsIsCutAndThePrescriptionRegistered) {
  chooseSaleType("3");
  // One key event carrying the whole text makes the field take it in as user input in a single
  // step, as with a paste.
  const auto paste = [](QWidget* w, const QString& text) {
    w->setFocus();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
  };
  paste(form->Edit9, QString(250, QChar(0x0639)));
  paste(form->Edit54, QStringLiteral("رضايي"));
  paste(form->MaskEdit18, QString(300, QLatin1Char('1')));
  paste(form->Edit241, QString(250, QLatin1Char('a')));
  form->MaskEdit19->setText(QStringLiteral("3"));
  addLine(60000, 42000, 18000);
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1) << "registered on either database";
  // 250 characters were entered and 200 are stored, so the text is cut at the end and the rest is
  // kept. The serial is cut in the same way from 300 to 200.
  EXPECT_EQ(conn().scalar("SELECT \"NUMEBK\" FROM \"C2\"").toString(), QString(200, QChar(0x0639)));
  EXPECT_EQ(conn().scalar("SELECT \"NUMBEM\" FROM \"C2\"").toString(), QString(200, QLatin1Char('1')));
}

// A national number pasted in Persian or Arabic-Indic digits is stored in Latin digits,
// which the look-ups, the prescription control and the claim file read; so is the
// booklet's page pasted into its masked field.
TEST_P(HeaderScreen, DigitsPastedInPersianAreStoredLatin) {
  chooseSaleType("3");
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setFocus();
  // The clipboard mixes both kinds of digits: the 4 and the 5 are Arabic-Indic, the others
  // Persian. One paste therefore covers both conversions, and the field must show Latin digits at
  // once, before it is left.
  QApplication::clipboard()->setText(QStringLiteral("۰۰۱۲۳٤٥۶۷۹"));
  form->MaskEdit18->paste();
  EXPECT_EQ(form->MaskEdit18->text(), QStringLiteral("0012345679"));
  form->MaskEdit19->setFocus();
  // The page field has an input mask, so its content is selected first and the paste replaces it
  // from the beginning instead of at some cursor position.
  form->MaskEdit19->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("۳"));
  form->MaskEdit19->paste();
  EXPECT_EQ(form->MaskEdit19->text().trimmed(), QStringLiteral("3"));
  addLine(60000, 42000, 18000);
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  EXPECT_EQ(conn().scalar("SELECT \"NUMBEM\" FROM \"C2\"").toString(), QStringLiteral("0012345679"));
}

// F1 stores what every field shows, whichever field has the keyboard: a figure typed in
// any field of an insured prescription with a line and F1 at once is F1 after leaving
// the field by Tab (the fees, the discount and the patient's fields among them).
TEST_P(HeaderScreen, F1AfterTypingInAnyFieldIsF1AfterLeavingIt) {
  // Dates and times are stored with a prescription. With the clock held still, two runs of the
  // same entry can be compared row by row. The clock is declared before its scope object and so
  // outlives it.
  platform::FixedClock clock(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
  platform::ScopedClock useClock(&clock);
  testsupport::F1Twins t;
  // The window is asked for through a function because prepare builds a new one; a pointer taken
  // now would point to a deleted form.
  t.window = [&] { return static_cast<QWidget*>(form); };
  t.prepare = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    // Each run starts with newly created windows, so nothing typed in the run before can remain in
    // a field. After this call the old pointer is invalid, and it must be set again before it is
    // used.
    DestroyDispensingWindows();
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    chooseSaleType("3");
    form->Edit9->setText(QStringLiteral("علي"));
    form->Edit54->setText(QStringLiteral("رضايي"));
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    addLine(60000, 42000, 18000);
  };
  // The three tables are compared together: the prescription, its lines, and the open lines, which
  // also shows whether one of the two runs left lines behind.
  t.stored = [&] {
    return testsupport::RowsOf(conn(), QStringLiteral("C2"), QStringLiteral("NUMFA")) +
           testsupport::RowsOf(conn(), QStringLiteral("C22"), QStringLiteral("RADEF")) +
           testsupport::RowsOf(conn(), QStringLiteral("C"), QStringLiteral("RADEF"));
  };
  testsupport::ExpectF1SettlesEveryField(conn(), t);
}

// Runs the tests of the fixture once for each database backend. Googletest pairs tests and
// instantiations by suite when the program starts, so the tests written further down are covered
// as well.
INSTANTIATE_TEST_SUITE_P(Backends, HeaderScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace

namespace {

// Leaving with F9 throws the prescription away: its lines, header, physician and amounts. The
// second half then registers a sparse free sale, because an old text that was only hidden would
// show up in the stored row.
TEST_P(HeaderScreen, TheBackKeyLeavesNothingOfTheAbandonedPrescription) {
  chooseSaleType("3");
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  form->Edit43->setText(QStringLiteral("دکتر قديمي"));
  form->Edit45->setText(QStringLiteral("قلب"));
  form->CheckBox19->setChecked(true);
  addLine(60000, 42000, 18000);
  ASSERT_FALSE(form->MaskEdit13->text().isEmpty());

  EXPECT_TRUE(form->pressKey(Qt::Key_F9));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 0);
  EXPECT_FALSE(form->CheckBox19->isChecked());
  for (QLineEdit* e : {form->MaskEdit18, form->MaskEdit19, form->Edit43, form->Edit45, form->Edit9, form->Edit54,
                       form->MaskEdit13, form->MaskEdit12, form->Edit17})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();

  // A new sale, F1: the registered prescription is the new one only.
  OpenDispensingScreen();
  QApplication::setActiveWindow(form);
  chooseSaleType("2");
  // Only the first name is entered. The surname and the physician are left out on purpose, so that
  // anything of the abandoned prescription in those columns would be noticed.
  form->Edit9->setText(QStringLiteral("حسن"));
  addLine(20000, 0, 0, dispensing::kNonInsured);
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  db::Query q(conn(), "SELECT \"NUMBEM\", \"NUMEPZ\", \"NUMEBB\" FROM \"C2\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_NE(q.value(0).toString(), QStringLiteral("0012345679"));  // the free sale's own "0"
  EXPECT_TRUE(q.value(1).toString().isEmpty()) << q.value(1).toString().toStdString();
  EXPECT_TRUE(q.value(2).toString().isEmpty()) << q.value(2).toString().toStdString();
  EXPECT_EQ(rows("C22"), 1);
}

TEST_P(HeaderScreen, DatesAreStoredWheneverTheyAreGivenAndTheSerialLimitStays) {
  chooseSaleType("2");
  form->Edit48->setText("10");
  form->MaskEdit22->setText(QStringLiteral("1405/09/21"));
  form->MaskEdit23->setText(QStringLiteral("1405/10/21"));
  addLine(20000, 0, 0, dispensing::kNonInsured);
  // A disabled F1 button registers nothing.
  form->Button3->setEnabled(false);
  // The handler is called directly and must look at the button's state itself, because only a real
  // click would be stopped by Qt on a disabled button.
  form->Button3Click();
  EXPECT_EQ(rows("C2"), 0);
  form->Button3->setEnabled(true);
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  db::Query q(conn(), "SELECT \"TARIW1\", \"TARIWW\", \"TARIA1\", \"TARIAT\" FROM \"C2\"");
  q.exec();
  ASSERT_TRUE(q.next());
  // Each date is stored twice, once as typed with slashes and once as bare digits, so 1405/09/21
  // also becomes 14050921. Both forms must come from the same field.
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("1405/09/21"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("14050921"));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("1405/10/21"));
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("14051021"));
  EXPECT_EQ(form->Edit48->text(), "10");
}

TEST_P(HeaderScreen, EmptyingTheCouncilNumberTakesThePhysicianWithIt) {
  chooseSaleType("3");
  form->MaskEdit20->setText(QStringLiteral("123"));
  form->Edit43->setText(QStringLiteral("دکتر"));
  form->Edit44->setText(QStringLiteral("عمومي"));
  form->Edit45->setText(QStringLiteral("قلب"));
  form->MaskEdit20->clear();
  for (QLineEdit* e : {form->Edit43, form->Edit44, form->Edit45})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
}

TEST_P(HeaderScreen, F6DoesNothingWhileAnOverlayPanelIsShown) {
  chooseSaleType("3");
  form->Edit2->setText(QStringLiteral("AMO"));
  // The overlay is shown directly, without the steps that normally open it. The same key is then
  // pressed with the overlay hidden and empties the search, which proves that the overlay was what
  // held it back.
  form->Panel24->show();
  form->pressKey(Qt::Key_F6);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("AMO"));
  form->Panel24->hide();
  form->pressKey(Qt::Key_F6);
  EXPECT_TRUE(form->Edit2->text().isEmpty());
}

}  // namespace

namespace {

TEST_P(HeaderScreen, AClickOnTheVisitDateBoxMovesToThePageNumber) {
  chooseSaleType("3");
  // The focus starts in another field, so finding it on the page number afterwards can only come
  // from the click.
  form->Edit9->setFocus();
  form->CheckBox7->click();
  EXPECT_TRUE(form->MaskEdit19->hasFocus());
}

}  // namespace

namespace {

TEST_P(HeaderScreen, EnterOnAnEmptySerialGoesToThePageNumber) {
  chooseSaleType("3");
  // The page number follows the serial only when this box is ticked, so the test states it as a
  // condition. An empty serial is passed over without a stop, and the page stays empty too.
  ASSERT_TRUE(form->CheckBox2->isChecked());
  form->MaskEdit18->setFocus();
  ASSERT_TRUE(form->MaskEdit18->hasFocus());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(form->MaskEdit18, &enter);
  EXPECT_TRUE(form->MaskEdit19->hasFocus());
  EXPECT_TRUE(form->MaskEdit19->text().isEmpty());
}

// A card payment's success lands on the prescription it was sent for, however late:
// one registered meanwhile is named by its key for the till, one left unregistered
// nowhere, and the prescription on the screen when the answer comes is never marked.
TEST_P(HeaderScreen, ACardSuccessLandsOnThePrescriptionItWasSentFor) {
  using Where = TForm29::CardPaidOutcome::Where;
  // The requests are kept after the call, each with its own answer function. That lets the test
  // answer them late and out of step with the screen, as a slow terminal would.
  std::vector<TForm29::CardHandOff> sent;
  form->sendToCardTerminal = [&](const TForm29::CardHandOff& h) { sent.push_back(h); };
  auto dispenseAndPay = [&] {
    chooseSaleType("3");
    form->Edit9->setText(QStringLiteral("علي"));
    form->Edit54->setText(QStringLiteral("رضايي"));
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    form->MaskEdit19->setText(QStringLiteral("3"));
    addLine(60000, 42000, 18000);
    // The modifier and the key are joined into one number, which pressKey takes as the shortcut
    // for paying by card.
    EXPECT_TRUE(form->pressKey(int(Qt::ShiftModifier) | int(Qt::Key_F1)));
  };
  auto status = [&](qint64 key) {
    return conn().scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString();
  };
  // The first is paid and registered before the terminal answers.
  dispenseAndPay();
  ASSERT_EQ(sent.size(), 1u);
  // The amount sent is the payable at that moment: the patient's 18,000 plus the fee of 5,000.
  EXPECT_EQ(sent[0].amount, "23000");
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  closeMessages();
  const qint64 first = conn().scalar("SELECT MAX(\"NUMFA\") FROM \"C2\"").toLongLong();
  EXPECT_EQ(status(first), "-");
  // The next one is on the screen, paid too, when the first's success arrives.
  dispenseAndPay();
  ASSERT_EQ(sent.size(), 2u);
  // The same sale is on the screen again with the same amount of 23,000, so neither the patient
  // nor the amount can tell the two apart. The answer has to be tied to the request itself.
  const TForm29::CardPaidOutcome late = sent[0].paid({1, 23000, QStringLiteral("111")});
  EXPECT_EQ(late.where, Where::kRegisteredSince);
  EXPECT_EQ(late.registeredKey, first);
  EXPECT_TRUE(form->Edit377->text().isEmpty()) << "the prescription on the screen was not paid by that card";
  // Its own success marks it, and its registration writes the card payment kind.
  EXPECT_EQ(sent[1].paid({2, 23000, QStringLiteral("222")}).where, Where::kOnScreen);
  EXPECT_EQ(form->Edit377->text(), "N");
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  closeMessages();
  EXPECT_EQ(status(conn().scalar("SELECT MAX(\"NUMFA\") FROM \"C2\"").toLongLong()), "N");
  // A third is left for a new one (Ins) before its answer: the success lands nowhere.
  dispenseAndPay();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(form->pressKey(Qt::Key_Insert));
  // Ins dropped this prescription, so there is no row and no screen to mark. The outcome says so,
  // and the new prescription must not look paid.
  EXPECT_EQ(sent[2].paid({3, 23000, QStringLiteral("333")}).where, Where::kGone);
  EXPECT_TRUE(form->Edit377->text().isEmpty());
  // Only the second prescription carries the mark. The first one's late success returned its key
  // but wrote nothing to its row, so recording that payment is left to whoever receives the
  // outcome.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\" WHERE \"DRYFT\" = 'N'").toInt(), 1);
}

}  // namespace
