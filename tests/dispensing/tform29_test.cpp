// The dispensing screen as the dispenser drives it: the debounced trade-name search, the
// search-row keys, the count field's coverage rules and amounts, the price and code
// dialogs, the options and the F1 entry's preparation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/price_changes.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/price_dialogs.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_item.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/message_windows.h"
#include "tests/support/long_names.h"

namespace {

using dispensing::kInsured;
using dispensing::kNonInsured;

class DispensingScreen : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    db::InsertRow(conn(), "CNOEFR", {{"NOF", dispensing::sale_type::kArmedForcesConscripts}, {"S", "90"}, {"S1", "10"},
                                     {"PRDAHK", "سازمان"}, {"CODBET", "103"}, {"CODAKH", 5}});
    db::InsertRow(conn(), "CNOEFR", {{"NOF", dispensing::sale_type::kSocialSecurityOrdinary}, {"S", "70"}, {"S1", "30"},
                                     {"PRDAHK", "بيمه شده"}, {"CODBET", "103"}, {"CODAKH", 6}});
    brufen = addGoods("BRUFEN", "00089", {{"SALE1", 10000}, {"SALE", "12000"}, {"COD2", "Z77"}, {"SUPDRU", 5},
                                          {"MINDUR", 1}, {"STODRU", 5}, {"MINTOT", 1}, {"BARCOD2", "6260000000017"}});
    dexa = addGoods("DEXA", "00091", {{"SALE1", 9000}, {"SALE", "9500"}, {"ARTICL", kNonInsured}});
    addGoods("BETA", "00092", {{"SALE1", 3000}, {"SALE", "3000"}});
    openScreen();
  }
  void TearDown() override {
    DestroyDispensingWindows();
    testsupport::DropMessageWindows();
  }

  // The screen as F4 opens it, active, on a sale type with its insurer.
  void openScreen() {
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1000, 700);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    form->Edit47->setText(dispensing::sale_type::kArmedForcesConscripts);
    form->Edit249->setText("103");
  }

  void type(QLineEdit* e, const QString& text) {
    for (QChar c : text) e->setText(e->text() + c);
  }
  void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
  }
  // Picks a goods item as the search row does.
  void pick(const QString& name) {
    form->Edit2->setText(name);
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), name);
  }
  // Enters the count as the dispenser does: into the field, then out of it.
  void count(const QString& n) {
    form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
    form->MaskEdit3Exit();
  }
  // Keys typed into a field one by one (each a character of text), from the start when
  // fresh.
  void typeKeys(QLineEdit* e, const QString& text, bool fresh) {
    if (fresh) e->selectAll();
    for (QChar c : text) {
      const int k = c >= u'0' && c <= u'9' ? Qt::Key_0 + (c.unicode() - u'0') : c.unicode();
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &press);
    }
  }
  int logRows() { return conn().scalar("SELECT COUNT(*) FROM \"APRIN2\"").toInt(); }
  QString goods(qint64 cod1, const char* c) { return goods::ReadGoods(conn(), cod1)->text(QLatin1String(c)); }

  TForm29* form = nullptr;
  qint64 brufen = 0, dexa = 0;
};

TEST_P(DispensingScreen, TypingRunsOneTradeNameSearchAfterThePause) {
  const int before = form->searchCount();
  type(form->Edit2, "BRU");
  EXPECT_TRUE(form->IdleTm->isActive());
  EXPECT_EQ(form->searchCount(), before);
  QEventLoop wait;
  QTimer::singleShot(250, &wait, &QEventLoop::quit);
  wait.exec();
  EXPECT_EQ(form->searchCount(), before + 1);
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
  EXPECT_FALSE(form->IdleTm->isActive());
  // The goods hints follow the found row.
  EXPECT_EQ(form->Edit66->text(), kInsured);
  EXPECT_EQ(form->Edit70->text(), "10000");
  EXPECT_TRUE(form->goodsGridExpanded());
}

TEST_P(DispensingScreen, TheOperatorsPercentageKeepsItsDecimalPointForThePricing) {
  pick("BRUFEN");
  form->Edit322->setFocus();
  form->Edit322->setText("72.5");
  form->MaskEdit3->setFocus();
  count("1");
  EXPECT_EQ(form->Edit322->text(), "72.5") << "never rewritten as 72/5";
  EXPECT_EQ(form->Edit29->text(), "72.5");
}

