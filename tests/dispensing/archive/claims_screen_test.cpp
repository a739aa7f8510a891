// The claims over the archive as the dispenser drives them: "سي دي بيمه" with the
// contract, the period by its keys, the submission file and the report's pages; and
// "خارج از تعهدوتعهدات" with a goods item registered out of coverage, twice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "db/settings.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive_reports_panel.h"
#include "printing/month_chart.h"
#include "printing/printing_windows.h"
#include "printing/report_viewer.h"
#include "dispensing/claims/coverage_lists_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "tests/support/control_snapshot.h"

namespace {

using namespace archivetest;

const QString kArmedForcesName = QStringLiteral("نيروهاي مسلح");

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

// The contract is the row the user picked, by Enter, a double click or Tab: hiding the
// list moves no row into the panel, and the file and the report's pages are that insurer's.
// Tab in the contract list takes its row like Enter: the panel stays and the focus goes
// on to the start year, not back to the archive beneath.
TEST_P(ClaimsScreen, TabInTheContractListGoesOnToTheStartYear) {
  key(Qt::Key_F4);
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  ASSERT_TRUE(focusOn(p->DBGrid7));
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Tab);
  EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(p->DBGrid7->isVisible());
  EXPECT_TRUE(focusOn(p->ComboBox12));
  EXPECT_EQ(p->Edit172->text(), kInsuredSale);
}

TEST_P(ClaimsScreen, TheContractPickedInTheListIsTheOneTheFileAndTheReportBelongTo) {
  const QString second = QStringLiteral("بيمه تکميلي دانا");
  const QString third = QStringLiteral("بيمه تکميلي آسيا");
  db::InsertRow(conn(), "CNOEFR", {{"NOF", second}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                   {"CODB", "6602"}, {"NUMEB", "NOS3"}, {"CODBET", "105"}, {"CODBAR", "AB12CD"},
                                   {"CODAKH", 6}});
  db::InsertRow(conn(), "CNOEFR", {{"NOF", third}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                   {"CODB", "7703"}, {"NUMEB", "NOS4"}, {"CODBET", "106"}, {"CODBAR", "AB12CD"},
                                   {"CODAKH", 7}});
  registerLines(second, {{a, "1"}});
  registerLines(third, {{b, "1"}});
  conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030820', \"TARIK1\" = '14030820'");
  key(Qt::Key_F4);
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  ASSERT_TRUE(p->isVisible());
  QTemporaryDir dir;
  QString proposed;
  p->chooseFile = [&](const QString& name) {
    proposed = name;
    return dir.filePath(name);
  };
  const auto doubleClick = [](QAbstractItemView* list, int row) {
    QWidget* v = list->viewport();
    const QPointF at = list->visualRect(list->model()->index(row, 0)).center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                 QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, v->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(v, &e);
    }
    QApplication::processEvents();
  };
  enum Way { kEnter, kDoubleClick, kTab };
  for (const Way way : {kEnter, kDoubleClick, kTab}) {
    SCOPED_TRACE(int(way));
    conn().exec("UPDATE \"C2\" SET \"SHSAFE\" = ''");
    p->Button36->click();
    ASSERT_TRUE(focusOn(p->DBGrid7));
    key(Qt::Key_Down);
    ASSERT_EQ(p->ADOQuery25->text("NOF"), second);
    // The fields follow the row at once, before it is taken.
    EXPECT_EQ(p->Edit172->text(), second);
    EXPECT_EQ(p->Edit173->text(), "6602");
    EXPECT_EQ(p->Edit174->text(), "NOS3");
    if (way == kEnter) key(Qt::Key_Return);
    else if (way == kTab) key(Qt::Key_Tab);
    else doubleClick(p->DBGrid7, 1);
    QApplication::processEvents();
    EXPECT_FALSE(p->DBGrid7->isVisible());
    EXPECT_TRUE(focusOn(p->ComboBox12));
    EXPECT_EQ(p->Edit172->text(), second);
    EXPECT_EQ(p->Edit173->text(), "6602");
    EXPECT_EQ(p->Edit174->text(), "NOS3");

    p->ComboBox12->setCurrentText("1403");
    p->ComboBox11->setCurrentText("08");
    p->ComboBox9->setCurrentText("01");
    p->ComboBox15->setCurrentText("1403");
    p->ComboBox14->setCurrentText("08");
    p->ComboBox13->setCurrentText("30");
    proposed.clear();
    p->Button38->click();
    ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
    EXPECT_EQ(proposed, "NOS3.TXT");
    QFile f(dir.filePath("NOS3.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<DC>6602</DC>"));
    p->Button47->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\" WHERE \"SHSAFE\" = '1'").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\" WHERE \"SHSAFE\" = '1' AND \"NOEFRO\" = ?", {second}).toInt(),
              1);
  }
}

