// The line entry as the dispenser drives it on the dispensing screen: Enter in the count
// field, the duplicate and stock dialogs, the count and rial ceilings with their three
// answers (also after a count edit), companions, barcode scans and templates.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTableView>
#include <cmath>
#include <map>
#include <tuple>

#include "tests/support/goods_rows.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/line_templates.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/tform29.h"
#include "goods/core/quantity.h"
#include "goods/tform2.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/long_names.h"
#include "tests/support/registered_prescription.h"

namespace {

using dispensing::kInsured;
using dispensing::kNonInsured;
using dispensing::StoredLine;
namespace st = dispensing::sale_type;

class LineEntryScreen : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped()) return;
    // The totals after each line need the header's tables and fee settings.
    db::UpgradeSchema(conn(), dispensing::header::DispensingHeaderMigrations());
    {
      using dispensing::header::FeeSetting;
      dispensing::header::FeeSettings fees;
      for (int i = 0; i < dispensing::header::kFeeSettingCount; ++i) fees.set(FeeSetting(i), QStringLiteral("0"));
      fees.set(FeeSetting::kDRGSTO, QStringLiteral("عادي"));
      fees.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
      fees.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
      fees.set(FeeSetting::kB39, QStringLiteral("1"));
      ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    }
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kArmedForcesConscripts}, {"S", "90"}, {"S1", "10"},
                                     {"PRDAHK", "سازمان"}, {"CODBET", "103"}, {"CODAKH", 5}, {"MRPOMO", "2000000"}});
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kSocialSecurityOrdinary}, {"S", "70"}, {"S1", "30"},
                                     {"PRDAHK", "بيمه شده"}, {"CODBET", "103"}, {"CODAKH", 6}});
    brufen = addGoods("BRUFEN", "00089", {{"SALE1", 10000}, {"SALE", "10000"}, {"SUPDRU", 5}, {"MASRAF", 10}});
    big = addGoods("BIGDRUG", "00090", {{"SALE1", 950000}, {"SALE", "950000"}, {"SUPDRU", 50}});
    unit = addGoods("UNITDRUG", "00091", {{"SALE1", 50000}, {"SALE", "50000"}, {"SUPDRU", 50}});
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1000, 700);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    saleType(st::kArmedForcesConscripts);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w)) delete m;
    DestroyDispensingWindows();
  }

  void saleType(const QString& name) {
    form->Edit47->setText(name);
    form->Edit249->setText("103");
  }
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
  }
  void pick(const QString& name) {
    form->Edit2->setText(name);
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), name);
  }
  // The count typed and Enter pressed, as the dispenser does.
  void enter(const QString& name, const QString& n) {
    pick(name);
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
    if (form->isEnabled()) key(form->MaskEdit3, Qt::Key_Return);
  }
  // The count typed and Enter pressed on the goods item already current.
  void countAndEnter(const QString& n) {
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
    if (form->isEnabled()) key(form->MaskEdit3, Qt::Key_Return);
  }
  // An approved price typed on the line, for this line only.
  void typeApproved(const QString& price) {
    form->DBEdit64->setFocus();
    const bool focused = form->DBEdit64->hasFocus();
    if (!focused) form->DBEdit64Enter();
    form->DBEdit64->setText(price);
    if (!focused) form->DBEdit64Exit();
  }
  std::vector<StoredLine> lines(qint64 owner = 7) { return dispensing::OperatorLines(conn(), owner); }
  QString lineText(qint64 rid, const char* c) {
    return goods::ValueText(
        conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"C\" WHERE \"RID\" = ?").arg(QLatin1String(c)), {rid}));
  }
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  // The physician's rial ceiling of a general practitioner (2,000,000): the first line
  // brings the insurance total to 1,900,000, the second (3 × 50,000) to 2,050,000.
  void overTheRialCeiling() {
    form->Edit44->setText(dispensing::line_text::kGeneral);
    enter("BIGDRUG", "2");
    ASSERT_EQ(lines().size(), 1u);
    ASSERT_FALSE(Form36->isVisible());
    enter("UNITDRUG", "3");
    ASSERT_EQ(lines().size(), 2u);
    ASSERT_TRUE(Form36->isVisible());
    ASSERT_FALSE(form->isEnabled());
  }

  TForm29* form = nullptr;
  qint64 brufen = 0, big = 0, unit = 0;
};

TEST_P(LineEntryScreen, EnterAddsTheLineAndASecondOneOfTheSameGoodsIsRefused) {
  enter("BRUFEN", "2");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].count, "2");
  EXPECT_EQ(lines()[0].articl, kInsured);
  EXPECT_EQ(lineText(lines()[0].rid, "OPRUID"), "7");
  // The line fields are ready for the next line and the grid shows the line.
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_TRUE(form->DBEdit2->text().isEmpty());
  EXPECT_EQ(form->ADOQuery24->recordCount(), 1);
  EXPECT_TRUE(form->Edit2->hasFocus());

  enter("BRUFEN", "1");
  EXPECT_TRUE(Form34->isVisible());
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(lines().size(), 1u);
  Form34->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_FALSE(form->ADOQuery1->isOpen());
  EXPECT_EQ(form->ADOQuery24->recNo(), 0);
}

TEST_P(LineEntryScreen, ThePayableGoesToTensAndTheRunningAmountIsShownAndOpensNothing) {
  addGoods("ODDPRICE", "00092", {{"SALE1", 10063}, {"SALE", "10063"}, {"SUPDRU", 50}});
  form->Edit263->setText(QStringLiteral("1,250,000"));
  enter("ODDPRICE", "1");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(form->MaskEdit13->text(), "1010");
  EXPECT_EQ(form->Edit325->text(), "1,010");
  EXPECT_EQ(form->Edit266->text(), "1,251,010");
  EXPECT_TRUE(form->Edit266->isVisibleTo(form->Panel4));
  // Entering the running amount with a goods item current leaves the sale price closed.
  pick("BRUFEN");
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(form->Edit266, &in);
  EXPECT_TRUE(form->Edit258->isHidden());
  // Registered: the payable becomes the previous sale and the running amount starts again.
  form->afterRegistration(1, 1010);
  EXPECT_EQ(form->Edit263->text(), "1,010");
  EXPECT_TRUE(form->Edit266->text().isEmpty());
}

