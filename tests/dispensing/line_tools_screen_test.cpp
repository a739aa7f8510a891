// The line entry's smaller tools as the dispenser drives them: the searches by an exact
// price, the count edit with a new insured price and the goods swap, goods always
// dispensed as insured, the discount by percent and the fee panel behind its access code.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "db/session_lock.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/work_reset.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/claims/sale_types_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/tform29.h"
#include "purchases/core/purchase_schema.h"
#include "returns/core/return_schema.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "transfers/core/transfer_schema.h"

namespace {

using dispensing::kInsured;
using dispensing::kNonInsured;
using dispensing::StoredLine;
namespace st = dispensing::sale_type;
using dispensing::header::FeeSetting;

class LineTools : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped()) return;
    db::UpgradeSchema(conn(), dispensing::header::DispensingHeaderMigrations());
    dispensing::header::FeeSettings fees;
    for (int i = 0; i < dispensing::header::kFeeSettingCount; ++i) fees.set(FeeSetting(i), QStringLiteral("0"));
    fees.set(FeeSetting::kDRGSTO, QStringLiteral("عادي"));
    fees.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
    fees.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
    fees.set(FeeSetting::kB39, QStringLiteral("1"));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kSocialSecurityOrdinary}, {"S", "70"}, {"S1", "30"},
                                     {"PRDAHK", "بيمه شده"}, {"CODBET", "103"}, {"CODAKH", 6}});
    brufen = addGoods("BRUFEN", "00089", {{"SALE1", 10000}, {"SALE", "12000"}, {"SUPDRU", 50}});
    unit = addGoods("UNITDRUG", "00091", {{"SALE1", 50000}, {"SALE", "50000"}, {"SUPDRU", 50}});
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1000, 700);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    form->Edit47->setText(st::kSocialSecurityOrdinary);
    form->Edit249->setText("103");
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w)) delete m;
    DestroyDispensingWindows();
  }

  static void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  static void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
    QApplication::processEvents();
  }
  void pick(const QString& name) {
    form->Edit2->setText(name);
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), name);
  }
  void enter(const QString& name, const QString& n) {
    pick(name);
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
    if (form->isEnabled()) key(form->MaskEdit3, Qt::Key_Return);
  }
  std::vector<StoredLine> lines() { return dispensing::OperatorLines(conn(), 7); }
  // The trade names the goods grid shows.
  QStringList shownGoods() {
    QStringList names;
    if (!form->ADOQuery1->isOpen()) return names;
    for (int r = 0; r < form->ADOQuery1->recordCount(); ++r) {
      form->ADOQuery1->moveTo(r);
      names << form->ADOQuery1->text(QStringLiteral("NAME1"));
    }
    names.sort();
    return names;
  }
  // The sale types' button, the access code, «حق فني»: the fee settings open.
  void openFeeSettings() {
    db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
    form->Button26->click();
    form->Edit53->setFocus();
    type(form->Edit53, "4321");
    form->Button25->click();
    ASSERT_TRUE(form->Panel24->isVisible());
  }
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  TForm29* form = nullptr;
  qint64 brufen = 0, unit = 0;
};

TEST_P(LineTools, TheSearchesByPriceFindTheExactPriceAmongUsableGoods) {
  addGoods("CHEAP", "", {{"SALE1", 1200}, {"SALE", "12000"}});
  addGoods("OLDBRUFEN", "", {{"SALE1", 10000}, {"SALE", "12000"}, {"USABLE", QStringLiteral("ندارد")}});
  const struct {
    QLineEdit* TForm29::*field;
    const char* price;
    QStringList found;
  } cases[] = {
      {&TForm29::Edit307, "10000", {"BRUFEN"}},
      {&TForm29::Edit307, "1000", {}},
      {&TForm29::Edit307, "1200", {"CHEAP"}},
      {&TForm29::Edit310, "12000", {"BRUFEN", "CHEAP"}},
      {&TForm29::Edit310, "50000", {"UNITDRUG"}},
  };
  for (const auto& c : cases) {
    QLineEdit* field = form->*c.field;
    SCOPED_TRACE(field->objectName().toStdString() + " " + c.price);
    form->Button35Click();
    field->setFocus();
    type(field, QLatin1String(c.price));
    EXPECT_EQ(shownGoods(), c.found);
  }
  // Enter goes on to the count, Esc to the goods grid.
  form->Button35Click();
  form->Edit307->setFocus();
  type(form->Edit307, "50000");
  key(form->Edit307, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit3);
  form->Edit307->setFocus();
  key(form->Edit307, Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
}

TEST_P(LineTools, TheCountEditTakesANewInsuredPriceForItsLineOnly) {
  enter("BRUFEN", "1");
  ASSERT_EQ(lines().size(), 1u);
  form->ADOQuery24->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_FALSE(form->Panel61->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), form->Edit286);
  type(form->Edit286, "2");
  // Enter in the new price registers as well.
  form->Edit372->setFocus();
  type(form->Edit372, "8000");
  key(form->Edit372, Qt::Key_Return);
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].count, "2");
  EXPECT_EQ(got[0].sale1, "8000");
  EXPECT_EQ(got[0].orgShare, 11200);
  EXPECT_EQ(got[0].insuredShare, 4800);
  EXPECT_TRUE(form->Edit372->text().isEmpty());
  EXPECT_TRUE(form->Panel61->isHidden());
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {brufen}).toLongLong(), 10000)
      << "the goods keep their price";
  // An empty new count changes nothing.
  form->ADOQuery24->first();
  form->Button106Click();
  key(form->Edit286, Qt::Key_Return);
  EXPECT_EQ(lines()[0].count, "2");
  EXPECT_FALSE(form->Panel61->isHidden());
}