TEST_P(ClaimsScreen, TheMonthlyListAsksBeforeReplacingAWorkbookAlreadyInTheFolder) {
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
  p->chooseFolder = [&] { return dir.path(); };
  const QString path = dir.filePath(QStringLiteral("ليست ماهيانه.xlsx"));
  p->Button129->click();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  ASSERT_TRUE(QFile::exists(path));

  // The file is there: the question first; "خير" keeps it as it was.
  QFile(path).resize(3);
  p->Button129->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(QStringLiteral("جايگزين")));
  message()->BitBtn2->click();
  EXPECT_EQ(QFileInfo(path).size(), 3);
  // "بله" replaces it.
  p->Button129->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_GT(QFileInfo(path).size(), 3);
  EXPECT_EQ(message(), nullptr);
}

TEST_P(ClaimsScreen, TheYearlyChartOfTheArchivesYear) {
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  form->Panel8->Edit28->setText("1403");
  const QString archiveCaption = form->windowTitle();
  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel15->isVisible());
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("***  نمودارنسخه هاي سرپايي  ***")));
  const auto& months = form->Panel15->DBChart1->months();
  EXPECT_TRUE(months[7].has_value()) << "the two prescriptions of Aban";
  EXPECT_EQ(*months[7], field("SELECT SUM(\"JAMTOT\") FROM \"C2\"").toLongLong());
  EXPECT_FALSE(months[0].has_value());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel15->isVisible());
  EXPECT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->windowTitle(), archiveCaption);
  // A year that is not four digits draws nothing and says so.
  form->Panel8->Edit28->setText("403");
  key(Qt::Key_F10);
  EXPECT_FALSE(form->Panel15->isVisible());
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  // Persian digits are a year like any other.
  form->Panel8->Edit28->setText(QStringLiteral("۱۴۰۳"));
  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel15->isVisible());
  EXPECT_EQ(*form->Panel15->DBChart1->months()[7], field("SELECT SUM(\"JAMTOT\") FROM \"C2\"").toLongLong());
  key(Qt::Key_F9);
}

