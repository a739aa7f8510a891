// The dispensing screen at the counter's screen size (1366×768, fonts scaled as the
// program scales them): the window fits with no lines and with many, every caption and
// field shows its text whole, no two controls of a strip lie on each other, the grids'
// columns fit what they show, and the panels lie over the main panel instead of pushing
// it.  The tests run again in a child process whose offscreen screen is 1366×768.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTemporaryDir>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/claims/coverage_lists_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/inner_run.h"

namespace {

namespace st = dispensing::sale_type;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// True in the child process that runs at the counter's screen size.  In the parent it
// runs the current test there and reports the child's result.
bool AtCounterScreen() {
  if (qEnvironmentVariableIsSet("PHARMACY_COUNTER_SCREEN")) return true;
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) {
    ADD_FAILURE() << "cannot write " << config.toStdString();
    return false;
  }
  f.write(QStringLiteral(R"({"screens": [{"name": "counter", "x": 0, "y": 0, "width": %1, "height": %2,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
              .arg(kScreenWidth)
              .arg(kScreenHeight)
              .toUtf8());
  f.close();
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PHARMACY_COUNTER_SCREEN"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(t->test_suite_name()), QLatin1String(t->name()))});
  if (!child.waitForFinished(testsupport::kInnerRunWaitMs)) child.kill();
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
  return false;
}

// The width a line edit has for its text (as the edit itself computes it).
int EditRoom(const QLineEdit* e) {
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.rect = e->rect();
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
  const QMargins m = e->textMargins();
  return r.width() - m.left() - m.right() - 2 * 2;
}

QString Describe(const QWidget* w) {
  QString name = w->objectName();
  for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
    if (!p->objectName().isEmpty()) name = QStringLiteral("(in %1)").arg(p->objectName());
  return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(w->metaObject()->className()), name,
                                            qobject_cast<const QLabel*>(w)       ? static_cast<const QLabel*>(w)->text()
                                            : qobject_cast<const QLineEdit*>(w) ? static_cast<const QLineEdit*>(w)->text()
                                            : qobject_cast<const QAbstractButton*>(w)
                                                ? static_cast<const QAbstractButton*>(w)->text()
                                                : QString());
}

bool InsideGrid(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(p)) return true;
  return false;
}

// Every visible caption, field and button under root that cannot show its text whole.
QStringList CutTexts(const QWidget* root) {
  QStringList cut;
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || InsideGrid(w)) continue;
    if (auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty()) {
      if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width()) cut << Describe(w);
    } else if (auto* e = qobject_cast<const QLineEdit*>(w); e && !e->text().isEmpty()) {
      if (e->fontMetrics().horizontalAdvance(e->text()) > EditRoom(e)) cut << Describe(w);
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
      if (b->width() < b->minimumSizeHint().width() || b->height() < b->minimumSizeHint().height())
        cut << Describe(w);
    }
  }
  return cut;
}

// Controls of one strip that lie on each other (the panels meant to lie over others aside).
QStringList Overlaps(const TForm29* form) {
  QStringList out;
  auto over = [&](const QWidget* w) {
    if (w == form->DBGrid1) return true;
    // "سلامت" belongs to the screen and lies over the place the goods search row keeps for it.
    if (w == form->Button120) return true;
    for (QWidget* o : form->overlayPanels())
      if (o == w || o->isAncestorOf(w)) return true;
    return false;
  };
  QList<QWidget*> parents = form->findChildren<QWidget*>();
  parents << const_cast<TForm29*>(form);
  for (const QWidget* parent : parents) {
    if (!parent->isVisible() || InsideGrid(parent) || qobject_cast<const QAbstractItemView*>(parent) ||
        qobject_cast<const QComboBox*>(parent) || over(parent))
      continue;
    QList<const QWidget*> kids;
    for (const QObject* o : parent->children())
      if (auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible() && !w->isWindow() && !over(w)) kids << w;
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j)
        if (kids[i]->geometry().intersects(kids[j]->geometry())) out << Describe(kids[i]) + " / " + Describe(kids[j]);
  }
  return out;
}

// Grid columns too narrow for their caption or a value they show.
QStringList CutColumns(const QTableView* grid) {
  QStringList cut;
  const QAbstractItemModel* m = grid->model();
  const QFontMetrics values = grid->fontMetrics();
  const QFontMetrics captions = grid->horizontalHeader()->fontMetrics();
  for (int c = 0; c < m->columnCount(); ++c) {
    if (grid->isColumnHidden(c)) continue;
    const QString caption = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
    if (captions.horizontalAdvance(caption) + 8 > grid->columnWidth(c))
      cut << grid->objectName() + " caption " + caption;
    for (int r = 0; r < m->rowCount(); ++r) {
      const QString v = m->data(m->index(r, c), Qt::DisplayRole).toString();
      if (values.horizontalAdvance(v) + 8 > grid->columnWidth(c)) cut << grid->objectName() + " value " + v;
    }
  }
  return cut;
}