TEST_P(LineTools, TheCountEditsNewInsuredPriceIsAWholePriceOrIsTypedAgain) {
  enter("BRUFEN", "1");
  ASSERT_EQ(lines().size(), 1u);
  const struct {
    QString typed;
    const char* stored;  // the line's approved price afterwards; nullptr: refused
  } cases[] = {{QStringLiteral("abc"), nullptr},
               {QStringLiteral("-5"), nullptr},
               {QStringLiteral("8000.5"), nullptr},
               {QStringLiteral("۹۰۰۰"), "9000"},  // typed on a Persian keyboard
               {QStringLiteral("8,500"), "8500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const StoredLine before = lines()[0];
    form->ADOQuery24->first();
    ASSERT_TRUE(form->pressKey(Qt::Key_F11));
    form->Edit372->setFocus();
    type(form->Edit372, c.typed);
    form->Edit286->setFocus();
    type(form->Edit286, "2");
    key(form->Edit286, Qt::Key_Return);
    const StoredLine after = lines()[0];
    if (!c.stored) {
      ASSERT_NE(message(), nullptr);
      EXPECT_EQ(message()->Label1->text(), dispensing::kBadTypedApprovedPrice);
      message()->BitBtn1->click();
      EXPECT_EQ(form->focusWidget(), form->Edit372) << "typed again";
      EXPECT_EQ(after.count, before.count);
      EXPECT_EQ(after.sale1, before.sale1);
      EXPECT_FALSE(form->Panel61->isHidden());
      form->Edit372->clear();
      form->Button107->click();
    } else {
      ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
      EXPECT_EQ(after.count, "2");
      EXPECT_EQ(after.sale1, c.stored);
      EXPECT_EQ(after.orgShare + after.insuredShare, 2 * QString::fromLatin1(c.stored).toLongLong());
    }
  }
}

TEST_P(LineTools, AnInsuredPriceTypedOnTheLineIsAWholePriceOrIsTypedAgain) {
  const auto logRows = [this] { return conn().scalar("SELECT COUNT(*) FROM \"APRIN2\"").toInt(); };
  const struct {
    QString typed;
    const char* stored;  // the line's approved price; nullptr: refused, nothing added
    bool pasted;         // keys other than digits never reach the field; pasted text does
  } cases[] = {{QStringLiteral("abc"), nullptr, true},
               {QStringLiteral("-5"), nullptr, true},
               {QStringLiteral("۸۰۰۰"), "8000", false}};  // typed on a Persian keyboard
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const int logged = logRows();
    pick("BRUFEN");
    form->DBEdit64->setFocus();
    form->DBEdit64->selectAll();
    if (c.pasted)
      form->DBEdit64->setText(c.typed);
    else
      type(form->DBEdit64, c.typed);
    form->MaskEdit3->setFocus();
    QApplication::processEvents();
    if (!c.stored) {
      ASSERT_NE(message(), nullptr);
      EXPECT_EQ(message()->Label1->text(), dispensing::kBadTypedApprovedPrice);
      message()->BitBtn1->click();
      EXPECT_EQ(form->focusWidget(), form->DBEdit64) << "typed again";
      EXPECT_EQ(logRows(), logged);
      EXPECT_TRUE(lines().empty());
      form->Button35Click();
      QApplication::setActiveWindow(form);  // the message window had the keyboard
      continue;
    }
    ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
    type(form->MaskEdit3, "1");
    key(form->MaskEdit3, Qt::Key_Return);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].sale1, c.stored);
    EXPECT_EQ(lines()[0].orgShare + lines()[0].insuredShare, 8000);
    EXPECT_EQ(logRows(), logged + 1) << "logged as a temporary price";
  }
}

TEST_P(LineTools, TheSwapRewritesTheEditedLineWithAnotherItem) {
  enter("BRUFEN", "1");
  enter("UNITDRUG", "1");
  ASSERT_EQ(lines().size(), 2u);
  const qint64 first = lines()[0].rid;
  form->ADOQuery24->first();
  form->Button106Click();
  ASSERT_FALSE(form->Panel61->isHidden());
  // Another goods item and its count, then F1 on the count-edit panel.
  addGoods("NEWDRUG", "", {{"SALE1", 20000}, {"SALE", "20000"}, {"SUPDRU", 50}});
  pick("NEWDRUG");
  form->MaskEdit3->setText("3");
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rid, first);
  EXPECT_EQ(got[0].name1, "NEWDRUG");
  EXPECT_EQ(got[0].count, "3");
  EXPECT_EQ(got[1].cod1, unit);
  EXPECT_TRUE(form->Panel61->isHidden());
}

TEST_P(LineTools, GoodsOfCode7AreAddedInsuredAtOnce) {
  form->CheckBox10->setChecked(false);  // other goods wait for the add button
  addGoods("ALWAYS", "", {{"SALE1", 30000}, {"SALE", "30000"}, {"SUPDRU", 50}, {"COD6", "7"},
                          {"ARTICL", kNonInsured}});
  enter("UNITDRUG", "1");
  EXPECT_TRUE(lines().empty());
  form->Button35Click();
  enter("ALWAYS", "2");
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name1, "ALWAYS");
  EXPECT_EQ(got[0].articl, kInsured);
  EXPECT_EQ(got[0].orgShare + got[0].insuredShare, 60000);
}

