/*
 * Runs the archive's report panel and its monthly sales chart. A report button takes a dataset,
 * request() adds the report code, the state of the option boxes, the user and the connection, and
 * present() passes the result to the viewer. The prescription list and the summaries borrow the
 * archive's own ADOQuery9, while the period and order reports open datasets of this panel and stop
 * when opening fails. Both panels start hidden, hold back keys from the archive while shown, and
 * emit closed() when left.
 */
#include "dispensing/archive_reports_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_reports.h"
#include "printing/month_chart.h"
#include "printing/report_viewer.h"
#include "common/screen_parts.h"

#include <QPrinter>

using namespace dispensing::archive;

namespace {

using common::Named;
using common::parts::Pair;

// The session is read afresh at each call, so a report carries the operator and day of the moment
// it is asked for. The values are filled by position: pharmacy, operator, date.
ReportStamp Stamp() {
  const common::SessionState& s = common::Session();
  return {s.pharmacyName, s.operatorName, s.today};
}

}  // namespace

ArchiveReportsPanel::ArchiveReportsPanel(db::Connection* conn, ArchivePanel* archive, QWidget* parent)
    : QFrame(parent), conn_(conn), archive_(archive) {
  setObjectName(QStringLiteral("Panel16"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  // Separate datasets keep one kind of report from replacing the rows of another: ADOQuery8 serves
  // the sales of a period, ADOQuery34 the two order reports and ADOQuery42 the order with
  // consumption. The two reports that share a dataset do replace each other's rows.
  ADOQuery8 = new db::Dataset(conn_, this);
  ADOQuery34 = new db::Dataset(conn_, this);
  ADOQuery42 = new db::Dataset(conn_, this);
  build();
  hide();
}

void ArchiveReportsPanel::build() {
  auto* v = new QVBoxLayout(this);
  // The prescription list.
  auto* list = Named(new QGroupBox(this), "Panel39");
  Button42 = Named(new QPushButton(QStringLiteral("F1 گزارش نسخه ها"), list), "Button42");
  RadioButton5 = Named(new QRadioButton(QStringLiteral("انگليسي")), "RadioButton5");
  RadioButton6 = Named(new QRadioButton(QStringLiteral("فارسي")), "RadioButton6");
  auto* lh = new QHBoxLayout(list);
  lh->addWidget(Button42);
  lh->addWidget(Pair(list, RadioButton5, RadioButton6));
  RadioButton5->setChecked(true);
  v->addWidget(list);

  // The sales of a period.
  auto* sales = Named(new QGroupBox(this), "Panel41");
  Button46 = Named(new QPushButton(QStringLiteral("F2 گزارش فروش"), sales), "Button46");
  Button45 = Named(new QPushButton(QStringLiteral("F3 گزارش فروش با امکان تفکيک"), sales), "Button45");
  MaskEdit46 = Named(new QLineEdit(sales), "MaskEdit46");
  MaskEdit47 = Named(new QLineEdit(sales), "MaskEdit47");
  for (QLineEdit* e : {MaskEdit46, MaskEdit47}) {
    e->setPlaceholderText(QStringLiteral("1403/01/01"));
    // Ten characters fit a date such as 1403/01/01. The length is the only limit set here; the
    // dates themselves are checked in periodReport when a report is asked for.
    e->setMaxLength(10);
    common::InstallField(e, common::FieldKind::Latin, common::kDocumentFieldColour);
  }
  common::OnEnter(MaskEdit46, [this] { MaskEdit47->setFocus(); });
  RadioButton9 = Named(new QRadioButton(QStringLiteral("انگليسي")), "RadioButton9");
  RadioButton10 = Named(new QRadioButton(QStringLiteral("فارسي")), "RadioButton10");
  CheckBox20 = Named(new QCheckBox(QStringLiteral("بارکد"), sales), "CheckBox20");
  auto* sg = new QGridLayout(sales);
  sg->addWidget(new QLabel(QStringLiteral("ازتاريخ:"), sales), 0, 0);
  sg->addWidget(MaskEdit46, 0, 1);
  sg->addWidget(new QLabel(QStringLiteral("تاتاريخ:"), sales), 0, 2);
  sg->addWidget(MaskEdit47, 0, 3);
  sg->addWidget(Button46, 1, 0, 1, 2);
  sg->addWidget(Button45, 1, 2, 1, 2);
  sg->addWidget(Pair(sales, RadioButton9, RadioButton10), 2, 0, 1, 2);
  RadioButton9->setChecked(true);
  sg->addWidget(CheckBox20, 2, 2);
  v->addWidget(sales);

  // Goods.
  auto* goods = Named(new QGroupBox(this), "Panel53");
  Button89 = Named(new QPushButton(QStringLiteral("F4 گزارش درخواست کالا از انبار"), goods), "Button89");
  Button90 = Named(new QPushButton(QStringLiteral("F5 گزارش سفارش خريد"), goods), "Button90");
  Button91 = Named(new QPushButton(QStringLiteral("F6 گزارش سفارش خريدبا اطلاعات آخرين خريدومقدار مصرف تا امروز"), goods),
                   "Button91");
  Button91->hide();  // F6 is its way
  RadioButton13 = Named(new QRadioButton(QStringLiteral("دارو ")), "RadioButton13");
  RadioButton14 = Named(new QRadioButton(QStringLiteral("آرايشي وتجهيزات")), "RadioButton14");
  auto* gg = new QGridLayout(goods);
  gg->addWidget(Button89, 0, 0);
  gg->addWidget(Button90, 0, 1);
  gg->addWidget(Pair(goods, RadioButton13, RadioButton14), 1, 0, 1, 2);
  RadioButton13->setChecked(true);
  v->addWidget(goods);

  // Summary reports of the listed prescriptions.
  Button117 = Named(new QPushButton(QStringLiteral("گزارش خلاصه نسخه ها"), this), "Button117");
  Button118 = Named(new QPushButton(QStringLiteral("گزارش نسخ ترکيبي"), this), "Button118");
  Button119 = Named(new QPushButton(QStringLiteral("گزارش کالادرنسخه"), this), "Button119");
  auto* summary = new QHBoxLayout;
  for (QPushButton* b : {Button117, Button118, Button119}) summary->addWidget(b);
  v->addLayout(summary);
  Button43 = Named(new QPushButton(QStringLiteral("F9 بازگشت"), this), "Button43");
  v->addWidget(Button43);
  // Never shown to the operator: present() writes the code of the latest report into it.
  Edit193 = Named(new QLineEdit(this), "Edit193");
  Edit193->hide();

  connect(Button42, &QPushButton::clicked, this, &ArchiveReportsPanel::Button42Click);
  connect(Button45, &QPushButton::clicked, this, &ArchiveReportsPanel::Button45Click);
  connect(Button46, &QPushButton::clicked, this, &ArchiveReportsPanel::Button46Click);
  connect(Button89, &QPushButton::clicked, this, &ArchiveReportsPanel::Button89Click);
  connect(Button90, &QPushButton::clicked, this, &ArchiveReportsPanel::Button90Click);
  connect(Button91, &QPushButton::clicked, this, &ArchiveReportsPanel::Button91Click);
  // The three summaries differ only in the report code; the data is the same.
  connect(Button117, &QPushButton::clicked, this, [this] { summaryReport(QStringLiteral("AA")); });
  connect(Button118, &QPushButton::clicked, this, [this] { summaryReport(QStringLiteral("AAB")); });
  connect(Button119, &QPushButton::clicked, this, [this] { summaryReport(QStringLiteral("AAF")); });
  // Leaving only hides the panel, so the dates and ticked boxes are still there at the next
  // open(). The signal comes after hide(), so a receiver finds the panel already hidden.
  connect(Button43, &QPushButton::clicked, this, [this] {
    hide();
    emit closed();
  });
}

// raise() is needed because the panel shares its parent with other widgets that may lie above it.
void ArchiveReportsPanel::open() {
  show();
  raise();
  Button42->setFocus();
}

bool ArchiveReportsPanel::pressKey(int key) {
  // False tells the caller the key was not taken. isHidden() looks at the panel's own state, so it
  // stays false when merely a parent is not visible.
  if (isHidden()) return false;
  switch (key) {
    case Qt::Key_F1: common::ClickButton(Button42); break;
    case Qt::Key_F3: common::ClickButton(Button45); break;
    case Qt::Key_F5: common::ClickButton(Button90); break;
    // Button91 is hidden, so the handler is called directly instead of through a click.
    case Qt::Key_F6: Button91Click(); break;
    case Qt::Key_F9: common::ClickButton(Button43); break;
    default: break;
  }
  return true;  // the archive beneath takes no keys while the panel is shown
}

// Builds the part common to the reports; the callers add their datasets and header values
// afterwards.
printing::ReportRequest ArchiveReportsPanel::request(const QString& code) const {
  printing::ReportRequest r;
  r.code(QStringLiteral("Form29.Edit193"), code);
  // The list type is spelled out because radio buttons and a check box have no common type the
  // loop could deduce. Option keys come from the object names, so RadioButton5 is passed as
  // "Form29.RadioButton5"; renaming a widget in build() changes the key the report receives.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RadioButton5, RadioButton6, RadioButton9,
                                                                    RadioButton10, RadioButton13, RadioButton14,
                                                                    CheckBox20})
    r.option(QStringLiteral("Form29.") + b->objectName(), b->isChecked());
  // An unset callback counts as the panel not being shown.
  r.shown(QStringLiteral("Form1.Panel3"), servicePanelShown && servicePanelShown());
  r.owner(common::Session().userId);
  r.connection(conn_);
  return r;
}

