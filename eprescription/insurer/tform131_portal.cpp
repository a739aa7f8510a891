// The health insurer's window: «متن», which logs the prescription's one-line summary,
// and the portal panel, which hands the prescription to the social-security insurer's
// web-prescription portal and marks the lines against what went there.
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

void TForm131::buildPortalPanel() {
  // The physician's phone and licence under the header, as the fetch gives them.
  Label70 = new QLabel(Panel1);
  Label70->setObjectName(QStringLiteral("Label70"));
  if (auto* header = qobject_cast<QGridLayout*>(Panel1->layout()))
    header->addWidget(Label70, header->rowCount(), 0, 1, header->columnCount());

  Button92 = new QPushButton(QStringLiteral("متن"), Panel9);
  Button92->setObjectName(QStringLiteral("Button92"));
  Button92->setAutoDefault(true);

  // The portal panel, on the line panel under the line's boxes.
  Panel2 = new QFrame(Panel9);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* h = new QHBoxLayout(Panel2);
  h->setContentsMargins(0, 0, 0, 0);
  ComboBox17 = new QComboBox(Panel2);
  ComboBox17->setObjectName(QStringLiteral("ComboBox17"));
  ComboBox17->addItems(PrescriptionTypes());
  ComboBox17->setCurrentIndex(-1);
  ComboBox17->setMinimumContentsLength(PrescriptionTypes().value(3).size());
  Edit1 = new QLineEdit(Panel2);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  common::InstallField(Edit1, common::FieldKind::Latin);
  Edit1->setMaxLength(20);
  Edit1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("09999999999")) + 16);
  Button2 = new QPushButton(QStringLiteral("F1 انتقال به سايت تامين اجتماعي"), Panel2);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setAutoDefault(true);
  h->addWidget(new QLabel(QStringLiteral("نام بيمه"), Panel2));
  h->addWidget(ComboBox17);
  h->addWidget(new QLabel(QStringLiteral("موبايل"), Panel2));
  h->addWidget(Edit1);
  h->addWidget(Button2);
  h->addStretch(1);
  if (auto* g = qobject_cast<QGridLayout*>(Panel9->layout())) {
    const int row = g->rowCount();
    g->addWidget(Panel2, row, 0, 1, g->columnCount() - 1);
    g->addWidget(Button92, row, g->columnCount() - 1);
  }

  connect(Button92, &QPushButton::clicked, this, &TForm131::Button92Click);
  connect(Button2, &QPushButton::clicked, this, &TForm131::Button2Click);
  // The mobile number typed, on to the count to deliver of the first line.
  common::OnEnter(Edit1, [this] { gotoFirstDelivery(); }, [] { return true; });
}

void TForm131::gotoFirstDelivery() {
  if (!lines_->isOpen() || lines_->isEmpty()) return;
  common::Guarded(this, [&] { lines_->first(); });
  const QVector<common::GridColumn> columns = lineColumns();
  int count = 0;
  while (count < columns.size() && columns[count].field != QLatin1String("SALEINTERNET")) ++count;
  DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, count));
  DBGrid1->setFocus();
}

SummaryHeader TForm131::summaryHeader() const {
  return {Edit75->text(), Edit77->text(), Edit27->text(), Edit28->text(), Edit70->text(),
          Edit40->text(), Edit29->text(), Label70->text()};
}

void TForm131::Button92Click() {
  common::Guarded(this, [&] {
    if (lines_->isOpen() && lines_->state() != db::Dataset::Browse) lines_->post();
    WriteInsurerSummary(*conn_, context_.owner, summaryHeader());
    if (lines_->isOpen()) lines_->first();
  });
}

void TForm131::setCompared(bool on) {
  compared_ = on;
  if (!on) {
    DBGrid1->setCellEditing(common::CellEditing::kDirect, columnsShownAsText());
    return;
  }
  const QStringList editable = ColumnsEditableAfterComparison();
  QStringList locked;
  for (const common::GridColumn& c : lineColumns())
    if (!editable.contains(c.field, Qt::CaseInsensitive)) locked << c.field;
  DBGrid1->setCellEditing(common::CellEditing::kDirect, locked);
}

void TForm131::Button2Click() {
  // A pending edit of the grid goes with the lines.
  if (!common::Guarded(this, [&] {
        if (lines_->isOpen() && lines_->state() != db::Dataset::Browse) lines_->post();
      }))
    return;
  // The dispensing screen's patient and physician as they stand now.
  const DispensingContext now = context ? context() : context_;
  PortalOpening o;
  o.owner = context_.owner;
  o.prescriptionType = ComboBox17->currentIndex() + 1;
  o.mobile = Edit1->text();
  o.user = Edit2->text();
  o.password = Edit3->text();
  o.insuredNumber = now.insuredNumber;
  o.councilNumber = now.councilNumber;
  o.visitDate = now.visitDate;
  const PortalOutcome out = OpenPortalForPrescription(this, *conn_, o, portalPages);
  if (!out.opened) return;  // refused: the grid stays as it was
  setCompared(out.compared);
  reopenLines();
  DBGrid1->setFocus();
}

}  // namespace eprescription::insurer