// The running amount follows the payable whatever changes it (a line added, a line
// deleted in the deletion mode, the discount) and goes with the prescription when the
// screen is reset, whether by the back key or by a registration.
TEST_P(LineEntryScreen, TheRunningAmountFollowsThePayableAndGoesWithThePrescription) {
  form->Edit263->setText(QStringLiteral("1,250,000"));
  const auto running = [&] { return 1250000 + form->MaskEdit13->text().toLongLong(); };
  const auto expectFollows = [&](const char* after) {
    ASSERT_FALSE(form->MaskEdit13->text().isEmpty()) << after;
    EXPECT_EQ(form->Edit266->text(), common::FormatRials(running())) << after;
  };
  enter("UNITDRUG", "1");
  ASSERT_EQ(lines().size(), 1u);
  expectFollows("the first line");
  const qint64 one = running();
  enter("BRUFEN", "2");
  ASSERT_EQ(lines().size(), 2u);
  expectFollows("the second line");
  EXPECT_GT(running(), one);

  // The second line deleted through the deletion mode's keys.
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_TRUE(form->lineDeletionMode());
  form->ADOQuery24->last();
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_FALSE(form->lineDeletionMode());
  expectFollows("a line deleted");
  EXPECT_EQ(running(), one);

  // A discount lowers the payable, and the running amount with it.
  form->MaskEdit7->setText(QStringLiteral("1000"));
  form->MaskEdit7Exit();
  expectFollows("the discount");
  EXPECT_EQ(running(), one - 1000);

  // Every line deleted: no payable, no running amount.
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  form->ADOQuery24->last();
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_TRUE(lines().empty());
  EXPECT_TRUE(form->Edit266->text().isEmpty());

  // The reset of the screen empties it, the back key's as the registration's.
  const std::vector<std::pair<const char*, std::function<void()>>> resets = {
      {"the back key", [&] { form->Button2Click(); }},
      {"a registration", [&] { form->afterRegistration(1, 1010); }},
  };
  for (const auto& [what, reset] : resets) {
    OpenDispensingScreen();
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    saleType(st::kArmedForcesConscripts);
    form->Edit263->setText(QStringLiteral("1,250,000"));
    enter("UNITDRUG", "1");
    ASSERT_FALSE(form->Edit266->text().isEmpty()) << what;
    reset();
    EXPECT_TRUE(form->Edit266->text().isEmpty()) << what;
  }
}

TEST_P(LineEntryScreen, ALineNeverAddedLeavesNoMarksForTheNextPrescription) {
  // The goods item priced with its count, the coverage panel filled, the order hint up:
  // then the line is abandoned by F6, or the prescription is registered.
  const auto abandon = [&] {
    pick("BRUFEN");
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText("2");
    form->MaskEdit3Exit();
    form->DBEdit64Enter();
    form->DBEdit64Exit();
    form->Edit55->show();
    form->Button131Click();
    form->Edit348->setText("5000");
    form->Label303->setText("70");
  };
  const QColor idle = form->MaskEdit3->palette().color(QPalette::Active, QPalette::Base);
  const QColor priceIdle = form->DBEdit64->palette().color(QPalette::Active, QPalette::Base);
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"F6", [&] { ASSERT_TRUE(form->pressKey(Qt::Key_F6)); }},
      {"registration", [&] { form->afterRegistration(1, 0); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    saleType(st::kArmedForcesConscripts);
    abandon();
    ASSERT_NE(form->MaskEdit3->palette().color(QPalette::Active, QPalette::Base), idle);
    ASSERT_NE(form->DBEdit64->palette().color(QPalette::Active, QPalette::Base), priceIdle);
    ASSERT_TRUE(form->Panel68->isVisibleTo(form));
    leave();
    EXPECT_EQ(form->MaskEdit3->palette().color(QPalette::Active, QPalette::Base), idle);
    EXPECT_EQ(form->DBEdit64->palette().color(QPalette::Active, QPalette::Base), priceIdle);
    EXPECT_TRUE(form->Edit55->isHidden());
    EXPECT_TRUE(form->Panel68->isHidden());
    EXPECT_TRUE(form->Edit348->text().isEmpty());
    EXPECT_TRUE(form->Label303->text().isEmpty());
  }
}

TEST_P(LineEntryScreen, EnterAfterALongTypedNameWhoseSearchRanGoesToTheCount) {
  addGoods("ACETAMINOPHEN", "00093", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}});
  // The search has run and shows the item: Enter goes to the count, every time.
  form->Edit2->setFocus();
  form->Edit2->setText("ACETAMINOPHEN");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "ACETAMINOPHEN");
  key(form->Edit2, Qt::Key_Return);
  EXPECT_TRUE(form->MaskEdit3->hasFocus());
  EXPECT_FALSE(form->BarcodeEnterPending);
  // A scan whose search has not run yet: Enter waits, and the search moves on to the count.
  form->Edit2->setFocus();
  form->Edit2->clear();
  form->Edit2->setText("ACETAMINOPHEN");
  ASSERT_TRUE(form->IdleTm->isActive());
  key(form->Edit2, Qt::Key_Return);
  EXPECT_TRUE(form->Edit2->hasFocus());
  form->IdleTmTimer();
  EXPECT_TRUE(form->MaskEdit3->hasFocus());
}

TEST_P(LineEntryScreen, CoverageQuestionAnswersAndManualAdding) {
  addGoods("COND1", "00081", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}, {"ARTICL", "X"}});
  addGoods("COND2", "00082", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}, {"ARTICL", "X"}});
  enter("COND1", "1");
  ASSERT_TRUE(Form33->isVisible());
  EXPECT_EQ(Form33->Label1->text(), "X");
  EXPECT_TRUE(lines().empty());
  Form33->BitBtn1->click();  // counted as insured
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].articl, kNonInsured);
  enter("COND2", "1");
  ASSERT_TRUE(Form33->isVisible());
  Form33->BitBtn2->click();  // counted as free
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[1].articl, kNonInsured);
  EXPECT_TRUE(form->isEnabled());

  // Without automatic adding, Enter stops on the add button.
  form->CheckBox10->setChecked(false);
  enter("BRUFEN", "1");
  EXPECT_EQ(lines().size(), 2u);
  EXPECT_TRUE(form->Button4->isEnabled());
  EXPECT_TRUE(form->Button4->hasFocus());
  form->Button4->click();
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_FALSE(form->Button4->isEnabled());
}