// The code is recorded even when no viewer is set; in that case nothing else happens.
void ArchiveReportsPanel::present(const printing::ReportRequest& r) {
  Edit193->setText(r.codeOf(QStringLiteral("Form29.Edit193")));
  if (viewer) viewer->showReport(r);
}

void ArchiveReportsPanel::Button42Click() {
  // With DBEdit75 empty the button does nothing and gives no message.
  if (archive_->DBEdit75->text().isEmpty()) return;
  // Edit15 only decides whether the heading names a sale type. The name itself is taken from the
  // dataset, not from what was typed, and stays empty when the box is blank.
  const QString saleType =
      archive_->Edit15->text().trimmed().isEmpty() ? QString() : archive_->ADOQuery9->text(QStringLiteral("NOEFRO"));
  printing::ReportRequest r = request(QStringLiteral("A"));
  // The dataset belongs to the archive and is passed as it stands, without being reopened, so the
  // report follows what the archive has loaded.
  r.data(QStringLiteral("Form29.ADOQuery9"), archive_->ADOQuery9)
      .header(QStringLiteral("CPRIN2"),
              PrescriptionListHeader(Stamp(), archive_->ComboBox10->currentText(), saleType));
  present(r);
}

void ArchiveReportsPanel::Button45Click() { periodReport(QStringLiteral("B")); }
void ArchiveReportsPanel::Button46Click() { periodReport(QStringLiteral("H")); }