TEST_P(LineTools, APercentDiscountOfTheLineAddsAndOfThePrescriptionReplaces) {
  form->Edit47->setText(QStringLiteral("نسخه آزاد"));
  enter("BRUFEN", "1");   // 12,000 at the free price
  enter("UNITDRUG", "1");  // 50,000
  ASSERT_EQ(lines().size(), 2u);
  ASSERT_TRUE(form->ShownTotals.has_value());
  const qint64 sum = form->ShownTotals->priceSum;
  // Esc: the percent of the whole prescription replaces the discount.
  form->Edit383->setFocus();
  type(form->Edit383, "10");
  key(form->Edit383, Qt::Key_Escape);
  EXPECT_EQ(form->MaskEdit7->text(), QString::number(sum / 10));
  EXPECT_TRUE(form->Edit383->text().isEmpty());
  // Enter: the percent of the current line is added to it.
  form->ADOQuery24->last();
  const qint64 lineTotal = form->ADOQuery24->value(QStringLiteral("SALTOT")).toLongLong();
  form->Edit383->setFocus();
  type(form->Edit383, "50");
  key(form->Edit383, Qt::Key_Return);
  EXPECT_EQ(form->MaskEdit7->text(), QString::number(sum / 10 + lineTotal / 2));
  // A percent above 100 or no number leaves the discount as it is and is typed again.
  for (const char* bad : {"101", "1x"}) {
    form->Edit383->setFocus();
    type(form->Edit383, QLatin1String(bad));
    key(form->Edit383, Qt::Key_Escape);
    EXPECT_EQ(form->MaskEdit7->text(), QString::number(sum / 10 + lineTotal / 2)) << bad;
    ASSERT_NE(message(), nullptr) << bad;
    EXPECT_EQ(message()->Label1->text(), dispensing::header::kBadDiscountPercentMessage);
    message()->BitBtn1->click();
    EXPECT_EQ(form->focusWidget(), form->Edit383) << bad;
    form->Edit383->clear();
  }
  // Typed on a Persian keyboard: the percent of the whole prescription again.
  form->Edit383->setFocus();
  type(form->Edit383, QStringLiteral("۲۰"));
  key(form->Edit383, Qt::Key_Escape);
  EXPECT_EQ(form->MaskEdit7->text(), QString::number(sum / 5));
}

TEST_P(LineTools, TheFeePanelOpensWithItsCodeStoresOnLeavingAndRefusesNonsense) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  form->Button26->click();
  ASSERT_TRUE(form->Panel22->isVisible());
  // The panel opens on the name of a new sale type; the code is typed in its own field.
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "Edit50");
  form->Edit53->setFocus();
  type(form->Edit53, "432");
  EXPECT_FALSE(form->Button25->isEnabled());
  type(form->Edit53, "1");
  ASSERT_TRUE(form->Button25->isEnabled());
  form->Button25->click();
  ASSERT_TRUE(form->Panel24->isVisible());
  EXPECT_FALSE(form->Panel22->isVisible());
  // The first fee field: a new amount is stored when it is left.
  QLineEdit* fee = form->FeeFields.front().first;
  const FeeSetting setting = FeeSetting(form->FeeFields.front().second);
  ASSERT_EQ(QApplication::focusWidget(), fee);
  fee->setText("123000");
  form->FeeFields[1].first->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(dispensing::header::LoadFeeSettings(conn()).value(setting), "123000");
  // Text that is no amount is refused with a message; the stored value stays.
  fee->setFocus();
  fee->setText("12x");
  form->FeeFields[1].first->setFocus();
  QApplication::processEvents();
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(dispensing::header::LoadFeeSettings(conn()).value(setting), "123000");
  message()->BitBtn1->click();
  EXPECT_EQ(form->focusWidget(), fee) << "back to the refused field";
  fee->setText("123000");
  // Back: the panel closes and the code must be typed again.
  form->Button29->click();
  EXPECT_FALSE(form->Panel24->isVisible());
  EXPECT_FALSE(form->Button25->isEnabled());
  EXPECT_TRUE(form->Edit53->text().isEmpty());
}

// A fee is paid at the till, by card too: each fee field of the settings, the
// organisation's fees ("KAMTARKHAS" ...) among them, refuses a fee above what a card
// payment carries, in Persian.  The field shows the stored fee again before the refusal
// is read, and the stored fee stays; the largest fee is taken.
TEST_P(LineTools, AFeeAboveWhatACardPaymentCarriesIsRefusedInPersian) {
  ASSERT_NO_FATAL_FAILURE(openFeeSettings());
  const auto stored = [&](QLineEdit* field) {
    for (const auto& [e, setting] : form->FeeFields)
      if (e == field) return dispensing::header::LoadFeeSettings(conn()).value(FeeSetting(setting));
    return dispensing::ReadSpecialFee(conn(), field == form->DBEdit318   ? "KAMTARKHAS"
                                              : field == form->DBEdit319 ? "BESHTAKHAS"
                                              : field == form->DBEdit320 ? "1KAMTAKHAS"
                                                                         : "1BESHTKHAS");
  };
  for (QLineEdit* field : {form->DBEdit318, form->DBEdit319, form->DBEdit320, form->DBEdit321,
                           form->FeeFields[0].first, form->FeeFields[1].first, form->FeeFields[2].first}) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->setFocus();
    field->selectAll();
    type(field, "1000");
    key(field, Qt::Key_Tab);
    ASSERT_EQ(message(), nullptr);
    ASSERT_EQ(stored(field), "1000");
    field->setFocus();
    field->selectAll();
    type(field, "3000031000");
    key(field, Qt::Key_Tab);
    common::MessageWindow* refusal = message();
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->Label1->text().contains("2,147,483,647")) << refusal->Label1->text().toStdString();
    EXPECT_FALSE(refusal->Label1->text().contains(QRegularExpression("[A-Za-z]"))) << "Persian only";
    EXPECT_EQ(field->text(), "1000") << "the stored fee is shown again";
    EXPECT_EQ(stored(field), "1000");
    refusal->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_EQ(form->focusWidget(), field) << "back to the refused field";
    EXPECT_EQ(message(), nullptr) << "refused once";
    field->selectAll();
    type(field, "2147483647");
    key(field, Qt::Key_Tab);
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(stored(field), "2147483647");
  }
}

