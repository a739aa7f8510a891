// The sheet's line row driven by its keys: a goods item made current, the count typed,
// Enter; the line written with its price and coverage mark, the refusals of a duplicate
// and of a return beyond what the patient received, the ceiling warning, the automatic
// registration box, the count's typing rules, and "V" over the approved price.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "db/query.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"
#include "tests/hospital/sheet/sheet_fixture.h"
#include "tests/support/message_windows.h"

namespace {

constexpr qint64 kOperatorId = 7;
const QString kInsurer = QStringLiteral("تامين اجتماعي");
const QString kNotInsured = QStringLiteral("غيربيمه اي");

class LineScreen : public hospitaltest::SheetDb {
 protected:
  void SetUp() override {
    SheetDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = common::Session();
    common::Session().userId = kOperatorId;
    common::Session().operatorName = QStringLiteral("رضايي مريم");
    common::Session().today = QStringLiteral("1405/09/19");
    stayKey = db::InsertRow(conn(), "A",
                            {{"P", "12"}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")}, {"NB", kInsurer},
                             {"R", "7"}, {"TT", "-"}, {"STAR", "*"}, {"B", QStringLiteral("بخش داخلي")}},
                            "COD")
                  .toLongLong();
    form = new hospital::TForm38(&conn());
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    common::Session() = saved_;
    SheetDb::TearDown();
  }

  // A sheet of the kind over the stay, lines entered from now on.
  void begin(const char* kind = "A") {
    hospital::SheetInProgress s;
    s.kind = QString::fromLatin1(kind);
    s.target = QStringLiteral("بخش داخلي");
    if (s.kind != QLatin1String("C")) s.stay = hospital::ReadStay(conn(), stayKey);
    form->beginLines(s);
    QApplication::processEvents();
  }
  qint64 goods(const QString& name, qint64 approved, const QString& sale, QVariantMap extra = {}) {
    extra.insert("SALE1", approved);
    extra.insert("SALE", sale);
    return addGoods(name, extra);
  }
  void cover(qint64 cod1, const QString& mark, qint64 price) {
    db::InsertRow(conn(), "AKHARG", {{"COD1", cod1}, {"NUMEBE", kInsurer}, {"KHAREJ", mark}, {"SAL", price}});
  }

  // The operator makes the item current, goes on to the count and types it.
  void count(qint64 cod1, const QString& typed) {
    form->search->showCode(cod1);
    form->search->toCount();
    QApplication::processEvents();
    type(typed);
  }
  void key(int k) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    for (QChar c : text) {
      QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
    QApplication::processEvents();
  }

  common::MessageWindow* window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->objectName() == QLatin1String(name))
        return m;
    return nullptr;
  }
  QString windowField(common::MessageWindow* w, const char* name) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    return e ? e->text() : QStringLiteral("<none>");
  }

  int lines() {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?"), {kOperatorId}).toInt();
  }
  QString column(qint64 cod1, const char* name) {
    const QVariant v = conn().scalar(
        QStringLiteral("SELECT \"%1\" FROM \"AA\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?").arg(QLatin1String(name)),
        {kOperatorId, cod1});
    if (v.isNull()) return QStringLiteral("null");
    // Amounts and counts as their shortest text, whatever the backend's numeric type.
    const auto q = hospital::Quantity::FromVariant(v);
    return q && !v.toString().isEmpty() && v.toString().at(0).isDigit() ? q->toString() : v.toString();
  }
  int logRows() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"APRIN2\"")).toInt(); }
  QString approved(qint64 cod1) {
    return conn().scalar(QStringLiteral("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}).toString();
  }

  // A registered sheet of the stay with one line of the item.
  void registered(qint64 numfa, qint64 cod1, const char* n, bool returnSheet) {
    db::InsertRow(conn(), "AA2", {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"BB", "A"}, {"COD", stayKey},
                                  {"MARJOO", returnSheet ? QStringLiteral("مرجوعي") : QStringLiteral("عادي")}, {"STKMOV", 0}});
    db::InsertRow(conn(), "AA22", {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", cod1}, {"NAME1", "AMOXI"},
                                   {"NAMBER", QString::fromLatin1(n)}, {"COD", stayKey}});
  }

  hospital::TForm38* form = nullptr;
  qint64 stayKey = 0;
  common::SessionState saved_;
};

