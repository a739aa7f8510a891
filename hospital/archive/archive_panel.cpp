#include "hospital/archive/archive_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"

namespace hospital {

namespace {

QPushButton* Key(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QLineEdit* Field(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}

}  // namespace

ArchivePanel::ArchivePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel8"));
  auto* layout = new QVBoxLayout(this);
  ADOQuery9 = new db::Dataset(ctx_.conn, this);
  DBGrid3 = new common::DBGrid(this);
  DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
  DBGrid3->setDataSource(ADOQuery9);
  for (QLineEdit** f : {&Edit164, &MaskEdit1, &Edit15, &Edit14, &MaskEdit8, &MaskEdit9, &Edit13, &MaskEdit41,
                        &MaskEdit39, &MaskEdit40, &MaskEdit37, &MaskEdit38, &MaskEdit14, &MaskEdit2, &Edit116,
                        &Edit117, &Edit159, &Edit23, &DBEdit75})
    *f = Field(this, "");
  Edit164->setObjectName(QStringLiteral("Edit164"));
  Edit15->setObjectName(QStringLiteral("Edit15"));
  Edit23->setObjectName(QStringLiteral("Edit23"));
  DBEdit75->setObjectName(QStringLiteral("DBEdit75"));
  for (QComboBox** c : {&ComboBox10, &ComboBox9, &ComboBox11, &ComboBox14}) *c = new QComboBox(this);
  auto* keys = new QHBoxLayout;
  Button10 = Key(this, "Button10", QStringLiteral("F9 بازگشت"));
  Button13 = Key(this, "Button13", QStringLiteral("F8 بازبيني نسخه"));
  Button15 = Key(this, "Button15", QStringLiteral("F7 ويرايش نسخه"));
  Button11 = Key(this, "Button11", QStringLiteral("F3 حذف نسخه"));
  Button18 = Key(this, "Button18", QStringLiteral("F2 گزارش"));
  Button19 = Key(this, "Button19", QStringLiteral("F10 :نمودارسال"));
  Button44 = Key(this, "Button44", QStringLiteral("F6 :تاريخ ويرايش"));
  Button46 = Key(this, "Button46", QStringLiteral("Ctrl+Ins جستجوي نسخه بر اساس نام دارو"));
  Button56 = Key(this, "Button56", QStringLiteral("Ins  خارج از تعهد"));
  Button77 = Key(this, "Button77", QStringLiteral("F4  بخش"));
  Button79 = Key(this, "Button79", QStringLiteral("F5  اتاق عمل"));
  Button92 = Key(this, "Button92", QStringLiteral("F11"));
  for (QPushButton* b : {Button10, Button13, Button15, Button11, Button18, Button19, Button44, Button46, Button56,
                         Button77, Button79, Button92})
    keys->addWidget(b);
  DBGrid26 = new common::DBGrid(this);
  DBGrid26->setObjectName(QStringLiteral("DBGrid26"));
  DBGrid25 = new common::DBGrid(this);
  DBGrid25->setObjectName(QStringLiteral("DBGrid25"));
  DBGrid26->hide();
  DBGrid25->hide();
  Panel40 = common::parts::Frame(this, QStringLiteral("Panel40"));
  Panel40->hide();
  layout->addWidget(DBGrid3, 1);
  layout->addLayout(keys);
  hide();
}

std::optional<ArchivePanel::Selected> ArchivePanel::selected() const { return std::nullopt; }
void ArchivePanel::open(const QString&) { show(); }
void ArchivePanel::showAfterReRegistration() { show(); }
void ArchivePanel::showAfterReview() { show(); }
void ArchivePanel::reloadAfterDeletion() {}
void ArchivePanel::leave() { hide(); }
void ArchivePanel::updateActionButtons() {}

}  // namespace hospital
