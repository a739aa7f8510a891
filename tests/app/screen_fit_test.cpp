// Every window of the program on the most common counter screen, 1366 × 768: it fits,
// and no visible caption or field is cut.  The check runs in a child process of this test
// executable, on an offscreen screen of that size (the default offscreen screen is 800
// pixels wide, where nothing is scaled).
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>

#include "app/modules.h"
#include "app/start.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform52.h"
#include "app/tform54.h"
#include "app/tform8.h"
#include "app/work_group_panels.h"
#include "clinic/tform98.h"
#include "clinic/tform98_catalogue.h"
#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "clinic/core/service_documents.h"
#include "clinic/core/services.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform100.h"
#include "clinic/tform97.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/claims/tform139.h"
#include "dispensing/tform132.h"
#include "dispensing/tform29.h"
#include "eprescription/healthrecord/tform143.h"
#include "purchases/tform5.h"
#include "returns/tform19.h"
#include "transfers/tform15.h"
#include <QHeaderView>
#include "goods/tform126.h"
#include "goods/tform2.h"
#include "goods/tform2_upkeep.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/year_chart_panel.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/reports/reports_panel.h"
#include "hospital/sheet/totals_panel.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/tform38.h"
#include "goods/tform95.h"
#include "printing/report_viewer.h"
#include "common/db_controls.h"
#include "common/screen_conventions.h"
#include "till/tform142.h"
#include "triage/core/questionnaire.h"
#include "triage/tform117.h"
#include "common/core/session.h"
#include "common/core/money.h"
#include "tests/clinic/services_header.h"
#include "tests/support/test_db.h"
#include "tests/support/inner_run.h"

namespace {

constexpr char kInnerRun[] = "PHARMACY_SCREEN_FIT_RUN";
const QSize kScreen(1366, 768);

TEST(ScreenFit, EveryWindowFitsA1366x768Screen) {
  if (qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "this is the inner run";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile f(config);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "counter", "x": 0, "y": 0,
      "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
              .arg(kScreen.width())
              .arg(kScreen.height())
              .toUtf8());
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  env.insert(kInnerRun, "1");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ScreenFitAt1366.*"});
  ASSERT_TRUE(p.waitForFinished(testsupport::kInnerRunWaitMs));
  const QString out = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ]")) << out.toStdString();
}

class ScreenFitAt1366 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet(kInnerRun)) GTEST_SKIP() << "runs inside ScreenFit.EveryWindowFitsA1366x768Screen";
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
    created_ = true;
  }
  void TearDown() override {
    if (created_) app::DestroyAllWindows();
  }

  // The program's windows, each with the dispensing screen's own windows marked.
  static QList<QWidget*> windows() {
    QList<QWidget*> all;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!w->objectName().isEmpty() && !qobject_cast<QMenu*>(w)) all << w;
    return all;
  }
  static bool belongsToDispensingScreen(const QWidget* w) {
    for (const QObject* o = w; o; o = o->parent())
      if (o == Form29) return true;
    return false;
  }

  // What is wrong with one window shown as the program shows it.
  static QStringList problems(QWidget* w) {
    QStringList out;
    const QString name = w->objectName();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Its title bar on the screen: a window put at the screen's corner by its client area
    // has its frame above and left of the screen, where it cannot be moved.
    if (w->testAttribute(Qt::WA_Moved) && w->pos() == QPoint(0, 0))
      out << QStringLiteral("%1: placed at the corner by its client area, its title bar off the screen").arg(name);
    if (w == Form1 || qobject_cast<printing::ReportViewer*>(w)) w->showMaximized();
    else w->show();
    QApplication::processEvents();
    const QSize min = w->layout() ? w->layout()->totalMinimumSize().expandedTo(w->minimumSize()) : w->minimumSize();
    if (min.width() > room.width() || min.height() > room.height())
      out << QStringLiteral("%1: minimum size %2x%3 exceeds the screen").arg(name).arg(min.width()).arg(min.height());
    const QRect frame = w->frameGeometry();
    if (frame.width() > room.width() || frame.height() > room.height())
      out << QStringLiteral("%1: window %2x%3 exceeds the screen").arg(name).arg(frame.width()).arg(frame.height());
    // A control left with its designer's name as its caption ("CheckBox1"), shown or
    // on a panel that shows later.
    for (QWidget* c : w->findChildren<QWidget*>()) {
      QString caption;
      if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
      else if (auto* l = qobject_cast<QLabel*>(c)) caption = l->text();
      if (!caption.isEmpty() && caption == c->objectName())
        out << QStringLiteral("%1.%2 shows its own name as its caption").arg(name, caption);
    }
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (c->window() != w || !c->isVisible()) continue;
      bool scrolled = false;
      for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p)) scrolled = true;
      if (scrolled) continue;
      const QString what = QStringLiteral("%1.%2").arg(name, c->objectName().isEmpty() ? c->metaObject()->className() : c->objectName());
      // Inside the window (a control parked wholly outside it on purpose is not shown).
      const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
      if (!w->rect().intersects(r)) continue;
      if (!w->rect().contains(r) && c->width() > 1 && c->height() > 1)
        out << QStringLiteral("%1 is cut by the window's edge").arg(what);
      const QFontMetrics fm(c->font());
      int need = 0, have = 0;
      QString text;
      if (auto* l = qobject_cast<QLabel*>(c)) {
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
        text = l->text();
        need = fm.horizontalAdvance(text);
        have = l->contentsRect().width();
      } else if (auto* b = qobject_cast<QCheckBox*>(c)) {
        text = b->text();
        need = fm.horizontalAdvance(text) + 16;
        have = b->width();
      } else if (auto* b = qobject_cast<QRadioButton*>(c)) {
        text = b->text();
        need = fm.horizontalAdvance(text) + 16;
        have = b->width();
      } else if (auto* b = qobject_cast<QPushButton*>(c)) {
        text = b->text();
        need = fm.horizontalAdvance(text.trimmed()) + 4;
        have = b->width();
      } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        text = e->displayText();
        need = fm.horizontalAdvance(text) + 4;
        have = e->width() - 4;
      } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        text = cb->currentText();
        need = fm.horizontalAdvance(text);
        have = cb->width() - 20;
      }
      if (!text.isEmpty() && need > have)
        out << QStringLiteral("%1 cuts «%2» (%3 px wide, needs %4)").arg(what, text).arg(have).arg(need);
      if (!text.isEmpty() && c->height() < fm.height())
        out << QStringLiteral("%1 is lower than its text (%2 px, needs %3)").arg(what).arg(c->height()).arg(fm.height());
    }
    const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
    if (!shots.isEmpty()) {
      QDir().mkpath(shots);
      w->grab().save(QDir(shots).filePath(name + ".png"));
    }
    w->hide();
    QApplication::processEvents();
    return out;
  }

  testsupport::TestDatabase tdb_{db::Dialect::SQLite, app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  bool created_ = false;
};