class ScreenFit : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped() || HasFailure()) return;
    db::UpgradeSchema(conn(), dispensing::header::DispensingHeaderMigrations());
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings fees;
    for (int i = 0; i < dispensing::header::kFeeSettingCount; ++i) fees.set(FeeSetting(i), QStringLiteral("0"));
    fees.set(FeeSetting::kDRGSTO, QStringLiteral("عادي"));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kSocialSecurityOrdinary}, {"S", "70"}, {"S1", "30"},
                                     {"PRDAHK", "بيمه شده"}, {"CODBET", "103"}, {"CODAKH", 6}});
    db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("داخلي")}});
    ASSERT_TRUE(dispensing::header::AddPhysician(conn(), {"345", "12", QStringLiteral("دکتر رضايي"), "8"}).saved());
    drug = addGoods("AMOXICILLIN 500", "00427", {{"SALE1", 125000}, {"SALE", "125000"}, {"SUPDRU", 50},
                                                 {"FORM", "CAPSULE"}, {"DOZ", "500MG"}, {"COD2", "A427"}});
    CreateDispensingWindows(&conn());
    form = Form29;
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w)) delete m;
    DestroyDispensingWindows();
  }
  void key(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }
  // The header as the dispenser fills it: sale type 6, the booklet, the physician.
  void header() {
    form->Edit214->setFocus();
    form->Edit214->setText(QStringLiteral("6"));
    key(form->Edit214, Qt::Key_Return, QStringLiteral("\r"));
    form->Edit9->setText(QStringLiteral("محمدحسين"));
    form->Edit54->setText(QStringLiteral("رضايي نژاد"));
    form->MaskEdit18->setText(QStringLiteral("0012345679"));
    form->MaskEdit19->setText(QStringLiteral("12"));
    form->MaskEdit20->setFocus();
    form->MaskEdit20->setText(QStringLiteral("345"));
    key(form->MaskEdit20, Qt::Key_Return, QStringLiteral("\r"));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
    QApplication::processEvents();
  }
  void addLines(int n) {
    for (int i = 0; i < n; ++i)
      db::InsertRow(conn(), "C",
                    {{"OPRUID", 7}, {"OPRATO", "رضا کريمي"}, {"RADEF", i + 1}, {"COD1", drug},
                     {"NAME1", "AMOXICILLIN 500"}, {"FORM", "CAPSULE"}, {"DOZ", "500MG"}, {"NAMBER", "2"},
                     {"SALE", 125000}, {"SALTOT", 250000}, {"SAHMSA", 175000}, {"SAHMBE", 75000}, {"AKHTEL", 0},
                     {"SATOTM", "0"}, {"GROHKA", "دارو"}, {"ARTICL", "-"}});
    form->recomputeTotals();
    QApplication::processEvents();
  }
  void expectFits(const char* state) {
    SCOPED_TRACE(state);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(form->frameGeometry()))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " at "
        << form->frameGeometry().x() << "," << form->frameGeometry().y();
    EXPECT_TRUE(CutTexts(form).isEmpty()) << CutTexts(form).join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(Overlaps(form).isEmpty()) << Overlaps(form).join(QLatin1Char(10)).toStdString();
    for (const QTableView* g : {static_cast<QTableView*>(form->DBGrid1), static_cast<QTableView*>(form->DBGrid2)})
      EXPECT_TRUE(CutColumns(g).isEmpty()) << CutColumns(g).join(QLatin1Char(10)).toStdString();
    if (const QByteArray dir = qgetenv("PHARMACY_SCREEN_SHOTS"); !dir.isEmpty())
      form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(state) + QStringLiteral(".png")));
  }

  TForm29* form = nullptr;
  qint64 drug = 0;
};

