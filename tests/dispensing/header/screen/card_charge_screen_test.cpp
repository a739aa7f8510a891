// A card charged from the dispensing screen (Shift+F1) for the prescription being
// dispensed holds it as it was paid: lines, counts and the discount are refused naming
// the charge until F1 registers it, the registration is the card's only at the amount
// charged, and F9 asks before the charged prescription is given up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace {

using namespace dispensing::header;

const QString kReference = QStringLiteral("445566778899");

class CardChargeScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    common::Session().pharmacyKind = kPharmacyRegular;
    FeeSettings fees;
    for (int i = 0; i < kFeeSettingCount; ++i) fees.set(FeeSetting(i), QStringLiteral("0"));
    fees.set(FeeSetting::kDRGSTO, QStringLiteral("عادي"));
    fees.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
    fees.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
    ASSERT_EQ(StoreFeeSettings(conn(), fees), QString());
    db::InsertRow(conn(), "CNOEFR", {{"NOF", "OTC"}, {"S", "0"}, {"S1", "100"}, {"PRDAHK", "بيمه شده"}, {"CODAKH", 1}});
    for (const char* name : {"AMOXI", "BRUFEN"})
      testsupport::InsertGoods(conn(),
                    {{"NAME1", name}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"}, {"SUPDRU", "10"},
                     {"SALE", "95000"}, {"SALE1", "95000"}},
                    QStringLiteral("COD1"));
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    form->sendToCardTerminal = [this](const TForm29::CardHandOff& h) { sent.push_back(h); };
    form->cardChargeRegistered = [this](const CardCharge& c, qint64 number, bool booked) {
      registered.push_back({c.amount, number, booked});
    };
    form->cardChargeGivenUp = [this](const CardCharge& c) { givenUp.push_back(c.amount); };
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    DestroyDispensingWindows();
  }

  void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &e);
    QApplication::processEvents();
  }
  void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    for (QChar c : text) press(field, 0, Qt::NoModifier, QString(c));
  }
  QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : form; }
  // An OTC prescription with one line, by the keys.
  void dispenseOneLine() {
    form->Edit214->setFocus();
    form->Edit214Enter();
    form->Edit214->setText(QStringLiteral("1"));
    form->Edit214KeyPress(Qt::Key_Return);
    for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
    form->Edit2->setText(QStringLiteral("AMOXI"));
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), "AMOXI");
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(QStringLiteral("1"));
    press(form->MaskEdit3, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    closeMessages();
    ASSERT_EQ(lines(), 1);
    ASSERT_FALSE(form->MaskEdit13->text().isEmpty());
  }
  // Shift+F1, and the terminal's success for the amount given (the payable when none).
  void chargeByCard(qint64 amount = -1) {
    press(focused(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].amount, form->MaskEdit13->text());
    sent[0].paid({7001, amount < 0 ? payable() : amount, kReference});
    ASSERT_TRUE(form->heldCharge());
  }
  qint64 payable() { return form->MaskEdit13->text().toLongLong(); }
  int lines() { return conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = 7").toInt(); }
  common::MessageWindow* shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  int openBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) ++n;
    return n;
  }
  // The sentence shown, and the window closed by its last button ("خير" for a question).
  QString told() {
    common::MessageWindow* m = shown();
    if (!m) return {};
    const QString text = m->Label1->text();
    (m->BitBtn2 ? m->BitBtn2 : m->BitBtn1)->click();
    QApplication::processEvents();
    return text;
  }
  void closeMessages() {
    while (!told().isEmpty()) {
    }
  }

  struct Registered {
    qint64 amount, number;
    bool booked;
  };
  TForm29* form = nullptr;
  std::vector<TForm29::CardHandOff> sent;
  std::vector<Registered> registered;
  std::vector<qint64> givenUp;
};