TEST_F(ScreenFitAt1366, EveryWindowFitsAndShowsItsTexts) {
  QStringList all;
  int checked = 0;
  for (QWidget* w : windows()) {
    // The dispensing screen and its own windows are checked in the test below.
    if (belongsToDispensingScreen(w)) continue;
    all << problems(w);
    ++checked;
  }
  EXPECT_GE(checked, 10) << "every window of the program is created at start";
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

TEST_F(ScreenFitAt1366, TheDispensingScreenFitsAndShowsItsTexts) {
  QStringList all;
  for (QWidget* w : windows())
    if (belongsToDispensingScreen(w)) all << problems(w);
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// Every field that shows an amount, with the largest amount its screen reaches written
// with its separators: the field shows it whole at 1366 × 768.  The table names each
// window's amount fields; a field on a panel the window opens later (the till's cash book
// and report, the goods details) is checked with that panel open.
TEST_F(ScreenFitAt1366, EveryAmountFieldShowsTheLargestAmountWhole) {
  const QString largest = common::FormatRials(9999999999LL);
  const struct {
    const char* window;
    std::vector<const char*> fields;
  } table[] = {
      {"Form29", {"MaskEdit6", "MaskEdit1", "MaskEdit2", "MaskEdit24", "MaskEdit7", "Edit17", "Edit325", "Edit263",
                  "Edit266"}},
      {"Form5", {"DBEdit9", "MaskEdit7", "MaskEdit6", "MaskEdit5", "Edit17", "Edit19", "MaskEdit4", "DBEdit23",
                 "DBEdit24", "DBEdit5"}},
      {"Form19", {"DBEdit9", "MaskEdit7", "MaskEdit6", "MaskEdit5", "Edit17", "Edit19", "DBEdit36"}},
      // The till, its report's totals and its cash book.
      {"Form53", {"Edit32", "Edit38", "Edit19", "DBEdit1", "DBEdit12", "DBEdit21", "Edit21", "Edit23", "Edit24",
                  "Edit26", "Edit27"}},
      {"Form71", {"DBEdit4", "DBEdit8", "DBEdit9", "Edit4", "Edit8", "Edit9"}},
      // The accounts' cash and non-cash amounts, a bank's balance and amount, a cheque's amount.
      {"Form71", {"Edit5", "Edit6", "Edit30", "Edit31", "Edit54"}},
      // The insurer's claim sheet: the amount asked and the whole.
      {"Form139", {"Edit2", "Edit3"}},
      // The goods screen's prices, as searched and as stored.
      {"Form2", {"MaskEdit5", "MaskEdit6", "MaskEdit7", "DBEdit18", "DBEdit71", "DBEdit15"}},
      // The hospital sheet's totals.
      {"Form38", {"Edit68", "Edit173", "MaskEdit12", "Edit17"}},
      // The clinic's services billing and its reception's receipts.
      {"Form98", {"DBEdit4", "DBEdit19", "Edit6", "Edit7", "Edit12", "Edit41", "Edit1", "Edit2", "Edit3", "Edit42",
                  "Edit44", "Edit43"}},
      // A service's cost of parts, and the price on a goods label.
      {"Form114", {"Edit28"}},
      {"Form96", {"Edit4"}},
      {"Form100", {"DBEdit2", "DBEdit3", "DBEdit4", "DBEdit10", "DBEdit11", "DBEdit12"}},
      // The insurers' screens and the health record's shares.
      {"Form131", {"DBEdit9", "DBEdit10", "DBEdit1"}},
      {"Form148", {"DBEdit2", "DBEdit12", "DBEdit3", "DBEdit1"}},
      {"Form143", {"DBEdit4", "DBEdit5", "DBEdit6"}},
      // The goods sales card's total and the card terminal's amount.
      {"Form132", {"DBEdit4"}},
      {"frmPosInterface", {"txtPaymentAmount"}},
  };
  // Windows opened on demand: the goods sales card and the insurer's claim sheet.
  ASSERT_NE(OpenGoodsSalesCard(conn_.get(), Form29), nullptr);
  std::unique_ptr<TForm139> claimSheet(new TForm139(conn_.get(), Form29));
  QStringList all;
  int checked = 0;
  for (const auto& row : table) {
    QWidget* w = nullptr;
    for (QWidget* top : windows())
      if (top->objectName() == QLatin1String(row.window)) w = top;
    if (!w) {
      all << QStringLiteral("%1: no such window").arg(QLatin1String(row.window));
      continue;
    }
    // The window as the program shows it, then each field's panel opened, then the amount
    // written (a window that fills its fields when shown would overwrite it otherwise).
    if (w == Form29 || w == Form1) w->showMaximized();
    else w->show();
    QApplication::processEvents();
    QList<QWidget*> opened;  // panels of the window opened for their fields
    QList<QLineEdit*> fields;
    for (const char* name : row.fields) {
      auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
      if (!e) {
        all << QStringLiteral("%1.%2: no such field").arg(QLatin1String(row.window), QLatin1String(name));
        continue;
      }
      for (QWidget* p = e; p && p != w; p = p->parentWidget())
        if (p->isHidden()) {
          p->show();
          opened << p;
        }
      fields << e;
    }
    QApplication::processEvents();
    for (QLineEdit* e : fields) {
      const QSignalBlocker quiet(e);
      e->setText(largest);
      e->setCursorPosition(0);
    }
    QApplication::processEvents();
    for (QLineEdit* e : fields) {
      const QString what = QStringLiteral("%1.%2").arg(QLatin1String(row.window), e->objectName());
      ++checked;
      if (!e->isVisible()) {
        all << QStringLiteral("%1 is not shown with its panel open").arg(what);
        continue;
      }
      const QFontMetrics fm(e->font());
      const int need = fm.horizontalAdvance(largest) + 4, have = e->width() - 4;
      if (need > have) all << QStringLiteral("%1 cuts «%2» (%3 px wide, needs %4)").arg(what, largest).arg(have).arg(need);
      // Not cut by the window's edge or by the panel that holds it.
      for (QWidget* p = e->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const QRect r(e->mapTo(p, QPoint(0, 0)), e->size());
        if (!p->rect().contains(r)) {
          all << QStringLiteral("%1 is cut by %2").arg(what, p->objectName().isEmpty() ? p->metaObject()->className() : p->objectName());
          break;
        }
      }
    }
    for (QWidget* p : opened) p->hide();
    // The rest of the window as the width walk sees it, the amounts in place.
    for (const QString& p : problems(w))
      if (p.contains(largest)) all << p;
  }
  EXPECT_GE(checked, 80);
  // The stock control's totals, written after their captions in plain digits.
  ASSERT_NE(Form126, nullptr);
  Form126->show();
  QApplication::processEvents();
  for (QLabel* l : {Form126->Label19, Form126->Label20, Form126->Label21, Form126->Label25}) {
    for (QWidget* p = l; p && p != Form126; p = p->parentWidget()) p->show();
    l->setText(l->text().section(QLatin1Char(':'), 0, 0) + QStringLiteral(": 9999999999"));
  }
  QApplication::processEvents();
  for (QLabel* l : {Form126->Label19, Form126->Label20, Form126->Label21, Form126->Label25})
    if (QFontMetrics(l->font()).horizontalAdvance(l->text()) > l->contentsRect().width())
      all << QStringLiteral("Form126.%1 cuts «%2» (%3 px wide)").arg(l->objectName(), l->text()).arg(l->width());
  Form126->hide();
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The personnel panel over the dispensing screen with the demonstration family listed,
// and the exit-reason question beside it: both within the screen, their texts whole.
TEST_F(ScreenFitAt1366, TheDispensingScreenFitsWithThePersonnelPanelOpen) {
  TForm29* w = Form29;
  ASSERT_NE(w, nullptr);
  w->showMaximized();
  QApplication::processEvents();
  w->Panel54->show();
  w->placeOverlays();
  w->Edit269->setFocus();
  w->Edit269->setText(QString::fromLatin1(clinic::kDemoPersonnelNo));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->Edit269, &enter);
  QApplication::processEvents();
  ASSERT_GT(w->DBGrid13->rowCount(), 0);
  EXPECT_TRUE(w->rect().contains(w->Panel54->geometry()));
  QStringList all = problems(w);
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  if (!shots.isEmpty()) {
    const QString to = QDir(shots).filePath(QStringLiteral("Form29-Panel54.png"));
    QFile::remove(to);
    QFile::rename(QDir(shots).filePath(QStringLiteral("Form29.png")), to);
  }
  w->Panel54->hide();
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The health-record window with each of its panels open: every panel lies over the main
// area, within the window, and shows its texts.
TEST_F(ScreenFitAt1366, TheHealthRecordWindowFitsWithEachPanelOpen) {
  QStringList all;
  eprescription::healthrecord::TForm143* w = Form143;
  ASSERT_NE(w, nullptr);
  const std::vector<std::pair<const char*, std::vector<QAbstractButton*>>> openers = {
      {"Panel7", {w->Button34}},           {"Panel7 moved", {w->Button34, w->Button43}},
      {"Panel1", {w->Button3}},            {"Panel2", {w->Button4}},
      {"Panel6", {w->Button20}},           {"Panel11", {w->Button19}},
      {"Panel8", {w->Button38}},           {"Panel10", {w->Button38, w->Button44}}};
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  for (const auto& [name, clicks] : openers) {
    w->show();
    QApplication::processEvents();
    for (QAbstractButton* b : clicks) b->click();
    QApplication::processEvents();
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form143-%1.png").arg(QLatin1String(name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form143.png")), to);
    }
    for (QFrame* p : {w->Panel1, w->Panel2, w->Panel6, w->Panel7, w->Panel8, w->Panel10, w->Panel11}) p->hide();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The triage window maximised, with each question of each group open and each result
// panel shown over it: everything within the screen, every text whole.
TEST_F(ScreenFitAt1366, TheTriageFitsWithEachQuestionAndResultOpen) {
  triage::TForm117* w = Form117;
  ASSERT_NE(w, nullptr);
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList all;
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  const auto check = [&](const QString& what) {
    w->showTriage();
    QApplication::processEvents();
    if (!room.contains(w->frameGeometry()))
      all << QStringLiteral("%1 open: window %2x%3").arg(what).arg(w->frameGeometry().width()).arg(w->frameGeometry().height());
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(what, p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form117-%1.png").arg(what));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form117.png")), to);
    }
  };
  check(QStringLiteral("screening"));
  for (const triage::Group& g : triage::Groups()) {
    for (const auto& [id, radio] : w->groupPanel(g.number).questionRadios) {
      w->showTriage();
      w->startButton(g.number)->click();
      QApplication::setActiveWindow(w);
      radio->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      check(QStringLiteral("group%1-question%2").arg(g.number).arg(id));
      w->Button8->click();
    }
  }
  for (const triage::ResultPanel& r : triage::Results()) {
    w->showTriage();
    w->editAdvice(r.panel);
    check(r.panel);
    w->resultArea(r.panel).backButton->click();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The clinic reception with each of its panels open: the physician list, the booklet
// editor, the wide notes, the member search, the reports panel and the correction fields
// lie within it.
TEST_F(ScreenFitAt1366, TheReceptionFitsWithEachPanelOpen) {
  clinic::TForm97* w = Form97;
  ASSERT_NE(w, nullptr);
  w->showReception();
  QApplication::processEvents();
  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Opening> openings = {
      {"Panel5", [w] { w->physiciansButton->click(); }},
      {"Panel5-unlocked", [w] {
         w->physiciansButton->click();
         w->Edit21->setText(w->accessCode ? w->accessCode() : QString());
       }},
      {"DBGrid1", [w] {
         w->Edit1->setText(QString::fromLatin1(clinic::kDemoPersonnelNo));
         w->Edit1->setFocus();
         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(w->Edit1, &enter);
       }},
      {"Panel10", [w] { w->Button28->click(); }},
      {"Memo1", [w] { w->notesButton->click(); }},
      {"Edit20", [w] { w->Edit20->show(); }},
      {"Panel6", [w] { w->Button7->click(); }},
      {"DBMemo1", [w] {
         w->Edit27->setText(w->Edit2->text());
         w->Button12->click();
       }},
  };
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  QStringList all;
  for (const Opening& o : openings) {
    w->show();
    QApplication::processEvents();
    o.open();
    QApplication::processEvents();
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(o.name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form97-%1.png").arg(QLatin1String(o.name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form97.png")), to);
    }
    w->physiciansBackButton->click();
    w->Button29->click();
    w->Button8->click();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Memo1, w->Edit20, w->DBMemo1, w->DBEdit23}) c->hide();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The dispensing screen with each of its panels over the main panel open: the window stays