// A fee typed and then left by the panel's closing, whichever way it closes (F9, its
// «بازگشت», the item-count table's back button or F9 there), is stored as leaving the
// field stores it; a refused one keeps its panel open, the stored fee as it was.  F9 ends
// the prescription and leaves the screen, the panels closing with it.
TEST_P(LineTools, AFeeTypedIsStoredWhicheverWayItsPanelCloses) {
  const auto storedOf = [&](QLineEdit* field) {
    for (const auto& [e, setting] : form->FeeFields)
      if (e == field) return dispensing::header::LoadFeeSettings(conn()).value(FeeSetting(setting));
    return QString();
  };
  const auto named = [&](const char* name) { return form->findChild<QLineEdit*>(QLatin1String(name)); };
  const struct {
    const char* how;
    const char* field;
    bool countTable;  // the field lies in the item-count table
    std::function<void(QLineEdit*)> close;
  } cases[] = {
      {"F9", "DBEdit15", false, [](QLineEdit* f) { key(f, Qt::Key_F9); }},
      {"بازگشت", "DBEdit16", false, [this](QLineEdit*) { form->Button29->click(); }},
      {"F9 in the item-count table", "DBEdit363", true, [](QLineEdit* f) { key(f, Qt::Key_F9); }},
      {"the item-count table's بازگشت", "DBEdit368", true, [this](QLineEdit*) { form->Button140->click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(openFeeSettings());
    if (c.countTable) form->Button139->click();
    QWidget* panel = c.countTable ? form->Panel69 : form->Panel24;
    QLineEdit* field = named(c.field);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(panel->isVisible());
    field->setFocus();
    const QString before = storedOf(field);
    // Refused: the panel stays, the keyboard back in the field, the fee as stored.
    field->selectAll();
    type(field, "12x");
    c.close(field);
    common::MessageWindow* refusal = message();
    ASSERT_NE(refusal, nullptr);
    refusal->BitBtn1->click();
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(storedOf(field), before);
    EXPECT_EQ(form->focusWidget(), field);
    // Taken: stored, and the panel closed.
    field->selectAll();
    type(field, "777000");
    c.close(field);
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(storedOf(field), "777000");
    EXPECT_FALSE(panel->isVisible());
    if (form->Panel24->isVisible()) form->Button29->click();
    EXPECT_FALSE(form->Panel24->isVisible());
    if (QString::fromUtf8(c.how).startsWith(QLatin1String("F9"))) {
      EXPECT_FALSE(form->isVisible()) << "F9 leaves the screen";
      OpenDispensingScreen();
      QApplication::setActiveWindow(form);
      for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
      continue;
    }
    form->Button27->click();
  }
}

TEST_P(LineTools, TheWorkRowsResetOpensForManagementWithTheAccessCodeOnly) {
  ASSERT_NO_FATAL_FAILURE(openFeeSettings());
  for (const char* job : {"2", "1"}) {
    common::Session().jobCode = QString::fromLatin1(job);
    form->Edit304->clear();
    form->Edit304->setFocus();
    type(form->Edit304, "432");
    EXPECT_FALSE(form->Button112->isEnabled());
    type(form->Edit304, "1");
    EXPECT_EQ(form->Button112->isEnabled(), QString::fromLatin1(job) == "1") << job;
    type(form->Edit304, "5");
    EXPECT_FALSE(form->Button112->isEnabled()) << "a further key locks it again";
  }
  // The fixed code of old opens nothing.
  form->Edit304->setText("407352");
  EXPECT_FALSE(form->Button112->isEnabled());
  common::Session().jobCode.clear();
}

// A code typed on a Persian or an Arabic keyboard is the same code: it unlocks the
// sale types' protected buttons and the work-rows reset; a wrong digit locks again.
TEST_P(LineTools, TheAccessCodeTypedInPersianOrArabicDigitsUnlocksTheSaleTypesAndTheReset) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  common::Session().jobCode = QStringLiteral("1");
  form->Button26->click();
  auto* p = static_cast<SaleTypesPanel*>(form->Panel22);
  ASSERT_TRUE(p->isVisible());
  form->Edit53->setFocus();
  type(form->Edit53, QStringLiteral("۴۳۲"));
  EXPECT_FALSE(form->Button25->isEnabled());
  type(form->Edit53, QStringLiteral("۱"));
  EXPECT_TRUE(form->Button25->isEnabled());
  EXPECT_TRUE(p->Button28->isEnabled());
  EXPECT_TRUE(p->Button51->isEnabled());
  type(form->Edit53, QStringLiteral("۵"));
  EXPECT_FALSE(form->Button25->isEnabled()) << "a further digit locks again";
  key(form->Edit53, Qt::Key_Backspace);
  ASSERT_TRUE(form->Button25->isEnabled());
  // Enter empties the field and goes on to the unlocked deletion.
  key(form->Edit53, Qt::Key_Return);
  EXPECT_TRUE(form->Edit53->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), p->Button28);
  EXPECT_TRUE(form->Button25->isEnabled());
  form->Button25->click();
  ASSERT_TRUE(form->Panel24->isVisible());

  const struct {
    const char* typed;
    bool opens;
  } cases[] = {{"٤٣٢١", true}, {"۴3٢1", true}, {"۴۳۲۵", false}, {"٤٣٢", false}};
  for (const auto& c : cases) {
    form->Edit304->clear();
    form->Edit304->setFocus();
    type(form->Edit304, QString::fromUtf8(c.typed));
    EXPECT_EQ(form->Button112->isEnabled(), c.opens) << c.typed;
  }
  form->Edit304->clear();
  EXPECT_FALSE(form->Button112->isEnabled());
  common::Session().jobCode.clear();
}