TEST_P(ScreenFit, TheScreenFitsTheCounterWithNoLinesAndWithMany) {
  if (!AtCounterScreen()) return;
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(kScreenWidth, kScreenHeight));
  expectFits("opened");
  header();
  ASSERT_EQ(form->Edit43->text(), QStringLiteral("دکتر رضايي"));
  ASSERT_TRUE(form->Panel3->isEnabled());
  form->Edit2->setText(QStringLiteral("AMOX"));
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), QStringLiteral("AMOXICILLIN 500"));
  expectFits("empty");
  const QRect frame = form->frameGeometry();
  const QRect linesGrid = form->DBGrid2->geometry();

  addLines(15);
  expectFits("lines15");
  addLines(25);
  ASSERT_EQ(form->ADOQuery24->recordCount(), 40);
  expectFits("lines40");
  // The window never grows with the lines: the lines grid scrolls inside its area.
  EXPECT_EQ(form->frameGeometry(), frame);
  EXPECT_EQ(form->DBGrid2->y(), linesGrid.y());
  EXPECT_EQ(form->DBGrid2->height(), linesGrid.height());
  EXPECT_TRUE(form->DBGrid2->verticalScrollBar()->isVisible());

  // A line's deletion puts its own buttons on the action strip: the strip still fits.
  form->DBEdit2->clear();
  form->Button6Click();
  ASSERT_TRUE(form->Button7->isVisible());
  QApplication::processEvents();
  expectFits("line-deletion");
  EXPECT_EQ(form->frameGeometry(), frame);
  form->Button8Click();
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry(), frame);
  // A line deleted in the mode (F3, a line, F1): the mode ends and the window keeps its size.
  ASSERT_TRUE(form->pressKey(Qt::Key_F3));
  ASSERT_TRUE(form->lineDeletionMode());
  form->ADOQuery24->first();
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  QApplication::processEvents();
  ASSERT_EQ(form->ADOQuery24->recordCount(), 39);
  EXPECT_FALSE(form->lineDeletionMode());
  expectFits("line-deleted");
  EXPECT_EQ(form->frameGeometry(), frame);

  // The goods grid expands over the areas below instead of pushing them.
  form->setGridExpanded(true);
  EXPECT_GT(form->DBGrid1->height(), 5 * form->DBGrid1->verticalHeader()->defaultSectionSize());
  EXPECT_LE(form->DBGrid1->geometry().bottom(), linesGrid.bottom());
  EXPECT_EQ(form->DBGrid2->height(), linesGrid.height());
  expectFits("goods-expanded");
  form->setGridExpanded(false);

  // Today's list beside the lines.
  form->Button84->click();
  ASSERT_TRUE(form->DBGrid9->isVisible());
  EXPECT_TRUE(CutColumns(form->DBGrid9).isEmpty()) << CutColumns(form->DBGrid9).join(QLatin1Char(10)).toStdString();
  expectFits("today-list");
  form->Button84->click();
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry(), frame);

  // The coverage display beside the lines, with the widest figures it shows.
  form->Button131Click();
  ASSERT_TRUE(form->Panel68->isVisible());
  form->Edit348->setText(QStringLiteral("99999999"));  // a price
  for (QLineEdit* e : {form->Edit379, form->Edit351}) e->setText(QStringLiteral("100"));  // percentages
  QApplication::processEvents();
  expectFits("coverage-panel");
  form->Button132->click();
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry(), frame);

  // The totals strip with the previous and the running amount at their widest.
  form->Edit263->setText(QStringLiteral("99,999,999"));
  form->Edit266->setText(QStringLiteral("99,999,999"));
  QApplication::processEvents();
  expectFits("running-amount");
  EXPECT_EQ(form->frameGeometry(), frame);

  // The print panel lies over the screen, whole, and goes with F9.
  form->Button40->click();
  QApplication::processEvents();
  ASSERT_TRUE(form->Panel38->isVisible());
  EXPECT_TRUE(form->rect().contains(form->Panel38->geometry()));
  EXPECT_TRUE(CutTexts(form->Panel38).isEmpty()) << CutTexts(form->Panel38).join(QLatin1Char(10)).toStdString();
  EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(form->frameGeometry()));
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel38->isVisible());
  EXPECT_EQ(form->frameGeometry(), frame);

  // The technical-fee panel lies over the main panel.
  form->Panel24->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->rect().contains(form->Panel24->geometry()));
  EXPECT_EQ(form->DBGrid2->height(), linesGrid.height());
  EXPECT_TRUE(CutTexts(form->Panel24).isEmpty()) << CutTexts(form->Panel24).join(QLatin1Char(10)).toStdString();
  expectFits("fee-panel");
  form->Panel24->hide();
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry(), frame);

  // The clinic's admissions with the preview of the pages lie over the main panel.
  form->Panel52->show();
  form->CheckBox32->setChecked(true);
  form->Panel66->show();
  form->placeOverlays();
  QApplication::processEvents();
  EXPECT_TRUE(form->rect().contains(form->Panel52->geometry()));
  EXPECT_TRUE(CutTexts(form->Panel52).isEmpty()) << CutTexts(form->Panel52).join(QLatin1Char(10)).toStdString();
  expectFits("clinic-admissions");
  form->Panel52->hide();
  QApplication::processEvents();
  EXPECT_EQ(form->frameGeometry(), frame);

  // A handed-back prescription's items at their lower place and, moved, at the top: the
  // panel lies within the screen with its buttons whole.
  form->Panel73->show();
  for (const char* place : {"prescription-items-below", "prescription-items-top"}) {
    SCOPED_TRACE(place);
    form->placeOverlays();
    QApplication::processEvents();
    EXPECT_TRUE(form->rect().contains(form->Panel73->geometry()));
    EXPECT_TRUE(CutTexts(form->Panel73).isEmpty()) << CutTexts(form->Panel73).join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(form->frameGeometry(), frame);
    if (const QByteArray dir = qgetenv("PHARMACY_SCREEN_SHOTS"); !dir.isEmpty())
      form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(place) + QStringLiteral(".png")));
    form->Button146->click();
  }
  form->Panel73->hide();
}