TEST_P(DispensingScreen, ScannedBarcodeWithEnterFindsTheItemAndGoesToTheCount) {
  form->Edit2->setFocus();
  form->Edit2->setText("6260000000017");
  key(form->Edit2, Qt::Key_Return);
  EXPECT_TRUE(form->BarcodeEnterPending);
  form->IdleTmTimer();
  EXPECT_FALSE(form->BarcodeEnterPending);
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
  EXPECT_TRUE(form->MaskEdit3->hasFocus());
  // Entering the count field ran the coverage rules.
  EXPECT_EQ(form->Edit29->text(), "90");
}

TEST_P(DispensingScreen, SearchRowKeysAndImmediateSearches) {
  form->Edit7->setFocus();
  form->Edit7->setText("0009");  // a digit first: the generic code by prefix
  EXPECT_EQ(form->ADOQuery1->recordCount(), 2);
  const int searches = form->searchCount();
  form->Edit7->clear();  // emptying runs no search
  EXPECT_EQ(form->searchCount(), searches);
  EXPECT_EQ(form->ADOQuery1->recordCount(), 2);
  form->Edit7->setText("Z77");  // a letter: the optional code whole
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
  key(form->Edit7, Qt::Key_Escape);
  EXPECT_TRUE(form->Edit7->text().isEmpty());
  EXPECT_TRUE(form->MaskEdit20->hasFocus());

  form->Edit2->setFocus();
  key(form->Edit2, Qt::Key_Return);  // empty: on to the Persian name
  EXPECT_TRUE(form->Edit6->hasFocus());
  form->Edit2->setFocus();
  form->Edit2->setText("BET");
  key(form->Edit2, Qt::Key_Return);  // fewer than 13 characters: the count field at once
  EXPECT_FALSE(form->BarcodeEnterPending);
  EXPECT_TRUE(form->MaskEdit3->hasFocus());
  // The delete-line button only while no goods item is current.
  EXPECT_FALSE(form->Button6->isEnabled());
  form->Button35Click();
  EXPECT_TRUE(form->Button6->isEnabled());
}

TEST_P(DispensingScreen, CountFieldPricesTheLineExactly) {
  // Under this sale type an approved price below the sale price is raised to it.
  pick("BRUFEN");
  count("2");
  EXPECT_EQ(form->Edit66->text(), kInsured);
  EXPECT_EQ(form->Edit29->text(), "90");
  EXPECT_EQ(form->Edit19->text(), "24000");
  EXPECT_EQ(form->Edit26->text(), "0");
  EXPECT_EQ(form->Edit27->text(), "24000");
  EXPECT_EQ(form->Edit46->text(), "21600");
  EXPECT_EQ(form->Edit57->text(), "2400");
  EXPECT_EQ(form->Edit70->text(), "12000");
  EXPECT_TRUE(form->Button4->isEnabled());

  // A coverage row leaves its approved price on a non-insured line; the next line is
  // priced on its own.
  db::InsertRow(conn(), "CKHARG", {{"COD1", dexa}, {"NUMEBE", dispensing::sale_type::kArmedForcesConscripts},
                                   {"KHAREJ", kNonInsured}, {"SALE1", 15000}});
  pick("DEXA");
  count("1");
  EXPECT_EQ(form->Edit66->text(), kNonInsured);
  EXPECT_EQ(form->Edit19->text(), "9500");
  EXPECT_TRUE(form->Edit260->text().isEmpty());
  pick("BETA");
  count("1.5");
  EXPECT_EQ(form->Edit27->text(), "4500");
  EXPECT_EQ(form->Edit46->text(), "4050");
}