TEST_P(LineTools, TheWorkRowsResetAsksFirstAndKeepsTheRowsOfAUserLoggedInElsewhere) {
  for (const auto& m : {dispensing::archive::ArchiveMigrations(), purchases::PurchaseMigrations(),
                        returns::ReturnMigrations(), transfers::TransferMigrations()})
    db::UpgradeSchema(conn(), m);
  // A purchase left by user 31 (gone) and one being typed by user 32 on another workstation.
  db::InsertRow(conn(), "FA", {{"OPRUID", 31}, {"OPRATO", "علي رضايي"}});
  db::InsertRow(conn(), "FA", {{"OPRUID", 32}, {"OPRATO", "مينا احمدي"}});
  auto elsewhere = testdb_->connect();
  db::UserSessionLock login(*elsewhere);
  ASSERT_TRUE(login.tryAcquire(32));
  auto rowsOf = [&](qint64 owner) { return db::CountOperatorRows(conn(), QStringLiteral("FA"), owner); };

  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  common::Session().jobCode = QStringLiteral("1");
  form->Button26->click();
  form->Edit53->setFocus();
  type(form->Edit53, "4321");
  form->Button25->click();
  ASSERT_TRUE(form->Panel24->isVisible());
  // "خير": nothing goes, and the button locks again.
  form->Edit304->setFocus();
  type(form->Edit304, "4321");
  ASSERT_TRUE(form->Button112->isEnabled());
  form->Button112->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn2->click();
  EXPECT_EQ(rowsOf(31), 1);
  EXPECT_TRUE(form->Edit304->text().isEmpty());
  EXPECT_FALSE(form->Button112->isEnabled());
  // "بله": the gone user's rows go, the logged-in user's stay, and the message names both.
  type(form->Edit304, "4321");
  form->Button112->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("علي رضايي")));
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("مينا احمدي")));
  message()->BitBtn1->click();
  EXPECT_EQ(rowsOf(31), 0);
  EXPECT_EQ(rowsOf(32), 1);
  EXPECT_FALSE(form->Button112->isEnabled());
  common::Session().jobCode.clear();
}

TEST_P(LineTools, TheLastLineMovesToTheTypedLineNumberOnly) {
  enter("BRUFEN", "1");
  enter("UNITDRUG", "1");
  ASSERT_EQ(lines().size(), 2u);
  form->ADOQuery24->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F11));
  ASSERT_FALSE(form->Panel61->isHidden());
  EXPECT_EQ(form->Edit343->text(), "2");
  // Only digits can be typed.
  form->Edit344->setFocus();
  type(form->Edit344, "x-.");
  EXPECT_TRUE(form->Edit344->text().isEmpty());
  for (const char* bad : {"0", "3", "-1"}) {
    form->Edit344->setText(QString::fromLatin1(bad));
    key(form->Edit344, Qt::Key_Return);
    ASSERT_NE(message(), nullptr) << bad;
    EXPECT_EQ(message()->Label1->text(), dispensing::kBadLineMoveTarget);
    message()->BitBtn1->click();
    EXPECT_EQ(lines()[0].cod1, brufen) << bad;
  }
  form->Edit344->clear();
  type(form->Edit344, QStringLiteral("۱"));
  key(form->Edit344, Qt::Key_Return);
  EXPECT_EQ(message(), nullptr);
  const std::vector<StoredLine> got = lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].cod1, unit);
  EXPECT_EQ(got[0].lineNumber, 1);
  EXPECT_EQ(got[1].cod1, brufen);
  EXPECT_EQ(got[1].lineNumber, 2);
  EXPECT_TRUE(form->Panel61->isHidden());
  EXPECT_TRUE(form->Edit344->text().isEmpty());
  EXPECT_EQ(form->ADOQuery24->text("COD1").toLongLong(), brufen) << "the grid re-read the lines, on the last";
  form->ADOQuery24->first();
  EXPECT_EQ(form->ADOQuery24->text("COD1").toLongLong(), unit);
}

TEST_P(LineTools, TheSelectedLinesDetailsFollowTheLinesGrid) {
  enter("BRUFEN", "1");
  form->ADOQuery24->first();
  EXPECT_TRUE(form->Label290->text().isEmpty()) << "one line: no details";
  enter("UNITDRUG", "1");
  ASSERT_EQ(lines().size(), 2u);
  conn().exec("UPDATE \"C\" SET \"FORM1\" = 'TAB', \"DOZ1\" = 'TRK-1' WHERE \"COD1\" = ?", {brufen});
  form->reopenLines();
  ASSERT_TRUE(form->Button3->isVisible());
  form->ADOQuery24->last();
  form->ADOQuery24->first();
  EXPECT_EQ(form->Label290->text(), "00089");
  EXPECT_EQ(form->Label196->text(), "TAB");
  EXPECT_EQ(form->Label296->text(), "TRK-1");
  form->ADOQuery24->last();
  EXPECT_EQ(form->Label290->text(), "00091");
}