// within the screen and shows every text of the panel.
TEST_F(ScreenFitAt1366, TheDispensingScreenFitsWithEachOverlayPanelOpen) {
  ASSERT_NE(Form29, nullptr);
  QStringList all;
  for (const char* name : {"Panel52"}) {
    auto* panel = Form29->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(panel, nullptr) << name;
    panel->show();
    // The admissions panel with the preview of the pages.
    if (panel == Form29->Panel52) Form29->CheckBox32->click();
    for (const QString& p : problems(Form29)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(name), p);
    if (panel == Form29->Panel52) Form29->CheckBox32->click();
    panel->hide();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The services billing window with each of its panels open: the admissions, the
// catalogue, the dental panel and the notes lie over it, within the screen.
TEST_F(ScreenFitAt1366, TheServicesBillingFitsWithEachPanelOpen) {
  clinic::TForm98* w = Form98;
  ASSERT_NE(w, nullptr);
  w->showBilling();
  QApplication::processEvents();
  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Opening> openings = {
      {"Panel52", [w] { w->Button4->click(); }},
      {"Panel6", [w] { w->Button14->click(); }},
      {"Panel9", [w] { w->Panel9->show(); }},
      {"Memo1", [w] { w->Button3->click(); }},
  };
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  QStringList all;
  for (const Opening& o : openings) {
    w->show();
    QApplication::processEvents();
    o.open();
    QApplication::processEvents();
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(o.name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form98-%1.png").arg(QLatin1String(o.name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form98.png")), to);
    }
    for (QWidget* c : std::initializer_list<QWidget*>{w->Panel52, w->Panel6, w->Panel9, w->Memo1}) c->hide();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The services document archive on a dentistry document with each of its panels open:
// the reports panel and the radiographs lie within it.
TEST_F(ScreenFitAt1366, TheServicesArchiveFitsWithEachPanelOpen) {
  TForm100* w = Form100;
  ASSERT_NE(w, nullptr);
  // A document of the widest payable the field shows, registered as the billing screen
  // registers it: the patient admitted, one free line of that price.
  clinic::AdmissionDraft a;
  a.firstName = QStringLiteral("سارا");
  a.lastName = QStringLiteral("کريمي");
  a.booklet = QStringLiteral("1001");
  a.insurer = QStringLiteral("آزاد");
  a.physicianFirst = QStringLiteral("زهرا");
  a.physicianLast = QStringLiteral("نوري");
  a.speciality = QStringLiteral("دندانپزشک");
  a.workGroup = clinic::kDentistGroup;
  a.amount = a.tariff = QStringLiteral("0");
  a.date = QStringLiteral("1405/09/22");
  a.time = QStringLiteral("09:00:00");
  a.admittedBy = QStringLiteral("زهرا نوري");
  const clinic::RegistrationResult admitted = clinic::RegisterAdmission(*conn_, a);
  ASSERT_TRUE(admitted.ok()) << admitted.message.toStdString();
  const qint64 wide = db::InsertRow(*conn_, QStringLiteral("PPSAYRKALA"),
                                    {{"NAME", QStringLiteral("ايمپلنت")}, {"BAHAUONIT", 0}, {"b1", 9999999999LL},
                                     {"GROHKAREI", clinic::kDentistGroup}},
                                    QStringLiteral("primar"))
                          .toLongLong();
  const clinic::ServicesHeader h = clinictest::HeaderOf(*clinic::ReadAdmission(*conn_, admitted.key));
  const clinic::ServicesOperator op{1, QStringLiteral("زهرا نوري")};
  clinic::LineRequest line;
  line.count = QStringLiteral("1");
  line.service = wide;
  line.free = true;
  line.workGroup = clinic::kDentistGroup;
  line.today = a.date;
  line.clock = QStringLiteral("09:10:00");
  ASSERT_EQ(clinic::AddServiceLine(*conn_, op, h, line).status, clinic::AddLineStatus::kAdded);
  clinic::RegisterServicesRequest r;
  r.op = op;
  r.header = h;
  r.workGroup = clinic::kDentistGroup;
  r.today = a.date;
  r.clock = line.clock;
  r.shown = clinic::WorkTotals(*conn_, op.id);
  const clinic::RegisterServicesResult registered = clinic::RegisterServicesDocument(*conn_, r);
  ASSERT_EQ(registered.status, clinic::RegisterServicesStatus::kRegistered) << registered.message.toStdString();
  ASSERT_EQ(registered.totals.payable, 9999999999LL);
  clinic::ArchiveFilter f;
  f.workGroup = clinic::kDentistGroup;
  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Opening> openings = {
      {"list", [] {}},
      {"Panel7", [w] { w->Button3->click(); }},
      {"Panel10", [w] { w->Button4->click(); }},
  };
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  QStringList all;
  for (const Opening& o : openings) {
    w->openFromBilling(f, QStringLiteral("زهرا نوري"));
    QApplication::processEvents();
    ASSERT_EQ(w->documents().size(), 1u);
    o.open();
    QApplication::processEvents();
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(o.name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form100-%1.png").arg(QLatin1String(o.name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form100.png")), to);
    }
    w->Button7->click();
    w->Button14->click();
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// The hospital screen maximised, bare and with each overlay open: the overlay covers the
// window and stays within it, and the window within the screen.
TEST_F(ScreenFitAt1366, TheHospitalScreenFitsWithEachOverlayOpen) {
  hospital::TForm38* w = Form38;
  ASSERT_NE(w, nullptr);
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  const QString shots = qEnvironmentVariable("PHARMACY_SCREEN_SHOTS");
  QStringList all;
  const std::vector<std::pair<const char*, QWidget*>> overlays = {
      {"sheet", nullptr}, {"Panel18", w->Panel18}, {"Panel22", w->Panel22}, {"Panel30", w->Panel30},
      {"Panel61", w->Panel61}, {"Panel59", w->Panel59}, {"Panel14", w->Panel14}, {"Panel15", w->Panel15},
      {"Panel16", w->Panel16}};
  // The quantity edit lies over the sheet's line entry and lines, within the window; the
  // templates over the sheet below the kind strip; the other overlays cover the window.
  const auto placed = [w](QWidget* overlay) {
    if (overlay == w->Panel61 || overlay == w->Panel16) return w->rect().contains(overlay->geometry());
    if (overlay != w->Panel59) return overlay->geometry() == w->rect();
    const int below = w->Panel2->mapTo(w, QPoint(0, w->Panel2->height())).y();
    return w->rect().contains(overlay->geometry()) && overlay->geometry().top() >= below &&
           overlay->geometry().bottom() == w->rect().bottom();
  };
  for (const auto& [name, overlay] : overlays) {
    w->openFromMainWindow();
    QApplication::processEvents();
    if (overlay) {
      overlay->show();
      overlay->raise();
    }
    QApplication::processEvents();
    if (!room.contains(w->frameGeometry()))
      all << QStringLiteral("%1 open: window %2x%3").arg(QLatin1String(name)).arg(w->frameGeometry().width()).arg(w->frameGeometry().height());
    if (overlay && !placed(overlay))
      all << QStringLiteral("%1 is not in its place over the window").arg(QLatin1String(name));
    // An overlay whose controls are not laid out yet (its area still to be built) is checked
    // for its place only.
    const bool built = !overlay || overlay == w->Panel30 || overlay->layout();
    const QStringList found = problems(w);
    if (built)
      for (const QString& p : found) all << QStringLiteral("%1 open: %2").arg(QLatin1String(name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form38-%1.png").arg(QLatin1String(name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form38.png")), to);
    }
    if (overlay) overlay->hide();
  }
  // The archive, a review and an edit of a registered sheet: the stored header's fields lie
  // in the places of the sheet's own, each wide enough for its widest value, and the window
  // keeps its size.
  const std::pair<QLineEdit*, const char*> storedTexts[] = {
      {w->DBEdit68, "1405/09/19"},  {w->DBEdit67, "23:59:59"}, {w->DBEdit66, "نام خانوادگي کاربر نام کاربر"},
      {w->DBEdit322, "99999999"},   {w->Edit163, "99999999"},  {w->DBEdit183, "کالاي مصرفي بخش جراحي عمومي"},
      {w->Panel17->DBEdit133, "9999999999"}, {w->Panel17->DBEdit134, "نام خانوادگي بيمار"},
      {w->Panel4->DBEdit69, "9,999,999,999"}, {w->Panel4->DBEdit17, "9,999,999,999"},
      {w->Panel4->DBEdit87, "9,999,999,999"}, {w->Panel4->DBEdit348, "9,999,999,999"}};
  const std::pair<const char*, hospital::SheetMode> storedModes[] = {
      {"archive", hospital::SheetMode::kArchive},
      {"review", hospital::SheetMode::kReviewing},
      {"edit", hospital::SheetMode::kEditing}};
  for (const auto& [name, mode] : storedModes) {
    w->openFromMainWindow();
    for (const auto& [field, text] : storedTexts) field->setText(QString::fromUtf8(text));
    w->setMode(mode);
    if (mode == hospital::SheetMode::kArchive) {
      w->Panel8->show();
      w->Panel8->raise();
    }
    QApplication::processEvents();
    if (!room.contains(w->frameGeometry()))
      all << QStringLiteral("%1: window %2x%3").arg(QLatin1String(name)).arg(w->frameGeometry().width()).arg(w->frameGeometry().height());
    for (const QString& p : problems(w)) all << QStringLiteral("%1: %2").arg(QLatin1String(name), p);
    if (!shots.isEmpty()) {
      const QString to = QDir(shots).filePath(QStringLiteral("Form38-%1.png").arg(QLatin1String(name)));
      QFile::remove(to);
      QFile::rename(QDir(shots).filePath(QStringLiteral("Form38.png")), to);
    }
    w->Panel8->hide();
    w->setMode(hospital::SheetMode::kIdle);
    for (const auto& [field, text] : storedTexts) field->clear();
  }
  // The patient picker and the expanded goods grid lie over the line entry: the window
  // keeps its size and they stay within it.
  const std::vector<std::pair<const char*, std::function<QWidget*(bool)>>> expanded = {
      {"patient picker", [w](bool open) -> QWidget* {
         if (open) w->Panel17->openPicker(true);
         else w->Panel17->collapse();
         return w->Panel17->Panel20;
       }},
      {"goods grid", [w](bool open) -> QWidget* {
         if (open) w->search->expandGrid();
         else w->search->collapseGrid();
         return w->search->DBGrid1;
       }}};
  for (const auto& [name, toggle] : expanded) {
    w->openFromMainWindow();
    QApplication::processEvents();
    QWidget* part = toggle(true);
    QApplication::processEvents();
    const QRect at(part->mapTo(w, QPoint(0, 0)), part->size());
    if (!w->rect().contains(at))
      all << QStringLiteral("%1 open: lies outside the window").arg(QLatin1String(name));
    if (at.height() < 200) all << QStringLiteral("%1 open: not expanded").arg(QLatin1String(name));
    if (!room.contains(w->frameGeometry()))
      all << QStringLiteral("%1 open: window %2x%3").arg(QLatin1String(name)).arg(w->frameGeometry().width()).arg(w->frameGeometry().height());
    for (const QString& p : problems(w)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(name), p);
    toggle(false);
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// Every window the program makes, with each of its panels open in turn: a panel is any
// named frame of the window hidden when the window opens that holds buttons or fields
// (found in the widget tree, not listed here).  The window, and every visible button and
// field in it, stay within the screen; closed again, the window is back to its size.
TEST_F(ScreenFitAt1366, EveryWindowFitsWithEachOfItsPanelsOpen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const auto isControl = [](const QWidget* c) {
    return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLineEdit*>(c) ||
           qobject_cast<const QComboBox*>(c);
  };
  // Outside the screen: the frame, or a visible control (one in a scrolled area scrolls
  // into sight; one parked wholly outside its window on purpose is not shown).
  const auto outside = [&](QWidget* w) {
    QStringList out;
    if (!screen.contains(w->frameGeometry()))
      out << QStringLiteral("window %1x%2 at %3,%4")
                 .arg(w->frameGeometry().width())
                 .arg(w->frameGeometry().height())
                 .arg(w->frameGeometry().x())
                 .arg(w->frameGeometry().y());
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (c->window() != w || !isControl(c) || !c->isVisible() || c->width() <= 1 || c->height() <= 1) continue;
      bool scrolled = false;
      for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        scrolled |= qobject_cast<QAbstractScrollArea*>(p) != nullptr || qobject_cast<QComboBox*>(p) != nullptr;
      if (scrolled) continue;
      const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
      if (!w->rect().intersects(inWindow)) continue;
      const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
      if (!w->rect().contains(inWindow) || !screen.contains(global))
        out << QStringLiteral("%1 at %2,%3 %4x%5")
                   .arg(c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName())
                   .arg(global.x())
                   .arg(global.y())
                   .arg(global.width())
                   .arg(global.height());
    }
    return out;
  };
  const auto panelsOf = [&](QWidget* w) {
    QList<QWidget*> panels;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (c->window() != w || !c->isHidden() || c->objectName().isEmpty() || isControl(c)) continue;
      if (!qobject_cast<QFrame*>(c) && QLatin1String(c->metaObject()->className()) != QLatin1String("QWidget")) continue;
      if (qobject_cast<QAbstractScrollArea*>(c) || qobject_cast<QLabel*>(c)) continue;
      if (qobject_cast<QStackedWidget*>(c->parentWidget())) continue;  // a page: its stack shows it
      bool holds = false;
      for (QWidget* d : c->findChildren<QWidget*>()) holds |= isControl(d);
      if (holds) panels << c;
    }
    return panels;
  };
  QStringList all;
  int panelsChecked = 0;
  for (QWidget* w : windows()) {
    if (qobject_cast<printing::ReportViewer*>(w) || w == Form1) continue;
    w->show();
    QApplication::processEvents();
    const QSize closed = w->frameGeometry().size(), opened = w->size();
    for (QWidget* panel : panelsOf(w)) {
      // Each panel from the window as it opened: what one panel did to its size is not
      // the next one's.
      w->resize(opened);
      QApplication::processEvents();
      // The panel and the frames it lies in shown, as its window shows it.
      QList<QWidget*> shown;
      for (QWidget* p = panel; p && p != w; p = p->parentWidget())
        if (p->isHidden()) shown.prepend(p);
      for (QWidget* p : shown) p->show();
      QApplication::processEvents();
      ++panelsChecked;
      const QString state = QStringLiteral("%1 with %2 open: ").arg(w->objectName(), panel->objectName());
      for (const QString& p : outside(w)) all << state + p;
      for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->hide();
      QApplication::processEvents();
      if (w->frameGeometry().size() != closed && !screen.contains(w->frameGeometry()))
        all << QStringLiteral("%1 with %2 closed again: %3x%4, opened %5x%6")
                   .arg(w->objectName(), panel->objectName())
                   .arg(w->frameGeometry().width())
                   .arg(w->frameGeometry().height())
                   .arg(closed.width())
                   .arg(closed.height());
    }
    w->hide();
    QApplication::processEvents();
  }
  EXPECT_GE(panelsChecked, 50) << "the panels of the program's windows";
  EXPECT_TRUE(all.isEmpty()) << all.size() << " states outside the screen:\n" << all.join('\n').toStdString();
}