TEST_P(ScreenFit, TheClaimsPanelsShowTheirFieldsWhole) {
  if (!AtCounterScreen()) return;
  auto fits = [&](QWidget* panel, const char* state) {
    SCOPED_TRACE(state);
    panel->setGeometry(form->rect());
    panel->show();
    panel->raise();
    QApplication::processEvents();
    EXPECT_TRUE(CutTexts(panel).isEmpty()) << CutTexts(panel).join(QLatin1Char(10)).toStdString();
    if (const QByteArray dir = qgetenv("PHARMACY_SCREEN_SHOTS"); !dir.isEmpty())
      panel->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(state) + QStringLiteral(".png")));
  };
  form->Panel36->open();
  fits(form->Panel36, "insurance-panel");
  // The contract list runs from the top down to the buttons.
  ASSERT_TRUE(form->Panel36->DBGrid7->isVisible());
  EXPECT_GT(form->Panel36->DBGrid7->height(), form->Panel36->height() / 2);
  EXPECT_GT(form->Panel36->DBGrid7->geometry().bottom() + form->Panel36->Button37->height() * 3,
            form->Panel36->Button37->geometry().top());
  form->Panel36->Button37->click();
  form->Panel49->open();
  // A list shows every column without scrolling sideways.
  auto wholeWidth = [](QAbstractScrollArea* grid) {
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->objectName().toStdString();
  };
  form->Panel49->Button62->click();
  fits(form->Panel49, "coverage-register");
  wholeWidth(form->Panel49->DBGrid14);
  form->Panel49->Button59->click();
  fits(form->Panel49, "coverage-review");
  wholeWidth(form->Panel49->DBGrid20);
  form->Panel49->hide();
  form->Button26->click();
  ASSERT_TRUE(form->Panel22->isVisible());
  fits(form->Panel22, "sale-types");
}

// F4's list shows every column, the narrow till-status one too, whole and without
// scrolling sideways.
TEST_P(ScreenFit, TheArchiveListShowsEveryColumnWhole) {
  if (!AtCounterScreen()) return;
  // A prescription of the widest figures, paid in cash: 100 capsules of 125,000 rials, the
  // insured person's 30 % the payable (no technical fee), registered as F1 registers it
  // under another operator's work rows.
  constexpr qint64 kOwner = 99;
  db::InsertRow(conn(), "C",
                {{"OPRUID", kOwner}, {"OPRATO", "رضا کريمي"}, {"RADEF", 1}, {"COD1", drug}, {"NAME1", "AMOXICILLIN 500"},
                 {"FORM", "CAPSULE"}, {"DOZ", "500MG"}, {"NAMBER", "100"}, {"SALE", 125000}, {"SALTOT", 12500000},
                 {"SAHMSA", 8750000}, {"SAHMBE", 3750000}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", "دارو"},
                 {"ARTICL", "-"}});
  dispensing::header::RegistrationHeader h;
  h.operatorId = kOwner;
  h.operatorName = QStringLiteral("رضا کريمي");
  h.date = form->Edit12->text();
  h.time = QStringLiteral("10:15:30");
  h.saleType = st::kSocialSecurityOrdinary;
  h.feePayer = QStringLiteral("بيمه شده");
  h.insuredPercent = QStringLiteral("30");
  h.familyName = QStringLiteral("رضايي نژاد");
  h.pharmacyKind = QStringLiteral("عادي");
  h.paymentKind = QStringLiteral("$");
  const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
  ASSERT_TRUE(r.registered()) << r.message.toStdString();
  ASSERT_EQ(r.payable, 3750000);
  form->Button9->click();
  ASSERT_TRUE(form->Panel8->isVisible());
  QApplication::processEvents();
  QTableView* grid = form->Panel8->DBGrid3;
  EXPECT_TRUE(CutColumns(grid).isEmpty()) << CutColumns(grid).join(QLatin1Char(10)).toStdString();
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
  if (const QByteArray dir = qgetenv("PHARMACY_SCREEN_SHOTS"); !dir.isEmpty())
    form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("archive.png")));
}