// The Part's prices as the operator types them: the insurer's list price below the sale
// price, a list row without a price, and counts whose amount has a half rial.
TEST_P(LineScreen, TheCountWrittenWithEnterPricesTheLine) {
  struct Case {
    const char* name;
    qint64 approved;
    const char* sale;
    qint64 listPrice;  // the insurer's "SAL"; -1 for no list row
    const char* count;
    const char *unit, *amount, *difference, *tarkeb;
  };
  const Case cases[] = {
      {"the insurer's price under the sale price", 90000, "100000", 80000, "3", "80000", "240000", "60000", "A"},
      {"a list row priced 0 takes the approved price", 90000, "0", 0, "3", "90000", "270000", "null", "-"},
      {"2.5 at 1001: a half rial to the even neighbour", 1001, "", -1, "2.5", "1001", "2502", "null", "-"},
      {"3.5 at 1001", 1001, "", -1, "3.5", "1001", "3504", "null", "-"},
  };
  begin();
  int written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 cod1 = goods(QStringLiteral("PRICED%1").arg(written), c.approved, QString::fromLatin1(c.sale));
    if (c.listPrice >= 0) cover(cod1, QStringLiteral("-"), c.listPrice);
    count(cod1, QString::fromLatin1(c.count));
    key(Qt::Key_Return);
    ASSERT_EQ(lines(), ++written);
    EXPECT_EQ(column(cod1, "NAMBER"), QString::fromLatin1(c.count));
    EXPECT_EQ(column(cod1, "SALE"), QString::fromLatin1(c.unit));
    EXPECT_EQ(column(cod1, "SALTOT"), QString::fromLatin1(c.amount));
    EXPECT_EQ(column(cod1, "AHKTELAF"), QString::fromLatin1(c.difference));
    EXPECT_EQ(column(cod1, "TARKEB"), QString::fromLatin1(c.tarkeb));
    EXPECT_EQ(column(cod1, "RADEF"), QString::number(written));
    // The line row is emptied for the next line, the location fixed for the sheet.
    EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
    EXPECT_TRUE(form->Panel3->Edit19->text().isEmpty());
    EXPECT_FALSE(form->ComboBox8->isEnabled());
    EXPECT_FALSE(form->Panel3->ComboBox13->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->search->entryField());
  }
}

// The coverage mark: goods outside insurance, the insurer's list overriding it, and the
// box "آزاد" overriding the list.
TEST_P(LineScreen, TheCoverageMarkFollowsTheGoodsTheListAndTheFreeBox) {
  struct Case {
    const char* name;
    bool outsideInsurance;
    const char* listMark;  // nullptr: no list row
    bool freeBox;
    const char* mark;
  };
  const Case cases[] = {
      {"covered goods", false, nullptr, false, "-"},
      {"goods outside insurance", true, nullptr, false, "K"},
      {"outside insurance, covered by the list", true, "-", false, "-"},
      {"out of coverage on the list", false, "KH", false, "K"},
      {"the box over the list", true, "-", true, "K"},
  };
  begin();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 cod1 = goods(QStringLiteral("MARKED%1").arg(n++), 5000, "5000",
                              c.outsideInsurance ? QVariantMap{{"ARTICL", kNotInsured}} : QVariantMap{});
    if (c.listMark) cover(cod1, QString::fromLatin1(c.listMark), 0);
    form->Panel3->CheckBox5->setChecked(c.freeBox);
    count(cod1, QStringLiteral("1"));
    key(Qt::Key_Return);
    EXPECT_EQ(column(cod1, "KHAREJ"), QString::fromLatin1(c.mark));
  }
}