TEST_P(LineEntryScreen, StockDialogAndBadCounts) {
  common::Session().options[common::kWarnStockBelowZero] = true;
  enter("BRUFEN", "6");
  EXPECT_TRUE(Form113->isVisible());
  EXPECT_EQ(Form113->Edit1->text(), "BRUFEN");
  EXPECT_TRUE(lines().empty());
  Form113->Button1->click();
  EXPECT_TRUE(form->isEnabled());
  // Stock 5 of 5 is accepted.
  form->MaskEdit3->setText("5");
  key(form->MaskEdit3, Qt::Key_Return);
  ASSERT_EQ(lines().size(), 1u);

  // A count of more than two decimals is refused with a message, nothing added.
  enter("UNITDRUG", "1.125");
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), dispensing::line_text::kBadCount);
  EXPECT_EQ(lines().size(), 1u);
}

TEST_P(LineEntryScreen, CountCeilingContinueAndSplit) {
  saleType(st::kSocialSecurityOrdinary);
  struct C {
    const char* name;
    const char* count;
    bool split;
    std::vector<std::pair<QString, QString>> expected;  // count, mark
  };
  const std::vector<C> cases = {
      {"continue keeps the count", "12", false, {{"12", kInsured}}},
      {"split: 10 insured and 2 not", "12", true, {{"10", kInsured}, {"2", kNonInsured}}},
      {"split of a fraction", "10.5", true, {{"10", kInsured}, {"0.5", kNonInsured}}},
  };
  for (const C& c : cases) {
    conn().exec("DELETE FROM \"C\"");
    enter("BRUFEN", QLatin1String(c.count));
    ASSERT_TRUE(Form112->isVisible()) << c.name;
    EXPECT_EQ(Form112->Edit1->text(), QLatin1String(c.count)) << c.name;
    EXPECT_EQ(Form112->Edit2->text(), "10") << c.name;
    EXPECT_EQ(Form112->Edit3->text(), "BRUFEN") << c.name;
    if (c.split) {
      Form112->Button2->click();
    } else {
      Form112->Button1->click();
      EXPECT_TRUE(lines().empty()) << c.name;
      key(form->MaskEdit3, Qt::Key_Return);  // a count above the ceiling can still be added
    }
    const std::vector<StoredLine> got = lines();
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].count, c.expected[i].first) << c.name;
      EXPECT_EQ(got[i].articl, c.expected[i].second) << c.name;
      EXPECT_EQ(got[i].lineNumber, int(i) + 1) << c.name;
    }
    EXPECT_TRUE(form->isEnabled()) << c.name;
    EXPECT_FALSE(Form36->isVisible()) << c.name;
  }
}

TEST_P(LineEntryScreen, RialCeilingContinueCancelAndSplit) {
  struct C {
    const char* name;
    QPushButton* TForm36::*button;
    std::vector<std::pair<QString, QString>> unitLines;  // the UNITDRUG lines: count, mark
  };
  const std::vector<C> cases = {
      {"continue", &TForm36::BitBtn1, {{"3", kInsured}}},
      {"cancel removes the line", &TForm36::Button1, {}},
      {"split: 2 insured, 1 not", &TForm36::Button2, {{"2", kInsured}, {"1", kNonInsured}}},
  };
  for (const C& c : cases) {
    conn().exec("DELETE FROM \"C\"");
    overTheRialCeiling();
    EXPECT_EQ(Form36->Edit4->text(), "2050000") << c.name;
    EXPECT_EQ(Form36->Edit6->text(), "2000000") << c.name;
    EXPECT_EQ(Form36->Edit1->text(), QString::number(unit)) << c.name;
    (Form36->*c.button)->click();
    EXPECT_TRUE(form->isEnabled()) << c.name;
    EXPECT_FALSE(Form36->isVisible()) << c.name;
    std::vector<std::pair<QString, QString>> got;
    for (const StoredLine& l : lines())
      if (l.cod1 == unit) got.emplace_back(l.count, l.articl);
    EXPECT_EQ(got, c.unitLines) << c.name;
    EXPECT_EQ(lines()[0].cod1, big) << c.name;
    EXPECT_EQ(lines().back().lineNumber, int(lines().size())) << c.name;
  }
}

TEST_P(LineEntryScreen, RialCeilingAfterACountEditActsOnTheEditedLine) {
  form->Edit44->setText(dispensing::line_text::kGeneral);
  enter("BIGDRUG", "1");   // 950,000
  enter("UNITDRUG", "1");  // 50,000
  ASSERT_EQ(lines().size(), 2u);
  const qint64 bigLine = lines()[0].rid;
  // The first line is re-counted to 3 (2,850,000 + 50,000): above the ceiling.
  form->ADOQuery24->first();
  form->Button106Click();
  ASSERT_FALSE(form->Panel61->isHidden());
  form->Edit286->setText("3");
  form->Button105Click();
  ASSERT_TRUE(Form36->isVisible());
  EXPECT_EQ(Form36->Edit1->text(), QString::number(big));
  EXPECT_EQ(Form36->Edit2->text(), "3");
  EXPECT_EQ(Form36->Edit3->text(), "950000");
  EXPECT_TRUE(form->Panel61->isHidden());
  // Cancel takes back the edited line, not the last one.
  Form36->Button1->click();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].cod1, unit);
  EXPECT_FALSE(dispensing::ReadLine(conn(), 7, bigLine));

  // Again, and split: the edited goods come back, 2 insured (1,950,000 ≤ 2,000,000) and 1 not.
  enter("BIGDRUG", "1");
  form->ADOQuery24->last();
  form->Button106Click();
  form->Edit286->setText("3");
  form->Button105Click();
  ASSERT_TRUE(Form36->isVisible());
  Form36->Button2->click();
  std::vector<std::pair<QString, QString>> bigLines;
  for (const StoredLine& l : lines())
    if (l.cod1 == big) bigLines.emplace_back(l.count, l.articl);
  EXPECT_EQ(bigLines, (std::vector<std::pair<QString, QString>>{{"2", kInsured}, {"1", kNonInsured}}));
  EXPECT_EQ(lines().size(), 3u);
}