// Serves both period buttons, which run the same query and differ only in the report code: "B" for
// Button45, "H" for Button46.
void ArchiveReportsPanel::periodReport(const QString& code) {
  const ReportPeriod period = CheckReportPeriod(MaskEdit46->text(), MaskEdit47->text());
  if (!period.ok()) {
    // The callback brings the operator back to the first date with its text selected, ready to be
    // overtyped, whichever of the two dates was refused.
    common::ShowMessage(this, period.error, QStringLiteral("اصلاح"), [this] {
      MaskEdit46->setFocus();
      MaskEdit46->selectAll();
    });
    return;
  }
  const bool opened = common::Guarded(this, [&] {
    ADOQuery8->setSql(PeriodSalesSql());
    // The bounds come from the checked period, not from the boxes, so the query and the heading
    // below use the same dates.
    ADOQuery8->bind(QStringLiteral(":from"), period.from);
    ADOQuery8->bind(QStringLiteral(":to"), period.to);
    ADOQuery8->open();
  });
  // Without this return, a dataset that failed to open would be handed to the viewer.
  if (!opened) return;
  printing::ReportRequest r = request(code);
  r.data(QStringLiteral("Form29.ADOQuery8"), ADOQuery8).header(QStringLiteral("CPRIN3"), PeriodHeader(Stamp(), period));
  present(r);
}

void ArchiveReportsPanel::Button89Click() { ordersReport(QStringLiteral("P")); }
void ArchiveReportsPanel::Button90Click() { ordersReport(QStringLiteral("Q")); }

void ArchiveReportsPanel::ordersReport(const QString& code) {
  const bool opened = common::Guarded(this, [&] {
    ADOQuery34->setSql(OrderHeaderSql());
    // The heading values travel inside the query as parameters here, instead of through header()
    // as in the other reports with a heading. Each key is lower-cased behind a colon, so a key
    // "NBE" would be bound as ":nbe"; the placeholders in OrderHeaderSql have to agree with that.
    const QVariantMap values = OrderHeader(Stamp());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      ADOQuery34->bind(QLatin1Char(':') + it.key().toLower(), it.value());
    ADOQuery34->open();
  });
  if (!opened) return;
  printing::ReportRequest r = request(code);
  r.data(QStringLiteral("Form29.ADOQuery34"), ADOQuery34);
  present(r);
}

