// The prescription templates of the sheet.
#include "hospital/sheet/templates_panel.h"

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

TemplatesPanel::TemplatesPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel59"));
  names_ = new db::Dataset(screen_->connection(), this);
  lines_ = new db::Dataset(screen_->connection(), this);
  DBGrid4 = new common::DBGrid(this);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(names_);
  DBGrid27 = new common::DBGrid(this);
  DBGrid27->setObjectName(QStringLiteral("DBGrid27"));
  DBGrid27->setDataSource(lines_);
  Panel60 = common::parts::Frame(this, QStringLiteral("Panel60"));
  const auto field = [this](const char* name) { return common::parts::TextField(this, QString::fromLatin1(name)); };
  Edit282 = field("Edit282");
  Edit283 = field("Edit283");
  Edit284 = field("Edit284");
  Edit180 = field("Edit180");
  const auto button = [this](const char* name, const char* caption) {
    return common::parts::Button(this, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  Button107 = button("Button107", "ثبت نام نسخه");
  Button108 = button("Button108", "ثبت کد کامپيوتردارو");
  Button110 = button("Button110", "حذف کددارو");
  Button111 = button("Button111", "حذف نسخه");
  Button109 = button("Button109", "بازگشت");
  hide();
}

void TemplatesPanel::open() {}
void TemplatesPanel::close() { hide(); }

}  // namespace hospital