TEST_P(LineEntryScreen, CompanionsFollowWithTheDoublingMarkAndStopInACircle) {
  const qint64 syringe = addGoods("SYRINGE", "00095", {{"SALE1", 2000}, {"SALE", "2000"}, {"SUPDRU", 50}});
  const qint64 vial = addGoods("VIAL", "00096", {{"SALE1", 30000}, {"SALE", "30000"}, {"SUPDRU", 50},
                                                 {"K", QString::number(syringe)}});
  const qint64 kit = addGoods("KIT", "00097", {{"SALE1", 30000}, {"SALE", "30000"}, {"SUPDRU", 50},
                                               {"K", QString::number(syringe)}, {"K2", "$"}});
  enter("VIAL", "2");
  std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].cod1, vial);
  EXPECT_EQ(got[1].cod1, syringe);
  EXPECT_EQ(got[1].count, "2");

  // With "$" the companion gets twice the count, merged with the existing insured line.
  enter("KIT", "2");
  got = lines();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].cod1, kit);
  EXPECT_EQ(got[2].cod1, syringe);
  EXPECT_EQ(got[2].count, "6");  // 2 before + 4
  EXPECT_EQ(got[2].lineNumber, 3);

  // Two items that name each other: each is added once.
  conn().exec("DELETE FROM \"C\"");
  const qint64 a = addGoods("ALPHA", "00098", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}});
  const qint64 b = addGoods("BETA", "00099", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50},
                                              {"K", QString::number(a)}});
  conn().exec("UPDATE \"D\" SET \"K\" = ? WHERE \"COD1\" = ?", {QString::number(b), a});
  enter("ALPHA", "1");
  got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].cod1, a);
  EXPECT_EQ(got[1].cod1, b);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(Form34->isVisible());
}

TEST_P(LineEntryScreen, BarcodeScansOfEveryLength) {
  struct C {
    const char* name;
    QString scanned;
    QString stored;  // what the goods row holds
    int slot;
  };
  const std::vector<C> cases = {
      {"4 characters", "4711", "4711", 1},
      {"5 characters", "47112", "47112", 2},
      {"EAN-8", "96385074", "96385074", 1},
      {"11 characters", "12345678901", "12345678901", 3},
      {"12 characters", "123456789012", "123456789012", 7},
      {"EAN-13", "6260000000017", "6260000000017", 2},
      {"20 characters cut to 16", "12345678901234567890", "1234567890123456", 1},
  };
  int n = 0;
  for (const C& c : cases) {
    const QString name = QStringLiteral("SCAN%1").arg(++n);
    addGoods(name, QStringLiteral("0070%1").arg(n),
             {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}, {QStringLiteral("BARCOD%1").arg(c.slot), c.stored}});
  }
  form->Button5Click();
  ASSERT_FALSE(form->Panel13->isHidden());
  n = 0;
  for (const C& c : cases) {
    form->Edit194->setText(c.scanned);
    key(form->Edit194, Qt::Key_Return);
    ASSERT_EQ(lines().size(), size_t(++n)) << c.name;
    EXPECT_EQ(lines().back().name1, QStringLiteral("SCAN%1").arg(n)) << c.name;
    EXPECT_EQ(lines().back().count, "1") << c.name;
    EXPECT_TRUE(form->Edit194->text().isEmpty()) << c.name;
  }
  // A code nobody carries adds nothing, even with an item current, and says so.
  pick("BRUFEN");
  form->Edit194->setText("87654321");
  key(form->Edit194, Qt::Key_Return);
  EXPECT_EQ(lines().size(), cases.size());
  EXPECT_FALSE(form->ADOQuery1->isOpen());
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();

  // Count sale: the count field waits, empty.
  form->Edit265->setFocus();
  form->selectBarcodeMode(false);
  form->Edit194->setText("4711");
  key(form->Edit194, Qt::Key_Return);
  EXPECT_EQ(lines().size(), cases.size());
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_EQ(form->DBEdit2->text(), "SCAN1");

  // F12 closes the strip; with the search row disabled it does nothing.
  form->Action12Execute();
  EXPECT_TRUE(form->Panel13->isHidden());
  form->Panel1->setEnabled(false);
  form->Action12Execute();
  EXPECT_TRUE(form->Panel13->isHidden());
}

TEST_P(LineEntryScreen, TemplatesAreReplayedAndMerged) {
  const qint64 t = dispensing::CreateTemplate(conn(), QStringLiteral("نسخه ثابت"));
  dispensing::AddTemplateLine(conn(), t, QString::number(brufen), "2");
  dispensing::AddTemplateLine(conn(), t, QString::number(unit), "1");
  dispensing::AddTemplateLine(conn(), t, QString::number(big), "1.5");
  const qint64 other = addGoods("OTHER", "00093", {{"SALE1", 500}, {"SALE", "500"}, {"SUPDRU", 50}});
  enter("OTHER", "1");

  form->Button99Click();
  ASSERT_FALSE(form->Panel59->isHidden());
  EXPECT_EQ(form->ADOQuery69->recordCount(), 3);
  form->enterTemplate();
  std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(form->Panel59->isHidden());

  // Entered again: the three lines are replaced by lines of double counts, the other
  // line is renumbered from 1.
  form->Button99Click();
  form->enterTemplate();
  got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].cod1, other);
  EXPECT_EQ(got[0].lineNumber, 1);
  EXPECT_EQ(got[1].cod1, brufen);
  EXPECT_EQ(got[1].count, "4");
  EXPECT_EQ(got[2].count, "2");
  EXPECT_EQ(got[3].count, "3");
  EXPECT_EQ(got[3].lineNumber, 4);

  // A merge that cannot be added (5 + ... above the stock) keeps the old line.
  common::Session().options[common::kWarnStockBelowZero] = true;
  form->Button99Click();
  form->enterTemplate();
  EXPECT_TRUE(Form113->isVisible());
  EXPECT_FALSE(form->Panel59->isHidden());  // stopped at that line
  Form113->Button1->click();
  got = lines();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].cod1, brufen);
  EXPECT_EQ(got[1].count, "4");
}