TEST_P(CardChargeScreen, AChargeHoldsThePrescriptionUntilF1RegistersIt) {
  dispenseOneLine();
  const QString paid = form->MaskEdit13->text();
  chargeByCard();
  // Each change of the prescription, by the keys a dispenser uses, is refused naming the
  // charge, and changes nothing.
  const struct {
    const char* what;
    std::function<void()> act;
  } changes[] = {
      {"a second line typed in the search", [&] { typeInto(form->Edit2, QStringLiteral("BRU")); }},
      {"a count and Enter", [&] {
         form->MaskEdit3->setFocus();
         press(form->MaskEdit3, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
         press(form->MaskEdit3, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
       }},
      {"F3 deletes a line", [&] { press(focused(), Qt::Key_F3); }},
      {"F11 edits a count", [&] { press(focused(), Qt::Key_F11); }},
      {"F7 adds a similar drug", [&] { press(focused(), Qt::Key_F7); }},
      {"F6 clears the search row", [&] { press(focused(), Qt::Key_F6); }},
      {"Ins starts a new prescription", [&] { press(focused(), Qt::Key_Insert); }},
      {"the discount typed", [&] { typeInto(form->MaskEdit7, QStringLiteral("5000")); }},
      {"Shift+F1 charges again", [&] { press(focused(), Qt::Key_F1, Qt::ShiftModifier); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.act();
    // One box however many keys it took: a word typed is not a box per letter.
    EXPECT_EQ(openBoxes(), 1);
    const QString sentence = told();
    EXPECT_TRUE(sentence.contains(QStringLiteral("با کارت پرداخت شده")) && sentence.contains(kReference) &&
                sentence.contains(common::FormatRials(paid.toLongLong())))
        << sentence.toStdString();
    closeMessages();
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(form->MaskEdit13->text(), paid);
    EXPECT_TRUE(form->MaskEdit7->text().isEmpty() || form->MaskEdit7->text() == "0");
  }
  EXPECT_EQ(sent.size(), 1u) << "nothing is charged twice";

  // Every control of the screen: a click on it is refused unless it registers, leaves,
  // prints or takes the patient's names.
  const auto allowed = [&](QWidget* w) {
    for (QWidget* a : {form->Button3, form->Button2, form->Button1, form->Button23, form->Button40, form->Button39})
      if (w == a) return true;
    return form->Panel20->isAncestorOf(w) || form->Panel38->isAncestorOf(w);
  };
  int walked = 0;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form) || !w->isEnabled() || allowed(w)) continue;
    ++walked;
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    EXPECT_NE(shown(), nullptr) << w->objectName().toStdString() << " " << w->metaObject()->className();
    closeMessages();
  }
  EXPECT_GT(walked, 20);
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(form->MaskEdit13->text(), paid);

  // F1 registers it, paid by the card.
  press(focused(), Qt::Key_F1);
  closeMessages();
  ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"DRYFT\" FROM \"C2\"").toString(), "N");
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"C2\"").toLongLong(), paid.toLongLong());
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_TRUE(registered[0].booked);
  EXPECT_EQ(registered[0].number, conn().scalar("SELECT \"NUMFA\" FROM \"C2\"").toLongLong());
  EXPECT_FALSE(form->heldCharge());
}

// A charge of another amount than the payable registered does not pay it: the
// prescription waits at the till and the dispenser is told both amounts.
TEST_P(CardChargeScreen, ARegistrationAtAnotherPayableWaitsAtTheTill) {
  dispenseOneLine();
  const qint64 owed = payable();
  chargeByCard(owed - 5000);
  press(focused(), Qt::Key_F1);
  const QString sentence = told();
  EXPECT_TRUE(sentence.contains(common::FormatRials(owed)) && sentence.contains(common::FormatRials(owed - 5000)))
      << sentence.toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"DRYFT\" FROM \"C2\"").toString(), "-");
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_FALSE(registered[0].booked);
}