TEST_P(DispensingScreen, ApprovedPriceDialogStoresAndLogsOldBeforeNew) {
  pick("BRUFEN");
  form->Button70Click();
  EXPECT_FALSE(form->Edit238->isHidden());
  EXPECT_EQ(form->Edit238->text(), "10000");
  form->Edit238->setText("12500");
  form->showApprovedPriceQuestion();
  ASSERT_TRUE(Form84->isVisible());
  Form84->BitBtn1->click();
  EXPECT_EQ(goods(brufen, "SALE1"), "12500");
  EXPECT_EQ(form->DBEdit64->text(), "12500");
  db::Query q(conn(), "SELECT \"JANEBE\", \"MARJOO\", \"TNOSKH\" FROM \"APRIN2\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "10000");
  EXPECT_EQ(q.value(1).toString(), "12500");
  EXPECT_EQ(q.value(2).toString(), "قيمت اول");
  EXPECT_TRUE(form->Edit238->isHidden());

  // "خير" stores nothing; a text that is no price stores nothing either.
  form->Button70Click();
  form->Edit238->setText("13000");
  form->showApprovedPriceQuestion();
  Form84->BitBtn2->click();
  form->Button70Click();
  form->Edit238->setText("13a");
  form->showApprovedPriceQuestion();
  Form84->BitBtn1->click();
  EXPECT_EQ(goods(brufen, "SALE1"), "12500");
  EXPECT_EQ(logRows(), 1);
}

// An approved price beyond what the price holds is refused on its field in Persian: the
// question closes, nothing is stored or logged, no error box, and the price is typed again.
TEST_P(DispensingScreen, AnApprovedPriceBeyondItsRangeIsRefusedOnItsFieldAndTheQuestionCloses) {
  pick("BRUFEN");
  form->Button70->click();
  ASSERT_FALSE(form->Edit238->isHidden());
  ASSERT_EQ(QApplication::focusWidget(), form->Edit238);
  const int boxes = common::ErrorBoxesShown();
  typeKeys(form->Edit238, "9876543210", true);
  ASSERT_EQ(form->Edit238->text(), "9876543210");
  key(form->Edit238, Qt::Key_Return);
  ASSERT_TRUE(Form84->isVisible());
  Form84->BitBtn1->click();  // "بله"
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{dispensing::kBadTypedPriceMessage});
  EXPECT_FALSE(Form84->isVisible()) << "the question closes after the refusal";
  EXPECT_EQ(common::ErrorBoxesShown(), boxes);
  EXPECT_EQ(goods(brufen, "SALE1"), "10000");
  EXPECT_EQ(logRows(), 0);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit238);
  EXPECT_FALSE(Form84->isVisible());

  // Typed again, in Persian digits, it is stored.
  typeKeys(form->Edit238, "۱۲۵۰۰", true);
  key(form->Edit238, Qt::Key_Return);
  ASSERT_TRUE(Form84->isVisible());
  Form84->BitBtn1->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(goods(brufen, "SALE1"), "12500");
  EXPECT_EQ(logRows(), 1);
  EXPECT_TRUE(form->Edit238->isHidden());
}

TEST_P(DispensingScreen, WithPricesReservedACashierTypesOnlyAFreeFormItemsPrice) {
  const qint64 free1 = addGoods("FREE1", "", {{"SALE1", 0}});
  common::Session().options[common::kPriceChangeNeedsManager] = true;
  const struct {
    const char* job;
    const char* item;
    bool typable;
  } cases[] = {{"3", "BRUFEN", false}, {"3", "FREE1", true}, {"25", "BRUFEN", true}, {"1", "BRUFEN", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + " " + c.item);
    common::Session().jobCode = QLatin1String(c.job);
    pick(QLatin1String(c.item));
    form->Button70Click();
    ASSERT_FALSE(form->Edit238->isHidden());
    EXPECT_EQ(form->Edit238->isReadOnly(), !c.typable);
    form->Edit238->setText("777");
    form->showApprovedPriceQuestion();
    Form84->BitBtn1->click();
    EXPECT_TRUE(form->Edit238->isHidden());
    const qint64 code = QLatin1String(c.item) == QLatin1String("FREE1") ? free1 : brufen;
    EXPECT_EQ(goods(code, "SALE1") == "777", c.typable);
    conn().exec("UPDATE \"D\" SET \"SALE1\" = 10000 WHERE \"COD1\" = ?", {brufen});
  }
  common::Session().options[common::kPriceChangeNeedsManager] = false;
  common::Session().jobCode.clear();
}