TEST_P(LineEntryScreen, TemplateStopsAtAnItemWithoutPrice) {
  const qint64 free = addGoods("NOPRICE", "00094", {{"SALE1", 0}, {"SALE", "0"}, {"SUPDRU", 50}});
  const qint64 t = dispensing::CreateTemplate(conn(), QStringLiteral("T"));
  dispensing::AddTemplateLine(conn(), t, QString::number(brufen), "1");
  dispensing::AddTemplateLine(conn(), t, QString::number(free), "1");
  dispensing::AddTemplateLine(conn(), t, QString::number(unit), "1");
  form->Button99Click();
  form->enterTemplate();
  EXPECT_TRUE(Form92->isVisible());
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].cod1, brufen);
  EXPECT_FALSE(form->Panel59->isHidden());
  Form92->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());

  // Deleting the template takes its lines with it.
  form->Button104Click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"Ct2\"").toInt(), 0);
}

TEST_P(LineEntryScreen, CountEditOpensOnlyTheOperatorsOwnLine) {
  enter("BRUFEN", "1");
  // Another user of the same display name has a line numbered 1 too.
  db::InsertRow(conn(), "C", {{"RADEF", 1}, {"COD1", unit}, {"NAME1", "THEIRS"}, {"NAMBER", "9"},
                              {"OPRATO", common::Session().operatorName}, {"OPRUID", 8}});
  form->reopenLines();
  EXPECT_EQ(form->ADOQuery24->recordCount(), 1);
  form->ADOQuery24->first();
  form->Button106Click();
  EXPECT_EQ(form->DBEdit329->text(), "BRUFEN");
  form->Edit286->setText("3");
  form->Button105Click();
  EXPECT_EQ(lines()[0].count, "3");
  EXPECT_EQ(lines(8)[0].count, "9");
  EXPECT_EQ(lines(8)[0].name1, "THEIRS");
}

TEST_P(LineEntryScreen, CtrlZOpensTheGoodsScreenOnTheItemForAllowedJobCodes) {
  Form2 = new TForm2(&conn());
  struct Case {
    const char* name;
    bool managerOnly;
    const char* job;
    bool withItem;
    bool opens;
  };
  const Case cases[] = {
      {"option off, any job", false, "3", true, true},
      {"manager only, clerk", true, "3", true, false},
      {"manager only, manager", true, "1", true, true},
      {"manager only, job 25", true, "25", true, true},
      {"no current item", false, "3", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form2->hide();
    Form2->ADOQuery1->close();
    Form2->Edit41->setText("0");
    common::Session().options[common::kPriceChangeNeedsManager] = c.managerOnly;
    common::Session().jobCode = QLatin1String(c.job);
    if (c.withItem) pick("BRUFEN");
    else form->Button35Click();
    form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_Z));
    EXPECT_EQ(Form2->isVisible(), c.opens);
    EXPECT_EQ(Form2->Edit41->text(), c.opens ? "1" : "0");
    // The item alone, or the goods screen's dataset untouched.
    EXPECT_EQ(Form2->ADOQuery1->isOpen(), c.opens && c.withItem);
    if (c.opens && c.withItem) {
      EXPECT_EQ(Form2->ADOQuery1->recordCount(), 1);
      EXPECT_EQ(Form2->ADOQuery1->text("COD1"), QString::number(brufen));
    }
  }

  // The goods screen saves a new approved price; its back key hands the row back and the
  // dispensing screen shows the saved price on its current item.
  common::Session().options[common::kPriceChangeNeedsManager] = false;
  pick("BRUFEN");
  form->hide();
  form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_Z));
  ASSERT_TRUE(Form2->isVisible());
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = 12500 WHERE \"COD1\" = ?"), {brufen});
  Form2->pressKey(Qt::Key_F9);
  EXPECT_FALSE(Form2->isVisible());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
  EXPECT_EQ(form->DBEdit64->text(), "12500");
  EXPECT_EQ(Form2->Edit41->text(), "0");
  delete Form2;
  Form2 = nullptr;
}

TEST_P(LineEntryScreen, SimilarDrugKeyAddsTheLineAsASimilarDrug) {
  // F7 before the count: the mark is set and the count awaited, nothing added.
  pick("BRUFEN");
  form->pressKey(Qt::Key_F7);
  EXPECT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
  EXPECT_TRUE(form->MaskEdit3->hasFocus());
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(message(), nullptr);
  form->MaskEdit3->setText("2");
  form->pressKey(Qt::Key_F7);
  ASSERT_EQ(lines().size(), 1u);
  const qint64 rid = lines()[0].rid;
  EXPECT_EQ(lineText(rid, "MOSHAB"), dispensing::kSimilarDrug);
  EXPECT_EQ(lineText(rid, "SATOTM"), "20000");
  EXPECT_EQ(form->Edit339->text(), "0");
  // An ordinary line after it is no similar drug.
  enter("UNITDRUG", "1");
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NE(lineText(lines()[1].rid, "MOSHAB"), dispensing::kSimilarDrug);

  // The lines grid shows the similar drug in blue and the ordinary line in its own colour;
  // for an OTC sale it shows no colours.
  form->reopenLines();
  EXPECT_EQ(form->linesGridColour(0), QColor(0, 128, 255));
  EXPECT_FALSE(form->linesGridColour(1).isValid());
  // Selected, the similar drug's name stays readable: its text stands out from the
  // selection behind it as a plain text does (a contrast of at least 4.5 to 1).
  {
    QTableView* grid = form->DBGrid2;
    grid->setFocus();
    QApplication::processEvents();
    QModelIndex name;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->model()->index(0, c).data().toString() == QStringLiteral("BRUFEN")) name = grid->model()->index(0, c);
    ASSERT_TRUE(name.isValid());
    grid->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(grid->selectionModel()->isSelected(name));
    const QImage cell = grid->viewport()->grab(grid->visualRect(name).adjusted(2, 2, -2, -2)).toImage();
    const auto luminance = [](QRgb p) {
      const auto lin = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * lin(qRed(p)) + 0.7152 * lin(qGreen(p)) + 0.0722 * lin(qBlue(p));
    };
    std::map<QRgb, int> counts;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) ++counts[cell.pixel(x, y)];
    QRgb background = counts.begin()->first;
    for (const auto& [rgb, n] : counts)
      if (n > counts[background]) background = rgb;
    double contrast = 1;
    for (const auto& [rgb, n] : counts) {
      const double a = luminance(rgb), b = luminance(background);
      contrast = std::max(contrast, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    EXPECT_GE(contrast, 4.5) << "background " << QColor(background).name().toStdString();
  }
  saleType(st::kOtc);
  EXPECT_FALSE(form->linesGridColour(0).isValid());
}

