// The reports panel over the reception (F8): the period, the eight selections that load the
// day list (or the pharmacy's cost list), the sixteen report choices and "گزارش", which
// runs the checked choice's selection and hands its rows with the print header to the
// report viewer.
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/printing_windows.h"
#include "printing/report_viewer.h"

namespace clinic {

using parts::Button;
using parts::Field;

namespace {

// The selection buttons, each with the report choice that lies at its left edge (none for
// the two whose choices carry captions of their own).
struct SelectionButton {
  QPushButton* TForm97::*member;
  const char* name;
  const char* caption;
  ReportSelection selection;
  const char* radio;  // the choice at its edge, or nullptr
};
const SelectionButton kSelectionButtons[] = {
    {&TForm97::Button2, "Button2", "گزارش براساس نام پزشك وتاريخ", ReportSelection::kByPhysician, "RadioButton3"},
    {&TForm97::Button4, "Button4", "گزارش براساس شماره ونام بيمار وتاريخ", ReportSelection::kByPatient, "RadioButton2"},
    {&TForm97::Button5, "Button5", "گزارش تعداد ويزيت عمومي ومتخصص", ReportSelection::kVisitCounts, nullptr},
    {&TForm97::Button6, "Button6", "گزارش مبالغ دريافتي براساس تاريخ", ReportSelection::kReceived, "RadioButton5"},
    {&TForm97::Button11, "Button11", "گزارش ويزيت  پزشکان ", ReportSelection::kPhysicians, nullptr},
    {&TForm97::Button32, "Button32", "گزارش ويزيت   پزشک", ReportSelection::kOnePhysician, "RadioButton6"},
    {&TForm97::Button38, "Button38", "هزينه پذيرش", ReportSelection::kAdmissionCosts, "RadioButton15"},
    {&TForm97::Button39, "Button39", "هزينه داروخانه", ReportSelection::kPharmacyCosts, "RadioButton16"},
};

const QColor kPanelColour(0, 0, 128);  // navy

void uncheck(QRadioButton* b) {
  QButtonGroup* group = b->group();
  if (group) group->setExclusive(false);
  b->setChecked(false);
  if (group) group->setExclusive(true);
}

}  // namespace

void TForm97::buildReportsPanel() {
  Panel6 = parts::Panel(main_, "Panel6");
  Panel6->hide();
  QPalette pal = Panel6->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  pal.setColor(QPalette::WindowText, Qt::white);
  Panel6->setPalette(pal);

  auto* v = new QVBoxLayout(Panel6);
  v->setContentsMargins(10, 10, 10, 10);
  v->setSpacing(6);

  auto* dates = new QHBoxLayout;
  MaskEdit2 = Field(Panel6, "MaskEdit2", 10);
  MaskEdit1 = Field(Panel6, "MaskEdit1", 10);
  for (QLineEdit* e : {MaskEdit2, MaskEdit1}) {
    common::ApplyEditMask(e, QStringLiteral("9999/99/99;1;-"));
    e->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 20);
  }
  dates->addWidget(new QLabel(QStringLiteral("ازتاريخ:"), Panel6));
  dates->addWidget(MaskEdit2);
  dates->addSpacing(16);
  dates->addWidget(new QLabel(QStringLiteral("تاتاريخ:"), Panel6));
  dates->addWidget(MaskEdit1);
  dates->addStretch(1);
  v->addLayout(dates);

  auto* group = new QButtonGroup(Panel6);
  group->setExclusive(true);
  auto choice = [&](const QString& name, const QString& caption) {
    auto* r = new QRadioButton(caption, Panel6);
    r->setObjectName(name);
    group->addButton(r);
    reportChoices_.insert(name, r);
    return r;
  };

  auto* body = new QHBoxLayout;
  auto* selections = new QGridLayout;
  selections->setHorizontalSpacing(2);
  int row = 0;
  for (const SelectionButton& s : kSelectionButtons) {
    QPushButton* b = Button(Panel6, s.name, QString::fromUtf8(s.caption));
    this->*s.member = b;
    selections->addWidget(b, row, 0);
    if (s.radio) selections->addWidget(choice(QLatin1String(s.radio), QString()), row, 1);
    const ReportSelection which = s.selection;
    connect(b, &QPushButton::clicked, this, [this, which] { runSelection(which); });
    ++row;
  }
  body->addLayout(selections);
  body->addSpacing(16);

  // The choices with captions, in the viewer's order.
  auto* captioned = new QGridLayout;
  int at = 0;
  for (const ReportChoice& c : ReportChoices()) {
    if (c.caption.isEmpty()) continue;
    captioned->addWidget(choice(c.radio, c.caption), at % 5, at / 5);
    ++at;
  }
  body->addLayout(captioned);
  body->addStretch(1);
  v->addLayout(body);

  auto* bottom = new QHBoxLayout;
  Button10 = Button(Panel6, "Button10", QStringLiteral("گزارش"));
  Button8 = Button(Panel6, "Button8", QStringLiteral("F9 بازگشت"));
  bottom->addWidget(Button10);
  bottom->addStretch(1);
  bottom->addWidget(Button8);
  v->addLayout(bottom);