// The goods screen with each of its panels open: the panels share the window with the
// entry fields, so each must leave the window within the screen.
TEST_F(ScreenFitAt1366, TheGoodsScreenFitsWithEachPanelOpen) {
  QStringList all;
  for (const char* name : {"Panel2", "Panel4", "Panel8", "Panel9", "Panel10", "Panel13", "Panel14"}) {
    auto* panel = Form2->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(panel, nullptr) << name;
    // The details panel opens and closes through its buttons, which hide what it replaces.
    const bool details = panel == Form2->Panel2;
    if (details) Form2->Button11->click();
    else panel->show();
    for (const QString& p : problems(Form2)) all << QStringLiteral("%1 open: %2").arg(QLatin1String(name), p);
    if (details) Form2->Button13->click();
    else panel->hide();
    Form2->resize(800, 600);  // the next panel starts from a window of its own size
  }
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// Panels opened one after another by the screens' own buttons and keys, as the pharmacist
// opens them: each takes the place of the one open before it, and the window, its buttons
// and its fields stay within the screen; F9 closes the panel in front, and a screen left
// and opened again shows none of them.
TEST_F(ScreenFitAt1366, PanelsOpenedOneAfterAnotherKeepTheWindowWithinTheScreen) {
  QStringList all;
  const auto check = [&](QWidget* w, const QString& state) {
    for (const QString& p : problems(w)) all << state + QStringLiteral(": ") + p;
  };
  const auto doubleClick = [](QWidget* w) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QApplication::processEvents();
  };
  // The goods screen: the barcodes, then the order set-up.
  Form2->openFromMainWindow();
  QApplication::processEvents();
  Form2->Button34->click();
  ASSERT_TRUE(Form2->Panel9->isVisible());
  Form2->Button31->click();
  EXPECT_FALSE(Form2->Panel9->isVisible()) << "the order set-up takes the barcodes' place";
  EXPECT_TRUE(Form2->Upkeep->Panel8->isVisible());
  check(Form2, QStringLiteral("barcodes, then the order set-up"));
  // The reports, then the dosage panel from the generic code, then F9 twice.
  Form2->show();
  ASSERT_TRUE(Form2->pressKey(Qt::Key_F9));
  Form2->Button16->click();
  ASSERT_TRUE(Form2->Panel4->isVisible());
  doubleClick(Form2->Upkeep->DBEdit77);
  EXPECT_TRUE(Form2->Upkeep->Panel10->isVisible());
  EXPECT_FALSE(Form2->Panel4->isVisible()) << "the dosage panel takes the reports' place";
  check(Form2, QStringLiteral("the reports, then the dosage panel"));
  Form2->show();
  ASSERT_TRUE(Form2->pressKey(Qt::Key_F9));
  EXPECT_FALSE(Form2->Upkeep->Panel10->isVisible()) << "F9 closes the panel in front";
  check(Form2, QStringLiteral("the dosage panel closed by F9"));
  // The barcodes left open when the screen was last left: opened again, none shows.
  Form2->show();
  Form2->Button34->click();
  Form2->hide();
  Form2->openFromMainWindow();
  QApplication::processEvents();
  for (QFrame* p : Form2->overlayPanels()) EXPECT_FALSE(p->isVisible()) << p->objectName().toStdString();
  Form2->hide();
  // The purchase screen's barcode strip (F12, once the invoice's number is entered) lies
  // over the goods search.
  Form5->openFromMainWindow();
  QApplication::processEvents();
  Form5->Edit10->setFocus();
  for (const auto& [key, text] : {std::pair{int(Qt::Key_9), QStringLiteral("9")}, std::pair{int(Qt::Key_Return), QStringLiteral("\r")}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(Form5->Edit10, &press);
  }
  QApplication::processEvents();
  ASSERT_TRUE(Form5->pressKey(Qt::Key_F12));
  ASSERT_TRUE(Form5->Panel13->isVisible());
  check(Form5, QStringLiteral("the purchase's barcode strip"));
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
}

// «فهرست ملي دارو» opened from the dosage panel (a double click on «کد ژنريک») takes that
// panel's place: the screen still fits, and after it closes as well.
TEST_F(ScreenFitAt1366, TheNationalListOpenedFromTheDosagePanelTakesItsPlace) {
  Form2->show();
  QApplication::processEvents();
  auto* dosage = Form2->findChild<QWidget*>(QStringLiteral("Panel10"));
  auto* national = Form2->findChild<QWidget*>(QStringLiteral("Panel13"));
  auto* open = Form2->findChild<QPushButton*>(QStringLiteral("Button61"));
  auto* back = Form2->findChild<QPushButton*>(QStringLiteral("Button60"));
  auto* generic = Form2->findChild<QWidget*>(QStringLiteral("DBEdit77"));
  ASSERT_TRUE(dosage && national && open && back && generic);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), generic->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(generic, &dbl);
  ASSERT_TRUE(dosage->isVisible());
  open->click();
  QApplication::processEvents();
  EXPECT_TRUE(national->isVisible());
  EXPECT_FALSE(dosage->isVisible()) << "the national list takes the dosage panel's place";
  EXPECT_TRUE(problems(Form2).isEmpty()) << problems(Form2).join('\n').toStdString();
  back->click();
  QApplication::processEvents();
  EXPECT_TRUE(problems(Form2).isEmpty()) << problems(Form2).join('\n').toStdString();
  Form2->hide();
}

