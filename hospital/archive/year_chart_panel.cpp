#include "hospital/archive/year_chart_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/core/year_chart.h"
#include "printing/month_chart.h"

namespace hospital {

namespace parts = common::parts;
using common::Named;

namespace {

const QString kChartCaption = QStringLiteral("***  نمودارنسخه پيچي بيمارستاني  ***");
const QString kArchiveCaption = QStringLiteral("***  جستجوي نسخه پيچي بيمارستاني  ***");
const QString kNoPrinter = QStringLiteral("چاپگري براي چاپ نمودار تعريف نشده است.");
const QString kPrinterRefused = QStringLiteral("چاپگر آماده نيست.");

}  // namespace

YearChartPanel::YearChartPanel(ScreenContext context, ArchivePanel* archive, QWidget* parent)
    : QFrame(parent), ctx_(std::move(context)), archive_(archive) {
  setObjectName(QStringLiteral("Panel15"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  DBChart1 = Named(new printing::MonthChart(this), "DBChart1");
  v->addWidget(DBChart1, 1);
  Edit71 = parts::Field(this, QStringLiteral("Edit71"), QColor(), common::FieldKind::Persian, QStringLiteral("عادي"));
  Button21 = parts::Button(this, QStringLiteral("Button21"), QStringLiteral("F2 چاپ نمودار"));
  Button20 = parts::Button(this, QStringLiteral("Button20"), QStringLiteral("F9 بازگشت"));
  auto* keys = new QHBoxLayout;
  keys->addWidget(new QLabel(QStringLiteral("انتخاب بر اساس - تا نسخه مرجوعي منظور نگردد"), this));
  keys->addWidget(Edit71);
  keys->addWidget(Button21);
  keys->addWidget(Button20);
  keys->addStretch(1);
  v->addLayout(keys);
  connect(Button21, &QPushButton::clicked, this, &YearChartPanel::Button21Click);
  connect(Button20, &QPushButton::clicked, this, &YearChartPanel::leave);
  hide();
}

// The twelve months of the year in the archive's "Edit28", of the sheets whose document
// type begins with "Edit71", from one grouped statement; nothing is kept between two
// drawings.  A year that is not four digits draws nothing and says so.
void YearChartPanel::draw() {
  const QString year = archive_->Edit28->text().trimmed();
  std::optional<YearMonths> months;
  if (ctx_.progress) ctx_.progress(0);
  const bool done = common::Guarded(this, [&] { months = SheetYearPayables(*ctx_.conn, year, Edit71->text()); });
  if (ctx_.progress) ctx_.progress(done ? 70 : -1);
  if (!done) return;
  if (!months) {
    if (ctx_.progress) ctx_.progress(-1);
    common::ShowMessage(this, kBadChartYear);
    return;
  }
  window()->setWindowTitle(parts::BlankedCaption(kChartCaption, 136));
  DBChart1->setChart(kChartTitle + year, *months);
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  if (ctx_.progress) ctx_.progress(100);
  Button20->setFocus();
  if (ctx_.progress) ctx_.progress(-1);
}

// "Button21" (F2): the chart on the default printer, landscape; the printer's orientation
// is put back afterwards.
void YearChartPanel::Button21Click() {
  if (QPrinterInfo::defaultPrinter().isNull()) {
    common::ShowMessage(this, kNoPrinter);
    return;
  }
  QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  if (!printer.isValid()) {
    common::ShowMessage(this, kNoPrinter);
    return;
  }
  if (!DBChart1->print(printer)) common::ShowMessage(this, kPrinterRefused);
}

// "Button20" (F9): the chart hidden, the archive's caption back.
void YearChartPanel::leave() {
  window()->setWindowTitle(parts::BlankedCaption(kArchiveCaption, 131));
  // The focus goes with the chart: a hidden key would pass it on to the next field of the
  // sheet behind the archive (the bed among them, which refuses it); "closed" places it.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  hide();
  if (closed) closed();
}

}  // namespace hospital