TEST_P(ScreenFit, CaptionsEndWithTheirColonAndFieldsTakeTheFocusColour) {
  // A caption reads "نام بيمار:" as "فروش قبل:" does, never ":نام بيمار".
  for (const QLabel* l : form->findChildren<QLabel*>())
    EXPECT_FALSE(l->text().trimmed().startsWith(QLatin1Char(':'))) << l->text().toStdString();
  for (const QTableView* g : form->findChildren<QTableView*>())
    for (int c = 0; g->model() && c < g->model()->columnCount(); ++c)
      EXPECT_FALSE(g->model()->headerData(c, Qt::Horizontal).toString().trimmed().startsWith(QLatin1Char(':')));

  form->show();
  header();
  for (QWidget* w : {static_cast<QWidget*>(form->MaskEdit18), static_cast<QWidget*>(form->MaskEdit19),
                     static_cast<QWidget*>(form->ComboBox2), static_cast<QWidget*>(form->ComboBox4),
                     static_cast<QWidget*>(form->ComboBox7)}) {
    w->setFocus();
    QApplication::processEvents();
    QWidget* shown = qobject_cast<QComboBox*>(w) ? static_cast<QComboBox*>(w)->lineEdit() : w;
    EXPECT_EQ(shown->palette().color(QPalette::Base), common::kFocusColour) << w->objectName().toStdString();
    form->Edit9->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(shown->palette().color(QPalette::Base), common::kDocumentFieldColour) << w->objectName().toStdString();
  }

  // The count field is plain again after a line and after the back key.
  form->Edit2->setText(QStringLiteral("AMOX"));
  form->IdleTmTimer();
  form->MaskEdit3->setFocus();
  form->MaskEdit3->setText(QStringLiteral("2"));
  form->Edit2->setFocus();  // priced: the field takes the priced colours
  ASSERT_NE(form->MaskEdit3->palette().color(QPalette::Base), QColor(231, 238, 245));
  form->Button2Click();
  EXPECT_EQ(form->MaskEdit3->palette().color(QPalette::Base), QColor(231, 238, 245));
}

// The physician row reads as the dispenser types it: the council number right after
// "نظام پزشکي:", and the free prefix at the far end of the row, wide enough for its text.
TEST_P(ScreenFit, TheCouncilNumberFollowsItsCaptionAndThePrefixSitsAtTheRowsEnd) {
  form->show();
  QApplication::processEvents();
  QLabel* caption = nullptr;
  for (QLabel* l : form->Panel19->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("نظام پزشکي:")) caption = l;
  ASSERT_NE(caption, nullptr);
  const bool rtl = form->Panel19->isRightToLeft();
  // "after" in the reading direction: the next widget of the row.
  const auto along = [rtl](const QWidget* w) { return rtl ? -w->geometry().center().x() : w->geometry().center().x(); };
  const auto sameRow = [caption](const QWidget* w) {
    return w->isVisible() && w->geometry().top() < caption->geometry().bottom() &&
           w->geometry().bottom() > caption->geometry().top();
  };
  QWidget* next = nullptr;
  QWidget* last = nullptr;
  for (QWidget* w : form->Panel19->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == caption || !sameRow(w)) continue;
    if (along(w) > along(caption) && (!next || along(w) < along(next))) next = w;
    if (!last || along(w) > along(last)) last = w;
  }
  EXPECT_EQ(next, form->MaskEdit20) << (next ? next->objectName().toStdString() : "none");
  EXPECT_EQ(last, form->Edit241) << (last ? last->objectName().toStdString() : "none");

  header();  // the sale type opens the physician row
  form->Edit241->setFocus();
  for (QChar c : QStringLiteral("م-23456")) key(form->Edit241, 0, QString(c));
  EXPECT_EQ(form->Edit241->text(), QStringLiteral("م-23456"));
  const QFontMetrics fm(form->Edit241->font());
  EXPECT_GE(form->Edit241->width(), fm.horizontalAdvance(QStringLiteral("م-23456")) + 8);
  form->Edit241->clear();
}

INSTANTIATE_TEST_SUITE_P(Backends, ScreenFit, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