// F4 shows the current item's details in place of the upper panel and the grid, within the
// screen, and F9 gives the window back its size and its upper panel.
TEST_F(ScreenFitAt1366, TheGoodsDetailsPanelTakesThePlaceOfTheEntryPanel) {
  Form2->openFromMainWindow();
  Form2->Edit1->setText(QStringLiteral("A"));  // a search: the first goods of the demonstration
  QApplication::processEvents();
  ASSERT_TRUE(Form2->ADOQuery1->isOpen());
  ASSERT_GE(Form2->ADOQuery1->recNo(), 0);
  Form2->showNormal();
  QApplication::processEvents();
  const QSize before = Form2->frameGeometry().size();
  ASSERT_TRUE(Form2->pressKey(Qt::Key_F4));
  QApplication::processEvents();
  ASSERT_TRUE(Form2->Panel2->isVisible());
  EXPECT_FALSE(Form2->Panel1->isVisible());
  EXPECT_FALSE(Form2->DBGrid1->isVisible());
  const char* details[] = {"COD1", "COD2", "DOZ", "FORM", "NAME1", "NAME2", "NAME3", "ARTICL", "PRODUC", "USABLE", "DIVIS",
                           "CABIN", "STAGE", "MINDUR", "MINTOT", "COD5", "COD6", "BUY", "SALE", "SALE1", "DATAAN"};
  for (const char* column : details) {
    auto* e = Form2->Panel2->findChild<common::DBEdit*>(QStringLiteral("Panel2_") + QLatin1String(column));
    ASSERT_NE(e, nullptr) << column;
    EXPECT_TRUE(e->isVisible()) << column;
    EXPECT_TRUE(e->isReadOnly()) << column;
    EXPECT_EQ(e->text(), Form2->ADOQuery1->text(QLatin1String(column))) << column;
  }
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(Form2->frameGeometry().height(), room.height());
  EXPECT_LE(Form2->frameGeometry().width(), room.width());
  ASSERT_TRUE(Form2->pressKey(Qt::Key_F9));
  QApplication::processEvents();
  EXPECT_FALSE(Form2->Panel2->isVisible());
  EXPECT_TRUE(Form2->Panel1->isVisible());
  EXPECT_TRUE(Form2->DBGrid1->isVisible());
  EXPECT_EQ(Form2->frameGeometry().size(), before);
  Form2->hide();
}