TEST_P(LineTools, ANewContractIsTypedFieldByFieldWithEnterAndRegisteredFromTheLastCeiling) {
  form->Button26->click();
  ASSERT_TRUE(form->Panel22->isVisible());
  auto typeAndEnter = [](const QString& text) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    type(f, text);
    key(f, Qt::Key_Return);
  };
  typeAndEnter(QStringLiteral("بيمه دانا"));  // name
  typeAndEnter(QStringLiteral("۷۰"));         // the organisation's share, Persian digits
  typeAndEnter(QStringLiteral("5501"));       // pharmacy code
  typeAndEnter(QStringLiteral("NOS1"));       // report family
  typeAndEnter(QStringLiteral("103"));        // insurer code
  auto* payer = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(payer, nullptr) << "the fee payer follows the insurer code";
  key(payer, Qt::Key_Down);
  key(payer, Qt::Key_Return);
  for (const char* ceiling : {"1000000", "", "2000000", ""}) typeAndEnter(QLatin1String(ceiling));
  auto* registerButton = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(registerButton, nullptr) << "the last ceiling leads to the register button";
  EXPECT_EQ(registerButton->objectName(), "Button24");
  key(registerButton, Qt::Key_Return);
  db::Query q(conn(), QStringLiteral("SELECT \"S\", \"S1\", \"PRDAHK\", \"MRDP\", \"MRPMM\", \"MRPOMO\" FROM \"CNOEFR\" "
                                     "WHERE \"NOF\" = ?"));
  q.add(QStringLiteral("بيمه دانا")).exec();
  ASSERT_TRUE(q.next()) << "registered";
  EXPECT_EQ(q.value(0).toString(), "70");
  EXPECT_EQ(q.value(1).toString(), "30");
  EXPECT_EQ(q.value(2).toString(), "سازمان");
  EXPECT_EQ(q.value(3).toString(), "1000000");
  EXPECT_EQ(q.value(4).toString(), "");
  EXPECT_EQ(q.value(5).toString(), "2000000");
}

// The deletion code is not left typed: leaving its field by Tab or the mouse empties it
// (what it unlocked stays so), and leaving "حذف" without pressing it locks it again.
// The sale types' share and ceilings, and their twins of the correction, refuse a digit past
// their three and seven digits as it is typed, told in Persian, the field back to what it
// held on entry: never a shorter figure nobody typed, stored later by «ثبت» or «ويرايش».
// A letter is refused alike, the digits before it kept.
TEST_P(LineTools, TheSaleTypesFiguresRefuseADigitPastTheirLength) {
  form->Button26->click();
  auto* p = static_cast<SaleTypesPanel*>(form->Panel22);
  ASSERT_TRUE(p->isVisible());
  const auto told = [] {
    QStringList said;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        said << m->Label1->text();
        m->BitBtn1->click();
      }
    QApplication::processEvents();
    return said;
  };
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* kept;
  } cases[] = {
      {p->MaskEdit4, "1000", ""},       {p->Ceilings[0], "12345678", ""}, {p->Ceilings[3], "50000000", ""},
      {p->DBEdit264, "2500", ""},       {p->CeilingTwins[1], "25000000", ""}, {p->MaskEdit4, "4x", "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.typed);
    c.field->clear();
    c.field->setFocus();
    type(c.field, QString::fromLatin1(c.typed));
    const QStringList said = told();
    ASSERT_EQ(said.size(), 1);
    EXPECT_FALSE(said[0].contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << said[0].toStdString();
    EXPECT_EQ(c.field->text(), QString::fromLatin1(c.kept));
  }
}

TEST_P(LineTools, LeavingTheDeletionCodeEmptiesItAndLeavingDeleteLocksIt) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  form->Button26->click();
  auto* p = static_cast<SaleTypesPanel*>(form->Panel22);
  ASSERT_TRUE(p->isVisible());
  enum Way { kTab, kEnter, kMouse };
  const auto leave = [&](QWidget* w, Way way) {
    // A click in another field moves the focus with the mouse's reason.
    if (way == kMouse) {
      p->Edit50->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
    }
    else key(w, way == kTab ? Qt::Key_Tab : Qt::Key_Return);
  };
  for (const Way way : {kTab, kEnter, kMouse}) {
    SCOPED_TRACE(int(way));
    p->Edit53->setFocus();
    type(p->Edit53, "4321");
    ASSERT_TRUE(p->Button28->isEnabled());
    leave(p->Edit53, way);
    EXPECT_NE(QApplication::focusWidget(), p->Edit53);
    EXPECT_TRUE(p->Edit53->text().isEmpty()) << "the code is not left typed";
    for (QPushButton* b : {p->Button28, p->Button25, p->Button51})
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // "حذف" left without pressing it: locked again; the other two stay.
    p->Button28->setFocus();
    leave(p->Button28, way == kEnter ? kTab : way);
    EXPECT_NE(QApplication::focusWidget(), p->Button28);
    EXPECT_FALSE(p->Button28->isEnabled());
    EXPECT_TRUE(p->Button25->isEnabled());
    EXPECT_TRUE(p->Button51->isEnabled());
  }
}