TEST_P(LineScreen, AnItemAlreadyOnTheSheetIsRefusedWithItsWindow) {
  begin();
  const qint64 cod1 = goods("AMOXI", 10000, "10000");
  count(cod1, "2");
  key(Qt::Key_Return);
  ASSERT_EQ(lines(), 1);
  count(cod1, "5");
  key(Qt::Key_Return);
  common::MessageWindow* w = window("Form43");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("نام اين کالا قبلا ثبت گرديده است."));
  EXPECT_FALSE(form->isEnabled());
  w->BitBtn1->click();  // "ادامه"
  QApplication::processEvents();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(column(cod1, "NAMBER"), "2");
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_EQ(form->focusWidget(), form->search->entryField());
}

// Received 1 + 1 + 1 with 2 returned: the patient holds 1.  Returning 2 is refused with
// both counts shown, returning 1 is written; an item never dispensed is refused.
TEST_P(LineScreen, AReturnBeyondWhatThePatientHoldsIsRefused) {
  const qint64 amoxi = goods("AMOXI", 10000, "10000");
  const qint64 never = goods("NEVER", 10000, "10000");
  registered(1, amoxi, "1", false);
  registered(2, amoxi, "1", false);
  registered(3, amoxi, "1", false);
  registered(4, amoxi, "2", true);
  begin();
  form->Panel3->ComboBox12->setCurrentIndex(0);  // "مرجوعي"
  count(amoxi, "2");
  key(Qt::Key_Return);
  common::MessageWindow* w = window("Form44");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->Label1->text().startsWith(QStringLiteral(".مقدارمرجوعي کالا ازمقداردريافتي بيمار بيشتر مي باشد")));
  EXPECT_EQ(windowField(w, "Edit1"), "2");
  EXPECT_EQ(windowField(w, "Edit2"), "1");
  w->BitBtn1->click();  // "بازگشت"
  QApplication::processEvents();
  EXPECT_EQ(lines(), 0);
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_EQ(form->focusWidget(), form->search->Edit7);

  count(never, "1");
  key(Qt::Key_Return);
  w = window("Form40");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Label1->text(), QStringLiteral(".کالا تحويل بيمار نگرديده است\n.امکان ثبت نمي باشد"));
  w->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(form->focusWidget(), form->search->Edit2);

  count(amoxi, "1");
  key(Qt::Key_Return);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_EQ(lines(), 1);
  EXPECT_EQ(column(amoxi, "MARJOO"), QStringLiteral("مرجوعي"));
}

// A count above the goods' ceiling is warned of on Enter; going on writes it.
TEST_P(LineScreen, ACountAboveTheCeilingIsWarnedOfAndWrittenOnGoingOn) {
  begin();
  const qint64 cod1 = goods("MORPHINE", 20000, "20000", {{"MASRAF", "5"}});
  count(cod1, "6");
  key(Qt::Key_Return);
  common::MessageWindow* w = window("Form61");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("مقداردرخواست از سقف تجويز بيشتر است."));
  EXPECT_EQ(windowField(w, "Edit1"), "6");
  EXPECT_EQ(windowField(w, "Edit2"), "5");
  EXPECT_EQ(lines(), 0);
  w->BitBtn1->click();  // "ادامه"
  QApplication::processEvents();
  ASSERT_EQ(lines(), 1);
  EXPECT_EQ(column(cod1, "NAMBER"), "6");
  EXPECT_EQ(column(cod1, "SALTOT"), "120000");
}

// With the automatic registration unticked, leaving the count shows the line's amount and
// waits for "ثبت ".
TEST_P(LineScreen, WithoutAutomaticRegistrationTheLineWaitsForTheRegisterButton) {
  begin();
  form->Panel3->CheckBox4->setChecked(false);
  const qint64 cod1 = goods("AMOXI", 12000, "12000");
  count(cod1, "3");
  key(Qt::Key_Return);
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(QApplication::focusWidget(), form->Button4);
  EXPECT_EQ(form->Panel3->Edit19->text(), "36000");
  key(Qt::Key_Return);  // Enter on "ثبت "
  ASSERT_EQ(lines(), 1);
  EXPECT_EQ(column(cod1, "SALTOT"), "36000");
}