// The screen left with a panel over the archive (the yearly chart, the reports, the
// insurers' report) and hidden from outside its F9 opens again on a new prescription as it
// first opened: the archive and every panel over it closed.
TEST_P(ClaimsScreen, OpenedAgainTheScreenShowsNoPanelOverTheArchive) {
  const auto shownPanels = [this] { return testsupport::ShownPanels(form); };
  const QStringList opened = shownPanels();
  const struct {
    const char* panel;
    std::function<void()> open;
    std::function<QWidget*()> shown;
  } cases[] = {
      {"the yearly chart", [&] { key(Qt::Key_F10); }, [&] { return static_cast<QWidget*>(form->Panel15); }},
      {"the reports", [&] { form->Panel8->Button33->click(); }, [&] { return static_cast<QWidget*>(form->Panel16); }},
      {"the insurers' report", [&] { form->Panel8->Button18->click(); },
       [&] { return static_cast<QWidget*>(form->Panel36); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    key(Qt::Key_F4);
    ASSERT_TRUE(form->Panel8->isVisible());
    form->Panel8->Edit28->setText("1403");
    c.open();
    ASSERT_TRUE(c.shown()->isVisible());
    form->hide();
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    EXPECT_EQ(message(), nullptr);
    EXPECT_EQ(shownPanels(), opened);
  }
}

// The chart's year stands beside its button, this year at first; last year typed over it
// is charted.
TEST_P(ClaimsScreen, LastYearTypedBesideTheChartButtonIsCharted) {
  // Last year's prescription: a line of 12,345 and the fee below the lower threshold, 5,000.
  addLines(7, {{a, "1", 12345}});
  RegistrationHeader lastYear = header(kInsuredSale);
  lastYear.date = QStringLiteral("1402/05/10");
  ASSERT_TRUE(RegisterPrescription(conn(), lastYear).registered());
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  QLineEdit* year = form->Panel8->Edit28;
  EXPECT_TRUE(year->isVisible());
  EXPECT_EQ(year->text(), "1403");
  year->clear();
  year->setFocus();
  type(QStringLiteral("1402"));
  ASSERT_EQ(year->text(), "1402");
  key(Qt::Key_F10);
  ASSERT_TRUE(form->Panel15->isVisible());
  const auto& months = form->Panel15->DBChart1->months();
  ASSERT_TRUE(months[4].has_value());
  EXPECT_EQ(*months[4], 17345);
  EXPECT_FALSE(months[7].has_value()) << "this year's prescriptions are not last year's";
  key(Qt::Key_F9);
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
  EXPECT_TRUE(p->isVisible()) << "back to the menu";
  EXPECT_EQ(p->geometry(), form->rect());
  EXPECT_EQ(QApplication::focusWidget(), p->Button63);
  // The menu stays over the archive (the archive's list does not come up on top of it).
  QWidget* shown = form->childAt(form->rect().center());
  EXPECT_TRUE(shown == p || p->isAncestorOf(shown)) << (shown ? shown->objectName().toStdString() : "-");
  EXPECT_LT(p->Button63->y(), p->height() / 4) << "the menu at the top";
  key(Qt::Key_F9);
  EXPECT_FALSE(p->isVisible());
}

TEST_P(ClaimsScreen, TheMonthsListGoesToAWorkbookAndTheOtherWindowsSayWhenTheyAreMissing) {
  key(Qt::Key_F4);
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  key(Qt::Key_Return);
  for (const char* part : {"1403", "08", "01", "1403", "08", "30"}) {
    type(QString::fromLatin1(part));
    key(Qt::Key_Return);
  }
  EXPECT_EQ(p->Button127->text(), QStringLiteral("کنترل نسخ"));
  // Cancelled: the list is shown, no file.
  QTemporaryDir dir;
  int asked = 0;
  p->chooseFolder = [&] {
    ++asked;
    return QString();
  };
  p->CheckBox23->setChecked(false);
  p->Button129->click();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(p->Edit177->text(), "2");
  EXPECT_EQ(p->DBGrid24->rowCount(), 2);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // Chosen: the workbook "ليست ماهيانه" in that folder; the marker is cleared.
  p->chooseFolder = [&] { return dir.path(); };
  p->CheckBox22->setChecked(true);
  ASSERT_EQ(p->Edit323->text(), "*");
  p->Button129->click();
  EXPECT_EQ(p->Edit177->text(), "0") << "no patient's name starts with the gold card's mark";
  EXPECT_TRUE(p->Edit323->text().isEmpty());
  EXPECT_FALSE(p->CheckBox22->isChecked());
  p->Button129->click();
  EXPECT_EQ(p->Edit177->text(), "2");
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ليست ماهيانه.xlsx"))));
  // The empty list's workbook is there already: replaced after the question.
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->objectName(), "ReplaceMonthlyList");
  message()->BitBtn1->click();
  EXPECT_EQ(message(), nullptr);

  // "HIX" and "انتقال اطلاعات" open windows this program does not have: said so.
  for (QPushButton* b : {p->Button130, p->Button86}) {
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
    b->click();
    ASSERT_NE(message(), nullptr) << b->objectName().toStdString();
    message()->BitBtn1->click();
    EXPECT_TRUE(form->isEnabled());
  }
}

TEST_P(ClaimsScreen, TheGoodsAreFoundByEveryFieldAndByTheFiveDigitCode) {
  conn().exec("UPDATE \"D\" SET \"FORM\" = ?, \"COD5\" = '12345' WHERE \"COD1\" = ?", {QStringLiteral("کپسول"), a});
  conn().exec("UPDATE \"D\" SET \"FORM\" = ?, \"NAME2\" = 'IBUPROFEN', \"COD5\" = '' WHERE \"COD1\" = ?", {QStringLiteral("قرص"), b});
  key(Qt::Key_F4);
  form->Panel8->Button50->click();
  CoverageListsPanel* p = form->Panel49;
  key(Qt::Key_F1);
  p->Button65->click();
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), p->Edit225);
  const int all = p->ADOQuery1->recordCount();
  ASSERT_GE(all, 2);
  // Enter walks the search fields: trade name, form, dose, generic name, ...
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), p->Edit226);
  type(QStringLiteral("قر"));
  EXPECT_EQ(p->ADOQuery1->recordCount(), 1);
  EXPECT_EQ(p->ADOQuery1->value("COD1").toLongLong(), b);
  p->Edit226->clear();
  key(Qt::Key_Return);
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), p->Edit228);
  type("ibu");
  EXPECT_EQ(p->ADOQuery1->recordCount(), 1);
  p->Edit228->clear();
  EXPECT_EQ(p->ADOQuery1->recordCount(), all);
  // The five-digit code alone chooses the goods, typed in Persian digits too; emptied,
  // the goods without one; a change of another search field searches by those again.
  p->Edit262->setFocus();
  type(QStringLiteral("۱۲۳۴۵"));
  EXPECT_EQ(p->ADOQuery1->recordCount(), 1);
  EXPECT_EQ(p->ADOQuery1->value("COD1").toLongLong(), a);
  p->Edit225->setText("AMOX");
  EXPECT_EQ(p->ADOQuery1->value("COD1").toLongLong(), a);
  p->Edit225->clear();
  EXPECT_EQ(p->ADOQuery1->recordCount(), all) << "the search fields, not the five-digit code";
  p->Edit262->clear();
  const int withoutCode =
      conn().scalar("SELECT COUNT(*) FROM \"D\" WHERE \"COD5\" = ''").toInt();
  ASSERT_GE(withoutCode, 1);
  EXPECT_LT(withoutCode, all);
  EXPECT_EQ(p->ADOQuery1->recordCount(), withoutCode);
  // Trade names are typed in Latin letters; only the Persian name is right to left.
  EXPECT_EQ(p->Edit225->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(p->Edit229->layoutDirection(), Qt::RightToLeft);
  // Esc goes to the goods list.
  p->Edit225->setFocus();
  key(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), p->DBGrid14);
}

