#include "hospital/lists/coverage_panel.h"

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

common::DBGrid* Grid(QWidget* parent, const char* name) {
  auto* g = new common::DBGrid(parent);
  g->setObjectName(QLatin1String(name));
  return g;
}

}  // namespace

CoveragePanel::CoveragePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel41"));
  auto* layout = new QVBoxLayout(this);
  Button61 = Key(this, "Button61", QStringLiteral("Ctrl+Del ثبت نام شرکت هاي بيمه طرف قرارداد"));
  Button59 = Key(this, "Button59", QStringLiteral("F8 بازبيني خارج از تعهدها"));
  Button62 = Key(this, "Button62", QStringLiteral("F1 ثبت خارج ازتعهدها"));
  Button63 = Key(this, "Button63", QStringLiteral("F9 بازگشت"));
  for (QPushButton* b : {Button61, Button59, Button62, Button63}) layout->addWidget(b);
  ADOQuery25 = new db::Dataset(ctx_.conn, this);
  ADOQuery26 = new db::Dataset(ctx_.conn, this);

  Panel43 = common::parts::Frame(this, QStringLiteral("Panel43"));
  DBGrid17 = Grid(Panel43, "DBGrid17");
  Button64 = Key(Panel43, "Button64", QStringLiteral("F9 بازگشت"));
  Panel42 = common::parts::Frame(this, QStringLiteral("Panel42"));
  DBGrid19 = Grid(Panel42, "DBGrid19");
  DBGrid14 = Grid(Panel42, "DBGrid14");
  for (QLineEdit** f : {&Edit99, &Edit100, &Edit101, &Edit102, &Edit103, &Edit104, &Edit105, &Edit106, &Edit107,
                        &Edit177})
    *f = new QLineEdit(Panel42);
  Button65 = Key(Panel42, "Button65", QStringLiteral("Ctil+Ins انتخاب بيمه"));
  Button57 = Key(Panel42, "Button57", QStringLiteral("F1 ثبت خارج ازتعهد"));
  Button105 = Key(Panel42, "Button105", QStringLiteral("ثبت درتعهد"));
  Button60 = Key(Panel42, "Button60", QStringLiteral("F9 بازگشت"));
  Panel44 = common::parts::Frame(this, QStringLiteral("Panel44"));
  DBGrid21 = Grid(Panel44, "DBGrid21");
  DBGrid20 = Grid(Panel44, "DBGrid20");
  Edit108 = new QLineEdit(Panel44);
  DBEdit349 = new QLineEdit(Panel44);
  Button67 = Key(Panel44, "Button67", QStringLiteral("Ctrl+Ins انتخاب بيمه طرف قرارداد"));
  Button66 = Key(Panel44, "Button66", QStringLiteral("F9 بازگشت"));
  Button68 = Key(Panel44, "Button68", QStringLiteral("F3 حذف"));
  for (QWidget* w : std::initializer_list<QWidget*>{Panel43, Panel42, Panel44, DBGrid19, DBGrid21}) w->hide();
  connect(Button63, &QPushButton::clicked, this, [this] {
    hide();
    if (closed) closed();
  });
  hide();
}

void CoveragePanel::open() {
  show();
  raise();
  Button62->setFocus();
}

}  // namespace hospital
