#include "hospital/sheet/tform38.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QLocale>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "goods/core/stock_documents.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/drug_usage_panel.h"
#include "hospital/lists/coverage_panel.h"
#include "common/db_controls.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/archive/year_chart_panel.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/reports/reports_panel.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/totals_panel.h"
#include "platform/clock.h"

hospital::TForm38* Form38 = nullptr;

namespace hospital {

TForm38::TForm38(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  Form38 = this;
  setObjectName(QStringLiteral("Form38"));
  common::MarkDocumentWindow(this);  // hospital sheets
  // The line typed and not entered: F1 writes it as «ثبت » writes it, or stops at its
  // refusal.
  common::DeclareTypedLine(this, {[this] {
                                    return Panel3 && search && Panel3->isEnabled() && Panel3->isVisible() &&
                                           search->current().has_value() && !Panel3->MaskEdit3->text().trimmed().isEmpty();
                                  },
                                  [this] {
                                    const int told = common::MessagesShown();
                                    if (Panel3->Button4Click()) return true;
                                    if (common::MessagesShown() == told)
                                      common::ShowMessage(this,
                                                          common::kTypedLineIncompleteMessage.arg(QStringLiteral("تعداد")),
                                                          QStringLiteral("ادامه"), [this] { Panel3->MaskEdit3->setFocus(); });
                                    return false;
                                  }});
  // A tool window without title-bar buttons: the way out is its own F9.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(common::parts::BlankedCaption(QStringLiteral("***   نسخه پيچي بيمارستاني   ***"), 120));
  common::ApplyFormStyle(this, 9);

  Panel45 = common::parts::Frame(this, QStringLiteral("Panel45"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel45);
  auto* base = new QVBoxLayout(Panel45);
  base->setContentsMargins(4, 4, 4, 4);
  base->setSpacing(4);
  buildKindStrip(Panel45);
  buildStoredFields();
  buildTargetLists();
  Panel17 = new PatientStrip(this, Panel45);
  buildLineEntry(Panel45);
  buildLinesGrid(Panel45);
  Panel4 = new TotalsPanel(this, Panel45);
  buildLifecycle(Panel45);
  base->addWidget(Panel2);
  base->addWidget(Panel17);
  base->addWidget(Panel1);
  base->addWidget(DBGrid2, 1);
  base->addWidget(Panel4);
  base->addWidget(Panel5);
  buildOverlays();
  wireKinds();
  wireLineEntry();
  wireLifecycle();
  wireKeys();
  wireArchive();
  orderTabs();

  // No sheet yet: the screen starts as every sheet ends, line entry, the patient and the
  // totals waiting for a sheet's target.
  clearSheetFields();
  setMode(SheetMode::kIdle);

  resize(800, 560);
  common::ScaleFormToScreen(this);
  fitShownFields();
  common::parts::RunClock(this, Edit11);
  connect(Edit11, &QLineEdit::textChanged, this, [this](const QString& time) {
    if (Panel18) Panel18->clockTick(time);
  });
}

// The keyboard's road through the screen.  Leaving the count goes back to the entry field,
// so the count is the road's last stop: the sheet's boxes, the location, the register
// button and "ويرايش تعداد" (which has no key of its own) come after the search and its
// sale price, and every other field of the screen before the count.
void TForm38::orderTabs() {
  const QList<QWidget*> line{search->DBEdit344, Panel3->ComboBox1, Panel3->ComboBox12, Panel3->ComboBox13,
                             Panel3->CheckBox4,  Panel3->CheckBox5, ComboBox8,          Button4,
                             Panel4->Button116};
  for (qsizetype i = 1; i < line.size(); ++i) setTabOrder(line[i - 1], line[i]);
  // The last Tab stop before the entry field leads on to the count.
  QWidget* before = search->Edit7->previousInFocusChain();
  while (before && before != search->Edit7 && !(before->focusPolicy() & Qt::TabFocus)) before = before->previousInFocusChain();
  if (before && before != search->Edit7 && before != MaskEdit3) setTabOrder(before, MaskEdit3);
}

TForm38::~TForm38() {
  if (Form38 == this) Form38 = nullptr;
}

ScreenContext TForm38::context() {
  ScreenContext ctx;
  ctx.conn = conn_;
  ctx.operatorKey = [this] { return Edit8->text(); };
  ctx.operatorId = [] { return common::Session().userId; };
  ctx.sheetDate = [this] { return Edit12->text(); };
  ctx.today = [] { return common::Session().today; };
  ctx.progress = [this](int value) { progress(value); };
  ctx.abandonSheet = [this] { abandonSheet(); };
  ctx.focusWardButton = [this] { Button33->setFocus(); };
  ctx.showLines = [this] { showLines(); };
  return ctx;
}

void TForm38::buildOverlays() {
  Panel18 = new AdmissionPanel(context(), this);
  Panel22 = new SettingsPanel(context(), this);
  Panel61 = new QuantityPanel(this, this);
  Panel59 = new TemplatesPanel(this, this);
  Panel8 = new ArchivePanel(context(), this);
  Edit28 = Panel8->Edit28;  // the chart's year beside "Button19", kept at the sheet date's year
  Panel38 = new DrugUsagePanel(context(), this);
  Panel41 = new CoveragePanel(context(), this);
  Panel14 = new ReportsPanel(context(), Panel8, this);
  Panel15 = new YearChartPanel(context(), Panel8, this);
  Panel16 = new PrintOptionsPanel(this);
  CreateHospitalViewers(conn_);
  Panel18->closed = [this] { Button33->setFocus(); };
  Panel22->closed = [this] { Button33->setFocus(); };

  Panel30 = common::parts::Frame(this, QStringLiteral("Panel30"));
  Panel30->setAutoFillBackground(true);
  auto* cover = new QVBoxLayout(Panel30);
  ProgressBar1 = new QProgressBar(Panel30);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  cover->addStretch(1);
  cover->addWidget(ProgressBar1);
  cover->addStretch(1);
  Panel30->hide();

  for (QWidget* w : std::initializer_list<QWidget*>{Panel18, Panel22, Panel61, Panel59, Panel8, Panel38, Panel41})
    w->setAutoFillBackground(true);
  placeOverlays();
}

void TForm38::placeOverlays() {
  // The quantity edit and the templates lie over the sheet below the kind strip; their
  // areas place them within it.
  for (QWidget* w : std::initializer_list<QWidget*>{Panel18, Panel22, Panel8, Panel38, Panel41, Panel14, Panel15, Panel30})
    if (w) w->setGeometry(rect());
  // The print options lie just above the sheet's lifecycle buttons, whose keys stay in view.
  if (Panel16) {
    const QSize hint = Panel16->sizeHint();
    const int bottom = Panel5 && Panel5->isVisible() ? Panel5->mapTo(this, QPoint(0, 0)).y() : height();
    Panel16->setGeometry((width() - hint.width()) / 2, qMax(0, bottom - hint.height() - 4), hint.width(),
                         hint.height());
  }
  if (Panel30 && !Panel30->isHidden()) Panel30->raise();
}

void TForm38::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void TForm38::progress(int value) {
  if (value < 0) {
    Panel30->hide();
    return;
  }
  ProgressBar1->setValue(value);
  Panel30->show();
  Panel30->raise();
}

void TForm38::openFromMainWindow() {
  showMaximized();
  raise();
  activateWindow();
  // Opened again, the screen shows what it showed when first opened: an overlay left open
  // when it was last left (its cancel clicked under it, or hidden from outside) closes.
  closeOverlays();
  Button33->setFocus();
}

void TForm38::closeOverlays() {
  // The overlays F9 closes, each by its own button.
  static const char* const kClosedByF9[] = {"Panel46", "Panel14", "Panel42", "Panel44", "Panel43", "Panel41",
                                            "Panel38", "Panel18", "Panel15", "Panel16", "Panel8"};
  const auto openOnes = [this] {
    QStringList open;
    const ScreenState s = keyState();
    for (const char* p : kClosedByF9)
      if (s.isOpen(p)) open << QLatin1String(p);
    return open;
  };
  const auto asking = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w) && w->isVisible()) return true;
    return false;
  };
  for (QStringList open = openOnes(); !open.isEmpty() && !asking();) {
    // A picker over the archive (a list to choose a value from) goes first, as its Esc
    // takes it away: F9 leaves the archive only without one.
    if (open.contains(QLatin1String("Panel8")))
      for (QWidget* picker : {static_cast<QWidget*>(Panel8->DBGrid25), static_cast<QWidget*>(Panel8->DBGrid26)})
        picker->hide();
    pressKey(ScreenKey::kF9);
    const QStringList now = openOnes();
    if (now == open) break;  // F9 closes nothing more (a picker over the archive first)
    open = now;
  }
  if (asking()) return;
  // The barcode strip gives the goods search back, as its «بدون بارکد» does.
  if (!search->Panel54->isHidden()) common::ClickButton(search->Button93);
  if (!Panel59->isHidden()) Panel59->close();
  if (!Panel22->isHidden() && !asking())
    Panel22->settleLists([self = QPointer<TForm38>(this)] {
      if (self) self->Panel22->closeOnLeaving();
    });
}