TEST_P(LineEntryScreen, ReAddingALineAsNonInsuredKeepsItsCountAndNeverLosesIt) {
  enter("BRUFEN", "2");
  enter("UNITDRUG", "3");
  ASSERT_EQ(lines().size(), 2u);
  ASSERT_EQ(lines()[0].articl, kInsured);
  form->reopenLines();
  form->ADOQuery24->first();
  form->Button145->click();
  std::vector<StoredLine> now = lines();
  ASSERT_EQ(now.size(), 2u);
  const auto brufenLine = std::find_if(now.begin(), now.end(), [&](const StoredLine& l) { return l.cod1 == brufen; });
  ASSERT_NE(brufenLine, now.end());
  EXPECT_EQ(brufenLine->count, "2");
  EXPECT_EQ(brufenLine->articl, kNonInsured);
  EXPECT_EQ(brufenLine->orgShare, 0);
  EXPECT_EQ(form->Edit371->text(), "0");
  EXPECT_EQ(form->ADOQuery24->recordCount(), 2);

  // The goods item of a line is gone from the goods table: the line stays as it was.
  conn().exec(QStringLiteral("DELETE FROM \"D\" WHERE \"COD1\" = ?"), {unit});
  form->reopenLines();
  ASSERT_TRUE(form->ADOQuery24->first());
  while (form->ADOQuery24->text("COD1") != QString::number(unit)) ASSERT_TRUE(form->ADOQuery24->next());
  form->Button145->click();
  now = lines();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(std::count_if(now.begin(), now.end(),
                          [&](const StoredLine& l) { return l.cod1 == unit && l.count == "3" && l.articl == kInsured; }),
            1);
  EXPECT_EQ(form->Edit371->text(), "0");
}

TEST_P(LineEntryScreen, ReAddRefusedByTheStockCheckLeavesTheLineAsItWas) {
  enter("BRUFEN", "4");
  ASSERT_EQ(lines().size(), 1u);
  // Another workstation sold most of the stock meanwhile; the stock check is on.
  common::Session().options[common::kWarnStockBelowZero] = true;
  testsupport::StageStock(conn(), conn().scalar(QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"NAME1\" = 'BRUFEN'")).toLongLong(),
                          goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(1)));
  form->reopenLines();
  form->ADOQuery24->first();
  form->Button145->click();
  EXPECT_TRUE(Form113->isVisible()) << "the stock dialog refuses the new line";
  Form113->Button1->click();
  const std::vector<StoredLine> now = lines();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].count, "4");
  EXPECT_EQ(now[0].articl, kInsured);
}

TEST_P(LineEntryScreen, LinesMadeNonInsuredFillTheHiddenMarkersInTurn) {
  addGoods("SPEC1", "00083", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}, {"ARTICL", "تجويز متخصص"}});
  addGoods("COND3", "00084", {{"SALE1", 1000}, {"SALE", "1000"}, {"SUPDRU", 50}, {"ARTICL", "X"}});
  form->Edit44->setText(dispensing::line_text::kGeneral);
  enter("SPEC1", "1");  // a specialist-only item by a general practitioner
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].articl, kNonInsured);
  EXPECT_EQ(form->Edit254->text(), "1");
  EXPECT_TRUE(form->Edit255->text().isEmpty());
  enter("COND3", "1");
  ASSERT_TRUE(Form33->isVisible());
  Form33->BitBtn2->click();  // counted as free
  EXPECT_EQ(form->Edit255->text(), "1");
  EXPECT_TRUE(form->Edit256->text().isEmpty());
  enter("BRUFEN", "1");  // insured: no marker
  EXPECT_TRUE(form->Edit256->text().isEmpty());
  form->Button2Click();
  for (QLineEdit* e : {form->Edit254, form->Edit255, form->Edit256}) EXPECT_TRUE(e->text().isEmpty());
}

