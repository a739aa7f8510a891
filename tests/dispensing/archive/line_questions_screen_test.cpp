// The questions of the line entry closed from outside the program: they show no title-bar
// buttons, yet Alt+F4 or the window manager may still close one.  A close that arrives
// leaves the question unanswered, on a new prescription, in the count edit (F11) and in
// the correction of a registered prescription (the archive's F7) alike: nothing is added,
// the screen takes keys again and the next digit goes into the count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>
#include <functional>

#include "dispensing/core/line_checks.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/line_dialogs.h"
#include "tests/dispensing/archive/screen_fixture.h"

namespace {

using namespace archivetest;
using Mode = TForm29::ArchiveMode;

enum class Where { kNewLine, kCountEdit, kCorrection };

const QString kSaleType = dispensing::sale_type::kArmedForcesConscripts;

const char* NameOf(Where w) {
  switch (w) {
    case Where::kNewLine: return "a new line";
    case Where::kCountEdit: return "the count edit (F11)";
    case Where::kCorrection: return "a new line of a correction (F7)";
  }
  return "";
}

class LineQuestionsScreen : public DispensingScreenDb {
 public:
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A sale type insured by the goods' own conditions, its general practitioner's rial
    // ceiling 25,000.
    db::InsertRow(conn(), "CNOEFR", {{"NOF", kSaleType}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                     {"CODBET", "103"}, {"CODAKH", 6}, {"MRPOMO", "25000"}});
    const auto priced = [&](qint64 cod1, const char* articl, const char* price) {
      conn().exec("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ?, \"ARTICL\" = ? WHERE \"COD1\" = ?",
                  {QString::fromLatin1(price), QString::fromLatin1(price), QString::fromUtf8(articl), cod1});
    };
    priced(a, "-", "10000");
    priced(b, "-", "10000");
    priced(c, "-", "10000");
    conditional = goods(QStringLiteral("CONDITIONAL"), "10");
    priced(conditional, "X", "10000");
    unpriced = goods(QStringLiteral("UNPRICED"), "10");
    priced(unpriced, "-", "0");
    // Its prescribing ceiling 5 (the armed forces' is kept in "STO3").
    capped = testsupport::InsertGoods(conn(),
                                      {{"NAME1", QStringLiteral("CAPPED")}, {"GROHKA", kDrug}, {"USABLE", QStringLiteral("دارد")},
                                       {"SUPDRU", "10"}, {"STO3", "5"}, {"MASRAF", "5"}},
                                      QStringLiteral("COD1"))
                 .toLongLong();
    priced(capped, "-", "1000");
    dear = goods(QStringLiteral("DEAR"), "10");
    priced(dear, "-", "30000");
  }

  // Operator 7's line of the goods, as the line entry stores one.
  void workLine(qint64 cod1, const QString& name, int radef = 1) {
    db::InsertRow(conn(), QStringLiteral("C"),
                  {{"OPRUID", 7}, {"OPRATO", testsupport::kLongOperatorName}, {"RADEF", radef}, {"COD1", cod1},
                   {"NAME1", name}, {"NAMBER", "1"}, {"SALE", 10000}, {"SALE1", "10000"}, {"SALTOT", 10000},
                   {"SAHMSA", 7000}, {"SAHMBE", 3000}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", kDrug},
                   {"ARTICL", dispensing::kInsured}, {"MOSHAB", dispensing::kOrdinaryLine}, {"NOEFRO", kSaleType},
                   {"FORM1", "."}, {"DOZ1", "."}});
  }
  int workLines() { return field("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = 7").toInt(); }

  // The screen with the line first in it (a new prescription, or a registered one being
  // corrected), the sale type and a general practitioner on it.
  void start(Where where, qint64 first, const QString& name) {
    testsupport::DropMessageWindows();
    DestroyDispensingWindows();
    deleteRegistered();
    for (const char* table : {"C", "CC"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
    if (where == Where::kCorrection) {
      workLine(first, name);
      const RegistrationResult r = RegisterPrescription(conn(), header(kSaleType));
      ASSERT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
      openScreen();
      key(Qt::Key_F4);
      key(Qt::Key_F7);
      ASSERT_EQ(form->archiveMode(), Mode::kEdit);
    } else {
      // A new prescription of the sale type by its quick code, its serial number, then the
      // first line.
      openScreen();
      QApplication::setActiveWindow(form);
      ASSERT_EQ(QApplication::focusWidget(), form->Edit214);
      press("6");
      press("\r");
      ASSERT_EQ(form->Edit47->text(), kSaleType);
      ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit18) << QApplication::focusWidget()->objectName().toStdString();
      press("0012345679");
      press("\r");
      ASSERT_EQ(testsupport::AnswerMessages(), QStringList());
      // The rest of the header (page, dates, physician) as the dispenser completes it: the
      // lines open.
      for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
      workLine(first, name);
      form->reopenLines();
      form->recomputeTotals();
    }
    form->Edit44->setText(dispensing::line_text::kGeneral);
  }
  // Keys typed where the focus is; "\r" is Enter.
  void press(const QString& text) {
    for (QChar c : text) {
      QApplication::setActiveWindow(form);
      QKeyEvent e(QEvent::KeyPress, c == QLatin1Char('\r') ? int(Qt::Key_Return) : 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form, &e);
      QApplication::processEvents();
    }
  }
  // The goods searched by name, the count typed and Enter pressed, as the dispenser does.
  void enterLine(const QString& name, const QString& count) {
    QApplication::setActiveWindow(form);
    form->Edit2->setFocus();
    form->Edit2->setText(name);
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), name);
    form->MaskEdit3->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->MaskEdit3);
    form->MaskEdit3->setText(count);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    if (form->isEnabled()) QApplication::sendEvent(form->MaskEdit3, &enter);
  }
  // F11 on the first line, the new count, Enter.
  void editCount(const QString& count) {
    form->DBGrid2->setFocus();
    form->ADOQuery24->first();
    key(Qt::Key_F11);
    ASSERT_FALSE(form->Panel61->isHidden());
    type(form->Edit286, count);
    key(Qt::Key_Return, form->Edit286);
  }

  qint64 conditional = 0, unpriced = 0, capped = 0, dear = 0;
};