void ArchiveReportsPanel::Button91Click() {
  const bool opened = common::Guarded(this, [&] {
    const QString sql = CounterOrderWithConsumptionSql();
    ADOQuery42->setSql(sql);
    // The values are worked out from the statement's own text and today's date, so the same sql
    // must go to both calls. Their keys are bound as they come, without the colon and lower-casing
    // ordersReport adds.
    const QVariantMap values = OrderWithConsumptionValues(sql, common::Session().today);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ADOQuery42->bind(it.key(), it.value());
    ADOQuery42->open();
  });
  if (!opened) return;
  // An empty result ends in a message instead of an empty report. The period and order reports
  // make no such check and go to the viewer even without rows.
  if (ADOQuery42->isEmpty()) {
    common::ShowMessage(this, QStringLiteral("کالايي کمتر از حداقل موجودي نيست."));
    return;
  }
  printing::ReportRequest r = request(QStringLiteral("Y"));
  r.data(QStringLiteral("Form29.ADOQuery42"), ADOQuery42)
      .header(QStringLiteral("APRIN12"), OrderHeader(Stamp()));
  present(r);
}

// Shares the empty DBEdit75 check and the borrowed dataset with Button42Click, but sends no
// heading values.
void ArchiveReportsPanel::summaryReport(const QString& code) {
  if (archive_->DBEdit75->text().isEmpty()) return;
  printing::ReportRequest r = request(code);
  r.data(QStringLiteral("Form29.ADOQuery9"), archive_->ADOQuery9);
  present(r);
}

// Builds the chart and its two buttons and stays hidden; Button19Click fills and shows it. The
// stretch of 1 gives the chart the spare height above the buttons.
SalesChartPanel::SalesChartPanel(db::Connection* conn, ArchivePanel* archive, QWidget* parent)
    : QFrame(parent), conn_(conn), archive_(archive) {
  setObjectName(QStringLiteral("Panel15"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  DBChart1 = Named(new printing::MonthChart(this), "DBChart1");
  v->addWidget(DBChart1, 1);
  Button21 = Named(new QPushButton(QStringLiteral("F2 چاپ نمودار"), this), "Button21");
  Button20 = Named(new QPushButton(QStringLiteral("F9 بازگشت"), this), "Button20");
  auto* keys = new QHBoxLayout;
  keys->addWidget(Button21);
  keys->addWidget(Button20);
  keys->addStretch(1);
  v->addLayout(keys);
  connect(Button21, &QPushButton::clicked, this, &SalesChartPanel::Button21Click);
  connect(Button20, &QPushButton::clicked, this, [this] {
    hide();
    emit closed();
  });
  hide();
}

void SalesChartPanel::Button19Click() {
  // Declared outside the guarded call so the result outlives it. Two failures are told apart:
  // Guarded returning false means the reading failed, while an empty value after a successful call
  // means the year typed in the archive's Edit28 was not usable. Neither changes the chart or
  // shows the panel.
  std::optional<YearMonths> months;
  if (!common::Guarded(this, [&] { months = YearSales(*conn_, archive_->Edit28->text()); })) return;
  if (!months) {
    common::ShowMessage(this, kBadChartYear);
    return;
  }
  DBChart1->setChart(QStringLiteral("نمودارمبلغ ماهيانه از نسخه هاي سرپايي ") + archive_->Edit28->text().trimmed(),
                     *months);
  // The panel covers its whole parent. The size is taken anew at each opening, because the parent
  // may have been resized since the last one.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  // Focus goes to the return button, not the print button, so a stray key press does not start a
  // printout.
  Button20->setFocus();
}

void SalesChartPanel::Button21Click() {
  // A default-constructed printer is used and no dialog is opened here, so the print goes out with
  // the default settings. A false result from print() is reported to the operator.
  QPrinter printer;
  if (!DBChart1->print(printer)) common::ShowMessage(this, QStringLiteral("چاپگر آماده نيست."));
}

bool SalesChartPanel::pressKey(int key) {
  // As in the report panel, a hidden chart leaves the key to the caller.
  if (isHidden()) return false;
  if (key == Qt::Key_F9) common::ClickButton(Button20);
  return true;  // the archive beneath takes no keys while the chart is shown
}