TEST_P(ClaimsScreen, TheReviewListsRowsAreEditedInPlaceAloneOrForTheTickedInsurers) {
  const QString selfEmployed = QStringLiteral("خدمات درماني-خويش فرما");
  auto listRow = [&](qint64 code, const QString& insurer, const char* name) {
    db::InsertRow(conn(), "CKHARG", {{"COD1", code}, {"NAME1", QLatin1String(name)}, {"NUMEBE", insurer},
                                     {"KHAREJ", "-"}, {"SALE1", 1000}, {"TAKHAS", "-"}});
  };
  listRow(a, kInsuredSale, "ZETA");
  listRow(b, kInsuredSale, "ALPHA");
  listRow(a, selfEmployed, "ZETA");
  listRow(a, kArmedForcesName, "ZETA");
  auto value = [&](qint64 code, const QString& insurer, const char* column) {
    const QVariant v = conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?")
                                         .arg(QLatin1String(column)),
                                     {code, insurer});
    return v.isNull() ? QString() : v.toString();
  };
  key(Qt::Key_F4);
  form->Panel8->Button50->click();
  CoverageListsPanel* p = form->Panel49;
  key(Qt::Key_F8);
  ASSERT_TRUE(p->Panel48->isVisible());
  p->Button67->click();
  key(Qt::Key_Return);
  ASSERT_EQ(p->Edit233->text(), kInsuredSale);
  ASSERT_EQ(p->ADOQuery48->recordCount(), 2);
  EXPECT_EQ(p->ADOQuery48->value("COD1").toLongLong(), b) << "by name first";
  p->Button85->click();
  EXPECT_EQ(p->ADOQuery48->value("COD1").toLongLong(), a) << "\"S\" sorts by goods code";
  EXPECT_EQ(p->DBEdit72->text(), "1000");

  // One row: the price typed on a Persian keyboard, stored when the field is left.
  p->DBEdit72->setFocus();
  p->DBEdit72->selectAll();
  type(QStringLiteral("۹۸۰۰۰"));
  p->DBEdit282->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(value(a, kInsuredSale, "SALE1"), "98000");
  EXPECT_EQ(value(a, selfEmployed, "SALE1"), "1000");
  EXPECT_EQ(p->ADOQuery48->value("COD1").toLongLong(), a) << "the list stays on the row";
  // A share above 100: refused, the field named, nothing stored.
  type("150");
  p->DBComboBox5->setFocus();
  QApplication::processEvents();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  QApplication::setActiveWindow(form);
  EXPECT_EQ(form->focusWidget(), p->DBEdit282);
  EXPECT_EQ(value(a, kInsuredSale, "PRODUC"), "");

  // The group: the ticked insurers that list the goods; the armed forces are not ticked.
  p->CheckBox31->click();
  ASSERT_TRUE(p->Panel64->isVisible());
  p->CheckBox26->setChecked(true);
  p->CheckBox27->setChecked(true);
  p->CheckBox28->setChecked(true);
  p->CheckBox30->setChecked(false);
  p->DBEdit282->selectAll();
  type("65");
  p->DBComboBox5->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  for (const QString& insurer : {kInsuredSale, selfEmployed}) {
    EXPECT_EQ(value(a, insurer, "PRODUC"), "65") << insurer.toStdString();
    EXPECT_EQ(value(a, insurer, "SALE1"), "98000") << insurer.toStdString();
  }
  EXPECT_EQ(value(a, kArmedForcesName, "PRODUC"), "");
  EXPECT_EQ(value(b, kInsuredSale, "PRODUC"), "");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\"").toInt(), 4) << "no row for an insurer without the goods";
  // The condition, picked from its list, is stored when the list is left.
  ASSERT_EQ(QApplication::focusWidget(), p->DBComboBox5);
  p->DBComboBox5->setCurrentText(QStringLiteral("بيمارستاني"));
  p->DBEdit72->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(value(a, selfEmployed, "TAKHAS"), QStringLiteral("بيمارستاني"));
  EXPECT_EQ(value(a, kInsuredSale, "TAKHAS"), QStringLiteral("بيمارستاني"));
  EXPECT_EQ(value(b, kInsuredSale, "TAKHAS"), "-");
}