TEST_P(DispensingScreen, SalePriceForGoodAndForThisLine) {
  pick("BRUFEN");
  form->DBEdit266Enter();
  EXPECT_EQ(form->Edit258->text(), "12000");
  form->Edit258Enter();
  form->Edit258->setText("13000");
  form->Edit258Exit();
  EXPECT_FALSE(form->isEnabled());
  Form140->Button1->click();  // this line only
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(form->DBEdit266->text(), "13000");
  EXPECT_EQ(goods(brufen, "SALE"), "12000");
  EXPECT_EQ(logRows(), 1);

  form->DBEdit266Enter();
  form->Edit258Enter();
  form->Edit258->setText("x1");
  form->Edit258Exit();
  Form140->Button2->click();  // for good, but no price: nothing written
  EXPECT_EQ(goods(brufen, "SALE"), "12000");
  EXPECT_EQ(logRows(), 1);

  form->DBEdit266Enter();
  form->Edit258Enter();
  form->Edit258->setText("14000");
  form->Edit258Exit();
  Form140->Button2->click();
  EXPECT_EQ(goods(brufen, "SALE"), "14000");
  EXPECT_EQ(logRows(), 2);
}

// The line panel shows the goods row and never writes it: a price typed over the sale
// price stays in the field, whatever moves the goods dataset afterwards.
TEST_P(DispensingScreen, ATypedPriceNeverReachesTheGoodsTable) {
  pick("BRUFEN");
  EXPECT_FALSE(form->ADOQuery1->isWritable());
  form->DBEdit64->selectAll();
  for (QChar c : QStringLiteral("99999")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->DBEdit64, &press);
  }
  EXPECT_EQ(form->DBEdit64->text(), "99999");
  EXPECT_EQ(form->ADOQuery1->state(), db::Dataset::Browse);
  form->ADOQuery1->next();
  form->ADOQuery1->refresh();
  pick("DEXA");
  EXPECT_EQ(goods(brufen, "SALE1"), "10000");
}

TEST_P(DispensingScreen, OptionalCodeDialog) {
  pick("BRUFEN");
  form->Edit7->setText("Z77");
  form->Button71Click();
  EXPECT_EQ(form->Edit242->text(), "Z77");
  form->Edit242->setText("Q1");
  form->showCodeQuestion();
  Form87->BitBtn1->click();
  EXPECT_EQ(goods(brufen, "COD2"), "Q1");
  EXPECT_EQ(form->Edit7->text(), "Q1");
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
  EXPECT_EQ(logRows(), 0);
}

// The price and code questions closed from outside (the title bar, Alt+F4) are answered
// «خير»: nothing stored, the typed field goes, and the question is asked again next time.
TEST_P(DispensingScreen, ThePriceAndCodeQuestionsClosedFromOutsideAreAnsweredNo) {
  const auto closeFromOutside = [](QWidget* w) {
    ASSERT_NE(w->windowHandle(), nullptr);
    QCloseEvent e;
    QApplication::sendEvent(w->windowHandle(), &e);
    QApplication::processEvents();
  };
  pick("BRUFEN");
  form->Button70Click();
  form->Edit238->setText("13000");
  form->showApprovedPriceQuestion();
  ASSERT_TRUE(Form84->isVisible());
  closeFromOutside(Form84);
  EXPECT_FALSE(Form84->isVisible());
  EXPECT_TRUE(form->Edit238->isHidden());
  EXPECT_EQ(goods(brufen, "SALE1"), "10000");
  EXPECT_EQ(logRows(), 0);
  form->Button70Click();
  form->Edit238->setText("13500");
  form->showApprovedPriceQuestion();
  ASSERT_TRUE(Form84->isVisible()) << "asked again";
  Form84->BitBtn1->click();
  EXPECT_EQ(goods(brufen, "SALE1"), "13500");

  form->Edit7->setText("Z77");
  form->Button71Click();
  form->Edit242->setText("Q1");
  form->showCodeQuestion();
  ASSERT_TRUE(Form87->isVisible());
  closeFromOutside(Form87);
  EXPECT_FALSE(Form87->isVisible());
  EXPECT_TRUE(form->Edit242->isHidden());
  EXPECT_NE(goods(brufen, "COD2"), "Q1");
}