// The location box emptied (Ctrl+A, a letter) before "ثبت ": the line is refused in
// Persian and nothing is written; the keyboard waits in the box, and with a location
// chosen Enter goes on to "ثبت ", which writes the line there.
TEST_P(LineScreen, ALineWithoutALocationIsRefused) {
  begin();
  form->Panel3->CheckBox4->setChecked(false);
  const qint64 cod1 = goods("D5", 620000, "620000");
  form->ComboBox8->setFocus();
  QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(form->ComboBox8->lineEdit(), &all);
  type("x");
  ASSERT_EQ(form->ComboBox8->currentText(), "");
  count(cod1, "1");
  form->Button4->setFocus();
  key(Qt::Key_Return);  // Enter on "ثبت "
  EXPECT_EQ(testsupport::AnswerMessages(),
            QStringList{QStringLiteral("محل تحويل کالا (داروخانه يا داروخانه فرعي) انتخاب نشده است.\n.امکان ثبت نمي باشد")});
  QApplication::processEvents();
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(form->focusWidget(), form->ComboBox8) << (form->focusWidget() ? form->focusWidget()->objectName().toStdString() : "none");
  EXPECT_EQ(form->MaskEdit3->text(), "1") << "the line waits for its location";
  type("5");
  EXPECT_EQ(form->ComboBox8->currentText(), QStringLiteral("داروخانه فرعي5"));
  key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->Button4);
  key(Qt::Key_Return);
  ASSERT_EQ(lines(), 1);
  EXPECT_EQ(column(cod1, "ANTGAL"), QStringLiteral("داروخانه فرعي5"));
}

TEST_P(LineScreen, RegisteringWithoutGoodsWritesNothing) {
  begin();
  ASSERT_TRUE(form->Panel3->ComboBox13->isEnabled());
  form->Panel3->ComboBox13->setCurrentIndex(0);
  form->MaskEdit3->setText("2");
  form->Button4->click();
  QApplication::processEvents();
  EXPECT_EQ(lines(), 0);
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_FALSE(form->Panel3->ComboBox13->isEnabled());
  EXPECT_TRUE(form->ComboBox8->isEnabled());
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

// The count takes digits and one decimal point, seven characters at most; the stock
// alerts show on entering it when the goods are below their minimums.
TEST_P(LineScreen, TheCountKeepsItsShapeAndShowsTheStockAlerts) {
  begin();
  const qint64 cod1 = goods("AMOXI", 10000, "10000", {{"SUPDRU", "2"}, {"MINDUR", "5"}, {"STO1", "9"},
                                                      {"SUPSTO", "9"}, {"STODRU", "11"}, {"MINTOT", "4"}});
  count(cod1, "1a2");
  EXPECT_EQ(form->MaskEdit3->text(), "12");
  EXPECT_FALSE(form->Panel3->Edit55->isHidden());  // 2 in the pharmacy under 5
  EXPECT_TRUE(form->Panel3->Edit70->isHidden());   // 11 in all over 4
  // A click puts the alert away.
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form->Panel3->Edit55, &click);
  EXPECT_TRUE(form->Panel3->Edit55->isHidden());
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"1234567", "1234567"}, {"12345678", ""}, {"1.5", "1.5"}, {"1.2.", ""}, {"۲.۵", "2.5"}};
  for (const auto& c : cases) {
    form->MaskEdit3->clear();
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(form->MaskEdit3->text(), QString::fromLatin1(c.kept)) << c.typed;
  }
}

// The box "آزاد" and the templates' "F6" each have their own place on the flags row,
// with or without a stock alert widening it.
TEST_P(LineScreen, TheFreeBoxStandsBesideF6NotUnderIt) {
  begin();
  QApplication::processEvents();
  hospital::LinePanel* p = form->Panel3;
  ASSERT_TRUE(p->Edit55->isHidden());
  ASSERT_TRUE(p->Edit70->isHidden());
  EXPECT_GE(form->flagsRow->layout()->indexOf(form->Button112), 0);
  EXPECT_TRUE(p->CheckBox5->isVisible());
  EXPECT_TRUE(form->Button112->isVisible());
  EXPECT_FALSE(p->CheckBox5->geometry().intersects(form->Button112->geometry()))
      << "آزاد at " << p->CheckBox5->geometry().x() << ", F6 at " << form->Button112->geometry().x();
  EXPECT_TRUE(form->flagsRow->rect().contains(form->Button112->geometry()));
}