TEST_P(LineTools, ACorrectionIsTypedIntoTheRowsOwnFieldsAndCheckedBeforeItIsStored) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  const QString name = QStringLiteral("بيمه تکميلي دانا");
  db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "60"}, {"S1", "40"}, {"PRDAHK", "سازمان"}, {"CODB", "5501"},
                                   {"NUMEB", "NOS1"}, {"CODBET", "103"}, {"CODAKH", 9}, {"MRDP", "1000000"}});
  form->Button26->click();
  auto* p = static_cast<SaleTypesPanel*>(form->Panel22);
  ASSERT_TRUE(p->isVisible());
  for (bool ok = p->ADOQuery14->first(); ok && p->ADOQuery14->text("NOF") != name; ok = p->ADOQuery14->next()) {
  }
  ASSERT_EQ(p->ADOQuery14->text("NOF"), name);
  p->Edit53->setFocus();
  type(p->Edit53, "4321");
  ASSERT_TRUE(p->Button51->isEnabled());
  p->Button51->click();
  // The twins stand over the entry fields and show the row.
  EXPECT_TRUE(p->DBEdit262->isVisible());
  EXPECT_FALSE(p->Edit50->isVisible());
  EXPECT_FALSE(p->MaskEdit4->isVisible());
  EXPECT_EQ(p->DBEdit262->text(), name);
  EXPECT_EQ(p->DBEdit264->text(), "60");
  EXPECT_EQ(p->DBEdit265->text(), "40");
  EXPECT_EQ(p->DBComboBox4->currentText(), "سازمان");
  EXPECT_EQ(p->CeilingTwins[0]->text(), "1000000");
  EXPECT_EQ(QApplication::focusWidget(), p->DBEdit262);
  EXPECT_FALSE(p->DBGrid5->isEnabled());
  // Enter walks the twins: name, share.
  key(p->DBEdit262, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), p->DBEdit264);
  // A share above 100 is refused with the field named; nothing is stored.
  p->DBEdit264->selectAll();
  type(p->DBEdit264, "150");
  EXPECT_EQ(p->DBEdit265->text(), "");
  p->Button52->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_EQ(QApplication::focusWidget(), p->DBEdit264);
  EXPECT_EQ(conn().scalar("SELECT \"S\" FROM \"CNOEFR\" WHERE \"NOF\" = ?", {name}).toString(), "60");
  p->DBEdit264->selectAll();
  type(p->DBEdit264, QStringLiteral("۸۰"));
  EXPECT_EQ(p->DBEdit265->text(), "20");
  p->Button52->click();
  EXPECT_EQ(message(), nullptr);
  db::Query q(conn(), QStringLiteral("SELECT \"S\", \"S1\", \"MRDP\" FROM \"CNOEFR\" WHERE \"NOF\" = ?"));
  q.add(name).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "80");
  EXPECT_EQ(q.value(1).toString(), "20");
  EXPECT_EQ(q.value(2).toString(), "1000000");
  // Back to browsing: the entry fields, empty, and the grid.
  EXPECT_FALSE(p->DBEdit262->isVisible());
  EXPECT_TRUE(p->Edit50->isVisible());
  EXPECT_TRUE(p->Edit50->text().isEmpty());
  EXPECT_TRUE(p->DBGrid5->isEnabled());
  EXPECT_FALSE(p->Button52->isEnabled());

  // Another field changed on another workstation meanwhile: both are kept.
  auto stored = [&](const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"CNOEFR\" WHERE \"NOF\" = ?").arg(QLatin1String(column)), {name})
        .toString();
  };
  ASSERT_EQ(p->ADOQuery14->text("NOF"), name);
  p->Edit53->setFocus();
  type(p->Edit53, "4321");
  p->Button51->click();
  ASSERT_TRUE(p->DBEdit262->isVisible());
  conn().exec("UPDATE \"CNOEFR\" SET \"CODB\" = '7777' WHERE \"NOF\" = ?", {name});
  p->DBEdit264->setFocus();
  p->DBEdit264->selectAll();
  type(p->DBEdit264, "70");
  p->Button52->click();
  EXPECT_EQ(message(), nullptr);
  EXPECT_FALSE(p->DBEdit262->isVisible());
  EXPECT_EQ(stored("CODB"), "7777");
  EXPECT_EQ(stored("S"), "70");

  // The same field changed there: refused, theirs stays, and the correction stays open
  // with what was typed.
  ASSERT_EQ(p->ADOQuery14->text("NOF"), name);
  p->Edit53->setFocus();
  type(p->Edit53, "4321");
  p->Button51->click();
  ASSERT_TRUE(p->DBEdit262->isVisible());
  conn().exec("UPDATE \"CNOEFR\" SET \"S\" = '55', \"S1\" = '45' WHERE \"NOF\" = ?", {name});
  p->DBEdit264->setFocus();
  p->DBEdit264->selectAll();
  type(p->DBEdit264, "65");
  p->Button52->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_TRUE(p->DBEdit262->isVisible());
  EXPECT_EQ(p->DBEdit264->text(), "65") << "the typing stays";
  EXPECT_EQ(stored("S"), "55");
}

