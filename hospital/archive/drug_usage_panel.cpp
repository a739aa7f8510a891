#include "hospital/archive/drug_usage_panel.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "hospital/archive/core/drug_usage.h"

namespace hospital {

namespace {

namespace parts = common::parts;

const QColor kFilterColour(228, 241, 224);
const QColor kReturnColour(176, 19, 74);

}  // namespace

DrugUsagePanel::DrugUsagePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel38"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);

  // The filter fields, each under its label, right to left in the order Enter takes them.
  Panel39 = parts::Frame(this, QStringLiteral("Panel39"));
  auto* grid = new QGridLayout(Panel39);
  const struct {
    QLineEdit** field;
    const char* name;
    const char* label;
    common::FieldKind kind;
  } fields[] = {{&Edit94, "Edit94", "نام تجاري کالا", common::FieldKind::Plain},
                {&Edit93, "Edit93", "شکل کالا", common::FieldKind::Plain},
                {&Edit92, "Edit92", "دوزکالا", common::FieldKind::Plain},
                {&Edit90, "Edit90", "نام فارسي کالا", common::FieldKind::Persian},
                {&MaskEdit4, "MaskEdit4", "تاريخ ثبت نسخه", common::FieldKind::Plain},
                {&Edit91, "Edit91", "نام بخش", common::FieldKind::Persian}};
  int column = 0;
  for (const auto& f : fields) {
    *f.field = parts::Field(Panel39, QLatin1String(f.name), kFilterColour, f.kind);
    // The fields are reached by Enter and a click, never by Tab.
    (*f.field)->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(new QLabel(QString::fromUtf8(f.label), Panel39), 0, column);
    grid->addWidget(*f.field, 1, column);
    connect(*f.field, &QLineEdit::textChanged, this, [this] { reread(); });
    ++column;
  }
  layout->addWidget(Panel39);

  ADOQuery24 = new db::Dataset(ctx_.conn, this);
  ADOQuery24->setObjectName(QStringLiteral("ADOQuery24"));
  DBGrid18 = new common::DBGrid(this);
  DBGrid18->setObjectName(QStringLiteral("DBGrid18"));
  DBGrid18->verticalHeader()->hide();
  DBGrid18->setSelectionBehavior(QAbstractItemView::SelectRows);
  const struct {
    const char* field;
    const char* title;
    int chars;
  } columns[] = {{"NAME1", "نام تجاري کالا", 28}, {"FORM", "شکل کالا", 6}, {"DOZ", "دوز کالا", 5},
                 {"NAMBER", "تعداد", 9},          {"ANTGAL", "انتقال", 8},  {"N", "نام", 6},
                 {"NK", "نام خانوادگي", 12},      {"P", "شماره پرونده", 11}, {"NBKHSH", "نام بخش", 15},
                 {"R", "فايل", 6},                {"MARJOO", "نسخه", 7}};
  // A character of the designed widths is as wide as a Persian letter is on average, wider
  // than a Latin one: a return line's "مرجوعي" fits its seven.
  const int ch = fontMetrics().averageCharWidth() * 3 / 2;
  QVector<common::GridColumn> gridColumns;
  for (const auto& c : columns)
    gridColumns.push_back({QLatin1String(c.field), QString::fromUtf8(c.title), c.chars * ch + 8});
  // The location shows whole: the sub-pharmacies differ only by their last digit.  The form
  // and the dose are Latin texts as long as a whole word of their kind.
  for (common::GridColumn& c : gridColumns) {
    if (c.field == QLatin1String("ANTGAL"))
      c.width = std::max(c.width, fontMetrics().horizontalAdvance(QStringLiteral("داروخانه فرعي7")) + 16);
    if (c.field == QLatin1String("FORM"))
      c.width = std::max(c.width, fontMetrics().horizontalAdvance(QStringLiteral("SUSPENSION")) + 16);
    if (c.field == QLatin1String("DOZ"))
      c.width = std::max(c.width, fontMetrics().horizontalAdvance(QStringLiteral("250MG/5ML")) + 16);
  }
  DBGrid18->setDataSource(ADOQuery24, gridColumns);
  DBGrid18->setRowColour([](db::Dataset& d, int row) {
    return common::IsReturnSheet(d.valueAt(row, d.fieldIndex(QStringLiteral("MARJOO"))).toString()) ? kReturnColour
                                                                                                   : QColor();
  });
  layout->addWidget(DBGrid18, 1);

  auto* under = new QHBoxLayout;
  DBNavigator7 = common::NavigatorBar(this, "DBNavigator7", common::MoveButtons(this, QStringLiteral("DBNavigator7"), ADOQuery24));
  Button54 = parts::EnterButton(this, QStringLiteral("Button54"), QStringLiteral("F9 بازگشت"));
  under->addWidget(Button54);
  under->addStretch(1);
  under->addWidget(DBNavigator7);
  layout->addLayout(under);

  parts::ChainFilterFields({Edit94, Edit93, Edit92, Edit90, MaskEdit4, Edit91}, Edit94, Button54);
  connect(Button54, &QPushButton::clicked, this, [this] { leave(); });
  hide();
}

void DrugUsagePanel::reread() {
  if (isHidden()) return;
  const DrugUsageStatement s = DrugUsageLines(
      ctx_.conn->dialect(), {Edit94->text(), Edit93->text(), Edit92->text(), Edit90->text(), MaskEdit4->text(), Edit91->text()});
  if (!common::Guarded(this, [&] {
        ADOQuery24->setKeyTable(QStringLiteral("AA22"), QStringLiteral("PRIMAR"));
        parts::OpenList(ADOQuery24, s.sql, s.values);
      }))
    ADOQuery24->close();
}

void DrugUsagePanel::open() {
  show();
  raise();
  reread();
  Edit94->setFocus(Qt::OtherFocusReason);
}

void DrugUsagePanel::leave() {
  parts::ClearQuietly({Edit94, Edit93, Edit92, Edit90, MaskEdit4, Edit91});
  ADOQuery24->close();
  // The screen takes the keyboard before the panel hides: a focused control hidden with
  // it would hand the focus along the tab order to the sheet's fields.
  if (closed) closed();
  hide();
}

}  // namespace hospital