TEST_P(LineQuestionsScreen, AQuestionClosedFromOutsideIsLeftUnanswered) {
  struct Case {
    const char* question;
    QWidget* (*window)();
    Where where;
    // The line the screen starts with, then what brings the question up.
    std::function<void(LineQuestionsScreen&)> ask;
  };
  const auto coverage = [] { return static_cast<QWidget*>(Form33); };
  const auto duplicate = [] { return static_cast<QWidget*>(Form34); };
  const auto noPrice = [] { return static_cast<QWidget*>(Form92); };
  const auto countCeiling = [] { return static_cast<QWidget*>(Form112); };
  const auto stock = [] { return static_cast<QWidget*>(Form113); };
  const auto rialCeiling = [] { return static_cast<QWidget*>(Form36); };
  const auto newLine = [](const char* name, const char* count) {
    return [=](LineQuestionsScreen& t) { t.enterLine(QString::fromLatin1(name), QString::fromLatin1(count)); };
  };
  const Case cases[] = {
      {"coverage", coverage, Where::kNewLine, newLine("CONDITIONAL", "1")},
      {"coverage", coverage, Where::kCorrection, newLine("CONDITIONAL", "1")},
      {"second line of the goods", duplicate, Where::kNewLine, newLine("AMOXI", "1")},
      {"second line of the goods", duplicate, Where::kCorrection, newLine("AMOXI", "1")},
      {"no price", noPrice, Where::kCountEdit, [](LineQuestionsScreen& t) { t.editCount("2"); }},
      {"count ceiling", countCeiling, Where::kNewLine, newLine("CAPPED", "6")},
      {"count ceiling", countCeiling, Where::kCorrection, newLine("CAPPED", "6")},
      {"stock", stock, Where::kNewLine, newLine("BRUFEN", "9")},
      {"stock", stock, Where::kCountEdit, [](LineQuestionsScreen& t) { t.editCount("12"); }},
      {"stock", stock, Where::kCorrection, newLine("BRUFEN", "9")},
      {"rial ceiling", rialCeiling, Where::kNewLine, newLine("DEAR", "1")},
      {"rial ceiling", rialCeiling, Where::kCountEdit, [](LineQuestionsScreen& t) { t.editCount("3"); }},
      {"rial ceiling", rialCeiling, Where::kCorrection, newLine("DEAR", "1")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.question) + " question, " + NameOf(k.where));
    const bool noPriceLine = k.window == noPrice;
    common::Session().options[common::kWarnStockBelowZero] = k.window == stock;
    ASSERT_NO_FATAL_FAILURE(start(k.where, noPriceLine ? unpriced : a, noPriceLine ? "UNPRICED" : "AMOXI"));
    const int before = workLines();
    ASSERT_NO_FATAL_FAILURE(k.ask(*this));
    QWidget* question = k.window();
    ASSERT_TRUE(question->isVisible()) << testsupport::AnswerMessages().join(' ').toStdString();
    ASSERT_FALSE(form->isEnabled());
    // No title-bar buttons.
    EXPECT_FALSE(question->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(question->windowFlags() & Qt::WindowSystemMenuHint);

    QCloseEvent close;
    QApplication::sendEvent(question->windowHandle(), &close);
    QApplication::processEvents();
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
    EXPECT_EQ(workLines(), before) << "nothing added";
    // The next digit goes into the count.
    form->MaskEdit3->clear();
    QApplication::setActiveWindow(form);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
    QApplication::sendEvent(focused, &digit);
    EXPECT_EQ(form->MaskEdit3->text(), "4");
  }
  common::Session().options[common::kWarnStockBelowZero] = false;
}

INSTANTIATE_TEST_SUITE_P(Backends, LineQuestionsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