TEST_P(DispensingScreen, OptionsAreShownNeverChanged) {
  conn().exec("UPDATE \"CMOSHA\" SET \"MOSHBH\" = ?", {dispensing::kNo});
  form->loadOptions();
  EXPECT_TRUE(form->ComboBox8->isHidden());
  // A choice from the list or a typed character never reaches the row.
  form->optionBoxEnter(form->DBComboBox1);
  form->DBComboBox1->setCurrentIndex(1);
  emit form->DBComboBox1->activated(1);
  EXPECT_EQ(form->DBComboBox1->currentText(), dispensing::kNo);
  form->DBComboBox1->lineEdit()->setText("x");
  emit form->DBComboBox1->lineEdit()->textEdited("x");
  EXPECT_TRUE(form->DBComboBox1->currentText().isEmpty());
  form->optionBoxExit(form->DBComboBox1);
  EXPECT_EQ(form->DBComboBox1->currentText(), dispensing::kNo);
  EXPECT_EQ(dispensing::ReadSimilarDrugsOption(conn()), dispensing::kNo);

  conn().exec("UPDATE \"CMOSHA\" SET \"MOSHBH\" = ?", {dispensing::kYes});
  form->optionBoxExit(form->DBComboBox1);
  EXPECT_FALSE(form->ComboBox8->isHidden());

  form->Edit338->setText(testsupport::kLongWorkstation);
  form->CheckBox17->setChecked(false);
  form->CheckBox17Exit();
  EXPECT_EQ(conn().scalar("SELECT \"BNOS\" FROM \"APRIN5\" WHERE \"BHZENF\" = ?", {testsupport::kLongWorkstation}).toInt(), 0);

  form->Panel24->show();  // the fee fields are left on their panel
  form->DBEdit318->setText("41000");
  form->specialFeeExit(form->DBEdit318);
  EXPECT_EQ(dispensing::ReadSpecialFee(conn(), "KAMTARKHAS"), "41000");
}

TEST_P(DispensingScreen, F1EntryDeletesOnlyTheOperatorsUnfinishedLines) {
  db::InsertRow(conn(), "C", {{"RADEF", 1}, {"NAME1", "MINE"}, {"OPRATO", "x"}, {"OPRUID", 7}});
  db::InsertRow(conn(), "C", {{"RADEF", 1}, {"NAME1", "OTHER"}, {"OPRATO", "x"}, {"OPRUID", 8}});
  form->Edit2->setText("BRU");
  OpenDispensingScreen();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {7}).toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {8}).toInt(), 1);
  EXPECT_TRUE(form->Edit2->text().isEmpty());
  EXPECT_EQ(form->Edit21->text(), "دارد");
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->ADOQuery24->isEmpty());
}

TEST_P(DispensingScreen, SocialSecurityKeyAndQuickCodeOpenItsScreenWithTheSale) {
  std::vector<TForm29::SocialSecurityOpening> opened;
  form->openSocialSecurity = [&](const TForm29::SocialSecurityOpening& o) { opened.push_back(o); };
  form->Edit47->setText(dispensing::sale_type::kSocialSecurityOrdinary);
  form->MaskEdit20->setText(QStringLiteral("م-4567"));
  form->MaskEdit18->setText("0012345678");
  form->MaskEdit33->setText("14030510");
  key(form, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].owner.userId, 7);
  EXPECT_EQ(opened[0].saleType, dispensing::sale_type::kSocialSecurityOrdinary);
  EXPECT_EQ(opened[0].councilNumber, QStringLiteral("م-4567"));
  EXPECT_EQ(opened[0].serial, "0012345678");
  EXPECT_EQ(opened[0].visitDate, "14030510");

  // "99" in the quick-code field: a sale without prescription, and the screen.
  form->Edit214->setFocus();
  form->Edit214->setText("99");
  key(form->Edit214, Qt::Key_Return);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kOtc);
  EXPECT_EQ(opened[1].saleType, dispensing::sale_type::kOtc);
}