// The stock card stays open while the order panel's dates are typed: it keeps clear of them.
TEST_F(ScreenFitAt1366, TheStockCardKeepsClearOfTheOrderPanelsDates) {
  Form2->openFromMainWindow();
  QApplication::processEvents();
  Form2->Button22->click();  // the stock card
  Form2->Button31->click();  // the order panel, the focus in its from-date
  QApplication::processEvents();
  auto* card = Form2->findChild<QWidget*>(QStringLiteral("Panel5"));
  auto* order = Form2->findChild<QWidget*>(QStringLiteral("Panel8"));
  ASSERT_NE(card, nullptr);
  ASSERT_NE(order, nullptr);
  ASSERT_TRUE(card->isVisible());
  ASSERT_TRUE(order->isVisible());
  EXPECT_TRUE(Form2->rect().contains(card->geometry()));
  for (const char* name : {"MaskEdit13", "MaskEdit14"}) {
    auto* date = order->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(date, nullptr) << name;
    const QRect at(date->mapTo(Form2, QPoint(0, 0)), date->size());
    EXPECT_FALSE(card->geometry().intersects(at)) << name;
  }
  Form2->pressKey(Qt::Key_F9);
  Form2->hide();
}

// The 120-label sheet on the counter screen: the window scales, the sheet keeps the size
// it prints at (a pixel a 96th of an inch: its columns 86 pixels apart, within an A4 page),
// and its scroll area reaches every label.
TEST_F(ScreenFitAt1366, TheLabelSheetKeepsItsPrintedSizeAndShowsEveryLabel) {
  Form95->showMaximized();
  QApplication::processEvents();
  const QRect sheet = Form95->Panel2->rect();
  QRect used;
  for (int i = 1; i <= 240; ++i) {
    const QRect g = Form95->fields[size_t(i)]->geometry();
    EXPECT_TRUE(sheet.contains(g)) << "Edit" << i << " at " << g.x() << "," << g.y() << " outside the sheet "
                                   << sheet.width() << "x" << sheet.height();
    used |= g;
  }
  EXPECT_EQ(Form95->fields[size_t(TForm95::barcodeField(2, 1))]->x() -
                Form95->fields[size_t(TForm95::barcodeField(1, 1))]->x(),
            86);
  EXPECT_EQ(Form95->fields[size_t(TForm95::barcodeField(1, 15))]->y(), 794);
  EXPECT_LE(used.right(), int(210 / 25.4 * 96));
  EXPECT_LE(used.bottom(), int(297 / 25.4 * 96));
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(Form95->frameGeometry()));
  Form95->hide();
}