// A refused correction can always be ended: Esc in its fields, or F9, ends it; typing
// that would go is dropped only after "بله" ("خير" keeps the correction open as typed).
// With nothing typed, Esc ends it at once.
TEST_P(LineTools, ARefusedCorrectionEndsByEscOrF9AfterItsQuestion) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  const QString name = QStringLiteral("بيمه تکميلي دانا");
  db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "60"}, {"S1", "40"}, {"PRDAHK", "سازمان"}, {"CODB", "5501"},
                                   {"NUMEB", "NOS1"}, {"CODBET", "103"}, {"CODAKH", 9}});
  form->Button26->click();
  auto* p = static_cast<SaleTypesPanel*>(form->Panel22);
  ASSERT_TRUE(p->isVisible());
  const auto correct = [&] {
    for (bool ok = p->ADOQuery14->first(); ok && p->ADOQuery14->text("NOF") != name; ok = p->ADOQuery14->next()) {
    }
    ASSERT_EQ(p->ADOQuery14->text("NOF"), name);
    p->Edit53->setFocus();
    type(p->Edit53, "4321");
    p->Button51->click();
    ASSERT_TRUE(p->correcting());
  };
  const auto stored = [&] { return conn().scalar("SELECT \"S\" FROM \"CNOEFR\" WHERE \"NOF\" = ?", {name}).toString(); };

  // Nothing typed: Esc ends the correction at once.
  ASSERT_NO_FATAL_FAILURE(correct());
  key(p->DBEdit262, Qt::Key_Escape);
  EXPECT_EQ(message(), nullptr);
  EXPECT_FALSE(p->correcting());
  EXPECT_FALSE(p->DBEdit262->isVisible());
  EXPECT_TRUE(p->DBGrid5->isEnabled());
  EXPECT_TRUE(p->Button24->isEnabled());

  // Refused (the same field changed elsewhere), then Esc: "خير" keeps it, "بله" ends it.
  ASSERT_NO_FATAL_FAILURE(correct());
  auto elsewhere = testdb_->connect();
  elsewhere->exec("UPDATE \"CNOEFR\" SET \"S\" = '55', \"S1\" = '45' WHERE \"NOF\" = ?", {name});
  p->DBEdit264->setFocus();
  p->DBEdit264->selectAll();
  type(p->DBEdit264, "65");
  p->Button52->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  ASSERT_TRUE(p->correcting());
  key(p->DBEdit264, Qt::Key_Escape);
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  key(m, Qt::Key_Return);  // "خير"
  EXPECT_TRUE(p->correcting());
  EXPECT_EQ(p->DBEdit264->text(), "65") << "the typing stays";
  EXPECT_EQ(QApplication::focusWidget(), p->DBEdit264);
  key(p->DBEdit264, Qt::Key_Escape);
  m = message();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(p->correcting());
  EXPECT_TRUE(p->DBGrid5->isEnabled());
  EXPECT_EQ(stored(), "55");
  EXPECT_EQ(p->ADOQuery14->text("NOF"), name);
  EXPECT_EQ(p->ADOQuery14->text("S"), "55") << "the list shows the row as stored";

  // F9 over a typed correction asks too; "خير" keeps it open, "بله" drops it and goes on.
  ASSERT_NO_FATAL_FAILURE(correct());
  p->DBEdit264->setFocus();
  p->DBEdit264->selectAll();
  type(p->DBEdit264, "66");
  form->pressKey(Qt::Key_F9);
  m = message();
  ASSERT_NE(m, nullptr);
  m->BitBtn2->click();  // "خير"
  QApplication::processEvents();
  EXPECT_TRUE(p->correcting());
  EXPECT_EQ(p->DBEdit264->text(), "66");
  form->pressKey(Qt::Key_F9);
  m = message();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(p->correcting());
  EXPECT_EQ(stored(), "55");
}

TEST_P(LineTools, TheSaleTypeListShowsEveryNameShareAndCodeWhole) {
  form->Button26->click();
  auto* grid = form->Panel22->findChild<common::DBGrid*>(QStringLiteral("DBGrid5"));
  ASSERT_NE(grid, nullptr);
  QAbstractItemModel* model = grid->model();
  ASSERT_GT(model->rowCount(), 0);
  // Room for the text of every cell and the cell's margins.
  for (int c = 0; c < model->columnCount(); ++c)
    for (int r = 0; r < model->rowCount(); ++r) {
      const QString text = model->index(r, c).data().toString();
      EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 8)
          << model->headerData(c, Qt::Horizontal).toString().toStdString() << ": " << text.toStdString();
    }
}

TEST_P(LineTools, EscInTheSaleTypeListStarsTheNameThroughTheCorrectionForManagementOnly) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  // A complete contract: the correction's checks pass.
  conn().exec("UPDATE \"CNOEFR\" SET \"CODB\" = '5501', \"NUMEB\" = 'NOS1' WHERE \"CODAKH\" = 6");
  const QString name = st::kSocialSecurityOrdinary;
  const auto stored = [this] {
    return conn().scalar("SELECT \"NOF\" FROM \"CNOEFR\" WHERE \"CODAKH\" = 6").toString();
  };
  form->Button26->click();
  auto* grid = form->Panel22->findChild<common::DBGrid*>(QStringLiteral("DBGrid5"));
  ASSERT_NE(grid, nullptr);
  const auto esc = [&] {
    grid->setFocus();
    key(grid, Qt::Key_Escape);
  };
  // Without the access code, or without management, nothing changes.
  common::Session().jobCode = "1";
  esc();
  EXPECT_EQ(stored(), name);
  form->Edit53->setFocus();
  type(form->Edit53, "4321");
  common::Session().jobCode = "3";
  esc();
  EXPECT_EQ(stored(), name);
  // Management with the code: the first Esc stars it, the next drops the star.
  common::Session().jobCode = "1";
  esc();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(stored(), name + "*");
  esc();
  EXPECT_EQ(stored(), name);
  EXPECT_FALSE(grid->editTriggers() & QAbstractItemView::AllEditTriggers) << "the list is never opened to free edits";
  common::Session().jobCode.clear();
}

INSTANTIATE_TEST_SUITE_P(Backends, LineTools, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