TEST_P(LineEntryScreen, TodaysListFollowsTheClockAndTheDateRollsOverAfterMidnight) {
  form->Edit12->setText("1403/07/08");
  // Prescriptions registered at another counter, numbered 41 on.
  const auto registered = [this](qint64 number, const char* date) {
    testsupport::PrescriptionAs p;
    p.number = number;
    p.payable = 10000;
    p.date = QString::fromLatin1(date);
    p.operatorName = testsupport::kLongOperatorName;
    ASSERT_EQ(testsupport::RegisterPrescriptionAs(conn(), p), number);
  };
  registered(41, "1403/07/07");
  registered(42, "1403/07/08");
  registered(43, "1403/07/08");
  // Hidden: the clock never reads it.
  form->Edit11->setText("10:20:31");
  EXPECT_FALSE(form->ADOQuery54->isOpen());
  form->Button84->click();
  EXPECT_TRUE(form->DBGrid9->isVisible());
  EXPECT_TRUE(form->Edit7->hasFocus());
  form->Edit11->setText("10:20:32");
  EXPECT_FALSE(form->ADOQuery54->isOpen());
  form->Edit11->setText("10:20:35");
  ASSERT_TRUE(form->ADOQuery54->isOpen());
  EXPECT_EQ(form->ADOQuery54->recordCount(), 2);  // from the working date on
  EXPECT_EQ(form->ADOQuery54->text("NUMFA"), "43");  // on the last row
  // While the list is read it is left alone; a double click refreshes only on 1, 5, 9.
  form->DBGrid9->setFocus();
  registered(44, "1403/07/08");
  form->Edit11->setText("10:20:39");
  EXPECT_EQ(form->ADOQuery54->recordCount(), 2);
  form->DBGrid9DblClick();
  EXPECT_EQ(form->ADOQuery54->recordCount(), 3);
  form->Edit7->setFocus();
  form->Button84->click();
  EXPECT_FALSE(form->DBGrid9->isVisible());

  // After midnight the working date follows the main window's date, its digits too.
  common::Session().today = QStringLiteral("1403/07/09");
  form->Edit11->setText("00:01:02");
  EXPECT_EQ(form->Edit12->text(), "1403/07/08");
  form->Edit11->setText("00:00:02");
  EXPECT_EQ(form->Edit12->text(), "1403/07/09");
  EXPECT_EQ(form->Edit146->text(), "14030709");
}

INSTANTIATE_TEST_SUITE_P(Backends, LineEntryScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace

namespace {

TEST_P(LineEntryScreen, ATypedApprovedPricePricesAndStoresItsLineOnly) {
  saleType(st::kSocialSecurityOrdinary);
  pick("BRUFEN");
  typeApproved("8000");
  countAndEnter("1");
  std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sale1, "8000");
  EXPECT_EQ(got[0].orgShare, 5600);
  EXPECT_EQ(got[0].insuredShare, 2400);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN2\"").toInt(), 1);
  EXPECT_FALSE(form->line_.has_value());

  // The next line is priced from its own goods row.
  enter("UNITDRUG", "1");
  got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].sale1, "50000");
  EXPECT_EQ(got[1].orgShare + got[1].insuredShare, 50000);

  // A price typed on an item the dispenser leaves for another stays with the first.
  pick("BRUFEN");
  typeApproved("7000");
  enter("BIGDRUG", "1");
  got = lines();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].cod1, big);
  EXPECT_EQ(got[2].sale1, "950000");

  // A field merely visited, or a text that is no price, types nothing.
  conn().exec("DELETE FROM \"C\"");
  pick("BRUFEN");
  typeApproved("10000");
  EXPECT_FALSE(form->line_ && form->line_->hasTypedPrice());
  typeApproved("80x");
  EXPECT_FALSE(form->line_ && form->line_->hasTypedPrice());
}

TEST_P(LineEntryScreen, LeavingTheQuickCodeWithACountPendingAddsItNonInsuredAndNothingStays) {
  pick("BRUFEN");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("2");
  form->Edit214Exit();
  std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].count, "2");
  EXPECT_EQ(got[0].articl, kNonInsured);
  EXPECT_FALSE(form->line_.has_value());
  // The choice was that line's: the next one is insured as its rules say.
  enter("UNITDRUG", "1");
  got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].articl, kInsured);
  EXPECT_GT(got[1].orgShare, 0);
  // Leaving it with no count pending adds nothing.
  form->Edit214Exit();
  EXPECT_EQ(lines().size(), 2u);
}

TEST_P(LineEntryScreen, APricingErrorAddsNothing) {
  pick("BRUFEN");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("1");
  form->Edit29->setText("x");  // a percentage that is no number
  key(form->MaskEdit3, Qt::Key_Return);
  EXPECT_TRUE(lines().empty());
  // Nor by the add button itself.
  form->Button4Click();
  EXPECT_TRUE(lines().empty());
  // Priced again once the percentage is sound, the line goes in with its shares.
  form->Edit29->setText("90");
  form->leaveCount();
  form->Button4Click();
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].orgShare, 9000);
  EXPECT_EQ(got[0].insuredShare, 1000);
}

TEST_P(LineEntryScreen, ASplitLinesCompanionFollowsEachPart) {
  saleType(st::kSocialSecurityOrdinary);
  const qint64 syringe = addGoods("SYRINGE", "00095", {{"SALE1", 2000}, {"SALE", "2000"}, {"SUPDRU", 50}});
  const qint64 kit = addGoods("KIT", "00097", {{"SALE1", 10000}, {"SALE", "10000"}, {"SUPDRU", 50}, {"MASRAF", 10},
                                               {"K", QString::number(syringe)}});
  enter("KIT", "12");
  ASSERT_TRUE(Form112->isVisible());
  Form112->Button2->click();
  std::vector<std::tuple<qint64, QString, QString>> got;
  for (const StoredLine& l : lines()) got.emplace_back(l.cod1, l.count, l.articl);
  const std::vector<std::tuple<qint64, QString, QString>> expected = {
      {kit, "10", kInsured}, {kit, "2", kNonInsured}, {syringe, "10", kInsured}, {syringe, "2", kNonInsured}};
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(Form34->isVisible());
  EXPECT_FALSE(form->line_.has_value());
}

TEST_P(LineEntryScreen, TheCompanionsOwnDollarDoublesItsCountAgain) {
  struct Case {
    const char* name;
    const char* lineK2;
    const char* companionK2;
    const char* companionCount;
  };
  const Case cases[] = {
      {"no mark", "", "", "2"},
      {"the line's mark", "$", "", "4"},
      {"the companion's own mark", "", "$", "4"},
      {"both", "$", "$", "8"},
  };
  int n = 0;
  for (const Case& c : cases) {
    conn().exec("DELETE FROM \"C\"");
    ++n;
    const qint64 sub = addGoods(QStringLiteral("SUB%1").arg(n), QStringLiteral("0070%1").arg(n),
                                {{"SALE1", 2000}, {"SALE", "2000"}, {"SUPDRU", 50}, {"K2", c.companionK2}});
    addGoods(QStringLiteral("MAIN%1").arg(n), QStringLiteral("0080%1").arg(n),
             {{"SALE1", 2000}, {"SALE", "2000"}, {"SUPDRU", 50}, {"K", QString::number(sub)}, {"K2", c.lineK2}});
    enter(QStringLiteral("MAIN%1").arg(n), "2");
    const std::vector<StoredLine> got = lines();
    ASSERT_EQ(got.size(), 2u) << c.name;
    EXPECT_EQ(got[1].cod1, sub) << c.name;
    EXPECT_EQ(got[1].count, QLatin1String(c.companionCount)) << c.name;
  }
}

