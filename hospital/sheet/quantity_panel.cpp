// The quantity edit of a sheet line: the operator's lines by name, the chosen line's count
// and the new one, which line entry writes over the line.
#include "hospital/sheet/quantity_panel.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

}  // namespace

QuantityPanel::QuantityPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel61"));
  setFrameShape(QFrame::Box);
  ADOQuery3 = new db::Dataset(screen_->connection(), this);
  DBGrid28 = new common::DBGrid(this);
  DBGrid28->setObjectName(QStringLiteral("DBGrid28"));
  DBGrid28->setDataSource(ADOQuery3, {{QStringLiteral("NAME1"), QStringLiteral("نام کالا")}});
  DBGrid28->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid28->setSelectionMode(QAbstractItemView::SingleSelection);
  // A name is read whole: the column takes the grid's width, and a name longer than that
  // wraps onto more lines of its row.
  DBGrid28->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  DBGrid28->setWordWrap(true);
  DBGrid28->setTextElideMode(Qt::ElideNone);
  DBEdit355 = parts::ReadOnly(this, QStringLiteral("DBEdit355"), QString(), false, common::FieldKind::Latin);
  Edit286 = parts::TextField(this, QStringLiteral("Edit286"));
  Edit286->setLayoutDirection(Qt::LeftToRight);
  common::InstallField(Edit286, common::FieldKind::Latin);
  for (QLineEdit* e : {DBEdit355, Edit286})
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")) + 16);
  Button113 = parts::Button(this, QStringLiteral("Button113"), QStringLiteral("ثبت ويرايش"));
  Button114 = parts::Button(this, QStringLiteral("Button114"), QStringLiteral("انصراف"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->addWidget(DBGrid28, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(parts::Label(this, QStringLiteral("تعدادثبت شده:")));
  row->addWidget(DBEdit355);
  row->addWidget(parts::Label(this, QStringLiteral("تعدادجديد:")));
  row->addWidget(Edit286);
  row->addStretch(1);
  row->addWidget(Button113);
  row->addWidget(Button114);
  column->addLayout(row);

  // The chosen line's count follows the grid.
  connect(ADOQuery3, &db::Dataset::currentChanged, this,
          [this] { DBEdit355->setText(ADOQuery3->recNo() >= 0 ? ADOQuery3->text(QStringLiteral("NAMBER")) : QString()); });
  common::OnEnter(DBGrid28, [this] { Edit286->setFocus(); }, [this] { return ADOQuery3->recNo() >= 0; });
  connect(DBGrid28, &QAbstractItemView::doubleClicked, this, [this] { Edit286->setFocus(); });
  common::OnEnter(Edit286, [this] { Button113->click(); });
  connect(Button113, &QPushButton::clicked, this, [this] { Button113Click(); });
  connect(Button114, &QPushButton::clicked, this, [this] {
    close();
    screen_->focusEntryField();
  });
  // Over the sheet, below the kind and patient strips, as the window's size changes.
  new parts::EventHook(screen_, [this](QEvent* e) {
    if (e->type() == QEvent::Resize && !isHidden()) place();
    return false;
  });
  hide();
}

void QuantityPanel::place() {
  // From the top of line entry to the foot of the lines grid, centred across the window.
  const QPoint top = screen_->Panel1->mapTo(screen_, QPoint(0, 0));
  const QPoint foot = screen_->DBGrid2->mapTo(screen_, QPoint(0, screen_->DBGrid2->height()));
  const int height = std::max(foot.y() - top.y(), sizeHint().height());
  const int width = std::min(screen_->width() - 8, std::max(sizeHint().width(), screen_->width() / 2));
  QRect r((screen_->width() - width) / 2, top.y(), width, height);
  if (r.bottom() > screen_->height() - 1) r.moveBottom(screen_->height() - 1);
  if (r.top() < 0) r.moveTop(0);
  setGeometry(r.intersected(screen_->rect()));
}

void QuantityPanel::showEvent(QShowEvent* e) {
  QFrame::showEvent(e);
  place();
}

void QuantityPanel::open() {
  if (!screen_->takesLines()) return;
  const bool read = common::Guarded(screen_, [this] {
    ADOQuery3->close();
    ADOQuery3->setSql(QStringLiteral("SELECT \"primar\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\" FROM \"AA\" "
                                     "WHERE \"OPRUID\" = :owner ORDER BY \"RADEF\""));
    ADOQuery3->bind(QStringLiteral(":owner"), common::Session().userId);
    ADOQuery3->setKeyTable(QStringLiteral("AA"), QStringLiteral("primar"));
    ADOQuery3->open();
  });
  if (!read || ADOQuery3->isEmpty()) {
    ADOQuery3->close();
    return;
  }
  ADOQuery3->first();
  Edit286->clear();
  // As wide as the longest name asks, within the window; the rows as high as their names.
  int widest = 0;
  for (int row = 0; row < ADOQuery3->fetchedCount(); ++row)
    widest = std::max(widest, DBGrid28->fontMetrics().horizontalAdvance(
                                  ADOQuery3->valueAt(row, ADOQuery3->fieldIndex(QStringLiteral("NAME1"))).toString()));
  DBGrid28->setMinimumWidth(std::min(widest + 48, screen_->width() - 40));
  show();
  raise();
  DBGrid28->resizeRowsToContents();
  DBGrid28->setFocus();
}

void QuantityPanel::close() {
  hide();
  ADOQuery3->close();
  Edit286->clear();
  DBEdit355->clear();
}

std::optional<qint64> QuantityPanel::chosenLine() const {
  if (isHidden() || !ADOQuery3->isOpen() || ADOQuery3->recNo() < 0) return std::nullopt;
  return ADOQuery3->value(QStringLiteral("primar")).toLongLong();
}

void QuantityPanel::Button113Click() {
  const QString count = Edit286->text().trimmed();
  if (count.isEmpty() || !chosenLine()) return;
  // The chosen line's goods item made current by its code, the new count in the count
  // field, and the count's Enter rule: line entry rewrites the chosen line while this
  // panel is open.
  const qint64 cod1 = ADOQuery3->value(QStringLiteral("COD1")).toLongLong();
  if (!common::Guarded(screen_, [&] { screen_->search->showCode(cod1); })) return;
  screen_->MaskEdit3->setFocus();
  screen_->MaskEdit3->setText(count);
  screen_->Panel3->countEntered();
}

}  // namespace hospital