// The terminal settings with the administration panel open: the window grows with the
// panel and stays wholly on the screen, its two lists and their navigators included.
TEST_F(ScreenFitAt1366, TheTerminalSettingsFitWithTheAdministrationPanel) {
  common::Session().jobCode = "1";
  Form142->accessCode = [] { return QStringLiteral("4321"); };
  Form142->openPreloaded();
  QApplication::processEvents();
  Form142->Edit3->setText("4321");
  QApplication::processEvents();
  ASSERT_TRUE(Form142->Panel5->isVisible());
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(room.contains(Form142->frameGeometry()))
      << Form142->frameGeometry().y() << "+" << Form142->frameGeometry().height();
  for (QWidget* w : {static_cast<QWidget*>(Form142->DBGrid2), static_cast<QWidget*>(Form142->DBNavigator2)})
    EXPECT_TRUE(room.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
  for (common::DBGrid* g : {Form142->DBGrid1, Form142->DBGrid2}) {
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << g->objectName().toStdString() << ": every column shows";
  }
  Form142->hide();
  common::Session() = {};
}

// The work-group panels over the main window's entries and inside the administration's
// control panel, with the clinic option ticked.
TEST_F(ScreenFitAt1366, TheWorkGroupPanelsFitWithTheirWindows) {
  LoginPending = false;
  Form1->CheckBox3->setChecked(true);
  Form1->Button24Click();
  ASSERT_FALSE(Form1->Panel4->isHidden());
  // The main window's own problems are the test above's; here those of the panels.
  QStringList names{QStringLiteral("Form1.Panel4 "), QStringLiteral("Form1.Panel3 ")};
  QList<QWidget*> inside = Form1->Panel4->findChildren<QWidget*>() + Form1->Panel3->findChildren<QWidget*>();
  for (QWidget* c : inside)
    names << QStringLiteral("Form1.%1 ").arg(c->objectName().isEmpty() ? c->metaObject()->className() : c->objectName());
  QStringList all;
  for (const QString& p : problems(Form1))
    if (std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return p.startsWith(n); })) all << p;
  EXPECT_TRUE(Form1->rect().contains(QRect(Form1->Panel4->mapTo(Form1, QPoint(0, 0)), Form1->Panel4->size())));
  Form54->openFromMainWindow();
  Form54->Button8->click();
  Form54->showWorkGroups();
  ASSERT_FALSE(Form54->Panel7->isHidden());
  all << problems(Form54);
  EXPECT_TRUE(all.isEmpty()) << all.join('\n').toStdString();
  LoginPending = true;
}