TEST_P(LineEntryScreen, ATemplateStoppedByThePriceLeavesNoMergeBehind) {
  const qint64 free = addGoods("NOPRICE", "00094", {{"SALE1", 0}, {"SALE", "0"}, {"SUPDRU", 50}});
  pick("NOPRICE");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("1");
  form->Button73->click();  // "آزاد"
  // Goods without a price go in only when the dispenser says so.
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  QApplication::processEvents();
  ASSERT_EQ(lines().size(), 1u);
  const qint64 existing = lines()[0].rid;
  const qint64 t = dispensing::CreateTemplate(conn(), QStringLiteral("T"));
  dispensing::AddTemplateLine(conn(), t, QString::number(free), "1");
  form->Button99Click();
  form->enterTemplate();
  ASSERT_TRUE(Form92->isVisible());
  Form92->BitBtn1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(form->line_ && form->line_->mergePending());
  form->Button102Click();

  // The item entered by hand again is refused as a second line; the first stays as it was.
  pick("NOPRICE");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("2");
  form->Button73->click();
  ASSERT_NE(message(), nullptr);  // without a price: asked first
  message()->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(Form34->isVisible());
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rid, existing);
  EXPECT_EQ(got[0].count, "1");
}

}  // namespace

namespace {

TEST_P(LineEntryScreen, ADialogClosedByItsWindowButtonReturnsToTheScreen) {
  const std::vector<std::pair<const char*, QWidget*>> dialogs = {
      {"coverage question", Form33}, {"second line", Form34}, {"no price", Form92},
      {"stock", Form113},            {"count ceiling", Form112}, {"rial ceiling", Form36}};
  for (const auto& [name, dialog] : dialogs) {
    form->setEnabled(false);
    dialog->show();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible()) << name;
    EXPECT_TRUE(form->isEnabled()) << name;
    EXPECT_TRUE(lines().empty()) << name;
  }
}

}  // namespace

namespace {

// Each question of the line entry opens centred over the screen, never at the corner of
// the screen where nobody placed it.
TEST_P(LineEntryScreen, EachDialogOpensCentredOverTheScreen) {
  form->move(40, 30);
  form->show();
  QApplication::processEvents();
  for (QWidget* dialog : std::initializer_list<QWidget*>{Form33, Form34, Form92, Form113, Form112, Form36}) {
    dialog->move(0, 0);
    dialog->show();
    QApplication::processEvents();
    const QPoint off = dialog->frameGeometry().center() - form->frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 4) << dialog->objectName().toStdString();
    dialog->close();
  }
}

// A line typed after the first and not entered is entered by F1 first, as Enter in its
// count enters it, before F1 goes on to the prescription.
TEST_P(LineEntryScreen, F1EntersTheLineBeingTypedFirst) {
  enter("BRUFEN", "2");
  ASSERT_EQ(lines().size(), 1u);
  pick("UNITDRUG");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("3");
  form->pressKey(Qt::Key_F1);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
  QApplication::processEvents();
  // Entered: among the lines still typed, or among the lines the sale registered.
  const std::vector<StoredLine> got = lines();
  const int registered = conn().scalar("SELECT COUNT(*) FROM \"C22\" WHERE \"COD1\" = ?", {unit}).toInt();
  EXPECT_TRUE(registered == 1 || (got.size() == 2u && got[1].count == "3")) << got.size() << " " << registered;
}

TEST_P(LineEntryScreen, F8SwitchesTheBarcodeSaleModeOnlyOverTheBarcodeStrip) {
  ASSERT_TRUE(form->unitSaleMode());
  form->pressKey(Qt::Key_F8);  // the strip hidden: nothing
  EXPECT_TRUE(form->unitSaleMode());
  form->Button5Click();
  ASSERT_FALSE(form->Panel13->isHidden());
  const bool start = form->unitSaleMode();
  form->pressKey(Qt::Key_F8);
  EXPECT_EQ(form->unitSaleMode(), !start);
  form->pressKey(Qt::Key_F8);
  EXPECT_EQ(form->unitSaleMode(), start);
}

TEST_P(LineEntryScreen, TheMinimiseButtonTakesTheScreenDown) {
  form->Button124->click();
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
  form->showNormal();
}

}  // namespace

namespace {

TEST_P(LineEntryScreen, TheInsureButtonDoesNothingForItsSixSaleTypes) {
  const QStringList refused = {QStringLiteral("خدمات درماني-كاركنان دولت-بيمارن خاص"),
                               QStringLiteral("خدمات درماني-خويش فرما-بيماران خاص"),
                               QStringLiteral("خدمات درماني-سايراقشار-بيماران خاص"),
                               QStringLiteral("خدمات درماني-روستايي-بيماران خاص"), QStringLiteral("كميته امداد عادي"),
                               QStringLiteral("كميته امداد خاص")};
  for (const QString& type : refused) {
    saleType(type);
    pick("BRUFEN");
    form->MaskEdit3->setText("1");
    form->Button31->click();  // "بيمه"
    EXPECT_TRUE(lines().empty()) << type.toStdString();
    EXPECT_TRUE(form->isEnabled()) << type.toStdString();
  }
  // Another sale type: the line goes in.
  saleType(st::kArmedForcesConscripts);
  pick("BRUFEN");
  form->MaskEdit3->setText("1");
  form->Button31->click();
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].cod1, brufen);
}

}  // namespace