// "77" and Ctrl+W open the health insurer's screen; Esc in the serial and council numbers
// starts its session and its physician look-up under any sale type but social security.
// Unwired, none of them does anything.
TEST_P(DispensingScreen, HealthInsurerKeyQuickCodeAndEscapes) {
  auto esc = [&](QLineEdit* field) {
    field->setFocus();
    key(field, Qt::Key_Escape);
  };
  form->Edit214->setFocus();
  form->Edit214->setText("77");
  key(form->Edit214, Qt::Key_Return);  // nothing wired yet
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kOtc);
  form->MaskEdit18->setText("0012345679");
  form->MaskEdit20->setText(QStringLiteral("م-4567"));
  esc(form->MaskEdit18);
  esc(form->MaskEdit20);

  QWidget insurer;
  insurer.setObjectName(QStringLiteral("Form131"));
  std::vector<dispensing::HealthInsurerInquiry> inquiries;
  std::vector<dispensing::PhysicianLookupRequest> lookups;
  form->startHealthInsurerInquiry = [&](const dispensing::HealthInsurerInquiry& i) { inquiries.push_back(i); };
  form->lookUpHealthInsurerPhysicians = [&](const dispensing::PhysicianLookupRequest& r) { lookups.push_back(r); };
  form->Edit214->setFocus();
  form->Edit214->setText("77");
  key(form->Edit214, Qt::Key_Return);
  EXPECT_TRUE(insurer.isVisible());
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kOtc);
  insurer.hide();
  key(form, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(insurer.isVisible());

  form->Edit47->setText(dispensing::sale_type::kArmedForcesConscripts);
  form->MaskEdit18->setText("0012345679");
  form->MaskEdit20->setText(QStringLiteral("م-4567"));
  form->MaskEdit22->setText("1403/05/10");
  esc(form->MaskEdit18);
  ASSERT_EQ(inquiries.size(), 1u);
  EXPECT_EQ(inquiries[0].nationalCode, "0012345679");
  esc(form->MaskEdit20);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].nationalCode, "0012345679");
  EXPECT_EQ(lookups[0].councilNumber, "4567");
  EXPECT_EQ(lookups[0].gradeCode, "midwife");
  EXPECT_EQ(lookups[0].visitDate, "14030510");
  EXPECT_EQ(form->MaskEdit20->text(), QStringLiteral("م-4567"));

  // Social security has its own inquiry and no physician look-up here.
  form->Edit47->setText(dispensing::sale_type::kSocialSecurityOrdinary);
  esc(form->MaskEdit18);
  esc(form->MaskEdit20);
  EXPECT_EQ(inquiries.size(), 1u);
  EXPECT_EQ(lookups.size(), 1u);
  // "تاييدي تامين اجتماعي" goes to the health insurer.
  form->Edit47->setText(dispensing::sale_type::kSocialSecurityApproved);
  esc(form->MaskEdit18);
  EXPECT_EQ(inquiries.size(), 2u);
}

// "جستجو در خدمات" on the eligibility panel sends the patient of the serial number to the
// health insurer under the sale type of quick code 11: the header strips open again, the
// panel and the earlier physician list go, and the number asks for a new session.
TEST_P(DispensingScreen, SearchInServicesAsksTheHealthInsurerUnderQuickCode11) {
  db::InsertRow(conn(), "CNOEFR", {{"NOF", dispensing::sale_type::kArmedForcesConscripts}, {"S", "90"}, {"S1", "10"},
                                   {"PRDAHK", "سازمان"}, {"CODBET", "103"}, {"CODAKH", 11}});
  std::vector<dispensing::HealthInsurerInquiry> inquiries;
  form->startHealthInsurerInquiry = [&](const dispensing::HealthInsurerInquiry& i) { inquiries.push_back(i); };
  form->Edit47->setText(dispensing::sale_type::kSocialSecurityOrdinary);
  form->MaskEdit18->setText("0012345679");
  form->Panel20->setEnabled(false);
  form->Panel33->show();
  form->Button31->hide();
  form->DBGrid26->show();
  dispensing::EligibilityAnswer answer;
  answer.text = QStringLiteral("بيمه شده معتبر نيست");
  answer.driven = true;
  form->receiveEligibility(answer);
  ASSERT_TRUE(form->Panel74->isVisible());
  ASSERT_NE(form->Button150, nullptr);
  EXPECT_EQ(form->Button150->text(), "جستجو در خدمات");
  form->Button150->click();
  ASSERT_EQ(inquiries.size(), 1u);
  EXPECT_EQ(inquiries[0].nationalCode, "0012345679");
  EXPECT_EQ(form->Edit214->text(), "11");
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kArmedForcesConscripts);
  EXPECT_EQ(form->MaskEdit18->text(), "0012345679");
  EXPECT_FALSE(form->Panel74->isVisible());
  EXPECT_FALSE(form->Panel33->isVisible());
  EXPECT_FALSE(form->DBGrid26->isVisible());
  EXPECT_TRUE(form->Panel20->isEnabled());
  EXPECT_FALSE(form->Button31->isHidden());
}