// The main window's entries: each key box beside its caption, in the scaled area that
// stays in the middle of the maximised window.
TEST_F(ScreenFitAt1366, EachMainEntrySitsBesideItsKey) {
  Form1->showMaximized();
  QApplication::processEvents();
  const std::pair<const char*, const char*> entries[] = {
      {"StaticText6", "Button6"}, {"StaticText7", "Button7"}, {"StaticText2", "Button2"},  {"StaticText3", "Button3"},
      {"StaticText5", "Button5"}, {"StaticText9", "Button8"}, {"StaticText4", "Button10"}, {"StaticText8", "Button9"},
      {"StaticText1", "Button1"}, {"StaticText10", "Button4"}, {"StaticText11", "Button13"}};
  for (const auto& [captionName, keyName] : entries) {
    auto* caption = Form1->findChild<QLabel*>(QLatin1String(captionName));
    auto* key = Form1->findChild<QPushButton*>(QLatin1String(keyName));
    ASSERT_TRUE(caption && key) << captionName;
    const QRect c(caption->mapTo(Form1, QPoint(0, 0)), caption->size());
    const QRect k(key->mapTo(Form1, QPoint(0, 0)), key->size());
    EXPECT_FALSE(c.intersects(k)) << captionName << " covers its key " << keyName;
    EXPECT_LT(k.left() - c.right(), 40) << keyName << " sits beside " << captionName;
  }
  Form1->hide();
}

// The login window and the back-office screens of the main window open maximised, like
// their siblings; the login's credentials stay in the middle, the users list's key column
// takes one pixel.
TEST_F(ScreenFitAt1366, TheLoginAdministrationAndPhoneBookOpenMaximised) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  LoginPending = true;
  Form1->show();
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_TRUE(Form8->isVisible());
  EXPECT_TRUE(Form8->isMaximized());
  const QPoint middle = Form8->Panel1->geometry().center();
  EXPECT_LE(qAbs(middle.x() - Form8->width() / 2), 2);
  EXPECT_LE(qAbs(middle.y() - Form8->height() / 2), 2);
  Form8->hide();
  Form1->hide();
  LoginPending = false;

  Form54->openFromMainWindow();
  QApplication::processEvents();
  EXPECT_TRUE(Form54->isMaximized());
  EXPECT_LE(Form54->DBGrid1->columnWidth(TForm54::kColId), 1);
  EXPECT_TRUE(room.contains(Form54->frameGeometry().topLeft()));
  Form54->hide();

  Form52->openFromMainWindow();
  QApplication::processEvents();
  EXPECT_TRUE(Form52->isMaximized());
  EXPECT_TRUE(room.contains(Form52->frameGeometry().topLeft()));
  Form52->hide();
}

// The return and transfer archives show each filter field over its own column of the
// list; the purchase screen's supplier list and its navigator leave the line row and its
// captions free.
TEST_F(ScreenFitAt1366, ArchiveFiltersStandOverTheirColumnsAndTheSupplierListOverNoCaption) {
  auto overTheirColumns = [](QWidget* screen, QTableView* list, const std::vector<QWidget*>& fields) {
    QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < int(fields.size()); ++c) {
      const int left = header->viewport()->mapTo(screen, QPoint(header->sectionViewportPosition(c), 0)).x();
      const int right = left + header->sectionSize(c);
      const QRect r(fields[c]->mapTo(screen, QPoint(0, 0)), fields[c]->size());
      EXPECT_TRUE(fields[c]->isVisible()) << fields[c]->objectName().toStdString();
      EXPECT_GE(r.left(), left - 1) << fields[c]->objectName().toStdString();
      EXPECT_LE(r.right(), right + 1) << fields[c]->objectName().toStdString();
      EXPECT_GT(r.width(), header->sectionSize(c) / 2) << fields[c]->objectName().toStdString();
    }
  };
  Form19->openFromMainWindow();
  QApplication::processEvents();
  common::ClickButton(Form19->Button9);
  QApplication::processEvents();
  ASSERT_TRUE(Form19->Panel8->isVisible());
  overTheirColumns(Form19, Form19->DBGrid3,
                   {Form19->Edit24, Form19->MaskEdit8, Form19->MaskEdit9, Form19->Edit13, Form19->Edit14,
                    Form19->Edit15, Form19->Edit23});
  Form19->hide();

  Form15->openFromMainWindow();
  QApplication::processEvents();
  common::ClickButton(Form15->Button9);
  QApplication::processEvents();
  ASSERT_TRUE(Form15->Panel8->isVisible());
  overTheirColumns(Form15, Form15->DBGrid3,
                   {Form15->MaskEdit8, Form15->MaskEdit9, Form15->Edit13, Form15->Edit15, Form15->Edit23});
  Form15->hide();

  Form5->openFromMainWindow();
  QApplication::processEvents();
  // The captions of the goods row keep a gap from the fields beside them, so that no
  // field covers a caption's first letter.
  const QList<QLabel*> captions = Form5->Panel3->findChildren<QLabel*>(QStringLiteral("GoodsRowCaption"));
  EXPECT_EQ(captions.size(), 7);
  for (QLabel* c : captions) {
    const QRect r(c->mapTo(Form5, QPoint(0, 0)), c->size());
    for (QLineEdit* e : Form5->Panel3->findChildren<QLineEdit*>()) {
      if (!e->isVisible() || e->parentWidget() != Form5->Panel3) continue;
      const QRect f(e->mapTo(Form5, QPoint(0, 0)), e->size());
      if (f.bottom() < r.top() || f.top() > r.bottom()) continue;
      EXPECT_FALSE(f.adjusted(-3, 0, 3, 0).intersects(r)) << c->text().toStdString() << " touches " << e->objectName().toStdString();
    }
  }
  common::ClickButton(Form5->Button22);
  QApplication::processEvents();
  ASSERT_TRUE(Form5->DBNavigator2->isVisible());
  const QRect line(Form5->Panel3->mapTo(Form5, QPoint(0, 0)), Form5->Panel3->size());
  for (QWidget* w : {static_cast<QWidget*>(Form5->DBGrid5), static_cast<QWidget*>(Form5->DBNavigator2)}) {
    const QRect r(w->mapTo(Form5, QPoint(0, 0)), w->size());
    EXPECT_FALSE(r.intersects(line)) << w->objectName().toStdString() << " covers the line row";
  }
  Form5->hide();
}

}  // namespace