TEST_P(LineScreen, TheFlagsBoxesTakeValuesFromTheirListsAndEnterGoesToTheCount) {
  begin();
  hospital::LinePanel* p = form->Panel3;
  const struct {
    QComboBox* box;
    const char* typed;
    const char* kept;
  } cases[] = {{p->ComboBox1, "12", "12"}, {p->ComboBox1, "16", ""}, {p->ComboBox12, "x", ""},
               {p->ComboBox13, "1", ""}};
  for (const auto& c : cases) {
    c.box->setFocus();
    c.box->setCurrentIndex(-1);
    type(QString::fromUtf8(c.typed));
    EXPECT_EQ(c.box->currentText(), QString::fromUtf8(c.kept)) << c.box->objectName().toStdString() << " " << c.typed;
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit3);
  }
}

// "V" after a count priced by the insurer's list offers the stored approved price, not
// the list price; "بله" stores it with one log row, "خير" stores nothing, an empty price
// is refused.
TEST_P(LineScreen, TheApprovedPriceChangeStartsFromTheStoredPrice) {
  begin();
  form->Panel3->CheckBox4->setChecked(false);
  const qint64 cod1 = goods("AMOXI", 100000, "100000");
  cover(cod1, "-", 80000);
  count(cod1, "3");
  key(Qt::Key_Return);
  ASSERT_EQ(form->Panel3->Edit19->text(), "240000");
  ASSERT_EQ(form->Panel3->Edit26->text(), "80000");  // the line's unit price

  const auto call = [&] {
    emit form->Panel3->Button102->clicked(false);
    QApplication::processEvents();
  };
  call();
  QLineEdit* price = form->Panel3->Edit26;
  ASSERT_FALSE(price->isHidden());
  EXPECT_EQ(price->text(), "100000");
  EXPECT_EQ(form->focusWidget(), price);
  type("x");
  EXPECT_EQ(price->text(), "100000") << "digits only";

  // "خير" (the default): nothing stored.
  key(Qt::Key_Return);
  common::MessageWindow* q = window("Form86");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->Label1->text(), QStringLiteral("آيا تغيير قيمت در بانك اطلاعاتي ثبت گردد؟"));
  EXPECT_TRUE(form->isEnabled()) << "the screen stays usable";
  EXPECT_EQ(q->defaultButton()->text(), QStringLiteral("خير"));
  q->defaultButton()->click();
  QApplication::processEvents();
  EXPECT_TRUE(price->isHidden());
  EXPECT_EQ(form->focusWidget(), form->MaskEdit3);
  EXPECT_EQ(approved(cod1), "100000");
  EXPECT_EQ(logRows(), 0);

  // An empty price is refused and the field stays.
  call();
  price->clear();
  key(Qt::Key_Return);
  ASSERT_TRUE(window("Form86"));
  window("Form86")->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{QStringLiteral("قيمت وارد نشده است")});
  QApplication::processEvents();
  EXPECT_EQ(form->focusWidget(), price);
  EXPECT_FALSE(price->isHidden());
  EXPECT_EQ(approved(cod1), "100000");
  EXPECT_EQ(logRows(), 0);

  // "بله" on a new price: stored with one log row, shown on the line.
  type("120000");
  EXPECT_EQ(price->text(), "120000");
  key(Qt::Key_Return);
  ASSERT_TRUE(window("Form86"));
  window("Form86")->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(price->isHidden());
  EXPECT_EQ(approved(cod1), "120000");
  EXPECT_EQ(logRows(), 1);
  EXPECT_EQ(form->Panel3->DBEdit64->text(), "120000");
}

TEST_P(LineScreen, VDoesNothingWithoutGoods) {
  begin();
  emit form->Panel3->Button102->clicked(false);
  EXPECT_TRUE(form->Panel3->Edit26->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Backends, LineScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