// The physicians the health insurer's look-up found: the owner's rows only; Enter takes the
// current one and asks for the code, a key in the grade list takes it without.
TEST_P(DispensingScreen, HealthInsurerPhysicianListPicksByEnterOrGrade) {
  conn().exec("CREATE TABLE IF NOT EXISTS \"insurer_physician\" (\"PRIMAR\" BIGINT, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT, "
              "\"NOESAN\" VARCHAR(200), \"NBE\" VARCHAR(200), \"NOEB\" VARCHAR(50), \"NOER\" VARCHAR(200), "
              "\"TAKNOS\" VARCHAR(50))");
  const std::tuple<int, int, const char*> rows[] = {{1, 7, "P-1"}, {2, 8, "P-OTHER"}, {3, 7, "P-3"}};
  for (const auto& [primar, owner, party] : rows)
    db::InsertRow(conn(), "insurer_physician", {{"PRIMAR", primar}, {"OPRUID", owner}, {"NOESAN", "x"}, {"TAKNOS", party}});
  std::vector<TForm29::PhysicianChoice> chosen;
  form->lookUpHealthInsurerPhysicians = [&](const dispensing::PhysicianLookupRequest&) {
    form->showHealthInsurerPhysicians();
  };
  form->onHealthInsurerPhysicianChosen = [&](const TForm29::PhysicianChoice& c) { chosen.push_back(c); };
  form->MaskEdit20->setText("4567");
  auto escInCouncilNumber = [&] {
    form->MaskEdit20->setFocus();
    key(form->MaskEdit20, Qt::Key_Escape);
    ASSERT_TRUE(form->Panel71->isVisible());
    EXPECT_EQ(form->ADOQuery97->recordCount(), 2);
    EXPECT_EQ(form->focusWidget(), form->DBGrid26);
  };
  escInCouncilNumber();
  form->ADOQuery97->next();
  key(form->DBGrid26, Qt::Key_Return);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].contractingPartyId, "P-3");
  EXPECT_TRUE(chosen[0].requestCode);
  EXPECT_FALSE(form->Panel71->isVisible());

  escInCouncilNumber();
  form->ComboBox17->setFocus();
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
  QApplication::sendEvent(form->ComboBox17, &typed);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[1].contractingPartyId, "P-1");
  EXPECT_FALSE(chosen[1].requestCode);
  EXPECT_FALSE(form->Panel71->isVisible());
  EXPECT_EQ(form->focusWidget(), form->Edit2);

  // A new session for the patient hides the list of the earlier look-up.
  escInCouncilNumber();
  form->startHealthInsurerInquiry = [](const dispensing::HealthInsurerInquiry&) {};
  form->MaskEdit18->setFocus();
  key(form->MaskEdit18, Qt::Key_Escape);
  EXPECT_TRUE(form->DBGrid26->isHidden());
}

