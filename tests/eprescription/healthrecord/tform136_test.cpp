// The exchange window: typed period, retrieval, the send run to a stand-in exchange, the
// result panel, the settings panel and the stand-in library's strip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/core/outside_services.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "eprescription/healthrecord/core/exchange_run.h"
#include "eprescription/healthrecord/core/exchange_settings.h"
#include "tests/eprescription/healthrecord/exchange_fixture.h"
#include "eprescription/healthrecord/tform136.h"
#include "tests/support/message_windows.h"

namespace {

using namespace exchangetest;
namespace ex = eprescription::healthrecord::exchange;

class ExchangeWindowTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return ExchangeModules(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::ChooseSimulators(conn(), true);
    ex::ExchangeSettings s = ex::DefaultSettings();
    s.endpoint = standIn.url();
    ex::SaveSettings(conn(), s);
    const qint64 drug = InsertGoods(conn(), QStringLiteral("12345"));
    for (qint64 n = 1; n <= 3; ++n) {
      Header h;
      h.number = n;
      h.date = QStringLiteral("1402/01/2%1").arg(n - 1);
      if (n == 2) h.pageNumber.clear();
      InsertHeader(conn(), h);
      InsertLine(conn(), n, 1, drug);
    }
    form = new eprescription::healthrecord::TForm136(&conn());
    form->onBack = [this] { ++backs; };
  }
  void TearDown() override {
    delete form;
    testsupport::DropMessageWindows();
    DatabaseTest::TearDown();
  }
  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 10000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  void key(QWidget* to, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QApplication::processEvents();
  }
  void type(QWidget* to, const QString& text) {
    for (QChar c : text) key(to, 0, QString(c));
  }
  // Opens the window as the dispensing screen does and types the period.
  void openAndType(const QString& from, const QString& to) {
    form->show();
    form->MaskEdit1->setFocus();
    form->MaskEdit1->setCursorPosition(0);
    type(form->MaskEdit1, from);
    key(form->MaskEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->MaskEdit2);
    form->MaskEdit2->setCursorPosition(0);
    type(form->MaskEdit2, to);
  }
  StandIn standIn;
  eprescription::healthrecord::TForm136* form = nullptr;
  int backs = 0;
};

TEST_P(ExchangeWindowTest, RetrievesSendsAndShowsTheCount) {
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  EXPECT_FALSE(form->Button3->isEnabled());
  EXPECT_TRUE(form->Label1->isVisible());  // the ids come from the stand-in library
  form->Button2->click();
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("3"));
  ASSERT_TRUE(form->Button3->isEnabled());
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("2"));
  EXPECT_EQ(form->Label3->text(), QStringLiteral("نسخه به سايت انتقال يافت"));
  EXPECT_EQ(standIn.requests.size(), 2);
  // The prescription without a page number is listed, not sent.
  EXPECT_TRUE(form->Memo3->isVisible());
  EXPECT_TRUE(form->Memo3->toPlainText().contains(QStringLiteral("نسخه 2"))) << form->Memo3->toPlainText().toStdString();
  // The access code enlarges the panel to the last answer.
  EXPECT_FALSE(form->Memo2->isVisible());
  form->Edit105->setText(ex::kServiceAccessCode);
  EXPECT_TRUE(form->Memo2->isVisible());
  EXPECT_EQ(form->Panel2->height(), 273);
  form->Edit105->setText(QStringLiteral("1"));
  EXPECT_EQ(form->Panel2->height(), 113);
  form->Button16->click();
  EXPECT_FALSE(form->Panel2->isVisible());
  // Retrieved again, the accepted ones stay out and the window says how many.
  form->Button2->click();
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1"));
  EXPECT_TRUE(form->Label2->text().contains(QStringLiteral("2 ")));
  form->CheckBox1->setChecked(true);
  form->Button2->click();
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("3"));
  form->Button1->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(backs, 1);
}

TEST_P(ExchangeWindowTest, BadPeriodIsSaidAndNothingRetrieved) {
  openAndType(QStringLiteral("14021301"), QStringLiteral("14020122"));
  form->Button2->click();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("1402/13/01"))) << said[0].toStdString();
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_FALSE(form->Button3->isEnabled());
}

// Without the library and without the site's choice of the stand-in, nothing is sent.
TEST_P(ExchangeWindowTest, WithoutTheLibraryTheRunStopsBeforeSending) {
  common::ChooseSimulators(conn(), false);
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  EXPECT_FALSE(form->Label1->isVisible());
  form->Button2->click();
  form->Button3->click();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("BPJWSSec32.dll"))) << said[0].toStdString();
  QApplication::processEvents();
  EXPECT_TRUE(standIn.requests.isEmpty());
  EXPECT_FALSE(form->Panel2->isVisible());
}

TEST_P(ExchangeWindowTest, SettingsPanelKeepsTheSettingsAndGuardsTheProtectedPart) {
  form->show();
  form->Button8->click();
  ASSERT_TRUE(form->Panel1->isVisible());
  EXPECT_FALSE(form->Panel4->isVisible());
  form->Edit104->setText(ex::kServiceAccessCode);
  EXPECT_TRUE(form->Panel4->isVisible());
  form->Edit104->setText(QStringLiteral("5294831"));
  EXPECT_FALSE(form->Panel4->isVisible());
  form->Edit104->setText(ex::kServiceAccessCode);
  form->DBEdit1->setText(QStringLiteral("87654321"));
  form->DBEdit6->setText(QStringLiteral("4455"));
  form->Button4->click();
  EXPECT_FALSE(form->Panel1->isVisible());
  EXPECT_EQ(ex::LoadSettings(conn()).pharmacyCode, QStringLiteral("87654321"));
  EXPECT_EQ(ex::LoadSettings(conn()).pharmacyId, QStringLiteral("4455"));
  // Changed elsewhere: shown again when the window is next opened.
  ex::ExchangeSettings s = ex::LoadSettings(conn());
  s.directorCode = QStringLiteral("999");
  ex::SaveSettings(conn(), s);
  form->hide();
  form->show();
  EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("999"));
  // "a" writes the defaults.
  form->Button8->click();
  form->Edit104->setText(ex::kServiceAccessCode);
  form->Button5->click();
  EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("00000000"));
  EXPECT_EQ(ex::LoadSettings(conn()).pharmacyId, QStringLiteral("0"));
}

