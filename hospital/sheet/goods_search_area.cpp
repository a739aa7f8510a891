// The goods search of the sheet's line entry: the search row, the goods grid, the barcode
// strip, the reset and the stock figures with the sale price.
#include "hospital/sheet/goods_search_area.h"

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

GoodsSearchArea::GoodsSearchArea(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("searchArea"));
  const auto field = [this](const char* name) { return common::parts::TextField(this, QString::fromLatin1(name)); };
  Edit7 = field("Edit7");
  Edit2 = field("Edit2");
  Edit3 = field("Edit3");
  Edit4 = field("Edit4");
  Edit5 = field("Edit5");
  Edit6 = field("Edit6");
  Edit1 = field("Edit1");
  Edit21 = field("Edit21");
  CheckBox2 = new QCheckBox(this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox3 = new QCheckBox(this);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  ADOQuery1 = new db::Dataset(screen_->connection(), this);
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1);
  Panel54 = common::parts::Frame(this, QStringLiteral("Panel54"));
  Panel54->hide();
  Edit161 = common::parts::TextField(Panel54, QStringLiteral("Edit161"));
  Button93 = common::parts::Button(Panel54, QStringLiteral("Button93"), QStringLiteral("F12 بدون بارکد"));
  Button55 = common::parts::Button(this, QStringLiteral("Button55"), QStringLiteral("F12 بارکد"));
  Button103 = common::parts::Button(this, QStringLiteral("Button103"), QStringLiteral("V"));
  Edit168 = common::parts::TextField(this, QStringLiteral("Edit168"));
  Edit168->hide();
  QWidget* flags = screen_->flagsRow;
  Button106 = common::parts::Button(flags, QStringLiteral("Button106"), QStringLiteral("R"));
  DBText1 = new QLabel(flags);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText3 = new QLabel(flags);
  DBText3->setObjectName(QStringLiteral("DBText3"));
  Panel37 = common::parts::Frame(flags, QStringLiteral("Panel37"));
  DBEdit344 = new common::DBEdit(flags);
  DBEdit344->setObjectName(QStringLiteral("DBEdit344"));
}

std::optional<CurrentGoods> GoodsSearchArea::current() const {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return std::nullopt;
  const auto text = [this](const char* column) { return ADOQuery1->text(QString::fromLatin1(column)); };
  CurrentGoods g;
  g.cod1 = text("COD1").toLongLong();
  g.name1 = text("NAME1");
  g.form = text("FORM");
  g.doz = text("DOZ");
  g.name3 = text("NAME3");
  g.name2 = text("NAME2");
  g.cod2 = text("COD2");
  g.group = text("GROHKA");
  g.article = text("ARTICL");
  g.approved = text("SALE1");
  g.sale = text("SALE");
  g.ceiling = text("MASRAF");
  g.mindur = text("MINDUR");
  g.mintot = text("MINTOT");
  g.supsto = text("SUPSTO");
  g.supdru = text("SUPDRU");
  g.stodru = text("STODRU");
  g.drtota = text("DRTOTA");
  g.supply = text("SUPPLY");
  for (int i = 0; i < 7; ++i) g.dr[i] = ADOQuery1->text(QStringLiteral("DR%1").arg(i + 1));
  return g;
}
QWidget* GoodsSearchArea::entryField() const { return Edit7; }
void GoodsSearchArea::focusEntryField() { entryField()->setFocus(); }
void GoodsSearchArea::reset() {}
void GoodsSearchArea::clearAfterLine() {}
void GoodsSearchArea::showCode(qint64 cod1) {
  ADOQuery1->close();
  ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"D\" WHERE \"COD1\" = :cod1"));
  ADOQuery1->bind(QStringLiteral(":cod1"), cod1);
  ADOQuery1->open();
  if (currentChanged) currentChanged();
}
void GoodsSearchArea::collapseGrid() {}

}  // namespace hospital