TEST_P(ClaimsScreen, TheReviewListFindsACodeAsTypedPaintsGoodsOutOfCoverageAndKeepsItsChoiceAfterADeletion) {
  const qint64 other = 7001;
  auto listRow = [&](qint64 code, const char* name, const QString& kind) {
    db::InsertRow(conn(), "CKHARG", {{"COD1", code}, {"NAME1", QLatin1String(name)}, {"NUMEBE", kInsuredSale},
                                     {"KHAREJ", kind}, {"TAKHAS", "-"}});
  };
  const QString out = QStringLiteral("غيربيمه اي");
  listRow(a, "ZETA", "-");
  listRow(b, "ALPHA", out);
  listRow(other, "MID", out);
  key(Qt::Key_F4);
  form->Panel8->Button50->click();
  CoverageListsPanel* p = form->Panel49;
  key(Qt::Key_F8);
  // Leaving the insurers' list chooses its row as Enter does.
  p->Button67->click();
  ASSERT_TRUE(focusOn(p->DBGrid21));
  p->Edit384->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(p->DBGrid21->isVisible());
  ASSERT_EQ(p->Edit233->text(), kInsuredSale);
  ASSERT_TRUE(p->ADOQuery48->isOpen());
  ASSERT_EQ(p->ADOQuery48->recordCount(), 3);

  // Goods out of coverage in dark red, commitments in the grid's own colour.
  const QAbstractItemModel* m = p->DBGrid20->model();
  for (int row = 0; row < 3; ++row) {
    const QVariant colour = m->index(row, 1).data(Qt::ForegroundRole);
    if (m->index(row, 0).data().toLongLong() == a)
      EXPECT_FALSE(colour.isValid()) << row;
    else
      EXPECT_EQ(colour.value<QBrush>().color(), QColor(170, 0, 0)) << row;
  }

  // Enter in the code field finds the code exactly as typed; a code no row has, or one
  // with a blank, leaves the list where it was.
  auto find = [&](const QString& code) {
    p->Edit384->setFocus();
    p->Edit384->setText(code);
    key(Qt::Key_Return);
    return p->ADOQuery48->value("COD1").toLongLong();
  };
  ASSERT_EQ(p->ADOQuery48->value("COD1").toLongLong(), b);
  EXPECT_EQ(find(QString::number(a) + QLatin1Char(' ')), b);
  EXPECT_EQ(find(QLatin1Char(' ') + QString::number(a)), b);
  EXPECT_EQ(find(QStringLiteral("۷۰۰۱")), other) << "Persian digits";
  EXPECT_EQ(find(QStringLiteral("99999")), other);
  EXPECT_EQ(p->ADOQuery48->recNo(), 1);

  // Only the goods out of coverage; a deletion keeps that choice.
  p->Button75->click();
  ASSERT_EQ(p->ADOQuery48->recordCount(), 2);
  p->confirm = [](const QString&, std::function<void()> action) { action(); };
  p->Button68Click();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\"").toInt(), 2);
  ASSERT_EQ(p->ADOQuery48->recordCount(), 1);
  EXPECT_EQ(p->ADOQuery48->text("KHAREJ"), out);
}