// Closed from the title bar with settings typed on the open panel: the dispensing screen
// is given back and the settings are kept, as with "بازگشت".
TEST_P(ExchangeWindowTest, ClosedFromTheTitleBarGivesTheScreenBackAndKeepsTypedSettings) {
  form->show();
  form->Button8->click();
  form->DBEdit1->setText(QStringLiteral("11223344"));
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(ex::LoadSettings(conn()).pharmacyCode, QStringLiteral("11223344"));
  // The main "بازگشت" keeps them too.
  form->show();
  form->Button8->click();
  form->DBEdit2->setText(QStringLiteral("5566"));
  form->Button1->click();
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(ex::LoadSettings(conn()).directorCode, QStringLiteral("5566"));
}

// The send button stays enabled after a run: pressed again over the same retrieval, it
// posts nothing the exchange has accepted and says so.
TEST_P(ExchangeWindowTest, SendingTheSameRetrievalTwiceReportsNothingTwice) {
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  form->Button2->click();
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  ASSERT_EQ(standIn.requests.size(), 2);
  form->Button16->click();
  ASSERT_TRUE(form->Button3->isEnabled());
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(standIn.requests.size(), 2);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Label3->text(), ex::RunOutcomeText(0, 0, 2, 1, 0));  // not "انتقال يافت"
  EXPECT_TRUE(form->Label2->text().contains(QStringLiteral("2 "))) << form->Label2->text().toStdString();
  EXPECT_EQ(ex::AcceptedRows(conn()).size(), 2u);
}

// Prescriptions the exchange accepted, retrieved again with "نسخه هايي هم که پيش از اين
// پذيرفته شده اند", are posted again only on the operator's "بله" to a question naming
// when and where each was accepted; Enter gives "خير" and posts nothing.
TEST_P(ExchangeWindowTest, AcceptedOnesGoAgainOnlyOnTheOperatorsWord) {
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  form->Button2->click();
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  ASSERT_EQ(standIn.requests.size(), 2);
  form->Button16->click();
  const auto accepted = ex::AcceptedRows(conn());
  ASSERT_EQ(accepted.size(), 2u);
  form->CheckBox1->setChecked(true);
  form->Button2->click();
  ASSERT_EQ(form->Edit1->text(), QStringLiteral("3"));
  const auto question = []() -> common::MessageWindow* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  };
  form->Button3->click();
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr);
  for (const ex::AcceptedRow& r : accepted) {
    EXPECT_TRUE(asked->Label1->text().contains(r.sentAt)) << asked->Label1->text().toStdString();
    EXPECT_TRUE(asked->Label1->text().contains(r.workstation));
  }
  ASSERT_EQ(asked->defaultButton(), asked->BitBtn2);
  key(asked->defaultButton(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(standIn.requests.size(), 2);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("0"));
  EXPECT_TRUE(form->Label3->text().startsWith(QStringLiteral("نسخه اي فرستاده نشد")))
      << form->Label3->text().toStdString();
  form->Button16->click();

  form->Button3->click();
  asked = question();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(standIn.requests.size(), 4);
  EXPECT_EQ(ex::AcceptedRows(conn()).size(), 2u);
}

// Every post refused: the panel says none reached the exchange, never that they went.
TEST_P(ExchangeWindowTest, EveryPostRefusedIsSaidSo) {
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  form->Button2->click();
  standIn.always = {500, QByteArrayLiteral("busy")};
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(standIn.requests.size(), 2);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Label3->text(), ex::RunOutcomeText(2, 0, 0, 3, 0));
  EXPECT_TRUE(form->Label3->text().contains(QStringLiteral("نپذيرفت")));
}

// Every post without an answer: its outcome unknown, never told as refused nor as sent.
TEST_P(ExchangeWindowTest, EveryPostUnansweredIsSaidToBeOfUnknownOutcome) {
  openAndType(QStringLiteral("14020120"), QStringLiteral("14020122"));
  form->Button2->click();
  form->transferTimeoutMs = 300;
  standIn.always = {200, {}, true};
  form->Button3->click();
  ASSERT_TRUE(waitFor([&] { return form->Panel2->isVisible(); }));
  EXPECT_EQ(standIn.requests.size(), 2);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Label3->text(), ex::RunOutcomeText(2, 0, 0, 3, 2));
  EXPECT_FALSE(form->Label3->text().contains(QStringLiteral("نپذيرفت"))) << form->Label3->text().toStdString();
  EXPECT_FALSE(form->Label3->text().contains(QStringLiteral("انتقال يافت")));
}

TEST_P(ExchangeWindowTest, MessageFileButtonsWriteAndRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("message.json"));
  form->chooseFile = [path](bool) { return path; };
  form->Memo1->setPlainText(QStringLiteral("{\"a\":\"ب\"}"));
  form->Button6->click();
  form->Button9->click();
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
  form->Button7->click();
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("{\"a\":\"ب\"}"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ExchangeWindowTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