  for (QLineEdit* e : {MaskEdit2, MaskEdit1}) common::InstallField(e, common::FieldKind::Latin);
  common::OnEnter(MaskEdit2, [this] {
    MaskEdit1->setText(MaskEdit2->text());
    MaskEdit1->setFocus(Qt::OtherFocusReason);
  }, [] { return true; });

  ADOQuery7 = new db::Dataset(conn_, this);
  ADOQuery7->setObjectName(QStringLiteral("ADOQuery7"));
  ADOQuery27 = new db::Dataset(conn_, this);
  ADOQuery27->setObjectName(QStringLiteral("ADOQuery27"));

  // The panel goes when the focus leaves it for another place of this window (a click on
  // the day list); a message or the report viewer over the window leaves it open.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!Panel6->isVisible() || !old || !Panel6->isAncestorOf(old)) return;
    if (!now || now->window() != this || Panel6->isAncestorOf(now)) return;
    Panel6->hide();
  });
  connect(Button7, &QPushButton::clicked, this, [this] { openReportsPanel(); });
  connect(Button10, &QPushButton::clicked, this, [this] { printReport(); });
  connect(Button8, &QPushButton::clicked, this, [this] {
    Panel6->hide();
    Edit1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm97::openReportsPanel() {
  // The work groups and the fee rows belong to the admission at hand, not to the reports.
  DBGrid6->hide();
  Panel8->hide();
  MaskEdit2->setText(Edit2->text());
  MaskEdit1->setText(Edit2->text());
  Panel6->show();
  placeReportsPanel();
  MaskEdit2->setFocus(Qt::OtherFocusReason);
  MaskEdit2->selectAll();
}

void TForm97::placeReportsPanel() {
  if (!Panel6 || !Panel6->isVisible()) return;
  const QRect room = main_->rect();
  const QSize want = Panel6->sizeHint().boundedTo(room.size());
  Panel6->setGeometry(QRect(QPoint((room.width() - want.width()) / 2, Panel4->parentWidget()->y()), want).intersected(room));
  Panel6->raise();
}

void TForm97::sayThenFocus(const QString& sentence, QWidget* focusAfter) {
  QPointer<QWidget> to(focusAfter);
  common::ShowMessage(this, sentence, QStringLiteral("ادامه"), [to] {
    if (to) to->setFocus(Qt::OtherFocusReason);
  });
}

// Loads a selection of the period: the admissions into the day list, which counts them,
// and into the dataset the layouts read; the pharmacy's cost list into its own dataset
// only.  Dates that are not two real days, the first not after the last, are refused with
// the focus on the date at fault.
bool TForm97::runSelection(ReportSelection selection) {
  const LetterRange period = CheckReportPeriod(MaskEdit2->text(), MaskEdit1->text());
  if (!period.ok()) {
    sayThenFocus(period.message, period.field == 1 ? MaskEdit1 : MaskEdit2);
    return false;
  }
  if (!conn_) return false;
  ReportFilter f;
  f.from = period.from;
  f.to = period.to;
  f.physicianFirst = Edit13->text();
  f.physicianLast = Edit23->text();
  f.insurer = Edit28->text();
  f.patientFirst = Edit6->text();
  f.patientLast = Edit7->text();
  f.booklet = Edit5->text();
  db::Dataset* target = selection == ReportSelection::kPharmacyCosts ? ADOQuery27 : ADOQuery7;
  std::vector<Admission> rows;
  const bool done = common::Guarded(this, [&] {
    const ReportStatement st = SelectionStatement(selection, f);
    target->close();
    target->setSql(st.sql);
    for (const auto& [name, value] : st.values) target->bind(name, value);
    target->setKeyTable(st.table, st.key);
    target->open();
    if (selection != ReportSelection::kPharmacyCosts) rows = SelectedAdmissions(*conn_, selection, f);
  });
  if (!done) return false;
  if (selection != ReportSelection::kPharmacyCosts) showDay(std::move(rows), true);
  return true;
}

// "گزارش": the checked choice's selection, then the viewer with its layout, the rows and
// the header of this request; the choice is used up whether the report opened or not.
void TForm97::printReport() {
  const ReportChoice* chosen = nullptr;
  for (const ReportChoice& c : ReportChoices())
    if (reportChoices_.value(c.radio)->isChecked()) {
      chosen = &c;
      break;
    }
  if (!chosen) return;
  if (!runSelection(chosen->selection)) return;
  printing::ReportRequest req;
  req.option(QStringLiteral("Form97.") + chosen->radio)
      .data(QStringLiteral("Form97.ADOQuery7"), ADOQuery7)
      .data(QStringLiteral("Form97.ADOQuery27"), ADOQuery27)
      .header(QStringLiteral("PPRIN1"),
              ReceptionReportHeader(common::Session().pharmacyName, common::Session().today,
                                    common::MaskedText(MaskEdit2), common::MaskedText(MaskEdit1), Edit12->text()))
      .connection(conn_);
  printing::ReportViewer* viewer = reportViewer_ ? reportViewer_ : static_cast<printing::ReportViewer*>(Form70);
  QString error;
  if (viewer) {
    const printing::ReportShowResult r = viewer->showReport(req);
    if (!r) error = r.error;
  }
  uncheck(reportChoices_.value(chosen->radio));
  if (!error.isEmpty()) sayThenFocus(QStringLiteral("گزارش باز نشد: %1").arg(error), Button10);
}

}  // namespace clinic