// The whole list's deletion: its button shows only while a manager has the deletion code
// typed (the settings' code, "8461" until set), and its question names the insurer and
// the rows; "بله" empties that insurer's list, "خير" keeps it, other lists stay.
TEST_P(ClaimsScreen, AManagerTypingTheDeletionCodeDeletesTheChosenInsurersWholeList) {
  const QString other = QStringLiteral("خدمات درماني-خويش فرما");
  auto fill = [&](const QString& insurer, int n) {
    conn().exec("DELETE FROM \"CKHARG\" WHERE \"NUMEBE\" = ?", {insurer});
    for (int i = 0; i < n; ++i)
      db::InsertRow(conn(), "CKHARG", {{"COD1", 8000 + i}, {"NAME1", QStringLiteral("G%1").arg(i)}, {"NUMEBE", insurer},
                                       {"KHAREJ", "-"}, {"TAKHAS", "-"}});
  };
  auto listed = [&](const QString& insurer) {
    return conn().scalar("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"NUMEBE\" = ?", {insurer}).toInt();
  };
  fill(kInsuredSale, 2);
  fill(other, 3);
  key(Qt::Key_F4);
  form->Panel8->Button50->click();
  CoverageListsPanel* p = form->Panel49;
  key(Qt::Key_F8);
  p->Button67->click();
  ASSERT_TRUE(focusOn(p->DBGrid21));
  key(Qt::Key_Return);
  ASSERT_EQ(p->Edit233->text(), kInsuredSale);

  auto typeCode = [&](const QString& code) {
    QApplication::setActiveWindow(form);  // back from the question
    p->Edit384->setFocus();
    p->Edit384->clear();
    type(code);
    return p->Button158->isVisibleTo(p);
  };
  struct Case {
    const char* job;
    const char* typed;
    bool shown;
  };
  const Case cases[] = {{"1", "8461", true},  {"1", "۸۴۶۱", true},  {"1", "84611", false}, {"1", "846", false},
                        {"1", "7429", false}, {"1", "", false},      {"2", "8461", false}};
  for (const Case& c : cases) {
    common::Session().jobCode = QLatin1String(c.job);
    EXPECT_EQ(typeCode(QString::fromUtf8(c.typed)), c.shown) << c.job << " " << c.typed;
  }
  common::Session().jobCode = QStringLiteral("1");
  // One more character hides the button again.
  ASSERT_TRUE(typeCode(QStringLiteral("8461")));
  type(QStringLiteral("0"));
  EXPECT_FALSE(p->Button158->isVisibleTo(p));
  // The code kept in the settings replaces the usual one.
  db::WriteSetting(conn(), dispensing::claims::kListDeletionCodeKey, QStringLiteral("5310"));
  EXPECT_FALSE(typeCode(QStringLiteral("8461")));
  EXPECT_TRUE(typeCode(QStringLiteral("5310")));
  conn().exec("DELETE FROM \"SETTING\" WHERE \"SKEY\" = ?", {dispensing::claims::kListDeletionCodeKey});

  for (const int n : {1, 2, 7}) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(QStringLiteral("%1 rows, %2").arg(n).arg(yes ? "yes" : "no").toStdString());
      fill(kInsuredSale, n);
      ASSERT_TRUE(typeCode(QStringLiteral("8461")));
      p->Button158->setFocus();
      key(Qt::Key_Return);
      common::MessageWindow* ask = message();
      ASSERT_NE(ask, nullptr);
      EXPECT_TRUE(ask->Label1->text().contains(kInsuredSale));
      EXPECT_TRUE(ask->Label1->text().contains(QString::number(n)));
      ASSERT_NE(ask->BitBtn2, nullptr);
      EXPECT_EQ(ask->BitBtn2->text(), QStringLiteral("خير"));
      EXPECT_TRUE(ask->BitBtn2->isDefault()) << "Enter keeps the list";
      // Answered as a user does: the question's own buttons work while the panel waits.
      ASSERT_TRUE(ask->BitBtn2->isEnabled());
      EXPECT_FALSE(p->isEnabled());
      (yes ? ask->BitBtn1 : ask->BitBtn2)->click();
      QApplication::processEvents();
      EXPECT_TRUE(p->isEnabled());
      EXPECT_EQ(listed(kInsuredSale), yes ? 0 : n);
      EXPECT_EQ(listed(other), 3);
      EXPECT_EQ(p->Button158->isVisibleTo(p), !yes) << "the code is cleared after the deletion";
      if (yes) EXPECT_EQ(p->ADOQuery48->recordCount(), 0);
    }
  }

  // Another workstation changes a row of the list while the question is open: "بله" is
  // refused, every row kept, and the list is read again once that has been said.
  fill(kInsuredSale, 3);
  ASSERT_TRUE(typeCode(QStringLiteral("8461")));
  p->Button158->setFocus();
  key(Qt::Key_Return);
  common::MessageWindow* ask = message();
  ASSERT_NE(ask, nullptr);
  auto second = testdb_->connect();
  second->exec("UPDATE \"CKHARG\" SET \"SALE1\" = 4400 WHERE \"NUMEBE\" = ? AND \"COD1\" = 8001", {kInsuredSale});
  ask->BitBtn1->click();
  QApplication::processEvents();
  common::MessageWindow* told = message();
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told->Label1->text(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(listed(kInsuredSale), 3);
  EXPECT_EQ(listed(other), 3);
  told->BitBtn1->click();
  QApplication::processEvents();
  ASSERT_EQ(p->ADOQuery48->recordCount(), 3);
  bool seen = false;
  for (int row = 0; row < 3; ++row)
    seen = seen || p->ADOQuery48->valueAt(row, p->ADOQuery48->fieldIndex("SALE1")).toLongLong() == 4400;
  EXPECT_TRUE(seen) << "the list shows the row as changed";
}

