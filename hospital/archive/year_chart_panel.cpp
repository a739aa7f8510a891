#include "hospital/archive/year_chart_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/archive/archive_panel.h"
#include "printing/month_chart.h"

namespace hospital {

namespace parts = common::parts;
using common::Named;

YearChartPanel::YearChartPanel(ScreenContext context, ArchivePanel* archive, QWidget* parent)
    : QFrame(parent), ctx_(std::move(context)), archive_(archive) {
  setObjectName(QStringLiteral("Panel15"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  auto* v = new QVBoxLayout(this);
  DBChart1 = Named(new printing::MonthChart(this), "DBChart1");
  v->addWidget(DBChart1, 1);
  Edit71 = Named(new QLineEdit(QStringLiteral("عادي"), this), "Edit71");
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

void YearChartPanel::draw() {
  // TODO(chart): the year's months.
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  Button20->setFocus();
}

void YearChartPanel::Button21Click() {}

void YearChartPanel::leave() {
  hide();
  if (closed) closed();
}

}  // namespace hospital