// F9 after a charge asks, naming it, with "خير" the default: Enter keeps the
// prescription and the charge; "بله" gives it up and the charge is recorded as such.
TEST_P(CardChargeScreen, F9AfterAChargeAsksBeforeTheChargedPrescriptionIsGivenUp) {
  dispenseOneLine();
  chargeByCard();
  press(focused(), Qt::Key_F9);
  common::MessageWindow* asked = shown();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Label1->text().contains(kReference)) << asked->Label1->text().toStdString();
  press(asked->focusWidget() ? asked->focusWidget() : asked, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::processEvents();
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->heldCharge());
  EXPECT_EQ(lines(), 1);
  EXPECT_TRUE(givenUp.empty());

  press(focused(), Qt::Key_F9);
  asked = shown();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(form->heldCharge());
  EXPECT_EQ(givenUp, (std::vector<qint64>{sent[0].amount.toLongLong()}));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 0);
}

// Closed from outside (the title bar, Alt+F4: a close event to the native window), the
// screen takes F9's path: with a charge in hand it asks, «خير» keeps the prescription and
// the charge, «بله» gives it up, recorded; with none it is left at once, nothing asked.
TEST_P(CardChargeScreen, AWindowManagerCloseTakesTheBackKeysPath) {
  const auto closeFromOutside = [this] {
    QCloseEvent e;
    QApplication::sendEvent(form->windowHandle(), &e);
    QApplication::processEvents();
  };
  dispenseOneLine();
  chargeByCard();
  closeFromOutside();
  common::MessageWindow* asked = shown();
  ASSERT_NE(asked, nullptr) << "a charge in hand: asked";
  EXPECT_TRUE(asked->Label1->text().contains(kReference)) << asked->Label1->text().toStdString();
  press(asked->focusWidget() ? asked->focusWidget() : asked, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(form->isVisible()) << "«خير»: the screen stays";
  EXPECT_TRUE(form->heldCharge());
  EXPECT_EQ(lines(), 1);
  EXPECT_TRUE(givenUp.empty());

  closeFromOutside();
  asked = shown();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(form->heldCharge());
  EXPECT_EQ(givenUp, (std::vector<qint64>{sent[0].amount.toLongLong()}));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(lines(), 0);

  // No charge in hand: nothing is asked, the screen is left.
  OpenDispensingScreen();
  QApplication::setActiveWindow(form);
  dispenseOneLine();
  closeFromOutside();
  EXPECT_EQ(shown(), nullptr) << "nothing asked";
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(givenUp.size(), 1u);
}

// Goods with neither an approved nor a sale price go on a prescription only after a
// question naming them, "خير" the default: the checks show "1" in place of the missing
// approved price, which is no price the pharmacy set, so nothing is sold for nothing
// unasked.
TEST_P(CardChargeScreen, GoodsWithoutAPriceAreSoldOnlyAfterAQuestion) {
  testsupport::InsertGoods(conn(),
                           {{"NAME1", "FREEBIE"}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"}, {"SUPDRU", "10"},
                            {"SALE", "0"}, {"SALE1", "0"}},
                           QStringLiteral("COD1"));
  form->Edit214->setFocus();
  form->Edit214Enter();
  form->Edit214->setText(QStringLiteral("1"));
  form->Edit214KeyPress(Qt::Key_Return);
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  form->Edit2->setText(QStringLiteral("FREEBIE"));
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "FREEBIE");
  const auto enterCount = [&] {
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(QStringLiteral("2"));
    press(form->MaskEdit3, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  };
  enterCount();
  common::MessageWindow* asked = shown();
  ASSERT_NE(asked, nullptr) << "asked before the line goes in";
  EXPECT_TRUE(asked->Label1->text().contains("FREEBIE")) << asked->Label1->text().toStdString();
  press(asked->focusWidget() ? asked->focusWidget() : asked, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(shown(), nullptr);
  EXPECT_EQ(lines(), 0) << "«خير»: nothing added";
  enterCount();
  asked = shown();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  closeMessages();
  EXPECT_EQ(lines(), 1) << "«بله»: the line goes in";
}

INSTANTIATE_TEST_SUITE_P(Backends, CardChargeScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