// The end of the report's period typed by its keys: a single digit day reads "07" on
// leaving and the report's period ends on that day; with the veterans' box ticked the
// report holds only their prescriptions.  An empty start year is refused, named.
TEST_P(ClaimsScreen, TheReportsPeriodEndsOnTheDayTypedAsOneDigitAndAnEmptyYearIsNamed) {
  printing::CreatePrintingWindows(&conn());
  const qint64 veteran = registerLines(kInsuredSale, {{b, "1"}});
  conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030807', \"TARIK1\" = '14030807', \"NUMEBK\" = ? WHERE \"NUMFA\" = ?",
              {QStringLiteral("/حسن"), veteran});
  conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030808', \"TARIK1\" = '14030808' WHERE \"NUMFA\" <> ?", {veteran});
  key(Qt::Key_F4);
  form->Panel8->Button18->click();
  InsuranceReportPanel* p = form->Panel36;
  ASSERT_TRUE(p->isVisible());
  key(Qt::Key_Return);
  ASSERT_TRUE(focusOn(p->ComboBox12));

  // The start year emptied: the report is refused and the message names the field.
  p->ComboBox12->setCurrentText(QString());
  p->Button47->click();
  common::MessageWindow* m = message();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().contains(QStringLiteral("سال ازتاريخ"))) << m->Label1->text().toStdString();
  m->BitBtn1->click();
  QApplication::processEvents();
  EXPECT_TRUE(focusOn(p->ComboBox12));

  const std::pair<QComboBox*, const char*> parts[] = {
      {p->ComboBox12, "1403"}, {p->ComboBox11, "08"}, {p->ComboBox9, "1"}, {p->ComboBox15, "1403"}, {p->ComboBox14, "08"}};
  for (const auto& [field, part] : parts) {
    ASSERT_TRUE(focusOn(field)) << part;
    field->lineEdit()->clear();
    type(QString::fromUtf8(part));
    key(Qt::Key_Return);
  }
  EXPECT_EQ(p->ComboBox9->currentText(), QStringLiteral("01")) << "a day typed as 1 is the first, not the tenth";
  ASSERT_TRUE(focusOn(p->ComboBox13));
  p->ComboBox13->lineEdit()->clear();
  type(QStringLiteral("7"));
  key(Qt::Key_Tab);  // leaving the field, not Enter
  EXPECT_EQ(p->ComboBox13->currentText(), QStringLiteral("07"));
  ASSERT_EQ(p->period().toSlashed, QStringLiteral("1403/08/07"));

  p->Button47->click();
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(p->ADOQuery26->recordCount(), 1) << "the eighth is after the period";
  EXPECT_TRUE(Form70->findNext(QStringLiteral("1403/08/07")));

  // The veterans alone.
  conn().exec("UPDATE \"C2\" SET \"TARIWW\" = '14030807', \"TARIK1\" = '14030807'");
  p->Button47->click();
  EXPECT_EQ(p->ADOQuery26->recordCount(), 3);
  p->CheckBox23->click();
  EXPECT_EQ(p->Edit323->text(), QStringLiteral("/"));
  p->Button47->click();
  ASSERT_EQ(p->ADOQuery26->recordCount(), 1);
  EXPECT_EQ(p->ADOQuery26->value("NUMFA").toLongLong(), veteran);
  EXPECT_TRUE(p->Edit323->text().isEmpty()) << "the marker is for one report";
  printing::DestroyPrintingWindows();
}

INSTANTIATE_TEST_SUITE_P(Backends, ClaimsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
