// The claims over the archive as the dispenser drives them: "سي دي بيمه" with the
// contract, the period by its keys, the submission file and the report's pages; and
// "خارج از تعهدوتعهدات" with a goods item registered out of coverage, twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive_reports_panel.h"
#include "printing/month_chart.h"
#include "dispensing/claims/coverage_lists_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/dispensing/archive/archive_fixture.h"

namespace {

using namespace archivetest;

class ClaimsScreen : public ArchiveDb {
 public:
  void SetUp() override {
    ArchiveDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clock_ = std::make_unique<platform::FixedClock>(QDateTime(QDate(2024, 11, 10), QTime(11, 0)));  // 1403/08/20
    scope_ = std::make_unique<platform::ScopedClock>(clock_.get());
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = QStringLiteral("رضا کريمي");
    s.jobCode = QStringLiteral("1");
    s.today = QStringLiteral("1403/08/20");
    s.pharmacyName = QStringLiteral("داروخانه نمونه");
    s.options = {};
    s.pharmacyKind = kPharmacyRegular;
    db::InsertRow(conn(), "CNOEFR", {{"NOF", kInsuredSale}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                     {"CODB", "5501"}, {"NUMEB", "NOS2"}, {"CODBET", "104"}, {"CODBAR", "AB12CD"},
                                     {"CODAKH", 5}});
    registerLines(kInsuredSale, {{a, "1"}});
    registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
    conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030820', \"TARIK1\" = '14030820'");
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1200, 740);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    scope_.reset();
  }
  void key(int k) {
    QApplication::setActiveWindow(form);
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != form) w = form;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    for (QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
  }
  static bool focusOn(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
  }
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  std::unique_ptr<platform::FixedClock> clock_;
  std::unique_ptr<platform::ScopedClock> scope_;
  TForm29* form = nullptr;
};

TEST_P(ClaimsScreen, TheMonthsFileAndReportFromTheInsurancePanel) {
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  ASSERT_TRUE(p->isVisible());
  ASSERT_TRUE(focusOn(p->DBGrid7));
  EXPECT_EQ(p->Edit172->text(), kInsuredSale);
  EXPECT_GE(p->DBGrid7->columnWidth(0), p->DBGrid7->fontMetrics().horizontalAdvance(kInsuredSale) + 8)
      << "the contract's name is shown whole";
  key(Qt::Key_Return);
  ASSERT_TRUE(focusOn(p->ComboBox12));
  // Typed on a Persian keyboard, the start as well.
  for (const char* part : {"۱۴۰۳", "۸", "1", "1403", "8", "30"}) {
    type(QString::fromUtf8(part));
    key(Qt::Key_Return);
  }
  EXPECT_EQ(p->ComboBox11->currentText(), "08");
  ASSERT_EQ(QApplication::focusWidget(), p->Button38);

  QTemporaryDir dir;
  QString proposed;
  p->chooseFile = [&](const QString& name) {
    proposed = name;
    return dir.filePath(name);
  };
  key(Qt::Key_Return);
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(proposed, "NOS2.TXT");
  QFile f(dir.filePath("NOS2.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("<Y>\r\n\r\n<HR>\r\n\r\n<DC>5501</DC>"));
  EXPECT_TRUE(bytes.contains("<RC>2</RC>"));
  EXPECT_TRUE(bytes.endsWith("</Y>\r\n\r\n"));

  p->Button47->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\" WHERE \"SHSAFE\" = '1'").toInt(), 2);

  // An impossible period is refused with a message, nothing is written.
  p->ComboBox13->setCurrentText("31");
  p->ComboBox14->setCurrentText("07");
  p->Button38->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();

  key(Qt::Key_F9);
  EXPECT_FALSE(p->isVisible());
  EXPECT_TRUE(form->Panel8->isVisible());
}

TEST_P(ClaimsScreen, TheMonthlyListGoesIntoAChosenFolderAndAsksBeforeReplacing) {
  key(Qt::Key_F4);
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  ASSERT_TRUE(p->isVisible());
  key(Qt::Key_Return);
  for (const char* part : {"1403", "08", "01", "1403", "08", "30"}) {
    type(QString::fromUtf8(part));
    key(Qt::Key_Return);
  }
  QTemporaryDir dir;
  int asked = 0;
  p->chooseFolder = [&] {
    ++asked;
    return dir.path();
  };
  const QString path = dir.filePath(QStringLiteral("ليست ماهيانه.xlsx"));
  p->Button129->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains("2")) << message()->Label1->text().toStdString();
  message()->BitBtn1->click();
  EXPECT_EQ(p->Edit177->text(), "2");
  ASSERT_TRUE(QFile::exists(path));

  // The file is there: the question first; "خير" keeps it as it was.
  QFile(path).resize(3);
  p->Button129->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("جايگزين")));
  message()->BitBtn2->click();
  EXPECT_EQ(QFileInfo(path).size(), 3);
  p->Button129->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("جايگزين"))) << message()->Label1->text().toStdString()
      << p->isEnabled();
  message()->BitBtn1->click();  // replace
  EXPECT_GT(QFileInfo(path).size(), 3);
  EXPECT_EQ(asked, 3);
  // A cancelled folder writes nothing.
  p->chooseFolder = [] { return QString(); };
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
  p->Button129->click();
  EXPECT_EQ(message(), nullptr);
}

TEST_P(ClaimsScreen, TheYearlyChartOfTheArchivesYear) {
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  form->Panel8->Edit28->setText("1403");
  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel15->isVisible());
  const auto& months = form->Panel15->DBChart1->months();
  EXPECT_TRUE(months[7].has_value()) << "the two prescriptions of Aban";
  EXPECT_EQ(*months[7], field("SELECT SUM(\"JAMTOT\") FROM \"C2\"").toLongLong());
  EXPECT_FALSE(months[0].has_value());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel15->isVisible());
  EXPECT_TRUE(form->Panel8->isVisible());
  // A year that is not four digits draws nothing and says so.
  form->Panel8->Edit28->setText("403");
  key(Qt::Key_F10);
  EXPECT_FALSE(form->Panel15->isVisible());
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
}

TEST_P(ClaimsScreen, AGoodsItemOutOfCoverageIsRegisteredOnceForAnInsurer) {
  key(Qt::Key_F4);
  form->Panel8->Button50->click();
  CoverageListsPanel* p = form->Panel49;
  ASSERT_TRUE(p->isVisible());
  key(Qt::Key_F1);
  ASSERT_TRUE(p->Panel47->isVisible());
  p->Button65->click();
  ASSERT_TRUE(focusOn(p->DBGrid19));
  key(Qt::Key_Return);
  EXPECT_EQ(p->Edit232->text(), kInsuredSale);
  ASSERT_EQ(QApplication::focusWidget(), p->Edit225);
  type(QStringLiteral("AMO"));
  QApplication::processEvents();
  ASSERT_EQ(p->ADOQuery1->recordCount(), 1);
  key(Qt::Key_F1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?", {a, kInsuredSale}).toInt(), 1);
  // The same again: refused and told.
  type(QStringLiteral("AMO"));
  QApplication::processEvents();
  key(Qt::Key_F1);
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->objectName(), "Form81");
  message()->BitBtn1->click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\"").toInt(), 1);
  key(Qt::Key_F9);
  EXPECT_FALSE(p->Panel47->isVisible());
  key(Qt::Key_F9);
  EXPECT_FALSE(p->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, ClaimsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