void TForm38::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The sheet date is today's, as the main window shows it; before the login (or without
  // a main window) the system's short date.  Nothing else is reset: a sheet half entered
  // or an open overlay stays as it was left.
  dayTaken_ = common::Session().today;
  ScreenDate date = ScreenDateOf(dayTaken_);
  if (date.date.isEmpty())
    date = ScreenDateOfShortDate(QLocale::system().toString(platform::Today(), QLocale::ShortFormat));
  if (date.date.isEmpty()) date = ScreenDateOf(common::MiladiToShamsi(platform::Today()));
  setSheetDate(date);
  showOperator();
  showStockOption();
}

void TForm38::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  showOperator();
}

goods::WorkOwner TForm38::workOwner() const { return {common::Session().userId, Edit8->text()}; }

void TForm38::beginLines(const SheetInProgress& sheet) {
  sheet_ = sheet;
  setMode(SheetMode::kEntering);
  focusEntryField();
}

void TForm38::showOperator() {
  const QString name = common::Session().operatorName;
  if (Edit8->text() != name) Edit8->setText(name);
}

void TForm38::followMainWindowDate() {
  const QString today = common::Session().today;
  if (today.isEmpty() || today == dayTaken_) return;
  dayTaken_ = today;
  setSheetDate(ScreenDateOf(today));
}

void TForm38::setSheetDate(const ScreenDate& date) {
  Edit12->setText(date.date);
  Edit154->setText(date.digits);
  Edit28->setText(date.year);
}

}  // namespace hospital