TEST(HealthInsurerPhysicianLookup, MidwifeMarkAndGrade) {
  struct Case {
    const char *council, *mark, *number, *grade, *code;
  };
  const Case cases[] = {{"م-4567", "م-", "4567", "ماما", "midwife"},
                        {"4567م-", "م-", "4567", "ماما", "midwife"},
                        {"4567", "م-", "4567", "پزشک", "doctor"},
                        {"م4567", "م-", "م4567", "پزشک", "doctor"},
                        {"م-4567", "", "م-4567", "پزشک", "doctor"},
                        {"", "م-", "", "پزشک", "doctor"}};
  for (const Case& c : cases) {
    const dispensing::PhysicianLookupRequest r = dispensing::HealthInsurerPhysicianLookup(
        "0012345679", QString::fromUtf8(c.council), QString::fromUtf8(c.mark), "1403/05/10");
    EXPECT_EQ(r.councilNumber, QString::fromUtf8(c.number)) << c.council;
    EXPECT_EQ(r.grade, QString::fromUtf8(c.grade)) << c.council;
    EXPECT_EQ(r.gradeCode, QLatin1String(c.code)) << c.council;
  }
}

// The electronic screens' lists: six social-security names, eleven health-insurer names;
// the pricing keeps its seven and twelve.
TEST(SaleTypeLists, TheElectronicScreensGoByTheirOwnLists) {
  namespace st = dispensing::sale_type;
  EXPECT_EQ(dispensing::SocialSecurityScreenSaleTypes().size(), 6);
  EXPECT_EQ(dispensing::HealthInsurerScreenSaleTypes().size(), 11);
  EXPECT_EQ(dispensing::SocialSecuritySaleTypes().size(), 7);
  EXPECT_EQ(dispensing::HealthInsurerSaleTypes().size(), 12);
  const std::tuple<QString, bool, bool> cases[] = {
      {st::kSocialSecurityOrdinary, true, false}, {st::kSocialSecurityCancer, true, false},
      {st::kSocialSecurityApproved, false, false}, {st::kHealthEmployees, false, true},
      {st::kHealthForeigners, false, true},        {st::kHealthRuralSpecial, false, false},
      {st::kOtc, false, false},                    {st::kSocialSecurityOrdinary + " ", false, false}};
  for (const auto& [name, socialSecurity, healthInsurer] : cases) {
    EXPECT_EQ(dispensing::IsSocialSecurityScreenSaleType(name), socialSecurity) << name.toStdString();
    EXPECT_EQ(dispensing::IsHealthInsurerScreenSaleType(name), healthInsurer) << name.toStdString();
  }
}

TEST_P(DispensingScreen, SerialNumberPicksTheElectronicServiceKeyBySaleType) {
  const std::pair<QString, bool> cases[] = {{dispensing::sale_type::kSocialSecurityOrdinary, true},
                                            {dispensing::sale_type::kSocialSecurityApproved, false},
                                            {dispensing::sale_type::kArmedForcesConscripts, false}};
  for (const auto& [saleType, socialSecurity] : cases) {
    form->Edit47->setText(saleType);
    form->MaskEdit18Enter();
    EXPECT_EQ(form->Button147->isEnabled(), socialSecurity);
    EXPECT_EQ(form->Button126->isEnabled(), !socialSecurity);
  }
}

TEST_P(DispensingScreen, TokenAgeFollowsTheSocialSecurityToken) {
  int age = 12;
  form->socialSecurityTokenAge = [&] { return age; };
  form->showSocialSecurityTokenAge();
  EXPECT_TRUE(form->Timer4->isActive());
  EXPECT_EQ(form->Label293->text(), "12");
  age = -1;  // expired, or a refused fetch
  form->showSocialSecurityTokenAge();
  EXPECT_FALSE(form->Timer4->isActive());
  EXPECT_EQ(form->Label293->text(), "0");
}

// The program ending while the screen is up: the screen goes down with the focus in one
// of its fields, whose exit must not run on the half-destroyed screen (leaving the quick
// code adds the pending count and checks the fees: this fixture has none, so a message).
TEST_P(DispensingScreen, DestroyedWithTheFocusInAFieldRunsNoExit) {
  for (const char* name : {"Edit214", "Edit2"}) {
    SCOPED_TRACE(name);
    if (!Form29) openScreen();
    pick("BRUFEN");
    auto* field = form->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    form->MaskEdit3->setText("2");  // a count not yet added
    ASSERT_EQ(testsupport::AnswerMessages(), QStringList());
    DestroyDispensingWindows();
    form = nullptr;
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, DispensingScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
