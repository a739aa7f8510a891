// The areas of the sheet panel "Panel45": the sheet-kind strip, line entry and the
// lifecycle buttons, and the location box's rules.
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;

// The widest text a shown field of the kind strip holds.
constexpr const char* kSampleText = "sampleText";

// A field only shown, wide enough for the sample text.
QLineEdit* ShownField(QWidget* parent, const QString& name, const QString& sample, bool focusable,
                      common::FieldKind kind) {
  QLineEdit* e = parts::ReadOnly(parent, name, QString(), focusable, kind);
  e->setProperty(kSampleText, sample);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sample) + 16);
  return e;
}

}  // namespace

void TForm38::buildKindStrip(QFrame* base) {
  Panel2 = parts::Frame(base, QStringLiteral("Panel2"));
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(4, 4, 4, 4);
  Button50 = parts::Button(Panel2, QStringLiteral("Button50"), QStringLiteral("Shift+F1 کالاي مصرفي بخش "));
  Button32 = parts::Button(Panel2, QStringLiteral("Button32"), QStringLiteral("Shift+F2 اتاق عمل "));
  Button33 = parts::Button(Panel2, QStringLiteral("Button33"), QStringLiteral("بخشShift+F3"));
  Button30 = parts::Button(Panel2, QStringLiteral("Button30"), QStringLiteral("Shift+F4 پذيرش"));
  Button26 = parts::Button(Panel2, QStringLiteral("Button26"), QStringLiteral("#"));
  Edit29 = ShownField(Panel2, QStringLiteral("Edit29"), QStringLiteral("کالاي مصرفي بخش جراحي عمومي"), true,
                      common::FieldKind::Persian);
  Edit12 = ShownField(Panel2, QStringLiteral("Edit12"), QStringLiteral("8888/88/88"), false, common::FieldKind::Latin);
  Edit11 = ShownField(Panel2, QStringLiteral("Edit11"), QStringLiteral("88:88:88"), false, common::FieldKind::Latin);
  Edit8 = ShownField(Panel2, QStringLiteral("Edit8"), QStringLiteral("نام خانوادگي کاربر نام کاربر"), false,
                     common::FieldKind::Persian);
  Edit154 = parts::ReadOnly(Panel2, QStringLiteral("Edit154"), QString(), false, common::FieldKind::Latin);
  Edit154->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Button50, Button32, Button33, Button30, Button26}) row->addWidget(w);
  row->addStretch(1);
  Edit178 = ShownField(Panel2, QStringLiteral("Edit178"), QStringLiteral("99999999"), false, common::FieldKind::Latin);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit178, Edit29, Edit12, Edit11, Edit8}) row->addWidget(w);
}

void TForm38::fitShownFields() {
  // The scaled font may round up more than the widths it scales with: each field is made
  // wide enough for its sample text again in the font it now has.
  for (QLineEdit* e : Panel2->findChildren<QLineEdit*>()) {
    const QString sample = e->property(kSampleText).toString();
    if (!sample.isEmpty()) e->setMinimumWidth(e->fontMetrics().horizontalAdvance(sample) + 16);
  }
}

void TForm38::buildLineEntry(QFrame* base) {
  Panel1 = parts::Frame(base, QStringLiteral("Panel1"));
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(4, 4, 4, 4);
  // The flags row first: the search area and the line row add their boxes to it.
  flagsRow = parts::Frame(Panel1, QStringLiteral("flagsRow"));
  flagsRow->setFrameShape(QFrame::NoFrame);
  auto* flags = new QHBoxLayout(flagsRow);
  flags->setContentsMargins(0, 0, 0, 0);
  search = new GoodsSearchArea(this, Panel1);
  Panel3 = new LinePanel(this, Panel1);
  Button112 = parts::Button(flagsRow, QStringLiteral("Button112"), QStringLiteral("F6"));
  // After the boxes of the search area and the line row, in its own place on the row.
  flags->addWidget(Button112);
  Button4 = Panel3->Button4;
  MaskEdit3 = Panel3->MaskEdit3;
  ComboBox8 = Panel3->ComboBox8;
  column->addWidget(search);
  column->addWidget(flagsRow);
  column->addWidget(Panel3);
}

void TForm38::buildLifecycle(QFrame* base) {
  Panel5 = parts::Frame(base, QStringLiteral("Panel5"));
  auto* row = new QHBoxLayout(Panel5);
  row->setContentsMargins(4, 4, 4, 4);
  const auto button = [this](const char* name, const char* caption) {
    return parts::Button(Panel5, QString::fromLatin1(name), QString::fromUtf8(caption));
  };
  Button3 = button("Button3", "F1 ثبت فاکتور");
  Button12 = button("Button12", "F1 ثبت ويرايش فاکتور");
  Button7 = button("Button7", "F1 ثبت حذف");
  Button14 = button("Button14", "F9 بازگشت");
  Button8 = button("Button8", "F9 انصراف از حذف");
  Button2 = button("Button2", "F9 انصراف");
  Button6 = button("Button6", "F3 حذف رديف");
  Button9 = button("Button9", "F5 جستجو");
  Button1 = button("Button1", "F2 چاپ فاکتور");
  Button78 = button("Button78", "F2 چاپ فاکتور");
  Button5 = button("Button5", "F4");
  Button76 = button("Button76", "F4");
  for (QPushButton* b : {Button3, Button12, Button7, Button14, Button8, Button2, Button6, Button9, Button1, Button78,
                         Button5, Button76})
    row->addWidget(b);
  row->addStretch(1);
  // The stock-keeping option at the row's far end, beside no key.
  buildStockOption(Panel5);
  row->addWidget(Panel29);
  // The blank cover over the other lifecycle buttons in deletion mode.
  Panel12 = parts::Frame(Panel5, QStringLiteral("Panel12"));
  Panel12->hide();
  // Ready for a new sheet: cancel, search and the sheet's print and print options.  The
  // registration, edit, deletion and review buttons come with their states.
  for (QPushButton* b : {Button3, Button12, Button7, Button8, Button6, Button14, Button78, Button76}) b->hide();
}

}  // namespace hospital
